#include "reports/export/pdf/emf_to_pdf.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <sstream>

#include "core/file_utils.h"
#include "core/stream.h"
#include "platform/graphics/canvas_image.h"
#include "platform/graphics/metafile_emf.h"
#include "platform/graphics/metafile_play.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::report {
namespace {

using platform::graphics::MetafileException;

// A metafile of a 1000 x 1000 device-unit frame: played into a 100 x 100 point rectangle,
// logical (x, y) lands on (x / 10, 100 - y / 10).
class ConverterMetafile {
 public:
  explicit ConverterMetafile(const std::u16string& description = {}, uint16_t handles = 8) {
    std::vector<uint32_t> h(22, 0);
    h[0] = 1;
    h[1] = uint32_t(88 + 2 * description.size());
    h[8] = 1000, h[9] = 1000;  // frame, hundredths of a millimetre
    h[10] = 0x464D4520;
    h[14] = handles;
    h[15] = uint32_t(description.size());
    h[16] = description.empty() ? 0 : 88;
    h[18] = 1000, h[19] = 1000, h[20] = 10, h[21] = 10;
    for (uint32_t v : h) U32(v);
    for (char16_t c : description) b_.push_back(uint8_t(c)), b_.push_back(uint8_t(c >> 8));
    while (b_.size() % 4) b_.push_back(0);
    const uint32_t size = uint32_t(b_.size());
    for (int i = 0; i < 4; ++i) b_[4 + i] = uint8_t(size >> (8 * i));
  }
  ConverterMetafile& Rec(uint32_t type, std::vector<uint32_t> fields) {
    ++records_;
    U32(type).U32(uint32_t(8 + 4 * fields.size()));
    for (uint32_t v : fields) U32(v);
    return *this;
  }
  // A 32-bit poly record: bounds, count, points.
  ConverterMetafile& Poly(uint32_t type, std::vector<std::pair<int32_t, int32_t>> pts) {
    std::vector<uint32_t> f{0, 0, 0, 0, uint32_t(pts.size())};
    for (auto [x, y] : pts) f.push_back(uint32_t(x)), f.push_back(uint32_t(y));
    return Rec(type, f);
  }
  ConverterMetafile& Pen(uint32_t ih, uint32_t style, int32_t width, uint32_t color = 0) {
    return Rec(38, {ih, style, uint32_t(width), 0, color}).Rec(37, {ih});
  }
  ConverterMetafile& Brush(uint32_t ih, uint32_t style, uint32_t color = 0, uint32_t hatch = 0) {
    return Rec(39, {ih, style, color, hatch}).Rec(37, {ih});
  }
  ConverterMetafile& Eof() { return Rec(14, {0, 16, 20}); }
  // The bytes with the header's byte and record counts.
  std::vector<uint8_t> Bytes() const {
    std::vector<uint8_t> b = b_;
    for (int i = 0; i < 4; ++i) {
      b[48 + i] = uint8_t(b.size() >> (8 * i));
      b[52 + i] = uint8_t((records_ + 1) >> (8 * i));
    }
    return b;
  }

 private:
  ConverterMetafile& U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) b_.push_back(uint8_t(v >> (8 * i)));
    return *this;
  }
  std::vector<uint8_t> b_;
  uint32_t records_ = 0;
};

uint32_t ConverterFloat(float f) {
  return std::bit_cast<uint32_t>(f);
}

struct ConvertOptions {
  bool Clipped = false;
  bool ForceNullBrush = false;
};

