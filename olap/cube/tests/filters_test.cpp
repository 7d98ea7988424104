// The filter manager (record state, maps, availability, transactions, alerts, the
// "filters" XML), field filters (counts up the attribute chain, groups, value trees),
// filter arrays (bits, single-value mode, ranges, the "values" form), record views and
// the slices manager.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/stream.h"
#include "olap/cube/attributes.h"
#include "olap/cube/cube.h"
#include "olap/cube/cube_errors.h"
#include "olap/cube/field_filters.h"
#include "olap/cube/fields.h"
#include "olap/cube/filter_arrays.h"
#include "olap/cube/filter_manager.h"
#include "olap/cube/groups.h"
#include "olap/cube/ranges.h"
#include "olap/cube/record_views.h"
#include "olap/cube/slices_manager.h"
#include "olap/cube/source_holder.h"
#include "olap/cube/split_manager.h"
#include "olap/cube/stream_routines.h"
#include "olap/cube/tree.h"
#include "olap/cube/unique_values.h"
#include "platform/storage/xml_items.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::olap::filters_test {
namespace {

using core::String;
using core::Variant;
using C = ChangeInFilters;

const char* const kSalesXml =
    "<?xml version=\"1.0\"?><CubeFields version=\"2\"><Fields>"
    "<Field CubeFieldName=\"City\" DataType=\"oldt_WideString\"/>"
    "<Field CubeFieldName=\"Qty\" DataType=\"oldt_Integer\"/>"
    "<Field CubeFieldName=\"Price\" DataType=\"oldt_Double\"/>"
    "</Fields></CubeFields>";

ValueBuffer WideBuffer(const char16_t* text) {
  const size_t n = std::char_traits<char16_t>::length(text) + 1;
  return std::memcpy(std::malloc(n * 2), text, n * 2);
}

ValueBuffer IntBuffer(int32_t v) {
  return std::memcpy(std::malloc(4), &v, 4);
}

ValueBuffer DoubleBuffer(double v) {
  return std::memcpy(std::malloc(8), &v, 8);
}

struct SalesRow {
  const char16_t* City;
  int32_t Qty;
  double Price;
};

// An active cube of the rows given, and a filter manager over it that records its alerts.
class SalesCube {
 public:
  explicit SalesCube(const std::vector<SalesRow>& rows) {
    platform::storage::XMLDocument doc;
    doc.SetAsText(core::U16(kSalesXml));
    LoadFieldsFromXML(cube.GetFields(), doc.Root());
    cube.NewSourceHolder();
    for (int32_t f = 0; f < 3; ++f) Values(f).SetLoading(true);
    for (const SalesRow& r : rows) {
      CommonUV** row = cube.SourceHolder().AddRecord();
      Values(0).AddNewValue(r.City ? WideBuffer(r.City) : nullptr, row[0]);
      Values(1).AddNewValue(IntBuffer(r.Qty), row[1]);
      Values(2).AddNewValue(DoubleBuffer(r.Price), row[2]);
    }
    for (int32_t f = 0; f < 3; ++f) {
      Values(f).Sort(true);
      Values(f).SetIndex();
      Values(f).SetLoading(false);
    }
    cube.SetCubeState(CubeState::olst_Active);
    manager.OnChanged = [this](Component&, const ChangeAlert& alert) {
      alerts.push_back(static_cast<const FiltersChangeAlert&>(alert).ChangesInFilters());
    };
    manager.SetCube(&cube);
  }
  BaseUniqueValues& Values(int32_t field) {
    return *static_cast<CommonUVField*>(cube.GetFields().GetItem(field))->UniqueValues();
  }
  CubeFieldFilter& FieldFilter(int32_t field) {
    return *manager.UVFilter()->GetCubeFieldFilters().GetItem(field);
  }
  std::vector<int32_t> GoodIndexes() {
    std::vector<int32_t> out;
    for (int32_t r = 0; r < cube.SourceHolder().RecordsCount(); ++r)
      out.push_back(manager.GetGoodIndex(r));
    return out;
  }
  std::vector<int32_t> AbsIndexes() {
    std::vector<int32_t> out;
    for (int32_t g = 0; g < manager.GoodRecCount(); ++g) out.push_back(manager.GetAbsIndex(g));
    return out;
  }

