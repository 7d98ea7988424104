// Block and cached streams and the extended-value arrays.
#include "reports/foundation/storage.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "core/exception.h"
#include "core/file_utils.h"

namespace qv::report::foundation {

namespace {

// Implements a block-oriented memory stream, a write buffer in front of another stream, and arrays
// that keep each long double as ten raw bytes. The array classes are layered: Array sorts and
// exchanges through virtual item access, BaseArray manages count and capacity, ExtArray owns the
// bytes, and ExtendedObjectList keeps an object pointer beside each value. Inserting and deleting
// depend on order, because ShiftItems expects the count from before the change. The assertion
// stops the build where long double lacks the 64-bit mantissa that the ten-byte copies rely on.
static_assert(std::numeric_limits<long double>::digits == 64,
              "extended values are the 80-bit x87 format");

[[noreturn]] void ThrowOutOfBounds(int64_t value, int64_t low, int64_t high) {
  throw core::Exception(core::Format(
      kOutOfBoundsError, {core::IntToStr(value), core::IntToStr(low), core::IntToStr(high)}));
}

}  // namespace

// ---- BlockStream ----

BlockStream::BlockStream(int32_t shift) : shift_(shift) {
  // Blocks run from 2 bytes (shift 1) to 4096 (shift 12); the power of two lets the other methods
  // divide by shifting and take remainders by masking.
  if (shift < 1 || shift > 12) ThrowOutOfBounds(shift, 1, 12);
}

int64_t BlockStream::BlocksCount() {
  const int64_t size = Size();
  // A partly filled last block counts: 1000 bytes with shift 9 give 1 full block plus a rest of
  // 488, so 2.
  return (size >> shift_) + ((size & (BlockSize() - 1)) != 0 ? 1 : 0);
}

void BlockStream::EndBlock(uint8_t value) {
  // With 512-byte blocks and 1000 bytes written, rest is 488 and 24 bytes are added; on a
  // boundary, or when empty, nothing is written.
  const int64_t rest = Size() & (BlockSize() - 1);
  if (rest != 0) Fill(value, BlockSize() - rest);
}

void BlockStream::Fill(uint8_t value, int64_t count) {
  if (count < 1 || count > 2147483647) ThrowOutOfBounds(count, 1, 2147483647);
  // The bytes are appended wherever the stream's position stood before.
  Seek(0, core::SeekOrigin::End);
  const std::vector<uint8_t> bytes(static_cast<size_t>(count), value);
  WriteBuffer(bytes.data(), count);
}

uint8_t* BlockStream::GetBlockData(int64_t index) {
  const int64_t count = BlocksCount();
  // An empty stream has no valid index; even 0 raises, with [0, -1] as the range.
  if (index < 0 || index >= count) ThrowOutOfBounds(index, 0, count - 1);
  return Data().data() + (index << shift_);
}

int32_t BlockStream::GetBlockSize(int64_t index) {
  const int64_t count = BlocksCount();
  if (index < 0 || index >= count) ThrowOutOfBounds(index, 0, count - 1);
  const int64_t rest = Size() - (index << shift_);
  return static_cast<int32_t>(std::min<int64_t>(rest, BlockSize()));
}

uint8_t* BlockStream::Imm(uint32_t value, int32_t count) {
  if (count < 1 || count > 4) ThrowOutOfBounds(count, 1, 4);
  uint8_t bytes[4];
  // 0x1234 with count 2 is stored as 0x34, 0x12; the bits above the requested bytes are dropped
  // without an error.
  for (int32_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
  const int64_t at = Seek(0, core::SeekOrigin::End);
  WriteBuffer(bytes, count);
  // The address is taken after the write, since growing the buffer may move it.
  return Data().data() + at;
}

// ---- CachedStream ----

CachedStream::CachedStream(core::Stream* stream, bool deleteOnDestroy)
    : stream_(stream), deleteOnDestroy_(deleteOnDestroy), chunk_(4096) {
  if (!stream_) throw core::ArgumentNullException(u"stream");
}

CachedStream::~CachedStream() {
  try {
    Flush();
  } catch (const core::Exception&) {
    // Nothing can report a failed write from a destructor; Flush first to see it.
  }
  // Comes after the flush, which still writes to the inner stream.
  if (deleteOnDestroy_) delete stream_;
}

int64_t CachedStream::Read(void*, int64_t) {
  throw core::Exception(core::Format(u"%s does not support reading", {u"TrfCachedStream"}));
}

int64_t CachedStream::Write(const void* buffer, int64_t count) {
  if (count <= 0) return 0;
  const auto* p = static_cast<const uint8_t*>(buffer);
  int64_t left = count;
  while (left > 0) {
    // With 4000 of 4096 bytes used, a write of 200 copies 96, flushes, then keeps the other 104.
    const size_t n = std::min<size_t>(static_cast<size_t>(left), chunk_.size() - used_);
    std::memcpy(chunk_.data() + used_, p, n);
    used_ += n;
    p += n;
    left -= static_cast<int64_t>(n);
    // Flushing as soon as the chunk is full leaves room at the top of the loop, so n is at least 1
    // and the loop ends.
    if (used_ == chunk_.size()) Flush();
  }
  return count;
}

int64_t CachedStream::Seek(int64_t offset, core::SeekOrigin origin) {
  // The waiting bytes belong at the inner stream's current position, so they go out before it
  // moves.
  Flush();
  return stream_->Seek(offset, origin);
}

void CachedStream::SetCacheSize(int32_t size) {
  if (used_ != 0)
    throw core::Exception(u"Changing cache size is allowed only when the cache is empty");
  // A cache of 0 bytes would leave Write without room to make progress.
  if (size < 1) ThrowOutOfBounds(size, 1, std::numeric_limits<int32_t>::max());
  chunk_.assign(static_cast<size_t>(size), 0);
}

void CachedStream::Flush() {
  if (used_ == 0) return;
  const size_t n = used_;
  // Reset before the write: if WriteBuffer throws, the chunk counts as empty and the destructor
  // does not send it again.
  used_ = 0;
  stream_->WriteBuffer(chunk_.data(), static_cast<int64_t>(n));
}

// ---- arrays ----

void Array::CheckIndex(int32_t index) const {
  if (index < 0 || index >= Count())
    throw core::ArgumentOutOfRangeException(u"Index out of bounds");
}

void Array::Clear() {
  SetCount(0);
}

void Array::Exchange(int32_t index1, int32_t index2) {
  CheckIndex(index1);
  CheckIndex(index2);
  if (index1 == index2) return;
  const auto size = static_cast<size_t>(ItemSize());
  std::vector<uint8_t> temp(size);
  std::memcpy(temp.data(), ItemPointer(index1), size);
  std::memcpy(ItemPointer(index1), ItemPointer(index2), size);
  std::memcpy(ItemPointer(index2), temp.data(), size);
}

void Array::Delete(int32_t index) {
  CheckIndex(index);
  const auto size = static_cast<size_t>(ItemSize());
  for (int32_t i = index; i + 1 < Count(); ++i)
    std::memcpy(ItemPointer(i), ItemPointer(i + 1), size);
  // The count drops last, because ItemPointer may check its index against the count and the loop
  // still reads the old last item.
  SetCount(Count() - 1);
}

void Array::Sort(const CompareFunction& compare, int32_t lowest, int32_t highest) {
  if (!compare) return;
  lowest = std::max(lowest, 0);
  highest = std::min(highest, Count() - 1);
  const auto size = static_cast<size_t>(ItemSize());
  // A copy, because exchanges can move the pivot item; one buffer serves all recursion levels, as
  // each pass reloads it before partitioning.
  std::vector<uint8_t> pivot(size);
  // Sorts the smaller part by recursion and loops on the larger one, so the depth stays
  // logarithmic whatever the input.
  std::function<void(int32_t, int32_t)> sort = [&](int32_t lo, int32_t hi) {
    while (lo < hi) {
      std::memcpy(pivot.data(), ItemPointer(lo + (hi - lo) / 2), size);
      int32_t i = lo, j = hi;
      do {
        while (compare(ItemPointer(i), pivot.data()) < 0) ++i;
        while (compare(ItemPointer(j), pivot.data()) > 0) --j;
        if (i <= j) {
          // The virtual Exchange lets ExtendedObjectList move its objects along with the values.
          if (i != j) Exchange(i, j);
          ++i;
          --j;
        }
      } while (i <= j);
      if (j - lo < hi - i) {
        sort(lo, j);
        lo = i;
      } else {
        sort(i, hi);
        hi = j;
      }
    }
  };
  sort(lowest, highest);
}

void BaseArray::SetCount(int32_t count) {
  if (count < 0) count = 0;
  if (count > capacity_) SetCapacity(count);
  count_ = count;
}

void BaseArray::SetCapacity(int32_t capacity) {
  // Capacity is held at the count or above, so a request below it cannot drop items.
  capacity_ = std::max(capacity, count_);
}

void BaseArray::Clear() {
  // The count goes first, or SetCapacity would keep room for the old items.
  count_ = 0;
  SetCapacity(0);
}

void BaseArray::Delete(int32_t index) {
  CheckIndex(index);
  ShiftItems(index + 1, -1);
  --count_;
}

void BaseArray::Enlarge() {
  // Starting empty, the capacities run 4, 8, 12, 28, 44, 60, 76, 95.
  const int32_t delta = capacity_ > 64 ? capacity_ / 4 : capacity_ > 8 ? 16 : 4;
  SetCapacity(capacity_ + delta);
}

void BaseArray::ShiftItems(int32_t, int32_t) {}

void ExtArrayBase::Append(long double value) {
  if (count_ == capacity_) Enlarge();
  // Raised before SetItem, whose index check would otherwise refuse the new last place, but after
  // Enlarge, which preserves only counted items.
  ++count_;
  SetItem(count_ - 1, value);
}

void ExtArrayBase::Insert(int32_t index, long double value) {
  CheckIndex(index);
  if (count_ == capacity_) Enlarge();
  // Works with the old count as the end of the range; the spare item secured above takes the last
  // value.
  ShiftItems(index, 1);
  ++count_;
  SetItem(index, value);
}

void* ExtArray::ItemPointer(int32_t index) {
  CheckIndex(index);
  return bytes_.data() + static_cast<size_t>(index) * 10;
}

void ExtArray::SetCapacity(int32_t capacity) {
  capacity = std::max(capacity, count_);
  // Measured by count, not old capacity, so every spare slot gets the fill: zeros, or 0xFF bytes,
  // which read back as NaN.
  const size_t oldBytes = static_cast<size_t>(count_) * 10;
  bytes_.resize(static_cast<size_t>(capacity) * 10);
  if (bytes_.size() > oldBytes)
    std::memset(bytes_.data() + oldBytes, zero_ ? 0x00 : 0xFF, bytes_.size() - oldBytes);
  capacity_ = capacity;
}

long double ExtArray::GetItem(int32_t index) {
  long double v = 0;
  // Only ten bytes are stored, while long double can be wider; memcpy also copes with items lying
  // at unaligned multiples of 10.
  std::memcpy(&v, ItemPointer(index), 10);
  return v;
}

void ExtArray::SetItem(int32_t index, long double value) {
  std::memcpy(ItemPointer(index), &value, 10);
}

void ExtArray::Clear() {
  count_ = 0;
  bytes_.clear();
  capacity_ = 0;
}

void ExtArray::ShiftItems(int32_t from, int32_t delta) {
  const size_t begin = static_cast<size_t>(from) * 10;
  const size_t end = static_cast<size_t>(count_) * 10;
  if (delta > 0)
    std::memmove(bytes_.data() + begin + 10, bytes_.data() + begin, end - begin);
  else
    std::memmove(bytes_.data() + begin - 10, bytes_.data() + begin, end - begin);
}

ExtendedObjectList::~ExtendedObjectList() {
  // Needed here because the base classes know nothing of the objects; within a destructor the call
  // resolves to this class's Clear.
  Clear();
}

void ExtendedObjectList::AppendObject(Object* object, long double value) {
  Append(value);
  // Values added through plain Append have no object entry yet, so the gap is padded with null.
  objects_.resize(static_cast<size_t>(count_), nullptr);
  objects_[static_cast<size_t>(count_ - 1)] = object;
}

void ExtendedObjectList::InsertObject(int32_t index, Object* object, long double value) {
  // Insert calls this class's ShiftItems, which opens a null slot at index for the next line to
  // fill.
  Insert(index, value);
  objects_[static_cast<size_t>(index)] = object;
}

Object* ExtendedObjectList::GetObject(int32_t index) {
  CheckIndex(index);
  return static_cast<size_t>(index) < objects_.size() ? objects_[static_cast<size_t>(index)]
                                                      : nullptr;
}

void ExtendedObjectList::SetObject(int32_t index, Object* object) {
  CheckIndex(index);
  objects_.resize(std::max(objects_.size(), static_cast<size_t>(count_)), nullptr);
  objects_[static_cast<size_t>(index)] = object;
}

void ExtendedObjectList::Exchange(int32_t index1, int32_t index2) {
  // Goes first because it checks both indexes before the object list is touched.
  ExtArray::Exchange(index1, index2);
  objects_.resize(std::max(objects_.size(), static_cast<size_t>(count_)), nullptr);
  std::swap(objects_[static_cast<size_t>(index1)], objects_[static_cast<size_t>(index2)]);
}

void ExtendedObjectList::Clear() {
  if (freeObjects_)
    for (Object* o : objects_) delete o;
  objects_.clear();
  ExtArray::Clear();
}

void ExtendedObjectList::ShiftItems(int32_t from, int32_t delta) {
  ExtArray::ShiftItems(from, delta);
  // Pads to the count before the change, so positions match the values; a delete passes index + 1
  // as from, hence the erase at from - 1.
  objects_.resize(static_cast<size_t>(count_), nullptr);
  if (delta > 0)
    objects_.insert(objects_.begin() + from, nullptr);
  else
    objects_.erase(objects_.begin() + from - 1);
}

void ExtendedObjectList::SortList() {
  Sort(
      [](const void* a, const void* b) {
        long double x = 0, y = 0;
        std::memcpy(&x, a, 10);
        std::memcpy(&y, b, 10);
        // 1.231 and 1.234 both become 123 and compare equal; the sort is not stable, so their
        // final order is not fixed.
        const long double rx = std::nearbyint(x * 100), ry = std::nearbyint(y * 100);
        return rx > ry ? 1 : rx < ry ? -1 : 0;
      },
      0, Count() - 1);
}

}  // namespace qv::report::foundation
