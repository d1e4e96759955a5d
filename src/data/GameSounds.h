#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/audio/Synth.h"

namespace tf::sounds {

/// Makes every sound of the game (the clip names of ClipLibrary.h). Deterministic: the same
/// seed gives the same samples.
std::vector<synth::Sound> MakeAll(std::uint64_t seed = 7);

/// What MakeAll makes, without making it: each sound's name, sample count and loop flag, in
/// MakeAll's order.
struct Shape {
  const char* name;
  std::size_t samples;
  bool loopable;
};
std::vector<Shape> Shapes();

}  // namespace tf::sounds
