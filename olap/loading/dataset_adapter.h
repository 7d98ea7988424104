// The dataset adapters through which a data source reads records: the abstract adapter
// and the one over a dataset of the platform's data layer, which can chain datasets.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/strings.h"
#include "core/variant.h"
#include "platform/components/component.h"
#include "platform/data/dataset.h"

namespace qv::platform::components {
class StringList;
}

namespace qv::olap {

using core::String;
using core::StringView;

// The description of one dataset field.
struct DataFieldPropery {
  String FieldName;
  String DisplayLabel;
  int32_t Index = -1;
  int32_t Size = 0;
  bool Visible = false;
  platform::data::FieldType FieldType = platform::data::FieldType::ftUnknown;
};

// How a field's values can be read.
enum class FieldClassCategory : uint8_t { olfcc_Error, olfcc_Value, olfcc_GetData };

// Whether a field's values can be read, and how: blob and memo fields and field types
// without a value processor cannot; every other field is read as native data.
FieldClassCategory DataFieldClassCategory(const platform::data::Field& field,
                                          bool useGetDataInInheritedClasses);

// What a data source needs of a source of records.
class DataSet : public platform::components::Component {
 public:
  using Component::Component;
  String ClassName() const override { return u"TolDataSet"; }
  String Version() const { return u"1.0.0"; }
  void SetVersion(const String&) {}
  // Set when the current dataset was switched; the cube's loader clears it after it has
  // initialized the data fields again.
  bool NeedInitDataSource() const { return needInitDataSource_; }
  void SetNeedInitDataSource(bool on) { needInitDataSource_ = on; }

  virtual void GetFieldNames(platform::components::StringList& list) = 0;
  virtual bool FieldExists(StringView dataFieldName) const = 0;
  virtual bool AssignedDataSet() const = 0;
  virtual void Open() = 0;
  virtual void Close() = 0;
  virtual void First() = 0;
  virtual void Next() = 0;
  virtual bool Eof() = 0;
  virtual bool Active() const = 0;
  virtual int32_t FieldCount() const { return 0; }
  virtual DataFieldPropery DataFieldAt(int32_t index) const = 0;
  virtual DataFieldPropery DataFieldByName(StringView fieldName) const = 0;
  virtual FieldClassCategory DataFieldClassCategoryAt(int32_t fieldIndex) const = 0;
  virtual FieldClassCategory DataFieldClassCategoryByName(StringView fieldName) const = 0;

  // The value event of adapters other than the database adapter: the value of field
  // `fieldIndex` of the current record; false for none.
  std::function<bool(DataSet& sender, int32_t fieldIndex, core::Variant& value)> OnGetValue;

 protected:
  bool needInitDataSource_ = false;
};

// The adapter's value for a field of the current record (through its value event).
bool AdapterFieldValue(DataSet& adapter, int32_t fieldIndex, core::Variant& value);

class DBDataSet;
// Asked at the end of the current dataset for the next one (leave it null for none).
using GetNextDatasetEvent =
    std::function<bool(DBDataSet& sender, platform::data::DataSet*& dataSet)>;

// The adapter over a dataset of the data layer (not owned). With multi-load, the end of
// the current dataset asks OnGetNextDataset for another and continues there.
class DBDataSet : public DataSet {
 public:
  using DataSet::DataSet;
  ~DBDataSet() override;
  String ClassName() const override { return u"TolDBDataSet"; }

  platform::data::DataSet* GetDataSet() const { return dataSet_; }
  void SetDataSet(platform::data::DataSet* dataSet);
  bool UseMultiLoad = false;
  bool UseGetDataInInheritedClasses = false;
  GetNextDatasetEvent OnGetNextDataset;

  void GetFieldNames(platform::components::StringList& list) override;
  bool FieldExists(StringView dataFieldName) const override;
  bool AssignedDataSet() const override { return dataSet_ != nullptr; }
  void Open() override;
  void Close() override;
  void First() override;
  void Next() override;
  bool Eof() override;
  bool Active() const override;
  int32_t FieldCount() const override;
  DataFieldPropery DataFieldAt(int32_t index) const override;
  DataFieldPropery DataFieldByName(StringView fieldName) const override;
  FieldClassCategory DataFieldClassCategoryAt(int32_t fieldIndex) const override;
  FieldClassCategory DataFieldClassCategoryByName(StringView fieldName) const override;

 protected:
  void Notification(platform::components::Component* component,
                    platform::components::Operation operation) override;

 private:
  void Watch(platform::data::DataSet* dataSet, bool on);
  platform::data::DataSet* firstDataSet_ = nullptr;
  platform::data::DataSet* dataSet_ = nullptr;
  bool oldDataSetActive_ = false;
};

}  // namespace qv::olap
