// Type 1 font programs: the file data split (raw, PFB), the clear-text and eexec parts run
// through the PostScript subset, the rebuilt header and the simple-font mapping.
#include "core/exception.h"
#include "pdf/fonts/code_point_mapping.h"
#include "pdf/fonts/pdf_font.h"
#include "pdf/fonts/type1_file_data.h"
#include "pdf/fonts/type1_program.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace pdf = qv::pdf;
  if (size > qv::fuzz::kMaxInputSize) return 0;
  try {
    const pdf::PDFType1FontFileData file = pdf::PDFType1FontFileData::Create(
        std::vector<uint8_t>(data, data + size), static_cast<int32_t>(size), 0, 0);
    const pdf::Ref<pdf::PDFType1FontClassicFontProgram> program =
        pdf::PDFType1FontClassicFontProgram::Parse(u"", file);
    if (program) {
      (void)program->ToPostScript();
      pdf::PDFStandardEncoding encoding;
      std::vector<int16_t> codes = {0, 65, 255};
      program->GetSimpleMapping(&encoding)->UpdateCodePoints(codes, true);
    }
  } catch (const qv::core::Exception&) {
    // malformed input the reader stops on: what it promises
  }
  return 0;
}
