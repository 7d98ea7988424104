// Sizing, data and drawing of the table object: auto-size columns and rows from their
// cells (spanning cells widen the last auto-size column or row they span, rotated text
// widens its column), the rows stretched to a band's bottom, the static table's print
// cycle with the engine's table position, and the painting of every fill and frame
// before any text.
#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>
#include <vector>

#include "core/strings.h"

#include "reports/model/postprocess/post_processor.h"
#include "reports/model/template/export_filter.h"
#include "reports/model/template/report.h"
#include "reports/model/template/report_contracts.h"
#include "reports/objects/table_object.h"

namespace qv::report {

namespace {

// Text at 90 or 270 degrees runs along the cell's height. AutoSizeColumns therefore leaves it out,
// and AutoSizeRows measures it once the row height is known.
bool TableRotated(const TableCell& cell) {
  const int32_t r = cell.ReducedAngle();
  return r == 90 || r == 270;
}

// The sum stops at the last column: a span of 3 from column 2 in a table of 4 adds columns 2 and
// 3.
long double SpannedWidth(const TableObject& table, int32_t x, int32_t span) {
  long double w = 0;
  for (int32_t i = x; i < x + span && i < table.ColumnCount(); ++i)
    w += table.GetColumn(i)->Width();
  return w;
}

// A span that reaches past the last row counts just the rows that exist.
long double SpannedHeight(const TableObject& table, int32_t y, int32_t span) {
  long double h = 0;
  for (int32_t j = y; j < y + span && j < table.RowCount(); ++j) h += table.GetRow(j)->Height();
  return h;
}

// Anchor updates are open while the size changes, and the cell is left with them locked.
void FitCellToSpan(const TableObject& table, TableCell& cell, int32_t x, int32_t y) {
  cell.UnlockAnchorsUpdate();
  cell.SetWidth(SpannedWidth(table, x, cell.ColSpan()));
  cell.UnlockAnchorsUpdate();
  cell.SetHeight(SpannedHeight(table, y, cell.RowSpan()));
  cell.LockAnchorsUpdate();
}

}  // namespace

// ---- sizing

void TableObject::AutoSizeColumns() {
  // Works in two passes: cells of one column set the widths first, then spanning cells add what is
  // still short. It has to run before AutoSizeRows, because text height depends on cell width.
  const int32_t columns = ColumnCount(), rows = RowCount();
  const bool designer = IsDesigning();
  for (int32_t x = 0; x < columns; ++x) {
    TableColumn* column = GetColumn(x);
    if (!column->AutoSize) continue;
    // In the designer 16 replaces MinWidth as the lower limit.
    long double w = designer ? 16 : column->MinWidth;
    for (int32_t y = 0; y < rows; ++y) {
      TableCell* cell = GetCell(x, y);
      if (cell && !cell->Hidden() && cell->ColSpan() == 1 && !TableRotated(*cell))
        w = std::max(w, cell->CalcWidth());
    }
    // A MaxWidth of 0 means no limit.
    if (w > column->MaxWidth && column->MaxWidth > 0) w = column->MaxWidth;
    // -1 remains when MinWidth is -1 and no cell asked for more; the column then keeps its width.
    if (w != -1) column->SetWidth(w);
  }
  for (int32_t x = 0; x < columns; ++x)
    for (int32_t y = 0; y < rows; ++y) {
      TableCell* cell = GetCell(x, y);
      if (!cell) continue;
      if (!cell->Hidden() && cell->ColSpan() >= 2) {
        const long double need = cell->CalcWidth();
        const long double have = SpannedWidth(*this, x, cell->ColSpan());
        // The whole shortfall goes to the last auto-size column of the span. With columns of 80
        // and 40 and a need of 150, the 40 becomes 70. If the span has no auto-size column,
        // nothing is widened.
        if (need > have)
          for (int32_t i = std::min(x + cell->ColSpan(), columns) - 1; i >= x; --i)
            if (GetColumn(i)->AutoSize) {
              GetColumn(i)->SetWidth(GetColumn(i)->Width() + need - have);
              break;
            }
      }
      cell->UnlockAnchorsUpdate();
      cell->SetWidth(SpannedWidth(*this, x, cell->ColSpan()));
      cell->LockAnchorsUpdate();
    }
  long double width = 0;
  for (int32_t x = 0; x < columns; ++x) width += GetColumn(x)->Width();
  // The flag marks the change as coming from the layout itself, and the qualified call goes
  // directly to the base setter with the sum of the columns.
  boundsUpdating_ = true;
  Stretcheable::SetWidth(width);
  boundsUpdating_ = false;
}

// Expects final column widths from AutoSizeColumns. Cells of one row set the heights first, then
// cells that span rows add their shortfall.
void TableObject::AutoSizeRows() {
  const int32_t columns = ColumnCount(), rows = RowCount();
  const bool designer = IsDesigning();
  for (int32_t y = 0; y < rows; ++y) {
    CustomTableRow* row = GetRow(y);
    if (!row->AutoSize) continue;
    long double h = designer ? 16 : row->MinHeight;
    for (int32_t x = 0; x < columns; ++x) {
      TableCell* cell = GetCell(x, y);
      if (!cell || cell->Hidden() || cell->RowSpan() != 1) continue;
      // The width is set before measuring, because the height of wrapped text depends on it.
      cell->UnlockAnchorsUpdate();
      cell->SetWidth(SpannedWidth(*this, x, cell->ColSpan()));
      h = std::max(h, cell->CalcHeight());
    }
    if (h > row->MaxHeight && row->MaxHeight > 0) h = row->MaxHeight;
    // As with columns, -1 means nothing set a height, and the row keeps its own.
    if (h != -1) row->SetHeight(h);
  }
  for (int32_t y = 0; y < rows; ++y)
    for (int32_t x = 0; x < columns; ++x) {
      TableCell* cell = GetCell(x, y);
      if (!cell) continue;
      if (!cell->Hidden() && cell->RowSpan() >= 2) {
        cell->SetWidth(SpannedWidth(*this, x, cell->ColSpan()));
        const long double need = cell->CalcHeight();
        const long double have = SpannedHeight(*this, y, cell->RowSpan());
        // The last auto-size row of the span takes all that is missing: with a need of 90, rows
        // that add up to 60 and a last row of 20, that row becomes 50.
        if (need > have)
          for (int32_t j = std::min(y + cell->RowSpan(), rows) - 1; j >= y; --j)
            if (GetRow(j)->AutoSize) {
              GetRow(j)->SetHeight(GetRow(j)->Height() + need - have);
              break;
            }
      }
      if (TableRotated(*cell)) {
        // Rotated text widens its column, auto-size or not, up to a set MaxWidth.
        cell->SetHeight(GetRow(y)->Height());
        long double w = cell->CalcWidth();
        TableColumn* column = GetColumn(x);
        if (w > column->Width()) {
          if (column->MaxWidth > 0 && w > column->MaxWidth) w = column->MaxWidth;
          column->SetWidth(w);
        }
      }
      FitCellToSpan(*this, *cell, x, y);
    }
  long double height = 0;
  for (int32_t y = 0; y < rows; ++y) height += GetRow(y)->Height();
  boundsUpdating_ = true;
  Stretcheable::SetHeight(height);
  boundsUpdating_ = false;
}

long double TableObject::CalcHeight() {
  EndScriptBatch();
  // During a manual build the table holds a placed part, so its height is returned and the sizing
  // below must not touch it.
  if (IsBuildTemplate()) return BuiltPartHeight();
  lockCorrectSpans_ = false;
  // Spans are corrected before sizing, because both sizing passes read them; the lock has to be
  // off for that. Columns come before rows, as the heights need the widths.
  CorrectSpans();
  AutoSizeColumns();
  AutoSizeRows();
  return Height();
}

// Shares the missing height among the rows that may grow. With 90 to add and three rows, the
// second having room for 10, the first pass adds 30, 10 and 30; the remaining 20 is split between
// the other two, for 40, 10 and 40 in all.
void TableObject::StretchRowsTo(long double target) {
  long double extra = target - Height();
  // Rows are never shrunk here: a target at or below the present height changes nothing.
  if (extra <= 0) return;
  std::vector<CustomTableRow*> candidates;
  for (int32_t y = 0; y < RowCount(); ++y) {
    CustomTableRow* row = GetRow(y);
    // A row takes part if it is not auto-size, may be split and is below its MaxHeight, where 0
    // stands for no limit.
    if (!row->AutoSize && (row->MaxHeight == 0 || row->MaxHeight > row->Height()) &&
        row->AllowSplit)
      candidates.push_back(row);
  }
  long double share = candidates.empty() ? 0 : extra / static_cast<long double>(candidates.size());
  size_t i = 0;
  // The tolerance ends the loop when division leaves a tiny rest, so the table may stay up to 0.01
  // short. It also stays short when all the rows reach their maximum.
  while (!candidates.empty() && extra > 0.01) {
    CustomTableRow* row = candidates[i];
    // INT_MAX serves as unlimited room, so the share decides.
    const long double room = row->MaxHeight == 0 ? INT_MAX : row->MaxHeight - row->Height();
    const long double add = std::min(share, room);
    row->SetHeight(row->Height() + add);
    extra -= add;
    // A full row leaves the list. The next one moves to index i, so i is not advanced.
    if (row->MaxHeight != 0 &&
        std::fabs(static_cast<double>(row->Height() - row->MaxHeight)) <= 0.01)
      candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(i));
    else
      ++i;
    if (i >= candidates.size()) {
      i = 0;
      // After each pass the rest is divided again among the rows that still have room.
      if (!candidates.empty()) share = extra / static_cast<long double>(candidates.size());
    }
  }
  UpdateBounds(false);
}

