/*
 * Runs a timed pass over its parts when it is enabled or messaged, then plays the sound on its
 * parent. Disabling puts the parts back to their start poses, so the next enable can replay the
 * move.
 */
#include "track/props/VehileAparts.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "track/props/TracksAnimations.h"
#include "track/props/TriggerSystemLoc.h"

namespace tf {

void VehileAparts::Awake() {
  RegisterMessage("AictivateAikSathKam", [this](const MessageArg&) { AictivateAikSathKam(); });
}

void VehileAparts::OnEnable() { AictivateAikSathKam(); }

void VehileAparts::OnDisable() {
  // The engine has already stopped the running pass; put every part back for the replay.
  for (const Ref<GameObject>& o : aikSathKam) {
    GameObject* g = o.get();
    if (!g) continue;
    if (auto* ta = g->GetComponent<TracksAnimations>()) {
      ta->SetStartingValues();
    } else {
      Log::warnOnce("VehileAparts-noanim:" + g->name,
                    "VehileAparts part without TracksAnimations: " + g->name);
    }
  }
}

void VehileAparts::AictivateAikSathKam() { StartCoroutine("act", act()); }

Coroutine VehileAparts::act() {
  // The sound waits for the whole list, entries whose object is gone included: four entries at 0.4
  // s put it about 1.6 s after the start.
  co_await SendInTurn(aikSathKam, methodCall, delaycall);
  Transform* parent = transform().parent();
  if (!parent) co_return;
  if (auto* src = parent->gameObject().GetComponent<AudioSource>()) {
    if (!src->isPlaying()) src->Play();
  }
}

}  // namespace tf
