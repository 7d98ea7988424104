// History items, transactions, undo and redo; the control's update bracket.
#include "project/model/history.h"

#include "project/model/gantt_control_base.h"

namespace qv::prj {

namespace {
// Runs `step` inside one update of the control, closing it also on failure.
template <class Step>
void InControlUpdate(GanttControlBase* control, Step&& step) {
  if (!control) {
    step();
    return;
  }
  control->BeginUpdate();
  try {
    step();
  } catch (...) {
    // The update is closed, not cancelled, so whatever was recorded before the failure still goes
    // into the transaction.
    control->EndUpdate();
    throw;
  }
  control->EndUpdate();
}
}  // namespace

void GanttControlHistoryItem::Redo() {
  InControlUpdate(owner_ ? owner_->Control() : nullptr, [this] { DoRedo(); });
}

void GanttControlHistoryItem::Undo() {
  InControlUpdate(owner_ ? owner_->Control() : nullptr, [this] { DoUndo(); });
}

void GanttControlCompositeHistoryItem::AddItem(std::unique_ptr<GanttControlHistoryItem> item) {
  if (item) items_.push_back(std::move(item));
}

void GanttControlCompositeHistoryItem::DoRedo() {
  for (auto& item : items_) item->Redo();
}

void GanttControlCompositeHistoryItem::DoUndo() {
  // Later items may rely on positions that earlier ones produced: after inserts at 0 and then 1,
  // undo has to take out 1 before 0.
  for (auto it = items_.rbegin(); it != items_.rend(); ++it) (*it)->Undo();
}

GanttControlHistory::GanttControlHistory(GanttControlBase* control) : control_(control) {}

GanttControlHistory::~GanttControlHistory() = default;

GanttControlHistoryItem* GanttControlHistory::GetItem(int32_t index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return items_[static_cast<size_t>(index)].get();
}

void GanttControlHistory::AddItem(std::unique_ptr<GanttControlHistoryItem> item) {
  if (!item) return;
  if (transactionCount_ >= 1 && transaction_) {
    transaction_->AddItem(std::move(item));
    return;
  }
  while (Count() - 1 > currentIndex_) items_.pop_back();
  items_.push_back(std::move(item));
  // With 100 entries stored, the next one makes 101; the oldest is erased and the current index
  // becomes 99.
  if (kHistoryLimit != -1 && Count() > kHistoryLimit)
    items_.erase(items_.begin(), items_.begin() + (Count() - kHistoryLimit));
  currentIndex_ = Count() - 1;
}

void GanttControlHistory::BeginTransaction() {
  if (transactionCount_ == 0)
    transaction_ = std::make_unique<GanttControlCompositeHistoryItem>(this);
  ++transactionCount_;
}

void GanttControlHistory::EndTransaction() {
  // Also covers an update that was open during CancelTransaction: its EndUpdate still arrives
  // here, finds the count at 0 and does nothing.
  if (transactionCount_ == 0 || !transaction_) return;
  if (--transactionCount_ > 0) return;
  // The count is 0 by now, so AddItem stores the composite as a top-level entry and drops the redo
  // tail.
  std::unique_ptr<GanttControlCompositeHistoryItem> transaction = std::move(transaction_);
  if (!transaction->IsEmpty()) AddItem(std::move(transaction));
}

void GanttControlHistory::CancelTransaction() {
  if (transactionCount_ == 0 || !transaction_) return;
  // Taken out first: undoing opens control updates, which must not see it as open.
  std::unique_ptr<GanttControlCompositeHistoryItem> transaction = std::move(transaction_);
  // With the count at 0, an update opened by the undo starts a transaction of its own; a leftover
  // count would keep BeginTransaction from creating one.
  transactionCount_ = 0;
  transaction->Undo();
}

bool GanttControlHistory::CanUndo() const {
  return (!control_ || control_->IsEditable()) && currentIndex_ >= 0;
}

bool GanttControlHistory::CanRedo() const {
  return (!control_ || control_->IsEditable()) && currentIndex_ < Count() - 1;
}

void GanttControlHistory::Undo() {
  if (!CanUndo()) return;
  // The items' own updates nest in this one, so the views are processed once. Its transaction must
  // stay empty: an item that recorded an entry while being undone would get it stored, and that
  // drops the redo tail.
  InControlUpdate(control_, [this] {
    if (control_) control_->HideEditing();
    items_[static_cast<size_t>(currentIndex_)]->Undo();
    // Moved only after the item succeeded; if it throws, the index still names the same entry.
    --currentIndex_;
  });
}

void GanttControlHistory::Redo() {
  if (!CanRedo()) return;
  InControlUpdate(control_, [this] {
    if (control_) control_->HideEditing();
    // When everything is undone the index is -1; the cast wraps to the largest size_t and adding 1
    // gives 0, the first entry.
    items_[static_cast<size_t>(currentIndex_) + 1]->Redo();
    ++currentIndex_;
  });
}

void GanttControlHistory::Clear() {
  // The entries are destroyed when this local goes out of scope, after the history already reads
  // as empty. An open transaction is left alone.
  std::vector<std::unique_ptr<GanttControlHistoryItem>> items = std::move(items_);
  items_.clear();
  currentIndex_ = -1;
}

}  // namespace qv::prj
