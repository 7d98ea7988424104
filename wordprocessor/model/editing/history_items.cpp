// Run and paragraph history items.
#include "wordprocessor/model/editing/history_items.h"

#include <algorithm>

#include "platform/text/case_mapping.h"
#include "platform/text/character_classes.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/numbering/numbering_lists.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/inline_object_runs.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {

namespace {
DocumentHistory* HistoryOf(const RichTextHistoryItem& item) {
  return item.DocumentModel()->History();
}

// Zero means that no id has been drawn yet. The first redo draws one from the history and stores
// it in the item; later redos find it non-zero and reuse it, and undo passes the same stored id,
// so insertion and removal of one run or paragraph are reported under one number.
int32_t TakeNotificationId(const RichTextHistoryItem& item, int32_t& id) {
  if (id == 0) id = HistoryOf(item)->GetNotificationId();
  return id;
}

// The runs' merged character formatting depends on their paragraph's style.
void ResetMergedFormatting(const SimpleParagraph& paragraph) {
  // Both bounds are inclusive and read from the paragraph, so its run range must be up to date
  // when this is called.
  const TextRunCollection& runs = paragraph.PieceTable()->Runs();
  for (int32_t i = paragraph.FirstRunIndex(); i <= paragraph.LastRunIndex(); ++i)
    runs.GetItem(i)->ResetMergedCharacterFormattingIndex();
}

bool IsSeparator(const TextRunBase* run) {
  return run->IsSeparatorRun();
}
}  // namespace

// Bases.

Table* ParagraphBaseHistoryItem::FindTable() const {
  return PieceTable()->GetTableCore(TableIndex);
}

// The cell is kept as three indexes and looked up again at each call, so no pointer to a cell is
// held between undo and redo. An absent table or an index out of range gives null, which the
// paragraph notifications receive as "no cell".
TableCell* ParagraphBaseHistoryItem::FindTableCell() const {
  Table* table = FindTable();
  if (!table || TableRowIndex < 0 || TableRowIndex >= table->Rows().Count()) return nullptr;
  const TableCellCollection& cells = table->Rows().Items(TableRowIndex)->Cells();
  return TableCellIndex >= 0 && TableCellIndex < cells.Count() ? cells.Items(TableCellIndex)
                                                               : nullptr;
}

// Stores all three indexes or none: a null cell, or one without a table or row, sets each to -1,
// and FindTableCell then answers null.
void ParagraphBaseHistoryItem::SetTableCell(CustomTableCell* cell) {
  CustomTable* table = cell ? cell->GetTableCore() : nullptr;
  CustomTableRow* row = cell ? cell->GetRowCore() : nullptr;
  if (!table || !row) {
    TableIndex = -1;
    TableRowIndex = -1;
    TableCellIndex = -1;
    return;
  }
  TableIndex = table->GetIndexCore();
  TableRowIndex = row->GetIndexCore();
  TableCellIndex = cell->GetIndexCore();
}

// Call this after the run has been inserted at RunIndex: the neighbours are then at RunIndex - 1
// and RunIndex + 1. Separator runs are skipped on both sides.
void TextRunInsertedBaseHistoryItem::InheritNeighbourFormatting(TextRunBase& run) {
  const TextRunCollection& runs = PieceTable()->Runs();
  int32_t i = RunIndex - 1;
  while (i >= 0 && IsSeparator(runs.GetItem(i))) --i;
  // A paragraph run on the left ends the previous paragraph, so its formatting is not taken. With
  // RunIndex 5 and a paragraph run at 4, the search goes on at 6 and to the right.
  if (i < 0 || runs.GetItem(i)->IsParagraphRun()) {
    i = RunIndex + 1;
    while (i < runs.Count() && IsSeparator(runs.GetItem(i))) ++i;
  }
  // With no neighbour on either side the run keeps the formatting it was created with.
  if (i >= runs.Count()) return;
  run.InheritStyleAndFormattingFromCore(*runs.GetItem(i), ForceVisible);
}

// Text runs.

std::unique_ptr<TextRunBase> TextRunInsertedHistoryItem::CreateTextRun(SimpleParagraph* paragraph) {
  // The run is a window of NewLength characters from StartIndex in the text buffer; the characters
  // themselves are not written here.
  return std::make_unique<TextRun>(paragraph, StartIndex, NewLength);
}

void TextRunInsertedHistoryItem::RedoCore() {
  SimplePieceTable* pieceTable = PieceTable();
  // Each redo builds a new run, because undo destroys the previous one. Code that keeps a run
  // pointer across an undo would be left with a dead object, which is why items find runs by
  // index.
  std::unique_ptr<TextRunBase> created =
      CreateTextRun(pieceTable->Paragraphs().GetItem(ParagraphIndex));
  // The raw pointer is taken before ownership moves into the collection, since created is empty
  // afterwards.
  TextRunBase* run = created.get();
  pieceTable->Runs().Insert(RunIndex, std::move(created));
  InheritNeighbourFormatting(*run);
  pieceTable->OnRunInserted(pieceTable, ParagraphIndex, RunIndex, NewLength,
                            TakeNotificationId(*this, NotificationId));
  // Records the run together with this item. TextRunAppendTextHistoryItem reads both from here to
  // lengthen the run instead of making another one, so the record must describe the run just
  // inserted.
  LastInsertedRunInfo& info = pieceTable->GetLastInsertedRunInfo();
  info.SetRun(run);
  info.SetRunIndex(RunIndex);
  info.SetHistoryItem(this);
  run->AfterRunInserted();
  pieceTable->ApplyChangesCore({DocumentModelChangeAction::RaiseContentChanged}, -1, -1);
}

void TextRunInsertedHistoryItem::UndoCore() {
  SimplePieceTable* pieceTable = PieceTable();
  // The run is told while it is still in the collection; the next call destroys it.
  pieceTable->Runs().GetItem(RunIndex)->BeforeRunRemoved();
  pieceTable->Runs().Delete(RunIndex);
  // The last-inserted record holds plain pointers to a run and its item, so merging is reset as
  // soon as a run has been destroyed, before the removal is reported.
  DocumentModel()->ResetMerging();
  pieceTable->OnRunRemoved(pieceTable, ParagraphIndex, RunIndex, NewLength, NotificationId);
  pieceTable->ApplyChangesCore({DocumentModelChangeAction::RaiseContentChanged}, -1, -1);
}

