#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/render/UiSpriteAtlas.h"
#include "platform/ui/Graphic.h"

namespace tf {

/// A filled box: flat colour or a two-colour gradient, optional rounded corners and border,
/// optionally a picture from the sprite atlas, and a fill amount that shows part of it.
class Image : public Graphic {
 public:
  enum class Gradient { None, Vertical, Horizontal };
  enum class FillMethod { None, Horizontal, Vertical, Radial360 };

  Gradient gradient = Gradient::None;
  /// The second colour: at the top for vertical gradients, at the right for horizontal ones
  /// (`color` is at the bottom or left).
  Color gradientColor = Color::white();
  float cornerRadius = 0.0f;  // canvas units
  float borderWidth = 0.0f;   // canvas units, drawn inside the edge
  /// Blurs the edge over this many canvas units, centred on it (soft drop shadows, glows).
  float softness = 0.0f;
  Color borderColor = Color::black();
  FillMethod fillMethod = FillMethod::None;
  /// 0–1; horizontal fills grow from the left, vertical from the bottom, radial clockwise
  /// from twelve o'clock.
  float fillAmount = 1.0f;
  bool preserveAspect = false;

  /// Shows a picture of the sprite atlas (by name); false, and no picture, when unknown.
  bool setSprite(std::string_view name);
  void setSprite(const UiSprite& sprite) { sprite_ = sprite; }
  void clearSprite() { sprite_.reset(); }
  const std::optional<UiSprite>& sprite() const { return sprite_; }

  void populate(UiDrawList& list, const UiPaint& paint) override;

 private:
  std::optional<UiSprite> sprite_;
};

}  // namespace tf
