#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/anim/AnimatorController.h"
#include "platform/anim/HumanBones.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace tf {

class Behaviour;
class GameObject;
class Transform;

struct AnimatorStateInfo {
  std::string name;
  /// Whole part: completed loops; fraction: progress through the clip.
  float normalizedTime = 0.0f;
  float length = 0.0f;  // seconds
  float speed = 1.0f;
  bool loop = false;
  bool IsName(std::string_view n) const { return name == n; }
};

enum class AnimatorUpdateMode { Normal, UnscaledTime };

/// AlwaysAnimate writes the bones every step. CullUpdateTransforms, on frames that are not
/// drawn, keeps the state machine, clip times, parameters, events and the IK callbacks exact
/// but leaves the bones alone; the last step's pose is written, exactly as it would have
/// been, when the bones are asked for (GetBoneTransform, writePose), when the animator is
/// switched off or when a frame is drawn. Only for skeletons whose bones nothing else moves
/// or reads between steps, OnAnimatorIK callbacks included (a rider, not a moving platform).
enum class AnimatorCullingMode { AlwaysAnimate, CullUpdateTransforms };

/// Poses a skeleton (named bone Transforms under its object) from a state machine, then
/// runs the IK pass: behaviours on the object get OnAnimatorIK(layer) to set goals, which
/// are solved by two-bone IK (hands, feet) and a head look-at. Animation events call the
/// named operation through SendMessage on the object. Stepped by AnimatorSystem after
/// Update and the sequences, before LateUpdate.
class Animator final : public Component {
 public:
  Animator();
  explicit Animator(std::shared_ptr<const AnimatorController> c);
  ~Animator() override;

  float speed = 1.0f;
  AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
  AnimatorCullingMode cullingMode = AnimatorCullingMode::AlwaysAnimate;
  /// Skeleton names of the humanoid bones; change before the first frame or call Rebind.
  std::array<std::string, kHumanBoneCount> humanBoneNames;
  /// The head's local axis that points where the face looks (for look-at).
  Vec3 headForward{0.0f, 0.0f, 1.0f};
  /// Where knees and elbows bend when the limb is straight, in this object's local frame.
  Vec3 kneeBendHint{0.0f, 0.0f, 1.0f};
  Vec3 elbowBendHint{0.0f, 0.0f, -1.0f};

  void setController(std::shared_ptr<const AnimatorController> c);
  const std::shared_ptr<const AnimatorController>& controller() const { return controller_; }
  /// Finds the bones again and takes their current local poses as the rest pose.
  void Rebind();

  // ----- parameters -----
  void SetBool(std::string_view name, bool v);
  bool GetBool(std::string_view name) const;
  void SetInteger(std::string_view name, int v);
  int GetInteger(std::string_view name) const;
  void SetFloat(std::string_view name, float v);
  float GetFloat(std::string_view name) const;
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  bool HasParameter(std::string_view name) const;
  /// Where a parameter's bool (GetBool's answer) lives, for readers that poll one every
  /// frame; null when there is no such parameter. Parameters are never removed, so the
  /// address stays good while the animator lives; one missing now may be made later (a
  /// Set* of a new name), which parameterCount() shows.
  const bool* boolParameter(std::string_view name) const;
  std::size_t parameterCount() const { return params_.size(); }

  // ----- states -----
  /// Jumps to a state now. layer -1: the first layer that has the state.
  void Play(std::string_view state, int layer = -1, float normalizedTime = 0.0f);
  /// Blends from the current state into another over `seconds`.
  void CrossFade(std::string_view state, float seconds, int layer = -1);
  void CrossFadeInFixedTime(std::string_view state, float seconds, int layer = -1) {
    CrossFade(state, seconds, layer);
  }
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
  /// The state being faded into; empty name when not in a transition.
  AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
  bool IsInTransition(int layer) const;
  int layerCount() const { return static_cast<int>(layers_.size()); }
  int GetLayerIndex(std::string_view layerName) const;
  void SetLayerWeight(int layer, float w);
  float GetLayerWeight(int layer) const;

  // ----- IK (set them inside OnAnimatorIK; they are cleared before each IK pass) -----
  void SetIKPosition(AvatarIKGoal g, const Vec3& worldPosition);
  void SetIKRotation(AvatarIKGoal g, const Quat& worldRotation);
  void SetIKPositionWeight(AvatarIKGoal g, float w);
  void SetIKRotationWeight(AvatarIKGoal g, float w);
  Vec3 GetIKPosition(AvatarIKGoal g) const;
  Quat GetIKRotation(AvatarIKGoal g) const;
  float GetIKPositionWeight(AvatarIKGoal g) const;
  float GetIKRotationWeight(AvatarIKGoal g) const;
  void SetLookAtPosition(const Vec3& worldPosition);
  /// weight: overall; body and head: shares of the turn given to the chest and the head;
  /// clampWeight: 0 turns freely, 0.5 at most 90 degrees, 1 not at all.
  void SetLookAtWeight(float weight, float bodyWeight = 0.0f, float headWeight = 1.0f,
                       float eyesWeight = 0.0f, float clampWeight = 0.5f);
  /// A local rotation given to a humanoid bone in this IK pass.
  void SetBoneLocalRotation(HumanBodyBones bone, const Quat& localRotation);

