// Character formatting: the immutable character value with its packed word, the use
// options saying which of its fields a level sets, the cached record joining both, the
// two caches, the undoable character properties of runs and styles, the merge
// accumulator that resolves effective formatting, and the change actions of each
// kind of character change.
#pragma once

#include <cstdint>
#include <memory>

#include "core/strings.h"
#include "platform/fonts/font_description.h"
#include "wordprocessor/model/base/change_actions.h"
#include "wordprocessor/model/base/value_storage.h"
#include "wordprocessor/model/formatting/pattern_lines.h"
#include "wordprocessor/model/units/typed_values.h"

namespace qv::wp {

class CustomTableCell;

enum class CharacterFormattingScript : uint8_t { Normal, Subscript, Superscript };

// The uniform access to the 16 character fields (info, record and properties).
class ICharacterProperties {
 public:
  virtual ~ICharacterProperties() = default;
  virtual bool AllCaps() const = 0;
  virtual AlphaColor BackColor() const = 0;
  virtual int32_t DoubleFontSize() const = 0;
  virtual bool FontBold() const = 0;
  virtual AlphaColor ForeColor() const = 0;
  virtual bool FontItalic() const = 0;
  virtual const String& FontName() const = 0;
  virtual RichTextUnderlineType FontUnderlineType() const = 0;
  virtual RichTextStrikeoutType FontStrikeoutType() const = 0;
  virtual bool Hidden() const = 0;
  virtual bool NoProof() const = 0;
  virtual CharacterFormattingScript Script() const = 0;
  virtual AlphaColor StrikeoutColor() const = 0;
  virtual bool StrikeoutWordsOnly() const = 0;
  virtual AlphaColor UnderlineColor() const = 0;
  virtual bool UnderlineWordsOnly() const = 0;
  virtual void SetAllCaps(bool value) = 0;
  virtual void SetBackColor(AlphaColor value) = 0;
  virtual void SetDoubleFontSize(int32_t value) = 0;
  virtual void SetFontBold(bool value) = 0;
  virtual void SetForeColor(AlphaColor value) = 0;
  virtual void SetFontItalic(bool value) = 0;
  virtual void SetFontName(const String& value) = 0;
  virtual void SetFontUnderlineType(RichTextUnderlineType value) = 0;
  virtual void SetFontStrikeoutType(RichTextStrikeoutType value) = 0;
  virtual void SetHidden(bool value) = 0;
  virtual void SetNoProof(bool value) = 0;
  virtual void SetScript(CharacterFormattingScript value) = 0;
  virtual void SetStrikeoutColor(AlphaColor value) = 0;
  virtual void SetStrikeoutWordsOnly(bool value) = 0;
  virtual void SetUnderlineColor(AlphaColor value) = 0;
  virtual void SetUnderlineWordsOnly(bool value) = 0;
};

// The character value. All flags, kinds and the size share one 32-bit word:
// bits 0-4 underline, 5-6 strikeout, 7-8 script, 9 bold, 10 italic, 11 all caps,
// 12 underline words only, 13 strikeout words only, 14 hidden, 15 no proof,
// 16-31 the size in half-points.
class CharacterFormattingInfo : public CloneableOf<CharacterFormattingInfo>,
                                public ICharacterProperties {
 public:
  static constexpr uint32_t kUnderlineMask = 0x1F;
  static constexpr uint32_t kStrikeoutMask = 0x60;
  static constexpr uint32_t kScriptMask = 0x180;
  static constexpr uint32_t kBoldBit = 1u << 9;
  static constexpr uint32_t kItalicBit = 1u << 10;
  static constexpr uint32_t kAllCapsBit = 1u << 11;
  static constexpr uint32_t kUnderlineWordsOnlyBit = 1u << 12;
  static constexpr uint32_t kStrikeoutWordsOnlyBit = 1u << 13;
  static constexpr uint32_t kHiddenBit = 1u << 14;
  static constexpr uint32_t kNoProofBit = 1u << 15;
  // The editor's default size, 11 pt.
  static constexpr int32_t kDefaultDoubleFontSize = 22;

  CharacterFormattingInfo() = default;
  // "Calibri", 22 half-points: the document's default info.
  static std::unique_ptr<CharacterFormattingInfo> CreateDefaultItem();

  uint32_t PackedValues() const { return packedValues_; }

  bool AllCaps() const override { return packedValues_ & kAllCapsBit; }
  AlphaColor BackColor() const override { return backColor_; }
  int32_t DoubleFontSize() const override { return static_cast<int32_t>(packedValues_ >> 16); }
  bool FontBold() const override { return packedValues_ & kBoldBit; }
  AlphaColor ForeColor() const override { return foreColor_; }
  bool FontItalic() const override { return packedValues_ & kItalicBit; }
  const String& FontName() const override { return fontName_; }
  RichTextUnderlineType FontUnderlineType() const override {
    return static_cast<RichTextUnderlineType>(packedValues_ & kUnderlineMask);
  }
  RichTextStrikeoutType FontStrikeoutType() const override {
    return static_cast<RichTextStrikeoutType>((packedValues_ & kStrikeoutMask) >> 5);
  }
  bool Hidden() const override { return packedValues_ & kHiddenBit; }
  bool NoProof() const override { return packedValues_ & kNoProofBit; }
  CharacterFormattingScript Script() const override {
    return static_cast<CharacterFormattingScript>((packedValues_ & kScriptMask) >> 7);
  }
  AlphaColor StrikeoutColor() const override { return strikeoutColor_; }
  bool StrikeoutWordsOnly() const override { return packedValues_ & kStrikeoutWordsOnlyBit; }
  AlphaColor UnderlineColor() const override { return underlineColor_; }
  bool UnderlineWordsOnly() const override { return packedValues_ & kUnderlineWordsOnlyBit; }

  void SetAllCaps(bool value) override { SetBit(kAllCapsBit, value); }
  void SetBackColor(AlphaColor value) override { backColor_ = value; }
  // Keeps the low 16 bits.
  void SetDoubleFontSize(int32_t value) override {
    packedValues_ = (packedValues_ & 0xFFFF) | (static_cast<uint32_t>(value) << 16);
  }
  void SetFontBold(bool value) override { SetBit(kBoldBit, value); }
  void SetForeColor(AlphaColor value) override { foreColor_ = value; }
  void SetFontItalic(bool value) override { SetBit(kItalicBit, value); }
  void SetFontName(const String& value) override { fontName_ = value; }
  // A kind beyond the table fits the field but has no line: the argument error.
  void SetFontUnderlineType(RichTextUnderlineType value) override;
  // Only None, Single and Double; the argument error for anything else.
  void SetFontStrikeoutType(RichTextStrikeoutType value) override;
  void SetHidden(bool value) override { SetBit(kHiddenBit, value); }
  void SetNoProof(bool value) override { SetBit(kNoProofBit, value); }
  void SetScript(CharacterFormattingScript value) override {
    packedValues_ =
        (packedValues_ & ~kScriptMask) | ((static_cast<uint32_t>(value) << 7) & kScriptMask);
  }
  void SetStrikeoutColor(AlphaColor value) override { strikeoutColor_ = value; }
  void SetStrikeoutWordsOnly(bool value) override { SetBit(kStrikeoutWordsOnlyBit, value); }
  void SetUnderlineColor(AlphaColor value) override { underlineColor_ = value; }
  void SetUnderlineWordsOnly(bool value) override { SetBit(kUnderlineWordsOnlyBit, value); }

  void CopyFrom(const Cloneable& source) override;
  // The packed word and the colours equal, the font names equal without regard to case.
  bool Equals(const Cloneable& other) const override;
  // ((ForeColor shl 8) xor PackedWord xor (BackColor shl 8)) xor the ELF hash of the
  // case-folded font name (names over 512 characters hash as empty).
  size_t GetHashCode() const override;

 private:
  void SetBit(uint32_t bit, bool value) {
    packedValues_ = value ? (packedValues_ | bit) : (packedValues_ & ~bit);
  }

  uint32_t packedValues_ = 0;
  AlphaColor backColor_ = 0x00FFFFFF;
  AlphaColor foreColor_ = 0;
  AlphaColor strikeoutColor_ = 0;
  AlphaColor underlineColor_ = 0;
  String fontName_;
};

// Font names are equal without regard to case (full Unicode case folding).
bool FontNamesEqual(StringView a, StringView b);
// The ELF hash of the case-folded name; names over 512 characters hash as empty.
uint32_t FontNameHash(StringView name);

enum class RichTextUsedCharacterFormattingOption : uint8_t {
  UseFontName,
  UseDoubleFontSize,
  UseFontBold,
  UseFontItalic,
  UseFontStrikeoutType,
  UseFontUnderlineType,
  UseAllCaps,
  UseForeColor,
  UseBackColor,
  UseUnderlineColor,
  UseStrikeoutColor,
  UseUnderlineWordsOnly,
  UseStrikeoutWordsOnly,
  UseScript,
  UseHidden,
  UseNoProof,
};

// Which fields a level sets: bit n is option n.
struct CharacterFormattingOptions {
  using Option = RichTextUsedCharacterFormattingOption;
  uint16_t Value = 0;

