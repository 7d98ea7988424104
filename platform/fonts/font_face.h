// Installed outline faces for layout (fontconfig, HarfBuzz): resolving a family name to a
// face, with Windows names counting as installed where fontconfig binds them to a
// metric-compatible family (Times New Roman to Liberation Serif, Calibri to Carlito); the
// faces of a family; and one opened face with its raw tables, its characters and text
// shaped with kerning and ligatures.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/strings.h"
#include "platform/fonts/font_tables.h"

namespace qv::platform::fonts {

// Where a face lies: its file and the face's index in it, and the family it belongs to.
struct FontFaceLocation {
  std::string File;
  int32_t Index = 0;
  core::String Family;
};

// The face that draws `family` in the style: the family itself when it is installed, else
// the first installed family that fontconfig's configuration binds to the name (a metric
// alias). False when the name is neither: fontconfig's generic fallback does not count.
// Cached; thread-safe.
bool ResolveInstalledFace(const core::String& family, bool bold, bool italic,
                          FontFaceLocation& location);

// The family and style of the face at a location, as fontconfig reads its file (the
// family's first name). False when the file holds no face there. Cached; thread-safe.
bool DescribeFace(const std::string& file, int32_t index, core::String& family, bool& bold,
                  bool& italic);

// The styles of the installed faces of a family (resolved as above), in fontconfig's order.
struct FontFaceStyle {
  bool Bold = false;
  bool Italic = false;
};
std::vector<FontFaceStyle> FamilyFaceStyles(const core::String& family);

// An installed outline family (TrueType or CFF outlines) as font lists show it: its name,
// the face of its regular style and whether it is fixed-pitch. Windows names that resolve
// to an installed family follow the installed families, each with the face it resolves to.
struct InstalledFamily {
  core::String Name;
  FontFaceLocation Face;
  bool FixedPitch = false;
  bool Alias = false;
};
std::vector<InstalledFamily> ListInstalledOutlineFamilies();

// One glyph of a shaped run as placed: its index, advance and offset in units of the em
// size shaped at, whether it is a mark (a diacritic that sits on the glyph before it), and
// the UTF-16 position in the run's text of the cluster it belongs to.
struct PlacedGlyph {
  uint16_t Glyph = 0;
  int32_t Advance = 0;
  int32_t OffsetX = 0;
  int32_t OffsetY = 0;
  bool Diacritic = false;
  uint32_t Cluster = 0;
};

// One face of a font file. Immutable once opened; safe to use from any thread.
class FontFace {
 public:
  // Null when the file or bytes hold no face at the index.
  static std::shared_ptr<const FontFace> Open(const FontFaceLocation& location);
  static std::shared_ptr<const FontFace> FromBytes(std::vector<uint8_t> bytes, int32_t index);
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  // The raw bytes of a table; empty when the face has none.
  std::vector<uint8_t> GetTable(uint32_t tag) const;
  bool HasTable(uint32_t tag) const;
  uint32_t UnitsPerEm() const { return unitsPerEm_; }
  uint32_t GlyphCount() const { return glyphCount_; }
  // The file and face index the face was opened from (for drawing its outlines); an empty
  // file for a face made from bytes.
  const std::string& File() const { return file_; }
  int32_t Index() const { return index_; }
  // The Basic Multilingual Plane characters the face maps, as sorted disjoint ranges.
  const std::vector<CharacterRange>& CharacterRanges() const { return ranges_; }
  // Every character of CharacterRanges with its nominal glyph, in range order; built on
  // first use and kept.
  const std::vector<std::pair<char16_t, uint16_t>>& CharacterGlyphs() const;
  // The reverse: the first character in range order that maps to `glyph`; 0 when none.
  char16_t CharacterOfGlyph(uint16_t glyph) const;
  // The nominal advance of a character (no kerning) in units of an em of `emSize`.
  double CharacterAdvance(char32_t character, double emSize) const;
  // Shapes the text at an em of `emSize` units with kerning and standard ligatures: one
  // advance per UTF-16 unit (a cluster's advance on its first unit, 0 on the others) and
  // the glyph of each cluster's first unit (0 elsewhere). `advances` and `glyphs` hold at
  // least text.size() entries. Returns the total width.
  int32_t Shape(core::StringView text, int32_t emSize, std::span<int32_t> advances,
                std::span<uint16_t> glyphs) const;
  // Shapes one run of a single script and direction at an em of `emSize` units: the
  // glyphs in visual order (a right-to-left run's last character first), with the face's
  // default features. `script` is an ISO 15924 tag ('Hebr'); 0 lets the text decide.
  std::vector<PlacedGlyph> ShapeRun(core::StringView text, bool rightToLeft, uint32_t script,
                                    int32_t emSize) const;
  // Places glyph indexes as they are, without shaping: nominal advances, no offsets.
  std::vector<PlacedGlyph> PlaceGlyphs(std::span<const uint16_t> glyphs, int32_t emSize) const;

 private:
  FontFace() = default;
  bool Init(void* blob, int32_t index);
  // The face's font scaled to an em of `emSize`, made on first use and kept.
  void* FontAt(int32_t emSize) const;

  void* face_ = nullptr;  // hb_face_t
  void* font_ = nullptr;  // hb_font_t at the face's own units
  mutable std::mutex fontsMutex_;
  mutable std::map<int32_t, void*> fonts_;  // hb_font_t by em size
  uint32_t unitsPerEm_ = 0;
  uint32_t glyphCount_ = 0;
  std::string file_;
  int32_t index_ = 0;
  std::vector<CharacterRange> ranges_;
  mutable std::once_flag glyphMapOnce_;
  mutable std::vector<std::pair<char16_t, uint16_t>> characterGlyphs_;
  mutable std::vector<char16_t> glyphCharacters_;  // by glyph index
  void BuildGlyphMap() const;
};

}  // namespace qv::platform::fonts
