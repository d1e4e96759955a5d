/*
 * Turns designer JSON into typed values, and turns a fault into one line of text that names the
 * file and the field. The FieldReader getters look their value up with member, check its type and
 * then its range, and write to the caller's variable last, so a default outlives an absent or
 * faulty field; colors alone writes entry by entry. Faults end in the fail overloads, which keep
 * the first one in error_. Reading may go on after a fault, so a caller can read a whole record
 * and ask ok() once at the end. SyntaxError works apart from this: it runs over the raw text and
 * needs no parsed document.
 */
#include "platform/core/ContentJson.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace tf::content {

namespace {

using json = nlohmann::json;

// Keeps only where the first syntax fault is.
struct ErrorSax : nlohmann::json_sax<json> {
  // Counts the bytes the parser had read when it stopped, so it is one more than the index of the
  // last byte read.
  std::size_t position = 0;
  std::string message;
  bool failed = false;
  // Returning true tells the parser to go on. The values themselves are dropped, because the pass
  // looks for nothing but a fault.
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return true; }
  bool key(string_t&) override { return true; }
  bool end_object() override { return true; }
  bool start_array(std::size_t) override { return true; }
  bool end_array() override { return true; }
  bool parse_error(std::size_t pos, const std::string&,
                   const nlohmann::detail::exception& ex) override {
    // The flag is kept apart from position and message so that SyntaxError need not read a meaning
    // into a zero or an empty text. Returning false ends the parse at this first fault.
    failed = true;
    position = pos;
    message = ex.what();
    return false;
  }
};

}  // namespace