  constexpr CharacterFormattingOptions() = default;
  constexpr explicit CharacterFormattingOptions(uint16_t value) : Value(value) {}
  static constexpr CharacterFormattingOptions EmptyOptions() {
    return CharacterFormattingOptions(0);
  }
  static constexpr CharacterFormattingOptions AllOptions() {
    return CharacterFormattingOptions(0xFFFF);
  }
  static constexpr uint16_t Mask(Option option) {
    return static_cast<uint16_t>(1u << static_cast<unsigned>(option));
  }

  // Options above 15 are ignored and read as not set.
  constexpr bool GetValue(Option option) const {
    return static_cast<unsigned>(option) < 16 && (Value & Mask(option)) != 0;
  }
  constexpr void SetValue(Option option, bool value) {
    if (static_cast<unsigned>(option) >= 16) return;
    Value = value ? static_cast<uint16_t>(Value | Mask(option))
                  : static_cast<uint16_t>(Value & ~Mask(option));
  }
  constexpr void ResetUse(uint16_t mask) { Value = static_cast<uint16_t>(Value & ~mask); }
  constexpr void Init() { Value = 0; }
  constexpr size_t GetHashCode() const { return Value; }
  constexpr bool operator==(const CharacterFormattingOptions&) const = default;
};

// The cache item: an info with the options of its level. Setters refuse to change
// anything while the document disallows character formatting.
class CharacterFormattingBase
    : public CloneableOf<CharacterFormattingBase,
                         IndexBasedObjectB<CharacterFormattingInfo, CharacterFormattingOptions>>,
      public ICharacterProperties {
 public:
  using Option = RichTextUsedCharacterFormattingOption;
  CharacterFormattingBase() = default;
  CharacterFormattingBase(CustomPieceTable* pieceTable, CharacterFormattingOptions options,
                          const CharacterFormattingInfo* info, CustomDocumentModel* documentModel)
      : CloneableOf(pieceTable, documentModel, info, options) {}

  void CopyFrom(const Cloneable& source) override;
  void CopyFrom(const CharacterFormattingInfo& info, CharacterFormattingOptions options) {
    SetOptions(options);
    ReplaceInfo(info);
  }
  // Options equal and infos equal (default records count as the same class).
  bool Equals(const Cloneable& other) const override;
  size_t GetHashCode() const override;
  void ResetUse(uint16_t mask) {
    CharacterFormattingOptions o = Options();
    o.ResetUse(mask);
    SetOptions(o);
  }
  bool UseVal(Option option) const { return Options().GetValue(option); }

  bool AllCaps() const override { return Info()->AllCaps(); }
  AlphaColor BackColor() const override { return Info()->BackColor(); }
  int32_t DoubleFontSize() const override { return Info()->DoubleFontSize(); }
  bool FontBold() const override { return Info()->FontBold(); }
  AlphaColor ForeColor() const override { return Info()->ForeColor(); }
  bool FontItalic() const override { return Info()->FontItalic(); }
  const String& FontName() const override { return Info()->FontName(); }
  RichTextUnderlineType FontUnderlineType() const override { return Info()->FontUnderlineType(); }
  RichTextStrikeoutType FontStrikeoutType() const override { return Info()->FontStrikeoutType(); }
  bool Hidden() const override { return Info()->Hidden(); }
  bool NoProof() const override { return Info()->NoProof(); }
  CharacterFormattingScript Script() const override { return Info()->Script(); }
  AlphaColor StrikeoutColor() const override { return Info()->StrikeoutColor(); }
  bool StrikeoutWordsOnly() const override { return Info()->StrikeoutWordsOnly(); }
  AlphaColor UnderlineColor() const override { return Info()->UnderlineColor(); }
  bool UnderlineWordsOnly() const override { return Info()->UnderlineWordsOnly(); }

  void SetAllCaps(bool value) override;
  void SetBackColor(AlphaColor value) override;
  void SetDoubleFontSize(int32_t value) override;
  void SetFontBold(bool value) override;
  void SetForeColor(AlphaColor value) override;
  void SetFontItalic(bool value) override;
  // Compared exactly (case-sensitive) here.
  void SetFontName(const String& value) override;
  void SetFontUnderlineType(RichTextUnderlineType value) override;
  void SetFontStrikeoutType(RichTextStrikeoutType value) override;
  void SetHidden(bool value) override;
  void SetNoProof(bool value) override;
  void SetScript(CharacterFormattingScript value) override;
  void SetStrikeoutColor(AlphaColor value) override;
  void SetStrikeoutWordsOnly(bool value) override;
  void SetUnderlineColor(AlphaColor value) override;
  void SetUnderlineWordsOnly(bool value) override;

 protected:
  bool EqualsForDifferentDocumentModel(
      const IndexBasedObjectT<CharacterFormattingInfo, CharacterFormattingOptions>& other)
      const override;

 private:
  bool IsChangeAllowed() const;
  // Stores through `store` unless the value is current with its bit set.
  template <typename V, typename Get, typename Set>
  void SetField(Option option, const V& value, Get get, Set set);
};

// The two predefined records (items 0 and 1) over the document's default info. Their
// clones are ordinary records.
class DefaultCharacterFormattingBase : public CharacterFormattingBase {
 public:
  using CharacterFormattingBase::CharacterFormattingBase;
};

class CharacterFormattingInfoCache : public UniqueItemsCache<CharacterFormattingInfo> {
 public:
  using UniqueItemsCache::UniqueItemsCache;