  Cube cube;
  FilterManager manager;
  std::vector<ChangesInFilters> alerts;
};

const std::vector<SalesRow> kFiveRows = {
    {u"A", 1, 1.5}, {u"B", 2, 2.5}, {u"C", 3, 0.1}, {u"B", 4, 0.2}, {u"A", 5, 9.75}};

TEST(OlapFilterManager, RecordStateAndMaps) {
  FilterManager alone;
  EXPECT_EQ(alone.GetGoodIndex(7), 7);
  EXPECT_EQ(alone.GetAbsIndex(0), -1);
  EXPECT_FALSE(alone.GetRecFilter(0));
  EXPECT_EQ(alone.FilterCount(), 1);
  EXPECT_EQ(alone.UVFilter()->Name(), u"#UVFilter");
  EXPECT_EQ(alone.UVFilter()->Caption(), u"Unique values filter");

  SalesCube c(kFiveRows);
  ASSERT_TRUE(c.manager.Opened());
  EXPECT_EQ(c.alerts.size(), 1u);  // attaching the cube
  EXPECT_TRUE(c.alerts[0].Contains(C::chf_SetCube));
  EXPECT_EQ(c.manager.GetGoodIndex(5), 5);  // nothing filtered: not even range-checked
  EXPECT_EQ(c.manager.GoodRecCount(), 5);

  // City B is filtered out: records 1 and 3.
  c.alerts.clear();
  c.FieldFilter(0).SetFilterByValue(Variant(u"B"), false);
  ASSERT_EQ(c.alerts.size(), 1u);
  EXPECT_EQ(c.alerts[0], ChangesInFilters{C::chf_ActivedFilterChanged});
  EXPECT_EQ(c.manager.FilterRecCount(), 2);
  EXPECT_EQ(c.manager.GoodRecCount(), 3);
  EXPECT_EQ(c.GoodIndexes(), (std::vector<int32_t>{0, -1, 1, -1, 2}));
  EXPECT_EQ(c.AbsIndexes(), (std::vector<int32_t>{0, 2, 4}));
  EXPECT_TRUE(c.manager.GetRecFilter(1));
  EXPECT_FALSE(c.manager.GetRecFilter(2));
  EXPECT_EQ(c.manager.GetAbsIndex(3), -1);
  EXPECT_EQ(c.manager.GetGoodIndex(5), -1);
  EXPECT_EQ(c.manager.UVFilter()->FilterRecCount(), 2);

  // Everything filtered.
  c.FieldFilter(0).SetNoneFilter();
  EXPECT_EQ(c.manager.GoodRecCount(), 0);
  EXPECT_EQ(c.GoodIndexes(), (std::vector<int32_t>(5, -1)));
  EXPECT_EQ(c.manager.GetAbsIndex(0), -1);

  // A reset leaves nothing filtered and no maps.
  c.alerts.clear();
  c.manager.ResetAllFilters();
  EXPECT_TRUE(c.alerts.back().Contains(C::chf_ResetAllFilters));
  EXPECT_EQ(c.manager.FilterRecCount(), 0);
  for (int32_t r = 0; r < 5; ++r) EXPECT_FALSE(c.manager.GetRecFilter(r));
  EXPECT_EQ(c.manager.GetAbsIndex(4), 4);

  // A field left in single-value mode still filters after a reset.
  c.FieldFilter(1).SetUVFilterType(UVFilterType::uvft_Single);
  c.FieldFilter(1).SetUVSingleIndex(2);  // Qty 3: record 2
  EXPECT_EQ(c.manager.GoodRecCount(), 1);
  c.manager.ResetAllFilters();
  EXPECT_EQ(c.FieldFilter(1).GetUVFilterType(), UVFilterType::uvft_Single);
  EXPECT_EQ(c.manager.GoodRecCount(), 1);
  EXPECT_EQ(c.manager.GetAbsIndex(0), 2);
  // A manager that outlives its cube forgets it.
  FilterManager survivor;
  {
    SalesCube gone(kFiveRows);
    survivor.SetCube(&gone.cube);
    survivor.UVFilter()->GetCubeFieldFilters().GetItem(0)->SetNoneFilter();
    EXPECT_EQ(survivor.GoodRecCount(), 0);
  }
  EXPECT_EQ(survivor.GetCube(), nullptr);
  EXPECT_FALSE(survivor.Opened());
  EXPECT_EQ(survivor.UVFilter()->GetCubeFieldFilters().Count(), 0);
}

TEST(OlapFilterManager, InactiveFiltersAvailabilityAndTransactions) {
  SalesCube c(kFiveRows);
  // An inactive filter's change is announced but not computed.
  c.manager.UVFilter()->SetActive(false);
  c.alerts.clear();
  c.FieldFilter(0).SetFilterByValue(Variant(u"B"), false);
  ASSERT_EQ(c.alerts.size(), 1u);
  EXPECT_EQ(c.alerts[0], ChangesInFilters{C::chf_NonActivedFilterChanged});
  EXPECT_EQ(c.manager.FilterRecCount(), 0);
  c.manager.UVFilter()->SetActive(true);
  EXPECT_EQ(c.manager.FilterRecCount(), 2);

  // City B and Qty 2 and 5 filtered. (B,2) is rejected by both, (B,4) by City alone,
  // (A,5) by Qty alone.
  c.FieldFilter(1).SetFilterByValue(Variant(2), false);
  c.FieldFilter(1).SetFilterByValue(Variant(5), false);
  CubeFieldFilter& city = c.FieldFilter(0);
  CubeFieldFilter& qty = c.FieldFilter(1);
  EXPECT_EQ(city.UVAvailableCount(), 3);
  EXPECT_TRUE(city.GetAvailable(c.Values(0).GetUVIndex(Variant(u"B"))));
  const std::vector<bool> qtyAvailable = {true, false, true, false, true};  // 1 2 3 4 5
  for (int32_t q = 1; q <= 5; ++q)
    EXPECT_EQ(qty.GetAvailable(c.Values(1).GetUVIndex(Variant(q))),
              qtyAvailable[static_cast<size_t>(q - 1)])
        << q;
  EXPECT_EQ(qty.UVAvailableCount(), 3);
  c.manager.SetOnlyAvailableSupport(false);
  EXPECT_TRUE(qty.GetAvailable(c.Values(1).GetUVIndex(Variant(2))));
  EXPECT_EQ(qty.UVAvailableCount(), 5);
  EXPECT_EQ(c.manager.GoodRecCount(), 2);

  // A rolled-back transaction: conditions as before, no alert, no computation.
  c.alerts.clear();
  c.manager.BeginUpdate();
  try {
    c.manager.BeginUpdate();
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(e.ErrorCode(), 15);
    EXPECT_EQ(e.Message(), u"Transaction is already started");
  }
  city.SetAllFilter();
  EXPECT_THROW(city.BeginUpdateField(), Error);
  c.manager.RollBack();
  EXPECT_TRUE(c.alerts.empty());
  EXPECT_FALSE(city.GetFilterByValue(Variant(u"B")));
  EXPECT_EQ(c.manager.GoodRecCount(), 2);
  // Committed, it is computed once.
  c.manager.BeginUpdate();
  city.SetAllFilter();
  qty.SetAllFilter();
  EXPECT_TRUE(c.alerts.empty());
  c.manager.EndUpdate();
  ASSERT_EQ(c.alerts.size(), 1u);
  EXPECT_EQ(c.manager.GoodRecCount(), 5);
  // A field transaction rolled back.
  city.BeginUpdateField();
  city.SetNoneFilter();
  city.RollBackField();
  EXPECT_FALSE(city.HasFilteredValues());
  EXPECT_EQ(c.manager.GoodRecCount(), 5);
  EXPECT_FALSE(city.EndUpdateField());  // no transaction open

  // Named filters pass every record; names are unique without regard to case.
  EXPECT_EQ(c.manager.CreateEventFilter(u"Mine", u"My filter"), 1);
  EXPECT_EQ(c.manager.CreateScriptFilter(u"MINE", u"", u"x"), -1);
  EXPECT_EQ(c.manager.GetFilterByName(u"mine")->GetFilterType(), FilterType::ft_ByEvent);
  c.manager.GetFilter(1)->SetName(u"#uvfilter");  // taken: kept
  EXPECT_EQ(c.manager.GetFilter(1)->Name(), u"Mine");
  c.manager.DeleteFilter(u"#UVFilter");  // the unique-value filter stays
  EXPECT_EQ(c.manager.FilterCount(), 2);
  c.manager.DeleteFilter(u"mine");
  EXPECT_EQ(c.manager.FilterCount(), 1);
}

TEST(OlapFilterArrays, BitsSingleValueRangesAndInversion) {
  SalesCube c({{u"A", 1, 0},
               {u"B", 2, 0},
               {u"C", 3, 0},
               {u"D", 4, 0},
               {u"E", 5, 0},
               {u"F", 6, 0},
               {u"G", 7, 0},
               {u"H", 8, 0}});
  CubeFieldFilter& f = c.FieldFilter(1);
  // Excluding and including one value again releases the bits.
  f.SetFilter(3, false);
  EXPECT_TRUE(f.HasFilteredValues());
  EXPECT_EQ(c.manager.UVFilter()->CountFilteredFields(), 1);
  f.SetFilter(3, true);
  EXPECT_FALSE(f.HasFilteredValues());
  EXPECT_EQ(c.manager.UVFilter()->CountFilteredFields(), 0);
  // Inverting nothing filtered filters everything; twice, everything passes.
  f.InverseFilter();
  EXPECT_EQ(f.FilteredValuesCount(), 8);
  EXPECT_EQ(c.manager.GoodRecCount(), 0);
  f.InverseFilter();
  EXPECT_EQ(f.FilteredValuesCount(), 0);
  EXPECT_EQ(c.manager.GoodRecCount(), 8);
  f.SetFilter(1, false);
  f.SetFilter(4, false);
  f.InverseFilter();
  EXPECT_EQ(f.FilteredValuesCount(), 6);
  EXPECT_TRUE(f.GetFilter(4));
  EXPECT_FALSE(f.GetFilter(5));

  // Single-value mode: the first passing value; k off changes nothing, k on replaces it.
  f.SetAllFilter();
  f.SetFilter(0, false);
  f.SetFilter(1, false);
  f.SetUVFilterType(UVFilterType::uvft_Single);
  EXPECT_EQ(f.UVSingleIndex(), 2);
  EXPECT_EQ(c.alerts.back(), ChangesInFilters{C::chf_UVFilterTypeChanged});
  EXPECT_EQ(c.manager.GoodRecCount(), 1);
  c.alerts.clear();
  f.SetFilter(5, false);
  EXPECT_TRUE(c.alerts.empty());
  f.SetFilter(5, true);
  EXPECT_EQ(f.UVSingleIndex(), 5);
  EXPECT_EQ(c.alerts.size(), 1u);
  EXPECT_EQ(c.manager.GetAbsIndex(0), 5);
  f.SetUVFilterType(UVFilterType::uvft_Set);
  EXPECT_EQ(f.UVSingleIndex(), -1);
  EXPECT_EQ(c.manager.GoodRecCount(), 8);

  // Ranges: applied in one bracket; no ranges let every value pass.
  Ranges ranges;
  Range* r = ranges.Add();
  r->SetLowRange(3);
  r->SetHighRange(6);
  c.alerts.clear();
  f.SetRangeFilter(ranges);
  EXPECT_EQ(c.alerts.size(), 1u);
  EXPECT_EQ(c.manager.GoodRecCount(), 4);
  EXPECT_EQ(f.GetRangeFilter().Count(), 1);
  f.SetRangeFilter(Ranges());
  EXPECT_EQ(c.manager.GoodRecCount(), 8);
  // By a text range on the city field.
  Ranges text;
  Range* t = text.Add();
  t->SetCompareObject(RangeCompareObject::rcoText);
  t->SetTextCondition(RangeTextCondition::rtcNotContains);
  t->SetText(u"b");
  c.FieldFilter(0).SetRangeFilter(text);
  EXPECT_EQ(c.manager.GoodRecCount(), 7);
  EXPECT_FALSE(c.FieldFilter(0).GetFilterByValue(Variant(u"B")));
  EXPECT_FALSE(c.FieldFilter(0).GetFilterByValue(Variant(u"nothing")));
}

TEST(OlapFilterArrays, ValuesFormListsWhatItStoresAndKeepsDoublesExact) {
  SalesCube c({{u"A", 1, 0.1},
               {u"B", 2, 1.0 / 3.0},
               {u"C", 3, 2.0 / 3.0},
               {u"D", 4, 4},
               {u"E", 5, 5},
               {u"F", 6, 6},
               {u"G", 7, 7},
               {u"H", 8, 8},
               {u"I", 9, 9},
               {nullptr, 10, 10}});
  // Two of ten values pass; listed as the passing ones.
  c.manager.SetStoreEnabledValues(true);
  CubeFieldFilter& city = c.FieldFilter(0);
  city.SetNoneFilter();
  city.SetFilterByValue(Variant(u"C"), true);
  city.SetFilter(0, true);  // the null city
  platform::storage::XMLItem root;
  c.manager.SaveToXMLItem(root);
  EXPECT_EQ(root.Name(), u"filters");
  EXPECT_EQ(root.GetProp(u"version"), u"2");
  ASSERT_EQ(root.Count(), 1);
  const platform::storage::XMLItem* field = root.GetItems(0)->GetItems(0);
  EXPECT_EQ(field->GetProp(u"name"), u"City");
  EXPECT_EQ(field->GetProp(u"type"), u"uvfield");
  const platform::storage::XMLItem* values = field->GetItems(0);
  ASSERT_EQ(values->Count(), 2);
  EXPECT_TRUE(values->GetItems(0)->PropExists(u"nullvalue"));
  EXPECT_EQ(values->GetItems(1)->GetProp(u"value"), u"C");

  // 1/3 excluded: its "value" text is rounded, its "double" bits are not.
  c.manager.ResetAllFilters();
  c.manager.SetStoreEnabledValues(false);
  CubeFieldFilter& price = c.FieldFilter(2);
  price.SetFilterByValue(Variant(1.0 / 3.0), false);
  platform::storage::XMLDocument doc;
  c.manager.SaveToXML(doc);
  SalesCube d({{u"A", 1, 0.1}, {u"B", 2, 1.0 / 3.0}, {u"C", 3, 2.0 / 3.0}});
  ASSERT_TRUE(d.manager.LoadFromXML(doc));
  EXPECT_FALSE(d.FieldFilter(2).GetFilterByValue(Variant(1.0 / 3.0)));
  EXPECT_EQ(d.FieldFilter(2).FilteredValuesCount(), 1);
  EXPECT_EQ(d.manager.GoodRecCount(), 2);

  // Documents of another name or version are refused and change nothing.
  for (const char* xml : {"<?xml version=\"1.0\"?><Filters version=\"2\"/>",
                          "<?xml version=\"1.0\"?><filters version=\"1\"/>"}) {
    platform::storage::XMLDocument other;
    other.SetAsText(core::U16(xml));
    EXPECT_FALSE(d.manager.LoadFromXML(other)) << xml;
    EXPECT_EQ(d.FieldFilter(2).FilteredValuesCount(), 1);
  }
  // Nothing filtered: the item alone.
  d.manager.ResetAllFilters();
  platform::storage::XMLItem empty;
  d.manager.SaveToXMLItem(empty);
  EXPECT_EQ(empty.Count(), 0);
  EXPECT_FALSE(empty.GetProp(u"timestamp").empty());
}

TEST(OlapFilterManager, FilesAreWellFormedAndAFailedSaveKeepsTheOldOne) {
  test::TempDir dir;
  SalesCube c(kFiveRows);
  c.FieldFilter(0).SetFilterByValue(Variant(u"A & <B>"), false);  // not held: nothing
  c.FieldFilter(0).SetFilterByValue(Variant(u"C"), false);
  const String path = dir.File(u"filters.xml");
  c.manager.SaveToFile(path);
  if (!test::FindProgram("xmllint").empty()) {
    std::string output;
    EXPECT_EQ(test::RunProgram({"xmllint", "--noout", core::U8(path)}, output), 0) << output;
  }
  SalesCube d(kFiveRows);
  ASSERT_TRUE(d.manager.LoadFromFile(path));
  EXPECT_EQ(d.manager.GoodRecCount(), 4);
  core::MemoryStream notXml;
  notXml.WriteBuffer("ab", 2);
  notXml.SetPosition(0);
  EXPECT_FALSE(d.manager.LoadFromStream(notXml));

  // A save that fails while writing (a large document past a file size limit).
  const std::string before = test::ReadFile(path);
  std::vector<SalesRow> rows;
  for (int32_t i = 0; i < 2000; ++i) rows.push_back({u"x", i, 0});
  SalesCube many(rows);
  many.FieldFilter(1).SetNoneFilter();
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  small.rlim_cur = 4096;
  auto* previous = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  bool failed = false;
  try {
    many.manager.SaveToFile(path);
  } catch (const std::exception&) {
    failed = true;
  }
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, previous);
  EXPECT_TRUE(failed);
  EXPECT_EQ(test::ReadFile(path), before);
}

