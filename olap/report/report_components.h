// The report components that feed the cube's report objects: the cube component of a
// report, the slice-grid provider that publishes an application's slice grid to reports
// by its user name, the process-wide provider lists, and the paint sizes a provider hands
// to a cross view.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "core/strings.h"
#include "olap/cube/component.h"
#include "platform/components/persistent.h"
#include "reports/model/dialogs/dialog_component.h"

namespace qv::platform::components {
class StringList;
struct EnumInfo;
}  // namespace qv::platform::components
namespace qv::report {
class DataSet;
class Report;
class Styles;
}  // namespace qv::report

namespace qv::olap {

using core::String;
using core::StringView;

class Cube;
class CustomThemeStyles;
class DataSource;
class DBDataSet;
class Slice;
class SliceGridProvider;
enum class CubeSource : uint8_t;

// The slice grid as the report objects see it, free of any toolkit: its slice, its theme
// styles and the sizes of its row zone's tree layout. The grid tells the providers bound
// to it when it goes.
class ISliceGrid {
 public:
  ISliceGrid() = default;
  ISliceGrid(const ISliceGrid&) = delete;
  ISliceGrid& operator=(const ISliceGrid&) = delete;
  virtual olap::Slice* GetSlice() const = 0;
  virtual CustomThemeStyles& Styles() = 0;
  // The width of a row-header level and of the measures column in the tree layout.
  virtual int32_t TreeLevelSize() = 0;
  virtual int32_t TreeMeasureSize() = 0;

 protected:
  virtual ~ISliceGrid();

 private:
  friend class SliceGridProvider;
  std::vector<SliceGridProvider*> watchers_;
};

// Hears a slice's change alerts for a report object, which is no engine component.
class SliceAlertListener : public olap::Component {
 public:
  explicit SliceAlertListener(std::function<void()> onSliceAlert)
      : onSliceAlert_(std::move(onSliceAlert)) {}
  void ExecuteAction(Action& action) override;

 private:
  std::function<void()> onSliceAlert_;
};

enum class CrossAutoSizeStyle : uint8_t {
  ssDefault,
  ssBySlice,
  ssAutoColWidth,
  ssAutoColWidthRestrict,
  ssAutoRowHeight,
  ssByMemoSize
};
const platform::components::EnumInfo& CrossAutoSizeStyleInfo();

// Where a cross view takes its column widths and row heights from, and the defaults.
// Owned by a cross view (which hears of changes that move its design sizes) or by a
// provider.
class CrossPaintSizes : public platform::components::Persistent {
 public:
  String ClassName() const override { return u"TolpCrossPaintSizes"; }
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  // Copies the four values through the setters; another kind of source raises.
  void Assign(const platform::components::Persistent& source) override;

  CrossAutoSizeStyle AutoSizeStyle() const { return autoSizeStyle_; }
  void SetAutoSizeStyle(CrossAutoSizeStyle value);
  int32_t MaxColWidth() const { return maxColWidth_; }
  void SetMaxColWidth(int32_t value) { maxColWidth_ = value; }
  int32_t DefaultRowHeight() const { return defaultRowHeight_; }
  void SetDefaultRowHeight(int32_t value);
  int32_t DefaultColWidth() const { return defaultColWidth_; }
  void SetDefaultColWidth(int32_t value);

  // Set by an owning view: its design sizes follow these settings.
  std::function<void()> OnDesignSizesChange;

 private:
  void DesignSizesChanged() {
    if (OnDesignSizesChange) OnDesignSizesChange();
  }
  CrossAutoSizeStyle autoSizeStyle_ = CrossAutoSizeStyle::ssDefault;
  int32_t maxColWidth_ = 80;
  int32_t defaultRowHeight_ = 18;
  int32_t defaultColWidth_ = 80;
};

// A list of providers shared by every report of the process, guarded by one lock that
// every add, removal and search takes. Not owning.
class GlobalProviderList {
 public:
  void Lock() { lock_.lock(); }
  void Unlock() { lock_.unlock(); }
  void Add(report::Component* provider);
  void Remove(report::Component* provider);
  // Under the lock: `proc` for each provider in order until it answers true.
  report::Component* FindIf(const std::function<bool(report::Component&)>& proc);

 private:
  std::recursive_mutex lock_;
  std::vector<report::Component*> items_;
};
// The lists of slice-grid providers and of chart providers.
GlobalProviderList& SliceGridProviderList();
GlobalProviderList& ChartProviderList();

// The cube component of a report: owns a cube loaded from a report dataset or a cube
// file; cross views and chart views name it in their Cube property.
class ReportCube : public report::DialogComponent {
 public:
  explicit ReportCube(platform::components::Component* owner);
  ~ReportCube() override;
  static const report::ClassInfo& StaticClassInfo();
  const report::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  String GetDescription() const override;
  void Loaded() override;

