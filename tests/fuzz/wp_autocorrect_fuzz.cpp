// Autocorrect over text as the user may have it: the input's code units (two bytes each)
// become a story, and the service is asked after every white-space character in turn (at
// most 64), applying what it proposes at once. Whatever the text, each search ends, and a
// correction either applies or is dropped, leaving a story whose paragraphs still hold.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/threading/ui_thread.h"
#include "tests/fuzz/fuzz_support.h"
#include "wordprocessor/commands/autocorrect_service.h"
#include "wordprocessor/commands/command.h"
#include "wordprocessor/layout/view/rich_text_view.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/selection.h"

namespace {

class AutoCorrectFuzzControl : public qv::wp::InnerRichTextControl {
 public:
  AutoCorrectFuzzControl() : model_(qv::wp::DocumentModel::CreateNew()) {}
  qv::wp::DocumentModel* DocumentModel() const override { return model_.get(); }
  qv::wp::RichTextView* ActiveView() const override { return nullptr; }
  qv::wp::RichTextViewType ActiveViewType() const override {
    return qv::wp::RichTextViewType::PrintLayout;
  }
  void SetActiveViewType(qv::wp::RichTextViewType) override {}
  qv::wp::RichTextControlOptionsBase* Options() const override { return nullptr; }
  bool IsEditable() const override { return true; }
  bool Modified() const override { return false; }
  void SetModified(bool) override {}
  bool Overtype() const override { return false; }
  void SetOvertype(bool) override {}
  bool CanUndo() const override { return false; }
  bool CanRedo() const override { return false; }
  std::unique_ptr<qv::wp::RichTextCommand> CreateCommand(qv::wp::RichTextCommandId) override {
    return nullptr;
  }

 private:
  std::unique_ptr<qv::wp::DocumentModel> model_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace wp = qv::wp;
  if (size > qv::fuzz::kMaxInputSize) return 0;
  qv::core::String text;
  text.reserve(size / 2);
  for (size_t i = 0; i + 1 < size; i += 2)
    text += static_cast<char16_t>(data[i] | data[i + 1] << 8);
  // The story's own marks are not typed text.
  for (char16_t& c : text)
    if (c < 0x20 && c != u'\t' && c != u'\r' && c != 0x0B && c != 0x0E) c = u'x';
  if (text.empty()) return 0;

  AutoCorrectFuzzControl control;
  wp::AutoCorrectService service(&control);
  auto& story = *static_cast<wp::PieceTable*>(control.DocumentModel()->MainPart());
  story.InsertPlainText(0, text);
  int asked = 0;
  for (int32_t position = 1; position <= story.DocumentEndLogPosition() && asked < 64; ++position) {
    const char16_t typed = text[static_cast<size_t>(
        std::min<int32_t>(position - 1, static_cast<int32_t>(text.size()) - 1))];
    if (typed != u' ' && typed != u'\t' && typed != u'\r' && typed != 0x00A0) continue;
    ++asked;
    control.DocumentModel()->GetSelection()->SetInterval(position, position);
    const std::unique_ptr<wp::AutoCorrectInfo> info = service.CalculateAutoCorrectInfo();
    if (!info) {
      std::fprintf(stderr, "the service answered nothing\n");
      std::abort();
    }
    if (info->IsNull()) continue;
    if (info->Start().LogPosition >= info->End().LogPosition) {
      std::fprintf(stderr, "a proposal over an empty range\n");
      std::abort();
    }
    service.ApplyAutoCorrectInfo(*info);
    qv::platform::threading::PumpUiThread();
  }
  if (story.Paragraphs().Count() < 1) {
    std::fprintf(stderr, "the story lost its paragraphs\n");
    std::abort();
  }
  return 0;
}
