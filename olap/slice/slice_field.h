// Slice fields: how a slice sees each field of its cube (caption, level sizes, collapse
// state, filter-popup settings, and the filter state reached through the filter
// manager), and the slice's ordered list of them with its "fields" element.
#pragma once

#include <cstdint>
#include <memory>

#include "core/variant.h"
#include "olap/cube/cube_types.h"
#include "olap/cube/lists.h"

namespace qv::platform::storage {
class XMLItem;
}

namespace qv::olap {

class BaseUniqueValues;
class CommonField;
class CommonGroupManager;
class Format;
class Ranges;
class Slice;
class SplitManager;
class Tree;

// The base of every slice field. The answers of this base are those of a field without
// values; the kinds that wrap cube fields (slice_field_kinds.h) replace them.
class SliceField {
 public:
  explicit SliceField(Slice* slice);
  virtual ~SliceField();
  SliceField(const SliceField&) = delete;
  SliceField& operator=(const SliceField&) = delete;

  Slice* GetSlice() const { return slice_; }
  virtual String FieldName() const = 0;
  // The caption in this slice; the field name while none is set.
  virtual String Caption() const;
  virtual void SetCaption(const String& value);
  // The caption as stored (empty: none of its own).
  const String& StoredCaption() const { return caption_; }

  // ---- filter state
  virtual bool UVFilterActive() const { return false; }
  virtual int32_t UVFilteredValuesCount() const { return 0; }
  virtual bool GetUVFilterOf(int32_t) const { return false; }
  virtual void SetUVFilterOf(int32_t, bool) {}
  virtual bool GetUVFilterOfValue(const core::Variant&) const { return false; }
  virtual void SetUVFilterOfValue(const core::Variant&, bool) {}
  virtual CheckState GetUVFilterStateOfGroup(int32_t) const { return CheckState::csGrayed; }
  virtual void SetUVFilterStateOfGroup(int32_t, CheckState) {}
  virtual olap::UVFilterType UVFilterType() const { return UVFilterType::uvft_Set; }
  virtual void SetUVFilterType(olap::UVFilterType) {}
  virtual int32_t UVSingleIndex() const { return -1; }
  virtual void SetUVSingleIndex(int32_t) {}
  virtual void SetUVGroupSingleIndex(int32_t) {}
  virtual bool GetUVAvailable(int32_t) const { return true; }
  virtual int32_t UVAvailableCount() const { return UVCount(); }
  virtual void SetAllFilter() {}
  virtual void InverseFilter() {}
  virtual void SetNoneFilter() {}
  virtual void SetRangeFilter(const Ranges&) {}
  virtual const Ranges* GetRangeFilter() const { return nullptr; }
  virtual void BeginUpdateFieldFilter() {}
  virtual bool EndUpdateFieldFilter() { return true; }
  virtual void RollBackFieldFilter() {}
  bool UVFilterSupport() const { return uvFilterSupport_; }
  void SetUVFilterSupport(bool on) { uvFilterSupport_ = on; }

  // ---- unique values, by index (identity) and by order (display)
  virtual String GetUVCaption(int32_t) const { return {}; }
  // Unique-value captions come from the cube: writing one does nothing.
  void SetUVCaption(int32_t, const String&) {}
  virtual core::Variant GetUVValue(int32_t) const { return {}; }
  virtual int32_t UVCount() const { return 0; }
  virtual int32_t GetUVIndexByOrder(int32_t order) const { return order; }
  virtual int32_t GetUVOrderByIndex(int32_t index) const { return index; }
  virtual BaseUniqueValues* UniqueValues() const { return nullptr; }
  virtual olap::SplitManager* SplitManager() const { return nullptr; }
  virtual olap::DataType DataType() const { return DataType::oldt_NotImplemented; }
  virtual Format* DisplayFormat() const { return nullptr; }
  virtual void SetDisplayFormat(const Format&) {}
  virtual bool HasOwnDisplayFormat() const { return false; }

  // ---- groups
  virtual bool CanGroup() const { return false; }
  virtual void SetCanGroup(bool) {}
  virtual bool HasGroups() const { return false; }
  virtual int32_t GroupCount() const { return 0; }
  virtual String GetGroupCaption(int32_t) const { return {}; }
  virtual void SetGroupCaption(int32_t, const String&) {}
  virtual int32_t GetGroupIndexByOrder(int32_t order) const { return order; }
  virtual int32_t GetGroupUVCount(int32_t) const { return 0; }
  virtual String GetUVCaptionInGroup(int32_t, int32_t) const { return {}; }
  virtual int32_t NonGroupUVCount() const { return 0; }
  virtual String GetUVCaptionInNonGroups(int32_t) const { return {}; }
  virtual int32_t GetNonGroupUVIndexByOrder(int32_t) const { return -1; }
  virtual int32_t GetGroupUVIndexByOrder(int32_t, int32_t) const { return -1; }
  virtual CommonGroupManager* GroupManager() const { return nullptr; }

