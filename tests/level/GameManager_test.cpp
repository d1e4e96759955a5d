/*
 * Checks the manager's rules for starting, timing, ending, paying and reporting a level, without
 * riding one. Build() from LevelFixture sets up a mode and level, after which a test steps time
 * with run() or calls LevelComplete() or LevelFailed() directly, then reads the manager, the
 * panels, the saved preferences and the captured reports. Several inputs are statics, such as the
 * crash flag, the score and the time scale, so tests set them after Build(). Tests that loop over
 * cases build a fresh level for each.
 */
#include "level/GameManager.h"

#include <gtest/gtest.h>

#include "hud/UIController.h"
#include "level/Checkpoint.h"
#include "level/LevelFixture.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "ride/Motorcycle_Controller.h"

using namespace tf;
using namespace tf::testing;

namespace {
class GameManagerFlow : public LevelFixture {};
}  // namespace

TEST_F(GameManagerFlow, CareerStartCountsDownThenTimes) {
  Build(0, 3);
  EXPECT_EQ(gm->levelModes, GameManager::LevelType::Simple);
  EXPECT_EQ(gm->currentLevel, 3);
  EXPECT_FLOAT_EQ(gm->trackDistance, 400.0f);
  EXPECT_TRUE(reported("Level3"));
  run(0.5);
  EXPECT_FALSE(Motorcycle_Controller::isControllable) << "countdown holds the bike";
  EXPECT_FALSE(gm->timerEnabled);
  run(2.0);
  EXPECT_TRUE(Motorcycle_Controller::isControllable);
  EXPECT_TRUE(gm->timerEnabled);
  // 2.5 s in, the clock already shows more than 0.2 s, so the countdown must have ended before 2.3
  // s.
  const float t = gm->gameplayTimer;
  EXPECT_GT(t, 0.2f);
  Time::setTimeScale(0.0f);
  run(1.0);
  EXPECT_FLOAT_EQ(gm->gameplayTimer, t) << "a paused game does not time";
  Time::setTimeScale(1.0f);
}

TEST_F(GameManagerFlow, TutorialLevelIsNotTimed) {
  Build(0, 1);
  run(3.0);
  EXPECT_TRUE(Motorcycle_Controller::isControllable);
  EXPECT_FALSE(gm->timerEnabled);
  EXPECT_FLOAT_EQ(gm->gameplayTimer, 0.0f);
}

TEST_F(GameManagerFlow, CrashDuringCountdownKeepsBikeHeld) {
  Build(0, 3);
  // Set while the countdown runs: when it ends it must look at the flag instead of releasing the
  // bike regardless.
  Motorcycle_Controller::crashed = true;
  run(3.0);
  EXPECT_FALSE(Motorcycle_Controller::isControllable);
  EXPECT_FALSE(gm->timerEnabled);
}

TEST_F(GameManagerFlow, ModeNumbersPickTheSet) {
  struct Case {
    int mode;
    GameManager::LevelType type;
  };
  // 7 stands for a number with no set of its own; it falls to Multiplayer just as 2 does.
  for (const Case& c :
       {Case{0, GameManager::LevelType::Simple}, Case{1, GameManager::LevelType::Challange},
        Case{2, GameManager::LevelType::Multiplayer},
        Case{7, GameManager::LevelType::Multiplayer}}) {
    Build(c.mode, 2);
    EXPECT_EQ(gm->levelModes, c.type) << c.mode;
  }
}

TEST_F(GameManagerFlow, ChallengeTimeLimitAndStuntTargets) {
  Build(1, 2, 500.0f);
  // Distance / 5 x multiplier x 0.5: 500 / 5 x 15 x 0.5 = 750. With the multiplier set to 2 below
  // it is 100 x 2 x 0.5 = 100, where entry 1 is level 2.
  EXPECT_FLOAT_EQ(gm->Reverse_Time, 750.0f);
  EXPECT_TRUE(on(ui->challangeInfoPanel));
  EXPECT_FALSE(gm->timerEnabled) << "the briefing's button begins the countdown";
  data().level_detailsChallange[1].TimeOffsetMultiplier = 2;
  gm->SetReverseTimer();
  EXPECT_FLOAT_EQ(gm->Reverse_Time, 100.0f);
}

