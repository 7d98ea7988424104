// The formatting controller.
#include "wordprocessor/layout/formatter/document_formatting_controller.h"

#include "wordprocessor/layout/formatter/document_changes.h"
#include "wordprocessor/layout/measuring/box_measurer.h"
#include "wordprocessor/layout/pages/column_controller.h"
#include "wordprocessor/layout/pages/page_area_controller.h"
#include "wordprocessor/layout/rows/rows_controller.h"
#include "wordprocessor/layout/tables/tables_controller.h"
#include "wordprocessor/layout/tree/document_layout.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/story/visible_text_filter.h"

namespace qv::wp {

// Binds the two references and nothing more: the four controllers stay null until Initialize,
// because their factories are virtual and a base constructor cannot reach a derived override.
// PageCount, Reset and the restart methods dereference those pointers unchecked, so Initialize has
// to run first.
DocumentFormattingController::DocumentFormattingController(DocumentLayout& documentLayout,
                                                           PieceTable& pieceTable)
    : documentLayout_(documentLayout), pieceTable_(pieceTable) {}

DocumentFormattingController::~DocumentFormattingController() {
  // Torn down in the reverse of the order Initialize makes them. The page-area controller was
  // built on a reference to the page controller, so the page controller has to go last.
  rowsController_.reset();
  columnController_.reset();
  pageAreaController_.reset();
  pageController_.reset();
}

// The order of the factories matters: CreatePageAreaController already dereferences
// pageController_. Reset runs before the handlers are added, so whatever the page controller
// raises during this first reset does not reach this object's own events.
void DocumentFormattingController::Initialize() {
  pageController_ = CreatePageController();
  pageAreaController_ = CreatePageAreaController();
  columnController_ = CreateColumnController();
  rowsController_ = CreateRowController();
  Reset(false);
  // The handlers capture this, which holds because the object can't be copied and owns both
  // controllers. The second argument of the forwarded event is fixed at false here.
  pageController_->PageFormattingStarted.Add(
      [this](Page* page) { PageFormattingStarted.Invoke(page, false); });
  pageController_->PageFormattingComplete.Add(
      [this](Page* page, bool) { OnPageFormattingComplete(*page); });
  pageController_->PageCountChanged.Add([this] { PageCountChanged.Invoke(); });
  // A section change is found while rows are laid out, so it comes from the rows controller and is
  // spread from here to all four controllers.
  rowsController_->BeginNextSectionFormatting.Add(
      [this](int32_t index) { BeginNextSectionFormatting(index); });
}

std::unique_ptr<wp::PageAreaController> DocumentFormattingController::CreatePageAreaController() {
  return std::make_unique<wp::PageAreaController>(*pageController_);
}

// Null when the layout's model is not a DocumentModel, so callers test the result before they use
// sections or the stored page count.
DocumentModel* DocumentFormattingController::GetDocumentModel() const {
  return dynamic_cast<DocumentModel*>(documentLayout_.DocumentModel());
}

// An unchecked cast: the layout has to have been given a GdiBoxMeasurer.
GdiBoxMeasurer& DocumentFormattingController::Measurer() const {
  return static_cast<GdiBoxMeasurer&>(*documentLayout_.Measurer());
}

int32_t DocumentFormattingController::PageCount() const {
  return pageController_->Pages().Count();
}

// Resetting.

void DocumentFormattingController::Reset(bool keepFloatingObjects) {
  // The note counters follow the main story; a header's or a note's own pipeline over the
  // same layout leaves them.
  if (pieceTable_.IsMain()) documentLayout_.Counters().Reset();
  // The page controller goes first because the other three are reset to the section it then
  // reports. Without a section they are left as they were.
  pageController_->Reset(keepFloatingObjects);
  Section* section = pageController_->CurrentSection();
  if (!section) return;
  pageAreaController_->Reset(*section);
  columnController_->Reset(*section);
  rowsController_->Reset(section);
}

// The run is settled before the paragraph, and EnsureParagraphVisible then replaces the run with
// the first one of the paragraph it picks. The result is rounded to the top level only when the
// paragraph index changed; a position that kept its paragraph stays where it is, even inside a
// table. The argument is changed in place as well as returned.
DocumentModelPosition DocumentFormattingController::EnsurePositionVisible(
    DocumentModelPosition& position) {
  const int32_t paragraphIndex = position.ParagraphIndex;
  position = EnsureRunVisible(position);
  position = EnsureParagraphVisible(position);
  if (position.ParagraphIndex != paragraphIndex) return EnsureTopLevelParagraph(position);
  return position;
}

// True for a section run that is alone in its paragraph and is not the story's run 0.
// EnsureRunVisible does not stop at such a run while it walks back, even though the run is
// visible.
bool DocumentFormattingController::PositionSectionBreakAfterParagraphBreak(
    const SimpleParagraph& paragraph, int32_t runIndex) const {
  return runIndex > 0 && paragraph.Length() == 1 &&
         dynamic_cast<const SectionRun*>(pieceTable_.Runs().Items(runIndex)) != nullptr;
}

// A visible run is returned at once. Otherwise the walk goes back run by run, crossing into
// earlier paragraphs: with runs 4 to 6 in paragraph 2 and runs 5 and 6 hidden, run 6 becomes run
// 4. The run and paragraph indexes change but the two log positions don't, so the position is
// consistent again only after EnsureParagraphVisible.
DocumentModelPosition DocumentFormattingController::EnsureRunVisible(
    DocumentModelPosition& position) {
  const VisibleTextFilterBase& filter = *pieceTable_.VisibleTextFilter();
  if (filter.IsRunVisible(position.RunIndex)) return position;
  const auto& paragraphs = pieceTable_.Paragraphs();
  const SimpleParagraph* start = paragraphs.GetItem(position.ParagraphIndex);
  // Taken once from the starting paragraph; these bounds hold for the whole walk and are not
  // worked out again as it moves back.
  const bool inCell = start->IsInCell();
  int32_t cellStart = 0;
  if (auto* cell = dynamic_cast<const TableCell*>(start->GetCellCore()))
    cellStart = cell->StartParagraphIndex();
  int32_t run = position.RunIndex;
  int32_t paragraphIndex = position.ParagraphIndex;
  for (;;) {
    const SimpleParagraph* paragraph = paragraphs.GetItem(paragraphIndex);
    if (filter.IsRunVisible(run) && !PositionSectionBreakAfterParagraphBreak(*paragraph, run))
      break;
    // Nothing lies before run 0, so a hidden run 0 gives -1. EnsurePositionVisible replaces this
    // value through EnsureParagraphVisible; another caller has to expect it.
    if (run == 0) {
      run = -1;
      break;
    }
    if (run - 1 < paragraph->FirstRunIndex()) {
      const int32_t previous = paragraphIndex - 1;
      // The walk may not leave the starting cell for an earlier one, nor enter a table from the
      // text below it. At such a border it settles for the first run of the paragraph it is in,
      // even if that run is hidden.
      const bool stop =
          (inCell && previous < cellStart) || (!inCell && paragraphs.GetItem(previous)->IsInCell());
      if (stop) {
        run = paragraph->FirstRunIndex();
        break;
      }
      paragraphIndex = previous;
    }
    --run;
  }
  position.RunIndex = run;
  position.ParagraphIndex = paragraphIndex;
  return position;
}

DocumentModelPosition DocumentFormattingController::EnsureParagraphVisible(
    DocumentModelPosition& position) {
  const auto& paragraphs = pieceTable_.Paragraphs();
  const auto& runs = pieceTable_.Runs();
  const VisibleTextFilterBase& filter = *pieceTable_.VisibleTextFilter();
  // Also absorbs a paragraph index of -1, which is the value a formatter holds before its first
  // paragraph.
  int32_t index = std::max(0, position.ParagraphIndex);
  const auto isSectionRun = [&](int32_t run) {
    return dynamic_cast<const SectionRun*>(runs.Items(run)) != nullptr;
  };
  // Steps back over paragraphs that end in a section run, and over an empty paragraph followed by
  // a lone section break. With text in paragraph 5, paragraph 6 empty and paragraph 7 only a
  // break, a start at 7 goes to 6 and then to 5. Index 0 is accepted without a test.
  while (index > 0) {
    const SimpleParagraph* paragraph = paragraphs.GetItem(index);
    if (isSectionRun(paragraph->LastRunIndex())) {
      --index;
      continue;
    }
    if (paragraph->Length() <= 1 && index + 1 < paragraphs.Count()) {
      const SimpleParagraph* next = paragraphs.GetItem(index + 1);
      if (next->Length() <= 1 && isSectionRun(next->FirstRunIndex())) {
        --index;
        continue;
      }
    }
    break;
  }
  const SimpleParagraph* current = paragraphs.GetItem(index);
  int32_t bound = 0;
  if (auto* cell = dynamic_cast<const TableCell*>(current->GetCellCore()))
    bound = cell->StartParagraphIndex();
  const bool inCell = current->IsInCell();
  // Moves back while the previous paragraph's last run is hidden, so that layout does not begin
  // just behind a hidden mark. The bound is the start of the cell reached by the first loop, and
  // text outside a table does not move into one.
  while (index > bound) {
    const SimpleParagraph* previous = paragraphs.GetItem(index - 1);
    if (filter.IsRunVisible(previous->LastRunIndex())) break;
    if (!inCell && previous->IsInCell()) break;
    --index;
  }
  const SimpleParagraph* paragraph = paragraphs.GetItem(index);
  // All four fields are set together. With equal log positions, CreateFormatterPosition gets an
  // offset of 0 even when it does not round.
  position.ParagraphIndex = index;
  position.RunIndex = paragraph->FirstRunIndex();
  position.LogPosition = paragraph->LogPosition();
  position.RunStartLogPosition = paragraph->LogPosition();
  return position;
}

FormatterPosition DocumentFormattingController::CreateFormatterPosition(
    const DocumentModelPosition& from, bool roundToParagraphBoundary) const {
  if (roundToParagraphBoundary)
    return FormatterPosition::Create(
        pieceTable_.Paragraphs().GetItem(from.ParagraphIndex)->FirstRunIndex(), 0, 0);
  // The offset is counted within the run: log position 120 in a run that starts at 115 gives
  // offset 5. Rounding drops this and takes offset 0 of the paragraph's first run.
  return FormatterPosition::Create(from.RunIndex, from.LogPosition - from.RunStartLogPosition, 0);
}

ClearInvalidatedContentResult DocumentFormattingController::ClearInvalidatedContent(
    const DocumentModelPosition& from, bool roundToParagraphBoundary, bool keepFloatingObjects) {
  const FormatterPosition position = CreateFormatterPosition(from, roundToParagraphBoundary);
  // The page controller decides whether anything is to be cleared. Whether the current row is
  // empty is asked before the call, while that row is still as layout left it.
  const ClearInvalidatedContentResult result =
      pageController_->ClearInvalidatedContent(position, from.ParagraphIndex, keepFloatingObjects,
                                               rowsController_->CurrentRow()->Boxes().Empty());
  if (result != ClearInvalidatedContentResult::NoRestart) {
    // Cleared from the outside in, after the page controller has dropped its pages, so Last()
    // below is the page that remains. A column controller of another class is skipped, and so are
    // the rows when no page or column is left.
    pageAreaController_->ClearInvalidatedContent(position);
    if (auto* columns = dynamic_cast<wp::ColumnController*>(columnController_.get()))
      columns->ClearInvalidatedContent(position);
    if (Page* page = pageController_->Pages().Last())
      if (Column* column = page->GetLastColumn())
        rowsController_->ClearInvalidatedContent(*column, position, from.ParagraphIndex);
  }
  return result;
}

ClearInvalidatedContentResult
DocumentFormattingController::ClearInvalidatedContentFromTheStartOfRowAtCurrentPage(
    const DocumentModelPosition& from, bool roundToParagraphBoundary, bool keepFloatingObjects) {
  // Differs from ClearInvalidatedContent in handing the tables controller to the page controller;
  // the areas, columns and rows are then cleared in the same order.
  const FormatterPosition position = CreateFormatterPosition(from, roundToParagraphBoundary);
  bool leaveTable = false;
  const ClearInvalidatedContentResult result =
      pageController_->ClearInvalidatedContentFromTheStartOfRowAtCurrentPage(
          position, from.ParagraphIndex, keepFloatingObjects, rowsController_->TablesController(),
          rowsController_->CurrentRow()->Boxes().Empty(), leaveTable);
  if (result == ClearInvalidatedContentResult::NoRestart) return result;
  pageAreaController_->ClearInvalidatedContent(position);
  if (auto* columns = dynamic_cast<wp::ColumnController*>(columnController_.get()))
    columns->ClearInvalidatedContent(position);
  if (Page* page = pageController_->Pages().Last())
    if (Column* column = page->GetLastColumn())
      rowsController_->ClearInvalidatedContent(*column, position, from.ParagraphIndex);
  return result;
}

// Works from the inside out and stops at the first level that still holds something: an empty last
// column goes, then an area without columns, then a page without areas. If the last of two columns
// is empty, it is deleted and the given position comes back. If a lone column is empty, the page
// goes too, and the result is the previous page's last position, or the start of the story when
// there is none.
DocumentModelPosition DocumentFormattingController::CleanupEmptyBoxes(
    const DocumentModelPosition& from) {
  PageCollection& pages = pageController_->Pages();
  Page* page = pages.Last();
  if (!page) return from;
  page->ClearInvalidatedContent(from.RunIndex, &pieceTable_);
  PageArea* area = page->Areas().Last();
  if (area) {
    ColumnCollection& columns = area->Columns();
    if (Column* last = columns.Last(); last && last->Rows().Empty())
      columns.Delete(columns.Count() - 1);
    if (!columns.Empty()) return from;
    page->Areas().Delete(page->Areas().Count() - 1);
    if (!page->Areas().Empty()) return from;
  }
  pages.Delete(pages.Count() - 1);
  if (Page* previous = pages.Last()) return previous->GetLastPosition(&pieceTable_);
  return DocumentModelPosition::Create(&pieceTable_);
}

DocumentModelPosition DocumentFormattingController::CleanupEmptyBoxesForCurrentPage(
    const DocumentModelPosition& from) {
  // The page itself stays even if little is left on it, because the restart goes on there; the
  // position comes back unchanged.
  if (Page* page = pageController_->Pages().Last()) page->ClearFloatingObjects();
  return from;
}

DocumentModelPosition DocumentFormattingController::ResetFrom(DocumentModelPosition& from,
                                                              bool keepFloatingObjects) {
  from = EnsurePositionVisible(from);
  // Nothing before paragraph 0 could be kept, so the whole pass is reset instead of being cleared
  // piece by piece.
  if (from.ParagraphIndex == 0) {
    Reset(keepFloatingObjects);
    return from;
  }
  const ClearInvalidatedContentResult result =
      ClearInvalidatedContent(from, true, keepFloatingObjects);
  // The layout stands as it is; just the note counters are wound back to the position.
  if (result == ClearInvalidatedContentResult::NoRestart) {
    if (pieceTable_.IsMain()) documentLayout_.Counters().ResetFrom(from.LogPosition);
    return from;
  }
  const int32_t pageCount = pageController_->Pages().Count();
  DocumentModelPosition position = CleanupEmptyBoxes(from);
  // A change in the count means that CleanupEmptyBoxes removed a page, and the layouts of floating
  // objects are dropped with it.
  if (pageController_->Pages().Count() != pageCount) pageController_->ClearFloatingObjectsLayout();
  if (Page* last = pageController_->Pages().Last()) {
    // Layout goes on in this page, so its completion flags from the earlier pass no longer hold.
    last->PrimaryFormattingComplete = false;
    last->SecondaryFormattingComplete = false;
    last->CheckSpellingComplete = false;
    const DocumentModelPosition first = last->GetFirstPosition(&pieceTable_);
    // A position on the last page is moved back to the page's start: with a page starting at 900,
    // position 1000 becomes 900 and position 850 stays. The counters are then wound back to the
    // same place, so they agree with the returned position.
    if (position.LogPosition >= first.LogPosition) position = first;
    if (pieceTable_.IsMain()) documentLayout_.Counters().ResetFrom(position.LogPosition);
    if (result == ClearInvalidatedContentResult::RestartFromTheStartOfSection)
      RestartFormattingFromTheStartOfSection();
    else
      RestartFormattingFromTheMiddleOfSection();
    return position;
  }
  // No page survived, so everything starts over, and the caller's position is set to paragraph 0
  // to match.
  Reset(keepFloatingObjects);
  from = DocumentModelPosition::FromParagraphStart(&pieceTable_, 0);
  return from;
}

void DocumentFormattingController::ResetFromTheStartOfRowAtCurrentPage(
    const DocumentModelPosition& from, bool keepFloatingObjects, bool forceRestart) {
  const ClearInvalidatedContentResult result =
      ClearInvalidatedContentFromTheStartOfRowAtCurrentPage(from, false, keepFloatingObjects);
  // With forceRestart the method goes on even though nothing was cleared. The result is then still
  // NoRestart, which RestartFormattingFromTheStartOfRowAtCurrentPage treats as a restart at the
  // row and not at the section.
  if (result == ClearInvalidatedContentResult::NoRestart && !forceRestart) return;
  DocumentModelPosition position = CleanupEmptyBoxesForCurrentPage(from);
  if (Page* last = pageController_->Pages().Last()) {
    last->PrimaryFormattingComplete = false;
    last->SecondaryFormattingComplete = false;
    last->CheckSpellingComplete = false;
    // The page's first position serves just to wind back the note counters.
    const DocumentModelPosition first = last->GetFirstPosition(&pieceTable_);
    if (position.LogPosition >= first.LogPosition) position = first;
  }
  if (pieceTable_.IsMain()) documentLayout_.Counters().ResetFrom(position.LogPosition);
  RestartFormattingFromTheStartOfRowAtCurrentPage(result, from);
}

// Restarts.

namespace {
struct LastNodes {
  Page* page = nullptr;
  PageArea* area = nullptr;
  Column* column = nullptr;
};
// Each level is looked up only if the one above exists, so a null page gives a null area and
// column as well.
LastNodes LastNodesOf(PageCollection& pages) {
  LastNodes nodes;
  nodes.page = pages.Last();
  if (nodes.page) nodes.area = nodes.page->Areas().Last();
  if (nodes.area) nodes.column = nodes.area->Columns().Last();
  return nodes;
}
// Falls back to 0 when the column is missing or not found. That is also the index of the first
// column, so callers test the column pointer before they write its bounds.
int32_t ColumnIndexOf(const PageArea* area, const Column* column) {
  if (!area || !column) return 0;
  for (int32_t i = 0; i < area->Columns().Count(); ++i)
    if (area->Columns()[i] == column) return i;
  return 0;
}
}  // namespace

void DocumentFormattingController::RestartFormattingFromTheMiddleOfSection() {
  const LastNodes nodes = LastNodesOf(pageController_->Pages());
  Section* section = pageController_->CurrentSection();
  DocumentModel* model = GetDocumentModel();
  if (model) {
    // The section at the current index in the model is preferred to the page controller's own
    // pointer; the pointer serves when there is no model or the index is out of range.
    const int32_t index = pageController_->CurrentSectionIndex();
    if (index >= 0 && index < model->Sections()->Count())
      section = static_cast<Section*>(model->Sections()->Items(index));
  }
  if (!section) return;
  pageController_->RestartFormattingFromTheMiddleOfSection(*section);
  const int32_t areas = nodes.page ? nodes.page->Areas().Count() : 0;
  // The index of the last area, which is -1 when the page is missing or has no areas.
  pageAreaController_->RestartFormattingFromTheMiddleOfSection(*section, areas - 1);
  const int32_t columnIndex = ColumnIndexOf(nodes.area, nodes.column);
  if (auto* columns = dynamic_cast<wp::ColumnController*>(columnController_.get())) {
    // The restart has to come before ColumnsBounds is read, since the surviving column takes its
    // bounds from there. If the section now has two columns and the index is 2, the size test
    // leaves the column's old bounds alone.
    columns->RestartFormattingFromTheMiddleOfSection(*section, columnIndex);
    if (nodes.column && columnIndex < static_cast<int32_t>(columns->ColumnsBounds().size()))
      nodes.column->Bounds = columns->ColumnsBounds()[static_cast<size_t>(columnIndex)];
  }
  rowsController_->RestartFormattingFromTheMiddleOfSection(*section, nodes.column);
}

void DocumentFormattingController::RestartFormattingFromTheStartOfSection() {
  const LastNodes nodes = LastNodesOf(pageController_->Pages());
  // Restarted before CurrentSection is read, since the section the other controllers get is the
  // one the page controller holds after its restart.
  pageController_->RestartFormattingFromTheStartOfSection();
  Section* section = pageController_->CurrentSection();
  if (!section) return;
  const int32_t areas = nodes.page ? nodes.page->Areas().Count() : 0;
  pageAreaController_->RestartFormattingFromTheStartOfSection(*section, areas - 1);
  const int32_t columnIndex = ColumnIndexOf(nodes.area, nodes.column);
  if (auto* columns = dynamic_cast<wp::ColumnController*>(columnController_.get())) {
    columns->RestartFormattingFromTheStartOfSection(*section, columnIndex);
    if (nodes.column && columnIndex < static_cast<int32_t>(columns->ColumnsBounds().size()))
      nodes.column->Bounds = columns->ColumnsBounds()[static_cast<size_t>(columnIndex)];
  }
  rowsController_->RestartFormattingFromTheStartOfSection(*section, nodes.column);
}

void DocumentFormattingController::RestartFormattingFromTheStartOfRowAtCurrentPage(
    ClearInvalidatedContentResult clearResult, const DocumentModelPosition&) {
  const LastNodes nodes = LastNodesOf(pageController_->Pages());
  if (clearResult == ClearInvalidatedContentResult::RestartFromTheStartOfSection)
    pageController_->RestartFormattingFromTheStartOfSection();
  else
    pageController_->RestartFormattingFromTheStartOfRowAtCurrentPage();
  Section* section = pageController_->CurrentSection();
  if (!section) return;
  // The column controller is not restarted here: the rows controller is given the page's last
  // column and continues in it.
  pageAreaController_->RestartFormattingFromTheStartOfRowAtCurrentPage();
  rowsController_->RestartFormattingFromTheStartOfRowAtCurrentPage(*section, nodes.column);
}

// The page controller has to take the new section first, as the others receive the section it then
// reports. The column count for the page-area controller is read before the column controller
// begins the new section; it is 1 when the column controller is of another class.
void DocumentFormattingController::BeginNextSectionFormatting(int32_t sectionIndex) {
  pageController_->BeginNextSectionFormatting(sectionIndex);
  Section* section = pageController_->CurrentSection();
  if (!section) return;
  int32_t columns = 1;
  if (auto* controller = dynamic_cast<wp::ColumnController*>(columnController_.get()))
    columns = controller->TopLevelColumnsCount();
  pageAreaController_->BeginSectionFormatting(*section, columns);
  if (auto* controller = dynamic_cast<wp::ColumnController*>(columnController_.get()))
    controller->BeginSectionFormatting(*section);
  rowsController_->BeginSectionFormatting(section);
}

// Page completion and the page count.

void DocumentFormattingController::OnPageFormattingComplete(Page& page) {
  pageController_->FinalizePagePrimaryFormatting(page, false);
  if (Section* section = pageController_->CurrentSection())
    rowsController_->OnPageFormattingComplete(*section, page);
  page.PrimaryFormattingComplete = true;
  DocumentModel* model = GetDocumentModel();
  // During layout the stored count can rise but not fall. With 12 stored and 5 pages plus 1
  // skipped, it stays 12; when the sum reaches 13, 13 is passed on.
  // NotifyDocumentFormattingComplete later sets the real count, which may be lower. Without a
  // model the stored count is 0, so each page passes its count on.
  const int32_t stored = model ? model->ExtendedDocumentProperties().Pages : 0;
  const int32_t count = std::max(stored, PageCount() + page.NumSkippedPages);
  if (count != stored) SetPageCount(count, false);
  PageFormattingComplete.Invoke(&page, false);
}

// Without a page nothing is set and no event is raised. Otherwise the last page is finalized with
// true, and subscribers can tell the end of the document by the true in the event.
void DocumentFormattingController::NotifyDocumentFormattingComplete() {
  Page* page = pageController_->Pages().Last();
  if (!page) return;
  pageController_->FinalizePagePrimaryFormatting(*page, true);
  if (Section* section = pageController_->CurrentSection())
    rowsController_->OnPageFormattingComplete(*section, *page);
  page->PrimaryFormattingComplete = true;

  // The pages learn the final count also when the last changes were not passed on.
  SetPageCount(PageCount() + page->NumSkippedPages, true);
  PageFormattingComplete.Invoke(page, true);
}

void DocumentFormattingController::SetPageCount(int32_t pageCount, bool primaryFormattingFinished) {
  DocumentModel* model = GetDocumentModel();
  if (model && pieceTable_.IsMain()) model->ExtendedDocumentProperties().Pages = pageCount;
  // The model's count above is written on each call for the main story, but the pages are told in
  // batches: calls that find the counter at 0 to 99 just raise it, and the call that finds 100
  // goes on to the loop and sets it back to 0. A finished layout skips the wait.
  if (!primaryFormattingFinished) {
    if (PageCountSinceLastResetSecondaryFormatting < 100) {
      ++PageCountSinceLastResetSecondaryFormatting;
      return;
    }
  }
  PageCountSinceLastResetSecondaryFormatting = 0;
  PageCollection& pages = pageController_->Pages();
  for (int32_t i = 0; i < pages.Count(); ++i) {
    Page& page = *pages[i];
    if (page.NumPages == pageCount) continue;
    page.NumPages = pageCount;
    // A page that has been through secondary layout was finished with the old count, so it is
    // marked for another pass and announced. Other pages just take the new number. The flags are
    // cleared before the event, so subscribers see the page as not complete.
    if (page.SecondaryFormattingComplete) {
      page.SecondaryFormattingComplete = false;
      page.CheckSpellingComplete = false;
      ResetSecondaryFormattingForPage.Invoke(&page, i);
    }
  }
}

}  // namespace qv::wp
