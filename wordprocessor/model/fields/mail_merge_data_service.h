// The data service that answers a document's merge fields with the current record's values
// and gives a merge run its record navigation.
#pragma once

#include <cstdint>
#include <memory>

#include "wordprocessor/model/fields/field_interfaces.h"

namespace qv::wp {

class RichTextDataControllerAdapterBase;

// A service over a data controller adapter. A document's service reads the document's own
// adapter (owned by the model); the service of a merge run owns the adapter StartMailMerge
// made for it, which EndMailMerge frees (or the service, at the latest, when it goes).
class MailMergeDataService : public IMailMergeDataService {
 public:
  explicit MailMergeDataService(RichTextDataControllerAdapterBase* dataController);
  explicit MailMergeDataService(std::unique_ptr<RichTextDataControllerAdapterBase> dataController);
  MailMergeDataService(const MailMergeDataService&) = delete;
  MailMergeDataService& operator=(const MailMergeDataService&) = delete;
  ~MailMergeDataService() override;

  bool BoundMode() const override { return GetBoundMode(); }
  // The adapter is ready.
  virtual bool GetBoundMode() const;
  virtual RichTextDataControllerAdapterBase* GetDataController() const { return dataController_; }
  // A service over `dataController`, which it owns (the options are not used).
  virtual std::shared_ptr<IMailMergeDataService> CreateDataService(
      std::unique_ptr<RichTextDataControllerAdapterBase> dataController,
      IMailMergeOptions& options);
  virtual std::unique_ptr<RichTextDataControllerAdapterBase> CreateDataController();
  // The column of the field-map entry of that mapped name (or column name), -1 without one.
  virtual int32_t GetMappedColumnIndex(MailMergeProperties& mailMergeProperties,
                                       const core::String& fieldName, bool useMappedName);
  bool MoveFirstRecord() override;
  bool MoveNextRecord() override;
  core::Variant GetFieldValue(MailMergeProperties& mailMergeProperties,
                              const core::String& fieldName, bool mappedField,
                              MailMergeDataMode mailMergeDataMode, PieceTable* pieceTable,
                              Field* field) override;

  std::shared_ptr<IMailMergeDataService> StartMailMerge(IMailMergeOptions& options) override;
  void EndMailMerge(IFieldDataService& fieldDataService) override;
  // Lets go of the adapter, freeing it when the service owns it.
  void DestroyDataController();
  int32_t GetActiveRecord() const override;
  int32_t GetRecordCount() const override;

 private:
  RichTextDataControllerAdapterBase* dataController_;
  std::unique_ptr<RichTextDataControllerAdapterBase> ownedDataController_;
};

}  // namespace qv::wp
