// The OLAP cube component: its fields, records, states and sources, its events, the
// edits of its field set and the change bracket with which it tells its listeners.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/strings.h"
#include "core/variant.h"
#include "olap/cube/change_alerts.h"
#include "olap/cube/component.h"
#include "olap/cube/cube_types.h"
#include "olap/cube/fields.h"
#include "olap/cube/time_stat.h"

namespace qv::core {
class Stream;
class MemoryStream;
}  // namespace qv::core
namespace qv::platform::storage {
class XMLDocument;
}

namespace qv::olap {

class Cube;
class DataSource;
class DefaultFormat;
class SlicesManager;
class SourceHolder;
class SourceRecord;

enum class CubeSource : uint8_t { olcs_None, olcs_DataSource, olcs_CubeFile, olcs_CubeStream };
enum class CubeState : uint8_t {
  olst_NotActive,
  olst_LoadingData,
  olst_AppendingData,
  olst_Active
};
enum class Framework : uint8_t { olf_VCL, olf_Net };
enum class CompressionLevel : uint8_t { clNone, clFastest, clDefault, clMax };

struct FormatVersion {
  uint8_t Release = 2;
  uint8_t Major = 1;
  uint8_t Minor = 4;
  olap::Framework Framework = olap::Framework::olf_VCL;
};

using GetCalcValue = std::function<bool(Cube& cube, const String& fieldName, SourceRecord& record,
                                        core::Variant& value)>;
using ProgressEvent = std::function<void(Cube& cube, ProgressType type, int32_t progress)>;
using CubeCustomAttributeValueEvent = std::function<bool(
    platform::components::Component& sender, const String& masterFieldName,
    const String& splitPathName, const core::Variant& masterValue, core::Variant& splitPathValue)>;
using CubeNotifyEvent = std::function<void(Cube& cube)>;

// What the cube needs of the data-source side (olap/loading registers it when its first
// data source is made): describing and loading source fields, the full load and the append.
class IDataSourceLoading {
 public:
  virtual ~IDataSourceLoading() = default;
  virtual platform::components::Component* AsComponent(DataSource* dataSource) const = 0;
  virtual SourceFieldInfo DescribeSourceField(const SourceField* sourceField) const = 0;
  // A loader for a field fed by the source field.
  virtual std::unique_ptr<CommonDataLoader> CreateDataLoader(CommonUVField& field,
                                                             SourceField* sourceField) const = 0;
  virtual bool GetCustomAttributeValue(DataSource& dataSource, const String& masterFieldName,
                                       const String& splitPathName,
                                       const core::Variant& masterValue,
                                       core::Variant& splitPathValue) const = 0;
  virtual void LoadFromDataSource(Cube& cube) const = 0;
  virtual void AppendFromDataSource(Cube& cube) const = 0;
};
void RegisterDataSourceLoading(const IDataSourceLoading* loading);
const IDataSourceLoading* DataSourceLoading();

// What the cube needs of its file format (the cube-file side registers it).
class ICubeFileFormat {
 public:
  virtual ~ICubeFileFormat() = default;
  virtual void LoadFromStream(Cube& cube, core::Stream& stream) const = 0;
  virtual void AppendFromStream(Cube& cube, core::Stream& stream) const = 0;
  virtual void SaveToStream(Cube& cube, core::Stream& stream, CompressionLevel level,
                            Component* filter) const = 0;
  // The file a cube file name stands for (a relative folder tried against the program's
  // folder, then the current one).
  virtual String ResolveFileName(const String& name) const = 0;
};
void RegisterCubeFileFormat(const ICubeFileFormat* format);
const ICubeFileFormat* CubeFileFormat();

// Owns its fields, its records, its slices manager, its formats, its common script and
// its time statistics. The data source and the cube stream are not owned.
class Cube : public Component {
 public:
  explicit Cube(platform::components::Component* owner = nullptr);
  ~Cube() override;
  core::String ClassName() const override { return u"TolCube"; }
  void SetDefaults() override;

  // ---- state and sources
  bool Active() const { return state_ == CubeState::olst_Active; }
  void SetActive(bool on);
  CubeState GetCubeState() const { return state_; }
  void SetCubeState(CubeState state) { state_ = state; }
  DataSource* GetDataSource() const { return dataSource_; }
  void SetDataSource(DataSource* dataSource);
  const String& CubeFile() const { return cubeFile_; }
  void SetCubeFile(const String& name) { cubeFile_ = name; }
  olap::CubeSource GetCubeSource() const { return cubeSource_; }
  void SetCubeSource(olap::CubeSource source) { cubeSource_ = source; }
  core::Stream* CubeStream() const { return cubeStream_; }
  void SetCubeStream(core::Stream* stream) { cubeStream_ = stream; }

