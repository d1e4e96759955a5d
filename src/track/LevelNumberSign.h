#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace tf {

class MeshFilter;
class Text;

/// The start gate's level number, in the world: seven-segment digits built from boxes on a
/// board above the gate. `label` is a text the level start writes the number into (it is
/// never drawn itself: it sits on no canvas); the digits are rebuilt whenever it changes.
class LevelNumberSign : public Behaviour {
 public:
  Ref<Text> label;
  Ref<MeshFilter> digits;
  /// Height of one digit and the widest the row may get (more digits shrink to fit).
  float digitHeight = 0.8f;
  float maxWidth = 2.0f;
  Color digitColor = Color::hex(0xffd23f);

  void LateUpdate() override;
  /// The text the digits show now.
  const std::string& shown() const { return shown_; }

 private:
  void rebuild(const std::string& text);
  std::string shown_;
};

namespace track {

/// Segments lit for a character, bit 0 = a (top) … bit 6 = g (middle); 0 for a non-digit.
std::uint8_t SevenSegmentMask(char c);

/// One bar of a digit, centred on the digit cell's centre, in the xy plane.
struct GlyphBox {
  Vec2 centre, size;
};
/// The bars of one digit cell `h` high (about 0.56 h wide); empty for a non-digit.
std::vector<GlyphBox> DigitGlyph(char c, float h);

/// Builds the sign (posts, board, digits) on a start piece, on top of a gate `gateHeight` high
/// at local x `x`, framed in `trim`. Returns the label the level number is written into.
Text& LevelNumberSignVisual(GameObject& piece, float x, float gateHeight, const Color& trim);

}  // namespace track
}  // namespace tf
