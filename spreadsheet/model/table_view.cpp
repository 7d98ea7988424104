// The worksheet: options, cells, used area, frozen panes, styles and the engine's view.
#include "spreadsheet/model/table_view.h"

#include <algorithm>
#include <cmath>

#include "platform/crypto/random.h"
#include "spreadsheet/formulas/formulas.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/conditional_formatting.h"
#include "spreadsheet/model/containers.h"
#include "spreadsheet/model/formula_controller.h"
#include "spreadsheet/model/history.h"
#include "spreadsheet/model/history_commands.h"
#include "spreadsheet/model/hyperlinks.h"
#include "spreadsheet/model/pack_helper.h"
#include "spreadsheet/model/selection.h"
#include "spreadsheet/model/table_items.h"
#include "spreadsheet/model/text_service.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/model/workbook_options.h"
#include "spreadsheet/values/spreadsheet_resources.h"
#include "spreadsheet/values/value_utils.h"

namespace qv::sheet {

namespace {
int32_t ScaleMulDiv(int32_t value, int32_t multiplier, int32_t divisor) {
  // A zero divisor means no scaling: the value comes back as it was.
  if (divisor == 0) return value;
  return static_cast<int32_t>(
      std::llround(static_cast<double>(static_cast<int64_t>(value) * multiplier) /
                   static_cast<double>(divisor)));
}
}  // namespace

// ---- View options ---------------------------------------------------------------------

SpreadSheetTableViewOptions::SpreadSheetTableViewOptions(SpreadSheetTableView* owner)
    : SpreadSheetCustomViewOptions(owner), view_(owner) {
  // bDefault makes Actual() take the answer from the workbook until the sheet sets a value of its
  // own.
  settings_.fill(DefaultBoolean::bDefault);
}

// Copies the raw three-state settings, not their resolved values, so a setting left at bDefault
// goes on following the workbook this sheet belongs to.
void SpreadSheetTableViewOptions::Assign(const SpreadSheetTableViewOptions& source) {
  settings_ = source.settings_;
  zoomFactor_ = source.zoomFactor_;
  Changed({SpreadSheetChange::sscLayout});
}

// Goes through the setters, so a size that rounds to its old value reports no change. Rounding is
// not undone by scaling back: a size that became 0 stays 0.
void SpreadSheetTableViewOptions::ChangeScale(int32_t multiplier, int32_t divisor) {
  SetDefaultRowHeight(ScaleMulDiv(defaultRowHeight_, multiplier, divisor));
  SetDefaultColumnWidth(ScaleMulDiv(defaultColumnWidth_, multiplier, divisor));
}

void SpreadSheetTableViewOptions::SetDefaultColumnWidth(int32_t v) {
  // Clamped before the comparison, so a negative value on a width of 0 counts as no change.
  v = std::max(v, 0);
  if (v == defaultColumnWidth_) return;
  defaultColumnWidth_ = v;
  Changed({SpreadSheetChange::sscLayout});
}

void SpreadSheetTableViewOptions::SetDefaultRowHeight(int32_t v) {
  v = std::max(v, 0);
  if (v == defaultRowHeight_) return;
  defaultRowHeight_ = v;
  Changed({SpreadSheetChange::sscLayout});
}

void SpreadSheetTableViewOptions::SetZoomFactor(int32_t v) {
  // Clamped before the comparison: asking for more than the maximum while already at the maximum
  // raises no change.
  v = std::clamp(v, kMinZoomFactor, kMaxZoomFactor);
  if (v == zoomFactor_) return;
  zoomFactor_ = v;
  Changed({SpreadSheetChange::sscLayout, SpreadSheetChange::sscZoom});
}

// The flag lives in the sheet's protection options; these two methods keep no copy, so both ways
// of setting it stay in step.
bool SpreadSheetTableViewOptions::Protected() const {
  return view_->OptionsProtection().Protected();
}

void SpreadSheetTableViewOptions::SetProtected(bool v) {
  view_->OptionsProtection().SetProtected(v);
}

// Compares the raw three-state value, so going from bDefault to bTrue is reported even when the
// workbook's default already gave true. The setting picks the kind of change: formulas and zero
// values alter what cells display (data), the direction has a change of its own, and the rest
// affects the layout.
void SpreadSheetTableViewOptions::Set(Setting s, DefaultBoolean v) {
  if (v == settings_[s]) return;
  settings_[s] = v;
  switch (s) {
    case ShowFormulas:
    case ZeroValues:
      Changed({SpreadSheetChange::sscData});
      break;
    case RightToLeftLayout:
      Changed({SpreadSheetChange::sscBiDiMode});
      break;
    default:
      Changed({SpreadSheetChange::sscLayout});
      break;
  }
}

// The sheet's own bTrue or bFalse wins, and bDefault falls through to the workbook. The direction
// comes from the workbook's BiDi mode, the other settings from its view options.
bool SpreadSheetTableViewOptions::Actual(Setting s) const {
  if (settings_[s] != DefaultBoolean::bDefault) return settings_[s] == DefaultBoolean::bTrue;
  CustomSpreadSheet* book = view_->SpreadSheet();
  const SpreadSheetOptionsView& view = book->OptionsView();
  switch (s) {
    case GridLines:
      return view.GridLines();
    case Headers:
      return view.Headers();
    case HorizontalScrollBar:
      return view.HorizontalScrollBar();
    case ShowFormulas:
      return view.ShowFormulas();
    case RightToLeftLayout:
      return book->BiDiModeRightToLeft();
    case VerticalScrollBar:
      return view.VerticalScrollBar();
    case ZeroValues:
      return view.ZeroValues();
  }
  return false;
}

// Looks at the sheet's raw setting, not at Actual(): bDefault turns into bTrue, the next call
// gives bFalse, and bDefault does not come back this way.
void SpreadSheetTableViewOptions::ToggleShowFormulas() {
  Set(ShowFormulas, settings_[ShowFormulas] == DefaultBoolean::bTrue ? DefaultBoolean::bFalse
                                                                     : DefaultBoolean::bTrue);
}

// ---- Print options --------------------------------------------------------------------

SpreadSheetTableViewOptionsPrint::SpreadSheetTableViewOptionsPrint(SpreadSheetCustomView* owner)
    : SpreadSheetCustomViewOptions(owner) {
  // The five groups share one handler, so a change in any of them arrives at GroupChanged. It
  // captures this, which holds because the groups are owned here and die with this object.
  auto handler = [this] { GroupChanged(); };
  headerFooter_ = std::make_unique<SpreadSheetTableViewOptionsPrintHeaderFooter>(handler);
  page_ = std::make_unique<SpreadSheetTableViewOptionsPrintPage>(handler);
  pagination_ = std::make_unique<SpreadSheetTableViewOptionsPrintPagination>(handler);
  printing_ = std::make_unique<SpreadSheetTableViewOptionsPrintPrinting>(handler);
  source_ = std::make_unique<SpreadSheetTableViewOptionsPrintSource>(handler);
}

void SpreadSheetTableViewOptionsPrint::Reset() {
  headerFooter_->Reset();
  page_->Reset();
  pagination_->Reset();
  printing_->Reset();
  source_->Reset();
}

// Copies group by group into the existing objects; the group pointers are not replaced, so
// references to this sheet's groups stay valid.
void SpreadSheetTableViewOptionsPrint::Assign(const SpreadSheetTableViewOptionsPrint& source) {
  headerFooter_->Assign(*source.headerFooter_);
  page_->Assign(*source.page_);
  pagination_->Assign(*source.pagination_);
  printing_->Assign(*source.printing_);
  source_->Assign(*source.source_);
}

// ---- Worksheet ------------------------------------------------------------------------

namespace {

// A new GUID (random, version 4) in its braced 38-character text form.
String NewSheetGuid() {
  uint8_t b[16];
  platform::crypto::RandomBytes(b);
  // The high four bits of byte 6 hold the version: 0xAB becomes 0x4B.
  b[6] = static_cast<uint8_t>((b[6] & 0x0F) | 0x40);
  // The top two bits of byte 8 hold the variant, binary 10: 0xFF becomes 0xBF and 0x00 becomes
  // 0x80.
  b[8] = static_cast<uint8_t>((b[8] & 0x3F) | 0x80);
  static const char16_t kHex[] = u"0123456789ABCDEF";
  String text = u"{";
  for (int i = 0; i < 16; ++i) {
    // Dashes before bytes 4, 6, 8 and 10 give groups of 8-4-4-4-12 digits: 32 digits, 4 dashes and
    // 2 braces make the 38 characters.
    if (i == 4 || i == 6 || i == 8 || i == 10) text += u'-';
    text += kHex[b[i] >> 4];
    text += kHex[b[i] & 15];
  }
  text += u'}';
  return text;
}

}  // namespace

// The parts receive this while the sheet is still being built, and the protection handler refers
// to members that are created after it. That is why ProtectionChanged tests its pointers before
// using them.
SpreadSheetTableView::SpreadSheetTableView(CustomSpreadSheet* owner)
    : SpreadSheetCustomView(owner),
      optionsPrint_(std::make_unique<SpreadSheetTableViewOptionsPrint>(this)),
      optionsProtection_(
          std::make_unique<SpreadSheetSheetProtectionOptions>([this] { ProtectionChanged(); })),
      rows_(std::make_unique<SpreadSheetTableRows>(this)),
      columns_(std::make_unique<SpreadSheetTableColumns>(this)),
      mergedCells_(std::make_unique<SpreadSheetMergedCellList>(this)),
      conditionalFormatting_(std::make_unique<SpreadSheetConditionalFormatting>(this)),
      hyperlinks_(std::make_unique<SpreadSheetHyperlinks>(this)),
      selection_(std::make_unique<SpreadSheetTableViewSelection>(this)),
      guid_(NewSheetGuid()) {
  SetOptions(std::make_unique<SpreadSheetTableViewOptions>(this));
}

SpreadSheetTableView::~SpreadSheetTableView() {
  // Locked for the whole teardown, so that removing containers, rows and columns leaves no undo
  // steps that refer to a sheet about to vanish.
  SpreadSheet()->History().Lock();
  Unregister();
  // Containers first: they own hyperlinks in the sheet's list and anchor to cells.
  Containers().Clear();
  // Cleared explicitly while the sheet's other members still exist, instead of leaving it to the
  // member destruction that follows this body.
  rows_->Clear();
  columns_->Clear();
  SpreadSheet()->History().Unlock();
}

// Does nothing while a file is being read, so loading a protected sheet neither marks the book
// modified nor clears its history. Otherwise, turning protection on drops the undo steps made
// before it, and the selection is checked against the new permissions.
void SpreadSheetTableView::ProtectionChanged() {
  if (SpreadSheet()->HasState(SpreadSheetState::sssReading)) return;
  AddChanges({SpreadSheetChange::sscLayout, SpreadSheetChange::sscModified});
  if (optionsProtection_ && optionsProtection_->Protected()) SpreadSheet()->History().Clear();
  if (selection_) selection_->Validate();
}

Area SpreadSheetTableView::GetSelectionArea() {
  return selection_->GetArea();
}

bool SpreadSheetTableView::DoActiveCellChanging(int32_t row, int32_t column) {
  CustomSpreadSheet* book = SpreadSheet();
  // With no handler assigned the move is allowed; a handler can refuse it by setting the flag to
  // false.
  bool allow = true;
  if (book->OnActiveCellChanging) book->OnActiveCellChanging(this, row, column, allow);
  return allow;
}

void SpreadSheetTableView::Assign(const SpreadSheetTableView& source) {
  BeginUpdate();
  // Written straight to the fields: the source's setters have already clamped the values, and the
  // one layout change below stands for both.
  frozenColumn_ = source.frozenColumn_;
  frozenRow_ = source.frozenRow_;
  Options().Assign(source.Options());
  OptionsPrint().Assign(source.OptionsPrint());
  SpreadSheetCustomView::Assign(source);
  AddChanges({SpreadSheetChange::sscLayout, SpreadSheetChange::sscModified});
  EndUpdate();
}

bool SpreadSheetTableView::IsRightToLeft() const {
  return Options().Actual(SpreadSheetTableViewOptions::RightToLeftLayout);
}

// Turns a pending dimension change into the dirty flag and takes it out of the set before the base
// class handles the rest. The used area is thus not computed here but on the next call of
// Dimensions().
void SpreadSheetTableView::ProcessChanges() {
  if (Changes().Has(SpreadSheetChange::sscDimension)) {
    dimensionsDirty_ = true;
    ExcludeChange(SpreadSheetChange::sscDimension);
  }
  SpreadSheetCustomView::ProcessChanges();
}

void SpreadSheetTableView::DataChanged() {
  conditionalFormatting_->FlushCache();
  // Anything that remembers an earlier number can tell from the difference that the data has
  // changed since.
  ++displayGeneration_;
}

SpreadSheetCustomFormulaController& SpreadSheetTableView::GetFormulaController() {
  return SpreadSheet()->FormulaController();
}

void SpreadSheetTableView::UpdateRowHeights() {
  BeginUpdate();
  try {
    // Must come first: UpdateAutoHeights handles only the rows marked dirty.
    rows_->MarkAllBestFitDirty();
    rows_->UpdateAutoHeights();
  } catch (...) {
    // Pairs the BeginUpdate above on the failing path too; without it the sheet would stay inside
    // an update after an exception.
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void SpreadSheetTableView::FitUnsizedRowHeights() {
  // A height the file stored is the height its program laid the row out with (and the one
  // it prints with): it stays, and only rows at the default height are measured. A fitted
  // row's stored height is its program's measure of the same text, which differs from ours
  // by a few pixels a line; one clearly short of the content is measured again.
  const SpreadSheetRowMeasurePass pass;
  for (SpreadSheetTableRow* row = rows_->First(); row; row = row->Next()) {
    bool measure = row->DefaultSize();
    // A stored height counts as short when the content needs more than 5/4 of it. For a stored 20,
    // content of 25 gives 100 > 100 and the row stays, while 26 gives 104 > 100 and it is
    // measured. The 64-bit products cannot overflow. Custom, hidden and empty rows with a stored
    // size are left alone.
    if (!measure && !row->IsCustomSize() && row->Visible() && row->HasCells())
      measure = int64_t{row->ContentHeight()} * 4 > int64_t{row->Size()} * 5;
    // Also clears a flag set earlier, so that a row whose stored height is kept is not measured by
    // the call below.
    row->SetBestFitIsDirty(measure);
  }
  rows_->UpdateAutoHeights();
}

void SpreadSheetTableView::Pack() {
  AddChanges({SpreadSheetChange::sscDimension});
  // Inside an open action the pack's commands join that action instead of older steps.
  SpreadSheetHistory& history = SpreadSheet()->History();
  // The extra lock is taken only when an action is current and already locked. The flag is
  // remembered in a constant so that both exits release exactly what was taken, even if packing
  // alters the history's state.
  const bool inAction = history.CurrentAction() != nullptr && history.ActionLockCount() > 0;
  if (inAction) history.IncActionLockCount();
  try {
    SpreadSheetTableViewPackHelper::Pack(*this);
  } catch (...) {
    if (inAction) history.DecActionLockCount();
    throw;
  }
  if (inAction) history.DecActionLockCount();
}

// Two conditions must hold: editing is on for the workbook, and the sheet's protection permits
// work on containers.
bool SpreadSheetTableView::CanEditContainers() const {
  return SpreadSheet()->OptionsBehavior().Editing &&
         optionsProtection_->ActualPermission(SpreadSheetSheetPermission::AllowEditContainers);
}

// One of the two permissions is enough, so true does not say which: with only row deletion
// permitted the answer is still true, and a caller that deletes columns has to check that
// permission itself.
bool SpreadSheetTableView::IsDeletingAllowed() const {
  const SpreadSheetOptionsBehavior& b = SpreadSheet()->OptionsBehavior();
  return b.Editing && b.Deleting &&
         (optionsProtection_->ActualPermission(SpreadSheetSheetPermission::AllowDeleteColumns) ||
          optionsProtection_->ActualPermission(SpreadSheetSheetPermission::AllowDeleteRows));
}

// As with deleting, true means that rows or columns can be inserted, not necessarily both.
bool SpreadSheetTableView::IsInsertingAllowed() const {
  const SpreadSheetOptionsBehavior& b = SpreadSheet()->OptionsBehavior();
  return b.Editing && b.Inserting &&
         (optionsProtection_->ActualPermission(SpreadSheetSheetPermission::AllowInsertColumns) ||
          optionsProtection_->ActualPermission(SpreadSheetSheetPermission::AllowInsertRows));
}

bool SpreadSheetTableView::CanSort() const {
  return SpreadSheet()->OptionsBehavior().Editing &&
         optionsProtection_->ActualPermission(SpreadSheetSheetPermission::AllowSort);
}

// ---- Cells ----------------------------------------------------------------------------

SpreadSheetCell* SpreadSheetTableView::GetCell(int32_t row, int32_t column) const {
  // A pure lookup: a missing row or cell gives null and nothing is created.
  SpreadSheetTableRow* r = rows_->Items(row);
  return r ? r->GetCell(column) : nullptr;
}

// Returns the cell at the position, making its row and the cell when missing; a second call for
// the same position gives the same cell and records nothing. An invalid position throws before
// anything is changed.
SpreadSheetCell* SpreadSheetTableView::CreateCell(int32_t row, int32_t column) {
  if (!IsValidCell(row, column))
    throw SpreadSheetError(
        core::Format(SpreadSheetText(u"sqeSpreadSheetCellReferenceIsInvalid"),
                     {AreaToReferenceTextNoSheet(Area{column, row, column, row})}));
  // The row is looked up once: a load creates every cell here, most in a row that exists.
  SpreadSheetTableRow* existingRow = rows_->Items(row);
  if (existingRow)
    if (SpreadSheetCell* existing = existingRow->GetCell(column)) return existing;
  SpreadSheetHistory& history = SpreadSheet()->History();
  if (history.CanAddCommand()) {
    // The command is recorded before the cell exists. Adding it can run other code, so the row
    // pointer from above is no longer relied on.
    history.AddCommand(std::make_unique<SpreadSheetHistoryCreateCellCommand>(this, row, column));
    existingRow = rows_->Items(row);  // as the history's listeners left the rows
    // Uses the creating calls that look again, not the "missing" ones: a listener may have made
    // this row or cell in the meantime.
    return (existingRow ? existingRow : rows_->CreateRow(row))->CreateCell(column);
  }
  // Nothing ran since the lookup: the cell is missing, and so is the row when it was.
  return (existingRow ? existingRow : rows_->CreateMissingRow(row))->CreateMissingCell(column);
}

SpreadSheetCell* SpreadSheetTableView::CreateCell(StringView reference) {
  int32_t row = -1, column = -1;
  // Checked here as well as in the other overload, so that the message quotes the caller's text
  // and not a reference rebuilt from indexes.
  if (!TryStrToCellReference(reference, false, row, column) || !IsValidCell(row, column))
    throw SpreadSheetError(
        core::Format(SpreadSheetText(u"sqeSpreadSheetCellReferenceIsInvalid"), {reference}));
  return CreateCell(row, column);
}

Area SpreadSheetTableView::AreaFromReference(StringView reference) {
  Area area;
  if (!TryStrToArea(reference, false, area))
    throw SpreadSheetError(
        core::Format(SpreadSheetText(u"sqeSpreadSheetCellsReferenceIsInvalid"), {reference}));
  // A reference that reaches past the sheet's last column or row is cut back to it; only text that
  // does not parse throws.
  area.Right = std::min(area.Right, kMaxColumnIndex);
  area.Bottom = std::min(area.Bottom, kMaxRowIndex);
  return area;
}

void SpreadSheetTableView::ForEachCell(const std::function<void(SpreadSheetCell*)>& proc) {
  // Limited to the used area, which is recomputed first if it is out of date.
  ForEachCell(Dimensions(), proc, true);
}

void SpreadSheetTableView::ForEachCell(const Area& area,
                                       const std::function<void(SpreadSheetCell*)>& proc,
                                       bool forward) {
  // One flag drives both directions: backwards means from the last row up, and from right to left
  // within a row.
  rows_->ForEachCell(area, proc, forward, forward);
}

void SpreadSheetTableView::ForEachCell(StringView areaReference,
                                       const std::function<void(SpreadSheetCell*)>& proc,
                                       bool forward) {
  ForEachCell(AreaFromReference(areaReference), proc, forward);
}

// For a cell inside a merged area, gives the area's top left cell. With B2:C3 merged, the cell at
// row 2, column 2 leads to the one at row 1, column 1. The result is null when the asked cell or
// that top left cell does not exist.
SpreadSheetCell* SpreadSheetTableView::GetActiveCell(int32_t row, int32_t column) const {
  SpreadSheetCell* cell = GetCell(row, column);
  Area area;
  if (cell && mergedCells_->Contains(row, column, &area)) return GetCell(area.Top, area.Left);
  return cell;
}

// Swaps the values and the styles of two cells, while borders stay in place: if cell1 has a left
// border and cell2 has none, that is still so afterwards. A null cell, or the same cell twice,
// changes nothing.
void SpreadSheetTableView::ExchangeCells(SpreadSheetCell* cell1, SpreadSheetCell* cell2) {
  if (!cell1 || !cell2 || cell1 == cell2) return;
  BeginUpdate();
  try {
    cell1->ExchangeValues(*cell2);
    SpreadSheetCellStyles& styles = SpreadSheet()->CellStyles();
    SpreadSheetCellStyleHandle* h1 = cell1->StyleHandle();
    SpreadSheetCellStyleHandle* h2 = cell2->StyleHandle();
    // Each cell takes the other's style but keeps its own borders.
    auto withBorders = [&](SpreadSheetCellStyleHandle* style, SpreadSheetCellStyleHandle* borders) {
      // Works on a clone because a style handle can be shared by other cells, which must not get
      // these borders. The handle that AddStyle returns is the one to use from here on, not the
      // clone.
      SpreadSheetCellStyleHandle* clone = style->Clone();
      clone->SetBorders(borders->Borders());
      return styles.AddStyle(clone);
    };
    SpreadSheetCellStyleHandle* new1 = withBorders(h2, h1);
    // Holds the new handle until a cell has it, so that nothing done in between can free it. Both
    // handles are built before either cell is touched, since h1 and h2 are borrowed from the cells
    // and may not outlive the first SetStyleHandle.
    new1->AddRef();
    SpreadSheetCellStyleHandle* new2 = withBorders(h1, h2);
    new2->AddRef();
    cell1->SetStyleHandle(new1);
    cell2->SetStyleHandle(new2);
    // Gives back the two references taken above, now that the cells have their handles.
    new1->Release();
    new2->Release();
    const SpreadSheetChanges changes{SpreadSheetChange::sscData, SpreadSheetChange::sscStyle,
                                     SpreadSheetChange::sscModified};
    cell1->Changed(changes);
    cell2->Changed(changes);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void SpreadSheetTableView::ExchangeCells(int32_t row1, int32_t column1, int32_t row2,
                                         int32_t column2) {
  // Equal pointers mean the same cell or two missing ones; neither case needs a swap, and no cells
  // are made for it. When just one is missing it is created below, so that the other's content can
  // move there.
  if (GetCell(row1, column1) == GetCell(row2, column2)) return;
  SpreadSheetCell* a = CreateCell(row1, column1);
  SpreadSheetCell* b = CreateCell(row2, column2);
  ExchangeCells(a, b);
}

void SpreadSheetTableView::AddArrayFormula(SpreadSheetCustomFormula* formula, const Area& area) {
  // The formula learns the size of its area before the controller registers it.
  formula->SetArrayFormulaSize(AreaSize(area));
  SpreadSheet()->FormulaController().AddArrayFormula(formula);
}

void SpreadSheetTableView::CellRemoving(SpreadSheetCell* cell) {
  // While the sheet is being destroyed there is no used area worth tracking, and the destructor
  // clears the containers before the rows.
  if (IsDestroying()) return;
  Containers().CellRemoving(cell);
  // Sets the flag at once, so a call of Dimensions() inside an open update already sees the
  // removal; the change added below is handled only when the changes are processed.
  DimensionChanged();
  AddChanges({SpreadSheetChange::sscDimension});
}

// ---- Used area and frozen panes -----------------------------------------------------------

void SpreadSheetTableView::DimensionChanged() {
  // Only marks the area: many changes in a row cost one recomputation, on the next call of
  // Dimensions().
  dimensionsDirty_ = true;
}

// Computes the used area on demand and keeps it until the flag is set again. If row 2 has its last
// cell in column 3 and row 5 holds no cells, the area ends at column 3, row 5; a merged area out
// to column 6 widens it to 6.
Area SpreadSheetTableView::Dimensions() {
  if (dimensionsDirty_) {
    // An empty sheet therefore reports the single cell at row 0, column 0, and the used area
    // starts at that corner even when the first cells lie further in.
    Area a{0, 0, 0, 0};
    for (SpreadSheetTableRow* row = rows_->First(); row; row = row->Next()) {
      // Cells are kept in column order, so the last one gives the row's extent without a walk over
      // the others.
      if (SpreadSheetCell* last = row->LastCell()) a.Right = std::max(a.Right, last->ColumnIndex());
      // Rows come in ascending order, so the last assignment is the largest index. Rows without
      // cells count too, since they carry a size or style.
      a.Bottom = row->Index();
    }
    for (SpreadSheetMergedCell* m = mergedCells_->First(); m; m = m->Next())
      a = UnionAreas(a, m->GetArea());
    dimensions_ = a;
    dimensionsDirty_ = false;
  }
  return dimensions_;
}

void SpreadSheetTableView::SetFrozenColumn(int32_t value) {
  // -1 means nothing is frozen; otherwise the value is the last frozen column, so 0 freezes the
  // first one.
  value = std::clamp(value, -1, kMaxColumnIndex);
  if (value == frozenColumn_) return;
  frozenColumn_ = value;
  // Column positions beyond the frozen index include the separator, so they change along with it.
  columns_->Changed();
  AddChanges({SpreadSheetChange::sscLayout, SpreadSheetChange::sscModified});
}

void SpreadSheetTableView::SetFrozenRow(int32_t value) {
  // The same convention as for columns: -1 for none, otherwise the index of the last frozen row.
  value = std::clamp(value, -1, kMaxRowIndex);
  if (value == frozenRow_) return;
  frozenRow_ = value;
  rows_->Changed();
  AddChanges({SpreadSheetChange::sscLayout, SpreadSheetChange::sscModified});
}

// Groups both settings into one update. Passing -1 for one direction freezes only the other.
void SpreadSheetTableView::FreezePanes(int32_t row, int32_t column) {
  BeginUpdate();
  SetFrozenRow(row);
  SetFrozenColumn(column);
  EndUpdate();
}

void SpreadSheetTableView::FreezePanes(StringView cellReference) {
  int32_t row = -1, column = -1;
  // The named cell is the last frozen one: "B3" gives row 2 and column 1, so rows 0 to 2 and
  // columns 0 to 1 stay in place.
  if (!TryStrToCellReference(cellReference, false, row, column) || !IsValidCell(row, column))
    throw SpreadSheetError(
        core::Format(SpreadSheetText(u"sqeSpreadSheetCellReferenceIsInvalid"), {cellReference}));
  FreezePanes(row, column);
}

void SpreadSheetTableView::FreezeColumns(StringView columnName) {
  int32_t index = -1;
  // A name can parse and still lie outside the sheet, so the index is checked as well; both cases
  // give the same message.
  if (!SpreadSheetColumnReferences::TryIndexByName(columnName, index, false) || index < 0 ||
      index > kMaxColumnIndex)
    throw SpreadSheetError(
        core::Format(SpreadSheetText(u"sqeSpreadSheetColumnIndexIsInvalid"), {columnName}));
  FreezeColumns(index);
}

Area SpreadSheetTableView::PrintArea() const {
  return WholeSheetArea();
}

// ---- Styles -------------------------------------------------------------------------------

SpreadSheetCellStyleHandle* SpreadSheetTableView::GetCellStyleHandle(int32_t row,
                                                                     int32_t column) const {
  // The nearest style wins: the cell's, then the row's, then the column's, then the workbook
  // default, which also answers for an invalid position.
  if (IsValidRow(row) && IsValidColumn(column)) {
    SpreadSheetTableRow* r = rows_->Items(row);
    if (r) {
      if (SpreadSheetCell* cell = r->GetCell(column)) return cell->StyleHandle();
      // A row with the default style is passed over, so that a column's own style shows through
      // it. An existing cell is not passed over like this: its style counts even when it is the
      // default.
      if (!r->HasDefaultStyle()) return r->StyleHandle();
    }
    if (SpreadSheetTableColumn* c = columns_->Items(column)) return c->StyleHandle();
  }
  return SpreadSheet()->CellStyles().DefaultStyle();
}

// Returns 1 when the whole area is locked, 0 when it is unlocked and 2 when it is mixed. Only
// existing cells are visited; the others count as having the default style's state.
int32_t SpreadSheetTableView::GetLockedStateOfCellsInArea(const Area& area) const {
  const bool locked = HasState(SpreadSheet()->CellStyles().DefaultStyle()->States(),
                               SpreadSheetCellState::csLocked);
  int64_t differing = 0;
  rows_->ForEachCell(area, [&](SpreadSheetCell* cell) {
    if (HasState(cell->StyleHandle()->States(), SpreadSheetCellState::csLocked) != locked)
      ++differing;
  });
  // Computed in 64 bits, because a large area has more cells than 32 bits can count. For 2 by 3
  // cells and a locked default, no differing cells give 1, six give 0 and two give 2.
  const int64_t total = static_cast<int64_t>(area.Right - area.Left + 1) *
                        static_cast<int64_t>(area.Bottom - area.Top + 1);
  if (differing == 0) return locked ? 1 : 0;
  if (differing == total) return locked ? 0 : 1;
  return 2;
}

// ---- Positions ----------------------------------------------------------------------------

bool SpreadSheetTableView::CellAtPoint(const core::Point& point, int32_t& row, int32_t& column) {
  // Both outputs are written even when the result is false, so they mean something only after a
  // true result.
  column = columns_->GetIndexAtPosition(point.X);
  row = rows_->GetIndexAtPosition(point.Y);
  return row >= 0 && column >= 0;
}

// ---- The cells' display values ------------------------------------------------------------

SpreadSheetCellDisplayValue& SpreadSheetTableView::CellDisplayValue(const SpreadSheetCell* cell) {
  // The lock covers the lookup and insertion. The returned reference stays valid after it, because
  // the map holds a pointer to the value and a growing map moves only that pointer; it ends when
  // DropCellDisplayValue is called for the cell.
  std::lock_guard lock(displayValuesLock_);
  std::unique_ptr<SpreadSheetCellDisplayValue>& kept = displayValues_[cell];
  if (!kept) kept = std::make_unique<SpreadSheetCellDisplayValue>();
  return *kept;
}

SpreadSheetCellDisplayValue* SpreadSheetTableView::FindCellDisplayValue(
    const SpreadSheetCell* cell) {
  // Unlike CellDisplayValue this makes no entry: null means that nothing is kept for the cell.
  std::lock_guard lock(displayValuesLock_);
  const auto found = displayValues_.find(cell);
  return found == displayValues_.end() ? nullptr : found->second.get();
}

void SpreadSheetTableView::DropCellDisplayValue(const SpreadSheetCell* cell) {
  // Declared before the lock so that it is destroyed after it: the value is freed once the mutex
  // has been released, which keeps the locked part short.
  std::unique_ptr<SpreadSheetCellDisplayValue> dropped;
  std::lock_guard lock(displayValuesLock_);
  const auto found = displayValues_.find(cell);
  if (found == displayValues_.end()) return;
  dropped = std::move(found->second);
  displayValues_.erase(found);
}

// ---- The formula engine's view ------------------------------------------------------------

const ISpreadSheetCellData* SpreadSheetTableView::GetCellData(int32_t row, int32_t column) {
  return GetCell(row, column);
}

void SpreadSheetTableView::SetCellValue(int32_t row, int32_t column,
                                        SpreadSheetFormulaErrorCode error,
                                        const core::Variant& value) {
  // Makes the cell when the formula engine writes to an empty place, and throws for a position
  // outside the sheet. An error code takes precedence over the value.
  SpreadSheetCell* cell = CreateCell(row, column);
  if (error != SpreadSheetFormulaErrorCode::ecNone)
    cell->SetAsError(error);
  else if (value.Type() == core::VariantType::String)
    cell->SetAsString(value.AsString());  // a computed text is never typed text
  else
    cell->SetAsVariant(value);
}

int32_t SpreadSheetTableView::GetNextColumnWithNonEmptyCell(int32_t row, int32_t column,
                                                            bool forward) {
  // A cell counts by existing; its content is not examined. With cells in columns 2 and 7, going
  // forward from 2 gives 7, and from 7 gives kMaxColumnIndex + 1; going back from 2 gives -1.
  // Those two out-of-range results mean none.
  SpreadSheetTableRow* r = rows_->Items(row);
  SpreadSheetTableRowCells* cells = r ? r->Cells() : nullptr;
  DynamicListItem* next =
      cells ? cells->FindNearest(forward ? column + 1 : column - 1, forward) : nullptr;
  // Going back, the nearest item may not lie before the column, as when the search starts at -1
  // for column 0; such a hit would send the caller the wrong way.
  if (next && !forward && next->Index() >= column) next = nullptr;
  if (next) return next->Index();
  return forward ? kMaxColumnIndex + 1 : -1;
}

int32_t SpreadSheetTableView::GetNextRowWithNonEmptyCell(int32_t row, int32_t column,
                                                         bool forward) {
  if (forward) {
    // Starts at the nearest existing row, so gaps between rows cost nothing; rows without a cell
    // in this column are skipped.
    for (auto* r = static_cast<SpreadSheetTableRow*>(rows_->FindNearest(row + 1, true)); r;
         r = r->Next())
      if (r->GetCell(column)) return r->Index();
    return kMaxRowIndex + 1;
  }
  // No row lies above row 0, so the search is not started with a negative index.
  if (row <= 0) return -1;
  for (auto* r = static_cast<SpreadSheetTableRow*>(rows_->FindNearest(row - 1, false)); r;
       r = r->Prev())
    if (r->GetCell(column)) return r->Index();
  return -1;
}

// Fills the caller's two arrays, which need room for capacity entries, in ascending row order and
// returns the number filled. A result equal to capacity may mean that more cells follow; a further
// call from the last returned row + 1 continues.
int32_t SpreadSheetTableView::GetColumnCells(int32_t column, int32_t firstRow, int32_t lastRow,
                                             int32_t capacity, int32_t* rows,
                                             const ISpreadSheetCellData** cells) {
  int32_t count = 0;
  if (firstRow > lastRow) return 0;
  for (auto* r = static_cast<SpreadSheetTableRow*>(rows_->FindNearest(firstRow, true));
       r && r->Index() <= lastRow && count < capacity; r = r->Next())
    if (SpreadSheetCell* cell = r->GetCell(column)) {
      rows[count] = r->Index();
      // The count goes up only after both arrays have their entry, so rows[i] and cells[i]
      // describe the same cell.
      cells[count++] = cell;
    }
  return count;
}

bool SpreadSheetTableView::IsRowVisible(int32_t row) {
  SpreadSheetTableRow* r = rows_->Items(row);
  // A row that has no item has the sheet's defaults, so it is visible.
  return !r || r->Visible();
}

void SpreadSheetTableView::ForEachCell(
    const Area& area,
    const std::function<void(int32_t, int32_t, const ISpreadSheetCellData&)>& proc, bool forward) {
  // Passes the cells on as read-only data with their positions, so the formula engine needs no
  // knowledge of the cell class.
  rows_->ForEachCell(
      area, [&](SpreadSheetCell* cell) { proc(cell->RowIndex(), cell->ColumnIndex(), *cell); },
      forward, forward);
}

}  // namespace qv::sheet
