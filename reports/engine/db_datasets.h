// The report's adapters over platform datasets: the database dataset with record ranges,
// field values and the dataset's hooks; the custom dataset with its master link; the
// table; the query with parameters that follow the SQL text and are computed from report
// expressions at every open; the query assistants.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/components/collection.h"
#include "platform/data/dataset.h"
#include "reports/model/data/dataset.h"

namespace qv::platform::components {
class StringList;
}

namespace qv::report {

// Bits of DBDataset::DataSetOptions.
inline constexpr uint32_t dsoStringAsDisplayText = 1, dsoStringValueAsDisplayText = 2;

// A report dataset over a platform dataset (not owned): its own, else its data source's.
// Between Initialize and Finalize the adapter's hooks stand in for the dataset's
// after-open, before-close, after-refresh and fields-changed handlers, which they call.
class DBDataset : public CustomDBDataSet {
 public:
  explicit DBDataset(platform::components::Component* owner);
  ~DBDataset() override;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }

  // The platform dataset the report dataset wraps, or null.
  platform::data::DataSet* GetDataSet() const;
  // Each clears the other link.
  void SetDataSet(platform::data::DataSet* dataSet);
  platform::data::DataSource* DataSource() const { return dataSource_; }
  void SetDataSource(platform::data::DataSource* source);

  // Raises core::Exception "DataSet <name> is not connected to data" without a dataset.
  void Initialize() override;
  void Finalize() override;
  void Open() override;
  void Close() override;
  void First() override;
  void Next() override;
  void Prior() override;
  bool Eof() override;
  // The platform dataset's record count when it is open.
  int32_t RecordCount() override;

  String GetDisplayText(StringView field) override;
  // Null for an unknown field, whose "Field not found:" line joins the report's errors.
  core::Variant GetValue(StringView field) override;
  void GetSourceFieldList(platform::components::StringList& list) override;
  void GetFieldList(platform::components::StringList& list) override;
  bool IsBlobField(StringView field) override;
  bool IsMemoBlobField(StringView field) override;
  bool IsWideMemoBlobField(StringView field) override;
  // A blob field into a string list (its text) or a BlobStream (its bytes, or its text
  // in UTF-8 for a string stream); with both data-set options a text blob gives its
  // display text. Other fields and targets are left alone.
  void AssignBlobTo(StringView field, platform::components::Object* target) override;
  bool IsHasMaster() override;
  void UpdateFieldDef(FieldDef& def, bool needSourceUpdate) override;
  bool IsSourceFieldDefsUpdated() override;

  bool BCDToCurrency = false;
  uint32_t DataSetOptions = 0;

 protected:
  // The opened dataset's field of that report name, or null.
  platform::data::Field* FieldOf(StringView field);
  void EnsureOpen();
  void Notification(platform::components::Component* component,
                    platform::components::Operation operation) override;

 private:
  void Hook();
  void Unhook();
  void DataSetAfterOpen();
  void DataSetBeforeClose();
  void UpdateFields();
  String NotFound(StringView field);

  platform::data::DataSet* dataSet_ = nullptr;
  platform::data::DataSource* dataSource_ = nullptr;
  platform::data::DataSet* hooked_ = nullptr;  // the working dataset of the run
  platform::data::DataSet::NotifyEvent saveAfterOpen_, saveBeforeClose_, saveAfterRefresh_,
      saveFieldsChanged_;
  std::vector<uint8_t> bookmark_;
  bool hasBookmark_ = false;
  bool eof_ = false;
  bool opened_ = false;
  bool needFieldsUpdate_ = false;
};

// A dataset component of a database engine: the platform dataset it holds (owned when
// an adapter made it), the master link and the driver's filter.
class CustomDataset : public DBDataset {
 public:
  explicit CustomDataset(platform::components::Component* owner);
  ~CustomDataset() override;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  bool Active() const;
  // Opens or closes the platform dataset.
  void SetActive(bool on);
  // The platform dataset's fields; null without a dataset.
  platform::data::Fields* Fields() const;

  DBDataset* Master() const { return master_; }
  // The master data source points at the master's platform dataset.
  void SetMaster(DBDataset* master);
  const String& MasterFields() const { return masterFields_; }
  // "detail=master;..." pairs: the master-side names go to SetDataSetMasterFields, the
  // detail-side names of a table become its IndexFieldNames.
  void SetMasterFields(const String& value);
  String Filter() const;
  void SetFilter(const String& text);
  bool Filtered() const;
  void SetFiltered(bool on);
  platform::data::DataSource& MasterSource() const { return *masterSource_; }
  bool DBConnected = false;

  // The component is added to the report's datasets unless it is there; a user name
  // another dataset of the report has becomes the component's name.
  void OnPaste() override;
  // In the designer: a component given a parent joins the report's datasets, and a new
  // user name refreshes the data tree.
  void SetParent(Component* parent) override;
  void SetUserName(const String& name) override;
  // The name, and "( user name )" below it when that differs.
  void FillCaptionLines(std::vector<String>& lines) override;

 protected:
  // Hands the master data source to the driver dataset; nothing here.
  virtual void SetMasterSource(platform::data::DataSource* source) { (void)source; }
  // Hands the master-side field names to the driver; nothing here.
  virtual void SetDataSetMasterFields(const String& names) { (void)names; }
  void Notification(platform::components::Component* component,
                    platform::components::Operation operation) override;
  // An adapter's driver dataset, freed with the component.
  void OwnDataSet(std::unique_ptr<platform::data::DataSet> dataSet);
  // Tells the report's designer, when one is open, that its data tree is out of date.
  void RefreshDataTree() const;

