/*
 * Draws the scene's registered meshes, sky, particles and overlays with OpenGL. For each camera,
 * control runs from culling and batching to the shadow map, the main mesh pass with the sky
 * between opaque and blended surfaces, and then the particles; overlays follow once at window
 * size. The order matters, because the shadow box is fitted to the culled items and both mesh
 * passes refill one instance buffer. GL objects and their capacities live in a single state block
 * tied to the context generation and are rebuilt when that changes. Scene objects are held as bare
 * pointers that their owners register and remove.
 */
#include "platform/render/Renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/AutoQuality.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Shaders.h"
#include "platform/render/ShadowFit.h"

namespace tf {

namespace {

// The scan keeps a pointer from being listed twice, so registering an object again does not draw
// it again.
template <class T>
void addUnique(std::vector<T*>& v, T* p) {
  if (std::find(v.begin(), v.end(), p) == v.end()) v.push_back(p);
}
template <class T>
void removeOne(std::vector<T*>& v, T* p) {
  auto it = std::find(v.begin(), v.end(), p);
  if (it != v.end()) v.erase(it);
}

// Six planes taken from a combined projection and view matrix, with normals pointing inward. Each
// plane is the w row plus or minus another row, because a point is inside when -w <= x, y, z <= w.
struct Frustum {
  Vec4 planes[6];
  explicit Frustum(const Mat4& m) {
    // Rows of the combined matrix (glm is column-major: m[col][row]).
    auto row = [&](int r) { return Vec4(m[0][r], m[1][r], m[2][r], m[3][r]); };
    planes[0] = row(3) + row(0);
    planes[1] = row(3) - row(0);
    planes[2] = row(3) + row(1);
    planes[3] = row(3) - row(1);
    planes[4] = row(3) + row(2);
    planes[5] = row(3) - row(2);
    // Scaling by the normal's length turns the plane equation into a true distance. The small
    // floor avoids dividing by zero for a degenerate matrix.
    for (Vec4& p : planes) p /= std::max(1e-12f, glm::length(Vec3(p)));
  }
  // Compares the box centre's distance to each plane with the box's reach along that plane's
  // normal. For normal (1,0,0), w 5 and extent 2, a centre at x -6 gives -1, which is not below
  // -2, so it stays; at x -8 it gives -3 and is culled. The test is conservative: a box near a
  // frustum corner may be kept although it is outside.
  bool visible(const Bounds& b) const {
    const Vec3 c = b.center(), e = b.extents();
    for (const Vec4& p : planes) {
      const Vec3 n(p);
      if (glm::dot(n, c) + p.w < -glm::dot(e, glm::abs(n))) return false;
    }
    return true;
  }
};

/// Per-instance data of a mesh batch: the model matrix, its normal matrix and the material
/// colour.
struct InstanceData {
  Mat4 model;
  glm::mat3 normal;
  Vec4 tint;
};
constexpr GLsizei kInstanceStride = sizeof(InstanceData);
// 16 + 9 + 4 floats, 116 bytes with no padding. The attribute offsets in pointInstances count on
// this packing.
static_assert(sizeof(InstanceData) == 29 * sizeof(float));
// Four columns of the model matrix, three of the normal matrix and one tint.
constexpr int kInstanceAttribs = 8;  // locations 4..11

// Makes instance 0 of the next draw read record number first, which stands in for a base-instance
// argument. The mesh's vertex array and the instance buffer must both be bound, since
// glVertexAttribPointer records the buffer bound at the time of the call. For first = 3 the model
// starts at byte 348, the normal matrix at 412 and the tint at 448.
void pointInstances(std::size_t first) {
  const std::size_t base = first * sizeof(InstanceData);
  for (int c = 0; c < 4; ++c) {
    glVertexAttribPointer(4 + c, 4, GL_FLOAT, GL_FALSE, kInstanceStride,
                          reinterpret_cast<void*>(base + sizeof(Vec4) * c));
  }
  for (int c = 0; c < 3; ++c) {
    glVertexAttribPointer(8 + c, 3, GL_FLOAT, GL_FALSE, kInstanceStride,
                          reinterpret_cast<void*>(base + sizeof(Mat4) + sizeof(glm::vec3) * c));
  }
  glVertexAttribPointer(11, 4, GL_FLOAT, GL_FALSE, kInstanceStride,
                        reinterpret_cast<void*>(base + offsetof(InstanceData, tint)));
}

// Packed to 24 bytes. The offsets 12 and 20 used for the particle attributes in ensureGl are
// written as numbers, so a change of layout must be made there too.
struct ParticleVertex {
  float x, y, z, u, v;
  std::uint8_t color[4];
};

// A static object, so its address stays valid in draw items and in the look table.
const Material& defaultMaterial() {
  static const Material m(Color(0.8f, 0.8f, 0.8f, 1.0f), "Default");
  return m;
}

}  // namespace

// All GL names and cached GPU state of one context. A name of 0 means not created, which release()
// and the build checks rely on.
struct Renderer::Gl {
  // The context generation these names belong to; ensureGl replaces the whole block when it
  // differs from the device's.
  std::uint64_t generation = 0;
  // Set when a required shader does not build, so later frames give up at once instead of
  // compiling again.
  bool failed = false;
  // [0] draws rigid meshes, [1] skinned ones; the mesh programs come once per shadow kind
  // (none, hard, soft), the ones with shadows built when first needed.
  GLuint meshProgram[3][2] = {{0, 0}, {0, 0}, {0, 0}}, shadowProgram[2] = {0, 0};
  // Remembers a failed build per shadow kind, which stops a retry on every frame.
  bool meshVariantFailed[3] = {false, false, false};
  int meshVariant = 0;  // the shadow kind of the pass being drawn
  GLuint skyProgram = 0, particleProgram = 0;
  // Two shadow maps taking turns. A software rasterizer holds the main pass until the map
  // drawn just before is done; there the main pass reads the one finished a frame earlier
  // while nothing but movement changed (its moving casters' shadows trail by a frame).
  GLuint shadowFbo[2] = {0, 0}, shadowTexture[2] = {0, 0};
  Mat4 shadowMatrix[2]{Mat4(1.0f), Mat4(1.0f)};
  // Frame number in which each slot was drawn. 0 marks a slot with no usable map at the current
  // size.
  std::uint64_t shadowFrame[2] = {0, 0};
  const Camera* shadowCamera[2] = {nullptr, nullptr};
  std::uint64_t shadowCasterSet[2] = {0, 0};  // which casters, sun and quality each slot drew
  bool softwareRaster = false;
  // The maps start at a single texel and get their real size the first time one is drawn:
  // with shadows off (the menu on a software rasterizer) they would hold megabytes unused.
  int shadowSize = 1;
  int shadowWritten = 0;  // the slot drawn last
  // The 3D view drawn at its own size: a multisampled target resolved into a texture, or
  // straight into the texture without multisampling.
  GLuint blitProgram = 0;
  GLuint viewFbo = 0, viewTexture = 0, viewDepth = 0;
  GLuint msFbo = 0, msColor = 0, msDepth = 0;
  int viewWidth = 0, viewHeight = 0, viewSamples = 0;
  // Stays set until the context changes, so a refused offscreen target is not attempted every
  // frame.
  bool viewFailed = false;
  GLuint instanceVbo = 0;
  // In bytes, like particleCapacity, not in elements.
  std::size_t instanceCapacity = 0;
  // Holds no attributes. It is bound for the full-screen triangles, because core-profile GL
  // refuses to draw without a vertex array.
  GLuint emptyVao = 0;
  GLuint particleVao = 0, particleVbo = 0;
  std::size_t particleCapacity = 0;
  struct MeshUniforms {
    GLint viewProj, bones, emission, unlit, lightCount, lightDir, lightColor, ambientSky,
        ambientGround, fog, fogColor, fogRange, cameraPos, shadowMap, lightViewProj, shadowTexel,
        shadowSpread, shadowStrength;
  } mesh[3][2]{};
  struct {
    GLint viewProj, bones;
  } shadow[2]{};
  struct {
    GLint invViewProj, top, horizon, bottom, exponent, sunDir, sunColor, sunSize, fog, fogColor;
  } sky{};
  struct {
    GLint viewProj;
  } particle{};
  std::vector<InstanceData> instances;
  std::vector<ParticleVertex> particleVertices;

