#pragma once

#include <cstdint>
#include <optional>

namespace tf {

/// A local calendar date and time, counted in microseconds from 1 January of year 1, 00:00
/// (the zero date), proleptic Gregorian calendar.
struct DateTime {
  std::int64_t micros = 0;

  struct Parts {
    int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0, microsecond = 0;
  };

  /// Nullopt when a part is out of range (month 13, 30 February, hour 24...).
  static std::optional<DateTime> fromParts(const Parts& p);
  static DateTime fromPartsOrZero(int year, int month, int day, int hour = 0, int minute = 0,
                                  int second = 0);
  Parts parts() const;

  /// The device's local date and time (or the fixed time tests set).
  static DateTime now();
  /// Tests pin the clock; nullopt returns to the real clock.
  static void setFixedNow(std::optional<DateTime> t);

  DateTime addSeconds(double s) const;
  /// Seconds from `from` to this (negative when this is earlier).
  double secondsSince(const DateTime& from) const;

  bool operator==(const DateTime&) const = default;
  auto operator<=>(const DateTime&) const = default;
};

}  // namespace tf
