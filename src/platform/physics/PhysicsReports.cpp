/*
 * Turns the contact points in Bullet's manifolds into enter, stay and exit calls on behaviours.
 * collectContacts groups the points into runs, orders these by collider serials and builds the
 * current list of touching pairs. dispatchReports then merges that list with the previous one: a
 * pair found only in the new list enters, one only in the old list exits, one in both stays.
 * report delivers the event to both sides, asking first which reports each side hears. Contacts
 * must be collected before they are dispatched, since the handlers' spans point into the shared
 * contacts list.
 */
#include <algorithm>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/Rigidbody.h"

namespace tf {

using detail::fromBt;
using detail::PhysObject;

namespace {

// Contacts up to this far apart still count as touching (shapes rest a hair apart).
constexpr float kContactOffset = 0.01f;

}  // namespace

// Calls f for every active behaviour on the collider's object and, for a compound child, on
// its body's object.
template <class F>
void PhysicsWorld::Impl::forEachReceiver(Collider& self, F&& f) {
  auto visit = [&](GameObject& go) {
    const auto& comps = go.components();
    // Index loop: a receiver may add components while we walk.
    for (std::size_t i = 0; i < comps.size(); ++i) {
      auto* b = dynamic_cast<Behaviour*>(comps[i].get());
      if (b && b->isActiveAndEnabled()) f(*b);
    }
  };
  GameObject& own = self.gameObject();
  visit(own);
  Rigidbody* rb = self.attachedRigidbody();
  // A collider on the body's own object is skipped here, or its behaviours would be called twice.
  if (rb && &rb->gameObject() != &own) visit(rb->gameObject());
}

// Gives the union of report flags heard on the collider's object and its body's object. Two caches
// keep this cheap: the list of behaviours is rebuilt only when the set of components changes, and
// the flags are worked out once per reportStep. Once cached, the flags hold until reportStep moves
// on.
std::uint8_t PhysicsWorld::Impl::lookUpHeard(Collider& self) {
  auto look = [&](GameObject& go, detail::ReceiverCache& cache) -> std::uint8_t {
    if (cache.stamp == reportStep) return cache.heard;
    const auto& comps = go.components();
    // Identity by handle, not address: a new component may reuse a freed one's memory.
    std::uint64_t sum = 0;
    for (const auto& c : comps) {
      std::uint64_t id = (std::uint64_t{c->slot()} << 32) | c->generation();
      // Mixing each id before adding makes it unlikely that two different sets share a sum.
      // Addition makes the order of the components irrelevant, and unsigned overflow simply wraps.
      sum += (id ^ (id >> 29)) * 0xbf58476d1ce4e5b9ull;
    }
    if (cache.count != comps.size() || cache.sum != sum) {
      cache.count = comps.size();
      cache.sum = sum;
      cache.behaviours.clear();
      for (const auto& c : comps) {
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) cache.behaviours.emplace_back(b);
      }
    }
    // Disabled behaviours count too: one may be enabled by a report later in this step.
    std::uint8_t heard = 0;
    for (const Ref<Behaviour>& r : cache.behaviours) {
      // The cached references may outlive their behaviours, so each one is resolved again before
      // use.
      if (const Behaviour* b = r.get()) heard |= b->reportsHeard();
    }
    cache.stamp = reportStep;
    cache.heard = heard;
    return heard;
  };
  GameObject& own = self.gameObject();
  std::uint8_t heard = look(own, self.receivers_);
  Rigidbody* rb = self.attachedRigidbody();
  if (rb && &rb->gameObject() != &own) heard |= look(rb->gameObject(), rb->receivers_);
  self.receivers_.unionStamp = reportStep;
  self.receivers_.unionHeard = heard;
  return heard;
}

namespace {

bool live(const Collider* c) { return c && c->isActiveAndEnabled(); }

}  // namespace

