#pragma once

#include <functional>
#include <string>

#include "platform/core/Math.h"

namespace tf {

class Component;
class GameObject;
class Transform;

/// A factory that builds an object tree (the designers' template objects).
class Template {
 public:
  using Build = std::function<GameObject&()>;
  Template() = default;
  Template(std::string name, Build build) : name_(std::move(name)), build_(std::move(build)) {}

  explicit operator bool() const { return static_cast<bool>(build_); }
  const std::string& name() const { return name_; }
  GameObject& build() const { return build_(); }

 private:
  std::string name_;
  Build build_;
};

/// Builds a copy of a template; its behaviours wake once the whole tree exists.
GameObject& Instantiate(const Template& t, const Vec3& position, const Quat& rotation,
                        Transform* parent = nullptr);
GameObject& Instantiate(const Template& t, Transform* parent = nullptr);

/// Marks an object (and its children) or a component for destruction at the end of the
/// frame, or after delay seconds of game time. Destroying twice is harmless.
void Destroy(GameObject* object, float delay = 0.0f);
void Destroy(Component* component, float delay = 0.0f);
/// Keeps a root object (and its children) alive across scene loads.
void DontDestroyOnLoad(GameObject& object);

/// While one exists, new objects and components wait to wake until the outermost scope ends.
class ConstructionScope {
 public:
  ConstructionScope();
  ~ConstructionScope();
  ConstructionScope(const ConstructionScope&) = delete;
  ConstructionScope& operator=(const ConstructionScope&) = delete;
};

}  // namespace tf
