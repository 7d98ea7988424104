// Paragraph formatting: the paragraph value (kinds, outline level and flags packed in
// one word, indents, spacing, line spacing, shading and four borders), the use options,
// the cached record, the two caches with the plain-text default switch, the undoable
// paragraph properties of paragraphs, styles, list levels and the document defaults,
// the merge accumulator and the change actions of each kind of paragraph change.
#pragma once

#include <cstdint>
#include <memory>

#include "wordprocessor/model/base/value_storage.h"
#include "wordprocessor/model/formatting/borders.h"

namespace qv::wp {

// Holds a paragraph's formatting as a plain value plus a bit set saying which fields a level sets
// itself. A value and its options form a record, and records and values are kept in per-document
// caches of unique items. A paragraph, style, list level or document default reaches its record by
// index through its properties object, whose getters read the record and whose setters change it
// with undo. The container interface links that object back to its owner, the merge accumulator
// combines several levels into one value, and a small result class keeps the merged outcome for a
// paragraph.
enum class RichTextParagraphAlignment : uint8_t { Left, Right, Center, Justify };
// The numeric values are stored in the packed word, so the order is part of its layout. The six
// kinds take 0 to 5 and fit the three bits reserved for them; a ninth kind would not.
enum class RichTextParagraphLineSpacing : uint8_t {
  Single,
  Sesquialteral,
  Double,
  Multiple,
  Exactly,
  AtLeast
};
// Stored in two bits, values 0 to 2. The direction of the indent is held here, apart from its
// length.
enum class RichTextParagraphFirstLineIndent : uint8_t { None, Indented, Hanging };

// The paragraph value. Packed word: bits 0-2 line spacing kind, 3-4 first-line indent
// kind, 5-6 alignment, 7-10 outline level, 11-19 the flags. Lengths are model units.
class ParagraphFormattingInfo : public CloneableOf<ParagraphFormattingInfo> {
 public:
  // Each mask covers its bits in place, so reading masks first and then shifts down. Multiple (3),
  // Hanging (2 << 3 = 0x10), Center (2 << 5 = 0x40) and outline level 9 (9 << 7 = 0x480) together
  // give the word 0x4D3. The masks must not overlap, or setting one field would change another.
  static constexpr uint32_t kLineSpacingTypeMask = 0x7;
  static constexpr uint32_t kFirstLineIndentTypeMask = 0x18;
  static constexpr uint32_t kAlignmentMask = 0x60;
  static constexpr uint32_t kOutlineLevelMask = 0x780;
  static constexpr uint32_t kSuppressHyphenationBit = 0x800;
  static constexpr uint32_t kSuppressLineNumbersBit = 0x1000;
  static constexpr uint32_t kContextualSpacingBit = 0x2000;
  static constexpr uint32_t kPageBreakBeforeBit = 0x4000;
  static constexpr uint32_t kBeforeAutoSpacingBit = 0x8000;
  static constexpr uint32_t kAfterAutoSpacingBit = 0x10000;
  static constexpr uint32_t kKeepWithNextBit = 0x20000;
  static constexpr uint32_t kKeepLinesTogetherBit = 0x40000;
  static constexpr uint32_t kWidowOrphanControlBit = 0x80000;

  ParagraphFormattingInfo() = default;

  // Exposes every kind, the level and the flags at once, so two infos can be compared on all of
  // them with a single integer test.
  uint32_t PackedValues() const { return packedValues_; }

