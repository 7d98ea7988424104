// TrueType programs through the export writer's reader and subsetter: the first 64 bytes
// are 32 characters, the rest the program; its map and widths are read, the program is
// reduced to the characters and written.
#include "core/exception.h"
#include "core/stream.h"
#include "pdf/writers/export/truetype_file.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > qv::fuzz::kMaxInputSize) return 0;
  qv::fuzz::FuzzInput in(data, size);
  uint16_t chars[32];
  for (uint16_t& c : chars) c = in.U16();
  std::span<const uint8_t> program = in.Rest();
  try {
    qv::pdf::PSTTFFile file;
    file.LoadFromBytes(program);
    qv::pdf::PSTTFCharCacheList cache;
    for (uint16_t c : chars) {
      uint16_t g = file.GetGlyphIndex(c);
      file.GetCharWidthByGlyphIndex(g);
      file.GetCharCodeByGlyphIndex(g);
      cache.Add(c, g);
    }
    file.Rebuild(cache);
    qv::core::MemoryStream out;
    file.SaveToStream(out);
    // The subset reads back.
    qv::pdf::PSTTFFile again;
    again.LoadFromBytes(out.Data());
  } catch (const qv::core::Exception&) {
    // a refused program: what the reader promises
  }
  return 0;
}
