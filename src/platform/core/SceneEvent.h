#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Message.h"
#include "platform/core/Object.h"

namespace tf {

class GameObject;

/// One bound call: the operation named on the target object, with a fixed argument.
struct SceneEventCall {
  Ref<GameObject> target;
  std::string operation;
  MessageArg argument;
};

/// An ordered list of callbacks raised together (button clicks, trigger actions).
class SceneEvent {
 public:
  void AddCall(GameObject& target, std::string operation, MessageArg argument = {});
  void AddListener(std::function<void()> listener);
  void RemoveAllListeners();
  /// Bound calls first, in order, then listeners. Calls to destroyed targets are skipped.
  void Invoke() const;
  bool Binds(std::string_view operation) const;
  bool empty() const { return calls.empty() && listeners.empty(); }

  std::vector<SceneEventCall> calls;
  std::vector<std::function<void()>> listeners;
};

}  // namespace tf
