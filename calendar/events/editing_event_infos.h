// Open edits: one per open event editor, owning the editing copy of its event, and the
// storage's list of them. The editor forms are the platform's: the engine reaches them
// through the editor-form manager a host installs.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "calendar/events/scheduler_event.h"
#include "core/variant.h"

namespace qv::cal {

class CustomSchedulerStorage;
class EditingEventInfo;
class EditingEventInfoList;
class SchedulerControlEvent;

// The request a view fills to open an editor; the fields after the first five are handed
// to the editor.
struct EventEditInfo {
  SchedulerControlEvent* Event = nullptr;
  bool ForcePatternEditing = false;
  bool ShowModal = true;
  int32_t DialogsStyle = 0;
  std::function<void(SchedulerControlEvent*)> OnAfterEditingProc;
  bool AllowDelete = true;
  bool AllowHiddenEvents = false;
  double BiasTime = 0;
  bool DisableShare = false;
  int32_t Timezone = -1;
  bool TimezoneDaylightSaving = false;
  bool Intersection = true;
  bool IsRemindersActive = true;
  bool ReadOnly = false;
  bool Recurrence = true;
  bool RecurrenceButton = true;
  bool ShowResources = true;
  bool ShowTaskComplete = true;
  std::function<bool(SchedulerControlEvent*)> OnDeleteFunc;
};

// An open editor form. The platform frees it; before it goes, it calls OnDestroyed.
class IEventEditorForm {
 public:
  virtual ~IEventEditorForm() = default;
  // Shows the form modally: true when it closed with OK; `modified` tells whether the
  // event was changed.
  virtual bool ShowModal(bool& modified) = 0;
  virtual void Show() = 0;
  virtual void BringToFront() = 0;
  virtual bool IsActive() = 0;
  // Frees the form now, or once the current event has been handled.
  virtual void Free() = 0;
  virtual void Release() = 0;
  std::function<void()> OnDestroyed;
};

// Creates the editor of a dialog style for an editing copy.
class IEventEditorFormManager {
 public:
  virtual ~IEventEditorFormManager() = default;
  virtual IEventEditorForm* CreateEditor(const EventEditInfo& info, SchedulerControlEvent* event,
                                         EditingEventInfo* openEdit) = 0;
};

// The manager in use (none: editors do not open).
IEventEditorFormManager* EventEditorFormManager();
void SetEventEditorFormManager(IEventEditorFormManager* manager);

class EditingEventInfo {
 public:
  EditingEventInfo(EditingEventInfoList* owner, const EventEditInfo& editInfo);
  virtual ~EditingEventInfo();
  EditingEventInfo(const EditingEventInfo&) = delete;
  EditingEventInfo& operator=(const EditingEventInfo&) = delete;

  const EventEditInfo& EditInfo() const { return editInfo_; }
  SchedulerControlEvent* Event() const { return event_.get(); }
  cal::EventType EventType() const { return eventType_; }
  bool IsDestroying() const { return isDestroying_; }
  EditingEventInfoList* Owner() const { return owner_; }
  const core::Variant& PatternID() const { return patternID_; }
  const core::Variant& SourceID() const { return sourceID_; }
  int32_t RecurrenceIndex() const { return recurrenceIndex_; }
  CustomSchedulerStorage* Storage() const { return storage_; }
  IEventEditorForm* Editor() const { return editor_; }
  std::function<void(SchedulerControlEvent*)> OnAfterEditing;

  void CloseEditor();
  bool ShowEditor(bool& modified);
  virtual bool IsEventEditing(const core::Variant& sourceID, const core::Variant& patternID,
                              cal::EventType type, int32_t recurrenceIndex);
  bool IsValid();
  void ReplaceEvent(SchedulerControlEvent* event);
  SchedulerControlEvent* CreateEvent(SchedulerEvent* source, SchedulerEvent* reference,
                                     bool editSeries);
  void DeleteEvent(bool deleteSeries);

 protected:
  virtual bool IsSourceDeleted();
  virtual void UpdateIDs();
  virtual void UpdateStorage();

 private:
  bool RecurrenceUnchanged();

  EventEditInfo editInfo_;
  std::unique_ptr<SchedulerControlEvent> event_;
  bool eventModified_ = false;
  IEventEditorForm* editor_ = nullptr;
  cal::EventType eventType_ = cal::EventType::etNone;
  bool isDestroying_ = false;
  EditingEventInfoList* owner_;
  core::Variant patternID_ = core::Variant::Null();
  int32_t recurrenceIndex_ = -1;
  std::string recurrenceInfoData_;
  core::Variant sourceID_ = core::Variant::Null();
  CustomSchedulerStorage* storage_ = nullptr;
};

class EditingEventInfoList {
 public:
  explicit EditingEventInfoList(CustomSchedulerStorage* storage) : storage_(storage) {}
  virtual ~EditingEventInfoList();
  EditingEventInfoList(const EditingEventInfoList&) = delete;
  EditingEventInfoList& operator=(const EditingEventInfoList&) = delete;

  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  EditingEventInfo* Item(int32_t index) const { return items_.at(size_t(index)); }
  CustomSchedulerStorage* Storage() const { return storage_; }
  bool IsDestroying() const { return isDestroying_; }

  void BeginUpdate() { ++lockCount_; }
  void CancelUpdate() {
    if (lockCount_ > 0) --lockCount_;
  }
  void EndUpdate();
  bool IsLocked() const { return lockCount_ > 0; }
  // Frees the non-modal open edits whose event is gone or whose series changed.
  virtual void Update();
  virtual void FreeAll();
  EditingEventInfo* FindInfo(const core::Variant& sourceID) const;
  virtual void DeleteInfoByEvent(SchedulerEvent* event);
  virtual void CloseOccurrenceEditor(SchedulerEvent* event);
  EditingEventInfo* FindOccurrenceInfo(SchedulerEvent* event) const;
  bool IsEventEditing(SchedulerEvent* event, int32_t recurrenceIndex, cal::EventType type);
  bool IsEventEditing(SchedulerControlEvent* copy, bool editSeries);
  // The storage's question: a copy by its own rule, a stored event by its type and index.
  virtual bool IsEventEditing(const SchedulerEvent* event) const;
  // Opens an editor, or brings the one already open on the event to the front (false).
  bool ShowEditor(const EventEditInfo& info, bool& modified);
  bool ShowEditor(const EventEditInfo& info);
  virtual SchedulerControlEvent* CreateEditingEvent(SchedulerEvent* source,
                                                    SchedulerEvent* reference, bool editSeries);
  SchedulerControlEvent* ActiveEditingEvent() const;

  // The class of open edits a host may replace.
  std::function<EditingEventInfo*(EditingEventInfoList*, const EventEditInfo&)> InfoClass;

 private:
  friend class EditingEventInfo;
  void Attach(EditingEventInfo* info) { items_.push_back(info); }
  void Detach(EditingEventInfo* info);

  std::vector<EditingEventInfo*> items_;
  bool isDestroying_ = false;
  int32_t lockCount_ = 0;
  CustomSchedulerStorage* storage_;
};

}  // namespace qv::cal
