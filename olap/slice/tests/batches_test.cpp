// Change batches of a slice: what each batch collects, which steps its rebuild runs, the
// regions and change type of its alert, re-entrant batches, a failing step, the cube's and
// the filter manager's alerts and the slice's binding to them.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "olap/cube/field_filters.h"
#include "olap/cube/filter_manager.h"
#include "olap/slice/axis_container.h"
#include "olap/slice/axis_field.h"
#include "olap/slice/interpreter.h"
#include "olap/slice/measures_container.h"
#include "olap/slice/slice_field.h"
#include "olap/slice/slice_field_kinds.h"
#include "olap/slice/tests/slice_test_cube.h"
#include "olap/slice/top_n.h"
#include "platform/components/string_list.h"

namespace qv::olap::slice_test {
namespace {

using C = ChangeInSlice;
using R = RegionOfField;
using T = SliceChangeType;

// Runs slices over a small sales cube and checks what their change batches do, using the starts,
// stops and alerts that WatchedSlice records. The usual pattern is to prepare a slice, call Reset
// to forget what the preparation recorded, act, and then compare. Two tests are tables of cases
// that share one cube but build a new slice for each case. The others follow one slice or a few
// through a sequence, so there the order of the statements matters and later expectations rest on
// earlier steps.
const RegionsOfField kAllRegions{R::rf_Page, R::rf_CapXAx, R::rf_CapYAx, R::rf_CapFacts};

TEST(OlapSliceBatches, KindsRegionsAndTypeOfEachBatch) {
  // Setup runs before the counters are reset and Act after it, so the expected counts cover Act
  // alone. Has, Regions and Type are compared only when an alert is expected; in the cases with no
  // alert they are fillers.
  struct Case {
    const char* Name;
    std::function<void(WatchedSlice&)> Setup;
    std::function<void(WatchedSlice&)> Act;
    int Alerts;
    int Starts;
    int Stops;
    ChangesInSlice Has;  // kinds the alert must carry
    RegionsOfField Regions;
    T Type;
  };
  const auto none = [](WatchedSlice&) {};
  const Case cases[] = {
      {"empty batch",
       none,
       [](WatchedSlice& w) {
         // Opening a batch reports a start at once, but a batch that collected nothing ends with
         // neither an alert nor a stop, hence one start and no stop.
         w.slice.BeginUpdate();
         w.slice.EndUpdate();
       },
       0,
       1,
       0,
       {},
       {},
       T::scht_All},
      {"values already set",
       none,
       [](WatchedSlice& w) {
         // These are the values a new slice already has. A setter given its current value returns
         // without opening a batch, so not even a start is counted.
         w.slice.SetHideRowZeros(false);
         w.slice.SetDefaultRowHeight(18);
         w.slice.SetHideTotalForSingleValue(true);
         w.slice.SetClearUnattachedFieldsFilter(false);
       },
       0,
       0,
       0,
       {},
       {},
       T::scht_All},
      {"hide zero columns",
       none,
       [](WatchedSlice& w) { w.slice.SetHideColZeros(true); },
       1,
       1,
       1,
       {C::chs_NeedFillVisibleX},
       {R::rf_CapXAx, R::rf_CapFacts},
       T::scht_Region},
      {"default column width",
       none,
       [](WatchedSlice& w) { w.slice.SetDefaultColWidth(120); },
       1,
       1,
       1,
       {C::chs_DefaultColWidth},
       {},
       T::scht_Size},
      {"hide total for single value",
       none,
       [](WatchedSlice& w) { w.slice.SetHideTotalForSingleValue(false); },
       1,
       1,
       1,
       {C::chs_NeedFillVisibleX, C::chs_NeedFillVisibleY},
       {R::rf_CapXAx, R::rf_CapYAx, R::rf_CapFacts},
       T::scht_Region},
      {"a filter alone",
       none,
       [](WatchedSlice& w) { w.Field(u"City")->SetUVFilterOf(0, false); },
       1,
       1,
       1,
       {C::chs_FiltersChanged},
       kAllRegions,
       T::scht_All},
      {"nested: an X field and a filter",
       none,
       [](WatchedSlice& w) {
         w.slice.BeginUpdate();
         w.slice.XAxisContainer().AddDimension(w.Field(u"City"), u"", u"");
         w.slice.BeginUpdate();
         // This filter joins the batch that is already open. The inner EndUpdate sends nothing;
         // only the outer one, which brings the nesting back to zero, sends the single alert. The
         // filter widens the regions to all four, while the X field makes the type scht_Region
         // instead of the scht_All of a filter alone.
         w.Field(u"Qty")->SetUVFilterOf(1, false);
         w.slice.EndUpdate();
         w.slice.EndUpdate();
       },
       1,
       1,
       1,
       {C::chs_CapXAxis, C::chs_FiltersChanged},
       kAllRegions,
       T::scht_Region},
      {"page field dragged to X",
       [](WatchedSlice& w) { w.slice.PageContainer().AddFilterField(w.Field(u"City"), u"", u""); },
       [](WatchedSlice& w) { w.slice.XAxisContainer().AddDimension(w.Field(u"City"), u"", u""); },
       1,
       1,
       1,
       {C::chs_CapXAxis, C::chs_CapPage},
       {R::rf_CapXAx, R::rf_CapFacts, R::rf_Page},
       T::scht_Region},
      {"transpose",
       none,
       [](WatchedSlice& w) { w.slice.Transpose(); },
       1,
       1,
       1,
       {C::chs_ChangeAxis},
       {R::rf_CapXAx, R::rf_CapYAx, R::rf_CapFacts},
       T::scht_Region},
      {"a cube set again",
       none,
       [](WatchedSlice& w) { w.slice.SetCube(w.slice.GetCube()); },
       0,
       0,
       0,
       {},
       {},
       T::scht_All},
  };
  SalesCube cube(FiveSales());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    WatchedSlice w(&cube.cube);
    c.Setup(w);
    // Drops whatever the binding to the cube and Setup recorded.
    w.Reset();
    c.Act(w);
    EXPECT_EQ(w.starts, c.Starts);
    EXPECT_EQ(w.stops, c.Stops);
    // An assertion rather than an expectation, since alerts[0] is read below. A wrong count ends
    // the whole test, so the cases after it do not run.
    ASSERT_EQ(static_cast<int>(w.alerts.size()), c.Alerts);
    if (c.Alerts == 0) continue;
    const AlertSeen& a = w.alerts[0];
    // A subset test: the alert may carry more kinds than Has names, but none of those may be
    // missing. Regions and type must match exactly.
    EXPECT_EQ(a.Changes & c.Has, c.Has);
    EXPECT_EQ(a.Regions, c.Regions);
    EXPECT_EQ(a.Type, c.Type);
    // Once the alert is out the batch is closed and its collected kinds are cleared, so they
    // cannot leak into the next batch.
    EXPECT_EQ(w.slice.ChangeCount(), 0);
    EXPECT_TRUE(w.slice.Changes().Empty());
  }
}

TEST(OlapSliceBatches, RebuildStepsInOrder) {
  // Steps is the complete expected trace. It is compared for equality, so an additional, missing
  // or reordered step fails the case. "(keep)" in a step name marks the variant run when only a
  // filter changed and the fields on the axes stayed.
  struct Case {
    const char* Name;
    std::function<void(WatchedSlice&)> Setup;
    std::function<void(WatchedSlice&)> Act;
    std::vector<String> Steps;
  };
  // Ranks City on X by the sum of Qty. The axis field and the measure have to exist first, because
  // SetTopN is given both. The lambda also prepares the slice at the end of the test.
  const auto withTopN = [](WatchedSlice& w) {
    w.slice.XAxisContainer().AddDimension(w.Field(u"City"), u"", u"");
    MeasuresContainer& m = w.slice.MeasuresContainer();
    m.AddMeasure(w.Field(u"Qty"), u"Qty", u"", AgrFunc::af_Sum);
    w.slice.TopNs().SetTopN(w.slice.XAxisContainer().Fields().GetItem(0), m.GetMeasure(0),
                            TopType::ttMax, 2, true);
  };
  const Case cases[] = {
      {"a field dragged to X",
       [](WatchedSlice&) {},
       [](WatchedSlice& w) { w.slice.XAxisContainer().AddDimension(w.Field(u"City"), u"", u""); },
       {u"TopN.Reset", u"X.Build", u"X.UpdateGoodRecords", u"X.RebuildAxisTree", u"Calculate",
        u"X.FillVisibleNodes", u"Y.FillVisibleNodes"}},
      {"a filter keeps the levels",
       [](WatchedSlice&) {},
       [](WatchedSlice& w) { w.Field(u"City")->SetUVFilterOf(1, false); },
       {u"ClearCells", u"X.ClearAxisTree(keep)", u"Y.ClearAxisTree(keep)", u"TopN.Reset",
        u"X.UpdateGoodRecords(keep)", u"Y.UpdateGoodRecords(keep)", u"X.RebuildAxisTree(keep)",
        u"Y.RebuildAxisTree(keep)", u"Calculate", u"X.FillVisibleNodes", u"Y.FillVisibleNodes"}},
      {"zero columns refill X only",
       [](WatchedSlice&) {},
       [](WatchedSlice& w) { w.slice.SetHideColZeros(true); },
       {u"X.FillVisibleNodes"}},
      {"a default size rebuilds nothing",
       [](WatchedSlice&) {},
       [](WatchedSlice& w) { w.slice.SetDefaultRowHeight(20); },
       {}},
      // The X tree still holds the Other nodes of the last ranking: it is built again.
      {"a Y field with Top-N active takes two passes",
       withTopN,
       [](WatchedSlice& w) { w.slice.YAxisContainer().AddDimension(w.Field(u"Price"), u"", u""); },
       {u"ClearCells",
        u"X.ClearAxisTree",
        u"Y.ClearAxisTree",
        u"TopN.Reset",
        u"X.Build",
        u"Y.Build",
        u"X.UpdateGoodRecords",
        u"Y.UpdateGoodRecords",
        u"X.RebuildAxisTree",
        u"Y.RebuildAxisTree",
        u"Calculate",
        u"TopN.Rank",
        u"X.Build",
        u"X.UpdateGoodRecords",
        u"Y.UpdateGoodRecords",
        u"X.RebuildAxisTree",
        u"Y.RebuildAxisTree",
        u"Calculate",
        u"X.FillVisibleNodes",
        u"Y.FillVisibleNodes"}},
      {"rows sorted by their totals: the rows are sorted and refilled",
       [](WatchedSlice& w) {
         // Sorting by totals needs rows and a measure to total. The cells are already calculated
         // by then, so the expected trace has a sort and a refill but no Calculate.
         w.slice.YAxisContainer().AddDimension(w.Field(u"City"), u"", u"");
         w.slice.MeasuresContainer().AddMeasure(w.Field(u"Qty"), u"Qty", u"", AgrFunc::af_Sum);
       },
       [](WatchedSlice& w) {
         w.slice.YAxisContainer().SetDefaultTypeSort(TypeSortAxis::md_tsa_ByTotalValue);
       },
       {u"Y.Sort", u"Y.FillVisibleNodes"}},
      {"a row collapsed: the rows are refilled",
       [](WatchedSlice& w) {
         // Two fields on Y give the rows a second level, so that a row of the first has something
         // to collapse.
         w.slice.YAxisContainer().AddDimension(w.Field(u"City"), u"", u"");
         w.slice.YAxisContainer().AddDimension(w.Field(u"Qty"), u"", u"");
         w.slice.MeasuresContainer().AddMeasure(w.Field(u"Price"), u"", u"", AgrFunc::af_Sum);
       },
       [](WatchedSlice& w) { w.slice.YAxisContainer().SetExpanded(0, 0, -1, false); },
       {u"Y.FillVisibleNodes"}},
  };
  SalesCube cube(FiveSales());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    WatchedSlice w(&cube.cube);
    c.Setup(w);
    std::vector<String> steps;
    // Attached only after Setup, so the steps of the preparation are not recorded. It is detached
    // again after Act because the slice holds a plain pointer and the vector, declared later, is
    // destroyed before the slice.
    w.slice.RebuildTrace = &steps;
    c.Act(w);
    w.slice.RebuildTrace = nullptr;
    EXPECT_EQ(steps, c.Steps);
  }
  // Top-N active: a field added to an axis also counts as a Top-N change.
  WatchedSlice w(&cube.cube);
  // Prepares the ranking, whose own alerts the Reset below drops. Adding Day to the other axis
  // must then still report chs_TopNChanged, although the ranking itself was not touched.
  withTopN(w);
  w.Reset();
  w.slice.YAxisContainer().AddDimension(w.Field(u"Day"), u"", u"");
  ASSERT_EQ(w.alerts.size(), 1u);
  EXPECT_TRUE(w.alerts[0].Changes.Contains(C::chs_TopNChanged));
}

