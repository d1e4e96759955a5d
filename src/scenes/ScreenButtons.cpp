#include "scenes/ScreenButtons.h"

#include "level/Replay.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/ui/Button.h"
#include "scenes/ReplayViewer.h"
#include "scenes/RunRecording.h"

namespace tf {

bool TapVisibleButton(std::string_view operation) {
  // A recorded run keeps the call, so its replay presses the same control at the same frame.
  // A watched run's taps were kept when it was ridden.
  if (ReplayRecorder* r = ReplayRecorder::active; r && !ReplayViewer::simulating())
    r->tap(Time::frameCount(), operation);
  RunRecorder::instance().tap(operation);
  for (Scene* s : Engine::current().scenes()) {
    for (const auto& g : s->objects()) {
      if (!g || !g->activeInHierarchy()) continue;
      Button* b = g->GetComponent<Button>();
      if (b && b->isActiveAndEnabled() && b->onClick.Binds(operation)) {
        b->Press();
        return true;
      }
    }
  }
  return false;
}

}  // namespace tf
