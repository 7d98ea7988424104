// Paragraph frames: the frame value (enumerations and a flag packed in one word, nine
// lengths), the use masks, the frame records and their caches with the explicit
// no-frame record, the undoable frame properties of paragraphs and styles, and the
// merge accumulator that decides whether a paragraph is framed and whether two framed
// paragraphs share one frame.
#pragma once

#include <cstdint>
#include <memory>

#include "wordprocessor/model/base/value_storage.h"
#include "wordprocessor/model/formatting/paragraph_formatting.h"

namespace qv::wp {

// One property list generates the use masks, the record setters, the undoable setters and the
// merge steps, so a field and its mask are handled together. An info holds plain values; a record
// pairs it with masks and is shared by index through a document cache. A property setter passes
// the value on to the record setter and returns the change actions to raise, while resets and
// merges replace values and masks in one go. A merged frame starts from one source and fills
// ungiven fields from later ones. Records, properties and merged frames can all be read through
// the same location interface.
enum class ParagraphFrameHorizontalRule : uint8_t { Auto, AtLeast, Exact };
// The numbers go straight into the packed word. Values 0 to 5 fit the 3 bits reserved there, which
// hold at most 7.
enum class ParagraphFrameTextWrapType : uint8_t { Auto, Around, None, NotBeside, Through, Tight };
// Zero is Page, not the usual Column, so an info has to set its position type explicitly.
enum class ParagraphFrameHorizontalPositionType : uint8_t { Page, Column, Margin };
// Values 0 to 5 are stored in 3 bits. None is what a new info has; the default info has Left.
enum class ParagraphFrameHorizontalPositionAlignment : uint8_t {
  None,
  Left,
  Center,
  Right,
  Inside,
  Outside
};
// Zero is Page here too, while a new info uses Margin. Paragraph is the one value that by itself
// makes a merged frame count as framed.
enum class ParagraphFrameVerticalPositionType : uint8_t { Page, Paragraph, Margin };
// Values 0 to 6 are stored in 4 bits. The numbers differ from the horizontal ones: Inside is 5
// here but 4 there, so the two must not be cast into each other.
enum class ParagraphFrameVerticalPositionAlignment : uint8_t {
  None,
  Top,
  Center,
  Bottom,
  Inline,
  Inside,
  Outside
};
// Stored in 2 bits. It takes no part in deciding whether a paragraph is framed or whether two
// frames merge.
enum class DropCapLocation : uint8_t { None, Drop, Margin };

// The 17 frame properties in the order of their use masks: name, type.
#define QV_WP_FRAME_PROPERTIES(P)                                           \
  P(HorizontalPosition, int32_t)                                            \
  P(VerticalPosition, int32_t)                                              \
  P(HorizontalPadding, int32_t)                                             \
  P(VerticalPadding, int32_t)                                               \
  P(HorizontalRule, ParagraphFrameHorizontalRule)                           \
  P(TextWrapType, ParagraphFrameTextWrapType)                               \
  P(X, int32_t)                                                             \
  P(Y, int32_t)                                                             \
  P(Width, int32_t)                                                         \
  P(Height, int32_t)                                                        \
  P(HorizontalPositionAlignment, ParagraphFrameHorizontalPositionAlignment) \
  P(VerticalPositionAlignment, ParagraphFrameVerticalPositionAlignment)     \
  P(HorizontalPositionType, ParagraphFrameHorizontalPositionType)           \
  P(VerticalPositionType, ParagraphFrameVerticalPositionType)               \
  P(DropCap, DropCapLocation)                                               \
  P(DropCapVerticalHeightInLines, int32_t)                                  \
  P(LockFrameAnchorToParagraph, bool)

// Ten 32-bit fields; the enumerations and the lock flag share the packed word
// (bits 0-1 rule, 2-4 wrap, 5-6 and 7-8 position types, 9-11 and 12-15 alignments,
// 16-17 drop cap, 18 lock).
class ParagraphFrameFormattingInfo : public CloneableOf<ParagraphFrameFormattingInfo> {
 public:
  // Horizontal positions from the column, vertical ones from the margin.
  ParagraphFrameFormattingInfo();

