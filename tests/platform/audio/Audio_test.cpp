#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/LoopStream.h"
#include "platform/audio/Synth.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Template.h"
#include "support/TestEngine.h"

namespace tf {
namespace {

// Made from the primitives alone: a noisy tone, so each recipe's stream shows in its samples.
std::vector<float> noisyTone(synth::Noise& n) {
  std::vector<float> s(synth::samplesFor(0.05f));
  synth::Osc o;
  synth::LowPass lp;
  lp.set(2000.0f);
  for (float& v : s) v = 0.5f * o.sin(440.0f) + 0.2f * lp(n.white());
  synth::fadeEdges(s);
  return s;
}
std::vector<float> longHum(synth::Noise& n) {
  std::vector<float> s(synth::samplesFor(0.3f));
  synth::Osc o;
  for (float& v : s) v = o.saw(110.0f) * 0.3f + 0.01f * n.uniform();
  synth::normalize(s, 0.5f);
  return s;
}

TEST(Synth, RenderKeepsTheRecipesOrderAndEachItsOwnStream) {
  const synth::Recipe recipes[] = {
      {"a", noisyTone, false}, {"b", noisyTone, false}, {"hum", longHum, true}};
  const auto first = synth::Render(recipes, 5);
  const auto again = synth::Render(recipes, 5);
  const auto other = synth::Render(recipes, 6);
  ASSERT_EQ(first.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(recipes[i].name);
    EXPECT_EQ(first[i].name, recipes[i].name);
    EXPECT_EQ(first[i].loopable, recipes[i].loop);
    EXPECT_EQ(first[i].samples, again[i].samples);
    EXPECT_NE(first[i].samples, other[i].samples);
  }
  EXPECT_EQ(first[2].samples.size(), synth::samplesFor(0.3f));
  EXPECT_NE(first[0].samples, first[1].samples) << "the same recipe twice draws from two streams";
  EXPECT_NEAR(synth::Measure(first[2].samples).peak, 0.5f, 1e-6f);
  // One recipe made alone is the very sound the whole list makes of it.
  for (std::size_t i = 0; i < 3; ++i)
    EXPECT_EQ(synth::RenderOne(recipes[i], i, 5).samples, first[i].samples) << i;
}

// The echo as first written: a whole-length buffer of echoes, two rounds of the loop.
void echoWithWholeTail(std::vector<float>& s, std::size_t delay, float feedback, float wet) {
  if (s.size() <= delay) return;
  std::vector<float> tail(s.size(), 0.0f);
  const std::size_t n = s.size();
  for (int pass = 0; pass < 2; ++pass) {
    for (std::size_t i = 0; i < n; ++i) {
      const std::size_t j = i >= delay ? i - delay : i + n - delay;
      tail[i] = feedback * (s[j] + tail[j]);
    }
  }
  for (std::size_t i = 0; i < n; ++i) s[i] += wet * tail[i];
}

TEST(Synth, LoopEchoInPlaceMatchesTheWholeTailEchoExactly) {
  synth::Noise n(3);
  // Loops of many delays, of a delay and a bit, of exactly two, and no longer than one.
  for (const auto& [length, delay] : {std::pair<std::size_t, std::size_t>{10007, 613},
                                      {700, 613},
                                      {1226, 613},
                                      {613, 613},
                                      {5, 1}}) {
    SCOPED_TRACE(testing::Message() << length << " / " << delay);
    std::vector<float> s(length);
    for (float& v : s) v = n.white();
    std::vector<float> expected = s;
    echoWithWholeTail(expected, delay, 0.35f, 0.5f);
    synth::loopEcho(s, delay, 0.35f, 0.5f);
    EXPECT_EQ(s, expected);
  }
}

TEST(LoopStream, BlocksOfAnySizeJoinIntoTheLoopRepeated) {
  const std::vector<std::int16_t> pcm = {1, -2, 3, -4, 5, -6, 7};
  std::vector<std::int16_t> got;
  std::size_t at = 0;
  for (std::size_t block : {3u, 1u, 7u, 11u, 2u}) {
    std::vector<std::int16_t> out(2 * block);
    FillLoop(pcm.data(), pcm.size(), at, out.data(), block);
    got.insert(got.end(), out.begin(), out.end());
  }
  ASSERT_EQ(got.size(), 2u * 24u);
  for (std::size_t i = 0; i < 24; ++i) {
    EXPECT_EQ(got[2 * i], pcm[i % pcm.size()]) << i;
    EXPECT_EQ(got[2 * i + 1], pcm[i % pcm.size()]) << i;
  }
  EXPECT_EQ(at, 24u % pcm.size());
}

class AudioSourceTest : public ::testing::Test {
 protected:
  EngineWith<AudioSystem> engine;
  std::shared_ptr<const AudioClip> clip = std::make_shared<const AudioClip>(
      "beep", std::vector<float>(AudioClip::kSampleRate / 10, 0.5f));  // 0.1 s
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
  // Silence that holds no samples (a run nobody hears) times the same as the sound.
  const auto silent = std::make_shared<const AudioClip>("hush", clip->sampleCount(), false);
  EXPECT_TRUE(silent->pcm().empty());
  for (const auto& c : {clip, silent}) {
    SCOPED_TRACE(c->name);
    AudioSource& s = make();
    s.setClip(c);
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
    auto loop =
        std::make_shared<const AudioClip>("loop", std::vector<float>(44100 * 2, 0.1f), true);
    auto blip = std::make_shared<const AudioClip>("blip", std::vector<float>(4410, 0.3f));
    s.setClip(loop);
    s.loop = true;
    s.Play();
    s.PlayOneShot(blip.get());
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
    // Silence holding no samples is refused, not read.
    const AudioClip hush("hush", 44100 * 9, true);
    EXPECT_EQ(AudioDevice::instance().play(hush, 1.0f, true), -1);
    // A long loop (music) is streamed from the clip; going away it is stopped first too.
    auto music =
        std::make_shared<const AudioClip>("music", std::vector<float>(44100 * 9, 0.1f), true);
    const int streamed = AudioDevice::instance().play(*music, 1.0f, true);
    EXPECT_GE(streamed, 0);
    engine.frame(10000);
    SDL_Delay(50);  // the audio thread reads it meanwhile
    music.reset();
    AudioDevice::instance().stop(streamed);
    // More voices than channels: the extra ones are dropped, nothing breaks.
    for (int i = 0; i < 40; ++i) s.PlayOneShot(blip.get());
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
    s->setClip(
        std::make_shared<const AudioClip>("music", std::vector<float>(44100 * 4, 0.1f), true));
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

namespace tf {
namespace {

// Sources that pan to the screen sit where the view puts them: left, centre, right, and
// only the side counts behind the ears; others keep their own pan.
TEST(AudioPan, ScreenSourcesPanByTheirPlaceInTheView) {
  auto* rec = new RecordingAudioDevice();
  AudioDevice::install(std::unique_ptr<AudioDevice>(rec));
  {
    EngineWith<AudioSystem> engine;
    // Ears at z = 10 looking down -z; the screen's edge at 45 degrees each side.
    AudioListener::setView(Vec3(0, 0, 10), Vec3(0, 0, -1), Vec3(1, 0, 0), 1.0f);
    auto blip = std::make_shared<const AudioClip>("blip", std::vector<float>(44100, 0.3f));
    struct Case {
      Vec3 at;
      bool toScreen;
      float own, want;
    };
    const Case cases[] = {
        {{0, 0, 0}, true, 0.0f, 0.0f},
        {{-5, 0, 0}, true, 0.0f, -0.5f * AudioListener::kEdgePan},
        {{10, 0, 0}, true, 0.0f, AudioListener::kEdgePan},
        {{40, 0, 0}, true, 0.0f, AudioListener::kEdgePan},  // off screen: no further
        {{-1, 0, 20}, true, 0.0f, -AudioListener::kEdgePan},
        {{30, 0, 0}, false, -0.4f, -0.4f},
    };
    for (const Case& c : cases) {
      GameObject& go = GameObject::Create("src");
      go.transform().setPosition(c.at);
      AudioSource& s = go.AddComponent<AudioSource>();
      s.panToScreen = c.toScreen;
      s.panStereo = c.own;
      s.PlayOneShot(blip.get());
      EXPECT_NEAR(rec->voices.back().pan, c.want, 1e-4f) << c.at.x << "," << c.at.z;
    }
    // A source moving across the screen follows along.
    GameObject& go = GameObject::Create("mover");
    AudioSource& s = go.AddComponent<AudioSource>();
    s.panToScreen = true;
    s.PlayOneShot(blip.get());
    go.transform().setPosition(Vec3(5, 0, 0));
    engine.frame(10000);
    EXPECT_NEAR(rec->voices.back().pan, 0.5f * AudioListener::kEdgePan, 1e-4f);
    // Without a view everything sounds centred.
    AudioListener::setView(Vec3(0.0f), Vec3(0, 0, -1), Vec3(1, 0, 0), 0.0f);
    engine.frame(10000);
    EXPECT_NEAR(rec->voices.back().pan, 0.0f, 1e-4f);
  }
  AudioDevice::close();
}

}  // namespace
}  // namespace tf
