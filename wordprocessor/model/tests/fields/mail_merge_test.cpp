// Mail merge's data side over a three-record SQLite table: the settings and their events,
// the data controller and its adapter, the data service of a document and of a merge run,
// and how the document model follows its data.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/exception.h"
#include "platform/data/sqlite_source.h"
#include "tests/support/temp_dir.h"
#include "wordprocessor/model/fields/mail_merge_data_controller.h"
#include "wordprocessor/model/fields/mail_merge_data_service.h"
#include "wordprocessor/model/fields/mail_merge_properties.h"
#include "wordprocessor/model/options/document_options.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/tests/full_model_fixtures.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {
namespace {

using core::String;
using core::Variant;

// ---- settings ----------------------------------------------------------------------

TEST(MailMergePropertiesTest, WritesRaiseTheirEventOnlyForADifferentValue) {
  MailMergeProperties properties;
  // The starting values matter to the table below: its different values, Fax and Odbc, count as
  // changes only because a new object holds EMail and Native.
  EXPECT_EQ(properties.Destination(), MailMergeDestination::EMail);
  EXPECT_EQ(properties.DataType(), MailMergeDataType::Native);
  EXPECT_EQ(properties.GetDataSourceObjectProperties().DataSourceType(),
            MailMergeSourceType::AddressBook);
  // Changed is a reference and the writers capture properties by reference, so the table works on
  // the one object above, which has to outlive it.
  struct Case {
    const char* Name;
    Event& Changed;
    std::function<void(bool)> Write;  // false: the stored value; true: a different one
  };
  // A writer called with false hands the setter what its getter returns. The two flags get there
  // with one comparison: with true stored, false != true gives true, the stored value, and true !=
  // true gives false, the opposite.
  const Case cases[] = {
      {"Destination", properties.DestinationChanged,
       [&](bool d) {
         properties.SetDestination(d ? MailMergeDestination::Fax : properties.Destination());
       }},
      {"DataSource", properties.DataSourceChanged,
       [&](bool d) { properties.SetDataSource(d ? u"Customers" : properties.DataSource()); }},
      {"ConnectionString", properties.ConnectionStringChanged,
       [&](bool d) {
         properties.SetConnectionString(d ? u"customers" : properties.ConnectionString());
       }},
      {"Query", properties.QueryChanged,
       [&](bool d) { properties.SetQuery(d ? u"SELECT * FROM X" : properties.Query()); }},
      {"LeaveBlankLines", properties.LeaveBlankLinesChanged,
       [&](bool d) { properties.SetLeaveBlankLines(d != properties.LeaveBlankLines()); }},
      {"DataType", properties.DataTypeChanged,
       [&](bool d) {
         properties.SetDataType(d ? MailMergeDataType::Odbc : properties.DataType());
       }},
      {"ViewMergedData", properties.ViewMergedDataChanged,
       [&](bool d) { properties.SetViewMergedData(d != properties.ViewMergedData()); }},
      {"EMailAddressColumnName", properties.EMailAddressColumnNameChanged,
       [&](bool d) {
         properties.SetEMailAddressColumnName(d ? u"mail" : properties.EMailAddressColumnName());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    int raised = 0;
    void* sender = nullptr;
    // The handler captures raised and sender, which live for one pass of the loop. It has to be
    // removed at the end of the pass, or the SetQuery after the loop would call a handler whose
    // variables are gone.
    const Event::Token token = c.Changed.Add([&](void* s, EventArgs&) {
      ++raised;
      sender = s;
    });
    c.Write(false);
    EXPECT_EQ(raised, 0);
    c.Write(true);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(sender, &properties);
    // The stored value is by now the one just written, so this writes the new value a second time
    // and the count has to stay at 1.
    c.Write(false);
    EXPECT_EQ(raised, 1);
    c.Changed.Remove(token);
  }
  // Texts compare exactly: a change of letter case is a change.
  int queries = 0;
  // The loop left SELECT * FROM X in the query, so the text written next differs from it in letter
  // case alone.
  properties.QueryChanged.Add([&](void*, EventArgs&) { ++queries; });
  properties.SetQuery(u"select * from x");
  EXPECT_EQ(queries, 1);
}

TEST(MailMergePropertiesTest, DataSourceDescriptionAndFieldMap) {
  DataSourceObjectProperties description;
  int raised = 0;
  // One counter serves five events, so a single check for 0 after the five writes shows that none
  // of these setters raises its event, unlike those of MailMergeProperties. The event comes from
  // the separate Raise call.
  for (Event* e : {&description.TableNameChanged, &description.FirstRowHeaderChanged,
                   &description.ColumnDelimiterChanged, &description.UdlConnectionStringChanged,
                   &description.DataSourceTypeChanged})
    e->Add([&](void*, EventArgs&) { ++raised; });
  description.SetTableName(u"People");
  description.SetFirstRowHeader(true);
  description.SetColumnDelimiter(u';');
  description.SetUdlConnectionString(u"x");
  description.SetDataSourceType(MailMergeSourceType::Text);
  EXPECT_EQ(raised, 0);
  EXPECT_EQ(description.TableName(), u"People");
  description.RaiseTableNameChanged();
  EXPECT_EQ(raised, 1);

  // The list announces additions and removals; the lookups bind no names.
  std::string log;
  // An addition is announced inside Add, before the caller can name the entry, so it logs a plus
  // and no name. A removal is announced while the entry can still be read: Delete(0) logs -First
  // and Clear logs -Last for the entry that is left.
  description.FieldsMapData().Changed.Add([&](void*, EventArgs& args) {
    auto& change = static_cast<FieldMapDataListChangedEventArgs&>(args);
    log += change.Action() == FieldMapDataListAction::Added ? "+" : "-";
    log += core::U8(change.Item()->ColumnName()) + " ";
  });
  FieldMapData* entry = description.FieldsMapData().Add();
  entry->SetColumnName(u"First");
  entry->SetMappedName(u"First Name");
  description.FieldsMapData().Add()->SetColumnName(u"Last");
  // Both lookups return null although an entry with exactly these names is in the list, so callers
  // have to be ready for null even when the map is filled.
  EXPECT_EQ(description.FindMapDataByColumnName(u"First"), nullptr);
  EXPECT_EQ(description.FindMapDataByMapName(u"First Name"), nullptr);
  description.FieldsMapData().Delete(0);
  // One entry is left here, so index 5 is out of range. The call throws and adds nothing to the
  // log.
  EXPECT_THROW(description.FieldsMapData().Delete(5), core::Exception);
  description.FieldsMapData().Clear();
  EXPECT_EQ(log, "+ + -First -Last ");

  FieldMapData data;
  int changed = 0;
  // Here the setters do raise the event themselves: the index going to 3 and the new field type
  // make 2, and writing 3 again adds nothing.
  data.Changed.Add([&](void*, EventArgs&) { ++changed; });
  data.SetColumnIndex(3);
  data.SetColumnIndex(3);
  data.SetFieldType(MailMergeFieldType::DbColumn);
  data.SetMappedName(u"");
  EXPECT_EQ(changed, 2);
}

// The order looks at the display name, the second argument. The names x and y would give -1 in
// every row if they counted, yet the first row expects 0. The letters U+00C4 and U+00E4 are not
// folded together, so the smaller code comes first, and abc sorts after its own prefix ab.
TEST(MailMergePropertiesTest, MergeFieldNamesCompareIgnoringAsciiCaseOnly) {
  struct Case {
    const char16_t* A;
    const char16_t* B;
    int Sign;
  };
  const Case cases[] = {
      {u"Name", u"nAME", 0}, {u"\u00C4rger", u"\u00E4rger", -1},
      {u"abc", u"abd", -1},  {u"abc", u"ab", 1},
      {u"", u"", 0},
  };
  for (const Case& c : cases) {
    const MergeFieldName a(u"x", c.A), b(u"y", c.B);
    // Only the sign of the result is part of the contract, so it is reduced to -1, 0 or 1 before
    // the comparison.
    const int32_t result = a.CompareTo(b);
    EXPECT_EQ(result < 0 ? -1 : result > 0 ? 1 : 0, c.Sign) << core::U8(c.A);
  }
  // With one argument the name serves as the display name too.
  const MergeFieldName plain(u"City");
  EXPECT_EQ(plain.GetDisplayName(), u"City");
  EXPECT_EQ(plain.ToString(), u"City");

  const MailMergeOptions options;
  EXPECT_EQ(options.MergeMode(), RichTextMergeMode::NewParagraph);
  EXPECT_EQ(options.MergeRecords(), RichTextMergeRecords::All);
  EXPECT_EQ(options.GetDataSource(), nullptr);
  EXPECT_FALSE(options.CopyTemplateStyles());
  EXPECT_FALSE(options.HeaderFooterLinkToPrevious());
}

// ---- data ----------------------------------------------------------------------------

// A dataset that opens without fields or records.
class FieldlessDataSet : public platform::data::DataSet {
 protected:
  // Neither field definitions nor records are added, so the dataset is open and still has nothing
  // to offer. The controller test uses it to show that being open is not enough to be ready.
  void InternalOpen(std::vector<Record>&) override {}
};

// Three letters to write: Ann, Ben, Cid.
class MailMergeDataFixture : public ::testing::Test {
 protected:
  // The table is linked but left closed, so a test can check the state before the data arrives and
  // opens the table when it needs it.
  MailMergeDataFixture() {
    db.SetDatabaseName(dir.File(u"letters.db"));
    db.ExecSQL(u"CREATE TABLE people (Name TEXT, City TEXT, Met DATE, Amount FLOAT)");
    // The tests use the column order as indexes: Name 0, City 1, Met 2, Amount 3. The nulls and
    // the number in the date column are there on purpose. SQLite does not hold a column to its
    // declared type, so 45000.5 is stored as a number beside the text date of Ann.
    db.ExecSQL(
        u"INSERT INTO people VALUES ('Ann', 'Oslo', '2024-03-01', 10), "
        u"('Ben', NULL, NULL, 2.5), ('Cid', 'Rome', 45000.5, NULL)");
    db.ExecSQL(u"CREATE TABLE nobody (Name TEXT)");
    table.Database = &db;
    table.SetTableName(u"people");
    source.SetDataSet(&table);
  }
  // Reads the table directly, past controller and service, so it tells where the dataset really
  // stands.
  String CurrentName() const { return table.FieldByName(u"Name")->AsString(); }

  // Members are destroyed in reverse order, so the declarations run from what is used to what uses
  // it: the source goes before the table, the table before the database, and the directory with
  // the database file goes last.
  qv::test::TempDir dir;
  platform::data::SQLiteDatabase db;
  platform::data::SQLiteTable table;
  platform::data::DataSource source;
};

TEST_F(MailMergeDataFixture, ControllerFollowsTheLinkedDataSet) {
  OfficeDataController controller;
  int notified = 0;
  controller.ListSourceChanged.Add([&](void* sender, EventArgs&) {
    EXPECT_EQ(sender, &controller);
    ++notified;
  });
  // Linking a closed dataset notifies nobody: the count is still 1 after the table opens. Until
  // then the queries answer with -1, 0, false or Null and do not throw.
  controller.SetDataSource(&source);
  EXPECT_FALSE(controller.IsReady());
  EXPECT_EQ(controller.ActiveRecord(), -1);
  EXPECT_EQ(controller.RecordCount(), 0);
  EXPECT_FALSE(controller.First());
  EXPECT_TRUE(controller.GetCurrentRowValue(0).IsNull());
  table.Open();
  EXPECT_EQ(notified, 1);
  EXPECT_TRUE(controller.IsReady());
  EXPECT_EQ(controller.ActiveRecord(), 0);
  EXPECT_EQ(controller.RecordCount(), 3);

  // All walks the records; each move is a notification.
  std::string names;
  // The 5 notifications are 1 for opening and 4 for this loop: First, though Ann is already
  // current, two moves, and the last Next, which finds no further record and returns false.
  for (bool more = controller.First(); more; more = controller.Next())
    names += core::U8(controller.GetCurrentRowValue(0).AsString()) + " ";
  EXPECT_EQ(names, "Ann Ben Cid ");
  EXPECT_EQ(notified, 5);

  // Lookups by name ignore case; values outside the fields are Null; dates come as
  // date-times, also a day count held in a date column.
  EXPECT_EQ(controller.GetFieldIndex(u"cITY"), 1);
  EXPECT_EQ(controller.GetFieldIndex(u"Nothing"), -1);
  // A failed name lookup gives -1, and reading column -1 gives Null, so the result of
  // GetFieldIndex can be passed on unchecked. Index 4 is the first one past the four columns.
  EXPECT_TRUE(controller.GetCurrentRowValue(-1).IsNull());
  EXPECT_TRUE(controller.GetCurrentRowValue(4).IsNull());
  // The Next that ended the loop left Cid current, so this reads the numeric day count. After
  // First the same column holds the text date of Ann, and both come back with the type Date.
  const Variant cidMet = controller.GetCurrentRowValue(2);
  EXPECT_EQ(cidMet.Type(), core::VariantType::Date);
  EXPECT_EQ(cidMet.AsDate(), 45000.5);
  controller.First();
  EXPECT_EQ(controller.GetCurrentRowValue(2).Type(), core::VariantType::Date);

  // Selected keeps to the current record.
  table.Next();
  controller.SetMergeRecords(RichTextMergeRecords::Selected);
  EXPECT_TRUE(controller.First());
  EXPECT_EQ(CurrentName(), u"Ben");
  EXPECT_FALSE(controller.Next());
  EXPECT_EQ(CurrentName(), u"Ben");

  // An empty table has no first record; a dataset without fields is not ready.
  controller.SetMergeRecords(RichTextMergeRecords::All);
  platform::data::SQLiteTable empty;
  empty.Database = &db;
  empty.SetTableName(u"nobody");
  empty.Open();
  platform::data::DataSource emptySource;
  emptySource.SetDataSet(&empty);
  controller.SetDataSource(&emptySource);
  // Ready means that there are fields, not that there are records: a merge also needs First to
  // succeed.
  EXPECT_TRUE(controller.IsReady());
  EXPECT_EQ(controller.RecordCount(), 0);
  EXPECT_FALSE(controller.First());
  FieldlessDataSet fieldless;
  fieldless.Open();
  platform::data::DataSource fieldlessSource;
  fieldlessSource.SetDataSet(&fieldless);
  controller.SetDataSource(&fieldlessSource);
  EXPECT_FALSE(controller.IsReady());
  EXPECT_EQ(controller.ActiveRecord(), -1);
}

// Records in memory: n names.
class NamesDataSet : public platform::data::DataSet {
 public:
  explicit NamesDataSet(int count) : count_(count) {}

 protected:
  void InternalOpen(std::vector<Record>& records) override {
    // InternalOpen runs again when the dataset is reopened, so the old definitions are cleared
    // first and Name is not defined twice.
    GetFieldDefs().Clear();
    GetFieldDefs().Add(u"Name", platform::data::FieldType::ftString, 20);
    for (int i = 0; i < count_; ++i)
      records.push_back({NextRecordId(), {Variant(u"Name " + core::IntToStr(i))}});
  }

 private:
  int count_;
};

TEST_F(MailMergeDataFixture, TheRecordCountIsTheDataSetsForEachKindOfSource) {
  for (const int count : {0, 1, 2, 1000}) {
    SCOPED_TRACE(count);
    // The passes share one database, so the count goes into the table name: rows0, rows1, rows2,
    // rows1000.
    const String name = u"rows" + core::IntToStr(count);
    db.ExecSQL(u"CREATE TABLE " + name + u" (Name TEXT)");
    // Outside a transaction SQLite commits each INSERT by itself, which would make the pass with
    // 1000 rows slow.
    db.ExecSQL(u"BEGIN");
    for (int i = 0; i < count; ++i) db.ExecSQL(u"INSERT INTO " + name + u" VALUES ('n')");
    db.ExecSQL(u"COMMIT");
    platform::data::SQLiteTable rows;
    rows.Database = &db;
    rows.SetTableName(name);
    NamesDataSet names(count);
    // The casts give both pointers the same type, which the braced list needs in order to be
    // deduced.
    for (platform::data::DataSet* data : {static_cast<platform::data::DataSet*>(&rows),
                                          static_cast<platform::data::DataSet*>(&names)}) {
      platform::data::DataSource dataSource;
      dataSource.SetDataSet(data);
      OfficeDataController controller;
      controller.SetDataSource(&dataSource);
      EXPECT_EQ(controller.RecordCount(), 0);  // closed
      data->Open();
      EXPECT_EQ(controller.RecordCount(), count);
      // The count stays whatever record is current, and a merge walks as many, its
      // progress following the current record.
      int walked = 0;
      // ActiveRecord counts from 0, so it is compared with walked before the increment: 0, 1 and
      // so on up to count - 1. With no records First returns false and walked stays 0.
      for (bool more = controller.First(); more; more = controller.Next())
        EXPECT_EQ(controller.ActiveRecord(), walked++);
      EXPECT_EQ(walked, count);
      EXPECT_EQ(controller.RecordCount(), count);
      data->Close();
    }
  }
}

TEST_F(MailMergeDataFixture, AdapterNamesColumnsAndRemembersUnknownNames) {
  RichTextDataControllerAdapter adapter;
  EXPECT_TRUE(adapter.GetColumnNames().empty());
  adapter.SetDataSource(&source);
  EXPECT_TRUE(adapter.GetColumnNames().empty());  // the dataset has no fields yet
  // The aggregate is added while the table is closed. The label of Met has to wait for Open, as
  // the fields of the table do not exist earlier.
  table.AddAggregateField(u"Total", u"SUM(Amount)")->DisplayLabel = u"Sum of amounts";
  table.Open();
  table.FieldByName(u"Met")->DisplayLabel = u"First met";
  std::string names;
  // A column is known by its field name, and its label serves only as the display name. Total is
  // listed last here, although it has no index.
  for (const auto& name : adapter.GetColumnNames())
    names += core::U8(name->GetName()) + "=" + core::U8(name->GetDisplayName()) + ";";
  EXPECT_EQ(names, "Name=Name;City=City;Met=First met;Amount=Amount;Total=Sum of amounts;");
  // An aggregate stands outside the field list: it is found but has no column.
  EXPECT_EQ(adapter.GetColumnIndex(u"total"), -1);
  EXPECT_EQ(adapter.GetColumnIndex(u"Amount"), 3);
  EXPECT_EQ(adapter.GetColumnIndex(u"Salutation"), -1);
  // Salutation counts as complex once the lookup above has failed to find it, while Amount, which
  // is a column, does not.
  EXPECT_TRUE(adapter.IsComplexColumnName(u"Salutation"));
  EXPECT_FALSE(adapter.IsComplexColumnName(u"Amount"));
  EXPECT_TRUE(adapter.CanUseFastProperties());
  EXPECT_FALSE(adapter.HasUserFilter());
  // The adapter has no filter of its own, so it returns no verdict on the row, which is different
  // from answering false.
  EXPECT_FALSE(adapter.IsRowFit(0, true).has_value());

  int rowChanges = 0, sourceChanges = 0;
  adapter.CurrentRowChanged.Add([&](void*, EventArgs&) { ++rowChanges; });
  adapter.DataSourceChanged.Add([&](void* sender, EventArgs&) {
    EXPECT_EQ(sender, &adapter);
    ++sourceChanges;
  });
  CurrentRowEventArgs rowArgs;
  // The two events have separate causes: this direct call raises CurrentRowChanged, and a move in
  // the table raises DataSourceChanged. The handlers were added after Open, so opening is not in
  // the counts.
  adapter.CurrentControllerRowChanged(rowArgs);
  EXPECT_EQ(rowChanges, 1);
  table.Next();
  EXPECT_EQ(sourceChanges, 1);
  // Without its controller the adapter has no data and hears nothing.
  adapter.ReleaseDataController();
  EXPECT_EQ(adapter.GetDataController(), nullptr);
  EXPECT_FALSE(adapter.IsReady());
  table.Next();
  EXPECT_EQ(sourceChanges, 1);
}

TEST_F(MailMergeDataFixture, ServiceAnswersMergeFieldsByMode) {
  RichTextDataControllerAdapter adapter;
  MailMergeDataService service(&adapter);
  MailMergeProperties properties;
  auto value = [&](const String& name, MailMergeDataMode mode, bool mapped = false) {
    return service.GetFieldValue(properties, name, mapped, mode, nullptr, nullptr);
  };
  EXPECT_FALSE(service.BoundMode());
  // Without data even the placeholder mode throws, so BoundMode has to be asked before a field
  // value.
  EXPECT_THROW(value(u"Name", MailMergeDataMode::None), RichTextException);
  adapter.SetDataSource(&source);
  table.Open();
  EXPECT_TRUE(service.BoundMode());
  EXPECT_EQ(value(u"Name", MailMergeDataMode::None).AsString(), u"<<Name>>");
  EXPECT_EQ(value(u"name", MailMergeDataMode::ViewMergedData).AsString(), u"Ann");
  // A field map entry is never bound to a name: \m still finds the column by its name.
  FieldMapData* entry = properties.GetDataSourceObjectProperties().FieldsMapData().Add();
  // The entry points the mapped name at column 1, City. If the map were used, the mapped lookup
  // below would give Oslo. It gives Ann.
  entry->SetMappedName(u"Name");
  entry->SetColumnIndex(1);
  EXPECT_EQ(value(u"Name", MailMergeDataMode::FinalMerging, true).AsString(), u"Ann");
  EXPECT_EQ(value(u"Met", MailMergeDataMode::FinalMerging).Type(), core::VariantType::Date);
  // With data bound, an unknown field is no error: its value is empty.
  EXPECT_TRUE(value(u"Salutation", MailMergeDataMode::ViewMergedData).IsEmpty());
  table.Next();
  // A null value is empty.
  EXPECT_TRUE(value(u"City", MailMergeDataMode::ViewMergedData).IsEmpty());
  EXPECT_EQ(service.GetActiveRecord(), 1);
  EXPECT_EQ(service.GetRecordCount(), 3);
  table.Close();
  EXPECT_EQ(service.GetActiveRecord(), -1);
  EXPECT_FALSE(service.MoveFirstRecord());
}

TEST_F(MailMergeDataFixture, MergeRunsWalkTheirOwnRecords) {
  auto model = DocumentModel::CreateNew();
  std::shared_ptr<IMailMergeDataService> documentService =
      model->GetService<IMailMergeDataService>();
  ASSERT_NE(documentService, nullptr);
  // The two pointers have different interface types, so they are compared as plain addresses. One
  // object answers for both services.
  EXPECT_EQ(std::static_pointer_cast<void>(model->GetService<IFieldDataService>()),
            std::static_pointer_cast<void>(documentService));
  table.Open();
  MailMergeOptions options;

  // Neither the options nor the document have data: no run.
  EXPECT_EQ(documentService->StartMailMerge(options), nullptr);

  // The options' data, all records.
  options.SetDataSource(&source);
  std::shared_ptr<IMailMergeDataService> run = documentService->StartMailMerge(options);
  ASSERT_NE(run, nullptr);
  EXPECT_TRUE(run->BoundMode());
  MailMergeProperties& properties = model->GetMailMergeProperties();
  std::string names;
  // StartMailMerge has already placed the run on its first record, so the body reads before it
  // moves. A loop that moved first would skip Ann.
  do {
    names += core::U8(run->GetFieldValue(properties, u"Name", false,
                                         MailMergeDataMode::FinalMerging, nullptr, nullptr)
                          .AsString()) +
             " ";
  } while (run->MoveNextRecord());
  EXPECT_EQ(names, "Ann Ben Cid ");
  documentService->EndMailMerge(*run);
  // Ending the run cuts it off from its data even though this pointer still keeps the object
  // alive.
  EXPECT_FALSE(run->BoundMode());
  EXPECT_FALSE(run->MoveFirstRecord());

  // Selected: exactly the record that is current, without moving.
  table.First();
  table.Next();
  options.SetMergeRecords(RichTextMergeRecords::Selected);
  run = documentService->StartMailMerge(options);
  ASSERT_NE(run, nullptr);
  EXPECT_EQ(CurrentName(), u"Ben");
  EXPECT_FALSE(run->MoveNextRecord());
  documentService->EndMailMerge(*run);

  // The document's own data when the options bring none.
  options.SetDataSource(nullptr);
  options.SetMergeRecords(RichTextMergeRecords::All);
  model->MailMergeDataController().SetDataSource(&source);
  run = documentService->StartMailMerge(options);
  ASSERT_NE(run, nullptr);
  // The table stood on Ben after the selected run. Ann shows that a run over all records rewinds
  // the table when it starts.
  EXPECT_EQ(CurrentName(), u"Ann");
  // A run's service dropped without its end still lets go of its data.
  run.reset();

  // Data that is not ready, or has no first record, starts nothing.
  platform::data::SQLiteTable empty;
  empty.Database = &db;
  empty.SetTableName(u"nobody");
  platform::data::DataSource emptySource;
  emptySource.SetDataSet(&empty);
  options.SetDataSource(&emptySource);
  // The document is still linked to the open people table, yet no run starts: data named by the
  // options is not replaced by the document's own when it cannot be used. A null result has to be
  // handled before the run is read.
  EXPECT_EQ(documentService->StartMailMerge(options), nullptr);
  empty.Open();
  EXPECT_EQ(documentService->StartMailMerge(options), nullptr);

  // Ending a service that no run started is a typecast error.
  class OtherService : public IFieldDataService {
   public:
    bool BoundMode() const override { return false; }
    Variant GetFieldValue(MailMergeProperties&, const String&, bool, MailMergeDataMode, PieceTable*,
                          Field*) override {
      return {};
    }
  } other;
  EXPECT_THROW(documentService->EndMailMerge(other), core::InvalidCastException);
  model->MailMergeDataController().SetDataSource(nullptr);
}

TEST_F(MailMergeDataFixture, DocumentFollowsItsDataUnlessControlsAreDisabled) {
  auto model = DocumentModel::CreateNew();
  int updates = 0;
  model->OnEndDocumentUpdate.Add([&](void*, EventArgs&) { ++updates; });
  std::shared_ptr<IFieldDataService> service = model->GetService<IFieldDataService>();
  model->MailMergeDataController().SetDataSource(&source);
  EXPECT_EQ(updates, 0);  // nothing to tell before the table opens
  EXPECT_FALSE(service->BoundMode());
  EXPECT_TRUE(model->GetDatabaseFieldNames().empty());
  table.Open();
  EXPECT_EQ(updates, 1);
  // The source was set on the controller only; the document's merge options show the same one.
  EXPECT_EQ(model->MailMergeOptions().DataSource(), &source);
  EXPECT_TRUE(service->BoundMode());
  EXPECT_EQ(model->GetDatabaseFieldNames().size(), 4u);
  model->GetMailMergeProperties().SetViewMergedData(true);
  // Switching the view is an update too, as it changes what GetMailMergeDataMode returns below:
  // the field now gives Ann and not its placeholder.
  EXPECT_EQ(updates, 2);
  EXPECT_EQ(service
                ->GetFieldValue(model->GetMailMergeProperties(), u"Name", false,
                                model->GetMailMergeDataMode(), nullptr, nullptr)
                .AsString(),
            u"Ann");
  // Every move and every change of content updates the fields.
  table.Next();
  // The count goes from 2 to 4: one update for the move and one for the whole edit, not one for
  // each of its three calls.
  table.Edit();
  table.FieldByName(u"City")->SetAsString(u"Bergen");
  table.Post();
  EXPECT_EQ(updates, 4);
  // Around a merge the document hears nothing, then catches up once.
  table.DisableControls();
  // Three moves are made while controls are disabled, and enabling them again brings a single
  // update, from 4 to 5.
  table.First();
  table.Next();
  table.Next();
  EXPECT_EQ(updates, 4);
  table.EnableControls();
  EXPECT_EQ(updates, 5);
  table.Close();
  EXPECT_EQ(updates, 6);
  EXPECT_FALSE(service->BoundMode());
  // A data source destroyed while bound leaves the document without data.
  table.Open();
  {
    // The inner scope destroys the source while the document is bound to it. The table stays open,
    // so the unbound state afterwards comes from the lost source and not from closed data.
    platform::data::DataSource shortLived;
    shortLived.SetDataSet(&table);
    model->MailMergeDataController().SetDataSource(&shortLived);
  }
  EXPECT_EQ(model->MailMergeDataController().GetDataSource(), nullptr);
  EXPECT_EQ(model->MailMergeOptions().DataSource(), nullptr);
  EXPECT_FALSE(service->BoundMode());
}

TEST_F(MailMergeDataFixture, MergeFieldsShowTheCurrentRecord) {
  test::FullModel model;
  PieceTable* story = model.Main();
  const String code = u"MERGEFIELD Name ";
  story->InsertText(0, code + u"old");
  // The code is 16 characters long with its trailing space, 10 + 1 + 4 + 1, and the last argument
  // is the length of the result, the 3 characters of old. Both have to match the text inserted
  // above.
  story->CreateFieldWithResult(0, static_cast<int32_t>(code.size()), false, 3);
  // The result of the field: what follows its code.
  auto shown = [&] {
    const String text = test::FullModel::Text(*story);
    const size_t at = text.find(code);
    return at == String::npos ? String(u"?") : text.substr(at + code.size());
  };
  model.MailMergeDataController().SetDataSource(&source);
  table.Open();
  EXPECT_NE(shown().find(u"<<Name>>"), String::npos) << core::U8(shown());
  model.GetMailMergeProperties().SetViewMergedData(true);
  EXPECT_NE(shown().find(u"Ann"), String::npos) << core::U8(shown());
  table.Next();
  EXPECT_NE(shown().find(u"Ben"), String::npos) << core::U8(shown());
  table.DisableControls();
  // The table is on Cid now, but the field keeps showing Ben until controls are enabled.
  table.Next();
  EXPECT_NE(shown().find(u"Ben"), String::npos) << core::U8(shown());
  table.EnableControls();
  EXPECT_NE(shown().find(u"Cid"), String::npos) << core::U8(shown());
  // Without data the field shows its type word.
  table.Close();
  EXPECT_NE(shown().find(u"<<MERGEFIELD>>"), String::npos) << core::U8(shown());
  model.MailMergeDataController().SetDataSource(nullptr);
}

}  // namespace
}  // namespace qv::wp