// A component that hands every action to a function.
class RelayListener : public Component {
 public:
  // May stay empty: the check in ExecuteAction is needed because calling an empty std::function
  // throws.
  std::function<void(Action&)> OnAction;
  void ExecuteAction(Action& action) override {
    if (OnAction) OnAction(action);
  }
};

// Each block uses a new slice and changes it from a different callback: a listener, OnChanged and
// OnStopChange. In the first two the slice is still sending its alert, so the value is stored
// without a second alert; in the third the batch is already over and a full new one follows.
TEST(OlapSliceBatches, BatchesOpenedWhileTheAlertIsSentAreIgnored) {
  SalesCube cube(FiveSales());
  {
    WatchedSlice w(&cube.cube);
    RelayListener listener;
    w.slice.ListnersManager().AddListner(&listener);
    int heard = 0;
    listener.OnAction = [&](Action&) {
      ++heard;
      w.slice.SetHideRowZeros(true);  // stored, but its batch is ignored
    };
    w.slice.SetHideColZeros(true);
    // One call shows that the setter inside the handler did not send a further alert, which would
    // have come back to this same handler.
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(w.alerts.size(), 1u);
    EXPECT_TRUE(w.slice.HideRowZeros());
    // The counter is balanced again even though a setter ran while the alert was going out.
    EXPECT_EQ(w.slice.ChangeSemaphore(), 0);
    // Unhooked while both objects exist; the listener is declared after the slice and so is
    // destroyed first.
    w.slice.ListnersManager().RemoveListner(&listener);
  }
  {
    WatchedSlice w(&cube.cube);
    int seen = 0;
    w.slice.OnChanged = [&](Component&, const ChangeAlert&) {
      ++seen;
      w.slice.SetDefaultColWidth(w.slice.DefaultColWidth() + 1);
    };
    w.slice.SetHideColZeros(true);
    EXPECT_EQ(seen, 1);
    // The width starts at 100 and the handler adds 1 each time it runs, so 101 confirms a single
    // run.
    EXPECT_EQ(w.slice.DefaultColWidth(), 101);
  }
  {
    // OnStopChange comes after the counter went down: its batch is a new one.
    WatchedSlice w(&cube.cube);
    // Cleared before the handler calls the setter, because the new batch ends inside that call and
    // raises OnStopChange once more.
    bool again = true;
    w.slice.OnStopChange = [&](Component&) {
      if (!again) return;
      again = false;
      w.slice.SetHideRowZeros(true);
    };
    w.slice.SetHideColZeros(true);
    ASSERT_EQ(w.alerts.size(), 2u);
    // The second alert names only the regions of the row setting. X, which belonged to the first
    // batch, is not carried over.
    EXPECT_EQ(w.alerts[1].Regions, (RegionsOfField{R::rf_CapYAx, R::rf_CapFacts}));
  }
}

