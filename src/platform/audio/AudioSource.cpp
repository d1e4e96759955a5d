/*
 * Turns requests to play clips into voices on the audio device and keeps their loudness and stereo
 * position current. Play and both PlayOneShot overloads meet in startVoice, which starts the
 * device voice and records it in voices_ with its start time. Once a frame AudioSystem::endFrame
 * has each registered source drop the voices whose time is up and send new volumes and pans for
 * the rest. The listener's settings are shared globals that sources read when computing these, so
 * apart from setPause a setter only stores a value.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/core/Transform.h"

namespace tf {

namespace {

float gMasterVolume = 1.0f;
bool gPaused = false;
bool gEnabled = true;
Vec3 gListener{0.0f};
Vec3 gForward{0.0f, 0.0f, -1.0f};
Vec3 gRight{1.0f, 0.0f, 0.0f};
float gTanHalfWidth = 0.0f;
float gBus[2] = {1.0f, 1.0f};

// The reset repeats the initial values above, so a new global needs its line in both places.
[[maybe_unused]] const bool kRegistered =
    ProcessState::Register(ProcessState::Rank::Engine, "AudioListener", [] {
      gMasterVolume = 1.0f;
      gPaused = false;
      gEnabled = true;
      gListener = Vec3(0.0f);
      gForward = Vec3(0.0f, 0.0f, -1.0f);
      gRight = Vec3(1.0f, 0.0f, 0.0f);
      gTanHalfWidth = 0.0f;
      gBus[0] = gBus[1] = 1.0f;
    });

// Without an engine the time stays 0, so a voice started then has no elapsed time.
std::int64_t nowMicros() { return Engine::exists() ? Engine::current().clock().realMicros : 0; }

}  // namespace

float AudioListener::volume() { return gMasterVolume; }
void AudioListener::setVolume(float v) { gMasterVolume = std::clamp(v, 0.0f, 1.0f); }
bool AudioListener::enabled() { return gEnabled; }
void AudioListener::setEnabled(bool on) { gEnabled = on; }
float AudioListener::effectiveVolume() { return gEnabled ? gMasterVolume : 0.0f; }
float AudioListener::busVolume(AudioBus bus) { return gBus[static_cast<int>(bus)]; }
void AudioListener::setBusVolume(AudioBus bus, float v) {
  gBus[static_cast<int>(bus)] = std::clamp(v, 0.0f, 1.0f);
}
bool AudioListener::pause() { return gPaused; }
void AudioListener::setPause(bool paused) {
  if (paused == gPaused) return;
  gPaused = paused;
  AudioDevice::instance().pause(paused);
}

Vec3 AudioListener::position() { return gListener; }
void AudioListener::setPosition(const Vec3& p) { gListener = p; }

void AudioListener::setView(const Vec3& position, const Vec3& forward, const Vec3& right,
                            float tanHalfWidth) {
  gListener = position;
  gForward = forward;
  gRight = right;
  gTanHalfWidth = std::max(0.0f, tanHalfWidth);
}

// The offset is measured against half the view's width at the point's depth. With a tangent of 1,
// a point 10 ahead and 5 to the right gives 5 / 10 = 0.5, then 0.5 * 0.75 = 0.375. The depth limit
// of 0.1 also keeps the division away from zero.
float AudioListener::screenPan(const Vec3& point) {
  if (gTanHalfWidth <= 0.0f) return 0.0f;
  const Vec3 d = point - gListener;
  const float depth = glm::dot(d, gForward);
  const float across = glm::dot(d, gRight);
  // Behind the ears: only the side counts.
  const float x = depth > 0.1f ? across / (depth * gTanHalfWidth) : (across > 0 ? 1.0f : -1.0f);
  return std::clamp(x, -1.0f, 1.0f) * kEdgePan;
}

AudioSource::AudioSource() = default;

AudioSource::~AudioSource() {
  // A Voice does not stop its device sound when destroyed, so this must come before the vector
  // goes.
  for (Voice& v : voices_) stopVoice(v);
  if (Engine::exists()) {
    // The system holds plain pointers; one left behind would be refreshed after the source is
    // gone.
    if (auto* s = Engine::current().findSystem<AudioSystem>()) s->remove(*this);
  }
}

void AudioSource::setClip(std::shared_ptr<const AudioClip> c) {
  // Read before the move below, which leaves c empty. Since clip is public and may be reassigned
  // directly, Play compares it with clipKeep_ before sharing ownership.
  clip = c.get();
  clipKeep_ = std::move(c);
}

void AudioSource::OnEnable() {
  if (Engine::exists()) Engine::current().system<AudioSystem>().add(*this);
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
  Stop();
  // Stop ended only the main voice; this ends the one-shots too.
  for (Voice& v : voices_) stopVoice(v);
  voices_.clear();
  if (Engine::exists()) {
    if (auto* s = Engine::current().findSystem<AudioSystem>()) s->remove(*this);
  }
}

void AudioSource::startVoice(const AudioClip* c, std::shared_ptr<const AudioClip> keep, float scale,
                             bool lp, bool main) {
  if (!c || c->sampleCount() == 0) return;
  Voice v;
  v.clip = c;
  v.keep = std::move(keep);
  v.scale = scale;
  v.loop = lp;
  v.main = main;
  v.startMicros = nowMicros();
  // The factors multiply: volume 0.5, scale 0.5 and master 0.8, with bus and distance at 1, give
  // 0.2. It must match the formula in refresh, or the level would jump at the end of the frame.
  const float vol = mute ? 0.0f
                         : volume * scale * AudioListener::effectiveVolume() *
                               AudioListener::busVolume(bus) * distanceGain();
  v.deviceVoice = AudioDevice::instance().play(*c, vol, lp);
  AudioDevice::instance().setPan(v.deviceVoice, pan());
  // Play may run before OnEnable has registered the source, and an unregistered source is never
  // refreshed; add ignores repeats.
  if (Engine::exists()) Engine::current().system<AudioSystem>().add(*this);
  voices_.push_back(std::move(v));
}

// Enabled on an active object is enough: a behaviour's creation step may start a sibling
// source whose own OnEnable has not run yet.
bool AudioSource::canPlay() const {
  return enabled() && !destroyRequested() && gameObject().activeInHierarchy();
}

void AudioSource::Play() {
  if (!canPlay()) {
    Log::warnOnce("audio.play.inactive", "Audio: Play on an inactive source is ignored");
    return;
  }
  // Comes before the clip test, so Play with no clip still ends the old main sound. An ignored
  // Play, by contrast, leaves it running.
  Stop();  // Play restarts the main clip
  if (!clip) return;
  // Keep the clip alive while it sounds if it was set through setClip.
  std::shared_ptr<const AudioClip> keep = clipKeep_.get() == clip ? clipKeep_ : nullptr;
  startVoice(clip, std::move(keep), 1.0f, loop, true);
}

void AudioSource::Stop() {
  for (Voice& v : voices_) {
    if (v.main) stopVoice(v);
  }
  // Erased only after the device was told, since the entry holds the device voice's number.
  std::erase_if(voices_, [](const Voice& v) { return v.main; });
}

// Nothing here owns the clip: the caller must keep it alive until the voice is retired, because
// voiceAlive reads its length.
void AudioSource::PlayOneShot(const AudioClip* oneShot, float volumeScale) {
  if (!oneShot || !canPlay()) return;
  startVoice(oneShot, nullptr, volumeScale, false, false);
}

void AudioSource::PlayOneShot(const std::shared_ptr<const AudioClip>& oneShot, float volumeScale) {
  if (!oneShot || !canPlay()) return;
  startVoice(oneShot.get(), oneShot, volumeScale, false, false);
}

bool AudioSource::voiceAlive(const Voice& v) const {
  // A loop ends only by being stopped. A one-shot of 500000 microseconds is over at exactly
  // 500000.
  return v.loop || nowMicros() - v.startMicros < v.clip->lengthMicros();
}

void AudioSource::stopVoice(Voice& v) {
  if (v.deviceVoice >= 0) AudioDevice::instance().stop(v.deviceVoice);
  // Cleared so that a second call for the same voice does nothing.
  v.deviceVoice = -1;
}

bool AudioSource::isPlaying() const {
  // Checks the clock because finished voices stay in the list until the next refresh.
  return std::any_of(voices_.begin(), voices_.end(),
                     [this](const Voice& v) { return voiceAlive(v); });
}

float AudioSource::time() const {
  for (const Voice& v : voices_) {
    if (!v.main) continue;
    // At least 1, so the remainder below never divides by zero.
    const std::int64_t len = std::max<std::int64_t>(1, v.clip->lengthMicros());
    std::int64_t t = nowMicros() - v.startMicros;
    // Five seconds into a two-second loop reads 1 second; a finished single play holds at its
    // length until refresh removes it, then time gives 0.
    t = v.loop ? t % len : std::min(t, len);
    return static_cast<float>(t) * 1e-6f;
  }
  return 0.0f;
}

void AudioSource::refresh() {
  std::erase_if(voices_, [this](Voice& v) {
    if (voiceAlive(v)) return false;
    stopVoice(v);
    return true;
  });
  if (voices_.empty()) return;  // most sources are silent most of the time
  // Shared by all voices of the source; only the scale differs from voice to voice.
  const float master =
      AudioListener::effectiveVolume() * AudioListener::busVolume(bus) * distanceGain();
  const float p = pan();
  for (const Voice& v : voices_) {
    AudioDevice::instance().setVolume(v.deviceVoice, mute ? 0.0f : volume * v.scale * master);
    AudioDevice::instance().setPan(v.deviceVoice, p);
  }
}

float AudioSource::pan() const {
  if (panToScreen) return AudioListener::screenPan(transform().position());
  return std::clamp(panStereo, -1.0f, 1.0f);
}

// With minDistance 1, a logarithmic source at distance 4 has g = 1 / 4; a blend of 0.5 moves that
// halfway back to 1, giving 0.625. At maxDistance the logarithmic curve drops straight to 0.
float AudioSource::distanceGain() const {
  const float blend = mathf::Clamp01(spatialBlend);
  if (blend <= 0.0f) return 1.0f;
  const float d = glm::length(transform().position() - gListener);
  const float lo = std::max(minDistance, 1e-3f);
  // Kept above lo so the linear range never has zero width.
  const float hi = std::max(maxDistance, lo + 1e-3f);
  float g = 1.0f;
  if (rolloffMode == AudioRolloffMode::Linear) {
    g = 1.0f - mathf::InverseLerp(lo, hi, d);
  } else if (d > lo) {
    g = d >= hi ? 0.0f : lo / d;
  }
  return mathf::LerpUnclamped(1.0f, g, blend);
}

void AudioSystem::add(AudioSource& s) {
  if (std::find(sources_.begin(), sources_.end(), &s) == sources_.end()) sources_.push_back(&s);
}

void AudioSystem::remove(AudioSource& s) { std::erase(sources_, &s); }

void AudioSystem::endFrame() {
  // Nothing in refresh may add or remove sources, as that would upset this walk over the list.
  for (AudioSource* s : sources_) s->refresh();
  AudioDevice::instance().update();
}

}  // namespace tf
