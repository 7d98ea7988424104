// The controllers of the print layout: pages of the section's size with its margins, the
// section's columns, plain rows. The view's background formatter, the document server and
// the printers lay the main story out through them.
#pragma once

#include <memory>

#include "wordprocessor/layout/formatter/document_formatting_controller.h"
#include "wordprocessor/layout/pages/column_controller.h"
#include "wordprocessor/layout/pages/page_area_controller.h"
#include "wordprocessor/layout/pages/page_controller.h"

namespace qv::wp {

// Every new page gets its section's header and footer, in that order.
class PrintLayoutViewPageController : public PageController {
 public:
  using PageController::PageController;
  bool PlacesFootNotes() const override { return true; }

 protected:
  void FormatHeader(Page& page, bool firstPageOfSection) override;
  void FormatFooter(Page& page, bool firstPageOfSection) override;
  void ApplyExistingHeaderAreaBounds(Page& page) override;
  void ApplyExistingFooterAreaBounds(Page& page) override;
};

class PrintLayoutViewPageAreaController : public PageAreaController {
 public:
  using PageAreaController::PageAreaController;
  // Each starts again from a fresh default state.
  void Reset(Section& section) override;
  void RestartFormattingFromTheStartOfSection(Section& section, int32_t currentAreaIndex) override;
  void RestartFormattingFromTheMiddleOfSection(Section& section, int32_t currentAreaIndex) override;
};

class PrintLayoutViewColumnController : public ColumnController {
 public:
  using ColumnController::ColumnController;
};

class PrintLayoutViewDocumentFormattingController : public DocumentFormattingController {
 public:
  PrintLayoutViewDocumentFormattingController(DocumentLayout& documentLayout,
                                              PieceTable& pieceTable);

 protected:
  std::unique_ptr<wp::PageController> CreatePageController() override;
  std::unique_ptr<wp::PageAreaController> CreatePageAreaController() override;
  std::unique_ptr<CustomColumnController> CreateColumnController() override;
  std::unique_ptr<wp::RowsController> CreateRowController() override;
};

}  // namespace qv::wp
