/*
 * Gives materials unique ids and copies their settings without copying the id.
 */
#include "platform/render/Material.h"

#include <atomic>

namespace tf {

std::uint64_t Material::nextId() {
  static std::atomic<std::uint64_t> n{1};
  return n++;
}

std::shared_ptr<Material> Material::clone() const {
  auto m = std::make_shared<Material>();
  // The assignment below overwrites id_ too, so the clone's own id is saved and put back.
  const std::uint64_t id = m->id_;
  *m = *this;
  m->id_ = id;
  return m;
}

}  // namespace tf
