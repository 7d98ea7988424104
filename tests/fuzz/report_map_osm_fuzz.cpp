// OpenStreetMap documents through the map's streaming XML reader: what reads becomes the
// shapes of every way and tagged node, which answer their hit tests.
#include "core/exception.h"
#include "core/stream.h"
#include "reports/maps/map_converter.h"
#include "reports/maps/osm_reader.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace report = qv::report;
  if (size > qv::fuzz::kMaxInputSize) return 0;
  qv::core::MemoryStream stream(data, size);
  report::OSMFileList files;
  try {
    files.AddLink(u"fuzz", stream);
  } catch (const qv::core::Exception&) {
    return 0;  // a refused document: what the reader promises
  }
  report::MapToCanvasCoordinateConverter converter;
  converter.IncludeRect({0, 0, 10, 10});
  converter.SetCanvasSize({100, 100});
  qv::platform::components::StringList none;
  auto list = report::OSMShapeList::CreateFromFile(u"fuzz", &converter, files, none);
  for (int32_t i = 0; i < list->Count() && i < 64; ++i) list->CanvasDistance(i, {5, 5});
  return 0;
}
