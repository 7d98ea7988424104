// Element, owned element, list and UID list bookkeeping.
#include "project/model/model_element.h"

#include <algorithm>

#include "core/exception.h"
#include "project/model/exceptions.h"

namespace qv::prj {

// Data model entry points: the data model proper turns them into its change events.

void GanttControlCustomDataModel::AssignmentChanged(GanttControlModelElementList*,
                                                    GanttControlAssignment*) {}
void GanttControlCustomDataModel::ResourceChanged(GanttControlModelElementList*,
                                                  GanttControlResource*) {}
void GanttControlCustomDataModel::TaskChanged(GanttControlModelElementList*, GanttControlTask*) {}
void GanttControlCustomDataModel::CalendarChanged(GanttControlModelElementList*,
                                                  GanttControlCalendar*) {}
void GanttControlCustomDataModel::BaselineChanged(GanttControlModelElementList*,
                                                  GanttControlDataModelBaseline*) {}

// Owned elements and list items

GanttControlModelOwnedElement::GanttControlModelOwnedElement(GanttControlModelElement* owner)
    : GanttControlModelElement(owner ? owner->DataModel() : nullptr), owner_(owner) {}

void GanttControlModelOwnedElement::PropagateChange() {
  if (owner_) owner_->Changed();
}

// Naming the owner here does not put the item into the list: index_ stays -1 until AddItem or
// Insert places it, and IndexOf answers -1 until then.
GanttControlModelElementListItem::GanttControlModelElementListItem(
    GanttControlModelElementList* owner)
    : GanttControlModelOwnedElement(owner) {}

// The unchecked cast holds because owner_ of an item is written only by the constructor above and
// by the list's AddItem and Insert, and all of them store a list.
GanttControlModelElementList* GanttControlModelElementListItem::Owner() const {
  return static_cast<GanttControlModelElementList*>(GanttControlModelOwnedElement::Owner());
}

// The list does the move and renumbers the items, this one included. An item without a list keeps
// its index and only notifies, while one created for a list but not yet added fails in Move with
// index -1.
void GanttControlModelElementListItem::SetIndex(int32_t value) {
  if (value == index_) return;
  if (GanttControlModelElementList* list = Owner()) list->Move(this, value);
  Changed();
}

// Goes to NotifyItemChanged rather than to the owner's Changed, so the list learns which item
// changed and can drop the report while it is updating.
void GanttControlModelElementListItem::PropagateChange() {
  if (GanttControlModelElementList* list = Owner()) list->NotifyItemChanged(this);
}

// Lists

GanttControlModelElementList::GanttControlModelElementList(GanttControlCustomDataModel* dataModel)
    : GanttControlModelElement(dataModel) {}

GanttControlModelElementList::~GanttControlModelElementList() = default;

GanttControlModelElementListItem* GanttControlModelElementList::GetItem(int32_t index) const {
  if (index < 0 || index >= Count()) RaiseListIndexError(index);
  return items_[static_cast<size_t>(index)].get();
}

// The item is read through its pointer, so it must still exist. The lookup takes constant time
// because it trusts index_ and checks only that one slot.
int32_t GanttControlModelElementList::IndexOf(const Item* item) const {
  // The bookkeeping keeps every item's index equal to its position.
  if (!item || item->index_ < 0 || item->index_ >= Count()) return -1;
  // An extracted item keeps its old index, and an item of another list has an index valid there,
  // so the pointer in the slot has to match as well.
  return items_[static_cast<size_t>(item->index_)].get() == item ? item->index_ : -1;
}

// The event is created on first use, so a list nobody subscribes to carries only a null pointer,
// which DoListChanged tests for.
GanttControlModelElementList::ListChangedEvent&
GanttControlModelElementList::ListChangedHandlers() {
  if (!listChangedHandlers_) listChangedHandlers_ = std::make_unique<ListChangedEvent>();
  return *listChangedHandlers_;
}

GanttControlModelElementListItem* GanttControlModelElementList::Append() {
  std::unique_ptr<Item> item = CreateItem();
  // The raw pointer is taken before the move empties the unique_ptr; the list owns the item from
  // then on.
  Item* raw = item.get();
  AddItem(std::move(item));
  return raw;
}

void GanttControlModelElementList::AddItem(std::unique_ptr<Item> item) {
  if (!item) throw core::ArgumentNullException(u"AItem");
  Item* raw = item.get();
  // Overwrites the owner given at construction, so an item made for another list reports its
  // changes here from now on.
  raw->owner_ = this;
  // Count is read before the push, which makes it the new item's position: the fourth item gets
  // index 3.
  raw->index_ = Count();
  items_.push_back(std::move(item));
  TouchModel();
  OrderChanged();
  ItemAdded(raw);
}

void GanttControlModelElementList::Clear() {
  // Moved out first, so nothing a destructor does can see a half-cleared list.
  std::vector<std::unique_ptr<Item>> items = std::move(items_);
  items_.clear();
  TouchModel();
  OrderChanged();
}

// Ownership passes to the caller. The Extracted notification runs after the list has closed the
// gap, so handlers see the shorter list while the item is still alive in taken.
std::unique_ptr<GanttControlModelElementListItem> GanttControlModelElementList::Extract(
    Item* item) {
  const int32_t index = IndexOf(item);
  if (index < 0) return nullptr;
  std::unique_ptr<Item> taken = std::move(items_[static_cast<size_t>(index)]);
  items_.erase(items_.begin() + index);
  // Only the items behind the gap have moved. Taking index 1 out of four renumbers positions 1 and
  // 2; taking the last one gives an empty range and renumbers nothing.
  UpdateIndexes(index, Count() - 1);
  TouchModel();
  OrderChanged();
  Notify(item, CollectionNotification::Extracted);
  return taken;
}

// Unlike AddItem, this notifies directly and does not call ItemAdded, so a derived list that
// prepares new items in ItemAdded has to override Insert too. Both checks come before any change
// to the list.
void GanttControlModelElementList::Insert(int32_t index, std::unique_ptr<Item> item) {
  if (!item) throw core::ArgumentNullException(u"AItem");
  if (index < 0 || index > Count()) RaiseListIndexError(index);
  Item* raw = item.get();
  raw->owner_ = this;
  items_.insert(items_.begin() + index, std::move(item));
  // Gives the new item its index and shifts those behind it: inserting at 1 into three items
  // renumbers 1 to 3.
  UpdateIndexes(index, Count() - 1);
  TouchModel();
  OrderChanged();
  Notify(raw, CollectionNotification::Added);
}

void GanttControlModelElementList::Move(Item* item, int32_t newIndex) {
  // A null item is reported as index -1, the same as an item that was never added.
  const int32_t oldIndex = item ? item->index_ : -1;
  if (oldIndex < 0 || oldIndex >= Count() || items_[static_cast<size_t>(oldIndex)].get() != item)
    RaiseListIndexError(oldIndex);
  if (newIndex < 0 || newIndex >= Count()) RaiseListIndexError(newIndex);
  if (newIndex != oldIndex) {
    auto first = items_.begin();
    // Rotating shifts the items in between by one place and keeps their order. With A B C D,
    // moving 0 to 2 gives B C A D, and moving 3 to 1 gives A D B C.
    if (newIndex > oldIndex)
      std::rotate(first + oldIndex, first + oldIndex + 1, first + newIndex + 1);
    else
      std::rotate(first + newIndex, first + oldIndex, first + oldIndex + 1);
    // Positions outside the span between the two indexes were not touched, so their numbers still
    // hold.
    UpdateIndexes(std::min(oldIndex, newIndex), std::max(oldIndex, newIndex));
    TouchModel();
    OrderChanged();
  }
  // Runs even when the position stays the same, so the item's change is reported either way.
  NotifyItemChanged(item);
}

void GanttControlModelElementList::Remove(Item* item) {
  // Holds the item until the function returns, which keeps the pointer given to Notify valid
  // throughout the handlers.
  std::unique_ptr<Item> taken;
  const int32_t index = IndexOf(item);
  if (index < 0) return;
  taken = std::move(items_[static_cast<size_t>(index)]);
  items_.erase(items_.begin() + index);
  UpdateIndexes(index, Count() - 1);
  TouchModel();
  OrderChanged();
  Notify(item, CollectionNotification::Removed);
}

// Neither list-changed handlers nor ItemChanged are called; a subclass learns of the new order
// through OrderChanged alone.
void GanttControlModelElementList::Sort(const std::function<bool(const Item*, const Item*)>& less) {
  std::stable_sort(items_.begin(), items_.end(),
                   [&](const std::unique_ptr<Item>& a, const std::unique_ptr<Item>& b) {
                     return less(a.get(), b.get());
                   });
  UpdateIndexes(0, Count() - 1);
  TouchModel();
  OrderChanged();
}

void GanttControlModelElementList::NotifyItemChanged(Item* item) {
  if (!IsLocked()) ItemChanged(item);
}

// The hook AddItem calls once the item is in place and numbered. An override does its own
// preparation first and then calls this to send the notification.
void GanttControlModelElementList::ItemAdded(Item* item) {
  Notify(item, CollectionNotification::Added);
}

// Overrides must accept null, which PropagateChange passes when the list as a whole has changed.
void GanttControlModelElementList::ItemChanged(Item*) {}

void GanttControlModelElementList::DoListChanged(Item* item, CollectionNotification action) {
  if (listChangedHandlers_) listChangedHandlers_->Invoke(this, item, action);
}

int32_t GanttControlModelElementList::PrepareAssign(const GanttControlModelElementList&) {
  return 0;
}

void GanttControlModelElementList::Notify(Item* item, CollectionNotification action) {
  DoListChanged(item, action);
  // Held back while the list is updating: its EndUpdate notifies once.
  NotifyItemChanged(item);
}

// Restores the rule IndexOf and Move depend on, that index_ equals the position. Both ends are
// clamped, so an empty list gives last = -1 and the loop does not run.
void GanttControlModelElementList::UpdateIndexes(int32_t from, int32_t to) {
  const int32_t last = std::min(to, Count() - 1);
  for (int32_t i = std::max(0, from); i <= last; ++i) items_[static_cast<size_t>(i)]->index_ = i;
}

void GanttControlModelElementList::PropagateChange() {
  ItemChanged(nullptr);
}

// Clear is virtual, so a derived list also drops what it keeps beside the items.
void GanttControlModelElementList::DoReset() {
  Clear();
}

void GanttControlModelElementList::AssignContent(const GanttControlPersistent& source) {
  if (const auto* list = dynamic_cast<const GanttControlModelElementList*>(&source);
      list && list != this) {
    // Emptied before PrepareAssign, so items an override puts in place there are kept and the
    // copies follow them.
    Clear();
    const int32_t first = PrepareAssign(*list);
    for (int32_t i = std::max(0, first); i < list->Count(); ++i) {
      std::unique_ptr<Item> item = CreateItem();
      Item* raw = item.get();
      // The item joins the list before it takes the source's content. In a UID list an item
      // without an id therefore first gets a generated one, say 1, and Assign then replaces it
      // with the source's, say 7, moving the dictionary entry along.
      AddItem(std::move(item));
      raw->Assign(list->items_[static_cast<size_t>(i)].get());
    }
  }
  GanttControlModelElement::AssignContent(source);
}

GanttControlElementCustomOwnedList::GanttControlElementCustomOwnedList(
    GanttControlModelElement* owner)
    : GanttControlModelElementList(owner ? owner->DataModel() : nullptr), owner_(owner) {}

// The owner is told only that it changed itself; which item caused it is not passed on.
void GanttControlElementCustomOwnedList::ItemChanged(Item*) {
  if (owner_) owner_->Changed();
}

// UID elements and lists

GanttControlModelUIDElement::GanttControlModelUIDElement(GanttControlModelElementList* owner)
    : GanttControlModelElementListItem(owner) {}

void GanttControlModelUIDElement::SetUID(int32_t uid) {
  if (uid == uid_) return;
  auto* list = dynamic_cast<GanttControlModelUIDElementList*>(Owner());
  // Unregister looks the entry up by uid_, so it has to run while the old id is still stored.
  if (list) list->Unregister(this);
  uid_ = uid;
  if (list) {
    // An item that is created for the list but not yet added stays out of the dictionary;
    // ItemAdded or Insert registers it later.
    if (list->IndexOf(this) >= 0) list->Register(this);
    // Keeps generated ids above those set by hand: with the counter at 3, setting 10 raises it to
    // 10 and the next generated id is 11. Setting a lower id leaves it alone.
    list->autogeneratedUID_ = std::max(list->autogeneratedUID_, uid);
  }
  Changed();
}

// The id itself survives the reset.
void GanttControlModelUIDElement::DoReset() {
  GanttControlModelElementListItem::DoReset();
  if (auto* list = dynamic_cast<GanttControlModelUIDElementList*>(Owner()))
    list->autogeneratedUID_ = std::max(list->autogeneratedUID_, uid_);
}

void GanttControlModelUIDElement::AssignContent(const GanttControlPersistent& source) {
  if (const auto* element = dynamic_cast<const GanttControlModelUIDElement*>(&source))
    SetUID(element->uid_);
  GanttControlModelElementListItem::AssignContent(source);
}

GanttControlModelUIDElementList::GanttControlModelUIDElementList(
    GanttControlCustomDataModel* dataModel)
    : GanttControlModelElementList(dataModel) {}

GanttControlModelUIDElement* GanttControlModelUIDElementList::GetItemByUID(int32_t uid) const {
  const auto found = dictionary_.find(uid);
  return found == dictionary_.end() ? nullptr : found->second;
}

// The check keeps the increment from overflowing. An explicit id of INT32_MAX uses up the counter
// as well, since SetUID raises it to that value.
int32_t GanttControlModelUIDElementList::GenerateUID() {
  if (autogeneratedUID_ == INT32_MAX)
    throw core::InvalidOperationException(std::string_view("No unique identifier is left"));
  return ++autogeneratedUID_;
}

// try_emplace leaves an existing entry alone, so of two items with id 5 the one registered first
// stays the one GetItemByUID finds.
void GanttControlModelUIDElementList::Register(GanttControlModelUIDElement* element) {
  dictionary_.try_emplace(element->uid_, element);
}

void GanttControlModelUIDElementList::Unregister(GanttControlModelUIDElement* element) {
  const auto found = dictionary_.find(element->uid_);
  // A later holder of a duplicate id has no entry of its own, so the pointer is compared to avoid
  // dropping the first holder's.
  if (found != dictionary_.end() && found->second == element) dictionary_.erase(found);
}

void GanttControlModelUIDElementList::ItemAdded(Item* item) {
  auto* element = dynamic_cast<GanttControlModelUIDElement*>(item);
  if (element) {
    // SetUID both registers the new id and raises the counter, so only an item that brings its id
    // needs Register.
    if (element->uid_ == -1)
      element->SetUID(GenerateUID());
    else
      Register(element);
  }
  GanttControlModelElementList::ItemAdded(item);
}

void GanttControlModelUIDElementList::Clear() {
  // The entries are plain pointers to items the base is about to free. The counter is kept, so
  // after items 1 to 3 are cleared the next generated id is 4.
  dictionary_.clear();
  GanttControlModelElementList::Clear();
}

std::unique_ptr<GanttControlModelElementListItem> GanttControlModelUIDElementList::Extract(
    Item* item) {
  if (IndexOf(item) < 0) return nullptr;
  // Reached only for members of this list, so an item of another list cannot disturb the
  // dictionary.
  if (auto* element = dynamic_cast<GanttControlModelUIDElement*>(item)) Unregister(element);
  return GanttControlModelElementList::Extract(item);
}

void GanttControlModelUIDElementList::Insert(int32_t index, std::unique_ptr<Item> item) {
  // Taken before the move leaves item empty. For a null item the cast gives null and the base
  // throws.
  auto* element = dynamic_cast<GanttControlModelUIDElement*>(item.get());
  GanttControlModelElementList::Insert(index, std::move(item));
  if (!element) return;
  if (element->uid_ == -1)
    element->SetUID(GenerateUID());
  else
    Register(element);
}

void GanttControlModelUIDElementList::Remove(Item* item) {
  if (IndexOf(item) < 0) return;
  // Has to come before the base call, which frees the element.
  if (auto* element = dynamic_cast<GanttControlModelUIDElement*>(item)) Unregister(element);
  GanttControlModelElementList::Remove(item);
}

void GanttControlModelUIDElementList::DoReset() {
  dictionary_.clear();
  // Unlike Clear, a reset starts numbering afresh: with the default initial value of 0 the next
  // generated id is 1.
  autogeneratedUID_ = InitialAutogeneratedUID();
  GanttControlModelElementList::DoReset();
}

void GanttControlModelUIDElementList::AssignContent(const GanttControlPersistent& source) {
  // The counter restarts so that the highest id of the replaced items does not carry over; the ids
  // copied from the source raise it again.
  if (dynamic_cast<const GanttControlModelUIDElementList*>(&source) && &source != this)
    autogeneratedUID_ = InitialAutogeneratedUID();
  GanttControlModelElementList::AssignContent(source);
}

}  // namespace qv::prj
