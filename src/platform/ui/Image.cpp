/*
 * Builds one quad from an image's colours, sprite and fill settings. populate fits the shape to
 * the sprite's aspect, sets up the quad for the full box, then cuts the drawn part down to the
 * fill amount. The uncut shape goes to EmitRect as well, so local coordinates stay those of the
 * full box.
 */
#include "platform/ui/Image.h"

#include <algorithm>

namespace tf {

bool Image::setSprite(std::string_view name) {
  if (const UiSprite* s = UiSpriteAtlas::shared().find(name)) {
    sprite_ = *s;
    return true;
  }
  sprite_.reset();
  return false;
}

void Image::populate(UiDrawList& list, const UiPaint& paint) {
  Rect shape = paint.rect;
  if (preserveAspect && sprite_ && sprite_->width > 0 && sprite_->height > 0 && shape.height > 0) {
    float aspect = static_cast<float>(sprite_->width) / sprite_->height;
    Vec2 c = shape.center();
    // A 200 by 100 box with a square sprite has ratio 2 against 1, so its width shrinks to 100 and
    // x moves in by 50.
    if (shape.width / shape.height > aspect) {
      shape.width = shape.height * aspect;
    } else {
      shape.height = shape.width / aspect;
    }
    shape.x = c.x - shape.width * 0.5f;
    shape.y = c.y - shape.height * 0.5f;
  }
  Color base = drawColor(paint);
  if (base.a <= 0.0f && (borderWidth <= 0.0f || borderColor.a <= 0.0f)) return;
  float amount = mathf::Clamp01(fillAmount);
  if (fillMethod != FillMethod::None && amount <= 0.0f) return;

  UiQuad q;
  Color second = drawColor(paint);
  second.r = gradientColor.r * tint.r;
  second.g = gradientColor.g * tint.g;
  second.b = gradientColor.b * tint.b;
  second.a = gradientColor.a * tint.a * paint.alpha;
  q.setColor(base);
  // Corners follow EmitRect's order, from bottom left by way of bottom right: 2 and 3 are the top,
  // 1 and 2 the right.
  if (gradient == Gradient::Vertical) {
    q.color[2] = q.color[3] = second;
  } else if (gradient == Gradient::Horizontal) {
    q.color[1] = q.color[2] = second;
  }
  Color border = borderColor;
  border.a *= paint.alpha * tint.a;
  q.color2 = border;
  q.stroke = borderWidth > 0 ? borderWidth : 0.0f;
  q.radius = std::max(0.0f, cornerRadius);
  q.soft = std::max(0.0f, softness);
  if (sprite_) {
    q.kind = UiDrawKind::Sprite;
    q.uvMin = sprite_->uvMin;
    q.uvMax = sprite_->uvMax;
  }

  Rect drawn = shape;
  if (fillMethod == FillMethod::Horizontal) {
    drawn.width *= amount;
    // The uv range shrinks with the box, so the sprite is cropped and not squeezed: 0.2–0.6 at
    // amount 0.25 ends at 0.3.
    q.uvMax.x = q.uvMin.x + (q.uvMax.x - q.uvMin.x) * amount;
  } else if (fillMethod == FillMethod::Vertical) {
    drawn.height *= amount;
    q.uvMax.y = q.uvMin.y + (q.uvMax.y - q.uvMin.y) * amount;
  } else if (fillMethod == FillMethod::Radial360 && amount < 1.0f) {
    q.fill = amount;
  }
  // Gradients follow the drawn part, so a partly filled bar keeps its colours under the
  // fill edge instead of squeezing the whole ramp into it.
  if (fillMethod == FillMethod::Horizontal && gradient == Gradient::Horizontal) {
    Color mid{base.r + (second.r - base.r) * amount, base.g + (second.g - base.g) * amount,
              base.b + (second.b - base.b) * amount, base.a + (second.a - base.a) * amount};
    q.color[1] = q.color[2] = mid;
  }
  EmitRect(list, paint, drawn, shape, q);
}

}  // namespace tf