// An interpreter whose compile request fails.
class FailingInterpreter : public InterpreterStub {
 public:
  using InterpreterStub::InterpreterStub;
  // Reached when a measure's script function changes, that is, in the middle of a batch.
  void NeedCompile() override { throw std::runtime_error("script engine failed"); }
};

TEST(OlapSliceBatches, AFailingStepLeavesNoRebuildStateBehind) {
  SalesCube cube(FiveSales());
  // A copy of the current factory. The replacement below is global, so it has to be put back for
  // the other tests.
  InterpreterFactory saved = CreateInterpreterProc();
  CreateInterpreterProc() = [](platform::components::Component* owner) {
    return std::make_shared<FailingInterpreter>(owner);
  };
  {
    WatchedSlice w(&cube.cube);
    // Restored as soon as the slice exists. The slice keeps the failing interpreter it was built
    // with, while slices created from here on get the usual one.
    CreateInterpreterProc() = saved;
    w.slice.MeasuresContainer().AddMeasure(w.Field(u"Qty"), u"Qty", u"", AgrFunc::af_Sum);
    w.Reset();
    // The exception passes through to the caller of the setter. The three checks after it make
    // sure that the unwinding also closed the batch and emptied its changes.
    EXPECT_THROW(w.slice.MeasuresContainer().GetMeasure(0)->SetScriptFunction(u"f"),
                 std::runtime_error);
    EXPECT_EQ(w.slice.ChangeSemaphore(), 0);
    EXPECT_EQ(w.slice.ChangeCount(), 0);
    EXPECT_TRUE(w.slice.Changes().Empty());
    w.slice.SetHideColZeros(true);
    ASSERT_EQ(w.alerts.size(), 1u);
    // Exact equality, unlike the subset test of the first table: a kind left over from the failed
    // batch would show up here.
    EXPECT_EQ(w.alerts[0].Changes, ChangesInSlice{C::chs_NeedFillVisibleX});

    // A listener that fails while the alert goes out.
    w.slice.OnChanged = [](Component&, const ChangeAlert&) { throw std::runtime_error("x"); };
    // The value was set to true above, so false is a real change. Setting true again would open no
    // batch, and the handler would never get to throw.
    EXPECT_THROW(w.slice.SetHideColZeros(false), std::runtime_error);
    EXPECT_EQ(w.slice.ChangeSemaphore(), 0);
    EXPECT_TRUE(w.slice.Changes().Empty());
  }
  CreateInterpreterProc() = saved;
}

