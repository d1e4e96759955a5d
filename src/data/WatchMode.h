#pragma once

namespace tf {

/// Set while a finished run is ridden again to be watched: nothing that lasts may change (the
/// save file, the preferences, kept ghosts and marks), and no sound or cue reaches the player.
struct WatchMode {
  static inline bool on = false;
};

}  // namespace tf
