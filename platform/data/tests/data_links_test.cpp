// Data links over an SQLite table: what they hear of opening, closing, content changes and
// moves, disabled controls, either side destroyed first; aggregate fields.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/data/sqlite_source.h"
#include "tests/support/temp_dir.h"

namespace qv::platform::data {
namespace {

// Writes what it hears: "a1"/"a0" for activation, "c" for a change, "s<distance>" for a
// scroll.
class RecordingLink : public DataLink {
 public:
  std::string log;

 protected:
  void ActiveChanged() override { log += Active() ? "a1 " : "a0 "; }
  void DataSetChanged() override { log += "c "; }
  void DataSetScrolled(int32_t distance) override { log += "s" + std::to_string(distance) + " "; }
};

class DataLinkFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    db.SetDatabaseName(dir.File(u"letters.db"));
    db.ExecSQL(u"CREATE TABLE people (id INTEGER, name TEXT, amount FLOAT, met TIMESTAMP)");
    db.ExecSQL(
        u"INSERT INTO people VALUES (1, 'Ann', 10.5, '2024-03-01 10:30:00'), "
        u"(2, 'Ben', NULL, NULL), (3, 'Cid', 4, '2023-12-24')");
    table.Database = &db;
    table.SetTableName(u"people");
    source.SetDataSet(&table);
  }
  test::TempDir dir;
  SQLiteDatabase db;
  SQLiteTable table;
  DataSource source;
};

TEST_F(DataLinkFixture, LinksHearOpeningChangesMovesAndClosing) {
  RecordingLink link;
  link.SetDataSource(&source);
  EXPECT_FALSE(link.Active());
  EXPECT_EQ(link.RecordCount(), 0);
  table.Open();
  EXPECT_TRUE(link.Active());
  EXPECT_EQ(link.RecordCount(), 1);
  EXPECT_EQ(link.ActiveRecord(), 0);
  table.Next();
  table.Last();
  table.Edit();
  table.FieldByName(u"name")->SetAsString(u"Cyd");
  table.Post();
  table.Delete();
  table.Close();
  EXPECT_EQ(link.log, "a1 s1 s1 c c a0 ");
  // Attaching to an open dataset reports the activation at once.
  table.Open();
  RecordingLink late;
  late.SetDataSource(&source);
  EXPECT_EQ(late.log, "a1 ");
  late.SetDataSource(nullptr);
  EXPECT_EQ(late.log, "a1 a0 ");
}

TEST_F(DataLinkFixture, DisabledControlsHoldVisualLinksBack) {
  RecordingLink visual, other;
  visual.VisualControl = true;
  visual.SetDataSource(&source);
  other.SetDataSource(&source);
  table.Open();
  table.DisableControls();
  table.DisableControls();
  table.Next();
  table.Next();
  table.EnableControls();
  EXPECT_EQ(visual.log, "a1 ");
  table.EnableControls();
  // Once, whatever it missed.
  EXPECT_EQ(visual.log, "a1 c ");
  EXPECT_EQ(other.log, "a1 s1 s1 ");
  // A closing missed while disabled is reported as a closing; an enable with nothing
  // missed tells nothing.
  table.DisableControls();
  table.Close();
  EXPECT_FALSE(visual.Active());
  table.EnableControls();
  table.DisableControls();
  table.EnableControls();
  EXPECT_EQ(visual.log, "a1 c a0 ");
}

TEST_F(DataLinkFixture, EitherSideMayGoFirst) {
  table.Open();
  {
    auto dataSet = std::make_unique<SQLiteTable>();
    dataSet->Database = &db;
    dataSet->SetTableName(u"people");
    dataSet->Open();
    DataSource other;
    other.SetDataSet(dataSet.get());
    RecordingLink link;
    link.SetDataSource(&other);
    dataSet.reset();
    EXPECT_EQ(other.GetDataSet(), nullptr);
    EXPECT_FALSE(link.Active());
    EXPECT_EQ(link.log, "a1 a0 ");
  }
  RecordingLink link;
  {
    DataSource shortLived;
    shortLived.SetDataSet(&table);
    link.SetDataSource(&shortLived);
  }
  EXPECT_EQ(link.GetDataSource(), nullptr);
  EXPECT_EQ(link.log, "a1 a0 ");
  // A link going first leaves its source.
  auto gone = std::make_unique<RecordingLink>();
  gone->SetDataSource(&source);
  gone.reset();
  table.Next();
}

TEST_F(DataLinkFixture, AggregateFieldsSummariseTheVisibleRecords) {
  Field* total = table.AddAggregateField(u"Total", u"SUM(amount)");
  table.AddAggregateField(u"Average", u"avg( amount )");
  table.AddAggregateField(u"Rows", u"COUNT(*)");
  table.AddAggregateField(u"Amounts", u"COUNT(amount)");
  table.AddAggregateField(u"Latest", u"MAX(met)");
  table.AddAggregateField(u"Broken", u"MEDIAN(amount)");
  EXPECT_THROW(table.AddAggregateField(u"total", u"SUM(id)"), DataError);
  EXPECT_TRUE(total->Value().IsNull());  // closed
  table.Open();
  EXPECT_EQ(total->Index(), -1);
  EXPECT_EQ(table.FindField(u"TOTAL"), total);
  EXPECT_EQ(total->AsFloat(), 14.5);
  EXPECT_EQ(table.FieldByName(u"Average")->AsFloat(), 7.25);
  EXPECT_EQ(table.FieldByName(u"Rows")->AsInteger(), 3);
  EXPECT_EQ(table.FieldByName(u"Amounts")->AsInteger(), 2);
  const core::Variant latest = table.FieldByName(u"Latest")->Value();
  EXPECT_EQ(latest.Type(), core::VariantType::Date);
  EXPECT_NEAR(latest.AsDate(), 45352.4375, 1e-9);  // 2024-03-01 10:30
  EXPECT_THROW(table.FieldByName(u"Broken")->Value(), DataError);
  // An aggregate holds no value in the records: it is no key to locate by.
  EXPECT_THROW(table.Locate(u"Total", core::Variant(14.5), 0), DataError);
  table.SetFilter(u"id > 1");
  table.SetFiltered(true);
  EXPECT_EQ(total->AsFloat(), 4);
  table.SetFilter(u"id > 5");
  EXPECT_TRUE(total->Value().IsNull());
  EXPECT_EQ(table.FieldByName(u"Rows")->AsInteger(), 0);
  // Aggregates cannot be written; they outlive closing.
  table.Edit();
  EXPECT_THROW(total->SetValue(core::Variant(1.0)), DataError);
  table.Cancel();
  table.Close();
  EXPECT_EQ(table.GetAggFields().Count(), 6);
}

}  // namespace
}  // namespace qv::platform::data
