// The event clipboard: events copied, cut and pasted in the calendar's private clipboard
// format ("VivadazEdadezudi 2.0"), each event as the list of its storage field values.
#pragma once

#include <cstdint>
#include <vector>

#include "calendar/events/control_event.h"

namespace qv::cal {

class CustomSchedulerStorage;
class FilteredEventList;
class StorageResourceItem;

// What the clipboard needs of the calendar control (the platform's view implements it).
class ISchedulerClipboardControl {
 public:
  virtual ~ISchedulerClipboardControl() = default;
  virtual CustomSchedulerStorage* Storage() = 0;
  virtual std::vector<SchedulerControlEvent*> SelectedEvents() = 0;
  virtual double SelectionStart() = 0;
  // The selected resource, or none.
  virtual StorageResourceItem* SelectedResource() = 0;
  virtual bool CanCreateEvents() = 0;
  virtual bool CanDeleteEvents() = 0;
  virtual bool CanIntersectEvents() = 0;
  virtual void DeleteSelectedEvents() = 0;
};

inline constexpr char16_t kEventClipboardFormat[] = u"VivadazEdadezudi 2.0";
// Key codes the controller handles.
inline constexpr int kKeyInsert = 0x2D, kKeyDelete = 0x2E;

class SchedulerClipboardController {
 public:
  explicit SchedulerClipboardController(ISchedulerClipboardControl* scheduler)
      : scheduler_(scheduler) {}
  virtual ~SchedulerClipboardController() = default;

  ISchedulerClipboardControl* Scheduler() const { return scheduler_; }
  CustomSchedulerStorage* Storage() const;

  virtual bool CanCopy();
  virtual bool CanPaste();
  void Copy();
  void Cut();
  void Paste();
  bool HandleKeyDown(int key, ShiftState shift);
  bool HandleKeyPress(char16_t character);

  // The clipboard data of events (empty for none).
  static std::vector<uint8_t> SaveEventsToStream(const std::vector<SchedulerControlEvent*>& events);
  // The events of clipboard data as copies on the storage; false when the data is not
  // valid or holds another number of events than its header says. Values that cannot be
  // read raise "Stream read error".
  static bool LoadEventsFromStream(const std::vector<uint8_t>& data,
                                   CustomSchedulerStorage* storage, FilteredEventList& list,
                                   double& earliestStart);
  static bool ValidateClipboardData(const std::vector<uint8_t>& data);
  // An array of 8- or 16-bit integers (how byte arrays are written) as an array of bytes'
  // values; anything else as it is.
  static core::Variant RestoreByteArray(const core::Variant& value);

 protected:
  virtual void DeleteCutEvents();
  void InsertPastedEvents(FilteredEventList& list, double earliestStart);

 private:
  ISchedulerClipboardControl* scheduler_;
};

}  // namespace qv::cal
