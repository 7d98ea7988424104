// The rows controller and the plain horizontal position controller.
#include "wordprocessor/layout/rows/rows_controller.h"

#include <algorithm>
#include <cmath>

#include "wordprocessor/layout/boxes/boxes.h"
#include "wordprocessor/layout/floating/floating_objects_layout.h"
#include "wordprocessor/layout/formatter/paragraph_box_formatter.h"
#include "wordprocessor/layout/measuring/box_measurer.h"
#include "wordprocessor/layout/pages/column_controller.h"
#include "wordprocessor/layout/pages/page_area_controller.h"
#include "wordprocessor/layout/pages/page_controller.h"
#include "wordprocessor/layout/rows/line_spacing_calculators.h"
#include "wordprocessor/layout/rows/paragraph_borders.h"
#include "wordprocessor/layout/rows/tabs_controller.h"
#include "wordprocessor/layout/tables/table_view_infos.h"
#include "wordprocessor/layout/tables/tables_controller.h"
#include "wordprocessor/model/base/font_cache.h"
#include "wordprocessor/model/formatting/paragraph_formatting.h"
#include "wordprocessor/model/numbering/list_levels.h"
#include "wordprocessor/model/options/view_options.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/inline_object_runs.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/units/exceptions.h"
#include "wordprocessor/model/units/unit_converters.h"

