// The bases of the project model's tree: elements that know their data model, owned
// elements that pass their changes to their owner, owning element lists with index
// bookkeeping and list-changed events, and UID elements in UID lists with a lookup
// dictionary.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/event.h"
#include "project/model/persistent.h"

namespace qv::prj {

class GanttControlModelElementList;
class GanttControlModelElementListItem;
class GanttControlAssignment;
class GanttControlResource;
class GanttControlTask;
class GanttControlCalendar;
class GanttControlDataModelBaseline;

// The base of the project data model. The element lists report their items' changes to
// it through these entry points.
class GanttControlCustomDataModel : public GanttControlPersistent {
 public:
  virtual void AssignmentChanged(GanttControlModelElementList* list,
                                 GanttControlAssignment* assignment);
  virtual void ResourceChanged(GanttControlModelElementList* list, GanttControlResource* resource);
  virtual void TaskChanged(GanttControlModelElementList* list, GanttControlTask* task);
  virtual void CalendarChanged(GanttControlModelElementList* list, GanttControlCalendar* calendar);
  virtual void BaselineChanged(GanttControlModelElementList* list,
                               GanttControlDataModelBaseline* baseline);

 protected:
  GanttControlCustomDataModel() = default;
};

class GanttControlModelElement : public GanttControlPersistent {
 public:
  GanttControlCustomDataModel* DataModel() const { return dataModel_; }

 protected:
  explicit GanttControlModelElement(GanttControlCustomDataModel* dataModel)
      : dataModel_(dataModel) {}
  void DoReset() override {}

 private:
  GanttControlCustomDataModel* dataModel_;
};

// An element owned by another element; its changes reach the owner unless the owner is
// updating.
class GanttControlModelOwnedElement : public GanttControlModelElement {
 public:
  GanttControlModelElement* Owner() const { return owner_; }

 protected:
  explicit GanttControlModelOwnedElement(GanttControlModelElement* owner);
  void PropagateChange() override;

 private:
  friend class GanttControlModelElementList;
  GanttControlModelElement* owner_;
};

// An item of an element list, knowing its position there (-1 until it is added). Its
// owner is the list it was created for or added to; its changes go to that list.
class GanttControlModelElementListItem : public GanttControlModelOwnedElement {
 public:
  GanttControlModelElementList* Owner() const;
  int32_t Index() const { return index_; }
  // Moves the item to another position of its list, then notifies.
  void SetIndex(int32_t value);

 protected:
  explicit GanttControlModelElementListItem(GanttControlModelElementList* owner);
  void PropagateChange() override;

 private:
  friend class GanttControlModelElementList;
  int32_t index_ = -1;
};

// An owning list of items. Removing an item frees it; extracting hands it to the caller.
// Positions outside the list fail with "List index out of bounds (%d)".
class GanttControlModelElementList : public GanttControlModelElement {
 public:
  using ListChangedEvent = core::Event<GanttControlModelElementList*,
                                       GanttControlModelElementListItem*, CollectionNotification>;
  using Item = GanttControlModelElementListItem;

  ~GanttControlModelElementList() override;

  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  Item* GetItem(int32_t index) const;
  // -1 when the item is not in this list.
  int32_t IndexOf(const Item* item) const;
  // Called with (list, item, action) for every added, extracted and removed item.
  ListChangedEvent& ListChangedHandlers();

  // A new item of the list's kind, added at the end.
  Item* Append();
  // A new item of the list's kind, owned by the list but not yet in it.
  virtual std::unique_ptr<Item> CreateItem() = 0;
  virtual void AddItem(std::unique_ptr<Item> item);
  // Frees every item without notifying.
  virtual void Clear();
  // Takes the item out without freeing it; null when it is not in the list.
  virtual std::unique_ptr<Item> Extract(Item* item);
  // Positions 0 to Count are valid.
  virtual void Insert(int32_t index, std::unique_ptr<Item> item);
  virtual void Move(Item* item, int32_t newIndex);
  // Takes the item out, notifies while it still exists, then frees it.
  virtual void Remove(Item* item);
  // Sorts by `less` (stable) and renumbers.
  void Sort(const std::function<bool(const Item*, const Item*)>& less);
  // An item's change: passed to ItemChanged unless the list is updating.
  void NotifyItemChanged(Item* item);

