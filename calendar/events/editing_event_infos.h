// The storage's list of open edits (event editors). Editors are the views' concern; until
// they open edits the list stays empty and answers as an empty list does.
#pragma once

#include <cstdint>

namespace qv::cal {

class CustomSchedulerStorage;
class SchedulerEvent;

class EditingEventInfoList {
 public:
  explicit EditingEventInfoList(CustomSchedulerStorage* storage) : storage_(storage) {}
  virtual ~EditingEventInfoList() = default;

  int32_t Count() const { return 0; }
  virtual bool IsEventEditing(const SchedulerEvent*) const { return false; }
  virtual void DeleteInfoByEvent(SchedulerEvent*) {}
  virtual void CloseOccurrenceEditor(SchedulerEvent*) {}
  virtual void Update() {}
  virtual void FreeAll() {}
  CustomSchedulerStorage* Storage() const { return storage_; }

 private:
  CustomSchedulerStorage* storage_;
};

}  // namespace qv::cal
