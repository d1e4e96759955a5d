#include "level/FinishLine.h"

#include "hud/UIController.h"
#include "level/GameManager.h"
#include "level/LevelIo.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Collider.h"
#include "ride/IK_Snap1.h"
#include "ride/Motorcycle_Controller.h"
#include "ride/PlayerScript.h"
#include "ride/RideLinks.h"

namespace tf {

FinishLine::FinishLine() = default;
FinishLine::~FinishLine() = default;

void FinishLine::Awake() {
  if (AudioSource* s = GetComponent<AudioSource>()) audio_finsh = s;
}

void FinishLine::OnTriggerEnter(Collider& other) { Reached(other.gameObject().tag); }

void FinishLine::Reached(const std::string& enteringTag) {
  // A wreck rolling over the line after a crash finishes nothing: the level has failed.
  if (enteringTag != "Player" || Motorcycle_Controller::crash) return;
  Motorcycle_Controller* bike =
      GameManager::instance ? GameManager::instance->playerBike.get() : nullptr;
  // Every part of the bike is tagged "Player" and crosses the line in turn: the first one
  // finishes the ride, the rest would repeat the effects and the result. A bike already
  // stopped by the challenge clock has lost and finishes nothing either.
  if (bike && bike->isFinshed) return;
  ride::links::setCamFlag("Finish", true);
  if (UIController* ui = UIController::instance; ui && ui->inGameUIPanel)
    ui->inGameUIPanel->SetActive(false);
  if (bike) {
    bike->isFinshed = true;
    bike->left = false;
    bike->right = false;
    if (Ft == FinshType::accelaccelerate) {
      bike->accelerate = true;
      bike->speed = 120.0f;
    } else {
      StartCoroutine("BrakeActive", BrakeActive());
    }
  }
  for (const AnimationsPlay& a : animPlay) level::io::playState(a.animator, a.animationName);
  if (AudioSource* s = audio_finsh.get()) {
    s->setClip(finshsound);
    if (!s->isPlaying()) s->Play();
  }
  if (GameObject* fw = enableFireWorks.get()) fw->SetActive(true);
  if (bike && bike->playerScript) bike->playerScript->OnFinishLineReached();
}

Coroutine FinishLine::BrakeActive() {
  co_await EndOfFrame{};
  co_await EndOfFrame{};
  Motorcycle_Controller* bike =
      GameManager::instance ? GameManager::instance->playerBike.get() : nullptr;
  if (!bike) co_return;
  if (IK_Snap1* ik = bike->CharacterIK.get()) ik->EndingCelebration(celebrationName);
  bike->brakingAfterFinish = true;
}

}  // namespace tf
