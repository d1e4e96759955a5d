/*
 * Feeds raw input to an InputSystem and checks what the static Input and CrossPlatformInput
 * queries report. The usual path is feed call, then engine.frame, then query: a frame turns the
 * events fed since the last one into held state and into down and up edges that last a single
 * frame. Keys, pad buttons, sticks, touch zones and code can all press the same named button,
 * which counts as held while one of its sources holds it. The later tests send SDL events through
 * SdlInput::handleEvent instead of calling the feed methods, then check the last used device and
 * the key labels shown in hints.
 */
#include "platform/input/Input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>

#include "platform/core/Engine.h"
#include "platform/input/GameControllers.h"
#include "platform/input/SdlKeys.h"
#include "support/TestEngine.h"

namespace tf {
namespace {

class InputTest : public ::testing::Test {
 protected:
  // Must stay declared before the reference below, whose initialiser asks this engine for its
  // input system; members are initialised in declaration order.
  EngineWith<InputSystem> engine;
  InputSystem& in = engine.system<InputSystem>();
  void frame() { engine.frame(8333); }
  // An on-screen button as a rectangle in screen pixels.
  int zone(const char* name, float x0, float y0, float x1, float y1) {
    // The corners are captured by value, so the hit test still works after this call has returned.
    // Edges count as inside. The returned id is what setTouchZoneEnabled and removeTouchZone take.
    return in.addTouchZone(
        {name, [=](float x, float y) { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }});
  }
  // The three answers for one virtual button, compared in a single EXPECT_EQ. A press reads {true,
  // true, false} in its first frame and {true, false, false} after that; the frame of release
  // reads {false, false, true}.
  struct Seen {
    bool held, down, up;
    bool operator==(const Seen&) const = default;
  };
  static Seen seen(const char* name) {
    return {CrossPlatformInput::GetButton(name), CrossPlatformInput::GetButtonDown(name),
            CrossPlatformInput::GetButtonUp(name)};
  }
};

TEST_F(InputTest, KeyEdgesLastOneFrameAndATapIsNotLost) {
  in.keyDown(KeyCode::R);
  frame();
  EXPECT_TRUE(Input::GetKey(KeyCode::R));
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::R));
  frame();
  EXPECT_TRUE(Input::GetKey(KeyCode::R));
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::R));
  in.keyDown(KeyCode::R);  // key repeat: no second edge
  frame();
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::R));
  in.keyUp(KeyCode::R);
  frame();
  EXPECT_FALSE(Input::GetKey(KeyCode::R));
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::R));
  frame();
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::R));

  // Down and up between two frames: the frame sees both edges.
  in.keyDown(KeyCode::C);
  in.keyUp(KeyCode::C);
  frame();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::C));
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::C));
  // The key is up again by the time of the frame, so it does not read as held. A touch tap
  // differs: the test of virtual buttons below expects it to be held for one frame.
  EXPECT_FALSE(Input::GetKey(KeyCode::C));
}

TEST_F(InputTest, AxesFromKeysAndStick) {
  struct Case {
    std::vector<KeyCode> keys;
    float stickX, stickY;
    float h, v;
  };
  // Opposite keys cancel out, so A with D gives 0. A stick beyond the dead zone is passed on
  // unscaled, as -0.6 and 0.8 show.
  const Case cases[] = {
      {{}, 0, 0, 0, 0},
      {{KeyCode::RightArrow}, 0, 0, 1, 0},
      {{KeyCode::A}, 0, 0, -1, 0},
      {{KeyCode::A, KeyCode::D}, 0, 0, 0, 0},
      {{KeyCode::W}, 0, 0, 0, 1},
      {{KeyCode::DownArrow}, 0, 0, 0, -1},
      {{}, 0.1f, -0.1f, 0, 0},  // inside the dead zone
      {{}, -0.6f, 0.8f, -0.6f, 0.8f},
      {{KeyCode::D}, -0.5f, 0, -0.5f, 0},  // the stick wins when pushed
  };
  for (const Case& c : cases) {
    for (KeyCode k : c.keys) in.keyDown(k);
    // Pads are numbered from 1. Axis 0 is horizontal and axis 1 vertical, with up positive.
    in.axis(1, 0, c.stickX);
    in.axis(1, 1, c.stickY);
    frame();
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), c.h);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Vertical"), c.v);
    // Clears the case before the next one starts. Without it the RightArrow of the second case
    // would still be held and cancel the A of the third, giving 0 instead of -1.
    in.releaseAll();
    frame();
  }
  EXPECT_EQ(Input::GetAxisRaw("Mouse X"), 0.0f);
}

