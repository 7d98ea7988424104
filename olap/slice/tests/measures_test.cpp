// The measures container and measure fields (add, insert, move, hide, delete, calculated
// measures and their script functions, the setters' change kinds, captions and sizes) and
// the visible entries of an axis.
#include <gtest/gtest.h>

#include <functional>

#include "olap/cube/cube_errors.h"
#include "olap/slice/axis_container.h"
#include "olap/slice/axis_field.h"
#include "olap/slice/measures_container.h"
#include "olap/slice/slice_field.h"
#include "olap/slice/tests/slice_test_cube.h"
#include "olap/slice/visible_nodes.h"
#include "platform/components/string_list.h"

namespace qv::olap::slice_test {
namespace {

using C = ChangeInSlice;
using R = RegionOfField;

// Names are read by index from 0 up, so a comparison with this list checks the order of the
// measures as well as which ones are there.
std::vector<String> MeasureNames(const MeasuresContainer& m) {
  std::vector<String> names;
  for (int32_t i = 0; i < m.Count(); ++i) names.push_back(m.GetMeasure(i)->Name());
  return names;
}

// A slice with the measures A (Qty), B (Price), C (counter).
SalesCube& SharedCube() {
  // Built on the first call and kept until the process ends. Each ThreeMeasures refers to this one
  // cube, so a change to its data would reach the tests that run later.
  static SalesCube cube(FiveSales());
  return cube;
}

// A new slice over the shared cube for each object. The members are initialised in the order they
// are declared: w needs cube, and m refers to the container inside w.slice, so m must stay last.
class ThreeMeasures {
 public:
  ThreeMeasures() : cube(SharedCube()), w(&cube.cube), m(w.slice.MeasuresContainer()) {
    m.AddMeasure(w.Field(u"Qty"), u"A", u"", AgrFunc::af_Sum);
    m.AddMeasure(w.Field(u"Price"), u"B", u"", AgrFunc::af_Avg);
    m.AddMeasure(nullptr, u"C", u"", AgrFunc::af_Count);
    // The three additions raise alerts of their own. Without this reset alerts[0] would belong to
    // the set-up and not to the action under test.
    w.Reset();
  }
  SalesCube& cube;
  WatchedSlice w;
  MeasuresContainer& m;
};

TEST(OlapSliceMeasures, AddInsertMoveAndDeleteWithTheirRefusals) {
  // Act runs on a fresh ThreeMeasures, so the cases do not depend on their order. Names is the
  // full expected order afterwards, and Alert says whether the slice reported a change at all; a
  // refused action must leave both the order and the alerts alone.
  struct Case {
    const char* Name;
    std::function<void(ThreeMeasures&)> Act;
    std::vector<String> Names;
    bool Alert;
  };
  const Case cases[] = {
      {"insert at 1",
       [](ThreeMeasures& t) {
         EXPECT_EQ(t.m.InsertMeasure(t.w.Field(u"Day"), u"D", u"", AgrFunc::af_Min, 1), 1);
       },
       {u"A", u"D", u"B", u"C"},
       true},
      {"insert beyond the end goes last",
       [](ThreeMeasures& t) {
         // The result is the index really taken: 9 is cut to 3, the end of a list of three.
         // MoveMeasure is stricter: its target must be an existing index, so 3 is refused there.
         EXPECT_EQ(t.m.InsertMeasure(t.w.Field(u"Day"), u"D", u"", AgrFunc::af_Min, 9), 3);
       },
       {u"A", u"B", u"C", u"D"},
       true},
      {"move 0 to 2",
       [](ThreeMeasures& t) { EXPECT_TRUE(t.m.MoveMeasure(0, 2)); },
       {u"B", u"C", u"A"},
       true},
      {"move to itself",
       [](ThreeMeasures& t) { EXPECT_FALSE(t.m.MoveMeasure(1, 1)); },
       {u"A", u"B", u"C"},
       false},
      {"move to the count",
       [](ThreeMeasures& t) { EXPECT_FALSE(t.m.MoveMeasure(0, 3)); },
       {u"A", u"B", u"C"},
       false},
      {"move from below 0",
       [](ThreeMeasures& t) { EXPECT_FALSE(t.m.MoveMeasure(-1, 0)); },
       {u"A", u"B", u"C"},
       false},
      {"delete 1", [](ThreeMeasures& t) { t.m.DeleteMeasure(1); }, {u"A", u"C"}, true},
      {"delete the count",
       [](ThreeMeasures& t) { t.m.DeleteMeasure(3); },
       {u"A", u"B", u"C"},
       false},
      {"delete below 0",
       [](ThreeMeasures& t) { t.m.DeleteMeasure(-1); },
       {u"A", u"B", u"C"},
       false},
      {"delete all", [](ThreeMeasures& t) { t.m.DeleteMeasures(); }, {}, true},
      {"delete all but a refused one",
       [](ThreeMeasures& t) {
         // The hook is asked by name for each measure to be removed. It refuses B only, so A and C
         // still go and the alert still comes: one refusal does not stop the others.
         t.w.slice.OnBeforeRemoveSliceFieldFromRegion = [](const String& n, R, bool& allow) {
           allow = n != u"B";
         };
         t.m.DeleteMeasures();
       },
       {u"B"},
       true},
      {"add an existing measure",
       [](ThreeMeasures& t) {
         // The caller builds the field itself, bound to the container's own measure fields, and
         // gives up ownership with the move. The result is the new last index, 3.
         auto field = std::make_unique<MeasureField>(&t.m.GetMeasureFields(), AgrFunc::af_Max,
                                                     t.w.Field(u"Qty"), u"E", u"");
         EXPECT_EQ(t.m.AddMeasure(std::move(field)), 3);
       },
       {u"A", u"B", u"C", u"E"},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ThreeMeasures t;
    c.Act(t);
    EXPECT_EQ(MeasureNames(t.m), c.Names);
    EXPECT_EQ(!t.w.alerts.empty(), c.Alert);
    if (c.Alert && !t.w.alerts.empty()) {
      EXPECT_TRUE(t.w.alerts[0].Changes.Meets({C::chs_CapMeasures, C::chs_Fact}));
    }
  }
  // With the measures on an axis a move also names that axis.
  ThreeMeasures t;
  // The measures start in their own region, where a move concerns no axis. Placing them on the
  // columns raises alerts too, so these are dropped before the move that is examined.
  t.m.MoveToContainer(&t.w.slice.XAxisContainer());
  t.w.Reset();
  t.m.MoveMeasure(2, 0);
  ASSERT_EQ(t.w.alerts.size(), 1u);
  EXPECT_EQ(t.w.alerts[0].Changes,
            (ChangesInSlice{C::chs_Fact, C::chs_NeedFillVisibleX, C::chs_XAxis}));
}

TEST(OlapSliceMeasures, DeletingTheSortMeasureSortsTheOtherAxisByValue) {
  ThreeMeasures t;
  AxisContainer& x = t.w.slice.XAxisContainer();
  AxisContainer& y = t.w.slice.YAxisContainer();
  // The trace by index: B is measure 1 and becomes the sort measure. Moving it to 2 gives A, C, B
  // and the index follows to 2. Deleting A gives C, B and index 1. Deleting index 1 removes B
  // itself, so nothing is left to sort by and Y falls back to its axis values.
  t.w.slice.InternalSetSelected(1, 0, 0, -1, -1);
  y.SetDefaultTypeSort(TypeSortAxis::md_tsa_ByTotalValue);  // X records measure 1
  EXPECT_EQ(x.SelectedMeasureIndex, 1);
  t.m.MoveMeasure(1, 2);
  EXPECT_EQ(x.SelectedMeasureIndex, 2);
  t.m.DeleteMeasure(0);  // below the selection: it follows
  EXPECT_EQ(x.SelectedMeasureIndex, 1);
  EXPECT_EQ(y.DefaultTypeSort(), TypeSortAxis::md_tsa_ByTotalValue);
  t.m.DeleteMeasure(1);  // the selection itself
  EXPECT_EQ(y.DefaultTypeSort(), TypeSortAxis::md_tsa_ByAxisValue);
}

TEST(OlapSliceMeasures, PlaceCaptionAndSizesOfTheMeasures) {
  ThreeMeasures t;
  AxisContainer& y = t.w.slice.YAxisContainer();
  EXPECT_EQ(t.m.Container(), &t.w.slice.PageContainer());
  EXPECT_FALSE(t.m.InAxis());

  // The localized default is no caption of its own.
  EXPECT_EQ(t.m.Caption(), u"Measures");
  t.m.SetCaption(u"Measures");
  t.m.SetCaption(u"Figures");
  EXPECT_EQ(t.m.Caption(), u"Figures");
  t.m.SetCaption(u"Measures");
  // The caption was set back to the default text just before, which leaves no own caption stored,
  // so a replaced resource shows through. The resources are shared by the process: without the
  // Restore below, other tests would read the replaced word.
  qv::olap::CubeResources().Replace(u"sMeasures", u"Kennzahlen");
  EXPECT_EQ(t.m.Caption(), u"Kennzahlen");
  qv::olap::CubeResources().Restore(u"sMeasures");

  // On an axis, at a position cut to its field count.
  y.AddDimension(t.w.Field(u"City"), u"", u"");
  t.w.Reset();
  t.m.MoveToContainer(&y);
  EXPECT_TRUE(t.m.InAxis());
  ASSERT_EQ(t.w.alerts.size(), 1u);
  EXPECT_EQ(t.w.alerts[0].Changes,
            (ChangesInSlice{C::chs_MeasuresFieldPosition, C::chs_Fact, C::chs_Page,
                            C::chs_NeedFillVisibleY, C::chs_YAxis}));
  // Y holds one field, City, so the valid positions are 0 and 1, and 5 becomes 1. The measures
  // then form level 1, below the cities.
  t.m.SetPosition(5);
  EXPECT_EQ(t.m.Position(), 1);
  EXPECT_EQ(y.MeasuresLevel(), 1);

  // Sizes: the default stored as 0; the caption width keeps the Y widths in step.
  t.w.slice.SetSyncronizeYFieldsWidth(true);
  t.m.SetCaptionWidth(100);
  EXPECT_EQ(t.m.CaptionWidth(), 100);
  t.m.SetCaptionWidth(80);
  EXPECT_EQ(t.m.Width(), 80);
  t.w.Reset();
  // 18 is the height already in force, so setting it is no change and raises nothing; 25 differs
  // and raises exactly one alert.
  t.m.SetHeight(18);
  EXPECT_TRUE(t.w.alerts.empty());
  t.m.SetHeight(25);
  ASSERT_EQ(t.w.alerts.size(), 1u);
  EXPECT_EQ(t.w.alerts[0].Changes, ChangesInSlice{C::chs_XHeight});

  // Visibility: one batch for all, the visible count follows.
  t.w.Reset();
  // Hiding all three gives one alert, not three. Showing measure 1 again makes it visible index 0.
  // The inversion turns the visible set {1} into {0, 2}, so visible index 1 is measure 2 and
  // visible index 2 is null.
  t.m.SetNoneVisible();
  EXPECT_EQ(t.m.VisibleCount(), 0);
  EXPECT_EQ(t.w.alerts.size(), 1u);
  EXPECT_EQ(t.m.GetVisibleMeasures(0), nullptr);
  t.m.GetMeasure(1)->SetVisible(true);
  EXPECT_EQ(t.m.GetVisibleIndex(1), 0);
  EXPECT_EQ(t.m.GetVisibleIndex(0), -1);
  t.m.InverseVisible();
  EXPECT_EQ(t.m.VisibleCount(), 2);
  EXPECT_EQ(t.m.GetVisibleMeasures(1), t.m.GetMeasure(2));
  EXPECT_EQ(t.m.GetVisibleMeasures(2), nullptr);

  // With a closed cube the measures stay where they are.
  WatchedSlice lone(nullptr);
  lone.slice.MeasuresContainer().MoveToContainer(&lone.slice.XAxisContainer());
  EXPECT_FALSE(lone.slice.MeasuresContainer().InAxis());
}

TEST(OlapSliceMeasures, CalculatedMeasuresWriteTheirScriptFunctions) {
  ThreeMeasures t;
  platform::components::StringList& script = t.w.slice.ScriptLines();
  // The requested af_Sum is not kept: a calculated measure gets af_Formula, as the check below
  // shows, while af_FormulaDetail is accepted as given. The result 3 is its index after A, B and
  // C.
  EXPECT_EQ(t.m.AddCalcMeasure(u"F", u"Formula", AgrFunc::af_Sum, u"Calc", u"", u"Result := 1;"),
            3);
  MeasureField* f = t.m.GetMeasure(3);
  EXPECT_EQ(f->GetAgrFunc(), AgrFunc::af_Formula);
  EXPECT_TRUE(f->Calculated());
  EXPECT_EQ(f->ScriptFunction(), u"Calc");
  EXPECT_EQ(f->GetSliceField(), nullptr);
  const String text = script.Text();
  EXPECT_NE(text.find(u"procedure Calc(var Result: Variant);"), String::npos);
  EXPECT_NE(text.find(u"Result := 1;"), String::npos);

  // The detail kind takes the two-parameter head; a changed body replaces the function.
  EXPECT_EQ(t.m.AddCalcMeasure(u"G", u"", AgrFunc::af_FormulaDetail, u"Detail", u"", u"x;"), 4);
  EXPECT_NE(script.Text().find(u"procedure Detail(var Result: Variant; const Final: Boolean);"),
            String::npos);
  EXPECT_EQ(t.m.ChangeCalcMeasureScript(u"F", u"Calc", u"", u"Result := 2;"), 3);
  EXPECT_EQ(script.Text().find(u"Result := 1;"), String::npos);
  EXPECT_NE(script.Text().find(u"Result := 2;"), String::npos);
  EXPECT_EQ(t.m.ChangeCalcMeasureScript(u"f", u"Calc", u"", u""), -1);  // names match exactly

  // A refused measure: -1, though its function was written.
  t.w.slice.OnBeforeAddSliceFieldToRegion = [](const String&, R, bool& allow) { allow = false; };
  EXPECT_EQ(t.m.AddCalcMeasure(u"H", u"", AgrFunc::af_Formula, u"Refused", u"", u"y;"), -1);
  EXPECT_NE(script.Text().find(u"procedure Refused("), String::npos);
  EXPECT_EQ(t.m.Count(), 5);
}

TEST(OlapSliceMeasures, MeasureSettersRaiseTheirKinds) {
  ThreeMeasures t;
  MeasureField& a = *t.m.GetMeasure(0);
  MeasureField& c = *t.m.GetMeasure(2);
  // A counter without a caption is captioned.
  EXPECT_EQ(c.Caption(), u"Count of (counter)");
  EXPECT_EQ(a.Caption(), u"A");
  EXPECT_EQ(a.GetAlignment(), Alignment::taRightJustify);
  EXPECT_EQ(a.DefaultTotalPosition(), TotalPosition::oltp_After);
  EXPECT_TRUE(a.UseXAxisTotalsAsBase());
  EXPECT_EQ(a.ScriptOrder(), -1);
  EXPECT_EQ(a.GetTotalPositionByLevel(true, 0), TotalPosition::oltp_After);

  // Each setter runs on measure 0 of a fresh slice and must raise one alert with exactly these
  // kinds. Setting an equal aggregate or expression is silent, but an equal script function still
  // raises its kinds.
  struct Case {
    const char* Name;
    std::function<void(MeasureField&)> Act;
    ChangesInSlice Kinds;  // empty: no alert
  };
  const Case cases[] = {
      {"same aggregate", [](MeasureField& m) { m.SetAgrFunc(AgrFunc::af_Sum); }, {}},
      {"new aggregate",
       [](MeasureField& m) { m.SetAgrFunc(AgrFunc::af_Max); },
       {C::chs_CapMeasures}},
      {"same expression", [](MeasureField& m) { m.SetExpression(u""); }, {}},
      {"new expression",
       [](MeasureField& m) { m.SetExpression(u"1+1"); },
       {C::chs_CapMeasures, C::chs_Script}},
      {"same script function",
       [](MeasureField& m) { m.SetScriptFunction(u""); },
       {C::chs_CapMeasures, C::chs_Script}},
      {"display form",
       [](MeasureField& m) { m.SetDisplayAs(DisplayAs::da_RowPercentTotal); },
       {C::chs_Fact}},
      {"rank display",
       [](MeasureField& m) { m.SetDisplayAs(DisplayAs::da_ColRank); },
       {C::chs_CapMeasures}},
      {"hidden", [](MeasureField& m) { m.SetVisible(false); }, {C::chs_Fact}},
      {"width at the default", [](MeasureField& m) { m.SetWidth(100); }, {}},
      {"width", [](MeasureField& m) { m.SetWidth(120); }, {C::chs_YWidth}},
      {"caption width", [](MeasureField& m) { m.SetCaptionWidth(70); }, {C::chs_CapPageWidth}},
      {"total position in its own region",
       [](MeasureField& m) { m.SetDefaultTotalPosition(TotalPosition::oltp_Hide); },
       {}},
      {"caption", [](MeasureField& m) { m.SetCaption(u"New"); }, {C::chs_Fact}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Name);
    ThreeMeasures fresh;
    fresh.w.Reset();
    k.Act(*fresh.m.GetMeasure(0));
    if (k.Kinds.Empty()) {
      EXPECT_TRUE(fresh.w.alerts.empty());
    } else {
      ASSERT_EQ(fresh.w.alerts.size(), 1u);
      EXPECT_EQ(fresh.w.alerts[0].Changes, k.Kinds);
    }
  }

  // The distinct field follows the measure's field only while it was that field.
  SliceField* qty = t.w.Field(u"Qty");
  SliceField* day = t.w.Field(u"Day");
  EXPECT_EQ(a.SliceFieldDistinct(), qty);
  // The distinct field starts equal to the measure's field Qty, so it moves to Price along with
  // it, while the extra field stays Qty. Once set to Day explicitly it differs from the measure's
  // field and the next change leaves it alone.
  a.SetSliceField(t.w.Field(u"Price"));
  EXPECT_EQ(a.SliceFieldDistinct(), t.w.Field(u"Price"));
  EXPECT_EQ(a.SliceFieldExtra(), qty);
  a.SetSliceFieldDistinct(day);
  a.SetSliceField(qty);
  EXPECT_EQ(a.SliceFieldDistinct(), day);

  // On an axis the total position and hiding name it.
  t.m.MoveToContainer(&t.w.slice.XAxisContainer());
  // With zero rows hidden, hiding a measure on the columns must also ask for the visible rows to
  // be filled again, which is why the second alert names Y as well.
  t.w.slice.SetHideRowZeros(true);
  t.w.Reset();
  a.SetDefaultTotalPosition(TotalPosition::oltp_Before);
  a.SetVisible(false);
  ASSERT_EQ(t.w.alerts.size(), 2u);
  EXPECT_EQ(t.w.alerts[0].Changes, ChangesInSlice{C::chs_XTotalPosition});
  EXPECT_EQ(t.w.alerts[1].Changes, (ChangesInSlice{C::chs_Fact, C::chs_NeedFillVisibleX,
                                                   C::chs_XAxis, C::chs_NeedFillVisibleY}));
}

// Axis cells for the visible entries: a grand total, level 0 with cells 1 and 3 (its
// additional totals given), level 1 with cells 2 and 4.
class FakeAxisCells : public IAxisCells {
 public:
  int32_t CellsCount() const override { return 5; }
  int32_t LevelOfCell(int32_t cell) const override {
    // Indexed by cell without a check, so only cells 0 to 4 may be asked for. Cell 0 is the grand
    // total and has level -1.
    static const int32_t levels[] = {-1, 0, 1, 0, 1};
    return levels[cell];
  }
  int32_t LastLevel() const override { return 1; }
  int32_t GetCountAdditionalTotalFunctionsInLevel(int32_t level) const override {
    return level == 0 ? Additional : 0;
  }
  bool MeasuresOnAxis() const override { return OnAxis; }
  int32_t MeasureCount() const override { return Measures; }
  // Public and changeable, because the test switches the same object from a plain axis to one with
  // two measures and two additional totals. After such a switch the entries must be cleared and
  // added anew.
  int32_t Additional = 0;
  bool OnAxis = false;
  int32_t Measures = 1;
};

TEST(OlapSliceVisibleNodes, EntriesAndTheirReverseMap) {
  FakeAxisCells cells;
  // The entries keep a pointer to the cells and read the later changes through it, so cells must
  // outlive nodes.
  VisibleAxisNodes nodes(&cells);
  // Without measures on the axis: grand total, the first node's total, its child.
  nodes.Add(0, -1);
  nodes.Add(1, -1);
  nodes.Add(2, -1);
  // Run after the last addition and before GetVisibleIndex is asked, here and again for the second
  // set of entries below.
  nodes.BuildReverseIndex();
  EXPECT_EQ(nodes.Count(), 3);
  EXPECT_EQ(nodes.Capacity(), 1000);
  for (int32_t i : {-1, 3}) {
    EXPECT_EQ(nodes.GetIndex(i), -1);
    EXPECT_EQ(nodes.GetMeasureIndex(i), -1);
    EXPECT_EQ(nodes.GetAdditionalTotalIndex(i), -1);
  }
  // Two different answers for "none": a valid entry that is no additional total gives 65535,
  // whereas a position outside the entries gives -1.
  EXPECT_EQ(nodes.GetAdditionalTotalIndex(1), 65535);
  EXPECT_EQ(nodes.GetMeasureIndex(2), 0);
  EXPECT_EQ(nodes.GetLevelOf(2), 1);
  EXPECT_EQ(nodes.GetVisibleIndex(2, -1, -1), 2);
  EXPECT_EQ(nodes.GetVisibleIndex(1, 0, -1), 1);
  EXPECT_EQ(nodes.GetVisibleIndex(-5, -1, -1), 0);  // taken as cell 0
  // Cells whose copies are not shown keep -1 (collapsed away).
  EXPECT_EQ(nodes.GetVisibleIndex(2, 0, -1), 2);
  EXPECT_EQ(nodes.GetVisibleIndex(1, 0, 0), -1);  // no such additional total slot

  // Two measures on the axis and two additional totals on level 0.
  cells.OnAxis = true;
  cells.Measures = 2;
  cells.Additional = 2;
  nodes.Clear();
  EXPECT_EQ(nodes.Count(), 0);
  // The five entries are cell 1 with measure 0, cell 1 with measure 0 and additional total 1, cell
  // 2 with measure 1, cell 1 with measure 1 and additional total 0, and cell 4 with measure 0.
  // Cell 1 with measure 1 has no plain entry, so that lookup gives -1 although the cell itself is
  // shown.
  nodes.AddMeasureNode(1, 0, -1);
  nodes.AddMeasureNode(1, 0, 1);
  nodes.AddMeasureNode(2, 1, -1);
  nodes.AddMeasureNode(1, 1, 0);
  nodes.AddMeasureNode(4, 0, -1);
  nodes.BuildReverseIndex();
  EXPECT_EQ(nodes.GetMeasureIndex(2), 1);
  EXPECT_EQ(nodes.GetAdditionalTotalIndex(1), 1);
  EXPECT_EQ(nodes.GetVisibleIndex(1, 0, -1), 0);
  EXPECT_EQ(nodes.GetVisibleIndex(1, 0, 1), 1);
  EXPECT_EQ(nodes.GetVisibleIndex(1, 1, 0), 3);
  EXPECT_EQ(nodes.GetVisibleIndex(1, 1, -1), -1);
  EXPECT_EQ(nodes.GetVisibleIndex(2, 1, -1), 2);
  EXPECT_EQ(nodes.GetVisibleIndex(4, 0, -1), 4);
  EXPECT_EQ(nodes.GetVisibleIndex(3, 0, -1), -1);  // a cell with nothing shown
  EXPECT_EQ(nodes.GetVisibleIndex(1, 2, -1), 0);   // no such measure

  // Removing an entry shifts the later ones; the last entry stays.
  nodes.DeleteMeasureNode(1);
  // Entry 1 is gone, so the former entry 2, cell 2 with measure 1, now answers at position 1.
  EXPECT_EQ(nodes.Count(), 4);
  EXPECT_EQ(nodes.GetIndex(1), 2);
  EXPECT_EQ(nodes.GetMeasureIndex(1), 1);
  nodes.Delete(3);
  EXPECT_EQ(nodes.Count(), 4);

  // Growth by blocks of 1000.
  nodes.Clear();
  // The first 1000 entries fill one block; the 1001st forces a second, and the entry at index 1000
  // must have survived the growth.
  for (int32_t i = 0; i < 1001; ++i) nodes.Add(4, -1);
  EXPECT_EQ(nodes.Capacity(), 2000);
  EXPECT_EQ(nodes.GetIndex(1000), 4);
}

}  // namespace
}  // namespace qv::olap::slice_test
