/*
 * Runs one level from set-up to result. Awake picks the set and the level, and Start has the track
 * laid if asked, measures it and prepares the race. Update then advances the clocks, watches for
 * falls and for time running out, and moves the progress bar. A ride ends in LevelComplete, which
 * rates it, pays the coins and unlocks the next level, or in LevelFailed, which waits before it
 * calls the interface. Distances are straight lines to the track's end point, so whatever measures
 * them must run after the track is laid.
 */
#include "level/GameManager.h"

#include <string>

#include "data/EconomyManager.h"
#include "hud/UIController.h"
#include "level/Checkpoint.h"
#include "level/GhostRun.h"
#include "level/LevelMenu.h"
#include "level/LevelRules.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSettings.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "ride/BodyTrigger.h"
#include "ride/IK_Snap1.h"
#include "ride/Motorcycle_Controller.h"
#include "services/AnalyticsReports.h"
#include "track/TrackGenerator.h"
#include "track/TrackSegment.h"

namespace tf {

GameManager::GameManager() = default;
GameManager::~GameManager() = default;

namespace {

GameEconomy* economy() {
  return EconomyManager::instance ? &EconomyManager::instance->Game_Eco : nullptr;
}

// The record of a level in its set's list, or null when the list has none (logged once).
GameEconomy::LevelRecord* levelRecord(int levelSet, int levelNumber) {
  GameEconomy* eco = economy();
  if (!eco) return nullptr;
  // Level 1 is element 0. For a number below 1 this wraps to a huge index, which the levelNumber
  // test below keeps from being used.
  const std::size_t i = static_cast<std::size_t>(levelNumber - 1);
  GameEconomy::LevelRecord* rec = nullptr;
  if (levelNumber >= 1) {
    if (levelSet == 1 && i < eco->level_detailsChallange.size())
      rec = &eco->level_detailsChallange[i];
    if (levelSet == 2 && i < eco->level_detailsMultiplayer.size())
      rec = &eco->level_detailsMultiplayer[i];
    if (levelSet == 0 && i < eco->level_details.size()) rec = &eco->level_details[i];
  }
  if (!rec) {
    Log::warnOnce(
        "level-record-missing-" + std::to_string(levelSet) + "-" + std::to_string(levelNumber),
        "GameManager: no record for level " + std::to_string(levelNumber) + " of set " +
            std::to_string(levelSet));
  }
  return rec;
}

int levelCount(int levelSet) {
  GameEconomy* eco = economy();
  if (!eco) return 0;
  if (levelSet == 1) return static_cast<int>(eco->level_detailsChallange.size());
  if (levelSet == 2) return static_cast<int>(eco->level_detailsMultiplayer.size());
  return static_cast<int>(eco->level_details.size());
}

bool careerTutorial(int levelNumber) {
  // A level without a record counts as no tutorial: it is timed and fails in the usual way.
  const GameEconomy::LevelRecord* rec = levelRecord(0, levelNumber);
  return rec && rec->isTutorial;
}

void setActive(const Ref<GameObject>& o, bool on) {
  // An unset reference is skipped, so a scene may leave out parts such as rain or panels.
  if (GameObject* g = o.get()) g->SetActive(on);
}

// For references to components: it switches the whole object the component sits on, not just the
// component.
template <class C>
void setActive(const Ref<C>& c, bool on) {
  if (C* p = c.get()) p->gameObject().SetActive(on);
}

}  // namespace

void GameManager::Awake() {
  // LevelCompleteCoroutine leaves the time scale at 0, and a level opened after it would stand
  // still without this.
  Time::setTimeScale(1.0f);
  Application::setTargetFrameRate(120);
  instance = this;
  deatheffect = true;
  // Read before the switch below, which looks up the challenge record by this number.
  currentLevel = PreferenceStore::shared().getInt("CurrentLevel", 1);
  if (GameEconomy* eco = economy()) {
    currentCharacter = eco->userstats.user_Current_Character;
    currentVehicle = eco->userstats.user_Current_Vehicle;
  }
  switch (LevelMenu::chosenSet()) {
    case 0:
      levelModes = LevelType::Simple;
      break;
    case 1: {
      levelModes = LevelType::Challange;
      // The cast relies on levelRecord taking set 1 from the challenge list. With another set
      // number it would not hold.
      auto* rec = static_cast<GameEconomy::LevelDetailsChallange*>(levelRecord(1, currentLevel));
      if (rec && UIController::instance) {
        UIController::instance->RequiredStunts = rec->requiredStunts;
        UIController::instance->RequiredStuntsFront = rec->requiredStuntsFront;
        UIController::instance->RequiredStuntsBack = rec->requiredStuntsBack;
      }
      break;
    }
    // A chosen set other than 0 and 1 is played as Multiplayer.
    default:
      levelModes = LevelType::Multiplayer;
      break;
  }
  registerMessages();
}

// UIUICotroller::Awake finds the level controller by its answering both LevelFailed and Hop, so
// renaming either message here must be matched there.
void GameManager::registerMessages() {
  RegisterMessage("StartRace", [this](const MessageArg& a) { BeginStartRace(ArgInt(a, 2)); });
  RegisterMessage("SetReverseTimer", [this](const MessageArg&) { SetReverseTimer(); });
  RegisterMessage("Hop", [this](const MessageArg& a) { Hop(ArgFloat(a)); });
  RegisterMessage("LevelFailed", [this](const MessageArg& a) { LevelFailed(ArgFloat(a)); });
  RegisterMessage("LevelComplete", [this](const MessageArg& a) { LevelComplete(ArgFloat(a)); });
}

void GameManager::OnDestroy() {
  // When scenes change, the next manager may already have put itself here; its pointer must
  // survive the end of this one.
  if (instance == this) instance = nullptr;
}

void GameManager::Start() {
  // Comes first because the time limit, the length, the floor and the checkpoint marks below are
  // all measured on the finished track.
  if (generateTrackAtStart && trackGenerator)
    trackGenerator->GenerateTrackPredefinedAtRuntime(currentLevel);
  RenderSettings::fog = true;
  // These are class-wide and outlive a scene: without the reset this level would begin with the
  // score and the checkpoint flag of the last one.
  Motorcycle_Controller::hasEnterenCheckpoint = false;
  Motorcycle_Controller::score = 0;
  UIController* ui = UIController::instance;
  if (ui && ui->currentOpenedLevel) ui->currentOpenedLevel->text = std::to_string(currentLevel);

  switch (levelModes) {
    case LevelType::Simple:
      reports::LevelStart(0, currentLevel, currentCharacter + 1, currentVehicle + 1);
      BeginStartRace(2);
      break;
    case LevelType::Challange:
      // The time limit is worked out before the interface is told about the challenge. No
      // countdown begins in this case: the race waits until BeginStartRace is called, by the
      // StartRace message or through the interface's startRace.
      SetReverseTimer();
      reports::LevelStart(1, currentLevel, currentCharacter + 1, currentVehicle + 1);
      if (ui) ui->SetInfoChallange();
      weather();
      break;
    case LevelType::Multiplayer:
      reports::LevelStart(2, currentLevel, currentCharacter + 1, currentVehicle + 1);
      // This set has no briefing of its own: its countdown begins as in the career set.
      BeginStartRace(2);
      break;
  }
  // Measured before the marks are placed, since placeCheckpointMarks divides by it and places none
  // while it is 0.
  trackDistance = measureTrackDistance();
  measureTrackFloor();
  placeCheckpointMarks();
}

void GameManager::measureTrackFloor() {
  floorKnown_ = false;
  GameObject* root = trackGenerator ? trackGenerator->trackRoot() : nullptr;
  if (!root) return;
  // The ground shapes' own points: the physics world has not placed them yet at set-up.
  for (MeshCollider* c : root->GetComponentsInChildren<MeshCollider>(true)) {
    // Triggers are volumes to ride through, not ground. Counting one that hangs below the track
    // would lower the floor, and a fall would be noticed later.
    if (c->isTrigger()) continue;
    const Transform& t = c->transform();
    for (const Vec3& v : c->vertices()) {
      const float y = t.TransformPoint(v).y;
      // The first point sets the floor and later ones can only lower it: heights 2, -1 and 4 give
      // -1.
      if (!floorKnown_ || y < floorY_) floorY_ = y;
      floorKnown_ = true;
    }
  }
}

bool GameManager::trackFloor(float& out) const {
  // Leaves out untouched when the floor is unknown, so callers must test the result.
  if (!floorKnown_) return false;
  out = floorY_;
  return true;
}

bool GameManager::belowTrack(const Vec3& p) const {
  float floor = 0.0f;
  // While no floor is known, no point counts as below the track.
  return trackFloor(floor) && level::FellOutOfWorld(p.y, floor);
}

void GameManager::checkFallOut(Motorcycle_Controller& bike) {
  // The body must exist: Update tests it before calling, and it is used here without a test.
  const Vec3 at = bike.body->transform().position();
  if (!floorKnown_) {
    // No ground was laid: anything below the start is a fall into nothing.
    floorY_ = at.y;
    floorKnown_ = true;
  }
  // A crash already under way or a finished ride is left alone, so a bike that keeps falling after
  // its crash does not end the ride again in each frame.
  if (Motorcycle_Controller::crash || bike.isFinshed || !belowTrack(at)) return;
  // Nothing below can stop this fall: it ends the ride as a crash does.
  BodyTrigger* trig = bike.CharacterIK ? bike.CharacterIK->bodytrig.get() : nullptr;
  if (trig) {
    trig->DeadPlayer();
  } else {
    // Without a body trigger to do it, the flag is set directly, which also stops the next frame
    // from coming here again.
    Motorcycle_Controller::crash = true;
  }
}

void GameManager::weather() {
  // Rain in one level out of three: the integer Range leaves out its upper bound, so it gives 0, 1
  // or 2.
  useRain = Random::Range(0, 3) == 0;
  for (const auto& p : rainParticles) setActive(p, useRain);
  setActive(rainAudioSource, useRain);
  setActive(thunderAudioSource, useRain);
  // Off whether it rains or not; the Thunder coroutine switches it on for its flashes.
  setActive(thunderLight, false);
  if (!useRain) {
    StopCoroutine("Thunder");
    return;
  }
  StartCoroutine("Thunder", Thunder());
  if (rainSkybox) RenderSettings::skybox = rainSkybox;
  RenderSettings::setAmbientLight(rainColor);
}

void GameManager::placeCheckpointMarks() {
  // Emptied before the early returns, so a track without an end point leaves no old checkpoints in
  // the list.
  checkList.clear();
  Vec3 end;
  if (!trackEndPoint(end)) return;
  // Walk the scene back to front so the start line comes last and is the one left off the
  // bar: its mark would sit on the bar's full end.
  const auto& objects = Engine::current().activeScene().objects();
  for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
    GameObject* go = it->get();
    if (!go || !go->activeInHierarchy()) continue;
    for (Checkpoint* c : go->GetComponents<Checkpoint>()) {
      if (c->isActiveAndEnabled()) checkList.emplace_back(c->gameObject());
    }
  }
  // Relies on the start line being the first checkpoint in scene order. Objects in the order
  // start, A, B are collected as B, A, start, and start is removed.
  if (!checkList.empty()) checkList.pop_back();
  UIController* ui = UIController::instance;
  if (!ui || !ui->checkpointsProgressSliderVal || !checkpointSliderPrefab || trackDistance <= 0.0f)
    return;
  for (const auto& c : checkList) {
    GameObject& mark =
        Instantiate(checkpointSliderPrefab, &ui->checkpointsProgressSliderVal->transform());
    if (Slider* s = mark.GetComponentInChildren<Slider>(true)) {
      // The share of the track still ahead: a checkpoint 50 from the end of a track 200 long is
      // set to 0.25. Update gives the player's slider the same measure, so the bike reaches a mark
      // as it reaches the checkpoint's distance.
      s->setValue(glm::distance(end, c->transform().position()) / trackDistance, false);
    }
  }
}

