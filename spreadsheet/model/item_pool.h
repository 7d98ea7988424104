// Slots of one size in large blocks, for the items a sheet holds by the million (rows and
// cells): made and freed without the general heap's search and per-object header, and laid
// out in the order they are made, so walks over them read memory in order. A block goes
// back to the heap once every slot in it is free (one empty block is kept for the next).
#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>
#include <new>
#include <thread>

namespace qv::sheet {

// A pool's lock: held for a few instructions (a slot taken or given back) and seldom wanted by
// two threads at once, so it spins rather than sleeps; a waiter gives its core away while it
// waits, as the holder may be making a new block.
class ItemPoolLock {
 public:
  void lock() {
    while (locked_.exchange(true, std::memory_order_acquire))
      while (locked_.load(std::memory_order_relaxed)) std::this_thread::yield();
  }
  void unlock() { locked_.store(false, std::memory_order_release); }

 private:
  std::atomic<bool> locked_{false};
};

class ItemPool {
 public:
  ItemPool(size_t slotSize, size_t alignment);
  // Gives back the spare block; the slots still in use must be freed first.
  ~ItemPool();
  ItemPool(const ItemPool&) = delete;
  ItemPool& operator=(const ItemPool&) = delete;

  size_t SlotSize() const { return slotSize_; }
  void* Allocate();
  // A slot of any pool, found by its address.
  static void Free(void* slot);

  struct Block;

 private:
  Block* NewBlock();
  void Link(Block* block);
  void Unlink(Block* block);
  void Release(void* slot, Block* block);

  const size_t slotSize_;
  const size_t slotsPerBlock_;
  ItemPoolLock lock_;
  Block* open_ = nullptr;   // blocks with a free slot, the one to fill first at the head
  Block* spare_ = nullptr;  // an empty block kept back
  size_t blocksMade_ = 0;   // the second tells a large model being made
};

// Gives a class its allocation from a pool of its own size. A derived class of another size
// takes the global allocator: the size given to new and delete tells the two apart.
template <typename T>
class PooledItem {
 public:
  static void* operator new(size_t size) {
    static_assert(alignof(T) <= alignof(std::max_align_t));
    return size == sizeof(T) ? Pool().Allocate() : ::operator new(size);
  }
  static void operator delete(void* p, size_t size) {
    if (!p) return;
    if (size == sizeof(T))
      ItemPool::Free(p);
    else
      ::operator delete(p);
  }

 private:
  static ItemPool& Pool() {
    // Never destroyed: items may outlive static destruction order.
    static ItemPool* pool = new ItemPool(sizeof(T), alignof(T));
    return *pool;
  }
};

}  // namespace qv::sheet
