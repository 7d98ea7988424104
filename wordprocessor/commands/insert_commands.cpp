// The insert commands over the story's insertions.
#include "wordprocessor/commands/insert_commands.h"

#include <algorithm>

#include "core/stream.h"
#include "wordprocessor/commands/caret_position.h"
#include "wordprocessor/commands/character_formatting_commands.h"
#include "wordprocessor/commands/command_table.h"
#include "wordprocessor/layout/boxes/boxes.h"
#include "wordprocessor/layout/view/rich_text_view.h"
#include "wordprocessor/model/editing/selected_table_cells.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/options/import_export_options.h"
#include "wordprocessor/model/pictures/office_image.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/inline_object_runs.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/model/story/visible_text_filter.h"
#include "wordprocessor/model/styles/styles.h"
#include "wordprocessor/model/tables/table.h"

namespace qv::wp {

using Level = DocumentLayoutDetailsLevel;

namespace {

// The cast is unchecked, so the index must be a valid one. Callers take it from a lookup or step
// to a neighbour they know is there, as index + 1 just after a split.
Paragraph& InsertParagraphAt(PieceTable& story, int32_t index) {
  return *static_cast<Paragraph*>(story.Paragraphs().GetItem(index));
}

// Null for a paragraph outside tables; callers use it as the test for being in a table.
TableCell* InsertCellOf(const Paragraph& paragraph) {
  return static_cast<TableCell*>(paragraph.GetCellCore());
}

}  // namespace

// The inner commands.

DocumentLayoutDetailsLevel InsertObjectCommandBase::CaretDetailsLevelBeforeMove() const {
  // No layout is asked for before the insertion. The picture command overrides this, as it
  // measures the caret's column.
  return Level::None;
}

bool InsertObjectCommandBase::IsMoveEnabled(const DocumentModelPosition&) {
  return IsEditable() && CanEditSelection();
}

// The batch is closed on both paths, so a throwing insertion leaves no open update behind.
// Formatting is completed after EndUpdate, and not at all when the insertion threw.
void InsertObjectCommandBase::PerformModifyModel() {
  wp::DocumentModel& model = *DocumentModel();
  model.BeginUpdate();
  try {
    ModifyModelCore();
  } catch (...) {
    model.EndUpdate();
    throw;
  }
  model.EndUpdate();
  ActiveView()->EnsureFormattingCompleteForSelection();
}

// Null sends the caller to the insertion by plain log position. That is the case with a selection
// that is not empty, without a caret, or when a source other than the keyboard finds no input
// position already there.
InputPosition* InsertObjectCommandBase::TypingPosition() {
  if (DocumentModel()->GetSelection()->Length() != 0) return nullptr;
  wp::CaretPosition* caret = CaretPosition();
  if (!caret) return nullptr;
  if (GetCommandSourceType() == CommandSourceType::Keyboard) return &caret->GetInputPosition();
  return caret->TryGetInputPosition();
}

// Both callers run this before they insert, so the request names the run at the selection's end as
// it was before the new content. The end is cut to the story's last position, since the run lookup
// needs a position inside the story.
void InsertObjectCommandBase::RequestAutoCorrect() {
  PieceTable& story = *ActivePieceTable();
  const int32_t run =
      DocumentModelPosition::FromLogPosition(
          &story, std::min(DocumentModel()->GetSelection()->End(), story.DocumentEndLogPosition()))
          .RunIndex;
  story.ApplyChangesCore({DocumentModelChangeAction::ApplyAutoCorrect}, run, run);
}

// A command whose source was left Unknown inserts its text without asking for auto-correct.
bool InsertTextCoreBaseCommand::ShouldApplyAutoCorrect() const {
  return GetCommandSourceType() != CommandSourceType::Unknown;
}

void InsertTextCoreBaseCommand::ModifyModelCore() {
  PieceTable& story = *ActivePieceTable();
  const int32_t end =
      std::min(DocumentModel()->GetSelection()->End(), story.DocumentEndLogPosition());
  const int32_t run = DocumentModelPosition::FromLogPosition(&story, end).RunIndex;
  // Where the caret may not stand before the run, nothing is inserted and no auto-correct is
  // requested.
  if (!story.Runs().GetItem(run)->CanPlaceCaretBefore()) return;
  if (ShouldApplyAutoCorrect()) RequestAutoCorrect();
  InsertTextCore();
}

void InsertTextCoreBaseCommand::InsertTextCore() {
  const core::String text = GetInsertedText();
  if (text.empty()) return;
  PieceTable& story = *ActivePieceTable();
  const bool forceVisible = ForceVisible();
  const int32_t length = static_cast<int32_t>(text.size());
  // With resetMerging, merging is reset on both sides of the insertion: the first reset keeps the
  // text from joining the run before it, the second keeps later text from joining this one. A page
  // break stays alone in its run that way.
  const bool resetMerging = ResetMergingAroundInsert();
  if (resetMerging) DocumentModel()->ResetMerging();
  if (InputPosition* input = TypingPosition()) {
    // Read before the insertion, so that AfterInsertText gets the place where the new text begins,
    // whatever the insertion does to the input position.
    const int32_t position = input->LogPosition();
    story.InsertText(*input, text, forceVisible);
    if (resetMerging) DocumentModel()->ResetMerging();
    AfterInsertText(position, length);
  } else {
    const int32_t position = DocumentModel()->GetSelection()->End();
    story.InsertText(position, text, forceVisible);
    if (resetMerging) DocumentModel()->ResetMerging();
    AfterInsertText(position, length);
  }
}

void InsertTextCoreCommand::UpdateUIStateCore(ICommandUIState& state) {
  InsertTextCoreBaseCommand::UpdateUIStateCore(state);
  // Narrows the base's answer and does not widen it: a state already disabled stays so, and an
  // empty text disables an enabled one.
  if (state.Enabled()) state.SetEnabled(IsEditable() && !text_.empty());
  ApplyProtectionToSelection(state);
}

// Walks the runs from the position on and adds up their lengths until `length` is reached or a run
// comes that may not be overwritten. The result lies between 0 and `length`.
int32_t OvertypeTextCoreCommand::GetOverwriteLength(int32_t logPosition, int32_t length) const {
  PieceTable& story = *ActivePieceTable();
  const DocumentModelPosition start = DocumentModelPosition::FromLogPosition(
      &story, std::min(logPosition, story.DocumentEndLogPosition()));
  // Starts below zero by the part of the first run that lies before the position. At 13 in a run
  // that starts at 10 and has 4 characters, the sum goes from -3 to 1: one character of that run
  // is left to overwrite.
  int32_t sum = -(logPosition - start.RunStartLogPosition);
  for (int32_t i = start.RunIndex; i < story.Runs().Count() && sum < length; ++i) {
    const TextRunBase* run = story.Runs().GetItem(i);
    // An exact type test: a class derived from TextRun does not pass as text and stops the walk.
    // Inline objects are tested by dynamic_cast, so their derived classes do pass.
    const bool text = typeid(*run) == typeid(TextRun) || typeid(*run) == typeid(SpecialTextRun);
    if (!text && !dynamic_cast<const InlineObjectRun*>(run)) break;
    sum += run->Length();
  }
  // The sum can overshoot, as whole runs are added: 1 and then a run of 6 gives 7, cut to 5 for
  // five typed characters. It can also be negative, when the first run already stops the walk in
  // its middle; that counts as 0.
  return std::max(0, std::min(sum, length));
}

// The new text is in place by now, so the old characters begin at logPosition + length. Two
// characters typed at 5 take 5 and 6, and up to two old ones are deleted from 7 on.
void OvertypeTextCoreCommand::AfterInsertText(int32_t logPosition, int32_t length) {
  const int32_t overwrite = GetOverwriteLength(logPosition + length, length);
  if (overwrite > 0)
    ActivePieceTable()->DeleteContent(logPosition + length, overwrite, false, false, false, true,
                                      false);
}

bool OvertypeTextCoreCommand::CanEditSelection() {
  if (!InsertTextCoreCommand::CanEditSelection()) return false;
  // Nothing is inserted yet here, so the characters to be overwritten still begin at the
  // selection's end, without the shift by the text's length that AfterInsertText needs. The range
  // checked is the one that would be deleted.
  const int32_t end = DocumentModel()->GetSelection()->End();
  return ActivePieceTable()->CanEditRangeLength(
      end, GetOverwriteLength(end, static_cast<int32_t>(Text().size())));
}

void InsertBreakCoreCommandBase::UpdateUIStateCore(ICommandUIState& state) {
  InsertSpecialCharacterCommandBase::UpdateUIStateCore(state);
  if (state.Enabled())
    state.SetEnabled(ActivePieceTable() == DocumentModel()->MainPart() &&
                     !IsSelectionEndInTableCell());
}

// Paragraphs.

InsertParagraphCoreCommand::InsertParagraphCoreCommand(IRichTextControl* control)
    : InsertObjectCommandBase(control) {}

// Defined here because the header only forward-declares InputPosition, and unique_ptr needs the
// complete type to delete it.
InsertParagraphCoreCommand::~InsertParagraphCoreCommand() = default;

void InsertParagraphCoreCommand::UpdateUIStateCore(ICommandUIState& state) {
  InsertObjectCommandBase::UpdateUIStateCore(state);
  ApplyCapabilityRestriction(state, DocumentModel()->DocumentCapabilities()->Paragraphs(),
                             state.Enabled());
  ApplyProtectionToSelection(state);
}

// Splits the paragraph first and then repairs what the split leaves: the style of an empty second
// half, and the cell's bounds when the new paragraph belongs before a table. The early returns
// near the end are the usual way out, for a caret that is not at such a table's start.
void InsertParagraphCoreCommand::ModifyModelCore() {
  if (GetCommandSourceType() != CommandSourceType::Unknown) RequestAutoCorrect();
  PieceTable& story = *ActivePieceTable();
  Selection& selection = *DocumentModel()->GetSelection();
  int32_t position = selection.End();
  // Before hidden text at the story's start.
  if (position != 1 && !story.VisibleTextFilter()->IsRunVisible(0) &&
      story.VisibleTextFilter()->GetPrevVisibleLogPosition(
          DocumentModelPosition::FromLogPosition(&story, position), false) == 0)
    position = 0;
  const bool forceVisible = ForceVisible();
  // The position is passed beside the input position because the two can differ once it was moved
  // to 0 above.
  if (InputPosition* input = TypingPosition())
    story.InsertParagraph(*input, position, forceVisible);
  else
    story.InsertParagraph(position, forceVisible);
  // The new mark stands at `position`, so the lookup gives the half before the caret, and index +
  // 1 is the half that was after it.
  const int32_t index = story.FindParagraphIndex(position);
  Paragraph& first = InsertParagraphAt(story, index);
  Paragraph& second = InsertParagraphAt(story, index + 1);
  // An empty new paragraph takes the next style.
  ParagraphStyle* style = first.GetParagraphStyle();
  // Length counts the paragraph mark, so 1 means empty. Enter at the end of a heading gives the
  // new paragraph the heading's next style; Enter in its middle leaves text in the second half,
  // which keeps the style. A style that names itself as next is skipped, so the paragraph's own
  // properties are not reset for nothing.
  if (second.Length() == 1 && style && style->NextParagraphStyle() &&
      style->NextParagraphStyle() != style) {
    // Reset before the style is set, so that settings carried over by the split do not mix with
    // the next style.
    second.GetParagraphProperties().ResetAllUse();
    second.SetParagraphStyleIndex(
        DocumentModel()->ParagraphStyles().IndexOf(style->NextParagraphStyle()));
  }
  // Enter at the start of a table that nothing precedes: the paragraph goes before it.
  TableCell* cell = InsertCellOf(first);
  // A position past the first half's start means there was text before the caret: an ordinary
  // split inside the cell, with nothing to move out.
  if (position != first.LogPosition() || !cell) return;
  Table* table = cell->GetTable();
  // Three cases put the paragraph before the table: it is the story's first, it is the first of
  // the parent cell, or the paragraph before it ends another table of the same nesting level. The
  // level test leaves out a deeper table that happens to end just before this cell's text.
  bool before = index == 0;
  if (!before && table->ParentCell()) before = table->ParentCell()->StartParagraphIndex() == index;
  if (!before && index > 0) {
    TableCell* previous = InsertCellOf(InsertParagraphAt(story, index - 1));
    before = previous && previous->GetTable() != table &&
             previous->GetTable()->NestedLevel() == table->NestedLevel();
  }
  if (!before) return;
  SelectionItem& item = *selection.ActiveSelection();
  // Both ends go back over the one-character mark, so the caret stands in the paragraph that
  // leaves the cell and not in the cell.
  item.SetStart(item.Start() - 1);
  item.SetEnd(item.End() - 1);
  // The cell gives up its first paragraph. With index 0, paragraph 0 is now outside the table and
  // the cell starts at paragraph 1.
  story.ChangeCellStartParagraphIndex(cell, index + 1);
  // The paragraph was split from one in the cell's list; outside the table it must not count as an
  // item of that list.
  if (first.IsInList()) story.RemoveNumberingFromParagraph(&first);
}

// A clone, as the caret's own input position may change with the insertion. AfterUpdate gives its
// formatting back.
void InsertParagraphCoreCommand::BeforeUpdate() {
  if (wp::CaretPosition* caret = CaretPosition())
    oldInputPosition_ = InputPosition::Clone(&caret->GetInputPosition());
}

// The caret is updated first, so the formatting goes to the input position at the new place.
// Without a caret before or after the insertion there is nothing to restore.
void InsertParagraphCoreCommand::AfterUpdate() {
  wp::CaretPosition* caret = CaretPosition();
  if (!caret || !oldInputPosition_) return;
  caret->Update(Level::Character);
  caret->GetInputPosition().CopyFormattingFrom(*oldInputPosition_);
}

void InsertParagraphIntoNonEmptyParagraphCoreCommand::UpdateUIStateCore(ICommandUIState& state) {
  InsertParagraphCoreCommand::UpdateUIStateCore(state);
  if (!state.Enabled()) return;
  PieceTable& story = *ActivePieceTable();
  const int32_t position = CaretPosition() ? CaretPosition()->GetInputPosition().LogPosition()
                                           : DocumentModel()->GetSelection()->End();
  // Length includes the mark: 1 is an empty paragraph and disables the command, 2 is one character
  // and its mark. A page or column break then goes into the empty paragraph without another one
  // made before it.
  state.SetEnabled(InsertParagraphAt(story, story.FindParagraphIndex(position)).Length() > 1);
}

// Table split.

TableCell* SplitTableCommand::TopLeftSelectedCell() const {
  // Null means there is nothing to split: the selection is not within one table, or its corner
  // cells cannot be found.
  const Selection& selection = *DocumentModel()->GetSelection();
  if (!selection.IsWholeSelectionInOneTable()) return nullptr;
  const auto* cells = dynamic_cast<const SelectedCellsCollection*>(selection.SelectedCells());
  // A caret in a cell: the structure holds that cell alone.
  if (!cells)
    return selection.SelectedCells() ? selection.SelectedCells()->FirstSelectedCell() : nullptr;
  const SelectedCellsIntervalInRow* top = cells->NormalizedFirst();
  const SelectedCellsIntervalInRow* bottom = cells->NormalizedLast();
  TableCell* topLeft = top ? top->NormalizedStartCell() : nullptr;
  TableCell* bottomRight = bottom ? bottom->NormalizedEndCell() : nullptr;
  // The corners must lie in the same table. One corner in a nested table and the other in the
  // outer one give no single row to split at.
  if (!topLeft || !bottomRight || topLeft->GetTable() != bottomRight->GetTable()) return nullptr;
  return topLeft;
}

void SplitTableCommand::UpdateUIStateCore(ICommandUIState& state) {
  ApplyCapabilityRestriction(state, DocumentModel()->DocumentCapabilities()->Tables(),
                             TopLeftSelectedCell() != nullptr);
  ApplyProtectionToParagraphs(state);
}

void SplitTableCommand::SplitAtSelectionStart() {
  // Opens no batch of its own: ExecuteCore and the section break command both call it inside
  // theirs.
  TableCell* cell = TopLeftSelectedCell();
  if (!cell) return;
  PieceTable& story = *ActivePieceTable();
  TableRow* row = cell->Row();
  // Taken before the split, from the row's first cell and not the selected one, because the split
  // runs along the whole row. A selection that starts in the third cell still leaves the caret
  // where the row began.
  const int32_t position =
      InsertParagraphAt(story, row->FirstCell()->StartParagraphIndex()).LogPosition();
  story.SplitTable(story.Tables().IndexOf(cell->GetTable()), row->IndexInTable(), ForceVisible());
  // The caret where the row started; the cell structure made anew there.
  Selection& selection = *DocumentModel()->GetSelection();
  selection.ClearMultiSelection(0);
  selection.SetStart(position);
  selection.SetEnd(position);
  selection.SetStartCell(position);
}

void SplitTableCommand::ExecuteCore() {
  wp::DocumentModel& model = *DocumentModel();
  model.BeginUpdate();
  try {
    SplitAtSelectionStart();
  } catch (...) {
    model.EndUpdate();
    throw;
  }
  model.EndUpdate();
}

// Section breaks.

void InsertSectionBreakCoreCommand::UpdateUIStateCore(ICommandUIState& state) {
  InsertParagraphCoreCommand::UpdateUIStateCore(state);
  if (state.Enabled())
    state.SetEnabled(ActivePieceTable() == DocumentModel()->MainPart() &&
                     !IsSelectionEndInTableCell());
  ApplyCapabilityRestriction(state, DocumentModel()->DocumentCapabilities()->Sections(),
                             state.Enabled());
  ApplyProtectionToSections(state);
}

// Replaces the base's insertion entirely: no auto-correct request, no next style and no moving out
// of a table. The base's saving and restoring of the typing formatting still apply.
void InsertSectionBreakCoreCommand::ModifyModelCore() {
  SplitTableCommand split(RichTextControl());
  if (split.CanExecute()) split.SplitAtSelectionStart();
  PieceTable& story = *ActivePieceTable();
  // Read after the split, which moves the caret between the two tables.
  const int32_t position = DocumentModel()->GetSelection()->End();
  if (position < 0 || position > story.DocumentEndLogPosition()) return;
  // The caret can still be in a cell after the split, as when the table was nested in another. No
  // section is inserted there.
  if (InsertCellOf(InsertParagraphAt(story, story.FindParagraphIndex(position)))) return;
  DocumentModel()->InsertSection(position, false);
  // The break takes the place at `position`, so position + 1 is in the section after it, and that
  // one gets the start type. For a break at 20 the section is looked up at 21; the section before
  // the break keeps its own type.
  const int32_t index = DocumentModel()->FindSectionIndex(position + 1);
  if (index < 0) return;
  static_cast<Section*>(DocumentModel()->Sections()->Items(index))
      ->GeneralSettings()
      .SetStartType(GetSectionStartType());
}

// Symbols.

std::shared_ptr<ICommandUIState> InsertSymbolCoreCommand::CreateDefaultCommandUIState() {
  // The outer command asks the insertion for its state object, so this type is what lets the check
  // in UpdateUIStateCore pass.
  return std::make_shared<InsertSymbolCommandUIState>();
}

void InsertSymbolCoreCommand::UpdateUIStateCore(ICommandUIState& state) {
  // Another kind of state carries no symbol, so there would be nothing to insert.
  if (!dynamic_cast<InsertSymbolCommandUIState*>(&state)) {
    state.SetEnabled(false);
    return;
  }
  InsertTextCoreBaseCommand::UpdateUIStateCore(state);
}

void InsertSymbolCoreCommand::ForceExecute(ICommandUIState& state) {
  auto* symbol = dynamic_cast<InsertSymbolCommandUIState*>(&state);
  if (!symbol) return;
  // Stored before the base runs, since both GetInsertedText and AfterUpdate read it during that
  // call.
  symbol_ = symbol->Value;
  InsertTextCoreBaseCommand::ForceExecute(state);
}

void InsertSymbolCoreCommand::AfterInsertText(int32_t logPosition, int32_t length) {
  // Remembers where the symbol begins. The initial -1 tells AfterUpdate that no text was inserted.
  endBefore_ = logPosition;
  (void)length;
}

void InsertSymbolCoreCommand::AfterUpdate() {
  Selection& selection = *DocumentModel()->GetSelection();
  // A selection end still at the symbol's start means the caret did not move past it, so end - 1
  // would select the character before the symbol.
  if (endBefore_ < 0 || symbol_.FontName.empty() || selection.End() == endBefore_) return;
  // The symbol alone takes the font; the caret returns after it.
  const int32_t end = selection.End();
  const bool usePrevious = selection.UsePreviousBoxBounds();
  // The symbol is one character long: inserted at 7 it leaves the caret at 8, and 7 to 8 is
  // selected for the font command.
  selection.SetStart(end - 1);
  ChangeFontNameCommand font(RichTextControl());
  if (font.CanExecute()) {
    DefaultValueBasedCommandUIState<core::String> value(symbol_.FontName);
    font.ForceExecute(value);
  }
  // Runs whether or not the font could be changed, so the symbol does not stay selected. The flag
  // saved above is put back in the same selection batch.
  selection.BeginUpdate();
  selection.SetStart(end);
  selection.SetEnd(end);
  selection.SetUsePreviousBoxBounds(usePrevious);
  selection.EndUpdate();
}

// Pictures.

InsertPictureCoreCommand::InsertPictureCoreCommand(IRichTextControl* control)
    : InsertObjectCommandBase(control) {}

// Defined here, where the image and stream types held through unique_ptr are complete; the header
// only forward-declares them.
InsertPictureCoreCommand::~InsertPictureCoreCommand() = default;

// CalculateImageScale reads the column's bounds, so the layout must be known at least that far.
DocumentLayoutDetailsLevel InsertPictureCoreCommand::CaretDetailsLevelBeforeMove() const {
  return Level::Column;
}

void InsertPictureCoreCommand::SetImportSource(std::unique_ptr<ImageImportSource> source) {
  importSource_ = std::move(source);
}

// A picture already read is kept, so the call in ModifyModelCore does not read the stream again
// after the outer command's check. A failure is not remembered, and the next call tries again.
bool InsertPictureCoreCommand::LoadImage() {
  if (image_) return true;
  if (importSource_) image_ = ReadImportedImage(*DocumentModel(), *importSource_);
  return image_ != nullptr;
}

std::unique_ptr<OfficeImageReference> InsertPictureCoreCommand::ReadImportedImage(
    wp::DocumentModel& model, ImageImportSource& source) {
  if (!source.Importer || !source.Stream) return nullptr;
  // An importer that throws is treated like one that finds no picture: the caller sees null in
  // both cases.
  try {
    const std::unique_ptr<IImporterOptions> options = source.Importer->SetupLoading();
    std::unique_ptr<OfficeImageReference> image =
        source.Importer->LoadDocument(model, *source.Stream, *options);
    if (image) image->SetUri(source.FileName);
    return image;
  } catch (...) {
    return nullptr;
  }
}

int32_t InsertPictureCoreCommand::CalculateImageScale() {
  return image_ ? CalculateImageScale(*this, *image_) : 100;
}

int32_t InsertPictureCoreCommand::CalculateImageScale(RichTextCaretBasedCommand& command,
                                                      const OfficeImageReference& image) {
  wp::CaretPosition* caret = command.CaretPosition();
  // Without a caret or a laid-out column there is nothing to fit into, so the picture keeps its
  // full size.
  if (!caret || !caret->Update(Level::Column) || !caret->LayoutPosition().IsValid(Level::Column))
    return 100;
  const DocumentLayoutPosition& layout = caret->LayoutPosition();
  core::Rect bounds = layout.Column->Bounds;
  // Outside the main story the column may be very low, so at least a third of the page's client
  // height is allowed. With a client height of 900, a column 50 high counts as 300.
  if (command.ActivePieceTable() != command.DocumentModel()->MainPart() && layout.Page)
    bounds.Bottom = bounds.Top + std::max(bounds.Height(), layout.Page->ClientBounds.Height() / 3);
  const auto* converter = command.DocumentModel()->ToDocumentLayoutUnitConverter();
  const int32_t width = converter->ToModelUnits(bounds.Width());
  const int32_t height = converter->ToModelUnits(bounds.Height());
  const core::Size size = image.GetSizeInTwips();
  // The tighter side decides, with 100 as the cap, so a picture is not enlarged. For 9000 by 12000
  // available and a picture of 12000 by 6000 the sides give 75 and 200, so 75. The division rounds
  // down, which keeps the picture inside, and a zero side is taken as 1 to avoid dividing by zero.
  const int32_t scale = std::min(
      {width * 100 / std::max(1, size.Width), height * 100 / std::max(1, size.Height), 100});
  // Rounding down can reach 0: 50 available for a width of 9000 gives 0, which is raised to 1
  // percent.
  return std::max(1, scale);
}

void InsertPictureCoreCommand::ModifyModelCore() {
  if (!importSource_ || !LoadImage()) return;
  const int32_t scale = ActiveViewType() == RichTextViewType::Simple ? 100 : CalculateImageScale();
  ActivePieceTable()->InsertInlinePicture(DocumentModel()->GetSelection()->End(), *image_, scale,
                                          scale, ForceVisible());
}

// Tab stops.

void InsertTabToParagraphCommand::UpdateUIStateCore(ICommandUIState& state) {
  ApplyCapabilityRestriction(state, DocumentModel()->DocumentCapabilities()->ParagraphTabs());
  ApplyProtectionToParagraphs(state);
}

// Widened to the paragraph's start, since tab stops belong to whole paragraphs.
DocumentModelPosition InsertTabToParagraphCommand::CalculateStartPosition(const SelectionItem& item,
                                                                          bool) {
  PieceTable& story = *ActivePieceTable();
  return DocumentModelPosition::FromParagraphStart(
      &story,
      story.FindParagraphIndex(std::min(item.NormalizedStart(), story.DocumentEndLogPosition())));
}

DocumentModelPosition InsertTabToParagraphCommand::CalculateEndPosition(const SelectionItem& item,
                                                                        bool) {
  PieceTable& story = *ActivePieceTable();
  // The last selected character decides, not the position after it. A selection from 10 to 20 with
  // a paragraph starting at 20 ends at 19 and leaves that paragraph out. For a caret at 10 the
  // maximum keeps 10 instead of 9.
  const int32_t end = std::min(std::max(item.NormalizedStart(), item.NormalizedEnd() - 1),
                               story.DocumentEndLogPosition());
  return DocumentModelPosition::FromParagraphEnd(&story, story.FindParagraphIndex(end));
}

DocumentModelChangeActions InsertTabToParagraphCommand::ModifyRange(
    const DocumentModelPosition& start, const DocumentModelPosition& end, ICommandUIState&) {
  PieceTable& story = *ActivePieceTable();
  const int32_t first = story.FindParagraphIndex(start.LogPosition);
  const int32_t last =
      story.FindParagraphIndex(std::min(end.LogPosition, story.DocumentEndLogPosition()));
  for (int32_t i = first; i <= last; ++i) {
    Paragraph& paragraph = InsertParagraphAt(story, i);
    // The tabs come as a separate object, so the added stop reaches the paragraph through
    // SetOwnTabs.
    std::unique_ptr<TabFormattingInfo> tabs = paragraph.GetOwnTabs();
    tabs->Add(tab_);
    paragraph.SetOwnTabs(*tabs);
  }
  return {};
}

void InsertBreakCommand::UpdateUIStateCore(ICommandUIState& state) {
  ApplyCapabilityRestriction(state, DocumentModel()->DocumentCapabilities()->Sections());
  ApplyProtectionToSections(state);
}

// The outer commands.

void TransactedInsertObjectCommand::CreateCommands() {
  // The order matters: GetInsertCommand finds the insertion by its index, 1 here. The page and
  // column breaks put a paragraph command between the two and look at index 2 instead.
  Commands().push_back(CreateDeleteCommand());
  AddInsertCommand();
}

std::unique_ptr<Command> TransactedInsertObjectCommand::CreateDeleteCommand() {
  std::unique_ptr<DeleteNonEmptySelectionCommand> command;
  if (KeepLastParagraph())
    command = std::make_unique<DeleteSelectionKeepLastParagraphCommand>(RichTextControl());
  else
    command = std::make_unique<DeleteNonEmptySelectionCommand>(RichTextControl());
  command->RestoreInputPositionFormatting = true;
  return command;
}

void TransactedInsertObjectCommand::AddInsertCommand() {
  Commands().push_back(CreateInsertCommand());
}

Command* TransactedInsertObjectCommand::GetInsertCommand() const {
  return Commands().size() >= 2 ? Commands()[1].get() : nullptr;
}

// The answer is the insertion's alone. The deletion has nothing to do at a plain caret, and that
// must not disable the command. The insertion gets a state of its own making, as the symbol
// command accepts no other kind, and enabled and visible are copied back.
void TransactedInsertObjectCommand::UpdateUIState(ICommandUIState& state) {
  Command* insert = GetInsertCommand();
  if (!insert) {
    TransactedMultiCommand::UpdateUIState(state);
    return;
  }
  const std::shared_ptr<ICommandUIState> own = insert->CreateDefaultCommandUIState();
  insert->UpdateUIState(*own);
  state.SetEnabled(own->Enabled());
  state.SetVisible(own->Visible());
}

core::String TransactedInsertObjectCommand::GetObjectDescription() const {
  Command* insert = GetInsertCommand();
  // Falls back to the class's own text as long as the insertion has not been created.
  return insert ? insert->GetObjectDescription() : ClassDescription();
}

core::String TransactedInsertObjectCommand::GetObjectMenuCaption() const {
  Command* insert = GetInsertCommand();
  return insert ? insert->GetObjectMenuCaption() : ClassMenuCaption();
}

void InsertPictureCommand::UpdateUIState(ICommandUIState& state) {
  TransactedInsertObjectCommand::UpdateUIState(state);
  ApplyCapabilityRestriction(state, DocumentModel()->DocumentCapabilities()->InlinePictures(),
                             state.Enabled());
  ApplyProtectionToSelection(state);
}

// The dialog and the reading of the picture come before the transaction. A cancelled dialog or an
// unreadable file therefore returns with the selection still in place, since its deletion is the
// first step of the base's ForceExecute.
void InsertPictureCommand::ForceExecute(ICommandUIState& state) {
  auto source = std::make_unique<ImageImportSource>();
  if (!RichTextControl()->ShowImageImportForm(*source)) return;
  InsertPictureCoreCommand& insert = *InsertCommand();
  insert.SetImportSource(std::move(source));
  if (!insert.LoadImage()) {
    RichTextControl()->ShowMessage(u"The specified image is not valid.");
    return;
  }
  TransactedInsertObjectCommand::ForceExecute(state);
}

// Registers the outer commands and the breaks' menu group; the inner commands are created by the
// outer ones. InsertSymbolCommand has the id None and is not among them.
void RegisterInsertCommands(CommandTable& table) {
  table.RegisterCommand<InsertParagraphCommand>();
  table.RegisterCommand<InsertLineBreakCommand>();
  table.RegisterCommand<InsertPageBreakCommand>();
  table.RegisterCommand<InsertColumnBreakCommand>();
  table.RegisterCommand<InsertNonBreakingSpaceCommand>();
  table.RegisterCommand<InsertEnDashCommand>();
  table.RegisterCommand<InsertEmDashCommand>();
  table.RegisterCommand<InsertPictureCommand>();
  table.RegisterCommand<InsertBreakCommand>();
  table.RegisterCommand<InsertSectionBreakNextPageCommand>();
  table.RegisterCommand<InsertSectionBreakOddPageCommand>();
  table.RegisterCommand<InsertSectionBreakEvenPageCommand>();
  table.RegisterCommand<InsertSectionBreakContinuousCommand>();
  table.RegisterCommand<InsertTextCommand>();
  table.RegisterCommand<OvertypeTextCommand>();
}

}  // namespace qv::wp
