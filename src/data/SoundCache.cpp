/*
 * Keeps sets of sounds in binary files and reads them back, either copied into memory or mapped in
 * place. A file holds a magic, a count, and for each sound its name length, name, loop byte,
 * sample count, padding (sixteen-bit sets only) and samples. save and load are templates over both
 * sample kinds, and MapPcm walks the same layout without reading the samples. A reader gives
 * nullopt for a file that does not fit, so a caller can make the sounds again.
 */
#include "data/SoundCache.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <type_traits>

#ifndef TRAILFLIP_SOUND_FINGERPRINT
// Becomes part of the file name, so builds that leave it undefined are told apart by version
// alone.
#define TRAILFLIP_SOUND_FINGERPRINT "unknown"
#endif

namespace tf::sounds {

namespace {

// Exactly eight bytes, the closing zero included, as load and save take the magic by reference to
// an array of that size. The other kind of file fails on this comparison.
constexpr char kMagic[8] = {'T', 'F', 'S', 'N', 'D', '1', '\n', '\0'};
// Checked before a buffer is sized from the file, so a damaged count cannot ask for a huge one. It
// also keeps the byte counts computed from it far from overflow.
constexpr std::uint64_t kMaxSamples = 1ull << 28;  // far beyond any sound the game makes

// Copies raw bytes in the machine's own byte order; false when the file ends too soon.
template <class T>
bool get(std::istream& in, T& v) {
  return static_cast<bool>(in.read(reinterpret_cast<char*>(&v), sizeof v));
}
// The argument's type decides how many bytes are written, hence the casts at the calls: they must
// match the types load and MapPcm read.
template <class T>
void put(std::ostream& out, const T& v) {
  out.write(reinterpret_cast<const char*>(&v), sizeof v);
}

}  // namespace

// The version and fingerprint are in the name, so a build with another of either looks for a
// different file instead of reading this one.
std::string CacheFile(const std::string& folder, const std::string& set) {
  return folder + "/" + set + "-" TRAILFLIP_VERSION "-" TRAILFLIP_SOUND_FINGERPRINT ".sounds";
}

namespace {

constexpr char kPcmMagic[8] = {'T', 'F', 'P', 'C', 'M', '2', '\n', '\0'};
// Sixteen-bit samples start on this boundary in their file, so they can be mapped and read
// in place.
constexpr std::size_t kPcmAlign = 16;

// An alignment of 1 turns the padding loops off, since any position modulo 1 is 0.
template <class Sound>
constexpr std::size_t sampleAlign() {
  return std::is_same_v<Sound, PcmSound> ? kPcmAlign : 1;
}

template <class Sound>
std::optional<std::vector<Sound>> load(const std::string& file, const char (&magicWanted)[8]) {
  using Sample = typename decltype(Sound::samples)::value_type;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  char magic[sizeof magicWanted];
  if (!in.read(magic, sizeof magic) || !std::equal(magic, magic + sizeof magic, magicWanted))
    return std::nullopt;
  std::uint32_t count = 0;
  if (!get(in, count) || count > 1024) return std::nullopt;
  std::vector<Sound> out(count);
  for (Sound& s : out) {
    std::uint32_t nameLength = 0;
    std::uint8_t loop = 0;
    std::uint64_t samples = 0;
    if (!get(in, nameLength) || nameLength > 256) return std::nullopt;
    s.name.resize(nameLength);
    if (!in.read(s.name.data(), nameLength) || !get(in, loop) || !get(in, samples) ||
        samples > kMaxSamples)
      return std::nullopt;
    s.loopable = loop != 0;
    // Skips the zeros written by save. With a 12-letter name the first sound's header ends at byte
    // 37 (12 + 4 + 12 + 1 + 8), so 11 zeros lead to 48. At the end of the file get() returns a
    // value other than 0, which ends the loop too.
    while (static_cast<std::size_t>(in.tellg()) % sampleAlign<Sound>() != 0) {
      if (in.get() != 0) return std::nullopt;
    }
    s.samples.resize(samples);
    if (!in.read(reinterpret_cast<char*>(s.samples.data()),
                 static_cast<std::streamsize>(samples * sizeof(Sample))))
      return std::nullopt;
  }
  if (in.peek() != std::char_traits<char>::eof()) return std::nullopt;  // trailing bytes
  return out;
}

template <class Sound>
void save(const std::string& file, const std::vector<Sound>& sounds, const char (&magic)[8]) {
  using Sample = typename decltype(Sound::samples)::value_type;
  // Two games (or test programs) may write the same set at once: each writes its own part.
  const std::string part = file + ".part" + std::to_string(getpid());
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    if (!out) return;
    out.write(magic, sizeof magic);
    put(out, static_cast<std::uint32_t>(sounds.size()));
    for (const Sound& s : sounds) {
      put(out, static_cast<std::uint32_t>(s.name.size()));
      out.write(s.name.data(), static_cast<std::streamsize>(s.name.size()));
      put(out, static_cast<std::uint8_t>(s.loopable ? 1 : 0));
      put(out, static_cast<std::uint64_t>(s.samples.size()));
      while (static_cast<std::size_t>(out.tellp()) % sampleAlign<Sound>() != 0) out.put('\0');
      out.write(reinterpret_cast<const char*>(s.samples.data()),
                static_cast<std::streamsize>(s.samples.size() * sizeof(Sample)));
    }
    if (!out) {
      out.close();
      std::remove(part.c_str());
      return;
    }
  }
  std::error_code ec;
  // The block above has closed the stream. On POSIX the rename replaces an existing file in one
  // step, so a reader opens the old file or the new one, not one still being written.
  std::filesystem::rename(part, file, ec);
  if (ec) std::remove(part.c_str());
}

}  // namespace

