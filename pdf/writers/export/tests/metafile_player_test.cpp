// The metafile player: records of an enhanced metafile drawn as vector operators and text
// on the PDF report canvas.
#include "pdf/writers/export/metafile_player.h"

#include <gtest/gtest.h>

#include "pdf/writers/export/export_entry.h"
#include "pdf/writers/export/page_content.h"
#include "pdf/writers/export/pdf_file.h"
#include "pdf/writers/export/report_canvas.h"
#include "pdf/writers/export/tests/export_test_link.h"
#include "platform/graphics/graphic.h"
#include "platform/graphics/metafile.h"

namespace qv::pdf {
namespace {

namespace pg = platform::graphics;
using pg::RectL;

// Record bytes, little-endian.
struct Params {
  std::vector<uint8_t> b;
  Params& U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return *this;
  }
  Params& I16(int16_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8));
    return *this;
  }
  Params& Rect(int32_t l, int32_t t, int32_t r, int32_t bo) {
    return U32(uint32_t(l)).U32(uint32_t(t)).U32(uint32_t(r)).U32(uint32_t(bo));
  }
  Params& Text(std::u16string_view s) {
    for (char16_t c : s) I16(static_cast<int16_t>(c));
    if (s.size() % 2) I16(0);
    return *this;
  }
};

constexpr uint32_t kSaveDc = 33, kRestoreDc = 34, kSelectObject = 37, kCreateBrush = 39,
                   kRectangle = 43, kBeginPath = 59, kEndPath = 60, kFillPath = 62,
                   kStrokePath = 64, kAbortPath = 68, kBitBlt = 76, kCreateFont = 82,
                   kTextOutW = 84, kPolyBezier16 = 85, kSetTextAlign = 22;

struct Player {
  test::CallbackReportLink link{1, nullptr, {612, 792}};
  PSPDFReportExportProvider provider{link};
  std::unique_ptr<PSPDFReportRenderCanvas> canvas;
  pg::EmfMetafile emf = pg::EmfMetafile::CreateWithPixelFrame(400, 300, 96);
  Player() {
    provider.SetPage(provider.PDFFile().AddPage());
    canvas = std::make_unique<PSPDFReportRenderCanvas>(provider);
    canvas->SetCanvasExts({612, 792}, 0, 1, 1, {0, 0, 612, 792});
  }
  void Add(uint32_t type, const Params& p = {}) { emf.AddRecord(type, p.b); }
  void Brush(uint32_t slot, uint32_t style, uint32_t color) {
    Add(kCreateBrush, Params().U32(slot).U32(style).U32(color).U32(0));
  }
  void Rectangle(int32_t l, int32_t t, int32_t r, int32_t b) {
    Add(kRectangle, Params().Rect(l, t, r, b));
  }
  void TextOut(int32_t x, int32_t y, std::u16string_view text, int32_t advance,
               RectL bounds = {0, 0, -1, -1}) {
    // EMREXTTEXTOUTW: bounds, mode, scales, then the text block; offsets count from the
    // record's start (8 bytes before the parameters).
    Params p;
    p.Rect(bounds.Left, bounds.Top, bounds.Right, bounds.Bottom).U32(1).U32(0).U32(0);
    const uint32_t fixed = 8 + 16 + 12 + 40;
    const uint32_t offString = fixed, offDx = fixed + uint32_t((text.size() + 1) / 2 * 4);
    p.U32(uint32_t(x)).U32(uint32_t(y)).U32(uint32_t(text.size())).U32(offString).U32(0);
    p.Rect(bounds.Left, bounds.Top, bounds.Right, bounds.Bottom).U32(offDx).Text(text);
    for (size_t i = 0; i < text.size(); ++i) p.U32(uint32_t(advance));
    Add(kTextOutW, p);
  }
  void Font(uint32_t slot, int32_t height) {
    Params p;
    p.U32(slot).U32(uint32_t(-height)).U32(0).U32(0).U32(0).U32(400);
    p.U32(0).U32(0);  // italic .. quality, pitch and family
    std::u16string name = u"DejaVu Sans";
    name.resize(32, u'\0');
    p.Text(name);
    Add(kCreateFont, p);
  }
  std::string Play() {
    pg::GraphicMetafile graphic;
    graphic.SetMetafile(pg::Metafile(emf));
    canvas->DrawGraphic(graphic, {0, 0, 400, 300});
    return provider.PageContent()->ContentBytes();
  }
};

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

