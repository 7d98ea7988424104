// The calendar document: header, record stream, older versions and the restore of the
// previous content when a load fails.
#include <cmath>
#include <cstring>

#include "calendar/storage/data_controller.h"
#include "calendar/storage/scheduler_storage.h"
#include "calendar/time/scheduler_exception.h"
#include "core/file_utils.h"
#include "core/stream.h"

namespace qv::cal {

namespace scheduler_document_detail {

// Writes and reads the storage's events as one binary document: a length-prefixed signature, a
// version and the data controller's record stream. Around a save the events hand their records to
// the data controller and take them back by position; a load fills fresh events through the same
// exchange. Loading first saves the present content to memory, then clears and reads, and reads
// the saved copy back if that fails. Copying between storages and the file methods go through the
// same pair of stream methods.
constexpr char kSignature[] = "deDovezudod";
constexpr int32_t kSignatureLength = 11;
constexpr char kRecordStreamSignature[] = "DataController1";

// Puts the bytes together lowest first, so the result does not depend on the machine's byte order:
// 0B 00 00 00 gives 11.
int32_t ReadInt32(core::Stream& stream) {
  uint8_t b[4];
  stream.ReadBuffer(b, 4);
  return static_cast<int32_t>(uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) |
                              (uint32_t(b[3]) << 24));
}

// Whether "DataController1" and an int32 follow; reads them (the count into `count`).
bool ReadRecordStreamStart(core::Stream& stream, int32_t& count) {
  const int64_t left = stream.Size() - stream.Position();
  // Length, name and count take 4 + 15 + 4 = 23 bytes. A shorter rest returns false with the
  // position unmoved; the later failures leave it moved, so callers set it back.
  if (left < 4 + 15 + 4) return false;
  if (ReadInt32(stream) != 15) return false;
  char name[15];
  stream.ReadBuffer(name, 15);
  if (std::memcmp(name, kRecordStreamSignature, 15) != 0) return false;
  count = ReadInt32(stream);
  return true;
}

}  // namespace scheduler_document_detail

namespace sdd = scheduler_document_detail;

core::Variant SchedulerStorage::GenerateEventID(EventRecord* record) {
  // Counted IDs; past the largest 32-bit ID the lowest one no event holds is taken.
  int64_t id = eventIDCounter_;
  if (id < 0 || id > INT32_MAX) {
    std::vector<int64_t> used;
    for (const EventList* list : {&eventsList_, &newEvents_})
      for (SchedulerEvent* e : list->Items()) {
        int64_t v = 0;
        if (e->GetID().TryAsInt64(v)) used.push_back(v);
      }
    // In sorted order one pass finds the gap: with 0, 1 and 3 in use, id climbs to 2 and the walk
    // stops at 3. Duplicates and negative values leave it unchanged.
    std::sort(used.begin(), used.end());
    id = 0;
    for (int64_t v : used) {
      if (v == id) ++id;
      if (v > id) break;
    }
  } else {
    ++eventIDCounter_;
  }
  if (record) record->RecordID = static_cast<int32_t>(id);
  return core::Variant(static_cast<int32_t>(id));
}

void CustomSchedulerStorage::MoveEventsToRecords() {
  // Drops events marked as removed first, so that they are not written and record i belongs to
  // event i.
  CompactEventLists();
  dataController_->ClearRecords();
  for (SchedulerEvent* e : eventsList_.Items()) {
    if (e->record_) {
      int64_t id = 0;
      // The stream carries the ID through RecordID, from which MoveRecordsToEvents sets it again.
      // An ID that is no integer leaves RecordID as it was.
      if (e->id_.TryAsInt64(id)) e->record_->RecordID = static_cast<int32_t>(id);
    }
    e->index_ = dataController_->AppendRecord(std::move(e->record_));
  }
}

void CustomSchedulerStorage::MoveRecordsToEvents() {
  int64_t counter = 0;
  auto& items = eventsList_.Items();
  // Runs from the last event to the first, so taking a record out can only shift positions that
  // are already done.
  for (size_t i = items.size(); i-- > 0;) {
    SchedulerEvent* e = items[i];
    e->index_ = static_cast<int32_t>(i);
    if (i >= size_t(dataController_->RecordCount())) continue;
    e->record_ = dataController_->RemoveRecord(static_cast<int32_t>(i));
    if (e->record_) {
      // One past the highest ID, so IDs 3, 7 and 5 give 8 and no records give 0. The sum is made
      // in 64 bits because the largest 32-bit ID plus one would overflow.
      counter = std::max(counter, int64_t(e->record_->RecordID) + 1);
      e->SetID(core::Variant(e->record_->RecordID));
    }
    e->isDataValid_ = false;
  }
  dataController_->ClearRecords();
  eventIDCounter_ = counter;
  InvalidateIDIndex();
}

void SchedulerStorage::SaveToStream(core::Stream& stream) {
  uint8_t header[4 + sdd::kSignatureLength + 8];
  const uint32_t length = sdd::kSignatureLength;
  for (int i = 0; i < 4; ++i) header[i] = uint8_t(length >> (8 * i));
  std::memcpy(header + 4, sdd::kSignature, sdd::kSignatureLength);
  const double version = kDocumentVersion;
  std::memcpy(header + 4 + sdd::kSignatureLength, &version, 8);
  stream.WriteBuffer(header, sizeof(header));
  MoveEventsToRecords();
  try {
    dataController_->SaveToStream(stream);
  } catch (...) {
    // The events gave up their records above; without this a failed write would leave them empty.
    MoveRecordsToEvents();
    throw;
  }
  MoveRecordsToEvents();
}

