// Report objects drawn straight as PDF paths, and through their metafiles, on an exported
// page: the written operators, and the whole file checked by qpdf when it is installed.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "core/file_utils.h"
#include "core/stream.h"
#include "platform/graphics/canvas_image.h"
#include "reports/barcodes/barcode_2d_view.h"
#include "reports/barcodes/barcode_view.h"
#include "reports/export/common/text_functions.h"
#include "reports/export/pdf/pdf_export.h"
#include "reports/model/pages/page.h"
#include "reports/model/template/report.h"
#include "reports/model/views/fills_frames.h"
#include "reports/model/views/shapes.h"
#include "reports/model/views/view.h"
#include "reports/objects/check_box_view.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::report {
namespace {

// The lines of the uncompressed file that exports the views on one page.
struct VectorPage {
  std::string Pdf;
  long double Top = 0;  // the page's top edge in points
  std::vector<std::string> Lines;
  size_t Count(const std::string& line) const {
    return size_t(std::count(Lines.begin(), Lines.end(), line));
  }
  size_t Ending(const std::string& op) const {
    size_t n = 0;
    for (const auto& l : Lines)
      if (l.ends_with(" " + op)) ++n;
    return n;
  }
  bool Has(const std::string& line) const { return Count(line) > 0; }
};

std::string Num(long double v) {
  return core::U8(FormatPDFNumber(3, v));
}

VectorPage ExportViews(std::initializer_list<View*> views) {
  Report report;
  ReportPage page(&report);
  page.SetLeftMargin(0);
  page.SetTopMargin(0);
  PDFExport e;
  core::MemoryStream out;
  e.Stream = &out;
  e.Compressed = false;
  EXPECT_TRUE(e.Start());
  e.StartPage(&page, 0);
  VectorPage p;
  p.Top = e.Y(0);
  for (View* v : views) e.ExportObject(v);
  e.FinishPage(&page, 0);
  e.Finish();
  p.Pdf.assign(out.Data().begin(), out.Data().end());
  std::istringstream in(p.Pdf);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    p.Lines.push_back(line);
  }
  const std::string name = test::FindProgram("qpdf");
  if (!name.empty()) {
    test::TempDir dir;
    const core::String file = dir.Path() + u"/vector.pdf";
    core::WriteFileAtomic(file, std::string_view(p.Pdf));
    std::string log;
    EXPECT_EQ(test::RunProgram({"qpdf", "--check", core::U8(file)}, log), 0) << log;
  }
  return p;
}

TEST(PDFVectorTest, FillsOfShapes) {
  // No background, solid brush, no frame colour: nothing at all.
  ShapeView empty(nullptr);
  empty.SetBounds(10, 10, 100, 50);
  empty.GetFrame().SetColor(kClNone);
  EXPECT_EQ(ExportViews({&empty}).Count("q"), 0u);

  // Black to white: 256 lines of width 1.8 * 100 / 255 pixels.
  ShapeView gradient(nullptr);
  gradient.SetBounds(10, 10, 100, 50);
  gradient.GetFrame().SetColor(kClNone);
  gradient.SetFillType(FillType::Gradient);
  auto& g = static_cast<GradientFill&>(gradient.Fill());
  g.StartColor = 0;
  g.EndColor = 0xFFFFFF;
  const VectorPage gp = ExportViews({&gradient});
  EXPECT_EQ(gp.Ending("RG"), 256u);
  EXPECT_EQ(gp.Count("S"), 256u);
  EXPECT_TRUE(gp.Has("0.53 w"));  // 0.75 * 1.8 * 100 / 255

  // A round rectangle with Curve 0 has the radius 7.48 pixels.
  ShapeView round(nullptr);
  round.Shape = ShapeKind::RoundRectangle;
  round.SetBounds(0, 0, 100, 100);
  round.SetColor(0x00FF00);
  const VectorPage rp = ExportViews({&round});
  EXPECT_TRUE(rp.Has("0 1 0 rg"));
  EXPECT_TRUE(rp.Has("5.61 " + Num(rp.Top - 75) + " m")) << rp.Pdf;  // (7.48, 100) pixels

  // A hatch over an object of a billion pixels writes only the lines crossing the page.
  ShapeView huge(nullptr);
  huge.SetBounds(-5e8L, -5e8L, 1e9L, 1e9L);
  huge.GetFrame().SetColor(kClNone);
  huge.SetBrushStyle(BrushStyle::DiagCross);
  const VectorPage hp = ExportViews({&huge});
  EXPECT_GT(hp.Ending("m"), 100u);
  EXPECT_LT(hp.Ending("m"), 2000u);
}

