// The cube component: life cycle, sources, groups, field-set edits and the change bracket.
#include "olap/cube/cube.h"

#include <memory>

#include "core/atomic_file_stream.h"
#include "core/stream.h"
#include "olap/cube/attributes.h"
#include "olap/cube/cube_errors.h"
#include "olap/cube/date_paths.h"
#include "olap/cube/default_settings.h"
#include "olap/cube/script_texts.h"
#include "olap/cube/slices_manager.h"
#include "olap/cube/source_holder.h"
#include "olap/cube/split_manager.h"
#include "olap/cube/unique_values.h"
#include "platform/storage/xml_items.h"
#include "platform/text/date_format.h"

namespace qv::olap {

namespace {
// Both registrations are plain pointers that are not owned: null until the matching Register
// function is called, replaced by a later call, and expected to outlive their use. Callers
// therefore test DataSourceLoading() and CubeFileFormat() for null before using them.
const IDataSourceLoading* g_dataSourceLoading = nullptr;
const ICubeFileFormat* g_cubeFileFormat = nullptr;
}  // namespace

void RegisterDataSourceLoading(const IDataSourceLoading* loading) {
  g_dataSourceLoading = loading;
}
const IDataSourceLoading* DataSourceLoading() {
  return g_dataSourceLoading;
}
void RegisterCubeFileFormat(const ICubeFileFormat* format) {
  g_cubeFileFormat = format;
}
const ICubeFileFormat* CubeFileFormat() {
  return g_cubeFileFormat;
}

// ---- life cycle

Cube::Cube(platform::components::Component* owner)
    : Component(owner), formats_(std::make_unique<DefaultFormat>()) {
  saveExtras_ = {};
  commonScript_ = std::make_unique<ScriptStringList>();
  MakeEmptyScript(*commonScript_, u"DiraruRizazu");
  // The field list is built before the source holder, because the holder is made for the cube's
  // current fields. ResetData keeps the same order.
  slicesManager_ = std::make_unique<olap::SlicesManager>(this);
  fields_ = std::make_unique<MasterFields>(this);
  sourceHolder_ = std::make_unique<olap::SourceHolder>(this);
  // Called inside a constructor, this reaches Cube::SetDefaults even when a descendant overrides
  // it, so a descendant has to call its own. It comes last because it writes to formats_.
  SetDefaults();
}

Cube::~Cube() {
  // The records are freed while the fields they were loaded for still exist. The slices manager
  // goes later, with the remaining members, so it outlives both.
  sourceHolder_.reset();
  fields_.reset();
  // Without this the data source would later send its removal notice to a cube that no longer
  // exists.
  if (dataSourceComponent_) dataSourceComponent_->RemoveFreeNotification(this);
}

void Cube::SetDefaults() {
  Component::SetDefaults();
  formats_->Assign(DefaultSettings().Format());
}

void Cube::SetFormats(const DefaultFormat& formats) {
  formats_->Assign(formats);
}

uint32_t Cube::GetCommonScriptChangedTick() const {
  return commonScript_->ChangedTick();
}

// One object is kept under two pointers: dataSource_ is what the loading side works with, and
// dataSourceComponent_ is what Notification can compare with a component being removed. The old
// source is unsubscribed before the new one is stored, and null simply detaches.
void Cube::SetDataSource(DataSource* dataSource) {
  if (dataSource == dataSource_) return;
  if (dataSourceComponent_) dataSourceComponent_->RemoveFreeNotification(this);
  dataSource_ = dataSource;
  dataSourceComponent_ = nullptr;
  if (dataSource && DataSourceLoading()) {
    dataSourceComponent_ = DataSourceLoading()->AsComponent(dataSource);
    if (dataSourceComponent_) dataSourceComponent_->FreeNotification(this);
  }
}

void Cube::Notification(platform::components::Component* component,
                        platform::components::Operation operation) {
  Component::Notification(component, operation);
  if (operation == platform::components::Operation::Remove && component &&
      component == dataSourceComponent_) {
    // The data source is being destroyed, so both pointers are dropped together. Records already
    // loaded and the cube's state are left as they are.
    dataSource_ = nullptr;
    dataSourceComponent_ = nullptr;
  }
}

void Cube::SetActive(bool on) {
  // While the component is being streamed in, the properties that Open depends on may not have
  // been read yet, so the wish is only remembered and Loaded acts on it.
  if (GetComponentState().Has(platform::components::ComponentStateFlag::Loading)) {
    streamedActive_ = on;
    return;
  }
  // Active() is also false while data is being loaded or appended. SetActive(true) in that phase
  // goes on to Open, which returns because the state is not olst_NotActive, and SetActive(false)
  // ends here.
  if (on == Active()) return;
  if (on)
    Open();
  else
    Close();
}

void Cube::Loaded() {
  Component::Loaded();
  // The base Loaded has to run first: as long as the Loading flag is set, SetActive would just
  // store the value again instead of opening.
  if (streamedActive_) SetActive(true);
}

void Cube::ResetData() {
  // Records go first, then the fields, then an empty holder is made for the new field list.
  // References taken earlier from GetFields() or SourceHolder() are dangling after this call.
  sourceHolder_.reset();
  fields_ = std::make_unique<MasterFields>(this);
  sourceHolder_ = std::make_unique<olap::SourceHolder>(this);
}

void Cube::NewSourceHolder() {
  // Freeing the old holder before making the new one keeps two sets of records from being in
  // memory at once. Between the two lines SourceHolder() must not be called, as it dereferences
  // the pointer.
  sourceHolder_.reset();
  sourceHolder_ = std::make_unique<olap::SourceHolder>(this);
}

void Cube::DeleteLoaders() {
  fields_->DeleteLoaders();
}

void Cube::LoadFromCubeStream(core::Stream& stream) {
  const ICubeFileFormat* format = CubeFileFormat();
  // For a stream source this error travels through Open to the caller, whereas for a cube file
  // Open catches it and keeps the message in cubeFileError_.
  if (!format) RaiseCubeError(0, {CubeText(u"SCubeFilesNotSupported")});
  format->LoadFromStream(*this, stream);
}

void Cube::AppendCubeStream(core::Stream& stream) {
  const ICubeFileFormat* format = CubeFileFormat();
  if (!format) RaiseCubeError(0, {CubeText(u"SCubeFilesNotSupported")});
  format->AppendFromStream(*this, stream);
}

void Cube::Open() {
  // A cube that is loading, appending or already open is left alone, which also stops an event
  // handler from opening it again during a load. BeforeOpen comes after this test, so it is not
  // raised for an ignored call.
  if (state_ != CubeState::olst_NotActive || cubeSource_ == CubeSource::olcs_None) return;
  if (BeforeOpen) BeforeOpen(*this);
  switch (cubeSource_) {
    case CubeSource::olcs_DataSource:
      if (const IDataSourceLoading* loading = DataSourceLoading())
        loading->LoadFromDataSource(*this);
      break;
    case CubeSource::olcs_CubeFile:
      // Errors of a file load are kept as text; the cube stays not active.
      cubeFileError_.clear();
      try {
        const ICubeFileFormat* format = CubeFileFormat();
        if (!format) RaiseCubeError(0, {CubeText(u"SCubeFilesNotSupported")});
        // The file is opened inside the try block, so a missing or locked file is reported through
        // CubeFileError() just like bad content.
        core::FileStream file(format->ResolveFileName(cubeFile_), core::FileMode::OpenRead);
        LoadFromCubeStream(file);
      } catch (const std::exception& e) {
        cubeFileError_ = core::U16(std::string_view(e.what()));
        // A load that broke off halfway may have left some fields and records behind, and they are
        // thrown away so that the failed cube is empty.
        ResetData();
        state_ = CubeState::olst_NotActive;
      }
      break;
    case CubeSource::olcs_CubeStream:
      // Reading goes through the stream exactly as it was handed over, with no rewind here. Errors
      // are not caught on this path, and a null stream loads nothing and ends at the state test
      // below.
      if (cubeStream_) LoadFromCubeStream(*cubeStream_);
      break;
    case CubeSource::olcs_None:
      break;
  }
  // Open does not set olst_Active itself; the loader reports success through SetCubeState. Without
  // it there is no alert, no AfterOpen and no restoring of slices, and callers find out from
  // Active().
  if (state_ != CubeState::olst_Active) return;
  // Listeners hear of the new data first, then AfterOpen runs, and slice layouts are put back
  // last, when fields and records are complete.
  NotifyChange(std::make_unique<CubeChangeAlert>(CubeChangeType::ccht_All,
                                                 ChangesInCube{ChangeInCube::chc_AfterOpen}));
  if (AfterOpen) AfterOpen(*this);
  slicesManager_->RestoreSlices();
}

void Cube::Close() {
  if (!Active()) return;
  // The handler runs while fields and records are still in place, so it can read them for the last
  // time.
  if (BeforeClose) BeforeClose(*this);
  // If ResetData throws, the line that sets the state below is skipped, and this destructor still
  // leaves the cube not active.
  struct ToNotActive {
    CubeState& State;
    ~ToNotActive() { State = CubeState::olst_NotActive; }
  } toNotActive{state_};
  ResetData();
  state_ = CubeState::olst_NotActive;
  NotifyChange(std::make_unique<CubeChangeAlert>(CubeChangeType::ccht_All,
                                                 ChangesInCube{ChangeInCube::chc_AfterClose}));
  if (AfterClose) AfterClose(*this);
}

bool Cube::LoadFromFile(const String& cubeFileName) {
  const CubeSource source = cubeSource_;
  const String file = cubeFile_;
  // The file and source are borrowed for one call and put back by the destructor, on success and
  // on an exception alike. With olcs_DataSource configured, for example, the cube holds the file's
  // data afterwards but a later Open reads the data source again.
  struct Restore {
    Cube& C;
    CubeSource Source;
    String File;
    ~Restore() {
      C.cubeSource_ = Source;
      C.cubeFile_ = File;
    }
  } restore{*this, source, file};
  // Open ignores a cube that is not in olst_NotActive, so an open cube has to be closed first.
  Close();
  cubeSource_ = CubeSource::olcs_CubeFile;
  cubeFile_ = cubeFileName;
  Open();
  // False means the file was not loaded; CubeFileError() holds the message if reading it failed.
  return Active();
}

bool Cube::LoadFromStream(core::Stream& cubeStream) {
  const CubeSource source = cubeSource_;
  struct Restore {
    Cube& C;
    CubeSource Source;
    ~Restore() {
      C.cubeSource_ = Source;
      // The stream belongs to the caller and may be gone after the call, so the pointer is cleared
      // rather than put back to what it was.
      C.cubeStream_ = nullptr;
    }
  } restore{*this, source};
  Close();
  cubeSource_ = CubeSource::olcs_CubeStream;
  cubeStream_ = &cubeStream;
  Open();
  return Active();
}

void Cube::AppendData() {
  if (!Active() || cubeSource_ == CubeSource::olcs_None) return;
  auto slices = std::make_unique<core::MemoryStream>();
  // Slice layouts are written to memory before the append changes the data under them. The empty
  // set asks for no extras, unlike Refresh, which closes the cube and so carries groups and charts
  // across.
  slicesManager_->SaveSlices(*slices, {});
  switch (cubeSource_) {
    case CubeSource::olcs_DataSource:
      if (const IDataSourceLoading* loading = DataSourceLoading())
        loading->AppendFromDataSource(*this);
      break;
    case CubeSource::olcs_CubeFile:
      cubeFileError_.clear();
      try {
        const ICubeFileFormat* format = CubeFileFormat();
        if (!format) RaiseCubeError(0, {CubeText(u"SCubeFilesNotSupported")});
        core::FileStream file(format->ResolveFileName(cubeFile_), core::FileMode::OpenRead);
        AppendCubeStream(file);
      } catch (const std::exception& e) {
        cubeFileError_ = core::U16(std::string_view(e.what()));
        // With the state not active, the test after the switch returns, and the saved slice
        // layouts are not applied.
        state_ = CubeState::olst_NotActive;
      }
      break;
    case CubeSource::olcs_CubeStream:
      if (cubeStream_) AppendCubeStream(*cubeStream_);
      break;
    case CubeSource::olcs_None:
      break;
  }
  if (!Active()) return;
  // Writing left the position at the end of the memory stream, so it is rewound for RestoreSlices.
  // The next line hands the stream over to the slices manager, and `slices` is empty from then on.
  slices->SetPosition(0);
  slicesManager_->SetCubeStream(std::move(slices), true);
  slicesManager_->RestoreSlices();
}

bool Cube::AppendFromFile(const String& cubeFileName) {
  // Nothing is closed here, since appending needs an active cube. On one that is not active
  // AppendData returns at once and the result is false.
  const CubeSource source = cubeSource_;
  const String file = cubeFile_;
  cubeSource_ = CubeSource::olcs_CubeFile;
  cubeFile_ = cubeFileName;
  try {
    AppendData();
  } catch (...) {
    cubeSource_ = source;
    cubeFile_ = file;
    throw;
  }
  cubeSource_ = source;
  cubeFile_ = file;
  return Active();
}

bool Cube::AppendFromStream(core::Stream& cubeStream) {
  const CubeSource source = cubeSource_;
  cubeSource_ = CubeSource::olcs_CubeStream;
  cubeStream_ = &cubeStream;
  // The configured source is put back on both ways out, and an error from the stream then goes on
  // to the caller. The stream pointer ends as null because the caller owns the stream.
  try {
    AppendData();
  } catch (...) {
    cubeSource_ = source;
    cubeStream_ = nullptr;
    throw;
  }
  cubeSource_ = source;
  cubeStream_ = nullptr;
  return Active();
}

void Cube::Refresh(bool saveFilters) {
  if (!Active()) return;
  auto slices = std::make_unique<core::MemoryStream>();
  // Groups and charts are kept through a refresh in each case, filters just on request. They have
  // to be saved before Close, which destroys the fields they refer to.
  ItemsForStoreWithSlice extras{ItemForStoreWithSlice::oliss_Groups,
                                ItemForStoreWithSlice::oliss_Charts};
  if (saveFilters) extras.Include(ItemForStoreWithSlice::oliss_Filters);
  slicesManager_->SaveSlices(*slices, extras);
  Close();
  Open();
  // Open has already called RestoreSlices once by itself, before this stream was handed over; the
  // call below is the one that applies the layouts saved above.
  slices->SetPosition(0);
  slicesManager_->SetCubeStream(std::move(slices), true);
  slicesManager_->RestoreSlices();
}

void Cube::SaveToFile(const String& cubeFileName, Component* filter) {
  // The new file replaces the old one only once it is complete: a failed save keeps it.
  core::AtomicFileStream file(cubeFileName);
  SaveToStream(file, compressionLevel_, filter);
  file.Commit();
}

void Cube::SaveToStream(core::Stream& cubeStream, CompressionLevel level, Component* filter) {
  const ICubeFileFormat* format = CubeFileFormat();
  if (!format) RaiseCubeError(0, {CubeText(u"SCubeFilesNotSupported")});
  format->SaveToStream(*this, cubeStream, level, filter);
}

bool Cube::IsLoadingOldFile() const {
  // The stored format version describes a file or stream being read, so outside a load or append
  // from one of them the answer is false whatever the version says.
  if (state_ != CubeState::olst_LoadingData && state_ != CubeState::olst_AppendingData)
    return false;
  if (cubeSource_ != CubeSource::olcs_CubeFile && cubeSource_ != CubeSource::olcs_CubeStream)
    return false;
  if (formatVersion_.Framework != Framework::olf_VCL) return false;
  const FormatVersion& v = formatVersion_;
  // Old means below 2.1.4: 1.9.9, 2.0.7 and 2.1.3 give true, while 2.1.4 and 2.2.0 give false.
  return v.Release < 2 || (v.Release == 2 && (v.Major == 0 || (v.Major == 1 && v.Minor < 4)));
}

// ---- properties and events

void Cube::SetCaption(const String& caption) {
  // Setting the same text again sends no alert, which spares the listeners a redraw.
  if (caption == caption_) return;
  caption_ = caption;
  NotifyChange(std::make_unique<CubeChangeAlert>(CubeChangeType::ccht_NeedRedraw,
                                                 ChangesInCube{ChangeInCube::chc_Caption}));
}

bool Cube::GetCustomAttributeValue(const String& masterFieldName, const String& splitPathName,
                                   const core::Variant& masterValue,
                                   core::Variant& splitPathValue) {
  // The data source is asked first, and the cube's own event is a fallback for when there is no
  // source or it answers false. With neither giving a value the result is false.
  if (dataSource_ && DataSourceLoading() &&
      DataSourceLoading()->GetCustomAttributeValue(*dataSource_, masterFieldName, splitPathName,
                                                   masterValue, splitPathValue))
    return true;
  return OnGetCustomAttributeValue &&
         OnGetCustomAttributeValue(*this, masterFieldName, splitPathName, masterValue,
                                   splitPathValue);
}

void Cube::InternalOnProgressStart(ProgressType type) {
  if (OnProgressStart) OnProgressStart(*this, type, 0);
}
void Cube::InternalOnProgress(ProgressType type, int32_t progress) {
  if (OnProgress) OnProgress(*this, type, progress);
}
void Cube::InternalOnProgressStop(ProgressType type) {
  if (OnProgressStop) OnProgressStop(*this, type, 0);
}

// ---- groups

void Cube::SaveGroupsToXMLItem(platform::storage::XMLItem& item, bool onlyForNotSavedFields) const {
  item.SetName(u"groups");
  // LoadGroupsFromXMLItem reads neither the version nor the time stamp; it goes by the item's name
  // and its children.
  item.SetPropAsInteger(u"version", 2);
  item.SetProp(u"timestamp",
               platform::text::FormatDateTime(u"dd.mm.yyyy hh:nn:ss", core::DateTimeNow()));
  for (int32_t i = 0; i < fields_->Count(); ++i)
    if (auto* f = dynamic_cast<CommonUVField*>(fields_->GetItem(i)))
      if (f->UniqueValues()) f->UniqueValues()->SaveGroupsToXML(item, onlyForNotSavedFields);
}

bool Cube::LoadGroupsFromXMLItem(const platform::storage::XMLItem& item, bool clearGroups) {
  // A wrong item is refused before the bracket opens and before ClearGroups, so the existing
  // groups survive.
  if (item.Name() != u"groups") return false;
  BeginChange();
  try {
    // Clearing inside the bracket lets the removal and the loading reach listeners as one change.
    if (clearGroups) ClearGroups();
    for (int32_t i = 0; i < item.Count(); ++i) {
      const platform::storage::XMLItem* child = item.GetItems(i);
      const int32_t at = fields_->FieldIndex(child->GetProp(u"name"));
      // Groups are matched to fields by name, so those saved for a field this cube lacks are
      // skipped and the others still load.
      if (at < 0) continue;
      if (auto* f = dynamic_cast<CommonUVField*>(fields_->GetItem(at)))
        if (f->UniqueValues()) f->UniqueValues()->LoadGroupsFromXML(*child);
    }
  } catch (...) {
    // The bracket must be closed before the error goes on; otherwise the change count would stay
    // above zero and later changes would never reach the listeners.
    EndChange({});
    throw;
  }
  EndChange({});
  return true;
}

void Cube::SaveGroupsToXML(platform::storage::XMLDocument& document) const {
  SaveGroupsToXMLItem(document.Root(), false);
}

bool Cube::LoadGroupsFromXML(platform::storage::XMLDocument& document) {
  return LoadGroupsFromXMLItem(document.Root(), true);
}

void Cube::SaveGroupsToStream(core::Stream& stream) const {
  platform::storage::XMLDocument document;
  document.SetAutoIndent(true);
  SaveGroupsToXML(document);
  document.SaveToStream(stream);
}

bool Cube::LoadGroupsFromStream(core::Stream& stream) {
  char head[2] = {0, 0};
  // Two bytes are read as a quick test for an XML declaration and then given back, which needs a
  // stream that can seek. A stream of one byte fails here, and text starting with a byte order
  // mark fails on the next line; in both cases the bytes read are not given back.
  if (stream.Read(head, 2) < 2) return false;
  if (head[0] != '<' || head[1] != '?') return false;
  stream.Seek(-2, core::SeekOrigin::Current);
  platform::storage::XMLDocument document;
  document.LoadFromStream(stream);
  return LoadGroupsFromXML(document);
}

void Cube::SaveGroupsToFile(const String& fileName) const {
  core::AtomicFileStream file(fileName);
  SaveGroupsToStream(file);
  file.Commit();
}

bool Cube::LoadGroupsFromFile(const String& fileName) {
  core::FileStream file(fileName, core::FileMode::OpenRead);
  return LoadGroupsFromStream(file);
}

// No bracket is opened here. LoadGroupsFromXMLItem calls this inside its own.
void Cube::ClearGroups() {
  for (int32_t i = 0; i < fields_->Count(); ++i)
    if (auto* f = dynamic_cast<CommonUVField*>(fields_->GetItem(i)))
      if (f->UniqueValues()) f->UniqueValues()->ClearGroups();
}

// ---- editing the field set

void Cube::AddCFields(const std::vector<CFieldProperties>& properties) {
  if (properties.empty()) return;
  BeginChange();
  // New fields are appended, so this is also the record column of the first one. With 5 fields
  // present and 2 added, `first` is 5 and the loop below fills entries[5] and entries[6].
  const int32_t first = fields_->Count();
  std::vector<CalcField*> added;
  for (const CFieldProperties& p : properties) added.push_back(fields_->AddCalcField(p));
  // The records must be widened before the loop, since it writes to columns that existing rows do
  // not have yet.
  sourceHolder_->AddFields(static_cast<int32_t>(added.size()));
  SourceRecord record(this);
  for (CalcField* f : added)
    if (f->UniqueValues()) f->UniqueValues()->SetLoading(true);
  for (int32_t row = 0; row < sourceHolder_->RecordsCount(); ++row) {
    // The record is moved to the row being filled, so that a loader computes its value from that
    // row's other fields.
    record.SetRecNo(row);
    CommonUV** entries = sourceHolder_->RecordRow(row);
    // A field without a loader or without unique values is passed over, and its entry stays as
    // AddFields left it.
    for (size_t k = 0; k < added.size(); ++k)
      if (added[k]->DataLoader() && added[k]->UniqueValues())
        added[k]->DataLoader()->LoadValue(entries[first + static_cast<int32_t>(k)], &record);
  }
  for (CalcField* f : added) {
    if (BaseUniqueValues* values = f->UniqueValues()) {
      // Sorting is put off until the values of all rows are in, and SetIndex follows it so that it
      // works on the sorted order. Loading mode ends after both.
      values->Sort(true);
      values->SetIndex();
      values->SetLoading(false);
      values->Recapacity();
    }
  }
  EndChange({ChangeInCube::chc_AddedFields});
}

void Cube::DeleteField(StringView fieldName) {
  // An unknown name gives a negative index, which DeleteFieldAt ignores without an alert.
  DeleteFieldAt(fields_->FieldIndex(fieldName));
}

void Cube::DeleteFieldAt(int32_t fieldIndex) {
  if (fieldIndex < 0 || fieldIndex >= fields_->Count()) return;
  BeginChange();
  // The record column and the field share one index, so both are removed in the same bracket to
  // keep rows and field list in step. The index sent to listeners is the position the field had
  // before.
  sourceHolder_->DeleteField(fieldIndex);
  fields_->Delete(fieldIndex);
  EndChange({ChangeInCube::chc_DeletedField}, fieldIndex);
}

namespace {
// A change bracket that closes however the block ends.
struct CubeBracket {
  Cube& C;
  ChangesInCube Changes;
  int32_t FieldIndex;
  CommonField* Master;
  // Not constant on purpose: AddDatePath and AddTimePath learn the split's index after the bracket
  // is open and store it here for the destructor to pass on.
  int32_t Split;
  explicit CubeBracket(Cube& cube, ChangesInCube changes, int32_t fieldIndex = -1,
                       CommonField* master = nullptr, int32_t split = -1)
      : C(cube), Changes(changes), FieldIndex(fieldIndex), Master(master), Split(split) {
    C.BeginChange();
  }
  ~CubeBracket() { C.EndChange(Changes, FieldIndex, Master, Split); }
};

BaseUniqueValues* ValuesOf(CommonField* field) {
  // The cast also turns a null field into null, so methods that test this result may use `field`
  // afterwards.
  auto* f = dynamic_cast<CommonUVField*>(field);
  return f ? f->UniqueValues() : nullptr;
}
}  // namespace

void Cube::AddDatePath(CommonField* field, DateType datePath) {
  BaseUniqueValues* values = ValuesOf(field);
  // A path already in use is refused before the bracket opens, so a repeated call neither adds
  // values twice nor alerts anyone.
  if (!values || !values->SplitManager().UseDateSplit() ||
      values->SplitManager().DatePathsManager().GetUseDatePath(datePath))
    return;
  CubeBracket bracket(*this, {ChangeInCube::chc_AddedOneSplit}, field->Index(), field);
  bracket.Split = values->SplitManager().DatePathsManager().AddPath(datePath);
  // Values are added for the new path alone, whereas SetDatePaths hands over the manager's whole
  // set.
  values->AddSplitValues({}, DateTypes{datePath}, {});
}

void Cube::AddTimePath(CommonField* field, TimeType timePath) {
  BaseUniqueValues* values = ValuesOf(field);
  if (!values || !values->SplitManager().UseTimeSplit() ||
      values->SplitManager().TimePathsManager().GetUseTimePath(timePath))
    return;
  CubeBracket bracket(*this, {ChangeInCube::chc_AddedOneSplit}, field->Index(), field);
  bracket.Split = values->SplitManager().TimePathsManager().AddPath(timePath);
  values->AddSplitValues({}, {}, TimeTypes{timePath});
}

void Cube::RemoveDatePath(CommonField* field, DateType datePath) {
  BaseUniqueValues* values = ValuesOf(field);
  if (!values || !values->SplitManager().UseDateSplit()) return;
  DatePathsManager& paths = values->SplitManager().DatePathsManager();
  CommonField* path = paths.GetDatePathField(datePath);
  if (!path) return;
  // The index is taken now because DeletePath destroys the path field, and both alerts need it.
  const int32_t split = path->Index();
  {
    // This bracket opens and closes at once, so listeners hear of the deletion while the path
    // field still exists and can let go of it. Inside an outer bracket both alerts are held back,
    // and EndChange merges the two kinds into one chc_FieldsList alert.
    CubeBracket deleting(*this, {ChangeInCube::chc_DeletingOneSplit}, field->Index(), field, split);
  }
  CubeBracket deleted(*this, {ChangeInCube::chc_DeletedOneSplit}, field->Index(), field, split);
  paths.DeletePath(datePath);
}

void Cube::RemoveTimePath(CommonField* field, TimeType timePath) {
  BaseUniqueValues* values = ValuesOf(field);
  if (!values || !values->SplitManager().UseTimeSplit()) return;
  TimePathsManager& paths = values->SplitManager().TimePathsManager();
  CommonField* path = paths.GetTimePathField(timePath);
  if (!path) return;
  const int32_t split = path->Index();
  {
    // As in RemoveDatePath, the first alert goes out before the path is deleted and the second one
    // after it.
    CubeBracket deleting(*this, {ChangeInCube::chc_DeletingOneSplit}, field->Index(), field, split);
  }
  CubeBracket deleted(*this, {ChangeInCube::chc_DeletedOneSplit}, field->Index(), field, split);
  paths.DeletePath(timePath);
}

void Cube::SetDatePaths(int32_t fieldIndex, DateTypes paths) {
  if (fieldIndex < 0 || fieldIndex >= fields_->Count()) return;
  CommonField* f = fields_->GetItem(fieldIndex);
  BaseUniqueValues* values = ValuesOf(f);
  if (!values || !values->SplitManager().UseDateSplit()) return;
  // Several paths may come and go in one call, so no single split index is given and it stays -1.
  CubeBracket bracket(*this, {ChangeInCube::chc_ChangedSplits}, fieldIndex, f);
  DatePathsManager& manager = values->SplitManager().DatePathsManager();
  manager.SetPaths(paths);
  values->AddSplitValues({}, manager.Paths(), {});
}

void Cube::SetTimePaths(int32_t fieldIndex, TimeTypes paths) {
  if (fieldIndex < 0 || fieldIndex >= fields_->Count()) return;
  CommonField* f = fields_->GetItem(fieldIndex);
  BaseUniqueValues* values = ValuesOf(f);
  if (!values || !values->SplitManager().UseTimeSplit()) return;
  CubeBracket bracket(*this, {ChangeInCube::chc_ChangedSplits}, fieldIndex, f);
  TimePathsManager& manager = values->SplitManager().TimePathsManager();
  manager.SetPaths(paths);
  // The set is read back from the manager, so values are made for the paths it really holds after
  // SetPaths.
  values->AddSplitValues({}, {}, manager.Paths());
}

void Cube::RemoveAttribute(CommonField* field, StringView attributeName) {
  auto* f = dynamic_cast<CommonUVField*>(field);
  if (!f || !f->UniqueValues()) return;
  const int32_t index =
      f->UniqueValues()->SplitManager().AttributesManager().FindAttribute(attributeName);
  // A name that is not found does nothing; otherwise the index overload does the work and opens
  // the bracket.
  if (index >= 0) RemoveAttribute(field, index);
}

void Cube::RemoveAttribute(CommonField* field, int32_t attributeIndex) {
  auto* f = dynamic_cast<CommonUVField*>(field);
  if (!f || !f->UniqueValues()) return;
  AttributesManager& attributes = f->UniqueValues()->SplitManager().AttributesManager();
  CommonField* attribute = attributes.Attribute(attributeIndex);
  if (!attribute) return;
  CubeBracket bracket(*this, {ChangeInCube::chc_ChangedSplits}, f->Index(), f, attributeIndex);
  attributes.DeleteAttribute(attributeIndex);
}

void Cube::AddAttribute(CommonField* field, const olap::FieldProperties& properties) {
  if (!field || field->GetAttribute(properties.CubeFieldName)) return;
  BeginChange();
  EndChange({ChangeInCube::chc_AddedOneSplit}, field->Index(), field);
}

// ---- the change bracket

void Cube::EndChange(ChangesInCube changes, int32_t fieldIndex, CommonField* masterField,
                     int32_t splitFieldIndex) {
  using C = ChangeInCube;
  // While the semaphore is raised the call has no effect at all: the changes are not recorded and
  // the count stays as it is.
  if (ChangeSemaphore() > 0) return;
  // Kinds are collected before the count is tested, so what nested brackets report is kept until
  // the outermost one closes.
  changes_ = changes_ | changes;
  SetChangeCount(ChangeCount() - 1);
  if (ChangeCount() > 0) return;
  // An EndChange without its BeginChange would take the count to -1; setting it to zero keeps the
  // next bracket balanced.
  SetChangeCount(0);
  // Details of the alert come from the call that closes the outermost bracket; the indexes passed
  // by nested calls are not kept.
  int32_t alertField = -1;
  CommonField* alertMaster = nullptr;
  int32_t alertSplit = -1;
  // Tells whether the set holds anything besides `member`. For {chc_AddedFields, chc_DeletedField}
  // and chc_AddedFields, the deletion remains and the answer is true.
  auto othersThan = [this](C member) {
    ChangesInCube rest = changes_;
    rest.Exclude(member);
    return !rest.Empty();
  };
  if (changes_.Contains(C::chc_FieldsList)) {
  } else if (changes_.Contains(C::chc_AddedFields)) {
    // One kind alone can be described precisely. A mixture cannot, so chc_FieldsList is added to
    // announce a change of the field list as a whole, and the same rule holds in the branches
    // below.
    if (othersThan(C::chc_AddedFields)) changes_.Include(C::chc_FieldsList);
  } else if (changes_.Contains(C::chc_DeletedField)) {
    if (othersThan(C::chc_DeletedField))
      changes_.Include(C::chc_FieldsList);
    else
      alertField = fieldIndex;
  } else if (changes_.Contains(C::chc_ChangedSplits)) {
    if (othersThan(C::chc_ChangedSplits)) {
      changes_.Include(C::chc_FieldsList);
    } else {
      // For chc_ChangedSplits the alert names the field and its master, and alertSplit stays -1
      // even if the caller gave an index.
      alertField = fieldIndex;
      alertMaster = masterField;
    }
  } else if (changes_.Contains(C::chc_GroupsChanged)) {
    if (othersThan(C::chc_GroupsChanged))
      changes_.Include(C::chc_FieldsList);
    else
      alertField = fieldIndex;
  } else {
    // The order of the three does not matter: if two of them are present, whichever is found first
    // sees the other and chc_FieldsList is added.
    for (C one : {C::chc_AddedOneSplit, C::chc_DeletedOneSplit, C::chc_DeletingOneSplit}) {
      if (!changes_.Contains(one)) continue;
      if (othersThan(one)) {
        changes_.Include(C::chc_FieldsList);
      } else {
        alertField = fieldIndex;
        alertMaster = masterField;
        alertSplit = splitFieldIndex;
      }
      break;
    }
  }
  // What is left after taking out the four split kinds decides the alert's class.
  // {chc_DeletedOneSplit} leaves nothing and gives a splits alert, but {chc_DeletingOneSplit,
  // chc_DeletedOneSplit} has gained chc_FieldsList above and gives a plain one.
  ChangesInCube splitsOnly = changes_;
  for (C c : {C::chc_ChangedSplits, C::chc_AddedOneSplit, C::chc_DeletingOneSplit,
              C::chc_DeletedOneSplit})
    splitsOnly.Exclude(c);
  const ChangesInCube set = changes_;
  // The set is emptied before anyone is told, because a listener may open a bracket of its own,
  // and that one must not inherit these changes.
  changes_ = {};
  // An empty set also lands here, as when a bracket closes without any change reported, so an
  // alert is sent even then.
  if (splitsOnly.Empty())
    NotifyChange(std::make_unique<CubeSplitsChangeAlert>(CubeChangeTypeOf(set), set, alertField,
                                                         alertMaster, alertSplit));
  else
    NotifyChange(std::make_unique<CubeChangeAlert>(CubeChangeTypeOf(set), set, alertField));
  // Raised once per outermost bracket, after listeners and OnChanged have had the alert.
  if (OnStopChange) OnStopChange(*this);
}

}  // namespace qv::olap
