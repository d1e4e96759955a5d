/*
 * Opens an SDL window with an OpenGL 3.3 core context and wraps what a frame needs from them:
 * making current, swapping, sizing and reading pixels back. A non-null context_ marks the device
 * as open, and calls that need it return early otherwise. gCurrent lets drawing code find the
 * device, while gGeneration rises with each successful create so that GL names from an older
 * context can be told apart.
 */
#include "platform/render/RenderDevice.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/core/Log.h"

namespace tf {

namespace {
RenderDevice* gCurrent = nullptr;
std::uint64_t gGeneration = 0;

// Attributes apply to contexts created after they are set, so they come right before the call.
// Returns null when the context is refused, and the caller then reads SDL's error.
SDL_GLContext tryContext(SDL_Window* w) {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  return SDL_GL_CreateContext(w);
}
}  // namespace

RenderDevice::~RenderDevice() { destroy(); }

RenderDevice* RenderDevice::current() { return gCurrent; }

std::uint64_t RenderDevice::generation() { return gGeneration; }

std::string RenderDevice::failureMessage(const DeviceResult& result) {
  return "trailflip: could not open a window with OpenGL 3.3: " + result.error +
         " (run with --headless to play without a window)";
}

DeviceResult RenderDevice::create(const DeviceOptions& options) {
  DeviceResult r;
  // A second create on an open device succeeds without applying the new options.
  if (isOpen()) {
    r.ok = true;
    return r;
  }
  // SDL reads this variable when its video subsystem starts, so it must be set first; the 1
  // overwrites an existing value.
  if (options.offscreen) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  if (!SDL_WasInit(SDL_INIT_VIDEO)) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      r.error = SDL_GetError();
      return r;
    }
    // Remembers that this device started the subsystem, so that destroy leaves one started
    // elsewhere running.
    ownsVideo_ = true;
  }
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.hidden || options.offscreen) flags |= SDL_WINDOW_HIDDEN;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  int w = std::max(1, options.width), h = std::max(1, options.height);

  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  // Multisampling is a nicety: retry without it rather than fail.
  for (int samples : {options.msaaSamples, 0}) {
    // A request for 4 samples tries 4, then 0. A request for 0 breaks out on its first failure
    // rather than trying the same thing twice, and a negative one goes straight to 0.
    if (samples < 0) continue;
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                               SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!window_) {
      r.error = SDL_GetError();
      if (samples == 0) break;
      continue;
    }
    SDL_GLContext ctx = tryContext(window_);
    if (ctx) {
      context_ = ctx;
      samples_ = samples;
      break;
    }
    r.error = SDL_GetError();
    // The sample count belongs to the window's pixel format, so the next try needs a new window,
    // not just a new context.
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (samples == 0) break;
  }
  // The loop has already destroyed any window it made, so only the video subsystem is left to
  // undo.
  if (!context_) {
    if (r.error.empty()) r.error = "no OpenGL 3.3 core context";
    if (ownsVideo_) {
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      ownsVideo_ = false;
    }
    return r;
  }
  SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
  // Needs the context made current above. The version is major times ten plus minor, so 33 means
  // 3.3; the message is built before destroy because it asks for the version again.
  if (epoxy_gl_version() < 33) {
    r.error = "OpenGL 3.3 is not available (got " + std::to_string(epoxy_gl_version()) + ")";
    destroy();
    return r;
  }
  SDL_GL_SetSwapInterval(options.vsync && !options.offscreen ? 1 : 0);
  int granted = 0;
  // The driver may grant a different count than requested, so the granted one is kept.
  if (SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &granted) == 0) samples_ = granted;
  if (samples_ > 0) glEnable(GL_MULTISAMPLE);
  gCurrent = this;
  ++gGeneration;
  Log::info("render device: ", rendererInfo());
  r.ok = true;
  return r;
}

// Tears down in reverse order of creation: context, window, then the video subsystem. Each handle
// is cleared as it goes, so the destructor can run after an explicit destroy or a failed create.
void RenderDevice::destroy() {
  if (gCurrent == this) gCurrent = nullptr;
  if (context_) {
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    context_ = nullptr;
  }
  if (window_) {
    SDL_DestroyWindow(window_);
    window_ = nullptr;
  }
  if (ownsVideo_) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    ownsVideo_ = false;
  }
}

void RenderDevice::makeCurrent() {
  if (isOpen()) {
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
    gCurrent = this;
  }
}

void RenderDevice::swap() {
  if (window_) SDL_GL_SwapWindow(window_);
}

void RenderDevice::resize(int width, int height) {
  if (window_) SDL_SetWindowSize(window_, std::max(1, width), std::max(1, height));
}

int RenderDevice::drawableWidth() const {
  if (!window_) return 0;
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return w;
}

int RenderDevice::drawableHeight() const {
  if (!window_) return 0;
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return h;
}

void RenderDevice::bindDefaultFramebuffer() const {
  if (!isOpen()) return;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, drawableWidth(), drawableHeight());
}

RgbImage RenderDevice::readPixels(const PixelRect& rect) const {
  RgbImage img;
  if (!isOpen()) return img;
  const int dw = drawableWidth(), dh = drawableHeight();
  // Both edges are clipped separately, so a rectangle partly outside shrinks: x = -10 with width
  // 30 on a drawable 100 wide gives columns 0 to 20.
  const int x0 = std::clamp(rect.x, 0, dw), y0 = std::clamp(rect.y, 0, dh);
  const int x1 = std::clamp(rect.x + rect.width, 0, dw),
            y1 = std::clamp(rect.y + rect.height, 0, dh);
  if (x1 <= x0 || y1 <= y0) return img;
  img.width = x1 - x0;
  img.height = y1 - y0;
  const std::size_t row = static_cast<std::size_t>(img.width) * 3;
  std::vector<std::uint8_t> bottomUp(row * img.height);
  // The caller's read framebuffer is put back after the copy, so reading in mid-frame doesn't
  // disturb later reads.
  GLint prevRead = 0;
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &prevRead);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  // Rows must be tightly packed to match the buffer. Under GL's default alignment of 4, a row 5
  // pixels wide would take 16 bytes instead of 15.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(x0, y0, img.width, img.height, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(prevRead));
  img.pixels.resize(bottomUp.size());
  // GL returns the bottom row first, so rows are copied in reverse: with a height of 3, output row
  // 0 comes from row 2.
  for (int y = 0; y < img.height; ++y) {
    std::memcpy(img.pixels.data() + row * y, bottomUp.data() + row * (img.height - 1 - y), row);
  }
  return img;
}

RgbImage RenderDevice::readPixels() const {
  return readPixels({0, 0, drawableWidth(), drawableHeight()});
}

std::string RenderDevice::rendererInfo() const {
  if (!isOpen()) return {};
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  return std::string(renderer ? renderer : "?") + " / " + (version ? version : "?");
}

}  // namespace tf
