// Selecting inserted table rows and columns as undo steps.
#include "wordprocessor/model/tables/table_selection_history_items.h"

#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/model/tables/table.h"

namespace qv::wp {

// Without a Control the redo does nothing, and the table lookup is not reached either. With one,
// TableIndex must already name a table of this piece table; its default of -1 does not.
void SelectTableColumnsHistoryItem::RedoCore() {
  if (!Control) return;
  Control->SelectTableColumns(PieceTable()->Tables().Items(TableIndex)->Rows(), StartColumnIndex,
                              EndColumnIndex);
}

void SelectTableColumnsHistoryItem::UndoCore() {
  auto* model = dynamic_cast<wp::DocumentModel*>(PieceTable()->DocumentModel());
  Selection* selection = model ? model->GetSelection() : nullptr;
  // A selection with fewer than two items, or one that now lies in another piece table, is left as
  // it is.
  if (!selection || selection->ItemCount() < 2 ||
      static_cast<CustomPieceTable*>(selection->PieceTable()) != PieceTable())
    return;
  selection->BeginUpdate();
  // The catch closes the update before rethrowing, so BeginUpdate and EndUpdate stay paired.
  try {
    selection->ClearMultiSelection();
  } catch (...) {
    selection->EndUpdate();
    throw;
  }
  selection->EndUpdate();
}

void SelectTableRowHistoryItem::RedoCore() {
  if (!Control) return;
  Control->SelectTableRows(PieceTable()->Tables().Items(TableIndex)->Rows(), StartRowIndex,
                           EndRowIndex);
}

}  // namespace qv::wp
