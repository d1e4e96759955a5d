#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tf {

/// Class-wide fields that outlive an engine (render settings, the listener, the game's flags
/// of the current run) are put back to their first values by one call. Each module registers
/// its reset once; ResetAll runs them by rank, engine modules first, then the game folders
/// from the lowest, and by name within a rank, so the order never depends on link or
/// start-up order. The engine's constructor calls ResetAll, and so does the test runner
/// before every test.
///
/// Left alone on purpose: the home folder, the open preference store and the random seed,
/// which the command line (or a test's temporary home) chooses before an engine exists.
class ProcessState {
 public:
  enum class Rank : int { Engine = 0, Data, Services, Ride, Track, Hud, Level, Menu, Scenes };
  using ResetFn = void (*)();

  /// Registering a name again replaces nothing and returns false.
  static bool Register(Rank rank, std::string_view name, ResetFn reset);
  static void ResetAll();
  /// Registered names in the order ResetAll runs them.
  static std::vector<std::string> Names();
};

}  // namespace tf
