/*
 * Keeps a process-wide list of open SDL controllers and translates their events for InputSystem.
 * Opening a device gives it a pad number; later events carry SDL's instance id, which is looked up
 * in the list to find that number before the translated button or axis is passed on. Devices are
 * ignored until openAll has started the subsystem, and closeAll undoes both steps.
 */
#include "platform/input/GameControllers.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/Log.h"
#include "platform/input/Input.h"

namespace tf {

namespace {

struct Pad {
  SDL_GameController* controller = nullptr;
  int instanceId = -1;
  int number = 0;
};

std::vector<Pad>& pads() {
  static std::vector<Pad> p;
  return p;
}

// Pairs one SDL_InitSubSystem with one SDL_QuitSubSystem. SDL counts these calls, so a repeated
// openAll must not start it again.
bool started = false;

// Picks the lowest number no open pad uses. With pads 1 and 2 open and 1 unplugged, the next pad
// becomes 1 and pad 2 keeps its number.
int nextNumber() {
  int n = 1;
  while (std::any_of(pads().begin(), pads().end(), [n](const Pad& p) { return p.number == n; }))
    ++n;
  return n;
}

}  // namespace

bool GameControllers::openAll() {
  if (!started) {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
      Log::warnOnce("input.controllers",
                    std::string("Input: no game controller support: ") + SDL_GetError());
      return false;
    }
    started = true;
  }
  for (int i = 0, n = SDL_NumJoysticks(); i < n; ++i) deviceAdded(i);
  return true;
}

void GameControllers::deviceAdded(int deviceIndex) {
  if (!started || !SDL_IsGameController(deviceIndex)) return;
  // A device index shifts as devices come and go, so the pad is remembered by instance id. The
  // check below keeps a pad reported twice, by openAll and by an event, from being listed twice.
  const int instance = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  if (std::any_of(pads().begin(), pads().end(),
                  [instance](const Pad& p) { return p.instanceId == instance; }))
    return;
  SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
  if (!c) {
    Log::warnOnce("input.controller.open",
                  std::string("Input: cannot open controller: ") + SDL_GetError());
    return;
  }
  pads().push_back({c, instance, nextNumber()});
  Log::info("Input: controller ", pads().back().number, ": ", SDL_GameControllerName(c));
}

void GameControllers::deviceRemoved(int instanceId) {
  auto& p = pads();
  auto it = std::find_if(p.begin(), p.end(),
                         [instanceId](const Pad& x) { return x.instanceId == instanceId; });
  if (it == p.end()) return;
  SDL_GameControllerClose(it->controller);
  p.erase(it);
}

void GameControllers::deviceRemoved(InputSystem& input, int instanceId) {
  // The number must be read before the entry is erased, since padNumber gives 0 afterwards.
  if (const int n = padNumber(instanceId)) input.padRemoved(n);
  deviceRemoved(instanceId);
}

void GameControllers::closeAll() {
  for (Pad& p : pads()) SDL_GameControllerClose(p.controller);
  pads().clear();
  if (started) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  started = false;
}

int GameControllers::padNumber(int instanceId) {
  for (const Pad& p : pads()) {
    if (p.instanceId == instanceId) return p.number;
  }
  return 0;
}

int GameControllers::openCount() { return static_cast<int>(pads().size()); }

std::optional<int> GameControllers::mapButton(int b) {
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A:
      return 0;
    case SDL_CONTROLLER_BUTTON_B:
      return 1;
    case SDL_CONTROLLER_BUTTON_X:
      return 2;
    case SDL_CONTROLLER_BUTTON_Y:
      return 3;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      return 4;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      return 5;
    case SDL_CONTROLLER_BUTTON_BACK:
      return 6;
    case SDL_CONTROLLER_BUTTON_START:
      return 7;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK:
      return 8;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
      return 9;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return 10;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return 11;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return 12;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return 13;
    default:
      return std::nullopt;
  }
}

// Searches mapButton instead of keeping a second table, so the two directions cannot disagree: 7
// yields the start button.
std::optional<int> GameControllers::sdlButton(int padButton) {
  for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) {
    if (mapButton(b) == padButton) return b;
  }
  return std::nullopt;
}

std::optional<std::pair<int, float>> GameControllers::mapAxis(int a, int raw) {
  // -32768 / 32767 falls just below -1, hence the clamp.
  const float v = std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
  switch (a) {
    case SDL_CONTROLLER_AXIS_LEFTX:
      return std::pair{0, v};
    case SDL_CONTROLLER_AXIS_LEFTY:
      return std::pair{1, -v};  // SDL's y grows downward
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
      return std::pair{2, std::max(0.0f, v)};
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
      return std::pair{3, std::max(0.0f, v)};
    default:
      return std::nullopt;
  }
}

void GameControllers::feedButton(InputSystem& input, int instanceId, int sdlButton, bool down) {
  // An id that is not in the list has number 0, which is raised to 1, so its input counts as the
  // first pad's.
  if (auto b = mapButton(sdlButton))
    input.controllerButton(std::max(1, padNumber(instanceId)), *b, down);
}

void GameControllers::feedAxis(InputSystem& input, int instanceId, int sdlAxis, int rawValue) {
  if (auto a = mapAxis(sdlAxis, rawValue))
    input.axis(std::max(1, padNumber(instanceId)), a->first, a->second);
}

int GameControllers::rumble(float low, float high, int milliseconds) {
  // 0.5 becomes 32768 of 65535. Strengths are clamped first, so the cast to 16 bits cannot wrap.
  auto motor = [](float s) {
    return static_cast<Uint16>(std::lround(std::clamp(s, 0.0f, 1.0f) * 65535.0f));
  };
  int n = 0;
  for (const Pad& p : pads()) {
    // SDL returns 0 on success, so a pad that cannot rumble is left out of the count.
    if (SDL_GameControllerRumble(p.controller, motor(low), motor(high),
                                 static_cast<Uint32>(std::max(0, milliseconds))) == 0)
      ++n;
  }
  return n;
}

}  // namespace tf