  // The same 32 bits as a signed number; no value is converted or lost.
  int32_t PackedValues() const { return static_cast<int32_t>(packedValues_); }
  // True when at least one bit of the mask is set, so a mask of several bits does not test for all
  // of them.
  bool GetBooleanValue(uint32_t mask) const { return (packedValues_ & mask) != 0; }
  // Sets or clears all bits of the mask at once and leaves the rest. The mask is not checked, so
  // one that overlaps an enumeration's bits changes that enumeration.
  void SetBooleanValue(uint32_t mask, bool value) {
    packedValues_ = value ? (packedValues_ | mask) : (packedValues_ & ~mask);
  }

// The setter clears the old bits and cuts the new value to its width, so a value that is too large
// is truncated and cannot spill into a neighbour. For a vertical position type of Margin, 2 goes
// to shift 7 with width 2: the mask is 0x180 and the stored bits are 0x100. Reading shifts them
// back and masks with 3, which gives 2.
#define QV_WP_FRAME_BITS(Name, Type, Shift, Width)                                              \
  Type Name() const {                                                                           \
    return static_cast<Type>((packedValues_ >> Shift) & ((1u << Width) - 1));                   \
  }                                                                                             \
  void Set##Name(Type value) {                                                                  \
    const uint32_t mask = ((1u << Width) - 1) << Shift;                                         \
    packedValues_ = (packedValues_ & ~mask) | ((static_cast<uint32_t>(value) << Shift) & mask); \
  }
  // The ranges must not overlap, and each width must hold the largest enumerator. Bits 0 to 18 are
  // taken with the lock flag, so a new packed field would start at bit 19.
  QV_WP_FRAME_BITS(HorizontalRule, ParagraphFrameHorizontalRule, 0, 2)
  QV_WP_FRAME_BITS(TextWrapType, ParagraphFrameTextWrapType, 2, 3)
  QV_WP_FRAME_BITS(HorizontalPositionType, ParagraphFrameHorizontalPositionType, 5, 2)
  QV_WP_FRAME_BITS(VerticalPositionType, ParagraphFrameVerticalPositionType, 7, 2)
  QV_WP_FRAME_BITS(HorizontalPositionAlignment, ParagraphFrameHorizontalPositionAlignment, 9, 3)
  QV_WP_FRAME_BITS(VerticalPositionAlignment, ParagraphFrameVerticalPositionAlignment, 12, 4)
  QV_WP_FRAME_BITS(DropCap, DropCapLocation, 16, 2)
#undef QV_WP_FRAME_BITS
  static constexpr uint32_t kLockFrameAnchorToParagraphBit = 1u << 18;
  bool LockFrameAnchorToParagraph() const {
    return GetBooleanValue(kLockFrameAnchorToParagraphBit);
  }
  void SetLockFrameAnchorToParagraph(bool value) {
    SetBooleanValue(kLockFrameAnchorToParagraphBit, value);
  }

// Plain storage: no range check and no unit conversion, so negative values are kept as they are.
#define QV_WP_FRAME_FIELD(Name, member) \
  int32_t Name() const {                \
    return member;                      \
  }                                     \
  void Set##Name(int32_t value) {       \
    member = value;                     \
  }
  QV_WP_FRAME_FIELD(VerticalPosition, verticalPosition_)
  QV_WP_FRAME_FIELD(HorizontalPosition, horizontalPosition_)
  QV_WP_FRAME_FIELD(HorizontalPadding, horizontalPadding_)
  QV_WP_FRAME_FIELD(VerticalPadding, verticalPadding_)
  QV_WP_FRAME_FIELD(Height, height_)
  QV_WP_FRAME_FIELD(Width, width_)
  QV_WP_FRAME_FIELD(X, x_)
  QV_WP_FRAME_FIELD(Y, y_)
  QV_WP_FRAME_FIELD(DropCapVerticalHeightInLines, dropCapVerticalHeightInLines_)
#undef QV_WP_FRAME_FIELD

  void CopyFrom(const Cloneable& source) override;
  // All ten fields.
  bool Equals(const Cloneable& other) const override;
  // The packed word xor the other nine fields.
  size_t GetHashCode() const override;

 private:
  // Zero alone would mean Page for both position types; the constructor replaces that right away.
  uint32_t packedValues_ = 0;
  int32_t verticalPosition_ = 0;
  int32_t horizontalPosition_ = 0;
  int32_t horizontalPadding_ = 0;
  int32_t verticalPadding_ = 0;
  int32_t height_ = 0;
  int32_t width_ = 0;
  int32_t x_ = 0;
  int32_t y_ = 0;
  int32_t dropCapVerticalHeightInLines_ = 0;
};