bool TableObject::AlignToBottom(int32_t flags, long double bottom) {
  const StretchMode mode = GetStretchMode();
  if ((flags & 2) != 0 && (mode == StretchMode::MaxHeight || mode == StretchMode::PartMaxHeight)) {
    // The bottom edge is turned into a height: a bottom of 500 with Top at 120 gives a target of
    // 380. The result is true even if no row could grow.
    StretchRowsTo(bottom - Top());
    return true;
  }
  return Stretcheable::AlignToBottom(flags, bottom);
}

// ---- printing

void CustomTableRow::AfterPrint() {
  // Drops the height that sizing or stretching gave the row, so the next printing starts from
  // storedHeight_.
  Component::SetHeight(storedHeight_);
  IsSplit = false;
}

void TableCell::BeforePrint() {
  if (SkipsPrintCycle()) return;
  MemoView::BeforePrint();
  // Saved before the events run, so that a handler can change the spans for one printing;
  // AfterPrint puts them back.
  savedColSpan_ = colSpan_;
  savedRowSpan_ = rowSpan_;
  Report* report = GetReport();
  // A cell outside a row or without a report stops here, and its events and children are not run.
  if (!ParentRow() || !report) return;
  report->DoBeforePrint(this);
  for (int32_t i = 0; i < ObjectCount(); ++i) {
    Component* child = ObjectAt(i);
    // The child saves its own state before its event can change it. Children that are not report
    // components get just the event.
    if (auto* rc = dynamic_cast<ReportComponent*>(child)) rc->BeforePrint();
    report->DoBeforePrint(child);
  }
}

