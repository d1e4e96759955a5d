/*
 * Lets a "PlayAnim" message or a direct call toggle the panel.
 */
#include "track/props/CustomSceneEvent.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/PanelAnimation.h"

namespace tf {

void PlayUIAnim::Awake() {
  RegisterMessage("PlayAnim", [this](const MessageArg&) { PlayAnim(); });
}

void PlayUIAnim::PlayAnim() {
  if (auto* p = GetComponent<PanelAnimation>()) {
    p->PlayOpenClose();
  } else {
    // The key includes the object's name, so objects with different names each get a warning.
    Log::warnOnce("PlayUIAnim:" + gameObject().name,
                  "PlayUIAnim without a panel animation on " + gameObject().name);
  }
}

}  // namespace tf
