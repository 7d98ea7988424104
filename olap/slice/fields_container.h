// The regions of a slice: the base of every field placed in a region and of their lists,
// the base of every region container, the containers of axis fields (with the measures
// as one pseudo field among them) and the page region, with the rules for adding, moving
// and removing fields and their XML elements.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "olap/cube/change_alerts.h"
#include "olap/cube/cube_types.h"
#include "olap/slice/slice_types.h"

namespace qv::platform::storage {
class XMLItem;
}

namespace qv::olap {

class AxisField;
class CommonFieldsOfRegion;
class Format;
class SliceContainer;
class Slice;
class SliceField;

using Expressions = std::vector<Expression>;

// The change kinds of a region: its data (display), its field list (caption) and its
// caption widths and alignment.
ChangeInSlice RegionDataChange(RegionOfField region);
ChangeInSlice RegionCaptionChange(RegionOfField region);
ChangeInSlice RegionCaptionWidthChange(RegionOfField region);

// A field placed in a region. Owns its display format when it keeps one of its own.
class CommonFieldOfRegion {
 public:
  // The empty field a schema reader fills.
  explicit CommonFieldOfRegion(CommonFieldsOfRegion* owner);
  CommonFieldOfRegion(CommonFieldsOfRegion* owner, const String& name, const String& caption);
  virtual ~CommonFieldOfRegion();
  CommonFieldOfRegion(const CommonFieldOfRegion&) = delete;
  CommonFieldOfRegion& operator=(const CommonFieldOfRegion&) = delete;

  CommonFieldsOfRegion* Owner() const { return owner_; }
  void SetOwner(CommonFieldsOfRegion* owner) { owner_ = owner; }
  Slice* GetSlice() const;
  // The region of the owner list's container (rf_None without one).
  RegionOfField Region() const;
  int32_t Index() const;

  // The caption, or the name while it is empty.
  virtual String Caption() const;
  virtual void SetCaption(const String& value);
  const String& StoredCaption() const { return caption_; }
  // The stored width, or the slice's default column width while it is 0.
  virtual int32_t CaptionWidth() const;
  virtual void SetCaptionWidth(int32_t value);
  int32_t StoredCaptionWidth() const { return captionWidth_; }
  const String& Name() const { return name_; }
  virtual void SetName(const String& name) { name_ = name; }
  olap::Alignment GetAlignment() const { return alignment_; }
  void SetAlignment(olap::Alignment value);

  virtual Format* DisplayFormat() const = 0;
  virtual void SetDisplayFormat(const Format& format) = 0;
  virtual bool HasDisplayFormat() const = 0;
  // The expressions the script binding compiles for this field.
  virtual Expressions GetExpressions() const { return {}; }

  virtual int32_t Width() const = 0;
  virtual void SetWidth(int32_t value) = 0;
  virtual int32_t WidthSubGroup() const { return 0; }
  virtual void SetWidthSubGroup(int32_t) {}
  virtual int32_t Height() const = 0;
  virtual void SetHeight(int32_t value) = 0;
  virtual int32_t HeightSubGroup() const { return 0; }
  virtual void SetHeightSubGroup(int32_t) {}

  // A slice change closed with the region's data kind, caption kind, or caption kind with
  // chs_Script.
  virtual void NotifyValueChange();
  virtual void NotifyCaptionChange();
  void NotifyScriptChange();
  void BeginUpdate();
  void EndUpdate();

  virtual void SaveToXML(platform::storage::XMLItem& item) const;
  // False unless the element is a "field".
  virtual bool LoadFromXML(const platform::storage::XMLItem& item);

 protected:
  void CloseChange(ChangesInSlice changes);
  void SetCaptionQuietly(const String& caption) { caption_ = caption; }
  void StoreCaptionWidth(int32_t width) { captionWidth_ = width; }
  std::unique_ptr<Format> format_;
  olap::Alignment alignment_ = olap::Alignment::taLeftJustify;

 private:
  CommonFieldsOfRegion* owner_;
  int32_t captionWidth_ = 0;
  String caption_;
  String name_;
};

// The ordered fields of one region (owned).
class CommonFieldsOfRegion {
 public:
  explicit CommonFieldsOfRegion(SliceContainer* container) : container_(container) {}
  virtual ~CommonFieldsOfRegion();
  CommonFieldsOfRegion(const CommonFieldsOfRegion&) = delete;
  CommonFieldsOfRegion& operator=(const CommonFieldsOfRegion&) = delete;

