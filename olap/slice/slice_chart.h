// The chart control over a slice: a chart model of the platform filled from the slice's
// chart data in the shape its template asks for, refreshed when the slice changes, drawn
// by the platform's chart drawing, and saved with the slice's schema.
#pragma once

#include <functional>
#include <memory>

#include "core/geometry.h"
#include "olap/cube/component.h"
#include "olap/slice/chart_template.h"
#include "platform/charts/chart.h"

namespace qv::platform::graphics {
class Canvas;
}

namespace qv::olap {

class Slice;

class SliceChart : public Component, public IChart {
 public:
  explicit SliceChart(platform::components::Component* owner = nullptr);
  ~SliceChart() override;
  core::String ClassName() const override { return u"TolCustomChart"; }

  Slice* GetSlice() const { return slice_; }
  // Listens to the slice and registers with its charts manager; null detaches.
  void SetSlice(Slice* slice);
  ChartTemplate& Template() { return template_; }
  const ChartTemplate& Template() const { return template_; }
  platform::charts::Chart& Chart() { return chart_; }
  const platform::charts::Chart& Chart() const { return chart_; }
  core::String Title;

  // Rebuilds the series from the slice (none without a slice or data).
  void RefreshData();
  void Draw(platform::graphics::Canvas& canvas, const core::Rect& rect) const;

  void SaveToXMLItem(platform::storage::XMLItem& item) override;
  void LoadFromXMLItem(const platform::storage::XMLItem& item) override;
  void ExecuteAction(Action& action) override;

  // Before the series are rebuilt, after each series is made, after the rebuild.
  std::function<void(SliceChart& sender)> OnBeforeRefresh;
  // Before each series is made: its index, its title and its kind (the template's), which
  // the handler may change for this series.
  std::function<void(SliceChart& sender, int32_t seriesIndex, const core::String& title,
                     SeriesType& type)>
      OnGetSeriesClass;
  std::function<void(SliceChart& sender, platform::charts::ChartSeries& series)> OnSeriesCreated;
  std::function<void(SliceChart& sender)> OnAfterRefresh;

 protected:
  void Notification(platform::components::Component* component,
                    platform::components::Operation operation) override;

 private:
  platform::charts::ChartSeries& NewSeries(const core::String& title);
  void AddPoint(platform::charts::ChartSeries& series, const core::Variant& value,
                const core::String& label);

  Slice* slice_ = nullptr;
  ChartTemplate template_;
  platform::charts::Chart chart_;
};

}  // namespace qv::olap
