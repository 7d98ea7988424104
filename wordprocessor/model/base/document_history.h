// The undo and redo record of a document model: history items, transactions that make
// one undo step of many items, and the modified state derived from the position at
// which the document was last marked as not modified.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "wordprocessor/model/units/utils_types.h"

namespace qv::wp {

class CustomDocumentModel;
class CustomPieceTable;
class HistoryTransaction;

// One undoable change of one story. Owned by the history, by a composite item or by
// whoever executes it outside a history.
class HistoryItem {
 public:
  explicit HistoryItem(CustomPieceTable* pieceTable) : pieceTable_(pieceTable) {}
  HistoryItem(const HistoryItem&) = delete;
  HistoryItem& operator=(const HistoryItem&) = delete;
  virtual ~HistoryItem() = default;

  CustomPieceTable* PieceTable() const { return pieceTable_; }
  CustomDocumentModel* DocumentModel() const;

  // Whether the item makes the document modified (true in the base). An item's answer
  // is read when it enters the undo record and must not change afterwards.
  virtual bool ChangeModified() const { return true; }
  // The first execution; the base redoes.
  virtual void Execute() { RedoCore(); }
  virtual bool NeedStoreSelection() const { return true; }
  // Whether `item` is this item or one it owns.
  virtual bool Holds(const HistoryItem* item) const { return item == this; }

  void Undo() { UndoCore(); }
  void Redo() { RedoCore(); }

 protected:
  virtual void UndoCore() = 0;
  virtual void RedoCore() = 0;

 private:
  CustomPieceTable* pieceTable_;
};

// A transaction's item: its children are undone from the last to the first and redone
// in the order they were added.
class CompositeHistoryItem : public HistoryItem {
 public:
  using HistoryItem::HistoryItem;

  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  HistoryItem* GetItem(int32_t index) const { return items_.at(static_cast<size_t>(index)).get(); }
  void AddItem(std::unique_ptr<HistoryItem> item) { items_.push_back(std::move(item)); }
  // Removes a child without freeing it.
  std::unique_ptr<HistoryItem> ExtractItem(int32_t index);
  // Frees the children.
  virtual void Clear() { items_.clear(); }

  // True when any child's is.
  bool ChangeModified() const override;
  bool Holds(const HistoryItem* item) const override;

 protected:
  void UndoCore() override;
  void RedoCore() override;

 private:
  std::vector<std::unique_ptr<HistoryItem>> items_;
};

// Ids that callers stamp change notifications with: from -2147483647 upwards, never 0,
// wrapping past the largest value to the smallest.
class NotificationIdGenerator {
 public:
  virtual ~NotificationIdGenerator() = default;
  virtual int32_t GenerateId();

 protected:
  int32_t lastId_ = INT32_MIN;
};

class EmptyNotificationIdGenerator : public NotificationIdGenerator {
 public:
  int32_t GenerateId() override { return 0; }
};

// The undo record. Items 0 to CurrentIndex() are applied; those after it were undone
// and can be redone until the next Add outside a transaction drops them. While a
// transaction is open every Add goes to its collector; the outermost EndTransaction
// commits the collector (or its single item) as one undo step. Used on the UI thread.
class DocumentHistory {
 public:
  explicit DocumentHistory(CustomDocumentModel* documentModel);
  DocumentHistory(const DocumentHistory&) = delete;
  DocumentHistory& operator=(const DocumentHistory&) = delete;
  // Raises Destroying first.
  virtual ~DocumentHistory();

  CustomDocumentModel* DocumentModel() const { return documentModel_; }

  // Takes the item; returns it (it stays alive as long as the history keeps it).
  virtual HistoryItem* Add(std::unique_ptr<HistoryItem> item);
  virtual CompositeHistoryItem* BeginTransaction();
  // The committed item or the open collector; null when nothing was committed.
  virtual HistoryItem* EndTransaction();
  virtual bool HasChangesInCurrentTransaction() const;
  // Inside a transaction: how far the record goes now, a mark to roll back to.
  virtual int32_t TransactionMark() const;
  // Inside a transaction: the items recorded since the mark are undone, last first, and
  // dropped, so a step that failed half-way leaves the document as it was before it.
  // False, and nothing changed, outside a transaction.
  virtual bool RollBackTransaction(int32_t mark);
  // Whether an item added now could ever be undone or rolled back; where not, a caller
  // may apply a change without making its item, and then calls ChangeAppliedWithoutItem.
  virtual bool RecordsItemsAddedNow() const { return true; }
  // Counts such a change as its item would have counted.
  virtual void ChangeAppliedWithoutItem() {}

