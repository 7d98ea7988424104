// The seventy series kinds with their series classes, and the twenty-five fillers.
#include "reports/objects/chart_series_kinds.h"

#include "platform/graphics/color_names.h"
#include "platform/text/date_time_text.h"
#include "platform/text/locale_format.h"
#include "reports/foundation/report_utils.h"

namespace qv::report {

namespace ch = platform::charts;

namespace {

// Turns rows of text into points of a chart series, reading the texts in the way the series' class
// calls for. One table gives a kind its name, series class, family and helper name; a second gives
// a helper name its parameter list and the function that converts the texts and adds the point.
// CreateSeriesHelper goes from the class name through both tables and wraps the entry it finds in
// a helper object, whose AddValues calls that function.
constexpr ch::SeriesFamily kCustom = ch::SeriesFamily::Custom, kBar = ch::SeriesFamily::Bar,
                           kPie = ch::SeriesFamily::Circled, kFast = ch::SeriesFamily::FastLine,
                           kOther = ch::SeriesFamily::Other;

// These names join the two tables: each must equal a ClassName in kFillers to the letter, since
// FillerNamed answers an unmatched name with the standard filler and raises no error.
constexpr const char16_t* kStd = u"TrpStdSeriesHelper";
constexpr const char16_t* kPieHelper = u"TrpPieSeriesHelper";
constexpr const char16_t* kPolarHelper = u"TrpPolarSeriesHelper";
constexpr const char16_t* kCandle = u"TrpCandleSeriesHelper";
constexpr const char16_t* kError = u"TrpErrorSeriesHelper";
constexpr const char16_t* kHiLo = u"TrpHiLoSeriesHelper";
constexpr const char16_t* kSurface = u"TrpSurfaceSeriesHelper";
constexpr const char16_t* kPolarContour = u"TrpPolarContourSeriesHelper";

// The position is the kind number: 0 is csLine, 5 is csPie. An entry put in the middle would
// renumber those after it. With the fixed length, an entry too many does not compile, while one
// too few would leave null names at the end.
constexpr ChartSeriesKindInfo kKinds[kChartSeriesKindCount] = {
    {u"csLine", u"TLineSeries", kCustom, kStd},
    {u"csArea", u"TAreaSeries", kCustom, kStd},
    {u"csPoint", u"TPointSeries", kCustom, kStd},
    {u"csBar", u"TBarSeries", kBar, kStd},
    {u"csHorizBar", u"THorizBarSeries", kBar, kStd},
    {u"csPie", u"TPieSeries", kPie, kPieHelper},
    {u"csGantt", u"TGanttSeries", kCustom, u"TrpGanttSeriesHelper"},
    {u"csFastLine", u"TFastLineSeries", kFast, kStd},
    {u"csArrow", u"TArrowSeries", kCustom, u"TrpArrowSeriesHelper"},
    {u"csBubble", u"TBubbleSeries", kCustom, u"TrpBubbleSeriesHelper"},
    {u"csChartShape", u"TChartShape", kOther, kStd},
    {u"csHorizArea", u"THorizAreaSeries", kCustom, kStd},
    {u"csHorizLine", u"THorizLineSeries", kCustom, kStd},
    {u"csPolar", u"TPolarSeries", kOther, kPolarHelper},
    {u"csRadar", u"TRadarSeries", kOther, kPolarHelper},
    {u"csPolarBar", u"TPolarBarSeries", kOther, kPolarHelper},
    {u"csGauge", u"TGaugeSeries", kOther, u"TrpGaugeSeriesHelper"},
    {u"csSmith", u"TSmithSeries", kOther, u"TrpSmithSeriesHelper"},
    {u"csPyramid", u"TPyramidSeries", kOther, kStd},
    {u"csDonut", u"TDonutSeries", kPie, kPieHelper},
    {u"csBezier", u"TBezierSeries", kCustom, kStd},
    {u"csCandle", u"TCandleSeries", kOther, kCandle},
    {u"csVolume", u"TVolumeSeries", kOther, kStd},
    {u"csPointFigure", u"TPointFigureSeries", kOther, kCandle},
    {u"csHistogram", u"THistogramSeries", kOther, kStd},
    {u"csHorizHistogram", u"THorizHistogramSeries", kOther, kStd},
    {u"csErrorBar", u"TErrorBarSeries", kBar, kError},
    {u"csError", u"TErrorSeries", kOther, kError},
    {u"csHighLow", u"THighLowSeries", kOther, kHiLo},
    {u"csFunnel", u"TFunnelSeries", kOther, u"TrpFunnelSeriesHelper"},
    {u"csBox", u"TBoxSeries", kOther, kStd},
    {u"csHorizBox", u"THorizBoxSeries", kOther, kStd},
    {u"csSurface", u"TSurfaceSeries", kOther, kSurface},
    {u"csContour", u"TContourSeries", kOther, kSurface},
    {u"csWaterFall", u"TWaterFallSeries", kOther, kSurface},
    {u"csColorGrid", u"TColorGridSeries", kOther, kSurface},
    {u"csVector3D", u"TVector3DSeries", kOther, u"TrpVector3DSeriesHelper"},
    {u"csTower", u"TTowerSeries", kOther, kSurface},
    {u"csTriSurface", u"TTriSurfaceSeries", kOther, kSurface},
    {u"csPoint3D", u"TPoint3DSeries", kOther, kSurface},
    {u"csBubble3D", u"TBubble3DSeries", kOther, u"TrpBubble3DSeriesHelper"},
    {u"csMyPoint", u"TMyPointSeries", kOther, kStd},
    {u"csBarJoin", u"TBarJoinSeries", kBar, kStd},
    {u"csBar3D", u"TBar3DSeries", kBar, u"TrpBar3DSeriesHelper"},
    {u"csPolarContourSeries", u"TPolarContourSeries", kOther, kPolarContour},
    {u"csEquiVolumeSeries", u"TEquiVolumeSeries", kOther, kCandle},
    {u"csCircularGauge", u"TCircularGauge", kOther, kStd},
    {u"csClockGauge", u"TClockGauge", kOther, kStd},
    {u"csNumericGauge", u"TNumericGauge", kOther, u"TrpNumericGaugeSeriesHelper"},
    {u"csBigCandle", u"TBigCandleSeries", kOther, kCandle},
    {u"csDeltaPoint", u"TDeltaPointSeries", kOther, kStd},
    {u"csImageBar", u"TImageBarSeries", kBar, kStd},
    {u"csImagePoint", u"TImagePointSeries", kOther, kStd},
    {u"csWindRose", u"TWindRoseSeries", kOther, kPolarContour},
    {u"csErrorPoint3D", u"TErrorPoint3DSeries", kOther, u"TrpErrorPoint3DSeriesHelper"},
    {u"csErrorPoint", u"TErrorPointSeries", kOther, u"TrpErrorPointSeriesHelper"},
    {u"csEqualizer", u"TEqualizerSeries", kOther, u"TrpEqualizerSeriesHelper"},
    {u"csBeeSwarm", u"TBeeSwarmSeries", kOther, kStd},
    {u"csPolarGrid", u"TPolarGridSeries", kOther, u"TrpPolarGridSeriesHelper"},
    {u"csOrg", u"TOrgSeries", kOther, u"TrpOrgSeriesHelper"},
    {u"csKagi", u"TKagiSeries", kOther, kStd},
    {u"csRenko", u"TRenkoSeries", kOther, kStd},
    {u"csTagCloud", u"TTagCloudSeries", kOther, kStd},
    {u"csHighLowLine", u"THighLowLineSeries", kOther, kHiLo},
    {u"csVolumePipe", u"TVolumePipeSeries", kOther, kStd},
    {u"csTreeMap", u"TTreeMapSeries", kOther, u"TrpTreeMapSeriesHelper"},
    {u"csKnobGauge", u"TKnobGauge", kOther, kStd},
    {u"csRose", u"TRoseSeries", kOther, kPolarContour},
    {u"csTernary", u"TTernarySeries", kOther, u"TrpTernarySeriesHelper"},
    {u"csDarvas", u"TDarvasSeries", kOther, kCandle},
};

// ---- conversions

bool NullText(const String& t) {
  return t.empty() || core::AsciiEqualsIgnoreCase(t, u"NULL");
}

// True (a null point added, labelled with t1) when any of the 1-based texts is null.
bool AddedNull(ch::ChartSeries& series, const SeriesTexts& t, std::initializer_list<int> which) {
  // The numbers in which count from 1, as in T. The first null found ends the search, so a row
  // adds one null point however many of its texts are null, and the filler then returns without
  // converting anything.
  for (int i : which)
    if (NullText(t[static_cast<size_t>(i - 1)])) {
      series.AddNull(t[0]);
      return true;
    }
  return false;
}

double Num(const String& t) {
  return static_cast<double>(foundation::TextToFloat(t));
}

// Reads by the user's own date format and decimal separator, so the same text may pass under one
// user's settings and throw under another's.
double DateOf(const String& t) {
  double d = 0;
  if (platform::text::TryReadDateTime(t, platform::text::UserDateFormatSettings(),
                                      platform::text::UserDecimalSeparator(), d))
    return d;
  throw core::ConvertException(u"'" + t + u"' is not a valid date and time");
}

int32_t IntOf(const String& t) {
  int32_t v = 0;
  if (core::TryStrToInt(t, v)) return v;
  throw core::ConvertException(u"'" + t + u"' is not a valid integer value");
}

// Tries a colour name, then an integer, and falls back to the series' own choice where IntOf would
// throw, so an unreadable colour does not cost the point. A negative integer wraps round: -1
// becomes 4294967295.
uint32_t ColorOf(const String& t) {
  if (t.empty()) return ch::kSeriesChoosesColor;
  uint32_t color = 0;
  if (platform::graphics::IdentToColor(t, color)) return color;
  int32_t v = 0;
  if (core::TryStrToInt(t, v)) return static_cast<uint32_t>(v);
  return ch::kSeriesChoosesColor;
}

// Counts from 1 so that the number matches the place in ParamNames: in "Label;Y;X (optional);Color
// (optional)", T(t, 4) is the colour. The fillers read up to number 10, so the texts must reach
// that far.
const String& T(const SeriesTexts& t, int i) {
  return t[static_cast<size_t>(i - 1)];
}

// ---- the fillers

using FillFunction = void (*)(ch::ChartSeries&, const SeriesTexts&, SeriesXType);

// Fill is a plain function pointer, so the lambdas in the table cannot capture; what they need
// comes in as the series, the texts and the X type.
struct FillerEntry {
  const char16_t* ClassName;
  const char16_t* ParamNames;
  FillFunction Fill;
};

constexpr uint32_t kChoose = ch::kSeriesChoosesColor;

// The standard filler must stay first, as both FillerNamed and CreateSeriesHelper fall back to
// entry 0. Within an entry, the order in ParamNames and the numbers given to T must change
// together.
const FillerEntry kFillers[] = {
    {u"TrpStdSeriesHelper", u"Label;Y;X (optional);Color (optional)",
     [](ch::ChartSeries& s, const SeriesTexts& t, SeriesXType x) {
       // Only Y is checked, because an empty X or colour has a fallback below.
       if (AddedNull(s, t, {2})) return;
       // Text that is neither null nor a number counts as 0 here; the date branch throws instead.
       const double y = s.YDateTime                    ? DateOf(T(t, 2))
                        : foundation::IsFloat(T(t, 2)) ? Num(T(t, 2))
                                                       : 0;
       // An empty X takes the label: texts 2020, 5 and an empty X under xtNumber give the point
       // (2020, 5) labelled 2020. Under xtText no X is passed at all, and a type other than xtText
       // and xtNumber is read as a date.
       const String& xText = T(t, 3).empty() ? T(t, 1) : T(t, 3);
       if (x == SeriesXType::xtText)
         s.Add(y, T(t, 1), ColorOf(T(t, 4)));
       else
         s.AddXY(x == SeriesXType::xtNumber ? Num(xText) : DateOf(xText), y, T(t, 1),
                 ColorOf(T(t, 4)));
     }},
    {u"TrpPieSeriesHelper", u"Label;Pie;Color (optional)",
     [](ch::ChartSeries& s, const SeriesTexts& t, SeriesXType) {
       if (AddedNull(s, t, {2})) return;
       s.Add(s.YDateTime ? DateOf(T(t, 2)) : Num(T(t, 2)), T(t, 1), ColorOf(T(t, 3)));
     }},
    {u"TrpGanttSeriesHelper", u"Label;Start;End;Y;Next task",
     [](ch::ChartSeries& s, const SeriesTexts& t, SeriesXType) {
       if (AddedNull(s, t, {2, 3, 4})) return;
       const double start = s.StartDateTime ? DateOf(T(t, 2)) : Num(T(t, 2));
       const double end = s.EndDateTime ? DateOf(T(t, 3)) : Num(T(t, 3));
       const int32_t i = s.AddGantt(start, end, Num(T(t, 4)), T(t, 1), kChoose);
       // The link needs the index AddGantt returned, so it is set after the bar is added; a Next
       // task text that is no integer throws with the bar already in the series.
       if (!T(t, 5).empty()) s.SetNextTask(i, IntOf(T(t, 5)));
     }},
    {u"TrpArrowSeriesHelper", u"Label;X0;Y0;X1;Y1;Color (optional)",
     [](ch::ChartSeries& s, const SeriesTexts& t, SeriesXType x) {
       if (AddedNull(s, t, {2, 3, 4, 5})) return;
       // xtDate bears only on the two X texts, 2 and 4; the Y texts are read as numbers whatever
       // the type.
       const bool dates = x == SeriesXType::xtDate;
       s.AddArrow(dates ? DateOf(T(t, 2)) : Num(T(t, 2)), Num(T(t, 3)),
                  dates ? DateOf(T(t, 4)) : Num(T(t, 4)), Num(T(t, 5)), T(t, 1), ColorOf(T(t, 6)));
     }},
    {u"TrpBubbleSeriesHelper", u"Label;X;Y;Radius;Color (optional)",
     [](ch::ChartSeries& s, const SeriesTexts& t, SeriesXType x) {
       if (AddedNull(s, t, {2, 3, 4})) return;
       s.AddBubble(x == SeriesXType::xtDate ? DateOf(T(t, 2)) : Num(T(t, 2)), Num(T(t, 3)),
                   Num(T(t, 4)), T(t, 1), ColorOf(T(t, 5)));
     }},
    {u"TrpPolarSeriesHelper", u"Label;Angle;Value;Color (optional)",
     [](ch::ChartSeries& s, const SeriesTexts& t, SeriesXType) {
       if (AddedNull(s, t, {2, 3})) return;
       s.AddXY(Num(T(t, 2)), Num(T(t, 3)), T(t, 1), ColorOf(T(t, 4)));
     }},
    {u"TrpGaugeSeriesHelper", u"Label (optional);Value;Color (optional)",
     [](ch::ChartSeries& s, const SeriesTexts& t, SeriesXType) {
       if (AddedNull(s, t, {2})) return;
       // The gauge shows one value: the last.
       const double v = Num(T(t, 2));
       // Clearing before the add keeps a single point: rows 3, 7 and 5 leave only 5. The value is
       // converted first, so a conversion that throws would leave the old point in place.
       s.Clear();
       s.Add(v, T(t, 1), ColorOf(T(t, 3)));
     }},
    {u"TrpSmithSeriesHelper", u"Label;Resistance;Reactance",
     [](ch::ChartSeries& s, const SeriesTexts& t, SeriesXType) {
       if (AddedNull(s, t, {2, 3})) return;
       s.AddResistance(Num(T(t, 2)), Num(T(t, 3)), T(t, 1), kChoose);
     }},
    {u"TrpCandleSeriesHelper", u"Date;Open;High;Low;Close;Label",
     [](ch::ChartSeries& s, const SeriesTexts& t, SeriesXType) {
       // The date stands where most fillers have the label, and the label is text 6. AddedNull,
       // which labels its null point with text 1, is not used: the texts go straight to
       // conversion, and an unreadable date throws.
       s.AddOHLC(DateOf(T(t, 1)), Num(T(t, 2)), Num(T(t, 3)), Num(T(t, 4)), Num(T(t, 5)), T(t, 6),
                 kChoose);
     }},
    {u"TrpErrorSeriesHelper", u"Label;X;Y;Error",
     [](ch::ChartSeries& s, const SeriesTexts& t, SeriesXType) {
       if (AddedNull(s, t, {2, 3, 4})) return;
       s.AddErrorBar(Num(T(t, 2)), Num(T(t, 3)), Num(T(t, 4)), T(t, 1), kChoose);
     }},
    {u"TrpHiLoSeriesHelper", u"Label;X;High;Low",
     [](ch::ChartSeries& s, const SeriesTexts& t, SeriesXType) {
       if (AddedNull(s, t, {2, 3, 4})) return;
       s.AddHighLow(Num(T(t, 2)), Num(T(t, 3)), Num(T(t, 4)), T(t, 1), kChoose);
     }},
    {u"TrpFunnelSeriesHelper", u"Label;Quote;Opportunity;Color (optional)",
     [](ch::ChartSeries& s, const SeriesTexts& t, SeriesXType) {
       if (AddedNull(s, t, {2, 3})) return;
       s.AddSegment(Num(T(t, 2)), Num(T(t, 3)), T(t, 1), ColorOf(T(t, 4)));
     }},
    {u"TrpSurfaceSeriesHelper", u"Label;X;Y;Z;Color (optional)",
     [](ch::ChartSeries& s, const SeriesTexts& t, SeriesXType) {
       if (AddedNull(s, t, {2, 3, 4})) return;
       // The surface, contour, waterfall, colour grid, tower, triangle surface and 3D point kinds
       // share this filler, so a change here reaches all of them.
       s.AddXYZ(Num(T(t, 2)), Num(T(t, 3)), Num(T(t, 4)), T(t, 1), ColorOf(T(t, 5)));
     }},
    {u"TrpVector3DSeriesHelper", u"X1;Y1;Z1;X2;Y2;Z2",
     [](ch::ChartSeries& s, const SeriesTexts& t, SeriesXType) {
       // Text 1 is a coordinate here, not a label: texts 1 to 3 are one end of the vector and 4 to
       // 6 the other, so an empty label is passed.
       s.AddVector(Num(T(t, 1)), Num(T(t, 2)), Num(T(t, 3)), Num(T(t, 4)), Num(T(t, 5)),
                   Num(T(t, 6)), String(), kChoose);
     }},
    {u"TrpBubble3DSeriesHelper", u"Label;X;Y;Z;Radius;Color (optional)",
     [](ch::ChartSeries& s, const SeriesTexts& t, SeriesXType) {
       if (AddedNull(s, t, {2, 3, 4, 5})) return;
       s.AddBubble(Num(T(t, 2)), Num(T(t, 3)), Num(T(t, 4)), Num(T(t, 5)), T(t, 1),
                   ColorOf(T(t, 6)));
     }},
    {u"TrpBar3DSeriesHelper", u"Label;X;Y;Offset;Color (optional)",
     [](ch::ChartSeries& s, const SeriesTexts& t, SeriesXType) {
       if (AddedNull(s, t, {2, 3, 4})) return;
       s.AddBar(Num(T(t, 2)), Num(T(t, 3)), Num(T(t, 4)), T(t, 1), ColorOf(T(t, 5)));
     }},
    {u"TrpPolarGridSeriesHelper", u"Value;Sector;Track",
     [](ch::ChartSeries& s, const SeriesTexts& t, SeriesXType) {
       if (AddedNull(s, t, {2, 3})) return;
       // The texts start with the value, but AddCell takes it last: texts 7.5, 2 and 3 give
       // AddCell(2, 3, 7.5). Sector and track must be integers.
       s.AddCell(IntOf(T(t, 2)), IntOf(T(t, 3)), Num(T(t, 1)));
     }},
    {u"TrpPolarContourSeriesHelper", u"Label;Angle;Radius;",
     [](ch::ChartSeries& s, const SeriesTexts& t, SeriesXType) {
       if (AddedNull(s, t, {2, 3})) return;
       // Text 1 is used as the integer Y, not as a label: texts 4, 90 and 12.5 give X 90, Y 4 and
       // Z 12.5, with an empty label.
       s.AddXYZ(IntOf(T(t, 2)), IntOf(T(t, 1)), Num(T(t, 3)), String(), kChoose);
     }},
    {u"TrpOrgSeriesHelper", u"Label;X;Y;Color (optional);",
     [](ch::ChartSeries& s, const SeriesTexts& t, SeriesXType) {
       if (AddedNull(s, t, {2, 3})) return;
       s.AddXY(Num(T(t, 2)), Num(T(t, 3)), T(t, 1), ColorOf(T(t, 4)));
     }},
    {u"TrpTreeMapSeriesHelper", u"Label;X;Y;Color (optional);",
     [](ch::ChartSeries& s, const SeriesTexts& t, SeriesXType) {
       if (AddedNull(s, t, {2, 3})) return;
       s.AddXY(Num(T(t, 2)), Num(T(t, 3)), T(t, 1), ColorOf(T(t, 4)));
     }},
    {u"TrpErrorPointSeriesHelper",
     u"Label;X;Y;Left Error;Right Error;Top Error;Bottom Error;Color (optional)",
     [](ch::ChartSeries& s, const SeriesTexts& t, SeriesXType) {
       if (AddedNull(s, t, {2, 3, 4, 5, 6})) return;
       s.AddErrorPoint(Num(T(t, 2)), Num(T(t, 3)), Num(T(t, 4)), Num(T(t, 5)), Num(T(t, 6)),
                       Num(T(t, 7)), T(t, 1), ColorOf(T(t, 8)));
     }},
    {u"TrpErrorPoint3DSeriesHelper",
     u"Label;X;Y;Z;Left Error;Right Error;Top Error;Bottom Error;Front Error;Back Error",
     [](ch::ChartSeries& s, const SeriesTexts& t, SeriesXType) {
       if (AddedNull(s, t, {2, 3, 4, 5, 6})) return;
       s.AddErrorPoint(Num(T(t, 2)), Num(T(t, 3)), Num(T(t, 4)), Num(T(t, 5)), Num(T(t, 6)),
                       Num(T(t, 7)), Num(T(t, 8)), Num(T(t, 9)), Num(T(t, 10)), T(t, 1), kChoose);
     }},
    {u"TrpTernarySeriesHelper", u"Label;X;Y;Z;Radius;Weight",
     [](ch::ChartSeries& s, const SeriesTexts& t, SeriesXType) {
       if (AddedNull(s, t, {2, 3, 4, 5, 6})) return;
       s.AddBubbleXYZWeight(Num(T(t, 2)), Num(T(t, 3)), Num(T(t, 4)), Num(T(t, 5)), Num(T(t, 6)),
                            T(t, 1), kChoose);
     }},
    {u"TrpEqualizerSeriesHelper", u"Label;Bar;Color (optional);",
     [](ch::ChartSeries& s, const SeriesTexts& t, SeriesXType) {
       if (AddedNull(s, t, {2})) return;
       s.Add(Num(T(t, 2)), T(t, 1), ColorOf(T(t, 3)));
     }},
    {u"TrpNumericGaugeSeriesHelper", u"Label;Value;Color (optional);",
     [](ch::ChartSeries& s, const SeriesTexts& t, SeriesXType) {
       if (AddedNull(s, t, {2})) return;
       // Does not clear the series as the TrpGaugeSeriesHelper filler does, so each row adds a
       // further point.
       s.Add(Num(T(t, 2)), T(t, 1), ColorOf(T(t, 3)));
     }},
};

// Gives a table entry the SeriesHelper interface. It keeps a reference, not a copy, so the entry
// must outlive it; those in kFillers last as long as the program.
class TableSeriesHelper : public SeriesHelper {
 public:
  explicit TableSeriesHelper(const FillerEntry& entry) : entry_(entry) {}
  String ClassName() const override { return entry_.ClassName; }
  String GetParamNames() const override { return entry_.ParamNames; }
  void AddValues(ch::ChartSeries& series, const SeriesTexts& t, SeriesXType xType) const override {
    entry_.Fill(series, t, xType);
  }

