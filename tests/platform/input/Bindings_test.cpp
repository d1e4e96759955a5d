#include "platform/input/Bindings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/Input.h"
#include "support/TestEngine.h"

namespace tf {
namespace {

using K = KeyCode;
using Codes = std::vector<KeyCode>;
constexpr K pad(int b) { return JoystickButtonKey(0, b); }

TEST(BindingsTest, DefaultsHaveNoConflictsAndSurviveTheirText) {
  const Bindings d;
  for (const BindingAction& a : Bindings::actions()) EXPECT_FALSE(d.codes(a.id).empty()) << a.id;
  std::string why;
  const auto back = Bindings::fromJson(d.toJson(), why);
  ASSERT_TRUE(back) << why;
  EXPECT_EQ(*back, d);
}

// Each rebind from the defaults: what the action then has, and what the one that gave the
// code up has.
TEST(BindingsTest, RebindSwapsWithinAGroupAndKeepsBacksKeys) {
  struct Case {
    const char* action;
    KeyCode k;
    bool done;
    Codes mine;         // the action's codes of k's kind afterwards
    const char* other;  // the action that had k, or null
    Codes theirs;       // its codes of k's kind afterwards
  };
  const Case cases[] = {
      {"Accelerate", K::I, true, {K::I}, nullptr, {}},
      // Brake's S: brake takes the throttle's former first key in its place.
      {"Accelerate", K::S, true, {K::S}, "Brake", {K::DownArrow, K::UpArrow}},
      // Riding and the menu may share keys.
      {"MenuUp", K::W, true, {K::W}, nullptr, {}},
      // Back's keys pause the ride: no riding action takes them, Back takes none of theirs.
      {"Accelerate", K::Escape, false, {K::UpArrow, K::W}, nullptr, {}},
      {"Back", K::W, false, {K::Escape}, nullptr, {}},
      // Pad B brakes and goes back by default: riding pads swap among riding actions only.
      {"Accelerate", pad(1), true, {pad(1)}, "Brake", {pad(2), pad(11)}},
      {"Confirm", pad(1), false, {pad(0)}, nullptr, {}},
      // Hop's former pad button goes to reverse, which gave up pad A.
      {"Hop", pad(0), true, {pad(0)}, "Reverse", {pad(8)}},
      // Already its own: nothing moves.
      {"Brake", K::S, true, {K::S}, nullptr, {}},
      {"Accelerate", K::Mouse0, false, {K::UpArrow, K::W}, nullptr, {}},
  };
  for (const Case& c : cases) {
    Bindings b;
    const Bindings::Change ch = b.rebind(c.action, c.k);
    const bool isPad = IsPadButton(c.k);
    SCOPED_TRACE(std::string(c.action) + " <- " + KeyCodeName(c.k) + ": " + ch.message);
    EXPECT_EQ(ch.done, c.done);
    EXPECT_FALSE(ch.message.empty());
    EXPECT_EQ(isPad ? b.pads(c.action) : b.keys(c.action), c.mine);
    if (c.other) {
      EXPECT_EQ(ch.swappedWith, Bindings::actionIndex(c.other));
      EXPECT_EQ(isPad ? b.pads(c.other) : b.keys(c.other), c.theirs);
    } else {
      EXPECT_EQ(ch.swappedWith, -1);
    }
    std::string why;
    EXPECT_TRUE(Bindings::fromJson(b.toJson(), why)) << why;  // still no conflict
  }
}

TEST(BindingsTest, DamagedTextIsRefusedAsAWholeAndMissingActionsKeepDefaults) {
  const char* damaged[] = {
      "not json",
      "[]",
      R"({"Fly":{"keys":["F"]}})",
      R"({"Hop":{"keys":["PadA"]}})",
      R"({"Hop":{"pads":["H"]}})",
      R"({"Hop":{"keys":["H","J","K"]}})",
      R"({"Hop":{"keys":["H","H"]}})",
      R"({"Hop":{"keys":["Mouse0"]}})",
      R"({"Hop":{"keys":[7]}})",
      R"({"Hop":"H"})",
      R"({"Hop":{"keys":["W"]}})",  // the throttle's
  };
  for (const char* text : damaged) {
    std::string why;
    EXPECT_FALSE(Bindings::fromJson(text, why)) << text;
    EXPECT_FALSE(why.empty()) << text;
  }
  std::string why;
  const auto b = Bindings::fromJson(R"({"Hop":{"keys":["H"]}})", why);
  ASSERT_TRUE(b) << why;
  EXPECT_EQ(b->keys("Hop"), Codes{K::H});
  EXPECT_EQ(b->pads("Hop"), Bindings().pads("Hop"));
  EXPECT_EQ(b->keys("Accelerate"), Bindings().keys("Accelerate"));
}

TEST(BindingsTest, KeyNamesRoundTrip) {
  for (int i = 1; i < static_cast<int>(KeyCode::Joystick1Button0); ++i) {
    const auto k = static_cast<KeyCode>(i);
    EXPECT_EQ(KeyCodeFromName(KeyCodeName(k)), k) << i;
  }
  EXPECT_FALSE(KeyCodeFromName("Joystick1Button0"));
  EXPECT_EQ(KeyCodeLabel(K::UpArrow), "Up");
  EXPECT_EQ(KeyCodeLabel(pad(12)), "D-pad left");
}

// The input system follows the bindings it is given: the virtual buttons, the axes and the
// actions, and the keys it had before stop doing anything.
TEST(BindingsTest, InputFollowsRebinding) {
  EngineWith<InputSystem> engine;
  InputSystem& in = engine.system<InputSystem>();
  Bindings b;
  b.rebind("Accelerate", K::I);
  b.rebind("Hop", pad(9));
  in.setBindings(b);
  in.keyDown(K::UpArrow);
  engine.frame(8333);
  EXPECT_FALSE(CrossPlatformInput::GetButton("Accelerate"));
  EXPECT_FLOAT_EQ(in.axisRaw("Vertical"), 0.0f);
  in.keyDown(K::I);
  in.controllerButton(1, 9, true);
  engine.frame(8333);
  EXPECT_TRUE(CrossPlatformInput::GetButtonDown("Accelerate"));
  EXPECT_FLOAT_EQ(in.axisRaw("Vertical"), 1.0f);
  EXPECT_TRUE(in.actionDown("Hop"));
  EXPECT_TRUE(Input::GetActionDown("Hop"));
  engine.frame(8333);
  EXPECT_TRUE(in.actionHeld("Hop"));
  EXPECT_FALSE(in.actionDown("Hop"));
}

}  // namespace
}  // namespace tf
