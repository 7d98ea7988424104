// The pivot of a slice: on a cube of a few hundred sales built in the test, every cell,
// total, grand total and additional total of a table of layouts equals a GROUP BY query
// over the same records in an SQLite file; the axis trees, sort orders and visible entries
// that the layouts give.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/strings.h"
#include "olap/cube/cube.h"
#include "olap/cube/fields.h"
#include "olap/cube/filter_manager.h"
#include "olap/cube/source_holder.h"
#include "olap/cube/unique_values.h"
#include "olap/slice/axis_container.h"
#include "olap/slice/axis_field.h"
#include "olap/slice/cell_store.h"
#include "olap/slice/measures_container.h"
#include "olap/slice/slice.h"
#include "olap/slice/slice_field.h"
#include "reports/foundation/xml_document.h"

namespace qv::olap {
namespace {

using core::Variant;

struct Sale {
  std::u16string Region;
  std::u16string City;
  int32_t Year;
  int32_t Month;
  int32_t Qty;
  double Price;
};

// 360 sales over 4 regions of 3 cities, 3 years and 12 months; the last city sells only
// in the first year, so some rows of the pivot are sparse.
std::vector<Sale> MakeSales() {
  const char16_t* regions[] = {u"North", u"South", u"East", u"West"};
  std::vector<Sale> sales;
  uint32_t seed = 17;
  const auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7fff;
  };
  for (int32_t i = 0; i < 360; ++i) {
    const int32_t region = static_cast<int32_t>(next() % 4);
    int32_t city = static_cast<int32_t>(next() % 3);
    int32_t year = 2020 + static_cast<int32_t>(next() % 3);
    if (region == 3 && city == 2) year = 2020;
    Sale s;
    s.Region = regions[region];
    s.City = s.Region + u" " + core::IntToStr(city + 1);
    s.Year = year;
    s.Month = 1 + static_cast<int32_t>(next() % 12);
    s.Qty = 1 + static_cast<int32_t>(next() % 20);
    s.Price = static_cast<double>(next() % 10000) / 100.0;
    sales.push_back(s);
  }
  return sales;
}

void* Copy(const void* data, size_t size) {
  return std::memcpy(std::malloc(size), data, size);
}

class SalesCube {
 public:
  explicit SalesCube(const std::vector<Sale>& sales) {
    report::foundation::XMLDocument doc;
    doc.SetAsText(
        u"<?xml version=\"1.0\"?><CubeFields version=\"2\"><Fields>"
        u"<Field CubeFieldName=\"Region\" DataType=\"oldt_WideString\"/>"
        u"<Field CubeFieldName=\"City\" DataType=\"oldt_WideString\"/>"
        u"<Field CubeFieldName=\"Year\" DataType=\"oldt_Integer\"/>"
        u"<Field CubeFieldName=\"Month\" DataType=\"oldt_Integer\"/>"
        u"<Field CubeFieldName=\"Qty\" DataType=\"oldt_Integer\"/>"
        u"<Field CubeFieldName=\"Price\" DataType=\"oldt_Double\"/>"
        u"</Fields></CubeFields>");
    LoadFieldsFromXML(cube.GetFields(), doc.Root());
    cube.NewSourceHolder();
    for (int32_t f = 0; f < 6; ++f) Values(f).SetLoading(true);
    for (const Sale& s : sales) {
      CommonUV** row = cube.SourceHolder().AddRecord();
      Values(0).AddNewValue(Copy(s.Region.c_str(), (s.Region.size() + 1) * 2), row[0]);
      Values(1).AddNewValue(Copy(s.City.c_str(), (s.City.size() + 1) * 2), row[1]);
      Values(2).AddNewValue(Copy(&s.Year, 4), row[2]);
      Values(3).AddNewValue(Copy(&s.Month, 4), row[3]);
      Values(4).AddNewValue(Copy(&s.Qty, 4), row[4]);
      Values(5).AddNewValue(Copy(&s.Price, 8), row[5]);
    }
    for (int32_t f = 0; f < 6; ++f) {
      Values(f).Sort(true);
      Values(f).SetIndex();
      Values(f).SetLoading(false);
    }
    cube.SetCubeState(CubeState::olst_Active);
  }
  BaseUniqueValues& Values(int32_t f) {
    return *static_cast<CommonUVField*>(cube.GetFields().GetItem(f))->UniqueValues();
  }
  Cube cube;
};

// The same sales in an SQLite file.
class SalesDatabase {
 public:
  explicit SalesDatabase(const std::vector<Sale>& sales) {
    path_ = testing::TempDir() + "olap_pivot_sales.sqlite";
    std::remove(path_.c_str());
    EXPECT_EQ(sqlite3_open(path_.c_str(), &db_), SQLITE_OK);
    Exec(
        "CREATE TABLE sales(Region TEXT, City TEXT, Year INTEGER, Month INTEGER, Qty INTEGER, "
        "Price REAL); BEGIN");
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db_, "INSERT INTO sales VALUES(?,?,?,?,?,?)", -1, &insert, nullptr);
    for (const Sale& s : sales) {
      const std::string region = core::U8(s.Region);
      const std::string city = core::U8(s.City);
      sqlite3_bind_text(insert, 1, region.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(insert, 2, city.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int(insert, 3, s.Year);
      sqlite3_bind_int(insert, 4, s.Month);
      sqlite3_bind_int(insert, 5, s.Qty);
      sqlite3_bind_double(insert, 6, s.Price);
      sqlite3_step(insert);
      sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    Exec("COMMIT");
  }
  ~SalesDatabase() {
    sqlite3_close(db_);
    std::remove(path_.c_str());
  }
  void Exec(const char* sql) {
    ASSERT_EQ(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr), SQLITE_OK);
  }
  // Each row's texts: the group's key columns joined by "|" (empty for none), then the
  // values.
  struct Row {
    std::string Key;
    std::vector<double> Values;
    std::vector<bool> Null;
  };
  std::vector<Row> Query(const std::string& sql, int keys) {
    std::vector<Row> rows;
    sqlite3_stmt* q = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db_, sql.c_str(), -1, &q, nullptr), SQLITE_OK) << sql;
    while (sqlite3_step(q) == SQLITE_ROW) {
      Row row;
      for (int c = 0; c < keys; ++c) {
        if (c) row.Key += "|";
        row.Key += reinterpret_cast<const char*>(sqlite3_column_text(q, c));
      }
      for (int c = keys; c < sqlite3_column_count(q); ++c) {
        row.Null.push_back(sqlite3_column_type(q, c) == SQLITE_NULL);
        row.Values.push_back(sqlite3_column_double(q, c));
      }
      rows.push_back(row);
    }
    sqlite3_finalize(q);
    return rows;
  }

