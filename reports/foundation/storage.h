// Storage building blocks of the engine and the exports: a memory stream in fixed-size
// blocks, a write-only buffering stream and growable arrays of 80-bit floating-point
// values; the list cache is platform/storage's.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/stream.h"
#include "platform/storage/list_cache.h"
#include "reports/foundation/lists.h"

namespace qv::report::foundation {

using platform::storage::ListCache;
using platform::storage::ListCacheCreateParams;

// The errors of this unit are plain exceptions (core::Exception) with these texts.
inline constexpr char16_t kOutOfBoundsError[] = u"%d is out of bounds [%d, %d]";

// A memory stream written in blocks of 2^shift bytes (shift 1 to 12).
class BlockStream : public core::MemoryStream {
 public:
  explicit BlockStream(int32_t shift);

  int32_t BlockShift() const { return shift_; }
  int32_t BlockSize() const { return 1 << shift_; }
  // The index of the block being filled.
  int64_t CurrentBlock() { return Size() >> shift_; }
  int64_t BlocksCount();
  // Fills with `value` up to the next block boundary.
  void EndBlock(uint8_t value);
  // Writes `value` `count` times (1 to 2,147,483,647).
  void Fill(uint8_t value, int64_t count);
  // The address of a block's first byte (valid until the next write).
  uint8_t* GetBlockData(int64_t index);
  int32_t GetBlockSize(int64_t index);
  // Writes the low `count` bytes (1 to 4) of `value`, least significant first, at the
  // end of the stream and answers their address (valid until the next write).
  uint8_t* Imm(uint32_t value, int32_t count);

 private:
  int32_t shift_;
};

// A write-only stream that collects small writes into chunks for an inner stream.
class CachedStream : public core::Stream {
 public:
  CachedStream(core::Stream* stream, bool deleteOnDestroy);
  ~CachedStream() override;
  CachedStream(const CachedStream&) = delete;
  CachedStream& operator=(const CachedStream&) = delete;

  // Always raises "TrfCachedStream does not support reading".
  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  // Writes out the cache, then seeks the inner stream.
  int64_t Seek(int64_t offset, core::SeekOrigin origin) override;
  int32_t CacheSize() const { return static_cast<int32_t>(chunk_.size()); }
  // Allowed only while nothing waits in the cache.
  void SetCacheSize(int32_t size);
  void Flush();

 private:
  core::Stream* stream_;
  bool deleteOnDestroy_;
  std::vector<uint8_t> chunk_;
  size_t used_ = 0;
};

// The array family: items of ItemSize bytes with a count and a capacity.
class Array {
 public:
  using CompareFunction = std::function<int(const void* a, const void* b)>;

  Array() = default;
  Array(const Array&) = delete;
  Array& operator=(const Array&) = delete;
  virtual ~Array() = default;

  virtual bool Zero() const = 0;
  virtual void SetZero(bool on) = 0;
  virtual int32_t ItemSize() const = 0;
  virtual int32_t Count() const = 0;
  virtual void SetCount(int32_t count) = 0;
  virtual void* ItemPointer(int32_t index) = 0;
  virtual void Clear();
  virtual void Exchange(int32_t index1, int32_t index2);
  virtual void Delete(int32_t index);
  // Quicksort of items lowest..highest (inclusive) by item address.
  virtual void Sort(const CompareFunction& compare, int32_t lowest, int32_t highest);

 protected:
  // Raises core::ArgumentOutOfRangeException "Index out of bounds" outside 0..Count-1.
  void CheckIndex(int32_t index) const;
};

class BaseArray : public Array {
 public:
  int32_t Count() const override { return count_; }
  void SetCount(int32_t count) override;
  int32_t Capacity() const { return capacity_; }
  virtual void SetCapacity(int32_t capacity);
  void Clear() override;
  void Delete(int32_t index) override;

 protected:
  // Grows by a quarter above 64 items, by 16 above 8, else by 4.
  virtual void Enlarge();
  // Moves items [from, count) by `delta` places (+1 to insert, -1 to delete).
  virtual void ShiftItems(int32_t from, int32_t delta);

  int32_t count_ = 0;
  int32_t capacity_ = 0;
};

// Items are 80-bit extended floating-point values, 10 bytes each.
class ExtArrayBase : public BaseArray {
 public:
  int32_t ItemSize() const override { return 10; }
  void Append(long double value);
  // Before `index` (which must be below the count).
  void Insert(int32_t index, long double value);
  virtual long double GetItem(int32_t index) = 0;
  virtual void SetItem(int32_t index, long double value) = 0;
};

class ExtArray : public ExtArrayBase {
 public:
  explicit ExtArray(bool zero = false) : zero_(zero) {}
  bool Zero() const override { return zero_; }
  void SetZero(bool on) override { zero_ = on; }
  void* ItemPointer(int32_t index) override;
  void SetCapacity(int32_t capacity) override;
  long double GetItem(int32_t index) override;
  void SetItem(int32_t index, long double value) override;
  void Clear() override;
  // The raw bytes, capacity items of 10 bytes.
  const std::vector<uint8_t>& Bytes() const { return bytes_; }

 protected:
  void ShiftItems(int32_t from, int32_t delta) override;

 private:
  std::vector<uint8_t> bytes_;
  bool zero_;
};

// Values with an object each (owned when FreeObjects).
class ExtendedObjectList : public ExtArray {
 public:
  explicit ExtendedObjectList(bool freeObjects = false) : freeObjects_(freeObjects) {}
  ~ExtendedObjectList() override;

  void AppendObject(Object* object, long double value);
  void InsertObject(int32_t index, Object* object, long double value);
  Object* GetObject(int32_t index);
  void SetObject(int32_t index, Object* object);
  void Exchange(int32_t index1, int32_t index2) override;
  void Clear() override;
  // Sorts by value, comparing values rounded to hundredths.
  void SortList();
  bool FreeObjects() const { return freeObjects_; }
  void SetFreeObjects(bool on) { freeObjects_ = on; }

 protected:
  void ShiftItems(int32_t from, int32_t delta) override;

 private:
  std::vector<Object*> objects_;
  bool freeObjects_;
};

}  // namespace qv::report::foundation
