// Widths, heights and margins of tables, rows and cells: typed lengths kept in their
// caches, the undoable unit objects that report their changes to the owning
// properties object as a table property, the four cell margins with their merged value
// form, and the shared accessors through which table code reaches one side.
#pragma once

#include <cstdint>
#include <memory>

#include "wordprocessor/model/base/value_storage.h"
#include "wordprocessor/model/formatting/borders.h"

namespace qv::wp {

enum class WidthUnitType : uint8_t { Nil, Auto, FiftiethsOfPercent, ModelUnits };
enum class HeightUnitType : uint8_t { Minimum, Auto, Exact };

class WidthUnitInfo : public CloneableOf<WidthUnitInfo> {
 public:
  WidthUnitInfo() = default;
  WidthUnitInfo(WidthUnitType type, int32_t value) : type_(type), value_(value) {}
  WidthUnitType Type() const { return type_; }
  void SetType(WidthUnitType value) { type_ = value; }
  int32_t Value() const { return value_; }
  void SetValue(int32_t value) { value_ = value; }

  void CopyFrom(const Cloneable& source) override;
  bool Equals(const Cloneable& other) const override;
  // (Type shl 3) or Value.
  size_t GetHashCode() const override {
    return static_cast<uint32_t>(static_cast<uint32_t>(type_) << 3) | static_cast<uint32_t>(value_);
  }

 private:
  WidthUnitType type_ = WidthUnitType::Nil;
  int32_t value_ = 0;
};

class HeightUnitInfo : public CloneableOf<HeightUnitInfo> {
 public:
  HeightUnitInfo() = default;
  // Value first, then the rule.
  HeightUnitInfo(int32_t value, HeightUnitType type) : type_(type), value_(value) {}
  HeightUnitType Type() const { return type_; }
  void SetType(HeightUnitType value) { type_ = value; }
  int32_t Value() const { return value_; }
  void SetValue(int32_t value) { value_ = value; }

  void CopyFrom(const Cloneable& source) override;
  bool Equals(const Cloneable& other) const override;
  size_t GetHashCode() const override {
    return static_cast<uint32_t>(static_cast<uint32_t>(type_) << 3) | static_cast<uint32_t>(value_);
  }

 private:
  HeightUnitType type_ = HeightUnitType::Minimum;
  int32_t value_ = 0;
};

// Item 0: Nil 0.
class WidthUnitInfoCache : public UniqueItemsCache<WidthUnitInfo> {
 public:
  using UniqueItemsCache::UniqueItemsCache;

 protected:
  std::unique_ptr<WidthUnitInfo> CreateDefaultItem(const IDocumentModelUnitConverter*) override {
    return std::make_unique<WidthUnitInfo>(WidthUnitType::Nil, 0);
  }
};

// Item 0: Auto 0.
class HeightUnitInfoCache : public UniqueItemsCache<HeightUnitInfo> {
 public:
  using UniqueItemsCache::UniqueItemsCache;

 protected:
  std::unique_ptr<HeightUnitInfo> CreateDefaultItem(const IDocumentModelUnitConverter*) override {
    return std::make_unique<HeightUnitInfo>(0, HeightUnitType::Auto);
  }
};

// A width held by a properties object. Every assignment, also of the current value,
// ends with the owner's EndChanging; no range check.
class WidthUnit : public RichTextIndexBasedObject<WidthUnitInfo> {
 public:
  WidthUnit(CustomPieceTable* pieceTable, IPropertiesContainer* owner)
      : RichTextIndexBasedObject(pieceTable), owner_(owner) {}

  IPropertiesContainer* Owner() const { return owner_; }
  WidthUnitType Type() const { return Info().Type(); }
  int32_t Value() const { return Info().Value(); }
  void SetType(WidthUnitType value);
  void SetValue(int32_t value);

