// The pivot of a slice: on a cube of a few hundred sales built in the test, every cell,
// total, grand total and additional total of a table of layouts equals a GROUP BY query
// over the same records in an SQLite file; the axis trees, sort orders and visible entries
// that the layouts give.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/strings.h"
#include "olap/cube/cube.h"
#include "olap/cube/fields.h"
#include "olap/cube/filter_manager.h"
#include "olap/cube/groups.h"
#include "olap/cube/source_holder.h"
#include "olap/cube/unique_values.h"
#include "olap/slice/axis_container.h"
#include "olap/slice/axis_field.h"
#include "olap/slice/cell_store.h"
#include "olap/slice/cell_values.h"
#include "olap/slice/detail_records.h"
#include "olap/slice/measures_container.h"
#include "olap/slice/slice.h"
#include "olap/slice/slice_field.h"
#include "olap/slice/tests/slice_test_cube.h"
#include "platform/components/string_list.h"
#include "platform/storage/xml_items.h"
#include "platform/text/format_text.h"
#include "platform/text/locale_format.h"

namespace qv::olap {
namespace {

using core::Variant;

// One source record. Its position in the sales vector is also its record number in the cube, which
// the detail record tests rely on when they compare record lists.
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
  // A fixed seed gives the same sales on each run, so keys written into the tests, such as
  // "2021|5", can be relied on. The arithmetic is unsigned and wraps by definition; the result is
  // taken from the upper bits and lies in 0 to 32767.
  uint32_t seed = 17;
  const auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7fff;
  };
  for (int32_t i = 0; i < 360; ++i) {
    const int32_t region = static_cast<int32_t>(next() % 4);
    int32_t city = static_cast<int32_t>(next() % 3);
    int32_t year = 2020 + static_cast<int32_t>(next() % 3);
    // Region 3 with city 2 is "West 3". Its year is drawn first and then replaced, so the number
    // of draws per sale stays the same and the following values do not shift.
    if (region == 3 && city == 2) year = 2020;
    Sale s;
    s.Region = regions[region];
    // The city name carries its region, as in "North 1", so a city belongs to one region only.
    // Grouping by City alone therefore never merges cities of different regions.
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
  // The cube receives a malloc block of its own and not a pointer into the sales vector or to a
  // loop variable.
  return std::memcpy(std::malloc(size), data, size);
}

// The sales as an active cube, loaded by hand. The field numbers 0 to 5 follow the order of the
// Field elements in the XML, and Values(f), the record slots row[f] and the tests that fetch a
// cube field by number all depend on that order.
class SalesCube {
 public:
  explicit SalesCube(const std::vector<Sale>& sales) {
    platform::storage::XMLDocument doc;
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
    // Loading mode covers the whole fill. Only when all records are in does each field sort its
    // values, set their index and leave the mode, and only after the last field does the cube
    // become active.
    for (int32_t f = 0; f < 6; ++f) Values(f).SetLoading(true);
    for (const Sale& s : sales) {
      CommonUV** row = cube.SourceHolder().AddRecord();
      // The size counts the terminator and two bytes per UTF-16 unit: "North" has 5 units and
      // takes (5 + 1) * 2 = 12 bytes. The numbers below are copied as their raw 4 or 8 bytes, so
      // the C++ types in Sale must match the declared data types.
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
    // The cast is not checked, so each of the six fields must be one that keeps unique values.
    return *static_cast<CommonUVField*>(cube.GetFields().GetItem(f))->UniqueValues();
  }
  Cube cube;
};

// The same sales in an SQLite file.
class SalesDatabase {
 public:
  explicit SalesDatabase(const std::vector<Sale>& sales) {
    // One file per process, so that test runs side by side do not share it.
    path_ = testing::TempDir() + "olap_pivot_sales_" + std::to_string(getpid()) + ".sqlite";
    // A file that is already at this path goes first, since CREATE TABLE would fail on a table
    // that exists.
    std::remove(path_.c_str());
    EXPECT_EQ(sqlite3_open(path_.c_str(), &db_), SQLITE_OK);
    // The BEGIN at the end of this text opens a transaction that the COMMIT after the loop closes,
    // so the 360 inserts form one transaction and not one each.
    Exec(
        "CREATE TABLE sales(Region TEXT, City TEXT, Year INTEGER, Month INTEGER, Qty INTEGER, "
        "Price REAL); BEGIN");
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db_, "INSERT INTO sales VALUES(?,?,?,?,?,?)", -1, &insert, nullptr);
    for (const Sale& s : sales) {
      const std::string region = core::U8(s.Region);
      const std::string city = core::U8(s.City);
      // SQLITE_TRANSIENT makes SQLite take its own copy of the text. The length -1 reads up to the
      // terminator.
      sqlite3_bind_text(insert, 1, region.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(insert, 2, city.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int(insert, 3, s.Year);
      sqlite3_bind_int(insert, 4, s.Month);
      sqlite3_bind_int(insert, 5, s.Qty);
      sqlite3_bind_double(insert, 6, s.Price);
      sqlite3_step(insert);
      // A stepped statement must be reset before new values can be bound to it for the next sale.
      sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    Exec("COMMIT");
  }
  ~SalesDatabase() {
    // The connection is closed before its file is removed.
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
  // The first keys columns become the text key and the others are read as numbers. With keys = 2 a
  // row North, 2021, 57 gives the key "North|2021" and one value, 57; with keys = 0 the key is
  // empty. The key columns must not be null, because their text pointer is appended directly.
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
        // The null flag is kept beside the number because SQLite reads NULL as 0.0, which would
        // look like a real zero.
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
  // The grand total has the empty key and stands at level -1, index 0. This is the same addressing
  // that the cell readers take.
  keys[""] = {-1, 0};
  const auto text = [&](int32_t level, int32_t index) {
    const AxisTreeNode& node = axis.AxisTreeLevelAt(level).Nodes[static_cast<size_t>(index)];
    // A node holds the index of its value within the field, not the value itself. The level serves
    // directly as the field's index on the axis, which holds only while no sub-group level stands
    // between the fields; the test with expanded groups uses captions instead.
    const Variant v =
        axis.Fields().GetItem(level)->GetSliceField()->GetUVValue(node.SSelfNode->Index);
    return v.IsText() ? core::U8(v.AsString()) : std::to_string(v.AsInteger());
  };
  // The lambda takes itself as a parameter in order to recurse. A node's children are the nodes
  // IndFirst to IndLast, both included, of the next level, and a negative IndFirst marks a leaf. A
  // parent's key is stored before those of its children.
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

// One measure together with the SQL that must give the same number. A null Sql means that the
// measure is computed by the slice but not compared.
struct MeasureSpec {
  const char16_t* Field;
  AgrFunc Func;
  // The SQL of the same aggregate over the group.
  const char* Sql;
};

// The positions matter. AdditionalSql takes entries 6 and 7, the additional totals are read on
// entry 2, and several tests use the first one, two or three entries. A new measure therefore
// belongs at the end.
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
  // Only these three functions have a query. The result is appended to the SQL text without a null
  // check, so the layouts checked against SQL may name no other additional function.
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

// A table row for the pivot tests. Rows and Columns list the field names from the outermost level
// inward, and an empty list leaves that axis with its grand total only.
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

// The cube and the database are filled from the same sales, so the order of the members matters:
// sales comes first, because both are built from it. The slice comes last and so is destroyed
// first, while the cube it points to still exists.
class PivotFixture {
 public:
  PivotFixture() : sales(MakeSales()), cube(sales), db(sales) { slice.SetCube(&cube.cube); }
  SliceField* Field(const char16_t* name) { return slice.GetSliceFieldByName(name); }
  void Apply(const Layout& layout, const std::vector<MeasureSpec>& measures) {
    // The whole layout is one batch, so the slice is brought up to date for the finished layout
    // and not for each field that is added.
    slice.BeginUpdate();
    for (const char16_t* f : layout.Rows) slice.YAxisContainer().AddDimension(Field(f), u"", u"");
    for (const char16_t* f : layout.Columns)
      slice.XAxisContainer().AddDimension(Field(f), u"", u"");
    for (const MeasureSpec& m : measures)
      slice.MeasuresContainer().AddMeasure(Field(m.Field), u"", u"", m.Func);
    // The measures move only after the fields are in place, so they land behind the axis's fields.
    // MeasuresOn 0 leaves them in their own region.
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

// Joins the first count names for a SELECT or GROUP BY list: with Region and City, a count of 1
// gives "Region", 2 gives "Region, City" and 0 gives an empty text.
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
  // Failures inside this helper are reported for the level pair and key at hand. An ASSERT returns
  // from the helper only, so the calling test goes on.
  AxisContainer& x = f.slice.XAxisContainer();
  AxisContainer& y = f.slice.YAxisContainer();
  const CellStore& cells = f.slice.MeasuresContainer().Cells();
  const auto xKeys = NodeKeys(x);
  const auto yKeys = NodeKeys(y);
  // Here i and j count the levels in use, so the axis level is i - 1 or j - 1, and 0 stands for
  // the grand total. Two row fields and one column field give 3 * 2 = 6 pairs, each with its own
  // query.
  for (size_t i = 0; i <= layout.Rows.size(); ++i) {
    for (size_t j = 0; j <= layout.Columns.size(); ++j) {
      SCOPED_TRACE("rows " + std::to_string(i) + ", columns " + std::to_string(j));
      std::string keys = Names(layout.Rows, i);
      const std::string columns = Names(layout.Columns, j);
      if (!columns.empty()) keys += (keys.empty() ? "" : ", ") + columns;
      std::string select = keys.empty() ? "SELECT " : "SELECT " + keys + ", ";
      // The value columns of the query follow this list. Column c belongs to checks[c], and
      // additional total a comes at checks.size() + a. Measures without SQL are left out of both
      // the query and the list, so the measure's own index has to be kept.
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
      // The grand total of the rows takes its own set and the first row level takes the row set,
      // in both cases only if a deeper row level exists. With Year as the only row field, level 1
      // is the deepest and has no additional totals. The functions are collected in ascending enum
      // order, and the place in that list is the index passed to AdditionalCellXY.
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
        // For two row levels and one column level the key "North|North 1|2020" gives three parts:
        // the first two form the row key "North|North 1" and the last is the column key "2020".
        // With no levels at all the list of parts stays empty, and both keys are the empty key of
        // the grand total.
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
        // NodeKeys turns each key into a level and an index within that level, which are the
        // coordinates of CellXY.
        const auto [yl, yi] = yKeys.at(yKey);
        const auto [xl, xi] = xKeys.at(xKey);
        for (size_t c = 0; c < checks.size(); ++c) {
          const MeasureValue* cell = cells.CellXY(xl, xi, yl, yi, checks[c].first);
          ASSERT_NE(cell, nullptr) << yKey << " / " << xKey;
          double v = 0;
          // For a NULL aggregate the cell must not hold a number either. The comparison below is
          // skipped, because the query's value would read as 0.
          if (row.Null[c]) {
            EXPECT_FALSE(cell->Value.TryAsDouble(v) && !cell->Value.IsEmpty() &&
                         !cell->Value.IsNull())
                << checks[c].second << " at " << yKey << " / " << xKey;
            continue;
          }
          ASSERT_TRUE(cell->Value.TryAsDouble(v)) << checks[c].second;
          // The tolerance is relative for large values and absolute below 1: for 2500 it is
          // 0.0025, for 0.3 it is 1e-6. The two sides add in a different order, and the variance
          // formulas subtract large products, so exact equality is not to be expected.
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
        // A row is counted once all its cells were found. Comparing this number with the cells
        // that exist at the level pair excludes extra cells, which the check row by row could not
        // notice.
        ++present;
      }
      // No cell where the query has no group.
      size_t existing = 0;
      // For i = 0 or j = 0 the level is -1, the grand total with its single node, so the same
      // loops serve totals and inner cells.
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
  // All nine measures go into each layout, including the product, which has no query of its own.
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
    // A new fixture for each layout, so no field, measure or additional total carries over. The
    // old database file is removed when its fixture ends, before the next one is created.
    PivotFixture f;
    f.Apply(layout, measures);
    ExpectCellsMatch(f, layout, measures);
  }
}

TEST(OlapSlicePivot, AFilterRecomputesTheCells) {
  // The first three entries: the sum and count of Qty and the average of Price.
  const std::vector<MeasureSpec> measures(std::begin(kMeasures), std::begin(kMeasures) + 3);
  const Layout layout{"filtered", {u"Region"}, {u"Year"}, 0, {}, {}};
  PivotFixture f;
  f.Apply(layout, measures);
  SliceField* region = f.Field(u"Region");
  SliceField* year = f.Field(u"Year");
  std::vector<String> trace;
  // The slice writes the names of its rebuild steps into this list until the pointer is cleared.
  // It must be cleared before the list goes, and trace is destroyed before f. The search for
  // "Build" below is case-sensitive, so a step such as Y.RebuildAxisTree does not count as
  // building a source tree.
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
  // Four regions less South leave three. The WHERE clause in the next call states the same two
  // exclusions in SQL, so the totals are checked to be recomputed too.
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
    // The climb starts at the entry's own cell and ends at cell 0, the grand total, which adds no
    // part. Each parent is inserted in front, so the parts end up from the top level down.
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
    // The measure suffix appears only when the measures are on this axis; otherwise the entries
    // carry no useful measure number. The additional total is recognised by an index other than
    // 65535.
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
  // Setup describes the layout inside a batch and Rows lists the expected row entries. States is
  // kept apart because expanding and hiding address nodes by index, and those indexes are known
  // only once the tree is built.
  struct Case {
    const char* Name;
    std::function<void(Slice&)> Setup;
    Texts Rows;
    // Node states, set once the layout is built.
    std::function<void(Slice&)> States;
  };
  // The base layout that the other set-ups extend: Region and City on the rows and the sum of Qty
  // in the measures' own region.
  const auto rows = [](Slice& slice) {
    slice.YAxisContainer().AddDimension(slice.GetSliceFieldByName(u"Region"), u"", u"");
    slice.YAxisContainer().AddDimension(slice.GetSliceFieldByName(u"City"), u"", u"");
    slice.MeasuresContainer().AddMeasure(slice.GetSliceFieldByName(u"Qty"), u"", u"",
                                         AgrFunc::af_Sum);
  };
  const auto states = [](std::function<void(AxisContainer&)> f) {
    return [f](Slice& slice) { f(slice.YAxisContainer()); };
  };
  // Adds a second measure and puts both on the rows at the given position: 0 before the regions, 1
  // between regions and cities, -1 after the cities. Between them, each region appears once per
  // measure with its cities below: all North rows for #0, then all for #1.
  const auto onRows = [&](int32_t position) {
    return [rows, position](Slice& slice) {
      rows(slice);
      slice.MeasuresContainer().AddMeasure(slice.GetSliceFieldByName(u"Price"), u"", u"",
                                           AgrFunc::af_Max);
      slice.MeasuresContainer().MoveToContainer(&slice.YAxisContainer());
      slice.MeasuresContainer().SetPosition(position);
    };
  };
  // The level-1 nodes are numbered through all regions: North 1 to 3 are 0 to 2 and West 1 to 3
  // are 3 to 5, so this hides North 2 and North 3. Measure -1 covers the copies of all measures,
  // as the case with the measures after the cities shows.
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
         // Three settings work together here: the grand total goes to the end, the cities of each
         // region run from 3 down to 1, and each region's total follows its cities.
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
         // The additional totals follow the region's own total: with Min and Max set, "+0" and
         // "+1" each give an entry of their own. Hiding the grand total removes only the first
         // entry.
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
         // The grand total is addressed as level -1, node 0. Collapsing it leaves a single entry,
         // with no region below.
         y.SetExpanded(-1, 0, 0, false);
       })},
      {"a hidden city and a hidden total",
       rows,
       {"", "North", "North|North 1", "North|North 3", "West|West 1", "West|West 2", "West|West 3"},
       states([](AxisContainer& y) {
         // The fourth argument decides what is hidden. With false the node itself goes, here North
         // 2; with true only the total of West goes and its cities stay.
         y.SetHidden(1, 1, -1, false, -1);
         y.SetHidden(0, 1, -1, true, -1);
       })},
      {"a single child loses its total",
       rows,
       {"", "North|North 1", "West", "West|West 1", "West|West 2", "West|West 3"},
       hideNorth23},
      {"tree layout keeps every total first",
       [&](Slice& slice) {
         // In the tree layout a hidden grand total is still shown, and North keeps its own row
         // although only one city is left under it. In the standard layout above the same hidden
         // cities make that total disappear.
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
         // With the measures first, each measure has its own copy of the tree, so the two cities
         // are hidden once per measure.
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
    // Applied after the batch, when the nodes exist. Cases without node states have an empty
    // function, which must not be called.
    if (c.States) c.States(slice);
    EXPECT_EQ(Entries(slice.YAxisContainer()), c.Rows);
    // The columns have no field, so their only entry is the grand total.
    EXPECT_EQ(Entries(slice.XAxisContainer()).size(), 1u);
  }
}

TEST(OlapSlicePivot, RowsSortedByTheirTotals) {
  const std::vector<MeasureSpec> measures(std::begin(kMeasures), std::begin(kMeasures) + 1);
  const Layout layout{"by totals", {u"City"}, {u"Year"}, 0, {}, {}};
  PivotFixture f;
  f.Apply(layout, measures);
  // The order comes from the query itself. City is the second sort key, since two cities with
  // equal totals would otherwise come in no fixed order.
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
  // The cell of 2021 is searched for by value. A hit is above 0, because cell 0 is the grand
  // total, so the assertion rejects both "not found" (-1) and the total.
  int32_t year2021 = -1;
  for (int32_t i = 0; i < x.AxisTreeLevelAt(0).Count; ++i)
    if (x.Fields().GetItem(0)->GetSliceField()->GetUVValue(
            x.AxisTreeLevelAt(0).Nodes[static_cast<size_t>(i)].SSelfNode->Index) ==
        Variant(int32_t{2021}))
      year2021 = x.CellOf(0, i);
  ASSERT_GT(year2021, 0);
  // Selects measure 0 in the column of 2021, and the sort type set next then orders the rows by
  // that column. "West 3" sells only in 2020, so it is one of the rows without a value there.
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

// A value as a number; NaN when it is none.
double Num(const Variant& v) {
  // NaN equals nothing, not even another NaN, so an EXPECT_EQ on a missing value fails and cannot
  // pass for a zero.
  double d = 0;
  return v.TryAsDouble(d) ? d : std::nan("");
}

// The text of a sale's value of a field, as NodeKeys writes it.
std::string SaleValue(const Sale& s, const char16_t* field) {
  // Any name other than the first three is taken as Month, so only the four dimension fields may
  // be passed.
  const std::u16string f = field;
  if (f == u"Region") return core::U8(s.Region);
  if (f == u"City") return core::U8(s.City);
  if (f == u"Year") return std::to_string(s.Year);
  return std::to_string(s.Month);
}
std::string SaleKey(const Sale& s, const std::vector<const char16_t*>& fields, size_t count) {
  // Builds the same text as a NodeKeys key, so that records and tree nodes can be matched. For
  // North 1 in 2021 with Region and City, a count of 2 gives "North|North 1" and 0 gives the empty
  // key.
  std::string key;
  for (size_t i = 0; i < count; ++i) key += (i ? "|" : "") + SaleValue(s, fields[i]);
  return key;
}

TEST(OlapSlicePivot, DetailRecordsOfEveryCellAreItsRecords) {
  const std::vector<MeasureSpec> measures(std::begin(kMeasures), std::begin(kMeasures) + 1);
  const Layout layouts[] = {
      {"rows and columns", {u"Region", u"City"}, {u"Year"}, 0, {}, {}},
      {"two column levels", {u"Year"}, {u"Region", u"Month"}, 1, {}, {}},
      {"three row levels", {u"Region", u"Year", u"City"}, {}, 2, {}, {}},
      {"no fields", {}, {}, 0, {}, {}},
  };
  for (const bool filtered : {false, true}) {
    for (const Layout& layout : layouts) {
      SCOPED_TRACE(std::string(layout.Name) + (filtered ? ", filtered" : ""));
      PivotFixture f;
      f.Apply(layout, measures);
      if (filtered) {
        SliceField* region = f.Field(u"Region");
        for (int32_t i = 0; i < region->UVCount(); ++i)
          if (region->GetUVValue(i) == Variant(u"East")) region->SetUVFilterOf(i, false);
      }
      AxisContainer& x = f.slice.XAxisContainer();
      AxisContainer& y = f.slice.YAxisContainer();
      const MeasuresContainer& mc = f.slice.MeasuresContainer();
      // The detail readers take the base axis first, and which axis that is depends on the layout.
      // The node pairs are therefore swapped below before each call.
      const bool baseIsX = mc.Cells().BaseAxisIsX();
      // The records of every node pair that holds any, ascending.
      std::map<std::string, std::vector<int32_t>> expected;
      // Each record is entered under all the node pairs that contain it: two row fields and one
      // column field give 3 * 2 = 6 entries, such as "2/North|North 1/1/2021" and "0//0/" for the
      // grand total. The records are visited in ascending order, so each list is already sorted.
      for (size_t r = 0; r < f.sales.size(); ++r) {
        if (filtered && f.sales[r].Region == u"East") continue;
        for (size_t i = 0; i <= layout.Rows.size(); ++i)
          for (size_t j = 0; j <= layout.Columns.size(); ++j)
            expected[std::to_string(i) + "/" + SaleKey(f.sales[r], layout.Rows, i) + "/" +
                     std::to_string(j) + "/" + SaleKey(f.sales[r], layout.Columns, j)]
                .push_back(static_cast<int32_t>(r));
      }
      size_t cells = 0;
      // All pairs of nodes are visited, also those that share no record, for which the count must
      // be 0.
      for (const auto& [yKey, yNode] : NodeKeys(y)) {
        for (const auto& [xKey, xNode] : NodeKeys(x)) {
          const int32_t i = yNode.first + 1;
          const int32_t j = xNode.first + 1;
          const auto it =
              expected.find(std::to_string(i) + "/" + yKey + "/" + std::to_string(j) + "/" + xKey);
          // A node is a level and an index. The readers want both levels first and then both
          // indexes, hence the order b, s, n, k.
          const auto [b, n] = baseIsX ? xNode : yNode;
          const auto [s, k] = baseIsX ? yNode : xNode;
          const int32_t count = mc.GetDetailRecordsCount(b, s, n, k);
          if (it == expected.end()) {
            EXPECT_EQ(count, 0) << yKey << " / " << xKey;
            continue;
          }
          std::vector<int32_t> records;
          // The records are read one by one and then as a whole. Both ways must give the same
          // records in the same order, which is compared before any sorting.
          for (int32_t r = 0; r < count; ++r) records.push_back(mc.GetDetailRecords(b, s, n, k, r));
          std::vector<int32_t> all;
          mc.Cells().AppendDetailRecords(b, s, n, k, all);
          EXPECT_EQ(all, records);
          // A deepest cell lists its records in good record order; a total lists those of
          // the deepest cells below it, one cell after the other.
          if (static_cast<size_t>(i) < layout.Rows.size() ||
              static_cast<size_t>(j) < layout.Columns.size())
            std::sort(records.begin(), records.end());
          EXPECT_EQ(records, it->second) << yKey << " / " << xKey;
          // The valid positions are 0 to count - 1; those just outside on either side give -1.
          EXPECT_EQ(mc.GetDetailRecords(b, s, n, k, count), -1);
          EXPECT_EQ(mc.GetDetailRecords(b, s, n, k, -1), -1);
          ++cells;
        }
      }
      // Guards against a run in which no pair had records and the loops compared nothing.
      EXPECT_GT(cells, 0u);
    }
  }
}

// Rows by region, columns by year and month, the sum of Qty on the columns.
class RegionMonthPivot {
 public:
  // Besides building the pivot, this adds the sales up independently. Each sale counts in 2 * 3 =
  // 6 sums: for its region and for all regions, each with no column key, its year, and its year
  // and month. A key pair absent from sums is a cell without sales.
  RegionMonthPivot() {
    f.Apply({"", {u"Region"}, {u"Year", u"Month"}, 1, {}, {}},
            {{u"Qty", AgrFunc::af_Sum, nullptr}});
    for (const Sale& s : f.sales) {
      for (const std::string& r : {std::string(), core::U8(s.Region)})
        for (const std::string& c : {std::string(), std::to_string(s.Year),
                                     std::to_string(s.Year) + "|" + std::to_string(s.Month)})
          sums[{r, c}] += s.Qty;
    }
  }
  // The row and column keys of a visible position.
  std::pair<std::string, std::string> KeysAt(int32_t col, int32_t row) {
    // The measure is on the columns, so only the column text carries a "#0", which is cut off.
    // Both positions must lie within the visible entries.
    return {Entries(f.slice.YAxisContainer())[static_cast<size_t>(row)],
            Trimmed(Entries(f.slice.XAxisContainer())[static_cast<size_t>(col)])};
  }
  static std::string Trimmed(std::string key) {
    const size_t hash = key.find('#');
    return hash == std::string::npos ? key : key.substr(0, hash);
  }
  static std::string Parent(const std::string& key) {
    // One level up: "2021|5" gives "2021", and both "2021" and the empty key give the empty key.
    const size_t bar = key.rfind('|');
    return bar == std::string::npos ? std::string() : key.substr(0, bar);
  }

  PivotFixture f;
  std::map<std::pair<std::string, std::string>, double> sums;
};

TEST(OlapSlicePivot, CellRecordsWithEveryDisplayForm) {
  RegionMonthPivot p;
  Slice& slice = p.f.slice;
  MeasureField& measure = *slice.MeasuresContainer().GetMeasure(0);
  const int32_t cols = slice.XAxisContainer().VisibleNodeCount();
  const int32_t rows = slice.YAxisContainer().VisibleNodeCount();
  // The columns must go beyond a single year's months. The rows are the grand total and the four
  // regions.
  ASSERT_GT(cols, 12);
  ASSERT_EQ(rows, 5);
  using D = DisplayAs;
  // A percentage form is described by the cell that it divides by, as a function of the row and
  // column keys.
  struct Form {
    D Shown;
    // The key pair of the reference cell.
    std::function<std::pair<std::string, std::string>(const std::string&, const std::string&)>
        Reference;
  };
  // For North in May 2021, keys "North" and "2021|5", the references are in turn North over all
  // months, all regions in that month, North over 2021, all regions in that month again, and the
  // grand total. At a total that has no parent the level forms refer to the cell itself, which
  // gives 100 percent.
  const Form forms[] = {
      {D::da_RowPercentTotal,
       [](const std::string& r, const std::string&) { return std::make_pair(r, std::string()); }},
      {D::da_ColPercentTotal,
       [](const std::string&, const std::string& c) { return std::make_pair(std::string(), c); }},
      {D::da_RowPercentLevel,
       [](const std::string& r, const std::string& c) {
         return std::make_pair(r, c.empty() ? c : RegionMonthPivot::Parent(c));
       }},
      {D::da_ColPercentLevel,
       [](const std::string& r, const std::string& c) {
         return std::make_pair(r.empty() ? r : RegionMonthPivot::Parent(r), c);
       }},
      {D::da_GrandTotalPercent,
       [](const std::string&, const std::string&) {
         return std::make_pair(std::string(), std::string());
       }},
  };
  // The plain values, with the totals flagged.
  int missing = 0;
  for (int32_t col = 0; col < cols; ++col)
    for (int32_t row = 0; row < rows; ++row) {
      const auto [r, c] = p.KeysAt(col, row);
      const MeasureCell cell = slice.GetMeasureCell(col, row);
      ASSERT_EQ(cell.MeasureIndex, 0);
      // A region without sales in a month still has its visible row and column, but no cell behind
      // them: the value is null and the text empty.
      if (!p.sums.count({r, c})) {
        // No sale in that month: no cell.
        EXPECT_TRUE(cell.Value.IsNull()) << r << " / " << c;
        EXPECT_TRUE(cell.StrValue.empty());
        ++missing;
        continue;
      }
      EXPECT_EQ(Num(cell.Value), p.sums.at({r, c})) << r << " / " << c;
      EXPECT_EQ(cell.StrValue, core::VariantToText(cell.Value));
      EXPECT_EQ(slice.GetMeasureValueCaption(col, row), cell.StrValue);
      // Either axis at its grand total is enough for IsGrandTotal. IsTotal covers more: a year's
      // column also counts, since its key has no "|". A region in a single month is neither.
      EXPECT_EQ(cell.IsGrandTotal, r.empty() || c.empty());
      EXPECT_EQ(cell.IsTotal, r.empty() || c.find('|') == std::string::npos);
      EXPECT_EQ(cell.Row, row);
      EXPECT_EQ(cell.Col, col);
      EXPECT_EQ(cell.Alignment, measure.GetAlignment());
    }
  // The sales must leave at least one gap, otherwise the branch for missing cells would go
  // untested.
  EXPECT_GT(missing, 0);
  for (const Form& form : forms) {
    SCOPED_TRACE(static_cast<int>(form.Shown));
    measure.SetDisplayAs(form.Shown);
    for (int32_t col = 0; col < cols; ++col)
      for (int32_t row = 0; row < rows; ++row) {
        const auto [r, c] = p.KeysAt(col, row);
        const MeasureCell cell = slice.GetMeasureCell(col, row);
        if (!p.sums.count({r, c})) {
          EXPECT_TRUE(cell.Value.IsNull());
          EXPECT_TRUE(cell.StrValue.empty());
          EXPECT_TRUE(slice.GetMeasureValueCaption(col, row).empty());
          continue;
        }
        // The value is the plain fraction and only the text is scaled: a fraction of 0.25 is shown
        // as 25 with two decimals and a percent sign. The expected text uses the same user format
        // settings, so the test does not depend on the locale.
        const double expected = p.sums.at({r, c}) / p.sums.at(form.Reference(r, c));
        EXPECT_NEAR(Num(cell.Value), expected, 1e-12) << r << " / " << c;
        const String text = platform::text::FormatVariants(u"%2.2n", {Variant(expected * 100)},
                                                           platform::text::UserFormatSettings()) +
                            u"%";
        EXPECT_EQ(cell.StrValue, text) << r << " / " << c;
        EXPECT_EQ(slice.GetMeasureValueCaption(col, row), text);
      }
  }
  // Ranks: dense, largest first, among the sibling cells of one row or one column.
  const auto rankOf = [&](const std::string& r, const std::string& c, bool alongRow) {
    // A set in descending order keeps equal sums once, which makes the rank dense: for 9, 9 and 7
    // the ranks are 1, 1 and 2.
    std::set<double, std::greater<double>> siblings;
    for (const auto& [key, sum] : p.sums) {
      // Siblings along a row share the row, the parent and the depth. The test for an empty key is
      // needed as well: the grand total and a year both have an empty parent and no "|", and
      // without it the total would compete with the years.
      if (alongRow && key.first == r && !key.second.empty() == !c.empty() &&
          RegionMonthPivot::Parent(key.second) == RegionMonthPivot::Parent(c) &&
          (key.second.find('|') == std::string::npos) == (c.find('|') == std::string::npos))
        siblings.insert(sum);
      if (!alongRow && key.second == c && key.first.empty() == r.empty()) siblings.insert(sum);
    }
    return static_cast<int32_t>(std::distance(siblings.begin(), siblings.find(p.sums.at({r, c})))) +
           1;
  };
  for (const D shown : {D::da_RowRank, D::da_ColRank}) {
    measure.SetDisplayAs(shown);
    for (int32_t col = 0; col < cols; ++col)
      for (int32_t row = 0; row < rows; ++row) {
        const auto [r, c] = p.KeysAt(col, row);
        const MeasureCell cell = slice.GetMeasureCell(col, row);
        if (!p.sums.count({r, c})) continue;
        // A rank changes only the text; the value stays the plain sum.
        EXPECT_EQ(Num(cell.Value), p.sums.at({r, c}));
        EXPECT_EQ(core::U8(cell.StrValue), std::to_string(rankOf(r, c, shown == D::da_RowRank)))
            << r << " / " << c;
      }
  }
}

TEST(OlapSlicePivot, SelectedBlocksTotalsForNamedFieldsAndPositionsOutside) {
  RegionMonthPivot p;
  Slice& slice = p.f.slice;
  const int32_t cols = slice.XAxisContainer().VisibleNodeCount();
  GridSelection block;
  // The corners are left, top, right and bottom, all included: columns 2 to 6 and rows 1 to 3 make
  // 5 * 3 = 15 cells, the divisor of the average below.
  block.Rect = {2, 1, 6, 3};
  double sum = 0, min = 1e300;
  for (int32_t col = 2; col <= 6; ++col)
    for (int32_t row = 1; row <= 3; ++row) {
      sum += Num(slice.GetMeasureValue(col, row));
      min = std::min(min, Num(slice.GetMeasureValue(col, row)));
    }
  EXPECT_EQ(Num(slice.CalcFuncForSelectedArea(AgrFunc::af_Sum, block)), sum);
  EXPECT_EQ(Num(slice.CalcFuncForSelectedArea(AgrFunc::af_Min, block)), min);
  EXPECT_NEAR(Num(slice.CalcFuncForSelectedArea(AgrFunc::af_Avg, block)), sum / 15, 1e-9);
  EXPECT_EQ(Num(slice.CalcFuncForSelectedArea(AgrFunc::af_Count, block)), 15);
  EXPECT_TRUE(slice.CalcFuncForSelectedArea(AgrFunc::af_None, block).IsEmpty());
  // Positions outside add empty values.
  block.Rect = {cols - 1, 0, cols + 3, 0};
  EXPECT_EQ(Num(slice.CalcFuncForSelectedArea(AgrFunc::af_Count, block)), 1);

  // Outside the visible entries: the text "error", no value.
  for (const auto& [col, row] : {std::pair{-1, 0}, {cols, 0}, {0, 5}, {0, -1}}) {
    // A position outside still gives measure index 0, together with the text "error". This differs
    // from a slice whose measures are on no axis, where the index is -1 and the text empty, as
    // checked at the end.
    const MeasureCell cell = slice.GetMeasureCell(col, row);
    EXPECT_EQ(cell.MeasureIndex, 0);
    EXPECT_EQ(cell.StrValue, u"error");
    EXPECT_TRUE(cell.Value.IsEmpty());
    EXPECT_TRUE(slice.GetMeasureValue(col, row).IsEmpty());
    EXPECT_EQ(slice.GetDetailRecordsCount(col, row), 0);
    EXPECT_EQ(slice.GetDetailRecords(col, row, 0), -1);
  }

  // Totals for named fields, from a (region, year|month) cell.
  const CellStore& cells = slice.MeasuresContainer().Cells();
  AxisContainer& x = slice.XAxisContainer();
  AxisContainer& y = slice.YAxisContainer();
  const auto xKeys = NodeKeys(x);
  const auto yKeys = NodeKeys(y);
  // These lookups throw if the key is missing, so the fixed sales must include May 2021 and the
  // region North.
  const int32_t xl = xKeys.at("2021|5").first, xi = xKeys.at("2021|5").second;
  const int32_t yl = yKeys.at("North").first, yi = yKeys.at("North").second;
  const bool baseIsX = cells.BaseAxisIsX();
  // Puts the axes into the order that the reader expects, base axis first, and starts each time
  // from the cell of North in May 2021.
  const auto total = [&](const char16_t* names) {
    return baseIsX ? slice.GetMeasureTotalValueForDimsBS(xl, yl, xi, yi, 0, -1, -1, names)
                   : slice.GetMeasureTotalValueForDimsBS(yl, xl, yi, xi, 0, -1, -1, names);
  };
  // The fields that are named keep their value and the others go to their total. Order and blanks
  // in the list do not matter, and unknown names are ignored. Month alone still means May 2021,
  // because a month node lies under its year; Year without Month climbs from the month to the
  // year.
  const struct {
    const char16_t* Names;
    std::string Row, Col;
  } named[] = {
      {u"", "", ""},
      {u"Nothing, Else", "", ""},
      {u"Region", "North", ""},
      {u" Year ,Region", "North", "2021"},
      {u"Month", "", "2021|5"},
      {u"Region,Month,Year", "North", "2021|5"},
  };
  for (const auto& n : named)
    EXPECT_EQ(Num(total(n.Names)), p.sums.at({n.Row, n.Col})) << core::U8(n.Names);
  // A node index outside its level gives nothing.
  EXPECT_TRUE((baseIsX ? slice.GetMeasureTotalValueForDimsBS(xl, yl, 99999, yi, 0, -1, -1, u"Year")
                       : slice.GetMeasureTotalValueForDimsBS(yl, xl, yi, 99999, 0, -1, -1, u"Year"))
                  .IsEmpty());
  EXPECT_TRUE(slice.GetYAxisDimCaptionLI(0, 99999, 0).empty());
  EXPECT_EQ(Num(slice.GetMeasureValueXY(xl, yl, xi, yi, 0, -1, -1)),
            p.sums.at({"North", "2021|5"}));
  EXPECT_EQ(core::U8(slice.GetMeasureValueCaptionXY(xl, yl, xi, yi, 0, -1, -1)),
            std::to_string(static_cast<int>(p.sums.at({"North", "2021|5"}))));
  // Both additional-total indexes: no cell.
  EXPECT_TRUE(slice.GetMeasureValueXY(xl, yl, xi, yi, 0, 0, 0).IsEmpty());
  EXPECT_TRUE(slice.GetMeasureValueCaptionXY(xl, yl, xi, yi, 0, 0, 0).empty());

  // The measures back in their own region: no data cell anywhere.
  slice.MeasuresContainer().MoveToContainer(&slice.PageContainer());
  const MeasureCell none = slice.GetMeasureCell(1, 1);
  EXPECT_EQ(none.MeasureIndex, -1);
  EXPECT_TRUE(none.StrValue.empty());
  EXPECT_TRUE(slice.GetMeasureValue(1, 1).IsEmpty());
  // Detail records do not need the measures on an axis.
  EXPECT_GT(slice.GetDetailRecordsCount(1, 1), 0);
}

TEST(OlapSlicePivot, RanksOfEqualValuesZeroTotalsAndListsOfUnique) {
  using slice_test::SaleRow;
  const double day = 45000;
  // The quantities add up to A 5, B 3 + 4 = 7, C 7, D 2 and E 0. B and C tie on purpose of the
  // rank check, and E gives a row whose total is zero.
  slice_test::SalesCube cube({{u"A", 5, 1, day},
                              {u"B", 3, 2, day},
                              {u"B", 4, 3, day},
                              {u"C", 7, 4, day},
                              {u"D", 2, 5, day},
                              {u"E", 0, 6, day}});
  Slice slice;
  slice.SetCube(&cube.cube);
  slice.BeginUpdate();
  slice.YAxisContainer().AddDimension(slice.GetSliceFieldByName(u"City"), u"", u"");
  slice.MeasuresContainer().AddMeasure(slice.GetSliceFieldByName(u"Qty"), u"", u"",
                                       AgrFunc::af_Sum);
  slice.MeasuresContainer().AddMeasure(slice.GetSliceFieldByName(u"Qty"), u"", u"",
                                       AgrFunc::af_ListOfUnique);
  slice.MeasuresContainer().MoveToContainer(&slice.XAxisContainer());
  slice.EndUpdate();
  MeasureField& sum = *slice.MeasuresContainer().GetMeasure(0);
  ASSERT_EQ(slice.YAxisContainer().VisibleNodeCount(), 6);  // the grand total, A to E
  // Set inside a batch, so the cells are not computed again: the ranks come on demand.
  slice.BeginUpdate();
  sum.SetDisplayAs(DisplayAs::da_ColRank);
  slice.EndUpdate();
  std::vector<std::string> ranks;
  // Row 0 is the grand total, so A to E are rows 1 to 5. In descending order the distinct sums are
  // 7, 5, 2 and 0, which gives A rank 2, B and C rank 1, D rank 3 and E rank 4.
  for (int32_t row = 1; row < 6; ++row)
    ranks.push_back(core::U8(slice.GetMeasureCell(0, row).StrValue));
  EXPECT_EQ(ranks, (std::vector<std::string>{"2", "1", "1", "3", "4"}));
  // A percentage of a zero total.
  sum.SetDisplayAs(DisplayAs::da_RowPercentTotal);
  // The row of E divides 0 by 0. The result is 0 and not an error, but the two readers write it
  // differently: the cell record uses the formatted text and the caption reader gives a plain
  // "0%".
  const MeasureCell zero = slice.GetMeasureCell(0, 5);
  EXPECT_EQ(Num(zero.Value), 0);
  EXPECT_EQ(zero.StrValue, platform::text::FormatVariants(u"%2.2n", {Variant(0.0)},
                                                          platform::text::UserFormatSettings()) +
                               u"%");
  EXPECT_EQ(slice.GetMeasureValueCaption(0, 5), u"0%");
  // A list of unique values shows its text.
  const MeasureCell list = slice.GetMeasureCell(1, 2);
  // The columns have no field, so column 1 is simply the second measure, the list, and row 2 is B.
  EXPECT_EQ(list.MeasureIndex, 1);
  EXPECT_EQ(list.StrValue, core::VariantToText(list.Value));
  EXPECT_FALSE(list.StrValue.empty());
}

TEST(OlapSlicePivot, DetailRecordProvidersSortByColumns) {
  RegionMonthPivot p;
  Slice& slice = p.f.slice;
  // The grand-total row of the 2020 column.
  int32_t col = -1;
  // The column is found by its trimmed key, so the match is the total column of 2020 and not one
  // of its months.
  const Texts xs = Entries(slice.XAxisContainer());
  for (size_t i = 0; i < xs.size(); ++i)
    if (RegionMonthPivot::Trimmed(xs[i]) == "2020") col = static_cast<int32_t>(i);
  ASSERT_GE(col, 0);
  auto provider = slice.DetailOrderedRecordSetProvider(col, 0);
  std::vector<int32_t> in2020;
  for (size_t r = 0; r < p.f.sales.size(); ++r)
    if (p.f.sales[r].Year == 2020) in2020.push_back(static_cast<int32_t>(r));
  std::vector<int32_t> listed;
  // The provider's own order is not fixed before a sort is set, so the records are sorted before
  // they are compared with the ascending list.
  for (int32_t i = 0; i < provider->RecordCount(); ++i) listed.push_back(provider->RowIndex(i));
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, in2020);
  // Sorted by City descending, then Qty ascending.
  CubeDataColumns& columns = provider->Columns();
  const int32_t city = columns.GetVisibleIndex(u"City");
  const int32_t qty = columns.GetVisibleIndex(u"Qty");
  // SortIndex gives the priority, 0 before 1, and the directions are set per column. The new order
  // is read only after Update.
  columns.GetVisItem(city)->SortIndex = 0;
  columns.GetVisItem(city)->Direction = SortDirection::olsd_Desc;
  columns.GetVisItem(qty)->SortIndex = 1;
  provider->Update();
  std::vector<std::pair<std::string, int32_t>> expected;
  for (int32_t r : in2020)
    expected.emplace_back(core::U8(p.f.sales[static_cast<size_t>(r)].City),
                          p.f.sales[static_cast<size_t>(r)].Qty);
  // Records with the same city and quantity give equal pairs, so their order among themselves
  // cannot affect the comparison.
  std::sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first > b.first : a.second < b.second;
  });
  std::vector<std::pair<std::string, int32_t>> shown;
  for (int32_t i = 0; i < provider->RecordCount(); ++i) {
    // RowIndex turns a row of the list into a source record number. GetText takes that record
    // number, and the same number indexes the sales vector.
    const int32_t record = provider->RowIndex(i);
    shown.emplace_back(core::U8(provider->GetText(city, record)),
                       p.f.sales[static_cast<size_t>(record)].Qty);
  }
  EXPECT_EQ(shown, expected);
  // No data cell, no slice.
  provider->SetPosition(-1, 3);
  EXPECT_EQ(provider->RecordCount(), 0);
  EXPECT_EQ(provider->PositionX(), -1);
  provider->SetPosition(col, 0);
  EXPECT_GT(provider->RecordCount(), 0);
  // Detaching the slice empties the provider, and reading a text afterwards gives an empty one.
  provider->SetSlice(nullptr);
  EXPECT_EQ(provider->RecordCount(), 0);
  EXPECT_TRUE(provider->GetText(0, 0).empty());
}

// The level-0 nodes of the rows in display order: each node's text ("Other" for the Other
// node) and its total.
std::vector<std::pair<std::string, double>> RowTotals(Slice& slice, int32_t measure = 0) {
  // Walks the visible entries, not the tree, so the result shows the sort order and leaves out
  // what is not displayed. Entries of other levels, the grand total among them, are skipped.
  std::vector<std::pair<std::string, double>> out;
  AxisContainer& y = slice.YAxisContainer();
  const CellStore& cells = slice.MeasuresContainer().Cells();
  const VisibleAxisNodes& visible = y.VisibleNodes();
  for (int32_t v = 0; v < visible.Count(); ++v) {
    const int32_t cell = visible.GetIndex(v);
    if (y.LevelOfCell(cell) != 0) continue;
    const int32_t i = y.IndexInLevelOfCell(cell);
    const AxisTreeNode& node = y.AxisTreeLevelAt(0).Nodes[static_cast<size_t>(i)];
    std::string text = "Other";
    // The Other node gathers several values, so its index is not looked up in the field and a
    // fixed text is used.
    if (node.SSelfNode->NodeType != AxisTreeNodeType::olATNT_OtherValue) {
      const Variant value =
          y.Fields().GetItem(0)->GetSliceField()->GetUVValue(node.SSelfNode->Index);
      text = core::U8(core::VariantToText(value));
    }
    // Level -1, index 0 on the columns takes the total over all columns. A node without a cell
    // gives NaN.
    const MeasureValue* c = cells.CellXY(-1, 0, 0, i, measure);
    out.emplace_back(text, c ? Num(c->Value) : std::nan(""));
  }
  return out;
}

TEST(OlapSlicePivot, TopNKeepsTiesGathersTheRestOrFiltersIt) {
  const double day = 45000;
  const double none = std::nan("");
  // The totals are A 10, B 4 + 6 = 10, C 9, D 8 and E 1. E has no day, so its maximum of Day has
  // no value, which the last Top-N below uses.
  slice_test::SalesCube cube({{u"A", 10, 1, day},
                              {u"B", 4, 2, day},
                              {u"B", 6, 3, day},
                              {u"C", 9, 4, day},
                              {u"D", 8, 5, day},
                              {u"E", 1, 6, none}});
  Slice slice;
  slice.SetCube(&cube.cube);
  slice.BeginUpdate();
  slice.YAxisContainer().AddDimension(slice.GetSliceFieldByName(u"City"), u"", u"");
  slice.MeasuresContainer().AddMeasure(slice.GetSliceFieldByName(u"Qty"), u"", u"",
                                       AgrFunc::af_Sum);
  slice.MeasuresContainer().AddMeasure(slice.GetSliceFieldByName(u"Day"), u"", u"",
                                       AgrFunc::af_Max);
  slice.MeasuresContainer().MoveToContainer(&slice.XAxisContainer());
  slice.EndUpdate();
  AxisField* city = slice.YAxisContainer().Fields().GetItem(0);
  MeasureField* qty = slice.MeasuresContainer().GetMeasure(0);
  MeasureField* latest = slice.MeasuresContainer().GetMeasure(1);
  using Totals = std::vector<std::pair<std::string, double>>;
  // The two 10s share rank 1 and 9 is rank 2: three kept, the rest in Other.
  slice.TopNs().SetTopN(city, qty, TopType::ttMax, 2, true);
  // Other holds what was not kept: D 8 + E 1 = 9. In the rank list, which runs from A to E, 0
  // marks a value that is not kept.
  EXPECT_EQ(RowTotals(slice), (Totals{{"A", 10}, {"B", 10}, {"C", 9}, {"Other", 9}}));
  EXPECT_EQ(city->TopNProcessor().RankList(), (std::vector<int32_t>{1, 1, 2, 0, 0}));
  // The schema keeps the Top-N; one that names a missing measure loads without it.
  {
    platform::storage::XMLDocument doc;
    slice.SaveToXML(doc, {});
    const String text = doc.AsText();
    EXPECT_NE(text.find(u"<topnprocessor"), String::npos);
    Slice copy;
    copy.SetCube(&cube.cube);
    platform::storage::XMLDocument again;
    again.SetAsText(text);
    ASSERT_TRUE(copy.LoadFromXML(again));
    EXPECT_EQ(RowTotals(copy), RowTotals(slice));
    String broken = text;
    // Finds the measure attribute inside the Top-N element. The searched text is 9 characters
    // long, so the insertion at + 9 lands just behind the opening quote and changes the name into
    // one that no measure has.
    const size_t at = broken.find(u"measure=\"", broken.find(u"<topnprocessor"));
    ASSERT_NE(at, String::npos);
    broken.insert(at + 9, u"missing ");
    Slice without;
    without.SetCube(&cube.cube);
    platform::storage::XMLDocument third;
    third.SetAsText(broken);
    ASSERT_TRUE(without.LoadFromXML(third));
    // An unknown measure does not make the load fail: the Top-N is dropped and all five cities are
    // shown.
    EXPECT_EQ(without.TopNs().ActiveCount(), 0);
    EXPECT_EQ(RowTotals(without).size(), 5u);
  }
  EXPECT_EQ(
      core::U8(city->TopNProcessor().AsString()),
      core::U8(u"most 2 " + qty->Caption() + u" / " + city->Caption() + u" (Create <others>)"));
  // The least, as a filter: the records of the others leave the slice.
  slice.TopNs().SetTopN(city, qty, TopType::ttMin, 2, false);
  // Ascending, the totals start with E 1 and D 8. The rest is filtered out, not gathered, so there
  // is no Other row, two records remain, and the grand total falls to 1 + 8 = 9.
  EXPECT_EQ(RowTotals(slice), (Totals{{"D", 8}, {"E", 1}}));
  EXPECT_TRUE(slice.TopNs().AsFilter());
  EXPECT_EQ(slice.TopNs().GoodRecCount(), 2);
  EXPECT_EQ(Num(slice.MeasuresContainer().Cells().CellXY(-1, 0, -1, 0, 0)->Value), 9);
  // A node whose cell is empty is never kept.
  slice.TopNs().SetTopN(city, latest, TopType::ttMax, 10, true);
  const Totals kept = RowTotals(slice);
  // Ten are asked for, but only A to D have a maximum of Day. E goes to Other with its quantity of
  // 1, which makes five rows.
  ASSERT_EQ(kept.size(), 5u);
  EXPECT_EQ(kept.back(), (std::pair<std::string, double>{"Other", 1}));
  // Cleared: every city again.
  slice.TopNs().ClearTopN();
  EXPECT_EQ(RowTotals(slice).size(), 5u);
  EXPECT_EQ(slice.TopNs().ActiveCount(), 0);
}

TEST(OlapSlicePivot, TopNRanksUnderEveryParent) {
  PivotFixture f;
  f.Apply({"", {u"Region", u"City"}, {u"Year"}, 0, {}, {}}, {{u"Qty", AgrFunc::af_Sum, nullptr}});
  Slice& slice = f.slice;
  AxisField* city = slice.YAxisContainer().Fields().GetItem(1);
  // The field is on the second level, so one city is kept in each region and not one in all. The
  // others are filtered, so the grand total must equal the sum of the winners. RANK in the query
  // keeps ties at rank 1, just as the Top-N does.
  slice.TopNs().SetTopN(city, slice.MeasuresContainer().GetMeasure(0), TopType::ttMax, 1, false);
  // The best city of each region, by SQL.
  const auto best = f.db.Query(
      "SELECT Region, City, t FROM (SELECT Region, City, SUM(Qty) AS t, RANK() OVER (PARTITION BY "
      "Region ORDER BY SUM(Qty) DESC) AS r FROM sales GROUP BY Region, City) WHERE r = 1 ORDER BY "
      "Region, City",
      2);
  std::set<std::string> expected;
  double total = 0;
  for (const auto& row : best) {
    expected.insert(row.Key);
    total += row.Values[0];
  }
  std::set<std::string> shown;
  // Only level 1 is compared; the regions above and the grand total are also in the keys.
  for (const auto& [key, node] : NodeKeys(slice.YAxisContainer()))
    if (node.first == 1) shown.insert(key);
  EXPECT_EQ(shown, expected);
  EXPECT_EQ(Num(slice.MeasuresContainer().Cells().CellXY(-1, 0, -1, 0, 0)->Value), total);
}

TEST(OlapSlicePivot, MembersOfEntriesAndNodesAddressedRelatively) {
  PivotFixture f;
  f.Apply({"", {u"Year", u"Region"}, {}, 0, {}, {}}, {{u"Qty", AgrFunc::af_Sum, nullptr}});
  Slice& slice = f.slice;
  AxisContainer& y = slice.YAxisContainer();
  const auto keys = NodeKeys(y);
  // Two kinds of position are used here: at gives a node's index within its level, while row gives
  // its place among the visible entries. They differ because the entries include the totals.
  const auto at = [&](const std::string& key) { return keys.at(key).second; };
  const Texts entries = Entries(y);
  const auto row = [&](const std::string& key) {
    return static_cast<int32_t>(std::find(entries.begin(), entries.end(), key) - entries.begin());
  };
  SliceField* year = f.Field(u"Year");
  SliceField* region = f.Field(u"Region");
  // The index of a value within its field, or -1. It depends on the field's values and not on the
  // layout.
  const auto uv = [](SliceField* field, const Variant& value) {
    for (int32_t i = 0; i < field->UVCount(); ++i)
      if (field->GetUVValue(i) == value) return i;
    return -1;
  };
  const int32_t y2021 = uv(year, Variant(int32_t{2021}));
  const int32_t north = uv(region, Variant(u"North"));
  // Member IDs: a total entry has none below its own level.
  EXPECT_EQ(y.GetDimValueID(0, row("2021|North")), y2021);
  EXPECT_EQ(y.GetDimValueID(1, row("2021|North")), north);
  EXPECT_EQ(y.GetDimValueID(0, row("2021")), y2021);
  EXPECT_EQ(y.GetDimValueID(1, row("2021")), -1);
  EXPECT_EQ(y.GetDimValueID(0, row("")), -1);
  EXPECT_EQ(
      y.GetDimValuesID(1, row("2021|East"), row("2021|South")),
      (std::vector<int32_t>{uv(region, Variant(u"East")), north, uv(region, Variant(u"South"))}));
  int32_t last = 0;
  // The answer is the first entry of the run, the total of 2021, and last receives the end of it,
  // the entry of its last region.
  EXPECT_EQ(y.GetVisibleIndicesAtDimValueID(0, y2021, last), row("2021"));
  EXPECT_EQ(last, row("2021|West"));
  // A run that reaches the end of the axis.
  EXPECT_EQ(y.GetVisibleIndicesAtDimValueID(0, uv(year, Variant(int32_t{2022})), last),
            row("2022"));
  EXPECT_EQ(last, y.VisibleNodeCount() - 1);
  // This reader counts from 1, so 0 is free to mean "not found", and last is then -1.
  EXPECT_EQ(slice.GetRowOfDimValueID(1, north, last), row("2020|North") + 1);
  EXPECT_EQ(slice.GetRowOfDimValueID(0, 12345, last), 0);
  EXPECT_EQ(last, -1);
  // Climbs to the ancestor at the given level. A cell that is already above that level comes back
  // unchanged.
  EXPECT_EQ(y.GetIndexOfTotalInLevel(y.CellOf(1, at("2021|North")), 0), y.CellOf(0, at("2021")));
  EXPECT_EQ(y.GetIndexOfTotalInLevel(y.CellOf(0, at("2021")), 1), y.CellOf(0, at("2021")));

  // Relative moves: among siblings, through the level, by value, by a path of values.
  const struct {
    const char* Name;
    int32_t Got;
    const char* Expected;  // null: not found
  } moves[] = {
      {"next region", y.CellIndexWithOffset(1, 1, 1, at("2021|East")), "2021|North"},
      {"past the last region", y.CellIndexWithOffset(1, 1, 1, at("2021|West")), nullptr},
      {"next year, same region", y.CellIndexWithOffset(1, 0, 1, at("2020|North")), "2021|North"},
      {"year before the first", y.CellIndexWithOffset(1, 0, -1, at("2020|North")), nullptr},
      {"through to the next year", y.CellIndexWithOffsetThrough(1, at("2020|West"), 1),
       "2021|East"},
      {"through, back five", y.CellIndexWithOffsetThrough(1, at("2021|North"), -5), "2020|East"},
      {"through, before the first", y.CellIndexWithOffsetThrough(1, at("2020|East"), -1), nullptr},
      {"through, after the last", y.CellIndexWithOffsetThrough(1, at("2022|West"), 1), nullptr},
      {"on value", y.CellIndexWithOffsetOnValue(1, 0, Variant(u"2022"), at("2020|South")),
       "2022|South"},
      {"on a missing value", y.CellIndexWithOffsetOnValue(1, 0, Variant(u"1999"), at("2020|South")),
       nullptr},
      {"by values", y.CellIndexWithValues({Variant(u"2021"), Variant(u"South")}), "2021|South"},
      {"by a missing value", y.CellIndexWithValues({Variant(u"2021"), Variant(u"Nowhere")}),
       nullptr},
  };
  for (const auto& m : moves) {
    if (!m.Expected)
      EXPECT_EQ(m.Got, -1) << m.Name;
    else
      EXPECT_EQ(m.Got, at(m.Expected)) << m.Name;
  }
  // An offset of 0 returns the index as it is. An empty path means the grand total, index 0, and a
  // path longer than the axis has levels finds nothing.
  EXPECT_EQ(y.CellIndexWithOffset(1, 1, 0, 7), 7);
  EXPECT_EQ(y.CellIndexWithValues({}), 0);
  EXPECT_EQ(y.CellIndexWithValues({Variant(u"2021"), Variant(u"South"), Variant(u"x")}), -1);
  EXPECT_EQ(y.GetNodeCaption(1, at("2021|South")), u"South");
  EXPECT_EQ(slice.GetYAxisDimCaptionLI(1, at("2021|South"), 0), u"2021");
  EXPECT_TRUE(slice.GetYAxisDimValueLI(0, at("2021"), 1).IsEmpty());

  // The readers with moves; the base axis here is the column axis (no fields).
  ASSERT_TRUE(slice.MeasuresContainer().Cells().BaseAxisIsX());
  // With the columns as base axis the row node is the second one of each pair, so the moves of the
  // row axis are always the second level and the second offset.
  const auto value = [&](const std::string& key) {
    return Num(slice.GetMeasureValueBS(-1, 1, 0, at(key), 0, -1, -1));
  };
  EXPECT_EQ(Num(slice.GetMeasureValueBSWOffset(-1, 1, 0, at("2020|North"), 0, -1, -1, 0, 0, 0, 1)),
            value("2021|North"));
  EXPECT_EQ(Num(slice.GetMeasureValueBSWOffsetThrough(-1, 1, 0, at("2020|West"), 0, -1, -1, 0, 1)),
            value("2021|East"));
  // The same reader, now moving by region: West is the last region of 2020, so there is no next
  // sibling and the value is empty.
  EXPECT_TRUE(
      slice.GetMeasureValueBSWOffset(-1, 1, 0, at("2020|West"), 0, -1, -1, 0, 1, 0, 1).IsEmpty());
  EXPECT_EQ(Num(slice.GetMeasureValueBSWOffsetOnValue(-1, 1, 0, at("2020|North"), 0, -1, -1, 0, 0,
                                                      Variant(), Variant(u"2022"))),
            value("2022|North"));
  EXPECT_EQ(Num(slice.GetMeasureValueBSOnWayValues(-1, 1, 0, at("2020|North"), 0, -1, -1, false,
                                                   true, {}, {Variant(u"2021")})),
            Num(slice.GetMeasureValueBS(-1, 0, 0, at("2021"), 0, -1, -1)));
  // The next year's total, from a year's cell.
  EXPECT_EQ(Num(slice.GetMeasureTotalValueForDimsBSOffset(-1, 0, 0, at("2020"), 0, -1, -1, u"Year",
                                                          0, 0, 0, 1, false)),
            Num(slice.GetMeasureValueBS(-1, 0, 0, at("2021"), 0, -1, -1)));
  // The cut level cannot move.
  EXPECT_TRUE(slice
                  .GetMeasureTotalValueForDimsBSOffset(-1, 1, 0, at("2020|North"), 0, -1, -1,
                                                       u"Year", 0, 1, 0, 1, false)
                  .IsEmpty());
}

// The header cells a traversal reports, as "text@level+levels/cell+cells".
std::vector<std::string> Headers(AxisContainer& axis, int32_t start, int32_t stopAfter = 1 << 30) {
  std::vector<std::string> out;
  // The callback returns true to stop the traversal, which happens once stopAfter cells were
  // collected. In "East@0+1/1+4" East lies at level 0, covers one level, starts at entry 1 and
  // covers four entries.
  axis.TraverseAxis(0, 0, start, [&](AxisContainer&, SliceDrawHeader& rec) {
    const CellRect& r = rec.TreeRect;
    out.push_back(core::U8(rec.Text) + "@" + std::to_string(r.Level) + "+" +
                  std::to_string(r.SizeLevel) + "/" + std::to_string(r.Cell) + "+" +
                  std::to_string(r.SizeCell));
    return static_cast<int32_t>(out.size()) >= stopAfter;
  });
  return out;
}

TEST(OlapSlicePivot, TraversalReportsEveryHeaderCellWithItsPlace) {
  using A = AgrFunc;
  PivotFixture f;
  f.Apply({"", {u"Region", u"City"}, {u"Year", u"Month"}, 0, {}, {}},
          {{u"Qty", AgrFunc::af_Sum, nullptr}});
  Slice& slice = f.slice;
  AxisContainer& y = slice.YAxisContainer();
  using P = PropertyOfCellAxis;
  // Every leaf and total lies where the visible entries put its cell.
  int32_t leaves = 0;
  // A leaf or total has size 1 and reaches the last visible level, whichever level it starts on.
  // The other header cells must be expanded nodes with their plain caption. Returning false keeps
  // the traversal going.
  y.TraverseAxis(0, 0, 0, [&](AxisContainer& axis, SliceDrawHeader& rec) {
    const CellRect& r = rec.TreeRect;
    if (rec.CellProperties.Contains(P::pca_LastLevel)) {
      EXPECT_EQ(r.SizeCell, 1);
      EXPECT_EQ(r.Level + r.SizeLevel, axis.VisibleLevelCount());
      EXPECT_EQ(axis.VisibleNodes().GetIndex(r.Cell), rec.Cell) << core::U8(rec.Text);
      ++leaves;
    } else {
      EXPECT_TRUE(rec.CellProperties.Contains(P::pca_Expanded));
      EXPECT_EQ(rec.Text, axis.GetNodeCaption(rec.NodeLevel, rec.NodeIndex));
    }
    return false;
  });
  // Together with the checks above this says that no visible entry is left without a header.
  EXPECT_EQ(leaves, y.VisibleNodeCount());
  // With the measures on the rows, before, between and after the fields: every leaf lies
  // where the visible entries put its cell and measure, and spans cover their leaves.
  for (int32_t place = 0; place <= 2; ++place) {
    // The rows have two fields, so the positions 0, 1 and 2 cover all places for the measures
    // level.
    SCOPED_TRACE(place);
    PivotFixture g;
    g.Apply({"", {u"Region", u"City"}, {u"Year"}, 2, {}, {}},
            {{u"Qty", AgrFunc::af_Sum, nullptr}, {u"Price", AgrFunc::af_Max, nullptr}});
    g.slice.MeasuresContainer().SetPosition(place);
    AxisContainer& rows = g.slice.YAxisContainer();
    ASSERT_TRUE(rows.MeasuresOnAxis());
    int32_t count = 0;
    rows.TraverseAxis(0, 0, 0, [&](AxisContainer& axis, SliceDrawHeader& rec) {
      const CellRect& r = rec.TreeRect;
      EXPECT_LE(r.Level + r.SizeLevel, axis.VisibleLevelCount());
      EXPECT_GE(r.SizeCell, 1);
      if (rec.CellProperties.Contains(P::pca_LastLevel)) {
        EXPECT_EQ(r.SizeCell, 1);
        EXPECT_EQ(r.Level + r.SizeLevel, axis.VisibleLevelCount());
        EXPECT_EQ(axis.VisibleNodes().GetIndex(r.Cell), rec.Cell) << core::U8(rec.Text);
        EXPECT_EQ(axis.VisibleNodes().GetMeasureIndex(r.Cell), rec.MeasureIndex)
            << core::U8(rec.Text);
        // Leaves come in entry order without gaps. A parent is reported after its leaves, so the
        // end of its span never goes beyond the number of leaves seen so far.
        EXPECT_EQ(r.Cell, count);
        ++count;
      } else {
        EXPECT_LE(r.Cell + r.SizeCell, count);
      }
      return false;
    });
    EXPECT_EQ(count, rows.VisibleNodeCount());
  }
  // The tree layout: a row per visible entry, at its node's level.
  {
    PivotFixture g;
    g.Apply({"", {u"Region", u"City"}, {}, 0, {A::af_Max}, {}},
            {{u"Qty", AgrFunc::af_Sum, nullptr}});
    AxisContainer& rows = g.slice.YAxisContainer();
    rows.SetAxisType(AxisType::at_Tree);
    // Collapses North, the second region, so the cities of North do not follow its row. East stays
    // open and shows its additional maximum before its cities.
    rows.SetExpanded(0, 1, -1, false);
    int32_t count = 0;
    std::vector<std::string> firstRows;
    rows.TraverseAxis(0, 0, 0, [&](AxisContainer& axis, SliceDrawHeader& rec) {
      EXPECT_EQ(rec.TreeRect.Cell, count);
      EXPECT_EQ(rec.TreeRect.SizeCell, 1);
      EXPECT_EQ(axis.VisibleNodes().GetIndex(count), rec.Cell) << core::U8(rec.Text);
      // The grand total has node level -1 but is drawn at level 0.
      EXPECT_EQ(rec.TreeRect.Level, std::max(rec.NodeLevel, 0));
      if (count < 7) firstRows.push_back(core::U8(rec.Text));
      ++count;
      return false;
    });
    EXPECT_EQ(count, rows.VisibleNodeCount());
    EXPECT_EQ(firstRows, (std::vector<std::string>{"Grand total", "East", "East Maximum", "East 1",
                                                   "East 2", "East 3", "North"}));
    // With two measures on the rows after the fields: a row per measure copy, in the order
    // of the visible entries, each node's caption over its rows.
    g.slice.MeasuresContainer().AddMeasure(g.Field(u"Price"), u"", u"", AgrFunc::af_Max);
    g.slice.MeasuresContainer().MoveToContainer(&rows);
    g.slice.MeasuresContainer().SetPosition(2);
    ASSERT_TRUE(rows.MeasuresOnAxis());
    int32_t measureRows = 0;
    rows.TraverseAxis(0, 0, 0, [&](AxisContainer& axis, SliceDrawHeader& rec) {
      // Only the cells of the measure copies count as rows here. The caption cells of the nodes
      // come after the rows they span, so their end must not exceed the rows seen so far.
      if (rec.CellProperties.Contains(PropertyOfCellAxis::pca_TreeMeasureCell)) {
        EXPECT_EQ(rec.TreeRect.Cell, measureRows);
        EXPECT_EQ(axis.VisibleNodes().GetIndex(measureRows), rec.Cell);
        EXPECT_EQ(axis.VisibleNodes().GetMeasureIndex(measureRows), rec.MeasureIndex);
        ++measureRows;
      } else {
        EXPECT_LE(rec.TreeRect.Cell + rec.TreeRect.SizeCell, measureRows);
        EXPECT_EQ(rec.Text, rec.NodeLevel < 0 ? String(u"Grand total")
                                              : axis.GetNodeCaption(rec.NodeLevel, rec.NodeIndex));
      }
      return false;
    });
    EXPECT_EQ(measureRows, rows.VisibleNodeCount());
  }
  // The grand total covers both levels. East's total and cities come at level 1 before East
  // itself, whose span of four takes in the total and the three cities.
  const std::vector<std::string> all = Headers(y, 0, 6);
  EXPECT_EQ(all, (std::vector<std::string>{"Grand total@0+2/0+1", "Total@1+1/1+1", "East 1@1+1/2+1",
                                           "East 2@1+1/3+1", "East 3@1+1/4+1", "East@0+1/1+4"}));
  // From the middle of a parent's children: the parent comes once, over what was drawn.
  const Texts entries = Entries(y);
  const int32_t from = static_cast<int32_t>(
      std::find(entries.begin(), entries.end(), "East|East 2") - entries.begin());
  // Cells are counted from the start entry, so East 2 is at 0. East covers only the two cities
  // drawn, not its total and East 1, which lie before the start.
  EXPECT_EQ(Headers(y, from, 4), (std::vector<std::string>{"East 2@1+1/0+1", "East 3@1+1/1+1",
                                                           "East@0+1/0+2", "Total@1+1/2+1"}));
  EXPECT_TRUE(Headers(y, y.VisibleNodeCount()).empty());
  EXPECT_EQ(y.GetDimCaption(1, 1), u"Total");
  EXPECT_TRUE(y.GetDimValue(1, 1).IsEmpty());
  EXPECT_EQ(y.GetDimValue(0, 1), Variant(u"East"));
  // Changes the text of a total from the plain word to the word with its parent's caption. The
  // text exports below depend on it.
  y.SetShowTotalAs(ShowTotalAs::sta_AsTotalWithParentValue);
  EXPECT_EQ(y.GetDimCaption(1, 1), u"Total East");
  const AxisLevelInfo info = y.GetLevelInfo(1);
  EXPECT_EQ(info.RegionField, y.Fields().GetItem(1));
  EXPECT_EQ(y.GetLevelOfRegionField(1), 1);
  EXPECT_EQ(y.GetIndexOfVisibleLevel(5), -1);

  // Sizes: a stored row height, the default stored as 0, every row at once; level widths
  // with the caption width kept in step.
  EXPECT_EQ(y.GetCellSize(3), slice.DefaultRowHeight());
  y.SetCellSize(3, 30);
  EXPECT_EQ(slice.GetRowHeight(3), 30);
  EXPECT_EQ(slice.GetRowHeight(4), slice.DefaultRowHeight());
  // Writing the default height clears the stored 30, so the row follows the new default of 21 set
  // next. SetRowsHeight then covers all rows, while the position -1 still gives the default.
  y.SetCellSize(3, slice.DefaultRowHeight());
  slice.SetDefaultRowHeight(21);
  EXPECT_EQ(y.GetCellSize(3), 21);
  slice.SetRowsHeight(25);
  EXPECT_EQ(y.GetCellSize(0), 25);
  EXPECT_EQ(y.GetCellSize(y.VisibleNodeCount() - 1), 25);
  EXPECT_EQ(y.GetCellSize(-1), 21);
  EXPECT_EQ(y.GetLevelSize(0), slice.DefaultColWidth());
  slice.SetSyncronizeYFieldsWidth(true);
  y.SetVisibleLevelSize(1, 150);
  EXPECT_EQ(y.GetLevelSize(1), 150);
  EXPECT_EQ(y.Fields().GetItem(1)->CaptionWidth(), 150);
  EXPECT_EQ(y.GetVisibleLevelSize(7), 0);

  // The headers as text: the column axis a line per level, the row axis a line per row.
  AxisContainer& x = slice.XAxisContainer();
  platform::components::StringList columns;
  // The text holds one item per line, and SetCommaText splits it again. A column line has one
  // field per entry, five for the entries 0 to 4, and a spanning caption stands only in its first
  // field unless the last argument is true, which repeats it over its span.
  columns.SetCommaText(x.GetAsPlainText(0, 4, false));
  ASSERT_EQ(columns.Count(), 2);
  EXPECT_EQ(columns.Strings(0), u"Grand total\t2020\t\t\t");
  EXPECT_EQ(columns.Strings(1), u"\tTotal\t1\t2\t3");
  columns.SetCommaText(x.GetAsPlainText(0, 2, true));
  EXPECT_EQ(columns.Strings(1), u"Grand total\tTotal\t1");
  platform::components::StringList rows;
  rows.SetCommaText(y.GetAsPlainText(1, 3, false));
  ASSERT_EQ(rows.Count(), 3);
  EXPECT_EQ(rows.Strings(0), u"East\tTotal East");
  EXPECT_EQ(rows.Strings(1), u"\tEast 1");
  EXPECT_EQ(rows.Strings(2), u"\tEast 2");
  // The slice's copy of a block: the column headers behind the row headers' width, then
  // each row's headers and cells (empty captions with the measures in their own region).
  EXPECT_EQ(slice.GetAsPlainText(1, 2, 0, 2, false),
            u"\t\tGrand total\t2020\t\r\n\t\t\tTotal\t1\r\nEast\tTotal East\t\t\t\r\n"
            u"\tEast 1\t\t\t\r\n");
}

// Layouts drawn at random (fields on both axes, the measures on either, collapsed and
// hidden nodes, totals after, rows in tree layout): the traversal of each axis reports its leaves
// exactly where the visible entries are, and every cell record agrees with the value reader.
// The rows as the visible entries show them: each node's caption from the top level down,
// joined by "|" ("" for the grand total and for an empty value).
Texts CaptionEntries(AxisContainer& axis) {
  Texts out;
  const VisibleAxisNodes& visible = axis.VisibleNodes();
  for (int32_t v = 0; v < visible.Count(); ++v) {
    std::vector<std::string> parts;
    // Works from captions and not from field values, so it also reads group nodes and empty
    // values, for which Entries has no value to show. A City below an empty value gives two bars
    // in a row, as in "East||East 1".
    for (int32_t cell = visible.GetIndex(v); cell > 0; cell = axis.IndexOfParentCell(cell))
      parts.insert(parts.begin(), core::U8(axis.GetNodeCaption(axis.LevelOfCell(cell),
                                                               axis.IndexInLevelOfCell(cell))));
    std::string text;
    for (size_t i = 0; i < parts.size(); ++i) text += (i ? "|" : "") + parts[i];
    out.push_back(text);
  }
  return out;
}

TEST(OlapSlicePivot, AnExpandedGroupShowsItsMembersOnASubGroupLevel) {
  // Rows Region (North and West grouped as "Coast") and City, columns Year.
  PivotFixture f;
  // The group is made on the cube's field before the layout is applied, so the row tree is built
  // with it from the start.
  auto* regionField = static_cast<CommonUVField*>(f.cube.cube.GetFields().GetItem(0));
  regionField->SetCanGroup(true);
  CommonGroupManager* groups = regionField->GroupManager();
  const int32_t coast = groups->CreateGroup(u"Coast");
  groups->AddUVValueInGroup(Variant(u"North"), coast);
  groups->AddUVValueInGroup(Variant(u"West"), coast);
  const std::vector<MeasureSpec> measures(std::begin(kMeasures), std::begin(kMeasures) + 2);
  f.Apply({"", {u"Region", u"City"}, {u"Year"}, 0, {}, {}}, measures);
  Slice& slice = f.slice;
  AxisContainer& y = slice.YAxisContainer();
  AxisContainer& x = slice.XAxisContainer();
  const std::set<std::string> coastRegions = {"North", "West"};

  // Every row node's cells against the records its path selects: a group by its members,
  // a member or plain value by its region, an empty value by nothing more than its parent.
  const auto expectCells = [&] {
    const CellStore& cells = slice.MeasuresContainer().Cells();
    // Recurses through the row tree and passes the collected condition down, so each node is
    // checked against the records its whole path selects. The path Coast, North, North 1 combines
    // the condition for the group, for the region and for the city.
    const auto walk = [&](auto& self, int32_t level, int32_t index,
                          const std::string& where) -> void {
      const AxisTreeNode& node = y.AxisTreeLevelAt(level).Nodes[static_cast<size_t>(index)];
      const std::string caption = core::U8(y.GetNodeCaption(level, index));
      std::string clause = where;
      // The column is chosen by the level's field and not by its number, because the sub-group
      // level belongs to Region as well and moves City down by one.
      const char* column = y.AxisTreeLevelAt(level).RegionFieldIndex == 0 ? "Region" : "City";
      switch (node.SSelfNode->NodeType) {
        case AxisTreeNodeType::olATNT_GroupValue:
          clause += " AND Region IN ('North', 'West')";
          break;
        case AxisTreeNodeType::olATNT_EmptyValue:
          break;
        default:
          clause += std::string(" AND ") + column + " = '" + caption + "'";
      }
      const auto rows = f.db.Query(
          "SELECT Year, SUM(Qty), COUNT(Qty) FROM sales WHERE 1" + clause + " GROUP BY Year", 1);
      // Years without sales under the node have no cell.
      int32_t present = 0;
      // Counting the existing cells first catches cells in years without sales, which the loop
      // over the query's rows would never look at.
      for (int32_t xi = 0; xi < x.AxisTreeLevelAt(0).Count; ++xi)
        if (cells.CellXY(0, xi, level, index, 0)) ++present;
      EXPECT_EQ(present, static_cast<int32_t>(rows.size())) << clause;
      for (const auto& row : rows) {
        int32_t xi = 0;
        // The year's column is searched for by its caption, as the query gives its key as text.
        while (xi < x.AxisTreeLevelAt(0).Count && core::U8(x.GetNodeCaption(0, xi)) != row.Key)
          ++xi;
        for (int32_t m = 0; m < 2; ++m) {
          const MeasureValue* cell = cells.CellXY(0, xi, level, index, m);
          ASSERT_NE(cell, nullptr) << clause << " in " << row.Key;
          EXPECT_EQ(Num(cell->Value), row.Values[static_cast<size_t>(m)])
              << clause << " in " << row.Key;
        }
      }
      if (node.IndFirst < 0) return;
      for (int32_t i = node.IndFirst; i <= node.IndLast; ++i) self(self, level + 1, i, clause);
    };
    for (int32_t i = 0; i < y.AxisTreeLevelAt(0).Count; ++i) walk(walk, 0, i, "");
  };

  ASSERT_EQ(y.LevelCount(), 2);
  // While the group is collapsed there are only two levels: the group stands among the plain
  // regions, ahead of them, and its child level holds the cities directly.
  EXPECT_EQ(y.AxisTreeLevelAt(0).LevelType, AxisTreeLevelType::olATLT_HasGroup);
  EXPECT_EQ(core::U8(y.GetNodeCaption(0, 0)), "Coast");
  EXPECT_EQ(y.AxisTreeLevelAt(1)
                .Nodes[static_cast<size_t>(y.AxisTreeLevelAt(0).Nodes[0].IndFirst)]
                .SSelfNode->NodeType,
            AxisTreeNodeType::olATNT_SimpleValue);
  expectCells();
  // Kept for the comparison after the group is collapsed again, when the rows must be exactly the
  // same.
  const Texts collapsedEntries = CaptionEntries(y);

  std::vector<String> trace;
  slice.RebuildTrace = &trace;
  y.SetExpandedGroup(0, 0, 0, true);
  slice.RebuildTrace = nullptr;
  // The rows are derived again from the tree; nothing is built from the records again.
  EXPECT_EQ(trace,
            (std::vector<String>{u"TopN.Reset", u"Y.UpdateGoodRecords", u"Y.RebuildAxisTree",
                                 u"Calculate", u"X.FillVisibleNodes", u"Y.FillVisibleNodes"}));
  // The levels are now Region, sub-group and City. The first two share field 0 and City keeps
  // field 1, so from here on a level number is no longer a field index.
  ASSERT_EQ(y.LevelCount(), 3);
  EXPECT_TRUE(y.AxisTreeLevelAt(0).GSubLevelVisible);
  EXPECT_EQ(y.AxisTreeLevelAt(1).LevelType, AxisTreeLevelType::olATLT_SubGroup);
  EXPECT_EQ(y.AxisTreeLevelAt(1).RegionFieldIndex, 0);
  EXPECT_EQ(y.AxisTreeLevelAt(2).RegionFieldIndex, 1);
  EXPECT_EQ(y.GetLevelInfoWOMeasures(1).SubLevel, 1);
  expectCells();
  const Texts expanded = CaptionEntries(y);
  // The expanded group lists its own total, then each member's total and cities. East and South
  // have no members, so an empty value stands in for them on the sub-group level and leaves an
  // empty part in the text.
  Texts expected = {"", "Coast"};
  for (const char* region : {"North", "West"}) {
    expected.push_back(std::string("Coast|") + region);
    for (int c = 1; c <= 3; ++c)
      expected.push_back(std::string("Coast|") + region + "|" + region + " " + std::to_string(c));
  }
  // A plain value shows its total through its empty-value child.
  for (const char* region : {"East", "South"}) {
    expected.push_back(std::string(region) + "|");
    for (int c = 1; c <= 3; ++c)
      expected.push_back(std::string(region) + "||" + region + " " + std::to_string(c));
  }
  EXPECT_EQ(expanded, expected);
  // The header: the expanded group spans its members, a plain value covers the sub-group
  // level beside its cities.
  const std::vector<std::string> headers = Headers(y, 0);
  // The numbers follow from the entries: Coast starts at 1 and covers its total plus two members
  // of four rows each, 1 + 8 = 9. East therefore starts at 10 with four rows, and South at 14.
  for (const char* h : {"Coast@0+1/1+9", "Total@1+2/1+1", "North@1+1/2+4", "East@0+2/10+4",
                        "Total@2+1/10+1", "South@0+2/14+4"})
    EXPECT_NE(std::find(headers.begin(), headers.end(), h), headers.end()) << h;
  // An empty value has no text, so its header would begin with "@1+". No such header may be
  // reported, since East and South already cover that level themselves.
  for (const std::string& h : headers) EXPECT_NE(h.rfind("@1+", 0), 0u) << h;

  // A plain value and its empty-value child collapse as one row, and hide as one.
  const int32_t east = 1;
  // The state is set on the value and read back from its empty-value child, and further below the
  // other way round, so either node may be used to address the row.
  y.SetExpanded(0, east, 0, false);
  const int32_t emptyEast = y.AxisTreeLevelAt(0).Nodes[east].IndFirst;
  EXPECT_FALSE(y.GetExpanded(1, emptyEast, 0));
  Texts afterCollapse = CaptionEntries(y);
  EXPECT_EQ(std::count(afterCollapse.begin(), afterCollapse.end(), "East"), 1);
  EXPECT_EQ(std::count_if(afterCollapse.begin(), afterCollapse.end(),
                          [](const std::string& t) { return t.rfind("East", 0) == 0; }),
            1);
  y.SetExpanded(1, emptyEast, 0, true);
  EXPECT_TRUE(y.GetExpanded(0, east, 0));
  EXPECT_EQ(CaptionEntries(y), expected);
  y.SetHidden(0, east, -1, false, -1);
  // One call hides both nodes of the pair, and the count includes each of them.
  EXPECT_EQ(y.HiddenCount(), 2);
  y.ShowAllHidden();
  EXPECT_EQ(y.HiddenCount(), 0);

  // Collapsing the last expanded group removes the sub-group level again.
  y.SetExpandedGroup(0, 0, 0, true);  // already expanded: no change
  EXPECT_EQ(y.LevelCount(), 3);
  y.SetExpandedGroup(0, 0, 0, false);
  ASSERT_EQ(y.LevelCount(), 2);
  EXPECT_FALSE(y.AxisTreeLevelAt(0).GSubLevelVisible);
  expectCells();
  // The tree, its cells and the entries are back to the state before the expansion.
  EXPECT_EQ(CaptionEntries(y), collapsedEntries);
  // A plain value is no group: nothing to expand.
  y.SetExpandedGroup(0, east, 0, true);
  EXPECT_EQ(y.LevelCount(), 2);

  // With the measures on the rows below the regions, they move down with the sub-group
  // level and back; with the measures first, the members show under every measure, also
  // when the group was expanded through one measure's copy.
  slice.MeasuresContainer().MoveToContainer(&y);
  // Each leaf is compared with the visible entry at its place. A header without a measure of its
  // own reports -1 where the entry stores 0, hence the max.
  const auto leavesOnEntries = [&] {
    int32_t leaves = 0;
    y.TraverseAxis(0, 0, 0, [&](AxisContainer& axis, SliceDrawHeader& rec) {
      if (rec.CellProperties.Contains(PropertyOfCellAxis::pca_LastLevel)) {
        EXPECT_EQ(axis.VisibleNodes().GetIndex(rec.TreeRect.Cell), rec.Cell) << core::U8(rec.Text);
        EXPECT_EQ(axis.VisibleNodes().GetMeasureIndex(rec.TreeRect.Cell),
                  std::max(rec.MeasureIndex, 0));
        ++leaves;
      }
      return false;
    });
    EXPECT_EQ(leaves, y.VisibleNodeCount());
  };
  // At position 1 the measures start on level 1 and the new sub-group level pushes them to 2. At
  // position 0 they stay on level 0 and the regions are level 1. Each row appears once per
  // measure, so the counts below are 2.
  for (const int32_t position : {1, 0}) {
    SCOPED_TRACE(position);
    slice.MeasuresContainer().SetPosition(position);
    ASSERT_EQ(y.MeasuresLevel(), position);
    // The group level's index counts the measures level when the measures come first.
    const int32_t groupLevel = position == 0 ? 1 : 0;
    y.SetExpandedGroup(groupLevel, 0, 0, true);
    EXPECT_EQ(y.LevelCount(), 3);
    EXPECT_EQ(y.MeasuresLevel(), position == 1 ? 2 : 0);
    leavesOnEntries();
    const Texts entries = CaptionEntries(y);
    EXPECT_EQ(std::count(entries.begin(), entries.end(), "Coast|North|North 1"), 2);
    EXPECT_EQ(std::count(entries.begin(), entries.end(), "Coast"), 2);
    y.SetExpandedGroup(groupLevel, 0, 0, false);
    EXPECT_EQ(y.LevelCount(), 2);
    EXPECT_EQ(y.MeasuresLevel(), position);
  }
}

TEST(OlapSlicePivot, RandomLayoutsKeepTraversalEntriesAndCellsInStep) {
  const char16_t* fields[] = {u"Region", u"City", u"Year", u"Month"};
  // A fixed seed makes the rounds repeatable. All choices come from this one sequence, so an added
  // or removed draw changes each layout that follows. next(n) gives 0 to n - 1 and needs n above
  // 0.
  uint32_t seed = 5;
  const auto next = [&seed](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int32_t>(((seed >> 16) & 0x7fff) % n);
  };
  using P = PropertyOfCellAxis;
  // Rounds that showed the members of a group on a sub-group level.
  int32_t withMembers = 0;
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    PivotFixture f;
    Slice& slice = f.slice;
    // Regions and months in groups, some of them expanded into their members below.
    const bool grouped = next(2) != 0;
    if (grouped) {
      // Makes a group on the cube's field, so it runs before the slice gets its fields. The
      // numbers passed are those of the cube's fields: 0 is Region and 3 is Month.
      const auto group = [&](int32_t field, const char16_t* caption, std::vector<Variant> values) {
        auto* cubeField = static_cast<CommonUVField*>(f.cube.cube.GetFields().GetItem(field));
        cubeField->SetCanGroup(true);
        CommonGroupManager* groups = cubeField->GroupManager();
        const int32_t g = groups->CreateGroup(caption);
        for (const Variant& v : values) groups->AddUVValueInGroup(v, g);
      };
      group(0, u"Coast", {Variant(u"North"), Variant(u"West")});
      group(3, u"Spring", {Variant(int32_t{3}), Variant(int32_t{4}), Variant(int32_t{5})});
      group(3, u"Autumn", {Variant(int32_t{9}), Variant(int32_t{10})});
    }
    slice.BeginUpdate();
    for (const char16_t* name : fields) {
      // 0 leaves the field out, 1 puts it on the rows and 2 on the columns, so an axis may also
      // end up without fields.
      const int32_t where = next(3);
      if (where == 1) slice.YAxisContainer().AddDimension(f.Field(name), u"", u"");
      if (where == 2) slice.XAxisContainer().AddDimension(f.Field(name), u"", u"");
    }
    slice.MeasuresContainer().AddMeasure(f.Field(u"Qty"), u"", u"", AgrFunc::af_Sum);
    if (next(2)) slice.MeasuresContainer().AddMeasure(f.Field(u"Price"), u"", u"", AgrFunc::af_Max);
    AxisContainer& onto = next(2) ? slice.XAxisContainer() : slice.YAxisContainer();
    slice.MeasuresContainer().MoveToContainer(&onto);
    // One more than the field count, so the place behind the last field can be drawn as well.
    slice.MeasuresContainer().SetPosition(next(onto.Fields().Count() + 1));
    for (AxisContainer* axis : {&slice.XAxisContainer(), &slice.YAxisContainer()})
      if (axis->Fields().Count() > 0 && next(2))
        axis->Fields().GetItem(0)->SetTotalPosition(TotalPosition::oltp_After);
    if (next(3) == 0) slice.YAxisContainer().SetAxisType(AxisType::at_Tree);
    slice.EndUpdate();
    for (AxisContainer* axis : {&slice.XAxisContainer(), &slice.YAxisContainer()}) {
      // Expanding a group may add a level while this loop runs, so the level count is read anew
      // each time. The added sub-group level is not of the group type and is passed over.
      for (int32_t l = 0; grouped && l < axis->LevelCount(); ++l) {
        if (axis->AxisTreeLevelAt(l).LevelType != AxisTreeLevelType::olATLT_HasGroup) continue;
        // Group expansion counts the measures level, while the tree levels do not. With the
        // measures on level 1, tree level 0 stays 0 and tree level 1 becomes 2.
        const int32_t real = axis->MeasuresOnAxis() && l >= axis->MeasuresLevel() ? l + 1 : l;
        for (int32_t i = 0; i < axis->AxisTreeLevelAt(l).Count; ++i)
          if (next(3) == 0) axis->SetExpandedGroup(real, i, 0, true);
      }
      for (int32_t l = 0; l < axis->LevelCount(); ++l)
        if (axis->AxisTreeLevelAt(l).LevelType == AxisTreeLevelType::olATLT_SubGroup) {
          ++withMembers;
          break;
        }
    }
    // Node states follow the batch, because they need the finished tree. The nodes are drawn from
    // the level's count, so each index is valid.
    for (AxisContainer* axis : {&slice.XAxisContainer(), &slice.YAxisContainer()}) {
      if (axis->LevelCount() > 1 && !axis->MeasuresOnAxis() && next(2))
        axis->SetExpanded(0, next(axis->AxisTreeLevelAt(0).Count), -1, false);
      if (axis->LevelCount() > 1 && !axis->MeasuresOnAxis() && next(2))
        axis->SetHidden(1, next(axis->AxisTreeLevelAt(1).Count), -1, false, -1);
    }
    for (AxisContainer* axis : {&slice.XAxisContainer(), &slice.YAxisContainer()}) {
      int32_t count = 0;
      axis->TraverseAxis(0, 0, 0, [&](AxisContainer& a, SliceDrawHeader& rec) {
        // As in the traversal test, leaves must come in entry order without gaps, and a parent is
        // reported only after the entries it spans.
        const CellRect& r = rec.TreeRect;
        EXPECT_LE(r.Level + r.SizeLevel, a.VisibleLevelCount());
        if (rec.CellProperties.Contains(P::pca_LastLevel)) {
          EXPECT_EQ(r.Cell, count);
          // A value whose sub-group level is the last stands for its empty-value child.
          const int32_t entry = a.VisibleNodes().GetIndex(r.Cell);
          // True when the entry's parent is the node that was reported and the entry itself is an
          // empty value. This is the only case in which the cell of a leaf may differ from the
          // cell of its entry.
          const bool standsFor =
              a.IndexOfParentCell(entry) == rec.Cell &&
              a.AxisTreeLevelAt(a.LevelOfCell(entry))
                      .Nodes[static_cast<size_t>(a.IndexInLevelOfCell(entry))]
                      .SSelfNode->NodeType == AxisTreeNodeType::olATNT_EmptyValue;
          EXPECT_TRUE(entry == rec.Cell || standsFor) << core::U8(rec.Text);
          if (a.MeasuresOnAxis())
            EXPECT_EQ(a.VisibleNodes().GetMeasureIndex(r.Cell), std::max(rec.MeasureIndex, 0));
          ++count;
        } else {
          EXPECT_LE(r.Cell + r.SizeCell, count);
        }
        return false;
      });
      EXPECT_EQ(count, axis->VisibleNodeCount()) << (axis->IsXAxis() ? "columns" : "rows");
      // From a start inside the axis: the cells of the whole traversal that reach it, cut.
      if (count > 1 && axis->GetAxisType() == AxisType::at_Standard) {
        // The expected result is cut from the whole traversal: a cell that ends at or before the
        // start is dropped, one that straddles it is shortened, and positions count from the
        // start. A cell at 1 with size 4 and a start of 3 becomes 0 with size 2.
        const int32_t start = next(static_cast<uint32_t>(count));
        std::vector<std::string> expected;
        for (const std::string& h : Headers(*axis, 0)) {
          // The place is read from the end of the text, so a caption that contains one of these
          // signs would do no harm.
          const size_t slash = h.rfind('/'), plus = h.rfind('+');
          const int32_t cell = std::stoi(h.substr(slash + 1, plus - slash - 1));
          const int32_t size = std::stoi(h.substr(plus + 1));
          if (cell + size <= start) continue;
          const int32_t from = std::max(cell, start);
          expected.push_back(h.substr(0, slash + 1) + std::to_string(from - start) + "+" +
                             std::to_string(cell + size - from));
        }
        EXPECT_EQ(Headers(*axis, start), expected) << "from " << start;
      }
    }
    const int32_t cols = slice.XAxisContainer().VisibleNodeCount();
    const int32_t rows = slice.YAxisContainer().VisibleNodeCount();
    for (int32_t col = 0; col < cols; ++col)
      for (int32_t row = 0; row < rows; ++row) {
        // The cell record and the value reader must agree at all visible positions. A missing cell
        // is null in the record but empty in the reader, so the two are tested apart before the
        // numbers are compared.
        const MeasureCell cell = slice.GetMeasureCell(col, row);
        const Variant value = slice.GetMeasureValue(col, row);
        if (cell.Value.IsNull())
          EXPECT_TRUE(value.IsEmpty()) << col << "," << row;
        else
          EXPECT_EQ(Num(cell.Value), Num(value)) << col << "," << row;
      }
  }
  // Fails if the random choices never produced a sub-group level, since the checks for expanded
  // groups would then have had nothing to look at.
  EXPECT_GT(withMembers, 0);
}

}  // namespace
}  // namespace qv::olap
