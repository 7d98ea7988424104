// Resources: the people, rooms or things events are booked for, their visibility, working
// hours and stored settings.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "calendar/time/date_time_helper.h"
#include "core/variant.h"
#include "platform/storage/component_storage.h"

namespace qv::cal {

class CustomSchedulerStorage;
class StorageResources;
class StorageResourceItems;

class StorageResourceItem {
 public:
  StorageResourceItem(const StorageResourceItem&) = delete;
  StorageResourceItem& operator=(const StorageResourceItem&) = delete;

  // Position in the collection, and the collection's identifier of the item.
  int32_t Index() const;
  int32_t ID() const { return id_; }
  void SetIndex(int32_t index);

  uint32_t Color() const { return color_; }
  void SetColor(uint32_t v);
  uint32_t BackgroundColor() const { return color_; }
  int32_t ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int32_t v);
  const String& Name() const { return name_; }
  void SetName(StringView v);
  StorageResourceItem* Parent() const { return parent_; }
  void SetParent(StorageResourceItem* parent);
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool v) { readOnly_ = v; }
  const core::Variant& ResourceID() const { return resourceID_; }
  void SetResourceID(const core::Variant& v);
  bool Visible() const { return visible_; }
  void SetVisible(bool v);
  Days WorkDays() const { return workDays_; }
  void SetWorkDays(Days v);
  double WorkFinish() const { return workFinish_; }
  void SetWorkFinish(double v);
  double WorkStart() const { return workStart_; }
  void SetWorkStart(double v);
  bool WorkStartAssigned() const { return workStartAssigned_; }
  bool WorkFinishAssigned() const { return workFinishAssigned_; }

  uint32_t ActualEventColor() const { return kDefaultColor; }
  int32_t ActualImageIndex() const;
  bool ActuallyVisible() const;
  bool CanModify() const { return !readOnly_; }
  // The item is this item or one of its ancestors.
  bool HasAsParent(const StorageResourceItem* item) const;
  String DisplayName() const;
  void Assign(const StorageResourceItem& source);
  StorageResources* Resources() const;

 private:
  friend class StorageResourceItems;
  StorageResourceItem(StorageResourceItems* owner, int32_t id);
  void Changed();

  StorageResourceItems* owner_;
  int32_t id_;
  uint32_t color_ = kDefaultColor;
  int32_t imageIndex_ = -1;
  String name_;
  StorageResourceItem* parent_ = nullptr;
  bool readOnly_ = false;
  core::Variant resourceID_;
  bool visible_ = true;
  Days workDays_ = kDefaultWorkDays;
  double workFinish_ = 17.0 / 24.0;
  bool workFinishAssigned_ = false;
  double workStart_ = 8.0 / 24.0;
  bool workStartAssigned_ = false;
};

class StorageResourceItems {
 public:
  explicit StorageResourceItems(StorageResources* owner) : owner_(owner) {}
  StorageResourceItem* Add();
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  StorageResourceItem* Item(int32_t index) const { return items_.at(size_t(index)).get(); }
  void SetItem(int32_t index, const StorageResourceItem& source) { Item(index)->Assign(source); }
  void Delete(int32_t index);
  void Clear();
  StorageResourceItem* GetVisibleResource(int32_t index);
  int32_t VisibleResourceCount();
  StorageResources* Owner() const { return owner_; }
  // The collection's change notice (`item` null for the whole collection).
  void Update(StorageResourceItem* item);
  void UpdateVisibleList();
  bool NeedUpdateCachedValues() const { return needUpdateCachedValues_; }

 private:
  friend class StorageResourceItem;
  StorageResources* owner_;
  std::vector<std::unique_ptr<StorageResourceItem>> items_;
  std::vector<StorageResourceItem*> visibleList_;
  bool needUpdateCachedValues_ = false;
  int32_t nextId_ = 0;
};

// The resources of a storage. The per-resource settings (visibility, position, working
// hours and days) are stored through the component-settings store.
class StorageResources : public platform::storage::IStoredObject {
 public:
  explicit StorageResources(CustomSchedulerStorage* storage);
  ~StorageResources() override;

  StorageResourceItems& Items() { return items_; }
  StorageResourceItems& ResourceItems() { return items_; }
  CustomSchedulerStorage* Storage() const { return storage_; }

  // The image list is the views'; the resources only know how many images it holds.
  int32_t ImageCount() const { return imageCount_; }
  bool HasImages() const { return hasImages_; }
  void SetImages(bool hasImages, int32_t imageCount);
  bool AreImagesUsed();

  String GetResourceName(const StorageResourceItem* item);
  String GetResourceNameByID(const core::Variant& id);
  StorageResourceItem* GetResourceItemByID(const core::Variant& id);
  void PopulateItemsAsTreeStructure(std::vector<StorageResourceItem*>& list);
  bool IsResourceVisible(const core::Variant& id) const;
  // Whether an item's ID matches `id` (the ID of a resource removed since matches none).
  bool NamesResource(const core::Variant& id) const;
  void CheckCachedValues();
  void BeginUpdate() { ++lockCount_; }
  void EndUpdate();
  bool IsLocked() const { return lockCount_ > 0; }
  void BeginRestore();
  void EndRestore();
  void Assign(StorageResources& source);

  // Handlers: (storage, item, var image index), (storage, item, var name), (storage, item).
  std::function<void(CustomSchedulerStorage*, StorageResourceItem*, int32_t&)>
      OnGetResourceImageIndex;
  std::function<void(CustomSchedulerStorage*, StorageResourceItem*, String&)> OnGetResourceName;
  std::function<void(CustomSchedulerStorage*, StorageResourceItem*)> OnResourceVisibleChanged;

  // The stored name of the item numbered `number` ("Resource" and the number as eight
  // upper-case hexadecimal digits), and the number and property part of a stored name: -1
  // when the name does not start with "Resource" or its number is unreadable.
  static String StoredName(int32_t number);
  static int32_t ParseStoredName(const String& name, String& property);

  // The stored object.
  String GetObjectName() override;
  bool GetProperties(std::vector<String>& names) override;
  void GetPropertyValue(const String& name, core::Variant& value) override;
  void SetPropertyValue(const String& name, const core::Variant& value) override;

  // The resources' change: the visibility map, the storage's structure and notice.
  virtual void Changed();
  virtual int32_t DoGetResourceImageIndex(StorageResourceItem* item);
  virtual String DoGetResourceName(const StorageResourceItem* item);
  void UpdateItemsVisibility();

 private:
  friend class StorageResourceItem;
  struct RestoreEntry {
    StorageResourceItem* Item = nullptr;
    int32_t Position = 0;
    bool Visible = true;
    Days WorkDays = kDefaultWorkDays;
    double WorkFinish = 17.0 / 24.0;
    double WorkStart = 8.0 / 24.0;
  };
  RestoreEntry& EntryFor(StorageResourceItem* item);
  StorageResourceItem* ItemOfStoredName(const String& name, String& property) const;

  CustomSchedulerStorage* storage_;
  StorageResourceItems items_;
  std::unordered_map<String, StorageResourceItem*> itemsVisibility_;
  int32_t lockCount_ = 0;
  bool isNullResourceVisible_ = false;
  bool hasImages_ = false;
  int32_t imageCount_ = 0;
  std::unique_ptr<std::vector<RestoreEntry>> restoringItems_;
};

}  // namespace qv::cal
