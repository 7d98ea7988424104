// Loading a cube from its data source and appending to it.
#include "olap/loading/cube_loading.h"

#include <cstdlib>
#include <vector>

#include "olap/cube/attributes.h"
#include "olap/cube/cube.h"
#include "olap/cube/cube_errors.h"
#include "olap/cube/fields.h"
#include "olap/cube/split_manager.h"
#include "olap/cube/type_processors.h"
#include "olap/cube/unique_values.h"
#include "olap/loading/data_source.h"
#include "platform/data/dataset.h"

namespace qv::olap {

// ---- the reference data fields of an attribute read from another data set

namespace {
// The value of a data field's current record in `type`: converted through a variant when
// the field reads another type.
ValueBuffer ReadDataFieldAs(ReferenceDataField& field, DataType type) {
  // The caller owns the returned buffer and must release it with free. Null stands for three cases
  // alike: no value, a failed read and a failed conversion.
  ValueBuffer buffer = nullptr;
  // A reader that reports failure may already have set the buffer, so it is freed here; free
  // accepts null when it has not.
  if (!field.GetData || !field.GetData(buffer)) {
    std::free(buffer);
    return nullptr;
  }
  // The common case hands the reader's buffer straight on. Only a differing type takes the detour
  // through a variant, which allocates a second buffer.
  if (!buffer || field.DataFieldType() == type) return buffer;
  const core::Variant value =
      DataTypeProcessorClasses(field.DataFieldType()).PointerAsVariant(buffer);
  std::free(buffer);
  try {
    return DataTypeProcessorClasses(type).ToPointer(value);
  } catch (const core::Exception&) {
    return nullptr;  // a key or value the cube's type cannot hold
  }
}

// Lets an attribute's unique values walk the rows of another data set and pick up a key and a
// value per row. The data set is looked up again on every call instead of being kept, so a change
// of data set in the properties takes effect at once.
class ReferenceAttributeFields final : public IAttributeDataFields {
 public:
  explicit ReferenceAttributeFields(ReferenceAttributeSFProperties& properties)
      : properties_(properties) {}
  const void* DataSetKey() const override { return properties_.GetDataSet(); }
  void First() override {
    if (olap::DataSet* d = properties_.GetDataSet()) d->First();
  }
  void Next() override {
    if (olap::DataSet* d = properties_.GetDataSet()) d->Next();
  }
  bool Eof() override {
    olap::DataSet* d = properties_.GetDataSet();
    // A missing or inactive data set counts as being at its end, so a loop of First, Eof and Next
    // runs zero times and ReadKey and ReadValue are not reached.
    return !d || !d->Active() || d->Eof();
  }
  ValueBuffer ReadValue(DataType type) override {
    return ReadDataFieldAs(properties_.ReferenceDataField(), type);
  }
  ValueBuffer ReadKey(DataType type) override {
    return ReadDataFieldAs(properties_.IdField(), type);
  }

