#include "track/LevelNumberSign.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Text.h"

namespace tf {

namespace {

Mat4 at(const Vec3& p) { return glm::translate(Mat4(1.0f), p); }

void addDigit(std::vector<meshes::Part>& parts, char c, float x, float h, const Color& color) {
  const float depth = 0.06f;
  for (const track::GlyphBox& b : track::DigitGlyph(c, h)) {
    parts.push_back(
        {meshes::Box(Vec3(b.size, depth), color), at(Vec3(x + b.centre.x, b.centre.y, 0.0f))});
  }
}

MaterialPtr glowMaterial() {
  static MaterialPtr m = [] {
    auto mat = std::make_shared<Material>(Color::white(), "SignDigits");
    // Lit from within: the number reads in shade and in the rain alike.
    mat->emission = Color(0.55f, 0.42f, 0.1f, 1.0f);
    return mat;
  }();
  return m;
}

}  // namespace

void LevelNumberSign::LateUpdate() {
  const Text* t = label.get();
  if (t && t->text != shown_) rebuild(t->text);
}

void LevelNumberSign::rebuild(const std::string& text) {
  shown_ = text;
  MeshFilter* f = digits.get();
  if (!f) return;
  std::string digitsShown;
  for (char c : text) {
    if (track::SevenSegmentMask(c)) digitsShown.push_back(c);
  }
  if (digitsShown.empty()) {
    f->mesh = nullptr;
    return;
  }
  // Digits a cell and a gap apart, centred; a long number shrinks to the board.
  const float n = static_cast<float>(digitsShown.size());
  float h = digitHeight;
  const float pitch = 0.82f;  // of the height
  const float rowWidth = (n * 0.56f + (n - 1.0f) * (pitch - 0.56f)) * h;
  if (rowWidth > maxWidth) h *= maxWidth / rowWidth;
  std::vector<meshes::Part> parts;
  const float first = -(n - 1.0f) * 0.5f * pitch * h;
  for (std::size_t i = 0; i < digitsShown.size(); ++i) {
    addDigit(parts, digitsShown[i], first + static_cast<float>(i) * pitch * h, h, digitColor);
  }
  f->mesh = meshes::Merge(parts);
}

namespace track {

std::uint8_t SevenSegmentMask(char c) {
  //                                           0     1     2     3     4     5     6     7     8 9
  static constexpr std::uint8_t kSegments[] = {0x3f, 0x06, 0x5b, 0x4f, 0x66,
                                               0x6d, 0x7d, 0x07, 0x7f, 0x6f};
  return c >= '0' && c <= '9' ? kSegments[c - '0'] : 0;
}

std::vector<GlyphBox> DigitGlyph(char c, float h) {
  std::vector<GlyphBox> boxes;
  const float w = 0.56f * h, t = 0.17f * h;
  if (c == '1') {
    // Two right-hand bars with a gap read as "!" from below; one stem with a flag and a foot
    // reads as a one, centred in its cell like the other digits.
    const float stemX = 0.04f * h;
    boxes.push_back({{stemX, 0.0f}, {t, h}});
    const float flag = 0.2f * h;
    boxes.push_back({{stemX - t * 0.5f - flag * 0.5f, (h - t) * 0.5f - t * 0.6f}, {flag, t}});
    boxes.push_back({{stemX, -(h - t) * 0.5f}, {0.46f * h, t}});
    return boxes;
  }
  const std::uint8_t mask = SevenSegmentMask(c);
  // Short of the corners, so the segments read as separate bars.
  const float across = w - t * 1.1f, down = h * 0.5f - t * 0.6f;
  const GlyphBox segs[7] = {
      {{0.0f, (h - t) * 0.5f}, {across, t}},       // a
      {{(w - t) * 0.5f, h * 0.25f}, {t, down}},    // b
      {{(w - t) * 0.5f, -h * 0.25f}, {t, down}},   // c
      {{0.0f, -(h - t) * 0.5f}, {across, t}},      // d
      {{-(w - t) * 0.5f, -h * 0.25f}, {t, down}},  // e
      {{-(w - t) * 0.5f, h * 0.25f}, {t, down}},   // f
      {{0.0f, 0.0f}, {across, t}},                 // g
  };
  for (int i = 0; i < 7; ++i) {
    if (mask & (1u << i)) boxes.push_back(segs[i]);
  }
  return boxes;
}

Text& LevelNumberSignVisual(GameObject& piece, float x, float gateHeight, const Color& trim) {
  constexpr float kBoardW = 2.3f, kBoardH = 1.25f, kBoardD = 0.14f;
  // The gate's crossbeam is 0.6 thick around its height; the board stands just above it.
  const float bottom = gateHeight + 0.3f + 0.15f;
  GameObject& sign = GameObject::Create("Level Sign", &piece.transform());
  sign.transform().setLocalPosition(Vec3(x, bottom + kBoardH * 0.5f, 0.0f));

  std::vector<meshes::Part> frame;
  frame.push_back({meshes::Box(Vec3(kBoardW + 0.16f, kBoardH + 0.16f, kBoardD), trim), Mat4(1.0f)});
  frame.push_back({meshes::Box(Vec3(kBoardW, kBoardH, 0.04f), Color::hex(0x17202d)),
                   at(Vec3(0.0f, 0.0f, kBoardD * 0.5f + 0.01f))});
  for (float s : {-1.0f, 1.0f}) {
    frame.push_back({meshes::Box(Vec3(0.12f, 0.3f, 0.12f), Color::hex(0x4a4f57)),
                     at(Vec3(s * kBoardW * 0.3f, -kBoardH * 0.5f - 0.15f, 0.0f))});
  }
  sign.AddComponent<MeshFilter>(meshes::Merge(frame));
  sign.AddComponent<MeshRenderer>(std::make_shared<Material>(Color::white(), "TrackSolid"));

  GameObject& row = GameObject::Create("Digits", &sign.transform());
  row.transform().setLocalPosition(Vec3(0.0f, 0.0f, kBoardD * 0.5f + 0.06f));
  MeshFilter& filter = row.AddComponent<MeshFilter>();
  row.AddComponent<MeshRenderer>(glowMaterial()).castShadows = false;

  Text& label = sign.AddComponent<Text>();
  auto& behaviour = sign.AddComponent<LevelNumberSign>();
  behaviour.label = label;
  behaviour.digits = filter;
  behaviour.digitHeight = kBoardH * 0.72f;
  behaviour.maxWidth = kBoardW * 0.86f;
  return label;
}

}  // namespace track
}  // namespace tf
