// Delete and Backspace at the story's edges, over the whole story, next to a field, at list
// items, indented paragraphs and cell boundaries, and the word deletes; each run one undo step.
#include <gtest/gtest.h>

#include <memory>

#include "wordprocessor/commands/delete_commands.h"
#include "wordprocessor/commands/insert_commands.h"
#include "wordprocessor/commands/paragraph_indent_commands.h"
#include "wordprocessor/commands/tests/commands_test_control.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/fields/field.h"
#include "wordprocessor/model/numbering/numbering_lists.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/model/tables/table.h"

namespace qv::wp {
namespace {

class DeleteCommandsFixture : public ::testing::Test {
 protected:
  DeleteCommandsFixture() : story(static_cast<PieceTable*>(control.Model().MainPart())) {}
  void Build(const String& text) {
    story->InsertPlainText(0, text);
    control.View().Print();
  }
  Selection& Sel() { return *control.Model().GetSelection(); }
  void Select(int32_t start, int32_t end) { Sel().SetInterval(start, end); }
  // Paragraph marks as "\r".
  String Text() {
    String text = story->GetPlainText(DocumentModelPosition::FromLogPosition(story, 0),
                                      DocumentModelPosition::FromDocumentEnd(story));
    String result;
    for (char16_t c : text)
      if (c != u'\n') result += c;
    return result;
  }
  Paragraph& P(int32_t index) {
    return *static_cast<Paragraph*>(story->Paragraphs().GetItem(index));
  }
  int32_t Steps() { return control.Model().History()->Count(); }
  int32_t AddList() {
    DocumentModel& model = control.Model();
    model.AbstractNumberingLists().Add(std::make_unique<AbstractNumberingList>(&model));
    model.NumberingLists().Add(
        std::make_unique<NumberingList>(&model, 9, model.AbstractNumberingLists().Count() - 1));
    return model.NumberingLists().Count() - 1;
  }
  template <typename T>
  void Run(int32_t start, int32_t end) {
    Select(start, end);
    T(&control).Execute();
  }

