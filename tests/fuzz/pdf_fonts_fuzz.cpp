// The fonts of a small PDF document: every dictionary whose "Type" is "Font" is read
// through the font factory (encodings, widths, descriptors with their programs, ToUnicode),
// strings are split by its encoding, widths and metrics asked, and the font written back.
#include <vector>

#include "pdf/fonts/character_mapping.h"
#include "pdf/objects/stream_filters.h"
#include "pdf/objects/writer_helper.h"
#include "pdf/objects/writing_context.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/pdf_fonts_fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qv::pdf::SetMaxDecodedStreamSize(64 << 20);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace pdf = qv::pdf;
  if (size > 256 * 1024) return 0;
  const uint8_t text[] = {0x00, 0x41, 0x20, 0x81, 0x40, 0xFF, 0x01};
  const std::vector<double> offsets(sizeof text, 1.0);
  qv::fuzz::ForEachFuzzedFont(data, size, 2048, [&](pdf::PDFCustomFont& font) {
    if (pdf::PDFCustomEncoding* encoding = font.GetEncoding()) {
      const pdf::PDFStringCommandData split = encoding->GetStringData(text, offsets);
      for (const uint16_t code : split.Str) (void)font.GetCharacterWidth(code);
      (void)encoding->GetStringData(text, {});
    }
    if (const pdf::PDFCharacterMapping* cmap = font.GetCMap())
      (void)cmap->MapCode(std::span<const uint8_t>(text, 2));
    for (const int32_t code : {-1, 0, 65, 255, 65535, 70000}) (void)font.GetCharacterWidth(code);
    (void)font.Metrics();
    if (auto* type0 = dynamic_cast<pdf::PDFType0Font*>(&font))
      for (const int32_t cid : {0, 1, 65535}) (void)type0->GetVerticalMetrics(cid);
    pdf::PDFWritingContext context;
    pdf::PDFWriterHelper helper(&context, nullptr);
    (void)font.CreateValue(helper);
  });
  return 0;
}
