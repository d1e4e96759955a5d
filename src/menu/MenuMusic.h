#pragma once

namespace tf {

class MainMenuController;

/// Puts the menu's two background players on the music bus: musicAudioSource loops the menu
/// track, GamaBgAudioSource the wind-and-birds bed under it. Each starts as soon as its
/// track is made (off the main thread) and while its source is on. Safe to call again.
void StartMenuMusic(MainMenuController& menu);

}  // namespace tf
