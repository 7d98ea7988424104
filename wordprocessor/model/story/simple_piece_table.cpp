// The simple story: structure, queries, change propagation, insertion and run splitting.
#include "wordprocessor/model/story/simple_piece_table.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "wordprocessor/model/base/font_cache.h"
#include "wordprocessor/model/editing/commands.h"
#include "wordprocessor/model/editing/history_items.h"
#include "wordprocessor/model/editing/inserters.h"
#include "wordprocessor/model/story/inline_object_runs.h"
#include "wordprocessor/model/story/simple_document_model.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {

// Fills the collections and inserters that the rest of the class uses without null checks. The
// create methods are called with the class name because, while this constructor runs, an override
// in a derived class could not be reached anyway; a derived story that needs its own text inserter
// has to replace this one later, through RecreateTextInserter. A null model is accepted when the
// filter is chosen and gives the filter that hides hidden text.
SimplePieceTable::SimplePieceTable(CustomDocumentModel* documentModel, ContentTypeBase* contentType)
    : CustomPieceTable(documentModel, contentType) {
  textBuffer_ = std::make_unique<ChunkedStringBuilder>();
  fields_ = SimplePieceTable::CreateFieldCollection();
  textInserter_ = SimplePieceTable::CreateTextInserter();
  hyperlinkInfos_ = std::make_unique<HyperlinkInfoCollection>();
  paragraphInserter_ = std::make_unique<qv::wp::ParagraphInserter>(this);
  // Every story has its filter from the start, the one the model's options ask for.
  const auto* model = static_cast<const SimpleDocumentModel*>(documentModel);
  if (model && model->ShowsHiddenText())
    visibleTextFilter_ = std::make_unique<EmptyTextFilter>(this);
  else
    visibleTextFilter_ = std::make_unique<qv::wp::VisibleTextFilter>(this);
}

// Members of this class are destroyed before the base destructor runs. Clearing here lets the runs
// and paragraphs go while the text buffer, the fields and the inserters still exist.
SimplePieceTable::~SimplePieceTable() {
  // The runs and paragraphs go first: their formatting objects belong to this story.
  CustomPieceTable::Clear();
}

SimpleDocumentModel* SimplePieceTable::DocumentModel() const {
  return static_cast<SimpleDocumentModel*>(CustomPieceTable::DocumentModel());
}

std::unique_ptr<ParagraphBaseCollection> SimplePieceTable::CreateParagraphCollection() {
  return std::make_unique<SimpleParagraphCollection>();
}

std::unique_ptr<RunCollection> SimplePieceTable::CreateRunCollection() {
  return std::make_unique<TextRunCollection>();
}

std::unique_ptr<FieldCollectionBase> SimplePieceTable::CreateFieldCollection() {
  return std::make_unique<FieldCollectionBase>(this);
}

std::unique_ptr<ObjectInserter> SimplePieceTable::CreateTextInserter() {
  return std::make_unique<SimpleTextInserter>(this);
}

// Here the create method is called without a class name, after construction, so this is the place
// to swap the inserter made by the constructor. The old inserter goes, together with the text
// length last set on it.
void SimplePieceTable::RecreateTextInserter() {
  textInserter_ = CreateTextInserter();
}

std::unique_ptr<SimpleTextRunsDeletedHistoryItem> SimplePieceTable::CreateRunsDeletedHistoryItem() {
  return std::make_unique<SimpleTextRunsDeletedHistoryItem>(this);
}

std::unique_ptr<SimpleParagraph> SimplePieceTable::CreateParagraph() {
  return std::make_unique<SimpleParagraph>(this);
}

// The simple story supplies no delete operation: the caller gets the not-implemented error instead
// of an object. There is no return statement, so the raising function must not come back.
std::unique_ptr<DeleteContentOperation> SimplePieceTable::CreateDeleteContentOperation() {
  RaiseNotImplemented(u"");
}

// Numbering is left out of the simple story: the call is accepted and changes nothing, so callers
// need not ask which kind of story they hold.
void SimplePieceTable::AddParagraphToList(int32_t, int32_t, int32_t) {}

// The record of the last insertion belongs to the model and is shared by its stories. Asking for
// it from another story resets it to that story, so even a plain read can drop what was remembered
// elsewhere. Go through this getter rather than the model's, or a run index of another story could
// be taken for one of this story.
LastInsertedRunInfo& SimplePieceTable::GetLastInsertedRunInfo() {
  LastInsertedRunInfo& info = DocumentModel()->GetLastInsertedRunInfo();
  if (info.PieceTable() != this) info.Reset(this);
  return info;
}

// Shared and retargeted in the same way as the last inserted run, but kept as a separate record
// for pictures.
LastInsertedInlinePictureRunInfo& SimplePieceTable::GetLastInsertedInlinePictureRunInfo() {
  LastInsertedInlinePictureRunInfo& info = DocumentModel()->GetLastInsertedInlinePictureRunInfo();
  if (info.PieceTable() != this) info.Reset(this);
  return info;
}

LastInsertedSeparatorRunInfo& SimplePieceTable::GetLastInsertedSeparatorRunInfo() {
  LastInsertedSeparatorRunInfo& info = DocumentModel()->GetLastInsertedSeparatorRunInfo();
  if (info.PieceTable() != this) info.Reset(this);
  return info;
}

// The list holds plain pointers and does not own the listeners: one must be removed before it is
// destroyed. Adding the same listener twice puts it in the list twice.
void SimplePieceTable::AddStructureChangedDependent(
    IDocumentModelStructureChangedListener* listener) {
  dependents_.push_back(listener);
}

// Takes out the first match, so a listener added twice needs two removals. An unknown listener is
// ignored.
void SimplePieceTable::RemoveStructureChangedDependent(
    IDocumentModelStructureChangedListener* listener) {
  const auto it = std::find(dependents_.begin(), dependents_.end(), listener);
  if (it != dependents_.end()) dependents_.erase(it);
}

// The base class drops its content first and the text buffer is emptied last, because runs refer
// to their text by position in that buffer. The dependents, the inserters and the visible text
// filter stay in place for the story's next content.
void SimplePieceTable::Clear() {
  CustomPieceTable::Clear();
  fields_->Clear();
  hyperlinkInfos_->Clear();
  textBuffer_->Clear();
}

// Walks the paragraphs and lets each decide from the type what to forget; the runs' caches are
// reached through their paragraphs, not from here.
void SimplePieceTable::ResetFormattingCaches(ResetFormattingCacheType type) {
  Paragraphs().ForEach([type](CustomParagraph* paragraph) {
    static_cast<SimpleParagraph*>(paragraph)->ResetCachedIndices(type);
  });
}

// Makes the same choice of filter as the constructor. The filter object is replaced, so a pointer
// to the old one must not be kept across this call. Nothing is announced to the dependents here.
void SimplePieceTable::SetShowHiddenText(bool show) {
  visibleTextFilter_.reset();
  if (show)
    visibleTextFilter_ = std::make_unique<EmptyTextFilter>(this);
  else
    visibleTextFilter_ = std::make_unique<qv::wp::VisibleTextFilter>(this);
}

// Text.

String SimplePieceTable::GetTextFromSingleRun(const FormatterPosition& start,
                                              const FormatterPosition& end) const {
  // The run is taken from the start position alone. Both positions must lie in the same run, since
  // the end contributes nothing but its offset.
  return Runs().GetItem(start.RunIndex)->GetText(*textBuffer_, start.Offset, end.Offset);
}

String SimplePieceTable::GetRunText(int32_t runIndex) const {
  return Runs().GetItem(runIndex)->GetTextFast(*textBuffer_);
}

String SimplePieceTable::GetRunNonEmptyText(int32_t runIndex) const {
  return Runs().GetItem(runIndex)->GetNonEmptyText(*textBuffer_);
}

String SimplePieceTable::GetRunPlainText(int32_t runIndex) const {
  return Runs().GetItem(runIndex)->GetPlainText(*textBuffer_);
}