 protected:
  std::unique_ptr<CharacterFormattingInfo> CreateDefaultItem(
      const IDocumentModelUnitConverter*) override {
    return CharacterFormattingInfo::CreateDefaultItem();
  }
};

// Items 0 (nothing set) and 1 (everything set), both over the info cache's default.
class CharacterFormattingCache : public UniqueItemsCache<CharacterFormattingBase> {
 public:
  CharacterFormattingCache(CustomDocumentModel* documentModel,
                           CharacterFormattingInfoCache& infoCache);

 protected:
  void InitItems(const IDocumentModelUnitConverter* unitConverter) override;
  std::unique_ptr<CharacterFormattingBase> CreateDefaultItem(
      const IDocumentModelUnitConverter*) override {
    return nullptr;
  }

 private:
  CharacterFormattingInfoCache& infoCache_;
};

enum class CharacterFormattingChangeType : uint8_t {
  None,
  FontName,
  FontSize,
  FontBold,
  FontItalic,
  FontUnderlineType,
  FontStrikeoutType,
  AllCaps,
  ForeColor,
  BackColor,
  UnderlineColor,
  StrikeoutColor,
  UnderlineWordsOnly,
  StrikeoutWordsOnly,
  Script,
  CharacterStyle,
  Hidden,
  NoProof,
  BatchUpdate,
};

DocumentModelChangeActions GetCharacterFormattingChangeActions(
    CharacterFormattingChangeType changeType);

// Implemented by whatever owns character properties (a run, a character style, a
// paragraph style).
class ICharacterPropertiesContainer {
 public:
  virtual ~ICharacterPropertiesContainer() = default;
  // Must not be null.
  virtual CustomPieceTable* GetPropertiesPieceTable() = 0;
  virtual std::unique_ptr<IndexChangedHistoryItemCore>
  CreateCharacterPropertiesChangedHistoryItem() = 0;
  virtual void OnCharacterPropertiesChanged() = 0;
  // The container as the listener that reports the range its properties' changes affect,
  // or null when it is none.
  virtual IObtainAffectedRangeListener* AsObtainAffectedRangeListener() {
    return dynamic_cast<IObtainAffectedRangeListener*>(this);
  }
};

class MergedCharacterProperties;

// The character properties of a run or style: an index into the document's character
// formatting cache, changed undoably.
class CharacterProperties : public RichTextIndexBasedObject<CharacterFormattingBase>,
                            public ICharacterProperties {
 public:
  using Option = RichTextUsedCharacterFormattingOption;
  // core::ArgumentNullException for "DocumentModelPart" when the owner has no story.
  explicit CharacterProperties(ICharacterPropertiesContainer* owner);

  ICharacterPropertiesContainer* Owner() const { return owner_; }

  bool AllCaps() const override { return Info().AllCaps(); }
  AlphaColor BackColor() const override { return Info().BackColor(); }
  int32_t DoubleFontSize() const override { return Info().DoubleFontSize(); }
  bool FontBold() const override { return Info().FontBold(); }
  AlphaColor ForeColor() const override { return Info().ForeColor(); }
  bool FontItalic() const override { return Info().FontItalic(); }
  const String& FontName() const override { return Info().FontName(); }
  RichTextUnderlineType FontUnderlineType() const override { return Info().FontUnderlineType(); }
  RichTextStrikeoutType FontStrikeoutType() const override { return Info().FontStrikeoutType(); }
  bool Hidden() const override { return Info().Hidden(); }
  bool NoProof() const override { return Info().NoProof(); }
  CharacterFormattingScript Script() const override { return Info().Script(); }
  AlphaColor StrikeoutColor() const override { return Info().StrikeoutColor(); }
  bool StrikeoutWordsOnly() const override { return Info().StrikeoutWordsOnly(); }
  AlphaColor UnderlineColor() const override { return Info().UnderlineColor(); }
  bool UnderlineWordsOnly() const override { return Info().UnderlineWordsOnly(); }

  void SetAllCaps(bool value) override;
  void SetBackColor(AlphaColor value) override;
  // The internal error for a negative size.
  void SetDoubleFontSize(int32_t value) override;
  void SetFontBold(bool value) override;
  void SetForeColor(AlphaColor value) override;
  void SetFontItalic(bool value) override;
  void SetFontName(const String& value) override;
  void SetFontUnderlineType(RichTextUnderlineType value) override;
  void SetFontStrikeoutType(RichTextStrikeoutType value) override;
  void SetHidden(bool value) override;
  void SetNoProof(bool value) override;
  void SetScript(CharacterFormattingScript value) override;
  void SetStrikeoutColor(AlphaColor value) override;
  void SetStrikeoutWordsOnly(bool value) override;
  void SetUnderlineColor(AlphaColor value) override;
  void SetUnderlineWordsOnly(bool value) override;

  bool UseVal(Option option) const { return Info().UseVal(option); }
  bool UseFontName() const { return UseVal(Option::UseFontName); }
  bool UseDoubleFontSize() const { return UseVal(Option::UseDoubleFontSize); }
  bool UseFontBold() const { return UseVal(Option::UseFontBold); }
  bool UseFontItalic() const { return UseVal(Option::UseFontItalic); }
  bool UseFontStrikeoutType() const { return UseVal(Option::UseFontStrikeoutType); }
  bool UseFontUnderlineType() const { return UseVal(Option::UseFontUnderlineType); }
  bool UseAllCaps() const { return UseVal(Option::UseAllCaps); }
  bool UseForeColor() const { return UseVal(Option::UseForeColor); }
  bool UseBackColor() const { return UseVal(Option::UseBackColor); }
  bool UseUnderlineColor() const { return UseVal(Option::UseUnderlineColor); }
  bool UseStrikeoutColor() const { return UseVal(Option::UseStrikeoutColor); }
  bool UseUnderlineWordsOnly() const { return UseVal(Option::UseUnderlineWordsOnly); }
  bool UseStrikeoutWordsOnly() const { return UseVal(Option::UseStrikeoutWordsOnly); }
  bool UseScript() const { return UseVal(Option::UseScript); }
  bool UseHidden() const { return UseVal(Option::UseHidden); }
  bool UseNoProof() const { return UseVal(Option::UseNoProof); }

  using RichTextIndexBasedObject::CopyFrom;
  // The whole record from merged properties, one undoable replacement.
  void CopyFrom(const MergedCharacterProperties& merged);
  // Fields not set here are taken from the other properties where they set them.
  void Merge(const CharacterProperties& other);
  // Back to item 0: default values, nothing set.
  void Reset();
  // Keeps the values, clears every option.
  void ResetAllUse();
  void ResetUse(Option option);
  void ResetUse(uint16_t mask);

  // Sets on `target` every field whose merged value differs between the source and the
  // target (so a copied style looks the same over another document's defaults).
  static void ApplyPropertiesDiff(CharacterProperties& target,
                                  const CharacterFormattingInfo& targetMergedInfo,
                                  const CharacterFormattingInfo& sourceMergedInfo);

  IObtainAffectedRangeListener* GetObtainAffectedRangeListener() override;

 protected:
  std::unique_ptr<IndexChangedHistoryItemCore> CreateIndexChangedHistoryItem() override;
  UniqueItemsCache<CharacterFormattingBase>& GetCache(
      CustomDocumentModel* documentModel) const override;
  void OnIndexChanged() override;
  DocumentModelChangeActions GetBatchUpdateChangeActions() const override;

 private:
  template <typename V, typename Set>
  void SetValue(Option option, CharacterFormattingChangeType changeType, const V& value, Set set);
  void ReplaceRecord(const CharacterFormattingInfo& info, CharacterFormattingOptions options);

  ICharacterPropertiesContainer* owner_;
};

// The effective formatting gathered from several levels: the first level that sets a
// field wins.
class MergedCharacterProperties
    : public MergedProperties<CharacterFormattingInfo, CharacterFormattingOptions> {
 public:
  MergedCharacterProperties() = default;
  explicit MergedCharacterProperties(const CharacterProperties& properties);
  MergedCharacterProperties(const CharacterFormattingInfo& info, CharacterFormattingOptions options)
      : MergedProperties(info, options) {}
  MergedCharacterProperties(const MergedCharacterProperties& other)
      : MergedProperties(other.Info(), other.Options()) {}
  MergedCharacterProperties& operator=(const MergedCharacterProperties&) = delete;

  void Merge(const CharacterProperties& properties);
  void Merge(const MergedCharacterProperties& other) { Merge(other.Info(), other.Options()); }
  void Merge(const CharacterFormattingInfo& info, CharacterFormattingOptions options);
};

// What a paragraph caches of its merged character properties; -1 when empty.
class ParagraphMergedCharacterPropertiesCachedResult {
 public:
  int32_t ParagraphStyleIndex = -1;
  const CustomTableCell* TableCell = nullptr;
  const MergedCharacterProperties* GetMergedCharacterProperties() const { return merged_.get(); }
  void SetMergedCharacterProperties(std::unique_ptr<MergedCharacterProperties> value) {
    merged_ = std::move(value);
  }

 private:
  std::unique_ptr<MergedCharacterProperties> merged_;
};

class RunMergedCharacterPropertiesCachedResult
    : public ParagraphMergedCharacterPropertiesCachedResult {
 public:
  int32_t CharacterStyleIndex = -1;
  int32_t CharacterPropertiesIndex = -1;
};

// Name, size (points x 2, rounded), bold, italic, and Single or None underline and
// strikeout.
void AssignFontToCharacterProperties(ICharacterProperties& target,
                                     const platform::fonts::FontDescription& font);

}  // namespace qv::wp
