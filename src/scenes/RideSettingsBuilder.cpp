/*
 * Creates the ride's settings object and a music source parented to the camera, so the source
 * moves with the camera, its volume set before the ride track is attached to it.
 */
#include "scenes/RideSettingsBuilder.h"

#include "data/MusicLibrary.h"
#include "data/MusicPlayer.h"
#include "level/RideSettings.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"

namespace tf {

void BuildRideSettings(GameObject& camera) {
  GameObject::Create("RideSettings").AddComponent<RideSettings>();
  GameObject& music = GameObject::Create("Ride Music", &camera.transform());
  AudioSource& source = music.AddComponent<AudioSource>();
  // Under the ride's own sounds: rolling, flips, the crowd.
  source.volume = 0.45f;
  MusicPlayer::Attach(source, clips::kRideMusic);
}

}  // namespace tf