// Returns -1 for a header with no usable record stream behind it and 0 when nothing is recognised.
// The position ends behind the version if there is a header, otherwise where it began.
double SchedulerStorage::DetectStreamVersion(core::Stream& stream) {
  const int64_t start = stream.Position();
  const int64_t left = stream.Size() - start;
  if (left > 15) {
    char signature[sdd::kSignatureLength];
    if (sdd::ReadInt32(stream) == sdd::kSignatureLength) {
      stream.ReadBuffer(signature, sdd::kSignatureLength);
      if (std::memcmp(signature, sdd::kSignature, sdd::kSignatureLength) == 0) {
        double version = 0;
        uint8_t bytes[8];
        stream.ReadBuffer(bytes, 8);
        std::memcpy(&version, bytes, 8);
        const int64_t afterVersion = stream.Position();
        int32_t count = 0;
        if (!sdd::ReadRecordStreamStart(stream, count) || !std::isfinite(version)) version = -1;
        // Goes back to the start of the record stream, since the data controller reads that part
        // itself.
        stream.SetPosition(afterVersion);
        return version;
      }
    }
  }
  stream.SetPosition(start);
  int32_t count = 0;
  const bool found = sdd::ReadRecordStreamStart(stream, count);
  stream.SetPosition(start);
  if (!found) return 0;
  // Without a header the number of internal fields tells the version. The field table holds 15
  // fields of 1.0, 17 up to 2.0 and 22 up to 3.0, so a count of 20 with 3 custom fields means 2.0.
  const int64_t internal = int64_t(count) - CustomFields().Count();
  if (internal == 15) return 1.0;
  if (internal == 17) return 2.0;
  if (internal == 22) return 3.0;
  return kDocumentVersion;
}

void SchedulerStorage::ReadDocument(core::Stream& stream) {
  const double version = DetectStreamVersion(stream);
  if (version < 0) RaiseSchedulerError(CalendarText(u"scxInvalidStreamFormat"));
  const bool older = version < kDocumentVersion;
  // An older stream lacks the later fields, so they are taken away for the read and created again
  // afterwards, on failure too.
  if (older) RemoveNewerInternalFields(version);
  try {
    dataController_->LoadFromStream(stream);
    const int32_t count = dataController_->RecordCount();
    eventsList_.Items().reserve(eventsList_.Items().size() + size_t(count));
    // The records go behind the events a refused deletion may have left.
    for (int32_t i = 0; i < count; ++i) eventsList_.Add(new SchedulerEvent(this, nullptr));
    // The number of events that were there before this read: 5 in the list after adding 3 gives 2.
    const size_t first = eventsList_.Items().size() - size_t(count);
    if (first > 0) {
      // Earlier events keep their records: they go first, so record i lands on event i.
      std::vector<std::unique_ptr<EventRecord>> kept;
      for (size_t i = 0; i < first; ++i) kept.push_back(std::move(eventsList_.Items()[i]->record_));
      dataController_->PrependRecords(std::move(kept));
    }
    MoveRecordsToEvents();
    for (SchedulerEvent* e : eventsList_.Items()) NotifyListeners(e, false, false);
  } catch (...) {
    if (older) CreateInternalFields(version);
    throw;
  }
  if (older) CreateInternalFields(version);
}

void SchedulerStorage::LoadFromStream(core::Stream& stream) {
  BeginUpdate();
  core::MemoryStream backup;
  try {
    SaveToStream(backup);
  } catch (...) {
    EndUpdate();
    throw;
  }
  try {
    // Within the batch the cleared events are only marked and listed; the outermost EndUpdate
    // destroys them.
    Clear();
    ReadDocument(stream);
  } catch (...) {
    // The previous content comes back; the caller reports the error.
    try {
      // Removes what the failed read may already have added before the backup is read.
      Clear();
      backup.SetPosition(0);
      ReadDocument(backup);
    } catch (...) {
    }
    EndUpdate();
    // The inner handler has ended by now, so this passes on the first error and not one from
    // reading the backup.
    throw;
  }
  EndUpdate();
}

void SchedulerStorage::SaveToFile(const String& fileName) {
  // The document is complete in memory before the file is touched, so an error while saving leaves
  // an existing file as it was.
  core::MemoryStream stream;
  SaveToStream(stream);
  core::WriteFileAtomic(fileName, stream.Data());
}

void SchedulerStorage::LoadFromFile(const String& fileName) {
  core::FileStream stream(fileName, core::FileMode::OpenRead);
  LoadFromStream(stream);
}

void SchedulerStorage::Assign(SchedulerStorage& source) {
  if (&source == this) return;
  core::MemoryStream stream;
  source.SaveToStream(stream);
  // Loading starts at the current position, which is the end after writing.
  stream.SetPosition(0);
  LoadFromStream(stream);
}

}  // namespace qv::cal
