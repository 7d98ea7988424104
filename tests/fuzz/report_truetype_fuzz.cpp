// Font files and collections read by the report export's font reader: every face's table
// directory and names, the face chosen for a name, and that face's subset program with a
// keep list taken from the input's last bytes.
#include "reports/export/pdf/truetype_collection.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > qv::fuzz::kMaxInputSize) return 0;
  qv::report::TrueTypeCollection collection;
  try {
    collection.Initialize(data, size);
    for (int32_t i = 0; i < collection.Count() && i < 64; ++i) collection.Face(i).Prepare({"DSIG"});
    qv::report::TrueTypeFont* face = collection.LoadFont(u"DejaVu Sans", true, false);
    if (face && face->HasTable("glyf")) {
      std::vector<uint16_t> glyphs;
      for (size_t i = size > 16 ? size - 16 : 0; i + 1 < size; i += 2)
        glyphs.push_back(static_cast<uint16_t>(data[i] << 8 | data[i + 1]));
      face->GetGlyphIndex(glyphs.empty() ? 'A' : glyphs[0]);
      collection.PackFont(*face, glyphs);
    }
  } catch (const qv::report::TrueTypeFontException&) {
  }
  return 0;
}
