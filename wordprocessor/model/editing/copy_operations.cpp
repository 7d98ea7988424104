// The section, paragraph and bookmark copy operations.
#include "wordprocessor/model/editing/copy_operations.h"

#include <algorithm>

#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/editing/copy_manager.h"
#include "wordprocessor/model/fields/copy_fields_operation.h"
#include "wordprocessor/model/fields/document_variables.h"
#include "wordprocessor/model/formatting/character_formatting.h"
#include "wordprocessor/model/formatting/document_protection.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/story/bookmarks.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_cells_manager.h"
#include "wordprocessor/model/units/events.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {

namespace {

// The body inside the batches of both models, closed on every exit.
template <typename Body>
void InBothModelBatches(SimpleDocumentModel* source, SimpleDocumentModel* target, Body body) {
  // The source's batch is the outer one, so the target's batch closes first, while the source is
  // still in its own.
  InModelBatch(source, [&] { InModelBatch(target, body); });
}

// The cast also matches classes derived from EmptyHistory, which is why Prepare tests for
// DisabledHistory separately. A null history gives false.
bool IsEmptyHistory(const DocumentHistory* history) {
  return dynamic_cast<const EmptyHistory*>(history) != nullptr;
}

// Raises an internal error instead of returning null, so callers can use the result unchecked.
wp::PieceTable* FullStory(SimplePieceTable* story) {
  auto* full = dynamic_cast<wp::PieceTable*>(story);
  if (!full) RaiseInternalError();
  return full;
}

// Own numbering: a list of its own, or explicitly none.
bool HasOwnNumbering(const SimpleParagraph& paragraph) {
  // Indices 0 and up and -2 count as own numbering. Any other negative index, such as -1, does
  // not, and CopyOwnNumbering then leaves the target paragraph's numbering alone.
  return paragraph.GetOwnNumberingListIndex() >= 0 || paragraph.GetOwnNumberingListIndex() == -2;
}

}  // namespace

// Source protection.

CopySourceProtection::~CopySourceProtection() {
  // Finish clears active_, so after a normal run, or when Prepare never ran, there is nothing to
  // take back.
  if (!active_) return;
  try {
    Finish();
  } catch (...) {  // a destructor must not throw; the source keeps its split runs
  }
}

// Must run before the source is split: it notes how many history items exist at this moment, and
// Finish takes back what was added to the source story after that.
void CopySourceProtection::Prepare(SimplePieceTable* sourcePieceTable) {
  sourcePieceTable_ = sourcePieceTable;
  SimpleDocumentModel* model = sourcePieceTable->DocumentModel();
  model->BeginSuppressPerformLayout();
  active_ = true;
  // Noted before the history is switched below, because Finish needs to know the state the source
  // was in at first.
  historyDisabled_ = IsEmptyHistory(model->History());
  if (historyDisabled_) {
    // A history with an undo record for the duration, so the splits can be taken back.
    historyWasEmpty_ = dynamic_cast<DisabledHistory*>(model->History()) == nullptr;
    // The undo capability is raised only when undo is not allowed, and the old value is kept so
    // that Finish can put back exactly that value rather than a computed one.
    CustomDocumentCapabilitiesOptions* capabilities = model->DocumentCapabilities();
    oldUndoValue_ = capabilities->Undo();
    undoChanged_ = !capabilities->UndoAllowed();
    if (undoChanged_) capabilities->SetUndo(DocumentCapability::Enabled);
    // Tested a second time because the capability change above may already have replaced the
    // history. The switch is made only if it is still an empty one.
    if (IsEmptyHistory(model->History())) model->SwitchToNormalHistory(false);
    // Paired with EndTransaction in Finish, which runs under the same historyDisabled_ condition.
    model->History()->BeginTransaction();
  }
  // A source that records undo gets no transaction of its own here, so this may be a caller's open
  // one. If that already holds 3 items, the count is 3 and Finish leaves items 0 to 2 untouched.
  const CompositeHistoryItem* transaction = model->History()->Transaction();
  transactionItemCountBeforeExecute_ = transaction ? transaction->Count() : 0;
}

// Undoes the source's new history items, then reverses the steps of Prepare in the opposite order:
// transaction, capability, history and finally layout.
void CopySourceProtection::Finish() {
  if (!active_) return;
  // Cleared before any work, so that a failure further down does not make the destructor run the
  // whole restoration again.
  active_ = false;
  SimpleDocumentModel* model = sourcePieceTable_->DocumentModel();
  // Layout resumes through this destructor on every exit, including the early return for a
  // recording history and an exception from an undo.
  struct ResumeLayout {
    SimpleDocumentModel* model;
    ~ResumeLayout() { model->EndSuppressPerformLayout(); }
  } resume{model};
  DocumentHistory* history = model->History();
  // Goes from the newest item to the oldest, since a later split may build on an earlier one, and
  // since extracting item i then shifts no item still to be visited. With 3 items before and 5
  // now, it visits 4, then 3.
  if (CompositeHistoryItem* transaction = history->Transaction())
    for (int32_t i = transaction->Count() - 1; i >= transactionItemCountBeforeExecute_; --i) {
      // The same transaction can hold changes to other stories, for instance when source and
      // target share a model. Those items stay and remain undoable.
      if (transaction->GetItem(i)->PieceTable() != sourcePieceTable_) continue;
      transaction->GetItem(i)->Undo();
      transaction->ExtractItem(i);
    }
  // With a recording history the transaction was not opened by Prepare, so it is not closed here
  // either.
  if (!historyDisabled_) return;
  history->EndTransaction();
  if (undoChanged_) model->DocumentCapabilities()->SetUndo(oldUndoValue_);
  // Only a source that began with a plain EmptyHistory is switched back to one. For a
  // DisabledHistory this step is skipped.
  if (historyWasEmpty_) model->SwitchToEmptyHistory(false);
}

