// The series kinds of the chart object, each with the chart layer's series class it makes,
// and the fillers: stateless readers of one point's texts (an entry of each value list)
// that hand them to their series class's add operation as numbers, dates, integers and
// colours.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "core/strings.h"
#include "platform/charts/chart.h"

namespace qv::report {

using core::String;

// The series kinds, numbered as templates and scripts know them.
enum class ChartSeriesKind : uint8_t {
  csLine,
  csArea,
  csPoint,
  csBar,
  csHorizBar,
  csPie,
  csGantt,
  csFastLine,
  csArrow,
  csBubble,
  csChartShape,
  csHorizArea,
  csHorizLine,
  csPolar,
  csRadar,
  csPolarBar,
  csGauge,
  csSmith,
  csPyramid,
  csDonut,
  csBezier,
  csCandle,
  csVolume,
  csPointFigure,
  csHistogram,
  csHorizHistogram,
  csErrorBar,
  csError,
  csHighLow,
  csFunnel,
  csBox,
  csHorizBox,
  csSurface,
  csContour,
  csWaterFall,
  csColorGrid,
  csVector3D,
  csTower,
  csTriSurface,
  csPoint3D,
  csBubble3D,
  csMyPoint,
  csBarJoin,
  csBar3D,
  csPolarContourSeries,
  csEquiVolumeSeries,
  csCircularGauge,
  csClockGauge,
  csNumericGauge,
  csBigCandle,
  csDeltaPoint,
  csImageBar,
  csImagePoint,
  csWindRose,
  csErrorPoint3D,
  csErrorPoint,
  csEqualizer,
  csBeeSwarm,
  csPolarGrid,
  csOrg,
  csKagi,
  csRenko,
  csTagCloud,
  csHighLowLine,
  csVolumePipe,
  csTreeMap,
  csKnobGauge,
  csRose,
  csTernary,
  csDarvas
};
inline constexpr int32_t kChartSeriesKindCount = 70;

// How fillers read the X values of a series.
enum class SeriesXType : uint8_t { xtText, xtNumber, xtDate };

// One point's texts: entry N-1 is the point's entry of value list N, empty when the list
// is shorter.
using SeriesTexts = std::array<String, 10>;

// A filler. A value is null when empty or "NULL" in any letter case; where a filler's
// null rule hits, it adds a null point labelled with the first text and nothing else.
// Texts it cannot convert raise core::ConvertException; the points added before stay.
class SeriesHelper {
 public:
  virtual ~SeriesHelper() = default;
  virtual String ClassName() const = 0;
  // The names of the values it reads, separated by ";".
  virtual String GetParamNames() const = 0;
  // Adds one point to the series.
  virtual void AddValues(platform::charts::ChartSeries& series, const SeriesTexts& t,
                         SeriesXType xType) const = 0;
};

// A kind: its script name, its series class and family, and the class of its filler.
struct ChartSeriesKindInfo {
  const char16_t* Name;
  const char16_t* SeriesClass;
  platform::charts::SeriesFamily Family;
  const char16_t* HelperClass;
};

// The kind's entry; null outside 0 to kChartSeriesKindCount - 1.
const ChartSeriesKindInfo* ChartSeriesKindAt(int32_t kind);
// The kind's name ("csLine" ... "csDarvas"); empty outside the kinds.
const char16_t* ChartSeriesKindName(int32_t kind);

// The filler of the first kind whose series class is exactly the series' class; the
// standard filler for any other class.
std::unique_ptr<SeriesHelper> CreateSeriesHelper(const platform::charts::ChartSeries& series);

}  // namespace qv::report