TEST_F(GameManagerFlow, WeatherDrawSwitchesAllRainObjects) {
  int rainy = 0, clear = 0;
  // Rain is drawn at random, so seeds 1 to 12 are tried until both outcomes have been seen; fixed
  // seeds make the run repeatable.
  for (std::uint64_t seed = 1; seed <= 12 && (rainy == 0 || clear == 0); ++seed) {
    Random::InitState(seed);
    Build(1, 1);
    // Rain objects are made after Build so the draw applies to them on the next set-up.
    GameObject& drop = GameObject::Create("Rain");
    gm->rainParticles = {drop};
    gm->Start();
    EXPECT_EQ(drop.activeSelf(), gm->useRain);
    EXPECT_EQ(gm->IsCoroutineRunning("Thunder"), gm->useRain);
    (gm->useRain ? rainy : clear) += 1;
  }
  EXPECT_GT(rainy, 0);
  EXPECT_GT(clear, 0);
}

TEST_F(GameManagerFlow, TimeOutWithAndWithoutCheckpoint) {
  for (bool passed : {false, true}) {
    SCOPED_TRACE(passed);
    Build(1, 1, 5.0f);  // 5 / 5 x 15 x 0.5 = 7.5 s
    Motorcycle_Controller::hasEnterenCheckpoint = passed;
    // The briefing keeps a challenge from counting down, so the clock is started by hand.
    gm->timerEnabled = true;
    run(7.6);
    EXPECT_FALSE(gm->timerEnabled);
    EXPECT_TRUE(bike->isFinshed);
    EXPECT_TRUE(bike->brakingAfterFinish);
    EXPECT_TRUE(on(ui->FailedTimesUp));
    EXPECT_EQ(on(ui->goToCheckpoint_RewardedVideoPanel), passed);
    EXPECT_EQ(ui->reviveStart, passed);
    EXPECT_EQ(on(ui->restartGameOver_Panel), !passed);
    EXPECT_FALSE(on(ui->LevelFailedPanel));
    // The limit ran out at 7.5 s, so this reaches 4.2 s after it.
    run(4.1);
    EXPECT_TRUE(on(ui->LevelFailedPanel)) << "the crash screen follows 4 s later";
  }
}

TEST_F(GameManagerFlow, CheckpointMarksLeaveOneOut) {
  Build(0, 3, 400.0f, {4.0f, 100.0f, 300.0f});
  EXPECT_EQ(gm->checkList.size(), 2u);
  for (const auto& c : gm->checkList) {
    EXPECT_FALSE(c->GetComponent<Checkpoint>()->isStartLineCheckpoint)
        << "the start line gets no mark";
  }
}

namespace {

// Inputs run from mode to score; the fields from stars to newRecord are what LevelComplete() must
// produce.
struct ResultCase {
  const char* name;
  int mode;
  bool completed;
  float bestTime;
  int mostStars;
  int reward;
  float t;
  int coins, score;
  int stars, rewarded, timeComplete;
  bool newRecord;
};

}  // namespace

