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
// its body's object. An object known to hold no behaviour is skipped without casting.
template <class F>
void PhysicsWorld::Impl::forEachReceiver(Collider& self, F&& f) {
  auto visit = [&](GameObject& go, detail::ReceiverCache& cache) {
    const auto& comps = go.components();
    // Identity by handle, not address: a new component may reuse a freed one's memory.
    std::uint64_t sum = 0;
    for (const auto& c : comps) {
      std::uint64_t id = (std::uint64_t{c->slot()} << 32) | c->generation();
      sum += (id ^ (id >> 29)) * 0xbf58476d1ce4e5b9ull;
    }
    if (cache.none && cache.count == comps.size() && cache.sum == sum) return;
    bool any = false;
    // Index loop: a receiver may add components while we walk.
    for (std::size_t i = 0; i < comps.size(); ++i) {
      auto* b = dynamic_cast<Behaviour*>(comps[i].get());
      if (!b) continue;
      any = true;
      if (b->isActiveAndEnabled()) f(*b);
    }
    cache = {comps.size(), sum, !any};
  };
  GameObject& own = self.gameObject();
  visit(own, self.receivers_);
  Rigidbody* rb = self.attachedRigidbody();
  if (rb && &rb->gameObject() != &own) visit(rb->gameObject(), rb->receivers_);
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
      r.trigger = trig;
      r.normal = fromBt(pt.m_normalWorldOnB);
      r.point = fromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * btScalar(0.5));
      r.distance = pt.getDistance();
      r.impulse = pt.getAppliedImpulse();
      if (ca->serial() > cb->serial()) {
        std::swap(r.a, r.b);
        std::swap(r.objA, r.objB);
        r.normal = -r.normal;
      }
      r.keyA = r.a->serial();
      r.keyB = r.b->serial();
      raw.push_back(r);
    }
  }
  // Sort small keys, not the contacts: points arrive grouped by manifold, often in order.
  order.clear();
  for (std::uint32_t i = 0; i < raw.size(); ++i) order.push_back({raw[i].keyA, raw[i].keyB, i});
  auto before = [](const ContactOrder& x, const ContactOrder& y) {
    if (x.keyA != y.keyA) return x.keyA < y.keyA;
    if (x.keyB != y.keyB) return x.keyB < y.keyB;
    return x.index < y.index;
  };
  if (!std::is_sorted(order.begin(), order.end(), before))
    std::sort(order.begin(), order.end(), before);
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
    p.velA = preVelocityOf(first.objA);
    p.velB = preVelocityOf(first.objB);
    if (!p.trigger) {
      for (std::size_t k = i; k < end; ++k) {
        const RawContact& c = raw[order[k].index];
        contacts.push_back(ContactPoint{c.point, c.normal, c.distance, c.a, c.b});
        p.normalSum += c.normal * c.impulse;
      }
      for (std::size_t k = i; k < end; ++k) {
        const RawContact& c = raw[order[k].index];
        contacts.push_back(ContactPoint{c.point, -c.normal, c.distance, c.b, c.a});
      }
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
      send(*a, *b);
      send(*b, *a);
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
    send(*a, *b, true);
    send(*b, *a, false);
  }
  dispatching = false;
  previous.swap(current);
}

}  // namespace tf
