#pragma once
// What the command line has before its first frame, for benchmarks that ride a level: a
// benchmark run after another in one process must not ride a different run from the command.
#include <filesystem>
#include <string>

#include "data/ClipLibrary.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/core/Random.h"
#include "platform/storage/Paths.h"
#include "scenes/GameState.h"

namespace tf::bench {

inline std::string TempPath(const char* name) {
  return (std::filesystem::temp_directory_path() / name).string();
}

/// Class-wide state as a fresh process has it, an empty home (named in the temp folder), the
/// sounds made and the random stream at seed 1.
inline void StartAsAFreshProcess(const char* homeName) {
  Log::setLevel(Log::Level::Error);
  RegisterGameResets();
  ProcessState::ResetAll();
  const std::string home = TempPath(homeName);
  std::filesystem::remove_all(home);
  Paths::setHome(home);
  ClipLibrary::instance();
  Random::InitState(1);
}

}  // namespace tf::bench
