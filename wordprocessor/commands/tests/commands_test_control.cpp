// The headless control of the command tests.
#include "wordprocessor/commands/tests/commands_test_control.h"

#include <algorithm>

#include "wordprocessor/commands/dialog_commands.h"
#include "wordprocessor/commands/insert_commands.h"
#include "wordprocessor/layout/positions/box_hit_test_calculator.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/floating/text_box_content_type.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/tables/table.h"

namespace qv::wp {

namespace {
constexpr int32_t kCommandsTestPageGap = 20;
}

// The layout starts out empty, so DocumentLayout() can be dereferenced before the first Print. The
// generator and both scroll controllers stay null until then.
CommandsTestView::CommandsTestView(wp::DocumentModel& model)
    : model_(model), layout_(std::make_unique<wp::DocumentLayout>(&model)) {
  caret_ = std::make_unique<wp::CaretPosition>(this, 0);
  // The handler captures this, so the destructor must remove it by its token while the model is
  // still alive. Ends of update before the first Print do nothing, because the generator is still
  // null.
  endUpdateToken_ = model.OnAfterEndDocumentUpdate.Add([this](auto&&...) { RelayoutIfChanged(); });
}

CommandsTestView::~CommandsTestView() {
  model_.OnAfterEndDocumentUpdate.Remove(endUpdateToken_);
}

namespace {

// The scroll bars over the generator: the top invisible height and the left invisible width.
class CommandsTestVerticalScroll : public IRichTextScrollController {
 public:
  explicit CommandsTestVerticalScroll(CommandsTestView& view) : view_(view) {}
  int64_t Value() const override { return view_.PageViewInfoGenerator()->TopInvisibleHeight(); }
  // Only the generator's offset is set here. The page rows are rebuilt by GeneratePages, which the
  // view runs from OnVerticalScroll.
  void SetValue(int64_t value) override {
    view_.PageViewInfoGenerator()->SetTopInvisibleHeight(value);
  }
  void ScrollByTopInvisibleHeightDelta(int64_t delta) override { SetValue(Value() + delta); }

 private:
  CommandsTestView& view_;
};

class CommandsTestHorizontalScroll : public IRichTextScrollController {
 public:
  explicit CommandsTestHorizontalScroll(CommandsTestView& view) : view_(view) {}
  int64_t Value() const override { return view_.PageViewInfoGenerator()->LeftInvisibleWidth(); }
  void SetValue(int64_t value) override {
    // Negative offsets are raised to 0 before narrowing, so -15 scrolls to the left edge.
    view_.PageViewInfoGenerator()->SetLeftInvisibleWidth(
        static_cast<int32_t>(value < 0 ? 0 : value));
  }
  // The delta is a vertical distance, so the horizontal bar ignores it.
  void ScrollByTopInvisibleHeightDelta(int64_t) override {}

