// The mail-merge data service: merge-field values of the current record and merge runs.
#include "wordprocessor/model/fields/mail_merge_data_service.h"

#include "core/exception.h"
#include "wordprocessor/model/fields/mail_merge_data_controller.h"
#include "wordprocessor/model/fields/mail_merge_properties.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {

// Borrows the controller: ownedDataController_ stays empty, and the caller has to keep the
// controller alive until this service is gone or has dropped it.
MailMergeDataService::MailMergeDataService(RichTextDataControllerAdapterBase* dataController)
    : dataController_(dataController) {}

// The raw pointer has to be taken before the move empties the argument. Members are initialized in
// the order of their declaration, so dataController_ must stay declared ahead of
// ownedDataController_.
MailMergeDataService::MailMergeDataService(
    std::unique_ptr<RichTextDataControllerAdapterBase> dataController)
    : dataController_(dataController.get()), ownedDataController_(std::move(dataController)) {}

MailMergeDataService::~MailMergeDataService() = default;

bool MailMergeDataService::GetBoundMode() const {
  return dataController_ && dataController_->IsReady();
}

std::shared_ptr<IMailMergeDataService> MailMergeDataService::CreateDataService(
    std::unique_ptr<RichTextDataControllerAdapterBase> dataController, IMailMergeOptions&) {
  return std::make_shared<MailMergeDataService>(std::move(dataController));
}

std::unique_ptr<RichTextDataControllerAdapterBase> MailMergeDataService::CreateDataController() {
  return std::make_unique<RichTextDataControllerAdapter>();
}

// Searches the field map by mapped name or by column name. -1 stands for no entry; GetFieldValue
// takes any negative index as unmapped.
int32_t MailMergeDataService::GetMappedColumnIndex(MailMergeProperties& mailMergeProperties,
                                                   const core::String& fieldName,
                                                   bool useMappedName) {
  const DataSourceObjectProperties& properties =
      mailMergeProperties.GetDataSourceObjectProperties();
  const FieldMapData* entry = useMappedName ? properties.FindMapDataByMapName(fieldName)
                                            : properties.FindMapDataByColumnName(fieldName);
  return entry ? entry->ColumnIndex() : -1;
}

bool MailMergeDataService::MoveFirstRecord() {
  return dataController_ && dataController_->First();
}

bool MailMergeDataService::MoveNextRecord() {
  return dataController_ && dataController_->Next();
}

core::Variant MailMergeDataService::GetFieldValue(MailMergeProperties& mailMergeProperties,
                                                  const core::String& fieldName, bool mappedField,
                                                  MailMergeDataMode mailMergeDataMode, PieceTable*,
                                                  Field*) {
  // Checked before the mode, so even the placeholder text below needs a ready controller.
  if (!BoundMode()) RaiseInternalError();
  // Without a merge mode the field shows its own name: City gives <<City>>, and no record is read.
  if (mailMergeDataMode == MailMergeDataMode::None) return core::Variant(u"<<" + fieldName + u">>");
  int32_t column = GetMappedColumnIndex(mailMergeProperties, fieldName, mappedField);
  // The map has priority, and the data source is asked by name only when the map gives no column.
  // The name is passed as it came, also when it was looked up as a mapped name.
  if (column < 0) column = dataController_->GetColumnIndex(fieldName);
  core::Variant value = dataController_->GetCurrentRowValue(column);
  // Null and empty values both become a default Variant, so callers have one form of "no value" to
  // handle.
  if (value.IsNull() || value.IsEmpty()) return core::Variant();
  return value;
}

std::shared_ptr<IMailMergeDataService> MailMergeDataService::StartMailMerge(
    IMailMergeOptions& options) {
  // The adapter goes with the run's service, or here when no run starts.
  std::unique_ptr<RichTextDataControllerAdapterBase> dataController = CreateDataController();
  // Set before MoveFirstRecord below, because the setting decides whether that call moves to the
  // first record or stays on the current one.
  dataController->SetMergeRecords(options.MergeRecords());
  if (platform::data::DataSource* source = options.GetDataSource()) {
    dataController->SetDataSource(source);
    if (!dataController->IsReady()) return nullptr;
  } else {
    // The run has an adapter of its own but shares this service's data source, so walking its
    // records also moves the current record of the shared dataset.
    dataController->SetDataSource(dataController_ ? dataController_->GetDataSource() : nullptr);
  }
  std::shared_ptr<IMailMergeDataService> result =
      CreateDataService(std::move(dataController), options);
  // Without a first record the caller gets null, and dropping the result here frees the adapter
  // with it. A service that is returned already stands on its first record, so a loop must handle
  // that record before calling MoveNextRecord.
  if (!result->MoveFirstRecord()) return nullptr;
  return result;
}

void MailMergeDataService::EndMailMerge(IFieldDataService& fieldDataService) {
  // The pointer form of the cast gives null for another kind of service, which is then reported as
  // the library's own exception.
  auto* service = dynamic_cast<MailMergeDataService*>(&fieldDataService);
  if (!service) throw core::InvalidCastException(u"Invalid class typecast");
  service->DestroyDataController();
}

void MailMergeDataService::DestroyDataController() {
  // The raw pointer is cleared first so that it does not dangle once the owner frees the
  // controller. A borrowed controller is only forgotten. The service can still be called
  // afterwards: moves return false, the active record is -1 and the count 0, while GetFieldValue
  // raises an error.
  dataController_ = nullptr;
  ownedDataController_.reset();
}

int32_t MailMergeDataService::GetActiveRecord() const {
  return dataController_ ? dataController_->ActiveRecord() : -1;
}

int32_t MailMergeDataService::GetRecordCount() const {
  return dataController_ ? dataController_->RecordCount() : 0;
}

}  // namespace qv::wp