// Text is appended by lengthening the last inserted run, so the new characters must already follow
// that run's text in the buffer. The last-inserted record must be filled, as
// TextRunInsertedHistoryItem leaves it; its item is kept here for undo.
void TextRunAppendTextHistoryItem::RedoCore() {
  SimplePieceTable* pieceTable = PieceTable();
  LastInsertedRunInfo& info = pieceTable->GetLastInsertedRunInfo();
  historyItem_ = static_cast<TextRunInsertedHistoryItem*>(info.GetHistoryItem());
  // The record's log position moves behind the added text: 3 characters added at position 10 leave
  // it at 13.
  info.SetLogPosition(LogPosition + TextLength);
  TextRunBase* run = info.Run();
  run->SetLength(run->GetLength() + TextLength);
  // The inserting item's NewLength follows the run's length, because its own undo reports
  // NewLength as the length removed. UndoCore takes the same amount off again.
  historyItem_->NewLength += TextLength;
  HistoryOf(*this)->RaiseOperationCompleted();
  pieceTable->OnRunMerged(pieceTable, ParagraphIndex, RunIndex, TextLength);
}

// Besides shortening the run, this rebuilds the last-inserted record as it stood before the
// append. The run is fetched by index, not from the record, since later steps may have reset the
// record or pointed it elsewhere.
void TextRunAppendTextHistoryItem::UndoCore() {
  SimplePieceTable* pieceTable = PieceTable();
  LastInsertedRunInfo& info = pieceTable->GetLastInsertedRunInfo();
  TextRunBase* run = pieceTable->Runs().GetItem(RunIndex);
  info.SetRun(run);
  info.SetRunIndex(RunIndex);
  info.SetHistoryItem(historyItem_);
  info.SetLogPosition(LogPosition);
  run->SetLength(run->GetLength() - TextLength);
  historyItem_->NewLength -= TextLength;
  HistoryOf(*this)->RaiseOperationCompleted();
  // The change in length is passed as a negative number here, whereas OnRunMerged receives it as a
  // positive one.
  pieceTable->OnRunUnmerged(pieceTable, ParagraphIndex, RunIndex, -TextLength);
}

// Mark runs.

void MarkRunInsertedHistoryItemBase::RedoCore() {
  SimplePieceTable* pieceTable = PieceTable();
  // The paragraph is that of the run now standing at RunIndex, the one the mark will push back. A
  // run must therefore exist there: a mark goes in front of a run, not behind the last one.
  std::unique_ptr<TextRunBase> created =
      CreateRun(pieceTable->Runs().GetItem(RunIndex)->Paragraph());
  TextRunBase* run = created.get();
  run->SetStartIndex(StartIndex);
  pieceTable->Runs().Insert(RunIndex, std::move(created));
  InheritNeighbourFormatting(*run);
  // Merging is reset before RememberInsertedRun, so what a derived item records about its own run
  // is written after the reset.
  DocumentModel()->ResetMerging();
  pieceTable->OnRunInserted(pieceTable, ParagraphIndex, RunIndex, 1,
                            TakeNotificationId(*this, NotificationId));
  RememberInsertedRun(*run);
  run->AfterRunInserted();
}

// A mark run is one character long, so the removal is reported with length 1. The run is
// destroyed, and a redo creates a new one through CreateRun.
void MarkRunInsertedHistoryItemBase::UndoCore() {
  SimplePieceTable* pieceTable = PieceTable();
  pieceTable->Runs().GetItem(RunIndex)->BeforeRunRemoved();
  pieceTable->Runs().Delete(RunIndex);
  DocumentModel()->ResetMerging();
  pieceTable->OnRunRemoved(pieceTable, ParagraphIndex, RunIndex, 1, NotificationId);
}

std::unique_ptr<TextRunBase> ParagraphRunInsertedHistoryItem::CreateRun(
    SimpleParagraph* paragraph) {
  return std::make_unique<ParagraphRun>(paragraph, StartIndex);
}

std::unique_ptr<TextRunBase> FieldCodeStartRunInsertedHistoryItem::CreateRun(
    SimpleParagraph* paragraph) {
  return std::make_unique<FieldCodeStartRun>(paragraph, StartIndex);
}

std::unique_ptr<TextRunBase> FieldCodeEndRunInsertedHistoryItem::CreateRun(
    SimpleParagraph* paragraph) {
  return std::make_unique<FieldCodeEndRun>(paragraph, StartIndex);
}

std::unique_ptr<TextRunBase> FieldResultEndRunInsertedHistoryItem::CreateRun(
    SimpleParagraph* paragraph) {
  return std::make_unique<FieldResultEndRun>(paragraph, StartIndex);
}

std::unique_ptr<TextRunBase> SeparatorRunInsertedHistoryItem::CreateRun(
    SimpleParagraph* paragraph) {
  return std::make_unique<SeparatorTextRun>(paragraph, StartIndex, 1);
}

// Separators have a record of their own, apart from the one for text runs, so remembering a
// separator does not overwrite the run that text may be appended to.
void SeparatorRunInsertedHistoryItem::RememberInsertedRun(TextRunBase& run) {
  LastInsertedSeparatorRunInfo& info = PieceTable()->GetLastInsertedSeparatorRunInfo();
  info.SetRun(&run);
  info.SetRunIndex(RunIndex);
  info.SetHistoryItem(this);
}

// Inline pictures.

InlinePictureRunInsertedHistoryItem::~InlinePictureRunInsertedHistoryItem() = default;

// The image is cloned against this document's image cache and held by the item. It must be set
// before the first redo, because RedoCore dereferences it without a check.
void InlinePictureRunInsertedHistoryItem::SetImage(const OfficeImageReference& image) {
  image_ = image.Clone(DocumentModel()->GetImageCache());
}

std::unique_ptr<InlinePictureRun> InlinePictureRunInsertedHistoryItem::CreateRun(
    SimpleParagraph* paragraph, const OfficeImageReference& image) {
  return std::make_unique<InlinePictureRun>(paragraph, StartIndex, image);
}

void InlinePictureRunInsertedHistoryItem::RememberInsertedRun(InlinePictureRun& run) {
  LastInsertedInlinePictureRunInfo& info = PieceTable()->GetLastInsertedInlinePictureRunInfo();
  info.SetRun(&run);
  info.SetRunIndex(RunIndex);
  info.SetHistoryItem(this);
}

// Runs as the mark runs do, except that the picture run does not inherit formatting from its
// neighbours. Each redo makes a new run from the image the item holds, so the image outlives the
// run that undo destroys.
void InlinePictureRunInsertedHistoryItem::RedoCore() {
  SimplePieceTable* pieceTable = PieceTable();
  std::unique_ptr<InlinePictureRun> created =
      CreateRun(pieceTable->Runs().GetItem(RunIndex)->Paragraph(), *image_);
  InlinePictureRun* run = created.get();
  pieceTable->Runs().Insert(RunIndex, std::move(created));
  DocumentModel()->ResetMerging();
  pieceTable->OnRunInserted(pieceTable, ParagraphIndex, RunIndex, 1,
                            TakeNotificationId(*this, NotificationId));
  // Comes after the merging reset, so the picture record ends up describing this run.
  RememberInsertedRun(*run);
  run->AfterRunInserted();
}

