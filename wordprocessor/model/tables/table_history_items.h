// The undo steps of table changes that find their table again by its place in the story's
// tables: style index changes of a table and of one of its cells.
#pragma once

#include <cstdint>

#include "wordprocessor/model/story/simple_document_model.h"

namespace qv::wp {

class PieceTable;
class Table;

// Sets the style index of table `tableIndex` of the story (without history of its own).
class ChangeTableStyleIndexHistoryItem : public RichTextHistoryItem {
 public:
  ChangeTableStyleIndexHistoryItem(wp::PieceTable* pieceTable, int32_t tableIndex,
                                   int32_t oldStyleIndex, int32_t newStyleIndex);

 protected:
  void RedoCore() override { SetIndex(newIndex_); }
  void UndoCore() override { SetIndex(oldIndex_); }
  virtual void SetIndex(int32_t styleIndex);
  wp::Table* GetTable() const;

  int32_t newIndex_;
  int32_t oldIndex_;
  int32_t tableIndex_;
};

// The same for the cell at position `columnIndex` of row `rowIndex`.
class ChangeTableCellStyleIndexHistoryItem : public ChangeTableStyleIndexHistoryItem {
 public:
  ChangeTableCellStyleIndexHistoryItem(wp::PieceTable* pieceTable, int32_t tableIndex,
                                       int32_t rowIndex, int32_t columnIndex, int32_t oldStyleIndex,
                                       int32_t newStyleIndex)
      : ChangeTableStyleIndexHistoryItem(pieceTable, tableIndex, oldStyleIndex, newStyleIndex),
        rowIndex_(rowIndex),
        columnIndex_(columnIndex) {}

 protected:
  void SetIndex(int32_t styleIndex) override;

 private:
  int32_t rowIndex_;
  int32_t columnIndex_;
};

}  // namespace qv::wp