  RichTextParagraphAlignment Alignment() const {
    return static_cast<RichTextParagraphAlignment>((packedValues_ & kAlignmentMask) >> 5);
  }
  void SetAlignment(RichTextParagraphAlignment value) {
    SetField(kAlignmentMask, 5, static_cast<uint32_t>(value));
  }
  RichTextParagraphLineSpacing LineSpacingType() const {
    // No shift is needed, as this field sits at bit 0. The patterns 6 and 7 fit the mask but name
    // no enumerator, so they must not be written.
    return static_cast<RichTextParagraphLineSpacing>(packedValues_ & kLineSpacingTypeMask);
  }
  void SetLineSpacingType(RichTextParagraphLineSpacing value) {
    SetField(kLineSpacingTypeMask, 0, static_cast<uint32_t>(value));
  }
  RichTextParagraphFirstLineIndent FirstLineIndentType() const {
    return static_cast<RichTextParagraphFirstLineIndent>(
        (packedValues_ & kFirstLineIndentTypeMask) >> 3);
  }
  void SetFirstLineIndentType(RichTextParagraphFirstLineIndent value) {
    SetField(kFirstLineIndentTypeMask, 3, static_cast<uint32_t>(value));
  }
  // 0..15; a larger level keeps its low 4 bits.
  int32_t OutlineLevel() const {
    return static_cast<int32_t>((packedValues_ & kOutlineLevelMask) >> 7);
  }
  void SetOutlineLevel(int32_t value) {
    SetField(kOutlineLevelMask, 7, static_cast<uint32_t>(value));
  }

// Generates a getter and a setter per flag. The setter touches only its own bit and leaves the
// kinds and the outline level in the same word as they were.
#define QV_WP_FLAG(Name, Bit)                                               \
  bool Name() const {                                                       \
    return (packedValues_ & Bit) != 0;                                      \
  }                                                                         \
  void Set##Name(bool value) {                                              \
    packedValues_ = value ? (packedValues_ | Bit) : (packedValues_ & ~Bit); \
  }
  QV_WP_FLAG(SuppressHyphenation, kSuppressHyphenationBit)
  QV_WP_FLAG(SuppressLineNumbers, kSuppressLineNumbersBit)
  QV_WP_FLAG(ContextualSpacing, kContextualSpacingBit)
  QV_WP_FLAG(PageBreakBefore, kPageBreakBeforeBit)
  QV_WP_FLAG(BeforeAutoSpacing, kBeforeAutoSpacingBit)
  QV_WP_FLAG(AfterAutoSpacing, kAfterAutoSpacingBit)
  QV_WP_FLAG(KeepWithNext, kKeepWithNextBit)
  QV_WP_FLAG(KeepLinesTogether, kKeepLinesTogetherBit)
  QV_WP_FLAG(WidowOrphanControl, kWidowOrphanControlBit)
#undef QV_WP_FLAG

  int32_t LeftIndent() const {
    return leftIndent_;
  }
  // Stored as given, with no range check, so a negative indent is kept, unlike the spacings.
  void SetLeftIndent(int32_t value) {
    leftIndent_ = value;
  }
  int32_t RightIndent() const {
    return rightIndent_;
  }
  void SetRightIndent(int32_t value) {
    rightIndent_ = value;
  }
  int32_t SpacingBefore() const {
    return spacingBefore_;
  }
  // The argument error for a negative value (also for the two below and LineSpacing).
  void SetSpacingBefore(int32_t value);
  int32_t SpacingAfter() const {
    return spacingAfter_;
  }
  void SetSpacingAfter(int32_t value);
  int32_t FirstLineIndent() const {
    return firstLineIndent_;
  }
  // Since a negative length is refused, a hanging indent is expressed by the Hanging kind with a
  // positive length, not by the sign.
  void SetFirstLineIndent(int32_t value);
  float LineSpacing() const {
    return lineSpacing_;
  }
  void SetLineSpacing(float value);
  AlphaColor BackColor() const {
    return backColor_;
  }
  void SetBackColor(AlphaColor value) {
    backColor_ = value;
  }
  // The info's own border objects; writing copies the values.
  const BorderInfo& LeftBorder() const {
    // The reference stays bound to this info: it shows the result of a later SetLeftBorder and is
    // dangling once the info is destroyed. Copy the border to keep an old value.
    return leftBorder_;
  }
  void SetLeftBorder(const BorderInfo& value) {
    leftBorder_.CopyFrom(value);
  }
  const BorderInfo& RightBorder() const {
    return rightBorder_;
  }
  void SetRightBorder(const BorderInfo& value) {
    rightBorder_.CopyFrom(value);
  }
  const BorderInfo& TopBorder() const {
    return topBorder_;
  }
  void SetTopBorder(const BorderInfo& value) {
    topBorder_.CopyFrom(value);
  }
  const BorderInfo& BottomBorder() const {
    return bottomBorder_;
  }
  void SetBottomBorder(const BorderInfo& value) {
    bottomBorder_.CopyFrom(value);
  }

