#pragma once

#include <string>
#include <string_view>

#include "level/ReplayBytes.h"

namespace tf {

// A copy of a recorded file with its checksum made good again, so the field a test damaged is
// what is read or refused.
inline std::string Resealed(std::string b) {
  const std::uint32_t h = bytes::checksum(std::string_view(b).substr(0, b.size() - 4));
  for (int i = 0; i < 4; ++i) b[b.size() - 4 + i] = static_cast<char>(h >> (8 * i));
  return b;
}

}  // namespace tf
