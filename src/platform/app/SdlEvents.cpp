/*
 * Turns one SDL event into calls on the input layer through a single switch, with controller
 * events going by way of GameControllers. It keeps no state of its own, so the window size passed
 * in must be current for positions to come out right.
 */
#include "platform/app/SdlEvents.h"

#include <SDL.h>

#include "platform/input/GameControllers.h"
#include "platform/input/Input.h"
#include "platform/input/SdlKeys.h"

namespace tf {

void FeedSdlEvent(const void* sdlEvent, InputSystem& input, int w, int h) {
  const SDL_Event& e = *static_cast<const SDL_Event*>(sdlEvent);
  auto flipY = [&](float y) { return static_cast<float>(h) - y; };
  switch (e.type) {
    case SDL_KEYDOWN:
      // SDL repeats the key-down of a held key; dropping repeats leaves one keyDown for each
      // press.
      if (!e.key.repeat) input.keyDown(KeyCodeFromSdl(e.key.keysym.sym));
      break;
    case SDL_KEYUP: input.keyUp(KeyCodeFromSdl(e.key.keysym.sym)); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      input.mouseButton(e.type == SDL_MOUSEBUTTONDOWN, static_cast<float>(e.button.x),
                        flipY(static_cast<float>(e.button.y)));
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      input.mouseMove(static_cast<float>(e.motion.x), flipY(static_cast<float>(e.motion.y)));
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                         : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                  : TouchPhase::Moved;
      // SDL gives finger positions as fractions of the window, so they are scaled before the flip:
      // with h = 720, y = 0.25 becomes 180, then 540.
      input.touch(static_cast<std::int64_t>(e.tfinger.fingerId), phase, e.tfinger.x * static_cast<float>(w),
                  flipY(e.tfinger.y * static_cast<float>(h)));
      break;
    }
    // Here which is a device index; in the removal, button and axis events it is the joystick's
    // instance id, so the two are not interchangeable.
    case SDL_CONTROLLERDEVICEADDED: GameControllers::deviceAdded(e.cdevice.which); break;
    case SDL_CONTROLLERDEVICEREMOVED: GameControllers::deviceRemoved(e.cdevice.which); break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      GameControllers::feedButton(input, e.cbutton.which, e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
      break;
    case SDL_CONTROLLERAXISMOTION:
      GameControllers::feedAxis(input, e.caxis.which, e.caxis.axis, e.caxis.value);
      break;
    case SDL_SENSORUPDATE: {
      SDL_Sensor* s = SDL_SensorFromInstanceID(e.sensor.which);
      if (s && SDL_SensorGetType(s) == SDL_SENSOR_ACCEL) {
        // Sensor axes are in portrait; the game reads x along the landscape screen's width.
        const float* d = e.sensor.data;
        // SDL reports m/s², and the division turns it into multiples of g: 9.80665 on the portrait
        // y axis arrives as x = 1.
        input.accel(d[1] / SDL_STANDARD_GRAVITY, -d[0] / SDL_STANDARD_GRAVITY, d[2] / SDL_STANDARD_GRAVITY);
      }
      break;
    }
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) input.setScreenSize(e.window.data1, e.window.data2);
      break;
    default: break;
  }
}

}  // namespace tf
