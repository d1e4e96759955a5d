// The menu's 3D displays: making every bike and rider model when the menu scene wakes, one
// bike made for show against one made to ride (the cost the freeze-the-physics way starts
// from), one idle menu frame with a stand shown before any drawing (headless: no GL), and
// the stand drawn, by shadow quality.

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "OffscreenDevice.h"
#include "data/EconomyManager.h"
#include "menu/MainMenuController.h"
#include "menu/MenuTurntable.h"
#include "platform/anim/Animator.h"
#include "platform/app/EngineSetup.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Template.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"
#include "platform/storage/Paths.h"
#include "platform/storage/PreferenceStore.h"
#include "ride/BikeTemplate.h"
#include "scenes/MenuDisplays.h"

namespace {

constexpr std::int64_t kFrameMicros = 16667;

// A fresh home, so the economy writes its first save where it harms nothing.
struct BenchHome {
  BenchHome() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "tfbench-XXXXXX").string();
    dir = mkdtemp(tmpl.data()) ? tmpl : std::string();
    tf::Paths::setHome(dir);
  }
  ~BenchHome() {
    tf::PreferenceStore::closeShared();
    tf::Paths::setHome("");
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  std::string dir;
};

struct MenuWorld {
  tf::Engine engine;
  tf::MainMenuController* menu = nullptr;
  MenuWorld() {
    tf::AddStandardSystems(engine);
    tf::GameObject::Create("EconomyManager").AddComponent<tf::EconomyManager>();
    tf::GameObject& holder = tf::GameObject::Create("MainMenuController");
    holder.SetActive(false);
    menu = &holder.AddComponent<tf::MainMenuController>();
  }
};

void BM_MenuDisplaysBuild(benchmark::State& state) {
  BenchHome home;
  std::size_t models = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::optional<MenuWorld> w;
    w.emplace();
    state.ResumeTiming();
    tf::BuildMenuDisplays(w->engine.activeScene(), *w->menu);
    state.PauseTiming();
    models = w->menu->itemsObjects.size() + w->menu->characterobjects.size();
    w.reset();
    state.ResumeTiming();
  }
  state.counters["models"] = static_cast<double>(models);
}
BENCHMARK(BM_MenuDisplaysBuild)->Unit(benchmark::kMillisecond)->Iterations(30);

// arg 0: a bike for show; 1: a bike to ride, with its rider.
void BM_BikeBuild(benchmark::State& state) {
  BenchHome home;
  const bool ride = state.range(0) == 1;
  std::size_t bodies = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::optional<MenuWorld> w;
    w.emplace();
    tf::ride::BikeOptions o;
    o.display = !ride;
    o.withRider = ride;
    state.ResumeTiming();
    tf::ride::BuildBike(tf::ride::DefaultBikeConfig(), o);
    state.PauseTiming();
    bodies = w->engine.system<tf::PhysicsWorld>().bodyCount();
    w.reset();
    state.ResumeTiming();
  }
  state.counters["bodies"] = static_cast<double>(bodies);
}
BENCHMARK(BM_BikeBuild)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Iterations(200);

// arg 0: the rider stand shown; 1: the bike stand.
void BM_MenuDisplaysIdleFrame(benchmark::State& state) {
  BenchHome home;
  MenuWorld w;
  tf::BuildMenuDisplays(w.engine.activeScene(), *w.menu);
  tf::GameObject* shown = state.range(0) == 0 ? w.menu->CharacterSelectionContainer.get()
                                              : w.menu->itemsContainer.get();
  shown->SetActive(true);
  for (int i = 0; i < 60; ++i) w.engine.frame(kFrameMicros);
  for (auto _ : state) w.engine.frame(kFrameMicros);
  state.counters["animators"] = static_cast<double>(w.engine.system<tf::AnimatorSystem>().count());
  state.counters["turn"] = static_cast<double>(shown->GetComponent<tf::MenuTurntable>()->angle());
}
BENCHMARK(BM_MenuDisplaysIdleFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The rider stand drawn whole at 1280x720 (rasterization included: real time, glFinish in
// the loop), by sun shadow quality: 0 off, 1 hard, 2 soft (the menu's own setting).
void BM_MenuDisplaysDraw(benchmark::State& state) {
  BenchHome home;
  MenuWorld w;
  tf::RenderDevice device;
  if (!tf::bench::OpenOffscreen(device, state)) return;
  tf::BuildMenuDisplays(w.engine.activeScene(), *w.menu);
  w.menu->CharacterSelectionContainer->SetActive(true);
  tf::RenderSettings::shadowQuality = static_cast<tf::ShadowQuality>(state.range(0));
  for (int i = 0; i < 10; ++i) w.engine.frame(kFrameMicros);
  tf::Renderer& renderer = w.engine.system<tf::Renderer>();
  renderer.renderTo(device.drawableWidth(), device.drawableHeight());  // builds the shaders
  glFinish();
  for (auto _ : state) {
    renderer.renderTo(device.drawableWidth(), device.drawableHeight());
    glFinish();
  }
  tf::RenderSettings::resetQuality();
  state.counters["draw_calls"] = renderer.stats().drawCalls;
  state.counters["triangles"] = static_cast<double>(renderer.stats().triangles);
}
BENCHMARK(BM_MenuDisplaysDraw)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
