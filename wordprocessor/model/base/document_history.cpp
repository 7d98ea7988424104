// Undo and redo in transactions.
#include "wordprocessor/model/base/document_history.h"

#include <algorithm>

#include "wordprocessor/model/base/document_model.h"
#include "wordprocessor/model/base/piece_table_base.h"

namespace qv::wp {

// An item made without a story belongs to no model, so callers have to expect null here. The
// collector of a history without a model is such an item.
CustomDocumentModel* HistoryItem::DocumentModel() const {
  return pieceTable_ ? pieceTable_->DocumentModel() : nullptr;
}

// The index must be valid, as nothing checks it. The pointer is moved out first because erasing a
// slot that still owned the child would free it.
std::unique_ptr<HistoryItem> CompositeHistoryItem::ExtractItem(int32_t index) {
  auto it = items_.begin() + index;
  std::unique_ptr<HistoryItem> item = std::move(*it);
  items_.erase(it);
  return item;
}

bool CompositeHistoryItem::ChangeModified() const {
  return std::any_of(items_.begin(), items_.end(),
                     [](const auto& item) { return item->ChangeModified(); });
}

// Nested composites answer for their own children, so the search reaches any depth. Histories use
// it to find pointers that are about to dangle.
bool CompositeHistoryItem::Holds(const HistoryItem* item) const {
  return item == this || std::any_of(items_.begin(), items_.end(),
                                     [item](const auto& child) { return child->Holds(item); });
}

void CompositeHistoryItem::UndoCore() {
  for (auto it = items_.rbegin(); it != items_.rend(); ++it) (*it)->Undo();
}

void CompositeHistoryItem::RedoCore() {
  for (auto& item : items_) item->Redo();
}

int32_t NotificationIdGenerator::GenerateId() {
  // The largest value is tested before adding, since signed overflow is undefined. After -1 the
  // sum is 0, which the next line turns into 1.
  lastId_ = lastId_ == INT32_MAX ? INT32_MIN : lastId_ + 1;
  if (lastId_ == 0) lastId_ = 1;
  return lastId_;
}

DocumentHistory::DocumentHistory(CustomDocumentModel* documentModel)
    : documentModel_(documentModel) {}

DocumentHistory::~DocumentHistory() {
  if (!Destroying.Empty()) Destroying.Invoke(this, EventArgs::Empty());
  // Detached scopes return at once from their destructors instead of ending a transaction on a
  // freed history.
  for (HistoryTransaction* scope : openScopes_) scope->history_ = nullptr;
}

std::unique_ptr<NotificationIdGenerator> DocumentHistory::CreateIdGenerator() {
  return std::make_unique<NotificationIdGenerator>();
}

int32_t DocumentHistory::GetNotificationId() {
  // Made on first use, because a virtual call from the base constructor would not reach a
  // descendant's CreateIdGenerator.
  if (!idGenerator_) idGenerator_ = CreateIdGenerator();
  return idGenerator_->GenerateId();
}

void DocumentHistory::AppendItem(std::unique_ptr<HistoryItem> item) {
  // Read before the move, which leaves `item` null.
  const bool modifies = item->ChangeModified();
  items_.push_back(std::move(item));
  // modifiedPrefix_ has one entry more than items_. Items answering true, false, true give 0, 1,
  // 1, 2, so the modifying items in a range are found by one subtraction.
  modifiedPrefix_.push_back(modifiedPrefix_.back() + (modifies ? 1 : 0));
}

bool DocumentHistory::Holds(const HistoryItem* item) const {
  return (transaction_ && transaction_->Holds(item)) ||
         (lastDisabledHistoryItem_ && lastDisabledHistoryItem_->Holds(item)) ||
         std::any_of(items_.begin(), items_.end(),
                     [item](const auto& own) { return own->Holds(item); });
}

// The predicate also matches children of `freed`, so this must run while the whole item is still
// alive.
void DocumentHistory::ForgetItem(const HistoryItem& freed) const {
  if (documentModel_)
    documentModel_->ForgetHistoryItems(
        [&freed](const HistoryItem* item) { return freed.Holds(item); });
}

std::unique_ptr<HistoryItem> DocumentHistory::ExtractLastItem() {
  std::unique_ptr<HistoryItem> item = std::move(items_.back());
  items_.pop_back();
  modifiedPrefix_.pop_back();
  // Taking out the last applied item moves the position back with it. Emptying the record gives
  // -1, the position before the first item.
  if (currentIndex_ >= Count()) currentIndex_ = Count() - 1;
  if (unmodifiedIndex_ >= Count()) unmodifiedIndex_ = -2;  // the saved state is gone
  return item;
}

// There is one slot, so a pointer returned for an earlier item dies when the next one is kept.
HistoryItem* DocumentHistory::KeepLastDisabledItem(std::unique_ptr<HistoryItem> item) {
  if (lastDisabledHistoryItem_) ForgetItem(*lastDisabledHistoryItem_);
  lastDisabledHistoryItem_ = std::move(item);
  return lastDisabledHistoryItem_.get();
}

void DocumentHistory::CutOffHistory() {
  // With currentIndex_ 1 and four items, two are kept and items 2 and 3 go. At -1 nothing is kept.
  const auto keep = static_cast<size_t>(currentIndex_ + 1);
  if (items_.size() <= keep) return;
  OnCutOffHistory();
  // The model has to forget first: the predicate looks through the tail, which the resize below
  // frees.
  if (documentModel_)
    documentModel_->ForgetHistoryItems([this, keep](const HistoryItem* item) {
      return std::any_of(items_.begin() + static_cast<std::ptrdiff_t>(keep), items_.end(),
                         [item](const auto& own) { return own->Holds(item); });
    });
  items_.resize(keep);
  // One more than the items, for the leading 0.
  modifiedPrefix_.resize(keep + 1);
  if (currentIndex_ < unmodifiedIndex_) unmodifiedIndex_ = -2;  // the saved state is gone
}

HistoryItem* DocumentHistory::Add(std::unique_ptr<HistoryItem> item) {
  HistoryItem* const added = item.get();
  if (transactionLevel_ != 0) {
    // Clear drops the collector but leaves the transaction level as it is, so an Add later in the
    // same transaction needs a new one.
    if (!transaction_) transaction_ = CreateCompositeHistoryItem();
    transaction_->AddItem(std::move(item));
    return added;
  }
  if (IsHistoryDisabled()) {
    KeepLastDisabledItem(std::move(item));
  } else {
    // The redo tail goes before the append; otherwise the new item would land behind undone items
    // and ++currentIndex_ would point at the wrong one.
    CutOffHistory();
    AppendItem(std::move(item));
    // The state is saved before the position moves, so that CheckModifiedChanged can compare the
    // two sides of the step.
    SaveModifiedState();
    ++currentIndex_;
    CheckModifiedChanged();
  }
  if (!suppressRaiseOperationComplete_) RaiseOperationCompleted();
  return added;
}

std::unique_ptr<CompositeHistoryItem> DocumentHistory::CreateCompositeHistoryItem() {
  return std::make_unique<CompositeHistoryItem>(documentModel_ ? documentModel_->MainPart()
                                                               : nullptr);
}

// Nested calls only raise the level and share the outermost collector, so inner transactions never
// become undo steps of their own.
CompositeHistoryItem* DocumentHistory::BeginTransaction() {
  if (transactionLevel_ == 0) transaction_ = CreateCompositeHistoryItem();
  ++transactionLevel_;
  return transaction_.get();
}

HistoryItem* DocumentHistory::EndTransaction() {
  if (transactionLevel_ == 0) return transaction_.get();
  // The level drops before anything is committed: at 0, Add puts the item into the record rather
  // than into a collector.
  --transactionLevel_;
  if (transactionLevel_ > 0) return transaction_.get();
  std::unique_ptr<CompositeHistoryItem> collector = std::move(transaction_);
  if (!collector) return nullptr;
  if (collector->Count() >= 2) return Add(std::move(collector));
  // A lone item is taken out of its wrapper, so the record holds the item itself and not a
  // composite of one.
  if (collector->Count() == 1) return CommitAsSingleItem(std::move(collector));
  // An empty transaction leaves no undo step and keeps the redo tail, since Add is not called.
  return nullptr;
}

HistoryItem* DocumentHistory::CommitAsSingleItem(std::unique_ptr<CompositeHistoryItem> collector) {
  return CommitSingleItem(collector->ExtractItem(0));
}

HistoryItem* DocumentHistory::CommitSingleItem(std::unique_ptr<HistoryItem> item) {
  return Add(std::move(item));
}

bool DocumentHistory::HasChangesInCurrentTransaction() const {
  return transactionLevel_ > 0 && transaction_ && transaction_->Count() > 0;
}

int32_t DocumentHistory::TransactionMark() const {
  return transaction_ ? transaction_->Count() : 0;
}

namespace {
// Undoes the items recorded after the mark, last first, dropping each; what undoing one
// records is dropped too, as a plain undo drops it.
template <typename Count, typename Extract, typename Forget>
void UndoAndDropItems(int32_t mark, Count count, Extract extract, Forget forget) {
  while (count() > mark) {
    const int32_t last = count() - 1;
    // The item leaves the record before it is undone, so whatever its Undo records lies above
    // `last`. With mark 2 and four items, item 3 is taken out; if its undo records two more, the
    // inner loop drops both without undoing them, then item 2 follows.
    std::unique_ptr<HistoryItem> item = extract();
    item->Undo();
    forget(*item);
    while (count() > last) forget(*extract());
  }
}
}  // namespace

bool DocumentHistory::RollBackTransaction(int32_t mark) {
  if (transactionLevel_ == 0) return false;
  UndoAndDropItems(
      mark, [this] { return transaction_ ? transaction_->Count() : 0; },
      [this] { return transaction_->ExtractItem(transaction_->Count() - 1); },
      [this](const HistoryItem& item) { ForgetItem(item); });
  return true;
}

void DocumentHistory::EnableHistory() {
  // Calls nest, and a surplus call is ignored. The kept item is freed only when the last disable
  // is lifted.
  if (disableCount_ > 0) --disableCount_;
  if (IsHistoryDisabled() || !lastDisabledHistoryItem_) return;
  ForgetItem(*lastDisabledHistoryItem_);
  lastDisabledHistoryItem_.reset();
}

void DocumentHistory::Undo() {
  if (!CanUndo()) return;
  // Items made while undoing reach only the disabled slot and are freed at the end.
  DisableHistory();
  try {
    // Each step has its own try block so that only what was begun is ended: if BeginUpdate throws,
    // history is enabled again but EndUpdate is not called.
    if (documentModel_) documentModel_->BeginUpdate();
    try {
      SaveModifiedState();
      try {
        UndoCore();
      } catch (...) {
        CheckModifiedChanged();
        throw;
      }
      // Raised before EndUpdate, so ModifiedChanged handlers run inside the model's update.
      CheckModifiedChanged();
    } catch (...) {
      if (documentModel_) documentModel_->EndUpdate();
      throw;
    }
    if (documentModel_) documentModel_->EndUpdate();
  } catch (...) {
    EnableHistory();
    throw;
  }
  EnableHistory();
}

void DocumentHistory::Redo() {
  if (!CanRedo()) return;
  DisableHistory();
  try {
    if (documentModel_) documentModel_->BeginUpdate();
    try {
      SaveModifiedState();
      try {
        RedoCore();
      } catch (...) {
        CheckModifiedChanged();
        throw;
      }
      CheckModifiedChanged();
    } catch (...) {
      if (documentModel_) documentModel_->EndUpdate();
      throw;
    }
    if (documentModel_) documentModel_->EndUpdate();
  } catch (...) {
    EnableHistory();
    throw;
  }
  EnableHistory();
}

void DocumentHistory::UndoCore() {
  BeginUndoCurrent();
  items_[static_cast<size_t>(currentIndex_)]->Undo();
  // The position moves only after the item's Undo has returned; if that throws, the item still
  // counts as applied.
  --currentIndex_;
  EndUndoCurrent();
  AfterUndoCore();
  // Raised after the move, so handlers see the new position. The suppress flag is not consulted
  // here; only Add reads it.
  RaiseOperationCompleted();
}

void DocumentHistory::RedoCore() {
  ++currentIndex_;
  items_[static_cast<size_t>(currentIndex_)]->Redo();
  RaiseOperationCompleted();
}

bool DocumentHistory::AnyModified(int32_t first, int32_t last) const {
  last = std::min(last, Count() - 1);
  if (first < 0) first = 0;
  if (first > last) return false;
  // With prefix 0, 1, 1, 2 the range 1 to 1 gives 1 - 1, not modified, and 1 to 2 gives 2 - 1,
  // modified.
  return ModifiedBefore(last + 1) - ModifiedBefore(first) > 0;
}

bool DocumentHistory::IsModified(int32_t unmodifiedIndex) const {
  if (unmodifiedIndex == currentIndex_) return false;
  if (unmodifiedIndex < -1) return true;
  // Saved at 1 and now at 3, items 2 and 3 were applied since; saved at 3 and now at 1, the same
  // two were undone. Either way the document is unmodified if neither of them counts as a change.
  if (unmodifiedIndex < currentIndex_) return AnyModified(unmodifiedIndex + 1, currentIndex_);
  return AnyModified(currentIndex_ + 1, unmodifiedIndex);
}

bool DocumentHistory::IsModified(int32_t unmodifiedIndex, int32_t childIndex) const {
  if (childIndex < 0 || unmodifiedIndex < -1 || unmodifiedIndex > currentIndex_)
    return IsModified(unmodifiedIndex);
  auto childrenModified = [this](int32_t itemIndex, int32_t from, int32_t to) {
    if (itemIndex < 0 || itemIndex >= Count()) return false;
    const auto* composite = dynamic_cast<const CompositeHistoryItem*>(GetItem(itemIndex));
    if (!composite) return false;
    to = std::min(to, composite->Count() - 1);
    for (int32_t i = std::max(from, 0); i <= to; ++i)
      if (composite->GetItem(i)->ChangeModified()) return true;
    return false;
  };
  if (unmodifiedIndex == currentIndex_) return childrenModified(unmodifiedIndex, 0, childIndex);
  if (childrenModified(unmodifiedIndex + 1, childIndex + 1, INT32_MAX)) return true;
  return AnyModified(unmodifiedIndex + 2, currentIndex_);
}

void DocumentHistory::SetModified(bool value) {
  if (value == Modified()) return;
  // No undo or redo reaches -2, so the document stays modified until it is marked unmodified or
  // the history is cleared.
  unmodifiedIndex_ = value ? -2 : currentIndex_;
  RaiseModifiedChanged();
}

// Relies on SaveModifiedState having run before the position changed; without it the comparison
// uses a stale value.
void DocumentHistory::CheckModifiedChanged() {
  if (Modified() != previousModifiedValue_) RaiseModifiedChanged();
}

void DocumentHistory::RaiseModifiedChanged() {
  if (!ModifiedChanged.Empty()) ModifiedChanged.Invoke(this, EventArgs::Empty());
}

void DocumentHistory::RaiseOperationCompleted() {
  if (!OperationCompleted.Empty()) OperationCompleted.Invoke(this, EventArgs::Empty());
}

void DocumentHistory::NotifyTextAppended(bool /*value*/) {
  if (Modified()) return;
  --unmodifiedIndex_;
  RaiseModifiedChanged();
}

void DocumentHistory::ClearCore(bool cutOffFirst) {
  if (cutOffFirst) CutOffHistory();
  // The item that inserted the run typed last goes too: typing must not grow it.
  if (documentModel_)
    documentModel_->ForgetHistoryItems([this](const HistoryItem* item) {
      return (transaction_ && transaction_->Holds(item)) ||
             std::any_of(items_.begin(), items_.end(),
                         [item](const auto& own) { return own->Holds(item); });
    });
  transaction_.reset();
  items_.clear();
  // The single 0 is the prefix of an empty record; ModifiedBefore(0) reads it.
  modifiedPrefix_.assign(1, 0);
  SaveModifiedState();
  currentIndex_ = -1;
  unmodifiedIndex_ = -1;
  CheckModifiedChanged();
}

void DocumentHistory::Clear() {
  ClearCore(false);
}

void DocumentHistory::SmartClear() {
  ClearCore(true);
}

// The empty history.

EmptyHistory::EmptyHistory(CustomDocumentModel* documentModel) : DocumentHistory(documentModel) {
  keptItems_.reserve(1024);
}

std::unique_ptr<NotificationIdGenerator> EmptyHistory::CreateIdGenerator() {
  return std::make_unique<EmptyNotificationIdGenerator>();
}

// Items bypass the collector, so the base EndTransaction finds it empty and returns null.
HistoryItem* EmptyHistory::Add(std::unique_ptr<HistoryItem> item) {
  ++transactionItemCount_;
  keptItems_.push_back(std::move(item));
  return keptItems_.back().get();
}

CompositeHistoryItem* EmptyHistory::BeginTransaction() {
  // Tested before the base call raises the level; a nested transaction must not reset the outer
  // one's count.
  if (TransactionLevel() == 0) transactionItemCount_ = 0;
  return DocumentHistory::BeginTransaction();
}

bool EmptyHistory::Holds(const HistoryItem* item) const {
  return DocumentHistory::Holds(item) ||
         std::any_of(keptItems_.begin(), keptItems_.end(),
                     [item](const auto& kept) { return kept->Holds(item); });
}

bool EmptyHistory::HasChangesInCurrentTransaction() const {
  // The counter is used because the collector stays empty here. It also includes changes applied
  // without an item.
  if (TransactionLevel() > 0) return transactionItemCount_ > 0;
  return DocumentHistory::HasChangesInCurrentTransaction();
}

int32_t EmptyHistory::TransactionMark() const {
  // The mark is a position among all kept items, including those from before the transaction. With
  // five kept, the mark is 5 and a roll-back takes out only later ones.
  return static_cast<int32_t>(keptItems_.size());
}

bool EmptyHistory::RollBackTransaction(int32_t mark) {
  if (TransactionLevel() == 0) return false;
  UndoAndDropItems(
      mark, [this] { return static_cast<int32_t>(keptItems_.size()); },
      [this] {
        std::unique_ptr<HistoryItem> item = std::move(keptItems_.back());
        keptItems_.pop_back();
        if (transactionItemCount_ > 0) --transactionItemCount_;
        return item;
      },
      [this](const HistoryItem& item) { ForgetItem(item); });
  return true;
}

// The unrecorded history.

int32_t UnrecordedHistory::TransactionMark() const {
  // The lowest level wins: a mark at level 3 followed by one at level 1 gives 1, and a later mark
  // at level 2 leaves it there. Outside a transaction nothing is noted.
  if (TransactionLevel() > 0 && (markLevel_ == 0 || TransactionLevel() < markLevel_))
    markLevel_ = TransactionLevel();
  return EmptyHistory::TransactionMark();
}

HistoryItem* UnrecordedHistory::EndTransaction() {
  // Compared before the base call lowers the level. With a mark at level 2, ending level 3 keeps
  // recording on and ending level 2 stops it.
  if (TransactionLevel() == markLevel_) markLevel_ = 0;
  return EmptyHistory::EndTransaction();
}

// The disabled history.

HistoryItem* DisabledHistory::Add(std::unique_ptr<HistoryItem> item) {
  HistoryItem* const added = item.get();
  // currentIndex_ is not advanced, so adding an item makes nothing undoable.
  AppendItem(std::move(item));
  if (TransactionLevel() > 0) ++transactionCount_;
  return added;
}

CompositeHistoryItem* DisabledHistory::BeginTransaction() {
  if (TransactionLevel() == 0) transactionCount_ = 0;
  return EmptyHistory::BeginTransaction();
}

HistoryItem* DisabledHistory::EndTransaction() {
  // Level 1 means this call closes the outermost transaction.
  if (TransactionLevel() == 1) transactionCount_ = 0;
  return EmptyHistory::EndTransaction();
}

bool DisabledHistory::HasChangesInCurrentTransaction() const {
  return TransactionLevel() > 0 && transactionCount_ > 0;
}

int32_t DisabledHistory::TransactionMark() const {
  return Count();
}

bool DisabledHistory::RollBackTransaction(int32_t mark) {
  if (TransactionLevel() == 0) return false;
  UndoAndDropItems(
      mark, [this] { return Count(); },
      [this] {
        if (transactionCount_ > 0) --transactionCount_;
        // Goes through ExtractLastItem because these items live in the base record, whose prefix
        // counts must shrink with it.
        return ExtractLastItem();
      },
      [this](const HistoryItem& item) { ForgetItem(item); });
  return true;
}

// The transaction scope.

HistoryTransaction::HistoryTransaction(DocumentHistory* history) : history_(history) {
  if (!history_) return;
  // A null history makes the scope do nothing. The scope is registered only once the transaction
  // has begun.
  history_->BeginTransaction();
  history_->openScopes_.push_back(this);
}

HistoryTransaction::~HistoryTransaction() {
  if (!history_) return;
  // Scopes nest, so this one is nearly always the last.
  std::vector<HistoryTransaction*>& scopes = history_->openScopes_;
  // The test comes before the decrement, so the unsigned index visits size - 1 down to 0 and the
  // loop ends correctly on an empty list.
  for (size_t i = scopes.size(); i-- > 0;)
    if (scopes[i] == this) {
      scopes.erase(scopes.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  // Only the scope that closes level 1 commits the step, so the flag of an inner scope has no
  // effect.
  const bool suppress = suppressRaiseOperationComplete_ && history_->TransactionLevel() == 1;
  if (suppress) history_->SetSuppressRaiseOperationComplete(true);
  try {
    history_->EndTransaction();
  } catch (...) {
    // The flag is lowered on this path too; left set, it would silence OperationCompleted for
    // later Adds.
    if (suppress) history_->SetSuppressRaiseOperationComplete(false);
    return;  // a destructor must not throw
  }
  if (suppress) history_->SetSuppressRaiseOperationComplete(false);
}

}  // namespace qv::wp