TEST_F(InputTest, PadButtonsPerPadAndAnyPad) {
  // The first number is the pad, counted from 1, and the second the button, counted from 0. Each
  // press shows both under its own pad's key code and under the JoystickButton code shared by the
  // pads.
  in.controllerButton(1, 2, true);
  in.controllerButton(2, 2, true);
  frame();
  EXPECT_TRUE(Input::GetKey(KeyCode::Joystick1Button2));
  EXPECT_TRUE(Input::GetKey(KeyCode::Joystick2Button2));
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::JoystickButton2));
  in.controllerButton(1, 2, false);
  frame();
  EXPECT_FALSE(Input::GetKey(KeyCode::Joystick1Button2));
  EXPECT_TRUE(Input::GetKey(KeyCode::JoystickButton2));  // the second pad still holds it
  in.controllerButton(2, 2, false);
  frame();
  EXPECT_FALSE(Input::GetKey(KeyCode::JoystickButton2));
  // Button 0 of a pad and the Space key are both sources of "Jump".
  in.controllerButton(1, 0, true);
  frame();
  EXPECT_TRUE(Input::GetButtonDown("Jump"));
  EXPECT_TRUE(Input::GetButton("Jump"));
  in.keyDown(KeyCode::Space);  // a second key of the same button adds no new edge
  frame();
  EXPECT_FALSE(Input::GetButtonDown("Jump"));
  // Space still holds "Jump", so letting go of the pad button must not give an up edge. That edge
  // belongs to the named button as a whole, not to one of its sources.
  in.controllerButton(1, 0, false);
  frame();
  EXPECT_TRUE(Input::GetButton("Jump"));
  EXPECT_FALSE(Input::GetButtonUp("Jump"));
}

TEST_F(InputTest, VirtualButtonHeldAndWentDownUnderTouches) {
  zone("Accelerate", 1600, 0, 1900, 300);
  zone("Brake", 0, 0, 300, 300);
  in.touch(77, TouchPhase::Began, 1700, 100);
  frame();
  EXPECT_EQ(seen("Accelerate"), (Seen{true, true, false}));
  frame();
  EXPECT_EQ(seen("Accelerate"), (Seen{true, false, false}));
  // Moving within the button keeps it held; sliding off lets go.
  in.touch(77, TouchPhase::Moved, 1750, 150);
  frame();
  EXPECT_EQ(seen("Accelerate"), (Seen{true, false, false}));
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  // The finger was at 1700 in the last frame and is at 1750 now, so the delta is 50.
  EXPECT_FLOAT_EQ(Input::GetTouch(0).deltaX, 50.0f);
  in.touch(77, TouchPhase::Moved, 1000, 150);
  frame();
  EXPECT_EQ(seen("Accelerate"), (Seen{false, false, true}));
  // The finger never left the screen, yet sliding back onto the zone counts as a new press with
  // its own down edge.
  in.touch(77, TouchPhase::Moved, 1700, 150);
  frame();
  EXPECT_EQ(seen("Accelerate"), (Seen{true, true, false}));
  in.touch(77, TouchPhase::Ended, 1700, 150);
  frame();
  EXPECT_EQ(seen("Accelerate"), (Seen{false, false, true}));
  // A lifted finger stays in the touch list for one frame with phase Ended, so that readers can
  // see it go; the next frame drops it.
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  frame();
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_EQ(seen("Accelerate"), (Seen{false, false, false}));

  // A tap shorter than a frame: held for one frame, went down, then up next frame.
  in.touch(5, TouchPhase::Began, 100, 100);
  in.touch(5, TouchPhase::Ended, 100, 100);
  frame();
  EXPECT_EQ(seen("Brake"), (Seen{true, true, false}));
  // Both events came before the frame, but the touch shows only Began here. Its end waits for the
  // next frame, which is why the button is held for one frame first.
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  frame();
  EXPECT_EQ(seen("Brake"), (Seen{false, false, true}));
}

