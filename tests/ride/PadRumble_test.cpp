/*
 * Attaches a virtual SDL game controller, opens it through GameControllers, and counts how often
 * the ride's rumble calls reach its callback as the preference goes from its default to off and
 * back on. The counter is a local reached through the device's userdata pointer, so it must stay
 * alive as long as the device can rumble.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "data/PreferenceKeys.h"
#include "platform/input/GameControllers.h"
#include "platform/storage/TempHome.h"
#include "ride/RideEngineCalls.h"

namespace tf {
namespace {

// A crash shakes a plugged-in pad unless the player turned "Rumble" off.
TEST(PadRumble, CrashShakesThePadWhileTheSettingIsOn) {
  TempHome home;
  if (!GameControllers::openAll()) GTEST_SKIP() << "no game controller support here";
  int shakes = 0;
  SDL_VirtualJoystickDesc d{};
  d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  d.naxes = SDL_CONTROLLER_AXIS_MAX;
  d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  d.userdata = &shakes;
  d.Rumble = [](void* n, Uint16 low, Uint16) {
    // A request with zero low-frequency strength is not counted, so a call that stops the motor
    // cannot pass for a shake.
    if (low > 0) ++*static_cast<int*>(n);
    return 0;
  };
  const int device = SDL_JoystickAttachVirtualEx(&d);
  ASSERT_GE(device, 0) << SDL_GetError();
  GameControllers::deviceAdded(device);
  ASSERT_EQ(GameControllers::openCount(), 1);

  ride::engine::vibrate();  // on by default
  EXPECT_EQ(shakes, 1);
  PreferenceKeys::setInt(PreferenceKeys::Rumble, 0);
  ride::engine::vibrate();
  ride::engine::rumble(0.6f, 180);
  EXPECT_EQ(shakes, 1);
  PreferenceKeys::setInt(PreferenceKeys::Rumble, 1);
  ride::engine::rumble(0.6f, 180);
  EXPECT_EQ(shakes, 2);

  SDL_JoystickDetachVirtual(device);
  GameControllers::closeAll();
}

}  // namespace
}  // namespace tf
