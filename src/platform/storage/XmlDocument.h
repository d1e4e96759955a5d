#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pugi {
struct xml_node_struct;
class xml_document;
}  // namespace pugi

namespace tf {

/// One element of an XmlDocument; empty handles are falsy and every operation on them is a no-op.
class XmlElement {
 public:
  XmlElement() = default;
  explicit XmlElement(pugi::xml_node_struct* n) : node_(n) {}

  explicit operator bool() const { return node_ != nullptr; }
  std::string_view name() const;
  /// Nullopt when the attribute is missing.
  std::optional<std::string_view> attribute(std::string_view name) const;
  /// Replaces the value, or appends the attribute when missing.
  void setAttribute(std::string_view name, std::string_view value);
  XmlElement appendChild(std::string_view name);
  XmlElement firstChild() const;
  XmlElement nextSibling() const;
  /// First child element with this exact name.
  XmlElement child(std::string_view name) const;
  std::vector<XmlElement> children() const;
  /// Appends a deep copy of `other` (from any document) as the last child.
  XmlElement appendCopy(XmlElement other);
  XmlElement parent() const;

 private:
  pugi::xml_node_struct* node_ = nullptr;
};

/// An XML document: parse, find, change, write. Written indented (two spaces, one element per
/// line, "\n"), without declaration or byte-order mark. The text written is always well-formed
/// UTF-8 XML whatever was parsed: invalid UTF-8 and characters XML forbids become U+FFFD, names
/// that are not XML names are mended, a repeated attribute is written once, and indentation
/// stops growing past kMaxIndentDepth levels.
class XmlDocument {
 public:
  XmlDocument();
  ~XmlDocument();
  XmlDocument(XmlDocument&&) noexcept;
  XmlDocument& operator=(XmlDocument&&) noexcept;

  /// A document whose root is an empty element with this name.
  static XmlDocument withRoot(std::string_view rootName);
  /// Nullopt (with the reason in *error) when the text is not well-formed XML; a partial tree
  /// is never returned.
  static std::optional<XmlDocument> parse(std::string_view text, std::string* error = nullptr);
  static std::optional<XmlDocument> parseFile(const std::string& path,
                                              std::string* error = nullptr);

  XmlElement root() const;
  /// First element in document order with this exact name.
  XmlElement findFirst(std::string_view name) const;
  std::string toString() const;
  /// Removes every element nested more than `maxDepth` levels below the root (the root's
  /// children are at depth 1); returns how many subtrees were cut. Works on any depth without
  /// recursion.
  int pruneDeeperThan(int maxDepth);

  static constexpr int kMaxIndentDepth = 8;
  /// Durable replace of the file (see DurableFile).
  bool saveFile(const std::string& path) const;

 private:
  pugi::xml_document* doc_ = nullptr;
};

}  // namespace tf
