#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/input/GameControllers.h"
#include "platform/input/Input.h"
#include "platform/input/SdlInput.h"
#include "support/TestEngine.h"

namespace tf {
namespace {

// A pad made by SDL itself (a virtual joystick with the game-controller layout), plugged in
// and out while the engine runs, its events read through the window backend's bridge.
class VirtualPadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!GameControllers::openAll()) GTEST_SKIP() << "no game controller support here";
  }
  void TearDown() override {
    if (device_ >= 0) SDL_JoystickDetachVirtual(device_);
    GameControllers::closeAll();
  }

  // Plugs a pad in; returns its SDL joystick once the game has opened it.
  SDL_Joystick* plugIn() {
    SDL_VirtualJoystickDesc d{};
    d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    d.naxes = SDL_CONTROLLER_AXIS_MAX;
    d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    d.name = "test pad";
    d.userdata = this;
    d.Rumble = [](void* self, Uint16 low, Uint16 high) {
      static_cast<VirtualPadTest*>(self)->rumbles.push_back({low, high});
      return 0;
    };
    device_ = SDL_JoystickAttachVirtualEx(&d);
    if (device_ < 0) return nullptr;
    pump();
    SDL_Joystick* j = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device_));
    // A virtual trigger rests at the middle of the joystick's range, a real one at its end.
    if (j) {
      SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768);
      SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
      pump();
    }
    return j;
  }
  void unplug() {
    SDL_JoystickDetachVirtual(device_);
    device_ = -1;
    pump();
  }
  // SDL's queue through the bridge, then one engine frame.
  void pump() {
    SDL_JoystickUpdate();
    SDL_Event e;
    while (SDL_PollEvent(&e)) SdlInput::handleEvent(in, e);
    engine.frame(8333);
  }

  EngineWith<InputSystem> engine;
  InputSystem& in = engine.system<InputSystem>();
  std::vector<std::pair<Uint16, Uint16>> rumbles;

 private:
  int device_ = -1;
};

TEST_F(VirtualPadTest, PluggedPadRidesAndLetsGoWhenUnplugged) {
  SDL_Joystick* pad = plugIn();
  ASSERT_NE(pad, nullptr) << SDL_GetError();
  EXPECT_EQ(GameControllers::openCount(), 1);

  // Half a pull of the right trigger: the throttle is held at about half; the A button
  // holds the reverse gear; the stick pushed left leans back.
  EXPECT_FALSE(CrossPlatformInput::GetButton("Accelerate"));
  SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);  // half its range
  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 1);
  SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, -30000);
  pump();
  EXPECT_TRUE(CrossPlatformInput::GetButton("Accelerate"));
  EXPECT_NEAR(in.virtualShare("Accelerate"), (0.5f - 0.08f) / 0.92f, 0.01f);
  EXPECT_TRUE(CrossPlatformInput::GetButton("Reverse"));
  EXPECT_TRUE(CrossPlatformInput::GetButton("Left"));
  EXPECT_NEAR(in.virtualShare("Left"), 30000.0f / 32767.0f, 0.001f);

  // A key on top of the trigger is full throttle.
  in.keyDown(KeyCode::UpArrow);
  engine.frame(8333);
  EXPECT_FLOAT_EQ(in.virtualShare("Accelerate"), 1.0f);
  in.keyUp(KeyCode::UpArrow);
  engine.frame(8333);

  EXPECT_EQ(GameControllers::rumble(1.0f, 0.5f, 100), 1);
  ASSERT_EQ(rumbles.size(), 1u);
  EXPECT_EQ(rumbles[0], (std::pair<Uint16, Uint16>{65535, 32768}));

  // Pulled out mid-ride: nothing it held stays held.
  unplug();
  engine.frame(8333);
  EXPECT_EQ(GameControllers::openCount(), 0);
  EXPECT_FALSE(CrossPlatformInput::GetButton("Accelerate"));
  EXPECT_FALSE(CrossPlatformInput::GetButton("Reverse"));
  EXPECT_FALSE(CrossPlatformInput::GetButton("Left"));
  EXPECT_FLOAT_EQ(in.trigger(1), 0.0f);
  EXPECT_EQ(GameControllers::rumble(1.0f, 1.0f, 100), 0);

  // Plugged in again, it works as before.
  pad = plugIn();
  ASSERT_NE(pad, nullptr);
  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_Y, 1);
  pump();
  EXPECT_TRUE(CrossPlatformInput::GetButton("ResetToCheckpoint"));
}

// The left trigger brakes once pulled half way; a light touch of either trigger is nothing.
TEST(PadTriggerTest, BrakeAtHalfPullAndDeadZones) {
  EngineWith<InputSystem> engine;
  InputSystem& in = engine.system<InputSystem>();
  struct Case {
    float left, right;
    bool brake, accelerate;
  };
  const Case cases[] = {{0.05f, 0.05f, false, false},
                        {0.45f, 0.0f, false, false},
                        {0.6f, 0.3f, true, true},
                        {0.0f, 1.0f, false, true},
                        {0.0f, 0.0f, false, false}};
  for (const Case& c : cases) {
    in.axis(1, 2, c.left);
    in.axis(1, 3, c.right);
    engine.frame(8333);
    EXPECT_EQ(CrossPlatformInput::GetButton("Brake"), c.brake) << c.left;
    EXPECT_EQ(CrossPlatformInput::GetButton("Accelerate"), c.accelerate) << c.right;
  }
  in.axis(2, 3, 1.0f);  // the second pad's trigger, through the bridge's numbering
  engine.frame(8333);
  EXPECT_FLOAT_EQ(in.virtualShare("Accelerate"), 1.0f);
  in.releaseAll();
  engine.frame(8333);
  EXPECT_FALSE(CrossPlatformInput::GetButton("Accelerate"));
}

}  // namespace
}  // namespace tf