// Which frame fields are given: bit n is mask n.
struct ParagraphFrameFormattingOptions {
  // The enumerators are numbered by their place in the list: UseHorizontalPosition is 0, UseX is
  // 6, UseWidth is 8 and UseLockFrameAnchorToParagraph is 16. Moving an entry renumbers the masks
  // and changes the meaning of a Value kept as a plain number.
  enum class Mask : uint8_t {
#define QV_WP_FRAME_MASK(Name, Type) Use##Name,
    QV_WP_FRAME_PROPERTIES(QV_WP_FRAME_MASK)
#undef QV_WP_FRAME_MASK
  };
  // The low 17 bits, one for each listed property. An eighteenth property would need 0x3FFFF, or
  // the no-frame record would leave that property ungiven and open to a style.
  static constexpr uint32_t kAllMasks = 0x1FFFF;
  // Zero means that no field is given.
  uint32_t Value = 0;

  constexpr ParagraphFrameFormattingOptions() = default;
  // Takes the word as it is, including bits that belong to no property.
  constexpr explicit ParagraphFrameFormattingOptions(uint32_t value) : Value(value) {}
  // The shift is defined only for masks below 32, so GetValue and SetValue test the range before
  // they call this.
  static constexpr uint32_t Bit(Mask mask) {
    return 1u << static_cast<unsigned>(mask);
  }
  // Masks above 31 test as not set and set nothing.
  constexpr bool GetValue(Mask mask) const {
    // The range test has to stand on the left, where it keeps the shift from being evaluated for a
    // large mask.
    return static_cast<unsigned>(mask) < 32 && (Value & Bit(mask)) != 0;
  }
  constexpr void SetValue(Mask mask, bool value) {
    if (static_cast<unsigned>(mask) >= 32) return;
    Value = value ? (Value | Bit(mask)) : (Value & ~Bit(mask));
  }
  // Compares the whole word, so a stray bit above bit 16 makes two otherwise equal sets of masks
  // unequal.
  constexpr bool operator==(const ParagraphFrameFormattingOptions&) const = default;
};

// Read access to where a frame goes; the layout places frames through it.
class IParagraphFrameLocation {
 public:
  // Virtual so that an implementation can be destroyed through a pointer to this interface.
  virtual ~IParagraphFrameLocation() = default;
  // The reads tell nothing about whether a field was given; a 0 may be a set position or simply
  // the default.
  virtual int32_t X() const = 0;
  virtual int32_t Y() const = 0;
  virtual ParagraphFrameHorizontalPositionAlignment HorizontalPositionAlignment() const = 0;
  virtual ParagraphFrameVerticalPositionAlignment VerticalPositionAlignment() const = 0;
  virtual ParagraphFrameHorizontalPositionType HorizontalPositionType() const = 0;
  virtual ParagraphFrameVerticalPositionType VerticalPositionType() const = 0;
  virtual int32_t Width() const = 0;
  virtual int32_t Height() const = 0;
};

// Item 0: a new info; item 1 (DefaultItem here): the default info readers start from.
class ParagraphFrameFormattingInfoCache : public UniqueItemsCache<ParagraphFrameFormattingInfo> {
 public:
  using UniqueItemsCache::UniqueItemsCache;
  // Width 0, rule Auto, at 0 0 from the column and the margin, wrap Auto, aligned left
  // and inline.
  static std::unique_ptr<ParagraphFrameFormattingInfo> CreateDefaultInfo();
  // Item 1.
  const ParagraphFrameFormattingInfo& DefaultItem() { return GetItem(1); }

 protected:
  // The alignments are None in this item, while item 1 has Left and Inline, so the two are not
  // equal.
  std::unique_ptr<ParagraphFrameFormattingInfo> CreateDefaultItem(
      const IDocumentModelUnitConverter*) override {
    return std::make_unique<ParagraphFrameFormattingInfo>();
  }
  // Adds the default info behind the base's item; DefaultItem depends on that position.
  void InitItems(const IDocumentModelUnitConverter* unitConverter) override;
};

