// The chained hash map and the dictionaries over it.
#include "reports/foundation/maps.h"

#include <cstring>

#include "platform/components/object.h"
#include "reports/foundation/digests.h"

namespace qv::report::foundation {

namespace {

using platform::components::ListError;

// ---- name keys: stored as String*, passed as StringView* ----

char16_t LowerAZ(char16_t c) {
  // Only the 26 letters move (A, 65, becomes a, 97). Accented capitals stay as they are, so names
  // differing in the case of such a letter remain different keys.
  return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
}

uint32_t NameHashCaseSensitive(const void* key) {
  return ELFHash(*static_cast<const StringView*>(key));
}

// Must fold exactly as SameNameIgnoreCase does, since FindItem compares hashes first and names
// that hash differently never reach the comparison. "AB" and "ab" both give 97 * 16 + 98 = 1650.
uint32_t NameHashIgnoreCase(const void* key) {
  const StringView name = *static_cast<const StringView*>(key);
  uint32_t h = 0;
  for (const char16_t c : name) {
    h = (h << 4) + LowerAZ(c);
    // Folds the top four bits into bits 4 to 7 and clears them, so the next shift by 4 loses
    // nothing: 0x50000061 has g = 0x50000000 and becomes 0x61 ^ 0x50 = 0x31.
    const uint32_t g = h & 0xF0000000u;
    if (g != 0) h = (h ^ (g >> 24)) & ~0xF0000000u;
  }
  return h;
}

// The two sides have different types, a String in the entry and a StringView from the caller, so
// the arguments can't be swapped.
bool SameNameCaseSensitive(const void* stored, const void* key) {
  if (!stored || !key) return false;
  return StringView(*static_cast<const String*>(stored)) == *static_cast<const StringView*>(key);
}

bool SameNameIgnoreCase(const void* stored, const void* key) {
  if (!stored || !key) return false;
  const StringView a(*static_cast<const String*>(stored));
  const StringView b = *static_cast<const StringView*>(key);
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (LowerAZ(a[i]) != LowerAZ(b[i])) return false;
  return true;
}

void* AllocName(const void* key) {
  return new String(*static_cast<const StringView*>(key));
}

void DisposeName(void* stored) {
  delete static_cast<String*>(stored);
}

// ---- string values: stored as String*, passed as StringView* ----

void* AllocStringValue(const void* value) {
  return new String(*static_cast<const StringView*>(value));
}

// Pairs with the `new String` of AllocStringValue; the default release in Map would apply
// `delete[]` for a block of words.
void DisposeStringValue(void* stored) {
  delete static_cast<String*>(stored);
}

// ---- object keys ----

uint32_t ObjectKeyHash(const void* key) {
  // A null key hashes to 0 and SameObjectKey matches it by pointer, so null works as an ordinary
  // key.
  return key ? static_cast<const Object*>(key)->GetHashCode() : 0;
}

bool SameObjectKey(const void* stored, const void* key) {
  return stored == key;
}

}  // namespace

// ---- Map ----

Map::Map(int32_t keySize, HashProc hash, int32_t valueSize)
    : chains_(kInitialChains, nullptr), keySize_(keySize), valueSize_(valueSize), hash_(hash) {}

// Virtual calls made here reach only Map's own versions. A subclass with its own release must
// already have emptied the chains, which leaves this call nothing to do.
Map::~Map() {
  Clear();
}

void* Map::AllocKey(const void* key) {
  if (allocKey_)
    if (void* p = allocKey_(key)) return p;
  // Rounds up to whole 8-byte words, zeroed: 4 bytes take one word, 12 take two. A null key is
  // stored as a zeroed block.
  auto* block = new uint64_t[(static_cast<size_t>(keySize_) + 7) / 8]();
  if (key && keySize_ > 0) std::memcpy(block, key, static_cast<size_t>(keySize_));
  return block;
}

void* Map::AllocValue(const void* value) {
  if (allocValue_)
    if (void* p = allocValue_(value)) return p;
  auto* block = new uint64_t[(static_cast<size_t>(valueSize_) + 7) / 8]();
  if (value && valueSize_ > 0) std::memcpy(block, value, static_cast<size_t>(valueSize_));
  return block;
}

// The choice depends on disposeKey_ alone, not on how the key was made, so the allocating and
// disposing procedures have to be set as a pair.
void Map::DisposeKey(void* key) {
  if (disposeKey_)
    disposeKey_(key);
  else
    delete[] static_cast<uint64_t*>(key);
}

void Map::DisposeValue(void* value) {
  if (disposeValue_)
    disposeValue_(value);
  else
    delete[] static_cast<uint64_t*>(value);
}

void Map::DisposeItem(Item* item) {
  DisposeKey(item->Key);
  DisposeValue(item->Value);
  delete item;
}

bool Map::SameKey(const void* stored, const void* key) const {
  if (sameKey_) return sameKey_(stored, key);
  // Two nulls match and a single null matches nothing; memcmp must not be given a null pointer.
  if (!stored || !key) return stored == key;
  return std::memcmp(stored, key, static_cast<size_t>(keySize_)) == 0;
}

Map::Item* Map::FindItem(const void* key, uint32_t hash) const {
  for (Item* item = chains_[hash % chains_.size()]; item; item = item->Next)
    if (item->Hash == hash && SameKey(item->Key, key)) return item;
  return nullptr;
}

// Add and AddOrSetValue both end here. A key already present keeps its stored form and its place
// in the chain, and only its value changes.
void Map::StoreEntry(const void* key, const void* value, bool duplicateIsError) {
  const uint32_t hash = hash_(key);
  if (Item* match = FindItem(key, hash)) {
    if (duplicateIsError) throw ListError(u"Duplicates not allowed");
    void* stored = AllocValue(value);
    // The new value is made before the old one goes, so a throwing allocation leaves the entry
    // intact and a view into the old text can still be copied. ObjectMap stores the caller's
    // pointer itself, so setting the same object again must not free it.
    if (stored != match->Value) DisposeValue(match->Value);
    match->Value = stored;
    return;
  }
  auto* item = new Item{nullptr, hash, nullptr, nullptr};
  try {
    item->Key = AllocKey(key);
    item->Value = AllocValue(value);
  } catch (...) {
    // The value is allocated last, so when something throws there is at most a key to release.
    if (item->Key) DisposeKey(item->Key);
    delete item;
    throw;
  }
  Item** link = &chains_[hash % chains_.size()];
  while (*link) link = &(*link)->Next;
  *link = item;
  ++count_;
  // The 692nd entry in 691 chains triggers the first growth, to 691 * 2 + 1 = 1383 chains.
  if (static_cast<size_t>(count_) > chains_.size()) Grow();
}

void Map::Grow() {
  std::vector<Item*> chains(chains_.size() * 2 + 1, nullptr);
  // Holds addresses of slots inside `chains`, which therefore must not be resized from here on.
  // Both vectors are allocated before an entry moves, so a failure leaves the old chains whole.
  std::vector<Item**> tails(chains.size());
  for (size_t i = 0; i < chains.size(); ++i) tails[i] = &chains[i];
  // Chains are walked in order, so entries of one new chain keep their insertion order
  // among those that came from the same old chain.
  for (Item* head : chains_) {
    for (Item* item = head; item;) {
      Item* next = item->Next;
      // Uses the stored hash, so hash_ isn't called again and keys aren't touched while entries
      // move.
      const size_t c = item->Hash % chains.size();
      item->Next = nullptr;
      *tails[c] = item;
      tails[c] = &item->Next;
      item = next;
    }
  }
  chains_.swap(chains);
}

void Map::Add(const void* key, const void* value) {
  StoreEntry(key, value, true);
}

void Map::AddOrSetValue(const void* key, const void* value) {
  StoreEntry(key, value, false);
}

// Answers the pointer held by the entry, not a copy; for values the map releases, it is good only
// until the entry is replaced, removed or cleared.
void* Map::Get(const void* key) const {
  void* value = nullptr;
  if (!TryGetValue(key, value)) throw ListError(u"Item not found");
  return value;
}

bool Map::TryGetValue(const void* key, void*& value) const {
  if (count_ == 0) return false;
  const Item* item = FindItem(key, hash_(key));
  if (!item) return false;
  value = item->Value;
  return true;
}

bool Map::ContainsKey(const void* key) const {
  return count_ != 0 && FindItem(key, hash_(key)) != nullptr;
}

bool Map::Remove(const void* key) {
  if (count_ == 0) return false;
  const uint32_t hash = hash_(key);
  // Walks the links rather than the entries, so the head of a chain and a later entry are unlinked
  // by the same assignment.
  for (Item** link = &chains_[hash % chains_.size()]; *link; link = &(*link)->Next) {
    Item* item = *link;
    if (item->Hash == hash && SameKey(item->Key, key)) {
      *link = item->Next;
      --count_;
      DisposeItem(item);
      return true;
    }
  }
  return false;
}

// Keeps the number of chains reached so far; only the entries go.
void Map::Clear() {
  for (Item*& head : chains_) {
    Item* item = head;
    head = nullptr;
    while (item) {
      Item* next = item->Next;
      DisposeItem(item);
      item = next;
    }
  }
  count_ = 0;
}

// The pointers still belong to the map. Their order follows the chains, not the order of adding,
// and changes when the map grows.
std::vector<void*> Map::Keys() const {
  std::vector<void*> keys;
  keys.reserve(static_cast<size_t>(count_));
  for (const Item* head : chains_)
    for (const Item* item = head; item; item = item->Next) keys.push_back(item->Key);
  return keys;
}

// ---- ObjectMap ----

ObjectMap::ObjectMap(int32_t keySize, HashProc hash, bool ownObjects)
    : Map(keySize, hash, static_cast<int32_t>(sizeof(void*))), ownObjects_(ownObjects) {}

// Has to clear while the DisposeValue override still applies; in ~Map the base version would run
// `delete[]` on the object pointers.
ObjectMap::~ObjectMap() {
  Clear();
}

void* ObjectMap::AllocValue(const void* value) {
  return const_cast<void*>(value);
}

void ObjectMap::DisposeValue(void* value) {
  // Each entry deletes its own value, so an owning map needs every object to be stored under one
  // key only.
  if (ownObjects_) delete static_cast<Object*>(value);
}

// ---- ObjectDictionaryMap ----

ObjectDictionaryMap::ObjectDictionaryMap(const ObjectDictionary& owner)
    : ObjectMap(static_cast<int32_t>(sizeof(void*)), ObjectKeyHash,
                owner.Ownerships().Has(DictionaryOwnership::OwnsValues)),
      owner_(owner) {
  // The default comparison would read keySize_ bytes from inside the objects instead of comparing
  // the pointers.
  SetSameKeyProc(SameObjectKey);
}

ObjectDictionaryMap::~ObjectDictionaryMap() {
  Clear();
}

void* ObjectDictionaryMap::AllocKey(const void* key) {
  return const_cast<void*>(key);
}

void ObjectDictionaryMap::DisposeKey(void* key) {
  if (owner_.Ownerships().Has(DictionaryOwnership::OwnsKeys)) delete static_cast<Object*>(key);
}

// ---- dictionaries ----

CustomDictionary::~CustomDictionary() = default;

// The map's constructor reads Ownerships() from this object, so ownerships_ must be set before the
// map is built.
ObjectDictionary::ObjectDictionary(DictionaryOwnerships ownerships) : ownerships_(ownerships) {
  SetMap(std::make_unique<ObjectDictionaryMap>(*this));
}

// DisposeKey asks this dictionary for its ownerships. The map lives in the base class and outlasts
// ownerships_, so the entries must be released here.
ObjectDictionary::~ObjectDictionary() {
  Clear();
}

void ObjectDictionary::Add(Object* key, Object* value) {
  GetMap().Add(key, value);
}

void ObjectDictionary::AddOrSetValue(Object* key, Object* value) {
  GetMap().AddOrSetValue(key, value);
}

bool ObjectDictionary::ContainsKey(const Object* key) const {
  return GetMap().ContainsKey(key);
}

Object* ObjectDictionary::Get(const Object* key) const {
  return static_cast<Object*>(GetMap().Get(key));
}

bool ObjectDictionary::Remove(const Object* key) {
  return GetMap().Remove(key);
}

bool ObjectDictionary::TryGetValue(const Object* key, Object*& value) const {
  // On a miss `value` keeps what the caller had in it.
  void* v = nullptr;
  if (!GetMap().TryGetValue(key, v)) return false;
  value = static_cast<Object*>(v);
  return true;
}

std::vector<Object*> ObjectDictionary::Keys() const {
  std::vector<Object*> out;
  for (void* k : GetMap().Keys()) out.push_back(static_cast<Object*>(k));
  return out;
}

// Must run before the first entry is added, as stored keys are read as String from then on. The
// key size given to the map's constructor then plays no part.
void NamedDictionary::InstallNameKeys(Map& map) const {
  map.SetAllocKeyProc(AllocName);
  map.SetDisposeKeyProc(DisposeName);
  map.SetSameKeyProc(keyCaseSensitive_ ? SameNameCaseSensitive : SameNameIgnoreCase);
}

bool NamedDictionary::ContainsKey(StringView name) const {
  return GetMap().ContainsKey(&name);
}

std::vector<String> NamedDictionary::Keys() const {
  std::vector<String> out;
  for (void* k : GetMap().Keys()) out.push_back(*static_cast<String*>(k));
  return out;
}

bool NamedDictionary::Remove(StringView name) {
  return GetMap().Remove(&name);
}

NamedObjectDictionary::NamedObjectDictionary(bool ownObjects, bool keyCaseSensitive)
    : NamedDictionary(keyCaseSensitive) {
  // The hash chosen here and the comparison chosen in InstallNameKeys follow the same flag and
  // have to agree.
  auto map = std::make_unique<ObjectMap>(
      static_cast<int32_t>(sizeof(void*)),
      keyCaseSensitive ? NameHashCaseSensitive : NameHashIgnoreCase, ownObjects);
  InstallNameKeys(*map);
  SetMap(std::move(map));
}

NamedObjectDictionary::~NamedObjectDictionary() {
  Clear();
}

void NamedObjectDictionary::Add(StringView name, Object* value) {
  GetMap().Add(&name, value);
}

void NamedObjectDictionary::AddOrSetValue(StringView name, Object* value) {
  GetMap().AddOrSetValue(&name, value);
}

Object* NamedObjectDictionary::Get(StringView name) const {
  return static_cast<Object*>(GetMap().Get(&name));
}

bool NamedObjectDictionary::TryGetValue(StringView name, Object*& value) const {
  void* v = nullptr;
  if (!GetMap().TryGetValue(&name, v)) return false;
  value = static_cast<Object*>(v);
  return true;
}

StringDictionary::StringDictionary(bool keyCaseSensitive) : NamedDictionary(keyCaseSensitive) {
  // A plain Map is enough: text values are handled by procedures kept in fields, not overrides, so
  // they still work in ~Map.
  auto map = std::make_unique<Map>(static_cast<int32_t>(sizeof(void*)),
                                   keyCaseSensitive ? NameHashCaseSensitive : NameHashIgnoreCase,
                                   static_cast<int32_t>(sizeof(void*)));
  InstallNameKeys(*map);
  map->SetAllocValueProc(AllocStringValue);
  map->SetDisposeValueProc(DisposeStringValue);
  SetMap(std::move(map));
}

StringDictionary::~StringDictionary() {
  Clear();
}

void StringDictionary::Add(StringView name, StringView value) {
  GetMap().Add(&name, &value);
}

void StringDictionary::AddOrSetValue(StringView name, StringView value) {
  GetMap().AddOrSetValue(&name, &value);
}

String StringDictionary::Get(StringView name) const {
  return *static_cast<String*>(GetMap().Get(&name));
}

bool StringDictionary::TryGetValue(StringView name, String& value) const {
  // A missing name therefore gives empty text, unlike NamedObjectDictionary::TryGetValue, which
  // leaves the output alone.
  value.clear();
  void* v = nullptr;
  if (!GetMap().TryGetValue(&name, v)) return false;
  value = *static_cast<String*>(v);
  return true;
}

}  // namespace qv::report::foundation