// The content lines the converter writes, after checking that its "q" and "Q" pair up and
// never close more than they opened.
std::vector<std::string> Convert(const ConverterMetafile& m, ConvertOptions o = {}) {
  core::MemoryStream out;
  PDFObjectsHelper poh;
  core::MemoryStream pdf;
  PDFXObjectArray images;
  ReferenceArray patterns;
  poh.SetPdfStream(&pdf);
  poh.SetXObjects(&images);
  poh.SetPatterns(&patterns);
  PDFRectF rect;
  rect.Left = 0, rect.Top = 100, rect.Right = 100, rect.Bottom = 0;
  {
    const std::vector<uint8_t> bytes = m.Bytes();
    EMFtoPDFExport c(bytes, out, rect, poh);
    c.SetClipped(o.Clipped);
    c.SetForceNullBrush(o.ForceNullBrush);
    c.PlayMetaFile();
  }
  std::string text(out.Data().begin(), out.Data().end());
  std::vector<std::string> lines;
  std::istringstream in(text);
  int depth = 0;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line == "q") ++depth;
    if (line == "Q") --depth;
    EXPECT_GE(depth, 0) << text;
    lines.push_back(line);
  }
  EXPECT_EQ(depth, 0) << text;
  return lines;
}

size_t CountOp(const std::vector<std::string>& lines, const std::string& op) {
  size_t n = 0;
  for (const auto& l : lines)
    if (l == op || (l.size() > op.size() && l.ends_with(" " + op))) ++n;
  return n;
}

bool Has(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "|";
  return s;
}

// The lines the player's shapes write: the converter's own state and the player's two clip
// levels around them left out.
std::vector<std::string> ShapeLines(const ConverterMetafile& m, ConvertOptions o = {}) {
  std::vector<std::string> lines = Convert(m, o);
  EXPECT_GE(lines.size(), 6u);
  if (lines.size() < 6) return {};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(lines.front(), "q");
    EXPECT_EQ(lines.back(), "Q");
    lines.erase(lines.begin());
    lines.pop_back();
  }
  return lines;
}

