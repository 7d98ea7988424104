// GeoJSON and TopoJSON documents: what reads becomes the shapes of every geometry, which
// answer their hit tests.
#include "core/exception.h"
#include "reports/maps/geojson_reader.h"
#include "reports/maps/map_converter.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace report = qv::report;
  if (size > qv::fuzz::kMaxInputSize) return 0;
  std::unique_ptr<report::GeoJSONFile> file;
  try {
    file = report::GeoJSONFile::FromBytes(std::span<const uint8_t>(data, size));
  } catch (const qv::core::Exception&) {
    return 0;  // a refused document: what the reader promises
  }
  report::MapToCanvasCoordinateConverter converter;
  converter.IncludeRect({0, 0, 10, 10});
  converter.SetCanvasSize({100, 100});
  auto list = report::GeoJSONShapeList::CreateFromFile(*file, &converter);
  for (int32_t i = 0; i < list->Count() && i < 64; ++i) list->CanvasDistance(i, {5, 5});
  return 0;
}
