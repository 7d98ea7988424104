// Resource and assignment commands with their history items.
#include "project/commands/resource_commands.h"

#include "core/strings.h"
#include "project/commands/extended_attribute_commands.h"
#include "project/commands/task_commands.h"
#include "project/model/calendars.h"
#include "project/model/data_model.h"
#include "project/model/gantt_control_base.h"
#include "project/model/history_items.h"
#include "project/model/resource_strings.h"

namespace qv::prj {

namespace resource_commands {

using Field = GanttResourceAssignedValue;

// Type is returned as an integer so that it compares with the integer that ReadRequestedValue
// makes from a type name. A field not listed reads as null.
core::Variant ReadResourceField(const GanttControlResource& resource, Field field) {
  switch (field) {
    case Field::Name: return resource.Name();
    case Field::Type: return static_cast<int32_t>(resource.Type());
    case Field::Group: return resource.Group();
    case Field::CalendarUID: return resource.CalendarUID();
    default: return core::Variant::Null();
  }
}

void WriteResourceField(GanttControlResource& resource, Field field, const core::Variant& value) {
  switch (field) {
    case Field::Name: resource.SetName(VariantToString(value)); break;
    case Field::Type:
      // Out-of-range numbers are pulled to the nearest valid type before the cast: 7 becomes 2 and
      // -1 becomes 0.
      resource.SetType(static_cast<GanttControlResourceType>(
          std::clamp(VariantToInteger(value), 0, 2)));
      break;
    case Field::Group: resource.SetGroup(VariantToString(value)); break;
    case Field::CalendarUID: resource.SetCalendarUID(VariantToInteger(value)); break;
    default: break;
  }
}

// Old and new value of one resource field, written through the resource's setter.
class ResourceFieldHistoryItem final : public GanttControlResourceHistoryItem {
 public:
  ResourceFieldHistoryItem(GanttControlHistory* history, GanttControlResource* resource,
                           Field field, core::Variant newValue)
      : GanttControlResourceHistoryItem(history, resource),
        field_(field),
        newValue_(std::move(newValue)) {}

 protected:
  // Null stands for "not assigned" in both stored values, and a null is not written in either
  // direction. Setting or clearing the assigned state is left to the separate items that DoExecute
  // of the property command records around this one.
  void DoRedo() override {
    // Read before the write below, and again on each redo.
    oldValue_ = resource_->IsValueAssigned(field_) ? ReadResourceField(*resource_, field_)
                                                   : core::Variant::Null();
    if (!newValue_.IsNull()) WriteResourceField(*resource_, field_, newValue_);
  }
  void DoUndo() override {
    if (!oldValue_.IsNull()) WriteResourceField(*resource_, field_, oldValue_);
  }

 private:
  Field field_;
  core::Variant newValue_;
  core::Variant oldValue_ = core::Variant::Null();
};

// Follows the same scheme as ResourceFieldHistoryItem: null means unassigned and is not written,
// and the assigned bit is handled by the two items further down.
class AssignmentPercentWorkCompleteHistoryItem final : public GanttControlHistoryItem {
 public:
  AssignmentPercentWorkCompleteHistoryItem(GanttControlHistory* history,
                                           GanttControlAssignment* assignment,
                                           core::Variant newValue)
      : GanttControlHistoryItem(history), assignment_(assignment), newValue_(std::move(newValue)) {}

 protected:
  void DoRedo() override {
    oldValue_ = assignment_->IsValueAssigned(GanttAssignmentAssignedValue::PercentWorkComplete)
                    ? core::Variant(assignment_->PercentWorkComplete())
                    : core::Variant::Null();
    if (!newValue_.IsNull()) assignment_->SetPercentWorkComplete(VariantToInteger(newValue_));
  }
  void DoUndo() override {
    if (!oldValue_.IsNull()) assignment_->SetPercentWorkComplete(VariantToInteger(oldValue_));
  }

