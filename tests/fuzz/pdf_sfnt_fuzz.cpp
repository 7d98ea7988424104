// sfnt font programs: the table directory and the tables of the font-file model, their
// widths, metrics and names, the cmap's lookups and repair, and each table regenerated
// from what was read; glyf and loca repaired, the font written, subset and renamed.
#include "core/exception.h"
#include "pdf/fonts/font_file.h"
#include "pdf/fonts/font_file_cmap.h"
#include "pdf/fonts/font_file_glyf.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace pdf = qv::pdf;
  if (size > qv::fuzz::kMaxInputSize) return 0;
  try {
    pdf::FontFile file(std::span<const uint8_t>(data, size));
    for (int32_t glyph = 0; glyph < 70000; glyph += 97) (void)file.GetCharacterWidth(glyph);
    const pdf::FontFileFontMetrics metrics(file);
    (void)metrics.GetLineSpacing(12);
    if (pdf::FontFileNameTable* names = file.NameTable()) {
      (void)names->FamilyName();
      (void)names->PostScriptName();
    }
    if (pdf::FontFileCMapTable* cmap = file.CMapTable()) {
      std::vector<std::string> names(700, "g");
      for (const auto& record : cmap->CMapTables())
        if (record->GetFormat() == 4)
          (void)static_cast<const pdf::FontFileCMapSegmentMappingRecord&>(*record)
              .CreateGlyphMapping(names);
      pdf::FontFileSimpleEncoding encoding;
      cmap->PopulateEncoding(encoding);
      for (uint32_t code = 0; code < 0x11000; code += 13) (void)cmap->MapCode(code);
      cmap->Validate((size & 1) != 0, (size & 2) != 0);
      (void)cmap->MapCodes(u"A\uF041\uFFFF");
    }
    if (pdf::FontFileHmtxTable* hmtx = file.HmtxTable()) hmtx->Validate(file);
    if (pdf::FontFileHheaTable* hhea = file.HheaTable()) hhea->Validate();
    if (pdf::FontFileHeadTable* head = file.HeadTable(); head && file.GlyphTable())
      head->Validate(file.GlyphTable()->Glyphs());
    (void)file.GetData();
    const pdf::FontFile::Subset subset = file.CreateSubset({0, 1, 3, 7, 36});
    const pdf::FontFile reread(subset.Data);
    if (pdf::FontFileNameTable* names = file.NameTable(); names && file.CMapTable())
      names->AddName(*file.CMapTable(), u"Renamed");
    (void)file.GetData();
    for (const auto& [tag, table] : file.Tables()) {
      table->SetNeedWrite(true);
      table->ApplyChanges();
      (void)table->AlignedTableData();
    }
    (void)pdf::FontFile::GetCFFData(std::span<const uint8_t>(data, size));
  } catch (const qv::core::Exception&) {
    // a directory naming one table twice: what the reader promises
  }
  return 0;
}
