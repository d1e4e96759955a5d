/*
 * Builds the daily reward panel on a real canvas and checks it by geometry and by picture.
 * BuildOnCanvas sets up the objects the panel needs, and both tests then take it from the
 * unclaimed state to the claimed one with ClaimDailyReward. The clock is fixed before the engine
 * is made, so the countdown depends on the test's own times and not on the day it runs. Positions
 * are compared in canvas units after several frames have run, since the panel needs frames to
 * settle.
 */
#include "scenes/MenuDailyPanel.h"

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "data/EconomyManager.h"
#include "menu/DailyRewared.h"
#include "menu/MainMenuController.h"
#include "platform/core/GameObject.h"
#include "platform/render/RenderDevice.h"
#include "platform/storage/DateTime.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/TempHome.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiSystem.h"
#include "support/StandardEngine.h"

using namespace tf;

namespace {

// Unix seconds at which the claims are made; the waiting time checked at the end is measured from
// here.
constexpr std::int64_t kNow = 1792879200;

// Takes the smallest and largest coordinates over the four corners, so the result bounds the
// element even if its corners come in another order or it is turned.
Rect CanvasRect(const GameObject& go) {
  Vec2 c[4];
  go.GetComponent<RectTransform>()->canvasCorners(c);
  Vec2 lo = c[0], hi = c[0];
  for (const auto& p : c) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  return Rect::FromMinMax(lo, hi);
}

// Allows half a canvas unit on each side, so rounding in the layout does not fail a piece that
// sits exactly on the edge.
bool Inside(const Rect& in, const Rect& out) {
  return in.x >= out.x - 0.5f && in.y >= out.y - 0.5f &&
         in.x + in.width <= out.x + out.width + 0.5f &&
         in.y + in.height <= out.y + out.height + 0.5f;
}
// Strict comparisons: neighbours that share an edge, such as x 0 to 10 beside x 10 to 20, do not
// overlap.
bool Overlap(const Rect& a, const Rect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// The menu's canvas on the game's own asset, with the reward built on it.
DailyRewared& BuildOnCanvas() {
  GameObject::Create("EconomyManager").AddComponent<EconomyManager>();
  GameObject& canvas = ui::MakeCanvas("Canvas");
  ui::MakeImage("Backdrop", canvas, {0.5f, 0.5f}, {0, 0}, {4000, 2000}, Color::hex(0x3d6e9e));
  GameObject& menuObject = GameObject::Create("MainMenu");
  // Switched off before the controller is added, so the builder gets a controller that sits on an
  // inactive object.
  menuObject.SetActive(false);
  return BuildDailyRewardPanel(canvas, menuObject.AddComponent<MainMenuController>());
}

// The card's pieces stay on the card, the day icons apart, and the menu button on screen, in
// both states and at the shapes of screen the game is played at.
TEST(MenuDailyPanel, PiecesStayOnTheCardAndOnScreen) {
  for (Vec2 screen : {Vec2(1280, 720), Vec2(1024, 768), Vec2(2560, 1080)}) {
    SCOPED_TRACE(std::to_string(static_cast<int>(screen.x)) + "x" +
                 std::to_string(static_cast<int>(screen.y)));
    TempHome home;
    DateTime::setFixedUtcNow(kNow);
    StandardEngine engine;
    engine.system<UiSystem>().setScreenSize(screen);
    DailyRewared& r = BuildOnCanvas();
    // State 0 has the reward on offer, state 1 follows the claim. The order matters because the
    // claim is not undone within one pass; the next screen shape starts with a new home and
    // engine.
    for (int state = 0; state < 2; ++state) {
      if (state == 1) r.ClaimDailyReward();
      r.OpenDailyRewardPanel();
      for (int i = 0; i < 10; ++i) engine.frame(50000);
      const Vec2 size =
          r.gameObject().transform().root().gameObject().GetComponent<Canvas>()->size();
      const Rect screenRect{0, 0, size.x, size.y};
      GameObject* card = nullptr;
      // Looks among direct children only, so the card has to stay directly under the panel and
      // keep its name.
      for (Transform* t : r.dailyRewardPanel->transform().children())
        if (t->gameObject().name == "Card") card = &t->gameObject();
      ASSERT_NE(card, nullptr);
      const Rect cardRect = CanvasRect(*card);
      EXPECT_TRUE(Inside(cardRect, screenRect));
      std::vector<const GameObject*> pieces = {&r.crossButton->transform().gameObject()};
      for (const auto& b : r.scrollerIcons) pieces.push_back(&b->gameObject());
      if (state == 0) {
        pieces.push_back(&r.claimButton->gameObject());
        pieces.push_back(&r.rewardImage->gameObject());
        pieces.push_back(&r.rewardTitle->gameObject());
        pieces.push_back(&r.rewardGiven->gameObject());
      } else {
        pieces.push_back(r.AfterClaimText.get());
        pieces.push_back(&r.DailyReward_Timer->gameObject());
      }
      for (const GameObject* p : pieces) {
        ASSERT_TRUE(p->activeInHierarchy()) << p->name;
        EXPECT_TRUE(Inside(CanvasRect(*p), cardRect)) << p->name;
      }
      // Compares neighbours in the row; writing i + 1 on the left keeps an empty list from
      // wrapping round below zero.
      for (std::size_t i = 0; i + 1 < r.scrollerIcons.size(); ++i)
        EXPECT_FALSE(Overlap(CanvasRect(r.scrollerIcons[i]->gameObject()),
                             CanvasRect(r.scrollerIcons[i + 1]->gameObject())));
      EXPECT_FALSE(Overlap(CanvasRect(r.claimButton->gameObject()),
                           CanvasRect(r.rewardGiven->gameObject())));
      EXPECT_TRUE(Inside(CanvasRect(*r.dailyrewardButton), screenRect));
    }
  }
}

std::string OutDir() {
  // The folder named here must exist already, since writing the picture does not create it.
  if (const char* out = std::getenv("TRAILFLIP_TEST_OUTPUT")) return out;
  return std::filesystem::temp_directory_path().string();
}

// Draws the panel with a reward on offer and while waiting, and the menu button under it.
TEST(MenuDailyPanel, RendersBothStatesOffscreen) {
  TempHome home;
  DateTime::setFixedUtcNow(kNow);
  StandardEngine engine;
  RenderDevice device;
  DeviceResult made = device.create(DeviceOptions::Offscreen(1280, 720));
  if (!made) GTEST_SKIP() << "no offscreen GL here: " << made.error;
  DailyRewared& r = BuildOnCanvas();
  // A failed ASSERT inside the lambda leaves the lambda alone, and the test goes on to its next
  // picture.
  auto shoot = [&](const std::string& name) {
    for (int i = 0; i < 12; ++i) engine.frame(50000);
    RgbImage img = device.readPixels();
    ASSERT_FALSE(img.empty());
    const std::string path = OutDir() + "/daily_" + name + "_1280x720.png";
    EXPECT_NE(
        stbi_write_png(path.c_str(), img.width, img.height, 3, img.pixels.data(), img.width * 3),
        0);
  };
  shoot("available");
  r.ClaimDailyReward();
  // Moved on after the claim, so the claim itself is stamped with kNow. 5:17:09 later, a wait of
  // 24 hours has 18:42:51 left, which is the text expected below.
  DateTime::setFixedUtcNow(kNow + 5 * 3600 + 17 * 60 + 9);
  shoot("button");
  r.OpenDailyRewardPanel();
  shoot("waiting");
  EXPECT_EQ(r.DailyReward_Timer->text, "18:42:51");
}

}  // namespace
