// The built table of a manual build: rows that keep per cell only a small cell data record
// (evaluated text and value, spans, the cell object that draws it, normally the shared
// template cell), the mapping from the columns a page part shows to the columns stored,
// and the aggregates of footer rows and columns.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/variant.h"
#include "reports/objects/table_object.h"

namespace qv::report {

class CustomTableBuilder;

// One cell of a built table. The cell object is the template cell it was printed from
// (shared, not owned) or a private copy for a cell with children (owned).
class CellData : public platform::components::Object {
 public:
  CellData() = default;
  ~CellData() override;
  CellData(const CellData&) = delete;
  CellData& operator=(const CellData&) = delete;
  String ClassName() const override { return u"TrpCellData"; }

  TableCell* Cell() const { return cell_; }
  // A shared cell object (one with a parent); a cell without parent is taken over.
  void SetCell(TableCell* cell);
  void SetOwnCell(std::unique_ptr<TableCell> cell);
  // Gives up an owned cell object, which the caller frees.
  std::unique_ptr<TableCell> TakeOwnCell();
  bool IsOwnCell() const { return ownCell_ != nullptr; }
  // The template cell when the cell object is a private copy, else the cell object.
  TableCell* OriginalCell() const { return originalCell_ ? originalCell_ : cell_; }
  void SetOriginalCell(TableCell* cell) { originalCell_ = cell; }
  const String& Text() const { return text_; }
  // An empty text or one ending with a line break is stored as is; any other gets one.
  void SetText(const String& text);

  Report* GetReport() const { return report_; }
  void SetReport(Report* report) { report_ = report; }
  int32_t ColSpan = 1, RowSpan = 1;
  int32_t Index = 0;
  core::Variant Value;
  // The row that holds the cell data (set whenever the row hands the cell out).
  CustomTableRow* Parent = nullptr;
  // An aggregate footer: evaluated again when shown.
  bool NeedUpdate = false;
  // Covered by another cell's span.
  bool Hidden = false;

 private:
  Report* report_ = nullptr;
  TableCell* cell_ = nullptr;
  TableCell* originalCell_ = nullptr;
  std::unique_ptr<TableCell> ownCell_;
  String text_;
};

// The columns or rows of a built table that the part being shown holds as its data area:
// RangeStart is the first, RangeEnd one past the last.
struct TableRange {
  int32_t RangeStart = 0, RangeEnd = 0;
};

// A row of a built table: cell data only, no cell objects.
class BuiltTableRow : public CustomTableRow {
 public:
  explicit BuiltTableRow(platform::components::Component* owner) : CustomTableRow(owner) {}
  ~BuiltTableRow() override;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }

  int32_t DataCount() const { return static_cast<int32_t>(cells_.size()); }
  // The cell data at stored position index; null outside.
  CellData* Data(int32_t index) const {
    return index >= 0 && index < DataCount() ? cells_[static_cast<size_t>(index)].get() : nullptr;
  }
  // Appends a new cell data with that Index.
  CellData* AppendData(int32_t index);
  // The cell object of stored position index bound to its data (the table's null cell
  // when it has none); null outside.
  TableCell* BoundCell(int32_t index);

 private:
  std::vector<std::unique_ptr<CellData>> cells_;
};

// The table a manual build fills. Its columns are real columns; its rows are built rows.
class ResultTableObject : public TableObject {
 public:
  explicit ResultTableObject(Report* report);
  ~ResultTableObject() override;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  Report* GetReport() const override { return report_; }
  CustomTableRow* CreateTableRow() override;

  // The cell data at column x of row y; null when either does not exist.
  CellData* GetCellData(int32_t x, int32_t y) const;
  // Appends a column (with a cell data in every row) or a row (with one per column),
  // without span correction.
  void AppendColumn(TableColumn* column);
  void AppendRow(BuiltTableRow* row);
  BuiltTableRow* BuiltRow(int32_t y) const { return static_cast<BuiltTableRow*>(GetRow(y)); }

  // Binds a cell object to the cell data: spans, text and value are the data's; with
  // evaluate the cell is evaluated again first (an aggregate footer).
  TableCell* BindCellData(TableCell* cell, CellData& data, bool evaluate);
  // The null cell: it draws cell data that has no cell object.
  TableCell& NullCell() const { return *nullCell_; }

  // Spans of every cell data clamped and the covered ones hidden; the span rectangles.
  std::vector<TableSpan> CorrectDataSpans();
  // Auto-size columns and rows sized from the cell data; the table's height.
  long double SizeBuiltTable();

  // Shown positions of the part being placed: its header columns, the data columns of
  // SerializeColumns, then its footer columns.
  int32_t ShownCount(const BuiltTableRow& row) const;
  int32_t StoredPosition(int32_t shown) const;
  // The cell data at a shown position, its aggregate footer evaluated first.
  CellData* ShownData(BuiltTableRow& row, int32_t shown);
  // The same at a stored position.
  CellData* StoredData(BuiltTableRow& row, int32_t stored);

  // Template cells that hold aggregate functions; their engine items.
  std::vector<TableCell*> AggregatesList;
  // Sums for a footer cell the data above it (and to its left) since the previous footer
  // of the same template cell; whether the cell holds aggregates.
  bool CalcCellAggregates(TableCell* templateCell, CellData& data, int32_t x, int32_t y);

  TableRange SerializeColumns, SerializeRows;
  std::vector<TableColumn*> FixedColumns, FooterColumns;
  std::vector<CustomTableRow*> FixedRows;
  // The template table the built table stands for (aggregates belong to it).
  TableObject* TemplateObject = nullptr;

 private:
  Report* report_;
  std::unique_ptr<TableCell> nullCell_;
};

// Registers the built table's classes.
void RegisterBuiltTable();

}  // namespace qv::report
