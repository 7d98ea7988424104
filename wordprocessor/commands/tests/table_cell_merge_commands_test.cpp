// Merging a block of cells (spans, merge marks, contents in reading order, the merged cell
// selected) and splitting cells with and without merging first; the Split Cells form's first
// values.
#include <gtest/gtest.h>

#include <memory>

#include "wordprocessor/commands/table_cell_format_commands.h"
#include "wordprocessor/commands/table_cell_merge_commands.h"
#include "wordprocessor/commands/tests/commands_test_control.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/editing/run_property_modifiers.h"
#include "wordprocessor/model/editing/selected_table_cells.h"
#include "wordprocessor/model/sections/section_infos.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_infos.h"

namespace qv::wp {
namespace {

// A 3 x 3 table after a first paragraph, cells "a" to "i" (the centre one empty).
class CellMergeFixture : public ::testing::Test {
 protected:
  CellMergeFixture() : story(static_cast<PieceTable*>(control.Model().MainPart())) {
    story->InsertPlainText(0, u"before\r");
    table = story->InsertTable(story->Paragraphs().GetItem(1)->LogPosition(), 3, 3);
    const char16_t* texts[] = {u"a", u"b", u"c", u"d", u"", u"f", u"g", u"h", u"i"};
    for (int32_t i = 8; i >= 0; --i)
      if (*texts[i]) story->InsertText(Start(Cell(i / 3, i % 3)), texts[i]);
    control.View().Print();
    control.Model().History()->Clear();
  }
  TableCell* Cell(int32_t row, int32_t column) {
    return table->Rows().Items(row)->Cells().Items(column);
  }
  int32_t Start(TableCell* cell) {
    return story->Paragraphs().GetItem(cell->StartParagraphIndex())->LogPosition();
  }
  String TextOf(TableCell* cell) {
    String text;
    for (int32_t p = cell->StartParagraphIndex(); p <= cell->EndParagraphIndex(); ++p) {
      const SimpleParagraph& paragraph = *story->Paragraphs().GetItem(p);
      for (int32_t r = paragraph.FirstRunIndex(); r < paragraph.LastRunIndex(); ++r)
        text += story->GetRunText(r);
      if (p < cell->EndParagraphIndex()) text += u"|";
    }
    return text;
  }
  Selection& Sel() { return *control.Model().GetSelection(); }
  bool Enabled(RichTextCommand& command) {
    DefaultCommandUIState state;
    command.UpdateUIState(state);
    return state.Enabled();
  }

