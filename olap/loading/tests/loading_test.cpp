// Cubes loaded from SQLite through the dataset adapter and the data source: values,
// indexes and captions, the data source's test, multi-load, aborts and appends.
#include <gtest/gtest.h>

#include <vector>

#include "olap/cube/attributes.h"
#include "olap/cube/cube.h"
#include "olap/cube/cube_errors.h"
#include "olap/cube/fields.h"
#include "olap/cube/source_holder.h"
#include "olap/cube/split_manager.h"
#include "olap/cube/type_processors.h"
#include "olap/cube/unique_values.h"
#include "olap/loading/data_source.h"
#include "olap/loading/dataset_adapter.h"
#include "platform/data/sqlite_source.h"
#include "tests/support/temp_dir.h"

namespace qv::olap {
namespace {

using core::Variant;
using platform::data::SQLiteDatabase;
using platform::data::SQLiteQuery;

// Gives each test a fresh five-row sales table and a cube wired to it through query, adapter and
// data source. The cube is left closed and the data source without fields, so a test can arrange
// both before it activates the cube.
class OlapLoadingFixture : public ::testing::Test {
 public:
  void SetUp() override {
    db.SetDatabaseName(dir.File(u"sales.db"));
    // The photo and remark columns are there to be rejected: a blob and a memo have no readable
    // values for a cube.
    db.ExecSQL(
        u"CREATE TABLE sales (id INTEGER, city VARCHAR(20), amount REAL, day DATE, "
        u"photo BLOB, remark TEXT)");
    // The rows hold repeated values (Berlin, 10.5, 2024-01-02) and nulls, so that the number of
    // unique values differs from the number of records in city, amount and day.
    db.ExecSQL(
        u"INSERT INTO sales VALUES (1, 'Rome', 10.5, '2024-01-02', x'00', 'a'), "
        u"(2, 'Berlin', 3, NULL, NULL, 'b'), (3, 'Paris', 10.5, '2023-12-31', NULL, NULL), "
        u"(4, NULL, -1, '2024-01-02', NULL, 'c'), (5, 'Berlin', 7, '2022-06-30', NULL, 'd')");
    query.Database = &db;
    // Forward-only is enough, as the adapter moves through records with First and Next alone.
    query.SetForwardOnly(true);
    query.SetSQL(u"SELECT * FROM sales ORDER BY id");
    // The adapter's name is part of the message for a missing field, which TestMessages compares
    // literally.
    adapter.SetName(u"Facts");
    adapter.SetDataSet(&query);
    source.SetDataSet(&adapter);
    cube.SetDataSource(&source);
    cube.SetCubeSource(CubeSource::olcs_DataSource);
  }
  CommonUVField* Field(StringView name) {
    // Null both for an unknown name and for a field of another class, as dynamic_cast passes a
    // null pointer through.
    return dynamic_cast<CommonUVField*>(cube.GetFields().GetItemAtName(name));
  }
  SourceField* AddReference(const String& dataFieldName) {
    SourceField* f = source.Fields().Add();
    // The kind comes first: a new field is a custom one, for which ReferenceField returns null.
    f->SetSourceFieldType(AttributeType::olsft_Reference);
    f->ReferenceField()->SetDataFieldName(dataFieldName);
    return f;
  }

