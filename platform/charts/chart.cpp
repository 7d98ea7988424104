// The chart model's series and points.
#include "platform/charts/chart.h"

#include "platform/components/object.h"

namespace qv::platform::charts {

// The component gets no owner: a series is held by the unique_ptr passed to Chart::AddSeries. The
// class name is more than a label, since drawing picks the series kind from it, ignoring ASCII
// case, and draws an unlisted name as bars.
ChartSeries::ChartSeries(String seriesClass, SeriesFamily family)
    : components::Component(nullptr), seriesClass_(std::move(seriesClass)), family_(family) {}

// The reference points into the vector, so adding or deleting points can invalidate it.
const ChartPoint& ChartSeries::Point(int32_t index) const {
  if (index < 0 || index >= Count()) components::ThrowListError(components::kListIndexError, index);
  return points_[static_cast<size_t>(index)];
}

// Every add operation ends here, so a new point is always the last one. That lets callers fill in
// further fields through points_.back() and return the index given here.
int32_t ChartSeries::Push(ChartPoint&& point) {
  points_.push_back(std::move(point));
  return Count() - 1;
}

// HasX stays false, which tells this point apart from one added with an X of 0.
int32_t ChartSeries::Add(double value, const String& label, uint32_t color) {
  ChartPoint p;
  p.Value = value;
  p.Label = label;
  p.Color = color;
  return Push(std::move(p));
}

// The gap takes up an index, so later points keep their category: with values at 0 and 2 and a
// null at 1, the axes drawing leaves slot 1 empty. Its Value stays 0 and adds nothing to stacked
// totals.
int32_t ChartSeries::AddNull(const String& label) {
  ChartPoint p;
  p.Label = label;
  p.Null = true;
  return Push(std::move(p));
}

// The colour is stored as given; kSeriesChoosesColor is resolved only when drawing, where
// HasOwnColor rejects it.
int32_t ChartSeries::AddXY(double x, double y, const String& label, uint32_t color) {
  ChartPoint p;
  p.HasX = true;
  p.X = x;
  p.Value = y;
  p.Label = label;
  p.Color = color;
  return Push(std::move(p));
}

int32_t ChartSeries::AddXYZ(double x, double y, double z, const String& label, uint32_t color) {
  const int32_t i = AddXY(x, y, label, color);
  points_.back().Z = z;
  return i;
}

int32_t ChartSeries::AddGantt(double start, double end, double y, const String& label,
                              uint32_t color) {
  // The start doubles as X, while Start and End give the bar's extent and widen the value axis.
  const int32_t i = AddXY(start, y, label, color);
  points_.back().Start = start;
  points_.back().End = end;
  return i;
}

void ChartSeries::SetNextTask(int32_t index, int32_t nextTask) {
  // Only the index of the point being changed is checked; nextTask is stored as it comes, so -1
  // removes the link.
  if (index < 0 || index >= Count()) components::ThrowListError(components::kListIndexError, index);
  points_[static_cast<size_t>(index)].NextTask = nextTask;
}

int32_t ChartSeries::AddArrow(double x0, double y0, double x1, double y1, const String& label,
                              uint32_t color) {
  const int32_t i = AddXY(x0, y0, label, color);
  points_.back().X1 = x1;
  points_.back().Y1 = y1;
  return i;
}

int32_t ChartSeries::AddBubble(double x, double y, double radius, const String& label,
                               uint32_t color) {
  const int32_t i = AddXY(x, y, label, color);
  points_.back().Radius = radius;
  return i;
}

int32_t ChartSeries::AddBubble(double x, double y, double z, double radius, const String& label,
                               uint32_t color) {
  // The extra z argument alone selects this overload; the radius is the third number in one and
  // the fourth in the other.
  const int32_t i = AddXYZ(x, y, z, label, color);
  points_.back().Radius = radius;
  return i;
}

int32_t ChartSeries::AddBubbleXYZWeight(double x, double y, double z, double radius, double weight,
                                        const String& label, uint32_t color) {
  const int32_t i = AddBubble(x, y, z, radius, label, color);
  points_.back().Weight = weight;
  return i;
}

int32_t ChartSeries::AddResistance(double resistance, double reactance, const String& label,
                                   uint32_t color) {
  return AddXY(resistance, reactance, label, color);
}

int32_t ChartSeries::AddOHLC(double date, double open, double high, double low, double close,
                             const String& label, uint32_t color) {
  // The close also becomes Value, so code that reads just Value, such as the stacking totals, sees
  // the closing price.
  const int32_t i = AddXY(date, close, label, color);
  // Take this reference only after the point is added, because growing the vector may move its
  // elements.
  ChartPoint& p = points_.back();
  p.Open = open;
  p.High = high;
  p.Low = low;
  p.Close = close;
  return i;
}

int32_t ChartSeries::AddErrorBar(double x, double y, double error, const String& label,
                                 uint32_t color) {
  const int32_t i = AddXY(x, y, label, color);
  // One error serves both sides: y 10 with error 2 gives a whisker from 8 to 12.
  points_.back().TopError = points_.back().BottomError = error;
  return i;
}

int32_t ChartSeries::AddHighLow(double x, double high, double low, const String& label,
                                uint32_t color) {
  // The high serves as Value too; the range drawn comes from High and Low.
  const int32_t i = AddXY(x, high, label, color);
  points_.back().High = high;
  points_.back().Low = low;
  return i;
}

int32_t ChartSeries::AddSegment(double quote, double opportunity, const String& label,
                                uint32_t color) {
  // Built on Add rather than AddXY, so the segment has no X and its place follows from its index.
  const int32_t i = Add(quote, label, color);
  points_.back().Z = opportunity;
  return i;
}

int32_t ChartSeries::AddVector(double x0, double y0, double z0, double x1, double y1, double z1,
                               const String& label, uint32_t color) {
  const int32_t i = AddXYZ(x0, y0, z0, label, color);
  ChartPoint& p = points_.back();
  p.X1 = x1;
  p.Y1 = y1;
  p.Z1 = z1;
  return i;
}

int32_t ChartSeries::AddBar(double x, double y, double offset, const String& label,
                            uint32_t color) {
  const int32_t i = AddXY(x, y, label, color);
  points_.back().Offset = offset;
  return i;
}

int32_t ChartSeries::AddCell(int32_t sector, int32_t track, double value) {
  // The value goes in the middle because AddXYZ takes Y second: sector 3, track 1, value 7 gives X
  // 3, Value 7, Z 1.
  return AddXYZ(sector, value, track, String(), kSeriesChoosesColor);
}

int32_t ChartSeries::AddErrorPoint(double x, double y, double left, double right, double top,
                                   double bottom, const String& label, uint32_t color) {
  const int32_t i = AddXY(x, y, label, color);
  ChartPoint& p = points_.back();
  p.LeftError = left;
  p.RightError = right;
  p.TopError = top;
  p.BottomError = bottom;
  return i;
}

int32_t ChartSeries::AddErrorPoint(double x, double y, double z, double left, double right,
                                   double top, double bottom, double front, double back,
                                   const String& label, uint32_t color) {
  // The argument count picks the two-dimensional overload, which sets four of the errors; depth
  // values are added afterwards.
  const int32_t i = AddErrorPoint(x, y, left, right, top, bottom, label, color);
  ChartPoint& p = points_.back();
  p.Z = z;
  p.FrontError = front;
  p.BackError = back;
  return i;
}

void ChartSeries::SetPointColor(int32_t index, uint32_t color) {
  if (index < 0 || index >= Count()) components::ThrowListError(components::kListIndexError, index);
  points_[static_cast<size_t>(index)].Color = color;
}

// Later points move down by one, so indexes kept from earlier add calls no longer match: after
// Delete(1), the former point 2 is point 1.
void ChartSeries::Delete(int32_t index) {
  if (index < 0 || index >= Count()) components::ThrowListError(components::kListIndexError, index);
  points_.erase(points_.begin() + index);
}

// The chart keeps ownership; the pointer is valid until FreeAllSeries or the chart's end.
ChartSeries* Chart::Series(int32_t index) const {
  if (index < 0 || index >= SeriesCount())
    components::ThrowListError(components::kListIndexError, index);
  return series_[static_cast<size_t>(index)].get();
}

// Pass a non-null series, as drawing dereferences each entry. The returned pointer survives later
// additions, since only the unique_ptrs move when the vector grows. Order matters: the first
// active series decides how the whole chart is drawn.
ChartSeries* Chart::AddSeries(std::unique_ptr<ChartSeries> series) {
  series_.push_back(std::move(series));
  return series_.back().get();
}

}  // namespace qv::platform::charts
