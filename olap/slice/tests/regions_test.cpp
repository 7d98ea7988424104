// Regions of a slice: adding, moving and removing fields with the events that may refuse,
// the place of the measures among the fields, Top-N on the move, slice fields (captions,
// sizes, order, trees, filters) and the XML elements of fields, containers and axis fields.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/stream.h"
#include "olap/cube/field_filters.h"
#include "olap/cube/filter_manager.h"
#include "olap/cube/tree.h"
#include "olap/slice/axis_container.h"
#include "olap/slice/axis_field.h"
#include "olap/slice/measures_container.h"
#include "olap/slice/slice_field.h"
#include "olap/slice/slice_field_kinds.h"
#include "olap/slice/tests/slice_test_cube.h"
#include "olap/slice/top_n.h"
#include "platform/storage/xml_items.h"

namespace qv::olap::slice_test {
namespace {

using C = ChangeInSlice;
using R = RegionOfField;

std::vector<String> NamesOf(const FieldsContainer& container) {
  std::vector<String> names;
  for (int32_t i = 0; i < container.Fields().Count(); ++i)
    names.push_back(container.Fields().GetItem(i)->GetSliceField()->FieldName());
  return names;
}

TEST(OlapSliceRegions, MovesKeepTheMeasuresInTheirPlace) {
  struct Case {
    const char* Name;
    int32_t StartPosition;  // of the measures among City, Qty on X
    const char16_t* Field;  // moved or added
    int32_t Index;
    bool BeforeMeasures;
    std::vector<String> Fields;
    int32_t Position;
    bool Alert;
  };
  const Case cases[] = {
      {"new field in front", 1, u"Price", 0, true, {u"Price", u"City", u"Qty"}, 2, true},
      {"new field at the measures, before them",
       1,
       u"Price",
       1,
       true,
       {u"City", u"Price", u"Qty"},
       2,
       true},
      {"new field at the measures, after them",
       1,
       u"Price",
       1,
       false,
       {u"City", u"Price", u"Qty"},
       1,
       true},
      {"new field after the measures", 1, u"Price", 2, true, {u"City", u"Qty", u"Price"}, 1, true},
      {"own place: the measures go after it", 0, u"City", 0, true, {u"City", u"Qty"}, 1, true},
      {"own place: the measures go before it", 2, u"Qty", 1, false, {u"City", u"Qty"}, 1, true},
      {"own place, measures elsewhere: nothing", 2, u"City", 0, true, {u"City", u"Qty"}, 2, false},
      {"beyond the end: the last place", 0, u"City", 10, true, {u"Qty", u"City"}, 0, true},
      {"down onto the measures", 1, u"City", 1, true, {u"Qty", u"City"}, 2, true},
      {"up over the measures", 1, u"Qty", 0, true, {u"Qty", u"City"}, 2, true},
  };
  SalesCube cube(FiveSales());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    WatchedSlice w(&cube.cube);
    AxisContainer& x = w.slice.XAxisContainer();
    x.AddDimension(w.Field(u"City"), u"", u"");
    x.AddDimension(w.Field(u"Qty"), u"", u"");
    MeasuresContainer& m = w.slice.MeasuresContainer();
    m.AddMeasure(w.Field(u"Price"), u"Sum", u"", AgrFunc::af_Sum);
    m.MoveToContainer(&x);
    m.SetPosition(c.StartPosition);
    ASSERT_EQ(m.Position(), c.StartPosition);
    w.Reset();
    EXPECT_TRUE(x.AddFieldToRegion(w.Field(c.Field), c.Index, u"", u"", c.BeforeMeasures));
    EXPECT_EQ(NamesOf(x), c.Fields);
    EXPECT_EQ(m.Position(), c.Position);
    EXPECT_EQ(!w.alerts.empty(), c.Alert);
  }
}

TEST(OlapSliceRegions, FieldsTravelBetweenRegions) {
  SalesCube cube(FiveSales());
  WatchedSlice w(&cube.cube);
  AxisContainer& x = w.slice.XAxisContainer();
  AxisContainer& y = w.slice.YAxisContainer();
  PageContainer& page = w.slice.PageContainer();
  MeasuresContainer& m = w.slice.MeasuresContainer();

  EXPECT_EQ(page.AddFilterField(w.Field(u"City"), u"", u""), 0);
  EXPECT_EQ(page.AddFilterField(w.Field(u"Qty"), u"", u"Quantity"), 1);
  AxisField* qty = page.Fields().GetItem(1);
  EXPECT_EQ(qty->Caption(), u"Quantity");
  EXPECT_EQ(qty->Name(), u"Qty");
  EXPECT_EQ(page.Fields().GetItem(0)->Caption(), u"Town");  // the display label
  // The measures at the start of the page region; the page shows them as level 0 when
  // their position is -1.
  EXPECT_EQ(page.InsertMeasuresField(0), 0);
  EXPECT_EQ(m.Container(), &page);
  m.StorePosition(-1);
  EXPECT_EQ(page.MeasuresLevel(), 0);
  EXPECT_EQ(page.MeasuresPosition(), 2);
  m.StorePosition(0);

  // From the page to Y: the same object, the page loses it, the measures slide.
  w.Reset();
  EXPECT_TRUE(y.AddFieldToRegion(w.Field(u"Qty"), 0, u"", u"", true));
  EXPECT_EQ(y.Fields().GetItem(0), qty);
  EXPECT_EQ(page.Fields().Count(), 1);
  ASSERT_EQ(w.alerts.size(), 1u);
  EXPECT_TRUE(w.alerts[0].Changes.Contains(C::chs_CapYAxis));
  EXPECT_TRUE(w.alerts[0].Changes.Contains(C::chs_CapPage));
  EXPECT_TRUE(page.ContainField(w.Field(u"City")));
  EXPECT_FALSE(page.ContainField(w.Field(u"Qty")));

  // Measures on an axis are its last level at position -1.
  x.AddDimension(w.Field(u"Price"), u"", u"");
  m.MoveToContainer(&x);
  m.StorePosition(-1);
  x.RefreshLevelPositions();
  EXPECT_EQ(x.MeasuresPosition(), 1);
  EXPECT_EQ(x.MeasuresLevel(), 1);
  // Back to their own region: the start of the page.
  EXPECT_TRUE(x.DeleteMeasuresField());
  EXPECT_EQ(m.Container(), &page);
  EXPECT_EQ(m.Position(), 0);
  EXPECT_FALSE(page.DeleteMeasuresField());

  // A position counted with the measures: measures at 1 among City | M | Day.
  page.AddFilterField(w.Field(u"Day"), u"", u"");
  m.SetPosition(1);
  EXPECT_TRUE(page.MoveFieldToPosition(w.Field(u"Qty"), 2, u"", u""));
  EXPECT_EQ(NamesOf(page), (std::vector<String>{u"City", u"Qty", u"Day"}));
  EXPECT_EQ(m.Position(), 1);

  // Deleting a field before the measures moves them down with it.
  page.DeleteField(0);
  EXPECT_EQ(m.Position(), 0);
  page.DeleteField(5);  // beyond the list: nothing
  EXPECT_EQ(page.Fields().Count(), 2);
  w.slice.RemoveSliceFieldFromContainers(w.Field(u"Price"));
  EXPECT_EQ(x.Fields().Count(), 0);
  EXPECT_EQ(x.AddDimension(nullptr, u"", u""), -1);
}

TEST(OlapSliceRegions, EventsMayRefuseAndAreSilentWhileLoading) {
  SalesCube cube(FiveSales());
  WatchedSlice w(&cube.cube);
  std::vector<std::pair<int32_t, R>> added;
  std::vector<String> asked;
  bool allowAdd = false;
  bool allowRemove = false;
  w.slice.OnBeforeAddSliceFieldToRegion = [&](const String& name, R region, bool& allow) {
    asked.push_back(name + u"@" + core::IntToStr(static_cast<int32_t>(region)));
    allow = allowAdd;
  };
  w.slice.OnBeforeRemoveSliceFieldFromRegion = [&](const String&, R, bool& allow) {
    allow = allowRemove;
  };
  w.slice.OnAfterAddSliceFieldToRegion = [&](int32_t index, R region) {
    added.emplace_back(index, region);
  };
  AxisContainer& x = w.slice.XAxisContainer();
  MeasuresContainer& m = w.slice.MeasuresContainer();

  EXPECT_EQ(x.AddDimension(w.Field(u"City"), u"Town", u""), -1);
  EXPECT_EQ(m.AddMeasure(w.Field(u"Qty"), u"Q", u"", AgrFunc::af_Sum), 0);  // the count
  EXPECT_EQ(m.Count(), 0);
  EXPECT_EQ(x.InsertMeasuresField(0), -1);
  EXPECT_EQ(asked, (std::vector<String>{u"Town@1", u"Q@3", u"Measures@1"}));
  EXPECT_TRUE(w.alerts.empty());
  EXPECT_TRUE(added.empty());

  allowAdd = true;
  EXPECT_EQ(x.AddDimension(w.Field(u"City"), u"", u""), 0);
  EXPECT_EQ(m.AddMeasure(w.Field(u"Qty"), u"Q", u"", AgrFunc::af_Sum), 0);
  EXPECT_EQ(added, (std::vector<std::pair<int32_t, R>>{{0, R::rf_CapXAx}, {0, R::rf_CapFacts}}));

  // Removal refused, then allowed.
  w.Reset();
  x.DeleteField(0);
  m.DeleteMeasure(0);
  EXPECT_EQ(x.Fields().Count(), 1);
  EXPECT_EQ(m.Count(), 1);
  EXPECT_TRUE(w.alerts.empty());
  allowRemove = true;
  x.DeleteField(0);
  EXPECT_EQ(x.Fields().Count(), 0);

  // While a schema is read no event is raised.
  allowAdd = false;
  asked.clear();
  w.slice.SetLoading(true);
  EXPECT_EQ(x.AddDimension(w.Field(u"Qty"), u"", u""), 0);
  w.slice.SetLoading(false);
  EXPECT_TRUE(asked.empty());
}

TEST(OlapSliceRegions, TopNOnTheMove) {
  SalesCube cube(FiveSales());
  WatchedSlice w(&cube.cube);
  AxisContainer& x = w.slice.XAxisContainer();
  AxisContainer& y = w.slice.YAxisContainer();
  MeasuresContainer& m = w.slice.MeasuresContainer();
  x.AddDimension(w.Field(u"City"), u"", u"");
  y.AddDimension(w.Field(u"Qty"), u"", u"");
  m.AddMeasure(w.Field(u"Price"), u"P", u"", AgrFunc::af_Sum);
  TopNs& topNs = w.slice.TopNs();
  TopNProcessor& city = x.Fields().GetItem(0)->TopNProcessor();
  TopNProcessor& qty = y.Fields().GetItem(0)->TopNProcessor();

  topNs.SetTopN(x.Fields().GetItem(0), m.GetMeasure(0), TopType::ttMax, 2, true);
  EXPECT_EQ(topNs.ActiveCount(), 1);
  EXPECT_TRUE(topNs.NeedSortXAxis());
  // Between the axes an active Top-N stays while it is the only one.
  y.AddFieldToRegion(w.Field(u"City"), 0, u"", u"", true);
  EXPECT_TRUE(city.Active());
  // With a second active one it goes.
  topNs.SetTopN(y.Fields().GetItem(1), m.GetMeasure(0), TopType::ttMin, 1, true);
  EXPECT_FALSE(city.Active());  // an Other-node Top-N clears its own axis
  x.AddFieldToRegion(w.Field(u"City"), 0, u"", u"", true);
  city.SetActive(true);
  EXPECT_EQ(topNs.ActiveCount(), 2);
  y.AddFieldToRegion(w.Field(u"City"), 0, u"", u"", true);
  EXPECT_FALSE(city.Active());
  EXPECT_EQ(topNs.ActiveCount(), 1);
  // To the page region it always goes.
  w.slice.PageContainer().AddFilterField(w.Field(u"Qty"), u"", u"");
  EXPECT_FALSE(qty.Active());
  EXPECT_EQ(topNs.ActiveCount(), 0);

  // A filter-mode Top-N clears every other one; deleting its measure deactivates it.
  y.AddFieldToRegion(w.Field(u"Qty"), 0, u"", u"", true);
  topNs.SetTopN(y.Fields().GetItem(0), m.GetMeasure(0), TopType::ttMax, 3, true);
  topNs.SetTopN(y.Fields().GetItem(1), m.GetMeasure(0), TopType::ttMax, 3, false);
  EXPECT_EQ(topNs.ActiveCount(), 1);
  EXPECT_TRUE(topNs.AsFilter());
  EXPECT_EQ(topNs.FilterTopN(), &city);
  EXPECT_FALSE(topNs.NeedSortYAxis());
  m.DeleteMeasure(0);
  EXPECT_EQ(topNs.ActiveCount(), 0);
  EXPECT_FALSE(city.Active());
  EXPECT_EQ(city.Measure(), nullptr);
  EXPECT_EQ(topNs.FilterTopN(), nullptr);
}

TEST(OlapSliceRegions, SliceFieldCaptionsSizesAndOrder) {
  SalesCube cube(FiveSales());
  WatchedSlice w(&cube.cube);
  SliceFields& fields = w.slice.GetSliceFields();
  SliceField* city = w.Field(u"City");
  EXPECT_EQ(fields.IndexOfField(u"cITY"), fields.IndexOfField(u"City"));
  EXPECT_EQ(fields.GetItemByCaption(u"town"), city);
  EXPECT_EQ(fields.GetItemByCubeField(&cube.Field(0)), city);
  EXPECT_EQ(fields.GetItemByCubeField(nullptr), nullptr);

  // Ordered by caption: Day, Price, Qty, Town; a new caption re-sorts at once.
  auto byOrder = [&] {
    std::vector<String> names;
    for (int32_t o = 0; o < fields.Count(); ++o)
      names.push_back(fields.GetItemsByOrder(o)->FieldName());
    return names;
  };
  EXPECT_EQ(byOrder(), (std::vector<String>{u"Day", u"Price", u"Qty", u"City"}));
  city->SetCaption(u"A town");
  EXPECT_EQ(byOrder(), (std::vector<String>{u"City", u"Day", u"Price", u"Qty"}));
  w.slice.SetFieldsOrder(FieldsOrder::olfloByDataSet);
  EXPECT_EQ(byOrder(), (std::vector<String>{u"City", u"Qty", u"Price", u"Day"}));
  w.slice.OnFieldsListSortCompare = [](const String& a, const String& b) {
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
  };
  w.slice.SetFieldsOrder(FieldsOrder::olfloCustom);
  EXPECT_EQ(byOrder(), (std::vector<String>{u"Qty", u"Day", u"City", u"Price"}));

  // The empty caption shows the name; a region field follows a rename unless it has a
  // caption of its own.
  w.slice.XAxisContainer().AddDimension(city, u"", u"");
  w.slice.YAxisContainer().AddDimension(w.Field(u"Qty"), u"", u"Amount");
  city->SetCaption(u"Place");
  EXPECT_EQ(w.slice.XAxisContainer().Fields().GetItem(0)->Caption(), u"Place");
  w.Field(u"Qty")->SetCaption(u"Pieces");
  EXPECT_EQ(w.slice.YAxisContainer().Fields().GetItem(0)->Caption(), u"Amount");
  city->SetCaption(u"");
  EXPECT_EQ(city->Caption(), u"City");

  // Sizes equal to the default are stored as 0 and raise nothing a second time.
  w.Reset();
  city->SetHeight(18);
  EXPECT_TRUE(w.alerts.empty());
  city->SetHeight(30);
  city->SetHeight(18);
  EXPECT_EQ(city->Height(), 0);
  ASSERT_EQ(w.alerts.size(), 2u);
  EXPECT_EQ(w.alerts[0].Changes, ChangesInSlice{C::chs_XHeight});
  city->SetWidth(100);
  EXPECT_EQ(w.alerts.size(), 2u);

  // All values on the page only stores; on an axis it rebuilds it.
  w.slice.PageContainer().AddFilterField(w.Field(u"Price"), u"", u"");
  w.Reset();
  w.Field(u"Price")->SetShowAllValues(true);
  EXPECT_TRUE(w.Field(u"Price")->ShowAllValues());
  EXPECT_TRUE(w.alerts.empty());
  city->SetShowAllValues(true);
  ASSERT_EQ(w.alerts.size(), 1u);
  EXPECT_EQ(w.alerts[0].Changes, ChangesInSlice{C::chs_CapXAxis});
  w.Reset();
  city->SetCollapsed(true);
  ASSERT_EQ(w.alerts.size(), 1u);
  EXPECT_EQ(w.alerts[0].Changes, ChangesInSlice{C::chs_ExpandXNode});

  // Display labels: reset takes the cube's, an update follows only unchanged captions.
  w.slice.ResetDisplayLabelOfFields();
  EXPECT_EQ(city->Caption(), u"Town");
  w.slice.UpdateDisplayLabel(&cube.Field(0), u"Municipality");
  EXPECT_EQ(city->Caption(), u"Municipality");
  w.Field(u"Qty")->SetCaption(u"Pieces");
  w.slice.UpdateDisplayLabel(&cube.Field(1), u"Count");
  EXPECT_EQ(w.Field(u"Qty")->Caption(), u"Pieces");
}

TEST(OlapSliceRegions, SliceFieldTreesAndFilters) {
  SalesCube cube(FiveSales());
  cube.Values(3).SplitManager().SetUseDateSplit(true);
  cube.cube.AddDatePath(&cube.Field(3), DateType::odt_Year);
  WatchedSlice w(&cube.cube);
  ASSERT_EQ(w.slice.SliceFieldCount(), 5);
  // A split field right after its master, under it in the tree.
  EXPECT_EQ(w.slice.GetSliceField(4)->FieldName(), u"#Year_Day");
  std::unique_ptr<Tree> tree = w.slice.GetSliceFields().BuildTree();
  TreeNode* day = tree->FindByData(w.Field(u"Day"));
  ASSERT_NE(day, nullptr);
  ASSERT_NE(day->FirstChild, nullptr);
  EXPECT_EQ(day->FirstChild->Data, w.Field(u"#Year_Day"));
  EXPECT_EQ(day->Parent->Parent, nullptr);  // under the hidden root

  // The value list of the filter popup, with and without the unavailable values.
  SliceField* city = w.Field(u"City");
  ASSERT_EQ(city->UVCount(), 3);
  std::unique_ptr<Tree> values = city->BuildUVTree(false);
  int32_t n = 0;
  for (TreeNode* v = values->First(); v; v = v->NextSibling) {
    EXPECT_EQ(v->Tag, 256);
    ++n;
  }
  EXPECT_EQ(n, 3);
  // Oslo filtered out: the values of the other fields that only Oslo holds are unavailable.
  city->SetUVFilterOfValue(core::Variant(u"Oslo"), false);
  EXPECT_FALSE(city->GetUVFilterOfValue(core::Variant(u"Oslo")));
  EXPECT_TRUE(city->GetUVFilterOfValue(core::Variant(u"Bergen")));
  EXPECT_EQ(city->UVFilteredValuesCount(), 1);
  SliceField* qty = w.Field(u"Qty");
  std::unique_ptr<Tree> available = qty->BuildUVTree(true);
  n = 0;
  for (TreeNode* v = available->First(); v; v = v->NextSibling) ++n;
  EXPECT_EQ(n, qty->UVAvailableCount());
  EXPECT_LT(n, qty->UVCount());

  // A batch of the field filter: one alert for several clicks, none when rolled back.
  w.Reset();
  city->BeginUpdateFieldFilter();
  city->SetUVFilterOf(0, false);
  city->SetUVFilterOf(1, false);
  EXPECT_TRUE(city->EndUpdateFieldFilter());
  EXPECT_EQ(w.alerts.size(), 1u);
  city->SetAllFilter();
  EXPECT_EQ(city->UVFilteredValuesCount(), 0);
  // The grayed state changes nothing.
  w.Reset();
  city->SetUVFilterStateOfGroup(0, CheckState::csGrayed);
  EXPECT_TRUE(w.alerts.empty());
}

// The slice's schema text without its time stamp.
String SchemaText(Slice& slice) {
  platform::storage::XMLDocument doc;
  slice.SaveToXML(doc, {});
  doc.Root().SetProp(u"timestamp", u"");
  return doc.AsText();
}

TEST(OlapSliceRegions, FieldsAndContainersRoundTripThroughXml) {
  SalesCube cube(FiveSales());
  WatchedSlice w(&cube.cube);
  AxisContainer& x = w.slice.XAxisContainer();
  AxisContainer& y = w.slice.YAxisContainer();
  PageContainer& page = w.slice.PageContainer();
  MeasuresContainer& m = w.slice.MeasuresContainer();
  page.AddFilterField(w.Field(u"Day"), u"", u"When");
  page.SetAlignment(Alignment::taCenter);
  x.AddDimension(w.Field(u"City"), u"City field", u"");
  AxisField* city = x.Fields().GetItem(0);
  city->SetSortDirection(SortDirection::olsd_Desc);
  city->SetTotalPosition(TotalPosition::oltp_After);
  city->SetUseTotalPositionFromMeasure(true);
  city->SetAdditionalTotalFunctions({AgrFunc::af_Avg, AgrFunc::af_Sum});
  city->SetAdditionalTotalScriptFunction(u"Totals");
  city->SetAdditionalTotalExpression(u"[Qty] * 2");
  city->SetCaptionWidth(140);
  city->SetAlignment(Alignment::taRightJustify);
  y.AddDimension(w.Field(u"Qty"), u"", u"");
  w.Field(u"Qty")->SetWidth(60);
  w.Field(u"Qty")->SetPopupShowAvailable(true);
  w.Field(u"City")->SetCaption(u"Place");
  m.AddMeasure(w.Field(u"Price"), u"Total", u"Price total", AgrFunc::af_Sum);
  m.AddMeasure(nullptr, u"Counter", u"", AgrFunc::af_Count);
  MeasureField* total = m.GetMeasure(0);
  total->SetDisplayAs(DisplayAs::da_GrandTotalPercent);
  total->SetDefaultTotalPosition(TotalPosition::oltp_Hide);
  total->SetUseDifferentAggForTotals(true);
  total->SetAgrFuncForTotals(AgrFunc::af_Max);
  total->SetConflictResolve(TotalsConflictResolve::tcrUseYAxis);
  total->SetExpression(u"[Price]+1");
  total->SetScriptFunction(u"Calc");
  total->SetScriptOrder(3);
  total->SetChangeNullToZero(true);
  total->SetSliceFieldExtra(w.Field(u"Qty"));
  m.GetMeasure(1)->SetVisible(false);
  m.SetCaption(u"Values");
  m.MoveToContainer(&y);
  m.SetPosition(0);
  w.slice.InternalSetSelected(1, -1, -1, -1, -1);
  w.slice.SetHideRowZeros(true);

  const String first = SchemaText(w.slice);
  EXPECT_NE(first.find(u"AgrFunc=\"af_Avg\""), String::npos);
  EXPECT_NE(first.find(u"SortDirection=\"olsd_Desc\""), String::npos);

  // Loaded into a second slice of the cube and saved again: the same text.
  WatchedSlice second(&cube.cube);
  platform::storage::XMLDocument doc;
  w.slice.SaveToXML(doc, {});
  ASSERT_TRUE(second.slice.LoadFromXML(doc));
  EXPECT_EQ(SchemaText(second.slice), first);
  ASSERT_EQ(second.slice.XAxisContainer().Fields().Count(), 1);
  AxisField* loaded = second.slice.XAxisContainer().Fields().GetItem(0);
  EXPECT_EQ(loaded->CountAdditionalTotalFunctions(), 2);
  EXPECT_EQ(loaded->GetAdditionalTotalFunction(0), AgrFunc::af_Sum);
  EXPECT_EQ(loaded->GetAdditionalTotalFunction(1), AgrFunc::af_Avg);
  EXPECT_EQ(loaded->GetAdditionalTotalFunction(2), AgrFunc::af_None);
  EXPECT_EQ(loaded->AdditionalTotalScriptFunction(), u"Totals");
  EXPECT_EQ(loaded->AdditionalTotalExpression(), u"[Qty] * 2");
  EXPECT_EQ(loaded->StoredCaptionWidth(), 140);
  EXPECT_EQ(second.slice.MeasuresContainer().Container(), &second.slice.YAxisContainer());
  EXPECT_EQ(second.slice.MeasuresContainer().GetMeasure(0)->SliceFieldExtra()->FieldName(), u"Qty");
  EXPECT_EQ(second.slice.MeasuresContainer().GetMeasure(1)->Caption(), u"Count of (counter)");
  EXPECT_TRUE(second.slice.HideRowZeros());
  EXPECT_EQ(second.slice.SelectedMeasure(), 1);
  EXPECT_EQ(second.alerts.back().Type, SliceChangeType::scht_All);
  EXPECT_TRUE(second.alerts.back().Changes.Contains(C::chs_Load));
  EXPECT_FALSE(second.slice.Loading());

  // Through a stream, as the cube's refresh carries it.
  core::MemoryStream stream;
  w.slice.SaveToStream(stream, {});
  stream.SetPosition(0);
  WatchedSlice third(&cube.cube);
  EXPECT_TRUE(third.slice.LoadSchema(stream));
  EXPECT_EQ(SchemaText(third.slice), first);
  core::MemoryStream tiny;
  tiny.Write("<", 1);
  tiny.SetPosition(0);
  EXPECT_FALSE(third.slice.LoadSchema(tiny));
}

TEST(OlapSliceRegions, XmlOfAnotherCubeLoadsWhatMatches) {
  SalesCube cube(FiveSales());
  WatchedSlice w(&cube.cube);
  platform::storage::XMLDocument doc;
  doc.SetAsText(
      u"<?xml version=\"1.0\"?><slice version=\"2\">"
      u"<fields><field name=\"Nowhere\" caption=\"x\"/><field name=\"qty\" caption=\"Q\" "
      u"Height=\"18\" PopupWidth=\"200\"/></fields>"
      u"<xaxis_fields alignment=\"taWrong\"><fields>"
      u"<field name=\"a\" field_name=\"Missing\"/>"
      u"<field name=\"\" caption=\"Town\" field_name=\"City\" SortDirection=\"olsd_Sideways\" "
      u"TotalPosition=\"oltp_After\" alignment=\"taOdd\" captionwidth=\"100\">"
      u"<AdditionalTotals><Total AgrFunc=\"af_Nonsense\"/><Total AgrFunc=\"af_Max\"/>"
      u"</AdditionalTotals><AdditionalTotals><Total AgrFunc=\"af_Min\"/></AdditionalTotals>"
      u"</field></fields></xaxis_fields>"
      u"<measure_fields Region=\"X\" Position=\"7\"><fields>"
      u"<field name=\"m\" field_name=\"Gone\" AgrFunc=\"af_Sum\"/>"
      u"<field name=\"n\" field_name=\"Price\" AgrFunc=\"af_Bad\" DisplayAs=\"da_Odd\" "
      u"DefaultTotalPosition=\"x\" ConflictResolve=\"y\" Visible=\"True\"/>"
      u"</fields></measure_fields></slice>");
  ASSERT_TRUE(w.slice.LoadFromXML(doc));
  EXPECT_EQ(w.Field(u"Qty")->Caption(), u"Q");
  EXPECT_EQ(w.Field(u"Qty")->Height(), 0);
  EXPECT_EQ(w.Field(u"Qty")->PopupWidth(), 200);
  AxisContainer& x = w.slice.XAxisContainer();
  EXPECT_EQ(x.GetAlignment(), Alignment::taLeftJustify);
  ASSERT_EQ(x.Fields().Count(), 1);
  AxisField* city = x.Fields().GetItem(0);
  EXPECT_EQ(city->Name(), u"Town");  // an empty name takes the caption
  EXPECT_EQ(city->GetSortDirection(), SortDirection::olsd_Asc);
  EXPECT_EQ(city->GetTotalPosition(), TotalPosition::oltp_After);
  EXPECT_EQ(city->GetAlignment(), Alignment::taLeftJustify);
  EXPECT_EQ(city->StoredCaptionWidth(), 0);
  EXPECT_EQ(city->CaptionWidth(), 100);
  EXPECT_EQ(city->AdditionalTotalFunctions(), SetAgrFunc{AgrFunc::af_Max});
  MeasuresContainer& m = w.slice.MeasuresContainer();
  ASSERT_EQ(m.Count(), 1);
  MeasureField* n = m.GetMeasure(0);
  EXPECT_EQ(n->GetAgrFunc(), AgrFunc::af_None);
  EXPECT_EQ(n->GetDisplayAs(), DisplayAs::da_Value);
  EXPECT_EQ(n->DefaultTotalPosition(), TotalPosition::oltp_After);
  EXPECT_EQ(n->ConflictResolve(), TotalsConflictResolve::tcrEmptyValue);
  EXPECT_TRUE(n->Visible());
  EXPECT_EQ(n->SliceFieldDistinct(), w.Field(u"Price"));  // no "field2_name": its own field
  EXPECT_EQ(m.Container(), &x);
  EXPECT_EQ(m.Position(), 1);  // cut to the field count

  // Not a slice: refused, nothing changes.
  platform::storage::XMLDocument other;
  other.SetAsText(u"<?xml version=\"1.0\"?><cube/>");
  EXPECT_FALSE(w.slice.LoadFromXML(other));
  EXPECT_EQ(x.Fields().Count(), 1);
}

}  // namespace
}  // namespace qv::olap::slice_test
