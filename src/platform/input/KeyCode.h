#pragma once

#include <cstdint>

namespace tf {

/// Keys and buttons the game asks about. Joystick buttons follow the usual pad layout:
/// 0 south (A), 1 east (B), 2 west (X), 3 north (Y), 4 left shoulder, 5 right shoulder,
/// 6 back, 7 start, 8 left stick, 9 right stick, 10-13 d-pad up, down, left, right.
enum class KeyCode : std::uint16_t {
  None = 0,
  Backspace,
  Tab,
  Return,
  Escape,
  Space,
  Delete,
  Alpha0,
  Alpha1,
  Alpha2,
  Alpha3,
  Alpha4,
  Alpha5,
  Alpha6,
  Alpha7,
  Alpha8,
  Alpha9,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  UpArrow,
  DownArrow,
  RightArrow,
  LeftArrow,
  LeftShift,
  RightShift,
  LeftControl,
  RightControl,
  LeftAlt,
  RightAlt,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Mouse0,
  Mouse1,
  Mouse2,
  // Any pad's buttons.
  JoystickButton0,
  JoystickButton1,
  JoystickButton2,
  JoystickButton3,
  JoystickButton4,
  JoystickButton5,
  JoystickButton6,
  JoystickButton7,
  JoystickButton8,
  JoystickButton9,
  JoystickButton10,
  JoystickButton11,
  JoystickButton12,
  JoystickButton13,
  // The first pad's buttons.
  Joystick1Button0,
  Joystick1Button1,
  Joystick1Button2,
  Joystick1Button3,
  Joystick1Button4,
  Joystick1Button5,
  Joystick1Button6,
  Joystick1Button7,
  Joystick1Button8,
  Joystick1Button9,
  Joystick1Button10,
  Joystick1Button11,
  Joystick1Button12,
  Joystick1Button13,
  // The second pad's buttons.
  Joystick2Button0,
  Joystick2Button1,
  Joystick2Button2,
  Joystick2Button3,
  Joystick2Button4,
  Joystick2Button5,
  Joystick2Button6,
  Joystick2Button7,
  Joystick2Button8,
  Joystick2Button9,
  Joystick2Button10,
  Joystick2Button11,
  Joystick2Button12,
  Joystick2Button13,
  Count
};

inline constexpr int kJoystickButtonCount = 14;

/// The key code of a pad button; joystick 0 means "any pad", 1 and 2 the first and second.
constexpr KeyCode JoystickButtonKey(int joystick, int button) {
  if (button < 0 || button >= kJoystickButtonCount || joystick < 0 || joystick > 2)
    return KeyCode::None;
  const int base = joystick == 0   ? static_cast<int>(KeyCode::JoystickButton0)
                   : joystick == 1 ? static_cast<int>(KeyCode::Joystick1Button0)
                                   : static_cast<int>(KeyCode::Joystick2Button0);
  return static_cast<KeyCode>(base + button);
}

enum class TouchPhase : std::uint8_t { Began, Moved, Stationary, Ended, Canceled };

/// One finger on the screen. Positions are screen pixels, origin bottom-left, y up.
struct Touch {
  int fingerId = 0;
  float x = 0.0f, y = 0.0f;
  float deltaX = 0.0f, deltaY = 0.0f;
  TouchPhase phase = TouchPhase::Began;
};

enum class ScreenOrientation : std::uint8_t {
  Unknown,
  Portrait,
  PortraitUpsideDown,
  LandscapeLeft,
  LandscapeRight
};

}  // namespace tf
