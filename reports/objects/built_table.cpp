// The built table and its cell data: rows of small records sharing the template's cell
// objects, spans corrected on the records, auto-size columns and rows measured with one
// scratch copy per template cell, the shown-position mapping of a page part, and the
// aggregates of footer cells summed over the cells printed since the previous footer.
#include "reports/objects/built_table.h"

#include <algorithm>
#include <map>

#include "platform/components/type_info.h"
#include "reports/model/bands/band.h"
#include "reports/model/template/report.h"
#include "reports/model/template/report_contracts.h"
#include "reports/objects/table_builder.h"

namespace qv::report {

namespace pc = platform::components;

// ---- cell data

CellData::~CellData() = default;

// A cell without a parent passes into the record's ownership; a cell that sits in a table is only
// pointed to and must outlive the record. Null clears both pointers.
void CellData::SetCell(TableCell* cell) {
  if (cell && !cell->Parent()) {
    SetOwnCell(std::unique_ptr<TableCell>(cell));
    return;
  }
  // The cell owned before goes as soon as the record refers to a shared one, so `ownCell_` is
  // either empty or the very cell `cell_` points to.
  ownCell_.reset();
  cell_ = cell;
}

void CellData::SetOwnCell(std::unique_ptr<TableCell> cell) {
  ownCell_ = std::move(cell);
  cell_ = ownCell_.get();
}

// Leaves the record with no cell at all, even when `cell_` pointed to a shared one; the result is
// then null.
std::unique_ptr<TableCell> CellData::TakeOwnCell() {
  cell_ = nullptr;
  return std::move(ownCell_);
}

// Stored text is either empty or closed by a line break: "12" is kept as "12\r\n", and text that
// already ends so is not given a second one.
void CellData::SetText(const String& text) {
  if (text.empty() || text.ends_with(u"\r\n"))
    text_ = text;
  else
    text_ = text + u"\r\n";
}

// ---- built rows

BuiltTableRow::~BuiltTableRow() = default;

const ClassInfo& BuiltTableRow::StaticClassInfo() {
  // A row class of its own under the template row's name: never registered for templates.
  static const ClassInfo info(u"TrpTableRow", &CustomTableRow::StaticClassInfo(),
                              pc::PropertyTable<BuiltTableRow>().Take(), nullptr);
  return info;
}

// Records are held by pointer, so one handed out earlier stays valid when the vector grows. The
// caller passes the index, which has to equal the record's position in the row.
CellData* BuiltTableRow::AppendData(int32_t index) {
  cells_.push_back(std::make_unique<CellData>());
  CellData* data = cells_.back().get();
  data->Index = index;
  data->Parent = this;
  return data;
}

// The result is normally the template cell shared by many records, so its index and spans hold
// only until the next record with the same cell is bound. Text and value stay in the record. Null
// if the record is missing or the row is not in a result table.
TableCell* BuiltTableRow::BoundCell(int32_t index) {
  CellData* data = Data(index);
  auto* table = dynamic_cast<ResultTableObject*>(Table());
  if (!data || !table) return nullptr;
  data->Parent = this;
  TableCell* cell =
      table->BindCellData(data->Cell() ? data->Cell() : &table->NullCell(), *data, false);
  cell->Index = index;
  return cell;
}

// ---- the built table

namespace {

// A table outside the object tree that still reaches its report, so that the scratch
// cells measuring texts lay them out with the report's fonts.
class BuiltScratchTable : public TableObject {
 public:
  explicit BuiltScratchTable(Report* report) : TableObject(nullptr), report_(report) {}
  Report* GetReport() const override { return report_; }

