// The field commands: Create Field both ways, the merge field codes and the refused name,
// Page Number only in a header of the print layout, Update Field, the nested toggles and
// Update Fields' top-level fields, Show All Field Codes and its undo, and the mail-merge
// states without a data source.
#include <gtest/gtest.h>

#include <string>

#include "wordprocessor/commands/field_commands.h"
#include "wordprocessor/commands/tests/commands_test_control.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/fields/field.h"
#include "wordprocessor/model/options/document_options.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/story/footnotes.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {
namespace {

class FieldCommandsFixture : public ::testing::Test {
 protected:
  FieldCommandsFixture()
      : model(control.Model()), story(static_cast<PieceTable*>(model.MainPart())) {}
  Selection& Sel() { return *model.GetSelection(); }
  void Select(int32_t start, int32_t end) { Sel().SetInterval(start, end); }
  String Text(int32_t start, int32_t end) {
    return story->GetPlainText(DocumentModelPosition::FromLogPosition(story, start),
                               DocumentModelPosition::FromLogPosition(story, end));
  }
  // The code between the marks, and the result.
  static String CodeOf(const PieceTable& table, const Field& field) {
    const String text = field.Code().GetText(table);
    return text.substr(1, text.size() - 2);
  }
  static String ResultOf(const PieceTable& table, const Field& field) {
    return field.Result().GetText(table);
  }
  // A field over " code " at the position, made by Insert Field with the caret there.
  Field* InsertFieldAt(int32_t position, const String& code) {
    Select(position, position);
    InsertFieldCommand command(&control);
    command.SetFieldCode(code);
    command.Execute();
    return command.InsertCommand()->InsertedField();
  }

