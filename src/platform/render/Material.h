#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/Math.h"

namespace tf {

/// Surface look of a mesh: a colour times the vertex colours, lit by the sun and the
/// hemisphere ambient. Renderers sharing one Material are drawn together.
class Material {
 public:
  enum class Blend { Opaque, Alpha, Additive };

  Material() = default;
  explicit Material(const Color& c, std::string n = "Material") : name(std::move(n)), color(c) {}

  std::string name = "Material";
  Color color = Color::white();
  /// Added to the lit colour, unaffected by light and fog (glowing checkpoints, fire).
  Color emission = Color::black();
  /// Ignore the sun and ambient: the colour is drawn as is.
  bool unlit = false;
  /// Draw both faces (thin planes, flags).
  bool doubleSided = false;
  /// Fog applies unless switched off here (sky props, interface-like 3D marks).
  bool receiveFog = true;
  Blend blend = Blend::Opaque;
  /// Draw order among materials: lower first. Opaque before blended regardless.
  int renderQueue = 0;

  std::uint64_t id() const { return id_; }
  /// A fresh material with the same settings (per-renderer instance).
  std::shared_ptr<Material> clone() const;

 private:
  std::uint64_t id_ = nextId();
  static std::uint64_t nextId();
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace tf