  CommandsTestControl control;
  PieceTable* story;
  Table* table = nullptr;
};

TEST_F(CellMergeFixture, ABlockMergesIntoItsTopLeftCellInReadingOrder) {
  MergeTableCellsCommand merge(&control);
  Sel().ManuallySetTableSelectionStructureAndChangeSelection(Cell(1, 1), Cell(1, 1));
  EXPECT_FALSE(Enabled(merge));
  Sel().ManuallySetTableSelectionStructureAndChangeSelection(Cell(0, 0), Cell(1, 1));
  ASSERT_TRUE(Enabled(merge));
  merge.Execute();
  TableCell* merged = Cell(0, 0);
  EXPECT_EQ(merged->ColumnSpan(), 2);
  EXPECT_EQ(merged->VerticalMerging(), MergingState::Restart);
  EXPECT_EQ(Cell(1, 0)->VerticalMerging(), MergingState::Continue);
  // The empty cell left no paragraph of its own.
  EXPECT_EQ(TextOf(merged), u"a|b|d");
  EXPECT_EQ(Sel().NormalizedStart(), Start(merged));
  EXPECT_EQ(control.Model().History()->Count(), 1);
  control.Model().Undo();
  EXPECT_EQ(table->Rows().Items(0)->Cells().Count(), 3);
}

TEST_F(CellMergeFixture, MergingColumnsOnEveryRowNarrowsTheGridAndUndoesWhole) {
  const auto grid = [&] {
    String text;
    for (int32_t r = 0; r < table->Rows().Count(); ++r) {
      const TableCellCollection& cells = table->Rows().Items(r)->Cells();
      for (int32_t c = 0; c < cells.Count(); ++c)
        text += String(u"[") + TextOf(cells.Items(c)) + u":" +
                String(1, static_cast<char16_t>(u'0' + cells.Items(c)->ColumnSpan())) + u"]";
      text += u"/";
    }
    return text;
  };
  const String before = grid();
  // No row keeps the line between the last two columns: their merged cells span one column.
  Sel().ManuallySetTableSelectionStructureAndChangeSelection(Cell(0, 1), Cell(2, 2));
  MergeTableCellsCommand(&control).Execute();
  EXPECT_EQ(grid(), u"[a:1][b|c|f|h|i:1]/[d:1][:1]/[g:1][:1]/");
  EXPECT_EQ(Cell(1, 1)->VerticalMerging(), MergingState::Continue);
  control.Model().Undo();
  EXPECT_EQ(grid(), before);
  control.Model().Redo();
  EXPECT_EQ(grid(), u"[a:1][b|c|f|h|i:1]/[d:1][:1]/[g:1][:1]/");
}

// Whole rows: each cell's paragraphs already follow the cell before in the story and stay
// where they are (a second paragraph and a bold run kept); undo and redo are exact.
TEST_F(CellMergeFixture, AWholeTableMergesItsParagraphsInPlaceAndUndoesExactly) {
  const int32_t d = Cell(1, 0)->EndParagraphIndex();
  story->InsertParagraph(story->Paragraphs().GetItem(d)->EndLogPosition());
  story->InsertText(Start(Cell(1, 0)) + 2, u"d2");
  const int32_t h = Start(Cell(2, 1));
  RunFontBoldModifier bold(true);
  story->ApplyCharacterFormatting(h, 1, bold);
  control.Model().History()->Clear();
  const auto cells = [&] {
    String text;
    for (int32_t r = 0; r < table->Rows().Count(); ++r) {
      for (int32_t c = 0; c < table->Rows().Items(r)->Cells().Count(); ++c)
        text += u"[" + TextOf(Cell(r, c)) + u"]";
      text += u"/";
    }
    return text;
  };
  const String before = cells();
  ASSERT_EQ(before, u"[a][b][c]/[d|d2][][f]/[g][h][i]/");
  const int32_t paragraphs = story->Paragraphs().Count();
  const auto merged = [&] {
    EXPECT_EQ(cells(), u"[a|b|c|d|d2|f|g|h|i]/");
    EXPECT_EQ(story->Paragraphs().Count(), paragraphs - 1);
    const SimpleParagraph& hParagraph =
        *story->Paragraphs().GetItem(Cell(0, 0)->StartParagraphIndex() + 7);
    EXPECT_TRUE(story->Runs().GetItem(hParagraph.FirstRunIndex())->FontBold());
    EXPECT_FALSE(story->Runs().GetItem(hParagraph.FirstRunIndex() - 1)->FontBold());
  };
  Sel().ManuallySetTableSelectionStructureAndChangeSelection(Cell(0, 0), Cell(2, 2));
  MergeTableCellsCommand(&control).Execute();
  merged();
  EXPECT_EQ(Sel().NormalizedStart(), Start(Cell(0, 0)));
  EXPECT_EQ(control.Model().History()->Count(), 1);
  control.Model().Undo();
  EXPECT_EQ(cells(), before);
  EXPECT_EQ(story->Paragraphs().Count(), paragraphs);
  control.Model().Redo();
  merged();
  control.Model().Undo();
  EXPECT_EQ(cells(), before);
}

// Two whole rows of a longer table: the rows below keep their cells and contents.
TEST_F(CellMergeFixture, TwoWholeRowsMergeAndTheRowBelowStays) {
  Sel().ManuallySetTableSelectionStructureAndChangeSelection(Cell(0, 0), Cell(1, 2));
  MergeTableCellsCommand(&control).Execute();
  ASSERT_EQ(table->Rows().Count(), 2);
  EXPECT_EQ(TextOf(Cell(0, 0)), u"a|b|c|d|f");
  ASSERT_EQ(table->Rows().Items(1)->Cells().Count(), 3);
  EXPECT_EQ(TextOf(Cell(1, 0)) + TextOf(Cell(1, 1)) + TextOf(Cell(1, 2)), u"ghi");
  EXPECT_EQ(Cell(1, 0)->StartParagraphIndex(), Cell(0, 0)->EndParagraphIndex() + 1);
}

TEST_F(CellMergeFixture, ARowMergedWithTheRowAboveGoes) {
  Sel().ManuallySetTableSelectionStructureAndChangeSelection(Cell(1, 0), Cell(2, 2));
  MergeTableCellsCommand(&control).Execute();
  EXPECT_EQ(table->Rows().Count(), 2);
  EXPECT_EQ(table->Rows().Items(1)->Cells().Count(), 1);
}

TEST_F(CellMergeFixture, SplitWithMergeFirstMakesTheGridAndTheFormOffersIt) {
  Sel().ManuallySetTableSelectionStructureAndChangeSelection(Cell(0, 0), Cell(1, 1));
  ShowSplitTableCellsFormCommand form(&control);
  control.AcceptForms = true;
  control.FillValueForm = [](ICommandUIState& state) {
    auto& split = dynamic_cast<SplitTableCellsCommand::CommandUIState&>(state);
    SplitTableCellsParameters value = split.Value();
    EXPECT_EQ(value.ColumnsCount, 4);
    EXPECT_EQ(value.RowsCount, 2);
    EXPECT_TRUE(value.MergeCellsBeforeSplit);
    value.ColumnsCount = 3;
    split.SetValue(value);
  };
  form.Execute();
  // 2 x 2 merged, then 3 side by side over 2 rows: the top rows start with 3 cells each.
  ASSERT_EQ(table->Rows().Count(), 3);
  EXPECT_EQ(table->Rows().Items(0)->Cells().Count(), 4);
  EXPECT_EQ(table->Rows().Items(1)->Cells().Count(), 4);
  EXPECT_EQ(control.Model().History()->Count(), 1);
  // The caret at the end of the top-left cell's text.
  EXPECT_EQ(Sel().Length(), 0);
  const SimpleParagraph& last = *story->Paragraphs().GetItem(Cell(0, 0)->EndParagraphIndex());
  EXPECT_EQ(Sel().Start(), last.EndLogPosition());
}

TEST_F(CellMergeFixture, SplitWithoutMergeDividesEachCellAndKeepsTheRows) {
  Sel().ManuallySetTableSelectionStructureAndChangeSelection(Cell(2, 1), Cell(2, 2));
  SplitTableCellsCommand split(&control);
  SplitTableCellsCommand::CommandUIState state(SplitTableCellsParameters{false, 1, 2, false, 1});
  split.ForceExecute(state);
  EXPECT_EQ(table->Rows().Count(), 3);
  EXPECT_EQ(table->Rows().Items(2)->Cells().Count(), 5);
  EXPECT_EQ(table->Rows().Items(1)->Cells().Count(), 3);
  // A state without split parameters runs nothing.
  DefaultCommandUIState plain;
  split.ForceExecute(plain);
  EXPECT_EQ(control.Model().History()->Count(), 1);
}

TEST_F(CellMergeFixture, CellAlignmentSetsBothAlignmentsAndIsCheckedOnlyWhenBothAgree) {
  Sel().ManuallySetTableSelectionStructureAndChangeSelection(Cell(0, 0), Cell(0, 1));
  ToggleTableCellsMiddleCenterAlignmentCommand center(&control);
  DefaultCommandUIState state;
  center.UpdateUIState(state);
  ASSERT_TRUE(state.Enabled());
  EXPECT_FALSE(state.Checked());
  center.Execute();
  for (int32_t c = 0; c < 2; ++c) {
    EXPECT_EQ(Cell(0, c)->VerticalAlignment(), VerticalAlignment::Center) << c;
    EXPECT_EQ(
        static_cast<Paragraph*>(story->Paragraphs().GetItem(Cell(0, c)->StartParagraphIndex()))
            ->Alignment(),
        RichTextParagraphAlignment::Center)
        << c;
  }
  EXPECT_NE(Cell(0, 2)->VerticalAlignment(), VerticalAlignment::Center);
  EXPECT_EQ(control.Model().History()->Count(), 1);
  center.UpdateUIState(state);
  EXPECT_TRUE(state.Checked());
  // The cells agree but one paragraph does not: not checked.
  auto* second =
      static_cast<Paragraph*>(story->Paragraphs().GetItem(Cell(0, 1)->StartParagraphIndex()));
  second->SetAlignment(RichTextParagraphAlignment::Right);
  center.UpdateUIState(state);
  EXPECT_FALSE(state.Checked());
  second->SetAlignment(RichTextParagraphAlignment::Center);
  ToggleTableCellsBottomCenterAlignmentCommand bottom(&control);
  bottom.UpdateUIState(state);
  EXPECT_FALSE(state.Checked());
  // Cells of two vertical alignments: none is checked.
  Sel().ManuallySetTableSelectionStructureAndChangeSelection(Cell(0, 1), Cell(0, 2));
  center.UpdateUIState(state);
  EXPECT_FALSE(state.Checked());
  // Outside the table: off.
  Sel().ClearMultiSelection();
  Sel().SetInterval(0, 0);
  Sel().SetStartCell(0);
  center.UpdateUIState(state);
  EXPECT_FALSE(state.Enabled());
}

// A merge of two whole rows takes the second out; undo brings it back and redo takes it
// out again: each time the row types cached from that row on are recomputed (banding
// moves with the rows), so none of them stays a first row.
TEST_F(CellMergeFixture, UndoAndRedoOfARowMergeRecomputeTheRowTypesFromThatRowOn) {
  const auto cacheFirstRowTypes = [&] {
    for (int32_t r = 0; r < table->Rows().Count(); ++r)
      table->Rows().Items(r)->SetConditionalType(ConditionalRowType::FirstRow);
  };
  const auto recomputedFromRowOne = [&] {
    for (int32_t r = 1; r < table->Rows().Count(); ++r)
      if (table->Rows().Items(r)->ConditionalType() == ConditionalRowType::FirstRow) return false;
    return true;
  };
  Sel().ManuallySetTableSelectionStructureAndChangeSelection(Cell(0, 0), Cell(1, 2));
  MergeTableCellsCommand(&control).Execute();
  ASSERT_EQ(table->Rows().Count(), 2);
  for (int round = 0; round < 2; ++round) {
    cacheFirstRowTypes();
    control.Model().Undo();
    ASSERT_EQ(table->Rows().Count(), 3);
    EXPECT_TRUE(recomputedFromRowOne()) << "undo, round " << round;
    cacheFirstRowTypes();
    control.Model().Redo();
    ASSERT_EQ(table->Rows().Count(), 2);
    EXPECT_TRUE(recomputedFromRowOne()) << "redo, round " << round;
  }
}

}  // namespace
}  // namespace qv::wp
