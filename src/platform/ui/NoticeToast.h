#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"

namespace tf {

class GameObject;
class Text;

/// Shows the player notices of the log (damaged or unwritable files) one after another at the
/// top of the screen, over every scene, for a few seconds of real time each; a click on it
/// dismisses it at once.
class NoticeToast : public Behaviour {
 public:
  float secondsEach = 6.0f;
  Ref<GameObject> panel;
  Ref<Text> label;

  void Awake() override;
  void Update() override;
  /// Hides the notice shown now (its button's press).
  void Dismiss();

  /// A persistent canvas with the toast, hidden until there is something to say.
  static NoticeToast& Create();

 private:
  std::deque<std::string> queue_;
  std::int64_t shownUntil_ = 0;
};

}  // namespace tf
