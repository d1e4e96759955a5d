/*
 * Wraps a pugixml tree for reading and editing, and writes it out with a printer of its own.
 * XmlDocument owns the tree, while XmlElement is a bare pointer into it and is valid only as long
 * as the document and that node exist. An empty element stands for "not found" and its methods
 * accept it, so lookups can be chained without a check at each step. On output, names and text are
 * repaired so that the result stays well formed even when the tree holds bytes or names XML does
 * not allow. Printing and pruning walk the tree with loops, so nesting depth does not use up the
 * call stack.
 */
#include "platform/storage/XmlDocument.h"

#include <algorithm>
#include <cctype>
#include <pugixml.hpp>
#include <unordered_set>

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

// Skips text, comments and the like, starting with n itself; the result is null when no element is
// left.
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
  // Where a name occurs twice the first one wins, the same one that Printer keeps.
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
  // An existing attribute keeps its place and only its value changes; a new one goes to the end.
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
  // The handles are collected up front, so a caller may append to or reorder the element while
  // going through the list.
  for (XmlElement c = firstChild(); c; c = c.nextSibling()) out.push_back(c);
  return out;
}

XmlElement XmlElement::appendCopy(XmlElement other) {
  if (!node_ || !other) return {};
  // The whole subtree is copied, so the source may belong to another document and later edits to
  // one side do not show in the other.
  return XmlElement(node(node_).append_copy(node(other.node_)).internal_object());
}

XmlElement XmlElement::parent() const {
  if (!node_) return {};
  pugi::xml_node p = node(node_).parent();
  // Above the root element lies pugixml's document node, which is no element, so the root's parent
  // is empty.
  return p.type() == pugi::node_element ? XmlElement(p.internal_object()) : XmlElement();
}

XmlDocument::XmlDocument() : doc_(new pugi::xml_document) {}
XmlDocument::~XmlDocument() { delete doc_; }
// The tree stays at the same heap address, so elements taken from the old object remain valid with
// the new one. The old object is left with a null doc_, which deletes harmlessly and makes root()
// and findFirst() return empty.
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
  // load_buffer works on its own copy, so the caller's text may go away after parsing.
  pugi::xml_parse_result r = d.doc_->load_buffer(
      text.data(), text.size(), pugi::parse_default | pugi::parse_declaration, pugi::encoding_auto);
  if (!r) {
    if (error) *error = std::string(r.description()) + " at byte " + std::to_string(r.offset);
    return std::nullopt;
  }
  // pugixml accepts several top-level elements, so they are counted here; comments and
  // declarations beside the root do not count.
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
  // Searches depth first in document order, the root element included.
  pugi::xml_node found = doc_->find_node(
      [name](pugi::xml_node n) { return n.type() == pugi::node_element && name == n.name(); });
  return XmlElement(found.internal_object());
}

