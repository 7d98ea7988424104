// CFF programs: the header, the INDEX structures, the Top, Private and font DICTs,
// charsets, encodings and FDSelect, the glyph mappings, and both writers over what was
// read.
#include "core/exception.h"
#include "pdf/fonts/cff_program.h"
#include "pdf/fonts/cff_writer.h"
#include "pdf/fonts/code_point_mapping.h"
#include "pdf/fonts/pdf_font.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace pdf = qv::pdf;
  if (size > qv::fuzz::kMaxInputSize) return 0;
  try {
    const pdf::Ref<pdf::Type1FontCompactFontProgram> program =
        pdf::Type1FontCompactFontProgram::Parse(std::span<const uint8_t>(data, size));
    pdf::PDFStandardEncoding encoding;
    std::vector<int16_t> codes = {0, 65, 255};
    program->GetSimpleMapping(&encoding)->UpdateCodePoints(codes, true);
    program->GetCompositeMapping({0, 1, 2})->UpdateCodePoints(codes, false);
    program->Validate();
    (void)pdf::Type1FontCompactFontProgram::Parse(pdf::CompactFontFormatTopDictIndexWriter::Write(*program));
    (void)pdf::PDFCompactFontFormatTopDictIndexWriter::Write(*program);
  } catch (const qv::core::Exception&) {
    // malformed input the reader stops on: what it promises
  }
  return 0;
}
