/*
 * Keeps bound calls and plain listeners in two separate lists and raises both from snapshots, so
 * edits made by a callback show at the next Invoke.
 */
#include "platform/core/SceneEvent.h"

#include "platform/core/GameObject.h"

namespace tf {

void SceneEvent::AddCall(GameObject& target, std::string operation, MessageArg argument) {
  calls.push_back({&target, std::move(operation), std::move(argument)});
}

void SceneEvent::AddListener(std::function<void()> listener) {
  listeners.push_back(std::move(listener));
}

// Bound calls stay, so empty() can still be false afterwards.
void SceneEvent::RemoveAllListeners() { listeners.clear(); }

void SceneEvent::Invoke() const {
  // Copies: a call may rebuild the event it came from.
  auto c = calls;
  auto l = listeners;
  for (const auto& call : c) {
    if (GameObject* g = call.target.get()) g->SendMessage(call.operation, call.argument);
  }
  for (const auto& f : l) f();
}

bool SceneEvent::Binds(std::string_view operation) const {
  for (const auto& c : calls) {
    if (c.operation == operation) return true;
  }
  return false;
}

}  // namespace tf
