#pragma once

#include <vector>

#include "platform/core/Math.h"

namespace tf {
class GameObject;

/// Static ground along a side-on profile (x increasing): an exact triangle-mesh surface the
/// bike rolls on and probes, with a look extruded down to `bottom`.
GameObject& BuildGroundProfile(const char* name, const std::vector<Vec2>& line,
                               const char* tag = "street", float depth = 6.0f, float bottom = -3.0f,
                               bool visible = true);

}  // namespace tf
