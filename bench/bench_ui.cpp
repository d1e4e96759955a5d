// UI cost of a gameplay HUD: 30 widgets (rounded gradient buttons with icons, clock texts,
// bars), laid out and batched on the CPU, and drawn with GL.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <string>

#include "OffscreenDevice.h"
#include "platform/app/EngineSetup.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/RenderDevice.h"
#include "platform/ui/Button.h"
#include "platform/ui/HorizontalLayout.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiSystem.h"

namespace tf {
namespace {

void buildHud() {
  GameObject& canvas = ui::MakeCanvas("Canvas");
  for (int i = 0; i < 10; ++i) {
    Button& b = ui::MakeButton("Button" + std::to_string(i), canvas, {0, 0},
                               {110.0f + i * 170, 110}, {150, 150}, Color::hex(0x3d7cc9));
    (void)b;
  }
  for (int i = 0; i < 10; ++i) {
    Text& t = ui::MakeText("Clock" + std::to_string(i), canvas, {0, 1}, {150.0f + i * 180, -60},
                           {170, 60}, "01:2" + std::to_string(i) + ".45", 40);
    t.outlineWidth = 2;
  }
  for (int i = 0; i < 10; ++i) {
    ui::MakeIcon("Icon" + std::to_string(i), canvas, {1, 0.5f}, {-80, 300.0f - i * 70}, 56,
                 fa::kStar);
  }
}

// Layout and batching only (no GL): what a frame costs the CPU on any machine.
void BM_UiBuildHud(benchmark::State& state) {
  Engine engine;
  AddStandardSystems(engine);
  engine.system<UiSystem>().setScreenSize({1280, 720});
  buildHud();
  UiSystem& ui = engine.system<UiSystem>();
  int frame = 0;
  for (auto _ : state) {
    // A clock text changes every frame, as in a race.
    GameObject::Find("Clock0")->GetComponent<Text>()->text =
        "00:" + std::to_string(10 + (++frame % 50));
    benchmark::DoNotOptimize(ui.buildDrawList());
  }
  state.counters["widgets"] = static_cast<double>(ui.graphicCount());
  state.counters["quads"] = static_cast<double>(ui.drawList().quadCount());
  state.counters["ui_draw_calls"] = static_cast<double>(ui.drawList().batches().size());
}
BENCHMARK(BM_UiBuildHud)->Unit(benchmark::kMicrosecond);

// One arrow press on a menu-sized screen: 60 level buttons in a scroll view under a row of
// 10 more. A press finds the controls a click could reach, steps and scrolls.
void BM_UiFocusStep(benchmark::State& state) {
  Engine engine;
  AddStandardSystems(engine);
  UiSystem& ui = engine.system<UiSystem>();
  ui.setScreenSize({1280, 720});
  buildHud();
  GameObject& canvas = *GameObject::Find("Canvas");
  GameObject& view = ui::MakeRect("Levels", canvas, {0.5f, 0.5f}, {0, 100}, {1600, 400});
  view.AddComponent<Image>();
  ScrollRect& scroll = view.AddComponent<ScrollRect>();
  GameObject& content = ui::MakeRect("Content", view, {0, 0.5f}, {0, 0}, {0, 400});
  content.GetComponent<RectTransform>()->pivot = {0, 0.5f};
  content.AddComponent<HorizontalLayout>();
  scroll.content = content.GetComponent<RectTransform>();
  for (int i = 0; i < 60; ++i) {
    ui::MakeButton("Level" + std::to_string(i), content, {0, 0.5f}, {0, 0}, {200, 300},
                   Color::hex(0x3d7cc9), std::to_string(i + 1));
  }
  int step = 0;
  for (auto _ : state) {
    // Across the list and back.
    const bool right = (step++ / 59) % 2 == 0;
    benchmark::DoNotOptimize(
        ui.moveFocus(right ? UiSystem::FocusStep::Right : UiSystem::FocusStep::Left));
  }
  state.counters["controls"] = 70;
}
BENCHMARK(BM_UiFocusStep)->Unit(benchmark::kMicrosecond);

// Build plus GL submission into an offscreen framebuffer (rasterizing excluded).
void BM_UiDrawHud(benchmark::State& state) {
  Engine engine;
  AddStandardSystems(engine);
  RenderDevice device;
  if (!bench::OpenOffscreen(device, state)) return;
  buildHud();
  UiSystem& ui = engine.system<UiSystem>();
  engine.frame(16667);
  for (auto _ : state) {
    device.bindDefaultFramebuffer();
    benchmark::DoNotOptimize(ui.drawNow(1280, 720));
    state.PauseTiming();
    glFinish();
    state.ResumeTiming();
  }
  state.counters["ui_draw_calls"] = ui.lastDrawCalls();
}
BENCHMARK(BM_UiDrawHud)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tf

BENCHMARK_MAIN();