namespace {

constexpr const char* kReplacement = "\xEF\xBF\xBD";

// Decodes one UTF-8 sequence at s[i]; returns its length, or 0 when it is not valid UTF-8
// (overlong forms, surrogates and values past U+10FFFF included).
std::size_t decodeUtf8(std::string_view s, std::size_t i, char32_t& cp) {
  // The bytes go through unsigned char because a plain char may be negative, which would upset the
  // comparisons and shifts below. The caller must pass an i inside the text.
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
  const unsigned char c = b(0);
  std::size_t len = 0;
  if (c < 0x80) {
    cp = c;
    return 1;
  }
  if ((c & 0xE0) == 0xC0) {
    len = 2;
    cp = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    len = 3;
    cp = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    len = 4;
    cp = c & 0x07;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text is invalid; this test also keeps the loop below from
  // reading past it.
  if (i + len > s.size()) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    if ((b(k) & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits. For C3 A9 the lead byte gives 3, and (3 << 6) | 0x29
    // is 0xE9.
    cp = (cp << 6) | (b(k) & 0x3F);
  }
  // Indexed by length: the smallest code point that needs that many bytes. C0 80 decodes to 0,
  // which is below 0x80, so it is refused as overlong.
  static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

// The characters XML 1.0 permits, given that decodeUtf8 has already refused surrogates and values
// past the Unicode range.
bool allowedChar(char32_t cp) {
  if (cp < 0x20) return cp == 0x9 || cp == 0xA || cp == 0xD;
  return cp != 0xFFFE && cp != 0xFFFF;
}

void appendEscaped(std::string& out, std::string_view s, bool attribute) {
  for (std::size_t i = 0; i < s.size();) {
    char32_t cp = 0;
    const std::size_t len = decodeUtf8(s, i, cp);
    if (len == 0 || !allowedChar(cp)) {
      out += kReplacement;
      // After an invalid byte the scan moves on by one, so a good character right behind it is not
      // lost. A well-formed but forbidden character is skipped whole and yields one replacement.
      i += len == 0 ? 1 : len;
      continue;
    }
    switch (cp) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += attribute ? "&quot;" : "\"";
        break;
      // Kept as references so a reader's attribute normalisation does not turn them to spaces.
      case '\t':
        out += attribute ? "&#9;" : "\t";
        break;
      case '\n':
        out += attribute ? "&#10;" : "\n";
        break;
      case '\r':
        // Written as a reference in text as well, because XML readers turn a bare carriage return
        // into a line feed.
        out += "&#13;";
        break;
      default:
        out.append(s.substr(i, len));
    }
    i += len;
  }
}

// An XML name: ASCII letters, digits, "_", "-", ".", ":" and any non-ASCII character; anything
// else becomes "_", and a name that cannot start as it is gets a leading "_".
std::string xmlName(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size();) {
    char32_t cp = 0;
    const std::size_t len = decodeUtf8(s, i, cp);
    // Valid sequences of one byte are exactly the ASCII ones, so isalnum sees nothing beyond that
    // range.
    const bool ascii = len == 1;
    const bool ok = len > 0 && (ascii ? (std::isalnum(static_cast<unsigned char>(s[i])) ||
                                         s[i] == '_' || s[i] == '-' || s[i] == '.' || s[i] == ':')
                                      : allowedChar(cp) && cp != 0xFEFF);
    if (ok)
      out.append(s.substr(i, len));
    else
      out += '_';
    i += len == 0 ? 1 : len;
  }
  // "1st" becomes "_1st", and an empty name becomes "_".
  if (out.empty() || std::isdigit(static_cast<unsigned char>(out[0])) || out[0] == '-' ||
      out[0] == '.')
    out.insert(out.begin(), '_');
  return out;
}

// Other node kinds, comments among them, are passed over and do not appear in the output.
bool writable(pugi::xml_node n) {
  const pugi::xml_node_type t = n.type();
  return t == pugi::node_element || t == pugi::node_pcdata || t == pugi::node_cdata;
}
pugi::xml_node firstWritable(pugi::xml_node n) {
  while (n && !writable(n)) n = n.next_sibling();
  return n;
}
// Looks at direct children only; text deeper down is noticed when the printer reaches the element
// that holds it.
bool hasText(pugi::xml_node e) {
  for (pugi::xml_node c = e.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) return true;
  return false;
}

// Writes one element and what lies under it, two spaces per level, but adds no white space inside
// an element that holds text, since there it would become part of the content. So a holding b
// holding "x" prints a's tags on lines of their own and "<b>x</b>" indented between them. names_
// is the stack of open elements.
class Printer {
 public:
  std::string out;

  // Walks the tree without recursion: a hostile file may nest far deeper than the stack.
  void print(pugi::xml_node top) {
    pugi::xml_node n = top;
    int depth = 0;
    std::vector<char> inlineAt;  // element at this depth holds text: its content stays on a line
    for (;;) {
      // True when the parent's content is kept on one line, in which case this node gets no indent
      // or line break.
      const bool inl = depth > 0 && inlineAt[static_cast<std::size_t>(depth - 1)];
      if (n.type() != pugi::node_element) {
        appendEscaped(out, n.value(), false);
      } else {
        if (!inl) indent(depth);
        const std::string name = xmlName(n.name());
        out += '<';
        out += name;
        writeAttributes(n);
        pugi::xml_node first = firstWritable(n.first_child());
        if (first) {
          out += '>';
          // Passed down to all descendants: a line break anywhere below an element with text would
          // still change that text.
          const bool childInline = inl || hasText(n);
          if (!childInline) out += '\n';
          if (inlineAt.size() <= static_cast<std::size_t>(depth)) inlineAt.resize(depth + 1);
          inlineAt[static_cast<std::size_t>(depth)] = childInline;
          // The repaired name is kept so that the closing tag matches the opening one.
          names_.push_back(name);
          n = first;
          ++depth;
          continue;
        }
        out += inl ? " />" : " />\n";
      }
      // Climb until a sibling is left, closing the elements passed.
      for (;;) {
        // Tested before looking for a sibling, so the walk never leaves the element it was given.
        if (n == top) return;
        if (pugi::xml_node next = firstWritable(n.next_sibling())) {
          n = next;
          break;
        }
        n = n.parent();
        --depth;
        // Once n has moved to the parent, this entry tells how its content was laid out: after
        // indented children the closing tag needs its own indent, after inline content it must
        // follow directly.
        const bool childInline = inlineAt[static_cast<std::size_t>(depth)];
        const bool inl2 = depth > 0 && inlineAt[static_cast<std::size_t>(depth - 1)];
        if (!childInline) indent(depth);
        out += "</";
        out += names_.back();
        out += '>';
        if (!inl2) out += '\n';
        names_.pop_back();
      }
    }
  }

 private:
  void indent(int depth) {
    // The indent stops growing at kMaxIndentDepth, so very deep nesting does not fill the output
    // with spaces.
    out.append(static_cast<std::size_t>(std::min(depth, XmlDocument::kMaxIndentDepth)) * 2, ' ');
  }
  void writeAttributes(pugi::xml_node n) {
    seen_.clear();
    for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
      // Compared after repair, since two different names can become one: "a b" and "a_b" both come
      // out as "a_b", and a repeated attribute is not well-formed XML.
      std::string name = xmlName(a.name());
      // The first one is the one every reader here uses.
      if (!seen_.insert(name).second) continue;
      out += ' ';
      out += name;
      out += "=\"";
      appendEscaped(out, a.value(), true);
      out += '"';
    }
  }

  std::vector<std::string> names_;
  std::unordered_set<std::string> seen_;
};

}  // namespace

