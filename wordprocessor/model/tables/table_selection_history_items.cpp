// Selecting inserted table rows and columns as undo steps.
#include "wordprocessor/model/tables/table_selection_history_items.h"

#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/tables/table.h"

namespace qv::wp {

void SelectTableColumnsHistoryItem::RedoCore() {
  if (!Control) return;
  Control->SelectTableColumns(PieceTable()->Tables().Items(TableIndex)->Rows(), StartColumnIndex,
                              EndColumnIndex);
}

void SelectTableRowHistoryItem::RedoCore() {
  if (!Control) return;
  Control->SelectTableRows(PieceTable()->Tables().Items(TableIndex)->Rows(), StartRowIndex,
                           EndRowIndex);
}

}  // namespace qv::wp
