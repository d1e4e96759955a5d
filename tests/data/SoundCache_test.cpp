/*
 * Checks that sounds kept on disk come back exactly, as floats, as 16-bit samples or as a mapped
 * file, and that damaged files are refused. Each test works in its own temporary directory, saves
 * a few sounds, loads them and compares names, samples and loop flags. It then rewrites the file
 * with bytes missing, added or changed and expects the loader to return nothing, so a caller never
 * gets part of a cache.
 */
#include "data/SoundCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace tf {
namespace {

// Binary mode keeps the bytes as they are on disk. A file that can't be opened gives an empty
// string.
std::string readAll(const std::string& f) {
  std::ifstream in(f, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}
void writeAll(const std::string& f, const std::string& bytes) {
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before a loader opens it.
  std::ofstream(f, std::ios::binary | std::ios::trunc) << bytes;
}

TEST(SoundCache, KeptSoundsReadBackExactlyAndDamageIsRefused) {
  const std::string dir = (std::filesystem::temp_directory_path() / "sound-cache").string();
  std::filesystem::create_directories(dir);
  const std::string file = sounds::CacheFile(dir, "clips");
  EXPECT_NE(file, sounds::CacheFile(dir, "music"));
  EXPECT_FALSE(sounds::LoadSounds(file));  // nothing kept yet

  // The second sound has no samples, so an empty list has to survive the round trip as well.
  std::vector<synth::Sound> made = {{"a", {0.5f, -0.25f, 1.0f}, false}, {"loop", {}, true}};
  sounds::SaveSounds(file, made);
  auto back = sounds::LoadSounds(file);
  ASSERT_TRUE(back);
  ASSERT_EQ(back->size(), 2u);
  for (std::size_t i = 0; i < made.size(); ++i) {
    EXPECT_EQ((*back)[i].name, made[i].name);
    EXPECT_EQ((*back)[i].samples, made[i].samples);
    EXPECT_EQ((*back)[i].loopable, made[i].loopable);
  }
  // No .part file may remain beside the cache once a save has finished.
  EXPECT_FALSE(std::filesystem::exists(file + ".part"));

  const std::string good = readAll(file);
  // The cut below subtracts 2 from the size, which would wrap round on a shorter file.
  ASSERT_GT(good.size(), 2u);
  std::string longer = good;
  longer.push_back('x');
  std::string other = good;
  other[0] = 'X';
  const struct {
    const char* what;
    std::string bytes;
  } damaged[] = {
      {"empty", std::string()},
      {"cut short", good.substr(0, good.size() - 2)},
      {"trailing bytes", longer},
      {"other format", other},
  };
  for (const auto& d : damaged) {
    writeAll(file, d.bytes);
    EXPECT_FALSE(sounds::LoadSounds(file)) << d.what;
  }
  std::filesystem::remove_all(dir);
}

TEST(SoundCache, SixteenBitSoundsReadBackExactlyAndNeitherFormatReadsTheOther) {
  const std::string dir = (std::filesystem::temp_directory_path() / "sound-cache-pcm").string();
  std::filesystem::create_directories(dir);
  const std::string pcm = sounds::CacheFile(dir, "music_menu"), floats = pcm + ".floats";
  // The samples include both ends of the symmetric 16-bit range, where a conversion through float
  // or a sign mistake would show.
  sounds::SavePcm(pcm, {{"music_menu", {-32767, 0, 1, 32767}, true}});
  sounds::SaveSounds(floats, {{"music_menu", {0.5f, -0.5f}, true}});
  auto back = sounds::LoadPcm(pcm);
  ASSERT_TRUE(back);
  ASSERT_EQ(back->size(), 1u);
  EXPECT_EQ(back->front().name, "music_menu");
  EXPECT_EQ(back->front().samples, (std::vector<std::int16_t>{-32767, 0, 1, 32767}));
  EXPECT_TRUE(back->front().loopable);
  EXPECT_FALSE(sounds::LoadSounds(pcm));
  EXPECT_FALSE(sounds::LoadPcm(floats));
  const std::string good = readAll(pcm);
  // Removing a single byte leaves half a sample, so the loader has to check the length in bytes
  // and not in whole samples.
  writeAll(pcm, good.substr(0, good.size() - 1));
  EXPECT_FALSE(sounds::LoadPcm(pcm)) << "cut short";
  std::filesystem::remove_all(dir);
}

TEST(SoundCache, AKeptTrackMapsToItsSamplesWhichReadTheSameAfterTheirPagesAreGivenBack) {
  const std::string dir = (std::filesystem::temp_directory_path() / "sound-cache-map").string();
  std::filesystem::create_directories(dir);
  std::vector<std::int16_t> samples(100000);
  // 7919 is odd and the list is longer than 65536, so every 16-bit value occurs. The subtraction
  // may wrap in size_t, but the cast keeps the low 16 bits: i = 0 gives -32768 and i = 1 gives
  // -24849.
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<std::int16_t>((i * 7919) % 65536 - 32768);
  // Names of odd and even length and sounds of odd length: every sound's samples start
  // aligned in the file.
  const std::vector<std::int16_t> odd(samples.begin(), samples.begin() + 4095);
  const std::string file = sounds::CacheFile(dir, "clips");
  sounds::SavePcm(file, {{"music_menu", samples, true}, {"tick", odd, false}, {"hum", {}, true}});
  auto m = sounds::MapPcm(file);
  ASSERT_TRUE(m);
  ASSERT_EQ(m->size(), 3u);
  const std::vector<std::int16_t>* expected[] = {&samples, &odd};
  for (std::size_t k = 0; k < 2; ++k) {
    const sounds::MappedPcm& s = (*m)[k];
    SCOPED_TRACE(s.name);
    ASSERT_EQ(s.samples->size(), expected[k]->size());
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(s.samples->data()) % 16, 0u);
    EXPECT_TRUE(std::equal(expected[k]->begin(), expected[k]->end(), s.samples->data()));
    // After drop gives the pages back, the same pointer must still read the same samples, now
    // fetched again.
    s.samples->drop(0, s.samples->size());
    EXPECT_TRUE(std::equal(expected[k]->begin(), expected[k]->end(), s.samples->data()));
  }
  EXPECT_EQ((*m)[0].name, "music_menu");
  EXPECT_TRUE((*m)[0].loopable);
  EXPECT_FALSE((*m)[1].loopable);
  EXPECT_EQ((*m)[2].samples->size(), 0u);
  const std::string good = readAll(file);
  // m is still alive here, so its samples must be read before this point: touching mapped pages
  // past the end of a shortened file raises SIGBUS.
  writeAll(file, good.substr(0, good.size() - 2));
  EXPECT_FALSE(sounds::MapPcm(file)) << "cut short";
  writeAll(file, good + "x");
  EXPECT_FALSE(sounds::MapPcm(file)) << "trailing bytes";
  sounds::SaveSounds(dir + "/floats", {{"music_menu", {0.5f}, true}});
  EXPECT_FALSE(sounds::MapPcm(dir + "/floats"));
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tf
