#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/core/Bounds.h"
#include "platform/core/Engine.h"
#include "platform/core/Math.h"

namespace tf {

class Camera;
class Light;
class Material;
class Mesh;
class MeshRenderer;
class ParticleSystem;
class SkinnedMeshRenderer;

/// What a layer drawn over the 3D view (the UI) gets: the framebuffer size and a counter of
/// the draw calls it makes. When it runs, depth testing is off, alpha blending is on and the
/// window's framebuffer is bound with a full viewport.
struct OverlayContext {
  int width = 0;
  int height = 0;
  int drawCalls = 0;
};

/// Counts of the last frame.
struct FrameStats {
  int drawCalls = 0;    // 3D pass: sky, mesh batches, particle batches
  int uiDrawCalls = 0;  // reported by overlays
  int visible = 0;      // mesh renderers that passed culling
  int culled = 0;
  int batches = 0;
  int particles = 0;
  std::size_t triangles = 0;
  int shadowCasters = 0;  // drawn into the sun's shadow map
};

/// Draws each frame (render hook): every enabled camera in depth order, the sky, every active
/// MeshRenderer inside the camera's frustum (batched by material and mesh, instanced) and
/// every particle system, then the overlays. Without an open RenderDevice it draws nothing,
/// so headless runs need no GL at all.
class Renderer : public EngineSystem {
 public:
  Renderer();
  ~Renderer() override;

  void render() override;

  /// Runs after the 3D pass each frame, lowest order first. Returns an id for removeOverlay.
  using OverlayFn = std::function<void(OverlayContext&)>;
  int addOverlay(OverlayFn fn, int order = 0);
  void removeOverlay(int id);
  /// A hash of what the overlay would draw now, asked when the renderer weighs up a redraw;
  /// kAlwaysDraw (or no signature at all) redraws every frame.
  using OverlaySignatureFn = std::function<std::uint64_t()>;
  void setOverlaySignature(int id, OverlaySignatureFn fn);
  static constexpr std::uint64_t kAlwaysDraw = 0;

  /// A window draws a frame only when it would differ from the one on screen (the main loop
  /// turns this on for windows): nothing moving, nothing is drawn and nothing swapped.
  bool drawOnlyOnChange = false;
  /// Whether the last render() drew.
  bool drewLastFrame() const { return drewLast_; }
  /// The next render() draws whatever it finds (the window was uncovered, a capture waits).
  void invalidate() { lastSignature_ = kAlwaysDraw; }
  /// Hash of everything a frame of this size would show: settings, cameras, the sun, every
  /// active renderer with its mesh, material, pose and bones, live particles and the
  /// overlays' signatures; kAlwaysDraw while an overlay has no signature.
  std::uint64_t frameSignature(int width, int height) const;

  // Registration (components do this themselves when enabled).
  void add(MeshRenderer& r);
  void remove(MeshRenderer& r);
  void add(Camera& c);
  void remove(Camera& c);
  void add(Light& l);
  void remove(Light& l);
  void add(ParticleSystem& p);
  void remove(ParticleSystem& p);
  const std::vector<Camera*>& cameras() const { return cameras_; }
  /// The first enabled light, or null.
  Light* sun() const;
  std::uint64_t nextParticleSeed() { return ++particleSeed_; }

  /// One visible mesh renderer of the frame being built.
  struct DrawItem {
    Mesh* mesh = nullptr;
    Material* material = nullptr;
    const SkinnedMeshRenderer* skin = nullptr;
    Mat4 model{1.0f};
    std::uint64_t key = 0;  // blend/queue, look, mesh
    float distance = 0.0f;
    Bounds bounds;  // in the world
    /// Materials with the same look (everything but the colour, which goes per instance)
    /// share a number in a frame and are drawn together.
    std::uint32_t look = 0;
  };
  struct Batch {
    std::size_t first = 0;
    std::size_t count = 0;
  };

  /// Culls and sorts for one camera without touching GL (tests and the benchmark use it;
  /// render() calls it for each camera).
  void buildFrame(const Camera& camera, float aspect);
  const std::vector<DrawItem>& drawItems() const { return items_; }
  const std::vector<Batch>& batches() const { return batches_; }
  const FrameStats& stats() const { return stats_; }

  /// Draws every camera and the overlays into the bound framebuffer of this size.
  void renderTo(int width, int height);
  /// Size the last frame's 3D view was drawn at (the window's size without a render height).
  int viewWidth() const { return viewW_; }
  int viewHeight() const { return viewH_; }
  /// Multisamples the 3D view's target was granted (0 when drawn straight to the window).
  int viewSamples() const { return viewSamples_; }

 private:
  struct Gl;
  void drawCameras(int width, int height);
  void drawOverlays(int width, int height);
  /// The offscreen target of the 3D view at this size; false when the driver refuses it.
  bool ensureView(int width, int height, int samples);
  void drawCamera(Camera& camera, int width, int height);
  void drawSky(const Camera& camera, float aspect);
  /// Renders the sun's shadow map for this camera; false when no light casts shadows.
  bool drawShadowMap(const Camera& camera, float aspect);
  void drawItems(const std::vector<DrawItem>& items, std::span<const Batch> batches,
                 bool shadowPass);
  void uploadInstances(const std::vector<DrawItem>& items);
  static void makeBatches(const std::vector<DrawItem>& items, std::vector<Batch>& out);
  std::uint32_t lookOf(const Material& m);
  /// Draws the visible surfaces; withSky puts the sky between the opaque and the blended
  /// ones, where the depth test leaves it only the pixels nothing opaque covers.
  void drawBatches(const Camera& camera, float aspect, bool withSky);
  void drawParticles(const Camera& camera, float aspect);
  bool ensureGl();
  /// Builds the mesh programs of one shadow kind (0 none, 1 hard, 2 soft) once.
  bool buildMeshVariant(int variant, std::string* log);

  std::vector<MeshRenderer*> renderers_;
  std::vector<Camera*> cameras_;
  std::vector<Light*> lights_;
  std::vector<ParticleSystem*> particleSystems_;
  struct Overlay {
    int id;
    int order;
    OverlayFn fn;
    OverlaySignatureFn signature;
  };
  std::vector<Overlay> overlays_;
  int nextOverlay_ = 1;
  bool drewLast_ = true;
  std::uint64_t lastSignature_ = kAlwaysDraw;
  std::uint64_t particleSeed_ = 0x5eed;

  std::vector<DrawItem> items_;
  std::vector<const Material*> looks_;  // one material of each look met this frame
  std::vector<Batch> batches_;
  std::vector<DrawItem> shadowItems_;
  std::vector<Batch> shadowBatches_;
  bool shadowsOn_ = false;
  bool shadowSoft_ = false;
  bool rendering_ = false;  // inside renderTo: stats add up over cameras
  Mat4 lightViewProj_{1.0f};
  float shadowTexel_ = 0.0f;
  int shadowRead_ = 0;       // the shadow map slot the main pass samples
  std::uint64_t frame_ = 0;  // frames drawn, for telling last frame's shadow map
  FrameStats stats_;
  int viewW_ = 0, viewH_ = 0, viewSamples_ = 0;
  std::unique_ptr<Gl> gl_;
};

}  // namespace tf
