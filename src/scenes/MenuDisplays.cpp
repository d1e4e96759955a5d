#include "scenes/MenuDisplays.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "data/EconomyManager.h"
#include "menu/MainMenuController.h"
#include "menu/MenuDisplayCamera.h"
#include "menu/MenuRiderPose.h"
#include "menu/MenuTurntable.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "ride/BikeTemplate.h"
#include "scenes/DayLook.h"

namespace tf {
namespace {

constexpr Color kGround = Color::hex(0x8cb36e);
constexpr Color kPodium = Color::hex(0x3a4152);
constexpr Color kPodiumRim = Color::hex(0xffb627);

void disc(const char* name, Transform& parent, float radius, float height, float top,
          const Color& color, int segments) {
  GameObject& g = GameObject::Create(name, &parent);
  g.transform().setLocalPosition(Vec3(0.0f, top - height * 0.5f, 0.0f));
  g.AddComponent<MeshFilter>(meshes::Cylinder(radius, height, segments, color));
  g.AddComponent<MeshRenderer>(std::make_shared<Material>(Color::white(), "MenuStage"));
}

// The sphere around every model of a stand as it turns: centred on the turning axis, with
// `headroom` above the models' built pose for the moves they make.
MenuDisplayCamera::Stand standAround(GameObject& container, float headroom) {
  const Mat4 toStand = container.transform().worldToLocalMatrix();
  Bounds b;
  for (MeshRenderer* r : container.GetComponentsInChildren<MeshRenderer>(true)) {
    const Bounds w = r->worldBounds();
    if (!w.empty()) {
      const Bounds local = w.transformed(toStand);
      b.encapsulate(local.min);
      b.encapsulate(local.max);
    }
  }
  MenuDisplayCamera::Stand s;
  s.container = &container;
  if (b.empty()) return s;
  b.max.y += headroom;
  float across = 0.0f;
  for (float x : {b.min.x, b.max.x})
    for (float z : {b.min.z, b.max.z}) across = std::max(across, std::hypot(x, z));
  const float half = (b.max.y - b.min.y) * 0.5f;
  s.centre = Vec3(0.0f, b.min.y + half, 0.0f);
  s.radius = std::hypot(across, half);
  return s;
}

GameObject& stand(const char* name, Transform& parent) {
  GameObject& g = GameObject::Create(name, &parent);
  disc("Podium", g.transform(), 1.2f, 0.08f, 0.0f, kPodium, 40);
  disc("Podium Rim", g.transform(), 1.26f, 0.05f, -0.02f, kPodiumRim, 40);
  return g;
}

GameObject& displayBike(Transform& parent, int vehicle) {
  ride::BikeOptions o;
  o.display = true;
  o.withRider = false;
  o.vehicle = vehicle;
  GameObject& bike = ride::BuildBike(ride::DefaultBikeConfig(), o);
  bike.transform().SetParent(&parent, false);
  return bike;
}

}  // namespace

void BuildMenuDisplays(Scene&, MainMenuController& menu) {
  ApplyDayLook();
  Light& sun = BuildSun();
  // The stand is a few metres from the camera: a short shadow range keeps the map sharp.
  sun.shadowDistance = 12.0f;

  GameObject& camObject = GameObject::Create("Main Camera");
  camObject.tag = "MainCamera";
  Camera& cam = camObject.AddComponent<Camera>();
  cam.fieldOfView = 30.0f;
  cam.farClipPlane = 400.0f;
  MenuDisplayCamera& framing = camObject.AddComponent<MenuDisplayCamera>();
  framing.camera = &cam;

  GameObject& stage = GameObject::Create("Menu Stage");
  disc("Ground", stage.transform(), 240.0f, 0.1f, -0.06f, kGround, 64);

  const GameEconomy* eco = EconomyManager::instance ? &EconomyManager::instance->Game_Eco : nullptr;
  const int vehicles = eco ? static_cast<int>(eco->vehicles.size()) : 0;
  const int characters = eco ? static_cast<int>(eco->characters.size()) : 0;
  const int equippedVehicle = eco ? eco->userstats.User_Current_Vehicle() : 0;
  const int equippedCharacter = eco ? eco->userstats.User_Current_Character() : 0;

  GameObject& items = stand("itemsContainer", stage.transform());
  items.AddComponent<MenuTurntable>();
  for (int i = 0; i < vehicles; ++i) {
    GameObject& bike = displayBike(items.transform(), i);
    bike.name = "Vehicle " + eco->vehicles[static_cast<std::size_t>(i)].name;
    bike.SetActive(i == equippedVehicle);
    menu.itemsObjects.emplace_back(bike);
  }

  // The riders take turns on one bike, which wears the equipped vehicle's look.
  GameObject& riders = stand("CharacterSelectionContainer", stage.transform());
  MenuTurntable& riderTable = riders.AddComponent<MenuTurntable>();
  GameObject& seatBike = displayBike(riders.transform(), equippedVehicle);
  riderTable.wornBike = &seatBike;
  for (int i = 0; i < characters; ++i) {
    GameObject& rider = ride::SeatDisplayRider(seatBike, i);
    rider.name = "Character " + eco->characters[static_cast<std::size_t>(i)].Character_Name;
    rider.AddComponent<MenuRiderPose>();
    rider.SetActive(i == equippedCharacter);
    menu.characterobjects.emplace_back(rider);
  }

  // The riders' cheer raises their fists above their helmets.
  framing.stands = {standAround(riders, 0.3f), standAround(items, 0.0f)};
  items.SetActive(false);
  riders.SetActive(false);
  menu.itemsContainer = &items;
  menu.CharacterSelectionContainer = &riders;
}

}  // namespace tf
