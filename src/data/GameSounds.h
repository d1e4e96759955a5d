#pragma once

#include <cstdint>
#include <vector>

#include "platform/audio/Synth.h"

namespace tf::sounds {

/// Makes every sound of the game (the clip names of ClipLibrary.h). Deterministic: the same
/// seed gives the same samples.
std::vector<synth::Sound> MakeAll(std::uint64_t seed = 7);

}  // namespace tf::sounds
