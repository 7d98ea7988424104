// The levels of numbering lists: a full level that owns its number values, paragraph and
// character properties, tabs and an optional paragraph style (what abstract lists are
// made of); an override level that a numbering list holds in place of the abstract
// list's level; and the reference level of a numbering list, which owns nothing and
// forwards to the abstract list's level of the same index, keeping a start override.
#pragma once

#include <cstdint>
#include <memory>

#include "core/strings.h"
#include "wordprocessor/model/base/cached_value.h"
#include "wordprocessor/model/formatting/borders.h"
#include "wordprocessor/model/formatting/character_formatting.h"
#include "wordprocessor/model/formatting/paragraph_formatting.h"
#include "wordprocessor/model/formatting/tab_formatting.h"
#include "wordprocessor/model/numbering/list_level_info.h"

namespace qv::wp {

class DocumentModel;
class ListLevel;
class NumberingList;
class ParagraphStyle;

// What every level answers. The formatting properties read the merged formatting of the
// level that carries it (the level itself, or for a reference level the abstract list's
// level) and write that level's own properties, with history.
class AbstractListLevel {
 public:
  AbstractListLevel() = default;
  AbstractListLevel(const AbstractListLevel&) = delete;
  AbstractListLevel& operator=(const AbstractListLevel&) = delete;
  virtual ~AbstractListLevel() = default;

  virtual ListLevelProperties& GetListLevelProperties() = 0;
  virtual ParagraphProperties& GetParagraphProperties() = 0;
  // Null when no style is bound to the level.
  virtual ParagraphStyle* GetParagraphStyle() = 0;
  virtual CharacterProperties& GetCharacterProperties() = 0;
  // The level shows a bullet: format Bullet, or a display format of one character
  // without placeholders. The formatter's error for a pattern it cannot format.
  virtual bool BulletLevel() = 0;
  virtual TabProperties& Tabs() = 0;
  virtual wp::DocumentModel* GetDocumentModel() = 0;
  virtual bool OverrideStart() const = 0;
  virtual int32_t NewStart() = 0;
  virtual void SetNewStart(int32_t value) = 0;
  virtual int32_t FontCacheIndex() = 0;
  // The level whose properties these are.
  virtual ListLevel& FormattingLevel() = 0;

  // Character formatting.
  int32_t DoubleFontSize();
  void SetDoubleFontSize(int32_t value);
  String FontName();
  void SetFontName(const String& value);
  bool FontBold();
  void SetFontBold(bool value);
  bool FontItalic();
  void SetFontItalic(bool value);
  CharacterFormattingScript Script();
  void SetScript(CharacterFormattingScript value);
  RichTextStrikeoutType FontStrikeoutType();
  void SetFontStrikeoutType(RichTextStrikeoutType value);
  RichTextUnderlineType FontUnderlineType();
  void SetFontUnderlineType(RichTextUnderlineType value);
  bool AllCaps();
  void SetAllCaps(bool value);
  bool UnderlineWordsOnly();
  void SetUnderlineWordsOnly(bool value);
  bool StrikeoutWordsOnly();
  void SetStrikeoutWordsOnly(bool value);
  AlphaColor ForeColor();
  void SetForeColor(AlphaColor value);
  // The one back colour of a level (its character properties').
  AlphaColor BackColor();
  void SetBackColor(AlphaColor value);
  AlphaColor UnderlineColor();
  void SetUnderlineColor(AlphaColor value);
  AlphaColor StrikeoutColor();
  void SetStrikeoutColor(AlphaColor value);
  bool Hidden();
  void SetHidden(bool value);
  bool NoProof();
  void SetNoProof(bool value);

