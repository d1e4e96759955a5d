/*
 * Moves each usable view toward its targets with damping, picks one view by flags and priority,
 * and writes that view's pose to the output camera. CameraRig::LateUpdate() passes the frame time
 * to CameraRig::Step(), which chooses the view, starts a blend if the choice changed, steps the
 * views and only then reads the chosen pose. The list of views is cached and shared by cameras(),
 * activeCamera() and Step(); it is rebuilt when the hierarchy under the rig changes, while
 * activity is checked on each use.
 */
#include "platform/render/VirtualCamera.h"

#include <cmath>

#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"

namespace tf {

namespace {
/// Share of the remaining gap closed in dt for a time constant tau (frame-rate independent).
float closeFraction(float dt, float tau) {
  // A negative dt, which Snap() passes, closes the whole gap, as does a zero time constant, which
  // would otherwise be divided by. With dt and tau both 0.3 the share is 1 - 1/e, about 0.63.
  if (dt < 0.0f || tau <= 0.0f) return 1.0f;
  return 1.0f - std::exp(-dt / tau);
}
}  // namespace

CameraRig* VirtualCamera::rig() const {
  Transform* p = transform().parent();
  return p ? p->gameObject().GetComponentInParent<CameraRig>() : nullptr;
}

Transform* VirtualCamera::followTarget() const {
  if (follow) return &follow->transform();
  CameraRig* r = rig();
  return r && r->follow ? &r->follow->transform() : nullptr;
}

Transform* VirtualCamera::lookAtTarget() const {
  if (lookAt) return &lookAt->transform();
  CameraRig* r = rig();
  return r && r->lookAt ? &r->lookAt->transform() : nullptr;
}

const VirtualCamera::Fractions& VirtualCamera::fractions(float dt) {
  for (const Fractions& f : fractions_) {
    if (f.dt == dt && f.damping.x == damping.x && f.damping.y == damping.y &&
        f.damping.z == damping.z && f.aimDamping == aimDamping)
      return f;
  }
  // No slot matches, so the two are overwritten in turn and the older entry goes.
  Fractions& f = fractions_[fractionsNext_];
  fractionsNext_ = 1 - fractionsNext_;
  f.dt = dt;
  f.damping = damping;
  f.aimDamping = aimDamping;
  f.follow = {closeFraction(dt, damping.x), closeFraction(dt, damping.y),
              closeFraction(dt, damping.z)};
  f.aim = closeFraction(dt, aimDamping);
  return f;
}

void VirtualCamera::Step(float dt, CameraRig* r) {
  Transform& self = transform();
  Transform* f =
      follow ? &follow->transform() : (r && r->follow ? &r->follow->transform() : nullptr);
  Transform* l =
      lookAt ? &lookAt->transform() : (r && r->lookAt ? &r->lookAt->transform() : nullptr);
  const Fractions& share = fractions(dt);
  if (f) {
    const Vec3 want = f->position() + followOffset;
    Vec3 p = self.position();
    p.x += (want.x - p.x) * share.follow.x;
    p.y += (want.y - p.y) * share.follow.y;
    p.z += (want.z - p.z) * share.follow.z;
    self.setPosition(p);
  }
  if (l) {
    // Taken after the follow move, so the view aims from its new position.
    const Vec3 dir = l->position() + lookAtOffset - self.position();
    if (glm::length(dir) > 1e-5f) {
      const Quat want = quat::LookRotation(dir);
      self.setRotation(quat::Slerp(self.rotation(), want, share.aim));
    }
  }
}

bool CameraRig::flag(std::string_view name) const {
  auto it = flags_.find(name);
  // A stored false does not veto the flag; the animator and flagSource are still asked.
  if (it != flags_.end() && it->second) return true;
  const Animator* a = animator ? animator.get() : gameObject().GetComponent<Animator>();
  if (a && a->HasParameter(name) && a->GetBool(name)) return true;
  return flagSource && flagSource(name);
}

bool CameraRig::viewFlag(View& view, const VirtualCamera& v) const {
  if (!flags_.empty()) {
    auto it = flags_.find(v.flag);
    if (it != flags_.end() && it->second) return true;
  }
  Animator* a = animator ? animator.get() : gameObject().GetComponent<Animator>();
  if (a) {
    // The name is looked up again when the animator or the view's flag changed, or when the last
    // lookup found nothing and the parameter count differs since. Otherwise the kept pointer is
    // read directly, which saves the search by name.
    if (view.animator.get() != a || view.flag != v.flag ||
        (!view.animatorFlag && view.animatorParameters != a->parameterCount())) {
      view.flag = v.flag;
      view.animator = a;
      view.animatorFlag = a->boolParameter(v.flag);
      view.animatorParameters = a->parameterCount();
    }
    if (view.animatorFlag && *view.animatorFlag) return true;
  }
  return flagSource && flagSource(v.flag);
}

namespace {
// Order-sensitive key of the objects and components under (and at) an object.
void hierarchyKey(const GameObject& go, std::uint64_t& key) {
  auto mix = [&](std::uint64_t v) { key = (key ^ v) * 0x100000001b3ull + (key >> 29); };
  for (const auto& c : go.components()) mix((std::uint64_t{c->slot()} << 32) | c->generation());
  const auto& children = go.transform().children();
  // The child count keeps nestings apart: a chain of three objects mixes in 1, 1, 0, a parent with
  // two children 2, 0, 0.
  mix(children.size() + 0x9e3779b97f4a7c15ull);
  for (const Transform* t : children) hierarchyKey(t->gameObject(), key);
}
}  // namespace

const std::vector<CameraRig::View>& CameraRig::views() const {
  // Nothing anywhere was made, destroyed or moved in the hierarchy since the last look.
  const std::uint64_t stamp = Engine::current().structureStamp();
  if (viewsFound_ && stamp == viewsStamp_) return views_;
  viewsStamp_ = stamp;
  // The stamp covers the whole engine, so the key tells whether this rig's own subtree changed. If
  // not, the entries stay, and with them their resolved animator flags.
  std::uint64_t key = 0xcbf29ce484222325ull;
  hierarchyKey(gameObject(), key);
  if (!viewsFound_ || key != viewsKey_) {
    views_.clear();
    for (VirtualCamera* v : gameObject().GetComponentsInChildren<VirtualCamera>(true))
      views_.push_back({v, v->rig(), {}, {}, nullptr, 0});
    viewsKey_ = key;
    viewsFound_ = true;
  }
  return views_;
}

bool CameraRig::usable(const VirtualCamera* v) {
  return v && !v->destroyRequested() && v->isActiveAndEnabled();
}

std::vector<VirtualCamera*> CameraRig::cameras() const {
  std::vector<VirtualCamera*> out;
  for (const View& view : views()) {
    if (VirtualCamera* v = view.camera.get(); usable(v)) out.push_back(v);
  }
  return out;
}

VirtualCamera* CameraRig::activeCamera() const {
  VirtualCamera* flagged = nullptr;
  VirtualCamera* fallback = nullptr;
  views();
  for (View& view : views_) {
    VirtualCamera* v = view.camera.get();
    if (!usable(v)) continue;
    if (v->flag.empty()) {
      // Strictly greater, so among equal priorities the first in hierarchy order wins.
      if (!fallback || v->priority > fallback->priority) fallback = v;
    } else if (viewFlag(view, *v)) {
      if (!flagged || v->priority > flagged->priority) flagged = v;
    }
  }
  return flagged ? flagged : fallback;
}

void CameraRig::LateUpdate() { Step(Time::deltaTime()); }

void CameraRig::Step(float dt) {
  VirtualCamera* active = activeCamera();
  Camera* out = outputCamera ? outputCamera->GetComponent<Camera>() : Camera::main();
  VirtualCamera* previous = live_.get();
  if (active != previous && active) {
    // The subject stays when the view changes: a view with no targets of its own (and none
    // on the rig) takes over the previous view's.
    if (previous) {
      // The target is written into the view's own field, so it stays there after this switch.
      if (!active->followTarget()) active->setFollow(previous->followTarget());
      if (!active->lookAtTarget()) active->setLookAt(previous->lookAtTarget());
    }
    if (out && previous && blendTime > 0.0f) {
      // Starts from the camera's present pose, so a change in the middle of a blend does not jump.
      fromPosition_ = out->transform().position();
      fromRotation_ = out->transform().rotation();
      fromFov_ = out->fieldOfView;
      blendLeft_ = blendTotal_ = blendTime;
    } else {
      blendLeft_ = 0.0f;
      active->Snap();  // the first view starts in place
    }
    live_ = active;
  }
  // Views that are not chosen are stepped too, so they keep following their targets until they are
  // picked.
  for (const View& view : views()) {
    if (VirtualCamera* v = view.camera.get(); usable(v)) v->Step(dt, view.rig);
  }
  if (!active || !out) return;
  Vec3 pos = active->transform().position();
  Quat rot = active->transform().rotation();
  float fov = active->fieldOfView;
  if (blendLeft_ > 0.0f) {
    // The pose blended to is read afresh each step, so a moving view is still met at the end. With
    // blendTime 0.6 and a first dt of 0.15, 0.45 is left and SmoothStep gets 0.25.
    blendLeft_ = std::max(0.0f, blendLeft_ - std::max(0.0f, dt));
    const float s = mathf::SmoothStep(0.0f, 1.0f, 1.0f - blendLeft_ / blendTotal_);
    pos = vec::Lerp(fromPosition_, pos, s);
    rot = quat::Slerp(fromRotation_, rot, s);
    fov = mathf::Lerp(fromFov_, fov, s);
  }
  out->transform().setPositionAndRotation(pos, rot);
  out->fieldOfView = fov;
}

}  // namespace tf
