#pragma once

#include <memory>
#include <string>

#include "level/Replay.h"
#include "platform/core/Behaviour.h"

namespace tf {

class MainLoop;

/// A level run's recording or replay, hooked onto the loop's frame times and the input
/// system's events.
class ReplaySession {
 public:
  /// Records the process's run from its first frame on.
  void record(MainLoop& loop, InputSystem& input, Replay header);
  /// Feeds a replay in place of live input.
  void play(MainLoop& loop, InputSystem& input, Replay replay);
  /// Writes the recording (durably); on a fault returns the message naming the file.
  std::string save(const std::string& path) const;
  void detach();
  ~ReplaySession() { detach(); }

  std::unique_ptr<ReplayRecorder> recorder;
  std::unique_ptr<ReplayPlayer> player;
  static inline ReplaySession* current = nullptr;

 private:
  MainLoop* loop_ = nullptr;
  InputSystem* input_ = nullptr;
};

/// Presses the replay's taps at the point of the frame where the runner and the reference
/// rider press theirs: it sits on the runner's object in the reference rider's place.
class ReplayTapper : public Behaviour {
 public:
  void Update() override;
};

}  // namespace tf
