// The document printers.
#include "wordprocessor/layout/printing/document_printer.h"

#include <algorithm>

#include "wordprocessor/layout/boxes/boxes.h"
#include "wordprocessor/layout/final/paragraph_final_formatter.h"
#include "wordprocessor/layout/formatter/document_formatter.h"
#include "wordprocessor/layout/formatter/document_formatting_controller.h"
#include "wordprocessor/layout/measuring/box_measurer.h"
#include "wordprocessor/layout/measuring/explicit_measurer_provider.h"
#include "wordprocessor/layout/pages/print_layout_controllers.h"
#include "wordprocessor/layout/printing/print_controllers.h"
#include "wordprocessor/layout/rows/rows_controller.h"
#include "wordprocessor/model/floating/text_box_content_type.h"
#include "wordprocessor/model/story/bookmark_boxes.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"

namespace qv::wp {

// Each pass lays out one row, and the loop has two exits: the formatter reports Finish, or the
// paragraph formatter raises ForceFormattingComplete. The flag is tested before a row is asked
// for, so once it is up no further row is begun.
int32_t FormatUntilComplete(DocumentFormattingController& controller, Page& pageNumberSource,
                            int32_t maxHeight) {
  DocumentFormatter formatter(controller);
  RowsController& rows = controller.RowsController();
  // A frame's text starts at the frame's paragraph and tells where it stopped.
  if (rows.FrameParagraphIndex != -1) formatter.ParagraphIndex = rows.FrameParagraphIndex;
  ParagraphBoxFormatter& paragraphs = formatter.ParagraphFormatter();
  // Both settings must be in place before the first row, because that row may already hold a page
  // number or reach the height.
  paragraphs.PageNumberSource = pageNumberSource.PageNumberSource();
  paragraphs.MaxHeight = maxHeight;
  while (!paragraphs.ForceFormattingComplete)
    if (formatter.FormatNextRow().Process == FormattingProcess::Finish) break;
  // Hands the stopping paragraph back through the rows controller, where PerformPrimaryFormatting
  // picks it up. The value -1 means no frame is being laid out and is left untouched.
  if (rows.FrameParagraphIndex != -1) rows.FrameParagraphIndex = formatter.ParagraphIndex;
  PageCollection& pages = controller.PageController().Pages();
  // Formatting can stop just after a column was opened. Such a rowless last column is dropped, so
  // that callers who look at the last column find one with rows. Only the last column of the last
  // area of the last page is looked at.
  if (Page* page = pages.Last())
    if (PageArea* area = page->Areas().Last())
      if (Column* column = area->Columns().Last(); column && column->Rows().Empty())
        area->Columns().Delete(area->Columns().Count() - 1);
  // An empty current row takes no room, so its top is the end of the content: with rows ending at
  // 300 and an empty row from 300 to 320, the result is 300, not 320.
  const Row* row = controller.RowsController().CurrentRow();
  return row->Boxes().Empty() ? row->Bounds.Top : row->Bounds.Bottom;
}

// Only the reference is kept, so the model must outlive the printer. Nothing is laid out until
// FormatCore runs, which also lets the virtual factories reach their overrides.
DocumentPrinter::DocumentPrinter(DocumentModel& documentModel) : documentModel_(documentModel) {}

// The controller was built over the layout and goes first. Reverse declaration order gives the
// same result as long as controller_ stays the last member.
DocumentPrinter::~DocumentPrinter() {
  controller_.reset();
}

// The main story by default. Both formatting phases ask through this virtual method, so an
// override redirects the whole run to another story.
PieceTable& DocumentPrinter::GetPieceTable() const {
  return *static_cast<PieceTable*>(documentModel_.MainPart());
}

// Null until FormatCore has made a provider, which keeps the measurer reachable afterwards.
GdiBoxMeasurer* DocumentPrinter::Measurer() const {
  return measurerProvider_ ? measurerProvider_->Measurer() : nullptr;
}

PageCollection* DocumentPrinter::Pages() const {
  return controller_ ? &controller_->PageController().Pages() : nullptr;
}

std::unique_ptr<GdiBoxMeasurer> DocumentPrinter::CreateMeasurer() {
  return std::make_unique<GdiBoxMeasurer>(&documentModel_);
}

std::shared_ptr<ExplicitBoxMeasurerProvider> DocumentPrinter::CreateMeasurerProvider() {
  return std::make_shared<ExplicitBoxMeasurerProvider>(CreateMeasurer());
}

// Each object is built from the one before: the layout needs the provider, and the controller
// needs the layout. The final pass works on the rows and boxes the primary pass has made, so the
// two cannot be swapped.
int32_t DocumentPrinter::FormatCore(int32_t maxHeight) {
  measurerProvider_ = CreateMeasurerProvider();
  documentLayout_ = std::make_unique<DocumentLayout>(&documentModel_, measurerProvider_);
  controller_ = CreateDocumentFormattingController(*documentLayout_);
  const int32_t bottom = PerformPrimaryFormatting(maxHeight);
  PerformFinalFormatting();
  // The last row may reach past the limit: a bottom of 520 with a height of 500 gives 500. Format
  // passes INT32_MAX, which leaves the bottom as it is.
  return std::min(bottom, maxHeight);
}

int32_t DocumentPrinter::PerformPrimaryFormatting(int32_t maxHeight) {
  // This page only carries the page number source and the ordinal 1 into the formatting. It is not
  // added to the layout's pages and is released when the method returns.
  Counted<Page> page(new Page(GetPageNumberSource()));
  page->PageOrdinal = 1;
  RowsController& rows = controller_->RowsController();
  // The frame index goes in before formatting and comes back after it, so after the call
  // FrameParagraphIndex tells the caller where the frame's text stopped. With -1 neither copy
  // happens.
  if (FrameParagraphIndex != -1) rows.FrameParagraphIndex = FrameParagraphIndex;
  const int32_t bottom = FormatUntilComplete(*controller_, *page, maxHeight);
  if (rows.FrameParagraphIndex != -1) FrameParagraphIndex = rows.FrameParagraphIndex;
  return bottom;
}

// The piece table and the bookmark setting must be set before ApplyFinalFormatter, which does the
// work with them. Font substitutions follow once the boxes have been gone through.
void DocumentPrinter::PerformFinalFormatting() {
  ParagraphFinalFormatter formatter(*documentLayout_);
  formatter.SetPieceTable(&GetPieceTable());
  // Bookmarks get their boxes whatever the view shows.
  formatter.BookmarkCalculator().SetExportToPdf(true);
  ApplyFinalFormatter(formatter);
  formatter.ApplyFontSubstitutions();
}

void DocumentPrinter::ApplyFinalFormatter(ParagraphFinalFormatter& formatter) {
  formatter.FormatPages(controller_->PageController().Pages());
}

std::unique_ptr<DocumentFormattingController>
BrickDocumentPrinter::CreateDocumentFormattingController(DocumentLayout& documentLayout) {
  return std::make_unique<PrintLayoutViewDocumentFormattingController>(documentLayout,
                                                                       GetPieceTable());
}

// The simple printer.

ColumnCollection* SimpleDocumentPrinter::Columns() const {
  // The check comes first because Controller() dereferences a pointer that is null before
  // formatting. The cast holds because this class's CreateDocumentFormattingController makes a
  // DocumentPrinterFormattingController; an override must do so too.
  if (!Formatted()) return nullptr;
  return static_cast<DocumentPrinterFormattingController&>(Controller()).PrintColumns().Columns();
}

std::unique_ptr<DocumentPrinterFormattingController>
SimpleDocumentPrinter::CreateFormattingController(DocumentLayout& documentLayout,
                                                  PieceTable& pieceTable) {
  return std::make_unique<DocumentPrinterFormattingController>(documentLayout, pieceTable);
}

std::unique_ptr<DocumentFormattingController>
SimpleDocumentPrinter::CreateDocumentFormattingController(DocumentLayout& documentLayout) {
  std::unique_ptr<DocumentPrinterFormattingController> controller =
      CreateFormattingController(documentLayout, GetPieceTable());
  // Both setters reset the controller when the value differs from its present one, so they are
  // called here, before a row exists. Place and size must be known by the time the first column is
  // made.
  controller->SetColumnLocation(columnLocation_);
  controller->SetColumnSize(columnSize_);
  return controller;
}

// Goes through the columns directly instead of through the pages, as the base class does.
void SimpleDocumentPrinter::ApplyFinalFormatter(ParagraphFinalFormatter& formatter) {
  if (ColumnCollection* columns = Columns())
    for (Column* column : *columns) formatter.FormatColumn(*column);
}

// The result is a bottom coordinate, not a distance from the column's top: a last row ending at
// 340 gives 340 even when the column starts at 100. Before formatting, or without columns, it is
// 0.
int32_t SimpleDocumentPrinter::GetEffectiveHeight() const {
  const ColumnCollection* columns = Columns();
  if (!columns || columns->Empty()) return 0;
  const Column& last = *columns->Last();
  if (columns->Count() == 1 && last.Rows().Count() == 1) {
    const BoxCollection& boxes = last.Rows().First()->Boxes();
    // The class of a box is told by comparing its factory function's address. This return comes
    // before floating objects are looked at, so they do not count for such a story.
    if (boxes.Count() == 1 && boxes.First()->GetBoxClass() == &ParagraphMarkBox::Create) return 0;
  }
  // GetRowBottom is virtual, so a derived printer can measure the last row in another way.
  int32_t height = last.Rows().Empty() ? 0 : GetRowBottom(*last.Rows().Last());
  // The first page is enough, since PrintPageController keeps giving the same page. With a last
  // row ending at 340 and a floating object ending at 400, the result is 400.
  if (const PageCollection* pages = Pages(); pages && !pages->Empty()) {
    const Page& page = *pages->First();
    // The floating objects' bounds (their wrapping bounds once objects carry them).
    for (const FloatingObjectBoxList* objects :
         {page.InnerBackgroundFloatingObjects(), page.InnerFloatingObjects(),
          page.InnerForegroundFloatingObjects()})
      if (objects)
        for (const FloatingObjectBox* object : *objects)
          height = std::max(height, object->Bounds.Bottom);
  }
  return height;
}

// The text-box printer.

TextBoxFloatingObjectContentPrinter::TextBoxFloatingObjectContentPrinter(
    TextBoxContentType& textBox, GdiBoxMeasurer& measurer, Page* pageNumberSource)
    : SimpleDocumentPrinter(*static_cast<DocumentModel*>(textBox.DocumentModel())),
      textBox_(textBox),
      measurer_(measurer),
      pageNumberSource_(pageNumberSource) {}

PieceTable& TextBoxFloatingObjectContentPrinter::GetPieceTable() const {
  return *textBox_.GetPieceTable();
}

std::shared_ptr<ExplicitBoxMeasurerProvider>
TextBoxFloatingObjectContentPrinter::CreateMeasurerProvider() {
  // The provider is built on the caller's measurer, so CreateMeasurer is not called here. That
  // measurer must outlive the layout made with it.
  return std::make_shared<ExplicitBoxMeasurerProvider>(&measurer_);
}

std::unique_ptr<DocumentPrinterFormattingController>
TextBoxFloatingObjectContentPrinter::CreateFormattingController(DocumentLayout& documentLayout,
                                                                PieceTable& pieceTable) {
  return std::make_unique<TextBoxDocumentPrinterFormattingController>(documentLayout, pieceTable);
}

// The measurer is shared with the layout the text box appears in, which has its own piece table
// set. Left switched, it would measure the rest of that layout against the text box's story. This
// method also hides the base class's Format without arguments.
int32_t TextBoxFloatingObjectContentPrinter::Format(int32_t maxHeight) {
  CustomPieceTable* saved = measurer_.PieceTable();
  measurer_.SetPieceTable(&GetPieceTable());
  int32_t bottom;
  try {
    bottom = FormatCore(maxHeight);
  } catch (...) {
    measurer_.SetPieceTable(saved);
    throw;
  }
  measurer_.SetPieceTable(saved);
  return bottom;
}

}  // namespace qv::wp
