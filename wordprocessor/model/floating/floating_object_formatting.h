// Floating objects (pictures and text boxes placed freely on the page): their position,
// size, wrapping, distances, stacking and flags as a cached value with one set flag per
// value, and the undoable properties object each floating object owns.
#pragma once

#include <cstdint>
#include <memory>

#include "core/geometry.h"
#include "wordprocessor/model/base/value_storage.h"
#include "wordprocessor/model/units/utils_types.h"

namespace qv::wp {

enum class DrawingObjectTextWrapType : uint8_t {
  None,
  TopAndBottom,
  Tight,
  Through,
  Square,
  Inline
};
enum class DrawingObjectTextWrapSide : uint8_t { Both, Left, Right, Largest };
enum class DrawingObjectRelativeFromHorizontal : uint8_t {
  Margin,
  Page,
  LeftMargin,
  RightMargin,
  InsideMargin,
  OutsideMargin
};
enum class DrawingObjectRelativeFromVertical : uint8_t {
  Margin,
  Page,
  TopMargin,
  BottomMargin,
  InsideMargin,
  OutsideMargin
};
enum class RichTextShapeRelativeHorizontalPosition : uint8_t {
  Page,
  Character,
  Column,
  Margin,
  LeftMargin,
  RightMargin,
  InsideMargin,
  OutsideMargin
};
enum class RichTextShapeHorizontalAlignment : uint8_t {
  None,
  Left,
  Center,
  Right,
  Inside,
  Outside
};
enum class RichTextShapeRelativeVerticalPosition : uint8_t {
  Page,
  Line,
  Paragraph,
  Margin,
  TopMargin,
  BottomMargin,
  InsideMargin,
  OutsideMargin
};
enum class RichTextShapeVerticalAlignment : uint8_t { None, Top, Center, Bottom, Inside, Outside };

// A width in thousandths of a percent (100000 is 100 %) of the area `From` names.
struct DrawingObjectRelativeHorizontalSize {
  int32_t Width = 0;
  DrawingObjectRelativeFromHorizontal From = DrawingObjectRelativeFromHorizontal::Margin;
  static DrawingObjectRelativeHorizontalSize Create(DrawingObjectRelativeFromHorizontal from,
                                                    int32_t width) {
    return {width, from};
  }
  static DrawingObjectRelativeHorizontalSize CreateEmpty() { return {}; }
  bool operator==(const DrawingObjectRelativeHorizontalSize&) const = default;
};

struct DrawingObjectRelativeVerticalSize {
  int32_t Height = 0;
  DrawingObjectRelativeFromVertical From = DrawingObjectRelativeFromVertical::Margin;
  static DrawingObjectRelativeVerticalSize Create(DrawingObjectRelativeFromVertical from,
                                                  int32_t height) {
    return {height, from};
  }
  static DrawingObjectRelativeVerticalSize CreateEmpty() { return {}; }
  bool operator==(const DrawingObjectRelativeVerticalSize&) const = default;
};

// One flag per value; bit n of the mask is flag n.
enum class UseFloatingObjectOption : uint8_t {
  UseAllowOverlap,
  UseHidden,
  UseLayoutInTableCell,
  UseLocked,
  UseLeftDistance,
  UseRightDistance,
  UseTopDistance,
  UseBottomDistance,
  UseZOrder,
  UseActualSize,
  UseTextWrapType,
  UseTextWrapSide,
  UseHorizontalPositionType,
  UseHorizontalPositionAlignment,
  UseVerticalPositionType,
  UseVerticalPositionAlignment,
  UseOffset,
  UseLockAspectRatio,
  UseIsBehindDoc,
  UsePseudoInline,
  UseRelativeWidth,
  UseRelativeHeight,
  UsePercentOffset,
};

// Which values are set; a clear flag means writers skip the value.
struct FloatingObjectOptions {
  uint32_t Val = 0;