// The paragraph copy.

CopyParagraphOperation::CopyParagraphOperation(DocumentModelCopyManager* copyManager)
    : SelectionBasedOperation(copyManager->SourcePieceTable()), copyManager_(copyManager) {}

SimplePieceTable* CopyParagraphOperation::SourcePieceTable() const {
  return copyManager_->SourcePieceTable();
}
SimplePieceTable* CopyParagraphOperation::TargetPieceTable() const {
  return copyManager_->TargetPieceTable();
}
SimpleDocumentModel* CopyParagraphOperation::SourceModel() const {
  return copyManager_->SourceModel();
}
SimpleDocumentModel* CopyParagraphOperation::TargetModel() const {
  return copyManager_->TargetModel();
}
DocumentModelPosition& CopyParagraphOperation::TargetPosition() const {
  return copyManager_->TargetPosition();
}

bool CopyParagraphOperation::ExecuteCore(RunInfo& info, bool) {
  try {
    // Leaving the try block by an exception destroys the transaction object first, so the target's
    // transaction is over before the handler restores the source.
    HistoryTransaction transaction(TargetModel()->History());
    return SelectionBasedOperation::ExecuteCore(info, false);
  } catch (...) {
    // Does nothing if Prepare never ran on this object, as when the section copy calls ExecuteCore
    // directly.
    protection_.Finish();
    throw;
  }
}

// False for a paragraph covered from first to last run as well as for a range over several
// paragraphs. In a paragraph with runs 4 to 7, the range 4 to 6 is a part, while 4 to 7 is the
// whole unit.
bool CopyParagraphOperation::RangeIsPartOfOneUnit(const RunInfo& info) const {
  if (info.Start.ParagraphIndex != info.End.ParagraphIndex) return false;
  const SimpleParagraph* paragraph =
      SourcePieceTable()->Paragraphs().GetItem(info.Start.ParagraphIndex);
  return !(info.Start.RunIndex == paragraph->FirstRunIndex() &&
           info.End.RunIndex == paragraph->LastRunIndex());
}

bool CopyParagraphOperation::RangeEndsWithUnitMark(const RunInfo& info) const {
  return dynamic_cast<const ParagraphRun*>(SourcePieceTable()->Runs().GetItem(info.End.RunIndex)) !=
         nullptr;
}

// Expects the range to end on the paragraph's mark: CopyParagraphFrom takes everything up to the
// paragraph's last run and does not look at the range's end.
void CopyParagraphOperation::HandleUnitMarkRange(RunInfo& info, bool) {
  CopyParagraphFrom(info.Start.RunIndex,
                    SourcePieceTable()->Paragraphs().GetItem(info.End.ParagraphIndex));
}

void CopyParagraphOperation::HandlePartOfUnit(RunInfo& info, bool, bool) {
  // No paragraph is created for a part: its runs go into the paragraph that is already at the
  // target position.
  CopyRuns(info.Start.RunIndex, info.End.RunIndex);
  SimpleParagraph* source = SourcePieceTable()->Paragraphs().GetItem(info.Start.ParagraphIndex);
  // Numbering belongs to the beginning of a paragraph, so a part cut from its middle or end does
  // not bring it along.
  if (info.Start.RunIndex == source->FirstRunIndex()) CopyOwnNumbering(source);
}

// Copies the first paragraph only if the range cuts into it, and returns how many paragraphs
// remain. For a range from paragraph 3 to 6 that is 4 when it starts at paragraph 3's first run,
// and 3 when it starts later, with the tail of 3 already copied.
int32_t CopyParagraphOperation::HandleFirstUnit(RunInfo& info, bool) {
  SimpleParagraph* paragraph = SourcePieceTable()->Paragraphs().GetItem(info.Start.ParagraphIndex);
  const int32_t whole = info.End.ParagraphIndex - paragraph->Index() + 1;
  if (info.Start.RunIndex == paragraph->FirstRunIndex()) return whole;
  CopyParagraphFrom(info.Start.RunIndex, paragraph);
  return whole - 1;
}

// Copies the `count` paragraphs that end with the range's last one. With count 3 and last
// paragraph 6, a range reaching its mark copies 4 to 6 and returns false. A range stopping short
// copies 4 and 5 and returns true, which leaves 6 to HandleLastUnit.
bool CopyParagraphOperation::HandleInnerUnits(RunInfo& info, int32_t count, bool) {
  // Both reasons lead to a single inserted paragraph, even when both hold. It has to come before
  // the copying, as it moves the target position.
  if (NeedsParagraphBeforeTable(info) || isMergingTableCell_) InsertParagraphBeforeTable();
  const int32_t end = info.End.ParagraphIndex;
  const SimpleParagraph* last = SourcePieceTable()->Paragraphs().GetItem(end);
  if (info.End.RunIndex == last->LastRunIndex()) {
    CopyWholeParagraphs(end - count + 1, end);
    // The last copied paragraph brought its own mark, so the one following it in the cell is left
    // over. In the partial case below, that mark still closes the copied text.
    if (isMergingTableCell_) DeleteTargetParagraphMark();
    return false;
  }
  // With count 1 the last index is below the first, and the loop in CopyWholeParagraphs copies
  // nothing.
  CopyWholeParagraphs(end - count + 1, end - 1);
  return true;
}

