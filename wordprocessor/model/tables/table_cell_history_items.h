// The undo step of a change of a table cell's properties. It names the cell by its first
// paragraph and its table's nesting level, not by the object, so undo and redo reach the
// same cell after the cells around it (or the outer table's cells) were replaced.
#pragma once

#include <cstdint>

#include "wordprocessor/model/base/value_storage.h"

namespace qv::wp {

class PieceTable;
class TableCell;

class TableCellPropertiesChangedHistoryItem : public IndexChangedHistoryItemCore {
 public:
  // The argument error for "firstCellParagraphIndex" when it is negative.
  TableCellPropertiesChangedHistoryItem(wp::PieceTable* pieceTable, int32_t firstCellParagraphIndex,
                                        int32_t nestedLevel);
  int32_t FirstCellParagraphIndex() const { return firstCellParagraphIndex_; }
  int32_t NestedLevel() const { return nestedLevel_; }
  // The innermost cell of the paragraph, then its tables' parent cells up to the level;
  // null (LookupCell) or the internal error (FindCell) when there is no such cell.
  TableCell* LookupCell() const;
  TableCell* FindCell() const;
  IndexBasedObject* GetObject() const override;

 private:
  int32_t firstCellParagraphIndex_;
  int32_t nestedLevel_;
};

}  // namespace qv::wp
