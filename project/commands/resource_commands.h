// Resource commands (name, type, group, base calendar, custom field value, a blank row
// made a resource, delete with the resource's assignments, move), the assignment
// percent-work-complete command and the deletion of an assignment, with their history
// items.
#pragma once

#include <cstdint>
#include <memory>

#include "core/variant.h"
#include "project/model/assignments.h"
#include "project/model/command.h"
#include "project/model/history.h"
#include "project/model/resources.h"

namespace qv::prj {

// Stands for "no field" in a property command. The custom field command passes it and answers
// false from IsAssignedValueTracked(), so test that method before using GetAssignedValue() as a
// real field.
inline constexpr auto kNoResourceAssignedValue = static_cast<GanttResourceAssignedValue>(255);

// Base of the resource history items. It holds a plain pointer and does not own the resource,
// which therefore has to exist for as long as a derived item may still be undone or redone.
class GanttControlResourceHistoryItem : public GanttControlHistoryItem {
 public:
  GanttControlResourceHistoryItem(GanttControlHistory* history, GanttControlResource* resource)
      : GanttControlHistoryItem(history), resource_(resource) {}
  GanttControlResource* Resource() const { return resource_; }

 protected:
  GanttControlResource* resource_;
};

// Covers the undo side of marking a field as assigned: undo calls ResetValue() for the stored
// field. The class overrides no redo step, so it does not itself set the field's value.
class GanttControlResourceSetAssignedValueHistoryItem : public GanttControlResourceHistoryItem {
 public:
  GanttControlResourceSetAssignedValueHistoryItem(GanttControlHistory* history,
                                                  GanttControlResource* resource,
                                                  GanttResourceAssignedValue value)
      : GanttControlResourceHistoryItem(history, resource), assignedValue_(value) {}

 protected:
  void DoUndo() override { resource_->ResetValue(assignedValue_); }

 private:
  GanttResourceAssignedValue assignedValue_;
};

// Mirror image of the set item: here redo calls ResetValue() and undo is not overridden. Undoing
// this item therefore does not itself bring back the value that was reset; that has to come from
// elsewhere.
class GanttControlResourceResetAssignedValueHistoryItem : public GanttControlResourceHistoryItem {
 public:
  GanttControlResourceResetAssignedValueHistoryItem(GanttControlHistory* history,
                                                    GanttControlResource* resource,
                                                    GanttResourceAssignedValue value)
      : GanttControlResourceHistoryItem(history, resource), assignedValue_(value) {}

 protected:
  void DoRedo() override { resource_->ResetValue(assignedValue_); }

 private:
  GanttResourceAssignedValue assignedValue_;
};

// Turns a blank row into a resource and back. Undo returns to the state found at construction, not
// simply to blank, so a resource that was already in use stays in use after an undo.
class GanttControlResourceMakeNotNullHistoryItem : public GanttControlResourceHistoryItem {
 public:
  // Reads Blank() here, so the item must be created before the flag is cleared; built afterwards,
  // it would save false and its undo would leave the row non-blank.
  GanttControlResourceMakeNotNullHistoryItem(GanttControlHistory* history,
                                             GanttControlResource* resource)
      : GanttControlResourceHistoryItem(history, resource), isNull_(resource->Blank()) {}

 protected:
  void DoRedo() override { resource_->SetBlank(false); }
  void DoUndo() override { resource_->SetBlank(isNull_); }

 private:
  bool isNull_;
};

// Common base of the commands that act on one resource, which it points to without owning.
// DeleteAssignment() is static so that other command classes can use it without having a resource
// command at hand.
class GanttControlChangeResourceCustomCommand : public GanttControlCommand {
 public:
  GanttControlChangeResourceCustomCommand(GanttControlBase* control, GanttControlResource* resource)
      : GanttControlCommand(control), resource_(resource) {}
  GanttControlResource* Resource() const { return resource_; }
  // Takes the assignment at `index` out of the list, undoably.
  static void DeleteAssignment(GanttControlBase* control, GanttControlAssignments* assignments,
                               int32_t index);

 protected:
  void SetAssignedValue(GanttResourceAssignedValue value);

