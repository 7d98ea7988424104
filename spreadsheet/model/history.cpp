// The undo history so far.
#include "spreadsheet/model/history.h"

#include "spreadsheet/model/workbook.h"

namespace qv::sheet {

void SpreadSheetHistory::Clear() {
  ++clearCount_;
  CustomSpreadSheet* book = SpreadSheet();
  if (book && !book->IsLoading() && !book->IsDestroying() && book->OnHistoryChanged)
    book->OnHistoryChanged(book);
}

}  // namespace qv::sheet
