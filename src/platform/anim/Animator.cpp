/*
 * Runs a layered state machine over animation clips and writes the blended pose, then IK, to the
 * bones. AnimatorSystem::animate calls step, which advances times and fades, takes transitions,
 * then either writes the pose at once or, when culled, keeps its inputs in pending_. writePose
 * settles such a pose later: before rendering, on a bone query, or before the controller or
 * binding changes. Clip events are queued while times advance and sent at the end of the step. The
 * compiled transitions and bone indices are caches that a change of controller discards.
 */
#include "platform/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/TwoBoneIK.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace tf {

namespace {

// The floor keeps divisions by the length finite for a clip of length 0. A state without a clip
// counts as one second long, so its exit times are plain seconds.
float clipLength(const AnimatorState& s) { return s.clip ? std::max(s.clip->length, 1e-4f) : 1.0f; }
// A state's own loop setting overrides its clip's.
bool stateLoops(const AnimatorState& s) { return s.loop.value_or(s.clip ? s.clip->loop : false); }

/// The name after "prefix:" ("mixamorig:Hips" → "Hips").
std::string_view shortName(std::string_view n) {
  const auto colon = n.rfind(':');
  return colon == std::string_view::npos ? n : n.substr(colon + 1);
}

}  // namespace

Animator::Animator() {
  for (int i = 0; i < kHumanBoneCount; ++i)
    humanBoneNames[static_cast<std::size_t>(i)] =
        std::string(kDefaultHumanBoneNames[static_cast<std::size_t>(i)]);
  // An index of -1 means the body part has no bone. The names above are read in Rebind, so
  // changing one later takes effect at the next binding.
  human_.fill(-1);
}

Animator::Animator(std::shared_ptr<const AnimatorController> c) : Animator() {
  setController(std::move(c));
}

// The system keeps raw pointers, so an animator must leave its list before it dies. At shutdown
// the engine may be gone first.
Animator::~Animator() {
  if (Engine::exists()) {
    if (auto* s = Engine::current().findSystem<AnimatorSystem>()) s->remove(*this);
  }
}

void Animator::setController(std::shared_ptr<const AnimatorController> c) {
  // The bones hold the old machine's last pose, as they would have without culling.
  writePose();
  controller_ = std::move(c);
  layers_.clear();
  clipBones_.clear();
  // Emptying this is what makes the next step compile again: step just compares its size with the
  // number of layers.
  compiled_.clear();
  // Parameters the controller declares start from its defaults; others set earlier stay.
  if (controller_) {
    for (const auto& p : controller_->parameters) {
      Param v;
      v.type = p.type;
      v.f = p.defaultFloat;
      v.i = p.defaultInt;
      v.b = p.defaultBool;
      // Assigned in place, so a pointer handed out by boolParameter still points at the same
      // parameter after a change of controller.
      params_[p.name] = v;
    }
    for (const auto& l : controller_->layers) {
      LayerRun r;
      r.weight = l.defaultWeight;
      layers_.push_back(r);
    }
  }
  // The driven bones and the right to cull both depend on the controller's clips and layers, so
  // the binding has to be made again.
  bound_ = false;
}

// Bones are looked up at the first step (or bone query), not here: a rider put together
// outside a construction scope wakes its animator before its skeleton exists.
void Animator::Awake() {}

void Animator::OnEnable() {
  if (Engine::exists()) Engine::current().system<AnimatorSystem>().add(*this);
}

void Animator::OnDisable() {
  // Whatever reads the skeleton next (a ragdoll taking the rider's pose) sees the last step's.
  if (!gameObject().destroyRequested()) writePose();
  if (Engine::exists()) {
    if (auto* s = Engine::current().findSystem<AnimatorSystem>()) s->remove(*this);
  }
}

// ----- skeleton -----

void Animator::ensureBound() {
  if (!bound_) Rebind();
}

// A pending pose refers to the old bone indices, so it is written before they are cleared.
void Animator::Rebind() {
  writePose();
  bones_.clear();
  boneByName_.clear();
  clipBones_.clear();
  driven_.clear();
  human_.fill(-1);
  bound_ = true;
  // Every object under the animator (itself included) is a possible bone; the first of a
  // name wins, depth first.
  std::vector<Transform*> stack{&transform()};
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    const std::string& n = t->gameObject().name;
    // A repeated name adds no bone, but the children of that object are still visited.
    if (!boneByName_.count(n)) {
      boneByName_.emplace(n, static_cast<int>(bones_.size()));
      // The local pose the object has at this moment becomes its rest pose, the one used wherever
      // no clip sets a value. Binding again in the middle of an animation therefore takes the
      // animated pose as rest.
      bones_.push_back(
          {n, Ref<GameObject>(&t->gameObject()), t->localPosition(), t->localRotation()});
    }
    const auto& ch = t->children();
    // Pushed in reverse so the first child is popped first, which gives the depth-first order that
    // decides between equal names.
    for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(*it);
  }
  for (int h = 0; h < kHumanBoneCount; ++h) {
    const int b = boneIndex(humanBoneNames[static_cast<std::size_t>(h)]);
    human_[static_cast<std::size_t>(h)] = b;
    // Human bones count as driven even if no clip moves them, because IK may turn them and they
    // must return to rest before the next pose.
    if (b >= 0) driven_.push_back(b);
  }
  if (controller_) {
    for (const auto& l : controller_->layers) {
      for (const auto& s : l.states) {
        if (s.clip) {
          for (int b : curveBones(*s.clip)) {
            if (b >= 0) driven_.push_back(b);
          }
        }
      }
    }
  }
  // Several clips usually move the same bones, so duplicates are removed and each bone is written
  // once per pose.
  std::sort(driven_.begin(), driven_.end());
  driven_.erase(std::unique(driven_.begin(), driven_.end()), driven_.end());
  // A culled pose is solved later with the animator pinned where it stood, so its own object
  // must not be one of the bones it moves, and one IK pass must do.
  int ikLayers = 0;
  if (controller_) {
    for (const auto& l : controller_->layers) ikLayers += l.ikPass ? 1 : 0;
  }
  // Index 0 is the animator's own object, as it is visited first, and driven_ is sorted, so its
  // front alone tells whether that object is driven. With a second IK pass the goals of the first
  // would be lost, since pending_ keeps one set.
  cullable_ = controller_ && ikLayers <= 1 && (driven_.empty() || driven_.front() != 0);
}