TEST_F(InputTest, SeveralFingersAtOnce) {
  zone("Accelerate", 1600, 0, 1900, 300);
  zone("Left", 0, 0, 300, 300);
  zone("Right", 320, 0, 600, 300);
  in.touch(1, TouchPhase::Began, 1700, 100);
  in.touch(2, TouchPhase::Began, 100, 100);
  frame();
  EXPECT_EQ(seen("Accelerate"), (Seen{true, true, false}));
  EXPECT_EQ(seen("Left"), (Seen{true, true, false}));
  EXPECT_EQ(Input::touchCount(), 2);
  // Indices into the touch list are only positions; the finger id tells the touches apart.
  EXPECT_NE(Input::GetTouch(0).fingerId, Input::GetTouch(1).fingerId);

  // A third finger on the same button as the first: lifting one keeps it held.
  in.touch(3, TouchPhase::Began, 1800, 200);
  frame();
  EXPECT_EQ(seen("Accelerate"), (Seen{true, false, false}));
  in.touch(1, TouchPhase::Ended, 1700, 100);
  frame();
  EXPECT_EQ(seen("Accelerate"), (Seen{true, false, false}));
  in.touch(3, TouchPhase::Ended, 1800, 200);
  frame();
  EXPECT_EQ(seen("Accelerate"), (Seen{false, false, true}));
  // Finger 2 has rested on its zone all along, and the fingers coming and going on the other
  // button must not disturb it.
  EXPECT_TRUE(CrossPlatformInput::GetButton("Left"));

  // The lean finger slides from Left to Right in one move.
  in.touch(2, TouchPhase::Moved, 400, 100);
  frame();
  EXPECT_EQ(seen("Left"), (Seen{false, false, true}));
  EXPECT_EQ(seen("Right"), (Seen{true, true, false}));

  // With multi-touch off only the first finger counts.
  in.releaseAll();
  // A lifted touch can still be listed for one frame, so a second frame follows to empty the list
  // before touches are counted again.
  frame();
  frame();
  in.multiTouchEnabled = false;
  in.touch(8, TouchPhase::Began, 100, 100);
  in.touch(9, TouchPhase::Began, 1700, 100);
  frame();
  EXPECT_EQ(Input::touchCount(), 1);
  EXPECT_TRUE(CrossPlatformInput::GetButton("Left"));
  EXPECT_FALSE(CrossPlatformInput::GetButton("Accelerate"));
}

TEST_F(InputTest, KeysPadsAndCodeShareTheNames) {
  // UpArrow and W are both bound to "Accelerate" without any set-up here, so this also checks the
  // default bindings.
  in.keyDown(KeyCode::UpArrow);
  frame();
  EXPECT_EQ(seen("Accelerate"), (Seen{true, true, false}));
  in.keyDown(KeyCode::W);  // a second source: no new edge
  frame();
  EXPECT_EQ(seen("Accelerate"), (Seen{true, false, false}));
  in.keyUp(KeyCode::UpArrow);
  frame();
  EXPECT_TRUE(CrossPlatformInput::GetButton("Accelerate"));
  in.keyUp(KeyCode::W);
  frame();
  EXPECT_EQ(seen("Accelerate"), (Seen{false, false, true}));

  // Button 1 brakes and a stick pushed to the left holds "Left": an axis can press a named button
  // just as a key does.
  in.controllerButton(1, 1, true);
  in.axis(1, 0, -0.9f);
  frame();
  EXPECT_TRUE(CrossPlatformInput::GetButton("Brake"));
  EXPECT_TRUE(CrossPlatformInput::GetButton("Left"));
  // Centring the stick is a release and gives the up edge, though no button event was sent.
  in.axis(1, 0, 0.0f);
  frame();
  EXPECT_EQ(seen("Left"), (Seen{false, false, true}));

  in.keyDown(KeyCode::R);
  frame();
  EXPECT_TRUE(CrossPlatformInput::GetButtonDown("ResetLevel"));

  // Pressed from code during a frame: seen from the next frame on.
  CrossPlatformInput::SetButtonDown("ResetToCheckpoint");
  EXPECT_FALSE(CrossPlatformInput::GetButton("ResetToCheckpoint"));
  frame();
  EXPECT_EQ(seen("ResetToCheckpoint"), (Seen{true, true, false}));
  CrossPlatformInput::SetButtonUp("ResetToCheckpoint");
  frame();
  EXPECT_EQ(seen("ResetToCheckpoint"), (Seen{false, false, true}));
  // An unknown name reads as not held rather than as an error.
  EXPECT_FALSE(CrossPlatformInput::GetButton("NoSuchButton"));
}

