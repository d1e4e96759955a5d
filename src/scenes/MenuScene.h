#pragma once

namespace tf {

class Scene;

/// Build index 0: a set-and-level chooser that starts a level the way the full menu does.
void BuildMenuScene(Scene& scene);

}  // namespace tf
