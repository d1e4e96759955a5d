#pragma once

namespace tf {

class Light;

/// The levels' clear-day look: sky, fog and ambient set on the render settings.
void ApplyDayLook();
/// The levels' sun, pitched down onto the scene, casting soft shadows.
Light& BuildSun();

}  // namespace tf