// Follows one slice while its cube changes beneath it. The cube is altered directly and the slice
// is expected to have reacted by the time the call returns, with its alerts as the evidence.
TEST(OlapSliceBatches, CubeAlertsBecomeBatches) {
  SalesCube cube(FiveSales());
  WatchedSlice w(&cube.cube);
  using CC = ChangeInCube;

  // Groups changed: only axes that hold cube fields are rebuilt.
  cube.cube.BeginChange();
  cube.cube.EndChange({CC::chc_GroupsChanged}, 0);
  // No axis holds a field yet, so the slice has nothing to rebuild and stays silent.
  EXPECT_TRUE(w.alerts.empty());
  w.slice.XAxisContainer().AddDimension(w.Field(u"City"), u"", u"");
  w.Reset();
  cube.cube.BeginChange();
  cube.cube.EndChange({CC::chc_GroupsChanged}, 0);
  ASSERT_EQ(w.alerts.size(), 1u);
  // City is on X and Y is empty, so only X is marked for rebuilding.
  EXPECT_TRUE(w.alerts[0].Changes.Contains(C::chs_CapXAxis));
  EXPECT_FALSE(w.alerts[0].Changes.Contains(C::chs_CapYAxis));

  w.Reset();
  // A new caption leaves the data alone, yet it concerns all the places where fields are shown, so
  // all four kinds are expected and nothing else.
  cube.cube.SetCaption(u"Sales");
  ASSERT_EQ(w.alerts.size(), 1u);
  EXPECT_EQ(w.alerts[0].Changes,
            (ChangesInSlice{C::chs_XAxis, C::chs_YAxis, C::chs_Page, C::chs_Fact}));

  // A date part added: its slice field appears; removed: it leaves the axis and the list
  // in one batch that ends when the cube says it is gone.
  cube.Values(3).SplitManager().SetUseDateSplit(true);
  // Turning on the date split is preparation; the alert counted below must come from AddDatePath
  // alone.
  w.Reset();
  cube.cube.AddDatePath(&cube.Field(3), DateType::odt_Year);
  SliceField* year = w.slice.GetSliceFieldByName(u"#Year_Day");
  ASSERT_NE(year, nullptr);
  // The cast checks that the new field is of the date part kind and gives access to GetDateType.
  auto* kind = dynamic_cast<SliceDateSplitCubeField*>(year);
  ASSERT_NE(kind, nullptr);
  EXPECT_EQ(kind->GetDateType(), DateType::odt_Year);
  EXPECT_EQ(year->UVCount(), 2);  // 2023 and 2024
  EXPECT_EQ(year->GetUVOrderByIndex(1), 1);
  ASSERT_EQ(w.alerts.size(), 1u);
  EXPECT_EQ(w.alerts[0].Changes,
            (ChangesInSlice{C::chs_XAxis, C::chs_YAxis, C::chs_Page, C::chs_Fact}));
  // Placed on Y so that the removal below has to take the field off an axis as well as out of the
  // slice's list.
  w.slice.YAxisContainer().AddDimension(year, u"", u"");
  ASSERT_EQ(w.slice.YAxisContainer().Fields().Count(), 1);
  w.Reset();
  cube.cube.RemoveDatePath(&cube.Field(3), DateType::odt_Year);
  // Looked up by name, since the pointer in year must not be used once the date part has been
  // removed.
  EXPECT_EQ(w.slice.GetSliceFieldByName(u"#Year_Day"), nullptr);
  EXPECT_EQ(w.slice.YAxisContainer().Fields().Count(), 0);
  ASSERT_EQ(w.alerts.size(), 1u);
  EXPECT_TRUE(w.alerts[0].Changes.Contains(C::chs_FiltersChanged));
  EXPECT_TRUE(w.alerts[0].Changes.Contains(C::chs_CapYAxis));
  // Taking the field off the axis and dropping it from the list share one batch, and zero shows
  // that this batch was closed.
  EXPECT_EQ(w.slice.ChangeCount(), 0);
}

