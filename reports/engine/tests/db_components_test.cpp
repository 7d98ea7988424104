// The database components: the parameter scan and list, parameters reaching an SQLite
// query with their types (also under a comma locale), a master-detail report over an
// SQLite file written by sqlite3 compared with its GROUP BY, values that change no SQL,
// the template form of "Parameters" and its schema, record ranges and unknown fields, blob
// fields copied into lists and streams, and the designer's bookkeeping.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>

#include "core/date_time.h"
#include "core/file_utils.h"
#include "platform/components/string_list.h"
#include "platform/data/sqlite_source.h"
#include "platform/text/locale_format.h"
#include "reports/engine/aggregates.h"
#include "reports/engine/db_components.h"
#include "reports/foundation/text_functions.h"
#include "reports/foundation/variant_rules.h"
#include "reports/foundation/xml_document.h"
#include "reports/model/data/report_datasets.h"
#include "reports/model/template/report_contracts.h"
#include "reports/model/template/template_schema.h"
#include "reports/script/library/sys_functions.h"
#include "tests/support/peers.h"
#include "tests/support/report_engine_fixture.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::report::enginetest {
namespace {

// Runs during static initialization, before any test body. The lambda returns a value only because
// the constant needs an initializer.
const bool kDbLibraryRegistered = [] {
  script::library::RegisterScriptLibrary();
  return true;
}();

namespace pd = platform::data;
using Strings = std::vector<core::String>;

TEST(QueryParamsTest, ScanAndKeep) {
  (void)kDbLibraryRegistered;
  // Names come back in text order, with their case and duplicates kept. Text inside any of the
  // three quote styles is skipped, and so is the "::" of a cast. A quoted name may hold a blank;
  // an unquoted one ends at a blank, comma, semicolon, closing bracket or carriage return, but not
  // at a tab. An unclosed quote swallows the rest, so the last case finds nothing.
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
  // The flag takes effect at the next UpdateParams. Names are then compared without case, so ":A"
  // and ":a" share one entry.
  params.IgnoreDuplicates = true;
  params.UpdateParams(u"where a = :A and b = :a");
  ASSERT_EQ(params.Count(), 1);
  params.GetParam(0)->DataType = pd::FieldType::ftInteger;
  params.GetParam(0)->Expression = u"1 + 1";
  params.GetParam(0)->Value = core::Variant(7);
  params.UpdateParams(u"where x = :b and a = :a");  // "a" stays (case ignored)
  ASSERT_EQ(params.Count(), 2);
  // The list follows the order of the new text, so "b" comes first and the kept entry moves from
  // index 0 to 1. It also takes the new spelling: it was "A" before.
  EXPECT_EQ(params.GetParam(1)->Name(), u"a");
  EXPECT_EQ(params.GetParam(1)->DataType, pd::FieldType::ftInteger);
  EXPECT_EQ(params.GetParam(1)->Expression, u"1 + 1");
  params.UpdateParams(u"where x = :b");
  params.UpdateParams(u"where x = :b and a = :a");  // gone and back: settings lost
  // Settings last only while the name occurs in each successive text; the update without "a"
  // dropped the entry, and this one starts fresh. Find ignores case too.
  EXPECT_EQ(params.Find(u"A")->DataType, pd::FieldType::ftUnknown);
  EXPECT_TRUE(params.Find(u"A")->Expression.empty());

  ReportSQLiteQuery query(nullptr);
  EXPECT_THROW(
      {
        try {
          query.ParamByName(u"nope");
        } catch (const core::Exception& e) {
          EXPECT_EQ(e.Message(), u"Parameter \"nope\" not found");
          // Thrown on so that EXPECT_THROW sees it. The inner handler is there to check the
          // message, which the macro can't do; swallowing the exception here would fail the outer
          // check.
          throw;
        }
      },
      core::Exception);
}

// An SQLite file written by the sqlite3 program; false when it is not installed.
bool WriteWithSqlite3(const core::String& file, const std::string& script) {
  if (std::system("command -v sqlite3 >/dev/null 2>&1") != 0) return false;
  // The quoted 'EOF' keeps the shell from expanding anything in the script, so SQL with "$" or
  // backquotes arrives unchanged. The file name stands in single quotes and must hold none itself.
  const std::string command = "sqlite3 '" + core::U8(file) + "' <<'EOF'\n" + script + "\nEOF\n";
  return std::system(command.c_str()) == 0;
}

std::string RunSqlite3(const core::String& file, const std::string& sql) {
  // The blank as separator lets callers read the columns with stream extraction. The SQL stands in
  // double quotes, so it must hold no double quotes, and the shell would still expand "$" and
  // backquotes in it.
  const std::string command = "sqlite3 -separator ' ' '" + core::U8(file) + "' \"" + sql + "\"";
  std::string out;
  // If the program can't be started the result stays empty, which callers must not take for a
  // matching answer.
  if (FILE* p = popen(command.c_str(), "r")) {
    // A line longer than the buffer arrives in several pieces, which the appending joins again.
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, p)) out += buffer;
    pclose(p);
  }
  return out;
}

