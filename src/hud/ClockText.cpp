#include "hud/ClockText.h"

#include <algorithm>
#include <cmath>

namespace tf::clocktext {
namespace {

// Whole units of 1/scale second; huge values are capped so minutes stay representable.
long long ToUnits(float seconds, double scale) {
  if (!std::isfinite(seconds) || seconds <= 0.0f) return 0;
  const double capped = std::min(static_cast<double>(seconds), 1e12);
  return std::llround(capped * scale);
}

// v (never negative) in decimal, zero-padded to at least `width` digits, written backwards
// from `end`; returns the first character. The race clock is written every frame, so this
// stays off the printf path.
char* PutPadded(char* end, long long v, int width) {
  char* p = end;
  do {
    *--p = static_cast<char>('0' + v % 10);
    v /= 10;
    --width;
  } while (v > 0 || width > 0);
  return p;
}

std::string Format(long long units, long long perSecond, int fractionDigits) {
  const long long totalSeconds = units / perSecond;
  const long long fraction = units % perSecond;
  char buf[64];
  char* end = buf + sizeof buf;
  char* p = end;
  if (fractionDigits > 0) {
    p = PutPadded(p, fraction, fractionDigits);
    *--p = ':';
  }
  p = PutPadded(p, totalSeconds % 60, 2);
  *--p = ':';
  p = PutPadded(p, totalSeconds / 60, 2);
  return std::string(p, end);
}

}  // namespace

std::string Hundredths(float seconds) { return Format(ToUnits(seconds, 100.0), 100, 2); }
std::string Thousandths(float seconds) { return Format(ToUnits(seconds, 1000.0), 1000, 3); }
std::string Seconds(float seconds) { return Format(ToUnits(seconds, 1.0), 1, 0); }

}  // namespace tf::clocktext
