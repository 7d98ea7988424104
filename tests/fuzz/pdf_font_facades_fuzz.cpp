// Font program facades of a small PDF document: every font dictionary is read, its
// embedded program prepared through its facade (TrueType preparation, Type 1 rebuild, CFF
// rewrite), codes mapped, metrics asked, a CFF program wrapped into OpenType and a
// TrueType program's file information made.
#include <vector>

#include "pdf/fonts/font_file.h"
#include "pdf/fonts/font_program_facade.h"
#include "pdf/objects/stream_filters.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/pdf_fonts_fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qv::pdf::SetMaxDecodedStreamSize(16 << 20);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace pdf = qv::pdf;
  if (size > 512 * 1024) return 0;
  qv::fuzz::ForEachFuzzedFont(data, size, 512, [](pdf::PDFCustomFont& font) {
    pdf::PDFFontProgramFacade* facade = font.FontProgramFacade();
    (void)font.Metrics();
    if (!facade) return;
    std::vector<int16_t> codes = {0, 1, 65, 255, -1, 256, 32767};
    (void)facade->UpdateCodePoints(codes, true);
    if (const auto* cff = dynamic_cast<const pdf::PDFCFFFontProgramFacade*>(facade))
      (void)pdf::FontFileHelper::CreateOpenTypeFile(*cff, font)->GetData();
    if (const auto* trueType = dynamic_cast<const pdf::PDFTrueTypeFontProgramFacade*>(facade))
      (void)pdf::FontFileHelper::GetFontFileInfo(font, trueType->FontFileData());
  });
  return 0;
}