 private:
  std::string path_;
  sqlite3* db_ = nullptr;
};

// The key of every axis-tree node: its values from the top level down, joined by "|".
std::map<std::string, std::pair<int32_t, int32_t>> NodeKeys(AxisContainer& axis) {
  std::map<std::string, std::pair<int32_t, int32_t>> keys;
  keys[""] = {-1, 0};
  const auto text = [&](int32_t level, int32_t index) {
    const AxisTreeNode& node = axis.AxisTreeLevelAt(level).Nodes[static_cast<size_t>(index)];
    const Variant v =
        axis.Fields().GetItem(level)->GetSliceField()->GetUVValue(node.SSelfNode->Index);
    return v.IsText() ? core::U8(v.AsString()) : std::to_string(v.AsInteger());
  };
  const auto walk = [&](auto& self, int32_t level, int32_t index,
                        const std::string& prefix) -> void {
    const std::string key = prefix.empty() ? text(level, index) : prefix + "|" + text(level, index);
    keys[key] = {level, index};
    const AxisTreeNode& node = axis.AxisTreeLevelAt(level).Nodes[static_cast<size_t>(index)];
    if (node.IndFirst < 0) return;
    for (int32_t i = node.IndFirst; i <= node.IndLast; ++i) self(self, level + 1, i, key);
  };
  if (axis.LevelCount() > 0)
    for (int32_t i = 0; i < axis.AxisTreeLevelAt(0).Count; ++i) walk(walk, 0, i, "");
  return keys;
}

struct MeasureSpec {
  const char16_t* Field;
  AgrFunc Func;
  // The SQL of the same aggregate over the group.
  const char* Sql;
};

