// Undo steps of table changes.
#include "wordprocessor/model/tables/table_history_items.h"

#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/tables/table.h"

namespace qv::wp {

ChangeTableStyleIndexHistoryItem::ChangeTableStyleIndexHistoryItem(wp::PieceTable* pieceTable,
                                                                   int32_t tableIndex,
                                                                   int32_t oldStyleIndex,
                                                                   int32_t newStyleIndex)
    : RichTextHistoryItem(pieceTable),
      newIndex_(newStyleIndex),
      oldIndex_(oldStyleIndex),
      tableIndex_(tableIndex) {}

wp::Table* ChangeTableStyleIndexHistoryItem::GetTable() const {
  return static_cast<wp::PieceTable*>(PieceTable())->Tables().Items(tableIndex_);
}

void ChangeTableStyleIndexHistoryItem::SetIndex(int32_t styleIndex) {
  GetTable()->SetTableStyleIndexCore(styleIndex);
}

void ChangeTableCellStyleIndexHistoryItem::SetIndex(int32_t styleIndex) {
  GetTable()
      ->Rows()
      .Items(rowIndex_)
      ->Cells()
      .Items(columnIndex_)
      ->SetTableCellStyleIndexCore(styleIndex);
}

}  // namespace qv::wp