// The cache item: a frame value with its masks. Writes are ignored while the document
// disallows paragraph formatting.
class ParagraphFrameFormattingBase
    : public CloneableOf<
          ParagraphFrameFormattingBase,
          IndexBasedObjectB<ParagraphFrameFormattingInfo, ParagraphFrameFormattingOptions>>,
      public IParagraphFrameLocation {
 public:
  using Mask = ParagraphFrameFormattingOptions::Mask;
  ParagraphFrameFormattingBase() = default;
  ParagraphFrameFormattingBase(CustomPieceTable* pieceTable, CustomDocumentModel* documentModel,
                               const ParagraphFrameFormattingInfo* info,
                               ParagraphFrameFormattingOptions options)
      : CloneableOf(pieceTable, documentModel, info, options) {}

  // Declared again because the overload with two arguments would otherwise hide the inherited one
  // in this class.
  void CopyFrom(const Cloneable& source) override { CloneableOf::CopyFrom(source); }
  // Replaces masks and values together, unlike the property setters, which add one mask at a time.
  // The old masks are not merged in.
  void CopyFrom(const ParagraphFrameFormattingInfo& info, ParagraphFrameFormattingOptions options) {
    SetOptions(options);
    ReplaceInfo(info);
  }
  bool Equals(const Cloneable& other) const override;
  size_t GetHashCode() const override;
  ParagraphFrameFormattingOptions UseValue() const { return Options(); }
  // Replaces the whole set of masks and leaves the values alone, so a field can become given or
  // ungiven without changing its number.
  void SetUseValue(ParagraphFrameFormattingOptions value) { SetOptions(value); }
  bool IsChangeAllowed() const;

#define QV_WP_FRAME_RECORD(Name, Type) void Set##Name(Type value);
  // Only declarations; the bodies come from an expansion of the same list in the source file.
  // Setters return nothing, so a caller that must know whether the write was allowed has to ask
  // IsChangeAllowed.
  QV_WP_FRAME_PROPERTIES(QV_WP_FRAME_RECORD)
#undef QV_WP_FRAME_RECORD
  int32_t HorizontalPosition() const {
    return Info()->HorizontalPosition();
  }
  int32_t VerticalPosition() const {
    return Info()->VerticalPosition();
  }
  int32_t HorizontalPadding() const {
    return Info()->HorizontalPadding();
  }
  int32_t VerticalPadding() const {
    return Info()->VerticalPadding();
  }
  ParagraphFrameHorizontalRule HorizontalRule() const {
    return Info()->HorizontalRule();
  }
  ParagraphFrameTextWrapType TextWrapType() const {
    return Info()->TextWrapType();
  }
  DropCapLocation DropCap() const {
    return Info()->DropCap();
  }
  int32_t DropCapVerticalHeightInLines() const {
    return Info()->DropCapVerticalHeightInLines();
  }
  bool LockFrameAnchorToParagraph() const {
    return Info()->LockFrameAnchorToParagraph();
  }

  // The location reads.
  int32_t X() const override {
    return Info()->X();
  }
  int32_t Y() const override {
    return Info()->Y();
  }
  ParagraphFrameHorizontalPositionAlignment HorizontalPositionAlignment() const override {
    return Info()->HorizontalPositionAlignment();
  }
  ParagraphFrameVerticalPositionAlignment VerticalPositionAlignment() const override {
    return Info()->VerticalPositionAlignment();
  }
  ParagraphFrameHorizontalPositionType HorizontalPositionType() const override {
    return Info()->HorizontalPositionType();
  }
  ParagraphFrameVerticalPositionType VerticalPositionType() const override {
    return Info()->VerticalPositionType();
  }
  int32_t Width() const override {
    return Info()->Width();
  }
  int32_t Height() const override {
    return Info()->Height();
  }

 protected:
  // Called by Equals when the two records belong to different models.
  bool EqualsForDifferentDocumentModel(
      const IndexBasedObjectT<ParagraphFrameFormattingInfo, ParagraphFrameFormattingOptions>& other)
      const override;
};

// Item 0: the default info, no masks (the unset frame); items 1 and 2: all masks, and
// a lookup of such a record finds item 2, the explicit no-frame record.
class ParagraphFrameFormattingCache : public UniqueItemsCache<ParagraphFrameFormattingBase> {
 public:
  // The model must not be null: its unit converter is read while the base is being constructed.
  explicit ParagraphFrameFormattingCache(CustomDocumentModel* documentModel);
  // A new info, with both alignments at None; the default info below has Left and Inline instead.
  const ParagraphFrameFormattingInfo& EmptyParagraphFrameFormattingInfo() const {
    return *emptyInfo_;
  }
  const ParagraphFrameFormattingInfo& DefaultParagraphFrameFormattingInfo() const {
    return *defaultInfo_;
  }

 protected:
  void InitItems(const IDocumentModelUnitConverter* unitConverter) override;
  // Returns null because InitItems appends its own records and does not ask for a default item.
  std::unique_ptr<ParagraphFrameFormattingBase> CreateDefaultItem(
      const IDocumentModelUnitConverter*) override {
    return nullptr;
  }

