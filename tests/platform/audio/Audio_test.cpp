#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/audio/Synth.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Template.h"
#include "support/TestEngine.h"

namespace tf {
namespace {

struct Expect {
  const char* name;
  float minSeconds, maxSeconds;
  bool loop;
};

TEST(Synth, EveryClipIsAudibleWithASaneLength) {
  const Expect table[] = {
      {clips::kClick, 0.01f, 0.2f, false},       {clips::kSuccess, 0.3f, 1.5f, false},
      {clips::kClap, 0.8f, 4.0f, false},         {clips::kCoin, 0.1f, 1.0f, false},
      {clips::kTick, 0.01f, 0.2f, false},        {clips::kCrash, 0.3f, 2.0f, false},
      {clips::kBoneCrack, 0.1f, 1.0f, false},    {clips::kCrowdOoh, 0.6f, 3.0f, false},
      {clips::kCrowdSigh, 0.6f, 3.0f, false},    {clips::kFlipWhoosh, 0.2f, 1.5f, false},
      {clips::kCheckpoint, 0.3f, 2.0f, false},   {clips::kFinishFanfare, 1.0f, 4.0f, false},
      {clips::kThunder, 1.5f, 6.0f, false},      {clips::kRainLoop, 2.0f, 8.0f, true},
      {clips::kRollStreet, 0.5f, 4.0f, true},    {clips::kRollDirt, 0.5f, 4.0f, true},
      {clips::kRollWood, 0.5f, 4.0f, true},      {clips::kExplosion, 1.0f, 4.0f, false},
      {clips::kMenuMusic, 4.0f, 20.0f, true},    {clips::kRideMusic, 4.0f, 20.0f, true},
  };
  const ClipLibrary& lib = ClipLibrary::instance();
  EXPECT_EQ(lib.names().size(), std::size(table));
  for (const Expect& e : table) {
    SCOPED_TRACE(e.name);
    auto c = lib.get(e.name);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->loopable, e.loop);
    EXPECT_GE(c->length(), e.minSeconds);
    EXPECT_LE(c->length(), e.maxSeconds);
    const synth::Stats st = synth::Measure(c->samples());
    EXPECT_GT(st.rms, 0.02f);
    EXPECT_LE(st.peak, 1.0f);
    EXPECT_GT(st.peak, 0.3f);
    double sum = 0.0;
    for (float v : c->samples()) {
      ASSERT_TRUE(std::isfinite(v));
      sum += v;
    }
    EXPECT_LT(std::fabs(sum / static_cast<double>(c->sampleCount())), 0.01);  // no DC offset
    if (e.loop) {
      // The seam of a loop is no bigger a step than the clip's ordinary steps.
      const auto& s = c->samples();
      float maxStep = 0.0f;
      for (std::size_t i = 1; i < s.size(); ++i) maxStep = std::max(maxStep, std::fabs(s[i] - s[i - 1]));
      EXPECT_LE(std::fabs(s.front() - s.back()), maxStep + 1e-6f);
    } else {
      // One-shots start and end near silence: no click.
      EXPECT_LT(std::fabs(c->samples().back()), 0.02f);
    }
  }
  EXPECT_EQ(lib.rolling("dirt"), lib.clip(clips::kRollDirt));
  EXPECT_EQ(lib.rolling("street"), lib.clip(clips::kRollStreet));
  EXPECT_EQ(lib.rolling("grass"), lib.clip(clips::kRollStreet));
  EXPECT_EQ(lib.get("no such clip"), nullptr);
}

TEST(Synth, SameSeedSameSamples) {
  auto a = synth::MakeAll(3);
  auto b = synth::MakeAll(3);
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].samples, b[i].samples) << a[i].name;
}

class AudioSourceTest : public ::testing::Test {
 protected:
  EngineWith<AudioSystem> engine;
  std::shared_ptr<const AudioClip> clip =
      std::make_shared<const AudioClip>("beep", std::vector<float>(AudioClip::kSampleRate / 10, 0.5f));  // 0.1 s
  AudioSource& make() {
    GameObject& go = GameObject::Create("src");
    return go.AddComponent<AudioSource>();
  }
  void run(int frames) {
    for (int i = 0; i < frames; ++i) engine.frame(10000);
  }
};

TEST_F(AudioSourceTest, PlayingTracksTimeOnTheNullDevice) {
  ASSERT_TRUE(AudioDevice::instance().isNull());
  AudioSource& s = make();
  s.setClip(clip);
  EXPECT_FALSE(s.isPlaying());
  s.Play();
  EXPECT_TRUE(s.isPlaying());
  run(5);
  EXPECT_TRUE(s.isPlaying());
  EXPECT_NEAR(s.time(), 0.05f, 1e-4f);
  run(6);
  EXPECT_FALSE(s.isPlaying());

  s.loop = true;
  s.Play();
  run(50);
  EXPECT_TRUE(s.isPlaying());
  EXPECT_LT(s.time(), 0.1f);
  s.Stop();
  EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, OneShotsOverlapAndCountAsPlaying) {
  AudioSource& s = make();
  s.PlayOneShot(clip);
  run(5);
  s.PlayOneShot(clip.get(), 0.5f);
  EXPECT_TRUE(s.isPlaying());
  run(6);
  EXPECT_TRUE(s.isPlaying());  // the second one still sounds
  run(5);
  EXPECT_FALSE(s.isPlaying());
  // Stop ends only the main clip.
  s.PlayOneShot(clip);
  s.Stop();
  EXPECT_TRUE(s.isPlaying());
}

