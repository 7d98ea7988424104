// A list of objects kept mostly serialized in a cache stream: the record cache of the
// report engine and of the cube's spreadsheet export.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/stream.h"
#include "core/strings.h"
#include "platform/components/object.h"

namespace qv::platform::storage {

using components::Object;
using core::String;

struct ListCacheCreateParams {
  core::Stream* CacheStream = nullptr;
  core::Stream* ObjectsStream = nullptr;
  int32_t QueueSize = 0;
};

// A list of objects. In memory mode the objects live in an owning list. In cached mode
// only the last QueueSize objects touched stay in memory; older ones are written by
// WriteObj to the cache stream (a 16-byte record per index in the objects stream holds
// offset and size) and read back by ReadObj when asked for. An object answered by
// Objects belongs to the cache and lives until QueueSize more objects entered the queue.
class ListCache {
 public:
  using WriteObjFunction = std::function<void(Object& object, core::Stream& stream)>;
  using ReadObjFunction = std::function<std::unique_ptr<Object>(core::Stream& stream)>;

  ListCache();
  explicit ListCache(const ListCacheCreateParams& params);
  // Creates (truncating) both files; the cache owns and finally deletes them.
  ListCache(const String& cacheFileName, const String& objectsFileName, int32_t queueSize);
  ListCache(const ListCache&) = delete;
  ListCache& operator=(const ListCache&) = delete;
  ~ListCache();

  int32_t Count() const;
  void SetCount(int32_t count);
  // Null outside 0..Count-1 or for an index without an object.
  Object* Objects(int32_t index);
  // Takes ownership of `object`.
  void SetObjects(int32_t index, std::unique_ptr<Object> object);
  int32_t Add(std::unique_ptr<Object> object);
  Object* First() { return Objects(0); }
  Object* Last() { return Objects(Count() - 1); }
  void Exchange(int32_t index1, int32_t index2);
  void Clear();

  bool UpdateWhenUnload() const { return update_; }
  void SetUpdateWhenUnload(bool on) { update_ = on; }
  bool Protect() const { return protect_; }
  void SetProtect(bool on) { protect_ = on; }
  bool StaticSize() const { return staticSize_; }
  void SetStaticSize(bool on) { staticSize_ = on; }
  bool Cached() const { return cacheStream_ != nullptr; }

  WriteObjFunction WriteObj;
  ReadObjFunction ReadObj;

 private:
  struct Record {
    int64_t Offset = 0;
    int64_t Size = 0;
  };
  struct Slot {
    std::unique_ptr<Object> Obj;
    int32_t Index = -1;
  };

  Record ReadRecord(int32_t index);
  void WriteRecord(int32_t index, const Record& record);
  void EnterQueue(std::unique_ptr<Object> object, int32_t index);
  void Unload(Object& object, int32_t index);
  void DropQueued(int32_t fromIndex);
  Slot* QueuedSlot(int32_t index);

  std::vector<std::unique_ptr<Object>> objects_;  // the memory mode's objects
  core::Stream* cacheStream_ = nullptr;
  core::Stream* objectsStream_ = nullptr;
  std::unique_ptr<core::Stream> ownCacheStream_;
  std::unique_ptr<core::Stream> ownObjectsStream_;
  String cacheFile_;
  String objFile_;
  // The queue as a ring: head_ is the newest slot, older ones follow.
  std::vector<Slot> queue_;
  size_t head_ = 0;
  std::unordered_map<int32_t, size_t> queued_;  // index -> slot
  bool update_ = false;
  bool protect_ = false;
  bool staticSize_ = false;
};

}  // namespace qv::platform::storage
