/*
 * Runs a panel's tweens towards open or closed and raises the matching event once they have all
 * stopped. play records the target and sets pending_, which Update clears when it raises the
 * event. A request made during an animation replaces the target, so only the latest one is
 * reported.
 */
#include "platform/ui/PanelAnimation.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Tween.h"

namespace tf {

void PanelAnimation::Awake() {
  open_ = startOpen;
  for (Tween* t : gameObject().GetComponents<Tween>()) t->Sample(open_ ? 1.0f : 0.0f);
  RegisterMessage("PlayOpenClose", [this](const MessageArg&) { PlayOpenClose(); });
  RegisterMessage("Open", [this](const MessageArg&) { Open(); });
  RegisterMessage("Close", [this](const MessageArg&) { Close(); });
}

void PanelAnimation::PlayOpenClose() { play(!open_); }
void PanelAnimation::Open() { play(true); }
void PanelAnimation::Close() { play(false); }

void PanelAnimation::play(bool open) {
  open_ = open;
  if (open && deactivateWhenClosed && !gameObject().activeSelf()) gameObject().SetActive(true);
  for (Tween* t : gameObject().GetComponents<Tween>()) {
    if (!t->enabled()) t->setEnabled(true);
    t->Play(open);
  }
  pending_ = true;
  // When no tween is moving, the event is raised within this call.
  if (!isAnimating()) Update();
}

bool PanelAnimation::isAnimating() const {
  for (Tween* t : gameObject().GetComponents<Tween>()) {
    if (t->isPlaying()) return true;
  }
  return false;
}

void PanelAnimation::Update() {
  if (!pending_ || isAnimating()) return;
  pending_ = false;
  if (open_) {
    onOpened.Invoke();
  } else {
    onClosed.Invoke();
    if (deactivateWhenClosed) gameObject().SetActive(false);
  }
}

}  // namespace tf
