// Line up and down on printed pages: the remembered X across shorter rows, the story's
// edges, page to page, and into, through and out of a table with a vertically merged cell.
#include <gtest/gtest.h>

#include <memory>

#include "wordprocessor/commands/caret_position.h"
#include "wordprocessor/commands/selection_commands.h"
#include "wordprocessor/commands/selection_validators.h"
#include "wordprocessor/commands/tests/commands_test_control.h"
#include "wordprocessor/layout/boxes/boxes.h"
#include "wordprocessor/layout/tables/table_view_infos.h"
#include "wordprocessor/model/editing/selected_table_cells.h"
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

class VerticalMovementFixture : public ::testing::Test {
 protected:
  VerticalMovementFixture() : story(static_cast<PieceTable*>(control.Model().MainPart())) {
    story->Runs().GetItem(0)->SetFontName(u"Liberation Serif");
    Section& section = *static_cast<Section*>(control.Model().Sections()->Items(0));
    section.Page().SetWidth(4320);
    section.Page().SetHeight(2880);
    for (auto set : {&SectionMargins::SetLeft, &SectionMargins::SetRight, &SectionMargins::SetTop,
                     &SectionMargins::SetBottom})
      (section.Margins().*set)(720);
  }
  Selection& Sel() { return *control.Model().GetSelection(); }
  CaretPosition& Caret() { return *control.View().CaretPosition(); }
  // The caret at the position, its remembered X at the given layout X.
  void PlaceAt(int32_t logPosition, int32_t x) {
    Sel().SetInterval(logPosition, logPosition);
    Caret().Invalidate();
    Caret().SetX(x);
  }
  int32_t Down() {
    NextLineCommand(&control).Execute();
    return Sel().End();
  }
  int32_t Up() {
    PreviousLineCommand(&control).Execute();
    return Sel().End();
  }
  // The row showing the position.
  Row* RowOf(int32_t logPosition) {
    DocumentLayoutPosition position(&control.View().DocumentLayout(), story, logPosition);
    EXPECT_TRUE(position.Update(control.View().DocumentLayout().Pages, L::Row));
    return position.Row;
  }
  int32_t LeftOf(int32_t logPosition) {
    DocumentLayoutPosition position(&control.View().DocumentLayout(), story, logPosition);
    EXPECT_TRUE(position.Update(control.View().DocumentLayout().Pages, L::Character));
    return position.Character->Bounds.Left;
  }
  Paragraph* ParagraphAt(int32_t index) const {
    return static_cast<Paragraph*>(story->Paragraphs().GetItem(index));
  }

  CommandsTestControl control;
  PieceTable* story;
};

TEST_F(VerticalMovementFixture, LinesKeepTheRememberedXAndStopAtTheStoryEdges) {
  // A wrapping paragraph, a short one, then another wrapping paragraph.
  const String words = u"several words that wrap across a few rows of this narrow page";
  story->InsertPlainText(0, words + u"\rab\r" + words);
  control.View().Print();
  const int32_t x = LeftOf(20);
  PlaceAt(20, x);
  const Row* first = RowOf(20);
  const int32_t below = Down();
  EXPECT_NE(RowOf(below), first);
  EXPECT_EQ(Caret().X(), x);
  // The caret stands at the edge of the character under X nearest to X.
  EXPECT_NEAR(LeftOf(below), x, 30);
  // Down through the short paragraph and into the next: X is kept.
  int32_t position = below;
  int32_t guard = 0;
  while (ParagraphAt(story->FindParagraphIndex(position))->Index() < 2 && ++guard < 20)
    position = Down();
  EXPECT_EQ(Caret().X(), x);
  EXPECT_NEAR(LeftOf(position), x, 40);
  // The last row: Line Down stays, Extend Line Down takes the story's end.
  PlaceAt(story->DocumentEndLogPosition() - 2, x);
  EXPECT_EQ(Down(), story->DocumentEndLogPosition() - 2);
  ExtendNextLineCommand(&control).Execute();
  EXPECT_EQ(Sel().End(), story->DocumentEndLogPosition() + 1);
  // The first row: Line Up stays, Extend Line Up selects to the start.
  PlaceAt(3, LeftOf(3));
  EXPECT_EQ(Up(), 3);
  ExtendPreviousLineCommand(&control).Execute();
  EXPECT_EQ(Sel().Start(), 3);
  EXPECT_EQ(Sel().End(), 0);
  // Up from the second row comes back to the first row under X.
  PlaceAt(below, x);
  EXPECT_EQ(RowOf(Up()), first);
}

