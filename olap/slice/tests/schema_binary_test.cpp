// Binary slice schemas: the fields of each version, ordinals out of range, filtered values
// by index and by text, and streams that end early or store hostile counts.
#include <gtest/gtest.h>

#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "core/stream.h"
#include "olap/cube/formats.h"
#include "olap/cube/ranges.h"
#include "olap/slice/axis_container.h"
#include "olap/slice/axis_field.h"
#include "olap/slice/highlights.h"
#include "olap/slice/measure_field.h"
#include "olap/slice/measures_container.h"
#include "olap/slice/slice_field.h"
#include "olap/slice/tests/slice_test_cube.h"

namespace qv::olap::slice_test {
namespace {

// Writes a binary schema the way its versions lay it out.
class Schema {
 public:
  // The header is a 16-bit version, eight zero bytes and, from version 7, three zero 32-bit
  // integers. A section appended after construction therefore starts at the offset the version
  // asks for: byte 10 in version 6, byte 22 in version 7.
  explicit Schema(int v) : v(v) {
    U16(static_cast<uint16_t>(v));
    bytes.insert(bytes.end(), 8, 0);
    if (v > 6) Ints({0, 0, 0});
  }
  void U8(uint8_t b) { bytes.push_back(b); }
  // Low byte first: 60000, or 0xEA60, goes out as 60 EA.
  void U16(uint16_t x) {
    U8(x & 0xFF);
    U8(x >> 8);
  }
  // The cast to unsigned keeps the shifts free of sign extension, so a negative value is written
  // as its two's complement bytes, lowest first.
  void Ints(std::initializer_list<int32_t> xs) {
    for (int32_t x : xs)
      for (int k = 0; k < 4; ++k) U8(static_cast<uint8_t>(static_cast<uint32_t>(x) >> (8 * k)));
  }
  // The bit pattern is copied as it is and then split by shifts, so the byte order written does
  // not depend on the host.
  void Float(double d) {
    uint64_t bits;
    std::memcpy(&bits, &d, 8);
    for (int k = 0; k < 8; ++k) U8(static_cast<uint8_t>(bits >> (8 * k)));
  }
  // A 16-bit byte count and then the characters, with no terminator: "City" takes six bytes, 04 00
  // and the four letters. A text above 65535 bytes would get a wrapped count and shift all that
  // follows it.
  void Text(const std::string& s) {
    U16(static_cast<uint16_t>(s.size()));
    bytes.insert(bytes.end(), s.begin(), s.end());
  }
  // The alignment argument is dropped before version 7, so a caller can pass it for any version
  // and must expect the reader's default in the older ones.
  void AxisField(const std::string& name, const std::string& caption, bool total, int sort,
                 bool expanded, uint8_t alignment) {
    Text(name);
    Text(caption);
    U8(total);
    Ints({sort});
    U8(expanded);
    if (v >= 7) U8(alignment);
  }
  // Callers use designated initialisers, which must follow the declaration order here; members
  // left out keep these defaults.
  struct Measure {
    bool formula = false;
    std::string name, caption;
    int32_t precision = 2;
    uint8_t aggregate = 1, display = 0, visible = 1, alignment = 1;
    std::vector<std::pair<double, double>> ranges;
    std::string code, filter;
    int32_t order = 0;
  };
  // The order of the writes is the format. A condition that differs from the reader's shifts the
  // rest of the measure, so later fields would be read from the wrong bytes.
  void Add(const Measure& m) {
    if (v >= 9) U8(m.formula);
    Text(m.name);
    Text(m.caption);
    // These two versions carry an extra text that the reader has to step over; no expectation
    // looks for its content.
    if (v == 3 || v == 4) Text("skipped");
    if (v > 4) Ints({m.precision});
    U8(m.aggregate);
    U8(m.display);
    U8(m.visible);
    if (v > 3) {
      Ints({static_cast<int32_t>(m.ranges.size())});
      for (auto [low, high] : m.ranges) {
        Float(low);
        Float(high);
        Ints({0xFF});
        if (v > 9) Ints({0xFF00});
      }
    }
    if (v >= 7) U8(m.alignment);
    // This block has no version check of its own, while the flag announcing it is written from
    // version 9. A formula measure must therefore not be added to an older schema.
    if (m.formula) {
      Text(m.code);
      Ints({m.order});
    }
    // A measure with neither a formula nor a name gets no filter text, not even an empty one, so
    // "Rows" in version 12 ends at its alignment byte.
    if (v >= 12 && (m.formula || !m.name.empty())) Text(m.filter);
  }

