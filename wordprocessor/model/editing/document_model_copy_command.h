// What to copy from one document into another and the command that copies a range of a
// story into another document's main story.
#pragma once

#include <cstdint>
#include <memory>

#include "wordprocessor/model/base/options_base.h"
#include "wordprocessor/model/editing/copy_manager.h"
#include "wordprocessor/model/editing/document_model_commands.h"
#include "wordprocessor/model/editing/selection.h"
#include "wordprocessor/model/options/capability_options.h"

namespace qv::wp {

class CopyBookmarksOperation;
class DocumentModel;
class PieceTable;
class SimplePieceTable;

enum class DefaultPropertiesCopyOptions : uint8_t { Always, Never };

// The ranges of the source story to copy and how to copy them.
class DocumentModelCopyOptions {
 public:
  // Over the caller's ranges, which it keeps owning; they must outlive the options.
  explicit DocumentModelCopyOptions(SelectionRangeCollection* selectionRanges)
      : selectionRanges_(selectionRanges) {}
  // One range, owned by the options.
  DocumentModelCopyOptions(int32_t from, int32_t length)
      : ownRanges_(std::make_unique<SelectionRangeCollection>(from, length)),
        selectionRanges_(ownRanges_.get()) {}
  // A copy owns a copy of owned ranges and shares ranges it does not own.
  DocumentModelCopyOptions(const DocumentModelCopyOptions& other) { *this = other; }
  DocumentModelCopyOptions& operator=(const DocumentModelCopyOptions& other);

  SelectionRangeCollection& SelectionRanges() const { return *selectionRanges_; }
  bool OwnsSelectionRanges() const { return ownRanges_ != nullptr; }
  // The first range; 0 without ranges, and a write then adds one.
  int32_t From() const { return FirstRange() ? FirstRange()->From() : 0; }
  void SetFrom(int32_t value) { EnsureFirstRange()->SetFrom(value); }
  int32_t Length() const { return FirstRange() ? FirstRange()->Length() : 0; }
  void SetLength(int32_t value) { EnsureFirstRange()->SetLength(value); }
  bool CopyDocumentVariables() const { return copyDocumentVariables_; }
  void SetCopyDocumentVariables(bool value) { copyDocumentVariables_ = value; }
  wp::ParagraphNumerationCopyOptions ParagraphNumerationCopyOptions() const {
    return paragraphNumerationCopyOptions_;
  }
  void SetParagraphNumerationCopyOptions(wp::ParagraphNumerationCopyOptions value) {
    paragraphNumerationCopyOptions_ = value;
  }
  wp::DefaultPropertiesCopyOptions DefaultPropertiesCopyOptions() const {
    return defaultPropertiesCopyOptions_;
  }
  void SetDefaultPropertiesCopyOptions(wp::DefaultPropertiesCopyOptions value) {
    defaultPropertiesCopyOptions_ = value;
  }
  wp::FormattingCopyOptions FormattingCopyOptions() const { return formattingCopyOptions_; }
  void SetFormattingCopyOptions(wp::FormattingCopyOptions value) { formattingCopyOptions_ = value; }

 private:
  SelectionRange* FirstRange() const { return selectionRanges_->First(); }
  SelectionRange* EnsureFirstRange() {
    return FirstRange() ? FirstRange() : selectionRanges_->Add(0, 0);
  }

  std::unique_ptr<SelectionRangeCollection> ownRanges_;
  SelectionRangeCollection* selectionRanges_ = nullptr;
  bool copyDocumentVariables_ = false;
  wp::ParagraphNumerationCopyOptions paragraphNumerationCopyOptions_ =
      wp::ParagraphNumerationCopyOptions::CopyAlways;
  wp::DefaultPropertiesCopyOptions defaultPropertiesCopyOptions_ =
      wp::DefaultPropertiesCopyOptions::Never;
  wp::FormattingCopyOptions formattingCopyOptions_ =
      wp::FormattingCopyOptions::UseDestinationStyles;
};

// Copies the options' ranges of a source story into the target's main story: the defaults
// (when asked), the styles the target has by the same names, the document variables (when
// asked), then each range's content with its sections, fields and tables, and afterwards
// each range's bookmarks and range permissions where that range's copy began. Runs as one
// command of the source, whose content and undo record end up exactly as they were.
class DocumentModelCopyCommand : public PieceTableCommand {
 public:
  DocumentModelCopyCommand(wp::PieceTable* sourcePieceTable, wp::DocumentModel* target,
                           const DocumentModelCopyOptions& options);
  ~DocumentModelCopyCommand() override;