TEST_F(GameManagerFlow, LevelResultTable) {
  // A first finish pays reward x stars / 3 plus coins plus score, in whole numbers: 200 x 2 / 3 =
  // 133, + 5 + 400 = 538. A replay pays for added stars: from 2 to 3 gives 200 / 3 = 66, + 405 =
  // 471, though timeCompleteCoins shows the full 200. Mode 2 counts a tenth of the score: 409 / 10
  // = 40, + 5 = 45.
  const std::vector<ResultCase> cases = {
      {"first, 3 stars at 80 s", 0, false, 0, 0, 200, 80.0f, 0, 0, 3, 200, 200, true},
      {"first, 2 stars", 0, false, 0, 0, 200, 90.0f, 5, 400, 2, 538, 133, true},
      {"2 stars at the 100 s limit", 0, false, 0, 0, 300, 100.0f, 0, 0, 2, 200, 200, true},
      {"1 star at 101 s", 0, false, 0, 0, 300, 101.0f, 0, 0, 1, 100, 100, true},
      {"better replay", 0, true, 90.0f, 2, 200, 70.0f, 5, 400, 3, 471, 200, true},
      {"same replay", 0, true, 90.0f, 2, 200, 95.0f, 5, 400, 2, 405, 0, false},
      {"third set same replay", 2, true, 90.0f, 2, 200, 95.0f, 5, 409, 2, 45, 0, false},
      {"challenge first", 1, false, 0, 0, 300, 50.0f, 0, 0, 3, 1000, 1000, true},
      {"best time 0 is never beaten", 0, true, 0.0f, 3, 200, 10.0f, 0, 0, 3, 0, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Build(c.mode, 4);
    // The casts give the entries of the three lists one common base reference, so the conditional
    // compiles and the checks below treat them alike.
    GameEconomy::LevelRecord& rec =
        c.mode == 1 ? static_cast<GameEconomy::LevelRecord&>(data().level_detailsChallange[3 - 1])
        : c.mode == 2
            ? static_cast<GameEconomy::LevelRecord&>(data().level_detailsMultiplayer[3 - 1])
            : static_cast<GameEconomy::LevelRecord&>(data().level_details[4 - 1]);
    // The level was built as 4 but is paid as 3 here, so the result must go by currentLevel and by
    // the record list of the mode.
    if (c.mode != 0) {
      gm->currentLevel = 3;
    }
    rec.completed = c.completed;
    rec.best_time = c.bestTime;
    rec.most_Stars = c.mostStars;
    rec.Reward_coins = c.reward;
    data().userstats.user_Coins = 1000;
    gm->gameplayTimer = c.t;
    gm->gameplayCoinsCollected = c.coins;
    Motorcycle_Controller::score = c.score;
    gm->LevelComplete(4.0f);
    EXPECT_EQ(gm->rewardedStars, c.stars);
    EXPECT_EQ(gm->rewardedCoins, c.rewarded);
    EXPECT_EQ(gm->timeCompleteCoins, c.timeComplete);
    EXPECT_EQ(gm->showBestTimeNewRecord, c.newRecord);
    EXPECT_EQ(data().userstats.user_Coins, 1000 + c.rewarded);
    EXPECT_TRUE(rec.completed);
    EXPECT_EQ(rec.most_Stars, std::max(c.mostStars, c.stars));
    if (c.newRecord) {
      EXPECT_FLOAT_EQ(rec.best_time, c.t);
    }
    if (c.mode == 1) {
      // The row puts 300 in the record; completing the challenge replaces it with 1000, which is
      // also what its three stars pay.
      EXPECT_EQ(rec.Reward_coins, 1000);
    }
  }
}

TEST_F(GameManagerFlow, CompletesOnceThenFreezesAndShowsResult) {
  Build(0, 5);
  PreferenceStore::shared().setInt("LevelsUnlocked", 5);
  gm->gameplayTimer = 90.0f;
  gm->LevelComplete(4.0f);
  const int coins = data().userstats.user_Coins;
  gm->LevelComplete(4.0f);
  EXPECT_EQ(data().userstats.user_Coins, coins) << "a second finish pays nothing";
  EXPECT_TRUE(gm->ended);
  EXPECT_FALSE(gm->timerEnabled);
  EXPECT_EQ(pref("LevelsUnlocked"), 6);
  EXPECT_TRUE(reported("Complete"));
  // The 4.0 passed to LevelComplete() is the delay before the freeze: 3.9 s is just short of it,
  // 4.1 s just past.
  run(3.9);
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
  run(0.2);
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f);
  EXPECT_FALSE(on(ui->inGameUIPanel)) << "the level-complete screen took over";
  Time::setTimeScale(1.0f);
}

