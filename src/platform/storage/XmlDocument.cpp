#include "platform/storage/XmlDocument.h"

#include <pugixml.hpp>
#include <sstream>

#include "platform/storage/DurableFile.h"

namespace tf {
namespace {

pugi::xml_node node(pugi::xml_node_struct* n) { return pugi::xml_node(n); }

std::string str(std::string_view s) { return std::string(s); }

// pugixml's string overloads want terminated strings; names are short.
pugi::xml_node childNamed(pugi::xml_node parent, std::string_view name) {
  for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling()) {
    if (c.type() == pugi::node_element && name == c.name()) return c;
  }
  return {};
}

pugi::xml_node nextElement(pugi::xml_node n) {
  while (n && n.type() != pugi::node_element) n = n.next_sibling();
  return n;
}

}  // namespace

std::string_view XmlElement::name() const {
  return node_ ? node(node_).name() : std::string_view();
}

std::optional<std::string_view> XmlElement::attribute(std::string_view name) const {
  if (!node_) return std::nullopt;
  for (pugi::xml_attribute a = node(node_).first_attribute(); a; a = a.next_attribute()) {
    if (name == a.name()) return std::string_view(a.value());
  }
  return std::nullopt;
}

void XmlElement::setAttribute(std::string_view name, std::string_view value) {
  if (!node_) return;
  pugi::xml_node n = node(node_);
  const std::string key = str(name);
  pugi::xml_attribute a = n.attribute(key.c_str());
  if (!a) a = n.append_attribute(key.c_str());
  a.set_value(str(value).c_str());
}

XmlElement XmlElement::appendChild(std::string_view name) {
  if (!node_) return {};
  return XmlElement(node(node_).append_child(str(name).c_str()).internal_object());
}

XmlElement XmlElement::firstChild() const {
  if (!node_) return {};
  return XmlElement(nextElement(node(node_).first_child()).internal_object());
}

XmlElement XmlElement::nextSibling() const {
  if (!node_) return {};
  return XmlElement(nextElement(node(node_).next_sibling()).internal_object());
}

XmlElement XmlElement::child(std::string_view name) const {
  if (!node_) return {};
  return XmlElement(childNamed(node(node_), name).internal_object());
}

std::vector<XmlElement> XmlElement::children() const {
  std::vector<XmlElement> out;
  for (XmlElement c = firstChild(); c; c = c.nextSibling()) out.push_back(c);
  return out;
}

XmlDocument::XmlDocument() : doc_(new pugi::xml_document) {}
XmlDocument::~XmlDocument() { delete doc_; }
XmlDocument::XmlDocument(XmlDocument&& o) noexcept : doc_(o.doc_) { o.doc_ = nullptr; }
XmlDocument& XmlDocument::operator=(XmlDocument&& o) noexcept {
  if (this != &o) {
    delete doc_;
    doc_ = o.doc_;
    o.doc_ = nullptr;
  }
  return *this;
}

XmlDocument XmlDocument::withRoot(std::string_view rootName) {
  XmlDocument d;
  d.doc_->append_child(str(rootName).c_str());
  return d;
}

std::optional<XmlDocument> XmlDocument::parse(std::string_view text, std::string* error) {
  XmlDocument d;
  pugi::xml_parse_result r = d.doc_->load_buffer(
      text.data(), text.size(), pugi::parse_default | pugi::parse_declaration, pugi::encoding_auto);
  if (!r) {
    if (error) *error = std::string(r.description()) + " at byte " + std::to_string(r.offset);
    return std::nullopt;
  }
  int roots = 0;
  for (pugi::xml_node n = d.doc_->first_child(); n; n = n.next_sibling())
    roots += n.type() == pugi::node_element;
  if (roots != 1) {
    if (error) *error = roots == 0 ? "no root element" : "more than one root element";
    return std::nullopt;
  }
  return d;
}

std::optional<XmlDocument> XmlDocument::parseFile(const std::string& path, std::string* error) {
  std::optional<std::string> text = DurableFile::read(path);
  if (!text) {
    if (error) *error = "cannot read " + path;
    return std::nullopt;
  }
  return parse(*text, error);
}

XmlElement XmlDocument::root() const {
  if (!doc_) return {};
  return XmlElement(doc_->document_element().internal_object());
}

XmlElement XmlDocument::findFirst(std::string_view name) const {
  if (!doc_) return {};
  pugi::xml_node found = doc_->find_node(
      [name](pugi::xml_node n) { return n.type() == pugi::node_element && name == n.name(); });
  return XmlElement(found.internal_object());
}

namespace {
struct StringWriter : pugi::xml_writer {
  std::string out;
  void write(const void* data, size_t size) override {
    out.append(static_cast<const char*>(data), size);
  }
};
}  // namespace

std::string XmlDocument::toString() const {
  StringWriter w;
  if (doc_) {
    for (pugi::xml_node n = doc_->first_child(); n; n = n.next_sibling()) {
      if (n.type() == pugi::node_declaration) continue;  // written without one
      n.print(w, "  ", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
    }
  }
  return w.out;
}

bool XmlDocument::saveFile(const std::string& path) const {
  return DurableFile::replace(path, toString());
}

}  // namespace tf