void TableCell::GetData() {
  if (SkipsPrintCycle()) return;
  MemoView::GetData();
  Report* report = GetReport();
  if (!report) return;
  // The event comes after the cell's own data, so a handler sees the evaluated text, and before
  // the children are evaluated.
  report->DoNotifyEvent(this, OnAfterData());
  for (int32_t i = 0; i < ObjectCount(); ++i) {
    auto* view = dynamic_cast<View*>(ObjectAt(i));
    // Children with another ProcessAt setting are left out, since their value is not due at this
    // moment.
    if (!view || view->GetProcessing().ProcessAt != ProcessAtMode::Default) continue;
    view->GetData();
    report->DoNotifyEvent(view, view->OnAfterData());
  }
}

void TableCell::AfterPrint() {
  // The same test opens BeforePrint, so that spans are restored when they were saved.
  if (SkipsPrintCycle()) return;
  MemoView::AfterPrint();
  DoneSplit();
  splitting_ = false;
  if (Report* report = GetReport()) {
    if (ObjectCount() == 0) {
      report->DoAfterPrint(this);
    } else {
      // The children the cell prepared get their state back (a division had taken them
      // out of the band's objects), the last first. Their after-print events are the
      // engine's, which runs them for every object of the band.
      for (int32_t i = ObjectCount() - 1; i >= 0; --i)
        if (auto* rc = dynamic_cast<ReportComponent*>(ObjectAt(i))) rc->AfterPrint();
    }
  }
  // Restored last, so that the after-print event above still sees the spans as printed.
  colSpan_ = savedColSpan_;
  rowSpan_ = savedRowSpan_;
}