// An exact name wins; otherwise the first bone in binding order whose name matches after the last
// colon. "a:Hips" can therefore find "b:Hips" too. Returns -1 when nothing matches.
int Animator::boneIndex(std::string_view name) {
  auto it = boneByName_.find(name);
  if (it != boneByName_.end()) return it->second;
  // "mixamorig:Hips" also finds a bone called "Hips", and "Hips" one called "x:Hips".
  const std::string_view want = shortName(name);
  for (std::size_t i = 0; i < bones_.size(); ++i) {
    if (shortName(bones_[i].name) == want) return static_cast<int>(i);
  }
  return -1;
}

// Entry i belongs to curve i of the clip, with -1 for a missing bone, and samplePose relies on
// that pairing. The cache is keyed by the clip's address, which may be reused once a clip is
// freed, so it is cleared with the controller.
const std::vector<int>& Animator::curveBones(const AnimationClip& clip) {
  auto it = clipBones_.find(&clip);
  if (it != clipBones_.end()) return it->second;
  std::vector<int> idx;
  for (const auto& c : clip.curves) {
    const int b = boneIndex(c.bone);
    if (b < 0)
      Log::warnOnce("anim.bone." + clip.name + "." + c.bone,
                    "Animator: clip " + clip.name + " animates missing bone " + c.bone);
    idx.push_back(b);
  }
  return clipBones_.emplace(&clip, std::move(idx)).first->second;
}

// The plain lookup for the IK solver, which runs when the bones are already bound.
// GetBoneTransform is the one that binds and settles a pending pose first.
Transform* Animator::bone(HumanBodyBones b) const {
  const int i = human_[static_cast<std::size_t>(b)];
  if (i < 0) return nullptr;
  GameObject* go = bones_[static_cast<std::size_t>(i)].object.get();
  return go ? &go->transform() : nullptr;
}

Transform* Animator::GetBoneTransform(HumanBodyBones b) const {
  if (b == HumanBodyBones::LastBone) return nullptr;
  // Binding and writing the pose are put off until needed, so even this const query may have to do
  // both; the caller then sees the pose of the last step.
  auto* self = const_cast<Animator*>(this);
  self->ensureBound();
  self->writePose();
  return bone(b);
}

Transform* Animator::GetBoneTransform(std::string_view boneName) const {
  auto* self = const_cast<Animator*>(this);
  self->ensureBound();
  self->writePose();
  const int i = self->boneIndex(boneName);
  if (i < 0) return nullptr;
  GameObject* go = bones_[static_cast<std::size_t>(i)].object.get();
  return go ? &go->transform() : nullptr;
}

// ----- parameters -----

Animator::Param* Animator::param(std::string_view name, AnimatorParameterType type, bool create) {
  // An existing parameter keeps its type whichever setter is used: SetFloat on an Int parameter
  // leaves it an Int.
  auto it = params_.find(name);
  if (it != params_.end()) return &it->second;
  if (!create) return nullptr;
  // A controller that declares no parameters gets no warning; there every parameter is made on
  // first use.
  if (controller_ && !controller_->parameters.empty()) {
    Log::warnOnce("anim.param." + std::string(name),
                  "Animator: parameter " + std::string(name) + " does not exist; made");
  }
  Param p;
  p.type = type;
  return &params_.emplace(std::string(name), p).first->second;
}

const Animator::Param* Animator::findParam(std::string_view name) const {
  auto it = params_.find(name);
  return it == params_.end() ? nullptr : &it->second;
}

