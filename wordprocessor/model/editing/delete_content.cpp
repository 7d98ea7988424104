// Content deletion with its field rules.
#include "wordprocessor/model/editing/delete_content.h"

#include <algorithm>
#include <utility>

#include "core/exception.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/editing/selection_based_operations.h"
#include "wordprocessor/model/fields/field.h"
#include "wordprocessor/model/story/bookmarks.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/model/story/simple_document_model.h"

namespace qv::wp {

namespace {

// The anchors of a selection's ends move all of these.
bool SelectionEndStaysAt(const DocumentModelPosition& now, const DocumentModelPosition& before) {
  return now.LogPosition == before.LogPosition && now.RunIndex == before.RunIndex &&
         now.RunStartLogPosition == before.RunStartLogPosition &&
         now.ParagraphIndex == before.ParagraphIndex;
}

}  // namespace

namespace delete_content_impl {
const FieldRunInterval& HiddenPart(const Field& field) {
  return field.IsCodeView() ? field.Result() : field.Code();
}
}  // namespace delete_content_impl

SimpleDocumentModel* CustomDeleteContentOperation::DocumentModel() const {
  return pieceTable_->DocumentModel();
}

bool DeleteContentOperationBase::Execute(int32_t startLogPosition, int32_t length,
                                         bool documentLastParagraphSelected) {
  // Nothing reaches the story's last mark: the story keeps its last paragraph, and a range
  // shortened before it counts as one running to the end of the document.
  const int64_t room = int64_t{PieceTable()->DocumentEndLogPosition()} - startLogPosition;
  if (length > room) {
    length = static_cast<int32_t>(std::max<int64_t>(room, 0));
    documentLastParagraphSelected = true;
  }
  if (length < 1 || startLogPosition < 0) return false;
  const auto body = [&] {
    // The run splits belong to the same undo step as the deletion.
    HistoryTransaction transaction(DocumentModel()->History());
    std::unique_ptr<RunInfo> info = PieceTable()->ObtainAffectedRunInfo(startLogPosition, length);
    deletingResult_ = false;
    PrepareDeletion(*info);
    DeleteContentCore(*info, documentLastParagraphSelected);
    FinishDeletion();
  };
  // The selection moves with each removed element; its listeners hear of it once, when the
  // deletion is done, as they do when it is undone or redone. Only a selection of this story
  // is held: editing in a text box whose anchor goes moves to a new selection.
  auto* selection = dynamic_cast<wp::Selection*>(DocumentModel()->Selection());
  if (!selection || selection->PieceTable() != PieceTable()) {
    body();
    return deletingResult_;
  }
  SelectionItem* item = selection->ActiveSelection();
  const DocumentModelPosition start = std::as_const(*item).Interval().Start;
  const DocumentModelPosition end = std::as_const(*item).Interval().End;
  const bool changed = selection->GetChanged();
  // The range operations put the changed flag back as they found it, which would swallow the
  // notice: a selection the deletion moved is told of it when the hold ends, also when the
  // deletion fails part way.
  const auto endHold = [&] {
    if (selection->ActiveSelection() == item &&
        (!SelectionEndStaysAt(std::as_const(*item).Interval().Start, start) ||
         !SelectionEndStaysAt(std::as_const(*item).Interval().End, end)))
      item->SetIsChanged(true);
    selection->EndUpdate();
    // As before, the deletion leaves the changed flag as it found it.
    if (!changed) selection->SetChanged(false);
  };
  selection->BeginUpdate();
  core::RunThenFinish(body, endHold);
  return deletingResult_;
}

void DeleteContentOperationBase::DeleteBetween(const DocumentModelPosition& start,
                                               const DocumentModelPosition& end,
                                               bool documentLastParagraphSelected) {
  DeleteRange(start.LogPosition, end.LogPosition - start.LogPosition + 1,
              documentLastParagraphSelected);
}

void DeleteContentOperationBase::DeleteRange(int32_t startLogPosition, int32_t length,
                                             bool documentLastParagraphSelected) {
  std::unique_ptr<SelectionBasedOperation> operation = CreateSectionOperation();
  const bool result = operation->Execute(startLogPosition, length, documentLastParagraphSelected);
  deletingResult_ = result || deletingResult_;
}

// The operation every deletion runs.

std::unique_ptr<SelectionBasedOperation> DeleteContentOperation::CreateSectionOperation() {
  auto operation = std::make_unique<DeleteSectionOperation>(PieceTable());
  operation->SetBackspacePressed(BackspacePressed);
  return operation;
}

void DeleteContentOperation::DeleteContentCore(RunInfo& info, bool documentLastParagraphSelected) {
  if (SuppressFieldDelete || !DeleteWithFields(info, documentLastParagraphSelected))
    DeleteBetween(info.Start, info.End, documentLastParagraphSelected);
}

void DeleteContentOperation::DeleteBookmarksAndPermissions(const RunInfo& info) {
  auto* story = dynamic_cast<wp::PieceTable*>(PieceTable());
  if (!story) return;
  const int32_t start = info.Start.LogPosition;
  const int32_t end = info.End.LogPosition + 1;
  BookmarkCollection& bookmarks = story->Bookmarks();
  for (int32_t i = bookmarks.Count() - 1; i >= 0; --i)
    if (ShouldDeleteBookmark(start, end, *bookmarks.GetItem(i))) bookmarks.GetItem(i)->Delete(i);
  RangePermissionCollection& permissions = story->RangePermissions();
  for (int32_t i = permissions.Count() - 1; i >= 0; --i)
    if (ShouldDeleteRangePermission(start, end, *permissions.GetItem(i)))
      permissions.GetItem(i)->Delete(i);
}

bool DeleteContentOperation::ShouldDeleteBookmark(int32_t start, int32_t end,
                                                  const Bookmark& bookmark) const {
  if (bookmark.CanExpand())
    return start <= bookmark.NormalizedStart() && bookmark.NormalizedEnd() <= end;
  return start < bookmark.NormalizedStart() && bookmark.NormalizedEnd() < end;
}

bool DeleteContentOperation::ShouldDeleteRangePermission(int32_t start, int32_t end,
                                                         const RangePermission& permission) const {
  return start < permission.NormalizedStart() && permission.NormalizedEnd() < end;
}

bool DeleteContentOperation::DeleteWithFields(RunInfo& info, bool documentLastParagraphSelected) {
  SimplePieceTable* pieceTable = PieceTable();
  const Field* first = pieceTable->FindFieldByRunIndex(info.Start.RunIndex);
  const Field* last = pieceTable->FindFieldByRunIndex(info.End.RunIndex);
  DeleteContentWithFieldsOperation helper(pieceTable);
  helper.AllowPartiallyDeletingField = AllowPartiallyDeletingField;
  helper.ForceRemoveInnerFields = ForceRemoveInnerFields;
  if (!first && !last) {
    helper.RemoveFieldsInRange(info);
    return false;
  }
  if (first == last && !first->IsCodeView() && first->Result().Start() < first->Result().End() &&
      info.Start.RunIndex == first->Result().Start() &&
      info.End.RunIndex == first->Result().End() - 1 &&
      info.End.LogPosition == info.End.RunStartLogPosition +
                                  pieceTable->Runs().GetItem(info.End.RunIndex)->GetLength() - 1 &&
      !LeaveFieldIfResultIsRemoved) {
    // Exactly the shown result: the whole field goes, code and marks too.
    const int32_t firstRun = first->FirstRunIndex();
    const int32_t lastRun = first->LastRunIndex();
    info.Start = DocumentModelPosition::FromRunStart(pieceTable, firstRun);
    info.End = DocumentModelPosition::FromRunStart(pieceTable, lastRun);
    helper.RemoveFieldsInRange(info);
    return false;
  }
  helper.DeleteContentCore(info, documentLastParagraphSelected);
  deletingResult_ = deletingResult_ || helper.DeletingResult();
  return true;
}

// The field-aware helper.

std::unique_ptr<SelectionBasedOperation>
DeleteContentWithFieldsOperation::CreateSectionOperation() {
  return std::make_unique<DeleteSectionOperation>(PieceTable());
}

void DeleteContentWithFieldsOperation::DeleteContentCore(RunInfo& info,
                                                         bool documentLastParagraphSelected) {
  RemoveFieldsInRange(info);
  DeleteRunsSparingFields(info.Start, info.End, documentLastParagraphSelected);
}

void DeleteContentWithFieldsOperation::RemoveFieldsInRange(const RunInfo& info) {
  PieceTable()->RemoveFields(CollectFieldsToRemove(info));
}

std::vector<Field*> DeleteContentWithFieldsOperation::CollectFieldsToRemove(
    const RunInfo& info) const {
  std::vector<Field*> result;
  const FieldCollectionBase& fields = PieceTable()->Fields();
  // Fields are ordered by their last run: none ending before the range has a run in it,
  // and past the first ending after it only partly deleted fields can still qualify.
  const int32_t first = fields.FirstFieldEndingAtOrAfter(info.Start.RunIndex);
  int32_t last = fields.Count() - 1;
  if (!AllowPartiallyDeletingField)
    last = fields.FirstFieldEndingAtOrAfter(info.End.RunIndex + 1) - 1;
  for (int32_t i = last; i >= first; --i) {
    Field* field = fields.GetItem(i);
    if (AllowPartiallyDeletingField) {
      // Every run of the range goes, hidden parts and marks alike: a field that loses a
      // mark is no field any more and leaves the collection through its history item.
      if (HasMarkInRange(info, *field)) result.push_back(field);
      continue;
    }
    if (!IsFieldInsideRange(info, *field)) continue;
    if (ForceRemoveInnerFields || !IsFieldInHiddenPartOfParent(*field) ||
        IsParentFieldInsideRange(*field, info))
      result.push_back(field);
  }
  return result;
}

bool DeleteContentWithFieldsOperation::IsFieldInsideRange(const RunInfo& info,
                                                          const Field& field) const {
  return field.FirstRunIndex() >= info.Start.RunIndex && field.LastRunIndex() <= info.End.RunIndex;
}

bool DeleteContentWithFieldsOperation::HasMarkInRange(const RunInfo& info,
                                                      const Field& field) const {
  const auto inRange = [&info](int32_t runIndex) {
    return info.Start.RunIndex <= runIndex && runIndex <= info.End.RunIndex;
  };
  return inRange(field.Code().Start()) || inRange(field.Code().End()) ||
         inRange(field.Result().End());
}

bool DeleteContentWithFieldsOperation::IsParentFieldInsideRange(const Field& field,
                                                                const RunInfo& info) const {
  return field.Parent() && IsFieldInsideRange(info, *field.Parent());
}

bool DeleteContentWithFieldsOperation::IsFieldInHiddenPartOfParent(const Field& field) const {
  return field.Parent() && delete_content_impl::HiddenPart(*field.Parent()).Contains(field);
}

bool DeleteContentWithFieldsOperation::IsProtectedFieldRun(int32_t runIndex) const {
  const Field* field = PieceTable()->FindFieldByRunIndex(runIndex);
  if (!field) return false;
  return runIndex == field->Code().Start() || runIndex == field->Code().End() ||
         runIndex == field->Result().End() || IsFieldInHiddenPartOfParent(*field) ||
         delete_content_impl::HiddenPart(*field).Contains(runIndex);
}

void DeleteContentWithFieldsOperation::DeleteRunsSparingFields(const DocumentModelPosition& start,
                                                               const DocumentModelPosition& end,
                                                               bool documentLastParagraphSelected) {
  if (AllowPartiallyDeletingField) {
    DeleteBetween(start, end, documentLastParagraphSelected);
    return;
  }
  const TextRunCollection& runs = PieceTable()->Runs();
  int32_t position = end.LogPosition;
  int32_t block = 0;
  for (int32_t i = end.RunIndex; i >= start.RunIndex; --i) {
    const int32_t length = runs.GetItem(i)->GetLength();
    if (!IsProtectedFieldRun(i)) {
      block += length;
      continue;
    }
    if (block > 0) {
      position -= block;
      DeleteRange(position + 1, block, documentLastParagraphSelected);
      block = 0;
    }
    position -= length;
  }
  if (block > 0) DeleteRange(position - block + 1, block, documentLastParagraphSelected);
}

}  // namespace qv::wp