TEST(OlapSliceBatches, FilterManagerAlertsBecomeBatches) {
  SalesCube cube(FiveSales());
  WatchedSlice w(&cube.cube);
  // One field in each of three regions, so that the checks below can tell that the axis, the page
  // and the measures were really emptied.
  w.slice.XAxisContainer().AddDimension(w.Field(u"City"), u"", u"");
  w.slice.PageContainer().AddFilterField(w.Field(u"Qty"), u"", u"");
  w.slice.MeasuresContainer().AddMeasure(w.Field(u"Price"), u"P", u"", AgrFunc::af_Sum);
  w.Reset();

  // A change of the data: the manager reopens, the slice starts from scratch.
  cube.cube.BeginChange();
  cube.cube.EndChange({ChangeInCube::chc_AppendedData});
  ASSERT_EQ(w.alerts.size(), 1u);
  EXPECT_EQ(w.alerts[0].Type, T::scht_All);
  EXPECT_TRUE(w.alerts[0].Changes.Contains(C::chs_FilterManagerChanged));
  EXPECT_TRUE(w.alerts[0].Changes.Contains(C::chs_Created));
  // No regions are listed when the slice starts from scratch; the type scht_All carries the
  // message. This differs from a plain filter change, which has the same type but names all four
  // regions.
  EXPECT_TRUE(w.alerts[0].Regions.Empty());
  EXPECT_EQ(w.slice.XAxisContainer().Fields().Count(), 0);
  EXPECT_EQ(w.slice.PageContainer().Fields().Count(), 0);
  EXPECT_EQ(w.slice.MeasuresContainer().Count(), 0);
  // The slice fields themselves are there again, one for each of City, Qty, Price and Day, but
  // none is placed in a region.
  EXPECT_EQ(w.slice.SliceFieldCount(), 4);

  // A filter change whose filter is off sends nothing.
  w.slice.GetFilterManager()->UVFilter()->SetActive(false);
  // Called after the filter was switched off, so an alert caused by the switch itself would not be
  // mistaken for one from the value change below.
  w.Reset();
  w.Field(u"City")->SetUVFilterOf(0, false);
  EXPECT_TRUE(w.alerts.empty());
}

