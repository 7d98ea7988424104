// Report datasets: the base that presents records as named fields (navigation with a
// record number, the count range, the user name reports refer to, host events), the
// dataset fed by host events, the base of database adapters with field definitions,
// the bases of database connections and database engines, and the process-wide list
// every dataset joins while it lives.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "core/stream.h"
#include "core/variant.h"
#include "reports/foundation/lists.h"
#include "reports/model/data/field_defs.h"
#include "reports/model/dialogs/dialog_component.h"

namespace qv::platform::components {
class StringList;
}

namespace qv::report {

class Report;

// A stream a blob is copied into (AssignBlobTo's target for pictures and streams). A string
// stream holds text in UTF-8: text fields copy their text into it, not their bytes.
class BlobStream : public platform::components::Object {
 public:
  explicit BlobStream(bool stringStream = false) : stringStream_(stringStream) {}
  String ClassName() const override { return stringStream_ ? u"TStringStream" : u"TMemoryStream"; }
  bool IsStringStream() const { return stringStream_; }
  core::MemoryStream Stream;

 private:
  bool stringStream_;
};

enum class RangeBegin : uint8_t { rbFirst, rbCurrent };
enum class RangeEnd : uint8_t { reLast, reCurrent, reCount };

class DataSet : public DialogComponent {
 public:
  using NotifyEvent = std::function<void(DataSet& sender)>;
  using CheckEOFEvent = std::function<void(DataSet& sender, bool& eof)>;

  // Joins the process-wide dataset list.
  explicit DataSet(platform::components::Component* owner);
  // Leaves it.
  ~DataSet() override;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }

  // ---- fields (base answers) ----
  virtual String GetDisplayText(StringView field);
  virtual int32_t GetDisplayWidth(StringView field);
  virtual report::FieldType GetFieldType(StringView field);
  virtual core::Variant GetValue(StringView field);
  virtual void GetSourceFieldList(platform::components::StringList& list);
  virtual int32_t FieldsCount();
  virtual bool IsBlobField(StringView field);
  virtual bool IsWideMemoBlobField(StringView field) { return (void)field, false; }
  virtual bool IsMemoBlobField(StringView field) { return (void)field, false; }
  virtual bool IsHasMaster() { return false; }
  virtual void AssignBlobTo(StringView field, platform::components::Object* target);
  virtual void GetFieldList(platform::components::StringList& list);
  virtual void GetFieldDefsList(platform::components::StringList& list);
  virtual void UpdateFieldDefs(bool forceUpdate, const platform::components::StringList* fromList);
  virtual void UpdateFieldTypes() {}
  virtual void ResetFieldDefs() {}
  virtual Component* CreateFieldBindComponent(StringView field,
                                              platform::components::Component* owner);
  // True when GetFieldList holds the name (case ignored).
  bool HasField(StringView field);

  // ---- run ----
  virtual void Initialize() {}
  virtual void Finalize() {}
  virtual void Open();
  virtual void Close();
  virtual void First();
  virtual void Next();
  virtual void Prior();
  virtual bool Eof();
  // RangeEndCount for a count range from the first record, else 0.
  virtual int32_t RecordCount();

