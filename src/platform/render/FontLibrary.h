#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/render/FontAtlas.h"

namespace tf {

class Font;

/// A codepoint resolved to the face that can draw it.
struct ResolvedGlyph {
  int fontId = -1;  // -1: no face draws it (nothing is drawn, the pen still advances)
  int glyph = 0;
};

/// The process's fonts by family name ("Lato", "Lato-Bold", "LeagueSpartan", "BebasNeue",
/// "Inter", "DejaVu", "FontAwesome", ...) over the Debian font packages, and the shared glyph
/// atlas. A family whose files are missing falls back along a list ending in DejaVu Sans; the
/// miss is logged once. Codepoints a face lacks are looked up in the fallback faces.
class FontLibrary {
 public:
  static FontLibrary& shared();

  FontLibrary();
  ~FontLibrary();

  /// Adds or replaces a family: candidate files, first existing one wins.
  void registerFamily(std::string family, std::vector<std::string> paths);
  /// Face id for a family (after fallbacks), or -1 when no font file exists at all.
  int resolve(std::string_view family);
  const Font* font(int id) const;
  /// The face for a codepoint: the family's own face, else the first fallback that has it.
  ResolvedGlyph glyphFor(int fontId, char32_t codepoint);
  /// Face used for metrics when a family resolved to nothing (never null unless no font exists).
  int defaultFont();

  FontAtlas& atlas() { return atlas_; }
  /// Bakes the glyphs a family would draw for these codepoints now, ahead of the frame that
  /// first shows them (a distance field costs a millisecond or so); returns how many were new.
  std::size_t prebake(std::string_view family, std::u32string_view codepoints);

 private:
  int loadPath(const std::string& path);

  std::unordered_map<std::string, std::vector<std::string>> families_;
  std::unordered_map<std::string, int> resolved_;
  std::unordered_map<std::string, int> byPath_;
  std::vector<std::unique_ptr<Font>> fonts_;
  std::vector<std::string> fallback_;
  std::vector<int> fallbackIds_;
  bool fallbackLoaded_ = false;
  std::unordered_map<std::uint64_t, ResolvedGlyph> glyphCache_;
  FontAtlas atlas_;
};

}  // namespace tf
