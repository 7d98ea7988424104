// The document printers.
#include "wordprocessor/layout/printing/document_printer.h"

#include "wordprocessor/layout/final/paragraph_final_formatter.h"
#include "wordprocessor/layout/formatter/document_formatter.h"
#include "wordprocessor/layout/formatter/document_formatting_controller.h"
#include "wordprocessor/layout/measuring/box_measurer.h"
#include "wordprocessor/layout/measuring/explicit_measurer_provider.h"
#include "wordprocessor/layout/pages/print_layout_controllers.h"
#include "wordprocessor/layout/rows/rows_controller.h"
#include "wordprocessor/model/story/bookmark_boxes.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"

namespace qv::wp {

int32_t FormatUntilComplete(DocumentFormattingController& controller, Page& pageNumberSource,
                            int32_t maxHeight) {
  DocumentFormatter formatter(controller);
  ParagraphBoxFormatter& paragraphs = formatter.ParagraphFormatter();
  paragraphs.PageNumberSource = pageNumberSource.PageNumberSource();
  paragraphs.MaxHeight = maxHeight;
  while (!paragraphs.ForceFormattingComplete)
    if (formatter.FormatNextRow().Process == FormattingProcess::Finish) break;
  PageCollection& pages = controller.PageController().Pages();
  if (Page* page = pages.Last())
    if (PageArea* area = page->Areas().Last())
      if (Column* column = area->Columns().Last(); column && column->Rows().Empty())
        area->Columns().Delete(area->Columns().Count() - 1);
  const Row* row = controller.RowsController().CurrentRow();
  return row->Boxes().Empty() ? row->Bounds.Top : row->Bounds.Bottom;
}

DocumentPrinter::DocumentPrinter(DocumentModel& documentModel) : documentModel_(documentModel) {}

DocumentPrinter::~DocumentPrinter() {
  controller_.reset();
}

PieceTable& DocumentPrinter::GetPieceTable() const {
  return *static_cast<PieceTable*>(documentModel_.MainPart());
}

GdiBoxMeasurer* DocumentPrinter::Measurer() const {
  return measurerProvider_ ? measurerProvider_->Measurer() : nullptr;
}

PageCollection* DocumentPrinter::Pages() const {
  return controller_ ? &controller_->PageController().Pages() : nullptr;
}

std::unique_ptr<GdiBoxMeasurer> DocumentPrinter::CreateMeasurer() {
  return std::make_unique<GdiBoxMeasurer>(&documentModel_);
}

int32_t DocumentPrinter::FormatCore(int32_t maxHeight) {
  measurerProvider_ = std::make_shared<ExplicitBoxMeasurerProvider>(CreateMeasurer());
  documentLayout_ = std::make_unique<DocumentLayout>(&documentModel_, measurerProvider_);
  controller_ = CreateDocumentFormattingController(*documentLayout_);
  const int32_t bottom = PerformPrimaryFormatting(maxHeight);
  PerformFinalFormatting();
  return std::min(bottom, maxHeight);
}

int32_t DocumentPrinter::PerformPrimaryFormatting(int32_t maxHeight) {
  Counted<Page> page(new Page(GetPageNumberSource()));
  page->PageOrdinal = 1;
  return FormatUntilComplete(*controller_, *page, maxHeight);
}

void DocumentPrinter::PerformFinalFormatting() {
  ParagraphFinalFormatter formatter(*documentLayout_);
  formatter.SetPieceTable(&GetPieceTable());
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

}  // namespace qv::wp
