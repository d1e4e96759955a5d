// Every menu screen laid out at the aspects players hold their screens in: nothing a player
// presses leaves the screen, and the screens beside the 3D display keep its side free.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "menu/MainMenuController.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/storage/TempHome.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/UiSystem.h"
#include "scenes/MenuScene.h"
#include "services/loading.h"
#include "support/StandardEngine.h"

namespace tf {
namespace {

struct Aspect {
  const char* name;
  Vec2 screen;
};
// GoogleTest finds this by name and uses it in failure messages; without it the parameter would be
// printed as raw bytes.
void PrintTo(const Aspect& a, std::ostream* os) { *os << a.name; }

// Uses corners 0 and 2 as the two ends of a diagonal, which gives the full box as long as the
// element is not rotated.
Rect Box(const GameObject& go) {
  Vec2 c[4];
  go.GetComponent<RectTransform>()->canvasCorners(c);
  return Rect::FromMinMax(glm::min(c[0], c[2]), glm::max(c[0], c[2]));
}

bool Inside(const Rect& inner, const Rect& outer) {
  return inner.x >= outer.x - 0.5f && inner.y >= outer.y - 0.5f &&
         inner.x + inner.width <= outer.x + outer.width + 0.5f &&
         inner.y + inner.height <= outer.y + outer.height + 0.5f;
}

// Empty on purpose of the parameter alone: one run of the test for each Aspect listed at the end.
class MenuLayout : public ::testing::TestWithParam<Aspect> {};

TEST_P(MenuLayout, EveryScreenKeepsItsControlsOnScreenAndTheDisplaySideFree) {
  TempHome home;
  StandardEngine engine;
  engine.system<UiSystem>().setScreenSize(GetParam().screen);
  loading::splashShownOnce = true;
  BuildMenuScene(engine.activeScene());
  // Frames have to pass between building the scene and measuring it, so that the layout is worked
  // out for the screen size set above.
  engine.frame(16666);
  engine.frame(16666);
  MainMenuController& c = *MainMenuController::instance;
  GameObject& canvasObject = *GameObject::Find("Canvas");
  const Vec2 size = canvasObject.GetComponent<Canvas>()->size();
  const Rect screen{0, 0, size.x, size.y};
  const Ref<GameObject> screens[] = {c.MMPanel,
                                     c.CSPanel,
                                     c.VSPanel,
                                     c.ModesPanel,
                                     c.LSPanel,
                                     c.LSPanelChallangeMode,
                                     c.LSPanelMultiPlayereMode,
                                     c.MiSPanel};
  // Everything goes off first, then the loop shows one screen at a time and hides it again, so
  // each is measured alone.
  for (const Ref<GameObject>& s : screens) s->SetActive(false);
  for (const Ref<GameObject>& s : screens) {
    s->SetActive(true);
    engine.frame(16666);
    // On these three screens a button whose top lies more than 250 units below the canvas top must
    // start at 55 % of the width or further right. On a canvas of 1280 by 720 that means x of at
    // least 704 once the top is under 470.
    const bool besideDisplay = s == c.MMPanel || s == c.CSPanel || s == c.VSPanel;
    int buttons = 0;
    for (Button* b : s->GetComponentsInChildren<Button>()) {
      // Level buttons live in a scroller and scroll into view; the scroller itself must fit.
      if (b->gameObject().name.rfind("Level ", 0) == 0) continue;
      const Rect r = Box(b->gameObject());
      EXPECT_TRUE(Inside(r, screen)) << s->name << "/" << b->gameObject().name;
      // Beside the 3D display only the way back sits on its side, up in the corner.
      if (besideDisplay && r.y + r.height < size.y - 250.0f)
        EXPECT_GE(r.x, size.x * 0.55f) << s->name << "/" << b->gameObject().name;
      ++buttons;
    }
    // Guards against a loop that checked nothing. Level buttons are skipped before the count, so a
    // level screen needs some other button to pass.
    EXPECT_GE(buttons, 1) << s->name;
    s->SetActive(false);
  }
  for (const Ref<ScrollRect>* scroller :
       {&c.LevelScrollBar, &c.LevelScrollBarForChallange, &c.LevelScrollBarForMultiplayer}) {
    EXPECT_TRUE(Inside(Box((*scroller)->gameObject()), screen));
  }
  EXPECT_TRUE(Inside(Box(*c.statusBar), screen));
}

INSTANTIATE_TEST_SUITE_P(Aspects, MenuLayout,
                         ::testing::Values(Aspect{"16x9", {1280, 720}},
                                           Aspect{"16x10", {1440, 900}}, Aspect{"4x3", {960, 720}},
                                           Aspect{"21x9", {1680, 720}}),
                         [](const ::testing::TestParamInfo<Aspect>& info) {
                           // Becomes part of the test's name, where GoogleTest accepts letters,
                           // digits and underscores; a name like "16:9" would be refused, and two
                           // equal names would clash.
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace tf
