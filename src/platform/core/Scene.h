#pragma once

#include <memory>
#include <string>
#include <vector>

namespace tf {

class GameObject;

/// The objects of one loaded scene, in creation order. The engine also keeps one
/// persistent scene for objects that survive loads.
class Scene {
 public:
  Scene(int buildIndex, std::string name) : buildIndex_(buildIndex), name_(std::move(name)) {}
  ~Scene();

  int buildIndex() const { return buildIndex_; }
  const std::string& name() const { return name_; }
  std::vector<GameObject*> GetRootGameObjects() const;
  /// Every object, creation order; entries already destroyed this frame are null.
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

 private:
  int buildIndex_;
  std::string name_;
  std::vector<std::unique_ptr<GameObject>> objects_;

  friend class Engine;
};

}  // namespace tf
