/*
 * Draws real UI through an offscreen GL device and judges it by the pixels read back. Helpers
 * paint a coin image, build a full result card and save PNGs to look at; the one test then takes
 * several scenes through the same engine and device. For each scene it changes objects, runs one
 * engine frame, reads the pixels and turns canvas points into pixel positions to probe. The order
 * matters, since later scenes reuse the canvases and the shared sprite atlas left by earlier ones.
 */
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/Renderer.h"
#include "platform/render/UiSpriteAtlas.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiSystem.h"
#include "support/StandardEngine.h"

using namespace tf;

namespace {

// A gold coin drawn by code: shaded disc, rim and a glint.
std::vector<std::uint8_t> coinPixels(int n) {
  std::vector<std::uint8_t> px(static_cast<std::size_t>(n) * n * 4, 0);
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      float u = (x + 0.5f) / n * 2 - 1, v = (y + 0.5f) / n * 2 - 1;
      float r = std::sqrt(u * u + v * v);
      // Alpha falls to zero at r = 1 over one pixel: a unit of r spans n / 2 pixels, so with n =
      // 128 the factor is 64 and full opacity is reached at r = 1 - 1/64. Without the ramp the
      // coin's edge would be jagged.
      float a = mathf::Clamp01((1.0f - r) * n * 0.5f);
      float shade = 0.75f + 0.25f * (-v);  // rows run top-down: lighter at the top
      float rim = r > 0.78f ? 0.8f : 1.0f;
      // The glint is a soft spot up and left of the middle. It adds at most 0.5 to all three
      // channels alike, which pulls the gold towards white; the clamps below keep the sum in range
      // before the cast to a byte.
      float glint =
          std::exp(-((u + 0.35f) * (u + 0.35f) + (v + 0.35f) * (v + 0.35f)) * 18.0f) * 0.5f;
      auto* p = &px[(static_cast<std::size_t>(y) * n + x) * 4];
      p[0] = static_cast<std::uint8_t>(mathf::Clamp01((1.0f * shade * rim) + glint) * 255);
      p[1] = static_cast<std::uint8_t>(mathf::Clamp01((0.76f * shade * rim) + glint) * 255);
      p[2] = static_cast<std::uint8_t>(mathf::Clamp01((0.18f * shade * rim) + glint) * 255);
      p[3] = static_cast<std::uint8_t>(a * 255);
    }
  }
  return px;
}

struct Panel {
  GameObject* canvas = nullptr;
  Text* title = nullptr;
};

