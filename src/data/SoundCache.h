#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/MappedSamples.h"
#include "platform/audio/Synth.h"

namespace tf::sounds {

/// Sounds made once are kept in a file and read back by later runs of the same build: the
/// file's name carries a fingerprint of the sources that make them, so a build whose sounds
/// differ never reads another's.
std::string CacheFile(const std::string& folder, const std::string& set);
/// The sounds in the file, or nothing when it is missing, damaged or of another build.
std::optional<std::vector<synth::Sound>> LoadSounds(const std::string& file);
/// Writes the file whole (through a temporary, so a reader never sees half of one); a failure
/// to write only costs the next run the making.
void SaveSounds(const std::string& file, const std::vector<synth::Sound>& sounds);

/// A sound kept at the precision it is played at (16 bits): the music, read back straight
/// into its clip at half the size of its floats.
struct PcmSound {
  std::string name;
  std::vector<std::int16_t> samples;
  bool loopable = false;
};
/// As LoadSounds and SaveSounds, in a format of its own (neither reads the other's files).
std::optional<std::vector<PcmSound>> LoadPcm(const std::string& file);
void SavePcm(const std::string& file, const std::vector<PcmSound>& sounds);

/// The sounds of such a file, their samples mapped from the file rather than read: they play
/// from there and hold memory only for the pages being played.
struct MappedPcm {
  std::string name;
  std::shared_ptr<const MappedSamples> samples;
  bool loopable = false;
};
std::optional<std::vector<MappedPcm>> MapPcm(const std::string& file);

}  // namespace tf::sounds
