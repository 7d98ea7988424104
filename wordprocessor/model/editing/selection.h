// The base of every selection object with its update bracket, and the persistent form of a
// selection that the history stores so that undo and redo can put the selection back.
#pragma once

#include <cstdint>
#include <memory>

#include "wordprocessor/model/base/batch_update_helper.h"
#include "wordprocessor/model/units/utils_types.h"

namespace qv::wp {

class CustomPieceTable;

// A selection's story, start and end as the selection reports them (start may lie after
// end for a backward selection).
struct SelectionPersistentInfo {
  explicit SelectionPersistentInfo(CustomPieceTable* pieceTable) : PieceTable(pieceTable) {}
  CustomPieceTable* PieceTable;
  int32_t End = 0;
  int32_t Start = 0;
};

// Refers to its story without owning it. The outermost EndUpdate (or CancelUpdate) runs the
// end (or cancel) step, which the concrete selections fill.
class CustomSelection : public IBatchUpdateHandler {
 public:
  explicit CustomSelection(CustomPieceTable* pieceTable);
  CustomSelection(const CustomSelection&) = delete;
  CustomSelection& operator=(const CustomSelection&) = delete;
  virtual ~CustomSelection() = default;

  CustomPieceTable* PieceTable() const { return pieceTable_; }
  void BeginUpdate() { batchUpdateHelper_->BeginUpdate(); }
  void EndUpdate() { batchUpdateHelper_->EndUpdate(); }
  void CancelUpdate() { batchUpdateHelper_->CancelUpdate(); }
  bool IsUpdateLocked() const { return batchUpdateHelper_->IsUpdateLocked(); }
  bool ActiveSelectionChanged() const { return activeSelectionChanged_; }
  void SetActiveSelectionChanged(bool value) { activeSelectionChanged_ = value; }

  virtual bool GetChanged() const = 0;
  virtual void SetChanged(bool value) = 0;

  Event Changed;

 protected:
  virtual void OnLastEndUpdateCore() = 0;
  virtual void OnLastCancelUpdateCore() = 0;

  void OnFirstBeginUpdate() override { activeSelectionChanged_ = false; }
  void OnBeginUpdate() override {}
  void OnEndUpdate() override {}
  void OnLastEndUpdate() override { OnLastEndUpdateCore(); }
  void OnCancelUpdate() override {}
  void OnLastCancelUpdate() override { OnLastCancelUpdateCore(); }

 private:
  bool activeSelectionChanged_ = false;
  std::unique_ptr<BatchUpdateHelper> batchUpdateHelper_;
  CustomPieceTable* pieceTable_;
};

}  // namespace qv::wp
