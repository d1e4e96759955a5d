#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <cstdlib>
#include <filesystem>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/RenderDevice.h"
#include "platform/services/SimulatedAdNetwork.h"
#include "platform/ui/Text.h"
#include "services/AdOverlay.h"
#include "services/AdsManager.h"

namespace tf {
namespace {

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
  Engine engine;
  AdsManager* ads = nullptr;
  int paid = 0;

  void SetUp() override {
    AdsManager::installServices = false;
    engine.headless = false;
    GameObject& go = GameObject::Create("Ads");
    ads = &go.AddComponent<AdsManager>();
    for (auto* n : {ads->networkA.get(), ads->networkB.get()}) {
      auto* sim = static_cast<SimulatedAdNetwork*>(n);
      sim->config().loadSeconds = 0.0f;
    }
    GameObject& menu = GameObject::Create("Menu");
    struct Menu : Behaviour {
      int* paid;
      explicit Menu(int* p) : paid(p) {
        RegisterMessage("Get2xCoins_Reward", [this](const MessageArg&) { ++*paid; });
      }
    };
    menu.AddComponent<Menu>(&paid);
    engine.frame(16666);  // clients start
    ads->RewardType = "2xCoins";
  }
  void run(double s) {
    for (int i = 0; i < static_cast<int>(s / 0.05 + 0.5); ++i) engine.frame(50000);
  }
  GameObject* full() { return Child(ads->gameObject(), "FullScreenAd"); }
};

TEST_F(OverlayFixture, CloseDuringCountdownSkipsAfterItPays) {
  ASSERT_TRUE(ads->ShowRewardedVideo(1));
  run(0.1);
  ASSERT_NE(full(), nullptr);
  EXPECT_TRUE(full()->activeSelf());
  Text* count = Child(*full(), "Countdown")->GetComponent<Text>();
  EXPECT_EQ(count->text, "Reward in 5");
  run(2.0);
  ads->GetComponent<AdOverlay>()->CloseAd();
  run(0.1);
  EXPECT_FALSE(full()->activeSelf());
  EXPECT_EQ(paid, 0);

  ASSERT_TRUE(ads->ShowRewardedVideo(1));  // network B's turn
  run(5.2);
  EXPECT_EQ(count->text, "Reward earned!");
  EXPECT_EQ(paid, 0) << "still waits for the close button";
  ads->GetComponent<AdOverlay>()->CloseAd();
  EXPECT_EQ(paid, 1);
}

TEST_F(OverlayFixture, BannerPlaceholdersFollowShowAndHide) {
  ads->ShowBigBanner(4);
  run(0.1);
  GameObject* big = Child(ads->gameObject(), "BigBanner");
  ASSERT_NE(big, nullptr);
  EXPECT_TRUE(big->activeSelf());
  EXPECT_FALSE(Child(ads->gameObject(), "Banner")->activeSelf());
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

TEST(AdOverlayRender, FullScreenAdOffscreen) {
  Engine engine;
  RenderDevice device;
  DeviceResult r = device.create(DeviceOptions::Offscreen(1280, 720));
  if (!r) GTEST_SKIP() << "no offscreen GL here: " << r.error;
  AdsManager::installServices = false;
  GameObject& go = GameObject::Create("Ads");
  AdsManager& ads = go.AddComponent<AdsManager>();
  static_cast<SimulatedAdNetwork*>(ads.networkA.get())->config().loadSeconds = 0.0f;
  engine.frame(16666);
  ASSERT_TRUE(ads.ShowRewardedVideo(1));
  ads.ShowBanner(2);
  for (int i = 0; i < 30; ++i) engine.frame(16666);
  RgbImage img = device.readPixels();
  std::string dir = std::filesystem::temp_directory_path().string();
  if (const char* out = std::getenv("TRAILFLIP_TEST_OUTPUT")) dir = out;
  EXPECT_NE(stbi_write_png((dir + "/ad_overlay_1280x720.png").c_str(), img.width, img.height, 3, img.pixels.data(),
                           img.width * 3), 0);
  // The backdrop is lighter at the top (rows are counted from the top).
  EXPECT_GT(img.at(5, 5)[0] + img.at(5, 5)[2], img.at(5, 700)[0] + img.at(5, 700)[2] + 100);
}

}  // namespace
}  // namespace tf
