#pragma once

namespace tf {

class Scene;

/// Build index 1 (career set) and 2 (challenge and third sets): the interface, the track
/// generator with its templates and orders, the game manager, the bike, the camera, the sun,
/// weather objects and the lesson triggers of career levels 1 and 2.
void BuildGameplayScene(Scene& scene, int buildIndex);

}  // namespace tf
