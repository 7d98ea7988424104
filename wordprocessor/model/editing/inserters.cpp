// The object inserters.
#include "wordprocessor/model/editing/inserters.h"

#include <typeinfo>

#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/editing/history_items.h"
#include "wordprocessor/model/editing/rich_text_history.h"
#include "wordprocessor/model/editing/special_run_history_items.h"
#include "wordprocessor/model/fields/field_result_formatting.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/footnotes.h"
#include "wordprocessor/model/story/inline_object_runs.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/simple_document_model.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {

// Turns characters already at the end of the story's text buffer into runs by filling a history
// item and executing it. A caller sets the text length, asks CanMerge, and then calls either Merge
// or PerformInsert. The last-inserted-run info is shared by the text and layout-dependent
// inserters, which leave the position behind their text there for the next CanMerge. Plain text,
// marks and field delimiters take a cheaper path when the history is not recording; the remaining
// kinds hand their item to the model regardless.
ObjectInserter::ObjectInserter(CustomPieceTable* pieceTable)
    : documentModel_(pieceTable->DocumentModel()), pieceTable_(pieceTable) {}

SimplePieceTableObjectInserter::SimplePieceTableObjectInserter(SimplePieceTable* pieceTable)
    : ObjectInserter(pieceTable) {}

// Hides the base accessor of the same name, which is not virtual. The unchecked cast holds because
// the constructor accepts nothing but a SimplePieceTable.
SimplePieceTable* SimplePieceTableObjectInserter::PieceTable() const {
  return static_cast<SimplePieceTable*>(ObjectInserter::PieceTable());
}

// Relies on a simple story belonging to a SimpleDocumentModel; nothing checks it at run time.
SimpleDocumentModel* SimplePieceTableObjectInserter::DocumentModel() const {
  return static_cast<SimpleDocumentModel*>(ObjectInserter::DocumentModel());
}

namespace {
// Executes an insertion's item. Where the history could not undo it (the empty history outside
// a transaction, as while a document loads), the item is executed and freed at once instead of
// being kept until the history is switched; the change is still counted.
void ExecuteInsertionItem(CustomDocumentModel* model, std::unique_ptr<HistoryItem> item) {
  DocumentHistory* history = model->History();
  // A model without a history does not take this branch; its item goes through AddHistoryItem
  // below.
  if (history && !history->RecordsItemsAddedNow()) {
    item->Execute();
    history->ChangeAppliedWithoutItem();
    return;
  }
  // Ownership has moved into the call, so the item is executed through the pointer that
  // AddHistoryItem returns.
  model->AddHistoryItem(std::move(item))->Execute();
}

// Fills the fields every one-character run item shares, then records and executes it. Marks
// and delimiters, whose items hold nothing once executed, may skip the record.
template <typename Item>
void RecordOneCharacterRun(SimpleDocumentModel* model, SimplePieceTable* pieceTable,
                           std::unique_ptr<Item> item, SimpleParagraph* paragraph, int32_t runIndex,
                           bool forceVisible, bool mayDropItem = false) {
  item->ForceVisible = forceVisible;
  item->RunIndex = runIndex;
  // The character was appended before the call, so it is the last one: in a buffer of 10
  // characters the run starts at index 9.
  item->StartIndex = pieceTable->TextBuffer().Length() - 1;
  item->ParagraphIndex = paragraph->Index();
  // Paragraph marks, section marks and field delimiters pass true; pictures, custom objects and
  // separators keep the default and are always handed to the model.
  if (mayDropItem)
    ExecuteInsertionItem(model, std::move(item));
  else
    model->AddHistoryItem(std::move(item))->Execute();
}
}  // namespace

// Text.

bool SimpleTextInserter::CanMerge(int32_t logPosition) {
  // The stored position is the end of the last insertion: 3 characters inserted at 10 leave 13, so
  // only text arriving at exactly 13 can extend that run.
  return logPosition == PieceTable()->GetLastInsertedRunInfo().LogPosition();
}