void Animator::SetBool(std::string_view n, bool v) {
  param(n, AnimatorParameterType::Bool, true)->b = v;
}
bool Animator::GetBool(std::string_view n) const {
  const Param* p = findParam(n);
  return p && p->b;
}
void Animator::SetInteger(std::string_view n, int v) {
  Param* p = param(n, AnimatorParameterType::Int, true);
  // The number setters fill both fields, so a getter or condition of the other kind reads a
  // matching value.
  p->i = v;
  p->f = static_cast<float>(v);
}
int Animator::GetInteger(std::string_view n) const {
  const Param* p = findParam(n);
  return p ? p->i : 0;
}
void Animator::SetFloat(std::string_view n, float v) {
  Param* p = param(n, AnimatorParameterType::Float, true);
  p->f = v;
  // Cut towards zero: 2.7 is stored as 2 and -2.7 as -2.
  p->i = static_cast<int>(v);
}
float Animator::GetFloat(std::string_view n) const {
  const Param* p = findParam(n);
  return p ? p->f : 0.0f;
}
void Animator::SetTrigger(std::string_view n) {
  // The flag stays up until a transition that tests it is taken or ResetTrigger clears it; it does
  // not lapse at the end of a frame.
  param(n, AnimatorParameterType::Trigger, true)->b = true;
}
void Animator::ResetTrigger(std::string_view n) {
  if (Param* p = param(n, AnimatorParameterType::Trigger, false)) p->b = false;
}
bool Animator::HasParameter(std::string_view n) const { return findParam(n) != nullptr; }
// Gives direct access to the flag without a name lookup on each read. Null until the parameter
// exists, so a caller must be ready to ask again.
const bool* Animator::boolParameter(std::string_view n) const {
  const Param* p = findParam(n);
  return p ? &p->b : nullptr;
}

// All conditions must hold, so a transition without any passes. A missing parameter reads as false
// and 0, which means IfNot holds for it.
bool Animator::conditionsHold(const AnimatorTransition& t, const CompiledTransition& ct) const {
  for (std::size_t i = 0; i < t.conditions.size(); ++i) {
    const AnimatorCondition& c = t.conditions[i];
    // The compiled pointer is null when the parameter did not exist at compile time; it may have
    // been made since, so the name is looked up again.
    const Param* p = ct.params[i] ? ct.params[i] : findParam(c.parameter);
    const bool b = p && p->b;
    const float v =
        p ? (p->type == AnimatorParameterType::Int ? static_cast<float>(p->i) : p->f) : 0.0f;
    bool ok = false;
    switch (c.mode) {
      case ConditionMode::If:
        ok = b;
        break;
      case ConditionMode::IfNot:
        ok = !b;
        break;
      case ConditionMode::Greater:
        ok = v > c.threshold;
        break;
      case ConditionMode::Less:
        ok = v < c.threshold;
        break;
      case ConditionMode::Equals:
        ok = v == c.threshold;
        break;
      case ConditionMode::NotEqual:
        ok = v != c.threshold;
        break;
    }
    if (!ok) return false;
  }
  return true;
}

void Animator::consumeTriggers(const AnimatorTransition& t, const CompiledTransition& ct) {
  for (std::size_t i = 0; i < t.conditions.size(); ++i) {
    Param* p = ct.params[i]
                   ? ct.params[i]
                   : param(t.conditions[i].parameter, AnimatorParameterType::Trigger, false);
    // The parameter's own type decides: a flag declared as Bool stays up even if SetTrigger raised
    // it.
    if (p && p->type == AnimatorParameterType::Trigger) p->b = false;
  }
}

// Names are resolved once per controller rather than compared every step. Parameters live
// in a map, so the pointers stay good until the animator goes.
void Animator::compileTransitions() {
  compiled_.clear();
  if (!controller_) return;
  for (const auto& L : controller_->layers) {
    CompiledLayer& layer = compiled_.emplace_back();
    std::vector<CompiledTransition>& out = layer.transitions;
    for (const auto& t : L.transitions) {
      CompiledTransition ct;
      // One flag per state of the layer, true when this transition may leave it; an empty source
      // name fits every state.
      ct.fromState.resize(L.states.size());
      for (std::size_t s = 0; s < L.states.size(); ++s)
        ct.fromState[s] = t.from.empty() || t.from == L.states[s].name;
      // A target name the layer does not have gives a negative index, and evaluateTransitions
      // passes over it.
      ct.to = L.stateIndex(t.to);
      for (const auto& c : t.conditions) {
        auto it = params_.find(c.parameter);
        ct.params.push_back(it == params_.end() ? nullptr : &it->second);
      }
      out.push_back(std::move(ct));
    }
    layer.candidates.resize(L.states.size());
    for (std::size_t s = 0; s < L.states.size(); ++s) {
      // The first pass collects transitions from any state, the second the state's own, each in
      // the controller's order. With 0: Idle to Run, 1: any to Fall and 2: Idle to Jump, the list
      // for Idle is 1, 0, 2.
      for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t ti = 0; ti < L.transitions.size(); ++ti) {
          if (L.transitions[ti].from.empty() != (pass == 0) || !out[ti].fromState[s]) continue;
          layer.candidates[s].push_back(static_cast<std::uint32_t>(ti));
        }
      }
    }
  }
}

// ----- states -----

