// The menu's 3D displays: one still model per record, dressed as the record says, only the
// equipped ones shown, nothing in the physics world, the rider's cheer, and the camera
// keeping the shown model whole in the left part of the screen at every window shape.
#include "scenes/MenuDisplays.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <ostream>
#include <string>

#include "data/EconomyManager.h"
#include "menu/MainMenuController.h"
#include "menu/MenuDisplayCamera.h"
#include "menu/MenuRiderPose.h"
#include "menu/MenuTurntable.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/storage/TempHome.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "ride/IK_Snap1.h"
#include "support/StandardEngine.h"

namespace tf {
namespace {

// Frame length in microseconds: 50 frames make a second, so the 25 frames stepped into the cheer
// below are half a second.
constexpr std::int64_t kFrame = 20000;

// A menu scene reduced to the economy, the menu controller and the displays. The home is declared
// first, so it exists before either engine is made and outlives the one kept here.
struct Displays {
  TempHome home;
  // Optional, so that it can stay empty while the constructor's earlier engine writes the save.
  // The two engines never exist at the same time.
  std::optional<StandardEngine> engine;
  MainMenuController* menu = nullptr;

  // Built as the menu scene is: the economy is made in the same construction, so it reads
  // the game data only when the scene wakes. The equipped choices come from the save.
  explicit Displays(int vehicle = 0, int character = 0) {
    // The choices are written through a first engine and economy that end with this block, and the
    // economy of the second engine then reads them back. With 0 and 0 the step is skipped.
    if (vehicle != 0 || character != 0) {
      StandardEngine earlier;
      GameObject::Create("EconomyManager").AddComponent<EconomyManager>();
      GameEconomy::UserStats& user = EconomyManager::instance->Game_Eco.userstats;
      user.User_Current_Vehicle(vehicle);
      user.User_Current_Character(character);
    }
    engine.emplace();
    engine->registerScene(0, "Menu", [this](Scene& scene) {
      GameObject::Create("EconomyManager").AddComponent<EconomyManager>();
      GameObject& holder = GameObject::Create("MainMenuController");
      // Inactive, so the menu's own start-up does not pick a stand to show. The tests switch the
      // stands themselves.
      holder.SetActive(false);
      menu = &holder.AddComponent<MainMenuController>();
      BuildMenuDisplays(scene, *menu);
    });
    // Runs the builder registered above, so menu is set by the time the constructor returns and
    // the tests can use it at once.
    engine->loadSceneNow(0);
  }
  // Goes through the economy's singleton on each call, so it needs the scene loaded and shows
  // choices that a test changes later.
  const GameEconomy& eco() const { return EconomyManager::instance->Game_Eco; }
  void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine->frame(kFrame);
  }
};

// The colour a part was built in: its mesh's first vertex.
Color BuiltColour(const GameObject& part) {
  // A part without a renderer, a mesh or vertices gives black instead of a null access. It then
  // shows up as a colour mismatch, unless the record itself asks for black.
  const MeshRenderer* r = part.GetComponent<MeshRenderer>();
  const Mesh* m = r ? r->mesh() : nullptr;
  if (!m || m->vertices.empty()) return Color::black();
  // Vertex colours run from 0 to 255 and Color from 0 to 1, so 128 becomes about 0.502.
  const auto& c = m->vertices.front().color;
  return Color(c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, c[3] / 255.0f);
}

// The colour of the skinned vertices that ride on a bone.
Color SkinColourOf(const SkinnedMeshRenderer& skin, std::string_view bone) {
  const Mesh* m = skin.mesh();
  // Without a mesh the loop walks an empty vector. The conditional yields a temporary, which is a
  // copy of the vertices when there is a mesh, and the range loop keeps it alive to its end.
  for (const Vertex& v : m ? m->vertices : std::vector<Vertex>{}) {
    const auto i = static_cast<std::size_t>(v.bone);
    // The index is checked against the skin's bones, and the bone against null, before the name is
    // read. A vertex without a usable bone is passed over.
    if (i < skin.bones.size() && skin.bones[i] && skin.bones[i]->name == bone)
      return Color(v.color[0] / 255.0f, v.color[1] / 255.0f, v.color[2] / 255.0f, 1.0f);
  }
  // No vertex rides on a bone of that name.
  return Color::black();
}

// Colours stored as bytes move in steps of 1/255, about 0.004, so 0.01 lets a rounded colour match
// its record. Alpha is not compared.
bool Near(const Color& a, const Color& b) {
  return std::abs(a.r - b.r) < 0.01f && std::abs(a.g - b.g) < 0.01f && std::abs(a.b - b.b) < 0.01f;
}

// Finds the active child of the bike's Frame whose name starts with "Look ", or gives null when
// none is active. A second active one fails the running test, and the later one is returned. The
// bike must have a Frame, because the result of Find is used unchecked.
const GameObject* WornLook(const GameObject& bike) {
  const GameObject* worn = nullptr;
  for (Transform* t : bike.transform().Find("Frame")->children()) {
    // The child's own switch counts, not its parents', so the worn look is also found on a bike or
    // stand that is hidden.
    if (t->gameObject().name.starts_with("Look ") && t->gameObject().activeSelf()) {
      EXPECT_EQ(worn, nullptr) << "two looks worn at once";
      worn = &t->gameObject();
    }
  }
  return worn;
}

// Vehicle 2 and character 3 are equipped: two different numbers, neither of them 0, so mixing up
// the two choices or falling back to the first record would show.
TEST(MenuDisplays, OneModelPerRecordInRecordOrderWithOnlyTheEquippedOnesShown) {
  Displays d(2, 3);
  const GameEconomy& eco = d.eco();
  ASSERT_GE(eco.vehicles.size(), 4u);
  ASSERT_GE(eco.characters.size(), 4u);
  ASSERT_EQ(d.menu->itemsObjects.size(), eco.vehicles.size());
  ASSERT_EQ(d.menu->characterobjects.size(), eco.characters.size());
  for (std::size_t i = 0; i < eco.vehicles.size(); ++i) {
    const GameObject& bike = *d.menu->itemsObjects[i];
    EXPECT_EQ(bike.name, "Vehicle " + eco.vehicles[i].name);
    EXPECT_EQ(bike.activeSelf(), i == 2) << bike.name;
    EXPECT_TRUE(bike.transform().IsChildOf(d.menu->itemsContainer->transform()));
  }
  for (std::size_t i = 0; i < eco.characters.size(); ++i) {
    const GameObject& rider = *d.menu->characterobjects[i];
    EXPECT_EQ(rider.name, "Character " + eco.characters[i].Character_Name);
    EXPECT_EQ(rider.activeSelf(), i == 3) << rider.name;
    EXPECT_TRUE(rider.transform().IsChildOf(d.menu->CharacterSelectionContainer->transform()));
  }
  // Both stands wait for the menu's start-up to show one of them.
  EXPECT_FALSE(d.menu->itemsContainer->activeSelf());
  EXPECT_FALSE(d.menu->CharacterSelectionContainer->activeSelf());
  GameObject* camera = GameObject::FindWithTag("MainCamera");
  ASSERT_NE(camera, nullptr);
  EXPECT_NE(camera->GetComponent<Camera>(), nullptr);
}

// Bikes are checked by the name and paint of their look, riders by the colours of three body parts
// and the helmet. The four colours of each rider are kept to show that no two riders look the
// same.
TEST(MenuDisplays, EachModelWearsItsOwnRecordsLook) {
  Displays d;
  const GameEconomy& eco = d.eco();
  for (std::size_t i = 0; i < eco.vehicles.size(); ++i) {
    const GameObject* look = WornLook(*d.menu->itemsObjects[i]);
    ASSERT_NE(look, nullptr) << i;
    EXPECT_EQ(look->name, "Look " + eco.vehicles[i].name);
    EXPECT_TRUE(Near(BuiltColour(*look), eco.vehicles[i].colors.at("frame"))) << look->name;
  }
  // Each rider wears its record's shirt, skin, trousers and helmet.
  std::vector<std::vector<Color>> looks;
  for (std::size_t i = 0; i < eco.characters.size(); ++i) {
    const GameObject& rider = *d.menu->characterobjects[i];
    const auto& colors = eco.characters[i].colors;
    // The argument includes inactive children, which is needed because the riders that are not
    // equipped are switched off.
    const SkinnedMeshRenderer* skin = rider.GetComponentInChildren<SkinnedMeshRenderer>(true);
    ASSERT_NE(skin, nullptr);
    std::vector<Color> look;
    for (const auto& [bone, wear] :
         {std::pair{"mixamorig:Spine", "shirt"}, std::pair{"mixamorig:LeftForeArm", "skin"},
          std::pair{"mixamorig:RightUpLeg", "pants"}}) {
      const Color c = SkinColourOf(*skin, bone);
      EXPECT_TRUE(Near(c, colors.at(wear))) << rider.name << " " << bone;
      look.push_back(c);
    }
    // The helmet is a separate part hung on the head bone, so its colour comes from that part's
    // own mesh and not from the skin.
    const Transform* head = rider.transform().Find(
        "Skeleton/mixamorig:Hips/mixamorig:Spine/mixamorig:Head/mixamorig:Head part");
    ASSERT_NE(head, nullptr);
    EXPECT_TRUE(Near(BuiltColour(head->gameObject()), colors.at("helmet"))) << rider.name;
    look.push_back(BuiltColour(head->gameObject()));
    // The colours are pushed in the same order for each rider, so two riders may share a shirt or
    // a helmet but not all four colours. The first rider meets an empty list.
    for (const auto& other : looks) EXPECT_NE(look, other) << rider.name;
    looks.push_back(look);
  }
}

// The bike's look has to be chosen at each showing, not once when the scene is built: the equipped
// vehicle changes from 1 to 3 while the stand is hidden, and the bike must follow when it comes
// back.
TEST(MenuDisplays, TheRidersBikeWearsTheVehicleEquippedWhenTheStandIsShown) {
  Displays d(1, 0);
  GameObject& stand = *d.menu->CharacterSelectionContainer;
  // The riders sit on the bike's seat.
  const GameObject& bike =
      d.menu->characterobjects[0]->transform().parent()->parent()->gameObject();
  stand.SetActive(true);
  d.step();
  ASSERT_NE(WornLook(bike), nullptr);
  EXPECT_EQ(WornLook(bike)->name, "Look " + d.eco().vehicles[1].name);
  // Hidden first, so that switching the stand on again is a real change and counts as a new
  // showing.
  stand.SetActive(false);
  EconomyManager::instance->Game_Eco.userstats.User_Current_Vehicle(3);
  stand.SetActive(true);
  d.step();
  EXPECT_EQ(WornLook(bike)->name, "Look " + d.eco().vehicles[3].name);
}

// Each stand is shown for five frames, so its components have run before bodies are counted. A
// collider that is switched off could escape that count, so the stands are also searched for
// colliders, inactive ones included.
TEST(MenuDisplays, NothingOfTheDisplaysEntersThePhysicsWorld) {
  Displays d;
  d.menu->CharacterSelectionContainer->SetActive(true);
  d.step(5);
  d.menu->CharacterSelectionContainer->SetActive(false);
  d.menu->itemsContainer->SetActive(true);
  d.step(5);
  EXPECT_EQ(d.engine->system<PhysicsWorld>().bodyCount(), 0u);
  for (GameObject* stand :
       {d.menu->itemsContainer.get(), d.menu->CharacterSelectionContainer.get()})
    EXPECT_TRUE(stand->GetComponentsInChildren<Collider>(true).empty()) << stand->name;
}

TEST(MenuDisplays, TheSelectedCheerLetsGoOfTheGripsAndReturnsToTheIdlePose) {
  Displays d;
  GameObject& rider = *d.menu->characterobjects[0];
  d.menu->CharacterSelectionContainer->SetActive(true);
  // Ten frames, 0.2 seconds, put the rider in its idle pose before the arm's rotation is stored as
  // the one to compare with.
  d.step(10);
  Animator* anim = rider.GetComponent<Animator>();
  ASSERT_NE(anim, nullptr);
  // The idle state is remembered by name, so the end of the test can ask for the same one without
  // fixing which it is.
  const std::string idle = anim->GetCurrentAnimatorStateInfo(0).name;
  EXPECT_NE(idle, MenuRiderPose::kSelected);
  Transform* arm =
      rider.transform().Find("Skeleton/mixamorig:Hips/mixamorig:Spine/mixamorig:LeftArm");
  ASSERT_NE(arm, nullptr);
  const Quat atEase = arm->localRotation();

  // These ids count from 1, so 1 selects the rider at index 0 that was taken above.
  d.menu->CharactercurrentItemId = 1;
  d.menu->LoadCharacterAnimation();
  d.step(25);  // half a second into the cheer
  EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName(MenuRiderPose::kSelected));
  // At weight 0 the hands follow the animation. Any pull towards the grips would hold the arms
  // down during the cheer.
  EXPECT_FLOAT_EQ(rider.GetComponent<MenuRiderPose>()->handsWeight(), 0.0f);
  EXPECT_FLOAT_EQ(rider.GetComponent<IK_Snap1>()->lefthandIKWeight, 0.0f);
  // The fists are up: the arm has swung far from its riding pose.
  EXPECT_GT(glm::degrees(glm::angle(glm::inverse(atEase) * arm->localRotation())), 45.0f);

