// The controllers of the simple printers: everything flows onto one page and into its one
// area, and the columns, all of the printer's column size, stack downward from its column
// location, each starting below the last row of the one before.
#pragma once

#include <memory>

#include "core/geometry.h"
#include "wordprocessor/layout/formatter/document_formatting_controller.h"
#include "wordprocessor/layout/pages/column_controller.h"
#include "wordprocessor/layout/pages/page_area_controller.h"
#include "wordprocessor/layout/pages/page_controller.h"

namespace qv::wp {

class PrintPageController : public PageController {
 public:
  using PageController::PageController;
  // The first page is made as usual; after it the last page is given again.
  Page* GetNextPage(bool keepFloatingObjects) override;
};

// A text box's story: its own piece table, and no floating objects of its own to place.
class TextBoxPrintPageController : public PrintPageController {
 public:
  TextBoxPrintPageController(DocumentLayout& documentLayout, PieceTable& pieceTable)
      : PrintPageController(documentLayout), pieceTable_(pieceTable) {}
  PieceTable* GetPieceTable() const override { return &pieceTable_; }
  bool AppendFloatingObjectsToPage(Page&) override { return true; }

 private:
  PieceTable& pieceTable_;
};

class PrintPageAreaController : public PageAreaController {
 public:
  using PageAreaController::PageAreaController;
  // Once a page with an area exists: nothing to complete, and the last area again.
  CompleteFormattingResult CompleteCurrentAreaFormatting() override;
  PageArea* GetNextPageArea(bool keepFloatingObjects) override;

 private:
  PageArea* LastArea() const;
};

class PrintColumnController : public ColumnController {
 public:
  using ColumnController::ColumnController;
  const core::Point& ColumnLocation() const { return columnLocation_; }
  const core::Size& ColumnSize() const { return columnSize_; }
  void SetColumnLocation(const core::Point& value) { columnLocation_ = value; }
  void SetColumnSize(const core::Size& value) { columnSize_ = value; }

  Column* GetNextColumn(Column* current, bool keepFloatingObjects) override;
  // The story is not cut into pages.
  int32_t PageLastRunIndex() const override { return INT32_MAX; }
  void SetPageLastRunIndex(int32_t) override {}

 protected:
  // The bounds of the column made at the index (the first column's bounds before any).
  core::Rect CalculateColumnBoundsCore(int32_t columnIndex) const override;

 private:
  core::Rect FirstColumnBounds() const;
  core::Point columnLocation_;
  core::Size columnSize_;
};

// The formatting controller of a simple printer. A change of the column location or size
// lays the story out again from its start.
class DocumentPrinterFormattingController : public DocumentFormattingController {
 public:
  DocumentPrinterFormattingController(DocumentLayout& documentLayout, PieceTable& pieceTable);

  core::Point ColumnLocation() const;
  core::Size ColumnSize() const;
  void SetColumnLocation(const core::Point& value);
  void SetColumnSize(const core::Size& value);
  PrintColumnController& PrintColumns() const;

 protected:
  // For derived controllers, which call Initialize from their own constructors.
  struct Uninitialized {};
  DocumentPrinterFormattingController(DocumentLayout& documentLayout, PieceTable& pieceTable,
                                      Uninitialized)
      : DocumentFormattingController(documentLayout, pieceTable) {}

  std::unique_ptr<wp::PageController> CreatePageController() override;
  std::unique_ptr<wp::PageAreaController> CreatePageAreaController() override;
  std::unique_ptr<CustomColumnController> CreateColumnController() override;
  std::unique_ptr<wp::RowsController> CreateRowController() override;
};

class TextBoxDocumentPrinterFormattingController : public DocumentPrinterFormattingController {
 public:
  TextBoxDocumentPrinterFormattingController(DocumentLayout& documentLayout,
                                             PieceTable& pieceTable);

 protected:
  std::unique_ptr<wp::PageController> CreatePageController() override;
};

}  // namespace qv::wp
