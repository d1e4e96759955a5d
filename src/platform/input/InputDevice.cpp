/*
 * Builds the key names that hints show for an action. ActionLabel gets the bound codes from
 * ActionKeys, splits them into pad and keyboard lists, then has KeyLabel write each one. The
 * bindings are read again on each call and no label is kept, so a caller that holds on to a label
 * must ask again after a remap.
 */
#include "platform/input/InputDevice.h"

#include <algorithm>
#include <string_view>

#include "platform/input/Input.h"

namespace tf {

namespace {

// The leans are bound as directions: back is "Left", forward is "Right". Null, as for Hop, Confirm
// and Back, sends ActionKeys to the bindings instead.
const char* virtualName(InputAction a) {
  switch (a) {
    case InputAction::Accelerate:
      return "Accelerate";
    case InputAction::Brake:
      return "Brake";
    case InputAction::Reverse:
      return "Reverse";
    case InputAction::LeanBack:
      return "Left";
    case InputAction::LeanForward:
      return "Right";
    case InputAction::ResetLevel:
      return "ResetLevel";
    case InputAction::ResetToCheckpoint:
      return "ResetToCheckpoint";
    default:
      return nullptr;
  }
}

// Folds the three runs of pad codes onto one index from 0 to 13, so Joystick2Button3 and
// JoystickButton3 both give 3; -1 means not a pad code. Each run must stay contiguous in KeyCode
// and kJoystickButtonCount long.
int padButton(KeyCode k) {
  const int v = static_cast<int>(k);
  for (KeyCode base :
       {KeyCode::JoystickButton0, KeyCode::Joystick1Button0, KeyCode::Joystick2Button0}) {
    const int b = static_cast<int>(base);
    if (v >= b && v < b + kJoystickButtonCount) return v - b;
  }
  return -1;
}

// Arrows first: they are what a new player reaches for.
int keyboardRank(KeyCode k) {
  return k == KeyCode::UpArrow || k == KeyCode::DownArrow || k == KeyCode::LeftArrow ||
                 k == KeyCode::RightArrow
             ? 0
             : 1;
}

}  // namespace

bool IsPadKey(KeyCode key) { return padButton(key) >= 0; }

bool IsMouseKey(KeyCode key) {
  return key == KeyCode::Mouse0 || key == KeyCode::Mouse1 || key == KeyCode::Mouse2;
}

std::vector<KeyCode> ActionKeys(InputAction action) {
  if (const char* name = virtualName(action)) {
    // Built once, on the first call that gets here, and read while no engine is current.
    static const InputSystem defaults;
    const InputSystem* in = Input::system();
    return (in ? *in : defaults).keysBoundTo(name);
  }
  // The panel keys are the focus navigation's and the hop key the hop button's shortcut:
  // actions of the player's bindings that hold no virtual button.
  const char* id = action == InputAction::Hop       ? "Hop"
                   : action == InputAction::Confirm ? "Confirm"
                   : action == InputAction::Back    ? "Back"
                                                    : nullptr;
  if (!id) return {};
  static const Bindings defaults;
  const InputSystem* in = Input::system();
  return (in ? in->bindings() : defaults).codes(id);
}

std::string KeyLabel(KeyCode k) {
  if (const int b = padButton(k); b >= 0) {
    // Indexed by padButton's result, so the order must follow the pad layout in KeyCode. A raised
    // kJoystickButtonCount needs new names here: a missing one would be a null pointer, which
    // std::string cannot be built from.
    static const char* const pad[kJoystickButtonCount] = {
        "A",     "B",  "X",  "Y",        "LB",         "RB",         "BACK",
        "START", "LS", "RS", "D-PAD UP", "D-PAD DOWN", "D-PAD LEFT", "D-PAD RIGHT"};
    return pad[b];
  }
  const int v = static_cast<int>(k);
  static constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  static constexpr std::string_view kDigits = "0123456789";
  static const char* const kFunction[12] = {"F1", "F2", "F3", "F4",  "F5",  "F6",
                                            "F7", "F8", "F9", "F10", "F11", "F12"};
  // The three range checks rely on letters, digits and F keys each being an unbroken run in
  // KeyCode. C lies 2 past A, so it takes the one character at index 2, "C".
  if (v >= static_cast<int>(KeyCode::A) && v <= static_cast<int>(KeyCode::Z))
    return std::string(
        kLetters.substr(static_cast<std::size_t>(v - static_cast<int>(KeyCode::A)), 1));
  if (v >= static_cast<int>(KeyCode::Alpha0) && v <= static_cast<int>(KeyCode::Alpha9))
    return std::string(
        kDigits.substr(static_cast<std::size_t>(v - static_cast<int>(KeyCode::Alpha0)), 1));
  if (v >= static_cast<int>(KeyCode::F1) && v <= static_cast<int>(KeyCode::F12))
    return kFunction[v - static_cast<int>(KeyCode::F1)];
  switch (k) {
    case KeyCode::Backspace:
      return "BACKSPACE";
    case KeyCode::Tab:
      return "TAB";
    case KeyCode::Return:
      return "ENTER";
    case KeyCode::Escape:
      return "ESC";
    case KeyCode::Space:
      return "SPACE";
    case KeyCode::Delete:
      return "DELETE";
    case KeyCode::UpArrow:
      return "UP";
    case KeyCode::DownArrow:
      return "DOWN";
    case KeyCode::LeftArrow:
      return "LEFT";
    case KeyCode::RightArrow:
      return "RIGHT";
    // Both sides share one word, so an action bound to the two shift keys reads "SHIFT" once:
    // ActionLabel drops the repeat.
    case KeyCode::LeftShift:
    case KeyCode::RightShift:
      return "SHIFT";
    case KeyCode::LeftControl:
    case KeyCode::RightControl:
      return "CTRL";
    case KeyCode::LeftAlt:
    case KeyCode::RightAlt:
      return "ALT";
    case KeyCode::Mouse0:
      return "LEFT CLICK";
    case KeyCode::Mouse1:
      return "RIGHT CLICK";
    case KeyCode::Mouse2:
      return "MIDDLE CLICK";
    default:
      return "";
  }
}

std::string ActionLabel(InputAction action, InputDevice device, int most) {
  if (device == InputDevice::Touch) return "";
  const std::vector<KeyCode> all = ActionKeys(action);
  std::vector<KeyCode> pad, keys;
  for (KeyCode k : all) {
    if (IsPadKey(k)) {
      pad.push_back(k);
    } else if (!IsMouseKey(k)) {
      keys.push_back(k);
    }
  }
  // Stable, so keys of equal rank keep the order of the bindings: W, UpArrow, S becomes UpArrow,
  // W, S, which with two names allowed reads "UP or W".
  std::stable_sort(keys.begin(), keys.end(),
                   [](KeyCode a, KeyCode b) { return keyboardRank(a) < keyboardRank(b); });
  const bool usePad = device == InputDevice::Pad && !pad.empty();
  const std::vector<KeyCode>& chosen = usePad ? pad : keys;
  std::string out;
  std::vector<std::string> seen;
  for (KeyCode k : chosen) {
    std::string label = KeyLabel(k);
    // Codes without a name and names already written are skipped before the count, so they don't
    // use up a place in `most`. JoystickButton0 and Joystick1Button0 are both "A" and show once.
    if (label.empty() || std::find(seen.begin(), seen.end(), label) != seen.end()) continue;
    if (!out.empty()) out += usePad ? "/" : " or ";
    out += label;
    seen.push_back(std::move(label));
    if (static_cast<int>(seen.size()) >= most) break;
  }
  return out;
}

}  // namespace tf
