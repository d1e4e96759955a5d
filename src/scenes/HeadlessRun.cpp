/*
 * Runs the game from a configuration and a script of timed inputs, watches what happens and writes
 * the result as JSON. The two entry functions check the content and arguments, then runHeadless
 * creates a runner that outlives scene loads and hands control to the main loop. Update notices a
 * newly started menu or level, sends due releases and events and samples the ride; LateUpdate
 * decides when the level or the time budget is over and writes reports. One clock restarts with a
 * level and times its events, while another covers the whole run and times the cap, linger,
 * screenshot and live reports.
 */
#include "scenes/HeadlessRun.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "data/EconomyManager.h"
#include "data/GameEconomyLoader.h"
#include "hud/Tutorialpanel.h"
#include "hud/UIController.h"
#include "level/Checkpoint.h"
#include "level/CrashMarkers.h"
#include "level/GameManager.h"
#include "level/GhostRun.h"
#include "menu/MainMenuController.h"
#include "platform/app/MainLoop.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Template.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/SdlInput.h"
#include "platform/input/SdlKeys.h"
#include "platform/physics/Rigidbody.h"
#include "platform/services/Capture.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "ride/Motorcycle_Controller.h"
#include "scenes/ReferenceRider.h"
#include "scenes/ReplayRun.h"
#include "scenes/ReplayViewer.h"
#include "scenes/SceneRegistry.h"
#include "scenes/ScreenButtons.h"
#include "services/AdsManager.h"

#if __has_include("menu/DailyRewared.h")
#include "menu/DailyRewared.h"
// Marks the header as present, so DailyRewardWaiting can use the class here and still builds where
// the header does not exist.
#define TF_HAS_DAILY_REWARD 1
#endif

