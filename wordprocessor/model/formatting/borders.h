// Borders: the 192 line styles, the border value and its cache, the property list and
// owner contract through which table, row and cell properties hear of their borders'
// changes, the undoable border objects of a border set, the predefined borders offered
// for selection and the line patterns that draw each style.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "wordprocessor/model/base/value_storage.h"
#include "wordprocessor/model/formatting/pattern_lines.h"
#include "wordprocessor/model/units/typed_values.h"

namespace qv::wp {

class DocumentModelUnitConverter;

// Values 0 to 190 match the WordprocessingML border types one to one; the order is
// fixed (tables and file formats index by it).
enum class BorderLineStyle : uint8_t {
  Nil,
  None,
  Single,
  Thick,
  Double,
  Dotted,
  Dashed,
  DotDash,
  DotDotDash,
  Triple,
  ThinThickSmallGap,
  ThickThinSmallGap,
  ThinThickThinSmallGap,
  ThinThickMediumGap,
  ThickThinMediumGap,
  ThinThickThinMediumGap,
  ThinThickLargeGap,
  ThickThinLargeGap,
  ThinThickThinLargeGap,
  Wave,
  DoubleWave,
  DashSmallGap,
  DashDotStroked,
  ThreeDEmboss,
  ThreeDEngrave,
  Outset,
  Inset,
  Apples,
  ArchedScallops,
  BabyPacifier,
  BabyRattle,
  Balloons3Colors,
  BalloonsHotAir,
  BasicBlackDashes,
  BasicBlackDots,
  BasicBlackSquares,
  BasicThinLines,
  BasicWhiteDashes,
  BasicWhiteDots,
  BasicWhiteSquares,
  BasicWideInline,
  BasicWideMidline,
  BasicWideOutline,
  Bats,
  Birds,
  BirdsFlight,
  Cabins,
  CakeSlice,
  CandyCorn,
  CelticKnotwork,
  CertificateBanner,
  ChainLink,
  ChampagneBottle,
  CheckedBarBlack,
  CheckedBarColor,
  Checkered,
  ChristmasTree,
  CirclesLines,
  CirclesRectangles,
  ClassicalWave,
  Clocks,
  Compass,
  Confetti,
  ConfettiGrays,
  ConfettiOutline,
  ConfettiStreamers,
  ConfettiWhite,
  CornerTriangles,
  CouponCutoutDashes,
  CouponCutoutDots,
  CrazyMaze,
  CreaturesButterfly,
  CreaturesFish,
  CreaturesInsects,
  CreaturesLadyBug,
  CrossStitch,
  Cup,
  DecoArch,
  DecoArchColor,
  DecoBlocks,
  DiamondsGray,
  DoubleD,
  DoubleDiamonds,
  Earth1,
  Earth2,
  EclipsingSquares1,
  EclipsingSquares2,
  EggsBlack,
  Fans,
  Film,
  Firecrackers,
  FlowersBlockPrint,
  FlowersDaisies,
  FlowersModern1,
  FlowersModern2,
  FlowersPansy,
  FlowersRedRose,
  FlowersRoses,
  FlowersTeacup,
  FlowersTiny,
  Gems,
  GingerbreadMan,
  Gradient,
  Handmade1,
  Handmade2,
  HeartBalloon,
  HeartGray,
  Hearts,
  HeebieJeebies,
  Holly,
  HouseFunky,
  Hypnotic,
  IceCreamCones,
  LightBulb,
  Lightning1,
  Lightning2,
  MapleLeaf,
  MapleMuffins,
  MapPins,
  Marquee,
  MarqueeToothed,
  Moons,
  Mosaic,
  MusicNotes,
  Northwest,
  Ovals,
  Packages,
  PalmsBlack,
  PalmsColor,
  PaperClips,
  Papyrus,
  PartyFavor,
  PartyGlass,
  Pencils,
  People,
  PeopleHats,
  PeopleWaving,
  Poinsettias,
  PostageStamp,
  Pumpkin1,
  PushPinNote1,
  PushPinNote2,
  Pyramids,
  PyramidsAbove,
  Quadrants,
  Rings,
  Safari,
  Sawtooth,
  SawtoothGray,
  ScaredCat,
  Seattle,
  ShadowedSquares,
  SharksTeeth,
  ShorebirdTracks,
  Skyrocket,
  SnowflakeFancy,
  Snowflakes,
  Sombrero,
  Southwest,
  Stars,
  Stars3d,
  StarsBlack,
  StarsShadowed,
  StarsTop,
  Sun,
  Swirligig,
  TornPaper,
  TornPaperBlack,
  Trees,
  TriangleParty,
  Triangles,
  Tribal1,
  Tribal2,
  Tribal3,
  Tribal4,
  Tribal5,
  Tribal6,
  TwistedLines1,
  TwistedLines2,
  Vine,
  Waveline,
  WeavingAngles,
  WeavingBraid,
  WeavingRibbon,
  WeavingStrips,
  WhiteFlowers,
  Woodwork,
  XIllusions,
  ZanyTriangles,
  ZigZag,
  ZigZagStitch,
  Disabled,
};
inline constexpr int32_t kBorderLineStyleCount = 192;

// One line along a side: style, colour, width and offset (model units), frame and
// shadow flags. A new value has style None.
class BorderInfo : public CloneableOf<BorderInfo> {
 public:
  BorderInfo() = default;
  BorderInfo(BorderLineStyle style, AlphaColor color, int32_t width, int32_t offset = 0,
             bool frame = false, bool shadow = false)
      : style_(style),
        color_(color),
        width_(width),
        offset_(offset),
        frame_(frame),
        shadow_(shadow) {}