  void CopyFrom(const Cloneable& source) override;
  bool Equals(const Cloneable& other) const override;
  // The exclusive or of the words, the lengths, the bits of LineSpacing, BackColor and
  // the four borders' hashes.
  size_t GetHashCode() const override;

  // The process-wide switch of the document default: on while plain text is loaded
  // as a new document (single spacing, no spacing after).
  static void SetPlainTextParagraphSettings();
  // Must follow SetPlainTextParagraphSettings once the load is over. The switch is shared by the
  // process, so a cache built for another document while it is on takes the plain-text default as
  // well.
  static void RestoreDefaultParagraphSettings();
  static bool PlainTextParagraphSettings();
  // A new info with the document defaults of the current switch.
  static std::unique_ptr<ParagraphFormattingInfo> CreateDefaultItem(
      const IDocumentModelUnitConverter* unitConverter);

 private:
  // Clears the field, then masks the shifted value so that excess bits cannot spill into the
  // neighbours. For outline level 17, 17 << 7 is 0x880; the mask leaves 0x080, which reads back as
  // level 1, while the dropped 0x800 would have turned on SuppressHyphenation.
  void SetField(uint32_t mask, unsigned shift, uint32_t value) {
    packedValues_ = (packedValues_ & ~mask) | ((value << shift) & mask);
  }

  // Zero decodes as Single line spacing, no first-line indent, Left alignment, outline level 0 and
  // all flags off. This is merely the blank state; the document defaults come from
  // CreateDefaultItem.
  uint32_t packedValues_ = 0;
  int32_t leftIndent_ = 0;
  int32_t rightIndent_ = 0;
  int32_t spacingBefore_ = 0;
  int32_t spacingAfter_ = 0;
  int32_t firstLineIndent_ = 0;
  float lineSpacing_ = 0;
  AlphaColor backColor_ = 0;
  BorderInfo leftBorder_;
  BorderInfo rightBorder_;
  BorderInfo topBorder_;
  BorderInfo bottomBorder_;
};

// Each enumerator is a bit number in ParagraphFormattingOptions::Value, from 0 for UseAlignment to
// 21 for UseBottomBorder. Moving one changes the meaning of every stored mask, and adding one
// requires a wider AllOptions.
enum class RichTextUsedParagraphFormattingOption : uint8_t {
  UseAlignment,
  UseLeftIndent,
  UseRightIndent,
  UseSpacingBefore,
  UseSpacingAfter,
  UseLineSpacing,
  UseFirstLineIndent,
  UseSuppressHyphenation,
  UseSuppressLineNumbers,
  UseContextualSpacing,
  UsePageBreakBefore,
  UseBeforeAutoSpacing,
  UseAfterAutoSpacing,
  UseKeepWithNext,
  UseKeepLinesTogether,
  UseWidowOrphanControl,
  UseOutlineLevel,
  UseBackColor,
  UseLeftBorder,
  UseRightBorder,
  UseTopBorder,
  UseBottomBorder,
};

// Which fields a level sets; a kind and its value share one option.
struct ParagraphFormattingOptions {
  using Option = RichTextUsedParagraphFormattingOption;
  // A clear bit means the level leaves the field to others, even though the info beside it still
  // holds some value for that field.
  uint32_t Value = 0;

  constexpr ParagraphFormattingOptions() = default;
  // Explicit, so that a bare number or a single mask is not taken for a set of options by
  // accident.
  constexpr explicit ParagraphFormattingOptions(uint32_t value) : Value(value) {}
  static constexpr ParagraphFormattingOptions EmptyOptions() {
    return ParagraphFormattingOptions(0);
  }
  static constexpr ParagraphFormattingOptions AllOptions() {
    // 22 one bits, one for each of the options 0 to 21.
    return ParagraphFormattingOptions(0x3FFFFF);
  }
  // UseOutlineLevel is option 16, so its mask is 0x10000. The option must be below 32, because a
  // shift by the full width of the word is undefined.
  static constexpr uint32_t Mask(Option option) { return 1u << static_cast<unsigned>(option); }
  // Options above 31 are ignored and read as not set.
  constexpr bool GetValue(Option option) const {
    // The range test has to come first: it stops Mask from being evaluated with a shift that is
    // too large.
    return static_cast<unsigned>(option) < 32 && (Value & Mask(option)) != 0;
  }
  constexpr void SetValue(Option option, bool value) {
    if (static_cast<unsigned>(option) >= 32) return;
    Value = value ? (Value | Mask(option)) : (Value & ~Mask(option));
  }
  // Takes a combined mask and clears several options in one step; bits that are already clear have
  // no effect.
  constexpr void ResetUse(uint32_t mask) { Value &= ~mask; }
  // The word itself is the hash, which agrees with the memberwise equality below: equal options
  // give equal hashes.
  constexpr size_t GetHashCode() const { return Value; }
  constexpr bool operator==(const ParagraphFormattingOptions&) const = default;
};

