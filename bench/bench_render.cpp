// Frame build and submit cost of a gameplay-like view: 200 meshes, 500 particles, 30 UI widgets.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "OffscreenDevice.h"
#include "data/ClipLibrary.h"
#include "data/EconomyManager.h"
#include "data/GameParticles.h"
#include "platform/app/EngineSetup.h"
#include "platform/app/MainLoop.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"
#include "platform/storage/Paths.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "scenes/HeadlessRun.h"
#include "scenes/SceneRegistry.h"

namespace tf {
namespace {

void buildTrackScene(int shadows = 0) {
  GameObject& camGo = GameObject::Create("Main Camera");
  camGo.tag = "MainCamera";
  camGo.AddComponent<Camera>();
  camGo.transform().setPosition(Vec3(20, 4, 14));
  camGo.transform().LookAt(Vec3(24, 1, 0));
  GameObject& sun = GameObject::Create("Sun");
  sun.AddComponent<Light>().shadows = static_cast<Light::Shadows>(shadows);
  sun.transform().setRotation(quat::LookRotation(Vec3(-0.6f, -1, -0.4f)));
  RenderSettings::fog = true;

  // Track pieces, props and coins along 200 m, a few shared meshes and materials as in a level.
  std::vector<MeshPtr> shapes = {meshes::Box(Vec3(4, 0.5f, 4)),
                                 meshes::Cylinder(0.3f, 2, 10),
                                 meshes::Sphere(0.5f, 10, 6),
                                 meshes::Torus(0.4f, 0.08f, 16, 6),
                                 meshes::Capsule(0.3f, 1.6f, 10, 2),
                                 meshes::ExtrudeProfile({{0, 0}, {2, 0.6f}, {4, 0.2f}}, -2, 4)};
  std::vector<MaterialPtr> mats;
  const unsigned colors[] = {0x6ab04c, 0x8e6e53, 0xf9ca24, 0xe17055,
                             0x74b9ff, 0xdfe6e9, 0x636e72, 0xfdcb6e};
  for (unsigned c : colors) mats.push_back(std::make_shared<Material>(Color::hex(c)));
  for (int i = 0; i < 200; ++i) {
    GameObject& go = GameObject::Create("Piece");
    go.AddComponent<MeshFilter>(shapes[i % shapes.size()]);
    go.AddComponent<MeshRenderer>(mats[(i / 3) % mats.size()]);
    go.transform().setPosition(Vec3(static_cast<float>(i), static_cast<float>(i % 5) * 0.5f,
                                    static_cast<float>(i % 3) - 1.0f));
  }
  // 500 live particles in five effects, held still so the count stays put.
  void (*presets[])(ParticleSystem&) = {particles::Dust, particles::Fire, particles::FlipSparks,
                                        particles::Fireworks, particles::Explosion};
  for (int k = 0; k < 5; ++k) {
    GameObject& go = GameObject::Create("Fx");
    go.transform().setPosition(Vec3(18.0f + k * 3.0f, 1, 0));
    auto& ps = go.AddComponent<ParticleSystem>();
    presets[k](ps);
    ps.Stop(true);
    ps.startLifetime = 1e6f;
    ps.maxParticles = 100;
    ps.Emit(100);
    ps.Simulate(0.2f);  // spread them out; the timed loop draws without simulating
  }
}

void buildHud() {
  GameObject& canvasGo = GameObject::Create("Canvas");
  canvasGo.AddComponent<RectTransform>();
  canvasGo.AddComponent<Canvas>();
  for (int i = 0; i < 30; ++i) {
    GameObject& w = GameObject::Create("Widget", &canvasGo.transform());
    const int column = i % 6, row = i / 6;  // a 6 x 5 grid
    w.AddComponent<RectTransform>().place(Vec2(column / 5.0f, row / 4.0f), Vec2(0, 0),
                                          Vec2(180, 64));
    if (i % 3 == 0) {
      auto& t = w.AddComponent<Text>();
      t.text = "00:" + std::to_string(10 + i);
      t.fontSize = 36;
    } else {
      w.AddComponent<Image>().color = Color(0, 0, 0, 0.5f);
    }
  }
}

void BM_RenderFrameBuild(benchmark::State& state) {
  Engine engine;
  AddStandardSystems(engine);
  RenderDevice device;
  if (!bench::OpenOffscreen(device, state)) return;
  buildTrackScene(static_cast<int>(state.range(0)));
  buildHud();
  engine.frame(16667);
  Renderer& renderer = engine.system<Renderer>();
  for (auto _ : state) {
    renderer.renderTo(device.drawableWidth(), device.drawableHeight());
    state.PauseTiming();
    glFinish();  // the rasterizer's own work is not the frame build
    state.ResumeTiming();
  }
  const FrameStats& s = renderer.stats();
  state.counters["draw_calls"] = s.drawCalls;
  state.counters["ui_draw_calls"] = s.uiDrawCalls;
  state.counters["meshes_visible"] = s.visible;
  state.counters["particles"] = s.particles;
  state.counters["triangles"] = static_cast<double>(s.triangles);
  state.counters["shadow_casters"] = s.shadowCasters;
}
// Argument: sun shadows off (0), hard (1) or soft (2, as the gameplay scenes use them).
BENCHMARK(BM_RenderFrameBuild)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// A whole frame on this machine, rasterization included (real time, glFinish inside the loop),
// by shadow quality (0 off, 1 hard, 2 soft) and shadow map size.
void BM_RenderFrameShadows(benchmark::State& state) {
  Engine engine;
  AddStandardSystems(engine);
  RenderDevice device;
  if (!bench::OpenOffscreen(device, state)) return;
  buildTrackScene(2);
  buildHud();
  RenderSettings::shadowQuality = static_cast<ShadowQuality>(state.range(0));
  RenderSettings::shadowResolution = static_cast<int>(state.range(1));
  engine.frame(16667);
  Renderer& renderer = engine.system<Renderer>();
  for (auto _ : state) {
    renderer.renderTo(device.drawableWidth(), device.drawableHeight());
    glFinish();
  }
  RenderSettings::resetQuality();
  state.counters["draw_calls"] = renderer.stats().drawCalls;
}
BENCHMARK(BM_RenderFrameShadows)
    ->Args({0, 1024})
    ->Args({1, 1024})
    ->Args({2, 1024})
    ->Args({1, 512})
    ->Args({2, 512})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// A real gameplay frame: career level 5 ridden by the reference rider for six seconds, then
// 30 frames drawn whole (rasterization included) into a window of w x h. `whole` draws them
// as the window does (through the offscreen 3D view when a render height is set).
// `quality` runs once the engine exists (making one puts the render settings back).
void gameplayFrames(benchmark::State& state, int w, int h, bool whole, void (*quality)(int, int),
                    int a, int b) {
  Log::setLevel(Log::Level::Error);
  const std::string home =
      (std::filesystem::temp_directory_path() / "trailflip-bench-render-home").string();
  std::filesystem::remove_all(home);
  Paths::setHome(home);
  ClipLibrary::instance();
  for (auto _ : state) {
    Random::InitState(1);
    Engine engine;
    AddStandardSystems(engine);
    RegisterScenes();
    quality(a, b);
    LoopConfig cfg;
    cfg.offscreenRendering = true;
    cfg.width = w;
    cfg.height = h;
    cfg.frameDt = 1.0 / 120.0;  // the frames measured start 6 * 120 frames in
    MainLoop loop(engine, cfg);
    if (!loop.open().empty()) {
      state.SkipWithError("no offscreen GL context");
      break;
    }
    double total = 0;
    int timed = 0, calls = 0;
    loop.afterFrame = [&]() {
      if (engine.clock().frameCount < 6 * 120) return true;
      RenderDevice* device = RenderDevice::current();
      Renderer& renderer = engine.system<Renderer>();
      const auto t0 = std::chrono::steady_clock::now();
      if (whole) {
        renderer.render();
      } else {
        renderer.renderTo(device->drawableWidth(), device->drawableHeight());
      }
      glFinish();
      if (timed > 0)  // the first one builds the shaders
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      calls = renderer.stats().drawCalls;
      state.counters["view_height"] = renderer.viewHeight();
      state.counters["msaa"] = renderer.viewSamples();
      return ++timed <= 30;
    };
    HeadlessRunConfig run;
    run.mode = 0;
    run.level = 5;
    run.bot = true;
    run.maxSeconds = 120;
    run.reportFile = home + "/report.json";
    RunHeadlessLevel(loop, run);
    state.SetIterationTime(timed > 1 ? total / (timed - 1) : 0.0);
    state.counters["draw_calls"] = calls;
  }
  RenderSettings::resetQuality();
  QualitySettings::resetLevel();
}

// Arguments: shadow quality (0 off, 1 hard, 2 soft) and shadow map size, at 1280x720.
void BM_GameplayFrame(benchmark::State& state) {
  gameplayFrames(
      state, 1280, 720, false,
      [](int shadows, int size) {
        RenderSettings::shadowQuality = static_cast<ShadowQuality>(shadows);
        RenderSettings::shadowResolution = size;
      },
      static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
}
BENCHMARK(BM_GameplayFrame)
    ->Args({0, 1024})
    ->Args({1, 1024})
    ->Args({2, 1024})
    ->Args({2, 512})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The same frame at each graphics level of the settings (0 low, 1 medium, 2 high) in a
// 1920x1080 window: the level's shadows and anti-aliasing, the 3D view drawn at the level's
// height (576, 720, 900 lines) and scaled to the window, the interface at full size.
void BM_GameplayFrameLevel(benchmark::State& state) {
  gameplayFrames(
      state, 1920, 1080, true,
      [](int level, int) {
        static constexpr int kHeights[] = {576, 720, 900};
        QualitySettings::SetQualityLevel(level);
        RenderSettings::renderHeight = kHeights[level];
      },
      static_cast<int>(state.range(0)), 0);
}
BENCHMARK(BM_GameplayFrameLevel)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The CPU side alone: culling, sorting and batching the 3D view, and laying out the UI. Under
// a software rasterizer (llvmpipe) the frame build above also pays for vertex processing and
// triangle setup on this thread; this one shows our own share.
void BM_RenderFrameCull(benchmark::State& state) {
  Engine engine;
  AddStandardSystems(engine);
  buildTrackScene();
  buildHud();
  engine.system<UiSystem>().setScreenSize(Vec2(1280, 720));
  engine.frame(16667);
  Renderer& renderer = engine.system<Renderer>();
  Camera* cam = Camera::main();
  for (auto _ : state) {
    renderer.buildFrame(*cam, 16.0f / 9.0f);
    benchmark::DoNotOptimize(engine.system<UiSystem>().buildDrawList());
  }
  state.counters["batches"] = static_cast<double>(renderer.batches().size());
}
BENCHMARK(BM_RenderFrameCull)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tf

BENCHMARK_MAIN();
