// A cell's property change as an undo step that finds the cell again.
#include "wordprocessor/model/tables/table_cell_history_items.h"

#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_cell_properties.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {

TableCellPropertiesChangedHistoryItem::TableCellPropertiesChangedHistoryItem(
    wp::PieceTable* pieceTable, int32_t firstCellParagraphIndex, int32_t nestedLevel)
    : IndexChangedHistoryItemCore(pieceTable),
      firstCellParagraphIndex_(firstCellParagraphIndex),
      nestedLevel_(nestedLevel) {
  // Only the upper bound is tested when the cell is looked up, so a negative index has to be
  // stopped here.
  if (firstCellParagraphIndex < 0)
    RaiseArgumentException(u"firstCellParagraphIndex", firstCellParagraphIndex);
}

TableCell* TableCellPropertiesChangedHistoryItem::LookupCell() const {
  auto* pieceTable = static_cast<wp::PieceTable*>(PieceTable());
  // The paragraph count may have shrunk since the step was made; an index past the end gives null
  // instead of reaching GetItem.
  if (firstCellParagraphIndex_ >= pieceTable->Paragraphs().Count()) return nullptr;
  const auto* paragraph =
      static_cast<const Paragraph*>(pieceTable->Paragraphs().GetItem(firstCellParagraphIndex_));
  auto* cell = static_cast<TableCell*>(paragraph->GetCellCore());
  // Climbs from the innermost table outwards: for level 1, a paragraph in a level 2 table takes
  // one step to the parent cell. With no cell at that level the climb ends in null.
  while (cell && cell->GetTable()->NestedLevel() != nestedLevel_)
    cell = cell->GetTable()->ParentCell();
  return cell;
}

TableCell* TableCellPropertiesChangedHistoryItem::FindCell() const {
  TableCell* cell = LookupCell();
  if (!cell) RaiseInternalError();
  return cell;
}

// Looks the cell up on each call and keeps no pointer, so a replaced cell object does no harm.
IndexBasedObject* TableCellPropertiesChangedHistoryItem::GetObject() const {
  return &FindCell()->Properties();
}

}  // namespace qv::wp
