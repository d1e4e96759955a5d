#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/ZeroedPage.h"

namespace tf {

/// A picture packed into the sprite atlas.
struct UiSprite {
  std::string name;
  Vec2 uvMin{0.0f}, uvMax{0.0f};  // bottom-left and top-right texture coordinates
  int width = 0, height = 0;      // pixels
};

/// One RGBA texture page holding the game's pictures (icons, badges, previews), all made by
/// code. Every UI quad samples the same page, so sprites never break the batch.
class UiSpriteAtlas {
 public:
  static constexpr int kSize = 1024;

  static UiSpriteAtlas& shared();
  UiSpriteAtlas();

  /// Adds or replaces a picture given as rows top-down, 4 bytes a pixel. Fails (nullopt,
  /// logged once) when the page has no room.
  std::optional<UiSprite> add(const std::string& name, int width, int height,
                              const std::vector<std::uint8_t>& rgba);
  const UiSprite* find(std::string_view name) const;

  const std::uint8_t* pixels() const { return pixels_.data(); }
  std::uint64_t version() const { return version_; }
  /// Rows from the top that may hold pictures (with the gap under the last shelf); the rows
  /// below are zero.
  int usedRows() const { return std::min(kSize, shelfY_ + shelfH_ + 1); }

 private:
  ZeroedPage pixels_;
  std::unordered_map<std::string, UiSprite> sprites_;
  int shelfX_ = 1, shelfY_ = 1, shelfH_ = 0;
  std::uint64_t version_ = 1;
};

}  // namespace tf
