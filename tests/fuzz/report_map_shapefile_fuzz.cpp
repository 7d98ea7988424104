// ESRI shapefiles with their dBASE tables from one input: two bytes give the main file's
// length, then the main file, then the table. What reads becomes shapes tagged with their
// rows, which answer their hit tests.
#include "core/exception.h"
#include "reports/maps/map_converter.h"
#include "reports/maps/shapefile_reader.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace report = qv::report;
  if (size > qv::fuzz::kMaxInputSize) return 0;
  qv::fuzz::FuzzInput input(data, size);
  const auto main = input.Bytes(input.U16());
  const auto table = input.Rest();
  std::unique_ptr<report::ERSIShapeFile> file;
  try {
    file = std::make_unique<report::ERSIShapeFile>(main, table, u"UTF-8");
  } catch (const qv::core::Exception&) {
    return 0;  // a refused file: what the reader promises
  }
  report::MapToCanvasCoordinateConverter converter;
  converter.IncludeRect({0, 0, 10, 10});
  converter.SetCanvasSize({100, 100});
  auto list = report::ERSIShapeList::CreateFromFile(*file, &converter);
  for (int32_t i = 0; i < list->Count() && i < 64; ++i) list->CanvasDistance(i, {5, 5});
  return 0;
}