  // Needs the owning context to be current. The final reset clears names, capacities and flags
  // together, so nothing deleted can be used again.
  void release() {
    for (const auto& variant : meshProgram) {
      for (GLuint p : variant) {
        if (p) glDeleteProgram(p);
      }
    }
    for (GLuint p : shadowProgram) {
      if (p) glDeleteProgram(p);
    }
    if (skyProgram) glDeleteProgram(skyProgram);
    if (particleProgram) glDeleteProgram(particleProgram);
    for (GLuint f : shadowFbo) {
      if (f) glDeleteFramebuffers(1, &f);
    }
    for (GLuint t : shadowTexture) {
      if (t) glDeleteTextures(1, &t);
    }
    if (blitProgram) glDeleteProgram(blitProgram);
    releaseView();
    if (instanceVbo) glDeleteBuffers(1, &instanceVbo);
    if (particleVbo) glDeleteBuffers(1, &particleVbo);
    if (emptyVao) glDeleteVertexArrays(1, &emptyVao);
    if (particleVao) glDeleteVertexArrays(1, &particleVao);
    *this = Gl{};
  }
  void releaseView() {
    for (GLuint* f : {&viewFbo, &msFbo}) {
      if (*f) glDeleteFramebuffers(1, f);
      *f = 0;
    }
    for (GLuint* r : {&viewDepth, &msColor, &msDepth}) {
      if (*r) glDeleteRenderbuffers(1, r);
      *r = 0;
    }
    if (viewTexture) glDeleteTextures(1, &viewTexture);
    viewTexture = 0;
    // With the size cleared, the next ensureView cannot mistake the deleted target for a matching
    // one.
    viewWidth = viewHeight = viewSamples = 0;
  }
};

Renderer::Renderer() = default;

Renderer::~Renderer() {
  // Names are deleted only in the context generation that made them; in another context the same
  // numbers could belong to other objects.
  if (gl_ && RenderDevice::current() && gl_->generation == RenderDevice::generation())
    gl_->release();
}

// The stable sort keeps registration order among overlays of equal order. Ids count upward and are
// not reused on removal, so an old id cannot come to mean a newer overlay.
int Renderer::addOverlay(OverlayFn fn, int order) {
  const int id = nextOverlay_++;
  overlays_.push_back({id, order, std::move(fn), nullptr});
  std::stable_sort(overlays_.begin(), overlays_.end(),
                   [](const Overlay& a, const Overlay& b) { return a.order < b.order; });
  return id;
}

// An id that is not registered is ignored.
void Renderer::setOverlaySignature(int id, OverlaySignatureFn fn) {
  for (Overlay& o : overlays_) {
    if (o.id == id) {
      o.signature = std::move(fn);
      return;
    }
  }
}

void Renderer::removeOverlay(int id) {
  std::erase_if(overlays_, [id](const Overlay& o) { return o.id == id; });
}

// These lists do not own their objects: whatever is added has to be removed before it is
// destroyed, or the next frame follows a dangling pointer.
void Renderer::add(MeshRenderer& r) { addUnique(renderers_, &r); }
void Renderer::remove(MeshRenderer& r) { removeOne(renderers_, &r); }
void Renderer::add(Camera& c) { addUnique(cameras_, &c); }
void Renderer::remove(Camera& c) { removeOne(cameras_, &c); }
void Renderer::add(Light& l) { addUnique(lights_, &l); }
void Renderer::remove(Light& l) { removeOne(lights_, &l); }
void Renderer::add(ParticleSystem& p) { addUnique(particleSystems_, &p); }
void Renderer::remove(ParticleSystem& p) { removeOne(particleSystems_, &p); }

// The first enabled light in registration order. drawBatches walks the same list in the same
// order, so the sun is also the first light the mesh shader receives.
Light* Renderer::sun() const {
  for (Light* l : lights_) {
    if (l->isActiveAndEnabled()) return l;
  }
  return nullptr;
}

namespace {
// Compares what must be equal for two items to share a draw call: the GL state, the material
// uniforms and the queue. The base colour is left out because it travels per instance, so a red
// and a blue material that are otherwise equal can still be batched.
bool sameLook(const Material& a, const Material& b) {
  return a.blend == b.blend && a.doubleSided == b.doubleSided && a.unlit == b.unlit &&
         a.receiveFog == b.receiveFog && a.renderQueue == b.renderQueue &&
         a.emission.r == b.emission.r && a.emission.g == b.emission.g &&
         a.emission.b == b.emission.b;
}
}  // namespace

// Returns a number that is valid for the current frame only; buildFrame empties the table first.
// Materials that look the same get the same number even when they are different objects.
std::uint32_t Renderer::lookOf(const Material& m) {
  // Few looks in a scene: a short scan beats hashing. Numbers start at 1.
  for (std::size_t i = 0; i < looks_.size(); ++i) {
    if (looks_[i] == &m || sameLook(*looks_[i], m)) return static_cast<std::uint32_t>(i + 1);
  }
  looks_.push_back(&m);
  return static_cast<std::uint32_t>(looks_.size());
}

void Renderer::buildFrame(const Camera& camera, float aspect) {
  // Inside drawCameras the counters add up over all cameras. A call from outside that loop starts
  // them afresh.
  if (!rendering_) stats_ = {};
  items_.clear();
  batches_.clear();
  looks_.clear();
  const Mat4 view = camera.viewMatrix();
  const Frustum frustum(camera.projectionMatrix(aspect) * view);
  const Vec3 eye = camera.transform().position();
  int culled = 0;
  for (MeshRenderer* r : renderers_) {
    if (!r->isActiveAndEnabled()) continue;
    Mesh* mesh = r->mesh();
    if (!mesh || mesh->indices.empty()) continue;
    // Null for a rigid mesh. The pointer also decides which program draws the item and whether it
    // may be batched.
    const auto* skin = dynamic_cast<const SkinnedMeshRenderer*>(r);
    const Mat4& model = r->transform().localToWorldMatrix();
    Bounds wb = mesh->bounds().transformed(model);
    // Skinned vertices move away from the rest bounds, so they are never culled.
    if (!r->alwaysVisible && !skin && !frustum.visible(wb)) {
      ++culled;
      continue;
    }
    DrawItem item;
    item.mesh = mesh;
    item.material =
        r->sharedMaterial() ? r->sharedMaterial().get() : const_cast<Material*>(&defaultMaterial());
    item.skin = skin;
    item.model = model;
    // Measured to the centre of the world bounds, not to the nearest point, so large overlapping
    // blended surfaces are ordered only roughly.
    item.distance = glm::length(wb.center() - eye);
    item.bounds = wb;
    item.look = lookOf(*item.material);
    const bool blended = item.material->blend != Material::Blend::Opaque;
    // Shifts the queue into 10 unsigned bits: -512 becomes 0, 0 becomes 512, and 511 or more
    // becomes 1023. Values beyond that range share the end slots.
    const auto queue =
        static_cast<std::uint64_t>(std::clamp(item.material->renderQueue + 512, 0, 1023));
    // Key layout from the top: 1 bit blended, 10 bits queue, 20 bits look, 25 bits mesh id, 8 bits
    // unused. An opaque item with queue 0, look 1 and mesh 7 gets (512 << 53) | (1 << 33) | (7 <<
    // 8). Equal looks and meshes thus become neighbours, which makeBatches needs in order to merge
    // them.
    item.key = (blended ? 1ull << 63 : 0ull) | (queue << 53) |
               ((static_cast<std::uint64_t>(item.look) & 0xFFFFFull) << 33) |
               ((mesh->id() & 0x1FFFFFFull) << 8);
    items_.push_back(item);
  }
  std::sort(items_.begin(), items_.end(), [](const DrawItem& a, const DrawItem& b) {
    const bool ba = a.key >> 63, bb = b.key >> 63;
    if (ba != bb) return bb;
    // Blended surfaces go back to front so nearer ones cover farther ones.
    if (ba && a.distance != b.distance) return a.distance > b.distance;
    // For opaque items the key decides first, then the nearer one goes first so that the depth
    // test can reject hidden pixels behind it. Blended items reach this line only at equal
    // distance, so their queue is just a tie-breaker.
    if (a.key != b.key) return a.key < b.key;
    return a.distance < b.distance;
  });
  makeBatches(items_, batches_);
  stats_.visible += static_cast<int>(items_.size());
  stats_.culled += culled;
  stats_.batches += static_cast<int>(batches_.size());
}

// Merges neighbouring items only, so the caller must sort first. With one look and the meshes A A
// B A the result is {0,2}, {2,1}, {3,1}. Batches store positions in the item list, which must
// therefore stay in the same order until they are drawn.
void Renderer::makeBatches(const std::vector<DrawItem>& items, std::vector<Batch>& out) {
  out.clear();
  for (std::size_t i = 0; i < items.size(); ++i) {
    const DrawItem& it = items[i];
    // A skinned item always gets its own batch, because its bone matrices are uniforms shared by a
    // whole draw call.
    if (!out.empty() && !it.skin) {
      const DrawItem& head = items[out.back().first];
      // Compares the full mesh pointer and look rather than the sort key, whose fields are cut to
      // a fixed number of bits.
      if (!head.skin && head.mesh == it.mesh && head.look == it.look) {
        ++out.back().count;
        continue;
      }
    }
    out.push_back({i, 1});
  }
}

// Compiles the rigid and the skinned program for one shadow kind on first use and looks up their
// uniforms. It may change the bound program, so callers bind theirs afterwards.
bool Renderer::buildMeshVariant(int variant, std::string* log) {
  // The skinned program is built last, so its presence shows that both are ready.
  if (gl_->meshProgram[variant][1]) return true;
  if (gl_->meshVariantFailed[variant]) return false;
  const std::string shadows = "#define SHADOWS " + std::to_string(variant) + "\n";
  const std::string fragment = gl::withDefines(gl::kMeshFragment, shadows.c_str());
  for (int k = 0; k < 2; ++k) {
    const char* defines = k == 1 ? "#define SKINNED\n" : "";
    const GLuint p =
        gl::buildProgram(gl::withDefines(gl::kMeshVertex, defines).c_str(), fragment.c_str(), log);
    if (!p) {
      gl_->meshVariantFailed[variant] = true;
      return false;
    }
    gl_->meshProgram[variant][k] = p;
    auto& m = gl_->mesh[variant][k];
    m.viewProj = glGetUniformLocation(p, "uViewProj");
    m.bones = glGetUniformLocation(p, "uBones");
    m.emission = glGetUniformLocation(p, "uEmission");
    m.unlit = glGetUniformLocation(p, "uUnlit");
    m.lightCount = glGetUniformLocation(p, "uLightCount");
    m.lightDir = glGetUniformLocation(p, "uLightDir");
    m.lightColor = glGetUniformLocation(p, "uLightColor");
    m.ambientSky = glGetUniformLocation(p, "uAmbientSky");
    m.ambientGround = glGetUniformLocation(p, "uAmbientGround");
    m.fog = glGetUniformLocation(p, "uFog");
    m.fogColor = glGetUniformLocation(p, "uFogColor");
    m.fogRange = glGetUniformLocation(p, "uFogRange");
    m.cameraPos = glGetUniformLocation(p, "uCameraPos");
    m.shadowMap = glGetUniformLocation(p, "uShadowMap");
    m.lightViewProj = glGetUniformLocation(p, "uLightViewProj");
    m.shadowTexel = glGetUniformLocation(p, "uShadowTexel");
    m.shadowSpread = glGetUniformLocation(p, "uShadowSpread");
    m.shadowStrength = glGetUniformLocation(p, "uShadowStrength");
    // GL gives -1 when the program has no such active uniform. The sampler is pointed at texture
    // unit 1 once, matching where drawBatches binds the shadow map, and the program keeps that
    // value.
    if (m.shadowMap >= 0) {
      glUseProgram(p);
      glUniform1i(m.shadowMap, 1);
      glUseProgram(0);
    }
  }
  return true;
}

// Prepares every GL object the passes need, once per context generation. Returns false without a
// context or after a failed shader build; incomplete shadow framebuffers only turn shadows off.
bool Renderer::ensureGl() {
  if (!RenderDevice::current()) return false;
  if (gl_ && gl_->generation == RenderDevice::generation()) return !gl_->failed;
  // A new context: names from an older one are gone with it.
  gl_ = std::make_unique<Gl>();
  gl_->generation = RenderDevice::generation();
  std::string log;
  // Each build runs only if the one before it succeeded, so a nonzero blit program at the end
  // proves that all of them are present.
  bool built = buildMeshVariant(0, &log);
  for (int k = 0; k < 2 && built; ++k) {
    const char* defines = k == 1 ? "#define SKINNED\n" : "";
    gl_->shadowProgram[k] = gl::buildProgram(gl::withDefines(gl::kShadowVertex, defines).c_str(),
                                             gl::kShadowFragment, &log);
    built = gl_->shadowProgram[k] != 0;
  }
  if (built) gl_->skyProgram = gl::buildProgram(gl::kSkyVertex, gl::kSkyFragment, &log);
  if (gl_->skyProgram)
    gl_->particleProgram = gl::buildProgram(gl::kParticleVertex, gl::kParticleFragment, &log);
  if (gl_->particleProgram)
    gl_->blitProgram = gl::buildProgram(gl::kScreenVertex, gl::kBlitFragment, &log);
  if (!gl_->blitProgram) {
    Log::warnOnce("render.shader", "renderer: shader build failed: " + log);
    gl_->failed = true;
    return false;
  }
  for (int k = 0; k < 2; ++k) {
    gl_->shadow[k].viewProj = glGetUniformLocation(gl_->shadowProgram[k], "uViewProj");
    gl_->shadow[k].bones = glGetUniformLocation(gl_->shadowProgram[k], "uBones");
  }
  GLuint p = 0;
  auto& s = gl_->sky;
  p = gl_->skyProgram;
  s.invViewProj = glGetUniformLocation(p, "uInvViewProj");
  s.top = glGetUniformLocation(p, "uTop");
  s.horizon = glGetUniformLocation(p, "uHorizon");
  s.bottom = glGetUniformLocation(p, "uBottom");
  s.exponent = glGetUniformLocation(p, "uExponent");
  s.sunDir = glGetUniformLocation(p, "uSunDir");
  s.sunColor = glGetUniformLocation(p, "uSunColor");
  s.sunSize = glGetUniformLocation(p, "uSunSize");
  s.fog = glGetUniformLocation(p, "uFog");
  s.fogColor = glGetUniformLocation(p, "uFogColor");
  auto& q = gl_->particle;
  p = gl_->particleProgram;
  q.viewProj = glGetUniformLocation(p, "uViewProj");

  // glGetString may return null, in which case the renderer is treated as hardware and each frame
  // reads its own shadow map.
  const auto* rendererName = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  gl_->softwareRaster = rendererName && AutoQuality::IsSoftwareRenderer(rendererName);
  // The shadow maps: depth textures compared in the sampler (hardware 2x2 filtering).
  glGenTextures(2, gl_->shadowTexture);
  for (GLuint t : gl_->shadowTexture) {
    glBindTexture(GL_TEXTURE_2D, t);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, gl_->shadowSize, gl_->shadowSize, 0,
                 GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  }
  glBindTexture(GL_TEXTURE_2D, 0);
  glGenFramebuffers(2, gl_->shadowFbo);
  // ensureGl can run after the caller has bound its target, so that binding is saved here and put
  // back once the shadow framebuffers are set up.
  GLint previous = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
  bool complete = true;
  for (int k = 0; k < 2; ++k) {
    glBindFramebuffer(GL_FRAMEBUFFER, gl_->shadowFbo[k]);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D,
                           gl_->shadowTexture[k], 0);
    // There is no colour attachment, so colour output and reads are turned off; without this some
    // GL versions report the framebuffer as incomplete.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    complete = complete && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  if (!complete) {
    Log::warnOnce("render.shadowfbo", "renderer: shadow map framebuffer incomplete; shadows off");
    glDeleteFramebuffers(2, gl_->shadowFbo);
    // Zero names tell drawShadowMap to skip shadows. The textures stay, so the shadow sampler's
    // unit still has a depth texture to bind.
    gl_->shadowFbo[0] = gl_->shadowFbo[1] = 0;
  }