namespace {
// A layer of 0 or more restricts the search to that layer; a negative one takes the first layer
// that has the state. Returns -1 when there is none.
int findLayerWithState(const AnimatorController& c, std::string_view state, int layer) {
  if (layer >= 0) {
    return layer < static_cast<int>(c.layers.size()) &&
                   c.layers[static_cast<std::size_t>(layer)].stateIndex(state) >= 0
               ? layer
               : -1;
  }
  for (std::size_t i = 0; i < c.layers.size(); ++i) {
    if (c.layers[i].stateIndex(state) >= 0) return static_cast<int>(i);
  }
  return -1;
}

// The layer holding the state, warning once about a name no layer has.
int layerForState(const AnimatorController& c, std::string_view state, int layer) {
  const int l = findLayerWithState(c, state, layer);
  if (l < 0)
    Log::warnOnce("anim.state." + std::string(state),
                  "Animator: no state named " + std::string(state));
  return l;
}
}  // namespace

// Switches at once and drops any fade under way. Playing the current state again restarts it,
// which is how a repeated cheer starts over.
void Animator::Play(std::string_view state, int layer, float normalizedTime) {
  if (!controller_) return;
  const int l = layerForState(*controller_, state, layer);
  if (l < 0) return;
  const AnimatorLayer& L = controller_->layers[static_cast<std::size_t>(l)];
  LayerRun& r = layers_[static_cast<std::size_t>(l)];
  r.current.state = L.stateIndex(state);
  // The start is a share of the clip: 0.5 of a 2 s clip begins at 1 s.
  r.current.time = normalizedTime * clipLength(L.states[static_cast<std::size_t>(r.current.state)]);
  // Set equal to the new time so that the jump does not count as having passed an exit point.
  r.current.previous = r.current.time;
  r.inTransition = false;
  r.next = {};
}

void Animator::CrossFade(std::string_view state, float seconds, int layer) {
  if (!controller_) return;
  const int l = layerForState(*controller_, state, layer);
  if (l < 0) return;
  const AnimatorLayer& L = controller_->layers[static_cast<std::size_t>(l)];
  LayerRun& r = layers_[static_cast<std::size_t>(l)];
  // With no current state there is nothing to fade from, so the state is played outright.
  if (r.current.state < 0 || seconds <= 0.0f) {
    Play(state, l, 0.0f);
    return;
  }
  startTransition(r, L, L.stateIndex(state), seconds);
}

// Begins a fade from the current state, or switches at once when the time is zero or less. If a
// 0.4 s fade is interrupted at 0.3 s, its target becomes the new source; at 0.1 s the old source
// stays and the half-shown target is dropped.
void Animator::startTransition(LayerRun& r, const AnimatorLayer& L, int state, float seconds) {
  if (seconds <= 0.0f) {
    r.current = {state, 0.0f};
    r.inTransition = false;
    r.next = {};
    return;
  }
  // A fade interrupted by another keeps the state it was fading into as the source.
  if (r.inTransition && r.fadeElapsed >= 0.5f * r.fadeDuration) r.current = r.next;
  r.next = {state, 0.0f};
  r.inTransition = true;
  r.fadeDuration = seconds;
  r.fadeElapsed = 0.0f;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
  AnimatorStateInfo info;
  if (!controller_ || layer < 0 || layer >= static_cast<int>(layers_.size())) return info;
  const LayerRun& r = layers_[static_cast<std::size_t>(layer)];
  const AnimatorLayer& L = controller_->layers[static_cast<std::size_t>(layer)];
  int s = r.current.state;
  float t = r.current.time;
  // Before the first step no state has been entered yet, so the default state is reported at time
  // 0, the one the step will start.
  if (s < 0) {
    s = L.stateIndex(L.defaultState);
    t = 0.0f;
  }
  if (s < 0) return info;
  const AnimatorState& st = L.states[static_cast<std::size_t>(s)];
  info.name = st.name;
  info.length = clipLength(st);
  // Times are not wrapped for loops, so 2.5 means halfway through the third pass.
  info.normalizedTime = t / info.length;
  info.speed = st.speed;
  info.loop = stateLoops(st);
  return info;
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
  AnimatorStateInfo info;
  // Outside a fade the empty info comes back, whose name matches no real state.
  if (!IsInTransition(layer)) return info;
  const LayerRun& r = layers_[static_cast<std::size_t>(layer)];
  const AnimatorState& st = controller_->layers[static_cast<std::size_t>(layer)]
                                .states[static_cast<std::size_t>(r.next.state)];
  info.name = st.name;
  info.length = clipLength(st);
  info.normalizedTime = r.next.time / info.length;
  info.speed = st.speed;
  info.loop = stateLoops(st);
  return info;
}

bool Animator::IsInTransition(int layer) const {
  return controller_ && layer >= 0 && layer < static_cast<int>(layers_.size()) &&
         layers_[static_cast<std::size_t>(layer)].inTransition;
}

int Animator::GetLayerIndex(std::string_view n) const {
  if (!controller_) return -1;
  for (std::size_t i = 0; i < controller_->layers.size(); ++i) {
    if (controller_->layers[i].name == n) return static_cast<int>(i);
  }
  return -1;
}

void Animator::SetLayerWeight(int layer, float w) {
  if (layer >= 0 && layer < static_cast<int>(layers_.size()))
    layers_[static_cast<std::size_t>(layer)].weight = mathf::Clamp01(w);
}

float Animator::GetLayerWeight(int layer) const {
  if (layer < 0 || layer >= static_cast<int>(layers_.size())) return 0.0f;
  // The base layer is applied in full whatever weight was stored for it, and applyPose makes the
  // same exception.
  return layer == 0 ? 1.0f : layers_[static_cast<std::size_t>(layer)].weight;
}

