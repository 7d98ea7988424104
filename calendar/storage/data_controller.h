// The storage's record store: the records handed to it while a document is written or
// read, and the record stream itself.
#pragma once

#include <memory>
#include <vector>

#include "calendar/storage/record_stream.h"

namespace qv::core {
class Stream;
}

namespace qv::cal {

class CustomSchedulerStorage;

class DataController {
 public:
  explicit DataController(CustomSchedulerStorage* owner) : owner_(owner) {}

  void BeginUpdate() { ++lockCount_; }
  void EndUpdate() {
    if (lockCount_ > 0) --lockCount_;
  }
  int32_t LockCount() const { return lockCount_; }

  // A record as the last one (null: an absent record); returns its index.
  int32_t AppendRecord(std::unique_ptr<EventRecord> record);
  std::unique_ptr<EventRecord> RemoveRecord(int32_t index);
  int32_t RecordCount() const { return static_cast<int32_t>(records_.size()); }
  void ClearRecords() { records_.clear(); }
  void PrependRecords(std::vector<std::unique_ptr<EventRecord>> records) {
    records.insert(records.end(), std::make_move_iterator(records_.begin()),
                   std::make_move_iterator(records_.end()));
    records_ = std::move(records);
  }

  // The record stream of the storage's columns and the records held.
  void SaveToStream(core::Stream& stream);
  // Replaces the records held with those of the stream; the columns must match.
  void LoadFromStream(core::Stream& stream);

 private:
  CustomSchedulerStorage* owner_;
  int32_t lockCount_ = 0;
  std::vector<std::unique_ptr<EventRecord>> records_;
};

}  // namespace qv::cal
