#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/GameEconomy.h"
#include "level/GhostRun.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/UiSystem.h"

namespace tf {

class MainLoop;

/// One level run as it was ridden, from the load of its scene: what the process held then
/// and every frame's time, input and taps after it, so the same process can ride it again
/// frame for frame.
struct LevelRun {
  int buildIndex = 1;
  int mode = 0, level = 1;
  Engine::Clock clock;
  std::array<std::uint32_t, 4> random{};
  int modeType = 0;
  /// What the preference keys changed during the run held when it began.
  PreferenceStore::Values prefs;
  std::optional<GameEconomy> economy;
  int energyBar = 0;
  double previousEnergyRefillTime = 0, timeAfterLastRun = 0;
  std::int64_t lastSaved = 0;
  /// The input state at the load (keys still held, fingers down), and the interface's
  /// (pointers held, the focus and whether its ring shows).
  std::shared_ptr<InputSystem> input;
  UiSystem::InputState ui;
  struct Ride {
    bool crash = false, crashed = false, isControllable = true, hasEnterenCheckpoint = false;
    int score = 0, cleanLandings = 0, perfectLandings = 0, scoreAtLastPoint = 0;
  } ride;

  struct Frame {
    std::int64_t micros = 0;
    std::vector<InputSystem::Event> events;
    std::vector<std::string> taps;
  };
  std::vector<Frame> frames;
  /// The end of the ride (finish or crash) and the frame it came in; -1 while riding.
  std::int64_t endFrame = -1;
  /// The ghost the run raced, as loaded at its start.
  std::optional<Ghost> ghost;
  bool ghostTaken = false;

  std::int64_t lengthMicros() const;
  /// What is worth watching: up to a little after the ride's end (all of it without one).
  std::int64_t watchMicros() const;
};

/// Records every level run of the process in memory, from its load until it is left or
/// watched (the last one is kept until the next level begins): the result screen's "Watch
/// replay" plays it back, and leaving the replay rides all of it, so the scene handed back is
/// the one the player left.
class RunRecorder {
 public:
  static RunRecorder& instance();
  /// How much of the time after the ride's end is worth watching (the finish celebration).
  static constexpr std::int64_t kAfterEndMicros = 6'000'000;
  /// Longer runs stop being recorded (about 20 minutes at 120 frames a second).
  static constexpr std::size_t kMaxFrames = 150'000;

  /// Hooks onto the loop's frame times, the input's events and the engine's loads; the hooks
  /// already there keep working. Once per loop.
  void install(MainLoop& loop, Engine& engine);
  /// Forgets the hooks' targets (the loop is going).
  void uninstall();
  /// Ends the recording of the current run (it is being watched).
  void close() { closed_ = true; }
  /// Forgets the last run (a new process state).
  void reset();
  /// The run of the level shown now, or the last one; null when no level ran.
  std::shared_ptr<const LevelRun> last() const { return run_; }
  /// A button operation called on a control during the current frame.
  void tap(std::string_view operation);
  /// Nothing is recorded while a run is watched.
  bool held = false;

 private:
  void begin(Engine& engine, int buildIndex);
  bool recording() const;

  std::shared_ptr<LevelRun> run_;
  MainLoop* loop_ = nullptr;
  Engine* engine_ = nullptr;
  bool closed_ = false;
};

}  // namespace tf
