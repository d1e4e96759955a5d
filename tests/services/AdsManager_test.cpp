/*
 * Runs AdsManager against scripted networks, so a test decides when an ad is ready and how a video
 * ends. Requests go to the manager, which picks a network by turn, may fall back to another, and
 * hands over a callback that the test later fires with a result. The counters in the networks show
 * whom the manager asked, and the coin balance and stored time show what was paid. The last test
 * stands apart and checks that the game's services install once and write reports to the home
 * folder.
 */
#include "services/AdsManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "data/EconomyManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Template.h"
#include "platform/core/Time.h"
#include "platform/services/Analytics.h"
#include "platform/services/ShareSheet.h"
#include "platform/storage/DateTime.h"
#include "platform/storage/Paths.h"
#include "platform/storage/PreferenceStore.h"
#include "services/GameServices.h"
#include "support/StandardEngine.h"

namespace tf {
namespace {

/// A network whose readiness the test sets; counts what the manager asks of it.
class ScriptedNetwork : public AdNetwork {
 public:
  // True from the beginning, so the network counts as started without start() being called; the
  // fixture turns autoInitialize off.
  bool isStarted = true;
  bool rewarded = false;
  bool interstitial = false;
  // Mutable because the readiness queries that count themselves are const.
  mutable int rewardedAsks = 0;
  mutable int interstitialAsks = 0;
  int rewardedShown = 0, interstitialShown = 0, rewardedLoads = 0, interstitialLoads = 0;
  // The manager's callback for the video being shown, held until finish() delivers a result.
  std::function<void(AdResult)> pending;

  void start(const std::string&) override { isStarted = true; }
  bool started() const override { return isStarted; }
  void loadRewarded() override { ++rewardedLoads; }
  bool rewardedReady() const override {
    ++rewardedAsks;
    return rewarded;
  }
  // Refuses without keeping the callback when nothing is ready. A successful show leaves
  // `rewarded` set, so the network can be shown again at once.
  bool showRewarded(std::function<void(AdResult)> cb) override {
    if (!rewarded) return false;
    ++rewardedShown;
    pending = std::move(cb);
    return true;
  }
  void loadInterstitial() override { ++interstitialLoads; }
  bool interstitialReady() const override {
    ++interstitialAsks;
    return interstitial;
  }
  bool showInterstitial() override {
    if (!interstitial) return false;
    ++interstitialShown;
    return true;
  }
  // Empties `pending` before the call, so a callback that starts another video here does not have
  // its new callback wiped afterwards. Without a pending video it does nothing.
  void finish(AdResult r) {
    auto cb = std::move(pending);
    pending = nullptr;
    if (cb) cb(r);
  }
};

using R = AdsManager::RewardedAdNetwork;
using I = AdsManager::InterstitialAdNetwork;

class AdsFixture : public ::testing::Test {
 protected:
  StandardEngine engine;
  std::shared_ptr<ScriptedNetwork> a = std::make_shared<ScriptedNetwork>();
  std::shared_ptr<ScriptedNetwork> b = std::make_shared<ScriptedNetwork>();
  AdsManager* ads = nullptr;

  void SetUp() override {
    AdsManager::installServices = false;
    ConstructionScope scope;
    GameObject& go = GameObject::Create("Ads");
    ads = &go.AddComponent<AdsManager>();
    ads->autoInitialize = false;
    // Ownership is shared with the manager, so the tests can go on reading the counters through a
    // and b.
    ads->networkA = a;
    ads->networkB = b;
    // Two empty placements: the tests fill 0 with interstitials and 1 with rewarded videos, and
    // any other index is out of range.
    ads->adPlaceholdersList.resize(2);
  }
  // Replaces the turns and the fallback of placement 1 but leaves its call index as it was.
  AdsManager::AdPlaceholder& rewardedAt1(std::vector<R> turns, R fail) {
    auto& p = ads->adPlaceholdersList[1];
    p.rewardedAds = std::move(turns);
    p.rewardedFailAd = fail;
    return p;
  }
  void run(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds / 0.01 + 0.5); ++i) engine.frame(10000);
  }
};

TEST_F(AdsFixture, TurnsAlternateEvenWhenACallFails) {
  rewardedAt1({R::NetworkA, R::NetworkB}, R::None);
  b->rewarded = true;
  EXPECT_FALSE(ads->ShowRewardedVideo(1));  // A's turn, nothing ready
  EXPECT_EQ(a->rewardedAsks, 1);
  EXPECT_TRUE(ads->ShowRewardedVideo(1));  // B's turn
  EXPECT_EQ(b->rewardedShown, 1);
  EXPECT_FALSE(ads->ShowRewardedVideo(1));  // A again
  EXPECT_EQ(a->rewardedAsks, 2);
  // The index moves with each call and wraps at the end of the list: three calls over two networks
  // take it 0, 1, 0, 1.
  EXPECT_EQ(ads->adPlaceholdersList[1].rewardedAdCallIndex, 1);
}

