/*
 * Decodes UTF-8 text, breaks it into lines, places glyph quads from the font atlas and emits them
 * for drawing. layout() does the work in own space and keeps the result under a key of its inputs;
 * populate() and preferredSize() both read from it. Line breaking uses advances at size 1, which
 * are scaled once the final size is known. The atlas can reset while glyphs are being fetched, so
 * its reset count is part of the key.
 */
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Font.h"
#include "platform/render/FontLibrary.h"

namespace tf {

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    // Each following byte carries six bits: U+F04C becomes EF 81 8C.
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The caller must ensure that i is below s.size(), since the first byte is read unchecked. i moves
// on by at least one even for malformed input, so decoding loops end.
char32_t NextUtf8(const std::string& s, std::size_t& i) {
  auto b = static_cast<unsigned char>(s[i++]);
  if (b < 0x80) return b;
  int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
  if (extra < 0) return 0xFFFD;
  // The mask drops the length bits of the lead byte, leaving 5, 4 or 3 payload bits for 1, 2 or 3
  // following bytes.
  char32_t c = b & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    // The byte that breaks the sequence is not consumed, so the next call decodes it as a start of
    // its own.
    if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
    c = (c << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
  }
  return c;
}

void Icon::setIcon(char32_t codepoint) {
  codepoint_ = codepoint;
  text.clear();
  AppendUtf8(text, codepoint);
}

namespace {

struct Shaped {
  char32_t cp;
  ResolvedGlyph g;
  float advance;  // at the layout size
};

struct Line {
  std::size_t begin = 0, end = 0;  // indices into the shaped run
  float width = 0;
};

// Advances with kerning between neighbours of the same face.
float runWidth(const std::vector<Shaped>& run, std::size_t b, std::size_t e, FontLibrary& lib,
               float size) {
  float w = 0;
  for (std::size_t i = b; i < e; ++i) {
    w += run[i].advance;
    if (i + 1 < e && run[i].g.fontId >= 0 && run[i].g.fontId == run[i + 1].g.fontId) {
      w += lib.font(run[i].g.fontId)->kerning(run[i].g.glyph, run[i + 1].g.glyph, size);
    }
  }
  return w;
}

}  // namespace

// The returned reference is to the cached member, so a later call with other inputs overwrites
// what it shows.
const Text::Layout& Text::layout(const Rect& rect) {
  FontLibrary& lib = FontLibrary::shared();
  Key k{text,       font,        fontSize,  lineSpacing, rect.x,      rect.y,
        rect.width, rect.height, alignment, wrap,        shrinkToFit, lib.atlas().resets()};
  if (valid_ && k == key_) return layout_;
  key_ = k;
  valid_ = true;
  layout_ = Layout{};

  int primary = lib.resolve(font);
  const Font* metricsFont = lib.font(primary >= 0 ? primary : lib.defaultFont());
  float size = std::max(0.0f, fontSize);
  layout_.size = size;
  if (!metricsFont || text.empty() || size <= 0) return layout_;

  std::vector<Shaped> run;
  run.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    char32_t cp = NextUtf8(text, i);
    // Carriage returns are dropped, so "\r\n" counts as one break.
    if (cp == '\r') continue;
    Shaped s{cp, {}, 0};
    if (cp != '\n') {
      s.g = lib.glyphFor(primary, cp);
      if (const Font* f = lib.font(s.g.fontId)) s.advance = f->advance(s.g.glyph, 1.0f);
    }
    run.push_back(s);
  }

  // Break into lines at unit size, then scale: advances are linear in the size.
  auto breakLines = [&](float sz) {
    std::vector<Line> lines;
    Line cur;
    std::size_t lastSpace = SIZE_MAX;
    for (std::size_t i = 0; i < run.size(); ++i) {
      if (run[i].cp == '\n') {
        // The newline belongs to neither line. One at the end of the text leaves an empty last
        // line, which still counts in the height.
        cur.end = i;
        lines.push_back(cur);
        cur = Line{i + 1, i + 1, 0};
        lastSpace = SIZE_MAX;
        continue;
      }
      if (run[i].cp == ' ') lastSpace = i;
      cur.end = i + 1;
      // The line breaks at its last space, which is dropped: if "one two three" overflows inside
      // "three", the lines are "one two" and "three". A word with no earlier space to break at
      // runs past the width.
      if (wrap && rect.width > 0 &&
          runWidth(run, cur.begin, cur.end, lib, 1.0f) * sz > rect.width && lastSpace != SIZE_MAX &&
          lastSpace > cur.begin) {
        Line done{cur.begin, lastSpace, 0};
        lines.push_back(done);
        cur = Line{lastSpace + 1, i + 1, 0};
        lastSpace = SIZE_MAX;
      }
    }
    lines.push_back(cur);
    for (Line& l : lines) l.width = runWidth(run, l.begin, l.end, lib, 1.0f) * sz;
    return lines;
  };
  std::vector<Line> lines = breakLines(size);
  if (shrinkToFit && rect.width > 0) {
    float widest = 0;
    for (const Line& l : lines) widest = std::max(widest, l.width);
    if (widest > rect.width) {
      // One step is enough because widths are linear in size: a 400 wide line in a 300 wide
      // rectangle takes size 40 to 30. Lines are broken again because wrapping may fall
      // differently at the new size.
      size *= rect.width / widest;
      lines = breakLines(size);
    }
  }
  layout_.size = size;
  // This must follow the last breakLines() call, which expects advances at size 1.
  for (Shaped& s : run) s.advance *= size;

