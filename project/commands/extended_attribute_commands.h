// Custom field value commands: the value of one field of a task's or a resource's list,
// removed for null, otherwise found or created (with the project's definition of the
// field when it has none) and changed; Duration fields take texts such as "3 wks".
#pragma once

#include <functional>
#include <memory>

#include "core/variant.h"
#include "project/commands/task_commands.h"
#include "project/model/extended_attributes.h"
#include "project/model/history_items.h"

namespace qv::prj {

// The list a command works on, asked for whenever it is needed.
using GetGanttControlExtendedAttributeValues = std::function<GanttControlExtendedAttributeValues*()>;

// The base class gets no list; GetList() asks the function at each call, so no list pointer is
// held between an undo and a later redo.
class GanttControlCreateExtendedAttributeValueHistoryItem
    : public GanttControlCreateItemHistoryItem {
 public:
  GanttControlCreateExtendedAttributeValueHistoryItem(GanttControlHistory* history,
                                                      GetGanttControlExtendedAttributeValues get)
      : GanttControlCreateItemHistoryItem(history, nullptr), get_(std::move(get)) {}
  GanttControlModelElementList* GetList() const override { return get_(); }
  // The cast is unchecked and relies on the function returning a list of extended attribute
  // values. The change-value command calls this after executing the item, then fills in the field
  // ID.
  GanttControlExtendedAttributeValue* Item() const {
    return static_cast<GanttControlExtendedAttributeValue*>(item_);
  }

 private:
  GetGanttControlExtendedAttributeValues get_;
};

// Finds its list through the function in the same way as the create item. The caller sets the
// index of the value to remove before executing it.
class GanttControlRemoveExtendedAttributeValueHistoryItem
    : public GanttControlRemoveItemHistoryItem {
 public:
  GanttControlRemoveExtendedAttributeValueHistoryItem(GanttControlHistory* history,
                                                      GetGanttControlExtendedAttributeValues get)
      : GanttControlRemoveItemHistoryItem(history, nullptr), get_(std::move(get)) {}
  GanttControlModelElementList* GetList() const override { return get_(); }

 private:
  GetGanttControlExtendedAttributeValues get_;
};

// Common base of the items that change one existing value, as opposed to those that add or remove
// values in a list.
class GanttControlExtendedAttributeValueHistoryItem : public GanttControlHistoryItem {
 public:
  GanttControlExtendedAttributeValueHistoryItem(GanttControlHistory* history,
                                                GanttControlExtendedAttributeValue* value)
      : GanttControlHistoryItem(history), extendedAttribute_(value) {}