  // ---- a record's value of the field
  virtual int32_t GetUVIndexAndVariantFromRec(int32_t record, core::Variant& value) const = 0;
  virtual int32_t GetUVIndexFromRec(int32_t record) const = 0;
  virtual core::Variant GetUVValueFromRec(int32_t record) const = 0;
  virtual String GetUVCaptionFromRec(int32_t record) const = 0;
  // The value and caption in the record a script is evaluating (empty when none).
  core::Variant CurrentValue() const;
  String CurrentCaption() const;

  // ---- sizes and states
  int32_t Width() const { return width_; }
  void SetWidth(int32_t value);
  int32_t Height() const { return height_; }
  void SetHeight(int32_t value);
  int32_t WidthSubGroup() const { return widthSubGroup_; }
  void SetWidthSubGroup(int32_t value);
  int32_t HeightSubGroup() const { return heightSubGroup_; }
  void SetHeightSubGroup(int32_t value);
  int32_t PopupWidth() const { return popupWidth_; }
  void SetPopupWidth(int32_t value) { popupWidth_ = value; }
  bool PopupShowAvailable() const { return popupShowAvailable_; }
  void SetPopupShowAvailable(bool on) { popupShowAvailable_ = on; }
  bool Collapsed() const { return collapsed_; }
  void SetCollapsed(bool on);
  bool CollapsedSubGroup() const { return collapsedSubGroup_; }
  void SetCollapsedSubGroup(bool on);
  // Without touching the axis (the axis's own rebuild reports what its nodes show).
  void StoreCollapsed(bool on) { collapsed_ = on; }
  void StoreCollapsedSubGroup(bool on) { collapsedSubGroup_ = on; }
  bool ShowAllValues() const { return showAllValues_; }
  void SetShowAllValues(bool on);

  // The filter popup's list: group nodes (tag 512) with their values (768) and the values
  // outside groups (1024), or one node per value by order (256), the unavailable ones
  // left out with `showAvailable`. The caller owns the tree.
  std::unique_ptr<Tree> BuildUVTree(bool showAvailable) const;

  virtual void SaveToXML(platform::storage::XMLItem& item) const;
  virtual void LoadFromXML(const platform::storage::XMLItem& item);

 protected:
  Slice* slice_;
  String caption_;

 private:
  // Stores a size: a value equal to the default is stored as 0; true when it changed.
  static bool StoreSize(int32_t& stored, int32_t value, int32_t defaultValue);

  bool uvFilterSupport_ = true;
  int32_t width_ = 0;
  int32_t height_ = 0;
  int32_t popupWidth_ = 120;
  int32_t heightSubGroup_ = 0;
  int32_t widthSubGroup_ = 0;
  bool collapsed_ = false;
  bool collapsedSubGroup_ = false;
  bool showAllValues_ = false;
  bool popupShowAvailable_ = false;
};

// The slice's fields, one per cube field (owned), in the order they were added, with a
// sort order for the field list that follows the slice's FieldsOrder.
class SliceFields : public OrderList {
 public:
  explicit SliceFields(Slice* slice);
  ~SliceFields() override;
  core::String ClassName() const override { return u"TolSliceFields"; }

  Slice* GetSlice() const { return slice_; }
  // The record a script is evaluating (-1: none).
  int32_t Row() const { return row_; }
  void SetRow(int32_t row) { row_ = row; }

  // Appends the field's slice field, then, recursively, those of its attribute fields;
  // returns the count before the call.
  int32_t AddCubeField(CommonField* cubeField);
  void DeleteCubeField(const CommonField* cubeField);
  bool Find(StringView name, int32_t& index) const;
  SliceField* GetItem(int32_t index) const { return static_cast<SliceField*>(Get(index)); }
  SliceField* GetItemsByOrder(int32_t order) const {
    return static_cast<SliceField*>(OrderList::GetItemsByOrder(order));
  }
  // Without regard to case.
  int32_t IndexOfField(StringView name) const;
  SliceField* GetItemByName(StringView name) const;
  SliceField* GetItemByCaption(StringView caption) const;
  int32_t IndexOfCubeField(const CommonField* cubeField) const;
  SliceField* GetItemByCubeField(const CommonField* cubeField) const;
  // The fields in sort order, attribute and split fields under their master's node (data:
  // the slice field). The caller owns the tree.
  std::unique_ptr<Tree> BuildTree() const;
  // Takes the slice's FieldsOrder anew.
  void UpdateOrder();

  void SaveToXML(platform::storage::XMLItem& item) const;
  void LoadFromXML(const platform::storage::XMLItem& item);

 private:
  int32_t CompareFields(int32_t index1, int32_t index2) const;
  Slice* slice_;
  int32_t row_ = -1;
};

}  // namespace qv::olap
