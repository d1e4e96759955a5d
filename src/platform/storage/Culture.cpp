/*
 * Turns numbers, booleans and dates into text and back without consulting the C library's locale.
 * Numbers and booleans have one written form, while a date is laid out from the fields of a
 * Culture object, and reading one tries that object's layout before the other built-in ones.
 * Parsers ignore blanks at both ends and answer nullopt when the remaining text does not fit as a
 * whole. The only shared state is the current culture, which a registered callback puts back to
 * en-US; it has no lock, so a change must not race with readers.
 */
#include "platform/storage/Culture.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

#include "platform/core/ProcessState.h"

namespace tf {
namespace {

Culture gCurrent = Culture::enUS();
[[maybe_unused]] const bool kRegistered = ProcessState::Register(
    ProcessState::Rank::Device, "Culture", [] { gCurrent = Culture::enUS(); });

// The result is a view into the caller's text and must not outlive it.
std::string_view trim(std::string_view s) {
  while (!s.empty() &&
         (s.front() == ' ' || s.front() == '\t' || s.front() == '\n' || s.front() == '\r'))
    s.remove_prefix(1);
  while (!s.empty() &&
         (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

// Folds ASCII letters by hand, so the outcome does not depend on the C locale; other bytes must
// match exactly.
bool iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// Reads an unsigned decimal field of 1..maxDigits digits at s[pos].
bool readNumber(std::string_view s, std::size_t& pos, int maxDigits, int& out) {
  // Digits beyond maxDigits stay unread, so the caller's next expect() fails on them: with two
  // allowed, "123/" stops before the 3.
  std::size_t start = pos;
  while (pos < s.size() && pos - start < static_cast<std::size_t>(maxDigits) && s[pos] >= '0' &&
         s[pos] <= '9')
    ++pos;
  if (pos == start) return false;
  // The result needs no check, as callers allow at most four digits and those fit an int.
  std::from_chars(s.data() + start, s.data() + pos, out);
  return true;
}

// Moves pos only on a match, so a failed call can also probe for an optional part.
bool expect(std::string_view s, std::size_t& pos, char c) {
  if (pos < s.size() && s[pos] == c) {
    ++pos;
    return true;
  }
  return false;
}

// Keeps the last two digits of a non-negative value: 7 gives "07".
std::string two(int v) {
  char b[4];
  b[0] = static_cast<char>('0' + v / 10 % 10);
  b[1] = static_cast<char>('0' + v % 10);
  return std::string(b, 2);
}

}  // namespace

Culture Culture::enUS() {
  Culture c;
  c.name = "en-US";
  return c;
}

Culture Culture::deDE() {
  Culture c;
  c.name = "de-DE";
  c.dateOrder = DateOrder::DayMonthYear;
  c.dateSeparator = '.';
  c.padDate = true;
  c.twelveHourClock = false;
  return c;
}

// Differs from en-US in layout only by zero padding and the 24-hour clock: "06/12/2019 18:32:00".
Culture Culture::invariant() {
  Culture c;
  c.name = "";
  c.dateOrder = DateOrder::MonthDayYear;
  c.dateSeparator = '/';
  c.padDate = true;
  c.twelveHourClock = false;
  return c;
}

std::optional<Culture> Culture::byName(std::string_view n) {
  if (n == "en-US") return enUS();
  if (n == "de-DE") return deDE();
  if (n.empty()) return invariant();
  return std::nullopt;
}

// Hands out a reference to the shared object, so a later setCurrent() shows through it.
const Culture& Culture::current() { return gCurrent; }
void Culture::setCurrent(const Culture& c) { gCurrent = c; }

std::string Culture::formatInt(int v) { return std::to_string(v); }

std::optional<int> Culture::parseInt(std::string_view s) {
  s = trim(s);
  // from_chars takes a leading minus but no plus, so a plus is dropped first.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  int v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // An int overflow sets ec, and a stray character stops p early: "12a" ends at the a.
  if (s.empty() || ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
  return v;
}

std::string Culture::formatBool(bool v) { return v ? "True" : "False"; }

std::optional<bool> Culture::parseBool(std::string_view s) {
  s = trim(s);
  if (iequals(s, "true")) return true;
  if (iequals(s, "false")) return false;
  return std::nullopt;
}

std::string Culture::formatFloat(float v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  // Negative zero compares equal too, so it is written without a sign.
  if (v == 0.0f) return "0";
  // Seven significant digits, rounded from the single-precision value itself.
  char buf[32];
  // One digit before the point and six after make seven: 41.5 becomes "4.150000e+01", which is
  // reduced below to digits "415" and exponent 1.
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 6);
  std::string_view sci(buf, static_cast<std::size_t>(r.ptr - buf));  // [-]d.ddddddE[+-]xx
  const bool negative = sci.front() == '-';
  if (negative) sci.remove_prefix(1);
  const std::size_t e = sci.find('e');
  std::string digits;
  for (char c : sci.substr(0, e)) {
    if (c != '.') digits += c;
  }
  int exponent = 0;
  std::string_view ex = sci.substr(e + 1);
  if (!ex.empty() && ex.front() == '+') ex.remove_prefix(1);
  std::from_chars(ex.data(), ex.data() + ex.size(), exponent);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  std::string out = negative ? "-" : "";
  // Plain notation covers exponents -4 to 6: 1234567 is written in full, while 10000000 becomes
  // "1E+07" and 0.00005 becomes "5E-05".
  if (exponent >= 7 || exponent <= -5) {
    out += digits[0];
    if (digits.size() > 1) {
      out += '.';
      out.append(digits, 1);
    }
    out += exponent < 0 ? "E-" : "E+";
    out += two(std::abs(exponent));  // single precision never needs a third digit
  } else if (exponent < 0) {
    out += "0.";
    // The exponent counts the places to the first digit: 0.0015 has digits "15" and exponent -3,
    // so two zeros go in between.
    out.append(static_cast<std::size_t>(-exponent - 1), '0');
    out += digits;
  } else {
    // Restores zeros stripped above or places the point: 1200 is "12" with four integer digits, so
    // "00" is added; 41.5 is "415" with two, giving "41.5".
    const std::size_t intDigits = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= intDigits) {
      out += digits;
      out.append(intDigits - digits.size(), '0');
    } else {
      out.append(digits, 0, intDigits);
      out += '.';
      out.append(digits, intDigits);
    }
  }
  return out;
}

std::optional<float> Culture::parseFloat(std::string_view s) {
  s = trim(s);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  // The length cap keeps the copy below within buf.
  if (s.empty() || s.size() > 64) return std::nullopt;
  if (iequals(s, "NaN")) return std::nanf("");
  if (iequals(s, "Infinity")) return INFINITY;
  if (iequals(s, "-Infinity")) return -INFINITY;
  // A comma is the decimal separator of the locale that wrote the file.
  char buf[65];
  std::memcpy(buf, s.data(), s.size());
  const bool hasPoint = s.find('.') != std::string_view::npos;
  int commas = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (buf[i] == ',') {
      ++commas;
      buf[i] = '.';
    }
  }
  // With two commas, or a comma and a point, a separator could be for grouping, so "1,234.5" is
  // refused while "1,5" reads as 1.5.
  if (commas > 1 || (commas == 1 && hasPoint)) return std::nullopt;
  const char* end = buf + s.size();
  // from_chars would itself accept spellings such as "inf" or "nan"; texts starting with those
  // letters are refused here.
  if (buf[0] == 'i' || buf[0] == 'I' || buf[0] == 'n' || buf[0] == 'N') return std::nullopt;
  float v = 0;
  auto [p, ec] = std::from_chars(buf, end, v, std::chars_format::general);
  // A value beyond float range, such as 1e50, fails here instead of turning into infinity.
  if (ec != std::errc() || p != end) return std::nullopt;
  return v;
}

std::string Culture::formatDateTime(const DateTime& t) const {
  const DateTime::Parts p = t.parts();
  auto num = [&](int v) { return padDate ? two(v) : std::to_string(v); };
  std::string year = std::to_string(p.year);
  // Year 33 is written as "0033".
  if (year.size() < 4) year.insert(0, 4 - year.size(), '0');
  const std::string sep(1, dateSeparator);
  std::string date;
  switch (dateOrder) {
    case DateOrder::MonthDayYear:
      date = num(p.month) + sep + num(p.day) + sep + year;
      break;
    case DateOrder::DayMonthYear:
      date = num(p.day) + sep + num(p.month) + sep + year;
      break;
    case DateOrder::YearMonthDay:
      date = year + sep + num(p.month) + sep + num(p.day);
      break;
  }
  std::string time;
  if (twelveHourClock) {
    // Hours 0 and 12 both leave remainder 0 and are shown as 12, with AM or PM telling them apart;
    // 18 becomes 6 PM.
    int h = p.hour % 12;
    if (h == 0) h = 12;
    time = std::to_string(h) + ":" + two(p.minute) + ":" + two(p.second) +
           (p.hour < 12 ? " AM" : " PM");
  } else {
    time = two(p.hour) + ":" + two(p.minute) + ":" + two(p.second);
  }
  return date + " " + time;
}

std::optional<DateTime> Culture::parseOwnDateTime(std::string_view s) const {
  s = trim(s);
  std::size_t pos = 0;
  int a = 0, b = 0, c = 0;
  // The year sits first or last depending on the order, and only that field may take four digits.
  const int firstDigits = dateOrder == DateOrder::YearMonthDay ? 4 : 2;
  const int lastDigits = dateOrder == DateOrder::YearMonthDay ? 2 : 4;
  if (!readNumber(s, pos, firstDigits, a) || !expect(s, pos, dateSeparator) ||
      !readNumber(s, pos, 2, b) || !expect(s, pos, dateSeparator) ||
      !readNumber(s, pos, lastDigits, c)) {
    return std::nullopt;
  }
  DateTime::Parts p;
  switch (dateOrder) {
    case DateOrder::MonthDayYear:
      p.month = a;
      p.day = b;
      p.year = c;
      break;
    case DateOrder::DayMonthYear:
      p.day = a;
      p.month = b;
      p.year = c;
      break;
    case DateOrder::YearMonthDay:
      p.year = a;
      p.month = b;
      p.day = c;
      break;
  }
  // A date on its own is accepted; the time then keeps the zeros that Parts starts with.
  if (pos < s.size()) {
    if (!expect(s, pos, ' ')) return std::nullopt;
    while (pos < s.size() && s[pos] == ' ') ++pos;
    if (!readNumber(s, pos, 2, p.hour) || !expect(s, pos, ':') ||
        !readNumber(s, pos, 2, p.minute)) {
      return std::nullopt;
    }
    // Seconds are optional, but once their colon is consumed a number has to follow.
    if (expect(s, pos, ':') && !readNumber(s, pos, 2, p.second)) return std::nullopt;
    std::string_view rest = trim(s.substr(pos));
    if (!rest.empty()) {
      // The marker is accepted whatever twelveHourClock says, but only with an hour of 1 to 12. 12
      // AM becomes 0, 12 PM stays 12 and 6 PM becomes 18.
      const bool am = iequals(rest, "AM"), pm = iequals(rest, "PM");
      if ((!am && !pm) || p.hour < 1 || p.hour > 12) return std::nullopt;
      p.hour = p.hour % 12 + (pm ? 12 : 0);
    }
  }
  // Ranges are left to fromParts(), so month 13 ends as nullopt and parseDateTime() goes on to the
  // next layout.
  return DateTime::fromParts(p);
}

// Its own layout goes first because the same digits can name different days under another order.
// For an en-US object "12.06.2019 18:32:00" fails at the first separator, and de-DE then reads it
// as 12 June.
std::optional<DateTime> Culture::parseDateTime(std::string_view s) const {
  if (auto t = parseOwnDateTime(s)) return t;
  for (const Culture& other : {enUS(), deDE(), invariant()}) {
    if (other.name == name) continue;
    if (auto t = other.parseOwnDateTime(s)) return t;
  }
  return std::nullopt;
}

}  // namespace tf
