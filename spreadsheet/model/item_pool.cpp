#include "spreadsheet/model/item_pool.h"

#include <sys/mman.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "platform/threading/task_dispatcher.h"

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
// block is one huge page where the system gives them on request, so the million rows of a
// sheet are not a page fault each 50.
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

// Blocks made before the next one is made ready ahead: a small sheet's pools never start it.
constexpr size_t kBlocksBeforeReadyAhead = 2;

// A block's memory, given as huge pages where the system has them.
void* BlockMemory() {
  void* memory = std::aligned_alloc(kBlockSize, kBlockSize);
  if (!memory) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
  madvise(memory, kBlockSize, MADV_HUGEPAGE);
#endif
  return memory;
}

// A block's memory with every page touched once, so that the system has made it usable.
void* TouchedBlockMemory() {
  void* memory = BlockMemory();
  constexpr size_t kPage = 4096;
  for (size_t at = 0; at < kBlockSize; at += kPage) static_cast<volatile char*>(memory)[at] = 0;
  return memory;
}

}  // namespace

struct ItemPool::ReadyMemory {
  std::mutex Mutex;
  std::condition_variable Finished;
  bool Done = false;
  void* Memory = nullptr;  // null when the system had none to give
};

namespace {

class ReadyMemoryTask final : public platform::threading::ITask {
 public:
  explicit ReadyMemoryTask(std::shared_ptr<ItemPool::ReadyMemory> ready)
      : ready_(std::move(ready)) {}
  platform::threading::TaskCompletedStatus Run(
      const platform::threading::TaskCancelCallback&) override {
    void* memory = nullptr;
    try {
      memory = TouchedBlockMemory();
    } catch (const std::bad_alloc&) {
      // The block is made when it is needed, and fails there.
    }
    std::lock_guard lock(ready_->Mutex);
    ready_->Memory = memory;
    ready_->Done = true;
    ready_->Finished.notify_all();
    return platform::threading::TaskCompletedStatus::Success;
  }
  void OnComplete(platform::threading::TaskCompletedStatus) override {}

 private:
  std::shared_ptr<ItemPool::ReadyMemory> ready_;
};

}  // namespace

ItemPool::ItemPool(size_t slotSize, size_t alignment)
    : slotSize_((std::max(slotSize, sizeof(void*)) + alignment - 1) / alignment * alignment),
      slotsPerBlock_((kBlockSize - kHeaderSize) / slotSize_) {}

ItemPool::~ItemPool() {
  if (next_) {
    std::unique_lock lock(next_->Mutex);
    next_->Finished.wait(lock, [this] { return next_->Done; });
    std::free(next_->Memory);
  }
  if (!spare_) return;
  QV_UNPOISON(reinterpret_cast<char*>(spare_) + kHeaderSize, kBlockSize - kHeaderSize);
  spare_->~Block();
  std::free(spare_);
}

ItemPool::Block* ItemPool::NewBlock() {
  void* memory = nullptr;
  bool pending = false;  // the ready memory is still being made: kept for the next block
  if (next_) {
    std::lock_guard lock(next_->Mutex);
    if (next_->Done)
      memory = std::exchange(next_->Memory, nullptr);
    else
      pending = true;
  }
  if (!pending) next_.reset();
  if (!memory) memory = BlockMemory();
  if (++blocksMade_ >= kBlocksBeforeReadyAhead && !next_) {
    next_ = std::make_shared<ReadyMemory>();
    platform::threading::TaskDispatcher::Instance().RunDetached(
        std::make_shared<ReadyMemoryTask>(next_));
  }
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
  std::lock_guard<std::mutex> lock(mutex_);
  Block* block = open_;
  if (!block) {
    block = spare_ ? spare_ : NewBlock();
    spare_ = nullptr;
    Link(block);
  }
  void* slot;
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
  return slot;
}

void ItemPool::Free(void* slot) {
  auto* block =
      reinterpret_cast<Block*>(reinterpret_cast<uintptr_t>(slot) & ~uintptr_t{kBlockSize - 1});
  block->Pool->Release(slot, block);
}

void ItemPool::Release(void* slot, Block* block) {
  std::lock_guard<std::mutex> lock(mutex_);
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
