// WMF records, with and without a placeable header: the reader, the translation to EMF
// and the picture facts. What reads must also write and read back.
#include "core/exception.h"
#include "platform/graphics/metafile.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace graphics = qv::platform::graphics;
  if (size > qv::fuzz::kMaxInputSize) return 0;
  graphics::WmfMetafile wmf;
  try {
    wmf = graphics::WmfMetafile::Read({data, size});
  } catch (const qv::core::Exception&) {
    return 0;  // a refused picture: what the reader promises
  }
  const graphics::Metafile picture(wmf);
  picture.PixelSize();
  picture.PhysicalDimension();
  graphics::WmfMetafile::Read(wmf.Write());
  try {
    graphics::ConvertWmfToEmf(wmf);
    graphics::ConvertWmfToEmf(wmf, {graphics::MapMode::Isotropic, -3, 2});
  } catch (const qv::core::Exception&) {
  }
  return 0;
}
