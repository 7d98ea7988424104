// The cell alignment commands: the cells gathered from the selected block, their vertical
// alignment set, and their paragraphs aligned through an inner paragraph toggle.
#include "wordprocessor/commands/table_cell_format_commands.h"

#include "wordprocessor/commands/command_table.h"
#include "wordprocessor/model/editing/selected_table_cells.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/sections/section_infos.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_cell_vertical_border_calculator.h"
#include "wordprocessor/model/tables/table_infos.h"

namespace qv::wp {

// The gathering base.

ChangeTableCellsCommandBase::~ChangeTableCellsCommandBase() = default;

DocumentLayoutDetailsLevel ChangeTableCellsCommandBase::CaretDetailsLevelBeforeMove() const {
  return DocumentLayoutDetailsLevel::None;
}

void ChangeTableCellsCommandBase::UpdateUIStateCore(ICommandUIState& state) {
  if (!DocumentModel()->GetSelection()->IsWholeSelectionInOneTable()) {
    state.SetEnabled(false);
    return;
  }
  ApplyCapabilityRestriction(state, DocumentModel()->DocumentCapabilities()->Tables(), true);
  ApplyProtectionToParagraphs(state);
}

void ChangeTableCellsCommandBase::ForceExecute(ICommandUIState& state) {
  executeState_ = &state;
  RichTextSelectionCommand::ForceExecute(state);
  executeState_ = nullptr;
}

void ChangeTableCellsCommandBase::PerformModifyModel() {
  GatherCells();
  DefaultCommandUIState fresh;
  ChangeCells(executeState_ ? *executeState_ : fresh);
}

void ChangeTableCellsCommandBase::ClearGathered() {
  cells_.clear();
  gathered_.clear();
}

void ChangeTableCellsCommandBase::GatherCell(TableCell& cell, const TableCellPositionMarks&) {
  if (gathered_.insert(&cell).second) cells_.push_back(&cell);
}

void ChangeTableCellsCommandBase::GatherCells() {
  ClearGathered();
  if (!DocumentModel()->GetSelection()->IsWholeSelectionInOneTable()) return;
  const std::unique_ptr<SelectedCellsCollection> cells = GetSelectedCells();
  if (!cells || !cells->IsNotEmpty()) return;
  const bool square = cells->IsSquare();
  isSelectedCellsSquare_ = cells->SelectedOnlyOneCell() || square;
  // Top row first, whichever way the block was selected.
  const int32_t count = cells->RowsCount();
  const bool reversed =
      cells->GetItem(0)->Row()->IndexInTable() > cells->GetItem(count - 1)->Row()->IndexInTable();
  for (int32_t n = 0; n < count; ++n) {
    const SelectedCellsIntervalInRow& row = *cells->GetItem(reversed ? count - 1 - n : n);
    const bool top = !square || n == 0;
    const bool bottom = !square || n == count - 1;
    for (int32_t c = row.NormalizedStartCellIndex(); c <= row.NormalizedEndCellIndex(); ++c) {
      TableCell& cell = *row.Row()->Cells().Items(c);
      const bool left = c == row.NormalizedStartCellIndex();
      const bool right = c == row.NormalizedEndCellIndex();
      if (!isSelectedCellsSquare_) {
        GatherCell(cell, {top, bottom, left, right});
        continue;
      }
      const std::vector<TableCell*> group =
          TableCellVerticalBorderCalculator::GetVerticalSpanCells(cell, false);
      if (group.empty()) {
        GatherCell(cell, {top, bottom, left, right});
        continue;
      }
      for (size_t g = 0; g < group.size(); ++g)
        GatherCell(*group[g], {top && g == 0, bottom || (group.size() > 1 && g + 1 == group.size()),
                               left, right});
    }
  }
}

// The paragraph side.

std::vector<SelectionItem*> ToggleTableCellsParagraphAlignmentCommand::GetSelectionItems() {
  return owner_.CellsContentIntervals();
}

bool ToggleTableCellsParagraphAlignmentCommand::IsCheckedValue(
    const RichTextParagraphAlignment& value) const {
  return value == owner_.ParagraphAlignment();
}

std::unique_ptr<ParagraphPropertyModifier<RichTextParagraphAlignment>>
ToggleTableCellsParagraphAlignmentCommand::CreateParagraphModifier(ICommandUIState& state) {
  return std::make_unique<ParagraphAlignmentModifier>(
      state.Checked() ? RichTextParagraphAlignment::Left : owner_.ParagraphAlignment());
}

// The alignments.

ToggleTableCellsContentAlignmentCommandBase::~ToggleTableCellsContentAlignmentCommandBase() =
    default;

void ToggleTableCellsContentAlignmentCommandBase::ClearGathered() {
  ChangeTableCellsCommandBase::ClearGathered();
  contentIntervals_.clear();
}

void ToggleTableCellsContentAlignmentCommandBase::GatherCell(TableCell& cell,
                                                             const TableCellPositionMarks& marks) {
  const size_t before = cells_.size();
  ChangeTableCellsCommandBase::GatherCell(cell, marks);
  if (cells_.size() == before) return;
  PieceTable& story = *ActivePieceTable();
  const SimpleParagraph& first = *story.Paragraphs().GetItem(cell.StartParagraphIndex());
  const SimpleParagraph& last = *story.Paragraphs().GetItem(cell.EndParagraphIndex());
  auto item = std::make_unique<SelectionItem>(&story);
  item->SetStart(first.LogPosition());
  item->SetEnd(last.LogPosition() + last.Length());
  contentIntervals_.push_back(std::move(item));
}

std::vector<SelectionItem*> ToggleTableCellsContentAlignmentCommandBase::CellsContentIntervals()
    const {
  std::vector<SelectionItem*> items;
  for (const auto& item : contentIntervals_) items.push_back(item.get());
  return items;
}

void ToggleTableCellsContentAlignmentCommandBase::UpdateUIStateCore(ICommandUIState& state) {
  ChangeTableCellsCommandBase::UpdateUIStateCore(state);
  if (!state.Enabled()) return;
  GatherCells();
  if (cells_.empty()) {
    state.SetEnabled(false);
    state.SetChecked(false);
    return;
  }
  const wp::VerticalAlignment common = cells_.front()->VerticalAlignment();
  for (const TableCell* cell : cells_)
    if (cell->VerticalAlignment() != common) {
      state.SetChecked(false);
      return;
    }
  ToggleTableCellsParagraphAlignmentCommand paragraphs(RichTextControl(), *this);
  DefaultCommandUIState fresh;
  paragraphs.UpdateUIState(fresh);
  state.SetChecked(fresh.Checked() && common == CellVerticalAlignment());
}

void ToggleTableCellsContentAlignmentCommandBase::ChangeCells(ICommandUIState&) {
  for (TableCell* cell : cells_) cell->SetVerticalAlignment(CellVerticalAlignment());
  ToggleTableCellsParagraphAlignmentCommand paragraphs(RichTextControl(), *this);
  DefaultCommandUIState fresh;
  paragraphs.ModifyItems(fresh);
}

#define QV_WP_CELL_ALIGNMENT_VERTICAL(Name, Vertical)                                             \
  wp::VerticalAlignment ToggleTableCells##Name##AlignmentCommand::CellVerticalAlignment() const { \
    return wp::VerticalAlignment::Vertical;                                                       \
  }
