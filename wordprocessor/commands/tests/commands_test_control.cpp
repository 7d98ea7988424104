// The headless control of the command tests.
#include "wordprocessor/commands/tests/commands_test_control.h"

#include "wordprocessor/commands/dialog_commands.h"
#include "wordprocessor/layout/positions/box_hit_test_calculator.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/floating/text_box_content_type.h"
#include "wordprocessor/model/story/piece_table.h"

namespace qv::wp {

namespace {
constexpr int32_t kCommandsTestPageGap = 20;
}

CommandsTestView::CommandsTestView(wp::DocumentModel& model)
    : model_(model), layout_(std::make_unique<wp::DocumentLayout>(&model)) {
  caret_ = std::make_unique<wp::CaretPosition>(this, 0);
}

CommandsTestView::~CommandsTestView() = default;

void CommandsTestView::Print() {
  caret_.reset();
  printer_ = std::make_unique<BrickDocumentPrinter>(model_);
  printer_->Format();
  layout_ = printer_->TakeDocumentLayout();
  pageViewInfos_.clear();
  int32_t top = 0;
  for (int32_t i = 0; i < layout_->Pages.Count(); ++i) {
    Page* page = layout_->Pages.Items(i);
    auto info = std::make_unique<PageViewInfo>(page);
    const core::Rect& bounds = page->Bounds;
    info->Bounds = {0, top, bounds.Width(), top + bounds.Height()};
    top += bounds.Height() + kCommandsTestPageGap;
    pageViewInfos_.push_back(std::move(info));
  }
  CustomPieceTable* story = model_.GetActivePieceTableCore();
  if (dynamic_cast<TextBoxContentType*>(story->ContentType()))
    caret_ = std::make_unique<TextBoxCaretPosition>(this, 0);
  else if (story != model_.MainPart())
    caret_ = std::make_unique<HeaderFooterCaretPosition>(this, 0);
  else
    caret_ = std::make_unique<wp::CaretPosition>(this, 0);
}

PageViewInfo* CommandsTestView::LookupPageViewInfoByPage(const Page* page) {
  for (auto& info : pageViewInfos_)
    if (info->Page() == page) return info.get();
  return nullptr;
}

PageViewInfo* CommandsTestView::GetPageViewInfoFromPhysicalPoint(core::Point point,
                                                                 bool strictSearch) {
  PageViewInfo* nearest = nullptr;
  for (auto& info : pageViewInfos_) {
    if (point.Y >= info->Bounds.Top && point.Y < info->Bounds.Bottom) {
      if (!strictSearch || (point.X >= info->Bounds.Left && point.X < info->Bounds.Right))
        return info.get();
      return nullptr;
    }
    if (point.Y >= info->Bounds.Top) nearest = info.get();
  }
  return strictSearch ? nullptr : nearest;
}

std::unique_ptr<RichTextHitTestResultCore> CommandsTestView::HitTest(
    const RichTextHitTestRequest& request) {
  PageViewInfo* info =
      GetPageViewInfoFromPhysicalPoint(request.PhysicalPoint, (request.Accuracy & 1u) != 0);
  if (!info) return nullptr;
  RichTextHitTestRequest onPage = request;
  onPage.LogicalPoint = CreateLogicalPoint(*info, request.PhysicalPoint);
  auto result = std::make_unique<RichTextHitTestResultCore>(layout_.get(), request.PieceTable, -1);
  result->PhysicalPoint = request.PhysicalPoint;
  BoxHitTestCalculator calculator(onPage, *result);
  calculator.SetHitPage(info->Page());
  calculator.CalcHitTest(*info->Page());
  return result;
}

core::Point CommandsTestView::PhysicalPointOf(int32_t pageIndex, core::Point logical) const {
  const PageViewInfo& info = *pageViewInfos_.at(static_cast<size_t>(pageIndex));
  return {logical.X + info.Bounds.Left, logical.Y + info.Bounds.Top};
}

CommandsTestControl::CommandsTestControl()
    : model_(wp::DocumentModel::CreateNew()), view_(std::make_unique<CommandsTestView>(*model_)) {
  PopulateCommandTable(table_);
  RegisterDialogCommands(table_);
}

CommandsTestControl::~CommandsTestControl() = default;

void CommandsTestControl::ShowForm(RichTextForm form, const std::function<void()>& accepted) {
  Forms.push_back(form);
  if (AcceptForms) accepted();
}

bool CommandsTestControl::CanUndo() const {
  return model_->History()->CanUndo();
}

bool CommandsTestControl::CanRedo() const {
  return model_->History()->CanRedo();
}

std::unique_ptr<RichTextCommand> CommandsTestControl::CreateCommand(RichTextCommandId id) {
  return table_.CreateCommand(id, this);
}

}  // namespace qv::wp
