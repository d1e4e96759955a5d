/*
 * Reads pixels from the current render device, encodes them as PNG and writes them to disk, either
 * at once or at the end of a frame. Queued requests wait in the system's list until endFrame,
 * which reads each picture through the same Screen and Rect calls that direct callers use and
 * passes it to the request's callback. A saved screenshot is such a request, with WritePng as its
 * callback.
 */
#include "platform/services/Capture.h"

#include <stb_image_write.h>

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Renderer.h"

namespace tf {

namespace {

/// Runs queued captures in the end-of-frame hook, after the frame is fully drawn.
class CaptureSystem : public EngineSystem {
 public:
  struct Request {
    Capture::Callback callback;
    std::optional<PixelRect> rect;
  };
  std::vector<Request> requests;
  // Set while the queue has been held back for one undrawn frame. The next endFrame then captures
  // whatever is there, so requests are postponed once at most.
  bool waited = false;

  void endFrame() override {
    if (requests.empty()) return;
    // A window that had nothing new to draw left this frame unpainted: take the next one.
    Renderer* renderer = Engine::current().findSystem<Renderer>();
    if (renderer && !renderer->drewLastFrame() && !waited) {
      waited = true;
      renderer->invalidate();
      return;
    }
    waited = false;
    // Taking the list out first lets a callback queue another capture without changing the list
    // being walked; that one runs at a later end of frame.
    std::vector<Request> now = std::move(requests);
    requests.clear();
    for (Request& r : now) {
      std::optional<RgbImage> img = r.rect ? Capture::Rect(*r.rect) : Capture::Screen();
      // A failed read drops the request without calling back.
      if (img && r.callback) r.callback(*img);
    }
  }
};

void appendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(context);
  const auto* p = static_cast<const std::uint8_t*>(data);
  out->insert(out->end(), p, p + size);
}

}  // namespace

std::optional<RgbImage> Capture::Screen() {
  RenderDevice* d = RenderDevice::current();
  if (!d) {
    Log::warnOnce("capture.headless", "capture: no screen to capture (no window open)");
    return std::nullopt;
  }
  RgbImage img = d->readPixels();
  if (img.empty()) return std::nullopt;
  return img;
}

std::optional<RgbImage> Capture::Rect(const PixelRect& rect) {
  RenderDevice* d = RenderDevice::current();
  if (!d) {
    Log::warnOnce("capture.headless", "capture: no screen to capture (no window open)");
    return std::nullopt;
  }
  RgbImage img = d->readPixels(rect);
  if (img.empty()) return std::nullopt;
  return img;
}

std::vector<std::uint8_t> Capture::EncodePng(const RgbImage& image) {
  std::vector<std::uint8_t> out;
  // Three bytes per pixel: a 4 by 2 picture needs at least 24. The cast makes the product a
  // size_t, so large dimensions do not overflow int.
  if (image.empty() ||
      image.pixels.size() < static_cast<std::size_t>(image.width) * image.height * 3)
    return out;
  if (!stbi_write_png_to_func(appendBytes, &out, image.width, image.height, 3, image.pixels.data(),
                              image.width * 3)) {
    out.clear();
  }
  return out;
}

bool Capture::WritePng(const RgbImage& image, const std::string& path) {
  std::vector<std::uint8_t> png = EncodePng(image);
  if (png.empty()) {
    Log::warn("capture: nothing to write to ", path);
    return false;
  }
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path target(path);
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  const std::string temp = path + ".part";
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) {
    Log::warn("capture: cannot write ", temp);
    return false;
  }
  const bool written = std::fwrite(png.data(), 1, png.size(), f) == png.size();
  // Buffered bytes may only reach the file inside fclose, so its result counts as much as
  // fwrite's.
  const bool closed = std::fclose(f) == 0;
  if (!written || !closed) {
    fs::remove(temp, ec);
    Log::warn("capture: writing ", temp, " failed");
    return false;
  }
  // On success rename clears ec, so an error left there by create_directories is not mistaken for
  // a failed rename.
  fs::rename(temp, target, ec);
  if (ec) {
    fs::remove(temp, ec);
    Log::warn("capture: cannot replace ", path);
    return false;
  }
  return true;
}

void Capture::AddSystem(Engine& engine) { engine.addSystem<CaptureSystem>(); }

void Capture::RequestAtEndOfFrame(Callback callback, std::optional<PixelRect> rect) {
  if (!Engine::exists()) return;
  Engine::current().system<CaptureSystem>().requests.push_back({std::move(callback), rect});
}

void Capture::ScreenshotAtEndOfFrame(const std::string& path) {
  // The path is captured by value because the lambda runs after this call has returned.
  RequestAtEndOfFrame([path](const RgbImage& img) { WritePng(img, path); });
}

}  // namespace tf