// The cache item. Setters refuse to change anything while the document disallows
// paragraph formatting; setting a kind resets its value.
class ParagraphFormattingBase
    : public CloneableOf<ParagraphFormattingBase,
                         IndexBasedObjectB<ParagraphFormattingInfo, ParagraphFormattingOptions>> {
 public:
  using Option = RichTextUsedParagraphFormattingOption;
  ParagraphFormattingBase() = default;
  ParagraphFormattingBase(CustomPieceTable* pieceTable, ParagraphFormattingOptions options,
                          const ParagraphFormattingInfo* info, CustomDocumentModel* documentModel)
      : CloneableOf(pieceTable, documentModel, info, options) {}

  // Declared again because the two-argument overload below would otherwise hide the inherited
  // CopyFrom in this class.
  void CopyFrom(const Cloneable& source) override { CloneableOf::CopyFrom(source); }
  // Replaces the whole record, both options and values, instead of merging into it. It does not
  // consult IsChangeAllowed itself, so a caller that must respect the document's restrictions has
  // to check them beforehand.
  void CopyFrom(const ParagraphFormattingInfo& info, ParagraphFormattingOptions options) {
    SetOptions(options);
    ReplaceInfo(info);
  }
  bool Equals(const Cloneable& other) const override;
  size_t GetHashCode() const override;
  // Ask this before relying on a field of Values: the info always has a value for the field, set
  // by this level or not.
  bool UseVal(Option option) const { return Options().GetValue(option); }

  // Dereferences the info pointer, so the record must already have an info.
  const ParagraphFormattingInfo& Values() const { return *Info(); }

  void SetAlignment(RichTextParagraphAlignment value);
  void SetLeftIndent(int32_t value);
  void SetRightIndent(int32_t value);
  void SetSpacingBefore(int32_t value);
  void SetSpacingAfter(int32_t value);
  // Call this before SetLineSpacing when both change. In the other order the reset that comes with
  // the kind discards the value just written.
  void SetLineSpacingType(RichTextParagraphLineSpacing value);
  void SetLineSpacing(float value);
  // The same order applies as for line spacing: the kind first, then SetFirstLineIndent.
  void SetFirstLineIndentType(RichTextParagraphFirstLineIndent value);
  void SetFirstLineIndent(int32_t value);
  void SetSuppressHyphenation(bool value);
  void SetSuppressLineNumbers(bool value);
  void SetContextualSpacing(bool value);
  void SetPageBreakBefore(bool value);
  void SetBeforeAutoSpacing(bool value);
  void SetAfterAutoSpacing(bool value);
  void SetKeepWithNext(bool value);
  void SetKeepLinesTogether(bool value);
  void SetWidowOrphanControl(bool value);
  void SetOutlineLevel(int32_t value);
  void SetBackColor(AlphaColor value);
  void SetLeftBorder(const BorderInfo& value);
  void SetRightBorder(const BorderInfo& value);
  void SetTopBorder(const BorderInfo& value);
  void SetBottomBorder(const BorderInfo& value);

 protected:
  bool EqualsForDifferentDocumentModel(
      const IndexBasedObjectT<ParagraphFormattingInfo, ParagraphFormattingOptions>& other)
      const override;

 private:
  bool IsChangeAllowed() const;
  void SetUse(Option option);
};