TEST_F(VerticalMovementFixture, LinesGoFromPageToPage) {
  String text;
  for (int i = 0; i < 14; ++i) text += (i ? u"\r" : u"") + String(u"line ") + core::IntToStr(i);
  story->InsertPlainText(0, text);
  control.View().Print();
  const PageCollection& pages = control.View().DocumentLayout().Pages;
  ASSERT_GE(pages.Count(), 2);
  const int32_t secondPageStart = pages.Items(1)->GetFirstPosition(story).LogPosition;
  const int32_t lastOfFirst = secondPageStart - 3;
  PlaceAt(lastOfFirst, LeftOf(secondPageStart - 5));
  EXPECT_EQ(RowOf(Down()), RowOf(secondPageStart));
  EXPECT_EQ(RowOf(Up()), RowOf(lastOfFirst));
}

TEST_F(VerticalMovementFixture, LinesEnterPassAndLeaveATableWithAMergedCell) {
  // "intro", a 3 by 2 table whose left cells merge down all rows, then "outro", on one page.
  static_cast<Section*>(control.Model().Sections()->Items(0))->Page().SetHeight(8640);
  story->InsertPlainText(0, u"intro\routro");
  Table* table = story->InsertTable(ParagraphAt(1)->LogPosition(), 3, 2);
  auto cell = [&](int32_t r, int32_t c) { return table->Rows().Items(r)->Cells().Items(c); };
  for (int32_t r = 2; r >= 0; --r)
    for (int32_t c = 1; c >= 0; --c)
      story->InsertText(ParagraphAt(cell(r, c)->StartParagraphIndex())->LogPosition(),
                        u"r" + core::IntToStr(r) + u"c" + core::IntToStr(c));
  cell(0, 0)->SetVerticalMerging(MergingState::Restart);
  cell(1, 0)->SetVerticalMerging(MergingState::Continue);
  cell(2, 0)->SetVerticalMerging(MergingState::Continue);
  control.View().Print();
  auto startOf = [&](int32_t r, int32_t c) {
    return ParagraphAt(cell(r, c)->StartParagraphIndex())->LogPosition();
  };
  const int32_t outro = ParagraphAt(story->Paragraphs().Count() - 1)->LogPosition();
  const int32_t rightX = LeftOf(startOf(0, 1)) + 1;
  const int32_t leftX = LeftOf(startOf(0, 0)) + 1;
  // Down the right column: each cell in turn, then the row after the table.
  PlaceAt(0, rightX);
  EXPECT_EQ(Down(), startOf(0, 1));
  EXPECT_EQ(Down(), startOf(1, 1));
  EXPECT_EQ(Down(), startOf(2, 1));
  EXPECT_EQ(RowOf(Down()), RowOf(outro));
  // And back up.
  EXPECT_EQ(Up(), startOf(2, 1));
  EXPECT_EQ(Up(), startOf(1, 1));
  // Down the left column: the merged cell, then past its continuation rows to "outro".
  PlaceAt(0, leftX);
  EXPECT_EQ(Down(), startOf(0, 0));
  const int32_t afterMerged = Down();
  EXPECT_EQ(RowOf(afterMerged), RowOf(outro));
  // The caret keeps the cell's top anchor for later moves.
  PlaceAt(startOf(1, 1), rightX);
  Down();
  ASSERT_TRUE(Caret().Update(L::Row));
  ASSERT_TRUE(Caret().LayoutPosition().TableCell);
  EXPECT_EQ(Caret().TableCellTopAnchorIndex(),
            Caret().LayoutPosition().TableCell->TopAnchorIndex());
}