QV_WP_CELL_ALIGNMENT_VERTICAL(TopLeft, Top)
QV_WP_CELL_ALIGNMENT_VERTICAL(TopCenter, Top)
QV_WP_CELL_ALIGNMENT_VERTICAL(TopRight, Top)
QV_WP_CELL_ALIGNMENT_VERTICAL(MiddleLeft, Center)
QV_WP_CELL_ALIGNMENT_VERTICAL(MiddleCenter, Center)
QV_WP_CELL_ALIGNMENT_VERTICAL(MiddleRight, Center)
QV_WP_CELL_ALIGNMENT_VERTICAL(BottomLeft, Bottom)
QV_WP_CELL_ALIGNMENT_VERTICAL(BottomCenter, Bottom)
QV_WP_CELL_ALIGNMENT_VERTICAL(BottomRight, Bottom)
#undef QV_WP_CELL_ALIGNMENT_VERTICAL

void ChangeTableCellsContentAlignmentPlaceholderCommand::UpdateUIStateCore(ICommandUIState& state) {
  ChangeTableCellsCommandBase::UpdateUIStateCore(state);
  state.SetVisible(state.Enabled());
}

void RegisterTableCellFormatCommands(CommandTable& table) {
  table.RegisterCommand<ToggleTableCellsTopLeftAlignmentCommand>();
  table.RegisterCommand<ToggleTableCellsTopCenterAlignmentCommand>();
  table.RegisterCommand<ToggleTableCellsTopRightAlignmentCommand>();
  table.RegisterCommand<ToggleTableCellsMiddleLeftAlignmentCommand>();
  table.RegisterCommand<ToggleTableCellsMiddleCenterAlignmentCommand>();
  table.RegisterCommand<ToggleTableCellsMiddleRightAlignmentCommand>();
  table.RegisterCommand<ToggleTableCellsBottomLeftAlignmentCommand>();
  table.RegisterCommand<ToggleTableCellsBottomCenterAlignmentCommand>();
  table.RegisterCommand<ToggleTableCellsBottomRightAlignmentCommand>();
  table.RegisterCommand<ChangeTableCellsContentAlignmentPlaceholderCommand>();
}

}  // namespace qv::wp