  // Paragraph formatting.
  RichTextParagraphAlignment Alignment();
  void SetAlignment(RichTextParagraphAlignment value);
  int32_t LeftIndent();
  void SetLeftIndent(int32_t value);
  int32_t RightIndent();
  void SetRightIndent(int32_t value);
  int32_t SpacingBefore();
  void SetSpacingBefore(int32_t value);
  int32_t SpacingAfter();
  void SetSpacingAfter(int32_t value);
  RichTextParagraphLineSpacing LineSpacingType();
  void SetLineSpacingType(RichTextParagraphLineSpacing value);
  float LineSpacing();
  void SetLineSpacing(float value);
  RichTextParagraphFirstLineIndent FirstLineIndentType();
  void SetFirstLineIndentType(RichTextParagraphFirstLineIndent value);
  int32_t FirstLineIndent();
  void SetFirstLineIndent(int32_t value);
  bool SuppressHyphenation();
  void SetSuppressHyphenation(bool value);
  bool SuppressLineNumbers();
  void SetSuppressLineNumbers(bool value);
  bool ContextualSpacing();
  void SetContextualSpacing(bool value);
  bool PageBreakBefore();
  void SetPageBreakBefore(bool value);
  bool BeforeAutoSpacing();
  void SetBeforeAutoSpacing(bool value);
  bool AfterAutoSpacing();
  void SetAfterAutoSpacing(bool value);
  bool KeepWithNext();
  void SetKeepWithNext(bool value);
  bool KeepLinesTogether();
  void SetKeepLinesTogether(bool value);
  bool WidowOrphanControl();
  void SetWidowOrphanControl(bool value);
  int32_t OutlineLevel();
  void SetOutlineLevel(int32_t value);
  BorderInfo LeftBorder();
  void SetLeftBorder(const BorderInfo& value);
  BorderInfo RightBorder();
  void SetRightBorder(const BorderInfo& value);
  BorderInfo TopBorder();
  void SetTopBorder(const BorderInfo& value);
  BorderInfo BottomBorder();
  void SetBottomBorder(const BorderInfo& value);
};

// A full level: owns its four property objects, which are changed undoably on the main
// story. Every change affects the whole main story.
class ListLevel : public AbstractListLevel,
                  public IParagraphPropertiesContainer,
                  public ICharacterPropertiesContainer,
                  public IObtainAffectedRangeListener {
 public:
  explicit ListLevel(wp::DocumentModel* documentModel);
  ~ListLevel() override;

  ListLevelProperties& GetListLevelProperties() override { return *listLevelProperties_; }
  ParagraphProperties& GetParagraphProperties() override { return *paragraphProperties_; }
  ParagraphStyle* GetParagraphStyle() override;
  CharacterProperties& GetCharacterProperties() override { return *characterProperties_; }
  bool BulletLevel() override;
  TabProperties& Tabs() override { return *tabs_; }
  wp::DocumentModel* GetDocumentModel() override { return documentModel_; }
  bool OverrideStart() const override { return false; }
  // -1 on a plain level; writing does nothing.
  int32_t NewStart() override { return -1; }
  void SetNewStart(int32_t) override {}
  // The font cache's index for the merged font, size, script and bold/italic style.
  int32_t FontCacheIndex() override;
  ListLevel& FormattingLevel() override { return *this; }

  int32_t ParagraphStyleIndex() const { return paragraphStyleIndex_; }
  // Resets the merged paragraph index and the document's formatting caches.
  void SetParagraphStyleIndex(int32_t value);
  // Cached until the level's properties or style change.
  int32_t MergedCharacterFormattingCacheIndex();
  int32_t MergedParagraphFormattingCacheIndex();
  const CharacterFormattingInfo& MergedCharacterFormatting();
  const ParagraphFormattingInfo& MergedParagraphFormatting();
  CustomPieceTable* PieceTable() const;

  // New merges of the own properties over the document defaults (the bound style is not
  // taken into account); the caller frees them.
  virtual std::unique_ptr<MergedParagraphProperties> GetMergedParagraphProperties();
  virtual std::unique_ptr<MergedCharacterProperties> GetMergedCharacterProperties();
  // Copies the source's values into this level, each with history.
  virtual void CopyFrom(ListLevel& source);
  // A new empty level of the same class on the same model.
  virtual std::unique_ptr<ListLevel> CreateLevel();
  std::unique_ptr<ListLevel> Clone();
  // Equal values and equal styles (by index in one document, by name across two).
  bool Equals(ListLevel& other);

  // The containers' side.
  CustomPieceTable* GetPropertiesPieceTable() override;
  std::unique_ptr<IndexChangedHistoryItemCore> CreateCharacterPropertiesChangedHistoryItem()
      override;
  std::unique_ptr<IndexChangedHistoryItemCore> CreateParagraphPropertiesChangedHistoryItem()
      override;
  void OnCharacterPropertiesChanged() override;
  void OnParagraphPropertiesChanged() override;
  void OnParagraphStyleChanged();
  // The whole main story.
  void NotifyObtainAffectedRange(ObtainAffectedRangeEventArgs& args) override;

 private:
  std::unique_ptr<ParagraphProperties> paragraphProperties_;
  std::unique_ptr<CharacterProperties> characterProperties_;
  std::unique_ptr<ListLevelProperties> listLevelProperties_;
  int32_t paragraphStyleIndex_ = -1;
  wp::DocumentModel* documentModel_;
  CachedValue<int32_t> mergedCharacterFormattingCacheIndex_{-1};
  CachedValue<int32_t> mergedParagraphFormattingCacheIndex_{-1};
  int32_t fontCacheIndex_ = -1;
  std::unique_ptr<TabProperties> tabs_;
  uint64_t listLevelRangeToken_ = 0;
};

// A numbering list's own level in place of the abstract list's: its start is NewStart.
class OverrideListLevel : public ListLevel {
 public:
  using ListLevel::ListLevel;