namespace tf {

// Clears the failure text, which is class-wide and would otherwise outlive the runner that set it;
// instance is cleared by OnDestroy instead.
void HeadlessRunner::ResetClassState() { reportError.clear(); }
namespace {

// An unset reference reads as an empty string, so a label that a screen lacks leaves its report
// field blank.
std::string textOf(const Ref<Text>& t) { return t ? t->text : std::string(); }

// Levels count from 1 and the lists from 0. Level 0 turns into the largest size_t value, fails the
// range test and gives nullptr, as does a level past the end of its list. A mode other than 0 or 1
// looks in the third list.
const GameEconomy::LevelRecord* recordOf(const GameEconomy& eco, int mode, int level) {
  std::size_t i = static_cast<std::size_t>(level - 1);
  if (mode == 0) return i < eco.level_details.size() ? &eco.level_details[i] : nullptr;
  if (mode == 1)
    return i < eco.level_detailsChallange.size() ? &eco.level_detailsChallange[i] : nullptr;
  return i < eco.level_detailsMultiplayer.size() ? &eco.level_detailsMultiplayer[i] : nullptr;
}

}  // namespace

bool DailyRewardWaiting() {
#ifdef TF_HAS_DAILY_REWARD
  // Without a live instance the answer is false, so this can be asked in a scene that has no daily
  // reward object.
  return DailyRewared::instance && DailyRewared::instance->rewardAvailable();
#else
  // The game has no daily reward yet: nothing ever waits.
  return false;
#endif
}

// The runner has to outlive scene loads: its clocks, event cursor, pending releases and report all
// carry on from the menu into a level and from one level to the next.
void HeadlessRunner::Awake() {
  instance = this;
  DontDestroyOnLoad(gameObject());
}

void HeadlessRunner::OnDestroy() {
  // Tested first so that a runner destroyed late does not unset a newer one that has already taken
  // its place.
  if (instance == this) instance = nullptr;
}

void HeadlessRunner::StartLevel() {
  if (config.fromMenu) {
    // No level yet: the level fields describe none until the menu starts one.
    report.mode = -1;
    report.level = 0;
    report.outcome = "menu";
    SceneManager::LoadScene(kMenuScene);
    return;
  }
  // The level number and mode must be stored before the load, because the gameplay scene reads
  // both while it is being built. Modes 1 and 2 share one scene and are told apart by modeType
  // alone.
  PreferenceStore::shared().setInt("CurrentLevel", config.level);
  MainMenuController::modeType = config.mode;
  report.mode = config.mode;
  report.level = config.level;
  SceneManager::LoadScene(config.mode == 0 ? kCareerScene : kChallengeScene);
}

// Seconds since the latest menu or level start, or 0 before the first. If the first level starts
// at 2 s and a second at 32 s, then at 40 s this gives about 8 while runSeconds gives about 38.
double HeadlessRunner::sinceStart() const {
  return startMicros_ < 0 ? 0.0 : static_cast<double>(Time::realMicros() - startMicros_) * 1e-6;
}

// Seconds since the run's first menu or level frame. Later level starts leave this clock alone, so
// limits measured with it cover the whole run.
double HeadlessRunner::runSeconds() const {
  return runStartMicros_ < 0 ? 0.0
                             : static_cast<double>(Time::realMicros() - runStartMicros_) * 1e-6;
}

void HeadlessRunner::beginMenu() {
  // The menu's first frame: the run and its start-0 events count from here.
  startMicros_ = Time::realMicros() - Engine::current().clock().frameMicros;
  runStartMicros_ = startMicros_;
}

// Called from Update when the GameManager is not the one last seen. It restarts the event clock,
// counts the start, drops stale events and clears the per-level figures; report.errors and
// report.starts carry over.
void HeadlessRunner::beginLevel() {
  GameManager* gm = GameManager::instance;
  // Remembering the object is what stops Update from beginning the same level again on the next
  // frame.
  levelObject_ = Ref<GameObject>(&gm->gameObject());
  // The level scene's first frame: its clock starts now.
  startMicros_ = Time::realMicros() - Engine::current().clock().frameMicros;
  // A run that came through the menu already has its clock going, so the time spent there counts
  // towards the cap.
  if (runStartMicros_ < 0) runStartMicros_ = startMicros_;
  ++report.starts;
  // Events of an earlier start that had not come due when its level was left never act.
  const auto& events = config.input ? config.input->events : std::vector<ScriptedEvent>();
  // The cursor moves forward only, so events must be ordered by start and then by time. When the
  // second level starts, leftovers with start 1 are reported and skipped, and the cursor rests on
  // the first event with start 2 or higher.
  while (nextEvent_ < events.size() && events[nextEvent_].start < report.starts) {
    const ScriptedEvent& e = events[nextEvent_++];
    const std::string left =
        e.start == 0 ? "the menu (start 0)" : "level start " + std::to_string(e.start);
    report.errors.push_back("events[" + std::to_string(e.index) + "]: " + left +
                            " was left before t=" + std::to_string(e.t));
  }
  // The report describes the latest level started.
  report.mode = static_cast<int>(gm->levelModes);
  report.level = gm->currentLevel;
  report.outcome = "running";
  report.timeUp = false;
  report.crashes = 0;
  report.checkpointsPassed = 0;
  report.maxSpeed = 0;
  wasCrashed_ = false;
  lastPoint_ = {};
  // Past the run's cap, the level that just started does not get a new end to wait for.
  if (runSeconds() < config.maxSeconds) endedAt_ = -1.0;
  report.record = {};
  // Taken at the start, so the report shows the record the ride set out against rather than one
  // the ride itself may have improved.
  if (EconomyManager::instance) {
    if (const auto* r = recordOf(EconomyManager::instance->Game_Eco, report.mode, report.level)) {
      report.record.completed = r->completed;
      report.record.best_time = r->best_time;
      report.record.most_Stars = r->most_Stars;
      report.record.Reward_coins = r->Reward_coins;
    }
  }
}

// Accepts the current level as already begun: Update will not call beginLevel for it, and a crash
// or checkpoint that already stands is not counted by the next observe.
void HeadlessRunner::adoptLevel() {
  if (GameManager* gm = GameManager::instance) levelObject_ = Ref<GameObject>(&gm->gameObject());
  lastPoint_ = Checkpoint::lastPoint;
  wasCrashed_ = Motorcycle_Controller::crashed;
}

void HeadlessRunner::Update() {
  // A watched run is being ridden: its script acted when it was recorded; only its taps are
  // pressed again, here, where the script pressed them.
  if (ReplayViewer::simulating()) {
    ReplayViewer::PressTaps();
    return;
  }
  const bool watching = ReplayViewer::active() != nullptr;
  // The run clock is still unset only before the first start, so coming back to the menu after a
  // level does not restart anything.
  if (config.fromMenu && runStartMicros_ < 0 &&
      SceneManager::GetActiveScene().buildIndex() == kMenuScene)
    beginMenu();
  if (GameManager* gm = GameManager::instance;
      gm && !watching && !(levelObject_ == &gm->gameObject()))
    beginLevel();
  // Until a menu or level has begun there is no time to measure events against, so nothing is sent
  // or sampled.
  if (startMicros_ < 0) return;
  // Releases go out before new events, so a control whose hold ends on this frame is let go before
  // a due event can press it again.
  releaseDue();
  applyEvents();
  if (GameManager::instance && !watching) observe();
  // Only the captured frame is drawn: a headless run stays fast with a screenshot asked for.
  // A window always draws, or the player sees a black screen.
  Engine& engine = Engine::current();
  // Set again on every frame, which also switches drawing back off after the captured frame. It
  // must come before the screenshot test, which turns drawing on for that one frame.
  if (engine.headless) engine.renderFrames = false;
  if (!screenshotTaken_ && !config.screenshotFile.empty() && runSeconds() >= config.screenshotAt) {
    screenshotTaken_ = true;
    engine.renderFrames = true;
    Capture::ScreenshotAtEndOfFrame(config.screenshotFile);
  }
}

// Sends the release for each press whose time has come and drops it from the list. A press made on
// frame 10 with no hold is released on frame 11; with a hold of 0.5 s it waits for the first frame
// at least 500000 microseconds later.
void HeadlessRunner::releaseDue() {
  const int frame = Time::frameCount();
  const std::int64_t now = Time::realMicros();
  std::erase_if(pending_, [&](const PendingRelease& p) {
    // Held at least one frame, so the press is seen before its release.
    if (frame <= p.pressFrame || now < p.dueMicros) return false;
    switch (p.kind) {
      case PendingRelease::Kind::Mouse:
        SdlInput::pushMouseButton(p.x, p.y, false);
        break;
      case PendingRelease::Kind::Finger: {
        const InputSystem* in = Input::system();
        SdlInput::pushFinger(p.finger, p.fx, p.fy, in->screenWidth(), in->screenHeight(), false);
        break;
      }
      case PendingRelease::Kind::Key:
        SdlInput::pushKey(p.key, false);
        break;
      case PendingRelease::Kind::Pad:
        SdlInput::pushPadButton(p.key, false);
        break;
    }
    return true;
  });
}

// Acts on every event of the current start that is due, so several may fire in one frame, in
// script order. An event at t=1.0 acts on the first frame whose clock reads 1.0 or more, and one
// not yet due holds back those behind it.
void HeadlessRunner::applyEvents() {
  if (!config.input) return;
  const auto& events = config.input->events;
  const double now = sinceStart();
  while (nextEvent_ < events.size() && events[nextEvent_].start == report.starts &&
         events[nextEvent_].t <= now) {
    act(events[nextEvent_++]);
  }
}

namespace {

// What a script's key or press name presses: an action's bound key or pad button, a pad
// button by name, or a key.
std::optional<KeyCode> PressedCode(const std::string& name) {
  // An action name takes precedence over a key of the same name. If the action has nothing bound
  // the result is empty, with no fallback to the key, and act reports it.
  if (Bindings::actionIndex(name) >= 0) {
    const InputSystem* in = Input::system();
    const Bindings b = in ? in->bindings() : Bindings();
    const std::vector<KeyCode> codes = b.codes(name);
    if (codes.empty()) return std::nullopt;
    return codes.front();
  }
  // A name that resolves to something other than a pad button falls through to the SDL key lookup
  // below.
  if (const std::optional<KeyCode> pad = KeyCodeFromName(name); pad && IsPadButton(*pad))
    return pad;
  const KeyCode k = KeyCodeFromSdl(SdlInput::keyFromName(name.c_str()));
  return k == KeyCode::None ? std::nullopt : std::optional<KeyCode>(k);
}

}  // namespace

// Performs one event in a fixed order: named buttons, call, keys, pointer. A failed lookup is
// added to report.errors and the run continues, so a missing control does not undo keys already
// pressed by the same event.
void HeadlessRunner::act(const ScriptedEvent& e) {
  // These buttons get no pending release: one held here stays down until an event lists it under
  // release.
  for (const auto& b : e.hold) CrossPlatformInput::SetButtonDown(b);
  for (const auto& b : e.release) CrossPlatformInput::SetButtonUp(b);
  if (!e.call.empty()) pressCall(e.call);
  const int frame = Time::frameCount();
  const std::int64_t due =
      Time::realMicros() + static_cast<std::int64_t>(std::llround(e.holdSeconds * 1e6));
  for (const std::string* name : {&e.key, &e.press}) {
    if (name->empty()) continue;
    // An action presses what the player's bindings give it: its first key, else its first
    // pad button.
    const std::optional<KeyCode> code = PressedCode(*name);
    if (!code) {
      report.errors.push_back("events[" + std::to_string(e.index) + "]: " + *name +
                              " has no key or pad button bound");
      continue;
    }
    const bool pad = IsPadButton(*code);
    // The pad call takes an index counted from JoystickButton0, so the code three places after it
    // is sent as 3; a keyboard code is translated to SDL's own number.
    const int key = pad ? static_cast<int>(*code) - static_cast<int>(KeyCode::JoystickButton0)
                        : SdlKeyFromKeyCode(*code);
    if (pad) {
      SdlInput::pushPadButton(key, true);
    } else {
      SdlInput::pushKey(key, true);
    }
    PendingRelease r{pad ? PendingRelease::Kind::Pad : PendingRelease::Kind::Key};
    // Comparing addresses tells which field is being handled. A key is a tap, let go on the next
    // frame, while a press lasts for holdSeconds.
    r.dueMicros = name == &e.key ? 0 : due;
    r.pressFrame = frame;
    r.key = key;
    pending_.push_back(r);
  }
  if (e.pointer == ScriptedEvent::Pointer::None) return;
  float x = e.x, y = e.y;
  if (!e.atPoint) {
    UiSystem* ui = Engine::current().findSystem<UiSystem>();
    bool found = false;
    if (ui) {
      for (const UiSystem::Control& c : ui->visibleControls()) {
        // Matches the tail of a path on a whole segment: "Panel/Next" fits "Canvas/Panel/Next",
        // where the character before the tail, at index 6, is a slash, but not
        // "Canvas/MyPanel/Next". The strict size test comes first because it keeps that index from
        // wrapping below zero.
        const bool byPath =
            c.path.size() > e.control.size() &&
            c.path.compare(c.path.size() - e.control.size(), e.control.size(), e.control) == 0 &&
            c.path[c.path.size() - e.control.size() - 1] == '/';
        // The first visible control that matches is used, so a name shared by several needs a
        // longer path to pick one out.
        if (c.name == e.control || c.path == e.control || byPath) {
          x = c.rect.x + c.rect.width * 0.5f;
          y = c.rect.y + c.rect.height * 0.5f;
          found = true;
          break;
        }
      }
    }
    if (!found) {
      report.errors.push_back("events[" + std::to_string(e.index) +
                              "]: no visible control named \"" + e.control +
                              "\" at t=" + std::to_string(sinceStart()));
      return;
    }
  }
  PendingRelease r{};
  r.dueMicros = due;
  r.pressFrame = frame;
  if (e.pointer == ScriptedEvent::Pointer::Click) {
    r.kind = PendingRelease::Kind::Mouse;
    r.x = static_cast<int>(std::lround(x));
    r.y = static_cast<int>(std::lround(y));
    // A click ignores holdSeconds and is let go on the next frame; a hold needs a touch.
    r.dueMicros = 0;
    SdlInput::pushMouseButton(r.x, r.y, true);
  } else {
    const InputSystem* in = Input::system();
    r.kind = PendingRelease::Kind::Finger;
    // A fresh number for each touch lets several overlap, each released by its own entry at the
    // point where it went down.
    r.finger = nextFinger_++;
    r.fx = x;
    r.fy = y;
    SdlInput::pushFinger(r.finger, x, y, in->screenWidth(), in->screenHeight(), true);
  }
  pending_.push_back(r);
}

// A button that is not on screen is logged and recorded as an error, and the run goes on.
void HeadlessRunner::pressCall(const std::string& operation) {
  if (!TapVisibleButton(operation)) {
    Log::warn("scripted call ", operation, ": no button for it is on screen");
    report.errors.push_back("call " + operation +
                            ": no button for it is on screen at t=" + std::to_string(sinceStart()));
  }
}

// Samples the ride once per frame and counts changes, not states: a crash lasting 50 frames adds
// one. A checkpoint counts when lastPoint becomes a different, non-null one; going back to null
// adds nothing.
void HeadlessRunner::observe() {
  if (Motorcycle_Controller::crashed && !wasCrashed_) ++report.crashes;
  wasCrashed_ = Motorcycle_Controller::crashed;
  if (Checkpoint::lastPoint && !(Checkpoint::lastPoint == lastPoint_)) ++report.checkpointsPassed;
  lastPoint_ = Checkpoint::lastPoint;
  if (GameManager* gm = GameManager::instance; gm && gm->playerBike && gm->playerBike->body) {
    report.maxSpeed = std::max(report.maxSpeed, static_cast<double>(gm->playerBike->bodySpeed()));
  }
  if (UIController* ui = UIController::instance;
      ui && ui->FailedTimesUp && ui->FailedTimesUp->activeInHierarchy()) {
    // Stays set after the panel closes, until the next level begins.
    report.timeUp = true;
  }
}

void HeadlessRunner::LateUpdate() {
  if (finished || startMicros_ < 0 || ReplayViewer::simulating()) return;
  // Once an end has been noted the outcome is frozen, so panels that open or close during the
  // linger cannot change it. beginLevel clears the mark while the run is under its cap.
  if (endedAt_ < 0 && !ReplayViewer::active()) {
    UIController* ui = UIController::instance;
    auto open = [](const Ref<GameObject>& g) { return g && g->activeInHierarchy(); };
    if (GameManager::instance && ui) {
      if (open(ui->levelCompletePanel)) {
        report.outcome = "complete";
      } else if (open(ui->LevelFailedPanel)) {
        report.outcome = "failed";
      } else if (open(ui->failedStuntPanelOnComplete)) {
        report.outcome = "stunt_failed";
      }
    }
    // The start count keeps the "menu" outcome from passing for a finished level. A run stopped by
    // the cap keeps whatever outcome it had, such as "running".
    const bool levelEnded = report.starts > 0 && report.outcome != "running";
    if (levelEnded || runSeconds() >= config.maxSeconds) endedAt_ = runSeconds();
  }
  if (config.reportEvery > 0 && runSeconds() >= nextLiveReport_) {
    // Counted from now rather than from the time that was due, so a long frame does not cause a
    // burst of reports: with an interval of 2 s, one written at 4.1 s is followed at 6.1 s.
    nextLiveReport_ = runSeconds() + config.reportEvery;
    writeReport();
  }
  if (!config.quitWhenDone) return;
  // The run goes on across the loads that follow (an ad, Next, the menu) until its linger is
  // spent; a level started meanwhile has its own end to wait for.
  if (endedAt_ >= 0 && runSeconds() >= endedAt_ + config.linger) finish();
}

// Copies the game's present state into the report before it is written. Managers that do not exist
// are skipped, so after leaving a level its last collected figures remain.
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
  if (GhostRun* g = GhostRun::instance) {
    // Emptied first because live reports call this repeatedly and the splits would otherwise pile
    // up; the buttons below are emptied for the same reason.
    report.splits.clear();
    for (const Split& x : g->splits)
      report.splits.push_back({x.checkpoint, x.time, x.best, x.delta});
    report.ghost.loaded = g->best.has_value();
    report.ghost.finishTime =
        g->best ? std::optional<double>(g->best->finishTime) : std::optional<double>();
  }
  if (CrashMarkers* c = CrashMarkers::instance)
    report.crashMarkers = {c->shownAtStart, c->recorded, c->drawn()};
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
  if (EconomyManager::instance) {
    const GameEconomy::UserStats& user = EconomyManager::instance->Game_Eco.userstats;
    report.userCoins = user.user_Coins;
    report.menu.coins = user.user_Coins;
    report.menu.gems = user.user_Gems;
    report.menu.vehicle = user.user_Current_Vehicle;
    report.menu.character = user.user_Current_Character;
    const GameEconomy& eco = EconomyManager::instance->Game_Eco;
    for (std::size_t i = 0; i < eco.vehicles.size(); ++i)
      if (eco.vehicles[i].Unlocked()) report.menu.unlockedVehicles.push_back(static_cast<int>(i));
    for (std::size_t i = 0; i < eco.characters.size(); ++i)
      if (eco.characters[i].Unlocked())
        report.menu.unlockedCharacters.push_back(static_cast<int>(i));
  }
  const std::int64_t sinceDouble = MainMenuController::SecondsSinceDoubleCoins();
  // The offer returns after a full day, 86400 seconds: at 86399 the countdown text is still filled
  // in, and at 86400 it is empty.
  report.menu.doubleCoinsAvailable = sinceDouble >= 86400;
  report.menu.doubleCoinsText = report.menu.doubleCoinsAvailable
                                    ? ""
                                    : MainMenuController::DoubleCoinsCountdownText(sinceDouble);
  report.menu.energy = EconomyManager::energyBar;
  // The status bar's countdown as drawn when the menu is up, else as it would be drawn.
  MainMenuController* menu = MainMenuController::instance;
  report.menu.energyText = menu && menu->energyRefillTimeLeftText
                               ? menu->energyRefillTimeLeftText->text
                               : EconomyManager::EnergyCountdownText();
  report.menu.dailyRewardAvailable = DailyRewardWaiting();
  report.menu.modeType = MainMenuController::modeType;
  report.menu.currentLevel = PreferenceStore::shared().getInt("CurrentLevel", 1);
  report.simSeconds = runSeconds();
  report.sinceStart = sinceStart();
  report.scene = SceneManager::GetActiveScene().buildIndex();
  if (UiSystem* ui = Engine::current().findSystem<UiSystem>()) {
    report.screens = ui->visibleScreens(
        [](const GameObject& g) { return g.GetComponent<Tutorialpanel>() != nullptr; });
    report.buttons.clear();
    for (const UiSystem::Control& c : ui->visibleControls()) {
      report.buttons.push_back(
          {c.name, c.path, c.text, {c.rect.x, c.rect.y, c.rect.width, c.rect.height}});
    }
  }
  if (const ReplayViewer* v = ReplayViewer::latest()) {
    RunReport::Viewer r;
    // The latest viewer need not be the active one, so its figures are still reported after
    // watching has ended, with this flag false.
    r.watching = v == ReplayViewer::active();
    r.position = static_cast<double>(v->position()) * 1e-6;
    r.length = static_cast<double>(v->length()) * 1e-6;
    r.framesRidden = v->framesRidden();
    r.frames = v->frames();
    r.speed = v->speed();
    r.paused = v->paused();
    r.following = v->following();
    r.restarts = v->restarts();
    report.viewer = r;
  }
  report.frames = loop ? loop->framesRun() + 1 : Time::frameCount();
  report.wallSeconds = loop ? loop->wallSeconds() : 0.0;
  // Frame times, processor load and memory are filled in only for a run with a window.
  if (loop && !Engine::current().headless) {
    const MainLoop::FrameTimes t = loop->frameTimes();
    report.frameMs = RunReport::FrameMs{t.p50, t.p95, t.p99, t.max, t.frames, t.over100};
    report.cpuPercent = loop->cpuPercent();
    report.rssMB = MainLoop::peakResidentMB();
    report.restingFrames = loop->restingFrames();
    report.launchSeconds = loop->launchSeconds();
  }
}

