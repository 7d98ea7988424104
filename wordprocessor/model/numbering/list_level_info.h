// How the number of one list level is written: the numbering formats, the level's value
// record (start, format, display format string, restart rules, legacy values), its
// per-document cache and the undoable property object a list level holds.
#pragma once

#include <cstdint>
#include <memory>

#include "core/strings.h"
#include "wordprocessor/model/base/change_actions.h"
#include "wordprocessor/model/base/value_storage.h"

namespace qv::wp {

enum class ListNumberAlignment : uint8_t { Left, Center, Right };

// The stored order; shared by list levels, number converters and section numbering.
enum class RichTextNumberingFormat : uint8_t {
  Decimal,
  AIUEOHiragana,
  AIUEOFullWidthHiragana,
  ArabicAbjad,
  ArabicAlpha,
  Bullet,
  CardinalText,
  Chicago,
  ChineseCounting,
  ChineseCountingThousand,
  ChineseLegalSimplified,
  Chosung,
  DecimalEnclosedCircle,
  DecimalEnclosedCircleChinese,
  DecimalEnclosedFullstop,
  DecimalEnclosedParentheses,
  DecimalFullWidth,
  DecimalFullWidth2,
  DecimalHalfWidth,
  DecimalZero,
  Ganada,
  Hebrew1,
  Hebrew2,
  Hex,
  HindiConsonants,
  HindiDescriptive,
  HindiNumbers,
  HindiVowels,
  IdeographDigital,
  IdeographEnclosedCircle,
  IdeographLegalTraditional,
  IdeographTraditional,
  IdeographZodiac,
  IdeographZodiacTraditional,
  Iroha,
  IrohaFullWidth,
  JapaneseCounting,
  JapaneseDigitalTenThousand,
  JapaneseLegal,
  KoreanCounting,
  KoreanDigital,
  KoreanDigital2,
  KoreanLegal,
  LowerLetter,
  LowerRoman,
  None,
  NumberInDash,
  Ordinal,
  OrdinalText,
  RussianLower,
  RussianUpper,
  TaiwaneseCounting,
  TaiwaneseCountingThousand,
  TaiwaneseDigital,
  ThaiDescriptive,
  ThaiLetters,
  ThaiNumbers,
  UpperLetter,
  UpperRoman,
  VietnameseDescriptive,
};
constexpr int kRichTextNumberingFormatCount = 60;

class IReadOnlyListLevelProperties {
 public:
  virtual ~IReadOnlyListLevelProperties() = default;
  virtual int32_t Start() const = 0;
  virtual RichTextNumberingFormat Format() const = 0;
  virtual ListNumberAlignment Alignment() const = 0;
  virtual bool ConvertPreviousLevelNumberingToDecimal() const = 0;
  virtual char16_t Separator() const = 0;
  virtual bool SuppressRestart() const = 0;
  virtual bool SuppressBulletResize() const = 0;
  virtual const String& DisplayFormatString() const = 0;
  virtual int32_t RelativeRestartLevel() const = 0;
  virtual int32_t TemplateCode() const = 0;
  virtual int32_t OriginalLeftIndent() const = 0;
  virtual bool Legacy() const = 0;
  virtual int32_t LegacyIndent() const = 0;
  virtual int32_t LegacySpace() const = 0;
};

// OriginalLeftIndent has no setter here (the numbering indent commands use the property
// object's internal one).
class IListLevelProperties : public IReadOnlyListLevelProperties {
 public:
  virtual void SetStart(int32_t value) = 0;
  virtual void SetFormat(RichTextNumberingFormat value) = 0;
  virtual void SetAlignment(ListNumberAlignment value) = 0;
  virtual void SetConvertPreviousLevelNumberingToDecimal(bool value) = 0;
  virtual void SetSeparator(char16_t value) = 0;
  virtual void SetSuppressRestart(bool value) = 0;
  virtual void SetSuppressBulletResize(bool value) = 0;
  virtual void SetDisplayFormatString(const String& value) = 0;
  virtual void SetRelativeRestartLevel(int32_t value) = 0;
  virtual void SetTemplateCode(int32_t value) = 0;
  virtual void SetLegacy(bool value) = 0;
  virtual void SetLegacyIndent(int32_t value) = 0;
  virtual void SetLegacySpace(int32_t value) = 0;
};

// The value record of a list level. A new info has every field zero; the cache's default
// is InitializeAsDefault. Setters write the field directly (no checks).
class ListLevelInfo : public CloneableOf<ListLevelInfo>, public IListLevelProperties {
 public:
  int32_t Start() const override { return start_; }
  RichTextNumberingFormat Format() const override { return format_; }
  ListNumberAlignment Alignment() const override { return alignment_; }
  bool ConvertPreviousLevelNumberingToDecimal() const override { return convertToDecimal_; }
  char16_t Separator() const override { return separator_; }
  bool SuppressRestart() const override { return suppressRestart_; }
  bool SuppressBulletResize() const override { return suppressBulletResize_; }
  const String& DisplayFormatString() const override { return displayFormatString_; }
  int32_t RelativeRestartLevel() const override { return relativeRestartLevel_; }
  int32_t TemplateCode() const override { return templateCode_; }
  int32_t OriginalLeftIndent() const override { return originalLeftIndent_; }
  bool Legacy() const override { return legacy_; }
  int32_t LegacyIndent() const override { return legacyIndent_; }
  int32_t LegacySpace() const override { return legacySpace_; }
  bool HasTemplateCode() const { return templateCode_ != 0; }

