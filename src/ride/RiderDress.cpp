#include "ride/RiderDress.h"

#include "platform/core/GameObject.h"
#include "platform/render/MeshRenderer.h"
#include "ride/RideVisuals.h"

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

std::shared_ptr<Material> CharacterMaterial(const GameEconomy::Character& record) {
  Color tint = Color::white();
  if (auto it = record.colors.find("body"); it != record.colors.end()) {
    tint = it->second;
  } else if (!record.colors.empty()) {
    tint = record.colors.begin()->second;
  }
  return visuals::RiderMaterial(tint, record.Character_Name);
}

}  // namespace tf::ride
