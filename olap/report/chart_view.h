// The cube's report chart view: the report's chart object whose chart is a slice chart,
// filled from a slice (its own, bound to a cube component and configured by a stored
// schema, or the slice of a chart an application publishes through a chart provider)
// and captured as a metafile while the report is prepared; and the chart provider.
#pragma once

#include <functional>
#include <memory>

#include "olap/report/report_components.h"
#include "platform/graphics/metafile_emf.h"
#include "reports/model/dialogs/dialog_component.h"
#include "reports/objects/chart_view.h"

namespace qv::core {
class MemoryStream;
}

namespace qv::olap {

class ChartProvider;
class ReportCube;
class SliceAlertListener;
class Slice;
class SliceChart;

using core::String;

class ChartView : public report::ChartView {
 public:
  explicit ChartView(platform::components::Component* owner);
  ~ChartView() override;
  static const report::ClassInfo& StaticClassInfo();
  const report::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  String GetDescription() const override;
  // "Schema", "ChartProp" and "EMF" besides the base's.
  void DefineProperties(platform::components::Filer& filer) override;
  void Loaded() override;

  SliceChart& OlapChart() const { return *chart_; }
  // The external slice, else the provider chart's, else the own.
  olap::Slice* GetSlice() const;
  void SetSlice(olap::Slice* slice) { externalSlice_ = slice; }
  olap::Slice& OwnSlice() const { return *ownSlice_; }
  ReportCube* Cube() const { return cube_; }
  void SetCube(ReportCube* cube);
  ChartProvider* OlpChartProvider() const { return provider_; }
  void SetOlpChartProvider(ChartProvider* provider);
  String OlpChartProviderName() const;
  void SetOlpChartProviderName(const String& name);
  // The captured picture of the prepared report (null when there is none).
  const platform::graphics::EmfMetafile* Picture() const { return emf_.get(); }
  bool HasPendingSchema() const { return loadSchema_ != nullptr; }

  // Script procedures run after the chart's own handlers.
  String OnChartFilled, OnGetSeriesClass, OnSeriesCreated;

  bool IsSeriesSelectable() const override { return false; }
  // The chart fills itself from the slice.
  void FillSeries() override {}
  void GetData() override;
  void Draw(platform::graphics::Canvas& canvas, long double scaleX, long double scaleY,
            long double offsetX, long double offsetY) override;
  void AfterPrint() override;
  // A slice alert reactivates the chart.
  bool SliceChanged();

 protected:
  void Notification(platform::components::Component* component,
                    platform::components::Operation operation) override;

 private:
  void BindChart(olap::Slice* slice);
  void WireEvents();
  void ApplyPendingSchema();

  std::unique_ptr<olap::Slice> ownSlice_;
  std::unique_ptr<SliceAlertListener> listener_;
  std::unique_ptr<SliceChart> chart_;
  ReportCube* cube_ = nullptr;
  olap::Slice* externalSlice_ = nullptr;
  std::unique_ptr<core::MemoryStream> loadSchema_;
  std::unique_ptr<platform::graphics::EmfMetafile> emf_;
  ChartProvider* provider_ = nullptr;
  String providerName_;
};

// Publishes a slice chart of the application to report chart views by its user name;
// entered in the chart provider list from its creation to its destruction.
class ChartProvider : public report::DialogComponent {
 public:
  explicit ChartProvider(platform::components::Component* owner);
  ~ChartProvider() override;
  static const report::ClassInfo& StaticClassInfo();
  const report::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  void SetName(const String& name) override;

  String Version() const { return u"1.0.0"; }
  void SetVersion(const String&) {}
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool on) { enabled_ = on; }
  bool UseOlChartEvents() const { return useOlChartEvents_; }
  void SetUseOlChartEvents(bool on) { useOlChartEvents_ = on; }
  const String& UserName() const { return userName_; }
  void SetUserName(const String& name);
  // Not owned; the owner of the chart clears it before freeing the chart.
  SliceChart* Chart() const { return chart_; }
  void SetChart(SliceChart* chart) { chart_ = chart; }
  report::Report* ReportRef = nullptr;

 private:
  bool enabled_ = true;
  bool useOlChartEvents_ = true;
  String userName_;
  SliceChart* chart_ = nullptr;
};

// The marker of the cube's report chart components.
class ChartComponents : public PackMarker {
 public:
  explicit ChartComponents(platform::components::Component* owner = nullptr);
  String ClassName() const override { return u"TolpChartComponents"; }
  static const report::ClassInfo& StaticClassInfo();
  const report::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  // The current instance; null when there is none.
  static ChartComponents* Current();
};

// The first chart provider whose user name equals `name` ignoring case.
ChartProvider* FindChartProvider(core::StringView name);

void RegisterChartScriptModule();
void UnregisterChartScriptModule();

}  // namespace qv::olap
