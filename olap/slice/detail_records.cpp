// The detail records of a slice's cells: counts and record numbers by visible position,
// and the record-set provider of one cell.
#include "olap/slice/detail_records.h"

#include "olap/cube/cube.h"
#include "olap/cube/source_holder.h"
#include "olap/slice/measures_container.h"
#include "olap/slice/slice.h"

namespace qv::olap {

// ---- the slice's entry points

int32_t Slice::GetDetailRecordsCount(int32_t col, int32_t row) const {
  int32_t b = 0, s = 0, n = 0, k = 0;
  // The position is first translated into the four indexes the measures container works with. A
  // place that is no data cell has no records, so the count is 0.
  if (!ColRowToDataCellPos(col, row, b, s, n, k)) return 0;
  return measures_->GetDetailRecordsCount(b, s, n, k);
}

int32_t Slice::GetDetailRecords(int32_t col, int32_t row, int32_t recIndex) const {
  int32_t b = 0, s = 0, n = 0, k = 0;
  // Returns -1 here because 0 could be a real record number.
  if (!ColRowToDataCellPos(col, row, b, s, n, k)) return -1;
  return measures_->GetDetailRecords(b, s, n, k, recIndex);
}

std::unique_ptr<olap::DetailOrderedRecordSetProvider> Slice::DetailOrderedRecordSetProvider(
    int32_t col, int32_t row) {
  // The class name needs its namespace, since inside Slice the plain name means this method. The
  // caller owns the provider, which works through this slice on each call, so the slice has to
  // outlive it.
  auto provider = std::make_unique<olap::DetailOrderedRecordSetProvider>(this);
  provider->SetPosition(col, row);
  return provider;
}

// ---- the provider

DetailOrderedRecordSetProvider::DetailOrderedRecordSetProvider(Slice* slice) {
  SetSlice(slice);
}

void DetailOrderedRecordSetProvider::SetSlice(Slice* slice) {
  // Sort fields and position belong to the old slice, so they go when another one is set. Setting
  // the same slice again keeps both and just refreshes the columns.
  if (slice != slice_) {
    fieldsInIndex_.Clear();
    positionX_ = positionY_ = -1;
  }
  slice_ = slice;
  columns_.Update(slice ? slice->GetCube() : nullptr);
  if (!slice) {
    columns_.Clear();
    positionX_ = positionY_ = -1;
  }
  Update();
}

void DetailOrderedRecordSetProvider::SetPosition(int32_t col, int32_t row) {
  // Stored before the check because ValidProperties reads them; a -1 in either one means that no
  // cell is chosen.
  positionX_ = col;
  positionY_ = row;
  // Fills the four indexes that SourceRecord and GetRecordCount use later. If the place is no data
  // cell, the position is reset, and the provider then reports 0 records.
  if (ValidProperties() && !slice_->ColRowToDataCellPos(col, row, baseLevel_, secondLevel_,
                                                        indexInBaseLevel_, indexInSecondLevel_))
    positionX_ = positionY_ = -1;
  Update();
}

bool DetailOrderedRecordSetProvider::ValidProperties() const {
  // The order matters: each test makes the next call possible, from the slice to its cube to the
  // cube's state.
  return slice_ && slice_->GetCube() && slice_->GetCube()->Active() && positionX_ != -1 &&
         positionY_ != -1;
}

// Turns a place in the cell's list into a record number. It checks nothing, so the slice and
// indexes must be valid.
int32_t DetailOrderedRecordSetProvider::SourceRecord(int32_t i) const {
  return slice_->MeasuresContainer().GetDetailRecords(baseLevel_, secondLevel_, indexInBaseLevel_,
                                                      indexInSecondLevel_, i);
}

int32_t DetailOrderedRecordSetProvider::GetRecordCount() const {
  if (!ValidProperties()) return 0;
  return slice_->MeasuresContainer().GetDetailRecordsCount(baseLevel_, secondLevel_,
                                                           indexInBaseLevel_, indexInSecondLevel_);
}

int32_t DetailOrderedRecordSetProvider::DirectRowIndex(int32_t row) const {
  return ValidProperties() ? SourceRecord(row) : -1;
}

void DetailOrderedRecordSetProvider::FillIndex() {
  // Starts with the container's own order. The index must already have room for recordCount_
  // entries.
  for (int32_t i = 0; i < recordCount_; ++i) index_[static_cast<size_t>(i)] = SourceRecord(i);
}

// Takes record numbers, not rows. The first field that differs decides: with equal values in the
// first field and indexes 7 and 2 in a descending second one, c is 1 and the result -1, so record1
// comes first.
int32_t DetailOrderedRecordSetProvider::CompareRows(int32_t record1, int32_t record2) const {
  if (!ValidProperties()) return 0;
  const SourceHolder& holder = slice_->GetCube()->SourceHolder();
  for (int32_t f = 0; f < fieldsInIndex_.Count(); ++f) {
    const CubeFieldInIndex& item = fieldsInIndex_.GetItem(f);
    if (!item.CubeField) continue;
    // Compares the indexes of the unique values and not their captions, so the order is the
    // source's order of values.
    const int32_t a = holder.GetUniqueValueIndex(record1, item.CubeField);
    const int32_t b = holder.GetUniqueValueIndex(record2, item.CubeField);
    if (a == b) continue;
    const int32_t c = a > b ? 1 : -1;
    return item.Direction == SortDirection::olsd_Desc ? -c : c;
  }
  return 0;
}

core::String DetailOrderedRecordSetProvider::GetText(int32_t column, int32_t rowIndex) const {
  if (!ValidProperties()) return {};
  const CubeDataColumn* c = columns_.GetVisItem(column);
  if (!c || !c->Field) return {};
  // The row goes to the source holder unchanged, so it has to be a record number such as
  // DirectRowIndex returns.
  return slice_->GetCube()->SourceHolder().GetUniqueValueCaption(rowIndex, c->Field);
}

}  // namespace qv::olap