// The range ends before this paragraph's mark, so no paragraph is made. The target paragraph at
// the current position takes the source's style, runs and numbering instead.
int32_t CopyParagraphOperation::HandleLastUnit(RunInfo& info, bool) {
  SimpleParagraph* source = SourcePieceTable()->Paragraphs().GetItem(info.End.ParagraphIndex);
  SimpleParagraph* target =
      TargetPieceTable()->Paragraphs().GetItem(TargetPosition().ParagraphIndex);
  // The style goes over only if the target allows paragraph styles and is a full document model,
  // since copying a style needs a wp::DocumentModel to copy it into. Otherwise the target
  // paragraph keeps its own.
  if (TargetModel()->DocumentCapabilities()->ParagraphStyleAllowed())
    if (auto* targetModel = dynamic_cast<wp::DocumentModel*>(TargetModel()))
      target->SetParagraphStyleIndex(source->GetParagraphStyle()->Copy(targetModel));
  // The target style is left as it is: giving it left alignment here would re-align every
  // paragraph of that style in the target.
  CopyRuns(source->FirstRunIndex(), info.End.RunIndex);
  CopyOwnNumbering(source);
  return 0;
}

void CopyParagraphOperation::CopyOwnNumbering(SimpleParagraph* sourceParagraph) {
  if (!HasOwnNumbering(*sourceParagraph) || copyManager_->GetParagraphNumerationCopyOptions() !=
                                                ParagraphNumerationCopyOptions::CopyAlways)
    return;
  // Numbering is copied between full paragraphs only; for other kinds this quietly does nothing.
  auto* source = dynamic_cast<Paragraph*>(sourceParagraph);
  auto* target = dynamic_cast<Paragraph*>(
      TargetPieceTable()->Paragraphs().GetItem(TargetPosition().ParagraphIndex));
  if (source && target) source->CopyNumberingListProperties(*target);
}

// Works in a fixed order: the paragraph first, then its mark's formatting, then the runs in front
// of the mark, and last the notice to the copy manager.
void CopyParagraphOperation::CopyParagraphFrom(int32_t firstRunIndex, SimpleParagraph* paragraph) {
  auto* source = dynamic_cast<Paragraph*>(paragraph);
  if (!source) RaiseInternalError();
  Paragraph* target = source->Copy(*copyManager_);
  const bool paragraphsAllowed = TargetModel()->DocumentCapabilities()->ParagraphsAllowed();
  TextRunBase* sourceMark = SourcePieceTable()->Runs().GetItem(paragraph->LastRunIndex());
  // The mark is looked up before the runs are copied, and the pointer is kept for the notice at
  // the end. Runs inserted in front of it would make a remembered index stale.
  TextRunBase* targetMark = TargetPieceTable()->Runs().GetItem(target->LastRunIndex());
  // Without paragraphs in the target no mark was made, and the target's own stays as it is.
  if (paragraphsAllowed) {
    const CustomDocumentCapabilitiesOptions* capabilities = TargetModel()->DocumentCapabilities();
    // Formatting and style are separate capabilities, so the mark may take one without the other.
    if (capabilities->CharacterFormattingAllowed())
      copyManager_->CopyCharacterFormatting(sourceMark->GetCharacterProperties(),
                                            targetMark->GetCharacterProperties());
    if (capabilities->CharacterStyleAllowed())
      targetMark->SetCharacterStyleIndex(
          copyManager_->CopyCharacterStyle(*sourceMark->GetCharacterStyle()));
  }
  // Stops one run before the mark, which the paragraph copy already accounts for. In a paragraph
  // with runs 4 to 7, starting at 5 copies runs 5 and 6. A paragraph that holds only its mark
  // copies none.
  CopyRuns(firstRunIndex, paragraph->LastRunIndex() - 1);
  if (paragraphsAllowed)
    copyManager_->OnTargetParagraphInserted(paragraph, target, sourceMark, targetMark);
  else
    InsertSpaceForParagraph();
}

void CopyParagraphOperation::CopyRuns(int32_t firstRunIndex, int32_t lastRunIndex) {
  SimpleDocumentModel* target = TargetModel();
  // Merging is reset once before the loop, so that the first copy does not join the text already
  // in the target, and again after each copy, so that the next one does not join it. The manager
  // is given source and copy as a pair, which needs one target run for each source run.
  target->ResetMerging();
  for (int32_t i = firstRunIndex; i <= lastRunIndex; ++i) {
    TextRunBase* run = SourcePieceTable()->Runs().GetItem(i);
    TextRunBase* copy = run->Copy(*copyManager_);
    target->ResetMerging();
    // Reported run by run, before the next copy is made, because the run copies take their place
    // from the manager's target position.
    copyManager_->OnTargetRunInserted(run, copy);
  }
}

void CopyParagraphOperation::CopyWholeParagraphs(int32_t firstParagraphIndex,
                                                 int32_t lastParagraphIndex) {
  for (int32_t i = firstParagraphIndex; i <= lastParagraphIndex; ++i) {
    SimpleParagraph* paragraph = SourcePieceTable()->Paragraphs().GetItem(i);
    CopyParagraphFrom(paragraph->FirstRunIndex(), paragraph);
  }
}

