#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tf {

/// Class-wide fields that outlive an engine (render settings, the listener, the game's flags
/// of the current run) are put back to their first values by one call. Each module registers
/// its reset once; ResetAll runs them by rank, the device's settings first, then engine
/// modules, then the game folders from the lowest, and by name within a rank, so the order
/// never depends on link or start-up order. The engine's constructor calls
/// ResetAll(Scope::Engine); the test runner calls ResetAll() before every test.
///
/// Left alone on purpose: the home folder, the open preference store and the random seed,
/// which the command line (or a test's temporary home) chooses before an engine exists.
class ProcessState {
 public:
  /// Device: settings the device has, not the engine (culture, a pinned clock); they stay
  /// when an engine is made, as a phone's locale would.
  enum class Rank : int {
    Device = 0,
    Engine,
    Data,
    Services,
    Ride,
    Track,
    Hud,
    Level,
    Menu,
    Scenes
  };
  enum class Scope { Process, Engine };
  using ResetFn = void (*)();

  /// Registering a name again replaces nothing and returns false.
  static bool Register(Rank rank, std::string_view name, ResetFn reset);
  /// Process: every registered reset (a fresh process). Engine: all but the device ranks.
  static void ResetAll(Scope scope = Scope::Process);
  /// Registered names in the order ResetAll runs them.
  static std::vector<std::string> Names();
};

}  // namespace tf
