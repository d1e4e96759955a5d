#pragma once

#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace tf::content {

/// The whole file, or nothing when it cannot be read.
std::optional<std::string> ReadFile(const std::string& path);

/// "file:line:column: not valid JSON (reason)" for text that does not parse; empty when it does.
std::string SyntaxError(std::string_view text, std::string_view file);

/// The first key of `obj` that is not among `known` ("comment" is always allowed), or null.
const char* UnknownField(const nlohmann::json& obj, std::initializer_list<const char*> known);

/// Reads designer JSON strictly. A field that is absent keeps the caller's default; one that
/// is present with the wrong type, or a required one that is absent, is a fault. The first
/// fault is kept as `file: field "path": what`, the path naming the field from the top
/// ("frame.mass", "bones[3].name").
class FieldReader {
 public:
  using json = nlohmann::json;

  /// How a fault names its place. Files that are lists of records (the economy) name the
  /// record apart from its field: `file: entry vehicles[0]: field "speed": what`.
  enum class Naming { Path, EntryAndField };

  explicit FieldReader(std::string file, Naming naming = Naming::Path)
      : file_(std::move(file)), naming_(naming) {}

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  const std::string& file() const { return file_; }
  void fail(std::string_view path, std::string_view what);
  /// The same for field `key` of the object at `prefix` (an empty key names the object itself).
  void fail(std::string_view prefix, std::string_view key, std::string_view what);

  static std::string join(std::string_view prefix, std::string_view key);
  static std::string index(std::string_view prefix, std::size_t i);

  /// Fails on a field the object does not know ("comment" is always allowed), so that a
  /// misspelt name does not pass silently.
  bool onlyKnown(const json& obj, std::string_view prefix,
                 std::initializer_list<const char*> known);

  /// The member object or list, or null (absent, or a fault recorded).
  const json* object(const json& obj, std::string_view prefix, const char* key,
                     bool required = false);
  const json* list(const json& obj, std::string_view prefix, const char* key,
                   bool required = false);
  /// A list of `minimum` to `maximum` entries.
  const json* list(const json& obj, std::string_view prefix, const char* key, bool required,
                   std::size_t minimum, std::size_t maximum = SIZE_MAX);
  /// Whether the field is there at all, for fields whose presence means something.
  static bool has(const json& obj, const char* key) { return obj.is_object() && obj.contains(key); }

  void number(const json& obj, std::string_view prefix, const char* key, float& out,
              bool required = false);
  void integer(const json& obj, std::string_view prefix, const char* key, int& out,
               bool required = false);
  void boolean(const json& obj, std::string_view prefix, const char* key, bool& out,
               bool required = false);
  void text(const json& obj, std::string_view prefix, const char* key, std::string& out,
            bool required = false);
  /// The same, also failing on a value outside [min, max] (counts, speeds, multipliers: a
  /// typo must not ask for a billion coins).
  void number(const json& obj, std::string_view prefix, const char* key, float& out, bool required,
              float min, float max);
  void integer(const json& obj, std::string_view prefix, const char* key, int& out, bool required,
               int min, int max);
  /// A 64-bit whole number in [min, max] (times in seconds since 1970).
  void integer64(const json& obj, std::string_view prefix, const char* key, std::int64_t& out,
                 bool required, std::int64_t min, std::int64_t max);
  /// One of the allowed texts.
  void choice(const json& obj, std::string_view prefix, const char* key, std::string& out,
              std::initializer_list<const char*> allowed, bool required = false);
  /// A colour written "rrggbb".
  void color(const json& obj, std::string_view prefix, const char* key, Color& out,
             bool required = false);
  /// The same, or a list of 3 or 4 numbers (red, green, blue and alpha from 0 to 1).
  void colorOrNumbers(const json& obj, std::string_view prefix, const char* key, Color& out);
  /// An object of part names to colours written "#rrggbb" or "#rrggbbaa".
  void colors(const json& obj, std::string_view prefix, const char* key,
              std::map<std::string, Color>& out);
  /// A list of whole numbers, each in [min, max].
  void integers(const json& obj, std::string_view prefix, const char* key, std::vector<int>& out,
                int min, int max);
  /// Exactly `n` numbers in a list, each in [min, max]; `out` is left alone after a fault.
  void numbers(const json& obj, std::string_view prefix, const char* key, float* out, std::size_t n,
               bool required = false, float min = -FLT_MAX, float max = FLT_MAX);

  /// Entries of lists, which have no key: `value` is the entry and `path` names it whole
  /// ("ground[0][3]"). A list of `minimum` to `maximum` entries, or null after a fault.
  const json* listAt(const json& value, std::string_view path, std::size_t minimum,
                     std::size_t maximum);
  /// A list of `minimum` to `n` numbers, each in [min, max]; how many were read, 0 after a fault.
  std::size_t numbersAt(const json& value, std::string_view path, float* out, std::size_t minimum,
                        std::size_t n, float min = -FLT_MAX, float max = FLT_MAX);
  bool textAt(const json& value, std::string_view path, std::string& out);

 private:
  const json* member(const json& obj, std::string_view prefix, const char* key, bool required);
  /// What is wrong with `v` as `minimum` to `n` numbers in [min, max] (empty: nothing); reads them.
  static std::string readNumbers(const json& v, float* out, std::size_t minimum, std::size_t n,
                                 float min, float max, std::size_t& count);

  std::string file_;
  Naming naming_ = Naming::Path;
  std::string error_;
};

}  // namespace tf::content