 private:
  std::unique_ptr<ParagraphFrameFormattingInfo> emptyInfo_;
  // InitItems builds the first three records from this info, so it has to exist before that method
  // runs.
  std::unique_ptr<ParagraphFrameFormattingInfo> defaultInfo_;
};

// Apart from None and BatchUpdate, the names must match the property list, because the property
// setters paste the property name behind this type.
enum class ParagraphFrameFormattingChangeType : uint8_t {
  None,
  HorizontalPosition,
  VerticalPosition,
  HorizontalPadding,
  VerticalPadding,
  HorizontalRule,
  TextWrapType,
  X,
  Y,
  Width,
  Height,
  HorizontalPositionAlignment,
  VerticalPositionAlignment,
  HorizontalPositionType,
  VerticalPositionType,
  DropCap,
  DropCapVerticalHeightInLines,
  LockFrameAnchorToParagraph,
  // Stands for a change of several properties at once, such as a reset, a merge or the end of a
  // batch.
  BatchUpdate,
};

// Redraw, ResetPrimaryLayout, ResetSecondaryLayout, ResetSelectionLayout, ResetRuler for
// every kind but None.
DocumentModelChangeActions GetParagraphFrameFormattingChangeActions(
    ParagraphFrameFormattingChangeType changeType);

// Needed ahead of its definition because the frame properties take it as an argument, while its
// own constructor and merge take frame properties.
class MergedFrameProperties;

// The frame properties of a paragraph or paragraph style.
class FrameProperties : public RichTextIndexBasedObject<ParagraphFrameFormattingBase>,
                        public IParagraphFrameLocation {
 public:
  using Mask = ParagraphFrameFormattingOptions::Mask;
  // core::ArgumentNullException for "DocumentModelPart" when the owner has no story.
  explicit FrameProperties(IParagraphPropertiesContainer* owner);

  IParagraphPropertiesContainer* Owner() const { return owner_; }
  // The first Info is the shared record, the second its value. Do not keep the reference across a
  // change, as the object may refer to another record afterwards.
  const ParagraphFrameFormattingInfo& Values() const { return *Info().Info(); }
  bool UseVal(Mask mask) const { return Info().Options().GetValue(mask); }

// Each property gets a getter, an undoable setter and a Use test. The Get prefix sets these
// getters apart from the overrides of the location interface, which return the same values under
// the bare names.
#define QV_WP_FRAME_PROPERTY(Name, Type) \
  Type Get##Name() const {               \
    return Values().Name();              \
  }                                      \
  void Set##Name(Type value);            \
  bool Use##Name() const {               \
    return UseVal(Mask::Use##Name);      \
  }
  QV_WP_FRAME_PROPERTIES(QV_WP_FRAME_PROPERTY)