// Makes no new run: the item names the run inserted last and the number of characters to add to
// it. Call it only after CanMerge has returned true for the same position.
void SimpleTextInserter::Merge(int32_t logPosition, int32_t paragraphIndex) {
  SimplePieceTable* pieceTable = PieceTable();
  auto item = std::make_unique<TextRunAppendTextHistoryItem>(pieceTable);
  item->ParagraphIndex = paragraphIndex;
  item->RunIndex = pieceTable->GetLastInsertedRunInfo().RunIndex();
  item->LogPosition = logPosition;
  item->TextLength = TextLength();
  // Both branches below move the item away, so this pointer is what is left to execute it through.
  TextRunAppendTextHistoryItem* added = item.get();
  DocumentHistory* history = DocumentModel()->History();
  // Outside a transaction the history hands the item back: it is executed but not kept.
  std::unique_ptr<HistoryItem> notStored;
  // An item handed back stays alive in notStored until the method returns, which is after Execute
  // has used it.
  if (auto* richHistory = dynamic_cast<RichTextDocumentHistory*>(history))
    notStored = richHistory->AddRangeTextAppendedHistoryItem(std::move(item));
  else
    history->Add(std::move(item));
  added->Execute();
}

// PerformInsert fills the result in the same way whether it is refilled or new, so an override
// only decides the kind of item.
std::unique_ptr<TextRunInsertedHistoryItem> SimpleTextInserter::CreateTextRunInsertedHistoryItem(
    std::unique_ptr<TextRunInsertedHistoryItem> reusable) {
  if (reusable) return reusable;
  return std::make_unique<TextRunInsertedHistoryItem>(PieceTable());
}

namespace {
// The item the last unrecorded text insertion left with the run info, when it is a plain text
// item of this story: nothing else refers to it once a new run is inserted.
std::unique_ptr<TextRunInsertedHistoryItem> TakeReusableTextItem(LastInsertedRunInfo& info,
                                                                 SimplePieceTable* pieceTable) {
  // Ownership comes here first, so every early return below frees an item that cannot be used
  // again.
  std::unique_ptr<HistoryItem> held = info.TakeUnrecordedItem();
  const HistoryItem* kept = held.get();
  // The info lets go of it (and merges into nothing) until the new insertion runs: a throw
  // before then leaves no pointer to an item that was freed or is being filled again.
  if (kept) info.ForgetHistoryItem([kept](const HistoryItem* item) { return item == kept; });
  // The exact type is compared because a derived item, such as the one for a symbol result, would
  // pass a dynamic_cast and then insert the wrong kind of run. An item of another story is turned
  // down too, since it is bound to that story's piece table.
  if (!kept || kept->PieceTable() != pieceTable ||
      typeid(*kept) != typeid(TextRunInsertedHistoryItem))
    return nullptr;
  auto item = std::unique_ptr<TextRunInsertedHistoryItem>(
      static_cast<TextRunInsertedHistoryItem*>(held.release()));
  // As a new item has them.
  item->SectionIndex = -1;
  item->TableCellIndex = -1;
  item->TableRowIndex = -1;
  item->TableIndex = -1;
  // Keeps the id of the previous insertion from being carried into this one. The run, start and
  // paragraph indexes, the length and ForceVisible are not reset here because PerformInsert
  // overwrites them before executing.
  item->NotificationId = 0;
  return item;
}
}  // namespace

