// Frames around a crash on career level 3, drawn whole at 1280x720: the throttle and a long
// lean back loop the bike over, then the failure screen. Each measured time is one engine
// frame plus its drawing (rasterization included), from the frame before the crash to 4 s
// after it; counters give the slowest frame and the mean, beside the mean while riding.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>

#include "data/ClipLibrary.h"
#include "platform/app/EngineSetup.h"
#include "platform/app/MainLoop.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/Renderer.h"
#include "platform/storage/Paths.h"
#include "ride/Motorcycle_Controller.h"
#include "scenes/HeadlessRun.h"
#include "scenes/SceneRegistry.h"
#include "scenes/ScriptedInput.h"

namespace tf {
namespace {

void BM_CrashFrames(benchmark::State& state) {
  Log::setLevel(Log::Level::Error);
  const std::string home =
      (std::filesystem::temp_directory_path() / "trailflip-bench-crash-home").string();
  ClipLibrary::instance();
  std::string error;
  auto script = ScriptedInput::Parse(
      R"({"events":[{"t":0.0,"hold":["Accelerate"]},{"t":4.5,"hold":["Accelerate","Left"]},{"t":9.0,"hold":[]}]})",
      "crash.json", error);
  if (!script) {
    state.SkipWithError(error.c_str());
    return;
  }
  double slowest = 0.0, sum = 0.0, ridingSum = 0.0;
  int frames = 0, ridingFrames = 0;
  for (auto _ : state) {
    std::filesystem::remove_all(home);
    Paths::setHome(home);
    Random::InitState(1);
    Engine engine;
    AddStandardSystems(engine);
    RegisterScenes();
    LoopConfig cfg;
    cfg.offscreenRendering = true;
    cfg.frameDt = 1.0 / 60.0;
    MainLoop loop(engine, cfg);
    if (!loop.open().empty()) {
      state.SkipWithError("no offscreen GL context");
      break;
    }
    std::int64_t crashFrame = -1;
    auto last = std::chrono::steady_clock::now();
    loop.afterFrame = [&]() {
      // The loop draws nothing offscreen by itself here; draw the frame and wait for it.
      RenderDevice* device = RenderDevice::current();
      engine.system<Renderer>().renderTo(device->drawableWidth(), device->drawableHeight());
      glFinish();
      const auto now = std::chrono::steady_clock::now();
      const double ms = std::chrono::duration<double, std::milli>(now - last).count();
      last = now;
      const std::int64_t f = engine.clock().frameCount;
      if (crashFrame < 0 && Motorcycle_Controller::crash) crashFrame = f;
      if (crashFrame >= 0 && f >= crashFrame - 1) {
        slowest = std::max(slowest, ms);
        sum += ms;
        ++frames;
      } else if (f > 60 * 3) {  // riding, after the countdown
        ridingSum += ms;
        ++ridingFrames;
      }
      return crashFrame < 0 ? f < 60 * 30 : f < crashFrame + 4 * 60;
    };
    HeadlessRunConfig run;
    run.mode = 0;
    run.level = 3;
    run.input = *script;
    run.maxSeconds = 40;
    run.reportFile = home + "/report.json";
    RunHeadlessLevel(loop, run);
    if (crashFrame < 0) {
      state.SkipWithError("no crash");
      break;
    }
  }
  state.counters["slowest_ms"] = slowest;
  state.counters["mean_ms"] = frames > 0 ? sum / frames : 0.0;
  state.counters["riding_mean_ms"] = ridingFrames > 0 ? ridingSum / ridingFrames : 0.0;
}
BENCHMARK(BM_CrashFrames)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tf

BENCHMARK_MAIN();
