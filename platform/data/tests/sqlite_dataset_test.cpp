// Datasets over an SQLite file: navigation, editing written back, bookmarks, Locate,
// filters, parameters bound by name and the errors of the layer.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/components/string_list.h"
#include "platform/data/sqlite_source.h"
#include "tests/support/temp_dir.h"

namespace qv::platform::data {
namespace {

// Each test gets its own temporary folder and database file, so rows changed by one test never
// reach another. The fixture's members go in reverse order of declaration: db is destroyed before
// dir, and datasets local to a test body go before both.
class SQLiteFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    db.SetDatabaseName(dir.File(u"people.db"));
    // The declared types matter as much as the rows: VARCHAR(20) is what later gives name a wide
    // string field of size 20, while TEXT gives city an 8-bit one. The rows mix 'bob' with 'Bobby'
    // for the case and prefix tests, and leave one born NULL.
    db.ExecSQL(u"CREATE TABLE people (id INTEGER, name VARCHAR(20), city TEXT, born DATE)");
    db.ExecSQL(
        u"INSERT INTO people VALUES (1, 'Anna', 'Berlin', '1990-05-01'), "
        u"(2, 'bob', 'Paris', NULL), (3, 'Bobby', 'Berlin', '1985-12-24'), "
        u"(4, 'Carl', 'Rome', '2001-01-01')");
  }
  test::TempDir dir;
  SQLiteDatabase db;
};

// Moves the dataset it is given: it starts again from First and leaves the cursor at Eof, so
// callers must reposition before reading a field. Only rows the dataset currently shows are
// listed, which is how the filter tests use it.
std::string Names(DataSet& ds) {
  std::string out;
  for (ds.First(); !ds.Eof(); ds.Next()) out += core::U8(ds.FieldByName(u"name")->AsString()) + " ";
  return out;
}

TEST_F(SQLiteFixture, NavigationAndFields) {
  SQLiteQuery q;
  q.Database = &db;
  q.SetSQL(u"SELECT * FROM people ORDER BY id");
  EXPECT_THROW(q.First(), DataError);  // closed
  q.Open();
  EXPECT_EQ(q.RecordCount(), 4);
  EXPECT_EQ(q.FieldCount(), 4);
  EXPECT_TRUE(q.Bof());
  EXPECT_EQ(Names(q), "Anna bob Bobby Carl ");
  EXPECT_TRUE(q.Eof());
  // From here the cursor walks backwards: Last stands on record 4 (RecNo counts from 1), one Prior
  // reaches id 3, and the next reaches bob, whose born is NULL.
  q.Last();
  EXPECT_EQ(q.RecNo(), 4);
  q.Prior();
  EXPECT_EQ(q.FieldByName(u"id")->AsInteger(), 3);
  EXPECT_EQ(q.FieldByName(u"name")->DataType(), FieldType::ftWideString);
  EXPECT_EQ(q.FieldByName(u"name")->Size(), 20);
  EXPECT_EQ(q.FieldByName(u"born")->DataType(), FieldType::ftDate);
  EXPECT_EQ(q.FieldByName(u"born")->Value().Type(), core::VariantType::Date);
  q.Prior();
  EXPECT_TRUE(q.FieldByName(u"born")->IsNull());
  EXPECT_THROW(q.FieldByName(u"nothing"), DataError);
  EXPECT_THROW(q.FieldByName(u"id")->SetValue(core::Variant(5)), DataError);  // not editing
}

