// The sheet commands of a cell edit and their history items.
#include "project/commands/sheet_commands.h"

#include "project/model/gantt_control_base.h"
#include "project/model/model_element.h"

namespace qv::prj {

GanttControlModelElementListItem* GanttControlSheetController::FocusedDataItem() const {
  GanttControlSheetCustomDataProvider* provider = DataProvider();
  const int32_t row = FocusedRowIndex();
  return provider && row >= 0 && row < provider->Count() ? provider->GetItem(row) : nullptr;
}

GanttControlSheetControllerHistoryItem::GanttControlSheetControllerHistoryItem(
    GanttControlSheetController* controller)
    : GanttControlHistoryItem(&controller->Control()->History()), controller_(controller) {}

GanttControlSheetFocusedCellChangeHistoryItem::GanttControlSheetFocusedCellChangeHistoryItem(
    GanttControlSheetController* controller)
    : GanttControlSheetControllerHistoryItem(controller),
      firstVisibleColumn_(controller->FirstVisibleColumnIndex()),
      firstVisibleRow_(controller->FirstVisibleRowIndex()),
      focusedColumn_(controller->FocusedColumnIndex()),
      focusedRow_(controller->FocusedRowIndex()) {}

void GanttControlSheetFocusedCellChangeHistoryItem::Restore() {
  controller_->SetFocusedCell(focusedColumn_, focusedRow_);
  controller_->SetFirstVisibleColumnIndex(firstVisibleColumn_);
  controller_->SetFirstVisibleRowIndex(firstVisibleRow_);
}

GanttControlDataItemHistoryItem::~GanttControlDataItemHistoryItem() = default;

void GanttControlAppendDataItemHistoryItem::DoRedo() {
  GanttControlSheetCustomDataProvider* provider = controller_->DataProvider();
  if (dataItem_)
    provider->Insert(index_, std::move(dataItem_));
  else
    provider->AppendBlank();
}

void GanttControlAppendDataItemHistoryItem::DoUndo() {
  GanttControlSheetCustomDataProvider* provider = controller_->DataProvider();
  index_ = provider->Count() - 1;
  dataItem_ = provider->Extract(index_);
}

void GanttControlSheetCommand::RecordFocusedCell() {
  Control()->History().AddItem(
      std::make_unique<GanttControlSheetFocusedCellChangeHistoryItem>(controller_));
}

void GanttControlSheetCommand::AppendBlankRowsToFocusedRow() {
  GanttControlSheetCustomDataProvider* provider = controller_->DataProvider();
  GanttControlHistory& history = Control()->History();
  while (provider->Count() <= controller_->FocusedRowIndex()) {
    auto item = std::make_unique<GanttControlAppendDataItemHistoryItem>(controller_);
    GanttControlHistoryItem* raw = item.get();
    history.AddItem(std::move(item));
    raw->Execute();
  }
}

GanttControlSheetChangeCellCommand::GanttControlSheetChangeCellCommand(
    GanttControlSheetController* controller)
    : GanttControlSheetCommand(controller),
      column_(controller->FocusedColumn()),
      data_(controller->FocusedDataItem()) {}

bool GanttControlSheetChangeCellCommand::Enabled() const {
  return Control()->IsEditable() && !controller_->ReadOnly();
}

bool GanttControlSheetChangeCellValueCommand::Enabled() const {
  return GanttControlSheetChangeCellCommand::Enabled() && column_ && column_->CanEdit();
}

std::unique_ptr<GanttControlCommand>
GanttControlSheetChangeCellValueCommand::CreateChangeCommand() {
  return column_->CreateChangeCommand(Control(), data_, newValue_);
}

void GanttControlSheetChangeCellValueCommand::DoExecute() {
  if (!data_) {
    AppendBlankRowsToFocusedRow();
    GanttControlSheetCustomDataProvider* provider = controller_->DataProvider();
    data_ = provider->GetItem(provider->Count() - 1);
  }
  RecordFocusedCell();
  if (std::unique_ptr<GanttControlCommand> command = CreateChangeCommand()) command->Execute();
  RecordFocusedCell();
}

}  // namespace qv::prj
