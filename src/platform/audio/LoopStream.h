#pragma once

#include <cstddef>
#include <cstdint>

namespace tf {

/// Writes `frames` stereo frames (both sides alike) of a mono loop, starting at sample `at`
/// and wrapping round its end; `at` moves on past them. How the device streams long loops
/// block by block: the blocks join into the same frames a whole-clip buffer would play.
inline void FillLoop(const std::int16_t* pcm, std::size_t length, std::size_t& at,
                     std::int16_t* out, std::size_t frames) {
  for (std::size_t i = 0; i < frames; ++i) {
    const std::int16_t v = pcm[at];
    out[2 * i] = v;
    out[2 * i + 1] = v;
    if (++at == length) at = 0;
  }
}

}  // namespace tf
