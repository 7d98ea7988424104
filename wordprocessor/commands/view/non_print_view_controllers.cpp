// The draft and simple views' controllers.
#include "wordprocessor/commands/view/non_print_view_controllers.h"

#include <algorithm>
#include <climits>

#include "wordprocessor/layout/floating/floating_objects_layout.h"
#include "wordprocessor/layout/measuring/box_measurer.h"
#include "wordprocessor/layout/pages/print_layout_controllers.h"
#include "wordprocessor/layout/rows/rows_controller.h"
#include "wordprocessor/layout/tree/document_layout.h"
#include "wordprocessor/model/options/view_options.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/sections/section_properties.h"
#include "wordprocessor/model/story/document_model.h"

namespace qv::wp {

// A positive textWidth_ takes precedence over the section's page setup; zero or less falls back to
// the client width the base class works out for the section.
int32_t NonPrintViewPageBoundsCalculator::TextWidth(const Section& section) const {
  if (textWidth_ > 0) return textWidth_;
  // The qualified call bypasses virtual dispatch. This class's own CalculatePageClientBounds calls
  // TextWidth, so an unqualified call would recurse without end.
  const core::Rect client = PageBoundsCalculator::CalculatePageClientBounds(section);
  // Margins that use up the whole page would give a width of zero or less; the floor of 1 keeps
  // the rectangles below from being empty or inverted.
  return std::max(1, client.Width());
}

// Height has no override like textWidth_: it comes from the section, and
// FinalizePagePrimaryFormatting later replaces the bottom edges it leads to.
int32_t NonPrintViewPageBoundsCalculator::TextHeight(const Section& section) const {
  const core::Rect client = PageBoundsCalculator::CalculatePageClientBounds(section);
  return std::max(1, client.Height());
}

// Page and client bounds must use the same padding on all four sides. With a text size of 600 by
// 800 and a padding of 20, the page is {0, 0, 640, 840} and the client area {20, 20, 620, 820}.
core::Rect NonPrintViewPageBoundsCalculator::CalculatePageBounds(const Section& section) const {
  return {0, 0, TextWidth(section) + 2 * padding_, TextHeight(section) + 2 * padding_};
}

core::Rect NonPrintViewPageBoundsCalculator::CalculatePageClientBounds(
    const Section& section) const {
  return {padding_, padding_, padding_ + TextWidth(section), padding_ + TextHeight(section)};
}

std::unique_ptr<PageBoundsCalculator> NonPrintViewPageController::CreatePageBoundsCalculator() {
  DocumentModel* model = GetDocumentModel();
  return std::make_unique<NonPrintViewPageBoundsCalculator>(
      model ? model->ToDocumentLayoutUnitConverter() : nullptr, textWidth_, padding_);
}

// Fits the page's height to its content, after the base class has finished the page. With a client
// top of 20, columns ending at 300 and 450 and a padding of 20, the client bottom becomes 450 and
// the page bottom 470. Without columns the client area shrinks to zero height, as the search
// starts at its top.
void NonPrintViewPageController::FinalizePagePrimaryFormatting(Page& page, bool documentEnded) {
  NonPrintViewPageControllerBase::FinalizePagePrimaryFormatting(page, documentEnded);
  // The page ends where the lowest of its columns' content does.
  int32_t bottom = page.ClientBounds.Top;
  for (const PageArea* area : page.Areas())
    for (const Column* column : area->Columns())
      bottom = std::max(bottom, GetColumnBottom(*column));
  // (A simple view's table may reach past the band: the band takes it whole.)
  page.ClientBounds.Bottom = bottom;
  page.Bounds.Bottom = bottom + padding_;
}

std::unique_ptr<TableViewInfoManager> SimpleViewTablesController::CreateTableViewInfoManager(
    TableViewInfoManager* parentTableViewInfoManager) {
  return std::make_unique<SimpleViewTableViewInfoManager>(parentTableViewInfoManager,
                                                          GetPageController(), GetRowsController());
}

CanFitCurrentRowToColumnResult SimpleViewTablesController::CanFitRowToColumn(
    int32_t lastTextRowBottom, const Column& column) {
  // Inside a table a row counts as fitting whatever its bottom, so table rows never reach the base
  // class's check.
  if (IsInsideTable()) return CanFitCurrentRowToColumnResult::RowFitted;
  RowsController& rows = GetRowsController();
  if (const Row* row = rows.CurrentRow()) {
    // Searches the column's width from the current row's top down without a lower limit, so a
    // floating object below the column's bottom counts too. One hit makes the row fit; otherwise
    // the base class decides.
    core::Rect below = column.Bounds;
    below.Top = row->Bounds.Top;
    below.Bottom = INT32_MAX;
    if (!rows.GetFloatingObjectsLayout().GetAllObjectsInRectangle(below).empty())
      return CanFitCurrentRowToColumnResult::RowFitted;
  }
  return TablesController::CanFitRowToColumn(lastTextRowBottom, column);
}

std::unique_ptr<HorizontalCellBordersInfoList>
SimpleViewTableViewInfoManager::CloneAnchorCellBorders(const TableCellVerticalAnchor*) const {
  return nullptr;
}

SimpleViewRowsController::SimpleViewRowsController(PieceTable& pieceTable,
                                                   CustomColumnController& columnController,
                                                   GdiBoxMeasurer& measurer)
    : RowsController(pieceTable, columnController, measurer) {
  // The tables controller takes a reference to this object, so it is installed in the body, once
  // the RowsController base is constructed.
  SetTablesController(std::make_unique<SimpleViewTablesController>(*this));
}

RichTextLineNumberingRestart SimpleViewRowsController::GetEffectiveLineNumberingRestartType(
    const Section& section) const {
  // Restarting on each page turns into restarting on each section, so numbers run on across a
  // section's pages; other modes pass through unchanged.
  const RichTextLineNumberingRestart restart =
      RowsController::GetEffectiveLineNumberingRestartType(section);
  return restart == RichTextLineNumberingRestart::NewPage ? RichTextLineNumberingRestart::NewSection
                                                          : restart;
}

NonPrintViewDocumentFormattingController::NonPrintViewDocumentFormattingController(
    DocumentLayout& documentLayout, PieceTable& pieceTable, int32_t textWidth, int32_t padding,
    bool simpleView)
    : DocumentFormattingController(documentLayout, pieceTable),
      textWidth_(textWidth),
      padding_(padding),
      simpleView_(simpleView) {
  // Must follow the field initializers, because the Create overrides below read these fields. A
  // base constructor could not do this: virtual calls made there do not reach this class's
  // overrides.
  Initialize();
}

std::unique_ptr<wp::PageController>
NonPrintViewDocumentFormattingController::CreatePageController() {
  return std::make_unique<NonPrintViewPageController>(GetDocumentLayout(), textWidth_, padding_);
}

std::unique_ptr<wp::PageAreaController>
NonPrintViewDocumentFormattingController::CreatePageAreaController() {
  return std::make_unique<PrintLayoutViewPageAreaController>(PageController());
}

std::unique_ptr<CustomColumnController>
NonPrintViewDocumentFormattingController::CreateColumnController() {
  return std::make_unique<PrintLayoutViewColumnController>(PageAreaController());
}

std::unique_ptr<wp::RowsController>
NonPrintViewDocumentFormattingController::CreateRowController() {
  std::unique_ptr<wp::RowsController> rows =
      simpleView_
          ? std::make_unique<SimpleViewRowsController>(GetPieceTable(), ColumnController(),
                                                       Measurer())
          : std::make_unique<wp::RowsController>(GetPieceTable(), ColumnController(), Measurer());
  // These views lay out tables by their own layout options.
  if (const DocumentModel* model = GetPieceTable().DocumentModel()) {
    const RichTextLayoutOptions& options = model->LayoutOptions();
    // The two option types differ, so one branch is cast to the shared base to give the
    // conditional a single pointer type. Without a model this step is skipped.
    rows->SetLayoutViewOptions(
        simpleView_ ? static_cast<const ViewLayoutOptionsBase*>(&options.SimpleView())
                    : &options.DraftView());
  }
  return rows;
}

}  // namespace qv::wp
