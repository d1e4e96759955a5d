/*
 * Packs named RGBA pictures into one square page, left to right along shelves, and records each
 * one's place as texture coordinates. add() picks the place, copies the rows, raises the version
 * and stores the entry that find() later returns by name. A name added again at the same size is
 * overwritten in place; at another size it takes a fresh spot, and the old pixels stay on the
 * page.
 */
#include "platform/render/UiSpriteAtlas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/Log.h"

namespace tf {

UiSpriteAtlas& UiSpriteAtlas::shared() {
  static UiSpriteAtlas atlas;
  return atlas;
}

UiSpriteAtlas::UiSpriteAtlas() : pixels_(static_cast<std::size_t>(kSize) * kSize * 4) {}

std::optional<UiSprite> UiSpriteAtlas::add(const std::string& name, int width, int height,
                                           const std::vector<std::uint8_t>& rgba) {
  if (width <= 0 || height <= 0 || rgba.size() < static_cast<std::size_t>(width) * height * 4) {
    Log::warnOnce("ui.sprite.bad." + name, "sprite '" + name + "' has no pixels");
    return std::nullopt;
  }
  int x = 0, y = 0;
  auto it = sprites_.find(name);
  if (it != sprites_.end() && it->second.width == width && it->second.height == height) {
    // The left edge is kept in uvMin and the top edge in uvMax, so the corner comes from one of
    // each.
    x = static_cast<int>(std::lround(it->second.uvMin.x * kSize));
    y = static_cast<int>(std::lround(it->second.uvMax.y * kSize));
  } else {
    // One free pixel follows each picture: at shelfX_ 1000 a width of 23 still fits (1024), while
    // 24 starts a new shelf below.
    if (shelfX_ + width + 1 > kSize) {
      shelfY_ += shelfH_ + 1;
      shelfX_ = 1;
      shelfH_ = 0;
    }
    if (width + 2 > kSize || shelfY_ + height + 1 > kSize) {
      Log::warnOnce("ui.sprite.full", "sprite atlas full: '" + name + "' left out");
      return std::nullopt;
    }
    x = shelfX_;
    y = shelfY_;
    shelfX_ += width + 1;
    shelfH_ = std::max(shelfH_, height);
  }
  for (int row = 0; row < height; ++row) {
    std::memcpy(&pixels_[(static_cast<std::size_t>(y + row) * kSize + x) * 4],
                &rgba[static_cast<std::size_t>(row) * width * 4],
                static_cast<std::size_t>(width) * 4);
  }
  ++version_;
  // The page is uploaded as stored, so memory row r is texture v = r / size: the picture's
  // top row has the smaller v and a quad's bottom-left corner takes the larger one.
  UiSprite s;
  s.name = name;
  s.width = width;
  s.height = height;
  s.uvMin = {static_cast<float>(x) / kSize, static_cast<float>(y + height) / kSize};
  s.uvMax = {static_cast<float>(x + width) / kSize, static_cast<float>(y) / kSize};
  sprites_[name] = s;
  return s;
}

const UiSprite* UiSpriteAtlas::find(std::string_view name) const {
  auto it = sprites_.find(std::string(name));
  return it == sprites_.end() ? nullptr : &it->second;
}

}  // namespace tf
