#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/render/RenderDevice.h"

namespace tf {

class Engine;

/// Screen capture into 24-bit pictures and PNG files. Reads come from the frame being drawn:
/// call the immediate forms at the end of a frame (an end-of-frame sequence step), or queue a
/// request that runs in the engine's end-of-frame hook. Without an open RenderDevice (headless)
/// nothing is captured: the immediate forms return nothing and log once.
class Capture {
 public:
  /// The whole screen as drawn so far this frame.
  static std::optional<RgbImage> Screen();
  /// A rectangle in pixels, origin at the bottom-left, clipped to the screen.
  static std::optional<RgbImage> Rect(const PixelRect& rect);

  /// PNG bytes of a picture; empty for an empty picture.
  static std::vector<std::uint8_t> EncodePng(const RgbImage& image);
  /// Writes a PNG, replacing any earlier file whole (written beside it, then renamed), so a
  /// reader never sees half a picture. Returns false and logs when it cannot.
  static bool WritePng(const RgbImage& image, const std::string& path);

  using Callback = std::function<void(const RgbImage&)>;
  /// Adds the system that runs end-of-frame captures (AddStandardSystems does).
  static void AddSystem(Engine& engine);
  /// Captures the screen (or a rectangle) at the end of the current frame and hands it over.
  /// Headless, the callback is never called.
  static void RequestAtEndOfFrame(Callback callback, std::optional<PixelRect> rect = std::nullopt);
  /// Saves the whole screen as a PNG at the end of the current frame.
  static void ScreenshotAtEndOfFrame(const std::string& path);
};

}  // namespace tf
