// The records a sheet reader makes in batches (rows, cells, values as its scan of a part finds
// them), used again and again.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace qv::sheet {

// Records used again and again: emptied, they are kept with their texts' and lists' room, so
// that the next use (a worker's next batch, the next row) makes its records in the same ones.
template <typename Record>
class ReusedRecords {
 public:
  // The next record: a new one, or a kept one that `renew` makes fresh.
  template <typename Renew>
  Record& Next(Renew&& renew) {
    if (used_ == made_) {
      ++used_, ++made_;
      return records_.emplace_back();
    }
    Record& record = records_[used_++];
    renew(record);
    return record;
  }
  Record& back() { return records_[used_ - 1]; }
  void pop_back() { --used_; }
  // Back to the first `count` records: what a row left to another way of reading had made is
  // taken back.
  void TakeBack(size_t count) { used_ = std::min(used_, count); }
  void clear() { used_ = 0; }
  size_t size() const { return used_; }
  Record& operator[](size_t i) { return records_[i]; }
  Record* begin() { return records_.data(); }
  Record* end() { return records_.data() + used_; }
  const Record* begin() const { return records_.data(); }
  const Record* end() const { return records_.data() + used_; }

 private:
  std::vector<Record> records_;
  size_t used_ = 0;
  size_t made_ = 0;  // records_.size(), kept so as not to divide by the record's size
};

}  // namespace qv::sheet
