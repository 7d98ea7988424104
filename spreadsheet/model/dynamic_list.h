// The sparse index list that holds a sheet's rows, its columns and each row's cells: items
// in ascending index order, linked both ways for walks, with a cursor for sequential access
// and a chunked sorted index that makes random lookup and insertion logarithmic.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace qv::sheet {

class DynamicItemList;

// An item of a sparse list. A list frees its items; an item freed by anyone else unlinks
// itself first.
class DynamicListItem {
 public:
  DynamicListItem(DynamicItemList* owner, int32_t index) : index_(index), owner_(owner) {}
  virtual ~DynamicListItem();
  DynamicListItem(const DynamicListItem&) = delete;
  DynamicListItem& operator=(const DynamicListItem&) = delete;

  virtual void ShiftIndex(int32_t delta) { index_ += delta; }

  int32_t Index() const { return index_; }
  DynamicListItem* NextItem() const { return next_; }
  DynamicListItem* PrevItem() const { return prev_; }
  DynamicItemList* OwnerList() const { return owner_; }

 protected:
  // For moving an item to another list (cells moving between rows).
  void SetIndex(int32_t index) { index_ = index; }
  void SetOwnerList(DynamicItemList* owner) { owner_ = owner; }

  // Four bytes beside the index, padding otherwise: an item type's own small fields (a
  // cell's kind and flags), which then take no room of their own.
  uint8_t itemBytes_[4] = {0, 0, 0, 0};

 private:
  friend class DynamicItemList;
  int32_t index_;
  DynamicListItem* next_ = nullptr;
  DynamicListItem* prev_ = nullptr;
  DynamicItemList* owner_;
};

class DynamicItemList {
 public:
  DynamicItemList() = default;
  // Derived lists call Clear in their own destructors (their items need them alive).
  virtual ~DynamicItemList();
  DynamicItemList(const DynamicItemList&) = delete;
  DynamicItemList& operator=(const DynamicItemList&) = delete;

  // The last item's index + 1 (0 when empty): not the number of items.
  int32_t Count() const { return last_ ? last_->index_ + 1 : 0; }
  int32_t FirstIndex() const { return first_ ? first_->index_ : 0; }
  int32_t LastIndex() const { return last_ ? last_->index_ : -1; }
  size_t ItemCount() const { return itemCount_; }
  bool IsEmpty() const { return first_ == nullptr; }
  DynamicListItem* FirstItem() const { return first_; }
  DynamicListItem* LastItem() const { return last_; }
  bool IsDeletion() const { return isDeletion_; }

  // The item of exactly that index, or null; a found item becomes the cursor. Inline for
  // the answers a load and a walk mostly get: outside the list, or at or beside the cursor.
  [[gnu::always_inline]] DynamicListItem* GetItem(int32_t index) {
    if (!first_ || index < first_->index_ || index > last_->index_) return nullptr;
    if (cursor_) {
      if (cursor_->index_ == index) return cursor_;
      if (cursor_->next_ && cursor_->next_->index_ == index) return cursor_ = cursor_->next_;
    }
    return SearchItem(index);
  }
  // The item at the index, created and linked when missing.
  DynamicListItem* ItemNeeded(int32_t index) {
    if (DynamicListItem* found = GetItem(index)) return found;
    return CreateMissingItem(index);
  }
  // The same where the caller found no item at the index (one there is an error).
  DynamicListItem* CreateMissingItem(int32_t index);
  // Links an item the caller made for an index the list has no item at, as CreateMissingItem
  // links one the list makes (ItemCreated follows); the item is freed when the index is taken.
  DynamicListItem* AddMissingItem(DynamicListItem* item);
  // The first item with an index at or above `index` (below or at it when `forward` is
  // false), or null.
  DynamicListItem* FindNearest(int32_t index, bool forward);
  // Every item with first <= index <= last, ascending when forward. The next item is taken
  // before each call, so the procedure may free the current one.
  void ForEach(const std::function<void(DynamicListItem*)>& proc, int32_t first, int32_t last,
               bool forward = true);
  // Adds the delta to the index of every item at or above `from` (the caller keeps the
  // indexes distinct).
  void ShiftIndexes(int32_t from, int32_t delta);
  // Frees every item.
  void Clear();

  // Links an item made outside the list (its index must be free); unlinks one without
  // freeing it.
  void InsertItem(DynamicListItem* item);
  void RemoveItem(DynamicListItem* item);

 protected:
  virtual DynamicListItem* CreateItem(int32_t index) = 0;
  virtual void ItemCreated(DynamicListItem* /*item*/) {}
  virtual void FreeItem(DynamicListItem* item) { delete item; }

 private:
  // Sorted runs of the items with their indexes beside them, so a search reads no item. A
  // list of a few items (a row's cells, mostly) has none: a walk along its links is as
  // quick, and a sheet's rows do not each carry four small arrays.
  struct Chunk {
    std::vector<int32_t> Keys;
    std::vector<DynamicListItem*> Items;
  };
  // GetItem past its inline answers: within the list, not at or after the cursor.
  DynamicListItem* SearchItem(int32_t index);
  // The chunk and position of the first item whose index is at or above `index`.
  void Locate(int32_t index, size_t& chunk, size_t& position) const;
  void IndexInsert(DynamicListItem* item);
  void IndexRemove(DynamicListItem* item);
  // Without chunks: the first item whose index is at or above `index`, null when none.
  DynamicListItem* WalkTo(int32_t index) const;
  void Link(DynamicListItem* item, DynamicListItem* before);
  // CreateMissingItem's and AddMissingItem's linking of the new item.
  DynamicListItem* LinkMissingItem(DynamicListItem* item);
  void Unlink(DynamicListItem* item);

  struct ChunkIndex {
    std::vector<Chunk> Chunks;
    std::vector<int32_t> ChunkLast;  // the last index of each chunk
  };

  DynamicListItem* first_ = nullptr;
  DynamicListItem* last_ = nullptr;
  DynamicListItem* cursor_ = nullptr;
  size_t itemCount_ = 0;
  // Made when the list outgrows a walk, and from then on holding every item; the lists that
  // never do (a row's cells, mostly) carry a pointer for it, not its arrays.
  std::unique_ptr<ChunkIndex> chunkIndex_;
  bool isDeletion_ = false;
};

}  // namespace qv::sheet