// Fields.

int32_t SimplePieceTable::FindFieldIndexByRunIndexCore(int32_t runIndex) const {
  // The collection answers with its count when no field ends at or after the run. That case is
  // returned as a complement, so a negative result means no candidate: with 3 fields it is ~3,
  // which is -4. A non-negative result does not yet say that the field contains the run; it may
  // start after it.
  const int32_t found = fields_->FirstFieldEndingAtOrAfter(runIndex);
  return found < fields_->Count() ? found : ~found;
}

int32_t SimplePieceTable::FindFieldIndexByRunIndex(
    int32_t runIndex, const std::function<bool(const Field&)>& predicate) const {
  // The first field ending at or after the run is either the innermost one holding it or one that
  // starts later, so going up the parents is enough. With an inner field over runs 4 to 7 (index
  // 0) inside an outer one over 2 to 10 (index 1), run 5 gives 0; run 3 also starts from the inner
  // field, which begins too late, and climbs to 1.
  const int32_t found = FindFieldIndexByRunIndexCore(runIndex);
  if (found < 0) return found;
  for (const Field* field = fields_->GetItem(found); field; field = field->Parent())
    if (field->FirstRunIndex() <= runIndex && predicate(*field)) return field->Index();
  // No field qualified. The complement keeps the place where the search began, so a caller can
  // still get a scan position back with ~, as GetHyperlinkFields does.
  return ~found;
}

int32_t SimplePieceTable::FindFieldIndexByRunIndex(int32_t runIndex) const {
  return FindFieldIndexByRunIndex(runIndex, [](const Field&) { return true; });
}

// Gives the innermost field holding the run, or null when the run is in no field.
Field* SimplePieceTable::FindFieldByRunIndex(int32_t runIndex) const {
  const int32_t index = FindFieldIndexByRunIndex(runIndex);
  return index < 0 ? nullptr : fields_->GetItem(index);
}

// Run indexes are whole numbers, so ending after run n is the same as ending at or after n + 1.
// The result is the count when there is no such field.
int32_t SimplePieceTable::FirstFieldEndingAfter(int32_t runIndex) const {
  return fields_->FirstFieldEndingAtOrAfter(runIndex + 1);
}

// The fields never overlap partially and are ordered by their last run, so the fields that
// end before a field's first run can be passed by a binary search: the scans below give
// the answers a scan from the first field gives.
std::vector<int32_t> SimplePieceTable::GetChildFieldIndexes(const Field& field) const {
  // Collects nested fields of every depth, not just direct children, in index order. For a field
  // over runs 2 to 10 with inner fields over 3 to 5 and 6 to 8, the inner ones end earlier and so
  // come first in the collection: they are gathered before the scan meets the field itself.
  std::vector<int32_t> result;
  for (int32_t i = FirstFieldEndingAfter(field.FirstRunIndex()); i < fields_->Count(); ++i) {
    const Field& f = *fields_->GetItem(i);
    // Passes over the field itself and those enclosing it, which also end after its first run.
    if (f.FirstRunIndex() <= field.FirstRunIndex()) continue;
    // The order is by last run, so once a field ends this late no later one can be inside.
    if (f.LastRunIndex() >= field.LastRunIndex()) break;
    result.push_back(i);
  }
  return result;
}

int32_t SimplePieceTable::GetInsertIndex(const Field& field) const {
  // A non-negative result is the index of a field that starts before the given one and ends after
  // it: for a field over runs 5 to 8 and an existing one over 2 to 10, it is the index of the
  // latter. A negative result is the complement of the index where the scan stopped, or of the
  // count when nothing stopped it, so callers must test the sign before using it.
  for (int32_t i = FirstFieldEndingAfter(field.FirstRunIndex() - 1); i < fields_->Count(); ++i) {
    const Field& f = *fields_->GetItem(i);
    if (f.FirstRunIndex() >= field.FirstRunIndex()) return ~i;
    if (f.LastRunIndex() > field.LastRunIndex()) return i;
  }
  return ~fields_->Count();
}

// The range ends at the start of the field's last run, not after it. The const_cast is there
// because the run info takes a story that is not const; nothing is changed through it here.
std::unique_ptr<RunInfo> SimplePieceTable::GetFieldRunInfo(const Field& field) const {
  auto info = std::make_unique<RunInfo>(const_cast<SimplePieceTable*>(this));
  info->Start = DocumentModelPosition::FromRunStart(info->Start.PieceTable, field.FirstRunIndex());
  info->End = DocumentModelPosition::FromRunStart(info->End.PieceTable, field.LastRunIndex());
  return info;
}

// Gives the field's result as a range whose end is the position of its last character, not the one
// after it. The result's end run is the mark that closes the field and is not part of the text.
std::unique_ptr<RunInfo> SimplePieceTable::GetFieldResultRunInfo(const Field& field) const {
  auto info = std::make_unique<RunInfo>(const_cast<SimplePieceTable*>(this));
  info->Start = DocumentModelPosition::FromRunStart(info->Start.PieceTable, field.Result().Start());
  DocumentModelPosition end =
      DocumentModelPosition::FromRunStart(info->End.PieceTable, field.Result().End());
  // The last character of the run before the result end mark.
  const int32_t lastRun = field.Result().End() - 1;
  // An empty result has no run before its end mark. The end then stays at the start of that mark's
  // run, which is also where the start is.
  if (lastRun >= field.Result().Start()) {
    end = DocumentModelPosition::FromRunStart(info->End.PieceTable, lastRun);
    // Moves from the run's first character to its last: a run of 4 characters starting at position
    // 20 ends at 23.
    end.LogPosition += Runs().GetItem(lastRun)->GetLength() - 1;
  }
  info->End = end;
  return info;
}

// Infos are looked up by the field's current index, so the keys must have been kept in step with
// the collection. A field that is no hyperlink gets the shared empty info, which spares callers a
// null check.
const HyperlinkInfo& SimplePieceTable::GetHyperlinkInfo(const Field& field) const {
  HyperlinkInfo* info = nullptr;
  if (hyperlinkInfos_->TryGetHyperlinkInfo(field.Index(), info) && info) return *info;
  return HyperlinkInfo::Empty();
}

bool SimplePieceTable::IsHyperlinkField(const Field& field) const {
  return hyperlinkInfos_->IsHyperlink(field.Index());
}

// Tests the innermost field alone. A run in an ordinary field nested inside a hyperlink therefore
// gives null here, whereas GetHyperlinkFields climbs the parents until it meets a hyperlink.
Field* SimplePieceTable::GetHyperlinkField(int32_t runIndex) const {
  Field* field = FindFieldByRunIndex(runIndex);
  return field && IsHyperlinkField(*field) ? field : nullptr;
}

std::vector<Field*> SimplePieceTable::GetHyperlinkFields(int32_t startRunIndex,
                                                         int32_t endRunIndex) const {
  std::vector<Field*> result;
  const auto isHyperlink = [this](const Field& f) { return IsHyperlinkField(f); };
  // When no hyperlink holds the first run, the complement gives the first field ending at or after
  // it, which is where the scan should begin.
  int32_t first = FindFieldIndexByRunIndex(startRunIndex, isHyperlink);
  if (first < 0) first = ~first;
  // Every field ends before the range, so there is nothing to collect.
  if (first >= fields_->Count()) return result;
  int32_t last = FindFieldIndexByRunIndex(endRunIndex, isHyperlink);
  // With no hyperlink at the end run, the complement is the first field ending at or after it, and
  // the one before is the last that ends earlier. For fields over runs 2 to 5 and 8 to 12 and the
  // range 0 to 6, the end search gives ~1, so the scan covers index 0 alone.
  if (last < 0) last = ~last - 1;
  last = std::min(last, fields_->Count() - 1);
  for (int32_t i = first; i <= last; ++i)
    if (IsHyperlinkField(*fields_->GetItem(i))) result.push_back(fields_->GetItem(i));
  return result;
}

// Change propagation.

