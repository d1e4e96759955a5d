#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

namespace tf {

class Text;
class Image;
class Slider;
class PanelAnimation;
class AudioSource;
class AudioClip;
class HudLevel;
struct RgbImage;

/// The one interface controller of a gameplay scene: head-up display, challenge briefing and
/// start countdown, tutorial control sets and lean limiter, failure and revive screens, the
/// level-complete screen, pause and navigation, touch buttons and stunt buttons.
/// Fields are set by the scene builder (BuildGameplayUi); the level controller and the bike
/// read and write the public counters directly.
class UIController : public Behaviour {
 public:
  /// The controller of the loaded scene, set when the object is created.
  static UIController* instance;

  UIController();
  ~UIController() override;

  // Panels, texts and sounds the gameplay scene links in when it builds the HUD.
  bool reviveStart = false;
  Ref<GameObject> NoThanks_Object;
  Ref<GameObject> inGameUIPanel;
  Ref<GameObject> pausePanel;
  Ref<GameObject> levelCompletePanel;
  Ref<GameObject> LevelFailedPanel;
  Ref<GameObject> LoadingPanel;
  Ref<GameObject> LoadingModels;
  std::shared_ptr<const AudioClip> Button_Sound;
  Ref<Text> currentOpenedLevel;
  Ref<GameObject> goToCheckpoint_RewardedVideoPanel;
  Ref<GameObject> restartGameOver_Panel;
  Ref<GameObject> videoNotAvailable;
  Ref<GameObject> startCountdownPanel;
  Ref<GameObject> failedStuntPanelOnComplete;
  Ref<Text> gameplayTimerText;
  Ref<Text> gameplayStuntsText;
  Ref<Text> gameplayCoinsText;
  Ref<GameObject> wheeleBG;
  /// The short "PERFECT" popup shown when both wheels land together.
  Ref<GameObject> perfectPopup;
  float perfectPopupSeconds = 0.9f;
  Ref<GameObject> TimerHint;
  Ref<GameObject> splitHint;
  Ref<Image> splitHintImage;
  Ref<Text> splitHintText;
  Ref<GameObject> FailedTimesUp;
  Ref<Text> levelNumberText;
  Ref<Slider> playerProgressSlider;
  Ref<GameObject> checkpointsProgressSliderVal;
  Ref<Text> pauseGameplayTimeText;
  std::vector<Ref<GameObject>> stars;
  Ref<GameObject> newRecordObject;
  Ref<Text> finalTimeText;
  Ref<Text> scoreText;
  Ref<Text> frontFlipText;
  Ref<Text> backFlipText;
  Ref<Text> coinsCollectedText;
  Ref<Text> TotalCoinsText;
  int frontflipScore = 0;
  int backflipScore = 0;
  int FinshedStunt = 0;
  int RequiredStunts = 0;
  int RequiredStuntsFront = 0;
  int RequiredStuntsBack = 0;
  Ref<PanelAnimation> ButtonsAppComplete;
  Ref<AudioSource> audioSource;
  std::shared_ptr<const AudioClip> tickSound;
  Ref<GameObject> accelerate;
  Ref<GameObject> reverse;
  Ref<GameObject> brake;
  Ref<GameObject> left;
  Ref<GameObject> right;
  Ref<GameObject> hop;
  bool checkpointDown = false;
  Ref<Image> ssImage;
  Ref<Text> S_CurrentTime;
  Ref<Text> S_BestTime;
  Ref<GameObject> SSPanel;
  Ref<Image> TempRawImage;
  std::string filePath;
  std::shared_ptr<RgbImage> TempTexture;
  std::shared_ptr<RgbImage> TempTexture2;
  bool SSTaken = false;
  Ref<GameObject> rateUsPanel;
  Ref<Text> totalTimeText;
  Ref<Text> totalStuntText;
  Ref<Text> frontFlipTextChallange;
  Ref<Text> backFlipTextChallange;
  Ref<GameObject> challangeInfoPanel;
  Ref<GameObject> cutSceneObject;
  Ref<GameObject> FadePanel;
  Ref<GameObject> raceTutorial;
  Ref<GameObject> brakeTutorial;
  Ref<GameObject> reverseTutorial;
  Ref<GameObject> leftTutorial;
  Ref<GameObject> rightTutorial;
  Ref<GameObject> hopTutorial;
  Ref<GameObject> hintActive;
  bool hopOnce = false;
  bool limitStart = false;
  bool limitStartRight = false;
  bool leftfalse = false;
  bool rightfalse = false;