// A table must begin at the start of a paragraph. If the source range starts in a cell and the
// target paragraph begins at log position 20, position 25 needs a break first and position 20 does
// not.
bool CopyParagraphOperation::NeedsParagraphBeforeTable(const RunInfo& info) const {
  if (!SourcePieceTable()->Paragraphs().GetItem(info.Start.ParagraphIndex)->IsInCell())
    return false;
  const DocumentModelPosition& position = TargetPosition();
  return TargetPieceTable()->Paragraphs().GetItem(position.ParagraphIndex)->LogPosition() !=
         position.LogPosition;
}

void CopyParagraphOperation::InsertParagraphBeforeTable() {
  DocumentModelPosition& position = TargetPosition();
  // Needs a full target story; with any other kind FullStory raises before anything has been
  // changed.
  FullStory(TargetPieceTable())->InsertParagraph(position.LogPosition, false);
  TableCopyHelper& tables = copyManager_->GetTableCopyHelper();
  // The copied tables are rebuilt from this index, so it has to skip the new paragraph: 5 becomes
  // 6.
  tables.SetTargetStartParagraphIndex(tables.TargetStartParagraphIndex() + 1);
  // CopyRangeWithFields reads this flag to move its remembered start past the inserted mark.
  // Without that, fields and bookmarks would land one position too early.
  copyManager_->SetParagraphWasInsertedBeforeTable(true);
  TargetModel()->ResetMerging();
  // The position is moved on by hand past the new mark, which is one paragraph, one character and
  // one run. It then stands on the first character of a run, so the run's start equals the log
  // position.
  ++position.ParagraphIndex;
  ++position.LogPosition;
  ++position.RunIndex;
  position.RunStartLogPosition = position.LogPosition;
}

// Stands in for a paragraph mark when the target allows no paragraphs, so that two paragraphs "ab"
// and "cd" arrive as "ab cd". The position moves by one character and one run, but stays in the
// same paragraph.
void CopyParagraphOperation::InsertSpaceForParagraph() {
  DocumentModelPosition& position = TargetPosition();
  TargetPieceTable()->InsertPlainText(position.LogPosition, u" ");
  TargetModel()->ResetMerging();
  ++position.LogPosition;
  ++position.RunIndex;
  position.RunStartLogPosition = position.LogPosition;
}

void CopyParagraphOperation::DeleteTargetParagraphMark() {
  // The surplus mark is the receiving cell's last one: the copied paragraphs end the cell.
  DeleteParagraphOperation operation(TargetPieceTable());
  // The mark to delete is the last one in its cell, a deletion that has to be allowed explicitly.
  operation.SetAllowedDeleteLastParagraphInTableCell(true);
  // Relies on the target position standing directly behind the copied content, on the surplus mark
  // itself.
  operation.Execute(TargetPosition().LogPosition, 1, false);
}

// The section copy.

std::unique_ptr<CopySectionOperation> DocumentModel::CreateCopySectionOperation(
    DocumentModelCopyManager* copyManager) {
  return std::make_unique<CopySectionOperation>(copyManager);
}

CopySectionOperation::CopySectionOperation(DocumentModelCopyManager* copyManager)
    : SelectionBasedOperation(copyManager->SourcePieceTable()), copyManager_(copyManager) {}

// Defined here, where CopyFieldsOperation is a complete type. The header only declares that class,
// and destroying the vector of unique_ptr to it needs the full definition.
CopySectionOperation::~CopySectionOperation() = default;

SimplePieceTable* CopySectionOperation::SourcePieceTable() const {
  return copyManager_->SourcePieceTable();
}
SimplePieceTable* CopySectionOperation::TargetPieceTable() const {
  return copyManager_->TargetPieceTable();
}
SimpleDocumentModel* CopySectionOperation::SourceModel() const {
  return copyManager_->SourceModel();
}
SimpleDocumentModel* CopySectionOperation::TargetModel() const {
  return copyManager_->TargetModel();
}
DocumentModelPosition& CopySectionOperation::TargetPosition() const {
  return copyManager_->TargetPosition();
}

// The object returned is by inheritance a section copy too, but CopyRangeWithFields uses only its
// CopyBookmarksToTargetModel, so its own source protection stays inactive.
std::unique_ptr<CopyBookmarksOperation> CopySectionOperation::CreateBookmarksOperation() {
  return std::make_unique<CopyBookmarksOperation>(copyManager_);
}

bool CopySectionOperation::ExecuteCore(RunInfo& info, bool documentLastParagraphSelected) {
  try {
    return ExecuteSkeleton(info, documentLastParagraphSelected);
  } catch (...) {
    // By now the batches are closed and the variable handler is removed, since both are undone
    // while the exception leaves ExecuteSkeleton.
    protection_.Finish();
    throw;
  }
}