const MeasureSpec kMeasures[] = {
    {u"Qty", AgrFunc::af_Sum, "SUM(Qty)"},
    {u"Qty", AgrFunc::af_Count, "COUNT(Qty)"},
    {u"Price", AgrFunc::af_Avg, "AVG(Price)"},
    {u"Price", AgrFunc::af_Min, "MIN(Price)"},
    {u"Price", AgrFunc::af_Max, "MAX(Price)"},
    {u"Qty", AgrFunc::af_Mul, nullptr},
    // The variance divides by n - 1, its "S" twin by n; fewer than two values give 0.
    {u"Price", AgrFunc::af_Variance,
     "CASE WHEN COUNT(Price) > 1 THEN (SUM(Price*Price) - SUM(Price)*SUM(Price)/COUNT(Price))"
     "/(COUNT(Price)-1) ELSE 0 END"},
    {u"Price", AgrFunc::af_StdDevS,
     "CASE WHEN COUNT(Price) > 1 THEN sqrt(SUM(Price*Price)/COUNT(Price) - "
     "(SUM(Price)/COUNT(Price))*(SUM(Price)/COUNT(Price))) ELSE 0 END"},
    {u"City", AgrFunc::af_CountOfUnique, "COUNT(DISTINCT City)"},
};

// The SQL of one additional-total function over the group.
const char* AdditionalSql(AgrFunc f) {
  switch (f) {
    case AgrFunc::af_Max:
      return "MAX(Price)";
    case AgrFunc::af_Variance:
      return kMeasures[6].Sql;
    case AgrFunc::af_StdDevS:
      return kMeasures[7].Sql;
    default:
      return nullptr;
  }
}

struct Layout {
  const char* Name;
  std::vector<const char16_t*> Rows;
  std::vector<const char16_t*> Columns;
  // Where the measures are: 0 their own region, 1 the columns, 2 the rows.
  int MeasuresOn;
  // Additional totals of the first row field (Price measures only).
  SetAgrFunc RowAdditional;
  SetAgrFunc GrandAdditional;
};

class PivotFixture {
 public:
  PivotFixture() : sales(MakeSales()), cube(sales), db(sales) { slice.SetCube(&cube.cube); }
  SliceField* Field(const char16_t* name) { return slice.GetSliceFieldByName(name); }
  void Apply(const Layout& layout, const std::vector<MeasureSpec>& measures) {
    slice.BeginUpdate();
    for (const char16_t* f : layout.Rows) slice.YAxisContainer().AddDimension(Field(f), u"", u"");
    for (const char16_t* f : layout.Columns)
      slice.XAxisContainer().AddDimension(Field(f), u"", u"");
    for (const MeasureSpec& m : measures)
      slice.MeasuresContainer().AddMeasure(Field(m.Field), u"", u"", m.Func);
    if (layout.MeasuresOn == 1) slice.MeasuresContainer().MoveToContainer(&slice.XAxisContainer());
    if (layout.MeasuresOn == 2) slice.MeasuresContainer().MoveToContainer(&slice.YAxisContainer());
    if (!layout.Rows.empty())
      slice.YAxisContainer().Fields().GetItem(0)->SetAdditionalTotalFunctions(layout.RowAdditional);
    slice.YAxisContainer().SetAdditionalGrandTotalFunctions(layout.GrandAdditional);
    slice.EndUpdate();
  }

  std::vector<Sale> sales;
  SalesCube cube;
  SalesDatabase db;
  Slice slice;
};

std::string Names(const std::vector<const char16_t*>& fields, size_t count) {
  std::string s;
  for (size_t i = 0; i < count; ++i) {
    if (i) s += ", ";
    s += core::U8(fields[i]);
  }
  return s;
}