TEST_F(AdsFixture, FallsBackOnceToTheFailNetwork) {
  struct Case {
    R fail;
    bool bReady;
    bool expected;
  };
  const Case cases[] = {
      {R::NetworkB, true, true},    // B plays in A's place
      {R::NetworkB, false, false},  // fallback has nothing either
      {R::NetworkA, false, false},  // second try on A finds the lock set
      {R::None, true, false},
  };
  for (const auto& c : cases) {
    // A failed case leaves the lock set and a coroutine that would release it. Both are cleared,
    // or the next case would start locked and never try its fallback.
    ads->adfail = false;
    ads->StopAllCoroutines();
    a->rewardedAsks = 0;
    b->rewarded = c.bReady;
    rewardedAt1({R::NetworkA}, c.fail);
    EXPECT_EQ(ads->ShowRewardedVideo(1), c.expected) << static_cast<int>(c.fail);
    // When A is its own fallback it is asked twice, once for its turn and once as the fallback.
    EXPECT_EQ(a->rewardedAsks, c.fail == R::NetworkA ? 2 : 1);
    EXPECT_GE(a->rewardedLoads, 1) << "a fresh video is requested from A";
  }
}

TEST_F(AdsFixture, LockBlocksFallbackForHalfASecondOfRealTime) {
  rewardedAt1({R::NetworkA}, R::NetworkB);
  EXPECT_FALSE(ads->ShowRewardedVideo(1));
  EXPECT_EQ(b->rewardedAsks, 1);
  EXPECT_TRUE(ads->adfail);
  run(0.2);
  EXPECT_FALSE(ads->ShowRewardedVideo(1));
  EXPECT_EQ(b->rewardedAsks, 1) << "no fallback while locked";
  // A frozen screen (pause, the exit question) does not keep the lock.
  Time::setTimeScale(0.0f);
  // The frames add up to 0.55 s since the first failure but only 0.35 s since the second. The lock
  // being gone shows that a failure while locked does not start the half second again.
  run(0.35);
  EXPECT_FALSE(ads->adfail) << "the lock counts real time";
  Time::setTimeScale(1.0f);
  EXPECT_FALSE(ads->ShowRewardedVideo(1));
  EXPECT_EQ(b->rewardedAsks, 2);
}

TEST_F(AdsFixture, ShownVideoClearsTheLock) {
  rewardedAt1({R::NetworkA}, R::None);
  EXPECT_FALSE(ads->ShowRewardedVideo(1));
  EXPECT_TRUE(ads->adfail);
  a->rewarded = true;
  // No frames run in this test, so the lock is cleared by the successful show and not by its
  // timer.
  EXPECT_TRUE(ads->ShowRewardedVideo(1));
  EXPECT_FALSE(ads->adfail);
}

TEST_F(AdsFixture, EmptyOrMissingPlacementShowsNothing) {
  // Placement 1 exists but has no networks in its list; the indexes after it, -1 included, lie
  // outside the list.
  EXPECT_FALSE(ads->ShowRewardedVideo(1));
  EXPECT_FALSE(ads->ShowRewardedVideo(7));
  EXPECT_FALSE(ads->ShowRewardedVideo(-1));
  ads->ShowInterstitial(9);
  EXPECT_EQ(a->interstitialAsks + b->interstitialAsks, 0);
}

// The turn advances by one per call even when the fallback played, so B shows twice in a row:
// first in A's place, then on its own turn.
TEST_F(AdsFixture, InterstitialTurnsAndFallback) {
  auto& p = ads->adPlaceholdersList[0];
  p.interstitialAds = {I::NetworkA, I::NetworkB};
  p.interstitialFailAd = I::NetworkB;
  b->interstitial = true;
  ads->ShowInterstitial(0);  // A empty: loads again and falls back to B
  EXPECT_EQ(a->interstitialLoads, 1);
  EXPECT_EQ(b->interstitialShown, 1);
  ads->ShowInterstitial(0);  // B's turn
  EXPECT_EQ(b->interstitialShown, 2);
  a->interstitial = true;
  ads->ShowInterstitial(0);
  EXPECT_EQ(a->interstitialShown, 1);
}