void InlinePictureRunInsertedHistoryItem::UndoCore() {
  SimplePieceTable* pieceTable = PieceTable();
  pieceTable->Runs().GetItem(RunIndex)->BeforeRunRemoved();
  pieceTable->Runs().Delete(RunIndex);
  DocumentModel()->ResetMerging();
  pieceTable->OnRunRemoved(pieceTable, ParagraphIndex, RunIndex, 1, NotificationId);
}

// Inline custom objects.

void InlineCustomObjectRunInsertedHistoryItem::RedoCore() {
  SimplePieceTable* pieceTable = PieceTable();
  // As with marks, the paragraph comes from the run at RunIndex, which must exist. The same
  // CustomObject is handed to the new run at each redo.
  auto created = std::make_unique<InlineCustomObjectRun>(
      pieceTable->Runs().GetItem(RunIndex)->Paragraph(), StartIndex, CustomObject);
  InlineCustomObjectRun* run = created.get();
  // The scale is set before the run enters the collection, so whoever is told of the insertion
  // already finds the run at its final scale.
  run->SetScaleX(ScaleX);
  run->SetScaleY(ScaleY);
  pieceTable->Runs().Insert(RunIndex, std::move(created));
  DocumentModel()->ResetMerging();
  pieceTable->OnRunInserted(pieceTable, ParagraphIndex, RunIndex, 1,
                            TakeNotificationId(*this, NotificationId));
  run->AfterRunInserted();
}

// Nothing is read back from the run before it is destroyed: a redo starts from the item's own
// CustomObject, ScaleX and ScaleY.
void InlineCustomObjectRunInsertedHistoryItem::UndoCore() {
  SimplePieceTable* pieceTable = PieceTable();
  pieceTable->Runs().GetItem(RunIndex)->BeforeRunRemoved();
  pieceTable->Runs().Delete(RunIndex);
  DocumentModel()->ResetMerging();
  pieceTable->OnRunRemoved(pieceTable, ParagraphIndex, RunIndex, 1, NotificationId);
}

// Paragraph split.

ParagraphInsertedBaseHistoryItem::~ParagraphInsertedBaseHistoryItem() = default;

// The paragraph object is made once. From then on it changes hands: redo moves it into the
// collection, undo moves it back into newParagraph_, so the same object returns at each redo.
void ParagraphInsertedBaseHistoryItem::Execute() {
  newParagraph_ = PieceTable()->CreateParagraph();
  RedoCore();
}

// The new paragraph takes the front part and goes in before the old one, which keeps the rest.
// Take an old paragraph at position 100 with length 20 and first run 5, split at a mark at
// position 107 in run 7. The new one gets position 100, length 8 and runs 5 to 7; the old one
// continues at position 108 with length 12 and first run 8.
void ParagraphInsertedBaseHistoryItem::RedoCore() {
  SimplePieceTable* pieceTable = PieceTable();
  SimpleParagraphCollection& paragraphs = pieceTable->Paragraphs();
  SimpleParagraph* old = paragraphs.GetItem(ParagraphIndex);
  const int32_t section = pieceTable->LookupSectionIndexByParagraphIndex(ParagraphIndex);
  SimpleParagraph* paragraph = newParagraph_.get();
  paragraph->SetParagraphStyleIndexCore(old->ParagraphStyleIndex());
  // The old start values are saved first, because the calls below overwrite them and the new
  // paragraph needs them.
  const int32_t oldFirst = old->FirstRunIndex();
  const int32_t oldPosition = old->LogPosition();
  // The extra 1 counts the paragraph mark, which stands at LogPosition and belongs to the front
  // part.
  const int32_t length = LogPosition - oldPosition + 1;
  old->SetRelativeFirstRunIndex(ParagraphMarkRunIndex + 1);
  old->SetLength(old->Length() - length);
  old->SetRelativeLogPosition(oldPosition + length);
  paragraphs.Insert(ParagraphIndex, std::move(newParagraph_));
  paragraph->SetLength(length);
  paragraph->SetRelativeFirstRunIndex(oldFirst);
  paragraph->SetRelativeLastRunIndex(ParagraphMarkRunIndex);
  paragraph->SetRelativeLogPosition(oldPosition);
  TextRunCollection& runs = pieceTable->Runs();
  // Walks back from the mark and stops at the first run of another paragraph, so just the front
  // part changes its owner; the runs behind the mark still belong to the old paragraph.
  for (int32_t i = ParagraphMarkRunIndex; i >= 0 && runs.Items(i)->Paragraph() == old; --i)
    runs.Items(i)->SetParagraph(paragraph);
  pieceTable->OnParagraphInserted(pieceTable, section, ParagraphIndex, ParagraphMarkRunIndex + 1,
                                  FindTableCell(), false, ParagraphIndex,
                                  TakeNotificationId(*this, NotificationId));
  paragraph->InheritStyleAndFormattingFromCore(old);
}

// Gives the front part back to the paragraph behind it. After the redo, the inserted paragraph
// stands at ParagraphIndex and the old one at ParagraphIndex + 1. In the example of the redo,
// lengths 12 and 8 make 20 again, and position 100 and first run 5 return.
void ParagraphInsertedBaseHistoryItem::UndoCore() {
  SimplePieceTable* pieceTable = PieceTable();
  SimpleParagraphCollection& paragraphs = pieceTable->Paragraphs();
  SimpleParagraph* old = paragraphs.GetItem(ParagraphIndex + 1);
  SimpleParagraph* paragraph = paragraphs.GetItem(ParagraphIndex);
  const int32_t section = pieceTable->LookupSectionIndexByParagraphIndex(ParagraphIndex);
  const int32_t first = paragraph->FirstRunIndex();
  const int32_t last = paragraph->LastRunIndex();
  const int32_t position = paragraph->LogPosition();
  old->SetRelativeFirstRunIndex(first);
  old->SetLength(old->Length() + paragraph->Length());
  old->SetRelativeLogPosition(position);
  TextRunCollection& runs = pieceTable->Runs();
  for (int32_t i = last; i >= 0 && runs.Items(i)->Paragraph() == paragraph; --i)
    runs.Items(i)->SetParagraph(old);
  // Reported while the paragraph is still in the collection, so that ParagraphIndex still names
  // it.
  pieceTable->OnParagraphRemoved(pieceTable, section, ParagraphIndex, ParagraphMarkRunIndex + 1,
                                 NotificationId);
  std::unique_ptr<CustomParagraph> removed = paragraphs.RemoveAt(ParagraphIndex);
  // Ownership returns to the item through the base type the collection hands out. The object must
  // survive for the next redo, which inserts it without creating another.
  newParagraph_.reset(static_cast<SimpleParagraph*>(removed.release()));
}

