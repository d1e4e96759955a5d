/*
 * Plays ads through AdsManager and steps engine frames, then looks at what the overlay shows:
 * which panels are active, what the countdown reads and which promotion is up. The fixture wires a
 * manager with two simulated networks to a counting menu and an EconomyManager, so a test can
 * request a video, let time pass, close it and see whether the reward arrived. Panels are looked
 * up by object name below the manager's object, and they follow a request only once frames have
 * run. The last test draws the same overlay offscreen, saves pictures for a person to look at, and
 * is skipped where no offscreen GL exists.
 */
#include "services/AdOverlay.h"

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <cstdlib>
#include <filesystem>

#include "data/EconomyManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/RenderDevice.h"
#include "platform/services/SimulatedAdNetwork.h"
#include "platform/storage/TempHome.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "services/AdsManager.h"
#include "support/PressControl.h"
#include "support/StandardEngine.h"

namespace tf {
namespace {

// Depth-first search that includes the root and returns the first match, or null. It does not ask
// whether an object is active, so hidden panels are found too and their activeSelf() can be
// checked.
GameObject* Child(GameObject& root, const std::string& name) {
  if (root.name == name) return &root;
  for (Transform* t : root.transform().children()) {
    if (GameObject* g = Child(t->gameObject(), name)) return g;
  }
  return nullptr;
}

/// Nobody closes the ad but its close control.
class OverlayFixture : public ::testing::Test {
 protected:
  TempHome home;
  StandardEngine engine;
  AdsManager* ads = nullptr;
  int paid = 0;

