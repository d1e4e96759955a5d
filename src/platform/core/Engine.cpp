/*
 * Drives the game frame by frame: it advances the clock, steps the behaviours and systems, resumes
 * waiting coroutines, and wakes, destroys and loads objects. Attached behaviours enter behaviours_
 * and the per-step lists in steppers_; refreshActivation and setComponentEnabled set live_, which
 * decides whether they are stepped. Handlers may create or destroy things at nearly any point, so
 * removals leave null entries that are squeezed out late in the frame, and changes to what is live
 * are reported through activationChanged for runStep to notice. Requests to destroy an object or
 * load a scene are queued and carried out at the end of frame().
 */
#include "platform/core/Engine.h"

#include <cxxabi.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdlib>
#include <typeindex>
#include <typeinfo>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/core/Scene.h"

namespace tf {

namespace detail {
// Logs the class under its readable name, or under the raw type name if demangling fails. The
// demangled text is allocated with malloc, so it is released with free, which also accepts null.
// The assert stops a debug build; with NDEBUG the call returns.
void MissingSystem(const std::type_info& type) {
  int status = 0;
  char* readable = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  Log::error("engine: no ", status == 0 && readable ? readable : type.name(),
             " was added by the engine's set-up; adding one now, after every other system");
  std::free(readable);
  assert(!"a system was asked for that the set-up never added");
}
}  // namespace detail

namespace {
// Set by the constructor and cleared at the very end of the destructor. It does not own the
// engine.
Engine* gCurrent = nullptr;

// Classes known to have no Update, FixedUpdate or LateUpdate of their own (per list). A
// class's step is the same function for all its objects, so this holds for every engine.
std::vector<std::type_index>& stepless(int list) {
  // The index is the List argument of runStep: 0 for Update, 1 for FixedUpdate, 2 for LateUpdate.
  // The lists are static, so what one engine learns serves the next.
  static std::vector<std::type_index> known[3];
  return known[list];
}
bool knownStepless(int list, const std::type_index& t) {
  const auto& v = stepless(list);
  return std::find(v.begin(), v.end(), t) != v.end();
}
}  // namespace

namespace detail {
// Numbers count up from 0 for the life of the process and are not given out twice, even when one
// Engine follows another.
int NextSystemTypeId() {
  static int next = 0;
  return next++;
}
}  // namespace detail

// One started coroutine together with what it waits for. It is held by unique_ptr, so references
// to it stay good while sequences_ grows.
struct Engine::Sequence {
  std::uint64_t id = 0;
  Behaviour* owner = nullptr;
  std::string name;
  // The outermost coroutine. The sequence owns its frame and must destroy it.
  Coroutine::Handle root;
  // Where to go on: the innermost coroutine that is waiting, which differs from root while root
  // awaits another Coroutine.
  std::coroutine_handle<> resumePoint;
  detail::WaitKind wait = detail::WaitKind::None;
  // Measured on the game clock or the real clock, depending on wait.
  std::int64_t wakeMicros = 0;
  int suspendFrame = 0;
  std::function<bool()> predicate;
  bool running = false;
  // Set by a stop request. If the sequence is running at that moment, its frame has to live on
  // until resume gets control back.
  bool stopped = false;
  bool finished = false;
};

Engine::Engine() {
  assert(!gCurrent && "one Engine at a time");
  // Set before the rest of the set-up, so that current() already answers during it.
  gCurrent = this;
  // Every engine starts from the same class-wide state, whatever ran before it.
  ProcessState::ResetAll(ProcessState::Scope::Engine);
  persistent_ = std::make_unique<Scene>(-1, "DontDestroyOnLoad");
  active_ = std::make_unique<Scene>(-1, "Untitled");
}

Engine::~Engine() {
  // Objects go first so components can still reach their systems while they unregister.
  for (auto& s : sequences_) {
    // Frames are destroyed while the objects still exist, since destructors of a coroutine's
    // locals may reach them.
    if (s->root) s->root.destroy();
  }
  sequences_.clear();
  unloadActive();
  // A separate list, because destroyNow changes the scene while the loop runs.
  std::vector<GameObject*> roots = persistent_->GetRootGameObjects();
  for (GameObject* g : roots) destroyNow(*g);
  persistent_.reset();
  active_.reset();
  // Systems go one by one from the back, so a later one can still use those added before it.
  while (!systems_.empty()) {
    systemCache_.clear();  // a system going may still look up the others
    systems_.pop_back();
  }
  // Cleared last, so that current() works in the destructors run above.
  gCurrent = nullptr;
}

Engine& Engine::current() {
  assert(gCurrent && "no Engine");
  return *gCurrent;
}

bool Engine::exists() { return gCurrent != nullptr; }

// ---------------------------------------------------------------------------------------------
// Frame

void Engine::frame(std::int64_t realMicros) {
  Clock& c = clock_;
  c.frameCount += 1;
  // A clock that steps backwards counts as no time passed, so the totals never go down.
  c.frameMicros = std::max<std::int64_t>(0, realMicros);
  c.realMicros += c.frameMicros;
  // Game time is real time multiplied by the scale: 16000 microseconds at 0.5 give 8000. While
  // held it stands still, though frames and real time still count.
  c.scaledMicros = c.gameTimeHeld ? 0
                                  : static_cast<std::int64_t>(std::llround(
                                        static_cast<double>(c.frameMicros) * c.timeScale));
  c.gameMicros += c.scaledMicros;

  // By index: a system made on first use inside another system's step is appended.
  for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->beginFrame();
  // The order from here is what game code relies on: fixed steps, Start, Update, due sequences,
  // animation, LateUpdate, rendering.
  fixedPhase();
  runStarts();
  runStep<&Behaviour::Update, 0>();
  resumeSequences(false);
  float dt = static_cast<float>(c.scaledMicros) * 1e-6f;
  for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->animate(dt);
  runStep<&Behaviour::LateUpdate, 2>();
  if (renderFrames) {
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->render();
  }
  // The second pass serves the EndOfFrame waits, which need the picture to be finished.
  resumeSequences(true);
  for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->endFrame();
  // Destroying comes after the last step and rendering, so an object marked during the frame can
  // be used until here. The compacting calls follow because destroying leaves entries for them to
  // remove.
  processDestroys();
  compactSequences();
  compactBehaviours();
  // Comes last, when none of the passes above is still walking the lists that a load rebuilds.
  switchScene();
}

// Draws without moving the clock or stepping anything. The systems still get endFrame, as they do
// in frame().
void Engine::present() {
  if (renderFrames) {
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->render();
  }
  for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->endFrame();
}

void Engine::fixedPhase() {
  Clock& c = clock_;
  // Time left over from earlier frames is carried along. With a step of 20000 and 50000
  // microseconds of game time, two steps run and 10000 stay for the next frame.
  c.accumulator += c.scaledMicros;
  int steps = 0;
  // The second condition stops a step length of 0 from looping without end.
  while (c.accumulator >= c.fixedStepMicros && c.fixedStepMicros > 0) {
    if (steps == c.maxFixedStepsPerFrame) {
      // A slow frame slows the game down instead of piling up steps.
      c.accumulator = 0;
      break;
    }
    c.accumulator -= c.fixedStepMicros;
    c.fixedMicros += c.fixedStepMicros;
    ++steps;
    // Run before each fixed step, so a behaviour enabled by the step before gets its Start ahead
    // of its first FixedUpdate.
    runStarts();
    c.inFixedStep = true;
    runStep<&Behaviour::FixedUpdate, 1>();
    float dt = static_cast<float>(c.fixedStepMicros) * 1e-6f;
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->fixedStep(dt);
    c.inFixedStep = false;
  }
}

template <void (Behaviour::*Step)(), int List>
void Engine::stepOne(std::size_t i) {
  static constexpr std::uint8_t kNone[3] = {Behaviour::kNoUpdate, Behaviour::kNoFixedUpdate,
                                            Behaviour::kNoLateUpdate};
  std::vector<Behaviour*>& list = steppers_[List];
  Behaviour* b = list[i];
  // Empty places are left by unregisterBehaviour and by the class removal below.
  if (!b) return;
  if (b->noSteps_ & kNone[List]) {
    // Its class has no such step (the default ran last time): it and every other object
    // of the class leave the list, inactive ones included.
    const std::type_index type(typeid(*b));
    // registerBehaviour consults this record and leaves later objects of the class out of the
    // list.
    if (!knownStepless(List, type)) stepless(List).push_back(type);
    for (Behaviour*& other : list) {
      if (other && std::type_index(typeid(*other)) == type) other = nullptr;
    }
    behavioursDirty_ = true;
    return;
  }
  // Checked again at the moment of the call, since an earlier step in the same pass may have
  // disabled this one.
  if (b->isActiveAndEnabled() && b->started()) (b->*Step)();
}

// Behaviours made during the pass wait for the next one, as with the whole list. Only the
// entries live at the start are visited; once a step changes what is live, the rest of the
// list is walked in full, so the pass sees each change exactly when the whole walk would.
template <void (Behaviour::*Step)(), int List>
void Engine::runStep() {
  std::vector<Behaviour*>& list = steppers_[List];
  std::vector<std::uint32_t>& live = liveSteppers_[List];
  // The live entries are collected anew just when something changed since the last collection;
  // otherwise the saved positions still hold.
  if (liveStamp_[List] != activationStamp_) {
    live.clear();
    for (std::size_t i = 0; i < list.size(); ++i) {
      const Behaviour* b = list[i];
      if (b && b->isActiveAndEnabled() && b->started())
        live.push_back(static_cast<std::uint32_t>(i));
    }
    liveStamp_[List] = activationStamp_;
  }
  const std::uint64_t stamp = activationStamp_;
  // Taken before the first step, so behaviours appended during the pass lie beyond it.
  const std::size_t n = list.size();
  for (std::size_t k = 0; k < live.size(); ++k) {
    const std::size_t i = live[k];
    stepOne<Step, List>(i);
    // With live places 0, 3 and 7, a change made by the step at 3 abandons the saved places and
    // tries 4, 5, 6 and so on up to n. Places already passed are not visited again.
    if (activationStamp_ != stamp) {
      for (std::size_t j = i + 1; j < n; ++j) stepOne<Step, List>(j);
      return;
    }
  }
}

void Engine::runStarts() {
  // Only frames in which something was enabled can have a set-up step to run.
  if (!startsPending_) return;
  // Cleared before the loop, so that something enabled by a Start sets it again and is not lost.
  startsPending_ = false;
  // The size is read anew on each turn, so a behaviour attached by a Start can still get its own
  // Start in this pass.
  for (std::size_t i = 0; i < behaviours_.size(); ++i) {
    Behaviour* b = behaviours_[i];
    if (b && !b->started_ && b->isActiveAndEnabled()) {
      // Set before the call, so a nested runStarts cannot start it twice. Being started is part of
      // what runStep tests, hence the report of a change.
      b->started_ = true;
      activationChanged();
      b->Start();
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Scenes

void Engine::registerScene(int buildIndex, std::string name, SceneManager::Builder builder) {
  // Registering an index again replaces its name and builder.
  builders_[buildIndex] = {std::move(name), std::move(builder)};
}

int Engine::sceneCount() const {
  int n = 0;
  // Counts the indices 0 to 99. A scene registered outside that range can still be loaded but is
  // left out of the count.
  for (const auto& [index, entry] : builders_) n += (index >= 0 && index < 100) ? 1 : 0;
  return n;
}

std::vector<Scene*> Engine::scenes() const { return {persistent_.get(), active_.get()}; }

// Works in two passes: the whole scene is deactivated first, so each OnDisable still finds the
// other objects, and then it is destroyed. Systems hear of it before either pass.
void Engine::unloadActive() {
  if (!active_) return;
  for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->sceneUnloading(*active_);
  std::vector<GameObject*> roots = active_->GetRootGameObjects();
  for (GameObject* g : roots) deactivateTree(*g);
  for (GameObject* g : roots) destroyNow(*g);
  // destroyNow leaves null entries behind, which are dropped here.
  active_->objects_.clear();
}

void Engine::loadSceneNow(int buildIndex) {
  auto it = builders_.find(buildIndex);
  // An unknown index is logged and leaves the running scene as it is, since nothing has been
  // unloaded yet.
  if (it == builders_.end()) {
    Log::error("no scene with build index ", buildIndex);
    return;
  }
  if (beforeLoad) beforeLoad(buildIndex);
  ++scenesLoaded_;
  unloadActive();
  // Removes what the old scene left in the lists before the new one adds to them.
  compactSequences();
  compactBehaviours();
  active_ = std::make_unique<Scene>(buildIndex, it->second.first);
  clock_.levelLoadGameMicros = clock_.gameMicros;
  // Sends objects created by the builder to this scene. Construction mode holds back Awake and
  // OnEnable until the builder is done, so they see the complete scene.
  building_ = active_.get();
  beginConstruction();
  it->second.second(*active_);
  building_ = nullptr;
  endConstruction();
}

// A second request before the switch replaces the first one.
void Engine::requestLoad(int buildIndex, std::shared_ptr<AsyncOperation> op) {
  pendingLoadIndex_ = buildIndex;
  pendingLoad_ = op ? std::move(op) : std::make_shared<AsyncOperation>();
  // A count above 1 means that the caller kept the operation and may watch it, so the load is put
  // off by one frame and progress can be seen at 0.9. Without such a holder it happens at the end
  // of this frame.
  pendingLoadFrames_ = pendingLoad_.use_count() > 1 ? 1 : 0;
}

void Engine::switchScene() {
  if (!pendingLoad_) return;
  auto op = pendingLoad_;
  // The load also waits for as long as the holder keeps allowSceneActivation false.
  if (pendingLoadFrames_ > 0 || !op->allowSceneActivation) {
    if (pendingLoadFrames_ > 0) --pendingLoadFrames_;
    op->progress = 0.9f;
    return;
  }
  int index = pendingLoadIndex_;
  // Cleared before loading, so that a load requested while the new scene wakes is kept for a later
  // frame. The local op keeps the operation alive for the two lines at the end.
  pendingLoad_.reset();
  loadSceneNow(index);
  op->progress = 1.0f;
  op->isDone = true;
}

// ---------------------------------------------------------------------------------------------
// Objects

GameObject& Engine::createObject(std::string name, Transform* parent) {
  // A child joins the scene of its parent. Otherwise the scene under construction is preferred to
  // the active one.
  Scene* scene = parent ? parent->gameObject().scene() : (building_ ? building_ : active_.get());
  auto owned = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
  GameObject& go = *owned;
  structureChanged();
  go.scene_ = scene;
  scene->objects_.push_back(std::move(owned));
  if (parent) go.transform_.SetParent(parent, false);
  if (constructing()) toWake_.push_back(&go);
  return go;
}

// Takes ownership. The component is linked, stored and registered before any of its handlers can
// run, so Awake can already use its object.
void Engine::attachComponent(GameObject& go, std::unique_ptr<Component> c) {
  c->owner_ = &go;
  structureChanged();
  Component& ref = *c;
  go.components_.push_back(std::move(c));
  if (auto* b = dynamic_cast<Behaviour*>(&ref)) registerBehaviour(*b);
  if (constructing()) {
    // The object may be listed more than once. That does no harm, since refreshActivation passes
    // over components that are already awake and live.
    toWake_.push_back(&go);
    return;
  }
  // On an inactive object the component stays asleep until the object is activated.
  if (go.activeInHierarchy()) refreshActivation(go);
}

void Engine::endConstruction() {
  assert(constructionDepth_ > 0);
  // Constructions can nest, and the outermost one does the waking.
  if (--constructionDepth_ > 0) return;
  // Wake in creation order; waking may create more objects, which join the list.
  for (std::size_t i = 0; i < toWake_.size(); ++i) {
    // The entries are Refs, so an object destroyed in the meantime reads as null and is skipped.
    GameObject* go = toWake_[i].get();
    if (go && go->activeInHierarchy()) refreshActivation(*go);
  }
  toWake_.clear();
}

// Brings the components into line with the state of the hierarchy: Awake once, then OnEnable or
// OnDisable where live_ differs, then the same for the children. Handlers may destroy the object,
// so self is tested before going on.
void Engine::refreshActivation(GameObject& go) {
  if (constructing()) {
    toWake_.push_back(&go);
    return;
  }
  Ref<GameObject> self(&go);
  bool active = go.activeInHierarchy() && !go.destroyRequested_;
  // Walks by index and rereads the size, because a handler may attach another component.
  for (std::size_t i = 0; i < go.components_.size() && self; ++i) {
    Component* c = go.components_[i].get();
    if (active) {
      if (!c->awakened_) {
        c->awakened_ = true;
        c->Awake();
        // Awake may have destroyed or deactivated the object, and then its components must not be
        // enabled.
        if (!self || !go.activeInHierarchy()) break;
      }
      if (c->enabled_ && !c->live_ && !c->destroyRequested_) {
        // Set before OnEnable, so a nested refresh from inside the handler does not call it again.
        c->live_ = true;
        startsPending_ = true;
        activationChanged();
        c->OnEnable();
      }
    } else if (c->live_) {
      c->live_ = false;
      activationChanged();
      c->OnDisable();
      if (auto* b = dynamic_cast<Behaviour*>(c)) b->StopAllCoroutines();
    }
  }
  if (!self) return;
  // Children: copy, since handlers may re-parent.
  const std::vector<Transform*>& children = go.transform_.children();
  if (children.empty()) return;
  // Held as Refs, so a child destroyed by the handler of a sibling is skipped.
  std::vector<Ref<GameObject>> kids;
  kids.reserve(children.size());
  for (Transform* t : children) kids.emplace_back(&t->gameObject());
  for (auto& k : kids) {
    if (GameObject* g = k.get()) refreshActivation(*g);
  }
}

void Engine::setActive(GameObject& go, bool active) {
  if (go.activeSelf_ == active) return;
  go.activeSelf_ = active;
  refreshActivation(go);
}

void Engine::setComponentEnabled(Component& c, bool enabled) {
  if (c.enabled_ == enabled) return;
  c.enabled_ = enabled;
  // During construction the flag alone is changed; endConstruction reads it when it wakes the
  // object.
  if (constructing() || !c.owner_) return;
  if (enabled) {
    // A component that is not yet awake waits for refreshActivation, so that Awake comes before
    // OnEnable.
    if (c.awakened_ && !c.live_ && c.owner_->activeInHierarchy() && !c.destroyRequested_) {
      c.live_ = true;
      startsPending_ = true;
      activationChanged();
      c.OnEnable();
    }
  } else if (c.live_) {
    c.live_ = false;
    activationChanged();
    c.OnDisable();
    // Disabling a behaviour does not stop its sequences; deactivating its object does.
  }
}

void Engine::destroy(GameObject& go, float delay) {
  if (go.destroyRequested_) return;
  // The delay is game time: 1.5 seconds are due 1500000 microseconds from now, and a negative
  // delay counts as 0.
  std::int64_t due =
      clock_.gameMicros + static_cast<std::int64_t>(std::llround(std::max(0.0f, delay) * 1e6));
  // Marked at once, so repeated requests are ignored. A delayed request leaves the mark unset, so
  // a later call without a delay can still overtake it.
  if (delay <= 0.0f) go.destroyRequested_ = true;
  destroys_.push_back({&go, {}, due});
}

// Follows the same rules as for an object, but the entry names the component and leaves the object
// empty.
void Engine::destroy(Component& c, float delay) {
  if (c.destroyRequested_) return;
  std::int64_t due =
      clock_.gameMicros + static_cast<std::int64_t>(std::llround(std::max(0.0f, delay) * 1e6));
  if (delay <= 0.0f) c.destroyRequested_ = true;
  destroys_.push_back({{}, &c, due});
}

void Engine::processDestroys() {
  if (destroys_.empty()) return;
  // Sorted into two lists before any handler runs, since OnDisable and OnDestroy may queue further
  // requests in destroys_. Those wait for the next call.
  std::vector<PendingDestroy> later;
  std::vector<PendingDestroy> now;
  for (auto& d : destroys_) {
    (d.dueMicros <= clock_.gameMicros ? now : later).push_back(d);
  }
  destroys_ = std::move(later);
  // Everything due is deactivated before anything is destroyed, so each OnDisable can still reach
  // the other objects of the batch.
  for (auto& d : now) {
    if (GameObject* g = d.object.get()) {
      g->destroyRequested_ = true;
      deactivateTree(*g);
    }
  }
  for (auto& d : now) {
    // An object that went along with its parent earlier in this loop reads as null here.
    if (GameObject* g = d.object.get()) destroyNow(*g);
    if (Component* c = d.component.get()) destroyComponentNow(*c);
  }
  for (Scene* s : scenes()) {
    auto& v = s->objects_;
    // Drops the entries that destroyNow emptied.
    v.erase(std::remove(v.begin(), v.end(), nullptr), v.end());
  }
}

void Engine::deactivateTree(GameObject& go) {
  // The mark keeps refreshActivation from making the tree live again. Calling this twice is
  // harmless, as live_ is already false the second time.
  go.destroyRequested_ = true;
  for (auto& c : go.components_) {
    if (c->live_) {
      c->live_ = false;
      activationChanged();
      c->OnDisable();
    }
    if (auto* b = dynamic_cast<Behaviour*>(c.get())) b->StopAllCoroutines();
  }
  for (Transform* t : go.transform_.children()) deactivateTree(t->gameObject());
}

// Frees the object and its subtree at once, so callers use it at points where no step is running
// on them.
void Engine::destroyNow(GameObject& go) {
  Ref<GameObject> self(&go);
  deactivateTree(go);
  // Children first, so a parent's components can still be reached from a child's OnDestroy.
  while (!go.transform_.children().empty()) {
    destroyNow(go.transform_.children().back()->gameObject());
  }
  for (auto& c : go.components_) {
    // OnDestroy goes to components whose Awake ran, and the flag is cleared first so that it comes
    // once.
    if (c->awakened_) {
      c->awakened_ = false;
      c->OnDestroy();
    }
  }
  if (!self) return;
  structureChanged();
  go.transform_.detachFromParent();
  go.components_.clear();
  Scene* scene = go.scene_;
  for (auto& p : scene->objects_) {
    if (p.get() == &go) {
      // Emptied rather than erased, so that places in the scene's list do not shift under a loop.
      // This frees go.
      p.reset();
      break;
    }
  }
}

// Keeps the order used for whole objects: OnDisable, stopped sequences, OnDestroy, then removal.
// The erase frees c, so nothing may touch it afterwards.
void Engine::destroyComponentNow(Component& c) {
  if (c.live_) {
    c.live_ = false;
    activationChanged();
    c.OnDisable();
  }
  if (auto* b = dynamic_cast<Behaviour*>(&c)) b->StopAllCoroutines();
  if (c.awakened_) {
    c.awakened_ = false;
    c.OnDestroy();
  }
  structureChanged();
  auto& v = c.owner_->components_;
  for (auto it = v.begin(); it != v.end(); ++it) {
    if (it->get() == &c) {
      v.erase(it);
      break;
    }
  }
}

void Engine::moveToPersistent(GameObject& root) {
  if (root.transform_.parent()) {
    Log::warn("DontDestroyOnLoad only works on root objects: ", root.name);
    return;
  }
  moveTree(root, *persistent_);
}

// Collects the tree first and then hands over ownership object by object. The objects keep their
// addresses, so the collected pointers stay good, and the emptied places are erased from the old
// scene in one go.
void Engine::moveTree(GameObject& root, Scene& to) {
  if (root.scene_ == &to) return;
  Scene* from = root.scene_;
  std::vector<GameObject*> tree;
  std::function<void(GameObject&)> collect = [&](GameObject& g) {
    tree.push_back(&g);
    for (Transform* t : g.transform_.children()) collect(t->gameObject());
  };
  collect(root);
  for (GameObject* g : tree) {
    for (auto& p : g->scene_->objects_) {
      if (p.get() == g) {
        to.objects_.push_back(std::move(p));
        break;
      }
    }
    g->scene_ = &to;
  }
  auto& v = from->objects_;
  v.erase(std::remove(v.begin(), v.end(), nullptr), v.end());
}

// ---------------------------------------------------------------------------------------------
// Behaviours

void Engine::registerBehaviour(Behaviour& b) {
  activationChanged();
  // The behaviour remembers its place in each list, so unregistering needs no search.
  b.listIndex_ = behaviours_.size();
  behaviours_.push_back(&b);
  const std::type_index type(typeid(b));
  for (int l = 0; l < 3; ++l) {
    if (knownStepless(l, type)) {
      // The largest index lies past the end of any list, so the bounds test in unregisterBehaviour
      // fails for it.
      b.stepIndex_[l] = static_cast<std::size_t>(-1);
      continue;
    }
    b.stepIndex_[l] = steppers_[l].size();
    steppers_[l].push_back(&b);
  }
}

void Engine::unregisterBehaviour(Behaviour& b) {
  // Checks that the place still holds this behaviour before emptying it. Erasing would move the
  // entries that a running pass has still to visit.
  if (b.listIndex_ < behaviours_.size() && behaviours_[b.listIndex_] == &b) {
    behaviours_[b.listIndex_] = nullptr;
    behavioursDirty_ = true;
  }
  for (int l = 0; l < 3; ++l) {
    std::vector<Behaviour*>& list = steppers_[l];
    if (b.stepIndex_[l] < list.size() && list[b.stepIndex_[l]] == &b)
      list[b.stepIndex_[l]] = nullptr;
  }
  // Neither a name nor an id is given, so it stops whatever this behaviour still has going.
  stopSequences(b, nullptr, 0);
}

// Closes the gaps in place and renumbers: A, null, B becomes A, B, and the index of B goes from 2
// to 1. Order is kept, and out cannot overtake the reading position.
void Engine::compactBehaviours() {
  if (!behavioursDirty_) return;
  std::size_t out = 0;
  for (Behaviour* b : behaviours_) {
    if (b) {
      b->listIndex_ = out;
      behaviours_[out++] = b;
    }
  }
  behaviours_.resize(out);
  for (int l = 0; l < 3; ++l) {
    std::vector<Behaviour*>& list = steppers_[l];
    out = 0;
    for (Behaviour* b : list) {
      if (b) {
        b->stepIndex_[l] = out;
        list[out++] = b;
      }
    }
    list.resize(out);
  }
  behavioursDirty_ = false;
  activationChanged();  // places moved
}

// ---------------------------------------------------------------------------------------------
// Sequences

SequenceId Engine::startSequence(Behaviour& owner, std::string name, Coroutine co) {
  if (!co.valid()) return {};
  if (!owner.gameObject().activeInHierarchy() || owner.destroyRequested()) {
    // Like the engine it mimics: an inactive object cannot begin a sequence.
    Log::warnOnce("seq-inactive:" + owner.gameObject().name,
                  "sequence not started on inactive object " + owner.gameObject().name);
    return {};
  }
  auto s = std::make_unique<Sequence>();
  s->id = nextSequenceId_++;
  s->owner = &owner;
  s->name = std::move(name);
  // Takes the frame over from co, whose destructor would otherwise destroy it on return.
  s->root = co.release();
  s->resumePoint = s->root;
  Sequence& ref = *s;
  sequences_.push_back(std::move(s));
  SequenceId id{ref.id};
  // Runs the coroutine right away, inside the caller, up to its first wait. One that never waits
  // is already finished when the id is returned.
  resume(ref);
  return id;
}

void Engine::resume(Sequence& s) {
  // Remembered because a running sequence may start another, which then runs nested inside it.
  Sequence* prev = running_;
  running_ = &s;
  s.running = true;
  s.wait = detail::WaitKind::None;
  s.resumePoint.resume();
  s.running = false;
  running_ = prev;
  // Looks at root rather than resumePoint: an awaited coroutine that ends hands control back to
  // its parent, so the sequence is over when the outermost one is.
  if (s.root.done()) s.finished = true;
  // Covers a sequence that was stopped from within its own code, whose frame could not be
  // destroyed while it ran.
  if (s.finished || s.stopped) {
    if (s.root) {
      s.root.destroy();
      s.root = {};
    }
    s.finished = true;
    sequencesDirty_ = true;
  }
}

void Engine::suspendCurrent(std::coroutine_handle<> h, detail::WaitKind kind, std::int64_t micros) {
  assert(running_ && "co_await on a wait outside a running sequence");
  Sequence& s = *running_;
  s.resumePoint = h;
  s.wait = kind;
  // Remembered so that a timed wait lasts until the next frame at least, even one of 0 seconds.
  s.suspendFrame = clock_.frameCount;
  if (kind == detail::WaitKind::GameTime) {
    s.wakeMicros = clock_.gameMicros + micros;
  } else if (kind == detail::WaitKind::RealTime) {
    s.wakeMicros = clock_.realMicros + micros;
  }
}

void Engine::suspendCurrentUntil(std::coroutine_handle<> h, std::function<bool()> predicate) {
  // Records the wait first. The predicate is then polled by resumeSequences.
  suspendCurrent(h, detail::WaitKind::Until, 0);
  running_->predicate = std::move(predicate);
}

void Engine::resumeSequences(bool endOfFramePhase) {
  // Sequences started during the pass are appended beyond n and are left for a later pass.
  const std::size_t n = sequences_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Sequence& s = *sequences_[i];
    if (s.finished || s.stopped || s.running) continue;
    bool due = false;
    switch (s.wait) {
      case detail::WaitKind::EndOfFrame:
        // Needs no later frame, so a wait begun in Update is over at the end of that same frame.
        due = endOfFramePhase;
        break;
      case detail::WaitKind::NextFrame:
        due = !endOfFramePhase && clock_.frameCount > s.suspendFrame;
        break;
      case detail::WaitKind::GameTime:
        due = !endOfFramePhase && clock_.frameCount > s.suspendFrame &&
              clock_.gameMicros >= s.wakeMicros;
        break;
      case detail::WaitKind::RealTime:
        due = !endOfFramePhase && clock_.frameCount > s.suspendFrame &&
              clock_.realMicros >= s.wakeMicros;
        break;
      case detail::WaitKind::Until:
        due =
            !endOfFramePhase && clock_.frameCount > s.suspendFrame && s.predicate && s.predicate();
        break;
      case detail::WaitKind::None:
        break;
    }
    if (due) resume(s);
  }
}

// A null name and an id of 0 each match any sequence of the owner.
void Engine::stopSequences(const Behaviour& owner, const std::string* name, std::uint64_t id) {
  for (auto& p : sequences_) {
    Sequence& s = *p;
    if (s.owner != &owner || s.finished || s.stopped) continue;
    if (name && s.name != *name) continue;
    if (id && s.id != id) continue;
    s.stopped = true;
    sequencesDirty_ = true;
    // The frame of a running sequence is still executing and must not be destroyed here; resume
    // does it once control returns.
    if (!s.running) {
      // Destroying the frame destroys any sequence it was awaiting as well.
      if (s.root) s.root.destroy();
      s.root = {};
      s.finished = true;
    }
  }
}

bool Engine::sequenceRunning(const Behaviour& owner, std::string_view name) const {
  for (const auto& s : sequences_) {
    if (s->owner == &owner && !s->finished && !s->stopped && s->name == name) return true;
  }
  return false;
}

std::size_t Engine::sequenceCount() const {
  std::size_t n = 0;
  for (const auto& s : sequences_) n += (!s->finished && !s->stopped) ? 1 : 0;
  return n;
}

// A finished sequence is kept while it is marked as running, because a resume call further up the
// stack still uses it.
void Engine::compactSequences() {
  if (!sequencesDirty_) return;
  auto& v = sequences_;
  v.erase(
      std::remove_if(v.begin(), v.end(),
                     [](const std::unique_ptr<Sequence>& s) { return s->finished && !s->running; }),
      v.end());
  sequencesDirty_ = false;
}

// ---------------------------------------------------------------------------------------------
// Free functions and facades

namespace detail {
// Lets the wait types reach the scheduler without their header having to know Engine.
void SuspendCurrent(std::coroutine_handle<> h, WaitKind kind, std::int64_t micros) {
  Engine::current().suspendCurrent(h, kind, micros);
}
void SuspendCurrentUntil(std::coroutine_handle<> h, std::function<bool()> predicate) {
  Engine::current().suspendCurrentUntil(h, std::move(predicate));
}
}  // namespace detail

void WaitSeconds::await_suspend(std::coroutine_handle<> h) const {
  // Rounded to whole microseconds, so 2.5 seconds become 2500000. The product is formed as a
  // double because a float holds whole numbers exactly just up to 16777216, under 17 seconds in
  // microseconds.
  detail::SuspendCurrent(
      h, detail::WaitKind::GameTime,
      static_cast<std::int64_t>(std::llround(static_cast<double>(seconds) * 1e6)));
}
void WaitRealSeconds::await_suspend(std::coroutine_handle<> h) const {
  detail::SuspendCurrent(
      h, detail::WaitKind::RealTime,
      static_cast<std::int64_t>(std::llround(static_cast<double>(seconds) * 1e6)));
}

}  // namespace tf
