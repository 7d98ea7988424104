// The RTF export: row factors and section breaks, vertical and horizontal spans, fills,
// escapes, rich text cut and renumbered, missing pictures, long tables, hostile font
// names and links, header and footer groups, and LibreOffice reading the documents.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "core/file_utils.h"
#include "platform/components/type_info.h"
#include "platform/graphics/graphic.h"
#include "reports/export/rtf/rtf_export.h"
#include "reports/export/rtf/rtf_fragments.h"
#include "reports/model/views/hyperlink.h"
#include "reports/model/views/picture_view.h"
#include "reports/script/library/sys_functions.h"
#include "tests/support/peers.h"
#include "tests/support/report_engine_fixture.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::report {
namespace {

using core::String;
using enginetest::EngineReport;

// Builds small reports in memory, exports them as RTF into a temporary directory and checks the
// bytes of the files. A test adds bands and objects to an engine report, prepares it, and then
// calls ExportRtf, which may adjust the export's options and returns the written file. Rich text
// comes from a small view class that is registered during static initialisation, before the tests
// run. Two tests also read the result back with the fragment reader, and the last one has
// LibreOffice convert it to plain text.
class RtfTestRichView;
void RegisterRtfTestRichView();

// The initialiser runs once, before main enters the tests, and registers the script library and
// the rich-text view. The first test mentions the constant in a void cast so that it counts as
// used.
const bool kRtfLibrary = [] {
  script::library::RegisterScriptLibrary();
  RegisterRtfTestRichView();
  return true;
}();

// A rich-text object as the export matrix knows it: its class name and its RTF, copied
// into the prepared pages as a published property.
class RtfTestRichView : public View {
 public:
  using View::View;
  // The description is a function-local static, so it is built on the first call and the same
  // object is returned afterwards. The property reads and writes Rtf through the two lambdas.
  static const platform::components::ClassInfo& StaticClassInfo() {
    namespace pc = platform::components;
    static const pc::ClassInfo info(
        u"TrpRichView", &View::StaticClassInfo(),
        pc::PropertyTable<RtfTestRichView>()
            .String(
                u"Rtf", [](const RtfTestRichView& v) { return v.Rtf; },
                [](RtfTestRichView& v, const String& text) { v.Rtf = text; })
            .Take(),
        pc::ComponentFactory<RtfTestRichView>());
    return info;
  }
  // Makes a view reached through a View pointer report the rich-text class instead of its base.
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  String GetComponentText() override { return Rtf; }
  String Rtf;
};

void RegisterRtfTestRichView() {
  platform::components::RegisterClass(RtfTestRichView::StaticClassInfo());
}

std::string ReadRtfFile(const String& file) {
  // Binary mode keeps CR LF as written, which the expected strings depend on. A file that cannot
  // be opened gives an empty string.
  std::ifstream in(core::U8(file), std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

size_t CountOf(const std::string& text, const std::string& needle) {
  size_t n = 0;
  // Moves on by one byte after a match, so overlapping matches count, and a needle also matches as
  // the start of a longer word: "\cell" would count "\cellx" too.
  for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
  return n;
}

std::string ExportRtf(EngineReport& r, const String& file,
                      const std::function<void(RTFExport&)>& setup = {}) {
  RTFExport e;
  e.SetShowDialog(false);
  e.ShowProgress = false;
  e.SetFileName(file);
  // Runs after the defaults and just before the export, so a test can override any of them.
  if (setup) setup(e);
  // The check does not stop the test, so after a failed export the file is still read and the
  // later checks report on what it holds.
  EXPECT_TRUE(r.report->Export(e));
  return ReadRtfFile(file);
}

// `pages` pages of one band with `rows` memos each.
void AddRtfPages(EngineReport& r, int32_t pages, int32_t rows) {
  for (int32_t p = 0; p < pages; ++p) {
    // The first page is the one the fixture already has; further pages are created here, with the
    // page number in their names to keep them distinct.
    ReportPage* page = r.page;
    if (p > 0) {
      page = new ReportPage(r.report.get());
      page->SetName(u"P" + core::IntToStr(p));
    }
    auto* band = r.AddBand<MasterData>((u"MD" + core::IntToStr(p)).c_str(), 0, 20, page);
    band->SetRowCount(rows);
    // [Line#] is replaced by the row number when the report is prepared, so the first row of page
    // 0 reads "Page 0 1".
    r.AddText(band, (u"M" + core::IntToStr(p)).c_str(), u"Page " + core::IntToStr(p) + u" [Line#]");
  }
}

// The heights of the rows in order of writing.
std::vector<int> RowHeights(const std::string& rtf) {
  std::vector<int> heights;
  // The group captures the digits after the minus sign, so "\trrh-290" gives 290.
  static const std::regex row("\\\\trowd\\\\trrh-(\\d+)\\\\trgaph15");
  for (auto it = std::sregex_iterator(rtf.begin(), rtf.end(), row); it != std::sregex_iterator();
       ++it)
    heights.push_back(std::stoi((*it)[1]));
  return heights;
}

// Checks the document head, the row heights and the section breaks for one and for three pages.
// The expected page size follows from A4 at 96 dpi, about 794 by 1123 pixels: 794 * 15.02 =
// 11925.88 gives 11926, and 1123 * 15.02 = 16867.46 gives 16867. The margin is 10 * 56.48 = 564.8,
// so 565.
TEST(RTFExportTest, RowFactorsSectionsAndHead) {
  (void)kRtfLibrary;
  test::TempDir dir;
  {
    EngineReport one;
    AddRtfPages(one, 1, 2);
    ASSERT_TRUE(one.Prepare());
    const std::string rtf = ExportRtf(one, dir.File(u"one.rtf"));
    // Searching backwards from position 0 can match only at the start, so this tests the beginning
    // of the file.
    EXPECT_EQ(rtf.rfind("{\\rtf1\\ansi\r\n{\\fonttbl{\\f0\\fcharset", 0), 0u) << rtf.substr(0, 80);
    EXPECT_NE(rtf.find("{\\author RavaVodavi}{\\creatim\\yr"), std::string::npos);
    // A4 with 10 mm margins: pixels at 15.02 and 10 mm at 56.48.
    EXPECT_NE(rtf.find("\\pgwsxn11926\\pghsxn16867\\marglsxn565\\margrsxn565\\margtsxn565"
                       "\\margbsxn565\r\n"),
              std::string::npos)
        << rtf;
    EXPECT_EQ(CountOf(rtf, "\\pard\\sect"), 0u);
    // Rows of 20 pixels at 14.5 on a single page.
    const std::vector<int> heights = RowHeights(rtf);
    ASSERT_FALSE(heights.empty());
    // 20 * 14.5 = 290, once for each of the two rows.
    EXPECT_EQ(std::count(heights.begin(), heights.end(), 290), 2) << rtf;
    EXPECT_EQ(rtf.substr(rtf.size() - 3), "}\r\n");
  }
  EngineReport three;
  AddRtfPages(three, 3, 1);
  ASSERT_TRUE(three.Prepare());
  ASSERT_EQ(three.Pages().Count(), 3);
  const std::string rtf = ExportRtf(three, dir.File(u"three.rtf"));
  // Three pages need two breaks between them, while the page size is written for each of the three
  // sections.
  EXPECT_EQ(CountOf(rtf, "\\pard\\sect\r\n"), 2u);
  EXPECT_EQ(CountOf(rtf, "\\pgwsxn"), 3u);
  // 15 until the section break into the last page, 14.5 from there on.
  const size_t lastBreak = rtf.rfind("\\pard\\sect");
  // Cutting at the last break separates the two factors: 20 * 15 = 300 must occur before it and 20
  // * 14.5 = 290 after it.
  const std::vector<int> before = RowHeights(rtf.substr(0, lastBreak));
  const std::vector<int> after = RowHeights(rtf.substr(lastBreak));
  EXPECT_NE(std::find(before.begin(), before.end(), 300), before.end()) << rtf;
  EXPECT_EQ(std::find(before.begin(), before.end(), 290), before.end());
  EXPECT_NE(std::find(after.begin(), after.end(), 290), after.end());
  for (const char* text : {"Page 0 1", "Page 1 1", "Page 2 1"})
    EXPECT_NE(rtf.find(text), std::string::npos) << text;

  // Without page breaks: one section.
  const std::string flat =
      ExportRtf(three, dir.File(u"flat.rtf"), [](RTFExport& e) { e.ExportPageBreaks = false; });
  EXPECT_EQ(CountOf(flat, "\\pard\\sect"), 0u);
}

TEST(RTFExportTest, SpansFillsEscapesAndLinks) {
  test::TempDir dir;
  EngineReport r;
  auto* band = r.AddBand<ReportTitle>(u"Title", 0, 120);
  // A tall memo beside three short ones: a vertical merge over three rows.
  MemoView* tall = r.AddText(band, u"Tall", u"tall");
  // The height of 60 equals three short memos of 20, so the tall one spans exactly three rows.
  tall->SetBounds(0, 0, 100, 60);
  for (int i = 0; i < 3; ++i) {
    MemoView* m = r.AddText(band, (u"Short" + core::IntToStr(i)).c_str(), u"short");
    m->SetBounds(100, i * 20, 100, 20);
  }
  // A wide memo over both columns, filled; text to escape; a hostile link.
  MemoView* wide = r.AddText(band, u"Wide", u"a\\b{c}d \u00E4 \u9C40");
  wide->SetBounds(0, 60, 200, 20);
  // The low byte is red, so 0x0000FF appears in the colour table as \red255\green0\blue0.
  wide->SetColor(0x0000FF);
  wide->GetHyperlink().Kind = HyperlinkKind::URL;
  // The quote, braces and backslash all have a meaning inside an RTF field. The export must write
  // the quote as %22 and escape the rest, or the value would end the field early.
  wide->GetHyperlink().Value = u"http://x/\"}{\\fldrslt evil}";
  MemoView* white = r.AddText(band, u"White", u"white");
  white->SetBounds(0, 80, 200, 20);
  white->SetColor(0xFFFFFF);
  ASSERT_TRUE(r.Prepare());
  const std::string rtf = ExportRtf(r, dir.File(u"spans.rtf"));

  // Each row definition is written twice (before the cells and in the row's end).
  EXPECT_EQ(CountOf(rtf, "\\clvmgf\\clvertalt\\cltxlrtb\\cellx1502"), 2u) << rtf;
  // Two of the three rows continue the merge, and each has two definitions, which makes 4. The
  // right edge is 100 * 15.02 = 1502.
  EXPECT_EQ(CountOf(rtf, "\\clvmrg\\cltxlrtb\\cellx1502"), 4u);
  EXPECT_EQ(CountOf(rtf, "{\\fs19\\cell}{\\f1"), 0u);
  // The two continuing rows still need an empty cell for the tall memo before the cell of the
  // short one; the first row holds the tall memo's text there.
  EXPECT_EQ(CountOf(rtf, "{\\fs19\\cell}\\ql{\\f1\\fs20\\cf2\\sb14"), 2u);  // beside "short"
  // The wide memo: one cell whose right edge is its own.
  const size_t wideRow = rtf.find("a\\\\b\\{c\\}d");
  ASSERT_NE(wideRow, std::string::npos) << rtf;
  // The characters are written by decimal code, 0xE4 as 228 and 0x9C40 as 40000, each followed by
  // \'3f, a question mark for readers without Unicode.
  EXPECT_NE(rtf.find("\\u228\\'3f \\u40000\\'3f\\cell}"), std::string::npos);
  EXPECT_NE(rtf.find("\\colortbl;"), std::string::npos);
  EXPECT_NE(rtf.find("\\red255\\green0\\blue0;"), std::string::npos);
  EXPECT_NE(rtf.find("\\clcbpat"), std::string::npos);
  // White gets no fill: only the red memo's cell is shaded (twice: both definitions).
  EXPECT_EQ(CountOf(rtf, "\\clcbpat"), 2u) << rtf;
  EXPECT_NE(rtf.find("{\\field{\\*\\fldinst{HYPERLINK \"http://x/%22\\}\\{\\\\fldrslt evil\\}\"}}"
                     "{\\fldrslt {\\ql{"),
            std::string::npos)
      << rtf;
  // The whole document stays balanced.
  GmlRtf parsed(rtf);
  std::string again;
  parsed.Serialize(again);
  EXPECT_GT(again.size(), rtf.size() / 2);
  EXPECT_NE(again.find("white"), std::string::npos);
}

TEST(RTFExportTest, RichTextTablesAndMissingPictures) {
  test::TempDir dir;
  EngineReport r;
  auto* band = r.AddBand<ReportTitle>(u"Title", 0, 200);
  auto* rich = new RtfTestRichView(band);
  rich->SetName(u"Rich");
  rich->SetBounds(0, 0, 200, 40);
  // The numbers \f1 and \cf1 refer to the fragment's own tables. In the exported document they
  // must point to the entries for Evil and for the green colour, wherever those end up.
  rich->Rtf =
      u"{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset0 Courier New;}{\\f1\\fcharset0 Evil}{\\\\rtf;}}"
      u"{\\colortbl;\\red0\\green128\\blue0;}\r\n\\pard\\f1\\cf1 Rich {}text\\par\r\n"
      u"\\pard\\f0 more\\par\r\n}";
  auto* noPard = new RtfTestRichView(band);
  noPard->SetName(u"NoPard");
  noPard->SetBounds(0, 40, 200, 20);
  // Without a \pard there is no place to cut the fragment, so a message is expected in the cell
  // instead.
  noPard->Rtf = u"{\\rtf1 no paragraphs}";
  auto* deep = new RtfTestRichView(band);
  deep->SetName(u"Deep");
  deep->SetBounds(0, 60, 200, 20);
  // 2000 levels exceed the reader's limit of 1000. The export must still succeed and show the
  // error text in place of this object.
  deep->Rtf = String(2000, u'{') + u"\\pard x" + String(2000, u'}');
  // A picture object without a picture.
  auto* picture = new PictureView(band);
  picture->SetName(u"Empty");
  picture->SetBounds(0, 80, 100, 20);
  // Thirty fonts: the font table breaks its lines.
  for (int i = 0; i < 30; ++i) {
    MemoView* m = r.AddText(band, (u"F" + core::IntToStr(i)).c_str(), u"f");
    m->SetBounds(i * 6, 100, 6, 20);
    m->Font().SetName(u"Some Long Font Name " + core::IntToStr(i));
  }
  MemoView* hostile = r.AddText(band, u"Hostile", u"h");
  hostile->SetBounds(0, 120, 100, 20);
  // Taken literally, this name would close its font group and open another, so its braces and
  // backslash must come out escaped.
  hostile->Font().SetName(u"Evil}{\\b");
  ASSERT_TRUE(r.Prepare());
  const std::string rtf = ExportRtf(r, dir.File(u"rich.rtf"));

  // The fragment after the first \pard, its font and colour renumbered into ours.
  const std::string head = rtf.substr(0, rtf.find("\\pgwsxn"));
  // Captures the number given to the fragment's font. The other Evil font does not match, since a
  // backslash follows its name where this pattern wants the closing brace.
  const std::regex evil("\\{\\\\f(\\d+)\\\\fcharset0 Evil\\}");
  std::smatch font;
  ASSERT_TRUE(std::regex_search(head, font, evil)) << head;
  const std::regex green("\\\\red0\\\\green128\\\\blue0;");
  ASSERT_TRUE(std::regex_search(head, green));
  // The text must use the captured number, not the 1 it had in the fragment.
  EXPECT_NE(rtf.find("{\\f" + font[1].str() + "\\cf"), std::string::npos) << rtf;
  EXPECT_NE(rtf.find(" Rich {}text\\par\\ql\\faroman"), std::string::npos) << rtf;  // "{}" kept
  EXPECT_NE(rtf.find("more"), std::string::npos);
  EXPECT_NE(rtf.find("{RTF text in a memo does not contain \\\\pard tags}"), std::string::npos);
  EXPECT_NE(rtf.find("{RTF groups are nested deeper than 1000 levels}"), std::string::npos);
  // Lines of the head stay within 254 characters (plus CR LF).
  size_t start = 0;
  for (size_t end = head.find("\r\n"); end != std::string::npos;
       start = end + 2, end = head.find("\r\n", start))
    EXPECT_LE(end - start, 254u) << head.substr(start, end - start);
  EXPECT_NE(head.find("\\fcharset0 Evil\\}\\{\\\\b}"), std::string::npos) << head;
  // Every defined cell has its mark: as many \cell as \cellx in each row.
  size_t rowAt = 0;
  while ((rowAt = rtf.find("\\trowd\\trrh", rowAt)) != std::string::npos) {
    // A row is its definition, its cells, and a repeated definition before "\row}". The body is
    // cut at the last "\pard\intbl{" so that the repeated definition stays out of the count.
    const size_t defEnd = rtf.find("\\pard\\intbl", rowAt);
    const size_t rowEnd = rtf.find("\\row}", defEnd);
    const std::string definition = rtf.substr(rowAt, defEnd - rowAt);
    const std::string body = rtf.substr(defEnd, rtf.rfind("\\pard\\intbl{", rowEnd) - defEnd);
    // The brace in "\cell}" keeps "\cellx" from being counted as a cell mark.
    EXPECT_EQ(CountOf(definition, "\\cellx"), CountOf(body, "\\cell}")) << body;
    // Continuing from the row's end skips the repeated definition, which would otherwise be taken
    // for a new row.
    rowAt = rowEnd;
  }
  GmlRtf parsed(rtf);  // balanced and within the nesting limit
  // An unclosed outer group would leave the root without children, so one child is enough to show
  // that the braces match.
  EXPECT_GT(parsed.Root().NodesCount(), 0);
}

TEST(RTFExportTest, PictureGroupsByType) {
  test::TempDir dir;
  EngineReport r;
  auto* band = r.AddBand<ReportTitle>(u"Title", 0, 40);
  auto* picture = new PictureView(band);
  picture->SetName(u"Pic");
  picture->SetBounds(0, 0, 40, 30);
  auto bitmap = std::make_unique<platform::graphics::GraphicBitmap>();
  bitmap->SetSize(40, 30);
  // The picture takes over the bitmap; the local pointer is empty afterwards.
  picture->GetPicture().TakeGraphic(std::move(bitmap));
  picture->GetHyperlink().Kind = HyperlinkKind::URL;
  picture->GetHyperlink().Value = u"http://pictures/";
  ASSERT_TRUE(r.Prepare());
  // No picture type is set here, so this covers the default, which is PNG.
  const std::string png = ExportRtf(r, dir.File(u"png.rtf"));
  // The goal size is in twips, 15 to a pixel at 96 dpi: 40 * 15 = 600 and 30 * 15 = 450. The
  // link's field must enclose the picture group.
  EXPECT_NE(png.find("{\\field{\\*\\fldinst{HYPERLINK \"http://pictures/\" }}{\\fldrslt{{\\sb0"
                     "\\li0\\sl0\\slmult0 {\\pict\\picw1012\\pich759\\picwgoal600\\pichgoal450"),
            std::string::npos)
      << png;
  EXPECT_NE(png.find("\\pngblip\r\n89504E47"), std::string::npos);  // the PNG signature
  const std::string bmp =
      ExportRtf(r, dir.File(u"bmp.rtf"), [](RTFExport& e) { e.PictureType = PictureType::gpBMP; });
  EXPECT_NE(bmp.find("{\\pict\\wmetafile8\\picw1012\\pich759\\picwgoal600\\pichgoal450"
                     "\\picbmp\\picbpp4\r\n010009000003"),
            std::string::npos)
      << bmp.substr(0, 2000);
  // Checks the end of the picture data together with the closing brace and the cell mark, so data
  // that was cut short would fail.
  EXPECT_NE(bmp.find("030000000000}\\cell}"), std::string::npos);
  const std::string jpeg =
      ExportRtf(r, dir.File(u"jpeg.rtf"), [](RTFExport& e) { e.PictureType = PictureType::gpJPG; });
  // FFD8 is the marker that begins a JPEG stream.
  EXPECT_NE(jpeg.find("\\jpegblip\r\nFFD8"), std::string::npos);
}

// Exports one prepared report three times, changing only the header mode, so the differences come
// from that option.
TEST(RTFExportTest, HeaderAndFooterModes) {
  test::TempDir dir;
  EngineReport r;
  auto* header = r.AddBand<PageHeader>(u"Head", 0, 20);
  r.AddText(header, u"HeadText", u"the header");
  AddRtfPages(r, 2, 1);
  ASSERT_TRUE(r.Prepare());
  const std::string asText = ExportRtf(r, dir.File(u"text.rtf"));
  EXPECT_EQ(asText.find("{\\header "), std::string::npos);
  EXPECT_EQ(CountOf(asText, "the header"), 1u);  // on the first page only
  const std::string print = ExportRtf(r, dir.File(u"print.rtf"), [](RTFExport& e) {
    e.HeaderFooterMode = HeaderFooterMode::hfPrint;
  });
  const size_t group = print.find("{\\header \r\n");
  ASSERT_NE(group, std::string::npos) << print;
  EXPECT_GT(print.find("the header"), group);
  // The text has to lie between the openings of the header and footer groups; together with the
  // count of one below, this shows that it is not repeated in the body.
  EXPECT_LT(print.find("the header"), print.find("{\\footer "));
  EXPECT_EQ(CountOf(print, "the header"), 1u);
  const std::string none = ExportRtf(r, dir.File(u"none.rtf"), [](RTFExport& e) {
    e.HeaderFooterMode = HeaderFooterMode::hfNone;
  });
  EXPECT_EQ(none.find("the header"), std::string::npos);
  // Leaving out the header must not take the data rows with it.
  EXPECT_NE(none.find("Page 1 1"), std::string::npos);
}

TEST(RTFExportTest, LibreOfficeReadsTheDocument) {
  test::TempDir dir;
  EngineReport r;
  auto* band = r.AddBand<ReportTitle>(u"Title", 0, 100);
  r.AddText(band, u"A", u"Caf\u00E9 {braces} \\ back \u9C40\u4E2D")->SetBounds(0, 0, 200, 20);
  MemoView* two = r.AddText(band, u"B", u"first line\r\nsecond line");
  two->SetBounds(0, 20, 200, 40);
  auto* rich = new RtfTestRichView(band);
  rich->SetName(u"Rich");
  rich->SetBounds(0, 60, 200, 20);
  // The bold group splits the words in the source, yet the converted text must read "rich bold"
  // without a gap or a leftover control word.
  rich->Rtf = u"{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset0 Arial;}}\\pard\\f0 rich {\\b bold}\\par}";
  AddRtfPages(r, 2, 1);
  ASSERT_TRUE(r.Prepare());
  ExportRtf(r, dir.File(u"peer.rtf"));
  const std::string soffice = test::FindProgram("soffice");
  if (soffice.empty()) QV_PEER_MISSING() << "LibreOffice is not installed";
  std::string out;
  // A profile directory of its own keeps the conversion apart from the user's settings and from an
  // instance already running.
  ASSERT_EQ(test::RunProgram({soffice, "-env:UserInstallation=file://" + core::U8(dir.File(u"p")),
                              "--headless", "--convert-to", "txt:Text (encoded):UTF8", "--outdir",
                              core::U8(dir.File(u"out")), core::U8(dir.File(u"peer.rtf"))},
                             out),
            0)
      << out;
  const std::string text = ReadRtfFile(dir.File(u"out/peer.txt"));
  // The expected strings are UTF-8 bytes, matching the encoding asked of the converter: U+9C40 is
  // E9 B1 80 and U+4E2D is E4 B8 AD.
  for (const char* expected : {"Caf\xC3\xA9 {braces} \\ back \xE9\xB1\x80\xE4\xB8\xAD",
                               "first line", "second line", "rich bold", "Page 0 1", "Page 1 1"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
}

}  // namespace
}  // namespace qv::report
