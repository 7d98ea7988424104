// Predecessor links: one dependency of a task (the successor) on a predecessor named by
// UID, with its type and lag, and the task's list of them. Changing a link's predecessor
// marks the successor cache of the task list out of date.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/strings.h"
#include "project/model/model_element.h"

namespace qv::prj {

class GanttControlTask;

enum class GanttControlTaskPredecessorLinkType : uint8_t { FF, FS, SF, SS };

enum class GanttTaskPredecessorLinkAssignedValue : uint8_t {
  PredecessorUID,
  Type,
  CrossProject,
  CrossProjectName,
  LinkLag,
  LagFormat
};

class GanttControlTaskPredecessorLink : public GanttControlModelElementListItem {
 public:
  int32_t PredecessorUID() const { return predecessorUID_; }
  void SetPredecessorUID(int32_t value);
  GanttControlTaskPredecessorLinkType Type() const { return type_; }
  void SetType(GanttControlTaskPredecessorLinkType value);
  bool CrossProject() const { return crossProject_; }
  void SetCrossProject(bool value);
  const core::String& CrossProjectName() const { return crossProjectName_; }
  void SetCrossProjectName(const core::String& value);
  // The lag (negative: a lead) in tenths of a minute.
  int32_t LinkLag() const { return linkLag_; }
  void SetLinkLag(int32_t value);
  // The duration-format code the lag is shown in.
  DurationFormatCode LagFormat() const { return lagFormat_; }
  void SetLagFormat(DurationFormatCode value);

  // The successor: the task that owns the link's list.
  GanttControlTask* Task() const;

  // "3", "3SS", "3FS+2 days": the predecessor's ID, the type when it is not FS or there
  // is a lag, and the lag; empty when the predecessor is not set or does not exist.
  core::String ToString() const;
  // "+1 day", "-50%", "+2 edays"; empty without a lag (LinkLag set and not 0, LagFormat
  // set).
  core::String GetLagText() const;
  bool HasLag() const;
  bool IsElapsedLagFormat() const;
  bool IsPercentLagFormat() const;

  bool IsValueAssigned(GanttTaskPredecessorLinkAssignedValue value) const {
    return assignedValues_.Contains(value);
  }
  // Resetting PredecessorUID marks the old predecessor's successors out of date.
  void ResetValue(GanttTaskPredecessorLinkAssignedValue value);

 protected:
  explicit GanttControlTaskPredecessorLink(GanttControlModelElementList* owner)
      : GanttControlModelElementListItem(owner) {}
  void DoReset() override;
  void AssignContent(const GanttControlPersistent& source) override;

 private:
  void MarkDirty(int32_t uid) const;

  AssignedValueSet<GanttTaskPredecessorLinkAssignedValue, 6> assignedValues_;
  int32_t predecessorUID_ = 0;
  GanttControlTaskPredecessorLinkType type_ = GanttControlTaskPredecessorLinkType::FS;
  bool crossProject_ = false;
  core::String crossProjectName_;
  int32_t linkLag_ = 0;
  DurationFormatCode lagFormat_ = 0;
};

// A task's predecessor links. Adding or taking out a link whose predecessor is set marks
// that predecessor's successors out of date; clearing the whole list marks nothing.
class GanttControlTaskPredecessorLinks : public GanttControlElementCustomOwnedList {
 public:
  explicit GanttControlTaskPredecessorLinks(GanttControlModelElement* owner)
      : GanttControlElementCustomOwnedList(owner) {}

  GanttControlTaskPredecessorLink* Append() {
    return static_cast<GanttControlTaskPredecessorLink*>(GanttControlModelElementList::Append());
  }
  GanttControlTaskPredecessorLink* GetItem(int32_t index) const {
    return static_cast<GanttControlTaskPredecessorLink*>(
        GanttControlModelElementList::GetItem(index));
  }
  // The first link to that predecessor, or null.
  GanttControlTaskPredecessorLink* GetItemByPredecessorUID(int32_t uid) const;
  std::unique_ptr<Item> CreateItem() override;
  GanttControlTask* Task() const;

  // The links' texts, empty ones skipped, joined by the culture's list separator.
  core::String ToString() const;
  // The IDs of the predecessors that exist, in link order.
  std::vector<int32_t> ToArray() const;

 protected:
  void DoListChanged(Item* item, CollectionNotification action) override;
};

}  // namespace qv::prj