  void SetStart(int32_t value) override { start_ = value; }
  void SetFormat(RichTextNumberingFormat value) override { format_ = value; }
  void SetAlignment(ListNumberAlignment value) override { alignment_ = value; }
  void SetConvertPreviousLevelNumberingToDecimal(bool value) override { convertToDecimal_ = value; }
  void SetSeparator(char16_t value) override { separator_ = value; }
  void SetSuppressRestart(bool value) override { suppressRestart_ = value; }
  void SetSuppressBulletResize(bool value) override { suppressBulletResize_ = value; }
  void SetDisplayFormatString(const String& value) override { displayFormatString_ = value; }
  void SetRelativeRestartLevel(int32_t value) override { relativeRestartLevel_ = value; }
  void SetTemplateCode(int32_t value) override { templateCode_ = value; }
  void SetOriginalLeftIndent(int32_t value) { originalLeftIndent_ = value; }
  void SetLegacy(bool value) override { legacy_ = value; }
  void SetLegacyIndent(int32_t value) override { legacyIndent_ = value; }
  void SetLegacySpace(int32_t value) override { legacySpace_ = value; }

  // Start 1, a tab separator, "%0:s." and restart level 0; everything else zero.
  void InitializeAsDefault();
  void CopyFrom(const Cloneable& source) override;
  // All fourteen fields equal (the display format exactly).
  bool Equals(const Cloneable& other) const override;
  size_t GetHashCode() const override;

 private:
  int32_t start_ = 0;
  RichTextNumberingFormat format_ = RichTextNumberingFormat::Decimal;
  ListNumberAlignment alignment_ = ListNumberAlignment::Left;
  bool convertToDecimal_ = false;
  char16_t separator_ = 0;
  bool suppressRestart_ = false;
  bool suppressBulletResize_ = false;
  String displayFormatString_;
  int32_t relativeRestartLevel_ = 0;
  int32_t templateCode_ = 0;
  int32_t originalLeftIndent_ = 0;
  bool legacy_ = false;
  int32_t legacySpace_ = 0;
  int32_t legacyIndent_ = 0;
};

class ListLevelInfoCache : public UniqueItemsCache<ListLevelInfo> {
 public:
  using UniqueItemsCache::UniqueItemsCache;

 protected:
  std::unique_ptr<ListLevelInfo> CreateDefaultItem(const IDocumentModelUnitConverter*) override;
};

// {Redraw, ResetPrimaryLayout, ResetSecondaryLayout}: what a change of a level's number
// asks of the layout.
DocumentModelChangeActions ListLevelChangeActions();

// The undoable list level values of one level, on the model's main story. Its owner (the
// list level) answers the affected range. Only the full model's cache set holds list
// level infos.
class ListLevelProperties : public RichTextIndexBasedObject<ListLevelInfo>,
                            public IListLevelProperties {
 public:
  // On the model's main story at index 0 (the default info).
  explicit ListLevelProperties(CustomDocumentModel* documentModel);

  // A new object on the same model with this one's index; null for null.
  static std::unique_ptr<ListLevelProperties> Clone(const ListLevelProperties* source);

  int32_t Start() const override { return Info().Start(); }
  RichTextNumberingFormat Format() const override { return Info().Format(); }
  ListNumberAlignment Alignment() const override { return Info().Alignment(); }
  bool ConvertPreviousLevelNumberingToDecimal() const override {
    return Info().ConvertPreviousLevelNumberingToDecimal();
  }
  char16_t Separator() const override { return Info().Separator(); }
  bool SuppressRestart() const override { return Info().SuppressRestart(); }
  bool SuppressBulletResize() const override { return Info().SuppressBulletResize(); }
  const String& DisplayFormatString() const override { return Info().DisplayFormatString(); }
  int32_t RelativeRestartLevel() const override { return Info().RelativeRestartLevel(); }
  int32_t TemplateCode() const override { return Info().TemplateCode(); }
  int32_t OriginalLeftIndent() const override { return Info().OriginalLeftIndent(); }
  bool Legacy() const override { return Info().Legacy(); }
  int32_t LegacyIndent() const override { return Info().LegacyIndent(); }
  int32_t LegacySpace() const override { return Info().LegacySpace(); }

  // The argument error for "Start" below 0; nothing for the current value.
  void SetStart(int32_t value) override;
  void SetFormat(RichTextNumberingFormat value) override;
  void SetAlignment(ListNumberAlignment value) override;
  void SetConvertPreviousLevelNumberingToDecimal(bool value) override;
  void SetSeparator(char16_t value) override;
  void SetSuppressRestart(bool value) override;
  void SetSuppressBulletResize(bool value) override;
  void SetDisplayFormatString(const String& value) override;
  // The argument error for "RestartLevel" below 0.
  void SetRelativeRestartLevel(int32_t value) override;
  // Records the change with no change actions.
  void SetTemplateCode(int32_t value) override;
  void SetLegacy(bool value) override;
  void SetLegacyIndent(int32_t value) override;
  void SetLegacySpace(int32_t value) override;
  // For the numbering indent commands; no change actions.
  void InternalSetOriginalLeftIndent(int32_t value);

 protected:
  UniqueItemsCache<ListLevelInfo>& GetCache(CustomDocumentModel* documentModel) const override;
  DocumentModelChangeActions GetBatchUpdateChangeActions() const override {
    return ListLevelChangeActions();
  }

 private:
  // Compares with the current value, then writes through the property change.
  template <typename V, typename Get, typename Set>
  void SetValue(const V& value, Get get, Set set, bool withActions);
};

}  // namespace qv::wp