Vec3 PhysicsWorld::Impl::preVelocityOf(const PhysObject* o) {
  // Anything without a rigidbody counts as standing still.
  if (!o || !o->rb || !o->rb->object_) return Vec3(0.0f);
  return o->rb->object_->preVelocity;
}

// points holds addresses inside Bullet's manifolds, so they are good only until the manifolds
// change; what handlers need is copied into contacts before this returns.
void PhysicsWorld::Impl::collectContacts() {
  points.clear();
  runs.clear();
  int n = dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    int np = m->getNumContacts();
    if (np == 0) continue;
    PhysObject* oa = detail::objectOf(m->getBody0());
    PhysObject* ob = detail::objectOf(m->getBody1());
    if (!oa || !ob) continue;
    // Points of one collider pair that arrive together form a run.
    auto open = [&](Collider* ca, Collider* cb, bool trig) {
      ContactRun r{};
      r.a = ca;
      r.b = cb;
      r.objA = oa;
      r.objB = ob;
      r.trigger = trig;
      // Bullet may list the two bodies either way round. Putting the lower serial first gives a
      // pair one key: serials 7 and 3 become (3, 7), and swapped records that the normals must be
      // turned.
      if (ca->serial() > cb->serial()) {
        std::swap(r.a, r.b);
        std::swap(r.objA, r.objB);
        r.swapped = true;
      }
      r.keyA = r.a->serial();
      r.keyB = r.b->serial();
      r.begin = static_cast<std::uint32_t>(points.size());
      r.count = 0;
      runs.push_back(r);
    };
    if (oa->collider && ob->collider) {
      // Single shapes on both sides: every point is of the same pair.
      Collider* ca = oa->collider;
      Collider* cb = ob->collider;
      if (ca == cb) continue;
      bool trig = ca->isTrigger() || cb->isTrigger();
      // Triggers need a real overlap, while solid shapes also count as touching across a small
      // gap.
      const float limit = trig ? 0.0f : kContactOffset;
      std::size_t before = points.size();
      for (int k = 0; k < np; ++k) {
        const btManifoldPoint& pt = m->getContactPoint(k);
        if (!(pt.getDistance() > limit)) points.push_back(&pt);
      }
      // A run without points would make the pair look as if it were touching.
      if (points.size() == before) continue;
      open(ca, cb, trig);
      // The run is opened after its points were stored, so the start that open recorded is too
      // late and is replaced.
      runs.back().begin = static_cast<std::uint32_t>(before);
      runs.back().count = static_cast<std::uint32_t>(points.size() - before);
      continue;
    }
    Collider* lastA = nullptr;
    Collider* lastB = nullptr;
    for (int k = 0; k < np; ++k) {
      const btManifoldPoint& pt = m->getContactPoint(k);
      Collider* ca = oa->colliderAt(pt.m_index0);
      Collider* cb = ob->colliderAt(pt.m_index1);
      if (!ca || !cb || ca == cb) continue;
      bool trig = ca->isTrigger() || cb->isTrigger();
      if (pt.getDistance() > (trig ? 0.0f : kContactOffset)) continue;
      // Points of a compound can alternate between children. An order of A, A, B, A gives three
      // runs, and the two for A are joined again after sorting.
      if (ca != lastA || cb != lastB) {
        open(ca, cb, trig);
        lastA = ca;
        lastB = cb;
      }
      points.push_back(&pt);
      ++runs.back().count;
    }
  }
  // Runs ordered by key pair, then by arrival, give the points in (key, index) order. The
  // order only depends on the sequence of keys, which mostly repeats from step to step.
  bool sameKeys = runKeys.size() == runs.size();
  // runKeys keeps the keys in order of arrival and runOrder the sorted indices, so an identical
  // sequence can reuse the last sort.
  for (std::size_t i = 0; sameKeys && i < runs.size(); ++i)
    sameKeys = runKeys[i].first == runs[i].keyA && runKeys[i].second == runs[i].keyB;
  if (!sameKeys) {
    runKeys.clear();
    runOrder.clear();
    for (std::uint32_t i = 0; i < runs.size(); ++i) {
      runKeys.emplace_back(runs[i].keyA, runs[i].keyB);
      runOrder.push_back(i);
    }
    auto before = [&](std::uint32_t x, std::uint32_t y) {
      if (runKeys[x] != runKeys[y]) return runKeys[x] < runKeys[y];
      // Equal keys fall back to the order of arrival, which makes the outcome of std::sort fully
      // determined.
      return x < y;
    };
    if (!std::is_sorted(runOrder.begin(), runOrder.end(), before))
      std::sort(runOrder.begin(), runOrder.end(), before);
  }
  // Must come before the first heardBy below, because it marks the flags cached for the last step
  // as out of date.
  ++reportStep;
  current.clear();
  contacts.clear();
  // Gathers neighbouring runs with equal keys, from i up to but not including end, into one pair
  // with their total point count.
  for (std::size_t i = 0; i < runOrder.size();) {
    const ContactRun& first = runs[runOrder[i]];
    std::size_t end = i + 1;
    std::uint32_t count = first.count;
    while (end < runOrder.size() && runs[runOrder[end]].keyA == first.keyA &&
           runs[runOrder[end]].keyB == first.keyB)
      count += runs[runOrder[end++]].count;
    PairRecord& p = current.emplace_back();
    p.keyA = first.keyA;
    p.keyB = first.keyB;
    p.a = first.a;
    p.b = first.b;
    p.trigger = first.trigger;
    p.contactBegin = static_cast<std::uint32_t>(contacts.size());
    p.contactCount = count;
    // Exit is left out because an exit report carries no contact points.
    constexpr std::uint8_t kWithContacts = Behaviour::kCollisionEnter | Behaviour::kCollisionStay;
    // Only the pair is kept (for its enter and exit) where no behaviour takes its contacts.
    if (!p.trigger && ((heardBy(*first.a) | heardBy(*first.b)) & kWithContacts)) {
      p.velA = preVelocityOf(first.objA);
      p.velB = preVelocityOf(first.objB);
      for (std::size_t r = i; r < end; ++r) {
        const ContactRun& run = runs[runOrder[r]];
        for (std::uint32_t k = run.begin; k < run.begin + run.count; ++k) {
          const btManifoldPoint& pt = *points[k];
          Vec3 normal = fromBt(pt.m_normalWorldOnB);  // from b towards a
          if (run.swapped) normal = -normal;
          Vec3 point =
              fromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * btScalar(0.5));
          contacts.push_back(ContactPoint{point, normal, pt.getDistance(), run.a, run.b});
          // The normal points towards a, so the sum weighted by impulse is the total push on a
          // along the normals; b receives its negative.
          p.normalSum += normal * pt.getAppliedImpulse();
        }
      }
      // Stores a second copy as seen from b, straight after the first. With contactBegin 10 and
      // count 3, a reads entries 10 to 12 and b reads 13 to 15; makeCollision depends on this
      // layout.
      for (std::size_t k = p.contactBegin; k < p.contactBegin + p.contactCount; ++k) {
        ContactPoint flipped = contacts[k];
        flipped.normal = -flipped.normal;
        std::swap(flipped.thisCollider, flipped.otherCollider);
        contacts.push_back(flipped);
      }
    } else {
      p.contactCount = 0;
    }
    i = end;
  }
}

