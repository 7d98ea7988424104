// Glyph mappers: text to the glyphs of a font program through its character maps, with
// kerning from its kern table, as glyph runs a composite font writes.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "core/strings.h"
#include "pdf/fonts/glyph_run.h"

namespace qv::pdf {

class FontFile;
class FontFileCMapCustomFormatRecord;

// The bit of a mapping flag in the flags MapString takes.
constexpr uint32_t PDFGlyphMappingFlagBit(PDFGlyphMappingFlags flag) {
  return 1u << static_cast<uint32_t>(flag);
}

class PDFGlyphMapper {
 public:
  virtual ~PDFGlyphMapper() = default;
  virtual Ref<PDFGlyphRun> CreateGlyphRun() const = 0;
  virtual int32_t GetGlyphIndex(char16_t character) = 0;
  // The run of the text and the first text of each glyph used; flags are bits of
  // PDFGlyphMappingFlagBit (mfUseKerning, mfDirectionRightToLeft).
  virtual PDFGlyphMappingResult MapString(core::StringView text, uint32_t flags) = 0;
};

// Maps through every cmap subtable of the program in priority order (Windows first;
// symbol subtables first for a symbolic font, Unicode ones otherwise; format 4 before
// others), the first glyph other than 0 winning; every answer is cached. The font file is
// not owned.
class PDFFullTrustGlyphMapper : public PDFGlyphMapper {
 public:
  explicit PDFFullTrustGlyphMapper(FontFile& file);
  static int32_t GetCMapEntryPriority(const FontFileCMapCustomFormatRecord& record, bool symbolic);
  int32_t GetGlyphIndex(char16_t character) override;
  PDFGlyphMappingResult MapString(core::StringView text, uint32_t flags) override;
  // 1000 / unitsPerEm with an hhea table, else 1000 / 2048.
  double Factor() const { return factor_; }

 protected:
  virtual PDFGlyph CreateGlyph(int32_t glyphIndex, char16_t character, double offset,
                               double width) const = 0;
  virtual Ref<PDFGlyphRun> CreateGlyphRun(PDFGlyphList glyphs) const = 0;
  using PDFGlyphMapper::CreateGlyphRun;

 private:
  std::vector<const FontFileCMapCustomFormatRecord*> cmapTables_;
  double factor_;
  FontFile& fontFile_;
  std::unordered_map<char16_t, int32_t> mappedGlyphsCache_;
};

// The mapper of embedded editable fonts: glyphs as composite-font glyphs (two bytes each).
class PDFEmbeddedGlyphMapper : public PDFFullTrustGlyphMapper {
 public:
  using PDFFullTrustGlyphMapper::PDFFullTrustGlyphMapper;
  Ref<PDFGlyphRun> CreateGlyphRun() const override;

 protected:
  PDFGlyph CreateGlyph(int32_t glyphIndex, char16_t character, double offset,
                       double width) const override;
  Ref<PDFGlyphRun> CreateGlyphRun(PDFGlyphList glyphs) const override;
};

}  // namespace qv::pdf
