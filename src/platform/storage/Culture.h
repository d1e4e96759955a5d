#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/storage/DateTime.h"

namespace tf {

/// The text forms of values the game writes to its save file and preference texts.
/// Floats are always written with "." and read with "." or ",", so a file written under one
/// locale loads under another; dates follow the culture.
class Culture {
 public:
  enum class DateOrder { MonthDayYear, DayMonthYear, YearMonthDay };

  std::string name;
  DateOrder dateOrder = DateOrder::MonthDayYear;
  char dateSeparator = '/';
  bool padDate = false;         // "06/12/2019" rather than "6/12/2019"
  bool twelveHourClock = true;  // "6:32:00 PM"

  static Culture enUS();
  static Culture deDE();
  static Culture invariant();
  /// A known culture by name ("en-US", "de-DE", "" for invariant).
  static std::optional<Culture> byName(std::string_view name);

  /// The device's culture; en-US unless changed.
  static const Culture& current();
  static void setCurrent(const Culture& c);

  static std::string formatInt(int v);
  static std::optional<int> parseInt(std::string_view s);
  static std::string formatBool(bool v);
  /// "True"/"False" in any letter case.
  static std::optional<bool> parseBool(std::string_view s);
  /// General form, at most 7 significant digits: 0, 41.5, 1E+07, 1.5E-05.
  static std::string formatFloat(float v);
  static std::optional<float> parseFloat(std::string_view s);

  /// Short date and long time: "6/12/2019 6:32:00 PM" in en-US, "12.06.2019 18:32:00" in de-DE.
  std::string formatDateTime(const DateTime& t) const;
  /// Reads this culture's form back to the same second; falls back to the other known forms.
  std::optional<DateTime> parseDateTime(std::string_view s) const;

 private:
  std::optional<DateTime> parseOwnDateTime(std::string_view s) const;
};

}  // namespace tf
