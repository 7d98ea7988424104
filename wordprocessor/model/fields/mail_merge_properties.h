// The mail-merge settings a document carries (with the data-source description and its
// field map), the options of one merge run and the merge-field names offered to the user.
// None of them reads or writes a file. Each change event is raised with the object as
// sender and the shared empty arguments.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/strings.h"
#include "wordprocessor/model/fields/field_interfaces.h"
#include "wordprocessor/model/sections/column_presets.h"
#include "wordprocessor/model/units/utils_types.h"

namespace qv::platform::data {
class DataSource;
}

namespace qv::wp {

// Where a merge is meant to go (stored only: a merge always builds a new document).
enum class MailMergeDestination : uint8_t { EMail, Fax, NewDocument, Printer };
enum class MailMergeDataType : uint8_t { Native, Odbc, Query, Spreadsheet, TextFile };
enum class MailMergeSourceType : uint8_t {
  AddressBook,
  Database,
  Document1,
  Document2,
  EMailProgram,
  Legacy,
  Master,
  Native,
  Text
};
enum class MailMergeFieldType : uint8_t { Null, DbColumn };
// How the records follow each other in a merged document.
enum class RichTextMergeMode : uint8_t { NewParagraph, NewSection, JoinTables };

// One field-map entry: a data column bound to a standard (mapped) field name. Changed is
// raised after any property takes a different value.
class FieldMapData {
 public:
  int32_t ColumnIndex() const { return columnIndex_; }
  void SetColumnIndex(int32_t value);
  bool DynamicAddress() const { return dynamicAddress_; }
  void SetDynamicAddress(bool value);
  const core::String& MappedName() const { return mappedName_; }
  void SetMappedName(const core::String& value);
  const core::String& ColumnName() const { return columnName_; }
  void SetColumnName(const core::String& value);
  MailMergeFieldType FieldType() const { return fieldType_; }
  void SetFieldType(MailMergeFieldType value);
  int32_t MergeFieldNameLanguageId() const { return mergeFieldNameLanguageId_; }
  void SetMergeFieldNameLanguageId(int32_t value);

  void RaiseChanged();

  Event Changed;

 private:
  int32_t columnIndex_ = 0;
  bool dynamicAddress_ = false;
  core::String mappedName_;
  core::String columnName_;
  MailMergeFieldType fieldType_ = MailMergeFieldType::Null;
  int32_t mergeFieldNameLanguageId_ = 0;
};

// What the field-map list tells its listeners: an entry was added or is being removed.
enum class FieldMapDataListAction : uint8_t { Added, Removed };

class FieldMapDataListChangedEventArgs : public EventArgs {
 public:
  FieldMapDataListChangedEventArgs(FieldMapData* item, FieldMapDataListAction action)
      : item_(item), action_(action) {}
  FieldMapData* Item() const { return item_; }
  FieldMapDataListAction Action() const { return action_; }

 private:
  FieldMapData* item_;
  FieldMapDataListAction action_;
};

// The field-map entries in document order; owns them. Every addition and removal is
// announced through Changed (a removed entry is still alive while its listeners run).
class FieldMapDataCollection {
 public:
  FieldMapDataCollection() = default;
  FieldMapDataCollection(const FieldMapDataCollection&) = delete;
  FieldMapDataCollection& operator=(const FieldMapDataCollection&) = delete;
  ~FieldMapDataCollection();

  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  // Raises the list index error out of range.
  FieldMapData* Items(int32_t index) const;
  FieldMapData* Add(std::unique_ptr<FieldMapData> item);
  FieldMapData* Add() { return Add(std::make_unique<FieldMapData>()); }
  // Raises the list index error out of range.
  void Delete(int32_t index);
  void Clear();

  Event Changed;

 private:
  void Notify(FieldMapData* item, FieldMapDataListAction action);
  std::vector<std::unique_ptr<FieldMapData>> items_;
};

// The data-source description of the settings. Apart from the field map and its lookups
// the engine neither sets nor reads these values: they are kept for the document. Its
// writes store the value and raise nothing; the events are raised only through the raise
// operations.
class DataSourceObjectProperties {
 public:
  DataSourceObjectProperties();
  DataSourceObjectProperties(const DataSourceObjectProperties&) = delete;
  DataSourceObjectProperties& operator=(const DataSourceObjectProperties&) = delete;
  virtual ~DataSourceObjectProperties();

