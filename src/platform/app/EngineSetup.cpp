#include "platform/app/EngineSetup.h"

#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Renderer.h"
#include "platform/services/Capture.h"
#include "platform/ui/UiSystem.h"

namespace tf {

void AddStandardSystems(Engine& engine) {
  // The order they step each frame: input first so this frame's touches reach the UI in
  // the same frame; the renderer before the UI, which draws as its overlay.
  engine.addSystem<InputSystem>();
  engine.addSystem<Renderer>();
  engine.addSystem<UiSystem>();
  engine.addSystem<PhysicsWorld>();
  engine.addSystem<AnimatorSystem>();
  engine.addSystem<AudioSystem>();
  Capture::AddSystem(engine);  // last: captures read the frame every other system made
}

}  // namespace tf
