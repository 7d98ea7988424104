// The view and the control of the editor command benches: a layout and a caret without
// pages, so commands change and read the model and no page is laid out, and a control over
// one new document that is editable, in print layout, with no options and no commands.
#pragma once

#include <memory>

#include "wordprocessor/commands/caret_position.h"
#include "wordprocessor/commands/command.h"
#include "wordprocessor/layout/tree/document_layout.h"
#include "wordprocessor/layout/view/rich_text_view.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/selection.h"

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

// The bench fills `model_` and then makes `view_` over it.
template <typename View = CommandBenchView>
class CommandBenchControl : public wp::IRichTextControl, public wp::InnerRichTextControl {
 public:
  CommandBenchControl() : model_(wp::DocumentModel::CreateNew()) {}
  wp::PieceTable* Story() const { return static_cast<wp::PieceTable*>(model_->MainPart()); }
  wp::Selection& Sel() const { return *model_->GetSelection(); }

  wp::RichTextView* ActiveView() const override { return view_.get(); }
  wp::InnerRichTextControl* InnerControl() const override {
    return const_cast<CommandBenchControl*>(this);
  }
  wp::DocumentModel* DocumentModel() const override { return model_.get(); }
  wp::RichTextViewType ActiveViewType() const override { return wp::RichTextViewType::PrintLayout; }
  void SetActiveViewType(wp::RichTextViewType) override {}
  wp::RichTextControlOptionsBase* Options() const override { return nullptr; }
  bool IsEditable() const override { return true; }
  bool Modified() const override { return false; }
  void SetModified(bool) override {}
  bool Overtype() const override { return false; }
  void SetOvertype(bool) override {}
  bool CanUndo() const override { return model_->History()->CanUndo(); }
  bool CanRedo() const override { return model_->History()->CanRedo(); }
  std::unique_ptr<wp::RichTextCommand> CreateCommand(wp::RichTextCommandId) override {
    return nullptr;
  }

 protected:
  std::unique_ptr<wp::DocumentModel> model_;
  std::unique_ptr<View> view_;
};

}  // namespace qv::bench
