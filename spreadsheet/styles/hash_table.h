// The interning table every style, string and image table derives from: items keyed by a
// lookup3 hash of their content, found by key and content equality, reference-counted,
// freed when the last reference goes; and the reference swap that handle fields use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/strings.h"

namespace qv::sheet {

class HashTable;

// Bob Jenkins' lookup3 hash (its little-endian byte variant) of `length` bytes, starting
// from `initval`.
uint32_t Lookup3(const void* data, size_t length, uint32_t initval);

// Folds fields into a running key in a fixed order.
inline void HashFold(uint32_t& key, const void* data, size_t length) {
  key = Lookup3(data, length, key);
}
void HashFoldInteger(uint32_t& key, int32_t value);
void HashFoldByte(uint32_t& key, uint8_t value);
void HashFoldText(uint32_t& key, core::StringView text);
void HashFoldPointer(uint32_t& key, const void* object);

// An item of an interning table: created unbound (no table, no references), filled, then
// interned; while shared it must not change.
class HashTableItem {
 public:
  HashTableItem() = default;
  virtual ~HashTableItem();
  HashTableItem(const HashTableItem&) = delete;
  HashTableItem& operator=(const HashTableItem&) = delete;

  // Folds the content into the running key.
  virtual void CalculateHash(uint32_t& key) const = 0;
  // Content comparison with another item of the same table.
  virtual bool DoIsEqual(const HashTableItem& other) const = 0;

  bool IsEqual(const HashTableItem& other) const { return this == &other || DoIsEqual(other); }
  // Inline: every cell's style and text is counted on its way in and out.
  inline void AddRef();
  // Frees the item when its count falls below 1.
  inline void Release();
  uint32_t Key() const { return key_; }
  // Computes the key afresh (from kInitialKey, unless an item starts elsewhere).
  void CalculateKey();
  int32_t RefCount() const { return refCount_; }
  // When its table first stored it: later items have higher numbers.
  uint32_t Sequence() const { return sequence_; }
  HashTable* Table() const { return table_; }
  // Binds the item to a table; an item of another table raises "Hash table is already set".
  void SetTable(HashTable* table);

 protected:
  // The value the running key starts from, unless an item starts elsewhere.
  static constexpr uint32_t kInitialKey = 0;
  virtual uint32_t InitialKey() const { return kInitialKey; }

 private:
  friend class HashTable;
  // Release's last reference gone.
  void Free();
  uint32_t key_ = 0;
  bool keyValid_ = false;
  bool stored_ = false;
  int32_t refCount_ = 0;
  uint32_t sequence_ = 0;
  HashTable* table_ = nullptr;
  HashTableItem* next_ = nullptr;  // chain of one bucket
};

// Get-or-add by key and content. Count is the sum of the items' reference counts.
class HashTable {
 public:
  HashTable() = default;
  virtual ~HashTable();
  HashTable(const HashTable&) = delete;
  HashTable& operator=(const HashTable&) = delete;

  // The canonical item equal to `item`: an existing one (the new item is then freed) or
  // `item` itself, stored. No reference is added.
  HashTableItem* AddItem(HashTableItem* item);
  // Frees every stored item whatever its count.
  void Clear();
  int64_t Count() const { return count_; }
  // Distinct items stored.
  size_t ItemCount() const { return itemCount_; }
  // Calls `proc` for every stored item (bucket order, stable while nothing is added).
  void ForEach(const std::function<void(HashTableItem*)>& proc) const;
  // The stored items in the order they were first stored. Unlike the bucket order, which
  // follows keys that may fold in addresses, it is the same in every run, so that what a
  // writer makes of it is too.
  std::vector<HashTableItem*> ItemsInStoringOrder() const;

 protected:
  // The first stored item with the key that `matches` accepts (in the order AddItem tries
  // them), or null: a table finds the canonical item for a content without making one.
  template <typename Matches>
  HashTableItem* FindStored(uint32_t key, Matches&& matches) const {
    if (buckets_.empty()) return nullptr;
    for (HashTableItem* p = buckets_[key & (buckets_.size() - 1)]; p; p = p->next_)
      if (p->key_ == key && matches(*p)) return p;
    return nullptr;
  }
  // An item of this table is being freed.
  virtual void ItemDeleted(HashTableItem* /*item*/) {}
  // Takes a stored item out of the store, lets `change` alter its content and stores it
  // again under its new key (for the few items a table itself changes in place).
  void Rekey(HashTableItem* item, const std::function<void()>& change);

 private:
  friend class HashTableItem;
  void Unlink(HashTableItem* item);
  bool Detach(HashTableItem* item);
  void Link(HashTableItem* item);
  void Grow();

  std::vector<HashTableItem*> buckets_;
  size_t itemCount_ = 0;
  int64_t count_ = 0;
  uint32_t nextSequence_ = 0;
  bool clearing_ = false;
};

inline void HashTableItem::AddRef() {
  ++refCount_;
  if (table_) ++table_->count_;
}

inline void HashTableItem::Release() {
  --refCount_;
  if (table_) --table_->count_;
  if (refCount_ < 1) Free();
}

// The reference swap of a handle field: when `value` differs, references it, stores it and
// releases the old one. True when something changed.
template <typename T>
bool SwapHandle(T*& field, T* value) {
  if (field == value) return false;
  if (value) value->AddRef();
  T* old = field;
  field = value;
  if (old) old->Release();
  return true;
}

}  // namespace qv::sheet
