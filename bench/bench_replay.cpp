#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "data/ClipLibrary.h"
#include "level/Replay.h"
#include "platform/app/EngineSetup.h"
#include "platform/app/MainLoop.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/input/Input.h"
#include "platform/storage/Paths.h"
#include "scenes/HeadlessRun.h"
#include "scenes/ReplayRun.h"
#include "scenes/SceneRegistry.h"

using namespace tf;

namespace {

std::string benchPath(const char* name) {
  return (std::filesystem::temp_directory_path() / name).string();
}

/// The inputs of a whole career level ridden by the reference rider, as --record keeps them.
Replay RecordBotRun(int level, double& simSeconds) {
  Log::setLevel(Log::Level::Error);
  const std::string home = benchPath("trailflip-bench-replay-home");
  std::filesystem::remove_all(home);
  Paths::setHome(home);
  ClipLibrary::instance();
  Random::InitState(1);
  Engine engine;
  AddStandardSystems(engine);
  RegisterScenes();
  MainLoop loop(engine, LoopConfig{});
  ReplaySession session;
  Replay header;
  header.version = TRAILFLIP_VERSION;
  header.mode = 0;
  header.level = level;
  session.record(loop, engine.system<InputSystem>(), header);
  HeadlessRunConfig run;
  run.mode = 0;
  run.level = level;
  run.bot = true;
  run.maxSeconds = 300;
  run.reportFile = benchPath("trailflip-bench-replay-report.json");
  RunHeadlessLevel(loop, run);
  simSeconds = HeadlessRunner::instance ? HeadlessRunner::instance->report.simSeconds : 0.0;
  Replay r = session.recorder->replay;
  session.detach();
  return r;
}

// Bytes a minute of riding takes, from a real recorded run of the career level given.
void BM_ReplayEncode(benchmark::State& state) {
  double simSeconds = 0;
  const Replay r = RecordBotRun(static_cast<int>(state.range(0)), simSeconds);
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string out = r.encode();
    bytes = out.size();
    benchmark::DoNotOptimize(out);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["sim_seconds"] = simSeconds;
  state.counters["bytes_per_minute"] = simSeconds > 0 ? bytes * 60.0 / simSeconds : 0;
}
BENCHMARK(BM_ReplayEncode)->ArgName("level")->Arg(5)->Arg(30)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
