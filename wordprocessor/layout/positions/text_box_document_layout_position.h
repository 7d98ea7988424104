// A position in a text box's story: the page is the one showing the text box's anchor (the
// preferred page for an anchor in a header or footer), the area the first one of the layout
// the text box's floating object owns; the levels below are searched in that layout.
#pragma once

#include <cstdint>

#include "wordprocessor/layout/positions/document_layout_position.h"

namespace qv::wp {

class FloatingObjectAnchorRun;
class TextBoxContentType;

class TextBoxDocumentLayoutPosition : public DocumentLayoutPosition {
 public:
  TextBoxDocumentLayoutPosition(DocumentLayout* documentLayout, TextBoxContentType* textBox,
                                int32_t logPosition, int32_t preferredPageIndex);

  TextBoxContentType* TextBox() const { return textBox_; }
  int32_t PreferredPageIndex;

  bool GetUseLastAvailablePosition() const override { return useLastAvailablePosition_; }
  void SetUseLastAvailablePosition(bool value) override { useLastAvailablePosition_ = value; }

 protected:
  // -1 past the story's end and for a text box placed in no story.
  int32_t GetPageIndex(const PageCollection& pages) const override;
  wp::PageArea* LookupPageArea(const wp::Page& page) const override;

 private:
  // The first area of the first page of the layout that the page's object anchored at the
  // run owns: the wrapped objects first, then those in front of and behind text.
  wp::PageArea* LookupTextBoxPageArea(const wp::Page& page,
                                      const FloatingObjectAnchorRun& anchor) const;

  TextBoxContentType* textBox_;
  bool useLastAvailablePosition_ = false;
};

}  // namespace qv::wp