 private:
  CommandsTestView& view_;
};

}  // namespace

// The text box test has to come first: a text box story is not the main part either and would
// otherwise get the header and footer caret.
void CommandsTestView::ResetCaret() {
  caret_.reset();
  CustomPieceTable* story = model_.GetActivePieceTableCore();
  if (dynamic_cast<TextBoxContentType*>(story->ContentType()))
    caret_ = std::make_unique<TextBoxCaretPosition>(this, 0);
  else if (story != model_.MainPart())
    caret_ =
        std::make_unique<HeaderFooterCaretPosition>(this, selectionLayout_.PreferredPageIndex());
  else
    caret_ = std::make_unique<wp::CaretPosition>(this, 0);
}

// The order matters. The caret and the generator go first, because they refer to the layout about
// to be replaced. The new caret exists before SetViewSize, whose GeneratePages invalidates it. The
// signature is taken last, so that it describes what was just laid out.
void CommandsTestView::Print() {
  caret_.reset();
  generator_.reset();
  printer_ = std::make_unique<BrickDocumentPrinter>(model_);
  printer_->Format();
  // Ownership of the layout passes to the view, and the assignment destroys the previous one.
  layout_ = printer_->TakeDocumentLayout();
  generator_ =
      std::make_unique<wp::PageViewInfoGenerator>(layout_->Pages, 1.0, kCommandsTestPageGap);
  vertical_ = std::make_unique<CommandsTestVerticalScroll>(*this);
  horizontal_ = std::make_unique<CommandsTestHorizontalScroll>(*this);
  ResetCaret();
  SetViewSize(viewWidth_, viewHeight_);
  laidOut_ = ContentSignature();
}

// Seven numbers: three for the main story, three for the active story, and the history count. With
// the main story active its three are simply repeated, so 2 runs, 1 paragraph and end position 5
// give 2, 1, 5, 2, 1, 5 and the count. The history count reveals edits that leave the other
// numbers alone, such as formatting that adds a history item. Activating another story can also
// change the result.
std::vector<int32_t> CommandsTestView::ContentSignature() const {
  std::vector<int32_t> signature;
  for (CustomPieceTable* story : {model_.MainPart(), model_.GetActivePieceTableCore()}) {
    signature.push_back(story->Runs().Count());
    signature.push_back(story->Paragraphs().Count());
    signature.push_back(story->DocumentEndLogPosition());
  }
  signature.push_back(model_.History()->Count());
  return signature;
}

// Runs at the end of each document update, and compares signatures first so that a batch without
// changes keeps its pages and caret.
void CommandsTestView::RelayoutIfChanged() {
  if (!layout_ || !generator_ || ContentSignature() == laidOut_) return;
  auto printer = std::make_unique<BrickDocumentPrinter>(model_);
  printer->Format();
  const std::unique_ptr<wp::DocumentLayout> fresh = printer->TakeDocumentLayout();
  // The layout object itself is kept and only its pages are exchanged, since the generator was
  // built on this very collection. Taking page 0 each time preserves the page order and empties
  // the fresh layout, which ends the loop.
  layout_->Pages.Clear();
  while (fresh->Pages.Count() > 0) layout_->Pages.Add(fresh->Pages.Extract(0));
  printer_ = std::move(printer);
  // The rows still describe the pages just cleared, so they are reset with the current strategy
  // before SetViewSize generates new ones.
  generator_->ResetPages(generator_->Strategy());
  laidOut_ = ContentSignature();
  SetViewSize(viewWidth_, viewHeight_);
}

// The size is stored before the generator check, so one set before the first Print is applied by
// it.
void CommandsTestView::SetViewSize(int32_t width, int32_t height) {
  viewWidth_ = width;
  viewHeight_ = height;
  if (!generator_) return;
  int32_t pageWidth = 0;
  for (int32_t i = 0; i < layout_->Pages.Count(); ++i)
    pageWidth = std::max(pageWidth, layout_->Pages.Items(i)->Bounds.Width());
  // Each dimension falls back separately. With pages 800 and 1100 wide, a size of 0 by 300 shows a
  // width of 1100 and a height of 300.
  generator_->SetVisibleWidth(width > 0 ? width : pageWidth);
  generator_->SetVisibleHeight(height > 0 ? height
                                          : static_cast<int32_t>(generator_->TotalHeight()));
  GeneratePages();
}

core::Rect CommandsTestView::Bounds() const {
  return {0, 0, generator_ ? generator_->VisibleWidth() : 0,
          generator_ ? generator_->VisibleHeight() : 0};
}

void CommandsTestView::ResetPages(PageGenerationStrategyType strategy) {
  generator_->ResetPages(strategy);
}

void CommandsTestView::GeneratePages() {
  generator_->GeneratePages();
  // The caret's page view info belonged to the rows just replaced.
  if (caret_) caret_->Invalidate();
}

IRichTextScrollController* CommandsTestView::VerticalScrollController() const {
  return vertical_.get();
}

IRichTextScrollController* CommandsTestView::HorizontalScrollController() const {
  return horizontal_.get();
}

core::Point CommandsTestView::CreateLogicalPoint(const PageViewInfo& page,
                                                 core::Point physical) const {
  return generator_->CreateLogicalPoint(page, physical);
}

core::Rect CommandsTestView::CreatePhysicalRectangle(const PageViewInfo& page,
                                                     const core::Rect& logical) const {
  return generator_->CreatePhysicalRectangle(page, logical);
}

core::Rect CommandsTestView::CreateLogicalRectangle(const PageViewInfo& page,
                                                    const core::Rect& physical) const {
  return generator_->CreateLogicalRectangle(page, physical);
}

PageViewInfo* CommandsTestView::LookupPageViewInfoByPage(const Page* page) {
  return generator_ ? generator_->LookupPageViewInfoByPage(page) : nullptr;
}

// Null means either that no page was found or that nothing has been printed yet.
PageViewInfo* CommandsTestView::GetPageViewInfoFromPhysicalPoint(core::Point point,
                                                                 bool strictSearch) {
  return generator_ ? generator_->GetPageAtPoint(point, strictSearch) : nullptr;
}

std::unique_ptr<RichTextHitTestResultCore> CommandsTestView::HitTest(
    const RichTextHitTestRequest& request) {
  // The lowest accuracy bit asks for a strict page search: 5 has it set, 4 does not.
  PageViewInfo* info =
      GetPageViewInfoFromPhysicalPoint(request.PhysicalPoint, (request.Accuracy & 1u) != 0);
  if (!info) return nullptr;
  // The request is copied because the logical point depends on the page found. The caller's
  // request stays unchanged.
  RichTextHitTestRequest onPage = request;
  onPage.LogicalPoint = CreateLogicalPoint(*info, request.PhysicalPoint);
  auto result = std::make_unique<RichTextHitTestResultCore>(layout_.get(), request.PieceTable, -1);
  result->PhysicalPoint = request.PhysicalPoint;
  BoxHitTestCalculator calculator(onPage, *result);
  calculator.SetHitPage(info->Page());
  calculator.CalcHitTest(*info->Page());
  return result;
}

// Needs a valid page index and an earlier Print. A page scrolled out of view has no page view
// info, so a temporary row is made for it, held in a local until the point is computed.
core::Point CommandsTestView::PhysicalPointOf(int32_t pageIndex, core::Point logical) const {
  if (PageViewInfo* shown = generator_->LookupPageViewInfoByPage(layout_->Pages.Items(pageIndex)))
    return generator_->CreatePhysicalPoint(*shown, logical);
  const auto row = generator_->CreateInvisibleRow(pageIndex);
  return generator_->CreatePhysicalPoint(*row->Pages().front(), logical);
}

// The view takes a reference to the model, so the model is declared and created first. Destruction
// runs the other way round, which lets the view unregister from a living model.
CommandsTestControl::CommandsTestControl()
    : model_(wp::DocumentModel::CreateNew()), view_(std::make_unique<CommandsTestView>(*model_)) {
  PopulateCommandTable(table_);
  RegisterDialogCommands(table_);
}

CommandsTestControl::~CommandsTestControl() = default;

// The form is recorded before the callback runs, so a form opened by the callback is listed after
// it.
void CommandsTestControl::ShowForm(RichTextForm form, const std::function<void()>& accepted) {
  Forms.push_back(form);
  if (AcceptForms) accepted();
}

void CommandsTestControl::ShowValueForm(RichTextValueForm form, ICommandUIState& state,
                                        const std::function<void()>& accepted) {
  ValueForms.push_back(form);
  // The filler runs before acceptance so that the callback sees the edited state. It runs even
  // when the form is not accepted.
  if (FillValueForm) FillValueForm(state);
  if (AcceptForms) accepted();
}

bool CommandsTestControl::ShowImageImportForm(ImageImportSource& source) {
  if (!NextImage) return false;
  // The picture is used up: a second dialog counts as cancelled until the test sets NextImage
  // again. On a cancel the source is left untouched.
  source = std::move(*NextImage);
  NextImage.reset();
  return true;
}

bool CommandsTestControl::CanUndo() const {
  return model_->History()->CanUndo();
}

bool CommandsTestControl::CanRedo() const {
  return model_->History()->CanRedo();
}

namespace {
// What the test control hands out for a hyperlink's API object, which this layer only knows
// by name: the field index it was found for.
struct TestHyperlinkObject {
  int32_t FieldIndex;
};
}  // namespace

std::shared_ptr<IRichTextHyperlink> CommandsTestControl::FindHyperlink(PieceTable*,
                                                                       int32_t fieldIndex) const {
  // The lookup is recorded even when no object is handed out.
  HyperlinkLookups.push_back(fieldIndex);
  if (NoHyperlinkObjects) return nullptr;
  auto object = std::make_shared<TestHyperlinkObject>(TestHyperlinkObject{fieldIndex});
  // The aliasing constructor shares ownership with the real object, so the right type is destroyed
  // at the end. The pointer is only an opaque handle: no IRichTextHyperlink lives behind it, so
  // its members must not be called.
  return std::shared_ptr<IRichTextHyperlink>(object,
                                             reinterpret_cast<IRichTextHyperlink*>(object.get()));
}

void CommandsTestControl::ShowHyperlinkForm(const HyperlinkInfo& info, const RunInfo& range,
                                            const core::String& title,
                                            const HyperlinkFormCallback& callback) {
  // Everything is copied before the answer runs, so the record keeps the values the dialog was
  // opened with even if the callback changes the document.
  HyperlinkFormShown shown;
  shown.Info.CopyFrom(info);
  shown.Start = range.NormalizedStart().LogPosition;
  shown.End = range.NormalizedEnd().LogPosition;
  shown.Title = title;
  HyperlinkForms.push_back(std::move(shown));
  if (AnswerHyperlinkForm) AnswerHyperlinkForm(callback, range);
}

std::unique_ptr<RichTextCommand> CommandsTestControl::CreateCommand(RichTextCommandId id) {
  return table_.CreateCommand(id, this);
}

}  // namespace qv::wp