  CommandsTestControl control;
  DocumentModel& model;
  PieceTable* story;
};

TEST_F(FieldCommandsFixture, CreateFieldWrapsTheSelectionOrTwoNewSpaces) {
  story->InsertPlainText(0, u"one word here");
  control.View().Print();
  // A word selected becomes the code; the caret just after the code-start mark.
  Select(4, 8);
  CreateFieldCommand(&control).Execute();
  ASSERT_EQ(story->Fields().Count(), 1);
  Field* field = story->Fields().GetItem(0);
  EXPECT_EQ(CodeOf(*story, *field), u"word");
  EXPECT_EQ(Sel().Start(), 5);
  EXPECT_EQ(Sel().Length(), 0);
  // Nothing selected: a code of two spaces with the caret between them.
  Select(0, 0);
  CreateFieldCommand(&control).Execute();
  ASSERT_EQ(story->Fields().Count(), 2);
  Field* empty = story->FindFieldByRunIndex(
      DocumentModelPosition::FromLogPosition(story, Sel().End()).RunIndex);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(CodeOf(*story, *empty), u"  ");
  EXPECT_EQ(Sel().End(), 2);
  // Each is one undo step.
  model.Undo();
  EXPECT_EQ(story->Fields().Count(), 1);
  model.Undo();
  EXPECT_EQ(story->Fields().Count(), 0);
  EXPECT_EQ(story->GetPlainText(DocumentModelPosition::FromLogPosition(story, 0),
                                DocumentModelPosition::FromLogPosition(story, 13)),
            u"one word here");
}

TEST_F(FieldCommandsFixture, MergeFieldNamesAreQuotedUnlessPlain) {
  const struct {
    const char16_t* Name;
    const char16_t* Code;
  } cases[] = {
      {u"LastName", u"MERGEFIELD LastName"},
      {u"Last_Name2", u"MERGEFIELD Last_Name2"},
      {u"Last Name", u"MERGEFIELD \"Last Name\""},
      {u"a\\b", u"MERGEFIELD \"a\\b\""},
      {u"x \\b y", u"MERGEFIELD \"x \\b y\""},
      {u"Straße", u"MERGEFIELD \"Straße\""},
      {u"", u"MERGEFIELD "},
  };
  for (const auto& c : cases)
    EXPECT_EQ(InsertMergeFieldCommand::BuildFieldCode(c.Name), c.Code) << core::U8(c.Name);
  try {
    InsertMergeFieldCommand::BuildFieldCode(u"a\"b");
    ADD_FAILURE() << "a name with a double quote was written";
  } catch (const RichTextException& e) {
    EXPECT_STREQ(e.what(), "'a\"b' is not a valid value for 'FieldArgument'");
  }
  // Executed: the code between two spaces at the caret, one undo step; the name in a value
  // state replaces the command's own.
  story->InsertPlainText(0, u"Dear ");
  control.View().Print();
  Select(5, 5);
  InsertMergeFieldCommand command(&control, u"First");
  auto state = command.CreateDefaultCommandUIState();
  AsValueBasedState<String>(*state)->SetValue(u"Last Name");
  command.ForceExecute(*state);
  ASSERT_EQ(story->Fields().Count(), 1);
  EXPECT_EQ(CodeOf(*story, *story->Fields().GetItem(0)), u" MERGEFIELD \"Last Name\" ");
  model.Undo();
  EXPECT_EQ(story->Fields().Count(), 0);
  EXPECT_EQ(story->DocumentEndLogPosition(), 5);
  // A refused name changes nothing.
  Select(5, 5);
  InsertMergeFieldCommand bad(&control, u"say \"hi\"");
  EXPECT_THROW(bad.Execute(), RichTextException);
  EXPECT_EQ(story->Fields().Count(), 0);
}

TEST_F(FieldCommandsFixture, PageNumberOnlyInAHeaderOfThePrintLayout) {
  story->InsertPlainText(0, u"body");
  auto& section = *static_cast<Section*>(model.Sections()->Items(0));
  section.Headers().Add(RichTextHeaderFooterType::Odd);
  auto* header = static_cast<PieceTable*>(
      section.Headers().GetObject(RichTextHeaderFooterType::Odd)->PieceTable());
  header->InsertPlainText(0, u"Page ");
  control.View().Print();
  Select(2, 2);
  EXPECT_FALSE(InsertPageNumberFieldCommand(&control).CanExecute());
  EXPECT_FALSE(InsertPageCountFieldCommand(&control).CanExecute());
  ChangeActivePieceTableCommand(&control, header, &section, 0).Execute();
  ASSERT_EQ(model.GetActivePieceTableCore(), header);
  control.View().Print();
  Select(5, 5);
  for (RichTextViewType view : {RichTextViewType::Draft, RichTextViewType::Simple}) {
    control.SetActiveViewType(view);
    EXPECT_FALSE(InsertPageNumberFieldCommand(&control).CanExecute());
  }
  control.SetActiveViewType(RichTextViewType::PrintLayout);
  InsertPageNumberFieldCommand command(&control);
  EXPECT_EQ(command.GetObjectMenuCaption(), u"Page Number");
  ASSERT_TRUE(command.CanExecute());
  command.Execute();
  ASSERT_EQ(header->Fields().Count(), 1);
  Field& field = *header->Fields().GetItem(0);
  EXPECT_EQ(CodeOf(*header, field), u" PAGE ");
  // The caret after the whole field.
  EXPECT_EQ(Sel().End(),
            DocumentModelPosition::FromRunStart(header, field.LastRunIndex()).LogPosition + 1);
  // Calculated at once: the result is the run whose text the layout gives on each page.
  EXPECT_FALSE(field.IsCodeView());
  ASSERT_LT(field.Result().Start(), field.Result().End());
  EXPECT_NE(dynamic_cast<LayoutDependentTextRun*>(header->Runs().GetItem(field.Result().Start())),
            nullptr);
  EXPECT_EQ(story->Fields().Count(), 0);
}

TEST_F(FieldCommandsFixture, UpdateFieldCalculatesAndTogglesReachTheInnerField) {
  story->InsertPlainText(0, u"sum: ");
  control.View().Print();
  Field* outer = InsertFieldAt(5, u"IF 1 = 1 yes no");
  ASSERT_NE(outer, nullptr);
  EXPECT_EQ(ResultOf(*story, *outer), u"yes");
  EXPECT_FALSE(outer->IsCodeView());
  // A field nested in the outer one's code.
  const int32_t inCode = story->GetFieldRunInfo(*outer)->NormalizedStart().LogPosition + 4;
  Field* inner = InsertFieldAt(inCode, u"IF 2 = 2 a b");
  ASSERT_NE(inner, nullptr);
  ASSERT_EQ(inner->Parent(), outer);
  // The caret in the inner field: Toggle Field Codes toggles it alone.
  const bool outerView = outer->IsCodeView();
  const int32_t caret = story->GetFieldRunInfo(*inner)->NormalizedStart().LogPosition + 2;
  Select(caret, caret);
  ToggleFieldCodesCommand toggle(&control);
  EXPECT_EQ(toggle.GetField(), inner);
  const bool innerView = inner->IsCodeView();
  toggle.Execute();
  EXPECT_NE(inner->IsCodeView(), innerView);
  EXPECT_EQ(outer->IsCodeView(), outerView);
  model.Undo();
  EXPECT_EQ(inner->IsCodeView(), innerView);
  // Update Fields over the same place takes the top-level field.
  Select(caret, caret);
  const std::vector<Field*> fields = UpdateFieldsCommand(&control).GetFieldsToUpdate();
  ASSERT_EQ(fields.size(), 1u);
  EXPECT_EQ(fields[0], outer);
  // Outside every field the field commands do nothing, Update Fields takes the next one.
  Select(0, 0);
  EXPECT_EQ(ToggleFieldCodesCommand(&control).GetField(), nullptr);
  EXPECT_EQ(UpdateFieldsCommand(&control).GetFieldsToUpdate(), std::vector<Field*>{outer});
  const int32_t end = story->DocumentEndLogPosition();
  Select(end, end);
  EXPECT_TRUE(UpdateFieldsCommand(&control).GetFieldsToUpdate().empty());
}

TEST_F(FieldCommandsFixture, ShowAllFieldCodesIsOneUndoStep) {
  story->InsertPlainText(0, u"a b");
  control.View().Print();
  Field* first = InsertFieldAt(1, u"IF 1 = 1 x y");
  Field* second = InsertFieldAt(story->DocumentEndLogPosition(), u"IF 1 = 2 x y");
  ASSERT_TRUE(first && second);
  story->ToggleFieldCodesFromCommandOrApi(*second);
  ASSERT_FALSE(first->IsCodeView());
  ASSERT_TRUE(second->IsCodeView());
  // The space between the two fields: Update Fields takes neither.
  const int32_t between =
      DocumentModelPosition::FromRunStart(story, first->LastRunIndex()).LogPosition + 1;
  ASSERT_EQ(Text(between, between + 1), u" ");
  Select(between, between + 1);
  EXPECT_TRUE(UpdateFieldsCommand(&control).GetFieldsToUpdate().empty());
  Select(between + 1, between);
  EXPECT_TRUE(UpdateFieldsCommand(&control).GetFieldsToUpdate().empty());
  const int32_t steps = model.History()->Count();
  ShowAllFieldCodesCommand(&control).Execute();
  EXPECT_TRUE(first->IsCodeView());
  EXPECT_TRUE(second->IsCodeView());
  EXPECT_EQ(model.History()->Count(), steps + 1);
  model.Undo();
  EXPECT_FALSE(first->IsCodeView());
  EXPECT_TRUE(second->IsCodeView());
  ShowAllFieldResultsCommand(&control).Execute();
  EXPECT_FALSE(first->IsCodeView());
  EXPECT_FALSE(second->IsCodeView());
}

TEST_F(FieldCommandsFixture, MailMergeCommandsWaitForADataSource) {
  control.View().Print();
  ToggleViewMergedDataCommand toggle(&control);
  DefaultCommandUIState state;
  toggle.UpdateUIState(state);
  EXPECT_FALSE(state.Enabled());
  EXPECT_TRUE(state.Visible());
  EXPECT_FALSE(ShowInsertMergeFieldFormCommand(&control).CanExecute());
  // Run regardless, the toggle flips the option, which is no undo step.
  const int32_t steps = model.History()->Count();
  toggle.ForceExecute(state);
  EXPECT_TRUE(model.MailMergeOptions().ViewMergedData());
  EXPECT_EQ(model.History()->Count(), steps);
  // The commands are in the control's table under their ids.
  for (RichTextCommandId id :
       {RichTextCommandId::CreateField, RichTextCommandId::UpdateField,
        RichTextCommandId::ToggleFieldCodes, RichTextCommandId::ShowInsertMergeFieldForm,
        RichTextCommandId::ToggleViewMergedData, RichTextCommandId::ShowAllFieldCodes,
        RichTextCommandId::ShowAllFieldResults, RichTextCommandId::InsertPageNumberField,
        RichTextCommandId::InsertPageCountField, RichTextCommandId::InsertMailMergeField,
        RichTextCommandId::UpdateFields}) {
    auto command = control.CreateCommand(id);
    ASSERT_NE(command, nullptr) << static_cast<int>(id);
    EXPECT_EQ(command->CommandId(), id);
  }
}

}  // namespace
}  // namespace qv::wp
