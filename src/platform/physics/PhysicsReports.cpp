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
  if (rb && &rb->gameObject() != &own) visit(rb->gameObject());
}

std::uint8_t PhysicsWorld::Impl::heardBy(Collider& self) {
  auto look = [&](GameObject& go, detail::ReceiverCache& cache) -> std::uint8_t {
    if (cache.stamp == reportStep) return cache.heard;
    const auto& comps = go.components();
    // Identity by handle, not address: a new component may reuse a freed one's memory.
    std::uint64_t sum = 0;
    for (const auto& c : comps) {
      std::uint64_t id = (std::uint64_t{c->slot()} << 32) | c->generation();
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
      if (const Behaviour* b = r.get()) heard |= b->reportsHeard();
    }
    cache.stamp = reportStep;
    cache.heard = heard;
    return heard;
  };
  if (self.receivers_.unionStamp == reportStep) return self.receivers_.unionHeard;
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
  if (!o || !o->rb || !o->rb->object_) return Vec3(0.0f);
  return o->rb->object_->preVelocity;
}

void PhysicsWorld::Impl::collectContacts() {
  raw.clear();
  int n = dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    int np = m->getNumContacts();
    if (np == 0) continue;
    PhysObject* oa = detail::objectOf(m->getBody0());
    PhysObject* ob = detail::objectOf(m->getBody1());
    if (!oa || !ob) continue;
    for (int k = 0; k < np; ++k) {
      const btManifoldPoint& pt = m->getContactPoint(k);
      Collider* ca = oa->colliderAt(pt.m_index0);
      Collider* cb = ob->colliderAt(pt.m_index1);
      if (!ca || !cb || ca == cb) continue;
      bool trig = ca->isTrigger() || cb->isTrigger();
      if (pt.getDistance() > (trig ? 0.0f : kContactOffset)) continue;
      RawContact r{};
      r.a = ca;
      r.b = cb;
      r.objA = oa;
      r.objB = ob;
      r.point = &pt;
      r.trigger = trig;
      if (ca->serial() > cb->serial()) {
        std::swap(r.a, r.b);
        std::swap(r.objA, r.objB);
        r.swapped = true;
      }
      r.keyA = r.a->serial();
      r.keyB = r.b->serial();
      raw.push_back(r);
    }
  }
  // Sort runs of points of one pair (a manifold's points arrive together), not the points:
  // runs ordered by key then first index give the points in (key, index) order.
  runs.clear();
  for (std::uint32_t i = 0; i < raw.size();) {
    std::uint32_t end = i + 1;
    while (end < raw.size() && raw[end].keyA == raw[i].keyA && raw[end].keyB == raw[i].keyB) ++end;
    runs.push_back({raw[i].keyA, raw[i].keyB, i, end - i});
    i = end;
  }
  auto before = [](const ContactRun& x, const ContactRun& y) {
    if (x.keyA != y.keyA) return x.keyA < y.keyA;
    if (x.keyB != y.keyB) return x.keyB < y.keyB;
    return x.begin < y.begin;
  };
  if (!std::is_sorted(runs.begin(), runs.end(), before))
    std::sort(runs.begin(), runs.end(), before);
  order.clear();
  for (const ContactRun& r : runs) {
    for (std::uint32_t k = 0; k < r.count; ++k) order.push_back({r.keyA, r.keyB, r.begin + k});
  }
  ++reportStep;
  current.clear();
  contacts.clear();
  for (std::size_t i = 0; i < order.size();) {
    std::size_t end = i;
    while (end < order.size() && order[end].keyA == order[i].keyA &&
           order[end].keyB == order[i].keyB)
      ++end;
    const RawContact& first = raw[order[i].index];
    PairRecord p;
    p.keyA = first.keyA;
    p.keyB = first.keyB;
    p.a = first.a;
    p.b = first.b;
    p.trigger = first.trigger;
    p.contactBegin = static_cast<std::uint32_t>(contacts.size());
    p.contactCount = static_cast<std::uint32_t>(end - i);
    constexpr std::uint8_t kWithContacts = Behaviour::kCollisionEnter | Behaviour::kCollisionStay;
    // Only the pair is kept (for its enter and exit) where no behaviour takes its contacts.
    if (!p.trigger && ((heardBy(*first.a) | heardBy(*first.b)) & kWithContacts)) {
      p.velA = preVelocityOf(first.objA);
      p.velB = preVelocityOf(first.objB);
      for (std::size_t k = i; k < end; ++k) {
        const RawContact& c = raw[order[k].index];
        const btManifoldPoint& pt = *c.point;
        Vec3 normal = fromBt(pt.m_normalWorldOnB);  // from b towards a
        if (c.swapped) normal = -normal;
        Vec3 point = fromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * btScalar(0.5));
        contacts.push_back(ContactPoint{point, normal, pt.getDistance(), c.a, c.b});
        p.normalSum += normal * pt.getAppliedImpulse();
      }
      for (std::size_t k = p.contactBegin; k < p.contactBegin + p.contactCount; ++k) {
        ContactPoint flipped = contacts[k];
        flipped.normal = -flipped.normal;
        std::swap(flipped.thisCollider, flipped.otherCollider);
        contacts.push_back(flipped);
      }
    } else {
      p.contactCount = 0;
    }
    current.push_back(p);
    i = end;
  }
}