  void Open();
  void Close();
  bool LoadFromFile(const String& cubeFileName);
  bool LoadFromStream(core::Stream& cubeStream);
  void AppendData();
  bool AppendFromFile(const String& cubeFileName);
  bool AppendFromStream(core::Stream& cubeStream);
  void Refresh(bool saveFilters);
  void SaveToFile(const String& cubeFileName, Component* filter = nullptr);
  void SaveToStream(core::Stream& cubeStream, CompressionLevel level, Component* filter = nullptr);
  void Loaded() override;

  // ---- properties
  const String& Caption() const { return caption_; }
  void SetCaption(const String& caption);
  const String& Description() const { return description_; }
  void SetDescription(const String& text) { description_ = text; }
  bool SkipFieldsWithError() const { return skipFieldsWithError_; }
  void SetSkipFieldsWithError(bool on) { skipFieldsWithError_ = on; }
  CompressionLevel CubeFileCompressionLevel() const { return compressionLevel_; }
  void SetCubeFileCompressionLevel(CompressionLevel level) { compressionLevel_ = level; }
  ItemsForStoreWithSlice SaveExtras() const { return saveExtras_; }
  void SetSaveExtras(ItemsForStoreWithSlice extras) { saveExtras_ = extras; }
  bool DayOfWeekISO8601() const { return dayOfWeekISO8601_; }
  void SetDayOfWeekISO8601(bool on) { dayOfWeekISO8601_ = on; }
  bool WeekNumberISO8601() const { return weekNumberISO8601_; }
  void SetWeekNumberISO8601(bool on) { weekNumberISO8601_ = on; }
  olap::DateTimeConsts DateTimeConsts() const { return {dayOfWeekISO8601_, weekNumberISO8601_}; }
  DefaultFormat& Formats() const { return *formats_; }
  void SetFormats(const DefaultFormat& formats);

  MasterFields& GetFields() const { return *fields_; }
  olap::SourceHolder& SourceHolder() const { return *sourceHolder_; }
  olap::SlicesManager& SlicesManager() const { return *slicesManager_; }
  CubeTimeStat& TimeStat() { return timeStat_; }
  CubeTimeStat& TimeStatStart() { return timeStatStart_; }
  bool CubeLock() const { return cubeLock_; }
  void SetCubeLock(bool on) { cubeLock_ = on; }
  bool AbortLoading = false;
  const olap::FormatVersion& GetFormatVersion() const { return formatVersion_; }
  void SetFormatVersion(const olap::FormatVersion& version) { formatVersion_ = version; }
  // True while an old-layout cube file or stream is read or appended.
  bool IsLoadingOldFile() const;
  // Why the last load from the data source found nothing to load (the data source's
  // swallowed open error); empty when it opened.
  const String& DataSourceError() const { return dataSourceError_; }
  void SetDataSourceError(const String& text) { dataSourceError_ = text; }
  // Why the last load or append from a cube file failed (the caught error's message);
  // empty after one that succeeded.
  const String& CubeFileError() const { return cubeFileError_; }
  // The values of the last load or append from the data source that did not fit their
  // field's type and were left empty, each said with its record and field (the first
  // kLoadWarningsKept of them; LoadWarningCount counts them all). The load keeps the
  // other rows and fields.
  static constexpr size_t kLoadWarningsKept = 100;
  const std::vector<String>& LoadWarnings() const { return loadWarnings_; }
  int64_t LoadWarningCount() const { return loadWarningCount_; }
  void AddLoadWarning(const String& text) {
    if (loadWarnings_.size() < kLoadWarningsKept) loadWarnings_.push_back(text);
    ++loadWarningCount_;
  }
  void ClearLoadWarnings() {
    loadWarnings_.clear();
    loadWarningCount_ = 0;
  }
  // The filter manager that limits a save's records (set only while saving).
  Component* SaveFilter() const { return saveFilter_; }
  void SetSaveFilter(Component* filter) { saveFilter_ = filter; }

  ScriptStringList* CommonScript() const override { return commonScript_.get(); }
  uint32_t GetCommonScriptChangedTick() const override;

