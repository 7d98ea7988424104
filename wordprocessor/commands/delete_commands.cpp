// The delete commands over the story's deletions.
#include "wordprocessor/commands/delete_commands.h"

#include <algorithm>

#include "wordprocessor/commands/caret_position.h"
#include "wordprocessor/commands/command_table.h"
#include "wordprocessor/commands/paragraph_indent_commands.h"
#include "wordprocessor/layout/view/rich_text_view.h"
#include "wordprocessor/model/editing/selected_table_cells.h"
#include "wordprocessor/model/editing/selection.h"
#include "wordprocessor/model/floating/floating_object_anchor_run.h"
#include "wordprocessor/model/formatting/character_formatting.h"
#include "wordprocessor/model/formatting/paragraph_formatting.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/piece_table_iterators.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/model/styles/styles.h"
#include "wordprocessor/model/tables/table.h"

namespace qv::wp {

namespace {

// Turns the delete keys and the selection deletes into cuts of log position ranges in the active
// story. A key command lists a field-selecting command and a core; the core's ModifyModel runs
// inside a model batch, works out the ranges and hands each to DeleteRange or DeleteRangeCore,
// which cuts the story and collapses the selection to the start of the cut. Cores that handle
// several ranges go from the last to the first and end with FinishDeletion. The selection deletes
// carry the open batch, a wholly selected table and a saved input position from BeforeUpdate
// through DeleteRange to AfterUpdate, so the three must run in that order.
Paragraph& ParagraphOf(PieceTable& story, int32_t index) {
  return *static_cast<Paragraph*>(story.Paragraphs().GetItem(index));
}

// The cell comes from the paragraph holding the position, so all positions of one paragraph give
// the same answer; null stands for a paragraph outside tables.
TableCell* CellOf(PieceTable& story, int32_t logPosition) {
  return static_cast<TableCell*>(
      ParagraphOf(story, story.FindParagraphIndex(logPosition)).GetCellCore());
}

// Opens a level of the model's batch and closes it also on an exception.
template <typename F>
void InModelBatch(DocumentModel& model, F&& f) {
  model.BeginUpdate();
  try {
    f();
  } catch (...) {
    // Without this the model would keep one batch level open after a failed change, and later
    // updates would stay held back.
    model.EndUpdate();
    throw;
  }
  // Stands outside the try block, so an exception thrown while closing the batch does not close it
  // a second time.
  model.EndUpdate();
}

}  // namespace

// The template.

DocumentLayoutDetailsLevel DeleteCommandBase::CaretDetailsLevelBeforeMove() const {
  return DocumentLayoutDetailsLevel::None;
}

// Ignores the position and asks about the whole selection; the cores that act at a caret test the
// neighbouring character instead.
bool DeleteCommandBase::IsMoveEnabled(const DocumentModelPosition&) {
  return IsEditable() && CanEditSelection();
}

void DeleteCommandBase::PerformModifyModel() {
  InModelBatch(*DocumentModel(), [&] { ModifyModel(); });
  // Comes after the batch has closed, so the layout is brought up to date with the finished change
  // and not with a half-made one.
  ActiveView()->EnsureFormattingCompleteForSelection();
}

void DeleteCommandBase::DeleteRange(int32_t logPosition, int32_t length,
                                    bool documentLastParagraphSelected) {
  // The plain form of the cut, with the backspace flag off; the selection commands further down
  // have their own form, which may shorten the range or raise the flag.
  DeleteRangeCore(logPosition, length, documentLastParagraphSelected, false);
}

namespace {

// The length of the range without the mark of a paragraph just above a table when the range
// ends with that mark and starts inside a paragraph outside tables: deleting the mark would
// pull the text before the range into the table's first cell, which word processors never
// do. A range from a paragraph's start (a whole empty paragraph above the table, whole
// paragraphs) keeps its length: the table then follows what lies before the range.
int32_t LengthKeepingTheMarkAboveATable(const PieceTable& story, int32_t from, int32_t length) {
  if (length <= 0) return length;
  const SimpleParagraphCollection& paragraphs = story.Paragraphs();
  const int32_t last = story.FindParagraphIndex(from + length - 1);
  // With no paragraph found, or none below the last one, there is no table to protect the mark
  // from.
  if (last < 0 || last + 1 >= paragraphs.Count()) return length;
  const SimpleParagraph& above = *paragraphs.GetItem(last);
  if (above.EndLogPosition() != from + length - 1 || above.IsInCell() ||
      !paragraphs.GetItem(last + 1)->IsInCell())
    return length;
  // Take a paragraph at 10 to 12, its mark at 12, with a table below. A range from 11 of length 2
  // starts inside it and shrinks to 1, so the mark stays; a range from 10 of length 3 starts at
  // its beginning and stays 3. A range of just the mark, from 12, shrinks to 0.
  const SimpleParagraph& first = *paragraphs.GetItem(story.FindParagraphIndex(from));
  return first.IsInCell() || first.LogPosition() == from ? length : length - 1;
}

}  // namespace

void DeleteCommandBase::DeleteRangeCore(int32_t logPosition, int32_t length,
                                        bool documentLastParagraphSelected, bool backspace) {
  PieceTable& story = *ActivePieceTable();
  length = LengthKeepingTheMarkAboveATable(story, logPosition, length);
  // The trim above can leave a length of 0; then neither story call is made, but the selection
  // still moves to the start of the range.
  if (length > 0 && backspace)
    story.DeleteBackContent(logPosition, length, documentLastParagraphSelected);
  else if (length > 0)
    story.DeleteContent(logPosition, length, documentLastParagraphSelected);
  // The cut lies at or after logPosition, so this position still holds afterwards. When several
  // ranges are cut from last to first, the selection ends at the lowest one.
  Selection& selection = *DocumentModel()->GetSelection();
  selection.SetStart(logPosition);
  selection.SetEnd(logPosition);
}

void DeleteCommandBase::FinishDeletion() {
  Selection& selection = *DocumentModel()->GetSelection();
  selection.ClearMultiSelection(0);
  PieceTable& story = *ActivePieceTable();
  // The start is held to the story's end, which may have moved down with the deletion, so that the
  // run looked up exists.
  const int32_t run =
      DocumentModelPosition::FromLogPosition(
          &story, std::min(selection.NormalizedStart(), story.DocumentEndLogPosition()))
          .RunIndex;
  // Both ends of the changed interval are the same run: the story is only asked to validate the
  // selection there.
  story.ApplyChangesCore({DocumentModelChangeAction::ValidateSelectionInterval}, run, run);
}

// Delete.

bool DeleteCoreCommand::IsMoveEnabled(const DocumentModelPosition& position) {
  const Selection& selection = *DocumentModel()->GetSelection();
  // With a bare caret only the character after it would go, so only that one is tested: a caret at
  // 7 asks about position 7, length 1.
  if (selection.ItemCount() == 1 && selection.Length() == 0)
    return IsEditable() && ActivePieceTable()->CanEditRangeLength(selection.Start(), 1);
  return DeleteCommandBase::IsMoveEnabled(position);
}

void DeleteCoreCommand::ModifyModel() {
  PieceTable& story = *ActivePieceTable();
  const std::unique_ptr<SelectionRangeCollection> ranges =
      DocumentModel()->GetSelection()->GetSortedSelectionCollection();
  // All or nothing: when the ranges are refused, no range is cut and the selection stays as it
  // was.
  if (!CanDeleteRanges(*ranges)) return;
  // Cut from the last range to the first, since a cut shifts the positions behind it. With ranges
  // at 5 and 20, cutting at 20 first leaves 5 valid.
  for (int32_t i = ranges->Count() - 1; i >= 0; --i) {
    const SelectionRange& range = *ranges->Items(i);
    const int32_t from = range.From();
    // An empty range becomes one character, the one after the caret.
    int32_t length = std::max(1, std::abs(range.Length()));
    const int32_t start = story.DocumentStartLogPosition();
    const int32_t end = story.DocumentEndLogPosition();
    // Worked out before the cut, while the positions still hold. With a story from 0 to 10, a
    // range of length 11 from 0 reaches 11, which is end + 1. The second case is a caret in a
    // story that holds nothing but its final mark.
    const bool wholeStory = (from == start && from + range.Length() == end + 1) ||
                            (range.Length() == 0 && end - start < 1);
    bool lastSelected = false;
    // The story's final paragraph mark is never deleted.
    if (from + length > end) {
      // With end at 10, a range from 8 of length 5 is cut to 2 and flagged as having included the
      // final mark. A caret at 10 gives length 0, so nothing is deleted.
      length = end - from;
      lastSelected = true;
    }
    if (length > 0) DeleteRange(from, length, lastSelected);
    if (wholeStory) {
      // Nothing left: one plain empty paragraph.
      TextRunBase& run = *story.Runs().GetItem(story.Runs().Count() - 1);
      // The surviving run and paragraph would otherwise keep the style, direct formatting, tabs
      // and numbering of the deleted text. Delete in an already empty story comes here too, and so
      // clears its formatting.
      run.SetCharacterStyleIndex(0);
      run.GetCharacterProperties().Reset();
      Paragraph& paragraph = ParagraphOf(story, story.Paragraphs().Count() - 1);
      paragraph.SetParagraphStyleIndex(0);
      paragraph.GetParagraphProperties().Reset();
      paragraph.SetOwnTabs(TabFormattingInfo());
      if (paragraph.IsInList()) story.RemoveNumberingFromParagraph(&paragraph);
    }
  }
  FinishDeletion();
}

// Backspace core.

bool DeleteBackCoreCommand::IsMoveEnabled(const DocumentModelPosition& position) {
  const Selection& selection = *DocumentModel()->GetSelection();
  // A bare caret tests the character before it; at position 0 there is none, and the maximum keeps
  // the tested position at 0.
  if (selection.ItemCount() == 1 && selection.Length() == 0)
    return IsEditable() &&
           ActivePieceTable()->CanEditRangeLength(std::max(0, selection.Start() - 1), 1);
  return DeleteCommandBase::IsMoveEnabled(position);
}

// Backspace at this place takes the paragraph out of its list and leaves the text alone; only the
// next press, with the numbering gone, can reach the character before it.
bool DeleteBackCoreCommand::IsAtListParagraphStart(const DocumentModelPosition& position,
                                                   const Paragraph& paragraph) const {
  return paragraph.IsInList() && paragraph.LogPosition() == position.LogPosition;
}

void DeleteBackCoreCommand::ModifyModel() {
  PieceTable& story = *ActivePieceTable();
  Selection& selection = *DocumentModel()->GetSelection();
  // The rows and their table are read before any cut, because the selection no longer names them
  // once the ranges have been deleted.
  const std::vector<TableRow*> rows = selection.GetSelectedTableRows();
  Table* table = rows.empty() ? nullptr : rows.front()->Table();
  const std::unique_ptr<SelectionRangeCollection> ranges = selection.GetSortedSelectionCollection();
  if (!CanDeleteRanges(*ranges)) return;
  for (int32_t i = ranges->Count() - 1; i >= 0; --i) {
    const SelectionRange& range = *ranges->Items(i);
    const int32_t from = range.From();
    int32_t length = range.Length();
    const int32_t end = story.DocumentEndLogPosition();
    bool lastSelected = false;
    if (from + length > end) {
      length = end - from;
      lastSelected = true;
    }
    if (length >= 1) {
      // The true flag selects the story's backspace form of deletion, unlike the Delete core,
      // whose cuts go through DeleteRange.
      DeleteRangeCore(from, length, lastSelected, true);
      continue;
    }
    // An empty range: the item it came from.
    const SelectionItem* item = nullptr;
    // A range does not say which selection item made it, so the item is found again by its lower
    // end and length; the first match is taken.
    for (int32_t j = 0; j < selection.Items().Count() && !item; ++j) {
      const SelectionItem* candidate = selection.Items().Items(j);
      if (candidate->NormalizedStart() == from && candidate->Length() == range.Length())
        item = candidate;
    }
    if (!item) continue;
    const DocumentModelPosition position =
        DocumentModelPosition::FromLogPosition(&story, item->NormalizedStart());
    Paragraph& paragraph = ParagraphOf(story, story.FindParagraphIndex(position.LogPosition));
    // A caret at 6 deletes position 5. At position 0 nothing lies before the caret, so losing its
    // numbering is the only thing that can happen to the paragraph.
    if (from - 1 >= 0) {
      if (IsAtListParagraphStart(position, paragraph))
        story.RemoveNumberingFromParagraph(&paragraph);
      else
        DeleteRange(from - 1, 1, false);
    } else if (paragraph.IsInList()) {
      story.RemoveNumberingFromParagraph(&paragraph);
    }
  }
  // A table left without rows leaves the story's tables too, as a selection delete does.
  if (table && table->Rows().Count() == 0 && story.Tables().Contains(table))
    story.DeleteTableFromTableCollection(table);
  FinishDeletion();
}

// Word deletes.

DocumentModelPosition
DeleteWordCoreCommand::TryCalculateSelectionEndAssumingSelectionStartAtTheEndOfWord(
    const DocumentModelPosition& start) {
  PieceTable& story = *ActivePieceTable();
  const int32_t end = story.DocumentEndLogPosition();
  // At the story's start there is no character before the caret to look at, and at its end only
  // the final mark follows; Null hands the choice back to the caller.
  if (start.LogPosition <= story.DocumentStartLogPosition() || start.LogPosition >= end)
    return DocumentModelPosition::Null();
  WordsDocumentModelIterator words(&story);
  CharactersDocumentModelIterator characters(&story);
  // Moves the position on while the characters pass the test, stopping at the story's end so that
  // the final mark is never passed.
  auto skip = [&](DocumentModelPosition& position, bool (*test)(char16_t)) {
    while (position.LogPosition < end && test(words.GetCharacter(position)))
      position = characters.MoveForward(position);
  };
  const char16_t at = words.GetCharacter(start);
  DocumentModelPosition position = start;
  // Inside a word only the rest of it goes: in "hello world" with the caret at 3, the end is 5 and
  // the space stays.
  if (WordsDocumentModelIterator::IsNotNonWordsSymbols(at) && words.IsInsideWord(start)) {
    skip(position, &WordsDocumentModelIterator::IsNotNonWordsSymbols);
    return position;
  }
  const DocumentModelPosition before = characters.MoveBack(start);
  // At the end of a word the spaces go together with the next word: in "one two three" with the
  // caret at 3, the end is 7, which leaves "one three" with a single space.
  if (WordsDocumentModelIterator::IsSpace(at) &&
      WordsDocumentModelIterator::IsNotNonWordsSymbols(words.GetCharacter(before))) {
    skip(position, &WordsDocumentModelIterator::IsSpace);
    skip(position, &WordsDocumentModelIterator::IsNotNonWordsSymbols);
    return position;
  }
  return DocumentModelPosition::Null();
}

void DeleteWordCoreCommand::ModifyModel() {
  PieceTable& story = *ActivePieceTable();
  const DocumentModelPosition start = DocumentModelPosition::FromLogPosition(
      &story, DocumentModel()->GetSelection()->NormalizedStart());
  DocumentModelPosition end = TryCalculateSelectionEndAssumingSelectionStartAtTheEndOfWord(start);
  // Where the caret is neither inside a word nor just behind one, the word iterator's own next
  // stop is the end.
  if (!end.IsValid()) end = WordsDocumentModelIterator(&story).MoveForward(start);
  const int32_t length = end.LogPosition - start.LogPosition;
  // A zero length or a protected range leaves story and selection untouched. CanEditRange takes
  // two positions, whereas the caret tests above pass a position and a length.
  if (length > 0 && IsEditable() && story.CanEditRange(start.LogPosition, end.LogPosition))
    DeleteRange(start.LogPosition, length, false);
}

void DeleteWordBackCoreCommand::ModifyModel() {
  PieceTable& story = *ActivePieceTable();
  const DocumentModelPosition start = DocumentModelPosition::FromLogPosition(
      &story, DocumentModel()->GetSelection()->NormalizedStart());
  // The mirror of the forward delete without its special cases: the iterator's previous stop is
  // the start of the cut, and the caret ends up there.
  const DocumentModelPosition back = WordsDocumentModelIterator(&story).MoveBack(start);
  const int32_t length = start.LogPosition - back.LogPosition;
  if (length > 0 && IsEditable() && story.CanEditRange(back.LogPosition, start.LogPosition))
    DeleteRange(back.LogPosition, length, false);
}

// Selection deletes.

DeleteNonEmptySelectionCommand::DeleteNonEmptySelectionCommand(IRichTextControl* control)
    : DeleteCoreCommand(control) {}

DeleteNonEmptySelectionCommand::~DeleteNonEmptySelectionCommand() = default;

void DeleteNonEmptySelectionCommand::UpdateUIStateCore(ICommandUIState& state) {
  state.SetEnabled(IsEditable() && DocumentModel()->GetSelection()->Length() > 0);
  state.SetVisible(true);
  // Comes last because the two setters above overwrite the state, which would wipe out what the
  // protection has decided.
  ApplyProtectionToSelection(state);
}

void DeleteNonEmptySelectionCommand::BeforeUpdate() {
  // This level stays open after the method returns and is closed in AfterUpdate; batchOpen_
  // records that it is owed.
  DocumentModel()->BeginUpdate();
  batchOpen_ = true;
  Selection& selection = *DocumentModel()->GetSelection();
  PieceTable& story = *ActivePieceTable();
  // Captured before the cut, while the selected text still exists, one position past the
  // selection's lower end and held to the story's end.
  if (RestoreInputPositionFormatting)
    initialInputPosition_ = CaretPosition()->CreateInputPosition(
        std::min(selection.NormalizedStart() + 1, story.DocumentEndLogPosition()));
  selectedTable_ = nullptr;
  // The cast gives null when the selected cells are held as another kind of object, and the
  // selection then counts as no whole table.
  const auto* cells = dynamic_cast<const SelectedCellsCollection*>(selection.SelectedCells());
  if (cells && cells->IsNotEmpty()) {
    TableCell* first = cells->First()->StartCell();
    TableCell* last = cells->Last()->EndCell();
    if (first && last && first->GetTable() == last->GetTable()) {
      Table* table = first->GetTable();
      // The table counts as wholly selected when the selection runs from the first cell of its
      // first row to the last cell of its last row; anything less leaves selectedTable_ null.
      if (first == table->Rows().First()->FirstCell() && last == table->Rows().Last()->LastCell())
        selectedTable_ = table;
    }
  }
}

void DeleteNonEmptySelectionCommand::DeleteRange(int32_t logPosition, int32_t length,
                                                 bool documentLastParagraphSelected) {
  // A wholly selected table is cut in the backspace form, other selections in the plain one.
  DeleteRangeCore(logPosition, length, documentLastParagraphSelected, selectedTable_ != nullptr);
}

void DeleteNonEmptySelectionCommand::AfterUpdate() {
  PieceTable& story = *ActivePieceTable();
  // Runs while the batch is still open, so dropping the emptied table belongs to the same change
  // as the cut. The Contains test skips a table that has already left the story.
  if (selectedTable_ && selectedTable_->Rows().Count() == 0 &&
      story.Tables().Contains(selectedTable_))
    story.DeleteTableFromTableCollection(selectedTable_);
  // Cleared so that a later run cannot act on a table that may be gone.
  selectedTable_ = nullptr;
  if (batchOpen_) {
    // The flag drops before the batch closes, so a second call does not close a level that is no
    // longer open.
    batchOpen_ = false;
    DocumentModel()->EndUpdate();
  }
  // Gives the caret's input position the formatting saved before the cut, so text typed next can
  // look like the text it replaces.
  if (RestoreInputPositionFormatting && initialInputPosition_)
    CaretPosition()->GetInputPosition().CopyFormattingFrom(*initialInputPosition_);
}

void DeleteNonEmptySelectionCommandKeepSingleImage::ExecuteCore() {
  const Selection& selection = *DocumentModel()->GetSelection();
  // One position in either direction: the length is negative for a selection made backwards.
  if (selection.Length() == 1 || selection.Length() == -1) {
    // The picture under the selection's lower end, whichever way it was made.
    PieceTable& story = *ActivePieceTable();
    TextRunBase* run = story.Runs().GetItem(
        DocumentModelPosition::FromLogPosition(&story, selection.NormalizedStart()).RunIndex);
    const auto* anchor = dynamic_cast<FloatingObjectAnchorRun*>(run);
    // A floating object counts only when its content is a picture; other anchors are deleted like
    // text.
    if (dynamic_cast<InlinePictureRun*>(run) || (anchor && anchor->PictureContent())) {
      ShrinkSelectionToStartCommand shrink(RichTextControl());
      const std::shared_ptr<ICommandUIState> state = shrink.CreateDefaultCommandUIState();
      shrink.UpdateUIState(*state);
      if (state->Enabled()) shrink.ExecuteCore();
      // A single picture is kept whether or not the shrink command was enabled; only the selection
      // may change.
      return;
    }
  }
  DeleteNonEmptySelectionCommand::ExecuteCore();
}

void DeleteSelectionKeepLastParagraphCommand::DeleteRange(int32_t logPosition, int32_t length,
                                                          bool documentLastParagraphSelected) {
  PieceTable& story = *ActivePieceTable();
  const int32_t lastCharacter = std::min(logPosition + length - 1, story.DocumentEndLogPosition());
  const int32_t index = story.FindParagraphIndex(lastCharacter);
  Paragraph& paragraph = ParagraphOf(story, index);
  const Paragraph& storyLast = ParagraphOf(story, story.Paragraphs().Count() - 1);
  // With a paragraph from 0 to 10, a range of length 11 from 0 shrinks to 10 and the mark at 10
  // stays. Marks in cells are not held back here. When the range reached the story's end and the
  // last paragraph is empty, the mark before it goes too, so no extra empty paragraph remains.
  if (paragraph.EndLogPosition() == logPosition + length - 1 && !paragraph.GetCellCore() &&
      (!documentLastParagraphSelected || storyLast.Length() >= 2))
    length = std::max(0, length - 1);
  DeleteNonEmptySelectionCommand::DeleteRange(logPosition, length, documentLastParagraphSelected);
}

// The keys.

DeleteCommand::DeleteCommand(IRichTextControl* control) : DeleteMultiCommandBase(control) {
  // Called from this constructor because a virtual call made while the base is being built would
  // not reach this class's CreateCommands.
  Initialize();
}

void DeleteCommand::CreateCommands() {
  // The order of the list matters: the command for a field beside the caret stands ahead of the
  // one that deletes.
  Commands().push_back(std::make_unique<SelectFieldNextToCaretCommand>(RichTextControl()));
  Commands().push_back(std::make_unique<DeleteCoreCommand>(RichTextControl()));
}

DeleteBackCommand::DeleteBackCommand(IRichTextControl* control) : DeleteMultiCommandBase(control) {
  Initialize();
}

void DeleteBackCommand::CreateCommands() {
  // Backspace looks for the field before the caret, as its deletion goes that way.
  Commands().push_back(std::make_unique<SelectFieldPrevToCaretCommand>(RichTextControl()));
  Commands().push_back(std::make_unique<DeleteBackCoreCommand>(RichTextControl()));
}

DeleteWordCommand::DeleteWordCommand(IRichTextControl* control) : DeleteMultiCommandBase(control) {
  Initialize();
}

void DeleteWordCommand::CreateCommands() {
  Commands().push_back(std::make_unique<SelectFieldNextToCaretCommand>(RichTextControl()));
  // Differs from the plain Delete key only in its core, which cuts up to a word's end.
  Commands().push_back(std::make_unique<DeleteWordCoreCommand>(RichTextControl()));
}

DeleteWordBackCommand::DeleteWordBackCommand(IRichTextControl* control)
    : DeleteMultiCommandBase(control) {
  Initialize();
}

void DeleteWordBackCommand::CreateCommands() {
  Commands().push_back(std::make_unique<SelectFieldPrevToCaretCommand>(RichTextControl()));
  Commands().push_back(std::make_unique<DeleteWordBackCoreCommand>(RichTextControl()));
}

// Backspace.

void BackSpaceKeyCommand::UpdateUIStateCore(ICommandUIState& state) {
  state.SetEnabled(IsEditable());
  state.SetVisible(true);
}

bool BackSpaceKeyCommand::IsCaretAtCellBoundary() const {
  const Selection& selection = *DocumentModel()->GetSelection();
  if (selection.Length() != 0) return false;
  PieceTable& story = *ActivePieceTable();
  const int32_t caret = selection.NormalizedStart();
  TableCell* cell = CellOf(story, caret);
  // A caret at the very start of a cell is a boundary even when the cell before it, or the text
  // above the table, is what Backspace would reach.
  if (cell && ParagraphOf(story, cell->StartParagraphIndex()).LogPosition() == caret) return true;
  // Also catches the caret just below a table: its own cell is null, while the position before it
  // lies in the last cell. At position 0 the caret is compared with itself, which is no boundary.
  return CellOf(story, std::max(0, caret - 1)) != cell;
}

void BackSpaceKeyCommand::ExecuteCore() {
  const Selection& selection = *DocumentModel()->GetSelection();
  PieceTable& story = *ActivePieceTable();
  const Paragraph& paragraph =
      ParagraphOf(story, story.FindParagraphIndex(selection.NormalizedStart()));
  // At the start of an indented paragraph outside lists, Backspace first takes back indent; text
  // is joined only once both the left and the first-line indent are gone. This is tested before
  // the cell boundary, so it works at the start of a cell too.
  if (selection.Length() == 0 && selection.NormalizedStart() == paragraph.LogPosition() &&
      !paragraph.IsInList() &&
      (paragraph.LeftIndent() != 0 ||
       (paragraph.FirstLineIndentType() != RichTextParagraphFirstLineIndent::None &&
        paragraph.FirstLineIndent() != 0))) {
    DecrementParagraphIndentCommand decrease(RichTextControl());
    const std::shared_ptr<ICommandUIState> state = decrease.CreateDefaultCommandUIState();
    decrease.ForceExecute(*state);
    return;
  }
  // Does nothing here, so that Backspace cannot join text across the edge of a cell.
  if (IsCaretAtCellBoundary()) return;
  DeleteBackCommand back(RichTextControl());
  const std::shared_ptr<ICommandUIState> state = back.CreateDefaultCommandUIState();
  back.ForceExecute(*state);
}

// Tab stops.

void DeleteTabAtParagraphCommand::UpdateUIStateCore(ICommandUIState& state) {
  ApplyCapabilityRestriction(state, DocumentModel()->DocumentCapabilities()->ParagraphTabs());
  // Must follow the capability restriction, which overwrites both flags.
  ApplyProtectionToParagraphs(state);
}

void DeleteTabAtParagraphCommand::ForceExecute(ICommandUIState&) {
  for (SimpleParagraph* simple : DocumentModel()->GetSelection()->GetSelectedParagraphs()) {
    auto& paragraph = static_cast<Paragraph&>(*simple);
    const std::unique_ptr<TabFormattingInfo> effective = paragraph.GetTabs();
    const std::vector<TabInfo>& stops = effective->List();
    // Paragraphs without this stop are passed over, so they do not get their own tabs rewritten.
    if (std::none_of(stops.begin(), stops.end(), [&](const TabInfo& t) { return t.SameAs(tab_); }))
      continue;
    std::unique_ptr<TabFormattingInfo> own = paragraph.GetOwnTabs();
    own->Remove(tab_);
    // A stop of the style is cancelled here by a deleted stop at its position.
    if (ParagraphStyle* style = paragraph.GetParagraphStyle()) {
      const std::unique_ptr<TabFormattingInfo> styleTabs = style->GetTabs();
      const std::vector<TabInfo>& list = styleTabs->List();
      // The style is left alone, since other paragraphs may use it. If the stop came only from the
      // style, Remove had nothing to take, and the deleted stop added here is what hides it.
      if (std::any_of(list.begin(), list.end(), [&](const TabInfo& t) { return t.SameAs(tab_); }))
        own->Add(TabInfo::Create(tab_.Position, tab_.Alignment, tab_.Leader, true, false));
    }
    paragraph.SetOwnTabs(*own);
  }
}

// Only the commands behind keys get an id entry in this batch; the cores are built directly by the
// commands that list them.
void RegisterDeleteCommands(CommandTable& table) {
  table.RegisterCommand<DeleteCommand>();
  table.RegisterCommand<BackSpaceKeyCommand>();
  table.RegisterCommand<DeleteWordCommand>();
  table.RegisterCommand<DeleteWordBackCommand>();
}

}  // namespace qv::wp
