// The chart model's series and points.
#include "platform/charts/chart.h"

#include "platform/components/object.h"

namespace qv::platform::charts {

ChartSeries::ChartSeries(String seriesClass, SeriesFamily family)
    : components::Component(nullptr), seriesClass_(std::move(seriesClass)), family_(family) {}

const ChartPoint& ChartSeries::Point(int32_t index) const {
  if (index < 0 || index >= Count()) components::ThrowListError(components::kListIndexError, index);
  return points_[static_cast<size_t>(index)];
}

void ChartSeries::Add(double value, const String& label, uint32_t color) {
  points_.push_back({value, label, color});
}

void ChartSeries::Delete(int32_t index) {
  if (index < 0 || index >= Count()) components::ThrowListError(components::kListIndexError, index);
  points_.erase(points_.begin() + index);
}

ChartSeries* Chart::Series(int32_t index) const {
  if (index < 0 || index >= SeriesCount())
    components::ThrowListError(components::kListIndexError, index);
  return series_[static_cast<size_t>(index)].get();
}

ChartSeries* Chart::AddSeries(std::unique_ptr<ChartSeries> series) {
  series_.push_back(std::move(series));
  return series_.back().get();
}

}  // namespace qv::platform::charts
