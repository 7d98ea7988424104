// The view of the editor command benches: a layout and a caret without pages, so commands
// change and read the model and no page is laid out.
#pragma once

#include <memory>

#include "wordprocessor/commands/caret_position.h"
#include "wordprocessor/layout/tree/document_layout.h"
#include "wordprocessor/layout/view/rich_text_view.h"

namespace qv::bench {

class CommandBenchView : public wp::RichTextView {
 public:
  explicit CommandBenchView(wp::DocumentModel& model)
      : layout_(std::make_unique<wp::DocumentLayout>(&model)) {
    caret_ = std::make_unique<wp::CaretPosition>(this, 0);
  }
  wp::DocumentLayout& DocumentLayout() const override { return *layout_; }
  std::unique_ptr<wp::RichTextHitTestResultCore> HitTest(
      const wp::RichTextHitTestRequest&) override {
    return nullptr;
  }
  wp::PageViewInfo* GetPageViewInfoFromPhysicalPoint(core::Point, bool) override { return nullptr; }
  wp::CaretPosition* CaretPosition() const override { return caret_.get(); }

 private:
  std::unique_ptr<wp::DocumentLayout> layout_;
  std::unique_ptr<wp::CaretPosition> caret_;
};

}  // namespace qv::bench