  int v;
  std::vector<uint8_t> bytes;
};

// The stream reads through a span over the caller's vector, which must stay alive and unchanged
// during the call.
bool Load(Slice& slice, const std::vector<uint8_t>& bytes) {
  core::ReadOnlyMemoryStream in{std::span<const uint8_t>(bytes)};
  return slice.LoadSchema(in);
}

// A schema of every section: the measures on X, City on Y, three measures, a filtered
// city and the options.
std::vector<uint8_t> FullSchema(int v) {
  Schema s(v);
  // The page section: one entry of just two texts. Its name is empty, and the loader is expected
  // to leave it out, so the page container ends up with no fields.
  s.Ints({1});
  s.Text("");
  s.Text("dropped");
  // The X section's single entry is the #MEASURES marker, which places the measures container on
  // that axis.
  s.Ints({1});
  s.AxisField("#MEASURES", "", false, 0, false, 0);
  s.Ints({1});
  s.AxisField("City", "Town", true, 1, false, 2);
  // The count must match the Add calls below: the formula measure joins them from version 9.
  s.Ints({v >= 9 ? 3 : 2});
  s.Add({.name = "Qty",
         .caption = "Quantity",
         .precision = 3,
         .aggregate = 4,
         .display = 0,
         .ranges = {{-1.7e308, 3}}});
  s.Add({.caption = "Rows"});
  if (v >= 9)
    s.Add({.formula = true, .caption = "Calc", .aggregate = 1, .code = "begin end.", .order = 2});
  // One filter with one value, Bergen. Version 7 writes it as text although version 6 already uses
  // an index, hence the uneven condition. Index 0 is Bergen because it sorts before Oslo and
  // Tromso.
  s.Ints({1});
  if (v != 6 && v < 8) {
    s.Ints({1});
    s.Text("Bergen");
  } else {
    s.Ints({1, 0});
  }
  // Hide column zeros is on and hide row zeros off. From version 2 the sort kinds of X and Y
  // follow, one byte each.
  s.U8(1);
  s.U8(0);
  if (v > 1) {
    s.U8(1);
    s.U8(0);
  }
  return s.bytes;
}

TEST(OlapSliceBinarySchema, EachVersionReadsItsFields) {
  SalesCube cube(FiveSales());
  // The versions sit where the layout changes: 4 has ranges and the extra text, 6 the filter by
  // index, 7 the longer header and alignment, 9 formulas, 10 a second integer per range and 12 the
  // filter text.
  for (int v : {1, 4, 6, 7, 9, 10, 12}) {
    SCOPED_TRACE(v);
    WatchedSlice w(&cube.cube);
    Slice& s = w.slice;
    ASSERT_TRUE(Load(s, FullSchema(v)));
    EXPECT_EQ(s.PageContainer().Fields().Count(), 0);
    AxisContainer& y = s.YAxisContainer();
    ASSERT_EQ(y.Fields().Count(), 1);
    AxisField* city = y.Fields().GetItem(0);
    EXPECT_EQ(city->Name(), u"City");
    EXPECT_EQ(city->Caption(), u"Town");
    EXPECT_EQ(city->GetTotalPosition(), TotalPosition::oltp_After);
    EXPECT_EQ(city->GetSortDirection(), SortDirection::olsd_Asc);
    EXPECT_EQ(city->GetAlignment(), v >= 7 ? Alignment::taCenter : Alignment::taLeftJustify);
    // The expanded byte was 0. The state is kept by the slice field, not by the axis field that
    // was read.
    EXPECT_TRUE(city->GetSliceField()->Collapsed());
    MeasuresContainer& m = s.MeasuresContainer();
    EXPECT_EQ(m.Container(), &s.XAxisContainer());
    ASSERT_EQ(m.Count(), v >= 9 ? 3 : 2);
    MeasureField* qty = m.GetMeasure(0);
    EXPECT_EQ(qty->Caption(), u"Quantity");
    EXPECT_EQ(qty->GetAgrFunc(), AgrFunc(4));
    EXPECT_EQ(qty->DisplayFormat()->GetTypeFormat().Kind(), FormatKind::fkNumeric);
    // Precision 3 is in the stream from version 5; versions 1 and 4 do not store it and fall back
    // to two decimals.
    EXPECT_EQ(qty->DisplayFormat()->GetTypeFormat().FormatStr(), v > 4 ? u"%2.3f" : u"%2.2f");
    ASSERT_EQ(qty->Highlights().Count(), v > 3 ? 1 : 0);
    if (v > 3) {
      auto* range = dynamic_cast<RangeHighlight*>(qty->Highlights().GetItem(0));
      ASSERT_NE(range, nullptr);
      EXPECT_EQ(range->GetRange().HighRange(), 3);
    }
    // "Rows" names no field, so it is bound to none and counts, although its aggregate byte is 1.
    EXPECT_EQ(m.GetMeasure(1)->GetAgrFunc(), AgrFunc::af_Count);
    EXPECT_EQ(m.GetMeasure(1)->GetSliceField(), nullptr);
    if (v >= 9) {
      MeasureField* calc = m.GetMeasure(2);
      EXPECT_EQ(calc->GetAgrFunc(), AgrFunc::af_Formula);
      // The number in the name matches the measure's index, 2.
      EXPECT_EQ(calc->ScriptFunction(), u"func_2");
      EXPECT_EQ(calc->ScriptOrder(), 2);
      // Aggregate byte 1 of a formula measure does not replace the formula; it becomes the
      // function for totals.
      EXPECT_EQ(calc->AgrFuncForTotals(), AgrFunc::af_Sum);
      // The loader puts a procedure header before the code and turns the closing "end." into
      // "end;".
      EXPECT_EQ(s.ScriptLines().Get(0), u"procedure func_2(var Result: Variant);\r\nbegin end;");
    }
    // Bergen is filtered out: by its text in versions 1 to 5 and 7, else by its index.
    EXPECT_EQ(y.AxisTreeLevelAt(0).Count, 2);
    EXPECT_TRUE(s.HideColZeros());
    EXPECT_FALSE(s.HideRowZeros());
    EXPECT_EQ(s.XAxisContainer().DefaultTypeSort(),
              v > 1 ? TypeSortAxis::md_tsa_ByTotalValue : TypeSortAxis::md_tsa_ByAxisValue);
  }
}

TEST(OlapSliceBinarySchema, OrdinalsOutOfRangeTakeTheFirstMember) {
  SalesCube cube(FiveSales());
  WatchedSlice w(&cube.cube);
  Schema s(12);
  // Each of these pairs is an empty section followed by the count of the next one: no page fields
  // and one on X, then none on Y and one measure.
  s.Ints({0, 1});
  s.AxisField("City", "Town", false, 0, true, 200);
  s.Ints({0, 1});
  s.Add({.name = "Qty", .caption = "Q", .aggregate = 250, .display = 250, .alignment = 9});
  s.Ints({0});
  s.U8(0);
  s.U8(0);
  // Both sort kinds are beyond their range; the check below looks at the second one, which belongs
  // to Y.
  s.U8(77);
  s.U8(3);
  ASSERT_TRUE(Load(w.slice, s.bytes));
  AxisField* city = w.slice.XAxisContainer().Fields().GetItem(0);
  EXPECT_EQ(city->GetAlignment(), Alignment::taLeftJustify);
  // Total and sort were valid zeros, stored next to the bad alignment byte. Their values show that
  // the reader kept its place in the stream.
  EXPECT_EQ(city->GetTotalPosition(), TotalPosition::oltp_Hide);
  EXPECT_EQ(city->GetSortDirection(), SortDirection::olsd_Desc);
  MeasureField* qty = w.slice.MeasuresContainer().GetMeasure(0);
  EXPECT_EQ(qty->GetAgrFunc(), AgrFunc(0));
  EXPECT_EQ(qty->GetDisplayAs(), DisplayAs::da_Value);
  EXPECT_EQ(qty->GetAlignment(), Alignment::taLeftJustify);
  EXPECT_EQ(w.slice.YAxisContainer().DefaultTypeSort(), TypeSortAxis::md_tsa_ByAxisValue);
}

TEST(OlapSliceBinarySchema, TruncatedOrHostileStreamsLeaveAUsableSlice) {
  SalesCube cube(FiveSales());
  // The cuts start at 2, where the version is complete, and advance by 3, so they fall inside
  // integers and texts as well as between them.
  const std::vector<uint8_t> full = FullSchema(12);
  // Every prefix loads what it holds and the slice still rebuilds.
  for (size_t n = 2; n <= full.size(); n += 3) {
    WatchedSlice w(&cube.cube);
    ASSERT_TRUE(Load(w.slice, std::vector<uint8_t>(full.begin(), full.begin() + n))) << n;
    // Upper bounds, because a short prefix may end before the measures or City are reached.
    EXPECT_LE(w.slice.MeasuresContainer().Count(), 3);
    EXPECT_LE(w.slice.YAxisContainer().Fields().Count(), 1);
    (void)w.slice.GetMeasureValue(0, 0);
  }
  // Counts of two billion with a few bytes behind them end at the end of the stream.
  for (int section = 0; section < 4; ++section) {
    SCOPED_TRACE(section);
    Schema s(12);
    // The zero counts empty the sections before the huge one, which moves from the page fields to
    // X, Y and the measures as section goes from 0 to 3.
    for (int k = 0; k < section; ++k) s.Ints({0});
    s.Ints({0x7FFFFFFF});
    s.Ints({1, 2});
    WatchedSlice w(&cube.cube);
    ASSERT_TRUE(Load(w.slice, s.bytes));
    EXPECT_LE(w.slice.MeasuresContainer().Count(), 2);
  }
  // A filter with a huge value count, and a string whose count runs past the end.
  Schema s(12);
  // Four zeros empty the page, X, Y and measure sections; then one filter claims 2147483647
  // values.
  s.Ints({0, 0, 0, 0, 1, 0x7FFFFFFF, 0, 1});
  s.U16(60000);
  s.U8('x');
  WatchedSlice w(&cube.cube);
  ASSERT_TRUE(Load(w.slice, s.bytes));
  EXPECT_EQ(w.slice.YAxisContainer().Fields().Count(), 0);
}

}  // namespace
}  // namespace qv::olap::slice_test