  glGenBuffers(1, &gl_->instanceVbo);
  glGenVertexArrays(1, &gl_->emptyVao);
  glGenVertexArrays(1, &gl_->particleVao);
  glGenBuffers(1, &gl_->particleVbo);
  // The vertex array records the layout and the buffer once. drawParticles later replaces the
  // buffer's storage but keeps its name, so this setup stays valid.
  glBindVertexArray(gl_->particleVao);
  glBindBuffer(GL_ARRAY_BUFFER, gl_->particleVbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex),
                        reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex),
                        reinterpret_cast<void*>(12));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ParticleVertex),
                        reinterpret_cast<void*>(20));
  glBindVertexArray(0);
  return true;
}

namespace {

// Brings the GPU copy of a mesh up to date and records the attribute layout in its vertex array.
// Changed vertices or indices are seen only when the mesh's version changes.
void uploadMesh(Mesh& mesh, GLuint instanceVbo) {
  Mesh::Gpu& g = mesh.gpu();
  // Names from an older context are dropped without deleting them, since they mean nothing in the
  // current one.
  if (g.generation != RenderDevice::generation()) g = {};
  if (g.vao && g.uploadedVersion == mesh.version()) return;
  if (!g.vao) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
    g.generation = RenderDevice::generation();
  }
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(Vertex)),
               mesh.vertices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<void*>(offsetof(Vertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                        reinterpret_cast<void*>(offsetof(Vertex, color)));
  glEnableVertexAttribArray(3);
  // bone, bone2, bone2Weight: read by the skinned programs only.
  static_assert(offsetof(Vertex, bone2) == offsetof(Vertex, bone) + sizeof(float) &&
                offsetof(Vertex, bone2Weight) == offsetof(Vertex, bone) + 2 * sizeof(float));
  glVertexAttribPointer(3, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<void*>(offsetof(Vertex, bone)));
  // The instance buffer has to be bound before pointInstances, or the per-instance attributes
  // would read from the vertex buffer.
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
  for (int a = 4; a < 4 + kInstanceAttribs; ++a) {
    glEnableVertexAttribArray(a);
    // A divisor of 1 advances the attribute once per instance instead of once per vertex.
    glVertexAttribDivisor(a, 1);
  }
  pointInstances(0);
  // The index buffer binding is part of the vertex array, so it is made while that array is bound.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
               mesh.indices.data(), GL_STATIC_DRAW);
  // Draws use this count rather than the mesh's current one, so they match what the index buffer
  // really holds.
  g.uploadedIndices = mesh.indices.size();
  g.uploadedVersion = mesh.version();
}