  float ascent = metricsFont->ascent(size), descent = metricsFont->descent(size);
  float lineH = metricsFont->lineHeight(size) * lineSpacing;
  // Line spacing applies only between baselines. With ascent 30, descent -10 and a line step of
  // 48, two lines are 88 high.
  float blockH = (ascent - descent) + lineH * static_cast<float>(lines.size() - 1);
  layout_.lines = static_cast<int>(lines.size());
  layout_.height = blockH;

  // This relies on TextAnchor listing left, center, right within upper, middle, lower: MiddleRight
  // is 5, giving column 2 and row 1.
  int col = static_cast<int>(alignment) % 3, row = static_cast<int>(alignment) / 3;
  float top = rect.y + rect.height;
  if (row == 1) top = rect.y + rect.height * 0.5f + blockH * 0.5f;
  if (row == 2) top = rect.y + blockH;
  float baseline = top - ascent;

  const float scale = size / Font::kBakeSize;
  const float inv = 1.0f / static_cast<float>(FontAtlas::kSize);
  float inkX0 = 1e30f, inkY0 = 1e30f, inkX1 = -1e30f, inkY1 = -1e30f;
  FontAtlas& atlas = lib.atlas();
  for (const Line& line : lines) {
    layout_.width = std::max(layout_.width, line.width);
    float pen = rect.x;
    if (col == 1) pen = rect.x + (rect.width - line.width) * 0.5f;
    if (col == 2) pen = rect.x + rect.width - line.width;
    for (std::size_t i = line.begin; i < line.end; ++i) {
      const Shaped& s = run[i];
      if (const Font* f = lib.font(s.g.fontId)) {
        const AtlasGlyph& ag = atlas.glyph(s.g.fontId, *f, s.g.glyph);
        // Glyphs without a bitmap, such as spaces, add no quad but still advance the pen.
        if (ag.width > 0) {
          Placed p;
          float x0 = pen + ag.offsetX * scale;
          float yTop = baseline - ag.offsetY * scale;
          p.quad = {x0, yTop - ag.height * scale, ag.width * scale, ag.height * scale};
          // Atlas y runs opposite to the quad's upward y, so the lower-left corner takes the
          // larger v.
          p.uvMin = {ag.x * inv, (ag.y + ag.height) * inv};
          p.uvMax = {(ag.x + ag.width) * inv, ag.y * inv};
          layout_.glyphs.push_back(p);
          float pad = Font::kSdfPadding * scale;
          inkX0 = std::min(inkX0, p.quad.x + pad);
          inkY0 = std::min(inkY0, p.quad.y + pad);
          inkX1 = std::max(inkX1, p.quad.x + p.quad.width - pad);
          inkY1 = std::max(inkY1, p.quad.y + p.quad.height - pad);
        }
        if (i + 1 < line.end && run[i + 1].g.fontId == s.g.fontId) {
          pen += f->kerning(s.g.glyph, run[i + 1].g.glyph, size);
        }
      }
      pen += s.advance;
    }
    baseline -= lineH;
  }
  // A page reset while laying out leaves earlier uvs stale: lay out once more on the new page
  // (once: a text too big for an empty page keeps what it got).
  if (atlas.resets() != key_.atlasResets && !relayingOut_) {
    valid_ = false;
    relayingOut_ = true;
    const Layout& again = layout(rect);
    relayingOut_ = false;
    return again;
  }
  // Text with no visible glyph keeps the default empty ink box.
  if (inkX1 >= inkX0) layout_.inkBounds = Rect::FromMinMax({inkX0, inkY0}, {inkX1, inkY1});
  return layout_;
}

Vec2 Text::preferredSize() {
  bool w = wrap, s = shrinkToFit;
  // Both options are restored below. The sizes are copied out because the layout is shared, and
  // this call replaces the one cached for the element's real rectangle.
  wrap = shrinkToFit = false;
  const Layout& l = layout({0, 0, 0, 0});
  Vec2 out{l.width, l.height};
  wrap = w;
  shrinkToFit = s;
  return out;
}

void Text::populate(UiDrawList& list, const UiPaint& paint) {
  const Layout& l = layout(paint.rect);
  if (l.glyphs.empty()) return;
  Color main = drawColor(paint);
  float toBake = l.size > 0 ? Font::kBakeSize / l.size : 0.0f;
  // The outline width is converted to baked glyph units, so 2 canvas units at half the bake size
  // become 4. It is capped one unit inside the distance-field padding.
  float stroke = std::min(outlineWidth * toBake, static_cast<float>(Font::kSdfPadding - 1));
  UiQuad q;
  q.kind = UiDrawKind::Glyph;
  q.stroke = outlineWidth > 0 ? stroke : 0.0f;
  if (shadowColor.a > 0 && (shadowOffset.x != 0 || shadowOffset.y != 0)) {
    Color sc = shadowColor;
    sc.a *= paint.alpha * tint.a;
    q.setColor(sc);
    q.color2 = sc;
    // The shadows of all glyphs go in before any face, so no shadow covers a neighbouring letter.
    for (const Placed& g : l.glyphs) {
      Rect r = g.quad;
      r.x += shadowOffset.x;
      r.y += shadowOffset.y;
      q.uvMin = g.uvMin;
      q.uvMax = g.uvMax;
      EmitRect(list, paint, r, r, q);
    }
  }
  if (main.a <= 0) return;
  q.setColor(main);
  Color oc = outlineColor;
  oc.a *= paint.alpha * tint.a;
  q.color2 = oc;
  for (const Placed& g : l.glyphs) {
    q.uvMin = g.uvMin;
    q.uvMax = g.uvMax;
    EmitRect(list, paint, g.quad, g.quad, q);
  }
}

}  // namespace tf