// Makes a new run over the last TextLength() characters of the buffer. The characters must already
// be there, and the text length must be set, before the call.
void SimpleTextInserter::PerformInsert(SimpleParagraph* paragraph, int32_t runIndex,
                                       bool forceVisible, int32_t logPosition) {
  SimplePieceTable* pieceTable = PieceTable();
  LastInsertedRunInfo& info = pieceTable->GetLastInsertedRunInfo();
  DocumentHistory* history = DocumentModel()->History();
  // Having no history counts as recorded, so the unrecorded branch below can use the history
  // pointer without a test.
  const bool recorded = !history || history->RecordsItemsAddedNow();
  // Reuse is limited to the unrecorded case: an item kept by the history is still needed for undo
  // and must not be filled again.
  std::unique_ptr<TextRunInsertedHistoryItem> item =
      CreateTextRunInsertedHistoryItem(recorded ? nullptr : TakeReusableTextItem(info, pieceTable));
  item->ForceVisible = forceVisible;
  item->RunIndex = runIndex;
  // With 20 characters in the buffer and a text length of 5, the run starts at index 15.
  item->StartIndex = pieceTable->TextBuffer().Length() - TextLength();
  item->NewLength = TextLength();
  item->ParagraphIndex = paragraph->Index();
  if (!recorded) {
    // Held before it runs, so that the info's pointer to it stays good if it throws.
    TextRunInsertedHistoryItem* executed = item.get();
    info.HoldUnrecordedItem(std::move(item));
    executed->Execute();
    history->ChangeAppliedWithoutItem();
  } else {
    DocumentModel()->AddHistoryItem(std::move(item))->Execute();
  }
  // Set after the item has run, so a throw leaves the old position. Inserting 5 characters at 12
  // stores 17, where the next text may merge.
  info.SetLogPosition(logPosition + TextLength());
}

// The position test alone is not enough: LayoutDependentTextInserter also stores the position
// behind its run, so text typed right after such a run would otherwise be appended to it.
bool TextInserter::CanMerge(int32_t logPosition) {
  if (!SimpleTextInserter::CanMerge(logPosition)) return false;
  const TextRunBase* run = PieceTable()->GetLastInsertedRunInfo().Run();
  // With no run known the answer stays that of the position test.
  return !run || !run->IsLayoutDependentTextRun();
}

FieldSymbolResultInserter::FieldSymbolResultInserter(SimplePieceTable* pieceTable)
    : TextInserter(pieceTable) {
  SetTextLength(1);
}

// The parameter is left unnamed and unused, so a reusable plain item passed in is destroyed with
// it. The symbol's own item is in turn refused by the exact type test when plain text follows.
std::unique_ptr<TextRunInsertedHistoryItem>
FieldSymbolResultInserter::CreateTextRunInsertedHistoryItem(
    std::unique_ptr<TextRunInsertedHistoryItem>) {
  return std::make_unique<FieldSymbolResultInsertedHistoryItem>(PieceTable());
}

// Paragraph and section marks.

ParagraphInserter::ParagraphInserter(SimplePieceTable* pieceTable)
    : SimplePieceTableObjectInserter(pieceTable) {
  SetTextLength(1);
}

// CanMerge always answers false here, so a call means that the caller skipped the test. The other
// inserters that never merge follow the same pattern.
void ParagraphInserter::Merge(int32_t, int32_t) {
  RaiseInternalError();
}

// The one step SectionInserter replaces. Both the recorded and the unrecorded path obtain their
// mark item here.
std::unique_ptr<MarkRunInsertedHistoryItemBase>
ParagraphInserter::CreateInsertParagraphRangeHistoryItem() {
  return std::make_unique<ParagraphRunInsertedHistoryItem>(PieceTable());
}

// Defined here because the header only forward-declares the item type, and unique_ptr needs the
// complete type to delete it. The picture and layout-dependent inserters have out-of-line
// destructors for the same reason.
ParagraphInserter::~ParagraphInserter() = default;