// A cube of cities with two attributes, Country and Region (values set by hand).
class CitiesCube {
 public:
  CitiesCube() {
    platform::storage::XMLDocument doc;
    doc.SetAsText(
        core::U16("<?xml version=\"1.0\"?><CubeFields version=\"2\"><Fields>"
                  "<Field CubeFieldName=\"City\" DataType=\"oldt_WideString\"><Fields>"
                  "<Field CubeFieldName=\"Country\" DataType=\"oldt_WideString\" "
                  "AttributeType=\"olsft_Custom\"/>"
                  "<Field CubeFieldName=\"Region\" DataType=\"oldt_WideString\" "
                  "AttributeType=\"olsft_Custom\"/>"
                  "</Fields></Field></Fields></CubeFields>"));
    LoadFieldsFromXML(cube.GetFields(), doc.Root());
    city = static_cast<CommonUVField*>(cube.GetFields().GetItem(0));
    cube.NewSourceHolder();
    const char16_t* cities[] = {u"Rome", u"Paris", u"Lyon", u"Rome"};
    BaseUniqueValues& values = *city->UniqueValues();
    values.SetLoading(true);
    for (const char16_t* name : cities)
      values.AddNewValue(WideBuffer(name), cube.SourceHolder().AddRecord()[0]);
    values.Sort(true);
    values.SetIndex();
    values.SetLoading(false);  // Lyon, Paris, Rome
    cube.OnGetCustomAttributeValue = [](platform::components::Component&, const String&,
                                        const String& attribute, const Variant& v, Variant& out) {
      const String& c = v.AsString();
      if (attribute == u"Country")
        out = Variant(c == u"Rome" ? u"Italy" : u"France");
      else
        out = Variant(c == u"Lyon" ? u"South" : u"North");
      return true;
    };
    values.AddSplitValues({0, 1}, {}, {});
    cube.SetCubeState(CubeState::olst_Active);
    manager.SetCube(&cube);
  }
  Cube cube;
  CommonUVField* city = nullptr;
  FilterManager manager;
};

