// Clipboard and dropped data as the word processor pastes them: a URI list read for local
// files, a picture-scale list, and the whole converter chain over random data under the
// MIME types it reads (RTF, text, pictures, metafiles, a URI list), in a small document
// through a control without pages. Whatever the data, the paste and its undo leave a story
// with its final paragraph.
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/ui/services/clipboard.h"
#include "tests/fuzz/fuzz_support.h"
#include "wordprocessor/commands/caret_position.h"
#include "wordprocessor/commands/clipboard_commands.h"
#include "wordprocessor/layout/tree/document_layout.h"
#include "wordprocessor/layout/view/rich_text_view.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/editing/paste_commands.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/server/format_registration.h"

namespace {

namespace wp = qv::wp;

// Gives the paste a real layout and caret without any pages. Hit tests and page lookups answer
// null, so code that goes through this view gets no page or position from a point.
class ClipboardFuzzView : public wp::RichTextView {
 public:
  explicit ClipboardFuzzView(wp::DocumentModel& model)
      : layout_(std::make_unique<wp::DocumentLayout>(&model)),
        caret_(std::make_unique<wp::CaretPosition>(this, 0)) {}
  wp::DocumentLayout& DocumentLayout() const override { return *layout_; }
  std::unique_ptr<wp::RichTextHitTestResultCore> HitTest(
      const wp::RichTextHitTestRequest&) override {
    return nullptr;
  }
  wp::PageViewInfo* GetPageViewInfoFromPhysicalPoint(qv::core::Point, bool) override {
    return nullptr;
  }
  wp::CaretPosition* CaretPosition() const override { return caret_.get(); }

 private:
  // The order of these two members matters: members are built in declaration order, so the layout
  // already exists when the caret is given the view, and the caret is destroyed first.
  std::unique_ptr<wp::DocumentLayout> layout_;
  std::unique_ptr<wp::CaretPosition> caret_;
};

// One object plays both the outer and the inner control, so whichever interface the paste code
// asks, it reaches the same model and view. Undo state comes from the model's own history, while
// the setters do nothing.
class ClipboardFuzzControl : public wp::IRichTextControl, public wp::InnerRichTextControl {
 public:
  ClipboardFuzzControl() : model_(wp::DocumentModel::CreateNew()) {
    model_->BehaviorOptions().SetUseFontSubstitution(false);
    // Built in the body, once the model exists, because the view's layout takes a pointer to it.
    view_ = std::make_unique<ClipboardFuzzView>(*model_);
  }
  wp::RichTextView* ActiveView() const override { return view_.get(); }
  // The method is const but must hand out a mutable pointer, hence the cast on the object itself.
  wp::InnerRichTextControl* InnerControl() const override {
    return const_cast<ClipboardFuzzControl*>(this);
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
  // Nothing is loaded: a dropped document would replace the fuzzed one.
  void LoadDocument(const qv::core::String&) override {}

 private:
  // Declared before the view so that it is destroyed after it; the view's layout was built on a
  // raw pointer to this model.
  std::unique_ptr<wp::DocumentModel> model_;
  std::unique_ptr<ClipboardFuzzView> view_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > qv::fuzz::kMaxInputSize) return 0;
  // A function-local static, so the formats are registered on the first input only and stay
  // registered for later ones.
  static const bool registered = [] {
    wp::RegisterWordProcessorFormats();
    return true;
  }();
  (void)registered;
  ClipboardFuzzControl control;
  // The index of a type is also its bit in the input's first byte: 0x41 sets bits 0 and 6 and so
  // offers RTF and the URI list together. Bit 7 selects nothing.
  static const char* const kTypes[] = {"text/rtf",     "text/plain;charset=utf-8",
                                       "image/png",    "image/bmp",
                                       "image/x-emf",  "image/x-wmf",
                                       "text/uri-list"};
  qv::fuzz::FuzzInput input(data, size);
  const uint8_t present = input.Byte();
  const qv::core::String sizes = qv::core::U16(qv::fuzz::AsString(input.Until(0xFF)));
  (void)wp::ParseImageSizesText(sizes);
  qv::platform::ui::ClipboardContent content;
  for (size_t i = 0; i < std::size(kTypes); ++i) {
    // The part is taken even when its bit is clear, so flipping a bit adds or drops one format
    // without shifting the bytes of the others.
    std::vector<uint8_t> part = qv::fuzz::AsVector(input.Until(0xFF));
    // The last type is the URI list. It is parsed whether or not it is offered, and before the
    // move below gives the bytes away.
    if (i + 1 == std::size(kTypes)) (void)qv::platform::ui::ParseUriListFiles(part);
    if (present & (1u << i)) content.SetMimeData(kTypes[i], std::move(part));
  }
  // A non-empty list means there is at least one byte after the first, so size - 1 cannot wrap.
  // The data is the raw input from the second byte, at most 64 bytes, and may run past the
  // separator into the parts that follow.
  if (!sizes.empty())
    content.SetFormatData(
        u"SuppressStoreImageSize",
        std::vector<uint8_t>(data + 1, data + 1 + std::min<size_t>(size - 1, 64)));

  wp::DocumentModel& model = *control.DocumentModel();
  auto& story = *static_cast<wp::PieceTable*>(model.MainPart());
  story.InsertPlainText(0, u"before after");
  // Covers "ore a", across the space, so the paste meets a selection with text on both sides.
  model.GetSelection()->SetInterval(3, 8);
  // Taken after the seed text goes in, so the undo loop stops there and takes back only what the
  // paste recorded.
  const int32_t steps = model.History()->CurrentIndex();
  wp::PasteSelectionCommand paste(
      &control, std::make_shared<qv::platform::ui::DataObjectPasteSource>(std::move(content)));
  paste.Execute();
  if (story.Paragraphs().Count() < 1) {
    std::fprintf(stderr, "the paste left no paragraph\n");
    std::abort();
  }
  while (model.History()->CurrentIndex() > steps) model.Undo();
  // Only the paragraph count is checked after the undo; the text is not compared with the seed.
  if (story.Paragraphs().Count() < 1) {
    std::fprintf(stderr, "the undo left no paragraph\n");
    std::abort();
  }
  return 0;
}
