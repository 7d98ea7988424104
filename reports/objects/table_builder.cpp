// The manual build of a table: the host's and the script's build events, the builder made
// on first use (the template's columns and rows parked in a state table meanwhile), the
// printing of template rows and columns into the built table with freshly evaluated
// cells, and the template given its own columns and rows back afterwards.
#include "reports/objects/table_builder.h"

#include <algorithm>

#include "core/strings.h"
#include "reports/model/template/report.h"
#include "reports/model/template/report_contracts.h"

namespace qv::report {

namespace {

// The table that holds the template's columns and rows while a build runs: outside the
// object tree, it still reaches the report, so that the template cells evaluate.
class BuildStateTableObject : public TableObject {
 public:
  // The null parent keeps this table out of the object tree, so the unique_ptr that TableBuilder()
  // hands to savedTable_ is its owner. The report pointer is borrowed.
  explicit BuildStateTableObject(Report* report) : TableObject(nullptr), report_(report) {}
  Report* GetReport() const override { return report_; }

 private:
  Report* report_;
};

// Decides what goes into the fixed footer lists. FillCell has a narrower test of its own, which
// leaves plain tbFooter out because aggregates are calculated for the other two kinds.
bool BuildIsFooter(TableBandType t) {
  return t == TableBandType::tbFooter || t == TableBandType::tbAggregateFooter ||
         t == TableBandType::tbLocalAggregateFooter;
}

// Moves every column and then every row of `from` into `to`.
void MoveTableContent(TableObject& from, TableObject& to) {
  // The pointers are collected before anything moves, because SetParent changes the list that
  // ObjectAt reads and an index loop over it would skip objects.
  std::vector<Component*> columns, rows;
  for (int32_t i = 0; i < from.ObjectCount(); ++i) {
    Component* c = from.ObjectAt(i);
    (dynamic_cast<TableColumn*>(c) ? columns : rows).push_back(c);
  }
  // Order within each kind is kept, so column 2 of `from` becomes column 2 of an empty `to`. The
  // indexes a handler gives to PrintRow and PrintColumn rely on that.
  for (Component* c : columns) c->SetParent(&to);
  for (Component* c : rows) c->SetParent(&to);
}

// The aggregate calls written in a cell ("SUM(Cell2)"), one engine item each: the name
// inside the parentheses is the template cell whose printed values are summed.
class TableAggregateCall : public IAggregateObject {
 public:
  TableAggregateCall(String function, String expression, Component* container)
      : function_(std::move(function)), expression_(std::move(expression)), container_(container) {}
  String AggregateExpression() const override { return expression_; }
  String AggregateFunction() const override { return function_; }
  Component* AggregateContainer() const override { return container_; }

