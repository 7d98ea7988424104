// The base lists and collections of the report, script and cube code: a pointer list
// with notifications and set-like assignment, its owning variants, component bases,
// collection items with unique internal names, and the registry of units per class.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/components/collection.h"
#include "platform/components/component.h"
#include "platform/components/pointer_list.h"

namespace qv::platform::storage {
class XMLItem;
}
namespace qv::platform::components {
class StringList;
}

namespace qv::report::foundation {

using core::String;
using core::StringView;
using platform::components::ListNotification;
using platform::components::Object;
using platform::components::Persistent;

using platform::storage::XMLItem;
class NamedObjectDictionary;

// Sorts items[lo..hi] (inclusive): ranges of at most 13 entries by insertion sort,
// larger ones by quicksort with the middle entry as pivot and a work stack of ranges
// instead of recursion. Not stable. `compare` answers <0, 0 or >0.
template <typename Compare>
void SortItems(void** items, int32_t lo, int32_t hi, Compare&& compare) {
  if (!items || hi <= lo) return;
  std::vector<std::pair<int32_t, int32_t>> stack;
  for (;;) {
    while (hi - lo >= 13) {
      void* pivot = items[lo + (hi - lo) / 2];
      int32_t i = lo, j = hi;
      do {
        while (compare(items[i], pivot) < 0) ++i;
        while (compare(items[j], pivot) > 0) --j;
        if (i <= j) {
          std::swap(items[i], items[j]);
          ++i;
          --j;
        }
      } while (i <= j);
      // The larger part waits on the stack, so the stack stays logarithmic.
      if (j - lo > hi - i) {
        stack.emplace_back(lo, j);
        lo = i;
      } else {
        stack.emplace_back(i, hi);
        hi = j;
      }
    }
    for (int32_t k = lo + 1; k <= hi; ++k) {
      void* item = items[k];
      int32_t m = k - 1;
      while (m >= lo && compare(items[m], item) > 0) {
        items[m + 1] = items[m];
        --m;
      }
      items[m + 1] = item;
    }
    if (stack.empty()) return;
    lo = stack.back().first;
    hi = stack.back().second;
    stack.pop_back();
  }
}

enum class ListAssignOp { Copy, And, Or, Xor, SrcUnique, DestUnique };
enum class ListDirection { FromBeginning, FromEnd };

// A list of untyped pointers that grows in large steps. Subclasses hear of changes
// through ItemNotify (for items other than null; extraction always). Misuse (a bad
// index, count or capacity) raises platform::components::ListError through Error and
// leaves the list unchanged.
class List : public Object {
 public:
  using CompareFunction = int (*)(void* a, void* b);

  List() = default;
  List(const List&) = delete;
  List& operator=(const List&) = delete;
  ~List() override;

  core::String ClassName() const override { return u"TrfList"; }

  int32_t Add(void* item);
  void Insert(int32_t index, void* item);
  void Delete(int32_t index);
  int32_t Remove(void* item) { return RemoveItem(item, ListDirection::FromBeginning); }
  // Removes the first occurrence found in the direction; answers its index or -1.
  int32_t RemoveItem(void* item, ListDirection direction);
  void* Extract(void* item) { return ExtractItem(item, ListDirection::FromBeginning); }
  void* ExtractItem(void* item, ListDirection direction);
  int32_t IndexOf(const void* item, ListDirection direction = ListDirection::FromBeginning) const;
  void Exchange(int32_t index1, int32_t index2);
  void Move(int32_t curIndex, int32_t newIndex);
  void* First() const { return Get(0); }
  void* Last() const { return Get(count_ - 1); }
  void* Get(int32_t index) const;
  void Put(int32_t index, void* item);
  void* operator[](int32_t index) const { return Get(index); }

  int32_t Count() const { return count_; }
  void SetCount(int32_t count);
  int32_t Capacity() const { return capacity_; }
  void SetCapacity(int32_t capacity);
  virtual void Clear();
  List& Expand();
  void Pack();
  void Reverse();
  void Sort(CompareFunction compare) {
    if (compare) SortItems(items_.data(), 0, count_ - 1, compare);
  }
  // Sorts with any callable (a compare method bound to its object, say).
  template <typename Compare>
  void SortWith(Compare&& compare) {
    SortItems(items_.data(), 0, count_ - 1, std::forward<Compare>(compare));
  }
  // Does nothing (kept for callers of the original interface).
  void SortList(CompareFunction) {}
  // Copies count, capacity and items; no notifications.
  void Assign(const platform::components::PointerList& source);
  // Set-like assignment from another list (items compare by identity).
  void Assign(const List& source, ListAssignOp op);
  void* const* Items() const { return items_.data(); }

 protected:
  virtual void ItemNotify(void* item, ListNotification action);
  // Reports a misuse; raises ListError with the message filled with the value.
  virtual void Error(StringView message, int64_t value) const;

 private:
  void Grow();
  void DeleteAt(int32_t index);