// Sets the culling, blending and depth-write state completely, whatever was active before. Blended
// surfaces still test depth but do not write it, so one of them cannot hide another drawn later.
void applyBlend(Material::Blend b, bool doubleSided) {
  if (doubleSided)
    glDisable(GL_CULL_FACE);
  else
    glEnable(GL_CULL_FACE);
  switch (b) {
    case Material::Blend::Opaque:
      glDisable(GL_BLEND);
      glDepthMask(GL_TRUE);
      break;
    case Material::Blend::Alpha:
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      glDepthMask(GL_FALSE);
      break;
    case Material::Blend::Additive:
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE);
      glDepthMask(GL_FALSE);
      break;
  }
}

// Callers take the address of the returned temporary. It lives until the end of the full
// expression, long enough for the glUniform call but not for a stored pointer.
Vec3 rgb(const Color& c) { return {c.r, c.g, c.b}; }

}  // namespace

// Draws one frame to the window, either directly through renderTo or by way of the offscreen view,
// which is then stretched over the window. Without a device it does nothing.
void Renderer::render() {
  RenderDevice* device = RenderDevice::current();
  if (!device) return;
  drewLast_ = true;
  if (drawOnlyOnChange) {
    const std::uint64_t sig = frameSignature(device->drawableWidth(), device->drawableHeight());
    // A signature equal to kAlwaysDraw forces a draw even when it repeats. Otherwise an unchanged
    // signature means the frame is skipped before any GL state is touched.
    drewLast_ = sig == kAlwaysDraw || sig != lastSignature_;
    lastSignature_ = sig;
    if (!drewLast_) return;
  }
  device->bindDefaultFramebuffer();
  const int width = device->drawableWidth(), height = device->drawableHeight();
  int vw = width, vh = height;
  RenderSettings::renderSize(width, height, vw, vh);
  // The view goes through its own target when it has its own size, or when it is to be
  // multisampled: the window itself has no samples.
  const bool ownTarget = RenderSettings::renderHeight > 0 || RenderSettings::renderScale > 0.0f ||
                         RenderSettings::msaaSamples > 0;
  // The order of these tests matters: ensureView uses the state block that ensureGl creates. If
  // the offscreen route is refused, the frame is drawn straight at window size.
  if (!ownTarget || width <= 0 || height <= 0 || !ensureGl() ||
      !ensureView(vw, vh, RenderSettings::msaaSamples)) {
    renderTo(width, height);
    return;
  }
  // This route bypasses renderTo, so it resets the counters itself.
  stats_ = {};
  viewW_ = vw;
  viewH_ = vh;
  // The count really in use, which can be lower than the setting after clamping or a refused
  // multisampled target.
  viewSamples_ = gl_->viewSamples;
  glBindFramebuffer(GL_FRAMEBUFFER, gl_->viewSamples > 0 ? gl_->msFbo : gl_->viewFbo);
  drawCameras(vw, vh);
  if (gl_->viewSamples > 0) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, gl_->msFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, gl_->viewFbo);
    // Resolves the samples to one colour per pixel. Source and destination rectangles have the
    // same size, as a multisample resolve requires. A blit obeys the scissor test, which
    // drawCameras leaves switched off.
    glBlitFramebuffer(0, 0, vw, vh, 0, 0, vw, vh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  device->bindDefaultFramebuffer();
  // Drawn, not blitted: the window's own framebuffer may be multisampled, which a scaling
  // blit cannot write.
  glViewport(0, 0, width, height);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glUseProgram(gl_->blitProgram);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, gl_->viewTexture);
  glBindVertexArray(gl_->emptyVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindTexture(GL_TEXTURE_2D, 0);
  // Overlays come after the stretch and at window resolution, so a reduced view size does not blur
  // them.
  drawOverlays(width, height);
}

