// A rider is dressed in its character's colours part by part: the live rider the player set-up
// dresses, and the ragdoll that takes its place at a crash.
#include "ride/RiderDress.h"

#include <gtest/gtest.h>

#include "RideFixture.h"
#include "data/EconomyManager.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/storage/TempHome.h"
#include "ride/PlayerScript.h"
#include "ride/RiderTemplate.h"
#include "support/StandardEngine.h"

using namespace tf;

namespace {

Color ColourOf(const Vertex& v) {
  return Color(v.color[0] / 255.0f, v.color[1] / 255.0f, v.color[2] / 255.0f, 1.0f);
}

bool Near(const Color& a, const Color& b) {
  return std::abs(a.r - b.r) < 0.01f && std::abs(a.g - b.g) < 0.01f && std::abs(a.b - b.b) < 0.01f;
}

// What a part worn by `bone` is coloured: the skinned vertices riding on it, else the mesh of
// the object named after it (a ragdoll's bone, a rider's "<bone> part").
Color WornBy(GameObject& root, std::string_view bone) {
  for (MeshRenderer* r : root.GetComponentsInChildren<MeshRenderer>(true)) {
    const Mesh* m = r->mesh();
    if (!m || m->vertices.empty()) continue;
    if (auto* skin = dynamic_cast<SkinnedMeshRenderer*>(r)) {
      for (const Vertex& v : m->vertices) {
        const auto i = static_cast<std::size_t>(v.bone);
        if (i < skin->bones.size() && skin->bones[i] && skin->bones[i]->name == bone)
          return ColourOf(v);
      }
    } else if (r->gameObject().name == bone ||
               r->gameObject().name == std::string(bone) + " part") {
      return ColourOf(m->vertices.front());
    }
  }
  return Color(-1, -1, -1, -1);
}

constexpr std::pair<const char*, const char*> kWorn[] = {
    {"mixamorig:Spine", "shirt"},       {"mixamorig:LeftArm", "shirt"},
    {"mixamorig:RightForeArm", "skin"}, {"mixamorig:LeftUpLeg", "pants"},
    {"mixamorig:Head", "helmet"},
};

TEST(RiderDress, ThePlayerSetUpAndTheRagdollWearTheChosenCharactersColours) {
  TempHome home;
  StandardEngine engine;
  GameObject::Create("EconomyManager").AddComponent<EconomyManager>();
  const GameEconomy::Character& chosen = EconomyManager::instance->Game_Eco.characters.at(3);
  // A bike built with the game data carries one dress per character record.
  GameObject& bike = Instantiate(ride::MakeBikeTemplate(), Vec3(0, 0.02f, 0), quat::Identity());
  PlayerScript* player = bike.GetComponent<PlayerScript>();
  ASSERT_NE(player, nullptr);
  ASSERT_EQ(player->characters.size(), EconomyManager::instance->Game_Eco.characters.size());
  player->activeCharacter = 3;
  player->SetupCharacter();
  for (const auto& [bone, wear] : kWorn)
    EXPECT_TRUE(Near(WornBy(*player->characterBody, bone), chosen.colors.at(wear))) << bone;
  // The visor and the shoes are no one's colour but their own.
  const Color shoe = WornBy(*player->characterBody, "mixamorig:LeftFoot");
  for (const auto& [wear, colour] : chosen.colors) EXPECT_FALSE(Near(shoe, colour)) << wear;

  const ride::RiderConfig& config = ride::DefaultRiderConfig();
  GameObject& ragdoll =
      Instantiate(ride::MakeRagdollTemplate(config, nullptr), Vec3(5, 1, 0), quat::Identity());
  const PlayerScript::Character& dress = player->characters[3];
  ride::DressRider(ragdoll, dress.characterMaterial, dress.colors, config);
  for (const auto& [bone, wear] : kWorn)
    EXPECT_TRUE(Near(WornBy(ragdoll, bone), chosen.colors.at(wear))) << "ragdoll " << bone;
}

}  // namespace
