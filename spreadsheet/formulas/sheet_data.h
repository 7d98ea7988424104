// What the formula engine reads of a sheet: its cells' data, the next used cell along a
// row or column, row visibility and a visit of the used cells of an area. The worksheet
// implements these; tests put a small sheet of their own behind them.
#pragma once

#include <cstdint>
#include <functional>

#include "core/variant.h"
#include "spreadsheet/values/object_link.h"
#include "spreadsheet/values/spreadsheet_types.h"

namespace qv::sheet {

class SpreadSheetCustomFormula;

// One cell's data.
class ISpreadSheetCellData {
 public:
  virtual ~ISpreadSheetCellData() = default;
  virtual bool IsEmpty() const = 0;
  virtual SpreadSheetCellDataType DataType() const = 0;
  // For cdtError.
  virtual SpreadSheetFormulaErrorCode ErrorCode() const = 0;
  // For cdtDateTime: the serial.
  virtual double AsDateTime() const = 0;
  // For cdtFormula.
  virtual SpreadSheetCustomFormula* Formula() const = 0;
  // For the other kinds (null for a blank cell).
  virtual core::Variant Value() const = 0;
  // Currency, float, date-time or integer (a formula by its result); false when the
  // cell's number format shows text.
  virtual bool IsNumeric() const = 0;
  virtual double AsFloat() const = 0;
  // The number a range read takes from a number or date the cell holds itself (no formula),
  // without building its value: the number Value() holds; false for any other content.
  virtual bool PlainNumber(double& number) const {
    number = 0;
    return false;
  }
};

// A sheet's cells. Indexes are 0-based; a cell never created has no data.
class ISpreadSheetViewData {
 public:
  virtual ~ISpreadSheetViewData() = default;
  // Null for a cell that does not exist.
  virtual const ISpreadSheetCellData* GetCellData(int32_t row, int32_t column) = 0;
  // Stores the error when it is not ecNone, else the value (array formulas write the
  // other cells of their area this way).
  virtual void SetCellValue(int32_t row, int32_t column, SpreadSheetFormulaErrorCode error,
                            const core::Variant& value) = 0;
  // The column of the next used cell of the row after `column` (forward; any index past
  // the last column when there is none) or before it (backward; -1 when none).
  virtual int32_t GetNextColumnWithNonEmptyCell(int32_t row, int32_t column, bool forward) = 0;
  // The same down or up a column.
  virtual int32_t GetNextRowWithNonEmptyCell(int32_t row, int32_t column, bool forward) = 0;
  virtual bool IsRowVisible(int32_t row) = 0;
  // Up to `capacity` existing cells of the column from `firstRow` to `lastRow`, ascending,
  // with their rows; returns how many. A caller reading on starts after the last row it
  // got. The default steps with GetNextRowWithNonEmptyCell.
  virtual int32_t GetColumnCells(int32_t column, int32_t firstRow, int32_t lastRow,
                                 int32_t capacity, int32_t* rows,
                                 const ISpreadSheetCellData** cells) {
    int32_t count = 0;
    for (int32_t row = firstRow; row <= lastRow && count < capacity;) {
      if (const ISpreadSheetCellData* cell = GetCellData(row, column)) {
        rows[count] = row;
        cells[count++] = cell;
      }
      const int32_t next = GetNextRowWithNonEmptyCell(row, column, true);
      if (next <= row) break;
      row = next;
    }
    return count;
  }
  // Calls `proc` for every existing cell of the area with its row and column.
  virtual void ForEachCell(
      const Area& area,
      const std::function<void(int32_t row, int32_t column, const ISpreadSheetCellData&)>& proc,
      bool forward) = 0;
};

// The cells of a referenced object, null when it has none: the object's own answer (every
// linked object with cells answers AsViewData).
inline ISpreadSheetViewData* ViewDataOf(LinkedObject* object) {
  return object ? object->AsViewData() : nullptr;
}

// The kind of change a reference update follows.
enum class SpreadSheetFormulaUpdateReferencesMode : uint8_t { urmInsert, urmDelete, urmMove };

}  // namespace qv::sheet