// Declared column types and the field types they give; values are checked against the
// narrow types when they are assigned.
TEST(SQLiteDeclaredTypes, FieldTypesOfDeclarations) {
  test::TempDir dir;
  SQLiteDatabase db;
  db.SetDatabaseName(dir.File(u"types.db"));
  // The position in this table is also the column number: entry i becomes column "c" followed by
  // i, and field i is compared with it below. Inserting an entry in the middle therefore shifts
  // c2, c4 and c5, which are used by name and index further on.
  const struct {
    const char16_t* Declared;
    FieldType Type;
  } cases[] = {
      {u"INTEGER", FieldType::ftInteger},       {u"BIGINT", FieldType::ftLargeint},
      {u"TINYINT", FieldType::ftShortint},      {u"INT1", FieldType::ftShortint},
      {u"TINYINT UNSIGNED", FieldType::ftByte}, {u"FLOAT4", FieldType::ftSingle},
      {u"SINGLE", FieldType::ftSingle},         {u"REAL", FieldType::ftFloat},
      {u"DOUBLE", FieldType::ftFloat},          {u"BOOLEAN", FieldType::ftBoolean},
  };
  String columns;
  for (size_t i = 0; i < std::size(cases); ++i)
    columns +=
        (i ? u", c" : u"c") + core::IntToStr(static_cast<int32_t>(i)) + u" " + cases[i].Declared;
  db.ExecSQL(u"CREATE TABLE t (" + columns + u")");
  // Only the three narrow columns get values; the other columns stay NULL, as the loop needs
  // nothing but their types.
  db.ExecSQL(u"INSERT INTO t (c2, c4, c5) VALUES (-3, 250, 0.1)");
  SQLiteTable t;
  t.Database = &db;
  t.SetTableName(u"t");
  t.Open();
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(t.GetFields().Items(static_cast<int32_t>(i))->DataType(), cases[i].Type)
        << core::U8(cases[i].Declared);
  // Native data has the width of the field type: one byte for ftShortint and ftByte, four for
  // ftSingle. The bytes for -3 and 250 are 0xFD and 0xFA, so signed and unsigned columns differ in
  // range and not in layout.
  std::string data;
  ASSERT_TRUE(t.GetFieldData(2, data));
  EXPECT_EQ(data, std::string(1, static_cast<char>(-3)));
  ASSERT_TRUE(t.GetFieldData(4, data));
  EXPECT_EQ(data, std::string(1, static_cast<char>(250)));
  ASSERT_TRUE(t.GetFieldData(5, data));
  float single = 0;
  ASSERT_EQ(data.size(), 4u);
  // Copied out because the string's buffer promises no alignment for a float.
  std::memcpy(&single, data.data(), 4);
  EXPECT_EQ(single, 0.1f);
  t.Edit();
  // The first values outside each range: ftShortint ends at 127 and ftByte starts at 0. 255,
  // assigned next, is the largest that ftByte takes.
  EXPECT_THROW(t.FieldByName(u"c2")->SetValue(core::Variant(128)), DataError);
  EXPECT_THROW(t.FieldByName(u"c4")->SetValue(core::Variant(-1)), DataError);
  t.FieldByName(u"c4")->SetValue(core::Variant(255));
  t.FieldByName(u"c5")->SetValue(core::Variant(0.1));
  // The assigned 0.1 is rounded to single precision and widened again, giving about 0.100000001. A
  // comparison with the double 0.1 would fail.
  EXPECT_EQ(t.FieldByName(u"c5")->AsFloat(), double(0.1f));
  t.Cancel();
}

TEST_F(SQLiteFixture, ParametersAreBoundNotPasted) {
  SQLiteQuery q;
  q.Database = &db;
  q.SetSQL(u"SELECT name FROM people WHERE city = :city ORDER BY id");
  ASSERT_EQ(q.GetParams().Count(), 1);
  // Found although the SQL writes it in lower case. The value has to be set before Open, which
  // binds it.
  q.GetParams().ParamByName(u"CITY")->SetValue(core::Variant(u"Berlin"));
  q.Open();
  EXPECT_EQ(Names(q), "Anna Bobby ");
  q.Close();
  // Bound, this is one odd city name that equals no row. Pasted between quotes it would read city
  // = 'x' OR '1'='1' and return every row.
  q.GetParams().ParamByName(u"city")->SetValue(core::Variant(u"x' OR '1'='1"));
  q.Open();
  EXPECT_TRUE(q.IsEmpty());
  EXPECT_THROW(q.GetParams().ParamByName(u"town"), DataError);
  EXPECT_EQ(q.GetParams().FindParam(u"town"), nullptr);
}

TEST_F(SQLiteFixture, TableEditsAreWrittenBack) {
  {
    SQLiteTable t;
    t.Database = &db;
    t.SetTableName(u"people");
    t.Open();
    ASSERT_TRUE(t.Locate(u"name", core::Variant(u"Carl"), 0));
    t.Edit();
    t.FieldByName(u"city")->SetAsString(u"Oslo");
    t.Post();
    t.First();
    t.Delete();  // Anna
    t.Append();
    // Text given to an integer field is converted on assignment; the query below finds this row by
    // the number 5.
    t.FieldByName(u"id")->SetValue(core::Variant(u"5"));
    t.FieldByName(u"name")->SetAsString(u"Dora");
    t.Post();
    EXPECT_EQ(t.FieldByName(u"name")->AsString(), u"Dora");
    t.Insert();
    t.Cancel();
    // Four rows at the start, less Anna, plus Dora; the cancelled insert adds nothing.
    EXPECT_EQ(t.RecordCount(), 4);
    // Cancel has ended the insert, so there is no edit left to post.
    EXPECT_THROW(t.Post(), DataError);
  }
  SQLiteQuery q;
  q.Database = &db;
  // A second dataset reads the file afresh, so what it sees was really written and not just held
  // in the table's records. The columns come in another order to show that fields are found by
  // name.
  q.SetSQL(u"SELECT name, city, id FROM people ORDER BY id");
  q.Open();
  EXPECT_EQ(Names(q), "bob Bobby Carl Dora ");
  ASSERT_TRUE(q.Locate(u"id", core::Variant(5), 0));
  EXPECT_EQ(q.FieldByName(u"id")->Value().AsInteger(), 5);
  ASSERT_TRUE(q.Locate(u"name", core::Variant(u"Carl"), 0));
  EXPECT_EQ(q.FieldByName(u"city")->AsString(), u"Oslo");
}