  bool OverrideStart() const override { return overrideStart_; }
  virtual void SetOverrideStart(bool value) { overrideStart_ = value; }
  int32_t NewStart() override { return GetListLevelProperties().Start(); }
  // The start error for a negative value.
  void SetNewStart(int32_t value) override { GetListLevelProperties().SetStart(value); }
  std::unique_ptr<ListLevel> CreateLevel() override;

 private:
  bool overrideStart_ = false;
};

// Forwards everything to the abstract list's level of its index, so a change through it
// changes that level for every numbering list over the abstract list.
class NumberingListReferenceLevel : public AbstractListLevel {
 public:
  NumberingListReferenceLevel(NumberingList* owner, int32_t level) : level_(level), owner_(owner) {}

  int32_t Level() const { return level_; }
  NumberingList* Owner() const { return owner_; }
  // core::InvalidCastException when the abstract list's level is not a full level; the
  // level collection's index error past its levels.
  ListLevel& OwnerLevel() const;

  ListLevelProperties& GetListLevelProperties() override;
  ParagraphProperties& GetParagraphProperties() override;
  ParagraphStyle* GetParagraphStyle() override;
  CharacterProperties& GetCharacterProperties() override;
  bool BulletLevel() override;
  TabProperties& Tabs() override;
  wp::DocumentModel* GetDocumentModel() override;
  int32_t FontCacheIndex() override;
  ListLevel& FormattingLevel() override { return OwnerLevel(); }

  bool OverrideStart() const override { return overrideStart_; }
  virtual void SetOverrideStart(bool value) { overrideStart_ = value; }
  int32_t NewStart() override { return newStart_; }
  void SetNewStart(int32_t value) override { newStart_ = value; }

 private:
  int32_t level_;
  NumberingList* owner_;
  bool overrideStart_ = false;
  int32_t newStart_ = 0;
};

// True when the display format formatted with ten "0" arguments is unchanged (it holds no
// placeholder); the formatter's error for a pattern it cannot format.
bool DisplayFormatHasNoPlaceholder(const String& displayFormat);

}  // namespace qv::wp
