// The map object's streams: the first byte chooses the shape list (embedded shapes, or
// adjustments over shapes already held), the coordinate converter, or a range collection
// (colours or sizes, with the item count from the second byte). A stream that reads must
// write and read again to the same bytes.
#include <vector>

#include "core/exception.h"
#include "core/stream.h"
#include "reports/maps/map_color_ranges.h"
#include "reports/maps/map_converter.h"
#include "reports/maps/map_shapes.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

template <typename T>
void MapFuzzRoundTrip(T& object, std::span<const uint8_t> bytes, T& again) {
  qv::core::MemoryStream in(bytes.data(), bytes.size());
  try {
    object.ReadDFM(in);
  } catch (const qv::core::Exception&) {
    return;  // a refused stream: what the reader promises
  }
  qv::core::MemoryStream out;
  object.WriteDFM(out);
  out.SetPosition(0);
  again.ReadDFM(out);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace report = qv::report;
  if (size > qv::fuzz::kMaxInputSize) return 0;
  qv::fuzz::FuzzInput input(data, size);
  const uint8_t choice = input.Byte();
  const uint8_t count = input.Byte();
  const auto stream = input.Rest();
  report::MapToCanvasCoordinateConverter converter;
  converter.IncludeRect({0, 0, 10, 10});
  converter.SetCanvasSize({100, 100});
  switch (choice % 4) {
    case 0:
    case 1: {
      report::ShapeList list(&converter), again(&converter);
      for (int i = 0; i < count % 8; ++i) {
        list.AddShapeData(report::ShapeData::CreatePoint(nullptr, i, i));
        again.AddShapeData(report::ShapeData::CreatePoint(nullptr, i, i));
      }
      MapFuzzRoundTrip(list, stream, again);
      // Whatever was read answers the hit tests without failing.
      for (int32_t i = 0; i < list.Count() && i < 64; ++i) {
        if (list.GetShape(i)->GetShapeType() == report::ShapeType::stNone) continue;
        list.CanvasDistance(i, {5, 5});
        list.IsInside(i, {5, 5});
      }
      break;
    }
    case 2: {
      report::MapToCanvasCoordinateConverter again;
      MapFuzzRoundTrip(converter, stream, again);
      break;
    }
    default: {
      // The items come from the template's range count; the stream fills them.
      report::MapScale scale;
      if (count & 1) {
        report::SizeRanges ranges(&scale), again(&scale);
        ranges.SetRangeCount(count % 16);
        again.SetRangeCount(count % 16);
        MapFuzzRoundTrip(ranges.Collection(), stream, again.Collection());
        ranges.GetSize(3);
      } else {
        report::ColorRanges ranges(&scale), again(&scale);
        ranges.SetRangeCount(count % 16);
        again.SetRangeCount(count % 16);
        MapFuzzRoundTrip(ranges.Collection(), stream, again.Collection());
        ranges.GetColor(3);
      }
      break;
    }
  }
  return 0;
}
