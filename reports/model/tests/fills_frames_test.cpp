// Fills and frames drawn on small image surfaces, checked pixel by pixel, and their
// prepared-page attributes.
#include <gtest/gtest.h>

#include "platform/graphics/canvas_image.h"
#include "reports/model/views/fills_frames.h"

namespace qv::report {
namespace {

namespace pg = platform::graphics;

constexpr uint32_t kFfRed = 0x0000FF;
constexpr uint32_t kFfBlue = 0xFF0000;
constexpr uint32_t kFfWhite = 0xFFFFFF;

// A row or column as letters: R red, B blue, K black, '.' white, '#' anything else.
char FfLetter(uint32_t c) {
  switch (c) {
    case kFfRed:
      return 'R';
    case kFfBlue:
      return 'B';
    case 0:
      return 'K';
    case kFfWhite:
      return '.';
    default:
      return '#';
  }
}
std::string FfRow(pg::ImageCanvas& c, int32_t y, int32_t from, int32_t to) {
  std::string s;
  for (int32_t x = from; x < to; ++x) s += FfLetter(c.Pixel(x, y));
  return s;
}
std::string FfColumn(pg::ImageCanvas& c, int32_t x, int32_t from, int32_t to) {
  std::string s;
  for (int32_t y = from; y < to; ++y) s += FfLetter(c.Pixel(x, y));
  return s;
}

TEST(FillsTest, BrushFills) {
  pg::ImageCanvas canvas(12, 12);
  BrushFill none;  // clNone and solid: nothing at all
  none.Draw(canvas, 0, 0, 12, 12, 1, 1);
  EXPECT_EQ(FfRow(canvas, 5, 0, 12), "............");
  BrushFill red;
  red.BackColor = kFfRed;
  red.Draw(canvas, 2, 2, 6, 4, 1, 1);
  EXPECT_EQ(FfRow(canvas, 2, 0, 8), "..RRRR..");
  EXPECT_EQ(FfColumn(canvas, 3, 0, 6), "..RR..");
  BrushFill hatch;
  hatch.Style = BrushStyle::Vertical;
  hatch.ForeColor = kFfBlue;
  hatch.Draw(canvas, 0, 8, 12, 12, 1, 1);
  EXPECT_EQ(FfRow(canvas, 9, 0, 12), "B.......B...");
}

TEST(FillsTest, GradientsRunFromStartToEnd) {
  GradientFill g;
  g.StartColor = kFfWhite;
  g.EndColor = 0;
  EXPECT_EQ(g.GetColor(), 0x808080u);
  pg::ImageCanvas canvas(256, 5);
  g.Draw(canvas, 0, 0, 256, 5, 1, 1);
  EXPECT_EQ(canvas.Pixel(0, 2), kFfWhite);
  EXPECT_EQ(canvas.Pixel(255, 2), 0u);
  EXPECT_EQ(canvas.Pixel(128, 4), 0x7F7F7Fu);
  // Centred vertically over an odd height: the middle row is painted from both halves
  // in the end colour, the edges in the start colour.
  g.Style = GradientStyle::VertCenter;
  g.StartColor = kFfRed;
  g.EndColor = kFfBlue;
  pg::ImageCanvas odd(4, 5);
  g.Draw(odd, 0, 0, 4, 5, 1, 1);
  EXPECT_EQ(odd.Pixel(1, 0), kFfRed);
  EXPECT_EQ(odd.Pixel(1, 4), kFfRed);
  EXPECT_EQ(odd.Pixel(1, 2), kFfBlue);
  EXPECT_EQ(odd.Pixel(1, 1), odd.Pixel(1, 3));
  // A one-pixel band keeps the start colour.
  pg::ImageCanvas thin(4, 1);
  g.Draw(thin, 0, 0, 4, 1, 1, 1);
  EXPECT_EQ(thin.Pixel(0, 0), kFfRed);
  // Elliptic and rectangular gradients stay inside the rectangle and end at the centre.
  for (GradientStyle style : {GradientStyle::Elliptic, GradientStyle::Rectangle}) {
    g.Style = style;
    pg::ImageCanvas box(40, 40);
    g.Draw(box, 10, 10, 30, 30, 1, 1);
    EXPECT_EQ(box.Pixel(9, 20), kFfWhite);
    EXPECT_EQ(box.Pixel(30, 20), kFfWhite);
    EXPECT_NE(box.Pixel(20, 20), kFfWhite);
  }
}

TEST(FillsTest, GlassFills) {
  GlassFill glass;
  glass.Color = kFfRed;
  glass.Blend = 1;
  EXPECT_EQ(glass.BlendColor(), kFfWhite);
  pg::ImageCanvas canvas(4, 6);
  glass.Draw(canvas, 0, 0, 4, 6, 1, 1);
  EXPECT_EQ(FfColumn(canvas, 1, 0, 6), "...RRR");
  glass.Orientation = GlassFillOrientation::VerticalMirror;
  glass.Draw(canvas, 0, 0, 4, 6, 1, 1);
  EXPECT_EQ(FfRow(canvas, 0, 0, 4), "RR..");
  glass.Blend = 0.5;
  EXPECT_EQ(glass.BlendColor(), 0x8080FFu);
  EXPECT_EQ(glass.HatchColor(), 0x7A7AF9u);
  GlassFill clear;
  clear.Color = kClNone;
  pg::ImageCanvas untouched(2, 2);
  clear.Draw(untouched, 0, 0, 2, 2, 1, 1);
  EXPECT_EQ(FfRow(untouched, 0, 0, 2), "..");
}

TEST(FillsTest, FillTypesAndDifferences) {
  EXPECT_EQ(GetFillType(CreateFill(FillType::Glass).get()), FillType::Glass);
  EXPECT_EQ(GetFillType(CreateFill(FillType::Gradient).get()), FillType::Gradient);
  EXPECT_EQ(GetFillType(nullptr), FillType::Brush);
  BrushFill a, b;
  a.BackColor = 255;
  EXPECT_EQ(a.Diff(&b, u"Fill"), u" Fill.BackColor=\"255\"");
  GradientFill g;
  EXPECT_EQ(a.Diff(&g, u"Fill"), u" Fill.BackColor=\"255\" Fill.ForeColor=\"0\" Fill.Style=\"0\"");
  GlassFill x, y;
  x.Blend = 0.25;
  x.Hatch = true;
  EXPECT_EQ(x.Diff(&y, u"Fill"), u" Fill.Blend=\"0.25\" Fill.Hatch=\"1\"");
}

TEST(FramesTest, SidesByStyle) {
  struct Case {
    const char* Name;
    FrameStyle Style;
    long double Width;
    FrameTypes Sides;
    bool Column;  // inspect a column (else a row)
    int32_t At;
    const char* Expected;  // pixels 0..15 of that row or column
  } cases[] = {
      {"solid width 1, left side alone", FrameStyle::Solid, 1,
       FrameTypes{}.Include(FrameType::Left), true, 4, "....KKKKKKKKK..."},
      {"solid width 3 pulled in without neighbours", FrameStyle::Solid, 3,
       FrameTypes{}.Include(FrameType::Left), true, 4, "....KKKKKKKKK..."},
      {"solid width 3 fills the corners with neighbours", FrameStyle::Solid, 3,
       FrameTypes{}.Include(FrameType::Left).Include(FrameType::Top).Include(FrameType::Bottom),
       true, 3, "...KKKKKKKKKKK.."},
      {"dashes run along a top line", FrameStyle::Dot, 1, FrameTypes{}.Include(FrameType::Top),
       false, 4, "....KKK...KK...."},
  };
  for (const Case& c : cases) {
    pg::ImageCanvas canvas(16, 16);
    Frame frame;
    frame.SetTyp(c.Sides);
    frame.SetStyle(c.Style);
    frame.SetWidth(c.Width);
    frame.Draw(canvas, 4, 4, 12, 12, 1, 1);
    EXPECT_EQ(c.Column ? FfColumn(canvas, c.At, 0, 16) : FfRow(canvas, c.At, 0, 16), c.Expected)
        << c.Name;
  }
}

TEST(FramesTest, DoubleLinesMeetAsDoubleCorners) {
  pg::ImageCanvas canvas(40, 40);
  Frame frame;
  frame.SetTyp(
      FrameTypes{}.Include(FrameType::Left).Include(FrameType::Top).Include(FrameType::Bottom));
  frame.SetStyle(FrameStyle::Double);
  frame.SetWidth(2);
  frame.SetColor(kFfBlue);
  frame.LeftLine().SetColor(kFfRed);
  frame.Draw(canvas, 10, 10, 30, 30, 1, 1);
  // A single line of width 2 would cover rows 9..30. The outer stroke (columns 7 and 8)
  // runs from 7 to 32 under the outer strokes of the top and bottom lines; the inner
  // one (columns 11 and 12) from 11 to 28 under their inner strokes, so rows 9 and 10
  // and 29 and 30 stay free between the strokes.
  EXPECT_EQ(FfColumn(canvas, 8, 0, 40), ".......BBRRRRRRRRRRRRRRRRRRRRRRBB.......");
  EXPECT_EQ(FfColumn(canvas, 12, 0, 40), ".......BB..BBRRRRRRRRRRRRRRBB..BB.......");
  EXPECT_EQ(canvas.Pixel(9, 20), kFfWhite);
}

TEST(FramesTest, NoColourDrawsOnlyTheShadow) {
  pg::ImageCanvas canvas(20, 20);
  Frame frame;
  frame.SetTyp(FrameTypes::FromBits(15));
  frame.SetColor(kClNone);
  frame.LeftLine().SetColor(kFfRed);
  frame.SetDropShadow(true);
  frame.SetShadowColor(kFfBlue);
  frame.Draw(canvas, 2, 2, 12, 12, 1, 1);
  EXPECT_EQ(FfColumn(canvas, 2, 0, 20), "....................");
  EXPECT_EQ(FfRow(canvas, 8, 10, 18), "..BBBB..");
  EXPECT_EQ(FfColumn(canvas, 13, 0, 18), "......BBBBBBBBBB..");
}

TEST(FramesTest, FrameSettersAndDifferences) {
  Frame frame;
  frame.SetWidth(3);
  for (FrameLine* l :
       {&frame.LeftLine(), &frame.TopLine(), &frame.RightLine(), &frame.BottomLine()}) {
    EXPECT_EQ(l->Width(), 3);
    EXPECT_FALSE(l->IsWidthStored());
  }
  Frame dict;
  EXPECT_EQ(frame.Diff(dict), u" Frame.Width=\"3\"");
  frame.TopLine().SetWidth(5);
  EXPECT_EQ(frame.Diff(dict), u" Frame.Width=\"3\" Frame.TopLine.Width=\"5\"");
  Frame other;
  other.LeftLine().SetColor(255);
  EXPECT_EQ(other.Diff(dict), u" Frame.LeftLine.Color=\"255\"");
  other.SetTyp(FrameTypes{}.Include(FrameType::Left).Include(FrameType::Bottom));
  other.SwapLeftRight();
  EXPECT_EQ(other.Typ().Bits(), 2u | 8u);
  EXPECT_EQ(other.RightLine().Color(), 255u);
  Frame copy;
  copy.Assign(other);
  EXPECT_EQ(copy.Diff(other), u"");
}

// Each attribute changed alone is written, under its own name and no other.
TEST(FramesTest, EachChangedAttributeAloneIsWritten) {
  struct Case {
    void (*Change)(Frame&);
    const char16_t* Diff;
  };
  const Case cases[] = {
      {[](Frame& f) { f.SetColor(255); }, u" Frame.Color=\"255\""},
      // A line that no longer follows the frame's new colour keeps its own.
      {[](Frame& f) {
         f.SetColor(255);
         f.LeftLine().SetColor(7);
       },
       u" Frame.Color=\"255\" Frame.LeftLine.Color=\"7\""},
      {[](Frame& f) { f.SetDropShadow(true); }, u" Frame.DropShadow=\"1\""},
      {[](Frame& f) { f.SetShadowColor(255); }, u" Frame.ShadowColor=\"255\""},
      {[](Frame& f) { f.SetShadowWidth(6); }, u" Frame.ShadowWidth=\"6\""},
      {[](Frame& f) { f.SetTyp(FrameTypes::FromBits(5)); }, u" Frame.Typ=\"5\""},
      {[](Frame& f) { f.SetWidth(2); }, u" Frame.Width=\"2\""},
      {[](Frame& f) { f.BottomLine().SetStyle(FrameStyle::Dot); },
       u" Frame.BottomLine.Style=\"2\""},
      {[](Frame& f) { f.RightLine().SetWidth(2); }, u" Frame.RightLine.Width=\"2\""},
      {[](Frame& f) { f.TopLine().SetColor(7); }, u" Frame.TopLine.Color=\"7\""},
  };
  const Frame source;
  for (const Case& c : cases) {
    Frame frame;
    EXPECT_EQ(frame.Diff(source), u"");
    c.Change(frame);
    EXPECT_EQ(frame.Diff(source), c.Diff);
  }
}

}  // namespace
}  // namespace qv::report
