// The glyf and loca tables of the font-file model: glyphs kept as their contour count and
// bytes with the components of composites, the repair of inconsistent glyph data into a
// compact layout, and the layout of a subset.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "pdf/fonts/font_file.h"

namespace qv::pdf {

// One glyph: its numberOfContours and the bytes after it (box, contours or components,
// instructions); the outline is never interpreted.
class FontFileGlyphDescription {
 public:
  // The glyph of `length` bytes at `start` of the glyf data.
  FontFileGlyphDescription(std::span<const uint8_t> glyf, size_t start, size_t length);

  int16_t NumberOfContours() const { return numberOfContours_; }
  const std::vector<uint8_t>& Data() const { return data_; }
  // The components of a composite glyph; empty for a simple one.
  const std::vector<int32_t>& GlyphIndexList() const { return glyphIndexList_; }
  bool IsEmpty() const { return numberOfContours_ == 0; }
  int64_t Size() const { return static_cast<int64_t>(data_.size()) + 2; }
  void Write(FontTableWriter& writer) const;
  // The box from the first eight data bytes; 0 with fewer.
  int16_t XMin() const { return Box()[0]; }
  int16_t YMin() const { return Box()[1]; }
  int16_t XMax() const { return Box()[2]; }
  int16_t YMax() const { return Box()[3]; }

 private:
  const std::array<int16_t, 4>& Box() const;

  int16_t numberOfContours_ = 0;
  std::vector<uint8_t> data_;
  std::vector<int32_t> glyphIndexList_;
  mutable std::array<int16_t, 4> box_{};
  mutable bool boundingBoxParsed_ = false;
};

struct FontFileSubsetGlyph {
  int32_t Index = 0;
  std::shared_ptr<const FontFileGlyphDescription> Description;
};

class FontFileLocaTable : public FontFileBinaryTable {
 public:
  explicit FontFileLocaTable(std::vector<uint8_t> data = {});
  static std::string_view Tag() { return "loca"; }
  // Reads the offsets in the format head gives, as many as maxp counts (maxp lowered to a
  // shorter table).
  void ReadOffsets(FontFile& file);
  const std::vector<uint32_t>& GlyphOffsets() const { return glyphOffsets_; }
  void SetGlyphOffsets(std::vector<uint32_t> offsets);
  bool IsShortFormat() const { return isShortFormat_; }
  void SetShortFormat(bool value);

 protected:
  void DoApplyChanges() override;

 private:
  bool isShortFormat_ = false;
  std::vector<uint32_t> glyphOffsets_;
};

class FontFileGlyphTable : public FontFileBinaryTable {
 public:
  explicit FontFileGlyphTable(std::vector<uint8_t> data = {});
  static std::string_view Tag() { return "glyf"; }

  // Parses every glyph loca gives; irregular data (unsorted or overlapping offsets,
  // offsets past the table, glyphs too short for a header, empty glyphs with data) marks
  // glyf, loca and maxp to be written in the compact layout.
  void ReadGlyphs(FontFile& file);
  const std::map<int32_t, std::shared_ptr<const FontFileGlyphDescription>>& Glyphs() const {
    return glyphs_;
  }
  // The offsets of the glyphs to be written for `glyphCount` glyphs: glyph indices never
  // change, glyphs left out get zero length.
  std::vector<uint32_t> CalculateOffsets(int32_t glyphCount) const;
  // Keeps the glyphs asked for and every glyph their composites use, at any depth.
  void CreateSubset(FontFile& file, const std::set<int32_t>& glyphs);
  const std::vector<uint32_t>& GlyphOffsets() const { return glyphOffsets_; }

 protected:
  void DoApplyChanges() override;

 private:
  // Sets the layout of the subset glyphs into glyf and loca; a short loca that cannot
  // hold the offsets turns to the long format.
  void ApplyLayout(FontFile& file, int32_t glyphCount);

  std::map<int32_t, std::shared_ptr<const FontFileGlyphDescription>> glyphs_;
  std::vector<uint32_t> glyphOffsets_;
  std::vector<FontFileSubsetGlyph> subsetGlyphs_;
};

}  // namespace qv::pdf