TEST_F(InputTest, DisabledAndRemovedZonesLetGo) {
  const int acc = zone("Accelerate", 0, 0, 100, 100);
  in.touch(1, TouchPhase::Began, 50, 50);
  frame();
  EXPECT_TRUE(CrossPlatformInput::GetButton("Accelerate"));
  // Finger 1 stays down for the rest of this test. Disabling the zone under it releases the button
  // with a proper up edge, and enabling it again presses the button anew without a new touch
  // event.
  in.setTouchZoneEnabled(acc, false);
  frame();
  EXPECT_EQ(seen("Accelerate"), (Seen{false, false, true}));
  in.setTouchZoneEnabled(acc, true);
  frame();
  EXPECT_TRUE(CrossPlatformInput::GetButtonDown("Accelerate"));
  in.removeTouchZone(acc);
  frame();
  EXPECT_FALSE(CrossPlatformInput::GetButton("Accelerate"));
}

TEST_F(InputTest, MouseIsOneFingerAndTiltIsZeroUntilFed) {
  EXPECT_EQ(Input::acceleration(), Vec3(0.0f));
  EXPECT_EQ(Input::screenOrientation(), ScreenOrientation::LandscapeLeft);
  in.mouseButton(true, 10, 20);
  frame();
  // The left button shows up twice: as the key Mouse0 and as a touch that goes through the same
  // phases as a finger.
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Mouse0));
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  in.mouseMove(30, 20);
  frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(Input::mousePosition(), Vec2(30, 20));
  in.mouseButton(false, 30, 20);
  frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);

  in.accel(0.2f, -0.9f, 0.1f);
  // Read without a frame in between: acceleration is available as soon as it has been fed.
  EXPECT_FLOAT_EQ(Input::acceleration().x, 0.2f);
  // A phone lying in landscape-left, tilted so its top edge (screen left) dips.
  const Vec3 dev(0.0f, 0.0f, 9.80665f);
  // The input is in metres per second squared and the result in units of g with the sign turned
  // round, so 9.80665 along z becomes -1.
  EXPECT_NEAR(AccelerometerToScreen(dev, ScreenOrientation::LandscapeLeft).z, -1.0f, 1e-5f);
  const Vec3 upright(0.0f, 9.80665f, 0.0f);  // held upright in portrait
  EXPECT_NEAR(AccelerometerToScreen(upright, ScreenOrientation::Portrait).y, -1.0f, 1e-5f);
  // The same device vector lands on a different screen axis in each orientation: -y in portrait,
  // +x in landscape-left and -x in landscape-right.
  EXPECT_NEAR(AccelerometerToScreen(upright, ScreenOrientation::LandscapeLeft).x, 1.0f, 1e-5f);
  EXPECT_NEAR(AccelerometerToScreen(upright, ScreenOrientation::LandscapeRight).x, -1.0f, 1e-5f);
}

// Uses TEST instead of the fixture so that no engine exists. The static queries must then answer
// with neutral values.
TEST(InputNoEngine, ReadsAsNothing) {
  EXPECT_FALSE(Input::GetKey(KeyCode::A));
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_FALSE(CrossPlatformInput::GetButton("Accelerate"));
  CrossPlatformInput::SetButtonDown("Accelerate");  // no engine: ignored, no crash
}

TEST(SdlMapping, KeysAndPadButtons) {
  EXPECT_EQ(KeyCodeFromSdl(SDLK_r), KeyCode::R);
  EXPECT_EQ(KeyCodeFromSdl(SDLK_LEFT), KeyCode::LeftArrow);
  // SDL reports the Android back button as this key, so back and Escape act alike.
  EXPECT_EQ(KeyCodeFromSdl(SDLK_AC_BACK), KeyCode::Escape);
  EXPECT_EQ(KeyCodeFromSdl(SDLK_5), KeyCode::Alpha5);
  // A key without a counterpart maps to None.
  EXPECT_EQ(KeyCodeFromSdl(SDLK_PRINTSCREEN), KeyCode::None);
  EXPECT_EQ(GameControllers::mapButton(SDL_CONTROLLER_BUTTON_X), 2);
  // SDL's own number for this button is 14, so the mapping is a real translation and not a plain
  // cast, even though X keeps its number 2.
  EXPECT_EQ(GameControllers::mapButton(SDL_CONTROLLER_BUTTON_DPAD_RIGHT), 13);
  // SDL counts stick y as positive downwards, so the sign is flipped: the lowest raw value comes
  // out as exactly 1 on axis 1.
  auto ax = GameControllers::mapAxis(SDL_CONTROLLER_AXIS_LEFTY, -32768);
  ASSERT_TRUE(ax);
  EXPECT_EQ(ax->first, 1);
  EXPECT_FLOAT_EQ(ax->second, 1.0f);  // pushed up
  // Triggers run from 0 to 32767 in SDL and come out as 0 to 1 on axis 2.
  auto trigger = GameControllers::mapAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
  ASSERT_TRUE(trigger);
  EXPECT_EQ(trigger->first, 2);
  EXPECT_FLOAT_EQ(trigger->second, 1.0f);
  // The right stick has no axis here, so the result is empty and there is nothing to feed.
  EXPECT_FALSE(GameControllers::mapAxis(SDL_CONTROLLER_AXIS_RIGHTX, 100));
}

}  // namespace
}  // namespace tf

