// Collections: owned, ordered items of one kind with identifiers, created by the
// collection from its item factory.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/components/persistent.h"

namespace qv::platform::components {

class Collection;

enum class CollectionNotification { Added, Extracting, Deleting };

// One item of a collection. An item is made detached and joins a collection through
// Collection::Add or Insert (or SetCollection), after it is fully constructed, so the
// collection and the item may call each other's overrides while it joins. Deleting an
// item removes it from its collection.
class CollectionItem : public Persistent {
 public:
  CollectionItem() = default;
  CollectionItem(const CollectionItem&) = delete;
  CollectionItem& operator=(const CollectionItem&) = delete;
  ~CollectionItem() override;

  core::String ClassName() const override { return u"TCollectionItem"; }
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  Persistent* GetOwner() const override;
  core::String GetNamePath() const override;

  Collection* GetCollection() const { return collection_; }
  // Moves the item into `collection` (null: detaches it; the caller then owns it).
  void SetCollection(Collection* collection);
  int32_t ID() const { return id_; }
  int32_t Index() const;
  virtual void SetIndex(int32_t index);
  virtual core::String DisplayName() const { return ClassName(); }

 protected:
  // Runs before the item enters `collection`'s list (the item is not in it yet).
  virtual void BeforeInsert(Collection& collection);
  // Tells the collection that this item (or, with allItems, every item) changed.
  void Changed(bool allItems);

 private:
  friend class Collection;
  Collection* collection_ = nullptr;
  int32_t id_ = 0;
};

// The items of a collection in order, owned by it. Indexes out of range raise ListError
// "List index out of bounds (%d)". Update is called after changes unless an update is
// in progress (BeginUpdate / EndUpdate), then once at the end.
class Collection : public Persistent {
 public:
  using ItemFactory = std::function<std::unique_ptr<CollectionItem>()>;

  explicit Collection(ItemFactory factory, Persistent* owner = nullptr);
  ~Collection() override;
  Collection(const Collection&) = delete;
  Collection& operator=(const Collection&) = delete;

  core::String ClassName() const override { return u"TCollection"; }
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  Persistent* GetOwner() const override { return owner_; }
  // Copies the items of another collection: cleared, then one new item per source
  // item, each assigned from its source.
  void Assign(const Persistent& source) override;

  CollectionItem* Add();
  CollectionItem* Insert(int32_t index);
  void Delete(int32_t index);
  void Clear();
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  CollectionItem* Items(int32_t index) const;
  CollectionItem* FindItemID(int32_t id) const;
  int32_t IndexOf(const CollectionItem* item) const;

  virtual void BeginUpdate() { ++updateCount_; }
  virtual void EndUpdate();
  int32_t UpdateCount() const { return updateCount_; }

 protected:
  // Called after a change of `item`, or of the whole collection when it is null.
  virtual void Update(CollectionItem* item);
  virtual void Notify(CollectionItem* item, CollectionNotification action);
  void Changed();

 private:
  friend class CollectionItem;
  void InsertItem(CollectionItem* item);
  void RemoveItem(CollectionItem* item);
  void MoveItem(CollectionItem* item, int32_t index);

  ItemFactory factory_;
  Persistent* owner_;
  std::vector<CollectionItem*> items_;
  int32_t nextId_ = 0;
  int32_t updateCount_ = 0;
};

}  // namespace qv::platform::components
