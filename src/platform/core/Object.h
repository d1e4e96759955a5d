#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tf {

class GameObject;
class Component;
class Object;

namespace detail {
struct ObjectSlot {
  Object* object = nullptr;
  std::uint32_t generation = 1;
};
/// Slot 0 stays empty: it is the null handle. Constant-initialised, so objects made during
/// static initialisation find it ready.
inline std::vector<ObjectSlot> gObjectSlots;
}  // namespace detail

/// Base of everything the engine owns and others may refer to by handle.
/// Each live object holds a slot in a registry with a generation count, so a handle to a
/// destroyed object reads as missing instead of dangling.
class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  std::uint32_t slot() const { return slot_; }
  std::uint32_t generation() const { return generation_; }

  /// Looks up a live object by slot and generation; nullptr once it is gone. Inline: every
  /// handle read comes through here.
  static Object* Lookup(std::uint32_t slot, std::uint32_t generation) {
    const auto& slots = detail::gObjectSlots;
    if (slot == 0 || slot >= slots.size()) return nullptr;
    const detail::ObjectSlot& s = slots[slot];
    return s.generation == generation ? s.object : nullptr;
  }
  /// Number of live objects (tests and diagnostics).
  static std::size_t LiveCount();

 private:
  std::uint32_t slot_ = 0;
  std::uint32_t generation_ = 0;
};

/// Non-owning handle that tests for destruction.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) {  // NOLINT: implicit on purpose, like a pointer
    if (p) {
      slot_ = static_cast<const Object*>(p)->slot();
      generation_ = static_cast<const Object*>(p)->generation();
    }
  }
  Ref(T& p) : Ref(&p) {}  // NOLINT
  template <class U>
  Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}  // NOLINT

  T* get() const { return slot_ ? static_cast<T*>(Object::Lookup(slot_, generation_)) : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return slot_ == o.slot_ && generation_ == o.generation_; }
  bool operator==(const T* p) const { return get() == p; }
  void reset() { slot_ = generation_ = 0; }

 private:
  std::uint32_t slot_ = 0;
  std::uint32_t generation_ = 0;
};

}  // namespace tf
