// One physics step of the bike and its rider: controller input and physics steps, ground
// probes, pedals, the rider's animator and IK pass, and Bullet for those bodies, driven
// through a whole engine frame of one fixed step. Allocations are counted by interposing
// the C allocator, as the physics benchmark does.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>

#include "AllocCounter.h"
#include "platform/app/EngineSetup.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Template.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "ride/BikeTemplate.h"
#include "ride/IK_Snap1.h"
#include "ride/Motorcycle_Controller.h"
#include "scenes/TestSlopeGround.h"

namespace {

constexpr std::int64_t kStepMicros = 20000;

void BM_BikeRiderStep(benchmark::State& state) {
  tf::Engine engine;
  tf::AddStandardSystems(engine);
  // Long enough that the bike never runs out of ground at full throttle.
  tf::BuildGroundProfile("Ground", {{-50, 0}, {40000, 0}}, "street", 6.0f, -2.0f, false);
  tf::GameObject& bike =
      tf::Instantiate(tf::ride::MakeBikeTemplate(), tf::Vec3(0, 0.02f, 0), tf::quat::Identity());
  auto* mc = bike.GetComponent<tf::Motorcycle_Controller>();
  tf::Input::system()->keyDown(tf::KeyCode::UpArrow);
  for (int i = 0; i < 200; ++i) engine.frame(kStepMicros);

  const std::uint64_t before = gAllocs.load();
  std::int64_t steps = 0;
  for (auto _ : state) {
    engine.frame(kStepMicros);
    ++steps;
  }
  const std::uint64_t allocs = gAllocs.load() - before;
  state.counters["allocs_per_step"] =
      steps ? static_cast<double>(allocs) / static_cast<double>(steps) : 0.0;
  state.counters["speed"] = mc && mc->body ? mc->bodySpeed() : 0.0;
  state.counters["crashed"] = tf::Motorcycle_Controller::crashed ? 1.0 : 0.0;
  // What the step simulates: the ground is one static object, the rest is the bike and rider.
  auto& world = engine.system<tf::PhysicsWorld>();
  state.counters["bodies"] = static_cast<double>(world.awakeBodyCount());
  state.counters["joints"] = static_cast<double>(bike.GetComponentsInChildren<tf::Joint>().size());
  state.counters["pairs"] = static_cast<double>(world.activePairCount());
}

}  // namespace

BENCHMARK(BM_BikeRiderStep)->MinTime(2.0);

// The first 1.5 s after a crash at riding speed: the ragdoll thrown off, the bike's frame and
// its loose wheels tumbling, until the failure screen would open.
void BM_CrashStep(benchmark::State& state) {
  // The aftermath alternates from crash to crash; every run takes the same one.
  tf::IK_Snap1::alternateCall = false;
  tf::IK_Snap1::alternateCall_Funeral = false;
  tf::Engine engine;
  tf::AddStandardSystems(engine);
  // A slab: the fallen frame's box sinks through a long mesh strip and would fall away.
  tf::GameObject& ground = tf::GameObject::Create("Ground");
  ground.tag = "street";
  ground.transform().setPosition(tf::Vec3(950, -1, 0));
  ground.AddComponent<tf::BoxCollider>(tf::Vec3(2000, 2, 6));
  tf::GameObject& bike =
      tf::Instantiate(tf::ride::MakeBikeTemplate(), tf::Vec3(0, 0.02f, 0), tf::quat::Identity());
  auto* mc = bike.GetComponent<tf::Motorcycle_Controller>();
  tf::Input::system()->keyDown(tf::KeyCode::UpArrow);
  for (int i = 0; i < 150; ++i) engine.frame(kStepMicros);
  tf::Motorcycle_Controller::crash = true;
  engine.frame(kStepMicros);
  for (auto _ : state) engine.frame(kStepMicros);
  tf::Input::system()->keyUp(tf::KeyCode::UpArrow);
  auto& world = engine.system<tf::PhysicsWorld>();
  state.counters["bodies"] = static_cast<double>(world.bodyCount());
  state.counters["awake"] = static_cast<double>(world.awakeBodyCount());
  state.counters["crashed"] = tf::Motorcycle_Controller::crashed ? 1.0 : 0.0;
  state.counters["frame_y"] = mc && mc->body ? mc->body->position().y : 0.0;
}

BENCHMARK(BM_CrashStep)->Iterations(75)->Repetitions(9)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
