// Replacing a field's result by its calculated value.
#include "wordprocessor/model/fields/field_result_replacement.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "core/variant.h"
#include "platform/text/character_classes.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/editing/delete_content.h"
#include "wordprocessor/model/fields/calculated_field_value.h"
#include "wordprocessor/model/fields/characters_group_iterator.h"
#include "wordprocessor/model/fields/field.h"
#include "wordprocessor/model/formatting/character_formatting.h"
#include "wordprocessor/model/formatting/paragraph_formatting.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/options/document_options.h"
#include "wordprocessor/model/story/bookmarks.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/inline_object_runs.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/styles/styles.h"

namespace qv::wp {

namespace {

// The text a value that is not a model shows.
core::String FieldValueText(const CalculatedFieldValue& value) {
  if (value.IsDocumentModelValue()) return {};
  // The raw value is converted only when the text is empty and the raw value is not, so a result
  // given as a number alone still shows, and one with neither gives an empty string.
  if (!value.Text().empty() || value.RawValue().IsEmpty()) return value.Text();
  return core::VariantToText(value.RawValue());
}

// The run holding the log position (the story's last run past its end).
int32_t RunIndexAt(PieceTable& pieceTable, int32_t logPosition) {
  return DocumentModelPosition::FromLogPosition(&pieceTable, logPosition).RunIndex;
}

// Moves a bookmark to new bounds; undo puts it back where it was.
class MoveBookmarkHistoryItem : public HistoryItem {
 public:
  // The old bounds are read from the bookmark here, so the item has to be created before anything
  // else moves the bookmark.
  MoveBookmarkHistoryItem(wp::PieceTable* pieceTable, Bookmark* bookmark, int32_t start,
                          int32_t end)
      : HistoryItem(pieceTable),
        bookmark_(bookmark),
        oldStart_(bookmark->Start()),
        oldEnd_(bookmark->End()),
        newStart_(start),
        newEnd_(end) {}

 protected:
  void UndoCore() override { Move(oldStart_, oldEnd_); }
  void RedoCore() override { Move(newStart_, newEnd_); }

 private:
  void Move(int32_t start, int32_t end) {
    bookmark_->SetStartLogPosition(start);
    bookmark_->SetEndLogPosition(end);
  }

