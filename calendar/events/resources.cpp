// Resources: items, visibility, the resource tree and stored settings.
#include "calendar/events/resources.h"

#include <algorithm>

#include "calendar/storage/scheduler_storage.h"
#include "core/date_time.h"

namespace qv::cal {

// Items.

StorageResourceItem::StorageResourceItem(StorageResourceItems* owner, int32_t id)
    : owner_(owner), id_(id) {
  // Holds the resources in order, with their parents, work times and visibility, and tells the
  // storage when they change. Most setters end in Changed, which leads through the collection's
  // Update to StorageResources::Changed; while the resources are locked, Update only marks the
  // caches as outdated and the last EndUpdate catches up. There are two caches, the list of
  // visible items and the map of their ids, and the map is filled from the list, so the list comes
  // first. Settings travel as named properties, which a restore gathers between BeginRestore and
  // EndRestore and applies together.
  auto& helper = GetDateTimeHelper();
  // A new item starts with the general work days and hours. They are copied, so a later change of
  // the helper's values does not reach the item.
  workDays_ = helper.WorkDays();
  workStart_ = helper.WorkStart();
  workFinish_ = helper.WorkFinish();
}

int32_t StorageResourceItem::Index() const {
  for (int32_t i = 0; i < owner_->Count(); ++i)
    if (owner_->Item(i) == this) return i;
  // The position is searched for on each call and is -1 for an item the collection does not hold.
  return -1;
}

void StorageResourceItem::SetIndex(int32_t index) {
  const int32_t from = Index();
  index = std::clamp(index, 0, owner_->Count() - 1);
  if (from < 0 || from == index) return;
  // The item is moved out before its emptied slot is erased, so it survives the erase. The index
  // is the position in the finished list: moving A to 2 in A B C D leaves B C D, then gives B C A
  // D.
  auto item = std::move(owner_->items_[size_t(from)]);
  owner_->items_.erase(owner_->items_.begin() + from);
  owner_->items_.insert(owner_->items_.begin() + index, std::move(item));
  Changed();
}

StorageResources* StorageResourceItem::Resources() const {
  return owner_->Owner();
}

void StorageResourceItem::Changed() {
  owner_->Update(this);
}

void StorageResourceItem::SetColor(uint32_t v) {
  color_ = v;
  Changed();
}

void StorageResourceItem::SetImageIndex(int32_t v) {
  imageIndex_ = v;
  Changed();
}

void StorageResourceItem::SetName(StringView v) {
  if (name_ == v) return;
  name_ = String(v);
  Changed();
}

void StorageResourceItem::SetParent(StorageResourceItem* parent) {
  if (parent == parent_) return;
  // Refused: the item itself or one of its descendants.
  if (parent && parent->HasAsParent(this)) return;
  parent_ = parent;
  Changed();
}

void StorageResourceItem::SetResourceID(const core::Variant& v) {
  resourceID_ = v;
  Changed();
}

void StorageResourceItem::SetVisible(bool v) {
  if (v == visible_) return;
  visible_ = v;
  StorageResources* resources = Resources();
  // The handler runs before Changed: the item already has its new state, but the visible list has
  // not yet been rebuilt.
  if (resources->OnResourceVisibleChanged)
    resources->OnResourceVisibleChanged(resources->Storage(), this);
  Changed();
}

void StorageResourceItem::SetWorkDays(Days v) {
  if (v == workDays_) return;
  workDays_ = v;
  Changed();
}

void StorageResourceItem::SetWorkFinish(double v) {
  // Rounds before comparing, so a difference that rounding removes is no change. The assigned flag
  // tells whether the hours differ from the general ones, and setting the general value again
  // clears it.
  const double rounded = GetDateTimeHelper().RoundTime(v);
  if (rounded == workFinish_) return;
  workFinish_ = rounded;
  workFinishAssigned_ = rounded != GetDateTimeHelper().WorkFinish();
  Changed();
}

void StorageResourceItem::SetWorkStart(double v) {
  const double rounded = GetDateTimeHelper().RoundTime(v);
  if (rounded == workStart_) return;
  workStart_ = rounded;
  workStartAssigned_ = rounded != GetDateTimeHelper().WorkStart();
  Changed();
}

int32_t StorageResourceItem::ActualImageIndex() const {
  StorageResources* resources = Resources();
  const int32_t index = resources->DoGetResourceImageIndex(const_cast<StorageResourceItem*>(this));
  // The index may come from the host's handler, so it is checked against the image count here.
  // With 5 images, 4 is passed on and 5 becomes -1.
  if (!resources->HasImages() || index >= resources->ImageCount()) return -1;
  return index;
}

// Needs the whole chain of parents to be visible, whereas the visible list goes by the item's own
// flag alone.
bool StorageResourceItem::ActuallyVisible() const {
  // Parents never form a cycle (SetParent refuses one), so the walk ends.
  for (const StorageResourceItem* item = this; item; item = item->parent_)
    if (!item->visible_) return false;
  return true;
}

bool StorageResourceItem::HasAsParent(const StorageResourceItem* item) const {
  // The walk starts at the item itself, so an item counts as its own parent. SetParent relies on
  // this to refuse both the item and its descendants in one test.
  for (const StorageResourceItem* p = this; p; p = p->parent_)
    if (p == item) return true;
  return false;
}

String StorageResourceItem::DisplayName() const {
  return Resources()->GetResourceName(this);
}

void StorageResourceItem::Assign(const StorageResourceItem& source) {
  // Writes the fields directly, so there is a single Changed at the end and the visibility handler
  // is not called. The item keeps its own id and parent.
  color_ = source.color_;
  imageIndex_ = source.imageIndex_;
  name_ = source.name_;
  readOnly_ = source.readOnly_;
  resourceID_ = source.resourceID_;
  visible_ = source.visible_;
  workDays_ = source.workDays_;
  workFinish_ = source.workFinish_;
  workStart_ = source.workStart_;
  Changed();
}

// The collection.

StorageResourceItem* StorageResourceItems::Add() {
  // The id comes from a running counter, not from the position, so SetIndex can move an item
  // without changing its id.
  items_.push_back(std::unique_ptr<StorageResourceItem>(new StorageResourceItem(this, nextId_++)));
  StorageResourceItem* item = items_.back().get();
  Update(nullptr);
  return item;
}

void StorageResourceItems::Delete(int32_t index) {
  StorageResourceItem* item = Item(index);
  // The children become roots before the item is freed; otherwise their parent pointers would
  // dangle.
  for (auto& other : items_)
    if (other->parent_ == item) other->parent_ = nullptr;
  items_.erase(items_.begin() + index);
  Update(nullptr);
}

void StorageResourceItems::Clear() {
  items_.clear();
  Update(nullptr);
}

StorageResourceItem* StorageResourceItems::GetVisibleResource(int32_t index) {
  // Changes made under a lock only set the flag, so the list is rebuilt on demand here. An index
  // out of range gives null, which UpdateItemsVisibility uses as the end of its loop.
  if (needUpdateCachedValues_) UpdateVisibleList();
  return index >= 0 && size_t(index) < visibleList_.size() ? visibleList_[size_t(index)] : nullptr;
}

int32_t StorageResourceItems::VisibleResourceCount() {
  if (needUpdateCachedValues_) UpdateVisibleList();
  return static_cast<int32_t>(visibleList_.size());
}

void StorageResourceItems::UpdateVisibleList() {
  visibleList_.clear();
  visibleList_.reserve(items_.size());
  for (auto& item : items_)
    if (item->visible_) visibleList_.push_back(item.get());
  needUpdateCachedValues_ = false;
}

void StorageResourceItems::Update(StorageResourceItem*) {
  // Under a lock the work is put off: many changes then cost one rebuild and one notice to the
  // storage. Without a lock the visible list must be ready before Changed, which fills the id map
  // from it.
  if (owner_->IsLocked()) {
    needUpdateCachedValues_ = true;
    return;
  }
  UpdateVisibleList();
  owner_->Changed();
}

// The resources.

StorageResources::StorageResources(CustomSchedulerStorage* storage)
    : storage_(storage), items_(this) {}

StorageResources::~StorageResources() = default;

void StorageResources::SetImages(bool hasImages, int32_t imageCount) {
  if (hasImages == hasImages_ && imageCount == imageCount_) return;
  hasImages_ = hasImages;
  imageCount_ = std::max(0, imageCount);
  Changed();
}

bool StorageResources::AreImagesUsed() {
  if (!hasImages_) return false;
  // Having images is not enough: at least one item must end up with a usable index.
  for (int32_t i = 0; i < items_.Count(); ++i)
    if (items_.Item(i)->ActualImageIndex() >= 0) return true;
  return false;
}

String StorageResources::GetResourceName(const StorageResourceItem* item) {
  return DoGetResourceName(item);
}

String StorageResources::DoGetResourceName(const StorageResourceItem* item) {
  String name = item ? item->Name() : String();
  // The handler gets the item's name and may replace it. It is called for a null item too, with an
  // empty name.
  if (OnGetResourceName) OnGetResourceName(storage_, const_cast<StorageResourceItem*>(item), name);
  return name;
}

int32_t StorageResources::DoGetResourceImageIndex(StorageResourceItem* item) {
  int32_t index = item ? item->ImageIndex() : -1;
  if (OnGetResourceImageIndex) OnGetResourceImageIndex(storage_, item, index);
  return index;
}

String StorageResources::GetResourceNameByID(const core::Variant& id) {
  StorageResourceItem* item = nullptr;
  for (int32_t i = 0; i < items_.Count() && !item; ++i)
    if (core::VariantEquals(items_.Item(i)->ResourceID(), id)) item = items_.Item(i);
  // Gives the item's own name without asking the name handler, unlike GetResourceName.
  return item ? item->Name() : String();
}

StorageResourceItem* StorageResources::GetResourceItemByID(const core::Variant& id) {
  // A null, empty or blank text id stands for no resource, so it is not compared even if an item
  // has such an id.
  if (id.IsNull() || id.IsEmpty() || (id.IsText() && core::VariantToText(id).empty()))
    return nullptr;
  for (int32_t i = 0; i < items_.Count(); ++i)
    if (core::VariantEquals(items_.Item(i)->ResourceID(), id)) return items_.Item(i);
  return nullptr;
}

bool StorageResources::NamesResource(const core::Variant& id) const {
  // Only an empty id is turned away; a null one still goes through the comparison, unlike in
  // GetResourceItemByID.
  if (id.IsEmpty()) return false;
  for (int32_t i = 0; i < items_.Count(); ++i) {
    const core::Variant& own = items_.Item(i)->ResourceID();
    if (!own.IsEmpty() && core::VariantEquals(own, id)) return true;
  }
  return false;
}

void StorageResources::PopulateItemsAsTreeStructure(std::vector<StorageResourceItem*>& list) {
  std::vector<std::vector<StorageResourceItem*>> children(size_t(items_.Count()));
  std::unordered_map<const StorageResourceItem*, size_t> position;
  for (int32_t i = 0; i < items_.Count(); ++i) position[items_.Item(i)] = size_t(i);
  std::vector<StorageResourceItem*> roots;
  for (int32_t i = 0; i < items_.Count(); ++i) {
    StorageResourceItem* item = items_.Item(i);
    // Children are grouped by their parent's position, which keeps siblings in collection order. A
    // parent has to be in the same collection.
    if (item->Parent())
      children[position[item->Parent()]].push_back(item);
    else
      roots.push_back(item);
  }
  // Depth first without recursion: a stack of items still to append.
  std::vector<StorageResourceItem*> stack(roots.rbegin(), roots.rend());
  while (!stack.empty()) {
    StorageResourceItem* item = stack.back();
    stack.pop_back();
    // A hidden item is dropped together with its whole subtree, because its children are never
    // pushed.
    if (!item->Visible()) continue;
    list.push_back(item);
    const auto& kids = children[position[item]];
    // Pushed in reverse, as the stack hands out the last one first. With roots A and B, and C and
    // D under A, the list becomes A C D B.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(*it);
  }
}

bool StorageResources::IsResourceVisible(const core::Variant& id) const {
  // The map holds visible resources only. If it is empty, or a visible resource has a null id,
  // every id counts as visible; hiding all resources therefore filters nothing.
  if (itemsVisibility_.empty() || isNullResourceVisible_) return true;
  auto it = itemsVisibility_.find(core::VariantToText(id));
  if (it == itemsVisibility_.end()) return false;
  const core::Variant& own = it->second->ResourceID();
  // The map's key is text, and ids of different types may share one text, so the ids themselves
  // are compared as well.
  return !own.IsEmpty() && !id.IsEmpty() && core::VariantEquals(own, id);
}

void StorageResources::UpdateItemsVisibility() {
  itemsVisibility_.clear();
  isNullResourceVisible_ = false;
  for (int32_t i = 0;; ++i) {
    StorageResourceItem* item = items_.GetVisibleResource(i);
    if (!item) break;
    if (item->ResourceID().IsNull()) isNullResourceVisible_ = true;
    // If several visible items have the same id text, the last one takes the entry.
    itemsVisibility_[core::VariantToText(item->ResourceID())] = item;
  }
}

void StorageResources::CheckCachedValues() {
  // Brings both caches up to date without notifying the storage, even under a lock. Clearing the
  // flag this way also means that EndUpdate finds nothing left to report.
  if (!items_.NeedUpdateCachedValues()) return;
  items_.UpdateVisibleList();
  UpdateItemsVisibility();
}

void StorageResources::EndUpdate() {
  // Only the call that closes the outermost lock acts, and only if something changed meanwhile. A
  // call without a lock does nothing.
  if (lockCount_ > 0 && --lockCount_ == 0 && items_.NeedUpdateCachedValues())
    items_.Update(nullptr);
}

void StorageResources::Changed() {
  // Refreshed first, so that storage code asking for a resource's visibility during the rebuild
  // gets the new state.
  UpdateItemsVisibility();
  if (storage_) {
    storage_->RebuildEventStructure();
    storage_->NotifyChanged();
  }
}

void StorageResources::Assign(StorageResources& source) {
  // The lock turns the clearing and all the additions into one update. Clear marks the caches as
  // outdated, so an empty source is reported too.
  BeginUpdate();
  items_.Clear();
  for (int32_t i = 0; i < source.items_.Count(); ++i) items_.Add()->Assign(*source.items_.Item(i));
  hasImages_ = source.hasImages_;
  imageCount_ = source.imageCount_;
  EndUpdate();
}

// Stored settings.

namespace {

int32_t ReadStoredHexNumber(StringView digits) {
  // Takes exactly eight digits in either case. A wrong length, a foreign character or a value
  // above 0x7FFFFFFF gives -1, which leaves negative numbers free to mean failure.
  if (digits.size() != 8) return -1;
  uint32_t v = 0;
  for (char16_t c : digits) {
    int d = -1;
    if (c >= u'0' && c <= u'9') d = c - u'0';
    if (c >= u'A' && c <= u'F') d = c - u'A' + 10;
    if (c >= u'a' && c <= u'f') d = c - u'a' + 10;
    if (d < 0) return -1;
    v = (v << 4) | uint32_t(d);
  }
  return v > 0x7FFFFFFF ? -1 : static_cast<int32_t>(v);
}

}  // namespace

String StorageResources::StoredName(int32_t number) {
  static constexpr char16_t kHex[] = u"0123456789ABCDEF";
  String s = u"Resource";
  // Writes the highest four bits first and always eight digits: 26 becomes Resource0000001A.
  for (int shift = 28; shift >= 0; shift -= 4) s += kHex[(uint32_t(number) >> shift) & 0xF];
  return s;
}

int32_t StorageResources::ParseStoredName(const String& name, String& property) {
  property.clear();
  // Eight letters and eight digits make 16 characters; the rest is the property name.
  // Resource0000001AWorkStart gives 26 and WorkStart, and a bare Resource0000001A gives 26 and an
  // empty property.
  if (!core::StartsWith(name, u"Resource") || name.size() < 16) return -1;
  property = name.substr(16);
  return ReadStoredHexNumber(StringView(name).substr(8, 8));
}

String StorageResources::GetObjectName() {
  if (!storage_) return String();
  return storage_->StoringName().empty() ? storage_->Name() : storage_->StoringName();
}

bool StorageResources::GetProperties(std::vector<String>& names) {
  for (int32_t i = 0; i < items_.Count(); ++i) {
    const String base = StoredName(i);
    names.push_back(base);
    names.push_back(base + u"WorkStart");
    names.push_back(base + u"WorkFinish");
    names.push_back(base + u"WorkDays");
  }
  return items_.Count() > 0;
}

StorageResourceItem* StorageResources::ItemOfStoredName(const String& name,
                                                        String& property) const {
  const int32_t number = ParseStoredName(name, property);
  if (number < 0) return nullptr;
  for (int32_t i = 0; i < items_.Count(); ++i)
    if (items_.Item(i)->ID() == number) return items_.Item(i);
  return nullptr;
}

void StorageResources::GetPropertyValue(const String& name, core::Variant& value) {
  String property;
  StorageResourceItem* item = ItemOfStoredName(name, property);
  // A name that matches no item leaves the caller's value as it was.
  if (!item) return;
  // The bare name packs two settings into one number, the position doubled plus 1 if visible: a
  // visible item at position 3 gives 7.
  if (property.empty())
    value = core::Variant(item->Index() * 2 + (item->Visible() ? 1 : 0));
  else if (property == u"WorkStart")
    value = core::Variant::FromDate(item->WorkStart());
  else if (property == u"WorkFinish")
    value = core::Variant::FromDate(item->WorkFinish());
  else if (property == u"WorkDays")
    value = core::Variant(static_cast<int32_t>(item->WorkDays()));
}

StorageResources::RestoreEntry& StorageResources::EntryFor(StorageResourceItem* item) {
  for (auto& e : *restoringItems_)
    if (e.Item == item) return e;
  RestoreEntry e;
  e.Item = item;
  // Starts from the item's present position and visibility, so they hold if the stored settings
  // lack the bare name. The returned reference lasts only until the next entry is added.
  e.Position = item->Index();
  e.Visible = item->Visible();
  restoringItems_->push_back(e);
  return restoringItems_->back();
}

void StorageResources::SetPropertyValue(const String& name, const core::Variant& value) {
  String property;
  StorageResourceItem* item = ItemOfStoredName(name, property);
  if (!item) return;
  int64_t n = 0;
  double d = 0;
  const bool isNumber = value.TryAsInt64(n);
  const bool isFloat = value.TryAsDouble(d);
  // During a restore values are only gathered, since moving one item at once would shift the
  // positions of the others.
  if (restoringItems_) {
    RestoreEntry& e = EntryFor(item);
    if (property.empty() && isNumber) {
      // Undoes the packing of GetPropertyValue: 7 gives position 3 and visible. The mask keeps the
      // position from going negative.
      e.Position = static_cast<int32_t>((n >> 1) & 0x0FFFFFFF);
      e.Visible = (n & 1) != 0;
    } else if (property == u"WorkStart" && isFloat) {
      e.WorkStart = d;
    } else if (property == u"WorkFinish" && isFloat) {
      e.WorkFinish = d;
    } else if (property == u"WorkDays" && isNumber) {
      e.WorkDays = static_cast<Days>(n & 0x7F);
    }
    return;
  }
  // Outside a restore only the visibility bit of the packed number is used and the position is
  // ignored.
  if (property.empty() && isNumber)
    item->SetVisible((n & 1) != 0);
  else if (property == u"WorkStart" && isFloat)
    item->SetWorkStart(d);
  else if (property == u"WorkFinish" && isFloat)
    item->SetWorkFinish(d);
  else if (property == u"WorkDays" && isNumber)
    item->SetWorkDays(static_cast<Days>(n & 0x7F));
}

void StorageResources::BeginRestore() {
  // The presence of this list is what switches SetPropertyValue to gathering. A second call drops
  // what was gathered so far.
  restoringItems_ = std::make_unique<std::vector<RestoreEntry>>();
}

void StorageResources::EndRestore() {
  if (!restoringItems_) return;
  // Taking the list out ends the gathering before the first value is applied, even if applying
  // throws.
  auto entries = std::move(restoringItems_);
  // Lower positions go first, so the list is built up from the front. Items with equal positions
  // keep the order in which their entries were made.
  std::stable_sort(
      entries->begin(), entries->end(),
      [](const RestoreEntry& a, const RestoreEntry& b) { return a.Position < b.Position; });
  if (storage_) storage_->BeginUpdate();
  try {
    for (const auto& e : *entries) {
      e.Item->SetIndex(e.Position);
      e.Item->SetVisible(e.Visible);
      e.Item->SetWorkFinish(e.WorkFinish);
      e.Item->SetWorkStart(e.WorkStart);
      e.Item->SetWorkDays(e.WorkDays);
    }
  } catch (...) {
    // Matches the BeginUpdate above on the failing path; otherwise the storage would stay in its
    // update.
    if (storage_) storage_->EndUpdate();
    throw;
  }
  if (storage_) storage_->EndUpdate();
}

}  // namespace qv::cal
