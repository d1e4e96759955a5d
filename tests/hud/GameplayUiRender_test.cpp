/*
 * Checks the assembled interface in two ways: by measuring the HUD's rectangles at several screen
 * sizes, and by drawing the screens offscreen into PNG files for a person to look at. Both build a
 * fresh engine and interface for each size and feed them from a fake level. The drawing test walks
 * one interface from screen to screen, so each step must put away the panels of the step before or
 * they would show in the next picture.
 */
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "hud/FakeHudLevel.h"
#include "hud/GameplayUi.h"
#include "hud/UIController.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/RenderDevice.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "ride/Motorcycle_Controller.h"
#include "support/StandardEngine.h"

namespace tf::testing {
namespace {

// Takes the minimum and maximum over all four corners, so a turned element still gets an upright
// box that encloses it.
Rect CanvasRect(GameObject& go) {
  Vec2 c[4];
  go.GetComponent<RectTransform>()->canvasCorners(c);
  Vec2 lo = c[0], hi = c[0];
  for (const auto& p : c) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  return Rect::FromMinMax(lo, hi);
}

bool Overlap(const Rect& a, const Rect& b) {
  // The comparisons are strict, so boxes that merely share an edge do not overlap: one ending at x
  // = 10 and one starting there pass.
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

std::string OutDir() {
  if (const char* out = std::getenv("TRAILFLIP_TEST_OUTPUT")) return out;
  return std::filesystem::temp_directory_path().string();
}

/// The HUD's controls and pills, each fully on screen and none on top of another, at the
/// two screen sizes the game is checked at (layout only, no GL needed).
TEST(GameplayUi, HudFitsWithoutOverlapAtCommonSizes) {
  for (Vec2 screen : {Vec2(1280, 720), Vec2(1920, 1080), Vec2(2560, 1080), Vec2(1024, 768)}) {
    SCOPED_TRACE(std::to_string(static_cast<int>(screen.x)) + "x" +
                 std::to_string(static_cast<int>(screen.y)));
    StandardEngine engine;
    engine.system<UiSystem>().setScreenSize(screen);
    UIController& ui = BuildGameplayUi();
    ui.level = std::make_shared<FakeHudLevel>();
    engine.frame(16666);
    // Limits come from the canvas's size rather than the screen's pixels, because the corners are
    // measured in canvas units.
    const Vec2 size = ui.gameObject().GetComponent<Canvas>()->size();
    const char* names[] = {"LevelPill",   "StuntsPill", "ClockPill",  "ProgressBack",
                           "CoinsPill",   "Pause",      "Restart",    "LeanBack",
                           "LeanForward", "Brake",      "Accelerate", "Reverse",
                           "Hop",         "Stunt1",     "Stunt2",     "Stunt3"};
    std::vector<std::pair<std::string, Rect>> rects;
    for (const char* n : names) {
      GameObject* go = nullptr;
      // Looks at direct children only, so a control moved under another parent fails here by name
      // even if it is still drawn.
      for (Transform* t : ui.inGameUIPanel->transform().children()) {
        if (t->gameObject().name == n) go = &t->gameObject();
      }
      ASSERT_NE(go, nullptr) << n;
      const Rect r = CanvasRect(*go);
      EXPECT_GE(r.x, 0.0f) << n;
      EXPECT_GE(r.y, 0.0f) << n;
      EXPECT_LE(r.x + r.width, size.x + 0.5f) << n;
      EXPECT_LE(r.y + r.height, size.y + 0.5f) << n;
      rects.emplace_back(n, r);
    }
    for (std::size_t i = 0; i < rects.size(); ++i) {
      // Starting at i + 1 compares each pair once and never a box with itself; 16 names give 120
      // pairs.
      for (std::size_t j = i + 1; j < rects.size(); ++j) {
        EXPECT_FALSE(Overlap(rects[i].second, rects[j].second))
            << rects[i].first << " / " << rects[j].first;
      }
    }
  }
}

/// Renders every screen offscreen at 1280x720 and 1920x1080 and writes PNGs to look at.
TEST(GameplayUi, ScreensRenderOffscreen) {
  for (Vec2 screen : {Vec2(1280, 720), Vec2(1920, 1080)}) {
    StandardEngine engine;
    RenderDevice device;
    const DeviceOptions o =
        DeviceOptions::Offscreen(static_cast<int>(screen.x), static_cast<int>(screen.y));
    DeviceResult r = device.create(o);
    // Skipping returns from the whole test, so a machine without offscreen GL does not go on to
    // the second size.
    if (!r) GTEST_SKIP() << "no offscreen GL here: " << r.error;
    auto fake = std::make_shared<FakeHudLevel>();
    fake->mode = 1;
    fake->level = 7;
    fake->timer = 83.456f;
    fake->reverse = 45.5f;
    fake->coins = 37;
    UIController& ui = BuildGameplayUi();
    ui.level = fake;
    ui.RequiredStunts = 4;
    ui.FinshedStunt = 1;
    engine.frame(16666);
    engine.frame(16666);
    const std::string tag = std::to_string(o.width) + "x" + std::to_string(o.height);
    auto shoot = [&](const std::string& name) {
      // Twelve frames of 50000 microseconds give 0.6 seconds of settling.
      for (int i = 0; i < 12; ++i) engine.frame(50000);  // let pop-ins settle
      RgbImage img = device.readPixels();
      // This leaves only the lambda, so after an empty read the test still goes on to the
      // remaining screens.
      ASSERT_FALSE(img.empty());
      const std::string path = OutDir() + "/hud_" + name + "_" + tag + ".png";
      EXPECT_NE(
          stbi_write_png(path.c_str(), img.width, img.height, 3, img.pixels.data(), img.width * 3),
          0);
      // Not blank: some pixel is lit.
      bool lit = false;
      // A stride of 97 bytes samples sparsely, and since 97 leaves 1 when divided by 3, successive
      // samples move through red, green and blue instead of staying on one channel.
      for (std::size_t k = 0; k < img.pixels.size() && !lit; k += 97) lit = img.pixels[k] > 40;
      EXPECT_TRUE(lit) << name;
    };
    shoot("hud");
    ui.SetInfoChallange();
    ui.RequiredStuntsFront = 2;
    ui.RequiredStuntsBack = 2;
    shoot("briefing");
    ui.challangeInfoPanel->SetActive(false);
    // With a checkpoint reached, the crash brings up the video offer instead of the plain restart
    // choice. The flag is static and outlives this engine, so it is cleared again below.
    Motorcycle_Controller::hasEnterenCheckpoint = true;
    ui.OnCrash();
    shoot("failed_offer");
    ui.RewardShow();  // no ad manager: the notice shows
    engine.frame(16666);
    shoot("failed_novideo");
    ui.LevelFailedPanel->SetActive(false);
    ui.goToCheckpoint_RewardedVideoPanel->SetActive(false);
    ui.OnCrash();
    Motorcycle_Controller::hasEnterenCheckpoint = false;
    ui.LevelFailedPanel->SetActive(false);
    ui.inGameUIPanel->SetActive(true);
    ui.PauseButton();
    shoot("pause");
    ui.ResumeButton();
    fake->starsWon = 3;
    fake->newRecord = true;
    fake->timeCoins = 120;
    // The fake does no sums, so the total is set by hand to agree with its parts: 37 collected
    // plus 120 for time.
    fake->totalCoins = 157;
    ui.frontflipScore = 400;
    ui.backflipScore = 200;
    // The result screen is played with game time stopped, so its sequence has to advance without
    // it. The scale is put back after the picture because the later screens, and the next size,
    // would otherwise inherit the stop.
    Time::setTimeScale(0.0f);
    ui.OnLevelComplete();
    // Six seconds of frames let the result sequence play out before shoot adds its own short wait.
    for (int i = 0; i < 120; ++i) engine.frame(50000);
    shoot("complete");
    Time::setTimeScale(1.0f);
    ui.levelCompletePanel->SetActive(false);
    ui.SSPanel->SetActive(true);
    // The card is switched on directly here, so its two lines are filled in by hand.
    ui.S_CurrentTime->text = "Total Time: 01:24";
    ui.S_BestTime->text = "Best Time: 01:19";
    shoot("sharecard");
    ui.SSPanel->SetActive(false);
    ui.ActivateLoadingPanel();
    shoot("loading");
  }
}

}  // namespace
}  // namespace tf::testing
