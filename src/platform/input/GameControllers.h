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
  static void closeAll();
  /// 1 for the first pad opened, 2 for the second...; 0 when unknown.
  static int padNumber(int instanceId);
  static int openCount();

  /// SDL controller button → pad button of KeyCode (0 south ... 13 d-pad right).
  static std::optional<int> mapButton(int sdlButton);
  /// SDL controller axis and raw value → (axis index of InputSystem::axis, -1..1, y up).
  static std::optional<std::pair<int, float>> mapAxis(int sdlAxis, int rawValue);

  /// Feeds one button or axis event to the input state.
  static void feedButton(InputSystem& input, int instanceId, int sdlButton, bool down);
  static void feedAxis(InputSystem& input, int instanceId, int sdlAxis, int rawValue);
};

}  // namespace tf
