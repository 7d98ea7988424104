// Text box positions: the anchor's page, then the text box's own layout.
#include "wordprocessor/layout/positions/text_box_document_layout_position.h"

#include "wordprocessor/model/floating/floating_object_anchor_run.h"
#include "wordprocessor/model/floating/text_box_content_type.h"
#include "wordprocessor/model/story/piece_table.h"

namespace qv::wp {

TextBoxDocumentLayoutPosition::TextBoxDocumentLayoutPosition(DocumentLayout* documentLayout,
                                                             TextBoxContentType* textBox,
                                                             int32_t logPosition,
                                                             int32_t preferredPageIndex)
    : DocumentLayoutPosition(documentLayout, textBox->GetPieceTable(), logPosition),
      PreferredPageIndex(preferredPageIndex),
      textBox_(textBox) {}

int32_t TextBoxDocumentLayoutPosition::GetPageIndex(const PageCollection& pages) const {
  if (GetPieceTable()->DocumentEndLogPosition() < LogPosition()) return -1;
  FloatingObjectAnchorRun* anchor = textBox_->AnchorRun();
  if (!anchor) return -1;
  CustomPieceTable* anchorStory = anchor->PieceTable();
  if (anchorStory->ContentType() && anchorStory->ContentType()->IsHeaderFooter())
    return PreferredPageIndex >= 0 && PreferredPageIndex < pages.Count() ? PreferredPageIndex : -1;
  return FindPageIndex(pages, anchorStory, anchorStory->GetRunLogPosition(anchor),
                       GetUseLastAvailablePosition());
}

wp::PageArea* TextBoxDocumentLayoutPosition::LookupPageArea(const wp::Page& page) const {
  const FloatingObjectAnchorRun* anchor = textBox_->AnchorRun();
  return anchor ? LookupTextBoxPageArea(page, *anchor) : nullptr;
}

wp::PageArea* TextBoxDocumentLayoutPosition::LookupTextBoxPageArea(
    const wp::Page& page, const FloatingObjectAnchorRun& anchor) const {
  for (const FloatingObjectBoxList* list :
       {page.InnerFloatingObjects(), page.InnerForegroundFloatingObjects(),
        page.InnerBackgroundFloatingObjects()}) {
    if (!list) continue;
    for (FloatingObjectBox* box : *list) {
      if (box->AnchorRun != &anchor) continue;
      auto* layout = dynamic_cast<wp::DocumentLayout*>(box->DocumentLayout());
      if (!layout || layout->Pages.Empty() || layout->Pages.First()->Areas().Empty())
        return nullptr;
      return layout->Pages.First()->Areas().First();
    }
  }
  return nullptr;
}

}  // namespace qv::wp