// Keeps the existing offscreen target while its size and sample count fit the request, and
// otherwise builds a new one. The framebuffer bound on entry is bound again on return.
bool Renderer::ensureView(int width, int height, int samples) {
  if (gl_->viewFailed) return false;
  GLint maxSamples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  // A request above the driver's limit is lowered to it: 16 with a maximum of 8 becomes 8. Zero or
  // less means no multisampling.
  samples = std::clamp(samples, 0, static_cast<int>(maxSamples));
  if (gl_->viewFbo && gl_->viewWidth == width && gl_->viewHeight == height &&
      gl_->viewSamples == samples)
    return true;
  gl_->releaseView();
  GLint previous = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
  glGenTextures(1, &gl_->viewTexture);
  glBindTexture(GL_TEXTURE_2D, gl_->viewTexture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);
  glGenRenderbuffers(1, &gl_->viewDepth);
  glBindRenderbuffer(GL_RENDERBUFFER, gl_->viewDepth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  glGenFramebuffers(1, &gl_->viewFbo);
  glBindFramebuffer(GL_FRAMEBUFFER, gl_->viewFbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, gl_->viewTexture, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, gl_->viewDepth);
  bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (complete && samples > 0) {
    glGenRenderbuffers(1, &gl_->msColor);
    glBindRenderbuffer(GL_RENDERBUFFER, gl_->msColor);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
    glGenRenderbuffers(1, &gl_->msDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, gl_->msDepth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
    glGenFramebuffers(1, &gl_->msFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, gl_->msFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, gl_->msColor);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, gl_->msDepth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      Log::warnOnce("render.msaa", "renderer: multisampled view refused; drawing without");
      glDeleteFramebuffers(1, &gl_->msFbo);
      gl_->msFbo = 0;
      // With 0 samples recorded, render() draws straight into viewFbo and skips the resolve, so
      // the frame survives without multisampling.
      samples = 0;
    }
  }
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  if (!complete) {
    Log::warnOnce("render.view", "renderer: offscreen view incomplete; drawing at window size");
    gl_->releaseView();
    gl_->viewFailed = true;
    return false;
  }
  gl_->viewWidth = width;
  gl_->viewHeight = height;
  gl_->viewSamples = samples;
  return true;
}

// Draws into whichever framebuffer is bound on entry. Empty sizes and a failed GL setup leave only
// the counters reset.
void Renderer::renderTo(int width, int height) {
  stats_ = {};
  if (width <= 0 || height <= 0 || !ensureGl()) return;
  viewW_ = width;
  viewH_ = height;
  viewSamples_ = 0;
  drawCameras(width, height);
  drawOverlays(width, height);
}

void Renderer::drawCameras(int width, int height) {
  rendering_ = true;
  // Counts once per frame, not per camera; the shadow map reuse in drawShadowMap depends on that.
  ++frame_;
  glViewport(0, 0, width, height);
  std::vector<Camera*> order;
  for (Camera* c : cameras_) {
    if (c->isActiveAndEnabled()) order.push_back(c);
  }
  // Lower depth draws first, so higher ones land on top. Cameras of equal depth keep their
  // registration order.
  std::stable_sort(order.begin(), order.end(),
                   [](Camera* a, Camera* b) { return a->depth < b->depth; });
  if (order.empty()) {
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    // glClear obeys the depth mask, so depth writes must be on for the depth buffer to be cleared.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  for (Camera* c : order) drawCamera(*c, width, height);
  rendering_ = false;
}

// Gives overlays a known state: full viewport, alpha blending, and no depth test, culling, program
// or vertex array. State changed by one overlay is not reset before the next one runs.
void Renderer::drawOverlays(int width, int height) {
  glViewport(0, 0, width, height);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_TRUE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(0);
  glBindVertexArray(0);
  OverlayContext ctx;
  ctx.width = width;
  ctx.height = height;
  // Copy: an overlay may add or remove overlays while it runs.
  std::vector<OverlayFn> fns;
  fns.reserve(overlays_.size());
  for (const Overlay& o : overlays_) fns.push_back(o.fn);
  // Because of the copy, an overlay removed during this loop still runs in this frame, and one
  // added starts with the next.
  for (OverlayFn& fn : fns) {
    if (fn) fn(ctx);
  }
  stats_.uiDrawCalls = ctx.drawCalls;
  glUseProgram(0);
  glBindVertexArray(0);
}

// Runs all passes of one camera inside its part of the target. Its rect holds fractions of the
// target: x 0.5 and width 0.5 of 1280 pixels give a view 640 wide starting at 640.
void Renderer::drawCamera(Camera& camera, int width, int height) {
  const int vx = static_cast<int>(camera.rect.x * width),
            vy = static_cast<int>(camera.rect.y * height);
  // At least one pixel each way, so the aspect ratio never divides by zero.
  const int vw = std::max(1, static_cast<int>(camera.rect.z * width)),
            vh = std::max(1, static_cast<int>(camera.rect.w * height));
  const float aspect = static_cast<float>(vw) / static_cast<float>(vh);
  // Culling first: the shadow box is fitted to what it leaves.
  buildFrame(camera, aspect);
  // Comes before the viewport and scissor are set, because the shadow pass changes the viewport
  // and turns the scissor test off.
  shadowsOn_ = drawShadowMap(camera, aspect);
  glViewport(vx, vy, vw, vh);
  // glClear ignores the viewport but respects the scissor, which keeps one camera from wiping
  // another's part of the target.
  glEnable(GL_SCISSOR_TEST);
  glScissor(vx, vy, vw, vh);
  glDepthMask(GL_TRUE);
  switch (camera.clearFlags) {
    case Camera::ClearFlags::Skybox:
      // The sky comes after the opaque surfaces (drawBatches).
      glClear(GL_DEPTH_BUFFER_BIT);
      break;
    case Camera::ClearFlags::SolidColor:
      glClearColor(camera.backgroundColor.r, camera.backgroundColor.g, camera.backgroundColor.b,
                   1.0f);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    case Camera::ClearFlags::Depth:
      glClear(GL_DEPTH_BUFFER_BIT);
      break;
    case Camera::ClearFlags::Nothing:
      break;
  }
  drawBatches(camera, aspect, camera.clearFlags == Camera::ClearFlags::Skybox);
  shadowsOn_ = false;
  // Particles write no depth, so they go last, when the surfaces that may hide them are already in
  // the depth buffer.
  drawParticles(camera, aspect);
  glDisable(GL_SCISSOR_TEST);
}

// Fills the pixels still at the far plane with one full-screen triangle. It leaves the sky program
// bound and depth writes off, so later drawing has to set its own.
void Renderer::drawSky(const Camera& camera, float aspect) {
  const SkyMaterial fallback;
  const SkyMaterial& sky = RenderSettings::skybox ? *RenderSettings::skybox : fallback;
  auto& s = gl_->sky;
  // At the far plane: only pixels no opaque surface has covered pass the depth test.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glUseProgram(gl_->skyProgram);
  // The sky ignores the camera position: only its rotation matters.
  Mat4 view = camera.viewMatrix();
  // Column 3 holds the translation in this column-major matrix.
  view[3] = Vec4(0, 0, 0, 1);
  const Mat4 inv = glm::inverse(camera.projectionMatrix(aspect) * view);
  glUniformMatrix4fv(s.invViewProj, 1, GL_FALSE, &inv[0][0]);
  glUniform3fv(s.top, 1, &rgb(sky.top)[0]);
  glUniform3fv(s.horizon, 1, &rgb(sky.horizon)[0]);
  glUniform3fv(s.bottom, 1, &rgb(sky.bottom)[0]);
  glUniform1f(s.exponent, sky.exponent);
  Light* light = sun();
  const Vec3 sunDir = light ? light->direction() : Vec3(0, -1, 0);
  glUniform3fv(s.sunDir, 1, &sunDir[0]);
  glUniform3fv(s.sunColor, 1, &rgb(sky.sunColor)[0]);
  // Without a sun the disc gets size 0, and the downward direction above merely fills the uniform.
  glUniform1f(s.sunSize, light ? sky.sunSize : 0.0f);
  glUniform1i(s.fog, RenderSettings::fog ? 1 : 0);
  glUniform3fv(s.fogColor, 1, &rgb(RenderSettings::fogColor)[0]);
  glBindVertexArray(gl_->emptyVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats_.drawCalls;
}

// Draws the camera's batches, with the sky between opaque and blended ones when asked. The sky
// goes after opaque surfaces to save covered pixels, and before blended ones because they need it
// behind them.
void Renderer::drawBatches(const Camera& camera, float aspect, bool withSky) {
  if (batches_.empty()) {
    if (withSky) drawSky(camera, aspect);
    return;
  }
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glCullFace(GL_BACK);
  glFrontFace(GL_CCW);
  const Mat4 viewProj = camera.projectionMatrix(aspect) * camera.viewMatrix();
  Vec3 dirs[4], colors[4];
  int count = 0;
  for (Light* l : lights_) {
    // The arrays hold four lights; enabled lights registered after the first four are ignored.
    if (count == 4) break;
    if (!l->isActiveAndEnabled()) continue;
    dirs[count] = vec::Normalized(l->direction());
    colors[count] = rgb(l->color) * l->intensity;
    ++count;
  }
  const Vec3 sky = rgb(RenderSettings::ambientSkyColor) * RenderSettings::ambientIntensity;
  const Vec3 ground = rgb(RenderSettings::ambientGroundColor) * RenderSettings::ambientIntensity;
  const Vec2 range(RenderSettings::fogStartDistance, RenderSettings::fogEndDistance);
  const Vec3 eye = camera.transform().position();
  Light* light = sun();
  // The soft spread is 1.5 texels of a 1024 map whatever the size, so the blur keeps its
  // width in the world; a hardware-filtered tap already blurs one texel.
  const float spread = std::max(0.5f, 1.5f * static_cast<float>(gl_->shadowSize) / 1024.0f);
  const bool anySkinned = std::any_of(items_.begin(), items_.end(),
                                      [](const DrawItem& d) { return d.skin != nullptr; });
  // 0 is no shadows, 1 hard and 2 soft, the same numbers that go into the shader's SHADOWS define.
  int variant = shadowsOn_ ? (shadowSoft_ ? 2 : 1) : 0;
  if (variant > 0) {
    std::string log;
    if (!buildMeshVariant(variant, &log)) {
      Log::warnOnce("render.shadowshader",
                    "renderer: shadow shader build failed; shadows off: " + log);
      variant = 0;
    }
  }
  // drawItems reads this to pick programs and uniform locations, so it must hold the final choice,
  // after a possible fallback to 0.
  gl_->meshVariant = variant;
  // The skinned program gets the pass's uniforms only when something skinned is drawn; the
  // rigid one is left bound.
  for (int k = anySkinned ? 1 : 0; k >= 0; --k) {
    const auto& u = gl_->mesh[variant][k];
    glUseProgram(gl_->meshProgram[variant][k]);
    glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, &viewProj[0][0]);
    glUniform1i(u.lightCount, count);
    if (count) {
      glUniform3fv(u.lightDir, count, &dirs[0][0]);
      glUniform3fv(u.lightColor, count, &colors[0][0]);
    }
    glUniform3fv(u.ambientSky, 1, &sky[0]);
    glUniform3fv(u.ambientGround, 1, &ground[0]);
    glUniform3fv(u.fogColor, 1, &rgb(RenderSettings::fogColor)[0]);
    glUniform2fv(u.fogRange, 1, &range[0]);
    glUniform3fv(u.cameraPos, 1, &eye[0]);
    if (variant > 0) {
      // The matrix the map being read was drawn with, which may be the previous frame's.
      glUniformMatrix4fv(u.lightViewProj, 1, GL_FALSE, &lightViewProj_[0][0]);
      glUniform1f(u.shadowTexel, shadowTexel_);
      // For a 2048 map the spread is 3 texels, twice the 1.5 of a 1024 map. A 256 map would give
      // 0.375 and is raised to 0.5.
      glUniform1f(u.shadowSpread, spread);
      glUniform1f(u.shadowStrength, light ? mathf::Clamp01(light->shadowStrength) : 0.0f);
    }
  }
  // Always a depth texture on the shadow sampler's unit, even unused, whatever the UI bound.
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, gl_->shadowTexture[shadowRead_]);
  glActiveTexture(GL_TEXTURE0);
  // Must follow the shadow pass, which filled the same buffer with its casters, and come before
  // drawItems, which reads from it.
  uploadInstances(items_);
  if (!withSky) {
    drawItems(items_, batches_, false);
  } else {
    // Opaque items sort first, so everything before the first blended batch is opaque. If there is
    // none, the whole list is opaque.
    const auto blended = std::find_if(batches_.begin(), batches_.end(), [&](const Batch& b) {
      return items_[b.first].material->blend != Material::Blend::Opaque;
    });
    const auto opaqueCount = static_cast<std::size_t>(blended - batches_.begin());
    const std::span<const Batch> all(batches_);
    drawItems(items_, all.first(opaqueCount), false);
    drawSky(camera, aspect);
    if (opaqueCount < all.size()) {
      // drawSky has replaced the program, while drawItems assumes that the rigid one is bound.
      glUseProgram(gl_->meshProgram[variant][0]);
      drawItems(items_, all.subspan(opaqueCount), false);
    }
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

// Record i of the buffer belongs to items[i], which lets a batch's first index serve directly as
// its buffer offset.
void Renderer::uploadInstances(const std::vector<DrawItem>& items) {
  // All instance matrices of the pass go up in one buffer; batches draw from offsets.
  std::vector<InstanceData>& inst = gl_->instances;
  inst.resize(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    inst[i].model = items[i].model;
    // The inverse transpose keeps normals perpendicular to surfaces under uneven scaling: a scale
    // of (2,1,1) multiplies a normal's x by 0.5 instead of 2.
    inst[i].normal = glm::transpose(glm::inverse(glm::mat3(items[i].model)));
    inst[i].tint = items[i].material->color.vec4();
  }
  glBindBuffer(GL_ARRAY_BUFFER, gl_->instanceVbo);
  // When the buffer is too small, capacity at least doubles, so slowly growing scenes seldom
  // enlarge it: with 1000 bytes and 1200 needed it becomes 2000.
  const std::size_t bytes = inst.size() * sizeof(InstanceData);
  // Orphan the old storage each pass so the driver never waits on earlier draws.
  if (bytes > gl_->instanceCapacity)
    gl_->instanceCapacity = std::max(bytes, gl_->instanceCapacity * 2);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(gl_->instanceCapacity), nullptr,
               GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), inst.data());
}

// Draws batches in the given order and switches program or material only when needed. The items
// must be the list last passed to uploadInstances. In the shadow pass it leaves blending and
// culling as drawShadowMap set them.
void Renderer::drawItems(const std::vector<DrawItem>& items, std::span<const Batch> batches,
                         bool shadowPass) {
  // The caller left the rigid program bound with the pass's uniforms set on both.
  int bound = 0;
  // Starting with no material makes the first batch set all material state, so nothing left by the
  // sky or an earlier call leaks in.
  const Material* current = nullptr;
  std::uint32_t currentLook = 0;
  for (const Batch& b : batches) {
    const DrawItem& head = items[b.first];
    Mesh& mesh = *head.mesh;
    uploadMesh(mesh, gl_->instanceVbo);
    const int want = head.skin ? 1 : 0;
    if (want != bound) {
      glUseProgram(shadowPass ? gl_->shadowProgram[want]
                              : gl_->meshProgram[gl_->meshVariant][want]);
      bound = want;
      current = nullptr;  // material uniforms belong to the program
    }
    const auto& u = gl_->mesh[gl_->meshVariant][bound];
    // Looks are compared instead of material pointers, so different materials with equal settings
    // cause no state change.
    if (!shadowPass && (!current || head.look != currentLook)) {
      current = head.material;
      currentLook = head.look;
      applyBlend(current->blend, current->doubleSided);
      glUniform3fv(u.emission, 1, &rgb(current->emission)[0]);
      glUniform1i(u.unlit, current->unlit ? 1 : 0);
      glUniform1i(u.fog, RenderSettings::fog && current->receiveFog ? 1 : 0);
    }
    if (head.skin) {
      std::vector<Mat4> bones = head.skin->boneMatrices();
      // A skin without bones gets one identity matrix, which also keeps the address taken below
      // valid.
      if (bones.empty()) bones.push_back(Mat4(1.0f));
      glUniformMatrix4fv(shadowPass ? gl_->shadow[1].bones : u.bones,
                         static_cast<GLsizei>(bones.size()), GL_FALSE, &bones[0][0][0]);
    }
    glBindVertexArray(mesh.gpu().vao);
    // Point the per-instance matrices at this batch's slice of the buffer.
    glBindBuffer(GL_ARRAY_BUFFER, gl_->instanceVbo);
    pointInstances(b.first);
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(mesh.gpu().uploadedIndices),
                            GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(b.count));
    ++stats_.drawCalls;
    stats_.triangles += mesh.triangleCount() * b.count;
  }
}

