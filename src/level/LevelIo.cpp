/*
 * Resolves each Ref once and acts on the component only if it is there, so callers need no null
 * check of their own.
 */
#include "level/LevelIo.h"

#include "platform/anim/Animator.h"
#include "platform/render/MeshRenderer.h"

namespace tf::level::io {

void playState(const Ref<Animator>& animator, const std::string& state) {
  if (Animator* a = animator.get()) a->Play(state);
}

}  // namespace tf::level::io

namespace tf::level::io {

void setColor(const Ref<MeshRenderer>& renderer, const Color& color) {
  if (MeshRenderer* r = renderer.get()) r->material().color = color;
}

}  // namespace tf::level::io