bool CopySectionOperation::ExecuteSkeleton(RunInfo& info, bool documentLastParagraphSelected) {
  auto* source = dynamic_cast<wp::DocumentModel*>(SourceModel());
  auto* target = dynamic_cast<wp::DocumentModel*>(TargetModel());
  // The target's document variables are answered from the source while the content moves.
  struct VariablesForward {
    // Stays null when no handler is registered, which makes the destructor do nothing.
    wp::DocumentModel* target = nullptr;
    core::Event<void*, CalculateDocumentVariableEventArgs&>::Token token{};
    ~VariablesForward() {
      if (target) target->OnCalculateDocumentVariable.Remove(token);
    }
  } forward;
  // Forwarding makes sense only between two different full models. With one model as both source
  // and target, the handler would ask the model that is asking.
  if (source && target && source != target && !source->IntermediateModel()) {
    // The handler keeps plain pointers to both models. It does not outlive this call, because
    // `forward` removes it on every exit.
    forward.token = target->OnCalculateDocumentVariable.Add(
        [source, target](void*, CalculateDocumentVariableEventArgs& args) {
          AnswerDocumentVariableFrom(*source, target, args);
        });
    // Set only after Add has succeeded, so the destructor never removes a token that was not
    // handed out.
    forward.target = target;
  }
  // Inside the forwarding: what the end of the batches does asks the source too. The target's
  // selection, moved on by each inserted element, tells of it once.
  bool result = false;
  InBothModelBatches(SourceModel(), TargetModel(), [&] {
    // Innermost of the three scopes, so the selection's notice is released while both batches are
    // still open.
    WithSelectionNotificationsHeld(TargetModel()->Selection(), [&] {
      result = CopyRangeWithFields(info, documentLastParagraphSelected);
    });
  });
  return result;
}

// The order matters here: widen the range, remember the start, copy the content, then the fields,
// then the bookmarks, and only then update the fields.
bool CopySectionOperation::CopyRangeWithFields(RunInfo& info, bool documentLastParagraphSelected) {
  auto fields = std::make_unique<CopyFieldsOperation>(SourcePieceTable(), TargetPieceTable());
  fields->SetAllowCopyWholeFieldResult(allowCopyWholeFieldResult_);
  fields->SetSuppressFieldsUpdate(suppressFieldsUpdate_);
  fields->SetUpdateFieldOperationType(updateFieldOperationType_);
  // Changes `info` in place, so the content, field and bookmark copies below all work on the same
  // widened range.
  fields->RecalculateRunInfo(info);
  // Copied by value on purpose: TargetPosition returns a reference to the manager's position,
  // which moves on as content goes in, while fields and bookmarks need the place where it began.
  DocumentModelPosition start = TargetPosition();
  const bool result = SelectionBasedOperation::ExecuteCore(info, documentLastParagraphSelected);
  // Matches the single mark that InsertParagraphBeforeTable puts in front of the content: a start
  // at position 25 in run 8 becomes position 26 in run 9. The paragraph index is not adjusted, as
  // the steps below use only the run index and the log position.
  if (copyManager_->ParagraphWasInsertedBeforeTable() || isMergingTableCell_) {
    ++start.LogPosition;
    ++start.RunIndex;
    start.RunStartLogPosition = start.LogPosition;
  }
  // Runs after the content copy, because it rebuilds the fields over runs that must already be in
  // the target.
  fields->Execute(info, start.RunIndex);
  if (shouldCopyBookmarks_) {
    std::unique_ptr<CopyBookmarksOperation> bookmarks = CreateBookmarksOperation();
    // Comes before the field update. Updating can change the length of field results, and
    // bookmarks are placed by one constant offset that holds only while the copy matches the
    // source.
    bookmarks->CopyBookmarksToTargetModel(info, start);
    bookmarks.reset();
    AfterBookmarkCopied(*fields);
  } else {
    // Ownership stays with this object until the caller has dealt with the bookmarks and calls the
    // AfterBookmarkCopied without arguments.
    unfinishedFieldCopies_.push_back(std::move(fields));
  }
  if (fixLastParagraph_)
    if (auto* story = dynamic_cast<wp::PieceTable*>(TargetPieceTable())) story->FixLastParagraph();
  // Affects the first paragraph of the whole target story, wherever the copy was placed in it.
  if (removeLeadingPageBreak_)
    TargetPieceTable()->Paragraphs().GetItem(0)->SetPageBreakBefore(false);
  return result;
}

void CopySectionOperation::AfterBookmarkCopied(CopyFieldsOperation& operation) {
  operation.UpdateCopiedFields();
}

void CopySectionOperation::AfterBookmarkCopied() {
  // The list is taken over before the work starts, so a failure or a second call cannot finish the
  // same copy twice.
  std::vector<std::unique_ptr<CopyFieldsOperation>> copies = std::move(unfinishedFieldCopies_);
  unfinishedFieldCopies_.clear();
  for (std::unique_ptr<CopyFieldsOperation>& copy : copies) AfterBookmarkCopied(*copy);
}

// The section split applies to this story only. A range in any other story, such as a header,
// counts as part of one unit and is copied as paragraphs.
bool CopySectionOperation::IsMainStory() const {
  return SourcePieceTable() == SourceModel()->MainPieceTable();
}

// The cast is unchecked, so the index must be a valid section index of the source.
Section* CopySectionOperation::SourceSection(int32_t index) const {
  return static_cast<Section*>(SourceModel()->Sections()->Items(index));
}

int32_t CopySectionOperation::SectionIndexOfParagraph(int32_t paragraphIndex) const {
  return SourceModel()->LookupSectionIndexByParagraphIndex(paragraphIndex);
}

std::unique_ptr<RunInfo> CopySectionOperation::RangeBefore(const DocumentModelPosition& start,
                                                           int32_t endExclusive) const {
  if (endExclusive <= start.LogPosition) return nullptr;
  auto info = std::make_unique<RunInfo>(SourcePieceTable());
  info->Start = start;
  // The range's end is inclusive: start 10 and exclusive end 15 give a range ending at 14, while
  // an exclusive end of 10 gives null.
  info->End = DocumentModelPosition::FromLogPosition(SourcePieceTable(), endExclusive - 1);
  return info;
}

