// Pagination of a built table: rectangular parts of the columns and rows that fit the
// space left, header columns and rows repeated on every part, footer columns and rows at
// the part's edge when they fit, rows that may split divided between parts, spans cut by
// a part continued in the next, and the parts printed after the band in one of three
// orders. A part is placed into the template table as real columns, rows and cells made
// from the cell data it shows (kept in a pool and reused from part to part), so that the
// prepared pages store it as any table.
#include <algorithm>
#include <memory>
#include <vector>

#include "core/strings.h"
#include "reports/model/bands/band.h"
#include "reports/model/pages/page.h"
#include "reports/model/template/report.h"
#include "reports/model/template/report_contracts.h"
#include "reports/model/tree/objects_notify_list.h"
#include "reports/objects/table_builder.h"

namespace qv::report {

namespace {

// A null band outside the object tree that still reaches its report.
class TablePartBand : public NullBand {
 public:
  explicit TablePartBand(Report* report) : NullBand(nullptr), report_(report) {}
  Report* GetReport() const override { return report_; }

 private:
  Report* report_;
};

class TablePartScratch : public TableObject {
 public:
  explicit TablePartScratch(Report* report) : TableObject(nullptr), report_(report) {}
  Report* GetReport() const override { return report_; }

 private:
  Report* report_;
};

void ClampPartSpans(TableObject& table, const int32_t (&rowEnds)[3],
                    const int32_t (&columnEnds)[3]) {
  auto endOf = [](const int32_t(&ends)[3], int32_t i) {
    for (int32_t e : ends)
      if (i < e) return e;
    return ends[2];
  };
  for (int32_t y = 0; y < table.RowCount(); ++y) {
    CustomTableRow* row = table.GetRow(y);
    const int32_t rowEnd = endOf(rowEnds, y);
    for (int32_t x = 0; x < row->CellCount(); ++x) {
      TableCell* cell = row->GetCell(x);
      const int32_t colSpan = std::max(std::min(cell->ColSpan(), endOf(columnEnds, x) - x), 1);
      const int32_t rowSpan = std::max(std::min(cell->RowSpan(), rowEnd - y), 1);
      if (colSpan == cell->ColSpan() && rowSpan == cell->RowSpan()) continue;
      const bool cutBelow = rowSpan < cell->RowSpan();
      cell->SetSpansUnclamped(colSpan, rowSpan);
      if (!cutBelow || !cell->GetReport()) continue;
      // The part keeps the text that fits the rows left; the next part shows the rest.
      long double height = 0;
      for (int32_t j = y; j < y + rowSpan; ++j) height += table.GetRow(j)->Height();
      cell->Component::SetHeight(height);
      cell->InitPart();
      cell->DrawPart();
    }
  }
}

CustomEngine* PaginationEngine(Report* report) {
  CustomEngine* engine = report ? report->GetEngine() : nullptr;
  return engine && engine->Running ? engine : nullptr;
}

}  // namespace

// ---- the pool of part objects

CustomTableBuilder::PartPool& CustomTableBuilder::Pool() {
  if (!pool_) pool_ = std::make_unique<PartPool>();
  return *pool_;
}

void CustomTableBuilder::ClearOutTable(TableObject* table) {
  if (!table) return;
  const bool locked = table->lockCorrectSpans_;
  table->lockCorrectSpans_ = true;
  if (pool_) {
    for (size_t i = 0; i < pool_->RowsUsed; ++i) {
      TableRow& row = *pool_->Rows[i];
      while (row.ObjectCount() > 0) row.ObjectAt(row.ObjectCount() - 1)->SetParent(nullptr);
      row.SetParent(nullptr);
    }
    for (size_t i = 0; i < pool_->ColumnsUsed; ++i) pool_->Columns[i]->SetParent(nullptr);
    for (auto& piece : pool_->Pieces) piece->SetParent(nullptr);
    for (auto& [source, cells] : pool_->CellsBySource) cells.Used = 0;
    pool_->Pieces.clear();
    pool_->OwnCells.clear();
    pool_->RowsUsed = pool_->ColumnsUsed = 0;
  }
  table->lockCorrectSpans_ = locked;
  table->countsValid_ = false;
  Result().FixedColumns.clear();
  Result().FooterColumns.clear();
  Result().FixedRows.clear();
}

CustomTableBuilder::~CustomTableBuilder() {
  if (outTable_) ClearOutTable(outTable_);
  // The remainders of divided rows are freed by their list, not by the scratch table.
  for (RowRemainder& r : splitRows_)
    if (r.Copy) r.Copy->SetParent(nullptr);
  for (SharedRowSplit& s : sharedSplits_) s.Copy->SetParent(nullptr);
}

// One shown cell made from its cell data, appended to the row: the look of the cell
// object that draws it, the data's text, value and spans.
TableCell* CustomTableBuilder::ShowCellData(TableRow& row, CellData* data, long double width) {
  PartPool& pool = Pool();
  const TableCell* source = data ? (data->Cell() ? data->Cell() : &Result().NullCell()) : nullptr;
  TableCell* cell = nullptr;
  if (source && source->ObjectCount() > 0) {
    // Children are copied whole for every shown cell.
    pool.OwnCells.push_back(std::make_unique<TableCell>(nullptr));
    cell = pool.OwnCells.back().get();
    cell->AssignAll(const_cast<TableCell*>(source));
    cell->AssignOriginals(data->OriginalCell());
  } else {
    const TableCell* key = source ? source : &Result().NullCell();
    PartPool::Cells& cells = pool.CellsBySource[key];
    if (cells.Used == cells.Items.size()) {
      cells.Items.push_back(std::make_unique<TableCell>(nullptr));
      cells.Items.back()->Assign(*key);
    }
    cell = cells.Items[cells.Used++].get();
    if (data) cell->AssignOriginals(data->OriginalCell());
  }
  cell->SetParent(&row);
  if (data) {
    cell->SetText(data->Text());
    cell->SetValue(data->Value);
    cell->SetSpansUnclamped(data->ColSpan, data->RowSpan);
  } else {
    cell->SetText(String());
    cell->SetSpansUnclamped(1, 1);
  }
  cell->SetHidden(false);
  cell->Component::SetWidth(width);
  return cell;
}

void CustomTableBuilder::MaterializePart(TableObject& table,
                                         const std::vector<TableColumn*>& columns,
                                         const std::vector<PartRow>& rows) {
  PartPool& pool = Pool();
  ResultTableObject& result = Result();
  const bool locked = table.lockCorrectSpans_;
  table.lockCorrectSpans_ = true;
  for (TableColumn* source : columns) {
    if (pool.ColumnsUsed == pool.Columns.size())
      pool.Columns.push_back(std::make_unique<TableColumn>(nullptr));
    TableColumn* column = pool.Columns[pool.ColumnsUsed++].get();
    column->Component::SetWidth(source->Width());
    column->AutoSize = false;
    column->AssignOriginals(source);
    column->SetParent(&table);
  }
  const auto shown = static_cast<int32_t>(columns.size());
  for (const PartRow& part : rows) {
    if (part.Piece) {
      part.Piece->SetParent(&table);
      continue;
    }
    if (pool.RowsUsed == pool.Rows.size()) pool.Rows.push_back(std::make_unique<TableRow>(nullptr));
    TableRow& row = *pool.Rows[pool.RowsUsed++];
    BuiltTableRow* source = result.BuiltRow(part.Row);
    row.Component::SetHeight(source->Height());
    row.AutoSize = false;
    row.AllowSplit = source->AllowSplit;
    row.PageBreak = false;
    row.AssignOriginals(source);
    for (int32_t i = 0; i < shown; ++i)
      ShowCellData(row, result.ShownData(*source, i), columns[static_cast<size_t>(i)]->Width());
    row.SetParent(&table);
  }
  table.lockCorrectSpans_ = locked;
  table.countsValid_ = false;
}

// Spans of the built table that the part cuts at its top or left edge go on in the part's
// first row or column, from a copy of the spanning cell with the rest of its text.
void CustomTableBuilder::ContinueSpans(TableObject& table, const std::vector<TableColumn*>& columns,
                                       const std::vector<PartRow>& rows, int32_t headerRows) {
  ResultTableObject& result = Result();
  const int32_t startX = paginateStartX_, startY = paginateStartY_;
  const int32_t firstDataRow = headerRows;
  auto shownColumn = [&](int32_t index) {
    for (size_t i = 0; i < columns.size(); ++i)
      if (columns[i]->Index == index) return static_cast<int32_t>(i);
    return -1;
  };
  auto shownRow = [&](int32_t index) {
    for (size_t i = 0; i < rows.size(); ++i)
      if (!rows[i].Piece && rows[i].Row == index) return static_cast<int32_t>(i);
    return -1;
  };
  for (const TableSpan& s : resultSpans_) {
    const bool acrossTop = s.Top < startY && startY < s.Bottom;
    const bool acrossLeft = s.Left < startX && startX < s.Right;
    if (!acrossTop && !acrossLeft) continue;
    const int32_t x = shownColumn(acrossLeft ? startX : s.Left);
    const int32_t y = acrossTop ? firstDataRow : shownRow(s.Top);
    if (x < 0 || y < 0 || y >= table.RowCount()) continue;
    CustomTableRow* targetRow = table.GetRow(y);
    CellData* spanning = result.GetCellData(s.Left, s.Top);
    if (!targetRow || !spanning || x >= targetRow->CellCount()) continue;
    // A cell of its own for this part: the pooled one keeps its template's look.
    targetRow->GetCell(x)->SetParent(nullptr);
    TableCell* source = spanning->Cell() ? spanning->Cell() : &result.NullCell();
    Pool().OwnCells.push_back(std::make_unique<TableCell>(nullptr));
    TableCell* target = Pool().OwnCells.back().get();
    if (source->ObjectCount() > 0)
      target->AssignAll(source);
    else
      target->Assign(*source);
    target->AssignOriginals(spanning->OriginalCell());
    target->SetParent(targetRow);
    targetRow->Objects().Move(targetRow->CellCount() - 1, x);
    target->Component::SetWidth(columns[static_cast<size_t>(x)]->Width());
    // The text that did not fit the rows above the break. Text is not divided by width:
    // a span cut at a right edge keeps it in the strip where the span begins, and its
    // continuations to the right carry the cell's look alone.
    String text = acrossLeft ? String() : spanning->Text();
    if (acrossTop && !acrossLeft) {
      long double above = 0;
      for (int32_t j = s.Top; j < startY; ++j) above += result.GetRow(j)->Height();
      target->SetText(text);
      target->Component::SetHeight(above);
      target->InitPart();
      target->DrawPart();
      text = target->PartMemo();
    }
    target->SetText(text);
    target->SetValue(acrossLeft ? core::Variant() : spanning->Value);
    target->SetSpansUnclamped(s.Right - (acrossLeft ? startX : s.Left),
                              s.Bottom - (acrossTop ? startY : s.Top));
  }
}

// ---- parts

long double CustomTableBuilder::FreeSpace() const {
  CustomEngine* engine = PaginationEngine(report_);
  return engine ? engine->FreeSpace() : AvailableHeight;
}

void CustomTableBuilder::PrepareFirstPart(TableObject* prepareToTable) {
  savedTerminated_ = report_ && report_->Terminated();
  if (report_ && savedTerminated_) report_->SetTerminated(false);
  isFirstPart_ = true;
  isLastPart_ = false;
  CustomEngine* engine = PaginationEngine(report_);
  firstPartY_ = engine ? engine->CurY : 0;
  left_ = prepareToTable->Left();
  top_ = prepareToTable->Top();
  resultSpans_ = Result().CorrectDataSpans();
  partHeight_ = Result().SizeBuiltTable();
  prepareToTable->SetTop(top_);
  outTable_ = prepareToTable;
  PaginateNextPartTo(prepareToTable, partHeight_);
  isFirstPart_ = false;
  printingRowIndex_ = printingColumnIndex_ = 0;
}

bool CustomTableBuilder::PaginateNextPartTo(TableObject* table, long double& usedHeight) {
  usedHeight = 0;
  ClearOutTable(table);
  ResultTableObject& result = Result();
  const bool wrapped = paginationOrder_ == TablePagination::tpDownThenAcrossWrapped;
  const int32_t columnCount = result.ColumnCount(), rowCount = result.RowCount();
  if (paginateStartX_ >= columnCount && paginateStartY_ >= rowCount) return false;
  if (columnCount == 0 || rowCount == 0) {
    paginateStartX_ = columnCount;
    paginateStartY_ = rowCount;
    isLastPart_ = true;
    return true;
  }
  CustomEngine* engine = PaginationEngine(report_);
  auto stopped = [this] { return report_ && report_->Terminated(); };
  const int32_t startX = paginateStartX_, startY = paginateStartY_;
  if (!isFirstPart_) {
    if (currentPrintPart_ == 1) {
      if (startX == 0 && !wrapped) table->SetLeft(left_);
      table->SetTop(0);
    } else {
      if (startY == 0 && !wrapped) table->SetTop(firstPartY_ + top_);
      table->SetLeft(wrapped ? left_ : 0);
    }
  }
  const long double availH = FreeSpace() - table->Top();
  if (paginationOrder_ != TablePagination::tpAcrossThenDown && !isFirstPart_)
    table->SetLeft(left_ + (engine ? engine->CurColumnPos() : 0));
  result.SerializeColumns.RangeStart = startX;
  result.SerializeRows.RangeStart = startY;
  const long double columnWidth = engine ? engine->CurColumnWidth() : AvailableWidth;
  const long double pageWidth = engine ? engine->PageWidth : AvailableWidth;
  long double availW =
      (currentPrintPart_ == 1 || wrapped || isFirstPart_ ? columnWidth : pageWidth) - left_;
  // A page of endless width grows to take every column of the strip.
  auto* current = engine ? dynamic_cast<ReportPage*>(engine->GetCurrentPage()) : nullptr;
  const bool endlessWidth = current && current->EndlessWidth;

  // A fresh part after one that placed nothing takes a column and a row even when they do
  // not fit; taking the column must not use the row's turn up.
  const bool freshPart = isNewPage_;
  // Columns: headers that scrolled out of the strip, the data columns that fit, footers.
  std::vector<TableColumn*> headers, footers, data;
  long double hw = 0, fw = 0;
  for (TableColumn* c : fixedColumns_) {
    if (c->Index >= startX) continue;
    if (hw + c->Width() > availW) break;
    hw += c->Width();
    headers.push_back(c);
  }
  for (TableColumn* c : fixedFooterColumns_) {
    if (hw + fw + c->Width() > availW) break;
    fw += c->Width();
    footers.push_back(c);
  }
  for (int32_t j = startX; j < columnCount && !stopped();) {
    TableColumn* c = result.GetColumn(j);
    if (endlessWidth) {
      engine->PageWidth = hw + fw + c->Width();
      availW = engine->PageWidth + 0.0001L;
    }
    if (hw + fw + c->Width() <= availW) {
      // taken below
    } else if (fw > 0 && j == startX) {
      fw = 0;
      footers.clear();
      continue;
    } else if (isNewPage_) {
      hw = 0;
      headers.clear();
    } else {
      break;
    }
    isNewPage_ = false;
    hw += c->Width();
    data.push_back(c);
    if (c->PageBreak) break;
    ++j;
  }
  if (data.empty()) {
    isNewPage_ = true;
    return true;
  }
  const auto taken = static_cast<int32_t>(data.size());
  result.SerializeColumns.RangeEnd = startX + taken;
  std::vector<TableColumn*> columns = headers;
  columns.insert(columns.end(), data.begin(), data.end());
  std::vector<TableColumn*> placedFooters;
  for (TableColumn* c : footers)
    if (c->Index >= startX + taken) placedFooters.push_back(c);
  columns.insert(columns.end(), placedFooters.begin(), placedFooters.end());
  result.FixedColumns = headers;
  result.FooterColumns = placedFooters;
  std::vector<int32_t> columnIndexes;
  for (TableColumn* c : columns) columnIndexes.push_back(c->Index);

  // Rows: headers after the first rows, the data rows (or a piece of one) that fit, footers.
  std::vector<PartRow> rows;
  hw = fw = 0;
  if (startY > 0)
    for (CustomTableRow* r : fixedRows_) {
      if (hw + r->Height() > availH) break;
      hw += r->Height();
      rows.push_back({r->Index, nullptr});
    }
  auto headerRows = static_cast<int32_t>(rows.size());
  std::vector<CustomTableRow*> footerRows;
  for (CustomTableRow* r : fixedFooterRows_) {
    if (hw + fw + r->Height() > availH) break;
    fw += r->Height();
    footerRows.push_back(r);
  }
  int32_t counted = 0;
  int32_t lastRow = -1;
  bool anyPlaced = false, endsInPiece = false;
  for (int32_t i = startY; i < rowCount && !stopped();) {
    CustomTableRow* r = result.GetRow(i);
    bool isLast = true;
    CustomTableRow* piece = nullptr;
    const long double room = availH - (hw + fw);
    if (SplitRemainder(i, columnIndexes) == nullptr && hw + fw + r->Height() <= availH) {
      // the whole row
    } else if ((piece = SplitPiece(i, columns, room, isLast)) != nullptr) {
      // a piece of it
    } else if (fw > 0 && i == startY) {
      fw = 0;
      footerRows.clear();
      continue;
    } else if (!freshPart || anyPlaced) {
      break;
    } else {
      // Nothing fits on a fresh part: the row is placed whole, without headers.
      hw = 0;
      rows.clear();
      headerRows = 0;
    }
    if (isLast) ++counted;
    isNewPage_ = false;
    anyPlaced = true;
    rows.push_back({i, piece});
    hw += piece ? piece->Height() : r->Height();
    lastRow = i;
    endsInPiece = !isLast;
    if (r->PageBreak && isLast) break;
    if (!isLast) break;
    ++i;
  }
  usedHeight = hw;
  if (counted == 0 && !anyPlaced) {
    isNewPage_ = true;
    usedHeight = 0;
    return true;
  }
  const auto dataRowsEnd = static_cast<int32_t>(rows.size());
  for (CustomTableRow* r : footerRows)
    if (r->Index >= startY + counted) {
      rows.push_back({r->Index, nullptr});
      usedHeight += r->Height();
    }
  result.SerializeRows.RangeEnd = startY + counted;
  result.FixedRows.clear();
  for (int32_t k = 0; k < headerRows; ++k)
    result.FixedRows.push_back(result.GetRow(rows[static_cast<size_t>(k)].Row));
  // Later strips of columns end at the same row; a part ending in a piece of a divided
  // row ends there in every strip anyway, the strips dividing the row alike.
  if (lastRow >= 0 && startY + counted - 1 < rowCount - 1 && !wrapped && counted > 0 &&
      !endsInPiece)
    result.GetRow(startY + counted - 1)->PageBreak = true;

  outTable_ = table;
  MaterializePart(*table, columns, rows);
  ContinueSpans(*table, columns, rows, headerRows);
  // A span ends with its block: header, data or footer rows and columns of the part.
  const int32_t rowEnds[] = {headerRows, dataRowsEnd, static_cast<int32_t>(rows.size())};
  const int32_t columnEnds[] = {static_cast<int32_t>(headers.size()),
                                static_cast<int32_t>(headers.size() + data.size()),
                                static_cast<int32_t>(columns.size())};
  ClampPartSpans(*table, rowEnds, columnEnds);
  table->UpdateBounds(false);

  if (startX + taken >= columnCount && startY + counted >= rowCount) {
    paginateStartX_ = startX + taken;
    paginateStartY_ = startY + counted;
    currentPrintPart_ = 1;
    isLastPart_ = true;
    return true;
  }
  if (wrapped) firstPartY_ = 0;
  if (paginationOrder_ == TablePagination::tpAcrossThenDown) {
    if (startX + taken < columnCount) {
      paginateEndY_ = counted;
      paginateStartX_ = startX + taken;
      currentPrintPart_ = 0;
    } else {
      paginateStartX_ = 0;
      paginateStartY_ = startY + counted;
      currentPrintPart_ = 1;
    }
  } else if (startY + counted < rowCount) {
    paginateEndX_ = taken;
    paginateStartY_ = startY + counted;
    currentPrintPart_ = 1;
  } else {
    paginateStartY_ = 0;
    paginateStartX_ = startX + taken;
    currentPrintPart_ = 0;
  }
  return true;
}

// ---- rows divided between parts

CustomTableBuilder::RowRemainder* CustomTableBuilder::SplitRemainder(
    int32_t row, const std::vector<int32_t>& columns) {
  for (RowRemainder& r : splitRows_)
    if (r.Row == row && r.Columns == columns) return &r;
  return nullptr;
}

std::unique_ptr<TableRow> CustomTableBuilder::SplitCopy(int32_t rowIndex,
                                                        const std::vector<int32_t>& stored) {
  BuiltTableRow* row = Result().BuiltRow(rowIndex);
  if (!splitTable_) splitTable_ = std::make_unique<TablePartScratch>(report_);
  auto made = std::make_unique<TableRow>(nullptr);
  made->Component::SetHeight(row->Height());
  made->AllowSplit = true;
  made->AssignOriginals(row);
  for (int32_t x : stored) {
    CellData* data = x >= 0 ? Result().StoredData(*row, x) : nullptr;
    TableCell* source = data && data->Cell() ? data->Cell() : &Result().NullCell();
    auto* cell = new TableCell(nullptr);
    cell->SetParent(made.get());
    if (source->ObjectCount() > 0)
      cell->AssignAll(source);
    else
      cell->Assign(*source);
    cell->AssignOriginals(data ? data->OriginalCell() : nullptr);
    if (data) cell->SetText(data->Text());
    cell->SetSpansUnclamped(1, 1);
    TableColumn* column = x >= 0 ? Result().GetColumn(x) : nullptr;
    cell->Component::SetWidth(column ? column->Width() : 0);
    cell->Component::SetHeight(row->Height());
  }
  made->SetParent(splitTable_.get());
  return made;
}

CustomTableBuilder::SharedRowSplit* CustomTableBuilder::SharedSplitOf(int32_t rowIndex) {
  for (SharedRowSplit& s : sharedSplits_)
    if (s.Row == rowIndex) return &s;
  std::vector<int32_t> all;
  for (int32_t x = 0; x < Result().ColumnCount(); ++x) all.push_back(x);
  sharedSplits_.push_back({rowIndex, SplitCopy(rowIndex, all), {}});
  return &sharedSplits_.back();
}

CustomTableRow* CustomTableBuilder::SplitPiece(int32_t rowIndex,
                                               const std::vector<TableColumn*>& columns,
                                               long double room, bool& isLast) {
  isLast = false;
  BuiltTableRow* row = Result().BuiltRow(rowIndex);
  if (!row->AllowSplit || room <= 0) return nullptr;
  std::vector<int32_t> key;
  for (TableColumn* c : columns) key.push_back(c->Index);
  RowRemainder* strip = SplitRemainder(rowIndex, key);
  const bool wrapped = paginationOrder_ == TablePagination::tpDownThenAcrossWrapped;
  std::unique_ptr<CustomTableRow> piece;
  if (wrapped) {
    if (!strip) {
      splitRows_.push_back({rowIndex, key, SplitCopy(rowIndex, key), 0});
      strip = &splitRows_.back();
    }
    piece = strip->Copy->GetSplitPart(room, isLast);
    if (!piece) return nullptr;
  } else {
    SharedRowSplit* shared = SharedSplitOf(rowIndex);
    const size_t next = strip ? strip->NextPiece : 0;
    if (next == shared->Pieces.size()) {
      // The first strip to get this far divides the row for every strip.
      bool last = false;
      std::unique_ptr<CustomTableRow> made = shared->Copy->GetSplitPart(room, last);
      if (!made) return nullptr;
      shared->Pieces.push_back(std::move(made));
    }
    const CustomTableRow& whole = *shared->Pieces[next];
    isLast = next + 1 == shared->Pieces.size() && !shared->Copy->IsSplit;
    if (!strip) {
      splitRows_.push_back({rowIndex, key, nullptr, 0});
      strip = &splitRows_.back();
    }
    strip->NextPiece = next + 1;
    // The strip's columns of the piece.
    piece = std::make_unique<TableRow>(nullptr);
    piece->AssignOriginals(const_cast<CustomTableRow*>(&whole));
    piece->Component::SetHeight(whole.Height());
    piece->AllowSplit = true;
    for (int32_t x : key) {
      auto* cell = new TableCell(nullptr);
      if (TableCell* from = whole.GetCell(x)) cell->AssignAllWithOriginals(from);
      cell->SetParent(piece.get());
    }
  }
  piece->Index = rowIndex;
  CustomTableRow* raw = piece.get();
  Pool().Pieces.push_back(std::move(piece));
  if (isLast)
    splitRows_.erase(std::remove_if(splitRows_.begin(), splitRows_.end(),
                                    [&](const RowRemainder& r) {
                                      return r.Row == rowIndex && r.Columns == key;
                                    }),
                     splitRows_.end());
  return raw;
}

// ---- printing the parts after the band

void CustomTableBuilder::NewPageOrColumn() {
  CustomEngine* engine = PaginationEngine(report_);
  if (!engine) return;
  if (engine->IsMultiColumnPage() && currentPrintPart_ == 1)
    engine->NewColumn();
  else
    engine->NewPage();
}

void CustomTableBuilder::DoPaginateTo(TableObject* table) {
  struct Back {
    CustomTableBuilder& B;
    ~Back() {
      if (B.report_) B.report_->SetTerminated(B.savedTerminated_ || B.report_->Terminated());
      B.outTable_ = nullptr;
    }
  } back{*this};
  ClearOutTable(table);
  CustomEngine* engine = PaginationEngine(report_);
  CustomPreviewPages* pages = engine ? engine->PreviewPages() : nullptr;
  if (!engine || !pages) return;
  const bool wrapped = paginationOrder_ == TablePagination::tpDownThenAcrossWrapped;
  TablePartBand band(report_);
  band.Stretched = false;
  const StretchMode savedMode = table->GetStretchMode();
  table->SetStretchMode(StretchMode::DontStretch);
  const long double savedY = engine->CurY, savedX = engine->CurX;
  const int32_t savedColumn = engine->CurColumn;
  const int32_t savedPage = pages->CurPage;
  const long double savedLeft = table->Left(), savedTop = table->Top();
  bool last = isLastPart_;
  if (!isLastPart_ && (!wrapped || partHeight_ == 0)) {
    NewPageOrColumn();
    firstPartY_ -= engine->CurY;
    last = currentPrintPart_ == 1;
  }
  band.Objects().Add(table);
  struct Out {
    TablePartBand& Band;
    TableObject* Table;
    ~Out() { Band.Objects().Remove(Table); }
  } out{band, table};
  long double used = 0;
  while (!(report_ && report_->Terminated()) && PaginateNextPartTo(table, used)) {
    band.SetHeight(used + table->Top());
    band.SetTop(engine->CurY);
    band.SetLeft(0);
    pages->AddObject(&band);
    engine->CurY += band.Height();
    if (isLastPart_) break;
    if (!(wrapped && used != 0)) {
      NewPageOrColumn();
      if (!last) last = currentPrintPart_ == 1;
    }
  }
  ClearOutTable(table);
  table->SetStretchMode(savedMode);
  table->SetLeft(savedLeft);
  table->SetTop(savedTop);
  if (wrapped) {
    pages->CurPage = pages->Count() - 1;
  } else if (!last) {
    // Every part went across: the report goes on where the table began.
    engine->EndPage();
    pages->CurPage = savedPage;
    engine->CurY = savedY;
    engine->CurX = savedX;
    engine->CurColumn = savedColumn;
  }
  pages->AddPageAction = AddPageAction::apAdd;
}

}  // namespace qv::report
