/*
 * Runs the daily reward panel through claims, waits and restarts against a pinned UTC clock. The
 * fixture's start() plays a new process on the same home folder, openMenu() builds the panel from
 * whatever the preferences hold, and closeMenu() removes it again. Tests write the stored claim
 * state first, then open the menu and read the offer, the texts and the buttons. Two clocks are at
 * work: DateTime, moved by hand, decides when a reward is due, while engine frames drive the
 * animations and let the panel refresh its countdown.
 */
#include "menu/DailyRewared.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <string>

#include "data/EconomyTestSupport.h"
#include "data/GameEconomy.h"
#include "menu/MainMenuController.h"
#include "platform/core/GameObject.h"
#include "platform/core/ProcessState.h"
#include "platform/core/Template.h"
#include "platform/storage/Culture.h"
#include "platform/storage/DateTime.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/TempHome.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/Tween.h"
#include "platform/ui/UiFactory.h"
#include "scenes/MenuDailyPanel.h"
#include "support/StandardEngine.h"

using namespace tf;

namespace {

constexpr std::int64_t kHour = 3600, kDay = 86400;
// 24 October 2026 22:00 UTC: the night before daylight saving ends in central Europe.
constexpr std::int64_t kNow = 1792879200;
// A POSIX zone rule, where the sign counts hours west of Greenwich: CET-1 is one hour ahead of
// UTC. Summer time runs from the last Sunday in March to the last Sunday in October, ending at
// 03:00 local time.
constexpr const char* kCentralEurope = "CET-1CEST,M3.5.0,M10.5.0/3";

// Day n pays 100 * n coins, so a balance shows which days were paid: 100 after day 1, 300 after
// days 1 and 2, and 700 for day 7 alone.
GameEconomy SevenDays() {
  GameEconomy e = SmallEconomy();
  for (int i = 0; i < 7; ++i)
    e.daily_Rewards.push_back({"Day " + std::to_string(i + 1), "", 100 * (i + 1), i == 2 ? 1 : 0});
  return e;
}

// The device's time zone for one test.
class ZoneScope {
 public:
  // The old value is copied because the pointer from getenv may not survive the setenv that
  // follows. An empty old_ makes the destructor remove the variable again.
  explicit ZoneScope(const char* tz) {
    if (const char* old = std::getenv("TZ")) old_ = old;
    set(tz);
  }
  ~ZoneScope() { set(old_.empty() ? nullptr : old_.c_str()); }
  static void set(const char* tz) {
    if (tz)
      setenv("TZ", tz, 1);
    else
      unsetenv("TZ");
    // The C library may keep using the previous zone until tzset reads the variable again.
    tzset();
  }

 private:
  std::string old_;
};

class DailyReward : public ::testing::Test {
 protected:
  void SetUp() override { start(kNow); }

  // A new process at this UTC second, keeping the home folder.
  void start(std::int64_t utcNow) {
    // The old engine goes before the process state is reset, and the clock is pinned before the
    // new engine is built, so start-up already sees the chosen time. References to a panel from
    // before this call must not be used after it.
    engine.reset();
    ProcessState::ResetAll();
    DateTime::setFixedUtcNow(utcNow);
    engine = std::make_unique<StandardEngine>();
    manager = &MakeManager(SevenDays());
  }

  // The menu's canvas with the reward built on it; the menu controller itself stays asleep.
  DailyRewared& openMenu(
      DailyRewared::DailyRewaredPattern pattern = DailyRewared::DailyRewaredPattern::System_1) {
    GameObject& canvas = ui::MakeCanvas("Canvas");
    // The canvas stays inactive while the panel is built, so the pattern set below is in place
    // before activation brings the reward to life.
    canvas.SetActive(false);
    GameObject& menuObject = GameObject::Create("MainMenu");
    menuObject.SetActive(false);
    MainMenuController& menu = menuObject.AddComponent<MainMenuController>();
    DailyRewared& r = BuildDailyRewardPanel(canvas, menu);
    r._DailyRewardPAttern = pattern;
    canvas.SetActive(true);
    return r;
  }

  // Leaves the menu: its canvas goes with the reward on it.
  void closeMenu(DailyRewared& r) {
    // Destroys from the root so that the whole canvas goes. The frame of zero length lets the
    // removal take effect without advancing the engine's time; r must not be touched afterwards.
    Destroy(&r.gameObject().transform().root().gameObject());
    engine->frame(0);
  }

