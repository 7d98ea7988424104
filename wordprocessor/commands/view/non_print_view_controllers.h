// The formatting controllers of the draft and simple views, which show the text without the
// page's geometry: no margins, headers or footers. A page is a band of the section's text
// height, of the section's text width (draft) or of the view's width (simple), with a small
// padding around the text, and it shrinks to the bottom of its content once laid out.
#pragma once

#include <cstdint>
#include <memory>

#include "wordprocessor/layout/formatter/document_formatting_controller.h"
#include "wordprocessor/layout/pages/non_print_view_page_controller.h"
#include "wordprocessor/layout/rows/rows_controller.h"
#include "wordprocessor/layout/tables/table_view_info_manager.h"
#include "wordprocessor/layout/tables/tables_controller.h"
#include "wordprocessor/model/sections/section_bounds_calculators.h"

namespace qv::wp {

// The page of a band: the text area (width given, or the section's text width when 0) with
// the padding around it.
class NonPrintViewPageBoundsCalculator : public PageBoundsCalculator {
 public:
  NonPrintViewPageBoundsCalculator(const DocumentModelUnitToLayoutUnitConverter* unitConverter,
                                   int32_t textWidth, int32_t padding)
      : PageBoundsCalculator(unitConverter), textWidth_(textWidth), padding_(padding) {}
  core::Rect CalculatePageBounds(const Section& section) const override;
  core::Rect CalculatePageClientBounds(const Section& section) const override;

 private:
  int32_t TextWidth(const Section& section) const;
  int32_t TextHeight(const Section& section) const;
  int32_t textWidth_;
  int32_t padding_;
};

// Sizes its pages from their content when their layout ends.
class NonPrintViewPageController : public NonPrintViewPageControllerBase {
 public:
  // Text width and padding in layout units; a text width of 0 takes the section's.
  NonPrintViewPageController(DocumentLayout& documentLayout, int32_t textWidth, int32_t padding)
      : NonPrintViewPageControllerBase(documentLayout), textWidth_(textWidth), padding_(padding) {}
  void FinalizePagePrimaryFormatting(Page& page, bool documentEnded) override;
  // Takes effect from the next reset of the layout.
  void SetTextWidth(int32_t value) { textWidth_ = value; }

 protected:
  std::unique_ptr<PageBoundsCalculator> CreatePageBoundsCalculator() override;

 private:
  int32_t textWidth_;
  int32_t padding_;
};

// The simple view keeps a table whole in one band: inside a table, and wherever floating
// objects lie below the current row's top, every row fits.
class SimpleViewTablesController : public TablesController {
 public:
  using TablesController::TablesController;
  bool SimpleView() const override { return true; }
  std::unique_ptr<TableViewInfoManager> CreateTableViewInfoManager(
      TableViewInfoManager* parentTableViewInfoManager) override;
  CanFitCurrentRowToColumnResult CanFitRowToColumn(int32_t lastTextRowBottom,
                                                   const Column& column) override;
};

// Its tables never overflow a column, and no anchor cell's borders are carried over.
class SimpleViewTableViewInfoManager : public TableViewInfoManager {
 public:
  using TableViewInfoManager::TableViewInfoManager;
  void FixColumnOverflow() override {}
  std::unique_ptr<HorizontalCellBordersInfoList> CloneAnchorCellBorders(
      const TableCellVerticalAnchor* anchor) const override;
};

class SimpleViewRowsController : public RowsController {
 public:
  SimpleViewRowsController(PieceTable& pieceTable, CustomColumnController& columnController,
                           GdiBoxMeasurer& measurer);
  // Its bands are no pages: numbers restarting on each page restart on each section.
  RichTextLineNumberingRestart GetEffectiveLineNumberingRestartType(
      const Section& section) const override;
};

class NonPrintViewDocumentFormattingController : public DocumentFormattingController {
 public:
  // The simple view's rows go through its own rows and tables controllers.
  NonPrintViewDocumentFormattingController(DocumentLayout& documentLayout, PieceTable& pieceTable,
                                           int32_t textWidth, int32_t padding,
                                           bool simpleView = false);

 protected:
  std::unique_ptr<wp::PageController> CreatePageController() override;
  std::unique_ptr<wp::PageAreaController> CreatePageAreaController() override;
  std::unique_ptr<CustomColumnController> CreateColumnController() override;
  std::unique_ptr<wp::RowsController> CreateRowController() override;

 private:
  int32_t textWidth_;
  int32_t padding_;
  bool simpleView_;
};

}  // namespace qv::wp
