// The Table of Contents, Insert Merge Field and Merge Records windows opened by the control
// for their commands over "abc" and "def", worked as the user does.
#include <gtest/gtest.h>

#include <memory>

#include "apps/docs/dialogs/merge_field_dialog_form.h"
#include "apps/docs/dialogs/merge_records_dialog_form.h"
#include "apps/docs/dialogs/table_of_contents_dialog_form.h"
#include "apps/docs/rich_text_control.h"
#include "platform/data/sqlite_source.h"
#include "tests/support/temp_dir.h"
#include "wordprocessor/commands/dialog_commands.h"
#include "wordprocessor/commands/tests/commands_test_control.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/fields/field.h"
#include "wordprocessor/model/fields/mail_merge_data_controller.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/selection.h"

namespace qv::apps::docs {
namespace {

// Fixture that swaps the modal loop for a test callback: a test sets dialogs->RunModal, runs a
// command on the control, and works the window inside the callback. The control keeps using the
// model given to it, so model is declared first and destroyed last.
class FieldDialogsControlTest : public ::testing::Test {
 protected:
  FieldDialogsControlTest()
      : model(wp::DocumentModel::CreateNew()),
        control(*model, [](wp::RichTextViewType, wp::DocumentModel& m) {
          return std::make_unique<wp::CommandsTestView>(m);
        }) {
    story = static_cast<wp::PieceTable*>(model->MainPart());
    story->InsertPlainText(0, u"abc\rdef");
    static_cast<wp::CommandsTestView&>(*control.ActiveView()).Print();
    // Dropping the step made by the text insertion lets UndoSteps count from zero, so that a test
    // sees just what its window recorded.
    model->History()->Clear();
    model->GetSelection()->SetInterval(0, 0);
    dialogs = &control.EnableDialogs();
  }
  // The database, table and source are declared after the model and so are destroyed before it.
  // Unbinding here keeps the merge controller from pointing at a source that is already gone.
  ~FieldDialogsControlTest() override { model->MailMergeDataController().SetDataSource(nullptr); }
  void BindPeople() {
    db.SetDatabaseName(dir.File(u"people.db"));
    db.ExecSQL(u"CREATE TABLE people (Name TEXT, City TEXT)");
    db.ExecSQL(u"INSERT INTO people VALUES ('Ann', 'Oslo')");
    table.Database = &db;
    table.SetTableName(u"people");
    source.SetDataSet(&table);
    table.Open();
    model->MailMergeDataController().SetDataSource(&source);
    model->History()->Clear();
  }
  // Cuts the first and last character, the field's delimiters, from the code range's text and
  // trims the blanks left inside them. The range must hold both delimiters.
  core::String CodeOf(const wp::Field& field) {
    const core::String text = field.Code().GetText(*story);
    return core::Trim(text.substr(1, text.size() - 2));
  }
  int32_t UndoSteps() { return model->History()->Count(); }

  std::unique_ptr<wp::DocumentModel> model;
  RichTextControl control;
  wp::PieceTable* story = nullptr;
  RichTextControlDialogs* dialogs = nullptr;
  qv::test::TempDir dir;
  platform::data::SQLiteDatabase db;
  platform::data::SQLiteTable table;
  platform::data::DataSource source;
};

TEST_F(FieldDialogsControlTest, TableOfContentsWindowInsertsTheTableOrNothing) {
  // Cancel goes first, while the story has no table; after the OK round its count of 0 could no
  // longer hold.
  for (bool ok : {false, true}) {
    SCOPED_TRACE(ok ? "OK" : "Cancel");
    dialogs->RunModal = [&](DialogForm& window) {
      auto& contents = dynamic_cast<TableOfContentsDialogForm&>(window);
      // Checked in both rounds, so the 2 typed before Cancel must not be remembered as the next
      // window's starting value.
      EXPECT_EQ(contents.LevelsEdit().Text(), u"3");
      contents.LevelsEdit().SetText(u"2");
      return ok && window.PressOk();
    };
    EXPECT_TRUE(control.ExecuteCommand(wp::RichTextCommandId::ShowTOCForm));
    const std::vector<wp::Field*> tables = story->GetTocFields();
    ASSERT_EQ(tables.size(), ok ? 1u : 0u);
    EXPECT_EQ(UndoSteps(), ok ? 1 : 0);
    if (ok) EXPECT_EQ(CodeOf(*tables[0]), u"TOC \\o \"1-2\" \\h \\z \\u");
  }
}

TEST_F(FieldDialogsControlTest, MergeFieldAndMergeRecordsWindowsOpenOverTheData) {
  BindPeople();
  dialogs->RunModal = [&](DialogForm& window) {
    auto& fields = dynamic_cast<MergeFieldDialogForm&>(window);
    EXPECT_EQ(fields.FieldList().Count(), 2);
    // The table's columns are Name and City, so index 1 picks City and the field code becomes
    // MERGEFIELD City.
    fields.FieldList().SetItemIndex(1);
    fields.InsertButton().Click();
    // The field was already inserted by the button, so closing with false must not take it back.
    return false;  // Close
  };
  EXPECT_TRUE(control.ExecuteCommand(wp::RichTextCommandId::ShowInsertMergeFieldForm));
  ASSERT_EQ(story->Fields().Count(), 1);
  EXPECT_EQ(CodeOf(*story->Fields().GetItem(0)), u"MERGEFIELD City");
  EXPECT_EQ(UndoSteps(), 1);

  // The checks inside the callback count for nothing if no window opens; this flag proves that it
  // ran.
  bool shown = false;
  dialogs->RunModal = [&](DialogForm& window) {
    auto& records = dynamic_cast<MergeRecordsDialogForm&>(window);
    shown = true;
    EXPECT_EQ(records.RecordsGroup().ItemIndex(), 0);
    return false;
  };
  EXPECT_TRUE(control.ExecuteCommand(wp::RichTextCommandId::ShowMergeDatabaseRecordsForm));
  EXPECT_TRUE(shown);
  // Still the one step of the merge field: opening and closing the records window adds none.
  EXPECT_EQ(UndoSteps(), 1);
}

}  // namespace
}  // namespace qv::apps::docs