TEST(PSPDFMetafilePlayerTest, ShapesStatesAndBrushes) {
  const std::string red = "1.0000 0.0000 0.0000 rg";
  // SAVEDC ... RESTOREDC: the red brush holds only inside.
  Player saved;
  saved.Add(kSaveDc);
  saved.Brush(1, 0, 0x0000FF);
  saved.Add(kSelectObject, Params().U32(1));
  saved.Rectangle(10, 10, 100, 100);
  saved.Add(kRestoreDc, Params().U32(uint32_t(-1)));
  saved.Rectangle(200, 10, 300, 100);
  const std::string content = saved.Play();
  EXPECT_EQ(Count(content, red), 1u) << content;
  EXPECT_EQ(Count(content, "1.0000 1.0000 1.0000 rg"), 1u) << content;  // the default brush

  // A null brush, made or stock, leaves the frame alone.
  for (bool stock : {false, true}) {
    Player p;
    if (stock) {
      p.Add(kSelectObject, Params().U32(0x80000005));
    } else {
      p.Brush(1, 1, 0x0000FF);
      p.Add(kSelectObject, Params().U32(1));
    }
    p.Rectangle(10, 10, 100, 100);
    const std::string c = p.Play();
    // The four sides of the frame, in the pen's black, and no fill.
    EXPECT_EQ(Count(c, " re"), 4u) << stock << c;
    EXPECT_EQ(Count(c, " rg"), 1u) << stock << c;
    EXPECT_NE(c.find("0.0000 0.0000 0.0000 rg"), std::string::npos) << stock << c;
  }
}

TEST(PSPDFMetafilePlayerTest, PathsAndBitmaps) {
  // An aborted path draws nothing; the next one fills its rectangle.
  Player fill;
  fill.Brush(1, 0, 0x0000FF);
  fill.Add(kSelectObject, Params().U32(1));
  fill.Add(kBeginPath);
  fill.Add(kEndPath);
  fill.Add(kAbortPath);
  fill.Add(kBeginPath);
  fill.Rectangle(10, 10, 100, 100);
  fill.Add(kEndPath);
  fill.Add(kFillPath, Params().Rect(10, 10, 100, 100));
  std::string c = fill.Play();
  EXPECT_EQ(Count(c, "1.0000 0.0000 0.0000 rg"), 1u) << c;
  EXPECT_EQ(Count(c, " l \r\n"), 3u) << c;

  // Seven points of a Bézier in a path with a hollow brush: two segments, stroked.
  Player curve;
  curve.Add(kSelectObject, Params().U32(0x80000005));
  curve.Add(kBeginPath);
  Params bezier;
  bezier.Rect(0, 0, 100, 100).U32(7);
  for (int16_t i = 0; i < 7; ++i) bezier.I16(int16_t(10 * i)).I16(int16_t(i % 2 ? 50 : 10));
  curve.Add(kPolyBezier16, bezier);
  curve.Add(kEndPath);
  curve.Add(kStrokePath, Params().Rect(0, 0, 100, 100));
  c = curve.Play();
  EXPECT_EQ(Count(c, " c\r\n"), 2u) << c;

  // A BITBLT that leaves the destination draws nothing; one without a bitmap fills with
  // the brush.
  Player blt;
  blt.Brush(1, 0, 0x00FF00);
  blt.Add(kSelectObject, Params().U32(1));
  for (uint32_t rop : {0x00AA0029u, 0x00F00021u}) {
    Params p;
    p.Rect(0, 0, 50, 50).U32(5).U32(5).U32(40).U32(40).U32(rop).U32(0).U32(0);
    p.U32(0x3F800000).U32(0).U32(0).U32(0x3F800000).U32(0).U32(0);  // identity transform
    p.U32(0).U32(0).U32(0).U32(0).U32(0).U32(0);
    blt.Add(kBitBlt, p);
  }
  c = blt.Play();
  EXPECT_EQ(Count(c, "0.0000 1.0000 0.0000 rg"), 1u) << c;
}

TEST(PSPDFMetafilePlayerTest, TextRunsAndAlignment) {
  Player p;
  p.Font(1, 12);
  p.Add(kSelectObject, Params().U32(1));
  // Two pieces of one line become one run; the next line starts another.
  p.TextOut(10, 10, u"Hello", 7);
  p.TextOut(45, 10, u"World", 7);
  p.TextOut(10, 40, u"Next", 7);
  // Centred text of width 100 at x = 200 starts at x = 150.
  p.Add(kSetTextAlign, Params().U32(6));
  p.TextOut(200, 80, u"ABCDEFGHIJ", 10, {150, 80, 250, 92});
  p.Add(kSetTextAlign, Params().U32(2));
  p.TextOut(200, 120, u"ABCDEFGHIJ", 10, {100, 120, 200, 132});
  const std::string c = p.Play();
  EXPECT_EQ(Count(c, "BT"), 4u) << c;
  EXPECT_NE(c.find("(HelloWorld) Tj"), std::string::npos) << c;
  EXPECT_NE(c.find("/F0 9.0000 Tf"), std::string::npos) << c;  // 12 pixels
  EXPECT_NE(c.find(" 150.0000 -80.0000 cm"), std::string::npos) << c;
  EXPECT_NE(c.find(" 100.0000 -120.0000 cm"), std::string::npos) << c;
}

}  // namespace
}  // namespace qv::pdf
