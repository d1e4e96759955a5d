#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"

namespace tf {

class Animator;
class Camera;
class CameraRig;

/// One view of a CameraRig: where the camera sits relative to what it follows and what it
/// looks at. Its own transform holds the view's current pose. The rig steps it.
class VirtualCamera : public Behaviour {
 public:
  /// What the view follows and looks at; when empty, the rig's own targets are used.
  Ref<GameObject> follow;
  Ref<GameObject> lookAt;
  /// World-space offset from the follow target (the camera looks down -z, so +z is toward
  /// the viewer of a side-on track).
  Vec3 followOffset{0.0f, 2.0f, 10.0f};
  /// Offset of the aim point from the look-at target.
  Vec3 lookAtOffset{0.0f};
  /// Time constants (seconds) of the follow per axis and of the aim; 0 is rigid.
  Vec3 damping{0.3f, 0.3f, 0.3f};
  float aimDamping = 0.1f;
  /// Among the views whose flag is set, the highest priority wins.
  int priority = 10;
  float fieldOfView = 60.0f;
  /// The rig flag that selects this view; empty marks a default view.
  std::string flag;

  void setFollow(Transform* t) { follow = t ? &t->gameObject() : nullptr; }
  void setLookAt(Transform* t) { lookAt = t ? &t->gameObject() : nullptr; }
  /// Own target, else the rig's.
  Transform* followTarget() const;
  Transform* lookAtTarget() const;
  CameraRig* rig() const;

  /// Moves the view toward its targets by dt seconds.
  void Step(float dt) { Step(dt, follow && lookAt ? nullptr : rig()); }
  /// The same, for a caller that knows the view's rig() already.
  void Step(float dt, CameraRig* rig);
  /// Jumps straight to the targets (no damping).
  void Snap() { Step(-1.0f); }

 private:
  // The shares of the gap closed in a step, kept for the dt and time constants they were
  // worked out for. Headless frame times alternate between two whole-microsecond values
  // (16667, 16667, 16666 µs at 60 a second), so two are kept.
  struct Fractions {
    float dt = -1.0f;
    Vec3 damping{-1.0f};
    float aimDamping = -1.0f;
    Vec3 follow{1.0f};
    float aim = 1.0f;
  };
  const Fractions& fractions(float dt);
  Fractions fractions_[2];
  int fractionsNext_ = 0;  // the slot the next new entry takes
};

/// A set of VirtualCamera views (its children) driving one Camera. The active view is chosen
/// by boolean flags ("ThirdCam", "Crash", "farpos", "Finish", "InAir" in the ride): the
/// highest-priority view whose flag is set, else the highest-priority default view. A change
/// of view blends the camera over blendTime seconds. Flags are the bool parameters of the
/// rig's Animator (`animator`, else one on the rig's own object), its own setFlag values and
/// `flagSource`: a flag is set when any of them sets it.
class CameraRig : public Behaviour {
 public:
  /// The camera moved; empty means Camera::main().
  Ref<GameObject> outputCamera;
  float blendTime = 0.6f;
  /// Targets for views that have none of their own.
  Ref<GameObject> follow;
  Ref<GameObject> lookAt;
  /// The animator whose bool parameters choose the view; empty: the rig object's own.
  Ref<Animator> animator;
  /// Any other source of flags.
  std::function<bool(std::string_view)> flagSource;

  void setFlag(const std::string& name, bool value) { flags_[name] = value; }
  bool flag(std::string_view name) const;

  /// Views under the rig, hierarchy order.
  std::vector<VirtualCamera*> cameras() const;
  /// The view the flags choose now; null when the rig has no view.
  VirtualCamera* activeCamera() const;
  /// True while a change of view is still blending.
  bool isBlending() const { return blendLeft_ > 0.0f; }

  /// Steps every view and moves the camera; LateUpdate does this with the frame time.
  void Step(float dt);
  void LateUpdate() override;

 private:
  // The views under the rig, inactive ones too, in hierarchy order; found again only when
  // the objects or components under the rig change.
  struct View {
    Ref<VirtualCamera> camera;
    CameraRig* rig;  // its rig(): this one or one between, so as lasting as the entry
    // The view's flag as last resolved against the animator: where its bool lives.
    std::string flag;
    Ref<Animator> animator;
    const bool* animatorFlag = nullptr;
    std::size_t animatorParameters = 0;
  };
  const std::vector<View>& views() const;
  static bool usable(const VirtualCamera* v);
  /// flag(view's flag), with the animator lookup kept in the entry.
  bool viewFlag(View& view, const VirtualCamera& v) const;

  std::map<std::string, bool, std::less<>> flags_;
  mutable std::vector<View> views_;
  mutable std::uint64_t viewsKey_ = 0;
  mutable std::uint64_t viewsStamp_ = 0;  // the engine's structure stamp when last checked
  mutable bool viewsFound_ = false;
  Ref<VirtualCamera> live_;
  float blendLeft_ = 0.0f;
  float blendTotal_ = 0.0f;
  Vec3 fromPosition_{0.0f};
  Quat fromRotation_{1, 0, 0, 0};
  float fromFov_ = 60.0f;
};

}  // namespace tf