 private:
  GanttControlAssignment* assignment_;
  core::Variant newValue_;
  core::Variant oldValue_ = core::Variant::Null();
};

// Handles value and assigned state together, so the units command needs just this one item.
class AssignmentUnitsHistoryItem final : public GanttControlHistoryItem {
 public:
  AssignmentUnitsHistoryItem(GanttControlHistory* history, GanttControlAssignment* assignment,
                             double units)
      : GanttControlHistoryItem(history), assignment_(assignment), units_(units) {}

 protected:
  void DoRedo() override {
    wasAssigned_ = assignment_->IsValueAssigned(GanttAssignmentAssignedValue::Units);
    // Kept even when the units were unassigned, because undo writes it back in both cases.
    old_ = assignment_->Units();
    assignment_->SetUnits(units_);
  }
  void DoUndo() override {
    assignment_->SetUnits(old_);
    // The reset has to follow the write, so that the units end up unassigned whatever SetUnits
    // marks.
    if (!wasAssigned_) assignment_->ResetValue(GanttAssignmentAssignedValue::Units);
  }

 private:
  GanttControlAssignment* assignment_;
  double units_;
  double old_ = 0;
  bool wasAssigned_ = false;
};

// Recorded before the first value is written to an unassigned property. It overrides only DoUndo,
// which clears the bit again; the new value itself comes from the item recorded after it.
class AssignmentSetAssignedValueHistoryItem final : public GanttControlHistoryItem {
 public:
  AssignmentSetAssignedValueHistoryItem(GanttControlHistory* history,
                                        GanttControlAssignment* assignment,
                                        GanttAssignmentAssignedValue bit)
      : GanttControlHistoryItem(history), assignment_(assignment), bit_(bit) {}

 protected:
  void DoUndo() override { assignment_->ResetValue(bit_); }

 private:
  GanttControlAssignment* assignment_;
  GanttAssignmentAssignedValue bit_;
};

// Recorded after a null was requested, to clear the assigned bit that the value item leaves alone.
class AssignmentResetAssignedValueHistoryItem final : public GanttControlHistoryItem {
 public:
  AssignmentResetAssignedValueHistoryItem(GanttControlHistory* history,
                                          GanttControlAssignment* assignment,
                                          GanttAssignmentAssignedValue bit)
      : GanttControlHistoryItem(history), assignment_(assignment), bit_(bit) {}

 protected:
  void DoRedo() override {
    // Remembered so that undo leaves a property that was already unassigned as it was.
    wasAssigned_ = assignment_->IsValueAssigned(bit_);
    assignment_->ResetValue(bit_);
  }
  void DoUndo() override {
    // Goes through the percent setter whatever bit_ is, so this item suits only the
    // PercentWorkComplete bit, the one its command passes.
    if (wasAssigned_) assignment_->SetPercentWorkComplete(assignment_->PercentWorkComplete());
  }

