// The base of every selection object with its update bracket, the persistent form of a
// selection that the history stores so that undo and redo can put the selection back, and
// the ranges (start and length) in which a selection is handed to copying and commands.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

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

// A stretch of a story: its start and its length; the end is exclusive.
class SelectionRange {
 public:
  SelectionRange(int32_t from, int32_t length) : from_(from), length_(length) {}
  int32_t From() const { return from_; }
  void SetFrom(int32_t value) { from_ = value; }
  int32_t Length() const { return length_; }
  void SetLength(int32_t value) { length_ = value; }
  int32_t End() const { return from_ + length_; }
  // Ranges order by their starts alone.
  int32_t CompareTo(const SelectionRange& other) const { return from_ - other.from_; }

 private:
  int32_t from_;
  int32_t length_;
};

// Owns its ranges.
class SelectionRangeCollection {
 public:
  SelectionRangeCollection() = default;
  SelectionRangeCollection(int32_t from, int32_t length) { Add(from, length); }

  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  SelectionRange* Items(int32_t index) const { return items_.at(static_cast<size_t>(index)).get(); }
  // Null when empty.
  SelectionRange* First() const { return items_.empty() ? nullptr : items_.front().get(); }
  SelectionRange* Last() const { return items_.empty() ? nullptr : items_.back().get(); }
  SelectionRange* Add(int32_t from, int32_t length) {
    items_.push_back(std::make_unique<SelectionRange>(from, length));
    return items_.back().get();
  }
  // Stable: ranges with equal starts keep their order.
  void Sort();

 private:
  std::vector<std::unique_ptr<SelectionRange>> items_;
};

// Refers to its story without owning it. The outermost EndUpdate (or CancelUpdate) runs the
// end (or cancel) step, which the concrete selections fill.
class CustomSelection : public IBatchUpdateHandler {
 public:
  explicit CustomSelection(CustomPieceTable* pieceTable);
  CustomSelection(const CustomSelection&) = delete;
  CustomSelection& operator=(const CustomSelection&) = delete;
  virtual ~CustomSelection() = default;

  // Orders ranges by their starts (left start minus right start); the full selection sorts
  // its ranges with the one shared instance, which lives as long as the program.
  class RangeComparer {
   public:
    int32_t Compare(const SelectionRange& left, const SelectionRange& right) const {
      return left.From() - right.From();
    }
    static const RangeComparer& Shared();
  };

  CustomPieceTable* PieceTable() const { return pieceTable_; }
  virtual void BeginUpdate() { batchUpdateHelper_->BeginUpdate(); }
  virtual void EndUpdate() { batchUpdateHelper_->EndUpdate(); }
  virtual void CancelUpdate() { batchUpdateHelper_->CancelUpdate(); }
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
