// The print layout's controllers.
#include "wordprocessor/layout/pages/print_layout_controllers.h"

#include "wordprocessor/layout/measuring/box_measurer.h"
#include "wordprocessor/layout/pages/header_footer_formatting.h"
#include "wordprocessor/layout/rows/rows_controller.h"
#include "wordprocessor/model/story/piece_table.h"

namespace qv::wp {

// Adapts the general page, area, column and row controllers to the print layout. Each header or
// footer hook builds a short-lived formatter for the current section and page, so no formatter
// state passes from one page to the next. The area controller replaces its state before the base
// class restarts it. The document controller's factories build on each other: the area controller
// takes the page controller, the column controller the area controller, and the rows controller
// the column controller.
void PrintLayoutViewPageController::FormatHeader(Page& page, bool firstPageOfSection) {
  PageHeaderFormatter(GetDocumentLayout(), CurrentSectionIndex(), page).Format(firstPageOfSection);
}

void PrintLayoutViewPageController::FormatFooter(Page& page, bool firstPageOfSection) {
  PageFooterFormatter(GetDocumentLayout(), CurrentSectionIndex(), page).Format(firstPageOfSection);
}

void PrintLayoutViewPageController::ApplyExistingHeaderAreaBounds(Page& page) {
  PageHeaderFormatter(GetDocumentLayout(), CurrentSectionIndex(), page).ApplyExistingAreaBounds();
}

void PrintLayoutViewPageController::ApplyExistingFooterAreaBounds(Page& page) {
  PageFooterFormatter(GetDocumentLayout(), CurrentSectionIndex(), page).ApplyExistingAreaBounds();
}

// The switch comes first, so the base class resets the fresh state and not the one left by earlier
// formatting.
void PrintLayoutViewPageAreaController::Reset(Section& section) {
  SwitchToState(CreateDefaultState(0));
  PageAreaController::Reset(section);
}

void PrintLayoutViewPageAreaController::RestartFormattingFromTheStartOfSection(
    Section& section, int32_t currentAreaIndex) {
  SwitchToState(CreateDefaultState(0));
  PageAreaController::RestartFormattingFromTheStartOfSection(section, currentAreaIndex);
}

void PrintLayoutViewPageAreaController::RestartFormattingFromTheMiddleOfSection(
    Section& section, int32_t currentAreaIndex) {
  SwitchToState(CreateDefaultState(0));
  PageAreaController::RestartFormattingFromTheMiddleOfSection(section, currentAreaIndex);
}

// Initialize runs here because a virtual call made from the base constructor would not reach the
// factories overridden in this class.
PrintLayoutViewDocumentFormattingController::PrintLayoutViewDocumentFormattingController(
    DocumentLayout& documentLayout, PieceTable& pieceTable)
    : DocumentFormattingController(documentLayout, pieceTable) {
  Initialize();
}

std::unique_ptr<wp::PageController>
PrintLayoutViewDocumentFormattingController::CreatePageController() {
  return std::make_unique<PrintLayoutViewPageController>(GetDocumentLayout());
}

std::unique_ptr<wp::PageAreaController>
PrintLayoutViewDocumentFormattingController::CreatePageAreaController() {
  return std::make_unique<PrintLayoutViewPageAreaController>(PageController());
}

std::unique_ptr<CustomColumnController>
PrintLayoutViewDocumentFormattingController::CreateColumnController() {
  return std::make_unique<PrintLayoutViewColumnController>(PageAreaController());
}

// The rows controller also needs the story and the measurer, since it breaks the text of that
// story into rows.
std::unique_ptr<wp::RowsController>
PrintLayoutViewDocumentFormattingController::CreateRowController() {
  return std::make_unique<wp::RowsController>(GetPieceTable(), ColumnController(), Measurer());
}

}  // namespace qv::wp
