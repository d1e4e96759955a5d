/*
 * Stands between SDL's event queue and InputSystem, in both directions. Real events arrive at
 * handleEvent, which converts codes and coordinates and feeds the InputSystem it is given. The
 * push functions do the reverse for scripted runs: they build SDL events in SDL's own units and
 * queue them, so handleEvent later treats them like real ones. The queue must be running before
 * anything is pushed. open and close bracket the use of the controllers and of the one
 * accelerometer, which is shared by the whole process.
 */
#include "platform/input/SdlInput.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>

#include "platform/input/GameControllers.h"
#include "platform/input/Input.h"
#include "platform/input/SdlKeys.h"

namespace tf {

namespace {

// Set by open, cleared by close. Null means there is no accelerometer, and handleEvent then
// ignores sensor updates.
SDL_Sensor* gAccel = nullptr;

ScreenOrientation orientationFromSdl(SDL_DisplayOrientation o) {
  switch (o) {
    case SDL_ORIENTATION_LANDSCAPE:
      return ScreenOrientation::LandscapeLeft;  // right side up
    case SDL_ORIENTATION_LANDSCAPE_FLIPPED:
      return ScreenOrientation::LandscapeRight;
    case SDL_ORIENTATION_PORTRAIT:
      return ScreenOrientation::Portrait;
    case SDL_ORIENTATION_PORTRAIT_FLIPPED:
      return ScreenOrientation::PortraitUpsideDown;
    default:
      return ScreenOrientation::LandscapeLeft;  // desktops report none; the game is landscape
  }
}

}  // namespace

void SdlInput::open(InputSystem& input) {
  GameControllers::openAll();
  input.setOrientation(orientationFromSdl(SDL_GetDisplayOrientation(0)));
  if (SDL_InitSubSystem(SDL_INIT_SENSOR) == 0) {
    // The loop ends at the first accelerometer that opens. A failed SDL_SensorOpen leaves gAccel
    // null, so the next one is tried.
    for (int i = 0, n = SDL_NumSensors(); i < n && !gAccel; ++i) {
      if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) gAccel = SDL_SensorOpen(i);
    }
  }
  // Without a sensor the acceleration stays zero.
}

void SdlInput::close() {
  if (gAccel) SDL_SensorClose(gAccel);
  gAccel = nullptr;
  GameControllers::closeAll();
}

// True means the event belongs to input, even when nothing was fed from it, as with a key repeat
// or an unmapped key. Mouse and finger positions depend on the screen size held by `in`, so that
// size has to be current before they arrive.
bool SdlInput::handleEvent(InputSystem& in, const SDL_Event& e) {
  const float h = static_cast<float>(in.screenHeight());
  const float w = static_cast<float>(in.screenWidth());
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      if (e.key.repeat) return true;
      const KeyCode k = KeyCodeFromSdl(e.key.keysym.sym);
      if (k == KeyCode::None) return true;
      if (e.type == SDL_KEYDOWN) {
        in.keyDown(k);
      } else {
        in.keyUp(k);
      }
      return true;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID) return true;  // the finger event covers it
      if (e.button.button == SDL_BUTTON_LEFT) {
        // SDL counts y down from the top and the game counts up from the bottom: in a window 720
        // high, y 100 becomes 620. The left button carries its position because it acts as a
        // finger; the others go in as plain keys.
        in.mouseButton(e.type == SDL_MOUSEBUTTONDOWN, static_cast<float>(e.button.x),
                       h - static_cast<float>(e.button.y));
      } else {
        const KeyCode k = e.button.button == SDL_BUTTON_RIGHT ? KeyCode::Mouse1 : KeyCode::Mouse2;
        if (e.type == SDL_MOUSEBUTTONDOWN) {
          in.keyDown(k);
        } else {
          in.keyUp(k);
        }
      }
      return true;
    case SDL_MOUSEMOTION:
      // SDL also makes mouse motion out of touches. Without this test one finger would be fed
      // twice.
      if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
      in.mouseMove(static_cast<float>(e.motion.x), h - static_cast<float>(e.motion.y));
      return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      const TouchPhase p = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                           : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                    : TouchPhase::Moved;
      // SDL gives finger positions as fractions of the window, from 0 to 1, y down. At 1280 by
      // 720, (0.25, 0.25) becomes pixel (320, 540).
      in.touch(static_cast<std::int64_t>(e.tfinger.fingerId), p, e.tfinger.x * w,
               (1.0f - e.tfinger.y) * h);
      return true;
    }
    case SDL_CONTROLLERDEVICEADDED:
      // Here `which` is a device index, while in the removal, button and axis events it is the
      // instance id. The two must not be mixed up.
      GameControllers::deviceAdded(e.cdevice.which);
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      GameControllers::deviceRemoved(in, e.cdevice.which);
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      GameControllers::feedButton(in, e.cbutton.which, e.cbutton.button,
                                  e.type == SDL_CONTROLLERBUTTONDOWN);
      return true;
    case SDL_CONTROLLERAXISMOTION:
      GameControllers::feedAxis(in, e.caxis.which, e.caxis.axis, e.caxis.value);
      return true;
    case SDL_SENSORUPDATE:
      // Sensor events name the sensor by instance id, not by the index it was opened with. The
      // reading is turned to match the screen's current orientation before it is fed.
      if (gAccel && e.sensor.which == SDL_SensorGetInstanceID(gAccel)) {
        const Vec3 g = AccelerometerToScreen({e.sensor.data[0], e.sensor.data[1], e.sensor.data[2]},
                                             in.orientation());
        in.accel(g.x, g.y, g.z);
      }
      return true;
    case SDL_DISPLAYEVENT:
      if (e.display.event == SDL_DISPLAYEVENT_ORIENTATION) {
        in.setOrientation(orientationFromSdl(static_cast<SDL_DisplayOrientation>(e.display.data1)));
      }
      return true;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
        in.setScreenSize(e.window.data1, e.window.data2);
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) in.releaseAll();  // no key stays stuck
      // Window events are reported as not input even when they were used here, so the caller can
      // still act on the resize or the lost focus.
      return false;
    default:
      return false;
  }
}

