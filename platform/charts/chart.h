// A drawing-free chart model: a chart with its 3-D view, axes and walls
// settings and its series, each a list of points (value, label, colour) with a
// title and an active flag. Series carry the class name of their kind.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/components/component.h"

namespace qv::platform::charts {

using core::String;

// What a series draws like: most kinds are plain series; bars have their own
// title property for scripts, pies turn the chart's 3-D walls and axes off.
enum class SeriesFamily : uint8_t { Custom, Bar, Circled, FastLine, Other };

// A point's colour when it has none of its own, and the colour with which
// whoever adds a point lets the series choose.
inline constexpr uint32_t kNoPointColor = 0x1FFFFFFF;
inline constexpr uint32_t kSeriesChoosesColor = 0x20000000;
inline bool HasOwnColor(uint32_t color) {
  return color != kNoPointColor && color != kSeriesChoosesColor;
}

// One point. Value is its Y (a pie's slice, a gauge's value, a bar's height);
// the other values are those of the add operation that made it, 0 where it has
// none.
struct ChartPoint {
  double Value = 0;
  String Label;
  uint32_t Color = kNoPointColor;
  bool Null = false;  // a gap: no value to draw
  bool HasX = false;
  double X = 0, Z = 0;
  double Start = 0, End = 0;      // a Gantt bar's start and end
  double X1 = 0, Y1 = 0, Z1 = 0;  // an arrow's or a vector's end
  double Radius = 0, Weight = 0, Offset = 0;
  double Open = 0, High = 0, Low = 0, Close = 0;
  double LeftError = 0, RightError = 0, TopError = 0, BottomError = 0, FrontError = 0,
         BackError = 0;
  int32_t NextTask = -1;  // a Gantt bar's successor, -1 for none
};

// One series of a chart (owned by it).
class ChartSeries : public components::Component {
 public:
  ChartSeries(String seriesClass, SeriesFamily family);
  String ClassName() const override { return seriesClass_; }
  SeriesFamily Family() const { return family_; }

  const String& Title() const { return title_; }
  void SetTitle(const String& title) { title_ = title; }
  bool Active() const { return active_; }
  void SetActive(bool on) { active_ = on; }

  int32_t Count() const { return static_cast<int32_t>(points_.size()); }
  // Raises the list index error out of range.
  const ChartPoint& Point(int32_t index) const;
  // The add operations of the series kinds; each answers the new point's index.
  int32_t Add(double value, const String& label, uint32_t color);
  int32_t AddNull(const String& label);
  int32_t AddXY(double x, double y, const String& label, uint32_t color);
  int32_t AddXYZ(double x, double y, double z, const String& label, uint32_t color);
  int32_t AddGantt(double start, double end, double y, const String& label, uint32_t color);
  void SetNextTask(int32_t index, int32_t nextTask);
  int32_t AddArrow(double x0, double y0, double x1, double y1, const String& label, uint32_t color);
  int32_t AddBubble(double x, double y, double radius, const String& label, uint32_t color);
  int32_t AddBubble(double x, double y, double z, double radius, const String& label,
                    uint32_t color);
  int32_t AddBubbleXYZWeight(double x, double y, double z, double radius, double weight,
                             const String& label, uint32_t color);
  // A Smith chart's point: resistance as X, reactance as Y.
  int32_t AddResistance(double resistance, double reactance, const String& label, uint32_t color);
  int32_t AddOHLC(double date, double open, double high, double low, double close,
                  const String& label, uint32_t color);
  int32_t AddErrorBar(double x, double y, double error, const String& label, uint32_t color);
  int32_t AddHighLow(double x, double high, double low, const String& label, uint32_t color);
  // A funnel segment: the quote as Y, the opportunity as Z.
  int32_t AddSegment(double quote, double opportunity, const String& label, uint32_t color);
  int32_t AddVector(double x0, double y0, double z0, double x1, double y1, double z1,
                    const String& label, uint32_t color);
  int32_t AddBar(double x, double y, double offset, const String& label, uint32_t color);
  // A polar grid's cell: the sector as X, the track as Z.
  int32_t AddCell(int32_t sector, int32_t track, double value);
  int32_t AddErrorPoint(double x, double y, double left, double right, double top, double bottom,
                        const String& label, uint32_t color);
  int32_t AddErrorPoint(double x, double y, double z, double left, double right, double top,
                        double bottom, double front, double back, const String& label,
                        uint32_t color);
  void Delete(int32_t index);
  void Clear() { points_.clear(); }
  // Raises the list index error out of range.
  void SetPointColor(int32_t index, uint32_t color);

  // Values read as dates (day serials) by those who fill the series.
  bool XDateTime = false, YDateTime = false, StartDateTime = false, EndDateTime = false;
  // The series' own colour; kSeriesChoosesColor takes the chart's palette.
  uint32_t SeriesColor = kSeriesChoosesColor;
  // Each point's value written at it.
  bool MarksVisible = false;
  // A gauge's range of values.
  double Minimum = 0, Maximum = 100;

 private:
  String seriesClass_;
  SeriesFamily family_;
  String title_;
  bool active_ = true;
  int32_t Push(ChartPoint&& point);
  std::vector<ChartPoint> points_;
};

// The chart: its series in order and the settings a series kind switches.
class Chart : public components::Component {
 public:
  using components::Component::Component;
  String ClassName() const override { return u"TChart"; }

  int32_t SeriesCount() const { return static_cast<int32_t>(series_.size()); }
  // Raises the list index error out of range.
  ChartSeries* Series(int32_t index) const;
  ChartSeries* AddSeries(std::unique_ptr<ChartSeries> series);
  void FreeAllSeries() { series_.clear(); }

  String Title;
  uint32_t Color = 0xFFFFFF;
  bool LegendVisible = true;
  bool View3D = true;
  int32_t Chart3DPercent = 15;  // the 3-D depth as a share of the plot's smaller side
  bool Orthogonal = true;       // the 3-D view is orthogonal
  bool AxisVisible = true;
  bool View3DWalls = true;
  // The rotated 3-D view: degrees of rotation and elevation, zoom in percent.
  int32_t Rotation = 0, Elevation = 345, Zoom = 100;

 private:
  std::vector<std::unique_ptr<ChartSeries>> series_;
};

}  // namespace qv::platform::charts