// Every cell of every level pair against its GROUP BY query; a cell exists exactly where
// the query has a group.
void ExpectCellsMatch(PivotFixture& f, const Layout& layout,
                      const std::vector<MeasureSpec>& measures, const std::string& where = "") {
  AxisContainer& x = f.slice.XAxisContainer();
  AxisContainer& y = f.slice.YAxisContainer();
  const CellStore& cells = f.slice.MeasuresContainer().Cells();
  const auto xKeys = NodeKeys(x);
  const auto yKeys = NodeKeys(y);
  for (size_t i = 0; i <= layout.Rows.size(); ++i) {
    for (size_t j = 0; j <= layout.Columns.size(); ++j) {
      SCOPED_TRACE("rows " + std::to_string(i) + ", columns " + std::to_string(j));
      std::string keys = Names(layout.Rows, i);
      const std::string columns = Names(layout.Columns, j);
      if (!columns.empty()) keys += (keys.empty() ? "" : ", ") + columns;
      std::string select = keys.empty() ? "SELECT " : "SELECT " + keys + ", ";
      std::vector<std::pair<int, const char*>> checks;  // (measure, sql)
      int column = 0;
      for (size_t m = 0; m < measures.size(); ++m) {
        if (!measures[m].Sql) continue;
        select += std::string(column ? ", " : "") + measures[m].Sql;
        checks.emplace_back(static_cast<int>(m), measures[m].Sql);
        ++column;
      }
      // The additional totals of the row level (or the grand total's), on a Price measure.
      std::vector<AgrFunc> additional;
      const SetAgrFunc set = i == 0 ? layout.GrandAdditional : layout.RowAdditional;
      if ((i == 0 || i == 1) && i < layout.Rows.size())
        for (int32_t a = 0; a < 19; ++a)
          if (set.Contains(static_cast<AgrFunc>(a))) additional.push_back(static_cast<AgrFunc>(a));
      for (AgrFunc a : additional) select += std::string(", ") + AdditionalSql(a);
      select += " FROM sales" + where;
      if (!keys.empty()) select += " GROUP BY " + keys;
      const auto rows = f.db.Query(select, static_cast<int>(i + j));
      size_t present = 0;
      for (const auto& row : rows) {
        // Split the key into its row and column parts.
        std::vector<std::string> parts;
        size_t start = 0;
        if (!row.Key.empty() || i + j > 0) {
          for (size_t at; (at = row.Key.find('|', start)) != std::string::npos; start = at + 1)
            parts.push_back(row.Key.substr(start, at - start));
          parts.push_back(row.Key.substr(start));
        }
        std::string yKey, xKey;
        for (size_t p = 0; p < i; ++p) yKey += (p ? "|" : "") + parts[p];
        for (size_t p = 0; p < j; ++p) xKey += (p ? "|" : "") + parts[i + p];
        ASSERT_TRUE(yKeys.count(yKey)) << yKey;
        ASSERT_TRUE(xKeys.count(xKey)) << xKey;
        const auto [yl, yi] = yKeys.at(yKey);
        const auto [xl, xi] = xKeys.at(xKey);
        for (size_t c = 0; c < checks.size(); ++c) {
          const MeasureValue* cell = cells.CellXY(xl, xi, yl, yi, checks[c].first);
          ASSERT_NE(cell, nullptr) << yKey << " / " << xKey;
          double v = 0;
          if (row.Null[c]) {
            EXPECT_FALSE(cell->Value.TryAsDouble(v) && !cell->Value.IsEmpty() &&
                         !cell->Value.IsNull())
                << checks[c].second << " at " << yKey << " / " << xKey;
            continue;
          }
          ASSERT_TRUE(cell->Value.TryAsDouble(v)) << checks[c].second;
          EXPECT_NEAR(v, row.Values[c], 1e-6 * std::max(1.0, std::fabs(row.Values[c])))
              << checks[c].second << " at " << yKey << " / " << xKey;
        }
        for (size_t a = 0; a < additional.size(); ++a) {
          const size_t c = checks.size() + a;
          const MeasureValue* cell =
              cells.AdditionalCellXY(xl, xi, yl, yi, 2, false, static_cast<int32_t>(a));
          ASSERT_NE(cell, nullptr) << "additional " << a << " at " << yKey;
          double v = 0;
          if (row.Null[c]) continue;
          ASSERT_TRUE(cell->Value.TryAsDouble(v));
          EXPECT_NEAR(v, row.Values[c], 1e-6 * std::max(1.0, std::fabs(row.Values[c])))
              << AdditionalSql(additional[a]) << " at " << yKey << " / " << xKey;
        }
        ++present;
      }
      // No cell where the query has no group.
      size_t existing = 0;
      const int32_t yl = static_cast<int32_t>(i) - 1;
      const int32_t xl = static_cast<int32_t>(j) - 1;
      for (int32_t yi = 0; yi < y.AxisTreeLevelAt(yl).Count; ++yi)
        for (int32_t xi = 0; xi < x.AxisTreeLevelAt(xl).Count; ++xi)
          if (cells.CellXY(xl, xi, yl, yi, 0)) ++existing;
      EXPECT_EQ(existing, present);
    }
  }
}

