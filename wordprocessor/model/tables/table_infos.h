// The cached values of table formatting: the use masks of table, row and cell properties
// (which values a level sets explicitly), the general settings of tables, rows and cells,
// a table's floating position, and the document's caches of each kind. The property
// objects over them build on these values.
#pragma once

#include <cstdint>
#include <memory>

#include "wordprocessor/model/base/value_storage.h"
#include "wordprocessor/model/sections/section_infos.h"
#include "wordprocessor/model/units/typed_values.h"

namespace qv::wp {

// Defines table formatting as small comparable values held in caches: use masks with one bit per
// setting, and infos with the settings' values. The masks share one template that stores a single
// integer, while the infos are generated from value lists that yield fields, accessors, copying,
// equality and hashing alike. Equality and hash must agree, because the caches find equal items by
// them. Enumerator order matters throughout, since a new info starts its enum fields at the
// enumerator numbered 0. The options caches add a second fixed item with all bits set after the
// default one.
enum class RichTextTableLayoutType : uint8_t { Fixed, Autofit };

// Bits of RichTextTableLookTypes.
enum class RichTextTableLookType : uint8_t {
  // These are bit values, not ordinals, and combine in a RichTextTableLookTypes after a cast:
  // first row with first column is 1 | 4 = 5. All six together make 63, which fits the uint8_t.
  ApplyFirstRow = 1,
  ApplyLastRow = 2,
  ApplyFirstColumn = 4,
  ApplyLastColumn = 8,
  // The two banding bits are negative, unlike the four above: a look of 0 requests no special row
  // or column, yet does not switch banding off.
  DoNotApplyRowBanding = 16,
  DoNotApplyColumnBanding = 32,
};
using RichTextTableLookTypes = uint8_t;

// Both is 0, so an info that was never given an alignment reads as Both and not Left, which is 3.
enum class RichTextTableRowAlignment : uint8_t { Both, Center, Distribute, Left, NumTab, Right };

// None must stay first: new cell infos rely on 0 meaning that the cell is not merged in either
// direction.
enum class MergingState : uint8_t { None, Continue, Restart };
// How a new table's cells get their widths.
enum class TableAutoFitBehaviorType : uint8_t {
  FixedColumnWidth,
  AutoFitToContents,
  AutoFitToWindow
};

// Bit numbers of RichTextConditionalTableStyleFormattingTypes.
enum class ConditionalTableStyleFormattingType : uint8_t {
  // Each enumerator is a shift count, so its place in the list decides its bit. Inserting one in
  // the middle would change the meaning of masks already built from the later ones.
  BottomLeftCell,
  BottomRightCell,
  TopLeftCell,
  TopRightCell,
  EvenRowBanding,
  OddRowBanding,
  EvenColumnBanding,
  OddColumnBanding,
  LastColumn,
  FirstColumn,
  LastRow,
  FirstRow,
  WholeTable,
};
using RichTextConditionalTableStyleFormattingTypes = uint16_t;
// Turns the bit number into a mask: FirstRow is 11 and gives 2048, WholeTable is 12 and gives
// 4096. The result has 16 bits, so a type numbered above 15 would be cut to 0 by the cast.
constexpr RichTextConditionalTableStyleFormattingTypes ConditionalFormattingBit(
    ConditionalTableStyleFormattingType type) {
  return static_cast<RichTextConditionalTableStyleFormattingTypes>(1u
                                                                   << static_cast<unsigned>(type));
}

// Clear is the zero value and thus the shading of a new cell info. Nil is a separate value, 5, so
// a test for one does not cover the other.
enum class ShadingPattern : uint8_t {
  Clear,
  DiagCross,
  DiagStripe,
  HorzCross,
  HorzStripe,
  Nil,
  Pct5,
  Pct10,
  Pct12,
  Pct15,
  Pct20,
  Pct25,
  Pct30,
  Pct35,
  Pct37,
  Pct40,
  Pct45,
  Pct50,
  Pct55,
  Pct60,
  Pct62,
  Pct65,
  Pct70,
  Pct75,
  Pct80,
  Pct85,
  Pct87,
  Pct90,
  Pct95,
  ReverseDiagStripe,
  Solid,
  ThinDiagCross,
  ThinDiagStripe,
  ThinHorzCross,
  ThinHorzStripe,
  ThinReverseDiagStripe,
  ThinVertStripe,
  VertStripe,
};

// None is 0 and doubles as the sign that the numeric position applies instead of an alignment; see
// the absolute-position tests of the floating position info.
enum class HorizontalAlignMode : uint8_t { None, Center, Inside, Left, Outside, Right };
enum class VerticalAlignMode : uint8_t { None, Bottom, Center, Inline, Inside, Outside, Top };
enum class HorizontalAnchorTypes : uint8_t { Margin, Page, Column };
enum class VerticalAnchorTypes : uint8_t { Margin, Page, Paragraph };
enum class TextWrapping : uint8_t { Never, Around };

// A use mask: one bit per value (some named bits cover several).
template <typename Derived>
class TableOptionsMask : public CloneableOf<Derived> {
 public:
  TableOptionsMask() = default;
  explicit TableOptionsMask(int32_t value) : value_(value) {}

