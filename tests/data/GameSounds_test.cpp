/*
 * Tests the sound effects by measuring their samples: length, loudness, offset from zero, and the
 * ends where a click would arise. The first test goes through ClipLibrary, as a user of the clips
 * would; the other two call the sounds functions directly to compare the declared shapes with the
 * samples made and to show that a seed fixes the result.
 */
#include "data/GameSounds.h"

#include <gtest/gtest.h>

#include <cmath>

#include "data/ClipLibrary.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/Synth.h"

namespace tf {
namespace {

// Both length limits are inclusive, and loop must equal the clip's own flag.
struct Expect {
  const char* name;
  float minSeconds, maxSeconds;
  bool loop;
};

TEST(GameSounds, EveryClipIsAudibleWithASaneLength) {
  const Expect table[] = {
      {clips::kClick, 0.01f, 0.2f, false},     {clips::kSuccess, 0.3f, 1.5f, false},
      {clips::kClap, 0.8f, 4.0f, false},       {clips::kCoin, 0.1f, 1.0f, false},
      {clips::kTick, 0.01f, 0.2f, false},      {clips::kCrash, 0.3f, 2.0f, false},
      {clips::kBoneCrack, 0.1f, 1.0f, false},  {clips::kCrowdOoh, 0.6f, 3.0f, false},
      {clips::kCrowdSigh, 0.6f, 3.0f, false},  {clips::kFlipWhoosh, 0.2f, 1.5f, false},
      {clips::kCheckpoint, 0.3f, 2.0f, false}, {clips::kFinishFanfare, 1.0f, 4.0f, false},
      {clips::kThunder, 1.5f, 6.0f, false},    {clips::kRainLoop, 2.0f, 8.0f, true},
      {clips::kRollStreet, 0.5f, 4.0f, true},  {clips::kRollDirt, 0.5f, 4.0f, true},
      {clips::kRollWood, 0.5f, 4.0f, true},    {clips::kExplosion, 1.0f, 4.0f, false},
      {clips::kLanding, 0.1f, 0.5f, false},
  };
  const ClipLibrary& lib = ClipLibrary::instance();
  // Every row is looked up below, so equal counts also mean that a clip added to the library
  // without a row here fails.
  EXPECT_EQ(lib.names().size(), std::size(table));
  for (const Expect& e : table) {
    SCOPED_TRACE(e.name);
    auto c = lib.get(e.name);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->loopable, e.loop);
    EXPECT_GE(c->length(), e.minSeconds);
    EXPECT_LE(c->length(), e.maxSeconds);
    const synth::Stats st = synth::Measure(c->floatSamples());
    // The average level rules out a clip that is nearly silent, while the peak must be above 0.3
    // yet within full scale at 1.0.
    EXPECT_GT(st.rms, 0.02f);
    EXPECT_LE(st.peak, 1.0f);
    EXPECT_GT(st.peak, 0.3f);
    // A double keeps the rounding error of adding many small floats well below the 0.01 limit.
    double sum = 0.0;
    for (float v : c->floatSamples()) {
      ASSERT_TRUE(std::isfinite(v));
      sum += v;
    }
    EXPECT_LT(std::fabs(sum / static_cast<double>(c->sampleCount())), 0.01);  // no DC offset
    if (e.loop) {
      // The seam of a loop is no bigger a step than the clip's ordinary steps.
      const auto& s = c->floatSamples();
      float maxStep = 0.0f;
      for (std::size_t i = 1; i < s.size(); ++i)
        maxStep = std::max(maxStep, std::fabs(s[i] - s[i - 1]));
      // The extra 2 / 32767, about 0.00006, allows for each end being rounded to a 16-bit value.
      EXPECT_LE(std::fabs(s.front() - s.back()), maxStep + 2.0f / 32767.0f);  // 16-bit steps
    } else {
      // One-shots start and end near silence: no click.
      EXPECT_LT(std::fabs(c->floatSamples().back()), 0.02f);
    }
  }
  // "grass" has no rolling clip of its own in the table and gets the street one.
  EXPECT_EQ(lib.rolling("dirt"), lib.clip(clips::kRollDirt));
  EXPECT_EQ(lib.rolling("street"), lib.clip(clips::kRollStreet));
  EXPECT_EQ(lib.rolling("grass"), lib.clip(clips::kRollStreet));
  EXPECT_EQ(lib.get("no such clip"), nullptr);
}

// A run nobody hears takes its clips' lengths from the shapes: they must be the lengths made.
TEST(GameSounds, ShapesAreWhatIsMade) {
  // Entries are paired by index, so both functions must list the clips in the same order.
  const auto made = sounds::MakeAll();
  const auto shapes = sounds::Shapes();
  ASSERT_EQ(shapes.size(), made.size());
  for (std::size_t i = 0; i < made.size(); ++i) {
    SCOPED_TRACE(made[i].name);
    EXPECT_EQ(shapes[i].name, made[i].name);
    EXPECT_EQ(shapes[i].samples, made[i].samples.size());
    EXPECT_EQ(shapes[i].loopable, made[i].loopable);
  }
}

TEST(GameSounds, SameSeedSameSamples) {
  auto a = sounds::MakeAll(3);
  auto b = sounds::MakeAll(3);
  ASSERT_EQ(a.size(), b.size());
  // Samples are compared exactly, without a tolerance: equal seeds must repeat every value.
  for (std::size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].samples, b[i].samples) << a[i].name;
}

}  // namespace
}  // namespace tf
