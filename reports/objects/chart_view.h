// The report's chart object, so far in its least form: the chart of the chart layer,
// its series of the kinds of chart_series_kinds, the series data list and the values
// of the last click.
#pragma once

#include <memory>

#include "platform/charts/chart.h"
#include "platform/components/collection.h"
#include "reports/model/views/view.h"
#include "reports/objects/chart_series_kinds.h"

namespace qv::report {

// The data one series of the chart object is built from.
class SeriesItem : public platform::components::CollectionItem {
 public:
  String ClassName() const override { return u"TrpSeriesItem"; }
};

class SeriesData : public platform::components::Collection {
 public:
  SeriesData();
  String ClassName() const override { return u"TrpSeriesData"; }
  SeriesItem* Add() { return static_cast<SeriesItem*>(Collection::Add()); }
  // Raises the collection's index error out of range.
  SeriesItem* GetSeries(int32_t index) const { return static_cast<SeriesItem*>(Items(index)); }
};

class ChartView : public View {
 public:
  explicit ChartView(platform::components::Component* owner);
  ~ChartView() override;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }

  platform::charts::Chart& Chart() const { return *chart_; }
  report::SeriesData& SeriesData() const { return *seriesData_; }
  // Adds a series of the kind's class and its data item; the chart's view follows the
  // kind (pies flat, without axes and walls). A kind outside 0 to 69 raises
  // core::ArgumentException.
  void AddSeries(int32_t kind);
  // Frees the chart under the chart objects' lock and makes a new one; the series data
  // and the click state are cleared.
  void ClearSeries();

  // The last click on the chart in the preview.
  int32_t HighlightIndex = -1;
  String ClickedVal[10];
  String ClickedSeriesName;
  int32_t ClickedSeriesIndex = -1;

 private:
  std::unique_ptr<platform::charts::Chart> chart_;
  std::unique_ptr<report::SeriesData> seriesData_;
};

}  // namespace qv::report