  int32_t Value() const { return value_; }
  // Whether the mask and the value have a bit in common.
  bool GetValue(int32_t mask) const { return (value_ & mask) != 0; }
  // Touches only the bits in the mask. With several bits, true sets them all and false clears them
  // all, although GetValue needs just one of them to answer true. So setting UseBorders to true
  // after reading it as true can add borders that were not in use.
  void SetValue(int32_t mask, bool value) { value_ = value ? (value_ | mask) : (value_ & ~mask); }

  void CopyFrom(const Cloneable& source) override {
    if (const auto* s = AsKind<Derived>(source)) value_ = s->value_;
  }
  // Compares the whole integer, including bits without a named property, so two masks whose named
  // properties all agree can still be unequal.
  bool Equals(const Cloneable& other) const override {
    const auto* o = AsKind<Derived>(other);
    return o && o->value_ == value_;
  }
  // Built from the same integer that Equals compares, so equal masks hash alike.
  size_t GetHashCode() const override { return static_cast<size_t>(static_cast<uint32_t>(value_)); }

 private:
  int32_t value_ = 0;
};

// Makes a constant, a getter and a setter from one bit value. The constant is constexpr so that
// static mask arithmetic, as in OuterOrInside, can use it without an options object.
#define QV_WP_TABLE_MASK_PROPERTY(Name, Bit) \
  static constexpr int32_t Mask##Name = Bit; \
  bool Name() const {                        \
    return GetValue(Bit);                    \
  }                                          \
  void Set##Name(bool value) {               \
    SetValue(Bit, value);                    \
  }

// Bit positions belong to this class alone: UseLeftBorder is 0x2000 here, while in the cell
// options 0x2000 is UseRightBorder. A raw mask must therefore go only to the options class whose
// constants built it. UseBorders, 0x7E000, is the union of the six border bits from 0x2000 to
// 0x40000, so its getter is true as soon as one of them is set.
class TablePropertiesOptions : public TableOptionsMask<TablePropertiesOptions> {
 public:
  using TableOptionsMask::TableOptionsMask;
  QV_WP_TABLE_MASK_PROPERTY(UseLeftMargin, 0x1)
  QV_WP_TABLE_MASK_PROPERTY(UseRightMargin, 0x2)
  QV_WP_TABLE_MASK_PROPERTY(UseTopMargin, 0x4)
  QV_WP_TABLE_MASK_PROPERTY(UseBottomMargin, 0x8)
  QV_WP_TABLE_MASK_PROPERTY(UseCellSpacing, 0x10)
  QV_WP_TABLE_MASK_PROPERTY(UseTableIndent, 0x20)
  QV_WP_TABLE_MASK_PROPERTY(UseTableLayout, 0x40)
  QV_WP_TABLE_MASK_PROPERTY(UseTableLook, 0x80)
  QV_WP_TABLE_MASK_PROPERTY(UsePreferredWidth, 0x100)
  QV_WP_TABLE_MASK_PROPERTY(UseTableStyleColBandSize, 0x200)
  QV_WP_TABLE_MASK_PROPERTY(UseTableStyleRowBandSize, 0x400)
  QV_WP_TABLE_MASK_PROPERTY(UseIsTableOverlap, 0x800)
  QV_WP_TABLE_MASK_PROPERTY(UseFloatingPosition, 0x1000)
  QV_WP_TABLE_MASK_PROPERTY(UseLeftBorder, 0x2000)
  QV_WP_TABLE_MASK_PROPERTY(UseRightBorder, 0x4000)
  QV_WP_TABLE_MASK_PROPERTY(UseTopBorder, 0x8000)
  QV_WP_TABLE_MASK_PROPERTY(UseBottomBorder, 0x10000)
  QV_WP_TABLE_MASK_PROPERTY(UseInsideHorizontalBorder, 0x20000)
  QV_WP_TABLE_MASK_PROPERTY(UseInsideVerticalBorder, 0x40000)
  QV_WP_TABLE_MASK_PROPERTY(UseBackgroundColor, 0x80000)
  QV_WP_TABLE_MASK_PROPERTY(UseTableAlignment, 0x100000)
  QV_WP_TABLE_MASK_PROPERTY(UseAvoidDoubleBorders, 0x200000)
  QV_WP_TABLE_MASK_PROPERTY(UseBorders, 0x7E000)

