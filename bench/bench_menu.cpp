#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "data/ClipLibrary.h"
#include "menu/MainMenuController.h"
#include "platform/app/EngineSetup.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/storage/Paths.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/PanelAnimation.h"
#include "platform/ui/UiSystem.h"
#include "scenes/SceneRegistry.h"
#include "services/loading.h"

using namespace tf;

namespace {

constexpr std::int64_t kFrame = 16666;

void benchHome() {
  static std::string home = [] {
    std::string h = (std::filesystem::temp_directory_path() / "trailflip-bench-menu").string();
    std::filesystem::remove_all(h);
    return h;
  }();
  Paths::setHome(home);
}

std::unique_ptr<Engine> menuEngine() {
  loading::splashShownOnce = true;  // a return to the menu: no splash
  auto engine = std::make_unique<Engine>();
  AddStandardSystems(*engine);
  engine->system<UiSystem>().setScreenSize({1920, 1080});
  RegisterScenes();
  return engine;
}

// One frame of the menu standing on its main screen: input, steps, sequences, and the UI laid
// out and batched for drawing (no GL).
void BM_MenuFrame(benchmark::State& state) {
  Log::setLevel(Log::Level::Error);
  benchHome();
  ClipLibrary::instance();
  auto engine = menuEngine();
  SceneManager::LoadScene(kMenuScene);
  for (int i = 0; i < 120; ++i) engine->frame(kFrame);  // past the start-up fade
  if (!MainMenuController::instance) state.SkipWithError("the menu did not load");
  const int frames0 = Time::frameCount();
  const float t0 = Time::time();
  UiSystem& ui = engine->system<UiSystem>();
  for (auto _ : state) {
    engine->frame(kFrame);
    benchmark::DoNotOptimize(ui.buildDrawList());
  }
  state.counters["widgets"] = static_cast<double>(ui.graphicCount());
  state.counters["quads"] = static_cast<double>(ui.drawList().quadCount());
  state.counters["fadeShown"] =
      MainMenuController::instance->FadePanel->gameObject().activeSelf() ? 1 : 0;
  state.counters["frames"] = Time::frameCount() - frames0;
  state.counters["gameSeconds"] = Time::time() - t0;
  engine.reset();
  PreferenceStore::closeShared();
}
BENCHMARK(BM_MenuFrame)->Unit(benchmark::kMicrosecond);

// From the request to load the menu to the end of its first frame: building every screen,
// the controller's start-up and one frame laid out for drawing.
void BM_MenuStart(benchmark::State& state) {
  Log::setLevel(Log::Level::Error);
  benchHome();
  ClipLibrary::instance();  // sounds are made once per process
  for (auto _ : state) {
    state.PauseTiming();
    auto engine = menuEngine();
    state.ResumeTiming();
    SceneManager::LoadScene(kMenuScene);
    engine->frame(kFrame);  // the switch builds the scene
    engine->frame(kFrame);  // the first frame of the menu
    benchmark::DoNotOptimize(engine->system<UiSystem>().buildDrawList());  // laid out to draw
    if (!MainMenuController::instance) state.SkipWithError("the menu did not load");
    state.PauseTiming();
    engine.reset();
    MainMenuController::ResetClassState();
    state.ResumeTiming();
  }
  PreferenceStore::closeShared();
}
BENCHMARK(BM_MenuStart)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