// ----- IK goals -----

void Animator::SetIKPosition(AvatarIKGoal g, const Vec3& p) {
  ik_.goals[static_cast<std::size_t>(g)].position = p;
}
void Animator::SetIKRotation(AvatarIKGoal g, const Quat& q) {
  ik_.goals[static_cast<std::size_t>(g)].rotation = q;
}
void Animator::SetIKPositionWeight(AvatarIKGoal g, float w) {
  // collectIK zeroes the weights before it calls the behaviours, so a weight has to be set inside
  // OnAnimatorIK on each pass; one set elsewhere is gone before the solve. Positions and rotations
  // do persist.
  ik_.goals[static_cast<std::size_t>(g)].positionWeight = mathf::Clamp01(w);
}
void Animator::SetIKRotationWeight(AvatarIKGoal g, float w) {
  ik_.goals[static_cast<std::size_t>(g)].rotationWeight = mathf::Clamp01(w);
}
Vec3 Animator::GetIKPosition(AvatarIKGoal g) const {
  return ik_.goals[static_cast<std::size_t>(g)].position;
}
Quat Animator::GetIKRotation(AvatarIKGoal g) const {
  return ik_.goals[static_cast<std::size_t>(g)].rotation;
}
float Animator::GetIKPositionWeight(AvatarIKGoal g) const {
  return ik_.goals[static_cast<std::size_t>(g)].positionWeight;
}
float Animator::GetIKRotationWeight(AvatarIKGoal g) const {
  return ik_.goals[static_cast<std::size_t>(g)].rotationWeight;
}
void Animator::SetLookAtPosition(const Vec3& p) { ik_.lookAtPosition = p; }
void Animator::SetLookAtWeight(float weight, float bodyWeight, float headWeight, float,
                               float clampWeight) {
  ik_.lookWeight = mathf::Clamp01(weight);
  ik_.lookBody = mathf::Clamp01(bodyWeight);
  ik_.lookHead = mathf::Clamp01(headWeight);
  ik_.lookClamp = mathf::Clamp01(clampWeight);
}
void Animator::SetBoneLocalRotation(HumanBodyBones b, const Quat& q) {
  // Queued rather than applied, because the pose about to be written would overwrite it. solveIK
  // applies the queue in order, so the last rotation for a bone wins.
  if (b != HumanBodyBones::LastBone) ik_.boneRotations.emplace_back(b, q);
}

// ----- the step -----

void Animator::advance(LayerRun&, const AnimatorLayer& L, Playing& p, float dt, bool fireEvents) {
  if (p.state < 0) return;
  const AnimatorState& st = L.states[static_cast<std::size_t>(p.state)];
  const float before = p.time;
  p.previous = before;
  // The time runs on past the clip's end, also for one-shot states; samplePose wraps or clamps it.
  // This is what lets exit times above 1 work.
  p.time += dt * st.speed;
  // A paused or backward step passes no events.
  if (!fireEvents || !st.clip || st.clip->events.empty() || p.time <= before) return;
  const float len = clipLength(st);
  const bool loops = stateLoops(st);
  // Events in [before, after); a looping clip passes its events once per cycle.
  const float after = p.time;
  // With a 1 s clip, an event at 0.9 and a step from 0.85 to 1.95, cycles 0 and 1 are tested and
  // the event is queued twice, at 0.9 and 1.9.
  const int firstCycle = loops ? static_cast<int>(std::floor(before / len)) : 0;
  const int lastCycle = loops ? static_cast<int>(std::floor(after / len)) : 0;
  // The cap of 64 cycles bounds the work when a long step meets a very short clip; later cycles of
  // that step send nothing.
  for (int cycle = firstCycle; cycle <= lastCycle && cycle - firstCycle < 64; ++cycle) {
    for (const auto& e : st.clip->events) {
      const float at = static_cast<float>(cycle) * len + e.time;
      // An event exactly at the end of this step waits for the next one, where it is the start, so
      // it is not sent twice.
      if (at >= before && at < after) events_.push_back({e.function, e.argument});
    }
  }
}

