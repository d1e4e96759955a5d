#include "platform/app/SdlClipboard.h"

#include <SDL.h>

#include <string>

#include "platform/core/Log.h"
#include "platform/services/Browser.h"
#include "platform/services/ShareSheet.h"

namespace tf {

void InstallSdlClipboard() {
  Clipboard::Install([](const std::string& text) {
    if (SDL_SetClipboardText(text.c_str()) != 0) {
      Log::warn("clipboard: ", SDL_GetError());
      return false;
    }
    return true;
  });
  // SDL hands the address to xdg-open; a desktop without one reports an error.
  Browser::Install([](const std::string& url) {
    if (SDL_OpenURL(url.c_str()) != 0) {
      Log::warn("browser: ", SDL_GetError());
      return false;
    }
    return true;
  });
}

void RemoveSdlClipboard() {
  Clipboard::Install(nullptr);
  Browser::Install(nullptr);
}

}  // namespace tf
