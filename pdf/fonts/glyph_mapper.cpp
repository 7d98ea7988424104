// Glyph mappers over a font program's cmap subtables.
#include "pdf/fonts/glyph_mapper.h"

#include <algorithm>

#include "pdf/fonts/font_file.h"
#include "pdf/fonts/font_file_cmap.h"

namespace qv::pdf {

// Turns text into glyph runs by looking each UTF-16 unit up in the font program's cmap subtables.
// The constructor ranks the subtables once. Lookups then walk that order and cache their answers,
// and MapString adds widths and kerning before handing the glyphs to the derived class's factory
// methods. The subtable pointers and the font file are borrowed, so the FontFile must outlive the
// mapper.
PDFFullTrustGlyphMapper::PDFFullTrustGlyphMapper(FontFile& file)
    : factor_(file.HheaTable() && file.HeadTable() && file.HeadTable()->UnitsPerEm() > 0
                  ? 1000.0 / file.HeadTable()->UnitsPerEm()
                  : 0.48828125),
      fontFile_(file) {
  const FontFileCMapTable* cmap = file.CMapTable();
  if (!cmap) return;
  for (const auto& record : cmap->CMapTables()) cmapTables_.push_back(record.get());
  const bool symbolic = file.OS2Table() && file.OS2Table()->IsSymbolic();
  // Subtables of equal priority keep their order in the file, so the same font gives the same
  // glyphs on every run.
  std::stable_sort(
      cmapTables_.begin(), cmapTables_.end(),
      [symbolic](const FontFileCMapCustomFormatRecord* a, const FontFileCMapCustomFormatRecord* b) {
        return GetCMapEntryPriority(*a, symbolic) < GetCMapEntryPriority(*b, symbolic);
      });
}

// The steps are sized so that platform outweighs encoding and encoding outweighs format. In a
// non-symbolic font a Microsoft record with encoding 1 and format 4 scores 0, one with encoding 10
// and format 12 scores 21, and a platform 1 record with encoding 0 and format 0 scores 211.
int32_t PDFFullTrustGlyphMapper::GetCMapEntryPriority(const FontFileCMapCustomFormatRecord& record,
                                                      bool symbolic) {
  int32_t priority = record.PlatformId() == FontFilePlatformID::Microsoft ? 0
                     : static_cast<int32_t>(record.PlatformId()) == 2     ? 100
                                                                          : 200;
  if (record.EncodingId() == 0)
    priority += symbolic ? 0 : 10;
  else if (record.EncodingId() == 1)
    priority += symbolic ? 10 : 0;
  else
    priority += 20;
  if (record.GetFormat() != 4) ++priority;
  return priority;
}

int32_t PDFFullTrustGlyphMapper::GetGlyphIndex(char16_t character) {
  if (const auto it = mappedGlyphsCache_.find(character); it != mappedGlyphsCache_.end())
    return it->second;
  int32_t glyph = 0;
  for (const FontFileCMapCustomFormatRecord* record : cmapTables_)
    if ((glyph = record->MapCode(character)) != 0) break;
  // A miss is cached as 0 too, so an unmapped character walks the subtables only once.
  mappedGlyphsCache_.emplace(character, glyph);
  return glyph;
}

PDFGlyphMappingResult PDFFullTrustGlyphMapper::MapString(core::StringView text, uint32_t flags) {
  std::map<int32_t, core::String> mapping;
  PDFGlyphList glyphs;
  // Without subtables both the run and the mapping stay empty.
  if (!cmapTables_.empty()) {
    std::vector<int32_t> indexes;
    indexes.reserve(text.size());
    for (const char16_t c : text) indexes.push_back(GetGlyphIndex(c));
    const FontFileKernTable* kern = fontFile_.KernTable();
    const bool kerning = (flags & PDFGlyphMappingFlagBit(PDFGlyphMappingFlags::mfUseKerning)) &&
                         kern && !indexes.empty();
    glyphs.reserve(indexes.size());
    for (size_t i = 0; i < indexes.size(); ++i) {
      // The kerning sign is flipped: a pair kerned by -100 units at 2048 units per em gives an
      // offset of about +48.83. The first glyph has no left neighbour and gets 0.
      const double offset =
          kerning && i > 0 ? -kern->GetKerning(indexes[i - 1], indexes[i]) * factor_ : 0;
      const double width = fontFile_.GetCharacterWidth(indexes[i]);
      glyphs.push_back(CreateGlyph(indexes[i], text[i], offset, width));
      // emplace keeps the first character seen for a glyph that several characters share.
      mapping.emplace(indexes[i], core::String(1, text[i]));
    }
  }
  return PDFGlyphMappingResult(CreateGlyphRun(std::move(glyphs)).get(), std::move(mapping));
}

Ref<PDFGlyphRun> PDFEmbeddedGlyphMapper::CreateGlyphRun() const {
  return MakeRef<PDFCompositeFontGlyphRun>();
}

PDFGlyph PDFEmbeddedGlyphMapper::CreateGlyph(int32_t glyphIndex, char16_t, double offset,
                                             double width) const {
  return PDFGlyph(glyphIndex, offset, width);
}

Ref<PDFGlyphRun> PDFEmbeddedGlyphMapper::CreateGlyphRun(PDFGlyphList glyphs) const {
  return MakeRef<PDFCompositeFontGlyphRun2>(std::move(glyphs));
}

}  // namespace qv::pdf
