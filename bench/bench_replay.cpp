#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "FreshProcess.h"
#include "data/ClipLibrary.h"
#include "data/EconomyManager.h"
#include "level/GameManager.h"
#include "level/GhostRun.h"
#include "level/Replay.h"
#include "menu/MainMenuController.h"
#include "platform/app/EngineSetup.h"
#include "platform/app/MainLoop.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/core/Random.h"
#include "platform/core/Template.h"
#include "platform/input/Input.h"
#include "platform/render/MeshRenderer.h"
#include "platform/storage/Paths.h"
#include "platform/storage/PreferenceStore.h"
#include "scenes/GameState.h"
#include "scenes/HeadlessRun.h"
#include "scenes/ReplayRun.h"
#include "scenes/ReplayViewer.h"
#include "scenes/RunRecording.h"
#include "scenes/SceneRegistry.h"
#include "scenes/ScriptedInput.h"
#include "services/AdsManager.h"

using namespace tf;

namespace {

using bench::StartAsAFreshProcess;

std::string benchPath(const char* name) { return bench::TempPath(name); }

/// The inputs of a whole career level ridden by the reference rider, as --record keeps them.
Replay RecordBotRun(int level, double& simSeconds) {
  StartAsAFreshProcess("trailflip-bench-replay-home");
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

// The same inputs with a window's frame times at 120 a second, each off by up to 0.4 ms (a
// loop paced by the display, not a fixed step): the worst case for the frame time runs.
void BM_ReplayEncodeWindow(benchmark::State& state) {
  double simSeconds = 0;
  Replay r = RecordBotRun(static_cast<int>(state.range(0)), simSeconds);
  const std::int64_t frames = r.frames();
  r.frameTimes.clear();
  std::uint32_t x = 12345;
  for (std::int64_t f = 0; f < frames; ++f) {
    x = x * 1664525u + 1013904223u;
    r.frameTimes.emplace_back(1, 8333 + static_cast<std::int64_t>((x >> 12) % 801) - 400);
  }
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string out = r.encode();
    bytes = out.size();
    benchmark::DoNotOptimize(out);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["bytes_per_minute"] = simSeconds > 0 ? bytes * 60.0 / simSeconds : 0;
}
BENCHMARK(BM_ReplayEncodeWindow)->ArgName("level")->Arg(30)->Unit(benchmark::kMicrosecond);

// The ghost's work in one frame of a level (career 3) racing the bot's kept run: its parts
// placed between two samples, this run's poses sampled, the split checked.
void BM_GhostFrame(benchmark::State& state) {
  double simSeconds = 0;
  RecordBotRun(3, simSeconds);  // leaves the bot's run kept as the level's ghost
  Engine engine;
  AddStandardSystems(engine);
  RegisterScenes();
  MainLoop loop(engine, LoopConfig{});
  {
    ConstructionScope scope;
    GameObject::Create("EconomyManager").AddComponent<EconomyManager>();
    GameObject::Create("AdsManager").AddComponent<AdsManager>();
  }
  PreferenceStore::shared().setInt("CurrentLevel", 3);
  MainMenuController::modeType = 0;
  engine.loadSceneNow(kCareerScene);
  for (int i = 0; i < 240; ++i) loop.step();
  GhostRun* ghost = GhostRun::instance;
  GameManager* gm = GameManager::instance;
  if (!ghost || !gm || !ghost->best) {
    state.SkipWithError("no ghost raced");
    return;
  }
  std::size_t drawn = 0;
  for (MeshRenderer* m : GameObject::Find("Ghost")->GetComponentsInChildren<MeshRenderer>(true))
    drawn += m ? 1 : 0;
  float t = 0;
  for (auto _ : state) {
    gm->gameplayTimer = t;
    ghost->LateUpdate();
    t = t > static_cast<float>(ghost->best->finishTime) ? 0.0f : t + 1.0f / 120.0f;
  }
  state.counters["parts"] = static_cast<double>(ghost->best->parts.size());
  state.counters["drawn"] = static_cast<double>(drawn);
}
BENCHMARK(BM_GhostFrame)->Unit(benchmark::kMicrosecond);

// Seeking in the replay viewer: from the end of a recorded run back to its 60 s mark, which
// rides the run again from its load, undrawn. The run: career level 30 ridden in bursts of
// throttle and brake until the rider falls (a little over a minute of riding).
void BM_ReplaySeek(benchmark::State& state) {
  // Each repetition records the same run: nothing of the one before is left over.
  StartAsAFreshProcess("trailflip-bench-seek-home");
  std::string script = "{\"events\":[";
  for (double t = 0.5; t < 150; t += 9.2) {
    char buf[160];
    std::snprintf(buf, sizeof buf,
                  "%s{\"t\":%.2f,\"hold\":[\"Accelerate\"]},{\"t\":%.2f,\"release\":"
                  "[\"Accelerate\"]},{\"t\":%.2f,\"hold\":[\"Brake\"]},{\"t\":%.2f,"
                  "\"release\":[\"Brake\"]}",
                  t > 1 ? "," : "", t, t + 1.2, t + 1.21, t + 9.2);
    script += buf;
  }
  script += "]}";
  std::string err;
  HeadlessRunConfig run;
  run.mode = 0;
  run.level = 30;
  run.input = ScriptedInput::Parse(script, "seek script", err);
  run.maxSeconds = 150;
  run.reportFile = benchPath("trailflip-bench-seek-report.json");
  Engine engine;
  AddStandardSystems(engine);
  RegisterScenes();
  MainLoop loop(engine, LoopConfig{});
  RunRecorder::instance().reset();
  RunRecorder::instance().install(loop, engine);
  RunHeadlessLevel(loop, run);
  const float ridden = GameManager::instance ? GameManager::instance->gameplayTimer : -1.0f;
  std::shared_ptr<const LevelRun> rec = RunRecorder::instance().last();
  constexpr std::int64_t kMark = 60'000'000;
  if (!rec || rec->lengthMicros() < kMark) {
    state.SkipWithError("the recorded run is shorter than a minute");
    return;
  }
  ReplayViewer viewer(loop, engine, rec);
  for (auto _ : state) {
    state.PauseTiming();
    viewer.seek(viewer.length());
    viewer.catchUp();
    state.ResumeTiming();
    viewer.seek(kMark);
    viewer.catchUp();
  }
  // What is timed must be the run as ridden.
  viewer.seek(viewer.length());
  viewer.catchUp();
  if (!GameManager::instance || GameManager::instance->gameplayTimer != ridden)
    state.SkipWithError("the ride seeked to its end is not the one recorded");
  state.counters["run_seconds"] = static_cast<double>(rec->lengthMicros()) * 1e-6;
  state.counters["frames_ridden"] = static_cast<double>(viewer.framesRidden());
  state.counters["restarts"] = viewer.restarts();
  RunRecorder::instance().uninstall();
}
BENCHMARK(BM_ReplaySeek)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
