/*
 * Condenses the state a frame is drawn from into one 64-bit number, so two frames can be compared
 * without drawing either. Frame size, settings, cameras, lights, meshes and particles go through a
 * local hasher in a fixed order, followed by the number each overlay reports for itself. Disabled
 * components are skipped, so switching one on or off shows up as words gained or lost. A new
 * property that affects the picture has to be fed in here too, or a change to it alone leaves the
 * number as it was.
 */
#include <cstring>

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"

namespace tf {
namespace {

// Word-at-a-time mix: a busy level hashes a few thousand matrices a frame.
class Hasher {
 public:
  void bytes(const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (; n >= 8; n -= 8, p += 8) {
      std::uint64_t w;
      std::memcpy(&w, p, 8);
      word(w);
    }
    // The last 0 to 7 bytes are padded with zeros and tagged with their count in the top byte. 12
    // bytes give one full word, then a tail of 4 bytes tagged 4; 16 bytes give two words and a
    // zero tail.
    std::uint64_t tail = 0;
    std::memcpy(&tail, p, n);
    word(tail ^ (static_cast<std::uint64_t>(n) << 56));
  }
  template <class T>
  void put(const T& v) {
    // Hashes the raw bytes of the object, so T must have no padding, whose content is unspecified.
    // Floats compare by bits: 0.0 and -0.0 hash differently.
    bytes(&v, sizeof(T));
  }
  void word(std::uint64_t w) {
    // The shifted state makes the result depend on the order of the words, not just on their
    // values.
    h_ ^= w + 0x9e3779b97f4a7c15ull + (h_ << 6) + (h_ >> 2);
    h_ *= 0xff51afd7ed558ccdull;
  }
  // Zero is reserved for kAlwaysDraw, so a hash that happens to land on it becomes 1.
  std::uint64_t value() const { return h_ == Renderer::kAlwaysDraw ? 1 : h_; }

 private:
  std::uint64_t h_ = 0xcbf29ce484222325ull;
};

void putColor(Hasher& h, const Color& c) {
  h.put(c.r);
  h.put(c.g);
  h.put(c.b);
  h.put(c.a);
}

void putMaterial(Hasher& h, const Material& m) {
  h.put(m.id());
  putColor(h, m.color);
  putColor(h, m.emission);
  h.put(m.unlit);
  h.put(m.doubleSided);
  h.put(m.receiveFog);
  h.put(m.blend);
  h.put(m.renderQueue);
}

}  // namespace

std::uint64_t Renderer::frameSignature(int width, int height) const {
  Hasher h;
  h.put(width);
  h.put(height);
  h.put(RenderDevice::generation());
  putColor(h, RenderSettings::ambientSkyColor);
  putColor(h, RenderSettings::ambientGroundColor);
  h.put(RenderSettings::ambientIntensity);
  h.put(RenderSettings::fog);
  putColor(h, RenderSettings::fogColor);
  h.put(RenderSettings::fogStartDistance);
  h.put(RenderSettings::fogEndDistance);
  h.put(RenderSettings::shadowQuality);
  h.put(RenderSettings::shadowResolution);
  h.put(RenderSettings::renderHeight);
  h.put(RenderSettings::msaaSamples);
  if (const SkyMaterial* sky = RenderSettings::skybox.get()) {
    putColor(h, sky->top);
    putColor(h, sky->horizon);
    putColor(h, sky->bottom);
    h.put(sky->exponent);
    h.put(sky->sunSize);
    putColor(h, sky->sunColor);
  }
  for (const Camera* c : cameras_) {
    if (!c->isActiveAndEnabled()) continue;
    h.put(c->transform().localToWorldMatrix());
    h.put(c->fieldOfView);
    h.put(c->nearClipPlane);
    h.put(c->farClipPlane);
    h.put(c->clearFlags);
    putColor(h, c->backgroundColor);
    h.put(c->depth);
    h.put(c->rect);
  }
  for (const Light* l : lights_) {
    if (!l->isActiveAndEnabled()) continue;
    h.put(l->transform().localToWorldMatrix());
    putColor(h, l->color);
    h.put(l->intensity);
    h.put(l->shadows);
    h.put(l->shadowDistance);
    h.put(l->shadowStrength);
  }
  for (const MeshRenderer* r : renderers_) {
    if (!r->isActiveAndEnabled()) continue;
    const Mesh* mesh = r->mesh();
    if (!mesh) continue;
    // The vertices are not read here: id and version stand in for them.
    h.put(mesh->id());
    h.put(mesh->version());
    h.put(r->transform().localToWorldMatrix());
    h.put(r->castShadows);
    if (r->sharedMaterial()) {
      putMaterial(h, *r->sharedMaterial());
    } else {
      // A zero word marks the missing material.
      h.put(std::uint64_t{0});
    }
    if (const auto* skin = dynamic_cast<const SkinnedMeshRenderer*>(r)) {
      for (const Ref<GameObject>& bone : skin->bones) {
        if (const GameObject* b = bone.get()) h.put(b->transform().localToWorldMatrix());
      }
    }
  }
  // Particles stand still only while the game does (pause): their state is what is drawn.
  for (const ParticleSystem* p : particleSystems_) {
    // An empty system adds nothing, so moving one does not change the signature.
    if (!p->isActiveAndEnabled() || p->particleCount() == 0) continue;
    h.put(p->transform().localToWorldMatrix());
    for (const ParticleSystem::Particle& q : p->particles()) {
      h.put(q.position);
      h.put(q.age);
      h.put(q.size);
      h.put(q.spin);
      putColor(h, q.color);
    }
  }
  for (const Overlay& o : overlays_) {
    if (!o.signature) return kAlwaysDraw;
    const std::uint64_t s = o.signature();
    // One overlay answering kAlwaysDraw decides for the whole frame, whatever was hashed before
    // it.
    if (s == kAlwaysDraw) return kAlwaysDraw;
    h.put(s);
  }
  return h.value();
}

}  // namespace tf