  // ---- properties ----
  void SetName(const String& name) override;
  const String& UserName() const { return userName_; }
  // A name blank after trimming raises "Invalid property value".
  virtual void SetUserName(const String& name);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool on) { enabled_ = on; }
  report::RangeBegin RangeBegin() const { return rangeBegin_; }
  void SetRangeBegin(report::RangeBegin v) { rangeBegin_ = v; }
  report::RangeEnd RangeEnd() const { return rangeEnd_; }
  void SetRangeEnd(report::RangeEnd v) { rangeEnd_ = v; }
  int32_t RangeEndCount() const { return rangeEndCount_; }
  void SetRangeEndCount(int32_t v) { rangeEndCount_ = v; }
  bool CloseDataSource() const { return closeDataSource_; }
  void SetCloseDataSource(bool on) { closeDataSource_ = on; }
  bool OpenDataSource() const { return openDataSource_; }
  void SetOpenDataSource(bool on) { openDataSource_ = on; }
  int32_t RecNo() const { return recNo_; }
  Report* ReportRef() const { return reportRef_; }
  void SetReportRef(Report* report) { reportRef_ = report; }
  bool Initialized() const { return initialized_; }
  void SetInitialized(bool on) { initialized_ = on; }

  CheckEOFEvent OnCheckEOF;
  NotifyEvent OnFirst, OnNext, OnPrior, OnOpen, OnClose;

 protected:
  bool eofFlag_ = false;
  int32_t recNo_ = 0;

 private:
  bool closeDataSource_ = false;
  bool enabled_ = true;
  bool openDataSource_ = true;
  report::RangeBegin rangeBegin_ = RangeBegin::rbFirst;
  report::RangeEnd rangeEnd_ = RangeEnd::reLast;
  int32_t rangeEndCount_ = 0;
  Report* reportRef_ = nullptr;
  String userName_;
  bool initialized_ = false;
};

// A dataset whose fields and values come from the host's events.
class UserDataSet : public DataSet {
 public:
  using GetValueEvent = std::function<void(const String& name, core::Variant& value)>;
  using NewGetValueEvent =
      std::function<void(DataSet& sender, const String& name, core::Variant& value)>;
  using GetBlobValueEvent = std::function<void(DataSet& sender, const String& field,
                                               platform::components::Object* target)>;
  using IsBlobFieldEvent = std::function<bool(DataSet& sender, const String& field)>;

  explicit UserDataSet(platform::components::Component* owner);
  ~UserDataSet() override;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }

  platform::components::StringList& Fields() const { return *fields_; }
  void SetFields(const platform::components::StringList& lines);

  String GetDisplayText(StringView field) override;
  core::Variant GetValue(StringView field) override;
  void GetFieldList(platform::components::StringList& list) override;
  int32_t FieldsCount() override;
  bool IsBlobField(StringView field) override;
  void AssignBlobTo(StringView field, platform::components::Object* target) override;

  GetValueEvent OnGetValue;
  NewGetValueEvent OnNewGetValue;
  GetBlobValueEvent OnGetBlobValue;
  IsBlobFieldEvent OnIsBlobField;

 private:
  std::unique_ptr<platform::components::StringList> fields_;
};

// The base of adapters over a database dataset: field aliases through the field
// definitions, which templates store as the element "FieldDefs".
class CustomDBDataSet : public DataSet {
 public:
  explicit CustomDBDataSet(platform::components::Component* owner);
  ~CustomDBDataSet() override;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }

  report::FieldDefs& GetFieldDefs() const { return *fieldDefs_; }
  // The adapter's own field list (sorted, no duplicates).
  platform::components::StringList& SourceFields() const { return *fields_; }
  // A user alias to the source field name, and back.
  String ConvertAlias(StringView field) const { return fieldDefs_->AliasToFieldName(field); }
  String GetAlias(StringView field) const { return fieldDefs_->FieldNameToAlias(field); }
  // The legacy "field=alias" lines of the definitions.
  platform::components::StringList& FieldAliases() const { return fieldDefs_->LegacyAliases(); }
  void SetFieldAliases(const platform::components::StringList& lines);

  int32_t FieldsCount() override;
  int32_t GetDisplayWidth(StringView field) override;
  report::FieldType GetFieldType(StringView field) override;
  Component* CreateFieldBindComponent(StringView field,
                                      platform::components::Component* owner) override;
  void GetFieldDefsList(platform::components::StringList& list) override;
  void UpdateFieldDefs(bool forceUpdate, const platform::components::StringList* fromList) override;
  void UpdateFieldTypes() override;
  void ResetFieldDefs() override;
  // Fills one definition from the source (type, size); nothing here.
  virtual void UpdateFieldDef(FieldDef& def, bool needSourceUpdate) {
    (void)def, (void)needSourceUpdate;
  }
  // Whether the source's field definitions are current.
  virtual bool IsSourceFieldDefsUpdated() { return true; }

  // Brings the definitions in step with the source's fields; with deleteMissing, drops
  // those whose field is gone. True when the source list is not empty.
  bool SyncFieldDefs(report::FieldDefs& defs, bool deleteMissing,
                     const platform::components::StringList* fromList);
  // What adapters call when they open: manual definitions get their types refreshed,
  // automatic ones are rebuilt.
  void OpeningFieldDefs();

  void WriteNestedProperties(foundation::XMLItem& item, Component* ancestor) override;
  bool ReadNestedProperty(foundation::XMLItem& item) override;
  void ResetNestedProperties() override;
  void DefineProperties(platform::components::Filer& filer) override;

 private:
  std::unique_ptr<platform::components::StringList> fields_;
  std::unique_ptr<report::FieldDefs> fieldDefs_;
  bool fieldDefTypesUpdated_ = false;
  bool positionsOnly_ = false;
};