// Draws the sun's depth map for this camera and chooses the map the main pass will read. Returns
// false when there is no sun, no usable framebuffer or no shadow kind left, and the camera is then
// drawn without shadows.
bool Renderer::drawShadowMap(const Camera& camera, float aspect) {
  Light* light = sun();
  if (!light || !gl_->shadowFbo[0]) return false;
  static_assert(static_cast<int>(ShadowQuality::Soft) == static_cast<int>(Light::Shadows::Soft) &&
                static_cast<int>(ShadowQuality::Hard) == static_cast<int>(Light::Shadows::Hard));
  const auto cap = static_cast<Light::Shadows>(RenderSettings::shadowQuality);
  // The lower of the light's own kind and the quality setting wins, so a setting can reduce a
  // light's shadows but not raise them.
  const Light::Shadows kind = std::min(light->shadows, cap);
  if (kind == Light::Shadows::None) return false;
  shadowSoft_ = kind == Light::Shadows::Soft;
  const int size = std::clamp(RenderSettings::shadowResolution, 256, 4096);
  // Both maps are resized together, since one matrix scale and one texel size serve whichever is
  // read. The starting size of 1 lies below the minimum of 256, so the first use always allocates.
  if (size != gl_->shadowSize) {
    gl_->shadowSize = size;
    for (int k = 0; k < 2; ++k) {
      glBindTexture(GL_TEXTURE_2D, gl_->shadowTexture[k]);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                   GL_UNSIGNED_INT, nullptr);
      gl_->shadowFrame[k] = 0;  // nothing drawn at this size yet
    }
    glBindTexture(GL_TEXTURE_2D, 0);
  }
  // The box covers what the camera sees out to the shadow distance, trimmed to the visible
  // surfaces (buildFrame ran first).
  ShadowFit::View v;
  v.eye = camera.transform().position();
  v.forward = camera.transform().forward();
  v.right = camera.transform().right();
  v.up = camera.transform().up();
  v.fovDegrees = camera.fieldOfView;
  v.aspect = aspect;
  v.nearClip = camera.nearClipPlane;
  // Shadows reach no farther than the far plane, and the light's distance counts as at least 1.
  v.reach = std::min(camera.farClipPlane, std::max(1.0f, light->shadowDistance));
  Bounds seen;
  for (const DrawItem& it : items_) {
    if (it.material->blend != Material::Blend::Opaque) continue;
    seen.encapsulate(it.bounds.min);
    seen.encapsulate(it.bounds.max);
  }
  const ShadowFit fit = ShadowFit::Fit(light->direction(), v, seen, gl_->shadowSize);

  // Only casters across the box; the depth range runs from the nearest of them to the sun
  // back to the farthest surface seen.
  shadowItems_.clear();
  float zNear = -1e30f, zFar = 1e30f;
  // FNV-1a over the caster set and the sun: a change shows in this frame's own map.
  std::uint64_t casterSet = 1469598103934665603ull;
  auto mix = [&casterSet](std::uint64_t v) { casterSet = (casterSet ^ v) * 1099511628211ull; };
  mix(static_cast<std::uint64_t>(kind));
  // The floats are hashed by their exact bits, so the slightest turn of the sun counts as a
  // change.
  for (float f : {v.reach, light->direction().x, light->direction().y, light->direction().z}) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    mix(bits);
  }
  // If no opaque surface is in view, the camera position stands in as a single point, which gives
  // the depth range a finite start.
  const Bounds seenLight = fit.lightSpace(seen.empty() ? Bounds{v.eye, v.eye} : seen);
  // In light space a larger z is nearer the sun. With zNear 20 and zFar -30 the projection below
  // covers distances -20.5 to 30.5, half a unit of slack at each end.
  zNear = seenLight.max.z;
  zFar = seenLight.min.z;
  // Goes through all renderers instead of the culled items, because an object outside the view can
  // still throw a shadow into it.
  for (MeshRenderer* r : renderers_) {
    if (!r->isActiveAndEnabled() || !r->castShadows) continue;
    Mesh* mesh = r->mesh();
    if (!mesh || mesh->indices.empty()) continue;
    const Material* mat = r->sharedMaterial().get();
    if (mat && mat->blend != Material::Blend::Opaque) continue;
    const auto* skin = dynamic_cast<const SkinnedMeshRenderer*>(r);
    const Mat4& model = r->transform().localToWorldMatrix();
    Bounds lb = fit.lightSpace(mesh->bounds().transformed(model));
    // A posed skin reaches past its rest box: give it room.
    if (skin) lb = Bounds{lb.min - Vec3(1.5f), lb.max + Vec3(1.5f)};
    // Skips casters beside the box, those wholly behind the farthest visible surface, and those
    // starting more than 1000 units sunward of the nearest caster accepted so far.
    if (!fit.covers(lb) || lb.min.z > zNear + 1000.0f || lb.max.z < zFar) continue;
    zNear = std::max(zNear, lb.max.z);
    // Identity and mesh are hashed but position is not, so a moving caster leaves the set
    // unchanged while one that appears, disappears or changes mesh alters it.
    mix(reinterpret_cast<std::uintptr_t>(r));
    mix(mesh->id());
    DrawItem item;
    item.mesh = mesh;
    item.material = const_cast<Material*>(&defaultMaterial());  // one batch per mesh
    item.skin = skin;
    item.model = model;
    // Sorting by mesh id alone brings equal meshes together, as makeBatches requires.
    item.key = mesh->id();
    shadowItems_.push_back(item);
  }
  std::sort(shadowItems_.begin(), shadowItems_.end(),
            [](const DrawItem& a, const DrawItem& b) { return a.key < b.key; });
  makeBatches(shadowItems_, shadowBatches_);
  // The sun looks down -z: nearer the sun is a larger z.
  const Mat4 proj =
      glm::ortho(fit.min.x, fit.max.x, fit.min.y, fit.max.y, -zNear - 0.5f, -zFar + 0.5f);

  // Writes to the slot that was not drawn last, leaving the previous map intact for reading.
  const int slot = 1 - gl_->shadowWritten;
  gl_->shadowWritten = slot;
  gl_->shadowMatrix[slot] = proj * fit.lightView;
  gl_->shadowFrame[slot] = frame_;
  gl_->shadowCamera[slot] = &camera;
  gl_->shadowCasterSet[slot] = casterSet;
  // The main pass reads last frame's map of this camera when there is one; the box it was
  // drawn for goes with it.
  const int other = 1 - slot;
  // With one shadowed camera, frame 8 can read the map of frame 7. With cameras A and B drawing in
  // turn, A finds B's map in the other slot, fails the camera test and uses its own.
  const bool lastReady = gl_->softwareRaster && gl_->shadowFrame[other] != 0 &&
                         gl_->shadowFrame[other] + 1 == frame_ &&
                         gl_->shadowCamera[other] == &camera &&
                         gl_->shadowCasterSet[other] == casterSet;
  shadowRead_ = lastReady ? other : slot;
  // The matrix is taken from the slot being read, not the one being drawn; mixing them would shift
  // the shadows.
  lightViewProj_ = gl_->shadowMatrix[shadowRead_];
  shadowTexel_ = 1.0f / static_cast<float>(gl_->shadowSize);

  GLint previous = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
  glBindFramebuffer(GL_FRAMEBUFFER, gl_->shadowFbo[slot]);
  glViewport(0, 0, gl_->shadowSize, gl_->shadowSize);
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glClear(GL_DEPTH_BUFFER_BIT);
  // Closed meshes: drawing back faces into the map keeps lit faces from shadowing themselves.
  glEnable(GL_CULL_FACE);
  glCullFace(GL_FRONT);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes stored depths slightly away from the sun, more on steep slopes, which suppresses
  // speckled self-shadowing.
  glPolygonOffset(1.5f, 3.0f);
  const bool anySkinned = std::any_of(shadowItems_.begin(), shadowItems_.end(),
                                      [](const DrawItem& d) { return d.skin != nullptr; });
  for (int k = anySkinned ? 1 : 0; k >= 0; --k) {
    glUseProgram(gl_->shadowProgram[k]);
    glUniformMatrix4fv(gl_->shadow[k].viewProj, 1, GL_FALSE, &gl_->shadowMatrix[slot][0][0]);
  }
  // Without casters the cleared map stays at the farthest depth, so it shadows nothing.
  if (!shadowItems_.empty()) {
    uploadInstances(shadowItems_);
    drawItems(shadowItems_, shadowBatches_, true);
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glCullFace(GL_BACK);
  glBindVertexArray(0);
  // The main pass continues in the target that was bound before, which may be the window or the
  // offscreen view.
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  stats_.shadowCasters += static_cast<int>(shadowItems_.size());
  return true;
}