bool SimplePieceTable::IsSetContentMode() const {
  // The model may have no deferred changes; that counts as not setting content.
  const CustomDocumentModelDeferredChanges* deferred = DocumentModel()->DeferredChanges();
  return deferred && deferred->IsSetContentMode();
}

// While content is being set, listeners are skipped unless the model forces the notification. This
// governs the paragraph and run events; the field events below do not ask it. The Core hooks and
// the model are called in either case.
bool SimplePieceTable::ShouldNotifyDependents() const {
  return !IsSetContentMode() || DocumentModel()->ForceNotifyStructureChanged();
}

// Applies a change of length and run count to one paragraph and shifts those after it. Between the
// begin and end of a multiple run split the shift is put off and summed, so that a long series of
// splits does not walk all following paragraphs each time. This relies on the series going through
// the paragraphs in ascending order.
void SimplePieceTable::UpdateParagraph(int32_t paragraphIndex, int32_t deltaLength,
                                       int32_t deltaRunCount) {
  SimpleParagraphCollection& paragraphs = Paragraphs();
  // Catches up the paragraphs between the last change and this one before this one is touched.
  // After two splits in paragraph 3, a split in paragraph 7 first moves paragraphs 4 to 7 by two
  // runs; the sum then becomes three and waits for paragraph 8 onwards. A second change in the
  // same paragraph finds an empty range.
  if (multipleRunSplitCount_ > 0)
    paragraphs.RecalcParagraphsPositionsCore(lastShiftedParagraphIndex_ + 1, paragraphIndex,
                                             lastDeltaRunIndex_, lastDeltaLength_);
  SimpleParagraph* paragraph = paragraphs.GetItem(paragraphIndex);
  // The paragraph's own start does not move: its length and the place of its last run change,
  // while the paragraphs after it have to move as a whole.
  paragraph->SetLength(paragraph->Length() + deltaLength);
  paragraph->ShiftRelativeLastRunIndex(deltaRunCount);
  if (multipleRunSplitCount_ > 0) {
    lastShiftedParagraphIndex_ = paragraphIndex;
    lastDeltaRunIndex_ += deltaRunCount;
    lastDeltaLength_ += deltaLength;
    return;
  }
  // Outside a series the following paragraphs are shifted at once. For the last paragraph the
  // range is empty.
  paragraphs.RecalcParagraphsPositionsCore(paragraphIndex + 1, paragraphs.Count() - 1,
                                           deltaRunCount, deltaLength);
}

void SimplePieceTable::UpdateFields(int32_t runIndex, int32_t delta) {
  fields_->ShiftRunIndexes(runIndex, delta);
}

// Tells the dependents, then the hooks, then the model. Unlike the run events, this one shifts
// neither paragraph positions nor the fields' run indexes.
void SimplePieceTable::OnParagraphInserted(CustomPieceTable* pieceTable, int32_t sectionIndex,
                                           int32_t paragraphIndex, int32_t runIndex,
                                           TableCell* cell, bool isParagraphMerged,
                                           int32_t actualParagraphIndex, int32_t id) {
  if (ShouldNotifyDependents()) {
    NotifyDependents([&](IDocumentModelStructureChangedListener& l) {
      l.OnParagraphInserted(pieceTable, sectionIndex, paragraphIndex, runIndex, cell,
                            isParagraphMerged, actualParagraphIndex, id);
    });
    OnParagraphInsertedNotifyDependents(sectionIndex, paragraphIndex, runIndex, cell,
                                        isParagraphMerged, actualParagraphIndex, id);
  }
  OnParagraphInsertedCore(sectionIndex, paragraphIndex, runIndex, cell, isParagraphMerged,
                          actualParagraphIndex, id);
  DocumentModel()->OnParagraphInserted(pieceTable, sectionIndex, paragraphIndex, runIndex, cell,
                                       isParagraphMerged, actualParagraphIndex, id);
}

// Goes through the same stages as an insertion, in the same order, and likewise adjusts no
// positions itself.
void SimplePieceTable::OnParagraphRemoved(CustomPieceTable* pieceTable, int32_t sectionIndex,
                                          int32_t paragraphIndex, int32_t runIndex, int32_t id) {
  if (ShouldNotifyDependents()) {
    NotifyDependents([&](IDocumentModelStructureChangedListener& l) {
      l.OnParagraphRemoved(pieceTable, sectionIndex, paragraphIndex, runIndex, id);
    });
    OnParagraphRemovedNotifyDependents(sectionIndex, paragraphIndex, runIndex, id);
  }
  OnParagraphRemovedCore(sectionIndex, paragraphIndex, runIndex, id);
  DocumentModel()->OnParagraphRemoved(pieceTable, sectionIndex, paragraphIndex, runIndex, id);
}

// A merge has its own event, separate from a removal, so that listeners can treat the two
// differently; the stages are the same.
void SimplePieceTable::OnParagraphMerged(CustomPieceTable* pieceTable, int32_t sectionIndex,
                                         int32_t paragraphIndex, int32_t runIndex, int32_t id) {
  if (ShouldNotifyDependents()) {
    NotifyDependents([&](IDocumentModelStructureChangedListener& l) {
      l.OnParagraphMerged(pieceTable, sectionIndex, paragraphIndex, runIndex, id);
    });
    OnParagraphMergedNotifyDependents(sectionIndex, paragraphIndex, runIndex, id);
  }
  OnParagraphMergedCore(sectionIndex, paragraphIndex, runIndex, id);
  DocumentModel()->OnParagraphMerged(pieceTable, sectionIndex, paragraphIndex, runIndex, id);
}

// Paragraph positions and field indexes are corrected before anyone is told, so a listener that
// looks up the new run reads consistent values. Inserting a run of 5 characters adds 5 to the
// paragraph's length and 1 to its run count.
void SimplePieceTable::OnRunInserted(CustomPieceTable* pieceTable, int32_t paragraphIndex,
                                     int32_t newRunIndex, int32_t length, int32_t id) {
  UpdateParagraph(paragraphIndex, length, 1);
  UpdateFields(newRunIndex, 1);
  if (ShouldNotifyDependents()) {
    NotifyDependents([&](IDocumentModelStructureChangedListener& l) {
      l.OnRunInserted(pieceTable, paragraphIndex, newRunIndex, length, id);
    });
    OnRunInsertedNotifyDependents(paragraphIndex, newRunIndex, length, id);
  }
  OnRunInsertedCore(paragraphIndex, newRunIndex, length, id);
  DocumentModel()->OnRunInserted(pieceTable, paragraphIndex, newRunIndex, length, id);
}

// Mirror of an insertion: the length passed in is that of the removed run, as a positive number,
// and is negated here.
void SimplePieceTable::OnRunRemoved(CustomPieceTable* pieceTable, int32_t paragraphIndex,
                                    int32_t runIndex, int32_t length, int32_t id) {
  UpdateParagraph(paragraphIndex, -length, -1);
  UpdateFields(runIndex, -1);
  if (ShouldNotifyDependents()) {
    NotifyDependents([&](IDocumentModelStructureChangedListener& l) {
      l.OnRunRemoved(pieceTable, paragraphIndex, runIndex, length, id);
    });
    OnRunRemovedNotifyDependents(paragraphIndex, runIndex, length, id);
  }
  OnRunRemovedCore(paragraphIndex, runIndex, length, id);
  DocumentModel()->OnRunRemoved(pieceTable, paragraphIndex, runIndex, length, id);
}

// A split adds a run but no text, hence the zero length. The fields still have to be shifted,
// since later runs get higher indexes.
void SimplePieceTable::OnRunSplit(CustomPieceTable* pieceTable, int32_t paragraphIndex,
                                  int32_t runIndex, int32_t splitOffset) {
  UpdateParagraph(paragraphIndex, 0, 1);
  UpdateFields(runIndex, 1);
  if (ShouldNotifyDependents()) {
    NotifyDependents([&](IDocumentModelStructureChangedListener& l) {
      l.OnRunSplit(pieceTable, paragraphIndex, runIndex, splitOffset);
    });
    OnRunSplitNotifyDependents(paragraphIndex, runIndex, splitOffset);
  }
  OnRunSplitCore(paragraphIndex, runIndex, splitOffset);
  DocumentModel()->OnRunSplit(pieceTable, paragraphIndex, runIndex, splitOffset);
}