// Compares the range's runs with the first run of the section's first paragraph and the last run
// of its last paragraph. Only a match at both ends makes it a whole section.
bool CopySectionOperation::RangeIsPartOfOneUnit(const RunInfo& info) const {
  if (!IsMainStory()) return true;
  const int32_t first = SectionIndexOfParagraph(info.Start.ParagraphIndex);
  if (first != SectionIndexOfParagraph(info.End.ParagraphIndex)) return false;
  const Section* section = SourceSection(first);
  const auto& paragraphs = SourcePieceTable()->Paragraphs();
  return !(info.Start.RunIndex ==
               paragraphs.GetItem(section->FirstParagraphIndex())->FirstRunIndex() &&
           info.End.RunIndex == paragraphs.GetItem(section->LastParagraphIndex())->LastRunIndex());
}

bool CopySectionOperation::RangeEndsWithUnitMark(const RunInfo& info) const {
  if (!IsMainStory()) return false;
  const Section* section = SourceSection(SectionIndexOfParagraph(info.Start.ParagraphIndex));
  const int32_t lastRun =
      SourcePieceTable()->Paragraphs().GetItem(section->LastParagraphIndex())->LastRunIndex();
  // The type of the run is checked as well as its index, so reaching the end of a section that is
  // closed by something other than a SectionRun does not count.
  return info.End.RunIndex == lastRun &&
         dynamic_cast<const SectionRun*>(SourcePieceTable()->Runs().GetItem(lastRun)) != nullptr;
}

bool CopySectionOperation::HandleRangeInOneUnit(RunInfo& info, bool allowMerge,
                                                bool documentLastParagraphSelected) {
  const auto* source = dynamic_cast<const wp::DocumentModel*>(SourceModel());
  // ReplaceLastSectionProperties is not a plain test: when it returns true it has already changed
  // the target's last section. The field result check comes first so that such a source never gets
  // that far.
  if ((source && source->FieldResultModel()) ||
      !ReplaceLastSectionProperties(info, documentLastParagraphSelected))
    return SelectionBasedOperation::HandleRangeInOneUnit(info, allowMerge,
                                                         documentLastParagraphSelected);
  // The target's last section has taken over the properties, so the content goes in as a part and
  // no further section is made.
  HandlePartOfUnit(info, true, false);
  return true;
}

// All conditions are checked before the first change, so a false result leaves the target as it
// was.
bool CopySectionOperation::ReplaceLastSectionProperties(const RunInfo& info,
                                                        bool documentLastParagraphSelected) {
  if (!IsMainStory() || suppressCopySectionProperties_) return false;
  auto* target = dynamic_cast<wp::DocumentModel*>(TargetModel());
  if (!target || TargetPieceTable() != target->MainPieceTable()) return false;
  // The run index of the source's final run. With 12 runs it is 11, and a range ending at run 10
  // does not qualify unless the caller reports the last paragraph as selected.
  const int32_t sourceLastRun = SourcePieceTable()->Runs().Count() - 1;
  if (!documentLastParagraphSelected && info.End.RunIndex < sourceLastRun) return false;
  const int32_t targetSections = target->Sections()->Count();
  if (targetSections == 0 || target->LookupSectionIndexByParagraphIndex(
                                 TargetPosition().ParagraphIndex) != targetSections - 1)
    return false;
  auto* targetLast = static_cast<Section*>(target->Sections()->Items(targetSections - 1));
  // Outside export, the section may hold no headers or footers and only one paragraph of length 1
  // at most, which is a bare mark. Anything more would be existing content whose layout the copy
  // would change.
  if (!target->ModelForExport()) {
    if (targetLast->GetHasNonEmptyHeadersOrFooters() ||
        targetLast->FirstParagraphIndex() != targetLast->LastParagraphIndex() ||
        TargetPieceTable()->Paragraphs().GetItem(targetLast->LastParagraphIndex())->Length() > 1)
      return false;
  }
  const Section* sourceLast = SourceSection(SourceModel()->Sections()->Count() - 1);
  targetLast->CopyFromCore(*sourceLast);
  targetLast->CopyHeadersFootersFrom(*sourceLast);
  return true;
}

// Makes the section first, fills it, and then reports the pair to the manager, the same order as
// in CopyWholeSections.
void CopySectionOperation::HandleUnitMarkRange(RunInfo& info, bool) {
  Section* section = SourceSection(SectionIndexOfParagraph(info.Start.ParagraphIndex));
  Section* copy = section->Copy(*copyManager_);
  // The range ends on the section mark, so using that position as the exclusive end keeps the mark
  // out of the content. If only the mark is selected, there is no content and just the section is
  // copied.
  if (std::unique_ptr<RunInfo> content = RangeBefore(info.Start, info.End.LogPosition))
    HandlePartOfUnit(*content, true, false);
  copyManager_->OnTargetSectionInserted(section, copy);
}