 private:
  String function_, expression_;
  Component* container_;
};

// Returns pairs of upper-case function name and trimmed argument in its original case: "Total:
// sum( Cell2 )" gives {"SUM", "Cell2"}. The pairs are grouped by function in kNames order, not by
// their place in the text.
std::vector<std::pair<String, String>> BuildAggregateCalls(const String& text) {
  static const char16_t* const kNames[] = {u"SUM", u"AVG", u"MIN", u"MAX", u"COUNT"};
  std::vector<std::pair<String, String>> calls;
  String upper = text;
  // Replaces ASCII letters one for one, so a position found in `upper` is also valid in `text`,
  // from which the argument is cut.
  for (char16_t& c : upper)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  for (const char16_t* name : kNames) {
    const String n(name);
    for (size_t at = upper.find(n); at != String::npos; at = upper.find(n, at + 1)) {
      // A letter, digit or underscore in front means the match is the tail of a longer identifier:
      // "CHECKSUM(A)" is not a SUM call.
      if (at > 0) {
        const char16_t p = upper[at - 1];
        if ((p >= u'A' && p <= u'Z') || (p >= u'0' && p <= u'9') || p == u'_') continue;
      }
      size_t open = at + n.size();
      while (open < upper.size() && upper[open] == u' ') ++open;
      if (open >= upper.size() || upper[open] != u'(') continue;
      const size_t close = upper.find(u')', open);
      if (close == String::npos) continue;
      String inner = core::Trim(text.substr(open + 1, close - open - 1));
      // An empty argument or one with a comma cannot be a single cell name, so "SUM(A, B)" yields
      // no pair.
      if (inner.empty() || inner.find(u',') != String::npos) continue;
      calls.emplace_back(n, inner);
    }
  }
  return calls;
}

}  // namespace

// ---- the template table's side

void TableObject::BuilderDeleter::operator()(CustomTableBuilder* builder) const {
  // Defined here, where the builder is a complete type, so that delete runs its destructor.
  delete builder;
}

bool TableObject::IsBuildTemplate() const {
  // Owning the builder is what tells the template apart: the state table and the result table also
  // have tableBuilder_ set, but neither owns it.
  return tableBuilder_ && ownedBuilder_;
}

CustomTableBuilder* TableObject::TableBuilder() {
  // Later calls in the same build get the same builder. The state and result tables also answer
  // here, since their pointer is set from outside, whether or not isManualBuild_ is on.
  if (tableBuilder_) return tableBuilder_;
  if (!isManualBuild_)
    throw TableBuildError(String(u"The table builder availeble only in OnManualBuild event"));
  auto state = std::make_unique<BuildStateTableObject>(GetReport());
  state->AssignOriginals(this);
  // Span correction is held off in both tables during the move, when either of them may have
  // columns without the matching rows. This table then gets its earlier setting back, while the
  // state table is simply unlocked.
  state->lockCorrectSpans_ = true;
  const bool locked = lockCorrectSpans_;
  lockCorrectSpans_ = true;
  MoveTableContent(*this, *state);
  lockCorrectSpans_ = locked;
  state->lockCorrectSpans_ = false;
  // Both tables have just changed their content, so the cached row and column counts of both are
  // stale.
  countsValid_ = state->countsValid_ = false;
  state->UpdateBounds(false);
  // The content must already be in the state table: the ResultTableBuilder constructor reads its
  // cells to find the aggregate calls.
  ownedBuilder_.reset(new ResultTableBuilder(state.get(), this));
  tableBuilder_ = ownedBuilder_.get();
  state->tableBuilder_ = tableBuilder_;
  // Moving the unique_ptr leaves the table at the same address, so the builder's raw source
  // pointer stays valid. The state table has to outlive the builder, which is why the restore
  // destroys the builder first.
  savedTable_ = std::move(state);
  return tableBuilder_;
}

// True means that a handler ran and asked for the builder; BeforePrint then leaves out its own
// pass over the cells. The builder outlives this call and is used by GetData, CalcHeight and
// AfterPrint until the restore.
bool TableObject::RunManualBuild() {
  Report* report = GetReport();
  if (!report) return false;
  isManualBuild_ = true;
  bool built = false;
  try {
    // The script's event is tried when there is no host handler or when the host's returns false,
    // so at most one of them counts as the build.
    if (report->OnObjectManualBuild && report->OnObjectManualBuild(*this)) {
      built = true;
    } else if (!OnManualBuild.empty()) {
      report->DoNotifyEvent(this, OnManualBuild);
      built = true;
    }
  } catch (...) {
    // The handler may fail after the template was emptied into the state table. Without the
    // restore the report would keep a table with no columns or rows.
    isManualBuild_ = false;
    RestoreAfterManualBuild();
    throw;
  }
  isManualBuild_ = false;
  // A handler that never asked for the builder leaves a static table.
  return built && IsBuildTemplate();
}

void TableObject::RestoreAfterManualBuild() {
  // With nothing to undo this returns at once, so a second call after a failed build does no harm.
  if (!savedTable_ && !ownedBuilder_) return;
  // The builder takes its part out of this table while it still exists; what is left afterwards is
  // deleted by the loop below.
  if (ownedBuilder_) ownedBuilder_->ClearOutTable(this);
  ownedBuilder_.reset();
  // With the pointer cleared, IsBuildTemplate() turns false and the next manual build makes a new
  // builder.
  tableBuilder_ = nullptr;
  if (!savedTable_) return;
  const bool locked = lockCorrectSpans_;
  lockCorrectSpans_ = true;
  // Whatever a part left here goes; the template's own columns and rows come back.
  while (ObjectCount() > 0) delete ObjectAt(ObjectCount() - 1);
  // The state table's pointer refers to the builder destroyed above, so it is cleared before the
  // columns and rows start to move.
  savedTable_->tableBuilder_ = nullptr;
  savedTable_->lockCorrectSpans_ = true;
  MoveTableContent(*savedTable_, *this);
  savedTable_.reset();
  lockCorrectSpans_ = locked;
  // The counts must be dropped before UpdateBounds, so that the bounds come from the returned
  // columns and rows.
  countsValid_ = false;
  UpdateBounds(false);
}

void TableObject::PrepareBuiltFirstPart() {
  // A failure here would leave the band's print cycle without its AfterPrint restore, so the
  // template is put back before the exception goes on.
  try {
    tableBuilder_->PrepareFirstPart(this);
  } catch (...) {
    RestoreAfterManualBuild();
    throw;
  }
}

// CalcHeight returns this during a build, so the band is sized by the part now placed in the table
// and not by the template's rows.
long double TableObject::BuiltPartHeight() const {
  return tableBuilder_ ? tableBuilder_->PartHeight() : Height();
}

void TableObject::PrintBuiltParts() {
  // The destructor restores the template both after normal printing and when DoPaginateTo throws.
  struct Undo {
    TableObject& T;
    ~Undo() { T.RestoreAfterManualBuild(); }
  } undo{*this};
  tableBuilder_->DoPaginateTo(this);
}

// ---- the builder

CustomTableBuilder::CustomTableBuilder(TableObject* sourceTable, TableObject* templateTable)
    : report_(sourceTable ? sourceTable->GetReport() : nullptr),
      sourceTable_(sourceTable),
      resultTable_(std::make_unique<ResultTableObject>(report_)),
      templateTable_(templateTable) {
  // report_ is declared ahead of resultTable_ in the class, so it is already set when the
  // initializer list passes it to the result table.
  if (sourceTable) resultTable_->AssignOriginals(sourceTable);
  resultTable_->tableBuilder_ = this;
  resultTable_->TemplateObject = templateTable;
}

ResultTableBuilder::ResultTableBuilder(TableObject* sourceTable, TableObject* templateTable)
    : CustomTableBuilder(sourceTable, templateTable) {
  // The aggregates written in the template's cells, registered with the engine's list.
  CustomEngine* engine = report_ ? report_->GetEngine() : nullptr;
  CustomAggregateList* list = engine ? engine->Aggregates() : nullptr;
  // Without an engine or its aggregate list the builder still prints; its footer cells just have
  // no registered aggregates.
  if (!list || !sourceTable) return;
  for (int32_t y = 0; y < sourceTable->RowCount(); ++y)
    for (int32_t x = 0; x < sourceTable->ColumnCount(); ++x) {
      TableCell* cell = sourceTable->GetCell(x, y);
      if (!cell) continue;
      // A cell such as "SUM(A) / COUNT(A)" registers two calls but enters AggregatesList once.
      bool registered = false;
      for (const auto& [function, name] : BuildAggregateCalls(cell->GetText())) {
        // The summed cell is found in the template by name: it is not in the report's tree
        // while the build runs.
        Component* summed = nullptr;
        // Scans row by row and stops at the first cell whose name matches without regard to ASCII
        // case. A call whose name matches no cell is dropped.
        for (int32_t j = 0; !summed && j < sourceTable->RowCount(); ++j)
          for (int32_t i = 0; !summed && i < sourceTable->ColumnCount(); ++i)
            if (TableCell* c = sourceTable->GetCell(i, j);
                c && core::AsciiEqualsIgnoreCase(c->Name(), name))
              summed = c;
        if (!summed) continue;
        TableAggregateCall call(function, name, templateTable);
        std::vector<Component*> unused;
        // The call stands to the left of || on purpose: the other way round, a first success would
        // keep the cell's later calls from being registered.
        registered = list->AddAggregatedItem(&call, summed, unused) || registered;
      }
      if (registered) Result().AggregatesList.push_back(cell);
    }
}

void CustomTableBuilder::Progress() {
  // The cast makes the product 64-bit. With 50 columns a message appears at 400 rows (20000
  // cells), and the next one not before 800 rows.
  const int64_t cells = static_cast<int64_t>(ColumnCount()) * RowCount();
  if (cells - lastUpdateValue_ < 20000) return;
  lastUpdateValue_ = cells;
  if (report_)
    report_->SetProgressMessage(core::Format(
        u"Filling table : %d x %d", {core::IntToStr(ColumnCount()), core::IntToStr(RowCount())}));
}

void CustomTableBuilder::EnterFixed(TableRowColumnBase* element, bool column,
                                    TableBandType bandType) {
  // The element gets its band type in all cases, but data bands enter no list. The lists hold
  // plain pointers to elements that the result table has, and `column` must match the real type,
  // since the casts are unchecked.
  element->BandType = bandType;
  if (bandType == TableBandType::tbHeader) {
    if (column)
      fixedColumns_.push_back(static_cast<TableColumn*>(element));
    else
      fixedRows_.push_back(static_cast<CustomTableRow*>(element));
  } else if (BuildIsFooter(bandType)) {
    if (column)
      fixedFooterColumns_.push_back(static_cast<TableColumn*>(element));
    else
      fixedFooterRows_.push_back(static_cast<CustomTableRow*>(element));
  }
}

BuiltTableRow* CustomTableBuilder::NewResultRow(CustomTableRow* source, TableBandType bandType) {
  auto* row = static_cast<BuiltTableRow*>(resultTable_->CreateTableRow());
  // The qualified call goes straight to Component's setter, past any override in the row classes.
  row->Component::SetHeight(source->Height());
  row->AutoSize = source->AutoSize;
  row->AllowSplit = source->AllowSplit;
  row->MinHeight = source->MinHeight;
  row->MaxHeight = source->MaxHeight;
  row->AssignOriginals(source);
  // The mark set by PageBreak() is read here but cleared by the calling PrintRow, which also needs
  // it for rows that already exist.
  row->PageBreak = pageBreak_;
  resultTable_->AppendRow(row);
  EnterFixed(row, false, bandType);
  return row;
}

TableColumn* CustomTableBuilder::NewResultColumn(TableColumn* source, TableBandType bandType) {
  TableColumn* column = resultTable_->CreateTableColumn();
  column->Component::SetWidth(source->Width());
  column->AutoSize = source->AutoSize;
  column->MinWidth = source->MinWidth;
  column->MaxWidth = source->MaxWidth;
  column->AssignOriginals(source);
  column->PageBreak = pageBreak_;
  resultTable_->AppendColumn(column);
  EnterFixed(column, true, bandType);
  return column;
}

// The first print call fixes the direction for the whole build. PrintRow(0), PrintColumn(0),
// PrintColumn(1), then PrintRow(1) and the same two columns fills a 2 by 2 table: the rows are
// opened first and the column calls fill the cells.
void CustomTableBuilder::PrintRow(int32_t index, TableBandType bandType) {
  CustomTableRow* source = sourceTable_ ? sourceTable_->GetRow(index) : nullptr;
  if (!source) throw TableBuildError(u"PrintRow: the table has no row " + core::IntToStr(index));
  Progress();
  originalRowIndex_ = index;
  if (dataPrinting_ == TablePrintData::pdNone) isRowPriority_ = true;
  if (isRowPriority_) {
    if (dataPrinting_ == TablePrintData::pdNone)
      printingRowIndex_ = 0;
    else if (dataPrinting_ == TablePrintData::pdColumn)
      ++printingRowIndex_;
    NewResultRow(source, bandType);
  } else {
    // When columns lead, the first row after a column starts at the top again and the following
    // ones step down.
    printingRowIndex_ = dataPrinting_ == TablePrintData::pdColumn ? 0 : printingRowIndex_ + 1;
    CustomTableRow* row = resultTable_->GetRow(printingRowIndex_);
    // Rows are created while the first column is filled; later columns find them in place and
    // reuse them.
    if (!row) row = NewResultRow(source, bandType);
    if (pageBreak_) row->PageBreak = true;
    FillCell(originalColumnIndex_, index, printingRowIndex_, printingColumnIndex_);
  }
  dataPrinting_ = TablePrintData::pdRow;
  // A page break applies to one printed row or column, so it is used up here.
  pageBreak_ = false;
}

void CustomTableBuilder::PrintRows(int32_t startIndex) {
  const int32_t n = sourceTable_ ? sourceTable_->RowCount() : 0;
  // A negative start counts as 0, and a start past the last row prints nothing.
  for (int32_t i = std::max(startIndex, 0); i < n; ++i) PrintRow(i);
}

// The mirror of PrintRow: if the first call of a build comes here, columns lead and the row calls
// fill the cells.
void CustomTableBuilder::PrintColumn(int32_t index, TableBandType bandType) {
  TableColumn* source = sourceTable_ ? sourceTable_->GetColumn(index) : nullptr;
  if (!source)
    throw TableBuildError(u"PrintColumn: the table has no column " + core::IntToStr(index));
  Progress();
  originalColumnIndex_ = index;
  if (dataPrinting_ == TablePrintData::pdNone) isRowPriority_ = false;
  if (isRowPriority_) {
    // When rows lead, the first column after a row goes back to position 0. Columns are created
    // during the first row and reused by the later ones.
    printingColumnIndex_ = dataPrinting_ == TablePrintData::pdRow ? 0 : printingColumnIndex_ + 1;
    TableColumn* column = resultTable_->GetColumn(printingColumnIndex_);
    if (!column) column = NewResultColumn(source, bandType);
    if (pageBreak_) column->PageBreak = true;
    FillCell(index, originalRowIndex_, printingRowIndex_, printingColumnIndex_);
  } else {
    if (dataPrinting_ == TablePrintData::pdNone)
      printingColumnIndex_ = 0;
    else if (dataPrinting_ == TablePrintData::pdRow)
      ++printingColumnIndex_;
    NewResultColumn(source, bandType);
  }
  dataPrinting_ = TablePrintData::pdColumn;
  pageBreak_ = false;
}

void CustomTableBuilder::PrintColumns(int32_t startIndex) {
  const int32_t n = sourceTable_ ? sourceTable_->ColumnCount() : 0;
  for (int32_t i = std::max(startIndex, 0); i < n; ++i) PrintColumn(i);
}

// Runs the template cell through a whole print cycle in place and stores the outcome in the result
// cell, so one template cell can be printed many times with different data.
void ResultTableBuilder::FillCell(int32_t sourceColumn, int32_t sourceRow, int32_t targetRow,
                                  int32_t targetColumn) {
  TableCell* cell = sourceTable_->GetCell(sourceColumn, sourceRow);
  CellData* data = Result().GetCellData(targetColumn, targetRow);
  if (!cell || !data) return;
  CustomEngine* engine = report_ ? report_->GetEngine() : nullptr;
  // Clears the filling mark and the engine's position and puts CurObject back on every way out,
  // including an exception from a script. It acts at the end of the scope, after AfterPrint.
  struct Reset {
    CustomTableBuilder& B;
    Report* R;
    CustomEngine* E;
    String Saved;
    ~Reset() {
      B.SetFilling(false);
      if (R) R->CurObject = Saved;
      if (E) E->CurTableRow = E->CurTableColumn = 0;
    }
  } reset{*this, report_, engine, report_ ? report_->CurObject : String()};
  filling_ = true;
  cell->BeforePrint();
  // Clears the value of the previous printing, so that it cannot be stored again for this one.
  cell->SetValue(core::Variant::Null());
  CustomTableRow* row = Result().GetRow(targetRow);
  TableColumn* column = Result().GetColumn(targetColumn);
  auto aggregateKind = [](TableBandType t) {
    return t == TableBandType::tbAggregateFooter || t == TableBandType::tbLocalAggregateFooter;
  };
  const bool footer =
      (row && aggregateKind(row->BandType)) || (column && aggregateKind(column->BandType));
  // Aggregates are calculated before GetData evaluates the cell's text, and only for an aggregate
  // footer row or column.
  data->NeedUpdate = footer && Result().CalcCellAggregates(cell, *data, targetColumn, targetRow);
  if (engine) {
    engine->CurTableRow = targetRow;
    engine->CurTableColumn = targetColumn;
  }
  if (report_) report_->CurObject = cell->Name();
  cell->GetData();
  // Spans, text and value are read after GetData, to include what handlers changed, and before
  // AfterPrint, which puts the template's spans back.
  data->ColSpan = cell->ColSpan();
  data->RowSpan = cell->RowSpan();
  data->SetText(cell->GetText());
  data->Index = targetColumn;
  data->SetReport(report_);
  data->Value = cell->GetValue();
  if (cell->ObjectCount() == 0) {
    data->SetCell(cell);
  } else {
    // A cell with children gets its own copy, so that every printed cell keeps its own.
    auto copy = std::make_unique<TableCell>(nullptr);
    copy->AssignAllWithOriginals(cell);
    copy->SetWidth(cell->Width());
    copy->SetHeight(cell->Height());
    data->SetOwnCell(std::move(copy));
    // The copy still points to the template cell it was made from.
    data->SetOriginalCell(cell);
  }
  cell->AfterPrint();
}

}  // namespace qv::report
