// The report PDF export: the option rules, a file without pages, the router's visibility
// and background rules with mirrored margins, bookmarks filtered by a page range, links to
// pages, anchors and addresses, images written once with shared soft masks, patterns,
// colours per colour space, and password protection. Every written file is checked by
// qpdf (and poppler's tools) when they are installed.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "core/file_utils.h"
#include "core/stream.h"
#include "platform/graphics/graphic.h"
#include "platform/imaging/bitmap.h"
#include "reports/barcodes/barcode_view.h"
#include "reports/export/common/text_functions.h"
#include "reports/export/pdf/pdf_export.h"
#include "reports/export/pdf/pdf_images.h"
#include "reports/model/pages/page.h"
#include "reports/model/styles/watermarks.h"
#include "reports/model/views/picture_view.h"
#include "reports/prepared/preview_pages.h"
#include "tests/support/peers.h"
#include "tests/support/report_engine_fixture.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::report {
namespace {

using enginetest::EngineReport;
namespace pg = platform::graphics;
namespace pi = platform::imaging;

std::string Bytes(const core::MemoryStream& s) {
  return std::string(s.Data().begin(), s.Data().end());
}

std::string SaveAndCheck(const std::string& pdf, const String& file,
                         const std::string& password = "") {
  core::WriteFileAtomic(file, std::string_view(pdf));
  std::string out;
  if (test::FindProgram("qpdf").empty()) return "";
  EXPECT_EQ(test::RunProgram({"qpdf", "--password=" + password, "--check", core::U8(file)}, out), 0)
      << out;
  return out;
}

std::string RunPeer(const std::vector<std::string>& argv) {
  std::string out;
  if (test::FindProgram(argv[0]).empty()) return "";
  test::RunProgram(argv, out);
  return out;
}

int Occurrences(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The references of the page tree's "/Kids".
std::vector<std::string> Kids(const std::string& pdf) {
  std::smatch m;
  std::vector<std::string> kids;
  if (!std::regex_search(pdf, m, std::regex("/Kids \\[([^\\]]*)\\]"))) return kids;
  const std::string list = m[1];
  std::regex ref("(\\d+) 0 R");
  for (auto it = std::sregex_iterator(list.begin(), list.end(), ref); it != std::sregex_iterator();
       ++it)
    kids.push_back((*it)[1].str() + " 0 R");
  return kids;
}

TEST(PDFExportTest, OptionRules) {
  struct Case {
    const char* Name;
    std::function<void(PDFExport&)> Set;
    std::function<bool(const PDFExport&)> Holds;
  };
  const Case cases[] = {
      {"PDF/A-1b forces 1.4, fonts, no transparency",
       [](PDFExport& e) {
         e.SetPDFStandard(PDFStandard::psPDFA_1b);
         e.SetPDFVersion(PDFVersion::pv16);  // ignored under PDF/A
       },
       [](const PDFExport& e) {
         return e.GetPDFVersion() == PDFVersion::pv14 && e.EmbeddedFonts() && !e.Transparency() &&
                e.PdfA();
       }},
      {"PDF/A-3u forces 1.7 and keeps transparency",
       [](PDFExport& e) {
         e.SetPDFVersion(PDFVersion::pv15);
         e.SetPDFStandard(PDFStandard::psPDFA_3u);
       },
       [](const PDFExport& e) {
         return e.GetPDFVersion() == PDFVersion::pv17 && e.Transparency() && e.EmbeddedFonts();
       }},
      {"PdfA selects PDF/A-2a, then none",
       [](PDFExport& e) {
         e.SetPdfA(true);
         e.SetEmbeddedFonts(false);  // forced on
       },
       [](const PDFExport& e) {
         return e.GetPDFStandard() == PDFStandard::psPDFA_2a && e.EmbeddedFonts();
       }},
      {"none leaves the version",
       [](PDFExport& e) {
         e.SetPDFVersion(PDFVersion::pv15);
         e.SetPdfA(false);
       },
       [](const PDFExport& e) {
         return e.GetPDFVersion() == PDFVersion::pv15 && !e.PdfA() && !e.IsPDFA();
       }},
      {"forms refused under 1.4",
       [](PDFExport& e) {
         e.SetPDFVersion(PDFVersion::pv14);
         e.SetInteractiveForms(true);
       },
       [](const PDFExport& e) { return !e.InteractiveForms(); }},
      {"forms refused under PDF/A",
       [](PDFExport& e) {
         e.SetPDFStandard(PDFStandard::psPDFA_2b);
         e.SetInteractiveForms(true);
       },
       [](const PDFExport& e) { return !e.InteractiveForms(); }},
      {"forms taken under 1.5",
       [](PDFExport& e) {
         e.SetPDFVersion(PDFVersion::pv15);
         e.SetInteractiveForms(true);
       },
       [](const PDFExport& e) { return e.InteractiveForms(); }},
      {"transparency refused under PDF/A-1",
       [](PDFExport& e) {
         e.SetPDFStandard(PDFStandard::psPDFA_1a);
         e.SetTransparency(true);
       },
       [](const PDFExport& e) { return !e.Transparency(); }},
      {"a resolution drops original images", [](PDFExport& e) { e.SetPictureDPI(150); },
       [](const PDFExport& e) { return !e.SaveOriginalImages() && e.PictureDPI() == 150; }},
      {"original images drop the resolution",
       [](PDFExport& e) {
         e.SetPictureDPI(150);
         e.SetSaveOriginalImages(true);
       },
       [](const PDFExport& e) { return e.SaveOriginalImages() && e.PictureDPI() == 0; }},
      {"curve precision clamped", [](PDFExport& e) { e.SetCurvePrecision(7); },
       [](const PDFExport& e) { return e.CurvePrecision() == 2; }},
      {"curve precision clamped below", [](PDFExport& e) { e.SetCurvePrecision(-1); },
       [](const PDFExport& e) { return e.CurvePrecision() == 0; }},
      {"default permissions -4", [](PDFExport&) {},
       [](const PDFExport& e) { return e.EncBits() == -4; }},
      {"print only -60", [](PDFExport& e) { e.SetProtectionFlags({PDFEncBit::ePrint}); },
       [](const PDFExport& e) { return e.EncBits() == -60; }},
      {"no permissions -64", [](PDFExport& e) { e.SetProtectionFlags({}); },
       [](const PDFExport& e) { return e.EncBits() == -64; }},
  };
  for (const Case& c : cases) {
    PDFExport e;
    c.Set(e);
    EXPECT_TRUE(c.Holds(e)) << c.Name;
  }
}

TEST(PDFExportTest, FileWithoutPages) {
  test::TempDir dir;
  PDFExport e;
  EXPECT_FALSE(e.Start());  // neither file name nor stream
  core::MemoryStream out;
  e.Stream = &out;
  ASSERT_TRUE(e.Start());
  e.Finish();
  const std::string pdf = Bytes(out);
  EXPECT_EQ(pdf.rfind("%PDF-1.7\r\n%\xE2\xE3\xCF\xD3\r\n% ", 0), 0u);
  EXPECT_NE(pdf.find("1 0 obj\r\n<<\r\n/Type /Pages\r\n/Count 0\r\n>>"), std::string::npos);
  EXPECT_EQ(pdf.find("/Kids"), std::string::npos);
  EXPECT_NE(pdf.find("/Type /Catalog"), std::string::npos);
  EXPECT_NE(pdf.find("/Author <FEFF0052"), std::string::npos);
  EXPECT_EQ(pdf.find("/Producer"), std::string::npos);  // empty by default
  EXPECT_NE(pdf.find("xref\r\n0 4\r\n0000000000 65535 f\r\n"), std::string::npos);
  // Default viewer preferences hold only the print scaling.
  EXPECT_NE(pdf.find("/ViewerPreferences <<\r\n/PrintScaling /None\r\n>>"), std::string::npos);
  EXPECT_NE(pdf.find("/PageMode /UseNone"), std::string::npos);
  // The identifier twice, 32 lower-case hex digits, the MD5 of the GUID text.
  std::smatch m;
  ASSERT_TRUE(std::regex_search(pdf, m, std::regex("/ID \\[<([0-9a-f]{32})><([0-9a-f]{32})>\\]")));
  EXPECT_EQ(m[1], m[2]);
  EXPECT_EQ(m[1].str(), e.FileID());
  EXPECT_TRUE(std::regex_search(e.CreationDateTime(), std::regex("^\\d{14}[+-]\\d\\d'\\d\\d'$")));
  EXPECT_EQ(pdf.substr(pdf.size() - 7), "%%EOF\r\n");
  SaveAndCheck(pdf, dir.File(u"empty.pdf"));
  EXPECT_EQ(PDFExport::TimeZoneSuffix(-120, '\''), "+02'00'");
  EXPECT_EQ(PDFExport::TimeZoneSuffix(330, ':'), "-05:30");
}

// A view whose export fails.
class FailingTestView : public View {
 public:
  using View::View;
  bool IsEMFExportable() const override { throw core::Exception(u"broken"); }
};

TEST(PDFExportTest, RouterVisibilityBackgroundAndMirroredMargins) {
  Report report;
  ReportPage page(&report);
  page.SetLeftMargin(20);
  page.SetRightMargin(5);
  page.SetTopMargin(10);
  page.SetBottomMargin(10);
  page.MirrorMargins = true;
  page.SetColor(0x0000FF);
  MemoView shown(nullptr), hidden(nullptr), notPrintable(nullptr);
  for (MemoView* m : {&shown, &hidden, &notPrintable}) {
    m->SetBounds(10, 10, 100, 20);
    m->SetText(u"memo");
  }
  hidden.SetVisibility({VisibilityType::Preview, VisibilityType::Print});
  notPrintable.SetVisibility({VisibilityType::Preview});
  PictureView background(nullptr);
  background.SetName(u"_pagebackground");
  background.SetBounds(0, 0, 100, 100);
  {
    pg::GraphicBitmap bitmap;
    bitmap.SetSize(2, 2);
    background.GetPicture().SetGraphic(&bitmap);
  }

  struct Case {
    bool Background, ExportNotPrintable;
    int MemoLines;
    bool BackgroundImage;
  };
  const Case cases[] = {{false, false, 1, false}, {true, false, 1, true}, {true, true, 2, true}};
  for (const Case& c : cases) {
    PDFExport e;
    core::MemoryStream out;
    e.Stream = &out;
    e.Compressed = false;
    e.Background = c.Background;
    e.ExportNotPrintable = c.ExportNotPrintable;
    ASSERT_TRUE(e.Start());
    for (int32_t index = 0; index < 2; ++index) {
      e.StartPage(&page, index);
      for (View* v : std::initializer_list<View*>{&background, &shown, &hidden, &notPrintable})
        e.ExportObject(v);
      e.FinishPage(&page, index);
    }
    e.Finish();
    const std::string pdf = Bytes(out);
    EXPECT_EQ(Occurrences(pdf, "\r\nBT\r\n"), 2 * c.MemoLines) << c.Background;
    EXPECT_EQ(Occurrences(pdf, "/Subtype /Image"), c.BackgroundImage ? 1 : 0);
    EXPECT_EQ(Occurrences(pdf, "/Parent 1 0 R"), 2);
    if (!c.Background) {
      EXPECT_EQ(pdf.find("1 0 0 rg\r\n"), std::string::npos);  // no page colour
      continue;
    }
    // The page colour over the printable area; the second page mirrors the margins.
    const long double k = 72.0L / 25.4L;
    auto at = [&](long double left) {
      return core::U8(FormatPDFNumber(2, left)) + " " + core::U8(FormatPDFNumber(2, 10 * k)) + " m";
    };
    EXPECT_EQ(Occurrences(pdf, "1 0 0 rg\r\n"), 2);
    EXPECT_NE(pdf.find(at(20 * k + 0.5L)), std::string::npos);
    EXPECT_NE(pdf.find(at(5 * k + 0.5L)), std::string::npos);
  }

  // Form coordinates while an appearance is drawn, the page's again afterwards.
  {
    PDFExport e;
    core::MemoryStream out;
    e.Stream = &out;
    ASSERT_TRUE(e.Start());
    e.StartPage(&page, 0);
    const long double pageY = e.Y(0), pageX = e.X(0);
    e.StartBBoxMode(30);
    EXPECT_EQ(e.X(0), 0);
    EXPECT_EQ(e.Y(0), 30);
    EXPECT_EQ(e.Y(40), 0);
    const PDFRectF form = e.GetBoundsRect(shown, true);
    EXPECT_EQ(form.Left, 0);
    EXPECT_EQ(form.Top, 30);
    EXPECT_EQ(form.Right, 75);
    EXPECT_EQ(form.Bottom, 15);
    e.EndBBoxMode();
    EXPECT_EQ(e.Y(0), pageY);
    EXPECT_EQ(e.X(0), pageX);
    EXPECT_EQ(e.GetBoundsRect(shown, false).Left, e.X(10));
  }

  // A failing object leaves its state flags as they were.
  PDFExport e;
  core::MemoryStream out;
  e.Stream = &out;
  e.SetPDFVersion(PDFVersion::pv17);
  e.SetInteractiveForms(true);
  ASSERT_TRUE(e.Start());
  e.StartPage(&page, 0);
  FailingTestView failing(nullptr);
  EXPECT_THROW(e.ExportObject(&failing), core::Exception);
  EXPECT_FALSE(failing.RfComponentState().Has(ComponentStateFlag::Exporting));
  EXPECT_FALSE(failing.RfComponentState().Has(ComponentStateFlag::InteractiveForms));
}

// Five rows of 400 on A4: three pages. A page header carries the links; the outline has
// an entry with a child on each page and an anchor "total" sits on the second page.
void BuildLinkedReport(EngineReport& r) {
  auto* header = r.AddBand<PageHeader>(u"PH", 0, 30);
  MemoView* toPage = r.AddText(header, u"ToPage", u"page 3");
  toPage->GetHyperlink().Kind = HyperlinkKind::PageNumber;
  toPage->GetHyperlink().Value = u"3";
  MemoView* toAnchor = r.AddText(header, u"ToAnchor", u"total");
  toAnchor->SetBounds(100, 0, 100, 30);
  toAnchor->GetHyperlink().Kind = HyperlinkKind::Anchor;
  toAnchor->GetHyperlink().Value = u"total";
  MemoView* toWeb = r.AddText(header, u"ToWeb", u"web");
  toWeb->SetBounds(200, 0, 100, 30);
  toWeb->GetHyperlink().Value = u" http://example.org/a(b ";
  r.AddBand<MasterData>(u"MD", 100, 400)->SetRowCount(5);
}

void AddOutline(EngineReport& r) {
  PreviewPages& pages = r.Pages();
  CustomOutline& outline = *pages.Outline();
  for (int32_t page = 0; page < 3; ++page) {
    pages.CurPage = page;
    outline.LevelRoot();
    outline.AddItem(u"Page " + core::IntToStr(page + 1), 40);
    outline.AddItem(u"Child " + core::IntToStr(page + 1), 80);
  }
  outline.LevelRoot();
  pages.CurPage = 1;
  r.report->GetEngine()->CurY = 200;
  pages.AddAnchor(u"total");
}

TEST(PDFExportTest, OutlineLinksAndPageRange) {
  test::TempDir dir;
  EngineReport r;
  BuildLinkedReport(r);
  ASSERT_TRUE(r.Prepare());
  ASSERT_EQ(r.Pages().Count(), 3);
  AddOutline(r);

  // All pages: three page links, anchor links to the second page, hex addresses.
  {
    PDFExport e;
    e.SetShowDialog(false);
    e.ShowProgress = false;
    e.Outline = true;
    e.SetFileName(dir.File(u"all.pdf"));
    ASSERT_TRUE(r.report->Export(e));
    const std::string pdf = Bytes(core::MemoryStream(core::ReadFileBytes(dir.File(u"all.pdf"))));
    const std::vector<std::string> kids = Kids(pdf);
    ASSERT_EQ(kids.size(), 3u);
    // Page 3 at its top: Y(0) = 842.25 - 0.05 * 10.
    EXPECT_EQ(Occurrences(pdf, "/Dest [" + kids[2] + " /XYZ null 842 null]"), 3);
    // The anchor's top 200 on the page that links: 842.25 - 0.5 - 150.
    EXPECT_EQ(Occurrences(pdf, "/Dest [" + kids[1] + " /XYZ null 692 null]"), 3);
    // "(" without ")": four hex digits per character, trimmed.
    EXPECT_EQ(Occurrences(pdf, "/URI <0068007400740070003A002F002F"), 3);
    EXPECT_EQ(Occurrences(pdf, "/Subtype /Link"), 9);
    EXPECT_NE(pdf.find("/PageMode /UseOutlines"), std::string::npos);
    EXPECT_NE(pdf.find("/Type /Outlines\r\n/Count 6\r\n"), std::string::npos);
    SaveAndCheck(pdf, dir.File(u"all.pdf"));
    const std::string json =
        RunPeer({"qpdf", "--json", "--json-key=outlines", core::U8(dir.File(u"all.pdf"))});
    if (!json.empty()) {
      EXPECT_NE(json.find("\"title\": \"Page 1\""), std::string::npos) << json;
      EXPECT_NE(json.find("\"title\": \"Child 3\""), std::string::npos);
    }
    const std::string info = RunPeer({"pdfinfo", core::U8(dir.File(u"all.pdf"))});
    if (!info.empty()) {
      EXPECT_TRUE(std::regex_search(info, std::regex("Pages:\\s+3\\n"))) << info;
      EXPECT_NE(info.find("595.5 x 842.25 pts"), std::string::npos) << info;
    }
  }

  // Pages 2 and 3: the first page's entries go with their child, the others point at
  // exported positions 0 and 1; the link to the third page keeps no destination.
  {
    PDFExport e;
    e.SetShowDialog(false);
    e.ShowProgress = false;
    e.Outline = true;
    e.PageNumbers = u"2-3";
    e.SetFileName(dir.File(u"range.pdf"));
    ASSERT_TRUE(r.report->Export(e));
    const std::string pdf = Bytes(core::MemoryStream(core::ReadFileBytes(dir.File(u"range.pdf"))));
    const std::vector<std::string> kids = Kids(pdf);
    ASSERT_EQ(kids.size(), 2u);
    EXPECT_NE(pdf.find("/Type /Outlines\r\n/Count 4\r\n"), std::string::npos);
    // The outline's top: 841.5 - 0.75 * 40 (and 80 for the children).
    EXPECT_EQ(Occurrences(pdf, "/Dest [" + kids[0] + " /XYZ 0 812 0]"), 1);
    EXPECT_EQ(Occurrences(pdf, "/Dest [" + kids[1] + " /XYZ 0 782 0]"), 1);
    EXPECT_EQ(Occurrences(pdf, "/XYZ null 842 null"), 0);
    SaveAndCheck(pdf, dir.File(u"range.pdf"));
    const std::string json =
        RunPeer({"qpdf", "--json", "--json-key=outlines", core::U8(dir.File(u"range.pdf"))});
    if (!json.empty()) {
      EXPECT_EQ(json.find("\"title\": \"Page 1\""), std::string::npos);
      EXPECT_EQ(json.find("\"title\": \"Child 1\""), std::string::npos);
      EXPECT_NE(json.find("\"title\": \"Child 2\""), std::string::npos);
    }
    // Text comes with the fonts; pdftotext must read the file without an error.
    std::string text;
    if (!test::FindProgram("pdftotext").empty())
      EXPECT_EQ(test::RunProgram({"pdftotext", core::U8(dir.File(u"range.pdf")), "-"}, text), 0)
          << text;
  }

  // Outline on without entries: the page mode stays, no outline objects.
  {
    EngineReport plain;
    plain.AddBand<MasterData>(u"MD", 100, 400)->SetRowCount(1);
    ASSERT_TRUE(plain.Prepare());
    PDFExport e;
    core::MemoryStream out;
    e.Stream = &out;
    e.Outline = true;
    e.SetShowDialog(false);
    e.ShowProgress = false;
    ASSERT_TRUE(plain.report->Export(e));
    const std::string pdf = Bytes(out);
    EXPECT_NE(pdf.find("/PageMode /UseOutlines"), std::string::npos);
    EXPECT_EQ(pdf.find("/Outlines"), std::string::npos);
  }
}

// A run appended to another with other watermarks: each run's pages carry their own
// watermark's text in the file.
TEST(PDFExportTest, AppendedRunsKeepTheirWatermarks) {
  test::TempDir dir;
  EngineReport r;
  auto* md = r.AddBand<MasterData>(u"MD", 40, 400);
  md->SetRowCount(3);  // two pages a run
  r.AddText(md, u"Row", u"row");
  const auto mark = [&](const char16_t* text) {
    r.report->GetWatermarks().Clear();
    Watermark* w = r.report->GetWatermarks().Add();
    w->TextSettings().SetText(text);
    w->VisibilityTypes = {VisibilityType::Preview, VisibilityType::Export};
  };
  mark(u"FIRSTMARK");
  ASSERT_TRUE(r.Prepare());
  mark(u"SECONDMARK");
  ASSERT_TRUE(r.report->PrepareReport(false));
  ASSERT_EQ(r.Pages().Count(), 4);
  PDFExport e;
  e.SetShowDialog(false);
  e.ShowProgress = false;
  e.SetFileName(dir.File(u"marks.pdf"));
  ASSERT_TRUE(r.report->Export(e));
  if (test::FindProgram("pdftotext").empty()) QV_PEER_MISSING() << "pdftotext";
  for (int page = 1; page <= 4; ++page) {
    const std::string n = std::to_string(page);
    const std::string text =
        RunPeer({"pdftotext", "-f", n, "-l", n, core::U8(dir.File(u"marks.pdf")), "-"});
    EXPECT_EQ(Occurrences(text, "FIRSTMARK"), page <= 2 ? 1 : 0) << "page " << page << text;
    EXPECT_EQ(Occurrences(text, "SECONDMARK"), page <= 2 ? 0 : 1) << "page " << page << text;
  }
}

TEST(PDFExportTest, LinkTargets) {
  struct Case {
    const char16_t* Text;
    const char* Written;
  };
  const Case cases[] = {
      {u"http://a.org/x", "(http://a.org/x)"},
      {u"http://a.org/(x)", "(http://a.org/(x))"},
      {u"a(b", "<006100280062>"},
      {u"a)b(", "<0061002900620028>"},
      {u"\u00e9", "<00E9>"},
      {u"c:\\dir", "(c:\\\\dir)"},
  };
  for (const Case& c : cases) EXPECT_EQ(PDFExport::PrepareLinkTarget(c.Text), c.Written);
}

// Pixels of 4 x 4 in one colour, with the given alpha.
std::unique_ptr<pg::GraphicBitmap> SolidBitmap(pi::Argb colour, uint8_t alpha) {
  pi::Bitmap pixels(4, 4, (colour & 0xFFFFFF) | (static_cast<pi::Argb>(alpha) << 24));
  auto bitmap = std::make_unique<pg::GraphicBitmap>();
  bitmap->SetPixelFormat(pg::PixelFormat::pf32bit);
  bitmap->SetAlphaFormat(pg::AlphaFormat::afDefined);
  bitmap->SetPixels(std::move(pixels));
  return bitmap;
}

TEST(PDFExportTest, ImagesMasksPatternsAndColours) {
  test::TempDir dir;
  Report report;
  ReportPage page(&report);
  // A logo on every page, and two pictures of equal pixels: one with the logo's mask,
  // one with a mask of its own.
  PictureView logo(nullptr), sameMask(nullptr), otherMask(nullptr), opaque(nullptr);
  logo.GetPicture().SetGraphic(SolidBitmap(pi::MakeArgb(255, 0, 0), 128).get());
  sameMask.GetPicture().SetGraphic(SolidBitmap(pi::MakeArgb(0, 0, 255), 128).get());
  otherMask.GetPicture().SetGraphic(SolidBitmap(pi::MakeArgb(0, 0, 255), 64).get());
  opaque.GetPicture().SetGraphic(SolidBitmap(pi::MakeArgb(0, 255, 0), 255).get());
  for (PictureView* p : {&logo, &sameMask, &otherMask, &opaque}) p->SetBounds(10, 10, 40, 40);

  for (const PDFColorSpace space :
       {PDFColorSpace::csDeviceRGB, PDFColorSpace::csDeviceGray, PDFColorSpace::csDeviceCMYK}) {
    PDFExport e;
    e.SetPDFColorSpace(space);
    core::MemoryStream out;
    e.Stream = &out;
    ASSERT_TRUE(e.Start());
    int32_t pattern = -1;
    for (int32_t index = 0; index < 3; ++index) {
      e.StartPage(&page, index);
      e.ExportObject(&logo);
      if (index == 1)
        for (PictureView* p : {&sameMask, &otherMask, &opaque}) e.ExportObject(p);
      // A pattern of the logo (image 1: its mask took index 0) at 10 x 20, asked for
      // twice on a page.
      EXPECT_EQ(e.Helper().OutPattern(1, 10, 20), 0);
      pattern = e.Helper().OutPattern(1, 10, 20);
      e.FinishPage(&page, index);
    }
    EXPECT_EQ(pattern, 0);
    e.Finish();
    const std::string pdf = Bytes(out);
    // Four images and two masks; the logo is image 1 on every page.
    EXPECT_EQ(Occurrences(pdf, "/Subtype /Image"), 6) << static_cast<int>(space);
    EXPECT_EQ(Occurrences(pdf, "/SMask "), 3);
    EXPECT_EQ(Occurrences(pdf, "/ColorSpace /DeviceGray"),
              space == PDFColorSpace::csDeviceGray ? 6 : 2);
    EXPECT_EQ(Occurrences(pdf, "/Type /Pattern"), 1);
    EXPECT_EQ(Occurrences(pdf, "/Pattern << /P0 "), 3);
    EXPECT_EQ(Occurrences(pdf, "\r\n/XObject << /Im1 "), 3);
    EXPECT_EQ(
        Occurrences(pdf, space == PDFColorSpace::csDeviceCMYK ? "/Predictor 15" : "/DCTDecode"), 4);
    const String file = dir.File(u"images" + core::IntToStr(static_cast<int>(space)) + u".pdf");
    SaveAndCheck(pdf, file);
    const std::string list = RunPeer({"pdfimages", "-list", core::U8(file)});
    if (!list.empty() && space == PDFColorSpace::csDeviceRGB) {
      // Page 1: the logo and its soft mask, drawn at twice the object's 40 pixels.
      std::smatch m;
      EXPECT_TRUE(std::regex_search(list, m, std::regex("\\n\\s+1\\s+0 image\\s+80\\s+80\\s+rgb")))
          << list;
      EXPECT_TRUE(std::regex_search(list, m, std::regex("\\n\\s+1\\s+1 smask\\s+80\\s+80\\s+gray")))
          << list;
    }
  }

  // Red, orange and "none" in the three colour spaces.
  struct ColourCase {
    PDFColorSpace Space;
    uint32_t Colour;
    const char* Fill;
    const char* Stroke;
  };
  const ColourCase colours[] = {
      {PDFColorSpace::csDeviceRGB, 0x0000FF, "1 0 0 rg", "1 0 0 RG"},
      {PDFColorSpace::csDeviceCMYK, 0x0000FF, "0 1 1 0 k", "0 1 1 0 K"},
      {PDFColorSpace::csDeviceGray, 0x0000FF, "0.299 g", "0.299 G"},
      {PDFColorSpace::csDeviceRGB, 0x0080FF, "1 0.502 0 rg", "1 0.502 0 RG"},
      {PDFColorSpace::csDeviceRGB, pg::kColorNone, "0 0 0 rg", "0 0 0 RG"},
      {PDFColorSpace::csDeviceCMYK, pg::kColorNone, "0 0 0 1 k", "0 0 0 1 K"},
  };
  for (const ColourCase& c : colours) {
    PDFObjectsHelper helper;
    helper.SetColorSpace(c.Space);
    EXPECT_EQ(helper.Color2Fill(c.Colour), c.Fill);
    EXPECT_EQ(helper.Color2Stroke(c.Colour), c.Stroke);
  }
}

// The /Width values of the image objects, in the order written.
std::vector<int> ImageWidths(const std::string& pdf) {
  std::vector<int> widths;
  for (size_t at = pdf.find("/Subtype /Image"); at != std::string::npos;
       at = pdf.find("/Subtype /Image", at + 1)) {
    const size_t w = pdf.find("/Width ", at);
    const size_t smask = pdf.rfind("/ColorSpace /DeviceGray", w);
    if (smask != std::string::npos && smask > at) continue;  // a soft mask
    widths.push_back(std::stoi(pdf.substr(w + 7)));
  }
  return widths;
}

TEST(PDFExportTest, RasterScalesMasksAndEmptyPictures) {
  Report report;
  ReportPage page(&report);
  auto exportViews = [&](std::initializer_list<View*> views, int32_t dpi) {
    PDFExport e;
    core::MemoryStream out;
    e.Stream = &out;
    e.Compressed = false;
    if (dpi > 0) e.SetPictureDPI(dpi);
    EXPECT_TRUE(e.Start());
    e.StartPage(&page, 0);
    for (View* v : views) e.ExportObject(v);
    e.FinishPage(&page, 0);
    e.Finish();
    return Bytes(out);
  };
  // A 40-pixel picture of 4 x 4 pixels: twice its size; at a resolution of 150 or 300
  // dots per inch 2 x dpi / 96 of it; a photograph of more pixels than the object keeps
  // them at the object's scale.
  PictureView small(nullptr), photo(nullptr);
  small.GetPicture().SetGraphic(SolidBitmap(pi::MakeArgb(0, 128, 255), 255).get());
  small.SetBounds(10, 10, 40, 40);
  {
    auto big = std::make_unique<pg::GraphicBitmap>();
    big->SetPixels(pi::Bitmap(200, 200, pi::MakeArgb(90, 30, 10)));
    photo.GetPicture().SetGraphic(big.get());
  }
  photo.SetBounds(100, 10, 40, 40);
  const struct {
    View* view;
    int32_t dpi;
    int width;
  } scales[] = {{&small, 0, 80}, {&small, 150, 125}, {&small, 300, 250}, {&photo, 0, 400}};
  for (const auto& c : scales) {
    const std::string pdf = exportViews({c.view}, c.dpi);
    EXPECT_EQ(ImageWidths(pdf), std::vector<int>{c.width}) << c.dpi;
    // Placed over the object: 0.75 x 40 points square from its lower-left corner.
    EXPECT_NE(pdf.find("q\r\n30.00 0 0 30.00 "), std::string::npos);
  }

  // A barcode drawn as a picture is taken at its own size.
  BarCodeView barcode(nullptr);
  barcode.SetAllowVectorExport(false);
  barcode.SetText(u"12345678");
  barcode.SetBounds(10, 100, 120, 60);
  const std::vector<int> barWidths = ImageWidths(exportViews({&barcode}, 0));
  ASSERT_EQ(barWidths.size(), 1u);
  EXPECT_EQ(barWidths[0], static_cast<int>(std::lround(double(barcode.GetRealBounds().Right -
                                                              barcode.GetRealBounds().Left))));

  // A transparent colour becomes a soft mask; an empty picture only draws its frame.
  PictureView keyed(nullptr), empty(nullptr);
  {
    pi::Bitmap pixels(4, 4, pi::MakeArgb(255, 255, 255));
    pixels.SetPixel(1, 1, pi::MakeArgb(0, 0, 0));
    auto bitmap = std::make_unique<pg::GraphicBitmap>();
    bitmap->SetPixels(std::move(pixels));
    keyed.GetPicture().SetGraphic(bitmap.get());
  }
  keyed.SetBounds(10, 200, 40, 40);
  keyed.SetTransparent(true);
  keyed.SetTransparentColor(0xFFFFFF);
  empty.SetBounds(10, 300, 40, 40);
  empty.GetFrame().SetTyp({FrameType::Left, FrameType::Right, FrameType::Top, FrameType::Bottom});
  // The frame comes back as it was, each line with its own width.
  keyed.GetFrame().SetWidth(2);
  keyed.GetFrame().LeftLine().SetWidth(5);
  const std::string masked = exportViews({&keyed, &empty}, 0);
  EXPECT_EQ(keyed.GetFrame().Width(), 2);
  EXPECT_EQ(keyed.GetFrame().LeftLine().Width(), 5);
  EXPECT_EQ(keyed.GetFrame().TopLine().Width(), 2);
  EXPECT_EQ(Occurrences(masked, "/SMask "), 1) << masked.substr(0, 3000);
  EXPECT_EQ(Occurrences(masked, " Do\r\n"), 1);
  EXPECT_GE(Occurrences(masked, " l\r\n"), 4);  // the empty picture's frame
}

TEST(PDFExportTest, BitmapUtilities) {
  // Colours and alpha resampled apart: a half-transparent red stays so at any size.
  std::unique_ptr<pg::GraphicBitmap> red = SolidBitmap(pi::MakeArgb(255, 0, 0), 128);
  std::unique_ptr<pg::GraphicBitmap> big = StretchBitmapWithAlpha(*red, {9, 7});
  ASSERT_TRUE(big);
  EXPECT_EQ(big->Width(), 9);
  EXPECT_EQ(big->Height(), 7);
  EXPECT_EQ(big->GetPixelFormat(), pg::PixelFormat::pf32bit);
  EXPECT_EQ(big->Pixels().Pixel(4, 3), pi::MakeArgb(255, 0, 0, 128));
  EXPECT_EQ(PixelCount(*big), 63);
  pg::GraphicBitmap opaque;
  opaque.SetSize(3, 3);  // 24-bit
  EXPECT_FALSE(StretchBitmapWithAlpha(opaque, {6, 6}));
  std::unique_ptr<pg::GraphicBitmap> stretched = StretchBitmap({6, 2}, opaque);
  EXPECT_EQ(stretched->GetPixelFormat(), pg::PixelFormat::pf24bit);
  EXPECT_EQ(stretched->Width(), 6);

  // C, M, Y, K bytes in place of blue, green, red and alpha; only 24- and 32-bit sources.
  std::unique_ptr<pg::GraphicBitmap> cmyk =
      BitmapToCMYK(*SolidBitmap(pi::MakeArgb(255, 128, 0), 255));
  ASSERT_TRUE(cmyk);
  const uint8_t* p = cmyk->Pixels().ScanLine(0);
  EXPECT_EQ(std::vector<int>(p, p + 4), (std::vector<int>{0, 127, 255, 0}));
  std::unique_ptr<pg::GraphicBitmap> indexed = NewBitmap(pg::PixelFormat::pf8bit, 2, 2);
  EXPECT_FALSE(BitmapToCMYK(*indexed));
  const std::vector<uint32_t> grey = GrayPalette();
  ASSERT_EQ(grey.size(), 256u);
  EXPECT_EQ(grey[0], 0u);
  EXPECT_EQ(grey[128], 0x808080u);
  EXPECT_EQ(grey[255], 0xFFFFFFu);
}

TEST(PDFExportTest, PasswordProtection) {
  test::TempDir dir;
  EngineReport r;
  BuildLinkedReport(r);
  ASSERT_TRUE(r.Prepare());
  const bool qpdf = !test::FindProgram("qpdf").empty();

  auto exportTo = [&](PDFExport& e, const String& name, const std::string& password) {
    e.SetShowDialog(false);
    e.ShowProgress = false;
    e.Title = u"Secret title";
    e.SetFileName(dir.File(name));
    EXPECT_TRUE(r.report->Export(e));
    const std::string pdf = Bytes(core::MemoryStream(core::ReadFileBytes(dir.File(name))));
    SaveAndCheck(pdf, dir.File(name), password);
    return pdf;
  };
  auto opens = [&](const String& name, const std::string& password, std::string* shown) {
    std::string out;
    const std::string file = core::U8(dir.File(name));
    if (shown)
      test::RunProgram({"qpdf", "--password=" + password, "--show-encryption", file}, *shown);
    return test::RunProgram({"qpdf", "--password=" + password, "--check", file}, out) == 0;
  };

  // Owner and user passwords, print only.
  PDFExport both;
  both.SetUserPassword(u"user");
  both.SetOwnerPassword(u"owner");
  both.SetProtectionFlags({PDFEncBit::ePrint});
  const std::string pdf = exportTo(both, u"both.pdf", "user");
  EXPECT_NE(pdf.find("/Filter /Standard\r\n/V 2\r\n/R 3\r\n/Length 128\r\n/P -60\r\n"),
            std::string::npos);
  EXPECT_NE(pdf.find("/Encrypt "), std::string::npos);
  EXPECT_EQ(pdf.find("/URI ("), std::string::npos);
  EXPECT_EQ(both.UserValue().substr(16), std::string(16, '\0'));
  if (qpdf) {
    std::string shown;
    EXPECT_TRUE(opens(u"both.pdf", "user", &shown));
    EXPECT_NE(shown.find("R = 3"), std::string::npos) << shown;
    EXPECT_NE(shown.find("P = -60"), std::string::npos) << shown;
    EXPECT_TRUE(opens(u"both.pdf", "owner", nullptr));
    EXPECT_FALSE(opens(u"both.pdf", "wrong", nullptr));
    // Decrypted, the strings and links read as written without protection.
    std::string out;
    for (const char* password : {"user", "owner"}) {
      const std::string plain = core::U8(dir.File(u"plain.pdf"));
      ASSERT_EQ(test::RunProgram({"qpdf", std::string("--password=") + password, "--decrypt",
                                  "--qdf", core::U8(dir.File(u"both.pdf")), plain},
                                 out),
                0)
          << out;
      const std::vector<uint8_t> bytes = core::ReadFileBytes(dir.File(u"plain.pdf"));
      const std::string decrypted(bytes.begin(), bytes.end());
      EXPECT_NE(decrypted.find("/URI (http://example.org/a\\(b)"), std::string::npos);
      EXPECT_NE(decrypted.find("\nBT"), std::string::npos);
      EXPECT_NE(decrypted.find("/Subtype /Type0"), std::string::npos);
    }
  }

  // Only a user password: it opens as the owner's too; a second export from the same
  // filter with a new user password no longer knows the first one.
  PDFExport userOnly;
  userOnly.SetUserPassword(u"first");
  exportTo(userOnly, u"first.pdf", "first");
  EXPECT_TRUE(userOnly.OwnerPassword().empty());
  userOnly.SetUserPassword(u"second");
  exportTo(userOnly, u"second.pdf", "second");
  if (qpdf) {
    std::string shown;
    EXPECT_TRUE(opens(u"first.pdf", "first", &shown));
    EXPECT_NE(shown.find("P = -4"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Supplied password is owner password"), std::string::npos) << shown;
    EXPECT_TRUE(opens(u"second.pdf", "second", nullptr));
    EXPECT_FALSE(opens(u"second.pdf", "first", nullptr));
  }

  // PDF/A ignores passwords; a password outside code page 1252 is refused.
  PDFExport archive;
  archive.SetUserPassword(u"user");
  archive.SetPDFStandard(PDFStandard::psPDFA_1b);
  const std::string open = exportTo(archive, u"archive.pdf", "");
  EXPECT_EQ(open.find("/Encrypt"), std::string::npos);
  EXPECT_EQ(open.rfind("%PDF-1.4", 0), 0u);
  PDFExport refused;
  core::MemoryStream out;
  refused.Stream = &out;
  refused.SetUserPassword(u"\u0416");
  EXPECT_THROW(refused.Start(), core::Exception);
  EXPECT_EQ(out.Size(), 0);
}

}  // namespace
}  // namespace qv::report