// Binary mode keeps the bytes as they are on disk, so offsets into the text match the file. An
// empty file gives an empty string, not nullopt; nullopt means that the file could not be opened.
std::optional<std::string> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Parses once through ErrorSax without building a document, then walks the text again to turn the
// byte offset into a line and a column.
std::string SyntaxError(std::string_view text, std::string_view file) {
  ErrorSax sax;
  json::sax_parse(text.begin(), text.end(), &sax);
  if (!sax.failed) return {};
  std::size_t line = 1, column = 1;
  for (std::size_t i = 0; i + 1 < sax.position && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return std::string(file) + ":" + std::to_string(line) + ":" + std::to_string(column) +
         ": not valid JSON (" + sax.message + ")";
}

// Keys are visited in the sorted order in which the json object stores them, so the one reported
// need not be the first in the file. The pointer refers to the key inside obj and lives no longer
// than obj does. A value that is not an object gives null as well, which is why onlyKnown checks
// the type first.
const char* UnknownField(const json& obj, std::initializer_list<const char*> known) {
  if (!obj.is_object()) return nullptr;
  for (auto it = obj.begin(); it != obj.end(); ++it) {
    bool found = it.key() == "comment";
    for (const char* k : known) found = found || it.key() == k;
    if (!found) return it.key().c_str();
  }
  return nullptr;
}

// Later faults are dropped, since they may just follow from the first. The path is printed whole
// whatever naming_ says; listAt, textAt and numbersAt rely on that.
void FieldReader::fail(std::string_view path, std::string_view what) {
  if (error_.empty())
    error_ = file_ + ": field \"" + std::string(path) + "\": " + std::string(what);
}

// Builds the place from its two halves. With prefix "vehicles[0]" and key "speed", Naming::Path
// joins them to "vehicles[0].speed" and hands over to the shorter overload, while the other style
// keeps the record and the field apart.
void FieldReader::fail(std::string_view prefix, std::string_view key, std::string_view what) {
  if (!error_.empty()) return;
  if (naming_ == Naming::Path) {
    if (key.empty()) return fail(prefix.empty() ? std::string_view("(top)") : prefix, what);
    return fail(join(prefix, key), what);
  }
  if (prefix.empty() && key.empty()) {
    error_ = file_ + ": top level: " + std::string(what);
  } else if (prefix.empty()) {
    error_ = file_ + ": field \"" + std::string(key) + "\": " + std::string(what);
  } else if (key.empty()) {
    error_ = file_ + ": entry " + std::string(prefix) + ": " + std::string(what);
  } else {
    error_ = file_ + ": entry " + std::string(prefix) + ": field \"" + std::string(key) +
             "\": " + std::string(what);
  }
}

// An empty prefix stands for the top level and adds no leading dot: "" and "mass" give "mass",
// "frame" and "mass" give "frame.mass".
std::string FieldReader::join(std::string_view prefix, std::string_view key) {
  return prefix.empty() ? std::string(key) : std::string(prefix) + "." + std::string(key);
}

std::string FieldReader::index(std::string_view prefix, std::size_t i) {
  return std::string(prefix) + "[" + std::to_string(i) + "]";
}

// The empty key passed to fail makes the message name the object itself. False is returned exactly
// when a fault was found here, even if an earlier one is the one kept.
bool FieldReader::onlyKnown(const json& obj, std::string_view prefix,
                            std::initializer_list<const char*> known) {
  if (!obj.is_object()) {
    fail(prefix, "", "expected an object");
    return false;
  }
  if (const char* bad = UnknownField(obj, known)) {
    fail(prefix, bad, "unknown field");
    return false;
  }
  return true;
}

// The lookup behind the keyed getters. Null means either that the field is absent or that a fault
// was recorded, and in both cases the getter returns and leaves the default. A field holding JSON
// null counts as present, so it goes on to fail the type check. The pointer refers into obj.
const json* FieldReader::member(const json& obj, std::string_view prefix, const char* key,
                                bool required) {
  if (!obj.is_object()) return nullptr;
  auto it = obj.find(key);
  if (it == obj.end()) {
    if (required) fail(prefix, key, "missing");
    return nullptr;
  }
  return &*it;
}

const json* FieldReader::object(const json& obj, std::string_view prefix, const char* key,
                                bool required) {
  const json* v = member(obj, prefix, key, required);
  if (v && !v->is_object()) {
    fail(prefix, key, "expected an object");
    return nullptr;
  }
  return v;
}

const json* FieldReader::list(const json& obj, std::string_view prefix, const char* key,
                              bool required) {
  const json* v = member(obj, prefix, key, required);
  if (v && !v->is_array()) {
    fail(prefix, key, "expected a list");
    return nullptr;
  }
  return v;
}

namespace {

// "needs at least 2 entries", "more than 64 entries": what is wrong with a list of n entries.
std::string countFault(std::size_t n, std::size_t minimum, std::size_t maximum) {
  // Both limits are allowed values. An empty result means no fault, which the callers test with
  // empty().
  if (n < minimum)
    return "needs at least " + std::to_string(minimum) + (minimum == 1 ? " entry" : " entries");
  if (n > maximum) return "more than " + std::to_string(maximum) + " entries";
  return {};
}

}  // namespace

const json* FieldReader::list(const json& obj, std::string_view prefix, const char* key,
                              bool required, std::size_t minimum, std::size_t maximum) {
  const json* v = list(obj, prefix, key, required);
  // An optional list that is absent leaves here, so the minimum binds a list that is present and
  // does not make the field required.
  if (!v) return nullptr;
  if (std::string why = countFault(v->size(), minimum, maximum); !why.empty()) {
    fail(prefix, key, why);
    return nullptr;
  }
  return v;
}

// The same check as the bounded list, for an entry that has already been fetched and so has no key
// to look up.
const json* FieldReader::listAt(const json& value, std::string_view path, std::size_t minimum,
                                std::size_t maximum) {
  if (!value.is_array()) {
    fail(path, "expected a list");
    return nullptr;
  }
  if (std::string why = countFault(value.size(), minimum, maximum); !why.empty()) {
    fail(path, why);
    return nullptr;
  }
  return &value;
}

// The result tells the caller whether out was written, which an empty text alone could not.
bool FieldReader::textAt(const json& value, std::string_view path, std::string& out) {
  if (!value.is_string()) {
    fail(path, "expected a text");
    return false;
  }
  out = value.get<std::string>();
  return true;
}

// Entries are added to out one at a time: keys already there are overwritten, other keys stay, and
// the entries read before a faulty one remain.
void FieldReader::colors(const json& obj, std::string_view prefix, const char* key,
                         std::map<std::string, Color>& out) {
  const json* v = member(obj, prefix, key, false);
  if (!v) return;
  if (!v->is_object()) return fail(prefix, key, "expected an object of \"#rrggbb\" texts");
  for (auto c = v->begin(); c != v->end(); ++c) {
    const std::string field = join(key, c.key());
    if (!c->is_string()) return fail(prefix, field, "expected a \"#rrggbb\" text");
    const std::string& t = c->get_ref<const std::string&>();
    if ((t.size() != 7 && t.size() != 9) || t[0] != '#')
      return fail(prefix, field, "expected \"#rrggbb\"");
    // Alpha starts at 1, so the seven-character form gives an opaque colour.
    float ch[4] = {1, 1, 1, 1};
    // Takes two digits per channel after the "#". Seven characters give i = 0, 1, 2 and nine give
    // one more for alpha.
    for (std::size_t i = 0; i * 2 + 1 < t.size(); ++i) {
      unsigned part = 0;
      auto r = std::from_chars(t.data() + 1 + i * 2, t.data() + 3 + i * 2, part, 16);
      // from_chars stops without an error at the first character that is no digit, so for "1g" it
      // reads just the "1". Comparing the end pointer makes sure that both digits were used.
      if (r.ec != std::errc() || r.ptr != t.data() + 3 + i * 2)
        return fail(prefix, field, "not a hex colour");
      // Maps 0 to 255 onto 0 to 1: "ff" gives 1 and "80" gives 128 / 255, about 0.502.
      ch[i] = static_cast<float>(part) / 255.0f;
    }
    out[c.key()] = Color(ch[0], ch[1], ch[2], ch[3]);
  }
}

void FieldReader::number(const json& obj, std::string_view prefix, const char* key, float& out,
                         bool required) {
  const json* v = member(obj, prefix, key, required);
  if (!v) return;
  if (!v->is_number()) return fail(prefix, key, "expected a number");
  out = v->get<float>();
}

void FieldReader::integer(const json& obj, std::string_view prefix, const char* key, int& out,
                          bool required) {
  const json* v = member(obj, prefix, key, required);
  if (!v) return;
  // The test goes by how the number is written: 3 is an integer, while 3.0 is stored as a float
  // and fails.
  if (!v->is_number_integer()) return fail(prefix, key, "expected an integer");
  const auto i = v->get<std::int64_t>();
  if (i < INT32_MIN || i > INT32_MAX) return fail(prefix, key, "integer out of range");
  out = static_cast<int>(i);
}

void FieldReader::boolean(const json& obj, std::string_view prefix, const char* key, bool& out,
                          bool required) {
  const json* v = member(obj, prefix, key, required);
  if (!v) return;
  if (!v->is_boolean()) return fail(prefix, key, "expected true or false");
  out = v->get<bool>();
}

void FieldReader::text(const json& obj, std::string_view prefix, const char* key, std::string& out,
                       bool required) {
  const json* v = member(obj, prefix, key, required);
  if (!v) return;
  if (!v->is_string()) return fail(prefix, key, "expected a text");
  out = v->get<std::string>();
}

namespace {

// Keeps messages short with up to six significant digits: 0.5 stays "0.5", where std::to_string
// would give "0.500000".
std::string shortNumber(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

}  // namespace

void FieldReader::number(const json& obj, std::string_view prefix, const char* key, float& out,
                         bool required, float min, float max) {
  const json* v = member(obj, prefix, key, required);
  if (!v) return;
  if (!v->is_number()) return fail(prefix, key, "expected a number");
  const double d = v->get<double>();
  // Compared as a double, before narrowing to float can round the value. The negated form also
  // turns away a NaN, for which both comparisons are false.
  if (!(d >= min && d <= max)) {
    return fail(
        prefix, key,
        "must be from " + shortNumber(min) + " to " + shortNumber(max) + ", not " + shortNumber(d));
  }
  out = static_cast<float>(d);
}

void FieldReader::integer(const json& obj, std::string_view prefix, const char* key, int& out,
                          bool required, int min, int max) {
  const json* v = member(obj, prefix, key, required);
  if (!v) return;
  if (!v->is_number_integer()) return fail(prefix, key, "expected an integer");
  // Serves the wording of the message alone; the range is decided separately below.
  const bool negative = v->is_number_unsigned() ? false : v->get<std::int64_t>() < 0;
  // The parser stores numbers without a minus sign as unsigned, so these are compared as unsigned
  // and a value past the signed range cannot wrap to a negative one. A min of 0 or less is met by
  // any unsigned value and is skipped, as casting a negative min would make it huge. With 1 to 10,
  // a 0 passes the first comparison and fails the second.
  const bool inRange =
      v->is_number_unsigned()
          ? v->get<std::uint64_t>() <= static_cast<std::uint64_t>(max) &&
                (min <= 0 || v->get<std::uint64_t>() >= static_cast<std::uint64_t>(min))
          : v->get<std::int64_t>() >= min && v->get<std::int64_t>() <= max;
  if (!inRange) {
    return fail(prefix, key,
                "must be a whole number from " + std::to_string(min) + " to " +
                    std::to_string(max) + (negative ? ", not negative" : ""));
  }
  out = static_cast<int>(v->get<std::int64_t>());
}

void FieldReader::integer64(const json& obj, std::string_view prefix, const char* key,
                            std::int64_t& out, bool required, std::int64_t min, std::int64_t max) {
  const json* v = member(obj, prefix, key, required);
  if (!v) return;
  // An unsigned value above INT64_MAX has to be caught before the conversion below, which would
  // turn it negative.
  if (!v->is_number_integer() || (v->is_number_unsigned() && v->get<std::uint64_t>() > INT64_MAX))
    return fail(prefix, key, "expected an integer");
  const std::int64_t i = v->get<std::int64_t>();
  if (i < min || i > max)
    return fail(
        prefix, key,
        "must be a whole number from " + std::to_string(min) + " to " + std::to_string(max));
  out = i;
}

// Compares exactly, letter case included, and collects the allowed texts on the way, so that the
// message can list them if the loop ends without a match. A value that is not a text ends in that
// same message.
void FieldReader::choice(const json& obj, std::string_view prefix, const char* key,
                         std::string& out, std::initializer_list<const char*> allowed,
                         bool required) {
  const json* v = member(obj, prefix, key, required);
  if (!v) return;
  std::string names;
  for (const char* a : allowed) {
    if (v->is_string() && v->get<std::string>() == a) {
      out = a;
      return;
    }
    names += names.empty() ? std::string("\"") + a + "\"" : std::string(", \"") + a + "\"";
  }
  fail(prefix, key, "expected one of " + names);
}

void FieldReader::color(const json& obj, std::string_view prefix, const char* key, Color& out,
                        bool required) {
  const json* v = member(obj, prefix, key, required);
  if (!v) return;
  // A value of another type becomes an empty text, which fails the length test below, so one
  // message covers both faults.
  const std::string s = v->is_string() ? v->get<std::string>() : std::string();
  unsigned value = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), value, 16);
  // Needs six hex digits and nothing else. "ff8000" passes as 0xff8000; "#ff8000" has seven
  // characters and fails.
  if (s.size() != 6 || r.ec != std::errc() || r.ptr != s.data() + s.size()) {
    return fail(prefix, key, "expected a hex colour \"rrggbb\"");
  }
  out = Color::hex(value);
}

