// The gradient object: the strips at the edges of a 100-pixel rectangle, uniform fills of
// equal colours in every pattern, the halfway colour and the frame over the gradient, the
// template's attributes read back, and the designer's palette entry.
#include <gtest/gtest.h>

#include <memory>

#include "core/stream.h"
#include "platform/graphics/canvas_image.h"
#include "reports/model/pages/page.h"
#include "reports/model/template/report.h"
#include "reports/model/tree/object_registry.h"
#include "reports/objects/gradient_view.h"

namespace qv::report {
namespace {

struct GradientOnPage {
  Report report;
  ReportPage* page = new ReportPage(&report);
  GradientView* view = new GradientView(page);
  GradientOnPage() {
    page->SetName(u"Page1");
    view->SetName(u"Gradient1");
    view->SetBounds(0, 0, 100, 20);
  }
  // Draws at scale 1 and answers the pixel at (dx, dy) from the object's top-left.
  std::unique_ptr<platform::graphics::ImageCanvas> Drawn() {
    auto canvas = std::make_unique<platform::graphics::ImageCanvas>(140, 140);
    view->Draw(*canvas, 1, 1, 10, 10);
    return canvas;
  }
};

uint32_t Grey(int32_t v) {
  return static_cast<uint32_t>(v) * 0x010101u;
}

TEST(GradientViewTest, EdgeStripsOfAHundredPixels) {
  GradientOnPage g;
  g.view->BeginColor = 0;
  g.view->EndColor = 0xFFFFFF;
  auto c = g.Drawn();
  const core::Rect r = g.view->PixelRect();
  ASSERT_EQ(r.Right - r.Left, 100);
  // Strips 0 and 255 are empty: the edge columns have steps 1 and 254.
  EXPECT_EQ(c->Pixel(r.Left, r.Top + 5), Grey(1));
  EXPECT_EQ(c->Pixel(r.Right - 1, r.Top + 5), Grey(254));
  EXPECT_EQ(c->Pixel(r.Right, r.Top + 5), 0xFFFFFFu);  // nothing past the rectangle
  g.view->Style = GradientStyle::Vertical;
  g.view->SetBounds(0, 0, 20, 100);
  c = g.Drawn();
  const core::Rect v = g.view->PixelRect();
  EXPECT_EQ(c->Pixel(v.Left + 5, v.Top), Grey(1));
  EXPECT_EQ(c->Pixel(v.Left + 5, v.Bottom - 1), Grey(254));
  // The centre patterns: the edges have the begin colour, the middle the end colour.
  g.view->Style = GradientStyle::VertCenter;
  c = g.Drawn();
  EXPECT_EQ(c->Pixel(v.Left + 5, v.Top), Grey(0));
  EXPECT_EQ(c->Pixel(v.Left + 5, v.Bottom - 1), Grey(0));
  EXPECT_EQ(c->Pixel(v.Left + 5, v.Top + 50), Grey(255));
}

TEST(GradientViewTest, EqualColoursFillUniformlyInEveryPattern) {
  for (GradientStyle style :
       {GradientStyle::Horizontal, GradientStyle::Vertical, GradientStyle::Elliptic,
        GradientStyle::Rectangle, GradientStyle::VertCenter, GradientStyle::HorizCenter}) {
    GradientOnPage g;
    g.view->BeginColor = g.view->EndColor = 0x336699;
    g.view->Style = style;
    auto c = g.Drawn();
    const core::Rect r = g.view->PixelRect();
    // The patterns with a clear pen leave the last column and row to the background.
    const bool shrunk = style == GradientStyle::Elliptic || style == GradientStyle::Rectangle;
    int32_t other = 0;
    for (int32_t y = r.Top + 1; y < r.Bottom - (shrunk ? 2 : 1); ++y)
      for (int32_t x = r.Left + 1; x < r.Right - (shrunk ? 2 : 1); ++x)
        other += c->Pixel(x, y) != 0x336699u;
    EXPECT_EQ(other, 0) << static_cast<int>(style);
  }
}

TEST(GradientViewTest, HalfwayColourFrameAndTemplate) {
  RegisterGradientObject();  // as the program does, for the template reader
  GradientOnPage g;
  g.view->BeginColor = 0xFFFFFF;
  g.view->EndColor = 0;
  EXPECT_EQ(g.view->GradientColor(), 0x808080u);
  // The frame is drawn over the gradient.
  g.view->GetFrame().SetTyp(FrameTypes::FromBits(15));
  g.view->GetFrame().SetColor(0x0000FF);
  auto c = g.Drawn();
  const core::Rect r = g.view->PixelRect();
  EXPECT_EQ(c->Pixel(r.Left, r.Top + 10), 0x0000FFu);
  EXPECT_NE(c->Pixel(r.Left + 50, r.Top + 10), 0x0000FFu);

  g.view->BeginColor = 0x102030;
  g.view->EndColor = 0x405060;
  g.view->Style = GradientStyle::HorizCenter;
  core::MemoryStream saved;
  g.report.SaveToStream(saved);
  const std::string text(saved.Data().begin(), saved.Data().end());
  EXPECT_NE(text.find("Color=\""), std::string::npos) << text;  // always written
  saved.Seek(0, core::SeekOrigin::Begin);
  Report read;
  read.LoadFromStream(saved);
  auto* back = dynamic_cast<GradientView*>(read.FindObject(u"Gradient1"));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->BeginColor, 0x102030u);
  EXPECT_EQ(back->EndColor, 0x405060u);
  EXPECT_EQ(back->Style, GradientStyle::HorizCenter);
  EXPECT_EQ(back->GetFrame().Color(), 0x0000FFu);

  ASSERT_TRUE(FindReportObject(u"TrpGradientView").has_value());
  EXPECT_EQ(back->GetDescription(), u"Gradient object");
}

}  // namespace
}  // namespace qv::report