 private:
  Report* report_;
};

bool BuiltIsAggregateFooter(TableBandType t) {
  return t == TableBandType::tbAggregateFooter || t == TableBandType::tbLocalAggregateFooter;
}

}  // namespace

ResultTableObject::ResultTableObject(Report* report)
    : TableObject(nullptr), report_(report), nullCell_(std::make_unique<TableCell>(nullptr)) {
  // This cell stands in for records that have none, so it must draw no frame lines.
  nullCell_->GetFrame().SetTyp(FrameTypes{});
}

ResultTableObject::~ResultTableObject() = default;

const ClassInfo& ResultTableObject::StaticClassInfo() {
  static const ClassInfo info(u"TrpResultTableObject", &TableObject::StaticClassInfo(),
                              pc::PropertyTable<ResultTableObject>().Take(), nullptr);
  return info;
}

CustomTableRow* ResultTableObject::CreateTableRow() {
  return new BuiltTableRow(nullptr);
}

// Null when the row is not a built row or has no such record; callers walking over spans and
// footers rely on that.
CellData* ResultTableObject::GetCellData(int32_t x, int32_t y) const {
  auto* row = dynamic_cast<BuiltTableRow*>(GetRow(y));
  return row ? row->Data(x) : nullptr;
}

// Gives every row a record for the new column, keeping rows as wide as the table. With 3 columns
// and 2 rows, the column gets index 3 and both rows gain record 3.
void ResultTableObject::AppendColumn(TableColumn* column) {
  // The previous lock is put back at the end, so a caller that already holds it keeps it.
  const bool locked = lockCorrectSpans_;
  lockCorrectSpans_ = true;
  CountChildren();
  const int32_t columns = columnCount_, rows = rowCount_;
  column->SetParent(this);
  // The counts taken before attaching are written back by hand, so they are right whatever
  // `SetParent` did to them and no recount is needed.
  columnCount_ = columns + 1;
  rowCount_ = rows;
  countsValid_ = true;
  column->Index = columns;
  for (int32_t y = 0; y < rows; ++y) BuiltRow(y)->AppendData(columns)->SetReport(report_);
  lockCorrectSpans_ = locked;
}

// The row must come without records: they are appended here from index 0, and any already present
// would put index and position out of step.
void ResultTableObject::AppendRow(BuiltTableRow* row) {
  const bool locked = lockCorrectSpans_;
  lockCorrectSpans_ = true;
  CountChildren();
  const int32_t columns = columnCount_, rows = rowCount_;
  row->SetParent(this);
  columnCount_ = columns;
  rowCount_ = rows + 1;
  countsValid_ = true;
  row->Index = rows;
  for (int32_t x = 0; x < columns; ++x) row->AppendData(x)->SetReport(report_);
  lockCorrectSpans_ = locked;
}

TableCell* ResultTableObject::BindCellData(TableCell* cell, CellData& data, bool evaluate) {
  if (evaluate) {
    // The footer's text evaluated again with the aggregates fed before.
    CustomTableBuilder* builder = CurrentBuilder();
    // `TableCell::SkipsPrintCycle` answers true while a builder is not filling, so the flag is
    // raised for this evaluation. `Back` restores it even if an expression throws.
    const bool filling = builder && builder->Filling();
    if (builder) builder->SetFilling(true);
    struct Back {
      CustomTableBuilder* B;
      bool F;
      ~Back() {
        if (B) B->SetFilling(F);
      }
    } back{builder, filling};
    cell->BeforePrint();
    // The cell is shared, so a value left by another record is wiped before `GetData` runs. The
    // result is copied out before `AfterPrint` closes the cycle.
    cell->SetValue(core::Variant::Null());
    cell->GetData();
    data.Value = cell->GetValue();
    data.SetText(cell->GetText());
    cell->AfterPrint();
  }
  cell->SetSpansUnclamped(data.ColSpan, data.RowSpan);
  return cell;
}

// Clamps each span to the table, then hides the records covered by a span. Returns the surviving
// spans, with right and bottom exclusive.
std::vector<TableSpan> ResultTableObject::CorrectDataSpans() {
  const int32_t columns = ColumnCount(), rows = RowCount();
  for (int32_t y = 0; y < rows; ++y) {
    BuiltTableRow* row = BuiltRow(y);
    for (int32_t x = 0; x < row->DataCount(); ++x) {
      CellData* d = row->Data(x);
      // In a table of 5 columns, a span of 4 at column 3 becomes 2. The inner `max` keeps the
      // upper bound at 1 or more, as `clamp` requires, for a record beyond the last column.
      d->ColSpan = std::clamp(d->ColSpan, 1, std::max(columns - x, 1));
      d->RowSpan = std::clamp(d->RowSpan, 1, std::max(rows - y, 1));
      // Cleared for the whole table first, so that a repeated call does not build on old marks.
      d->Hidden = false;
    }
  }
  // The first span in column-major order wins; spans are rare, so only they are walked.
  std::vector<TableSpan> spans;
  for (int32_t y = 0; y < rows; ++y) {
    BuiltTableRow* row = BuiltRow(y);
    for (int32_t x = 0; x < row->DataCount(); ++x) {
      CellData* d = row->Data(x);
      if (d->ColSpan > 1 || d->RowSpan > 1) spans.push_back({x, y, x + d->ColSpan, y + d->RowSpan});
    }
  }
  std::sort(spans.begin(), spans.end(), [](const TableSpan& a, const TableSpan& b) {
    return a.Left != b.Left ? a.Left < b.Left : a.Top < b.Top;
  });
  std::vector<TableSpan> kept;
  for (const TableSpan& s : spans) {
    // A 2 x 2 span at (0, 0) hides (1, 0), (0, 1) and (1, 1), so a span starting at (1, 1), sorted
    // later, is dropped here.
    if (GetCellData(s.Left, s.Top)->Hidden) continue;
    kept.push_back(s);
    for (int32_t j = s.Top; j < s.Bottom; ++j)
      for (int32_t i = s.Left; i < s.Right; ++i)
        if (i != s.Left || j != s.Top)
          if (CellData* c = GetCellData(i, j)) c->Hidden = true;
  }
  return kept;
}

// Columns are sized before rows, because the height of wrapped text depends on the final widths.
// Returns the total height.
long double ResultTableObject::SizeBuiltTable() {
  const int32_t columns = ColumnCount(), rows = RowCount();
  bool anyColumn = false, anyRow = false;
  for (int32_t x = 0; x < columns; ++x) anyColumn = anyColumn || GetColumn(x)->AutoSize;
  for (int32_t y = 0; y < rows; ++y) anyRow = anyRow || GetRow(y)->AutoSize;
  std::vector<long double> widths(static_cast<size_t>(columns));
  for (int32_t x = 0; x < columns; ++x) widths[static_cast<size_t>(x)] = GetColumn(x)->Width();
  if (anyColumn || anyRow) {
    // One scratch copy per template cell measures every text printed from it.
    BuiltScratchTable scratch(report_);
    auto* scratchRow = new TableRow(&scratch);
    std::map<TableCell*, TableCell*> measure;
    // Records without a cell share the copy made from the null cell. Since a copy serves many
    // records, its text must be set anew before each measurement.
    auto measuring = [&](CellData& d) -> TableCell* {
      TableCell* source = d.Cell() ? d.Cell() : nullCell_.get();
      auto it = measure.find(source);
      if (it != measure.end()) return it->second;
      auto* copy = new TableCell(scratchRow);
      copy->Assign(*source);
      measure.emplace(source, copy);
      return copy;
    };
    auto spanned = [&](int32_t x, int32_t span) {
      long double w = 0;
      for (int32_t i = x; i < x + span && i < columns; ++i) w += widths[static_cast<size_t>(i)];
      return w;
    };
    for (int32_t x = 0; anyColumn && x < columns; ++x) {
      TableColumn* column = GetColumn(x);
      if (!column->AutoSize) continue;
      long double w = column->MinWidth;
      for (int32_t y = 0; y < rows; ++y) {
        CellData* d = GetCellData(x, y);
        // A cell spanning several columns says nothing about the width of one, so it is left out;
        // the row pass does the same with row spans.
        if (!d || d->Hidden || d->ColSpan != 1) continue;
        TableCell* cell = measuring(*d);
        cell->SetText(d->Text());
        w = std::max(w, cell->CalcWidth());
      }
      // A maximum of 0 means no limit. With a minimum of 20, a maximum of 100 and text 130 wide,
      // the column becomes 100.
      if (w > column->MaxWidth && column->MaxWidth > 0) w = column->MaxWidth;
      column->SetWidth(w);
      // Kept in step with the column, since `spanned` adds up these widths for the row pass.
      widths[static_cast<size_t>(x)] = w;
    }
    for (int32_t y = 0; anyRow && y < rows; ++y) {
      CustomTableRow* row = GetRow(y);
      if (!row->AutoSize) continue;
      long double h = row->MinHeight;
      for (int32_t x = 0; x < columns; ++x) {
        CellData* d = GetCellData(x, y);
        if (!d || d->Hidden || d->RowSpan != 1) continue;
        TableCell* cell = measuring(*d);
        cell->SetText(d->Text());
        // Text wraps in all the columns it covers: a span of 2 over widths 50 and 70 is measured
        // at 120.
        cell->SetWidth(spanned(x, d->ColSpan));
        h = std::max(h, cell->CalcHeight());
      }
      if (h > row->MaxHeight && row->MaxHeight > 0) h = row->MaxHeight;
      row->SetHeight(h);
    }
  }
  long double width = 0, height = 0;
  for (long double w : widths) width += w;
  for (int32_t y = 0; y < rows; ++y) height += GetRow(y)->Height();
  // The totals follow from the columns and rows, so they go straight to the base setters, with the
  // flag marking the change as the table's own.
  boundsUpdating_ = true;
  Stretcheable::SetWidth(width);
  Stretcheable::SetHeight(height);
  boundsUpdating_ = false;
  return height;
}

// ---- shown positions

int32_t ResultTableObject::ShownCount(const BuiltTableRow& row) const {
  int32_t n = row.DataCount();
  if (n == 0) return 0;
  const TableRange& r = SerializeColumns;
  if (r.RangeEnd > 0 && n >= r.RangeEnd) n = r.RangeEnd;
  if (r.RangeStart >= 0 && n >= r.RangeStart) n -= r.RangeStart;
  if (r.RangeStart > 0) n += static_cast<int32_t>(FixedColumns.size());
  return n + static_cast<int32_t>(FooterColumns.size());
}

// The inverse view of the same layout: fixed columns, the range, then footers. For range 4 to 8
// with one fixed and one footer column, shown 0 is the fixed column, 1 to 4 are stored 4 to 7, and
// 5 is the footer. Past the last footer the result is -1.
int32_t ResultTableObject::StoredPosition(int32_t shown) const {
  const auto headers = static_cast<int32_t>(FixedColumns.size());
  const int32_t a = SerializeColumns.RangeEnd + headers - SerializeColumns.RangeStart;
  if (!FooterColumns.empty() && shown >= a) {
    const size_t k = static_cast<size_t>(shown - a);
    return k < FooterColumns.size() ? FooterColumns[k]->Index : -1;
  }
  if (shown < headers) return FixedColumns[static_cast<size_t>(shown)]->Index;
  return shown + SerializeColumns.RangeStart - headers;
}

CellData* ResultTableObject::ShownData(BuiltTableRow& row, int32_t shown) {
  return StoredData(row, StoredPosition(shown));
}

CellData* ResultTableObject::StoredData(BuiltTableRow& row, int32_t stored) {
  CellData* data = row.Data(stored);
  if (!data) return nullptr;
  data->Parent = &row;
  // The flag stays set, so every read evaluates again and a local footer follows the part
  // currently set in `SerializeRows` and `SerializeColumns`.
  if (data->NeedUpdate) {
    TableCell* cell = data->Cell() ? data->Cell() : nullCell_.get();
    // Feeding comes first, as the evaluation reads the aggregates. A cell outside `AggregatesList`
    // keeps its stored text.
    const bool evaluate = CalcCellAggregates(cell, *data, data->Index, row.Index);
    if (evaluate) BindCellData(cell, *data, true);
  }
  return data;
}

// ---- aggregates

Component* TableCell::AggregateContainer() const {
  TableObject* table = ParentTable();
  if (table && table->CurrentBuilder())
    if (TableObject* t = table->CurrentBuilder()->TemplateTable()) return t;
  for (Component* c = table ? table->Parent() : nullptr; c; c = c->Parent())
    if (dynamic_cast<Band*>(c)) return c;
  return nullptr;
}

bool TableCell::SkipsPrintCycle() const {
  TableObject* table = ParentTable();
  CustomTableBuilder* builder = table ? table->CurrentBuilder() : nullptr;
  // Without a builder, cells go through the print cycle as usual.
  return builder && !builder->Filling();
}

bool ResultTableObject::CalcCellAggregates(TableCell* templateCell, CellData&, int32_t x,
                                           int32_t y) {
  if (std::find(AggregatesList.begin(), AggregatesList.end(), templateCell) == AggregatesList.end())
    return false;
  CustomEngine* engine = report_ ? report_->GetEngine() : nullptr;
  CustomAggregateList* list = engine ? engine->Aggregates() : nullptr;
  // True even with nothing to feed, so the caller still evaluates the footer's text.
  if (!list) return true;
  // Starts from empty aggregates, or values fed for an earlier footer would be counted again.
  list->Reset(TemplateObject);
  auto feed = [&](CellData* d) {
    // The walk ends at a missing record or at the previous footer. With footers in rows 3 and 6,
    // row 6 takes rows 5 and 4 and stops at 3.
    if (!d || d->OriginalCell() == templateCell) return false;
    list->AddCalculatedValue(d->OriginalCell(), d->Value, 0);
    return true;
  };
  // Upwards, to the previous footer of the same template cell; a local footer only over
  // the rows of the current part.
  CustomTableRow* row = GetRow(y);
  const bool localRow = row && row->BandType == TableBandType::tbLocalAggregateFooter;
  int32_t from = y - 1, to = 0;
  if (localRow) {
    to = SerializeRows.RangeStart;
    // A footer stored beyond the part starts from the part's last row: for rows 10 to 20 and a
    // footer in row 40, rows 19 down to 10 are fed.
    if (SerializeRows.RangeEnd < y) from = SerializeRows.RangeEnd - 1;
  }
  if (row && BuiltIsAggregateFooter(row->BandType))
    for (int32_t j = from; j >= to; --j)
      if (!feed(GetCellData(x, j))) break;
  TableColumn* column = GetColumn(x);
  // The same walk to the left for footer columns, bounded for local ones by the part's column
  // range.
  if (column && BuiltIsAggregateFooter(column->BandType)) {
    const bool localColumn = column->BandType == TableBandType::tbLocalAggregateFooter;
    int32_t i = x - 1;
    const int32_t lower = localColumn ? SerializeColumns.RangeStart : 0;
    if (localColumn && SerializeColumns.RangeEnd < x) i = SerializeColumns.RangeEnd - 1;
    for (; i >= lower; --i)
      if (!feed(GetCellData(i, y))) break;
  }
  return true;
}

void RegisterBuiltTable() {
  RegisterTableObjects();
}

}  // namespace qv::report