 private:
  const FillerEntry& entry_;
};

const FillerEntry& FillerNamed(core::StringView name) {
  for (const FillerEntry& f : kFillers)
    if (name == f.ClassName) return f;
  return kFillers[0];
}

}  // namespace

// Valid kinds run from 0 to kChartSeriesKindCount - 1; any other gives null, which callers must
// check. The pointer leads into the constant table and must not be freed.
const ChartSeriesKindInfo* ChartSeriesKindAt(int32_t kind) {
  return kind >= 0 && kind < kChartSeriesKindCount ? &kKinds[kind] : nullptr;
}

// Gives empty text for a kind out of range, so callers need no null check for that case.
const char16_t* ChartSeriesKindName(int32_t kind) {
  const ChartSeriesKindInfo* info = ChartSeriesKindAt(kind);
  return info ? info->Name : u"";
}

// Goes by the class name, not the kind number: TDonutSeries finds csDonut, whose kPieHelper leads
// to the pie filler. A class not in kKinds gets the standard filler, so the result is never null;
// the caller owns it.
std::unique_ptr<SeriesHelper> CreateSeriesHelper(const ch::ChartSeries& series) {
  const String name = series.ClassName();
  for (const ChartSeriesKindInfo& k : kKinds)
    if (name == k.SeriesClass)
      return std::make_unique<TableSeriesHelper>(FillerNamed(k.HelperClass));
  return std::make_unique<TableSeriesHelper>(kFillers[0]);
}

}  // namespace qv::report
