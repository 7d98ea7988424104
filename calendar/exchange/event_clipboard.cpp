// The event clipboard: writing, validating and reading clipboard data, pasting events.
#include "calendar/exchange/event_clipboard.h"

#include <cmath>
#include <cstring>

#include "calendar/events/event_conflicts.h"
#include "calendar/events/resources.h"
#include "calendar/storage/event_lists.h"
#include "calendar/storage/record_stream.h"
#include "calendar/storage/scheduler_storage.h"
#include "platform/ui/services/clipboard.h"

namespace qv::cal {

namespace event_clipboard_detail {

// Turns the selected events into a block of bytes for the clipboard and pastes such a block back
// as new events at the selection start. The block has a 16-byte header (total size, event count,
// earliest start) followed by records, each opening with the offset at which it ends. Validation
// walks those offsets before any value is read. Pasting loads the records into temporary events,
// shifts them all by one delta, and posts a copy of each one that may be placed. Copy, Cut and
// Paste are reached from the key handlers as well.
void PatchI32(std::vector<uint8_t>& data, size_t at, int32_t value) {
  const auto v = static_cast<uint32_t>(value);
  for (size_t k = 0; k < 4; ++k) data[at + k] = uint8_t(v >> (8 * k));
}

// Lowest byte first, matching PatchI32: bytes 16, 1, 0, 0 give 272. The caller makes sure that
// four bytes are present at the position.
int32_t ReadI32At(const std::vector<uint8_t>& data, size_t at) {
  uint32_t v = 0;
  for (size_t k = 0; k < 4; ++k) v |= uint32_t(data[at + k]) << (8 * k);
  return static_cast<int32_t>(v);
}

}  // namespace event_clipboard_detail

namespace ecbd = event_clipboard_detail;

CustomSchedulerStorage* SchedulerClipboardController::Storage() const {
  return scheduler_ ? scheduler_->Storage() : nullptr;
}

bool SchedulerClipboardController::CanCopy() {
  return scheduler_ && !scheduler_->SelectedEvents().empty();
}

// Checks the size, offsets and record count only; the values inside the records are first read on
// pasting.
bool SchedulerClipboardController::CanPaste() {
  std::vector<uint8_t> data;
  return platform::ui::GetClipboardData(kEventClipboardFormat, data) && ValidateClipboardData(data);
}

std::vector<uint8_t> SchedulerClipboardController::SaveEventsToStream(
    const std::vector<SchedulerControlEvent*>& events) {
  if (events.empty()) return {};
  ByteWriter out;
  // Placeholder for the total size, filled in at the end once it is known.
  out.I32(0);
  out.I32(static_cast<int32_t>(events.size()));
  double earliest = 2147483647.0;
  for (SchedulerControlEvent* e : events) earliest = std::min(earliest, e->Start());
  out.F64(earliest);
  for (SchedulerControlEvent* e : events) {
    const size_t at = out.Data().size();
    // Placeholder for the record's end, counted from the start of the block. It is patched after
    // the values are written, as their length is not known before.
    out.I32(static_cast<int32_t>(at));
    const int32_t count = e->ValueCount();
    out.I32(count);
    for (int32_t i = 0; i < count; ++i) WriteTaggedVariant(out, e->GetValueByIndex(i));
    ecbd::PatchI32(out.Data(), at, static_cast<int32_t>(out.Data().size()));
  }
  ecbd::PatchI32(out.Data(), 0, static_cast<int32_t>(out.Data().size()));
  return std::move(out.Data());
}

// Follows the end offsets from record to record and compares the number of steps with the stored
// count. For 60 bytes and two records the position may go 16, 40, 60. A block with nothing after
// the header is refused.
bool SchedulerClipboardController::ValidateClipboardData(const std::vector<uint8_t>& data) {
  const size_t size = data.size();
  if (size <= 16 || ecbd::ReadI32At(data, 0) != static_cast<int32_t>(size)) return false;
  const int32_t count = ecbd::ReadI32At(data, 4);
  size_t position = 16;
  int32_t records = 0;
  while (position + 4 < size) {
    const int32_t end = ecbd::ReadI32At(data, position);
    // Requiring the end to lie past the position makes every step move forward, so the loop
    // finishes on any input.
    if (end <= static_cast<int32_t>(position) || static_cast<size_t>(end) > size) break;
    position = static_cast<size_t>(end);
    ++records;
  }
  return records == count;
}

// Converts an array only when every item is Int8 or Int16; the items become numbers from 0 to 255,
// so an Int8 of -1 turns into 255. Empty arrays, mixed arrays and plain values come back as they
// were.
core::Variant SchedulerClipboardController::RestoreByteArray(const core::Variant& value) {
  if (!value.IsArray()) return value;
  const auto& items = value.AsArray();
  if (items.empty()) return value;
  for (const auto& item : items)
    if (item.Type() != core::VariantType::Int8 && item.Type() != core::VariantType::Int16)
      return value;
  std::vector<core::Variant> bytes;
  bytes.reserve(items.size());
  for (const auto& item : items) {
    const int32_t v = item.Type() == core::VariantType::Int8 ? item.AsInt8() : item.AsInt16();
    bytes.emplace_back(static_cast<int32_t>(v & 0xFF));
  }
  return core::Variant::FromArray(std::move(bytes));
}

bool SchedulerClipboardController::LoadEventsFromStream(const std::vector<uint8_t>& data,
                                                        CustomSchedulerStorage* storage,
                                                        FilteredEventList& list,
                                                        double& earliestStart) {
  // The list is emptied before validation, so a failed load does not leave earlier events in it.
  list.DestroyItems();
  if (!ValidateClipboardData(data)) return false;
  const size_t size = data.size();
  const int32_t count = ecbd::ReadI32At(data, 4);
  ByteReader header(data.data(), size);
  header.Seek(8);
  earliestStart = header.F64();
  size_t position = 16;
  while (position + 4 <= size) {
    const int32_t end = ecbd::ReadI32At(data, position);
    // A record that does not end after its start, or ends beyond the data, ends the reading.
    if (end <= static_cast<int32_t>(position) || static_cast<size_t>(end) > size) break;
    // The record's values are read within the record only.
    ByteReader in(data.data(), static_cast<size_t>(end));
    in.Seek(position + 4);
    auto event = std::make_unique<SchedulerControlEvent>(storage);
    // Reads no more values than the event has fields. With 12 stored and 10 fields, the last two
    // are passed over, because the next record is found by its end offset and not by where reading
    // stopped.
    const int32_t values = std::min(in.I32(), event->ValueCount());
    for (int32_t i = 0; i < values; ++i)
      event->SetValueByIndex(i, RestoreByteArray(ReadTaggedVariant(in)));
    event->SetIsDataValid(false);
    list.Add(event.release());
    position = static_cast<size_t>(end);
  }
  return list.Count() > 0 && list.Count() == count;
}

void SchedulerClipboardController::Copy() {
  if (!scheduler_) return;
  // With nothing selected the data is empty and the clipboard keeps its present content.
  const std::vector<uint8_t> data = SaveEventsToStream(scheduler_->SelectedEvents());
  if (!data.empty()) platform::ui::SetClipboardData(kEventClipboardFormat, data);
}

void SchedulerClipboardController::Cut() {
  Copy();
  // Where deleting is not permitted, cutting comes down to copying.
  if (scheduler_ && scheduler_->CanDeleteEvents()) DeleteCutEvents();
}

void SchedulerClipboardController::DeleteCutEvents() {
  scheduler_->DeleteSelectedEvents();
}

void SchedulerClipboardController::Paste() {
  CustomSchedulerStorage* storage = Storage();
  if (!storage) return;
  std::vector<uint8_t> data;
  if (!platform::ui::GetClipboardData(kEventClipboardFormat, data)) return;
  FilteredEventList list;
  double earliest = 0;
  if (!LoadEventsFromStream(data, storage, list, earliest)) return;
  InsertPastedEvents(list, earliest);
}

void SchedulerClipboardController::InsertPastedEvents(FilteredEventList& list,
                                                      double earliestStart) {
  CustomSchedulerStorage* storage = Storage();
  if (!storage || !scheduler_->CanCreateEvents()) return;
  const auto& events = list.Items();
  bool differentResources = false;
  // Comparing neighbours is enough: if every adjacent pair matches, all events share one resource.
  for (size_t i = 1; i < events.size() && !differentResources; ++i)
    differentResources = !core::VariantEquals(events[i - 1]->ResourceID(), events[i]->ResourceID());
  StorageResourceItem* selected = scheduler_->SelectedResource();
  double reference = earliestStart;
  // For events of several resources, the earliest one belonging to the selected resource becomes
  // the anchor. If the block starts at 10, that event at 12 and the selection at 20, the delta is
  // 8, so the first event lands on 18 and the anchor on 20.
  if (differentResources && selected) {
    bool found = false;
    double earliest = 0;
    for (SchedulerEvent* e : events)
      if (e->IsSharedWithResource(selected) && (!found || e->Start() < earliest)) {
        earliest = e->Start();
        found = true;
      }
    if (found) reference = earliest;
  }
  const double selectionStart = scheduler_->SelectionStart();
  const double delta = selectionStart - reference;
  // The part of the shift below a day, rounded to minutes. The remainder by 1440 lets a fraction
  // just under one day, such as 0.99999, count as whole days; a shift of 1.5 gives 720 and does
  // not.
  const auto minutes = std::llround(std::fabs(std::fmod(delta, 1.0)) * 1440);
  const bool wholeDays = minutes % 1440 == 0;
  storage->BeginUpdate();
  try {
    for (SchedulerEvent* e : events) {
      // Both ends are read before either is set, so the shift starts from the original values and
      // the length is kept.
      const double start = e->Start(), finish = e->Finish();
      e->SetStart(start + delta);
      e->SetFinish(finish + delta);
      e->SetEventType(EventType::etNone);
      // An all-day event cannot keep its form when the shift includes part of a day, so it becomes
      // a timed event of 1/48 day, or 30 minutes, at the selection start.
      if (e->AllDayEvent() && !wholeDays) {
        e->SetAllDayEvent(false);
        e->SetStart(selectionStart);
        e->SetDuration(1.0 / 48);
        if (e->State() == 0) e->SetState(2);
      }
      // Pasted into a resource, events of one resource take it; with no resource selected
      // (a view not grouped by resource) every event keeps its own.
      if (selected && !differentResources) e->SetResourceID(selected->ResourceID());
      // Checked after the times and resource are final. A conflicting event is left out without a
      // message and the rest are still pasted.
      if (scheduler_->CanIntersectEvents() || !e->Conflicts(false)) {
        SchedulerEvent* created = storage->createEvent();
        created->Assign(*e);
        created->Post();
      }
    }
  } catch (...) {
    // Closes the storage update on failure too; events posted before the exception stay.
    storage->EndUpdate();
    throw;
  }
  storage->EndUpdate();
}

bool SchedulerClipboardController::HandleKeyDown(int key, ShiftState shift) {
  // Compares the whole modifier group, so Ctrl+Shift+Insert matches neither case and is left to
  // the caller.
  const bool onlyShift = (shift & (kShiftShift | kShiftCtrl | kShiftAlt)) == kShiftShift;
  const bool onlyCtrl = (shift & (kShiftShift | kShiftCtrl | kShiftAlt)) == kShiftCtrl;
  if (key == kKeyInsert && onlyShift) {
    Paste();
    return true;
  }
  if (key == kKeyInsert && onlyCtrl) {
    Copy();
    return true;
  }
  if (key == kKeyDelete && onlyShift) {
    Cut();
    return true;
  }
  return false;
}

bool SchedulerClipboardController::HandleKeyPress(char16_t character) {
  // Control characters carry the letter's place in the alphabet: 3 is Ctrl+C, 22 is Ctrl+V and 24
  // is Ctrl+X. They count as handled even when nothing was copied or pasted.
  switch (character) {
    case 3:
      Copy();
      return true;
    case 22:
      Paste();
      return true;
    case 24:
      Cut();
      return true;
    default:
      return false;
  }
}

}  // namespace qv::cal
