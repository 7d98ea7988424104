// Freed blocks of memory kept for the next allocation of their size.
#pragma once

#include <cstddef>
#include <new>

namespace qv::report {

// Blocks of a few sizes, freed and kept (up to a number of bytes) for the next allocation
// of the same size, the last kept first. One per thread (not thread-safe); constant
// initialised and trivially destructible, so it can sit in thread storage and be asked
// until the thread's storage goes.
class FreedBlocks {
 public:
  static constexpr int kSizes = 8;

  // Keeps `block`, allocated by ::operator new with `size` bytes (at least a pointer's);
  // false when it is not kept: closed, `capBytes` would be passed, or each list holds
  // blocks of another size.
  bool Keep(void* block, std::size_t size, std::size_t capBytes) {
    if (closed_ || bytes_ + size > capBytes) return false;
    SizeList* target = nullptr;
    for (SizeList& list : lists_) {
      if (list.Size == size) {
        target = &list;
        break;
      }
      if (!target && !list.Head) target = &list;  // an empty list takes another size
    }
    if (!target) return false;
    target->Size = size;
    auto* kept = static_cast<Block*>(block);
    kept->Next = target->Head;
    target->Head = kept;
    bytes_ += size;
    return true;
  }

  // A kept block of `size` bytes, or null.
  void* Take(std::size_t size) {
    for (SizeList& list : lists_)
      if (list.Size == size && list.Head) {
        Block* block = list.Head;
        list.Head = block->Next;
        bytes_ -= size;
        return block;
      }
    return nullptr;
  }

  std::size_t Bytes() const { return bytes_; }

  // Hands every kept block back to ::operator delete; none is kept from then on.
  void Close() {
    closed_ = true;
    for (SizeList& list : lists_)
      while (Block* block = list.Head) {
        list.Head = block->Next;
        ::operator delete(block);
      }
    bytes_ = 0;
  }

 private:
  struct Block {
    Block* Next;
  };
  struct SizeList {
    std::size_t Size = 0;
    Block* Head = nullptr;
  };
  SizeList lists_[kSizes] = {};
  std::size_t bytes_ = 0;
  bool closed_ = false;
};

}  // namespace qv::report