  constexpr FloatingObjectOptions() = default;
  constexpr explicit FloatingObjectOptions(uint32_t value) : Val(value) {}
  static constexpr FloatingObjectOptions Create(uint32_t value) {
    return FloatingObjectOptions(value);
  }
  static constexpr uint32_t Bit(UseFloatingObjectOption option) {
    return 1u << static_cast<unsigned>(option);
  }
  constexpr bool GetValue(UseFloatingObjectOption option) const { return (Val & Bit(option)) != 0; }
  constexpr void SetValue(UseFloatingObjectOption option, bool value) {
    Val = value ? (Val | Bit(option)) : (Val & ~Bit(option));
  }
  FloatingObjectOptions Clone() const { return *this; }
  void CopyFrom(const FloatingObjectOptions& source) { Val = source.Val; }
  size_t GetHashCode() const { return Val; }
  constexpr bool operator==(const FloatingObjectOptions&) const = default;
};

// The 23 values in their stored order: name, type, the flag their setter sets.
#define QV_WP_FLOATING_OBJECT_VALUES(P)                                                            \
  P(AllowOverlap, bool, UseAllowOverlap)                                                           \
  P(Hidden, bool, UseHidden)                                                                       \
  P(LayoutInTableCell, bool, UseLayoutInTableCell)                                                 \
  P(Locked, bool, UseLocked)                                                                       \
  P(LockAspectRatio, bool, UseLockAspectRatio)                                                     \
  P(LeftDistance, int32_t, UseLeftDistance)                                                        \
  P(RightDistance, int32_t, UseRightDistance)                                                      \
  P(TopDistance, int32_t, UseTopDistance)                                                          \
  P(BottomDistance, int32_t, UseBottomDistance)                                                    \
  P(ZOrder, int32_t, UseZOrder)                                                                    \
  P(ActualSize, core::Size, UseActualSize)                                                         \
  P(RelativeWidth, DrawingObjectRelativeHorizontalSize, UseRelativeWidth)                          \
  P(RelativeHeight, DrawingObjectRelativeVerticalSize, UseRelativeHeight)                          \
  P(TextWrapType, DrawingObjectTextWrapType, UseTextWrapType)                                      \
  P(TextWrapSide, DrawingObjectTextWrapSide, UseTextWrapSide)                                      \
  P(HorizontalPositionType, RichTextShapeRelativeHorizontalPosition, UseHorizontalPositionType)    \
  P(HorizontalPositionAlignment, RichTextShapeHorizontalAlignment, UseHorizontalPositionAlignment) \
  P(VerticalPositionType, RichTextShapeRelativeVerticalPosition, UseVerticalPositionType)          \
  P(VerticalPositionAlignment, RichTextShapeVerticalAlignment, UseVerticalPositionAlignment)       \
  P(Offset, core::Point, UseOffset)                                                                \
  P(PercentOffset, core::Point, UsePercentOffset)                                                  \
  P(IsBehindDoc, bool, UseIsBehindDoc)                                                             \
  P(PseudoInline, bool, UsePseudoInline)

// The properties object's writable values: its property name, the value's name, type,
// flag; the change kind is named as the value.
#define QV_WP_FLOATING_OBJECT_PROPERTIES(P)                                                       \
  P(AllowOverlap, AllowOverlap, bool, UseAllowOverlap)                                            \
  P(Hidden, Hidden, bool, UseHidden)                                                              \
  P(LayoutInTableCell, LayoutInTableCell, bool, UseLayoutInTableCell)                             \
  P(Locked, Locked, bool, UseLocked)                                                              \
  P(LockAspectRatio, LockAspectRatio, bool, UseLockAspectRatio)                                   \
  P(LeftDistance, LeftDistance, int32_t, UseLeftDistance)                                         \
  P(RightDistance, RightDistance, int32_t, UseRightDistance)                                      \
  P(TopDistance, TopDistance, int32_t, UseTopDistance)                                            \
  P(BottomDistance, BottomDistance, int32_t, UseBottomDistance)                                   \
  P(ZOrder, ZOrder, int32_t, UseZOrder)                                                           \
  P(ActualSize, ActualSize, core::Size, UseActualSize)                                            \
  P(RelativeHorizontalSize, RelativeWidth, DrawingObjectRelativeHorizontalSize, UseRelativeWidth) \
  P(RelativeVerticalSize, RelativeHeight, DrawingObjectRelativeVerticalSize, UseRelativeHeight)   \
  P(TextWrapType, TextWrapType, DrawingObjectTextWrapType, UseTextWrapType)                       \
  P(TextWrapSide, TextWrapSide, DrawingObjectTextWrapSide, UseTextWrapSide)                       \
  P(HorizontalPositionType, HorizontalPositionType, RichTextShapeRelativeHorizontalPosition,      \
    UseHorizontalPositionType)                                                                    \
  P(HorizontalPositionAlignment, HorizontalPositionAlignment, RichTextShapeHorizontalAlignment,   \
    UseHorizontalPositionAlignment)                                                               \
  P(VerticalPositionType, VerticalPositionType, RichTextShapeRelativeVerticalPosition,            \
    UseVerticalPositionType)                                                                      \
  P(VerticalPositionAlignment, VerticalPositionAlignment, RichTextShapeVerticalAlignment,         \
    UseVerticalPositionAlignment)                                                                 \
  P(Offset, Offset, core::Point, UseOffset)                                                       \
  P(PercentOffset, PercentOffset, core::Point, UsePercentOffset)                                  \
  P(IsBehindDoc, IsBehindDoc, bool, UseIsBehindDoc)                                               \
  P(PseudoInline, PseudoInline, bool, UsePseudoInline)

// The values of one floating object; a new info holds every default (zero, false, the
// first enumeration value).
class FloatingObjectInfo : public CloneableOf<FloatingObjectInfo> {
 public:
#define QV_WP_FLOATING_INFO_FIELD(Name, Type, Flag) \
  const Type& Name() const {                        \
    return f##Name##_;                              \
  }                                                 \
  void Set##Name(const Type& value) {               \
    f##Name##_ = value;                             \
  }
  QV_WP_FLOATING_OBJECT_VALUES(QV_WP_FLOATING_INFO_FIELD)
#undef QV_WP_FLOATING_INFO_FIELD

