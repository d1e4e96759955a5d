#include "data/ClipLibrary.h"

#include <chrono>

#include "data/GameSounds.h"
#include "data/MusicLibrary.h"
#include "data/SoundCache.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Log.h"

namespace tf {

ClipLibrary& ClipLibrary::instance() {
  // Never destroyed: clips outlive every source, even ones torn down at exit.
  static ClipLibrary* lib = new ClipLibrary();
  return *lib;
}

bool ClipLibrary::heard_ = true;

std::string ClipLibrary::cacheFolder_;

void ClipLibrary::setHeard(bool heard) { heard_ = heard; }
void ClipLibrary::setCacheFolder(std::string folder) { cacheFolder_ = std::move(folder); }

namespace {

// Kept clips are used only when they are the very set the game makes.
bool sameShapes(const std::vector<synth::Sound>& kept) {
  const auto shapes = sounds::Shapes();
  if (kept.size() != shapes.size()) return false;
  for (std::size_t i = 0; i < kept.size(); ++i) {
    if (kept[i].name != shapes[i].name || kept[i].samples.size() != shapes[i].samples ||
        kept[i].loopable != shapes[i].loopable)
      return false;
  }
  return true;
}

std::vector<synth::Sound> keptOrMade(const std::string& folder) {
  const std::string file = folder.empty() ? std::string() : sounds::CacheFile(folder, "clips");
  if (!file.empty()) {
    if (auto kept = sounds::LoadSounds(file); kept && sameShapes(*kept)) return std::move(*kept);
  }
  auto made = sounds::MakeAll();
  if (!file.empty()) sounds::SaveSounds(file, made);
  return made;
}

}  // namespace

ClipLibrary::ClipLibrary() {
  const auto t0 = std::chrono::steady_clock::now();
  if (!heard_) {
    for (const sounds::Shape& s : sounds::Shapes()) {
      clips_.emplace(s.name, std::make_shared<const AudioClip>(s.name, s.samples, s.loopable));
    }
  } else {
    for (auto& s : keptOrMade(cacheFolder_)) {
      auto clip = std::make_shared<const AudioClip>(s.name, std::move(s.samples), s.loopable);
      clips_.emplace(s.name, std::move(clip));
    }
  }
  millis_ =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

std::shared_ptr<const AudioClip> ClipLibrary::get(std::string_view name) const {
  auto it = clips_.find(name);
  if (it == clips_.end() &&
      (name == clips::kMenuMusic || name == clips::kRideMusic || name == clips::kMenuAmbient)) {
    MusicLibrary& music = MusicLibrary::instance();
    return music.ready() || music.has(name) ? music.get(name) : nullptr;
  }
  if (it == clips_.end()) {
    Log::warnOnce(std::string("audio.clip.") + std::string(name),
                  "Audio: no clip named " + std::string(name));
    return nullptr;
  }
  return it->second;
}

const AudioClip* ClipLibrary::rolling(std::string_view surfaceTag) const {
  if (surfaceTag == "dirt") return clip(clips::kRollDirt);
  if (surfaceTag == "wood") return clip(clips::kRollWood);
  return clip(clips::kRollStreet);
}

std::vector<std::string> ClipLibrary::names() const {
  std::vector<std::string> out;
  for (const auto& [n, c] : clips_) out.push_back(n);
  return out;
}

}  // namespace tf