// Undoes what a split did to the positions: one run fewer, the same text.
void SimplePieceTable::OnRunJoined(CustomPieceTable* pieceTable, int32_t paragraphIndex,
                                   int32_t joinedRunIndex, int32_t splitOffset,
                                   int32_t tailRunLength) {
  UpdateParagraph(paragraphIndex, 0, -1);
  UpdateFields(joinedRunIndex, -1);
  if (ShouldNotifyDependents()) {
    NotifyDependents([&](IDocumentModelStructureChangedListener& l) {
      l.OnRunJoined(pieceTable, paragraphIndex, joinedRunIndex, splitOffset, tailRunLength);
    });
    OnRunJoinedNotifyDependents(paragraphIndex, joinedRunIndex, splitOffset, tailRunLength);
  }
  OnRunJoinedCore(paragraphIndex, joinedRunIndex, splitOffset, tailRunLength);
  DocumentModel()->OnRunJoined(pieceTable, paragraphIndex, joinedRunIndex, splitOffset,
                               tailRunLength);
}

// The run's length changed and no run was added, so the fields keep their run indexes. Note the
// order: here the model is told before the dependents, while the other run events tell it last.
void SimplePieceTable::OnRunMerged(CustomPieceTable* pieceTable, int32_t paragraphIndex,
                                   int32_t runIndex, int32_t deltaRunLength) {
  UpdateParagraph(paragraphIndex, deltaRunLength, 0);
  DocumentModel()->OnRunMerged(pieceTable, paragraphIndex, runIndex, deltaRunLength);
  if (ShouldNotifyDependents()) {
    NotifyDependents([&](IDocumentModelStructureChangedListener& l) {
      l.OnRunMerged(pieceTable, paragraphIndex, runIndex, deltaRunLength);
    });
    OnRunMergedNotifyDependents(paragraphIndex, runIndex, deltaRunLength);
  }
  OnRunMergedCore(paragraphIndex, runIndex, deltaRunLength);
}

// The delta is added as it comes and not negated, so a run that gets shorter must be reported with
// a negative number.
void SimplePieceTable::OnRunUnmerged(CustomPieceTable* pieceTable, int32_t paragraphIndex,
                                     int32_t runIndex, int32_t deltaRunLength) {
  UpdateParagraph(paragraphIndex, deltaRunLength, 0);
  DocumentModel()->OnRunUnmerged(pieceTable, paragraphIndex, runIndex, deltaRunLength);
  if (ShouldNotifyDependents()) {
    NotifyDependents([&](IDocumentModelStructureChangedListener& l) {
      l.OnRunUnmerged(pieceTable, paragraphIndex, runIndex, deltaRunLength);
    });
    OnRunUnmergedNotifyDependents(paragraphIndex, runIndex, deltaRunLength);
  }
  OnRunUnmergedCore(paragraphIndex, runIndex, deltaRunLength);
}

// A field's index is its place in the collection, kept by the collection itself: the
// fields after a change need no renumbering here.
void SimplePieceTable::OnFieldInserted(CustomPieceTable* pieceTable, int32_t fieldIndex) {
  // Hyperlink infos are stored under field indexes, so the keys must move with the fields before a
  // listener looks one up. Otherwise a field could be answered with its neighbour's link.
  hyperlinkInfos_->RecalcKeys(fieldIndex, 1);
  NotifyDependents([&](IDocumentModelStructureChangedListener& l) {
    l.OnFieldInserted(pieceTable, fieldIndex);
  });
  OnFieldInsertedCore(fieldIndex);
  DocumentModel()->OnFieldInserted(pieceTable, fieldIndex);
}

void SimplePieceTable::OnFieldRemoved(CustomPieceTable* pieceTable, int32_t fieldIndex) {
  // The keys close the gap left by the removed field before the listeners run.
  hyperlinkInfos_->RecalcKeys(fieldIndex, -1);
  NotifyDependents(
      [&](IDocumentModelStructureChangedListener& l) { l.OnFieldRemoved(pieceTable, fieldIndex); });
  OnFieldRemovedCore(fieldIndex);
  DocumentModel()->OnFieldRemoved(pieceTable, fieldIndex);
}

// Reports a batch of removals as if they had been made one at a time from the back, so each
// reported index still fits the fields that remain in front of it. Both lists must be in ascending
// order. The hyperlink keys are not shifted here, unlike in the single removal.
void SimplePieceTable::OnFieldsRemoved(
    const std::vector<int32_t>& fieldIndexes,
    const std::vector<std::pair<int32_t, int32_t>>& removedKeys) {
  if (fieldIndexes.empty()) return;
  auto key = removedKeys.rbegin();
  for (auto index = fieldIndexes.rbegin(); index != fieldIndexes.rend(); ++index) {
    // Both lists are walked together from the end, so each is passed once. For fields 1 and 4 and
    // keys 1, 3 and 4, field 4 takes key 4; at field 1 key 3 is passed over without an event and
    // key 1 matches. The link is reported before its field.
    for (; key != removedKeys.rend() && key->first >= *index; ++key)
      if (key->first == *index) DocumentModel()->RaiseHyperlinkInfoDeleted(this, *index);
    const int32_t fieldIndex = *index;
    NotifyDependents(
        [&](IDocumentModelStructureChangedListener& l) { l.OnFieldRemoved(this, fieldIndex); });
    OnFieldRemovedCore(fieldIndex);
    DocumentModel()->OnFieldRemoved(this, fieldIndex);
  }
}

// The reverse of the batch removal: ascending order, so each index is right once the smaller ones
// have been reported, and the link is reported after its field exists for the listeners. The
// hyperlink keys are again not shifted here.
void SimplePieceTable::OnFieldsInserted(
    const std::vector<int32_t>& fieldIndexes,
    const std::vector<std::pair<int32_t, int32_t>>& restoredKeys) {
  if (fieldIndexes.empty()) return;
  auto key = restoredKeys.begin();
  for (const int32_t fieldIndex : fieldIndexes) {
    NotifyDependents(
        [&](IDocumentModelStructureChangedListener& l) { l.OnFieldInserted(this, fieldIndex); });
    OnFieldInsertedCore(fieldIndex);
    DocumentModel()->OnFieldInserted(this, fieldIndex);
    for (; key != restoredKeys.end() && key->first <= fieldIndex; ++key)
      if (key->first == fieldIndex) DocumentModel()->RaiseHyperlinkInfoInserted(this, fieldIndex);
  }
}

void SimplePieceTable::OnBeginMultipleRunSplit(CustomPieceTable* pieceTable) {
  // Series may be nested, and only the outermost one starts the sums afresh. Starting at -1 makes
  // the first catch-up begin at paragraph 0, with zero deltas. The model is told at every level.
  if (multipleRunSplitCount_++ == 0) {
    lastShiftedParagraphIndex_ = -1;
    lastDeltaRunIndex_ = 0;
    lastDeltaLength_ = 0;
    Paragraphs().OnBeginMultipleRunSplit();
  }
  DocumentModel()->OnBeginMultipleRunSplit(pieceTable);
}

void SimplePieceTable::OnEndMultipleRunSplit(CustomPieceTable* pieceTable) {
  // Each begin needs its end. Until the outermost one closes, the paragraphs behind the last
  // changed one still hold their old positions.
  if (--multipleRunSplitCount_ == 0) {
    SimpleParagraphCollection& paragraphs = Paragraphs();
    // Delivers the summed shift to the paragraphs the series never reached, down to the end of the
    // story.
    paragraphs.RecalcParagraphsPositionsCore(lastShiftedParagraphIndex_ + 1, paragraphs.Count() - 1,
                                             lastDeltaRunIndex_, lastDeltaLength_);
    paragraphs.OnEndMultipleRunSplit();
  }
  DocumentModel()->OnEndMultipleRunSplit(pieceTable);
}