namespace qv::wp {

// Horizontal positions.

void CurrentHorizontalPositionController::SetCurrentRowInitialHorizontalPosition() {
  currentHorizontalPosition_ = rowsController_.ParagraphLeft() + rowsController_.CurrentRowIndent();
}

CanFitCurrentRowToColumnResult CurrentHorizontalPositionController::CanFitCurrentRowToColumn(
    int32_t newRowHeight) {
  int32_t bottom = rowsController_.CurrentRow()->Bounds.Top + newRowHeight;
  // A table's rows end above the footnotes already at the column's foot, as text rows do: a
  // row that would reach into them moves to the next page, or splits where it may.
  if (rowsController_.TablesController().IsInsideTable())
    bottom += rowsController_.PlacedFootNotesReserve();
  return rowsController_.TablesController().CanFitRowToColumn(bottom,
                                                              *rowsController_.CurrentColumn());
}

bool CurrentHorizontalPositionController::CanFitBoxToCurrentRow(core::Size boxSize) const {
  return rowsController_.CurrentRow()->Bounds.Right >= currentHorizontalPosition_ + boxSize.Width ||
         rowsController_.SuppressHorizontalOverfull();
}

int32_t CurrentHorizontalPositionController::GetMaxBoxWidth() const {
  if (rowsController_.SuppressHorizontalOverfull()) return 0x3FFFFFFF;
  return std::max(1, rowsController_.CurrentRow()->Bounds.Right - currentHorizontalPosition_);
}

TextArea CurrentHorizontalPositionController::GetTextAreaForTable() const {
  const Column* column = rowsController_.CurrentColumn();
  return column ? TextArea::Create(column->Bounds.Left, column->Bounds.Right) : TextArea::Empty();
}

// Rows.

RichTextLineNumberingRestart RowsController::GetEffectiveLineNumberingRestartType(
    const Section& section) const {
  return section.LineNumbering().NumberingRestartType();
}

void RowsController::SetTablesController(std::unique_ptr<wp::TablesController> controller) {
  tablesController_ = std::move(controller);
}

RowsController::RowsController(PieceTable& pieceTable, CustomColumnController& columnController,
                               GdiBoxMeasurer& measurer)
    : pieceTable_(pieceTable),
      columnController_(&columnController),
      measurer_(measurer),
      columns_(true),
      tablesController_(std::make_unique<wp::TablesController>(*this)),
      tabsController_(std::make_unique<wp::TabsController>()),
      horizontalPositionController_(
          std::make_unique<CurrentHorizontalPositionController>(*this, 0)),
      lineSpacingCalculator_(std::make_unique<SingleSpacingCalculator>()) {
  // The page controller's layouts when there are pages; a column controller of its own (a
  // text box's, a test's) gets layouts of the rows controller's own.
  if (auto* columns =
          dynamic_cast<wp::ColumnController*>(columnController.TopLevelColumnController()))
    pageController_ = &columns->GetPageAreaController().GetPageController();
  if (pageController_) {
    if (auto* model = dynamic_cast<DocumentModel*>(pieceTable.DocumentModel());
        model && pageController_->PlacesFootNotes() && pieceTable.IsMain()) {
      footNotes_ = &model->FootNotes();
      endNotes_ = &model->EndNotes();
    }
    floatingObjectsLayout_ = &pageController_->GetFloatingObjectsLayout();
    paragraphFramesLayout_ = &pageController_->GetParagraphFramesLayout();
    // A page that takes its objects, or a restart that drops them, changes the text areas.
    floatingObjectsChanged_ = pageController_->FloatingObjectsLayoutChanged.Add(
        [this] { OnFloatingObjectsLayoutChanged(); });
    paragraphFramesChanged_ = pageController_->ParagraphFramesLayoutChanged.Add(
        [this] { OnParagraphFramesLayoutChanged(); });
  } else {
    ownFloatingObjectsLayout_ = std::make_unique<FloatingObjectsLayout>();
    ownParagraphFramesLayout_ = std::make_unique<ParagraphFramesLayout>();
    floatingObjectsLayout_ = ownFloatingObjectsLayout_.get();
    paragraphFramesLayout_ = ownParagraphFramesLayout_.get();
  }
}

RowsController::~RowsController() {
  if (!pageController_) return;
  pageController_->FloatingObjectsLayoutChanged.Remove(floatingObjectsChanged_);
  pageController_->ParagraphFramesLayoutChanged.Remove(paragraphFramesChanged_);
}

void RowsController::RecreateHorizontalPositionController() {
  const int32_t position = horizontalPositionController_->CurrentHorizontalPosition();
  const bool floating =
      floatingObjectsLayout_->Count() > 0 || !paragraphFramesLayout_->Items().Empty();
  const bool isFloating = dynamic_cast<FloatingObjectsCurrentHorizontalPositionController*>(
                              horizontalPositionController_.get()) != nullptr;
  if (floating && !isFloating)
    horizontalPositionController_ =
        std::make_unique<FloatingObjectsCurrentHorizontalPositionController>(*this, position);
  else if (!floating && isFloating)
    horizontalPositionController_ =
        std::make_unique<CurrentHorizontalPositionController>(*this, position);
  if (currentRow_) horizontalPositionController_->OnCurrentRowHeightChanged(false);
}

const DocumentModelUnitToLayoutUnitConverter& RowsController::Converter() const {
  return *pieceTable_.DocumentModel()->ToDocumentLayoutUnitConverter();
}

int32_t RowsController::CurrentHorizontalPosition() const {
  return horizontalPositionController_->CurrentHorizontalPosition();
}

std::unique_ptr<LineSpacingCalculatorBase> RowsController::CreateLineSpacingCalculator() {
  return LineSpacingCalculatorBase::GetLineSpacingCalculator(*paragraph_, Converter());
}

const ViewLayoutOptionsBase* RowsController::LayoutViewOptions() const {
  if (layoutViewOptions_) return layoutViewOptions_;
  const DocumentModel* model = pieceTable_.DocumentModel();
  return model ? &model->LayoutOptions().PrintLayoutView() : nullptr;
}

bool RowsController::MatchHorizontalTableIndentsToTextEdge() const {
  const ViewLayoutOptionsBase* options = LayoutViewOptions();
  return options && options->MatchHorizontalTableIndentsToTextEdge();
}

bool RowsController::AllowTablesToExtendIntoMargins() const {
  const ViewLayoutOptionsBase* options = LayoutViewOptions();
  return options && options->AllowTablesToExtendIntoMargins();
}

// Section level.

void RowsController::ApplySectionLineNumbering(Section* section) {
  if (!section) return;
  const SectionLineNumbering& numbering = section->LineNumbering();
  initialLineNumber_ = std::max(1, numbering.StartingLineNumber());
  lineNumber_ = initialLineNumber_;
  lineNumberStep_ = std::max(1, numbering.Step());
}

void RowsController::BeginSectionFormatting(Section* section) {
  if (section)
    ApplySectionStart(*section,
                      columnController_->TopLevelColumnController()->TopLevelColumnsCount());
  spacingAfterPrevParagraph_ = 0;
  isSpacingAfterPrevParagraphValid_ = true;
}

void RowsController::ApplySectionStart(Section& section, int32_t currentColumnsCount) {
  const RichTextSectionStartType start = section.GeneralSettings().StartType();
  const bool newPage = start == RichTextSectionStartType::NextPage ||
                       start == RichTextSectionStartType::OddPage ||
                       start == RichTextSectionStartType::EvenPage;
  const bool newColumns = start == RichTextSectionStartType::Column &&
                          currentColumnsCount != std::max(1, section.Columns().ColumnCount());
  if ((newPage || newColumns) && currentColumn_ && currentRow_) EnforceNextRowToStartFromNewPage();
  const SectionLineNumbering& numbering = section.LineNumbering();
  if (GetEffectiveLineNumberingRestartType(section) != RichTextLineNumberingRestart::Continuous ||
      !currentRow_) {
    initialLineNumber_ = std::max(1, numbering.StartingLineNumber());
    lineNumber_ = initialLineNumber_;
  }
  lineNumberStep_ = std::max(1, numbering.Step());
}

void RowsController::EnforceNextRowToStartFromNewPage() {
  currentRow_->Bounds = CalcDefaultRowBounds(currentColumn_->Bounds.Bottom);
}

void RowsController::Reset(Section* section) {
  measuredFootNotes_.clear();
  currentColumn_ = nullptr;
  currentRow_ = nullptr;
  // The paragraph of the last layout may be gone with the content it belonged to.
  paragraph_ = nullptr;
  columns_.Clear();
  columnController_ = columnController_->TopLevelColumnController();
  ApplySectionLineNumbering(section);
  BeginSectionFormatting(section);
  currentColumn_ = columnController_->GetNextColumn(nullptr, false);
  columns_.Add(currentColumn_);
  ApplyCurrentColumnBounds(currentColumn_->Bounds);
  Row* row = columnController_->CreateRow();
  row->Bounds = {currentColumn_->Bounds.Left, currentColumn_->Bounds.Top,
                 currentColumn_->Bounds.Left, currentColumn_->Bounds.Top};
  currentRow_ = row;
  RecreateHorizontalPositionController();
  paragraph_ = pieceTable_.Paragraphs().Count() > 0 ? pieceTable_.Paragraphs().GetItem(0) : nullptr;
  AssignCurrentRowLineNumber();
  tablesController_->Reset();
}

void RowsController::EndSection(ParagraphBoxFormatter&) {
  EndParagraph();
  const int32_t next = paragraph_ ? paragraph_->Index() + 1 : pieceTable_.Paragraphs().Count();
  if (PlacesEndNotes() && next < pieceTable_.Paragraphs().Count())
    PlaceEndNotesOfSection(pieceTable_.LookupSectionIndexByParagraphIndex(next - 1), false);
  if (next < pieceTable_.Paragraphs().Count())
    BeginNextSectionFormatting.Invoke(pieceTable_.LookupSectionIndexByParagraphIndex(next));
  CompleteCurrentColumnFormatting();
  MoveRowToNextColumn();
}

// Paragraph level.

void RowsController::ObtainRowIndents() {
  const int32_t firstLine = Converter().ToLayoutUnits(paragraph_->FirstLineIndent());
  switch (paragraph_->FirstLineIndentType()) {
    case RichTextParagraphFirstLineIndent::Indented:
      currentRowIndent_ = firstLine;
      currentRowIndentAfterFloatingObject_ = firstLine;
      break;
    case RichTextParagraphFirstLineIndent::Hanging:
      currentRowIndent_ = -firstLine;
      currentRowIndentAfterFloatingObject_ =
          std::max(0, Converter().ToLayoutUnits(paragraph_->LeftIndent()) + currentRowIndent_);
      break;
    default:
      currentRowIndent_ = 0;
      currentRowIndentAfterFloatingObject_ = 0;
      break;
  }
  regularRowIndent_ = 0;
}

void RowsController::ApplyCurrentColumnBounds(const core::Rect& bounds) {
  paragraphLeft_ =
      bounds.Left + (paragraph_ ? Converter().ToLayoutUnits(paragraph_->LeftIndent()) : 0);
  paragraphRight_ =
      bounds.Right - (paragraph_ ? Converter().ToLayoutUnits(paragraph_->RightIndent()) : 0);
  horizontalPositionController_->SetCurrentRowInitialHorizontalPosition();
  tabsController_->ColumnLeft = bounds.Left;
  tabsController_->ParagraphRight = paragraphRight_;
}

core::Rect RowsController::CalcDefaultRowBounds(int32_t y) const {
  return {paragraphLeft_ + currentRowIndent_, y, paragraphRight_, y + defaultRowHeight_};
}

void RowsController::RecalcRowBounds() {
  core::Rect& bounds = currentRow_->Bounds;
  bounds.Left = paragraphLeft_ + currentRowIndent_;
  bounds.Right = paragraphRight_;
}

void RowsController::PrepareCurrentRowBounds(SimpleParagraph& paragraph,
                                             bool beginFromParagraphStart) {
  paragraph_ = &paragraph;
  lineSpacingCalculator_ = CreateLineSpacingCalculator();
  defaultRowHeight_ = lineSpacingCalculator_->DefaultRowHeight();
  ObtainRowIndents();
  if (!beginFromParagraphStart) currentRowIndent_ = regularRowIndent_;
  tabsController_->BeginParagraph(paragraph);
  ApplyCurrentColumnBounds(currentColumn_->Bounds);
  currentRow_->Bounds = CalcDefaultRowBounds(currentRow_->Bounds.Top);
}

int32_t RowsController::ContextualSpacingBefore(const SimpleParagraph& paragraph) const {
  const int32_t index = paragraph.Index();
  if (paragraph.ContextualSpacing() && index > 0 &&
      pieceTable_.Paragraphs().GetItem(index - 1)->ParagraphStyleIndex() ==
          paragraph.ParagraphStyleIndex())
    return 0;
  return Converter().ToLayoutUnits(paragraph.SpacingBefore());
}

int32_t RowsController::ContextualSpacingAfter(const SimpleParagraph& paragraph) const {
  const int32_t index = paragraph.Index();
  if (paragraph.ContextualSpacing() && index + 1 < pieceTable_.Paragraphs().Count() &&
      pieceTable_.Paragraphs().GetItem(index + 1)->ParagraphStyleIndex() ==
          paragraph.ParagraphStyleIndex())
    return 0;
  return Converter().ToLayoutUnits(paragraph.SpacingAfter());
}

int32_t RowsController::GetActualSpacingAfter(int32_t paragraphIndex) const {
  if (paragraphIndex < 0) return 0;
  return ContextualSpacingAfter(*pieceTable_.Paragraphs().GetItem(paragraphIndex));
}

void RowsController::BeginParagraph(SimpleParagraph& paragraph, bool beginFromParagraphStart,
                                    bool paragraphFrameStarted) {
  if (!isSpacingAfterPrevParagraphValid_) {
    spacingAfterPrevParagraph_ = GetActualSpacingAfter(paragraph.Index() - 1);
    isSpacingAfterPrevParagraphValid_ = true;
  }
  PrepareCurrentRowBounds(paragraph, beginFromParagraphStart);
  const Column* column = currentColumn_;
  if (!paragraphFrameStarted)
    tablesController_->BeginParagraph(paragraph);
  else if (tablesController_->IsInsideTable())
    tablesController_->LeaveCurrentTableCore();
  // Entering or leaving a cell changes the column.
  if (currentColumn_ != column) PrepareCurrentRowBounds(paragraph, beginFromParagraphStart);
  // Of the two spacings between paragraphs the larger one counts, once; a top border's
  // line and its distance from the text lie below it.
  const int32_t spacingBefore =
      std::max(0, ContextualSpacingBefore(paragraph) - spacingAfterPrevParagraph_) +
      ParagraphTopBorderSpace(paragraph, Converter());
  ignoreParagraphHeight_ = false;
  currentRow_->ProcessingFlags.Include(RowProcessingFlag::FirstParagraphRow);
  currentRow_->SpacingBefore = spacingBefore;
  OffsetCurrentRow(spacingBefore);
  horizontalPositionController_->OnCurrentRowHeightChanged(false);
  horizontalPositionController_->SetCurrentRowInitialHorizontalPosition();
  AssignCurrentRowLineNumber();
  if (tabsController_->SingleDecimalTabInTable()) AddSingleDecimalTabInTable();
}

void RowsController::EndParagraph() {
  const int32_t spacingAfter = ignoreParagraphHeight_ ? 0 : ContextualSpacingAfter(*paragraph_);
  // A bottom border's line and distance lie between the text and the spacing after it.
  const int32_t below =
      spacingAfter +
      (ignoreParagraphHeight_ ? 0 : ParagraphBottomBorderSpace(*paragraph_, Converter()));
  if (Row* last = IncreaseLastRowHeight(0)) {
    last->LastParagraphRowOriginalHeight = last->Height();
    IncreaseLastRowHeight(below);
    last->ProcessingFlags.Include(RowProcessingFlag::LastParagraphRow);
    tablesController_->EndParagraph(*last);
  }
  OffsetCurrentRow(below);
  spacingAfterPrevParagraph_ = spacingAfter;
  isSpacingAfterPrevParagraphValid_ = true;
  if (PlacesEndNotes() && paragraph_->IsLast() && !paragraph_->IsInCell() &&
      !paragraph_->HasFrameProperties())
    PlaceEndNotesOfSection(pieceTable_.LookupSectionIndexByParagraphIndex(paragraph_->Index()),
                           true);
}

void RowsController::OnCellStart() {
  spacingAfterPrevParagraph_ = 0;
  isSpacingAfterPrevParagraphValid_ = true;
}

int32_t RowsController::MoveCurrentRowDownToFitTable(int32_t tableWidth, int32_t tableTop) {
  return horizontalPositionController_->MoveCurrentRowDownToFitTable(tableWidth, tableTop);
}

TextArea RowsController::GetTextAreaForTable() const {
  return horizontalPositionController_->GetTextAreaForTable();
}

void RowsController::NewTableStarted() {
  tablesController_->TableStarted.Invoke();
}

void RowsController::SetColumnController(CustomColumnController* controller, bool checkRowIsEmpty) {
  if (checkRowIsEmpty && currentRow_ && !currentRow_->Boxes().Empty()) RaiseInternalError();
  columnController_ = controller;
  if (!currentRow_) return;
  // The row belongs to the cell (or to no cell) of the new controller.
  Row* row = controller->CreateRow();
  row->Bounds = currentRow_->Bounds;
  row->SpacingBefore = currentRow_->SpacingBefore;
  row->ProcessingFlags = currentRow_->ProcessingFlags;
  row->LineNumber = currentRow_->LineNumber;
  currentRow_ = row;
}

void RowsController::SetCurrentColumn(Column* column) {
  currentCellColumn_ = column;
  currentColumn_ = column;
}

void RowsController::OnDeferredBeginParagraph() {
  ObtainRowIndents();
  RecalcRowBounds();
  horizontalPositionController_->OnCurrentRowHeightChanged(false);
  horizontalPositionController_->SetCurrentRowInitialHorizontalPosition();
}

void RowsController::ResetSpacingBefore() {
  if (currentRow_->SpacingBefore == 0) return;
  OffsetCurrentRow(-currentRow_->SpacingBefore);
  currentRow_->SpacingBefore = 0;
  horizontalPositionController_->OnCurrentRowHeightChanged(false);
}

void RowsController::AddPageBreakBeforeRow() {
  Column* column = currentColumn_->TopLevelColumn();
  column->Bounds.Bottom =
      column->Bounds.Top + std::max(0, currentRow_->Bounds.Top - column->Bounds.Top);
}

// Rows.

bool RowsController::CurrentColumnHasRows() const {
  return currentColumn_ && !currentColumn_->Rows().Empty();
}

Row* RowsController::IncreaseLastRowHeight(int32_t delta) {
  if (!CurrentColumnHasRows()) return nullptr;
  Row* last = currentColumn_->Rows().Last();
  last->Bounds.Bottom += delta;
  return last;
}

void RowsController::OffsetCurrentRow(int32_t offset) {
  OffsetVertically(currentRow_->Bounds, offset);
}

bool RowsController::HaveAvailableSpaceInRow() const {
  return CurrentHorizontalPosition() < paragraphRight_;
}

bool RowsController::ShouldUseMaxDescent() const {
  const BoxCollection& boxes = currentRow_->Boxes();
  if (boxes.Empty()) return true;
  const auto* run = pieceTable_.Runs().GetItem(boxes.First()->StartPos().RunIndex);
  if (!dynamic_cast<const InlineObjectRun*>(run)) return true;
  return !(boxes.Count() == 1 ||
           (boxes.Count() == 2 && boxes.Last()->GetBoxClass() == &ParagraphMarkBox::Create));
}

int32_t RowsController::HeaderRowBottomLimit(
    const Section& section, int32_t pageHeight,
    const DocumentModelUnitToLayoutUnitConverter& converter) {
  return converter.ToLayoutUnits(section.Margins().HeaderOffset()) + pageHeight / 2;
}

int32_t RowsController::FooterRowBottomLimit(
    const Section& section, int32_t pageBottom,
    const DocumentModelUnitToLayoutUnitConverter& converter) {
  return pageBottom - converter.ToLayoutUnits(section.Margins().FooterOffset());
}

void RowsController::OnRowFinished() {
  currentRowIndent_ = regularRowIndent_;
  currentRowIndentAfterFloatingObject_ = regularRowIndent_;
  tablesController_->OnCurrentRowFinished();
  horizontalPositionController_->OnCurrentRowFinished();
}

void RowsController::EndRow(ParagraphBoxFormatter&) {
  forceFormattingComplete_ = false;
  ExpandLastTab();
  Row& row = *currentRow_;
  row.SetParagraph(paragraph_);
  if (CurrentColumnHasRows() && !paragraph_->HasFrameProperties() && !paragraph_->IsInCell() &&
      row.Bounds.Bottom > HeaderFooterRowBottomLimit) {
    // The header or footer is full: the row is dropped and a plain row takes its place.
    forceFormattingComplete_ = true;
    OnRowFinished();
    Row* fresh = new Row();
    fresh->Bounds = CalcDefaultRowBounds(row.Bounds.Top);
    currentRow_ = fresh;
    InitCurrentRow(false);
    return;
  }
  currentColumn_->Rows().Add(&row);
  if (!paragraph_->SuppressLineNumbers() && !tablesController_->IsInsideTable()) ++lineNumber_;
  const int32_t height = lineSpacingCalculator_->CalculateSpacing(
      row.Height(), maxAscentAndFree_, ShouldUseMaxDescent() ? maxDescent_ : 0, maxPictureHeight_);
  row.Bounds.Top -= row.SpacingBefore;
  row.Bounds.Bottom = row.Bounds.Top + row.SpacingBefore + height;
  PlaceFootNotesOfRow(row);
  OnRowFinished();
  CreateNewCurrentRow(&row);
}

int32_t RowsController::CalcPrevBottom() const {
  return CurrentColumnHasRows() ? currentColumn_->Rows().Last()->Bounds.Bottom
                                : currentColumn_->Bounds.Top;
}

void RowsController::CreateNewCurrentRow(Row* previous) {
  Row* row = columnController_->CreateRow();
  row->Bounds = CalcDefaultRowBounds(previous ? previous->Bounds.Bottom : CalcPrevBottom());
  currentRow_ = row;
  InitCurrentRow(false);
}

void RowsController::InitCurrentRow(bool keepTextAreas) {
  suppressHorizontalOverfull_ = false;
  horizontalPositionController_->OnCurrentRowHeightChanged(keepTextAreas);
  horizontalPositionController_->SetCurrentRowInitialHorizontalPosition();
  maxAscentAndFree_ = maxDescent_ = maxPictureHeight_ = 0;
  currentRunIndex_ = -1;
  for (const RowProcessingFlag flag :
       {RowProcessingFlag::ProcessCharacterLines, RowProcessingFlag::ProcessHiddenText,
        RowProcessingFlag::ProcessTextHighlight, RowProcessingFlag::ProcessSpecialTextBoxes,
        RowProcessingFlag::ProcessLayoutDependentText})
    currentRow_->ProcessingFlags.Exclude(flag);
  tabsController_->ClearLastTabPosition();
  if (tabsController_->SingleDecimalTabInTable()) AddSingleDecimalTabInTable();
  AssignCurrentRowLineNumber();
}

void RowsController::ClearRow(bool keepTextAreas) {
  currentRow_->Boxes().Clear();
  currentRow_->ClearBoxRanges();
  currentRow_->SetHeight(defaultRowHeight_);
  InitCurrentRow(keepTextAreas);
}

void RowsController::MoveCurrentRowToNextColumnCore() {
  ClearRow(false);
  currentColumn_ = columnController_->GetNextColumn(currentColumn_, false);
  columns_.Add(currentColumn_);
  ApplyCurrentColumnBounds(currentColumn_->Bounds);
  const int32_t spacingBefore = currentRow_->SpacingBefore;
  currentRow_->Bounds = CalcDefaultRowBounds(currentColumn_->Bounds.Top);
  if (columnController_->ShouldZeroSpacingBeforeWhenMoveRowToNextColumn()) {
    // The spacing goes; a paragraph's top border line keeps its room.
    currentRow_->SpacingBefore =
        paragraph_ && currentRow_->IsFirstParagraphRow()
            ? std::min(spacingBefore, ParagraphTopBorderSpace(*paragraph_, Converter()))
            : 0;
    OffsetCurrentRow(currentRow_->SpacingBefore);
  } else {
    OffsetCurrentRow(spacingBefore);
  }
  horizontalPositionController_->OnCurrentRowHeightChanged(false);
  horizontalPositionController_->SetCurrentRowInitialHorizontalPosition();
  if (Box* number = currentRow_->GetNumberingListBox()) {
    number->Bounds = currentParagraphNumberingListBounds_;
    currentRow_->SetNumberingListBox(nullptr);
  }
}

void RowsController::MoveRowToNextColumn() {
  tablesController_->BeforeMoveRowToNextColumn();
  MoveCurrentRowToNextColumnCore();
  tablesController_->AfterMoveRowToNextColumn();
}

void RowsController::MoveRowToNextPage() {
  tablesController_->BeforeMoveRowToNextPage();
  columnController_->ResetToFirstColumn();
  MoveCurrentRowToNextColumnCore();
  tablesController_->AfterMoveRowToNextPage();
}

CompleteFormattingResult RowsController::CompleteCurrentColumnFormatting() {
  return columnController_->CompleteCurrentColumnFormatting(currentColumn_);
}

// Boxes.

Box* RowsController::GetBox(BoxClass boxClass, BoxInfo& boxInfo) {
  auto* existing = dynamic_cast<Box*>(boxInfo.Box);
  if (existing && !existing->IsFloatingObjectAnchorBox()) return existing;
  Box* box = boxClass();
  box->SetStartPos(boxInfo.StartPos);
  box->SetEndPos(boxInfo.EndPos);
  return box;
}

void RowsController::ApplyRowProcessingFlags(const Box& box) {
  const auto* run =
      dynamic_cast<const TextRunBase*>(pieceTable_.Runs().GetItem(box.StartPos().RunIndex));
  if (!run) return;
  const RowProcessingFlags flags = run->GetRowProcessingFlags();
  for (int bit = 0; bit < 16; ++bit)
    if (flags.Bits() & (1u << bit))
      currentRow_->ProcessingFlags.Include(static_cast<RowProcessingFlag>(bit));
}

Box* RowsController::AddBox(BoxClass boxClass, BoxInfo& boxInfo) {
  Box* box = GetBox(boxClass, boxInfo);
  box->Bounds = horizontalPositionController_->CalculateBoxBounds(boxInfo);
  if (box->HasSpaceBox()) box->SetMinWidth(boxInfo.Size.Width);
  currentRow_->Boxes().Add(box);
  horizontalPositionController_->IncrementCurrentHorizontalPosition(box->Bounds.Width());
  ApplyRowProcessingFlags(*box);
  return box;
}

void RowsController::StartNewWord() {
  startWordBoxIndex_ = currentRow_->Boxes().Count();
  heightBeforeWord_ = currentRow_->Height();
  maxAscentBeforeWord_ = maxAscentAndFree_;
  maxDescentBeforeWord_ = maxDescent_;
  maxPictureHeightBeforeWord_ = maxPictureHeight_;
  runIndexBeforeWord_ = currentRunIndex_;
  rowProcessingFlagsBeforeWord_ = currentRow_->ProcessingFlags;
}

void RowsController::RemoveLastTextBoxes() {
  BoxCollection& boxes = currentRow_->Boxes();
  boxes.DeleteFrom(std::min(startWordBoxIndex_, boxes.Count()));
  currentRow_->SetHeight(heightBeforeWord_);
  maxAscentAndFree_ = maxAscentBeforeWord_;
  maxDescent_ = maxDescentBeforeWord_;
  maxPictureHeight_ = maxPictureHeightBeforeWord_;
  currentRunIndex_ = runIndexBeforeWord_;
  currentRow_->ProcessingFlags = rowProcessingFlagsBeforeWord_;
  if (!boxes.Empty())
    horizontalPositionController_->SetCurrentHorizontalPosition(boxes.Last()->Bounds.Right);
  else if (Box* number = currentRow_->GetNumberingListBox())
    horizontalPositionController_->SetCurrentHorizontalPosition(number->Bounds.Right);
  else
    horizontalPositionController_->SetCurrentRowInitialHorizontalPosition();
  tabsController_->UpdateLastTabPosition(boxes.Count());
}

bool RowsController::TryToRemoveLastTabBox() {
  BoxCollection& boxes = currentRow_->Boxes();
  if (boxes.Empty() || !boxes.Last()->IsTabSpaceBox()) return false;
  horizontalPositionController_->SetCurrentHorizontalPosition(boxes.Last()->Bounds.Left);
  boxes.Delete(boxes.Count() - 1);
  tabsController_->UpdateLastTabPosition(boxes.Count());
  return true;
}

void RowsController::ExpandLastTab() {
  horizontalPositionController_->IncrementCurrentHorizontalPosition(
      tabsController_->CalcLastTabWidth(*currentRow_, measurer_));
}

TabInfo RowsController::GetNextTab() {
  ExpandLastTab();
  const int32_t columnLeft = tabsController_->ColumnLeft;
  const int32_t position = CurrentHorizontalPosition();
  int32_t p = Converter().ToModelUnits(position - columnLeft);
  TabInfo tab = tabsController_->GetNextTab(p);
  while (tabsController_->TabLayoutPosition(tab) + columnLeft <= position)
    tab = tabsController_->GetNextTab(++p);
  return tab;
}

Box* RowsController::AddTabBox(const TabInfo& tab, BoxInfo& boxInfo) {
  const int32_t position = CurrentHorizontalPosition();
  const bool left = tab.Alignment == RichTextTabAlignmentType::Left;
  if (left)
    boxInfo.Size.Width =
        tabsController_->TabLayoutPosition(tab) + tabsController_->ColumnLeft - position;
  const int32_t end = left ? position + boxInfo.Size.Width : position;
  if (end > paragraphRight_ && !tab.IsDefault) suppressHorizontalOverfull_ = true;
  tabsController_->SaveLastTabPosition(currentRow_->Boxes().Count());
  auto* box = static_cast<TabSpaceBox*>(AddBox(&TabSpaceBox::Create, boxInfo));
  box->TabInfo = tab;
  box->LeaderCount = TabsController::CalculateLeaderCount(*box, &pieceTable_);
  return box;
}

void RowsController::AddSingleDecimalTabInTable() {
  if (IsPositionOutsideRightParagraphBound(CurrentHorizontalPosition()))
    suppressHorizontalOverfull_ = true;
  tabsController_->SaveLastTabPosition(-1);
}

int32_t RowsController::GetNumberingListBoxSeparatorWidth(Box&, int32_t numberRight) {
  horizontalPositionController_->SetCurrentHorizontalPosition(numberRight);
  const TabInfo next = GetNextTab();
  const int32_t columnLeft = tabsController_->ColumnLeft;
  int32_t stop = tabsController_->TabLayoutPosition(next);
  if (paragraph_->FirstLineIndentType() == RichTextParagraphFirstLineIndent::Hanging &&
      !(!next.IsDefault && next.Position <= paragraph_->LeftIndent()))
    stop = Converter().ToLayoutUnits(paragraph_->LeftIndent());
  int32_t width = stop - (numberRight - columnLeft);
  if (width < 0) width = tabsController_->TabLayoutPosition(next) - (numberRight - columnLeft);
  return std::max(0, width);
}

void RowsController::AddNumberingListBox(Box& box, AbstractListLevel* level,
                                         ParagraphBoxFormatter&) {
  currentParagraphNumberingListBounds_ = box.Bounds;
  const int32_t p = CurrentHorizontalPosition();
  const int32_t width = box.Bounds.Width();
  ListNumberAlignment alignment = ListNumberAlignment::Left;
  if (level) alignment = level->GetListLevelProperties().Alignment();
  int32_t left = p;
  if (alignment == ListNumberAlignment::Right)
    left = p - width;
  else if (alignment == ListNumberAlignment::Center)
    left = static_cast<int32_t>(std::trunc(p - width / 2.0));
  core::Rect bounds{left, 0, left + width, box.Bounds.Height()};
  currentRow_->SetNumberingListBox(&box);
  if (auto* withSeparator = dynamic_cast<NumberingListBoxWithSeparator*>(&box)) {
    if (Box* separator = withSeparator->SeparatorBox()) {
      if (separator->IsTabSpaceBox()) {
        const int32_t separatorWidth = GetNumberingListBoxSeparatorWidth(*separator, bounds.Right);
        separator->Bounds = {bounds.Right, 0, bounds.Right + separatorWidth, bounds.Height()};
        bounds.Right += separatorWidth;
      } else {
        bounds.Right += separator->Bounds.Width();
      }
    }
  }
  currentRow_->TextOffset = bounds.Right - currentRow_->Bounds.Left;
  box.Bounds = bounds;
  horizontalPositionController_->SetCurrentHorizontalPosition(bounds.Right);
}

void RowsController::AddSectionBreakBoxToPrevRow(BoxClass boxClass, BoxInfo& boxInfo) {
  Row* previous = currentColumn_->Rows().Last();
  Box* box = GetBox(boxClass, boxInfo);
  const int32_t left =
      previous->Boxes().Empty() ? previous->Bounds.Left : previous->Boxes().Last()->Bounds.Right;
  box->Bounds = {left, 0, left + boxInfo.Size.Width, boxInfo.Size.Height};
  previous->Boxes().Add(box);
}

// Heights and fitting.

void RowsController::UpdateMaxAscentAndDescent(const BoxInfo& boxInfo) {
  const FontInfo& font = boxInfo.GetFontInfo(&pieceTable_);
  FontCache& cache = *pieceTable_.DocumentModel()->GetFontCache();
  maxAscentAndFree_ = std::max(maxAscentAndFree_, font.GetBaseAscentAndFree(cache));
  maxDescent_ = std::max(maxDescent_, font.GetBaseDescent(cache));
}

void RowsController::UpdateCurrentRowHeight(const BoxInfo& boxInfo) {
  const int32_t run = boxInfo.StartPos.RunIndex;
  const bool force = boxInfo.ForceUpdateCurrentRowHeight();
  if (run == currentRunIndex_ && !force) return;
  if (!force) currentRunIndex_ = run;
  UpdateMaxAscentAndDescent(boxInfo);
  const int32_t height =
      lineSpacingCalculator_->CalcRowHeight(currentRow_->Height(), maxAscentAndFree_ + maxDescent_);
  if (height != currentRow_->Height()) {
    currentRow_->SetHeight(height);
    horizontalPositionController_->OnCurrentRowHeightChanged(false);
  }
  tablesController_->UpdateCurrentCellHeight(*currentRow_);
}

void RowsController::UpdateCurrentRowHeightFromInlineObjectRun(TextRunBase& run, Box& box) {
  const FontInfo& font = pieceTable_.DocumentModel()->GetFontCache()->GetItem(run.FontCacheIndex());
  maxAscentAndFree_ = std::max(maxAscentAndFree_, font.AscentAndFree());
  maxPictureHeight_ = std::max(maxPictureHeight_, box.Bounds.Height());
  const int32_t height = lineSpacingCalculator_->CalcRowHeightFromInlineObject(
      currentRow_->Height(), maxPictureHeight_, maxDescent_);
  if (height != currentRow_->Height()) {
    currentRow_->SetHeight(height);
    horizontalPositionController_->OnCurrentRowHeightChanged(false);
  }
  tablesController_->UpdateCurrentCellHeight(*currentRow_);
}

int32_t RowsController::CalcNewCurrentRowHeight(const BoxInfo& newBoxInfo) const {
  const FontInfo& font = newBoxInfo.GetFontInfo(&pieceTable_);
  int32_t ascent = font.AscentAndFree();
  if (newBoxInfo.Box && newBoxInfo.Box->IsInlinePicture())
    ascent = std::max(ascent, newBoxInfo.Box->Bounds.Height());
  return lineSpacingCalculator_->CalcRowHeight(
      currentRow_->Height(),
      std::max(maxDescent_, font.Descent()) + std::max(maxAscentAndFree_, ascent));
}

CanFitCurrentRowToColumnResult RowsController::CanFitCurrentRowToColumnCore(
    int32_t newRowHeight) const {
  return horizontalPositionController_->CanFitCurrentRowToColumn(newRowHeight);
}

CanFitCurrentRowToColumnResult RowsController::CanFitCurrentRowToColumn(const BoxInfo& newBoxInfo) {
  if (newBoxInfo.StartPos.RunIndex > columnController_->PageLastRunIndex() &&
      CurrentColumnHasRows())
    return CanFitCurrentRowToColumnResult::PlainRowNotFitted;
  auto* anchor = dynamic_cast<FloatingObjectAnchorBox*>(newBoxInfo.Box);
  if (!newBoxInfo.Box && paragraph_) {
    const SimpleParagraphBoxCollection& boxes = paragraph_->BoxCollection();
    const int32_t index = newBoxInfo.StartPos.BoxIndex;
    if (index >= 0 && index < boxes.Count() &&
        boxes.GetItem(index)->StartPos() == newBoxInfo.StartPos)
      anchor = dynamic_cast<FloatingObjectAnchorBox*>(boxes.GetItem(index));
  }
  if (anchor) {
    const bool pageIsEmpty = LastPageIsEmpty() && currentRow_->Boxes().Empty();
    switch (ProcessFloatingObjectAnchor(*anchor, newBoxInfo, pageIsEmpty)) {
      case FloatingObjectAnchorCheck::NoEffect:
        return CanFitCurrentRowToColumnResult::RowFitted;
      case FloatingObjectAnchorCheck::Restart:
        return CanFitCurrentRowToColumnResult::RestartDueFloatingObject;
      case FloatingObjectAnchorCheck::Stays:
        return tablesController_->CanFitFloatingObjectInTableRow(anchor->ActualBounds.Bottom,
                                                                 *currentColumn_);
    }
  }
  if (dynamic_cast<ParagraphFrameBox*>(newBoxInfo.Box))
    if (RunBase* run = newBoxInfo.GetRun(&pieceTable_);
        run && static_cast<SimpleParagraph*>(run->Paragraph())->HasMergedFrameProperties())
      return ProcessParagraphFrame(newBoxInfo, LastPageIsEmpty() && currentRow_->Boxes().Empty())
                 ? CanFitCurrentRowToColumnResult::RowFitted
                 : CanFitCurrentRowToColumnResult::RestartDueFloatingObject;
  if (newBoxInfo.Box && static_cast<const Box*>(newBoxInfo.Box)->IsSectionMarkBox() &&
      currentRow_->Boxes().Empty())
    return CanFitCurrentRowToColumnResult::RowFitted;
  const int32_t height = CalcNewCurrentRowHeight(newBoxInfo);
  return CheckFootNotesFit(CanFitCurrentRowToColumnCore(height), height, &newBoxInfo);
}

CanFitCurrentRowToColumnResult RowsController::CanFitCurrentRowToColumn() {
  const int32_t height =
      lineSpacingCalculator_->CalcRowHeight(currentRow_->Height(), currentRow_->Height());
  return CheckFootNotesFit(CanFitCurrentRowToColumnCore(height), height, nullptr);
}

bool RowsController::CanFitBoxToCurrentRow(core::Size boxSize) const {
  return horizontalPositionController_->CanFitBoxToCurrentRow(boxSize);
}

bool RowsController::CanFitNumberingListBoxToCurrentRow(core::Size boxSize) const {
  return horizontalPositionController_->CanFitNumberingListBoxToCurrentRow(boxSize);
}

int32_t RowsController::GetMaxBoxWidth() const {
  return horizontalPositionController_->GetMaxBoxWidth();
}

void RowsController::RestoreRowHeightFromLastBox() {
  const BoxCollection& boxes = currentRow_->Boxes();
  if (boxes.Empty()) return;
  BoxInfo info;
  info.StartPos = boxes.Last()->StartPos();
  info.EndPos = boxes.Last()->EndPos();
  currentRunIndex_ = -1;
  UpdateCurrentRowHeight(info);
}

// Restarts and clearing.

void RowsController::SaveCurrentInfo() {
  if (currentColumn_) savedCurrentColumnBounds_ = currentColumn_->Bounds;
}

void RowsController::CreateNewCurrentRowAfterRestart(Section& section, Column* column) {
  const SectionLineNumbering& numbering = section.LineNumbering();
  initialLineNumber_ = std::max(1, numbering.StartingLineNumber());
  int32_t number = initialLineNumber_;
  const Row* own = column && !column->Rows().Empty() ? column->Rows().Last() : nullptr;
  // The numbering may continue from an earlier column's rows; the new row follows only the
  // column's own (an emptied column starts at its top, not below another column's rows).
  const Row* last = own;
  if (!last) {
    for (int32_t i = columns_.Count() - 1; i >= 0 && !last; --i)
      if (columns_[i] != column && !columns_[i]->Rows().Empty()) last = columns_[i]->Rows().Last();
  }
  if (last) {
    number = std::abs(last->LineNumber);
    const int32_t index = paragraph_ ? paragraph_->Index() : 0;
    const SimpleParagraph* previous =
        index > 0 ? pieceTable_.Paragraphs().GetItem(index - 1) : nullptr;
    if (previous && !previous->SuppressLineNumbers() && !previous->IsInCell()) ++number;
  }
  lineNumber_ = number;
  lineNumberStep_ = std::max(1, numbering.Step());
  Row* row = columnController_->CreateRow();
  const int32_t top = own ? own->Bounds.Bottom : (column ? column->Bounds.Top : 0);
  row->Bounds = CalcDefaultRowBounds(top);
  currentRow_ = row;
  InitCurrentRow(false);
}

void RowsController::RestartFormattingFromTheStartOfSection(Section& section, Column* column) {
  measuredFootNotes_.clear();
  currentColumn_ = column;
  if (column) ApplyCurrentColumnBounds(column->Bounds);
  CreateNewCurrentRowAfterRestart(section, column);
  ApplySectionStart(section, columnController_->TopLevelColumnsCount());
  SuppressLineNumberingRecalculationForLastPage = true;
  CompleteCurrentColumnFormatting();
  MoveRowToNextColumn();
  SuppressLineNumberingRecalculationForLastPage = false;
}

void RowsController::RestartFormattingFromTheMiddleOfSection(Section& section, Column* column) {
  measuredFootNotes_.clear();
  isSpacingAfterPrevParagraphValid_ = false;
  currentColumn_ = column;
  if (column) ApplyCurrentColumnBounds(column->Bounds);
  CreateNewCurrentRowAfterRestart(section, column);
  RecreateHorizontalPositionController();
  horizontalPositionController_->SetCurrentRowInitialHorizontalPosition();
}

void RowsController::RestartFormattingFromTheStartOfRowAtCurrentPage(Section& section,
                                                                     Column* column) {
  measuredFootNotes_.clear();
  isSpacingAfterPrevParagraphValid_ = false;
  currentColumn_ = column ? column : columnController_->GetNextColumn(nullptr, true);
  if (currentColumn_) ApplyCurrentColumnBounds(currentColumn_->Bounds);
  CreateNewCurrentRowAfterRestart(section, currentColumn_);
}

void RowsController::ClearInvalidatedContent(Column& column, FormatterPosition position,
                                             int32_t paragraphIndex) {
  column.ClearInvalidatedParagraphFrames(paragraphIndex);
  RowCollection& rows = column.Rows();
  int32_t low = 0;
  int32_t high = rows.Count() - 1;
  while (low <= high) {
    const int32_t mid = low + (high - low) / 2;
    if (rows[mid]->GetFirstFormatterPosition() < position)
      low = mid + 1;
    else
      high = mid - 1;
  }
  // The row holding the position goes too.
  if (low > 0 && !(rows[low - 1]->GetLastFormatterPosition() < position)) --low;
  if (low < rows.Count()) rows.DeleteFrom(low);
  // The tables that start there are laid out again (their rows went above): their view
  // infos go too, or the column would keep both.
  if (TableViewInfoCollection* tables = column.InnerTables())
    for (int32_t i = tables->Count() - 1; i >= 0; --i)
      if ((*tables)[i]->GetTable()->StartParagraphIndex() >= paragraphIndex)
        column.RemoveTableViewInfo((*tables)[i]);
  paragraph_ = pieceTable_.Paragraphs().GetItem(paragraphIndex);
  ApplyCurrentColumnBounds(savedCurrentColumnBounds_);
  // The page dropped the notes of the rows that went; those kept close up at the foot.
  measuredFootNotes_.clear();
  if (Page* page = LastPage()) ArrangeFootNotes(*page);
  tablesController_->ClearInvalidatedContent();
  columnController_ = columnController_->TopLevelColumnController();
  RecreateHorizontalPositionController();
}

// Line numbers.

void RowsController::OnPageFormattingComplete(Section& section, Page& page) {
  if (SuppressLineNumberingRecalculationForLastPage) return;
  if (GetEffectiveLineNumberingRestartType(section) == RichTextLineNumberingRestart::NewPage) {
    initialLineNumber_ = std::max(1, section.LineNumbering().StartingLineNumber());
    lineNumber_ = initialLineNumber_;
    AssignCurrentRowLineNumber();
  }
  for (PageArea* area : page.Areas()) {
    area->LineNumbers().Clear();
    for (Column* column : area->Columns()) CreateLineNumberBoxes(section, *area, *column);
  }
}

void RowsController::AssignCurrentRowLineNumber() {
  int32_t number = lineNumber_;
  if ((paragraph_ && paragraph_->SuppressLineNumbers()) || tablesController_->IsInsideTable() ||
      number % lineNumberStep_ != 0)
    number = -number;
  currentRow_->LineNumber = number;
}

void RowsController::CreateLineNumberBoxes(Section& section, PageArea& area, Column& column) {
  const SectionLineNumbering& numbering = section.LineNumbering();
  if (numbering.Step() < 1) return;
  auto* model = dynamic_cast<DocumentModel*>(pieceTable_.DocumentModel());
  LineNumberCommonRun* run = model ? model->LineNumberRun() : nullptr;
  if (!run) return;
  int32_t distance = Converter().ToLayoutUnits(numbering.Distance());
  if (distance < 1)
    distance = pieceTable_.DocumentModel()->LayoutUnitConverter()->DocumentsToLayoutUnits(75);
  const FontInfo& font = model->GetFontCache()->GetItem(run->FontCacheIndex());
  for (Row* row : column.Rows()) {
    if (row->LineNumber <= 0) continue;
    const core::String text = core::IntToStr(row->LineNumber);
    auto* box = new LineNumberBox(run, text, row);
    const int32_t width = measurer_.MeasureText(text, font).Width;
    const int32_t left = column.Bounds.Left - distance - width;
    box->Bounds = {left, row->Bounds.Top, left + width, row->Bounds.Bottom};
    area.LineNumbers().Add(box);
  }
}

}  // namespace qv::wp
