#include "spreadsheet/model/item_pool.h"

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "platform/threading/parallel_visit.h"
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

// Blocks a load makes before the next one is made ready ahead: a small sheet's load never
// starts it.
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
  bool Done = false;
  bool Abandoned = false;  // no longer wanted: the task gives the memory back itself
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
    if (ready_->Abandoned)
      std::free(memory);
    else
      ready_->Memory = memory;
    ready_->Done = true;
    return platform::threading::TaskCompletedStatus::Success;
  }
  void OnComplete(platform::threading::TaskCompletedStatus) override {}

 private:
  std::shared_ptr<ItemPool::ReadyMemory> ready_;
};

// The pools in existence and the loads running, for giving back what was made ahead when the
// last load ends.
struct ReadAheadState {
  std::mutex Mutex;
  std::vector<ItemPool*> Pools;
  int Loads = 0;
};

ReadAheadState& ReadAhead() {
  // Never destroyed: pools outlive static destruction order.
  static ReadAheadState* state = new ReadAheadState;
  return *state;
}

std::atomic<int> loadsRunning{0};

}  // namespace

ItemPoolReadAhead::ItemPoolReadAhead() {
  ReadAheadState& state = ReadAhead();
  std::lock_guard lock(state.Mutex);
  ++state.Loads;
  loadsRunning.store(state.Loads);
}

ItemPoolReadAhead::~ItemPoolReadAhead() {
  ReadAheadState& state = ReadAhead();
  std::lock_guard lock(state.Mutex);
  loadsRunning.store(--state.Loads);
  if (state.Loads > 0) return;
  for (ItemPool* pool : state.Pools) pool->DropBlockAhead();
}

ItemPool::ItemPool(size_t slotSize, size_t alignment)
    : slotSize_((std::max(slotSize, sizeof(void*)) + alignment - 1) / alignment * alignment),
      slotsPerBlock_((kBlockSize - kHeaderSize) / slotSize_) {
  ReadAheadState& state = ReadAhead();
  std::lock_guard lock(state.Mutex);
  state.Pools.push_back(this);
}

ItemPool::~ItemPool() {
  {
    ReadAheadState& state = ReadAhead();
    std::lock_guard lock(state.Mutex);
    std::erase(state.Pools, this);
  }
  DropBlockAhead();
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
  if (++blocksMade_ >= kBlocksBeforeReadyAhead && !next_ && loadsRunning.load() > 0 &&
      platform::threading::MultithreadingAllowed()) {
    next_ = std::make_shared<ReadyMemory>();
    platform::threading::TaskDispatcher::Instance().RunDetached(
        std::make_shared<ReadyMemoryTask>(next_));
  }
  auto* block = new (memory) Block{this};
  QV_POISON(static_cast<char*>(memory) + kHeaderSize, kBlockSize - kHeaderSize);
  return block;
}

void ItemPool::DropBlockAhead() {
  std::shared_ptr<ReadyMemory> next;
  {
    std::lock_guard lock(lock_);
    next = std::move(next_);
    blocksMade_ = 0;  // the next load counts its own
  }
  if (!next) return;
  std::lock_guard lock(next->Mutex);
  if (next->Done) {
    std::free(std::exchange(next->Memory, nullptr));
  } else {
    next->Abandoned = true;
  }
}

bool ItemPool::HasBlockAhead() {
  std::lock_guard lock(lock_);
  return next_ != nullptr;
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
  std::lock_guard lock(lock_);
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
