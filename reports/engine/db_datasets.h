// The report's adapters over platform datasets, so far in their least form: the
// database dataset, the custom dataset with its active state and fields, the table, the
// query with its parameters.
#pragma once

#include "platform/components/collection.h"
#include "reports/model/data/dataset.h"

namespace qv::platform::data {
class DataSet;
class DataSource;
class Fields;
}  // namespace qv::platform::data

namespace qv::report {

// A report dataset over a platform dataset (not owned): its own, else its data source's.
// Navigation moves the platform dataset, then the base so that the record number and the
// count range stay in step.
class DBDataset : public CustomDBDataSet {
 public:
  explicit DBDataset(platform::components::Component* owner);
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }

  // The platform dataset the report dataset wraps, or null.
  platform::data::DataSet* GetDataSet() const;
  void SetDataSet(platform::data::DataSet* dataSet) { dataSet_ = dataSet; }
  platform::data::DataSource* DataSource() const { return dataSource_; }
  void SetDataSource(platform::data::DataSource* source) { dataSource_ = source; }

  void Open() override;
  void Close() override;
  void First() override;
  void Next() override;
  void Prior() override;
  bool Eof() override;
  // The platform dataset's record count when it is open.
  int32_t RecordCount() override;

  String GetDisplayText(StringView field) override;
  core::Variant GetValue(StringView field) override;
  void GetSourceFieldList(platform::components::StringList& list) override;
  void GetFieldList(platform::components::StringList& list) override;
  bool IsBlobField(StringView field) override;
  void UpdateFieldDef(FieldDef& def, bool needSourceUpdate) override;
  bool IsSourceFieldDefsUpdated() override;

 private:
  platform::data::DataSet* dataSet_ = nullptr;
  platform::data::DataSource* dataSource_ = nullptr;
};

// A dataset component of a database engine: the platform dataset it holds and its
// active state.
class CustomDataset : public DBDataset {
 public:
  using DBDataset::DBDataset;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  bool Active() const;
  // Opens or closes the platform dataset.
  void SetActive(bool on);
  // The platform dataset's fields; null without a dataset.
  platform::data::Fields* Fields() const;
};

class CustomTable : public CustomDataset {
 public:
  using CustomDataset::CustomDataset;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
};

// A parameter of a report query.
class ParamItem : public platform::components::CollectionItem {
 public:
  String ClassName() const override { return u"TrpParamItem"; }
  const String& Name() const { return name_; }
  void SetName(const String& name) { name_ = name; }
  // Read and written directly by scripts.
  core::Variant Value = core::Variant::Null();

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
};

class CustomQuery : public CustomDataset {
 public:
  explicit CustomQuery(platform::components::Component* owner);
  ~CustomQuery() override;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  report::Params& Params() const { return *params_; }
  // Raises core::Exception `Parameter "Name" not found` when there is none.
  ParamItem* ParamByName(StringView name) const;

 private:
  std::unique_ptr<report::Params> params_;
};

}  // namespace qv::report