  Transform* GetBoneTransform(HumanBodyBones bone) const;
  Transform* GetBoneTransform(std::string_view boneName) const;

  /// One animation step (AnimatorSystem calls this; tests may too).
  void step(float dt);
  /// Writes the pose of the last step into the bones if a culled step left it out.
  void writePose();
  bool posePending() const { return posePending_; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Param {
    AnimatorParameterType type = AnimatorParameterType::Bool;
    float f = 0.0f;
    int i = 0;
    bool b = false;
  };
  struct Playing {
    int state = -1;
    float time = 0.0f;      // seconds into the clip, not wrapped
    float previous = 0.0f;  // time before the last step
  };
  struct LayerRun {
    Playing current, next;
    float fadeDuration = 0.0f, fadeElapsed = 0.0f;
    float weight = 1.0f;
    bool inTransition = false;
  };
  struct Bone {
    std::string name;
    Ref<GameObject> object;
    Vec3 restPosition{0.0f};
    Quat restRotation{1, 0, 0, 0};
  };
  struct Goal {
    Vec3 position{0.0f};
    Quat rotation{1, 0, 0, 0};
    float positionWeight = 0.0f, rotationWeight = 0.0f;
  };
  struct PendingEvent {
    std::string function;
    MessageArg argument;
  };
  /// What the IK solve of one pass works from.
  struct IkInput {
    std::array<Goal, 4> goals{};
    Vec3 lookAtPosition{0.0f};
    float lookWeight = 0.0f, lookBody = 0.0f, lookHead = 1.0f, lookClamp = 0.5f;
    std::vector<std::pair<HumanBodyBones, Quat>> boneRotations;
  };
  /// A culled step's pose, kept to be written later: the layer times, the IK input and
  /// where the animator stood.
  struct PendingPose {
    std::vector<LayerRun> layers;
    IkInput ik;
    bool solve = false;
    Mat4 world{1.0f};
    Quat rotation{1, 0, 0, 0};
  };
  /// A transition with its names resolved against this animator's states and parameters.
  struct CompiledTransition {
    std::vector<char> fromState;  // per state: whether the transition leaves it (from any: all)
    int to = -1;
    std::vector<Param*> params;  // per condition; null: not there when compiled
  };
  struct CompiledLayer {
    std::vector<CompiledTransition> transitions;  // as the layer's
    // Per state, the transitions that may leave it in the order they are tried: those from
    // any state, then its own.
    std::vector<std::vector<std::uint32_t>> candidates;
  };

  Param* param(std::string_view name, AnimatorParameterType type, bool create);
  const Param* findParam(std::string_view name) const;
  bool conditionsHold(const AnimatorTransition& t, const CompiledTransition& ct) const;
  void consumeTriggers(const AnimatorTransition& t, const CompiledTransition& ct);
  void compileTransitions();
  void advance(LayerRun& run, const AnimatorLayer& layer, Playing& p, float dt, bool fireEvents);
  void evaluateTransitions(LayerRun& run, const AnimatorLayer& layer,
                           const CompiledLayer& compiled);
  void startTransition(LayerRun& run, const AnimatorLayer& layer, int state, float seconds);
  void samplePose(const AnimatorLayer& layer, const Playing& p, std::vector<BonePose>& out);
  int boneIndex(std::string_view name);
  const std::vector<int>& curveBones(const AnimationClip& clip);
  void applyPose(const std::vector<LayerRun>& layers);
  void collectIK(int layer);
  void solveIK(const IkInput& in);
  Transform* bone(HumanBodyBones b) const;
  void ensureBound();

  std::shared_ptr<const AnimatorController> controller_;
  // Looked up by name many times a frame (the ride sets its parameters every step); nodes
  // never move, so Param pointers stay good.
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, Param, NameHash, std::equal_to<>> params_;
  std::vector<LayerRun> layers_;
  std::vector<Bone> bones_;
  std::map<std::string, int, std::less<>> boneByName_;
  std::array<int, kHumanBoneCount> human_{};
  std::vector<int> driven_;  // bones reset to rest pose before each pose
  std::map<const AnimationClip*, std::vector<int>> clipBones_;
  std::vector<PendingEvent> events_;
  IkInput ik_;
  // The object's components with their Behaviour side (null for others), checked against
  // the object's list each pass instead of cast again; and the pass's own copy of it.
  std::vector<std::pair<Ref<Component>, Behaviour*>> ikCasts_, ikTargets_;
  std::vector<CompiledLayer> compiled_;  // per layer
  PendingPose pending_;
  bool posePending_ = false;
  bool cullable_ =
      false;  // one IK layer at most and the animator's own object is no bone it drives
  bool bound_ = false;
  std::vector<BonePose> poseA_, poseB_, result_;
  std::vector<char> setMask_;
};

/// Steps every enabled animator once per frame, in the order they were enabled.
class AnimatorSystem final : public EngineSystem {
 public:
  void add(Animator& a);
  void remove(Animator& a);
  void animate(float dt) override;
  /// A drawn frame shows every culled animator's latest pose.
  void render() override;
  std::size_t count() const;

 private:
  std::vector<Animator*> animators_;
  bool stepping_ = false;
};

}  // namespace tf