// Returns false and sets reportError on failure; runHeadless turns that text into the exit status
// once the loop has ended.
bool HeadlessRunner::writeReport() {
  collect();
  std::string json = report.toJson();
  auto failed = [&](const std::string& where) {
    reportError = "could not write the report to " + where + ": " + std::strerror(errno);
    return false;
  };
  // Reset after collecting, so that an error number left by earlier work is not blamed on the
  // writing.
  errno = 0;
  if (config.reportFile.empty()) {
    if (std::fputs(json.c_str(), stdout) < 0 || std::fflush(stdout) != 0)
      return failed("standard output");
    return true;
  }
  // A regular file is written aside and renamed over, so a reader polling it never sees half
  // a report; anything else (a pipe, a device) is written as it is.
  std::error_code ec;
  // The status is that of the path itself, not of a link's target. A symbolic link is therefore
  // written through rather than replaced by the rename.
  const auto kind = std::filesystem::symlink_status(config.reportFile, ec).type();
  const bool aside =
      kind == std::filesystem::file_type::regular || kind == std::filesystem::file_type::not_found;
  // The temporary file sits beside the final one, which keeps the rename within one directory.
  const std::string target = aside ? config.reportFile + ".part" : config.reportFile;
  std::FILE* f = std::fopen(target.c_str(), "wb");
  if (!f) return failed(target);
  const bool written =
      std::fwrite(json.data(), 1, json.size(), f) == json.size() && std::fflush(f) == 0;
  // Saved because fclose may overwrite it. If the write succeeded and only the close failed, the
  // close's own error number is used.
  const int writeErrno = errno;
  // The close is tested first so that the file is closed even when the write has already failed.
  if (std::fclose(f) != 0 || !written) {
    if (!written) errno = writeErrno;
    if (aside) std::remove(target.c_str());
    return failed(target);
  }
  if (aside && std::rename(target.c_str(), config.reportFile.c_str()) != 0) {
    std::remove(target.c_str());
    return failed(config.reportFile);
  }
  // A good write wipes the failure of an earlier live report, so a passing problem does not make
  // the whole run fail.
  reportError.clear();
  return true;
}