#include "platform/input/SdlInput.h"

namespace tf {
namespace {

TEST(SdlInputTest, EventsBecomeFeedCalls) {
  EngineWith<InputSystem> engine;
  InputSystem& in = engine.system<InputSystem>();
  // SDL gives finger positions as fractions of the window, so the pixel size must be known before
  // a finger event arrives.
  in.setScreenSize(1280, 720);
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_UP;
  EXPECT_TRUE(SdlInput::handleEvent(in, e));
  e.type = SDL_FINGERDOWN;
  e.tfinger.fingerId = 12345;
  e.tfinger.x = 0.5f;
  e.tfinger.y = 0.25f;
  SdlInput::handleEvent(in, e);
  // SDL_Event is a union, so it is cleared before it is filled as another kind; otherwise bytes of
  // the finger event would show through in the button fields.
  e = {};
  e.type = SDL_MOUSEBUTTONDOWN;  // the mouse copy of that finger
  e.button.which = SDL_TOUCH_MOUSEID;
  e.button.button = SDL_BUTTON_LEFT;
  SdlInput::handleEvent(in, e);
  engine.frame(8333);
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::UpArrow));
  EXPECT_TRUE(CrossPlatformInput::GetButton("Accelerate"));
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_FLOAT_EQ(Input::GetTouch(0).x, 640.0f);
  // SDL measures y from the top and the game from the bottom: (1 - 0.25) * 720 = 540.
  EXPECT_FLOAT_EQ(Input::GetTouch(0).y, 540.0f);  // y up
  // The mouse copy was dropped. Had it been let through, Mouse0 would be held beside the real
  // finger.
  EXPECT_FALSE(Input::GetKey(KeyCode::Mouse0));

  e = {};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_UP;
  e.key.repeat = 1;
  SdlInput::handleEvent(in, e);
  e = {};
  e.type = SDL_WINDOWEVENT;
  // Losing focus lets go of whatever is held, since the key up may go to another window. The touch
  // ends as Canceled, not Ended, so it can be told from a real lift.
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  SdlInput::handleEvent(in, e);
  engine.frame(8333);
  EXPECT_FALSE(Input::GetKey(KeyCode::UpArrow));
  EXPECT_FALSE(CrossPlatformInput::GetButton("Accelerate"));
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
}

}  // namespace
}  // namespace tf

#include "support/SdlEvents.h"