  void CopyFrom(const Cloneable& source) override;
  // All 23 values.
  bool Equals(const Cloneable& other) const override;
  size_t GetHashCode() const override;

 private:
#define QV_WP_FLOATING_INFO_MEMBER(Name, Type, Flag) Type f##Name##_{};
  QV_WP_FLOATING_OBJECT_VALUES(QV_WP_FLOATING_INFO_MEMBER)
#undef QV_WP_FLOATING_INFO_MEMBER
};

// The cached unit: values with their flags. Writes are ignored while the document's
// capabilities forbid floating objects (the flag is still set).
class FloatingObjectFormatting
    : public CloneableOf<FloatingObjectFormatting,
                         IndexBasedObjectB<FloatingObjectInfo, FloatingObjectOptions>> {
 public:
  FloatingObjectFormatting() = default;
  FloatingObjectFormatting(CustomPieceTable* pieceTable, CustomDocumentModel* documentModel,
                           const FloatingObjectInfo* info, FloatingObjectOptions options)
      : CloneableOf(pieceTable, documentModel, info, options) {}

  void CopyFrom(const Cloneable& source) override { CloneableOf::CopyFrom(source); }
  void CopyFrom(const FloatingObjectInfo& info, FloatingObjectOptions options) {
    SetOptions(options);
    ReplaceInfo(info);
  }
  bool Equals(const Cloneable& other) const override;
  size_t GetHashCode() const override;
  bool IsChangeAllowed() const;

#define QV_WP_FLOATING_FORMATTING_ACCESSORS(Name, Type, Flag) \
  const Type& Name() const {                                  \
    return Info()->Name();                                    \
  }                                                           \
  void Set##Name(const Type& value);
  QV_WP_FLOATING_OBJECT_VALUES(QV_WP_FLOATING_FORMATTING_ACCESSORS)
#undef QV_WP_FLOATING_FORMATTING_ACCESSORS

 protected:
  bool EqualsForDifferentDocumentModel(
      const IndexBasedObjectT<FloatingObjectInfo, FloatingObjectOptions>& other) const override;
};

class FloatingObjectInfoCache : public UniqueItemsCache<FloatingObjectInfo> {
 public:
  using UniqueItemsCache::UniqueItemsCache;

 protected:
  std::unique_ptr<FloatingObjectInfo> CreateDefaultItem(
      const IDocumentModelUnitConverter*) override {
    return std::make_unique<FloatingObjectInfo>();
  }
};