// Splits and joins.

void TextRunSplitHistoryItem::RedoCore() {
  // Cuts one text run in two at SplitOffset. With start 40, length 10 and offset 4, the tail
  // starts at 44 with length 6 and the first run shrinks to length 4; the text in the buffer stays
  // put. A run that is not a TextRun raises the internal error before anything changes.
  SimplePieceTable* pieceTable = PieceTable();
  TextRunCollection& runs = pieceTable->Runs();
  auto* run = dynamic_cast<TextRun*>(runs.GetItem(RunIndex));
  if (!run) RaiseInternalError();
  std::unique_ptr<TextRun> tail = run->CreateRun(
      run->RunBase::Paragraph(), run->StartIndex() + SplitOffset, run->GetLength() - SplitOffset);
  TextRun* second = tail.get();
  runs.Insert(RunIndex + 1, std::move(tail));
  // The first run is shortened after the tail was made, because the tail's length is worked out
  // from the full length.
  run->SetLength(SplitOffset);
  second->InheritStyleAndFormattingFromCore(*run, false);
  pieceTable->OnRunSplit(pieceTable, ParagraphIndex, RunIndex, SplitOffset);
  pieceTable->ApplyChanges(DocumentModelChangeType::SplitRun, RunIndex, RunIndex + 1);
  DocumentModel()->ResetMerging();
}

void TextRunSplitHistoryItem::UndoCore() {
  SimplePieceTable* pieceTable = PieceTable();
  TextRunCollection& runs = pieceTable->Runs();
  // The second run is taken out but kept alive, since its length is needed for the joined length
  // and for the report. It is destroyed before the layout changes are applied.
  std::unique_ptr<RunBase> second = runs.Extract(RunIndex + 1);
  RunBase* first = runs.Items(RunIndex);
  first->SetLength(first->GetLength() + second->GetLength());
  pieceTable->OnRunJoined(pieceTable, ParagraphIndex, RunIndex, SplitOffset, second->GetLength());
  second.reset();
  pieceTable->ApplyChanges(DocumentModelChangeType::JoinRun, RunIndex, RunIndex);
  DocumentModel()->ResetMerging();
}

// Joins by lengthening the first run over the second one's characters, so the two must be
// neighbours in the text buffer as well as in the collection.
void TextRunsJoinedHistoryItem::RedoCore() {
  SimplePieceTable* pieceTable = PieceTable();
  TextRunCollection& runs = pieceTable->Runs();
  RunBase* first = runs.Items(RunIndex);
  // The first run's length is kept as the place where undo cuts again: joining lengths 4 and 6
  // stores 4. Both lengths are read before the second run is deleted.
  SplitOffset = first->GetLength();
  const int32_t tail = runs.Items(RunIndex + 1)->GetLength();
  runs.Delete(RunIndex + 1);
  first->SetLength(SplitOffset + tail);
  pieceTable->OnRunJoined(pieceTable, ParagraphIndex, RunIndex, SplitOffset, tail);
  pieceTable->ApplyChanges(DocumentModelChangeType::JoinRun, RunIndex, RunIndex);
  DocumentModel()->ResetMerging();
}

// The second run was destroyed by the join, so a new one is cut off the first and takes the
// first's formatting. The original state returns in full when both runs were formatted alike
// before the join.
void TextRunsJoinedHistoryItem::UndoCore() {
  SimplePieceTable* pieceTable = PieceTable();
  TextRunCollection& runs = pieceTable->Runs();
  auto* first = dynamic_cast<TextRun*>(runs.GetItem(RunIndex));
  if (!first) RaiseInternalError();
  std::unique_ptr<TextRun> tail =
      first->CreateRun(first->RunBase::Paragraph(), first->StartIndex() + SplitOffset,
                       first->GetLength() - SplitOffset);
  TextRun* second = tail.get();
  runs.Insert(RunIndex + 1, std::move(tail));
  first->SetLength(SplitOffset);
  second->InheritStyleAndFormattingFromCore(*first, false);
  pieceTable->OnRunSplit(pieceTable, ParagraphIndex, RunIndex, SplitOffset);
  pieceTable->ApplyChanges(DocumentModelChangeType::SplitRun, RunIndex, RunIndex + 1);
  DocumentModel()->ResetMerging();
}

// Runs deleted.

SimpleTextRunsDeletedHistoryItem::~SimpleTextRunsDeletedHistoryItem() = default;

// Takes out DeletedRunCount runs from RunIndex on, in parts given by ParagraphRunCounts, or as one
// part if that list is empty. Normally the runs move into deletedRuns_ for undo; in a model for
// export they are destroyed and nothing is recorded.
void SimpleTextRunsDeletedHistoryItem::RedoCore() {
  SimplePieceTable* pieceTable = PieceTable();
  SimpleDocumentModel* model = DocumentModel();
  model->ResetMerging();
  const bool forExport = model->ModelForExport();
  const int32_t whole[] = {DeletedRunCount};
  const int32_t* const counts = ParagraphRunCounts.empty() ? whole : ParagraphRunCounts.data();
  const auto parts =
      static_cast<int32_t>(ParagraphRunCounts.empty() ? 1 : ParagraphRunCounts.size());
  if (!forExport) {
    deletedRuns_.clear();
    takenParts_ = 0;
    DeltaLength = 0;
    // The ids are drawn at the first redo and kept, one for each run in document order, so that
    // undo and later redos report a run under the same number.
    if (notificationIds_.empty())
      for (int32_t k = 0; k < DeletedRunCount; ++k)
        notificationIds_.push_back(model->History()->GetNotificationId());
    deletedRuns_.reserve(static_cast<size_t>(DeletedRunCount));
  }
  TextRunCollection& runs = pieceTable->Runs();
  // Runs leave, paragraphs stay: a paragraph's index is looked up once for all its runs.
  const SimpleParagraph* paragraph = nullptr;
  int32_t paragraphIndex = -1;
  int32_t done = 0;
  for (int32_t part = 0; part < parts; ++part) {
    const int32_t count = counts[part];
    if (!forExport) {
      // The part is counted before its first run leaves, so that undo can also put back a part
      // that was taken halfway.
      takenParts_ = part + 1;
      // Called while the part's runs are still in place, because derived items need to see which
      // positions fall inside them.
      BeforeRedoCore(part, RunIndex, count);
    }
    // Within a part the last run leaves first, so the indexes of those still to go do not shift.
    // With counts {2, 3} the runs, numbered 0 to 4, enter deletedRuns_ in the order 1, 0, 4, 3, 2.
    for (int32_t k = count - 1; k >= 0; --k) {
      // The runs of earlier parts are already gone, so each part starts at RunIndex again; done is
      // added for the notification id alone.
      const int32_t index = RunIndex + k;
      TextRunBase* run = runs.GetItem(index);
      // The length and the paragraph are read before the run is taken out, since the export branch
      // destroys it.
      const int32_t length = run->GetLength();
      if (run->Paragraph() != paragraph) {
        paragraph = run->Paragraph();
        paragraphIndex = paragraph->Index();
      }
      run->BeforeRunRemoved();
      if (forExport) {
        runs.Delete(index);
      } else {
        deletedRuns_.push_back(runs.Extract(index));
        DeltaLength += length;
      }
      pieceTable->OnRunRemoved(pieceTable, paragraphIndex, index, length,
                               forExport ? 0 : notificationIds_[static_cast<size_t>(done + k)]);
    }
    done += count;
  }
}

