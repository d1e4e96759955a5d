#include "scenes/MenuDisplays.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "data/EconomyManager.h"
#include "menu/MainMenuController.h"
#include "menu/MenuDisplayCamera.h"
#include "menu/MenuRiderPose.h"
#include "menu/MenuTurntable.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "ride/BikeTemplate.h"
#include "scenes/DayLook.h"

namespace tf {
namespace {

constexpr Color kGround = Color::hex(0x5f7f4c);
constexpr Color kPodium = Color::hex(0x3a4152);
constexpr Color kPodiumRim = Color::hex(0xffb627);

void disc(const char* name, Transform& parent, float radius, float height, float top,
          const Color& color, int segments) {
  GameObject& g = GameObject::Create(name, &parent);
  g.transform().setLocalPosition(Vec3(0.0f, top - height * 0.5f, 0.0f));
  g.AddComponent<MeshFilter>(meshes::Cylinder(radius, height, segments, color));
  g.AddComponent<MeshRenderer>(std::make_shared<Material>(Color::white(), "MenuStage"));
}

// The box around every model of a stand in the stand's own space (the podium aside), with
// `headroom` above the models' built pose for the moves they make.
MenuDisplayCamera::Stand standAround(GameObject& container, float headroom) {
  const Mat4 toStand = container.transform().worldToLocalMatrix();
  Bounds b;
  for (MeshRenderer* r : container.GetComponentsInChildren<MeshRenderer>(true)) {
    if (r->gameObject().name.starts_with("Podium")) continue;
    const Bounds w = r->worldBounds();
    if (w.empty()) continue;
    const Bounds local = w.transformed(toStand);
    b.encapsulate(local.min);
    b.encapsulate(local.max);
  }
  MenuDisplayCamera::Stand s;
  s.container = &container;
  if (b.empty()) return s;
  s.boxMin = b.min;
  s.boxMax = b.max + Vec3(0.0f, headroom, 0.0f);
  return s;
}

GameObject& stand(const char* name, Transform& parent) {
  GameObject& g = GameObject::Create(name, &parent);
  disc("Podium", g.transform(), 1.05f, 0.08f, 0.0f, kPodium, 40);
  disc("Podium Rim", g.transform(), 1.1f, 0.05f, -0.02f, kPodiumRim, 40);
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

// Makes the models once the scene wakes: the game data they follow is read by the economy's
// own waking, which a scene under construction holds back.
class MenuDisplayModels : public Behaviour {
 public:
  // Given at creation: outside a scene's construction the object wakes at once.
  MenuDisplayModels(MainMenuController& m, GameObject& i, GameObject& r, MenuDisplayCamera& f)
      : menu(&m), items(&i), riders(&r), framing(&f) {}

  Ref<MainMenuController> menu;
  Ref<GameObject> items;
  Ref<GameObject> riders;
  Ref<MenuDisplayCamera> framing;

  void Awake() override {
    MainMenuController* m = menu.get();
    if (!m || !items || !riders) return;
    const GameEconomy* eco =
        EconomyManager::instance ? &EconomyManager::instance->Game_Eco : nullptr;
    if (!eco) Log::warnOnce("menu displays", "no game data: the menu shows no bike or rider");
    const int vehicles = eco ? static_cast<int>(eco->vehicles.size()) : 0;
    const int characters = eco ? static_cast<int>(eco->characters.size()) : 0;
    const int equippedVehicle = eco ? eco->userstats.User_Current_Vehicle() : 0;
    const int equippedCharacter = eco ? eco->userstats.User_Current_Character() : 0;

    for (int i = 0; i < vehicles; ++i) {
      GameObject& bike = displayBike(items->transform(), i);
      bike.name = "Vehicle " + eco->vehicles[static_cast<std::size_t>(i)].name;
      bike.SetActive(i == equippedVehicle);
      m->itemsObjects.emplace_back(bike);
    }
    // The riders take turns on one bike, which wears the equipped vehicle's look.
    GameObject& seatBike = displayBike(riders->transform(), equippedVehicle);
    if (auto* table = riders->GetComponent<MenuTurntable>()) table->wornBike = &seatBike;
    for (int i = 0; i < characters; ++i) {
      GameObject& rider = ride::SeatDisplayRider(seatBike, i);
      rider.name = "Character " + eco->characters[static_cast<std::size_t>(i)].Character_Name;
      rider.AddComponent<MenuRiderPose>();
      rider.SetActive(i == equippedCharacter);
      m->characterobjects.emplace_back(rider);
    }
    // The riders' cheer raises their fists above their helmets.
    if (framing) framing->stands = {standAround(*riders, 0.3f), standAround(*items, 0.0f)};
    items->SetActive(false);
    riders->SetActive(false);
  }
};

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
  GameObject& items = stand("itemsContainer", stage.transform());
  items.AddComponent<MenuTurntable>();
  GameObject& riders = stand("CharacterSelectionContainer", stage.transform());
  riders.AddComponent<MenuTurntable>();
  menu.itemsContainer = &items;
  menu.CharacterSelectionContainer = &riders;

  // Woken after the economy's object (made before this builder runs) and the stands.
  GameObject& maker = GameObject::Create("Menu Display Models", &stage.transform());
  maker.AddComponent<MenuDisplayModels>(menu, items, riders, framing);
}

}  // namespace tf