void CopySectionOperation::HandlePartOfUnit(RunInfo& info, bool, bool) {
  TableCopyHelper& tables = copyManager_->GetTableCopyHelper();
  // Recorded before the paragraphs are copied, as the target position moves with them.
  // InsertParagraphBeforeTable may still raise it by one.
  tables.SetTargetStartParagraphIndex(TargetPosition().ParagraphIndex);
  {
    CopyParagraphOperation paragraphs(copyManager_);
    paragraphs.SetIsMergingTableCell(isMergingTableCell_);
    // The range is already available as runs, so ExecuteCore is called directly instead of
    // Execute, and the source stays under the section copy's protection.
    paragraphs.ExecuteCore(info, false);
  }
  // Tables are laid over paragraphs, so they can be built only once the paragraphs are in the
  // target.
  tables.CopyTables(info);
  if (!suppressJoinTables_) JoinCopiedTables(info);
}

// When copied content that starts in a table lands right behind another table, the earlier table
// is joined with the one that follows it. Any missing neighbour ends the method with nothing
// changed.
void CopySectionOperation::JoinCopiedTables(const RunInfo& info) {
  const TableCopyHelper& tables = copyManager_->GetTableCopyHelper();
  if (!SourcePieceTable()->Paragraphs().GetItem(info.Start.ParagraphIndex)->IsInCell() ||
      tables.TargetStartParagraphIndex() <= 0)
    return;
  auto* target = dynamic_cast<wp::PieceTable*>(TargetPieceTable());
  if (!target) return;
  TableCellsManager& cells = target->GetTableCellsManager();
  // The paragraph just before the copied content; if it lies in no cell, there is no table to join
  // to.
  TableCell* before = cells.GetCell(tables.TargetStartParagraphIndex() - 1);
  if (!before) return;
  Table* top = before->GetTable();
  // The first paragraph behind the upper table: if its last row ends at paragraph 9, this is 10.
  const int32_t next = top->LastRow()->EndParagraphIndex() + 1;
  if (next >= target->Paragraphs().Count()) return;
  TableCell* after = cells.GetCell(next);
  if (!after) return;
  Table* bottom = after->GetTable();
  // Tables at different nesting depths stay apart, since a nested table cannot continue one that
  // lies outside it.
  if (bottom->NestedLevel() == top->NestedLevel()) target->JoinTables(top, bottom);
}

// Returns how many sections are still to be copied. From section 1 to 3 that is 3 when the range
// starts at section 1's first run; otherwise the rest of section 1 is copied here and 2 remain.
int32_t CopySectionOperation::HandleFirstUnit(RunInfo& info, bool documentLastParagraphSelected) {
  const int32_t first = SectionIndexOfParagraph(info.Start.ParagraphIndex);
  const int32_t last = SectionIndexOfParagraph(info.End.ParagraphIndex);
  const Section* section = SourceSection(first);
  const auto& paragraphs = SourcePieceTable()->Paragraphs();
  if (info.Start.RunIndex == paragraphs.GetItem(section->FirstParagraphIndex())->FirstRunIndex())
    return last - first + 1;
  const SimpleParagraph* end = paragraphs.GetItem(section->LastParagraphIndex());
  // The exclusive end lies behind the section's last character, so `head` includes the mark that
  // HandleUnitMarkRange expects. A last paragraph at 40 with length 6 gives 46, hence an end at
  // 45. The range's start lies inside this section, so the result is not null.
  std::unique_ptr<RunInfo> head = RangeBefore(info.Start, end->LogPosition() + end->Length());
  HandleUnitMarkRange(*head, documentLastParagraphSelected);
  return last - first;
}

bool CopySectionOperation::HandleInnerUnits(RunInfo& info, int32_t count, bool) {
  const int32_t last = SectionIndexOfParagraph(info.End.ParagraphIndex);
  const Section* section = SourceSection(last);
  const int32_t lastRun =
      SourcePieceTable()->Paragraphs().GetItem(section->LastParagraphIndex())->LastRunIndex();
  // The source's last section goes to HandleLastUnit even if the range covers it completely,
  // because its properties are handed over by ReplaceLastSectionProperties. With last section 3
  // and count 3, this branch copies sections 1 and 2; the other one copies 1 to 3.
  if (info.End.RunIndex != lastRun || last == SourceModel()->Sections()->Count() - 1) {
    CopyWholeSections(last - count + 1, count - 1);
    return true;
  }
  CopyWholeSections(last - count + 1, count);
  return false;
}

int32_t CopySectionOperation::HandleLastUnit(RunInfo& info, bool documentLastParagraphSelected) {
  const Section* section = SourceSection(SectionIndexOfParagraph(info.End.ParagraphIndex));
  // Called before the content goes in, since its test for an empty target section would fail
  // afterwards. The result is not needed: the content is copied either way.
  ReplaceLastSectionProperties(info, documentLastParagraphSelected);
  auto tail = std::make_unique<RunInfo>(SourcePieceTable());
  tail->Start =
      DocumentModelPosition::FromParagraphStart(SourcePieceTable(), section->FirstParagraphIndex());
  tail->End = info.End;
  HandlePartOfUnit(*tail, true, false);
  return 0;
}

void CopySectionOperation::CopyWholeSections(int32_t firstSectionIndex, int32_t count) {
  const auto& paragraphs = SourcePieceTable()->Paragraphs();
  for (int32_t i = firstSectionIndex; i < firstSectionIndex + count; ++i) {
    Section* section = SourceSection(i);
    // The section is copied before its content, and its partner is reported only after the content
    // is in place.
    Section* copy = section->Copy(*copyManager_);
    const DocumentModelPosition start = DocumentModelPosition::FromParagraphStart(
        SourcePieceTable(), section->FirstParagraphIndex());
    const SimpleParagraph* last = paragraphs.GetItem(section->LastParagraphIndex());
    // Leaves out the section's final character, its mark: a last paragraph at 40 with length 6
    // gives an exclusive end of 45 and an end at 44. A section that holds only its mark yields
    // null, but is still copied and reported.
    if (std::unique_ptr<RunInfo> content =
            RangeBefore(start, last->LogPosition() + last->Length() - 1))
      HandlePartOfUnit(*content, true, false);
    copyManager_->OnTargetSectionInserted(section, copy);
  }
}

