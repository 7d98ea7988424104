// The selection-based skeleton and the paragraph and section deletions.
#include "wordprocessor/model/editing/selection_based_operations.h"

#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/story/simple_document_model.h"

namespace qv::wp {

namespace {

const RichTextEditingOptions* EditingOptionsOf(SimpleDocumentModel* model) {
  const auto* full = dynamic_cast<const wp::DocumentModel*>(model);
  return full ? &full->EditingOptions() : nullptr;
}

}  // namespace

bool DeleteParagraphOperation::MergeParagraphsContent() const {
  const RichTextEditingOptions* options = EditingOptionsOf(DocumentModel());
  return !options || options->MergeParagraphsContent();
}

bool DeleteParagraphOperation::MergeUseFirstParagraphStyle() const {
  const RichTextEditingOptions* options = EditingOptionsOf(DocumentModel());
  return !options || options->MergeUseFirstParagraphStyle();
}

SimpleDocumentModel* SelectionBasedOperation::DocumentModel() const {
  return pieceTable_->DocumentModel();
}

bool SelectionBasedOperation::Execute(int32_t startLogPosition, int32_t length,
                                      bool documentLastParagraphSelected) {
  if (length < 1) return false;
  SimpleDocumentModel* model = DocumentModel();
  model->BeginUpdate();
  const bool selectionChanged = model->Selection() && model->Selection()->GetChanged();
  // The operation may replace the selection (deleting the anchor of a text box being edited
  // moves editing to another story), so the selection is looked up again afterwards.
  const auto restoreSelectionChanged = [&] {
    if (SimpleSelection* selection = model->Selection(); selection && !selectionChanged)
      selection->SetChanged(false);
  };
  bool result = false;
  try {
    HistoryTransaction transaction(model->History());
    PrepareOperation();
    std::unique_ptr<RunInfo> info = pieceTable_->ObtainAffectedRunInfo(startLogPosition, length);
    result = ExecuteCore(*info, documentLastParagraphSelected);
    FinishOperation();
  } catch (...) {
    restoreSelectionChanged();
    model->EndUpdate();
    throw;
  }
  restoreSelectionChanged();
  model->EndUpdate();
  return result;
}

bool SelectionBasedOperation::ExecuteCore(RunInfo& info, bool documentLastParagraphSelected) {
  if (RangeIsPartOfOneUnit(info))
    return HandleRangeInOneUnit(info, true, documentLastParagraphSelected);
  HandleRangeOverUnits(info, documentLastParagraphSelected);
  return true;
}

bool SelectionBasedOperation::HandleRangeInOneUnit(RunInfo& info, bool allowMerge,
                                                   bool documentLastParagraphSelected) {
  const bool endsWithMark = RangeEndsWithUnitMark(info);
  if (endsWithMark)
    HandleUnitMarkRange(info, documentLastParagraphSelected);
  else
    HandlePartOfUnit(info, allowMerge, documentLastParagraphSelected);
  return endsWithMark;
}

void SelectionBasedOperation::HandleRangeOverUnits(RunInfo& info,
                                                   bool documentLastParagraphSelected) {
  const int32_t count = HandleFirstUnit(info, documentLastParagraphSelected);
  if (HandleInnerUnits(info, count, documentLastParagraphSelected))
    HandleLastUnit(info, documentLastParagraphSelected);
}

// Paragraphs.

SimpleParagraph* DeleteParagraphOperation::StartParagraph(const RunInfo& info) const {
  return PieceTable()->Paragraphs().GetItem(info.Start.ParagraphIndex);
}

void DeleteParagraphOperation::DeleteRuns(int32_t startRunIndex, int32_t count) {
  if (count > 0) DocumentModel()->UnsafeEditor().DeleteRuns(PieceTable(), startRunIndex, count);
}

bool DeleteParagraphOperation::RangeIsPartOfOneUnit(const RunInfo& info) const {
  if (info.Start.ParagraphIndex != info.End.ParagraphIndex) return false;
  const SimpleParagraph* paragraph = StartParagraph(info);
  return !(info.Start.RunIndex == paragraph->FirstRunIndex() &&
           info.End.RunIndex == paragraph->LastRunIndex());
}

bool DeleteParagraphOperation::RangeEndsWithUnitMark(const RunInfo& info) const {
  const int32_t last = StartParagraph(info)->LastRunIndex();
  return info.Start.RunIndex == last && info.End.RunIndex == last;
}

void DeleteParagraphOperation::HandleUnitMarkRange(RunInfo& info, bool) {
  SimpleParagraph* paragraph = StartParagraph(info);
  // The story's last mark stays.
  if (paragraph->IsLast()) return;
  TransferNumberingOnMerge(paragraph, MergeUseFirstParagraphStyle());
  DeleteRuns(info.End.RunIndex, 1);
  SimpleParagraph* next = PieceTable()->Paragraphs().GetItem(paragraph->Index() + 1);
  DocumentModel()->UnsafeEditor().MergeParagraphs(PieceTable(), paragraph, next, true,
                                                  paragraph->GetCellCore());
}

void DeleteParagraphOperation::HandlePartOfUnit(RunInfo& info, bool allowMerge, bool) {
  if (DeleteRunsInParagraph(info, allowMerge)) MergeWithNextParagraph(StartParagraph(info));
}

bool DeleteParagraphOperation::DeleteRunsInParagraph(const RunInfo& info, bool allowMerge) {
  const SimpleParagraph* paragraph = StartParagraph(info);
  const int32_t first = info.Start.RunIndex;
  const int32_t last = info.End.RunIndex;
  const bool atMark = last == paragraph->LastRunIndex();
  // The story's last mark never goes.
  const bool keepMark = atMark && paragraph->IsLast();
  const bool endsAtMark = atMark && allowMerge;
  int32_t count = last - first + 1;
  if (atMark && (!allowMerge || keepMark)) --count;
  DeleteRuns(first, count);
  return endsAtMark && !keepMark;
}

void DeleteParagraphOperation::MergeWithNextParagraph(SimpleParagraph* paragraph) {
  const bool useFirst = MergeUseFirstParagraphStyle();
  TransferNumberingOnMerge(paragraph, useFirst);
  SimpleParagraph* next = PieceTable()->Paragraphs().GetItem(paragraph->Index() + 1);
  DocumentModel()->UnsafeEditor().MergeParagraphs(PieceTable(), paragraph, next, useFirst,
                                                  paragraph->GetCellCore());
}

void DeleteParagraphOperation::TransferNumberingOnMerge(SimpleParagraph* paragraph,
                                                        bool useFirstParagraphStyle) {
  SimplePieceTable* pieceTable = PieceTable();
  SimpleParagraph* next = pieceTable->Paragraphs().GetItem(paragraph->Index() + 1);
  if (paragraph->IsInList() && next->IsInList() && useFirstParagraphStyle) return;
  if (paragraph->IsInList() && !useFirstParagraphStyle)
    pieceTable->RemoveNumberingFromParagraph(paragraph);
  if (!next->IsInList()) return;
  if (!useFirstParagraphStyle)
    pieceTable->AddParagraphToList(paragraph->Index(), next->GetNumberingListIndex(),
                                   next->GetListLevelIndex());
  pieceTable->RemoveNumberingFromParagraph(next);
}

void DeleteParagraphOperation::HandleRangeOverUnits(RunInfo& info, bool last) {
  if (StartParagraph(info)->IsLast()) return;
  isProcessContentCrossParentExecute_ = true;
  const int32_t count = HandleLastUnit(info, last);
  if (HandleInnerUnits(info, count, last)) HandleFirstUnit(info, last);
}

int32_t DeleteParagraphOperation::HandleLastUnit(RunInfo& info, bool) {
  const SimpleParagraph* end = PieceTable()->Paragraphs().GetItem(info.End.ParagraphIndex);
  const int32_t between = end->Index() - info.Start.ParagraphIndex;
  if (info.End.RunIndex == end->LastRunIndex()) return between;
  DeleteRuns(end->FirstRunIndex(), info.End.RunIndex - end->FirstRunIndex() + 1);
  return between - 1;
}

bool DeleteParagraphOperation::HandleInnerUnits(RunInfo& info, int32_t count, bool) {
  const SimpleParagraph* start = StartParagraph(info);
  if (info.Start.RunIndex == start->FirstRunIndex()) {
    DeleteWholeParagraphs(start->Index(), count + 1);
    return false;
  }
  DeleteWholeParagraphs(start->Index() + 1, count);
  return true;
}

int32_t DeleteParagraphOperation::HandleFirstUnit(RunInfo& info, bool last) {
  const SimpleParagraph* start = StartParagraph(info);
  RunInfo first(PieceTable());
  first.Start = info.Start;
  first.End = DocumentModelPosition::FromRunStart(PieceTable(), start->LastRunIndex());
  HandleRangeInOneUnit(first, MergeParagraphsContent(), last);
  return 0;
}

void DeleteParagraphOperation::DeleteWholeParagraphs(int32_t firstParagraphIndex, int32_t count) {
  if (count <= 0) return;
  for (int32_t i = firstParagraphIndex; i < firstParagraphIndex + count; ++i) {
    const SimpleParagraph* paragraph = PieceTable()->Paragraphs().GetItem(i);
    DeleteRuns(paragraph->FirstRunIndex(),
               paragraph->LastRunIndex() - paragraph->FirstRunIndex() + 1);
  }
  DocumentModel()->UnsafeEditor().DeleteParagraphs(PieceTable(), firstParagraphIndex, nullptr,
                                                   count);
}

// Sections.

void DeleteSectionOperation::HandleUnitMarkRange(RunInfo& info, bool last) {
  HandlePartOfUnit(info, true, last);
}

void DeleteSectionOperation::HandlePartOfUnit(RunInfo& info, bool, bool last) {
  DeleteParagraphOperation paragraphs(PieceTable());
  paragraphs.SetIsDeletedSomeSections(isDeletedSomeSections_);
  paragraphs.SetBackspacePressed(BackspacePressed());
  paragraphs.ExecuteCore(info, last);
}

}  // namespace qv::wp
