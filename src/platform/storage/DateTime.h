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

  /// Whole seconds since 1970-01-01 00:00 UTC by the device's clock (or the value tests pin).
  /// Unlike the local date and time it does not jump when the zone, daylight saving or the
  /// culture changes, so stored moments compare across such changes.
  static std::int64_t utcNowSeconds();
  /// Tests pin the UTC clock; nullopt returns to the real clock. Independent of setFixedNow.
  static void setFixedUtcNow(std::optional<std::int64_t> seconds);
  /// The UTC moment (seconds since 1970) this local date and time names in the device's zone;
  /// of a time named twice (the hour daylight saving repeats), one of the two.
  std::int64_t localToUtcSeconds() const;

  DateTime addSeconds(double s) const;
  /// Seconds from `from` to this (negative when this is earlier).
  double secondsSince(const DateTime& from) const;

  bool operator==(const DateTime&) const = default;
  auto operator<=>(const DateTime&) const = default;
};

}  // namespace tf
