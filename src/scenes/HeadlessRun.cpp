#include "scenes/HeadlessRun.h"

#include <cctype>
#include <cstdio>
#include <fstream>

#include "data/EconomyManager.h"
#include "data/GameEconomyLoader.h"
#include "hud/UIController.h"
#include "level/Checkpoint.h"
#include "level/GameManager.h"
#include "menu/MainMenuController.h"
#include "platform/app/MainLoop.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Template.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/services/Capture.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/Text.h"
#include "ride/Motorcycle_Controller.h"
#include "scenes/ReferenceRider.h"
#include "scenes/SceneRegistry.h"
#include "scenes/ScreenButtons.h"
#include "services/AdsManager.h"

namespace tf {
namespace {

KeyCode keyFromName(const std::string& name) {
  if (name.size() == 1) {
    char c = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    if (c >= 'A' && c <= 'Z') return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (c - 'A'));
    if (c >= '0' && c <= '9') return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (c - '0'));
  }
  struct Named {
    const char* name;
    KeyCode key;
  };
  static const Named named[] = {{"Space", KeyCode::Space},         {"Escape", KeyCode::Escape},
                                {"Return", KeyCode::Return},       {"UpArrow", KeyCode::UpArrow},
                                {"DownArrow", KeyCode::DownArrow}, {"LeftArrow", KeyCode::LeftArrow},
                                {"RightArrow", KeyCode::RightArrow}};
  for (const auto& n : named) {
    if (name == n.name) return n.key;
  }
  return KeyCode::None;
}

std::string textOf(const Ref<Text>& t) { return t ? t->text : std::string(); }

const GameEconomy::LevelRecord* recordOf(const GameEconomy& eco, int mode, int level) {
  std::size_t i = static_cast<std::size_t>(level - 1);
  if (mode == 0) return i < eco.level_details.size() ? &eco.level_details[i] : nullptr;
  if (mode == 1) return i < eco.level_detailsChallange.size() ? &eco.level_detailsChallange[i] : nullptr;
  return i < eco.level_detailsMultiplayer.size() ? &eco.level_detailsMultiplayer[i] : nullptr;
}

}  // namespace

void HeadlessRunner::Awake() {
  instance = this;
  DontDestroyOnLoad(gameObject());
}

void HeadlessRunner::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void HeadlessRunner::StartLevel() {
  PreferenceStore::shared().setInt("CurrentLevel", config.level);
  MainMenuController::modeType = config.mode;
  if (EconomyManager::instance) {
    if (const auto* r = recordOf(EconomyManager::instance->Game_Eco, config.mode, config.level)) {
      report.record.completed = r->completed;
      report.record.best_time = r->best_time;
      report.record.most_Stars = r->most_Stars;
      report.record.Reward_coins = r->Reward_coins;
    }
  }
  report.mode = config.mode;
  report.level = config.level;
  SceneManager::LoadScene(config.mode == 0 ? kCareerScene : kChallengeScene);
  startMicros_ = -1;  // set when the level scene is running
}

double HeadlessRunner::elapsed() const {
  return startMicros_ < 0 ? 0.0 : static_cast<double>(Time::realMicros() - startMicros_) * 1e-6;
}

void HeadlessRunner::Update() {
  if (startMicros_ < 0) {
    if (!GameManager::instance) return;
    // The level scene's first frame: its clock starts now.
    startMicros_ = Time::realMicros() - Engine::current().clock().frameMicros;
  }
  applyEvents();
  observe();
  // Only the captured frame is drawn: a headless run stays fast with a screenshot asked for.
  // A window always draws, or the player sees a black screen.
  Engine& engine = Engine::current();
  if (engine.headless) engine.renderFrames = false;
  if (!screenshotTaken_ && !config.screenshotFile.empty() && elapsed() >= config.screenshotAt) {
    screenshotTaken_ = true;
    engine.renderFrames = true;
    Capture::ScreenshotAtEndOfFrame(config.screenshotFile);
  }
}

void HeadlessRunner::applyEvents() {
  InputSystem* input = Input::system();
  if (!keyToRelease_.empty() && input && !keyPressedThisFrame_) {
    input->keyUp(keyFromName(keyToRelease_));
    keyToRelease_.clear();
  }
  keyPressedThisFrame_ = false;
  if (!config.input) return;
  const auto& events = config.input->events;
  double now = elapsed();
  while (nextEvent_ < events.size() && events[nextEvent_].t <= now) {
    const ScriptedEvent& e = events[nextEvent_++];
    for (const auto& b : e.hold) CrossPlatformInput::SetButtonDown(b);
    for (const auto& b : e.release) CrossPlatformInput::SetButtonUp(b);
    if (!e.call.empty()) pressCall(e.call);
    if (!e.key.empty() && input) {
      KeyCode k = keyFromName(e.key);
      if (k == KeyCode::None) {
        Log::warnOnce("script-key:" + e.key, "scripted key '" + e.key + "' is not a key the game knows");
      } else {
        if (!keyToRelease_.empty()) input->keyUp(keyFromName(keyToRelease_));
        input->keyDown(k);
        keyToRelease_ = e.key;
        keyPressedThisFrame_ = true;
      }
    }
  }
}

void HeadlessRunner::pressCall(const std::string& operation) {
  if (!TapVisibleButton(operation)) Log::warn("scripted call ", operation, ": no button for it is on screen");
}

