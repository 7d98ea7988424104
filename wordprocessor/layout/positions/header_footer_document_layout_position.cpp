// Header, footer and note positions: the page by the preferred index when it shows the
// position, then from the end.
#include "wordprocessor/layout/positions/header_footer_document_layout_position.h"

#include "wordprocessor/layout/tree/document_layout.h"

namespace qv::wp {

bool HeaderFooterDocumentLayoutPosition::AreaShowsPosition(const wp::PageArea& area) const {
  CustomPieceTable* story = GetPieceTable();
  return area.GetFirstPosition(story).LogPosition <= LogPosition() &&
         LogPosition() <= area.GetLastPosition(story).LogPosition;
}

int32_t HeaderFooterDocumentLayoutPosition::GetPageIndex(const PageCollection& pages) const {
  if (GetPieceTable()->DocumentEndLogPosition() < LogPosition()) return -1;
  const auto shows = [&](int32_t index) {
    const wp::PageArea* area = LookupPageArea(*pages.Items(index));
    return area && AreaShowsPosition(*area);
  };
  if (PreferredPageIndex >= 0 && PreferredPageIndex < pages.Count() && shows(PreferredPageIndex))
    return PreferredPageIndex;
  for (int32_t i = pages.Count() - 1; i >= 0; --i)
    if (shows(i)) return i;
  // A position no page shows yet: the last page that shows the story.
  for (int32_t i = pages.Count() - 1; i >= 0; --i)
    if (LookupPageArea(*pages.Items(i))) return i;
  return -1;
}

wp::PageArea* HeaderFooterDocumentLayoutPosition::LookupPageArea(const wp::Page& page) const {
  if (page.Header() && page.Header()->PieceTable() == GetPieceTable()) return page.Header();
  if (page.Footer() && page.Footer()->PieceTable() == GetPieceTable()) return page.Footer();
  // A note may go on over columns and pages: the part showing the position, else the first.
  wp::PageArea* first = nullptr;
  if (const FootNotePageAreaList* notes = page.InnerFootNotes())
    for (FootNotePageArea* note : *notes) {
      if (note->PieceTable() != GetPieceTable()) continue;
      if (AreaShowsPosition(*note)) return note;
      if (!first) first = note;
    }
  return first;
}

}  // namespace qv::wp
