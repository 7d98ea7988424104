// The series kinds and their fillers: each filler's argument order, null rule and
// conversions read back from the points it adds, the filler chosen by exact series
// class, and the kinds' numbering.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text/date_format.h"
#include "reports/objects/chart_series_kinds.h"

namespace qv::report {
namespace {

namespace ch = platform::charts;

// The values a point holds beyond the defaults, in a fixed order.
std::string DescribePoint(const ch::ChartPoint& p) {
  // A null point shows its label alone, so its other fields are not compared.
  if (p.Null) return "null '" + core::U8(p.Label) + "'";
  std::string out;
  // Appends one field as "name=value ". Zeros are left out unless always is set, so a filler that
  // writes to the wrong field adds an unexpected name to the text. %g keeps six significant
  // digits, enough for 46000 or 0.5.
  const auto put = [&out](const char* name, double v, bool always = false) {
    if (v == 0 && !always) return;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s=%g ", name, v);
    out += buf;
  };
  // Printed even when zero, so a text read as 0 ("v=0 'a'") stays distinct from a null point.
  put("v", p.Value, true);
  // HasX decides here rather than the number, since an X of 0 differs from having no X.
  if (p.HasX) put("x", p.X, true);
  put("z", p.Z);
  put("start", p.Start);
  put("end", p.End);
  put("x1", p.X1);
  put("y1", p.Y1);
  put("z1", p.Z1);
  put("r", p.Radius);
  put("w", p.Weight);
  put("off", p.Offset);
  put("o", p.Open);
  put("h", p.High);
  put("l", p.Low);
  put("c", p.Close);
  put("le", p.LeftError);
  put("re", p.RightError);
  put("te", p.TopError);
  put("be", p.BottomError);
  put("fe", p.FrontError);
  put("ke", p.BackError);
  // A negative NextTask means no following task; 0 is a valid one and must be printed, hence the
  // forced output.
  if (p.NextTask >= 0) put("next", p.NextTask, true);
  out += "'" + core::U8(p.Label) + "'";
  // Colours print in decimal with red in the low byte: clRed is 255, $FF00 is 65280, clBlue is
  // 16711680.
  if (p.Color != ch::kSeriesChoosesColor) out += " #" + std::to_string(p.Color);
  return out;
}

// One series class, the filler expected for it, the texts fed in and the points that must result.
struct FillerCase {
  const char16_t* SeriesClass;
  const char* Helper;
  SeriesXType XType;
  // Each inner list is one AddValues call; a list shorter than SeriesTexts leaves the remaining
  // texts empty.
  std::vector<std::vector<const char16_t*>> Rows;  // the texts of each point
  const char* Points;                              // the points, separated by " | "
};

TEST(ChartSeriesKindsTest, FillersReadTheirValuesInOrder) {
  using X = SeriesXType;
  // The digits in a row mostly differ, so two swapped arguments change the result. With xtNumber
  // the X comes from the third text, or from the label when that is empty: {"a", "2", "4"} gives
  // x=4, {"7", "1"} gives x=7. A Gantt point repeats its start as X, and a high-low point repeats
  // its high as value.
  const FillerCase cases[] = {
      {u"TLineSeries",
       "TrpStdSeriesHelper",
       X::xtText,
       {{u"a", u"2,5", u"", u"clRed"}},
       "v=2.5 'a' #255"},
      {u"TBarSeries",
       "TrpStdSeriesHelper",
       X::xtNumber,
       {{u"a", u"2", u"4"}, {u"7", u"1"}},
       "v=2 x=4 'a' | v=1 x=7 '7'"},
      // Y not a number gives 0; null in any letter case, or empty, a null point.
      {u"TPointSeries",
       "TrpStdSeriesHelper",
       X::xtText,
       {{u"a", u"abc"}, {u"b", u"nUlL"}, {u"c", u""}},
       "v=0 'a' | null 'b' | null 'c'"},
      {u"TDonutSeries",
       "TrpPieSeriesHelper",
       X::xtText,
       {{u"p", u"3", u"$FF00"}, {u"q", u"NULL"}},
       "v=3 'p' #65280 | null 'q'"},
      {u"TGanttSeries",
       "TrpGanttSeriesHelper",
       X::xtText,
       {{u"g", u"1", u"5", u"2", u"3"}, {u"h", u"1", u"", u"2"}},
       "v=2 x=1 start=1 end=5 next=3 'g' | null 'h'"},
      {u"TArrowSeries",
       "TrpArrowSeriesHelper",
       X::xtText,
       {{u"a", u"1", u"2", u"3", u"4", u"clBlue"}},
       "v=2 x=1 x1=3 y1=4 'a' #16711680"},
      {u"TBubbleSeries",
       "TrpBubbleSeriesHelper",
       X::xtText,
       {{u"b", u"1", u"2", u"3"}},
       "v=2 x=1 r=3 'b'"},
      {u"TRadarSeries",
       "TrpPolarSeriesHelper",
       X::xtText,
       {{u"p", u"90", u"5"}, {u"q", u"null"}},
       "v=5 x=90 'p' | null 'q'"},
      // The gauge keeps the last value only.
      {u"TGaugeSeries", "TrpGaugeSeriesHelper", X::xtText, {{u"", u"1"}, {u"", u"7"}}, "v=7 ''"},
      {u"TSmithSeries", "TrpSmithSeriesHelper", X::xtText, {{u"s", u"1", u"2"}}, "v=2 x=1 's'"},
      {u"TErrorBarSeries",
       "TrpErrorSeriesHelper",
       X::xtText,
       {{u"e", u"1", u"2", u"0.5"}},
       "v=2 x=1 te=0.5 be=0.5 'e'"},
      {u"THighLowLineSeries",
       "TrpHiLoSeriesHelper",
       X::xtText,
       {{u"h", u"1", u"9", u"3"}},
       "v=9 x=1 h=9 l=3 'h'"},
      {u"TFunnelSeries", "TrpFunnelSeriesHelper", X::xtText, {{u"f", u"4", u"6"}}, "v=4 z=6 'f'"},
      {u"TTowerSeries",
       "TrpSurfaceSeriesHelper",
       X::xtText,
       {{u"s", u"1", u"2", u"3"}},
       "v=2 x=1 z=3 's'"},
      {u"TVector3DSeries",
       "TrpVector3DSeriesHelper",
       X::xtText,
       {{u"1", u"2", u"3", u"4", u"5", u"6"}},
       "v=2 x=1 z=3 x1=4 y1=5 z1=6 ''"},
      {u"TBubble3DSeries",
       "TrpBubble3DSeriesHelper",
       X::xtText,
       {{u"b", u"1", u"2", u"3", u"4", u"clRed"}},
       "v=2 x=1 z=3 r=4 'b' #255"},
      {u"TBar3DSeries",
       "TrpBar3DSeriesHelper",
       X::xtText,
       {{u"b", u"1", u"2", u"3"}},
       "v=2 x=1 off=3 'b'"},
      // The value comes first and labels a null point.
      {u"TPolarGridSeries",
       "TrpPolarGridSeriesHelper",
       X::xtText,
       {{u"8", u"2", u"3"}, {u"9", u"", u"3"}},
       "v=8 x=2 z=3 '' | null '9'"},
      // Angle, then the label as an integer, then the radius.
      {u"TWindRoseSeries",
       "TrpPolarContourSeriesHelper",
       X::xtText,
       {{u"5", u"30", u"2"}},
       "v=5 x=30 z=2 ''"},
      {u"TOrgSeries", "TrpOrgSeriesHelper", X::xtText, {{u"o", u"1", u"2"}}, "v=2 x=1 'o'"},
      {u"TTreeMapSeries", "TrpTreeMapSeriesHelper", X::xtText, {{u"t", u"1", u"2"}}, "v=2 x=1 't'"},
      {u"TErrorPointSeries",
       "TrpErrorPointSeriesHelper",
       X::xtText,
       {{u"e", u"1", u"2", u"3", u"4", u"5", u"6", u"clRed"}, {u"f", u"1", u"2", u"3", u"4", u""}},
       "v=2 x=1 le=3 re=4 te=5 be=6 'e' #255 | null 'f'"},
      {u"TErrorPoint3DSeries",
       "TrpErrorPoint3DSeriesHelper",
       X::xtText,
       {{u"e", u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9"}},
       "v=2 x=1 z=3 le=4 re=5 te=6 be=7 fe=8 ke=9 'e'"},
      {u"TTernarySeries",
       "TrpTernarySeriesHelper",
       X::xtText,
       {{u"t", u"1", u"2", u"3", u"4", u"5"}},
       "v=2 x=1 z=3 r=4 w=5 't'"},
      {u"TEqualizerSeries",
       "TrpEqualizerSeriesHelper",
       X::xtText,
       {{u"q", u"4", u"bad"}},
       "v=4 'q'"},
      {u"TNumericGauge", "TrpNumericGaugeSeriesHelper", X::xtText, {{u"n", u"4"}}, "v=4 'n'"},
      // Classes derived from a table class or not in it take the standard filler.
      {u"TMyLineSeries", "TrpStdSeriesHelper", X::xtText, {{u"m", u"1"}}, "v=1 'm'"},
  };
  for (const FillerCase& c : cases) {
    // A new series for each case keeps points from mixing. The family is the same throughout, so
    // the class name alone can make the filler differ.
    ch::ChartSeries series(c.SeriesClass, ch::SeriesFamily::Other);
    const std::unique_ptr<SeriesHelper> helper = CreateSeriesHelper(series);
    EXPECT_EQ(core::U8(helper->ClassName()), c.Helper) << core::U8(c.SeriesClass);
    for (const auto& row : c.Rows) {
      // Declared inside the loop so that texts of a longer row do not leak into the next one. A
      // row must fit into SeriesTexts; the longest here has ten texts.
      SeriesTexts t;
      for (size_t i = 0; i < row.size(); ++i) t[i] = row[i];
      // All rows go through the same filler into one series, which is what lets the gauge case
      // show the second value replacing the first.
      helper->AddValues(series, t, c.XType);
    }
    std::string got;
    for (int32_t i = 0; i < series.Count(); ++i)
      got += (i ? " | " : "") + DescribePoint(series.Point(i));
    // Comparing the joined text also checks the number and order of the points.
    EXPECT_EQ(got, c.Points) << core::U8(c.SeriesClass);
  }
}

TEST(ChartSeriesKindsTest, DatesAndConversionErrors) {
  const platform::text::DateFormatSettings settings = platform::text::UserDateFormatSettings();
  // The date text is built with the user's own short format, because the fillers must read it back
  // under whatever settings the machine has. 46000 is a whole day number, so a format without a
  // time loses nothing.
  const String day = platform::text::FormatDateTime(settings.ShortDateFormat, 46000, settings);
  // Candles read a date and have no null rule.
  ch::ChartSeries candles(u"TCandleSeries", ch::SeriesFamily::Other);
  const auto filler = CreateSeriesHelper(candles);
  // Date, open, high, low, close, label; the close of 2 also becomes the point's value. "0,5"
  // shows a decimal comma being accepted, as the point is in the error bar case.
  SeriesTexts t{day, u"1", u"4", u"0,5", u"2", u"c"};
  filler->AddValues(candles, t, SeriesXType::xtText);
  EXPECT_EQ(DescribePoint(candles.Point(0)), "v=2 x=46000 o=1 h=4 l=0.5 c=2 'c'");
  // An empty open price: the standard filler would turn an empty value into a null point, but here
  // it has to throw.
  t[1].clear();
  EXPECT_THROW(filler->AddValues(candles, t, SeriesXType::xtText), core::ConvertException);
  EXPECT_EQ(candles.Count(), 1);  // the point before stays

  // Dates where the series or the X type asks for them.
  ch::ChartSeries line(u"TLineSeries", ch::SeriesFamily::Custom);
  // This flag governs the value text, while xtDate below governs the X text; both are needed for
  // the two dates to be read.
  line.YDateTime = true;
  CreateSeriesHelper(line)->AddValues(line, {u"l", day, day}, SeriesXType::xtDate);
  EXPECT_EQ(DescribePoint(line.Point(0)), "v=46000 x=46000 'l'");
  ch::ChartSeries gantt(u"TGanttSeries", ch::SeriesFamily::Custom);
  // Applies to the start alone: the end is still given as a plain number, "46001".
  gantt.StartDateTime = true;
  const auto ganttFiller = CreateSeriesHelper(gantt);
  // The names follow the order of the texts that AddValues takes.
  EXPECT_EQ(ganttFiller->GetParamNames(), u"Label;Start;End;Y;Next task");
  // The fifth text stays empty, which is accepted as no next task.
  ganttFiller->AddValues(gantt, {u"g", day, u"46001", u"1"}, SeriesXType::xtText);
  EXPECT_EQ(gantt.Point(0).Start, 46000);
  // The other texts are valid, so the exception can come only from "x".
  EXPECT_THROW(ganttFiller->AddValues(gantt, {u"g", day, u"2", u"1", u"x"}, SeriesXType::xtText),
               core::ConvertException);  // the next task is not an integer
  // The line still has YDateTime set, so "soon" is read as a date and throws; without the flag a
  // text that is not a number gives 0, as "abc" does above.
  EXPECT_THROW(CreateSeriesHelper(line)->AddValues(line, {u"l", u"soon"}, SeriesXType::xtText),
               core::ConvertException);
}

TEST(ChartSeriesKindsTest, SeventyKindsInTheirOrder) {
  // A sample of both ends and the places between: a kind inserted or removed early in the table
  // shifts the later numbers and fails here.
  const std::pair<int32_t, const char16_t*> kinds[] = {
      {0, u"csLine"},       {51, u"csImageBar"}, {52, u"csImagePoint"}, {57, u"csBeeSwarm"},
      {58, u"csPolarGrid"}, {68, u"csTernary"},  {69, u"csDarvas"}};
  for (const auto& [kind, name] : kinds) EXPECT_EQ(String(ChartSeriesKindName(kind)), name);
  // Valid numbers run from 0 to 69; one past the end and a negative number both give null.
  EXPECT_EQ(ChartSeriesKindAt(70), nullptr);
  EXPECT_EQ(ChartSeriesKindAt(-1), nullptr);
  EXPECT_EQ(String(ChartSeriesKindAt(69)->SeriesClass), u"TDarvasSeries");
}

}  // namespace
}  // namespace qv::report
