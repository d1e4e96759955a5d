#pragma once

#include <array>
#include <cstdint>

namespace tf {

/// A seedable stream of pseudo-random numbers (xoshiro128**), the same on every machine.
class RandomStream {
 public:
  explicit RandomStream(std::uint64_t seed = 1) { seedState(seed); }
  void seed(std::uint64_t s) { seedState(s); }
  std::uint32_t next();
  /// Uniform in [0, 1].
  float value();
  /// Integer in [min, max); returns min when the range is empty.
  int Range(int min, int maxExclusive);
  /// Float in [min, max].
  float Range(float min, float max);
  /// The whole state, so a run can be resumed from a known point of the stream.
  std::array<std::uint32_t, 4> state() const { return {s_[0], s_[1], s_[2], s_[3]}; }
  void setState(const std::array<std::uint32_t, 4>& s) {
    for (int i = 0; i < 4; ++i) s_[i] = s[static_cast<std::size_t>(i)];
    if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
  }

 private:
  void seedState(std::uint64_t s);
  std::uint32_t s_[4] = {};
};

/// The game's one global random stream; every random draw goes through it.
class Random {
 public:
  static void InitState(std::uint64_t seed);
  static float value();
  static int Range(int min, int maxExclusive);
  static float Range(float min, float max);
  static RandomStream& stream();
};

}  // namespace tf