TEST_F(AudioSourceTest, DisablingStopsAndInactiveSourcesDoNotPlay) {
  AudioSource& s = make();
  s.setClip(clip);
  s.loop = true;
  s.Play();
  s.setEnabled(false);
  EXPECT_FALSE(s.isPlaying());
  s.Play();
  s.PlayOneShot(clip);
  EXPECT_FALSE(s.isPlaying());
  s.setEnabled(true);
  s.Play();
  EXPECT_TRUE(s.isPlaying());
  s.gameObject().SetActive(false);
  EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, PlayOnAwakeAndMasterVolume) {
  GameObject& go = GameObject::Create("music");
  {
    ConstructionScope scope;
    auto& s = go.AddComponent<AudioSource>();
    s.setClip(clip);
    s.playOnAwake = true;
  }
  EXPECT_TRUE(go.GetComponent<AudioSource>()->isPlaying());
  AudioListener::setVolume(2.0f);
  EXPECT_EQ(AudioListener::volume(), 1.0f);
  AudioListener::setVolume(0.25f);
  EXPECT_EQ(AudioListener::volume(), 0.25f);
  AudioListener::setEnabled(false);
  EXPECT_EQ(AudioListener::effectiveVolume(), 0.0f);
  EXPECT_EQ(AudioListener::volume(), 0.25f);
  EXPECT_TRUE(go.GetComponent<AudioSource>()->isPlaying());  // silenced, not stopped
  AudioListener::setEnabled(true);
  EXPECT_EQ(AudioListener::effectiveVolume(), 0.25f);
}

TEST_F(AudioSourceTest, DistanceRolloff) {
  AudioSource& s = make();
  s.spatialBlend = 1.0f;
  s.rolloffMode = AudioRolloffMode::Linear;
  s.minDistance = 1.0f;
  s.maxDistance = 11.0f;
  struct Case {
    float x, gain;
  };
  for (const Case& c : {Case{0.5f, 1.0f}, Case{6.0f, 0.5f}, Case{11.0f, 0.0f}, Case{50.0f, 0.0f}}) {
    s.transform().setPosition({c.x, 0, 0});
    EXPECT_NEAR(s.distanceGain(), c.gain, 1e-5f) << c.x;
  }
  s.rolloffMode = AudioRolloffMode::Logarithmic;
  s.transform().setPosition({4, 0, 0});
  EXPECT_NEAR(s.distanceGain(), 0.25f, 1e-5f);
  s.spatialBlend = 0.0f;
  EXPECT_EQ(s.distanceGain(), 1.0f);
  AudioListener::setPosition({4, 0, 0});
  s.spatialBlend = 1.0f;
  EXPECT_EQ(s.distanceGain(), 1.0f);
}

TEST_F(AudioSourceTest, ASourceKeepsItsSharedClipAlive) {
  AudioSource& s = make();
  auto temp = std::make_shared<const AudioClip>("temp", std::vector<float>(4410, 0.1f));
  s.setClip(temp);
  s.loop = true;
  s.Play();
  const AudioClip* raw = temp.get();
  temp.reset();
  run(3);
  EXPECT_EQ(s.clip, raw);
  EXPECT_TRUE(s.isPlaying());
  EXPECT_EQ(s.clip->name, "temp");
}

}  // namespace
}  // namespace tf

namespace tf {
namespace {

// SDL's dummy driver stands in for a sound card, so the mixer path runs everywhere.
TEST(MixerDevice, PlaysThroughTheDummyDriverAndForgetsClips) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  ASSERT_TRUE(AudioDevice::open());
  EXPECT_FALSE(AudioDevice::instance().isNull());
  {
    EngineWith<AudioSystem> engine;
    GameObject& go = GameObject::Create("src");
    AudioSource& s = go.AddComponent<AudioSource>();
    s.setClip(ClipLibrary::instance().get(clips::kRainLoop));
    s.loop = true;
    s.Play();
    s.PlayOneShot(ClipLibrary::instance().clip(clips::kCoin));
    for (int i = 0; i < 5; ++i) engine.frame(10000);
    EXPECT_TRUE(s.isPlaying());
    s.volume = 0.3f;
    AudioListener::setPause(true);
    engine.frame(10000);
    AudioListener::setPause(false);
    // A clip going away while it plays is stopped first.
    auto temp = std::make_shared<const AudioClip>("temp", std::vector<float>(44100, 0.2f));
    const int voice = AudioDevice::instance().play(*temp, 1.0f, true);
    EXPECT_GE(voice, 0);
    temp.reset();
    AudioDevice::instance().stop(voice);  // stale handle: harmless
    // More voices than channels: the extra ones are dropped, nothing breaks.
    for (int i = 0; i < 40; ++i) s.PlayOneShot(ClipLibrary::instance().clip(clips::kClick));
    engine.frame(10000);
    s.Stop();
  }
  AudioDevice::close();
  EXPECT_TRUE(AudioDevice::instance().isNull());
  unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
}  // namespace tf

namespace tf {
namespace {

/// Starts a sibling source from its creation step, before that source's OnEnable.
class StartsMusic : public Behaviour {
 public:
  void Awake() override {
    auto* s = gameObject().GetComponent<AudioSource>();
    s->setClip(ClipLibrary::instance().get(clips::kMenuMusic));
    s->loop = true;
    s->Play();
  }
};

TEST(AudioWakeOrder, ASourceStartedFromAnEarlierCreationStepPlays) {
  EngineWith<AudioSystem> engine;
  GameObject& go = GameObject::Create("menu");
  {
    ConstructionScope scope;
    go.AddComponent<StartsMusic>();  // wakes first
    go.AddComponent<AudioSource>();
  }
  // Order of components: the behaviour wakes before the source is enabled.
  auto* s = go.GetComponent<AudioSource>();
  engine.frame(10000);
  EXPECT_TRUE(s->isPlaying());
}

}  // namespace
}  // namespace tf
