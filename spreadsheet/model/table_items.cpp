// Rows, columns, row cells and the two collections.
#include "spreadsheet/model/table_items.h"

#include <algorithm>

#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/cell_style_helper.h"
#include "spreadsheet/model/containers.h"
#include "spreadsheet/model/formula_controller.h"
#include "spreadsheet/model/history.h"
#include "spreadsheet/model/history_commands.h"
#include "spreadsheet/model/outline_groups.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/text_service.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/model/workbook_options.h"
#include "spreadsheet/values/cell_references.h"
#include "spreadsheet/values/format_settings.h"
#include "spreadsheet/values/spreadsheet_errors.h"
#include "spreadsheet/values/spreadsheet_resources.h"

namespace qv::sheet {

// ---- Item -----------------------------------------------------------------------------

SpreadSheetTableItem::SpreadSheetTableItem(SpreadSheetTableItems* owner, int32_t index)
    : DynamicListItem(owner, index) {}

// Records a deletion only when the item goes on its own, not with its sheet or while the
// collection reports IsDeletion. The row or column part is already destroyed here, so the command
// can rely only on what this base class still holds, such as the sizes and the style.
SpreadSheetTableItem::~SpreadSheetTableItem() {
  SpreadSheetTableView* view = View();
  if (view->IsDestroying() || Owner().IsDeletion()) return;
  SpreadSheetHistory& history = view->SpreadSheet()->History();
  if (history.CanAddCommand())
    history.AddCommand(std::make_unique<SpreadSheetHistoryDeleteItemCommand>(this));
}

// Must be called before the fields change, because the command is built from the item as it
// stands.
void SpreadSheetTableItem::RecordChange() {
  SpreadSheetHistory& history = View()->SpreadSheet()->History();
  if (history.CanAddCommand())
    history.AddCommand(std::make_unique<SpreadSheetHistoryChangeItemCommand>(this));
}

void SpreadSheetTableItem::CellStyleChanging() {
  // An item that has no style object yet is recorded too; one whose style holds a handle that is
  // not canonical is not.
  if (style_ && !style_->HandleIsCanonical()) return;
  SpreadSheetHistory& history = View()->SpreadSheet()->History();
  if (history.CanAddCommand())
    history.AddCommand(std::make_unique<SpreadSheetHistoryChangeCellStyleCommand>(this));
}

void SpreadSheetTableItem::RestoreState(int32_t size, bool defaultSize, bool customSize,
                                        bool visible) {
  // Writes the fields directly, without RecordChange, so putting a state back adds no command of
  // its own. Nothing is derived here, unlike in SetSize: the four values have to fit together when
  // they come in.
  Owner().BeginResize();
  size_ = size;
  defaultSize_ = defaultSize;
  isCustomSize_ = customSize;
  visible_ = visible;
  Owner().EndResize();
  Owner().Changed();
}

void SpreadSheetTableItem::Assign(const SpreadSheetTableItem& source) {
  defaultSize_ = source.defaultSize_;
  isCustomSize_ = source.isCustomSize_;
  size_ = source.size_;
  visible_ = source.visible_;
  // The handle is cloned into the styles of this item's workbook, so the source may belong to
  // another one. Style() makes the style object if the item had none.
  SpreadSheetCellStyleHandle* handle = GetCellStyles().AddClone(source.StyleHandle());
  Style().SetHandle(handle);
  Owner().Changed();
}

int32_t SpreadSheetTableItem::Size() const {
  // Hidden wins over both sizes: an item with a size_ of 40 reports 0 while hidden and 40 again
  // once shown.
  if (!visible_) return 0;
  return defaultSize_ ? Owner().DefaultSize() : size_;
}

void SpreadSheetTableItem::SetSize(int32_t value) {
  // Giving a default-sized item the size it already shows is still a change, as it stops following
  // the collection's default. A hidden item with its own size reports 0, so SetSize(0) returns
  // here and leaves it hidden.
  if (!defaultSize_ && value == Size()) return;
  const bool reading = View()->SpreadSheet()->HasState(SpreadSheetState::sssReading);
  RecordChange();
  // While a workbook is read, the container bounds are not stored and restored around each size.
  // The size index is still dropped, by Changed below.
  if (!reading) Owner().BeginResize();
  size_ = value;
  defaultSize_ = false;
  isCustomSize_ = true;
  visible_ = true;
  if (!reading) Owner().EndResize();
  Owner().Changed();
}

void SpreadSheetTableItem::SetFittedSize(int32_t value) {
  SetSize(value);
  // Cleared after the call because SetSize sets it. UpdateAutoHeights skips rows with a custom
  // size, so a fitted row stays open to later fits.
  isCustomSize_ = false;
}

void SpreadSheetTableItem::SetDefaultSize(bool value) {
  if (value == defaultSize_) return;
  RecordChange();
  Owner().BeginResize();
  defaultSize_ = value;
  isCustomSize_ = !value;
  Owner().EndResize();
  Owner().Changed();
}

void SpreadSheetTableItem::SetVisible(bool value) {
  Owner().BeginResize();
  // The second case is an item that counts as visible but has a size of its own of 0, as
  // SetSize(0) leaves it. Showing it must do something, so it goes back to the default size.
  if (value != visible_ || (value && size_ == 0 && !defaultSize_)) {
    RecordChange();
    if (value && size_ == 0) defaultSize_ = true;
    visible_ = value;
    Owner().Changed();
  }
  Owner().EndResize();
}

String SpreadSheetTableItem::DisplayText() const {
  return Owner().GetItemText(Index());
}

void SpreadSheetTableItem::ApplyBestFit() {
  if (visible_) DoApplyBestFit();
}

void SpreadSheetTableItem::DoApplyBestFit() {
  int32_t size = CalculateBestFit();
  // A result of 0 means there was nothing to measure, as in a column without cells.
  if (size == 0) size = Owner().DefaultSize();
  // A default-sized item is set even if the fitted size equals the default, so from then on it
  // keeps that size when the default changes.
  if (size != Size() || defaultSize_) SetSize(size);
  isCustomSize_ = false;
}

SpreadSheetCellStyle& SpreadSheetTableItem::Style() {
  if (!style_) style_ = std::make_unique<SpreadSheetCellStyle>(this);
  return *style_;
}

SpreadSheetCellStyleHandle* SpreadSheetTableItem::StyleHandle() const {
  // Asking for the handle makes no style object, unlike Style(); an item without one answers with
  // the workbook's default style.
  return style_ ? style_->Handle() : View()->SpreadSheet()->CellStyles().DefaultStyle();
}

bool SpreadSheetTableItem::HasDefaultStyle() const {
  return StyleHandle()->IsDefault();
}

const SpreadSheetCustomFormatSettings& SpreadSheetTableItem::GetFormatSettings() {
  return View()->SpreadSheet()->GetFormatSettings();
}

SpreadSheetCellStyles& SpreadSheetTableItem::GetCellStyles() {
  return View()->SpreadSheet()->CellStyles();
}

void SpreadSheetTableItem::ProcessStyleChanges(SpreadSheetCellStyleHandle* prevStyle,
                                               SpreadSheetCellStyleHandle* newStyle) {
  SpreadSheetTableView* view = View();
  // With merging locked, the item takes its new style and its cells keep theirs.
  if (view->MergeCellStylesLockCount() > 0) return;
  view->BeginUpdate();
  try {
    SpreadSheetCellStyleMergeHelper helper(prevStyle, newStyle);
    const bool prevWasDefault = prevStyle == GetCellStyles().DefaultStyle();
    std::vector<SpreadSheetCell*> cells;
    const bool isRow = dynamic_cast<SpreadSheetTableRow*>(this) != nullptr;
    Owner().GetOppositeItems().ForEach(
        [&](DynamicListItem* raw) {
          auto* opposite = static_cast<SpreadSheetTableItem*>(raw);
          SpreadSheetCell* cell = GetCell(opposite->Index());
          // Where two styled items cross, a cell is needed to hold the combination. If a row gets
          // a fill and a column has its own number format, the crossing cell is created here and
          // then merged. Crossings with an unstyled item get no new cell.
          if (!cell && !opposite->HasDefaultStyle()) {
            cell = isRow ? view->CreateCell(Index(), opposite->Index())
                         : view->CreateCell(opposite->Index(), Index());
            // The item had no style of its own before, so the crossing starts from the style of
            // the other item, and the merge below works on top of that.
            if (prevWasDefault) cell->SetStyleHandle(opposite->StyleHandle());
          }
          if (cell) cells.push_back(cell);
        },
        0, Owner().GetOppositeItems().GetMaxItemIndex());
    // The cells without a crossing item take part too.
    EnumCells([&](SpreadSheetCell* cell) {
      // The search keeps a cell that both walks find from being merged twice.
      if (std::find(cells.begin(), cells.end(), cell) == cells.end()) cells.push_back(cell);
    });
    for (SpreadSheetCell* cell : cells) helper.ProcessCellStyle(cell->Style());
    if (!isCustomSize_ && helper.IsUpdateBestFitNeeded()) InvalidateBestFit();
  } catch (...) {
    view->EndUpdate();
    throw;
  }
  view->EndUpdate();
}

// ---- Row cells ----------------------------------------------------------------------------

SpreadSheetTableRowCells::~SpreadSheetTableRowCells() {
  // Cleared here because the overrides of this class no longer apply once the base destructor
  // runs.
  Clear();
}

SpreadSheetCell* SpreadSheetTableRowCells::First() const {
  return static_cast<SpreadSheetCell*>(FirstItem());
}

SpreadSheetCell* SpreadSheetTableRowCells::Last() const {
  return static_cast<SpreadSheetCell*>(LastItem());
}

SpreadSheetCell* SpreadSheetTableRowCells::Cell(int32_t column) {
  return static_cast<SpreadSheetCell*>(GetItem(column));
}

SpreadSheetCell* SpreadSheetTableRowCells::CellNeeded(int32_t column) {
  return static_cast<SpreadSheetCell*>(ItemNeeded(column));
}

DynamicListItem* SpreadSheetTableRowCells::CreateItem(int32_t index) {
  return new SpreadSheetCell(this, index);
}

void SpreadSheetTableRowCells::ItemCreated(DynamicListItem* item) {
  SpreadSheetTableView* view = row_->View();
  // The column comes first, so that CellCreated and the style calculation in it find a column
  // object at the cell's index.
  view->Columns().CreateColumn(item->Index());
  row_->CellCreated(static_cast<SpreadSheetCell*>(item));
}

// ---- Row ----------------------------------------------------------------------------------

SpreadSheetTableRow::~SpreadSheetTableRow() {
  // The cells go while the row's other members still exist, since they reach the sheet through
  // their row.
  cells_.reset();
}

SpreadSheetTableRowCells& SpreadSheetTableRow::CellsNeeded() {
  // A row gets its cell collection with its first cell. Until then cells_ is null, which is why
  // the reading methods test it.
  if (!cells_) cells_ = std::make_unique<SpreadSheetTableRowCells>(this);
  return *cells_;
}

SpreadSheetCell* SpreadSheetTableRow::GetCell(int32_t index) {
  return cells_ ? cells_->Cell(index) : nullptr;
}

int32_t SpreadSheetTableRow::GetCellCount() {
  return cells_ ? cells_->Count() : 0;
}

SpreadSheetCell* SpreadSheetTableRow::CreateCell(int32_t index) {
  return CellsNeeded().CellNeeded(index);
}

SpreadSheetCell* SpreadSheetTableRow::CreateMissingCell(int32_t index) {
  return static_cast<SpreadSheetCell*>(CellsNeeded().CreateMissingItem(index));
}

SpreadSheetCell* SpreadSheetTableRow::CreateCell(int32_t index, SpreadSheetCellStyleHandle* style) {
  SpreadSheetTableRowCells& cells = CellsNeeded();
  SpreadSheetCell* cell = cells.Cell(index);
  CustomSpreadSheet* book = View()->SpreadSheet();
  // Only while cells are read, when a new cell takes no row or column style first, and
  // with no history to record the style change.
  if (cell || !style || !book->HasState(SpreadSheetState::sssReadingCells) ||
      book->History().CanAddCommand()) {
    // The general path: an existing cell takes the given style, and a null style leaves the cell
    // as it was found or created.
    if (!cell) cell = static_cast<SpreadSheetCell*>(cells.CreateMissingItem(index));
    if (style) cell->SetStyleHandle(style);
    return cell;
  }
  // The cell is built with its style in place, so no style change runs for it. That matters when a
  // large sheet is read, as this happens once per cell.
  cell = static_cast<SpreadSheetCell*>(
      cells.AddMissingItem(new SpreadSheetCell(&cells, index, style)));
  cell->NoteStyleGiven(book->CellStyles().DefaultStyle());
  return cell;
}

SpreadSheetCell* SpreadSheetTableRow::FirstCell() const {
  return cells_ ? cells_->First() : nullptr;
}

SpreadSheetCell* SpreadSheetTableRow::LastCell() const {
  return cells_ ? cells_->Last() : nullptr;
}

void SpreadSheetTableRow::EnumCells(const std::function<void(SpreadSheetCell*)>& proc) {
  if (!cells_) return;
  cells_->ForEach([&](DynamicListItem* item) { proc(static_cast<SpreadSheetCell*>(item)); }, 0,
                  kMaxColumnIndex);
}

bool SpreadSheetTableRow::HasNonEmptyCells(int32_t first, int32_t last) {
  if (!cells_) return false;
  // Walks only the stored cells, in column order, and stops at the first one with content or past
  // the last column.
  for (auto* c = static_cast<SpreadSheetCell*>(cells_->FindNearest(first, true));
       c && c->ColumnIndex() <= last; c = c->Next())
    if (!c->IsEmpty()) return true;
  return false;
}

int32_t SpreadSheetTableRow::CalculateBestFit() {
  // A row never fits below the default height: with a default of 20, content of 14 gives 20 and
  // content of 33 gives 33. Columns have no such floor.
  return std::max(Owner().DefaultSize(), ContentHeight());
}

int32_t SpreadSheetTableRow::ContentHeight() {
  return SpreadSheetTextService::MeasureRowHeight(*this);
}

void SpreadSheetTableRow::InvalidateBestFit() {
  // Only marks the row. The measuring waits for UpdateAutoHeights, so many edits in one row cost a
  // single fit.
  bestFitIsDirty_ = true;
  Owner().Changed();
}

void SpreadSheetTableRow::DoApplyBestFit() {
  SpreadSheetTableItem::DoApplyBestFit();
  bestFitIsDirty_ = false;
}

void SpreadSheetTableRow::CellCreated(SpreadSheetCell* cell) {
  SpreadSheetTableView* view = View();
  // The sheet hears of the cell even during reading; the style calculation and the change notice
  // below are left out then.
  view->CellAdded(Index(), cell->ColumnIndex());
  if (view->SpreadSheet()->HasState(SpreadSheetState::sssReadingCells)) return;
  SpreadSheetCellStyleHelper::Calculate(*cell);
  // A new cell is blank: the formulas reading it follow it as a changed cell, without a
  // whole calculation.
  SpreadSheetCustomFormulaController* controller = view->SpreadSheet()->FormulaControllerIfAny();
  if (!controller) {
    Owner().Changed();
    return;
  }
  // The cell must be noted before the section opens. Changed then sends sscData to the sheet,
  // whose AddChanges sees the noted section and does not ask for a full calculation.
  controller->NoteChangedCell(view, Index(), cell->ColumnIndex());
  controller->BeginNotedDataChange();
  try {
    Owner().Changed();
  } catch (...) {
    controller->EndNotedDataChange();
    throw;
  }
  controller->EndNotedDataChange();
}

// ---- Column -------------------------------------------------------------------------------

void SpreadSheetTableColumn::ShiftIndex(int32_t delta) {
  // Cells are kept by the rows, so shifting a column does not move them by itself. The old index
  // is taken before the shift to find them: with an index of 3 and a delta of 2, each row's cell 3
  // moves to 5. Under ShiftItemsOnly the cells stay where they are.
  const int32_t old = Index();
  SpreadSheetTableItem::ShiftIndex(delta);
  if (Owner().ShiftingItemsOnly()) return;
  View()->Rows().ForEach(
      [&](DynamicListItem* item) {
        auto* row = static_cast<SpreadSheetTableRow*>(item);
        SpreadSheetCell* cell = row->GetCell(old);
        if (cell) cell->MoveTo(row->Index(), old + delta, false);
      },
      0, kMaxRowIndex);
}

SpreadSheetCell* SpreadSheetTableColumn::GetCell(int32_t index) {
  SpreadSheetTableRow* row = View()->Rows().Items(index);
  return row ? row->GetCell(Index()) : nullptr;
}

int32_t SpreadSheetTableColumn::GetCellCount() {
  // Counts the rows down to the bottom of the sheet's dimensions, whether or not this column has
  // cells there. The row version counts stored cells instead.
  return View()->Dimensions().Bottom + 1;
}

SpreadSheetCell* SpreadSheetTableColumn::CreateCell(int32_t index) {
  return View()->Rows().CreateRow(index)->CreateCell(Index());
}

void SpreadSheetTableColumn::EnumCells(const std::function<void(SpreadSheetCell*)>& proc) {
  View()->Rows().ForEach(
      [&](DynamicListItem* item) {
        if (SpreadSheetCell* cell = static_cast<SpreadSheetTableRow*>(item)->GetCell(Index()))
          proc(cell);
      },
      0, kMaxRowIndex);
}

bool SpreadSheetTableColumn::HasCells() {
  bool found = false;
  EnumCells([&](SpreadSheetCell*) { found = true; });
  return found;
}

bool SpreadSheetTableColumn::HasNonEmptyCells(int32_t first, int32_t last) {
  bool found = false;
  // Unlike the row version, this walk goes through the whole range even after a hit.
  View()->Rows().ForEach(
      [&](DynamicListItem* item) {
        SpreadSheetCell* cell = static_cast<SpreadSheetTableRow*>(item)->GetCell(Index());
        if (cell && !cell->IsEmpty()) found = true;
      },
      first, last);
  return found;
}

int32_t SpreadSheetTableColumn::CalculateBestFit() {
  // The width of the widest cell, or 0 without cells; DoApplyBestFit turns that 0 into the default
  // width.
  int32_t result = 0;
  EnumCells([&](SpreadSheetCell* cell) {
    int32_t width = 0;
    SpreadSheetTextService::MeasureSize(*cell, nullptr, nullptr, &width);
    result = std::max(result, width);
  });
  return result;
}

// ---- Collections --------------------------------------------------------------------------

void SpreadSheetTableItems::SetItems(int32_t index, const SpreadSheetTableItem& item) {
  ItemAt(index)->Assign(item);
}

SpreadSheetTableItems::SpreadSheetTableItems(SpreadSheetTableView* view) : view_(view) {}

SpreadSheetTableItemGroups& SpreadSheetTableItems::Groups() {
  // Made on first use: the groups ask the collection's limits, unknown while it is built.
  if (!groups_) groups_ = std::make_unique<SpreadSheetTableItemGroups>(this);
  return *groups_;
}

SpreadSheetTableItems::~SpreadSheetTableItems() = default;

void SpreadSheetTableItems::BeginResize() {
  // Goes before a size change and EndResize after it: the containers store their bounds under the
  // old sizes and restore them under the new ones.
  view_->Containers().StoreBounds();
}

void SpreadSheetTableItems::EndResize() {
  // The index is dropped first, because restoring the bounds may ask for positions and must not
  // get those of the old sizes.
  sizeIndexValid_ = false;
  sizeIndex_.clear();
  view_->Containers().RestoreBounds();
}

void SpreadSheetTableItems::ShiftItemsOnly(int32_t from, int32_t delta) {
  // The flag is what SpreadSheetTableColumn::ShiftIndex reads to leave the cells alone. It is
  // reset on a throw as well, or the next ordinary shift would move columns without their cells.
  shiftingItemsOnly_ = true;
  try {
    ShiftIndexes(from, delta);
  } catch (...) {
    shiftingItemsOnly_ = false;
    throw;
  }
  shiftingItemsOnly_ = false;
  Changed();
}

int32_t SpreadSheetTableItems::GetAbsoluteIndexAt(int32_t position) {
  // A position past the end of the last item gives -1 here, while RawIndexAt would answer with the
  // last item.
  if (position < 0 || position >= RawPosition(GetMaxItemIndex() + 1)) return -1;
  return RawIndexAt(position);
}

void SpreadSheetTableItems::Changed() {
  // Dropped before the changes go out, since the sheet may process them at once and ask for
  // positions.
  sizeIndexValid_ = false;
  sizeIndex_.clear();
  view_->AddChanges(
      {SpreadSheetChange::sscData, SpreadSheetChange::sscLayout, SpreadSheetChange::sscModified});
}

// Keeps an entry only for items whose size differs from the default, with the position where the
// item starts. With a default of 20, item 3 of size 50 and item 5 hidden, the entries are {3, 60,
// 50} and {5, 130, 0}. The items must come in ascending index order.
void SpreadSheetTableItems::BuildSizeIndex() {
  const int32_t d = DefaultSize();
  sizeIndex_.clear();
  int32_t running = 0, before = 0;
  for (auto* item = static_cast<SpreadSheetTableItem*>(FirstItem()); item;
       item = static_cast<SpreadSheetTableItem*>(item->NextItem())) {
    // Size() without asking the collection's default once per item.
    const int32_t size = !item->Visible() ? 0 : item->DefaultSize() ? d : item->CustomSize();
    // running stays where it is, so a default-sized item is counted with the gap before the next
    // entry, like an index that has no item object.
    if (size == d) continue;
    before += (item->Index() - running) * d;
    sizeIndex_.push_back(SizeEntry{item->Index(), before, size});
    before += size;
    running = item->Index() + 1;
  }
  sizeIndexDefault_ = d;
  sizeIndexValid_ = true;
}

int32_t SpreadSheetTableItems::RawPosition(int32_t index) {
  if (index <= 0) return 0;
  // The default comes from the sheet's options and can change without Changed being called, so the
  // one the index was built with is compared each time.
  if (!sizeIndexValid_ || sizeIndexDefault_ != DefaultSize()) BuildSizeIndex();
  const int32_t d = sizeIndexDefault_;
  // The last entry below the index.
  auto it = std::lower_bound(sizeIndex_.begin(), sizeIndex_.end(), index,
                             [](const SizeEntry& e, int32_t i) { return e.Index < i; });
  if (it == sizeIndex_.begin()) return index * d;
  --it;
  // In the example of BuildSizeIndex, index 7 finds entry 5: 130 + 0 + (7 - 5 - 1) * 20 = 150.
  // Index 3 has no entry below it and gives 3 * 20 = 60.
  return it->Before + it->Size + (index - it->Index - 1) * d;
}

int32_t SpreadSheetTableItems::RawIndexAt(int32_t position) {
  const int32_t max = GetMaxItemIndex();
  if (position < 0) return -1;
  if (!sizeIndexValid_ || sizeIndexDefault_ != DefaultSize()) BuildSizeIndex();
  const int32_t d = sizeIndexDefault_;
  // Finds the last entry that starts at or before the position. Of several entries with the same
  // start the last one wins, which steps over hidden items: in the example, position 130 finds
  // hidden item 5 and answers 6.
  auto it = std::upper_bound(sizeIndex_.begin(), sizeIndex_.end(), position,
                             [](int32_t p, const SizeEntry& e) { return p < e.Before; });
  int32_t result;
  if (it == sizeIndex_.begin()) {
    const int32_t limit = sizeIndex_.empty() ? max : sizeIndex_.front().Index - 1;
    // limit is the last default-sized index before the first entry. A default size of 0 cannot be
    // divided by; such items take no room, so the answer is the limit.
    result = d > 0 ? std::min<int32_t>(position / d, limit) : limit;
  } else {
    const SizeEntry& e = *(it - 1);
    const int32_t end = e.Before + e.Size;
    const int32_t limit = it == sizeIndex_.end() ? max : it->Index - 1;
    // In the example, position 100 lies inside item 3, which ends at 110. Position 115 lies 5 past
    // that end, and 5 / 20 = 0 gives item 4.
    if (position < end)
      result = e.Index;
    else
      result = d > 0 ? static_cast<int32_t>(std::min<int64_t>(
                           e.Index + 1 + static_cast<int64_t>(position - end) / d, limit))
                     : limit;
  }
  return std::min(result, max);
}

int32_t SpreadSheetTableItems::GetPosition(int32_t index) {
  if (index < 0) return 0;
  int32_t result = RawPosition(index);
  const int32_t frozen = GetFrozenIndex();
  // Items after the frozen one are pushed on by the separator, less one. With a width of 3 they
  // start 2 later than their sizes add up to.
  if (frozen >= 0 && frozen < index)
    result += view_->SpreadSheet()->OptionsView().FrozenPaneSeparatorWidth() - 1;
  return result;
}

int32_t SpreadSheetTableItems::GetIndexAtPosition(int32_t position) {
  const int32_t frozen = GetFrozenIndex();
  const int32_t extra =
      frozen >= 0 ? view_->SpreadSheet()->OptionsView().FrozenPaneSeparatorWidth() - 1 : 0;
  if (frozen < 0 || extra == 0) return RawIndexAt(position);
  // The position is first tried as one beyond the separator. With a default of 20, item 1 frozen
  // and an extra of 2, position 42 becomes 40 and gives item 2. Position 41 becomes 39, which is
  // item 1, so it lies on the separator and is held to the frozen item by the min below.
  const int32_t beyond = RawIndexAt(position - extra);
  if (beyond > frozen) return beyond;
  return std::min(frozen, RawIndexAt(position));
}

int32_t SpreadSheetTableItems::GetDistance(int32_t startIndex, int32_t finishIndex) {
  startIndex = std::min(startIndex, GetMaxItemIndex() + 1);
  finishIndex = std::min(finishIndex, GetMaxItemIndex() + 1);
  if (finishIndex < startIndex) return 0;
  // Both ends are included, so equal indexes give the size of that one item. The frozen separator
  // is not part of the distance.
  return RawPosition(finishIndex + 1) - RawPosition(startIndex);
}

int32_t SpreadSheetTableItems::GetItemIndexFromDistance(int32_t startIndex, int32_t distance) {
  if (distance == 0) return startIndex;
  const int32_t s = distance > 0 ? 1 : -1;
  // Starts at the neighbour, so the size of startIndex itself does not count. With sizes of 20, a
  // start of 4 and a distance of 50, items 5, 6 and 7 are used up and 7 is returned. The walk goes
  // no further than the first or last index.
  int32_t index = startIndex + s;
  int64_t remaining = distance > 0 ? distance : -static_cast<int64_t>(distance);
  while (index >= 1 && index <= GetMaxItemIndex() - 1 && remaining > 0) {
    remaining -= GetItemSize(index);
    if (remaining > 0) index += s;
  }
  return index;
}

int32_t SpreadSheetTableItems::GetNextVisibleItemIndex(int32_t index, bool goForward) {
  const int32_t step = goForward ? 1 : -1;
  for (int32_t i = index + step; i >= 0 && i <= GetMaxItemIndex(); i += step) {
    SpreadSheetTableItem* item = Items(i);
    // An index without an item object has the default size and counts as visible. If nothing
    // visible lies ahead, the index passed in comes back, so a caller can tell by comparing.
    if (!item || item->Size() >= 1) return i;
  }
  return index;
}

int32_t SpreadSheetTableItems::GetItemSize(int32_t index) {
  SpreadSheetTableItem* item = Items(index);
  return item ? item->Size() : DefaultSize();
}

bool SpreadSheetTableItems::IsItemVisible(int32_t index) {
  SpreadSheetTableItem* item = Items(index);
  return !item || item->Size() >= 1;
}

int32_t SpreadSheetTableItems::GetItemSizeIfVisible(int32_t index) {
  SpreadSheetTableItem* item = Items(index);
  if (!item) return DefaultSize();
  if (item->Visible()) return item->Size();
  // A hidden item answers with the size it would have if shown.
  return item->DefaultSize() ? DefaultSize() : item->CustomSize();
}

int32_t SpreadSheetTableItems::GetVisibleCount(int32_t first, int32_t last) {
  int32_t hidden = 0;
  ForEach(
      [&](DynamicListItem* raw) {
        if (static_cast<SpreadSheetTableItem*>(raw)->Size() < 1) ++hidden;
      },
      first, last);
  // Both ends are included. Only items with an object can be hidden, so subtracting them from the
  // length of the range is enough.
  return last - first + 1 - hidden;
}

void SpreadSheetTableItems::Resize(int32_t index, int32_t delta) {
  if (delta < 1) {
    // Shrinking past an item's size carries on into the items before it. With sizes of 20 and a
    // delta of -30, the item at index gets 0, 10 is left to take, and the one before it gets 10. A
    // delta of 0 changes nothing.
    while (index >= 0 && delta < 0) {
      delta += GetItemSize(index);
      ItemAt(index)->SetSize(std::max(0, delta));
      --index;
    }
    return;
  }
  if (IsItemVisible(index + 1)) {
    SpreadSheetTableItem* item = ItemAt(index);
    item->SetSize(item->Size() + delta);
    return;
  }
  // Behind the item lies a run of hidden ones. Growing then opens the last of that run with the
  // size delta, and the item at index keeps its own size.
  int32_t last = index + 1;
  while (last + 1 <= GetMaxItemIndex() && !IsItemVisible(last + 1)) ++last;
  ItemAt(last)->SetSize(delta);
}

// ---- Rows -----------------------------------------------------------------------------

int32_t SpreadSheetTableRows::GetFrozenIndex() const {
  return View()->FrozenRow();
}

SpreadSheetTableItems& SpreadSheetTableRows::GetOppositeItems() const {
  return View()->Columns();
}

String SpreadSheetTableRows::GetItemText(int32_t index) const {
  return core::U16(std::to_string(index + 1));
}

int32_t SpreadSheetTableRows::DefaultSize() const {
  return View()->Options().DefaultRowHeight();
}

void SpreadSheetTableRows::SetDefaultSize(int32_t value) {
  if (value == DefaultSize()) return;
  SpreadSheetHistory& history = View()->SpreadSheet()->History();
  // Recorded while the options still hold the old height, since the command is built from this
  // collection.
  if (history.CanAddCommand())
    history.AddCommand(std::make_unique<SpreadSheetHistoryChangeDefaultSizeCommand>(this));
  View()->Options().SetDefaultRowHeight(value);
  Changed();
}

DynamicListItem* SpreadSheetTableRows::CreateItem(int32_t index) {
  return new SpreadSheetTableRow(this, index);
}

void SpreadSheetTableRows::ItemCreated(DynamicListItem* item) {
  View()->RowAdded(item->Index());
}

void SpreadSheetTableRows::UpdateAutoHeights() {
  SpreadSheetTableView* view = View();
  // No fitting while the history is in process; the rows keep their dirty mark for a later call.
  if (!view->SpreadSheet()->OptionsView().CellAutoHeight() ||
      view->SpreadSheet()->History().InProcess())
    return;
  view->BeginUpdate();
  try {
    for (SpreadSheetTableRow* row = First(); row; row = row->Next()) {
      if (!row->BestFitIsDirty()) continue;
      // A row with a custom size is not measured, but it loses its mark all the same, so it is not
      // looked at again until something marks it.
      if (!row->IsCustomSize()) row->ApplyBestFit();
      row->SetBestFitIsDirty(false);
    }
  } catch (...) {
    view->EndUpdate();
    throw;
  }
  view->EndUpdate();
}

void SpreadSheetTableRows::MarkAllBestFitDirty() {
  for (SpreadSheetTableRow* row = First(); row; row = row->Next()) row->SetBestFitIsDirty(true);
}

void SpreadSheetTableRows::FreeAllCells() {
  for (SpreadSheetTableRow* row = First(); row; row = row->Next()) row->FreeCells();
  // The sheet is told once, after all rows have given up their cells, rather than row by row.
  View()->DimensionChanged();
}

void SpreadSheetTableRows::ForEachCell(const Area& area,
                                       const std::function<void(SpreadSheetCell*)>& proc,
                                       bool rowsForward, bool cellsForward) {
  ForEach(
      [&](DynamicListItem* item) {
        // Visits only stored cells; a row that never had one has no collection and is skipped. The
        // two directions are independent, so rows can run backwards while cells run forwards.
        SpreadSheetTableRowCells* cells = static_cast<SpreadSheetTableRow*>(item)->Cells();
        if (!cells) return;
        cells->ForEach([&](DynamicListItem* cell) { proc(static_cast<SpreadSheetCell*>(cell)); },
                       area.Left, area.Right, cellsForward);
      },
      area.Top, area.Bottom, rowsForward);
}

// ---- Columns --------------------------------------------------------------------------

int32_t SpreadSheetTableColumns::GetFrozenIndex() const {
  return View()->FrozenColumn();
}

SpreadSheetTableItems& SpreadSheetTableColumns::GetOppositeItems() const {
  return View()->Rows();
}

String SpreadSheetTableColumns::GetItemText(int32_t index) const {
  const bool r1c1 = View()->SpreadSheet()->OptionsView().R1C1Reference();
  return SpreadSheetColumnReferences::NameByIndex(index, r1c1);
}

int32_t SpreadSheetTableColumns::DefaultSize() const {
  return View()->Options().DefaultColumnWidth();
}

void SpreadSheetTableColumns::SetDefaultSize(int32_t value) {
  if (value == DefaultSize()) return;
  SpreadSheetHistory& history = View()->SpreadSheet()->History();
  if (history.CanAddCommand())
    history.AddCommand(std::make_unique<SpreadSheetHistoryChangeDefaultSizeCommand>(this));
  View()->Options().SetDefaultColumnWidth(value);
  Changed();
}

DynamicListItem* SpreadSheetTableColumns::CreateItem(int32_t index) {
  return new SpreadSheetTableColumn(this, index);
}

SpreadSheetTableColumn* SpreadSheetTableColumns::CreateColumn(StringView name) {
  int32_t index = -1;
  // A name that cannot be read as a column and one that lies beyond the last column both end in
  // the same error, before any column is created.
  if (!SpreadSheetColumnReferences::TryIndexByName(name, index, false) || index < 0 ||
      index > kMaxColumnIndex)
    throw SpreadSheetError(
        core::Format(SpreadSheetText(u"sqeSpreadSheetColumnIndexIsInvalid"), {name}));
  return CreateColumn(index);
}

}  // namespace qv::sheet