TEST(PDFVectorTest, FramesLinesAndTheMetafileBranch) {
  // A view drawn through its metafile: the converter clips to its bounds, then its frame.
  // A double bottom line of width 2 is drawn twice, 1 pixel inside and 2 outside the edge;
  // a line of width 0.005 is not drawn.
  View plain(nullptr);
  plain.SetBounds(100, 100, 100, 100);
  Frame& f = plain.GetFrame();
  f.SetTyp({FrameType::Bottom, FrameType::Top});
  f.BottomLine().SetColor(0xFF);
  f.BottomLine().SetWidth(2);
  f.BottomLine().SetStyle(FrameStyle::Double);
  f.TopLine().SetWidth(0.005L);
  const VectorPage fp = ExportViews({&plain});
  EXPECT_TRUE(fp.Has("W*")) << fp.Pdf;
  const long double bottom = fp.Top - 150;
  EXPECT_TRUE(fp.Has(core::U8(FormatPDFPair(2, 75.75L, bottom + 0.75L)) + " m")) << fp.Pdf;
  EXPECT_TRUE(fp.Has(core::U8(FormatPDFPair(2, 73.5L, bottom - 1.5L)) + " m")) << fp.Pdf;
  EXPECT_EQ(fp.Count("2 J"), 2u);  // the top line is not drawn

  // A vertical line's end arrow has its base 0.75 * ArrowLength points above the end.
  LineView line(nullptr);
  line.SetBounds(100, 100, 0, 100);
  line.ArrowEnd = true;
  line.ArrowLength = 20;
  line.ArrowWidth = 4;
  const VectorPage lp = ExportViews({&line});
  const std::string base = Num(lp.Top - 135) + " m";
  EXPECT_TRUE(lp.Has("72 " + base) || lp.Has("78 " + base)) << lp.Pdf;
  EXPECT_TRUE(lp.Has("75 " + Num(lp.Top - 150) + " l")) << lp.Pdf;  // the tip
}

TEST(PDFVectorTest, CheckBoxMarks) {
  CheckBoxView unchecked(nullptr);
  unchecked.SetAllowVectorExport(false);
  unchecked.SetBounds(0, 0, 20, 20);
  unchecked.SetChecked(false);
  unchecked.GetFrame().SetTyp({FrameType::Left});
  const VectorPage up = ExportViews({&unchecked});
  EXPECT_EQ(up.Ending("m"), 1u) << up.Pdf;  // only the frame side
  EXPECT_EQ(up.Count("B"), 0u);

  CheckBoxView checked(nullptr);
  checked.SetAllowVectorExport(false);
  checked.SetBounds(0, 0, 20, 20);
  checked.SetCheckColor(0x0000FF);
  const VectorPage cp = ExportViews({&checked});
  EXPECT_TRUE(cp.Has("1 0 0 RG")) << cp.Pdf;  // the check colour
  bool cross = false;
  for (const auto& l : cp.Lines) cross = cross || l.find(" w 2 J ") != std::string::npos;
  EXPECT_TRUE(cross) << cp.Pdf;
  EXPECT_EQ(cp.Count("S"), 1u);
}

