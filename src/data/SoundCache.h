#pragma once

#include <optional>
#include <string>
#include <vector>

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

}  // namespace tf::sounds
