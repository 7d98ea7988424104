// The table builder of a manual build: a handler prints rows and columns of a template
// table any number of times, each time freshly evaluated, into a built table; after the
// band the built table is divided into page-sized parts (header and footer columns and
// rows repeated, spans carried across the edges) and printed one part per page.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "core/exception.h"
#include "reports/objects/built_table.h"

namespace qv::report {

// A manual build that cannot go on (the builder asked for outside its event, a row or
// column that the template does not have).
class TableBuildError : public core::Exception {
 public:
  using core::Exception::Exception;
};

// The builder. It owns the built table; the template's columns and rows stay with the
// state table (its source) until the build is undone.
class CustomTableBuilder : public platform::components::Object {
 public:
  CustomTableBuilder(TableObject* sourceTable, TableObject* templateTable);
  ~CustomTableBuilder() override;
  CustomTableBuilder(const CustomTableBuilder&) = delete;
  CustomTableBuilder& operator=(const CustomTableBuilder&) = delete;
  String ClassName() const override { return u"TrpCustomTableBuilder"; }

  // ---- printing (table_builder.cpp)
  void PrintRow(int32_t index, TableBandType bandType = TableBandType::tbData);
  void PrintRows(int32_t startIndex = 0);
  void PrintColumn(int32_t index, TableBandType bandType = TableBandType::tbData);
  void PrintColumns(int32_t startIndex = 0);
  // The next printed row or column starts a new page part.
  void PageBreak() { pageBreak_ = true; }
  int32_t ColumnCount() const { return resultTable_->ColumnCount(); }
  int32_t RowCount() const { return resultTable_->RowCount(); }
  CellData* GetCellData(int32_t x, int32_t y) const { return resultTable_->GetCellData(x, y); }
  int32_t PrintingRowIndex() const { return printingRowIndex_; }
  int32_t PrintingColumnIndex() const { return printingColumnIndex_; }
  TablePagination PaginationOrder() const { return paginationOrder_; }
  void SetPaginationOrder(TablePagination order) { paginationOrder_ = order; }
  long double PartHeight() const { return partHeight_; }
  ResultTableObject* ResultTable() const { return resultTable_.get(); }
  TableObject* SourceTable() const { return sourceTable_; }
  TableObject* OutTable() const { return outTable_; }
  // Result columns and rows printed as headers and footers, in printing order.
  const std::vector<TableColumn*>& FixedColumns() const { return fixedColumns_; }
  const std::vector<CustomTableRow*>& FixedRows() const { return fixedRows_; }
  const std::vector<TableColumn*>& FixedFooterColumns() const { return fixedFooterColumns_; }
  const std::vector<CustomTableRow*>& FixedFooterRows() const { return fixedFooterRows_; }
  // The template cell is being evaluated by the builder (it runs its print cycle).
  bool Filling() const { return filling_; }
  void SetFilling(bool on) { filling_ = on; }
  // The template table of the build (the table whose rows the state table holds).
  TableObject* TemplateTable() const { return templateTable_; }

  // ---- pagination (table_pagination.cpp)
  // Lays the built table out and places its first part into `prepareToTable`.
  void PrepareFirstPart(TableObject* prepareToTable);
  // Places the next part into `table`; false when no part remained. `usedHeight` is the
  // part's height.
  bool PaginateNextPartTo(TableObject* table, long double& usedHeight);
  // Prints every remaining part after the band.
  void DoPaginateTo(TableObject* table);
  // Frees the part's columns and rows in `table`.
  void ClearOutTable(TableObject* table);
  // The space a part may take; the engine's when the report runs, else these.
  long double AvailableWidth = 0, AvailableHeight = 0;

 protected:
  virtual void FillCell(int32_t sourceColumn, int32_t sourceRow, int32_t targetRow,
                        int32_t targetColumn) = 0;

