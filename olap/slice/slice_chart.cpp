// The slice chart: the three chart data shapes turned into series and points.
#include "olap/slice/slice_chart.h"

#include "olap/cube/change_alerts.h"
#include "olap/slice/charts_manager.h"
#include "olap/slice/slice.h"
#include "platform/charts/chart_draw.h"

namespace qv::olap {

namespace {

// Empty captions add no extra space: {"2020", "", "Q1"} becomes "2020 Q1", and a list of blanks
// becomes an empty string.
core::String JoinCaptions(const std::vector<core::String>& captions) {
  core::String out;
  for (const core::String& c : captions) {
    if (c.empty()) continue;
    if (!out.empty()) out += u' ';
    out += c;
  }
  return out;
}

// Only the bar and pie kinds have a family of their own; a kind without a case here is treated as
// Custom.
platform::charts::SeriesFamily FamilyOf(SeriesType type) {
  using F = platform::charts::SeriesFamily;
  switch (type) {
    case SeriesType::stTBarSeries:
    case SeriesType::stTHorizBarSeries:
      return F::Bar;
    case SeriesType::stTPieSeries:
      return F::Circled;
    default:
      return F::Custom;
  }
}

}  // namespace

SliceChart::SliceChart(platform::components::Component* owner) : Component(owner) {
  // Both template callbacks end in the same full rebuild, so a template change never patches
  // existing series.
  template_.OnRebuild = [this] { RefreshData(); };
  template_.OnRefresh = [this] { RefreshData(); };
}

SliceChart::~SliceChart() {
  // Detaching through the setter takes this chart out of the slice's two lists, which would
  // otherwise keep a pointer to it. With a slice attached this also runs a last refresh, so the
  // refresh handlers are called once more.
  SetSlice(nullptr);
}

void SliceChart::SetSlice(Slice* slice) {
  if (slice == slice_) return;
  if (slice_) {
    slice_->ChartsManager().Remove(this);
    slice_->ListnersManager().RemoveListner(this);
  }
  slice_ = slice;
  if (slice_) {
    slice_->ListnersManager().AddListner(this);
    slice_->ChartsManager().Add(this);
  }
  // Also runs after detaching, which is what empties the chart when the slice becomes null.
  RefreshData();
}

void SliceChart::Notification(platform::components::Component* component,
                              platform::components::Operation operation) {
  Component::Notification(component, operation);
  // The slice is going away, so the pointer is dropped and the series freed without calling back
  // into its lists, and without the refresh events.
  if (operation == platform::components::Operation::Remove && component == slice_) {
    slice_ = nullptr;
    chart_.FreeAllSeries();
  }
}

void SliceChart::ExecuteAction(Action& action) {
  // Actions of other slices, actions without a change alert and alerts of another type leave the
  // chart as it is.
  if (action.Owner() == slice_ && action.ChangeAlert() &&
      action.ChangeAlert()->AlertType() == AlertType::at_Slice)
    RefreshData();
}

platform::charts::ChartSeries& SliceChart::NewSeries(const core::String& title) {
  SeriesType type = template_.GetSeriesType();
  // Called before the series joins the chart, so SeriesCount() is the index the new series will
  // get.
  if (OnGetSeriesClass) OnGetSeriesClass(*this, chart_.SeriesCount(), title, type);
  // The template's own class is used while the kind is unchanged; once the handler picks another
  // kind, the class comes from that kind. The family follows the final kind in both cases.
  auto series = std::make_unique<platform::charts::ChartSeries>(
      type == template_.GetSeriesType() ? template_.SeriesClass() : SeriesClassOfType(type),
      FamilyOf(type));
  series->SetTitle(title);
  platform::charts::ChartSeries& s = *chart_.AddSeries(std::move(series));
  if (OnSeriesCreated) OnSeriesCreated(*this, s);
  return s;
}

void SliceChart::AddPoint(platform::charts::ChartSeries& series, const core::Variant& value,
                          const core::String& label) {
  double v = 0;
  // Empty, null and non-numeric values are treated alike. With SkipNullPoints, 5, null, 7 gives
  // two points; without it, three points: 5, 0, 7.
  if (value.IsEmpty() || value.IsNull() || !value.TryAsDouble(v)) {
    if (template_.SkipNullPoints) return;
    v = 0;
  }
  series.Add(v, label, 0x1FFFFFFF);
}

void SliceChart::RefreshData() {
  if (OnBeforeRefresh) OnBeforeRefresh(*this);
  chart_.FreeAllSeries();
  // Pies get neither walls nor axes. The template's kind decides this for the whole chart, even if
  // OnGetSeriesClass changes single series.
  const bool pie = template_.GetSeriesType() == SeriesType::stTPieSeries;
  chart_.View3DWalls = !pie && template_.View3D;
  chart_.AxisVisible = !pie;
  chart_.Orthogonal = template_.View3DProperties.Orthogonal;
  if (slice_) {
    // Series of this pass in the order they were made; the slice's serIndex is a position in this
    // list.
    std::vector<platform::charts::ChartSeries*> announced;
    slice_->GetChartData(
        template_.Param, [&](Slice&, TypeChartData shape, const std::vector<core::String>& data1,
                             const std::vector<core::String>& data2,
                             const std::vector<core::Variant>& values, int32_t serIndex) {
          switch (shape) {
            case TypeChartData::tcd_ByAxisAxis:
              // A negative index announces a series and carries no point. With series A and B, two
              // such calls come first; then category X arrives with index 0 and 1 and adds one
              // point to each.
              if (serIndex < 0) {
                announced.push_back(&NewSeries(JoinCaptions(data2)));
              } else if (static_cast<size_t>(serIndex) < announced.size() && !values.empty()) {
                AddPoint(*announced[static_cast<size_t>(serIndex)], values[0], JoinCaptions(data1));
              }
              break;
            case TypeChartData::tcd_ByAxisMeasures:
              // One series per measure, one point per category.
              while (announced.size() < data2.size() && announced.size() < values.size())
                announced.push_back(&NewSeries(data2[announced.size()]));
              // The first category creates the series and later ones find them in place, so
              // values[m] lands in the same measure's series each time.
              for (size_t m = 0; m < values.size() && m < announced.size(); ++m)
                AddPoint(*announced[m], values[m], JoinCaptions(data1));
              break;
            case TypeChartData::tcd_ByMeasuresAxis: {
              // One series per call, one point per measure.
              platform::charts::ChartSeries& s = NewSeries(JoinCaptions(data2));
              for (size_t m = 0; m < values.size(); ++m)
                AddPoint(s, values[m], m < data1.size() ? data1[m] : core::String());
              break;
            }
          }
        });
  }
  if (OnAfterRefresh) OnAfterRefresh(*this);
}

void SliceChart::Draw(platform::graphics::Canvas& canvas, const core::Rect& rect) const {
  namespace pc = platform::charts;
  pc::ChartDrawOptions options;
  options.Title = Title;
  options.LegendVisible = template_.LegendVisible;
  // Marks are drawn for ssAlways only; the other styles leave them off.
  options.Marks = template_.MarksShowStyle == MarksShowStyle::ssAlways;
  switch (template_.StackType) {
    case MultiBar::mbNone:
      options.Stack = pc::StackMode::None;
      break;
    case MultiBar::mbStacked:
    case MultiBar::mbSelfStack:
      options.Stack = pc::StackMode::Stacked;
      break;
    case MultiBar::mbStacked100:
      options.Stack = pc::StackMode::Stacked100;
      break;
    default:
      options.Stack = pc::StackMode::Side;
  }
  options.View3D = template_.View3D;
  // A percentage of zero or less keeps the drawing options' own default depth.
  if (template_.View3D && template_.View3DProperties.Chart3DPercent > 0)
    options.Depth3DPercent = template_.View3DProperties.Chart3DPercent;
  // Draws the series left by the last refresh; the slice is not asked for data here.
  pc::DrawChart(canvas, rect, chart_, options);
}

void SliceChart::SaveToXMLItem(platform::storage::XMLItem& item) {
  // Only the template is stored; the title, the slice link and the series are not part of the
  // item.
  template_.SaveToXMLItem(item);
}

void SliceChart::LoadFromXMLItem(const platform::storage::XMLItem& item) {
  template_.LoadFromXMLItem(item);
}

}  // namespace qv::olap
