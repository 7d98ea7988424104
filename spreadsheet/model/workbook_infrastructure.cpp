// Object lists, listeners and the change aggregator.
#include "spreadsheet/model/workbook_infrastructure.h"

#include <algorithm>
#include <chrono>

#include "spreadsheet/model/sheet.h"
#include "spreadsheet/model/workbook.h"

namespace qv::sheet {

// Keeps ordered lists of heap objects that join and leave by themselves, passes workbook events on
// to listeners, and folds a burst of changes into one delayed handler call. A list item enters its
// owner in its constructor and leaves in its destructor, so deleting an item is how it is removed;
// the list then reports to the workbook through AddChanges. Listeners are held by bare pointer and
// told apart by the interfaces they implement. In the aggregator a live timer means work is
// pending: Changed starts it, and its tick, ForceProcess or Flush ends it.
CustomSpreadSheet* SpreadSheetViewPersistentObject::SpreadSheet() const {
  return view_ ? view_->SpreadSheet() : nullptr;
}

// ---- Object lists ---------------------------------------------------------------------

SpreadSheetObjectListItem::SpreadSheetObjectListItem(SpreadSheetObjectList* owner) : owner_(owner) {
  // The list deletes what it holds, so an item must come from new and its owner must not be null.
  // Joining reports no change.
  owner_->items_.push_back(this);
}

SpreadSheetObjectListItem::~SpreadSheetObjectListItem() {
  if (owner_) owner_->Remove(this);
}

void SpreadSheetObjectListItem::Changed() {
  if (owner_) owner_->Changed();
}

int32_t SpreadSheetObjectListItem::Index() const {
  return owner_ ? owner_->IndexOf(this) : -1;
}

SpreadSheetObjectList::SpreadSheetObjectList(CustomSpreadSheet* spreadSheet)
    : SpreadSheetPersistentObject(spreadSheet) {}

SpreadSheetObjectList::~SpreadSheetObjectList() {
  // The items go without telling anyone: the list itself is going.
  while (!items_.empty()) {
    SpreadSheetObjectListItem* item = items_.back();
    items_.pop_back();
    // Without an owner the item's destructor skips Remove, so nothing reaches the workbook.
    item->owner_ = nullptr;
    delete item;
  }
}

// Each deleted item reports a change of its own; the batch holds them until the outermost
// EndUpdate. Without a workbook the items are deleted unbatched.
void SpreadSheetObjectList::Clear() {
  CustomSpreadSheet* book = SpreadSheet();
  if (book) book->BeginUpdate();
  try {
    ClearCore();
  } catch (...) {
    if (book) book->EndUpdate();
    throw;
  }
  if (book) book->EndUpdate();
}

// The loop ends only because each item's destructor takes it out of the list through Remove.
void SpreadSheetObjectList::ClearCore() {
  while (!items_.empty()) delete items_.back();
}

// An index outside the list gives null, and deleting null does nothing.
void SpreadSheetObjectList::Delete(int32_t index) {
  delete GetItem(index);
}

// Both indexes are clamped, and the target counts as the final position: moving 0 to 2 in A B C D
// first leaves B C D, then gives B C A D.
void SpreadSheetObjectList::Move(int32_t from, int32_t to) {
  if (items_.empty()) return;
  const int32_t last = static_cast<int32_t>(items_.size()) - 1;
  from = std::clamp(from, 0, last);
  to = std::clamp(to, 0, last);
  if (from == to) return;
  SpreadSheetObjectListItem* item = items_[static_cast<size_t>(from)];
  items_.erase(items_.begin() + from);
  items_.insert(items_.begin() + to, item);
  Changed();
}

// Unlinks without deleting, since the item's own destructor calls it. An item not in the list
// reports nothing.
void SpreadSheetObjectList::Remove(SpreadSheetObjectListItem* item) {
  const auto it = std::find(items_.begin(), items_.end(), item);
  if (it == items_.end()) return;
  items_.erase(it);
  Changed();
}

void SpreadSheetObjectList::Changed() {
  if (CustomSpreadSheet* book = SpreadSheet())
    book->AddChanges({SpreadSheetChange::sscData, SpreadSheetChange::sscModified});
}

SpreadSheetObjectListItem* SpreadSheetObjectList::GetItem(int32_t index) const {
  return index >= 0 && index < Count() ? items_[static_cast<size_t>(index)] : nullptr;
}

int32_t SpreadSheetObjectList::IndexOf(const SpreadSheetObjectListItem* item) const {
  const auto it = std::find(items_.begin(), items_.end(), item);
  return it == items_.end() ? -1 : static_cast<int32_t>(it - items_.begin());
}

// ---- Listeners ------------------------------------------------------------------------

void SpreadSheetListeners::Add(ISpreadSheetObserver* listener) {
  // Null and repeated listeners are dropped, so one registration is enough and one Remove undoes
  // it.
  if (listener && std::find(items_.begin(), items_.end(), listener) == items_.end())
    items_.push_back(listener);
}

void SpreadSheetListeners::Remove(ISpreadSheetObserver* listener) {
  const auto it = std::find(items_.begin(), items_.end(), listener);
  if (it != items_.end()) items_.erase(it);
}

// Runs from the newest listener to the oldest, by index because a call may change the list. A
// listener that removes itself moves only entries above it, so none below is missed. If the call
// at index 2 of three leaves one entry, index 1 is skipped and index 0 is still called.
template <typename Interface, typename Call>
void SpreadSheetListeners::Walk(Call&& call) {
  for (size_t i = items_.size(); i-- > 0;) {
    if (i >= items_.size()) continue;  // entries left during the walk
    if (auto* listener = dynamic_cast<Interface*>(items_[i])) call(*listener);
  }
}

void SpreadSheetListeners::NotifyDataChanged(CustomSpreadSheet* book) {
  Walk<ISpreadSheetListener>([&](ISpreadSheetListener& l) { l.DataChanged(book); });
}
void SpreadSheetListeners::NotifyActiveSheetChanged(CustomSpreadSheet* book) {
  Walk<ISpreadSheetListener2>([&](ISpreadSheetListener2& l) { l.ActiveSheetChanged(book); });
}
void SpreadSheetListeners::NotifyDefinedNamesChanged(CustomSpreadSheet* book) {
  Walk<ISpreadSheetListener2>([&](ISpreadSheetListener2& l) { l.DefinedNamesChanged(book); });
}
// One key variable passes through the whole walk, so a change made by one listener is what the
// next ones and the caller see.
void SpreadSheetListeners::NotifyKeyDown(CustomSpreadSheet* book, uint16_t& key, uint32_t shift) {
  Walk<ISpreadSheetKeyboardListener>(
      [&](ISpreadSheetKeyboardListener& l) { l.KeyDown(book, key, shift); });
}
void SpreadSheetListeners::NotifyEdited(SpreadSheetTableView* sheet) {
  Walk<ISpreadSheetEditControllerListener>(
      [&](ISpreadSheetEditControllerListener& l) { l.Edited(sheet); });
}
void SpreadSheetListeners::NotifyEditing(SpreadSheetTableView* sheet) {
  Walk<ISpreadSheetEditControllerListener>(
      [&](ISpreadSheetEditControllerListener& l) { l.Editing(sheet); });
}
void SpreadSheetListeners::NotifyEditingValueChanged(SpreadSheetTableView* sheet) {
  Walk<ISpreadSheetEditControllerListener>(
      [&](ISpreadSheetEditControllerListener& l) { l.EditingValueChanged(sheet); });
}
void SpreadSheetListeners::NotifyOptionsPrintChanged(SpreadSheetCustomView* sheet) {
  Walk<ISpreadSheetOptionsPrintListener>(
      [&](ISpreadSheetOptionsPrintListener& l) { l.OptionsPrintChanged(sheet); });
}
void SpreadSheetListeners::NotifySelectionChanged(SpreadSheetCustomView* sheet) {
  Walk<ISpreadSheetSelectionListener>(
      [&](ISpreadSheetSelectionListener& l) { l.SelectionChanged(sheet); });
}
void SpreadSheetListeners::NotifySelectionModeChanged(SpreadSheetTableView* sheet, int32_t mode) {
  Walk<ISpreadSheetTableViewSelectionModeListener>(
      [&](ISpreadSheetTableViewSelectionModeListener& l) { l.SelectionModeChanged(sheet, mode); });
}

// ---- Change aggregator ----------------------------------------------------------------

SpreadSheetChangeAggregator::SpreadSheetChangeAggregator(std::function<void()> handler,
                                                         uint32_t waitInterval)
    : handler_(std::move(handler)), waitInterval_(waitInterval) {
  // A steady clock keeps the wait independent of changes to the system time.
  TickCount = [] {
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
  };
}

SpreadSheetChangeAggregator::~SpreadSheetChangeAggregator() = default;

void SpreadSheetChangeAggregator::Changed() {
  // Renewed on every change, even while the timer runs; this is what postpones the handler.
  lastChangeTimestamp_ = TickCount();
  if (timer_) return;
  timer_ = std::make_unique<platform::ui::Timer>();
  timer_->SetInterval(static_cast<int>(waitInterval_));
  timer_->OnTimer = [this] { TimerTick(); };
  timer_->SetEnabled(true);
}

void SpreadSheetChangeAggregator::TimerTick() {
  if (!timer_) return;
  // With a 300 ms wait and changes at 0 and 200, the tick at 300 sees 100 ms and waits, and the
  // one at 600 sees 400 and runs the handler. Unsigned subtraction stays right when the 32-bit
  // count wraps.
  if (TickCount() - lastChangeTimestamp_ < waitInterval_) return;
  ForceProcess();
}

void SpreadSheetChangeAggregator::ForceProcess() {
  if (!timer_) return;
  // Retired before the handler runs, so a change made inside the handler starts a new timer
  // instead of being lost.
  Retire();
  if (handler_) handler_();
}

// Drops the pending work without calling the handler.
void SpreadSheetChangeAggregator::Flush() {
  if (timer_) Retire();
}

void SpreadSheetChangeAggregator::Retire() {
  // The timer may be the one whose tick runs now: it is stopped and kept until the next
  // stop or the aggregator's end rather than freed inside its own tick.
  timer_->SetEnabled(false);
  // Leaves timer_ null, which marks the aggregator idle, and frees the timer retired before.
  // Callers check that timer_ is set.
  retired_ = std::move(timer_);
}

}  // namespace qv::sheet
