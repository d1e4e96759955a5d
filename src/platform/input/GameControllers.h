#pragma once

#include <optional>
#include <utility>

namespace tf {

class InputSystem;

/// Opens SDL game controllers and turns their numbers into the pad layout of KeyCode.
/// Takes plain SDL numbers so the window backend stays the only place that reads events.
/// Without a controller (or with the subsystem failing to start) everything is a no-op.
class GameControllers {
 public:
  /// Starts the controller subsystem and opens every pad already plugged in. Logs once
  /// and returns false when the subsystem is not available.
  static bool openAll();
  /// A device was added (SDL device index) / removed (SDL instance id).
  static void deviceAdded(int deviceIndex);
  static void deviceRemoved(int instanceId);
  /// The same, letting go of what the pad held (an unplugged pad leaves nothing pressed).
  static void deviceRemoved(InputSystem& input, int instanceId);
  static void closeAll();
  /// 1 for the first pad opened, 2 for the second...; 0 when unknown.
  static int padNumber(int instanceId);
  static int openCount();

  /// SDL controller button → pad button of KeyCode (0 south ... 13 d-pad right).
  static std::optional<int> mapButton(int sdlButton);
  /// The other way: the SDL controller button of a pad button of KeyCode.
  static std::optional<int> sdlButton(int padButton);
  /// SDL controller axis and raw value → (axis index of InputSystem::axis, -1..1 with y up
  /// for the stick, 0..1 for the triggers).
  static std::optional<std::pair<int, float>> mapAxis(int sdlAxis, int rawValue);

  /// Feeds one button or axis event to the input state.
  static void feedButton(InputSystem& input, int instanceId, int sdlButton, bool down);
  static void feedAxis(InputSystem& input, int instanceId, int sdlAxis, int rawValue);

  /// Shakes every open pad that can rumble: strength 0..1 of the low and high motors, for
  /// the given milliseconds. Returns how many pads took it.
  static int rumble(float low, float high, int milliseconds);
};

}  // namespace tf