TEST_F(SQLiteFixture, LocateOptionsAndBookmarks) {
  SQLiteQuery q;
  q.Database = &db;
  q.SetSQL(u"SELECT * FROM people ORDER BY id");
  q.Open();
  struct Case {
    const char16_t* Key;
    uint32_t Options;
    int32_t Found;  // id, 0 for none
  };
  // "Bob" with loPartialKey skips 'bob', since case still counts, and stops at Bobby (3). "bo"
  // ignoring case matches both and gives the earlier row, bob (2). Without loPartialKey, "Bo" must
  // equal the whole name and finds none.
  const Case cases[] = {
      {u"bob", 0, 2},
      {u"BOB", 0, 0},
      {u"BOB", loCaseInsensitive, 2},
      {u"Bob", loPartialKey, 3},
      {u"bo", loPartialKey | loCaseInsensitive, 2},
      {u"Bo", 0, 0},
  };
  for (const Case& c : cases) {
    q.First();
    const bool found = q.Locate(u"name", core::Variant(String(c.Key)), c.Options);
    EXPECT_EQ(found, c.Found != 0) << core::U8(c.Key) << " " << c.Options;
    if (found) {
      EXPECT_EQ(q.FieldByName(u"id")->AsInteger(), c.Found);
    }
  }
  // Several key fields are separated by semicolons, and the array holds their values in the same
  // order. Berlin alone would stop at Anna; both keys together give Bobby.
  EXPECT_TRUE(
      q.Locate(u"city;name",
               core::Variant::FromArray({core::Variant(u"Berlin"), core::Variant(u"Bobby")}), 0));
  const std::vector<uint8_t> mark = q.GetBookmark();
  q.First();
  q.Next();
  q.GotoBookmark(mark);
  EXPECT_EQ(q.FieldByName(u"name")->AsString(), u"Bobby");
  // Deletes the very record the bookmark was taken on. A bookmark of a vanished record raises an
  // error and does not land on a neighbour.
  q.Locate(u"id", core::Variant(3), 0);
  q.Delete();
  EXPECT_THROW(q.GotoBookmark(mark), DataError);
}

TEST_F(SQLiteFixture, Filters) {
  SQLiteQuery q;
  q.Database = &db;
  q.SetSQL(u"SELECT * FROM people ORDER BY id");
  q.Open();
  struct Case {
    const char16_t* Filter;
    uint32_t Options;
    const char* Names;
  };
  // A trailing * compares only the start of the text: 'B*' takes Bobby, and bob too once case is
  // ignored. With foNoPartialCompare the star is an ordinary character, so nothing matches. Unlike
  // in SQL, "= null" is true for a null field.
  const Case cases[] = {
      {u"city = 'Berlin'", 0, "Anna Bobby "},
      {u"name = 'B*'", 0, "Bobby "},
      {u"name = 'B*'", foCaseInsensitive, "bob Bobby "},
      {u"name = 'B*'", foNoPartialCompare, ""},
      {u"id > 1 and (city = 'Rome' or city = 'Paris')", 0, "bob Carl "},
      {u"not (id >= 2)", 0, "Anna "},
      {u"born = null", 0, "bob "},
  };
  for (const Case& c : cases) {
    // Filtering is off while text and options change, so a new text is never applied with the
    // options of the case before.
    q.SetFiltered(false);
    q.SetFilter(c.Filter);
    q.SetFilterOptions(c.Options);
    q.SetFiltered(true);
    EXPECT_EQ(Names(q), c.Names) << core::U8(c.Filter);
  }
  q.SetFiltered(false);
  EXPECT_EQ(q.RecordCount(), 4);
  q.SetFilter(u"city = 'Berlin'");
  // FindFirst and FindNext use the filter text though Filtered is off: they stop at Anna, then
  // Bobby, then report no further match, while the dataset still shows all four rows.
  EXPECT_TRUE(q.FindFirst());
  EXPECT_TRUE(q.FindNext());
  EXPECT_EQ(q.FieldByName(u"name")->AsString(), u"Bobby");
  EXPECT_FALSE(q.FindNext());
  q.SetFilter(u"nosuch = 1");
  // The unknown field is reported when the filter is switched on, not when its text is set.
  EXPECT_THROW(q.SetFiltered(true), DataError);
  q.SetFilter(u"");
  // The handler reads fields of the record being judged through ds, so ids 2 and 4 are kept.
  q.OnFilterRecord = [](DataSet& ds, bool& accept) {
    accept = ds.FieldByName(u"id")->AsInteger() % 2 == 0;
  };
  q.SetFiltered(true);
  EXPECT_EQ(Names(q), "bob Carl ");
}

