#include "platform/audio/AudioClip.h"

#include "platform/audio/AudioDevice.h"

namespace tf {

AudioClip::AudioClip(std::string n, std::vector<float> samples, bool loop)
    : name(std::move(n)), loopable(loop), samples_(std::move(samples)) {}

AudioClip::~AudioClip() { AudioDevice::instance().forget(*this); }

}  // namespace tf
