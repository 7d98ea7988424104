// The mail-merge data controller, its data link and its adapter.
#include "wordprocessor/model/fields/mail_merge_data_controller.h"

namespace qv::wp {

namespace {

// The column types whose numeric values GetCurrentRowValue turns into date-time values.
bool IsMergeDateTimeFieldType(platform::data::FieldType type) {
  using platform::data::FieldType;
  return type == FieldType::ftDate || type == FieldType::ftTime || type == FieldType::ftDateTime ||
         type == FieldType::ftTimeStamp;
}

}  // namespace

// ---- the link ----------------------------------------------------------------------

OfficeDataControllerDataLink::OfficeDataControllerDataLink(OfficeDataController* controller)
    : controller_(controller) {
  VisualControl = true;
}

void OfficeDataControllerDataLink::ActiveChanged() {
  if (controller_) controller_->RaiseListSourceChanged();
}

void OfficeDataControllerDataLink::DataSetChanged() {
  if (controller_) controller_->RaiseListSourceChanged();
}

// ---- the controller ----------------------------------------------------------------

OfficeDataController::OfficeDataController()
    : dataLink_(std::make_unique<OfficeDataControllerDataLink>(this)) {}

// The link is declared after ListSourceChanged and is therefore destroyed before it, so a
// notification raised while the link goes would still find a live event. Keep that order of
// members.
OfficeDataController::~OfficeDataController() = default;

// Counting and moving go through here, so a closed dataset looks to them like no dataset. The
// field lookups take the link's dataset directly.
platform::data::DataSet* OfficeDataController::ActiveDataSet() const {
  return dataLink_->Active() ? dataLink_->GetDataSet() : nullptr;
}

bool OfficeDataController::IsReady() const {
  const platform::data::DataSet* dataSet = ActiveDataSet();
  return dataSet && dataSet->FieldCount() > 0;
}

int32_t OfficeDataController::ActiveRecord() const {
  const platform::data::DataSet* dataSet = ActiveDataSet();
  // RecNo counts from 1 and this index from 0: the third record gives 2.
  return dataSet ? dataSet->RecNo() - 1 : -1;
}

int32_t OfficeDataController::RecordCount() const {
  // The dataset's own count and position: the link buffers one record.
  const platform::data::DataSet* dataSet = ActiveDataSet();
  return dataSet ? dataSet->RecordCount() : 0;
}

platform::data::DataSource* OfficeDataController::GetDataSource() const {
  return dataLink_->GetDataSource();
}

void OfficeDataController::SetDataSource(platform::data::DataSource* value) {
  dataLink_->SetDataSource(value);
}

void OfficeDataController::RaiseListSourceChanged() {
  if (!ListSourceChanged.Empty()) ListSourceChanged.Invoke(this, EventArgs::Empty());
}

bool OfficeDataController::First() {
  // Together with Next returning false, this makes a loop of First and then Next visit the current
  // record exactly once. The dataset is not consulted, so true does not prove here that a record
  // exists.
  if (mergeRecords_ == RichTextMergeRecords::Selected) return true;
  // A closed dataset or none has no first record.
  platform::data::DataSet* dataSet = ActiveDataSet();
  if (!dataSet) return false;
  dataSet->First();
  // Right after moving to the first record, Eof holds only when there are no records.
  return !dataSet->Eof();
}

bool OfficeDataController::Next() {
  if (mergeRecords_ == RichTextMergeRecords::Selected) return false;
  platform::data::DataSet* dataSet = ActiveDataSet();
  if (!dataSet) return false;
  dataSet->Next();
  // With three records, First and two calls of Next return true, and the third Next returns false
  // and ends the walk.
  return !dataSet->Eof();
}

int32_t OfficeDataController::GetFieldIndex(const core::String& name) const {
  const platform::data::DataSet* dataSet = dataLink_->GetDataSet();
  if (!dataSet) return -1;
  const platform::data::Field* field = dataSet->FindField(name);
  return field ? field->Index() : -1;
}

core::Variant OfficeDataController::GetCurrentRowValue(int32_t fieldIndex) const {
  // The range test below also takes the -1 that GetFieldIndex gives for an unknown name, so the
  // two calls can be chained without a check between them and yield Null.
  platform::data::DataSet* dataSet = dataLink_->GetDataSet();
  // A closed dataset has no fields.
  if (!dataSet || fieldIndex < 0 || fieldIndex >= dataSet->FieldCount())
    return core::Variant::Null();
  const platform::data::Field* field = dataSet->GetFields().Items(fieldIndex);
  core::Variant value = field->Value();
  // A date or time-stamp column held as a number of days is the same moment as a date-time.
  double days = 0;
  // Values that are already dates pass through unchanged. Null and empty are kept out so that they
  // do not turn into day 0, and text is kept out so that it is not read as a number. A held value
  // of 2.25 becomes day 2 at 06:00.
  if (value.Type() != core::VariantType::Date && IsMergeDateTimeFieldType(field->DataType()) &&
      !value.IsNull() && !value.IsEmpty() && !value.IsText() && value.TryAsDouble(days))
    return core::Variant::FromDate(days);
  return value;
}

// ---- the adapters ------------------------------------------------------------------

void OfficeDataControllerAdapterBase::RaiseCurrentRowChanged() {
  if (!CurrentRowChanged.Empty()) CurrentRowChanged.Invoke(this, EventArgs::Empty());
}

void OfficeDataControllerAdapterBase::RaiseDataSourceChanged() {
  if (!DataSourceChanged.Empty()) DataSourceChanged.Invoke(this, EventArgs::Empty());
}

RichTextDataControllerAdapter::RichTextDataControllerAdapter()
    : dataController_(std::make_unique<OfficeDataController>()) {
  // A virtual call made in a constructor stays in this class: an override of the subscription
  // methods in a derived class does not run at this point.
  SubscribeEvents();
}

RichTextDataControllerAdapter::~RichTextDataControllerAdapter() {
  // Here too the call reaches this class's own version, even if a derived class overrides it.
  ReleaseDataController();
}

void RichTextDataControllerAdapter::ReleaseDataController() {
  // Makes a second release harmless, such as the destructor's after an explicit call.
  if (!dataController_) return;
  // Has to come before the reset: unsubscribing needs the live controller and does nothing once
  // the pointer is null. Afterwards the forwarding methods give their fallbacks, such as -1, 0,
  // null or false.
  UnsubscribeDataControllerEvents();
  dataController_.reset();
}

void RichTextDataControllerAdapter::SubscribeEvents() {
  SubscribeDataControllerEvents();
}

// The last step of the chain: the link notifies the controller, the controller raises
// ListSourceChanged, and this passes it on as DataSourceChanged with the adapter as sender.
void RichTextDataControllerAdapter::ListSourceChangedHandler() {
  RaiseDataSourceChanged();
}

void RichTextDataControllerAdapter::SubscribeDataControllerEvents() {
  // Only one token is kept, so each subscription needs its own removal before the next; a second
  // one in a row would overwrite the token of the first. The handler captures this adapter and
  // must not outlive it.
  if (dataController_)
    listSourceChangedToken_ = dataController_->ListSourceChanged.Add(
        [this](void*, EventArgs&) { ListSourceChangedHandler(); });
}

void RichTextDataControllerAdapter::UnsubscribeDataControllerEvents() {
  if (dataController_) dataController_->ListSourceChanged.Remove(listSourceChangedToken_);
}

int32_t RichTextDataControllerAdapter::ActiveRecord() const {
  return dataController_ ? dataController_->ActiveRecord() : -1;
}

platform::data::DataSource* RichTextDataControllerAdapter::GetDataSource() const {
  return dataController_ ? dataController_->GetDataSource() : nullptr;
}

bool RichTextDataControllerAdapter::IsReady() const {
  return dataController_ && dataController_->IsReady();
}

RichTextMergeRecords RichTextDataControllerAdapter::MergeRecords() const {
  // After the release this reads All whatever was set before, and SetMergeRecords no longer has an
  // effect.
  return dataController_ ? dataController_->MergeRecords() : RichTextMergeRecords::All;
}

int32_t RichTextDataControllerAdapter::RecordCount() const {
  return dataController_ ? dataController_->RecordCount() : 0;
}

void RichTextDataControllerAdapter::SetDataSource(platform::data::DataSource* value) {
  if (dataController_) dataController_->SetDataSource(value);
}

void RichTextDataControllerAdapter::SetMergeRecords(RichTextMergeRecords value) {
  if (dataController_) dataController_->SetMergeRecords(value);
}

int32_t RichTextDataControllerAdapter::GetColumnIndex(const core::String& name) {
  if (!dataController_) return -1;
  const int32_t index = dataController_->GetFieldIndex(name);
  // A found name returns without touching the set, and a name already in the set returns -1
  // without a second lookup. Nothing here takes names out again, so a name missed once still
  // counts as complex after a later data source supplies the field.
  if (index != -1 || complexColumnNames_.count(name) != 0) return index;
  complexColumnNames_.insert(name);
  return dataController_->GetFieldIndex(name);
}

core::Variant RichTextDataControllerAdapter::GetCurrentRowValue(int32_t columnIndex) const {
  return dataController_ ? dataController_->GetCurrentRowValue(columnIndex) : core::Variant::Null();
}

bool RichTextDataControllerAdapter::First() {
  return dataController_ && dataController_->First();
}

bool RichTextDataControllerAdapter::Next() {
  return dataController_ && dataController_->Next();
}

MergeFieldNameList RichTextDataControllerAdapter::GetColumnNames() const {
  MergeFieldNameList names;
  // Goes through the data source, not the active link, so it does not ask whether the dataset is
  // open.
  const platform::data::DataSource* source = GetDataSource();
  platform::data::DataSet* dataSet = source ? source->GetDataSet() : nullptr;
  if (!dataSet) return names;
  const platform::data::Fields& fields = dataSet->GetFields();
  const platform::data::Fields& aggregates = dataSet->GetAggFields();
  names.reserve(static_cast<size_t>(fields.Count() + aggregates.Count()));
  // Plain fields come first and aggregates after them: three fields and one aggregate give four
  // names, the aggregate last. The place in this list is not meant for GetCurrentRowValue, whose
  // range covers the plain fields only.
  for (const platform::data::Fields* list : {&fields, &aggregates})
    for (int32_t i = 0; i < list->Count(); ++i) {
      const platform::data::Field* field = list->Items(i);
      names.push_back(std::make_shared<MergeFieldName>(field->FieldName(), field->DisplayName()));
    }
  return names;
}

// Ignores both arguments and gives no verdict, which is different from answering false.
std::optional<bool> RichTextDataControllerAdapter::IsRowFit(int32_t, bool) const {
  return std::nullopt;
}

// This callback and the next drop their arguments and raise the same event, so listeners have to
// read the new row from the adapter.
void RichTextDataControllerAdapter::CurrentControllerRowChanged(CurrentRowEventArgs&) {
  RaiseCurrentRowChanged();
}

void RichTextDataControllerAdapter::CurrentControllerRowObjectChanged(CurrentRowChangedEventArgs&) {
  RaiseCurrentRowChanged();
}

}  // namespace qv::wp