// Insertion.

int32_t SimplePieceTable::InsertObjectCore(ObjectInserter& inserter, int32_t paragraphIndex,
                                           bool forceVisible, int32_t logPosition) {
  // An inserter that can extend the last inserted run does so and no new run appears; the result
  // is then that run's index. The character data must already be in the text buffer when this
  // method is called, which is why the callers append first.
  if (inserter.CanMerge(logPosition)) {
    inserter.Merge(logPosition, paragraphIndex);
    return GetLastInsertedRunInfo().RunIndex();
  }
  SimpleParagraph* paragraph = Paragraphs().GetItem(paragraphIndex);
  int32_t runIndex = -1;
  const int32_t runStart = FindRunStartLogPosition(*paragraph, logPosition, runIndex);
  // The search leaves the index at -1 when the position is not in this paragraph. Raising here,
  // before any split, leaves the runs untouched.
  if (runIndex < 0) RaiseArgumentException(u"logPosition", logPosition);
  // A position inside a run needs a boundary first. For a run starting at 10 and position 14, the
  // run is split after 4 characters and the object goes between the halves, at the next index.
  if (logPosition != runStart) {
    SplitTextRun(paragraphIndex, runIndex, logPosition - runStart);
    ++runIndex;
  }
  inserter.PerformInsert(paragraph, runIndex, forceVisible, logPosition);
  return runIndex;
}

void SimplePieceTable::InsertTextCoreWithoutSplit(int32_t paragraphIndex, int32_t logPosition,
                                                  bool forceVisible, StringView text) {
  // Text goes to the end of the buffer whatever its place in the document; the runs give it its
  // order. The inserter is told the length beforehand because it receives no text of its own.
  textBuffer_->Append(text);
  textInserter_->SetTextLength(static_cast<int32_t>(text.size()));
  InsertObjectCore(*textInserter_, paragraphIndex, forceVisible, logPosition);
}

// Looks after characters that the run's font lacks. The font check can be made at once, put off to
// the end of the update or skipped, depending on the state of the model and on splitNow.
void SimplePieceTable::AfterTextInserted(bool merged, StringView text, bool splitNow) {
  // While content is being set, no check is made per insertion.
  if (IsSetContentMode()) return;
  const LastInsertedRunInfo& info = GetLastInsertedRunInfo();
  if (info.RunIndex() < 0) return;
  // Inside an update the run's index is only noted, so that several insertions into one run need
  // not each be followed by a check.
  if (!splitNow && DocumentModel()->IsUpdateLocked()) {
    DocumentModel()->DeferredChanges()->GetRunIndicesForSplit(this).Add(info.RunIndex());
    return;
  }
  if (!DocumentModel()->GetUseFontSubstitution()) return;
  // A run that grew by typing was checked up to the new text (a split would have ended
  // the merging).
  const int32_t firstOffset =
      merged ? std::max(info.Run()->GetLength() - static_cast<int32_t>(text.size()), 0) : 0;
  // If 3 characters were added to a run that now has 12, the check starts at offset 9; for a new
  // run it starts at 0.
  SplitTextRunByCharsetCore(info.RunIndex(), firstOffset);
}

void SimplePieceTable::InsertTextCore(InputPosition& position, const String& text,
                                      bool forceVisible) {
  // Typed text may join the previous run only if that run looks exactly as the position asks: same
  // formatting, options and style, and no hidden formatting when the text is forced visible.
  // Otherwise the merging is reset, so that the insertion below makes a run of its own.
  LastInsertedRunInfo& info = GetLastInsertedRunInfo();
  const int32_t logPosition = position.LogPosition();
  if (textInserter_->CanMerge(logPosition)) {
    const CharacterFormattingBase& formatting = position.CharacterFormatting();
    if (!info.Run() ||
        !info.Run()->MatchFormatting(*formatting.Info(), formatting.Options(),
                                     position.CharacterStyleIndex()) ||
        (forceVisible && position.IsHidden()))
      DocumentModel()->ResetMerging();
  }
  // Asked again, because the reset may have changed the answer, and before the insertion, because
  // inserting updates the record the answer depends on.
  const bool merges = textInserter_->CanMerge(logPosition);
  InsertTextCoreWithoutSplit(position.ParagraphIndex(), logPosition, forceVisible, text);
  // A run that was extended and a run just made take the position's formatting through different
  // methods, which is why the answer was kept.
  if (TextRunBase* run = GetLastInsertedRunInfo().Run()) {
    if (merges)
      run->ApplyFormatting(position, forceVisible);
    else
      run->ApplyFormattingToNewRun(position, forceVisible);
  }
  // The split is made at once even inside an update: typing goes on from this position, and the
  // next call compares its formatting with the last inserted run.
  AfterTextInserted(merges, text, true);
  // The position ends up behind the new text, so successive calls append one after the other. The
  // paragraph index needs no change.
  position.SetLogPosition(logPosition + static_cast<int32_t>(text.size()));
}

void SimplePieceTable::InsertTextCore(int32_t paragraphIndex, int32_t logPosition,
                                      bool forceVisible, const String& text) {
  // Whether the text will merge must be known before it is inserted. This form applies no
  // formatting of its own and lets the font check wait for the end of an open update.
  const bool merges = textInserter_->CanMerge(logPosition);
  InsertTextCoreWithoutSplit(paragraphIndex, logPosition, forceVisible, text);
  AfterTextInserted(merges, text, false);
}

void SimplePieceTable::InsertTextCore(int32_t paragraphIndex, int32_t logPosition,
                                      bool forceVisible, char16_t character) {
  // Same steps as for a string, with the single character appended directly.
  const bool merges = textInserter_->CanMerge(logPosition);
  textBuffer_->Append(character);
  textInserter_->SetTextLength(1);
  InsertObjectCore(*textInserter_, paragraphIndex, forceVisible, logPosition);
  AfterTextInserted(merges, StringView(&character, 1), false);
}

int32_t SimplePieceTable::InsertParagraphCore(int32_t paragraphIndex, int32_t logPosition,
                                              bool forceVisible) {
  // The mark is a character like any other and has to be in the buffer before its run is made. The
  // result is the index of the mark's run.
  textBuffer_->Append(kParagraphMark);
  return InsertObjectCore(*paragraphInserter_, paragraphIndex, forceVisible, logPosition);
}

// Inserting the mark cuts the paragraph in two, so the position moves by one character and one
// paragraph to stay behind it.
void SimplePieceTable::InsertParagraphCore(InputPosition& position) {
  const int32_t paragraphIndex = position.ParagraphIndex();
  const int32_t logPosition = position.LogPosition();
  InsertParagraphCore(paragraphIndex, logPosition, false);
  // The old paragraph, now after the new mark.
  position.SetLogPosition(logPosition + 1);
  position.SetParagraphIndex(paragraphIndex + 1);
}

// Common part of the three field marks. The inserter is handed over and is destroyed when the call
// returns.
int32_t SimplePieceTable::InsertFieldRunCore(int32_t paragraphIndex, int32_t logPosition,
                                             bool forceVisible, char16_t mark,
                                             std::unique_ptr<ObjectInserter> inserter) {
  textBuffer_->Append(mark);
  return InsertObjectCore(*inserter, paragraphIndex, forceVisible, logPosition);
}

int32_t SimplePieceTable::InsertFieldCodeStartRunCore(int32_t paragraphIndex, int32_t logPosition,
                                                      bool forceVisible) {
  return InsertFieldRunCore(paragraphIndex, logPosition, forceVisible, kFieldCodeStartMark,
                            FieldRunInserterBase::CreateFieldCodeStartRunInserter(this));
}

