// The story's table operations: inserting a table over new paragraphs, moving a paragraph
// indent into the table, normalising the tables after reading, and deleting tables, rows and
// cells with or without their paragraphs. Each runs in a model update; what records history
// runs in one history transaction.
#include <climits>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/exception.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/formatting/width_units.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_cell_properties.h"
#include "wordprocessor/model/tables/table_cells_manager.h"
#include "wordprocessor/model/tables/table_history_items.h"
#include "wordprocessor/model/tables/table_infos.h"
#include "wordprocessor/model/tables/table_properties.h"

namespace qv::wp {

namespace piece_table_tables_impl {

// The body inside a model update and a history transaction, both closed also on failure.
template <typename Body>
void InUpdateAndTransaction(PieceTable& story, Body body) {
  CustomDocumentModel* model = story.SimplePieceTable::DocumentModel();
  InModelBatch(model, [&] {
    // The transaction lives inside the batch body, so it is destroyed before the model update
    // ends, also when body throws.
    HistoryTransaction transaction(model->History());
    body();
  });
}

// Ownership of the item passes to AddAndExecuteTableItem; the raw pointer it gives back is carried
// out of the lambda through result.
template <typename Item>
Item* ExecuteInTransaction(PieceTable& story, std::unique_ptr<Item> item) {
  Item* result = nullptr;
  InUpdateAndTransaction(story, [&] { result = AddAndExecuteTableItem(story, std::move(item)); });
  return result;
}

// The cell of the row whose first grid column is `column`; null when no cell starts there.
TableCell* CellStartingAt(const TableRow& row, int32_t column) {
  // A row with GridBefore 1 and spans 2, 1, 3 has cells starting at columns 1, 3 and 4. Asking for
  // 4 gives the third cell; asking for 2 steps from 1 to 3, passes the column and ends with null.
  // The sum is 64-bit so that large spans cannot overflow it.
  int64_t start = row.GridBefore();
  for (int32_t i = 0; i < row.Cells().Count() && start <= column; ++i) {
    TableCell* cell = row.Cells().Items(i);
    if (start == column) return cell;
    start += cell->ColumnSpan();
  }
  return nullptr;
}

// Accepts a row index outside the table, since row deletion asks for the rows one above and up to
// two below without checking that they exist.
TableCell* CellStartingAt(const Table& table, int32_t rowIndex, int32_t column) {
  if (rowIndex < 0 || rowIndex >= table.Rows().Count()) return nullptr;
  return CellStartingAt(*table.Rows().Items(rowIndex), column);
}

}  // namespace piece_table_tables_impl

using namespace piece_table_tables_impl;

// Inserting tables.

Table* PieceTable::InsertTable(int32_t logPosition, int32_t rowCount, int32_t cellCount) {
  return InsertTable(logPosition, rowCount, cellCount, TableAutoFitBehaviorType::AutoFitToContents,
                     INT32_MIN);
}

Table* PieceTable::InsertTable(int32_t logPosition, int32_t rowCount, int32_t cellCount,
                               int32_t fixedColumnWidth) {
  return InsertTable(logPosition, rowCount, cellCount, TableAutoFitBehaviorType::FixedColumnWidth,
                     fixedColumnWidth);
}

Table* PieceTable::InsertTable(int32_t logPosition, int32_t rowCount, int32_t cellCount,
                               TableAutoFitBehaviorType autoFitBehavior, int32_t fixedColumnWidth,
                               int32_t outerColumnWidth, bool forceVisible,
                               bool matchHorizontalTableIndentsToTextEdge) {
  // The counts are checked before the model is touched, so a rejected call leaves the document as
  // it was.
  if (rowCount <= 0) throw core::ArgumentNullException(u"ARowCount");
  if (cellCount <= 0) throw core::ArgumentNullException(u"ACellCount");
  // One paragraph per cell: a count beyond the paragraph index range cannot be built.
  const int64_t paragraphCount = int64_t{rowCount} * cellCount;
  // The product is taken in 64 bits: 50000 rows of 50000 cells make 2500000000, which is above
  // INT32_MAX and would not fit the 32-bit count passed on below.
  if (paragraphCount > INT32_MAX) throw core::ArgumentNullException(u"ACellCount");
  Table* table = nullptr;
  InModelBatch(SimplePieceTable::DocumentModel(), [&] {
    {
      // Closes at the end of this inner scope while the model batch stays open, so the layout
      // reset below comes after the transaction but within the same update.
      HistoryTransaction transaction(SimplePieceTable::DocumentModel()->History());
      int32_t paragraphIndex = FindParagraphIndex(logPosition);
      // The table has to begin at a paragraph start. If paragraph 4 starts at 100 and logPosition
      // is 105, a paragraph is inserted at 105 and the table begins with paragraph 5 at position
      // 106.
      if (Paragraphs().GetItem(paragraphIndex)->LogPosition() != logPosition) {
        InsertParagraph(logPosition, forceVisible);
        ++paragraphIndex;
        ++logPosition;
      }
      // The cell paragraphs must exist before the conversion, which only wraps them: 2 rows of 3
      // cells at index 5 take paragraphs 5 to 10.
      InsertParagraphs(logPosition, static_cast<int32_t>(paragraphCount), forceVisible);
      ConvertParagraphsToTable(paragraphIndex, rowCount, cellCount);
      // The conversion returns nothing, so the new table is reached through the cell that now
      // holds its first paragraph.
      table = GetTableCellsManager().GetCell(paragraphIndex)->GetTable();
      table->InitializeColumnWidths(autoFitBehavior, fixedColumnWidth, outerColumnWidth,
                                    matchHorizontalTableIndentsToTextEdge);
      ValidateTableIndent(table);
    }
    // The table's paragraphs laid out anew, the layout resuming there as after any insertion;
    // resetting every paragraph of the story made each table cost the whole document.
    using A = DocumentModelChangeAction;
    ApplyChangesCore({A::Redraw, A::ResetPrimaryLayout, A::ResetSecondaryLayout,
                      A::ResetSelectionLayout, A::ResetCaretInputPositionFormatting,
                      A::ForceResetHorizontalRuler, A::ForceResetVerticalRuler},
                     Paragraphs().GetItem(table->StartParagraphIndex())->FirstRunIndex(),
                     Paragraphs().GetItem(table->EndParagraphIndex())->LastRunIndex());
    // First row, first column, no column banding.
    table->SetTableLook(37);
  });
  return table;
}

// Opens a batch but no transaction of its own. InsertTable calls it inside the transaction it
// already holds, which keeps the conversion together with the inserted paragraphs.
void PieceTable::ConvertParagraphsToTable(int32_t firstParagraphIndex, int32_t rowCount,
                                          int32_t cellCount) {
  InModelBatch(SimplePieceTable::DocumentModel(), [&] {
    AddAndExecuteTableItem(*this, std::make_unique<CreateTableHistoryItem>(
                                      this, firstParagraphIndex, rowCount, cellCount));
  });
}

void PieceTable::ConvertParagraphsIntoTableRow(TableRow* row, int32_t firstParagraphIndex,
                                               int32_t paragraphCount) {
  ExecuteInTransaction(*this, std::make_unique<ConvertParagraphsIntoTableRowHistoryItem>(
                                  this, row, firstParagraphIndex, paragraphCount));
}

// The first paragraph alone decides: if it has no indent, the table is left as it is, whatever the
// later paragraphs carry. Otherwise its left indent becomes the table's and all paragraphs of the
// table lose theirs. With a left indent of 720 and a first-line indent of 360, the table gets 720
// and the 360 is dropped.
void PieceTable::ValidateTableIndent(Table* table) {
  const int32_t start = table->StartParagraphIndex();
  // A table without a first cell reports -1 and has no paragraph to read an indent from.
  if (start < 0) return;
  SimpleParagraph* first = Paragraphs().GetItem(start);
  const int32_t leftIndent = first->LeftIndent();
  if (leftIndent == 0 && first->FirstLineIndent() == 0 &&
      first->FirstLineIndentType() == RichTextParagraphFirstLineIndent::None)
    return;
  InModelBatch(SimplePieceTable::DocumentModel(), [&] {
    // A first paragraph with just a first-line indent still gets the paragraphs cleared, but the
    // table keeps the indent it had.
    if (leftIndent != 0) {
      WidthUnit& indent = table->GetTableProperties().TableIndent();
      indent.SetType(WidthUnitType::ModelUnits);
      indent.SetValue(leftIndent);
    }
    for (int32_t i = start; i <= table->EndParagraphIndex(); ++i) {
      SimpleParagraph* paragraph = Paragraphs().GetItem(i);
      paragraph->SetLeftIndent(0);
      paragraph->SetFirstLineIndent(0);
      paragraph->SetFirstLineIndentType(RichTextParagraphFirstLineIndent::None);
    }
  });
}

// Normalising after reading.

void PieceTable::FixTables() {
  InModelBatch(SimplePieceTable::DocumentModel(), [&] {
    // A reader can leave rows without cells and tables without rows; no step below can
    // place or measure them.
    for (int32_t t = tables_->Count() - 1; t >= 0; --t) {
      // Counting down keeps the indexes still to be visited valid, because a removal moves only
      // the tables after it; the row loop relies on the same.
      Table* table = tables_->Items(t);
      for (int32_t r = table->Rows().Count() - 1; r >= 0; --r)
        if (table->Rows().Items(r)->Cells().Count() == 0) DeleteEmptyTableRowCore(t, r);
      // Tested after the row loop, which may have just taken the last row: a table of two empty
      // rows is dropped here.
      if (table->Rows().Count() == 0) DeleteTableFromTableCollection(table);
    }
    // Starts once all tables are pruned, so the steps in this loop meet no empty row or table.
    for (int32_t t = 0; t < tables_->Count(); ++t) {
      Table* table = tables_->Items(t);
      table->Normalize();
      table->NormalizeRows();
      table->NormalizeTableGrid();
      table->NormalizeCellColumnSpans();
    }
  });
}

// Deleting rows and cells.

void PieceTable::DeleteTableRowWithContent(TableRow* row) {
  Table* table = row->Table();
  // A row without cells covers no text, and asking it for its paragraph range would go through a
  // missing first cell, so just the row is removed.
  if (!row->FirstCell()) {
    DeleteEmptyTableRowCore(table->Index(), row->IndexInTable());
    return;
  }
  InUpdateAndTransaction(*this, [&] {
    // Both positions are read while the row still has its cells; once it is deleted it can no
    // longer name its paragraphs.
    const int32_t start = Paragraphs().GetItem(row->StartParagraphIndex())->LogPosition();
    const int32_t end = Paragraphs().GetItem(row->EndParagraphIndex())->EndLogPosition();
    DeleteEmptyTableRowCore(table->Index(), row->IndexInTable());
    // The end position belongs to the range, hence the + 1: 40 to 59 is a length of 20. The last
    // argument is true when the range reaches the document's end, here when DocumentEndLogPosition
    // is 60 or less.
    DeleteContent(start, end - start + 1, end + 1 >= DocumentEndLogPosition());
  });
}

// Needs a table with cells in its first and last rows, as the text range is measured from them
// before the structure goes.
void PieceTable::DeleteTableWithContent(Table* table) {
  InUpdateAndTransaction(*this, [&] {
    const int32_t start = Paragraphs().GetItem(table->StartParagraphIndex())->LogPosition();
    const int32_t end = Paragraphs().GetItem(table->EndParagraphIndex())->EndLogPosition();
    const int32_t length = end - start + 1;
    {
      // The range is scoped to this block and released before DeleteContent alters the runs it
      // refers to. Passing true lifts the end test in ShouldDeleteTable, leaving just the test of
      // the range's start.
      std::unique_ptr<RunInfo> info = ObtainAffectedRunInfo(start, length);
      DeleteSelectedTables(*info, true);
    }
    DeleteContent(start, length, end + 1 >= DocumentEndLogPosition());
  });
}

// Removes the row's structure and leaves its text: the cells go first, with vertical merges
// repaired around them, then the row. The row may still have cells when this is called.
void PieceTable::DeleteEmptyTableRowCore(int32_t tableIndex, int32_t rowIndex) {
  InUpdateAndTransaction(*this, [&] {
    Table* table = tables_->Items(tableIndex);
    TableRow* row = table->Rows().Items(rowIndex);
    // A row without cells resets the layout from the table's start (or the story's).
    const int32_t firstParagraph =
        row->FirstCell() ? row->StartParagraphIndex() : table->StartParagraphIndex();
    // Worked out before the loop, because the row loses its cells there and with them its link to
    // a paragraph.
    const int32_t runIndex =
        firstParagraph >= 0 ? Paragraphs().GetItem(firstParagraph)->FirstRunIndex() : 0;
    // Right to left, so that removing cell i changes neither the index nor the start column of the
    // cells still to come; both depend only on what lies to their left.
    for (int32_t i = row->Cells().Count() - 1; i >= 0; --i) {
      TableCell* cell = row->Cells().Items(i);
      const MergingState merging = cell->VerticalMerging();
      if (merging != MergingState::None) {
        // Cells of one vertical merge are matched by grid column, not by cell index, since rows
        // may divide the grid differently.
        const int32_t column = cell->GetStartColumnIndexConsiderRowGrid();
        TableCell* lower = CellStartingAt(*table, rowIndex + 1, column);
        if (merging == MergingState::Continue) {
          // The merge ends here when nothing below continues it: a head left alone is none.
          TableCell* previous = CellStartingAt(*table, rowIndex - 1, column);
          // With a Restart in row 1 and a Continue in row 2 alone, deleting row 2 turns row 1 to
          // None. If row 3 continues too, row 1 stays the head.
          if (previous && previous->VerticalMerging() == MergingState::Restart &&
              (!lower || lower->VerticalMerging() != MergingState::Continue))
            previous->SetVerticalMerging(MergingState::None);
        } else if (lower) {
          // The cell below takes over the head of the merge.
          const TableCell* afterNext = CellStartingAt(*table, rowIndex + 2, column);
          // With a Restart in row 1 and Continue in rows 2 and 3, deleting row 1 makes row 2 the
          // Restart. With nothing continuing in row 3, row 2 becomes None.
          lower->SetVerticalMerging(afterNext &&
                                            afterNext->VerticalMerging() == MergingState::Continue
                                        ? MergingState::Restart
                                        : MergingState::None);
        }
      }
      // The table is asked for its index again at each cell, because tableIndex may be out of date
      // once nested tables have been removed.
      DeleteTableCellWithNestedTables(table->Index(), rowIndex, i);
    }
    auto item = std::make_unique<DeleteTableRowHistoryItem>(this, table->Index(), rowIndex);
    item->SetRunIndex(runIndex);
    AddAndExecuteTableItem(*this, std::move(item));
  });
}

void PieceTable::DeleteTableCellWithNestedTables(int32_t tableIndex, int32_t rowIndex,
                                                 int32_t cellIndex) {
  InUpdateAndTransaction(*this, [&] {
    Table* table = tables_->Items(tableIndex);
    const TableCell* cell = table->Rows().Items(rowIndex)->Cells().Items(cellIndex);
    // Only the tables inside the cell: its own table stays whatever the cell's range covers.
    std::unique_ptr<RunInfo> info = GetRunInfoByTableCell(*cell);
    // Starting one level below the cell's own table keeps that table out of the subtree: for a
    // table at level 0, the search begins at level 1.
    std::unique_ptr<TableCellNode> inside = tableCellsManager_->GetCellSubTree(
        cell->StartParagraphIndex(), cell->EndParagraphIndex(), table->NestedLevel() + 1);
    if (inside) DeleteTablesByNestedLevel(*inside, *info, false);
    // Deleted tables before this one in the collection move it forward.
    DeleteEmptyTableCellCore(table->Index(), rowIndex, cellIndex);
  });
}

// Takes no care of tables inside the cell; DeleteTableCellWithNestedTables removes those before it
// comes here.
void PieceTable::DeleteEmptyTableCellCore(int32_t tableIndex, int32_t rowIndex, int32_t cellIndex) {
  ExecuteInTransaction(*this, std::make_unique<DeleteEmptyTableCellHistoryItem>(
                                  this, tableIndex, rowIndex, cellIndex));
}

// Deleting tables.

void PieceTable::DeleteSelectedTables(const RunInfo& runInfo, bool documentLastParagraphSelected) {
  // An empty range deletes nothing, unless the document's last paragraph counts as selected.
  if (runInfo.Start.LogPosition == runInfo.End.LogPosition && !documentLastParagraphSelected)
    return;
  std::unique_ptr<TableCellNode> tree = tableCellsManager_->GetCellSubTree(
      runInfo.NormalizedStart().ParagraphIndex, runInfo.NormalizedEnd().ParagraphIndex, 0);
  // Leaving here, before a transaction is opened, keeps the history untouched for a range without
  // table cells.
  if (!tree) return;
  InUpdateAndTransaction(
      *this, [&] { DeleteTablesByNestedLevel(*tree, runInfo, documentLastParagraphSelected); });
}

void PieceTable::DeleteTablesByNestedLevel(const TableCellNode& node, const RunInfo& runInfo,
                                           bool documentLastParagraphSelected) {
  // Deleting a table takes its cells out of the tree: they all follow its first cell among
  // the siblings, so the children not yet visited keep their places.
  for (int32_t i = node.ChildCount() - 1; i >= 0; --i) {
    const TableCellNode* child = node.Child(i);
    // Depth first: tables nested in this cell are handled while the cell that holds them still
    // exists.
    if (child->ChildCount() > 0)
      DeleteTablesByNestedLevel(*child, runInfo, documentLastParagraphSelected);
    TableCell* cell = child->Cell();
    // A table is judged once, at its first cell; its other cells just lead to the tables nested in
    // them.
    if (!cell || !cell->IsFirstCellInTable()) continue;
    Table* table = cell->GetTable();
    if (ShouldDeleteTable(*table, runInfo, documentLastParagraphSelected)) DeleteTableCore(table);
  }
}

// A table goes only if the range covers all its runs. For a table over runs 10 to 30, a range of 5
// to 30 is enough, 12 to 40 is not, and 5 to 28 is enough only with documentLastParagraphSelected,
// which waives the end test.
bool PieceTable::ShouldDeleteTable(const Table& table, const RunInfo& runInfo,
                                   bool documentLastParagraphSelected) const {
  const int32_t tableStart = Paragraphs().GetItem(table.StartParagraphIndex())->FirstRunIndex();
  const int32_t tableEnd = Paragraphs().GetItem(table.EndParagraphIndex())->LastRunIndex();
  return runInfo.NormalizedStart().RunIndex <= tableStart &&
         (runInfo.NormalizedEnd().RunIndex >= tableEnd || documentLastParagraphSelected);
}

void PieceTable::DeleteTableCore(Table* table) {
  ExecuteInTransaction(*this, std::make_unique<DeleteTableHistoryItem>(this, table));
}

// FixTables uses this for a table that has lost its rows; tables found through a cell are deleted
// by DeleteTableCore.
void PieceTable::DeleteTableFromTableCollection(Table* table) {
  ExecuteInTransaction(*this,
                       std::make_unique<DeleteTableFromTableCollectionHistoryItem>(this, table));
}

// Rows between tables and cell ranges.

void PieceTable::MoveTableRowToOtherTable(Table* targetTable, TableRow* row) {
  ExecuteInTransaction(
      *this, std::make_unique<MoveTableRowToOtherTableHistoryItem>(this, targetTable, row));
}

void PieceTable::ChangeCellStartParagraphIndex(TableCell* cell, int32_t paragraphIndex) {
  ExecuteInTransaction(*this, std::make_unique<ChangeCellStartParagraphIndexHistoryItem>(
                                  this, cell, paragraphIndex));
}

void PieceTable::ChangeCellEndParagraphIndex(TableCell* cell, int32_t paragraphIndex) {
  ExecuteInTransaction(
      *this, std::make_unique<ChangeCellEndParagraphIndexHistoryItem>(this, cell, paragraphIndex));
}

// Cell ranges.

std::unique_ptr<RunInfo> PieceTable::GetRunInfoByTableCell(const TableCell& cell) {
  // Spans from the first paragraph's start to the last one's end, so a table nested in the cell
  // meets both tests of ShouldDeleteTable without the last-paragraph flag.
  auto info = std::make_unique<RunInfo>(this);
  info->Start = DocumentModelPosition::FromParagraphStart(this, cell.StartParagraphIndex());
  info->End = DocumentModelPosition::FromParagraphEnd(this, cell.EndParagraphIndex());
  return info;
}

// Table styles.

void PieceTable::ApplyTableStyleCore(const std::vector<Table*>& tables, int32_t styleIndex) {
  // One transaction around the loop makes the style change of all the tables a single history
  // step.
  InUpdateAndTransaction(*this, [&] {
    for (Table* table : tables) {
      // Direct formatting is cleared first, since values set on the table or its cells would
      // otherwise take precedence over the new style.
      ResetTableAllUse(table);
      table->SetStyleIndex(styleIndex);
    }
  });
}

void PieceTable::ResetTableAllUse(Table* table) {
  InModelBatch(SimplePieceTable::DocumentModel(), [&] {
    // The complement selects all options but the two named, so the table look and the preferred
    // width survive, as does the preferred width of each cell below.
    table->GetTableProperties().ResetUse(~(TablePropertiesOptions::MaskUseTableLook |
                                           TablePropertiesOptions::MaskUsePreferredWidth));
    table->ForEachCell([](TableCell& cell) {
      cell.Properties().ResetUse(~TableCellPropertiesOptions::MaskUsePreferredWidth);
    });
    TableConditionalFormattingReset(table).ResetFromRow(0);
    const int32_t start = table->StartParagraphIndex();
    // Leaves the lambda only. A table without cells has no runs to lay out again, but its
    // properties have been reset by now.
    if (start < 0) return;
    using A = DocumentModelChangeAction;
    ApplyChangesCore({A::Redraw, A::ResetPrimaryLayout, A::ResetSecondaryLayout, A::ResetRuler},
                     Paragraphs().GetItem(start)->FirstRunIndex(),
                     Paragraphs().GetItem(table->EndParagraphIndex())->LastRunIndex());
  });
}

}  // namespace qv::wp