void FieldReader::colorOrNumbers(const json& obj, std::string_view prefix, const char* key,
                                 Color& out) {
  const json* v = member(obj, prefix, key, false);
  if (!v) return;
  // Anything but a list goes to color, which looks the field up again and reports its own fault.
  if (!v->is_array()) return color(obj, prefix, key, out);
  // Starts from the caller's colour, so a list of three numbers keeps the caller's alpha.
  float c[4] = {out.r, out.g, out.b, out.a};
  bool good = v->size() == 3 || v->size() == 4;
  for (std::size_t i = 0; good && i < v->size(); ++i) good = (*v)[i].is_number();
  if (!good)
    return fail(prefix, key, "expected a hex colour \"rrggbb\" or a list of 3 or 4 numbers");
  for (std::size_t i = 0; i < v->size(); ++i) c[i] = (*v)[i].get<float>();
  out = Color(c[0], c[1], c[2], c[3]);
}

void FieldReader::integers(const json& obj, std::string_view prefix, const char* key,
                           std::vector<int>& out, int min, int max) {
  const json* v = list(obj, prefix, key);
  if (!v) return;
  // Collected apart and moved over at the end, so a fault in a later entry leaves out untouched.
  // An empty list is valid and empties out.
  std::vector<int> read;
  for (std::size_t i = 0; i < v->size(); ++i) {
    const json& e = (*v)[i];
    const bool inRange =
        e.is_number_integer() &&
        (e.is_number_unsigned() ? e.get<std::uint64_t>() <= static_cast<std::uint64_t>(max)
                                : e.get<std::int64_t>() <= max) &&
        (e.is_number_unsigned() || e.get<std::int64_t>() >= min);
    if (!inRange) {
      return fail(
          prefix, index(key, i),
          "must be a whole number from " + std::to_string(min) + " to " + std::to_string(max));
    }
    read.push_back(static_cast<int>(e.get<std::int64_t>()));
  }
  out = std::move(read);
}

