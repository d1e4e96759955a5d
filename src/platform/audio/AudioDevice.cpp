#include "platform/audio/AudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/LoopStream.h"
#include "platform/core/Log.h"

namespace tf {

namespace {

class NullDevice final : public AudioDevice {
 public:
  bool isNull() const override { return true; }
  int play(const AudioClip&, float, bool) override { return next_++ & 0x3fffffff; }
  void stop(int) override {}
  void setVolume(int, float) override {}
  void pause(bool) override {}
  void forget(const AudioClip&) override {}

 private:
  int next_ = 0;
};

/// A long loop played from the clip's own samples: the channel plays a short silent loop and
/// this writes the clip into each block the mixer asks for, before the channel's panning and
/// volume, exactly as a chunk of the whole clip would sound.
struct LoopStream {
  const AudioClip* clip = nullptr;  // main thread only
  const std::int16_t* pcm = nullptr;
  std::size_t frames = 0;
  std::atomic<std::size_t> at{0};  // moved on by the audio thread, read to trim

  static void SDLCALL fill(int, void* stream, int len, void* arg) {
    auto& s = *static_cast<LoopStream*>(arg);
    std::size_t at = s.at.load(std::memory_order_relaxed);
    FillLoop(s.pcm, s.frames, at, static_cast<std::int16_t*>(stream),
             static_cast<std::size_t>(len) / (2 * sizeof(std::int16_t)));
    s.at.store(at, std::memory_order_relaxed);
  }
};

/// SDL_mixer channels. A voice handle carries the channel and a generation, so a handle
/// kept after its sound ended never stops the next sound on that channel.
class MixerDevice final : public AudioDevice {
 public:
  static constexpr int kChannels = 32;
  /// Loops this long (the music) are streamed: a whole-clip chunk would double their memory.
  static constexpr std::size_t kStreamFrames = 8 * AudioClip::kSampleRate;

