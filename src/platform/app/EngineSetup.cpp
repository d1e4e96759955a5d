#include "platform/app/EngineSetup.h"

#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Renderer.h"
#include "platform/ui/UiSystem.h"

namespace tf {

void AddStandardSystems(Engine& engine) {
  engine.system<InputSystem>();
  engine.system<UiSystem>();
  engine.system<PhysicsWorld>();
  engine.system<AnimatorSystem>();
  engine.system<AudioSystem>();
  engine.system<Renderer>();
}

}  // namespace tf
