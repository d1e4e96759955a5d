#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/input/Input.h"

namespace tf {

/// A run's inputs, frame by frame from the process's first frame, and what they were fed to:
/// the same seed, content and inputs simulate the same run again. Raw input events are kept
/// as the input system applied them each frame, so whatever pressed them (keys, fingers, the
/// mouse, on-screen buttons, a script, the reference rider) is reproduced; button operations
/// called straight on a control (a scripted call, a hop) are kept as taps.
struct Replay {
  /// Bumped whenever the bytes change meaning; older files are refused, not guessed at.
  static constexpr std::uint32_t kFormat = 2;
  /// Outside input: nothing bigger is read (an hour of riding takes well under 1 MB).
  static constexpr std::size_t kMaxBytes = 8u << 20;
  static constexpr std::int64_t kMaxFrames = 4'000'000;
  static constexpr std::int64_t kMaxFrameMicros = 250'000;
  static constexpr std::size_t kMaxName = 128;
  static constexpr std::size_t kMaxNames = 256;
  static constexpr std::size_t kMaxError = 1024;

  std::string version;            // the game's version that recorded it
  std::uint64_t contentHash = 0;  // ContentHash() of the content it ran on
  int mode = 0, level = 1;
  std::uint64_t seed = 1;
  std::string bike, rider;
  double maxSeconds = 600.0, linger = 0.0;
  int ads = 0;  // AdFill as a number, plus 3 when the command line chose it
  int screenW = 1280, screenH = 720;
  std::string network;  // what the network check found: lan, carrier, none; empty: the system
  /// The loop's fixed frame time (seconds): frame times are stored as their difference from
  /// the loop's own, so a headless run's take no room.
  double frameDt = 1.0 / 120.0;
  /// 1: the run started with presses toggling the throttle ("ThrottleToggle"). The ride
  /// reads raw presses, so the setting must be the recorded one for them to ride the same.
  int throttleToggle = 0;
  /// The keys and pad buttons the run rode with: the same key means the same action again.
  Bindings bindings;

  struct Entry {
    std::int64_t frame = 0;      // the frame whose start applies it (1 is the first)
    bool tap = false;            // a button operation called during the frame's update
    InputSystem::Event event{};  // unless tap
    std::string operation;       // if tap
  };
  std::vector<Entry> entries;  // in frame order, as they happened
  /// What the recorded run's script could not do (its report's errors): a replay has no
  /// script, so it reports them as they were.
  std::vector<std::string> errors;
  /// Frame times in runs: (frames, microseconds), the first run starting at frame 1.
  std::vector<std::pair<std::int64_t, std::int64_t>> frameTimes;

  std::int64_t frames() const;
  /// The time of frame f (1 and up); 0 past the end.
  std::int64_t frameMicros(std::int64_t f) const;

  std::string encode() const;
  /// Reads bytes of outside input; on a fault returns nothing and says what is wrong in why.
  static std::optional<Replay> decode(std::string_view bytes, std::string& why);
  /// Reads a file: missing, unreadable, oversized and malformed files are refused, as are
  /// those of another game version or other content. Messages name the file.
  static std::optional<Replay> load(const std::string& path, std::string& why);
};

/// A hash of every content file's name and bytes (the data that shapes a run).
std::uint64_t ContentHash();
/// The bike and the rider a run rides; the game has one of each so far.
std::string CurrentBikeName();
std::string CurrentRiderName();

/// Keeps the inputs of the running process. Frames are counted by the engine's clock.
class ReplayRecorder {
 public:
  static inline ReplayRecorder* active = nullptr;
  Replay replay;

  /// Called with each frame's input events before they act.
  void events(std::int64_t frame, const std::vector<InputSystem::Event>& events);
  /// Called with each frame's time, before the frame runs.
  void frameTime(std::int64_t frame, std::int64_t micros);
  /// A button operation called on a control during frame's update.
  void tap(std::int64_t frame, std::string_view operation);
};

/// Feeds a replay back: the recorded events in place of live ones, the recorded frame times.
class ReplayPlayer {
 public:
  explicit ReplayPlayer(Replay r) : replay(std::move(r)) {}
  Replay replay;

  void events(std::int64_t frame, std::vector<InputSystem::Event>& events);
  /// The recorded time of frame (1 and up), fallback past the recorded ones.
  std::int64_t frameTime(std::int64_t frame, std::int64_t fallback);
  /// Whether the replayed run went on for another number of frames than the recorded one.
  bool diverged() const { return lastFrame_ != replay.frames(); }
  /// The taps of the frame, in order (each once).
  std::vector<std::string> taps(std::int64_t frame);

 private:
  std::size_t nextEvent_ = 0, nextTap_ = 0;
  std::size_t runIndex_ = 0;
  std::int64_t runStart_ = 1;
  std::int64_t lastFrame_ = 0;
};

}  // namespace tf
