/*
 * Gives a ground object its mesh and renderer, with top and side colours picked from its tag,
 * which must be set beforehand.
 */
#include "scenes/TestSlopeLook.h"

#include <memory>

#include "platform/core/GameObject.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"

namespace tf {

void AddGroundLook(GameObject& g, const std::vector<Vec2>& line, float bottom, float depth) {
  Color top = Color::hex(0x6a6a6a), side = Color::hex(0x4a4a4a);
  if (g.tag == "dirt") top = Color::hex(0x8a5a2b), side = Color::hex(0x5e3c1c);
  if (g.tag == "wood") top = Color::hex(0xb88a4a), side = Color::hex(0x7a5a2e);
  // The surface colours go to the mesh builder, so the material itself stays white.
  g.AddComponent<MeshFilter>(meshes::ExtrudeProfile(line, bottom, depth, top, side));
  g.AddComponent<MeshRenderer>(std::make_shared<Material>(Color::white(), "Ground"));
}

}  // namespace tf
