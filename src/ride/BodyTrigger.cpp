/*
 * Decides how a ride ends from what this object's collider touches. A collider tagged Finish
 * completes the level; others crash the rider, except checkpoints and the LevelTriggers layer. The
 * crash flag on Motorcycle_Controller is shared state: once it is set, later contacts neither
 * finish nor crash again. Awake must have run first, as it creates the audio sources that the
 * crash plays.
 */
#include "ride/BodyTrigger.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/physics/Collider.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "ride/Motorcycle_Controller.h"
#include "ride/RideEngineCalls.h"
#include "ride/RideLevel.h"

namespace tf {

void BodyTrigger::ResetClassState() { finish = false; }

BodyTrigger::BodyTrigger() = default;
BodyTrigger::~BodyTrigger() = default;

void BodyTrigger::Awake() {
  finish = false;
  Collider* own = GetComponent<Collider>();
  // Contact with the parent's own collider would otherwise count as a crash. Only the direct
  // parent is covered, and both objects need a collider.
  if (Transform* p = transform().parent()) {
    if (Collider* parentShape = p->gameObject().GetComponent<Collider>(); own && parentShape) {
      Physics::IgnoreCollision(*own, *parentShape, true);
    }
  }
  bonesCrackSC = ride::engine::addAudioSource(gameObject(), bonesCrackSound, 1.0f);
  hitSC = ride::engine::addAudioSource(gameObject(), hitSound, 1.0f);
  coinCollectSC = ride::engine::addAudioSource(gameObject(), coinCollectSound, 0.2f);
  oohCrowdSC = ride::engine::addAudioSource(gameObject(), oohCrowdSound, 1.0f);
  OhCrowdSC_new = ride::engine::addAudioSource(gameObject(), OhCrowd_new, 1.0f);
  for (const Ref<AudioSource>& s :
       {bonesCrackSC, hitSC, coinCollectSC, oohCrowdSC, OhCrowdSC_new}) {
    if (AudioSource* a = s.get()) a->rolloffMode = AudioRolloffMode::Linear;
  }
}

void BodyTrigger::OnTriggerEnter(Collider& other) {
  if (other.gameObject().CompareTag("Finish") && !Motorcycle_Controller::crash) {
    finish = true;
    Motorcycle_Controller::isControllable = false;
    // The controller sits on the root, so this lookup works while the object is still attached to
    // the bike; DeadPlayer detaches it.
    if (auto* mc = transform().root().gameObject().GetComponent<Motorcycle_Controller>()) {
      if (mc->rearWheel) mc->rearWheel->setFreezeRotation(true);
    }
    // True while another scene follows: with five scenes, index 3 is below 4 and gives true, while
    // index 4 gives false.
    nextLevel =
        SceneManager::GetActiveScene().buildIndex() < SceneManager::sceneCountInBuildSettings() - 1;
    return;
  }
  if (other.gameObject().CompareTag("Checkpoint")) return;
  if (other.gameObject().layer == LayerMask::NameToLayer("LevelTriggers") ||
      Motorcycle_Controller::crash)
    return;
  DeadPlayer();
}

void BodyTrigger::DeadPlayer() {
  // Set before anything else, so a further contact returns early in OnTriggerEnter instead of
  // repeating the sounds and particles.
  Motorcycle_Controller::crash = true;
  RideLevel::get().setCamFlag("Crash", true);
  if (Collider* own = GetComponent<Collider>()) own->setEnabled(false);
  transform().SetParent(nullptr, true);
  ride::engine::play(bonesCrackSC);
  ride::engine::play(hitSC);
  ride::engine::play(oohCrowdSC);
  if (hitParticle) {
    const Vec3 p = transform().position();
    Instantiate(hitParticle, Vec3(p.x, p.y + 0.2f, p.z + particleoffset), quat::Identity());
  }
  ride::engine::vibrate();
}

void BodyTrigger::PlayOhcrowdSound() { ride::engine::play(OhCrowdSC_new); }

}  // namespace tf
