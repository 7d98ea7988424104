// Slice schemas: the input is loaded into a slice over a small cube (a text, an integer,
// a double and a date-time field); whatever was read, the pivot is laid out, every visible
// cell and header is read, every highlight of every measure is asked about every cell, and
// the schema saves again. Nothing may crash, hang or allocate from a stored count.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>

#include "core/exception.h"
#include "core/stream.h"
#include "core/strings.h"
#include "olap/cube/cube.h"
#include "olap/cube/fields.h"
#include "olap/cube/source_holder.h"
#include "olap/cube/unique_values.h"
#include "olap/slice/axis_container.h"
#include "olap/slice/cell_values.h"
#include "olap/slice/continuous_highlights.h"
#include "olap/slice/highlights.h"
#include "olap/slice/measure_field.h"
#include "olap/slice/measures_container.h"
#include "olap/slice/slice.h"
#include "platform/graphics/canvas_image.h"
#include "platform/storage/xml_items.h"
#include "tests/fuzz/fuzz_support.h"

namespace {
namespace olap = qv::olap;
namespace core = qv::core;

// The copy comes from malloc and nothing in this file frees it: each pointer goes straight to
// AddNewValue.
void* SchemaFuzzBuffer(const void* data, size_t size) {
  return std::memcpy(std::malloc(size), data, size);
}

// Order matters here: the fields must exist before GetItem can find them, the source holder before
// AddRecord, and the values are put in loading mode before rows arrive. The cube is set active
// last, once every field is sorted and indexed.
void BuildSchemaFuzzCube(olap::Cube& cube) {
  qv::platform::storage::XMLDocument doc;
  doc.SetAsText(
      u"<?xml version=\"1.0\"?><CubeFields version=\"2\"><Fields>"
      u"<Field CubeFieldName=\"City\" DataType=\"oldt_WideString\"/>"
      u"<Field CubeFieldName=\"Qty\" DataType=\"oldt_Integer\"/>"
      u"<Field CubeFieldName=\"Price\" DataType=\"oldt_Double\"/>"
      u"<Field CubeFieldName=\"Day\" DataType=\"oldt_DateTime\"/>"
      u"</Fields></CubeFields>");
  olap::LoadFieldsFromXML(cube.GetFields(), doc.Root());
  cube.NewSourceHolder();
  // The cast is unchecked, so f must stay within the four fields of the document above: 0 City, 1
  // Qty, 2 Price, 3 Day.
  const auto values = [&cube](int32_t f) {
    return static_cast<olap::CommonUVField*>(cube.GetFields().GetItem(f))->UniqueValues();
  };
  for (int32_t f = 0; f < 4; ++f) values(f)->SetLoading(true);
  // Five entries over 24 rows repeat each city, and rows 2, 7, 12, 17 and 22 get a null one.
  const char16_t* cities[] = {u"Rome", u"Paris", nullptr, u"Oslo", u"Bergen"};
  for (int32_t r = 0; r < 24; ++r) {
    olap::CommonUV** row = cube.SourceHolder().AddRecord();
    const char16_t* city = cities[r % 5];
    // The size is in bytes and includes the terminator: "Rome" takes (4 + 1) * 2 = 10.
    values(0)->AddNewValue(
        city ? SchemaFuzzBuffer(city, (std::char_traits<char16_t>::length(city) + 1) * 2) : nullptr,
        row[0]);
    // Runs from -3 to 7 and repeats every 11 rows: row 0 gives -3, row 1 gives 4, row 2 gives 14 %
    // 11 - 3 = 0.
    const int32_t qty = r * 7 % 11 - 3;
    values(1)->AddNewValue(SchemaFuzzBuffer(&qty, 4), row[1]);
    const double price = r / 3.0;
    values(2)->AddNewValue(SchemaFuzzBuffer(&price, 8), row[2]);
    // Goes from 45000.25 in row 0 to 45391.25 in row 23; row 5 is stored as null instead.
    const double day = 45000.25 + r * 17;
    values(3)->AddNewValue(r == 5 ? nullptr : SchemaFuzzBuffer(&day, 8), row[3]);
  }
  for (int32_t f = 0; f < 4; ++f) {
    values(f)->Sort(true);
    values(f)->SetIndex();
    values(f)->SetLoading(false);
  }
  cube.SetCubeState(olap::CubeState::olst_Active);
}

// Every header cell, every data cell, every highlight's view of it.
void ReadEverything(olap::Slice& slice) {
  // The count restarts for each axis, and the callback first answers true at header 4001.
  for (olap::AxisContainer* axis : {&slice.XAxisContainer(), &slice.YAxisContainer()}) {
    int32_t count = 0;
    axis->TraverseAxis(
        0, 0, 0, [&count](olap::AxisContainer&, olap::SliceDrawHeader&) { return ++count > 4000; });
  }
  // At most 60 by 60, so 3600 cells are read however large the loaded schema makes the pivot.
  const int32_t cols = std::min(slice.XAxisContainer().VisibleNodeCount(), 60);
  const int32_t rows = std::min(slice.YAxisContainer().VisibleNodeCount(), 60);
  qv::platform::graphics::ImageCanvas canvas(40, 12);
  olap::MeasuresContainer& measures = slice.MeasuresContainer();
  for (int32_t c = 0; c < cols; ++c) {
    for (int32_t r = 0; r < rows; ++r) {
      const olap::MeasureCell cell = slice.GetMeasureCell(c, r);
      (void)slice.GetMeasureValue(c, r);
      // A loaded schema may yield cells without a valid measure; GetMeasure must not see such an
      // index. The cell's value has already been read by then.
      if (cell.MeasureIndex < 0 || cell.MeasureIndex >= measures.Count()) continue;
      olap::CustomHighlights& highlights = measures.GetMeasure(cell.MeasureIndex)->Highlights();
      for (int32_t h = 0; h < highlights.Count(); ++h) {
        olap::CustomHighlight* highlight = highlights.GetItem(h);
        if (!highlight->AcceptCell(cell)) continue;
        if (auto* continuous = dynamic_cast<olap::ContinuousHighlight*>(highlight)) {
          (void)continuous->GetStyleFor(cell);
          (void)continuous->IconOf(cell);
          // Declared inside the loop, so each highlight starts from the full 40 by 12 canvas area
          // and both flags set, whatever an earlier DrawValue did to its arguments.
          core::Rect rect{0, 0, 40, 12};
          bool image = true, text = true;
          continuous->DrawValue(canvas, 100, rect, cell, image, text);
        }
      }
    }
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > qv::fuzz::kMaxInputSize) return 0;
  static olap::Cube cube;
  static const bool built = [] {
    BuildSchemaFuzzCube(cube);
    return true;
  }();
  (void)built;
  olap::Slice slice;
  slice.SetCube(&cube);
  {
    core::ReadOnlyMemoryStream in(std::span<const uint8_t>(data, size));
    try {
      // A load that throws midway is not the end of the input: the slice goes on to the steps
      // below in whatever state it was left.
      slice.LoadFromStream(in);
    } catch (const core::Exception&) {
    }
  }
  // Reading and saving stand outside the try block, so an exception from either escapes and the
  // fuzzer reports it.
  ReadEverything(slice);
  core::MemoryStream saved;
  slice.SaveToStream(saved, {});
  return 0;
}
