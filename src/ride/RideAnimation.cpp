#include "ride/RideAnimation.h"

#include <fstream>
#include <memory>
#include <sstream>

#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/storage/Paths.h"

namespace tf::ride {

namespace {

std::shared_ptr<const AnimatorController> riderController() {
  static const std::shared_ptr<const AnimatorController> controller = []() -> std::shared_ptr<const AnimatorController> {
    const std::string dir = Paths::contentDir();
    std::string error;
    auto clips = AnimationClip::LoadJson(dir + "/animations.json", error);
    if (!clips) {
      Log::warnOnce("animations.json", "rider clips not loaded: " + error);
      return nullptr;
    }
    std::vector<std::shared_ptr<const AnimationClip>> shared;
    for (AnimationClip& c : *clips) shared.push_back(std::make_shared<const AnimationClip>(std::move(c)));
    std::ifstream in(dir + "/animations_rider.json");
    std::stringstream ss;
    if (in) ss << in.rdbuf();
    auto parsed = AnimatorController::ParseJson(ss.str(), shared, "animations_rider.json", error);
    if (!parsed) {
      Log::warnOnce("animations_rider.json", "rider state machine not loaded: " + error);
      return nullptr;
    }
    return *parsed;
  }();
  return controller;
}

}  // namespace

void AttachRiderAnimator(GameObject& rider) {
  if (auto c = riderController()) {
    // Only the drawn frames and the crash ragdoll read the rider's bones.
    rider.AddComponent<Animator>(c).cullingMode = AnimatorCullingMode::CullUpdateTransforms;
  }
}

}  // namespace tf::ride