  // 100 frames are 2 seconds, so the checks below are made 2.5 seconds after the cheer began.
  d.step(100);  // the cheer is over
  EXPECT_EQ(anim->GetCurrentAnimatorStateInfo(0).name, idle);
  EXPECT_FLOAT_EQ(rider.GetComponent<MenuRiderPose>()->handsWeight(), 1.0f);
  EXPECT_FALSE(PlaySelectedAnimation(d.menu->itemsObjects[0].get()));
}

// The panel covers the right 40 percent of a 1280 pixel screen, from x = 768 on. The first drag
// stays left of it. The second runs 360 pixels inside it, which on free space would turn the stand
// by about 101 degrees, as 640 pixels give 180.
TEST(MenuDisplays, ADragOnFreeSpaceSpinsTheStandAndOneOnThePanelsDoesNot) {
  Displays d;
  d.engine->system<UiSystem>().setScreenSize({1280, 720});
  InputSystem& in = d.engine->system<InputSystem>();
  // Interface and input each hold a screen size. They must agree, or a press at x = 900 would not
  // land where the panel is drawn.
  in.setScreenSize(1280, 720);
  GameObject& canvas = GameObject::Create("Canvas");
  canvas.AddComponent<RectTransform>();
  canvas.AddComponent<Canvas>();
  GameObject& panel = GameObject::Create("Panel", &canvas.transform());
  panel.AddComponent<RectTransform>().stretch({0.6f, 0.0f}, {1.0f, 1.0f});
  panel.AddComponent<Image>();
  d.menu->CharacterSelectionContainer->SetActive(true);
  const MenuTurntable& table = *d.menu->CharacterSelectionContainer->GetComponent<MenuTurntable>();
  d.step(3);
  // Gives the angle the stand turns during a drag from x0 to x1. The end angle is read before the
  // button is let go, so no coasting is in it, but two frames, 0.04 seconds, of the slow turn can
  // be. The remainder brings the difference into -180 to 180: from 350 to 20 it gives 30, not
  // -330.
  auto turnedBy = [&](float x0, float x1) {
    const float before = table.angle();
    in.mouseButton(true, x0, 360);
    d.step();
    in.mouseMove(x1, 360);
    d.step();
    const float after = table.angle();
    in.mouseButton(false, x1, 360);
    d.step();
    return std::remainder(after - before, 360.0f);
  };
  // Half the screen's width turns the stand half round (and the slow turn goes on).
  EXPECT_NEAR(turnedBy(100, 740), 180.0f, 2.0f);
  // Let go, it coasts on and slows down.
  const float a0 = table.angle();
  d.step(10);
  const float coasting = std::remainder(table.angle() - a0, 360.0f);
  EXPECT_GT(coasting, 10.0f);
  // Five seconds let the spin die down. The slow turn never stops, so the next ten frames are held
  // against a fifth of the first ten and not against zero.
  d.step(250);
  const float a1 = table.angle();
  d.step(10);
  EXPECT_LT(std::remainder(table.angle() - a1, 360.0f), coasting * 0.2f);
  // The panels keep their own presses: only the slow turn moves the stand.
  EXPECT_NEAR(turnedBy(900, 1260), table.degreesPerSecond * 0.04f, 0.5f);
}

