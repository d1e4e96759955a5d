#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/core/Coroutine.h"
#include "platform/core/Object.h"
#include "platform/core/SceneManager.h"

namespace tf {

class Behaviour;
class Component;
class GameObject;
class Scene;
class Transform;
struct SequenceId;

namespace detail {
int NextSystemTypeId();
/// Reports a system asked for that the set-up never added (asserts in debug builds).
void MissingSystem(const std::type_info& type);
/// A small number per system type, for the engine's lookup cache.
template <class T>
int SystemTypeId() {
  static const int id = NextSystemTypeId();
  return id;
}
}  // namespace detail

/// An engine service stepped at fixed points of the frame (physics, animation, rendering,
/// input). Systems are stepped in the order they were added: the set-up adds them all before
/// the first frame (AddStandardSystems for the game, a test's own adds), and nothing else
/// makes one.
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  /// Before anything else in the frame (input polling).
  virtual void beginFrame() {}
  /// After FixedUpdate of every behaviour: the physics step and its reports.
  virtual void fixedStep(float dt) {}
  /// After Update and the sequences: animators and inverse kinematics.
  virtual void animate(float dt) {}
  /// After LateUpdate.
  virtual void render() {}
  /// After end-of-frame sequences, before deferred destruction.
  virtual void endFrame() {}
  /// Before a scene's objects are destroyed on a load.
  virtual void sceneUnloading(Scene& scene) {}
};

