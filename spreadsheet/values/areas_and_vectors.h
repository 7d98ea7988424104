// Small shared types: the list of cell areas that selections, rules and protected ranges
// carry, the value vectors through which formulas pass and search arrays, the dimension
// of array tokens, a cell's row, column and value, and the default palette's lookup.
#pragma once

#include <memory>
#include <vector>

#include "core/event.h"
#include "core/variant.h"
#include "spreadsheet/values/spreadsheet_types.h"

namespace qv::sheet {

// An ordered list of areas (duplicates allowed); OnChange follows every insertion,
// removal or change of an entry.
class SpreadSheetAreaList {
 public:
  SpreadSheetAreaList() = default;
  SpreadSheetAreaList(const SpreadSheetAreaList&) = delete;
  SpreadSheetAreaList& operator=(const SpreadSheetAreaList&) = delete;

  size_t Count() const { return items_.size(); }
  const Area& operator[](size_t i) const { return items_[i]; }
  const std::vector<Area>& Items() const { return items_; }
  void Add(const Area& area);
  void Insert(size_t index, const Area& area);
  void Delete(size_t index);
  void SetItem(size_t index, const Area& area);
  void Clear();

  void Assign(const std::vector<Area>& areas);
  void Assign(const SpreadSheetAreaList& source) { Assign(source.items_); }
  // "A1:B2;D4": the well-formed A1 areas in order, the rest skipped.
  void AssignFromString(StringView text);
  // The A1 texts joined by ";" (no sheet names, no absolute marks).
  String ToString() const;
  // The smallest area holding all; (0, 0, 0, 0) for an empty list.
  Area BoundingRect() const;
  std::unique_ptr<SpreadSheetAreaList> Clone() const;
  bool Contains(int32_t row, int32_t column) const;
  // The same areas in the same order.
  bool Equals(const SpreadSheetAreaList& other) const { return items_ == other.items_; }
  bool Intersects(const Area& area) const;

  core::Event<> OnChange;

 private:
  void Changed() { OnChange.Invoke(); }
  std::vector<Area> items_;
};

// One item of a vector: a value, or an error.
struct SpreadSheetVectorValue {
  SpreadSheetFormulaErrorCode ErrorCode = SpreadSheetFormulaErrorCode::ecNone;
  core::Variant Value;

  static SpreadSheetVectorValue Create(core::Variant value, SpreadSheetFormulaErrorCode code) {
    return SpreadSheetVectorValue{code, std::move(value)};
  }
  bool IsError() const { return ErrorCode != SpreadSheetFormulaErrorCode::ecNone; }
};

// The values of an array argument in order, searched by lookups.
class SpreadSheetVector {
 public:
  virtual ~SpreadSheetVector() = default;
  int32_t AnchorItemsIndex() const { return anchorItemsIndex_; }
  bool IsAllItems() const { return isAllItems_; }
  int32_t Length() const { return GetLength(); }

  virtual SpreadSheetVectorValue GetItem(int32_t index) const = 0;
  virtual int32_t GetLength() const = 0;
  // The first item that is a number or date (not a Boolean) equal to 0; -1 when none.
  virtual int32_t GetFirstZeroValueIndex() const;
  // The first item equal to the value, texts compared without regard to case (the
  // empty text equals an empty item; texts never equal numbers). With a mask search the
  // value is a wildcard pattern that must match the whole item. -1 when none.
  virtual int32_t GetItemIndex(const core::Variant& value, bool needMaskSearch) const;
  virtual int32_t GetNextItemIndex(int32_t index, bool forward) const {
    return forward ? index + 1 : index - 1;
  }

 protected:
  int32_t anchorItemsIndex_ = 0;
  bool isAllItems_ = false;
};

class SpreadSheetSimpleVector final : public SpreadSheetVector {
 public:
  explicit SpreadSheetSimpleVector(size_t capacity = 0) { data_.reserve(capacity); }
  void Add(core::Variant value,
           SpreadSheetFormulaErrorCode code = SpreadSheetFormulaErrorCode::ecNone) {
    data_.push_back(SpreadSheetVectorValue::Create(std::move(value), code));
  }
  SpreadSheetVectorValue GetItem(int32_t index) const override {
    return data_.at(static_cast<size_t>(index));
  }
  int32_t GetLength() const override { return static_cast<int32_t>(data_.size()); }

 private:
  std::vector<SpreadSheetVectorValue> data_;
};

// The rows and columns of an array token's value.
struct SpreadSheetFormulaTokenDimension {
  int32_t ColumnCount = 0;
  int32_t RowCount = 0;
  int64_t Count() const { return static_cast<int64_t>(RowCount) * ColumnCount; }
  void SetDimension(int32_t rowCount, int32_t columnCount) {
    RowCount = rowCount;
    ColumnCount = columnCount;
  }
  bool operator==(const SpreadSheetFormulaTokenDimension&) const = default;
};

struct SpreadSheetCellData {
  SpreadSheetCellData(int32_t row, core::Variant value, int32_t column)
      : Column(column), Row(row), Value(std::move(value)) {}
  int32_t Column;
  int32_t Row;
  core::Variant Value;
};

// The index (0-55) of the first default-palette entry of the colour; -1 when none.
int IndexOfPaletteColor(Color color);

}  // namespace qv::sheet
