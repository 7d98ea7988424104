// The chart classes' registration module: the value type, the enumerations and the
// classes, with the members of series; everything else of a chart is reached through
// published properties.
#include "reports/script/library/chart_classes.h"

#include "platform/charts/chart.h"
#include "reports/foundation/variant_rules.h"
#include "reports/script/script.h"

namespace qv::script::library {

namespace chart_classes {

namespace fd = report::foundation;
namespace ch = platform::charts;
using Params = std::vector<Variant>;

// Describes the chart layer to a script by constructing a ChartClassesModule for it: the value
// type first, then the enumerations, then the classes. Plain classes come from tables of names,
// while TChartSeries and TCustomBarSeries are registered between those tables because they carry
// members. The order keeps an ancestor registered here ahead of the classes derived from it. A
// script's call or property access goes through Series, which checks the object, and then on to
// the platform series. RegisterChartClasses only supplies the routine that builds the module for a
// script.
struct EnumEntry {
  const char16_t* Type;
  // One comma-separated list. Adjacent literals in a row are joined by the compiler, so a piece
  // that continues on the next line must end with its comma.
  const char16_t* Names;
};

// The names are plain text, so the compiler does not tie them to the platform's own enumerations;
// a new row needs no other change, as the constructor walks the whole table.
constexpr EnumEntry kEnums[] = {
    {u"TLegendStyle", u"lsAuto, lsSeries, lsValues, lsLastValues"},
    {u"TLegendAlignment", u"laLeft, laRight, laTop, laBottom"},
    {u"TLegendTextStyle",
     u"ltsPlain, ltsLeftValue, ltsRightValue, ltsLeftPercent, ltsRightPercent, ltsXValue"},
    {u"TChartListOrder", u"loNone, loAscending, loDescending"},
    {u"TGradientDirection", u"gdTopBottom, gdBottomTop, gdLeftRight, gdRightLeft"},
    {u"TSeriesMarksStyle",
     u"smsValue, smsPercent, smsLabel, smsLabelPercent, smsLabelValue, smsLegend, "
     u"smsPercentTotal, smsLabelPercentTotal, smsXValue"},
    {u"TAxisLabelStyle", u"talAuto, talNone, talValue, talMark, talText"},
    {u"THorizAxis", u"aTopAxis, aBottomAxis"},
    {u"TVertAxis", u"aLeftAxis, aRightAxis"},
    {u"TTeeBackImageMode", u"pbmStretch, pbmTile, pbmCenter"},
    {u"TPanningMode", u"pmNone, pmHorizontal, pmVertical, pmBoth"},
    {u"TSeriesPointerStyle",
     u"psRectangle, psCircle, psTriangle, psDownTriangle, psCross, psDiagCross, psStar, "
     u"psDiamond, psSmallDot"},
    {u"TMultiArea", u"maNone, maStacked, maStacked100"},
    {u"TMultiBar", u"mbNone, mbSide, mbStacked, mbStacked100"},
    {u"TBarStyle",
     u"bsRectangle, bsPyramid, bsInvPyramid, bsCilinder, bsEllipse, bsArrow, bsRectGradient"},
    {u"TPenEndStyle", u"esRound, esSquare, esFlat"},
    // Registered once more with the names and ordinals of the graphics bindings.
    {u"TPenMode",
     u"pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot, "
     u"pmMergeNotPen, pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor, pmNotXor"},
    {u"TPenStyle", u"psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame"},
};

// Pairs of class and ancestor without members of their own. TCustomChartLegend has to stay ahead
// of TChartLegend, which derives from it.
constexpr const char16_t* kClasses[][2] = {
    {u"TChartValueList", u"TPersistent"}, {u"TChartAxisTitle", u"TPersistent"},
    {u"TChartAxis", u"TPersistent"},      {u"TCustomChartLegend", u"TPersistent"},
    {u"TChartLegend", u"TCustomChartLegend"}, {u"TSeriesMarks", u"TPersistent"},
    {u"TTeeGradient", u"TPersistent"},    {u"TChartWall", u"TPersistent"},
    {u"TTeeBrush", u"TBrush"},            {u"TChartTitle", u"TPersistent"},
    {u"TView3DOptions", u"TPersistent"},  {u"TTeePen", u"TComponent"}};

// Derived directly or indirectly from TChartSeries, except for the pointer class, so this table is
// registered after it.
constexpr const char16_t* kSeriesClasses[][2] = {
    {u"TSeriesPointer", u"TPersistent"}, {u"TCustomSeries", u"TChartSeries"},
    {u"TLineSeries", u"TCustomSeries"},  {u"TPointSeries", u"TCustomSeries"},
    {u"TAreaSeries", u"TCustomSeries"},  {u"TArrowSeries", u"TCustomSeries"}};

// Kept apart from the table above because the bar series need TCustomBarSeries, which is
// registered between the two.
constexpr const char16_t* kLaterClasses[][2] = {
    {u"TBarSeries", u"TCustomBarSeries"},    {u"THorizBarSeries", u"TCustomBarSeries"},
    {u"TCircledSeries", u"TChartSeries"},    {u"TPieSeries", u"TCircledSeries"},
    {u"TFastLineSeries", u"TChartSeries"},   {u"TCustomChart", u"TWinControl"},
    {u"TChart", u"TCustomChart"},            {u"TSeriesPointerItems", u"TSeriesPointer"}};

// A null instance fails the cast as well and raises the same error, so the reference answered is
// to a live series object.
ch::ChartSeries& Series(HostObject* instance) {
  auto* s = dynamic_cast<ch::ChartSeries*>(instance);
  if (!s) throw core::Exception(u"Invalid class typecast");
  return *s;
}

// The body is captured by value, since the event outlives this call. It gets the checked series
// and the argument list, and must answer a Variant even for a procedure, hence the zero results
// below.
template <typename F>
void SeriesMethod(ClassVariable& c, const char16_t* syntax, F body) {
  c.AddMethod(syntax, CallMethodEvent([body](HostObject* instance, const String&, const String&,
                                             Params& p) -> Variant {
                return body(Series(instance), p);
              }));
}

class ChartClassesModule : public RTTIModule {
 public:
  // All the work happens here, once for each module built; there is no later step.
  explicit ChartClassesModule(Script& s) : RTTIModule(s) {
    s.AddType(u"TChartValue", VarType::fvtFloat);
    for (const EnumEntry& e : kEnums) s.AddEnum(e.Type, e.Names);
    for (const auto& c : kClasses) s.AddClass(c[0], c[1]);
    // Members are bound only when a class comes back; on null the series members are skipped and
    // registration goes on.
    if (ClassVariable* c = s.AddClass(u"TChartSeries", u"TComponent")) {
      SeriesMethod(*c, u"procedure Clear", [](ch::ChartSeries& s, Params&) {
        s.Clear();
        return Variant(0);
      });
      // The index is read as 64 bits and narrowed to 32; a call without an argument uses index 0.
      SeriesMethod(*c, u"procedure Delete(Index: Integer)", [](ch::ChartSeries& s, Params& p) {
        s.Delete(static_cast<int32_t>(p.empty() ? 0 : fd::VarToInt64(p[0])));
        return Variant(0);
      });
      SeriesMethod(*c, u"function Count: Integer",
                   [](ch::ChartSeries& s, Params&) { return Variant(s.Count()); });
      SeriesMethod(*c,
                   u"procedure Add(const AValue: Double; const ALabel: String; AColor: TColor)",
                   [](ch::ChartSeries& s, Params& p) {
                     // Arguments that were not passed get defaults by position: with only 5 given,
                     // the series receives 5, an empty label and the colour 0x1FFFFFFF.
                     s.Add(p.size() > 0 ? fd::VarToDouble(p[0]) : 0,
                           p.size() > 1 ? fd::VarToText(p[1]) : String(),
                           p.size() > 2 ? static_cast<uint32_t>(fd::VarToInt64(p[2])) : 0x1FFFFFFF);
                     return Variant(0);
                   });
      c->AddProperty(
          u"Active", u"Boolean",
          GetValueEvent([](HostObject* o, const String&, const String&) {
            return Variant(Series(o).Active());
          }),
          SetValueEvent([](HostObject* o, const String&, const String&, const Variant& v) {
            Series(o).SetActive(fd::VarToBool(v));
          }));
    }
    for (const auto& c : kSeriesClasses) s.AddClass(c[0], c[1]);
    // Title is bound at this level, yet its accessors need only a ChartSeries, because they use
    // the same cast as the other members.
    if (ClassVariable* c = s.AddClass(u"TCustomBarSeries", u"TChartSeries"))
      c->AddProperty(
          u"Title", u"String",
          GetValueEvent([](HostObject* o, const String&, const String&) {
            return Variant(Series(o).Title());
          }),
          SetValueEvent([](HostObject* o, const String&, const String&, const Variant& v) {
            Series(o).SetTitle(fd::VarToText(v));
          }));
    for (const auto& c : kLaterClasses) s.AddClass(c[0], c[1]);
  }
};

}  // namespace chart_classes

void RegisterChartClasses() {
  // Only the address matters, not the value: a static has one address for the whole process, so it
  // can serve as the module's identity.
  static const char key = 0;
  AddRTTIModule(&key,
                [](Script& s) { return std::make_unique<chart_classes::ChartClassesModule>(s); });
}

}  // namespace qv::script::library
