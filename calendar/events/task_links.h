// Task links between events: an event's links point at its successors with one of four
// relations; each target keeps the events that link to it. The links travel in the event's
// TaskLinks field.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "core/variant.h"

namespace qv::cal {

using core::String;

class CustomSchedulerStorage;
class EventLinks;
class SchedulerEvent;

enum class EventRelation : uint8_t {
  trFinishToStart,
  trStartToStart,
  trFinishToFinish,
  trStartToFinish
};

String RelationText(EventRelation relation);

class EventItemLink {
 public:
  ~EventItemLink();
  EventItemLink(const EventItemLink&) = delete;
  EventItemLink& operator=(const EventItemLink&) = delete;

  SchedulerEvent* Event() const;
  SchedulerEvent* Link() const { return link_; }
  // A target the owner cannot link to is refused without a message.
  void SetLink(SchedulerEvent* event);
  EventRelation Relation() const { return relation_; }
  void SetRelation(EventRelation relation);
  int32_t LinkRecurrenceIndex() const { return linkRecurrenceIndex_; }
  int32_t ID() const { return id_; }
  String GetRelationAsText() const;
  // The stored form: relation, linked ID (Null without a target), recurrence index.
  core::Variant GetLinkData() const;
  void SetLinkData(const core::Variant& data);
  bool IsValid() const;
  // Moves the linked event so that the relation holds (within its valid range).
  void UpdateLinkedEventTime();

 private:
  friend class EventLinks;
  EventItemLink(EventLinks* owner, int32_t id) : owner_(owner), id_(id) {}
  // Sets the target, keeping the owner lists in step; `notify` reports to the collection.
  void AssignLink(SchedulerEvent* event, bool notify);

  EventLinks* owner_;
  int32_t id_;
  bool isDestroying_ = false;
  SchedulerEvent* link_ = nullptr;
  int32_t linkRecurrenceIndex_ = -1;
  EventRelation relation_ = EventRelation::trFinishToStart;
};

// The outgoing links of one event.
class EventLinks {
 public:
  explicit EventLinks(SchedulerEvent* event) : event_(event) {}
  ~EventLinks();
  EventLinks(const EventLinks&) = delete;
  EventLinks& operator=(const EventLinks&) = delete;

  // Null when the owner cannot link to the event.
  EventItemLink* Add(SchedulerEvent* event, EventRelation relation);
  bool IsEventLinked(const SchedulerEvent* event) const;
  void UpdateLinksTime();
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  EventItemLink* ItemLink(int32_t index) const { return items_.at(size_t(index)).get(); }
  void Delete(int32_t index);
  void Clear();
  void DeleteInvalidLinks();
  void DeleteLinksTo(const SchedulerEvent* event);
  bool Expanded() const;
  void SetExpanded(bool value);
  String DisplayText() const;
  SchedulerEvent* Event() const { return event_; }
  void BeginUpdate() { ++updateCount_; }
  void EndUpdate();
  std::mutex& Lock() { return lock_; }
  // The stored form of all links (Null when there are none).
  core::Variant StoredValue() const;

 private:
  friend class EventItemLink;
  friend class SchedulerEvent;
  EventItemLink* AddItem();
  void Update();

  SchedulerEvent* event_;
  std::vector<std::unique_ptr<EventItemLink>> items_;
  int32_t updateCount_ = 0;
  bool changedInUpdate_ = false;
  bool isClearing_ = false;
  int32_t nextId_ = 0;
  std::mutex lock_;
};

// Decides which links a storage allows: events of one storage, not two occurrences of one
// series, the linked event among the event's resources, no link within a group line, and
// no cycle through links, children and parent groups.
class EventLinksController {
 public:
  explicit EventLinksController(CustomSchedulerStorage* storage) : storage_(storage) {}
  virtual ~EventLinksController() = default;
  virtual bool AllowLink(const SchedulerEvent* event, const SchedulerEvent* link) const;
  virtual bool CanLinkWithoutCycle(const SchedulerEvent* event, const SchedulerEvent* link) const;
  // Whether `event` can be reached from `header` through links (and children).
  bool IsLinked(const SchedulerEvent* event, const SchedulerEvent* header, bool withChildren) const;
  CustomSchedulerStorage* Storage() const { return storage_; }

 private:
  CustomSchedulerStorage* storage_;
};

}  // namespace qv::cal
