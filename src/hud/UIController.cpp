/*
 * Turns messages sent by name, and direct calls, into panel changes, labels, reports and ads,
 * while Update copies the run's numbers to the labels. Ride state comes through the HudLevel from
 * lvl() and the static counters of Motorcycle_Controller. Steps that take time are coroutines, and
 * flags such as limitStart, hopOnce and SSTaken tell later calls where they stand. A crash leads
 * to OnCrash, then to RewardCompleted or a restart; a finish leads through OnLevelComplete to the
 * captures, the counts and the stars. Leaving ends in a reload of the active scene or a load of
 * scene 0.
 */
#include "hud/UIController.h"

#include <algorithm>
#include <cstdio>

#include "data/WatchMode.h"
#include "hud/ClockText.h"
#include "hud/HudLevel.h"
#include "hud/HudWidgets.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/services/Analytics.h"
#include "platform/services/ShareSheet.h"
#include "ride/Motorcycle_Controller.h"
#include "services/AdsManager.h"
#include "services/AnalyticsReports.h"
#include "services/ShareScreenShot.h"

namespace tf {

UIController* UIController::instance = nullptr;

namespace {
using hudw::SetActive;
using hudw::SetLabel;

// Restart, next level and the rate-us path all come through here: a level is chosen by the stored
// number, not by a scene of its own, so loading the same scene again is enough.
void ReloadActiveScene() { SceneManager::LoadScene(SceneManager::GetActiveScene().buildIndex()); }
}  // namespace

// Messages are registered on construction, so the names are known before Awake runs.
UIController::UIController() { registerMessages(); }
// Clears the pointer only if it is still this object's: another controller may have taken it in
// its own Awake, and that one must stay reachable. OnDestroy makes the same check, and running
// both does no harm.
UIController::~UIController() {
  if (instance == this) instance = nullptr;
}

// Creates the link on first use and keeps it, so a level assigned beforehand is used instead. The
// reference stays valid only while the level field isn't replaced.
HudLevel& UIController::lvl() {
  if (!level) level = InstalledHudLevel();
  return *level;
}

void UIController::registerMessages() {
  // Wraps a method without parameters as a message handler. fn is captured by value because the
  // handler runs long after op has returned; this is captured as a pointer, so the handlers must
  // not outlive the controller.
  auto op = [this](const char* name, void (UIController::*fn)()) {
    RegisterMessage(name, [this, fn](const MessageArg&) { (this->*fn)(); });
  };
  // The strings are the keys senders use, odd spellings included. Renaming a method is harmless,
  // but changing its string cuts off whoever still sends the old one.
  op("SetInfoChallange", &UIController::SetInfoChallange);
  op("Discleinfo", &UIController::Discleinfo);
  op("TimerIncrease", &UIController::TimerIncrease);
  op("OnCrash", &UIController::OnCrash);
  op("FailOnSuccesses", &UIController::FailOnSuccesses);
  op("StartFuneralScene", &UIController::StartFuneralScene);
  op("RewardShow", &UIController::RewardShow);
  op("RewardCompleted", &UIController::RewardCompleted);
  op("CallFailAd", &UIController::CallFailAd);
  op("OnLevelComplete", &UIController::OnLevelComplete);
  op("ShareScreenShot", &UIController::ShareScreenShot);
  op("PauseButton", &UIController::PauseButton);
  op("ResumeButton", &UIController::ResumeButton);
  op("RestartButton", &UIController::RestartButton);
  op("RaceGhostButton", &UIController::RaceGhostButton);
  op("WatchReplayButton", &UIController::WatchReplayButton);
  op("LoadMainMenu", &UIController::LoadMainMenu);
  op("LoadNextLevelButton", &UIController::LoadNextLevelButton);
  op("nextScene", &UIController::nextScene);
  op("ActivateLoadingPanel", &UIController::ActivateLoadingPanel);
  op("DeleteScreenShot", &UIController::DeleteScreenShot);
  op("StuntStart", &UIController::StuntStart);
  op("StuntStart_2", &UIController::StuntStart_2);
  op("StuntStart_3", &UIController::StuntStart_3);
  op("CheckpointButtonDown", &UIController::CheckpointButtonDown);
  op("CheckpointButtonUp", &UIController::CheckpointButtonUp);
  op("StuntsTween", &UIController::StuntsTween);
  // These three carry a value, which is unpacked from the message before the call, so they can't
  // go through op.
  RegisterMessage("StartTutorial", [this](const MessageArg& a) { StartTutorial(ArgString(a)); });
  RegisterMessage("RateusButton", [this](const MessageArg& a) { RateusButton(ArgInt(a)); });
  RegisterMessage("BikeBunnyHop", [this](const MessageArg& a) { BikeBunnyHop(ArgFloat(a)); });
}

void UIController::playButtonSound() { hudw::PlayOnce(audioSource, Button_Sound); }

// ---------------------------------------------------------------- set-up and HUD

void UIController::Awake() {
  instance = this;
  if (AdsManager::Instance) AdsManager::Instance->HideBanner();
  lvl().setGlobalVolume(1.0f);
}

void UIController::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void UIController::Start() {
  HudLevel& l = lvl();
  const int n = l.currentLevel();
  // Only set 0 has these lessons. Level 1 opens with the race lesson, which leaves accelerate as
  // the one control button of the six shown. Level 2 starts without hop and lean buttons; a later
  // StartTutorial with "hop", "leftTilt" or "RightTilt" brings the matching one back.
  if (l.levelModes() == 0 && l.careerLevelIsTutorial(n)) {
    if (n == 1) {
      StartTutorial("race");
      l.activateTutorialTriggers(1);
    } else if (n == 2) {
      SetActive(hop, false);
      SetActive(left, false);
      SetActive(right, false);
      l.activateTutorialTriggers(2);
    }
  }
  SetLabel(levelNumberText, "LEVEL " + std::to_string(n));
  if (AdsManager::Instance) AdsManager::Instance->HideBigBanner();
}

void UIController::Update() {
  HudLevel& l = lvl();
  // The lean lesson belongs to the career set: limiting lean in another set's level 2 would
  // make its flips impossible.
  if (l.levelModes() == 0 && l.currentLevel() == 2 && l.careerLevelIsTutorial(2)) {
    // limitStart stays true for the whole cycle, so holding the lean doesn't restart the timer
    // each frame. Once limitTimer clears it, a lean still held begins a new cycle on the next
    // Update.
    if (l.bikeLeft() && !limitStart) {
      StopCoroutine("limitTimer");
      StartCoroutine("limitTimer", limitTimer());
      limitStart = true;
    }
    if (l.bikeRight() && !limitStartRight) {
      StopCoroutine("limitTimerRight");
      StartCoroutine("limitTimerRight", limitTimerRight());
      limitStartRight = true;
    }
  }
  // Set 1 is the challenge set: it shows the remaining time and the stunts done out of those
  // required, such as "2/5". The other sets show the elapsed time and the score.
  if (l.levelModes() == 1) {
    setIfChanged(gameplayTimerText, clocktext::Hundredths(l.reverseTime()));
    setIfChanged(gameplayStuntsText,
                 std::to_string(FinshedStunt) + "/" + std::to_string(RequiredStunts));
  } else {
    setIfChanged(gameplayTimerText, clocktext::Hundredths(l.gameplayTimer()));
    setIfChanged(gameplayStuntsText, std::to_string(Motorcycle_Controller::score));
  }
  setIfChanged(gameplayCoinsText, std::to_string(l.gameplayCoinsCollected()));
  // A new bike starts its count at zero again.
  if (Motorcycle_Controller::perfectLandings < perfectSeen_) perfectSeen_ = 0;
  // Compares totals instead of waiting for an event, so two landings between two frames give one
  // popup. With 3 seen and a new bike at 0, the reset above makes its first landing, 1, count as
  // new.
  if (Motorcycle_Controller::perfectLandings > perfectSeen_) {
    perfectSeen_ = Motorcycle_Controller::perfectLandings;
    if (GameObject* p = perfectPopup.get()) {
      p->SetActive(false);
      p->SetActive(true);  // pops in again for a landing that follows close on the last
      // The hide timer of the previous popup is stopped first; left running, it would cut the new
      // popup short.
      StopCoroutine("hidePerfect");
      StartCoroutine("hidePerfect", hidePerfect());
    }
  }
}

Coroutine UIController::hidePerfect() {
  co_await WaitSeconds(perfectPopupSeconds);
  if (GameObject* p = perfectPopup.get()) p->SetActive(false);
}

void UIController::setIfChanged(const Ref<Text>& label, const std::string& text) {
  // Labels re-lay out their glyphs on every write; the HUD mostly shows the same values.
  if (hudw::LabelText(label) != text) SetLabel(label, text);
}

// leftfalse is true from 0.2 s to 3.2 s after the lean began. The short delay lets the lean take
// effect before the limit sets in. limitStart is cleared last, so a new cycle can't overlap this
// one. limitTimerRight does the same with its own flags, so both sides can run at once.
Coroutine UIController::limitTimer() {
  co_await WaitSeconds(0.2f);
  leftfalse = true;
  co_await WaitSeconds(3.0f);
  leftfalse = false;
  limitStart = false;
}

Coroutine UIController::limitTimerRight() {
  co_await WaitSeconds(0.2f);
  rightfalse = true;
  co_await WaitSeconds(3.0f);
  rightfalse = false;
  limitStartRight = false;
}

// Fills the briefing with the values of this moment, so the required counts and the reverse time
// must be set before the message is sent. Later changes to them don't reach these labels.
void UIController::SetInfoChallange() {
  HudLevel& l = lvl();
  SetActive(challangeInfoPanel, true);
  SetLabel(totalTimeText, clocktext::Hundredths(l.reverseTime()));
  SetLabel(totalStuntText, std::to_string(RequiredStunts));
  SetLabel(frontFlipTextChallange, std::to_string(RequiredStuntsFront));
  SetLabel(backFlipTextChallange, std::to_string(RequiredStuntsBack));
}

void UIController::Discleinfo() { StartCoroutine("disableinfo", disableinfo()); }

// The briefing closes one frame after the request, and the countdown panel is up before startRace
// is called.
Coroutine UIController::disableinfo() {
  co_await NextFrame{};
  SetActive(challangeInfoPanel, false);
  SetActive(startCountdownPanel, true);
  lvl().startRace(2.0f);
}

// Ignored outside the challenge set, where no time runs down. With 12.5 s left and the default
// bonus of 5, the clock goes on from 17.5 s.
void UIController::TimerIncrease() {
  HudLevel& l = lvl();
  if (l.levelModes() != 1) return;
  SetActive(TimerHint, true);
  l.setReverseTime(l.reverseTime() + checkpointBonusSeconds);
}

void UIController::StartTutorial(const std::string& tutorialType) {
  lvl().speedDecrease();
  // Each row ties a lesson to its button and its hint through member pointers. The table holds no
  // objects, so it can be static and still serve whichever controller is current.
  struct Row {
    const char* type;
    Ref<GameObject> UIController::*button;
    Ref<GameObject> UIController::*hint;
  };
  static const Row rows[] = {
      {"race", &UIController::accelerate, &UIController::raceTutorial},
      {"brake", &UIController::brake, &UIController::brakeTutorial},
      {"reverse", &UIController::reverse, &UIController::reverseTutorial},
      {"leftTilt", &UIController::left, &UIController::leftTutorial},
      {"RightTilt", &UIController::right, &UIController::rightTutorial},
      {"hop", &UIController::hop, &UIController::hopTutorial},
  };
  const Row* chosen = nullptr;
  // The match is exact, case included: "leftTilt" but "RightTilt".
  for (const Row& r : rows) {
    if (tutorialType == r.type) chosen = &r;
  }
  if (!chosen) return;  // any other type only slows the bike
  // One pass both shows the chosen pair and hides the other five: "brake" leaves only the brake
  // button and brakeTutorial up. Controls taught earlier are hidden too until something else shows
  // them.
  for (const Row& r : rows) {
    SetActive(this->*r.button, &r == chosen);
    SetActive(this->*r.hint, &r == chosen);
  }
  if (tutorialType == "hop") lvl().holdBikeForTutorial();
}

// ---------------------------------------------------------------- failure and revive

void UIController::OnCrash() {
  HudLevel& l = lvl();
  SetActive(LevelFailedPanel, true);
  // A checkpoint reached in this run decides the offer: a revive by video with a way to decline,
  // or only a restart. RewardCompleted takes down both panels, so either branch can be undone.
  if (Motorcycle_Controller::hasEnterenCheckpoint) {
    SetActive(goToCheckpoint_RewardedVideoPanel, true);
    // The revive hid the decline; every new offer has its way out again.
    SetActive(NoThanks_Object, true);
  } else {
    SetActive(restartGameOver_Panel, true);
  }
  SetActive(inGameUIPanel, false);
  // The funeral cut-scene leads here; left up, it would cover the screen and take its taps.
  SetActive(cutSceneObject, false);
  reports::LevelCrash(l.levelModes(), l.currentLevel());
  if (AdsManager::Instance) AdsManager::Instance->ShowBigBanner(4);
}

void UIController::FailOnSuccesses() {
  StartCoroutine("FailOnSuccesses", failOnSuccessesSequence());
}

// A run finished without the required stunts shows its notice for 2 s, then the failure panel with
// the restart choice alone; no revive is offered, whatever checkpoint was reached.
Coroutine UIController::failOnSuccessesSequence() {
  SetActive(failedStuntPanelOnComplete, true);
  co_await WaitSeconds(2.0f);
  SetActive(failedStuntPanelOnComplete, false);
  SetActive(LevelFailedPanel, true);
  SetActive(restartGameOver_Panel, true);
  reports::ChallengeStuntFail(lvl().currentLevel());
}

void UIController::StartFuneralScene() { StartCoroutine("StartFuneralScene", funeralSequence()); }

// The same tween is played twice, first to cover the screen and then, with the cut-scene switched
// on behind it, to uncover it. That is why the scene waits 0.5 s. levelFailed follows 3.5 s after
// the start.
Coroutine UIController::funeralSequence() {
  Ref<PanelAnimation> fade = hudw::TweenOn(FadePanel.get());
  hudw::PlayOpenClose(fade);
  SetActive(inGameUIPanel, false);
  co_await WaitSeconds(0.5f);
  SetActive(cutSceneObject, true);
  hudw::PlayOpenClose(fade);
  co_await WaitSeconds(3.0f);
  lvl().levelFailed(2.0f);
  co_await WaitSeconds(2.0f);
}

// Only offers the video; the revive itself happens in RewardCompleted. RewardType is set before
// the call so that it is in place when the video starts. Without an ads manager shown stays false,
// and the player gets the same notice as when no video is available.
void UIController::RewardShow() {
  const int n = lvl().currentLevel();
  bool shown = false;
  if (AdsManager* ads = AdsManager::Instance) {
    ads->RewardType = "CheckPoint";
    shown = ads->ShowRewardedVideo(1);
  }
  if (shown) {
    reports::LevelDesign("ReviveAdShown", n);
  } else {
    SetActive(videoNotAvailable, true);
    reports::LevelDesign("ReviveAdFailed", n);
  }
}

// Undoes what the failure put on screen and returns the bike to its checkpoint. LevelFailedPanel,
// FailedTimesUp and cutSceneObject must all go down, because panelStopsRide checks each of them
// and one left up would keep the riding keys blocked.
void UIController::RewardCompleted() {
  HudLevel& l = lvl();
  l.setGlobalVolume(1.0f);
  SetActive(LevelFailedPanel, false);
  SetActive(inGameUIPanel, true);
  reviveStart = false;
  if (l.levelModes() == 1) l.setReverseTimer();
  l.clearFinishedAndBrake();
  SetActive(goToCheckpoint_RewardedVideoPanel, false);
  SetActive(restartGameOver_Panel, false);
  SetActive(NoThanks_Object, false);
  SetActive(FailedTimesUp, false);
  SetActive(videoNotAvailable, false);
  l.resetToCheckpoint();
  SetActive(cutSceneObject, false);
  if (l.levelModes() == 0 && l.careerLevelIsTutorial(l.currentLevel())) SetActive(hintActive, true);
  if (AdsManager::Instance) AdsManager::Instance->HideBigBanner();
}

bool UIController::panelStopsRide() const {
  for (const Ref<GameObject>* panel :
       {&pausePanel, &LevelFailedPanel, &failedStuntPanelOnComplete, &FailedTimesUp,
        &cutSceneObject, &levelCompletePanel, &LoadingPanel}) {
    // activeInHierarchy is used so that a panel under a hidden parent doesn't count. A panel the
    // scene never linked is skipped.
    if (const GameObject* g = panel->get(); g && g->activeInHierarchy()) return true;
  }
  return false;
}

void UIController::CallFailAd() {
  if (AdsManager::Instance) AdsManager::Instance->ShowInterstitial(3);
}

// ---------------------------------------------------------------- level complete

void UIController::OnLevelComplete() {
  HudLevel& l = lvl();
  SetActive(inGameUIPanel, false);
  // Both texts are written before the capture sequence starts, so the pictures can't show those of
  // an earlier run.
  SetLabel(S_CurrentTime, "Total Time: " + clocktext::Seconds(l.gameplayTimer()));
  SetLabel(S_BestTime,
           "Best Time: " + clocktext::Seconds(l.bestTime(l.levelModes(), l.currentLevel())));
  StartCoroutine("TakeSSOnLevelComplete", TakeSSOnLevelComplete());
}

Coroutine UIController::TakeSSOnLevelComplete() {
  co_await EndOfFrame{};
  const int w = hudw::ScreenWidth();
  const int h = hudw::ScreenHeight();
  // Takes the largest centred square. At 1920 x 1080 the side is 1080 and x = 960 - 540 = 420. On
  // an upright 1080 x 1920 screen, 540 - 960 is negative, so x is held at 0 and the side is again
  // 1080.
  const int side = std::min(w, h);
  const int x = std::max(0, static_cast<int>(static_cast<float>(w) * 0.5f) - h / 2);
  TempTexture = share::CaptureScreen(x, 0, side, side);
  share::ShowPicture(ssImage, TempTexture, "share-square");
  // The square picture is put into the card before the card is shown. The waits for the end of a
  // frame let each change be drawn first, so the second capture holds the card with the picture in
  // it, and the third step can hide it again.
  SetActive(SSPanel, true);
  co_await EndOfFrame{};
  TempTexture2 = share::CaptureScreen(0, 0, w, h);
  share::ShowPicture(TempRawImage, TempTexture2, "share-card");
  co_await EndOfFrame{};
  SetActive(SSPanel, false);
  HudLevel& l = lvl();
  SetLabel(finalTimeText, clocktext::Thousandths(l.gameplayTimer()));
  SetActive(inGameUIPanel, false);
  SetActive(levelCompletePanel, true);
  if (AdsManager::Instance && !WatchMode::on) AdsManager::Instance->ShowBigBanner(4);
  // The result panel gets a frame on screen before the counters start. The five counts run side by
  // side, and only the two coin counts tick.
  co_await EndOfFrame{};
  LerpScoreText(0, frontflipScore, 0.0f, frontFlipText, "", "", 0);
  LerpScoreText(0, backflipScore, 0.0f, backFlipText, "", "", 0);
  LerpScoreText(0, l.gameplayCoinsCollected(), 0.0f, coinsCollectedText, "", "", 1);
  LerpScoreText(0, l.timeCompleteCoins(), 0.0f, scoreText, "", "", 0);
  LerpScoreText(0, l.rewardedCoins(), 0.0f, TotalCoinsText, "", "", 1);
  StartCoroutine("ShowRewardStars", ShowRewardStars());
}

void UIController::LerpScoreText(int start, int end, float totalTime, Ref<Text> textComponent,
                                 std::string textPrefix, std::string textSuffix, int soundplay) {
  StartCoroutine(
      countUp(start, end, textComponent, std::move(textPrefix), std::move(textSuffix), soundplay));
}

Coroutine UIController::countUp(int start, int end, Ref<Text> label, std::string prefix,
                                std::string suffix, int soundplay) {
  co_await NextFrame{};
  CountUp c{start, end};
  // Nothing to count, so the final value is written at once, without a tick.
  if (c.finishedAtOnce()) {
    SetLabel(label, prefix + std::to_string(end) + suffix);
    co_return;
  }
  while (!c.done()) {
    co_await WaitRealSeconds(0.01f);
    const long long v = c.step();
    SetLabel(label, prefix + std::to_string(v) + suffix);
    // Steps come every 0.01 s, faster than a sound ends, so a tick starts only when the source is
    // silent.
    if (soundplay != 0 && !hudw::IsPlaying(audioSource)) hudw::PlayOnce(audioSource, tickSound);
  }
  // Written once more after the loop, so the label ends on the exact value whatever the last step
  // was.
  SetLabel(label, prefix + std::to_string(end) + suffix);
}

Coroutine UIController::ShowRewardStars() {
  co_await WaitRealSeconds(1.0f);
  if (AdsManager::Instance) {
    AdsManager::Instance->ShowInterstitial(0);
    // The stars and buttons come once the player has closed the ad, on this same screen.
    co_await WaitUntil(
        [] { return !AdsManager::Instance || !AdsManager::Instance->FullScreenAdShowing(); });
  }
  HudLevel& l = lvl();
  // Limited to the stars the scene linked, so a larger reward can't index past the list. With a
  // count of 0 the loop is skipped and the buttons come at once.
  const int count = std::clamp(l.rewardedStars(), 0, static_cast<int>(stars.size()));
  for (int i = 0; i < count; ++i) {
    SetActive(stars[static_cast<std::size_t>(i)], true);
    // Each star takes 0.3 + 0.75 = 1.05 s, so three stars hold the buttons back for 3.15 s.
    co_await WaitRealSeconds(0.3f);
    co_await WaitRealSeconds(0.75f);
    if (lvl().showBestTimeNewRecord()) SetActive(newRecordObject, true);
  }
  hudw::PlayOpenClose(ButtonsAppComplete);
}

void UIController::ShareScreenShot() {
  StartCoroutine("TakeSSAndShare", TakeSSAndShare());
  const int n = lvl().currentLevel();
  reports::LevelDesign("ShareScreenShot", n);
  Analytics::DesignEvent("LevelDesignEvents:ShareScreenShots:Level" + std::to_string(n));
}

// Shares TempTexture2, the full-screen picture from TakeSSOnLevelComplete, so that sequence must
// have reached its second capture. SSTaken is set whatever the outcome, which lets
// DeleteScreenShot remove the file even after a share that failed.
Coroutine UIController::TakeSSAndShare() {
  co_await EndOfFrame{};
  filePath = lvl().temporaryCachePath() + "/shared img.png";
  const std::string notice = ShareSheet::Share(
      share::ResultRequest(TempTexture2, filePath, hudw::LabelText(finalTimeText), storeLink));
  SSTaken = true;
  if (!notice.empty()) {
    SetLabel(shareNoticeText, notice);
    // Off and on again, so a second share shows its line for the full time.
    SetActive(shareNotice, false);
    SetActive(shareNotice, true);
  }
}

// 0 means the player agreed to rate: the choice is stored and the level reloads after 4 s. Other
// values just close the panel, and ShowRateus is left as it was.
void UIController::RateusButton(int rte) {
  SetActive(rateUsPanel, false);
  if (rte != 0) {
    Analytics::LogEvent("LevelDesignEvents", "RateUsPanel", "NotNowClicked");
  } else {
    StartCoroutine("LoadLevel", LoadLevel());
    lvl().setPrefInt("ShowRateus", 1);
    Analytics::LogEvent("LevelDesignEvents", "RateUsPanel", "RateUsClicked");
  }
}

Coroutine UIController::LoadLevel() {
  co_await WaitSeconds(4.0f);
  ReloadActiveScene();
}

// ---------------------------------------------------------------- pause and navigation

void UIController::PauseButton() {
  HudLevel& l = lvl();
  // Stops game time for as long as the pause panel is up; ResumeButton, LoadMainMenu and
  // LoadNextLevelButton set it back to 1.
  Time::setTimeScale(0.0f);
  SetLabel(pauseGameplayTimeText, clocktext::Thousandths(l.gameplayTimer()));
  SetActive(inGameUIPanel, false);
  SetActive(pausePanel, true);
  if (AdsManager::Instance) AdsManager::Instance->HideBanner();
  reports::LevelButton(reports::Button::Pause, l.levelModes(), l.currentLevel());
  if (AdsManager::Instance) AdsManager::Instance->ShowBigBanner(4);
}

void UIController::ResumeButton() {
  playButtonSound();
  HudLevel& l = lvl();
  SetActive(pausePanel, false);
  SetActive(inGameUIPanel, true);
  Time::setTimeScale(1.0f);
  reports::LevelButton(reports::Button::Resume, l.levelModes(), l.currentLevel());
  if (AdsManager::Instance) AdsManager::Instance->HideBigBanner();
}

void UIController::RestartButton() {
  playButtonSound();
  HudLevel& l = lvl();
  // The score is static and outlives the scene, so a reload alone would carry it into the new run.
  Motorcycle_Controller::score = 0;
  // The lines below still use this controller and its level link, so they rely on LoadScene
  // leaving both alive until the method returns.
  ReloadActiveScene();
  DeleteScreenShot();
  reports::LevelButton(reports::Button::Restart, l.levelModes(), l.currentLevel());
  if (AdsManager::Instance) AdsManager::Instance->HideBigBanner();
}

// The hook runs first because the restart loads the scene, and the request has to be in place by
// then. With no hook set, this is a plain restart.
void UIController::RaceGhostButton() {
  if (raceGhost) raceGhost();
  RestartButton();
}

void UIController::WatchReplayButton() {
  playButtonSound();
  if (watchReplay) watchReplay();
}

// The loading cover goes up at once and hides the panels, while LoadMain waits 2 s of real time
// before it loads scene 0.
void UIController::LoadMainMenu() {
  Time::setTimeScale(1.0f);
  playButtonSound();
  HudLevel& l = lvl();
  ActivateLoadingPanel();
  StartCoroutine("LoadMain", LoadMain());
  DeleteScreenShot();
  reports::LevelButton(reports::Button::MainMenu, l.levelModes(), l.currentLevel());
  if (AdsManager::Instance) AdsManager::Instance->HideBigBanner();
}

Coroutine UIController::LoadMain() {
  co_await WaitRealSeconds(2.0f);
  SceneManager::LoadScene(0);
}

void UIController::LoadNextLevelButton() {
  HudLevel& l = lvl();
  Time::setTimeScale(1.0f);
  Motorcycle_Controller::score = 0;
  // Set and number are read before CurrentLevel is rewritten, so the report names the level just
  // finished and not the one coming up.
  const int set = l.levelModes();
  const int n = l.currentLevel();
  l.setPrefInt("CurrentLevel", NextLevelNumber(n, l.levelCount(set)));
  reports::LevelButton(reports::Button::NextLevel, set, n);
  DeleteScreenShot();
  ActivateLoadingPanel();
  l.setFog(false);
  StartCoroutine("LoadnextScene", LoadnextScene());
  if (AdsManager::Instance) AdsManager::Instance->HideBigBanner();
}

Coroutine UIController::LoadnextScene() {
  co_await WaitSeconds(2.0f);
  // When a first bike offer is due, the way leads to scene 0 with the vehicle selection requested.
  // CurrentLevel has already been advanced by then, so the next level isn't lost by the detour.
  if (lvl().firstBikeOfferDue()) {
    lvl().showVehicleSelectionNext();
    SceneManager::LoadScene(0);
    co_return;
  }
  co_await WaitRealSeconds(1.0f);
  ReloadActiveScene();
}

void UIController::nextScene() { ReloadActiveScene(); }

// Besides covering the screen, LoadingPanel makes panelStopsRide true, so the bike ignores its
// riding keys until the new scene is there.
void UIController::ActivateLoadingPanel() {
  SetActive(LoadingPanel, true);
  SetActive(LoadingModels, true);
  SetActive(inGameUIPanel, false);
  SetActive(pausePanel, false);
  SetActive(levelCompletePanel, false);
  SetActive(LevelFailedPanel, false);
  SetActive(startCountdownPanel, false);
  lvl().setFog(false);
  if (AdsManager::Instance) AdsManager::Instance->HideBigBanner();
}

// Acts only after a share has set SSTaken, and clears it, so a second call does nothing. The
// resets give up this controller's hold on the pictures; anyone else sharing them keeps theirs.
void UIController::DeleteScreenShot() {
  if (!SSTaken) return;
  if (!filePath.empty()) std::remove(filePath.c_str());
  TempTexture2.reset();
  TempTexture.reset();
  SSTaken = false;
}

// ---------------------------------------------------------------- touch controls

void UIController::BikeBunnyHop(float direction) {
  // A hop is refused while the last one is under 1.5 s old or the bike can't be controlled.
  // Tutorialpanel also reads hopOnce as the sign that the player has hopped, so it must stay true
  // long enough for an Update to see it.
  if (hopOnce || !Motorcycle_Controller::isControllable) return;
  hopOnce = true;
  lvl().hop(direction);
  StartCoroutine("hopDelay", hopDelay());
}

Coroutine UIController::hopDelay() {
  co_await WaitSeconds(1.5f);
  hopOnce = false;
}

void UIController::StuntStart() { lvl().performStunt(1); }
void UIController::StuntStart_2() { lvl().performStunt(2); }
void UIController::StuntStart_3() { lvl().performStunt(3); }

void UIController::CheckpointButtonDown() {
  checkpointDown = true;
  StartCoroutine(checkpointCheck());
}

void UIController::CheckpointButtonUp() { StartCoroutine(checkpointCheck()); }

Coroutine UIController::checkpointCheck() {
  co_await WaitRealSeconds(1.0f);
  if (!checkpointDown) co_return;
  checkpointDown = false;
  lvl().resetLevel();
}

// The tween sits on the parent of the stunt text, so the whole counter moves and not just its
// digits. A call while it is open returns early and doesn't lengthen the 4 s.
void UIController::StuntsTween() {
  GameObject* counter = hudw::LabelObject(gameplayStuntsText);
  Transform* parent = counter ? counter->transform().parent() : nullptr;
  Ref<PanelAnimation> tween = hudw::TweenOn(parent ? &parent->gameObject() : nullptr);
  if (hudw::IsOpen(tween)) return;
  hudw::PlayOpenClose(tween);
  StopCoroutine("stuntsGoBack");
  StartCoroutine("stuntsGoBack", stuntsGoBack(tween));
}

Coroutine UIController::stuntsGoBack(Ref<PanelAnimation> tween) {
  co_await WaitSeconds(4.0f);
  // PlayOpenClose toggles, so the state is checked first: a counter closed in the meantime would
  // otherwise be opened again.
  if (hudw::IsOpen(tween)) hudw::PlayOpenClose(tween);
}

}  // namespace tf