struct Aspect {
  const char* name;
  Vec2 screen;
};
// GoogleTest finds this by the argument's type when it prints a parameter. Without it a failure
// would list the bytes of the struct.
void PrintTo(const Aspect& a, std::ostream* os) { *os << a.name; }

class MenuDisplaysFraming : public ::testing::TestWithParam<Aspect> {};

// Every corner of every part of the shown model, as the stand turns, lands left of the
// panels, below the status bar and above the bottom banner.
TEST_P(MenuDisplaysFraming, TheShownModelStaysWholeLeftOfThePanels) {
  Displays d;
  const Vec2 screen = GetParam().screen;
  // Set before the first step, so the camera frames the model for this window shape.
  d.engine->system<UiSystem>().setScreenSize(screen);
  Camera* cam = GameObject::FindWithTag("MainCamera")->GetComponent<Camera>();
  ASSERT_NE(cam, nullptr);
  const float aspect = screen.x / screen.y;
  for (GameObject* stand :
       {d.menu->CharacterSelectionContainer.get(), d.menu->itemsContainer.get()}) {
    d.menu->CharacterSelectionContainer->SetActive(stand ==
                                                   d.menu->CharacterSelectionContainer.get());
    d.menu->itemsContainer->SetActive(stand == d.menu->itemsContainer.get());
    // The camera gets a frame with this stand shown before anything is projected through it.
    d.step();
    // Each edge starts at the opposite side of the 0 to 1 viewport, so the first point replaces
    // it. If no part were found, right - left would stay at -1 and the size check at the end would
    // fail.
    float left = 1, right = 0, top = 1, bottom = 0;
    for (int turn = 0; turn < 360; turn += 15) {
      // No frame runs inside this loop, so the camera stays put and sees the model in 24 poses, 15
      // degrees apart.
      stand->transform().setLocalRotation(quat::Euler(0, static_cast<float>(turn), 0));
      for (MeshRenderer* r : stand->GetComponentsInChildren<MeshRenderer>()) {
        // Only the model has to fit; the podium may reach past the area.
        if (r->gameObject().name.starts_with("Podium")) continue;
        const Bounds b = r->worldBounds();
        // The three low bits of k choose min or max on x, y and z, so 0 to 7 gives all eight
        // corners: 5 is binary 101, which is max x, min y, max z.
        for (int k = 0; k < 8; ++k) {
          const Vec3 p((k & 1) ? b.max.x : b.min.x, (k & 2) ? b.max.y : b.min.y,
                       (k & 4) ? b.max.z : b.min.z);
          const Vec3 v = cam->WorldToViewportPoint(p, aspect);
          left = std::min(left, v.x);
          right = std::max(right, v.x);
          // Viewport y grows upwards, while top and bottom are measured from the screen's upper
          // edge, so y = 0.8 becomes 0.2.
          top = std::min(top, 1.0f - v.y);
          bottom = std::max(bottom, 1.0f - v.y);
        }
      }
    }
    // On a 1280 x 720 screen these limits are x from 0 to about 729 and y from 108 to about 633.
    EXPECT_GE(left, 0.0f) << stand->name;
    EXPECT_LE(right, 0.57f) << stand->name;
    EXPECT_GE(top, 0.15f) << stand->name;
    EXPECT_LE(bottom, 0.88f) << stand->name;
    // Not lost in the middle of the area either: the model fills a good part of it.
    EXPECT_TRUE(right - left > 0.3f || bottom - top > 0.5f)
        << stand->name << ": " << right - left << " x " << bottom - top;
  }
}

INSTANTIATE_TEST_SUITE_P(Aspects, MenuDisplaysFraming,
                         ::testing::Values(Aspect{"16x9", {1280, 720}},
                                           Aspect{"16x10", {1440, 900}}, Aspect{"4x3", {960, 720}},
                                           Aspect{"21x9", {1680, 720}}),
                         [](const ::testing::TestParamInfo<Aspect>& info) {
                           // GoogleTest takes only letters, digits and underscores in this name,
                           // hence "16x9" and not "16:9".
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace tf
