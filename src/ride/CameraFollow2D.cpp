/*
 * Moves the side-on camera on the physics step: it places the camera from the target's position,
 * then eases the main camera's field of view by the bike's speed. A crash stops the second part
 * alone, so the camera still follows the ragdoll hips it is handed then.
 */
#include "ride/CameraFollow2D.h"

#include "data/PreferenceKeys.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "ride/Motorcycle_Controller.h"
#include "ride/RideLevel.h"
#include "ride/RideRules.h"

namespace tf {

CameraFollow2D::CameraFollow2D() = default;
CameraFollow2D::~CameraFollow2D() = default;

void CameraFollow2D::Awake() {
  cam = &gameObject();
  // This is the resting width that later steps ease around, so it is read before FixedUpdate
  // changes fieldOfView.
  if (Camera* main = Camera::main()) currentfieldofView = main->fieldOfView;
  reducedMotion = PreferenceKeys::getInt(PreferenceKeys::ReducedMotion) != 0;
}

void CameraFollow2D::FixedUpdate() {
  GameObject* t = target.get();
  if (!t || !cam) return;
  const float dt = Time::deltaTime();
  Transform& camT = cam->transform();
  const Vec3 tp = t->transform().position();
  const Vec3 cp = camT.position();
  // angle holds the camera's new height, not a rotation.
  angle = ride::CameraHeightStep(cp.y, tp.y, offsetY, dt, YDamping);
  camT.setPosition(Vec3(tp.x + offsetX, angle, cp.z));
  if (Motorcycle_Controller::crash) return;
  Motorcycle_Controller* bike = RideLevel::get().playerBike();
  if (!bike) return;
  const float v = bike->bodySpeed();
  currentVelocity = v;
  if (Camera* main = Camera::main(); main && !reducedMotion) {
    main->fieldOfView =
        ride::FieldOfViewStep(main->fieldOfView, v, maxFieldOfView, currentfieldofView, Speed, dt);
  }
}

}  // namespace tf
