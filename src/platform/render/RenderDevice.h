#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SDL_Window;

namespace tf {

/// How the window and GL context are opened.
struct DeviceOptions {
  int width = 1280;
  int height = 720;
  std::string title = "trailflip";
  /// Use SDL's offscreen video driver (EGL on Mesa, no X server). Must be chosen before SDL's
  /// video subsystem starts; sets SDL_VIDEODRIVER=offscreen for this process.
  bool offscreen = false;
  /// Open the window hidden (Xvfb runs, tests).
  bool hidden = false;
  bool resizable = true;
  bool vsync = true;
  /// Multisample anti-aliasing samples; 0 for none. Falls back to none when refused.
  int msaaSamples = 4;

  /// An offscreen surface of w x h without multisampling: pictures read back exactly as drawn.
  static DeviceOptions Offscreen(int w, int h) {
    DeviceOptions o;
    o.width = w;
    o.height = h;
    o.offscreen = true;
    o.msaaSamples = 0;
    return o;
  }
};

/// Outcome of RenderDevice::create. On failure `error` names SDL's message.
struct DeviceResult {
  bool ok = false;
  std::string error;
  explicit operator bool() const { return ok; }
};

/// A rectangle of pixels with its origin at the bottom-left corner (GL convention).
struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

/// A 24-bit picture: 8 bits each of red, green and blue, rows stored top-down.
struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // width * height * 3
  bool empty() const { return width <= 0 || height <= 0; }
  /// Pixel at (x, y) with y counted from the top row.
  const std::uint8_t* at(int x, int y) const {
    return pixels.data() + (static_cast<std::size_t>(y) * width + x) * 3;
  }
};

/// The window and its OpenGL 3.3 core context (through SDL2 and libepoxy). One per process;
/// headless runs never create one and everything that draws checks RenderDevice::current().
class RenderDevice {
 public:
  RenderDevice() = default;
  ~RenderDevice();
  RenderDevice(const RenderDevice&) = delete;
  RenderDevice& operator=(const RenderDevice&) = delete;

  /// Opens the window and context and makes it current. Never throws; on failure the device
  /// stays closed and the result carries SDL's error.
  DeviceResult create(const DeviceOptions& options);
  void destroy();
  bool isOpen() const { return context_ != nullptr; }

  /// The open device, or nullptr when none is open (headless).
  static RenderDevice* current();
  /// Grows each time a context is created: GL names made under an older one are stale.
  static std::uint64_t generation();

  /// The line the app prints when create() fails, naming SDL's error and --headless.
  static std::string failureMessage(const DeviceResult& result);

  void makeCurrent();
  void swap();
  /// Resizes the window (the drawable follows).
  void resize(int width, int height);
  /// Size of the drawable in pixels (may differ from the window size on high-DPI screens).
  int drawableWidth() const;
  int drawableHeight() const;
  /// Binds the window's framebuffer with a viewport covering the whole drawable.
  void bindDefaultFramebuffer() const;

  /// Copies a rectangle of the current back buffer (clipped to the drawable) into a 24-bit
  /// picture with rows top-down. Call before swap() (end of the frame). Empty when closed.
  RgbImage readPixels(const PixelRect& rect) const;
  /// The whole drawable.
  RgbImage readPixels() const;

  /// GL_RENDERER and GL_VERSION strings of the open context.
  std::string rendererInfo() const;
  SDL_Window* window() const { return window_; }
  /// Samples actually granted for the window's framebuffer.
  int msaaSamples() const { return samples_; }

 private:
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool ownsVideo_ = false;
  int samples_ = 0;
};

}  // namespace tf
