#pragma once

union SDL_Event;

namespace tf {

class InputSystem;

/// Turns SDL events into the plain feed calls of InputSystem, for the window backend:
/// keys (repeats dropped), the mouse as one finger (touch-made mouse events filtered out),
/// fingers in pixels with y up, game controllers plugged in and out, their buttons and
/// stick, the window size, the display orientation and the accelerometer.
class SdlInput {
 public:
  /// Opens the controllers already plugged in and the accelerometer if there is one.
  static void open(InputSystem& input);
  static void close();
  /// Returns whether the event was an input event.
  static bool handleEvent(InputSystem& input, const SDL_Event& e);
};

}  // namespace tf
