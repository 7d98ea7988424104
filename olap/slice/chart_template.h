// A chart's template over a slice: the chart data shape it asks for, the series kind,
// stacking, logarithmic axes, marks, legend and 3-D view; its XML element (also a child
// of a schema's "charts" section), the ".mdt" file and the older binary layout.
#pragma once

#include <cstdint>
#include <functional>

#include "core/strings.h"

namespace qv::core {
class Stream;
}
namespace qv::platform::storage {
class XMLItem;
class XMLDocument;
}  // namespace qv::platform::storage

namespace qv::olap {

enum class TypeChartData : uint8_t { tcd_ByAxisAxis, tcd_ByAxisMeasures, tcd_ByMeasuresAxis };
enum class AxisRegion : uint8_t { ar_ColAxis, ar_RowAxis };
enum class SeriesType : uint8_t {
  stTBarSeries,
  stTLineSeries,
  stTPointSeries,
  stTAreaSeries,
  stTPieSeries,
  stTHorizBarSeries
};
enum class MultiBar : uint8_t { mbNone, mbSide, mbStacked, mbStacked100, mbSideAll, mbSelfStack };
enum class ChartLogType : uint8_t { ltSimple, ltHalfLog, ltFullLog };
enum class MarksShowStyle : uint8_t { ssNone, ssAlways };
enum class SeriesMarksStyle : uint8_t {
  smsValue,
  smsPercent,
  smsLabel,
  smsLabelPercent,
  smsLabelValue,
  smsLegend,
  smsPercentTotal,
  smsLabelPercentTotal,
  smsXValue,
  smsXY,
  smsSeriesTitle,
  smsPointIndex,
  smsPercentRelative,
  smsLabelPercentValue,
  smsLabelOrValue
};

// What a chart asks the slice for (the chart data's parameters).
struct ChartParam {
  olap::TypeChartData TypeChartData = olap::TypeChartData::tcd_ByAxisAxis;
  AxisRegion SeriesAxis = AxisRegion::ar_RowAxis;
  int32_t SeriesFieldCount = 0;
  AxisRegion CategoriesAxis = AxisRegion::ar_ColAxis;
  int32_t CategoriesFieldCount = 0;
  int32_t MeasureFieldIndex = 0;
  bool operator==(const ChartParam&) const = default;
};

struct ChartView3D {
  int32_t Chart3DPercent = 0;
  int32_t Elevation = 0;
  bool Orthogonal = false;
  int32_t HorizOffset = 0;
  int32_t VertOffset = 0;
  int32_t Perspective = 0;
  int32_t Rotation = 0;
  int32_t Tilt = 0;
  int32_t Zoom = 0;
  bool operator==(const ChartView3D&) const = default;
};

// The series kind of a registered series class name; false for a class not registered.
bool SeriesTypeOfClass(core::StringView className, SeriesType& type);
// The series class name of a kind.
core::String SeriesClassOfType(SeriesType type);

class ChartTemplate {
 public:
  // The series class by name; an unregistered one raises ClassNotFound.
  const core::String& SeriesClass() const { return seriesClass_; }
  void SetSeriesClass(const core::String& className);
  SeriesType GetSeriesType() const { return seriesType_; }
  MultiBar StackType = MultiBar::mbNone;
  ChartParam Param;
  ChartLogType LogType = ChartLogType::ltSimple;
  olap::MarksShowStyle MarksShowStyle = olap::MarksShowStyle::ssNone;
  SeriesMarksStyle AllSeriesMarksStyle = SeriesMarksStyle::smsValue;
  bool SkipNullPoints = false;
  bool LegendVisible = false;
  bool View3D = false;
  ChartView3D View3DProperties;

  // The chart is rebuilt with new settings, and refreshes its data from the slice.
  std::function<void()> OnRebuild;
  std::function<void()> OnRefresh;

  // "chart" with "chart_properties" (and "View3DProperties" while the 3-D view is on).
  void SaveToXMLItem(platform::storage::XMLItem& item) const;
  bool LoadFromXMLItem(const platform::storage::XMLItem& item);
  void SaveToStream(core::Stream& stream) const;
  // False for fewer than two bytes; an XML template, else the older binary layout.
  bool LoadFromStream(core::Stream& stream);
  // Written through a temporary file, so a failed save keeps the old one.
  void SaveToFile(const core::String& fileName) const;
  bool LoadFromFile(const core::String& fileName);

 private:
  void Rebuild() {
    if (OnRebuild) OnRebuild();
  }
  void Refresh() {
    if (OnRefresh) OnRefresh();
  }
  void LoadBinary(core::Stream& stream, uint16_t version);
  core::String seriesClass_ = u"TBarSeries";
  SeriesType seriesType_ = SeriesType::stTBarSeries;
};

}  // namespace qv::olap
