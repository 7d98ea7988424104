// The records behind one data cell of a slice as a record set: the cube's fields as
// columns, the cell's detail records as rows, optionally sorted by columns.
#pragma once

#include <cstdint>

#include "olap/cube/record_views.h"

namespace qv::olap {

class Slice;

class DetailOrderedRecordSetProvider : public OrderedRecordSetProvider {
 public:
  explicit DetailOrderedRecordSetProvider(Slice* slice);

  Slice* GetSlice() const { return slice_; }
  // Another slice drops the sort fields and the position; the columns follow its cube.
  void SetSlice(Slice* slice);
  int32_t PositionX() const { return positionX_; }
  int32_t PositionY() const { return positionY_; }
  // The visible column and row of the cell; a position that is no data cell becomes
  // (-1, -1).
  void SetPosition(int32_t col, int32_t row);

  bool ValidProperties() const override;
  int32_t GetRecordCount() const override;
  int32_t DirectRowIndex(int32_t row) const override;
  void FillIndex() override;
  int32_t CompareRows(int32_t record1, int32_t record2) const override;
  core::String GetText(int32_t column, int32_t rowIndex) const override;

 private:
  // The cell's i-th detail record.
  int32_t SourceRecord(int32_t i) const;

  Slice* slice_ = nullptr;
  int32_t positionX_ = -1;
  int32_t positionY_ = -1;
  int32_t baseLevel_ = 0;
  int32_t secondLevel_ = 0;
  int32_t indexInBaseLevel_ = 0;
  int32_t indexInSecondLevel_ = 0;
};

}  // namespace qv::olap