void HeadlessRunner::observe() {
  if (Motorcycle_Controller::crashed && !wasCrashed_) ++report.crashes;
  wasCrashed_ = Motorcycle_Controller::crashed;
  if (Checkpoint::lastPoint && !(Checkpoint::lastPoint == lastPoint_)) ++report.checkpointsPassed;
  lastPoint_ = Checkpoint::lastPoint;
  if (GameManager* gm = GameManager::instance; gm && gm->playerBike && gm->playerBike->body) {
    report.maxSpeed = std::max(report.maxSpeed, static_cast<double>(gm->playerBike->bodySpeed()));
  }
  if (UIController* ui = UIController::instance; ui && ui->FailedTimesUp && ui->FailedTimesUp->activeInHierarchy()) {
    report.timeUp = true;
  }
}

void HeadlessRunner::LateUpdate() {
  if (finished || startMicros_ < 0) return;
  if (endedAt_ < 0) {
    UIController* ui = UIController::instance;
    auto open = [](const Ref<GameObject>& g) { return g && g->activeInHierarchy(); };
    if (ui && open(ui->levelCompletePanel)) {
      report.outcome = "complete";
    } else if (ui && open(ui->LevelFailedPanel)) {
      report.outcome = "failed";
    } else if (ui && open(ui->failedStuntPanelOnComplete)) {
      report.outcome = "stunt_failed";
    }
    if (report.outcome != "running" || elapsed() >= config.maxSeconds) endedAt_ = elapsed();
  }
  if (endedAt_ >= 0 && elapsed() >= endedAt_ + config.linger) finish();
}

void HeadlessRunner::collect() {
  if (GameManager* gm = GameManager::instance) {
    report.gameplayTimer = gm->gameplayTimer;
    report.trackDistance = gm->trackDistance;
    report.Reverse_Time = gm->Reverse_Time;
    report.rewardedStars = gm->rewardedStars;
    report.rewardedCoins = gm->rewardedCoins;
    report.timeCompleteCoins = gm->timeCompleteCoins;
    report.gameplayCoinsCollected = gm->gameplayCoinsCollected;
    report.showBestTimeNewRecord = gm->showBestTimeNewRecord;
  }
  report.score = Motorcycle_Controller::score;
  if (UIController* ui = UIController::instance) {
    report.backflipScore = ui->backflipScore;
    report.frontflipScore = ui->frontflipScore;
    report.FinshedStunt = ui->FinshedStunt;
    report.texts.gameplayTimerText = textOf(ui->gameplayTimerText);
    report.texts.finalTimeText = textOf(ui->finalTimeText);
    report.texts.S_CurrentTime = textOf(ui->S_CurrentTime);
    report.texts.S_BestTime = textOf(ui->S_BestTime);
    report.texts.levelNumberText = textOf(ui->levelNumberText);
    report.texts.TotalCoinsText = textOf(ui->TotalCoinsText);
  }
  if (EconomyManager::instance) report.userCoins = EconomyManager::instance->Game_Eco.userstats.user_Coins;
  report.simSeconds = elapsed();
  report.frames = loop ? loop->framesRun() + 1 : Time::frameCount();
  report.wallSeconds = loop ? loop->wallSeconds() : 0.0;
}

void HeadlessRunner::finish() {
  finished = true;
  collect();
  std::string json = report.toJson();
  if (config.reportFile.empty()) {
    std::fputs(json.c_str(), stdout);
  } else {
    std::ofstream f(config.reportFile, std::ios::binary | std::ios::trunc);
    f << json;
    if (!f) Log::error("could not write the report to ", config.reportFile);
  }
  Application::Quit();
}

int RunHeadlessLevel(MainLoop& loop, HeadlessRunConfig config) {
  const GameEconomyLoadResult& content = GameEconomyAsset();
  if (!content.economy) {
    std::fprintf(stderr, "trailflip: %s\n", content.error.c_str());
    return 2;
  }
  const GameEconomy& eco = *content.economy;
  if (config.mode < 0 || config.mode > 2) {
    std::fprintf(stderr, "trailflip: --mode must be 0 (career), 1 (challenge) or 2 (third set)\n");
    return 2;
  }
  std::size_t count = config.mode == 0   ? eco.level_details.size()
                      : config.mode == 1 ? eco.level_detailsChallange.size()
                                         : eco.level_detailsMultiplayer.size();
  if (config.level < 1 || static_cast<std::size_t>(config.level) > count) {
    std::fprintf(stderr, "trailflip: --level must be between 1 and %zu for set %d\n", count, config.mode);
    return 2;
  }
  Engine& engine = Engine::current();
  GameObject* runnerObject = nullptr;
  {
    ConstructionScope scope;
    if (!EconomyManager::instance) GameObject::Create("EconomyManager").AddComponent<EconomyManager>();
    AdsManager::defaultFill = config.ads;
    if (!AdsManager::Instance) GameObject::Create("AdsManager").AddComponent<AdsManager>();
    runnerObject = &GameObject::Create("HeadlessRunner");
    HeadlessRunner& r = runnerObject->AddComponent<HeadlessRunner>();
    r.config = std::move(config);
    r.loop = &loop;
    if (r.config.bot) runnerObject->AddComponent<ReferenceRider>();
  }
  (void)engine;
  HeadlessRunner::instance->StartLevel();
  loop.run();  // the level scene replaces the empty one at the end of the first frame
  return 0;
}

}  // namespace tf