  CommandsTestControl control;
  PieceTable* story;
};

TEST_F(DeleteCommandsFixture, TheStoryEdgesAndTheWholeStory) {
  Build(u"ab\rcd");
  const int32_t end = story->DocumentEndLogPosition();
  // Before the final mark Delete takes nothing; at the start Backspace takes nothing.
  Run<DeleteCommand>(end, end);
  EXPECT_EQ(Text(), u"ab\rcd");
  Run<BackSpaceKeyCommand>(0, 0);
  EXPECT_EQ(Text(), u"ab\rcd");
  // Delete after a character, Backspace before one: one character and one undo step.
  const int32_t steps = Steps();
  Run<DeleteCommand>(1, 1);
  EXPECT_EQ(Text(), u"a\rcd");
  EXPECT_EQ(Steps(), steps + 1);
  Run<BackSpaceKeyCommand>(3, 3);
  EXPECT_EQ(Text(), u"a\rd");
  EXPECT_EQ(Sel().Start(), 2);
  // The whole story: one plain empty paragraph.
  P(1).SetLeftIndent(400);
  story->Runs().GetItem(story->Runs().Count() - 1)->SetFontBold(true);
  Run<DeleteCommand>(0, story->DocumentEndLogPosition() + 1);
  ASSERT_EQ(story->Paragraphs().Count(), 1);
  EXPECT_EQ(Text(), u"");
  EXPECT_EQ(P(0).LeftIndent(), 0);
  EXPECT_FALSE(story->Runs().GetItem(story->Runs().Count() - 1)->FontBold());
  EXPECT_EQ(P(0).ParagraphStyleIndex(), 0);
  control.Model().Undo();
  EXPECT_EQ(Text(), u"a\rd");
}

TEST_F(DeleteCommandsFixture, BackspaceLeavesTheListThenOutdentsThenMerges) {
  Build(u"one\rtwo");
  story->AddParagraphToList(1, AddList(), 0);
  P(1).SetLeftIndent(720);
  ASSERT_TRUE(P(1).IsInList());
  const int32_t two = P(1).LogPosition();
  Run<BackSpaceKeyCommand>(two, two);
  EXPECT_FALSE(P(1).IsInList());
  EXPECT_EQ(Text(), u"one\rtwo");
  Run<BackSpaceKeyCommand>(two, two);
  EXPECT_EQ(P(1).LeftIndent(), 0);
  EXPECT_EQ(Text(), u"one\rtwo");
  Run<BackSpaceKeyCommand>(two, two);
  EXPECT_EQ(Text(), u"onetwo");
}

TEST_F(DeleteCommandsFixture, BackspaceStopsAtCellBoundaries) {
  Build(u"intro\routro");
  Table* table = story->InsertTable(P(1).LogPosition(), 1, 2);
  TableCell* second = table->Rows().Items(0)->Cells().Items(1);
  story->InsertText(P(second->StartParagraphIndex()).LogPosition(), u"x");
  story->InsertText(
      P(table->Rows().Items(0)->Cells().Items(0)->StartParagraphIndex()).LogPosition(), u"y");
  control.View().Print();
  const String before = Text();
  const int32_t cellStart = P(second->StartParagraphIndex()).LogPosition();
  const int32_t outro = P(story->Paragraphs().Count() - 1).LogPosition();
  for (int32_t position : {cellStart, outro}) {
    Run<BackSpaceKeyCommand>(position, position);
    EXPECT_EQ(Text(), before) << position;
  }
  // Inside a cell Backspace deletes as usual.
  Run<BackSpaceKeyCommand>(cellStart + 1, cellStart + 1);
  EXPECT_NE(Text(), before);
}

TEST_F(DeleteCommandsFixture, DeleteBeforeATableLeavesTheTableAlone) {
  // Paragraphs: "intro", an empty one, then a table of two cells ("y", "x"), "outro".
  Build(u"intro\r\routro");
  Table* table = story->InsertTable(P(2).LogPosition(), 1, 2);
  story->InsertText(
      P(table->Rows().Items(0)->Cells().Items(1)->StartParagraphIndex()).LogPosition(), u"x");
  const int32_t firstCell = table->Rows().Items(0)->Cells().Items(0)->StartParagraphIndex();
  story->InsertText(P(firstCell).LogPosition(), u"y");
  control.View().Print();
  const String cells = u"y\rx\r";
  ASSERT_NE(Text().find(u"intro\r\r" + cells), String::npos) << core::U8(Text());
  // Delete in the empty paragraph above the table takes that paragraph; the table moves up.
  Run<DeleteCommand>(P(1).LogPosition(), P(1).LogPosition());
  ASSERT_EQ(story->Tables().Count(), 1);
  EXPECT_NE(Text().find(u"intro\r" + cells), String::npos) << core::U8(Text());
  EXPECT_TRUE(P(1).IsInCell());
  EXPECT_FALSE(P(0).IsInCell());
  // Now "intro" is just above it: Delete at its end, and a selection from its middle through
  // its mark deleted or typed over, pull nothing into the first cell.
  const struct {
    int32_t Start, End;
    bool Typed;
    const char16_t* Intro;
  } cases[] = {{5, 5, false, u"intro"}, {2, 6, false, u"in"}, {1, 3, true, u"iQ"}};
  for (const auto& c : cases) {
    Select(c.Start, c.End);
    if (c.Typed) {
      InsertTextCommand typing(&control);
      typing.SetText(u"Q");
      typing.Execute();
    } else {
      DeleteCommand(&control).Execute();
    }
    EXPECT_EQ(Text().substr(0, Text().find(u'\r')), c.Intro);
    EXPECT_FALSE(P(0).IsInCell()) << core::U8(c.Intro);
    EXPECT_TRUE(P(1).IsInCell()) << core::U8(c.Intro);
    EXPECT_EQ(story->Tables().Count(), 1);
    EXPECT_NE(Text().find(String(c.Intro) + u"\r" + cells), String::npos) << core::U8(Text());
  }
  // Backspace over such a selection keeps the mark as well.
  Select(1, 3);
  BackSpaceKeyCommand(&control).Execute();
  EXPECT_EQ(Text().substr(0, Text().find(u'\r')), u"i");
  EXPECT_TRUE(P(1).IsInCell());
}

TEST_F(DeleteCommandsFixture, AFieldIsSelectedFirstAndDeletedNext) {
  Build(u"ab code result cd");
  story->CreateFieldWithResult(3, 8, false, 6);
  control.View().Print();
  const Field& field = *story->Fields().GetItem(0);
  const int32_t fieldStart = story->GetRunLogPosition(field.FirstRunIndex());
  const int32_t fieldEnd = story->GetRunLogPosition(field.LastRunIndex()) + 1;
  Run<BackSpaceKeyCommand>(fieldEnd, fieldEnd);
  EXPECT_EQ(std::min(Sel().Start(), Sel().End()), fieldStart);
  EXPECT_EQ(std::max(Sel().Start(), Sel().End()), fieldEnd);
  BackSpaceKeyCommand(&control).Execute();
  EXPECT_EQ(story->Fields().Count(), 0);
  EXPECT_EQ(Text(), u"ab  cd");
}

TEST_F(DeleteCommandsFixture, WordDeletesOverTwoWords) {
  struct Case {
    bool back;
    int32_t caret;
    const char16_t* expected;
  };
  const Case cases[] = {
      {false, 2, u"al beta"}, {false, 5, u"alpha"},  {false, 6, u"alpha "},
      {false, 0, u"beta"},    {true, 10, u"alpha "}, {true, 6, u"beta"},
  };
  Build(u"alpha beta");
  // Each deletion is undone by one Undo.
  for (const Case& c : cases) {
    if (c.back)
      Run<DeleteWordBackCommand>(c.caret, c.caret);
    else
      Run<DeleteWordCommand>(c.caret, c.caret);
    EXPECT_EQ(Text(), c.expected) << (c.back ? "back " : "") << c.caret;
    control.Model().Undo();
    ASSERT_EQ(Text(), u"alpha beta");
  }
}

TEST_F(DeleteCommandsFixture, SelectionDeletesKeepAPictureAndTheLastMarkAndTheTypingFormat) {
  Build(u"bold rest\rnext");
  story->Runs().GetItem(0)->SetFontBold(true);
  {
    std::unique_ptr<DeleteSelectionKeepLastParagraphCommand> del;
    // A selection ending with a whole paragraph keeps that paragraph's mark.
    Select(5, P(1).LogPosition());
    del = std::make_unique<DeleteSelectionKeepLastParagraphCommand>(&control);
    del->RestoreInputPositionFormatting = true;
    del->Execute();
    EXPECT_EQ(Text(), u"bold \rnext");
  }
  // The first deleted character's formatting goes to the typing position.
  Select(0, 4);
  DeleteNonEmptySelectionCommand del(&control);
  del.RestoreInputPositionFormatting = true;
  del.Execute();
  EXPECT_EQ(Text(), u" \rnext");
  EXPECT_TRUE(
      control.View().CaretPosition()->GetInputPosition().MergedCharacterFormatting().FontBold());
  // An empty selection is not a selection delete.
  Select(0, 0);
  DefaultCommandUIState state;
  del.UpdateUIState(state);
  EXPECT_FALSE(state.Enabled());
}

}  // namespace
}  // namespace qv::wp