int32_t SimplePieceTable::InsertFieldCodeEndRunCore(int32_t paragraphIndex, int32_t logPosition,
                                                    bool forceVisible) {
  return InsertFieldRunCore(paragraphIndex, logPosition, forceVisible, kFieldCodeEndMark,
                            FieldRunInserterBase::CreateFieldCodeEndRunInserter(this));
}

int32_t SimplePieceTable::InsertFieldResultEndRunCore(int32_t paragraphIndex, int32_t logPosition,
                                                      bool forceVisible) {
  return InsertFieldRunCore(paragraphIndex, logPosition, forceVisible, kFieldResultEndMark,
                            FieldRunInserterBase::CreateFieldResultEndRunInserter(this));
}

namespace {
// Turns an insertion at given indexes into one at an input position: insert, give the new run the
// position's formatting, step over it. The step is 1 because each object inserted through here
// takes one character in the text. The callback must return the index of the run, which is used to
// fetch it.
template <typename Insert>
int32_t InsertAtInputPosition(SimplePieceTable* pieceTable, InputPosition& position,
                              Insert insert) {
  const int32_t runIndex = insert(position.ParagraphIndex(), position.LogPosition());
  pieceTable->Runs().GetItem(runIndex)->ApplyFormatting(position, false);
  position.SetLogPosition(position.LogPosition() + 1);
  return runIndex;
}
}  // namespace

// The lambda picks the overload that takes indexes; the run gets its formatting afterwards from
// the position, so nothing is forced visible.
int32_t SimplePieceTable::InsertFieldCodeStartRunCore(InputPosition& position) {
  return InsertAtInputPosition(this, position, [this](int32_t paragraph, int32_t log) {
    return InsertFieldCodeStartRunCore(paragraph, log, false);
  });
}

int32_t SimplePieceTable::InsertFieldCodeEndRunCore(InputPosition& position) {
  return InsertAtInputPosition(this, position, [this](int32_t paragraph, int32_t log) {
    return InsertFieldCodeEndRunCore(paragraph, log, false);
  });
}

int32_t SimplePieceTable::InsertFieldResultEndRunCore(InputPosition& position) {
  return InsertAtInputPosition(this, position, [this](int32_t paragraph, int32_t log) {
    return InsertFieldResultEndRunCore(paragraph, log, false);
  });
}

// The inserter is needed for this one call and can live on the stack.
int32_t SimplePieceTable::InsertSeparatorTextRunCore(int32_t paragraphIndex, int32_t logPosition) {
  textBuffer_->Append(kSeparatorMark);
  SeparatorTextRunInserter inserter(this);
  return InsertObjectCore(inserter, paragraphIndex, false, logPosition);
}

void SimplePieceTable::InsertSeparatorTextRunCore(InputPosition& position) {
  InsertAtInputPosition(this, position, [this](int32_t paragraph, int32_t log) {
    return InsertSeparatorTextRunCore(paragraph, log);
  });
}

InlinePictureRun* SimplePieceTable::InsertInlineImageCore(
    int32_t paragraphIndex, int32_t logPosition, const OfficeImageReference& image, float scaleX,
    float scaleY, AlphaColor fillColor, bool useScreenDpi, bool forceVisible) {
  // A picture stands in the text as one mark character, so positions count it like a letter.
  textBuffer_->Append(kObjectMark);
  InlinePictureInserter inserter(this, image, scaleX, scaleY, fillColor, useScreenDpi);
  const int32_t runIndex = InsertObjectCore(inserter, paragraphIndex, forceVisible, logPosition);
  return static_cast<InlinePictureRun*>(Runs().GetItem(runIndex));
}

int32_t SimplePieceTable::InsertInlineCustomObjectCore(
    int32_t paragraphIndex, int32_t logPosition, bool forceVisible, float scaleX, float scaleY,
    std::shared_ptr<IInlineCustomObject> customObject) {
  // Takes one mark character, as a picture does. The shared pointer is moved into the inserter, so
  // this method keeps no hold on the object.
  textBuffer_->Append(kObjectMark);
  InlineCustomObjectInserter inserter(this, std::move(customObject), scaleX, scaleY);
  return InsertObjectCore(inserter, paragraphIndex, forceVisible, logPosition);
}

// Cuts a run in two through the history, so it can be undone: the first part keeps the index and
// its first `offset` characters, the rest becomes the next run. The callers here pass offsets
// strictly inside the run. The item is first given to the history and then executed, which is what
// changes the runs.
void SimplePieceTable::SplitTextRun(int32_t paragraphIndex, int32_t runIndex, int32_t offset) {
  HistoryTransaction transaction(DocumentModel()->History());
  auto item = std::make_unique<TextRunSplitHistoryItem>(this);
  item->ParagraphIndex = paragraphIndex;
  item->RunIndex = runIndex;
  item->SplitOffset = offset;
  DocumentModel()->AddHistoryItem(std::move(item))->Execute();
}

// Counterpart of the split: joins the run with the one after it, also undoably.
void SimplePieceTable::JoinTextRuns(int32_t paragraphIndex, int32_t firstRunIndex) {
  HistoryTransaction transaction(DocumentModel()->History());
  auto item = std::make_unique<TextRunsJoinedHistoryItem>(this);
  item->ParagraphIndex = paragraphIndex;
  item->RunIndex = firstRunIndex;
  DocumentModel()->AddHistoryItem(std::move(item))->Execute();
}

// Makes the range begin and end on run boundaries, so a caller can format whole runs. For a run
// over positions 100 to 109 and the range 103 to 105, the end is cut first, at offset 6, then the
// start, at offset 3. The result is the middle run, one index higher, starting at 103.
std::unique_ptr<RunInfo> SimplePieceTable::ObtainAffectedRunInfo(int32_t startLogPosition,
                                                                 int32_t length) {
  std::unique_ptr<RunInfo> info = FindRunInfo(startLogPosition, length);
  // An empty range covers no run, so nothing is split.
  if (length < 1) return info;
  DocumentModelPosition& start = info->Start;
  DocumentModelPosition& end = info->End;
  const int32_t endRunLength = Runs().GetItem(end.RunIndex)->GetLength();
  // The end position is that of the last character in the range, hence the 1 in both formulas.
  // Cutting the end before the start keeps the start's run index valid.
  if (end.LogPosition != end.RunStartLogPosition + endRunLength - 1)
    SplitTextRun(end.ParagraphIndex, end.RunIndex, end.LogPosition - end.RunStartLogPosition + 1);
  // The range already starts with a run, so the indexes found above still hold.
  if (start.LogPosition == start.RunStartLogPosition) return info;
  const bool sameRun = start.RunIndex == end.RunIndex;
  SplitTextRun(start.ParagraphIndex, start.RunIndex, start.LogPosition - start.RunStartLogPosition);
  start.RunStartLogPosition = start.LogPosition;
  ++start.RunIndex;
  // The cut at the start put a new run in front of the end as well, so both indexes move.
  ++end.RunIndex;
  // Both ends in the run just split: the end's run starts where the start does.
  if (sameRun) end.RunStartLogPosition = start.LogPosition;
  return info;
}

void SimplePieceTable::SplitTextRunByCharset(int32_t runIndex) {
  // With font substitution turned off the text keeps its one font, whatever characters it has.
  if (!DocumentModel()->GetUseFontSubstitution()) return;
  SplitTextRunByCharsetCore(runIndex, 0);
}

namespace {
// A run's text read through the buffer's chunks: the current chunk is kept, so reading a
// run in order divides once per chunk instead of once per character.
class RunTextReader {
 public:
  // Starts with an empty chunk, so the first read loads one. The buffer is held by reference and
  // must outlive the reader, and the reader points straight into its storage.
  RunTextReader(const ChunkedStringBuilder& buffer, int32_t start)
      : buffer_(buffer), start_(start) {}
  char16_t At(int32_t offset) {
    const int32_t index = start_ + offset;
    if (index < chunkStart_ || index >= chunkEnd_) Load(index);
    return chars_[index - chunkStart_];
  }
  // The text from the offset to the end of its chunk: its first unit and its length.
  const char16_t* Span(int32_t offset, int32_t& available) {
    // The span may run past the end of the run, since chunks know nothing of runs; the caller has
    // to cut it to the run's length.
    const int32_t index = start_ + offset;
    if (index < chunkStart_ || index >= chunkEnd_) Load(index);
    available = chunkEnd_ - index;
    return chars_ + (index - chunkStart_);
  }