/// The engine context: scenes, objects, time, sequences and systems. One at a time; tests
/// make their own. The frame order is documented on Engine::frame.
class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& current();
  static bool exists();

  /// One frame:
  ///   systems' beginFrame (input poll)
  ///   → fixed steps while the accumulator allows (Start of new behaviours, FixedUpdate,
  ///     systems' fixedStep: physics and its trigger/collision reports), at most 8 per frame
  ///   → Start of new behaviours → Update
  ///   → sequences resumed (next-frame, game-time, real-time and predicate waits)
  ///   → systems' animate (animators, IK) → LateUpdate → systems' render
  ///   → end-of-frame sequences → systems' endFrame → deferred destroys → scene switch.
  /// realMicros is the real time since the previous frame.
  void frame(std::int64_t realMicros);
  /// Draws and closes a frame without running one: systems' render and endFrame only (a
  /// screen over a held scene, which must not move on).
  void present();

  template <class T, class... A>
  T& addSystem(A&&... a) {
    auto s = std::make_unique<T>(std::forward<A>(a)...);
    T& ref = *s;
    systems_.push_back(std::move(s));
    return ref;
  }
  template <class T>
  T* findSystem() const {
    // Systems are looked up many times a frame (every ray, every input query): the first
    // match of a type is remembered, as systems stay until the engine goes.
    const auto id = static_cast<std::size_t>(detail::SystemTypeId<T>());
    if (id < systemCache_.size() && systemCache_[id]) return static_cast<T*>(systemCache_[id]);
    for (const auto& s : systems_) {
      if (auto* t = dynamic_cast<T*>(s.get())) {
        if (id >= systemCache_.size()) systemCache_.resize(id + 1, nullptr);
        systemCache_[id] = t;
        return t;
      }
    }
    return nullptr;
  }
  /// The system of this type, which the set-up must have added (findSystem for one that is
  /// optional). A missing one is a set-up fault: debug builds stop on it; release builds log
  /// it and add the system at the end of the order rather than crash.
  template <class T>
  T& system() {
    if (T* t = findSystem<T>()) return *t;
    detail::MissingSystem(typeid(T));
    return addSystem<T>();
  }

  // Scenes
  void registerScene(int buildIndex, std::string name, SceneManager::Builder builder);
  /// Build scenes only; developer scenes (index 100 and up) are not counted.
  int sceneCount() const;
  Scene& activeScene() { return *active_; }
  Scene& persistentScene() { return *persistent_; }
  /// Loads a scene now (outside a frame: start-up and tests).
  void loadSceneNow(int buildIndex);
  /// Called with the build index as a load begins, before the old scene goes.
  std::function<void(int buildIndex)> beforeLoad;
  /// Scenes loaded so far (frames that load one are loading time, not play).
  std::int64_t scenesLoaded() const { return scenesLoaded_; }
  void requestLoad(int buildIndex, std::shared_ptr<AsyncOperation> op);
  bool loadPending() const { return static_cast<bool>(pendingLoad_); }

  // Objects
  GameObject& createObject(std::string name, Transform* parent);
  void attachComponent(GameObject& go, std::unique_ptr<Component> c);
  void setActive(GameObject& go, bool active);
  void refreshActivation(GameObject& go);
  void setComponentEnabled(Component& c, bool enabled);
  void destroy(GameObject& go, float delay);
  void destroy(Component& c, float delay);
  void moveToPersistent(GameObject& root);
  /// Moves an object and its children into another scene.
  void moveTree(GameObject& root, Scene& to);
  /// Grows whenever an object is made or destroyed, a component added or removed, or an
  /// object re-parented or re-ordered among its siblings: while it stands still, every
  /// hierarchy reads as it did.
  std::uint64_t structureStamp() const { return structureStamp_; }
  void structureChanged() { ++structureStamp_; }
  void beginConstruction() { ++constructionDepth_; }
  void endConstruction();
  bool constructing() const { return constructionDepth_ > 0; }
  /// Every scene in search order: persistent, then active.
  std::vector<Scene*> scenes() const;

  // Behaviours
  void registerBehaviour(Behaviour& b);
  void unregisterBehaviour(Behaviour& b);
  const std::vector<Behaviour*>& behaviours() const { return behaviours_; }

  // Sequences
  SequenceId startSequence(Behaviour& owner, std::string name, Coroutine co);
  void stopSequences(const Behaviour& owner, const std::string* name, std::uint64_t id);
  bool sequenceRunning(const Behaviour& owner, std::string_view name) const;
  void suspendCurrent(std::coroutine_handle<> h, detail::WaitKind kind, std::int64_t micros);
  void suspendCurrentUntil(std::coroutine_handle<> h, std::function<bool()> predicate);
  std::size_t sequenceCount() const;

  // Time
  struct Clock {
    std::int64_t frameMicros = 0;   // unscaled duration of this frame
    std::int64_t scaledMicros = 0;  // scaled duration of this frame
    std::int64_t gameMicros = 0;    // game time
    std::int64_t realMicros = 0;    // real time since start
    std::int64_t fixedMicros = 0;   // game time of the last fixed step
    std::int64_t fixedStepMicros = 20000;
    std::int64_t accumulator = 0;
    std::int64_t levelLoadGameMicros = 0;
    float timeScale = 1.0f;
    bool gameTimeHeld = false;  // an interruption covers the game: no game time passes
    int frameCount = 0;
    bool inFixedStep = false;
    int targetFrameRate = 0;
    int maxFixedStepsPerFrame = 8;
  };
  Clock& clock() { return clock_; }
  const Clock& clock() const { return clock_; }

  bool quitRequested = false;
  bool headless = true;
  /// When false, systems' render hooks are skipped (headless runs draw only the frames they
  /// capture).
  bool renderFrames = true;

 private:
  struct Sequence;
  struct PendingDestroy {
    Ref<GameObject> object;
    Ref<Component> component;
    std::int64_t dueMicros;
  };

  void runStarts();
  void fixedPhase();
  void resumeSequences(bool endOfFramePhase);
  void resume(Sequence& s);
  void compactSequences();
  void processDestroys();
  void destroyNow(GameObject& go);
  void destroyComponentNow(Component& c);
  void deactivateTree(GameObject& go);
  void switchScene();
  void unloadActive();
  void compactBehaviours();
  template <void (Behaviour::*Step)(), int List>
  void runStep();
  template <void (Behaviour::*Step)(), int List>
  void stepOne(std::size_t i);
  void activationChanged() { ++activationStamp_; }

  std::vector<std::unique_ptr<EngineSystem>> systems_;
  mutable std::vector<void*> systemCache_;  // by detail::SystemTypeId
  std::map<int, std::pair<std::string, SceneManager::Builder>> builders_;
  std::unique_ptr<Scene> persistent_;
  std::unique_ptr<Scene> active_;
  Scene* building_ = nullptr;
  int pendingLoadIndex_ = -1;
  std::int64_t scenesLoaded_ = 0;
  std::shared_ptr<AsyncOperation> pendingLoad_;
  int pendingLoadFrames_ = 0;

  std::vector<Behaviour*> behaviours_;
  // The behaviours that still may have an Update, FixedUpdate or LateUpdate, in the order
  // they were made; one found to have none leaves that list.
  std::vector<Behaviour*> steppers_[3];
  // Per list, the places of the entries that were live and started when activationStamp_
  // last read liveStamp_: most behaviours of a level sit on inactive objects.
  std::vector<std::uint32_t> liveSteppers_[3];
  std::uint64_t liveStamp_[3] = {~0ull, ~0ull, ~0ull};
  // Grows whenever a component goes live or stops being live, a behaviour starts, or the
  // lists are added to or compacted.
  std::uint64_t activationStamp_ = 0;
  std::uint64_t structureStamp_ = 0;
  bool behavioursDirty_ = false;
  bool startsPending_ = false;  // a component went live since the last set-up pass
  std::vector<std::unique_ptr<Sequence>> sequences_;
  Sequence* running_ = nullptr;
  std::uint64_t nextSequenceId_ = 1;
  bool sequencesDirty_ = false;
  std::vector<PendingDestroy> destroys_;
  std::vector<Ref<GameObject>> toWake_;
  int constructionDepth_ = 0;
  Clock clock_;
};

}  // namespace tf