// Applies the same two steps as the recorded path, without allocating an item for each mark. It
// requires a history that is not recording, since it uses the pointer unchecked.
void ParagraphInserter::PerformUnrecordedInsert(SimpleParagraph* paragraph, int32_t runIndex,
                                                bool forceVisible, int32_t logPosition) {
  SimplePieceTable* pieceTable = PieceTable();
  DocumentHistory* history = DocumentModel()->History();
  // Read before anything executes, so that the mark and the split name the same paragraph.
  const int32_t paragraphIndex = paragraph->Index();
  // Taken out while it runs: an insertion a listener makes meanwhile gets an item of its own.
  std::unique_ptr<MarkRunInsertedHistoryItemBase> markItem = std::move(unrecordedMarkItem_);
  if (!markItem) markItem = CreateInsertParagraphRangeHistoryItem();
  MarkRunInsertedHistoryItemBase& mark = *markItem;
  // The item may come from the previous mark, so its old notification id has to be cleared.
  mark.NotificationId = 0;
  mark.ForceVisible = forceVisible;
  mark.RunIndex = runIndex;
  mark.StartIndex = pieceTable->TextBuffer().Length() - 1;
  mark.ParagraphIndex = paragraphIndex;
  // The mark must run before the split, which refers to the mark's run through
  // ParagraphMarkRunIndex.
  mark.Execute();
  // Called after each of the two steps, so one paragraph mark counts as two changes.
  history->ChangeAppliedWithoutItem();
  ParagraphInsertedBaseHistoryItem split(pieceTable);
  split.ParagraphIndex = paragraphIndex;
  split.LogPosition = logPosition;
  split.ParagraphMarkRunIndex = runIndex;
  split.SetTableCell(paragraph->GetCellCore());
  split.Execute();
  history->ChangeAppliedWithoutItem();
  // Put back only after both steps succeed. If one throws, the item is freed and the next mark
  // makes a new one; an item stored by a nested insertion is replaced here.
  unrecordedMarkItem_ = std::move(markItem);
}

// Uses two items, one for the mark's run and one for the paragraph split, in that order.
void ParagraphInserter::PerformInsert(SimpleParagraph* paragraph, int32_t runIndex,
                                      bool forceVisible, int32_t logPosition) {
  SimplePieceTable* pieceTable = PieceTable();
  const DocumentHistory* history = DocumentModel()->History();
  if (history && !history->RecordsItemsAddedNow()) {
    PerformUnrecordedInsert(paragraph, runIndex, forceVisible, logPosition);
    return;
  }
  // Taken before the mark's item runs, because the split needs the index the paragraph had at the
  // start.
  const int32_t paragraphIndex = paragraph->Index();
  RecordOneCharacterRun(DocumentModel(), pieceTable, CreateInsertParagraphRangeHistoryItem(),
                        paragraph, runIndex, forceVisible, true);
  auto item = std::make_unique<ParagraphInsertedBaseHistoryItem>(pieceTable);
  item->ParagraphIndex = paragraphIndex;
  item->LogPosition = logPosition;
  item->ParagraphMarkRunIndex = runIndex;
  item->SetTableCell(paragraph->GetCellCore());
  ExecuteInsertionItem(DocumentModel(), std::move(item));
}

// Only the mark's item differs; the paragraph split that follows is inherited unchanged.
std::unique_ptr<MarkRunInsertedHistoryItemBase>
SectionInserter::CreateInsertParagraphRangeHistoryItem() {
  return std::make_unique<SectionRunInsertedHistoryItem>(PieceTable());
}

// Inline custom objects and pictures.

InlineCustomObjectInserter::InlineCustomObjectInserter(
    SimplePieceTable* pieceTable, std::shared_ptr<IInlineCustomObject> customObject, float scaleX,
    float scaleY)
    : SimplePieceTableObjectInserter(pieceTable),
      customObject_(std::move(customObject)),
      scaleX_(scaleX),
      scaleY_(scaleY) {
  SetTextLength(1);
}

void InlineCustomObjectInserter::Merge(int32_t, int32_t) {
  RaiseInternalError();
}

// The scales travel inside the item, whereas a picture gets its scales after its run exists. The
// object pointer is copied, not moved, so the inserter still holds it afterwards.
void InlineCustomObjectInserter::PerformInsert(SimpleParagraph* paragraph, int32_t runIndex,
                                               bool forceVisible, int32_t) {
  auto item = std::make_unique<InlineCustomObjectRunInsertedHistoryItem>(PieceTable());
  item->CustomObject = customObject_;
  item->ScaleX = scaleX_;
  item->ScaleY = scaleY_;
  RecordOneCharacterRun(DocumentModel(), PieceTable(), std::move(item), paragraph, runIndex,
                        forceVisible);
}

// Keeps its own clone of the image reference rather than the one passed in.
InlinePictureInserter::InlinePictureInserter(SimplePieceTable* pieceTable,
                                             const OfficeImageReference& image, float scaleX,
                                             float scaleY, uint32_t fillColor, bool useScreenDpi)
    : SimplePieceTableObjectInserter(pieceTable),
      fillColor_(fillColor),
      image_(image.Clone(pieceTable->DocumentModel()->GetImageCache())),
      scaleX_(scaleX),
      scaleY_(scaleY),
      useScreenDpi_(useScreenDpi) {
  SetTextLength(1);
}

