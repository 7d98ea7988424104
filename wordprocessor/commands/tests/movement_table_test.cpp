// Movement and Extend commands on a two-column document of several pages with a header,
// hidden text and a field: each command from a start selection to the selection it leaves
// and whether the caret is then drawn at the end of the previous box.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "wordprocessor/commands/caret_position.h"
#include "wordprocessor/commands/selection_commands.h"
#include "wordprocessor/commands/tests/commands_test_control.h"
#include "wordprocessor/layout/boxes/boxes.h"
#include "wordprocessor/model/fields/field.h"
#include "wordprocessor/model/floating/floating_object_anchor_run.h"
#include "wordprocessor/model/floating/text_box_content_type.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/sections/section_properties.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_infos.h"

namespace qv::wp {
namespace {

using L = DocumentLayoutDetailsLevel;
using MoveFactory = std::function<std::unique_ptr<Command>(IRichTextControl*)>;

template <typename T>
MoveFactory Move() {
  return [](IRichTextControl* control) { return std::make_unique<T>(control); };
}

class MovementTableFixture : public ::testing::Test {
 protected:
  MovementTableFixture() : story(static_cast<PieceTable*>(control.Model().MainPart())) {
    story->Runs().GetItem(0)->SetFontName(u"Liberation Serif");
    Section& section = *static_cast<Section*>(control.Model().Sections()->Items(0));
    section.Page().SetWidth(5760);
    section.Page().SetHeight(2880);
    for (auto set : {&SectionMargins::SetLeft, &SectionMargins::SetRight, &SectionMargins::SetTop,
                     &SectionMargins::SetBottom})
      (section.Margins().*set)(720);
    section.Columns().SetColumnCount(2);
    section.Headers().Add(RichTextHeaderFooterType::Odd);
    static_cast<PieceTable*>(
        section.Headers().GetObject(RichTextHeaderFooterType::Odd)->PieceTable())
        ->InsertPlainText(0, u"head");
    // "abc, def" then paragraphs that wrap in the narrow columns, over several pages.
    String text = u"abc, def";
    for (int i = 0; i < 14; ++i) text += u"\rwords wrap within these columns " + core::IntToStr(i);
    story->InsertPlainText(0, text);
    control.View().Print();
  }
  Selection& Sel() { return *control.Model().GetSelection(); }
  Row* RowAt(int32_t logPosition) {
    DocumentLayoutPosition position(&control.View().DocumentLayout(), story, logPosition);
    EXPECT_TRUE(position.Update(control.View().DocumentLayout().Pages, L::Row));
    return position.Row;
  }
  int32_t ParagraphStart(int32_t index) {
    return story->Paragraphs().GetItem(index)->LogPosition();
  }
  int32_t MarkOf(int32_t index) {
    const SimpleParagraph& p = *story->Paragraphs().GetItem(index);
    return p.LogPosition() + p.Length() - 1;
  }

