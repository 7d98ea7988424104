// Metafiles played into image-to-PDF pages, the private comments, the navigation they
// make and the metafile document.
#include "pdf/writers/imagepdf/metafile_document.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "core/file_utils.h"
#include "core/stream.h"
#include "pdf/writers/imagepdf/canvas.h"
#include "pdf/writers/imagepdf/errors.h"
#include "pdf/writers/imagepdf/navigation.h"
#include "platform/graphics/canvas_emf.h"
#include "platform/graphics/tests/metafile_scenes.h"
#include "tests/support/temp_dir.h"

namespace qv::pdf {
namespace {

namespace pg = platform::graphics;

// The content written by playing the metafile onto a fresh page (uncompressed).
std::string Played(const pg::EmfMetafile& emf, const PdfRenderMetaFileOptions& o = {},
                   PdfDocument* into = nullptr) {
  PdfDocument local;
  // A caller that passes its own document can look at it, or save it, after the metafile has been
  // played.
  PdfDocument& doc = into ? *into : local;
  // Compression is turned off so that a document saved by the caller afterwards can also be
  // searched as plain text.
  doc.SetCompressionMethod(PdfCompressionMethod::cmNone);
  // A document that already has a page is drawn on further, and the returned string then holds
  // that page's earlier content too.
  if (!doc.Canvas().HasPage()) doc.AddPage();
  const std::vector<uint8_t> bytes = emf.Write();
  doc.Canvas().RenderMetaFile(bytes, o);
  return doc.Canvas().Contents()->Writer().ToPDFString();
}

std::string Save(PdfDocument& doc) {
  core::MemoryStream out;
  doc.SaveToStream(out);
  return std::string(out.Data().begin(), out.Data().end());
}

TEST(PdfMetafileTest, RectanglesByPenAndBrush) {
  // The painting operator depends on which of pen and brush is real: B fills and strokes, f only
  // fills, S only strokes, and n ends the path without painting.
  const struct {
    bool NullPen, NullBrush;
    const char* Paint;
  } cases[] = {{false, false, "B"}, {true, false, "f"}, {false, true, "S"}, {true, true, "n"}};
  for (const auto& c : cases) {
    pg::test::SceneWriter s(400, 300);
    if (c.NullPen)
      s.Stock(8);  // NULL_PEN
    else
      s.Pen(1, 0, 1, 0);
    if (c.NullBrush)
      s.Stock(5);  // NULL_BRUSH
    else
      s.Brush(2, 0, 0x000000);
    // The right and bottom edges are left out, as in GDI: the box covers 99 × 39 pixels, which is
    // 74.25 × 29.25 points. Its lower edge is 79 pixels down, so y = 842 - 59.25 = 782.75.
    s.Rec(43, {40, 40, 140, 80});
    const std::string out = Played(s.Finish());
    // 96 pixels an inch: 0.75 points a pixel, y from the top of the A4 page (842).
    const std::string rect = "30 782.75 74.25 29.25 re\n" + std::string(c.Paint) + "\nQ\n";
    EXPECT_EQ(out.substr(0, 2), "q\n");
    EXPECT_NE(out.find(rect), std::string::npos) << out;
  }
}

TEST(PdfMetafileTest, PlayingAsksForThePrinterResolutionOnce) {
  PdfDocument doc;
  EXPECT_EQ(doc.PrinterPxPerInchX(), 0);
  pg::test::SceneWriter s(40, 30);
  // The document starts with a resolution of zero, and playing is what fills it in. The values
  // must equal those QueryPrinterResolution reports on the same machine.
  Played(s.Finish(), {}, &doc);
  const core::Point r = QueryPrinterResolution();
  EXPECT_EQ(doc.PrinterPxPerInchX(), r.X);
  EXPECT_EQ(doc.PrinterPxPerInchY(), r.Y);
  EXPECT_GT(r.X, 0);
  EXPECT_GT(r.Y, 0);
}

TEST(PdfMetafileTest, RestoreDCRestoresTheMapping) {
  pg::test::SceneWriter s(400, 300);
  // Pen and empty brush are selected before the save, so both rectangles are only stroked and
  // differ in nothing but the mapping.
  s.Pen(1, 0, 1, 0).Stock(5);
  s.Rec(33, {});                // SAVEDC
  s.Rec(17, {8});               // anisotropic
  s.Rec(9, {100, 100});         // window extent
  s.Rec(11, {200, 200});        // viewport extent: twice the size
  // The excluded edge comes off in logical units, before doubling: 21 - 1 = 20, which maps to 40
  // pixels or 30 points. That gives y = 842 - 30 = 812 and a side of 15 points.
  s.Rec(43, {10, 10, 21, 21});  // 20..40 pixels
  // -1 restores the most recently saved state.
  s.Rec(34, {uint32_t(-1)});    // RESTOREDC
  s.Rec(43, {10, 10, 21, 21});  // 10..20 pixels again
  const std::string out = Played(s.Finish());
  EXPECT_NE(out.find("15 812 15 15 re\nS\n"), std::string::npos) << out;
  EXPECT_NE(out.find("7.5 827 7.5 7.5 re\nS\n"), std::string::npos) << out;
}

TEST(PdfMetafileTest, SavedContextsPastThirtyTwoAreIgnored) {
  // 40 saves, each changing the text colour; 40 restores bring back the first state.
  pg::test::SceneWriter s(400, 300);
  s.Font(1, u"DejaVu Sans", -20);
  // The colours run from 1 to 40 and are never 0, so black text at the end can only come from the
  // state before the first save.
  for (int i = 0; i < 40; ++i) s.Rec(33, {}).Rec(24, {uint32_t(i + 1)});
  // 32 restores use up the saves that were kept; the other nine find nothing to restore and must
  // leave the state alone.
  for (int i = 0; i < 41; ++i) s.Rec(34, {uint32_t(-1)});  // one more than was saved
  s.Text(10, 10, u"x", {});
  const std::string out = Played(s.Finish());
  EXPECT_NE(out.find("0 0 0 rg\nBT\n"), std::string::npos) << out;
}

TEST(PdfMetafileTest, TextIsJustifiedOrScaledToItsAdvances) {
  PdfDocument doc;
  doc.SetCompressionMethod(PdfCompressionMethod::cmNone);
  doc.AddPage();
  doc.Canvas().SetFont("DejaVu Sans", 15, 0);
  // The font is 15 points, the same as the 20-pixel font in the scene. The width comes back in
  // points, and dividing by 0.75 gives pixels, the unit of the advances.
  const double natural = doc.Canvas().UnicodeTextWidth(u"ab cd") / 0.75;  // pixels
  const int32_t per = int32_t(std::lround(natural / 5));
  struct Case {
    int32_t Extra;  // pixels added to the last advance
    bool Tw, Tz;
  };
  for (const Case c : {Case{40, true, false}, Case{0, false, false}}) {
    pg::test::SceneWriter s(400, 300);
    s.Font(1, u"DejaVu Sans", -20);
    std::vector<int32_t> dx(5, per);
    // The last advance takes up the rounding, so the sum is the rounded natural width plus Extra.
    // With a natural width of 52.6, per is 11 and five of them make 55; the last becomes 9 and the
    // sum 53.
    dx[4] += c.Extra + int32_t(std::lround(natural)) - 5 * per;
    s.Text(10, 10, u"ab cd", dx);
    const std::string out = Played(s.Finish());
    EXPECT_EQ(out.find(" Tw\n") != std::string::npos, c.Tw) << out;
    // Word spacing outlives the text object in PDF, so it has to be set back to 0 after ET or it
    // would stretch later text.
    if (c.Tw) EXPECT_NE(out.find("ET\n0 Tw\n"), std::string::npos) << out;
    EXPECT_EQ(out.find(" Tz\n") != std::string::npos, c.Tz) << out;
  }
}

TEST(PdfMetafileTest, ArcsFollowTheEllipse) {
  // A quarter of a circle of radius 100 around (200, 150), counter-clockwise from the right.
  pg::test::SceneWriter s(400, 300);
  s.Pen(1, 0, 1, 0);
  // The box comes first, then the points that give the directions of the start, to the right of
  // the centre, and of the end, above it.
  s.Rec(45, {100, 50, 300, 250, 300, 150, 200, 50});
  const std::string out = Played(s.Finish());
  std::istringstream in(out);
  std::vector<double> nums;
  int curves = 0;
  // Words that are not numbers make stod throw and are dropped, so nums keeps the operands in the
  // order they were written.
  for (std::string w; in >> w;) {
    if (w == "c") {
      ++curves;
      continue;
    }
    try {
      nums.push_back(std::stod(w));
    } catch (...) {
    }
  }
  ASSERT_GE(curves, 1);
  // Every end point lies on the circle (radius 75 points), and the arc ends at the top.
  const double cx = 150, cy = 842 - 112.5;
  // A curve has six operands, the last two being its end point. The index counts back from the end
  // of nums, which works because no number follows the last curve.
  for (size_t i = nums.size() - 6 * curves + 4; i + 1 < nums.size(); i += 6)
    EXPECT_NEAR(std::hypot(nums[i] - cx, nums[i + 1] - cy), 75, 0.05);
  EXPECT_NEAR(nums[nums.size() - 2], 150, 0.01);
  EXPECT_NEAR(nums[nums.size() - 1], 842 - 37.5, 0.01);
}

// EMR_GDICOMMENT with the kind byte and the payload.
std::vector<uint8_t> CommentRecord(PdfGDIComment kind, const std::string& payload) {
  std::vector<uint8_t> p(4);
  // The length counts the kind byte and the payload but not its own four bytes. For "later" it is
  // 6, stored low byte first as 6, 0, 0, 0.
  const uint32_t n = uint32_t(payload.size() + 1);
  for (int i = 0; i < 4; ++i) p[size_t(i)] = uint8_t(n >> (8 * i));
  p.push_back(uint8_t(kind));
  p.insert(p.end(), payload.begin(), payload.end());
  return p;
}

std::string RectBytes(int32_t l, int32_t t, int32_t r, int32_t b) {
  std::string s;
  // Left, top, right and bottom take four bytes each, low byte first. The shift is done on an
  // unsigned value so that negative coordinates keep their bit pattern.
  for (int32_t v : {l, t, r, b})
    for (int k = 0; k < 4; ++k) s.push_back(char(uint32_t(v) >> (8 * k)));
  return s;
}

TEST(PdfMetafileTest, CommentsMakeOutlinesBookmarksAndLinks) {
  // The second argument turns outlines on. Without it CreateOutline returns null, as the next test
  // shows.
  PdfDocument doc(0, true);
  pg::test::SceneWriter s(400, 300);
  s.Rec(27, {0, 100});
  // The payload is a level byte followed by the title; the blanks around the title are dropped.
  s.Raw(70, CommentRecord(PdfGDIComment::pgcOutline, std::string(1, '\1') + " Chapter "));
  // The link names a bookmark that is made only two comments later. It has to wait for it, and the
  // list of missing bookmarks must be empty once playing ends.
  s.Raw(70, CommentRecord(PdfGDIComment::pgcLink, RectBytes(10, 10, 50, 30) + "later"));
  s.Raw(70, CommentRecord(PdfGDIComment::pgcOutline, std::string(1, '\2') + "Section"));
  s.Raw(70, CommentRecord(PdfGDIComment::pgcBookmark, "later"));
  s.Raw(70, CommentRecord(PdfGDIComment::pgcBookmark, ""));  // refused, passed over
  Played(s.Finish(), {}, &doc);
  // The root counts entries of all levels, so the section inside the chapter is included.
  EXPECT_EQ(doc.OutlineRoot().Count(), 2);
  ASSERT_NE(doc.OutlineRoot().First(), nullptr);
  EXPECT_EQ(doc.OutlineRoot().First()->Title(), u"Chapter");
  EXPECT_EQ(doc.OutlineRoot().First()->Count(), 1);
  EXPECT_TRUE(doc.Navigation().MissingBookmarks.empty());
  const std::string pdf = Save(doc);
  // The link box is scaled without leaving out an edge: x runs from 10 × 0.75 = 7.5 to 37.5, and y
  // from 842 - 7.5 = 834.5 to 842 - 22.5 = 819.5.
  EXPECT_NE(pdf.find("/Subtype/Link/F 4/Rect[7.5 834.5 37.5 819.5]/Dest["), std::string::npos)
      << pdf;
  EXPECT_NE(pdf.find("/XYZ 0 767 0]"), std::string::npos) << pdf;  // 842 - 100 × 0.75
  EXPECT_NE(pdf.find("/Type/Outlines"), std::string::npos);
}

TEST(PdfMetafileTest, OutlineLevelsNestAndCount) {
  PdfDocument doc(0, true);
  doc.AddPage();
  // The two entries of level 2 go under the first entry of level 1, so the second entry of level 1
  // is both its next sibling and the last child of the root.
  for (int level : {1, 2, 2, 1}) doc.CreateOutline(u"t", level, 100);
  PdfOutlineRoot& root = doc.OutlineRoot();
  EXPECT_EQ(root.Count(), 4);
  ASSERT_NE(root.First(), nullptr);
  EXPECT_EQ(root.First()->Count(), 2);
  EXPECT_EQ(root.First()->Next(), root.Last());
  // In PDF a closed entry has a negative count, here minus its two children.
  root.First()->SetOpened(false);
  const std::string pdf = Save(doc);
  EXPECT_NE(pdf.find("/Count -2"), std::string::npos);
  PdfDocument plain;
  plain.AddPage();
  // Without outlines this is a quiet null and not an error, so callers must check the result.
  // Bookmarks work in such a document all the same.
  EXPECT_EQ(plain.CreateOutline(u"t", 1, 0), nullptr);
  EXPECT_THROW(plain.CreateBookMark(0, u""), PdfInvalidValue);
  plain.CreateBookMark(0, u"a");
  try {
    plain.CreateBookMark(0, u"a");
    ADD_FAILURE();
  } catch (const PdfInvalidValue& e) {
    EXPECT_STREQ(e.what(), "Duplicated or void bookmark name \"a\"");
  }
}

// A JPEG file of one grey pixel: SOI, a frame header and EOI.
std::vector<uint8_t> TinyJpeg() {
  // There is no picture data between the header and the end, so the file can only be used by
  // copying its bytes, not by decoding them.
  return {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x04, 0x4A, 0x46, 0xFF, 0xC0, 0x00, 0x0B,
          0x08, 0x00, 0x02, 0x00, 0x03, 0x01, 0x01, 0x11, 0x00, 0xFF, 0xD9};
}

TEST(PdfMetafileTest, JpegCommentsOnlyFromTheWritersOwnRecordings) {
  qv::test::TempDir dir;
  const std::string file = core::U8(dir.File(u"photo.jpg"));
  core::WriteFileAtomic(core::U16(file), TinyJpeg());
  // The metafile document's own recording: the image is made once for two comments.
  PdfDocumentGDI doc;
  doc.SetCompressionMethod(PdfCompressionMethod::cmNone);
  doc.AddPage();
  doc.CommentJpegDirect({10, 10, 110, 60}, file);
  doc.CommentJpegDirect({10, 100, 110, 160}, file);
  const std::string pdf = Save(doc);
  // Size and colour space have to be read from the frame header, since the file holds nothing else
  // that tells them.
  EXPECT_NE(pdf.find("/Width 3/Height 2/ColorSpace/DeviceGray"), std::string::npos) << pdf;
  // The first and the last match are the same place, so the image is stored once while two drawing
  // operators refer to it.
  EXPECT_EQ(pdf.find("/Filter/DCTDecode"), pdf.rfind("/Filter/DCTDecode"));
  size_t draws = 0;
  for (size_t at = pdf.find(" Do\n"); at != std::string::npos; at = pdf.find(" Do\n", at + 1))
    ++draws;
  EXPECT_EQ(draws, 2u);
  // The same comment in a metafile from elsewhere is ignored.
  pg::test::SceneWriter s(400, 300);
  // This is the file that was accepted above, so the empty page content below is due to where the
  // comment comes from and not to an unreadable picture.
  s.Raw(70, CommentRecord(PdfGDIComment::pgcJpegDirect, RectBytes(0, 0, 10, 10) + file));
  PdfDocument other;
  EXPECT_EQ(Played(s.Finish(), {}, &other), "q\nQ\n");
}

TEST(PdfMetafileTest, MetafileDocumentPages) {
  PdfDocumentGDI doc;
  doc.SetCompressionMethod(PdfCompressionMethod::cmNone);
  doc.AddPage();  // nothing drawn
  doc.AddPage();
  // 595 × 96 / 72 is 793.33, and the fraction is dropped.
  EXPECT_EQ(doc.VCLCanvasSize().Width, 793);  // 595 points at 96 pixels an inch
  pg::Canvas& c = doc.VCLCanvas();
  c.GetBrush().Color = 0x0000FF;
  c.FillRect({10, 10, 50, 50});
  doc.AddPage();
  // The canvas is asked for again after AddPage, because each page is recorded by itself.
  doc.VCLCanvas().FillRect({0, 0, 5, 5});
  const std::string pdf = Save(doc);
  // The page on which nothing was drawn still gets a content stream, with a length of 0.
  EXPECT_NE(pdf.find("<</Length 0>>\nstream\n\nendstream"), std::string::npos) << pdf;
  EXPECT_NE(pdf.find("1 0 0 rg\n"), std::string::npos) << pdf;
  EXPECT_NE(pdf.find("re\nf\n"), std::string::npos) << pdf;
}

}  // namespace
}  // namespace qv::pdf
