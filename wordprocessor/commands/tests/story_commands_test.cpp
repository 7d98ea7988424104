// Selection commands in other stories: Select All in a header and in a table cell, the change
// of the active story and its UI state, and leaving a text box, which selects its object.
#include <gtest/gtest.h>

#include <memory>

#include "wordprocessor/commands/caret_position.h"
#include "wordprocessor/commands/selection_commands.h"
#include "wordprocessor/commands/tests/commands_test_control.h"
#include "wordprocessor/model/floating/floating_object_anchor_run.h"
#include "wordprocessor/model/floating/text_box_content_type.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/model/tables/table.h"

namespace qv::wp {
namespace {

// Runs story and selection commands against one test control and checks the model's active piece
// table and selection afterwards. Each test builds its text first and calls Print before the first
// command, so the commands work on a finished layout. Log positions count from zero within each
// story, so a position is only meaningful together with the active piece table.
class StoryCommandsFixture : public ::testing::Test {
 protected:
  StoryCommandsFixture()
      : model(control.Model()),
        story(static_cast<PieceTable*>(model.MainPart())),
        section(*static_cast<Section*>(model.Sections()->Items(0))) {}
  // The header is added to the section first and then looked up by the same type to reach its
  // piece table. The tests use the returned pointer without owning it.
  PieceTable* AddHeader(const String& text) {
    section.Headers().Add(RichTextHeaderFooterType::Odd);
    auto* header = static_cast<PieceTable*>(
        section.Headers().GetObject(RichTextHeaderFooterType::Odd)->PieceTable());
    header->InsertPlainText(0, text);
    return header;
  }
  Selection& Sel() { return *model.GetSelection(); }

  // Must stay the first member: members are initialised in declaration order, and the three below
  // are taken from this control's model.
  CommandsTestControl control;
  DocumentModel& model;
  PieceTable* story;
  Section& section;
};

TEST_F(StoryCommandsFixture, SelectAllTakesTheWholeActiveStory) {
  story->InsertPlainText(0, u"intro\routro");
  // The \r at position 5 ends the first paragraph, so paragraph 1 starts at 6 and the table goes
  // in before "outro".
  Table* table = story->InsertTable(story->Paragraphs().GetItem(1)->LogPosition(), 2, 2);
  PieceTable* header = AddHeader(u"head text");
  control.View().Print();
  // In a cell: the whole story, tables included.
  const int32_t inCell = story->Paragraphs()
                             .GetItem(table->FirstRow()->Cells().First()->StartParagraphIndex())
                             ->LogPosition();
  Sel().SetInterval(inCell, inCell);
  SelectAllCommand(&control).Execute();
  EXPECT_EQ(Sel().NormalizedStart(), 0);
  // The end is exclusive, one past the story's last position, so the closing paragraph mark is
  // selected too.
  EXPECT_EQ(Sel().NormalizedEnd(), story->DocumentEndLogPosition() + 1);
  // In the header: the header alone.
  ChangeActivePieceTableCommand(&control, header, &section, 0).Execute();
  ASSERT_EQ(model.GetActivePieceTableCore(), header);
  control.View().Print();
  SelectAllCommand(&control).Execute();
  EXPECT_EQ(Sel().PieceTable(), header);
  EXPECT_EQ(Sel().Start(), 0);
  EXPECT_EQ(Sel().End(), header->DocumentEndLogPosition() + 1);
  // Deselect: the header's first position.
  DeselectAllCommand(&control).Execute();
  EXPECT_EQ(Sel().End(), 0);
  // Position 0 exists in the main story as well; the caret type shows that deselecting stayed in
  // the header.
  EXPECT_TRUE(control.View().CaretPosition()->IsHeaderFooterCaretPosition());
}

TEST_F(StoryCommandsFixture, HeadersAreEnteredOnlyInThePrintLayoutAndUnderTheCapabilities) {
  story->InsertPlainText(0, u"body");
  PieceTable* header = AddHeader(u"head");
  control.View().Print();
  ChangeActivePieceTableCommand enter(&control, header, &section, 0);
  EXPECT_TRUE(enter.CanExecute());
  control.SetActiveViewType(RichTextViewType::Draft);
  EXPECT_FALSE(enter.CanExecute());
  // Back to the layout that allows headers, so that only the capability can disable the command
  // below.
  control.SetActiveViewType(RichTextViewType::PrintLayout);
  model.DocumentCapabilities()->SetHeadersFooters(DocumentCapability::Hidden);
  DefaultCommandUIState state;
  enter.UpdateUIState(state);
  EXPECT_FALSE(state.Enabled());
  model.DocumentCapabilities()->SetHeadersFooters(DocumentCapability::Default);
  // In the header, the upper level is the main story.
  enter.Execute();
  SelectUpperLevelObjectCommand leave(&control);
  EXPECT_TRUE(leave.CanExecute());
  leave.Execute();
  EXPECT_EQ(model.GetActivePieceTableCore(), story);
}

TEST_F(StoryCommandsFixture, LeavingATextBoxSelectsItsObject) {
  story->InsertPlainText(0, u"body text");
  // Position 5 lies between "body " and "text".
  FloatingObjectAnchorRun* anchor = story->InsertFloatingObjectAnchor(5);
  TextBoxContentType* textBox = TextBoxContentType::Create(&model);
  textBox->GetPieceTable()->InsertPlainText(0, u"boxed");
  // The anchor run takes ownership of the content object through the unique_ptr.
  anchor->SetContent(std::make_unique<TextBoxFloatingObjectContent>(anchor, textBox));
  control.View().Print();
  // A text box story is entered without a section, unlike the headers above.
  ChangeActivePieceTableCommand(&control, textBox->GetPieceTable(), nullptr, 0).Execute();
  ASSERT_EQ(model.GetActivePieceTableCore(), textBox->GetPieceTable());
  SelectUpperLevelObjectCommand(&control).Execute();
  EXPECT_EQ(model.GetActivePieceTableCore(), story);
  const int32_t at = story->GetRunLogPosition(anchor);
  EXPECT_EQ(Sel().Start(), at);
  // The anchor takes up one log position, so selecting the object means the range from at to at +
  // 1.
  EXPECT_EQ(Sel().End(), at + 1);
  // With the object selected in the main story, the next step collapses the selection.
  SelectUpperLevelObjectCommand collapse(&control);
  ASSERT_TRUE(collapse.CanExecute());
  collapse.Execute();
  EXPECT_EQ(Sel().Start(), at);
  EXPECT_EQ(Sel().End(), at);
  // A collapsed selection in the main story has no level above it, so the climb from text box to
  // object to caret ends here.
  EXPECT_FALSE(SelectUpperLevelObjectCommand(&control).CanExecute());
}

}  // namespace
}  // namespace qv::wp
