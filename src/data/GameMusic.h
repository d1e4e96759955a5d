#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/audio/Synth.h"

namespace tf::sounds {

/// The long loops of the game (clip names music_menu, music_ride and ambient_menu): written
/// out note by note and rendered by code, seamless at the loop point. Each takes a few
/// hundred milliseconds to make, so they are made off the main thread when first asked for
/// (MusicLibrary), never at start-up with the short clips. Deterministic.
std::vector<float> MenuTrack(synth::Noise& n);
std::vector<float> RideTrack(synth::Noise& n);
/// Wind and far birds, for under the menu's music.
std::vector<float> AmbientBed(synth::Noise& n);

inline constexpr std::uint64_t kMusicSeed = 11;

/// All three, in parallel, with their clip names.
std::vector<synth::Sound> MakeMusic(std::uint64_t seed = kMusicSeed);
/// What MakeMusic makes, to make them one at a time (synth::RenderOne with the index).
std::span<const synth::Recipe> MusicRecipes();

}  // namespace tf::sounds
