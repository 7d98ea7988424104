// The table of contents: the TC field marks an explicit entry; the TOC field collects the
// headings, the styles it names, the TC fields and the captions its switches select and
// writes one paragraph per entry ("TOC n" style, the entry text, a separator and a PAGEREF
// field to a bookmark on the source), optionally as links, in a result model whose PAGEREF
// fields are calculated against the source document's layout.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/strings.h"
#include "wordprocessor/model/fields/calculated_field_base.h"
#include "wordprocessor/model/fields/instruction_collection.h"

namespace qv::wp {

class DocumentModel;
class Field;
class IDocumentLayoutService;
class PieceTable;

// TC: an entry of its own. Its value is empty text: the field shows nothing.
class TocEntryField : public CalculatedFieldBase {
 public:
  static std::unique_ptr<CalculatedFieldBase> CreateField();

  core::String GetFieldTypeName() const override { return u"TC"; }
  const FieldSwitchSet& GetSwitchesWithArgument() const override;
  void Initialize(PieceTable* pieceTable,
                  std::unique_ptr<InstructionCollection> instructions) override;
  CalculatedFieldValuePtr GetCalculatedValueCore(PieceTable* sourcePieceTable,
                                                 MailMergeDataMode mailMergeDataMode,
                                                 Field& field) override;

  // The first argument: the entry text.
  const core::String& Text() const { return text_; }
  // Where the entry text stands in the story (the null interval without one).
  DocumentLogInterval TextInterval() const { return textInterval_; }
  // \f: the entry group; absent without \f.
  const std::optional<core::String>& Id() const { return id_; }
  // \l as an integer; 1 without \l, 0 when its value is no integer.
  int32_t Level() const { return level_; }
  // \n: kept, the table of contents writes the page number all the same.
  bool OmitPageNumber() const { return omitPageNumber_; }

 private:
  core::String text_;
  DocumentLogInterval textInterval_ = DocumentLogInterval::NullInterval();
  std::optional<core::String> id_;
  int32_t level_ = 1;
  bool omitPageNumber_ = false;
};

// A paragraph style whose paragraphs are listed, with the level they are listed at.
struct StyleOutlineLevelInfo {
  StyleOutlineLevelInfo(core::String styleName, int32_t outlineLevel)
      : StyleName(std::move(styleName)), OutlineLevel(outlineLevel) {}
  core::String StyleName;
  int32_t OutlineLevel;
};

// What a table of contents collects and how it writes its entries.
class TocGeneratorOptions {
 public:
  const std::vector<StyleOutlineLevelInfo>& AdditionalStyles() const { return additionalStyles_; }
  void SetAdditionalStyles(std::vector<StyleOutlineLevelInfo> value) {
    additionalStyles_ = std::move(value);
  }
  const std::optional<core::String>& BookmarkName() const { return bookmarkName_; }
  void SetBookmarkName(std::optional<core::String> value) { bookmarkName_ = std::move(value); }
  bool CreateHyperlinks() const { return createHyperlinks_; }
  void SetCreateHyperlinks(bool value) { createHyperlinks_ = value; }
  // "-" unless set to a text that is not empty.
  const core::String& Delimiter() const { return delimiter_; }
  void SetDelimiter(const std::optional<core::String>& value) {
    delimiter_ = value && !value->empty() ? *value : core::String(u"-");
  }
  const std::optional<core::String>& EntriesGroupId() const { return entriesGroupId_; }
  void SetEntriesGroupId(std::optional<core::String> value) { entriesGroupId_ = std::move(value); }
  const std::vector<int32_t>& EntriesLevels() const { return entriesLevels_; }
  void SetEntriesLevels(std::vector<int32_t> value) { entriesLevels_ = std::move(value); }
  // 1 to 9 by default.
  const std::vector<int32_t>& HeaderLevels() const { return headerLevels_; }
  void SetHeaderLevels(std::vector<int32_t> value) { headerLevels_ = std::move(value); }
  const std::vector<int32_t>& NoPageNumberLevels() const { return noPageNumberLevels_; }
  void SetNoPageNumberLevels(std::vector<int32_t> value) { noPageNumberLevels_ = std::move(value); }
  // Absent: a tab.
  const std::optional<core::String>& PageNumberSeparator() const { return pageNumberSeparator_; }
  void SetPageNumberSeparator(std::optional<core::String> value) {
    pageNumberSeparator_ = std::move(value);
  }
  const std::optional<core::String>& PrefixedSequenceId() const { return prefixedSequenceId_; }
  void SetPrefixedSequenceId(std::optional<core::String> value) {
    prefixedSequenceId_ = std::move(value);
  }
  const std::optional<core::String>& SequenceId() const { return sequenceId_; }
  void SetSequenceId(std::optional<core::String> value) { sequenceId_ = std::move(value); }
  bool UseParagraphOutlineLevel() const { return useParagraphOutlineLevel_; }
  void SetUseParagraphOutlineLevel(bool value) { useParagraphOutlineLevel_ = value; }

