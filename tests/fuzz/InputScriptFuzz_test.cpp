#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "scenes/ScriptedInput.h"

using namespace tf;

namespace {

// Pieces a mutation splices in: the script's own keys, values and the shapes that once broke
// readers (deep nesting, huge numbers, odd types).
const char* const kPieces[] = {
    "{", "}", "[", "]", ",", ":", "\"", "\\", "\"t\":", "\"hold\":", "\"release\":", "\"click\":",
    "\"tap\":", "\"press\":", "\"key\":", "\"call\":", "\"start\":", "1e308", "-1", "0", "2.5",
    "1e-320", "null", "true", "\"Next\"", "[10,20]", "\"Space\"", "[[[[[[[[", "]]]]]]]]",
    "\"Accelerate\"", "\"\\u0000\"", "\xff\xfe", "18446744073709551616", "{\"events\":",
    // Whole events, so that many mutants stay readable and reach the event checks.
    "{\"t\":1e9,\"press\":\"Escape\",\"hold\":3600},",
    "{\"t\":0,\"start\":99999,\"tap\":\"Pause\"},", "{\"t\":2,\"click\":[99999,0]},",
    "{\"t\":3,\"hold\":[\"Brake\",\"Left\"]},"};

std::string mutate(std::string s, std::mt19937& rng) {
  const int edits = 1 + static_cast<int>(rng() % 3);
  for (int i = 0; i < edits; ++i) {
    const std::size_t at = s.empty() ? 0 : rng() % (s.size() + 1);
    switch (rng() % 4) {
      case 0:
        s.insert(at, kPieces[rng() % (sizeof kPieces / sizeof *kPieces)]);
        break;
      case 1:
        if (!s.empty()) s.erase(at == s.size() ? at - 1 : at, 1 + rng() % 8);
        break;
      case 2:
        if (!s.empty()) s[at == s.size() ? at - 1 : at] = static_cast<char>(rng() % 256);
        break;
      default: {
        // Repeat a stretch: long lists and deep nests.
        if (s.empty()) break;
        const std::size_t from = rng() % s.size();
        const std::string part = s.substr(from, 1 + rng() % 16);
        for (int n = static_cast<int>(rng() % 64); n > 0; --n) s.insert(at, part);
      }
    }
  }
  return s;
}

}  // namespace

// Thousands of damaged scripts: each is read or refused with a message naming the file, never
// a crash (the sanitizer build runs this too).
TEST(InputScriptFuzz, DamagedScriptsAreReadOrRefused) {
  const std::string seed =
      R"({"events":[{"t":0.5,"hold":["Accelerate"]},{"t":1,"start":2,"click":"Next"},)"
      R"({"t":2,"tap":[640,600],"hold":1.5},{"t":3,"press":"Space","hold":0.2},{"t":4,"key":"C"},)"
      R"({"t":5,"release":["Accelerate"]},{"t":6,"call":"PauseButton"},{"t":7,"click":[10,20]}]})";
  std::string error;
  ASSERT_TRUE(ScriptedInput::Parse(seed, "seed.json", error)) << error;
  std::mt19937 rng(20261225);
  int refused = 0, read = 0;
  std::string current = seed;
  for (int i = 0; i < 4000; ++i) {
    // Mostly mutate the last good script, sometimes start again from the seed.
    const std::string text = mutate(rng() % 4 == 0 ? seed : current, rng);
    error.clear();
    auto in = ScriptedInput::Parse(text, "m.json", error);
    if (in) {
      ++read;
      current = text;
      for (const ScriptedEvent& e : in->events) {
        EXPECT_GE(e.t, 0.0);
        EXPECT_GE(e.start, 1);
        EXPECT_GE(e.holdSeconds, 0.0);
      }
    } else {
      ++refused;
      EXPECT_EQ(error.rfind("m.json", 0), 0u) << error;
    }
  }
  // Both paths are exercised, or the mutations are not reaching the reader.
  EXPECT_GT(read, 50);
  EXPECT_GT(refused, 1000);
}
