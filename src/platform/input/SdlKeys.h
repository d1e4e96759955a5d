#pragma once

#include "platform/input/KeyCode.h"

namespace tf {

/// The KeyCode of an SDL key symbol (SDL_Keycode), KeyCode::None for keys the game ignores.
KeyCode KeyCodeFromSdl(int sdlKeycode);
/// The SDL key code of a keyboard key of KeyCode, 0 for others.
int SdlKeyFromKeyCode(KeyCode k);

}  // namespace tf