void SimpleTextRunsDeletedHistoryItem::UndoCore() {
  SimplePieceTable* pieceTable = PieceTable();
  TextRunCollection& runs = pieceTable->Runs();
  // A model for export keeps no runs: nothing comes back. The parts go back as redo took
  // them; a redo that failed part way took the whole parts before its last and, of the last,
  // the runs at its end (they leave from the last one back).
  const int32_t whole[] = {DeletedRunCount};
  const int32_t* const counts = ParagraphRunCounts.empty() ? whole : ParagraphRunCounts.data();
  const int32_t parts = takenParts_;
  int32_t begin = 0;  // where the last part's runs start in deletedRuns_ and its ids
  // Sums the parts before the last one taken. With counts {2, 3} and both taken, begin is 2 and
  // the last part's runs fill places 2 to 4 of deletedRuns_.
  for (int32_t part = 0; part + 1 < parts; ++part) begin += counts[part];
  // Runs come back, paragraphs stay: a paragraph's index is looked up once for all its runs.
  const SimpleParagraph* paragraph = nullptr;
  int32_t paragraphIndex = -1;
  auto end = static_cast<int32_t>(deletedRuns_.size());
  // Parts return last first, each at RunIndex, so an earlier part pushes the later ones back to
  // where they stood.
  for (int32_t part = parts - 1; part >= 0; --part) {
    const int32_t taken = end - begin;
    // Zero for a part that was taken whole. If just one run of a part of three had left, taken is
    // 1 and left is 2, so that run returns at RunIndex + 2, behind the two still there.
    const int32_t left = counts[part] - taken;  // the part's first runs that never left
    for (int32_t k = 0; k < taken; ++k) {
      // Read from the end, because the part's first run was stored last. The raw pointer is taken
      // before the move empties the slot.
      std::unique_ptr<RunBase>& slot = deletedRuns_[static_cast<size_t>(end - 1 - k)];
      auto* run = static_cast<TextRunBase*>(slot.get());
      const int32_t index = RunIndex + left + k;
      runs.Insert(index, std::move(slot));
      if (run->Paragraph() != paragraph) {
        paragraph = run->Paragraph();
        paragraphIndex = paragraph->Index();
      }
      pieceTable->OnRunInserted(pieceTable, paragraphIndex, index, run->GetLength(),
                                notificationIds_[static_cast<size_t>(begin + left + k)]);
      run->AfterRunInserted();
    }
    // The part's runs are back by now, so positions that refer to them can be restored.
    AfterUndoCore(part);
    end = begin;
    if (part > 0) begin -= counts[part - 1];
  }
  // With no part marked as taken and no runs held, the item is empty until the next redo fills it.
  takenParts_ = 0;
  deletedRuns_.clear();
}

// Runs deleted with the ends of bookmarks and permissions.

void TextRunsDeletedHistoryItem::CollectAffected(const BookmarkBaseCollection& intervals,
                                                 int32_t first, int32_t count,
                                                 BookmarkInfoList& result) const {
  // Fills result with the intervals that have an end in the runs first to last, both inclusive:
  // first 5 and count 3 cover runs 5, 6 and 7.
  result.clear();
  const int32_t last = first + count - 1;
  auto inRange = [first, last](int32_t runIndex) { return runIndex >= first && runIndex <= last; };
  // Only the intervals near the runs are looked at, so a deletion among many bookmarks
  // costs what meets it.
  intervals.ForEachWithEndInRuns(
      first, last,
      [&](DocumentInterval& interval, const DocumentModelPosition& start,
          const DocumentModelPosition& end) {
        BookmarkInfo info(static_cast<BookmarkBase*>(&interval));
        // An end outside the deleted runs is stored as the null position, which tells
        // AfterUndoCore to leave that end alone.
        info.StartPosition = inRange(start.RunIndex) ? start : DocumentModelPosition::Null();
        info.EndPosition = inRange(end.RunIndex) ? end : DocumentModelPosition::Null();
        result.push_back(info);
      });
}

// Notes the bookmarks and range permissions that the coming deletion will touch. The first part
// clears what an earlier redo noted. Parts arrive in rising order and those without any interval
// are not stored, so affected_ stays sorted by Part, as the binary search in AfterUndoCore
// requires.
void TextRunsDeletedHistoryItem::BeforeRedoCore(int32_t part, int32_t first, int32_t count) {
  auto* pieceTable = static_cast<wp::PieceTable*>(PieceTable());
  if (part == 0) affected_.clear();
  AffectedIntervals found;
  found.Part = part;
  CollectAffected(pieceTable->Bookmarks(), first, count, found.Bookmarks);
  CollectAffected(pieceTable->RangePermissions(), first, count, found.RangePermissions);
  if (!found.Bookmarks.empty() || !found.RangePermissions.empty())
    affected_.push_back(std::move(found));
}

