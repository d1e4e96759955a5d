/*
 * Stores a local moment as one count of microseconds and converts it to and from calendar fields
 * by integer arithmetic on day numbers. fromParts() checks and packs the fields and parts()
 * unpacks them; the time zone enters only through the C library calls in now() and
 * localToUtcSeconds(). Each of the two clocks has its own pinned value, and one registered
 * callback clears both. Those values have no lock, so pinning must not race with reading.
 */
#include "platform/storage/DateTime.h"

#include <chrono>
#include <cmath>
#include <ctime>

#include "platform/core/ProcessState.h"

namespace tf {
namespace {

constexpr std::int64_t kMicrosPerSecond = 1000000;
constexpr std::int64_t kMicrosPerDay = 86400 * kMicrosPerSecond;

// Days since 1970-01-01 of a proleptic Gregorian date.
constexpr std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // January and February count towards the previous year, which puts the leap day at the very end
  // of a year.
  y -= m <= 2;
  // Division truncates towards zero, so negative years are shifted first to round down: year -1
  // falls in era -1.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Months are numbered from March, and the formula gives the days before each: 0 for March, 31
  // for April, 61 for May.
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

constexpr void civilFromDays(std::int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes out the leap days before dividing, so the last day of a 400-year era, 146096, gives year
  // 399 and not 400.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2));
}

// Works out to -719162, the shift between day numbers based on 1970 and those based on year 1.
constexpr std::int64_t kEpochDay = daysFromCivil(1, 1, 1);

// The month must be 1 to 12, as it indexes the table; fromParts() tests that earlier in the same
// condition.
int daysInMonth(int y, int m) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return m == 2 && leap ? 29 : kDays[m - 1];
}

std::optional<DateTime> gFixedNow;
std::optional<std::int64_t> gFixedUtcNow;
[[maybe_unused]] const bool kRegistered =
    ProcessState::Register(ProcessState::Rank::Device, "DateTime", [] {
      gFixedNow.reset();
      gFixedUtcNow.reset();
    });

}  // namespace

std::optional<DateTime> DateTime::fromParts(const Parts& p) {
  if (p.year < 1 || p.year > 9999 || p.month < 1 || p.month > 12 || p.day < 1 ||
      p.day > daysInMonth(p.year, p.month) || p.hour < 0 || p.hour > 23 || p.minute < 0 ||
      p.minute > 59 || p.second < 0 || p.second > 59 || p.microsecond < 0 ||
      p.microsecond >= kMicrosPerSecond) {
    return std::nullopt;
  }
  const std::int64_t days =
      daysFromCivil(p.year, static_cast<unsigned>(p.month), static_cast<unsigned>(p.day)) -
      kEpochDay;
  const std::int64_t secs = p.hour * 3600 + p.minute * 60 + p.second;
  return DateTime{days * kMicrosPerDay + secs * kMicrosPerSecond + p.microsecond};
}

// Invalid parts give the zero date, which a caller cannot tell from a real 1 January of year 1.
DateTime DateTime::fromPartsOrZero(int year, int month, int day, int hour, int minute, int second) {
  return fromParts({year, month, day, hour, minute, second, 0}).value_or(DateTime{});
}

DateTime::Parts DateTime::parts() const {
  std::int64_t days = micros / kMicrosPerDay;
  std::int64_t rest = micros % kMicrosPerDay;
  // Before the zero date the remainder is negative, so a day is borrowed: micros of -1 becomes
  // 23:59:59.999999 of the day before.
  if (rest < 0) {
    rest += kMicrosPerDay;
    --days;
  }
  Parts p;
  civilFromDays(days + kEpochDay, p.year, p.month, p.day);
  const std::int64_t secs = rest / kMicrosPerSecond;
  p.hour = static_cast<int>(secs / 3600);
  p.minute = static_cast<int>(secs / 60 % 60);
  p.second = static_cast<int>(secs % 60);
  p.microsecond = static_cast<int>(rest % kMicrosPerSecond);
  return p;
}

DateTime DateTime::now() {
  if (gFixedNow) return *gFixedNow;
  const auto sys = std::chrono::system_clock::now();
  const auto us =
      std::chrono::duration_cast<std::chrono::microseconds>(sys.time_since_epoch()).count();
  std::time_t secs = static_cast<std::time_t>(us / kMicrosPerSecond);
  std::tm local{};
  localtime_r(&secs, &local);
  // tm counts years from 1900 and months from 0. A leap second may be reported as 60, which
  // fromParts() would refuse, hence the cap at 59.
  Parts p{local.tm_year + 1900,
          local.tm_mon + 1,
          local.tm_mday,
          local.tm_hour,
          local.tm_min,
          std::min(local.tm_sec, 59),
          static_cast<int>(us % kMicrosPerSecond)};
  return fromParts(p).value_or(DateTime{});
}

void DateTime::setFixedNow(std::optional<DateTime> t) { gFixedNow = t; }

std::int64_t DateTime::utcNowSeconds() {
  if (gFixedUtcNow) return *gFixedUtcNow;
  const auto sys = std::chrono::system_clock::now();
  return std::chrono::duration_cast<std::chrono::seconds>(sys.time_since_epoch()).count();
}

void DateTime::setFixedUtcNow(std::optional<std::int64_t> seconds) { gFixedUtcNow = seconds; }

std::int64_t DateTime::localToUtcSeconds() const {
  const Parts p = parts();
  std::tm local{};
  local.tm_year = p.year - 1900;
  local.tm_mon = p.month - 1;
  local.tm_mday = p.day;
  local.tm_hour = p.hour;
  local.tm_min = p.minute;
  local.tm_sec = p.second;
  local.tm_isdst = -1;  // the zone's rule for that date decides
  return static_cast<std::int64_t>(mktime(&local));
}

DateTime DateTime::addSeconds(double s) const {
  // Rounds to the nearest microsecond; a negative s moves back in time.
  return DateTime{micros + static_cast<std::int64_t>(std::llround(s * kMicrosPerSecond))};
}

double DateTime::secondsSince(const DateTime& from) const {
  // Subtracts as integers first, because present-day counts near 6.4e16 exceed 2^53, beyond which
  // a double cannot hold every integer.
  return static_cast<double>(micros - from.micros) / static_cast<double>(kMicrosPerSecond);
}

}  // namespace tf
