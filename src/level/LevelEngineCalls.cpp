/*
 * Forwards an animator state or a colour to the component behind a Ref, and does nothing when that
 * Ref yields a null pointer.
 */
#include "level/LevelEngineCalls.h"

#include "platform/anim/Animator.h"
#include "platform/render/MeshRenderer.h"

namespace tf::level::engine {

void playState(const Ref<Animator>& animator, const std::string& state) {
  if (Animator* a = animator.get()) a->Play(state);
}

}  // namespace tf::level::engine

namespace tf::level::engine {

void setColor(const Ref<MeshRenderer>& renderer, const Color& color) {
  if (MeshRenderer* r = renderer.get()) r->material().color = color;
}

}  // namespace tf::level::engine
