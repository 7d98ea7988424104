// The simple printers' controllers.
#include "wordprocessor/layout/printing/print_controllers.h"

#include "wordprocessor/layout/measuring/box_measurer.h"
#include "wordprocessor/layout/rows/rows_controller.h"
#include "wordprocessor/model/story/piece_table.h"

namespace qv::wp {

Page* PrintPageController::GetNextPage(bool keepFloatingObjects) {
  // The last page is null only while the layout has no page, so the base class makes the first one
  // and the story never gets a second.
  if (Page* last = Pages().Last()) return last;
  return PageController::GetNextPage(keepFloatingObjects);
}

// Null both when there is no area collection yet and when the collection is empty, so callers need
// a single test.
PageArea* PrintPageAreaController::LastArea() const {
  PageAreaCollection* areas = Areas();
  return areas ? areas->Last() : nullptr;
}

CompleteFormattingResult PrintPageAreaController::CompleteCurrentAreaFormatting() {
  // Reports success without running the base class's completion, because the same area goes on
  // receiving columns.
  if (LastArea()) return CompleteFormattingResult::Success;
  return PageAreaController::CompleteCurrentAreaFormatting();
}

PageArea* PrintPageAreaController::GetNextPageArea(bool keepFloatingObjects) {
  if (PageArea* last = LastArea()) return last;
  return PageAreaController::GetNextPageArea(keepFloatingObjects);
}

core::Rect PrintColumnController::FirstColumnBounds() const {
  // The rectangle takes edges, not a size: location (100, 200) and size 300 by 400 give 100, 200,
  // 400, 600.
  return {columnLocation_.X, columnLocation_.Y, columnLocation_.X + columnSize_.Width,
          columnLocation_.Y + columnSize_.Height};
}

core::Rect PrintColumnController::CalculateColumnBoundsCore(int32_t columnIndex) const {
  // Columns already made answer with their own bounds, since their tops depend on the rows above
  // them. An index out of range, or a missing collection, falls back to the first column's bounds.
  const ColumnCollection* columns = Columns();
  if (columns && columnIndex >= 0 && columnIndex < columns->Count())
    return (*columns)[columnIndex]->Bounds;
  return FirstColumnBounds();
}

Column* PrintColumnController::GetNextColumn(Column*, bool keepFloatingObjects) {
  // Must come first: it makes sure there is a page area, and the column collection read next
  // belongs to it.
  GetPageAreaController().GetNextPageArea(keepFloatingObjects);
  ColumnCollection* columns = Columns();
  core::Rect bounds = FirstColumnBounds();
  if (const Column* previous = columns ? columns->Last() : nullptr) {
    // The new column starts where the last row ended, not where the last column ended. With a
    // location Y of 100, a height of 500 and a last row ending at 340, it runs from 340 to 840. A
    // previous column without rows gives its own top, so the new one covers the same place.
    const int32_t top =
        previous->Rows().Empty() ? previous->Bounds.Top : previous->Rows().Last()->Bounds.Bottom;
    bounds = {columnLocation_.X, top, columnLocation_.X + columnSize_.Width,
              top + columnSize_.Height};
  }
  auto* column = new Column();
  column->Bounds = bounds;
  // The column joins the collection before the event is raised, so a handler finds it there with
  // its bounds set.
  if (columns) columns->Add(column);
  GenerateNewColumn.Invoke();
  return column;
}

DocumentPrinterFormattingController::DocumentPrinterFormattingController(
    DocumentLayout& documentLayout, PieceTable& pieceTable)
    : DocumentFormattingController(documentLayout, pieceTable) {
  // Virtual calls made during construction reach only this class's overrides. A derived controller
  // with its own factories must therefore use the Uninitialized constructor and call Initialize
  // itself.
  Initialize();
}

PrintColumnController& DocumentPrinterFormattingController::PrintColumns() const {
  // Valid because CreateColumnController makes this type; an override has to return a type derived
  // from it.
  return static_cast<PrintColumnController&>(ColumnController());
}

core::Point DocumentPrinterFormattingController::ColumnLocation() const {
  return PrintColumns().ColumnLocation();
}

core::Size DocumentPrinterFormattingController::ColumnSize() const {
  return PrintColumns().ColumnSize();
}

void DocumentPrinterFormattingController::SetColumnLocation(const core::Point& value) {
  // An equal value returns early, so that setting it again does not throw away rows already laid
  // out. The new value is stored before Reset, so the restarted layout uses it.
  if (PrintColumns().ColumnLocation() == value) return;
  PrintColumns().SetColumnLocation(value);
  Reset(false);
}

void DocumentPrinterFormattingController::SetColumnSize(const core::Size& value) {
  if (PrintColumns().ColumnSize() == value) return;
  PrintColumns().SetColumnSize(value);
  Reset(false);
}

// This factory and the next three form a chain: the area controller takes the page controller, the
// column controller takes the area controller, and the rows controller takes the column
// controller. Each needs the one before it to exist.
std::unique_ptr<wp::PageController> DocumentPrinterFormattingController::CreatePageController() {
  return std::make_unique<PrintPageController>(GetDocumentLayout());
}

std::unique_ptr<wp::PageAreaController>
DocumentPrinterFormattingController::CreatePageAreaController() {
  return std::make_unique<PrintPageAreaController>(PageController());
}

std::unique_ptr<CustomColumnController>
DocumentPrinterFormattingController::CreateColumnController() {
  return std::make_unique<PrintColumnController>(PageAreaController());
}

std::unique_ptr<wp::RowsController> DocumentPrinterFormattingController::CreateRowController() {
  return std::make_unique<wp::RowsController>(GetPieceTable(), ColumnController(), Measurer());
}

TextBoxDocumentPrinterFormattingController::TextBoxDocumentPrinterFormattingController(
    DocumentLayout& documentLayout, PieceTable& pieceTable)
    : DocumentPrinterFormattingController(documentLayout, pieceTable, Uninitialized{}) {
  // Runs here, not in the base constructor, so that CreatePageController below is the one called
  // and the page controller gets the text box's piece table.
  Initialize();
}

std::unique_ptr<wp::PageController>
TextBoxDocumentPrinterFormattingController::CreatePageController() {
  return std::make_unique<TextBoxPrintPageController>(GetDocumentLayout(), GetPieceTable());
}

}  // namespace qv::wp