  BorderLineStyle Style() const { return style_; }
  void SetStyle(BorderLineStyle value) { style_ = value; }
  AlphaColor Color() const { return color_; }
  void SetColor(AlphaColor value) { color_ = value; }
  int32_t Width() const { return width_; }
  void SetWidth(int32_t value) { width_ = value; }
  int32_t Offset() const { return offset_; }
  void SetOffset(int32_t value) { offset_ = value; }
  bool Frame() const { return frame_; }
  void SetFrame(bool value) { frame_ = value; }
  bool Shadow() const { return shadow_; }
  void SetShadow(bool value) { shadow_ = value; }

  // The same object, or both present with all six fields equal.
  bool IsEqual(const BorderInfo* other) const;
  void CopyFrom(const Cloneable& source) override;
  bool Equals(const Cloneable& other) const override;
  // ((Style shl 20) or (Width shl 15) or (Offset shl 10) or (Frame shl 5) or
  // (Shadow shl 4)) xor Color, on 32 bits.
  size_t GetHashCode() const override;

 private:
  BorderLineStyle style_ = BorderLineStyle::None;
  AlphaColor color_ = 0;
  int32_t width_ = 0;
  int32_t offset_ = 0;
  bool frame_ = false;
  bool shadow_ = false;
};

// Item 0: style Nil, opaque black.
class BorderInfoCache : public UniqueItemsCache<BorderInfo> {
 public:
  using UniqueItemsCache::UniqueItemsCache;

 protected:
  std::unique_ptr<BorderInfo> CreateDefaultItem(const IDocumentModelUnitConverter*) override {
    return std::make_unique<BorderInfo>(BorderLineStyle::Nil, 0xFF000000, 0);
  }
};

// Style None, colour 0: what commands and readers assign to remove a line.
const BorderInfo& EmptyBorderInfo();

// One property of a table, row or cell properties object: the key of its owner's use
// flags and change notifications.
enum class Properties : uint8_t {
  TopMargin,
  LeftMargin,
  RightMargin,
  BottomMargin,
  CellSpacing,
  PreferredWidth,
  TableIndent,
  TableLayout,
  TableLook,
  TableStyleColumnBandSize,
  TableStyleRowBandSize,
  IsTableOverlap,
  AvoidDoubleBorders,
  LeftBorder,
  RightBorder,
  TopBorder,
  BottomBorder,
  InsideHorizontalBorder,
  InsideVerticalBorder,
  TopLeftDiagonalBorder,
  TopRightDiagonalBorder,
  HideCellMark,
  NoWrap,
  FitText,
  TextDirection,
  VerticalAlignment,
  ColumnSpan,
  VerticalMerging,
  CellConditionalFormatting,
  RowHeight,
  WidthBefore,
  WidthAfter,
  Header,
  TableRowAlignment,
  TableRowConditionalFormatting,
  GridAfter,
  GridBefore,
  CantSplit,
  TableFloatingPosition,
  BackgroundColor,
  ForegroundColor,
  Shading,
  CellGeneralSettings,
  Borders,
  TableAlignment,
};

// The owner of borders and width units (table, row and cell properties).
class IPropertiesContainer {
 public:
  virtual ~IPropertiesContainer() = default;
  // Marks the property as set and opens a history transaction unless a properties
  // update is open.
  virtual void BeginChanging(Properties property) = 0;
  virtual void EndChanging() = 0;
  virtual void BeginPropertiesUpdate() = 0;
  virtual void EndPropertiesUpdate() = 0;
  virtual void RaiseObtainAffectedRange(ObtainAffectedRangeEventArgs& args) = 0;
  virtual void ResetPropertyUse(Properties property) = 0;
  // Now, or collected while a properties update is open.
  virtual void ApplyChanges(DocumentModelChangeActions changeActions) = 0;
};

enum class BorderChangeType : uint8_t {
  None,
  Style,
  Color,
  Width,
  Offset,
  Frame,
  Shadow,
  BatchUpdate
};

DocumentModelChangeActions GetBorderChangeActions(BorderChangeType changeType);

// One border of a border set: a cache index changed undoably; its owner hears of every
// assignment, also of one that changes nothing.
class BorderBase : public RichTextIndexBasedObject<BorderInfo> {
 public:
  // The owner may be absent; then changes reach no run range.
  BorderBase(CustomPieceTable* pieceTable, IPropertiesContainer* owner)
      : RichTextIndexBasedObject(pieceTable), owner_(owner) {}

