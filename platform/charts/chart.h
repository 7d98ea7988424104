// A drawing-free chart model: a chart with its 3-D view, axes and walls settings and
// its series, each a list of points (value, label, colour) with a title and an active
// flag. Series carry the class name of their kind.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/components/component.h"

namespace qv::platform::charts {

using core::String;

// What a series draws like: most kinds are plain series; bars have their own title
// property for scripts, pies turn the chart's 3-D walls and axes off.
enum class SeriesFamily : uint8_t { Custom, Bar, Circled, FastLine, Other };

struct ChartPoint {
  double Value = 0;
  String Label;
  uint32_t Color = 0x1FFFFFFF;  // no colour of its own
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
  void Add(double value, const String& label, uint32_t color);
  void Delete(int32_t index);
  void Clear() { points_.clear(); }

 private:
  String seriesClass_;
  SeriesFamily family_;
  String title_;
  bool active_ = true;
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

  bool Orthogonal = true;       // the 3-D view is orthogonal
  bool AxisVisible = true;
  bool View3DWalls = true;

 private:
  std::vector<std::unique_ptr<ChartSeries>> series_;
};

}  // namespace qv::platform::charts