InlinePictureInserter::~InlinePictureInserter() = default;

void InlinePictureInserter::Merge(int32_t, int32_t) {
  RaiseInternalError();
}

void InlinePictureInserter::PerformInsert(SimpleParagraph* paragraph, int32_t runIndex,
                                          bool forceVisible, int32_t) {
  SimplePieceTable* pieceTable = PieceTable();
  auto item = std::make_unique<InlinePictureRunInsertedHistoryItem>(pieceTable);
  item->SetImage(*image_);
  RecordOneCharacterRun(DocumentModel(), pieceTable, std::move(item), paragraph, runIndex,
                        forceVisible);
  // The run exists only once the item has executed, so the properties cannot be set earlier. The
  // cast relies on that item having put an InlinePictureRun at runIndex.
  auto* run = static_cast<InlinePictureRun*>(pieceTable->Runs().GetItem(runIndex));
  InlinePictureProperties& properties = run->PictureProperties();
  // Groups the three property changes into one update. The catch block closes it before
  // rethrowing, so a failing setter does not leave the update open.
  properties.BeginUpdate();
  try {
    properties.SetScaleX(scaleX_);
    properties.SetScaleY(scaleY_);
    properties.SetFillColor(fillColor_);
  } catch (...) {
    properties.EndUpdate();
    throw;
  }
  properties.EndUpdate();
  // Comes after the update is closed, and is not reached when a setter throws.
  run->ImageContent().EnsureActualSize(useScreenDpi_);
}

// Field delimiters and separators.

FieldRunInserterBase::FieldRunInserterBase(SimplePieceTable* pieceTable,
                                           HistoryItemClass historyItemClass)
    : SimplePieceTableObjectInserter(pieceTable), historyItemClass_(historyItemClass) {
  SetTextLength(1);
}

namespace {
// Each instantiation has the signature of HistoryItemClass, so its address can be stored in an
// inserter; the concrete item is returned as the common base.
template <typename Item>
std::unique_ptr<MarkRunInsertedHistoryItemBase> MakeMarkItem(SimplePieceTable* pieceTable) {
  return std::make_unique<Item>(pieceTable);
}
}  // namespace

// The three factories differ only in the item function they pass; the inserter class is the same.
std::unique_ptr<FieldRunInserterBase> FieldRunInserterBase::CreateFieldCodeStartRunInserter(
    SimplePieceTable* pieceTable) {
  return std::make_unique<FieldRunInserterBase>(
      pieceTable, &MakeMarkItem<FieldCodeStartRunInsertedHistoryItem>);
}

std::unique_ptr<FieldRunInserterBase> FieldRunInserterBase::CreateFieldCodeEndRunInserter(
    SimplePieceTable* pieceTable) {
  return std::make_unique<FieldRunInserterBase>(pieceTable,
                                                &MakeMarkItem<FieldCodeEndRunInsertedHistoryItem>);
}

std::unique_ptr<FieldRunInserterBase> FieldRunInserterBase::CreateFieldResultEndRunInserter(
    SimplePieceTable* pieceTable) {
  return std::make_unique<FieldRunInserterBase>(
      pieceTable, &MakeMarkItem<FieldResultEndRunInsertedHistoryItem>);
}

void FieldRunInserterBase::Merge(int32_t, int32_t) {
  RaiseInternalError();
}

// Calls the stored function for a fresh item on each insertion, so one inserter can be used
// repeatedly.
void FieldRunInserterBase::PerformInsert(SimpleParagraph* paragraph, int32_t runIndex,
                                         bool forceVisible, int32_t) {
  RecordOneCharacterRun(DocumentModel(), PieceTable(), historyItemClass_(PieceTable()), paragraph,
                        runIndex, forceVisible, true);
}

SeparatorTextRunInserter::SeparatorTextRunInserter(SimplePieceTable* pieceTable)
    : SimplePieceTableObjectInserter(pieceTable) {
  SetTextLength(1);
}