  char16_t ColumnDelimiter() const { return columnDelimiter_; }
  void SetColumnDelimiter(char16_t value) { columnDelimiter_ = value; }
  MailMergeSourceType DataSourceType() const { return dataSourceType_; }
  void SetDataSourceType(MailMergeSourceType value) { dataSourceType_ = value; }
  bool FirstRowHeader() const { return firstRowHeader_; }
  void SetFirstRowHeader(bool value) { firstRowHeader_ = value; }
  const core::String& TableName() const { return tableName_; }
  void SetTableName(const core::String& value) { tableName_ = value; }
  const core::String& UdlConnectionString() const { return udlConnectionString_; }
  void SetUdlConnectionString(const core::String& value) { udlConnectionString_ = value; }
  FieldMapDataCollection& FieldsMapData() const { return *fieldsMapData_; }

  virtual void RaiseColumnDelimiterChanged();
  virtual void RaiseFirstRowHeaderChanged();
  virtual void RaiseTableNameChanged();
  virtual void RaiseDataSourceTypeChanged();
  virtual void RaiseUdlConnectionStringChanged();
  virtual void RaiseFieldsMapDataChanged();
  virtual void SubscribeEvents() {}
  virtual void UnsubscribeEvents() {}
  // The entry bound to that data column name or mapped name (compared exactly), or null.
  // Nothing binds names to entries yet: the reader fills FieldsMapData only.
  virtual FieldMapData* FindMapDataByColumnName(const core::String& columnName) const;
  virtual FieldMapData* FindMapDataByMapName(const core::String& mappedFieldName) const;

  Event ColumnDelimiterChanged;
  Event FieldsMapDataChanged;
  Event UdlConnectionStringChanged;
  Event DataSourceTypeChanged;
  Event FirstRowHeaderChanged;
  Event TableNameChanged;

 private:
  using FieldMapIndex = std::unordered_map<core::String, FieldMapData*>;
  std::unique_ptr<FieldMapIndex> mapColumnName_;
  std::unique_ptr<FieldMapIndex> mapFieldMappedName_;
  char16_t columnDelimiter_ = 0;
  bool firstRowHeader_ = false;
  std::unique_ptr<FieldMapDataCollection> fieldsMapData_;
  core::String tableName_;
  MailMergeSourceType dataSourceType_ = MailMergeSourceType::AddressBook;
  core::String udlConnectionString_;
};

// The mail-merge settings of a document, owned by its model. A write of a different value
// (texts compared exactly) stores it and raises the property's event; the model updates
// its fields when ViewMergedData or DataSource changes. The connection string and the query
// are stored values only: nothing opens or runs them.
class MailMergeProperties {
 public:
  MailMergeProperties();
  MailMergeProperties(const MailMergeProperties&) = delete;
  MailMergeProperties& operator=(const MailMergeProperties&) = delete;
  virtual ~MailMergeProperties();

  MailMergeDestination Destination() const { return destination_; }
  void SetDestination(MailMergeDestination value);
  // Text naming the data source (stored with the document).
  const core::String& DataSource() const { return dataSource_; }
  void SetDataSource(const core::String& value);
  const core::String& ConnectionString() const { return connectionString_; }
  void SetConnectionString(const core::String& value);
  const core::String& Query() const { return query_; }
  void SetQuery(const core::String& value);
  bool LeaveBlankLines() const { return leaveBlankLines_; }
  void SetLeaveBlankLines(bool value);
  MailMergeDataType DataType() const { return dataType_; }
  void SetDataType(MailMergeDataType value);
  // The document shows the current record's values instead of the field names.
  bool ViewMergedData() const { return viewMergedData_; }
  void SetViewMergedData(bool value);
  const core::String& EMailAddressColumnName() const { return eMailAddressColumnName_; }
  void SetEMailAddressColumnName(const core::String& value);
  DataSourceObjectProperties& GetDataSourceObjectProperties() const {
    return *dataSourceObjectProperties_;
  }

  virtual void RaiseEMailAddressColumnNameChanged();
  virtual void RaiseConnectionStringChanged();
  virtual void RaiseDataSourceChanged();
  virtual void RaiseDataTypeChanged();
  virtual void RaiseDestinationChanged();
  virtual void RaiseLeaveBlankLinesChanged();
  virtual void RaiseQueryChanged();
  virtual void RaiseViewMergedDataChanged();

