/*
 * Remembers the last checkpoint passed and rebuilds the bike there. A trigger contact runs
 * Activate, which stores the checkpoint and the current score in class-wide fields; Reset reads
 * those fields later, so it needs no particular checkpoint object.
 */
#include "level/Checkpoint.h"

#include "hud/UIController.h"
#include "level/LevelEngineCalls.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Collider.h"
#include "ride/Motorcycle_Controller.h"

namespace tf {

void Checkpoint::ResetClassState() {
  lastPoint.reset();
  moto = Template();
  scoreAtLastPoint = 0;
}

Checkpoint::Checkpoint() = default;
Checkpoint::~Checkpoint() = default;

void Checkpoint::Awake() {
  audioSource = GetComponent<AudioSource>();
  moto = motorcyclePrefab;
}

void Checkpoint::OnTriggerEnter(Collider& other) { Activate(other.gameObject().tag); }

void Checkpoint::Activate(const std::string& enteringTag) {
  // Several parts of one bike enter in turn: the sound, the added time and the stored score belong
  // to the first contact.
  if (lastPoint.get() == &gameObject()) return;
  if (enteringTag != tagToCheck) return;
  lastPoint = gameObject();
  level::engine::setColor(objectToChangeColor, activatedColor);
  if (Behaviour* b = objectToAnimate.get()) b->setEnabled(true);
  if (!isStartLineCheckpoint && UIController::instance) UIController::instance->TimerIncrease();
  if (AudioSource* s = audioSource.get()) s->Play();
  scoreAtLastPoint = Motorcycle_Controller::score;
  // A start line becomes a respawn point too but leaves this false, so GameManager::timeUp then
  // offers a restart.
  Motorcycle_Controller::hasEnterenCheckpoint = !isStartLineCheckpoint;
}

GameObject* Checkpoint::Reset() {
  GameObject* point = lastPoint.get();
  if (!point || !moto) return nullptr;
  // Upright whatever the slope of the track at the checkpoint.
  GameObject& bike = Instantiate(moto, point->transform().position(), quat::Identity());
  // Score gained since the checkpoint is dropped: 300 stored and 450 at the crash gives 300.
  Motorcycle_Controller::score = scoreAtLastPoint;
  return &bike;
}

}  // namespace tf
