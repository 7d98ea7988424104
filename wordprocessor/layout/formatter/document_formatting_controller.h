// The controllers of one layout pass (page, page-area, column and rows controllers) for a
// view, a printer or a header or footer: resetting them to the document's start, clearing
// and restarting them from a changed position, turning the page controller's events into
// its own, and keeping the model's page count (raised during layout, set at the end, told to
// the pages every 101st change).
#pragma once

#include <cstdint>
#include <memory>

#include "core/event.h"
#include "wordprocessor/layout/pages/page_controller.h"
#include "wordprocessor/model/base/piece_table_base.h"

namespace qv::wp {

class ColumnController;
class CustomColumnController;
class DocumentLayout;
class DocumentModel;
class GdiBoxMeasurer;
class Page;
class PageAreaController;
class PieceTable;
class RowsController;
class SimpleParagraph;

class DocumentFormattingController {
 public:
  DocumentFormattingController(DocumentLayout& documentLayout, PieceTable& pieceTable);
  virtual ~DocumentFormattingController();
  DocumentFormattingController(const DocumentFormattingController&) = delete;
  DocumentFormattingController& operator=(const DocumentFormattingController&) = delete;

  // Makes the controllers through the factories and resets them; derived classes call it
  // from their constructors.
  void Initialize();

  DocumentLayout& GetDocumentLayout() const { return documentLayout_; }
  PieceTable& GetPieceTable() const { return pieceTable_; }
  DocumentModel* GetDocumentModel() const;
  GdiBoxMeasurer& Measurer() const;
  wp::PageController& PageController() const { return *pageController_; }
  wp::PageAreaController& PageAreaController() const { return *pageAreaController_; }
  CustomColumnController& ColumnController() const { return *columnController_; }
  wp::RowsController& RowsController() const { return *rowsController_; }
  int32_t PageCount() const;
  int32_t PageCountSinceLastResetSecondaryFormatting = 0;

  core::Event<> PageCountChanged;
  core::Event<Page*, int32_t> ResetSecondaryFormattingForPage;
  core::Event<Page*, bool> PageFormattingStarted;
  core::Event<Page*, bool> PageFormattingComplete;

  void Reset(bool keepFloatingObjects);
  // Clears the layout from the position's paragraph (made visible and rounded to its top
  // level table first); the position secondary layout starts again from.
  DocumentModelPosition ResetFrom(DocumentModelPosition& from, bool keepFloatingObjects);
  void ResetFromTheStartOfRowAtCurrentPage(const DocumentModelPosition& from,
                                           bool keepFloatingObjects, bool forceRestart);
  ClearInvalidatedContentResult ClearInvalidatedContent(const DocumentModelPosition& from,
                                                        bool roundToParagraphBoundary,
                                                        bool keepFloatingObjects);
  ClearInvalidatedContentResult ClearInvalidatedContentFromTheStartOfRowAtCurrentPage(
      const DocumentModelPosition& from, bool roundToParagraphBoundary, bool keepFloatingObjects);
  DocumentModelPosition CleanupEmptyBoxes(const DocumentModelPosition& from);
  DocumentModelPosition CleanupEmptyBoxesForCurrentPage(const DocumentModelPosition& from);
  DocumentModelPosition EnsurePositionVisible(DocumentModelPosition& position);
  DocumentModelPosition EnsureRunVisible(DocumentModelPosition& position);
  DocumentModelPosition EnsureParagraphVisible(DocumentModelPosition& position);
  bool PositionSectionBreakAfterParagraphBreak(const SimpleParagraph& paragraph,
                                               int32_t runIndex) const;
  FormatterPosition CreateFormatterPosition(const DocumentModelPosition& from,
                                            bool roundToParagraphBoundary) const;
  void RestartFormattingFromTheStartOfSection();
  void RestartFormattingFromTheMiddleOfSection();
  void RestartFormattingFromTheStartOfRowAtCurrentPage(ClearInvalidatedContentResult clearResult,
                                                       const DocumentModelPosition& from);
  void BeginNextSectionFormatting(int32_t sectionIndex);

  virtual void NotifyDocumentFormattingComplete();
  void SetPageCount(int32_t pageCount, bool primaryFormattingFinished);

 protected:
  virtual std::unique_ptr<wp::PageController> CreatePageController() = 0;
  virtual std::unique_ptr<wp::PageAreaController> CreatePageAreaController();
  virtual std::unique_ptr<CustomColumnController> CreateColumnController() = 0;
  virtual std::unique_ptr<wp::RowsController> CreateRowController() = 0;
  void OnPageFormattingComplete(Page& page);

 private:
  DocumentLayout& documentLayout_;
  PieceTable& pieceTable_;
  std::unique_ptr<wp::PageController> pageController_;
  std::unique_ptr<wp::PageAreaController> pageAreaController_;
  std::unique_ptr<CustomColumnController> columnController_;
  std::unique_ptr<wp::RowsController> rowsController_;
};

}  // namespace qv::wp
