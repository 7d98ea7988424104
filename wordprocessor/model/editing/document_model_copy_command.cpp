// Copying a story range into another document.
#include "wordprocessor/model/editing/document_model_copy_command.h"

#include <algorithm>

#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"

namespace qv::wp {

DocumentModelCopyOptions& DocumentModelCopyOptions::operator=(
    const DocumentModelCopyOptions& other) {
  if (this == &other) return *this;
  if (other.ownRanges_) {
    auto ranges = std::make_unique<SelectionRangeCollection>();
    for (int32_t i = 0; i < other.ownRanges_->Count(); ++i)
      ranges->Add(other.ownRanges_->Items(i)->From(), other.ownRanges_->Items(i)->Length());
    ownRanges_ = std::move(ranges);
    selectionRanges_ = ownRanges_.get();
  } else {
    ownRanges_.reset();
    selectionRanges_ = other.selectionRanges_;
  }
  copyDocumentVariables_ = other.copyDocumentVariables_;
  paragraphNumerationCopyOptions_ = other.paragraphNumerationCopyOptions_;
  defaultPropertiesCopyOptions_ = other.defaultPropertiesCopyOptions_;
  formattingCopyOptions_ = other.formattingCopyOptions_;
  return *this;
}

void CopyParagraphsText(const SimplePieceTable& source, int32_t firstParagraphIndex,
                        int32_t lastParagraphIndex, SimplePieceTable& target) {
  const auto& paragraphs = source.Paragraphs();
  for (int32_t p = firstParagraphIndex; p <= lastParagraphIndex; ++p) {
    const SimpleParagraph* paragraph = paragraphs.GetItem(p);
    if (p > firstParagraphIndex) target.InsertParagraph(target.DocumentEndLogPosition());
    String text;
    for (int32_t r = paragraph->FirstRunIndex(); r < paragraph->LastRunIndex(); ++r)
      text += source.GetRunText(r);
    if (!text.empty()) target.InsertText(target.DocumentEndLogPosition(), text);
  }
}

DocumentModelCopyCommand::DocumentModelCopyCommand(PieceTable* sourcePieceTable,
                                                   DocumentModel* target,
                                                   const DocumentModelCopyOptions& options)
    : sourcePieceTable_(sourcePieceTable), target_(target), options_(options) {}

void DocumentModelCopyCommand::Execute() {
  if (options_.Length() <= 0 || sourcePieceTable_->Paragraphs().Count() == 0) return;
  const int32_t end = options_.From() + options_.Length() - 1;
  const int32_t first = sourcePieceTable_->FindParagraphIndex(options_.From());
  const int32_t last = std::max(first, sourcePieceTable_->FindParagraphIndex(end));
  if (first < 0) return;
  InModelBatch(target_, [&] {
    CopyParagraphsText(*sourcePieceTable_, first, last, *target_->MainPieceTable());
  });
}

PieceTableInsertContentConvertedToDocumentModelCommand::
    PieceTableInsertContentConvertedToDocumentModelCommand(PieceTable* targetPieceTable,
                                                           DocumentModel* sourceModel,
                                                           int32_t logPosition,
                                                           RichTextInsertOptions insertOptions,
                                                           bool forceVisible)
    : targetPieceTable_(targetPieceTable),
      sourceModel_(sourceModel),
      logPosition_(logPosition),
      insertOptions_(insertOptions),
      forceVisible_(forceVisible) {}

void PieceTableInsertContentConvertedToDocumentModelCommand::Execute() {
  const SimplePieceTable* source = sourceModel_->MainPieceTable();
  const auto& paragraphs = source->Paragraphs();
  InModelBatch(targetPieceTable_->DocumentModel(), [&] {
    int32_t position = logPosition_;
    for (int32_t p = 0; p < paragraphs.Count(); ++p) {
      const SimpleParagraph* paragraph = paragraphs.GetItem(p);
      if (p > 0) {
        targetPieceTable_->InsertParagraph(position, forceVisible_);
        ++position;
      }
      String text;
      for (int32_t r = paragraph->FirstRunIndex(); r < paragraph->LastRunIndex(); ++r)
        text += source->GetRunText(r);
      if (text.empty()) continue;
      targetPieceTable_->InsertText(position, text, forceVisible_);
      position += static_cast<int32_t>(text.size());
    }
  });
}

}  // namespace qv::wp
