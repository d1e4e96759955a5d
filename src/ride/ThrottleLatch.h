#pragma once

#include <optional>

namespace tf::ride {

/// The throttle as "ThrottleToggle" has it: a press (key, pad or on-screen button) turns it
/// on and the next press off; a press of the brake also turns it off, so the bike never runs
/// on under a held brake.
class ThrottleLatch {
 public:
  /// While a replay plays, the setting its run started with, in force over the stored one
  /// (the menu's saving of the setting ends it, as it did in the recorded run).
  static inline std::optional<bool> replayed;
  /// Whether presses toggle the throttle now.
  static bool toggles();

  /// This frame's held throttle and brake in; whether the throttle is on out.
  bool update(bool throttleHeld, bool brakeHeld);
  /// Controls taken away (a crash, the finish): off, and a throttle still held at the next
  /// frame counts as a new press.
  void reset() { on_ = wasHeld_ = false; }
  bool on() const { return on_; }

 private:
  bool on_ = false;
  bool wasHeld_ = false;
};

}  // namespace tf::ride