// The base of database connections placed in templates; descendants connect.
class CustomDatabase : public DialogComponent {
 public:
  using CustomDatabaseParams = platform::components::StringList;
  explicit CustomDatabase(platform::components::Component* owner);
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }

  virtual void SetConnected(bool on) { (void)on; }
  virtual void SetDatabaseName(const String& name) { (void)name; }
  virtual void SetLoginPrompt(bool on) { (void)on; }
  virtual void SetParams(const CustomDatabaseParams* params) { (void)params; }
  virtual bool Connected() const { return false; }
  virtual String DatabaseName() const { return String(); }
  virtual bool LoginPrompt() const { return false; }
  virtual CustomDatabaseParams* Params() const { return nullptr; }
  virtual String ToString() const { return String(); }
  virtual void FromString(const String& connection) { (void)connection; }
  virtual void SetLogin(const String& login, const String& password) {
    (void)login, (void)password;
  }

 protected:
  // Runs the report's OnBeforeConnect, which may refuse the connection.
  void BeforeConnect(bool& connected);
  // Runs the report's OnAfterDisconnect.
  void AfterDisconnect();
};

// The base of the components that register a database engine.
class DBComponents : public foundation::CustomComponent {
 public:
  using foundation::CustomComponent::CustomComponent;
  String ClassName() const override { return u"TrpDBComponents"; }
  // The name under which the engine is offered.
  virtual String GetDescription() const { return String(); }
};

// The process-wide list of datasets, in order of creation, with an index by user name.
// Every access runs under its lock.
class GlobalDataSetList {
 public:
  void Lock() { mutex_.lock(); }
  void Unlock() { mutex_.unlock(); }
  // The caller holds the lock.
  const std::vector<DataSet*>& Items() const { return items_; }

 private:
  friend class DataSet;
  void Add(DataSet* dataSet);
  void Remove(DataSet* dataSet);
  void Rename(DataSet* dataSet, StringView oldName, StringView newName);
  friend DataSet* FindGlobalDataSet(DataSet*, StringView, platform::components::Component*);
  friend void GetGlobalDataSetList(platform::components::StringList&);

  std::recursive_mutex mutex_;
  std::vector<DataSet*> items_;
  // Folded user name → datasets of that name in order of creation.
  std::unordered_map<String, std::vector<DataSet*>> byName_;
};

GlobalDataSetList& GlobalDataSets();
// The first dataset of that user name (case ignored) in the process-wide list, skipping
// those of another report when `owner` is a report; `dataSet` when none matches or the
// owner is null; null for an empty name.
DataSet* FindGlobalDataSet(DataSet* dataSet, StringView dsName,
                           platform::components::Component* owner);
// (user name, dataset) of every enabled dataset that has a user name.
void GetGlobalDataSetList(platform::components::StringList& list);

}  // namespace qv::report