TEST_F(VerticalMovementFixture, LinesGoIntoAndOutOfANestedTable) {
  static_cast<Section*>(control.Model().Sections()->Items(0))->Page().SetHeight(8640);
  // "intro", a 2 by 1 table whose first cell holds "top" and a 1 by 2 table, then "outro".
  story->InsertPlainText(0, u"intro\routro");
  Table* outer = story->InsertTable(ParagraphAt(1)->LogPosition(), 2, 1, 2400);
  TableCell* first = outer->Rows().Items(0)->Cells().Items(0);
  TableCell* second = outer->Rows().Items(1)->Cells().Items(0);
  story->InsertText(ParagraphAt(second->StartParagraphIndex())->LogPosition(), u"below");
  story->InsertText(ParagraphAt(first->StartParagraphIndex())->LogPosition(), u"top");
  Table* inner =
      story->InsertTable(ParagraphAt(first->StartParagraphIndex())->LogPosition() + 3, 1, 2, 1000);
  auto innerCell = [&](int32_t c) { return inner->Rows().Items(0)->Cells().Items(c); };
  story->InsertText(ParagraphAt(innerCell(1)->StartParagraphIndex())->LogPosition(), u"in1");
  story->InsertText(ParagraphAt(innerCell(0)->StartParagraphIndex())->LogPosition(), u"in0");
  control.View().Print();
  const int32_t top = ParagraphAt(first->StartParagraphIndex())->LogPosition();
  const int32_t in1 = ParagraphAt(innerCell(1)->StartParagraphIndex())->LogPosition();
  const int32_t below = ParagraphAt(second->StartParagraphIndex())->LogPosition();
  const int32_t outro = ParagraphAt(story->Paragraphs().Count() - 1)->LogPosition();
  ASSERT_EQ(RowOf(top)->GetCellViewInfo()->Cell(), first);
  // The outer cell's paragraph after the nested table.
  const int32_t afterInner = ParagraphAt(inner->EndParagraphIndex() + 1)->LogPosition();
  // X over the nested table's right cell: down from "top" enters it, leaves it for the outer
  // cell's last paragraph, then the outer table's second row, then the text after the table.
  const int32_t x = LeftOf(in1) + 1;
  PlaceAt(top, x);
  EXPECT_EQ(Down(), in1);
  EXPECT_EQ(Down(), afterInner);
  EXPECT_EQ(RowOf(Down()), RowOf(below));
  EXPECT_EQ(RowOf(Down()), RowOf(outro));
  EXPECT_EQ(RowOf(Up()), RowOf(below));
  EXPECT_EQ(Up(), afterInner);
  EXPECT_EQ(Up(), in1);
}

TEST_F(VerticalMovementFixture, ACaretInMergedCellsStepsOverTheContinuationCells) {
  static_cast<Section*>(control.Model().Sections()->Items(0))->Page().SetHeight(8640);
  story->InsertPlainText(0, u"intro\routro");
  Table* table = story->InsertTable(ParagraphAt(1)->LogPosition(), 3, 1, 2400);
  auto cell = [&](int32_t r) { return table->Rows().Items(r)->Cells().Items(0); };
  cell(0)->SetVerticalMerging(MergingState::Restart);
  cell(1)->SetVerticalMerging(MergingState::Continue);
  cell(2)->SetVerticalMerging(MergingState::Continue);
  control.View().Print();
  Selection& selection = *control.Model().GetSelection();
  // A caret in the second of the three cells: two continuation paragraphs from there on.
  const int32_t inSecond = ParagraphAt(cell(1)->StartParagraphIndex())->LogPosition();
  selection.SetInterval(inSecond, inSecond);
  FieldIsSelectValidator(story).ValidateSelection(selection);
  EXPECT_EQ(selection.ActiveSelection()->LeftOffset(), 2);
  EXPECT_EQ(selection.ActiveSelection()->RightOffset(), -2);
  EXPECT_EQ(Caret().LogPosition(), inSecond + 2);
  // A second item lying wholly in continuation cells is covered.
  selection.SetInterval(0, 2);
  selection.BeginMultiSelection(story);
  selection.SetInterval(inSecond, inSecond + 1);
  FieldIsSelectValidator(story).ValidateSelection(selection);
  EXPECT_TRUE(selection.ActiveSelection()->IsCovered());
  EXPECT_FALSE(selection.First()->IsCovered());
}

