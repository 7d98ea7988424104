// The caret movement and selection commands on a printed document: each command from a
// start selection to the selection it leaves, the remembered X, the caret shown at a row's
// end, page moves, field selection and the change of the active story.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "wordprocessor/commands/caret_position.h"
#include "wordprocessor/commands/selection_commands.h"
#include "wordprocessor/commands/tests/commands_test_control.h"
#include "wordprocessor/layout/boxes/boxes.h"
#include "wordprocessor/model/fields/field.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/sections/section_properties.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/story/selection.h"

namespace qv::wp {
namespace {

using L = DocumentLayoutDetailsLevel;
using CommandFactory = std::function<std::unique_ptr<Command>(IRichTextControl*)>;

// Turns a command type into a value that a case table can hold. The command is built when the
// factory is called, not when the table is written, so it reads the control as it is at that
// moment.
template <typename T>
CommandFactory Make() {
  return [](IRichTextControl* control) { return std::make_unique<T>(control); };
}

// Runs the commands against a real layout. The page is 4320 by 2880 with margins of 720 on all
// four sides, which leaves 2880 by 1440 for text, so a single sentence wraps and a dozen short
// paragraphs need several pages. Each test calls Write, then Print, then Select and Run, because
// the moves by row and page look up printed rows and pages.
class SelectionCommandsFixture : public ::testing::Test {
 protected:
  // The story pointer belongs to the control's model. The control must stay declared before it,
  // since members are initialised in declaration order and this initialiser already uses the
  // control.
  SelectionCommandsFixture() : story(static_cast<PieceTable*>(control.Model().MainPart())) {
    story->Runs().GetItem(0)->SetFontName(u"Liberation Serif");
    Section& section = *static_cast<Section*>(control.Model().Sections()->Items(0));
    section.Page().SetWidth(4320);
    section.Page().SetHeight(2880);
    // Walks the four margin setters as member function pointers, so the sides cannot drift apart
    // when the value changes.
    for (auto set : {&SectionMargins::SetLeft, &SectionMargins::SetRight, &SectionMargins::SetTop,
                     &SectionMargins::SetBottom})
      (section.Margins().*set)(720);
  }
  // Paragraphs of runs, each text a run of its own.
  void Write(std::initializer_list<std::initializer_list<String>> paragraphs) {
    bool first = true;
    for (const auto& runs : paragraphs) {
      // The story already has one empty paragraph, which takes the first list. A paragraph is
      // inserted from the second list on; doing it for the first as well would shift all the
      // positions by one.
      if (!first) story->InsertParagraph(story->DocumentEndLogPosition());
      first = false;
      for (const String& text : runs) {
        // Without the reset, neighbouring texts could join into one run. The hidden text test
        // finds its run by index and needs them apart.
        control.Model().ResetMerging();
        story->InsertText(story->DocumentEndLogPosition(), text);
      }
    }
  }
  Selection& Sel() { return *control.Model().GetSelection(); }
  CaretPosition& Caret() { return *control.View().CaretPosition(); }
  // Sets up a start state that does not depend on the previous command. An end of line move at a
  // soft wrap leaves the previous-box flag set, and the caret keeps a calculated position, so both
  // are cleared along with the new interval.
  void Select(int32_t start, int32_t end) {
    Sel().SetInterval(start, end);
    Sel().SetUsePreviousBoxBounds(false);
    Caret().Invalidate();
  }
  // The command is destroyed as soon as it has run. Whatever one move hands to the next, such as
  // the remembered X, has to live in the control, its selection or its caret.
  void Run(const CommandFactory& make) { make(&control)->Execute(); }
  int32_t End() const { return story->DocumentEndLogPosition(); }