std::string XmlDocument::toString() const {
  Printer p;
  if (doc_) {
    if (pugi::xml_node root = doc_->document_element()) p.print(root);
  }
  // A member of a local object is not moved on return by itself, so without std::move the whole
  // text would be copied.
  return std::move(p.out);
}

// The root counts as depth 0. Returns how many elements were cut directly, not counting what lay
// under them: with a maxDepth of 1 and a, b, c, d nested in that order, c goes with d inside it
// and the result is 1. Text at the cutting point stays.
int XmlDocument::pruneDeeperThan(int maxDepth) {
  if (!doc_) return 0;
  int cut = 0;
  pugi::xml_node n = doc_->document_element();
  if (!n) return 0;
  const pugi::xml_node top = n;
  int depth = 0;
  for (;;) {
    pugi::xml_node child = n.first_child();
    if (child && depth + 1 > maxDepth) {
      // Cut the element children here, each subtree leaf first so no removal recurses.
      for (pugi::xml_node c = child; c;) {
        // Fetched first, because removing c destroys its link to the next sibling.
        pugi::xml_node next = c.next_sibling();
        if (c.type() == pugi::node_element) {
          ++cut;
          pugi::xml_node leaf = c;
          for (;;) {
            while (leaf.first_child()) leaf = leaf.first_child();
            // The parent and the comparison with c are both taken before the removal, after which
            // leaf no longer refers to a live node.
            pugi::xml_node up = leaf.parent();
            const bool last = leaf == c;
            up.remove_child(leaf);
            if (last) break;
            leaf = up;
          }
        }
        c = next;
      }
      // Whatever is left under n is not an element and needs no visit, so the walk treats n as a
      // leaf.
      child = {};
    }
    if (child) {
      n = child;
      ++depth;
      continue;
    }
    for (;;) {
      if (n == top) return cut;
      if (pugi::xml_node next = n.next_sibling()) {
        n = next;
        break;
      }
      n = n.parent();
      --depth;
    }
  }
}

bool XmlDocument::saveFile(const std::string& path) const {
  // The full text is built in memory before the file is touched.
  return DurableFile::replace(path, toString());
}

}  // namespace tf
