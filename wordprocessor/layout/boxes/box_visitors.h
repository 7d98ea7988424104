// The layout's full visitors: the exporter through which painters, printers and the spell
// checker walk pages, areas, columns, rows and every box kind, and the hit-test calculator
// that the platform's hit testing implements. Each node and box calls the one operation of
// its kind; the exporter decides what to visit below it.
#pragma once

#include "wordprocessor/model/base/layout_boxes.h"

namespace qv::wp {

class BookmarkEndBox;
class BookmarkStartBox;
class Column;
class ColumnBreakBox;
class CustomMarkBox;
class FloatingObjectBox;
class LayoutDependentTextBox;
class LineNumberBox;
class NumberingListBox;
class Page;
class PageArea;
class PageBreakBox;
class ParagraphFrameBox;
class Row;
class SectionMarkBox;
class TabSpaceBox;
class TableCellViewInfo;
class TableRowViewInfoBase;
class TableCellVerticalAnchor;
class TableBorderViewInfoBase;
class CornerViewInfoBase;

class IDocumentLayoutExporter : public ISimpleDocumentLayoutExporter {
 public:
  virtual void ExportPage(Page& page) = 0;
  virtual void ExportPageArea(PageArea& area) = 0;
  virtual void ExportColumn(Column& column) = 0;
  virtual void ExportRow(Row& row) = 0;
  virtual void ExportLayoutDependentTextBox(LayoutDependentTextBox& box) = 0;
  virtual void ExportTabSpaceBox(TabSpaceBox& box) = 0;
  virtual void ExportNumberingListBox(NumberingListBox& box) = 0;
  virtual void ExportPageBreakBox(PageBreakBox& box) = 0;
  virtual void ExportColumnBreakBox(ColumnBreakBox& box) = 0;
  virtual void ExportSectionMarkBox(SectionMarkBox& box) = 0;
  virtual void ExportLineNumberBox(LineNumberBox& box) = 0;
  virtual void ExportBookmarkStartBox(BookmarkStartBox& box) = 0;
  virtual void ExportBookmarkEndBox(BookmarkEndBox& box) = 0;
  virtual void ExportTableBorder(TableBorderViewInfoBase& border, const core::Rect& bounds) = 0;
  virtual void ExportTableBorderCorner(CornerViewInfoBase& corner, int32_t x, int32_t y) = 0;
  virtual void ExportTableCell(TableCellViewInfo& cell) = 0;
  virtual void ExportTableRow(TableRowViewInfoBase& row) = 0;
  virtual void ExportCustomMarkBox(CustomMarkBox& box) = 0;
  virtual void ExportFloatingObjectBox(FloatingObjectBox& box) = 0;
  virtual void ExportParagraphFrameBox(ParagraphFrameBox& box) = 0;
  virtual bool IsAnchorVisible(TableCellVerticalAnchor& anchor) = 0;
  virtual bool IsTableRowVisible(TableRowViewInfoBase& row) = 0;
};

class IBoxHitTestCalculator : public IBoxHitTestCustomCalculator {
 public:
  virtual BoxHitTestCustomManager* CreatePageHitTestManager(Page& page) = 0;
  virtual BoxHitTestCustomManager* CreatePageAreaHitTestManager(PageArea& area) = 0;
  virtual BoxHitTestCustomManager* CreateColumnHitTestManager(Column& column) = 0;
  virtual BoxHitTestCustomManager* CreateNumberingListBoxHitTestManager(NumberingListBox& box) = 0;
  virtual BoxHitTestCustomManager* CreatePageBreakBoxHitTestManager(PageBreakBox& box) = 0;
  virtual BoxHitTestCustomManager* CreateColumnBreakBoxHitTestManager(ColumnBreakBox& box) = 0;
  virtual BoxHitTestCustomManager* CreateSectionMarkBoxHitTestManager(SectionMarkBox& box) = 0;
  virtual BoxHitTestCustomManager* CreateTabSpaceBoxHitTestManager(TabSpaceBox& box) = 0;
  // The hit registrations of the tree's collections: a hit node (null on a failure).
  virtual void SetHitPage(Page* page) = 0;
  virtual void SetHitPageArea(PageArea* area) = 0;
  virtual void SetHitColumn(Column* column) = 0;
  virtual void SetHitRow(Row* row) = 0;
};

// The full exporter and calculator of a visitor that is given as the simple one; the
// engine's internal error when it is not.
IDocumentLayoutExporter& AsDocumentLayoutExporter(ISimpleDocumentLayoutExporter& exporter);
IBoxHitTestCalculator& AsBoxHitTestCalculator(IBoxHitTestCustomCalculator& calculator);

}  // namespace qv::wp