std::optional<std::vector<synth::Sound>> LoadSounds(const std::string& file) {
  return load<synth::Sound>(file, kMagic);
}

void SaveSounds(const std::string& file, const std::vector<synth::Sound>& sounds) {
  save(file, sounds, kMagic);
}

std::optional<std::vector<PcmSound>> LoadPcm(const std::string& file) {
  return load<PcmSound>(file, kPcmMagic);
}

void SavePcm(const std::string& file, const std::vector<PcmSound>& sounds) {
  save(file, sounds, kPcmMagic);
}

// Goes through the headers first, collecting where each sound's samples lie, then maps all the
// ranges in one call.
std::optional<std::vector<MappedPcm>> MapPcm(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  char magic[sizeof kPcmMagic];
  std::uint32_t count = 0;
  if (!in.read(magic, sizeof magic) || !std::equal(magic, magic + sizeof magic, kPcmMagic) ||
      !get(in, count) || count > 1024)
    return std::nullopt;
  in.seekg(0, std::ios::end);
  const auto bytes = static_cast<std::uint64_t>(in.tellg());
  // Back to byte 12, just after the magic and the count.
  in.seekg(sizeof kPcmMagic + sizeof count);
  std::vector<MappedPcm> out(count);
  std::vector<MappedSamples::Range> ranges;
  // Stays 0 for an empty set, which is why the end test below treats a count of 0 separately.
  std::uint64_t at = 0;
  for (MappedPcm& m : out) {
    std::uint32_t nameLength = 0;
    std::uint8_t loop = 0;
    std::uint64_t samples = 0;
    if (!get(in, nameLength) || nameLength > 256) return std::nullopt;
    m.name.resize(nameLength);
    if (!in.read(m.name.data(), nameLength) || !get(in, loop) || !get(in, samples) ||
        samples > kMaxSamples)
      return std::nullopt;
    m.loopable = loop != 0;
    at = static_cast<std::uint64_t>(in.tellg());
    // Rounds up to the next multiple of 16, where save put the samples: 37 becomes 48, and 48
    // stays 48.
    at = (at + kPcmAlign - 1) / kPcmAlign * kPcmAlign;
    // Tested here because seeking past the end need not fail, and a range must not reach beyond
    // the file.
    if (at + samples * sizeof(std::int16_t) > bytes) return std::nullopt;
    ranges.push_back({static_cast<std::size_t>(at), static_cast<std::size_t>(samples)});
    at += samples * sizeof(std::int16_t);
    in.seekg(static_cast<std::streamoff>(at));
  }
  // The file must end with the last samples, as one that reads back whole does.
  if (at != bytes && !(count == 0 && bytes == sizeof kPcmMagic + sizeof count)) return std::nullopt;
  auto views = MappedSamples::Open(file, ranges);
  if (views.size() != out.size()) return std::nullopt;
  // Relies on the views coming in the order of the ranges, which is the order of the sounds.
  for (std::size_t k = 0; k < out.size(); ++k) out[k].samples = std::move(views[k]);
  return out;
}

}  // namespace tf::sounds
