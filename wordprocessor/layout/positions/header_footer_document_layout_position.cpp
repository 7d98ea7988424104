// Header, footer and note positions: the page by the preferred index, then from the end.
#include "wordprocessor/layout/positions/header_footer_document_layout_position.h"

#include "wordprocessor/layout/tree/document_layout.h"

namespace qv::wp {

int32_t HeaderFooterDocumentLayoutPosition::GetPageIndex(const PageCollection& pages) const {
  if (GetPieceTable()->DocumentEndLogPosition() < LogPosition()) return -1;
  if (PreferredPageIndex >= 0 && PreferredPageIndex < pages.Count() &&
      LookupPageArea(*pages.Items(PreferredPageIndex)))
    return PreferredPageIndex;
  for (int32_t i = pages.Count() - 1; i >= 0; --i)
    if (LookupPageArea(*pages.Items(i))) return i;
  return -1;
}

wp::PageArea* HeaderFooterDocumentLayoutPosition::LookupPageArea(const wp::Page& page) const {
  if (page.Header() && page.Header()->PieceTable() == GetPieceTable()) return page.Header();
  if (page.Footer() && page.Footer()->PieceTable() == GetPieceTable()) return page.Footer();
  if (const FootNotePageAreaList* notes = page.InnerFootNotes())
    for (FootNotePageArea* note : *notes)
      if (note->PieceTable() == GetPieceTable()) return note;
  return nullptr;
}

}  // namespace qv::wp
