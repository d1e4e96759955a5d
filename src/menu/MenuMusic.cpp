#include "menu/MenuMusic.h"

#include <algorithm>

#include "data/MusicLibrary.h"
#include "data/MusicPlayer.h"
#include "menu/MainMenuController.h"
#include "platform/audio/AudioSource.h"

namespace tf {

void StartMenuMusic(MainMenuController& menu) {
  if (AudioSource* s = menu.musicAudioSource.get()) MusicPlayer::Attach(*s, clips::kMenuMusic);
  if (AudioSource* s = menu.GamaBgAudioSource.get()) {
    MusicPlayer::Attach(*s, clips::kMenuAmbient);
    // A bed under the tune, not a second tune.
    s->volume = std::min(s->volume, 0.35f);
  }
}

}  // namespace tf
