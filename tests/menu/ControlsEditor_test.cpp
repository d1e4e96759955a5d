#include <gtest/gtest.h>

#include "menu/ControlsSettings.h"

namespace tf {
namespace {

// A pad player picks a row with the confirm button: that same press must not become the
// row's new button; the next one does. A refused key leaves the row waiting for another.
TEST(ControlsEditor, ThePressThatPicksARowDoesNotBindIt) {
  Bindings b;
  ControlsEditor e;
  const int throttle = Bindings::actionIndex("Accelerate");
  e.capture(throttle, 5);
  EXPECT_FALSE(e.press(b, JoystickButtonKey(0, 0), 5));
  e.capture(throttle, 6);  // the row pressed again while it waits: still waiting from frame 5
  EXPECT_FALSE(e.press(b, KeyCode::Mouse0, 6));  // the click, not a key
  EXPECT_TRUE(e.press(b, KeyCode::Escape, 6));   // Back's: refused
  EXPECT_EQ(e.capturing, throttle);
  EXPECT_EQ(b.keys("Accelerate"), (std::vector<KeyCode>{KeyCode::UpArrow, KeyCode::W}));
  EXPECT_TRUE(e.press(b, JoystickButtonKey(0, 9), 7));
  EXPECT_EQ(e.capturing, -1);
  EXPECT_EQ(b.pads("Accelerate"), std::vector<KeyCode>{JoystickButtonKey(0, 9)});
  EXPECT_FALSE(e.press(b, KeyCode::I, 8));  // no row waits
}

}  // namespace
}  // namespace tf
