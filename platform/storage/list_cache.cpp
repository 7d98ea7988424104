// The list cache: a queue of objects in memory over a cache stream and its index.
#include "platform/storage/list_cache.h"

#include <algorithm>
#include <limits>

#include "core/exception.h"
#include "core/file_utils.h"

namespace qv::platform::storage {

namespace {
// Keeps a list of objects either in a plain vector or, once a cache stream is set, in a small ring
// of live objects backed by two streams. The objects stream is an array of fixed records whose
// length defines Count, and the cache stream holds the serialized bytes those records point to.
// Storing an object puts it in the ring only; its bytes are written when a later object takes its
// slot. Reading looks in the ring first, then follows the record and enters the result in the
// ring, which may push out another object. A record of size 0 means that nothing has been written
// for that index.
constexpr int64_t kListRecordSize = 16;  // offset and size of one object in the cache
}  // namespace

ListCache::ListCache() = default;

ListCache::ListCache(const ListCacheCreateParams& params)
    : cacheStream_(params.CacheStream), objectsStream_(params.ObjectsStream), update_(true) {
  if (!cacheStream_ || !objectsStream_) throw core::ArgumentNullException(u"stream");
  // Records sit at fixed positions from the start while objects are appended at the end, so in one
  // stream they would overwrite each other and Count would be wrong.
  if (cacheStream_ == objectsStream_)
    throw core::Exception(u"Caching stream and objects stream must be different streams");
  // At least one slot is needed: EnterQueue takes a remainder by the queue's length.
  queue_.resize(static_cast<size_t>(std::max(params.QueueSize, 1)));
}

ListCache::ListCache(const String& cacheFileName, const String& objectsFileName, int32_t queueSize)
    : update_(true) {
  ownCacheStream_ =
      std::make_unique<core::FileStream>(cacheFileName, core::FileMode::CreateReadWrite);
  cacheFile_ = cacheFileName;
  ownObjectsStream_ =
      std::make_unique<core::FileStream>(objectsFileName, core::FileMode::CreateReadWrite);
  objFile_ = objectsFileName;
  cacheStream_ = ownCacheStream_.get();
  objectsStream_ = ownObjectsStream_.get();
  queue_.resize(static_cast<size_t>(std::max(queueSize, 1)));
}

// Each owned stream is destroyed before its file is deleted, as an open file cannot be deleted on
// every platform. Streams passed in by the caller are left alone.
ListCache::~ListCache() {
  queue_.clear();  // queued objects go without being written
  if (ownObjectsStream_) {
    ownObjectsStream_.reset();
    core::DeleteFileAt(objFile_);
  }
  if (ownCacheStream_) {
    ownCacheStream_.reset();
    core::DeleteFileAt(cacheFile_);
  }
}

int32_t ListCache::Count() const {
  if (!Cached()) return static_cast<int32_t>(objects_.size());
  return static_cast<int32_t>(objectsStream_->Size() / kListRecordSize);
}

ListCache::Record ListCache::ReadRecord(int32_t index) {
  Record r;
  // Widening to 64 bits before multiplying keeps large indexes from overflowing; index 3 starts at
  // byte 48.
  objectsStream_->SetPosition(int64_t{index} * kListRecordSize);
  objectsStream_->ReadBuffer(&r.Offset, 8);
  objectsStream_->ReadBuffer(&r.Size, 8);
  return r;
}

void ListCache::WriteRecord(int32_t index, const Record& record) {
  objectsStream_->SetPosition(int64_t{index} * kListRecordSize);
  objectsStream_->WriteBuffer(&record.Offset, 8);
  objectsStream_->WriteBuffer(&record.Size, 8);
}

ListCache::Slot* ListCache::QueuedSlot(int32_t index) {
  const auto it = queued_.find(index);
  return it == queued_.end() ? nullptr : &queue_[it->second];
}

// Writes an object leaving the ring. Without static size, or on the first write, it is appended:
// with the stream's end at 100 and 40 bytes written, the record becomes offset 100, size 40, and
// bytes of an earlier copy stay behind unreferenced. With static size, a later write goes over the
// old bytes, and only if update_ is set; otherwise changes made in memory are dropped.
void ListCache::Unload(Object& object, int32_t index) {
  Record r = ReadRecord(index);
  if (!staticSize_ || r.Size == 0) {
    const int64_t offset = cacheStream_->Seek(0, core::SeekOrigin::End);
    if (WriteObj) WriteObj(object, *cacheStream_);
    r.Offset = offset;
    r.Size = cacheStream_->Position() - offset;
    WriteRecord(index, r);
  } else if (update_) {
    cacheStream_->SetPosition(r.Offset);
    if (WriteObj) WriteObj(object, *cacheStream_);
    // The rewritten object must end exactly where the old one did, because another object's bytes
    // may follow directly.
    if (cacheStream_->Position() != r.Offset + r.Size)
      throw core::Exception(u"The written object corrupted the consequent object");
  }
}

void ListCache::EnterQueue(std::unique_ptr<Object> object, int32_t index) {
  // The slot just behind the newest holds the oldest object: it is unloaded and the
  // slot becomes the newest, which is the same as every slot moving one place back.
  const size_t n = queue_.size();
  // With three slots and head_ at 0 this picks slot 2, then 1, then 0 again.
  const size_t slot = (head_ + n - 1) % n;
  Slot& s = queue_[slot];
  if (s.Obj) {
    // The slot and its map entry are emptied before the write, so an exception from Unload leaves
    // no entry pointing to a slot without an object.
    std::unique_ptr<Object> evicted = std::move(s.Obj);
    const int32_t evictedIndex = s.Index;
    queued_.erase(evictedIndex);
    s.Index = -1;
    Unload(*evicted, evictedIndex);
  }
  s.Obj = std::move(object);
  s.Index = index;
  queued_[index] = slot;
  head_ = slot;
}

// Discards queued objects from this index on without writing them. head_ stays put; the emptied
// slots are filled again as the ring comes round.
void ListCache::DropQueued(int32_t fromIndex) {
  for (Slot& s : queue_) {
    if (s.Obj && s.Index >= fromIndex) {
      queued_.erase(s.Index);
      s.Obj.reset();
      s.Index = -1;
    }
  }
}

Object* ListCache::Objects(int32_t index) {
  if (index < 0 || index >= Count()) return nullptr;
  if (!Cached()) return objects_[static_cast<size_t>(index)].get();
  // A hit does not move the slot, so objects leave in the order they entered, however often they
  // are asked for.
  if (Slot* s = QueuedSlot(index)) return s->Obj.get();
  const Record r = ReadRecord(index);
  if (r.Size == 0 || !ReadObj) return nullptr;
  cacheStream_->SetPosition(r.Offset);
  std::unique_ptr<Object> object = ReadObj(*cacheStream_);
  // ReadObj must consume exactly the bytes that were written, or the two functions disagree on the
  // format.
  if (cacheStream_->Position() != r.Offset + r.Size)
    throw core::Exception(u"The read object does not match the written object");
  Object* raw = object.get();
  if (raw) EnterQueue(std::move(object), index);
  return raw;
}

void ListCache::SetObjects(int32_t index, std::unique_ptr<Object> object) {
  if (index < 0) throw core::Exception(u"Cannot store an object an a negative index");
  if (!Cached()) {
    if (static_cast<size_t>(index) >= objects_.size())
      objects_.resize(static_cast<size_t>(index) + 1);
    objects_[static_cast<size_t>(index)] = std::move(object);
    return;
  }
  const int32_t count = Count();
  if (protect_ && index < count && ReadRecord(index).Size > 0)
    throw core::Exception(u"Attempt to overwrite an existing object");
  if (index >= count) {
    // Fills the gap with empty records up to and including the new index: with a count of 2 and
    // index 4, three records or 48 bytes are appended. The record has to exist before the object
    // is queued, since Unload reads it.
    const std::vector<uint8_t> zeros(
        static_cast<size_t>((int64_t{index} + 1 - count) * kListRecordSize), 0);
    objectsStream_->Seek(0, core::SeekOrigin::End);
    objectsStream_->WriteBuffer(zeros.data(), static_cast<int64_t>(zeros.size()));
  }
  if (!object) return;
  if (Slot* s = QueuedSlot(index)) {
    // A newer object for the same index replaces the one still waiting in memory.
    queued_.erase(index);
    s->Obj.reset();
    s->Index = -1;
  }
  EnterQueue(std::move(object), index);
}

int32_t ListCache::Add(std::unique_ptr<Object> object) {
  const int32_t index = Count();
  SetObjects(index, std::move(object));
  return index;
}

void ListCache::SetCount(int32_t count) {
  if (count < 0) count = 0;
  if (!Cached()) {
    objects_.resize(static_cast<size_t>(count));
    return;
  }
  const int32_t current = Count();
  if (count > current) {
    // Storing null only extends the records and queues nothing.
    SetObjects(count - 1, nullptr);
  } else if (count < current) {
    // Dropped before the records are cut off, or a later eviction would look for a record past the
    // end.
    DropQueued(count);
    objectsStream_->SetSize(int64_t{count} * kListRecordSize);
  }
}

void ListCache::Exchange(int32_t index1, int32_t index2) {
  const int32_t count = Count();
  if (index1 < 0 || index1 >= count)
    components::ThrowListError(components::kListIndexError, index1);
  if (index2 < 0 || index2 >= count)
    components::ThrowListError(components::kListIndexError, index2);
  if (!Cached()) {
    std::swap(objects_[static_cast<size_t>(index1)], objects_[static_cast<size_t>(index2)]);
    return;
  }
  if (index1 == index2) return;
  // Only the records trade places; the serialized bytes stay where they are. Queued objects must
  // change index too, since Unload finds the record by the slot's index.
  const Record r1 = ReadRecord(index1), r2 = ReadRecord(index2);
  WriteRecord(index1, r2);
  WriteRecord(index2, r1);
  const auto it1 = queued_.find(index1), it2 = queued_.find(index2);
  const bool has1 = it1 != queued_.end(), has2 = it2 != queued_.end();
  // Both slot numbers are copied out before the erasures, which invalidate the iterators.
  const size_t slot1 = has1 ? it1->second : 0, slot2 = has2 ? it2->second : 0;
  queued_.erase(index1);
  queued_.erase(index2);
  if (has1) {
    queue_[slot1].Index = index2;
    queued_[index2] = slot1;
  }
  if (has2) {
    queue_[slot2].Index = index1;
    queued_[index1] = slot2;
  }
}

void ListCache::Clear() {
  if (!Cached()) {
    objects_.clear();
    return;
  }
  cacheStream_->SetSize(0);
  objectsStream_->SetSize(0);
  // The lowest possible index matches every occupied slot.
  DropQueued(std::numeric_limits<int32_t>::min());
}

}  // namespace qv::platform::storage