  // House fields (not scene configuration of the original table).
  /// The game's store page, appended to the share text.
  std::string storeLink = "https://trailflip.example/store";
  /// Seconds added by a checkpoint in a challenge level.
  float checkpointBonusSeconds = 5.0f;
  /// A short line on the result screen saying what became of a share (saved, copied, failed).
  Ref<GameObject> shareNotice;
  Ref<Text> shareNoticeText;
  /// The level controller, bike, data and presentation as the interface sees them; the game's
  /// own link is made on first use when none was set.
  std::shared_ptr<HudLevel> level;

  // Engine hooks.
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // HUD, briefing, tutorial.
  void SetInfoChallange();
  void Discleinfo();
  void TimerIncrease();
  void StartTutorial(const std::string& tutorialType);

  // Failure and revive. FailOnSuccesses and StartFuneralScene begin their timed sequences.
  void OnCrash();
  void FailOnSuccesses();
  void StartFuneralScene();
  void RewardShow();
  void RewardCompleted();
  void CallFailAd();
  /// Whether a screen that stops the ride is up: pause, a failure notice or the failure and
  /// revive screen, the crash cut-scene, the result screen or the loading cover. The bike's
  /// riding keys, R and C wait while it shows.
  bool panelStopsRide() const;

  // Level complete.
  void OnLevelComplete();
  void LerpScoreText(int start, int end, float totalTime, Ref<Text> textComponent,
                     std::string textPrefix, std::string textSuffix, int soundplay);
  void ShareScreenShot();
  void RateusButton(int rte);
  /// "Race ghost": the level again against its kept best (raceGhost asks for that first).
  void RaceGhostButton();
  /// "Watch replay": the run just ridden, played back (watchReplay does it).
  void WatchReplayButton();
  /// Set by the game's wiring, which knows ghosts and the replay viewer.
  static inline std::function<void()> raceGhost, watchReplay;

  // Pause and navigation.
  void PauseButton();
  void ResumeButton();
  void RestartButton();
  void LoadMainMenu();
  void LoadNextLevelButton();
  void nextScene();
  void ActivateLoadingPanel();
  void DeleteScreenShot();

  // Touch controls and stunts.
  void BikeBunnyHop(float direction);
  void StuntStart();
  void StuntStart_2();
  void StuntStart_3();
  void CheckpointButtonDown();
  void CheckpointButtonUp();
  void StuntsTween();

 private:
  int perfectSeen_ = 0;  // perfect landings already shown
  Coroutine hidePerfect();
  Coroutine limitTimer();
  Coroutine limitTimerRight();
  Coroutine disableinfo();
  Coroutine failOnSuccessesSequence();
  Coroutine funeralSequence();
  Coroutine TakeSSOnLevelComplete();
  Coroutine ShowRewardStars();
  Coroutine countUp(int start, int end, Ref<Text> label, std::string prefix, std::string suffix,
                    int soundplay);
  Coroutine TakeSSAndShare();
  Coroutine LoadLevel();
  Coroutine LoadMain();
  Coroutine LoadnextScene();
  Coroutine hopDelay();
  Coroutine checkpointCheck();
  Coroutine stuntsGoBack(Ref<PanelAnimation> tween);

  HudLevel& lvl();
  void setIfChanged(const Ref<Text>& label, const std::string& text);
  void registerMessages();
  void playButtonSound();
};

}  // namespace tf
