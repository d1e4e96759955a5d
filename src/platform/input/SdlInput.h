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
  /// The same for the main loop's event hook, which passes the event as an opaque pointer.
  static bool handleOpaqueEvent(InputSystem& input, const void* sdlEvent);

  // ----- synthetic input (scripted runs) -----
  // Pushed onto SDL's own event queue, so they reach the game exactly as a person's input
  // does: polled by the main loop, through handleEvent, the input layer and UI hit testing.
  /// Starts SDL's event queue where no window did (headless runs).
  static bool openEventQueue();
  /// The same for a headless run, leaving the signals to end it to the default handlers.
  static bool openHeadlessEventQueue();
  /// The SDL key code of a key name ("Space", "UpArrow", "C", SDL's own names such as
  /// "Left"), or 0 when the game does not know that key.
  static int keyFromName(const char* name);
  /// Window pixels, origin top-left. Moves the mouse there first, as a hand would.
  static void pushMouseButton(int x, int y, bool down);
  /// A finger at window pixels (origin top-left) of a window of the given size.
  static void pushFinger(long long finger, float x, float y, int width, int height, bool down);
  static void pushKey(int sdlKey, bool down);
  /// A pad button (pad layout of KeyCode) of the first pad, as its controller event.
  static void pushPadButton(int button, bool down);
  /// A pad axis (InputSystem::axis numbering: 0/1 stick x/y up positive, 2/3 triggers) of the
  /// first pad, as its controller event.
  static void pushPadAxis(int axis, float value);
};

}  // namespace tf
