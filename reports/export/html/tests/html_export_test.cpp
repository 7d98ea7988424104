// The HTML export: the side-file paths of the option combinations, the one-document, pages
// and frameset file trees, style classes, spans, page anchors and page links, tagged runs,
// hostile links, targets and titles, pictures and a second export into the same folder,
// and peers reading the documents.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/file_utils.h"
#include "platform/components/string_list.h"
#include "platform/graphics/graphic.h"
#include "reports/export/html/html_export.h"
#include "reports/model/options/report_options.h"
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

// Drives the HTML export from start to end: a two-page report is built, prepared and exported into
// a temporary folder, and the written files are searched for exact pieces of markup. The first
// test needs no report and asks the export directly for its paths and link checks. The builder's
// texts, positions and links are the fixed input of the two later tests, so a change there has to
// be carried into their expected strings. The constant here registers the script library during
// static initialization, before a test body runs.
const bool kHtmlLibrary = [] {
  script::library::RegisterScriptLibrary();
  return true;
}();

// Binary mode keeps the bytes as written, so UTF-8 sequences compare exactly. A file that cannot
// be opened gives an empty string: a search for expected text then fails, but a check that
// something is absent would pass.
std::string ReadHtmlFile(const String& file) {
  std::ifstream in(core::U8(file), std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Callers prepare the report first and may run several exports on it. The filter stays with the
// caller, so its options can be set before and its file list read after the run.
bool RunHtmlExport(EngineReport& r, HTMLExport& e, const String& file) {
  e.SetShowDialog(false);
  e.ShowProgress = false;
  e.SetFileName(file);
  return r.report->Export(e);
}

TEST(HTMLExportTest, SideFilePathsOfTheOptions) {
  (void)kHtmlLibrary;
  // One row holds four options and the expected side-file prefix S, link prefix L and frame prefix
  // P for /d/rep.html. AbsLinks lengthens only L; several pages or the navigator empty L, since
  // those documents lie in the side folder themselves. PicsInSameFolder turns the folder into the
  // name prefix "rep." and outweighs the other options.
  struct Case {
    bool Same, Abs, Multi, Nav;
    const char16_t *S, *L, *P;
  } cases[] = {
      {false, false, false, false, u"/d/rep.files/", u"rep.files/", u"rep.files/"},
      {false, true, false, false, u"/d/rep.files/", u"/d/rep.files/", u"rep.files/"},
      {false, false, true, false, u"/d/rep.files/", u"", u"rep.files/"},
      {false, true, false, true, u"/d/rep.files/", u"", u"rep.files/"},
      {true, false, false, false, u"/d/rep.", u"rep.", u"rep."},
      {true, true, true, true, u"/d/rep.", u"rep.", u"rep."},
  };
  for (const Case& c : cases) {
    HTMLExport e;
    e.SetFileName(u"/d/rep.html");
    e.PicsInSameFolder = c.Same;
    e.AbsLinks = c.Abs;
    e.SetMultipage(c.Multi);
    e.Navigator = c.Nav;
    SCOPED_TRACE(core::U8(String(c.S)) + " " + core::U8(String(c.L)));
    EXPECT_EQ(e.SideFiles(), c.S);
    EXPECT_EQ(e.LinkPrefix(), c.L);
    EXPECT_EQ(e.FramePrefix(), c.P);
  }
  HTMLExport outline;
  // The outline is switched on first, so the check sees SetMultipage clear it.
  outline.Outline = true;
  outline.SetMultipage(true);
  EXPECT_FALSE(outline.Outline);
  // The scheme is recognized in mixed case and after a leading blank, but only at the start: the
  // last address carries "javascript:" in its query and stays allowed.
  EXPECT_FALSE(HTMLExport::SafeURL(u" JavaScript:alert(1)"));
  EXPECT_FALSE(HTMLExport::SafeURL(u"vbscript:x"));
  EXPECT_FALSE(HTMLExport::SafeURL(u"data:text/html,<b>"));
  EXPECT_TRUE(HTMLExport::SafeURL(u"http://x/?a=javascript:"));
  // A report server's settings by name.
  HTMLExport server;
  // Switches arrive as text, "yes" for on. PrintLink is written in mixed case and read back in
  // lower case, so names must match regardless of case.
  server.GetRTTIHelper().SetProp(u"Server", u"bool", u"yes");
  server.GetRTTIHelper().SetProp(u"PrintLink", u"string", u"print?x=1");
  server.GetRTTIHelper().SetProp(u"Multipage", u"bool", u"yes");
  EXPECT_TRUE(server.Server);
  EXPECT_TRUE(server.Multipage());
  EXPECT_EQ(server.GetRTTIHelper().ReadProp(u"printlink"), u"print?x=1");
}

// Two pages: tagged text, a hostile link and title, a page link, a block spanning two rows
// and two columns, a blank memo and a picture.
void BuildHtmlReport(EngineReport& r) {
  r.report->GetReportOptions().Name = u"Sales </title><script>x</script>";
  auto* title = r.AddBand<ReportTitle>(u"Title", 0, 120);
  MemoView* tagged =
      r.AddText(title, u"Tagged", u"plain <b>bold</b> <font color=\"#ff0000\">red</font>");
  tagged->SetBounds(0, 0, 200, 20);
  // With this on, the bold and font tags count as formatting; the font colour is expected back as
  // a span.
  tagged->SetAllowHTMLTags(true);
  MemoView* hostile = r.AddText(title, u"Hostile", u"click");
  hostile->SetBounds(0, 20, 100, 20);
  hostile->GetHyperlink().Kind = HyperlinkKind::URL;
  hostile->GetHyperlink().Value = u"javascript:alert(1)";
  MemoView* quoted = r.AddText(title, u"Quoted", u"a \"q\" & x > y");
  quoted->SetBounds(100, 20, 100, 20);
  quoted->GetHyperlink().Kind = HyperlinkKind::URL;
  // Written as it stands, the quotation mark would end the href attribute, so the expected link
  // holds entities.
  quoted->GetHyperlink().Value = u"http://x/\"><script>";
  MemoView* pageLink = r.AddText(title, u"PageLink", u"to page 2");
  pageLink->SetBounds(0, 40, 100, 20);
  // The same link has two expected forms: the anchor #PageN2 in one document and the file 2.html
  // when each page has its own.
  pageLink->GetHyperlink().Kind = HyperlinkKind::PageNumber;
  pageLink->GetHyperlink().Value = u"2";
  MemoView* block = r.AddText(title, u"Block", u"block");
  // The block reaches from 40 to 80 while its left neighbours meet at 60, so it covers two table
  // rows and gives the expected rowspan.
  block->SetBounds(100, 40, 100, 40);
  // Both styles have to share one text-decoration declaration, because in CSS a second one would
  // replace the first.
  block->Font().SetStyle(
      {platform::fonts::FontStyle::Underline, platform::fonts::FontStyle::StrikeOut});
  r.AddText(title, u"Blank", u"  ")->SetBounds(0, 60, 100, 20);
  auto* picture = new PictureView(title);
  picture->SetName(u"Pic");
  picture->SetBounds(0, 90, 40, 30);
  auto bitmap = std::make_unique<platform::graphics::GraphicBitmap>();
  bitmap->SetSize(40, 30);
  picture->GetPicture().TakeGraphic(std::move(bitmap));
  auto* second = new ReportPage(r.report.get());
  second->SetName(u"Second");
  // The accented letter checks the encoding: U+00E9 must arrive as the two bytes C3 A9.
  r.AddText(r.AddBand<ReportTitle>(u"Title2", 0, 20, second), u"Last", u"second page \u00E9");
}

TEST(HTMLExportTest, OneDocument) {
  test::TempDir dir;
  EngineReport r;
  BuildHtmlReport(r);
  ASSERT_TRUE(r.Prepare());
  ASSERT_EQ(r.Pages().Count(), 2);
  HTMLExport e;
  // The target gets a quotation mark too, so this attribute needs the same escaping as the link.
  e.URLTarget = u"_blank\" onclick=\"x";
  ASSERT_TRUE(RunHtmlExport(r, e, dir.File(u"rep.html")));
  const std::string html = ReadHtmlFile(dir.File(u"rep.html"));
  // Searching backwards from position 0 can match only at the very start, so nothing may precede
  // the doctype, not even a byte order mark.
  EXPECT_EQ(html.rfind("<!DOCTYPE HTML PUBLIC", 0), 0u);
  EXPECT_NE(html.find("<meta name=\"Generator\" content=\"QV Office 1.0\">"), std::string::npos);
  EXPECT_NE(html.find("<title>Sales &lt;/title&gt;&lt;script&gt;x&lt;/script&gt;</title>"),
            std::string::npos);
  EXPECT_EQ(html.find("javascript:alert"), std::string::npos);
  EXPECT_NE(html.find("<a href=\"http://x/&quot;&gt;&lt;script&gt;\" target=\"_blank&quot; "
                      "onclick=&quot;x\">a &quot;q&quot; &amp; x &gt; y</a>"),
            std::string::npos)
      << html;
  EXPECT_NE(html.find("plain <b>bold</b> <span style=\"color:#ff0000\">red</span>"),
            std::string::npos);
  EXPECT_NE(html.find("text-decoration: underline line-through;"), std::string::npos);
  EXPECT_NE(html.find("<a href=\"#PageN2\" target="), std::string::npos);
  EXPECT_NE(html.find("rowspan=\"2\""), std::string::npos);
  EXPECT_NE(html.find(" style=\"font-size:1px\">&nbsp;</td>"), std::string::npos);
  EXPECT_NE(html.find("<a name=\"PageN1\"></a>"), std::string::npos);
  EXPECT_NE(html.find("<a name=\"PageN2\"></a>"), std::string::npos);
  EXPECT_NE(html.find("class=\"page_break\">"), std::string::npos);
  EXPECT_NE(html.find("second page \xC3\xA9"), std::string::npos);
  // The picture as a side file, listed with the document.
  EXPECT_NE(html.find("<img src=\"rep.files/img"), std::string::npos);
  // Asserted, because the next line dereferences the list. The count of 2 is the document and its
  // single picture.
  ASSERT_NE(e.Files, nullptr);
  EXPECT_EQ(e.Files->Count(), 2);
  int pictures = 0;
  for (const auto& entry : std::filesystem::directory_iterator(core::U8(dir.File(u"rep.files"))))
    pictures += entry.path().extension() == ".png" ? 1 : 0;
  EXPECT_EQ(pictures, 1);

  // A handler takes the pictures.
  HTMLExport own;
  String given;
  // The string is captured by reference and must outlive the export. The reference set here has to
  // appear unchanged in the image tag, and as no side file is written, the side folder must not
  // appear.
  own.OnExportImage = [&given](const platform::graphics::Graphic&, PictureType, String& name) {
    given = u"cid:picture";
    name = given;
  };
  ASSERT_TRUE(RunHtmlExport(r, own, dir.File(u"own.html")));
  EXPECT_NE(ReadHtmlFile(dir.File(u"own.html")).find("<img src=\"cid:picture\""),
            std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(core::U8(dir.File(u"own.files"))));

  const std::string xmllint = test::FindProgram("xmllint");
  if (xmllint.empty()) QV_PEER_MISSING() << "xmllint is not installed";
  std::string out;
  // The exit code decides; the collected output is shown only to explain a failure.
  EXPECT_EQ(test::RunProgram({xmllint, "--html", "--noout", core::U8(dir.File(u"rep.html"))}, out),
            0)
      << out;
  const std::string soffice = test::FindProgram("soffice");
  if (soffice.empty()) QV_PEER_MISSING() << "LibreOffice is not installed";
  // A profile folder inside the temporary directory keeps this run apart from the user's own
  // settings and from an office already running.
  ASSERT_EQ(test::RunProgram({soffice, "-env:UserInstallation=file://" + core::U8(dir.File(u"p")),
                              "--headless", "--convert-to", "txt:Text (encoded):UTF8", "--outdir",
                              core::U8(dir.File(u"out")), core::U8(dir.File(u"rep.html"))},
                             out),
            0)
      << out;
  // In the converted text the tags are gone and entities are characters again, so the plain
  // strings prove that the escaping reads back correctly.
  const std::string text = ReadHtmlFile(dir.File(u"out/rep.txt"));
  for (const char* expected :
       {"plain bold red", "a \"q\" & x > y", "to page 2", "block", "second page \xC3\xA9"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
}

// The cases share one prepared report but use different main file names, which gives each its own
// side folder.
TEST(HTMLExportTest, PagesFramesetAndASecondExport) {
  test::TempDir dir;
  EngineReport r;
  BuildHtmlReport(r);
  ASSERT_TRUE(r.Prepare());
  {
    HTMLExport e;
    e.SetMultipage(true);
    ASSERT_TRUE(RunHtmlExport(r, e, dir.File(u"pages.html")));
    // The requested file itself is not written here; the pages stand in the side folder under
    // their numbers.
    EXPECT_FALSE(core::FileExists(dir.File(u"pages.html")));
    const std::string first = ReadHtmlFile(dir.File(u"pages.files/1.html"));
    // Pages are neighbours in one folder, so links and pictures carry no folder prefix. With
    // URLTarget left empty the link has no target attribute.
    EXPECT_NE(first.find("<a href=\"2.html\">to page 2</a>"), std::string::npos) << first;
    EXPECT_NE(first.find("<img src=\"img"), std::string::npos);
    EXPECT_NE(ReadHtmlFile(dir.File(u"pages.files/2.html")).find("second page"), std::string::npos);
  }
  {
    HTMLExport e;
    // The navigator alone turns the requested file into the frameset, with the whole report in
    // main.html and the page count passed to the script of nav.html.
    e.Navigator = true;
    ASSERT_TRUE(RunHtmlExport(r, e, dir.File(u"frames.html")));
    const std::string frames = ReadHtmlFile(dir.File(u"frames.html"));
    EXPECT_NE(frames.find("<frame name=\"topFrame\" src=\"frames.files/nav.html\""),
              std::string::npos)
        << frames;
    EXPECT_NE(frames.find("src=\"frames.files/main.html\">"), std::string::npos);
    const std::string nav = ReadHtmlFile(dir.File(u"frames.files/nav.html"));
    EXPECT_NE(nav.find("var rfPgCnt = 2;"), std::string::npos) << nav;
    EXPECT_NE(ReadHtmlFile(dir.File(u"frames.files/main.html")).find("<img src=\"img"),
              std::string::npos);
    const std::string xmllint = test::FindProgram("xmllint");
    if (xmllint.empty()) QV_PEER_MISSING() << "xmllint is not installed";
    for (const char16_t* name : {u"frames.files/nav.html", u"frames.files/main.html"}) {
      std::string out;
      EXPECT_EQ(test::RunProgram({xmllint, "--html", "--noout", core::U8(dir.File(name))}, out), 0)
          << core::U8(name) << out;
    }
  }
  // A second export into the same folder writes its own pictures over the old ones.
  const String folder = dir.File(u"again.files");
  HTMLExport first;
  ASSERT_TRUE(RunHtmlExport(r, first, dir.File(u"again.html")));
  std::string pictureName;
  // The report has one picture, so whichever entry the loop ends on is that file.
  for (const auto& entry : std::filesystem::directory_iterator(core::U8(folder)))
    pictureName = entry.path().string();
  ASSERT_FALSE(pictureName.empty());
  // The marker text shows whether the second export really wrote: had it taken the existing file
  // for its own, "stale" would remain.
  core::WriteFileAtomic(core::U16(pictureName), std::string_view("stale"));
  HTMLExport second;
  ASSERT_TRUE(RunHtmlExport(r, second, dir.File(u"again.html")));
  EXPECT_NE(ReadHtmlFile(core::U16(pictureName)), "stale");
}

}  // namespace
}  // namespace qv::report
