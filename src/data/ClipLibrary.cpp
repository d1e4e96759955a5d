/*
 * Builds the game's clips once, inside the constructor that the first instance() call runs, and
 * then serves them by name from a map. The constructor picks the source: silent clips made from
 * the shape table when nobody listens, otherwise clips mapped from a cache file, or synthesized
 * and saved there when that file is absent or doesn't match. The heard flag and cache folder are
 * read only at that moment, so setting them later changes nothing. Lookups of music names missing
 * from the map are passed to MusicLibrary.
 */
#include "data/ClipLibrary.h"

#include <algorithm>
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
bool sameShapes(const std::vector<sounds::MappedPcm>& kept) {
  // Compares position by position, so a kept file with a renamed, resized or reordered clip is
  // refused and the whole set is made again. Sample values are not compared.
  const auto shapes = sounds::Shapes();
  if (kept.size() != shapes.size()) return false;
  for (std::size_t i = 0; i < kept.size(); ++i) {
    if (kept[i].name != shapes[i].name || kept[i].samples->size() != shapes[i].samples ||
        kept[i].loopable != shapes[i].loopable)
      return false;
  }
  return true;
}

// Played from the kept file (mapped: a clip takes memory only while it is turned into the
// device's form), or made and kept there; in memory when there is no file.
std::vector<std::shared_ptr<const AudioClip>> keptOrMade(const std::string& folder) {
  const std::string file = folder.empty() ? std::string() : sounds::CacheFile(folder, "clips");
  std::vector<std::shared_ptr<const AudioClip>> out;
  // Fills `out` only after both checks pass, so a false return leaves it empty for the next way of
  // getting the clips.
  const auto mapped = [&] {
    auto kept = sounds::MapPcm(file);
    if (!kept || !sameShapes(*kept)) return false;
    for (auto& k : *kept)
      out.push_back(std::make_shared<const AudioClip>(k.name, std::move(k.samples), k.loopable));
    return true;
  };
  if (!file.empty() && mapped()) return out;
  std::vector<sounds::PcmSound> made;
  for (const synth::Sound& s : sounds::MakeAll()) {
    sounds::PcmSound& p = made.emplace_back();
    p.name = s.name;
    p.loopable = s.loopable;
    p.samples.resize(s.samples.size());
    std::transform(s.samples.begin(), s.samples.end(), p.samples.begin(), AudioClip::ToPcm);
  }
  if (!file.empty()) {
    sounds::SavePcm(file, made);
    // Mapping the file just written lets the clips use it instead of the heap copies in `made`; if
    // saving or mapping failed, those copies are used below.
    if (mapped()) return out;
  }
  for (auto& p : made)
    out.push_back(std::make_shared<const AudioClip>(p.name, std::move(p.samples), p.loopable));
  return out;
}

}  // namespace

ClipLibrary::ClipLibrary() {
  const auto t0 = std::chrono::steady_clock::now();
  if (!heard_) {
    for (const sounds::Shape& s : sounds::Shapes()) {
      // Only the sample count is passed here, with no sample data.
      clips_.emplace(s.name, std::make_shared<const AudioClip>(s.name, s.samples, s.loopable));
    }
  } else {
    for (auto& clip : keptOrMade(cacheFolder_)) clips_.emplace(clip->name, std::move(clip));
  }
  millis_ =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

std::shared_ptr<const AudioClip> ClipLibrary::get(std::string_view name) const {
  auto it = clips_.find(name);
  if (it == clips_.end() &&
      (name == clips::kMenuMusic || name == clips::kRideMusic || name == clips::kMenuAmbient)) {
    MusicLibrary& music = MusicLibrary::instance();
    // Music that isn't made yet gives nullptr without a warning, since the name itself is valid.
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
