#pragma once

namespace tf {

class GameObject;

/// The gameplay scene's settings and music: the level's settings object (inverted axis,
/// music switch, graphics level) and the ride track looping on the music bus from a child
/// of the camera.
void BuildRideSettings(GameObject& camera);

}  // namespace tf
