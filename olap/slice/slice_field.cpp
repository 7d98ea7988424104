// Slice fields and their list.
#include "olap/slice/slice_field.h"

#include "olap/cube/fields.h"
#include "olap/cube/formats.h"
#include "olap/cube/tree.h"
#include "olap/slice/axis_container.h"
#include "olap/slice/axis_field.h"
#include "olap/slice/slice.h"
#include "olap/slice/slice_field_kinds.h"
#include "platform/storage/xml_items.h"

namespace qv::olap {

using platform::storage::XMLItem;
using C = ChangeInSlice;

SliceField::SliceField(Slice* slice) : slice_(slice) {
  // Without a slice the popup settings keep their initial values. The setters below that report
  // changes use slice_ unchecked and need one.
  if (slice_) {
    popupWidth_ = slice_->PopupWidthDefault();
    popupShowAvailable_ = slice_->PopupShowAvailableDefault();
  }
}

SliceField::~SliceField() = default;

String SliceField::Caption() const {
  // An empty stored caption means none was set, and the field name is shown instead.
  return caption_.empty() ? FieldName() : caption_;
}

void SliceField::SetCaption(const String& value) {
  if (value == caption_) return;
  slice_->StartChange();
  const String old = caption_;
  const RegionOfField regions[] = {RegionOfField::rf_Page, RegionOfField::rf_CapXAx,
                                   RegionOfField::rf_CapYAx};
  // The same field can stand in the page, X and Y regions, and the axis fields there hold captions
  // of their own.
  for (RegionOfField region : regions) {
    FieldsContainer* container = slice_->GetContainerOfRegion(region);
    const int32_t i = container->Fields().IndexOfSliceField(this);
    if (i < 0) continue;
    AxisField* field = container->Fields().GetItem(i);
    // Only an axis field still showing the old caption follows the change; one that was renamed
    // separately keeps its text.
    if (field->Caption() == old) field->SetCaption(value);
  }
  caption_ = value;
  // Must come after caption_ is stored, since the comparison reads Caption(). Other orders do not
  // depend on the caption.
  if (slice_->FieldsOrder() == FieldsOrder::olfloByFieldDisplayLabel)
    slice_->GetSliceFields().UpdateOrder();
  // Closes the StartChange above; an early return between the two would leave the change open.
  slice_->StopChange({});
}

core::Variant SliceField::CurrentValue() const {
  const int32_t row = slice_->GetSliceFields().Row();
  // A negative row means there is no current record, which gives an empty variant.
  return row < 0 ? core::Variant() : GetUVValueFromRec(row);
}

String SliceField::CurrentCaption() const {
  const int32_t row = slice_->GetSliceFields().Row();
  return row < 0 ? String() : GetUVCaptionFromRec(row);
}

// Zero stands for "use the default", so such a field follows a later change of the slice's
// default. With a default of 20, setting 20 stores 0 and setting 35 stores 35. Returns false when
// the stored number stays the same, which lets the setters skip the change notice.
bool SliceField::StoreSize(int32_t& stored, int32_t value, int32_t defaultValue) {
  if (value == defaultValue) value = 0;
  if (value == stored) return false;
  stored = value;
  return true;
}

void SliceField::SetHeight(int32_t value) {
  // Stored before the change is opened, so an unchanged height causes no notification.
  if (!StoreSize(height_, value, slice_->DefaultRowHeight())) return;
  slice_->StartChange();
  slice_->StopChange({C::chs_XHeight});
}

void SliceField::SetHeightSubGroup(int32_t value) {
  if (!StoreSize(heightSubGroup_, value, slice_->DefaultRowHeight())) return;
  slice_->StartChange();
  slice_->StopChange({C::chs_XHeight});
}

void SliceField::SetWidth(int32_t value) {
  if (!StoreSize(width_, value, slice_->DefaultColWidth())) return;
  slice_->StartChange();
  slice_->StopChange({C::chs_YWidth});
}

void SliceField::SetWidthSubGroup(int32_t value) {
  if (!StoreSize(widthSubGroup_, value, slice_->DefaultColWidth())) return;
  slice_->StartChange();
  slice_->StopChange({C::chs_YWidth});
}

void SliceField::SetCollapsed(bool on) {
  if (on == collapsed_) return;
  // Kept even if the field is on no axis; the early return below only skips the expanding.
  collapsed_ = on;
  RegionOfField region = RegionOfField::rf_None;
  // Fills region as well as returning the position; on an axis that position is used as the level
  // to expand or collapse.
  const int32_t index = slice_->FindSliceFieldInRegions(this, region);
  if (index < 0) return;
  if (region == RegionOfField::rf_CapXAx)
    slice_->XAxisContainer().SetLevelExpanded(index, false, !on);
  else if (region == RegionOfField::rf_CapYAx)
    slice_->YAxisContainer().SetLevelExpanded(index, false, !on);
}

void SliceField::SetCollapsedSubGroup(bool on) {
  // The axes read it when they show the field's group members.
  collapsedSubGroup_ = on;
}

void SliceField::SetShowAllValues(bool on) {
  if (on == showAllValues_) return;
  showAllValues_ = on;
  RegionOfField region = RegionOfField::rf_None;
  // Only the region filled in by this call matters here; the position is ignored.
  slice_->FindSliceFieldInRegions(this, region);
  // Off the two axes the flag is just stored, and no change is announced.
  if (region != RegionOfField::rf_CapXAx && region != RegionOfField::rf_CapYAx) return;
  slice_->StartChange();
  slice_->StopChange({region == RegionOfField::rf_CapXAx ? C::chs_CapXAxis : C::chs_CapYAxis});
}

// Each node's Data holds a number packed into the pointer, not an address, and must be cast back
// rather than dereferenced. The Tag tells how to read it: 512 is a group index, 768 a position
// within the parent group, 1024 a position among ungrouped values, and 256 a unique value index.
std::unique_ptr<Tree> SliceField::BuildUVTree(bool showAvailable) const {
  auto tree = std::make_unique<Tree>();
  auto data = [](int32_t v) { return reinterpret_cast<void*>(static_cast<intptr_t>(v)); };
  if (HasGroups()) {
    for (int32_t g = 0; g < GroupCount(); ++g) {
      TreeNode* group = tree->AddChild(nullptr);
      group->Data = data(g);
      group->Tag = 512;
      for (int32_t o = 0; o < GetGroupUVCount(g); ++o) {
        TreeNode* member = tree->AddChild(group);
        member->Data = data(o);
        member->Tag = 768;
      }
    }
    // Values outside the groups become root nodes after all the groups.
    for (int32_t o = 0; o < NonGroupUVCount(); ++o) {
      TreeNode* value = tree->AddChild(nullptr);
      value->Data = data(o);
      value->Tag = 1024;
    }
    return tree;
  }
  for (int32_t o = 0; o < UVCount(); ++o) {
    // Walks in display order but stores the value's index, so a node stays tied to its value and
    // not to its place in the list.
    const int32_t i = GetUVIndexByOrder(o);
    if (showAvailable && !GetUVAvailable(i)) continue;
    TreeNode* value = tree->AddChild(nullptr);
    value->Data = data(i);
    value->Tag = 256;
  }
  return tree;
}

void SliceField::SaveToXML(XMLItem& item) const {
  item.SetName(u"field");
  item.SetProp(u"name", FieldName());
  // Writes the effective caption, so a field without one of its own is saved with its name.
  item.SetProp(u"caption", Caption());
  // The raw stored size goes out, so a default width is written as 0 and still means "default"
  // when it is read back.
  item.SetPropAsInteger(u"Width", width_);
  item.SetPropAsInteger(u"Height", height_);
  item.SetPropAsInteger(u"PopupWidth", popupWidth_);
  item.SetPropAsBoolean(u"PopupShowAvailable", popupShowAvailable_);
  item.SetPropAsBoolean(u"Collapsed", collapsed_);
  item.SetPropAsBoolean(u"CollapsedSubGroup", collapsedSubGroup_);
  // A format that is not the field's own is left out, and the element is then missing.
  if (HasOwnDisplayFormat() && DisplayFormat())
    DisplayFormat()->ToXML(*item.Add(u"display_format"));
}

void SliceField::LoadFromXML(const XMLItem& item) {
  if (item.Name() != u"field") return;
  // Caption, width and height go through their setters and so notify the slice; the assignments
  // that follow change the members directly.
  SetCaption(item.GetProp(u"caption"));
  SetWidth(item.GetPropAsInteger(u"Width"));
  SetHeight(item.GetPropAsInteger(u"Height"));
  popupWidth_ = item.GetPropAsInteger(u"PopupWidth");
  popupShowAvailable_ = item.GetPropAsBoolean(u"PopupShowAvailable");
  // One property guards both flags: without Collapsed in the item, both keep their current values.
  if (item.PropExists(u"Collapsed")) {
    collapsed_ = item.GetPropAsBoolean(u"Collapsed");
    collapsedSubGroup_ = item.GetPropAsBoolean(u"CollapsedSubGroup");
  }
  for (int32_t i = 0; i < item.Count(); ++i) {
    XMLItem* child = item.GetItems(i);
    if (child->Name() != u"display_format") continue;
    Format format;
    format.FromXML(*child);
    SetDisplayFormat(format);
  }
}

// ---- the list

SliceFields::SliceFields(Slice* slice) : OrderList(true), slice_(slice) {
  // The list owns its fields: the deleter casts the untyped pointer back so that the SliceField
  // destructor runs.
  SetAutoFree(true);
  SetDeleter([](void* item) { delete static_cast<SliceField*>(item); });
  SetCompare([this](int32_t a, int32_t b) { return CompareFields(a, b); });
}

SliceFields::~SliceFields() {
  // Emptied here, while this object and its slice_ are still whole, and not left to the base
  // destructor.
  Clear();
}

// Takes list positions, not ranks in the display order, and reads the slice's order setting on
// each call. After that setting or a compared text changes, UpdateOrder has to run for the new
// order to show.
int32_t SliceFields::CompareFields(int32_t index1, int32_t index2) const {
  const SliceField* a = GetItem(index1);
  const SliceField* b = GetItem(index2);
  switch (slice_->FieldsOrder()) {
    case FieldsOrder::olfloByFieldName:
      return CompareTextLocale(a->FieldName(), b->FieldName());
    case FieldsOrder::olfloByFieldDisplayLabel:
      return CompareTextLocale(a->Caption(), b->Caption());
    case FieldsOrder::olfloCustom:
      if (slice_->OnFieldsListSortCompare) {
        const int32_t r = slice_->OnFieldsListSortCompare(a->FieldName(), b->FieldName());
        // Reduces whatever the handler returns to -1, 0 or 1.
        return r < 0 ? -1 : r > 0 ? 1 : 0;
      }
      // Custom order without a handler falls back to list position, the same as data set order.
      [[fallthrough]];
    case FieldsOrder::olfloByDataSet:
      break;
  }
  return CompareInteger(index1, index2);
}

void SliceFields::UpdateOrder() {
  ReIndex();
}

// Adds the field and then, by recursion, its attributes, so a field is directly followed by
// everything below it. Returns the position of the first one added: with 4 fields present, a field
// with two plain attributes takes 4, 5 and 6, and the result is 4. For null nothing is added and
// the result is the current count.
int32_t SliceFields::AddCubeField(CommonField* cubeField) {
  const int32_t before = Count();
  if (!cubeField) return before;
  // release() hands the new field over to the list, which deletes it from then on.
  Add(CreateSliceCubeField(slice_, cubeField).release());
  if (AttributeFields* attributes = cubeField->GetFields()) {
    for (int32_t i = 0; i < attributes->Count(); ++i) AddCubeField(attributes->GetItem(i));
  }
  return before;
}

void SliceFields::DeleteCubeField(const CommonField* cubeField) {
  const int32_t i = IndexOfCubeField(cubeField);
  if (i >= 0) Delete(i);
}

bool SliceFields::Find(StringView name, int32_t& index) const {
  // On a miss index is overwritten with -1, so the caller's earlier value does not survive.
  index = IndexOfField(name);
  return index != -1;
}

int32_t SliceFields::IndexOfField(StringView name) const {
  for (int32_t i = 0; i < Count(); ++i)
    if (CompareTextLocale(GetItem(i)->FieldName(), name) == 0) return i;
  return -1;
}

SliceField* SliceFields::GetItemByName(StringView name) const {
  const int32_t i = IndexOfField(name);
  return i < 0 ? nullptr : GetItem(i);
}

SliceField* SliceFields::GetItemByCaption(StringView caption) const {
  // Searches by list position, so of two fields with equal captions the one added first is found,
  // whatever the display order.
  for (int32_t i = 0; i < Count(); ++i)
    if (CompareTextLocale(GetItem(i)->Caption(), caption) == 0) return GetItem(i);
  return nullptr;
}

int32_t SliceFields::IndexOfCubeField(const CommonField* cubeField) const {
  for (int32_t i = 0; i < Count(); ++i) {
    // Fields that do not wrap a cube field fail the cast and are passed over.
    auto* wrapped = dynamic_cast<const CommonSliceCubeField*>(GetItem(i));
    if (wrapped && wrapped->CubeField() == cubeField) return i;
  }
  return -1;
}

SliceField* SliceFields::GetItemByCubeField(const CommonField* cubeField) const {
  if (!cubeField) return nullptr;
  const int32_t i = IndexOfCubeField(cubeField);
  return i < 0 ? nullptr : GetItem(i);
}

// Walks the fields in display order but puts each under its master, even when the master comes
// later. If B with master A is displayed first, inserting B creates A and hangs B below it; when
// A's turn comes, its node is found and reused.
std::unique_ptr<Tree> SliceFields::BuildTree() const {
  auto tree = std::make_unique<Tree>();
  // Inserts the field (its master's node first) and answers its node.
  std::function<TreeNode*(SliceField*)> insert = [&](SliceField* field) -> TreeNode* {
    // Keeps a field from getting a second node when it was already inserted as someone's master.
    if (TreeNode* existing = tree->FindByData(field)) return existing;
    TreeNode* parent = nullptr;
    if (auto* wrapped = dynamic_cast<CommonSliceCubeField*>(field)) {
      if (CommonField* master = wrapped->CubeField()->MasterField())
        if (SliceField* masterField = GetItemByCubeField(master)) parent = insert(masterField);
    }
    TreeNode* node = tree->AddChild(parent);
    node->Data = field;
    return node;
  };
  for (int32_t o = 0; o < Count(); ++o) insert(GetItemsByOrder(o));
  return tree;
}

void SliceFields::SaveToXML(XMLItem& item) const {
  item.SetName(u"fields");
  // Written by list position; the display order is not recorded.
  for (int32_t i = 0; i < Count(); ++i) GetItem(i)->SaveToXML(*item.Add());
}

void SliceFields::LoadFromXML(const XMLItem& item) {
  if (item.Name() != u"fields") return;
  for (int32_t i = 0; i < item.Count(); ++i) {
    const XMLItem* child = item.GetItems(i);
    // Fields are matched by name and none are created: items with an unknown name are ignored, and
    // fields the XML does not mention keep their settings.
    if (SliceField* field = GetItemByName(child->GetProp(u"name"))) field->LoadFromXML(*child);
  }
}

}  // namespace qv::olap
