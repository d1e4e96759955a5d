#include "scenes/TestSlope.h"

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Template.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "ride/BikeTemplate.h"
#include "ride/CameraFollow2D.h"
#include "ride/IK_Snap1.h"
#include "ride/Motorcycle_Controller.h"
#include "ride/RideVisuals.h"
#include "scenes/GameLinks.h"
#include "scenes/TestSlopeGround.h"
#include "track/props/MoveBall.h"

namespace tf {

namespace {

/// The test slope's own keys: hop and the stunts the touch interface would give.
class TestSlopeKeys : public Behaviour {
 public:
  Ref<Motorcycle_Controller> bike;
  bool flying = false;

  void Update() override {
    Motorcycle_Controller* mc = bike.get();
    if (!mc) return;
    if (Input::GetKeyDown(KeyCode::Space)) mc->Hop(1.0f);
    IK_Snap1* ik = mc->CharacterIK.get();
    if (!ik || !ik->isActiveAndEnabled()) return;
    if (Input::GetKeyDown(KeyCode::Alpha1)) ik->PerformStunt();
    if (Input::GetKeyDown(KeyCode::Alpha2)) ik->PerformStunt_2();
    if (Input::GetKeyDown(KeyCode::Alpha3)) ik->PerformStunt_3();
    if (Input::GetKeyDown(KeyCode::F)) {
      flying ? ik->FlyPose_Deactive() : ik->FlyPose_Active();
      flying = !flying;
    }
  }
};

// Screen fractions of the touch zones: lean at the lower left, pedals at the lower right.
struct Zone {
  const char* button;
  float x0, x1, y0, y1;
};
constexpr Zone kZones[] = {
    {"Left", 0.0f, 0.1f, 0.0f, 0.35f},       {"Right", 0.1f, 0.2f, 0.0f, 0.35f},
    {"Reverse", 0.0f, 0.1f, 0.65f, 1.0f},    {"Brake", 0.8f, 0.9f, 0.0f, 0.35f},
    {"Accelerate", 0.9f, 1.0f, 0.0f, 0.35f}, {"ResetLevel", 0.9f, 1.0f, 0.85f, 1.0f},
};

void addTouchZones(GameObject& cam) {
  InputSystem* in = Input::system();
  if (!in) return;
  for (const Zone& z : kZones) {
    TouchZone t;
    t.button = z.button;
    t.contains = [z](float x, float y) {
      const InputSystem* s = Input::system();
      const float w = s ? static_cast<float>(s->screenWidth()) : 1920.0f;
      const float h = s ? static_cast<float>(s->screenHeight()) : 1080.0f;
      return x >= z.x0 * w && x < z.x1 * w && y >= z.y0 * h && y < z.y1 * h;
    };
    in->addTouchZone(std::move(t));
    // A marker in view where the zone is: 3 units ahead of the camera spans about ±3.1 × ±1.7.
    GameObject& mark = GameObject::Create(std::string("Zone ") + z.button, &cam.transform());
    const float cx = ((z.x0 + z.x1) * 0.5f - 0.5f) * 6.16f;
    const float cy = ((z.y0 + z.y1) * 0.5f - 0.5f) * 3.46f;
    mark.transform().setLocalPosition(Vec3(cx, cy, -3.0f));
    ride::visuals::Marker(mark, Vec3((z.x1 - z.x0) * 5.6f, (z.y1 - z.y0) * 3.1f, 0.01f),
                          Color(1, 1, 1, 0.22f));
  }
}

/// The test ball near the front edge of the run-up, behind the bike's start: the up and down
/// keys push it across the track, into the scene; a low rail at the back keeps it on.
void addTestBall() {
  GameObject& ball = GameObject::Create("Test Ball");
  ball.transform().setPosition(Vec3(-2.5f, 0.4f, 2.4f));
  ball.AddComponent<MeshFilter>(meshes::Sphere(0.4f, 14, 10, Color::hex(0xe84393)));
  ball.AddComponent<MeshRenderer>(std::make_shared<Material>(Color::white(), "TestBall"));
  ball.AddComponent<SphereCollider>(0.4f);
  auto& rb = ball.AddComponent<Rigidbody>();
  rb.setMass(1.0f);
  auto& mb = ball.AddComponent<MoveBall>();
  mb.rb = &rb;
  mb.speed = 12.0f;

  GameObject& rail = GameObject::Create("Ball Rail");
  rail.transform().setPosition(Vec3(-2.5f, 0.2f, -2.9f));
  rail.AddComponent<MeshFilter>(meshes::Box(Vec3(8.0f, 0.4f, 0.2f), Color::hex(0xd9d9d9)));
  rail.AddComponent<MeshRenderer>(std::make_shared<Material>(Color::white(), "TestBall"));
  rail.AddComponent<BoxCollider>(Vec3(8.0f, 0.4f, 0.2f));
}

}  // namespace

void BuildTestSlopeScene(Scene& scene) {
  InstallGameLinks();
  (void)scene;
  // Ground: run-up, a small kicker, a big kicker, a drop, wood and dirt stretches.
  BuildGroundProfile("Run-up", {{-60, 0}, {20, 0}}, "street");
  BuildGroundProfile("Kicker", {{20, 0}, {23, 1.2f}, {24, 1.7f}}, "wood");
  BuildGroundProfile("Landing", {{24.5f, 0}, {60, 0}}, "street");
  BuildGroundProfile("Big kicker", {{60, 0}, {64.2f, 2.1f}, {65.6f, 3.5f}}, "wood");
  BuildGroundProfile("Dirt", {{66, 0}, {110, 0}}, "dirt");
  BuildGroundProfile("Ledge", {{110, 0}, {112, 3.0f}, {125, 3.0f}}, "street");
  BuildGroundProfile("Boards", {{125, 0}, {180, 0}}, "wood");

  GameObject& back = GameObject::Create("backflip particle");
  ride::visuals::Particles(back, ride::visuals::Effect::FlipSparks);
  GameObject& front = GameObject::Create("frontflip particle");
  ride::visuals::Particles(front, ride::visuals::Effect::FlipSparks);

  GameObject& sun = GameObject::Create("Sun");
  sun.transform().setRotation(quat::Euler(-50, -30, 0));  // pitched down: forward is -z
  sun.AddComponent<Light>();

  GameObject& cam = GameObject::Create("Main Camera");
  cam.tag = "MainCamera";
  cam.transform().setPosition(Vec3(0, 1.8f, 6.5f));
  Camera& camera = cam.AddComponent<Camera>();
  auto& follow = cam.AddComponent<CameraFollow2D>();
  follow.cam = &cam;
  follow.cameraComponent = &camera;
  follow.offsetY = 0.9f;
  addTouchZones(cam);

  ride::BikeOptions options;
  options.forMobile = true;  // arrows and WASD hold the same virtual buttons as the touch zones
  GameObject& bike = Instantiate(ride::MakeBikeTemplate(ride::DefaultBikeConfig(), options),
                                 Vec3(0, 0.02f, 0), quat::Identity());
  addTestBall();
  GameObject& keys = GameObject::Create("TestSlopeKeys");
  keys.AddComponent<TestSlopeKeys>().bike = bike.GetComponent<Motorcycle_Controller>();
}

}  // namespace tf
