// Save-file costs: one durable write-through update against a bare durable replace of the
// same size, the first-run file, and loading a file with 75 level records.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "data/EconomyManager.h"
#include "data/GameEconomyLoader.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/storage/DurableFile.h"
#include "platform/storage/Paths.h"
#include "platform/storage/PreferenceStore.h"

namespace {

using namespace tf;

// One engine, home folder and manager for the whole run.
struct World {
  World() {
    Log::setLevel(Log::Level::Error);
    std::string tmpl = (std::filesystem::temp_directory_path() / "tfbench-XXXXXX").string();
    home = mkdtemp(tmpl.data()) ? tmpl : std::string("/tmp/tfbench");
    Paths::setHome(home);
    const GameEconomyLoadResult& asset = GameEconomyAsset();
    if (!asset) std::abort();
    manager = &GameObject::Create("EconomyManager").AddComponent<EconomyManager>(*asset.economy);
    path = manager->PathForDocumentsFile(manager->saveFileName);
  }
  ~World() {
    PreferenceStore::closeShared();
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
  }
  Engine engine;
  std::string home;
  EconomyManager* manager = nullptr;
  std::string path;
};

World& world() {
  static World w;
  return w;
}

void BM_SaveAttributeUpdate(benchmark::State& state) {
  World& w = world();
  int coins = 0;
  for (auto _ : state) w.manager->Game_Eco.userstats.User_Coins(++coins);
  state.counters["bytes"] = static_cast<double>(DurableFile::read(w.path).value_or("").size());
}
BENCHMARK(BM_SaveAttributeUpdate)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

// The floor: the same bytes to a temporary name, flushed, renamed over the target.
void BM_DurableReplaceBare(benchmark::State& state) {
  World& w = world();
  const std::string bytes = DurableFile::read(w.path).value_or(std::string(4000, 'x'));
  const std::string target = Paths::parentOf(w.path) + "/bare.dat", tmp = target + ".tmp";
  for (auto _ : state) {
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
      state.SkipWithError("write");
    ::fsync(fd);
    ::close(fd);
    ::rename(tmp.c_str(), target.c_str());
  }
  state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_DurableReplaceBare)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

void BM_FirstRunSave(benchmark::State& state) {
  World& w = world();
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove(w.path);
    state.ResumeTiming();
    w.manager->Load();
  }
}
BENCHMARK(BM_FirstRunSave)->Unit(benchmark::kMillisecond);

void BM_LoadSave75(benchmark::State& state) {
  World& w = world();
  if (!DurableFile::exists(w.path)) w.manager->Save();
  const std::size_t levels = w.manager->Game_Eco.level_details.size() +
                             w.manager->Game_Eco.level_detailsChallange.size() +
                             w.manager->Game_Eco.level_detailsMultiplayer.size();
  for (auto _ : state) w.manager->Load();
  state.counters["levels"] = static_cast<double>(levels);
}
BENCHMARK(BM_LoadSave75)->Unit(benchmark::kMicrosecond);

}  // namespace

// The disk is shared, so flush times drift: by default the update and its floor run as
// interleaved repetitions, and their medians are the numbers to compare.
int main(int argc, char** argv) {
  std::vector<char*> args(argv, argv + argc);
  bool given = false;
  for (int i = 1; i < argc; ++i)
    given = given || std::string(argv[i]).rfind("--benchmark_repetitions", 0) == 0;
  static char interleave[] = "--benchmark_enable_random_interleaving=true";
  static char repeat[] = "--benchmark_repetitions=6";
  static char aggregates[] = "--benchmark_report_aggregates_only=true";
  if (!given) {
    args.push_back(interleave);
    args.push_back(repeat);
    args.push_back(aggregates);
  }
  int n = static_cast<int>(args.size());
  benchmark::Initialize(&n, args.data());
  if (benchmark::ReportUnrecognizedArguments(n, args.data())) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
