// EMF records: the reader, the translation to WMF and the picture facts. What reads must
// also write and read back, since a picture the suite accepts is saved again.
#include "core/exception.h"
#include "platform/graphics/metafile.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace graphics = qv::platform::graphics;
  if (size > qv::fuzz::kMaxInputSize) return 0;
  graphics::EmfMetafile emf;
  try {
    emf = graphics::EmfMetafile::Read({data, size});
  } catch (const qv::core::Exception&) {
    return 0;  // a refused picture: what the reader promises
  }
  const graphics::Metafile picture(emf);
  picture.PixelSize();
  picture.PhysicalDimension();
  graphics::EmfMetafile::Read(emf.Write());
  try {
    graphics::ConvertEmfToWmf(emf);
    graphics::ConvertEmfToWmf(emf, graphics::MapMode::Text, true);
  } catch (const qv::core::Exception&) {
  }
  return 0;
}