  static PreferenceStore& prefs() { return PreferenceStore::shared(); }
  static void claimedAt(std::int64_t utc) { prefs().setString("M_timeUtc", std::to_string(utc)); }
  // Shown by its own flag (the panel around it may be shut).
  static bool shown(const GameObject* g) { return g && g->activeSelf(); }
  template <class T>
  static bool shown(const Ref<T>& c) {
    return c && c->gameObject().activeSelf();
  }
  // On an exact match this plain overload is preferred to the template, which would ask a
  // GameObject for its gameObject().
  static bool shown(const Ref<GameObject>& g) { return shown(g.get()); }

  void frames(int seconds) {
    // One long frame for each second, in microseconds. This moves the engine's time only; the
    // pinned DateTime stays where it is.
    for (int i = 0; i < seconds; ++i) engine->frame(1'000'000);
  }

  // Declared before the engine so that it is destroyed after it: the home folder outlives
  // everything that may still write there.
  TempHome home;
  std::unique_ptr<StandardEngine> engine;
  EconomyManager* manager = nullptr;
};

TEST_F(DailyReward, OpeningTheMenuFindsTheStateTheStoreHolds) {
  using P = DailyRewared::DailyRewaredPattern;
  struct Case {
    const char* name;
    P pattern;
    std::function<void()> store;
    bool available;
    int offer;          // when available
    const char* timer;  // when waiting
  };
  // The wait is a full day from the claim: 23 hours after it one hour is left, one second short of
  // a day still waits, and exactly one day is enough, as the System_3 case shows.
  const Case cases[] = {
      {"never claimed", P::System_1, [] {}, true, 0, nullptr},
      {"23 hours after a claim", P::System_1, [] { claimedAt(kNow - 23 * kHour); }, false, 0,
       "01:00:00"},
      {"a second short of a day", P::System_1, [] { claimedAt(kNow - kDay + 1); }, false, 0,
       "00:00:01"},
      {"System_1 wraps after the last day", P::System_1,
       [] {
         // Two days ago, so the wait is over and only the index matters: 7 is one past the last of
         // seven days and comes back to 0.
         claimedAt(kNow - 2 * kDay);
         prefs().setInt("M_Day", 7);
       },
       true, 0, nullptr},
      {"System_1 ignores skipped days", P::System_1,
       [] {
         claimedAt(kNow - 5 * kDay);
         prefs().setInt("M_Day", 2);
       },
       true, 2, nullptr},
      {"System_2 moves on by 9 days", P::System_2,
       [] {
         // The extra hour must not count as another day. M_Day 3 means index 2 was claimed last;
         // nine whole days on gives 11, and 11 modulo 7 is index 4.
         claimedAt(kNow - 9 * kDay - kHour);
         prefs().setInt("M_Day", 3);
       },
       true, 4, nullptr},
      {"System_3 follows the claims", P::System_3,
       [] {
         claimedAt(kNow - kDay);
         prefs().setInt("M_Day", 5);
         // The two counters differ on purpose: an offer of 2 shows that this pattern follows
         // kachifir and not the 5 in M_Day.
         prefs().setInt("kachifir", 2);
       },
       true, 2, nullptr},
      // The clock went back three hours past the claim: a fresh day's wait, never more.
      {"clock set back", P::System_1, [] { claimedAt(kNow + 3 * kHour); }, false, 0, "24:00:00"},
      {"unreadable claim time", P::System_1,
       [] {
         prefs().setString("M_timeUtc", "next tuesday");
         prefs().setInt("M_Day", 2);
       },
       true, 2, nullptr},
      {"unreadable old text", P::System_1,
       [] {
         // With no M_timeUtc in the store the old text is consulted, and it has neither a valid
         // month nor a valid hour. The reward is then open, and M_Day still picks the day.
         prefs().setString("M_time", "31.31.2019 25:00");
         prefs().setInt("M_Day", 4);
       },
       true, 4, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prefs().deleteAll();
    // Marks the first visit as done, since each case starts from an emptied store.
    prefs().setInt("FirstDailyReward", 1);
    c.store();
    DailyRewared& r = openMenu(c.pattern);
    EXPECT_EQ(r.rewardAvailable(), c.available);
    EXPECT_EQ(shown(r.claimButton), c.available);
    EXPECT_EQ(shown(r.AfterClaimText), !c.available);
    EXPECT_EQ(shown(r.DailyReward_Timer), !c.available);
    const TweenScale* pulse = r.dailyrewardButton->GetComponent<TweenScale>();
    EXPECT_EQ(pulse->enabled(), c.available);
    EXPECT_EQ(r.buttonTimerText->transform().children().front()->gameObject().activeSelf(),
              c.available);
    if (c.available) {
      EXPECT_EQ(r.currentRewardID, c.offer);
      EXPECT_EQ(r.rewardTitle->text, "Day " + std::to_string(c.offer + 1));
      EXPECT_EQ(r.buttonTimerText->text, "ClaimNow!");
      for (std::size_t i = 0; i < r.scrollerIcons.size(); ++i)
        EXPECT_EQ(r.scrollerIcons[i]->interactable(), static_cast<int>(i) == c.offer) << i;
    } else {
      EXPECT_EQ(r.DailyReward_Timer->text, c.timer);
      EXPECT_EQ(r.buttonTimerText->text, c.timer);
    }
    closeMenu(r);
  }
  // A clock set back moves the stored claim to now; the old text is kept beside it.
  prefs().deleteAll();
  claimedAt(kNow + 3 * kHour);
  openMenu();
  EXPECT_EQ(prefs().getString("M_timeUtc"), std::to_string(kNow));
  // deleteAll removed M_time and claimedAt does not write it, so it was put there by opening the
  // menu.
  EXPECT_TRUE(prefs().hasKey("M_time"));
}

TEST_F(DailyReward, FirstVisitOpensThePanelAndAClaimPaysOnceThenWaitsADay) {
  DailyRewared& r = openMenu();
  EXPECT_EQ(DailyRewared::instance, &r);
  EXPECT_TRUE(shown(r.dailyRewardPanel));
  EXPECT_EQ(prefs().getInt("FirstDailyReward", 0), 1);
  EXPECT_TRUE(r.rewardAvailable());
  EXPECT_EQ(r.currentRewardID, 0);
  EXPECT_EQ(r.rewardGiven->text, "100 COINS");

  // Gems are not part of this reward. Finding 4 of them after the restart shows that the claim
  // saved the whole balance.
  manager->Game_Eco.userstats.User_Gems(4);
  // Calls the method by its name in text, so renaming ClaimDailyReward means changing this string
  // too.
  r.gameObject().SendMessage("ClaimDailyReward");
  EXPECT_EQ(manager->Game_Eco.userstats.User_Coins(), 100);
  EXPECT_NE(ReadSave().find("<Coins value=\"100\" />"), std::string::npos);
  EXPECT_EQ(prefs().getString("M_timeUtc"), std::to_string(kNow));
  EXPECT_EQ(prefs().getInt("M_Day", 0), 1);
  EXPECT_EQ(prefs().getInt("kachifir", 0), 1);
  EXPECT_FALSE(r.rewardAvailable());
  EXPECT_FALSE(shown(r.dailyRewardPanel));
  EXPECT_TRUE(shown(r.CoinsShaska));
  EXPECT_EQ(r.DailyReward_Timer->text, "24:00:00");
  EXPECT_FALSE(r.dailyrewardButton->GetComponent<TweenScale>()->enabled());
  // The burst plays out and hides; a second claim pays nothing.
  frames(2);
  EXPECT_FALSE(shown(r.CoinsShaska));
  EXPECT_EQ(r.DailyReward_Timer->text, "24:00:00");  // the clock is pinned
  r.ClaimDailyReward();
  EXPECT_EQ(manager->Game_Eco.userstats.User_Coins(), 100);

  // The next process, a day later: the panel stays shut until asked for, and offers day 2.
  start(kNow + kDay);
  DailyRewared& next = openMenu();
  EXPECT_FALSE(shown(next.dailyRewardPanel));
  EXPECT_TRUE(next.rewardAvailable());
  EXPECT_EQ(next.currentRewardID, 1);
  EXPECT_EQ(manager->Game_Eco.userstats.User_Coins(), 100);
  EXPECT_EQ(manager->Game_Eco.userstats.User_Gems(), 4);
  // Looking twice before claiming offers the same day, not the one after.
  closeMenu(next);
  EXPECT_EQ(openMenu().currentRewardID, 1);
}

TEST_F(DailyReward, CountdownReachesZeroWithoutLeavingTheMenu) {
  DailyRewared& r = openMenu();
  r.ClaimDailyReward();
  const std::int64_t claim = kNow;
  DateTime::setFixedUtcNow(claim + kDay - 2);
  // The panel refreshes its text from DateTime during a frame, so moving the clock needs a frame
  // before the labels can be checked.
  frames(1);
  EXPECT_EQ(r.DailyReward_Timer->text, "00:00:02");
  EXPECT_EQ(r.buttonTimerText->text, "00:00:02");
  EXPECT_FALSE(r.rewardAvailable());
  DateTime::setFixedUtcNow(claim + kDay);
  frames(1);
  EXPECT_TRUE(r.rewardAvailable());
  EXPECT_TRUE(shown(r.claimButton));
  EXPECT_TRUE(r.claimButton->interactable());
  EXPECT_TRUE(shown(r.rewardTitle));
  EXPECT_FALSE(shown(r.DailyReward_Timer));
  EXPECT_EQ(r.buttonTimerText->text, "ClaimNow!");
  EXPECT_EQ(r.currentRewardID, 1);
  r.ClaimDailyReward();
  EXPECT_EQ(manager->Game_Eco.userstats.User_Coins(), 300);
}

TEST_F(DailyReward, LastRewardStartsTheCycleOverAndPaysSaturated) {
  claimedAt(kNow - kDay);
  prefs().setInt("M_Day", 6);
  prefs().setInt("kachifir", 6);
  prefs().setInt("FirstDailyReward", 1);
  // Leaves room for 10 of the 700 coins, so the sum must stop at the maximum and not run past it.
  manager->Game_Eco.userstats.User_Coins(GameEconomy::kMaxBalance - 10);
  DailyRewared& r = openMenu();
  ASSERT_EQ(r.currentRewardID, 6);
  EXPECT_EQ(r.rewardGiven->text, "700 COINS");
  r.ClaimDailyReward();
  EXPECT_EQ(manager->Game_Eco.userstats.User_Coins(), GameEconomy::kMaxBalance);
  EXPECT_EQ(prefs().getInt("M_Day", 0), 1);
  EXPECT_EQ(prefs().getInt("kachifir", -1), 0);
  start(kNow + kDay);
  EXPECT_EQ(openMenu().currentRewardID, 1);
}

TEST_F(DailyReward, ClaimTimeHoldsAcrossZoneCultureAndDaylightSavingChanges) {
  {
    // The block ends the first zone before the restart; the second one then lasts to the end of
    // the test.
    ZoneScope zone(kCentralEurope);
    Culture::setCurrent(Culture::deDE());
    openMenu().ClaimDailyReward();
  }
  // 23 hours later the night has had an extra hour and the phone is in another zone and
  // language: the local texts would disagree; the wait is still an hour.
  start(kNow + 23 * kHour);
  // The claim was at midnight in central Europe. Now it is 21:00 UTC: 22:00 there after the clocks
  // went back, and 17:00 in this zone. Subtracting local times would give 22 or 17 hours, while 23
  // have really passed.
  ZoneScope zone("EST5EDT,M3.2.0,M11.1.0");
  DailyRewared& r = openMenu();
  EXPECT_FALSE(r.rewardAvailable());
  EXPECT_EQ(r.DailyReward_Timer->text, "01:00:00");
}

TEST_F(DailyReward, OldLocalClaimTextIsReadOnceAndKeptByTheUtcClock) {
  ZoneScope zone(kCentralEurope);
  // 18:32 summer time in central Europe is 16:32 UTC.
  const std::int64_t claim = 1560357120;
  prefs().setString("M_time", "6/12/2019 6:32:00 PM");
  prefs().setInt("FirstDailyReward", 1);
  // The clock has to go back to 2019, near the claim. From the time set in SetUp the wait would be
  // long over and the conversion would leave no countdown to check.
  start(claim + 23 * kHour);
  DailyRewared& r = openMenu();
  EXPECT_EQ(prefs().getString("M_timeUtc"), std::to_string(claim));
  EXPECT_EQ(r.DailyReward_Timer->text, "01:00:00");
  // Later texts in M_time no longer count.
  prefs().setString("M_time", "1/1/2000 12:00:00 AM");
  closeMenu(r);
  EXPECT_FALSE(openMenu().rewardAvailable());
}

}  // namespace
