#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "track/props/PropLinks.h"

namespace tf {

class Animator;

/// A trigger volume that drives an animator (states per layer and parameters) when objects
/// with the listed tags enter or leave it.
class PlayAnimationByTrigger : public Behaviour {
 public:
  struct AnimatorSetBool {
    std::string name;
    bool value = false;
  };
  struct AnimatorSetInt {
    std::string name;
    std::int32_t value = 0;
  };
  struct AnimatorSetFloat {
    std::string name;
    float value = 0.0f;
  };
  struct AnimatorSetTrigger {
    std::string name;
    bool state = true;
  };

  struct AnimatorTriggerEvent {
    bool useThisTriggerEvent = false;
    Ref<Animator> animator;
    bool getAnimatorByGOName = true;
    std::string animatorGOName = props::kCameraRigName;
    std::vector<std::string> activatorTags;
    std::vector<std::string> stateNamesByLayer;
    std::vector<AnimatorSetBool> setBool;
    std::vector<AnimatorSetInt> setInt;
    std::vector<AnimatorSetFloat> setFloat;
    std::vector<AnimatorSetTrigger> setTrigger;

    /// Looks the animator up by object name when none is set; a missing object is skipped.
    void FindAnimator();
    bool ActivatedBy(const GameObject& other) const;
    void ApplyAnimatorUpdates();
    void PlayAnims();
    void SetBool_All();
    void SetInt_All();
    void SetFloat_All();
    void SetTrigger_All();
  };

  AnimatorTriggerEvent triggerEnterEvent;
  AnimatorTriggerEvent triggerExitEvent;

  void Start() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;
};

}  // namespace tf
