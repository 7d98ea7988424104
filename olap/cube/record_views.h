// Record views: the columns of a record grid, the sort fields, and the ordered record-set
// provider that maps rows to records in a sort order (its cube form over every record and
// its filtered form over the records that pass a filter manager).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "core/strings.h"
#include "olap/cube/cube_types.h"

namespace qv::olap {

class CommonField;
class Cube;
class FilterManager;

struct CubeDataColumn {
  int32_t Width = 0;
  CommonField* Field = nullptr;
  bool Visible = true;
  int32_t SortIndex = -1;
  SortDirection Direction = SortDirection::olsd_Asc;
};

class CubeDataColumns {
 public:
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  int32_t VisibleCount() const;
  void Clear() { items_.clear(); }
  void Assign(const CubeDataColumns& source) { items_ = source.items_; }
  CubeDataColumn* GetAbsItem(int32_t index);
  CubeDataColumn* GetFieldItem(const CommonField* field);
  // The index-th visible column, null beyond them.
  CubeDataColumn* GetVisItem(int32_t index);
  const CubeDataColumn* GetVisItem(int32_t index) const;
  // Among the visible columns, the first of that field name (without regard to case).
  int32_t GetVisibleIndex(core::StringView cubeFieldName) const;
  void SetColumnCount(int32_t count);
  void ScaleWidths(int32_t mul, int32_t div);
  // One column per field of the cube, depth first; hidden fields stay hidden and sort
  // columns keep their order; widths start at 0.
  void Update(const Cube* cube);

 private:
  std::vector<CubeDataColumn> items_;
};

struct CubeFieldInIndex {
  CommonField* CubeField = nullptr;
  SortDirection Direction = SortDirection::olsd_Asc;
};

class CubeFieldsInIndex {
 public:
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  void Clear() { items_.clear(); }
  void Assign(const CubeFieldsInIndex& source) { items_ = source.items_; }
  CubeFieldInIndex& GetItem(int32_t index) { return items_[static_cast<size_t>(index)]; }
  const CubeFieldInIndex& GetItem(int32_t index) const {
    return items_[static_cast<size_t>(index)];
  }
  CubeFieldInIndex* GetFieldItem(const CommonField* field);
  int32_t GetFieldItemIndex(const CommonField* field) const;
  void SetFieldCount(int32_t count) { items_.resize(static_cast<size_t>(std::max(count, 0))); }

 private:
  std::vector<CubeFieldInIndex> items_;
};

// Rows to record numbers: directly, or through an index sorted by the sort fields.
class OrderedRecordSetProvider {
 public:
  OrderedRecordSetProvider();
  virtual ~OrderedRecordSetProvider() = default;
  OrderedRecordSetProvider(const OrderedRecordSetProvider&) = delete;
  OrderedRecordSetProvider& operator=(const OrderedRecordSetProvider&) = delete;

  int32_t RecordCount() const { return recordCount_; }
  CubeFieldsInIndex& GetCubeFieldsInIndex() { return fieldsInIndex_; }
  CubeDataColumns& Columns() { return columns_; }
  void SetColumns(const CubeDataColumns& columns) { columns_.Assign(columns); }
  bool Indexed() const { return !index_.empty() || indexed_; }
  int32_t RowIndex(int32_t row) const { return GetRowIndex(row); }
  std::function<int32_t(int32_t)> GetRowIndex;

  virtual int32_t DirectRowIndex(int32_t row) const { return row; }
  int32_t IndexedRowIndex(int32_t row) const { return index_[static_cast<size_t>(row)]; }
  virtual int32_t GetRecordCount() const { return 0; }
  virtual void FillIndex();
  virtual void SortIndex();
  virtual int32_t CompareRows(int32_t record1, int32_t record2) const;
  virtual core::String GetText(int32_t column, int32_t rowIndex) const;
  virtual bool ValidProperties() const { return true; }

  void ClearIndex();
  void CreateIndex();
  // Sort fields from the visible columns' sort indexes; then CreateIndex or ClearIndex.
  void Update();

 protected:
  // The value indexes of the sort fields for the records of the index, so that sorting
  // compares integers in flat arrays (empty without a cube).
  virtual std::vector<std::vector<int32_t>> SortKeys() const { return {}; }
  void SortBy(const std::function<int32_t(int32_t, int32_t)>& compare);

  int32_t recordCount_ = 0;
  CubeFieldsInIndex fieldsInIndex_;
  CubeDataColumns columns_;
  std::vector<int32_t> index_;
  bool indexed_ = false;
};

// Every record of a cube (not owned).
class CubeOrderedRecordSetProvider : public OrderedRecordSetProvider {
 public:
  explicit CubeOrderedRecordSetProvider(Cube* cube = nullptr);
  Cube* GetCube() const { return cube_; }
  void SetCube(Cube* cube);
  bool ValidProperties() const override { return cube_ != nullptr; }
  int32_t GetRecordCount() const override;
  int32_t CompareRows(int32_t record1, int32_t record2) const override;
  core::String GetText(int32_t column, int32_t rowIndex) const override;

 protected:
  std::vector<std::vector<int32_t>> SortKeys() const override;
  const Cube* ViewCube() const { return cube_; }

 private:
  Cube* cube_;
};

// The records that pass a filter manager's filters (not owned).
class FilteredOrderedRecordSetProvider : public OrderedRecordSetProvider {
 public:
  explicit FilteredOrderedRecordSetProvider(FilterManager* manager = nullptr);
  FilterManager* GetFilterManager() const { return manager_; }
  void SetFilterManager(FilterManager* manager);
  bool ValidProperties() const override;
  int32_t GetRecordCount() const override;
  int32_t DirectRowIndex(int32_t row) const override;
  void FillIndex() override;
  int32_t CompareRows(int32_t record1, int32_t record2) const override;
  core::String GetText(int32_t column, int32_t rowIndex) const override;

 protected:
  std::vector<std::vector<int32_t>> SortKeys() const override;

 private:
  FilterManager* manager_;
};

}  // namespace qv::olap