// Covers who provides the filter manager. A slice given a cube has a private manager; a slice
// given a manager shares it and takes over its cube. The later steps replace the cube, free it and
// set another.
TEST(OlapSliceBatches, BindingToCubesAndFilterManagers) {
  SalesCube cube(FiveSales());
  SalesCube other(FiveSales());
  WatchedSlice w(&cube.cube);
  // Kept to compare by address later: the refused manager must leave this very object in place.
  FilterManager* own = w.slice.GetFilterManager();
  ASSERT_NE(own, nullptr);
  EXPECT_TRUE(w.slice.OwnsFilterManager());
  EXPECT_EQ(own->GetCube(), &cube.cube);
  EXPECT_TRUE(w.slice.Active());

  // A manager of another cube is refused without a word.
  FilterManager foreign;
  // The manager is declared before the second slice that will use it, and so is destroyed after
  // that slice.
  foreign.SetCube(&other.cube);
  w.Reset();
  w.slice.SetFilterManager(&foreign);
  EXPECT_EQ(w.slice.GetFilterManager(), own);
  EXPECT_TRUE(w.alerts.empty());

  // A shared manager brings its cube; a second slice on it shares the filters.
  WatchedSlice second(nullptr);
  // This slice has no cube, so the manager is accepted and its cube comes with it. The first slice
  // already has a different cube and refused the same manager.
  second.slice.SetFilterManager(&foreign);
  EXPECT_EQ(second.slice.GetCube(), &other.cube);
  EXPECT_FALSE(second.slice.OwnsFilterManager());
  EXPECT_EQ(second.slice.SliceFieldCount(), 4);
  // Another cube for that slice: the shared manager serves the old one, so a private one
  // takes its place.
  second.slice.SetCube(&cube.cube);
  EXPECT_TRUE(second.slice.OwnsFilterManager());
  // The shared manager is not moved to the new cube, so any other slice on it would keep its data.
  EXPECT_EQ(foreign.GetCube(), &other.cube);

  // A cube that is freed leaves the slice without a cube, still with its own manager.
  {
    SalesCube shortLived(FiveSales());
    // The slice is moved to a cube that dies at the end of this block while the slice lives on.
    // Its pointer to the cube must then be cleared, together with the one in its manager.
    w.slice.SetCube(&shortLived.cube);
    EXPECT_EQ(w.slice.SliceFieldCount(), 4);
  }
  EXPECT_EQ(w.slice.GetCube(), nullptr);
  ASSERT_NE(w.slice.GetFilterManager(), nullptr);
  EXPECT_EQ(w.slice.GetFilterManager()->GetCube(), nullptr);
  // The slice fields belong to the cube's fields and go with them.
  EXPECT_EQ(w.slice.SliceFieldCount(), 0);
  EXPECT_FALSE(w.slice.Active());

  // Setting a cube always starts from empty regions.
  w.slice.SetCube(&cube.cube);
  w.slice.XAxisContainer().AddDimension(w.Field(u"City"), u"", u"");
  // The other cube also has a field called City, but the layout is not carried over by name.
  // Setting the same cube again is different: the first table shows that it changes nothing.
  w.slice.SetCube(&other.cube);
  EXPECT_EQ(w.slice.XAxisContainer().Fields().Count(), 0);
  EXPECT_EQ(w.slice.SliceFieldCount(), 4);
}

