/*
 * Generates repeatable pseudo-random numbers: a seed is expanded into four state words, and each
 * draw advances them. The static Random functions share one stream, so a draw anywhere shifts the
 * results of those after it.
 */
#include "platform/core/Random.h"

namespace tf {
namespace {
// Needs k from 1 to 31, as a shift by 32 is undefined.
std::uint32_t rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
std::uint64_t splitmix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}
}  // namespace

void RandomStream::seedState(std::uint64_t s) {
  std::uint64_t a = splitmix(s), b = splitmix(s);
  s_[0] = static_cast<std::uint32_t>(a);
  s_[1] = static_cast<std::uint32_t>(a >> 32);
  s_[2] = static_cast<std::uint32_t>(b);
  s_[3] = static_cast<std::uint32_t>(b >> 32);
  // An all-zero state would produce zeros forever.
  if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

std::uint32_t RandomStream::next() {
  const std::uint32_t result = rotl(s_[1] * 5, 7) * 9;
  const std::uint32_t t = s_[1] << 9;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = rotl(s_[3], 11);
  return result;
}

// Keeps the top 24 bits, which a float holds exactly; the largest, 16777215, maps to 1, so 1 is a
// possible result.
float RandomStream::value() { return static_cast<float>(next() >> 8) * (1.0f / 16777215.0f); }

int RandomStream::Range(int min, int maxExclusive) {
  if (maxExclusive <= min) return min;
  std::uint32_t span = static_cast<std::uint32_t>(maxExclusive - min);
  // For Range(3, 7) the span is 4, and a draw of 10 gives 3 + 2 = 5.
  return min + static_cast<int>(next() % span);
}

float RandomStream::Range(float min, float max) { return min + (max - min) * value(); }

RandomStream& Random::stream() {
  // Until InitState is called, every run draws the same sequence from seed 1.
  static RandomStream s(1);
  return s;
}
void Random::InitState(std::uint64_t seed) { stream().seed(seed); }
float Random::value() { return stream().value(); }
int Random::Range(int min, int maxExclusive) { return stream().Range(min, maxExclusive); }
float Random::Range(float min, float max) { return stream().Range(min, max); }

}  // namespace tf