 private:
  DBDataset* master_ = nullptr;
  String masterFields_;
  std::unique_ptr<platform::data::DataSource> masterSource_;
  std::unique_ptr<platform::data::DataSet> owned_;
  bool masterSourceHanded_ = false;
};

class CustomTable : public CustomDataset {
 public:
  using CustomDataset::CustomDataset;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  // Empty and ignored here; an adapter maps them onto its driver table.
  virtual String IndexFieldNames() const { return String(); }
  virtual String IndexName() const { return String(); }
  virtual String TableName() const { return String(); }
  virtual void SetIndexFieldNames(const String& value) { (void)value; }
  virtual void SetIndexName(const String& value) { (void)value; }
  virtual void SetTableName(const String& value) { (void)value; }
};

// A parameter of a report query.
class ParamItem : public platform::components::CollectionItem {
 public:
  String ClassName() const override { return u"TrpParamItem"; }
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  // Name, data type, expression and value from another parameter.
  void Assign(const platform::components::Persistent& source) override;
  const String& Name() const { return name_; }
  void SetName(const String& name) { name_ = name; }
  platform::data::FieldType DataType = platform::data::FieldType::ftUnknown;
  String Expression;
  // Read and written directly by scripts; the last evaluation of Expression otherwise.
  core::Variant Value = core::Variant();

 private:
  String name_;
};

class Params : public platform::components::Collection {
 public:
  Params();
  String ClassName() const override { return u"TrpParams"; }
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  ParamItem* Add() { return static_cast<ParamItem*>(Collection::Add()); }
  // Raises the collection's index error out of range.
  ParamItem* GetParam(int32_t index) const;
  // The first parameter of that name (case ignored); -1 when there is none.
  int32_t IndexOf(StringView name) const;
  ParamItem* Find(StringView name) const;
  // The list made anew from the parameter names of the SQL text, keeping the type,
  // expression and value of every name that stays.
  void UpdateParams(StringView sql);
  bool IgnoreDuplicates = false;
};

// The named parameters of an SQL text in order of appearance (each occurrence once):
// quoted text skipped, "::" a literal colon, a name in quotes taken without them.
std::vector<String> ScanSQLParameters(StringView sql);

class CustomQuery;

// The designer's helper of a query; a visual query designer supplies a subclass.
class QueryAssistant {
 public:
  explicit QueryAssistant(CustomQuery* owner) : owner_(owner) {}
  virtual ~QueryAssistant() = default;
  virtual bool IsActive() const { return false; }
  virtual bool ShowDialog(String& sql, String& schema) { return (void)sql, (void)schema, false; }
  CustomQuery* Owner() const { return owner_; }

 private:
  CustomQuery* owner_;
};

// Assistant classes by query class name (case ignored), the last registered answering.
class QueryAssistantClassRepository {
 public:
  using Factory = std::function<std::unique_ptr<QueryAssistant>(CustomQuery* owner)>;
  static QueryAssistantClassRepository& Instance();
  // `key` tells assistant classes apart (the same key twice registers once).
  void RegisterClass(StringView queryClass, const void* key, Factory factory);
  void UnregisterClass(StringView queryClass, const void* key);
  // Null when none is registered for exactly that class.
  Factory GetAssistantClass(StringView queryClass) const;

 private:
  struct Entry {
    String QueryClass;
    std::vector<std::pair<const void*, Factory>> Classes;
  };
  std::vector<Entry> entries_;
};

class CustomQuery : public CustomDataset {
 public:
  explicit CustomQuery(platform::components::Component* owner);
  ~CustomQuery() override;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  report::Params& Params() const { return *params_; }
  void SetParams(const report::Params& params) { params_->Assign(params); }
  // Raises core::Exception `Parameter "Name" not found` when there is none.
  ParamItem* ParamByName(StringView name) const;
  bool IgnoreDupParams() const { return params_->IgnoreDuplicates; }
  // Rebuilds the parameters from the SQL text.
  void SetIgnoreDupParams(bool on);
  // The driver's SQL lines; null here.
  virtual platform::components::StringList* SQL() const { return nullptr; }
  virtual void SetSQL(const platform::components::StringList& lines);
  String SQLSchema;
  QueryAssistant& Assistant() const { return *assistant_; }

  // Every report parameter to the driver parameter of the same name: type, bound state
  // and value (the expression evaluated at run time). Numbers travel as numbers, dates
  // as dates, other values as text.
  void UpdateDriverParams(platform::data::Params& driverParams);

  // "Parameters" (case ignored) replaces the parameters.
  bool ReadNestedProperty(foundation::XMLItem& item) override;
  void ResetNestedProperties() override;
  void WriteNestedProperties(foundation::XMLItem& item, Component* ancestor) override;
  void DefineProperties(platform::components::Filer& filer) override;

 protected:
  // Installs the before-open and before-refresh hooks on the driver dataset and the
  // assistant; an adapter calls it once its driver exists.
  void InstallDriverHooks();
  // The adapter passes the parameters to its driver here; nothing in the base.
  virtual void UpdateParams() {}
  virtual void DataSetBeforeRefresh();
  // The SQL text changed: the parameters follow it.
  virtual void SQLChanged();

 private:
  std::unique_ptr<report::Params> params_;
  std::unique_ptr<QueryAssistant> assistant_;
  platform::data::DataSet* hookedDriver_ = nullptr;
  platform::data::DataSet::NotifyEvent saveBeforeOpen_, saveBeforeRefresh_;
  std::function<void(platform::components::StringList&)> saveSQLChange_;
  bool sqlHooked_ = false;
};

// Adds the query's "Parameters" to the template schema (once).
void RegisterQuerySchemaExtension();

}  // namespace qv::report
