// The chunked heap, the list hash table and the digest list.
#include "reports/foundation/heap.h"

#include <cstring>
#include <new>
#include <random>

#include "core/exception.h"
#include "platform/text/case_mapping.h"

namespace qv::report::foundation {

namespace {

// Hands out memory by moving a pointer through large chunks, and builds a chained integer table on
// top of it, beside a plain list of digests. GetMem opens a new chunk when the current one cannot
// hold the request, and nothing is given back before the Heap is destroyed. ListHashTable keeps
// its chain heads in one heap and its entries in another, so pointers to them stay valid as long
// as the table.
constexpr size_t kHeapAlignment = alignof(std::max_align_t) > 8 ? alignof(std::max_align_t) : 8;

size_t AlignUp(size_t n) {
  // The mask works because the alignment is a power of two: with 16, a size of 20 gives 35 & ~15 =
  // 32.
  return (n + kHeapAlignment - 1) & ~(kHeapAlignment - 1);
}

uint32_t ChunkSizeFor(int32_t baseSize) {
  if (baseSize <= 0) return 1048576;
  // Base size 12 gives 1024 / 12 * 12 = 1020, times 1024, so a chunk is a whole multiple of the
  // base size.
  if (baseSize < 1024) return static_cast<uint32_t>(1024 / baseSize * baseSize) * 1024u;
  return static_cast<uint32_t>(baseSize) * 1024u;
}

constexpr int32_t kBushCount = 65536;

}  // namespace

Heap::Heap(int32_t baseSize)
    : chunkSize_(ChunkSizeFor(baseSize)), baseSize_(baseSize > 0 ? baseSize : 0) {
  NewChunk();
}

Heap::~Heap() {
  for (uint8_t* chunk : chunks_) ::operator delete(chunk, std::align_val_t(kHeapAlignment));
}

void Heap::NewChunk() {
  auto* chunk = static_cast<uint8_t*>(::operator new(chunkSize_, std::align_val_t(kHeapAlignment)));
  chunks_.push_back(chunk);
  current_ = chunk;
  availSize_ = chunkSize_;
}

void* Heap::GetMem(size_t size) {
  if (size > chunkSize_) {
    if (size > UINT32_MAX) throw std::bad_alloc();
    chunkSize_ = static_cast<uint32_t>(size);
  }
  // What is left of the old chunk is not used again; the chunk stays in chunks_ for the destructor
  // to free.
  if (availSize_ < size) NewChunk();
  void* p = current_;
  // Entries of sizes that are not multiples of 8 still leave the next one aligned.
  const size_t step = std::min(AlignUp(size), availSize_);
  // The step was cut to the bytes available, so rounding up at a chunk's end cannot make
  // availSize_ wrap.
  current_ += step;
  availSize_ -= step;
  return p;
}

void* Heap::AllocMem(size_t size) {
  void* p = GetMem(size);
  std::memset(p, 0, size);
  return p;
}

bool HashTable::SelfTest(uint32_t seed, int32_t count) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int32_t> keys(0, 2147483646);
  for (int32_t i = 0; i < count; ++i) {
    const int32_t key = keys(random);
    // A key drawn twice does no harm, because its stored value equals the key both times.
    SetValue(key, key);
    if (GetValue(key) != key) return false;
  }
  return true;
}

ListHashTable::ListHashTable() : bushesHeap_(4), dataHeap_(12) {
  // The heads must start zeroed, since every walk along a chain ends at a null pointer.
  bushes_ = static_cast<Entry**>(bushesHeap_.AllocMem(sizeof(Entry*) * kBushCount));
  if (!bushes_) throw core::Exception(u"Failed to allocate memory");
}

intptr_t ListHashTable::GetValue(int32_t key) {
  // The unsigned cast gives negative keys a valid chain: -1 goes to 65535.
  for (Entry* e = bushes_[static_cast<uint32_t>(key) & 0xFFFF]; e; e = e->Next)
    if (e->Key == key) return e->Value;
  return 0;
}

intptr_t ListHashTable::SetValue(int32_t key, intptr_t value) {
  // Walking the address of each link lets a new entry be hung on an empty chain and on a chain's
  // end by the same assignment.
  Entry** link = &bushes_[static_cast<uint32_t>(key) & 0xFFFF];
  for (; *link; link = &(*link)->Next)
    if ((*link)->Key == key) return (*link)->Value;
  auto* e = static_cast<Entry*>(dataHeap_.GetMem(sizeof(Entry)));
  e->Next = nullptr;
  e->Key = key;
  e->Value = value;
  *link = e;
  return 0;
}

void DataHashMap::Clear() {
  keys_.clear();
  values_.clear();
}

void DataHashMap::AddPicture(core::StringView digest, int32_t data) {
  // A digest already present keeps its first number, and the new one is dropped. Keys and numbers
  // are appended together, so one index serves both vectors.
  if (FindPicture(digest) >= 0) return;
  keys_.emplace_back(digest);
  values_.push_back(data);
}

int32_t DataHashMap::FindPicture(core::StringView digest) const {
  for (size_t i = 0; i < keys_.size(); ++i)
    if (platform::text::EqualsIgnoreCase(keys_[i], digest)) return static_cast<int32_t>(i);
  return -1;
}

core::String DataHashMap::GetHash(int32_t index) const {
  if (index < 0 || index >= Count()) return u"-1";
  return keys_[static_cast<size_t>(index)];
}

int32_t DataHashMap::GetData(int32_t index) const {
  if (index < 0 || index >= Count()) return -1;
  return values_[static_cast<size_t>(index)];
}

}  // namespace qv::report::foundation
