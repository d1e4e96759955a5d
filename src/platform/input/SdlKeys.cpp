/*
 * Translates between SDL key codes and KeyCode. The forward mapping is the single source: the
 * reverse one searches it for a match, so the two cannot disagree on a key they both cover.
 */
#include "platform/input/SdlKeys.h"

#include <SDL.h>

namespace tf {

KeyCode KeyCodeFromSdl(int k) {
  // Letters, digits and F1 to F12 are unbroken runs on both sides, so an offset carries over:
  // SDLK_c is 2 past SDLK_a and gives KeyCode::C. Reordering these runs in KeyCode would break
  // this.
  if (k >= SDLK_a && k <= SDLK_z)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
  switch (k) {
    case SDLK_BACKSPACE:
      return KeyCode::Backspace;
    case SDLK_TAB:
      return KeyCode::Tab;
    case SDLK_RETURN:
      return KeyCode::Return;
    case SDLK_KP_ENTER:
      return KeyCode::Return;
    case SDLK_ESCAPE:
      return KeyCode::Escape;
    case SDLK_AC_BACK:
      return KeyCode::Escape;  // the phone's back key
    case SDLK_SPACE:
      return KeyCode::Space;
    case SDLK_DELETE:
      return KeyCode::Delete;
    case SDLK_UP:
      return KeyCode::UpArrow;
    case SDLK_DOWN:
      return KeyCode::DownArrow;
    case SDLK_LEFT:
      return KeyCode::LeftArrow;
    case SDLK_RIGHT:
      return KeyCode::RightArrow;
    case SDLK_LSHIFT:
      return KeyCode::LeftShift;
    case SDLK_RSHIFT:
      return KeyCode::RightShift;
    case SDLK_LCTRL:
      return KeyCode::LeftControl;
    case SDLK_RCTRL:
      return KeyCode::RightControl;
    case SDLK_LALT:
      return KeyCode::LeftAlt;
    case SDLK_RALT:
      return KeyCode::RightAlt;
    default:
      return KeyCode::None;
  }
}

// Gives 0 for None, mouse and pad codes, which no SDL key maps to.
int SdlKeyFromKeyCode(KeyCode k) {
  if (k == KeyCode::None) return 0;
  // A key added to the switch above needs an entry here to be found in reverse. Keypad enter and
  // the phone's back key are left out, so Return and Escape give back the main keys.
  static const int kOthers[] = {SDLK_BACKSPACE, SDLK_TAB,    SDLK_RETURN, SDLK_ESCAPE,
                                SDLK_SPACE,     SDLK_DELETE, SDLK_UP,     SDLK_DOWN,
                                SDLK_LEFT,      SDLK_RIGHT,  SDLK_LSHIFT, SDLK_RSHIFT,
                                SDLK_LCTRL,     SDLK_RCTRL,  SDLK_LALT,   SDLK_RALT};
  auto found = [k](int sdl) { return KeyCodeFromSdl(sdl) == k; };
  for (int c = SDLK_a; c <= SDLK_z; ++c) {
    if (found(c)) return c;
  }
  for (int c = SDLK_0; c <= SDLK_9; ++c) {
    if (found(c)) return c;
  }
  for (int c = SDLK_F1; c <= SDLK_F12; ++c) {
    if (found(c)) return c;
  }
  for (int c : kOthers) {
    if (found(c)) return c;
  }
  return 0;
}

}  // namespace tf
