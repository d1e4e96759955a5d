#include "hud/ClockText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tf::clocktext {
namespace {

// Whole units of 1/scale second; huge values are capped so minutes stay representable.
long long ToUnits(float seconds, double scale) {
  if (!std::isfinite(seconds) || seconds <= 0.0f) return 0;
  const double capped = std::min(static_cast<double>(seconds), 1e12);
  return std::llround(capped * scale);
}

std::string Format(long long units, long long perSecond, int fractionDigits) {
  const long long totalSeconds = units / perSecond;
  const long long fraction = units % perSecond;
  char buf[64];
  if (fractionDigits == 0) {
    std::snprintf(buf, sizeof buf, "%02lld:%02lld", totalSeconds / 60, totalSeconds % 60);
  } else {
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%0*lld", totalSeconds / 60, totalSeconds % 60,
                  fractionDigits, fraction);
  }
  return buf;
}

}  // namespace

std::string Hundredths(float seconds) { return Format(ToUnits(seconds, 100.0), 100, 2); }
std::string Thousandths(float seconds) { return Format(ToUnits(seconds, 1000.0), 1000, 3); }
std::string Seconds(float seconds) { return Format(ToUnits(seconds, 1.0), 1, 0); }

}  // namespace tf::clocktext
