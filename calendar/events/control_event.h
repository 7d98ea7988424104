// The copies the views show and edit: a control event over a stored event (its source),
// with a record of its own, and the identity of a displayed event that survives a refresh.
#pragma once

#include <cstdint>

#include "calendar/events/scheduler_event.h"

namespace qv::cal {

// Keyboard and mouse state of a click (the bits of the platform's shift state).
using ShiftState = uint32_t;
inline constexpr ShiftState kShiftShift = 1, kShiftAlt = 2, kShiftCtrl = 4, kShiftLeft = 8,
                            kShiftRight = 16;

class SchedulerControlEvent;

// The selection service of the list that holds a copy.
class ISchedulerSelectionAdapter {
 public:
  virtual ~ISchedulerSelectionAdapter() = default;
  virtual void Add(SchedulerControlEvent* event, ShiftState shift) = 0;
  virtual void Clear() = 0;
  virtual bool IsSelected(SchedulerControlEvent* event) = 0;
  virtual void Update() = 0;
};

// A copy of a stored event (or of another copy). Structural questions (links, groups,
// read-only state, index) are answered by the source; values live in the copy's record.
class SchedulerControlEvent : public SchedulerEvent {
 public:
  // A free-standing copy with the event defaults.
  explicit SchedulerControlEvent(CustomSchedulerStorage* storage);
  // A copy of `source` (none: an empty copy on `storage`).
  SchedulerControlEvent(CustomSchedulerStorage* storage, SchedulerEvent* source);
  // A copy of `source` with other times (an occurrence of a pattern).
  SchedulerControlEvent(SchedulerEvent* source, double start, double finish);
  // A copy of `source` with the time bias and universal times of `reference`.
  SchedulerControlEvent(SchedulerEvent* source, SchedulerControlEvent* reference);
  ~SchedulerControlEvent() override;

  static SchedulerControlEvent* FromSource(SchedulerEvent* source) {
    return new SchedulerControlEvent(source ? source->Storage() : nullptr, source);
  }

  void InitFromSource(SchedulerEvent* source);
  bool IsClone() const { return isClone_; }
  bool IsEditing() const { return isEditing_; }
  void SetIsEditing(bool v) { isEditing_ = v; }
  bool IsSource() const { return isSource_; }
  void SetIsSource(bool v) { isSource_ = v; }
  void SetIsClone(bool v) { isClone_ = v; }
  int32_t LineStart() const { return lineStart_; }
  void SetLineStart(int32_t v) { lineStart_ = v; }
  int32_t VisibleIndex() const { return visibleIndex_; }
  void SetVisibleIndex(int32_t v) { visibleIndex_ = v; }
  SchedulerEvent* Source() const { return source_; }
  void SetSource(SchedulerEvent* source) { source_ = source; }
  // The source is gone: the copy keeps its last values.
  void DetachSource() { source_ = nullptr; }
  ISchedulerSelectionAdapter* SelectionAdapter() const { return selectionAdapter_; }
  void SetSelectionAdapter(ISchedulerSelectionAdapter* adapter) { selectionAdapter_ = adapter; }
  void SetTimeBias(double bias);
  // Takes another event's ID and exception-chain link without touching the storage's index.
  void TakeIdentity(const core::Variant& id, SchedulerEvent* chainLink);
  const core::Variant& LockedResource() const { return lockedResource_; }
  void LockResource(const core::Variant& resourceID) { lockedResource_ = resourceID; }
  void UnlockResource() { lockedResource_ = core::Variant::Null(); }

  bool Selected();
  void SetSelected(bool value);
  bool OpenedInEditor();
  double StorageTimeBias() const;
  int32_t NonExceptionLinkCount();
  virtual bool IsOrigin(SchedulerEvent* event);

  // Overrides: the copy's own record, the source's structure.
  void Assign(const SchedulerEvent& source) override;
  void AssignDefaultValues() override;
  bool CanMoveTo(double start) override;
  void PrepareEventType(cal::EventType) override {}
  int32_t Index() const override;
  EventGroupItems& GroupItems() override;
  int32_t ParentID() const override;
  bool ReadOnly() override;
  int32_t TaskIndex() const override;
  EventLinks& TaskLinks() override;
  EventList& TaskLinkOwners() override;
  core::Variant GetValueByIndex(int32_t index) const override;
  void SetValueByIndex(int32_t index, const core::Variant& value) override;
  void CalculateValidTaskTimeRange(double& start, double& finish) override;
  void InvalidateDependents() override {}
  bool IsGroupChild(SchedulerEvent* event) override;
  void ValidateTaskLinks() override {}
  void RemoveFromLinkOwners() override {}
  void BeginEditing() override {}
  void EndEditing() override {}
  void Delete() override;
  bool GetTaskLinkOwnerRelation(SchedulerEvent* owner, EventRelation& relation) override;
  double TimeBias() const override { return timeBias_; }

 private:
  bool isClone_ = false;
  bool isEditing_ = false;
  bool isSource_ = false;
  int32_t lineStart_ = 0;
  core::Variant lockedResource_ = core::Variant::Null();
  ISchedulerSelectionAdapter* selectionAdapter_ = nullptr;
  SchedulerEvent* source_ = nullptr;
  double timeBias_ = 0;
  int32_t visibleIndex_ = 0;
};

inline SchedulerControlEvent* AsControlEvent(SchedulerEvent* event) {
  return dynamic_cast<SchedulerControlEvent*>(event);
}

// The identity of a displayed event, kept across refreshes.
class SchedulerControlEventID {
 public:
  SchedulerControlEventID() = default;
  explicit SchedulerControlEventID(SchedulerEvent& event);
  virtual ~SchedulerControlEventID() = default;

  // ID, ParentID, RecurrenceIndex and the pattern's ID all equal the event's.
  virtual bool SameEvent(SchedulerEvent& event);
  bool Equals(const SchedulerControlEventID& other) const;

  cal::EventType EventType = cal::EventType::etNone;
  core::Variant ID = core::Variant::Null();
  core::Variant ParentID = core::Variant::Null();
  core::Variant PatternID = core::Variant::Null();
  int32_t RecurrenceIndex = -1;
};

}  // namespace qv::cal