// The two predefined records over the document's default info.
class DefaultParagraphFormattingBase : public ParagraphFormattingBase {
 public:
  using ParagraphFormattingBase::ParagraphFormattingBase;
};

// Item 0: the document default of the plain-text switch when the cache was built.
class ParagraphFormattingInfoCache : public UniqueItemsCache<ParagraphFormattingInfo> {
 public:
  using UniqueItemsCache::UniqueItemsCache;

 protected:
  // The switch is read through this call, while the cache is being filled. A plain-text load
  // therefore has to turn it on before the document's info cache is built; flipping it afterwards
  // leaves item 0 as it is.
  std::unique_ptr<ParagraphFormattingInfo> CreateDefaultItem(
      const IDocumentModelUnitConverter* unitConverter) override {
    return ParagraphFormattingInfo::CreateDefaultItem(unitConverter);
  }
};

// Items 0 (nothing set) and 1 (everything set) over the info cache's default.
class ParagraphFormattingCache : public UniqueItemsCache<ParagraphFormattingBase> {
 public:
  ParagraphFormattingCache(CustomDocumentModel* documentModel,
                           ParagraphFormattingInfoCache& infoCache);
  // Item 0 sets no option, but its info is still complete, so it supplies the value of a field
  // that no level has set. The cache must have been initialised, as the item is dereferenced at
  // once.
  const ParagraphFormattingInfo& DefaultInfo() { return *GetItem(0).Info(); }
  // Virtual so that a derived cache can start from other document defaults.
  virtual std::unique_ptr<ParagraphFormattingInfo> CreateDefaultParagraphFormattingInfo(
      CustomDocumentModel* documentModel);

 protected:
  // Overridden because this cache begins with two fixed records, where the one-item hook below
  // could supply only one. Their positions are relied on: DefaultInfo reads item 0.
  void InitItems(const IDocumentModelUnitConverter* unitConverter) override;
  std::unique_ptr<ParagraphFormattingBase> CreateDefaultItem(
      const IDocumentModelUnitConverter*) override {
    // Null because the predefined records come from InitItems; the result must not be added to the
    // cache or dereferenced.
    return nullptr;
  }

 private:
  // A reference, not a copy, so the info cache has to be created before this cache and outlive it.
  ParagraphFormattingInfoCache& infoCache_;
};

// Finer than the use options: LineSpacingType and LineSpacing are separate changes although they
// share one option, and so are the two first-line indent entries. ParagraphStyle, BatchUpdate and
// NumberingListIndex have no option at all, so the two enums cannot be converted by number.
enum class ParagraphFormattingChangeType : uint8_t {
  None,
  Alignment,
  LeftIndent,
  RightIndent,
  SpacingBefore,
  SpacingAfter,
  LineSpacingType,
  LineSpacing,
  FirstLineIndentType,
  FirstLineIndent,
  SuppressHyphenation,
  SuppressLineNumbers,
  ContextualSpacing,
  PageBreakBefore,
  BeforeAutoSpacing,
  AfterAutoSpacing,
  KeepWithNext,
  KeepLinesTogether,
  WidowOrphanControl,
  OutlineLevel,
  BackColor,
  ParagraphStyle,
  BatchUpdate,
  NumberingListIndex,
  LeftBorder,
  RightBorder,
  TopBorder,
  BottomBorder,
};

DocumentModelChangeActions GetParagraphFormattingChangeActions(
    ParagraphFormattingChangeType changeType);

// Implemented by whatever owns paragraph properties (a paragraph, a list level, a style,
// the document model for its defaults).
class IParagraphPropertiesContainer {
 public:
  virtual ~IParagraphPropertiesContainer() = default;
  // Must not be null.
  virtual CustomPieceTable* GetPropertiesPieceTable() = 0;
  // The owner makes the history item because it knows how its properties can be found again at
  // undo. For a paragraph, ParagraphParagraphPropertiesChangedHistoryItem does so by paragraph
  // index.
  virtual std::unique_ptr<IndexChangedHistoryItemCore>
  CreateParagraphPropertiesChangedHistoryItem() = 0;
  virtual void OnParagraphPropertiesChanged() = 0;
};

// Needed ahead of its definition: ParagraphProperties takes it by reference in CopyFrom, while the
// class itself is built from ParagraphProperties.
class MergedParagraphProperties;

