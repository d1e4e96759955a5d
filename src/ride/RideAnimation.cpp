/*
 * Loads the rider's state machine and clips from the content folder on first use and gives a rider
 * an animator driven by them. Later calls share the loaded result, and a failed load leaves the
 * rider without an animator.
 */
#include "ride/RideAnimation.h"

#include <memory>

#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/storage/Paths.h"

namespace tf::ride {

namespace {

std::shared_ptr<const AnimatorController> riderController() {
  const RiderAnimationResult& asset = RiderAnimationAsset();
  if (!asset.controller)
    Log::warnOnce("animations.json", "rider animations not loaded: " + asset.error);
  return asset.controller;
}

}  // namespace

const RiderAnimationResult& RiderAnimationAsset() {
  // The static runs the load once, even if first calls overlap. A failure is kept too, so
  // corrected files are only read after a restart.
  static const RiderAnimationResult asset = [] {
    const std::string dir = Paths::contentDir();
    RiderAnimationResult r;
    auto set =
        AnimationSet::Load(dir + "/animations.json", dir + "/animations_rider.json", r.error);
    if (set) r.controller = set->controller;
    return r;
  }();
  return asset;
}

void AttachRiderAnimator(GameObject& rider) {
  if (auto c = riderController()) {
    // Only the drawn frames and the crash ragdoll read the rider's bones.
    rider.AddComponent<Animator>(c).cullingMode = AnimatorCullingMode::CullUpdateTransforms;
  }
}

}  // namespace tf::ride