void HeadlessRunner::finish() {
  // Makes LateUpdate return at once from now on, so the final report is not written a second time
  // if more frames run.
  finished = true;
  writeReport();
  Application::Quit();
}

namespace {

int runHeadless(MainLoop& loop, HeadlessRunConfig config) {
  GameObject* runnerObject = nullptr;
  {
    ConstructionScope scope;
    if (!EconomyManager::instance)
      GameObject::Create("EconomyManager").AddComponent<EconomyManager>();
    // Set before the AdsManager below is created, so the value is already in place when that
    // object is made.
    AdsManager::defaultFill = config.ads;
    if (!AdsManager::Instance) GameObject::Create("AdsManager").AddComponent<AdsManager>();
    runnerObject = &GameObject::Create("HeadlessRunner");
    HeadlessRunner& r = runnerObject->AddComponent<HeadlessRunner>();
    r.config = std::move(config);
    // Read from r.config because config has just been moved from. Errors found while preparing the
    // configuration thus lead the report's list.
    r.report.errors = r.config.errors;
    r.loop = &loop;
    if (r.config.bot) runnerObject->AddComponent<ReferenceRider>();
    if (ReplaySession::current && ReplaySession::current->player)
      runnerObject->AddComponent<ReplayTapper>();
  }
  HeadlessRunner::reportError.clear();
  // Awake sets instance, so this call relies on the runner having woken by the time the scope
  // above has closed.
  HeadlessRunner::instance->StartLevel();
  loop.run();  // the first scene replaces the empty one at the end of the first frame
  if (!HeadlessRunner::reportError.empty()) {
    std::fprintf(stderr, "trailflip: %s\n", HeadlessRunner::reportError.c_str());
    return 1;
  }
  return 0;
}

// Prints the loader's error when there is no economy. Both entry functions call it before creating
// objects, and RunHeadlessLevel depends on it before dereferencing the economy.
bool contentLoads() {
  const GameEconomyLoadResult& content = GameEconomyAsset();
  if (!content.economy) std::fprintf(stderr, "trailflip: %s\n", content.error.c_str());
  return content.economy.has_value();
}

}  // namespace

