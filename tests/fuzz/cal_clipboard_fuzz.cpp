// The calendar's event clipboard ("VivadazEdadezudi 2.0" data another calendar put on the
// clipboard): validation, the events read as copies, then pasted into a storage at a
// selection start, as a paste does. What reads must copy and read again.
#include <vector>

#include "calendar/exchange/event_clipboard.h"
#include "calendar/storage/event_lists.h"
#include "calendar/storage/scheduler_storage.h"
#include "core/exception.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

namespace cal = qv::cal;

// A calendar control with nothing selected, whose selection starts on 1 July 2026.
class FuzzClipboardControl : public cal::ISchedulerClipboardControl {
 public:
  cal::CustomSchedulerStorage* Storage() override { return &storage_; }
  std::vector<cal::SchedulerControlEvent*> SelectedEvents() override { return {}; }
  double SelectionStart() override { return 46204; }
  cal::StorageResourceItem* SelectedResource() override { return nullptr; }
  bool CanCreateEvents() override { return true; }
  bool CanDeleteEvents() override { return false; }
  bool CanIntersectEvents() override { return true; }
  void DeleteSelectedEvents() override {}

 private:
  cal::SchedulerStorage storage_;
};

// Pastes a list already read, as Paste does after reading the clipboard.
class FuzzClipboardController : public cal::SchedulerClipboardController {
 public:
  using SchedulerClipboardController::InsertPastedEvents;
  using SchedulerClipboardController::SchedulerClipboardController;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > qv::fuzz::kMaxInputSize) return 0;
  const std::vector<uint8_t> bytes(data, data + size);
  if (!cal::SchedulerClipboardController::ValidateClipboardData(bytes)) return 0;
  FuzzClipboardControl control;
  FuzzClipboardController clipboard(&control);
  cal::FilteredEventList list;
  double earliest = 0;
  try {
    if (!cal::SchedulerClipboardController::LoadEventsFromStream(bytes, control.Storage(), list,
                                                                 earliest))
      return 0;
  } catch (const qv::core::Exception&) {
    return 0;  // values that cannot be read: what the reader promises
  }
  std::vector<cal::SchedulerControlEvent*> events;
  for (int32_t i = 0; i < list.Count(); ++i) events.push_back(list.ControlEvent(i));
  const std::vector<uint8_t> copied = cal::SchedulerClipboardController::SaveEventsToStream(events);
  cal::FilteredEventList again;
  double earliestAgain = 0;
  cal::SchedulerClipboardController::LoadEventsFromStream(copied, control.Storage(), again,
                                                          earliestAgain);
  clipboard.InsertPastedEvents(list, earliest);
  return 0;
}
