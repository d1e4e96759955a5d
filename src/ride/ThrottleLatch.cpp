/*
 * Flips a latched throttle on each new press, so holding it changes nothing, and clears it while
 * the brake is held.
 */
#include "ride/ThrottleLatch.h"

#include "data/PreferenceKeys.h"

namespace tf::ride {

bool ThrottleLatch::toggles() {
  if (replayed) return *replayed;
  return PreferenceKeys::getInt(PreferenceKeys::ThrottleToggle) != 0;
}

bool ThrottleLatch::update(bool throttleHeld, bool brakeHeld) {
  if (throttleHeld && !wasHeld_) on_ = !on_;
  wasHeld_ = throttleHeld;
  // Comes last so that the brake wins over a press in the same call.
  if (brakeHeld) on_ = false;
  return on_;
}

}  // namespace tf::ride