void PhysicsWorld::Impl::dispatchReports() {
  events.clear();
  auto less = [](const PairRecord& x, const PairRecord& y) {
    return x.keyA != y.keyA ? x.keyA < y.keyA : x.keyB < y.keyB;
  };
  std::size_t i = 0, j = 0;
  while (i < previous.size() || j < current.size()) {
    if (j == current.size() || (i < previous.size() && less(previous[i], current[j]))) {
      events.push_back({EventKind::Exit, true, static_cast<std::uint32_t>(i++)});
    } else if (i == previous.size() || less(current[j], previous[i])) {
      events.push_back({EventKind::Enter, false, static_cast<std::uint32_t>(j++)});
    } else {
      events.push_back({EventKind::Stay, false, static_cast<std::uint32_t>(j++)});
      ++i;
    }
  }

  dispatching = true;
  for (const Event& e : events) {
    const PairRecord& p = e.fromPrevious ? previous[e.index] : current[e.index];
    Collider* a = p.a.get();
    Collider* b = p.b.get();
    // A side that was disabled or destroyed since gets nothing, and causes nothing.
    if (!live(a) || !live(b)) continue;
    const int kindIndex = static_cast<int>(e.kind);
    const std::uint8_t bit = static_cast<std::uint8_t>(
        (p.trigger ? Behaviour::kTriggerEnter : Behaviour::kCollisionEnter) << kindIndex);
    const bool toA = heardBy(*a) & bit;
    const bool toB = heardBy(*b) & bit;
    if (!toA && !toB) continue;
    if (p.trigger) {
      auto send = [&](Collider& self, Collider& other) {
        forEachReceiver(self, [&](Behaviour& r) {
          if (!live(&self) || !live(&other)) return;
          switch (e.kind) {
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
      continue;
    }
    auto makeCollision = [&](Collider& other, bool sideA) {
      Collision c;
      c.collider = &other;
      c.rigidbody = other.attachedRigidbody();
      c.gameObject = c.rigidbody ? &c.rigidbody->gameObject() : &other.gameObject();
      c.transform = &c.gameObject->transform();
      if (e.kind != EventKind::Exit) {
        c.relativeVelocity = sideA ? p.velB - p.velA : p.velA - p.velB;
        c.impulse = sideA ? p.normalSum : -p.normalSum;
        std::size_t begin = p.contactBegin + (sideA ? 0u : p.contactCount);
        c.contacts = std::span<const ContactPoint>(contacts.data() + begin, p.contactCount);
      }
      return c;
    };
    auto send = [&](Collider& self, Collider& other, bool sideA) {
      Collision c = makeCollision(other, sideA);
      forEachReceiver(self, [&](Behaviour& r) {
        if (!live(&self) || !live(&other)) return;
        switch (e.kind) {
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
  dispatching = false;
  previous.swap(current);
}

}  // namespace tf