TEST(OlapFieldFilters, CountsUpTheChainAndFollowTheCubesFields) {
  CitiesCube c;
  CubeFieldFilter& city = *c.manager.UVFilter()->GetCubeFieldFilters().GetItem(0);
  ASSERT_EQ(city.AttributeFilters().Count(), 2);
  CubeFieldFilter& region = *city.AttributeFilters().GetItem(1);
  region.SetFilterByValue(Variant(u"South"), false);
  EXPECT_EQ(city.CountFilteredFields(), 1);
  EXPECT_EQ(c.manager.UVFilter()->CountFilteredFields(), 1);
  EXPECT_FALSE(city.FilterArray().HasFilteredValues());
  EXPECT_EQ(c.manager.GoodRecCount(), 3);  // Lyon's record goes
  EXPECT_EQ(c.manager.UVFilter()->GetCubeFieldFilter(region.Field()), &region);

  // Saved: the city item holds only an "attributes" child.
  platform::storage::XMLItem root;
  c.manager.SaveToXMLItem(root);
  const platform::storage::XMLItem* item = root.GetItems(0)->GetItems(0);
  ASSERT_EQ(item->Count(), 1);
  EXPECT_EQ(item->GetItems(0)->Name(), u"attributes");

  // An attribute added through the cube: a new attribute filter is appended.
  AttributesManager& attributes = c.city->UniqueValues()->SplitManager().AttributesManager();
  attributes.SetExistsTimeAttribute(true);
  ASSERT_EQ(city.AttributeFilters().Count(), 3);
  EXPECT_EQ(city.AttributeFilters().GetItem(2)->Field()->CubeFieldName(), u"#Time_City");
  EXPECT_EQ(city.CountFilteredFields(), 1);
  // Removing the filtered attribute rebuilds the attribute filters and the counts.
  c.cube.RemoveAttribute(c.city, u"Region");
  EXPECT_EQ(city.AttributeFilters().Count(), 2);
  EXPECT_EQ(city.CountFilteredFields(), 0);
  EXPECT_EQ(c.manager.UVFilter()->CountFilteredFields(), 0);
  EXPECT_EQ(c.manager.GoodRecCount(), 4);

  // A field added to the cube gets its filter; a deleted one loses it.
  CFieldProperties calc;
  calc.FieldProperties.CubeFieldName = u"Calc";
  calc.FieldProperties.DataType = DataType::oldt_Integer;
  c.cube.AddCFields({calc});
  EXPECT_EQ(c.manager.UVFilter()->GetCubeFieldFilters().Count(), 2);
  c.manager.UVFilter()->GetCubeFieldFilters().GetItem(1)->SetNoneFilter();
  EXPECT_EQ(c.manager.GoodRecCount(), 0);
  c.cube.DeleteField(u"Calc");
  EXPECT_EQ(c.manager.UVFilter()->GetCubeFieldFilters().Count(), 1);
  EXPECT_EQ(c.manager.UVFilter()->CountFilteredFields(), 0);
}