// Builds camera-facing triangles for all active particle systems on the CPU and draws them in at
// most two calls, alpha ones first. Particles are not sorted by distance; they keep the order of
// their systems.
void Renderer::drawParticles(const Camera& camera, float aspect) {
  std::vector<ParticleVertex>& verts = gl_->particleVertices;
  verts.clear();
  const Mat4 view = camera.viewMatrix();
  // The rows of the view rotation are the camera's axes in world space; the third points
  // backwards, hence the minus sign below.
  const Vec3 right(view[0][0], view[1][0], view[2][0]);
  const Vec3 up(view[0][1], view[1][1], view[2][1]);
  const Vec3 camFwd = -Vec3(view[0][2], view[1][2], view[2][2]);
  const Vec3 eye = camera.transform().position();
  const bool fog = RenderSettings::fog;
  const Color fogColor = RenderSettings::fogColor;
  const float fogEnd = RenderSettings::fogEndDistance;
  // The floor keeps the fog division finite when start and end coincide.
  const float fogSpan =
      std::max(RenderSettings::fogEndDistance - RenderSettings::fogStartDistance, 1e-3f);
  // Each particle is one triangle around the unit disc the fragment shader cuts out: half the
  // primitives of a quad, and on a software rasterizer the per-primitive set-up is what costs.
  constexpr float kRoot3 = 1.7320508f;
  // The unit circle touches all three sides of this triangle, and its corners lie 2 from the
  // centre. The texture coordinates map the circle to 0..1, so they run outside that range at the
  // corners: (0, 2) becomes (0.5, 1.5).
  constexpr float kCorner[3][2] = {{0.0f, 2.0f}, {-kRoot3, -1.0f}, {kRoot3, -1.0f}};
  std::size_t additiveStart = 0;
  for (int pass = 0; pass < 2; ++pass) {
    const auto wanted = pass == 0 ? ParticleSystem::Blend::Alpha : ParticleSystem::Blend::Additive;
    // Everything before this index is alpha blended and everything from it on is additive, so one
    // buffer serves both draws.
    if (pass == 1) additiveStart = verts.size();
    for (ParticleSystem* ps : particleSystems_) {
      if (ps->blend != wanted || ps->particles().empty() || !ps->isActiveAndEnabled()) continue;
      const bool local = ps->simulationSpace == ParticleSystem::Space::Local;
      const bool stretched = ps->renderMode == ParticleSystem::RenderMode::Stretched;
      const Mat4 toWorld = local ? ps->transform().localToWorldMatrix() : Mat4(1.0f);
      for (const ParticleSystem::Particle& p : ps->particles()) {
        const float t = mathf::Clamp01(p.age / p.lifetime);
        // The end size is a factor, not a length: size 2 with endSize 0.5 is 1.5 at half its life.
        const float size = p.size * mathf::LerpUnclamped(1.0f, ps->endSize, t);
        Color c = p.color;
        if (ps->colorOverLifetime) {
          c.r *= mathf::LerpUnclamped(1.0f, ps->endColor.r, t);
          c.g *= mathf::LerpUnclamped(1.0f, ps->endColor.g, t);
          c.b *= mathf::LerpUnclamped(1.0f, ps->endColor.b, t);
          c.a *= mathf::LerpUnclamped(1.0f, ps->endColor.a, t);
        }
        const Vec3 pos = local ? Vec3(toWorld * Vec4(p.position, 1.0f)) : p.position;
        if (fog) {
          // Fog per particle: a particle is small beside the fog's range.
          const float f = mathf::Clamp01((fogEnd - glm::length(pos - eye)) / fogSpan);
          // With fog from 10 to 50, a particle at distance 40 has f 0.25. An additive one fades
          // out through its alpha, because mixing in fog colour would add light; an alpha one
          // shifts towards the fog colour.
          if (pass == 1) {
            c.a *= f;
          } else {
            c.r = mathf::LerpUnclamped(fogColor.r, c.r, f);
            c.g = mathf::LerpUnclamped(fogColor.g, c.g, f);
            c.b = mathf::LerpUnclamped(fogColor.b, c.b, f);
          }
        }
        // The disc looks the same at any spin, so billboards need no rotation.
        Vec3 ax = right * (size * 0.5f), ay = up * (size * 0.5f);
        if (stretched) {
          // The w of 0 leaves the transform's translation out, since a velocity is a direction.
          Vec3 v = local ? Vec3(toWorld * Vec4(p.velocity, 0.0f)) : p.velocity;
          // Removes the part of the motion towards or away from the camera, so the streak follows
          // the movement seen on screen.
          Vec3 along = v - glm::dot(v, camFwd) * camFwd;
          const float speed = glm::length(along);
          // A particle that hardly moves across the view has no usable direction and stays a round
          // billboard.
          if (speed > 1e-4f) {
            along /= speed;
            // Size 0.2, speed 10 and lengthScale 0.05 give a total length of 0.7, so the half axis
            // is 0.35. The width stays at the particle's size.
            ay = along * ((size + speed * ps->lengthScale) * 0.5f);
            ax = vec::Normalized(glm::cross(along, camFwd)) * (size * 0.5f);
          }
        }
        std::uint8_t rgba[4];
        packColor(c, rgba);
        for (const auto& k : kCorner) {
          const Vec3 w = pos + ax * k[0] + ay * k[1];
          ParticleVertex& q = verts.emplace_back();
          q = {w.x, w.y, w.z, (k[0] + 1.0f) * 0.5f, (k[1] + 1.0f) * 0.5f, {}};
          std::memcpy(q.color, rgba, 4);
        }
        ++stats_.particles;
      }
    }
  }
  if (verts.empty()) return;
  glUseProgram(gl_->particleProgram);
  const Mat4 viewProj = camera.projectionMatrix(aspect) * view;
  glUniformMatrix4fv(gl_->particle.viewProj, 1, GL_FALSE, &viewProj[0][0]);
  glBindVertexArray(gl_->particleVao);
  glBindBuffer(GL_ARRAY_BUFFER, gl_->particleVbo);
  const std::size_t bytes = verts.size() * sizeof(ParticleVertex);
  if (bytes > gl_->particleCapacity)
    gl_->particleCapacity = std::max(bytes, gl_->particleCapacity * 2);
  // Orphan the old storage so the driver never waits on last frame's draws.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(gl_->particleCapacity), nullptr,
               GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), verts.data());
  glEnable(GL_DEPTH_TEST);
  // Particles are hidden by nearer surfaces but do not hide one another.
  glDepthMask(GL_FALSE);
  // The sideways axis of a stretched particle reverses the triangle's winding, so back-face
  // culling would drop it.
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  if (additiveStart > 0) {
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(additiveStart));
    ++stats_.drawCalls;
  }
  if (verts.size() > additiveStart) {
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(additiveStart),
                 static_cast<GLsizei>(verts.size() - additiveStart));
    ++stats_.drawCalls;
  }
  // Depth writes come back on and blending goes off, undoing what the particles needed.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

}  // namespace tf