 protected:
  explicit GanttControlModelElementList(GanttControlCustomDataModel* dataModel);

  virtual void ItemAdded(Item* item);
  virtual void ItemChanged(Item* item);
  // After the items' membership or order changed.
  virtual void OrderChanged() {}
  virtual void DoListChanged(Item* item, CollectionNotification action);
  // The first source position the copy takes (the task list keeps its root task).
  virtual int32_t PrepareAssign(const GanttControlModelElementList& source);

  void Notify(Item* item, CollectionNotification action);
  void UpdateIndexes(int32_t from, int32_t to);
  void PropagateChange() override;
  void DoReset() override;
  void AssignContent(const GanttControlPersistent& source) override;

  // Storage access for subclasses that keep their own order (sorted baselines).
  std::vector<std::unique_ptr<Item>>& Items() { return items_; }

 private:
  std::vector<std::unique_ptr<Item>> items_;
  std::unique_ptr<ListChangedEvent> listChangedHandlers_;
};

// A list owned by an element (week days, baselines of some kinds, custom field values...);
// its changes are the owner's.
class GanttControlElementCustomOwnedList : public GanttControlModelElementList {
 public:
  GanttControlModelElement* Owner() const { return owner_; }

 protected:
  explicit GanttControlElementCustomOwnedList(GanttControlModelElement* owner);
  void ItemChanged(Item* item) override;

 private:
  GanttControlModelElement* owner_;
};

class GanttControlModelUIDElementList;

// A list item with a numeric unique id (-1 until assigned).
class GanttControlModelUIDElement : public GanttControlModelElementListItem {
 public:
  int32_t UID() const { return uid_; }
  // Stores the id, registers it in the list's dictionary when no other item holds it and
  // raises the list's counter to it; nothing when the id is the current one.
  virtual void SetUID(int32_t uid);
  size_t GetHashCode() const { return static_cast<size_t>(uid_); }

 protected:
  explicit GanttControlModelUIDElement(GanttControlModelElementList* owner);
  // Raises the list's counter to this element's id.
  void DoReset() override;
  // Takes the source element's id.
  void AssignContent(const GanttControlPersistent& source) override;

 private:
  friend class GanttControlModelUIDElementList;
  int32_t uid_ = -1;
};

// A list of UID elements: generates ids for items added without one and finds items by
// id. Duplicate ids are tolerated; the first holder stays reachable. The dictionary only
// names items that are in the list.
class GanttControlModelUIDElementList : public GanttControlModelElementList {
 public:
  GanttControlModelUIDElement* GetItemByUID(int32_t uid) const;
  int32_t GenerateUID();
  // The highest id seen or generated.
  int32_t AutogeneratedUID() const { return autogeneratedUID_; }

  void Clear() override;
  std::unique_ptr<Item> Extract(Item* item) override;
  void Insert(int32_t index, std::unique_ptr<Item> item) override;
  void Remove(Item* item) override;

 protected:
  explicit GanttControlModelUIDElementList(GanttControlCustomDataModel* dataModel);

  virtual int32_t InitialAutogeneratedUID() const { return 0; }
  void SetAutogeneratedUID(int32_t value) { autogeneratedUID_ = value; }
  void ItemAdded(Item* item) override;
  void DoReset() override;
  void AssignContent(const GanttControlPersistent& source) override;

 private:
  friend class GanttControlModelUIDElement;
  void Register(GanttControlModelUIDElement* element);
  void Unregister(GanttControlModelUIDElement* element);

  int32_t autogeneratedUID_ = 0;
  std::unordered_map<int32_t, GanttControlModelUIDElement*> dictionary_;
};

}  // namespace qv::prj