  GanttControlResource* resource_;
};

// Base for edits that need a real resource. The make-not-null, delete and move commands derive
// from the custom command instead, so they do not inherit the step that converts a blank row.
class GanttControlChangeResourceCommand : public GanttControlChangeResourceCustomCommand {
 public:
  using GanttControlChangeResourceCustomCommand::GanttControlChangeResourceCustomCommand;

 protected:
  // A blank row becomes a resource first.
  void BeforeExecute() override;
};

// Shared frame for changing one field. A subclass fixes the field through the constructor and
// adapts the rest through virtual methods: ReadRequestedValue() where the input needs translating,
// ChangeValue() where the value is written in another way.
class GanttControlChangeResourcePropertyCommand : public GanttControlChangeResourceCommand {
 public:
  GanttControlChangeResourcePropertyCommand(GanttControlBase* control,
                                            GanttControlResource* resource, core::Variant newValue,
                                            GanttResourceAssignedValue field);
  bool Enabled() const override;
  GanttResourceAssignedValue GetAssignedValue() const { return field_; }
  // A subclass returns false when its value has no matching GanttResourceAssignedValue, as the
  // custom field command does.
  virtual bool IsAssignedValueTracked() const { return true; }
  core::Variant ReadCurrentValue() const;
  // Hands back the caller's value unchanged. The type and calendar commands override it because
  // they accept text that must first be turned into the value of the field.
  virtual core::Variant ReadRequestedValue() const { return newValue_; }

 protected:
  // Replaces the inherited BeforeExecute(), so the conversion of a blank row happens for property
  // commands only if this override calls the base version.
  void BeforeExecute() override;
  void DoExecute() override;
  virtual void ChangeValue();

  core::Variant newValue_;
  bool oldIsAssigned_ = false;
  GanttResourceAssignedValue field_;
};

// Needs no overrides: the requested name is used as passed, and the Name field given to the base
// selects what is read and written.
class GanttControlChangeResourceNameCommand : public GanttControlChangeResourcePropertyCommand {
 public:
  GanttControlChangeResourceNameCommand(GanttControlBase* control, GanttControlResource* resource,
                                        core::Variant newValue)
      : GanttControlChangeResourcePropertyCommand(control, resource, std::move(newValue),
                                                  GanttResourceAssignedValue::Name) {}
};

// Works as the name command does, with Group as the selected field.
class GanttControlChangeResourceGroupCommand : public GanttControlChangeResourcePropertyCommand {
 public:
  GanttControlChangeResourceGroupCommand(GanttControlBase* control, GanttControlResource* resource,
                                         core::Variant newValue)
      : GanttControlChangeResourcePropertyCommand(control, resource, std::move(newValue),
                                                  GanttResourceAssignedValue::Group) {}
};

// "Material" and "Cost" name their types, any other text Work.
class GanttControlChangeResourceTypeCommand : public GanttControlChangeResourcePropertyCommand {
 public:
  GanttControlChangeResourceTypeCommand(GanttControlBase* control, GanttControlResource* resource,
                                        core::Variant newValue)
      : GanttControlChangeResourcePropertyCommand(control, resource, std::move(newValue),
                                                  GanttResourceAssignedValue::Type) {}
  // Being const, it leaves newValue_ as the caller passed it; the text is translated on each call,
  // not once in the constructor.
  core::Variant ReadRequestedValue() const override;
};

// A text names a calendar; an unknown name changes nothing.
class GanttControlChangeResourceCalendarUIDCommand
    : public GanttControlChangeResourcePropertyCommand {
 public:
  GanttControlChangeResourceCalendarUIDCommand(GanttControlBase* control,
                                               GanttControlResource* resource,
                                               core::Variant newValue)
      : GanttControlChangeResourcePropertyCommand(control, resource, std::move(newValue),
                                                  GanttResourceAssignedValue::CalendarUID) {}
  // The lookup belongs to reading the request, so newValue_ can still hold a calendar name after
  // the command is built. Code that needs the translated value must call this method and not use
  // newValue_ directly.
  core::Variant ReadRequestedValue() const override;
};

// Changes a custom field, which is picked by fieldName_ and not by field_. That is why it passes
// kNoResourceAssignedValue to the base and supplies its own ChangeValue() and Enabled().
class GanttControlChangeResourceExtendedAttributeValueCommand
    : public GanttControlChangeResourcePropertyCommand {
 public:
  GanttControlChangeResourceExtendedAttributeValueCommand(GanttControlBase* control,
                                                          GanttControlResource* resource,
                                                          core::String fieldName,
                                                          core::Variant newValue)
      : GanttControlChangeResourcePropertyCommand(control, resource, std::move(newValue),
                                                  kNoResourceAssignedValue),
        fieldName_(std::move(fieldName)) {}
  bool IsAssignedValueTracked() const override { return false; }
  bool Enabled() const override;

 protected:
  void ChangeValue() override;

 private:
  core::String fieldName_;
};

// Makes a blank row a resource without editing any field. It derives from the custom command
// directly, as the conversion is its whole task and not a preparation for another change.
class GanttControlSetResourceNotNullCommand : public GanttControlChangeResourceCustomCommand {
 public:
  using GanttControlChangeResourceCustomCommand::GanttControlChangeResourceCustomCommand;
  bool Enabled() const override;