TEST(EmfToPdfTest, ShapesWriteTheirOperators) {
  const std::vector<std::string> blackPen{"q", "[] 0 d", "0 0 0 RG", "0.1 w", "4 M", "1 J", "1 j"};
  auto with = [](std::vector<std::string> a, std::initializer_list<std::string> b) {
    a.insert(a.end(), b);
    return a;
  };
  const struct {
    const char* Name;
    ConverterMetafile Metafile;
    std::vector<std::string> Lines;
  } cases[] = {
      {"one-point polyline", ConverterMetafile().Poly(4, {{10, 10}}).Eof(), {}},
      {"polyline", ConverterMetafile().Poly(4, {{0, 0}, {100, 200}}).Eof(),
       with(blackPen, {"0 100 m", "10 80 l", "S", "Q"})},
      {"rectangle with a solid brush, no pen",
       ConverterMetafile().Pen(1, 5, 0).Brush(2, 0, 0x0000FF).Rec(43, {0, 0, 500, 1000}).Eof(),
       {"q", "1 0 0 rg", "0 100 m", "50 100 l", "50 0 l", "0 0 l", "h", "f", "Q"}},
      {"winding polygon filled, then stroked",
       ConverterMetafile()
           .Brush(2, 0, 0xFFFFFF)
           .Rec(19, {2})
           .Poly(3, {{0, 0}, {1000, 0}, {0, 1000}})
           .Eof(),
       with({"q", "1 1 1 rg", "0 100 m", "100 100 l", "0 0 l", "h", "f", "Q"},
            {"q", "[] 0 d", "0 0 0 RG", "0.1 w", "4 M", "1 J", "1 j", "0 100 m", "100 100 l",
             "0 0 l", "h", "S", "Q"})},
      {"move and line to with a red pen",
       ConverterMetafile().Pen(1, 0, 0, 0xFF).Rec(27, {0, 0}).Rec(54, {1000, 0}).Eof(),
       {"q", "[] 0 d", "1 0 0 RG", "0.1 w", "4 M", "1 J", "1 j", "0 100 m", "100 100 l", "S", "Q"}},
      {"a null pen draws no line", ConverterMetafile().Pen(1, 5, 0).Rec(54, {1000, 0}).Eof(), {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ShapeLines(c.Metafile), c.Lines) << c.Name << ": " << Joined(ShapeLines(c.Metafile));
}

TEST(EmfToPdfTest, BeziersArcsAndEllipses) {
  // 1 + 3n points: "m" and n curves; points short of a curve are left out.
  auto bezier = [](int n) {
    std::vector<std::pair<int32_t, int32_t>> pts;
    for (int i = 0; i < n; ++i) pts.push_back({i * 10, i * 5});
    return Convert(ConverterMetafile().Poly(2, pts).Eof());
  };
  EXPECT_EQ(CountOp(bezier(7), "c"), 2u);
  EXPECT_EQ(CountOp(bezier(7), "m"), 1u);
  EXPECT_EQ(CountOp(bezier(9), "c"), 2u);

  // An arc whose radials coincide is a full ellipse.
  const auto full =
      Convert(ConverterMetafile().Rec(45, {0, 0, 1000, 500, 1000, 250, 1000, 250}).Eof());
  EXPECT_GE(CountOp(full, "c"), 4u) << Joined(full);
  EXPECT_EQ(CountOp(full, "m"), 1u);

  // Angle arcs: 100 degrees is three segments; a sweep of 1e30 is a full turn, one that is
  // not a number draws no curve.
  const struct {
    float Sweep;
    size_t Curves;
  } sweeps[] = {{100, 3},
                {-90, 2},
                {1e30f, 8},
                {-1e30f, 8},
                {std::numeric_limits<float>::quiet_NaN(), 0},
                {std::numeric_limits<float>::infinity(), 0},
                {0, 0}};
  for (const auto& s : sweeps) {
    const auto lines =
        Convert(ConverterMetafile()
                    .Rec(41, {500, 500, 100, ConverterFloat(0), ConverterFloat(s.Sweep)})
                    .Eof());
    EXPECT_EQ(CountOp(lines, "c"), s.Curves) << s.Sweep;
  }
  // A 90 degree sweep from 0 draws a line from the current position to the right of the
  // centre, then curves to above it.
  const auto quarter = Convert(
      ConverterMetafile().Rec(41, {500, 500, 100, ConverterFloat(0), ConverterFloat(90)}).Eof());
  EXPECT_TRUE(Has(quarter, "0 100 m")) << Joined(quarter);
  EXPECT_TRUE(Has(quarter, "60 50 l")) << Joined(quarter);
  EXPECT_EQ(CountOp(quarter, "c"), 2u);
  EXPECT_TRUE(quarter[quarter.size() - 6].ends_with(" 50 60 c")) << Joined(quarter);

  // A rounded rectangle: four sides and four corners, each drawn and stroked.
  const auto round = Convert(ConverterMetafile().Rec(44, {0, 0, 1000, 1000, 200, 200}).Eof());
  EXPECT_EQ(CountOp(round, "c"), 8u) << Joined(round);
  // An ellipse is four curves whose controls sit at kappa times the radius.
  const auto ellipse = Convert(ConverterMetafile().Rec(42, {0, 0, 1000, 1000}).Eof());
  EXPECT_TRUE(Has(ellipse, "100 50 m")) << Joined(ellipse);
  EXPECT_TRUE(Has(ellipse, "100 22.39 77.61 0 50 0 c")) << Joined(ellipse);
}

TEST(EmfToPdfTest, PensDashesAndBarcodeJoins) {
  // Pen width 5 logical units is 0.5 points; the dashes follow the width.
  const struct {
    uint32_t Style;
    const char* Dash;
  } dashes[] = {
      {1, "[1.5 0.5] 0 d"}, {2, "[0.5 0.5] 0 d"}, {3, "[1.5 0.5 0.5 0.5] 0 d"}, {0, "[] 0 d"}};
  for (const auto& d : dashes) {
    const auto lines =
        Convert(ConverterMetafile().Pen(1, d.Style, 5).Poly(4, {{0, 0}, {10, 10}}).Eof());
    EXPECT_TRUE(Has(lines, d.Dash)) << d.Style << ": " << Joined(lines);
    EXPECT_TRUE(Has(lines, "0.5 w"));
  }
  // Square caps and bevel joins from a geometric pen; a barcode's pens are square-ended and
  // mitred always.
  auto geometric = [](ConverterMetafile m) {
    // EMR_EXTCREATEPEN: a geometric solid pen 5 wide, square ends, bevel joins.
    m.Rec(95, {1, 0, 0, 0, 0, 0x10000 | 0x100 | 0x1000, 5, 0, 0, 0, 0}).Rec(37, {1});
    return Convert(m.Poly(4, {{0, 0}, {90, 90}}).Eof());
  };
  const auto plain = geometric(ConverterMetafile());
  EXPECT_TRUE(Has(plain, "2 J") && Has(plain, "2 j")) << Joined(plain);
  const auto barcode = geometric(ConverterMetafile(u"TRPBARCODEVIEW"));
  EXPECT_TRUE(Has(barcode, "2 J") && Has(barcode, "0 j")) << Joined(barcode);
  EXPECT_FALSE(Has(barcode, "2 j"));
}

TEST(EmfToPdfTest, PathBracketsAndForcedNullBrush) {
  // Inside a bracket only the path is kept; the stroke record paints it with the pen.
  const auto path = ShapeLines(ConverterMetafile()
                                   .Pen(1, 0, 5)
                                   .Rec(59, {})
                                   .Rec(43, {0, 0, 1000, 1000})
                                   .Rec(60, {})
                                   .Rec(64, {0, 0, 0, 0})
                                   .Eof());
  EXPECT_EQ(path,
            (std::vector<std::string>{"q", "[] 0 d", "0 0 0 RG", "0.5 w", "4 M", "1 J", "1 j",
                                      "0 100 m", "100 100 l", "100 0 l", "0 0 l", "h", "S", "Q"}))
      << Joined(path);
  // A shape object's metafile fills nothing: only the stroke is written.
  const auto shape =
      Convert(ConverterMetafile().Brush(2, 0, 0xFF).Rec(43, {0, 0, 1000, 1000}).Eof(),
              {.ForceNullBrush = true});
  EXPECT_TRUE(Has(shape, "S"));
  EXPECT_FALSE(Has(shape, "1 0 0 rg"));
  EXPECT_EQ(CountOp(shape, "f") + CountOp(shape, "f*"), 0u);
}

TEST(EmfToPdfTest, SavedStatesStayBalanced) {
  // Saves and restores of any level, and a metafile without its end record: Convert checks
  // that every "q" is closed and none too many.
  const struct {
    int Saves;
    int32_t Relative;
  } cases[] = {{3, -3}, {1, -5}, {0, -2}, {2, 1}};
  for (const auto& c : cases) {
    ConverterMetafile m;
    m.Rec(30, {0, 0, 500, 500});
    for (int i = 0; i < c.Saves; ++i) m.Rec(33, {}).Rec(30, {0, 0, 400, 400});
    m.Rec(34, {uint32_t(c.Relative)});
    Convert(m.Poly(4, {{0, 0}, {100, 200}}).Eof());
  }
  ConverterMetafile open;
  open.Rec(33, {}).Rec(30, {0, 0, 500, 500}).Rec(33, {});
  Convert(open);
  // A restored level brings the clip of its save back.
  ConverterMetafile restore;
  restore.Rec(30, {0, 0, 500, 500}).Rec(33, {}).Rec(30, {0, 0, 100, 100}).Rec(34, {uint32_t(-1)});
  const auto lines = Convert(restore.Eof());
  EXPECT_EQ(lines[lines.size() - 7], "0 50 l") << Joined(lines);
}

TEST(EmfToPdfTest, ClippingAndRegionFills) {
  // The object's rectangle clips everything when clipping is on.
  const auto clipped = Convert(ConverterMetafile().Eof(), {.Clipped = true});
  EXPECT_EQ(clipped,
            (std::vector<std::string>{"q", "0 0 100 100 re", "W*", "n", "q", "q", "Q", "Q", "Q"}));

  // A clip rectangle; an empty one leaves nothing visible.
  const auto rect = Convert(ConverterMetafile().Rec(30, {0, 0, 500, 500}).Eof());
  EXPECT_TRUE(Has(rect, "50 50 l")) << Joined(rect);
  EXPECT_EQ(CountOp(rect, "W"), 2u);  // the object's rectangle, then the record's
  const auto empty = Convert(ConverterMetafile().Rec(30, {0, 0, 0, 9}).Eof());
  EXPECT_TRUE(Has(empty, "0 99.1 l")) << Joined(empty);

  // ExtSelectClipRgn: AND intersects with the region (device units), DIFF takes it out of
  // the clip, COPY replaces the clip.
  auto region = [](uint32_t mode) {
    // cbRgnData, iMode, RGNDATAHEADER (size 32, type 1, 1 rectangle, 16, bounds), one rectangle
    return std::vector<uint32_t>{48, mode, 32, 1, 1, 16, 0, 0, 100, 100, 0, 0, 100, 100};
  };
  const auto andClip = Convert(ConverterMetafile().Rec(75, region(1)).Eof());
  EXPECT_TRUE(Has(andClip, "10 90 l")) << Joined(andClip);
  const auto diff = Convert(ConverterMetafile().Rec(30, {0, 0, 500, 500}).Rec(75, region(4)).Eof());
  // What is left of the 50-point square: its right part and its lower part.
  EXPECT_TRUE(Has(diff, "10 100 m") && Has(diff, "0 90 m")) << Joined(diff);
  const auto copy = Convert(ConverterMetafile().Rec(30, {0, 0, 500, 500}).Rec(75, region(5)).Eof());
  const std::vector<std::string> last(
      std::find(copy.rbegin(), copy.rend(), std::string("q")).base(), copy.end());
  EXPECT_FALSE(Has(last, "50 50 l")) << Joined(copy);
  EXPECT_TRUE(Has(last, "10 90 l")) << Joined(copy);

  // FillRgn with the brush of its record: the region's rectangles in one fill.
  const auto fill = Convert(ConverterMetafile()
                                .Rec(39, {3, 0, 0x00FF00, 0})
                                .Rec(71, {0, 0, 0, 0, 64, 3,   32,  1,   2,   32,  0,
                                          0, 0, 0, 0, 0,  100, 100, 200, 200, 300, 300})
                                .Eof());
  EXPECT_EQ(CountOp(fill, "h"), 2u) << Joined(fill);
  EXPECT_TRUE(Has(fill, "0 1 0 rg"));
  EXPECT_EQ(CountOp(fill, "f"), 1u);
  // A region fill whose index names a pen fills nothing, and play goes on.
  ConverterMetafile notBrush;
  notBrush.Rec(38, {3, 0, 1, 0, 0}).Rec(71, {0, 0, 0, 0, 32, 3, 32, 1, 0, 0, 0, 0, 0, 0});
  const auto pen = Convert(notBrush.Poly(4, {{0, 0}, {100, 200}}).Eof());
  EXPECT_EQ(CountOp(pen, "f"), 0u) << Joined(pen);
  EXPECT_EQ(CountOp(pen, "S"), 1u) << Joined(pen);
}

TEST(EmfToPdfTest, HatchedAndPatternBrushes) {
  // A hatch is a tiling pattern of the document.
  const auto hatched =
      Convert(ConverterMetafile().Brush(2, 2, 0xFF, 3).Rec(43, {0, 0, 10, 10}).Eof());
  EXPECT_TRUE(Has(hatched, "/Pattern cs") && Has(hatched, "/P0 scn")) << Joined(hatched);
  // Style 9 is no brush the record describes: nothing is filled.
  ConverterMetafile nine;
  nine.Rec(39, {2, 9, 0, 0}).Rec(37, {2}).Rec(43, {0, 0, 10, 10});
  EXPECT_EQ(CountOp(Convert(nine.Eof()), "/P0 scn"), 0u);
}

TEST(EmfToPdfTest, MonoPatternBrushes) {
  // An 8 x 8 one-bit brush: set bits paint the background colour, clear ones the text
  // colour; a tile of one colour is that colour, mixed rows a tiling pattern.
  auto mono = [](uint32_t evenRows, uint32_t oddRows) {
    std::vector<uint32_t> f{2, 0, 32, 48, 80, 32};
    // BITMAPINFOHEADER: 40 bytes, 8 x 8, 1 plane, 1 bit; two palette entries.
    f.insert(f.end(), {40, 8, 8, 1 | (1 << 16), 0, 32, 0, 0, 2, 0, 0x000000, 0xFFFFFF});
    for (int y = 0; y < 8; ++y) f.push_back(y % 2 ? oddRows : evenRows);
    ConverterMetafile m;
    m.Rec(24, {0x0000FF}).Rec(25, {0x00FF00}).Rec(93, f).Rec(37, {2}).Rec(43, {0, 0, 10, 10});
    return Convert(m.Eof());
  };
  const auto mixed = mono(0xFF, 0x00);
  EXPECT_TRUE(Has(mixed, "/Pattern cs")) << Joined(mixed);
  EXPECT_TRUE(Has(mixed, "/P0 scn")) << Joined(mixed);
  const auto ones = mono(0xFF, 0xFF);
  EXPECT_TRUE(Has(ones, "0 1 0 rg")) << Joined(ones);  // the background colour
  const auto zeros = mono(0, 0);
  EXPECT_TRUE(Has(zeros, "1 0 0 rg")) << Joined(zeros);  // the text colour
}

TEST(EmfToPdfTest, DiagnosticModeDescribesEachRecord) {
  ConverterMetafile m;
  m.Rec(43, {0, 0, 1000, 1000}).Rec(200, {7}).Eof();
  core::MemoryStream out;
  PDFObjectsHelper poh;
  const std::vector<uint8_t> bytes = m.Bytes();
  EMFtoPDFExport c(bytes, out, PDFRectF{0, 100, 100, 0}, poh);
  c.SetClipped(false);
  c.SetShowComments(true);
  c.PlayMetaFile();
  const std::string text(out.Data().begin(), out.Data().end());
  EXPECT_NE(text.find("%--EMR_RECTANGLE (24 bytes) 0 0 1000 1000\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("%--EMR_UNKNOWN 200 (12 bytes) 7\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("%--EMR_EOF"), std::string::npos) << text;
  // Without the mode no comment is written.
  EXPECT_EQ(Joined(Convert(m)).find("%--"), std::string::npos);
}

TEST(EmfToPdfTest, SingularTransformDrawsNothing) {
  const auto lines = ShapeLines(ConverterMetafile()
                                    .Rec(35, {ConverterFloat(0), 0, 0, ConverterFloat(0), 0, 0})
                                    .Rec(43, {0, 0, 1000, 1000})
                                    .Eof());
  EXPECT_TRUE(lines.empty()) << Joined(lines);
}

// The converter's page, rendered by pdftoppm, matches the platform's own playback of the
// same metafile on an image canvas.
TEST(EmfToPdfTest, RenderedPageMatchesThePlayback) {
  if (test::FindProgram("pdftoppm").empty()) QV_PEER_MISSING() << "pdftoppm is not installed";
  auto words = [](std::initializer_list<int32_t> ws) {
    std::vector<uint8_t> b;
    for (int32_t w : ws)
      for (int i = 0; i < 4; ++i) b.push_back(uint8_t(uint32_t(w) >> (8 * i)));
    return b;
  };
  platform::graphics::EmfMetafile emf =
      platform::graphics::EmfMetafile::CreateWithPixelFrame(200, 200);
  emf.Header().Handles = 4;
  emf.AddRecord(38, words({1, 0, 6, 0, 0x000080}));  // a dark red pen 6 wide
  emf.AddRecord(37, words({1}));
  emf.AddRecord(39, words({2, 0, 0xFFCC00, 0}));  // a light blue brush
  emf.AddRecord(37, words({2}));
  emf.AddRecord(43, words({20, 20, 120, 90}));
  emf.AddRecord(42, words({90, 100, 180, 180}));
  emf.AddRecord(3, words({0, 0, 0, 0, 3, 20, 180, 70, 110, 80, 190}));
  const std::vector<uint8_t> bytes = emf.Write();

  core::MemoryStream content;
  PDFObjectsHelper poh;
  PDFRectF rect;
  rect.Left = 0, rect.Top = 150, rect.Right = 150, rect.Bottom = 0;
  EMFtoPDFExport(bytes, content, rect, poh).PlayMetaFile();
  // A one-page file around the content stream.
  std::string pdf = "%PDF-1.4\n";
  std::vector<size_t> offsets;
  auto object = [&](const std::string& body) {
    offsets.push_back(pdf.size());
    pdf += std::to_string(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
  };
  const std::string stream(content.Data().begin(), content.Data().end());
  object("<< /Type /Catalog /Pages 2 0 R >>");
  object("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 150 150] /Contents 4 0 R >>");
  object("<< /Length " + std::to_string(stream.size()) + " >>\nstream\n" + stream + "\nendstream");
  const size_t xref = pdf.size();
  pdf += "xref\n0 5\n0000000000 65535 f \n";
  for (size_t at : offsets) {
    char line[24];
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", at);
    pdf += line;
  }
  pdf += "trailer\n<< /Size 5 /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";

  test::TempDir dir;
  const std::string file = core::U8(dir.Path()) + "/page.pdf", out = core::U8(dir.Path()) + "/page";
  core::WriteFileAtomic(core::U16(file), std::string_view(pdf));
  std::string log;
  if (!test::FindProgram("qpdf").empty())
    EXPECT_EQ(test::RunProgram({"qpdf", "--check", file}, log), 0) << log;
  ASSERT_EQ(test::RunProgram({"pdftoppm", "-r", "96", "-singlefile", file, out}, log), 0) << log;
  const std::vector<uint8_t> ppmBytes = core::ReadFileBytes(core::U16(out + ".ppm"));
  const std::string ppm(ppmBytes.begin(), ppmBytes.end());
  // "P6 200 200 255" and the RGB bytes.
  std::istringstream head(ppm);
  std::string magic;
  int w = 0, h = 0, max = 0;
  head >> magic >> w >> h >> max;
  ASSERT_EQ(magic, "P6");
  ASSERT_EQ(w, 200);
  ASSERT_EQ(h, 200);
  const size_t data = size_t(head.tellg()) + 1;
  ASSERT_EQ(ppm.size(), data + size_t(w) * h * 3);

  platform::graphics::ImageCanvas canvas(200, 200);
  platform::graphics::PlayEmf(canvas, emf, core::Rect{0, 0, 200, 200});
  // A pixel of the playback differs when no pixel of the page within two pixels is close
  // to it: edges move by antialiasing, stroke rounding and the curves' construction.
  auto pagePixel = [&](int x, int y) {
    return reinterpret_cast<const uint8_t*>(ppm.data() + data + (size_t(y) * w + x) * 3);
  };
  int differing = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint32_t c = canvas.Pixel(x, y);
      bool close = false;
      for (int dy = -2; dy <= 2 && !close; ++dy)
        for (int dx = -2; dx <= 2 && !close; ++dx) {
          if (x + dx < 0 || y + dy < 0 || x + dx >= w || y + dy >= h) continue;
          const uint8_t* p = pagePixel(x + dx, y + dy);
          close = std::max({std::abs(int(c & 0xFF) - p[0]), std::abs(int((c >> 8) & 0xFF) - p[1]),
                            std::abs(int((c >> 16) & 0xFF) - p[2])}) <= 80;
        }
      if (!close) ++differing;
    }
  EXPECT_LT(differing, w * h * 3 / 100) << differing;
}

}  // namespace
}  // namespace qv::report
