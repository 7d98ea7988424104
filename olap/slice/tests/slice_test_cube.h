// A small cube built in memory for the slice tests: "City" (text), "Qty" (integer),
// "Price" (double) and "Day" (date and time), one record per row given, and a slice bound
// to it that records its alerts.
#pragma once

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "olap/cube/cube.h"
#include "olap/cube/fields.h"
#include "olap/cube/source_holder.h"
#include "olap/cube/split_manager.h"
#include "olap/cube/unique_values.h"
#include "olap/slice/slice.h"
#include "platform/storage/xml_items.h"

namespace qv::olap::slice_test {

// Fills an in-memory cube from plain rows and watches how a slice on it reports changes. The field
// definitions come from XML text, each row's values are copied into their fields' unique values,
// and the fields are sorted and indexed before the cube turns active. The watching slice then logs
// alerts and counts starts and stops, with its log emptied once the cube is bound.
struct SaleRow {
  const char16_t* City;  // null: no value
  int32_t Qty;
  double Price;
  double Day;  // NaN: no value
};

struct AlertSeen {
  SliceChangeType Type;
  RegionsOfField Regions;
  ChangesInSlice Changes;
};

// memcpy returns its destination, so the result is the malloc block itself. Nothing in this
// function frees it.
inline ValueBuffer CopyToBuffer(const void* data, size_t size) {
  return std::memcpy(std::malloc(size), data, size);
}

// An active cube over the rows.
class SalesCube {
 public:
  explicit SalesCube(const std::vector<SaleRow>& rows) {
    platform::storage::XMLDocument doc;
    doc.SetAsText(
        u"<?xml version=\"1.0\"?><CubeFields version=\"2\"><Fields>"
        u"<Field CubeFieldName=\"City\" CubeFieldDisplayLabel=\"Town\" "
        u"DataType=\"oldt_WideString\"/>"
        u"<Field CubeFieldName=\"Qty\" DataType=\"oldt_Integer\"/>"
        u"<Field CubeFieldName=\"Price\" DataType=\"oldt_Double\"/>"
        u"<Field CubeFieldName=\"Day\" DataType=\"oldt_DateTime\"/>"
        u"</Fields></CubeFields>");
    LoadFieldsFromXML(cube.GetFields(), doc.Root());
    cube.NewSourceHolder();
    // Loading mode spans the additions as well as the sort and index steps, and is switched off
    // field by field after those.
    for (int32_t f = 0; f < 4; ++f) Values(f).SetLoading(true);
    for (const SaleRow& r : rows) {
      CommonUV** row = cube.SourceHolder().AddRecord();
      // The size counts two bytes per character and the terminator: "Oslo" takes (4 + 1) * 2 = 10
      // bytes.
      Values(0).AddNewValue(
          r.City ? CopyToBuffer(r.City, (std::char_traits<char16_t>::length(r.City) + 1) * 2)
                 : nullptr,
          row[0]);
      Values(1).AddNewValue(CopyToBuffer(&r.Qty, 4), row[1]);
      Values(2).AddNewValue(CopyToBuffer(&r.Price, 8), row[2]);
      // A comparison with NaN is false even for NaN itself, hence isnan.
      Values(3).AddNewValue(std::isnan(r.Day) ? nullptr : CopyToBuffer(&r.Day, 8), row[3]);
    }
    for (int32_t f = 0; f < 4; ++f) {
      Values(f).Sort(true);
      Values(f).SetIndex();
      Values(f).SetLoading(false);
    }
    cube.SetCubeState(CubeState::olst_Active);
  }
  CommonUVField& Field(int32_t f) {
    // The cast is unchecked; indexes follow the order of the XML fields, 0 for City to 3 for Day.
    return *static_cast<CommonUVField*>(cube.GetFields().GetItem(f));
  }
  BaseUniqueValues& Values(int32_t f) { return *Field(f).UniqueValues(); }

  Cube cube;
};

// A slice on the cube that keeps the alerts it sends.
class WatchedSlice {
 public:
  explicit WatchedSlice(Cube* cube) {
    // The handlers capture this, so the object must stay at the address where it was built.
    slice.OnChanged = [this](Component&, const ChangeAlert& alert) {
      const auto& a = static_cast<const SliceChangeAlert&>(alert);
      alerts.push_back({a.SliceChangeType(), a.Regions(), a.ChangesInSlice()});
    };
    slice.OnStartChange = [this](Component&) { ++starts; };
    slice.OnStopChange = [this](Component&) { ++stops; };
    if (cube) slice.SetCube(cube);
    // Drops whatever binding the cube raised, so a test sees just the effects of its own steps.
    Reset();
  }
  void Reset() {
    alerts.clear();
    starts = 0;
    stops = 0;
  }
  SliceField* Field(const char16_t* name) { return slice.GetSliceFieldByName(name); }

  Slice slice;
  std::vector<AlertSeen> alerts;
  int starts = 0;
  int stops = 0;
};

// Oslo and Bergen occur twice, so Qty by city adds up to 7 for Oslo, 5 for Bergen and 3 for
// Tromso.
inline const std::vector<SaleRow>& FiveSales() {
  static const std::vector<SaleRow> rows = {{u"Oslo", 2, 10.5, 45000.25},
                                            {u"Bergen", 1, 4.0, 45001.5},
                                            {u"Oslo", 5, 2.5, 45031.0},
                                            {u"Tromso", 3, 7.25, 45400.75},
                                            {u"Bergen", 4, 1.0, 45401.0}};
  return rows;
}

}  // namespace qv::olap::slice_test
