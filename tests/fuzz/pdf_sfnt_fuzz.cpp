// sfnt font programs: the table directory and the tables of the font-file model, their
// widths, metrics and names, and each table regenerated from what was read.
#include "core/exception.h"
#include "pdf/fonts/font_file.h"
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
    if (pdf::FontFileHmtxTable* hmtx = file.HmtxTable()) hmtx->Validate(file);
    if (pdf::FontFileHheaTable* hhea = file.HheaTable()) hhea->Validate();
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