  Event DestinationChanged;
  Event DataSourceChanged;
  Event ConnectionStringChanged;
  Event QueryChanged;
  Event LeaveBlankLinesChanged;
  Event DataTypeChanged;
  Event ViewMergedDataChanged;
  Event EMailAddressColumnNameChanged;

 private:
  MailMergeDestination destination_ = MailMergeDestination::EMail;
  core::String dataSource_;
  core::String connectionString_;
  core::String query_;
  bool leaveBlankLines_ = false;
  MailMergeDataType dataType_ = MailMergeDataType::Native;
  bool viewMergedData_ = false;
  core::String eMailAddressColumnName_;
  std::unique_ptr<DataSourceObjectProperties> dataSourceObjectProperties_;
};

// One data column offered as a merge-field name: the column's field name and the text shown
// for it. Belongs to whoever receives it.
class MergeFieldName : public IRichTextMergeFieldName {
 public:
  MergeFieldName(const core::String& name, const core::String& displayName)
      : name_(name), displayName_(displayName) {}
  explicit MergeFieldName(const core::String& name) : MergeFieldName(name, name) {}

  core::String GetDisplayName() const override { return displayName_; }
  core::String GetName() const override { return name_; }
  void SetDisplayName(const core::String& value) override { displayName_ = value; }
  void SetName(const core::String& value) override { name_ = value; }
  core::String ToString() const { return displayName_; }
  // The display names compared ignoring the case of the ASCII letters only (other
  // characters by code unit): negative, zero or positive.
  int32_t CompareTo(const IRichTextMergeFieldName& other) const;

 private:
  core::String name_;
  core::String displayName_;
};

// The data a merge reads: a data source component (not owned), or none for the data source
// already bound to the document.
class IDataSourceContainerOptions {
 public:
  virtual ~IDataSourceContainerOptions() = default;
  virtual platform::data::DataSource* GetDataSource() const = 0;
  virtual void SetDataSource(platform::data::DataSource* value) = 0;
};

// The options of one merge run.
class IMailMergeOptions : public IDataSourceContainerOptions {
 public:
  virtual bool CopyTemplateStyles() const = 0;
  virtual bool HeaderFooterLinkToPrevious() const = 0;
  virtual RichTextMergeMode MergeMode() const = 0;
  virtual RichTextMergeRecords MergeRecords() const = 0;
  virtual void SetCopyTemplateStyles(bool value) = 0;
  virtual void SetHeaderFooterLinkToPrevious(bool value) = 0;
  virtual void SetMergeMode(RichTextMergeMode value) = 0;
  virtual void SetMergeRecords(RichTextMergeRecords value) = 0;
};

// The options of one merge run, made by the document server from the caller's options and
// freed after the run. A new object merges all records with NewParagraph and no data
// source of its own.
class MailMergeOptions : public IMailMergeOptions {
 public:
  platform::data::DataSource* GetDataSource() const override { return dataSource_; }
  void SetDataSource(platform::data::DataSource* value) override { dataSource_ = value; }
  bool CopyTemplateStyles() const override { return copyTemplateStyles_; }
  bool HeaderFooterLinkToPrevious() const override { return headerFooterLinkToPrevious_; }
  RichTextMergeMode MergeMode() const override { return mergeMode_; }
  RichTextMergeRecords MergeRecords() const override { return mergeRecords_; }
  void SetCopyTemplateStyles(bool value) override { copyTemplateStyles_ = value; }
  void SetHeaderFooterLinkToPrevious(bool value) override { headerFooterLinkToPrevious_ = value; }
  void SetMergeMode(RichTextMergeMode value) override { mergeMode_ = value; }
  void SetMergeRecords(RichTextMergeRecords value) override { mergeRecords_ = value; }

 private:
  RichTextMergeMode mergeMode_ = RichTextMergeMode::NewParagraph;
  platform::data::DataSource* dataSource_ = nullptr;
  bool copyTemplateStyles_ = false;
  bool headerFooterLinkToPrevious_ = false;
  RichTextMergeRecords mergeRecords_ = RichTextMergeRecords::All;
};

}  // namespace qv::wp