TEST_F(GameManagerFlow, UnlockCounters) {
  struct Case {
    int mode, level, before, after;
    const char* key;
  };
  // A counter moves when the finished level is the newest open one: 5 of 5 gives 6, while
  // replaying 3 with 6 open changes nothing. Career 20 and multiplayer 3 stay put even as the
  // newest, which marks the top of their sets.
  for (const Case& c : std::vector<Case>{{0, 5, 5, 6, "LevelsUnlocked"},
                                         {0, 3, 6, 6, "LevelsUnlocked"},
                                         {0, 20, 20, 20, "LevelsUnlocked"},
                                         {1, 2, 2, 3, "ChallangeUnlocked"},
                                         {2, 3, 3, 3, "MultiplayerUnlocked"}}) {
    SCOPED_TRACE(::testing::Message() << c.key << " " << c.level);
    Build(c.mode, c.level);
    PreferenceStore::shared().setInt(c.key, c.before);
    gm->LevelComplete(4.0f);
    EXPECT_EQ(pref(c.key), c.after);
  }
}

TEST_F(GameManagerFlow, FailureShowsCrashScreenOrRevivesTutorial) {
  Build(0, 3);
  gm->LevelFailed(1.5f);
  run(1.45);
  EXPECT_FALSE(on(ui->LevelFailedPanel));
  run(0.1);
  EXPECT_TRUE(on(ui->LevelFailedPanel));
  EXPECT_EQ(fake->count("resetToCheckpoint"), 0);

  Build(0, 1);
  // Put out by hand, so the last check can see only a screen raised by the tutorial's own failure.
  ui->LevelFailedPanel->SetActive(false);
  gm->LevelFailed(1.5f);
  // The 1.5 s delay plus 2 s makes 3.5 s; the checks at 3.4 and 3.6 s stand on either side.
  run(3.4);
  EXPECT_EQ(fake->count("resetToCheckpoint"), 0);
  run(0.2);
  EXPECT_EQ(fake->count("resetToCheckpoint"), 1) << "tutorials revive 2 s after the failure delay";
  EXPECT_FALSE(on(ui->LevelFailedPanel));
}

TEST_F(GameManagerFlow, StartAndCompleteReportsPerSet) {
  struct Case {
    int mode;
    const char* levelEvent;
    const char* analytics;
    const char* progression;
  };
  for (const Case& c : {Case{0, "Level", "LevelProgression", "Level2"},
                        Case{1, "LevelProgression_Challenge", "LevelProgression_Challenge",
                             "LevelProgression_Challenge2"},
                        Case{2, "LevelProgression_Multiplayer", "LevelProgression_Multiplayer",
                             "LevelProgression_Multiplayer2"}}) {
    SCOPED_TRACE(c.mode);
    // Cleared before Build(), which itself sends the start reports; this way the previous case's
    // reports cannot satisfy this one.
    reportsSeen.clear();
    Build(c.mode, 2);
    auto has = [&](auto pred) {
      for (const AnalyticsReport& r : reportsSeen.reports()) {
        if (pred(r)) return true;
      }
      return false;
    };
    using K = AnalyticsReport::Kind;
    using S = AnalyticsReport::Status;
    EXPECT_TRUE(has([&](const AnalyticsReport& r) {
      return r.kind == K::Level && r.event == c.levelEvent && r.levelNo == 2 && r.state == "Start";
    }));
    EXPECT_TRUE(has([&](const AnalyticsReport& r) {
      return r.kind == K::Analytics && r.event == c.analytics && r.param == "Started" &&
             r.value == "Level2";
    }));
    EXPECT_TRUE(has([&](const AnalyticsReport& r) {
      return r.kind == K::Progression && r.status == S::Start && r.id == c.progression;
    }));
    EXPECT_TRUE(has([&](const AnalyticsReport& r) {
      return r.event == "GameDesign" && r.param == "CharacterUsed" && r.value == "1";
    }));
    // The score sent is the time in whole seconds, cut and not rounded: 61.9 gives 61.
    gm->gameplayTimer = 61.9f;
    gm->LevelComplete(4.0f);
    EXPECT_TRUE(has([&](const AnalyticsReport& r) {
      return r.kind == K::Progression && r.status == S::Complete && r.id == c.progression &&
             r.score == 61;
    }));
    EXPECT_TRUE(has([&](const AnalyticsReport& r) {
      return r.kind == K::Analytics && r.event == c.analytics && r.param == "Completed" &&
             r.value == "Level2";
    }));
  }
}