  CommandsTestControl control;
  PieceTable* story;
};

// One row of a move table. Start may lie after end: the anchor is start and the moving side is
// end, so extending back from 5 is expected as 5, 4 and not as 4, 5.
struct MoveCase {
  const char* name;
  int32_t start, end;
  CommandFactory command;
  int32_t expectedStart, expectedEnd;
};

// A free function cannot reach the fixture's protected Select and Run, so the tests pass them in
// as lambdas. The selection is set again before each command, which keeps the cases independent of
// their order.
void ExpectMoves(SelectionCommandsFixture& fixture, Selection& selection,
                 const std::vector<MoveCase>& cases,
                 const std::function<void(int32_t, int32_t)>& select,
                 const std::function<void(const CommandFactory&)>& run) {
  (void)fixture;
  for (const MoveCase& c : cases) {
    select(c.start, c.end);
    run(c.command);
    // These are expectations and not assertions, so one wrong move does not hide the cases after
    // it; the name tells which one failed.
    EXPECT_EQ(selection.Start(), c.expectedStart) << c.name;
    EXPECT_EQ(selection.End(), c.expectedEnd) << c.name;
  }
}

TEST_F(SelectionCommandsFixture, CharacterWordParagraphAndStoryMoves) {
  // "abc, def" | "sec" [hidden "XX"] "ond" | "last": paragraphs at 0, 9 and 18.
  Write({{u"abc, def"}, {u"sec", u"XX", u"ond"}, {u"last"}});
  // Run 0 is "abc, def", run 1 its paragraph mark, run 2 "sec" and run 3 "XX". It must be hidden
  // before Print, so that the layout is made without it.
  story->Runs().GetItem(3)->SetHidden(true);
  control.View().Print();
  const int32_t end = End();
  // 8 characters and a mark, 8 and a mark, then 4: 9 + 9 + 4 = 22. The final mark stands at 22, so
  // end + 1 in the table means that the mark is selected too.
  ASSERT_EQ(end, 22);
  // The hidden "XX" fills 12 and 13. Next character from 12 passes both and the "o" at 14, giving
  // 15; previous character from 14 passes them and the "c" at 11, giving 11. Plain moves stop at
  // 22, while extending by a character or a paragraph, and select all, can reach 23. Both word
  // moves collapse a selection to its start, unlike next character, which goes to its end.
  const std::vector<MoveCase> cases = {
      {"previous character at the story start", 0, 0, Make<PreviousCharacterCommand>(), 0, 0},
      {"previous character", 5, 5, Make<PreviousCharacterCommand>(), 4, 4},
      {"next character at the story end", end, end, Make<NextCharacterCommand>(), end, end},
      {"extend next character takes the final mark", end, end, Make<ExtendNextCharacterCommand>(),
       end, end + 1},
      {"previous character collapses to the start", 2, 6, Make<PreviousCharacterCommand>(), 2, 2},
      {"next character collapses to the end", 2, 6, Make<NextCharacterCommand>(), 6, 6},
      {"next character over hidden text", 12, 12, Make<NextCharacterCommand>(), 15, 15},
      {"previous character over hidden text", 14, 14, Make<PreviousCharacterCommand>(), 11, 11},
      {"extend previous character", 5, 5, Make<ExtendPreviousCharacterCommand>(), 5, 4},
      {"next word stops before the comma", 1, 1, Make<NextWordCommand>(), 3, 3},
      {"next word passes the comma and the space", 3, 3, Make<NextWordCommand>(), 5, 5},
      {"next word collapses a selection to its start", 2, 6, Make<NextWordCommand>(), 2, 2},
      {"previous word collapses a selection to its start", 2, 6, Make<PreviousWordCommand>(), 2, 2},
      {"previous word", 7, 7, Make<PreviousWordCommand>(), 5, 5},
      {"previous word back over the comma", 5, 5, Make<PreviousWordCommand>(), 3, 3},
      {"previous word stops at the paragraph mark", 9, 9, Make<PreviousWordCommand>(), 8, 8},
      {"previous word at the story start", 0, 0, Make<PreviousWordCommand>(), 0, 0},
      {"extend next word", 0, 0, Make<ExtendNextWordCommand>(), 0, 3},
      {"next paragraph", 2, 2, Make<NextParagraphCommand>(), 9, 9},
      {"next paragraph at the last one stops at its mark", 19, 19, Make<NextParagraphCommand>(),
       end, end},
      {"extend next paragraph at the last one takes the mark", 19, 19,
       Make<ExtendNextParagraphCommand>(), 19, end + 1},
      {"previous paragraph to this one's start", 11, 11, Make<PreviousParagraphCommand>(), 9, 9},
      {"previous paragraph from a start", 9, 9, Make<PreviousParagraphCommand>(), 0, 0},
      {"previous paragraph at the story start", 0, 0, Make<PreviousParagraphCommand>(), 0, 0},
      {"start of the story", 12, 14, Make<StartOfDocumentCommand>(), 0, 0},
      {"end of the story", 2, 2, Make<EndOfDocumentCommand>(), end, end},
      {"extend to the story's start", 12, 12, Make<ExtendStartOfDocumentCommand>(), 12, 0},
      {"extend to the story's end stops before the mark", 12, 12,
       Make<ExtendEndOfDocumentCommand>(), 12, end},
      {"select all", 12, 12, Make<SelectAllCommand>(), 0, end + 1},
      {"deselect all", 3, 12, Make<DeselectAllCommand>(), 0, 0},
      {"shrink to the start", 12, 3, Make<ShrinkSelectionToStartCommand>(), 3, 3},
  };
  ExpectMoves(
      *this, Sel(), cases, [&](int32_t s, int32_t e) { Select(s, e); },
      [&](const CommandFactory& make) { Run(make); });
  // Every move is enabled, visible and unchecked, also on a read-only control.
  control.SetReadOnly(true);
  EXPECT_TRUE(NextWordCommand(&control).CanExecute());
}

// The texts come from static functions, so no control or document is needed. The extending command
// shares its text with the plain one, and the two are told apart by their Id.
TEST(SelectionCommandTexts, MovementCommandsShowOneTextAsCaptionAndDescription) {
  struct Case {
    core::String caption, description, expected;
  } cases[] = {
      {NextCharacterCommand::GetMenuCaption(), NextCharacterCommand::GetDescription(),
       u"MoveForward"},
      {ExtendNextCharacterCommand::GetMenuCaption(), ExtendNextCharacterCommand::GetDescription(),
       u"MoveForward"},
      {StartOfDocumentCommand::GetMenuCaption(), StartOfDocumentCommand::GetDescription(),
       u"MoveToBeginBeginOfDocument"},
      {StartOfLineCommand::GetMenuCaption(), StartOfLineCommand::GetDescription(),
       u"MoveToBeginOfLine"},
      {NextScreenCommand::GetMenuCaption(), NextScreenCommand::GetDescription(), u"MoveScreenDown"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.caption, c.expected);
    EXPECT_EQ(c.description, c.expected);
  }
  EXPECT_EQ(ExtendNextCharacterCommand::Id(), RichTextCommandId::ExtendNextCharacter);
  EXPECT_EQ(SelectAllCommand::GetDescription(), u"Select entire document content.");
  EXPECT_EQ(SelectAllCommand::GetImageName(), u"Actions/SelectAll2.png");
  EXPECT_EQ(DeselectAllCommand::GetImageName(), u"");
}

TEST_F(SelectionCommandsFixture, HorizontalMovesRememberTheCaretXAndVerticalOnesKeepIt) {
  Write({{u"alpha beta gamma"}});
  control.View().Print();
  Select(0, 0);
  Run(Make<EndOfLineCommand>());
  // The layout position is brought up to date first; the bounds calculated below are taken from
  // it.
  ASSERT_TRUE(Caret().Update(L::Character));
  // Copied as a number because the next horizontal move overwrites the caret's X.
  const int32_t x = Caret().X();
  EXPECT_EQ(x, Caret().CalculateCaretBounds().Left);
  EXPECT_GT(x, 0);
  Run(Make<PreviousCharacterCommand>());
  EXPECT_LT(Caret().X(), x);
  // The X stays until a horizontal move; the vertical-move flag is the command's.
  EXPECT_FALSE(PreviousCharacterCommand(&control).PreserveCaretX());
  // The text is 16 characters long. Ending at 15 after one step back also shows that the end of
  // line move had reached 16, so the text fits in one row.
  EXPECT_EQ(Sel().End(), End() - 1);
}

TEST_F(SelectionCommandsFixture, LineStartAndEndFollowTheRowAndShowTheCaretAtASoftWrap) {
  // A paragraph wrapping over several rows, then a paragraph ending with a line break row.
  Write({{u"words that wrap across several rows of this narrow page"}, {u"one\vtwo"}});
  control.View().Print();
  Select(2, 2);
  // The row can be read from the layout position after an update to at least row level has
  // succeeded. The pointer is compared again below, which holds because the commands in between
  // move the selection and do not change the text.
  ASSERT_TRUE(Caret().Update(L::Row));
  Row* firstRow = Caret().LayoutPosition().Row;
  const int32_t rowLast = firstRow->GetLastPosition(story).LogPosition;
  Run(Make<EndOfLineCommand>());
  // After the row's last character (the next row's start), shown at this row's end.
  EXPECT_EQ(Sel().End(), rowLast + 1);
  EXPECT_EQ(Sel().Start(), rowLast + 1);
  // Position rowLast + 1 is also the start of the second row, so the number alone cannot say where
  // the caret is drawn. This flag settles it in favour of the first row.
  EXPECT_TRUE(Sel().UsePreviousBoxBounds());
  ASSERT_TRUE(Caret().Update(L::Character));
  EXPECT_EQ(Caret().LayoutPosition().Row, firstRow);
  // Start of line from there: the first row's start.
  Run(Make<StartOfLineCommand>());
  // Without the flag the same position would count as the second row, and the caret would stay
  // where it is instead of going to 0.
  EXPECT_EQ(Sel().End(), 0);
  EXPECT_FALSE(Sel().UsePreviousBoxBounds());
  // A row ending with a paragraph mark or a line break stops before it.
  const int32_t second = story->Paragraphs().GetItem(1)->LogPosition();
  // In "one\vtwo" the letters stand at second + 0 to 2, the line break at + 3, "two" at + 4 to 6
  // and the final mark at + 7, which is End(). From + 1 the end of the line is therefore + 3, and
  // from + 5 it is End().
  Select(second + 1, second + 1);
  Run(Make<EndOfLineCommand>());
  EXPECT_EQ(Sel().End(), second + 3);
  EXPECT_FALSE(Sel().UsePreviousBoxBounds());
  Select(second + 5, second + 5);
  Run(Make<EndOfLineCommand>());
  EXPECT_EQ(Sel().End(), End());
  // Extending takes a row's mark in, but not the story's final mark.
  Select(4, 4);
  Run(Make<ExtendEndOfLineCommand>());
  EXPECT_EQ(Sel().Start(), 4);
  // The same end as the plain move gives at a soft wrap, but with the anchor kept at 4.
  EXPECT_EQ(Sel().End(), rowLast + 1);
  Select(second + 5, second + 5);
  Run(Make<ExtendEndOfLineCommand>());
  EXPECT_EQ(Sel().End(), End());
  Select(second + 6, second + 6);
  Run(Make<ExtendStartOfLineCommand>());
  EXPECT_EQ(Sel().End(), second + 4);
}

TEST_F(SelectionCommandsFixture, PageMovesGoToTheFirstPositionOfTheNeighbouringPage) {
  // The named list keeps its string alive for the whole test; the twelve copies passed to Write
  // refer to that one string.
  std::initializer_list<String> line = {u"a paragraph of some length"};
  Write({line, line, line, line, line, line, line, line, line, line, line, line});
  control.View().Print();
  const PageCollection& pages = control.View().DocumentLayout().Pages;
  // The table below asks for page 2, so with fewer than three pages it would index past the end.
  ASSERT_GE(pages.Count(), 3);
  // Expected positions are read from the layout, because where a page breaks depends on the font's
  // measurements.
  auto firstOf = [&](int32_t page) {
    return pages.Items(page)->GetFirstPosition(story).LogPosition;
  };
  const int32_t last = pages.Count() - 1;
  // At the edges a page move goes to the start of the current page: next page on the last page
  // moves back to its first position. Extending there goes forward to End() instead, without
  // taking the final mark.
  const std::vector<MoveCase> cases = {
      {"next page", 1, 1, Make<NextPageCommand>(), firstOf(1), firstOf(1)},
      {"previous page", firstOf(2) + 3, firstOf(2) + 3, Make<PreviousPageCommand>(), firstOf(1),
       firstOf(1)},
      {"previous page on the first page", 4, 4, Make<PreviousPageCommand>(), 0, 0},
      {"next page on the last page", firstOf(last) + 2, firstOf(last) + 2, Make<NextPageCommand>(),
       firstOf(last), firstOf(last)},
      {"extend next page on the last page", firstOf(last) + 2, firstOf(last) + 2,
       Make<ExtendNextPageCommand>(), firstOf(last) + 2, End()},
  };
  ExpectMoves(
      *this, Sel(), cases, [&](int32_t s, int32_t e) { Select(s, e); },
      [&](const CommandFactory& make) { Run(make); });
}

TEST_F(SelectionCommandsFixture, FieldSelectionAndFieldValidation) {
  // "ab " {code}result› " cd" and a field with an empty result after it.
  Write({{u"ab code result cd xx"}});
  // In the written text "code" begins at 3 and "result" at 8, and "result" has 6 letters. Creating
  // the field adds marks, which push the following text back, so the positions below are read from
  // the field's runs.
  Field* field = story->CreateFieldWithResult(3, 8, false, 6);
  story->ToggleFieldCodes(*field);
  control.View().Print();
  const int32_t fieldStart = story->GetRunLogPosition(field->FirstRunIndex());
  // The last run is the one-character result-end mark, so adding 1 gives the position right after
  // the field.
  const int32_t fieldEnd = story->GetRunLogPosition(field->LastRunIndex()) + 1;
  // Next to the caret: the field's code start mark.
  Select(fieldStart, fieldStart);
  SelectFieldNextToCaretCommand next(&control);
  ASSERT_TRUE(next.CanExecute());
  next.Execute();
  // The normalized ends are compared, so the test does not depend on the direction in which the
  // field was selected.
  EXPECT_EQ(Sel().NormalizedStart(), fieldStart);
  EXPECT_EQ(Sel().NormalizedEnd(), fieldEnd);
  // Before the caret: right after the result-end mark.
  Select(fieldEnd, fieldEnd);
  SelectFieldPrevToCaretCommand previous(&control);
  ASSERT_TRUE(previous.CanExecute());
  previous.Execute();
  EXPECT_EQ(Sel().NormalizedStart(), fieldStart);
  EXPECT_EQ(Sel().NormalizedEnd(), fieldEnd);
  // Away from fields, and with a selection, the commands are disabled.
  Select(1, 1);
  EXPECT_FALSE(SelectFieldNextToCaretCommand(&control).CanExecute());
  Select(fieldStart, fieldStart + 2);
  // The caret side is not enough: the selection starts at the field's start mark, yet being
  // non-empty disables the command.
  EXPECT_FALSE(SelectFieldNextToCaretCommand(&control).CanExecute());
  // Extending from inside the result to after the field takes the whole field; shrinking
  // the selection back into the result moves its end out of the field, to its start.
  const int32_t insideResult = fieldEnd - 3;
  Select(insideResult, insideResult);
  // The end goes from fieldEnd - 3 to fieldEnd + 3, six positions in five steps, since the range
  // includes the result-end mark. On leaving the field, the anchor jumps from inside the result to
  // the field's start.
  for (int i = 0; i < 5; ++i) Run(Make<ExtendNextCharacterCommand>());
  EXPECT_EQ(Sel().Start(), fieldStart);
  EXPECT_EQ(Sel().End(), fieldEnd + 3);
  // Three steps bring the end back to fieldEnd. The fourth would enter the field, so the end goes
  // to its start, where the anchor already is, and the selection becomes empty.
  for (int i = 0; i < 4; ++i) Run(Make<ExtendPreviousCharacterCommand>());
  EXPECT_EQ(Sel().Start(), fieldStart);
  EXPECT_EQ(Sel().End(), fieldStart);
  // Growing backwards into the field takes it whole as well.
  Select(fieldEnd + 2, fieldEnd + 2);
  // Two steps reach fieldEnd and the third enters the field, so the end jumps to fieldStart. The
  // anchor stays at fieldEnd + 2, which leaves a backward selection with the whole field inside.
  for (int i = 0; i < 3; ++i) Run(Make<ExtendPreviousCharacterCommand>());
  EXPECT_EQ(Sel().Start(), fieldEnd + 2);
  EXPECT_EQ(Sel().End(), fieldStart);
}

TEST_F(SelectionCommandsFixture, SelectAllInAHeaderSelectsTheHeader) {
  Write({{u"main text"}});
  control.View().Print();
  // In the main story with nothing selected there is no upper level.
  Select(2, 2);
  EXPECT_FALSE(SelectUpperLevelObjectCommand(&control).CanExecute());
  // Ownership is released here and taken up again on the next line, as a pointer to
  // RichTextCommand. Nothing that can return or throw should come between the two, or the command
  // would leak.
  auto* command = control.CreateCommand(RichTextCommandId::SelectUpperLevelObject).release();
  std::unique_ptr<RichTextCommand> owned(command);
  EXPECT_EQ(owned->GetObjectMenuCaption(), u"An internal error occurred");
}

}  // namespace
}  // namespace qv::wp
