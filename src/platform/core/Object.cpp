#include "platform/core/Object.h"

#include <cassert>
#include <vector>

namespace tf {
namespace {

struct Slot {
  Object* object = nullptr;
  std::uint32_t generation = 1;
};

struct Registry {
  std::vector<Slot> slots{Slot{}};  // slot 0 is the null handle
  std::vector<std::uint32_t> freeList;
  std::size_t live = 0;
};

Registry& registry() {
  static Registry r;
  return r;
}

}  // namespace

Object::Object() {
  Registry& r = registry();
  if (!r.freeList.empty()) {
    slot_ = r.freeList.back();
    r.freeList.pop_back();
  } else {
    slot_ = static_cast<std::uint32_t>(r.slots.size());
    r.slots.push_back(Slot{});
  }
  r.slots[slot_].object = this;
  generation_ = r.slots[slot_].generation;
  ++r.live;
}

Object::~Object() {
  Registry& r = registry();
  assert(r.slots[slot_].object == this);
  r.slots[slot_].object = nullptr;
  ++r.slots[slot_].generation;
  r.freeList.push_back(slot_);
  --r.live;
}

Object* Object::Lookup(std::uint32_t slot, std::uint32_t generation) {
  Registry& r = registry();
  if (slot == 0 || slot >= r.slots.size()) return nullptr;
  const Slot& s = r.slots[slot];
  return s.generation == generation ? s.object : nullptr;
}

std::size_t Object::LiveCount() { return registry().live; }

}  // namespace tf