TEST(OlapSlicePivot, CellsAndTotalsEqualGroupByQueries) {
  const std::vector<MeasureSpec> measures(std::begin(kMeasures), std::end(kMeasures));
  using A = AgrFunc;
  const Layout layouts[] = {
      {"rows and columns", {u"Region", u"City"}, {u"Year"}, 0, {A::af_Variance, A::af_StdDevS}, {}},
      {"two column levels", {u"Year"}, {u"Region", u"Month"}, 1, {A::af_Max}, {A::af_StdDevS}},
      {"columns only", {}, {u"City"}, 0, {}, {}},
      {"rows only, measures on the rows",
       {u"Region", u"Year", u"City"},
       {},
       2,
       {A::af_Variance},
       {A::af_Variance}},
      {"no fields", {}, {}, 0, {}, {}},
  };
  for (const Layout& layout : layouts) {
    SCOPED_TRACE(layout.Name);
    PivotFixture f;
    f.Apply(layout, measures);
    ExpectCellsMatch(f, layout, measures);
  }
}

TEST(OlapSlicePivot, AFilterRecomputesTheCells) {
  const std::vector<MeasureSpec> measures(std::begin(kMeasures), std::begin(kMeasures) + 3);
  const Layout layout{"filtered", {u"Region"}, {u"Year"}, 0, {}, {}};
  PivotFixture f;
  f.Apply(layout, measures);
  SliceField* region = f.Field(u"Region");
  SliceField* year = f.Field(u"Year");
  std::vector<String> trace;
  f.slice.RebuildTrace = &trace;
  f.slice.BeginUpdate();
  for (int32_t i = 0; i < region->UVCount(); ++i)
    if (region->GetUVValue(i) == Variant(u"South")) region->SetUVFilterOf(i, false);
  for (int32_t i = 0; i < year->UVCount(); ++i)
    if (year->GetUVValue(i) == Variant(int32_t{2021})) year->SetUVFilterOf(i, false);
  f.slice.EndUpdate();
  f.slice.RebuildTrace = nullptr;
  // The levels are kept: no source tree is built again.
  for (const String& step : trace) EXPECT_EQ(step.find(u"Build"), String::npos) << core::U8(step);
  EXPECT_EQ(f.slice.YAxisContainer().AxisTreeLevelAt(0).Count, 3);
  ExpectCellsMatch(f, layout, measures, " WHERE Region <> 'South' AND Year <> 2021");
}

// The visible entries of an axis as texts: a node's values from the top level down joined
// by "|" ("" for the grand total), "#m" for a measure's copy, "+k" for an additional total.
std::vector<std::string> Entries(AxisContainer& axis) {
  std::vector<std::string> out;
  const VisibleAxisNodes& visible = axis.VisibleNodes();
  for (int32_t v = 0; v < visible.Count(); ++v) {
    std::vector<std::string> parts;
    for (int32_t cell = visible.GetIndex(v); cell > 0; cell = axis.IndexOfParentCell(cell)) {
      const int32_t level = axis.LevelOfCell(cell);
      const AxisTreeNode& node =
          axis.AxisTreeLevelAt(level).Nodes[static_cast<size_t>(axis.IndexInLevelOfCell(cell))];
      const Variant value =
          axis.Fields().GetItem(level)->GetSliceField()->GetUVValue(node.SSelfNode->Index);
      parts.insert(parts.begin(),
                   value.IsText() ? core::U8(value.AsString()) : std::to_string(value.AsInteger()));
    }
    std::string text;
    for (size_t i = 0; i < parts.size(); ++i) text += (i ? "|" : "") + parts[i];
    if (axis.MeasuresOnAxis()) text += "#" + std::to_string(visible.GetMeasureIndex(v));
    const int32_t additional = visible.GetAdditionalTotalIndex(v);
    if (additional != 65535) text += "+" + std::to_string(additional);
    out.push_back(text);
  }
  return out;
}

using Texts = std::vector<std::string>;