float GameManager::measureTrackDistance() const {
  Vec3 end;
  // A result of 0 means the length is unknown. Update and placeCheckpointMarks test for it before
  // they divide.
  if (!trackGenerator || !trackGenerator->currentStartSegment || !trackEndPoint(end)) return 0.0f;
  return glm::distance(trackGenerator->currentStartSegment->transform().position(), end);
}

bool GameManager::trackEndPoint(Vec3& out) const {
  if (!trackGenerator || !trackGenerator->currentEndSegment) return false;
  out = trackGenerator->currentEndSegment->endPointPosition();
  return true;
}

void GameManager::Update() {
  // Stays false until StartRace has finished its countdown, so waiting at the start costs no time.
  // In a challenge both clocks run: gameplayTimer counts up while Reverse_Time counts down.
  if (timerEnabled) {
    const float dt = Time::deltaTime();
    gameplayTimer += dt;
    if (levelModes == LevelType::Challange) {
      Reverse_Time -= dt;
      if (level::TimeIsUp(Reverse_Time)) timeUp();
    }
  }
  // LevelComplete sets this and LevelFailed does not, so after a failure the bike is still
  // followed.
  if (ended) return;
  Motorcycle_Controller* bike = playerBike.get();
  if (!bike || !bike->body) return;
  checkFallOut(*bike);
  Vec3 end;
  if (!trackEndPoint(end)) return;
  TotalDistanceCovered = glm::distance(end, bike->body->transform().position());
  // Runs from about 1 at the start down to 0 at the end: 150 left of 200 is 0.75. An unknown
  // length gives 0 and avoids a division by zero.
  ratio = trackDistance > 0.0f ? TotalDistanceCovered / trackDistance : 0.0f;
  if (UIController* ui = UIController::instance; ui && ui->playerProgressSlider) {
    ui->playerProgressSlider->setValue(ratio, false);
  }
}