  // ---- events
  CubeCustomAttributeValueEvent OnGetCustomAttributeValue;
  GetCalcValue OnGetCalcValue;
  ProgressEvent OnProgressStart, OnProgress, OnProgressStop;
  CubeNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
  bool GetCustomAttributeValue(const String& masterFieldName, const String& splitPathName,
                               const core::Variant& masterValue, core::Variant& splitPathValue);
  void InternalOnProgressStart(ProgressType type);
  void InternalOnProgress(ProgressType type, int32_t progress);
  void InternalOnProgressStop(ProgressType type);

  // ---- groups
  // "groups" item: version, time stamp and a "Field" item per field with something to keep.
  void SaveGroupsToXMLItem(platform::storage::XMLItem& item, bool onlyForNotSavedFields) const;
  bool LoadGroupsFromXMLItem(const platform::storage::XMLItem& item, bool clearGroups);
  void SaveGroupsToXML(platform::storage::XMLDocument& document) const;
  // Clears the groups first.
  bool LoadGroupsFromXML(platform::storage::XMLDocument& document);
  // An indented XML document.
  void SaveGroupsToStream(core::Stream& stream) const;
  // False when the stream does not start with "<?".
  bool LoadGroupsFromStream(core::Stream& stream);
  // Through a temporary file renamed over the target, so a failed save keeps the old one.
  void SaveGroupsToFile(const String& fileName) const;
  bool LoadGroupsFromFile(const String& fileName);
  void ClearGroups();

  // ---- editing the field set (each in one change bracket)
  void AddCFields(const std::vector<CFieldProperties>& properties);
  void DeleteField(StringView fieldName);
  void DeleteFieldAt(int32_t fieldIndex);
  void AddDatePath(CommonField* field, DateType datePath);
  void AddTimePath(CommonField* field, TimeType timePath);
  void RemoveDatePath(CommonField* field, DateType datePath);
  void RemoveTimePath(CommonField* field, TimeType timePath);
  void SetDatePaths(int32_t fieldIndex, DateTypes paths);
  void SetTimePaths(int32_t fieldIndex, TimeTypes paths);
  void RemoveAttribute(CommonField* field, StringView attributeName);
  void RemoveAttribute(CommonField* field, int32_t attributeIndex);
  void AddAttribute(CommonField* field, const olap::FieldProperties& properties);

  // ---- the change bracket (BeginChange is the component's)
  void EndChange(ChangesInCube changes, int32_t fieldIndex = -1, CommonField* masterField = nullptr,
                 int32_t splitFieldIndex = -1);
  void IncChangeSemaphore() { Component::IncChangeSemaphore(); }
  void DecChangeSemaphore() { Component::DecChangeSemaphore(); }

  // ---- for the loaders
  // Frees the records and fields and puts empty ones in their place.
  void ResetData();
  // A new source holder for the current fields (the old one freed).
  void NewSourceHolder();
  void DeleteLoaders();

 protected:
  void Notification(platform::components::Component* component,
                    platform::components::Operation operation) override;

 private:
  void LoadFromCubeStream(core::Stream& stream);
  void AppendCubeStream(core::Stream& stream);

  CubeState state_ = CubeState::olst_NotActive;
  DataSource* dataSource_ = nullptr;
  platform::components::Component* dataSourceComponent_ = nullptr;
  String cubeFile_;
  olap::CubeSource cubeSource_ = olap::CubeSource::olcs_None;
  core::Stream* cubeStream_ = nullptr;
  String caption_;
  String description_;
  bool skipFieldsWithError_ = false;
  CompressionLevel compressionLevel_ = CompressionLevel::clMax;
  ItemsForStoreWithSlice saveExtras_;
  bool dayOfWeekISO8601_ = true;
  bool weekNumberISO8601_ = true;
  bool streamedActive_ = false;
  bool cubeLock_ = false;
  ChangesInCube changes_;
  olap::FormatVersion formatVersion_;
  String dataSourceError_;
  String cubeFileError_;
  std::vector<String> loadWarnings_;
  int64_t loadWarningCount_ = 0;
  Component* saveFilter_ = nullptr;
  std::unique_ptr<DefaultFormat> formats_;
  std::unique_ptr<ScriptStringList> commonScript_;
  std::unique_ptr<olap::SlicesManager> slicesManager_;
  CubeTimeStat timeStat_;
  CubeTimeStat timeStatStart_;
  std::unique_ptr<MasterFields> fields_;
  std::unique_ptr<olap::SourceHolder> sourceHolder_;
};

}  // namespace qv::olap