// The paragraph properties of a paragraph, style, list level or the document defaults.
class ParagraphProperties : public RichTextIndexBasedObject<ParagraphFormattingBase> {
 public:
  using Option = RichTextUsedParagraphFormattingOption;
  // core::ArgumentNullException for "DocumentModelPart" when the owner has no story.
  explicit ParagraphProperties(IParagraphPropertiesContainer* owner);

  IParagraphPropertiesContainer* Owner() const { return owner_; }
  // Two steps: the first Info is the cached record at the current index, the second the value
  // inside it. The getters below read that value without looking at the options, so they return
  // something even for a field this level does not set; the matching Use method tells the two
  // cases apart.
  const ParagraphFormattingInfo& Values() const { return *Info().Info(); }

  RichTextParagraphAlignment Alignment() const { return Values().Alignment(); }
  int32_t LeftIndent() const { return Values().LeftIndent(); }
  int32_t RightIndent() const { return Values().RightIndent(); }
  int32_t SpacingBefore() const { return Values().SpacingBefore(); }
  int32_t SpacingAfter() const { return Values().SpacingAfter(); }
  RichTextParagraphLineSpacing LineSpacingType() const { return Values().LineSpacingType(); }
  float LineSpacing() const { return Values().LineSpacing(); }
  RichTextParagraphFirstLineIndent FirstLineIndentType() const {
    return Values().FirstLineIndentType();
  }
  int32_t FirstLineIndent() const { return Values().FirstLineIndent(); }
  bool SuppressHyphenation() const { return Values().SuppressHyphenation(); }
  bool SuppressLineNumbers() const { return Values().SuppressLineNumbers(); }
  bool ContextualSpacing() const { return Values().ContextualSpacing(); }
  bool PageBreakBefore() const { return Values().PageBreakBefore(); }
  bool BeforeAutoSpacing() const { return Values().BeforeAutoSpacing(); }
  bool AfterAutoSpacing() const { return Values().AfterAutoSpacing(); }
  bool KeepWithNext() const { return Values().KeepWithNext(); }
  bool KeepLinesTogether() const { return Values().KeepLinesTogether(); }
  bool WidowOrphanControl() const { return Values().WidowOrphanControl(); }
  int32_t OutlineLevel() const { return Values().OutlineLevel(); }
  AlphaColor BackColor() const { return Values().BackColor(); }
  const BorderInfo& LeftBorder() const { return Values().LeftBorder(); }
  const BorderInfo& RightBorder() const { return Values().RightBorder(); }
  const BorderInfo& TopBorder() const { return Values().TopBorder(); }
  const BorderInfo& BottomBorder() const { return Values().BottomBorder(); }

  void SetAlignment(RichTextParagraphAlignment value);
  void SetLeftIndent(int32_t value);
  void SetRightIndent(int32_t value);
  void SetSpacingBefore(int32_t value);
  void SetSpacingAfter(int32_t value);
  void SetLineSpacingType(RichTextParagraphLineSpacing value);
  void SetLineSpacing(float value);
  void SetFirstLineIndentType(RichTextParagraphFirstLineIndent value);
  void SetFirstLineIndent(int32_t value);
  void SetSuppressHyphenation(bool value);
  void SetSuppressLineNumbers(bool value);
  void SetContextualSpacing(bool value);
  void SetPageBreakBefore(bool value);
  void SetBeforeAutoSpacing(bool value);
  void SetAfterAutoSpacing(bool value);
  void SetKeepWithNext(bool value);
  void SetKeepLinesTogether(bool value);
  void SetWidowOrphanControl(bool value);
  void SetOutlineLevel(int32_t value);
  void SetBackColor(AlphaColor value);
  void SetLeftBorder(const BorderInfo& value);
  void SetRightBorder(const BorderInfo& value);
  void SetTopBorder(const BorderInfo& value);
  void SetBottomBorder(const BorderInfo& value);

