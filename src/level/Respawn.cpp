#include "level/Respawn.h"

#include "level/Checkpoint.h"
#include "level/GameManager.h"
#include "platform/core/GameObject.h"
#include "ride/Motorcycle_Controller.h"
#include "track/TrackGenerator.h"

namespace tf::level {

bool ResetToCheckpoint(Motorcycle_Controller& bike) {
  if (bike.isFinshed || !Checkpoint::lastPoint) return false;
  if (!Checkpoint::Reset()) return false;
  if (GameManager* gm = GameManager::instance) {
    if (gm->trackGenerator) gm->trackGenerator->ResetGeneratedTrackSegments();
    if (gm->timedLevel()) gm->timerEnabled = true;
    // The crashed bike stays in the world until the frame ends, with the crash already
    // cleared: lying in a pit, it would read as the new ride falling out.
    if (gm->playerBike.get() == &bike) gm->playerBike = nullptr;
  }
  Destroy(&bike.transform().root().gameObject());
  return true;
}

}  // namespace tf::level