void TextRunsDeletedHistoryItem::AfterUndoCore(int32_t part) {
  const auto at = std::lower_bound(
      affected_.begin(), affected_.end(), part,
      [](const AffectedIntervals& entry, int32_t value) { return entry.Part < value; });
  // No entry for this part means that no interval had an end in its runs.
  if (at == affected_.end() || at->Part != part) return;
  auto* pieceTable = static_cast<wp::PieceTable*>(PieceTable());
  const std::pair<const BookmarkInfoList*, const BookmarkBaseCollection*> lists[] = {
      {&at->Bookmarks, &pieceTable->Bookmarks()},
      {&at->RangePermissions, &pieceTable->RangePermissions()}};
  for (const auto& [list, intervals] : lists) {
    for (const BookmarkInfo& info : *list) {
      // A later step of the same transaction may have replaced the interval by a copy
      // (permission items do); only one still in the story is touched.
      if (intervals->IndexOf(info.Bookmark) < 0) continue;
      // Taken by reference: the assignments below change the bookmark itself.
      RunInfo& interval = info.Bookmark->Interval();
      bool startChanged = false;
      bool endChanged = false;
      if (info.StartPosition.IsValid()) {
        // The change is judged by the log position before it is overwritten, yet the whole
        // position is restored in either case, since its run data may differ even where the log
        // position is equal.
        startChanged = interval.Start.LogPosition != info.StartPosition.LogPosition;
        interval.Start = info.StartPosition;
      }
      if (info.EndPosition.IsValid()) {
        endChanged = interval.End.LogPosition != info.EndPosition.LogPosition;
        interval.End = info.EndPosition;
      }
      if (startChanged || endChanged) info.Bookmark->NotifyChanged(startChanged, endChanged);
    }
  }
}

// Paragraphs deleted.

ParagraphsDeletedHistoryItem::~ParagraphsDeletedHistoryItem() = default;

// Takes the paragraphs out from the last to the first, so the lower indexes stay valid, and keeps
// them for undo. Ids are drawn once and numbered by the paragraph's place in the range.
void ParagraphsDeletedHistoryItem::RedoCore() {
  SimplePieceTable* pieceTable = PieceTable();
  SimpleDocumentModel* model = DocumentModel();
  SimpleParagraphCollection& paragraphs = pieceTable->Paragraphs();
  deletedParagraphs_.clear();
  if (notificationIds_.empty())
    for (int32_t k = 0; k < DeletedParagraphsCount; ++k)
      notificationIds_.push_back(model->History()->GetNotificationId());
  for (int32_t k = DeletedParagraphsCount - 1; k >= 0; --k) {
    const int32_t index = ParagraphIndex + k;
    SimpleParagraph* paragraph = paragraphs.GetItem(index);
    // The run range and the position are read while the paragraph is still in the collection and
    // handed to AfterRemove once it is out.
    const int32_t first = paragraph->FirstRunIndex();
    const int32_t last = paragraph->LastRunIndex();
    const int32_t position = paragraph->LogPosition();
    pieceTable->OnParagraphRemoved(pieceTable, SectionIndex, index, first,
                                   notificationIds_[static_cast<size_t>(k)]);
    std::unique_ptr<CustomParagraph> removed = paragraphs.RemoveAt(index);
    removed->AfterRemove(first, last, position);
    // The raw pointer is still good here, because removed owns the paragraph until the next line
    // moves it into the list.
    model->NotifyNumberingListParagraphRemoved(paragraph->GetOwnNumberingListIndex());
    deletedParagraphs_.push_back(std::move(removed));
  }
}

// Puts the paragraphs back in document order. The list holds them last first, so it is read from
// its end: of three, entry 2 returns at ParagraphIndex, entry 1 at ParagraphIndex + 1 and entry 0
// at ParagraphIndex + 2.
void ParagraphsDeletedHistoryItem::UndoCore() {
  SimplePieceTable* pieceTable = PieceTable();
  SimpleDocumentModel* model = DocumentModel();
  SimpleParagraphCollection& paragraphs = pieceTable->Paragraphs();
  for (int32_t k = 0; k < static_cast<int32_t>(deletedParagraphs_.size()); ++k) {
    std::unique_ptr<CustomParagraph>& slot =
        deletedParagraphs_[deletedParagraphs_.size() - 1 - static_cast<size_t>(k)];
    auto* paragraph = static_cast<SimpleParagraph*>(slot.get());
    const int32_t index = ParagraphIndex + k;
    paragraphs.Insert(index, std::move(slot));
    // Must follow the insertion and precede the report, which reads the paragraph's first run
    // index.
    paragraph->AfterUndoRemove();
    pieceTable->OnParagraphInserted(pieceTable, SectionIndex, index, paragraph->FirstRunIndex(),
                                    FindTableCell(), false, index,
                                    notificationIds_[static_cast<size_t>(k)]);
    model->NotifyNumberingListParagraphAdded(paragraph->GetOwnNumberingListIndex());
  }
  deletedParagraphs_.clear();
}

// Paragraphs merged.

MergeParagraphsHistoryItem::~MergeParagraphsHistoryItem() = default;

// Hands all runs of EndParagraph to StartParagraph and takes the emptied paragraph out.
// EndParagraph must directly follow StartParagraph, as the latter's last run index is simply moved
// to the end of the former's runs.
void MergeParagraphsHistoryItem::RedoCore() {
  SimplePieceTable* pieceTable = PieceTable();
  TextRunCollection& runs = pieceTable->Runs();
  const int32_t first = EndParagraph->FirstRunIndex();
  const int32_t last = EndParagraph->LastRunIndex();
  const int32_t position = EndParagraph->LogPosition();
  // This holds the number of runs moved, not an index: runs 8 to 10 give 3. Undo uses it to find
  // where the second paragraph began.
  index_ = last - first + 1;
  int32_t length = 0;
  for (int32_t i = first; i <= last; ++i) {
    runs.Items(i)->SetParagraph(StartParagraph);
    length += runs.Items(i)->GetLength();
  }
  StartParagraph->SetLength(StartParagraph->Length() + length);
  StartParagraph->SetRelativeLastRunIndex(last);
  // Unless the first style is to stay, the merged paragraph takes the second one's style. The
  // replaced style index is kept for undo, and the runs' merged formatting is reset because it
  // rests on the style.
  if (!UseFirstParagraphStyle) {
    paragraphStyleIndex_ = StartParagraph->ParagraphStyleIndex();
    StartParagraph->SetParagraphStyleIndexCore(EndParagraph->ParagraphStyleIndex());
    ResetMergedFormatting(*StartParagraph);
  }
  // Read while the paragraph is still in the collection; undo inserts at this index again.
  endParagraphIndex_ = EndParagraph->Index();
  pieceTable->OnParagraphMerged(
      pieceTable, pieceTable->LookupSectionIndexByParagraphIndex(endParagraphIndex_),
      endParagraphIndex_, first, TakeNotificationId(*this, notificationId_));
  // The item owns the paragraph from here on, so the EndParagraph pointer stays valid between redo
  // and undo.
  ownedParagraph_ = pieceTable->Paragraphs().RemoveAt(endParagraphIndex_);
  ownedParagraph_->AfterRemove(first, last, position);
}