// Each step alters what X holds or what is filtered and then reads the sort kind of Y. The
// deciding point is whether X has fields at that moment.
TEST(OlapSliceBatches, SortBySelectionGoesBackWhenTheOtherAxisChanges) {
  SalesCube cube(FiveSales());
  WatchedSlice w(&cube.cube);
  AxisContainer& y = w.slice.YAxisContainer();
  y.SetDefaultTypeSort(TypeSortAxis::md_tsa_BySelected);
  // A filter while X has no fields keeps it.
  w.Field(u"City")->SetUVFilterOf(0, false);
  EXPECT_EQ(y.DefaultTypeSort(), TypeSortAxis::md_tsa_BySelected);
  // A field added to X does not.
  w.slice.XAxisContainer().AddDimension(w.Field(u"Qty"), u"", u"");
  EXPECT_EQ(y.DefaultTypeSort(), TypeSortAxis::md_tsa_ByAxisValue);
  // With a field on X a filter alone resets it too.
  y.SetDefaultTypeSort(TypeSortAxis::md_tsa_BySelected);
  // Takes back the filter set earlier, so the value really changes and a batch runs.
  w.Field(u"City")->SetUVFilterOf(0, true);
  EXPECT_EQ(y.DefaultTypeSort(), TypeSortAxis::md_tsa_ByAxisValue);
}

// Works through one layout step by step. The City field on X and the Qty measure placed at the
// start are used by all the checks that follow.
TEST(OlapSliceBatches, LayoutCommandsAndLookups) {
  SalesCube cube(FiveSales());
  WatchedSlice w(&cube.cube);
  // The pointers follow the container objects and not their roles: after a transpose x is what
  // YAxisContainer returns.
  AxisContainer* x = &w.slice.XAxisContainer();
  AxisContainer* y = &w.slice.YAxisContainer();
  x->AddDimension(w.Field(u"City"), u"", u"");
  x->Fields().GetItem(0)->SetSortDirection(SortDirection::olsd_Desc);
  w.slice.MeasuresContainer().AddMeasure(w.Field(u"Qty"), u"Qty", u"", AgrFunc::af_Sum);
  w.slice.MeasuresContainer().MoveToContainer(x);
  // Remembered before the first transpose, so that it can be compared after the second one has
  // restored the layout.
  const bool baseIsX = w.slice.MeasuresContainer().BaseAxisIsX();

  w.slice.Transpose();
  // Transposing swaps the two containers as a whole instead of moving fields between them. That is
  // why the fields, their sort direction and the link to the measures survive, and only the region
  // of each container changes.
  EXPECT_EQ(&w.slice.YAxisContainer(), x);
  EXPECT_EQ(x->Region(), R::rf_CapYAx);
  EXPECT_EQ(y->Region(), R::rf_CapXAx);
  EXPECT_EQ(w.slice.MeasuresContainer().Container(), x);
  w.slice.Transpose();
  EXPECT_EQ(&w.slice.XAxisContainer(), x);
  EXPECT_EQ(x->Fields().GetItem(0)->GetSortDirection(), SortDirection::olsd_Desc);
  EXPECT_EQ(w.slice.MeasuresContainer().BaseAxisIsX(), baseIsX);

  EXPECT_EQ(w.slice.GetFieldsOfRegion(R::rf_None), nullptr);
  // The facts region has no axis container, but it does have a field list, which the next check
  // obtains from the measures container.
  EXPECT_EQ(w.slice.GetContainerOfRegion(R::rf_CapFacts), nullptr);
  EXPECT_EQ(w.slice.GetFieldsOfRegion(R::rf_CapFacts),
            &w.slice.MeasuresContainer().GetMeasureFields());
  // Preset to a value that is not expected, so the check proves that the search writes rf_None
  // when it finds nothing.
  RegionOfField region = R::rf_Page;
  EXPECT_LT(w.slice.FindSliceFieldInRegions(w.Field(u"Price"), region), 0);
  EXPECT_EQ(region, R::rf_None);
  EXPECT_EQ(w.slice.FindSliceFieldInRegions(w.Field(u"City"), region), 0);
  EXPECT_EQ(region, R::rf_CapXAx);
  EXPECT_TRUE(w.slice.HasDimension(u"City"));
  EXPECT_FALSE(w.slice.HasDimension(u"Price"));
  EXPECT_TRUE(w.slice.HasMeasure(u"Qty"));

  // The total position of both axes and all their fields in one batch.
  w.Reset();
  // Both axes and their fields are set inside one batch, so the caller sees a single alert rather
  // than one for each change.
  w.slice.SetTotalPosition(TotalPosition::oltp_Hide);
  EXPECT_EQ(w.alerts.size(), 1u);
  EXPECT_EQ(x->GrandTotalPosition(), TotalPosition::oltp_Hide);
  EXPECT_EQ(x->Fields().GetItem(0)->GetTotalPosition(), TotalPosition::oltp_Hide);

  // Fields in no region lose their filters when the switch asks for it.
  w.Field(u"Price")->SetUVFilterOf(0, false);
  // City is on X and Price is in no region. Both get one filtered value here, so that turning the
  // switch on can show that it clears the filter of Price at once and leaves the one of City.
  w.Field(u"City")->SetUVFilterOf(0, false);
  w.slice.SetClearUnattachedFieldsFilter(true);
  EXPECT_EQ(w.Field(u"Price")->UVFilteredValuesCount(), 0);
  EXPECT_EQ(w.Field(u"City")->UVFilteredValuesCount(), 1);
}

