// Layout-dependent, note reference, field symbol and section mark runs inserted.
#include "wordprocessor/model/editing/special_run_history_items.h"

#include "wordprocessor/model/fields/field_result_formatting.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/footnotes.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"

namespace qv::wp {

namespace {
// Null in gives null out, so an item without formatting makes a run without formatting.
std::unique_ptr<FieldResultFormatting> CloneOf(const FieldResultFormatting* formatting) {
  return formatting ? formatting->Clone() : nullptr;
}

// An index outside the collection, such as the -1 an item starts with, finds no note; callers then
// skip the link between note and run.
FootNoteBase* NoteAt(FootNoteBaseCollection& notes, int32_t noteIndex) {
  return noteIndex >= 0 && noteIndex < notes.Count() ? notes.GetItem(noteIndex) : nullptr;
}
}  // namespace

// Defined here, where FieldResultFormatting is a complete type, because the unique_ptr member must
// be able to delete it.
LayoutDependentTextRunInsertedHistoryItem::~LayoutDependentTextRunInsertedHistoryItem() = default;

void LayoutDependentTextRunInsertedHistoryItem::SetFieldResultFormatting(
    const FieldResultFormatting* value) {
  // The clone is made before the previous formatting is freed, so passing the item's own
  // formatting works too.
  fieldResultFormatting_ = CloneOf(value);
}

std::unique_ptr<TextRunBase> LayoutDependentTextRunInsertedHistoryItem::CreateTextRun(
    SimpleParagraph* paragraph) {
  std::unique_ptr<LayoutDependentTextRun> run = CreateLayoutRun(paragraph);
  run->SetLength(NewLength);
  return run;
}

std::unique_ptr<LayoutDependentTextRun> LayoutDependentTextRunInsertedHistoryItem::CreateLayoutRun(
    SimpleParagraph* paragraph) {
  // The run gets its own clone and the item keeps its formatting, since a redo builds another run
  // from it.
  return std::make_unique<LayoutDependentTextRun>(paragraph, StartIndex,
                                                  CloneOf(fieldResultFormatting_.get()));
}

std::unique_ptr<LayoutDependentTextRun> FootNoteRunInsertedHistoryItemBase::CreateLayoutRun(
    SimpleParagraph* paragraph) {
  std::unique_ptr<FootNoteRunBase> run = CreateNoteRun(paragraph);
  if (GetFieldResultFormatting()) run->SetFieldResultFormatting(GetFieldResultFormatting()->Clone());
  run->SetNoteIndex(NoteIndex);
  // A reference inside a note's own story does not stand for that note.
  auto* story = dynamic_cast<wp::PieceTable*>(PieceTable());
  // The note holds a plain pointer to the run; handing the unique_ptr to the caller moves
  // ownership but not the run, so the pointer stays valid.
  if (story && !story->IsNote())
    if (FootNoteBase* note = FindNote(NoteIndex)) note->SetReferenceRun(run.get());
  return run;
}

void FootNoteRunInsertedHistoryItemBase::UndoCore() {
  FootNoteBase* note = FindNote(NoteIndex);
  // Compared before the base undo, while RunIndex still leads to this run. A note that meanwhile
  // refers to another run keeps that reference.
  if (note && note->ReferenceRun() == PieceTable()->Runs().GetItem(RunIndex))
    note->SetReferenceRun(nullptr);
  LayoutDependentTextRunInsertedHistoryItem::UndoCore();
}

FootNoteBase* FootNoteRunInsertedHistoryItem::FindNote(int32_t noteIndex) const {
  // For a model that is not the full document model the cast gives null, and no note is found.
  auto* model = dynamic_cast<wp::DocumentModel*>(DocumentModel());
  return model ? NoteAt(model->FootNotes(), noteIndex) : nullptr;
}

std::unique_ptr<FootNoteRunBase> FootNoteRunInsertedHistoryItem::CreateNoteRun(
    SimpleParagraph* paragraph) {
  return std::make_unique<FootNoteRun>(paragraph, StartIndex, NoteIndex);
}

FootNoteBase* EndNoteRunInsertedHistoryItem::FindNote(int32_t noteIndex) const {
  auto* model = dynamic_cast<wp::DocumentModel*>(DocumentModel());
  return model ? NoteAt(model->EndNotes(), noteIndex) : nullptr;
}

std::unique_ptr<FootNoteRunBase> EndNoteRunInsertedHistoryItem::CreateNoteRun(
    SimpleParagraph* paragraph) {
  return std::make_unique<EndNoteRun>(paragraph, StartIndex, NoteIndex);
}

std::unique_ptr<TextRunBase> FieldSymbolResultInsertedHistoryItem::CreateTextRun(
    SimpleParagraph* paragraph) {
  return std::make_unique<FieldSymbolRun>(paragraph, StartIndex, NewLength);
}

std::unique_ptr<TextRunBase> SectionRunInsertedHistoryItem::CreateRun(SimpleParagraph* paragraph) {
  return std::make_unique<SectionRun>(paragraph, StartIndex);
}

}  // namespace qv::wp
