#include "level/LevelIo.h"

#include "platform/core/Log.h"
#include "platform/render/MeshRenderer.h"

namespace tf::level::io {

// The animation system has no state player yet; scene animations at the finish are skipped
// (logged once) until it does.
void playState(const Ref<Animator>&, const std::string& state) {
  Log::warnOnce("level-anim-state", "Finish animation \"" + state + "\" skipped: no animator state player");
}

}  // namespace tf::level::io

namespace tf::level::io {

void setColor(const Ref<MeshRenderer>& renderer, const Color& color) {
  if (MeshRenderer* r = renderer.get()) r->material().color = color;
}

}  // namespace tf::level::io
