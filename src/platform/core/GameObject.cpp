/*
 * Implements scene objects, their components and script behaviours as a thin layer over the
 * engine. Creation, activation, enabling and coroutines are passed to the current engine, which
 * holds the shared state, and teardown paths test that an engine exists before calling it.
 * Searches and message delivery run here: a search walks the engine's scenes in order, and a
 * message goes from the object to its behaviours, which look the name up in their own handler
 * lists.
 */
#include "platform/core/GameObject.h"

#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"

namespace tf {

GameObject::GameObject(std::string n) : name(std::move(n)) {}

// Components go first, while the transform and flags are still intact, because a behaviour's
// destructor calls back into the engine.
GameObject::~GameObject() { components_.clear(); }

GameObject& GameObject::Create(std::string name, Transform* parent) {
  return Engine::current().createObject(std::move(name), parent);
}

bool GameObject::activeInHierarchy() const {
  // One inactive ancestor is enough: a child with its own flag set still reads as inactive under a
  // parent switched off.
  for (const Transform* t = &transform_; t; t = t->parent()) {
    if (!t->gameObject().activeSelf_) return false;
  }
  return true;
}

void GameObject::SetActive(bool active) { Engine::current().setActive(*this, active); }

void GameObject::attach(std::unique_ptr<Component> c) {
  Engine::current().attachComponent(*this, std::move(c));
}

void GameObject::onParentChanged() {
  if (!Engine::exists()) return;
  Engine& e = Engine::current();
  e.structureChanged();
  // An object not yet placed in a scene has a null scene_ and is not moved.
  if (Transform* p = transform_.parent(); p && p->gameObject().scene_ != scene_ && scene_) {
    e.moveTree(*this, *p->gameObject().scene_);  // a child lives in its parent's scene
  }
  // Runs after the move, since the new parents may change the effective active state; an object
  // due for destruction is left as it is.
  if (!destroyRequested_) e.refreshActivation(*this);
}

bool GameObject::SendMessage(std::string_view operation, const MessageArg& arg) const {
  Ref<GameObject> self(const_cast<GameObject*>(this));
  bool handled = false;
  for (std::size_t i = 0; i < components_.size() && self; ++i) {
    if (auto* b = dynamic_cast<Behaviour*>(components_[i].get())) {
      // The call stands before the ||, so later behaviours still get the message after one has
      // handled it.
      handled = b->ReceiveMessage(operation, arg) || handled;
    }
  }
  return handled;
}

namespace {
// Visits live objects scene by scene. A false result from pred ends the whole walk, not just the
// current scene, which is how the single-object searches stop at their first match.
template <class Pred>
void forEachObject(Pred&& pred) {
  for (Scene* s : Engine::current().scenes()) {
    for (std::size_t i = 0; i < s->objects().size(); ++i) {
      GameObject* g = s->objects()[i].get();
      if (g && !pred(*g)) return;
    }
  }
}
}  // namespace

GameObject* GameObject::Find(std::string_view name) {
  GameObject* found = nullptr;
  forEachObject([&](GameObject& g) {
    // The cheap name test comes first, so the walk up the parents runs only for matching objects.
    if (g.name == name && g.activeInHierarchy() && !g.destroyRequested()) {
      found = &g;
      return false;
    }
    return true;
  });
  return found;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
  GameObject* found = nullptr;
  forEachObject([&](GameObject& g) {
    if (g.tag == tag && g.activeInHierarchy() && !g.destroyRequested()) {
      found = &g;
      return false;
    }
    return true;
  });
  return found;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
  std::vector<GameObject*> out;
  forEachObject([&](GameObject& g) {
    if (g.tag == tag && g.activeInHierarchy() && !g.destroyRequested()) out.push_back(&g);
    // Always continues, because every match is wanted.
    return true;
  });
  return out;
}

// ---------------------------------------------------------------------------------------------

Component::~Component() = default;

Transform& Component::transform() const { return owner_->transform(); }

void Component::setEnabled(bool e) {
  if (Engine::exists()) {
    Engine::current().setComponentEnabled(*this, e);
  } else {
    // With no engine there is nothing to notify, so only the flag changes.
    enabled_ = e;
  }
}

// ---------------------------------------------------------------------------------------------

Behaviour::Behaviour() = default;

Behaviour::~Behaviour() {
  if (Engine::exists()) Engine::current().unregisterBehaviour(*this);
}

SequenceId Behaviour::StartCoroutine(Coroutine sequence) {
  return Engine::current().startSequence(*this, {}, std::move(sequence));
}

SequenceId Behaviour::StartCoroutine(std::string name, Coroutine sequence) {
  return Engine::current().startSequence(*this, std::move(name), std::move(sequence));
}

void Behaviour::StopCoroutine(std::string_view name) {
  std::string n(name);
  Engine::current().stopSequences(*this, &n, 0);
}

void Behaviour::StopCoroutine(SequenceId id) {
  // An id that tests false must stop here: a null name with id 0 is the request StopAllCoroutines
  // sends, and would end every sequence of this behaviour.
  if (id) Engine::current().stopSequences(*this, nullptr, id.value);
}

void Behaviour::StopAllCoroutines() {
  if (Engine::exists()) Engine::current().stopSequences(*this, nullptr, 0);
}

bool Behaviour::IsCoroutineRunning(std::string_view name) const {
  return Engine::current().sequenceRunning(*this, name);
}

void Behaviour::RegisterMessage(std::string name, std::function<void(const MessageArg&)> handler) {
  // Replacing in place keeps one handler per name, which lets ReceiveMessage stop at the first
  // match.
  for (auto& m : messages_) {
    if (m.first == name) {
      m.second = std::move(handler);
      return;
    }
  }
  messages_.emplace_back(std::move(name), std::move(handler));
}

bool Behaviour::ReceiveMessage(std::string_view name, const MessageArg& arg) {
  for (auto& m : messages_) {
    if (m.first == name) {
      auto handler = m.second;  // the handler may re-register
      handler(arg);
      return true;
    }
  }
  return false;
}

bool Behaviour::HandlesMessage(std::string_view name) const {
  for (const auto& m : messages_) {
    if (m.first == name) return true;
  }
  return false;
}

}  // namespace tf