TEST(OlapSlicePivot, VisibleEntriesOfLayouts) {
  // Two regions only, so the lists stay short.
  std::vector<Sale> sales;
  for (const Sale& s : MakeSales())
    if (s.Region == u"North" || s.Region == u"West") sales.push_back(s);
  struct Case {
    const char* Name;
    std::function<void(Slice&)> Setup;
    Texts Rows;
    // Node states, set once the layout is built.
    std::function<void(Slice&)> States;
  };
  const auto rows = [](Slice& slice) {
    slice.YAxisContainer().AddDimension(slice.GetSliceFieldByName(u"Region"), u"", u"");
    slice.YAxisContainer().AddDimension(slice.GetSliceFieldByName(u"City"), u"", u"");
    slice.MeasuresContainer().AddMeasure(slice.GetSliceFieldByName(u"Qty"), u"", u"",
                                         AgrFunc::af_Sum);
  };
  const auto states = [](std::function<void(AxisContainer&)> f) {
    return [f](Slice& slice) { f(slice.YAxisContainer()); };
  };
  const auto onRows = [&](int32_t position) {
    return [rows, position](Slice& slice) {
      rows(slice);
      slice.MeasuresContainer().AddMeasure(slice.GetSliceFieldByName(u"Price"), u"", u"",
                                           AgrFunc::af_Max);
      slice.MeasuresContainer().MoveToContainer(&slice.YAxisContainer());
      slice.MeasuresContainer().SetPosition(position);
    };
  };
  const auto hideNorth23 = states([](AxisContainer& y) {
    y.SetHidden(1, 1, -1, false, -1);
    y.SetHidden(1, 2, -1, false, -1);
  });
  const Case cases[] = {
      {"totals before",
       rows,
       {"", "North", "North|North 1", "North|North 2", "North|North 3", "West", "West|West 1",
        "West|West 2", "West|West 3"},
       {}},
      {"grand total after, cities descending",
       [&](Slice& slice) {
         rows(slice);
         slice.YAxisContainer().SetGrandTotalPosition(TotalPosition::oltp_After);
         slice.YAxisContainer().Fields().GetItem(1)->SetSortDirection(SortDirection::olsd_Desc);
         slice.YAxisContainer().Fields().GetItem(0)->SetTotalPosition(TotalPosition::oltp_After);
       },
       {"North|North 3", "North|North 2", "North|North 1", "North", "West|West 3", "West|West 2",
        "West|West 1", "West", ""},
       {}},
      {"grand total hidden, additional totals on the regions",
       [&](Slice& slice) {
         rows(slice);
         slice.YAxisContainer().SetGrandTotalPosition(TotalPosition::oltp_Hide);
         slice.YAxisContainer().Fields().GetItem(0)->SetAdditionalTotalFunctions(
             {AgrFunc::af_Min, AgrFunc::af_Max});
       },
       {"North", "North+0", "North+1", "North|North 1", "North|North 2", "North|North 3", "West",
        "West+0", "West+1", "West|West 1", "West|West 2", "West|West 3"},
       {}},
      {"a collapsed region",
       rows,
       {"", "North", "North|North 1", "North|North 2", "North|North 3", "West"},
       states([](AxisContainer& y) { y.SetExpanded(0, 1, 0, false); })},
      {"a collapsed grand total", rows, {""}, states([](AxisContainer& y) {
         y.SetExpanded(-1, 0, 0, false);
       })},
      {"a hidden city and a hidden total",
       rows,
       {"", "North", "North|North 1", "North|North 3", "West|West 1", "West|West 2", "West|West 3"},
       states([](AxisContainer& y) {
         y.SetHidden(1, 1, -1, false, -1);
         y.SetHidden(0, 1, -1, true, -1);
       })},
      {"a single child loses its total",
       rows,
       {"", "North|North 1", "West", "West|West 1", "West|West 2", "West|West 3"},
       hideNorth23},
      {"tree layout keeps every total first",
       [&](Slice& slice) {
         rows(slice);
         slice.YAxisContainer().SetAxisType(AxisType::at_Tree);
         slice.YAxisContainer().SetGrandTotalPosition(TotalPosition::oltp_Hide);
       },
       {"", "North", "North|North 1", "West", "West|West 1", "West|West 2", "West|West 3"},
       hideNorth23},
      {"measures after the cities",
       onRows(-1),
       {"#0", "#1", "North|North 1#0", "North|North 1#1", "West#0", "West#1", "West|West 1#0",
        "West|West 1#1", "West|West 2#0", "West|West 2#1", "West|West 3#0", "West|West 3#1"},
       hideNorth23},
      {"measures between the regions and the cities",
       onRows(1),
       {"#0", "#1", "North#0", "North|North 1#0", "North|North 2#0", "North|North 3#0", "North#1",
        "North|North 1#1", "North|North 2#1", "North|North 3#1", "West#0", "West#1"},
       states([](AxisContainer& y) { y.SetExpanded(0, 1, 0, false); })},
      {"measures first",
       onRows(0),
       {"#0", "North|North 1#0", "West#0", "West|West 1#0", "West|West 2#0", "West|West 3#0", "#1",
        "North|North 1#1", "West#1", "West|West 1#1", "West|West 2#1", "West|West 3#1"},
       states([](AxisContainer& y) {
         for (int32_t m = 0; m < 2; ++m) {
           y.SetHidden(1, 1, m, false, -1);
           y.SetHidden(1, 2, m, false, -1);
         }
       })},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    SalesCube cube(sales);
    Slice slice;
    slice.SetCube(&cube.cube);
    slice.BeginUpdate();
    c.Setup(slice);
    slice.EndUpdate();
    if (c.States) c.States(slice);
    EXPECT_EQ(Entries(slice.YAxisContainer()), c.Rows);
    EXPECT_EQ(Entries(slice.XAxisContainer()).size(), 1u);
  }
}

