// The interning table: intrusive bucket chains grown at a load of one item per bucket.
#include "spreadsheet/styles/hash_table.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "core/exception.h"

namespace qv::sheet {

namespace {

// k must stay within 1 to 31, since a shift by 0 would make the right shift 32, which is undefined
// for a 32-bit value; the constants passed here run from 4 to 25.
inline uint32_t Lookup3Rotate(uint32_t x, int k) {
  return (x << k) | (x >> (32 - k));
}

inline void Lookup3Mix(uint32_t& a, uint32_t& b, uint32_t& c) {
  a -= c, a ^= Lookup3Rotate(c, 4), c += b;
  b -= a, b ^= Lookup3Rotate(a, 6), a += c;
  c -= b, c ^= Lookup3Rotate(b, 8), b += a;
  a -= c, a ^= Lookup3Rotate(c, 16), c += b;
  b -= a, b ^= Lookup3Rotate(a, 19), a += c;
  c -= b, c ^= Lookup3Rotate(b, 4), b += a;
}

inline void Lookup3Final(uint32_t& a, uint32_t& b, uint32_t& c) {
  c ^= b, c -= Lookup3Rotate(b, 14);
  a ^= c, a -= Lookup3Rotate(c, 11);
  b ^= a, b -= Lookup3Rotate(a, 25);
  c ^= b, c -= Lookup3Rotate(b, 16);
  a ^= c, a -= Lookup3Rotate(c, 4);
  b ^= a, b -= Lookup3Rotate(a, 14);
  c ^= b, c -= Lookup3Rotate(b, 24);
}

// Built byte by byte, so the data needs no alignment and the word is the same whatever the byte
// order of the machine.
inline uint32_t Lookup3Word(const uint8_t* k) {
  return static_cast<uint32_t>(k[0]) | (static_cast<uint32_t>(k[1]) << 8) |
         (static_cast<uint32_t>(k[2]) << 16) | (static_cast<uint32_t>(k[3]) << 24);
}

}  // namespace

uint32_t Lookup3(const void* data, size_t length, uint32_t initval) {
  const uint8_t* k = static_cast<const uint8_t*>(data);
  uint32_t a, b, c;
  // The length is part of the seed, so inputs that differ only in trailing zero bytes start from
  // different states. The sums wrap modulo 2^32.
  a = b = c = 0xDEADBEEF + static_cast<uint32_t>(length) + initval;
  // Strictly greater than 12: a last full block is left to the switch, so that non-empty input
  // ends in Lookup3Final. For 25 bytes the loop runs twice (25, 13, 1) and one byte remains.
  while (length > 12) {
    a += Lookup3Word(k);
    b += Lookup3Word(k + 4);
    c += Lookup3Word(k + 8);
    Lookup3Mix(a, b, c);
    length -= 12;
    k += 12;
  }
  switch (length) {
    case 12:
      c += static_cast<uint32_t>(k[11]) << 24;
      [[fallthrough]];
    case 11:
      c += static_cast<uint32_t>(k[10]) << 16;
      [[fallthrough]];
    case 10:
      c += static_cast<uint32_t>(k[9]) << 8;
      [[fallthrough]];
    case 9:
      c += k[8];
      [[fallthrough]];
    case 8:
      b += static_cast<uint32_t>(k[7]) << 24;
      [[fallthrough]];
    case 7:
      b += static_cast<uint32_t>(k[6]) << 16;
      [[fallthrough]];
    case 6:
      b += static_cast<uint32_t>(k[5]) << 8;
      [[fallthrough]];
    case 5:
      b += k[4];
      [[fallthrough]];
    case 4:
      a += static_cast<uint32_t>(k[3]) << 24;
      [[fallthrough]];
    case 3:
      a += static_cast<uint32_t>(k[2]) << 16;
      [[fallthrough]];
    case 2:
      a += static_cast<uint32_t>(k[1]) << 8;
      [[fallthrough]];
    case 1:
      a += k[0];
      break;
    case 0:
      // Reached only for empty input, as the loop leaves at least one byte of any other. No byte
      // is read, and the seed still changes the running key.
      return c;
  }
  Lookup3Final(a, b, c);
  return c;
}

void HashFoldInteger(uint32_t& key, int32_t value) {
  // The bytes are laid out low first by hand, so a number folds to the same key on any machine.
  const uint8_t b[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                        static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
  HashFold(key, b, 4);
}

void HashFoldByte(uint32_t& key, uint8_t value) {
  HashFold(key, &value, 1);
}

void HashFoldText(uint32_t& key, core::StringView text) {
  // UTF-16LE code units: on a little-endian machine the text's own bytes.
  if constexpr (std::endian::native == std::endian::little) {
    HashFold(key, text.data(), text.size() * 2);
    return;
  }
  // Elsewhere they are laid out first, on the stack for short texts.
  uint8_t local[256];
  std::vector<uint8_t> heap;
  uint8_t* bytes = local;
  if (text.size() * 2 > sizeof(local)) {
    heap.resize(text.size() * 2);
    bytes = heap.data();
  }
  for (size_t i = 0; i < text.size(); ++i) {
    bytes[i * 2] = static_cast<uint8_t>(text[i]);
    bytes[i * 2 + 1] = static_cast<uint8_t>(text[i] >> 8);
  }
  HashFold(key, bytes, text.size() * 2);
}

void HashFoldPointer(uint32_t& key, const void* object) {
  // The identity of an interned object: its address folded to 32 bits.
  const uint64_t v = reinterpret_cast<uintptr_t>(object);
  // Both halves of a 64-bit address take part: 0x00007F1234567890 gives 0x34567890 ^ 0x7F12 =
  // 0x34560782. Such a key holds only while the object stays at its address.
  HashFoldInteger(key, static_cast<int32_t>(static_cast<uint32_t>(v ^ (v >> 32))));
}

// ---- Items ----------------------------------------------------------------------------

HashTableItem::~HashTableItem() {
  // A stored item takes itself out of the chains before its memory goes. A duplicate freed by
  // AddItem was not stored and skips this.
  if (table_ && stored_) table_->Unlink(this);
}

void HashTableItem::CalculateKey() {
  uint32_t key = InitialKey();
  CalculateHash(key);
  key_ = key;
  keyValid_ = true;
}

void HashTableItem::Free() {
  delete this;
}

// Binding again to the same table does nothing and null unbinds. The check comes before the
// assignment, so a throw leaves the old binding intact.
void HashTableItem::SetTable(HashTable* table) {
  if (table_ == table) return;
  if (table_ && table) throw core::InvalidOperationException(u"Hash table is already set");
  table_ = table;
}

// ---- Table ----------------------------------------------------------------------------

HashTable::~HashTable() {
  Clear();
}

void HashTable::Grow() {
  // Sizes are powers of two, so `key & (size - 1)` picks a bucket. Key 65 sits in bucket 1 of 64
  // and moves to bucket 65 of 128.
  const size_t size = buckets_.empty() ? 64 : buckets_.size() * 2;
  std::vector<HashTableItem*> next(size, nullptr);
  for (HashTableItem* head : buckets_) {
    while (head) {
      // The link is read first because the move overwrites next_. Items are relinked by their
      // saved keys, with no hashing and no new items.
      HashTableItem* following = head->next_;
      HashTableItem*& slot = next[head->key_ & (size - 1)];
      head->next_ = slot;
      slot = head;
      head = following;
    }
  }
  buckets_.swap(next);
}

HashTableItem* HashTable::AddItem(HashTableItem* item) {
  // An unstored item may have changed since its key was computed.
  if (!item->stored_) item->CalculateKey();
  if (!buckets_.empty()) {
    for (HashTableItem* p = buckets_[item->key_ & (buckets_.size() - 1)]; p; p = p->next_) {
      // Keys are compared first, so the costlier content comparison runs only for items whose
      // hashes agree.
      if (p != item && p->key_ == item->key_ && p->IsEqual(*item)) {
        // Only a duplicate without references is freed; one already referenced stays with its
        // holders. Either way the caller must go on with the returned pointer.
        if (item->refCount_ < 1 && !item->stored_) delete item;
        return p;
      }
      if (p == item) return item;
    }
  }
  // Done before the sequence number and counts change, so an item of another table throws with
  // this table untouched.
  item->SetTable(this);
  item->sequence_ = nextSequence_++;
  Link(item);
  // References taken while the item was unbound were not counted by AddRef, so they are added
  // here.
  count_ += item->refCount_;
  return item;
}

void HashTable::Link(HashTableItem* item) {
  // Growing comes before the slot is taken, because it replaces the bucket array the reference
  // points into. The first item makes 64 buckets and the 65th makes 128.
  if (itemCount_ + 1 > buckets_.size()) Grow();
  HashTableItem*& slot = buckets_[item->key_ & (buckets_.size() - 1)];
  item->next_ = slot;
  slot = item;
  item->stored_ = true;
  ++itemCount_;
}

bool HashTable::Detach(HashTableItem* item) {
  if (buckets_.empty()) return false;
  // Walks the links rather than the items, so the head and a middle item are removed alike. key_
  // must still be the one Link used, or the wrong bucket is searched.
  HashTableItem** p = &buckets_[item->key_ & (buckets_.size() - 1)];
  while (*p && *p != item) p = &(*p)->next_;
  if (!*p) return false;
  *p = item->next_;
  item->next_ = nullptr;
  item->stored_ = false;
  --itemCount_;
  return true;
}

void HashTable::Rekey(HashTableItem* item, const std::function<void()>& change) {
  // Taken out while the old key still leads to its bucket. The item keeps its address, references
  // and sequence number, so its holders see the new content.
  const bool stored = item->stored_ && Detach(item);
  change();
  item->CalculateKey();
  if (stored) Link(item);
}

void HashTable::Unlink(HashTableItem* item) {
  // During Clear the chains are being torn down by the loop there, so the search is skipped;
  // ItemDeleted is still called.
  if (!clearing_) Detach(item);
  item->stored_ = false;
  ItemDeleted(item);
}

void HashTable::Clear() {
  clearing_ = true;
  for (HashTableItem*& head : buckets_) {
    while (head) {
      // Read before the delete, which destroys the item holding the link.
      HashTableItem* following = head->next_;
      count_ -= head->refCount_;
      delete head;
      head = following;
    }
  }
  clearing_ = false;
  itemCount_ = 0;
  // With no buckets left, a later AddItem starts again at 64.
  buckets_.clear();
}

void HashTable::ForEach(const std::function<void(HashTableItem*)>& proc) const {
  for (HashTableItem* head : buckets_)
    for (HashTableItem* p = head; p;) {
      // Read before the call, so `proc` may free the item it is given.
      HashTableItem* following = p->next_;
      proc(p);
      p = following;
    }
}

std::vector<HashTableItem*> HashTable::ItemsInStoringOrder() const {
  std::vector<HashTableItem*> items;
  items.reserve(itemCount_);
  ForEach([&items](HashTableItem* item) { items.push_back(item); });
  // Each stored item got its own number from nextSequence_, and Grow and Rekey leave it alone, so
  // moves between buckets don't affect the order.
  std::sort(items.begin(), items.end(), [](const HashTableItem* a, const HashTableItem* b) {
    return a->sequence_ < b->sequence_;
  });
  return items;
}

}  // namespace qv::sheet