  // Declared from the bottom of the chain upwards: members are destroyed in reverse, so the cube
  // goes before its source, the source before its adapter, and the database before its directory.
  test::TempDir dir;
  SQLiteDatabase db;
  SQLiteQuery query;
  DBDataSet adapter;
  DataSource source;
  Cube cube;
};

TEST_F(OlapLoadingFixture, CubeAnswersValuesIndexesAndCaptions) {
  int opened = 0;
  cube.AfterOpen = [&opened](Cube&) { ++opened; };
  cube.SetActive(true);
  ASSERT_TRUE(cube.Active());
  EXPECT_EQ(opened, 1);
  MasterFields& fields = cube.GetFields();
  ASSERT_EQ(fields.Count(), 4);  // the blob and the memo field are left out
  // The fields follow the column order id, city, amount, day, so day is at index 3.
  EXPECT_EQ(fields.GetItem(3)->CubeFieldName(), u"day");
  // No source field was added by hand; activating the cube filled the collection from the adapter.
  EXPECT_EQ(source.Fields().Count(), 4);
  const SourceHolder& holder = cube.SourceHolder();
  ASSERT_EQ(holder.RecordsCount(), 5);

  // The column is declared in lower case, so this also shows that the lookup ignores case.
  CommonUVField* city = Field(u"CITY");
  ASSERT_NE(city, nullptr);
  EXPECT_EQ(city->GetDataType(), DataType::oldt_WideString);
  BaseUniqueValues& cities = *city->UniqueValues();
  ASSERT_EQ(cities.Count(), 4);  // null, Berlin, Paris, Rome
  // Indexes into the sorted values null 0, Berlin 1, Paris 2, Rome 3, for the rows Rome, Berlin,
  // Paris, null, Berlin.
  const int32_t expectedCity[] = {3, 1, 2, 0, 1};
  for (int32_t row = 0; row < 5; ++row)
    EXPECT_EQ(holder.GetUniqueValueIndex(row, city), expectedCity[row]) << row;
  EXPECT_EQ(holder.GetUniqueValueCaption(0, city), u"Rome");
  EXPECT_EQ(holder.GetUniqueValueAsVariant(4, city).AsString(), u"Berlin");
  EXPECT_TRUE(holder.GetUniqueValueAsVariant(3, city).IsNull());
  EXPECT_EQ(cities.GetUVIndex(Variant(u"Paris")), 2);

  CommonUVField* amount = Field(u"amount");
  EXPECT_EQ(amount->UniqueValues()->Count(), 4);  // -1, 3, 7, 10.5
  // Row 2 holds 10.5, the largest of the four amounts, and shares its single entry with row 0.
  EXPECT_EQ(holder.GetUniqueValueIndex(2, amount), 3);
  EXPECT_EQ(holder.GetUniqueValueIndex(0, amount), holder.GetUniqueValueIndex(2, amount));
  CommonUVField* day = Field(u"day");
  EXPECT_EQ(day->GetDataType(), DataType::oldt_Date);
  Variant value;
  // The sorted days are null 0, 2022-06-30 1, 2023-12-31 2 and 2024-01-02 3; row 0 has the last.
  EXPECT_EQ(holder.GetUniqueValueIndexAndAsVariant(0, day, value), 3);  // after null and two dates
  EXPECT_EQ(value.Type(), core::VariantType::Date);
  EXPECT_EQ(holder.GetUniqueValueIndex(1, day), 0);  // the null
  // Each unique value stores its own position, which must agree with its place in the sorted list.
  for (int32_t i = 0; i < cities.Count(); ++i) EXPECT_EQ(cities.GetUValue(i)->Index, i);

  // Closing drops both the fields and the records, not just the active flag.
  cube.SetActive(false);
  EXPECT_EQ(cube.GetFields().Count(), 0);
  EXPECT_EQ(cube.SourceHolder().RecordsCount(), 0);
}

// Columns declared as 8-bit integers and single-precision numbers load as cube fields of
// those types, through the source's native data; a value outside its column's type is
// left empty instead of being cut to the width, and the cube says which it was while the
// other rows and fields load.
TEST(OlapLoading, SmallIntegerAndSingleColumns) {
  test::TempDir dir;
  SQLiteDatabase db;
  db.SetDatabaseName(dir.File(u"small.db"));
  db.ExecSQL(u"CREATE TABLE t (s TINYINT, b TINYINT UNSIGNED, f FLOAT4)");
  // 0 and 255 are the limits of the unsigned column and must load as ordinary values.
  db.ExecSQL(u"INSERT INTO t VALUES (-5, 200, 1.25), (7, 0, NULL), (-5, 255, 0.1)");
  // The objects are passed in, not created here, because the cube goes on using them after the
  // load; the caller's scope decides how long they live.
  const auto load = [&](Cube& cube, SQLiteQuery& query, DBDataSet& adapter, DataSource& source) {
    query.Database = &db;
    query.SetForwardOnly(true);
    query.SetSQL(u"SELECT * FROM t");
    adapter.SetDataSet(&query);
    source.SetDataSet(&adapter);
    cube.SetDataSource(&source);
    cube.SetCubeSource(CubeSource::olcs_DataSource);
    cube.SetActive(true);
  };
  {
    // The inner scope ends this cube, its source and its query before the table gets its
    // out-of-range rows.
    SQLiteQuery query;
    DBDataSet adapter;
    DataSource source;
    Cube cube;
    load(cube, query, adapter, source);
    ASSERT_TRUE(cube.Active());
    const auto field = [&](const char16_t* name) {
      return dynamic_cast<CommonUVField*>(cube.GetFields().GetItemAtName(name));
    };
    ASSERT_EQ(cube.GetFields().Count(), 3);
    EXPECT_EQ(field(u"s")->GetDataType(), DataType::oldt_ShortInteger);
    EXPECT_EQ(field(u"b")->GetDataType(), DataType::oldt_Byte);
    EXPECT_EQ(field(u"f")->GetDataType(), DataType::oldt_Single);
    const SourceHolder& holder = cube.SourceHolder();
    const auto number = [&](int32_t row, const char16_t* name) {
      // No row holds -1000, so a conversion that leaves the variable alone also fails the
      // comparison.
      double d = -1000;
      EXPECT_TRUE(holder.GetUniqueValueAsVariant(row, field(name)).TryAsDouble(d));
      return d;
    };
    EXPECT_EQ(number(0, u"s"), -5);
    EXPECT_EQ(number(0, u"b"), 200);
    EXPECT_EQ(number(2, u"b"), 255);
    EXPECT_EQ(number(0, u"f"), 1.25);
    // 0.1 has no exact binary form, so the loaded value equals the single-precision 0.1 widened to
    // double, not the double 0.1. The 1.25 above is exact in both.
    EXPECT_EQ(number(2, u"f"), double(0.1f));
    EXPECT_TRUE(holder.GetUniqueValueAsVariant(1, field(u"f")).IsNull());
    EXPECT_EQ(field(u"s")->UniqueValues()->Count(), 2);  // -5 and 7
  }
  // 300 and -129 lie just outside or beyond -128 to 127, and 256 is one above the unsigned limit.
  // The last row fits, which shows that loading goes on after the bad values.
  db.ExecSQL(u"INSERT INTO t VALUES (300, 1, 1), (-129, 256, 2), (9, 9, 3)");
  SQLiteQuery query;
  DBDataSet adapter;
  DataSource source;
  Cube cube;
  load(cube, query, adapter, source);
  ASSERT_TRUE(cube.Active());
  const SourceHolder& holder = cube.SourceHolder();
  ASSERT_EQ(holder.RecordsCount(), 6);
  const auto value = [&](int32_t row, const char16_t* name) {
    return holder.GetUniqueValueAsVariant(
        row, dynamic_cast<CommonUVField*>(cube.GetFields().GetItemAtName(name)));
  };
  const auto number = [&](int32_t row, const char16_t* name) {
    double d = -1000;
    EXPECT_TRUE(value(row, name).TryAsDouble(d)) << row;
    return d;
  };
  EXPECT_TRUE(value(3, u"s").IsNull());
  // Only the value that does not fit is emptied; the other fields of the same record keep theirs.
  EXPECT_EQ(number(3, u"b"), 1);
  EXPECT_EQ(number(3, u"f"), 1);
  EXPECT_TRUE(value(4, u"s").IsNull());
  EXPECT_TRUE(value(4, u"b").IsNull());
  EXPECT_EQ(number(5, u"s"), 9);
  // One warning for each rejected value: 300, -129 and 256.
  EXPECT_EQ(cube.LoadWarningCount(), 3);
  ASSERT_EQ(cube.LoadWarnings().size(), 3u);
  // Warnings count records from 1, so row index 3 is reported as record 4.
  EXPECT_EQ(cube.LoadWarnings()[0],
            u"Record 4: The value 300 of field 's' does not fit its type (-128 to 127); the "
            u"value is left empty.");
  // Record 5 gives two warnings in field order, -129 of s and then 256 of b, which puts the latter
  // at index 2.
  EXPECT_NE(cube.LoadWarnings()[2].find(u"256 of field 'b'"), String::npos);
}

TEST_F(OlapLoadingFixture, TestMessages) {
  struct TestCase {
    const char* What;
    std::function<void(OlapLoadingFixture&)> Arrange;
    bool Skip;
    bool Result;
    String Message;
  };
  const TestCase cases[] = {
      {"duplicate names (the second reported)",
       [](OlapLoadingFixture& f) {
         // The cube name is set after AddReference, since setting the data field name renames the
         // cube field. The names differ only in case and still clash. Neither field stores a
         // label, so the labels fall back to the names and clash as well, which gives two lines.
         f.AddReference(u"city")->DataField().SetCubeFieldName(u"Sales");
         f.AddReference(u"amount")->DataField().SetCubeFieldName(u"sales");
       },
       false, false, u"Duplicate Field Name: sales;\r\nDuplicate Field Label: sales;\r\n"},
      {"a label equal to another field's name",
       [](OlapLoadingFixture& f) {
         // This label is stored because it differs from the name city. The next field has no label
         // and answers with its name, amount, so only the labels clash.
         f.AddReference(u"city")->DataField().SetCubeFieldDisplayLabel(u"amount");
         f.AddReference(u"amount");
       },
       false, false, u"Duplicate Field Label: amount;\r\n"},
      {"a missing dataset field", [](OlapLoadingFixture& f) { f.AddReference(u"nothing"); }, false,
       false, u"Field nothing not exists in DataSet Facts;\r\n"},
      {"a missing field skipped", [](OlapLoadingFixture& f) { f.AddReference(u"nothing"); }, true,
       true, u""},
      {"no fact adapter", [](OlapLoadingFixture& f) { f.source.SetDataSet(nullptr); }, false, false,
       u"Main DataSet is not assigned;\r\n"},
  };
  for (const TestCase& c : cases) {
    // A case starts with no fields and with the adapter attached, whatever the one before it left
    // behind.
    source.DeleteFields();
    source.SetDataSet(&adapter);
    c.Arrange(*this);
    // The old text shows that Test replaces the message, also when it succeeds and the expected
    // text is empty.
    String message = u"old";
    EXPECT_EQ(source.Test(message, c.Skip), c.Result) << c.What;
    EXPECT_EQ(message, c.Message) << c.What;
  }
  // A failing test keeps the cube closed and reaches the caller as error 0.
  source.SetDataSet(&adapter);
  source.DeleteFields();
  AddReference(u"nothing");
  try {
    // A failed test raises an error here, while a failure to open the query is only kept as text,
    // as SourceFieldRules shows.
    cube.SetActive(true);
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(e.ErrorCode(), 0);
    EXPECT_NE(e.Message().find(u"VadeVavo error: Field nothing"), String::npos);
  }
  EXPECT_FALSE(cube.Active());
  // The query must not be left open by the refused activation.
  EXPECT_FALSE(query.Active());
  // Skipping fields with errors loads the others.
  AddReference(u"city");
  // The field for the missing column is still in the collection; with this option the cube leaves
  // it out, so one field remains.
  cube.SetSkipFieldsWithError(true);
  cube.SetActive(true);
  ASSERT_TRUE(cube.Active());
  ASSERT_EQ(cube.GetFields().Count(), 1);
  EXPECT_EQ(cube.GetFields().GetItem(0)->CubeFieldName(), u"city");
}

TEST_F(OlapLoadingFixture, SourceFieldRules) {
  // The setter drops odt_None from the set and keeps the year.
  source.SetDefaultDateSplitPaths({DateType::odt_None, DateType::odt_Year});
  EXPECT_EQ(source.DefaultDateSplitPaths(), DateTypes{DateType::odt_Year});
  SourceField* f = AddReference(u"A");
  // A field added after the default was set starts with the data source's date paths.
  EXPECT_EQ(f->SplitProperty().DateSplitPaths(), DateTypes{DateType::odt_Year});
  EXPECT_EQ(f->DataField().CubeFieldName(), u"A");
  // Changing the data field name carries the cube field name along, from A to B.
  f->ReferenceField()->SetDataFieldName(u"B");
  EXPECT_EQ(f->DataField().CubeFieldName(), u"B");
  f->SetSourceFieldType(AttributeType::olsft_Date);  // refused in the data source's own list
  EXPECT_EQ(f->SourceFieldType(), AttributeType::olsft_Reference);
  // This collection belongs to a split property, not to a data source, so the date kind refused
  // above is accepted here.
  SourceField* attribute = f->SplitProperty().Attributes().Add();
  attribute->SetSourceFieldType(AttributeType::olsft_Date);
  EXPECT_EQ(attribute->SourceFieldType(), AttributeType::olsft_Date);
  EXPECT_EQ(f->DisplayName(), u"B (Reference)");
  // Copies keep kinds and names.
  DataSource copy;
  // Assigning copies the nested attribute fields too, not just the top level.
  copy.SetFields(source.Fields());
  ASSERT_EQ(copy.Fields().Count(), 1);
  EXPECT_EQ(copy.Fields().GetField(0)->SplitProperty().Attributes().GetField(0)->SourceFieldType(),
            AttributeType::olsft_Date);
  EXPECT_EQ(copy.Fields().GetFieldByName(u"b"), copy.Fields().GetField(0));
  // An open error is kept as text, on the data source and on the cube.
  query.SetSQL(u"SELECT * FROM missing_table");
  // With no fields left there are no field names to check, so the failure comes from opening the
  // query on the missing table. SetActive then returns normally with the cube closed.
  source.DeleteFields();
  cube.SetActive(true);
  EXPECT_FALSE(cube.Active());
  EXPECT_FALSE(cube.DataSourceError().empty());
  EXPECT_EQ(cube.DataSourceError(), source.LastOpenError());
}

TEST_F(OlapLoadingFixture, MultiLoadOverThreeQueriesAndCloseRestores) {
  SQLiteQuery second, third;
  for (SQLiteQuery* q : {&second, &third}) q->Database = &db;
  second.SetSQL(u"SELECT * FROM sales WHERE id <= 2");
  third.SetSQL(u"SELECT * FROM sales WHERE id = 5");
  third.Open();  // open before: left open afterwards
  adapter.UseMultiLoad = true;
  int asked = 0;
  // Hands out second, then third, then null. The third request is the one that ends the chain, so
  // asked ends at 3.
  adapter.OnGetNextDataset = [&](DBDataSet&, platform::data::DataSet*& next) {
    ++asked;
    next = asked == 1   ? static_cast<platform::data::DataSet*>(&second)
           : asked == 2 ? static_cast<platform::data::DataSet*>(&third)
                        : nullptr;
    return next != nullptr;
  };
  cube.SetActive(true);
  ASSERT_TRUE(cube.Active());
  EXPECT_EQ(cube.SourceHolder().RecordsCount(), 5 + 2 + 1);
  EXPECT_EQ(asked, 3);
  EXPECT_FALSE(query.Active());
  // It was closed before the load, so the adapter closed it again when moving on to the third
  // query.
  EXPECT_FALSE(second.Active());
  EXPECT_TRUE(third.Active());
  // Closing brought the adapter back to its first query, ready for another load from the start.
  EXPECT_EQ(adapter.GetDataSet(), &query);
  CommonUVField* id = Field(u"id");
  // The eight records repeat the ids 1, 2 and 5, and repeated values share one entry even across
  // datasets.
  EXPECT_EQ(id->UniqueValues()->Count(), 5);
}

TEST_F(OlapLoadingFixture, AbortInTheFirstProgressLeavesTheCubeEmpty) {
  int calls = 0;
  cube.OnProgress = [&calls](Cube& c, ProgressType, int32_t) {
    ++calls;
    // The flag is set during the very first call; a count of 1 afterwards shows that no further
    // progress was reported.
    c.AbortLoading = true;
  };
  // An abort is not an error: the call returns normally, with nothing loaded and the query closed.
  cube.SetActive(true);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(cube.Active());
  EXPECT_EQ(cube.GetFields().Count(), 0);
  EXPECT_EQ(cube.SourceHolder().RecordsCount(), 0);
  EXPECT_FALSE(query.Active());
}

TEST_F(OlapLoadingFixture, AppendFillsTheFieldsCalculatedAfterAll) {
  AddReference(u"city");
  AddReference(u"amount");
  // A new source field is already a custom one, so its kind needs no setting and the cast below is
  // valid.
  SourceField* twice = source.Fields().Add();  // a custom field computed from the record
  twice->DataField().SetCubeFieldName(u"twice");
  // The type can be set only while the field converts, which it does by default.
  twice->DataField().SetCubeFieldType(DataType::oldt_Double);
  // Puts the field in the second pass, when the record's other values are stored and
  // CurrentSourceRecord is set.
  static_cast<CustomSourceFieldProperties&>(twice->GetSourceFieldProperties()).CalculateAfterAll =
      true;
  source.OnGetCustomValue = [](DataSource& s, const String& name, Variant& value) {
    // Without a current record there is no amount to read, so false reports that there is no
    // value.
    if (name != u"twice" || !s.CurrentSourceRecord()) return false;
    const Variant amount = s.CurrentSourceRecord()->GetValue(u"amount");
    if (amount.IsNull()) return false;
    value = Variant(amount.AsDouble() * 2);
    return true;
  };
  cube.SetActive(true);
  ASSERT_TRUE(cube.Active());
  CommonUVField* doubled = Field(u"twice");
  ASSERT_NE(doubled, nullptr);
  // Row 0 has the amount 10.5, doubled to 21.
  EXPECT_EQ(cube.SourceHolder().GetUniqueValueAsVariant(0, doubled).AsDouble(), 21.0);

  // The loaded rows are removed from the table first, so the append reads just the two new ones
  // and the cube grows from 5 to 7 records.
  db.ExecSQL(u"DELETE FROM sales");
  db.ExecSQL(
      u"INSERT INTO sales VALUES (6, 'Oslo', 4, NULL, NULL, NULL), (7, 'Rome', 7, NULL, NULL, "
      u"NULL)");
  int alerts = 0;
  cube.OnChanged = [&alerts](Component&, const ChangeAlert& alert) {
    const auto& a = static_cast<const CubeChangeAlert&>(alert);
    // Other changes can raise the same event, so only alerts that include appended data are
    // counted.
    if (a.ChangesInCube().Contains(ChangeInCube::chc_AppendedData)) ++alerts;
  };
  cube.AppendData();
  ASSERT_TRUE(cube.Active());
  EXPECT_EQ(alerts, 1);
  const SourceHolder& holder = cube.SourceHolder();
  ASSERT_EQ(holder.RecordsCount(), 7);
  CommonUVField* city = Field(u"city");
  EXPECT_EQ(holder.GetUniqueValueAsVariant(5, city).AsString(), u"Oslo");
  // Rome was already known; the appended record uses the existing entry instead of a second one.
  EXPECT_EQ(holder.GetUniqueValueIndex(6, city), holder.GetUniqueValueIndex(0, city));
  // The second pass covers the appended records too: 4 becomes 8 and 7 becomes 14.
  EXPECT_EQ(holder.GetUniqueValueAsVariant(5, doubled).AsDouble(), 8.0);
  EXPECT_EQ(holder.GetUniqueValueAsVariant(6, doubled).AsDouble(), 14.0);
  // New values are sorted in among the old ones, so stored positions have to be renumbered in the
  // reference and the calculated fields alike.
  for (CommonUVField* f : {city, doubled, Field(u"amount")})
    for (int32_t i = 0; i < f->UniqueValues()->Count(); ++i)
      EXPECT_EQ(f->UniqueValues()->GetUValue(i)->Index, i);
  // Sorted again: Oslo between Berlin and Paris.
  EXPECT_EQ(city->UniqueValues()->GetValueAsVariantByIndex(2).AsString(), u"Oslo");

  // An append whose data source has none of the cube's fields empties the cube.
  source.DeleteFields();
  // The cube holds city, amount and twice, so id matches none of them.
  AddReference(u"id");
  cube.AppendData();
  EXPECT_FALSE(cube.Active());
  EXPECT_EQ(cube.GetFields().Count(), 0);
}

TEST_F(OlapLoadingFixture, ReferenceAttributesFromASecondTableAndFromTheRecord) {
  db.ExecSQL(u"CREATE TABLE products (pid INTEGER, pname VARCHAR(20), region VARCHAR(20))");
  // Product 2 twice (the later row wins), product 9 never sold, 3 to 5 not listed.
  db.ExecSQL(
      u"INSERT INTO products VALUES (1, 'Apple', 'North'), (2, 'Pear', 'South'), "
      u"(2, 'Quince', 'East'), (9, 'Plum', 'West')");
  SQLiteQuery products;
  products.Database = &db;
  products.SetSQL(u"SELECT * FROM products");
  DBDataSet productAdapter;
  productAdapter.SetName(u"Products");
  productAdapter.SetDataSet(&products);
  // The attributes below hang on this field, and its value is what gets matched with pid.
  SourceField* id = AddReference(u"id");
  auto addAttribute = [&](const String& column, DBDataSet* from, bool loadAll) {
    SourceField* a = id->SplitProperty().Attributes().Add();
    // Setting the kind inside an attribute collection creates ReferenceAttributeSFProperties, on
    // which the cast below relies.
    a->SetSourceFieldType(AttributeType::olsft_Reference);
    auto& p = static_cast<ReferenceAttributeSFProperties&>(a->GetSourceFieldProperties());
    // The adapter comes before the field names, because setting a name initializes the field and
    // that needs an adapter to look in.
    p.SetDataSet(from);
    // Only attributes from the second table need an id to find their row; the fact adapter is
    // already on the right record.
    if (from == &productAdapter) p.IdField().SetDataFieldName(u"pid");
    a->ReferenceField()->SetDataFieldName(column);
    a->ReferenceField()->LoadAllValues = loadAll;
    return a;
  };
  addAttribute(u"pname", &productAdapter, false);
  addAttribute(u"region", &productAdapter, true);
  addAttribute(u"city", &adapter, false);  // read from the fact record itself
  cube.SetActive(true);
  ASSERT_TRUE(cube.Active());
  CommonUVField* idField = Field(u"id");
  AttributesManager& attributes = idField->UniqueValues()->SplitManager().AttributesManager();
  ASSERT_EQ(attributes.Count(), 3);
  EXPECT_EQ(attributes.FindAttribute(u"PNAME"), 0);
  // The product name comes from another adapter than the master field; city shares the fact
  // adapter and so counts as read from the master source.
  EXPECT_FALSE(attributes.GetAttribute(0)->FromMasterSource());
  EXPECT_TRUE(attributes.GetAttribute(2)->FromMasterSource());
  const SourceHolder& holder = cube.SourceHolder();
  // Reads the holder afresh on each call, so it can be used again after the append; a dash stands
  // for null.
  auto column = [&](int32_t attribute) {
    std::vector<String> out;
    for (int32_t r = 0; r < holder.RecordsCount(); ++r) {
      const Variant v = holder.GetUniqueValueAsVariant(r, attributes.Attribute(attribute));
      out.push_back(v.IsNull() ? String(u"-") : v.AsString());
    }
    return out;
  };
  // Sales 1 to 5 are looked up as products: 1 is Apple, 2 takes its later row, Quince, and 3 to 5
  // have no row and stay null.
  EXPECT_EQ(column(0), (std::vector<String>{u"Apple", u"Quince", u"-", u"-", u"-"}));
  EXPECT_EQ(column(1), (std::vector<String>{u"North", u"East", u"-", u"-", u"-"}));
  // The fourth dash is the null city of sale 4, not a failed lookup.
  EXPECT_EQ(column(2), (std::vector<String>{u"Rome", u"Berlin", u"Paris", u"-", u"Berlin"}));
  // Both rows of product 2 gave values; only LoadAllValues keeps the unsold product's.
  EXPECT_EQ(attributes.GetAttribute(0)->Count(), 4);  // null, Apple, Pear, Quince
  EXPECT_EQ(attributes.GetAttribute(1)->Count(), 5);  // null, East, North, South, West
  EXPECT_GE(attributes.GetAttribute(1)->GetUVIndex(Variant(u"West")), 0);
  // Plum is in the same unsold row as West, but its attribute was added without LoadAllValues.
  EXPECT_EQ(attributes.GetAttribute(0)->GetUVIndex(Variant(u"Plum")), -1);
  for (int32_t a = 0; a < attributes.Count(); ++a)
    for (int32_t i = 0; i < attributes.GetAttribute(a)->Count(); ++i)
      EXPECT_EQ(attributes.GetAttribute(a)->GetUValue(i)->Index, i);
  EXPECT_FALSE(products.Active());  // closed with the data source

  // Appended records: a new product is looked up in the second table again.
  db.ExecSQL(u"DELETE FROM sales");
  db.ExecSQL(u"INSERT INTO sales VALUES (9, 'Oslo', 4, NULL, NULL, NULL)");
  cube.AppendData();
  ASSERT_TRUE(cube.Active());
  ASSERT_EQ(holder.RecordsCount(), 6);
  // Plum was not among the attribute's values after the first load; selling product 9 brings it
  // in.
  EXPECT_EQ(column(0).back(), u"Plum");
  EXPECT_EQ(column(2).back(), u"Oslo");
  // Records loaded earlier keep their attribute values after the append.
  EXPECT_EQ(column(0)[1], u"Quince");
}

}  // namespace
}  // namespace qv::olap
