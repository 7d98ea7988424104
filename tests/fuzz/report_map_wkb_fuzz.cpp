// One Well-Known Binary geometry as a geodata field holds it: what reads becomes a shape that
// answers its hit tests.
#include "core/exception.h"
#include "core/stream.h"
#include "reports/maps/map_converter.h"
#include "reports/maps/map_geodata_layer.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace report = qv::report;
  if (size > qv::fuzz::kMaxInputSize) return 0;
  qv::fuzz::FuzzInput input(data, size);

  const auto value = input.Rest();
  qv::core::MemoryStream stream(value.data(), value.size());
  report::MapToCanvasCoordinateConverter converter;
  converter.IncludeRect({0, 0, 10, 10});
  converter.SetCanvasSize({100, 100});
  report::ShapeList list(&converter);
  try {
    report::LoadWKBShape(stream, qv::platform::components::StringList(), list);
  } catch (const qv::core::Exception&) {
    return 0;  // a refused value: what the reader promises
  }
  for (int32_t i = 0; i < list.Count(); ++i) list.CanvasDistance(i, {5, 5});
  return 0;
}