  wp::DocumentModel* TargetModel() const { return target_; }
  const DocumentModelCopyOptions& Options() const { return options_; }
  // Tables of this nesting level and deeper are copied as tables; -1 for every level.
  int32_t TableCopyFromNestedLevel() const { return tableCopyFromNestedLevel_; }
  void SetTableCopyFromNestedLevel(int32_t value) { tableCopyFromNestedLevel_ = value; }
  bool AllowCopyWholeFieldResult() const { return allowCopyWholeFieldResult_; }
  void SetAllowCopyWholeFieldResult(bool value) { allowCopyWholeFieldResult_ = value; }
  // After the copy the target's main story gets a proper last paragraph.
  bool FixLastParagraph() const { return fixLastParagraph_; }
  void SetFixLastParagraph(bool value) { fixLastParagraph_ = value; }
  bool SuppressFieldsUpdate() const { return suppressFieldsUpdate_; }
  void SetSuppressFieldsUpdate(bool value) { suppressFieldsUpdate_ = value; }
  bool RemoveLeadingPageBreak() const { return removeLeadingPageBreak_; }
  void SetRemoveLeadingPageBreak(bool value) { removeLeadingPageBreak_ = value; }
  UpdateFieldOperationType GetUpdateFieldOperationType() const { return updateFieldOperationType_; }
  void SetUpdateFieldOperationType(UpdateFieldOperationType value) {
    updateFieldOperationType_ = value;
  }
  // After the copy the intervals of every story of the target are recomputed.
  bool UpdateIntervals() const { return updateIntervals_; }
  void SetUpdateIntervals(bool value) { updateIntervals_ = value; }

  // With the source's undo record switched off meanwhile (and on again also when the copy
  // raises), so the copy leaves no undo step there.
  void Execute() override;

  // The target's default character, paragraph, table, row and cell properties and its
  // document settings take the source's values, without history.
  static void ReplaceDefaultProperties(wp::DocumentModel* target, wp::DocumentModel* source);
  // Every character, paragraph, table, table-cell and numbering-list style of the target
  // for which the source has one of exactly the same name takes that style's properties.
  static void ReplaceDefaultStyles(wp::DocumentModel* target, wp::DocumentModel* source);
  // In one batch: every row of every table of the story ends at the table's last grid
  // column (its grid-after fills up), then the table is normalized.
  static void FixCopiedTables(wp::PieceTable* pieceTable);

 protected:
  void ExecuteCore() override;
  void PrepareExecution() override {}
  void PrepareChanges() override {}
  void FinishChanges() override {}
  virtual std::unique_ptr<CopyBookmarksOperation> CreateCopyBookmarksOperation(
      DocumentModelCopyManager* copyManager);

 private:
  wp::DocumentModel* target_;
  DocumentModelCopyOptions options_;
  int32_t tableCopyFromNestedLevel_ = -1;
  bool allowCopyWholeFieldResult_ = false;
  bool fixLastParagraph_ = false;
  bool suppressFieldsUpdate_ = false;
  bool removeLeadingPageBreak_ = false;
  UpdateFieldOperationType updateFieldOperationType_ = UpdateFieldOperationType::Copy;
  bool updateIntervals_ = false;
};

// The text of the source's paragraphs first to last, paragraph by paragraph, at the end of
// the target story (the first fills the target's last paragraph).
void CopyParagraphsText(const SimplePieceTable& source, int32_t firstParagraphIndex,
                        int32_t lastParagraphIndex, SimplePieceTable& target);

// The whole source story at the target position through a copy manager and a section copy,
// so fields, tables and formatting come along; the last paragraph is fixed up afterwards.
void CopyWholeStory(PieceTable* source, PieceTable* target, const DocumentModelPosition& position);

}  // namespace qv::wp