void SeparatorTextRunInserter::Merge(int32_t, int32_t) {
  RaiseInternalError();
}

// Leaves mayDropItem false, unlike the field delimiters, so the item goes to the model even when
// the history is not recording.
void SeparatorTextRunInserter::PerformInsert(SimpleParagraph* paragraph, int32_t runIndex,
                                             bool forceVisible, int32_t) {
  RecordOneCharacterRun(DocumentModel(), PieceTable(),
                        std::make_unique<SeparatorRunInsertedHistoryItem>(PieceTable()), paragraph,
                        runIndex, forceVisible);
}

// The full story's inserters.

PieceTableObjectInserter::PieceTableObjectInserter(wp::PieceTable* pieceTable)
    : ObjectInserter(pieceTable) {}

// Inside these classes the type has to be written wp::PieceTable, because the accessor of the same
// name hides it.
wp::PieceTable* PieceTableObjectInserter::PieceTable() const {
  return static_cast<wp::PieceTable*>(ObjectInserter::PieceTable());
}

wp::DocumentModel* PieceTableObjectInserter::DocumentModel() const {
  return static_cast<wp::DocumentModel*>(ObjectInserter::DocumentModel());
}

LayoutDependentTextInserter::LayoutDependentTextInserter(wp::PieceTable* pieceTable)
    : PieceTableObjectInserter(pieceTable) {
  SetTextLength(1);
}

LayoutDependentTextInserter::~LayoutDependentTextInserter() = default;

// Passing null clears the formatting.
void LayoutDependentTextInserter::SetFieldResultFormatting(
    std::unique_ptr<FieldResultFormatting> value) {
  fieldResultFormatting_ = std::move(value);
}

void LayoutDependentTextInserter::Merge(int32_t, int32_t) {
  RaiseInternalError();
}

std::unique_ptr<LayoutDependentTextRunInsertedHistoryItem>
LayoutDependentTextInserter::CreateHistoryItem() {
  return std::make_unique<LayoutDependentTextRunInsertedHistoryItem>(PieceTable());
}

// Follows the text insertion but has no unrecorded shortcut: the item is always new and always
// handed to the model.
void LayoutDependentTextInserter::PerformInsert(SimpleParagraph* paragraph, int32_t runIndex,
                                                bool forceVisible, int32_t logPosition) {
  wp::PieceTable* pieceTable = PieceTable();
  std::unique_ptr<LayoutDependentTextRunInsertedHistoryItem> item = CreateHistoryItem();
  item->ForceVisible = forceVisible;
  item->RunIndex = runIndex;
  item->StartIndex = pieceTable->TextBuffer().Length() - TextLength();
  item->NewLength = TextLength();
  item->ParagraphIndex = paragraph->Index();
  // The item receives a plain pointer while the inserter keeps ownership; it is null if no
  // formatting was set.
  item->SetFieldResultFormatting(fieldResultFormatting_.get());
  DocumentModel()->AddHistoryItem(std::move(item))->Execute();
  pieceTable->GetLastInsertedRunInfo().SetLogPosition(logPosition + TextLength());
}

// Adds the note index before the base method fills the remaining fields. The index is -1 until
// SetNoteIndex is called, so set it before inserting.
std::unique_ptr<LayoutDependentTextRunInsertedHistoryItem>
FootNoteRunInserterBase::CreateHistoryItem() {
  std::unique_ptr<FootNoteRunInsertedHistoryItemBase> item = CreateNoteHistoryItem();
  item->NoteIndex = noteIndex_;
  return item;
}

std::unique_ptr<FootNoteRunInsertedHistoryItemBase> FootNoteRunInserter::CreateNoteHistoryItem() {
  return std::make_unique<FootNoteRunInsertedHistoryItem>(PieceTable());
}

std::unique_ptr<FootNoteRunInsertedHistoryItemBase> EndNoteRunInserter::CreateNoteHistoryItem() {
  return std::make_unique<EndNoteRunInsertedHistoryItem>(PieceTable());
}

}  // namespace qv::wp