// Item 0: the default values on the main story with no flag set.
class FloatingObjectFormattingCache : public UniqueItemsCache<FloatingObjectFormatting> {
 public:
  explicit FloatingObjectFormattingCache(CustomDocumentModel* documentModel);
  const FloatingObjectInfo& DefaultFloatingObjectInfo() const { return *defaultInfo_; }

 protected:
  void InitItems(const IDocumentModelUnitConverter* unitConverter) override;
  std::unique_ptr<FloatingObjectFormatting> CreateDefaultItem(
      const IDocumentModelUnitConverter*) override {
    return nullptr;
  }

 private:
  std::unique_ptr<FloatingObjectInfo> defaultInfo_;
};

enum class FloatingObjectChangeType : uint8_t {
  None,
  AllowOverlap,
  Hidden,
  LayoutInTableCell,
  Locked,
  LockAspectRatio,
  LeftDistance,
  RightDistance,
  TopDistance,
  BottomDistance,
  ZOrder,
  ActualSize,
  TextWrapType,
  TextWrapSide,
  HorizontalPositionType,
  HorizontalPositionAlignment,
  VerticalPositionType,
  VerticalPositionAlignment,
  Offset,
  PercentOffset,
  BatchUpdate,
  IsBehindDoc,
  PseudoInline,
  RelativeWidth,
  RelativeHeight,
};

// Locked and LockAspectRatio raise content changed only; None nothing; every other kind
// redraws and resets the layouts and the ruler.
DocumentModelChangeActions GetFloatingObjectChangeActions(FloatingObjectChangeType changeType);

// What the layout reads to place a floating object.
class IFloatingDrawingObjectPlacement {
 public:
  virtual ~IFloatingDrawingObjectPlacement() = default;
  virtual int32_t ActualHeight() const = 0;
  virtual int32_t ActualWidth() const = 0;
  virtual int32_t HorizontalOffset() const = 0;
  virtual RichTextShapeHorizontalAlignment HorizontalPositionAlignment() const = 0;
  virtual RichTextShapeRelativeHorizontalPosition HorizontalPositionType() const = 0;
  virtual bool LayoutInTableCell() const = 0;
  virtual int32_t PercentHorizontalOffset() const = 0;
  virtual int32_t PercentVerticalOffset() const = 0;
  virtual DrawingObjectRelativeHorizontalSize RelativeHorizontalSize() const = 0;
  virtual DrawingObjectRelativeVerticalSize RelativeVerticalSize() const = 0;
  virtual DrawingObjectTextWrapType TextWrapType() const = 0;
  virtual bool UseRelativeHorizontalSize() const = 0;
  virtual bool UseRelativeVerticalSize() const = 0;
  virtual int32_t VerticalOffset() const = 0;
  virtual RichTextShapeVerticalAlignment VerticalPositionAlignment() const = 0;
  virtual RichTextShapeRelativeVerticalPosition VerticalPositionType() const = 0;
};

class FloatingObjectProperties;

// The owner of a floating object's properties (the story's floating object, an
// importer's floating-object info).
class IFloatingObjectPropertiesContainer {
 public:
  virtual ~IFloatingObjectPropertiesContainer() = default;
  virtual CustomPieceTable* GetPieceTable() const = 0;
  virtual std::unique_ptr<IndexChangedHistoryItemCore>
  CreateFloatingObjectPropertiesChangedHistoryItem() = 0;
  virtual void OnFloatingObjectChanged() = 0;
};

