// The table undo steps that select inserted rows and columns through the editor control,
// and the cell-properties step that finds its cell by paragraph and nesting level.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_cell_history_items.h"
#include "wordprocessor/model/tables/table_cell_properties.h"
#include "wordprocessor/model/tables/table_selection_history_items.h"
#include "wordprocessor/model/tests/full_model_fixtures.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {
namespace table_selection_history_items_test {

// Records what the commands were asked to select.
class RecordingControl : public ITableSelectionControl {
 public:
  // Keeps the address of the row collection, not a copy, so a test can check that the command got
  // the rows of the very table it named. Columns tells the two commands apart.
  struct Call {
    bool Columns;
    const TableRowCollection* Rows;
    int32_t Start, End;
  };
  void SelectTableColumns(TableRowCollection& rows, int32_t start, int32_t end) override {
    calls.push_back({true, &rows, start, end});
  }
  void SelectTableRows(TableRowCollection& rows, int32_t start, int32_t end) override {
    calls.push_back({false, &rows, start, end});
  }
  std::vector<Call> calls;
};

struct TwoTables {
  TwoTables() {
    model.AppendParagraphs(story, {u"before", u"after"});
    outer = story->InsertTable(LastParagraphPosition(), 2, 2);
    // A one-cell table inside the outer table's first cell.
    inner = story->InsertTable(ParagraphPosition(CellAt(outer, 0, 0)->StartParagraphIndex()), 1, 1);
  }
  // Cells report paragraph indexes while InsertTable takes a position. The position is looked up
  // at the time of the call, since inserting a table moves the text behind it.
  int32_t ParagraphPosition(int32_t index) {
    return story->Paragraphs().GetItem(index)->LogPosition();
  }
  int32_t LastParagraphPosition() { return ParagraphPosition(story->Paragraphs().Count() - 1); }
  static TableCell* CellAt(Table* table, int32_t row, int32_t cell) {
    return table->Rows().Items(row)->Cells().Items(cell);
  }
  test::FullModel model;
  PieceTable* story = model.Main();
  Table* outer;
  Table* inner;
};

TEST(TableSelectionHistoryItemsTest, SelectionItemsRunTheControlsCommandsOnRedoOnly) {
  TwoTables t;
  RecordingControl control;
  {
    // The transaction joins both items into one undo step. It closes with this block, before the
    // checks, so a single Undo and a single Redo cover both.
    HistoryTransaction transaction(t.model.History());
    auto rows = std::make_unique<SelectTableRowHistoryItem>(t.story);
    rows->TableIndex = t.outer->Index();
    rows->StartRowIndex = rows->EndRowIndex = 1;
    rows->Control = &control;
    auto columns = std::make_unique<SelectTableColumnsHistoryItem>(t.story);
    columns->TableIndex = t.inner->Index();
    columns->StartColumnIndex = 0;
    // The inner table has one column, yet the control must receive the 2 as given: the item passes
    // the range on without fitting it to the table.
    columns->EndColumnIndex = 2;
    columns->Control = &control;
    // Adding an item hands it to the history but does not run it; Execute does. If adding ran it
    // too, there would be four calls below instead of two.
    t.model.AddHistoryItem(std::move(rows))->Execute();
    t.model.AddHistoryItem(std::move(columns))->Execute();
  }
  ASSERT_EQ(control.calls.size(), 2u);
  EXPECT_FALSE(control.calls[0].Columns);
  EXPECT_EQ(control.calls[0].Rows, &t.outer->Rows());
  EXPECT_EQ(control.calls[0].Start, 1);
  EXPECT_TRUE(control.calls[1].Columns);
  EXPECT_EQ(control.calls[1].Rows, &t.inner->Rows());
  EXPECT_EQ(control.calls[1].End, 2);
  t.model.Undo();
  EXPECT_EQ(control.calls.size(), 2u);
  // Undo leaves the selection alone, and redo runs both commands again: 2 + 2 = 4.
  t.model.Redo();
  EXPECT_EQ(control.calls.size(), 4u);
}

TEST(TableSelectionHistoryItemsTest, CellPropertiesStepFindsTheCellByParagraphAndLevel) {
  TwoTables t;
  TableCell* innerCell = TwoTables::CellAt(t.inner, 0, 0);
  TableCell* outerCell = TwoTables::CellAt(t.outer, 0, 0);
  // This paragraph lies in the inner cell and also in the outer cell around it, so the index alone
  // is ambiguous and the nesting level has to decide.
  const int32_t paragraph = innerCell->StartParagraphIndex();
  EXPECT_EQ(TableCellPropertiesChangedHistoryItem(t.story, paragraph, t.inner->NestedLevel())
                .FindCell(),
            innerCell);
  EXPECT_EQ(TableCellPropertiesChangedHistoryItem(t.story, paragraph, t.outer->NestedLevel())
                .FindCell(),
            outerCell);
  EXPECT_THROW(TableCellPropertiesChangedHistoryItem(t.story, -1, 0), RichTextException);
  // Level 7 is deeper than either table, so no cell matches, and that is an error and not a null
  // result.
  EXPECT_THROW(TableCellPropertiesChangedHistoryItem(t.story, paragraph, 7).FindCell(),
               RichTextException);

  // A change of the nested cell is undone and redone on that cell.
  innerCell->Properties().SetNoWrap(true);
  EXPECT_TRUE(innerCell->Properties().UseNoWrap());
  t.model.Undo();
  EXPECT_FALSE(innerCell->Properties().UseNoWrap());
  // The outer cell shares the paragraph, so a step that mixed up the levels could show here.
  EXPECT_FALSE(outerCell->Properties().UseNoWrap());
  t.model.Redo();
  EXPECT_TRUE(innerCell->Properties().UseNoWrap());
}

}  // namespace table_selection_history_items_test
}  // namespace qv::wp
