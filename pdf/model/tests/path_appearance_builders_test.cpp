// Line endings and figure paths: each ending's operators and extent on a line, cloud bumps
// by edge length and orientation, and the bump limit beyond which edges stay straight.
#include "pdf/model/annotations/path_appearance_builders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pdf/model/content/command_constructor.h"
#include "pdf/model/content/xobjects.h"
#include "pdf/objects/shared_types.h"

namespace qv::pdf {
namespace {

using Style = PDFAnnotationLineEndingStyle;

std::string CapText(const PDFCommandConstructor& builder) {
  const PDFBytesArray bytes = builder.Commands();
  return std::string(bytes.begin(), bytes.end());
}

std::string DrawnCap(Style style, core::PointF start, core::PointF end, float width, bool fill) {
  Ref<PDFXForm> form = MakeRef<PDFXForm>(nullptr, PDFRectangle(0, 0, 10, 10));
  PDFXFormCommandConstructor builder(form.get());
  if (auto painter = CreateCapPainter(style, width, fill)) painter->Draw(builder, start, end);
  return CapText(builder);
}

TEST(LineEndings, OperatorsAndExtentsOnAHorizontalLine) {
  struct Case {
    Style style;
    bool fill;
    const char* written;
    PDFRectangle extent;
  };
  // The ending at (0, 0) of a line to (100, 0), pen width 1.
  const Case cases[] = {
      {Style::None, false, "", {}},
      {Style::Square, false, " -2 -3 m 4 -3 l 4 3 l -2 3 l h  S", {-2, -3, 4, 3}},
      {Style::Square, true, " -2 -3 m 4 -3 l 4 3 l -2 3 l h  B", {-2, -3, 4, 3}},
      {Style::Diamond, false, " 1 -3 m 4 0 l 1 3 l -2 0 l h  S", {-2, -3, 4, 3}},
      {Style::OpenArrow, false, " 8 -4 m 1 0 l 8 4 l S", {1, -4, 8, 4}},
      {Style::ClosedArrow, true, " 8 -4 m 1 0 l 8 4 l h  B", {1, -4, 8, 4}},
      {Style::Butt, false, " 0 -3 m 0 3 l S", {0, -3, 0, 3}},
      {Style::ROpenArrow, false, " -7 -4 m 0 0 l -7 4 l S", {-7, -4, 0, 4}},
      {Style::RClosedArrow, false, " -7 -4 m 0 0 l -7 4 l h  S", {-7, -4, 0, 4}},
      {Style::Slash, false, " -4.6875 -7.5 m 4.6875 7.5 l S", {-4.6875f, -7.5f, 4.6875f, 7.5f}},
      {Style::Circle,
       true,
       " q 1 0 0 1 1 0 cm 3 0 m 3 1.656854 1.656854 3 0 3 c -1.656854 3 -3 1.656854 -3 0 c -3 "
       "-1.656854 -1.656854 -3 0 -3 c 1.656854 -3 3 -1.656854 3 0 c h  B Q",
       {-2, -3, 4, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.style));
    EXPECT_EQ(DrawnCap(c.style, {0, 0}, {100, 0}, 1, c.fill), c.written);
    if (auto painter = CreateCapPainter(c.style, 1, c.fill))
      EXPECT_TRUE(PDFRectangle::Equal(painter->CalculateBBox({0, 0}, {100, 0}), c.extent, 1e-4f));
  }
}

TEST(LineEndings, TurnedMovedAndDegenerate) {
  // A square on a diagonal stays axis-aligned, moved one pen width (2) along the line.
  auto square = CreateCapPainter(Style::Square, 2, false);
  const PDFRectangle box = square->CalculateBBox({0, 0}, {30, 40});
  EXPECT_TRUE(
      PDFRectangle::Equal(box, PDFRectangle(1.2f - 6, 1.6f - 6, 1.2f + 6, 1.6f + 6), 1e-4f));
  // The finish ending of a line to the left points back along it.
  EXPECT_EQ(DrawnCap(Style::OpenArrow, {100, 0}, {0, 0}, 1, false), " 92 4 m 99 0 l 92 -4 l S");
  // A circle whose two points coincide draws nothing, but its extent still counts.
  EXPECT_EQ(DrawnCap(Style::Circle, {5, 5}, {5, 5}, 1, false), "");
  auto circle = CreateCapPainter(Style::Circle, 1, false);
  EXPECT_TRUE(
      PDFRectangle::Equal(circle->CalculateBBox({5, 5}, {5, 5}), PDFRectangle(2, 2, 8, 8), 1e-4f));
}

// Whether every control point of the cloud stands outside the square (0, 0)-(10, 10) or on
// its edge, and at least one bump bulges out below the first edge.
void ExpectBumpsOutside(const std::vector<core::PointF>& square) {
  PDFPathAnnotationAppearanceCloudyLineBuilder builder(square, 3);
  const PDFGraphicsPath& path = builder.Build();
  ASSERT_GT(path.SegmentCount(), 0);
  EXPECT_TRUE(path.IsClosed());
  bool below = false;
  for (int32_t i = 0; i < path.SegmentCount(); ++i) {
    const PDFGraphicsPathSegment segment = path.GetSegment(i);
    for (const core::PointF p : {segment.ControlPoint1, segment.ControlPoint2}) {
      const bool inside = p.X > 1e-4f && p.X < 10 - 1e-4f && p.Y > 1e-4f && p.Y < 10 - 1e-4f;
      EXPECT_FALSE(inside) << p.X << " " << p.Y;
      below = below || p.Y < 0;
    }
  }
  EXPECT_TRUE(below);
  EXPECT_TRUE(PDFRectangle::Equal(builder.GetBBox(), PDFRectangle(-3, -3, 13, 13), 1e-4f));
}

TEST(CloudyEdges, BumpsByLengthAndOutwardsEitherWay) {
  PDFPathAnnotationAppearanceCloudyLineBuilder builder({{0, 0}, {12, 0}, {12, 4}}, 5);
  EXPECT_EQ(builder.GetPoints({0, 0}, {12, 0}).size(), 6u);
  EXPECT_TRUE(builder.GetPoints({0, 0}, {4, 0}).empty());
  EXPECT_TRUE(builder.GetPoints({3, 3}, {3, 3}).empty());
  ExpectBumpsOutside({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  ExpectBumpsOutside({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
}

TEST(CloudyEdges, BumpCountOfHugeEdges) {
  EXPECT_EQ(PDFPathAnnotationAppearanceCloudyLineBuilder::BumpCount({{0, 0}, {12, 0}}, 5), 4);
  EXPECT_GT(PDFPathAnnotationAppearanceCloudyLineBuilder::BumpCount({{0, 0}, {1e9f, 0}}, 5),
            PDFPathAnnotationAppearanceCloudyLineBuilder::kMaxBumps);
}

TEST(StraightEdges, PathAndExtent) {
  PDFPathAnnotationAppearanceLineBuilder open({{0, 0}, {100, 0}, {50, 20}}, false);
  const PDFGraphicsPath& path = open.Build();
  EXPECT_EQ(path.SegmentCount(), 2);
  EXPECT_FALSE(path.IsClosed());
  EXPECT_TRUE(PDFRectangle::Equal(open.GetBBox(), PDFRectangle(0, 0, 100, 20), 1e-4f));
}

}  // namespace
}  // namespace qv::pdf