  // The mask that applies to one cell: unchanged for a cell on the table's edge; inside,
  // the left and right border bits become the inside vertical one and the top and bottom
  // bits the inside horizontal one.
  static constexpr int32_t OuterOrInside(int32_t mask, bool isBorderCell) {
    if (isBorderCell) return mask;
    // The inside bits are added before the outer ones are removed, because the tests read the
    // outer bits. For an inner cell, left and top, 0x2000 | 0x8000 = 0xA000, become 0x6A000 here
    // and below, then 0x60000 once the outer bits go.
    if (mask & (MaskUseLeftBorder | MaskUseRightBorder)) mask |= MaskUseInsideVerticalBorder;
    if (mask & (MaskUseTopBorder | MaskUseBottomBorder)) mask |= MaskUseInsideHorizontalBorder;
    // Inside bits that were already set survive, as do the bits that have nothing to do with
    // borders.
    return mask &
           ~(MaskUseLeftBorder | MaskUseRightBorder | MaskUseTopBorder | MaskUseBottomBorder);
  }
};

// Named bits run up to 0x400000, with 0x400 left unnamed between vertical alignment and
// conditional formatting. Unlike the table options, there are two diagonal borders and no combined
// border mask.
class TableCellPropertiesOptions : public TableOptionsMask<TableCellPropertiesOptions> {
 public:
  using TableOptionsMask::TableOptionsMask;
  QV_WP_TABLE_MASK_PROPERTY(UsePreferredWidth, 0x1)
  QV_WP_TABLE_MASK_PROPERTY(UseHideCellMark, 0x2)
  QV_WP_TABLE_MASK_PROPERTY(UseNoWrap, 0x4)
  QV_WP_TABLE_MASK_PROPERTY(UseFitText, 0x8)
  QV_WP_TABLE_MASK_PROPERTY(UseLeftMargin, 0x10)
  QV_WP_TABLE_MASK_PROPERTY(UseRightMargin, 0x20)
  QV_WP_TABLE_MASK_PROPERTY(UseTopMargin, 0x40)
  QV_WP_TABLE_MASK_PROPERTY(UseBottomMargin, 0x80)
  QV_WP_TABLE_MASK_PROPERTY(UseTextDirection, 0x100)
  QV_WP_TABLE_MASK_PROPERTY(UseVerticalAlignment, 0x200)
  QV_WP_TABLE_MASK_PROPERTY(UseCellConditionalFormatting, 0x800)
  QV_WP_TABLE_MASK_PROPERTY(UseLeftBorder, 0x1000)
  QV_WP_TABLE_MASK_PROPERTY(UseRightBorder, 0x2000)
  QV_WP_TABLE_MASK_PROPERTY(UseTopBorder, 0x4000)
  QV_WP_TABLE_MASK_PROPERTY(UseBottomBorder, 0x8000)
  QV_WP_TABLE_MASK_PROPERTY(UseInsideHorizontalBorder, 0x10000)
  QV_WP_TABLE_MASK_PROPERTY(UseInsideVerticalBorder, 0x20000)
  QV_WP_TABLE_MASK_PROPERTY(UseTopLeftDiagonalBorder, 0x40000)
  QV_WP_TABLE_MASK_PROPERTY(UseTopRightDiagonalBorder, 0x80000)
  QV_WP_TABLE_MASK_PROPERTY(UseBackgroundColor, 0x100000)
  QV_WP_TABLE_MASK_PROPERTY(UseForegroundColor, 0x200000)
  QV_WP_TABLE_MASK_PROPERTY(UseShading, 0x400000)
};

// The named bits skip 0x200, so the next one after UseTableRowAlignment is UseHeader at 0x400.
class TableRowPropertiesOptions : public TableOptionsMask<TableRowPropertiesOptions> {
 public:
  using TableOptionsMask::TableOptionsMask;
  QV_WP_TABLE_MASK_PROPERTY(UseHeight, 0x1)
  QV_WP_TABLE_MASK_PROPERTY(UseCantSplit, 0x2)
  QV_WP_TABLE_MASK_PROPERTY(UseHideCellMark, 0x4)
  QV_WP_TABLE_MASK_PROPERTY(UseGridBefore, 0x8)
  QV_WP_TABLE_MASK_PROPERTY(UseGridAfter, 0x10)
  QV_WP_TABLE_MASK_PROPERTY(UseWidthBefore, 0x20)
  QV_WP_TABLE_MASK_PROPERTY(UseWidthAfter, 0x40)
  QV_WP_TABLE_MASK_PROPERTY(UseCellSpacing, 0x80)
  QV_WP_TABLE_MASK_PROPERTY(UseTableRowAlignment, 0x100)
  QV_WP_TABLE_MASK_PROPERTY(UseHeader, 0x400)
};
#undef QV_WP_TABLE_MASK_PROPERTY