  MixerDevice()
      : generation_(kChannels, 0),
        playing_(kChannels, nullptr),
        pan_(kChannels, {255, 255}),
        streams_(kChannels),
        silence_(2 * 4096, 0) {
    carrier_ = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(silence_.data()),
                                 static_cast<Uint32>(silence_.size() * sizeof(Sint16)));
  }
  ~MixerDevice() override {
    Mix_HaltChannel(-1);
    for (auto& [clip, c] : chunks_) Mix_FreeChunk(c.chunk);
    if (carrier_) Mix_FreeChunk(carrier_);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  bool isNull() const override { return false; }

  int play(const AudioClip& clip, float volume, bool loop) override {
    if (clip.pcm().empty()) return -1;  // silence holding no samples: nothing to play
    const int ch =
        loop && clip.pcm().size() >= kStreamFrames ? playStream(clip) : playChunk(clip, loop);
    if (ch < 0 || ch >= kChannels) return -1;  // every channel busy: the sound is dropped
    generation_[static_cast<std::size_t>(ch)] += 1;
    playing_[static_cast<std::size_t>(ch)] = &clip;
    pan_[static_cast<std::size_t>(ch)] = {255, 255};  // a finished channel drops its panning
    Mix_Volume(ch, toMix(volume));
    return generation_[static_cast<std::size_t>(ch)] * kChannels + ch;
  }

  void stop(int voice) override {
    if (const int ch = channelOf(voice); ch >= 0) Mix_HaltChannel(ch);
  }

  void setVolume(int voice, float volume) override {
    if (const int ch = channelOf(voice); ch >= 0) Mix_Volume(ch, toMix(volume));
  }

  // A balance law: the centre keeps both sides whole (as before panning), a side sound
  // fades the far speaker only.
  void setPan(int voice, float pan) override {
    const int ch = channelOf(voice);
    if (ch < 0) return;
    const float p = std::clamp(pan, -1.0f, 1.0f);
    const auto side = [](float g) {
      return static_cast<Uint8>(std::lround(std::clamp(g, 0.0f, 1.0f) * 255.0f));
    };
    const Uint8 left = side(1.0f - p), right = side(1.0f + p);
    auto& last = pan_[static_cast<std::size_t>(ch)];
    if (last.first == left && last.second == right) return;  // SDL_mixer re-registers each call
    last = {left, right};
    Mix_SetPanning(ch, left, right);
  }

  void pause(bool paused) override {
    if (paused) {
      Mix_Pause(-1);
    } else {
      Mix_Resume(-1);
    }
  }

  void forget(const AudioClip& clip) override {
    for (int ch = 0; ch < kChannels; ++ch) {
      if (playing_[static_cast<std::size_t>(ch)] == &clip) {
        Mix_HaltChannel(ch);
        playing_[static_cast<std::size_t>(ch)] = nullptr;
      }
    }
    auto it = chunks_.find(&clip);
    if (it != chunks_.end()) {
      Mix_FreeChunk(it->second.chunk);
      chunks_.erase(it);
    }
    for (LoopStream& s : streams_) {
      if (s.clip == &clip) s.clip = nullptr;
    }
  }

  // A streamed loop mapped from a file keeps resident only the second ahead of where it
  // plays; one no longer playing gives all its pages back.
  void update() override {
    const Uint32 now = SDL_GetTicks();
    if (now - lastTrim_ < 500) return;
    lastTrim_ = now;
    constexpr std::size_t kAhead = AudioClip::kSampleRate;
    for (int ch = 0; ch < kChannels; ++ch) {
      LoopStream& s = streams_[static_cast<std::size_t>(ch)];
      if (!s.clip || !s.clip->mapped()) continue;
      const std::size_t n = s.frames;
      if (playing_[static_cast<std::size_t>(ch)] != s.clip || !Mix_Playing(ch)) {
        s.clip->dropResident(0, n);
        s.clip = nullptr;
        continue;
      }
      const std::size_t at = s.at.load(std::memory_order_relaxed);
      if (at + kAhead <= n) {
        s.clip->dropResident(0, at);
        s.clip->dropResident(at + kAhead, n);
      } else {
        s.clip->dropResident(at + kAhead - n, at);
      }
    }
  }

 private:
  struct Chunk {
    std::vector<Sint16> pcm;  // interleaved stereo at the device rate
    Mix_Chunk* chunk = nullptr;
  };

  static int toMix(float v) {
    return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME));
  }

  int channelOf(int voice) const {
    if (voice < 0) return -1;
    const int ch = voice % kChannels;
    return generation_[static_cast<std::size_t>(ch)] == voice / kChannels ? ch : -1;
  }

  int playChunk(const AudioClip& clip, bool loop) {
    Mix_Chunk* chunk = chunkFor(clip);
    if (!chunk) return -1;
    return Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
  }

  int playStream(const AudioClip& clip) {
    if (!carrier_) return -1;
    // The effect goes on before the channel starts, so no block of it is mixed silent; a
    // channel that is not playing has no effects left from its last sound.
    int ch = 0;
    while (ch < kChannels && Mix_Playing(ch)) ++ch;
    if (ch == kChannels) return -1;
    LoopStream& s = streams_[static_cast<std::size_t>(ch)];
    if (s.clip && s.clip != &clip) s.clip->dropResident(0, s.clip->sampleCount());
    s.clip = &clip;
    s.pcm = clip.pcm().data();
    s.frames = clip.pcm().size();
    s.at.store(0);
    if (!Mix_RegisterEffect(ch, &LoopStream::fill, nullptr, &s)) return -1;
    if (Mix_PlayChannel(ch, carrier_, -1) != ch) {
      Mix_UnregisterAllEffects(ch);
      return -1;
    }
    return ch;
  }

