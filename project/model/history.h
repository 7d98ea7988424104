// The undo history of the Gantt control: history items, transactions that make one
// undoable entry of every change inside the control's outermost update, and undo and
// redo over at most 100 entries.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace qv::prj {

class GanttControlBase;
class GanttControlHistory;

// The number of top-level entries a history keeps.
inline constexpr int32_t kHistoryLimit = 100;

// One undoable change. Owned by the history or by the composite item it was added to.
class GanttControlHistoryItem {
 public:
  explicit GanttControlHistoryItem(GanttControlHistory* owner) : owner_(owner) {}
  GanttControlHistoryItem(const GanttControlHistoryItem&) = delete;
  GanttControlHistoryItem& operator=(const GanttControlHistoryItem&) = delete;
  virtual ~GanttControlHistoryItem() = default;

  GanttControlHistory* Owner() const { return owner_; }

  // Each inside one update of the control (closed also on failure).
  void Redo();
  void Undo();
  void Execute() { Redo(); }

 protected:
  virtual void DoRedo() {}
  virtual void DoUndo() {}

 private:
  GanttControlHistory* owner_;
};

// A transaction: its items are redone in the order they were added and undone in the
// reverse order.
class GanttControlCompositeHistoryItem : public GanttControlHistoryItem {
 public:
  using GanttControlHistoryItem::GanttControlHistoryItem;

  void AddItem(std::unique_ptr<GanttControlHistoryItem> item);
  bool IsEmpty() const { return items_.empty(); }
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }

 protected:
  void DoRedo() override;
  void DoUndo() override;

 private:
  std::vector<std::unique_ptr<GanttControlHistoryItem>> items_;
};

class GanttControlHistory {
 public:
  explicit GanttControlHistory(GanttControlBase* control);
  GanttControlHistory(const GanttControlHistory&) = delete;
  GanttControlHistory& operator=(const GanttControlHistory&) = delete;
  ~GanttControlHistory();

  GanttControlBase* Control() const { return control_; }
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  // The position of the last applied entry; -1 when nothing can be undone.
  int32_t CurrentIndex() const { return currentIndex_; }
  GanttControlHistoryItem* GetItem(int32_t index) const;
  bool IsTransactionOpen() const { return transactionCount_ > 0; }

  // Into the open transaction; otherwise drops the redo tail, appends and trims to the
  // limit. The caller applies the change (as a rule with the item's Execute).
  void AddItem(std::unique_ptr<GanttControlHistoryItem> item);
  void BeginTransaction();
  // At the outermost level an empty transaction is dropped, another becomes an entry.
  void EndTransaction();
  // Ends every open level at once, undoing and dropping what the transaction recorded.
  void CancelTransaction();

  bool CanUndo() const;
  bool CanRedo() const;
  void Undo();
  void Redo();
  // Frees every entry.
  void Clear();

 private:
  GanttControlBase* control_;
  int32_t currentIndex_ = -1;
  std::vector<std::unique_ptr<GanttControlHistoryItem>> items_;
  std::unique_ptr<GanttControlCompositeHistoryItem> transaction_;
  int32_t transactionCount_ = 0;
};

}  // namespace qv::prj