// Goes over the list three times: types first, then ranges, then the copy. Nothing is written
// before the whole list has passed, and count stays 0 on a fault. The array behind out needs room
// for n values.
std::string FieldReader::readNumbers(const json& v, float* out, std::size_t minimum, std::size_t n,
                                     float min, float max, std::size_t& count) {
  count = 0;
  bool good = v.is_array() && v.size() >= minimum && v.size() <= n;
  for (std::size_t i = 0; good && i < v.size(); ++i) good = v[i].is_number();
  if (!good) {
    // Words the allowed length: 3 and 3 give "3", 3 and 4 give "3 or 4", 2 and 4 give "2 to 4".
    const std::string howMany =
        minimum == n
            ? std::to_string(n)
            : std::to_string(minimum) + (minimum + 1 == n ? " or " : " to ") + std::to_string(n);
    return "expected a list of " + howMany + " numbers";
  }
  for (std::size_t i = 0; i < v.size(); ++i) {
    const double d = v[i].get<double>();
    if (!(d >= min && d <= max)) {
      return "values must be from " + shortNumber(min) + " to " + shortNumber(max) + ", not " +
             shortNumber(d);
    }
  }
  for (std::size_t i = 0; i < v.size(); ++i) out[i] = v[i].get<float>();
  count = v.size();
  return {};
}

void FieldReader::numbers(const json& obj, std::string_view prefix, const char* key, float* out,
                          std::size_t n, bool required, float min, float max) {
  const json* v = member(obj, prefix, key, required);
  if (!v) return;
  std::size_t count = 0;
  // Passing n as both limits asks for exactly n numbers.
  if (std::string why = readNumbers(*v, out, n, n, min, max, count); !why.empty())
    fail(prefix, key, why);
}

// With a minimum of 0 an empty list is valid and also returns 0, so ok() is then what tells it
// from a fault.
std::size_t FieldReader::numbersAt(const json& value, std::string_view path, float* out,
                                   std::size_t minimum, std::size_t n, float min, float max) {
  std::size_t count = 0;
  if (std::string why = readNumbers(value, out, minimum, n, min, max, count); !why.empty())
    fail(path, why);
  return count;
}

}  // namespace tf::content