void Animator::evaluateTransitions(LayerRun& r, const AnimatorLayer& L,
                                   const CompiledLayer& compiled) {
  // Nothing is tested during a fade, so just CrossFade or Play can interrupt one; triggers raised
  // meanwhile wait.
  if (r.inTransition || r.current.state < 0) return;
  const AnimatorState& cur = L.states[static_cast<std::size_t>(r.current.state)];
  const float len = clipLength(cur);
  const float norm = r.current.time / len;
  const float prevNorm = r.current.previous / len;
  const bool loops = stateLoops(cur);
  auto exitReached = [&](float exitTime) {
    // A looping state leaves only as it passes the exit point of some pass; a one-shot
    // state any time after it.
    if (!loops || exitTime >= 1.0f) return norm >= exitTime;
    // Exit time 0.75, moving from 1.70 to 1.80: floor(0.95) is 0 and floor(1.05) is 1, so the exit
    // point was passed in this step.
    return std::floor(norm - exitTime) > std::floor(prevNorm - exitTime);
  };
  // Transitions from any state are checked before the current state's own, in order: the
  // state's candidate list holds exactly those, in that order.
  const std::size_t state = static_cast<std::size_t>(r.current.state);
  const std::vector<CompiledTransition>& all = compiled.transitions;
  if (state >= compiled.candidates.size()) return;
  for (const std::uint32_t ti : compiled.candidates[state]) {
    const AnimatorTransition& t = L.transitions[ti];
    const CompiledTransition& ct = all[ti];
    const bool fromAny = t.from.empty();
    const int to = ct.to;
    // Without this an any-state transition whose condition stays true would restart its own target
    // again and again. A state's own transition to itself is allowed.
    if (to < 0 || (fromAny && to == r.current.state)) continue;
    if (t.hasExitTime && !exitReached(t.exitTime)) continue;
    if (!conditionsHold(t, ct)) continue;
    // Triggers are used up only once the transition is certain; one still waiting for its exit
    // time leaves them raised.
    consumeTriggers(t, ct);
    startTransition(r, L, to, t.duration);
    return;
  }
}

void Animator::samplePose(const AnimatorLayer& L, const Playing& p, std::vector<BonePose>& out) {
  // Every bone starts unset, so leaving early for a state without a clip gives a pose that changes
  // nothing.
  out.assign(bones_.size(), BonePose{});
  if (p.state < 0) return;
  const AnimatorState& st = L.states[static_cast<std::size_t>(p.state)];
  if (!st.clip) return;
  const float len = clipLength(st);
  float t = p.time;
  if (stateLoops(st)) {
    // At 2.3 s a looping 1 s clip is sampled at 0.3; a one-shot holds its last pose instead.
    t = mathf::Repeat(t, len);
  } else {
    t = std::clamp(t, 0.0f, len);
  }
  const auto& idx = curveBones(*st.clip);
  for (std::size_t c = 0; c < st.clip->curves.size(); ++c) {
    if (idx[c] >= 0) out[static_cast<std::size_t>(idx[c])] = st.clip->sample(st.clip->curves[c], t);
  }
}

// Works from the layer times passed in, not from layers_, so writePose can reproduce the pose of a
// culled step from its copy.
void Animator::applyPose(const std::vector<LayerRun>& layers) {
  const std::size_t n = bones_.size();
  result_.assign(n, BonePose{});
  setMask_.assign(n, 0);
  for (std::size_t li = 0; li < layers.size(); ++li) {
    const AnimatorLayer& L = controller_->layers[li];
    const LayerRun& r = layers[li];
    const float w = li == 0 ? 1.0f : r.weight;
    if (w <= 0.0f) continue;
    samplePose(L, r.current, poseA_);
    if (r.inTransition) {
      samplePose(L, r.next, poseB_);
      // The duration is above zero here, since startTransition handles instant changes without a
      // fade.
      const float f = mathf::Clamp01(r.fadeElapsed / r.fadeDuration);
      for (std::size_t b = 0; b < n; ++b) {
        const Bone& bone = bones_[b];
        BonePose& a = poseA_[b];
        const BonePose& nb = poseB_[b];
        // A bone keyed in just one of the two states fades to or from its rest pose. At f = 0.25,
        // a value of 2 with rest 0 and no key in the next state gives 1.5.
        if (a.position || nb.position) {
          a.position = vec::Lerp(a.position.value_or(bone.restPosition),
                                 nb.position.value_or(bone.restPosition), f);
        }
        if (a.rotation || nb.rotation) {
          a.rotation = quat::Slerp(a.rotation.value_or(bone.restRotation),
                                   nb.rotation.value_or(bone.restRotation), f);
        }
      }
    }
    for (std::size_t b = 0; b < n; ++b) {
      const BonePose& p = poseA_[b];
      BonePose& out = result_[b];
      const Bone& bone = bones_[b];
      // Layers override in order: full weight replaces what lower layers gave, less blends from
      // it, or from rest if they gave nothing. Bones this layer does not key keep the lower
      // result.
      if (p.position)
        out.position = w >= 1.0f
                           ? *p.position
                           : vec::Lerp(out.position.value_or(bone.restPosition), *p.position, w);
      if (p.rotation)
        out.rotation = w >= 1.0f
                           ? *p.rotation
                           : quat::Slerp(out.rotation.value_or(bone.restRotation), *p.rotation, w);
      if (p.position || p.rotation) setMask_[b] = 1;
    }
  }
  // Driven bones start from their rest pose each frame, so the IK of the last frame does
  // not pile up on bones no clip moves.
  for (int b : driven_) {
    Bone& bone = bones_[static_cast<std::size_t>(b)];
    GameObject* go = bone.object.get();
    // A bone destroyed since binding is passed over; its index stays taken so the others remain
    // valid.
    if (!go) continue;
    const BonePose& p = result_[static_cast<std::size_t>(b)];
    go->transform().setLocalPosition(p.position.value_or(bone.restPosition));
    go->transform().setLocalRotation(p.rotation.value_or(bone.restRotation));
  }
}