TEST_F(AdsFixture, PaysOnlyAVideoWatchedToTheEnd) {
  rewardedAt1({R::NetworkA, R::NetworkB}, R::None);
  // Both stay ready, so the turns alone decide who plays: A, B, A and so on. That is why the
  // results below are fired on a and b alternately.
  a->rewarded = b->rewarded = true;
  int paid = 0;
  GameObject& menu = GameObject::Create("Menu");
  struct Menu : Behaviour {
    int* paid;
    explicit Menu(int* p) : paid(p) {
      RegisterMessage("DoubleAllCoinsButtonSetting", [this](const MessageArg&) { ++*paid; });
      RegisterMessage("LoadStatusBarData", [](const MessageArg&) {});
    }
  };
  const auto home = std::filesystem::temp_directory_path() / "tf_ads_test";
  std::filesystem::remove_all(home);
  Paths::setHome(home.string());
  // A fixed clock lets the stored time be compared exactly; hour 20 is written in 12-hour form as
  // 8:00:00 PM.
  DateTime::setFixedNow(DateTime::fromPartsOrZero(2026, 12, 22, 20, 0, 0));
  menu.AddComponent<Menu>(&paid);
  EconomyManager& economy = GameObject::Create("EconomyManager").AddComponent<EconomyManager>();
  engine.frame(10000);
  economy.Game_Eco.userstats.User_Coins(1200);
  ads->RewardType = "2xCoins";
  ASSERT_TRUE(ads->ShowRewardedVideo(1));
  a->finish(AdResult::Skipped);
  ads->RewardType = "2xCoins";
  ASSERT_TRUE(ads->ShowRewardedVideo(1));
  b->finish(AdResult::Failed);
  EXPECT_EQ(paid, 0);
  // The default "unset" tells a key that was never written from one holding an empty value.
  EXPECT_EQ(PreferenceStore::shared().getString("DoubleAllCoinsTime", "unset"), "unset");
  ads->RewardType = "2xCoins";
  ASSERT_TRUE(ads->ShowRewardedVideo(1));
  a->finish(AdResult::Finished);
  EXPECT_EQ(paid, 1);
  EXPECT_EQ(economy.Game_Eco.userstats.User_Coins(), 2400) << "paid on the game data itself";
  EXPECT_EQ(PreferenceStore::shared().getString("DoubleAllCoinsTime", "unset"),
            "12/22/2026 8:00:00 PM");
  // The kind goes with its request: a later video asked for without one pays nothing again.
  EXPECT_EQ(ads->RewardType, "");
  ASSERT_TRUE(ads->ShowRewardedVideo(1));
  b->finish(AdResult::Finished);
  EXPECT_EQ(paid, 1);
  // Two requests in flight pay their own kinds.
  ads->RewardType = "Gems";
  ASSERT_TRUE(ads->ShowRewardedVideo(1));
  // A's video took its kind when it was requested, so changing RewardType now must not alter what
  // that video pays.
  ads->RewardType = "2xCoins";
  EXPECT_EQ(paid, 1);
  a->finish(AdResult::Finished);
  EXPECT_EQ(paid, 1) << "the video asked for as Gems pays no coins";
  EXPECT_EQ(economy.Game_Eco.userstats.User_Coins(), 2400);
  // Paid with no menu loaded (the player left it during the video): the coins still double.
  Destroy(&menu);
  // Lets the destruction of the menu take effect before the next video is requested.
  engine.frame(10000);
  ads->RewardType = "2xCoins";
  ASSERT_TRUE(ads->ShowRewardedVideo(1));
  b->finish(AdResult::Finished);
  EXPECT_EQ(economy.Game_Eco.userstats.User_Coins(), 4800);
  // The store is closed before the home is reset and the folder removed, so it is not left open on
  // files that are gone.
  PreferenceStore::closeShared();
  Paths::setHome("");
  std::filesystem::remove_all(home);
}

TEST_F(AdsFixture, SecondManagerDestroysItselfAndRelayReachesTheFirst) {
  EXPECT_EQ(AdsManager::Instance, ads);
  GameObject& second = GameObject::Create("Ads2");
  second.AddComponent<AdsManager>();
  engine.frame(10000);
  EXPECT_EQ(AdsManager::Instance, ads);
  EXPECT_EQ(GameObject::Find("Ads2"), nullptr);
  rewardedAt1({R::NetworkA}, R::None);
  a->rewarded = true;
  GameObject& button = GameObject::Create("Button");
  button.AddComponent<AdsCall>();
  // The relay finds the manager through no reference of its own here; the video shown on A proves
  // that the message reached the surviving one.
  button.SendMessage("AddsReward", 1);
  EXPECT_EQ(a->rewardedShown, 1);
}

TEST(GameServices, ReportsLandInTheHomeFolderOnce) {
  const auto home = std::filesystem::temp_directory_path() / "tf_services_home";
  std::filesystem::remove_all(home);
  Paths::setHome(home.string());
  // Sinks, the share sheet and the installed state are shared by the whole process, so they are
  // cleared before the test and again after it.
  Analytics::ClearSinks();
  ShareSheet::Install(nullptr);
  ResetGameServicesForTests();
  const std::string path = InstallGameServices();
  EXPECT_EQ(InstallGameServices(), path);
  Analytics::DesignEvent("MainMenuEvents:PlayButton");
  // The sink is still installed while the file is read, so the report must have reached the file
  // by the time DesignEvent() returns.
  std::ifstream in(path);
  std::string line, all;
  int lines = 0;
  while (std::getline(in, line)) {
    ++lines;
    // Holds just the last line read, which is the whole report because the count must be 1.
    all = line;
  }
  EXPECT_EQ(lines, 1) << "one sink, one line";
  EXPECT_EQ(all, R"({"kind":"design","id":"MainMenuEvents:PlayButton"})");
  EXPECT_NE(path.find("analytics.jsonl"), std::string::npos);
  EXPECT_NE(ShareSheet::installed(), nullptr);
  Analytics::ClearSinks();
  ShareSheet::Install(nullptr);
  ResetGameServicesForTests();
  PreferenceStore::closeShared();
  Paths::setHome("");
  std::filesystem::remove_all(home);
}

}  // namespace
}  // namespace tf