 private:
  void Progress();
  BuiltTableRow* NewResultRow(CustomTableRow* source, TableBandType bandType);
  TableColumn* NewResultColumn(TableColumn* source, TableBandType bandType);
  void EnterFixed(TableRowColumnBase* element, bool column, TableBandType bandType);
  // Pagination helpers.
  // The columns, rows and cells a part shows. They live here between parts: the cells
  // by the template cell whose look they carry, so that a cell is copied from its template
  // once and then only given each part's text.
  struct PartPool {
    std::vector<std::unique_ptr<TableColumn>> Columns;
    std::vector<std::unique_ptr<TableRow>> Rows;
    struct Cells {
      std::vector<std::unique_ptr<TableCell>> Items;
      size_t Used = 0;
    };
    std::map<const TableCell*, Cells> CellsBySource;
    size_t ColumnsUsed = 0, RowsUsed = 0;
    // Cells made for this part only (with children, or continuing a span) and the pieces
    // of divided rows.
    std::vector<std::unique_ptr<TableCell>> OwnCells;
    std::vector<std::unique_ptr<CustomTableRow>> Pieces;
  };
  // A row of a part: a result row shown whole, or a piece of a divided row.
  struct PartRow {
    int32_t Row = 0;
    CustomTableRow* Piece = nullptr;
  };
  PartPool& Pool();
  TableCell* ShowCellData(TableRow& row, CellData* data, long double width);
  void MaterializePart(TableObject& table, const std::vector<TableColumn*>& columns,
                       const std::vector<PartRow>& rows);
  void ContinueSpans(TableObject& table, const std::vector<TableColumn*>& columns,
                     const std::vector<PartRow>& rows, int32_t headerRows);
  CustomTableRow* SplitPiece(int32_t row, const std::vector<TableColumn*>& columns,
                             long double room, bool& isLast);
  long double FreeSpace() const;
  void NewPageOrColumn();

 protected:
  ResultTableObject& Result() const { return *resultTable_; }
  Report* report_ = nullptr;
  TableObject* sourceTable_ = nullptr;
  bool filling_ = false;

 private:
  std::unique_ptr<ResultTableObject> resultTable_;
  TableObject* outTable_ = nullptr;
  TableObject* templateTable_ = nullptr;
  bool isFirstPart_ = false;
  long double left_ = 0, top_ = 0;
  std::vector<TableColumn*> fixedColumns_, fixedFooterColumns_;
  std::vector<CustomTableRow*> fixedRows_, fixedFooterRows_;
  TablePrintData dataPrinting_ = TablePrintData::pdNone;
  bool isRowPriority_ = false;
  bool pageBreak_ = false;
  TablePagination paginationOrder_ = TablePagination::tpAcrossThenDown;
  long double partHeight_ = 0;
  int32_t originalRowIndex_ = 0, originalColumnIndex_ = 0;
  int32_t printingRowIndex_ = 0, printingColumnIndex_ = 0;
  // Pagination state.
  int32_t paginateStartX_ = 0, paginateStartY_ = 0;
  int32_t paginateEndX_ = 0, paginateEndY_ = 0;
  long double firstPartY_ = 0;
  bool isLastPart_ = false;
  uint8_t currentPrintPart_ = 0;
  bool isNewPage_ = false;
  std::vector<TableSpan> resultSpans_;
  // Rows divided across parts, by row and column set. Outside the wrapped order the
  // strips of columns share one division of the whole row (a copy of every stored cell
  // and its pieces in order), so that each strip divides the row at the heights of the
  // first and shows its own columns of each piece; the wrapped order divides a copy of
  // the strip's cells for each column set.
  struct SharedRowSplit {
    int32_t Row = -1;
    std::unique_ptr<CustomTableRow> Copy;
    std::vector<std::unique_ptr<CustomTableRow>> Pieces;
  };
  struct RowRemainder {
    int32_t Row = -1;
    std::vector<int32_t> Columns;
    // The strip's own copy (wrapped order), or the pieces of the shared division it took.
    std::unique_ptr<CustomTableRow> Copy;
    size_t NextPiece = 0;
  };
  std::vector<RowRemainder> splitRows_;
  std::vector<SharedRowSplit> sharedSplits_;
  // The division in progress of the row for the column set, or null.
  RowRemainder* SplitRemainder(int32_t row, const std::vector<int32_t>& columns);
  SharedRowSplit* SharedSplitOf(int32_t row);
  // A copy of the result row of real cells: those at `stored` positions, each as wide as
  // its column and as high as the row.
  std::unique_ptr<TableRow> SplitCopy(int32_t row, const std::vector<int32_t>& stored);
  std::unique_ptr<TableObject> splitTable_;
  std::unique_ptr<PartPool> pool_;
  int64_t lastUpdateValue_ = 0;
  bool savedTerminated_ = false;
};

// The default builder: a built table of cell data sharing the template's cell objects.
class ResultTableBuilder : public CustomTableBuilder {
 public:
  ResultTableBuilder(TableObject* sourceTable, TableObject* templateTable);
  String ClassName() const override { return u"TrpResultTableBuilder"; }

 protected:
  void FillCell(int32_t sourceColumn, int32_t sourceRow, int32_t targetRow,
                int32_t targetColumn) override;
};

}  // namespace qv::report