 protected:
  // Write the field into the info being edited; answer the change's actions.
  virtual DocumentModelChangeActions SetTypeCore(WidthUnitInfo& info, WidthUnitType value) {
    info.SetType(value);
    return {};
  }
  virtual DocumentModelChangeActions SetValueCore(WidthUnitInfo& info, int32_t value) {
    info.SetValue(value);
    return {};
  }
  void ApplyChanges(DocumentModelChangeActions changeActions) override;
  UniqueItemsCache<WidthUnitInfo>& GetCache(CustomDocumentModel* documentModel) const override;
  void OnEndAssign() override;
  DocumentModelChangeActions GetBatchUpdateChangeActions() const override { return {}; }
  void RaiseObtainAffectedRange(ObtainAffectedRangeEventArgs& args) override;

 private:
  IPropertiesContainer* owner_;
};

// Redraw, ResetPrimaryLayout, ResetSecondaryLayout, ResetSelectionLayout,
// RaiseContentChanged, ResetRuler.
inline constexpr DocumentModelChangeActions kMarginChangeActions =
    DocumentModelChangeActions::FromBits(0x4009B);

class CellMargins;

// A side of the margins of a table or cell.
class MarginUnitBase : public WidthUnit {
 public:
  using WidthUnit::WidthUnit;
  virtual Properties GetProperty() const = 0;

  // Which bit of the cell and table options says the side is set, and the side's unit.
  class MarginPropertyAccessorBase {
   public:
    virtual ~MarginPropertyAccessorBase() = default;
    virtual uint32_t CellPropertiesMask() const = 0;
    virtual uint32_t TablePropertiesMask() const = 0;
    virtual MarginUnitBase& GetValue(CellMargins& margins) const = 0;
  };

 protected:
  void OnBeginAssign() override;
  DocumentModelChangeActions GetBatchUpdateChangeActions() const override {
    return kMarginChangeActions;
  }
  DocumentModelChangeActions SetTypeCore(WidthUnitInfo& info, WidthUnitType value) override {
    return WidthUnit::SetTypeCore(info, value) | kMarginChangeActions;
  }
  DocumentModelChangeActions SetValueCore(WidthUnitInfo& info, int32_t value) override {
    return WidthUnit::SetValueCore(info, value) | kMarginChangeActions;
  }
};

#define QV_WP_MARGIN_KIND(Name, Side)                                            \
  class Name##MarginUnit : public MarginUnitBase {                               \
   public:                                                                       \
    using MarginUnitBase::MarginUnitBase;                                        \
    Properties GetProperty() const override { return Properties::Name##Margin; } \
    class Name##PropertyAccessor : public MarginPropertyAccessorBase {           \
     public:                                                                     \
      uint32_t CellPropertiesMask() const override;                              \
      uint32_t TablePropertiesMask() const override;                             \
      MarginUnitBase& GetValue(CellMargins& margins) const override;             \
    };                                                                           \
  };
QV_WP_MARGIN_KIND(Top, top)
QV_WP_MARGIN_KIND(Left, left)
QV_WP_MARGIN_KIND(Right, right)
QV_WP_MARGIN_KIND(Bottom, bottom)
#undef QV_WP_MARGIN_KIND

// The shared accessor of each side.
const MarginUnitBase::MarginPropertyAccessorBase& LeftMarginAccessor();
const MarginUnitBase::MarginPropertyAccessorBase& RightMarginAccessor();
const MarginUnitBase::MarginPropertyAccessorBase& TopMarginAccessor();
const MarginUnitBase::MarginPropertyAccessorBase& BottomMarginAccessor();

// The preferred width of a table or cell.
class PreferredWidth : public WidthUnit {
 public:
  using WidthUnit::WidthUnit;

 protected:
  void OnBeginAssign() override;
  DocumentModelChangeActions GetBatchUpdateChangeActions() const override {
    return kMarginChangeActions;
  }
  DocumentModelChangeActions SetTypeCore(WidthUnitInfo& info, WidthUnitType value) override {
    return WidthUnit::SetTypeCore(info, value) | kMarginChangeActions;
  }
  DocumentModelChangeActions SetValueCore(WidthUnitInfo& info, int32_t value) override {
    return WidthUnit::SetValueCore(info, value) | kMarginChangeActions;
  }
};