namespace tf {
namespace {

// The last device follows presses from real SDL events; moves, releases, stick drift, the
// mouse copy of a finger and presses from code leave it.
TEST(LastDeviceTest, FollowsThePressesOfRealEvents) {
  EngineWith<InputSystem> engine;
  InputSystem& in = engine.system<InputSystem>();
  in.setScreenSize(1280, 720);
  testing::SdlEvents sdl{in};
  EXPECT_EQ(in.lastDevice(), InputDevice::None);
  struct Step {
    const char* what;
    std::function<void()> feed;
    InputDevice after;
  };
  // The steps build on each other, so their order matters: each row that must change nothing
  // follows a press from a different device. The raw stick value 3000 is about 0.09 of full range
  // and counts as drift, while 30000 is about 0.92 and counts as a push.
  const Step steps[] = {
      {"key down", [&] { sdl.key(SDLK_UP); }, InputDevice::Keyboard},
      {"mouse moves", [&] { sdl.mouseMotion(300, 200); }, InputDevice::Keyboard},
      {"finger down", [&] { sdl.finger(7, 640, 360); }, InputDevice::Touch},
      {"its mouse copy", [&] { sdl.mouseButton(640, 360, true, SDL_TOUCH_MOUSEID); },
       InputDevice::Touch},
      {"key up", [&] { sdl.key(SDLK_UP, false); }, InputDevice::Touch},
      {"pad button", [&] { sdl.padButton(SDL_CONTROLLER_BUTTON_A); }, InputDevice::Pad},
      {"mouse button", [&] { sdl.mouseButton(100, 100); }, InputDevice::Mouse},
      {"stick drift", [&] { sdl.padAxis(SDL_CONTROLLER_AXIS_LEFTX, 3000); }, InputDevice::Mouse},
      {"stick push", [&] { sdl.padAxis(SDL_CONTROLLER_AXIS_LEFTX, 30000); }, InputDevice::Pad},
      {"press from code", [&] { CrossPlatformInput::SetButtonDown("Brake"); }, InputDevice::Pad},
      {"letter key", [&] { sdl.key(SDLK_w); }, InputDevice::Keyboard},
  };
  for (const Step& s : steps) {
    s.feed();
    engine.frame(8333);
    EXPECT_EQ(in.lastDevice(), s.after) << s.what;
  }
}

TEST(LastDeviceTest, ADeviceWithoutKeyboardStartsOnTouch) {
  EngineWith<InputSystem> engine;
  // With no event fed yet, the answer is Touch here, where a device with a keyboard starts at
  // None.
  engine.system<InputSystem>().keyboardDevice = false;
  EXPECT_EQ(Input::lastDevice(), InputDevice::Touch);
}

TEST(ActionLabelTest, NamesTheBoundKeysOfEachDevice) {
  EngineWith<InputSystem> engine;
  struct Case {
    InputAction action;
    InputDevice device;
    // The largest number of keys to name: with 1, LeanBack on the keyboard gives just "LEFT".
    int most;
    const char* label;
  };
  // None and Mouse fall back to the keyboard names, while Touch has no keys to name and gives an
  // empty label.
  const Case cases[] = {
      {InputAction::Accelerate, InputDevice::Keyboard, 2, "UP or W"},
      {InputAction::Accelerate, InputDevice::None, 2, "UP or W"},
      {InputAction::Accelerate, InputDevice::Mouse, 2, "UP or W"},
      {InputAction::Accelerate, InputDevice::Pad, 2, "X/D-PAD UP"},
      {InputAction::Accelerate, InputDevice::Touch, 2, ""},
      {InputAction::LeanBack, InputDevice::Keyboard, 1, "LEFT"},
      {InputAction::LeanForward, InputDevice::Pad, 1, "RB"},
      {InputAction::Reverse, InputDevice::Keyboard, 2, "X"},
      {InputAction::Hop, InputDevice::Pad, 2, "LS"},
      {InputAction::Hop, InputDevice::Keyboard, 2, "SPACE"},
      {InputAction::Confirm, InputDevice::Pad, 2, "A"},
      {InputAction::Back, InputDevice::Keyboard, 2, "ESC"},
      {InputAction::ResetToCheckpoint, InputDevice::Pad, 2, "Y"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ActionLabel(c.action, c.device, c.most), c.label)
        << static_cast<int>(c.action) << " on " << static_cast<int>(c.device);
  }
  // Hints read the bindings, so new bindings show in them.
  InputSystem& in = engine.system<InputSystem>();
  // Drops the default bindings, so only the two added next are left. That is why Brake has an
  // empty label below.
  in.clearVirtualBindings();
  in.bindVirtual(KeyCode::E, "Accelerate");
  in.bindVirtual(KeyCode::JoystickButton5, "Accelerate");
  EXPECT_EQ(ActionLabel(InputAction::Accelerate, InputDevice::Keyboard), "E");
  EXPECT_EQ(ActionLabel(InputAction::Accelerate, InputDevice::Pad), "RB");
  EXPECT_EQ(ActionLabel(InputAction::Brake, InputDevice::Pad), "");
  // The hop and panel keys are bindings too.
  Bindings bound;
  // Bindings are changed on a separate object and reach the input system only through setBindings.
  // The asserts stop the test early if a rebind is refused, as the labels below depend on both.
  ASSERT_TRUE(bound.rebind("Hop", KeyCode::J).done);
  ASSERT_TRUE(bound.rebind("Confirm", KeyCode::K).done);
  in.setBindings(bound);
  EXPECT_EQ(ActionLabel(InputAction::Hop, InputDevice::Keyboard), "J");
  EXPECT_EQ(ActionLabel(InputAction::Confirm, InputDevice::Keyboard), "K");
  // Back was not rebound and keeps its default key.
  EXPECT_EQ(ActionLabel(InputAction::Back, InputDevice::Keyboard), "ESC");
}

}  // namespace
}  // namespace tf
