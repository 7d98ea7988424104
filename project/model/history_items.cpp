// List-item, baseline and baseline-date history items.
#include "project/model/history_items.h"

#include "project/model/baselines.h"
#include "project/model/data_model.h"
#include "project/model/model_element.h"
#include "project/model/tasks.h"

namespace qv::prj {

GanttControlListItemHistoryItem::GanttControlListItemHistoryItem(GanttControlHistory* history,
                                                                 GanttControlModelElementList* list)
    : GanttControlHistoryItem(history), list_(list) {}

GanttControlListItemHistoryItem::~GanttControlListItemHistoryItem() = default;

void GanttControlListItemHistoryItem::RedoCreate() {
  GanttControlModelElementList* list = GetList();
  // Only the first redo creates an item. Later ones put back the very object that undo took out,
  // so pointers other history items keep to it stay valid.
  if (!held_) held_ = list->CreateItem();
  // Read before the move below empties held_; from then on the list owns the item and item_ merely
  // points at it.
  item_ = held_.get();
  list->Insert(index_, std::move(held_));
}

void GanttControlListItemHistoryItem::UndoCreate() {
  GanttControlModelElementList* list = GetList();
  // The item is found by position, not through item_, so the list must be back in the order it had
  // right after the redo.
  item_ = list->GetItem(index_);
  held_ = list->Extract(item_);
}

void GanttControlRemoveItemHistoryItem::DoRedo() {
  UndoCreate();
}

void GanttControlRemoveItemHistoryItem::DoUndo() {
  GanttControlModelElementList* list = GetList();
  // Nothing is held before the first redo, and an undo then leaves the list unchanged.
  if (held_) list->Insert(index_, std::move(held_));
}

void GanttControlListChangeIndexItem::DoRedo() {
  GanttControlModelElementList* list = GetList();
  list->Move(list->GetItem(index_), newIndex_);
}

void GanttControlListChangeIndexItem::DoUndo() {
  GanttControlModelElementList* list = GetList();
  // The mirror of DoRedo: a move from 2 to 5 is undone by moving the item now at 5 back to 2.
  list->Move(list->GetItem(newIndex_), index_);
}

GanttControlCreateBaselineHistoryItem::GanttControlCreateBaselineHistoryItem(
    GanttControlHistory* history, GanttControlCustomBaselines* list)
    : GanttControlCreateItemHistoryItem(history, list) {}

void GanttControlCreateBaselineHistoryItem::SetNumber(int32_t value) {
  number_ = value;
  // Undo extracts whatever stands at this index, so the position worked out here must still be the
  // baseline's place when it is added.
  index_ = static_cast<GanttControlCustomBaselines*>(GetList())->InsertPosition(value);
}

void GanttControlCreateBaselineHistoryItem::DoRedo() {
  // An item is held only after an undo took it out; that same baseline goes back instead of a new
  // one being added.
  if (held_) {
    RedoCreate();
    return;
  }
  auto* baselines = static_cast<GanttControlCustomBaselines*>(GetList());
  // Has to be asked before Add, because afterwards the number could be found in either case.
  created_ = baselines->Find(number_) == nullptr;
  item_ = baselines->Add(number_);
}

void GanttControlCreateBaselineHistoryItem::DoUndo() {
  if (created_) UndoCreate();
}

GanttControlCreatePredecessorHistoryItem::GanttControlCreatePredecessorHistoryItem(
    GanttControlHistory* history, GanttControlTask* task)
    : GanttControlCreateItemHistoryItem(history, nullptr), task_(task) {}

GanttControlModelElementList* GanttControlCreatePredecessorHistoryItem::GetList() const {
  // The base class was given a null list, so code in the base classes must reach the list through
  // GetList and not through list_.
  return task_->PredecessorLinks();
}

GanttControlRemovePredecessorHistoryItem::GanttControlRemovePredecessorHistoryItem(
    GanttControlHistory* history, GanttControlTask* task)
    : GanttControlRemoveItemHistoryItem(history, nullptr), task_(task) {}

GanttControlModelElementList* GanttControlRemovePredecessorHistoryItem::GetList() const {
  return task_->PredecessorLinks();
}

void GanttControlDataModelBaselineChangeCreatedHistoryItem::DoRedo() {
  // The old date is captured at each redo, so OldValue is 0 until the first one and undo restores
  // the date found by the latest.
  oldValue_ = baseline_->Created();
  baseline_->SetCreated(newValue_);
}

void GanttControlDataModelBaselineChangeCreatedHistoryItem::DoUndo() {
  baseline_->SetCreated(oldValue_);
}

}  // namespace qv::prj