int RunHeadlessMenu(MainLoop& loop, HeadlessRunConfig config) {
  if (!contentLoads()) return 2;
  config.fromMenu = true;
  return runHeadless(loop, std::move(config));
}

int RunHeadlessLevel(MainLoop& loop, HeadlessRunConfig config) {
  if (!contentLoads()) return 2;
  const GameEconomyLoadResult& content = GameEconomyAsset();
  const GameEconomy& eco = *content.economy;
  // Checked before the count is chosen, since the choice below would take an unknown mode for the
  // third set.
  if (config.mode < 0 || config.mode > 2) {
    std::fprintf(stderr, "trailflip: --mode must be 0 (career), 1 (challenge) or 2 (third set)\n");
    return 2;
  }
  std::size_t count = config.mode == 0   ? eco.level_details.size()
                      : config.mode == 1 ? eco.level_detailsChallange.size()
                                         : eco.level_detailsMultiplayer.size();
  // The lower bound is tested first, so a negative level never reaches the unsigned cast. With 20
  // levels, 1 to 20 pass; an empty list refuses every level.
  if (config.level < 1 || static_cast<std::size_t>(config.level) > count) {
    std::fprintf(stderr, "trailflip: --level must be between 1 and %zu for set %d\n", count,
                 config.mode);
    return 2;
  }
  config.fromMenu = false;
  return runHeadless(loop, std::move(config));
}

}  // namespace tf