 protected:
  // Not owned: the value has to stay alive for as long as the history can undo or redo this item.
  GanttControlExtendedAttributeValue* extendedAttribute_;
};

// Stands in front of a value or format change and takes care of the assigned bit on undo. It has
// no redo of its own, because the setter called by the change item after it sets the bit. It is
// recorded only while the bit is clear, so undo can clear it without remembering an earlier state.
class GanttControlExtendedAttributeValueSetAssignedValueHistoryItem
    : public GanttControlExtendedAttributeValueHistoryItem {
 public:
  GanttControlExtendedAttributeValueSetAssignedValueHistoryItem(
      GanttControlHistory* history, GanttControlExtendedAttributeValue* value,
      GanttExtendedAttributeValueAssignedValue bit)
      : GanttControlExtendedAttributeValueHistoryItem(history, value), assignedValue_(bit) {}

 protected:
  void DoUndo() override { extendedAttribute_->ResetValue(assignedValue_); }

 private:
  GanttExtendedAttributeValueAssignedValue assignedValue_;
};

// Redo clears the bit (the value is kept); undo sets it again when it was set.
class GanttControlExtendedAttributeValueResetAssignedValueHistoryItem
    : public GanttControlExtendedAttributeValueHistoryItem {
 public:
  GanttControlExtendedAttributeValueResetAssignedValueHistoryItem(
      GanttControlHistory* history, GanttControlExtendedAttributeValue* value,
      GanttExtendedAttributeValueAssignedValue bit)
      : GanttControlExtendedAttributeValueHistoryItem(history, value), assignedValue_(bit) {}

 protected:
  void DoRedo() override;
  void DoUndo() override;

 private:
  GanttExtendedAttributeValueAssignedValue assignedValue_;
  // Filled by DoRedo(); as long as it is false, undo leaves the value alone.
  bool wasAssigned_ = false;
};

// Swaps the content of the value only. Assignment is the business of the set-assigned item that
// the property command records before it when needed.
class GanttControlExtendedAttributeValueChangeValueHistoryItem
    : public GanttControlExtendedAttributeValueHistoryItem {
 public:
  GanttControlExtendedAttributeValueChangeValueHistoryItem(
      GanttControlHistory* history, GanttControlExtendedAttributeValue* value,
      core::Variant newValue)
      : GanttControlExtendedAttributeValueHistoryItem(history, value),
        newValue_(std::move(newValue)) {}

 protected:
  void DoRedo() override;
  void DoUndo() override;

 private:
  // Empty until the first DoRedo(), which must therefore run before any undo.
  core::Variant oldValue_;
  core::Variant newValue_;
};

// The counterpart of the value item for the display unit. A typed duration such as "3 wks" needs
// both: one for the length, one for the format.
class GanttControlExtendedAttributeValueChangeDurationFormatHistoryItem
    : public GanttControlExtendedAttributeValueHistoryItem {
 public:
  GanttControlExtendedAttributeValueChangeDurationFormatHistoryItem(
      GanttControlHistory* history, GanttControlExtendedAttributeValue* value,
      DurationFormatCode newFormat)
      : GanttControlExtendedAttributeValueHistoryItem(history, value), newDurationFormat_(newFormat) {}

 protected:
  void DoRedo() override;
  void DoUndo() override;

 private:
  // The 0 is only a starting value; DoRedo() replaces it with the format in force.
  DurationFormatCode oldDurationFormat_ = 0;
  DurationFormatCode newDurationFormat_;
};

// Sees to it that the value exists or is gone, and leaves the writing of its content to the
// property command below.
class GanttControlChangeExtendedAttributeValueCommand : public GanttControlCommand {
 public:
  GanttControlChangeExtendedAttributeValueCommand(GanttControlBase* control,
                                                  GetGanttControlExtendedAttributeValues get,
                                                  core::String fieldName, core::Variant newValue);
  bool Enabled() const override;

 protected:
  void DoExecute() override;

 private:
  // Copied into the create and remove items, so whatever the function captures must outlive this
  // command and remain valid while those items are in the history.
  GetGanttControlExtendedAttributeValues getExtendedAttributes_;
  core::String fieldName_;
  // Never an empty variant after construction; null stands for removal.
  core::Variant newValue_;
};

// Changes a value that already exists, splitting the change into history items according to the
// field's type. It neither looks up nor creates the value, so the caller must pass one that is not
// null.
class GanttControlExtendedAttributeValueChangePropertyCommand : public GanttControlCommand {
 public:
  GanttControlExtendedAttributeValueChangePropertyCommand(
      GanttControlBase* control, GanttControlExtendedAttributeValue* value, core::Variant newValue)
      : GanttControlCommand(control), extendedAttribute_(value), newValue_(std::move(newValue)) {}
  // Also run directly inside the change-value command's execution.
  void DoExecute() override;

 private:
  // Takes the final content: for a duration field that is the converted duration, not the text in
  // newValue_.
  void ChangeValue(const core::Variant& value);

  GanttControlExtendedAttributeValue* extendedAttribute_;
  core::Variant newValue_;
};

// Fits the change-value command into the family of task property commands: ChangeValue() builds
// that command for the task's own list and executes it.
class GanttControlChangeTaskExtendedAttributeValueCommand
    : public GanttControlChangeTaskPropertyCommand {
 public:
  GanttControlChangeTaskExtendedAttributeValueCommand(GanttControlBase* control,
                                                      GanttControlTask* task,
                                                      core::String fieldName,
                                                      core::Variant newValue)
      : GanttControlChangeTaskPropertyCommand(control, task, std::move(newValue)),
        fieldName_(std::move(fieldName)) {}
  GanttTaskAssignedValue GetAssignedValue() const override {
    return GanttTaskAssignedValue::ExtendedAttributes;
  }
  // The nested command records the history items itself, so this one reports neither an item nor a
  // tracked bit of its own.
  bool HasHistoryItem() const override { return false; }
  bool IsAssignedValueTracked() const override { return false; }

 protected:
  void ChangeValue() override;

 private:
  core::String fieldName_;
};

}  // namespace qv::prj