// The level-complete card: dimmed scene, a rounded card with a ribbon, three stars, result
// rows, a coin counter, a progress bar, a countdown ring and three buttons.
Panel buildPanel() {
  Panel p;
  // Creation order is also stacking order here: the shadow comes before the card, the grey star
  // before the gold one, the ring before its hole. Reordering the calls would cover the wrong
  // parts.
  GameObject& canvas = ui::MakeCanvas("Canvas");
  p.canvas = &canvas;
  Image& bg = ui::MakeFill("Backdrop", canvas).AddComponent<Image>();
  bg.color = Color::hex(0x1b2a4a);
  bg.gradient = Image::Gradient::Vertical;
  bg.gradientColor = Color::hex(0x3d7cc9);

  Image& shadow = ui::MakeImage("CardShadow", canvas, {0.5f, 0.5f}, {0, -36}, {1010, 770},
                                Color(0, 0, 0, 0.45f), 60);
  shadow.softness = 40;
  Image& card =
      ui::MakeImage("Card", canvas, {0.5f, 0.5f}, {0, -20}, {1000, 760}, Color::hex(0xe9eef5), 48);
  card.gradient = Image::Gradient::Vertical;
  card.gradientColor = Color::hex(0xffffff);
  card.borderWidth = 6;
  card.borderColor = Color::hex(0xc5d0de);
  GameObject& c = card.gameObject();

  Image& ribbon =
      ui::MakeImage("Ribbon", c, {0.5f, 1.0f}, {0, 0}, {760, 140}, Color::hex(0xf0641e), 40);
  ribbon.gradient = Image::Gradient::Vertical;
  ribbon.gradientColor = Color::hex(0xffa23a);
  ribbon.borderWidth = 6;
  ribbon.borderColor = Color::hex(0xb8420c);
  Text& title = ui::MakeText("Title", ribbon.gameObject(), {0.5f, 0.5f}, {0, 4}, {700, 120},
                             "LEVEL COMPLETE", 76, "LeagueSpartan");
  title.outlineWidth = 4;
  title.outlineColor = Color::hex(0x8a2e05);
  title.shadowOffset = {0, -6};
  title.shadowColor = Color(0, 0, 0, 0.3f);
  p.title = &title;

  for (int i = 0; i < 3; ++i) {
    float x = (i - 1) * 170.0f;
    float y = i == 1 ? -160.0f : -185.0f;
    float size = i == 1 ? 150.0f : 120.0f;
    Icon& back = ui::MakeIcon("StarBack" + std::to_string(i), c, {0.5f, 1.0f}, {x, y}, size,
                              fa::kStar, Color::hex(0xb7c2d1));
    (void)back;
    // The third star has fill and outline at zero alpha, so its grey back shows through: two stars
    // earned out of three.
    Icon& star = ui::MakeIcon("Star" + std::to_string(i), c, {0.5f, 1.0f}, {x, y}, size, fa::kStar,
                              i < 2 ? Color::hex(0xffc21a) : Color(0, 0, 0, 0));
    star.outlineWidth = 5;
    star.outlineColor = i < 2 ? Color::hex(0xc27c00) : Color(0, 0, 0, 0);
  }

  const char* labels[3] = {"TIME", "FLIPS", "BEST"};
  const char* values[3] = {"01:23.45", "4", "01:19.80"};
  for (int i = 0; i < 3; ++i) {
    // The rows lie at 40, -38 and -116; with a height of 64 that leaves gaps of 14. The middle
    // row's background has alpha 0 but still carries its label and value.
    float y = 40.0f - i * 78.0f;
    Image& row = ui::MakeImage(
        "Row" + std::to_string(i), c, {0.5f, 0.5f}, {0, y}, {760, 64},
        i % 2 ? Color(0.82f, 0.87f, 0.94f, 0.0f) : Color(0.82f, 0.87f, 0.94f, 0.7f), 22);
    Text& l = ui::MakeText("Label", row.gameObject(), {0, 0.5f}, {170, 0}, {300, 60}, labels[i], 38,
                           "Lato-Black");
    l.alignment = TextAnchor::MiddleLeft;
    l.color = Color::hex(0x5d6b80);
    Text& v = ui::MakeText("Value", row.gameObject(), {1, 0.5f}, {-170, 0}, {300, 60}, values[i],
                           42, "Lato-Black");
    v.alignment = TextAnchor::MiddleRight;
    v.color = Color::hex(0x1f2d44);
  }

  Image& coin = ui::MakeImage("Coin", c, {0.5f, 0.5f}, {-90, -200}, {72, 72}, Color::white());
  coin.setSprite("coin");
  coin.preserveAspect = true;
  Text& coins =
      ui::MakeText("Coins", c, {0.5f, 0.5f}, {75, -200}, {200, 72}, "+250", 56, "LeagueSpartan");
  coins.alignment = TextAnchor::MiddleLeft;
  coins.color = Color::hex(0xe8a200);
  coins.outlineWidth = 3;
  coins.outlineColor = Color::hex(0x7a4d00);

  Slider& bar = ui::MakeSlider("Progress", c, {0.5f, 0.5f}, {0, -270}, {640, 26},
                               Color::hex(0xc9d3e0), Color::hex(0x35c46a), true);
  bar.setValue(0.72f);
  bar.setInteractable(false);
  bar.disabledColor = Color::white();

  Image& ringBack =
      ui::MakeImage("RingBack", c, {1, 1}, {-80, -80}, {96, 96}, Color::hex(0xc9d3e0), 48);
  (void)ringBack;
  // Corner radii of 48 and 33 are half the sizes, which turns these squares into circles. The blue
  // disc covers 65 percent of a turn over the grey one, and the pale disc on top leaves a band (96
  // - 66) / 2 = 15 units wide.
  Image& ring = ui::MakeImage("Ring", c, {1, 1}, {-80, -80}, {96, 96}, Color::hex(0x3d7cc9), 48);
  ring.fillMethod = Image::FillMethod::Radial360;
  ring.fillAmount = 0.65f;
  Image& hole =
      ui::MakeImage("RingHole", c, {1, 1}, {-80, -80}, {66, 66}, Color::hex(0xf4f7fb), 33);
  (void)hole;
  Icon& clock = ui::MakeIcon("Clock", c, {1, 1}, {-80, -80}, 34, fa::kClock, Color::hex(0x3d7cc9));
  (void)clock;

  Button& home = ui::MakeButton("Home", c, {0.5f, 0}, {-300, 0}, {150, 150}, Color::hex(0x3d7cc9));
  ui::MakeIcon("Icon", home.gameObject(), {0.5f, 0.5f}, {0, 0}, 70, fa::kHome);
  Button& next =
      ui::MakeButton("Next", c, {0.5f, 0}, {0, 0}, {360, 150}, Color::hex(0x2fb45a), "NEXT", 64);
  ui::AddPulse(next.gameObject(), 0.04f);
  Button& retry = ui::MakeButton("Retry", c, {0.5f, 0}, {300, 0}, {150, 150}, Color::hex(0xf0641e));
  ui::MakeIcon("Icon", retry.gameObject(), {0.5f, 0.5f}, {0, 0}, 70, fa::kRefresh);
  return p;
}