TEST_F(SQLiteFixture, EventsInOrder) {
  SQLiteTable t;
  t.Database = &db;
  t.SetTableName(u"people");
  std::string log;
  t.BeforeOpen = [&](DataSet&) { log += "bo "; };
  t.AfterOpen = [&](DataSet&) { log += "ao "; };
  t.BeforeScroll = [&](DataSet&) { log += "bs "; };
  t.AfterScroll = [&](DataSet&) { log += "as "; };
  // Runs with the new record already in insert state, which is why it may assign a field; the id
  // is there before Append returns.
  t.OnNewRecord = [&](DataSet& ds) {
    log += "new ";
    ds.FieldByName(u"id")->SetValue(core::Variant(9));
  };
  t.BeforePost = [&](DataSet&) { log += "bp "; };
  t.AfterPost = [&](DataSet&) { log += "ap "; };
  t.Open();
  t.Next();
  t.Append();
  EXPECT_EQ(t.FieldByName(u"id")->AsInteger(), 9);
  t.Post();
  // Only Next accounts for the "bs as" pair. Opening and Append report no scroll here.
  EXPECT_EQ(log, "bo ao bs as new bp ap ");
}

TEST(SQLiteDatabase, MissingFileAndBadSQL) {
  SQLiteDatabase db;
  db.ReadOnly = true;
  db.SetDatabaseName(u"/nonexistent/folder/none.db");
  EXPECT_THROW(db.Open(), DataError);
  test::TempDir dir;
  SQLiteDatabase ok;
  ok.SetDatabaseName(dir.File(u"a.db"));
  // ExecSQL opens the file itself, with no Open before it, so the error comes from the statement.
  EXPECT_THROW(ok.ExecSQL(u"SELEC nonsense"), DataError);
}

}  // namespace
}  // namespace qv::platform::data

namespace qv::platform::data {
namespace {

TEST_F(SQLiteFixture, RefreshRereadsAndReopeningRebindsTheKeptStatement) {
  SQLiteQuery q;
  q.Database = &db;
  q.SetSQL(u"SELECT name FROM people WHERE id >= :low ORDER BY id");
  q.GetParams().ParamByName(u"low")->SetValue(core::Variant(3));
  std::vector<std::string> events;
  q.BeforeRefresh = [&](DataSet&) { events.push_back("before"); };
  q.AfterRefresh = [&](DataSet&) { events.push_back("after"); };
  q.OnFieldsChanged = [&](DataSet&) { events.push_back("fields"); };
  q.Refresh();  // inactive: nothing
  EXPECT_TRUE(events.empty());
  q.Open();
  EXPECT_EQ(Names(q), "Bobby Carl ");
  db.ExecSQL(u"INSERT INTO people VALUES (5, 'Dora', 'Oslo', NULL)");
  q.Refresh();
  EXPECT_EQ(Names(q), "Bobby Carl Dora ");
  // "fields" comes from Open alone: a refresh rereads the rows but does not announce the fields
  // again.
  EXPECT_EQ(events, (std::vector<std::string>{"fields", "before", "after"}));
  // Reopened with another value: the kept statement is bound again.
  q.Close();
  q.GetParams().ParamByName(u"low")->SetValue(core::Variant(5));
  q.Open();
  EXPECT_EQ(Names(q), "Dora ");
  // A new connection of the database prepares the statement anew.
  q.Close();
  // The next Open of the query connects the database again under a new generation number. The kept
  // statement belongs to the old connection and no longer matches it; the parameter value 5 lives
  // in the query and survives.
  db.Close();
  q.Open();
  EXPECT_EQ(Names(q), "Dora ");
}

}  // namespace
}  // namespace qv::platform::data