void GameManager::timeUp() {
  // Cleared first: Reverse_Time stays used up, and Update would otherwise call this again in the
  // next frame.
  timerEnabled = false;
  UIController* ui = UIController::instance;
  Motorcycle_Controller* bike = playerBike.get();
  if (bike) {
    // From here FinishLine::Reached and CoinsGet::Collect ignore the bike, so rolling over the
    // line after time is up does not win, and coins on the way no longer count.
    bike->isFinshed = true;
    bike->brakingAfterFinish = true;
  }
  if (ui) {
    // The flag is false when no checkpoint, or only the start line, has been passed. There is then
    // nothing worth returning to, and the restart panel is shown.
    if (Motorcycle_Controller::hasEnterenCheckpoint) {
      setActive(ui->goToCheckpoint_RewardedVideoPanel, true);
      ui->reviveStart = true;
    } else {
      setActive(ui->restartGameOver_Panel, true);
    }
  }
  IK_Snap1* ik = bike ? bike->CharacterIK.get() : nullptr;
  if (ik) ik->EndingCelebration("crying");
  if (ui) setActive(ui->FailedTimesUp, true);
  if (ik && ik->bodytrig) ik->bodytrig->PlayOhcrowdSound();
  // Failed goes on 4 seconds later, which leaves time for the rider's animation and the crowd
  // sound.
  LevelFailed(4.0f);
}