  // Levels from a value "first-last" (two integers, the second not below the first); null
  // for anything else. Levels above 9 are no outline levels and are left out, so that a
  // huge range costs nothing.
  static std::optional<std::vector<int32_t>> ParseLevels(const core::String& value);
  // Pairs "style,level" separated by commas; a pair with an empty name or a level outside 0
  // to 9 is skipped, an odd last part ignored.
  static std::vector<StyleOutlineLevelInfo> ParseStyles(const core::String& value);

 private:
  std::vector<StyleOutlineLevelInfo> additionalStyles_;
  std::optional<core::String> bookmarkName_;
  bool createHyperlinks_ = false;
  core::String delimiter_ = u"-";
  std::optional<core::String> entriesGroupId_;
  std::vector<int32_t> entriesLevels_;
  std::vector<int32_t> headerLevels_{1, 2, 3, 4, 5, 6, 7, 8, 9};
  std::vector<int32_t> noPageNumberLevels_;
  std::optional<core::String> pageNumberSeparator_;
  std::optional<core::String> prefixedSequenceId_;
  std::optional<core::String> sequenceId_;
  bool useParagraphOutlineLevel_ = false;
};

// TOC. The prepare pass builds the entries in a result model (adding bookmarks named
// "_Toc" and a number to the listed paragraphs and TC fields that have none) and prepares
// its PAGEREF fields against the source's layout; the calculation gives their page numbers
// and hands the model over as the value.
class TocField : public CalculatedFieldBase {
 public:
  TocField();
  ~TocField() override;

  static std::unique_ptr<CalculatedFieldBase> CreateField();

  core::String GetFieldTypeName() const override { return u"TOC"; }
  const FieldSwitchSet& GetSwitchesWithArgument() const override;
  bool CanPrepare() const override { return true; }
  bool CanUseSwitchWithoutArgument(core::StringView fieldSwitch) const override;
  void Initialize(PieceTable* pieceTable,
                  std::unique_ptr<InstructionCollection> instructions) override;
  void BeforeCalculateFields(PieceTable* sourcePieceTable, Field& field) override;
  // A kind that was not prepared builds its entries first.
  CalculatedFieldValuePtr GetCalculatedValueCore(PieceTable* sourcePieceTable,
                                                 MailMergeDataMode mailMergeDataMode,
                                                 Field& field) override;

  const TocGeneratorOptions& Options() const { return *options_; }

 private:
  // The text width of the field's section: the page-number tab stop's position.
  static int32_t GetRightTabPosition(PieceTable* sourcePieceTable, const Field& field);
  void Reset();

  std::unique_ptr<TocGeneratorOptions> options_;
  std::unique_ptr<DocumentModel> targetModel_;
  std::shared_ptr<IDocumentLayoutService> documentLayoutService_;
  std::vector<Field*> fieldsToUpdate_;
  bool targetUpdateOpen_ = false;
};

}  // namespace qv::wp
