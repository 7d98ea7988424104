// The paint-order walk of a page, its areas, columns and rows.
#include "wordprocessor/layout/view/walking_document_layout_exporter.h"

#include <memory>

#include "wordprocessor/layout/rows/paragraph_borders.h"
#include "wordprocessor/layout/tables/table_view_infos.h"
#include "wordprocessor/layout/tree/document_layout.h"

namespace qv::wp {

namespace {

// The areas of the first page of a text box's or frame's own layout.
void ExportOwnLayout(IOwnedDocumentLayout* owned, WalkingDocumentLayoutExporter& exporter) {
  // The cast gives null for a null pointer as well as for a layout of another type, so callers may
  // pass an object that has no layout of its own.
  auto* layout = dynamic_cast<DocumentLayout*>(owned);
  if (!layout || layout->Pages.Empty()) return;
  // Going straight to the areas bypasses ExportPage, so the header, footer, notes, frames and
  // floating objects of that inner page are not walked.
  for (PageArea* area : layout->Pages.First()->Areas()) area->ExportTo(exporter);
}

}  // namespace

// The box goes first so that its text is painted over it. The layout test keeps an override of
// ExportFloatingObjectText from being called here for an object without text.
void WalkingDocumentLayoutExporter::ExportFloatingObjectWithText(FloatingObjectBox& box) {
  ExportFloatingObjectBox(box);
  if (box.DocumentLayout()) ExportFloatingObjectText(box);
}

void WalkingDocumentLayoutExporter::ExportFloatingObjectText(FloatingObjectBox& box) {
  ExportOwnLayout(box.DocumentLayout(), *this);
}

void WalkingDocumentLayoutExporter::ExportParagraphFrameWithText(ParagraphFrameBox& frame) {
  ExportParagraphFrameBox(frame);
  ExportOwnLayout(frame.DocumentLayout(), *this);
}

void WalkingDocumentLayoutExporter::ExportPage(Page& page) {
  if (FloatingObjectBoxList* behind = page.InnerBackgroundFloatingObjects())
    for (FloatingObjectBox* box : *behind) ExportFloatingObjectWithText(*box);
  if (page.Header()) page.Header()->ExportTo(*this);
  for (PageArea* area : page.Areas()) area->ExportTo(*this);
  if (FootNotePageAreaList* notes = page.InnerFootNotes())
    for (FootNotePageArea* note : *notes) note->ExportTo(*this);
  if (page.Footer()) page.Footer()->ExportTo(*this);
  // The test comes first so that no sorted list is built for a page without frames; the list
  // itself lives only for this block.
  if (page.InnerParagraphFrames()) {
    const std::unique_ptr<ParagraphFrameBoxList> frames = page.GetSortedParagraphFrames();
    for (ParagraphFrameBox* frame : *frames) ExportParagraphFrameWithText(*frame);
  }
  // Either list is enough to enter. Both kinds come from one sorted list, because two separate
  // loops would paint every object of one kind over the other, whatever their z-order.
  if (page.InnerFloatingObjects() || page.InnerForegroundFloatingObjects()) {
    const std::unique_ptr<FloatingObjectBoxList> objects =
        page.GetSortedNonBackgroundFloatingObjects();
    for (FloatingObjectBox* box : *objects) ExportFloatingObjectWithText(*box);
  }
}

void WalkingDocumentLayoutExporter::ExportPageArea(PageArea& area) {
  for (Column* column : area.Columns()) column->ExportTo(*this);
  for (LineNumberBox* number : area.LineNumbers()) number->ExportTo(*this);
}

void WalkingDocumentLayoutExporter::ExportColumn(Column& column) {
  // Cell shading lies under the text, borders over it.
  TableViewInfoCollection* tables = column.ShouldProcessTables() ? column.InnerTables() : nullptr;
  // The pointer is also null when the column declines to process its tables, so backgrounds and
  // borders are walked together or not at all.
  if (tables) tables->ExportBackground(*this);
  for (Row* row : column.Rows()) row->ExportTo(*this);
  ExportParagraphBorders(column, *this);
  if (tables) tables->ExportTo(*this);
  // The list is dereferenced without a null test, so ShouldProcessParagraphFrames may be true only
  // when the list exists. These frames keep their stored order, unlike those of the page.
  if (column.ShouldProcessParagraphFrames())
    for (ParagraphFrameBox* frame : *column.InnerParagraphFrames())
      ExportParagraphFrameWithText(*frame);
}

void WalkingDocumentLayoutExporter::ExportRow(Row& row) {
  // A hidden row drops everything that belongs to it, bookmark and custom marks included.
  if (!IsRowVisible(row)) return;
  // These areas precede the row's own highlighting, so where they overlap the highlighting is
  // painted later and lies on top; among the three, comments come last.
  if (RowExtendedBoxes* extended = row.InnerExtendedBoxes()) {
    for (HighlightAreaCollection* areas :
         {extended->FieldHighlightAreas.get(), extended->RangePermissionHighlightAreas.get(),
          extended->CommentHighlightAreas.get()})
      if (areas)
        for (const HighlightArea& area : areas->Items) ExportHighlightArea(row, area);
  }
  ExportRowBackground(row);
  // The numbering box is fetched apart from the row's boxes and needs its own call.
  if (Box* number = row.GetNumberingListBox()) number->ExportTo(*this);
  row.Boxes().ExportTo(*this);
  ExportRowLines(row);
  if (RowExtendedBoxes* extended = row.InnerExtendedBoxes()) {
    ExportIntervalBoxes(extended->BookmarkBoxes.get());
    ExportIntervalBoxes(extended->RangePermissionBoxes.get());
    if (extended->CustomMarkBoxes)
      for (CustomMarkBox* mark : *extended->CustomMarkBoxes) ExportCustomMarkBox(*mark);
  }
}

void WalkingDocumentLayoutExporter::ExportSimpleRow(SimpleRow& row) {
  if (!IsRowVisible(row)) return;
  ExportRowBackground(row);
  row.Boxes().ExportTo(*this);
  ExportRowLines(row);
}

void WalkingDocumentLayoutExporter::ExportRowBackground(SimpleRow& row) {
  if (const HighlightAreaCollection* areas = row.InnerHighlightAreas())
    for (const HighlightArea& area : areas->Items) ExportHighlightArea(row, area);
}

void WalkingDocumentLayoutExporter::ExportRowLines(SimpleRow& row) {
  if (SpecialTextBoxCollection* special = row.InnerSpecialTextBoxes()) special->ExportTo(*this);
  if (UnderlineBoxCollection* underlines = row.InnerUnderlines())
    for (UnderlineBox* box : *underlines) box->ExportTo(*this);
  // Strikeouts share the UnderlineBox type with underlines, so the operation is called directly to
  // tell the painter which of the two it gets.
  if (UnderlineBoxCollection* strikeouts = row.InnerStrikeouts())
    for (UnderlineBox* box : *strikeouts) ExportStrikeoutBox(*box);
  if (HiddenTextUnderlineBoxCollection* hidden = row.InnerHiddenTextBoxes())
    for (HiddenTextUnderlineBox* box : *hidden) ExportHiddenTextUnderlineBox(row, *box);
  if (SimpleRowExtendedBoxes* extended = row.InnerExtendedBoxes(); extended && extended->Errors)
    for (ErrorBox* box : *extended->Errors) box->ExportTo(*this);
}

void WalkingDocumentLayoutExporter::ExportIntervalBoxes(
    VisitableDocumentIntervalBoxCollection* boxes) {
  // The collections may not exist, and callers pass their raw pointers untested.
  if (!boxes) return;
  for (VisitableDocumentIntervalBox* box : *boxes) {
    // A box that is neither a bookmark start nor a bookmark end is passed over.
    if (auto* start = dynamic_cast<BookmarkStartBox*>(box))
      ExportBookmarkStartBox(*start);
    else if (auto* end = dynamic_cast<BookmarkEndBox*>(box))
      ExportBookmarkEndBox(*end);
  }
}

}  // namespace qv::wp
