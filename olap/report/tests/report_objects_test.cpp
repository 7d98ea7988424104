// The cube's report objects without the engine: the providers and their list, the cube
// component and the cross view binding each other, the template matrix as the slice
// changes, the stream properties loaded at once or deferred, sizes by auto-size style,
// and the cross memo's highlights text.
#include <gtest/gtest.h>

#include <memory>

#include "core/exception.h"
#include "core/stream.h"
#include "olap/report/chart_view.h"
#include "olap/report/cross_memo.h"
#include "olap/report/cross_view.h"
#include "olap/report/report_components.h"
#include "olap/slice/axis_container.h"
#include "olap/slice/continuous_highlights.h"
#include "olap/slice/highlights.h"
#include "olap/slice/measure_field.h"
#include "olap/slice/measures_container.h"
#include "olap/slice/tests/slice_test_cube.h"
#include "platform/components/string_list.h"
#include "platform/ui/services/cursors.h"
#include "reports/model/pages/page.h"
#include "reports/model/styles/styles.h"
#include "reports/model/template/report.h"
#include "reports/model/tree/object_registry.h"

namespace qv::olap::slice_test {
namespace {

// The registration is a side effect of initialising this constant, so it runs during static
// initialisation, before a test body does. The lambda returns true only to give the constant a
// value, and the casts to void elsewhere just mention it.
const bool kOlapReportRegistered = [] {
  RegisterOlapReportObjects();
  return true;
}();

// A cross view whose own slice is bound straight to a test cube.
struct ViewOnCube {
  // Declaration order matters in this struct: the view needs the report's address, and the slice
  // reference is taken through the view. Destruction goes the other way, so the cube is still
  // there while the report is torn down.
  SalesCube cube{FiveSales()};
  report::Report report;
  // Created with the report as its parent and never deleted in these tests, unlike the providers
  // and memos, which live on the stack.
  CrossView* view = new CrossView(&report);
  Slice& s = view->OwnSlice();
  ViewOnCube() {
    (void)kOlapReportRegistered;
    s.SetCube(&cube.cube);
  }
  // Takes the field's own name, not the caption it is shown by: "City" here is the field whose
  // memos print "Town".
  SliceField* Field(const char16_t* name) { return s.GetSliceFieldByName(name); }
};

// Two names that differ only in case may coexist. A lookup then returns the provider made first,
// while the name list carries both. Being disabled hides a provider from the list but not from the
// lookup.
TEST(ReportProvidersTest, LookupIgnoresCaseAndListsOnlyEnabledNamedProviders) {
  SliceGridProvider first(nullptr), second(nullptr), off(nullptr);
  first.SetUserName(u"Sales");
  second.SetUserName(u"SALES");
  off.SetUserName(u"Hidden");
  off.SetEnabled(false);
  EXPECT_EQ(FindSliceGridProvider(u"sales"), &first);
  EXPECT_EQ(FindSliceGridProvider(u"hidden"), &off);
  EXPECT_EQ(FindSliceGridProvider(u""), nullptr);
  EXPECT_EQ(FindSliceGridProvider(u"none"), nullptr);
  platform::components::StringList names;
  GetSliceGridProviderNames(names);
  ASSERT_EQ(names.Count(), 2);
  EXPECT_EQ(names.Get(0), u"Sales");
  // Each listed name carries its provider as the attached object, so two entries that look alike
  // can still be told apart.
  EXPECT_EQ(names.Objects(1), &second);
  // A name of nothing but white space counts as blank. The setter throws before it changes
  // anything, so the old name still stands afterwards.
  for (const char16_t* blank : {u"", u"  ", u" \t\r\n"})
    EXPECT_THROW(first.SetUserName(blank), core::Exception);
  EXPECT_EQ(first.UserName(), u"Sales");
  {
    // A provider leaves the shared list when it is destroyed. Without that, the lookup after this
    // block would hand out a pointer to a dead object.
    SliceGridProvider gone(nullptr);
    gone.SetUserName(u"Gone");
    EXPECT_EQ(FindSliceGridProvider(u"gone"), &gone);
  }
  EXPECT_EQ(FindSliceGridProvider(u"gone"), nullptr);
}

// Renaming the component carries the user name along, from Provider1 to Provider2. Once the user
// name is set to something else, later renames leave it alone.
TEST(ReportProvidersTest, UserNameFollowsTheComponentNameUntilSetApart) {
  SliceGridProvider p(nullptr);
  p.SetName(u"Provider1");
  EXPECT_EQ(p.UserName(), u"Provider1");
  p.SetName(u"Provider2");
  EXPECT_EQ(p.UserName(), u"Provider2");
  p.SetUserName(u"Printed");
  p.SetName(u"Provider3");
  EXPECT_EQ(p.UserName(), u"Printed");
  ChartProvider c(nullptr);
  c.SetName(u"Chart1");
  c.SetName(u"Chart2");
  EXPECT_EQ(c.UserName(), u"Chart2");
  EXPECT_EQ(FindChartProvider(u"CHART2"), &c);
}

// The designer's editors choose cubes of the edited object's report and providers by user
// name; an unknown name is refused, none clears.
TEST(ReportProvidersTest, DesignerEditorsListShowAndFindTheirComponents) {
  (void)kOlapReportRegistered;
  report::Report report;
  auto* page = new report::DataPage(&report);
  // The cube sits on a data page while the view hangs directly from the report, so the editor has
  // to search the report's pages and not just the view's siblings.
  auto* cube = new ReportCube(page);
  cube->SetName(u"Cube1");
  auto* view = new CrossView(&report);
  // These providers have no owner and belong to no report. The editors still offer them, because
  // providers are found through one shared list and cubes through the edited object's report.
  SliceGridProvider grid(nullptr), off(nullptr);
  grid.SetUserName(u"Grid");
  off.SetUserName(u"Off");
  off.SetEnabled(false);
  ChartProvider chart(nullptr);
  chart.SetUserName(u"Chart");
  const auto cubes = report::FindReferencePropertyEditor(ReportCube::StaticClassInfo());
  const auto grids = report::FindReferencePropertyEditor(SliceGridProvider::StaticClassInfo());
  const auto charts = report::FindReferencePropertyEditor(ChartProvider::StaticClassInfo());
  ASSERT_TRUE(cubes && grids && charts);
  EXPECT_EQ(cubes->Names(*view), std::vector<String>{u"Cube1"});
  EXPECT_EQ(grids->Names(*view), std::vector<String>{u"Grid"});
  EXPECT_EQ(charts->Names(*view), std::vector<String>{u"Chart"});
  EXPECT_EQ(cubes->Text(*view, cube), u"Cube1");
  EXPECT_EQ(grids->Text(*view, &grid), u"Grid");
  EXPECT_EQ(grids->Text(*view, nullptr), u"(Not assigned)");
  EXPECT_EQ(cubes->Find(*view, u"cube1"), cube);
  EXPECT_EQ(grids->Find(*view, u"GRID"), &grid);
  EXPECT_EQ(grids->Find(*view, u"off"), &off);  // found, though not offered
  EXPECT_EQ(charts->Find(*view, u"chart"), &chart);
  // Clearing and failing are kept apart: an empty text or the "(Not assigned)" caption gives null,
  // whereas a name that matches nothing throws, so a typing mistake cannot silently unbind the
  // view.
  for (const auto* editor : {&*cubes, &*grids, &*charts}) {
    EXPECT_EQ(editor->Find(*view, u""), nullptr);
    EXPECT_EQ(editor->Find(*view, u"(Not assigned)"), nullptr);
    EXPECT_THROW(editor->Find(*view, u"Nothing"), core::Exception);
  }
  CrossView outside(nullptr);  // not in a report: nothing to show or find
  EXPECT_EQ(cubes->Text(outside, cube), u"(Not assigned)");
  EXPECT_THROW(cubes->Find(outside, u"Cube1"), core::Exception);
  // The provider names are set through these editors, never typed in.
  EXPECT_EQ(report::HiddenPropertiesOf(CrossView::StaticClassInfo()),
            std::vector<String>{u"SliceGridProviderName"});
  EXPECT_EQ(report::HiddenPropertiesOf(ChartView::StaticClassInfo()),
            std::vector<String>{u"olpChartProviderName"});
}

// Of each marker kind the newest is current; freeing it, or an older one, keeps the chain.
TEST(ReportProvidersTest, MarkersChainTheirInstances) {
  // The current marker is state shared by the whole process, so this also requires that no earlier
  // test left an instance alive.
  EXPECT_EQ(Components::Current(), nullptr);
  {
    Components first;
    EXPECT_EQ(first.ClassName(), u"TolpComponents");
    EXPECT_EQ(first.GetDescription(), u"VadeVavo 2");
    EXPECT_EQ(first.Version(), u"1.0.0");
    // The setter accepts the value and ignores it, so the version reads the same before and after.
    first.SetVersion(u"9");
    EXPECT_EQ(first.Version(), u"1.0.0");
    auto second = std::make_unique<Components>();
    EXPECT_EQ(Components::Current(), second.get());
    // The chart marker keeps a chain of its own. Creating it must not displace the current
    // instance of the other kind.
    ChartComponents chart;
    EXPECT_EQ(ChartComponents::Current(), &chart);
    EXPECT_EQ(Components::Current(), second.get());
    // Freeing the current instance steps back to the one made before it.
    second.reset();
    EXPECT_EQ(Components::Current(), &first);
    auto third = std::make_unique<Components>();
    auto fourth = std::make_unique<Components>();
    // The chain is now first, third, fourth. Removing the middle one has to link fourth back to
    // first, otherwise freeing fourth would make the destroyed third current.
    third.reset();  // not the current one: taken out of the chain
    EXPECT_EQ(Components::Current(), fourth.get());
    fourth.reset();
    EXPECT_EQ(Components::Current(), &first);
  }
  EXPECT_EQ(Components::Current(), nullptr);
  EXPECT_EQ(ChartComponents::Current(), nullptr);
}

TEST(ReportCubeTest, ActiveTwiceOpensOnceAndAFileSourceWithoutNameStaysClosed) {
  report::Report report;
  ReportCube cube(&report);
  cube.SetCubeSource(CubeSource::olcs_CubeFile);
  // Activating without a file name is not an error: the call returns quietly and the cube stays
  // closed. The second attempt shows that the first left no half-open state behind.
  cube.SetActive(true);  // no file name: the cube is not touched
  EXPECT_FALSE(cube.Active());
  cube.SetActive(true);
  EXPECT_FALSE(cube.Active());
  cube.SetFileName(u"/nonexistent/cube.mdc");
  EXPECT_EQ(cube.GetCubeSource(), CubeSource::olcs_CubeFile);
  EXPECT_EQ(cube.FileName(), u"/nonexistent/cube.mdc");
  // A cube handed in by code takes the own cube's place for readers.
  SalesCube sales(FiveSales());
  cube.SetCube(&sales.cube);
  EXPECT_EQ(cube.GetCube(), &sales.cube);
  // Active answers for the cube that was handed in, so it is true although the component's own
  // cube was never opened.
  EXPECT_TRUE(cube.Active());
}

// A view takes its data either from a cube component or from a provider, and setting one clears
// the other. The provider's name goes with it, or a stale name could bind the view again later.
TEST(CrossViewBindingTest, CubeAndProviderClearEachOther) {
  report::Report report;
  ReportCube cube(&report);
  SliceGridProvider provider(nullptr);
  provider.SetUserName(u"Grid");
  auto* view = new CrossView(&report);
  view->SetSliceGridProvider(&provider);
  EXPECT_EQ(view->SliceGridProviderName(), u"Grid");
  view->SetCube(&cube);
  EXPECT_EQ(view->GetSliceGridProvider(), nullptr);
  EXPECT_EQ(view->SliceGridProviderName(), u"");
  // Setting only the name looks the provider up without regard to case and binds it, which in turn
  // drops the cube.
  view->SetSliceGridProviderName(u"grid");
  EXPECT_EQ(view->GetSliceGridProvider(), &provider);
  EXPECT_EQ(view->Cube(), nullptr);
  // A name no provider has is kept, unbound.
  view->SetSliceGridProviderName(u"Elsewhere");
  EXPECT_EQ(view->GetSliceGridProvider(), nullptr);
  EXPECT_EQ(view->SliceGridProviderName(), u"Elsewhere");
  // Writing a size changes nothing.
  EXPECT_EQ(view->GetColWidth(5), 80);
}

// The matrix sizes a slice layout gives.
struct MatrixCase {
  const char* Name;
  // Arranges the slice of a freshly made view, so that no case starts from the layout of the one
  // before.
  std::function<void(ViewOnCube&)> Layout;
  // The expected values are listed in this order in each case. A measure place of -1 means the
  // measures lie on neither axis.
  int32_t ColumnLevels, RowLevels, CellLevels, MeasurePlace, CellColumns, CellRows, CellHeaders,
      Columns, Rows;
};

// The cell matrix grows by one group for each axis level. With one dimension on each axis there is
// a plain and a total column and the same for rows, so 2 x 2 memos. With City, Qty and three
// measures on X there are three groups of three, so 9 columns by 1 row.
TEST(CrossViewMatrixTest, TemplateListsFollowTheSlice) {
  const MatrixCase cases[] = {
      {"inactive slice", [](ViewOnCube& t) { t.s.SetCube(nullptr); }, 0, 0, 0, -1, 1, 1, 0, 0, 0},
      {"no measure on an axis",
       [](ViewOnCube& t) {
         t.s.XAxisContainer().AddDimension(t.Field(u"City"), u"", u"");
         t.s.YAxisContainer().AddDimension(t.Field(u"Qty"), u"", u"");
         t.s.MeasuresContainer().AddMeasure(t.Field(u"Price"), u"", u"Price", AgrFunc::af_Sum);
       },
       1, 1, 0, -1, 2, 2, 0, 1, 1},
      {"three measures on X with three levels",
       [](ViewOnCube& t) {
         t.s.XAxisContainer().AddDimension(t.Field(u"City"), u"", u"");
         t.s.XAxisContainer().AddDimension(t.Field(u"Qty"), u"", u"");
         MeasuresContainer& m = t.s.MeasuresContainer();
         m.AddMeasure(t.Field(u"Price"), u"", u"Sum", AgrFunc::af_Sum);
         m.AddMeasure(t.Field(u"Price"), u"", u"Max", AgrFunc::af_Max);
         m.AddMeasure(t.Field(u"Price"), u"", u"Min", AgrFunc::af_Min);
         // Moving the measures to the axis adds a level of its own, which is why two dimensions
         // give three column levels. The level counts as column level 0, but it gets header memos
         // per cell column instead of a column memo, leaving 2 of those.
         m.MoveToContainer(&t.s.XAxisContainer());
       },
       3, 0, 3, 0, 9, 1, 9, 2, 0},
  };
  for (const MatrixCase& c : cases) {
    SCOPED_TRACE(c.Name);
    ViewOnCube t;
    c.Layout(t);
    CrossView& v = *t.view;
    EXPECT_EQ(v.ColumnLevels(), c.ColumnLevels);
    EXPECT_EQ(v.RowLevels(), c.RowLevels);
    EXPECT_EQ(v.CellLevels(), c.CellLevels);
    EXPECT_EQ(v.MeasurePlace(), c.MeasurePlace);
    EXPECT_EQ(v.CellColumns(), c.CellColumns);
    EXPECT_EQ(v.CellRows(), c.CellRows);
    EXPECT_EQ(v.CellMemos().size(), static_cast<size_t>(c.CellColumns * c.CellRows));
    EXPECT_EQ(v.CellHeaderMemos().size(), static_cast<size_t>(c.CellHeaders));
    EXPECT_EQ(v.ColumnMemos().size(), static_cast<size_t>(c.Columns));
    EXPECT_EQ(v.ColumnTotalMemos().size(), static_cast<size_t>(c.Columns));
    EXPECT_EQ(v.RowMemos().size(), static_cast<size_t>(c.Rows));
    EXPECT_EQ(v.CornerMemos().size(), 3u);
    if (c.CellColumns == 9) {
      // Columns 0 to 2 plain, 3 to 5 sub-totals, 6 to 8 grand totals.
      const char16_t* names[9] = {u"cell",         u"cell",         u"cell",
                                  u"cellcoltotal", u"cellcoltotal", u"cellcoltotal",
                                  u"cellcolgrand", u"cellcolgrand", u"cellcolgrand"};
      // There is only one row here, so the index into the cell list equals the column, and the
      // index divided by three picks the group.
      for (int32_t i = 0; i < 9; ++i) EXPECT_EQ(v.CellStyleName(i), names[i]) << i;
      // The corner caption lists the levels in axis order with the measures first, matching their
      // place of 0. Trailing white space is trimmed because only the words matter.
      EXPECT_EQ(core::TrimRight(v.CornerMemos()[1]->GetText()), u"Measures, Town, Qty");
    }
  }
}

TEST(CrossViewMatrixTest, ListsGrowByAppendingAndShrinkFromTheEnd) {
  ViewOnCube t;
  t.s.XAxisContainer().AddDimension(t.Field(u"City"), u"", u"");
  CrossView& v = *t.view;
  ASSERT_EQ(v.ColumnMemos().size(), 1u);
  // The address is kept to prove that the same memo object survives a change of layout. Equal text
  // alone could also come from a copy.
  report::CustomMemoView* kept = v.ColumnMemos()[0].get();
  kept->SetText(u"Mine");
  // The new level gets a memo at the end with a default text made from its index, while the memo
  // of level 0 keeps what the user typed.
  t.s.XAxisContainer().AddDimension(t.Field(u"Qty"), u"", u"");
  ASSERT_EQ(v.ColumnMemos().size(), 2u);
  EXPECT_EQ(v.ColumnMemos()[0].get(), kept);
  EXPECT_EQ(core::TrimRight(v.ColumnMemos()[0]->GetText()), u"Mine");
  EXPECT_EQ(core::TrimRight(v.ColumnMemos()[1]->GetText()), u"Column1");
  EXPECT_EQ(core::TrimRight(v.ColumnTotalMemos()[0]->GetText()), u"Grand Total");
  EXPECT_EQ(core::TrimRight(v.ColumnTotalMemos()[1]->GetText()), u"Total1");
  // Removes the Qty level, so the list loses its last memo and the edited one stays.
  t.s.XAxisContainer().DeleteDimension(1);
  ASSERT_EQ(v.ColumnMemos().size(), 1u);
  EXPECT_EQ(v.ColumnMemos()[0].get(), kept);
}

// A template's three stream properties as a view of the given layout writes them.
struct StoredCross {
  core::MemoryStream schema, memos, sizes;
};

// The layout gives two column levels, City and the measures. The cell text and the width of 120
// are both changed from their defaults, so that a reader can tell restored values from freshly
// built ones.
StoredCross StoreCross() {
  ViewOnCube t;
  t.s.XAxisContainer().AddDimension(t.Field(u"City"), u"", u"");
  t.s.MeasuresContainer().AddMeasure(t.Field(u"Qty"), u"", u"Qty", AgrFunc::af_Sum);
  t.s.MeasuresContainer().MoveToContainer(&t.s.XAxisContainer());
  CrossView& v = *t.view;
  v.CellMemos()[0]->SetText(u"Stored cell");
  // In a size entry X is where the column starts and Y how wide it is.
  v.ColSize()[0].Y = 120;
  StoredCross out;
  v.WriteSchema(out.schema);
  v.WriteMemos(out.memos);
  v.WriteSizes(out.sizes);
  return out;
}

// Memos and sizes can only be placed once the schema has built the lists they belong to. Both
// orders must end alike: with a cube present each stream is applied as it is read, otherwise all
// of them wait until the cube is set.
TEST(CrossViewStreamsTest, DeferredLoadingAppliesTheSchemaBeforeMemosAndSizes) {
  StoredCross stored = StoreCross();
  // An empty schema is a case of its own, tested further down, and would make the checks below
  // meaningless.
  ASSERT_GT(stored.schema.Size(), 0);
  report::Report report;
  SalesCube cube(FiveSales());
  ReportCube component(&report);
  component.SetCube(&cube.cube);
  for (const bool cubeFirst : {false, true}) {
    SCOPED_TRACE(cubeFirst ? "cube set before the streams" : "streams read before the cube");
    auto* v = new CrossView(&report);
    if (cubeFirst) v->SetCube(&component);
    // The streams are read once per round, so each has to be rewound first.
    stored.schema.SetPosition(0);
    v->ReadSchema(stored.schema);
    stored.memos.SetPosition(0);
    v->ReadMemos(stored.memos);
    stored.sizes.SetPosition(0);
    v->ReadSizes(stored.sizes);
    if (!cubeFirst) {
      // Kept aside: no cube to load the schema into yet.
      EXPECT_TRUE(v->HasPendingSchema());
      EXPECT_TRUE(v->HasPendingMemos());
      EXPECT_EQ(v->ColumnLevels(), 0);
      // Setting the cube is what triggers the kept streams, without a further call.
      v->SetCube(&component);
    }
    EXPECT_FALSE(v->HasPendingSchema());
    EXPECT_FALSE(v->HasPendingMemos());
    ASSERT_EQ(v->ColumnLevels(), 2);
    ASSERT_FALSE(v->CellMemos().empty());
    EXPECT_EQ(core::TrimRight(v->CellMemos()[0]->GetText()), u"Stored cell");
    EXPECT_EQ(v->ColSize()[0].Y, 120);
  }
}

// A view saved again before its cube comes writes back what it read, which the cube then
// finds (the sizes a user dragged included).
TEST(CrossViewStreamsTest, AViewSavedWithoutItsCubeKeepsWhatItRead) {
  StoredCross stored = StoreCross();
  report::Report report;
  auto* v = new CrossView(&report);
  core::MemoryStream* streams[3] = {&stored.schema, &stored.memos, &stored.sizes};
  for (core::MemoryStream* s : streams) s->SetPosition(0);
  v->ReadSchema(stored.schema);
  v->ReadMemos(stored.memos);
  v->ReadSizes(stored.sizes);
  StoredCross again;
  v->WriteSchema(again.schema);
  v->WriteMemos(again.memos);
  v->WriteSizes(again.sizes);
  // The comparison is byte for byte: what waits for a cube is written back unchanged, not rebuilt
  // from a view that has no levels yet.
  EXPECT_TRUE(again.schema.Data() == stored.schema.Data());
  EXPECT_TRUE(again.memos.Data() == stored.memos.Data());
  EXPECT_TRUE(again.sizes.Data() == stored.sizes.Data());
  SalesCube cube(FiveSales());
  ReportCube component(&report);
  component.SetCube(&cube.cube);
  auto* later = new CrossView(&report);
  core::MemoryStream* written[3] = {&again.schema, &again.memos, &again.sizes};
  for (core::MemoryStream* s : written) s->SetPosition(0);
  later->ReadSchema(again.schema);
  later->ReadMemos(again.memos);
  later->ReadSizes(again.sizes);
  // The cube comes after all three streams, so the second generation passes through the deferred
  // path as well.
  later->SetCube(&component);
  ASSERT_FALSE(later->ColSize().empty());
  EXPECT_EQ(later->ColSize()[0].Y, 120);
  EXPECT_EQ(core::TrimRight(later->CellMemos()[0]->GetText()), u"Stored cell");
}

// An empty schema leaves nothing to wait for, but the memos have no levels to settle on either,
// since those will come with the provider's slice. They must stay pending even through Loaded, or
// the user's templates would be lost.
TEST(CrossViewStreamsTest, AnEmptySchemaKeepsMemosAsideForAProviderView) {
  StoredCross stored = StoreCross();
  report::Report report;
  auto* v = new CrossView(&report);
  core::MemoryStream empty;
  v->ReadSchema(empty);
  stored.memos.SetPosition(0);
  v->ReadMemos(stored.memos);
  EXPECT_FALSE(v->HasPendingSchema());
  EXPECT_TRUE(v->HasPendingMemos());
  v->Loaded();
  EXPECT_TRUE(v->HasPendingMemos());
}

TEST(CrossViewStreamsTest, SizesReadAFullStopOrTheCurrentSeparator) {
  long double value = 0;
  EXPECT_TRUE(ReadSizeNumber(u"80.5", value));
  // Both 80.5 and 95.5 have exact binary forms, so comparing for equality is sound.
  EXPECT_EQ(value, 80.5L);
  EXPECT_FALSE(ReadSizeNumber(u"eighty", value));
  ViewOnCube t;
  t.s.XAxisContainer().AddDimension(t.Field(u"City"), u"", u"");
  CrossView& v = *t.view;
  const std::string xml =
      "<?xml version=\"1.0\"?><memo_sizes><head_col_sizes/><head_row_sizes/><col_sizes>"
      "<col_size X=\"0\" Y=\"95.5\"/></col_sizes><row_sizes/></memo_sizes>";
  core::MemoryStream s(std::vector<uint8_t>(xml.begin(), xml.end()));
  v.ReadSizes(s);
  EXPECT_EQ(v.ColSize()[0].Y, 95.5L);
  const std::string bad =
      "<?xml version=\"1.0\"?><memo_sizes><col_sizes><col_size X=\"0\" Y=\"9x\"/></col_sizes>"
      "</memo_sizes>";
  core::MemoryStream b(std::vector<uint8_t>(bad.begin(), bad.end()));
  // A number with other text behind it is refused as a whole. It is not cut down to 9.
  EXPECT_THROW(v.ReadSizes(b), core::Exception);
}

TEST(CrossViewSizesTest, StylesChooseWhereWidthsComeFrom) {
  ViewOnCube t;
  t.s.XAxisContainer().AddDimension(t.Field(u"City"), u"", u"");
  t.s.MeasuresContainer().AddMeasure(t.Field(u"Qty"), u"", u"Qty", AgrFunc::af_Sum);
  t.s.MeasuresContainer().MoveToContainer(&t.s.XAxisContainer());
  // Differs from the default of 80, so the result shows which source was used.
  t.s.SetColWidth(0, 200);
  CrossView& v = *t.view;
  EXPECT_EQ(v.GetColWidth(0), 80);  // ssDefault ignores the slice
  v.PaintSizes().SetAutoSizeStyle(CrossAutoSizeStyle::ssBySlice);
  EXPECT_EQ(v.GetColWidth(0), 200);
  v.PaintSizes().SetAutoSizeStyle(CrossAutoSizeStyle::ssByMemoSize);
  // Rounding halves to even.
  for (const auto& [width, expected] : {std::pair{80.5L, 80}, std::pair{81.5L, 82}}) {
    // All cell memos get the width, so it does not matter which of them the column reads. Both
    // values are needed: 80.5 giving 80 rules out rounding halves up, and 81.5 giving 82 rules out
    // cutting off the fraction.
    for (const auto& m : v.CellMemos()) m->SetWidth(width);
    EXPECT_EQ(v.GetColWidth(0), expected);
  }
}

TEST(CrossViewDesignTest, PrepareMemosNamesAndStylesGoByPlace) {
  ViewOnCube t;
  t.s.YAxisContainer().AddDimension(t.Field(u"City"), u"", u"");
  t.s.MeasuresContainer().AddMeasure(t.Field(u"Qty"), u"", u"Qty", AgrFunc::af_Sum);
  t.s.MeasuresContainer().MoveToContainer(&t.s.XAxisContainer());
  CrossView& v = *t.view;
  // The memo names start with the view's name, so it is set before the memos are prepared.
  v.SetName(u"Cross");
  v.PrepareMemos(false);
  ASSERT_EQ(v.CellColumns(), 1);
  ASSERT_EQ(v.CellRows(), 2);
  // The measure is the only column and City adds a total row, so index 1 is row 1, column 0, and
  // the name puts the row first.
  EXPECT_EQ(v.CellMemos()[1]->Name(), u"CrossCell1_0");
  EXPECT_EQ(v.CellHeaderMemos()[0]->Name(), u"CrossCellHeader0");
  EXPECT_EQ(core::TrimRight(v.CellHeaderMemos()[0]->GetText()), u"[Qty]");
  EXPECT_EQ(core::TrimRight(v.RowMemos()[0]->GetText()), u"[Town]");
  EXPECT_EQ(core::TrimRight(v.RowTotalMemos()[0]->GetText()), u"Total(Town)");
  EXPECT_EQ(v.CornerMemos()[2]->Name(), u"CrossCorner2");
  EXPECT_EQ(v.CellStyleName(0), u"cell");
  EXPECT_EQ(v.CellStyleName(1), u"cellrowgrand");
  // GetStyle writes each kind's look, ApplyStyle gives it back by the same names.
  v.CellMemos()[1]->SetColor(0x00FF00);
  report::Styles sheet;
  v.GetStyle(sheet);
  ASSERT_NE(sheet.Find(u"cellrowgrand"), nullptr);
  EXPECT_EQ(sheet.Find(u"cellrowgrand")->Color(), 0x00FF00u);
  // Overwrites the colour, so that finding green again can only be the work of ApplyStyle.
  v.CellMemos()[1]->SetColor(0xFFFFFF);
  v.ApplyStyle(sheet);
  EXPECT_EQ(v.CellMemos()[1]->Color(), 0x00FF00u);
}

TEST(CrossViewDesignTest, DraggingAGridLineResizesTheTemplatesOnIt) {
  ViewOnCube t;
  t.s.XAxisContainer().AddDimension(t.Field(u"City"), u"", u"");
  CrossView& v = *t.view;
  v.PaintSizes().SetAutoSizeStyle(CrossAutoSizeStyle::ssByMemoSize);
  v.SetBounds(0, 0, 10, 10);
  // Lays the cross out without a canvas. The positions read below, which the mouse is compared
  // with, are taken after this call.
  v.DrawCross(nullptr, v.AbsLeft(), v.AbsTop(), 1);
  const long double before = v.ColSize()[0].Y;
  const long double edge = v.ColSize()[0].X + before;
  report::InteractiveEventsParams p;
  p.EventSender = report::EventSenderKind::Designer;
  // Slightly below the top of the first row, so the point lies beside the column's right edge and
  // within the row.
  const auto y = static_cast<int32_t>(v.RowSize()[0].X + 2);
  // Hovering shows the split cursor over a line only.
  const struct {
    int32_t X, Y, Cursor;
  } hovers[] = {{static_cast<int32_t>(edge) + 1, y, platform::ui::kHSplitCursor},
                {static_cast<int32_t>(edge) - 10, y + 7, 0},
                {static_cast<int32_t>(edge) - 10, static_cast<int32_t>(v.RowSize()[0].X),
                 platform::ui::kVSplitCursor}};
  for (const auto& h : hovers) {
    // Fresh parameters for each point, so a cursor set by one hover cannot pass for the result of
    // the next.
    report::InteractiveEventsParams hover;
    hover.EventSender = report::EventSenderKind::Designer;
    v.MouseMove(h.X, h.Y, {}, hover);
    EXPECT_EQ(hover.Cursor, h.Cursor) << h.X << ", " << h.Y;
    EXPECT_FALSE(hover.Modified);
  }
  // True means the press took hold of the line. If it had not, the move that follows would be a
  // mere hover and the width would stay as it was.
  ASSERT_TRUE(v.MouseDown(static_cast<int32_t>(edge), y, report::MouseButton::Left, {}, p));
  v.MouseMove(static_cast<int32_t>(edge) + 30, y, {}, p);
  v.MouseUp(static_cast<int32_t>(edge) + 30, y, report::MouseButton::Left, {}, p);
  EXPECT_EQ(v.ColSize()[0].Y, before + 30);
  EXPECT_TRUE(p.Modified);
}

// The text holds the cell and references to highlights, not the highlights themselves. Reading it
// resolves each reference among the live ones, so the second memo gets the very same object.
TEST(CrossMemoTest, HighlightsTextRoundTripsLiveHighlightsOnly) {
  SalesCube cube(FiveSales());
  WatchedSlice w(&cube.cube);
  const int32_t m =
      w.slice.MeasuresContainer().AddMeasure(w.Field(u"Qty"), u"", u"Qty", AgrFunc::af_Sum);
  CustomHighlights& list = w.slice.MeasuresContainer().GetMeasure(m)->Highlights();
  auto* bar = list.Add<ContinuousHighlight>();
  MemoView memo(nullptr);
  EXPECT_EQ(memo.HighlightsText(), u"");
  MeasureCell cell;
  cell.Value = core::Variant(12.5);
  cell.StrValue = u"12.50";
  cell.MeasureIndex = m;
  // Only this flag is set, so the check on the grand total flag further down shows that the two
  // are stored separately.
  cell.IsTotal = true;
  memo.SetCell(cell);
  memo.AddHighlight(bar);
  const String text = memo.HighlightsText();
  MemoView back(nullptr);
  back.SetHighlightsText(text);
  ASSERT_EQ(back.HighlightList().size(), 1u);
  EXPECT_EQ(back.HighlightList()[0], bar);
  EXPECT_EQ(back.Cell().StrValue, u"12.50");
  EXPECT_TRUE(back.Cell().IsTotal);
  EXPECT_FALSE(back.Cell().IsGrandTotal);
  EXPECT_EQ(back.Cell().Value.AsDouble(), 12.5);
  // Once the highlight is gone its identity matches nothing, the cell still comes back.
  list.Clear();
  MemoView stale(nullptr);
  stale.SetHighlightsText(text);
  // Having a list and having highlights in it are different things. The text created the list,
  // though nothing in it could be resolved; only an empty text takes the list away.
  EXPECT_TRUE(stale.HasHighlightList());
  EXPECT_TRUE(stale.HighlightList().empty());
  EXPECT_TRUE(memo.HighlightList().empty());  // the memo that held it skips it too
  EXPECT_EQ(stale.Cell().StrValue, u"12.50");
  stale.SetHighlightsText(u"");
  EXPECT_FALSE(stale.HasHighlightList());
  EXPECT_THROW(stale.SetHighlightsText(u"<highlights IsTotal=\"maybe\"/>"), core::Exception);
  // A memo without highlights writes no difference for them.
  MemoView plain(nullptr), source(nullptr);
  EXPECT_EQ(plain.Diff(&source).find(u"Highlights="), String::npos);
  // This memo's highlight is gone by now, yet the property is still written, because the memo
  // keeps its list and cell.
  EXPECT_NE(memo.Diff(&source).find(u"Highlights="), String::npos);
}

}  // namespace
}  // namespace qv::olap::slice_test
