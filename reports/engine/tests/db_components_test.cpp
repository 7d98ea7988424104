// The database components: the parameter scan and list, parameters reaching an SQLite
// query with their types (also under a comma locale), a master-detail report over an
// SQLite file written by sqlite3 compared with its GROUP BY, values that change no SQL,
// the template form of "Parameters", record ranges and unknown fields.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>

#include "core/date_time.h"
#include "platform/components/string_list.h"
#include "platform/data/sqlite_source.h"
#include "platform/text/locale_format.h"
#include "reports/engine/aggregates.h"
#include "reports/engine/db_components.h"
#include "reports/engine/tests/engine_fixture.h"
#include "reports/foundation/variant_rules.h"
#include "reports/foundation/xml_document.h"
#include "reports/model/data/report_datasets.h"
#include "reports/script/library/sys_functions.h"
#include "tests/support/temp_dir.h"

namespace qv::report::enginetest {
namespace {

const bool kDbLibraryRegistered = [] {
  script::library::RegisterScriptLibrary();
  return true;
}();

namespace pd = platform::data;
using Strings = std::vector<core::String>;

TEST(QueryParamsTest, ScanAndKeep) {
  (void)kDbLibraryRegistered;
  struct Case {
    const char16_t* Sql;
    Strings Names;
  } cases[] = {
      {u"select * from t where a = :A and b = :a", {u"A", u"a"}},
      {u"select '10:30' as t, \"x:y\", `q:r` from t where a = :p", {u"p"}},
      {u"select a::text from t", {}},
      {u"select * from t where a = :\"my name\" and b=:x)", {u"my name", u"x"}},
      {u"where a=:one,:two;:three\r\n:four\tfive", {u"one", u"two", u"three", u"four\tfive"}},
      {u"where a = 'unclosed :p", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(ScanSQLParameters(c.Sql), c.Names) << core::U8(c.Sql);

  Params params;
  params.UpdateParams(u"where a = :A and b = :a");
  EXPECT_EQ(params.Count(), 2);
  params.IgnoreDuplicates = true;
  params.UpdateParams(u"where a = :A and b = :a");
  ASSERT_EQ(params.Count(), 1);
  params.GetParam(0)->DataType = pd::FieldType::ftInteger;
  params.GetParam(0)->Expression = u"1 + 1";
  params.GetParam(0)->Value = core::Variant(7);
  params.UpdateParams(u"where x = :b and a = :a");  // "a" stays (case ignored)
  ASSERT_EQ(params.Count(), 2);
  EXPECT_EQ(params.GetParam(1)->Name(), u"a");
  EXPECT_EQ(params.GetParam(1)->DataType, pd::FieldType::ftInteger);
  EXPECT_EQ(params.GetParam(1)->Expression, u"1 + 1");
  params.UpdateParams(u"where x = :b");
  params.UpdateParams(u"where x = :b and a = :a");  // gone and back: settings lost
  EXPECT_EQ(params.Find(u"A")->DataType, pd::FieldType::ftUnknown);
  EXPECT_TRUE(params.Find(u"A")->Expression.empty());

  ReportSQLiteQuery query(nullptr);
  EXPECT_THROW(
      {
        try {
          query.ParamByName(u"nope");
        } catch (const core::Exception& e) {
          EXPECT_EQ(e.Message(), u"Parameter \"nope\" not found");
          throw;
        }
      },
      core::Exception);
}

// An SQLite file written by the sqlite3 program; false when it is not installed.
bool WriteWithSqlite3(const core::String& file, const std::string& script) {
  if (std::system("command -v sqlite3 >/dev/null 2>&1") != 0) return false;
  const std::string command = "sqlite3 '" + core::U8(file) + "' <<'EOF'\n" + script + "\nEOF\n";
  return std::system(command.c_str()) == 0;
}

std::string RunSqlite3(const core::String& file, const std::string& sql) {
  const std::string command = "sqlite3 -separator ' ' '" + core::U8(file) + "' \"" + sql + "\"";
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, p)) out += buffer;
    pclose(p);
  }
  return out;
}

double NumberOf(core::String text) {
  for (char16_t& c : text)
    if (c == u',') c = u'.';
  return std::strtod(core::U8(text).c_str(), nullptr);
}

TEST(SQLiteReportTest, MasterDetailMatchesGroupBy) {
  test::TempDir dir;
  std::ostringstream script;
  script << "CREATE TABLE orders (id INTEGER, name TEXT);\n"
            "CREATE TABLE items (order_id INTEGER, amount REAL, note TEXT);\n";
  for (int o = 1; o <= 12; ++o)
    script << "INSERT INTO orders VALUES (" << o << ", 'O" << o << "');\n";
  for (int i = 0; i < 60; ++i)
    script << "INSERT INTO items VALUES (" << (i * 7 % 11) + 1 << ", " << (i % 9) * 1.25 + 0.5
           << ", 'n" << i << "');\n";
  if (!WriteWithSqlite3(dir.File(u"data.db"), script.str())) GTEST_SKIP() << "no sqlite3";

  EngineReport r;
  r.report->SetFileName(dir.File(u"report.zrt"));  // the database is named relative to it
  auto* db = new ReportSQLiteDatabase(r.report.get());
  db->SetName(u"DB");
  db->SetDatabaseName(u"data.db");
  auto* orders = new ReportSQLiteQuery(r.report.get());
  orders->SetName(u"OrdersQ");
  orders->SetUserName(u"Orders");
  orders->SetDatabase(db);
  orders->SQL()->SetText(u"SELECT id, name FROM orders ORDER BY id");
  auto* items = new ReportSQLiteQuery(r.report.get());
  items->SetName(u"ItemsQ");
  items->SetUserName(u"Items");
  items->SetDatabase(db);
  items->SQL()->SetText(u"SELECT amount FROM items WHERE order_id = :id");
  items->SetMaster(orders);
  ASSERT_EQ(items->Params().Count(), 1);
  items->Params().GetParam(0)->DataType = pd::FieldType::ftInteger;
  items->Params().GetParam(0)->Expression = u"Orders.\"id\"";
  r.report->DataSets().Add(orders);
  r.report->DataSets().Add(items);

  auto* md = r.AddBand<MasterData>(u"MD", 10, 10);
  md->SetDataSet(orders);
  r.AddText(md, u"OrderId", u"[Orders.\"id\"]");
  auto* dd = r.AddBand<DetailData>(u"DD", 30, 10);
  dd->SetDataSet(items);
  auto* footer = r.AddBand<Footer>(u"DF", 50, 10);
  r.AddText(footer, u"ItemCount", u"[COUNT(DD)]");
  r.AddText(footer, u"ItemSum", u"[SUM(Get('Items.\"amount\"'))]")->SetLeft(200);
  ASSERT_TRUE(r.Prepare()) << core::U8(r.report->Errors().Text());

  std::map<int, std::pair<int, double>> ours;
  int current = 0;
  for (int32_t p = 0; p < r.Pages().Count(); ++p) {
    ReportPage* page = r.Pages().GetPage(p);
    for (int32_t i = 0; i < page->ObjectCount(); ++i) {
      Component* band = page->ObjectAt(i);
      auto text = [band](int32_t k) {
        return core::TrimRight(static_cast<CustomMemoView*>(band->ObjectAt(k))->GetText());
      };
      if (band->Name() == u"MD") current = static_cast<int>(NumberOf(text(0)));
      if (band->Name() == u"DF")
        ours[current] = {static_cast<int>(NumberOf(text(0))), NumberOf(text(1))};
    }
  }
  std::map<int, std::pair<int, double>> theirs;
  std::istringstream rows(RunSqlite3(dir.File(u"data.db"),
                                     "SELECT order_id, COUNT(*), SUM(amount) FROM items "
                                     "GROUP BY order_id ORDER BY order_id"));
  int id = 0, count = 0;
  double sum = 0;
  while (rows >> id >> count >> sum) theirs[id] = {count, sum};
  ASSERT_FALSE(theirs.empty());
  ASSERT_EQ(ours.size(), theirs.size());
  for (const auto& [key, value] : theirs) {
    EXPECT_EQ(ours[key].first, value.first) << key;
    EXPECT_NEAR(ours[key].second, value.second, 1e-9) << key;
  }

  // A value with quotes and ";" is bound, never pasted into the text. (The run loaded
  // the template again: the database is found by name.)
  db = dynamic_cast<ReportSQLiteDatabase*>(r.report->FindObject(u"DB"));
  ASSERT_NE(db, nullptr);
  ReportSQLiteQuery probe(r.report.get());
  probe.SetDatabase(db);
  probe.SQL()->SetText(u"SELECT COUNT(*) AS n FROM items WHERE note = :note");
  probe.Params().GetParam(0)->DataType = pd::FieldType::ftString;
  probe.Params().GetParam(0)->Value = core::Variant(u"n1'; DROP TABLE items; --");
  probe.First();
  EXPECT_EQ(foundation::VarToInt32(probe.GetValue(u"n")), 0);
  probe.Params().GetParam(0)->Value = core::Variant(u"n1");
  probe.Close();
  probe.First();
  EXPECT_EQ(foundation::VarToInt32(probe.GetValue(u"n")), 1);
  EXPECT_EQ(RunSqlite3(dir.File(u"data.db"), "SELECT COUNT(*) FROM items"), "60\n");
}

TEST(SQLiteReportTest, ParameterTypesReachTheDriver) {
  test::TempDir dir;
  pd::SQLiteDatabase setup;
  setup.SetDatabaseName(dir.File(u"types.db"));
  setup.ExecSQL(u"CREATE TABLE t (d DATE, x REAL, n INTEGER, s TEXT)");
  setup.ExecSQL(u"INSERT INTO t VALUES ('2024-03-05', 12.5, 42, 'a''b;c')");
  setup.Close();
  platform::text::FormatSettings comma = platform::text::UserFormatSettings();
  comma.DecimalSeparator = u',';
  comma.ThousandSeparator = u'.';
  platform::text::SetUserFormatSettings(comma);
  struct Restore {
    ~Restore() { platform::text::ResetUserFormatSettings(); }
  } restore;

  Report report;
  auto* db = new ReportSQLiteDatabase(&report);
  db->SetDatabaseName(dir.File(u"types.db"));
  struct Case {
    const char16_t* Where;
    pd::FieldType Type;
    core::Variant Value;
    const char16_t* Expression;
  } cases[] = {
      {u"d = :p", pd::FieldType::ftDate, core::Variant::FromDate(core::EncodeDate(2024, 3, 5)),
       nullptr},
      {u"x = :p", pd::FieldType::ftFloat, core::Variant(12.5), nullptr},
      {u"x = :p", pd::FieldType::ftFloat, core::Variant(u"12,5"), nullptr},  // comma locale
      {u"x = :p", pd::FieldType::ftBCD, core::Variant(), u"12.5"},
      {u"n = :p", pd::FieldType::ftInteger, core::Variant(), u"40 + 2"},
      {u"s = :p", pd::FieldType::ftString, core::Variant(u"a'b;c"), nullptr},
  };
  for (const Case& c : cases) {
    ReportSQLiteQuery q(&report);
    q.SetDatabase(db);
    q.SQL()->SetText(core::String(u"SELECT COUNT(*) AS n FROM t WHERE ") + c.Where);
    ParamItem* p = q.ParamByName(u"p");
    p->DataType = c.Type;
    p->Value = c.Value;
    if (c.Expression) p->Expression = c.Expression;
    q.First();
    EXPECT_EQ(foundation::VarToInt32(q.GetValue(u"n")), 1)
        << core::U8(c.Where) << " " << static_cast<int>(c.Type);
  }
}

TEST(SQLiteReportTest, ParametersInTheTemplate) {
  Report report;
  auto* q = new ReportSQLiteQuery(&report);
  q->SetName(u"Q");
  q->SQL()->SetText(u"select * from t where a = :a and b = :b");
  q->ParamByName(u"a")->DataType = pd::FieldType::ftDate;
  q->ParamByName(u"a")->Expression = u"Date";
  foundation::XMLItem element;
  q->WriteNestedProperties(element, nullptr);
  foundation::XMLItem* parameters = nullptr;
  for (int32_t i = 0; i < element.Count(); ++i)
    if (element.GetItems(i)->Name() == u"Parameters") parameters = element.GetItems(i);
  ASSERT_NE(parameters, nullptr);
  ASSERT_EQ(parameters->Count(), 2);
  EXPECT_EQ(parameters->GetItems(0)->GetProp(u"DataType"), u"ftDate");
  EXPECT_EQ(parameters->GetItems(0)->GetProp(u"Expression"), u"Date");

  auto* other = new ReportSQLiteQuery(&report);
  other->SQL()->SetText(u"select :x");
  EXPECT_TRUE(other->ReadNestedProperty(*parameters));
  ASSERT_EQ(other->Params().Count(), 2);  // replaced
  EXPECT_EQ(other->Params().GetParam(0)->Name(), u"a");
  EXPECT_EQ(other->Params().GetParam(0)->DataType, pd::FieldType::ftDate);

  foundation::XMLItem none;
  other->Params().Clear();
  other->WriteNestedProperties(none, nullptr);
  for (int32_t i = 0; i < none.Count(); ++i) EXPECT_NE(none.GetItems(i)->Name(), u"Parameters");
}

TEST(SQLiteReportTest, RangesAndUnknownFields) {
  test::TempDir dir;
  pd::SQLiteDatabase setup;
  setup.SetDatabaseName(dir.File(u"r.db"));
  setup.ExecSQL(u"CREATE TABLE t (n INTEGER)");
  setup.ExecSQL(u"INSERT INTO t VALUES (1), (2), (3), (4), (5)");
  setup.Close();
  Report report;
  auto* db = new ReportSQLiteDatabase(&report);
  db->SetDatabaseName(dir.File(u"r.db"));
  auto walk = [&](RangeBegin begin, RangeEnd end, int32_t count, int skip) {
    ReportSQLiteTable t(&report);
    t.SetDatabase(db);
    t.SetTableName(u"t");
    t.SetUserName(u"T");
    t.Open();
    for (int i = 0; i < skip; ++i) t.GetDataSet()->Next();
    t.SetRangeBegin(begin);
    t.SetRangeEnd(end);
    t.SetRangeEndCount(count);
    t.Initialize();
    std::string seen;
    for (t.First(); !t.Eof(); t.Next())
      seen += std::to_string(foundation::VarToInt32(t.GetValue(u"n")));
    t.Finalize();
    return seen;
  };
  EXPECT_EQ(walk(RangeBegin::rbFirst, RangeEnd::reLast, 0, 2), "12345");
  EXPECT_EQ(walk(RangeBegin::rbCurrent, RangeEnd::reLast, 0, 2), "345");
  EXPECT_EQ(walk(RangeBegin::rbFirst, RangeEnd::reCount, 3, 0), "123");
  EXPECT_EQ(walk(RangeBegin::rbCurrent, RangeEnd::reCurrent, 0, 1), "2");
  EXPECT_EQ(walk(RangeBegin::rbFirst, RangeEnd::reCurrent, 0, 2), "123");

  ReportSQLiteTable t(&report);
  t.SetDatabase(db);
  t.SetTableName(u"t");
  t.SetUserName(u"T");
  report.CurObject = u"Memo1";
  t.First();
  EXPECT_TRUE(t.GetValue(u"nn").IsNull());
  EXPECT_GE(report.Errors().IndexOf(u"Memo1: Field not found: T.\"nn\""), 0)
      << core::U8(report.Errors().Text());
  DBDataset unlinked(&report);
  unlinked.SetName(u"Loose");
  EXPECT_THROW(unlinked.Initialize(), core::Exception);
}

}  // namespace
}  // namespace qv::report::enginetest