void Animator::collectIK(int layer) {
  // Each pass starts with no pull at all, so a behaviour that stops setting its goals lets go of
  // the limb at once.
  for (auto& g : ik_.goals) g.positionWeight = g.rotationWeight = 0.0f;
  ik_.lookWeight = 0.0f;
  ik_.boneRotations.clear();
  // Behaviours may add or destroy components from their callback: take the list first, into a
  // kept buffer so the pass allocates nothing once warmed up.
  const auto& components = gameObject().components();
  bool same = ikCasts_.size() == components.size();
  for (std::size_t i = 0; same && i < components.size(); ++i)
    same = ikCasts_[i].first == Ref<Component>(components[i].get());
  // The casts are done again only when the component list has changed since the last pass.
  if (!same) {
    ikCasts_.clear();
    for (const auto& c : components)
      ikCasts_.emplace_back(c.get(), dynamic_cast<Behaviour*>(c.get()));
  }
  std::vector<std::pair<Ref<Component>, Behaviour*>>& targets = ikTargets_;
  targets.clear();
  for (const auto& entry : ikCasts_) {
    if (entry.second) targets.push_back(entry);
  }
  for (std::size_t i = 0; i < targets.size(); ++i) {
    // A target destroyed by an earlier one's callback reads as gone.
    if (!targets[i].first) continue;
    Behaviour* b = targets[i].second;
    if (b->isActiveAndEnabled()) b->OnAnimatorIK(layer);
  }
}

// The order matters: fixed bone rotations first, then the look, then the limbs. Turning the chest
// moves the shoulders, so arms solved earlier would be pulled off their targets.
void Animator::solveIK(const IkInput& in) {
  for (const auto& [b, q] : in.boneRotations) {
    if (Transform* t = bone(b)) t->setLocalRotation(q);
  }
  if (in.lookWeight > 0.0f) {
    // A clamp of 0 allows the full 180 degrees, 0.5 allows 90 and 1 allows no turn.
    const float maxDeg = 180.0f * (1.0f - in.lookClamp);
    if (in.lookBody > 0.0f) {
      Transform* chest = bone(HumanBodyBones::Chest);
      if (!chest) chest = bone(HumanBodyBones::Spine);
      // The chest takes half of the body's share: look weight 1 and body weight 0.4 turn it by 0.2
      // of the way. The head is aimed after it, from where the chest has carried it.
      if (chest)
        RotateToward(*chest, headForward, in.lookAtPosition, in.lookWeight * in.lookBody * 0.5f,
                     maxDeg);
    }
    if (Transform* head = bone(HumanBodyBones::Head)) {
      RotateToward(*head, headForward, in.lookAtPosition, in.lookWeight * in.lookHead, maxDeg);
    } else {
      Log::warnOnce("anim.ik.head", "Animator: look-at without a head bone");
    }
  }
  struct Limb {
    AvatarIKGoal goal;
    HumanBodyBones upper, mid, end;
    bool leg;
  };
  static const Limb limbs[] = {
      {AvatarIKGoal::LeftFoot, HumanBodyBones::LeftUpperLeg, HumanBodyBones::LeftLowerLeg,
       HumanBodyBones::LeftFoot, true},
      {AvatarIKGoal::RightFoot, HumanBodyBones::RightUpperLeg, HumanBodyBones::RightLowerLeg,
       HumanBodyBones::RightFoot, true},
      {AvatarIKGoal::LeftHand, HumanBodyBones::LeftUpperArm, HumanBodyBones::LeftLowerArm,
       HumanBodyBones::LeftHand, false},
      {AvatarIKGoal::RightHand, HumanBodyBones::RightUpperArm, HumanBodyBones::RightLowerArm,
       HumanBodyBones::RightHand, false},
  };
  for (const Limb& l : limbs) {
    const Goal& g = in.goals[static_cast<std::size_t>(l.goal)];
    // A goal with no weight costs nothing and gives no warning about missing bones.
    if (g.positionWeight <= 0.0f && g.rotationWeight <= 0.0f) continue;
    Transform* u = bone(l.upper);
    Transform* m = bone(l.mid);
    Transform* e = bone(l.end);
    if (!u || !m || !e) {
      Log::warnOnce("anim.ik.limb", "Animator: an IK goal is set but its limb's bones are missing");
      continue;
    }
    // The hint is in the animated object's frame.
    SolveTwoBoneIK(*u, *m, *e, g.position, g.positionWeight,
                   transform().rotation() * (l.leg ? kneeBendHint : elbowBendHint));
    // Done after the limb is solved, because bending the upper bones also turns the end bone. The
    // blend starts from the rotation it has then.
    if (g.rotationWeight > 0.0f)
      e->setRotation(quat::Slerp(e->rotation(), g.rotation, g.rotationWeight));
  }
}