bool SdlInput::openEventQueue() {
  return SDL_WasInit(SDL_INIT_EVENTS) != 0 || SDL_InitSubSystem(SDL_INIT_EVENTS) == 0;
}

bool SdlInput::openHeadlessEventQueue() {
  // Scripted input reaches a headless run through SDL's queue too; a signal still ends it.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The hint has to be set first, because SDL reads it while starting its events. If the queue is
  // already running, the hint comes too late to change the handlers.
  return openEventQueue();
}

bool SdlInput::handleOpaqueEvent(InputSystem& input, const void* sdlEvent) {
  return handleEvent(input, *static_cast<const SDL_Event*>(sdlEvent));
}

// Aliases match exactly, case included; other names go to SDL. A key SDL knows but KeyCodeFromSdl
// doesn't map gives 0, so a script can't press a key the game would ignore. `name` must not be
// null.
int SdlInput::keyFromName(const char* name) {
  struct Alias {
    const char* name;
    SDL_Keycode key;
  };
  // The names the game's scripts have always used, beside SDL's own.
  static const Alias aliases[] = {{"UpArrow", SDLK_UP},     {"DownArrow", SDLK_DOWN},
                                  {"LeftArrow", SDLK_LEFT}, {"RightArrow", SDLK_RIGHT},
                                  {"Enter", SDLK_RETURN},   {"Esc", SDLK_ESCAPE}};
  SDL_Keycode k = SDLK_UNKNOWN;
  for (const auto& a : aliases) {
    if (std::string_view(name) == a.name) k = a.key;
  }
  if (k == SDLK_UNKNOWN) k = SDL_GetKeyFromName(name);
  // Letters are named in either case; SDL names them in upper case and codes them in lower.
  return KeyCodeFromSdl(k) == KeyCode::None ? 0 : static_cast<int>(k);
}

// Coordinates stay in SDL's top-left form, since handleEvent does the flip. `which` stays 0, so
// the events are not mistaken for touch-made ones and dropped. SDL_PushEvent copies the event, so
// a local is enough.
void SdlInput::pushMouseButton(int x, int y, bool down) {
  SDL_Event m{};
  m.type = SDL_MOUSEMOTION;
  m.motion.timestamp = SDL_GetTicks();
  m.motion.x = x;
  m.motion.y = y;
  SDL_PushEvent(&m);
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.timestamp = SDL_GetTicks();
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.clicks = 1;
  e.button.x = x;
  e.button.y = y;
  SDL_PushEvent(&e);
}

// Divides by the window size because handleEvent multiplies by the screen size: x 320 of 1280 is
// sent as 0.25. A size of zero or less gives 0 rather than a division by zero. Use the same
// `finger` for down and up so they pair.
void SdlInput::pushFinger(long long finger, float x, float y, int width, int height, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_FINGERDOWN : SDL_FINGERUP;
  e.tfinger.timestamp = SDL_GetTicks();
  e.tfinger.touchId = 1;
  e.tfinger.fingerId = static_cast<SDL_FingerID>(finger);
  e.tfinger.x = width > 0 ? x / static_cast<float>(width) : 0.0f;
  e.tfinger.y = height > 0 ? y / static_cast<float>(height) : 0.0f;
  e.tfinger.pressure = down ? 1.0f : 0.0f;
  SDL_PushEvent(&e);
}

// `repeat` stays 0, otherwise handleEvent would drop the press.
void SdlInput::pushKey(int sdlKey, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.timestamp = SDL_GetTicks();
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.sym = static_cast<SDL_Keycode>(sdlKey);
  e.key.keysym.scancode = SDL_GetScancodeFromKey(static_cast<SDL_Keycode>(sdlKey));
  SDL_PushEvent(&e);
}

void SdlInput::pushPadButton(int button, bool down) {
  const std::optional<int> sdl = GameControllers::sdlButton(button);
  // A button number with no SDL counterpart pushes nothing.
  if (!sdl) return;
  SDL_Event e{};
  e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
  e.cbutton.timestamp = SDL_GetTicks();
  e.cbutton.which = -1;  // no pad opened: it counts as the first
  e.cbutton.button = static_cast<Uint8>(*sdl);
  e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
  SDL_PushEvent(&e);
}

void SdlInput::pushPadAxis(int axis, float value) {
  static const SDL_GameControllerAxis kAxes[4] = {
      SDL_CONTROLLER_AXIS_LEFTX, SDL_CONTROLLER_AXIS_LEFTY, SDL_CONTROLLER_AXIS_TRIGGERLEFT,
      SDL_CONTROLLER_AXIS_TRIGGERRIGHT};
  if (axis < 0 || axis > 3) return;
  // SDL's stick y grows downward, so axis 1 changes sign: full up, 1, is sent as -1. Clamping
  // keeps the scaled value below within 16 bits.
  const float v = std::clamp(axis == 1 ? -value : value, -1.0f, 1.0f);
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.timestamp = SDL_GetTicks();
  e.caxis.which = -1;
  e.caxis.axis = static_cast<Uint8>(kAxes[axis]);
  // 0.5 becomes 16384, and the ends become 32767 and -32767.
  e.caxis.value = static_cast<Sint16>(std::lround(v * 32767.0f));
  SDL_PushEvent(&e);
}

}  // namespace tf