// While the engine runs, this also resizes the children. A child at Top 10 that grows from 20 to
// 50 reaches 60; with a bottom padding of 2 the cell needs 62, unless its text needs more.
long double TableCell::CalcHeight() {
  const long double text = MemoView::CalcHeight();
  Report* report = GetReport();
  CustomEngine* engine = report ? report->GetEngine() : nullptr;
  if (ObjectCount() == 0 || !engine || !engine->Running) return text;
  // As the engine stretches a band's objects: each grows (or shrinks) to what it needs;
  // the cell reaches below the lowest of them by its bottom padding.
  long double bottom = 0;
  for (int32_t i = 0; i < ObjectCount(); ++i) {
    auto* view = dynamic_cast<View*>(ObjectAt(i));
    // Invisible children neither stretch nor add to the height.
    if (!view || !view->Visible()) continue;
    if (auto* s = dynamic_cast<Stretcheable*>(view);
        s && (s->GetStretchMode() != StretchMode::DontStretch || s->CanShrink())) {
      const long double h = s->CalcHeight();
      // A child grows only with a stretch mode and shrinks only with CanShrink; otherwise its
      // height stands, even if its content needs another.
      const bool grows = s->GetStretchMode() != StretchMode::DontStretch && s->Height() < h;
      const bool shrinks = s->CanShrink() && s->Height() > h;
      if (grows || shrinks) s->SetHeight(h);
    }
    bottom = std::max(bottom, view->Top() + view->Height());
  }
  return std::max(text, bottom + GetContainerPadding().BottomPading);
}

void TableObject::BeforePrint() {
  EndScriptBatch();
  Stretcheable::BeforePrint();
  // The builder has already put the printed cells through their own cycle, so the loop below is
  // for a static table.
  if (RunManualBuild()) return;
  for (int32_t x = 0; x < ColumnCount(); ++x)
    for (int32_t y = 0; y < RowCount(); ++y) {
      // Done at x == 0, so that a row is prepared once and before its first cell.
      if (x == 0) GetRow(y)->BeforePrint();
      if (TableCell* cell = GetCell(x, y)) cell->BeforePrint();
    }
}

void TableObject::GetData() {
  if (IsBuildTemplate()) {
    // The table is filled with the first part, whose cells already have their text, so nothing is
    // evaluated again.
    PrepareBuiltFirstPart();
    return;
  }
  Stretcheable::GetData();
  Report* report = GetReport();
  CustomEngine* engine = report ? report->GetEngine() : nullptr;
  // Restores CurObject and the engine's position even if a cell's expression throws.
  struct Reset {
    Report* R;
    CustomEngine* E;
    String Saved;
    ~Reset() {
      if (R) R->CurObject = Saved;
      if (E) E->CurTableRow = E->CurTableColumn = 0;
    }
  } reset{report, engine, report ? report->CurObject : String()};
  // Cells are evaluated row by row from left to right, unlike the preparation, which goes down the
  // columns.
  for (int32_t y = 0; y < RowCount(); ++y)
    for (int32_t x = 0; x < ColumnCount(); ++x) {
      TableCell* cell = GetCell(x, y);
      if (!cell) continue;
      if (engine) {
        // Positions count from 1 here, so the 0 set by Reset stands for no cell.
        engine->CurTableRow = y + 1;
        engine->CurTableColumn = x + 1;
      }
      if (report) report->CurObject = cell->Name();
      cell->GetData();
      cell->SetVisible(true);
    }
}

void TableObject::AfterPrint() {
  if (IsBuildTemplate()) {
    // The other parts after the band, then the template's own columns and rows back.
    PrintBuiltParts();
    // Runs after PrintBuiltParts has given the template its own columns and rows back.
    Stretcheable::AfterPrint();
    return;
  }
  EndParts();
  // Held during the loop, so that rows and cells returning to their old sizes do not make the
  // table update its bounds or anchors halfway.
  boundsUpdating_ = true;
  LockAnchorsUpdate();
  for (int32_t x = 0; x < ColumnCount(); ++x)
    for (int32_t y = 0; y < RowCount(); ++y) {
      if (x == 0) GetRow(y)->AfterPrint();
      if (TableCell* cell = GetCell(x, y)) cell->AfterPrint();
    }
  Stretcheable::AfterPrint();
  boundsUpdating_ = false;
  UnlockAnchorsUpdate();
}

// ---- prepared pages