  // The external cube when set, else the own one.
  olap::Cube* GetCube() const;
  void SetCube(olap::Cube* cube) { externalCube_ = cube; }
  olap::Cube& OwnCube() const { return *cube_; }

  olap::CubeSource GetCubeSource() const;
  void SetCubeSource(olap::CubeSource source);
  report::DataSet* Dataset() const { return dataset_; }
  // A database report dataset, or none; any other kind is refused with a message.
  void SetDataset(report::DataSet* dataset);
  String DataSetName() const;
  void SetDataSetName(const String& name);
  String FileName() const;
  void SetFileName(const String& name);
  bool RunScriptInDesigner() const { return runScriptInDesigner_; }
  void SetRunScriptInDesigner(bool on);
  bool Active() const;
  void SetActive(bool on);

 protected:
  void Notification(platform::components::Component* component,
                    platform::components::Operation operation) override;

 private:
  void PrepareScriptInDesigner();

  olap::Cube* cube_ = nullptr;  // owned as the wrapped component
  std::unique_ptr<olap::DataSource> dataSource_;
  std::unique_ptr<olap::DBDataSet> dbDataSet_;
  report::DataSet* dataset_ = nullptr;
  olap::Cube* externalCube_ = nullptr;
  bool runScriptInDesigner_ = false;
  bool loadActive_ = false;
  String dataSetName_;
};

// Publishes a slice grid of the application to report objects that name its user name.
// Entered in the slice-grid provider list from its creation to its destruction.
class SliceGridProvider : public report::DialogComponent {
 public:
  explicit SliceGridProvider(platform::components::Component* owner);
  ~SliceGridProvider() override;
  static const report::ClassInfo& StaticClassInfo();
  const report::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  // A new name carries the user name along while that still equals the old name.
  void SetName(const String& name) override;

  String Version() const { return u"1.0.0"; }
  void SetVersion(const String&) {}
  ISliceGrid* SliceGrid() const { return sliceGrid_; }
  void SetSliceGrid(ISliceGrid* grid);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool on) { enabled_ = on; }
  bool UseReportPaintSizes() const { return useReportPaintSizes_; }
  void SetUseReportPaintSizes(bool on) { useReportPaintSizes_ = on; }
  const String& UserName() const { return userName_; }
  // A name empty after trimming blanks and control characters raises "Invalid property
  // value".
  void SetUserName(const String& name);
  CrossPaintSizes& PaintSizes() const { return *paintSizes_; }
  void SetPaintSizes(const CrossPaintSizes& sizes) { paintSizes_->Assign(sizes); }
  report::Report* ReportRef = nullptr;

  // May give a style sheet for the printed cross table (not owned).
  std::function<void(SliceGridProvider& sender, report::Styles*& styles)> OnGetStyles;
  // What OnGetStyles gives; null when it is not assigned.
  report::Styles* Styles();

 private:
  friend class ISliceGrid;
  ISliceGrid* sliceGrid_ = nullptr;
  bool enabled_ = true;
  bool useReportPaintSizes_ = false;
  String userName_;
  std::unique_ptr<CrossPaintSizes> paintSizes_;
};

// A marker component of the pack ("VadeVavo 2", version "1.0.0"). Of each kind the newest
// instance is the current one; destroying it makes the one before current again, and
// destroying an older one takes it out of the chain.
class PackMarker : public report::foundation::CustomComponent {
 public:
  PackMarker(const PackMarker&) = delete;
  PackMarker& operator=(const PackMarker&) = delete;
  String GetDescription() const { return u"VadeVavo 2"; }
  String Version() const { return u"1.0.0"; }
  void SetVersion(const String&) {}

 protected:
  PackMarker(platform::components::Component* owner, PackMarker*& current);
  ~PackMarker() override;

 private:
  PackMarker*& current_;
  PackMarker* oldComponents_;
};

// The marker of the cube's report components.
class Components : public PackMarker {
 public:
  explicit Components(platform::components::Component* owner = nullptr);
  String ClassName() const override { return u"TolpComponents"; }
  static const report::ClassInfo& StaticClassInfo();
  const report::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  // The current instance; null when there is none.
  static Components* Current();
};

// The first provider whose user name equals `name` ignoring case; null for an empty name.
SliceGridProvider* FindSliceGridProvider(StringView name);
// The user names (with the providers as objects) of the enabled providers with one.
void GetSliceGridProviderNames(platform::components::StringList& list);
// The names (with the components) of the cube components on the report's first page.
void GetReportCubes(report::Report& report, platform::components::StringList& list);

// The designer's editors of references to cube components (named among those of the edited
// object's report), slice-grid providers and chart providers (by user name); a name of
// nothing raises "Invalid property value".
void RegisterProviderPropertyEditors();
void UnregisterProviderPropertyEditors();

// The text of an "Invalid property value" error.
String InvalidPropertyText();
// A user name is refused when nothing is left after trimming blanks and control characters.
bool IsBlankUserName(StringView name);

}  // namespace qv::olap