  std::vector<void*> items_;  // capacity_ slots, the first count_ in use
  int32_t count_ = 0;
  int32_t capacity_ = 0;
};

// A list of objects that frees an object when it is deleted from the list (not when
// it is extracted) if it owns its objects.
class ObjectList : public List {
 public:
  explicit ObjectList(bool ownsObjects = true) : ownsObjects_(ownsObjects) {}
  ~ObjectList() override;
  core::String ClassName() const override { return u"TrfObjectList"; }

  Object* Items(int32_t index) const { return static_cast<Object*>(Get(index)); }
  void SetItems(int32_t index, Object* object) { Put(index, object); }
  bool OwnsObjects() const { return ownsObjects_; }
  void SetOwnsObjects(bool on) { ownsObjects_ = on; }

 protected:
  void ItemNotify(void* item, ListNotification action) override;

 private:
  bool ownsObjects_;
};

// A platform pointer list that frees its objects only on Clear (and destruction) when
// it owns them.
class OwnObjList : public platform::components::PointerList {
 public:
  explicit OwnObjList(bool ownsObjects = true) : ownsObjects_(ownsObjects) {}
  ~OwnObjList() override;
  core::String ClassName() const override { return u"TrfOwnObjList"; }

  int32_t AddNonZero(Object* object);
  // Copies the items. From another OwnObjList the ownership moves over with them (the
  // source keeps its items but no longer frees them), so no object is freed twice.
  void Assign(platform::components::PointerList& source);
  void Clear() override;
  Object* Items(int32_t index) const { return static_cast<Object*>(Get(index)); }
  bool OwnsObjects() const { return ownsObjects_; }
  void SetOwnsObjects(bool on) { ownsObjects_ = on; }

 private:
  bool ownsObjects_;
};

// Read access to a list through an interface (no reference counting; owners free it).
class IReadonlyList {
 public:
  virtual void* Get(int32_t index) const = 0;
  virtual int32_t Count() const = 0;
  virtual int32_t IndexOf(const void* item) const = 0;

 protected:
  ~IReadonlyList() = default;
};

class ReadOnlyList : public platform::components::PointerList, public IReadonlyList {
 public:
  core::String ClassName() const override { return u"TrfReadOnlyList"; }
  void* Get(int32_t index) const override { return PointerList::Get(index); }
  int32_t Count() const override { return PointerList::Count(); }
  int32_t IndexOf(const void* item) const override { return PointerList::IndexOf(item); }
};

// Common bases of the engines' components.
class CustomComponent : public platform::components::Component {
 public:
  using Component::Component;
  core::String ClassName() const override { return u"TrfCustomComponent"; }
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
};

class Component : public CustomComponent {
 public:
  using CustomComponent::CustomComponent;
  core::String ClassName() const override { return u"TrfComponent"; }
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
};

class Collection;

// A collection item with a unique index, from which its internal name "rpUIN<index>"
// comes; templates that inherit from one another match items by that name. Classes
// that take part in inheritance answer true from IsUniqueNameStored and get a new
// unique index when they join a collection.
class CollectionItem : public platform::components::CollectionItem {
 public:
  core::String ClassName() const override { return u"TrfCollectionItem"; }
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }

  virtual String InheritedName() const;
  virtual void SetInheritedName(const String& name);
  // Extra content written into the item's element of a template (nothing here).
  virtual void WriteProperties(XMLItem& target, const Collection* ancestor, Persistent* owner);
  // A child element of the item's element, by its name (nothing here).
  virtual void ReadProperties(StringView propertyName, const XMLItem& source,
                              const Collection* ancestor);
  virtual bool IsUniqueNameStored() const { return false; }
  // 1 in an empty collection or one whose smallest index is 2 or more, else the
  // largest index (at least 1) plus 1.
  void CreateUniqueIName(const platform::components::Collection& collection);

  int32_t UniqueIndex() const { return uniqueIndex_; }
  void SetUniqueIndex(int32_t index) { uniqueIndex_ = index; }
  bool IsInherited() const { return isInherited_; }
  void SetIsInherited(bool on) { isInherited_ = on; }

 protected:
  void BeforeInsert(platform::components::Collection& collection) override;

 private:
  int32_t uniqueIndex_ = 0;
  bool isInherited_ = false;
};

class Collection : public platform::components::Collection {
 public:
  using platform::components::Collection::Collection;
  core::String ClassName() const override { return u"TrfCollection"; }
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }

  // The first item whose internal name equals the name exactly, or null.
  virtual CollectionItem* FindByName(StringView name) const;
};

// Unit names registered against a class name (the units that extend a component
// class); one process-wide instance. Thread-safe.
class RegisteredUnitRepository {
 public:
  RegisteredUnitRepository();
  ~RegisteredUnitRepository();

  void RegisterUnit(StringView className, StringView unitName);
  void UnregisterUnit(StringView className, StringView unitName);
  // A new list with the unit names of the class (empty when it has none).
  std::unique_ptr<platform::components::StringList> GetUnits(StringView className) const;

 private:
  mutable std::mutex mutex_;
  std::unique_ptr<NamedObjectDictionary> dictionary_;
};

RegisteredUnitRepository& RegisteredUnits();

}  // namespace qv::report::foundation
