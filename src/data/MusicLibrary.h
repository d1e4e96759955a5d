#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "data/ClipLibrary.h"

namespace tf {

class AudioClip;

namespace clips {
// With kMenuMusic and kRideMusic of ClipLibrary.h.
inline constexpr const char* kMenuAmbient = "ambient_menu";
}  // namespace clips

/// The music loops (menu track, ride track, the menu's ambient bed). They take far longer to
/// make than the short clips, so they are made once per process on a worker thread, the
/// first time a player asks; a scene starts at once and its music comes in when ready.
class MusicLibrary {
 public:
  static MusicLibrary& instance();
  /// Where the tracks are kept once made, to be read back by later runs (none: always made).
  /// Set before the first request.
  static void setCacheFolder(std::string folder);

  /// Starts making the tracks unless that has begun; returns at once.
  void request();
  /// The track once it is made (each is ready as soon as it is); nullptr before (and asks
  /// for them).
  std::shared_ptr<const AudioClip> get(std::string_view name);
  bool ready() const { return ready_.load(std::memory_order_acquire); }
  /// Whether that track is made, without asking for any.
  bool has(std::string_view name);
  /// Blocks until the tracks are made, asking for them first (tests, tools).
  void wait();
  /// Milliseconds the worker took (0 until ready).
  double synthesisMillis() const { return millis_.load(); }

 private:
  static std::string cacheFolder_;
  MusicLibrary() = default;
  void make();

  std::mutex mutex_;
  std::thread worker_;
  bool started_ = false;
  std::atomic<bool> ready_{false};
  std::atomic<double> millis_{0.0};
  std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> clips_;
};

}  // namespace tf
