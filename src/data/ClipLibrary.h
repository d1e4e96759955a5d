#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tf {

class AudioClip;

/// Names of the clips the synthesizer makes.
namespace clips {
inline constexpr const char* kClick = "click";
inline constexpr const char* kSuccess = "success";
inline constexpr const char* kClap = "clap";
inline constexpr const char* kCoin = "coin";
inline constexpr const char* kTick = "tick";
inline constexpr const char* kCrash = "crash";
inline constexpr const char* kBoneCrack = "bone_crack";
inline constexpr const char* kCrowdOoh = "crowd_ooh";
inline constexpr const char* kCrowdSigh = "crowd_sigh";
inline constexpr const char* kFlipWhoosh = "flip_whoosh";
inline constexpr const char* kCheckpoint = "checkpoint";
inline constexpr const char* kFinishFanfare = "finish_fanfare";
inline constexpr const char* kThunder = "thunder";
inline constexpr const char* kRainLoop = "rain_loop";
inline constexpr const char* kRollStreet = "roll_street";  // rolling loop on tag "street"
inline constexpr const char* kRollDirt = "roll_dirt";
inline constexpr const char* kRollWood = "roll_wood";
inline constexpr const char* kExplosion = "explosion";
// The music loops are made apart, on first use (MusicLibrary).
inline constexpr const char* kMenuMusic = "music_menu";
inline constexpr const char* kRideMusic = "music_ride";
}  // namespace clips

/// Every clip of the game, made by code the first time the library is used and kept for
/// the life of the process (so raw clip pointers never dangle).
class ClipLibrary {
 public:
  static ClipLibrary& instance();
  /// Whether anyone will hear the clips, decided before the library is first used (it is made
  /// once). Unheard, every clip is silence of its true length: sounds still last as long and
  /// end when they would, at none of the cost of making them.
  static void setHeard(bool heard);
  /// Where heard clips are kept once made, to be read back by later runs (none: always made).
  static void setCacheFolder(std::string folder);

  /// The clip by name; nullptr (logged once) for an unknown name. A music loop is handed
  /// over once MusicLibrary has made it (nullptr before, without asking for it).
  std::shared_ptr<const AudioClip> get(std::string_view name) const;
  /// The same as a plain pointer, for fields holding `const AudioClip*`.
  const AudioClip* clip(std::string_view name) const { return get(name).get(); }
  /// The rolling loop of a ground surface tag ("street", "dirt", "wood"); street otherwise.
  const AudioClip* rolling(std::string_view surfaceTag) const;
  std::vector<std::string> names() const;
  /// Milliseconds the synthesis took.
  double synthesisMillis() const { return millis_; }

 private:
  ClipLibrary();
  static bool heard_;
  static std::string cacheFolder_;
  std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> clips_;
  double millis_ = 0.0;
};

}  // namespace tf