TEST(OlapSlicePivot, RowsSortedByTheirTotals) {
  const std::vector<MeasureSpec> measures(std::begin(kMeasures), std::begin(kMeasures) + 1);
  const Layout layout{"by totals", {u"City"}, {u"Year"}, 0, {}, {}};
  PivotFixture f;
  f.Apply(layout, measures);
  const auto order = [&](const std::string& sql) {
    Texts cities;
    for (const auto& row : f.db.Query(sql, 1)) cities.push_back(row.Key);
    return cities;
  };
  const auto shown = [&] {
    Texts cities;
    for (const std::string& e : Entries(f.slice.YAxisContainer()))
      if (!e.empty()) cities.push_back(e);
    return cities;
  };
  AxisContainer& y = f.slice.YAxisContainer();
  y.SetDefaultTypeSort(TypeSortAxis::md_tsa_ByTotalValue);
  EXPECT_EQ(shown(),
            order("SELECT City, SUM(Qty) FROM sales GROUP BY City ORDER BY SUM(Qty), City"));
  // Descending reverses the order.
  y.Fields().GetItem(0)->SetSortDirection(SortDirection::olsd_Desc);
  EXPECT_EQ(
      shown(),
      order("SELECT City, SUM(Qty) FROM sales GROUP BY City ORDER BY SUM(Qty) DESC, City DESC"));
  // By the column of one year.
  y.Fields().GetItem(0)->SetSortDirection(SortDirection::olsd_Asc);
  AxisContainer& x = f.slice.XAxisContainer();
  int32_t year2021 = -1;
  for (int32_t i = 0; i < x.AxisTreeLevelAt(0).Count; ++i)
    if (x.Fields().GetItem(0)->GetSliceField()->GetUVValue(
            x.AxisTreeLevelAt(0).Nodes[static_cast<size_t>(i)].SSelfNode->Index) ==
        Variant(int32_t{2021}))
      year2021 = x.CellOf(0, i);
  ASSERT_GT(year2021, 0);
  f.slice.InternalSetSelected(0, year2021, 0, -1, -1);
  y.SetDefaultTypeSort(TypeSortAxis::md_tsa_BySelected);
  // Cities without sales in 2021 have no value and come first.
  EXPECT_EQ(shown(), order("SELECT City, (SELECT SUM(Qty) FROM sales s WHERE s.City = c.City AND "
                           "Year = 2021) AS v FROM (SELECT DISTINCT City FROM sales) c ORDER BY "
                           "v IS NOT NULL, v, City"));
  // Back to the axis order.
  y.SetDefaultTypeSort(TypeSortAxis::md_tsa_ByAxisValue);
  EXPECT_EQ(shown(), order("SELECT DISTINCT City FROM sales ORDER BY City"));
}

}  // namespace
}  // namespace qv::olap