bool writePng(const std::string& path, const RgbImage& img) {
  // The stride of width * 3 means tightly packed RGB rows. stb returns 0 on failure, which becomes
  // false here.
  return stbi_write_png(path.c_str(), img.width, img.height, 3, img.pixels.data(), img.width * 3) !=
         0;
}

TEST(UiRender, OffscreenPanelWithTextLandsWhereItsRectanglesAre) {
  StandardEngine engine;
  RenderDevice device;
  DeviceResult r = device.create(DeviceOptions::Offscreen(1280, 720));
  // A machine without an offscreen context skips the test instead of failing it; GTEST_SKIP
  // returns from the body, so nothing below runs without a device.
  if (!r) GTEST_SKIP() << "no offscreen GL here: " << r.error;

  UiSpriteAtlas::shared().add("coin", 128, 128, coinPixels(128));
  Panel panel = buildPanel();
  UiSystem& ui = engine.system<UiSystem>();
  engine.frame(16666);
  RgbImage shot = device.readPixels();
  ASSERT_EQ(shot.width, 1280);
  ASSERT_EQ(shot.height, 720);
  std::string dir = std::filesystem::temp_directory_path().string();
  if (const char* out = std::getenv("TRAILFLIP_TEST_OUTPUT")) dir = out;
  EXPECT_TRUE(writePng(dir + "/ui_panel.png", shot));

  const Renderer& renderer = engine.system<Renderer>();
  EXPECT_EQ(renderer.stats().uiDrawCalls, 1) << "the whole card is one batch";
  EXPECT_EQ(ui.lastDrawCalls(), 1);

  // Not blank: the backdrop's gradient runs dark at the bottom to light at the top.
  const std::uint8_t* top = shot.at(20, 5);
  const std::uint8_t* bottom = shot.at(20, 714);
  // Blue goes from 0xc9 (201) at the top to 0x4a (74) at the bottom, a gap of about 127, so 60
  // leaves a wide margin. Column 20 lies left of the card.
  EXPECT_GT(top[2], bottom[2] + 60);
  // The card's middle is its near-white face; the ribbon is orange.
  Canvas& canvas = *panel.canvas->GetComponent<Canvas>();
  // The canvas is 1920 by 1080 with y pointing up, so this is y = 220, in the gap between the
  // progress bar at 250 and the top of the Next button at about 215. At a scale of 2/3 it falls
  // near pixel (640, 573).
  Vec2 cardMid = canvas.canvasToScreen({960, 540 - 20 - 300});
  const std::uint8_t* face = shot.at(static_cast<int>(cardMid.x), static_cast<int>(cardMid.y));
  EXPECT_GT(face[0], 200);
  EXPECT_GT(face[2], 200);

  // Text pixels: draw the title alone on black; everything lit lies inside its rectangle.
  for (Transform* t : panel.canvas->transform().children()) t->gameObject().SetActive(false);
  // The first canvas itself stays active, with just its children switched off, because its
  // canvasToScreen is still used for the probes below.
  GameObject& solo = ui::MakeCanvas("Solo", 1);
  Text& label = ui::MakeText("Title", solo, {0.5f, 0.5f}, {-200, 100}, {900, 160}, "LEVEL COMPLETE",
                             96, "LeagueSpartan");
  label.outlineWidth = 4;
  engine.frame(16666);
  RgbImage textShot = device.readPixels();
  EXPECT_TRUE(writePng(dir + "/ui_text.png", textShot));
  Vec2 corners[4];
  label.gameObject().GetComponent<RectTransform>()->canvasCorners(corners);
  // Corners 3 and 1 are the top left and bottom right. The mapping flips y, and the rectangle
  // spans about (207, 240) to (807, 347) in pixels. The corners belong to Solo but go through the
  // first canvas, which works as long as both scale alike.
  Vec2 tl = canvas.canvasToScreen(corners[3]), br = canvas.canvasToScreen(corners[1]);
  int lit = 0, outside = 0;
  for (int y = 0; y < textShot.height; ++y) {
    for (int x = 0; x < textShot.width; ++x) {
      const std::uint8_t* px = textShot.at(x, y);
      if (px[0] + px[1] + px[2] < 90) continue;
      ++lit;
      if (x < tl.x || x > br.x || y < tl.y || y > br.y) ++outside;
    }
  }
  EXPECT_GT(lit, 5000) << "the title is drawn";
  EXPECT_EQ(outside, 0);
  // And the ink fills most of the rectangle's width (centred, not shrunk to a corner).
  int minX = textShot.width, maxX = 0;
  // Starting from minX = width and maxX = 0 makes an empty scan fail: the midpoint would be 640,
  // while the rectangle's is about 507. Text centred on the screen instead of in its rectangle
  // fails for the same reason.
  for (int y = static_cast<int>(tl.y); y <= static_cast<int>(br.y); ++y) {
    for (int x = 0; x < textShot.width; ++x) {
      const std::uint8_t* px = textShot.at(x, y);
      if (px[0] + px[1] + px[2] >= 90) {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
      }
    }
  }
  float mid = (tl.x + br.x) * 0.5f;
  EXPECT_NEAR((minX + maxX) * 0.5f, mid, 6.0f);

  // Sprites keep their top row at the top: red over blue.
  std::vector<std::uint8_t> bands(8 * 8 * 4, 255);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      std::uint8_t* p = &bands[(y * 8 + x) * 4];
      p[0] = y < 4 ? 255 : 0;
      p[1] = 0;
      p[2] = y < 4 ? 0 : 255;
    }
  }
  ASSERT_TRUE(UiSpriteAtlas::shared().add("bands", 8, 8, bands));
  label.gameObject().SetActive(false);
  Image& flag = ui::MakeImage("Flag", solo, {0.5f, 0.5f}, {0, 0}, {300, 300}, Color::white());
  ASSERT_TRUE(flag.setSprite("bands"));
  engine.frame(16666);
  RgbImage spriteShot = device.readPixels();
  // The flag covers canvas y 390 to 690, so the probes at 640 and 440 lie well inside its upper
  // and lower half, away from the seam at 540.
  Vec2 upper = canvas.canvasToScreen({960, 540 + 100}),
       lower = canvas.canvasToScreen({960, 540 - 100});
  const std::uint8_t* u = spriteShot.at(static_cast<int>(upper.x), static_cast<int>(upper.y));
  const std::uint8_t* d = spriteShot.at(static_cast<int>(lower.x), static_cast<int>(lower.y));
  EXPECT_GT(u[0], 200);
  EXPECT_LT(u[2], 50);
  EXPECT_GT(d[2], 200);
  EXPECT_LT(d[0], 50);

  // A picture added after the page was first uploaded, on a shelf of its own lower down, is
  // drawn too: the texture holds only the page's used rows and grows with them.
  std::vector<std::uint8_t> strip(1000 * 300 * 4, 255);
  for (std::size_t i = 0; i < strip.size(); i += 4) strip[i] = strip[i + 2] = 0;
  const int rowsBefore = UiSpriteAtlas::shared().usedRows();
  ASSERT_TRUE(UiSpriteAtlas::shared().add("strip", 1000, 300, strip));
  // If the strip fitted into rows already in use, the check below would not exercise growth, so
  // the test stops here in that case.
  ASSERT_GT(UiSpriteAtlas::shared().usedRows(), rowsBefore);
  ASSERT_TRUE(flag.setSprite("strip"));
  engine.frame(16666);
  RgbImage stripShot = device.readPixels();
  const Vec2 centre = canvas.canvasToScreen({960, 540});
  const std::uint8_t* g = stripShot.at(static_cast<int>(centre.x), static_cast<int>(centre.y));
  EXPECT_GT(g[1], 200);
  EXPECT_LT(g[0] + g[2], 60);
  device.destroy();
}

}  // namespace