#undef QV_WP_FRAME_PROPERTY

  int32_t X() const override {
    return Values().X();
  }
  int32_t Y() const override {
    return Values().Y();
  }
  ParagraphFrameHorizontalPositionAlignment HorizontalPositionAlignment() const override {
    return Values().HorizontalPositionAlignment();
  }
  ParagraphFrameVerticalPositionAlignment VerticalPositionAlignment() const override {
    return Values().VerticalPositionAlignment();
  }
  ParagraphFrameHorizontalPositionType HorizontalPositionType() const override {
    return Values().HorizontalPositionType();
  }
  ParagraphFrameVerticalPositionType VerticalPositionType() const override {
    return Values().VerticalPositionType();
  }
  int32_t Width() const override {
    return Values().Width();
  }
  int32_t Height() const override {
    return Values().Height();
  }

  void Reset();
  // Expects a word of bits, not a Mask enumerator: width and height together are
  // Bit(Mask::UseWidth) | Bit(Mask::UseHeight), which is 0x300. Passing the enumerator number 8
  // would clear bit 3, the vertical padding.
  void ResetUse(uint32_t masks);
  // Keeps the values, where Reset also returns them to the defaults.
  void ResetAllUse();
  // Index 2, the explicit no-frame record: always one undo step.
  void MakeDefault();
  bool Equals(const FrameProperties& other) const;
  // Follows the index and so changes when the formatting does; a hash container must not hold the
  // object across an edit.
  size_t GetHashCode() const {
    return static_cast<size_t>(Index());
  }
  bool CanMerge(const FrameProperties& other) const;
  // Fields given here win over the other's.
  void Merge(const FrameProperties& other);
  using RichTextIndexBasedObject::CopyFrom;
  // Replaces this object's masks as well as its values, so fields given here but not in the merged
  // frame become ungiven.
  void CopyFrom(const MergedFrameProperties& merged);
  // The infos are the results of merging each side with its styles. Only properties in which they
  // differ are written to the target, each through its own setter.
  static void ApplyPropertiesDiff(FrameProperties& target,
                                  const ParagraphFrameFormattingInfo& targetMergedInfo,
                                  const ParagraphFrameFormattingInfo& sourceMergedInfo);

  IObtainAffectedRangeListener* GetObtainAffectedRangeListener() override;

 protected:
  std::unique_ptr<IndexChangedHistoryItemCore> CreateIndexChangedHistoryItem() override;
  UniqueItemsCache<ParagraphFrameFormattingBase>& GetCache(
      CustomDocumentModel* documentModel) const override;
  // Passes the change on to the owner, so every switch to another record reaches the paragraph or
  // style.
  void OnIndexChanged() override;
  // The same actions as for a single property, since the action set depends only on the change
  // type not being None.
  DocumentModelChangeActions GetBatchUpdateChangeActions() const override {
    return GetParagraphFrameFormattingChangeActions(
        ParagraphFrameFormattingChangeType::BatchUpdate);
  }

 private:
  // The common path of the resets and of copying a merged frame; it picks the deferred record or a
  // clone to edit.
  void ReplaceRecord(const ParagraphFrameFormattingInfo& info,
                     ParagraphFrameFormattingOptions options);

  // Not owned: the object only calls back into it, so the owner has to outlive the notifications.
  IParagraphPropertiesContainer* owner_;
};

// A paragraph's frame merged with its style chain: the first source that gives a field
// wins.
class MergedFrameProperties
    : public MergedProperties<ParagraphFrameFormattingInfo, ParagraphFrameFormattingOptions>,
      public IParagraphFrameLocation {
 public:
  using Mask = ParagraphFrameFormattingOptions::Mask;
  MergedFrameProperties() = default;
  explicit MergedFrameProperties(const FrameProperties& properties);
  MergedFrameProperties(const ParagraphFrameFormattingInfo& info,
                        ParagraphFrameFormattingOptions options)
      : MergedProperties(info, options) {}
  // Copies values and masks, so merging into the copy leaves the source as it was.
  MergedFrameProperties(const MergedFrameProperties& other)
      : MergedProperties(other.Info(), other.Options()) {}
  // An accumulator can be copied but not assigned over; start a new one for another paragraph.
  MergedFrameProperties& operator=(const MergedFrameProperties&) = delete;

  // Null is ignored.
  void Merge(const FrameProperties* properties);
  // Uses the other frame's combined masks, so a finished chain of styles can be merged in one
  // step. Null is ignored here too.
  void Merge(const MergedFrameProperties* other);
  // The other two overloads end here. Fields already given are kept, so the order of the calls
  // decides the result.
  void Merge(const ParagraphFrameFormattingInfo& info, ParagraphFrameFormattingOptions options);
  // Compares the finished results, so merge the styles of both paragraphs before calling it.
  bool CanMerge(const MergedFrameProperties& other) const;
  // Infos equal; the masks are not compared.
  bool Equals(const MergedFrameProperties& other) const { return Info().Equals(other.Info()); }
  // Leaves the masks out just as Equals does, which keeps equal frames on equal hashes.
  size_t GetHashCode() const { return Info().GetHashCode(); }
  // False for a frame that places its paragraph as an ordinary one.
  virtual bool IsParagraphFrame() const;

  // Reads the merged result. A field that no source gave returns the value this frame started
  // with.
  int32_t X() const override { return Info().X(); }
  int32_t Y() const override { return Info().Y(); }
  ParagraphFrameHorizontalPositionAlignment HorizontalPositionAlignment() const override {
    return Info().HorizontalPositionAlignment();
  }
  ParagraphFrameVerticalPositionAlignment VerticalPositionAlignment() const override {
    return Info().VerticalPositionAlignment();
  }
  ParagraphFrameHorizontalPositionType HorizontalPositionType() const override {
    return Info().HorizontalPositionType();
  }
  ParagraphFrameVerticalPositionType VerticalPositionType() const override {
    return Info().VerticalPositionType();
  }
  int32_t Width() const override { return Info().Width(); }
  int32_t Height() const override { return Info().Height(); }
};

}  // namespace qv::wp
