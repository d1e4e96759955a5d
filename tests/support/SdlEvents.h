/*
 * Fills in SDL events field by field and passes each straight to SdlInput::handleEvent, so tests
 * exercise the translation into InputSystem without a window or the SDL event queue.
 */
#pragma once

#include <SDL.h>

#include "platform/input/Input.h"
#include "platform/input/SdlInput.h"

namespace tf::testing {

/// Real SDL events handed to the SDL input bridge, as the window's event loop hands them.
/// Positions are window pixels, origin top-left.
struct SdlEvents {
  // Held by reference, so the input system must outlive this helper.
  InputSystem& in;

  void key(SDL_Keycode k, bool down = true) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = k;
    SdlInput::handleEvent(in, e);
  }
  void mouseButton(int x, int y, bool down = true, Uint32 which = 0) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    // SDL marks mouse events it makes from touches with SDL_TOUCH_MOUSEID in this field, so a test
    // can pass that value to imitate one.
    e.button.which = which;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    SdlInput::handleEvent(in, e);
  }
  void mouseMotion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    SdlInput::handleEvent(in, e);
  }
  void finger(SDL_FingerID id, float x, float y, bool down = true) {
    SDL_Event e{};
    e.type = down ? SDL_FINGERDOWN : SDL_FINGERUP;
    e.tfinger.fingerId = id;
    // SDL gives touch positions as fractions of the window, so pixels are divided by its size: 480
    // in a width of 960 becomes 0.5.
    e.tfinger.x = x / static_cast<float>(in.screenWidth());
    e.tfinger.y = y / static_cast<float>(in.screenHeight());
    SdlInput::handleEvent(in, e);
  }
  void padButton(Uint8 button, bool down = true) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.button = button;
    SdlInput::handleEvent(in, e);
  }
  void padAxis(Uint8 axis, Sint16 value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = axis;
    e.caxis.value = value;
    SdlInput::handleEvent(in, e);
  }
};

}  // namespace tf::testing