  CommandsTestControl control;
  PieceTable* story;
};

TEST_F(MovementTableFixture, EachCommandLeavesItsSelectionAndCaretBox) {
  ASSERT_GE(control.View().DocumentLayout().Pages.Count(), 3);
  const int32_t p1 = ParagraphStart(1);
  const Row& wrapped = *RowAt(p1);
  const int32_t wrappedLast = wrapped.GetLastPosition(story).LogPosition;
  ASSERT_LT(wrappedLast + 1, MarkOf(1));  // the row ends with a soft wrap
  const int32_t end = story->DocumentEndLogPosition();
  struct Case {
    const char* name;
    int32_t start, end;
    MoveFactory command;
    int32_t expectedStart, expectedEnd;
    bool previousBox;
  } cases[] = {
      {"next character", 1, 1, Move<NextCharacterCommand>(), 2, 2, false},
      {"next word stops before the comma", 0, 0, Move<NextWordCommand>(), 3, 3, false},
      {"end of a wrapped row", p1 + 1, p1 + 1, Move<EndOfLineCommand>(), wrappedLast + 1,
       wrappedLast + 1, true},
      {"extend to the end of a wrapped row", p1, p1, Move<ExtendEndOfLineCommand>(), p1,
       wrappedLast + 1, true},
      {"start of the row after it", wrappedLast + 3, wrappedLast + 3, Move<StartOfLineCommand>(),
       wrappedLast + 1, wrappedLast + 1, false},
      {"extend over a whole paragraph to its mark", p1, MarkOf(1) - 1,
       Move<ExtendNextCharacterCommand>(), p1, MarkOf(1), true},
      {"extend past the mark", p1, MarkOf(1), Move<ExtendNextCharacterCommand>(), p1, MarkOf(1) + 1,
       false},
      {"extend to the next paragraph", 2, 2, Move<ExtendNextParagraphCommand>(), 2, p1, false},
      {"end of the story", 3, 3, Move<EndOfDocumentCommand>(), end, end, false},
      {"select all", 3, 3, Move<SelectAllCommand>(), 0, end + 1, false},
      {"start of the story", 40, 45, Move<ExtendStartOfDocumentCommand>(), 40, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sel().SetInterval(c.start, c.end);
    Sel().SetUsePreviousBoxBounds(false);
    control.View().CaretPosition()->Invalidate();
    c.command(&control)->Execute();
    EXPECT_EQ(Sel().Start(), c.expectedStart);
    EXPECT_EQ(Sel().End(), c.expectedEnd);
    EXPECT_EQ(Sel().UsePreviousBoxBounds(), c.previousBox);
  }
  // Line down from the wrapped row: the next row under the caret's X, in the same column or,
  // from a column's last row, in the column under X on the next page.
  Sel().SetInterval(p1 + 1, p1 + 1);
  CaretPosition& caret = *control.View().CaretPosition();
  caret.Invalidate();
  ASSERT_TRUE(caret.Update(L::Character));
  caret.SetX(caret.CalculateCaretBounds().Left);
  NextLineCommand(&control).Execute();
  const Row& below = *RowAt(Sel().End());
  EXPECT_GT(Sel().End(), wrappedLast);
  EXPECT_EQ(below.Bounds.Left, wrapped.Bounds.Left);
  EXPECT_FALSE(Sel().UsePreviousBoxBounds());
}

// The same pages with a table (a vertically merged cell, a nested table), hidden text, a
// field and a text box: moves through each of them.
TEST_F(MovementTableFixture, MovesThroughATableHiddenTextAFieldAndATextBox) {
  // Paragraph 2 gets a hidden run and a field; a table goes before paragraph 4.
  const int32_t p2 = ParagraphStart(2);
  story->InsertText(p2, u"XX");
  story->Runs()
      .GetItem(DocumentModelPosition::FromLogPosition(story, p2).RunIndex)
      ->SetHidden(true);
  Field* field = story->CreateFieldWithResult(p2 + 3, p2 + 6, false, 3);
  story->ToggleFieldCodes(*field);
  Table* table = story->InsertTable(ParagraphStart(4), 2, 2, 1000);
  auto cell = [&](int32_t r, int32_t c) { return table->Rows().Items(r)->Cells().Items(c); };
  cell(0, 0)->SetVerticalMerging(MergingState::Restart);
  cell(1, 0)->SetVerticalMerging(MergingState::Continue);
  const int32_t innerAt =
      story->Paragraphs().GetItem(cell(1, 1)->StartParagraphIndex())->LogPosition();
  Table* inner = story->InsertTable(innerAt, 1, 1, 600);
  FloatingObjectAnchorRun* anchor = story->InsertFloatingObjectAnchor(ParagraphStart(1) + 2);
  TextBoxContentType* textBox = TextBoxContentType::Create(&control.Model());
  textBox->GetPieceTable()->InsertPlainText(0, u"boxed");
  anchor->SetContent(std::make_unique<TextBoxFloatingObjectContent>(anchor, textBox));
  control.View().Print();
  const int32_t hiddenStart = ParagraphStart(2);
  // Hidden text is passed by a character move.
  Sel().SetInterval(hiddenStart, hiddenStart);
  NextCharacterCommand(&control).Execute();
  EXPECT_EQ(Sel().End(), hiddenStart + 3);
  // The field next to the caret is selected whole.
  const int32_t fieldStart = story->GetRunLogPosition(field->FirstRunIndex());
  Sel().SetInterval(fieldStart, fieldStart);
  SelectFieldNextToCaretCommand(&control).Execute();
  EXPECT_EQ(Sel().NormalizedStart(), fieldStart);
  EXPECT_EQ(Sel().NormalizedEnd(), story->GetRunLogPosition(field->LastRunIndex()) + 1);
  // Next Paragraph from the paragraph before the table enters its first cell; Extend Next
  // Paragraph goes on cell by cell.
  Sel().SetInterval(ParagraphStart(3), ParagraphStart(3));
  NextParagraphCommand(&control).Execute();
  const int32_t firstCell =
      story->Paragraphs().GetItem(cell(0, 0)->StartParagraphIndex())->LogPosition();
  EXPECT_EQ(Sel().End(), firstCell);
  // The nested table's cell is a paragraph of its own.
  const int32_t innerCell = story->Paragraphs()
                                .GetItem(inner->FirstRow()->Cells().First()->StartParagraphIndex())
                                ->LogPosition();
  Sel().SetInterval(innerCell, innerCell);
  StartOfLineCommand(&control).Execute();
  EXPECT_EQ(Sel().End(), innerCell);
  // Select All in a cell takes the whole story; leaving the text box selects its anchor.
  Sel().SetInterval(innerCell, innerCell);
  SelectAllCommand(&control).Execute();
  EXPECT_EQ(Sel().NormalizedEnd(), story->DocumentEndLogPosition() + 1);
  ChangeActivePieceTableCommand(&control, textBox->GetPieceTable(), nullptr, 0).Execute();
  ASSERT_EQ(control.Model().GetActivePieceTableCore(), textBox->GetPieceTable());
  SelectUpperLevelObjectCommand(&control).Execute();
  EXPECT_EQ(control.Model().GetActivePieceTableCore(), story);
  EXPECT_EQ(Sel().Start(), story->GetRunLogPosition(anchor));
  EXPECT_EQ(Sel().End(), story->GetRunLogPosition(anchor) + 1);
}

}  // namespace
}  // namespace qv::wp