namespace qv::platform::data {
namespace {

TEST_F(SQLiteFixture, ForwardOnlyStepsTheStatementAndReadsNativeData) {
  SQLiteQuery q;
  q.Database = &db;
  // Must come before Open; switching while the query is open raises an error, as checked below.
  q.SetForwardOnly(true);
  q.SetSQL(u"SELECT id, name, born, city FROM people ORDER BY id");
  q.Open();
  EXPECT_THROW(q.SetForwardOnly(false), DataError);
  EXPECT_THROW(q.Last(), DataError);
  EXPECT_EQ(q.RecordCount(), 1);  // only the current row is held
  // The First inside Names works in this mode because it goes back by running the statement again,
  // whereas Last is refused.
  EXPECT_EQ(Names(q), "Anna bob Bobby Carl ");
  EXPECT_TRUE(q.Eof());
  q.First();  // runs the statement again
  EXPECT_FALSE(q.Eof());
  EXPECT_EQ(q.FieldByName(u"id")->AsInteger(), 1);
  std::string data;
  ASSERT_TRUE(q.GetFieldData(0, data));
  int32_t id = 0;
  ASSERT_EQ(data.size(), 4u);
  std::memcpy(&id, data.data(), 4);
  EXPECT_EQ(id, 1);
  ASSERT_TRUE(q.GetFieldData(1, data));  // wide text: zero-terminated UTF-16
  // Four letters and the terminator, two bytes each.
  EXPECT_EQ(data.size(), 10u);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(data.data())), u"Anna");
  ASSERT_TRUE(q.GetFieldData(2, data));  // date: the day number from 0001-01-01
  int32_t day = 0;
  std::memcpy(&day, data.data(), 4);
  // The sum is 726588, counting 0001-01-01 as day 1.
  EXPECT_EQ(day, 693594 + 32994);  // 1990-05-01
  q.Next();
  EXPECT_FALSE(q.GetFieldData(2, data));  // null
  // The same forms from a dataset that holds its records.
  SQLiteQuery all;
  all.Database = &db;
  all.SetSQL(u"SELECT id, name, born, city FROM people ORDER BY id");
  all.Open();
  ASSERT_TRUE(all.GetFieldData(2, data));
  std::memcpy(&day, data.data(), 4);
  EXPECT_EQ(day, 693594 + 32994);
  ASSERT_TRUE(all.GetFieldData(3, data));  // 8-bit text: zero-terminated UTF-8
  // The explicit length 7 takes in the terminating zero after the six letters.
  EXPECT_EQ(data, std::string("Berlin", 7));
  q.Close();
  q.Open();  // reopening starts at the first row again
  EXPECT_EQ(q.FieldByName(u"name")->AsString(), u"Anna");
}

// SQLite keeps no column to its declared type: a value wider than the field's native form is
// refused with a message naming it, never cut to the width, read forward or held.
TEST_F(SQLiteFixture, NativeDataOfAValueTooWideForItsTypeSaysWhichItIs) {
  // The stored values exceed the declared types: 1099511627776 is 2 to the power 40, beyond 32
  // bits, and 300 is beyond a signed byte.
  db.ExecSQL(u"CREATE TABLE wide (i INTEGER, t TINYINT)");
  db.ExecSQL(u"INSERT INTO wide VALUES (1099511627776, 300)");
  // The two modes read by different paths, straight from the statement's column or from the held
  // record, and must give the same message.
  for (const bool forward : {true, false}) {
    SCOPED_TRACE(forward ? "forward only" : "held");
    SQLiteQuery q;
    q.Database = &db;
    q.SetForwardOnly(forward);
    q.SetSQL(u"SELECT i, t FROM wide");
    q.Open();
    std::string data;
    const struct {
      int32_t Field;
      const char16_t* Message;
    } cases[] = {{0,
                  u"The value 1099511627776 of field 'i' does not fit its type (-2147483648 to "
                  u"2147483647)"},
                 {1, u"The value 300 of field 't' does not fit its type (-128 to 127)"}};
    for (const auto& c : cases) {
      // Caught by hand because the message text is compared too. ADD_FAILURE does not end the
      // test, so the remaining field and mode are still tried.
      try {
        q.GetFieldData(c.Field, data);
        ADD_FAILURE() << "field " << c.Field << " was read";
      } catch (const DataError& e) {
        EXPECT_EQ(e.Message(), c.Message);
      }
    }
  }
}

}  // namespace
}  // namespace qv::platform::data
