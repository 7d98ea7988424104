// Insert Merge Field and Merge Records over "abc" and "def" with a data source of two
// columns ("Name" and "Last Name") and two records: the fields listed and each inserted as
// one undo step, the merge's choice handed to the control; nothing without data, on
// Cancel or on a refusal.
#include <gtest/gtest.h>

#include "apps/docs/dialogs/merge_field_dialog.h"
#include "apps/docs/dialogs/merge_records_dialog.h"
#include "apps/docs/dialogs/tests/dialog_test_fixture.h"
#include "platform/data/sqlite_source.h"
#include "tests/support/temp_dir.h"
#include "wordprocessor/commands/field_commands.h"
#include "wordprocessor/commands/value_based_command_ui_state.h"
#include "wordprocessor/model/fields/field.h"
#include "wordprocessor/model/fields/mail_merge_data_controller.h"

namespace qv::apps::docs {
namespace {

class MailMergeDialogsFixture : public DialogFixture {
 protected:
  MailMergeDialogsFixture() { Ready(); }
  ~MailMergeDialogsFixture() override {
    control.Model().MailMergeDataController().SetDataSource(nullptr);
  }
  // People of `records` rows bound as the document's data.
  void BindData(int records) {
    db.SetDatabaseName(dir.File(u"people.db"));
    db.ExecSQL(u"CREATE TABLE people (Name TEXT, \"Last Name\" TEXT)");
    if (records > 0) db.ExecSQL(u"INSERT INTO people VALUES ('Ann', 'Lee')");
    if (records > 1) db.ExecSQL(u"INSERT INTO people VALUES ('Ben', 'Ray')");
    table.Database = &db;
    table.SetTableName(u"people");
    source.SetDataSet(&table);
    table.Open();
    control.Model().MailMergeDataController().SetDataSource(&source);
    control.Model().History()->Clear();
  }
  std::vector<core::String> FieldCodes() {
    std::vector<core::String> codes;
    for (int32_t i = 0; i < story->Fields().Count(); ++i) {
      const core::String text = story->Fields().GetItem(i)->Code().GetText(*story);
      codes.push_back(text.substr(1, text.size() - 2));
    }
    return codes;
  }

