#include "data/GameMusic.h"

#include <gtest/gtest.h>

#include <cmath>

#include "data/ClipLibrary.h"
#include "data/MusicLibrary.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/Synth.h"

namespace tf {
namespace {

double rms(const std::vector<float>& s, std::size_t from, std::size_t to) {
  double sum = 0.0;
  for (std::size_t i = from; i < to; ++i) sum += static_cast<double>(s[i]) * s[i];
  return std::sqrt(sum / static_cast<double>(to - from));
}

TEST(GameMusic, TracksAreLongSeamlessLoopsThatNeverClipAndDoNotRepeatWithin) {
  MusicLibrary& lib = MusicLibrary::instance();
  lib.wait();
  struct Expect {
    const char* name;
    float minRms;
  };
  for (const Expect e : {Expect{clips::kMenuMusic, 0.06f}, Expect{clips::kRideMusic, 0.06f},
                         Expect{clips::kMenuAmbient, 0.03f}}) {
    SCOPED_TRACE(e.name);
    auto clip = lib.get(e.name);
    ASSERT_TRUE(clip);
    EXPECT_TRUE(clip->loopable);
    EXPECT_GE(clip->length(), 30.0f);
    EXPECT_LE(clip->length(), 60.0f);
    const std::vector<float>& s = clip->floatSamples();
    const synth::Stats st = synth::Measure(s);
    EXPECT_LE(st.peak, 0.9f) << "headroom: nothing near full scale";
    EXPECT_GT(st.rms, e.minRms);
    EXPECT_LT(st.rms, 0.3f);
    double sum = 0.0, maxStep = 0.0;
    for (std::size_t i = 0; i < s.size(); ++i) {
      ASSERT_TRUE(std::isfinite(s[i]));
      sum += s[i];
      if (i) maxStep = std::max(maxStep, static_cast<double>(std::fabs(s[i] - s[i - 1])));
    }
    EXPECT_LT(std::fabs(sum / static_cast<double>(s.size())), 0.01) << "no DC offset";
    EXPECT_LE(std::fabs(s.front() - s.back()), maxStep) << "the loop point is no click";
    // No stretch of a second is silent: it plays right through.
    for (std::size_t at = 0; at + AudioClip::kSampleRate <= s.size(); at += AudioClip::kSampleRate)
      ASSERT_GT(rms(s, at, at + AudioClip::kSampleRate), 0.1 * st.rms) << at;
    // Not one short phrase over and over: shifted by a half, third or quarter of its length
    // the track is far from itself.
    for (std::size_t k : {2u, 3u, 4u}) {
      const std::size_t lag = s.size() / k;
      double d = 0.0;
      for (std::size_t i = 0; i + lag < s.size(); ++i) {
        const double x = s[i] - s[i + lag];
        d += x * x;
      }
      const double rel = std::sqrt(d / static_cast<double>(s.size() - lag)) / st.rms;
      EXPECT_GT(rel, 0.6) << "lag 1/" << k;
    }
  }
  EXPECT_EQ(lib.get("no such track"), nullptr);
  // Scene builders that ask the clip library for a track get the same one.
  EXPECT_EQ(ClipLibrary::instance().get(clips::kRideMusic), lib.get(clips::kRideMusic));
}

TEST(GameMusic, SameSeedSameSamples) {
  synth::Noise a(4), b(4);
  EXPECT_EQ(sounds::RideTrack(a), sounds::RideTrack(b));
}

}  // namespace
}  // namespace tf