// Order within a step: times, transitions, pose, IK, events. Each stage uses what the one before
// it left.
void Animator::step(float dt) {
  ensureBound();
  if (compiled_.size() != layers_.size()) compileTransitions();
  // The unscaled time replaces the step given, but speed still applies to it. At speed 0 the times
  // stand still while the pose and IK are still worked out.
  if (updateMode == AnimatorUpdateMode::UnscaledTime) dt = Time::unscaledDeltaTime();
  dt *= speed;
  // A pose left out by the previous step is superseded by this one.
  posePending_ = false;
  if (controller_) {
    for (std::size_t li = 0; li < layers_.size(); ++li) {
      const AnimatorLayer& L = controller_->layers[li];
      LayerRun& r = layers_[li];
      // Entered on the first step after a controller is set, unless Play chose a state before. If
      // the default name is unknown the index stays negative and the layer does nothing.
      if (r.current.state < 0) {
        r.current.state = L.stateIndex(L.defaultState);
        r.current.time = 0.0f;
      }
      // A layer with no weight still advances and changes state, so it is at the right place when
      // its weight rises, but its clip events are not sent.
      const bool audible = li == 0 || r.weight > 0.0f;
      advance(r, L, r.current, dt, audible);
      if (r.inTransition) {
        // Both states run during a fade, so the incoming clip is already under way, events
        // included, when it takes over.
        advance(r, L, r.next, dt, audible);
        r.fadeElapsed += dt;
        if (r.fadeElapsed >= r.fadeDuration) {
          // The incoming state keeps its time, so the motion goes on without a jump.
          r.current = r.next;
          r.next = {};
          r.inTransition = false;
        }
      }
      // Comes after the times have moved so that exit points passed in this step are seen. A fade
      // that has just ended can lead straight into the next transition.
      evaluateTransitions(r, L, compiled_[li]);
    }
    const bool cull = cullingMode == AnimatorCullingMode::CullUpdateTransforms && cullable_ &&
                      Engine::exists() && !Engine::current().renderFrames;
    if (cull) {
      // The IK callbacks read the scene as it is now; their goals and where the animator
      // stands are kept with the layer times, so a later write gives this very pose.
      pending_.layers = layers_;
      pending_.solve = false;
      for (std::size_t li = 0; li < controller_->layers.size(); ++li) {
        if (!controller_->layers[li].ikPass) continue;
        collectIK(static_cast<int>(li));
        pending_.ik = ik_;
        pending_.solve = true;
      }
      pending_.world = transform().localToWorldMatrix();
      pending_.rotation = transform().rotation();
      posePending_ = true;
    } else {
      applyPose(layers_);
      for (std::size_t li = 0; li < controller_->layers.size(); ++li) {
        if (!controller_->layers[li].ikPass) continue;
        collectIK(static_cast<int>(li));
        solveIK(ik_);
      }
    }
  } else {
    // Without a controller there is no pose to write: the behaviours' goals act on the bones as
    // they stand, each step on top of the last.
    collectIK(0);
    solveIK(ik_);
  }
  // Events last: their handlers see this frame's states and may change them.
  std::vector<PendingEvent> fire;
  // Swapped into a local list, so handlers that queue new events do not disturb the loop.
  fire.swap(events_);
  Ref<GameObject> self(&gameObject());
  for (const auto& e : fire) {
    // A handler may destroy this object, so the loop uses locals alone from here and stops when
    // the object is gone.
    if (!self) break;
    if (!self->SendMessage(e.function, e.argument)) {
      Log::warnOnce("anim.event." + e.function,
                    "Animator: no receiver for animation event " + e.function);
    }
  }
}

void Animator::writePose() {
  if (!posePending_) return;
  // Cleared before the work so that the same pose is not written twice.
  posePending_ = false;
  if (!controller_) return;
  Transform& self = transform();
  // The object may have moved since the step, while the IK goals were set for where it stood then.
  // Pinning its world placement during the write gives the limbs the same reach as in an unculled
  // step.
  self.beginPinnedWorld(pending_.world, pending_.rotation);
  applyPose(pending_.layers);
  if (pending_.solve) solveIK(pending_.ik);
  self.endPinnedWorld();
}

// ----- system -----

void AnimatorSystem::add(Animator& a) {
  // Adding an animator that is already listed changes nothing, so it is not stepped twice a frame.
  if (std::find(animators_.begin(), animators_.end(), &a) == animators_.end())
    animators_.push_back(&a);
}

void AnimatorSystem::remove(Animator& a) {
  auto it = std::find(animators_.begin(), animators_.end(), &a);
  if (it == animators_.end()) return;
  // Erasing during the pass would shift the later entries and the loop would miss one, so the slot
  // is just emptied.
  if (stepping_) {
    *it = nullptr;  // compacted after the pass
  } else {
    animators_.erase(it);
  }
}

void AnimatorSystem::animate(float dt) {
  stepping_ = true;
  // Goes by index and reads the size each time, because a step can enable further animators and
  // grow the list; those are stepped in this same pass.
  for (std::size_t i = 0; i < animators_.size(); ++i) {
    // The reference notices if the animator goes away, and it covers slots emptied earlier in the
    // pass.
    Ref<Animator> a(animators_[i]);
    if (a && a->isActiveAndEnabled()) a->step(dt);
  }
  stepping_ = false;
  std::erase(animators_, nullptr);
}

void AnimatorSystem::render() {
  for (Animator* a : animators_) {
    // Settles poses left over from steps taken while no frames were drawn; the others are already
    // on their bones.
    if (a && a->posePending()) a->writePose();
  }
}

// Slots emptied during a pass are not counted.
std::size_t AnimatorSystem::count() const {
  return static_cast<std::size_t>(
      std::count_if(animators_.begin(), animators_.end(), [](Animator* a) { return a; }));
}

}  // namespace tf
