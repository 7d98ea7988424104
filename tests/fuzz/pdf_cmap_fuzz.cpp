// CMap streams: the parser with its code, range and prefix rules, code lookups, the split
// of show-text operands through the mapping, and the ToUnicode writer read back.
#include "pdf/fonts/character_mapping.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace pdf = qv::pdf;
  if (size > qv::fuzz::kMaxInputSize) return 0;
  const std::span<const uint8_t> bytes(data, size);
  const qv::pdf::Ref<pdf::PDFCharacterMapping> mapping = pdf::PDFCMapStreamParser::Parse(bytes);
  if (!mapping) return 0;
  const std::vector<double> offsets(size, 1.0);
  (void)mapping->GetStringData(bytes, offsets);
  (void)mapping->GetStringData(bytes.subspan(size / 2), {});
  std::map<int32_t, qv::core::String> glyphs;
  for (size_t i = 0; i + 4 <= size && glyphs.size() < 300; i += 4) {
    (void)mapping->MapCode(bytes.subspan(i, 1 + data[i] % 4));
    glyphs[data[i] << 8 | data[i + 1]] =
        mapping->MapCode(bytes.subspan(i, 2)).substr(0, data[i + 2] % 4);
  }
  const std::vector<uint8_t> written =
      pdf::PDFCharacterMapping::CreateCharacterMappingData(glyphs, u"F");
  // What we write must read back.
  if (!pdf::PDFCMapStreamParser::Parse(written)) __builtin_trap();
  return 0;
}