  void Undo();
  void Redo();
  void Clear();
  // Clear that first drops the redo tail, so descendants can release what undone items
  // hold.
  void SmartClear();
  void DisableHistory() { ++disableCount_; }
  void EnableHistory();
  bool IsHistoryDisabled() const { return disableCount_ > 0; }

  HistoryItem* GetItem(int32_t index) const { return items_.at(static_cast<size_t>(index)).get(); }
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  int32_t GetNotificationId();
  // Whether `item` is one of the items this history owns (stored, collected or kept).
  virtual bool Holds(const HistoryItem* item) const;

  virtual bool CanUndo() const { return currentIndex_ >= 0; }
  virtual bool CanRedo() const { return Count() > 0 && currentIndex_ < Count() - 1; }

  // Whether changes lie between the saved position `unmodifiedIndex` and the current one
  // (-1: before the first item; below -1: unreachable, always modified).
  bool IsModified(int32_t unmodifiedIndex) const;
  // The saved state lay inside item `unmodifiedIndex`, after its child `childIndex`.
  bool IsModified(int32_t unmodifiedIndex, int32_t childIndex) const;
  bool Modified() const { return IsModified(unmodifiedIndex_); }
  virtual void SetModified(bool value);

  CompositeHistoryItem* Transaction() const { return transaction_.get(); }
  int32_t TransactionLevel() const { return transactionLevel_; }
  int32_t CurrentIndex() const { return currentIndex_; }
  void SetCurrentIndex(int32_t value) { currentIndex_ = value; }
  int32_t UnmodifiedIndex() const { return unmodifiedIndex_; }
  bool SuppressRaiseOperationComplete() const { return suppressRaiseOperationComplete_; }
  void SetSuppressRaiseOperationComplete(bool value) { suppressRaiseOperationComplete_ = value; }

  virtual CompositeHistoryItem* BeginSyntaxHighlight() { return transaction_.get(); }
  virtual void EndSyntaxHighlight() {}
  virtual void RaiseOperationCompleted();
  // Typing appended to the current item: the saved position moves one item back so
  // that the extended item counts as a change.
  virtual void NotifyTextAppended(bool value);

  Event OperationCompleted;
  Event ModifiedChanged;
  Event Destroying;

 protected:
  virtual std::unique_ptr<NotificationIdGenerator> CreateIdGenerator();
  virtual void SaveModifiedState() { previousModifiedValue_ = Modified(); }
  virtual void CheckModifiedChanged();
  virtual void RaiseModifiedChanged();
  virtual void AfterUndoCore() {}
  virtual void UndoCore();
  virtual void BeginUndoCurrent() {}
  virtual void EndUndoCurrent() {}
  virtual void RedoCore();
  // A transaction that collected exactly one item.
  virtual HistoryItem* CommitAsSingleItem(std::unique_ptr<CompositeHistoryItem> collector);
  // Base: adds the item and returns it; a descendant may return null to drop it.
  virtual HistoryItem* CommitSingleItem(std::unique_ptr<HistoryItem> item);
  // Runs before the redo tail is dropped.
  virtual void OnCutOffHistory() {}
  virtual std::unique_ptr<CompositeHistoryItem> CreateCompositeHistoryItem();

  // The undo record is changed only through these, which keep the count of items that
  // make the document modified in step (so the modified state is found without a walk).
  void AppendItem(std::unique_ptr<HistoryItem> item);
  // The last item of the record taken out (the current index follows it back).
  std::unique_ptr<HistoryItem> ExtractLastItem();
  // Before `freed` is freed: the model forgets every pointer it keeps to it or its children.
  void ForgetItem(const HistoryItem& freed) const;
  void CutOffHistory();
  HistoryItem* KeepLastDisabledItem(std::unique_ptr<HistoryItem> item);

 private:
  // The number of items before `index` whose ChangeModified is true.
  int32_t ModifiedBefore(int32_t index) const {
    return modifiedPrefix_[static_cast<size_t>(index)];
  }
  // Whether any item in [first, last] (clipped to the record) makes the document modified.
  bool AnyModified(int32_t first, int32_t last) const;
  void ClearCore(bool cutOffFirst);

