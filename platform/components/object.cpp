// Object identity hashes and the list errors.
#include "platform/components/object.h"

#include <mutex>
#include <unordered_map>

namespace qv::platform::components {

namespace {
// The two maps mirror each other, so both change together under Lock. Next is the number tried
// first for a new handle.
struct ObjectHandleTable {
  std::mutex Lock;
  std::unordered_map<int32_t, Object*> Objects;
  std::unordered_map<const Object*, int32_t> Handles;
  int32_t Next = 1;
};
ObjectHandleTable& ObjectHandles() {
  static ObjectHandleTable* table = new ObjectHandleTable;  // outlives static objects
  return *table;
}
}  // namespace

std::atomic<bool> Object::handlesGiven_{false};

// Drops both directions of the mapping; the destructor calls it only when handle_ is set.
void Object::ReleaseHandle() {
  ObjectHandleTable& table = ObjectHandles();
  std::lock_guard lock(table.Lock);
  auto it = table.Handles.find(this);
  if (it == table.Handles.end()) return;
  table.Objects.erase(it->second);
  table.Handles.erase(it);
}

int32_t ObjectHandle(Object* object) {
  if (!object) return 0;
  // Fast path without the lock: this acquire pairs with the release store below, made once both
  // maps hold the entry.
  if (const int32_t known = object->handle_.load(std::memory_order_acquire)) return known;
  ObjectHandleTable& table = ObjectHandles();
  std::lock_guard lock(table.Lock);
  // Another thread may have numbered the object while this one waited for the lock; without this
  // second look it would get two handles.
  if (const int32_t known = object->handle_.load(std::memory_order_relaxed)) return known;
  // Past the last handle, numbering starts again below live handles' gaps.
  int32_t handle = table.Next;
  while (table.Objects.count(handle)) handle = handle == INT32_MAX ? 1 : handle + 1;
  // 2147483647 is followed by 1, so the addition cannot overflow and 0 stays free to mean none.
  table.Next = handle == INT32_MAX ? 1 : handle + 1;
  table.Objects.emplace(handle, object);
  table.Handles.emplace(object, handle);
  Object::handlesGiven_.store(true, std::memory_order_relaxed);
  object->handle_.store(handle, std::memory_order_release);
  return handle;
}

Object* ObjectFromHandle(int64_t handle) {
  // Checked before narrowing, since 4294967297 would otherwise become 1 and could find an
  // unrelated object.
  if (handle <= 0 || handle > INT32_MAX) return nullptr;
  ObjectHandleTable& table = ObjectHandles();
  std::lock_guard lock(table.Lock);
  auto it = table.Objects.find(static_cast<int32_t>(handle));
  return it == table.Objects.end() ? nullptr : it->second;
}

int32_t ExistingObjectHandle(const Object* object) {
  if (!object) return 0;
  ObjectHandleTable& table = ObjectHandles();
  std::lock_guard lock(table.Lock);
  auto it = table.Handles.find(object);
  return it == table.Handles.end() ? 0 : it->second;
}

uint32_t Object::GetHashCode() const {
  // The address folded to 32 bits; objects are at least 8-byte aligned.
  const auto address = reinterpret_cast<uintptr_t>(this);
  // The cast keeps the shift by 35 defined where addresses have 32 bits. Address 0x1000 gives
  // 0x200.
  return static_cast<uint32_t>((address >> 3) ^ (static_cast<uint64_t>(address) >> 35));
}

void ThrowListError(core::StringView pattern, int64_t value) {
  throw ListError(core::Format(pattern, {core::IntToStr(value)}));
}

}  // namespace qv::platform::components
