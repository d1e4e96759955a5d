#include "ride/RiderDress.h"

#include "platform/core/GameObject.h"
#include "platform/render/MeshRenderer.h"

namespace tf::ride {

bool ApplyCharacterMaterial(GameObject& root, const std::shared_ptr<Material>& material) {
  if (!material) return false;
  bool any = false;
  for (MeshRenderer* r : root.GetComponentsInChildren<MeshRenderer>(true)) {
    r->setSharedMaterial(material);
    any = true;
  }
  return any;
}

}  // namespace tf::ride