void MergeParagraphsHistoryItem::UndoCore() {
  SimplePieceTable* pieceTable = PieceTable();
  TextRunCollection& runs = pieceTable->Runs();
  // The paragraph goes back first; its runs still belong to StartParagraph until the loop below
  // returns them.
  pieceTable->Paragraphs().Insert(endParagraphIndex_, std::move(ownedParagraph_));
  EndParagraph->AfterUndoRemove();
  pieceTable->OnParagraphInserted(
      pieceTable, pieceTable->LookupSectionIndexByParagraphIndex(endParagraphIndex_ - 1),
      endParagraphIndex_, EndParagraph->FirstRunIndex(), FindTableCell(), true, endParagraphIndex_,
      notificationId_);
  if (!UseFirstParagraphStyle) {
    // The order matters: StartParagraph still carries the second paragraph's style, which must be
    // read before its own saved style replaces it.
    EndParagraph->SetParagraphStyleIndexCore(StartParagraph->ParagraphStyleIndex());
    StartParagraph->SetParagraphStyleIndexCore(paragraphStyleIndex_);
    // StartParagraph's run range still covers the runs of both paragraphs here, so this one call
    // resets them all. After the range has been cut below it would miss those of EndParagraph.
    ResetMergedFormatting(*StartParagraph);
  }
  const int32_t last = StartParagraph->LastRunIndex();
  int32_t length = 0;
  // The last index_ runs go back: with last run 10 and 3 runs moved, runs 8 to 10 return to
  // EndParagraph and StartParagraph ends at run 7.
  for (int32_t i = last - index_ + 1; i <= last; ++i) {
    runs.Items(i)->SetParagraph(EndParagraph);
    length += runs.Items(i)->GetLength();
  }
  StartParagraph->SetLength(StartParagraph->Length() - length);
  StartParagraph->SetRelativeLastRunIndex(last - index_);
}

// Sections.

SectionHistoryItem::SectionHistoryItem(SimpleDocumentModel* documentModel)
    : ParagraphBaseHistoryItem(documentModel->MainPieceTable()) {}

SectionsDeletedHistoryItem::~SectionsDeletedHistoryItem() = default;

void SectionsDeletedHistoryItem::RedoCore() {
  SimpleDocumentModel* model = DocumentModel();
  CustomSectionCollection* sections = model->Sections();
  deletedSections_.clear();
  // Backwards, so that the lower indexes stay valid. Each removal is reported while the section is
  // still in the collection.
  for (int32_t index = SectionIndex + DeletedSectionsCount - 1; index >= SectionIndex; --index) {
    model->OnSectionRemoved(index);
    // Taking it out ends its header and footer subscriptions.
    std::unique_ptr<CustomSection> section = sections->Extract(index);
    // After the extraction, index names the section that followed, and it takes over the removed
    // one's paragraphs. With sections over paragraphs 0-4, 5-9 and 10-14, removing the middle one
    // makes the last run from 5 to 14. If none follows, nothing is extended.
    if (index < sections->Count())
      sections->Items(index)->SetFirstParagraphIndex(section->FirstParagraphIndex());
    deletedSections_.push_back(std::move(section));
  }
}

void SectionsDeletedHistoryItem::UndoCore() {
  SimpleDocumentModel* model = DocumentModel();
  CustomSectionCollection* sections = model->Sections();
  // The last section of the range comes back first, so each one lands before the one that
  // followed it.
  for (std::unique_ptr<CustomSection>& section : deletedSections_) {
    // The section now at SectionIndex gives back the paragraphs it took over: with 5-9 returning,
    // it starts at 10 again. This is read before the returning section is moved out of the list.
    if (SectionIndex < sections->Count())
      sections->Items(SectionIndex)->SetFirstParagraphIndex(section->LastParagraphIndex() + 1);
    // Putting it back renews its header and footer subscriptions.
    sections->Insert(SectionIndex, std::move(section));
    model->OnSectionInserted(SectionIndex);
  }
  deletedSections_.clear();
}

SectionInsertedHistoryItem::~SectionInsertedHistoryItem() = default;

void SectionInsertedHistoryItem::Execute() {
  SimpleDocumentModel* model = DocumentModel();
  CustomSectionCollection* sections = model->Sections();
  // The lookup can give an index past the end, which means that no section holds the paragraph and
  // raises the internal error.
  const int32_t index = model->LookupSectionIndexByParagraphIndex(ParagraphIndex);
  if (index >= sections->Count()) RaiseInternalError();
  CustomSection* section = sections->Items(index);
  newSection_ = model->CreateSection();
  // The new section begins as a copy of the one being split. The copy is made once, here; undo and
  // redo then pass the same object back and forth.
  newSection_->CopyFrom(*section);
  // The further copying applies to the full Section type. The cast of the source relies on its
  // being a Section whenever the model creates one.
  if (auto* copy = dynamic_cast<Section*>(newSection_.get()))
    copy->CopyFromCore(*static_cast<Section*>(section));
  RedoCore();
}

// Splits the section behind ParagraphIndex. For a section over paragraphs 0-9 and ParagraphIndex
// 3, the existing one keeps 0-3 and the inserted one covers 4-9. An empty newSection_ means that
// the section is already in the model, and raises the internal error.
void SectionInsertedHistoryItem::RedoCore() {
  SimpleDocumentModel* model = DocumentModel();
  CustomSectionCollection* sections = model->Sections();
  const int32_t index = model->LookupSectionIndexByParagraphIndex(ParagraphIndex);
  if (index >= sections->Count() || !newSection_) RaiseInternalError();
  CustomSection* section = sections->Items(index);
  CustomSection* inserted = newSection_.get();
  inserted->SetFirstParagraphIndex(ParagraphIndex + 1);
  // The old end is copied before the existing section is cut back further down.
  inserted->SetLastParagraphIndex(section->LastParagraphIndex());
  sections->Insert(index + 1, std::move(newSection_));
  inserted->SubscribeInnerObjectsEvents();
  section->SetLastParagraphIndex(ParagraphIndex);
  model->OnSectionInserted(index + 1);
}

// The lookup finds the front section, which ends at ParagraphIndex, so the inserted one is the
// next. If there is no next section the internal error is raised before anything changes.
void SectionInsertedHistoryItem::UndoCore() {
  SimpleDocumentModel* model = DocumentModel();
  CustomSectionCollection* sections = model->Sections();
  const int32_t index = model->LookupSectionIndexByParagraphIndex(ParagraphIndex);
  if (index + 1 >= sections->Count()) RaiseInternalError();
  CustomSection* section = sections->Items(index);
  // The front section takes the end of the inserted one back while that one can still be reached
  // through the collection.
  section->SetLastParagraphIndex(sections->Items(index + 1)->LastParagraphIndex());
  model->OnSectionRemoved(index + 1);
  newSection_ = sections->Extract(index + 1);
}