// The fields of a table info kind: name, type.
#define QV_WP_TABLE_GENERAL_SETTINGS_VALUES(P) \
  P(TableStyleColBandSize, int32_t)            \
  P(TableStyleRowBandSize, int32_t)            \
  P(IsTableOverlap, bool)                      \
  P(AvoidDoubleBorders, bool)                  \
  P(TableLayout, RichTextTableLayoutType)      \
  P(TableLook, RichTextTableLookTypes)         \
  P(BackgroundColor, AlphaColor)               \
  P(TableAlignment, RichTextTableRowAlignment)

// This list and its siblings stay defined after the header ends, because the source file expands
// them again to generate the methods. The helper macros that declare accessors and members are
// undefined below.
#define QV_WP_TABLE_FLOATING_POSITION_VALUES(P) \
  P(BottomFromText, int32_t)                    \
  P(LeftFromText, int32_t)                      \
  P(TopFromText, int32_t)                       \
  P(RightFromText, int32_t)                     \
  P(TableHorizontalPosition, int32_t)           \
  P(TableVerticalPosition, int32_t)             \
  P(HorizontalAlign, HorizontalAlignMode)       \
  P(VerticalAlign, VerticalAlignMode)           \
  P(HorizontalAnchor, HorizontalAnchorTypes)    \
  P(VerticalAnchor, VerticalAnchorTypes)        \
  P(TextWrapping, wp::TextWrapping)

// Types that share their name with an accessor are written with wp::, since inside the class the
// plain name would mean the accessor. The list order is also the order of the fields and of
// hashing.
#define QV_WP_TABLE_CELL_GENERAL_SETTINGS_VALUES(P)                          \
  P(HideCellMark, bool)                                                      \
  P(NoWrap, bool)                                                            \
  P(FitText, bool)                                                           \
  P(TextDirection, wp::TextDirection)                                        \
  P(VerticalAlignment, wp::VerticalAlignment)                                \
  P(ColumnSpan, int32_t)                                                     \
  P(HorizontalMerging, MergingState)                                         \
  P(VerticalMerging, MergingState)                                           \
  P(CellConditionalFormatting, RichTextConditionalTableStyleFormattingTypes) \
  P(BackgroundColor, AlphaColor)                                             \
  P(ForegroundColor, AlphaColor)                                             \
  P(Shading, ShadingPattern)

#define QV_WP_TABLE_ROW_GENERAL_SETTINGS_VALUES(P) \
  P(CantSplit, bool)                               \
  P(HideCellMark, bool)                            \
  P(Header, bool)                                  \
  P(GridBefore, int32_t)                           \
  P(GridAfter, int32_t)                            \
  P(TableRowAlignment, RichTextTableRowAlignment)

#define QV_WP_TABLE_INFO_FIELD(Name, Type) \
  Type Name() const {                      \
    return f##Name##_;                     \
  }                                        \
  void Set##Name(Type value) {             \
    f##Name##_ = value;                    \
  }
// The braces value-initialize each field, so numbers start at 0, flags at false and enums at their
// zero enumerator.
#define QV_WP_TABLE_INFO_MEMBER(Name, Type) Type f##Name##_{};
// Field-wise copy, equality and a value hash (so that equal infos meet in the cache).
#define QV_WP_TABLE_INFO_CLASS(VALUES)                \
  void CopyFrom(const Cloneable& source) override;    \
  bool Equals(const Cloneable& other) const override; \
  size_t GetHashCode() const override;                \
  VALUES(QV_WP_TABLE_INFO_FIELD)                      \
                                                      \
 private:                                             \
  VALUES(QV_WP_TABLE_INFO_MEMBER)

// A new info holds zeros; the cache's item 0 has band sizes 1, overlap on, Autofit, Left.
class TableGeneralSettingsInfo : public CloneableOf<TableGeneralSettingsInfo> {
 public:
  // The macro switches to private access for the fields and leaves it so; a public member added to
  // the class must stand before it.
  QV_WP_TABLE_INFO_CLASS(QV_WP_TABLE_GENERAL_SETTINGS_VALUES)
};

