// A position in a story that pages show in areas of their own beside the body: a header or
// footer, which several pages show, or a note, shown at the foot of its reference's column (an
// endnote after its text, going on over columns and pages). The page asked for when it shows
// the position, else the last page that does.
#pragma once

#include <cstdint>

#include "wordprocessor/layout/positions/document_layout_position.h"

namespace qv::wp {

class HeaderFooterDocumentLayoutPosition : public DocumentLayoutPosition {
 public:
  HeaderFooterDocumentLayoutPosition(DocumentLayout* documentLayout, CustomPieceTable* pieceTable,
                                     int32_t logPosition, int32_t preferredPageIndex)
      : DocumentLayoutPosition(documentLayout, pieceTable, logPosition),
        PreferredPageIndex(preferredPageIndex) {}

  int32_t PreferredPageIndex;

 protected:
  // -1 past the story's end and when no page shows the story.
  int32_t GetPageIndex(const PageCollection& pages) const override;
  // The page's header, footer or note area of the story, else none.
  wp::PageArea* LookupPageArea(const wp::Page& page) const override;
  // The area's rows hold the position (a header's always do; a note's part may not).
  bool AreaShowsPosition(const wp::PageArea& area) const;
};

}  // namespace qv::wp
