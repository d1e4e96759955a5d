/*
 * Captures a level run as it happens. A level load takes a snapshot of the process; from then on
 * the frame-time hook appends a frame, and the input hook and tap() fill the newest one, so a
 * frame's time has to come before its events and taps. These writers share run_ and stop together
 * when recording() turns false. Loading any other scene ends the preference undo log and drops the
 * run, unless held is set.
 */
#include "scenes/RunRecording.h"

#include "data/EconomyManager.h"
#include "level/Checkpoint.h"
#include "level/GameManager.h"
#include "menu/MainMenuController.h"
#include "platform/app/MainLoop.h"
#include "platform/core/Random.h"
#include "ride/Motorcycle_Controller.h"
#include "scenes/SceneRegistry.h"

namespace tf {

std::int64_t LevelRun::lengthMicros() const {
  std::int64_t t = 0;
  for (const Frame& f : frames) t += f.micros;
  return t;
}

std::int64_t LevelRun::watchMicros() const {
  std::int64_t t = 0, after = 0;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    if (endFrame >= 0 && static_cast<std::int64_t>(i) > endFrame) {
      // With frames of 10,000 microseconds and endFrame 100, frames 0 to 100 count in full and 600
      // more follow; the 601st would pass kAfterEndMicros and is left out whole.
      if (after + frames[i].micros > RunRecorder::kAfterEndMicros) break;
      after += frames[i].micros;
    }
    t += frames[i].micros;
  }
  return t;
}

RunRecorder& RunRecorder::instance() {
  static RunRecorder r;
  return r;
}

bool RunRecorder::recording() const {
  return run_ && !held && !closed_ && run_->frames.size() < kMaxFrames;
}

void RunRecorder::install(MainLoop& loop, Engine& engine) {
  loop_ = &loop;
  engine_ = &engine;
  auto frameTime = loop.frameTime;
  loop.frameTime = [this, frameTime](std::int64_t dt) {
    // The earlier hook goes first, so the time stored is the one the loop is given.
    if (frameTime) dt = frameTime(dt);
    if (recording()) run_->frames.push_back({dt, {}, {}});
    return dt;
  };
  InputSystem& input = engine.system<InputSystem>();
  auto events = input.frameEvents;
  input.frameEvents = [this, events](std::vector<InputSystem::Event>& e) {
    if (events) events(e);
    if (recording() && !run_->frames.empty()) {
      run_->frames.back().events = e;
      // The ghost the level raced, once it has loaded it.
      if (!run_->ghostTaken && GhostRun::instance && GameManager::instance &&
          GameManager::instance->playerBike) {
        run_->ghost = GhostRun::instance->best;
        run_->ghostTaken = true;
      }
      // The frame the ride ended in: watching stops a little after it.
      if (run_->endFrame < 0 && GameManager::instance && GameManager::instance->ended)
        run_->endFrame = static_cast<std::int64_t>(run_->frames.size()) - 1;
    }
  };
  auto loads = engine.beforeLoad;
  engine.beforeLoad = [this, loads](int index) {
    if (loads) loads(index);
    // While a run is watched, loads must not replace or drop run_; the earlier hook has still run.
    if (held) return;
    if (index == kCareerScene || index == kChallengeScene) {
      begin(*engine_, index);
    } else {
      // Leaving the levels: the last run stays for nobody; its keys stop being logged.
      PreferenceStore::shared().endUndoLog();
      run_.reset();
    }
  };
}

void RunRecorder::uninstall() {
  loop_ = nullptr;
  engine_ = nullptr;
}

void RunRecorder::reset() {
  run_.reset();
  held = false;
  closed_ = false;
}

void RunRecorder::begin(Engine& engine, int buildIndex) {
  auto run = std::make_shared<LevelRun>();
  run->buildIndex = buildIndex;
  run->modeType = MainMenuController::modeType;
  run->mode = MainMenuController::modeType;
  run->level = PreferenceStore::shared().getInt("CurrentLevel", 1);
  run->clock = engine.clock();
  run->random = Random::stream().state();
  PreferenceStore::shared().beginUndoLog();
  if (EconomyManager::instance) run->economy = EconomyManager::instance->Game_Eco;
  run->energyBar = EconomyManager::energyBar;
  run->previousEnergyRefillTime = EconomyManager::previousEnergyRefillTime;
  run->timeAfterLastRun = EconomyManager::timeAfterLastRun;
  run->lastSaved = EconomyManager::lastSaved;
  run->input = std::make_shared<InputSystem>(engine.system<InputSystem>());
  // The copied hook would still write to this recorder, so the snapshot drops it.
  run->input->frameEvents = nullptr;
  run->ui = engine.system<UiSystem>().inputState();
  // Filled by position, in the order Ride declares its fields; swapping two of the same type would
  // still compile.
  run->ride = {Motorcycle_Controller::crash,           Motorcycle_Controller::crashed,
               Motorcycle_Controller::isControllable,  Motorcycle_Controller::hasEnterenCheckpoint,
               Motorcycle_Controller::score,           Motorcycle_Controller::cleanLandings,
               Motorcycle_Controller::perfectLandings, Checkpoint::scoreAtLastPoint};
  // Swapped in only once filled; a holder of last() keeps the older run alive.
  run_ = std::move(run);
  closed_ = false;
}

void RunRecorder::tap(std::string_view operation) {
  if (recording() && !run_->frames.empty()) run_->frames.back().taps.emplace_back(operation);
}

}  // namespace tf
