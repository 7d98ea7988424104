// Bulk storage: a bump allocator over large chunks, an integer hash table on two such
// heaps, and the list of picture digests of a report's picture cache.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/strings.h"

namespace qv::report::foundation {

// Hands out memory from chunks of ChunkSize bytes and frees it all at once. Chunk size
// from the base size B: 1 MiB for 0, the largest multiple of B not above 1024, times
// 1024, for B below 1024, else B times 1024. A request larger than the chunk size raises
// the chunk size to the request for this and all later chunks. Every allocation is
// aligned for 64-bit values.
class Heap {
 public:
  explicit Heap(int32_t baseSize = 0);
  Heap(const Heap&) = delete;
  Heap& operator=(const Heap&) = delete;
  ~Heap();

  void* GetMem(size_t size);
  void* GetMem() { return GetMem(static_cast<size_t>(baseSize_)); }
  void* AllocMem(size_t size);
  void* AllocMem() { return AllocMem(static_cast<size_t>(baseSize_)); }

  uint32_t ChunkSize() const { return chunkSize_; }
  int32_t BaseSize() const { return baseSize_; }
  size_t ChunkCount() const { return chunks_.size(); }

 private:
  void NewChunk();

  uint32_t chunkSize_;
  int32_t baseSize_;
  std::vector<uint8_t*> chunks_;
  uint8_t* current_ = nullptr;
  size_t availSize_ = 0;
};

// An integer-keyed table of integer (or pointer-sized) values.
class HashTable {
 public:
  virtual ~HashTable() = default;
  // The value stored for the key, or 0 when absent.
  virtual intptr_t GetValue(int32_t key) = 0;
  // Stores the value unless the key is present; answers the value already stored, or 0.
  virtual intptr_t SetValue(int32_t key, intptr_t value) = 0;
  // Seeds the random source, stores `count` random keys below 2,147,483,647 (each with
  // itself as value) and checks that each reads back.
  bool SelfTest(uint32_t seed, int32_t count);
};

// 65,536 chains by the key's low 16 bits, entries taken from a heap; no removal.
class ListHashTable : public HashTable {
 public:
  ListHashTable();
  intptr_t GetValue(int32_t key) override;
  intptr_t SetValue(int32_t key, intptr_t value) override;

 private:
  struct Entry {
    Entry* Next;
    int32_t Key;
    intptr_t Value;
  };
  Heap bushesHeap_;
  Heap dataHeap_;
  Entry** bushes_;
};

// Picture digests with a number each, in the order added (a report holds few pictures).
class DataHashMap {
 public:
  int32_t Count() const { return static_cast<int32_t>(keys_.size()); }
  void Clear();
  // Appends the pair unless the digest is present.
  void AddPicture(core::StringView digest, int32_t data = -1);
  // The index of the digest (letter case ignored), or -1.
  int32_t FindPicture(core::StringView digest) const;
  // The digest at an index, or "-1" when the index is not below Count.
  core::String GetHash(int32_t index) const;
  // The number at an index, or -1 when the index is not below Count.
  int32_t GetData(int32_t index) const;

 private:
  std::vector<core::String> keys_;
  std::vector<int32_t> values_;
};

}  // namespace qv::report::foundation
