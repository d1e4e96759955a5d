/*
 * Builds small physics scenes for the tests and records what the engine reports to them. A test
 * creates an engine, adds ground and bodies with the Make functions, then advances time with Step.
 * A Recorder added to an object counts its callbacks and keeps the latest collision for checks
 * after the step. Queries can be asked as soon as the objects exist, without a step.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Template.h"
#include "platform/physics/Collider.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace tf::test {

// Layers above the engine's own, as a game would use them: a bike, its ragdoll, trigger volumes.
constexpr int kBikeLayer = 8;
// A layer number is a bit position, so as a mask this is 1 << 9, or 512; GameObject::layer takes
// the plain number.
constexpr int kRagdollLayer = 9;
constexpr int kTriggerLayer = 10;

// Names them as a game does; the engine names only its own layers.
inline void NameGameLayers() {
  LayerMask::SetLayerName(kBikeLayer, "Motorcycle");
  LayerMask::SetLayerName(kRagdollLayer, "Ragdoll");
  LayerMask::SetLayerName(kTriggerLayer, "LevelTriggers");
}

/// Counts every report it gets and keeps the last collision.
class Recorder : public Behaviour {
 public:
  int triggerEnter = 0, triggerStay = 0, triggerExit = 0;
  int collisionEnter = 0, collisionStay = 0, collisionExit = 0;
  // In order of arrival, a prefix plus the other object's name. Collision stays are counted but
  // not logged, so a resting contact leaves its enter as the last entry.
  std::vector<std::string> log;
  Collision last{};
  std::vector<ContactPoint> lastContacts;
  // When set, it is disabled inside the enter callback itself, while reports are still being
  // delivered.
  Collider* disableOnEnter = nullptr;

  void OnTriggerEnter(Collider& o) override {
    ++triggerEnter;
    log.push_back("TE:" + o.gameObject().name);
    if (disableOnEnter) disableOnEnter->setEnabled(false);
  }
  void OnTriggerStay(Collider& o) override {
    ++triggerStay;
    log.push_back("TS:" + o.gameObject().name);
  }
  void OnTriggerExit(Collider& o) override {
    ++triggerExit;
    log.push_back("TX:" + o.gameObject().name);
  }
  void OnCollisionEnter(const Collision& c) override {
    ++collisionEnter;
    keep(c);
    log.push_back("CE:" + c.collider->gameObject().name);
    if (disableOnEnter) disableOnEnter->setEnabled(false);
  }
  void OnCollisionStay(const Collision& c) override {
    ++collisionStay;
    keep(c);
  }
  // Does not call keep, so last still describes the latest enter or stay.
  void OnCollisionExit(const Collision& c) override {
    ++collisionExit;
    log.push_back("CX:" + c.collider->gameObject().name);
  }

 private:
  void keep(const Collision& c) {
    last = c;
    // Contacts are copied into a vector the recorder owns and emptied in last, so read them from
    // lastContacts.
    lastContacts.assign(c.contacts.begin(), c.contacts.end());
    last.contacts = {};
  }
};

/// A flat square of ground made of a grid of triangles, top face at height y.
inline MeshCollider& MakeMeshGround(const std::string& name, float y, float half = 20.0f,
                                    int cells = 8, int layer = 0) {
  GameObject& go = GameObject::Create(name);
  go.layer = layer;
  std::vector<Vec3> v;
  std::vector<std::uint32_t> idx;
  for (int j = 0; j <= cells; ++j) {
    for (int i = 0; i <= cells; ++i) {
      // Evaluated left to right in float, so i / cells never truncates. The defaults give a vertex
      // every 5 units from -20 to 20; cells must be at least 1.
      v.emplace_back(-half + 2.0f * half * i / cells, y, -half + 2.0f * half * j / cells);
    }
  }
  // Must match the row-by-row push order above: with 8 cells, at(0, 1) is 9.
  auto at = [&](int i, int j) { return static_cast<std::uint32_t>(j * (cells + 1) + i); };
  for (int j = 0; j < cells; ++j) {
    for (int i = 0; i < cells; ++i) {
      // Counter-clockwise seen from above: faces point up.
      idx.insert(idx.end(), {at(i, j), at(i, j + 1), at(i + 1, j)});
      idx.insert(idx.end(), {at(i + 1, j), at(i, j + 1), at(i + 1, j + 1)});
    }
  }
  return go.AddComponent<MeshCollider>(std::move(v), std::move(idx));
}

template <class C, class... A>
inline Rigidbody& MakeBody(const std::string& name, const Vec3& pos, float mass, A&&... shapeArgs) {
  GameObject& go = GameObject::Create(name);
  go.transform().setPosition(pos);
  go.AddComponent<C>(std::forward<A>(shapeArgs)...);
  Rigidbody& rb = go.AddComponent<Rigidbody>();
  rb.setMass(mass);
  return rb;
}

// One frame is one physics step to the tests: a ball at speed 5 is expected to move 0.1 in each.
inline void Step(Engine& e, int steps = 1) {
  for (int i = 0; i < steps; ++i) e.frame(20000);
}

inline PhysicsWorld& World() { return Engine::current().system<PhysicsWorld>(); }

}  // namespace tf::test