TEST(OlapFieldFilters, GroupStatesAndValueTrees) {
  CitiesCube c;
  CubeFieldFilter& city = *c.manager.UVFilter()->GetCubeFieldFilters().GetItem(0);
  // No groups: one node per value, the unavailable ones left out on request.
  city.SetFilter(0, false);  // Lyon
  std::unique_ptr<Tree> plain = city.BuildUVTree(false);
  int32_t nodes = 0;
  for (TreeNode* n = plain->First(); n; n = n->NextSibling) {
    EXPECT_EQ(n->Tag, 256);
    ++nodes;
  }
  EXPECT_EQ(nodes, 3);
  CubeFieldFilter& country = *city.AttributeFilters().GetItem(0);
  country.SetFilterByValue(Variant(u"Italy"), false);  // Rome: rejected by Country alone
  std::unique_ptr<Tree> available = country.BuildUVTree(true);
  int32_t shown = 0;
  for (TreeNode* n = available->First(); n; n = n->NextSibling) ++shown;
  EXPECT_EQ(shown, 2);
  c.manager.ResetAllFilters();

  // Groups: state over the group's values.
  c.city->UniqueValues()->SetWithGroup(true);
  CommonGroupManager& g = c.city->UniqueValues()->GroupManager();
  const int32_t france = g.CreateGroup(u"France");
  g.AddUVInGroup(0, france);
  g.AddUVInGroup(1, france);
  EXPECT_EQ(city.GetStateOfGroup(france), CheckState::csChecked);
  city.SetFilter(1, false);
  EXPECT_EQ(city.GetStateOfGroup(france), CheckState::csGrayed);
  c.manager.OnChanged = nullptr;
  int alerts = 0;
  c.manager.OnChanged = [&alerts](Component&, const ChangeAlert&) { ++alerts; };
  city.SetStateOfGroup(france, CheckState::csGrayed);  // ignored
  EXPECT_EQ(alerts, 0);
  city.SetStateOfGroup(france, CheckState::csUnchecked);
  EXPECT_EQ(alerts, 1);
  EXPECT_EQ(city.GetStateOfGroup(france), CheckState::csUnchecked);
  EXPECT_EQ(c.manager.GoodRecCount(), 2);  // the two Rome records
  city.SetGroupSingleIndex(france);
  EXPECT_EQ(c.manager.GoodRecCount(), 2);  // Lyon and Paris
  EXPECT_FALSE(city.GetFilter(2));
  // With groups the tree lists groups, then the ungrouped values, unavailable or not.
  std::unique_ptr<Tree> grouped = city.BuildUVTree(true);
  ASSERT_NE(grouped->First(), nullptr);
  EXPECT_EQ(grouped->First()->Tag, 512);
  int32_t children = 0;
  for (TreeNode* n = grouped->First()->FirstChild; n; n = n->NextSibling) ++children;
  EXPECT_EQ(children, 2);
  ASSERT_NE(grouped->First()->NextSibling, nullptr);
  EXPECT_EQ(grouped->First()->NextSibling->Tag, 1024);
}