// Run properties.

IndexBasedObject* RunCharacterPropertiesChangedHistoryItem::GetObject() const {
  // The properties are found through RunIndex at each call, because undoing and redoing an
  // insertion replaces the run object. The run must stand at that index at the time.
  auto* pieceTable = static_cast<SimplePieceTable*>(PieceTable());
  return &pieceTable->Runs().GetItem(RunIndex)->GetCharacterProperties();
}

IndexBasedObject* RunInlinePicturePropertiesChangedHistoryItem::GetObject() const {
  auto* pieceTable = static_cast<SimplePieceTable*>(PieceTable());
  // The run at RunIndex must be an inline picture; another kind raises the internal error.
  auto* run = dynamic_cast<InlinePictureRun*>(pieceTable->Runs().GetItem(RunIndex));
  if (!run) RaiseInternalError();
  return &run->PictureProperties();
}

// Letter case.

void TextRunChangeCaseHistoryItem::Execute() {
  SimplePieceTable* pieceTable = PieceTable();
  // The text is saved because a change of case cannot be worked back: "Ab" and "ab" both become
  // "AB". It is taken once, before the first change, and redo converts the buffer again.
  originalText_ = pieceTable->Runs().GetItem(RunIndex)->GetPlainText(pieceTable->TextBuffer());
  RedoCore();
}

void TextRunChangeCaseHistoryItem::RedoCore() {
  if (originalText_.empty()) return;
  SimplePieceTable* pieceTable = PieceTable();
  TextRunBase* run = pieceTable->Runs().GetItem(RunIndex);
  ChunkedStringBuilder& buffer = pieceTable->TextBuffer();
  const bool allCaps = run->AllCaps();
  const int32_t start = run->StartIndex();
  // Each character is converted in place, one for one, so the run's length and the positions
  // behind it stay as they are.
  for (int32_t i = run->GetLength() - 1; i >= 0; --i)
    buffer.SetChar(start + i, ConvertChar(buffer.GetChar(start + i), allCaps));
  ApplyChanges();
}

void TextRunChangeCaseHistoryItem::UndoCore() {
  if (originalText_.empty()) return;
  SimplePieceTable* pieceTable = PieceTable();
  const TextRunBase* run = pieceTable->Runs().GetItem(RunIndex);
  const int32_t start = run->StartIndex();
  ChunkedStringBuilder& buffer = pieceTable->TextBuffer();
  // Never past the run, whatever its plain text was.
  const int32_t count = std::min(static_cast<int32_t>(originalText_.size()), run->GetLength());
  for (int32_t i = 0; i < count; ++i)
    buffer.SetChar(start + i, originalText_[static_cast<size_t>(i)]);
  ApplyChanges();
}

void TextRunChangeCaseHistoryItem::ApplyChanges() {
  using A = DocumentModelChangeAction;
  // The change is limited to this one run. Undo and redo both end here, and both return early
  // without it when the saved text is empty.
  PieceTable()->ApplyChangesCore(
      {A::Redraw, A::ResetPrimaryLayout, A::ResetSecondaryLayout, A::ResetSelectionLayout,
       A::RaiseContentChanged, A::RaiseModifiedChanged, A::ResetRuler},
      RunIndex, RunIndex);
}

char16_t TextRunMakeLowerCaseHistoryItem::ConvertChar(char16_t ch, bool) const {
  return platform::text::ToLowerChar(ch);
}

char16_t TextRunMakeUpperCaseHistoryItem::ConvertChar(char16_t ch, bool) const {
  return platform::text::ToUpperChar(ch);
}

// In an all-caps run a lower-case letter stays as it is, while an upper-case one is still lowered:
// "aB" becomes "Ab" in ordinary text and "ab" under all caps. Characters without case pass
// through.
char16_t TextRunToggleCaseHistoryItem::ConvertChar(char16_t ch, bool allCaps) const {
  if (platform::text::IsLowerCaseLetter(ch)) return allCaps ? ch : platform::text::ToUpperChar(ch);
  if (platform::text::IsUpperCaseLetter(ch)) return platform::text::ToLowerChar(ch);
  return ch;
}

// Numbering lists added.

AddAbstractNumberingListHistoryItem::AddAbstractNumberingListHistoryItem(
    SimplePieceTable* pieceTable, std::unique_ptr<AbstractNumberingList> list)
    : RichTextHistoryItem(pieceTable),
      abstractList_(list.get()),
      ownedAbstractList_(std::move(list)) {}

AddAbstractNumberingListHistoryItem::~AddAbstractNumberingListHistoryItem() = default;

// Takes the list out of the model and keeps it, marked as deleted. The object itself survives, so
// abstractList_ stays valid whichever side owns it.
void AddAbstractNumberingListHistoryItem::UndoCore() {
  auto* model = static_cast<wp::DocumentModel*>(DocumentModel());
  abstractList_->SetDeleted(true);
  ownedAbstractList_ = model->AbstractNumberingLists().Extract(abstractList_);
}

void AddAbstractNumberingListHistoryItem::RedoCore() {
  // An empty owner means that the list is already in the model, so a second redo adds nothing. The
  // constructor leaves the item owning the list, so the first redo does add it.
  if (!ownedAbstractList_) return;
  auto* model = static_cast<wp::DocumentModel*>(DocumentModel());
  abstractList_->SetDeleted(false);
  model->AbstractNumberingLists().Add(std::move(ownedAbstractList_));
}

AddNumberingListHistoryItem::AddNumberingListHistoryItem(SimplePieceTable* pieceTable,
                                                         std::unique_ptr<NumberingList> list)
    : RichTextHistoryItem(pieceTable),
      numberingList_(list.get()),
      ownedNumberingList_(std::move(list)) {}

AddNumberingListHistoryItem::~AddNumberingListHistoryItem() = default;

// Ownership comes back to the item, which keeps the numbering list alive for a redo; if the item
// is destroyed in this state, the list goes with it.
void AddNumberingListHistoryItem::UndoCore() {
  auto* model = static_cast<wp::DocumentModel*>(DocumentModel());
  ownedNumberingList_ = model->NumberingLists().Extract(numberingList_);
}

void AddNumberingListHistoryItem::RedoCore() {
  // As with the abstract lists, the list is added just when the item holds it, so it cannot be
  // added twice in a row.
  if (!ownedNumberingList_) return;
  auto* model = static_cast<wp::DocumentModel*>(DocumentModel());
  model->NumberingLists().Add(std::move(ownedNumberingList_));
}

}  // namespace qv::wp
