// The runs of a story: each covers one stretch of the story's text buffer, belongs to
// one paragraph and carries the character formatting of that stretch. Plain text runs
// and the runs that stand for one structural character (paragraph and section marks,
// the three field delimiters, a field symbol, a separator). A run resolves its
// formatting once, through its character style and paragraph to the document defaults,
// and keeps the index of the result in the document's cache of merged values.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/strings.h"
#include "wordprocessor/model/base/cached_value.h"
#include "wordprocessor/model/base/layout_interfaces.h"
#include "wordprocessor/model/base/piece_table_base.h"
#include "wordprocessor/model/base/value_storage.h"
#include "wordprocessor/model/formatting/character_formatting.h"
#include "wordprocessor/model/story/row_processing_flags.h"
#include "wordprocessor/model/styles/styles.h"

namespace qv::wp {

class ChunkedStringBuilder;
class DocumentModelCopyManager;
class InputPosition;
class SimpleDocumentModel;
class SimpleParagraph;
class SimplePieceTable;
class FloatingObjectAnchorRun;
class TextRun;
class TextRunBase;

// The one-character texts of the structural runs.
inline constexpr char16_t kParagraphMark = u'\r';
inline constexpr char16_t kSectionMark = u'\x1D';
inline constexpr char16_t kFieldCodeStartMark = u'{';
inline constexpr char16_t kFieldCodeEndMark = u'}';
inline constexpr char16_t kFieldResultEndMark = u'\x203A';
inline constexpr char16_t kObjectMark = u'\xFFFC';
// The separator text, shared by the whole system.
inline constexpr char16_t kSeparatorMark = u'|';

// What a run exports itself to; the model walk implements it and tells the kinds apart.
class ISimpleDocumentModelExporter {
 public:
  virtual ~ISimpleDocumentModelExporter() = default;
  virtual void Export(TextRunBase& run) = 0;
};

// The base of every run with character formatting. Owns its character properties (it
// is their container) and reports itself as the range their changes affect.
class TextRunBase : public RunBase,
                    public ICharacterPropertiesContainer,
                    public IObtainAffectedRangeListener,
                    public IStyledRun {
 public:
  TextRunBase(ParagraphBase* paragraph, int32_t startIndex, int32_t length);
  ~TextRunBase() override;

  SimpleParagraph* Paragraph() const;
  SimplePieceTable* PieceTable() const;
  SimpleDocumentModel* DocumentModel() const;
  CharacterProperties& GetCharacterProperties() const { return characterProperties_; }
  CharacterStyle* GetCharacterStyle() const;

  // The style index: undoable inside one model update; nothing when unchanged.
  int32_t CharacterStyleIndex() const override { return characterStyleIndex_; }
  void SetCharacterStyleIndex(int32_t index) override;
  // Without history: the index, the caches reset, the style change's actions applied.
  void SetCharacterStyleIndexCore(int32_t index) override;

  // -1 until the merged formatting is first read.
  int32_t MergedCharacterFormattingCacheIndex() const {
    return mergedCharacterFormattingCacheIndex_;
  }
  // The fully resolved formatting (computed and cached on first use).
  const CharacterFormattingInfo& MergedCharacterFormatting() const;
  bool AllCaps() const { return MergedCharacterFormatting().AllCaps(); }
  AlphaColor BackColor() const { return MergedCharacterFormatting().BackColor(); }
  int32_t DoubleFontSize() const { return MergedCharacterFormatting().DoubleFontSize(); }
  bool FontBold() const { return MergedCharacterFormatting().FontBold(); }
  bool FontItalic() const { return MergedCharacterFormatting().FontItalic(); }
  const String& FontName() const { return MergedCharacterFormatting().FontName(); }
  RichTextStrikeoutType FontStrikeoutType() const {
    return MergedCharacterFormatting().FontStrikeoutType();
  }
  RichTextUnderlineType FontUnderlineType() const {
    return MergedCharacterFormatting().FontUnderlineType();
  }
  AlphaColor ForeColor() const { return MergedCharacterFormatting().ForeColor(); }
  bool Hidden() const { return MergedCharacterFormatting().Hidden(); }
  bool NoProof() const { return MergedCharacterFormatting().NoProof(); }
  CharacterFormattingScript Script() const { return MergedCharacterFormatting().Script(); }
  bool StrikeoutWordsOnly() const { return MergedCharacterFormatting().StrikeoutWordsOnly(); }
  AlphaColor UnderlineColor() const { return MergedCharacterFormatting().UnderlineColor(); }
  bool UnderlineWordsOnly() const { return MergedCharacterFormatting().UnderlineWordsOnly(); }
  // From the run's own properties, not the merged formatting.
  AlphaColor StrikeoutColor() const { return characterProperties_.StrikeoutColor(); }
  // Each writes the run's own properties, undoably.
  void SetAllCaps(bool value) { characterProperties_.SetAllCaps(value); }
  void SetBackColor(AlphaColor value) { characterProperties_.SetBackColor(value); }
  void SetDoubleFontSize(int32_t value) { characterProperties_.SetDoubleFontSize(value); }
  void SetFontBold(bool value) { characterProperties_.SetFontBold(value); }
  void SetFontItalic(bool value) { characterProperties_.SetFontItalic(value); }
  void SetFontName(const String& value) { characterProperties_.SetFontName(value); }
  void SetFontStrikeoutType(RichTextStrikeoutType value) {
    characterProperties_.SetFontStrikeoutType(value);
  }
  void SetFontUnderlineType(RichTextUnderlineType value) {
    characterProperties_.SetFontUnderlineType(value);
  }
  void SetForeColor(AlphaColor value) { characterProperties_.SetForeColor(value); }
  void SetHidden(bool value) { characterProperties_.SetHidden(value); }
  void SetNoProof(bool value) { characterProperties_.SetNoProof(value); }
  void SetScript(CharacterFormattingScript value) { characterProperties_.SetScript(value); }
  void SetStrikeoutColor(AlphaColor value) { characterProperties_.SetStrikeoutColor(value); }
  void SetStrikeoutWordsOnly(bool value) { characterProperties_.SetStrikeoutWordsOnly(value); }
  void SetUnderlineColor(AlphaColor value) { characterProperties_.SetUnderlineColor(value); }
  void SetUnderlineWordsOnly(bool value) { characterProperties_.SetUnderlineWordsOnly(value); }

  // The cached formatting (font index, merged index and row flags) forgotten.
  void ResetCachedData() override;
  void ResetCachedFormatting() { ResetCachedData(); }
  bool IsValidLength(int32_t length) const override { return length >= 0; }

  virtual RowProcessingFlags GetRowProcessingFlags() const;
  virtual void SetRowProcessingFlags(RowProcessingFlags flags) { rowProcessingFlags_ = flags; }
  virtual RowProcessingFlags CalculateRowProcessingFlags() const;
  // The other run's flags, without ProcessLayoutDependentText.
  virtual void InheritRowProcessingFlags(const TextRunBase& run);

  // What the field-code parser reads.
  virtual String GetFieldCodeText(const ChunkedStringBuilder& buffer) const;
  // The run's text from its own story's buffer (empty for structural runs).
  virtual String Text() const;
  // New merged properties owned by the caller: own properties over the parent chain.
  virtual std::unique_ptr<MergedCharacterProperties> GetMergedCharacterProperties() const;
  // The same through a cache shared by consecutive runs (the cache owns the result).
  virtual const MergedCharacterProperties& GetMergedCharacterProperties(
      RunMergedCharacterPropertiesCachedResult& cachedResult) const;
  virtual void AfterRunInserted() {}
  virtual void BeforeRunRemoved() {}
  virtual bool CanJoinWith(const TextRunBase* nextRun) const = 0;
  virtual bool CanPlaceCaretBefore() const = 0;
  // The run made in the copy manager's target story.
  virtual TextRunBase* Copy(DocumentModelCopyManager& copyManager) = 0;
  virtual void Export(ISimpleDocumentModelExporter& exporter) { exporter.Export(*this); }
  // The character style's merged properties over the paragraph's merged properties.
  virtual std::unique_ptr<MergedCharacterProperties> GetParentMergedCharacterProperties() const;
  virtual String GetPlainText(const ChunkedStringBuilder& buffer) const {
    return GetTextFast(buffer);
  }
  virtual IRectangularObject* GetRectangularObject() { return nullptr; }
  // From offset `from` to offset `to` of the run, both included.
  virtual String GetText(const ChunkedStringBuilder& buffer, int32_t from, int32_t to) const;
  // Without history.
  virtual void InheritStyleAndFormattingFromCore(const TextRunBase& run, bool forceVisible);
  // Whether typed text of this formatting may extend the run.
  virtual bool MatchFormatting(const CharacterFormattingInfo& /*info*/,
                               CharacterFormattingOptions /*options*/,
                               int32_t /*styleIndex*/) const {
    return false;
  }
  virtual void Measure(BoxInfo& boxInfo, IObjectMeasurer& measurer) = 0;
  virtual String GetPlainText(const ChunkedStringBuilder& buffer, int32_t from, int32_t to) const {
    return GetText(buffer, from, to);
  }
  virtual String GetTextFast(const ChunkedStringBuilder& buffer) const;
  virtual bool TryAdjustEndPositionToFit(BoxInfo& boxInfo, int32_t maxWidth,
                                         IObjectMeasurer& measurer) = 0;

  // The formatting and style of an input position, or of an info with its options.
  void ApplyFormatting(const InputPosition& position, bool forceVisible);
  void ApplyFormatting(const CharacterFormattingInfo& info, CharacterFormattingOptions options,
                       int32_t styleIndex, bool forceVisible);
  // The same from a formatting object of this run's story and document.
  void ApplyFormattingValue(const CharacterFormattingBase& formatting, int32_t styleIndex,
                            bool forceVisible);
  // The position's formatting and style for a run the current insertion has just created.
  // Where the history keeps no item added now (a document being loaded), the indexes are
  // set directly: the insertion has raised the changes of the whole run already, and no undo
  // can come back to the run's first formatting. Otherwise as ApplyFormatting.
  void ApplyFormattingToNewRun(const InputPosition& position, bool forceVisible);
  // The source run's own formatting, and its style copied into the target model.
  void CopyCharacterPropertiesFrom(DocumentModelCopyManager& copyManager,
                                   const TextRunBase& source);
  void ResetCharacterProperties() { characterProperties_.Reset(); }
  void ResetMergedCharacterFormattingIndex();
  // Character and All reset the cached formatting; Paragraph leaves runs alone.
  void ResetCachedIndices(ResetFormattingCacheType type);
  void EnsureMergedCharacterFormattingCacheIndexCalculated(
      RunMergedCharacterPropertiesCachedResult& cachedResult);
  bool HasMergedCharacterFormatting() const { return mergedCharacterFormattingCacheIndex_ >= 0; }
  // The merged formatting of a run known to merge to the same: one with the same style and
  // own properties in a paragraph of the same style and cell.
  void TakeMergedCharacterFormattingOf(const TextRunBase& run);
  bool TryUseParentMergedCachedResult(RunMergedCharacterPropertiesCachedResult& cachedResult);
  // The buffer stretch, whatever the kind.
  String GetNonEmptyText(const ChunkedStringBuilder& buffer) const;
  int32_t CalculateFontIndexCore(const String& fontName);
  // Class name, start, length, font, colours ("A:%d;R:%d;G:%d;B:%d"), hidden flag, text.
  void WriteDebugVisualizerData(std::vector<String>& writer) const;
  virtual String ClassName() const = 0;
  // The run's kind without a cast through the class tree: passes over every run of a
  // story ask it once per run.
  virtual TextRun* AsTextRun() { return nullptr; }
  virtual bool IsParagraphRun() const { return false; }
  virtual bool IsSeparatorRun() const { return false; }
  virtual FloatingObjectAnchorRun* AsFloatingObjectAnchorRun() { return nullptr; }
  virtual bool IsLayoutDependentTextRun() const { return false; }

  CustomPieceTable* GetPropertiesPieceTable() override;
  std::unique_ptr<IndexChangedHistoryItemCore> CreateCharacterPropertiesChangedHistoryItem()
      override;
  void OnCharacterPropertiesChanged() override { ResetCachedFormatting(); }
  void NotifyObtainAffectedRange(ObtainAffectedRangeEventArgs& args) override;
  IObtainAffectedRangeListener* AsObtainAffectedRangeListener() override { return this; }

 protected:
  int32_t CalculateFontCacheIndex() override;
  // The merged index and row flags computed from merged properties.
  void StoreMergedIndex(const MergedCharacterProperties& merged) const;
  void StoreMergedIndex(int32_t index) const;
  RowProcessingFlags RowProcessingFlagsOf(int32_t mergedIndex) const;

 private:
  // Held in the run itself (one allocation less per run); mutable as the pointer it
  // replaced, since the const accessor hands it out for change.
  mutable CharacterProperties characterProperties_{this};
  mutable CachedValue<int32_t> mergedCharacterFormattingCacheIndex_{-1};
  int32_t characterStyleIndex_ = 0;
  mutable CachedValue<RowProcessingFlags> rowProcessingFlags_{RowProcessingFlags()};
};

// Text as typed.
class TextRun : public TextRunBase {
 public:
  using TextRunBase::TextRunBase;