// Bookmarks and range permissions.

bool CopyBookmarksOperation::ExecuteCore(RunInfo& info, bool) {
  // The range as its content was copied: widened to the whole fields it cuts, so the
  // intervals keep their place relative to the copy.
  CopyFieldsOperation fields(SourcePieceTable(), TargetPieceTable());
  // The field operation serves only to widen the range here; it is never executed, so no field is
  // copied.
  fields.RecalculateRunInfo(info);
  CopyBookmarksToTargetModel(info, targetBookmarksPosition_);
  return true;
}

void CopyBookmarksOperation::CopyBookmarksToTargetModel(
    const RunInfo& info, const DocumentModelPosition& targetPosition) {
  // Opens its own batches because it can be called directly as well as from within a section copy,
  // where they nest inside those already open.
  InBothModelBatches(SourceModel(), TargetModel(), [&] { CopyIntervals(info, targetPosition); });
}

void CopyBookmarksOperation::CopyIntervals(const RunInfo& info,
                                           const DocumentModelPosition& targetPosition) {
  // Range permissions too go only where bookmarks are allowed.
  if (!TargetModel()->DocumentCapabilities()->BookmarksAllowed()) return;
  {
    BookmarkCopyOperation bookmarks;
    bookmarks.SetForceUpdateInterval(true);
    CopyIntervals(bookmarks, info, targetPosition);
  }
  // Takes the source model because protection of the source decides whether permissions may be
  // copied.
  RangePermissionCopyOperation permissions(SourceModel());
  CopyIntervals(permissions, info, targetPosition);
}

void CopyBookmarksOperation::CopyIntervals(BookmarkCopyOperationBase& operation,
                                           const RunInfo& info,
                                           const DocumentModelPosition& targetPosition) {
  // Without full stories on both sides, nothing is copied and no error is raised.
  auto* source = dynamic_cast<wp::PieceTable*>(SourcePieceTable());
  auto* target = dynamic_cast<wp::PieceTable*>(TargetPieceTable());
  if (!source || !target) return;
  // Normalized ends are used, so a range given backwards works as well.
  const int32_t start = info.NormalizedStart().LogPosition;
  const int32_t end = info.NormalizedEnd().LogPosition;
  // One offset serves all intervals: with the source range at 100 and its copy at 250 it is 150,
  // so a bookmark from 110 to 115 is created at 260 with length 5.
  const int32_t offset = targetPosition.LogPosition - start;
  // The end is inclusive, hence the +1: a range from 100 to 119 has length 20. The intervals are
  // gathered in a separate vector first, so inserting into the target does not disturb the loop
  // even if both stories are the same.
  for (BookmarkBase* interval : operation.GetEntireBookmarks(source, start, end - start + 1))
    operation.InsertBookmark(target, interval->NormalizedStart() + offset, offset, interval,
                             interval->NormalizedEnd() - interval->NormalizedStart());
}

std::vector<BookmarkBase*> BookmarkCopyOperation::GetEntireBookmarks(PieceTable* sourcePieceTable,
                                                                     int32_t start,
                                                                     int32_t length) {
  const BookmarkList bookmarks = sourcePieceTable->GetEntireBookmarks(start, length);
  return {bookmarks.begin(), bookmarks.end()};
}

void BookmarkCopyOperation::InsertBookmark(PieceTable* targetPieceTable, int32_t start, int32_t,
                                           BookmarkBase* interval, int32_t length) {
  // The cast holds because the intervals passed in come from this class's own GetEntireBookmarks,
  // which returns only bookmarks.
  targetPieceTable->CreateBookmarkCore(start, length, static_cast<Bookmark*>(interval)->Name(),
                                       forceUpdateInterval_);
}

std::vector<BookmarkBase*> RangePermissionCopyOperation::GetEntireBookmarks(
    PieceTable* sourcePieceTable, int32_t start, int32_t length) {
  const RangePermissionList permissions =
      sourcePieceTable->GetEntireRangePermissions(start, length);
  return {permissions.begin(), permissions.end()};
}

void RangePermissionCopyOperation::InsertBookmark(PieceTable* targetPieceTable, int32_t start,
                                                  int32_t, BookmarkBase* interval, int32_t length) {
  const auto* targetModel =
      dynamic_cast<const wp::DocumentModel*>(targetPieceTable->DocumentModel());
  // The target's kind is checked first: an export or intermediate model receives permissions even
  // from a protected source. Any other target gets them only if the source is unprotected.
  const bool mayLeave =
      (targetModel && (targetModel->ModelForExport() || targetModel->IntermediateModel())) ||
      !sourceModel_->IsDocumentProtectionEnabled();
  // A permission that may not leave is skipped without an error, and the rest of the copy goes on.
  if (!mayLeave) return;
  targetPieceTable->ApplyDocumentPermission(
      start, start + length, static_cast<RangePermission*>(interval)->Properties().Info());
}

}  // namespace qv::wp
