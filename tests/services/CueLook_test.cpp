#include "services/CueLook.h"

#include <gtest/gtest.h>

#include "data/PreferenceKeys.h"
#include "platform/core/GameObject.h"
#include "platform/storage/TempHome.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "support/StandardEngine.h"

using namespace tf;

// An expanding 1920 x 1080 canvas as the menu and the riding screen have: how large it draws
// (pixels per canvas unit, against 100 %) for the player's scale, at the aspects of screens.
TEST(UiScale, LargerAsFarAsTheLayoutKeepsItsRoom) {
  TempHome home;
  StandardEngine engine;
  GameObject& g = GameObject::Create("Canvas");
  g.AddComponent<RectTransform>();
  Canvas& canvas = g.AddComponent<Canvas>();
  canvas.expand = true;
  struct Case {
    Vec2 screen;
    int percent;
    Vec2 needs;
    float scale;  // against the same canvas at 100 %
  };
  for (const Case c : {
           // The riding screen keeps apart down to 1560 x 1000 units.
           Case{{1280, 720}, 100, kHudLayoutNeeds, 1.0f},
           Case{{1280, 720}, 150, kHudLayoutNeeds, 1.08f},
           Case{{1440, 900}, 110, kHudLayoutNeeds, 1.1f},
           Case{{1440, 900}, 150, kHudLayoutNeeds, 1.2f},
           Case{{960, 720}, 150, kHudLayoutNeeds, 1920.0f / 1560.0f},
           Case{{1680, 720}, 150, kHudLayoutNeeds, 1.08f},
           Case{{1280, 720}, 80, kHudLayoutNeeds, 0.8f},
           // The menu's screens take the whole reference: they only ever draw smaller.
           Case{{1280, 720}, 150, kMenuLayoutNeeds, 1.0f},
           Case{{1440, 900}, 120, kMenuLayoutNeeds, 1.0f},
           Case{{1440, 900}, 90, kMenuLayoutNeeds, 0.9f},
           // Hand-edited values are held to 80-150 %.
           Case{{1280, 720}, 20, kMenuLayoutNeeds, 0.8f},
           Case{{960, 720}, 400, kHudLayoutNeeds, 1920.0f / 1560.0f},
       }) {
    SCOPED_TRACE(::testing::Message() << c.screen.x << "x" << c.screen.y << " " << c.percent);
    engine.system<UiSystem>().setScreenSize(c.screen);
    PreferenceKeys::setInt(PreferenceKeys::UiScale, 100);
    ApplyUiScale(canvas, c.needs);
    const float at100 = canvas.scaleFactor();
    PreferenceKeys::setInt(PreferenceKeys::UiScale, c.percent);
    ApplyUiScale(canvas, c.needs);
    EXPECT_NEAR(canvas.scaleFactor() / at100, c.scale, 1e-4f);
    const Vec2 size = canvas.size();
    if (c.percent > 100) {
      EXPECT_GE(size.x, c.needs.x - 0.5f);
      EXPECT_GE(size.y, c.needs.y - 0.5f);
    }
  }
}