// A height held by a properties object (a row's height).
class HeightUnit : public RichTextIndexBasedObject<HeightUnitInfo> {
 public:
  HeightUnit(CustomPieceTable* pieceTable, IPropertiesContainer* owner)
      : RichTextIndexBasedObject(pieceTable), owner_(owner) {}

  IPropertiesContainer* Owner() const { return owner_; }
  HeightUnitType Type() const { return Info().Type(); }
  int32_t Value() const { return Info().Value(); }
  void SetType(HeightUnitType value);
  // The argument error for a negative value.
  void SetValue(int32_t value);

 protected:
  void ApplyChanges(DocumentModelChangeActions changeActions) override;
  UniqueItemsCache<HeightUnitInfo>& GetCache(CustomDocumentModel* documentModel) const override;
  void OnEndAssign() override;
  DocumentModelChangeActions GetBatchUpdateChangeActions() const override { return {}; }
  void RaiseObtainAffectedRange(ObtainAffectedRangeEventArgs& args) override;

 private:
  IPropertiesContainer* owner_;
};

// The owner of cell margins: table and cell properties.
class ICellMarginsContainer : public virtual IPropertiesContainer {
 public:
  virtual bool GetUseLeftMargin() const = 0;
  virtual bool GetUseRightMargin() const = 0;
  virtual bool GetUseTopMargin() const = 0;
  virtual bool GetUseBottomMargin() const = 0;
};

class CombinedCellMarginsInfo;

// The four margins of a table or a cell, each a unit owned here and bound to the owner.
class CellMargins {
 public:
  CellMargins(CustomPieceTable* pieceTable, ICellMarginsContainer* owner);
  CellMargins(const CellMargins&) = delete;
  CellMargins& operator=(const CellMargins&) = delete;
  virtual ~CellMargins();

  MarginUnitBase& Top() const { return *top_; }
  MarginUnitBase& Left() const { return *left_; }
  MarginUnitBase& Right() const { return *right_; }
  MarginUnitBase& Bottom() const { return *bottom_; }
  bool UseLeftMargin() const { return owner_->GetUseLeftMargin(); }
  bool UseRightMargin() const { return owner_->GetUseRightMargin(); }
  bool UseTopMargin() const { return owner_->GetUseTopMargin(); }
  bool UseBottomMargin() const { return owner_->GetUseBottomMargin(); }

  // Equal cache indexes on all four sides (sets of one document).
  bool AreSame(const CellMargins& other) const;
  // Inside the owner's properties update: indexes within one document, values across
  // documents.
  void CopyFrom(const CellMargins& other);
  void CopyFrom(const CombinedCellMarginsInfo& info);
  // Takes each side only the other set uses (one document).
  void Merge(const CellMargins& other);

 private:
  ICellMarginsContainer* owner_;
  std::unique_ptr<MarginUnitBase> top_;
  std::unique_ptr<MarginUnitBase> left_;
  std::unique_ptr<MarginUnitBase> right_;
  std::unique_ptr<MarginUnitBase> bottom_;
};

// The resolved margins of a cell as four values. Equality is identity.
class CombinedCellMarginsInfo : public CloneableOf<CombinedCellMarginsInfo> {
 public:
  // Four Nil 0 values.
  CombinedCellMarginsInfo();
  // The current values of the set's margins.
  explicit CombinedCellMarginsInfo(const CellMargins* margins);

  WidthUnitInfo& Top() const { return *top_; }
  WidthUnitInfo& Left() const { return *left_; }
  WidthUnitInfo& Right() const { return *right_; }
  WidthUnitInfo& Bottom() const { return *bottom_; }
  void CopyFrom(const Cloneable& source) override;

 private:
  std::unique_ptr<WidthUnitInfo> top_, left_, right_, bottom_;
};

}  // namespace qv::wp
