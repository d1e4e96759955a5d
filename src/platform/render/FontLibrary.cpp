/*
 * Maps family names to face ids and codepoints to glyphs, loading font files when they are first
 * asked for. A face id is the index of the face in fonts_, which only grows, so ids stay valid
 * once handed out. resolve() tries a family's files through loadPath() and falls back to
 * defaultFont(); glyphFor() then searches that face and the fallback faces. prebake() chains the
 * two and passes the result to the atlas. Misses are cached as well as hits.
 */
#include "platform/render/FontLibrary.h"

#include "platform/core/Log.h"
#include "platform/render/Font.h"

namespace tf {

namespace {
const std::string kTt = "/usr/share/fonts/truetype/";
const std::string kOt = "/usr/share/fonts/opentype/";
}  // namespace

FontLibrary& FontLibrary::shared() {
  static FontLibrary lib;
  return lib;
}

FontLibrary::FontLibrary() {
  registerFamily("Lato", {kTt + "lato/Lato-Regular.ttf"});
  registerFamily("Lato-Bold", {kTt + "lato/Lato-Bold.ttf"});
  registerFamily("Lato-Black", {kTt + "lato/Lato-Black.ttf", kTt + "lato/Lato-Heavy.ttf"});
  registerFamily("LeagueSpartan", {kOt + "league-spartan/LeagueSpartan-Bold.otf"});
  registerFamily("LeagueSpartan-Black", {kOt + "league-spartan/LeagueSpartan-Black.otf",
                                         kOt + "league-spartan/LeagueSpartan-ExtraBold.otf"});
  registerFamily("BebasNeue",
                 {kOt + "bebas-neue/BebasNeue-Regular.otf", kOt + "bebas-neue/BebasNeue-Bold.otf"});
  registerFamily("Inter", {kOt + "inter/Inter-Regular.otf"});
  registerFamily("Inter-Bold", {kOt + "inter/Inter-Bold.otf"});
  registerFamily("DejaVu", {kTt + "dejavu/DejaVuSans.ttf"});
  registerFamily("DejaVu-Bold", {kTt + "dejavu/DejaVuSans-Bold.ttf"});
  registerFamily("FontAwesome", {kTt + "font-awesome/fontawesome-webfont.ttf",
                                 kOt + "font-awesome/FontAwesome.otf"});
  fallback_ = {kTt + "lato/Lato-Regular.ttf", kOt + "inter/Inter-Regular.otf",
               kTt + "dejavu/DejaVuSans.ttf", kTt + "droid/DroidSansFallbackFull.ttf",
               kTt + "noto/NotoSans-Regular.ttf"};
}

FontLibrary::~FontLibrary() = default;

void FontLibrary::registerFamily(std::string family, std::vector<std::string> paths) {
  // Forgets the earlier answer so that the next resolve() tries the new files. It has to come
  // first, because the next line moves family away.
  resolved_.erase(family);
  families_[std::move(family)] = std::move(paths);
}

int FontLibrary::loadPath(const std::string& path) {
  if (auto it = byPath_.find(path); it != byPath_.end()) return it->second;
  std::unique_ptr<Font> f = Font::Load(path);
  int id = -1;
  if (f) {
    id = static_cast<int>(fonts_.size());
    fonts_.push_back(std::move(f));
  }
  // A failed load is remembered as -1, so a missing file is tried once and not on each lookup.
  byPath_[path] = id;
  return id;
}

int FontLibrary::defaultFont() {
  if (!fallbackLoaded_) {
    // Set before loading and kept even when nothing loads, so the list is walked once. All faces
    // that load are kept, not just the first, because glyphFor() searches them in order.
    fallbackLoaded_ = true;
    for (const auto& p : fallback_) {
      if (int id = loadPath(p); id >= 0) fallbackIds_.push_back(id);
    }
    if (fallbackIds_.empty())
      Log::warnOnce("ui.font.none", "no font file found: texts are not drawn");
  }
  return fallbackIds_.empty() ? -1 : fallbackIds_.front();
}

int FontLibrary::resolve(std::string_view family) {
  std::string key(family);
  if (auto it = resolved_.find(key); it != resolved_.end()) return it->second;
  int id = -1;
  if (auto it = families_.find(key); it != families_.end()) {
    for (const auto& p : it->second) {
      if ((id = loadPath(p)) >= 0) break;
    }
  }
  if (id < 0) {
    id = defaultFont();
    Log::warnOnce("ui.font." + key, "font '" + key + "' not found, using the fallback font");
  }
  // The fallback's id is stored under the requested name, even when it is -1; registerFamily() is
  // what clears it.
  resolved_[key] = id;
  return id;
}

const Font* FontLibrary::font(int id) const {
  return id >= 0 && id < static_cast<int>(fonts_.size()) ? fonts_[id].get() : nullptr;
}

std::size_t FontLibrary::prebake(std::string_view family, std::u32string_view codepoints) {
  const int id = resolve(family);
  if (id < 0) return 0;
  const std::size_t before = atlas_.bakeCount();
  // New glyphs are counted by the atlas's bake counter, so codepoints already baked or repeated in
  // the list add nothing.
  for (char32_t cp : codepoints) {
    const ResolvedGlyph g = glyphFor(id, cp);
    if (const Font* f = font(g.fontId)) atlas_.glyph(g.fontId, *f, g.glyph);
  }
  return atlas_.bakeCount() - before;
}

ResolvedGlyph FontLibrary::glyphFor(int fontId, char32_t codepoint) {
  // Face id in the high 32 bits, codepoint in the low ones: face 2 with U+0041 gives 0x200000041.
  std::uint64_t key =
      (static_cast<std::uint64_t>(static_cast<std::uint32_t>(fontId)) << 32) | codepoint;
  if (auto it = glyphCache_.find(key); it != glyphCache_.end()) return it->second;
  ResolvedGlyph r;
  if (const Font* f = font(fontId); f) {
    // Glyph index 0 is the missing-glyph box, so it counts as not found.
    if (int g = f->glyphIndex(codepoint)) r = {fontId, g};
  }
  if (r.fontId < 0) {
    defaultFont();
    for (int id : fallbackIds_) {
      if (int g = fonts_[id]->glyphIndex(codepoint)) {
        r = {id, g};
        break;
      }
    }
  }
  // Nothing has it: draw the primary face's missing-glyph box so the gap is visible.
  if (r.fontId < 0 && font(fontId)) r = {fontId, 0};
  glyphCache_[key] = r;
  return r;
}

}  // namespace tf
