// A chained hash map with pluggable key and value handling, and the dictionaries built
// on it: objects by object, objects by name and strings by name.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "core/strings.h"

namespace qv::platform::components {
class Object;
}

namespace qv::report::foundation {

using core::String;
using core::StringView;

// Keys and values pass as untyped pointers. By default the map stores copies of the
// KeySize and ValueSize bytes they point to; procedures (or overrides in subclasses) may
// store other forms. Entries of one chain keep their insertion order; the stored hash is
// compared before the key. The map starts with 691 chains and doubles them whenever it
// holds more entries than chains, so lookups stay short at any size.
class Map {
 public:
  using HashProc = uint32_t (*)(const void* key);
  // Makes the stored form of a key or value; may answer null for the default copy.
  using AllocProc = void* (*)(const void* source);
  using DisposeProc = void (*)(void* stored);
  // Equality of a stored key (first) and a key passed by a caller (second).
  using SameKeyProc = bool (*)(const void* stored, const void* key);

  static constexpr size_t kInitialChains = 691;

  Map(int32_t keySize, HashProc hash, int32_t valueSize);
  Map(const Map&) = delete;
  Map& operator=(const Map&) = delete;
  // Subclasses that release keys or values in overrides clear in their own destructor.
  virtual ~Map();

  // Raises platform::components::ListError "Duplicates not allowed" for a key present.
  void Add(const void* key, const void* value);
  void AddOrSetValue(const void* key, const void* value);
  // The stored value; raises platform::components::ListError "Item not found".
  void* Get(const void* key) const;
  void Set(const void* key, const void* value) { AddOrSetValue(key, value); }
  bool TryGetValue(const void* key, void*& value) const;
  bool ContainsKey(const void* key) const;
  bool Remove(const void* key);
  void Clear();
  // The stored keys, chain by chain, each chain in order.
  std::vector<void*> Keys() const;
  int32_t Count() const { return count_; }
  size_t ChainCount() const { return chains_.size(); }

  void SetAllocKeyProc(AllocProc p) { allocKey_ = p; }
  void SetAllocValueProc(AllocProc p) { allocValue_ = p; }
  void SetDisposeKeyProc(DisposeProc p) { disposeKey_ = p; }
  void SetDisposeValueProc(DisposeProc p) { disposeValue_ = p; }
  void SetSameKeyProc(SameKeyProc p) { sameKey_ = p; }

 protected:
  struct Item {
    void* Key;
    uint32_t Hash;
    void* Value;
    Item* Next;
  };

  virtual void* AllocKey(const void* key);
  virtual void* AllocValue(const void* value);
  virtual void StoreEntry(const void* key, const void* value, bool duplicateIsError);
  virtual void DisposeKey(void* key);
  virtual void DisposeItem(Item* item);
  virtual void DisposeValue(void* value);

 private:
  Item* FindItem(const void* key, uint32_t hash) const;
  bool SameKey(const void* stored, const void* key) const;
  void Grow();

  std::vector<Item*> chains_;
  int32_t count_ = 0;
  int32_t keySize_;
  int32_t valueSize_;
  HashProc hash_;
  AllocProc allocKey_ = nullptr;
  AllocProc allocValue_ = nullptr;
  DisposeProc disposeKey_ = nullptr;
  DisposeProc disposeValue_ = nullptr;
  SameKeyProc sameKey_ = nullptr;
};

// Values are objects stored as they are; releasing a value frees it when the map owns
// its objects.
class ObjectMap : public Map {
 public:
  ObjectMap(int32_t keySize, HashProc hash, bool ownObjects);
  ~ObjectMap() override;

 protected:
  void* AllocValue(const void* value) override;
  void DisposeValue(void* value) override;

 private:
  bool ownObjects_;
};

enum class DictionaryOwnership : uint8_t { OwnsKeys = 1, OwnsValues = 2 };

class DictionaryOwnerships {
 public:
  DictionaryOwnerships() = default;
  DictionaryOwnerships(std::initializer_list<DictionaryOwnership> items) {
    for (DictionaryOwnership o : items) bits_ |= static_cast<uint8_t>(o);
  }
  bool Has(DictionaryOwnership o) const { return (bits_ & static_cast<uint8_t>(o)) != 0; }

 private:
  uint8_t bits_ = 0;
};

class ObjectDictionary;

// Keys are objects stored as they are, hashed by their hash code and equal by identity.
class ObjectDictionaryMap : public ObjectMap {
 public:
  explicit ObjectDictionaryMap(const ObjectDictionary& owner);
  ~ObjectDictionaryMap() override;

 protected:
  void* AllocKey(const void* key) override;
  void DisposeKey(void* key) override;

 private:
  const ObjectDictionary& owner_;
};

// Owns a map and answers its count. Each dictionary builds its map in its constructor.
class CustomDictionary {
 public:
  CustomDictionary(const CustomDictionary&) = delete;
  CustomDictionary& operator=(const CustomDictionary&) = delete;
  virtual ~CustomDictionary();

  void Clear() { map_->Clear(); }
  int32_t Count() const { return map_->Count(); }

 protected:
  CustomDictionary() = default;
  Map& GetMap() const { return *map_; }
  void SetMap(std::unique_ptr<Map> map) { map_ = std::move(map); }

 private:
  std::unique_ptr<Map> map_;
};

using platform::components::Object;

class ObjectDictionary : public CustomDictionary {
 public:
  explicit ObjectDictionary(DictionaryOwnerships ownerships = {});
  ~ObjectDictionary() override;

  void Add(Object* key, Object* value);
  void AddOrSetValue(Object* key, Object* value);
  bool ContainsKey(const Object* key) const;
  Object* Get(const Object* key) const;
  void Set(Object* key, Object* value) { AddOrSetValue(key, value); }
  bool Remove(const Object* key);
  bool TryGetValue(const Object* key, Object*& value) const;
  std::vector<Object*> Keys() const;
  DictionaryOwnerships Ownerships() const { return ownerships_; }

 private:
  DictionaryOwnerships ownerships_;
};

// Keys are names (stored as copies) hashed with the ELF hash, of the name lower-cased
// (A to Z only) when keys are not case-sensitive.
class NamedDictionary : public CustomDictionary {
 public:
  bool ContainsKey(StringView name) const;
  std::vector<String> Keys() const;
  bool Remove(StringView name);
  bool KeyCaseSensitive() const { return keyCaseSensitive_; }

 protected:
  explicit NamedDictionary(bool keyCaseSensitive) : keyCaseSensitive_(keyCaseSensitive) {}
  // Sets the name-key procedures on a map made for this dictionary.
  void InstallNameKeys(Map& map) const;

 private:
  bool keyCaseSensitive_;
};

class NamedObjectDictionary : public NamedDictionary {
 public:
  explicit NamedObjectDictionary(bool ownObjects, bool keyCaseSensitive = true);
  ~NamedObjectDictionary() override;

  void Add(StringView name, Object* value);
  void AddOrSetValue(StringView name, Object* value);
  Object* Get(StringView name) const;
  void Set(StringView name, Object* value) { AddOrSetValue(name, value); }
  bool TryGetValue(StringView name, Object*& value) const;
};

class StringDictionary : public NamedDictionary {
 public:
  explicit StringDictionary(bool keyCaseSensitive = true);
  ~StringDictionary() override;

  void Add(StringView name, StringView value);
  void AddOrSetValue(StringView name, StringView value);
  String Get(StringView name) const;
  void Set(StringView name, StringView value) { AddOrSetValue(name, value); }
  // Sets `value` to empty text first.
  bool TryGetValue(StringView name, String& value) const;
};

}  // namespace qv::report::foundation
