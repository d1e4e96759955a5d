// Frames around a crash on career level 3, drawn whole at 1280x720: the throttle and a long
// lean back loop the bike over, then the failure screen. Each measured time is one engine
// frame plus its drawing (rasterization included), from the frame before the crash to 4 s
// after it; counters give the slowest frame and the mean, beside the mean while riding.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "FreshProcess.h"
#include "data/ClipLibrary.h"
#include "platform/anim/Animator.h"
#include "platform/app/EngineSetup.h"
#include "platform/app/MainLoop.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/Renderer.h"
#include "platform/services/Capture.h"
#include "platform/storage/Paths.h"
#include "platform/ui/UiSystem.h"
#include "ride/Motorcycle_Controller.h"
#include "scenes/HeadlessRun.h"
#include "scenes/SceneRegistry.h"
#include "scenes/ScriptedInput.h"

namespace tf {
namespace {

// Career level 3 at full throttle, then a long lean back that loops the bike over.
std::optional<ScriptedInput> CrashScript(benchmark::State& state) {
  std::string error;
  auto script = ScriptedInput::Parse(
      R"({"events":[{"t":0.0,"hold":["Accelerate"]},{"t":4.5,"hold":["Accelerate","Left"]},{"t":9.0,"hold":[]}]})",
      "crash.json", error);
  if (!script) state.SkipWithError(error.c_str());
  return script;
}

void BM_CrashFrames(benchmark::State& state) {
  auto script = CrashScript(state);
  if (!script) return;
  double slowest = 0.0, sum = 0.0, ridingSum = 0.0;
  int frames = 0, ridingFrames = 0;
  for (auto _ : state) {
    // As the command line starts, whatever ran before in this process.
    bench::StartAsAFreshProcess("trailflip-bench-crash-home");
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
    run.reportFile = bench::TempPath("trailflip-bench-crash-home/report.json");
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

// Times the fixed steps of the systems between a start and a stop clock.
class StepClock final : public EngineSystem {
 public:
  StepClock(std::chrono::steady_clock::time_point& start, double* spentMs)
      : start_(start), spent_(spentMs) {}
  void fixedStep(float) override {
    const auto now = std::chrono::steady_clock::now();
    if (spent_) *spent_ += std::chrono::duration<double, std::milli>(now - start_).count();
    start_ = now;
  }

 private:
  std::chrono::steady_clock::time_point& start_;
  double* spent_;
};

// The failure screen after a crash on career level 3 (a long lean back loops the bike over):
// the physics steps' time per frame and the bodies awake while the screen stays up for 8 s,
// beside the physics time while riding (after the countdown, before the crash).
void BM_CrashPilePhysics(benchmark::State& state) {
  auto script = CrashScript(state);
  if (!script) return;
  double failedMs = 0, ridingMs = 0, awakeSum = 0, lastAwake = 0;
  int failedFrames = 0, ridingFrames = 0;
  // Seconds from the crash until every body is first asleep, summed over the runs (-1: never).
  double asleepSum = 0;
  bool everAsleep = true;
  for (auto _ : state) {
    // A fresh home each time (a second run of a kept one is offered other screens), and
    // class-wide state as the command line has it, whatever ran before in this process.
    bench::StartAsAFreshProcess("trailflip-bench-crash-pile-home");
    Engine engine;
    double stepMs = 0;
    std::chrono::steady_clock::time_point start;
    // The standard systems, with the physics step between the clocks.
    engine.addSystem<InputSystem>();
    engine.addSystem<Renderer>();
    engine.addSystem<UiSystem>();
    engine.addSystem<StepClock>(start, nullptr);
    PhysicsWorld& physics = engine.addSystem<PhysicsWorld>();
    engine.addSystem<StepClock>(start, &stepMs);
    engine.addSystem<AnimatorSystem>();
    engine.addSystem<AudioSystem>();
    Capture::AddSystem(engine);
    RegisterScenes();
    LoopConfig cfg;
    cfg.frameDt = 1.0 / 60.0;
    MainLoop loop(engine, cfg);
    std::int64_t crashFrame = -1, asleepFrame = -1;
    loop.afterFrame = [&]() {
      const std::int64_t f = engine.clock().frameCount;
      if (crashFrame < 0 && Motorcycle_Controller::crash) crashFrame = f;
      if (crashFrame >= 0 && asleepFrame < 0 && physics.awakeBodyCount() == 0) asleepFrame = f;
      const bool failed =
          HeadlessRunner::instance && HeadlessRunner::instance->report.outcome == "failed";
      if (failed) {
        failedMs += stepMs;
        ++failedFrames;
        lastAwake = static_cast<double>(physics.awakeBodyCount());
        awakeSum += lastAwake;
      } else if (!Motorcycle_Controller::crash && engine.clock().frameCount > 60 * 3) {
        ridingMs += stepMs;
        ++ridingFrames;
      }
      stepMs = 0;
      return true;
    };
    HeadlessRunConfig run;
    run.mode = 0;
    run.level = 3;
    run.input = *script;
    run.maxSeconds = 30;
    run.linger = 8;
    run.reportFile =
        (std::filesystem::temp_directory_path() / "trailflip-bench-report.json").string();
    RunHeadlessLevel(loop, run);
    if (failedFrames == 0) {
      state.SkipWithError("the level did not fail");
      break;
    }
    if (asleepFrame < 0) everAsleep = false;
    asleepSum += static_cast<double>(asleepFrame - crashFrame) * cfg.frameDt;
  }
  state.counters["failed_physics_ms"] = failedFrames > 0 ? failedMs / failedFrames : 0.0;
  state.counters["riding_physics_ms"] = ridingFrames > 0 ? ridingMs / ridingFrames : 0.0;
  state.counters["failed_awake_mean"] = failedFrames > 0 ? awakeSum / failedFrames : 0.0;
  state.counters["failed_awake_last"] = lastAwake;
  state.counters["asleep_after_crash_s"] = everAsleep && state.iterations() > 0
                                               ? asleepSum / static_cast<double>(state.iterations())
                                               : -1.0;
}
BENCHMARK(BM_CrashPilePhysics)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tf

BENCHMARK_MAIN();