  IPropertiesContainer* Owner() const { return owner_; }
  virtual Properties Property() const = 0;

  BorderLineStyle Style() const { return Info().Style(); }
  AlphaColor Color() const { return Info().Color(); }
  int32_t Width() const { return Info().Width(); }
  int32_t Offset() const { return Info().Offset(); }
  bool Frame() const { return Info().Frame(); }
  bool Shadow() const { return Info().Shadow(); }
  void SetStyle(BorderLineStyle value);
  void SetColor(AlphaColor value);
  // The argument error for a negative width or offset.
  void SetWidth(int32_t value);
  void SetOffset(int32_t value);
  void SetFrame(bool value);
  void SetShadow(bool value);
  // Clears the border's use flag in its owner (which must exist).
  void ResetBorder();

 protected:
  void ApplyChanges(DocumentModelChangeActions changeActions) override;
  UniqueItemsCache<BorderInfo>& GetCache(CustomDocumentModel* documentModel) const override;
  void OnBeginAssign() override;
  void OnEndAssign() override;
  DocumentModelChangeActions GetBatchUpdateChangeActions() const override {
    return GetBorderChangeActions(BorderChangeType::BatchUpdate);
  }
  void RaiseObtainAffectedRange(ObtainAffectedRangeEventArgs& args) override;

 private:
  template <typename V>
  void SetField(const V& value, V (BorderInfo::*get)() const, void (BorderInfo::*set)(V),
                BorderChangeType changeType);

  IPropertiesContainer* owner_;
};

#define QV_WP_BORDER_KIND(Name)                                       \
  class Name : public BorderBase {                                    \
   public:                                                            \
    using BorderBase::BorderBase;                                     \
    Properties Property() const override { return Properties::Name; } \
  };
QV_WP_BORDER_KIND(LeftBorder)
QV_WP_BORDER_KIND(RightBorder)
QV_WP_BORDER_KIND(TopBorder)
QV_WP_BORDER_KIND(BottomBorder)
QV_WP_BORDER_KIND(InsideHorizontalBorder)
QV_WP_BORDER_KIND(InsideVerticalBorder)
QV_WP_BORDER_KIND(TopLeftDiagonalBorder)
QV_WP_BORDER_KIND(TopRightDiagonalBorder)
#undef QV_WP_BORDER_KIND

using BorderInfoList = std::vector<std::unique_ptr<BorderInfo>>;
// Not owning: the borders a command changes.
using BorderBaseList = std::vector<BorderBase*>;

// The predefined borders offered for selection, widths converted from twips.
class BorderInfoRepository {
 public:
  explicit BorderInfoRepository(const DocumentModelUnitConverter* unitConverter);

  const BorderInfoList& Items() const { return items_; }
  int32_t CurrentItemIndex() const { return currentItemIndex_; }
  // A different index is stored and reported through OnUpdateUI.
  void SetCurrentItemIndex(int32_t value);
  // core::ArgumentOutOfRangeException while the index is outside Items.
  const BorderInfo& CurrentItem() const;
  int32_t GetItemIndexByLineStyle(BorderLineStyle style) const;
  const BorderInfo* GetItemByLineStyle(BorderLineStyle style) const;
  // The line pattern that draws a border of the style: the Single pattern for the
  // styles without their own.
  static const Underline* GetUnderlineByBorderLineStyle(BorderLineStyle style);

  std::function<void(void* sender)> OnUpdateUI;

 private:
  BorderInfoList items_;
  const DocumentModelUnitConverter* unitConverter_;
  int32_t currentItemIndex_ = 1;
};

// The line patterns used to draw borders; its first line is the shared NoneUnderline.
class BorderLineRepository : public PatternLineRepository {
 public:
  BorderLineRepository();
  ~BorderLineRepository() override;
  // Null for the styles drawn without a pattern (Single among them).
  const PatternLineBase* GetCharacterLineByType(BorderLineStyle style) const;
};

}  // namespace qv::wp