void GameManager::SetReverseTimer() {
  // Measured here and not taken from the field, because Start calls this before its own
  // measurement.
  trackDistance = measureTrackDistance();
  // Used when the level has no challenge record to give its own multiplier.
  float multiplier = 15.0f;
  if (auto* rec = static_cast<GameEconomy::LevelDetailsChallange*>(levelRecord(1, currentLevel))) {
    multiplier = static_cast<float>(rec->TimeOffsetMultiplier);
  }
  Reverse_Time = level::ReverseTimeFor(trackDistance, multiplier);
}

void GameManager::BeginStartRace(int seconds) { StartCoroutine("StartRace", StartRace(seconds)); }

Coroutine GameManager::StartRace(int seconds) {
  co_await EndOfFrame{};
  co_await EndOfFrame{};
  // Set after two frame ends, so it overrides whatever those first frames did to the flag.
  Motorcycle_Controller::isControllable = false;
  co_await WaitSeconds(static_cast<float>(seconds));
  // If crashed is set by the time the wait ends, control is not handed back and the clock is not
  // started.
  if (Motorcycle_Controller::crashed) co_return;
  Motorcycle_Controller::isControllable = true;
  if (timedLevel()) timerEnabled = true;
}

bool GameManager::timedLevel() const {
  // Career tutorials alone run without a clock. The set is tested first because careerTutorial
  // reads the career list: level 1 of another set is timed even when career level 1 is a tutorial.
  return !(levelModes == LevelType::Simple && careerTutorial(currentLevel));
}

Coroutine GameManager::Thunder() {
  // Repeats while the scene runs; each round is one flash pattern.
  while (true) {
    // Each round waits 6 to 15 seconds, then gives two flashes of 0.1 s with 0.1 s of dark between
    // them. The light is off at the end of a round, so stopping the coroutine during this wait
    // leaves it dark.
    co_await WaitSeconds(Random::Range(6.0f, 15.0f));
    // The index is drawn from the list's size, so an empty list must be kept out. The light
    // flashes even when there is no sound to play.
    if (AudioSource* src = thunderAudioSource.get(); src && !thunderAudios.empty()) {
      src->PlayOneShot(thunderAudios[static_cast<std::size_t>(
          Random::Range(0, static_cast<int>(thunderAudios.size())))]);
    }
    setActive(thunderLight, true);
    co_await WaitSeconds(0.1f);
    setActive(thunderLight, false);
    co_await WaitSeconds(0.1f);
    setActive(thunderLight, true);
    co_await WaitSeconds(0.1f);
    setActive(thunderLight, false);
  }
}

