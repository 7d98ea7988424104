// WBS mask levels and their list.
#include "project/model/wbs_masks.h"

namespace qv::prj {

// Implements the levels of the WBS mask and the list that owns them: typed access to the owner,
// reset, copying and item creation. The list's setters pass the bit of their field to SetAssigned,
// while a level has plain fields without bits. In both classes copying runs the own setters first
// and the base class last.
GanttControlWBSMasks* GanttControlWBSMask::Owner() const {
  return dynamic_cast<GanttControlWBSMasks*>(GanttControlModelElementListItem::Owner());
}

void GanttControlWBSMask::DoReset() {
  GanttControlModelElementListItem::DoReset();
  type_ = GanttControlWBSMaskType::Numbers;
  length_ = 0;
  separator_ = u".";
}

void GanttControlWBSMask::AssignContent(const GanttControlPersistent& source) {
  if (const auto* m = dynamic_cast<const GanttControlWBSMask*>(&source)) {
    // Only to a position the own list has.
    if (const GanttControlModelElementList* list = GanttControlModelElementListItem::Owner();
        list && list->IndexOf(this) >= 0 && m->Level() >= 1 && m->Level() <= list->Count())
      SetLevel(m->Level());
    // These three are copied even when the level could not be moved.
    SetType(m->type_);
    SetLength(m->length_);
    SetSeparator(m->separator_);
  }
  GanttControlModelElementListItem::AssignContent(source);
}

std::unique_ptr<GanttControlModelElementListItem> GanttControlWBSMasks::CreateItem() {
  return CreateObject<GanttControlWBSMask>(this);
}

void GanttControlWBSMasks::SetVerifyUniqueCodes(bool value) {
  SetAssigned(assignedValues_, GanttWBSMasksAssignedValue::VerifyUniqueCodes, verifyUniqueCodes_,
              value);
}

void GanttControlWBSMasks::SetGenerateCodes(bool value) {
  SetAssigned(assignedValues_, GanttWBSMasksAssignedValue::GenerateCodes, generateCodes_, value);
}

void GanttControlWBSMasks::SetPrefix(const core::String& value) {
  SetAssigned(assignedValues_, GanttWBSMasksAssignedValue::Prefix, prefix_, value);
}

void GanttControlWBSMasks::DoReset() {
  GanttControlModelElementList::DoReset();
  assignedValues_.Clear();
}

void GanttControlWBSMasks::AssignContent(const GanttControlPersistent& source) {
  if (const auto* masks = dynamic_cast<const GanttControlWBSMasks*>(&source)) {
    SetVerifyUniqueCodes(masks->verifyUniqueCodes_);
    SetGenerateCodes(masks->generateCodes_);
    SetPrefix(masks->prefix_);
    // Must follow the three setters, since each of them marks its field as assigned: the copied
    // set makes the bits equal the source's, so a field the source never assigned does not count
    // as assigned here.
    assignedValues_ = masks->assignedValues_;
  }
  GanttControlModelElementList::AssignContent(source);
}

}  // namespace qv::prj
