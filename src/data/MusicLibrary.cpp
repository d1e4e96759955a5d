#include "data/MusicLibrary.h"

#include <chrono>
#include <cstdlib>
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

void MusicLibrary::make() {
  const auto t0 = std::chrono::steady_clock::now();
  std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> made;
  const std::string file =
      cacheFolder_.empty() ? std::string() : sounds::CacheFile(cacheFolder_, "music");
  std::optional<std::vector<synth::Sound>> tracks;
  if (!file.empty()) tracks = sounds::LoadSounds(file);
  if (!tracks || tracks->empty()) {
    tracks = sounds::MakeMusic();
    if (!file.empty()) sounds::SaveSounds(file, *tracks);
  }
  for (auto& s : *tracks) {
    made.emplace(s.name,
                 std::make_shared<const AudioClip>(s.name, std::move(s.samples), s.loopable));
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    clips_ = std::move(made);
  }
  millis_ =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  ready_.store(true, std::memory_order_release);
}

std::shared_ptr<const AudioClip> MusicLibrary::get(std::string_view name) {
  if (!ready()) {
    request();
    return nullptr;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = clips_.find(name);
  if (it == clips_.end()) {
    Log::warnOnce(std::string("audio.music.") + std::string(name),
                  "Audio: no music named " + std::string(name));
    return nullptr;
  }
  return it->second;
}

void MusicLibrary::wait() {
  request();
  while (!ready()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

}  // namespace tf