  Mix_Chunk* chunkFor(const AudioClip& clip) {
    auto it = chunks_.find(&clip);
    if (it != chunks_.end()) return it->second.chunk;
    if (clip.pcm().empty()) return nullptr;
    Chunk c;
    c.pcm.resize(clip.pcm().size() * 2);
    for (std::size_t i = 0; i < clip.pcm().size(); ++i) {
      c.pcm[2 * i] = clip.pcm()[i];
      c.pcm[2 * i + 1] = clip.pcm()[i];
    }
    clip.dropResident(0, clip.sampleCount());  // the chunk is what plays from now on
    c.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(c.pcm.data()),
                                static_cast<Uint32>(c.pcm.size() * sizeof(Sint16)));
    if (!c.chunk) {
      Log::warnOnce("audio.chunk", std::string("Audio: cannot load a clip: ") + Mix_GetError());
      return nullptr;
    }
    Mix_Chunk* out = c.chunk;
    chunks_.emplace(&clip, std::move(c));
    return out;
  }

  std::vector<int> generation_;
  std::vector<const AudioClip*> playing_;
  std::vector<std::pair<Uint8, Uint8>> pan_;  // the panning each channel was last given
  std::map<const AudioClip*, Chunk> chunks_;
  std::vector<LoopStream> streams_;  // by channel; read by the audio thread while it plays
  Uint32 lastTrim_ = 0;
  std::vector<Sint16> silence_;
  Mix_Chunk* carrier_ = nullptr;
};

// Never destroyed at exit: clips freed by other static destructors still reach a device.
AudioDevice*& slot() {
  static AudioDevice* d = new NullDevice();
  return d;
}

void replace(AudioDevice* next) {
  AudioDevice* old = slot();
  slot() = next;
  delete old;
}

}  // namespace

AudioDevice& AudioDevice::instance() { return *slot(); }

bool AudioDevice::open() {
  if (!slot()->isNull()) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::warnOnce("audio.open",
                  std::string("Audio: no sound device (") + SDL_GetError() + "); playing silently");
    return false;
  }
  // Exactly the format the clips are converted to: no changes allowed.
  if (Mix_OpenAudioDevice(AudioClip::kSampleRate, AUDIO_S16SYS, 2, 1024, nullptr, 0) != 0) {
    Log::warnOnce("audio.open",
                  std::string("Audio: no sound device (") + Mix_GetError() + "); playing silently");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  Mix_AllocateChannels(MixerDevice::kChannels);
  replace(new MixerDevice());
  return true;
}

void AudioDevice::close() {
  if (slot()->isNull() && !RecordingAudioDevice::current()) return;
  replace(new NullDevice());
}

void AudioDevice::install(std::unique_ptr<AudioDevice> device) {
  replace(device ? device.release() : new NullDevice());
}

int RecordingAudioDevice::play(const AudioClip& clip, float volume, bool loop) {
  voices.push_back({clip.name, volume, volume, loop, false});
  return static_cast<int>(voices.size()) - 1;
}

void RecordingAudioDevice::stop(int voice) {
  if (voice >= 0 && voice < static_cast<int>(voices.size()))
    voices[static_cast<std::size_t>(voice)].stopped = true;
}

void RecordingAudioDevice::setPan(int voice, float pan) {
  if (voice >= 0 && voice < static_cast<int>(voices.size()))
    voices[static_cast<std::size_t>(voice)].pan = pan;
}

void RecordingAudioDevice::setVolume(int voice, float volume) {
  if (voice >= 0 && voice < static_cast<int>(voices.size()))
    voices[static_cast<std::size_t>(voice)].volume = volume;
}

std::vector<const RecordingAudioDevice::Voice*> RecordingAudioDevice::of(
    const std::string& clip) const {
  std::vector<const Voice*> out;
  for (const Voice& v : voices) {
    if (v.clip == clip) out.push_back(&v);
  }
  return out;
}

RecordingAudioDevice* RecordingAudioDevice::current() {
  return dynamic_cast<RecordingAudioDevice*>(slot());
}

}  // namespace tf