 private:
  // Not owned: the source field whose properties these are must outlive this object. Relink
  // replaces the object when an append binds another source field.
  ReferenceAttributeSFProperties& properties_;
};

// The data fields of an attribute that is read from another data set (null otherwise).
std::unique_ptr<IAttributeDataFields> AttributeDataFieldsOf(SourceField* sourceField,
                                                            const AttributeField& field) {
  // Attributes taken from the master's own source need no second data set, so they get no reader.
  if (!sourceField || field.FromMasterSource()) return nullptr;
  auto* p = dynamic_cast<ReferenceAttributeSFProperties*>(&sourceField->GetSourceFieldProperties());
  if (!p) return nullptr;
  return std::make_unique<ReferenceAttributeFields>(*p);
}
}  // namespace

// ---- the loader

void DSDataLoader::Init() {
  CommonDataLoader::Init();
  BaseUniqueValues* values = field_->UniqueValues();
  if (!values || !sourceField_) return;
  SplitManager& split = values->SplitManager();
  try {
    const olap::SplitProperty& property = sourceField_->SplitProperty();
    if (DateSplitDataTypes.Contains(field_->GetDataType())) {
      // The flag is written both ways: with paths splitting is switched on, and with an empty list
      // it is switched off even if it was on before.
      split.SetUseDateSplit(!property.DateSplitPaths().Empty());
      if (split.UseDateSplit()) split.DatePathsManager().SetPaths(property.DateSplitPaths());
    }
    if (TimeSplitDataTypes.Contains(field_->GetDataType())) {
      split.SetUseTimeSplit(!property.TimeSplitPaths().Empty());
      if (split.UseTimeSplit()) split.TimePathsManager().SetPaths(property.TimeSplitPaths());
    }
  } catch (const std::exception&) {
    // A split property that cannot be read leaves splitting as it was.
  }
  const SourceFields& attributes = sourceField_->SplitProperty().Attributes();
  for (int32_t i = 0; i < attributes.Count(); ++i)
    split.AttributesManager().AddSourceAttribute(attributes.GetField(i));
  values->SetCaptionSourceAttribute(sourceField_->CaptionSourceAttribute());
  values->SetOrderSourceAttribute(sourceField_->OrderSourceAttribute());
}

// Picks one of three kinds of value store. A field without a master that has unique values gets a
// plain store; a reference attribute gets one with its own data set reader; any other attribute
// gets one built on the master's values and its attribute type.
void DSDataLoader::CreateUniqueValues() {
  const bool captions = sourceField_ ? sourceField_->WithCustomCaption() : false;
  auto* attribute = dynamic_cast<AttributeField*>(field_);
  auto* master = attribute ? dynamic_cast<CommonUVField*>(attribute->MasterField()) : nullptr;
  // The master's values must already exist at this point, since both attribute stores below are
  // built on them. Without them the attribute is treated as an ordinary field.
  if (!master || !master->UniqueValues()) {
    field_->SetUniqueValues(std::make_unique<BaseUniqueValues>(field_, captions));
    return;
  }
  if (attribute->GetAttributeType() != AttributeType::olsft_Reference) {
    field_->SetUniqueValues(AttributeUniqueValues::CreateAttribute(
        field_, master->UniqueValues(), captions, attribute->GetAttributeType()));
    return;
  }
  field_->SetUniqueValues(AttributeUniqueValues::CreateReferenceAttribute(
      field_, AttributeDataFieldsOf(sourceField_, *attribute), master->UniqueValues(), captions));
}

// Reads one value for one row and enters it in the field's unique values, which set the row's
// slot. `record` is null while rows are being fetched from the data set and points to the stored
// row in the second pass.
void DSDataLoader::LoadValue(CommonUV*& slot, SourceRecord* record) {
  ValueBuffer buffer = nullptr;
  Cube* cube = field_->GetCube();
  olap::DataField& data = sourceField_->DataField();
  if (data.GetData) {
    DataSource* ds = sourceField_->ParentComponent();
    // The data source exposes the stored row only while GetData runs; it is set back to null
    // afterwards because the second pass reuses one record object for all rows.
    if (ds) ds->SetCurrentSourceRecord(record);
    // Tick differences are unsigned, so they survive a wrap of the counter: a start of 4294967290
    // and an end of 10 give 16.
    const uint32_t start = TickCount();
    bool got = false;
    try {
      got = data.GetData(buffer);
    } catch (const platform::data::DataError& e) {
      // A value the field's type cannot hold (a source that does not keep to its declared
      // types) is left empty; the rest of the record and the load go on, and the cube
      // says which value it was.
      std::free(buffer);
      // Clearing the pointer after the free matters twice: the check of `got` below would free it
      // again, and the null is what gets stored as the empty value.
      buffer = nullptr;
      if (cube)
        cube->AddLoadWarning(
            u"Record " +
            core::IntToStr(record ? record->RecNo() + 1 : cube->SourceHolder().RecordsCount()) +
            u": " + e.Message() + u"; the value is left empty.");
    }
    if (cube) cube->TimeStat().DBGetDataTime += TickCount() - start;
    if (ds) ds->SetCurrentSourceRecord(nullptr);
    // When GetData returns false, whatever it left in the buffer is dropped and the value counts
    // as null.
    if (!got && buffer) {
      std::free(buffer);
      buffer = nullptr;
    }
  }
  const MainReferenceDataField* reference = sourceField_->ReferenceField();
  // The buffer is in the reference field's type here, so it is rebuilt in the cube field's type
  // before it is compared with or added to the unique values.
  if (buffer && reference && reference->Convert()) {
    const uint32_t start = TickCount();
    const core::Variant value =
        DataTypeProcessorClasses(reference->DataFieldType()).PointerAsVariant(buffer);
    std::free(buffer);
    buffer = DataTypeProcessorClasses(field_->GetDataType()).ToPointer(value);
    if (cube) cube->TimeStat().ConvertTime += TickCount() - start;
  }
  // Null goes through the same call, so a record without a value still gets its slot filled.
  field_->UniqueValues()->AddNewValue(buffer, slot);
}

// Points existing attributes at the source fields of a newly bound data source, before an append.
// Nothing is created: an attribute that is not found, has no unique values or has another data
// type is skipped and keeps its earlier links.
void DSDataLoader::Relink() {
  BaseUniqueValues* values = field_->UniqueValues();
  if (!values || !sourceField_) return;
  AttributesManager& manager = values->SplitManager().AttributesManager();
  const SourceFields& attributes = sourceField_->SplitProperty().Attributes();
  for (int32_t i = 0; i < attributes.Count(); ++i) {
    SourceField* sf = attributes.GetField(i);
    const int32_t at = manager.FindAttribute(sf->DataField().CubeFieldName());
    auto* field = dynamic_cast<AttributeField*>(manager.Attribute(at));
    AttributeUniqueValues* attribute = manager.GetAttribute(at);
    if (!field || !attribute || field->GetDataType() != sf->DataField().CubeFieldType()) continue;
    field->SetSourceField(sf);
    // The old reader refers to the properties of the former source field, so it has to be replaced
    // together with the source field.
    attribute->SetDataFields(AttributeDataFieldsOf(sf, *field));
    if (!attribute->OrderSourceAttribute().empty()) attribute->CreateIndexList();
    // Attributes can have attributes of their own, so the relinking goes down the whole tree.
    if (field->DataLoader()) field->DataLoader()->Relink();
  }
}

// ---- the full load

namespace {

bool OpenDataSource(Cube& cube, DataSource& ds) {
  const bool open = ds.Open();
  // The times and the last error are recorded before the result is returned, so a failed open is
  // reported on the cube too.
  cube.TimeStat().DBOpenTime += static_cast<uint32_t>(ds.DBOpenTime());
  cube.TimeStat().OpenTime += static_cast<uint32_t>(ds.OpenTime());
  cube.SetDataSourceError(ds.LastOpenError());
  return open;
}

void CloseDataSource(Cube& cube, DataSource& ds) {
  ds.Close();
  cube.TimeStat().DBCloseTime += static_cast<uint32_t>(ds.DBCloseTime());
}

// Closes the data source however the block ends.
struct DataSourceCloser {
  // Create it only after a successful open, and before any guard that must end while the source is
  // still open, since locals are destroyed in reverse order.
  Cube& C;
  DataSource& D;
  ~DataSourceCloser() {
    try {
      // Destructors are noexcept by default, so an exception that escaped here would terminate the
      // program.
      CloseDataSource(C, D);
    } catch (const std::exception&) {
      // A failing close must not hide the load's own result or error.
    }
  }
};

void TestDataSource(Cube& cube, DataSource& ds) {
  String message;
  // With SkipFieldsWithError on, the test is told to tolerate faulty fields; if it still fails,
  // the message is raised as a cube error and the load ends.
  if (!ds.Test(message, cube.SkipFieldsWithError())) RaiseCubeError(0, {message});
  // A source without configured fields gets them added from its data set. This must come before
  // InitFields and before the callers go through the field list.
  if (ds.Fields().Count() == 0) ds.AddFields();
  ds.InitFields(false);
}

// The master unique-value fields of one pass.
std::vector<CommonUVField*> PassFields(Cube& cube, bool calculateAfterAll) {
  // Fields that are not CommonUVField or have no unique values belong to neither pass. The rest
  // fall into exactly one: those with CalculateAfterAll false are filled while records are
  // fetched, the others from the stored rows.
  std::vector<CommonUVField*> out;
  MasterFields& fields = cube.GetFields();
  for (int32_t i = 0; i < fields.Count(); ++i) {
    auto* f = dynamic_cast<CommonUVField*>(fields.GetItem(i));
    if (f && f->UniqueValues() && f->CalculateAfterAll() == calculateAfterAll) out.push_back(f);
  }
  return out;
}

void FinishLoading(BaseUniqueValues& values) {
  // The index is set on the sorted values, so the sort comes first, and loading mode ends only
  // once both are done.
  values.Sort(true);
  values.SetIndex();
  values.SetLoading(false);
}

// The record loop shared by the load and the append: false when aborted.
bool FetchRecords(Cube& cube, DataSource& ds, const std::vector<CommonUVField*>& loaded,
                  const std::vector<CommonUVField*>& nulled, bool reinit) {
  olap::DataSet& adapter = *ds.GetDataSet();
  CubeTimeStat& stat = cube.TimeStat();
  olap::SourceHolder& holder = cube.SourceHolder();
  // This clock covers moving through the data set. It is stopped before a record's values are
  // loaded and restarted afterwards, so LoadValue's time is not counted as move time.
  uint32_t moveStart = TickCount();
  adapter.First();
  cube.InternalOnProgressStart(ProgressType::olpFetchingData);
  // Clears an abort left over from an earlier run. From here on, code called through the progress
  // notification can set the flag to stop the loop.
  cube.AbortLoading = false;
  for (int32_t progress = 0; !adapter.Eof(); ++progress) {
    // Only the full load asks for this. The flag is cleared after the fields are set up, so the
    // work is done once per request and not for every record.
    if (reinit && adapter.NeedInitDataSource()) {
      // Every reference field, also those added from the dataset without a test.
      ds.InitFields(true);
      adapter.SetNeedInitDataSource(false);
    }
    cube.InternalOnProgress(ProgressType::olpFetchingData, progress);
    // The abort is checked before AddRecord, so stopping never leaves a row with unfilled slots.
    if (cube.AbortLoading) break;
    stat.DBMoveTime += TickCount() - moveStart;
    // One row is an array of pointers to unique values, with each field's slot at its Index().
    CommonUV** row = holder.AddRecord();
    for (CommonUVField* f : loaded) f->DataLoader()->LoadValue(row[f->Index()], nullptr);
    for (CommonUVField* f : nulled) f->UniqueValues()->AddNewValue(nullptr, row[f->Index()]);
    moveStart = TickCount();
    adapter.Next();
  }
  cube.InternalOnProgressStop(ProgressType::olpFetchingData);
  stat.DBMoveTime += TickCount() - moveStart;
  return !cube.AbortLoading;
}

// Values of the fields that need the stored records, for rows `first` onwards.
void SecondPass(Cube& cube, const std::vector<CommonUVField*>& fields, int32_t first) {
  // One record object is moved from row to row, so nothing may hold on to it expecting it to stay
  // on the same row.
  SourceRecord record(&cube);
  olap::SourceHolder& holder = cube.SourceHolder();
  // `first` is 0 for a full load. An append passes the old record count: with 1000 rows stored and
  // 50 added, rows 1000 to 1049 are visited.
  for (int32_t row = first; row < holder.RecordsCount(); ++row) {
    record.SetRecNo(row);
    CommonUV** entries = holder.RecordRow(row);
    for (CommonUVField* f : fields) {
      if (f->DataLoader())
        f->DataLoader()->LoadValue(entries[f->Index()], &record);
      else
        f->UniqueValues()->AddNewValue(nullptr, entries[f->Index()]);
    }
  }
}

void FetchData(Cube& cube, DataSource& ds) {
  std::vector<CommonUVField*> first;
  for (CommonUVField* f : PassFields(cube, false)) {
    f->UniqueValues()->SetLoading(true);
    if (f->DataLoader()) first.push_back(f);
  }
  // Returning without setting the active state is what signals the abort: ResetUnfinished then
  // finds the cube still loading and empties it.
  if (!FetchRecords(cube, ds, first, {}, true)) {
    cube.DeleteLoaders();
    return;
  }
  for (CommonUVField* f : PassFields(cube, false)) {
    BaseUniqueValues& values = *f->UniqueValues();
    FinishLoading(values);
    // Splits are calculated on the finished values, after sorting and indexing. The index is then
    // rebuilt only if the closing Sort(false) returns true.
    values.CalculateSplits();
    values.Recapacity();
    if (values.Sort(false)) values.SetIndex();
  }
  const std::vector<CommonUVField*> second = PassFields(cube, true);
  for (CommonUVField* f : second) f->UniqueValues()->SetLoading(true);
  // These fields may read other values of the same row through the record, so they start only
  // after every first-pass field is finished.
  SecondPass(cube, second, 0);
  for (CommonUVField* f : second) {
    FinishLoading(*f->UniqueValues());
    f->UniqueValues()->Recapacity();
  }
  cube.SourceHolder().Recapacity();
  cube.DeleteLoaders();
  // Set last, as the mark of a complete load; any exception before this line leaves the state for
  // ResetUnfinished to act on.
  cube.SetCubeState(CubeState::olst_Active);
}

// Empties the cube when a load or append did not finish.
void ResetUnfinished(Cube& cube, CubeState unfinished) {
  // The state tells the outcome. A finished run has already moved to olst_Active, so this returns
  // at once; an abort or exception leaves `unfinished` in place and the data is dropped.
  if (cube.GetCubeState() != unfinished) return;
  cube.ResetData();
  cube.SetCubeState(CubeState::olst_NotActive);
}

}  // namespace

void LoadFromDataSource(Cube& cube) {
  cube.TimeStat().Clear();
  const uint32_t start = TickCount();
  cube.SetCubeState(CubeState::olst_LoadingData);
  cube.SetDataSourceError({});
  cube.ClearLoadWarnings();
  try {
    cube.ResetData();
    if (DataSource* ds = cube.GetDataSource()) {
      if (OpenDataSource(cube, *ds)) {
        // Both guards end inside the try block: the semaphore is lowered first, then the source is
        // closed, and only then is the state checked for an unfinished load.
        DataSourceCloser closer{cube, *ds};
        TestDataSource(cube, *ds);
        cube.IncChangeSemaphore();
        struct Lower {
          Cube& C;
          ~Lower() { C.DecChangeSemaphore(); }
        } lower{cube};
        for (int32_t i = 0; i < ds->Fields().Count(); ++i) {
          SourceField* sf = ds->Fields().GetField(i);
          if (sf->DataField().Initialized()) cube.GetFields().AddSourceField(sf);
        }
        // The holder is made after the cube's fields have been added and before the first
        // AddRecord, which FetchData reaches.
        cube.NewSourceHolder();
        FetchData(cube, *ds);
      } else {
        CloseDataSource(cube, *ds);
      }
    }
  } catch (...) {
    ResetUnfinished(cube, CubeState::olst_LoadingData);
    cube.TimeStat().FullTime = TickCount() - start;
    throw;
  }
  // Reached without an exception, yet the load may still be unfinished: no data source, a failed
  // open or an abort all end with an empty, inactive cube.
  ResetUnfinished(cube, CubeState::olst_LoadingData);
  cube.TimeStat().FullTime = TickCount() - start;
}

namespace {

// Binds the source fields to the master fields of the same name and type; the number of
// fields matched.
int32_t MatchAppendFields(Cube& cube, DataSource& ds) {
  int32_t matched = 0;
  MasterFields& fields = cube.GetFields();
  for (int32_t i = 0; i < ds.Fields().Count(); ++i) {
    SourceField* sf = ds.Fields().GetField(i);
    if (!sf->DataField().Initialized()) continue;
    const int32_t at = fields.FieldIndex(sf->DataField().CubeFieldName());
    if (at < 0) continue;
    auto* field = dynamic_cast<UVField*>(fields.GetItem(at));
    // A field that is not a UVField has nothing to bind, but it counts as a match, so a source
    // that has only such fields in common is still fetched.
    if (!field) {
      ++matched;
      continue;
    }
    // A column whose type has changed, say from integer to string, is left unbound and is not
    // counted.
    if (field->GetDataType() != sf->DataField().CubeFieldType()) continue;
    field->SetSaved(true);
    field->SetSourceField(sf);
    // The attributes below the field must follow it to the new source, or they would go on reading
    // through the old one.
    field->DataLoader()->Relink();
    ++matched;
  }
  return matched;
}

void FetchAppendData(Cube& cube, DataSource& ds) {
  // Taken before any record is added, since it marks where the new rows begin for the second pass.
  const int32_t firstRow = cube.SourceHolder().RecordsCount();
  std::vector<CommonUVField*> loaded, nulled;
  std::vector<CommonUVField*> second = PassFields(cube, true);
  for (CommonUVField* f : PassFields(cube, false)) {
    // Calculated fields skip BeginAppend here because they get it with the second group below;
    // each field is opened once and closed once.
    if (dynamic_cast<CalcField*>(f)) {
      second.push_back(f);  // needs the stored record
      continue;
    }
    f->UniqueValues()->BeginAppend();
    if (f->GetDataLoaderType() == DataLoaderType::dlt_DataSource)
      loaded.push_back(f);
    else
      nulled.push_back(f);
  }
  const bool finished = FetchRecords(cube, ds, loaded, nulled, false);
  for (CommonUVField* f : loaded) f->UniqueValues()->EndAppend();
  for (CommonUVField* f : nulled) f->UniqueValues()->EndAppend();
  if (finished) {
    for (CommonUVField* f : loaded) {
      BaseUniqueValues& values = *f->UniqueValues();
      // The appended values' paths and attributes; the reference data sets once more.
      values.RecalculateSplits();
      values.SplitManager().ReadReferenceAttributes();
      values.Recapacity();
      if (values.Sort(false)) values.SetIndex();
    }
  }
  // The fields computed after all get their values for the new records too.
  for (CommonUVField* f : second) f->UniqueValues()->BeginAppend();
  SecondPass(cube, second, firstRow);
  for (CommonUVField* f : second) {
    f->UniqueValues()->EndAppend();
    f->UniqueValues()->Recapacity();
  }
  cube.SourceHolder().Recapacity();
  cube.SetCubeState(CubeState::olst_Active);
}

}  // namespace

void AppendFromDataSource(Cube& cube) {
  cube.TimeStat().Clear();
  const uint32_t start = TickCount();
  cube.SetCubeState(CubeState::olst_AppendingData);
  cube.ClearLoadWarnings();
  try {
    DataSource* ds = cube.GetDataSource();
    if (ds && OpenDataSource(cube, *ds)) {
      DataSourceCloser closer{cube, *ds};
      // Declared after the closer, so the loaders are deleted while the data source is still open.
      struct DropLoaders {
        Cube& C;
        ~DropLoaders() { C.DeleteLoaders(); }
      } drop{cube};
      TestDataSource(cube, *ds);
      cube.IncChangeSemaphore();
      struct Lower {
        Cube& C;
        ~Lower() { C.DecChangeSemaphore(); }
      } lower{cube};
      // With no match the state stays olst_AppendingData, so ResetUnfinished below empties the
      // cube, the existing rows included. A failed open ends the same way.
      if (MatchAppendFields(cube, *ds) > 0) FetchAppendData(cube, *ds);
    }
  } catch (...) {
    ResetUnfinished(cube, CubeState::olst_AppendingData);
    cube.TimeStat().FullTime += TickCount() - start;
    throw;
  }
  ResetUnfinished(cube, CubeState::olst_AppendingData);
  cube.TimeStat().FullTime += TickCount() - start;
  // Listeners are told only after the guards have run, so the source is closed and the semaphore
  // lowered, and not at all if the cube was emptied.
  if (cube.Active())
    cube.NotifyChange(std::make_unique<CubeChangeAlert>(
        CubeChangeType::ccht_ChangesInData, ChangesInCube{ChangeInCube::chc_AppendedData}));
}

// ---- the hook

namespace {
class DataSourceLoadingImpl final : public IDataSourceLoading {
 public:
  platform::components::Component* AsComponent(DataSource* dataSource) const override {
    return dataSource;
  }
  // Copies the settings into a plain struct. A null source field yields the defaults, and so do
  // settings that the field's kind of properties does not have.
  SourceFieldInfo DescribeSourceField(const SourceField* sourceField) const override {
    SourceFieldInfo info;
    if (!sourceField) return info;
    const olap::DataField& d = sourceField->DataField();
    info.DataType = d.CubeFieldType();
    info.CubeFieldName = d.CubeFieldName();
    info.CubeFieldDisplayLabel = d.CubeFieldDisplayLabel();
    info.NullStr = d.NullStr();
    info.CaseSensitive = d.CaseSensitive();
    const SourceFieldProperties& p = sourceField->GetSourceFieldProperties();
    if (const auto* custom = dynamic_cast<const CustomSourceFieldProperties*>(&p))
      info.CalculateAfterAll = custom->CalculateAfterAll;
    info.WithCustomCaption = p.WithCustomCaption;
    info.Saved = p.Saved();
    if (const MainReferenceDataField* r = sourceField->ReferenceField())
      info.LoadAllValues = r->LoadAllValues;
    info.Kind = sourceField->SourceFieldType();
    if (const auto* r = dynamic_cast<const ReferenceSourceFieldProperties*>(&p))
      info.DataSetKey = r->GetDataSet();
    info.CaptionSourceAttribute = p.CaptionSourceAttribute;
    info.OrderSourceAttribute = p.OrderSourceAttribute;
    return info;
  }
  std::unique_ptr<CommonDataLoader> CreateDataLoader(CommonUVField& field,
                                                     SourceField* sourceField) const override {
    return std::make_unique<DSDataLoader>(&field, sourceField);
  }
  bool GetCustomAttributeValue(DataSource& dataSource, const String& masterFieldName,
                               const String& splitPathName, const core::Variant& masterValue,
                               core::Variant& splitPathValue) const override {
    return dataSource.GetCustomAttributeValue(masterFieldName, splitPathName, masterValue,
                                              splitPathValue);
  }
  // The olap:: qualifier is required: the unqualified name would find this member function and
  // call itself without end.
  void LoadFromDataSource(Cube& cube) const override { olap::LoadFromDataSource(cube); }
  void AppendFromDataSource(Cube& cube) const override { olap::AppendFromDataSource(cube); }
};
}  // namespace

void EnsureDataSourceLoadingRegistered() {
  // A function-local static is built once, even with several threads calling, and lives until the
  // program ends, so the registered pointer stays valid.
  static const DataSourceLoadingImpl loading;
  // An implementation that is already registered is kept, which makes repeated calls harmless.
  if (!DataSourceLoading()) RegisterDataSourceLoading(&loading);
}

}  // namespace qv::olap