  friend class HistoryTransaction;
  CustomDocumentModel* documentModel_;
  // The transaction scopes alive on this history (not owned), told when it goes first; a
  // plain list, as scopes come and go with every command.
  std::vector<HistoryTransaction*> openScopes_;
  int32_t unmodifiedIndex_ = -1;
  int32_t currentIndex_ = -1;
  std::unique_ptr<NotificationIdGenerator> idGenerator_;
  int32_t transactionLevel_ = 0;
  int32_t disableCount_ = 0;
  bool suppressRaiseOperationComplete_ = false;
  std::vector<std::unique_ptr<HistoryItem>> items_;
  std::vector<int32_t> modifiedPrefix_{0};
  bool previousModifiedValue_ = false;
  std::unique_ptr<CompositeHistoryItem> transaction_;
  std::unique_ptr<HistoryItem> lastDisabledHistoryItem_;
};

// Keeps no undo record at all: used while a document is loaded or built. Added items
// are only kept until the history is freed, and every notification id is 0.
class EmptyHistory : public DocumentHistory {
 public:
  explicit EmptyHistory(CustomDocumentModel* documentModel);

  HistoryItem* Add(std::unique_ptr<HistoryItem> item) override;
  CompositeHistoryItem* BeginTransaction() override;
  bool HasChangesInCurrentTransaction() const override;
  int32_t TransactionMark() const override;
  bool RollBackTransaction(int32_t mark) override;
  // Only a transaction open now can roll its items back.
  bool RecordsItemsAddedNow() const override { return TransactionLevel() > 0; }
  void ChangeAppliedWithoutItem() override { ++transactionItemCount_; }
  int32_t TransactionItemCount() const { return transactionItemCount_; }
  bool Holds(const HistoryItem* item) const override;

 protected:
  std::unique_ptr<NotificationIdGenerator> CreateIdGenerator() override;

 private:
  int32_t transactionItemCount_ = 0;
  std::vector<std::unique_ptr<HistoryItem>> keptItems_;
};

// Used when the document's capabilities do not allow undo: items are kept but there is
// no undo position, and nothing can be undone or redone.
class DisabledHistory : public EmptyHistory {
 public:
  using EmptyHistory::EmptyHistory;

  HistoryItem* Add(std::unique_ptr<HistoryItem> item) override;
  CompositeHistoryItem* BeginTransaction() override;
  HistoryItem* EndTransaction() override;
  bool HasChangesInCurrentTransaction() const override;
  int32_t TransactionMark() const override;
  bool RollBackTransaction(int32_t mark) override;
  bool RecordsItemsAddedNow() const override { return true; }
  // The kept items were applied already; replaying them would apply them twice.
  bool CanRedo() const override { return false; }
  int32_t TransactionCount() const { return transactionCount_; }

 private:
  int32_t transactionCount_ = 0;
};

// Keeps no undo record, for a model built once and never undone (the clipboard's copy of a
// selection): a change is applied without its item unless a roll-back mark taken inside an
// open transaction can still reach it, so a step that fails half-way is still taken back.
class UnrecordedHistory : public EmptyHistory {
 public:
  using EmptyHistory::EmptyHistory;

  // Items are recorded from here until the transaction that took the mark ends.
  int32_t TransactionMark() const override;
  HistoryItem* EndTransaction() override;
  bool RecordsItemsAddedNow() const override { return markLevel_ > 0; }

 private:
  // The outermost transaction level holding a roll-back mark; 0 for none.
  mutable int32_t markLevel_ = 0;
};

// A scope that makes everything added while it lives one undo step, also outside a
// model batch. It notices when its history is destroyed first.
class HistoryTransaction {
 public:
  explicit HistoryTransaction(DocumentHistory* history);
  ~HistoryTransaction();
  HistoryTransaction(const HistoryTransaction&) = delete;
  HistoryTransaction& operator=(const HistoryTransaction&) = delete;

  DocumentHistory* History() const { return history_; }
  // When set, committing the step raises no OperationCompleted.
  bool SuppressRaiseOperationComplete() const { return suppressRaiseOperationComplete_; }
  void SetSuppressRaiseOperationComplete(bool value) { suppressRaiseOperationComplete_ = value; }

 private:
  friend class DocumentHistory;
  DocumentHistory* history_;
  bool suppressRaiseOperationComplete_ = false;
};

}  // namespace qv::wp
