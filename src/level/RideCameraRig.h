#pragma once

#include <utility>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "ride/Motorcycle_Controller.h"

namespace tf {

class Animator;
class CameraRig;
class VirtualCamera;

/// Keeps the ride camera rig on the player's bike. The rig moves the main camera; its
/// animator's flags ("ThirdCam", "farpos", "Crash", "Finish", "InAir") pick the view. This
/// behaviour hands the rig the bike's camera point whenever a new bike registers with the game
/// manager (the first one and every respawned one), hands it the fallen rider once the bike has
/// crashed, and widens the side view with speed as the side-on follow camera does, sliding it
/// ahead of the bike as it speeds up.
///
/// Changes of view glide instead of cross-fading: a view taking over starts where the camera
/// is and eases to its own pose by its damping, and its field of view eases the same way. (A
/// timed cross-fade starts from a frozen pose, so the camera stalls behind a fast bike.) Its
/// LateUpdate must run before the rig's: add it to the rig's object first.
class RideCameraLink : public Behaviour {
 public:
  Ref<CameraRig> rig;
  /// The normal side-on view, whose field of view breathes with speed.
  Ref<VirtualCamera> sideView;
  float restingFieldOfView = 50.0f;
  float maxFieldOfView = 56.0f;
  float fieldOfViewSpeed = 1.0f;
  /// The side view's offsets at rest, and what is added to them at aheadFullSpeed (m/s) and
  /// above; the blend between them eases with time constant aheadDamping (seconds).
  Vec3 sideRestOffset{0.2f, 0.7f, 7.4f};
  Vec3 sideRestLookAt{0.5f, -0.35f, 0.0f};
  Vec3 sideAheadOffset{2.2f, 0.1f, 0.6f};
  Vec3 sideAheadLookAt{2.4f, 0.0f, 0.0f};
  float aheadFullSpeed = 12.0f;
  float aheadDamping = 0.8f;
  /// Time constant (seconds) of the field-of-view change when the view changes.
  float fieldOfViewDamping = 0.4f;
  /// After a change of view, for glideTime seconds the view's damping starts at glideDamping
  /// and relaxes to its own, so even a rigid view swings over instead of cutting.
  float glideTime = 0.7f;
  /// The player asked for less motion ("ReducedMotion"): the side view neither slides ahead
  /// nor widens with speed, and is kept in the air, so the track moves past a still frame.
  bool reducedMotion = false;
  Vec3 glideDamping{0.18f, 0.3f, 0.35f};
  /// Each view's own field of view and damping, as built.
  struct ViewLook {
    Ref<VirtualCamera> view;
    float fieldOfView = 50.0f;
    Vec3 damping{0.0f};
  };
  std::vector<ViewLook> looks;

  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;

  /// The bike the rig follows now (null before the first bike registers).
  Motorcycle_Controller* boundBike() const { return bound_.get(); }

 private:
  void bind(Motorcycle_Controller& bike);
  void bindCrash(Motorcycle_Controller& bike);

  Ref<Motorcycle_Controller> bound_;
  bool crashBound_ = false;
  Ref<VirtualCamera> live_;
  float glideLeft_ = 0.0f;
  float ahead_ = 0.0f;
};

/// Builds the rig object "BikeCameraRig" with its animator and views, driving `mainCamera`.
/// The caller hands the returned animator to the game manager.
Animator& BuildRideCameraRig(GameObject& mainCamera);

}  // namespace tf
