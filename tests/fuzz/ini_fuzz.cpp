// INI text as settings files hold it: the reader, the lookups and the writer. Writing
// what was read and reading it again gives the same text, so a save never changes a
// setting it did not touch.
#include <cstdio>
#include <cstdlib>

#include "core/ini_file.h"
#include "core/strings.h"
#include "core/text_file.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace core = qv::core;
  // Settings files hold a few dozen keys; lookups scan a section's keys.
  if (size > 64 * 1024) return 0;
  core::IniFile ini(u"");
  ini.SetText(core::DecodeUtf8Text({data, size}));
  for (const core::String& section : ini.ReadSections()) {
    for (const core::String& key : ini.ReadSection(section)) {
      ini.ReadString(section, key, u"");
      ini.ReadInteger(section, key, 0);
    }
  }
  const core::String text = ini.ToText();
  core::IniFile again(u"");
  again.SetText(text);
  if (again.ToText() != text) {
    std::fprintf(stderr, "the written text reads back differently\n");
    std::abort();
  }
  ini.WriteString(u"app", u"language", u"eng");
  ini.DeleteKey(u"app", u"HomePage");
  ini.EraseSection(u"other");
  return 0;
}