// The undoable properties of one floating object: an index into the document's
// floating-object formatting cache; every change is one history item unless
// DisableHistory is set (the layout's fit-to-text resizing).
class FloatingObjectProperties : public RichTextIndexBasedObject<FloatingObjectFormatting>,
                                 public IZOrderedObject,
                                 public IFloatingDrawingObjectPlacement {
 public:
  // core::ArgumentNullException for "DocumentModelPart" when the owner has no story.
  explicit FloatingObjectProperties(IFloatingObjectPropertiesContainer* owner);

  IFloatingObjectPropertiesContainer* Owner() const { return owner_; }
  CustomPieceTable* PieceTable() const { return GetDocumentModelPart(); }
  const FloatingObjectInfo& Values() const { return *Info().Info(); }
  bool UseValue(UseFloatingObjectOption option) const { return Info().Options().GetValue(option); }
  bool DisableHistory() const { return disableHistory_; }
  void SetDisableHistory(bool value) { disableHistory_ = value; }

  bool AllowOverlap() const { return Values().AllowOverlap(); }
  void SetAllowOverlap(bool value);
  bool UseAllowOverlap() const { return UseValue(UseFloatingObjectOption::UseAllowOverlap); }
  bool Hidden() const { return Values().Hidden(); }
  void SetHidden(bool value);
  bool UseHidden() const { return UseValue(UseFloatingObjectOption::UseHidden); }
  bool LayoutInTableCell() const override { return Values().LayoutInTableCell(); }
  void SetLayoutInTableCell(bool value);
  bool UseLayoutInTableCell() const {
    return UseValue(UseFloatingObjectOption::UseLayoutInTableCell);
  }
  bool Locked() const { return Values().Locked(); }
  void SetLocked(bool value);
  bool UseLocked() const { return UseValue(UseFloatingObjectOption::UseLocked); }
  int32_t LeftDistance() const { return Values().LeftDistance(); }
  void SetLeftDistance(int32_t value);
  bool UseLeftDistance() const { return UseValue(UseFloatingObjectOption::UseLeftDistance); }
  int32_t RightDistance() const { return Values().RightDistance(); }
  void SetRightDistance(int32_t value);
  bool UseRightDistance() const { return UseValue(UseFloatingObjectOption::UseRightDistance); }
  int32_t TopDistance() const { return Values().TopDistance(); }
  void SetTopDistance(int32_t value);
  bool UseTopDistance() const { return UseValue(UseFloatingObjectOption::UseTopDistance); }
  int32_t BottomDistance() const { return Values().BottomDistance(); }
  void SetBottomDistance(int32_t value);
  bool UseBottomDistance() const { return UseValue(UseFloatingObjectOption::UseBottomDistance); }
  int32_t ZOrder() const override { return Values().ZOrder(); }
  void SetZOrder(int32_t value) override;
  core::Size ActualSize() const { return Values().ActualSize(); }
  void SetActualSize(core::Size value);
  bool UseActualSize() const { return UseValue(UseFloatingObjectOption::UseActualSize); }
  int32_t ActualWidth() const override { return Values().ActualSize().Width; }
  void SetActualWidth(int32_t value);
  int32_t ActualHeight() const override { return Values().ActualSize().Height; }
  void SetActualHeight(int32_t value);
  DrawingObjectTextWrapType TextWrapType() const override { return Values().TextWrapType(); }
  void SetTextWrapType(DrawingObjectTextWrapType value);
  bool UseTextWrapType() const { return UseValue(UseFloatingObjectOption::UseTextWrapType); }
  DrawingObjectTextWrapSide TextWrapSide() const { return Values().TextWrapSide(); }
  void SetTextWrapSide(DrawingObjectTextWrapSide value);
  bool UseTextWrapSide() const { return UseValue(UseFloatingObjectOption::UseTextWrapSide); }
  RichTextShapeRelativeHorizontalPosition HorizontalPositionType() const override {
    return Values().HorizontalPositionType();
  }
  void SetHorizontalPositionType(RichTextShapeRelativeHorizontalPosition value);
  bool UseHorizontalPositionType() const {
    return UseValue(UseFloatingObjectOption::UseHorizontalPositionType);
  }
  RichTextShapeHorizontalAlignment HorizontalPositionAlignment() const override {
    return Values().HorizontalPositionAlignment();
  }
  void SetHorizontalPositionAlignment(RichTextShapeHorizontalAlignment value);
  bool UseHorizontalPositionAlignment() const {
    return UseValue(UseFloatingObjectOption::UseHorizontalPositionAlignment);
  }
  RichTextShapeRelativeVerticalPosition VerticalPositionType() const override {
    return Values().VerticalPositionType();
  }
  void SetVerticalPositionType(RichTextShapeRelativeVerticalPosition value);
  bool UseVerticalPositionType() const {
    return UseValue(UseFloatingObjectOption::UseVerticalPositionType);
  }
  RichTextShapeVerticalAlignment VerticalPositionAlignment() const override {
    return Values().VerticalPositionAlignment();
  }
  void SetVerticalPositionAlignment(RichTextShapeVerticalAlignment value);
  bool UseVerticalPositionAlignment() const {
    return UseValue(UseFloatingObjectOption::UseVerticalPositionAlignment);
  }
  core::Point Offset() const { return Values().Offset(); }
  void SetOffset(core::Point value);
  bool UseOffset() const { return UseValue(UseFloatingObjectOption::UseOffset); }
  int32_t HorizontalOffset() const override { return Values().Offset().X; }
  void SetHorizontalOffset(int32_t value);
  int32_t VerticalOffset() const override { return Values().Offset().Y; }
  void SetVerticalOffset(int32_t value);
  bool LockAspectRatio() const { return Values().LockAspectRatio(); }
  void SetLockAspectRatio(bool value);
  bool UseLockAspectRatio() const { return UseValue(UseFloatingObjectOption::UseLockAspectRatio); }
  bool IsBehindDoc() const override { return Values().IsBehindDoc(); }
  void SetIsBehindDoc(bool value) override;
  bool PseudoInline() const { return Values().PseudoInline(); }
  void SetPseudoInline(bool value);
  bool UsePseudoInline() const { return UseValue(UseFloatingObjectOption::UsePseudoInline); }
  DrawingObjectRelativeHorizontalSize RelativeHorizontalSize() const override {
    return Values().RelativeWidth();
  }
  void SetRelativeHorizontalSize(DrawingObjectRelativeHorizontalSize value);
  bool UseRelativeHorizontalSize() const override {
    return UseValue(UseFloatingObjectOption::UseRelativeWidth);
  }
  DrawingObjectRelativeVerticalSize RelativeVerticalSize() const override {
    return Values().RelativeHeight();
  }
  void SetRelativeVerticalSize(DrawingObjectRelativeVerticalSize value);
  bool UseRelativeVerticalSize() const override {
    return UseValue(UseFloatingObjectOption::UseRelativeHeight);
  }
  core::Point PercentOffset() const { return Values().PercentOffset(); }
  void SetPercentOffset(core::Point value);
  bool UsePercentOffset() const { return UseValue(UseFloatingObjectOption::UsePercentOffset); }
  int32_t PercentHorizontalOffset() const override { return Values().PercentOffset().X; }
  void SetPercentHorizontalOffset(int32_t value);
  int32_t PercentVerticalOffset() const override { return Values().PercentOffset().Y; }
  void SetPercentVerticalOffset(int32_t value);

  // Text may flow on the left / on the right / only on the larger side (Square, Through
  // and Tight wrapping only).
  bool CanPutTextAtLeft() const;
  bool CanPutTextAtRight() const;
  bool PutTextAtLargestSide() const;

  // Every value back to its default and every flag clear: one undo step.
  void Reset();

  IObtainAffectedRangeListener* GetObtainAffectedRangeListener() override;

 protected:
  std::unique_ptr<IndexChangedHistoryItemCore> CreateIndexChangedHistoryItem() override;
  UniqueItemsCache<FloatingObjectFormatting>& GetCache(
      CustomDocumentModel* documentModel) const override;
  void OnIndexChanged() override;
  DocumentModelChangeActions GetBatchUpdateChangeActions() const override {
    return GetFloatingObjectChangeActions(FloatingObjectChangeType::BatchUpdate);
  }
  void ChangeIndexCore(int32_t newIndex, DocumentModelChangeActions changeActions) override;

  // Each writes the value into the formatting and returns its change kind's actions.
#define QV_WP_FLOATING_CORE_SETTER(Property, Value, Type, Flag)                                \
  virtual DocumentModelChangeActions Set##Property##Core(FloatingObjectFormatting& formatting, \
                                                         const Type& value);
  QV_WP_FLOATING_OBJECT_PROPERTIES(QV_WP_FLOATING_CORE_SETTER)
#undef QV_WP_FLOATING_CORE_SETTER

 private:
  IFloatingObjectPropertiesContainer* owner_;
  bool disableHistory_ = false;
};

}  // namespace qv::wp
