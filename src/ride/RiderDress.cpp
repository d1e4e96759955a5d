/*
 * Gives a rider or its ragdoll one shared material and paints the character's colours into the
 * mesh vertices. DressRider sets the material first, then joins two tables, bone to wear name and
 * wear name to colour, into one from bone to colour. Skinned meshes are painted vertex by vertex
 * through that table, other meshes whole by their object's name.
 */
#include "ride/RiderDress.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "ride/RideVisuals.h"
#include "ride/RiderTemplate.h"

namespace tf::ride {

namespace {

// Paints the vertices in [from, to), stopping at the mesh's end. Channels are clamped before
// scaling, so 0.5 becomes 128 and 1.2 becomes 255. The caller must call markChanged afterwards.
void paint(Mesh& mesh, const Color& c, std::size_t from, std::size_t to) {
  auto byte = [](float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
  };
  for (std::size_t i = from; i < to && i < mesh.vertices.size(); ++i) {
    auto& col = mesh.vertices[i].color;
    col[0] = byte(c.r);
    col[1] = byte(c.g);
    col[2] = byte(c.b);
  }
}

}  // namespace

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
  return visuals::RiderMaterial(Color::white(), record.Character_Name);
}

void DressRider(GameObject& root, const std::shared_ptr<Material>& material,
                const std::map<std::string, Color>& colors, const RiderConfig& config) {
  ApplyCharacterMaterial(root, material);
  // Bone name -> the colour it wears.
  std::map<std::string, Color, std::less<>> wear;
  for (const RiderBone& b : config.bones) {
    if (b.wear.empty()) continue;
    // A wear name the character has no colour for adds no entry, so that bone's vertices stay as
    // they were built.
    if (auto it = colors.find(b.wear); it != colors.end()) wear[b.name] = it->second;
  }
  if (wear.empty()) return;
  for (MeshRenderer* r : root.GetComponentsInChildren<MeshRenderer>(true)) {
    Mesh* mesh = r->mesh();
    if (!mesh) continue;
    if (auto* skin = dynamic_cast<SkinnedMeshRenderer*>(r)) {
      // One skinned figure: each vertex takes the colour of the bone it rides on.
      for (std::size_t i = 0; i < mesh->vertices.size(); ++i) {
        const auto bone = static_cast<std::size_t>(mesh->vertices[i].bone);
        const GameObject* b = bone < skin->bones.size() ? skin->bones[bone].get() : nullptr;
        if (!b) continue;
        if (auto it = wear.find(b->name); it != wear.end()) paint(*mesh, it->second, i, i + 1);
      }
      mesh->markChanged();
      continue;
    }
    // A part of its own: the rider's "<bone> part" objects, the ragdoll's bone objects.
    std::string_view name = r->gameObject().name;
    // Cuts the five characters of " part", so "mixamorig:Head part" finds the bone
    // "mixamorig:Head". Ragdoll objects already bear the plain bone name.
    if (name.ends_with(" part")) name.remove_suffix(5);
    if (auto it = wear.find(name); it != wear.end()) {
      paint(*mesh, it->second, 0, mesh->vertices.size());
      mesh->markChanged();
    }
  }
}

}  // namespace tf::ride