// Takes a copy, so the caller's text keeps its comma. A printed "7,5" becomes "7.5" for strtod;
// thousand separators are not handled and must not occur.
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
  // Twelve orders, but the item rows below use only order numbers 1 to 11, so order 12 is a master
  // without details.
  for (int o = 1; o <= 12; ++o)
    script << "INSERT INTO orders VALUES (" << o << ", 'O" << o << "');\n";
  // The remainder scatters the items over the orders: item 0 goes to order 1, item 1 to 8, item 2
  // to 4. With 60 items over 11 orders, five orders get six items and the others five. The amounts
  // run from 0.5 to 10.5 in steps of 1.25.
  for (int i = 0; i < 60; ++i)
    script << "INSERT INTO items VALUES (" << (i * 7 % 11) + 1 << ", " << (i % 9) * 1.25 + 0.5
           << ", 'n" << i << "');\n";
  if (!WriteWithSqlite3(dir.File(u"data.db"), script.str())) QV_PEER_MISSING() << "no sqlite3";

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
  // Setting the text also fills the parameter list, which is why Params() can be checked and
  // configured right after it, without opening the query.
  items->SQL()->SetText(u"SELECT amount FROM items WHERE order_id = :id");
  items->SetMaster(orders);
  ASSERT_EQ(items->Params().Count(), 1);
  items->Params().GetParam(0)->DataType = pd::FieldType::ftInteger;
  // Evaluated against the current order, so each master record selects its own items.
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
  // Lives outside the page loop: a footer printed on the next page still belongs to the last order
  // seen.
  int current = 0;
  for (int32_t p = 0; p < r.Pages().Count(); ++p) {
    ReportPage* page = r.Pages().GetPage(p);
    for (int32_t i = 0; i < page->ObjectCount(); ++i) {
      Component* band = page->ObjectAt(i);
      auto text = [band](int32_t k) {
        // The cast relies on the bands holding nothing but text objects. Trailing white space is
        // cut before the number is read.
        return core::TrimRight(static_cast<CustomMemoView*>(band->ObjectAt(k))->GetText());
      };
      // The bands are visited in print order, so a master band sets the order number that the
      // footer after it is filed under.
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
  // Without this check two empty maps would compare as equal and the test would pass having
  // compared nothing, for example when the sqlite3 call gave no output.
  ASSERT_FALSE(theirs.empty());
  // Both sides must have 11 entries: GROUP BY has no row for order 12, so the report must print no
  // footer for it either. The loop below relies on this check, since `ours[key]` would quietly
  // insert a zero entry for a missing order.
  ASSERT_EQ(ours.size(), theirs.size());
  for (const auto& [key, value] : theirs) {
    EXPECT_EQ(ours[key].first, value.first) << key;
    // Both sums went through text, so they are compared with a small tolerance.
    EXPECT_NEAR(ours[key].second, value.second, 1e-9) << key;
  }

  // A value with quotes and ";" is bound, never pasted into the text. (The run loaded
  // the template again: the database is found by name.)
  db = dynamic_cast<ReportSQLiteDatabase*>(r.report->FindObject(u"DB"));
  ASSERT_NE(db, nullptr);
  // Declared after `r`, so it is destroyed before the report it was created with.
  ReportSQLiteQuery probe(r.report.get());
  probe.SetDatabase(db);
  probe.SQL()->SetText(u"SELECT COUNT(*) AS n FROM items WHERE note = :note");
  probe.Params().GetParam(0)->DataType = pd::FieldType::ftString;
  // Pasted into the SQL, this value would end the string early and drop the table. Bound, it is
  // just a note that no row has, so the count is 0.
  probe.Params().GetParam(0)->Value = core::Variant(u"n1'; DROP TABLE items; --");
  probe.First();
  EXPECT_EQ(foundation::VarToInt32(probe.GetValue(u"n")), 0);
  probe.Params().GetParam(0)->Value = core::Variant(u"n1");
  // Closing makes the next First run the query again, now with the new value; exactly one row has
  // the note "n1".
  probe.Close();
  probe.First();
  EXPECT_EQ(foundation::VarToInt32(probe.GetValue(u"n")), 1);
  // All 60 rows are still there. The line break is part of what sqlite3 prints.
  EXPECT_EQ(RunSqlite3(dir.File(u"data.db"), "SELECT COUNT(*) FROM items"), "60\n");
}

TEST(SQLiteReportTest, ParameterTypesReachTheDriver) {
  test::TempDir dir;
  pd::SQLiteDatabase setup;
  setup.SetDatabaseName(dir.File(u"types.db"));
  setup.ExecSQL(u"CREATE TABLE t (d DATE, x REAL, n INTEGER, s TEXT)");
  setup.ExecSQL(u"INSERT INTO t VALUES ('2024-03-05', 12.5, 42, 'a''b;c')");
  // Closed before the report's own connection opens the same file.
  setup.Close();
  platform::text::FormatSettings comma = platform::text::UserFormatSettings();
  comma.DecimalSeparator = u',';
  comma.ThousandSeparator = u'.';
  platform::text::SetUserFormatSettings(comma);
  // The destructor puts the settings back however the test ends; otherwise later tests would
  // format numbers with a decimal comma.
  struct Restore {
    ~Restore() { platform::text::ResetUserFormatSettings(); }
  } restore;

  Report report;
  auto* db = new ReportSQLiteDatabase(&report);
  db->SetDatabaseName(dir.File(u"types.db"));
  // A row gives either a value or an expression. Where Value is an empty Variant, the expression
  // has to supply the value when the query opens.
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
    // Must come before ParamByName, because the entry "p" exists only once the text has been
    // scanned.
    q.SQL()->SetText(core::String(u"SELECT COUNT(*) AS n FROM t WHERE ") + c.Where);
    ParamItem* p = q.ParamByName(u"p");
    p->DataType = c.Type;
    p->Value = c.Value;
    if (c.Expression) p->Expression = c.Expression;
    q.First();
    // The table has one row and every condition describes it, so 1 means that the value arrived in
    // a form SQLite finds equal. The date column holds the text 2024-03-05, so the date must
    // arrive in that form. The text "12,5" must become the number 12.5 first, as SQLite would not
    // match it unconverted.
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
  // Parameter "b" is written too, although nothing was set on it.
  ASSERT_EQ(parameters->Count(), 2);
  // The type is stored by its enumerator's name, not as a number.
  EXPECT_EQ(parameters->GetItems(0)->GetProp(u"DataType"), u"ftDate");
  EXPECT_EQ(parameters->GetItems(0)->GetProp(u"Expression"), u"Date");

  auto* other = new ReportSQLiteQuery(&report);
  other->SQL()->SetText(u"select :x");
  // The text ":x" gave this query one parameter. Reading discards it and takes over "a" and "b"
  // from the element, although neither occurs in the SQL.
  EXPECT_TRUE(other->ReadNestedProperty(*parameters));
  ASSERT_EQ(other->Params().Count(), 2);  // replaced
  EXPECT_EQ(other->Params().GetParam(0)->Name(), u"a");
  EXPECT_EQ(other->Params().GetParam(0)->DataType, pd::FieldType::ftDate);

  foundation::XMLItem none;
  other->Params().Clear();
  other->WriteNestedProperties(none, nullptr);
  // An empty list writes no "Parameters" element at all. The loop also passes when nothing
  // whatever was written.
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
  // Opens a new table for each range and answers the visited records as one string; the values are
  // single digits, so "345" can only mean 3, 4, 5.
  auto walk = [&](RangeBegin begin, RangeEnd end, int32_t count, int skip) {
    ReportSQLiteTable t(&report);
    t.SetDatabase(db);
    t.SetTableName(u"t");
    t.SetUserName(u"T");
    t.Open();
    // Moves the underlying cursor before Initialize, since the "current" ends of a range refer to
    // the record it stands on then. Opening stands on record 1, so a skip of 2 leads to record 3.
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
  // Starting at the current record 3 gives 3, 4, 5. The case above has the same skip but begins at
  // the first record, so it must rewind.
  EXPECT_EQ(walk(RangeBegin::rbCurrent, RangeEnd::reLast, 0, 2), "345");
  EXPECT_EQ(walk(RangeBegin::rbFirst, RangeEnd::reCount, 3, 0), "123");
  // Both ends at the current record leave just that one: a skip of 1 stands on record 2.
  EXPECT_EQ(walk(RangeBegin::rbCurrent, RangeEnd::reCurrent, 0, 1), "2");
  EXPECT_EQ(walk(RangeBegin::rbFirst, RangeEnd::reCurrent, 0, 2), "123");

  ReportSQLiteTable t(&report);
  t.SetDatabase(db);
  t.SetTableName(u"t");
  t.SetUserName(u"T");
  // The engine's current object; its name becomes the prefix of the logged message below.
  report.CurObject = u"Memo1";
  t.First();
  // An unknown field is not an exception: the value is Null and the report's error list gets an
  // entry.
  EXPECT_TRUE(t.GetValue(u"nn").IsNull());
  EXPECT_GE(report.Errors().IndexOf(u"Memo1: Field not found: T.\"nn\""), 0)
      << core::U8(report.Errors().Text());
  // No underlying data set is linked to it, and unlike an unknown field this does throw.
  DBDataset unlinked(&report);
  unlinked.SetName(u"Loose");
  EXPECT_THROW(unlinked.Initialize(), core::Exception);
}

std::string BytesOf(const BlobStream& blob) {
  // Built from the range of bytes, so zero bytes inside the blob are kept.
  return std::string(blob.Stream.Data().begin(), blob.Stream.Data().end());
}

TEST(SQLiteReportTest, BlobFieldsIntoListsAndStreams) {
  test::TempDir dir;
  pd::SQLiteDatabase setup;
  setup.SetDatabaseName(dir.File(u"b.db"));
  setup.ExecSQL(u"CREATE TABLE t (id INTEGER, note TEXT, data BLOB)");
  // The second note is a UTF-16 byte string that SQLite keeps in the text column.
  setup.ExecSQL(
      u"INSERT INTO t VALUES (1, 'line1' || char(10) || 'line2', X'0102FF'), "
      u"(2, X'FFFE48006900', NULL)");
  setup.Close();
  Report report;
  auto* db = new ReportSQLiteDatabase(&report);
  db->SetDatabaseName(dir.File(u"b.db"));
  ReportSQLiteTable t(&report);
  t.SetDatabase(db);
  t.SetTableName(u"t");
  t.SetUserName(u"T");
  t.First();
  // A text column counts as a blob field here, an integer column does not.
  EXPECT_TRUE(t.IsBlobField(u"note"));
  EXPECT_FALSE(t.IsBlobField(u"id"));

  // Stream and StringStream are both a BlobStream and differ in the flag given to its constructor.
  // For the UTF-16 note, Stream keeps the six stored bytes while StringStream gives "Hi" in UTF-8.
  enum class Target { List, Stream, StringStream };
  struct Case {
    int Row;
    const char16_t* Field;
    Target Into;
    uint32_t Options;
    // Bytes that include zeros need an explicit length, as in the UTF-16 row: a plain literal
    // would end at the first zero.
    std::string Expected;  // the list's text in UTF-8, or the stream's bytes
  } cases[] = {
      {1, u"note", Target::List, 0, "line1\nline2"},
      {1, u"note", Target::Stream, 0, "line1\nline2"},
      {1, u"note", Target::StringStream, 0, "line1\nline2"},
      {1, u"data", Target::Stream, 0, "\x01\x02\xFF"},
      {1, u"data", Target::StringStream, 0, "\x01\x02\xFF"},  // not text: its bytes
      {2, u"note", Target::List, 0, "Hi"},
      {2, u"note", Target::StringStream, 0, "Hi"},
      {2, u"note", Target::Stream, 0, std::string("\xFF\xFEH\0i\0", 6)},
      {2, u"data", Target::Stream, 0, ""},
      // Both options: a text blob gives its display text.
      {1, u"note", Target::List, dsoStringAsDisplayText | dsoStringValueAsDisplayText, "<shown>"},
      {1, u"note", Target::StringStream, dsoStringAsDisplayText | dsoStringValueAsDisplayText,
       "<shown>"},
      {1, u"note", Target::List, dsoStringAsDisplayText, "line1\nline2"},
      {1, u"data", Target::Stream, dsoStringAsDisplayText | dsoStringValueAsDisplayText,
       "\x01\x02\xFF"},
  };
  for (const Case& c : cases) {
    // Every case starts again from the first record, whichever one the case before ended on.
    t.First();
    if (c.Row == 2) t.Next();
    // The handler is installed for all cases, also those without the display options. A case
    // expecting "line1" therefore also shows that the stored text was used and not "<shown>".
    t.GetDataSet()->FindField(u"note")->OnGetText = [](pd::Field&, core::String& text, bool) {
      text = u"<shown>";
    };
    t.DataSetOptions = c.Options;
    std::string got;
    if (c.Into == Target::List) {
      foundation::WideStrings list;
      // Old content that must be gone afterwards; a copy that appended would leave "old" in the
      // result.
      list.SetText(u"old");
      t.AssignBlobTo(c.Field, &list);
      for (int32_t i = 0; i < list.Count(); ++i) got += (i ? "\n" : "") + core::U8(list.Strings(i));
    } else {
      BlobStream blob(c.Into == Target::StringStream);
      t.AssignBlobTo(c.Field, &blob);
      // The stream has to be rewound after the copy, so that a reader starts at its first byte.
      EXPECT_EQ(blob.Stream.Position(), 0);
      got = BytesOf(blob);
    }
    EXPECT_EQ(got, c.Expected) << c.Row << " " << core::U8(c.Field) << " "
                               << static_cast<int>(c.Into) << " " << c.Options;
  }
  t.DataSetOptions = 0;

  // A text object bound to the text column prints its lines.
  EngineReport r;
  auto* db2 = new ReportSQLiteDatabase(r.report.get());
  // The run loads the template again, so the links between database, table and text object have to
  // be found by name.
  db2->SetName(u"DB");
  db2->SetDatabaseName(dir.File(u"b.db"));
  auto* table = new ReportSQLiteTable(r.report.get());
  table->SetName(u"TT");
  table->SetUserName(u"T");
  table->SetDatabase(db2);
  table->SetTableName(u"t");
  r.report->DataSets().Add(table);
  auto* md = r.AddBand<MasterData>(u"MD", 10, 30);
  md->SetDataSet(table);
  // The text is left empty; what prints comes from the data set and field assigned below.
  MemoView* note = r.AddText(md, u"Note", u"");
  note->SetDataSet(table);
  note->SetDataField(u"note");
  ASSERT_TRUE(r.Prepare()) << core::U8(r.report->Errors().Text());
  // One band for each of the two rows. The stored line feed comes out as a carriage return and
  // line feed, and the UTF-16 note is decoded.
  EXPECT_EQ(r.Texts(0, u"MD"), (Strings{u"line1\r\nline2", u"Hi"}));
}

// A designer that counts the data tree's refreshes.
class DataTreeDesigner : public CustomDesigner {
 public:
  explicit DataTreeDesigner(report::Report& report) : CustomDesigner(nullptr, &report, false) {}
  // Apart from UpdateDataTree, the overrides do nothing or give a neutral answer, so the count
  // changes through data tree refreshes alone.
  void ClearLastActiveObject() override {}
  core::String InsertExpression(const core::String& e) override { return e; }
  bool IsChangedExpression(const core::String&, core::String&) override { return false; }
  void Lock() override {}
  void ReloadPages(int32_t) override {}
  void ReloadReport() override {}
  void ReloadObjects(bool) override {}
  void UpdateDataTree() override { ++Refreshes; }
  void UpdatePage() override {}
  void UpdateInspector() override {}
  void DisableInspectorUpdate() override {}
  void EnableInspectorUpdate() override {}
  void InternalCopy() override {}
  void InternalPaste() override {}
  bool InternalIsPasteAvailable() override { return false; }
  void ReportDataEdit() override {}
  void ReportEditVariable() override {}
  bool IsDataTree(platform::components::Object*) override { return false; }
  void SetSelection(Component*, const core::String&, int32_t, int32_t) override {}
  core::String GetDataSelectedAsExp() override { return core::String(); }
  int Refreshes = 0;
};

TEST(SQLiteReportTest, DesignTimeBookkeeping) {
  Report report;
  auto* dataPage = new ReportPage(&report);
  ReportSQLiteQuery outside(nullptr);
  outside.SetParent(dataPage);  // no designer: the list is the template's
  EXPECT_EQ(report.DataSets().Find(&outside), nullptr);
  // Taken off the page again before the designer is set, so the counts below concern `q` alone.
  outside.SetParent(nullptr);

  DataTreeDesigner designer(report);
  report.SetDesigner(&designer);
  auto* q = new ReportSQLiteQuery(nullptr);
  q->SetName(u"Query1");
  q->SetParent(dataPage);
  // With a designer set, putting the query on a page also enters it into the report's list and
  // refreshes the data tree once.
  EXPECT_NE(report.DataSets().Find(q), nullptr);
  EXPECT_EQ(report.DataSets().Count(), 1);
  EXPECT_EQ(designer.Refreshes, 1);
  // Leaving the page and coming back must not produce a second entry.
  q->SetParent(nullptr);
  q->SetParent(dataPage);  // listed once
  EXPECT_EQ(report.DataSets().Count(), 1);

  std::vector<core::String> lines;
  q->FillCaptionLines(lines);
  EXPECT_EQ(lines, (Strings{u"Query1"}));
  // Taken afresh, because the moves above may have refreshed the tree as well.
  const int before = designer.Refreshes;
  q->SetUserName(u"Orders");
  EXPECT_EQ(designer.Refreshes, before + 1);
  // Setting the name it already has changes nothing and must not refresh the tree.
  q->SetUserName(u"Orders");
  EXPECT_EQ(designer.Refreshes, before + 1);
  // Emptied first, so that the comparison sees the lines of the second call alone. The user name
  // now adds a second line in brackets.
  lines.clear();
  q->FillCaptionLines(lines);
  EXPECT_EQ(lines, (Strings{u"Query1", u"( Orders )"}));
  // The designer is declared after the report and so is destroyed first; the report must let go of
  // it before that.
  report.SetDesigner(nullptr);
}

TEST(SQLiteReportTest, ParametersValidateAgainstTheTemplateSchema) {
  if (test::FindProgram("xmllint").empty()) QV_PEER_MISSING() << "xmllint is not installed";
  EngineReport r;  // registers the database classes and the query's schema extension
  test::TempDir dir;
  auto* db = new ReportSQLiteDatabase(r.report.get());
  db->SetName(u"DB");
  db->SetDatabaseName(u"data.db");
  auto* q = new ReportSQLiteQuery(r.report.get());
  q->SetName(u"Q");
  q->SetDatabase(db);
  // The second parameter has a quoted name with a blank and gets no settings, so the schema has to
  // accept that form as well as the configured "a".
  q->SQL()->SetText(u"select * from t where a = :a and b = :\"b c\"");
  q->ParamByName(u"a")->DataType = pd::FieldType::ftDate;
  q->ParamByName(u"a")->Expression = u"Date";
  r.report->DataSets().Add(q);
  const core::String templateFile = dir.File(u"q.zrt");
  r.report->SaveToFile(templateFile);
  const core::String schemaFile = dir.File(u"template.xsd");
  SaveTemplateSchema(schemaFile);
  std::string output;
  // xmllint ends with 0 only if the template is valid against the schema. Its messages are
  // collected in `output` and shown when the check fails.
  EXPECT_EQ(test::RunProgram({"xmllint", "--noout", "--nonet", "--schema", core::U8(schemaFile),
                              core::U8(templateFile)},
                             output),
            0)
      << output;
  // The saved query holds "Parameters", which the schema allows only through the query's
  // extension.
  const std::vector<uint8_t> saved = core::ReadFileBytes(templateFile);
  // Guards the validation above: a template saved without its parameters could also be valid, and
  // the extension would then go untested.
  EXPECT_NE(std::string(saved.begin(), saved.end()).find("<Parameters"), std::string::npos);
}

}  // namespace
}  // namespace qv::report::enginetest