String TableCell::Diff(Component* dictionaryObject) {
  String out = MemoView::Diff(dictionaryObject);
  auto* d = dynamic_cast<TableCell*>(dictionaryObject);
  // Against an object that is not a table cell, just the memo's differences are written.
  if (!d) return out;
  if (rowSpan_ != d->rowSpan_) AppendDiff(out, u"RowSpan", core::IntToStr(rowSpan_));
  if (colSpan_ != d->colSpan_) AppendDiff(out, u"ColSpan", core::IntToStr(colSpan_));
  const ContainerPadding &p = *padding_, &q = *d->padding_;
  const std::pair<const char16_t*, std::pair<long double, long double>> paddings[] = {
      {u"ContainerPadding.LeftPading", {p.LeftPading, q.LeftPading}},
      {u"ContainerPadding.RightPading", {p.RightPading, q.RightPading}},
      {u"ContainerPadding.TopPading", {p.TopPading, q.TopPading}},
      {u"ContainerPadding.BottomPading", {p.BottomPading, q.BottomPading}}};
  // Paddings are compared with a tolerance of 0.0001, so rounding noise is not written as a
  // difference.
  for (const auto& [name, values] : paddings)
    if (std::fabs(static_cast<double>(values.first - values.second)) > 0.0001)
      AppendDiff(out, name, DiffFloatText(values.first));
  return out;
}

// ---- exports

bool TableObject::ExportInternal(void* filter) {
  // The cast is unchecked: the caller must pass a CustomExportFilter pointer or null. Null is the
  // one case that returns false.
  auto* exporter = static_cast<CustomExportFilter*>(filter);
  if (!exporter) return false;
  // A filter that does not take cells one by one gets the whole table as one object.
  if (!exporter->IsProcessInternal()) {
    exporter->BeginClip(this);
    // Clears the flag even if the export throws. While it is set, Draw also paints the objects
    // inside the cells.
    struct Mark {
      bool& Flag;
      ~Mark() { Flag = false; }
    } mark{drawingToMetafile_};
    drawingToMetafile_ = true;
    exporter->ExportObject(this);
    exporter->EndClip();
    return true;
  }
  for (int32_t x = 0; x < ColumnCount(); ++x)
    for (int32_t y = 0; y < RowCount(); ++y) {
      TableCell* cell = GetCell(x, y);
      if (!cell) continue;
      // Macros are replaced and the size is fitted before the filter reads the cell.
      cell->ExtractMacros();
      FitCellToSpan(*this, *cell, x, y);
      if (cell->Hidden()) continue;
      exporter->ExportObject(cell);
      // The cell's contents are exported within its clip, so parts that reach past its edge are
      // cut off. BeginClip and EndClip must stay paired.
      exporter->BeginClip(cell);
      for (Component* c : cell->AllObjects()) {
        if (auto* memo = dynamic_cast<CustomMemoView*>(c)) memo->ExtractMacros();
        if (dynamic_cast<View*>(c)) exporter->ExportObject(c);
      }
      exporter->EndClip();
    }
  return true;
}

// ---- drawing

void TableObject::Draw(platform::graphics::Canvas& canvas, long double scaleX, long double scaleY,
                       long double offsetX, long double offsetY) {
  PrepareDraw(canvas, scaleX, scaleY, offsetX, offsetY);
  // Bounds are refreshed first, so that the cells are painted at current positions.
  UpdateBounds(false);
  const bool printing = IsPrinting();
  std::vector<TableCell*> shown;
  for (int32_t x = 0; x < ColumnCount(); ++x)
    for (int32_t y = 0; y < RowCount(); ++y) {
      TableCell* cell = GetCell(x, y);
      if (!cell || cell->Hidden()) continue;
      // The setting asked depends on the target: Print on paper, Preview on screen.
      if (!cell->Visibility().Has(printing ? VisibilityType::Print : VisibilityType::Preview))
        continue;
      shown.push_back(cell);
    }
  // Every fill and frame first, so that no neighbour covers a text.
  for (TableCell* cell : shown) {
    // Positions come from the same scale and offset in both passes, so that text lands on its own
    // background.
    cell->PrepareDraw(&canvas, scaleX, scaleY, offsetX, offsetY);
    cell->RenderBackground();
    cell->RenderFrame();
  }
  for (TableCell* cell : shown) {
    // The cell takes over the table's designing and printing state before its text is painted.
    cell->SetIsDesigning(IsDesigning());
    cell->SetIsPrinting(printing);
    cell->PrepareDraw(&canvas, scaleX, scaleY, offsetX, offsetY);
    cell->PaintText(canvas, scaleX);
    // Objects inside the cells are painted here only for the whole-table export, when
    // ExportInternal has set the flag.
    if (IsDrawingToMetafile())
      for (int32_t i = 0; i < cell->ObjectCount(); ++i)
        if (auto* child = dynamic_cast<ReportComponent*>(cell->ObjectAt(i)))
          child->Draw(canvas, scaleX, scaleY, offsetX, offsetY);
  }
  boundsUpdating_ = false;
}

}  // namespace qv::report