TEST_F(VerticalMovementFixture, ExtendingLinesGoesCellByCellOnceTheSelectionSpansCells) {
  // "intro", a 3 by 2 table whose cells hold two paragraphs each, then "outro".
  static_cast<Section*>(control.Model().Sections()->Items(0))->Page().SetHeight(8640);
  story->InsertPlainText(0, u"intro\routro");
  Table* table = story->InsertTable(ParagraphAt(1)->LogPosition(), 3, 2, 1200);
  auto cell = [&](int32_t r, int32_t c) { return table->Rows().Items(r)->Cells().Items(c); };
  for (int32_t r = 2; r >= 0; --r)
    for (int32_t c = 1; c >= 0; --c)
      story->InsertPlainText(ParagraphAt(cell(r, c)->StartParagraphIndex())->LogPosition(),
                             u"a" + core::IntToStr(r) + core::IntToStr(c) + u"\rb");
  control.View().Print();
  auto startOf = [&](int32_t r, int32_t c) {
    return ParagraphAt(cell(r, c)->StartParagraphIndex())->LogPosition();
  };
  auto endOf = [&](int32_t r, int32_t c) {
    return ParagraphAt(cell(r, c)->EndParagraphIndex())->EndLogPosition() + 1;
  };
  const int32_t leftX = LeftOf(startOf(0, 0)) + 1;
  auto extendDown = [&] {
    ExtendNextLineCommand(&control).Execute();
    return Sel().End();
  };
  // A caret in one cell: extending moves row by row inside it, to the right edge.
  PlaceAt(startOf(0, 0), leftX);
  Sel().SetStartCell(startOf(0, 0));
  EXPECT_EQ(extendDown(), startOf(0, 0) + 5);
  // Once the selection covers two cells, extending down takes the cells below, whatever
  // row of the cell the caret is on.
  PlaceAt(startOf(0, 0), leftX);
  Sel().SetStartCell(startOf(0, 0));
  Sel().SetEnd(startOf(0, 1) + 1);
  Sel().UpdateTableSelectionEnd(Sel().End(), false);
  ASSERT_FALSE(Sel().SelectedCells()->SelectedOnlyOneCell());
  Caret().Invalidate();
  Caret().SetX(LeftOf(startOf(0, 1)) + 1);
  extendDown();
  EXPECT_EQ(Sel().SelectedCells()->RowsCount(), 2);
  EXPECT_EQ(Sel().End(), endOf(1, 1));
  // A selection begun above the table: it reaches the table's start, then each extension
  // takes the next table row (from the row before a selection end at a row's start).
  PlaceAt(0, leftX);
  Sel().SetStartCell(0);
  EXPECT_EQ(extendDown(), startOf(0, 0));
  EXPECT_EQ(extendDown(), endOf(0, 1));
  EXPECT_EQ(extendDown(), endOf(1, 1));
  EXPECT_EQ(extendDown(), endOf(2, 1));
  // Without extending, the same caret goes row by row.
  PlaceAt(startOf(0, 0), leftX);
  EXPECT_EQ(Down(), startOf(0, 0) + 4);
}

TEST_F(VerticalMovementFixture, LinesGoToThePageRowAboveOrBelowWhenRowsHoldSeveralPages) {
  String text;
  for (int i = 0; i < 40; ++i) text += (i ? u"\r" : u"") + String(u"line ") + core::IntToStr(i);
  story->InsertPlainText(0, text);
  control.View().Print();
  const PageCollection& pages = control.View().DocumentLayout().Pages;
  ASSERT_GE(pages.Count(), 4);
  // Two pages to a row.
  control.View().SetViewSize(2 * pages.Items(0)->Bounds.Width() + 30, 0);
  auto firstOf = [&](int32_t page) {
    return pages.Items(page)->GetFirstPosition(story).LogPosition;
  };
  auto lastOf = [&](int32_t page) { return firstOf(page + 1) - 3; };
  // Down from the last row of the left page enters the left page below, from the right
  // page the right one; up comes back.
  PlaceAt(lastOf(0), LeftOf(lastOf(0)));
  EXPECT_EQ(RowOf(Down()), RowOf(firstOf(2)));
  EXPECT_EQ(RowOf(Up()), RowOf(lastOf(0)));
  PlaceAt(lastOf(1), LeftOf(lastOf(1)));
  EXPECT_EQ(RowOf(Down()), RowOf(firstOf(3)));
  EXPECT_EQ(RowOf(Up()), RowOf(lastOf(1)));
}

}  // namespace
}  // namespace qv::wp