void GameManager::Hop(float direction) {
  if (Motorcycle_Controller* bike = playerBike.get()) bike->Hop(direction);
}

void GameManager::SetScreenResolution(int newHeight) {
  if (newHeight <= 0) return;
  // Without an input system to ask, the screen is taken to be 1920 by 1080.
  const InputSystem* screen = Input::system();
  const int w = screen ? screen->screenWidth() : 1920;
  const int h = screen ? screen->screenHeight() : 1080;
  RenderSettings::renderHeight = newHeight;
  // Fills the two screenResolution members, which the log line then reports.
  RenderSettings::renderSize(w, h, screenResolutionWidth, screenResolutionHeight);
  Log::info("GameManager: 3D view at ", screenResolutionWidth, " x ", screenResolutionHeight);
}

void GameManager::CalculateDistance(Vec3 start, Vec3 end) { dist = glm::distance(start, end); }

Coroutine GameManager::ResetPosition() {
  co_await WaitSeconds(0.5f);
  if (UIController::instance) setActive(UIController::instance->wheeleBG, false);
  dist = 0.0f;
}

void GameManager::LevelComplete(float delay) {
  // A second call, by message or from the bike, would otherwise pay the coins again.
  if (ended) return;
  ended = true;
  timerEnabled = false;
  // Measured afresh, as the stars depend on both the time and the length.
  trackDistance = measureTrackDistance();
  const float t = gameplayTimer;
  rewardedStars = level::StarsForTime(t, trackDistance);
  const int set = levelSet();
  // The record, the coins and the unlock are one change: one save write, then the unlock.
  EconomyManager::Batch batch;
  if (GameEconomy::LevelRecord* rec = levelRecord(set, currentLevel)) {
    // A copy of the old values, taken before anything is written: the reward is worked out against
    // the earlier best, and the lines below then overwrite the record.
    level::RecordBefore before{rec->completed, rec->best_time, rec->most_Stars, rec->Reward_coins};
    level::LevelReward r = level::ComputeReward(
        set, before, rewardedStars, t, gameplayCoinsCollected, Motorcycle_Controller::score);
    // An empty optional means that the record keeps the value it has.
    if (r.newRewardCoins) rec->Reward_coins = *r.newRewardCoins;
    if (r.markCompleted) rec->Completed(true);
    if (r.newBestTime) rec->Best_time(*r.newBestTime);
    if (r.showBestTimeNewRecord) showBestTimeNewRecord = true;
    if (r.newMostStars) rec->Most_Stars(*r.newMostStars);
    timeCompleteCoins = r.timeCompleteCoins;
    rewardedCoins = r.rewardedCoins;
    if (GameEconomy* eco = economy())
      eco->userstats.User_Coins(
          GameEconomy::SaturatedAdd(eco->userstats.user_Coins, rewardedCoins));
  }
  const char* key = level::UnlockKey(set);
  // Worked out from the level just finished, the stored value (1 when nothing is stored) and the
  // size of the set. When no value comes back, the stored one stays as it is.
  if (auto next = level::NextUnlockValue(currentLevel, PreferenceStore::shared().getInt(key, 1),
                                         levelCount(set)))
    batch.SetPrefInt(key, *next);
  reports::LevelComplete(set, currentLevel, t);
  if (GhostRun::instance) GhostRun::instance->LevelCompleted(t);
  StartCoroutine("LevelCompleteCoroutine", LevelCompleteCoroutine(delay));
}

Coroutine GameManager::LevelCompleteCoroutine(float delay) {
  co_await WaitSeconds(delay);
  // Time stops only after the delay, so the finish can play out before the level stands still
  // behind the result.
  Time::setTimeScale(0.0f);
  if (UIController::instance) UIController::instance->OnLevelComplete();
}

void GameManager::LevelFailed(float delay) { StartCoroutine("Failed", Failed(delay)); }

Coroutine GameManager::Failed(float delay) {
  co_await WaitSeconds(delay);
  // A career tutorial shows no crash screen. It goes on by itself through startCheckpoint, which
  // waits 2 more seconds: a delay of 1 reaches RewardCompleted after 3.
  if (levelModes == LevelType::Simple && careerTutorial(currentLevel)) {
    StartCoroutine("startCheckpoint", startCheckpoint());
  } else if (UIController::instance) {
    UIController::instance->OnCrash();
  }
}

Coroutine GameManager::startCheckpoint() {
  co_await WaitSeconds(2.0f);
  if (UIController::instance) UIController::instance->RewardCompleted();
}

}  // namespace tf
