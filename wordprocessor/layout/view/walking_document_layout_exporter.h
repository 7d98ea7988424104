// The exporter that walks a page in paint order, so that painters, printers and the PDF
// writer only draw what each operation hands them and never reach into the tree: the
// objects behind text, the header, main and footer areas (each area's columns: table
// backgrounds, rows with their decorations, table borders, the column's frames; then its
// line numbers), the page's frames, then the wrapped objects and those in front of text by
// z-order. An object or frame is followed by the text of its own layout.
#pragma once

#include "wordprocessor/layout/boxes/box_visitors.h"
#include "wordprocessor/model/base/layout_rows.h"

namespace qv::wp {

class WalkingDocumentLayoutExporter : public IDocumentLayoutExporter {
 public:
  // The nodes: each walks what lies below it in paint order.
  void ExportPage(Page& page) override;
  void ExportPageArea(PageArea& area) override;
  void ExportColumn(Column& column) override;
  void ExportRow(Row& row) override;
  void ExportSimpleRow(SimpleRow& row) override;

  // The leaves do nothing here; a painter draws the ones it shows.
  void ExportTextBox(TextBox&) override {}
  void ExportSpecialTextBox(SpecialTextBox&) override {}
  void ExportHyphenBox(HyphenBox&) override {}
  void ExportInlinePictureBox(InlinePictureBox&) override {}
  void ExportSpaceBox(Box&) override {}
  void ExportLineBreakBox(LineBreakBox&) override {}
  void ExportParagraphMarkBox(ParagraphMarkBox&) override {}
  void ExportUnderlineBox(UnderlineBox&) override {}
  void ExportStrikeoutBox(UnderlineBox&) override {}
  void ExportErrorBox(ErrorBox&) override {}
  void ExportSeparatorBox(SeparatorBox&) override {}
  void ExportLayoutDependentTextBox(LayoutDependentTextBox&) override {}
  void ExportTabSpaceBox(TabSpaceBox&) override {}
  void ExportNumberingListBox(NumberingListBox&) override {}
  void ExportPageBreakBox(PageBreakBox&) override {}
  void ExportColumnBreakBox(ColumnBreakBox&) override {}
  void ExportSectionMarkBox(SectionMarkBox&) override {}
  void ExportLineNumberBox(LineNumberBox&) override {}
  void ExportBookmarkStartBox(BookmarkStartBox&) override {}
  void ExportBookmarkEndBox(BookmarkEndBox&) override {}
  void ExportTableBorder(TableBorderViewInfoBase&, const core::Rect&) override {}
  void ExportTableBorderCorner(CornerViewInfoBase&, int32_t, int32_t) override {}
  void ExportTableCell(TableCellViewInfo&) override {}
  void ExportTableRow(TableRowViewInfoBase&) override {}
  void ExportCustomMarkBox(CustomMarkBox&) override {}
  void ExportFloatingObjectBox(FloatingObjectBox&) override {}
  void ExportParagraphFrameBox(ParagraphFrameBox&) override {}
  bool IsAnchorVisible(TableCellVerticalAnchor&) override { return true; }
  bool IsTableRowVisible(TableRowViewInfoBase&) override { return true; }

 protected:
  // The decorations that have no operation of the interface: coloured areas behind a
  // row's text (highlighting, fields, range permissions, comments) and the dotted line
  // under hidden text.
  virtual void ExportHighlightArea(SimpleRow&, const HighlightArea&) {}
  virtual void ExportHiddenTextUnderlineBox(SimpleRow&, HiddenTextUnderlineBox&) {}
  // Whether the row is walked at all (a painter skips rows outside its clip).
  virtual bool IsRowVisible(SimpleRow&) { return true; }
  // The text of a text box's own layout, after its box (a painter clips it to the box).
  virtual void ExportFloatingObjectText(FloatingObjectBox& box);

 private:
  void ExportFloatingObjectWithText(FloatingObjectBox& box);
  void ExportParagraphFrameWithText(ParagraphFrameBox& frame);
  // The decorations of a simple row around its boxes: areas behind, lines over them.
  void ExportRowBackground(SimpleRow& row);
  void ExportRowLines(SimpleRow& row);
  void ExportIntervalBoxes(VisitableDocumentIntervalBoxCollection* boxes);
};

}  // namespace qv::wp
