// Custom field value commands and their history items.
#include "project/commands/extended_attribute_commands.h"

#include "core/strings.h"
#include "platform/text/locale_format.h"
#include "project/model/data_model.h"
#include "project/model/duration.h"
#include "project/model/gantt_control_base.h"

namespace qv::prj {

// The bit is read before the reset, since afterwards it would always look clear. A redo after an
// undo reads it afresh.
void GanttControlExtendedAttributeValueResetAssignedValueHistoryItem::DoRedo() {
  wasAssigned_ = extendedAttribute_->IsValueAssigned(assignedValue_);
  extendedAttribute_->ResetValue(assignedValue_);
}

// Only the two bits that the property command resets are handled here, each through the setter of
// its own value.
void GanttControlExtendedAttributeValueResetAssignedValueHistoryItem::DoUndo() {
  // The clear kept the value: writing it back sets the bit again.
  if (!wasAssigned_) return;
  if (assignedValue_ == GanttExtendedAttributeValueAssignedValue::Value) {
    const core::Variant kept = extendedAttribute_->Value();
    extendedAttribute_->SetValue(kept);
  } else if (assignedValue_ == GanttExtendedAttributeValueAssignedValue::DurationFormat) {
    extendedAttribute_->SetDurationFormat(extendedAttribute_->DurationFormat());
  }
}

// The old value is taken at the moment of the change, not when the item is built, so undo returns
// to what the field held just before this item ran.
void GanttControlExtendedAttributeValueChangeValueHistoryItem::DoRedo() {
  oldValue_ = extendedAttribute_->Value();
  extendedAttribute_->SetValue(newValue_);
}

// The setter also marks the value as assigned. A field that was unassigned before gets its clear
// bit back from the set-assigned item recorded ahead of this one.
void GanttControlExtendedAttributeValueChangeValueHistoryItem::DoUndo() {
  extendedAttribute_->SetValue(oldValue_);
}

// Works like the value item: the format is captured just before it is overwritten, for each redo
// anew.
void GanttControlExtendedAttributeValueChangeDurationFormatHistoryItem::DoRedo() {
  oldDurationFormat_ = extendedAttribute_->DurationFormat();
  extendedAttribute_->SetDurationFormat(newDurationFormat_);
}

void GanttControlExtendedAttributeValueChangeDurationFormatHistoryItem::DoUndo() {
  extendedAttribute_->SetDurationFormat(oldDurationFormat_);
}

GanttControlChangeExtendedAttributeValueCommand::GanttControlChangeExtendedAttributeValueCommand(
    GanttControlBase* control, GetGanttControlExtendedAttributeValues get, core::String fieldName,
    core::Variant newValue)
    : GanttControlCommand(control),
      getExtendedAttributes_(std::move(get)),
      fieldName_(std::move(fieldName)),
      newValue_(std::move(newValue)) {
  // An empty variant is folded into null here, so the later tests for removal need only IsNull().
  if (newValue_.IsEmpty()) newValue_ = core::Variant::Null();
}

bool GanttControlChangeExtendedAttributeValueCommand::Enabled() const {
  if (!GanttControlCommand::Enabled()) return false;
  const GanttControlExtendedAttributeValue* value =
      getExtendedAttributes_()->GetItem(core::Variant(fieldName_));
  // Null for a field that has no value would remove nothing, so the command is disabled. Every
  // other combination has work to do.
  return value || !newValue_.IsNull();
}

// Null removes the field's value. Otherwise a missing value is created first, along with a missing
// project definition, and the property command then writes the content. Each list change goes
// through its own history item.
void GanttControlChangeExtendedAttributeValueCommand::DoExecute() {
  GanttControlExtendedAttributeValues* list = getExtendedAttributes_();
  GanttControlHistory* history = &Control()->History();
  GanttControlExtendedAttributeValue* value = list->GetItem(core::Variant(fieldName_));
  if (newValue_.IsNull()) {
    if (!value) return;
    auto item =
        std::make_unique<GanttControlRemoveExtendedAttributeValueHistoryItem>(history,
                                                                              getExtendedAttributes_);
    // The item finds its target by position, so the index has to be set before it is executed.
    item->SetIndex(value->Index());
    RecordAndExecute(Control(), std::move(item));
    return;
  }
  if (!value) {
    auto item =
        std::make_unique<GanttControlCreateExtendedAttributeValueHistoryItem>(history,
                                                                              getExtendedAttributes_);
    // An index equal to the count places the new value at the end of the list.
    item->SetIndex(list->Count());
    // The plain pointer is taken before the move, which leaves the unique_ptr null. Item() is read
    // only after execution, because running the item is what creates the value.
    auto* raw = item.get();
    RecordAndExecute(Control(), std::move(item));
    value = raw->Item();
    value->SetFieldID(list->GetFieldIDOfName(fieldName_));
    GanttControlExtendedAttributes* definitions = DataModel().ExtendedAttributes();
    // The lookup uses the field ID just written to the value, so SetFieldID must come first.
    if (!definitions->Find(value->FieldID())) {
      auto create = std::make_unique<GanttControlCreateItemHistoryItem>(history, definitions);
      create->SetIndex(definitions->Count());
      RecordAndExecute(Control(), std::move(create));
      // The definition was appended, so it is the last one: with three definitions before, it is
      // created at index 3 and the count of 4 less one finds it.
      GanttControlExtendedAttribute* definition = definitions->GetItem(definitions->Count() - 1);
      definition->SetFieldID(value->FieldID());
      definition->SetFieldName(fieldName_);
    }
  }
  // The field ID and definition are in place by now; the command called here asks the value for
  // its type.
  GanttControlExtendedAttributeValueChangePropertyCommand(Control(), value, newValue_).DoExecute();
}

// Records one or two items. The set-assigned item must come first: writing the value sets the bit,
// so testing afterwards would find it set and leave undo nothing with which to clear it.
void GanttControlExtendedAttributeValueChangePropertyCommand::ChangeValue(
    const core::Variant& value) {
  GanttControlHistory* history = &Control()->History();
  if (!extendedAttribute_->IsValueAssigned(GanttExtendedAttributeValueAssignedValue::Value))
    RecordAndExecute(Control(),
                     std::make_unique<GanttControlExtendedAttributeValueSetAssignedValueHistoryItem>(
                         history, extendedAttribute_, GanttExtendedAttributeValueAssignedValue::Value));
  RecordAndExecute(Control(),
                   std::make_unique<GanttControlExtendedAttributeValueChangeValueHistoryItem>(
                       history, extendedAttribute_, value));
}

void GanttControlExtendedAttributeValueChangePropertyCommand::DoExecute() {
  // Other types store the new value as it is; only durations are parsed from text.
  if (extendedAttribute_->Type() != GanttControlExtendedAttributeCFType::Duration) {
    ChangeValue(newValue_);
    return;
  }
  GanttControlHistory* history = &Control()->History();
  // Null and blank text both end up empty and lead to the reset at the end of the method.
  const core::String text = newValue_.IsNull() ? core::String() : core::Trim(VariantToString(newValue_));
  if (!text.empty()) {
    // The number: the leading run of digits, minus signs and decimal separators.
    const char16_t decimal = platform::text::UserDecimalSeparator();
    // With "3 wks" the scan stops at the space: end is 1, the number is "3" and the trimmed unit
    // is "wks".
    size_t end = 0;
    while (end < text.size() &&
           ((text[end] >= u'0' && text[end] <= u'9') || text[end] == u'-' || text[end] == decimal))
      ++end;
    const core::String unit = core::Trim(core::StringView(text).substr(end));
    DurationFormatCode projectFormat = DataModel().Properties()->DurationFormat();
    // A project without a format of its own counts as 7, which is the working day format.
    if (projectFormat == 0) projectFormat = 7;
    const DurationFormatCode format = DurationFormatFromUnitText(unit, projectFormat);
    double number = 0;
    // A run that is no number counts as 0 instead of stopping the command: "abc" has an empty run
    // and stores a duration of zero.
    if (!core::TryStrToFloat(core::StringView(text).substr(0, end), number, decimal)) number = 0;
    ChangeValue(GanttControlDuration(format, number).Duration());
    // As with the value, the bit's item precedes the format's item, so that undo in reverse order
    // restores the format and then clears the bit.
    if (!extendedAttribute_->IsValueAssigned(GanttExtendedAttributeValueAssignedValue::DurationFormat))
      RecordAndExecute(Control(),
                       std::make_unique<GanttControlExtendedAttributeValueSetAssignedValueHistoryItem>(
                           history, extendedAttribute_,
                           GanttExtendedAttributeValueAssignedValue::DurationFormat));
    RecordAndExecute(
        Control(), std::make_unique<GanttControlExtendedAttributeValueChangeDurationFormatHistoryItem>(
                       history, extendedAttribute_, format));
    return;
  }
  // Bits that are already clear get no item, so emptying an unassigned field records nothing.
  for (const auto bit : {GanttExtendedAttributeValueAssignedValue::Value,
                         GanttExtendedAttributeValueAssignedValue::DurationFormat})
    if (extendedAttribute_->IsValueAssigned(bit))
      RecordAndExecute(
          Control(), std::make_unique<GanttControlExtendedAttributeValueResetAssignedValueHistoryItem>(
                         history, extendedAttribute_, bit));
}

// The local copy lets the lambda capture the task pointer itself. Capturing the member would
// capture this command, while the create and remove items keep the function in the history after
// the command is gone.
void GanttControlChangeTaskExtendedAttributeValueCommand::ChangeValue() {
  GanttControlTask* task = task_;
  GanttControlChangeExtendedAttributeValueCommand(
      Control(),
      [task]() -> GanttControlExtendedAttributeValues* { return task->ExtendedAttributes(); },
      fieldName_, newValue_)
      .Execute();
}

}  // namespace qv::prj
