// History items that insert, remove or move an item of a model list (holding an item
// while it is out of its list), create a numbered baseline, or change a project
// baseline's creation date.
#pragma once

#include <cstdint>
#include <memory>

#include "project/model/history.h"

namespace qv::prj {

class GanttControlModelElementList;
class GanttControlModelElementListItem;
class GanttControlCustomBaselines;
class GanttControlDataModelBaseline;
class GanttControlTask;
class GanttControlTaskPredecessorLink;

class GanttControlListItemHistoryItem : public GanttControlHistoryItem {
 public:
  GanttControlListItemHistoryItem(GanttControlHistory* history, GanttControlModelElementList* list);
  ~GanttControlListItemHistoryItem() override;

  int32_t Index() const { return index_; }
  void SetIndex(int32_t value) { index_ = value; }
  virtual GanttControlModelElementList* GetList() const { return list_; }
  // The item held while it is out of its list (null otherwise).
  GanttControlModelElementListItem* HeldItem() const { return held_.get(); }

 protected:
  // Creates an item when none is held and inserts it at Index.
  void RedoCreate();
  // Takes the item at Index out of the list and holds it.
  void UndoCreate();

  int32_t index_ = 0;
  GanttControlModelElementList* list_;
  GanttControlModelElementListItem* item_ = nullptr;
  std::unique_ptr<GanttControlModelElementListItem> held_;
};

// Redo creates (the first time) or puts back the item at Index; undo takes it out.
class GanttControlCreateItemHistoryItem : public GanttControlListItemHistoryItem {
 public:
  using GanttControlListItemHistoryItem::GanttControlListItemHistoryItem;

 protected:
  void DoRedo() override { RedoCreate(); }
  void DoUndo() override { UndoCreate(); }
};

// Redo takes the item at Index out; undo puts it back.
class GanttControlRemoveItemHistoryItem : public GanttControlListItemHistoryItem {
 public:
  using GanttControlListItemHistoryItem::GanttControlListItemHistoryItem;

 protected:
  void DoRedo() override;
  void DoUndo() override;
};

// Moves the item at Index to NewIndex, and back.
class GanttControlListChangeIndexItem : public GanttControlListItemHistoryItem {
 public:
  using GanttControlListItemHistoryItem::GanttControlListItemHistoryItem;
  int32_t NewIndex() const { return newIndex_; }
  void SetNewIndex(int32_t value) { newIndex_ = value; }

 protected:
  void DoRedo() override;
  void DoUndo() override;

 private:
  int32_t newIndex_ = 0;
};

// Creates the baseline with Number in a baseline list; Index follows the number.
class GanttControlCreateBaselineHistoryItem : public GanttControlCreateItemHistoryItem {
 public:
  GanttControlCreateBaselineHistoryItem(GanttControlHistory* history,
                                        GanttControlCustomBaselines* list);
  int32_t Number() const { return number_; }
  // Stores the number and sets Index to where such a baseline belongs.
  void SetNumber(int32_t value);

 protected:
  void DoRedo() override;
  void DoUndo() override;

 private:
  int32_t number_ = 0;
  // False when the baseline already existed at the first redo: then nothing was created
  // and undo must not take the existing baseline away.
  bool created_ = true;
};

// Creates a predecessor link of a task at Index (the task's link list, read at each use).
class GanttControlCreatePredecessorHistoryItem : public GanttControlCreateItemHistoryItem {
 public:
  GanttControlCreatePredecessorHistoryItem(GanttControlHistory* history, GanttControlTask* task);
  GanttControlModelElementList* GetList() const override;
  GanttControlTask* Task() const { return task_; }

 private:
  GanttControlTask* task_;
};

// Removes the predecessor link of a task at Index.
class GanttControlRemovePredecessorHistoryItem : public GanttControlRemoveItemHistoryItem {
 public:
  GanttControlRemovePredecessorHistoryItem(GanttControlHistory* history, GanttControlTask* task);
  GanttControlModelElementList* GetList() const override;
  GanttControlTask* Task() const { return task_; }

 private:
  GanttControlTask* task_;
};

// The base of the history items that change a property of one predecessor link.
class GanttControlTaskPredecessorLinkHistoryItem : public GanttControlHistoryItem {
 public:
  GanttControlTaskPredecessorLinkHistoryItem(GanttControlHistory* history,
                                             GanttControlTaskPredecessorLink* link)
      : GanttControlHistoryItem(history), link_(link) {}
  GanttControlTaskPredecessorLink* Link() const { return link_; }

 protected:
  GanttControlTaskPredecessorLink* link_;
};

class GanttControlDataModelBaselineChangeCreatedHistoryItem : public GanttControlHistoryItem {
 public:
  GanttControlDataModelBaselineChangeCreatedHistoryItem(GanttControlHistory* history,
                                                        GanttControlDataModelBaseline* baseline)
      : GanttControlHistoryItem(history), baseline_(baseline) {}
  double NewValue() const { return newValue_; }
  void SetNewValue(double value) { newValue_ = value; }
  double OldValue() const { return oldValue_; }

 protected:
  void DoRedo() override;
  void DoUndo() override;

 private:
  GanttControlDataModelBaseline* baseline_;
  double newValue_ = 0;
  double oldValue_ = 0;
};

}  // namespace qv::prj
