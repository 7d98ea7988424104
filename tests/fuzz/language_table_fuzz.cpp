// The shell's language tables (XML): the first byte chooses the language read, the rest
// is the table, then a few texts are looked up as the windows do.
#include "core/exception.h"
#include "core/stream.h"
#include "shell/language_loader.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > qv::fuzz::kMaxInputSize) return 0;
  static const char16_t* const kLanguages[] = {u"eng", u"srb_lat", u"SRB_CYR", u""};
  qv::fuzz::FuzzInput input(data, size);
  qv::shell::LanguageLoader loader;
  loader.LanguageCode = kLanguages[input.Byte() % 4];
  const auto table = input.Rest();
  qv::core::MemoryStream stream(table.data(), table.size());
  loader.FileStreamXML = &stream;
  try {
    loader.Open();
  } catch (const qv::core::Exception&) {
    return 0;  // not well-formed: what the loader promises
  }
  loader.GetText(u"FILE");
  const auto& records = loader.Records();
  for (size_t i = 0; i < records.size() && i < 16; ++i) loader.GetText(records[i].Code);
  return 0;
}
