/*
 * Builds clips from float samples, 16-bit samples, a bare length or a mapped file, and unhooks
 * them from the audio device when they die.
 */
#include "platform/audio/AudioClip.h"

#include "platform/audio/AudioDevice.h"

namespace tf {

AudioClip::AudioClip(std::string n, std::vector<float> samples, bool loop)
    : name(std::move(n)), loopable(loop), pcm_(samples.size()), length_(samples.size()) {
  std::transform(samples.begin(), samples.end(), pcm_.begin(), ToPcm);
}

// pcm_ is declared before length_, so length_ counts the samples after the move.
AudioClip::AudioClip(std::string n, std::vector<std::int16_t> pcm, bool loop)
    : name(std::move(n)), loopable(loop), pcm_(std::move(pcm)), length_(pcm_.size()) {}

AudioClip::AudioClip(std::string n, std::size_t silentSamples, bool loop)
    : name(std::move(n)), loopable(loop), length_(silentSamples) {}

AudioClip::AudioClip(std::string n, std::shared_ptr<const MappedSamples> samples, bool loop)
    : name(std::move(n)),
      loopable(loop),
      mapped_(std::move(samples)),
      length_(mapped_ ? mapped_->size() : 0) {}

// A silent clip has an empty pcm(), so its zeros stay at full length.
std::vector<float> AudioClip::floatSamples() const {
  std::vector<float> out(length_, 0.0f);
  const auto pcm = this->pcm();
  std::transform(pcm.begin(), pcm.end(), out.begin(),
                 [](std::int16_t v) { return static_cast<float>(v) / 32767.0f; });
  return out;
}

// Runs before the members are destroyed, so the samples still exist while the device lets go.
AudioClip::~AudioClip() { AudioDevice::instance().forget(*this); }

}  // namespace tf