 private:
  void Load(int32_t index) {
    // Outside the text the buffer raises its own error.
    if (index < 0 || index >= buffer_.Length()) (void)buffer_.GetChar(index);
    const StringView rest = buffer_.ChunkSpan(index, buffer_.Length() - index);
    // The window starts at the index asked for, not at the true start of the chunk. Reading
    // forward is therefore cheap, while stepping back before that index loads again.
    chunkStart_ = index;
    chunkEnd_ = index + static_cast<int32_t>(rest.size());
    chars_ = rest.data();
  }

  const ChunkedStringBuilder& buffer_;
  int32_t start_;
  int32_t chunkStart_ = 0;
  int32_t chunkEnd_ = 0;
  const char16_t* chars_ = nullptr;
};

// The code point at the offset of the run's text and its length in code units.
char32_t CodePointAt(RunTextReader& text, int32_t length, int32_t offset, int32_t& units) {
  const char16_t c = text.At(offset);
  units = 1;
  // A pair is joined only if both halves lie in this run; a surrogate without its partner comes
  // back as a single unit. For D83D DE00 the high half gives 0x3D shifted to 0xF400 and the low
  // half 0x200, which with 0x10000 makes 0x1F600.
  if (c >= 0xD800 && c <= 0xDBFF && offset + 1 < length) {
    const char16_t low = text.At(offset + 1);
    if (low >= 0xDC00 && low <= 0xDFFF) {
      units = 2;
      return 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (low - 0xDC00);
    }
  }
  return c;
}

// The units a block of printable ASCII is checked in at once.
constexpr int32_t kPrintableBlock = 32;

// Four units a word, each lane tested at once: below 0x80, at least 0x20 (adding 0x60 sets
// bit 7) and not 0x7F (adding 1 leaves bit 7 clear). Once every lane is below 0x80 the sums
// carry into no other lane.
bool IsPrintableAsciiBlock(const char16_t* units) {
  constexpr uint64_t kAbove7F = 0xFF80FF80FF80FF80u;
  constexpr uint64_t kBit7 = 0x0080008000800080u;
  uint64_t outside = 0;
  // The results are gathered over the whole block with no early exit, so ordinary text costs no
  // branch per word.
  for (int32_t j = 0; j < kPrintableBlock; j += 4) {
    uint64_t word;
    // Copying the bytes avoids reading units through a pointer of another type or alignment. The
    // order of the lanes in the word does not matter, since each gets the same test.
    std::memcpy(&word, units + j, sizeof word);
    // At the borders: 0x1F plus 0x60 is 0x7F, with bit 7 clear, so it is rejected, while 0x20
    // gives 0x80 and passes; 0x7F plus 1 is 0x80 and is rejected. A large unit may carry into the
    // next lane and spoil its sum, but the first term has then already marked the block.
    outside |= (word & kAbove7F) | (~(word + 0x0060006000600060u) & kBit7) |
               ((word + 0x0001000100010001u) & kBit7);
  }
  return outside == 0;
}

// The first offset from `offset` on whose character the set lacks, or -1. Characters beyond
// the Basic Multilingual Plane count as present. The units of a chunk are read directly;
// only a high surrogate goes through the reader. Where the set holds all of printable ASCII,
// blocks of it are passed over whole.
int32_t FirstOffsetMissingFrom(const ChunkedStringBuilder& buffer, int32_t start, int32_t length,
                               int32_t offset, const FontCharacterSet& set) {
  RunTextReader text(buffer, start);
  const bool blocks = set.ContainsPrintableAscii();
  while (offset < length) {
    int32_t available = 0;
    const char16_t* chars = text.Span(offset, available);
    // Stops at the end of the run or of the chunk, whichever comes first; the outer loop goes on
    // in the next chunk.
    const int32_t end = std::min(length - offset, available);
    int32_t k = 0;
    bool surrogate = false;
    while (k < end && !surrogate) {
      if (blocks && end - k >= kPrintableBlock && IsPrintableAsciiBlock(chars + k)) {
        k += kPrintableBlock;
        continue;
      }
      // After a block that failed, the next 32 units at most are checked singly and then blocks
      // are tried again, so one accented letter does not slow down the rest of the chunk. A set
      // without all of printable ASCII is checked unit by unit to the end.
      const int32_t stop = blocks ? std::min(end, k + kPrintableBlock) : end;
      for (; k < stop; ++k) {
        const char16_t unit = chars[k];
        if (unit >= 0xD800 && unit <= 0xDBFF) {
          surrogate = true;
          break;
        }
        if (!set.ContainsChar(unit)) return offset + k;
      }
    }
    offset += k;
    if (surrogate) {
      // The low half may lie in the next chunk, so the pair is read through the reader. A complete
      // pair is stepped over as two units; a lone high surrogate is looked up in the set like any
      // other character.
      int32_t units = 1;
      const char32_t c = CodePointAt(text, length, offset, units);
      if (c <= 0xFFFF && !set.ContainsChar(c)) return offset;
      offset += units;
    }
  }
  return -1;
}
}  // namespace

void SimplePieceTable::SplitTextRunByCharsetCore(int32_t runIndex, int32_t firstOffset) {
  SplitTextRunByCharsetCore(runIndex, firstOffset, nullptr);
}

// For checking many runs in a row: the caller keeps the map between calls, so runs with the same
// merged formatting share one font lookup.
void SimplePieceTable::SplitTextRunByCharsetCore(int32_t runIndex,
                                                 FontCharacterSetsByFormatting& sets) {
  SplitTextRunByCharsetCore(runIndex, 0, &sets);
}