  SliceContainer* Container() const { return container_; }
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  CommonFieldOfRegion* GetItem(int32_t index) const {
    return items_[static_cast<size_t>(index)].get();
  }
  int32_t GetIndexOf(const CommonFieldOfRegion* field) const;
  // The first field named exactly `name`, -1 when none.
  int32_t GetIndexByName(StringView name) const;
  int32_t Add(std::unique_ptr<CommonFieldOfRegion> field);
  void Insert(int32_t index, std::unique_ptr<CommonFieldOfRegion> field);
  // Removes and frees the field.
  void Delete(int32_t index);
  // Removes the field without freeing it.
  std::unique_ptr<CommonFieldOfRegion> Take(int32_t index);
  void Move(int32_t from, int32_t to);
  void Clear();
  // The first axis field that wraps the slice field, -1 when none.
  int32_t IndexOfSliceField(const SliceField* sliceField) const;

 private:
  SliceContainer* container_;
  std::vector<std::unique_ptr<CommonFieldOfRegion>> items_;
};

class AxisFields : public CommonFieldsOfRegion {
 public:
  using CommonFieldsOfRegion::CommonFieldsOfRegion;
  AxisField* GetItem(int32_t index) const;
};

// The base of every region container.
class SliceContainer {
 public:
  SliceContainer(Slice* slice, RegionOfField region);
  virtual ~SliceContainer() = default;
  SliceContainer(const SliceContainer&) = delete;
  SliceContainer& operator=(const SliceContainer&) = delete;

  Slice* GetSlice() const { return slice_; }
  RegionOfField Region() const { return region_; }
  void SetRegion(RegionOfField region) { region_ = region; }
  olap::Alignment GetAlignment() const { return alignment_; }
  virtual void SetAlignment(olap::Alignment value);

  virtual void SaveToXML(platform::storage::XMLItem& item) const;
  virtual void LoadFromXML(const platform::storage::XMLItem& item);

 protected:
  Slice* slice_;
  RegionOfField region_;
  olap::Alignment alignment_ = olap::Alignment::taLeftJustify;
};

// The element name of a region's container.
String RegionElementName(RegionOfField region);

// A region of axis fields that may host the measures as one place among its fields.
class FieldsContainer : public SliceContainer {
 public:
  FieldsContainer(Slice* slice, RegionOfField region);
  ~FieldsContainer() override;

  AxisFields& Fields() { return fields_; }
  const AxisFields& Fields() const { return fields_; }
  // The level of the measures (-1 when they are elsewhere).
  virtual int32_t MeasuresLevel() const = 0;
  virtual int32_t MeasuresLevelVisibleIndex() const = 0;
  // -1 when the measures are elsewhere; the field count when their position is -1 or
  // beyond it; else the position.
  virtual int32_t MeasuresPosition() const;
  virtual int32_t LevelCount() const { return fields_.Count(); }
  bool HoldsMeasures() const;

  bool ContainField(const SliceField* sliceField) const;
  // Adds the slice field here at `index`, or moves it here from wherever it is; false
  // when the field is null or the before-add event refuses.
  bool AddFieldToRegion(SliceField* sliceField, int32_t index, const String& name,
                        const String& caption, bool beforeMeasures);
  // `position` counts the measures as one place among the fields.
  bool MoveFieldToPosition(SliceField* sliceField, int32_t position, const String& name,
                           const String& caption);
  // Moves the measures here at field index `index`; the new position (0 for -1), or -1
  // when refused.
  int32_t InsertMeasuresField(int32_t index);
  int32_t AddMeasuresField() { return InsertMeasuresField(-1); }
  int32_t InsertMeasuresAtPosition(int32_t position);
  virtual bool DeleteMeasuresField();
  void DeleteField(int32_t index);
  void DeleteSliceField(const SliceField* sliceField);

  void SaveToXML(platform::storage::XMLItem& item) const override;
  void LoadFromXML(const platform::storage::XMLItem& item) override;

 protected:
  // Called after the field list changed (the axes keep their levels in step).
  virtual void FieldsChanged() {}
  // The field index and before-measures flag of a position counted with the measures.
  void PositionToIndex(int32_t position, int32_t& index, bool& beforeMeasures) const;

 private:
  bool RaiseBeforeAdd(const String& name);
  void RaiseAfterAdd(int32_t index);
  AxisFields fields_;
};

// The filter (page) region.
class PageContainer : public FieldsContainer {
 public:
  explicit PageContainer(Slice* slice) : FieldsContainer(slice, RegionOfField::rf_Page) {}
  // Measures placed at the end are shown first here: -1 is level 0.
  int32_t MeasuresLevel() const override;
  int32_t MeasuresLevelVisibleIndex() const override { return MeasuresLevel(); }
  // The former field count, or -1 when refused.
  int32_t AddFilterField(SliceField* sliceField, const String& name, const String& caption);
  int32_t InsertFilterField(SliceField* sliceField, int32_t index, const String& name,
                            const String& caption);
  void DeleteFilterField(int32_t index) { DeleteField(index); }
  bool DeleteMeasuresField() override { return false; }
};

}  // namespace qv::olap