  bool UseVal(Option option) const { return Info().UseVal(option); }
  bool UseAlignment() const { return UseVal(Option::UseAlignment); }
  bool UseLeftIndent() const { return UseVal(Option::UseLeftIndent); }
  bool UseRightIndent() const { return UseVal(Option::UseRightIndent); }
  bool UseSpacingBefore() const { return UseVal(Option::UseSpacingBefore); }
  bool UseSpacingAfter() const { return UseVal(Option::UseSpacingAfter); }
  bool UseLineSpacing() const { return UseVal(Option::UseLineSpacing); }
  // Answers from the same option as UseLineSpacing, so the kind and the value are set or left
  // unset together and a value never gets paired with another level's kind.
  bool UseLineSpacingType() const { return UseVal(Option::UseLineSpacing); }
  bool UseFirstLineIndent() const { return UseVal(Option::UseFirstLineIndent); }
  // Shares UseFirstLineIndent in the same way, which keeps a length together with its Indented or
  // Hanging kind.
  bool UseFirstLineIndentType() const { return UseVal(Option::UseFirstLineIndent); }
  bool UseSuppressHyphenation() const { return UseVal(Option::UseSuppressHyphenation); }
  bool UseSuppressLineNumbers() const { return UseVal(Option::UseSuppressLineNumbers); }
  bool UseContextualSpacing() const { return UseVal(Option::UseContextualSpacing); }
  bool UsePageBreakBefore() const { return UseVal(Option::UsePageBreakBefore); }
  bool UseBeforeAutoSpacing() const { return UseVal(Option::UseBeforeAutoSpacing); }
  bool UseAfterAutoSpacing() const { return UseVal(Option::UseAfterAutoSpacing); }
  bool UseKeepWithNext() const { return UseVal(Option::UseKeepWithNext); }
  bool UseKeepLinesTogether() const { return UseVal(Option::UseKeepLinesTogether); }
  bool UseWidowOrphanControl() const { return UseVal(Option::UseWidowOrphanControl); }
  bool UseOutlineLevel() const { return UseVal(Option::UseOutlineLevel); }
  bool UseBackColor() const { return UseVal(Option::UseBackColor); }
  bool UseLeftBorder() const { return UseVal(Option::UseLeftBorder); }
  bool UseRightBorder() const { return UseVal(Option::UseRightBorder); }
  bool UseTopBorder() const { return UseVal(Option::UseTopBorder); }
  bool UseBottomBorder() const { return UseVal(Option::UseBottomBorder); }

  using RichTextIndexBasedObject::CopyFrom;
  // The using declaration above keeps the base class overloads callable; without it this one would
  // hide them.
  void CopyFrom(const MergedParagraphProperties& merged);
  virtual void Merge(const ParagraphProperties& other);
  void Reset();
  void ResetAllUse();
  // The mask joins values of ParagraphFormattingOptions::Mask. Alignment (0x1) with back colour
  // (0x20000), for example, is 0x20001.
  void ResetUse(uint32_t mask);
  // Index equality within a document, record equality across documents.
  bool Equals(const ParagraphProperties& other) const;
  // An index identifies a record within one document's cache only, so compare these hashes among
  // properties of the same document.
  size_t GetHashCode() const { return static_cast<size_t>(Index()); }

  static void ApplyPropertiesDiff(ParagraphProperties& target,
                                  const ParagraphFormattingInfo& targetMergedInfo,
                                  const ParagraphFormattingInfo& sourceMergedInfo);

  IObtainAffectedRangeListener* GetObtainAffectedRangeListener() override;

 protected:
  // Each applies the record's border setter and answers the border's change actions.
  virtual DocumentModelChangeActions SetLeftBorderCore(ParagraphFormattingBase& record,
                                                       const BorderInfo& value);
  virtual DocumentModelChangeActions SetRightBorderCore(ParagraphFormattingBase& record,
                                                        const BorderInfo& value);
  virtual DocumentModelChangeActions SetTopBorderCore(ParagraphFormattingBase& record,
                                                      const BorderInfo& value);
  virtual DocumentModelChangeActions SetBottomBorderCore(ParagraphFormattingBase& record,
                                                         const BorderInfo& value);

  std::unique_ptr<IndexChangedHistoryItemCore> CreateIndexChangedHistoryItem() override;
  UniqueItemsCache<ParagraphFormattingBase>& GetCache(
      CustomDocumentModel* documentModel) const override;
  void OnIndexChanged() override;
  DocumentModelChangeActions GetBatchUpdateChangeActions() const override;

