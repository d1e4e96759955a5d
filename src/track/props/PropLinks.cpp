/*
 * Gives props null-tolerant access to the bike, its rider and the ride cameras. Each function
 * follows a chain of links and stops quietly at the first one that is missing, so callers need no
 * checks of their own beyond the returned pointer.
 */
#include "track/props/PropLinks.h"

#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/VirtualCamera.h"
#include "ride/BodyTrigger.h"
#include "ride/CameraFollow2D.h"
#include "ride/IK_Snap1.h"
#include "ride/Motorcycle_Controller.h"
#include "ride/RideLevel.h"
#include "track/TrackLevel.h"

namespace tf::props {

// Climbs to the top of the hierarchy, so any collider on the bike leads to the same controller; a
// bike parented under another object yields null.
Motorcycle_Controller* BikeOf(const Collider& c) {
  return const_cast<Collider&>(c)
      .transform()
      .root()
      .gameObject()
      .GetComponent<Motorcycle_Controller>();
}

void CrashRider(Motorcycle_Controller& bike) {
  IK_Snap1* ik = bike.CharacterIK.get();
  if (!ik) return;
  if (BodyTrigger* bt = ik->bodytrig.get()) bt->DeadPlayer();
}

Motorcycle_Controller* PlayerBike() { return RideLevel::get().playerBike(); }

Animator* CameraRigAnimator() { return TrackLevel::get().cameraRigAnimator(); }

void DetachCameras() {
  if (Camera* cam = Camera::main()) {
    if (auto* follow = cam->gameObject().GetComponent<CameraFollow2D>();
        follow && follow->enabled()) {
      follow->target = nullptr;
    }
  }
  CameraRig* rig = nullptr;
  if (Animator* camAnimator = CameraRigAnimator())
    rig = camAnimator->gameObject().GetComponent<CameraRig>();
  // Covers both a level without a rig animator and an animator whose object has no CameraRig.
  if (!rig) {
    if (GameObject* g = GameObject::Find(kCameraRigName)) rig = g->GetComponent<CameraRig>();
  }
  if (!rig) return;
  // With no active view, the rig's own targets are left as they were.
  if (VirtualCamera* v = rig->activeCamera()) {
    // Without their own targets the views fall back to the rig's; clear both.
    v->follow = nullptr;
    v->lookAt = nullptr;
    rig->follow = nullptr;
    rig->lookAt = nullptr;
  }
}

}  // namespace tf::props