// A new info holds zeros (anchors Margin); the cache's item 0 has both anchors Page.
class TableFloatingPositionInfo : public CloneableOf<TableFloatingPositionInfo> {
 public:
  // The horizontal and vertical tests are independent: a table can be centred across the page and
  // still take its vertical position from the number.
  bool IsHorizontalAbsolutePositionUse() const {
    return fHorizontalAlign_ == HorizontalAlignMode::None;
  }
  bool IsVerticalAbsolutePositionUse() const { return fVerticalAlign_ == VerticalAlignMode::None; }
  QV_WP_TABLE_INFO_CLASS(QV_WP_TABLE_FLOATING_POSITION_VALUES)
};

// A new info spans one column; everything else is 0 (the cache's item 0 also marks the
// whole table as its conditional formatting).
class TableCellGeneralSettingsInfo : public CloneableOf<TableCellGeneralSettingsInfo> {
 public:
  // Runs after the fields are zeroed and replaces only the span, so a new cell covers one column
  // and not none. The cache's default item is built through it too.
  TableCellGeneralSettingsInfo() { fColumnSpan_ = 1; }
  QV_WP_TABLE_INFO_CLASS(QV_WP_TABLE_CELL_GENERAL_SETTINGS_VALUES)
};

// A new info holds zeros (alignment Both); the cache's item 0 is aligned Left.
class TableRowGeneralSettingsInfo : public CloneableOf<TableRowGeneralSettingsInfo> {
 public:
  QV_WP_TABLE_INFO_CLASS(QV_WP_TABLE_ROW_GENERAL_SETTINGS_VALUES)
};
#undef QV_WP_TABLE_INFO_CLASS
#undef QV_WP_TABLE_INFO_MEMBER
#undef QV_WP_TABLE_INFO_FIELD

// Item 0 sets nothing; item 1, appended without a search, sets every bit (the documents'
// default table, row and cell properties use it).
template <typename TOptions, int32_t AllSet>
class TableOptionsCache : public UniqueItemsCache<TOptions> {
 public:
  using UniqueItemsCache<TOptions>::UniqueItemsCache;

 protected:
  // The base call must come first: it creates the default item as item 0, and the append then
  // places the all-set mask at 1. Swapping the two would swap what those indices mean.
  void InitItems(const IDocumentModelUnitConverter* unitConverter) override {
    UniqueItemsCache<TOptions>::InitItems(unitConverter);
    this->Append(std::make_unique<TOptions>(AllSet));
  }
  std::unique_ptr<TOptions> CreateDefaultItem(const IDocumentModelUnitConverter*) override {
    // The default constructor leaves the mask at 0, so every use getter of this item answers
    // false.
    return std::make_unique<TOptions>();
  }
};
// All 31 bits below the sign bit are set, so the value stays positive and every named table bit,
// up to 0x200000, is covered.
class TablePropertiesOptionsCache : public TableOptionsCache<TablePropertiesOptions, 0x7FFFFFFF> {
 public:
 public:
  using TableOptionsCache::TableOptionsCache;
};
// Sets 27 bits, which also includes 0x400 although no cell property is named for it. A mask
// assembled from the named bits alone is therefore never equal to this item.
class TableCellPropertiesOptionsCache
    : public TableOptionsCache<TableCellPropertiesOptions, 0x07FFFFFF> {
 public:
  using TableOptionsCache::TableOptionsCache;
};
class TableRowPropertiesOptionsCache
    : public TableOptionsCache<TableRowPropertiesOptions, 0x07FFFFFF> {
 public:
  using TableOptionsCache::TableOptionsCache;
};

// Declares the cache class with its default item's factory only; the body is written out per kind
// in the source file. A kind added here needs such a body there, as well as its copying, equality
// and hash methods, or the program will not link.
#define QV_WP_TABLE_INFO_CACHE(Info)                                                      \
  class Info##Cache : public UniqueItemsCache<Info> {                                     \
   public:                                                                                \
    using UniqueItemsCache::UniqueItemsCache;                                             \
                                                                                          \
   protected:                                                                             \
    std::unique_ptr<Info> CreateDefaultItem(const IDocumentModelUnitConverter*) override; \
  };
QV_WP_TABLE_INFO_CACHE(TableGeneralSettingsInfo)
QV_WP_TABLE_INFO_CACHE(TableFloatingPositionInfo)
QV_WP_TABLE_INFO_CACHE(TableCellGeneralSettingsInfo)
QV_WP_TABLE_INFO_CACHE(TableRowGeneralSettingsInfo)
#undef QV_WP_TABLE_INFO_CACHE

}  // namespace qv::wp
