/*
 * Handles the pick-up of a coin. A contact on the motorcycle layer starts the coin's tweens, adds
 * one to the level's count, plays the sound through the rider's body and schedules the removal.
 * Collect does all of this, and collected_ keeps it to one time per coin.
 */
#include "level/CoinsGet.h"

#include "data/GameLayers.h"
#include "level/GameManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/LayerMask.h"
#include "platform/ui/Tween.h"
#include "ride/BodyTrigger.h"
#include "ride/IK_Snap1.h"
#include "ride/Motorcycle_Controller.h"

namespace tf {

CoinsGet::CoinsGet() = default;
CoinsGet::~CoinsGet() = default;

void CoinsGet::OnTriggerEnter(Collider& other) { Collect(other.gameObject().layer); }

bool CoinsGet::Collect(int enteringLayer) {
  if (collected_) return false;
  Motorcycle_Controller* bike =
      GameManager::instance ? GameManager::instance->playerBike.get() : nullptr;
  // A refused contact leaves collected_ false, so the coin can still be taken later, for instance
  // after a respawn. Without a game manager the bike is null and the finished test is skipped.
  if (enteringLayer != layers::kMotorcycle || Motorcycle_Controller::crash ||
      (bike && bike->isFinshed))
    return false;
  collected_ = true;
  GameObject& coin = gameObject();
  if (auto* s = coin.GetComponent<TweenScale>()) {
    s->from = Vec3(0.6f);
    s->setEnabled(true);
    s->PlayForward();
  }
  if (auto* r = coin.GetComponent<TweenRotation>()) {
    Vec3 e = coin.transform().localEulerAngles();
    r->from = e;
    // One full turn about y from the present angle: 30 degrees runs to -330, which is the same
    // pose.
    r->to = e + Vec3(0.0f, -360.0f, 0.0f);
    r->duration = 0.5f;
    r->PlayForward();
  }
  if (Transform* child = coin.transform().Find("coin")) {
    if (auto* p = child->gameObject().GetComponent<TweenPosition>()) {
      Vec3 at = child->localPosition();
      p->from = at;
      p->to = at + child->up() * 3.0f;
      p->duration = 0.2f;
      p->PlayForward();
    }
  }
  if (GameManager::instance) GameManager::instance->gameplayCoinsCollected += 1;
  if (bike && bike->CharacterIK && bike->CharacterIK->bodytrig) {
    BodyTrigger& body = *bike->CharacterIK->bodytrig;
    // The source's own volume (0.2) is the coin's loudness; the one-shot adds no scale.
    if (AudioSource* src = body.coinCollectSC.get(); src && body.coinCollectSound) {
      src->PlayOneShot(body.coinCollectSound);
    }
  }
  // The coin stays for another second so that its tweens can be seen; with its colliders off it
  // makes no further contacts meanwhile.
  for (Collider* c : coin.GetComponents<Collider>()) c->setEnabled(false);
  Destroy(&coin, 1.0f);
  return true;
}

}  // namespace tf