TEST(OlapSliceBatches, InterpreterCallsInOrder) {
  SalesCube cube(FiveSales());
  WatchedSlice w(&cube.cube);
  // The pointer only borrows the interpreter that the slice holds; it is used to read the log of
  // calls.
  auto* stub = dynamic_cast<InterpreterStub*>(w.slice.Interpreter().get());
  ASSERT_NE(stub, nullptr);
  EXPECT_EQ(stub->Owner(), &w.slice);
  w.slice.YAxisContainer().AddDimension(w.Field(u"City"), u"", u"");
  w.slice.YAxisContainer().Fields().GetItem(0)->SetAdditionalTotalExpression(u"y");
  w.slice.PageContainer().AddFilterField(w.Field(u"Qty"), u"", u"");
  w.slice.PageContainer().Fields().GetItem(0)->SetAdditionalTotalExpression(u"page");
  w.slice.MeasuresContainer().AddMeasure(w.Field(u"Price"), u"P", u"", AgrFunc::af_Sum);
  w.slice.MeasuresContainer().GetMeasure(0)->SetExpression(u"m");
  w.slice.MeasuresContainer().GetMeasure(0)->SetFilterExpression(u"mf");
  w.slice.XAxisContainer().SetAdditionalGrandTotalExpression(u"gx");

  // The setters above may already have logged calls, so only those from this index on are
  // compared.
  const size_t before = stub->CallLog().size();
  w.slice.InitInterpreter(nullptr);
  const std::vector<String> calls(stub->CallLog().begin() + static_cast<ptrdiff_t>(before),
                                  stub->CallLog().end());
  // The order is fixed by InitInterpreter and not by the setup, which set the Y expression first
  // and the page next. Variables come before expressions, followed by the measure, its filter, the
  // page, the Y field and finally the grand total of X.
  EXPECT_EQ(calls, (std::vector<String>{
                       u"AddVariable Dimensions TDimensions", u"AddVariable Measures TMeasures",
                       u"AddVariable SliceFields TolSliceFields",
                       u"AddVariable CustomObject TolCustomObject", u"AddExpression m",
                       u"AddExpression mf", u"AddExpression page", u"AddExpression y",
                       u"AddExpression gx"}));

  // A script change asks for a compile; Clear empties the script to the language's frame.
  w.slice.MeasuresContainer().GetMeasure(0)->SetScriptFunction(u"f");
  EXPECT_EQ(stub->CallLog().back(), u"NeedCompile");
  w.slice.Clear();
  EXPECT_EQ(w.slice.ScriptLines().Count(), 3);
  EXPECT_EQ(w.slice.ScriptLines().Get(2), u"end.");
  // The search starts at the remembered index, so a Clear logged earlier, for example while the
  // slice was created, would not satisfy it.
  EXPECT_NE(std::find(stub->CallLog().begin() + static_cast<ptrdiff_t>(before),
                      stub->CallLog().end(), u"Clear"),
            stub->CallLog().end());
  EXPECT_EQ(w.slice.MeasuresContainer().Count(), 0);
}

}  // namespace
}  // namespace qv::olap::slice_test
