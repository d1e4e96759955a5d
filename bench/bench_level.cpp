#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/ClipLibrary.h"
#include "data/EconomyManager.h"
#include "data/MusicLibrary.h"
#include "menu/MainMenuController.h"
#include "platform/anim/Animator.h"
#include "platform/app/EngineSetup.h"
#include "platform/app/MainLoop.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/core/Random.h"
#include "platform/core/Template.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Renderer.h"
#include "platform/services/Capture.h"
#include "platform/storage/Paths.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/UiSystem.h"
#include "ride/Motorcycle_Controller.h"
#include "scenes/GameState.h"
#include "scenes/HeadlessRun.h"
#include "scenes/ReferenceRider.h"
#include "scenes/SceneRegistry.h"
#include "scenes/ScriptedInput.h"
#include "services/AdsManager.h"

using namespace tf;

namespace {

void freshHome() {
  static std::string home = [] {
    std::string h = (std::filesystem::temp_directory_path() / "trailflip-bench-home").string();
    std::filesystem::remove_all(h);
    return h;
  }();
  Paths::setHome(home);
}

// A whole career level (first argument) ridden by the reference rider, headless at the
// second argument's frames a second.
void BM_LevelSimSpeed(benchmark::State& state) {
  Log::setLevel(Log::Level::Error);
  freshHome();
  ClipLibrary::instance();  // sounds are made once per process, not per level
  double simSeconds = 0, wallSeconds = 0;
  std::string outcome;
  for (auto _ : state) {
    // Each ride starts as the command line's does: class-wide state as a fresh process has
    // it, so every iteration rides the same run.
    RegisterGameResets();
    ProcessState::ResetAll();
    Random::InitState(1);
    Engine engine;
    AddStandardSystems(engine);
    RegisterScenes();
    LoopConfig cfg;
    cfg.frameDt = 1.0 / static_cast<double>(state.range(1));
    MainLoop loop(engine, cfg);
    HeadlessRunConfig run;
    run.mode = 0;
    run.level = static_cast<int>(state.range(0));
    run.bot = true;
    run.maxSeconds = 300;
    run.reportFile =
        (std::filesystem::temp_directory_path() / "trailflip-bench-report.json").string();
    auto t0 = std::chrono::steady_clock::now();
    RunHeadlessLevel(loop, run);
    wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    simSeconds += HeadlessRunner::instance ? HeadlessRunner::instance->report.simSeconds : 0.0;
    if (HeadlessRunner::instance) outcome = HeadlessRunner::instance->report.outcome;
  }
  state.counters["sim_x_realtime"] = wallSeconds > 0 ? simSeconds / wallSeconds : 0;
  state.counters["sim_seconds"] = simSeconds / static_cast<double>(state.iterations());
  state.SetLabel(outcome);
}
BENCHMARK(BM_LevelSimSpeed)
    ->ArgNames({"level", "fps"})
    ->Args({3, 60})
    ->Args({5, 60})
    ->Args({30, 60})
    ->Args({5, 120})
    ->Args({30, 120})
    ->Args({40, 60})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// Loading a gameplay scene: objects, track, physics bodies, interface.
void BM_LevelLoad(benchmark::State& state) {
  Log::setLevel(Log::Level::Error);
  freshHome();
  ClipLibrary::instance();
  Random::InitState(1);
  Engine engine;
  AddStandardSystems(engine);
  RegisterScenes();
  {
    ConstructionScope scope;
    GameObject::Create("EconomyManager").AddComponent<EconomyManager>();
    GameObject::Create("AdsManager").AddComponent<AdsManager>();
  }
  // The last career level is the longest track.
  PreferenceStore::shared().setInt("CurrentLevel", static_cast<int>(state.range(0)));
  for (auto _ : state) {
    engine.loadSceneNow(kCareerScene);
    engine.frame(8333);  // the set-up step lays out the track
    state.PauseTiming();
    engine.loadSceneNow(kMenuScene);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LevelLoad)->Arg(40)->Unit(benchmark::kMillisecond);

// The menu's start with its music asked for the first time in the process: the scene is
// built, the settings step starts both background players and the first frame runs, while
// the tracks are still being made on their worker. One iteration: the tracks are made once.
void BM_MenuStartWhileMusicIsMade(benchmark::State& state) {
  Log::setLevel(Log::Level::Error);
  freshHome();
  ClipLibrary::instance();
  AudioDevice::install(std::make_unique<RecordingAudioDevice>());  // someone listens
  Engine engine;
  AddStandardSystems(engine);
  RegisterScenes();
  {
    ConstructionScope scope;
    GameObject::Create("EconomyManager").AddComponent<EconomyManager>();
    GameObject::Create("AdsManager").AddComponent<AdsManager>();
  }
  bool readyAtStart = true;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    engine.loadSceneNow(kMenuScene);
    MainMenuController& menu = *MainMenuController::instance;
    if (!menu.musicAudioSource) {
      GameObject& root = menu.gameObject();
      menu.musicAudioSource =
          GameObject::Create("Music", &root.transform()).AddComponent<AudioSource>();
      menu.GamaBgAudioSource =
          GameObject::Create("Ambient", &root.transform()).AddComponent<AudioSource>();
    }
    menu.LoadSettings();
    engine.frame(8333);
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    readyAtStart = MusicLibrary::instance().ready();
  }
  MusicLibrary::instance().wait();
  state.counters["music_ready_at_start"] = readyAtStart ? 1 : 0;
  state.counters["music_ms"] = MusicLibrary::instance().synthesisMillis();
  AudioDevice::install(nullptr);
}
BENCHMARK(BM_MenuStartWhileMusicIsMade)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