void PhysicsWorld::Impl::report(EventKind kind, const PairRecord& p) {
  Collider* a = p.a.get();
  Collider* b = p.b.get();
  // A side that was disabled or destroyed since gets nothing, and causes nothing.
  if (!live(a) || !live(b)) return;
  const int kindIndex = static_cast<int>(kind);
  // The shift relies on the enter, stay and exit flags of each family being neighbouring bits in
  // the order of EventKind.
  const std::uint8_t bit = static_cast<std::uint8_t>(
      (p.trigger ? Behaviour::kTriggerEnter : Behaviour::kCollisionEnter) << kindIndex);
  const bool toA = heardBy(*a) & bit;
  const bool toB = heardBy(*b) & bit;
  if (!toA && !toB) return;
  if (p.trigger) {
    auto send = [&](Collider& self, Collider& other) {
      forEachReceiver(self, [&](Behaviour& r) {
        // Checked before each single call, because an earlier handler may have disabled or
        // destroyed either collider.
        if (!live(&self) || !live(&other)) return;
        switch (kind) {
          case EventKind::Enter:
            r.OnTriggerEnter(other);
            break;
          case EventKind::Stay:
            r.OnTriggerStay(other);
            break;
          case EventKind::Exit:
            r.OnTriggerExit(other);
            break;
        }
      });
    };
    if (toA) send(*a, *b);
    if (toB) send(*b, *a);
    return;
  }
  auto makeCollision = [&](Collider& other, bool sideA) {
    Collision c;
    c.collider = &other;
    c.rigidbody = other.attachedRigidbody();
    c.gameObject = c.rigidbody ? &c.rigidbody->gameObject() : &other.gameObject();
    c.transform = &c.gameObject->transform();
    // An exit pair comes from the previous list, and its contactBegin refers to contacts that have
    // since been cleared, so these fields keep their defaults.
    if (kind != EventKind::Exit) {
      // The other side's velocity minus one's own: if a moved at 3 towards a resting b, a is told
      // -3 and b is told 3.
      c.relativeVelocity = sideA ? p.velB - p.velA : p.velA - p.velB;
      c.impulse = sideA ? p.normalSum : -p.normalSum;
      std::size_t begin = p.contactBegin + (sideA ? 0u : p.contactCount);
      // The span points into the shared list, so a handler that needs the points after the step
      // has to copy them.
      c.contacts = std::span<const ContactPoint>(contacts.data() + begin, p.contactCount);
    }
    return c;
  };
  auto send = [&](Collider& self, Collider& other, bool sideA) {
    Collision c = makeCollision(other, sideA);
    forEachReceiver(self, [&](Behaviour& r) {
      if (!live(&self) || !live(&other)) return;
      switch (kind) {
        case EventKind::Enter:
          r.OnCollisionEnter(c);
          break;
        case EventKind::Stay:
          r.OnCollisionStay(c);
          break;
        case EventKind::Exit:
          r.OnCollisionExit(c);
          break;
      }
    });
  };
  if (toA) send(*a, *b, true);
  if (toB) send(*b, *a, false);
}

// Needs both lists sorted by the same key order, which collectContacts provides. With previous
// (1,2), (1,4) and current (1,2), (3,4), the calls are stay for (1,2), exit for (1,4) and enter
// for (3,4).
void PhysicsWorld::Impl::dispatchReports() {
  auto less = [](const PairRecord& x, const PairRecord& y) {
    return x.keyA != y.keyA ? x.keyA < y.keyA : x.keyB < y.keyB;
  };
  // Handlers cannot step the world, so both lists hold still while the merge walks them.
  dispatching = true;
  std::size_t i = 0, j = 0;
  while (i < previous.size() || j < current.size()) {
    if (j == current.size() || (i < previous.size() && less(previous[i], current[j]))) {
      report(EventKind::Exit, previous[i++]);
    } else if (i == previous.size() || less(current[j], previous[i])) {
      report(EventKind::Enter, current[j++]);
    } else {
      // The current record is reported, since only its contact range fits the present contacts
      // list; the old one is just stepped over.
      report(EventKind::Stay, current[j++]);
      ++i;
    }
  }
  dispatching = false;
  // The pairs of this step become the ones to compare with next time, and the old storage is
  // cleared and reused by collectContacts.
  previous.swap(current);
}

}  // namespace tf
