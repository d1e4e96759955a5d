/*
 * Lists a scene's parentless objects in creation order, skipping destroyed entries.
 */
#include "platform/core/Scene.h"

#include "platform/core/GameObject.h"

namespace tf {

// Defined here because deleting the owned objects needs the complete GameObject type.
Scene::~Scene() = default;

std::vector<GameObject*> Scene::GetRootGameObjects() const {
  std::vector<GameObject*> out;
  for (const auto& g : objects_) {
    if (g && !g->transform().parent()) out.push_back(g.get());
  }
  return out;
}

}  // namespace tf
