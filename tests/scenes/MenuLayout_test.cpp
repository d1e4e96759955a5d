// The level chooser laid out at the aspects players hold their screens in: the title, the
// set tabs and every level button stay whole on screen.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "data/EconomyManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/storage/TempHome.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "scenes/MenuScene.h"
#include "support/StandardEngine.h"

namespace tf {
namespace {

struct Aspect {
  const char* name;
  Vec2 screen;
};
void PrintTo(const Aspect& a, std::ostream* os) { *os << a.name; }

// The element's rectangle in canvas units, built from two opposite corners. Taking the minimum and
// maximum makes it right whichever of the two is the lower one. The element must have a
// RectTransform.
Rect Box(const GameObject& go) {
  Vec2 c[4];
  go.GetComponent<RectTransform>()->canvasCorners(c);
  return Rect::FromMinMax(glm::min(c[0], c[2]), glm::max(c[0], c[2]));
}

// Half a unit of slack on each side keeps rounding from failing an element that sits flush with
// the edge: a left edge at -0.4 against 0 passes, one at -0.6 does not.
bool Inside(const Rect& inner, const Rect& outer) {
  return inner.x >= outer.x - 0.5f && inner.y >= outer.y - 0.5f &&
         inner.x + inner.width <= outer.x + outer.width + 0.5f &&
         inner.y + inner.height <= outer.y + outer.height + 0.5f;
}

class MenuLayout : public ::testing::TestWithParam<Aspect> {};

TEST_P(MenuLayout, TitleTabsAndEveryLevelButtonStayOnScreen) {
  TempHome home;
  StandardEngine engine;
  // Comes before the scene is built, so the first frame already lays the chooser out for this
  // shape.
  engine.system<UiSystem>().setScreenSize(GetParam().screen);
  BuildMenuScene(engine.activeScene());
  engine.frame(16666);  // the chooser fills its grid when it starts
  GameObject* canvasObject = GameObject::Find("Canvas");
  ASSERT_NE(canvasObject, nullptr);
  const Vec2 size = canvasObject->GetComponent<Canvas>()->size();
  // Measured in the canvas's own units and not in screen pixels, to match what Box returns.
  const Rect screen{0, 0, size.x, size.y};
  Transform* frame = canvasObject->transform().Find("Frame");
  ASSERT_NE(frame, nullptr);
  int checked = 0;
  for (Transform* t : frame->children()) {
    const Rect r = Box(t->gameObject());
    EXPECT_TRUE(Inside(r, screen)) << t->gameObject().name;
    ++checked;
  }
  Transform* grid = frame->Find("LevelPanel/Grid");
  ASSERT_NE(grid, nullptr);
  const Rect panel = Box(frame->Find("LevelPanel")->gameObject());
  // Without this check an empty grid would pass, since the loop below would have nothing to look
  // at.
  ASSERT_EQ(grid->children().size(), EconomyManager::instance->Game_Eco.level_details.size());
  for (Transform* level : grid->children()) {
    // The panel was itself checked against the screen above, so a button inside the panel is on
    // screen too.
    EXPECT_TRUE(Inside(Box(level->gameObject()), panel)) << level->gameObject().name;
  }
  EXPECT_GE(checked, 6);  // title, three tabs, the panel, the notice
}

INSTANTIATE_TEST_SUITE_P(Aspects, MenuLayout,
                         ::testing::Values(Aspect{"16x9", {1280, 720}},
                                           Aspect{"16x10", {1440, 900}}, Aspect{"4x3", {960, 720}},
                                           Aspect{"21x9", {1680, 720}}),
                         [](const ::testing::TestParamInfo<Aspect>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace tf