  String ClassName() const override { return u"TqeTextRun"; }
  TextRun* AsTextRun() override { return this; }
  // The argument error for "nextRun" without one.
  bool CanJoinWith(const TextRunBase* nextRun) const override;
  bool CanPlaceCaretBefore() const override { return true; }
  TextRunBase* Copy(DocumentModelCopyManager& copyManager) override;
  // Upper-cased when the merged formatting says all caps.
  String GetText(const ChunkedStringBuilder& buffer, int32_t from, int32_t to) const override;
  bool MatchFormatting(const CharacterFormattingInfo& info, CharacterFormattingOptions options,
                       int32_t styleIndex) const override;
  void Measure(BoxInfo& boxInfo, IObjectMeasurer& measurer) override;
  bool TryAdjustEndPositionToFit(BoxInfo& boxInfo, int32_t maxWidth,
                                 IObjectMeasurer& measurer) override;

  virtual bool IsFieldDelimiterRun() const { return false; }
  // Inserts the text into the target story; the run there.
  virtual TextRunBase* CopyContent(DocumentModelCopyManager& copyManager);
  // The own formatting and the style, as the target's capabilities allow.
  virtual void CopyFormatting(SimpleDocumentModel* targetModel, TextRunBase* targetRun) const;
  // A run of the same kind (for a split).
  virtual std::unique_ptr<TextRun> CreateRun(ParagraphBase* paragraph, int32_t startIndex,
                                             int32_t length) const;
  virtual bool IsFieldSymbolRun() const { return false; }
};

// The base of the field code delimiters: always marks special text boxes for the layout.
class SpecialTextRun : public TextRun {
 public:
  using TextRun::TextRun;
  RowProcessingFlags GetRowProcessingFlags() const override;
};

// "|": a run that separates (it is skipped when runs inherit from a neighbour).
class SeparatorTextRun : public TextRun {
 public:
  // Start index 0 and length 1; the inserter sets the start index.
  explicit SeparatorTextRun(ParagraphBase* paragraph) : TextRun(paragraph, 0, 1) {}
  SeparatorTextRun(ParagraphBase* paragraph, int32_t startIndex, int32_t length)
      : TextRun(paragraph, startIndex, length) {}