// Splits a run into pieces so that characters its font lacks get a substitute font. Say 10
// characters in font A, of which numbers 4 to 6 need font B. The first 4 are split off; in the
// remaining 6 the piece in B is closed at offset 3, where A serves again. The outcome is three
// runs of 4, 3 and 3 characters in A, B and A.
void SimplePieceTable::SplitTextRunByCharsetCore(int32_t runIndex, int32_t firstOffset,
                                                 FontCharacterSetsByFormatting* sets) {
  TextRunBase* run = Runs().GetItem(runIndex);
  // Marks, pictures and other special runs are not split, and an empty run has nothing to check.
  if (!run->AsTextRun() || run->GetLength() == 0) return;
  FontCache* cache = DocumentModel()->GetFontCache();
  const FontCharacterSet* runSet = nullptr;
  if (sets) {
    // The merged formatting is computed first so that its index is known.
    const String& font = run->FontName();
    // The map's slot is filled just when the formatting is new to it; otherwise the set found
    // earlier is used.
    const auto [slot, added] = sets->try_emplace(run->MergedCharacterFormattingCacheIndex());
    if (added) slot->second = cache->GetFontCharacterSet(font);
    runSet = slot->second;
  } else {
    runSet = cache->GetFontCharacterSet(run->FontName());
  }
  int32_t length = run->GetLength();
  // Font sets cover the Basic Multilingual Plane: characters beyond it stay where they are.
  const int32_t missing =
      FirstOffsetMissingFrom(*textBuffer_, run->StartIndex(), length, firstOffset, *runSet);
  // The font has all the characters: no split, no history item and no change of options.
  if (missing < 0) return;
  // A copy, because the loop gives some pieces other fonts and has to keep comparing with the
  // original one.
  const String runFont = run->FontName();
  const int32_t paragraphIndex = run->Paragraph()->Index();
  // The leading part needs no change and becomes a run of its own. From here on the index, the run
  // and the length mean the remainder, whose first character is one the font lacks.
  if (missing > 0) {
    SplitTextRun(paragraphIndex, runIndex, missing);
    ++runIndex;
    run = Runs().GetItem(runIndex);
    length = run->GetLength();
  }
  // One reader serves the whole loop: the splits below divide runs but leave the characters in the
  // buffer where they are.
  RunTextReader text(*textBuffer_, run->StartIndex());
  // Character formatting stays allowed while the pieces get their fonts.
  SimpleDocumentCapabilitiesOptions* capabilities = DocumentModel()->DocumentCapabilities();
  // The old setting is put back on both ways out, after the loop and in the handler, so a failed
  // split does not leave the option changed.
  const DocumentCapability previous = capabilities->CharacterFormatting();
  capabilities->SetCharacterFormatting(DocumentCapability::Default);
  try {
    String pieceFont = runFont;
    String substitute;
    const FontCharacterSet* pieceSet = runSet;
    int32_t pieceStart = 0;  // offset of the current piece in the current run
    int32_t runOffset = 0;   // offset of the current run in the original one
    for (int32_t i = 0, units = 1; i < length; i += units) {
      const char32_t c = CodePointAt(text, length, i, units);
      // The character's font: the piece's, the run's or a substitute.
      const String* font = &pieceFont;
      if (c > 0xFFFF) {
        // Stays in the current piece.
      } else if (runSet->ContainsChar(c)) {
        // The run's own font is preferred wherever it has the character, so the text returns to it
        // as soon as possible instead of staying in the substitute.
        font = &runFont;
      } else if (pieceFont == runFont || !pieceSet->ContainsChar(c)) {
        const FontCharacterSet* candidateSet = nullptr;
        // Reached when the piece is still in the run's font or its substitute lacks the character
        // too. If the current substitute has the character, no search is made and the piece simply
        // goes on.
        substitute = cache->FindSubstituteFont(runFont, static_cast<char16_t>(c), candidateSet);
        // Getting the run's own font back, in whatever letter case, means there is no better one;
        // the character then stays in the current piece.
        if (FontCache::UpperCaseFaceName(substitute) != FontCache::UpperCaseFaceName(runFont)) {
          font = &substitute;
          pieceSet = cache->GetFontCharacterSet(substitute);
        }
      }
      // A piece ends where the font changes. At its very first character there is nothing to cut
      // off yet, so just the piece's font is set.
      if (*font != pieceFont && i > pieceStart) {
        // The offset counts from the start of the current run, while i counts from the start of
        // the remainder; after an earlier cut the two differ by runOffset.
        SplitTextRun(paragraphIndex, runIndex, i - runOffset);
        // After the cut the finished piece is exactly the run at this index, so the font is set on
        // it alone.
        if (pieceFont != runFont) Runs().GetItem(runIndex)->SetFontName(pieceFont);
        ++runIndex;
        runOffset = i;
        pieceStart = i;
      }
      // Keeps the set in step with the font when the piece goes back to the run's own.
      if (*font == runFont) pieceSet = runSet;
      if (font != &pieceFont) pieceFont = *font;
    }
    // The loop sets a font when the next piece begins, so the last piece has to get its font here.
    if (pieceStart < length && pieceFont != runFont)
      Runs().GetItem(runIndex)->SetFontName(pieceFont);
  } catch (...) {
    capabilities->SetCharacterFormatting(previous);
    throw;
  }
  capabilities->SetCharacterFormatting(previous);
}

// Commands.

void SimplePieceTable::InsertText(int32_t logPosition, const String& text, bool forceVisible) {
  PieceTableInsertTextAtLogPositionCommand command(this, logPosition, text, forceVisible);
  command.Execute();
}

void SimplePieceTable::InsertText(InputPosition& position, const String& text, bool forceVisible) {
  PieceTableInsertTextAtInputPositionCommand command(this, &position, text, forceVisible);
  command.Execute();
}

void SimplePieceTable::InsertPlainText(int32_t logPosition, const String& text, bool forceVisible) {
  PieceTableInsertPlainTextAtLogPositionCommand command(this, logPosition, text, forceVisible);
  command.Execute();
}

void SimplePieceTable::InsertPlainText(InputPosition& position, const String& text) {
  PieceTableInsertPlainTextAtInputPositionCommand command(this, &position, text, false);
  command.Execute();
}

// The command works out the paragraph from the position while it executes, so its index is read
// afterwards.
SimpleParagraph* SimplePieceTable::InsertParagraph(int32_t logPosition, bool forceVisible) {
  PieceTableInsertParagraphAtLogPositionCommand command(this, logPosition, forceVisible);
  command.Execute();
  return Paragraphs().GetItem(command.ParagraphIndex());
}

SimpleParagraph* SimplePieceTable::InsertParagraph(InputPosition& position, int32_t logPosition,
                                                   bool forceVisible) {
  PieceTableInsertParagraphAtInputPositionCommand command(this, &position, logPosition,
                                                          forceVisible);
  command.Execute();
  return Paragraphs().GetItem(command.ParagraphIndex());
}

// Tells whether the shorter way through an open update may be taken. It needs an update and a
// history transaction already open, and a paragraph index that really holds the position, since
// that way takes the index from the caller instead of searching for it.
bool SimplePieceTable::CanInsertInRange(int32_t paragraphIndex, int32_t logPosition) const {
  const DocumentHistory* history = DocumentModel()->History();
  if (!DocumentModel()->IsUpdateLocked() || !history || history->TransactionLevel() == 0)
    return false;
  if (paragraphIndex < 0 || paragraphIndex >= Paragraphs().Count()) return false;
  // The paragraph the command's search would find: the one holding the position.
  const SimpleParagraph* paragraph = Paragraphs().GetItem(paragraphIndex);
  // The end is excluded: a paragraph at 50 with length 10 accepts 50 to 59, and 60 belongs to the
  // next one.
  return logPosition >= paragraph->LogPosition() &&
         logPosition < paragraph->LogPosition() + paragraph->Length();
}

// The paragraph index is a hint. If it does not fit, or no update is open, the full command runs
// and finds the paragraph itself, so a stale index costs time but does not misplace the text.
void SimplePieceTable::InsertTextInRange(int32_t paragraphIndex, int32_t logPosition, String text) {
  PieceTableInsertTextAtLogPositionCommand command(this, logPosition, std::move(text), false);
  if (CanInsertInRange(paragraphIndex, logPosition))
    command.ExecuteInOpenUpdate(paragraphIndex);
  else
    command.Execute();
}

SimpleParagraph* SimplePieceTable::InsertParagraphInRange(int32_t paragraphIndex,
                                                          int32_t logPosition) {
  PieceTableInsertParagraphAtLogPositionCommand command(this, logPosition, false);
  // Same choice as for text; in both cases the command knows the paragraph index afterwards.
  if (CanInsertInRange(paragraphIndex, logPosition))
    command.ExecuteInOpenUpdate(paragraphIndex);
  else
    command.Execute();
  return Paragraphs().GetItem(command.ParagraphIndex());
}

InlinePictureRun* SimplePieceTable::InsertInlinePicture(int32_t logPosition,
                                                        const OfficeImageReference& image,
                                                        int32_t scaleX, int32_t scaleY,
                                                        bool forceVisible) {
  PieceTableInsertInlinePictureAtLogPositionCommand command(this, logPosition, image, scaleX,
                                                            scaleY, forceVisible);
  command.Execute();
  return static_cast<InlinePictureRun*>(command.Result());
}

InlinePictureRun* SimplePieceTable::InsertInlinePicture(int32_t logPosition,
                                                        std::unique_ptr<OfficeImage> image,
                                                        int32_t scaleX, int32_t scaleY,
                                                        bool forceVisible) {
  // The image is handed over to the model, which gives back a reference. That reference lives
  // until this method returns, so it is there for the whole insertion.
  const std::unique_ptr<OfficeImageReference> reference =
      DocumentModel()->CreateImage(std::move(image));
  return InsertInlinePicture(logPosition, *reference, scaleX, scaleY, forceVisible);
}

}  // namespace qv::wp
