/*
 * Checks the texts the player reads and the screens that follow a finish or a crash: clock and
 * counters, the challenge briefing, the result card, sharing, and the revive offer. ScreensFixture
 * attaches Text components to the controller's fields, so tests compare the strings it writes.
 * ReviveFixture adds simulated ad networks and follows a request from the crash through the video
 * to the checkpoint reset. The share sheet and clipboard handlers are installed globally, so the
 * sharing tests take theirs out again.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "hud/HudFixture.h"
#include "platform/services/ShareSheet.h"
#include "platform/ui/PanelAnimation.h"
#include "platform/ui/Text.h"
#include "services/AdsManager.h"
#include "support/PressControl.h"

namespace tf::testing {
namespace {

class ScreensFixture : public HudFixture {
 protected:
  // HudFixture leaves the text fields unset; this gives one a Text on a new object outside the
  // panel tree and returns the same reference for direct use.
  Ref<Text> label(const char* name, Ref<Text>& field) {
    GameObject& g = GameObject::Create(name);
    Text& t = g.AddComponent<Text>();
    field = t;
    return t;
  }
  // An unset field yields a marker string, so a missing label shows up as a failed comparison and
  // not as a crash.
  std::string text(const Ref<Text>& t) const { return t ? t->text : "<none>"; }
};

TEST_F(ScreensFixture, HudShowsClockStuntsAndCoinsPerSet) {
  label("timer", ui->gameplayTimerText);
  label("stunts", ui->gameplayStuntsText);
  label("coins", ui->gameplayCoinsText);
  label("level", ui->levelNumberText);
  fake->level = 7;
  // 83.456 s is 1 min 23 s and 0.456 s, which rounds to 46 hundredths. The reverse value plays no
  // part until mode is 1.
  fake->timer = 83.456f;
  fake->reverse = 65.004f;
  fake->coins = 12;
  Motorcycle_Controller::score = 600;
  engine.frame(8333);
  EXPECT_EQ(text(ui->levelNumberText), "LEVEL 7");
  EXPECT_EQ(text(ui->gameplayTimerText), "01:23:46");
  EXPECT_EQ(text(ui->gameplayStuntsText), "600");
  EXPECT_EQ(text(ui->gameplayCoinsText), "12");
  // In mode 1 the clock shows the countdown, and the counter shows finished over required stunts
  // instead of the score.
  fake->mode = 1;
  ui->RequiredStunts = 4;
  engine.frame(8333);
  EXPECT_EQ(text(ui->gameplayTimerText), "01:05:00");
  EXPECT_EQ(text(ui->gameplayStuntsText), "0/4");
  // Adds five seconds: 65.004 becomes 70.004, shown as 01:10:00.
  ui->TimerIncrease();
  ui->FinshedStunt = 3;
  engine.frame(8333);
  EXPECT_EQ(text(ui->gameplayTimerText), "01:10:00");
  EXPECT_EQ(text(ui->gameplayStuntsText), "3/4");
  fake->reverse = -0.004f;  // the countdown can stop just below zero
  engine.frame(8333);
  EXPECT_EQ(text(ui->gameplayTimerText), "00:00:00");
}

// The briefing shows its totals at once, but closing it takes effect one frame later; by the end
// of that frame the countdown panel is open and the level has recorded startRace:2.
TEST_F(ScreensFixture, BriefingThenCountdownHandsOverToTheRace) {
  label("total", ui->totalTimeText);
  label("stunts", ui->totalStuntText);
  label("front", ui->frontFlipTextChallange);
  label("back", ui->backFlipTextChallange);
  fake->mode = 1;
  fake->reverse = 90.0f;
  ui->RequiredStunts = 5;
  ui->RequiredStuntsFront = 2;
  ui->RequiredStuntsBack = 3;
  ui->SetInfoChallange();
  EXPECT_TRUE(on(ui->challangeInfoPanel));
  EXPECT_EQ(text(ui->totalTimeText), "01:30:00");
  EXPECT_EQ(text(ui->totalStuntText), "5");
  EXPECT_EQ(text(ui->frontFlipTextChallange), "2");
  EXPECT_EQ(text(ui->backFlipTextChallange), "3");
  ui->Discleinfo();
  EXPECT_TRUE(on(ui->challangeInfoPanel)) << "waits one frame";
  engine.frame(8333);
  EXPECT_FALSE(on(ui->challangeInfoPanel));
  EXPECT_TRUE(on(ui->startCountdownPanel));
  EXPECT_EQ(fake->count("startRace:2"), 1);
}

// Both counts run with the time scale at 0, so they must use real time. The second is seen at 5
// and then at 7: it is cut to the final value instead of overshooting.
TEST_F(ScreensFixture, CountUpsShowFinalValuesNeverAbove) {
  Ref<Text> zero, seven;
  label("zero", zero);
  label("seven", seven);
  // A placeholder, so the 0 read later must have been written by the count, even though its start
  // and end are equal.
  zero->text = "x";
  ui->LerpScoreText(0, 0, 1.0f, zero, "", "", 0);
  ui->LerpScoreText(0, 7, 1.0f, seven, "", "", 1);
  Time::setTimeScale(0.0f);
  engine.frame(16667);
  EXPECT_EQ(text(zero), "0");
  std::vector<std::string> shown;
  for (int i = 0; i < 6; ++i) {
    engine.frame(16667);
    if (shown.empty() || shown.back() != text(seven)) shown.push_back(text(seven));
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"5", "7"}));
}

// The card rounds to whole seconds, so 59.6 s reads 01:00, while the final time keeps milliseconds
// and reads 00:59:600. Three real seconds let the count-ups finish while game time stands still.
TEST_F(ScreensFixture, LevelCompleteFillsCardAndCounters) {
  label("cur", ui->S_CurrentTime);
  label("best", ui->S_BestTime);
  label("final", ui->finalTimeText);
  label("front", ui->frontFlipText);
  label("back", ui->backFlipText);
  label("coins", ui->coinsCollectedText);
  label("score", ui->scoreText);
  label("total", ui->TotalCoinsText);
  fake->timer = 59.6f;
  fake->best = 59.6f;
  fake->coins = 12;
  fake->timeCoins = 30;
  fake->totalCoins = 42;
  ui->frontflipScore = 400;
  ui->backflipScore = 200;
  Time::setTimeScale(0.0f);
  ui->OnLevelComplete();
  EXPECT_EQ(text(ui->S_CurrentTime), "Total Time: 01:00");
  EXPECT_EQ(text(ui->S_BestTime), "Best Time: 01:00");
  run(3.0);
  EXPECT_EQ(text(ui->finalTimeText), "00:59:600");
  EXPECT_EQ(text(ui->frontFlipText), "400");
  EXPECT_EQ(text(ui->backFlipText), "200");
  EXPECT_EQ(text(ui->coinsCollectedText), "12");
  EXPECT_EQ(text(ui->scoreText), "30");
  EXPECT_EQ(text(ui->TotalCoinsText), "42");
}

TEST_F(ScreensFixture, StuntCounterClosesFourSecondsAfterItOpened) {
  label("stunts", ui->gameplayStuntsText);
  GameObject& pop = GameObject::Create("pop");
  // This parent link is the one tie the test makes between the controller's counter and the
  // animation.
  ui->gameplayStuntsText->gameObject().transform().SetParent(&pop.transform(), false);
  PanelAnimation& anim = pop.AddComponent<PanelAnimation>();
  ui->StuntsTween();
  EXPECT_TRUE(anim.isOpen());
  // The calls at 2.0 s and 3.0 s fall inside the first opening. Open at 3.9 s and closed at 4.1 s
  // means the four seconds run from the first call.
  run(2.0);
  ui->StuntsTween();  // more flips do not extend it
  run(1.0);
  ui->StuntsTween();
  run(0.9);
  EXPECT_TRUE(anim.isOpen());
  run(0.2);
  EXPECT_FALSE(anim.isOpen());
  ui->StuntsTween();
  EXPECT_TRUE(anim.isOpen());
}

TEST_F(ScreensFixture, ShareWritesRequestAndReports) {
  auto sheet = std::make_shared<RecordingShareSheet>();
  ShareSheet::Install(sheet);
  label("final", ui->finalTimeText);
  ui->finalTimeText->text = "00:59:600";
  fake->level = 4;
  const auto dir = std::filesystem::temp_directory_path() / "tf_share_ui";
  std::filesystem::create_directories(dir);
  fake->cacheDir = dir.string();
  ui->storeLink = "https://store.example/trailflip";
  ui->ShareScreenShot();
  engine.frame(8333);
  // Taken out before the ASSERT, which could leave the test early with the sheet still installed;
  // the local pointer keeps the requests readable.
  ShareSheet::Install(nullptr);
  ASSERT_EQ(sheet->requests.size(), 1u);
  EXPECT_EQ(sheet->requests[0].subject, "Beat Me!");
  EXPECT_EQ(sheet->requests[0].text,
            "I Just Beat This Level in 00:59:600.Check out how quick you "
            "are:\nhttps://store.example/trailflip");
  EXPECT_TRUE(ui->SSTaken);
  EXPECT_EQ(ui->filePath, (dir / "shared img.png").string());
  const std::vector<std::string> expected = {
      R"({"kind":"analytics","event":"LevelDesignEvents","param":"ShareScreenShot","value":"Level4"})",
      R"({"kind":"design","id":"LevelDesignEvents:ShareScreenShots:Level4"})",
  };
  // Compared before RestartButton is called, since that sends reports of its own.
  EXPECT_EQ(lines(), expected);
  // Leaving deletes the picture only once shared.
  std::ofstream(ui->filePath) << "png";
  ui->DeleteScreenShot();
  EXPECT_FALSE(std::filesystem::exists(ui->filePath));
  EXPECT_FALSE(ui->SSTaken);
  std::ofstream(ui->filePath) << "png";
  ui->RestartButton();
  EXPECT_TRUE(std::filesystem::exists(ui->filePath)) << "not shared this time: left alone";
  std::filesystem::remove_all(dir);
}

TEST_F(ScreensFixture, ShareNoticeSaysWhetherTheTextWasCopied) {
  const auto dir = std::filesystem::temp_directory_path() / "tf_share_notice";
  std::filesystem::remove_all(dir);
  ShareSheet::Install(std::make_shared<DesktopShareSheet>((dir / "share").string()));
  fake->cacheDir = dir.string();
  label("final", ui->finalTimeText)->text = "00:59:600";
  label("notice", ui->shareNoticeText);
  ui->shareNotice = ui->shareNoticeText->gameObject();
  ui->shareNotice->SetActive(false);

  std::string copied;
  struct Case {
    bool clipboardWorks;
    const char* says;
  };
  for (const Case c : {Case{true, "Share text copied to the clipboard"},
                       Case{false, "Could not copy the share text"}}) {
    SCOPED_TRACE(c.says);
    copied.clear();
    // Holds works by value because the handler stays installed after this pass; copied is held by
    // reference and outlives the final Install(nullptr).
    Clipboard::Install([&copied, works = c.clipboardWorks](const std::string& t) {
      if (works) copied = t;
      return works;
    });
    ui->ShareScreenShot();
    engine.frame(8333);
    EXPECT_TRUE(ui->shareNotice->activeSelf());
    // rfind from position 0 is a starts-with test, so the notice may go on after these words.
    EXPECT_EQ(text(ui->shareNoticeText).rfind(c.says, 0), 0u) << text(ui->shareNoticeText);
    EXPECT_EQ(copied.empty(), !c.clipboardWorks);
    if (c.clipboardWorks) {
      EXPECT_EQ(copied.rfind("I Just Beat This Level in 00:59:600.", 0), 0u);
    }
  }
  Clipboard::Install(nullptr);
  ShareSheet::Install(nullptr);
  ui->ShareScreenShot();
  engine.frame(8333);
  EXPECT_EQ(text(ui->shareNoticeText), "Sharing is not available here");
  std::filesystem::remove_all(dir);
}

/// The revive path end to end on the simulated ad network, its videos closed by their control.
class ReviveFixture : public HudFixture {
 protected:
  AdsManager* ads = nullptr;
  // The base SetUp comes first because the ads object needs its engine and scene. Services are
  // switched off before Initialize, and the 0.6 s let the first videos load, so that a test can
  // request one straight away.
  void SetUp() override {
    HudFixture::SetUp();
    AdsManager::installServices = false;
    GameObject& go = GameObject::Create("Ads");
    ads = &go.AddComponent<AdsManager>();
    ads->Initialize(false);
    run(0.6);  // first videos load
  }
  // The closing quote in the search string matters: it keeps ReviveAdShown and ReviveAdFailed out
  // of the count.
  int reviveReports() const {
    int n = 0;
    for (const auto& l : lines()) n += l.find("\"Revive\"") != std::string::npos ? 1 : 0;
    return n;
  }
};

TEST_F(ReviveFixture, CrashBeforeACheckpointOffersRestartOnly) {
  ui->OnCrash();
  EXPECT_TRUE(on(ui->LevelFailedPanel));
  EXPECT_TRUE(on(ui->restartGameOver_Panel));
  EXPECT_FALSE(on(ui->goToCheckpoint_RewardedVideoPanel));
  EXPECT_FALSE(on(ui->inGameUIPanel));
  EXPECT_EQ(reviveReports(), 2);
}

// Runs the whole path twice, so state left over from the first revive would show in the second.
// Each pass adds two Revive reports and one checkpoint reset; the reset count stays at failure - 1
// until the close control is pressed.
TEST_F(ReviveFixture, WatchedVideoRevivesAtTheCheckpointEachTime) {
  fake->mode = 1;
  fake->reverse = 3.0f;
  fake->fullTime = 90.0f;
  Motorcycle_Controller::hasEnterenCheckpoint = true;
  for (int failure = 1; failure <= 2; ++failure) {
    SCOPED_TRACE(failure);
    fake->reverse = 0.0f;  // time ran out
    ui->OnCrash();
    EXPECT_TRUE(on(ui->goToCheckpoint_RewardedVideoPanel));
    EXPECT_EQ(reviveReports(), 2 * failure) << "reports are sent on every failure";
    ui->RewardShow();
    EXPECT_EQ(ads->RewardType, "") << "the request took its kind";
    EXPECT_EQ(fake->count("resetToCheckpoint"), failure - 1) << "paid only at the end of the video";
    run(5.2);
    EXPECT_EQ(fake->count("resetToCheckpoint"), failure - 1)
        << "the video waits for its close control";
    ASSERT_TRUE(PressShown(ads->gameObject(), "AdClose", [this] { run(0.02); }));
    EXPECT_EQ(fake->count("resetToCheckpoint"), failure);
    EXPECT_FLOAT_EQ(fake->reverse, 90.0f) << "countdown restarted in full";
    EXPECT_FALSE(on(ui->LevelFailedPanel));
    EXPECT_FALSE(on(ui->goToCheckpoint_RewardedVideoPanel));
    EXPECT_FALSE(on(ui->NoThanks_Object));
    EXPECT_TRUE(on(ui->inGameUIPanel));
    run(1.0);  // next video loads
  }
  int shown = 0;
  for (const auto& l : lines()) shown += l.find("ReviveAdShown") != std::string::npos ? 1 : 0;
  EXPECT_EQ(shown, 2);
}

TEST_F(ReviveFixture, SkippedOrMissingVideoPaysNothing) {
  Motorcycle_Controller::hasEnterenCheckpoint = true;
  // The cast reaches the config of the simulated class, so it relies on both networks being
  // simulated ones here.
  for (auto* net : {ads->networkA.get(), ads->networkB.get()}) {
    static_cast<SimulatedAdNetwork*>(net)->config().fill = AdFill::Skip;
  }
  ui->OnCrash();
  ui->RewardShow();
  run(6.0);
  EXPECT_EQ(fake->count("resetToCheckpoint"), 0);
  EXPECT_TRUE(on(ui->LevelFailedPanel));
  for (auto* net : {ads->networkA.get(), ads->networkB.get()}) {
    static_cast<SimulatedAdNetwork*>(net)->config().fill = AdFill::Empty;
  }
  // Networks that are Empty from construction replace the old ones, so no video loaded earlier can
  // answer the next request.
  ads->networkA =
      std::make_shared<SimulatedAdNetwork>("A", SimulatedAdNetwork::Config{AdFill::Empty});
  ads->networkB =
      std::make_shared<SimulatedAdNetwork>("B", SimulatedAdNetwork::Config{AdFill::Empty});
  ui->RewardShow();
  EXPECT_TRUE(on(ui->videoNotAvailable));
  EXPECT_TRUE(on(ui->goToCheckpoint_RewardedVideoPanel)) << "the offer stays";
  EXPECT_NE(lines().back().find("ReviveAdFailed"), std::string::npos);
}

}  // namespace
}  // namespace tf::testing
