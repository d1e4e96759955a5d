/*
 * Checks the controller's flows against time: many tests step to just before an expected moment,
 * assert that nothing has happened, then step past it. They cover the timer bonus, tutorial
 * control sets, lean limiter, hop lock, restart arm, the failure and result sequences, and the
 * scene changes behind the buttons. A time scale of 0 separates waits on real time from waits on
 * game time. Results are read as calls recorded by the fake, active panels, stored preferences,
 * scene loads and report lines in order.
 */
#include <gtest/gtest.h>

#include "hud/HudFixture.h"
#include "services/AdsManager.h"

namespace tf::testing {
namespace {

using UIControllerFlows = HudFixture;

TEST_F(UIControllerFlows, TimerBonusOnlyInChallengeLevels) {
  for (int mode : {0, 1, 2}) {
    fake->mode = mode;
    fake->reverse = 65.004f;
    // The pass with mode 1 leaves the hint on, so mode 2 needs it hidden again.
    ui->TimerHint->SetActive(false);
    ui->TimerIncrease();
    EXPECT_FLOAT_EQ(fake->reverse, mode == 1 ? 70.004f : 65.004f) << mode;
    EXPECT_EQ(on(ui->TimerHint), mode == 1) << mode;
  }
}

// The passes share one controller, so each type must also bring back its own button after an
// earlier pass switched it off. Calls are cleared per type, so a count belongs to a single
// StartTutorial.
TEST_F(UIControllerFlows, TutorialControlSetsLeaveOnlyTheirButton) {
  struct Case {
    const char* type;
    Ref<GameObject> UIController::*button;
    Ref<GameObject> UIController::*hint;
  };
  const Case cases[] = {
      {"race", &UIController::accelerate, &UIController::raceTutorial},
      {"brake", &UIController::brake, &UIController::brakeTutorial},
      {"reverse", &UIController::reverse, &UIController::reverseTutorial},
      {"leftTilt", &UIController::left, &UIController::leftTutorial},
      {"RightTilt", &UIController::right, &UIController::rightTutorial},
      {"hop", &UIController::hop, &UIController::hopTutorial},
  };
  Ref<GameObject> UIController::*all[] = {&UIController::accelerate, &UIController::brake,
                                          &UIController::reverse,    &UIController::left,
                                          &UIController::right,      &UIController::hop};
  for (const auto& c : cases) {
    fake->calls.clear();
    ui->StartTutorial(c.type);
    for (auto f : all) EXPECT_EQ(on(ui->*f), f == c.button) << c.type;
    EXPECT_TRUE(on(ui->*c.hint)) << c.type;
    EXPECT_EQ(fake->count("speedDecrease"), 1);
    EXPECT_EQ(fake->count("holdBike"), std::string(c.type) == "hop" ? 1 : 0);
  }
  // An unknown type only slows the bike; the last set stays.
  fake->calls.clear();
  ui->StartTutorial("wheelie");
  EXPECT_EQ(fake->count("speedDecrease"), 1);
  EXPECT_TRUE(on(ui->hop));
}

TEST_F(UIControllerFlows, LeanLimiterCyclesEachSideOnItsOwn) {
  fake->level = 2;
  fake->tutorialLevels = {2};
  fake->mode = 0;
  fake->left = true;
  run(0.1);
  EXPECT_TRUE(ui->limitStart);
  EXPECT_FALSE(ui->leftfalse);
  run(0.2);
  EXPECT_TRUE(ui->leftfalse);
  fake->right = true;  // right starts its own cycle while left is locked
  run(0.1);
  EXPECT_TRUE(ui->limitStartRight);
  EXPECT_FALSE(ui->rightfalse);
  // Releasing and pressing again inside the cycle does not restart it.
  fake->left = false;
  run(0.5);
  fake->left = true;
  run(2.5);  // 3.4 s since the first press: left cycle over, a new one begins at once
  EXPECT_FALSE(ui->leftfalse);
  EXPECT_TRUE(ui->limitStart);
  EXPECT_TRUE(ui->rightfalse);
  run(0.3);
  EXPECT_TRUE(ui->leftfalse);
}

// The cases break one condition each: no tutorial set, a tutorial level other than 2, mode 1, mode
// 2. Left is held for 1 s, well past the 0.3 s by which a running limiter locks.
TEST_F(UIControllerFlows, NoLimiterOutsideTheCareerTutorialLevel) {
  struct Case {
    int mode, level;
    std::vector<int> tutorials;
  };
  // A challenge or third-set level 2 needs its lean for flips.
  for (const Case& c : {Case{0, 2, {}}, Case{0, 3, {2, 3}}, Case{1, 2, {2}}, Case{2, 2, {2}}}) {
    fake->mode = c.mode;
    fake->level = c.level;
    fake->tutorialLevels = c.tutorials;
    fake->left = true;
    run(1.0);
    EXPECT_FALSE(ui->limitStart) << c.mode << "/" << c.level;
    EXPECT_FALSE(ui->leftfalse) << c.mode << "/" << c.level;
  }
}

TEST_F(UIControllerFlows, HopLockedForOneAndAHalfSecondsOfGameTime) {
  ui->BikeBunnyHop(0.5f);
  ui->BikeBunnyHop(0.5f);
  EXPECT_EQ(fake->count("hop"), 1);
  run(1.4);
  ui->BikeBunnyHop(0.5f);
  EXPECT_EQ(fake->count("hop"), 1);
  // Game time since the hop stands at 1.4 s. The frozen second adds nothing, and the 0.2 s after
  // it make 1.6 s, past the lock of 1.5 s.
  Time::setTimeScale(0.0f);  // the lock stands still while the game is frozen
  run(1.0);
  ui->BikeBunnyHop(0.5f);
  EXPECT_EQ(fake->count("hop"), 1);
  Time::setTimeScale(1.0f);
  run(0.2);
  ui->BikeBunnyHop(0.5f);
  EXPECT_EQ(fake->count("hop"), 2);
  // Not controllable (countdown, crash): nothing, and no lock either.
  run(1.6);
  // The last lock has run out by now, so a false hopOnce shows that the refused call did not set
  // it.
  Motorcycle_Controller::isControllable = false;
  ui->BikeBunnyHop(0.5f);
  EXPECT_EQ(fake->count("hop"), 2);
  EXPECT_FALSE(ui->hopOnce);
}

// Presses come at 0 and 0.5 s, releases at 0.25 and 0.75 s. With no reset at 0.95 s and one at
// 1.05 s, neither the releases nor the second press move the moment set by the first.
TEST_F(UIControllerFlows, RestartArmFiresOnceOneSecondAfterTheFirstPress) {
  Time::setTimeScale(0.0f);  // real time: works on a frozen screen too
  ui->CheckpointButtonDown();
  run(0.25);
  ui->CheckpointButtonUp();
  run(0.25);
  ui->CheckpointButtonDown();
  run(0.25);
  ui->CheckpointButtonUp();
  run(0.2);
  EXPECT_EQ(fake->count("resetLevel"), 0);
  run(0.1);  // 1.05 s after the first press
  EXPECT_EQ(fake->count("resetLevel"), 1);
  EXPECT_FALSE(ui->checkpointDown);
  run(2.0);  // the later checks find it disarmed
  EXPECT_EQ(fake->count("resetLevel"), 1);
}

TEST_F(UIControllerFlows, ChallengeStuntFailureShowsRestartAfterTwoSeconds) {
  fake->mode = 1;
  fake->level = 3;
  Motorcycle_Controller::hasEnterenCheckpoint = true;  // no offer whatever was passed
  ui->FailOnSuccesses();
  EXPECT_TRUE(on(ui->failedStuntPanelOnComplete));
  run(1.9);
  EXPECT_FALSE(on(ui->LevelFailedPanel));
  run(0.2);
  EXPECT_FALSE(on(ui->failedStuntPanelOnComplete));
  EXPECT_TRUE(on(ui->LevelFailedPanel));
  EXPECT_TRUE(on(ui->restartGameOver_Panel));
  EXPECT_FALSE(on(ui->goToCheckpoint_RewardedVideoPanel));
  const std::vector<std::string> expected = {
      R"({"kind":"level","event":"LevelProgression_Challenge","LevelNo":3,"State":"Failed"})",
      R"({"kind":"analytics","event":"LevelProgression_Challenge","param":"Failed","value":"Level3"})",
      R"({"kind":"progression","status":"fail","id":"LevelProgression_Challenge3"})",
  };
  EXPECT_EQ(lines(), expected);
}

// The cut scene opens between 0.45 and 0.55 s and the failure is called between 3.45 and 3.55 s,
// which fits a wait of 0.5 s followed by one of 3 s.
TEST_F(UIControllerFlows, FuneralSceneHandsOverToTheFailureAfterItsWaits) {
  ui->StartFuneralScene();
  EXPECT_FALSE(on(ui->inGameUIPanel));
  run(0.45);
  EXPECT_FALSE(on(ui->cutSceneObject));
  run(0.1);
  EXPECT_TRUE(on(ui->cutSceneObject));
  run(2.9);
  EXPECT_EQ(fake->count("levelFailed:2"), 0);
  run(0.1);
  EXPECT_EQ(fake->count("levelFailed:2"), 1);
}

TEST_F(UIControllerFlows, StarsAndButtonsRevealOnRealTime) {
  // 10 ms frames: every wait of the sequence ends exactly on a frame.
  constexpr std::int64_t kFrame = 10000;
  for (int starsWon : {1, 3}) {
    SCOPED_TRACE(starsWon);
    // Undoes the previous pass, so that runUntil waits for a change and does not return 0 at once.
    for (auto& s : ui->stars) s->SetActive(false);
    ui->newRecordObject->SetActive(false);
    fake->starsWon = starsWon;
    fake->newRecord = true;
    Time::setTimeScale(0.0f);
    ui->OnLevelComplete();
    ASSERT_GE(runUntil([&] { return ui->IsCoroutineRunning("ShowRewardStars"); }, 1.0, kFrame),
              0.0);
    const double firstStar = runUntil([&] { return on(ui->stars[0]); }, 5.0, kFrame);
    EXPECT_NEAR(firstStar, 1.0, 0.011);
    EXPECT_FALSE(on(ui->newRecordObject));
    // The badge is due at 2.05 s whether one or three stars were won, so with three it appears
    // before the sequence ends.
    const double badge = runUntil([&] { return on(ui->newRecordObject); }, 5.0, kFrame);
    EXPECT_NEAR(firstStar + badge, 2.05, 0.011);
    const double end =
        runUntil([&] { return !ui->IsCoroutineRunning("ShowRewardStars"); }, 5.0, kFrame);
    // Buttons appear as the sequence ends: about 2.05 s for one star, 4.15 s for three.
    EXPECT_NEAR(firstStar + badge + end, 1.0 + 1.05 * starsWon, 0.011);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(on(ui->stars[static_cast<std::size_t>(i)]), i < starsWon);
    EXPECT_TRUE(on(ui->levelCompletePanel));
    EXPECT_FALSE(on(ui->inGameUIPanel));
    ui->levelCompletePanel->SetActive(false);
  }
}

// Mode 2 puts Multiplayer into the event names. The list fixes the exact order: the menu button
// sends its design report before the analytics one, while pause, resume and restart send it after.
TEST_F(UIControllerFlows, PauseResumeRestartMenuAndNextLevelReports) {
  fake->mode = 2;
  fake->level = 5;
  fake->timer = 83.456f;
  ui->PauseButton();
  EXPECT_EQ(Time::timeScale(), 0.0f);
  EXPECT_TRUE(on(ui->pausePanel));
  EXPECT_FALSE(on(ui->inGameUIPanel));
  ui->ResumeButton();
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_FALSE(on(ui->pausePanel));
  EXPECT_TRUE(on(ui->inGameUIPanel));
  ui->RestartButton();
  ui->LoadMainMenu();
  ui->LoadNextLevelButton();
  const std::vector<std::string> expected = {
      R"({"kind":"analytics","event":"LevelDesignEvents","param":"PauseClickedMultiplayer","value":"Level5"})",
      R"({"kind":"design","id":"LevelDesignEvents:PauseClickedMultiplayer:Level5"})",
      R"({"kind":"analytics","event":"LevelDesignEvents","param":"ResumeClickedMultiplayer","value":"Level5"})",
      R"({"kind":"design","id":"LevelDesignEvents:ResumeClickedMultiplayer:Level5"})",
      R"({"kind":"analytics","event":"LevelDesignEvents","param":"RestartClickedMultiplayer","value":"Level5"})",
      R"({"kind":"design","id":"LevelDesignEvents:RestartClickedMultiplayer:Level5"})",
      R"({"kind":"design","id":"LevelDesignEvents:MainMenuClickedMultiplayer:Level5"})",
      R"({"kind":"analytics","event":"LevelDesignEvents","param":"MainMenuClickedMultiplayer","value":"Level5"})",
      R"({"kind":"analytics","event":"LevelDesignEvents","param":"NextLevelClickedMultiplayer","value":"Level5"})",
  };
  EXPECT_EQ(lines(), expected);
  EXPECT_TRUE(on(ui->LoadingPanel));
  EXPECT_EQ(fake->prefs.at("CurrentLevel"), 6);
}

// Level 30 is the last in mode 1, so the stored number goes back to 1 instead of 31. The level
// loads between 2.9 and 3.1 s after the press.
TEST_F(UIControllerFlows, NextLevelAfterTheLastStoresOneAndReloads) {
  fake->mode = 1;
  fake->level = 30;
  Time::setTimeScale(0.0f);  // result screen
  ui->LoadNextLevelButton();
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_EQ(fake->prefs.at("CurrentLevel"), 1);
  run(2.9);
  EXPECT_EQ(levelLoads, 0);
  run(0.2);
  EXPECT_EQ(levelLoads, 1);
  EXPECT_EQ(menuLoads, 0);
}

TEST_F(UIControllerFlows, FirstBikeOfferLeadsToTheMenu) {
  fake->offerDue = true;
  ui->LoadNextLevelButton();
  run(2.1);
  EXPECT_EQ(fake->count("vehicleSelection"), 1);
  EXPECT_EQ(menuLoads, 1);
  EXPECT_EQ(levelLoads, 0);
}

TEST_F(UIControllerFlows, MenuWaitsTwoRealSeconds) {
  Time::setTimeScale(0.0f);
  ui->LoadMainMenu();
  EXPECT_EQ(Time::timeScale(), 1.0f);
  run(1.9);
  EXPECT_EQ(menuLoads, 0);
  run(0.2);
  EXPECT_EQ(menuLoads, 1);
}

// Argument 1 declines: the panel closes and nothing is stored. Argument 0 accepts and stores
// ShowRateus = 1.
TEST_F(UIControllerFlows, RateChoicesReportAndStore) {
  ui->RateusButton(1);
  EXPECT_FALSE(on(ui->rateUsPanel));
  EXPECT_TRUE(fake->prefs.empty());
  ui->RateusButton(0);
  EXPECT_EQ(fake->prefs.at("ShowRateus"), 1);
  const std::vector<std::string> expected = {
      R"({"kind":"analytics","event":"LevelDesignEvents","param":"RateUsPanel","value":"NotNowClicked"})",
      R"({"kind":"analytics","event":"LevelDesignEvents","param":"RateUsPanel","value":"RateUsClicked"})",
  };
  EXPECT_EQ(lines(), expected);
  Time::setTimeScale(0.0f);  // the reload waits for game time
  // Five real seconds pass without a load while game time stands still; the 4.1 s of game time
  // that follow bring exactly one.
  run(5.0);
  EXPECT_EQ(levelLoads, 0);
  Time::setTimeScale(1.0f);
  run(4.1);
  EXPECT_EQ(levelLoads, 1);
}

}  // namespace
}  // namespace tf::testing