 protected:
  void BeforeExecute() override;
  void DoExecute() override;
};

// IsLast() is meaningful only after execution: both flags start as false, and the constructor does
// not look at the resource's position.
class GanttControlDeleteResourceCommand : public GanttControlChangeResourceCustomCommand {
 public:
  using GanttControlChangeResourceCustomCommand::GanttControlChangeResourceCustomCommand;
  bool Enabled() const override;
  bool IsLast() const { return isLast_; }

 protected:
  void BeforeExecute() override;
  void DoExecute() override;
  void AfterExecute() override;

 private:
  bool executeNeeded_ = false;
  bool isLast_ = false;
};

// The target index is fixed when the command is built. If rows are added or removed before it is
// executed, newIndex_ does not follow them.
class GanttControlMoveResourceCommand : public GanttControlChangeResourceCustomCommand {
 public:
  GanttControlMoveResourceCommand(GanttControlBase* control, GanttControlResource* resource,
                                  int32_t newIndex)
      : GanttControlChangeResourceCustomCommand(control, resource), newIndex_(newIndex) {}

 protected:
  void DoExecute() override;
  void AfterExecute() override;

 private:
  int32_t newIndex_;
};

// Assignments

class GanttControlChangeAssignmentCustomCommand : public GanttControlCommand {
 public:
  GanttControlChangeAssignmentCustomCommand(GanttControlBase* control,
                                            GanttControlAssignment* assignment)
      : GanttControlCommand(control), assignment_(assignment) {}
  GanttControlAssignment* Assignment() const { return assignment_; }
  // Forwards to the resource command so that both command families remove an assignment through
  // the same code.
  static void DeleteAssignment(GanttControlBase* control, GanttControlAssignments* assignments,
                               int32_t index) {
    GanttControlChangeResourceCustomCommand::DeleteAssignment(control, assignments, index);
  }

 protected:
  GanttControlAssignment* assignment_;
};

// Takes the percentage as a Variant and keeps it as passed, so the constructor signature alone
// does not guarantee that it holds a number.
class GanttControlChangeAssignmentPercentWorkCompleteCommand
    : public GanttControlChangeAssignmentCustomCommand {
 public:
  GanttControlChangeAssignmentPercentWorkCompleteCommand(GanttControlBase* control,
                                                         GanttControlAssignment* assignment,
                                                         core::Variant newValue);
  bool Enabled() const override;

 protected:
  void BeforeExecute() override;
  void DoExecute() override;

 private:
  core::Variant newValue_;
  bool oldIsAssigned_ = false;
};

// An assignment's units (1 for a full-time resource, 0.5 for half of it).
class GanttControlChangeAssignmentUnitsCommand : public GanttControlChangeAssignmentCustomCommand {
 public:
  // Takes a plain double, unlike the percent command, so there is no empty value to handle here.
  // Half of a resource is passed as 0.5, not as 50.
  GanttControlChangeAssignmentUnitsCommand(GanttControlBase* control,
                                           GanttControlAssignment* assignment, double units)
      : GanttControlChangeAssignmentCustomCommand(control, assignment), units_(units) {}
  bool Enabled() const override;

 protected:
  void DoExecute() override;

 private:
  double units_;
};

}  // namespace qv::prj