TEST(OlapRecordViews, SortedByTwoColumnsAndFiltered) {
  SalesCube c({{u"B", 2, 0}, {u"A", 9, 0}, {u"B", 1, 0}, {u"A", 3, 0}, {u"C", 1, 0}});
  CubeOrderedRecordSetProvider view(&c.cube);
  EXPECT_FALSE(view.Indexed());
  EXPECT_EQ(view.RowIndex(3), 3);
  ASSERT_EQ(view.Columns().Count(), 3);
  // City descending first (sort index 0), then Qty ascending (sort index 1).
  view.Columns().GetAbsItem(1)->SortIndex = 1;
  view.Columns().GetAbsItem(0)->SortIndex = 0;
  view.Columns().GetAbsItem(0)->Direction = SortDirection::olsd_Desc;
  view.Columns().GetAbsItem(2)->Visible = false;
  view.Update();
  ASSERT_TRUE(view.Indexed());
  std::vector<int32_t> order;
  for (int32_t row = 0; row < view.RecordCount(); ++row) order.push_back(view.RowIndex(row));
  EXPECT_EQ(order, (std::vector<int32_t>{4, 2, 0, 3, 1}));
  EXPECT_EQ(view.GetText(1, order[1]), u"1");
  // Rebuilt from the cube: the hidden column stays hidden, the sort order stays.
  view.Columns().GetAbsItem(0)->Width = 80;
  view.SetCube(&c.cube);
  EXPECT_FALSE(view.Columns().GetAbsItem(2)->Visible);
  EXPECT_EQ(view.Columns().GetAbsItem(0)->Width, 0);
  EXPECT_EQ(view.Columns().GetVisibleIndex(u"qty"), 1);
  EXPECT_EQ(view.RowIndex(0), 4);

  // The filtered view shows the passing records in the same order.
  c.FieldFilter(1).SetFilterByValue(Variant(1), false);
  FilteredOrderedRecordSetProvider filtered(&c.manager);
  filtered.Columns().GetAbsItem(0)->SortIndex = 0;
  filtered.Update();
  std::vector<int32_t> passing;
  for (int32_t row = 0; row < filtered.RecordCount(); ++row)
    passing.push_back(filtered.RowIndex(row));
  EXPECT_EQ(passing.size(), 3u);
  EXPECT_EQ(c.cube.SourceHolder().GetUniqueValueCaption(passing[0], c.cube.GetFields().GetItem(0)),
            u"A");
  filtered.ClearIndex();
  EXPECT_EQ(filtered.RowIndex(1), 1);  // the second passing record
}

