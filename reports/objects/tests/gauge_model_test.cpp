// The gauge model: angles as written, the circle's geometry, labels and ticks per scale
// (the last label on a full circle, a zero step, steps the values cannot resolve), the
// range clamps, the wheel and drags of an interval.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/graphics/canvas_image.h"
#include "reports/objects/gauge_model.h"

namespace qv::report {
namespace {

// An image canvas that also keeps the texts drawn and counts the lines drawn in the tick
// colour.
class RecordingGaugeCanvas : public platform::graphics::ImageCanvas {
 public:
  RecordingGaugeCanvas() : ImageCanvas(240, 160) {}
  void TextOut(int32_t x, int32_t y, core::StringView text) override {
    Texts.emplace_back(text);
    ImageCanvas::TextOut(x, y, text);
  }
  void LineTo(int32_t x, int32_t y) override {
    if (GetPen().Color == kTickColor) ++Lines;
    ImageCanvas::LineTo(x, y);
  }
  static constexpr uint32_t kTickColor = 0x0000FF;
  std::vector<String> Texts;
  int32_t Lines = 0;
};

TEST(GaugeModelTest, AngleIsKeptWithinOneTurn) {
  const std::pair<int32_t, int32_t> cases[] = {{0, 360}, {-90, 270}, {720, 360}, {30, 30}};
  for (const auto& [written, read] : cases) {
    Gauge g;
    g.SetAngle(written);
    EXPECT_EQ(g.Angle(), read) << written;
  }
}

TEST(GaugeModelTest, AHalfCircleSitsOnItsCentreLine) {
  Gauge g;
  g.SetKind(GaugeKind::gkCircle);
  g.SetAngle(180);
  GaugeCoordinateConverter& cc = g.Converter();
  cc.Init({0, 0, 200, 150}, {10, 12});
  EXPECT_DOUBLE_EQ(static_cast<double>(cc.Radius()), 90);  // min(100 - 10, 150 - 12)
  const Ray lo = cc.ScreenRay(0), hi = cc.ScreenRay(100), mid = cc.ScreenRay(50);
  EXPECT_NEAR(static_cast<double>(lo.FP.Y), static_cast<double>(cc.Center().Y), 1e-9);
  EXPECT_NEAR(static_cast<double>(hi.FP.Y), static_cast<double>(cc.Center().Y), 1e-9);
  EXPECT_NEAR(static_cast<double>(lo.FP.X), 10, 1e-9);  // the minimum on the left
  EXPECT_NEAR(static_cast<double>(hi.FP.X), 190, 1e-9);
  EXPECT_NEAR(static_cast<double>(mid.FP.Y), 12, 1e-9);  // the middle at the top
  const Ray at25 = cc.ScreenRay(25);
  EXPECT_NEAR(static_cast<double>(cc.Value(at25.FP.X, at25.FP.Y)), 25, 1e-9);
}

TEST(GaugeModelTest, LabelsAndTicksPerScale) {
  struct Case {
    GaugeKind Kind;
    int32_t Angle;
    long double Minimum, Maximum, Step;
    const char* Labels;  // the major scale's labels
    int32_t Ticks;
  };
  const Case cases[] = {
      {GaugeKind::gkCircle, 360, 0, 100, 25, "0 25 50 75", 5},  // the last would meet the first
      {GaugeKind::gkCircle, 330, 0, 100, 25, "0 25 50 75 100", 5},
      {GaugeKind::gkHorizontal, 180, 0, 100, 0, "0 100", 2},  // a zero step: both ends
      // Steps the values cannot resolve, and an empty range without a step, still end.
      {GaugeKind::gkHorizontal, 180, 1e17L, 2e17L, 1, "", kGaugeMaxTicks},
      {GaugeKind::gkVertical, 180, 5, 5, 0, "", kGaugeMaxTicks},
  };
  for (const Case& c : cases) {
    Gauge g;
    g.SetKind(c.Kind);
    g.SetAngle(c.Angle);
    g.SetMaximum(c.Maximum);
    g.SetMinimum(c.Minimum);
    g.SetMajorStep(c.Step);
    g.MinorScale().SetVisible(false);
    g.MajorScale().Ticks().SetColor(RecordingGaugeCanvas::kTickColor);
    if (c.Ticks == kGaugeMaxTicks) g.MajorScale().SetVisibleDigits(false);
    g.SetXYScales(false, 1, 1);
    RecordingGaugeCanvas canvas;
    g.Draw(canvas, {0, 0, 240, 160});
    std::string labels;
    for (const String& t : canvas.Texts) labels += (labels.empty() ? "" : " ") + core::U8(t);
    EXPECT_EQ(labels, c.Labels) << static_cast<int>(c.Kind) << " " << c.Angle;
    EXPECT_EQ(canvas.Lines, c.Ticks) << static_cast<int>(c.Kind) << " " << c.Angle;
  }
}

TEST(GaugeModelTest, RangeClampsAndPointerKinds) {
  Gauge g;
  g.SetCurrentValue(80);
  g.SetMaximum(50);
  EXPECT_EQ(g.CurrentValue(), 50);
  g.SetMaximum(-1);  // below the minimum: ignored
  EXPECT_EQ(g.Maximum(), 50);
  g.SetCurrentValue(60);  // outside the range: ignored
  EXPECT_EQ(g.CurrentValue(), 50);
  g.SetMinimum(55);  // above the maximum: ignored
  EXPECT_EQ(g.Minimum(), 0);

  int updates = 0;
  g.OnUpdateOI = [&updates] { ++updates; };
  g.Pointer().SetColor(0x123456);
  g.SetPointerKind(GaugePointerKind::pkDiamond);
  EXPECT_EQ(g.Pointer().ClassName(), u"TDiamondPointer");
  EXPECT_EQ(g.Pointer().Color(), 0x123456u);
  EXPECT_EQ(updates, 1);
  Gauge copy;
  copy.Assign(g);
  EXPECT_EQ(copy.PointerKind(), GaugePointerKind::pkDiamond);
  EXPECT_EQ(copy.CurrentValue(), 50);
}

TEST(GaugeModelTest, IntervalWheelAndDrags) {
  IntervalGauge g;
  g.SetXYScales(false, 1, 1);
  RecordingGaugeCanvas canvas;
  g.Draw(canvas, {0, 0, 240, 160});  // the scale 200 pixels wide: 2 per unit
  EXPECT_TRUE(g.DoMouseWheel(120));
  EXPECT_EQ(g.StartValue(), 34);
  EXPECT_EQ(g.EndValue(), 68);
  g.SetEndValue(100);
  g.SetStartValue(99);
  EXPECT_FALSE(g.DoMouseWheel(120));
  EXPECT_EQ(g.StartValue(), 99);

  // A press midway between the ends moves the start.
  g.SetStartValue(20);
  g.SetEndValue(60);
  const auto xOf = [&g](long double v) {
    return static_cast<int32_t>(g.Converter().ScreenRay(v).FP.X);
  };
  const int32_t y = static_cast<int32_t>(g.Converter().ScreenRay(0).FP.Y);
  EXPECT_TRUE(g.DoMouseDown(xOf(40), y, true));
  EXPECT_EQ(g.Selected(), SelectedPointer::spStart);
  EXPECT_EQ(g.StartValue(), 40);
  EXPECT_TRUE(g.DoMouseMove(xOf(70), y, true));  // the start stops at the end
  EXPECT_EQ(g.StartValue(), 60);
  EXPECT_TRUE(g.DoMouseUp(xOf(70), y, true));
  EXPECT_EQ(g.Selected(), SelectedPointer::spNo);
  EXPECT_EQ(g.EndValue(), 60);
  EXPECT_FALSE(g.DoMouseMove(xOf(10), y, true));  // no drag runs
  EXPECT_EQ(g.StartValue(), 60);
}

}  // namespace
}  // namespace qv::report