 private:
  GanttControlAssignment* assignment_;
  GanttAssignmentAssignedValue bit_;
  bool wasAssigned_ = false;
};

}  // namespace resource_commands

using namespace resource_commands;

// Removes by position in the assignment list, through the history so that it can be undone.
// Positions after `index` shift down by one, which callers looping over the list must allow for.
void GanttControlChangeResourceCustomCommand::DeleteAssignment(GanttControlBase* control,
                                                               GanttControlAssignments* assignments,
                                                               int32_t index) {
  auto item = std::make_unique<GanttControlRemoveItemHistoryItem>(&control->History(), assignments);
  item->SetIndex(index);
  RecordAndExecute(control, std::move(item));
}

void GanttControlChangeResourceCustomCommand::SetAssignedValue(GanttResourceAssignedValue value) {
  RecordAndExecute(Control(), std::make_unique<GanttControlResourceSetAssignedValueHistoryItem>(
                                  &Control()->History(), resource_, value));
}

void GanttControlChangeResourceCommand::BeforeExecute() {
  // A blank row is first made a real resource by a command of its own, so that the field change
  // that follows applies to a resource that is no longer blank.
  if (resource_->Blank()) GanttControlSetResourceNotNullCommand(Control(), resource_).Execute();
}

GanttControlChangeResourcePropertyCommand::GanttControlChangeResourcePropertyCommand(
    GanttControlBase* control, GanttControlResource* resource, core::Variant newValue,
    GanttResourceAssignedValue field)
    : GanttControlChangeResourceCommand(control, resource),
      newValue_(std::move(newValue)),
      field_(field) {
  // Folds an empty variant into null, so that the later steps need only test IsNull for "clear
  // this field".
  if (newValue_.IsEmpty()) newValue_ = core::Variant::Null();
}

core::Variant GanttControlChangeResourcePropertyCommand::ReadCurrentValue() const {
  return ReadResourceField(*resource_, field_);
}

// The comparison uses the translated request, so a type given by name equals the same type stored
// as a number and the command stays disabled. An unassigned field always allows the change, even
// to a value equal to what it reads as now.
bool GanttControlChangeResourcePropertyCommand::Enabled() const {
  if (!GanttControlCommand::Enabled()) return false;
  return field_ == kNoResourceAssignedValue || !resource_->IsValueAssigned(field_) ||
         !VariantsEqual(ReadCurrentValue(), ReadRequestedValue());
}

void GanttControlChangeResourcePropertyCommand::BeforeExecute() {
  // Taken before the base call, which may already change a blank resource.
  if (IsAssignedValueTracked()) oldIsAssigned_ = resource_->IsValueAssigned(field_);
  GanttControlChangeResourceCommand::BeforeExecute();
}

// Runs up to three recorded steps: mark the field as assigned, write the value, or for a null
// clear the mark. Marking comes first and clearing last, so the value item sits between them in
// the history.
void GanttControlChangeResourcePropertyCommand::DoExecute() {
  const bool tracked = IsAssignedValueTracked();
  if (tracked && !newValue_.IsNull() && !resource_->IsValueAssigned(field_))
    SetAssignedValue(field_);
  ChangeValue();
  if (tracked && newValue_.IsNull() && resource_->IsValueAssigned(field_))
    RecordAndExecute(Control(), std::make_unique<GanttControlResourceResetAssignedValueHistoryItem>(
                                    &Control()->History(), resource_, field_));
}

// The step that derived commands replace when their value is not a plain resource field.
void GanttControlChangeResourcePropertyCommand::ChangeValue() {
  RecordAndExecute(Control(), std::make_unique<ResourceFieldHistoryItem>(
                                  &Control()->History(), resource_, field_, ReadRequestedValue()));
}

// Text is matched against the localized type names, and text that matches neither Material nor
// Cost counts as Work. Numbers and null pass through, and WriteResourceField clamps the number
// later.
core::Variant GanttControlChangeResourceTypeCommand::ReadRequestedValue() const {
  if (newValue_.IsNull() || !newValue_.IsText()) return newValue_;
  const core::String text = VariantToString(newValue_);
  if (text == GetResString(sqeGanttControlResourceTypeMaterial))
    return static_cast<int32_t>(GanttControlResourceType::Material);
  if (text == GetResString(sqeGanttControlResourceTypeCost))
    return static_cast<int32_t>(GanttControlResourceType::Cost);
  return static_cast<int32_t>(GanttControlResourceType::Work);
}

// Text is taken as a calendar name and turned into its UID. An unknown name gives null, which
// ResourceFieldHistoryItem does not write.
core::Variant GanttControlChangeResourceCalendarUIDCommand::ReadRequestedValue() const {
  if (!newValue_.IsText()) return newValue_;
  const GanttControlCalendar* calendar =
      DataModel().Calendars()->GetCalendarByName(VariantToString(newValue_));
  return calendar ? core::Variant(calendar->UID()) : core::Variant::Null();
}

bool GanttControlChangeResourceExtendedAttributeValueCommand::Enabled() const {
  // Skips the base class's comparison with the current value, because ReadResourceField knows no
  // extended attributes.
  return GanttControlCommand::Enabled();
}

void GanttControlChangeResourceExtendedAttributeValueCommand::ChangeValue() {
  // A local copy lets the lambda capture the resource itself rather than this command, so it
  // doesn't depend on the command's lifetime.
  GanttControlResource* resource = resource_;
  GanttControlChangeExtendedAttributeValueCommand(
      Control(),
      [resource]() -> GanttControlExtendedAttributeValues* {
        // Fetched at each call rather than once, so the attribute command works with the values
        // the resource has at that moment.
        return resource->ExtendedAttributes();
      },
      fieldName_, newValue_)
      .Execute();
}

// Disabled only when the resource is explicitly marked as not blank. One that merely reads as not
// blank, with Blank unassigned, can still be given the explicit mark.
bool GanttControlSetResourceNotNullCommand::Enabled() const {
  return GanttControlCommand::Enabled() &&
         !(resource_->IsValueAssigned(GanttResourceAssignedValue::Blank) && !resource_->Blank());
}

void GanttControlSetResourceNotNullCommand::BeforeExecute() {
  // The mark is recorded before DoExecute records the change itself, the same order as for the
  // property commands.
  if (!resource_->IsValueAssigned(GanttResourceAssignedValue::Blank))
    SetAssignedValue(GanttResourceAssignedValue::Blank);
}

void GanttControlSetResourceNotNullCommand::DoExecute() {
  RecordAndExecute(Control(), std::make_unique<GanttControlResourceMakeNotNullHistoryItem>(
                                  &Control()->History(), resource_));
}

bool GanttControlDeleteResourceCommand::Enabled() const {
  return GanttControlCommand::Enabled() && resource_ != nullptr;
}

// Decides once whether the deletion goes ahead; DoExecute and AfterExecute both follow
// executeNeeded_. No question is asked for a blank row or when confirmation is switched off.
void GanttControlDeleteResourceCommand::BeforeExecute() {
  executeNeeded_ = !Control()->ConfirmDelete() || resource_->Blank();
  if (!executeNeeded_) {
    // Trimming only tests for a name of nothing but spaces; the message shows the name as it
    // stands. A nameless resource with ID 7 appears as "(ID 7)".
    const core::String name = core::Trim(resource_->Name());
    const core::String shown =
        !name.empty() ? resource_->Name() : core::Format(u"(ID %d)", {core::IntToStr(resource_->ID())});
    executeNeeded_ = Control()->ShowMessageBox(
        GanttControlMessageKind::Confirmation,
        core::Format(GetResString(sqeGanttControlConfirmationDeleteResource), {shown}));
  }
  // Has to be worked out before the removal, while the ID still is the row's position in the list.
  if (executeNeeded_) isLast_ = resource_->ID() == resource_->Owner()->Count() - 1;
}

void GanttControlDeleteResourceCommand::DoExecute() {
  // After a refusal the command ends without a history entry.
  if (!executeNeeded_) return;
  // The resource stays alive in the history item that holds it.
  auto item = std::make_unique<GanttControlRemoveItemHistoryItem>(&Control()->History(),
                                                                  resource_->Owner());
  item->SetIndex(resource_->ID());
  RecordAndExecute(Control(), std::move(item));
}

// Removes the assignments that point to the deleted resource, each as its own history item. The
// resource is read here after its removal, which works because the history keeps it alive.
void GanttControlDeleteResourceCommand::AfterExecute() {
  if (!executeNeeded_ || resource_->Blank()) return;
  GanttControlAssignments* assignments = DataModel().Assignments();
  // Runs backwards so that a removal shifts only entries already visited. Going forwards, removing
  // entry 2 would move entry 3 into its place and the loop would step over it.
  for (int32_t i = assignments->Count() - 1; i >= 0; --i)
    if (assignments->GetItem(i)->ResourceUID() == resource_->UID())
      DeleteAssignment(Control(), assignments, i);
}

void GanttControlMoveResourceCommand::DoExecute() {
  auto item = std::make_unique<GanttControlListChangeIndexItem>(&Control()->History(),
                                                                resource_->Owner());
  // The ID serves as the current position in the list, so it must be read before the move is
  // executed.
  item->SetIndex(resource_->ID());
  item->SetNewIndex(newIndex_);
  RecordAndExecute(Control(), std::move(item));
}

// Moving the last resource up can leave blank rows at the end of the list, and these are trimmed.
// The loop stops at the first real resource from the end, so blank rows between resources stay.
void GanttControlMoveResourceCommand::AfterExecute() {
  GanttControlResources* resources = resource_->Owner();
  for (int32_t i = resources->Count() - 1; i >= 0 && resources->GetItem(i)->Blank(); --i) {
    auto item = std::make_unique<GanttControlRemoveItemHistoryItem>(&Control()->History(), resources);
    item->SetIndex(i);
    RecordAndExecute(Control(), std::move(item));
  }
}

GanttControlChangeAssignmentPercentWorkCompleteCommand::
    GanttControlChangeAssignmentPercentWorkCompleteCommand(GanttControlBase* control,
                                                           GanttControlAssignment* assignment,
                                                           core::Variant newValue)
    : GanttControlChangeAssignmentCustomCommand(control, assignment),
      newValue_(std::move(newValue)) {
  // Empty becomes null, which DoExecute takes as a request to clear the percentage.
  if (newValue_.IsEmpty()) newValue_ = core::Variant::Null();
}

bool GanttControlChangeAssignmentPercentWorkCompleteCommand::Enabled() const {
  if (!GanttControlCommand::Enabled()) return false;
  return !assignment_->IsValueAssigned(GanttAssignmentAssignedValue::PercentWorkComplete) ||
         !VariantsEqual(core::Variant(assignment_->PercentWorkComplete()), newValue_);
}

void GanttControlChangeAssignmentPercentWorkCompleteCommand::BeforeExecute() {
  oldIsAssigned_ = assignment_->IsValueAssigned(GanttAssignmentAssignedValue::PercentWorkComplete);
}

// The same three steps as for resource fields: mark, write, clear. A null request on an unassigned
// percentage records just the value item, which then writes nothing.
void GanttControlChangeAssignmentPercentWorkCompleteCommand::DoExecute() {
  GanttControlHistory* history = &Control()->History();
  const auto bit = GanttAssignmentAssignedValue::PercentWorkComplete;
  if (!newValue_.IsNull() && !assignment_->IsValueAssigned(bit))
    RecordAndExecute(Control(),
                     std::make_unique<AssignmentSetAssignedValueHistoryItem>(history, assignment_, bit));
  RecordAndExecute(Control(), std::make_unique<AssignmentPercentWorkCompleteHistoryItem>(
                                  history, assignment_, newValue_));
  if (newValue_.IsNull() && assignment_->IsValueAssigned(bit))
    RecordAndExecute(Control(), std::make_unique<AssignmentResetAssignedValueHistoryItem>(
                                    history, assignment_, bit));
}

bool GanttControlChangeAssignmentUnitsCommand::Enabled() const {
  if (!GanttControlCommand::Enabled()) return false;
  // The units are compared exactly, so even a tiny difference enables the command.
  return !assignment_->IsValueAssigned(GanttAssignmentAssignedValue::Units) ||
         assignment_->Units() != units_;
}

// One item is enough here, since AssignmentUnitsHistoryItem restores the assigned state itself.
void GanttControlChangeAssignmentUnitsCommand::DoExecute() {
  RecordAndExecute(Control(), std::make_unique<AssignmentUnitsHistoryItem>(&Control()->History(),
                                                                           assignment_, units_));
}

}  // namespace qv::prj