  Bookmark* bookmark_;
  int32_t oldStart_, oldEnd_, newStart_, newEnd_;
};

}  // namespace

const UpdateFieldOperationResult& UpdateFieldOperationResult::Skipped() {
  // A static constant, so the returned reference stays valid after the call. The second argument
  // is the suppress-inner flag: inner fields of a skipped field are not to be updated either.
  static constexpr UpdateFieldOperationResult skipped(UpdateFieldResult::FieldNotUpdated, true);
  return skipped;
}

UpdateFieldOperation::UpdateFieldOperation(PieceTable* pieceTable,
                                           MailMergeDataMode mailMergeDataMode)
    : pieceTable_(pieceTable), mailMergeDataMode_(mailMergeDataMode) {}

UpdateFieldOperation::~UpdateFieldOperation() = default;

// Calculation comes first and changes nothing through this class; InsertResult then decides
// whether the value goes in and does so as one history transaction. The unique_ptr keeps the
// result, and any model it owns, alive until the insertion has finished.
UpdateFieldOperationResult UpdateFieldOperation::Execute(Field& field,
                                                         UpdateFieldOperationType updateType) {
  try {
    std::unique_ptr<CalculateFieldResult> result =
        pieceTable_->CalculateFieldResult(field, mailMergeDataMode_, updateType);
    return InsertResult(field, result.get(), updateType);
  } catch (...) {
    // The field keeps its result (a half-done replacement was rolled back); the answer
    // tells the updater, which goes on with the other fields.
    return UpdateFieldOperationResult(UpdateFieldResult::FieldNotUpdated, false);
  }
}

UpdateFieldOperationResult UpdateFieldOperation::InsertResult(Field& field,
                                                              CalculateFieldResult* result,
                                                              UpdateFieldOperationType updateType) {
  // A null result, one not meant for this kind of update, or one that asks to keep the old text
  // leaves the story and the history untouched, because no transaction has been opened yet.
  if (!result || !result->UpdateType().Contains(updateType) || result->KeepOldResult())
    return UpdateFieldOperationResult(UpdateFieldResult::FieldNotUpdated, false);
  const bool suppressInner =
      result->Options().Has(FieldResultOption::SuppressUpdateInnerCodeFields);
  // Such a result brings no text to insert: only the code view is closed, and this happens outside
  // the replacement's transaction. The field still counts as updated.
  if (result->Options().Has(FieldResultOption::HyperlinkField)) {
    if (field.IsCodeView()) pieceTable_->ToggleFieldCodes(field);
    return UpdateFieldOperationResult(UpdateFieldResult::FieldUpdated, suppressInner);
  }
  // Sets the field and result bounds that the helpers below read, so none of them may run before
  // this call. Both ways out of the try block end with EndFieldUpdate.
  BeginFieldUpdate(field);
  try {
    // Inside the field's step, so undo gives the info back with the old result.
    if (pieceTable_->IsHyperlinkField(field)) pieceTable_->RemoveHyperlinkInfo(field.Index());
    const UpdateFieldOperationResult answer = ReplaceResult(*result, updateType);
    // A final merge has deleted the field by now, so the answer is tested first and the short
    // circuit keeps the dead object from being read.
    if (answer.GetUpdateFieldResult() != UpdateFieldResult::FieldUpdatedAndCodeDeleted &&
        field.IsCodeView())
      pieceTable_->ToggleFieldCodes(field);
    EndFieldUpdate();
    return answer;
  } catch (...) {
    // Whatever of the replacement was done goes again, so the old result stays whole.
    pieceTable_->DocumentModel()->History()->RollBackTransaction(rollBackMark_);
    EndFieldUpdate();
    throw;
  }
}

void UpdateFieldOperation::BeginFieldUpdate(Field& field) {
  field_ = &field;
  startResultPos_ = DocumentModelPosition::FromRunStart(pieceTable_, field.Result().Start());
  // The end is inclusive. A result of 5 positions starting at 40 ends at 44; an empty one ends at
  // 39, one before its start, and that is how the other methods recognize it.
  endResultLogPos_ = startResultPos_.LogPosition + field.GetResultLength(*pieceTable_) - 1;
  DocumentHistory* history = pieceTable_->DocumentModel()->History();
  history->BeginTransaction();
  // Taken before the replacement records any item, so a rollback to it undoes this field's changes
  // and not what an enclosing transaction recorded earlier.
  rollBackMark_ = history->TransactionMark();
}

// Runs after success and after a rollback alike. The bounds are dropped because the replacement
// made them stale.
void UpdateFieldOperation::EndFieldUpdate() {
  field_ = nullptr;
  startResultPos_ = DocumentModelPosition();
  endResultLogPos_ = -1;
  pieceTable_->DocumentModel()->History()->EndTransaction();
}

// Works in a fixed order: build and format the new content, note what must survive from the old
// result, delete, insert, then restore the picture size and the last paragraph's formatting. The
// formatting copies and the old picture size read the old result, so they cannot move behind the
// deletion.
UpdateFieldOperationResult UpdateFieldOperation::ReplaceResult(
    CalculateFieldResult& result, UpdateFieldOperationType updateType) {
  wp::DocumentModel* documentModel = pieceTable_->DocumentModel();
  CalculatedFieldValue& value = result.Value();
  // Everything the new result needs is built before the old result is touched.
  DocumentModel* model = value.IsDocumentModelValue() ? value.GetDocumentModel() : nullptr;
  // Owns the temporary model for the whole method, since CopyLastParagraphFormatting still reads
  // it at the very end.
  std::unique_ptr<wp::DocumentModel> mergeFormatModel;
  if (result.MergeFormat()) {
    if (!model) {
      // A plain value is turned into a model here, so with MergeFormat set the model pointer is
      // not null from this point on, and both kinds of value take the same path.
      mergeFormatModel = documentModel->GetFieldResultModel();
      model = mergeFormatModel.get();
      const core::String text = FieldValueText(value);
      if (!text.empty()) model->MainPieceTable()->InsertPlainText(0, text);
    }
    CopyCharacterFormatting(*model);
    CopyParagraphFormatting(*model);
  } else if (result.ApplyFieldCodeFormatting() && model) {
    ApplyCodeFormattingToModel(
        DocumentModelPosition::FromParagraphStart(model->MainPieceTable(), 0));
  }
  // Only a mail-merge field in a final merge loses its code. In any other mode the same field
  // keeps its code and gets a new result.
  const bool merge =
      mailMergeDataMode_ == MailMergeDataMode::FinalMerging && result.MailMergeField();
  const core::Size oldPictureSize = GetOldPictureSize();
  DocumentModelPosition start = GetStartPosition(merge);
  const DocumentModelPosition end = GetEndPosition(merge);
  const bool suppressFirstParagraphStyle = result.SuppressMergeUseFirstParagraphStyle();
  if (merge) {
    // The value goes in right after the field, then the whole field goes.
    const bool addedParagraphMark = InsertMergedValue(result, model, end);
    // The start position is also the output argument: afterwards it describes the same log
    // position with fresh run and paragraph indexes, which the paragraph mark test below relies
    // on.
    DeleteRange(start, end, start, suppressFirstParagraphStyle);
    // Only a mark the insertion put before a table of the content goes with the field.
    if (addedParagraphMark &&
        dynamic_cast<const ParagraphRun*>(pieceTable_->Runs().GetItem(start.RunIndex)))
      DeleteRange(start, start, start, suppressFirstParagraphStyle);
  } else {
    // Only the result is deleted on this path, so a run picked from the code stays valid for
    // formatting the inserted text.
    TextRunBase* codeRun = GetCodeFormattingRun();
    SimpleSelection* selection = documentModel->Selection();
    // True when a non-empty selection in this story holds the entire old result. For a result at
    // 10 to 14, the selection has to start at 10 or before and end at 15 or after.
    const bool covered = selection && selection->PieceTable() == pieceTable_ &&
                         selection->Length() != 0 &&
                         selection->NormalizedStart() <= start.LogPosition &&
                         selection->NormalizedEnd() >= end.LogPosition + 1;
    // An empty result has its end one before its start, so there is nothing to delete and the
    // position is used as it is.
    if (end.LogPosition >= start.LogPosition)
      DeleteRange(start, end, start, suppressFirstParagraphStyle);
    if (model) {
      // The selection follows the content run by run; it reports its change once, at the end.
      if (selection) selection->BeginUpdate();
      try {
        pieceTable_->InsertDocumentModelContent(model, start.LogPosition, true, true, true);
      } catch (...) {
        if (selection) selection->EndUpdate();
        throw;
      }
      if (selection) selection->EndUpdate();
    } else {
      documentModel->ResetMerging();
      const int32_t length = InsertPlainResultText(result, start.LogPosition, codeRun);
      // Deleting the old result may shrink the selection, so one that covered it is widened over
      // the new text. With 8 positions inserted at 10, the end becomes 18 unless it already lies
      // beyond. Nothing is set when the selection still covers the text.
      if (covered && !(selection->NormalizedStart() <= start.LogPosition &&
                       selection->NormalizedEnd() >= start.LogPosition + length)) {
        selection->SetStart(std::min(selection->Start(), start.LogPosition));
        selection->SetEnd(std::max(selection->End(), start.LogPosition + length));
      }
    }
  }
  // For these update types a recalculated picture takes over the size the old one had in the
  // document. A default size means there was no single old picture to take it from.
  if (!merge && oldPictureSize != core::Size() &&
      (updateType == UpdateFieldOperationType::Load ||
       updateType == UpdateFieldOperationType::Copy ||
       updateType == UpdateFieldOperationType::CreateModelForExport)) {
    const Field& field = *field_;
    if (field.Result().End() - field.Result().Start() == 1)
      if (auto* picture =
              dynamic_cast<InlinePictureRun*>(pieceTable_->Runs().GetItem(field.Result().Start())))
        picture->SetActualSize(oldPictureSize);
  }
  if (result.MergeFormat()) CopyLastParagraphFormatting(*model, start);
  return UpdateFieldOperationResult(
      merge ? UpdateFieldResult::FieldUpdatedAndCodeDeleted : UpdateFieldResult::FieldUpdated,
      result.Options().Has(FieldResultOption::SuppressUpdateInnerCodeFields));
}

// Returns whether the insertion added a paragraph mark beyond the content's own, which can only be
// so when the content starts in a table cell. The caller uses the answer to delete that mark along
// with the field.
bool UpdateFieldOperation::InsertMergedValue(const CalculateFieldResult& result,
                                             DocumentModel* model,
                                             const DocumentModelPosition& end) {
  const int32_t at = end.LogPosition + 1;
  std::vector<Bookmark*> bookmarks;
  BookmarkCollection& collection = pieceTable_->Bookmarks();
  // Collected before the insertion, while their ends can still be compared with the insertion
  // point; afterwards they could not be told from bookmarks ending there for other reasons.
  for (int32_t i = 0; i < collection.Count(); ++i)
    if (collection.GetItem(i)->End() == at) bookmarks.push_back(collection.GetItem(i));
  const int32_t lengthBefore = pieceTable_->DocumentEndLogPosition();
  const int32_t paragraphsBefore = pieceTable_->Paragraphs().Count();
  bool inCell = false;
  if (model) {
    SimplePieceTable* content = model->MainPieceTable();
    inCell = static_cast<const Paragraph*>(content->Paragraphs().GetItem(0))->IsInCell();
    pieceTable_->InsertDocumentModelContent(model, at, true, false, true);
  } else {
    pieceTable_->DocumentModel()->ResetMerging();
    InsertPlainResultText(result, at, GetCodeFormattingRun());
  }
  // The growth of the story gives the inserted length for models and plain text alike, so it needs
  // no knowledge of how the content was changed on the way in.
  const int32_t growth = pieceTable_->DocumentEndLogPosition() - lengthBefore;
  // Bookmarks that ended right after the field are stretched over the value, or they would be left
  // with nothing once the field is deleted. With the insertion at 30 and 5 positions added, a
  // bookmark 20 to 30 becomes 20 to 35, and an empty one at 30 moves to 35.
  for (Bookmark* bookmark : bookmarks) {
    const int32_t newEnd = at + growth;
    const int32_t newStart = bookmark->Start() == bookmark->End() ? newEnd : bookmark->Start();
    pieceTable_->DocumentModel()
        ->AddHistoryItem(
            std::make_unique<MoveBookmarkHistoryItem>(pieceTable_, bookmark, newStart, newEnd))
        ->Execute();
  }
  if (!inCell) return false;
  // The content's own marks: all but its last, which comes only when the model keeps it.
  const int32_t contentMarks = model->MainPieceTable()->Paragraphs().Count() - 1 +
                               (model->MailMergeOptions().KeepLastParagraph() ? 1 : 0);
  // For content of 3 paragraphs whose last mark is not kept, 2 new paragraphs are expected; 3 mean
  // that an additional mark was put in.
  return pieceTable_->Paragraphs().Count() - paragraphsBefore > contentMarks;
}

// Returns the length the story really grew by, which the caller needs for the selection; an empty
// text inserts nothing and gives 0.
int32_t UpdateFieldOperation::InsertPlainResultText(const CalculateFieldResult& result,
                                                    int32_t logPosition,
                                                    const TextRunBase* codeRun) {
  const core::String text = FieldValueText(result.Value());
  if (text.empty()) return 0;
  const int32_t lengthBefore = pieceTable_->DocumentEndLogPosition();
  pieceTable_->InsertPlainText(logPosition, text);
  const int32_t length = pieceTable_->DocumentEndLogPosition() - lengthBefore;
  if (!result.MergeFormat() && result.ApplyFieldCodeFormatting())
    ApplyCodeFormattingToRange(pieceTable_, codeRun, length, logPosition);
  return length;
}

core::Size UpdateFieldOperation::GetOldPictureSize() const {
  const Field& field = *field_;
  // The result has to be exactly one run, so a picture with text beside it does not count and
  // gives the default size.
  if (field.Result().End() - field.Result().Start() != 1) return {};
  const auto* picture =
      dynamic_cast<const InlinePictureRun*>(pieceTable_->Runs().GetItem(field.Result().Start()));
  return picture ? picture->GetActualSize() : core::Size();
}

void UpdateFieldOperation::CopyLastParagraphFormatting(DocumentModel& model,
                                                       const DocumentModelPosition& start) {
  const auto& paragraphs = model.MainPieceTable()->Paragraphs();
  if (paragraphs.Count() <= 1) return;
  // The paragraph where the content's last one ended up: 3 paragraphs inserted from paragraph 7 on
  // end in 3 + 7 - 1 = 9. Content of a single paragraph has returned above, leaving the
  // surrounding paragraph's formatting alone.
  const int32_t index = paragraphs.Count() + start.ParagraphIndex - 1;
  if (index >= pieceTable_->Paragraphs().Count()) return;
  auto* source = static_cast<Paragraph*>(paragraphs.GetItem(paragraphs.Count() - 1));
  auto* target = static_cast<Paragraph*>(pieceTable_->Paragraphs().GetItem(index));
  const ParagraphFormattingBase& record = source->GetParagraphProperties().Info();
  target->GetParagraphProperties().CopyFrom(
      MergedParagraphProperties(*record.Info(), record.Options()));
  target->SetParagraphStyleIndex(source->GetParagraphStyle()->Copy(pieceTable_->DocumentModel()));
}

// Both ends are inclusive. Fields wholly inside the range are taken out of the collection first,
// then their content is deleted, all in one batch. The paragraph style option is changed only for
// this deletion and put back on the exception path too.
void UpdateFieldOperation::DeleteRange(const DocumentModelPosition& start,
                                       const DocumentModelPosition& end, DocumentModelPosition& out,
                                       bool suppressMergeUseFirstParagraphStyle) {
  wp::DocumentModel* documentModel = pieceTable_->DocumentModel();
  InModelBatch(documentModel, [&] {
    RichTextEditingOptions& options = documentModel->EditingOptions();
    const bool mergeUseFirstParagraphStyle = options.MergeUseFirstParagraphStyle();
    if (suppressMergeUseFirstParagraphStyle) options.SetMergeUseFirstParagraphStyle(false);
    try {
      // Fields are ordered by their last run: those ending inside the runs follow the first
      // one ending at or after the start.
      std::vector<Field*> inside;
      const FieldCollectionBase& fields = pieceTable_->Fields();
      // A negative answer is the complement of the index where the search ended, so -4 means that
      // the scan starts at field 3.
      const int32_t first = pieceTable_->FindFieldIndexByRunIndexCore(start.RunIndex);
      // The scan can stop at the first field ending past the range because of that order. A field
      // that began before the range is passed over, since it surrounds the deleted runs and has to
      // stay.
      for (int32_t i = first < 0 ? ~first : first;
           i < fields.Count() && fields.GetItem(i)->LastRunIndex() <= end.RunIndex; ++i)
        if (fields.GetItem(i)->FirstRunIndex() >= start.RunIndex)
          inside.push_back(fields.GetItem(i));
      pieceTable_->RemoveFields(inside);
      std::unique_ptr<DeleteContentOperation> operation =
          pieceTable_->CreateDeleteContentOperation();
      // The fields inside are already gone from the collection, so the operation must not handle
      // them a second time.
      operation->SuppressFieldDelete = true;
      operation->Execute(start.LogPosition, end.LogPosition - start.LogPosition + 1, false);
      pieceTable_->ApplyChanges(DocumentModelChangeType::DeleteContent, start.RunIndex, INT32_MAX);
    } catch (...) {
      if (suppressMergeUseFirstParagraphStyle)
        options.SetMergeUseFirstParagraphStyle(mergeUseFirstParagraphStyle);
      throw;
    }
    if (suppressMergeUseFirstParagraphStyle)
      options.SetMergeUseFirstParagraphStyle(mergeUseFirstParagraphStyle);
  });
  // Runs and paragraphs have shifted, so the position is looked up again from its log position.
  // Callers pass the same object as start and out, so this has to be the last use of start.
  out = DocumentModelPosition::FromLogPosition(pieceTable_, start.LogPosition);
}

DocumentModelPosition UpdateFieldOperation::GetStartPosition(bool replaceWholeField) const {
  if (replaceWholeField)
    return DocumentModelPosition::FromRunStart(pieceTable_, field_->Code().Start());
  return startResultPos_;
}

DocumentModelPosition UpdateFieldOperation::GetEndPosition(bool replaceWholeField) const {
  // The run at the result's end is the field's closing mark, so the returned inclusive end takes
  // the mark along with the code and the result.
  if (replaceWholeField)
    return DocumentModelPosition::FromRunStart(pieceTable_, field_->Result().End());
  if (endResultLogPos_ < startResultPos_.LogPosition) {
    // An empty result: the position right before the result end mark.
    DocumentModelPosition position = startResultPos_;
    // Only the log position moves back; the run and paragraph indexes remain those of the result's
    // start. That is enough for ReplaceResult, which uses such an end for comparisons and not as
    // the end of a deletion.
    position.LogPosition = endResultLogPos_;
    return position;
  }
  return DocumentModelPosition::FromLogPosition(pieceTable_, endResultLogPos_);
}

// Walks the old result and the new content side by side, group by group: the first new group takes
// the formatting of the first old one, and so on. New content left over when the old groups run
// out gets the field code's formatting; after an empty old result that is all of it.
void UpdateFieldOperation::CopyCharacterFormatting(DocumentModel& model) {
  SimplePieceTable* target = model.MainPieceTable();
  const int32_t targetEnd = target->DocumentEndLogPosition();
  CharactersGroupIterator oldGroups(pieceTable_);
  CharactersGroupIterator newGroups(target);
  DocumentModelPosition oldPosition = startResultPos_;
  DocumentModelPosition newPosition = DocumentModelPosition::FromParagraphStart(target, 0);
  while (oldPosition.LogPosition <= endResultLogPos_ && newPosition.LogPosition < targetEnd) {
    const DocumentModelPosition oldNext = oldGroups.MoveNext(oldPosition);
    DocumentModelPosition newNext = newGroups.MoveNext(newPosition);
    if (newNext.LogPosition <= newPosition.LogPosition) break;
    // Formatting applies to whole runs, so the group's end must fall on a run boundary. The split
    // renumbers runs, which is why both positions are looked up again by log position.
    SplitRunAt(newNext);
    newPosition = DocumentModelPosition::FromLogPosition(target, newPosition.LogPosition);
    newNext = DocumentModelPosition::FromLogPosition(target, newNext.LogPosition);
    const TextRunBase& source = *pieceTable_->Runs().GetItem(oldPosition.RunIndex);
    // At offset 0 the next position already stands on a run of the following group, so the current
    // group ends one run earlier: a next position at the start of run 4 makes run 3 the last.
    const int32_t lastRun = newNext.RunOffset() == 0 ? newNext.RunIndex - 1 : newNext.RunIndex;
    for (int32_t i = newPosition.RunIndex; i <= lastRun; ++i)
      ApplyRunFormatting(source, *target->Runs().GetItem(i));
    // A position that does not advance ends the walk, which would otherwise never finish.
    if (oldNext.LogPosition <= oldPosition.LogPosition) break;
    oldPosition = oldNext;
    newPosition = newNext;
  }
  if (newPosition.LogPosition < targetEnd && !(oldPosition.LogPosition <= endResultLogPos_))
    ApplyCodeFormattingToModel(newPosition);
}

// Formats from the position's run to the end of the model, leaving out the model's last run.
// Without a code run that has visible text, the model keeps its formatting.
void UpdateFieldOperation::ApplyCodeFormattingToModel(const DocumentModelPosition& position) {
  const TextRunBase* codeRun = GetCodeFormattingRun();
  if (!codeRun) return;
  auto* target = static_cast<SimplePieceTable*>(position.PieceTable);
  const TextRunCollection& runs = target->Runs();
  // Every run takes the same value and style: both are made once, and a run that already
  // holds the value an earlier run was given keeps it (taking it again would change nothing).
  const MergedCharacterProperties merged(codeRun->GetCharacterProperties());
  int32_t styleIndex = -1;
  int32_t appliedIndex = -1;
  for (int32_t i = position.RunIndex; i < runs.Count() - 1; ++i) {
    TextRunBase& run = *runs.GetItem(i);
    CharacterProperties& properties = run.GetCharacterProperties();
    // While an update is locked the index cannot be relied on to tell whether the value is already
    // there, so such a run is given the value and remembers no index for the next one.
    if (properties.IsUpdateLocked() || properties.Index() != appliedIndex) {
      properties.CopyFrom(merged);
      appliedIndex = properties.IsUpdateLocked() ? -1 : properties.Index();
    }
    // A style index is valid only within its own document: between two documents the style is
    // copied over and the index of the copy is used. This happens at the first run only.
    if (styleIndex < 0)
      styleIndex = codeRun->DocumentModel() == run.DocumentModel()
                       ? codeRun->CharacterStyleIndex()
                       : codeRun->GetCharacterStyle()->Copy(run.DocumentModel());
    run.SetCharacterStyleIndex(styleIndex);
  }
}

void UpdateFieldOperation::ApplyCodeFormattingToRange(PieceTable* pieceTable,
                                                      const TextRunBase* run, int32_t length,
                                                      int32_t logPosition) {
  if (!run || length == 0) return;
  // The run holding the position after the text is excluded. For 5 positions at 10, the runs from
  // the one at 10 up to, but not including, the one at 15 are formatted.
  const int32_t first = RunIndexAt(*pieceTable, logPosition);
  const int32_t last = RunIndexAt(*pieceTable, logPosition + length);
  for (int32_t i = first; i < last; ++i) ApplyRunFormatting(*run, *pieceTable->Runs().GetItem(i));
}

// Gives the first code run that has a character other than a space, starting after the opening
// mark. If the mark is run 3, a blank is run 4 and the type word is run 5, run 5 is returned. Code
// made of blanks gives null, which the formatting methods accept.
TextRunBase* UpdateFieldOperation::GetCodeFormattingRun() const {
  const Field& field = *field_;
  for (int32_t i = field.Code().Start() + 1; i < field.Code().End(); ++i) {
    const core::String text = pieceTable_->GetRunText(i);
    for (const char16_t c : text)
      if (!platform::text::IsSpaceChar(c)) return pieceTable_->Runs().GetItem(i);
  }
  return nullptr;
}

void UpdateFieldOperation::CopyParagraphFormatting(DocumentModel& model) {
  const int32_t oldFirst = startResultPos_.ParagraphIndex;
  // The empty case is tested first, because its end lies before the result and could belong to an
  // earlier paragraph. An old result from paragraph 4 to 5 counts 2.
  const int32_t oldCount = endResultLogPos_ < startResultPos_.LogPosition
                               ? 0
                               : pieceTable_->FindParagraphIndex(endResultLogPos_) - oldFirst + 1;
  SimplePieceTable* target = model.MainPieceTable();
  const int32_t newCount = target->Paragraphs().Count();
  const int32_t copied = std::min(oldCount, newCount);
  auto copy = [&](int32_t oldIndex, int32_t newIndex) {
    auto* source = static_cast<Paragraph*>(pieceTable_->Paragraphs().GetItem(oldIndex));
    auto* paragraph = static_cast<Paragraph*>(target->Paragraphs().GetItem(newIndex));
    const ParagraphFormattingBase& record = source->GetParagraphProperties().Info();
    paragraph->GetParagraphProperties().CopyFrom(
        MergedParagraphProperties(*record.Info(), record.Options()));
    paragraph->SetParagraphStyleIndex(source->GetParagraphStyle()->Copy(&model));
  };
  for (int32_t i = 0; i < copied; ++i) copy(oldFirst + i, i);
  // When the new content is longer, its last paragraph takes the formatting of the last one
  // copied. With 1 old and 3 new paragraphs, new paragraphs 0 and 2 are formatted like the old
  // one, and paragraph 1 keeps its own.
  if (newCount > oldCount && copied > 0) copy(oldFirst + copied - 1, newCount - 1);
}

void UpdateFieldOperation::SplitRunAt(const DocumentModelPosition& position) {
  // At offset 0 the position already is a run boundary, and a split would have nothing to
  // separate.
  if (position.RunOffset() == 0) return;
  auto* pieceTable = static_cast<SimplePieceTable*>(position.PieceTable);
  InModelBatch(pieceTable->DocumentModel(), [&] {
    pieceTable->SplitTextRun(position.ParagraphIndex, position.RunIndex, position.RunOffset());
  });
}

// Copies the merged properties and the character style. Within one document the style index
// carries over as it is; into another document the style itself is copied first, since the same
// index may name a different style there.
void UpdateFieldOperation::ApplyRunFormatting(const TextRunBase& source, TextRunBase& target) {
  target.GetCharacterProperties().CopyFrom(
      MergedCharacterProperties(source.GetCharacterProperties()));
  if (source.DocumentModel() == target.DocumentModel())
    target.SetCharacterStyleIndex(source.CharacterStyleIndex());
  else
    target.SetCharacterStyleIndex(source.GetCharacterStyle()->Copy(target.DocumentModel()));
}

}  // namespace qv::wp
