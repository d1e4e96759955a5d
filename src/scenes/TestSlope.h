#pragma once

namespace tf {
class Scene;

/// The developer test slope: a flat run-up, kickers for back and front flips, a drop and a
/// wooden and a dirt stretch, the flip effects, a side-on follow camera and one bike ridden
/// with the keys (arrows/WASD, Space hop, R, C, 1/2/3 stunts, F fly pose) or the touch
/// zones at the screen's lower corners. A test ball behind the start rolls into the scene on
/// the up and down keys.
void BuildTestSlopeScene(Scene& scene);

}  // namespace tf