// ---- slices

// Records what the managers ask of it; its block is its number and the extras byte.
class TestSlice : public AbstractSlice {
 public:
  TestSlice(Cube* cube, int32_t number) : cube_(cube), number_(number) {}
  void InternalSetSelected(int32_t m, int32_t col, int32_t row, int32_t, int32_t) override {
    selected = {m, col, row};
  }
  void SaveToStream(core::Stream& stream, ItemsForStoreWithSlice extras) override {
    WriteInteger(stream, number_);
    const uint8_t e = static_cast<uint8_t>(extras.Contains(ItemForStoreWithSlice::oliss_Filters));
    stream.WriteBuffer(&e, 1);
  }
  void LoadFromStream(core::Stream& stream) override {
    restored = ReadInteger(stream);
    extrasRead = ReadByte(stream);
  }
  bool CubeIsEqual(const Component* cube) const override { return cube == cube_; }
  void UpdateDisplayLabel(CommonField*, const String& value) override { label = value; }
  void ResetDisplayLabelOfFields() override {}
  void ClearFilterManager() override { ++cleared; }

  int32_t restored = -1;
  int32_t extrasRead = -1;
  std::vector<int32_t> selected;
  String label;
  int cleared = 0;

 private:
  Cube* cube_;
  int32_t number_;
};