  void SetUp() override {
    AdsManager::installServices = false;
    engine.headless = false;
    GameObject& go = GameObject::Create("Ads");
    ads = &go.AddComponent<AdsManager>();
    // The cast relies on the manager having created simulated networks by itself. The load time is
    // set before the first frame, when the clients start.
    for (auto* n : {ads->networkA.get(), ads->networkB.get()}) {
      auto* sim = static_cast<SimulatedAdNetwork*>(n);
      sim->config().loadSeconds = 0.0f;
    }
    GameObject& menu = GameObject::Create("Menu");
    struct Menu : Behaviour {
      // Points at the fixture's counter, so the count can be read without keeping a pointer to
      // this component.
      int* paid;
      explicit Menu(int* p) : paid(p) {
        RegisterMessage("DoubleAllCoinsButtonSetting", [this](const MessageArg&) { ++*paid; });
      }
    };
    menu.AddComponent<Menu>(&paid);
    GameObject::Create("EconomyManager").AddComponent<EconomyManager>();
    engine.frame(16666);  // clients start
    ads->RewardType = "2xCoins";
  }
  // Steps time in frames of 50 ms. Adding 0.5 rounds to the nearest frame, so a quotient just
  // below a whole number loses none: run(0.1) is 2 frames, run(5.2) is 104.
  void run(double s) {
    for (int i = 0; i < static_cast<int>(s / 0.05 + 0.5); ++i) engine.frame(50000);
  }
  // Searches anew at each call and may return null, so the tests assert on it before they use it.
  GameObject* full() { return Child(ads->gameObject(), "FullScreenAd"); }
};

TEST_F(OverlayFixture, CloseDuringCountdownSkipsAfterItPays) {
  ASSERT_TRUE(ads->ShowRewardedVideo(1));
  run(0.1);
  ASSERT_NE(full(), nullptr);
  EXPECT_TRUE(full()->activeSelf());
  // The pointer is kept across both videos below, so the overlay has to reuse this Text and not
  // build a new one for the second ad.
  Text* count = Child(*full(), "Countdown")->GetComponent<Text>();
  EXPECT_EQ(count->text, "Reward in 5");
  run(2.0);
  // About 2.1 of the 5 seconds have passed, so closing here counts as a skip and must pay nothing.
  ads->GetComponent<AdOverlay>()->CloseAd();
  run(0.1);
  EXPECT_FALSE(full()->activeSelf());
  EXPECT_EQ(paid, 0);

  // A request uses up the reward kind, so it is set again before the second video.
  ads->RewardType = "2xCoins";
  ASSERT_TRUE(ads->ShowRewardedVideo(1));  // network B's turn
  run(5.2);
  EXPECT_EQ(count->text, "Reward earned!");
  EXPECT_EQ(paid, 0) << "still waits for the close button";
  // No frame runs between this call and the check, so the payment has to happen inside CloseAd()
  // itself.
  ads->GetComponent<AdOverlay>()->CloseAd();
  EXPECT_EQ(paid, 1);
}

TEST_F(OverlayFixture, BannersFollowShowAndHide) {
  ads->ShowBigBanner(4);
  run(0.1);
  GameObject* big = Child(ads->gameObject(), "BigBanner");
  ASSERT_NE(big, nullptr);
  EXPECT_TRUE(big->activeSelf());
  EXPECT_FALSE(Child(ads->gameObject(), "Banner")->activeSelf());
  // Hiding one banner and showing the other before any frame runs checks that the overlay settles
  // on the final state of both.
  ads->HideBigBanner();
  ads->ShowBanner(2);
  run(0.1);
  EXPECT_FALSE(big->activeSelf());
  EXPECT_TRUE(Child(ads->gameObject(), "Banner")->activeSelf());
  ads->ShowBanner(4);  // placement 4 has no banner network
  ads->HideBanner();
  run(0.1);
  EXPECT_FALSE(Child(ads->gameObject(), "Banner")->activeSelf());
}

// Gathers the text of the whole subtree, inactive objects included, so wording inside a closed ad
// is checked as well. Icon components are left out.
void Texts(GameObject& root, std::vector<std::string>& out) {
  for (const auto& c : root.components()) {
    if (auto* t = dynamic_cast<Text*>(c.get()); t && !dynamic_cast<Icon*>(c.get()))
      out.push_back(t->text);
  }
  for (Transform* t : root.transform().children()) Texts(t->gameObject(), out);
}

// Gives the lowest promotion index that is really visible, or -1. activeInHierarchy() also rejects
// a promotion whose own flag is on but whose panel is hidden.
int ShownPromo(GameObject& slot) {
  for (int i = 0; i < 3; ++i) {
    GameObject* p = Child(slot, "Promo" + std::to_string(i));
    if (p && p->activeInHierarchy()) return i;
  }
  return -1;
}

TEST_F(OverlayFixture, HousePromotionsTakeTurnsInTheirPlacesAndCarryNoPlaceholder) {
  std::vector<int> shown;
  for (int i = 0; i < 3; ++i) {
    ads->ShowInterstitial(0);
    run(0.1);
    ASSERT_TRUE(full()->activeInHierarchy());
    shown.push_back(ShownPromo(*full()));
    // Closes through the control on screen, not by calling CloseAd(); the callback gives the
    // helper a way to let frames pass.
    ASSERT_TRUE(testing::PressShown(ads->gameObject(), "AdClose", [this] { run(0.05); }));
    EXPECT_FALSE(full()->activeInHierarchy());
    run(0.6);  // the next interstitial loads
  }
  EXPECT_EQ(shown, (std::vector<int>{0, 1, 2})) << "shop bike, challenge set, daily reward";
  ads->ShowBanner(2);
  ads->ShowBigBanner(4);
  run(0.1);
  GameObject* banner = Child(ads->gameObject(), "Banner");
  GameObject* big = Child(ads->gameObject(), "BigBanner");
  EXPECT_EQ(banner->GetComponent<RectTransform>()->sizeDelta, Vec2(1280, 150));
  EXPECT_EQ(big->GetComponent<RectTransform>()->sizeDelta, Vec2(300, 250));
  EXPECT_EQ(ShownPromo(*big), 0);

  std::vector<std::string> texts;
  Texts(*Child(ads->gameObject(), "AdOverlay"), texts);
  bool bike = false, days = false;
  for (const std::string& t : texts) {
    EXPECT_EQ(t.find("TEST"), std::string::npos) << t;
    bike = bike || t == "DUST RUNNER";  // the cheapest bike still locked in the shipped shop
    days = days || t == "DAY 7";
  }
  EXPECT_TRUE(bike);
  EXPECT_TRUE(days);
}

TEST(AdOverlayRender, FullScreenAdOffscreen) {
  StandardEngine engine;
  RenderDevice device;
  DeviceResult r = device.create(DeviceOptions::Offscreen(1280, 720));
  if (!r) GTEST_SKIP() << "no offscreen GL here: " << r.error;
  AdsManager::installServices = false;
  GameObject& go = GameObject::Create("Ads");
  AdsManager& ads = go.AddComponent<AdsManager>();
  static_cast<SimulatedAdNetwork*>(ads.networkA.get())->config().loadSeconds = 0.0f;
  engine.frame(16666);
  std::string dir = std::filesystem::temp_directory_path().string();
  if (const char* out = std::getenv("TRAILFLIP_TEST_OUTPUT")) dir = out;
  // Runs 30 frames, about half a second, so the overlay can settle before the pixels are read. The
  // PNG has 3 bytes per pixel, hence a row stride of width * 3.
  auto shoot = [&](const std::string& name) {
    for (int i = 0; i < 30; ++i) engine.frame(16666);
    RgbImage img = device.readPixels();
    EXPECT_NE(stbi_write_png((dir + "/" + name).c_str(), img.width, img.height, 3,
                             img.pixels.data(), img.width * 3),
              0);
    return img;
  };
  ASSERT_TRUE(ads.ShowRewardedVideo(1));
  ads.ShowBanner(2);
  RgbImage img = shoot("ad_overlay_1280x720.png");
  // The backdrop is lighter at the top (rows are counted from the top).
  EXPECT_GT(img.at(5, 5)[0] + img.at(5, 5)[2], img.at(5, 700)[0] + img.at(5, 700)[2] + 100);
  // The other promotions and the two banner places, for a look.
  for (int i = 1; i < 3; ++i) {
    ads.GetComponent<AdOverlay>()->CloseAd();
    engine.frame(16666);
    // Only network A was given a zero load time above, so B gets it here and is asked to load
    // again.
    static_cast<SimulatedAdNetwork*>(ads.networkB.get())->config().loadSeconds = 0.0f;
    ads.networkB->loadRewarded();
    // A failed call still moves the turn on, so if the network whose turn it is has nothing ready,
    // the second call reaches the other one. The second call is made only when the first returns
    // false.
    ASSERT_TRUE(ads.ShowRewardedVideo(1) || ads.ShowRewardedVideo(1));
    shoot("ad_overlay_promo" + std::to_string(i) + "_1280x720.png");
  }
  ads.GetComponent<AdOverlay>()->CloseAd();
  ads.HideBanner();
  ads.ShowBigBanner(4);
  shoot("ad_overlay_bigbanner_1280x720.png");
  ads.HideBigBanner();
  ads.ShowBanner(2);
  shoot("ad_overlay_banner_1280x720.png");
}

}  // namespace
}  // namespace tf
