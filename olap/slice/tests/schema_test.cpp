// Slice schemas of the older XML form: the regions, measures with their legacy formulas
// turned into script procedures, range highlights, field settings and filters, options.
#include <gtest/gtest.h>

#include <span>
#include <string>

#include "core/stream.h"
#include "core/strings.h"
#include "olap/slice/axis_container.h"
#include "olap/slice/axis_field.h"
#include "olap/slice/highlights.h"
#include "olap/slice/measure_field.h"
#include "olap/slice/measures_container.h"
#include "olap/slice/slice_field.h"
#include "olap/slice/tests/slice_test_cube.h"

namespace qv::olap::slice_test {
namespace {

// The characters are viewed as bytes without a copy, so text must outlive the call. Binary schemas
// go through the same LoadSchema, which has to tell the two forms apart by their content.
bool LoadText(Slice& slice, const std::string& text) {
  core::ReadOnlyMemoryStream in(
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  return slice.LoadSchema(in);
}

TEST(OlapSliceSchema, TheOlderXmlForm) {
  SalesCube cube(FiveSales());
  WatchedSlice w(&cube.cube);
  Slice& s = w.slice;
  // Flags are written as -1 for true and 0 for false. "Nowhere" and "Gone" are there to be
  // dropped: two Y fields and three measures are listed, but one and two are expected after
  // loading.
  const std::string v1 =
      "<?xml version=\"1.0\"?><slice>"
      "<xaxis_fields><field field_name=\"#MEASURES\" alignment=\"taCenter\"/></xaxis_fields>"
      "<yaxis_fields><field field_name=\"City\" caption=\"Town\" alignment=\"taCenter\" "
      "order=\"0\" make_total=\"-1\" expanded=\"0\"/><field field_name=\"Nowhere\"/>"
      "</yaxis_fields>"
      "<measure_fields>"
      "<field field_name=\"Qty\" rfname=\"Q\" caption=\"Quantity\" aggregate=\"af_Max\" "
      "calculated=\"0\" visible=\"-1\" filter=\"begin Result := True; end.\">"
      "<ranges><range low=\"-1.7E308\" high=\"3\" fill_color=\"255\" text_color=\"0\"/></ranges>"
      "</field>"
      "<field field_name=\"\" caption=\"Calc\" aggregate=\"af_Sum\" calculated=\"-1\" "
      "calculation_order=\"2\" formula=\"begin Result := 1; END. // done\" visible=\"-1\"/>"
      "<field field_name=\"Gone\" caption=\"Lost\" aggregate=\"af_Sum\"/>"
      "</measure_fields>"
      "<fields><field name=\"City\" caption=\"Stadt\" Width=\"77\"><v id=\"0\"/></field></fields>"
      "<options sort_x=\"md_tsa_ByAxisValue\" sort_y=\"md_tsa_ByAxisValue\" "
      "hide_col_zeros=\"-1\" hide_row_zeros=\"0\"/>"
      "</slice>";
  ASSERT_TRUE(LoadText(s, v1));
  AxisContainer& y = s.YAxisContainer();
  ASSERT_EQ(y.Fields().Count(), 1);
  AxisField* city = y.Fields().GetItem(0);
  // In this form the caption becomes the axis field's name, unlike the binary form, where City
  // stays the name and Town the caption.
  EXPECT_EQ(city->Name(), u"Town");
  // order="0" means descending, and make_total="-1" puts the total after the values.
  EXPECT_EQ(city->GetSortDirection(), SortDirection::olsd_Desc);
  EXPECT_EQ(city->GetTotalPosition(), TotalPosition::oltp_After);
  EXPECT_EQ(city->GetAlignment(), Alignment::taCenter);
  EXPECT_TRUE(city->GetSliceField()->Collapsed());
  // The fields section sets the caption and width of the slice field; the axis field keeps its own
  // "Town".
  EXPECT_EQ(city->GetSliceField()->Caption(), u"Stadt");
  EXPECT_EQ(city->GetSliceField()->Width(), 77);
  // The filters list the values that are filtered out: the first city.
  EXPECT_EQ(y.AxisTreeLevelAt(0).Count, 2);
  MeasuresContainer& m = s.MeasuresContainer();
  EXPECT_EQ(m.Container(), &s.XAxisContainer());
  ASSERT_EQ(m.Count(), 2);
  // The name comes from rfname, not from field_name. Calc below has neither and takes its caption.
  EXPECT_EQ(m.GetMeasure(0)->Name(), u"Q");
  EXPECT_EQ(m.GetMeasure(0)->GetAgrFunc(), AgrFunc::af_Max);
  // Filter procedures get an extra "f" before the measure's index, so a filter and a formula of
  // the same measure cannot clash: func_f0 against func_0.
  EXPECT_EQ(m.GetMeasure(0)->FilterScriptFunction(), u"func_f0");
  ASSERT_EQ(m.GetMeasure(0)->Highlights().Count(), 1);
  EXPECT_EQ(m.GetMeasure(0)->Highlights().GetItem(0)->ClassName(), u"TolRangeHighlight");
  MeasureField* calc = m.GetMeasure(1);
  EXPECT_EQ(calc->Name(), u"Calc");
  // calculated="-1" overrides the aggregate attribute: the measure becomes a formula, and af_Sum
  // moves to the totals.
  EXPECT_EQ(calc->GetAgrFunc(), AgrFunc::af_Formula);
  EXPECT_EQ(calc->ScriptFunction(), u"func_1");
  EXPECT_EQ(calc->ScriptOrder(), 2);
  EXPECT_TRUE(calc->UseDifferentAggForTotals());
  EXPECT_EQ(calc->AgrFuncForTotals(), AgrFunc::af_Sum);
  // Each legacy procedure becomes the script's first line, the last read first.
  const platform::components::StringList& script = s.ScriptLines();
  // One entry holds a whole procedure, line break included. Qty's filter is inserted first, and
  // Calc's formula then pushes it from index 0 to index 1.
  ASSERT_GE(script.Count(), 2);
  // "END." is matched in spite of its upper case and replaced by "end;", and the comment after it
  // is kept.
  EXPECT_EQ(script.Get(0),
            u"procedure func_1(var Result: Variant);\r\nbegin Result := 1; end; // done");
  EXPECT_EQ(script.Get(1),
            u"procedure func_f0(var Result: Variant);\r\nbegin Result := True; end;");
  EXPECT_TRUE(s.HideColZeros());
  EXPECT_FALSE(s.HideRowZeros());

  // A formula without code, and a host that converts formulas itself.
  WatchedSlice other(&cube.cube);
  // The handler gets the generated function name and the raw code, and its result goes into the
  // script as it is. With no formula attribute the code is empty, which leaves nothing after the
  // colon.
  other.slice.OnConvertScript = [](Component&, const String& f, const String& code) {
    return u"// " + f + u": " + code;
  };
  ASSERT_TRUE(LoadText(other.slice,
                       "<?xml version=\"1.0\"?><slice><measure_fields><field caption=\"C\" "
                       "aggregate=\"af_Formula\" calculated=\"-1\"/></measure_fields></slice>"));
  EXPECT_EQ(other.slice.ScriptLines().Get(0), u"// func_0: ");
  EXPECT_EQ(other.slice.ConvertLegacyScript(u"func_0", u""), u"// func_0: ");
  // With the handler removed the built-in conversion is back, and it makes a complete procedure
  // with an empty body even from empty code.
  other.slice.OnConvertScript = nullptr;
  EXPECT_EQ(other.slice.ConvertLegacyScript(u"func_0", u""),
            u"procedure func_0(var Result: Variant);\r\nbegin end;");
  // Here the aggregate is af_Formula itself, so it names no separate function for totals, whereas
  // af_Sum did for Calc above.
  EXPECT_FALSE(other.slice.MeasuresContainer().GetMeasure(0)->UseDifferentAggForTotals());
}

}  // namespace
}  // namespace qv::olap::slice_test