 private:
  // V is deduced from both the value and the setter's parameter, and the two must agree exactly.
  // An int32_t passed with SetLeftIndent gives int32_t twice; a border setter takes a const
  // reference, for which the two deductions differ unless V is spelled out.
  template <typename V>
  void Change(ParagraphFormattingChangeType changeType, const V& value,
              void (ParagraphFormattingBase::*set)(V));
  void ReplaceRecord(const ParagraphFormattingInfo& info, ParagraphFormattingOptions options);

  // Not owned: the class declares no destructor that would delete it. The owner has to outlive its
  // properties.
  IParagraphPropertiesContainer* owner_;
};

class MergedParagraphProperties
    : public MergedProperties<ParagraphFormattingInfo, ParagraphFormattingOptions> {
 public:
  MergedParagraphProperties() = default;
  // Starts the accumulator from one level; further levels are then added with Merge.
  explicit MergedParagraphProperties(const ParagraphProperties& properties);
  MergedParagraphProperties(const ParagraphFormattingInfo& info, ParagraphFormattingOptions options)
      : MergedProperties(info, options) {}
  // Passes the other accumulator's values and options through the ordinary constructor. With
  // assignment deleted, an existing accumulator can change by merging but cannot be overwritten by
  // another.
  MergedParagraphProperties(const MergedParagraphProperties& other)
      : MergedProperties(other.Info(), other.Options()) {}
  MergedParagraphProperties& operator=(const MergedParagraphProperties&) = delete;

  void Merge(const ParagraphProperties& properties);
  // Unpacks the other accumulator and forwards to the overload below, so that merging has its
  // rules in one place.
  void Merge(const MergedParagraphProperties& other) { Merge(other.Info(), other.Options()); }
  void Merge(const ParagraphFormattingInfo& info, ParagraphFormattingOptions options);
};

// What a paragraph caches of its merged paragraph properties; -1 when empty.
class ParagraphMergedParagraphPropertiesCachedResult {
 public:
  // The four indexes tell which sources the merged result was built from. The getter does not
  // check them, so the caller has to compare them with the paragraph's current ones before using
  // the result.
  int32_t TableStyleParagraphPropertiesIndex = -1;
  int32_t OwnListLevelParagraphPropertiesIndex = -1;
  int32_t ParagraphPropertiesIndex = -1;
  int32_t ParagraphStyleIndex = -1;
  // Null until a result has been stored. The pointer is only borrowed and becomes invalid at the
  // next SetMergedParagraphProperties or when this object is destroyed.
  const MergedParagraphProperties* GetMergedParagraphProperties() const { return merged_.get(); }
  // Takes ownership and destroys the previous result. The indexes are not touched, so they have to
  // be updated along with it.
  void SetMergedParagraphProperties(std::unique_ptr<MergedParagraphProperties> value) {
    merged_ = std::move(value);
  }

 private:
  std::unique_ptr<MergedParagraphProperties> merged_;
};

// A story's paragraph as the formatting history items reach it; the story's paragraph
// classes implement it.
class IFormattedParagraph {
 public:
  virtual ~IFormattedParagraph() = default;
  // Returns a reference, so an implementing class must have properties to give whenever it is
  // asked.
  virtual ParagraphProperties& GetParagraphProperties() = 0;
};

// A paragraph's property change, naming the paragraph by its index so that it survives
// the paragraph object being replaced.
class ParagraphParagraphPropertiesChangedHistoryItem : public IndexChangedHistoryItemCore {
 public:
  ParagraphParagraphPropertiesChangedHistoryItem(CustomPieceTable* pieceTable,
                                                 int32_t paragraphIndex)
      : IndexChangedHistoryItemCore(pieceTable), ParagraphIndex(paragraphIndex) {}
  // The internal error when the paragraph at the index carries no paragraph properties.
  IndexBasedObject* GetObject() const override;

  // Points to the right paragraph only while the story has the same paragraph order as when the
  // item was recorded, which undoing later changes first restores.
  int32_t ParagraphIndex;
};

}  // namespace qv::wp