// Shapes drawn straight as paths, rendered by pdftoppm at 96 dpi (one report pixel a
// device pixel), match the objects' own drawing on an image canvas.
TEST(PDFVectorTest, RenderedShapesMatchTheirDrawing) {
  if (test::FindProgram("pdftoppm").empty()) QV_PEER_MISSING() << "pdftoppm is not installed";
  ShapeView ellipse(nullptr), gradient(nullptr), diamond(nullptr);
  ellipse.Shape = ShapeKind::Ellipse;
  ellipse.SetBounds(20, 20, 160, 100);
  ellipse.SetColor(0xFFCC00);
  ellipse.GetFrame().SetColor(0x000080);
  ellipse.GetFrame().SetWidth(3);
  gradient.SetBounds(20, 140, 200, 80);
  gradient.GetFrame().SetColor(kClNone);
  gradient.SetFillType(FillType::Gradient);
  auto& g = static_cast<GradientFill&>(gradient.Fill());
  g.StartColor = 0x0000FF;
  g.EndColor = 0xFF0000;
  diamond.Shape = ShapeKind::Diamond;
  diamond.SetBounds(200, 20, 100, 100);
  diamond.SetColor(0x00AA00);
  const VectorPage page = ExportViews({&ellipse, &gradient, &diamond});
  test::TempDir dir;
  const std::string pdf = core::U8(dir.Path()) + "/shapes.pdf",
                    out = core::U8(dir.Path()) + "/shapes";
  core::WriteFileAtomic(core::U16(pdf), std::string_view(page.Pdf));
  std::string log;
  ASSERT_EQ(test::RunProgram({"pdftoppm", "-r", "96", "-singlefile", "-x", "0", "-y", "0", "-W",
                              "320", "-H", "240", pdf, out},
                             log),
            0)
      << log;
  const std::vector<uint8_t> ppm = core::ReadFileBytes(core::U16(out + ".ppm"));
  const std::string head(ppm.begin(), ppm.begin() + std::min<size_t>(ppm.size(), 32));
  ASSERT_EQ(head.rfind("P6\n320 240\n255\n", 0), 0u) << head;
  const size_t data = std::string("P6\n320 240\n255\n").size();
  ASSERT_EQ(ppm.size(), data + 320 * 240 * 3);

  platform::graphics::ImageCanvas canvas(320, 240);
  for (View* v : std::initializer_list<View*>{&ellipse, &gradient, &diamond})
    v->Draw(canvas, 1, 1, 0, 0);
  // A pixel differs when no page pixel within two pixels is close to it: edges move with
  // antialiasing and the gradient's bands with their rounding.
  int differing = 0;
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x) {
      const uint32_t c = canvas.Pixel(x, y);
      bool close = false;
      for (int dy = -2; dy <= 2 && !close; ++dy)
        for (int dx = -2; dx <= 2 && !close; ++dx) {
          const int px = x + dx, py = y + dy;
          if (px < 0 || py < 0 || px >= 320 || py >= 240) continue;
          const uint8_t* p = ppm.data() + data + (size_t(py) * 320 + px) * 3;
          close = std::max({std::abs(int(c & 0xFF) - p[0]), std::abs(int((c >> 8) & 0xFF) - p[1]),
                            std::abs(int((c >> 16) & 0xFF) - p[2])}) <= 48;
        }
      if (!close) ++differing;
    }
  EXPECT_LT(differing, 320 * 240 / 200) << differing;
}

// Barcodes drawn through their metafiles and rendered at 300 dpi decode to their texts.
TEST(PDFVectorTest, BarcodesDecodeFromTheRenderedPage) {
  const bool zxing = !test::FindProgram("ZXingReader").empty();
  if (test::FindProgram("pdftoppm").empty() || (!zxing && test::FindProgram("zbarimg").empty()))
    QV_PEER_MISSING() << "pdftoppm and ZXingReader or zbarimg are not installed";
  BarCodeView code128(nullptr), ean13(nullptr);
  code128.SetBarType(barcode::BarcodeType::bcCode128);
  code128.SetText(u"QV-128");
  ean13.SetBarType(barcode::BarcodeType::bcCodeEAN13);
  ean13.SetText(u"4006381333931");
  Barcode2DView qr(nullptr), pdf417(nullptr);
  qr.SetBarType2D(Barcode2DType::bcCodeQR);
  qr.SetText(u"QV Office");
  pdf417.SetBarType2D(Barcode2DType::bcCodePDF417);
  pdf417.SetText(u"Report 417");
  const struct {
    View* Code;
    const char* Text;
    bool NeedsZXing;
  } cases[] = {{&code128, "QV-128", false},
               {&ean13, "4006381333931", false},
               {&qr, "QV Office", false},
               {&pdf417, "Report 417", true}};
  test::TempDir dir;
  for (const auto& c : cases) {
    if (c.NeedsZXing && !zxing) continue;
    c.Code->SetBounds(40, 40, 300, 120);
    if (auto* linear = dynamic_cast<BarCodeView*>(c.Code)) linear->SetShowText(false);
    if (auto* square = dynamic_cast<Barcode2DView*>(c.Code)) {
      square->SetShowText(false);
      square->SetBounds(40, 40, 200, 200);
    }
    const VectorPage page = ExportViews({c.Code});
    // A symbology whose encoder is not available draws nothing to decode.
    if (auto* square = dynamic_cast<Barcode2DView*>(c.Code); square && !square->ErrorText().empty())
      continue;
    const std::string pdf = core::U8(dir.Path()) + "/code.pdf",
                      png = core::U8(dir.Path()) + "/code";
    core::WriteFileAtomic(core::U16(pdf), std::string_view(page.Pdf));
    std::string log;
    ASSERT_EQ(test::RunProgram({"pdftoppm", "-r", "300", "-png", "-singlefile", pdf, png}, log), 0)
        << log;
    std::string decoded;
    if (zxing)
      test::RunProgram({"ZXingReader", png + ".png"}, decoded);
    else
      test::RunProgram({"zbarimg", "--raw", "-q", png + ".png"}, decoded);
    EXPECT_NE(decoded.find(c.Text), std::string::npos) << c.Text << ": " << decoded;
  }
}

}  // namespace
}  // namespace qv::report