  qv::test::TempDir dir;
  platform::data::SQLiteDatabase db;
  platform::data::SQLiteTable table;
  platform::data::DataSource source;
};

TEST_F(MailMergeDialogsFixture, InsertMergeFieldListsTheDataAndInsertsTheChosenField) {
  {
    // Without data there is nothing to list, and the form's command is not offered.
    MergeFieldDialog dialog(control);
    EXPECT_TRUE(dialog.Fields().empty());
    core::String message;
    EXPECT_FALSE(dialog.Insert(0, message));
    EXPECT_EQ(message, MergeFieldDialog::kNoData);
    EXPECT_FALSE(
        control.CreateCommand(wp::RichTextCommandId::ShowInsertMergeFieldForm)->CanExecute());
  }
  BindData(2);
  auto command = control.CreateCommand(wp::RichTextCommandId::ShowInsertMergeFieldForm);
  ASSERT_TRUE(command->CanExecute());
  command->Execute();
  EXPECT_EQ(control.MergeFieldForms, 1);

  const struct {
    const char* name;
    int32_t index;
    bool readOnly;
    const char16_t* message;
    const char16_t* code;  // null: nothing inserted
  } cases[] = {
      {"a plain name", 0, false, u"", u" MERGEFIELD Name "},
      {"a name with a space", 1, false, u"", u" MERGEFIELD \"Last Name\" "},
      {"nothing chosen", -1, false, MergeFieldDialog::kNoChoice, nullptr},
      {"past the list", 2, false, MergeFieldDialog::kNoChoice, nullptr},
      {"read-only", 0, true, MergeFieldDialog::kCannotInsert, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    control.SetReadOnly(c.readOnly);
    control.Model().GetSelection()->SetInterval(1, 2);
    MergeFieldDialog dialog(control);
    ASSERT_EQ(dialog.Fields().size(), 2u);
    EXPECT_EQ(dialog.Fields()[0].DisplayName, u"Name");
    EXPECT_EQ(dialog.Fields()[1].Name, u"Last Name");
    core::String message;
    EXPECT_EQ(dialog.Insert(c.index, message), c.code != nullptr);
    EXPECT_EQ(message, c.message);
    control.SetReadOnly(false);
    if (!c.code) {
      EXPECT_TRUE(FieldCodes().empty());
      EXPECT_EQ(UndoSteps(), 0);
      continue;
    }
    // The field replaced the selected "b".
    EXPECT_EQ(FieldCodes(), std::vector<core::String>{c.code});
    EXPECT_EQ(UndoSteps(), 1);
    control.Model().Undo();
    EXPECT_TRUE(FieldCodes().empty());
    control.Model().History()->Clear();
  }
}

TEST_F(MailMergeDialogsFixture, MergeRecordsHandsTheChoiceToTheControl) {
  EXPECT_FALSE(
      control.CreateCommand(wp::RichTextCommandId::ShowMergeDatabaseRecordsForm)->CanExecute());
  BindData(2);
  const struct {
    const char* name;
    bool ok;
    bool current, toFile;
  } cases[] = {
      {"unchanged: all records to a new document", true, false, false},
      {"the current record to a file", true, true, true},
      {"cancelled", false, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    control.Merges.clear();
    Answer([&](wp::ICommandUIState& state) {
      auto* value = wp::AsValueBasedState<wp::MergeRecordsParameters>(state);
      EXPECT_NE(value, nullptr);
      if (!value) return false;
      MergeRecordsDialog dialog(value->Value(),
                                control.Model().MailMergeDataController().RecordCount());
      EXPECT_EQ(dialog.Records(), wp::RichTextMergeRecords::All);
      EXPECT_EQ(dialog.Destination(), wp::MergeDestination::NewTab);
      if (c.current) dialog.SetRecords(wp::RichTextMergeRecords::Selected);
      if (c.toFile) dialog.SetDestination(wp::MergeDestination::File);
      wp::MergeRecordsParameters chosen = value->Value();
      core::String message;
      const bool accepted = c.ok && dialog.Accept(chosen, message);
      EXPECT_EQ(message, u"");
      value->SetValue(chosen);
      return accepted;
    });
    auto command = control.CreateCommand(wp::RichTextCommandId::ShowMergeDatabaseRecordsForm);
    ASSERT_TRUE(command->CanExecute());
    command->Execute();
    EXPECT_EQ(UndoSteps(), 0);
    if (!c.ok) {
      EXPECT_TRUE(control.Merges.empty());
      continue;
    }
    ASSERT_EQ(control.Merges.size(), 1u);
    EXPECT_EQ(control.Merges[0].MergeRecords,
              c.current ? wp::RichTextMergeRecords::Selected : wp::RichTextMergeRecords::All);
    EXPECT_EQ(control.Merges[0].MergeDestination,
              c.toFile ? wp::MergeDestination::File : wp::MergeDestination::NewTab);
  }
}

TEST_F(MailMergeDialogsFixture, MergeRecordsRefusesDataWithoutRecords) {
  BindData(0);
  MergeRecordsDialog dialog({}, control.Model().MailMergeDataController().RecordCount());
  wp::MergeRecordsParameters chosen;
  chosen.MergeDestination = wp::MergeDestination::File;
  core::String message;
  EXPECT_FALSE(dialog.Accept(chosen, message));
  EXPECT_EQ(message, MergeRecordsDialog::kNoRecords);
  EXPECT_EQ(chosen.MergeDestination, wp::MergeDestination::File);
}

}  // namespace
}  // namespace qv::apps::docs