  String ClassName() const override { return u"TqeSeparatorTextRun"; }
  bool IsSeparatorRun() const override { return true; }
  bool CanJoinWith(const TextRunBase*) const override { return false; }
  // Inserts a separator at the target, then the not-implemented error.
  TextRunBase* Copy(DocumentModelCopyManager& copyManager) override;
  String Text() const override { return {}; }
  String GetTextFast(const ChunkedStringBuilder&) const override { return {}; }
  String GetFieldCodeText(const ChunkedStringBuilder&) const override { return u"|"; }
  String GetPlainText(const ChunkedStringBuilder&) const override { return {}; }
  String GetPlainText(const ChunkedStringBuilder&, int32_t, int32_t) const override { return {}; }
  // Width 0, height unchanged.
  void Measure(BoxInfo& boxInfo, IObjectMeasurer&) override;
  bool TryAdjustEndPositionToFit(BoxInfo&, int32_t, IObjectMeasurer&) override { return false; }
  std::unique_ptr<TextRun> CreateRun(ParagraphBase* paragraph, int32_t startIndex,
                                     int32_t length) const override;
};

// The result of a SYMBOL field.
class FieldSymbolRun : public TextRun {
 public:
  using TextRun::TextRun;
  String ClassName() const override { return u"TqeFieldSymbolRun"; }
  TextRunBase* Copy(DocumentModelCopyManager& copyManager) override;
  bool IsFieldSymbolRun() const override { return true; }
  std::unique_ptr<TextRun> CreateRun(ParagraphBase* paragraph, int32_t startIndex,
                                     int32_t length) const override;
};

// The closing mark of a field result: always one character, never visible.
class FieldResultEndRun : public TextRun {
 public:
  FieldResultEndRun(ParagraphBase* paragraph, int32_t startIndex, int32_t = 1)
      : TextRun(paragraph, startIndex, 1) {}
  String ClassName() const override { return u"TqeFieldResultEndRun"; }
  void SetLength(int32_t) override {}
  bool CanJoinWith(const TextRunBase*) const override { return false; }
  TextRunBase* Copy(DocumentModelCopyManager& copyManager) override;
  String Text() const override { return {}; }
  String GetTextFast(const ChunkedStringBuilder&) const override { return {}; }
  String GetFieldCodeText(const ChunkedStringBuilder&) const override { return u" "; }
  String GetPlainText(const ChunkedStringBuilder&) const override { return {}; }
  String GetPlainText(const ChunkedStringBuilder&, int32_t, int32_t) const override { return {}; }
  // The internal error: the layout never measures it.
  void Measure(BoxInfo& boxInfo, IObjectMeasurer& measurer) override;
  bool TryAdjustEndPositionToFit(BoxInfo&, int32_t, IObjectMeasurer&) override { return false; }
  bool IsFieldDelimiterRun() const override { return true; }
  std::unique_ptr<TextRun> CreateRun(ParagraphBase* paragraph, int32_t startIndex,
                                     int32_t length) const override;
};

// A field code delimiter: always one character.
class FieldCodeRunBase : public SpecialTextRun {
 public:
  FieldCodeRunBase(ParagraphBase* paragraph, int32_t startIndex, int32_t = 1)
      : SpecialTextRun(paragraph, startIndex, 1) {}
  void SetLength(int32_t) override {}
  bool CanJoinWith(const TextRunBase*) const override { return false; }
  // A run of the same kind at the target position, then the own formatting and style.
  TextRunBase* Copy(DocumentModelCopyManager& copyManager) override;
  String Text() const override { return {}; }
  String GetTextFast(const ChunkedStringBuilder&) const override { return {}; }
  String GetPlainText(const ChunkedStringBuilder& buffer, int32_t, int32_t) const override {
    return GetPlainText(buffer);
  }
  using SpecialTextRun::GetPlainText;
  bool IsFieldDelimiterRun() const override { return true; }
  // Inserts a delimiter of this kind; its run index.
  virtual int32_t InsertCopy(SimplePieceTable* pieceTable,
                             const DocumentModelPosition& position) const = 0;
};

// "{".
class FieldCodeStartRun : public FieldCodeRunBase {
 public:
  using FieldCodeRunBase::FieldCodeRunBase;
  String ClassName() const override { return u"TqeFieldCodeStartRun"; }
  String GetFieldCodeText(const ChunkedStringBuilder&) const override { return u"{"; }
  using FieldCodeRunBase::GetPlainText;
  String GetPlainText(const ChunkedStringBuilder&) const override { return u"\x13"; }
  int32_t InsertCopy(SimplePieceTable* pieceTable,
                     const DocumentModelPosition& position) const override;
  std::unique_ptr<TextRun> CreateRun(ParagraphBase* paragraph, int32_t startIndex,
                                     int32_t length) const override;
};

// "}".
class FieldCodeEndRun : public FieldCodeRunBase {
 public:
  using FieldCodeRunBase::FieldCodeRunBase;
  String ClassName() const override { return u"TqeFieldCodeEndRun"; }
  String GetFieldCodeText(const ChunkedStringBuilder&) const override { return u"}"; }
  using FieldCodeRunBase::GetPlainText;
  String GetPlainText(const ChunkedStringBuilder&) const override { return u"\x15"; }
  int32_t InsertCopy(SimplePieceTable* pieceTable,
                     const DocumentModelPosition& position) const override;
  std::unique_ptr<TextRun> CreateRun(ParagraphBase* paragraph, int32_t startIndex,
                                     int32_t length) const override;
};

// The mark that ends a paragraph: the last run of every paragraph, length 1.
class ParagraphRun : public TextRunBase {
 public:
  ParagraphRun(ParagraphBase* paragraph, int32_t startIndex, int32_t = 1)
      : TextRunBase(paragraph, startIndex, 1) {}
  String ClassName() const override { return u"TqeParagraphRun"; }
  bool IsParagraphRun() const override { return true; }
  bool IsValidLength(int32_t length) const override { return length == 1; }
  bool CanJoinWith(const TextRunBase*) const override { return false; }
  bool CanPlaceCaretBefore() const override { return true; }
  // The internal error: marks are copied with their paragraphs.
  TextRunBase* Copy(DocumentModelCopyManager& copyManager) override;
  String Text() const override { return {}; }
  String GetTextFast(const ChunkedStringBuilder&) const override { return {}; }
  String GetFieldCodeText(const ChunkedStringBuilder&) const override { return u"\r"; }
  String GetPlainText(const ChunkedStringBuilder&) const override { return u"\r\n"; }
  String GetPlainText(const ChunkedStringBuilder&, int32_t, int32_t) const override {
    return u"\r\n";
  }
  // The internal error: the layout never measures it.
  void Measure(BoxInfo& boxInfo, IObjectMeasurer& measurer) override;
  bool TryAdjustEndPositionToFit(BoxInfo&, int32_t, IObjectMeasurer&) override { return false; }
};

// The mark that ends a section (and its last paragraph).
class SectionRun : public ParagraphRun {
 public:
  using ParagraphRun::ParagraphRun;
  String ClassName() const override { return u"TqeSectionRun"; }
  // core::Exception "TqeSectionRun.Measure".
  void Measure(BoxInfo& boxInfo, IObjectMeasurer& measurer) override;
  // A paragraph mark in the same place, inheriting this run's style and formatting.
  std::unique_ptr<ParagraphRun> CreateParagraphRun() const;
};

// A run that carries line numbers; its formatting skips the paragraph.
class LineNumberCommonRun : public TextRunBase {
 public:
  using TextRunBase::TextRunBase;
  String ClassName() const override { return u"TqeLineNumberCommonRun"; }
  bool CanJoinWith(const TextRunBase*) const override { return false; }
  bool CanPlaceCaretBefore() const override { return false; }
  // The not-implemented error.
  TextRunBase* Copy(DocumentModelCopyManager& copyManager) override;
  void Export(ISimpleDocumentModelExporter&) override {}
  std::unique_ptr<MergedCharacterProperties> GetParentMergedCharacterProperties() const override;
  void Measure(BoxInfo&, IObjectMeasurer&) override {}
  bool TryAdjustEndPositionToFit(BoxInfo&, int32_t, IObjectMeasurer&) override { return false; }
};

// The owning run list of a story.
class TextRunCollection : public RunCollection {
 public:
  TextRunBase* GetItem(int32_t index) const { return static_cast<TextRunBase*>(Items(index)); }
  TextRunBase* First() const { return static_cast<TextRunBase*>(RunCollection::First()); }
  TextRunBase* Last() const { return static_cast<TextRunBase*>(RunCollection::Last()); }
};

}  // namespace qv::wp
