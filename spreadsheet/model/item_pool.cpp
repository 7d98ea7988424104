#include "spreadsheet/model/item_pool.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "platform/memory/allocator.h"

#if defined(__SANITIZE_ADDRESS__)
#define QV_ITEM_POOL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QV_ITEM_POOL_ASAN 1
#endif
#endif
#ifdef QV_ITEM_POOL_ASAN
#include <sanitizer/asan_interface.h>
// Free slots are poisoned, so a use after free is caught as with the general heap.
#define QV_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define QV_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define QV_POISON(p, n) ((void)(p), (void)(n))
#define QV_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace qv::sheet {

namespace {

// Blocks are aligned to their size, so a slot's block is found by masking its address; a
// block is one huge page where the system gives them on request (from a pool's second block
// on, or once a large model is coming), so the million rows of a sheet are not a page fault
// each 50.
constexpr size_t kBlockSize = size_t{2} << 20;

}  // namespace

struct ItemPool::Block {
  ItemPool* Pool;
  Block* Prev = nullptr;
  Block* Next = nullptr;
  void* FreeList = nullptr;  // freed slots, linked through their first bytes
  size_t Live = 0;           // slots in use
  size_t Made = 0;           // slots handed out from the block's end so far
  bool Open = false;         // in the pool's list of blocks with room
};

namespace {

constexpr size_t kHeaderSize = (sizeof(ItemPool::Block) + 63) / 64 * 64;

// A pool that makes its second block is filling a large sheet: the allocator is readied for
// the many small objects that come with one (its texts and formulas).
constexpr size_t kBlocksOfALargeModel = 2;

// A block's memory, given as huge pages where the system has them when `huge`; else its
// 4 KiB pages are faulted in as they are first touched.
void* BlockMemory(bool huge) {
  void* memory = std::aligned_alloc(kBlockSize, kBlockSize);
  if (!memory) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
  if (huge) madvise(memory, kBlockSize, MADV_HUGEPAGE);
#else
  (void)huge;
#endif
  return memory;
}

}  // namespace

ItemPool::ItemPool(size_t slotSize, size_t alignment)
    : slotSize_((std::max(slotSize, sizeof(void*)) + alignment - 1) / alignment * alignment),
      slotsPerBlock_((kBlockSize - kHeaderSize) / slotSize_) {}

ItemPool::~ItemPool() {
  if (!spare_) return;
  QV_UNPOISON(reinterpret_cast<char*>(spare_) + kHeaderSize, kBlockSize - kHeaderSize);
  spare_->~Block();
  std::free(spare_);
}

ItemPool::Block* ItemPool::NewBlock() {
  // A pool's first block takes huge pages only when a large model is known to be coming: a
  // small workbook's few rows and cells then hold a few pages of each pool, not 2 MiB.
  void* memory = BlockMemory(blocksMade_ > 0 || platform::memory::LargeHeapPrepared());
  ++blocksMade_;
  auto* block = new (memory) Block{this};
  QV_POISON(static_cast<char*>(memory) + kHeaderSize, kBlockSize - kHeaderSize);
  return block;
}

void ItemPool::Link(Block* block) {
  block->Prev = nullptr;
  block->Next = open_;
  if (open_) open_->Prev = block;
  open_ = block;
  block->Open = true;
}

void ItemPool::Unlink(Block* block) {
  if (block->Prev)
    block->Prev->Next = block->Next;
  else
    open_ = block->Next;
  if (block->Next) block->Next->Prev = block->Prev;
  block->Prev = block->Next = nullptr;
  block->Open = false;
}

void* ItemPool::Allocate() {
  void* slot;
  bool large = false;
  {
    std::lock_guard lock(lock_);
    Block* block = open_;
    if (!block) {
      if (spare_) {
        block = spare_;
      } else {
        block = NewBlock();
        large = blocksMade_ == kBlocksOfALargeModel;
      }
      spare_ = nullptr;
      Link(block);
    }
    if (block->FreeList) {
      slot = block->FreeList;
      QV_UNPOISON(slot, slotSize_);
      block->FreeList = *static_cast<void**>(slot);
    } else {
      slot = reinterpret_cast<char*>(block) + kHeaderSize + block->Made++ * slotSize_;
      QV_UNPOISON(slot, slotSize_);
    }
    ++block->Live;
    if (!block->FreeList && block->Made == slotsPerBlock_) Unlink(block);
  }
  // Readying the allocator takes and gives back much memory: not while the pool's other
  // threads wait for the lock.
  if (large) platform::memory::PrepareLargeHeap();
  return slot;
}

void ItemPool::Free(void* slot) {
  auto* block =
      reinterpret_cast<Block*>(reinterpret_cast<uintptr_t>(slot) & ~uintptr_t{kBlockSize - 1});
  block->Pool->Release(slot, block);
}

void ItemPool::Release(void* slot, Block* block) {
  std::lock_guard lock(lock_);
  *static_cast<void**>(slot) = block->FreeList;
  block->FreeList = slot;
  QV_POISON(slot, slotSize_);
  --block->Live;
  if (!block->Open) Link(block);
  if (block->Live > 0) return;
  Unlink(block);
  if (!spare_) {
    block->FreeList = nullptr;
    block->Made = 0;
    spare_ = block;
    return;
  }
  QV_UNPOISON(reinterpret_cast<char*>(block) + kHeaderSize, kBlockSize - kHeaderSize);
  block->~Block();
  std::free(block);
}

}  // namespace qv::sheet
