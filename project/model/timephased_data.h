// Small records several element kinds own: time periods and timephased data items.
#pragma once

#include <cstdint>

#include "core/strings.h"
#include "project/model/model_element.h"

namespace qv::prj {

// A stretch of dates; each setter notifies only on a change.
class GanttControlTimePeriod : public GanttControlModelOwnedElement {
 public:
  double FromDate() const { return fromDate_; }
  void SetFromDate(double value) { SetPlain(fromDate_, value); }
  double ToDate() const { return toDate_; }
  void SetToDate(double value) { SetPlain(toDate_, value); }

 protected:
  explicit GanttControlTimePeriod(GanttControlModelElement* owner)
      : GanttControlModelOwnedElement(owner) {}
  void DoReset() override;
  void AssignContent(const GanttControlPersistent& source) override;

 private:
  double fromDate_ = 0;
  double toDate_ = 0;
};

enum class GanttTimephasedDataAssignedValue : uint8_t { Start, Finish, Value, Type, Unit };

class GanttControlTimephasedDataItems;

// One timephased value of a task, resource, assignment or baseline.
class GanttControlTimephasedDataItem : public GanttControlModelElementListItem {
 public:
  // The timephased data type code of the project document.
  int32_t Type() const { return type_; }
  void SetType(int32_t value);
  double Start() const { return start_; }
  void SetStart(double value);
  double Finish() const { return finish_; }
  void SetFinish(double value);
  TimephasedDataUnit Unit() const { return unit_; }
  void SetUnit(TimephasedDataUnit value);
  const core::String& Value() const { return value_; }
  void SetValue(const core::String& value);

  GanttControlTimephasedDataItems* Owner() const;
  // The UID of the element that owns the item list, or that element's number when it is
  // a baseline (the document carries the number); -1 without such an element.
  int32_t OwnerUID() const;

  bool IsValueAssigned(GanttTimephasedDataAssignedValue value) const {
    return assignedValues_.Contains(value);
  }
  void ResetValue(GanttTimephasedDataAssignedValue value) { ResetAssigned(assignedValues_, value); }

 protected:
  explicit GanttControlTimephasedDataItem(GanttControlModelElementList* owner)
      : GanttControlModelElementListItem(owner) {}
  void DoReset() override;
  void AssignContent(const GanttControlPersistent& source) override;

 private:
  AssignedValueSet<GanttTimephasedDataAssignedValue, 5> assignedValues_;
  int32_t type_ = 0;
  double start_ = 0;
  double finish_ = 0;
  TimephasedDataUnit unit_ = TimephasedDataUnit::Minutes;
  core::String value_;
};

class GanttControlTimephasedDataItems : public GanttControlElementCustomOwnedList {
 public:
  explicit GanttControlTimephasedDataItems(GanttControlModelElement* owner)
      : GanttControlElementCustomOwnedList(owner) {}
  GanttControlTimephasedDataItem* Append() {
    return static_cast<GanttControlTimephasedDataItem*>(GanttControlModelElementList::Append());
  }
  GanttControlTimephasedDataItem* GetItem(int32_t index) const {
    return static_cast<GanttControlTimephasedDataItem*>(
        GanttControlModelElementList::GetItem(index));
  }
  std::unique_ptr<Item> CreateItem() override;
};

}  // namespace qv::prj
