// What to copy from one document into another and the command that copies a range of a
// story into another document's main story.
#pragma once

#include <cstdint>
#include <memory>

#include "wordprocessor/model/base/options_base.h"
#include "wordprocessor/model/editing/copy_manager.h"
#include "wordprocessor/model/editing/selection.h"
#include "wordprocessor/model/options/capability_options.h"

namespace qv::wp {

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

// Copies the paragraphs the options' range touches, whole, to the end of the target's main
// story: their text and paragraph marks (the formatting, fields and objects come with the
// copy manager's operations). The first paragraph copied fills the target's last one.
class DocumentModelCopyCommand {
 public:
  DocumentModelCopyCommand(PieceTable* sourcePieceTable, DocumentModel* target,
                           const DocumentModelCopyOptions& options);

  UpdateFieldOperationType GetUpdateFieldOperationType() const { return updateFieldOperationType_; }
  void SetUpdateFieldOperationType(UpdateFieldOperationType value) {
    updateFieldOperationType_ = value;
  }
  bool UpdateIntervals() const { return updateIntervals_; }
  void SetUpdateIntervals(bool value) { updateIntervals_ = value; }

  void Execute();

 private:
  PieceTable* sourcePieceTable_;
  DocumentModel* target_;
  DocumentModelCopyOptions options_;
  UpdateFieldOperationType updateFieldOperationType_ = UpdateFieldOperationType::Copy;
  bool updateIntervals_ = false;
};

// Inserts the whole main story of another document (content brought in from outside, made a
// document of its own first) at a log position of the target story: its paragraphs' text and
// the paragraph marks between them; the target's paragraph at the position closes the last.
class PieceTableInsertContentConvertedToDocumentModelCommand {
 public:
  PieceTableInsertContentConvertedToDocumentModelCommand(PieceTable* targetPieceTable,
                                                         DocumentModel* sourceModel,
                                                         int32_t logPosition,
                                                         RichTextInsertOptions insertOptions,
                                                         bool forceVisible);

  RichTextInsertOptions InsertOptions() const { return insertOptions_; }
  bool SuppressFieldsUpdate() const { return suppressFieldsUpdate_; }
  void SetSuppressFieldsUpdate(bool value) { suppressFieldsUpdate_ = value; }

  // One update of the target's model.
  void Execute();

 private:
  PieceTable* targetPieceTable_;
  DocumentModel* sourceModel_;
  int32_t logPosition_;
  RichTextInsertOptions insertOptions_;
  bool forceVisible_;
  bool suppressFieldsUpdate_ = false;
};

// The text of the source's paragraphs first to last, paragraph by paragraph, at the end of
// the target story (the first fills the target's last paragraph).
void CopyParagraphsText(const SimplePieceTable& source, int32_t firstParagraphIndex,
                        int32_t lastParagraphIndex, SimplePieceTable& target);

}  // namespace qv::wp
