/*
 * Plays named tweens from their beginning: the first live clip with a matching name wins, and a
 * miss returns false and leaves the last played name as it was.
 */
#include "track/props/SimpleAnimation.h"

#include "platform/core/Log.h"
#include "platform/ui/Tween.h"

namespace tf {

void SimpleAnimation::AddClip(std::string name, Tween& clip) {
  clips.emplace_back(std::move(name), &clip);
}

bool SimpleAnimation::Play(std::string_view name) {
  for (auto& [n, t] : clips) {
    if (n != name || !t) continue;
    t->ResetToBeginning();
    t->PlayForward();
    last_ = n;
    return true;
  }
  Log::warnOnce("SimpleAnimation:" + std::string(name), "no clip named " + std::string(name));
  return false;
}

}  // namespace tf
