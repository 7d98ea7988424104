// The project's WBS code mask: one level per item and three settings of the list.
#pragma once

#include <cstdint>
#include <memory>

#include "core/strings.h"
#include "project/model/model_element.h"

namespace qv::prj {

// Models the code mask of a project's WBS as an ordered list in which an item is one level and its
// position gives the level number. A level describes its own part of the code in plain fields. The
// list adds three optional settings, whose bits tell a value that was set from a default.
enum class GanttControlWBSMaskType : uint8_t {
  Numbers,
  UppercaseLetters,
  LowercaseLetters,
  Characters
};

class GanttControlWBSMasks;

// One level of the mask (no bits: setters notify when the value differs).
class GanttControlWBSMask : public GanttControlModelElementListItem {
 public:
  // Null when the level's list is not a GanttControlWBSMasks, because the lookup is a
  // dynamic_cast.
  GanttControlWBSMasks* Owner() const;
  // Index + 1; writing moves the mask to index Level - 1.
  int32_t Level() const { return Index() + 1; }
  // The number is not stored: SetLevel(3) asks for index 2, and any move in the list renumbers the
  // levels it shifts.
  void SetLevel(int32_t value) { SetIndex(value - 1); }
  GanttControlWBSMaskType Type() const { return type_; }
  void SetType(GanttControlWBSMaskType value) { SetPlain(type_, value); }
  int32_t Length() const { return length_; }
  void SetLength(int32_t value) { SetPlain(length_, value); }
  const core::String& Separator() const { return separator_; }
  void SetSeparator(const core::String& value) { SetPlain(separator_, value); }

 protected:
  explicit GanttControlWBSMask(GanttControlModelElementList* owner)
      : GanttControlModelElementListItem(owner) {}
  void DoReset() override;
  void AssignContent(const GanttControlPersistent& source) override;

 private:
  GanttControlWBSMaskType type_ = GanttControlWBSMaskType::Numbers;
  int32_t length_ = 0;
  core::String separator_ = u".";
};

enum class GanttWBSMasksAssignedValue : uint8_t { VerifyUniqueCodes, GenerateCodes, Prefix };

class GanttControlWBSMasks : public GanttControlModelElementList {
 public:
  explicit GanttControlWBSMasks(GanttControlCustomDataModel* dataModel)
      : GanttControlModelElementList(dataModel) {}
  // The unchecked casts here and in GetItem rely on CreateItem making GanttControlWBSMask objects
  // and nothing else.
  GanttControlWBSMask* Append() {
    return static_cast<GanttControlWBSMask*>(GanttControlModelElementList::Append());
  }
  GanttControlWBSMask* GetItem(int32_t index) const {
    return static_cast<GanttControlWBSMask*>(GanttControlModelElementList::GetItem(index));
  }
  std::unique_ptr<Item> CreateItem() override;

  bool VerifyUniqueCodes() const { return verifyUniqueCodes_; }
  void SetVerifyUniqueCodes(bool value);
  bool GenerateCodes() const { return generateCodes_; }
  void SetGenerateCodes(bool value);
  // The project code prefix.
  const core::String& Prefix() const { return prefix_; }
  void SetPrefix(const core::String& value);

  bool IsValueAssigned(GanttWBSMasksAssignedValue value) const {
    return assignedValues_.Contains(value);
  }
  void ResetValue(GanttWBSMasksAssignedValue value) { ResetAssigned(assignedValues_, value); }

 protected:
  void DoReset() override;
  void AssignContent(const GanttControlPersistent& source) override;

 private:
  // The getters return the stored value whatever its bit says, so a caller that must tell a
  // default from a given value has to ask IsValueAssigned.
  AssignedValueSet<GanttWBSMasksAssignedValue, 3> assignedValues_;
  bool verifyUniqueCodes_ = false;
  bool generateCodes_ = false;
  core::String prefix_;
};

}  // namespace qv::prj