TEST(OlapSlicesManager, SlicesOverTwoFilterManagersSavedAndRestored) {
  SalesCube c(kFiveRows);
  FilterManager second;
  second.SetCube(&c.cube);
  TestSlice a(&c.cube, 10), b(&c.cube, 20);
  c.manager.ListnersManager().AddListner(&a);
  second.ListnersManager().AddListner(&b);
  SlicesManager& slices = c.cube.SlicesManager();
  EXPECT_EQ(slices.Count(), 2);
  EXPECT_EQ(slices.GetSlice(1), &b);
  EXPECT_EQ(slices.GetSlice(2), nullptr);
  c.cube.GetFields().GetItem(0)->SetCubeFieldDisplayLabel(u"Town");
  EXPECT_EQ(b.label, u"Town");

  auto saved = std::make_unique<core::MemoryStream>();
  slices.SaveSlices(*saved, {ItemForStoreWithSlice::oliss_Filters});
  EXPECT_EQ(saved->Size(), 4 + 2 * (4 + 5));
  const std::vector<uint8_t> bytes = saved->Data();

  // Fewer slices than stored: the host is asked for two and adds the missing one.
  second.ListnersManager().RemoveListner(&b);
  TestSlice made(&c.cube, 0);
  int asked = 0;
  slices.OnNeedSlice = [&](SlicesManager&, int32_t count) {
    asked = count;
    second.ListnersManager().AddListner(&made);
  };
  saved->SetPosition(0);
  slices.SetCubeStream(std::move(saved), true);
  slices.RestoreSlices();
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(a.restored, 10);
  EXPECT_EQ(made.restored, 20);
  EXPECT_EQ(made.extrasRead, 1);
  EXPECT_FALSE(slices.HasCubeStream());

  // A stored count that the bytes cannot hold is refused before any slice is asked for.
  for (int32_t count : {-1, 3}) {
    auto hostile = std::make_unique<core::MemoryStream>();
    WriteInteger(*hostile, count);
    hostile->WriteBuffer(bytes.data() + 4, 9);
    hostile->SetPosition(0);
    asked = 0;
    slices.SetCubeStream(std::move(hostile), true);
    EXPECT_THROW(slices.RestoreSlices(), Error) << count;
    EXPECT_EQ(asked, 0);
    EXPECT_FALSE(slices.HasCubeStream());
  }

  // An old file's tail: the one slice gets the stored selection and reads the rest.
  auto old = std::make_unique<core::MemoryStream>();
  WriteInteger(*old, 77);
  const uint8_t zero = 0;
  old->WriteBuffer(&zero, 1);
  old->SetPosition(0);
  slices.SetOldSelection(1, 2, 3);
  slices.SetCubeStream(std::move(old), false, 1, 9);
  slices.RestoreSlices();
  EXPECT_EQ(a.selected, (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(a.restored, 77);

  // A manager whose slices work on another cube tells them when its cube changes.
  Cube other;
  TestSlice foreign(&other, 1);
  second.ListnersManager().AddListner(&foreign);
  second.SetCube(nullptr);
  EXPECT_EQ(foreign.cleared, 1);
}

}  // namespace
}  // namespace qv::olap::filters_test
