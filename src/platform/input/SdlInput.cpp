#include "platform/input/SdlInput.h"

#include <SDL.h>

#include "platform/input/GameControllers.h"
#include "platform/input/Input.h"
#include "platform/input/SdlKeys.h"

namespace tf {

namespace {

SDL_Sensor* gAccel = nullptr;

ScreenOrientation orientationFromSdl(SDL_DisplayOrientation o) {
  switch (o) {
    case SDL_ORIENTATION_LANDSCAPE: return ScreenOrientation::LandscapeLeft;  // right side up
    case SDL_ORIENTATION_LANDSCAPE_FLIPPED: return ScreenOrientation::LandscapeRight;
    case SDL_ORIENTATION_PORTRAIT: return ScreenOrientation::Portrait;
    case SDL_ORIENTATION_PORTRAIT_FLIPPED: return ScreenOrientation::PortraitUpsideDown;
    default: return ScreenOrientation::LandscapeLeft;  // desktops report none; the game is landscape
  }
}

}  // namespace

void SdlInput::open(InputSystem& input) {
  GameControllers::openAll();
  input.setOrientation(orientationFromSdl(SDL_GetDisplayOrientation(0)));
  if (SDL_InitSubSystem(SDL_INIT_SENSOR) == 0) {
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
        in.mouseButton(e.type == SDL_MOUSEBUTTONDOWN, static_cast<float>(e.button.x), h - static_cast<float>(e.button.y));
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
      if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
      in.mouseMove(static_cast<float>(e.motion.x), h - static_cast<float>(e.motion.y));
      return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      const TouchPhase p = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                           : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                    : TouchPhase::Moved;
      in.touch(static_cast<std::int64_t>(e.tfinger.fingerId), p, e.tfinger.x * w, (1.0f - e.tfinger.y) * h);
      return true;
    }
    case SDL_CONTROLLERDEVICEADDED: GameControllers::deviceAdded(e.cdevice.which); return true;
    case SDL_CONTROLLERDEVICEREMOVED: GameControllers::deviceRemoved(e.cdevice.which); return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      GameControllers::feedButton(in, e.cbutton.which, e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
      return true;
    case SDL_CONTROLLERAXISMOTION: GameControllers::feedAxis(in, e.caxis.which, e.caxis.axis, e.caxis.value); return true;
    case SDL_SENSORUPDATE:
      if (gAccel && e.sensor.which == SDL_SensorGetInstanceID(gAccel)) {
        const Vec3 g = AccelerometerToScreen({e.sensor.data[0], e.sensor.data[1], e.sensor.data[2]}, in.orientation());
        in.accel(g.x, g.y, g.z);
      }
      return true;
    case SDL_DISPLAYEVENT:
      if (e.display.event == SDL_DISPLAYEVENT_ORIENTATION) {
        in.setOrientation(orientationFromSdl(static_cast<SDL_DisplayOrientation>(e.display.data1)));
      }
      return true;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) in.setScreenSize(e.window.data1, e.window.data2);
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) in.releaseAll();  // no key stays stuck
      return false;
    default: return false;
  }
}

}  // namespace tf
