/*
 * Gives each object a registry slot at construction and returns it at destruction, which is what
 * lets Ref detect objects that are gone.
 */
#include "platform/core/Object.h"

#include <cassert>
#include <vector>

namespace tf {
namespace {

struct Registry {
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
  auto& slots = detail::gObjectSlots;
  if (slots.empty()) slots.emplace_back();  // slot 0 is the null handle
  if (!r.freeList.empty()) {
    // Reused slots keep their raised generation.
    slot_ = r.freeList.back();
    r.freeList.pop_back();
  } else {
    slot_ = static_cast<std::uint32_t>(slots.size());
    slots.emplace_back();
  }
  slots[slot_].object = this;
  generation_ = slots[slot_].generation;
  ++r.live;
}

Object::~Object() {
  Registry& r = registry();
  auto& slots = detail::gObjectSlots;
  assert(slots[slot_].object == this);
  slots[slot_].object = nullptr;
  // Invalidates old handles before the slot is reused: a handle with generation 1 no longer
  // matches a slot now at 2.
  ++slots[slot_].generation;
  r.freeList.push_back(slot_);
  --r.live;
}

std::size_t Object::LiveCount() { return registry().live; }

}  // namespace tf
