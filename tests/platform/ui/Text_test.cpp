/*
 * Checks text from font files up to clipped quads. The first tests ask the shared FontLibrary for
 * faces and glyph bitmaps; the fixture's tests lay out labels in given rectangles and then build a
 * draw list for a whole HUD; the last feeds one quad to UiDrawList by hand. Nothing is rendered:
 * results are read from layouts, counters and vertices. The font library and its atlas are shared
 * across tests, so counts of warnings and bakes are compared with a value taken earlier in the
 * same test, not with zero.
 */
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Font.h"
#include "platform/render/FontLibrary.h"
#include "platform/render/UiDrawList.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiSystem.h"
#include "support/StandardEngine.h"

using namespace tf;

namespace {

TEST(UiFonts, FamiliesResolveMissingOnesFallBackAndLogOnce) {
  FontLibrary& lib = FontLibrary::shared();
  int lato = lib.resolve("Lato-Bold");
  ASSERT_GE(lato, 0);
  EXPECT_NE(lib.font(lato)->path().find("Lato-Bold"), std::string::npos);
  EXPECT_GE(lib.resolve("BebasNeue"), 0);
  EXPECT_GE(lib.resolve("LeagueSpartan"), 0);

  // Neither a missing file nor one that is no font stops the game.
  std::string junk = (std::filesystem::temp_directory_path() / "trailflip_not_a_font.ttf").string();
  {
    std::ofstream out(junk, std::ios::binary);
    // A fixed byte pattern that is not a font. The inner block closes the stream, so the bytes are
    // written out before resolve reads the file.
    for (int i = 0; i < 4096; ++i) out.put(static_cast<char>((i * 37) & 0xff));
  }
  lib.registerFamily("Gone", {"/nonexistent/Gone.ttf", junk});
  // Both candidates of the family fail, yet the first resolve adds a single warning, and the
  // second returns the same id without adding another.
  std::size_t warned = Log::count(Log::Level::Warn);
  int gone = lib.resolve("Gone");
  EXPECT_EQ(Log::count(Log::Level::Warn), warned + 1);
  EXPECT_EQ(gone, lib.defaultFont()) << "a missing family draws with the fallback face";
  EXPECT_EQ(lib.resolve("Gone"), gone);
  EXPECT_EQ(Log::count(Log::Level::Warn), warned + 1) << "logged once";

  // Icons come from Font Awesome by codepoint; a symbol the text face lacks comes from a
  // fallback face instead of a blank.
  int icons = lib.resolve("FontAwesome");
  EXPECT_EQ(lib.glyphFor(icons, fa::kPause).fontId, icons);
  // Glyph 0 is the missing-glyph entry in TrueType and OpenType fonts, so an index above 0 shows
  // that the face has the symbol.
  EXPECT_GT(lib.glyphFor(icons, fa::kPause).glyph, 0);
  int bebas = lib.resolve("BebasNeue");
  ResolvedGlyph star = lib.glyphFor(bebas, U'\u2605');
  EXPECT_GE(star.fontId, 0);
  EXPECT_GT(star.glyph, 0);
}

// Curved outlines of cubic (CFF) faces must bake as fully as quadratic (TrueType) ones.
TEST(UiFonts, RoundLettersBakeSolidRingsInEveryOutlineFormat) {
  FontLibrary& lib = FontLibrary::shared();
  for (const char* family : {"Lato-Bold", "LeagueSpartan", "BebasNeue"}) {
    SCOPED_TRACE(family);
    const Font* f = lib.font(lib.resolve(family));
    ASSERT_NE(f, nullptr);
    FontGlyphBitmap o = f->bake(f->glyphIndex('O'));
    // The bitmap carries padding on both sides, so a width of just twice the padding would mean no
    // outline at all. Distances above 128 lie inside the letter.
    ASSERT_GT(o.width, 2 * Font::kSdfPadding);
    int inside = 0;
    for (std::uint8_t d : o.distance) inside += d > 128;
    EXPECT_GT(inside, o.width * o.height / 8) << "the ring is filled";
    EXPECT_LT(o.distance[(o.height / 2) * o.width + o.width / 2], 128) << "the counter is open";
    EXPECT_LT(o.distance[0], 20) << "corners lie a full spread outside";
  }
}

class UiTextTest : public ::testing::Test {
 protected:
  Text& label(const std::string& s, TextAnchor a) {
    GameObject& go = GameObject::Create("label");
    Text& t = go.AddComponent<Text>();
    t.text = s;
    t.alignment = a;
    t.fontSize = 50;
    return t;
  }
  StandardEngine engine;
};

TEST_F(UiTextTest, AlignmentPlacesTheInkInsideTheRectangle) {
  // y points up: the box runs from 100 to 300 with its centre at 200, so the ink's centre must lie
  // above 240 for top alignment and below 160 for bottom alignment.
  const Rect box{100, 100, 800, 200};
  struct Case {
    TextAnchor anchor;
    int col, row;  // 0 left/top, 1 centre, 2 right/bottom
  };
  for (Case c : {Case{TextAnchor::UpperLeft, 0, 0}, Case{TextAnchor::MiddleCenter, 1, 1},
                 Case{TextAnchor::LowerRight, 2, 2}, Case{TextAnchor::MiddleLeft, 0, 1}}) {
    SCOPED_TRACE(static_cast<int>(c.anchor));
    Text& t = label("Level 12", c.anchor);
    const Text::Layout& l = t.layout(box);
    ASSERT_EQ(l.glyphs.size(), 7u) << "the space has no glyph";
    Rect ink = l.inkBounds;
    EXPECT_GE(ink.x, box.x);
    EXPECT_LE(ink.x + ink.width, box.x + box.width);
    EXPECT_GE(ink.y, box.y);
    EXPECT_LE(ink.y + ink.height, box.y + box.height);
    float cx = ink.center().x, cy = ink.center().y;
    if (c.col == 0) {
      EXPECT_LT(ink.x - box.x, 10.0f);
    }
    if (c.col == 1) {
      EXPECT_NEAR(cx, box.center().x, 6.0f);
    }
    if (c.col == 2) {
      EXPECT_LT(box.x + box.width - (ink.x + ink.width), 10.0f);
    }
    if (c.row == 0) {
      EXPECT_GT(cy, box.center().y + 40);
    }
    if (c.row == 1) {
      // The tolerance is wider than for x because the ink need not be centred in its line: no
      // letter here goes below the baseline.
      EXPECT_NEAR(cy, box.center().y, 12.0f);
    }
    if (c.row == 2) {
      EXPECT_LT(cy, box.center().y - 40);
    }
  }
}

TEST_F(UiTextTest, WrapBreaksAtSpacesAndShrinkKeepsOneLineInside) {
  Text& t = label("Reach the finish line before the time runs out", TextAnchor::UpperLeft);
  const Rect narrow{0, 0, 400, 600};
  // The unwrapped line has to be wider than the box, or the wrapping and shrinking below would
  // prove nothing.
  Vec2 one = t.preferredSize();
  EXPECT_GT(one.x, 400.0f);
  t.wrap = true;
  const Text::Layout& wrapped = t.layout(narrow);
  EXPECT_GE(wrapped.lines, 3);
  EXPECT_LE(wrapped.width, 400.0f);
  EXPECT_LE(wrapped.inkBounds.x + wrapped.inkBounds.width, 400.0f);

  t.wrap = false;
  t.shrinkToFit = true;
  const Text::Layout& shrunk = t.layout(narrow);
  EXPECT_EQ(shrunk.lines, 1);
  EXPECT_NEAR(shrunk.width, 400.0f, 0.5f);
  EXPECT_LT(shrunk.size, 50.0f);

  t.text = "1\n2\n3";
  t.shrinkToFit = false;
  EXPECT_EQ(t.layout(narrow).lines, 3);
}

TEST_F(UiTextTest, GlyphsAreBakedOnceAndSharedByEveryLabel) {
  FontAtlas& atlas = FontLibrary::shared().atlas();
  Text& a = label("00:42:17", TextAnchor::MiddleCenter);
  a.layout({0, 0, 400, 100});
  // Taken after the first label has needed 0, 1, 2, 4, 7 and the colon. The later strings use just
  // those characters, so a higher count would mean baking again for a new size or label.
  std::size_t baked = atlas.bakeCount();
  Text& b = label("12:40:07", TextAnchor::MiddleLeft);  // same face, same digits
  b.fontSize = 90;
  b.layout({0, 0, 600, 100});
  a.text = "71:24:00";
  a.layout({0, 0, 400, 100});
  EXPECT_EQ(atlas.bakeCount(), baked) << "another size or label reuses the baked glyphs";
}

// A HUD of 30 widgets: bars, buttons with icons, clocks and counters.
TEST_F(UiTextTest, AThirtyWidgetHudIsOneBatchAndClipsToItsMask) {
  UiSystem& ui = engine.system<UiSystem>();
  ui.setScreenSize({1280, 720});
  GameObject& root = GameObject::Create("Canvas");
  root.AddComponent<RectTransform>();
  root.AddComponent<Canvas>();
  for (int i = 0; i < 10; ++i) {
    GameObject& b = GameObject::Create("button" + std::to_string(i), &root.transform());
    b.AddComponent<RectTransform>().place({0, 0}, {100.0f + i * 170, 100}, {150, 150});
    Image& img = b.AddComponent<Image>();
    img.cornerRadius = 30;
    img.gradient = Image::Gradient::Vertical;
    b.AddComponent<Button>();
    GameObject& icon = GameObject::Create("icon", &b.transform());
    icon.AddComponent<RectTransform>().stretch();
    icon.AddComponent<Icon>(fa::kPlay);
    GameObject& t = GameObject::Create("text", &root.transform());
    t.AddComponent<RectTransform>().place({0, 1}, {200.0f + i * 150, -60}, {140, 60});
    t.AddComponent<Text>().text = "00:0" + std::to_string(i);
  }
  const UiDrawList& list = ui.buildDrawList();
  EXPECT_EQ(ui.graphicCount(), 30u);
  EXPECT_EQ(list.batches().size(), 1u);
  // One quad per shape and glyph gives 10 button images + 10 icons + 10 clocks of 5 characters =
  // 70.
  EXPECT_GT(list.quadCount(), 60u);

  // A mask on the first button clips its icon's quads to the button's pixels.
  root.transform().GetChild(0)->gameObject().AddComponent<RectMask>();
  root.transform()
      .GetChild(0)
      ->gameObject()
      .transform()
      .GetChild(0)
      ->gameObject()
      .GetComponent<Icon>()
      ->fontSize = 300;
  const UiDrawList& clipped = ui.buildDrawList();
  float s = 720.0f / 1080.0f;
  float minX = 1e9f, maxX = 0;
  // y counts up from the bottom here, so the limit 400 * s keeps the buttons and drops the clocks,
  // which sit near 1020 * s. The cut must fall exactly on the button's edges, 100 - 75 = 25 and
  // 100 + 75 = 175 units, or about 16.7 and 116.7 pixels at s = 2/3.
  for (const UiVertex& v : clipped.vertices()) {
    // The big icon spans about -50..250 units; the next button's icon starts past 245.
    if (static_cast<int>(v.kind) == static_cast<int>(UiDrawKind::Glyph) && v.y < 400 * s &&
        v.x < 230 * s) {
      minX = std::min(minX, v.x);
      maxX = std::max(maxX, v.x);
    }
  }
  EXPECT_NEAR(minX, 25 * s, 0.01f);
  EXPECT_NEAR(maxX, 175 * s, 0.01f);

  // A faded-out group draws nothing.
  root.AddComponent<CanvasGroup>().alpha = 0.0f;
  EXPECT_EQ(ui.buildDrawList().quadCount(), 0u);
}

TEST(UiDrawListTest, ClippingKeepsEveryAttributeOnTheCut) {
  UiDrawList list;
  UiQuad q;
  q.corner[0] = {0, 0};
  q.corner[1] = {100, 0};
  q.corner[2] = {100, 50};
  q.corner[3] = {0, 50};
  q.uvMin = {0, 0};
  q.uvMax = {1, 1};
  q.localMin = {-50, -25};
  q.localMax = {50, 25};
  q.color[0] = q.color[3] = Color::black();
  q.color[1] = q.color[2] = Color::white();
  // The clip cuts the quad at 25 and 75 percent of its width and at 40 of its 50 units of height,
  // while its lower edge at -10 cuts nothing. The other attributes must move by the same share: u
  // = 0.25, v = 40 / 50 = 0.8, lx = -50 + 0.25 * 100 = -25, and a colour of 0.25 * 255 = 63.75,
  // rounded to 64.
  list.setClip(UiClipRect{25, -10, 75, 40});
  ASSERT_TRUE(list.add(q));
  const auto& v = list.vertices();
  ASSERT_EQ(v.size(), 4u);
  EXPECT_EQ(v[0].x, 25);
  EXPECT_EQ(v[2].x, 75);
  EXPECT_EQ(v[2].y, 40);
  EXPECT_FLOAT_EQ(v[0].u, 0.25f);
  EXPECT_FLOAT_EQ(v[2].v, 0.8f);
  EXPECT_FLOAT_EQ(v[0].lx, -25);
  EXPECT_EQ(v[0].color[0], 64);  // a quarter of the way from black to white
  // A quad wholly outside the clip is refused and leaves the list as it was.
  list.setClip(UiClipRect{200, 0, 300, 50});
  EXPECT_FALSE(list.add(q));
  EXPECT_EQ(list.quadCount(), 1u);
}

}  // namespace
