#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/input/KeyCode.h"

namespace tf {

/// The kind of device the player last used. None: nothing yet since the game started.
enum class InputDevice : std::uint8_t { None, Keyboard, Pad, Mouse, Touch };

/// What a hint can ask the player to do.
enum class InputAction : std::uint8_t {
  Accelerate,
  Brake,
  Reverse,
  LeanBack,
  LeanForward,
  Hop,
  Confirm,  // the focused button of a panel
  Back,     // a panel's way back
  ResetLevel,
  ResetToCheckpoint,
};

/// The keys and pad buttons that do an action now, read from the current engine's bindings
/// (the defaults without an engine). Every hint that names a key goes through here, so
/// remapped bindings show in the hints.
std::vector<KeyCode> ActionKeys(InputAction action);

/// A key or pad button as hints write it: "UP", "W", "SPACE", "ENTER", pad "A", "LB",
/// "D-PAD UP". Empty for None.
std::string KeyLabel(KeyCode key);

/// How a hint names an action on a device: "UP or W" (keyboard, mouse, nothing used yet),
/// "X/D-PAD UP" (pad; the keyboard's keys when the pad has none for it), "" for touch, where
/// the hint points at the on-screen button instead. Names at most `most` keys.
std::string ActionLabel(InputAction action, InputDevice device, int most = 2);

/// Whether the key is one of the pad's buttons (any pad, first or second).
bool IsPadKey(KeyCode key);
/// Whether the key is a mouse button.
bool IsMouseKey(KeyCode key);

}  // namespace tf
