#include "data/MusicLibrary.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <numeric>
#include <optional>

#include "data/GameMusic.h"
#include "data/SoundCache.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Log.h"

namespace tf {

MusicLibrary& MusicLibrary::instance() {
  // Never destroyed, like the clip library: sources may hold its clips until exit.
  static MusicLibrary* lib = new MusicLibrary();
  return *lib;
}

void MusicLibrary::request() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (started_) return;
  started_ = true;
  // The worker reads the synthesizer's tables; build them here so they exist before the
  // exit hook below is registered, and are therefore torn down only after it has joined.
  (void)synth::sine();
  worker_ = std::thread([this] { make(); });
  std::atexit([] {
    MusicLibrary& lib = instance();
    if (lib.worker_.joinable()) lib.worker_.join();
  });
}

std::string MusicLibrary::cacheFolder_;

void MusicLibrary::setCacheFolder(std::string folder) { cacheFolder_ = std::move(folder); }

namespace {

// Played from its own file, or made (and kept in that file). One track at a time: each is a
// few float buffers of its whole length while it is made, and sixteen bits a sample once
// done; mapped from the file it holds memory only for the part being played.
std::shared_ptr<const AudioClip> keptOrMade(const std::string& folder, std::size_t index) {
  const synth::Recipe& recipe = sounds::MusicRecipes()[index];
  const std::string file = folder.empty() ? std::string() : sounds::CacheFile(folder, recipe.name);
  const auto mapped = [&]() -> std::shared_ptr<const AudioClip> {
    if (file.empty()) return nullptr;
    auto m = sounds::MapPcm(file);
    if (!m || m->size() != 1 || m->front().name != recipe.name) return nullptr;
    return std::make_shared<const AudioClip>(m->front().name, std::move(m->front().samples),
                                             m->front().loopable);
  };
  if (auto clip = mapped()) return clip;
  std::vector<sounds::PcmSound> made(1);
  {
    synth::Sound s = synth::RenderOne(recipe, index, sounds::kMusicSeed);
    made[0].name = s.name;
    made[0].loopable = s.loopable;
    made[0].samples.resize(s.samples.size());
    std::transform(s.samples.begin(), s.samples.end(), made[0].samples.begin(), AudioClip::ToPcm);
  }
  if (!file.empty()) {
    sounds::SavePcm(file, made);
    if (auto clip = mapped()) return clip;
  }
  sounds::PcmSound& s = made.front();
  return std::make_shared<const AudioClip>(s.name, std::move(s.samples), s.loopable);
}

}  // namespace

void MusicLibrary::make() {
  const auto t0 = std::chrono::steady_clock::now();
  const auto recipes = sounds::MusicRecipes();
  // The menu's music and bed first: a player meets the menu before any ride.
  std::vector<std::size_t> order(recipes.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  const auto rank = [&](std::size_t i) {
    const std::string_view n = recipes[i].name;
    return n == clips::kMenuMusic ? 0 : n == clips::kMenuAmbient ? 1 : 2;
  };
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return rank(a) < rank(b); });
  for (std::size_t i : order) {
    auto clip = keptOrMade(cacheFolder_, i);
    std::lock_guard<std::mutex> lock(mutex_);
    clips_.emplace(clip->name, std::move(clip));
  }
  millis_ =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  ready_.store(true, std::memory_order_release);
}

std::shared_ptr<const AudioClip> MusicLibrary::get(std::string_view name) {
  const bool all = ready();
  if (!all) request();
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = clips_.find(name);
  if (it == clips_.end() && !all) return nullptr;  // still being made
  if (it == clips_.end()) {
    Log::warnOnce(std::string("audio.music.") + std::string(name),
                  "Audio: no music named " + std::string(name));
    return nullptr;
  }
  return it->second;
}

bool MusicLibrary::has(std::string_view name) {
  std::lock_guard<std::mutex> lock(mutex_);
  return clips_.find(name) != clips_.end();
}

void MusicLibrary::wait() {
  request();
  while (!ready()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

}  // namespace tf
