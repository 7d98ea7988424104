#include <gtest/gtest.h>

#include <string>

#include "pdf/model/content/commands.h"
#include "pdf/model/content/content_parser.h"
#include "pdf/model/document.h"
#include "pdf/model/page.h"
#include "pdf/model/tests/peer_files.h"
#include "pdf/objects/writing_context.h"
#include "tests/support/pdf_test_model.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::pdf {
namespace {

std::span<const uint8_t> ContentBytes(const std::string& text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

std::string Written(const PDFCommandList& list) {
  const PDFBytesArray bytes = list.ToByteArray(&PDFWritingContext::GetDefault());
  return std::string(bytes.begin(), bytes.end());
}

TEST(ContentParser, OperatorsOperandsAndDamage) {
  struct Case {
    const char* name;
    std::string content;
    std::string written;
    bool complete;
  };
  const Case cases[] = {
      {"operands go to the next operator", "2.5 w f", " 2.5 w\r\n f\r\n", true},
      {"strings, arrays, dictionaries and names",
       "[(A\\)\\101) -120 <4142>] TJ /Tag <</K 1 /A [true null]>> BDC /F#31 12 Tf EMC",
       " [(A\\)A) -120 (AB)] TJ\r\n /Tag <</K 1 /A [true null]>>  BDC\r\n /F1 12 Tf\r\n EMC\r\n",
       true},
      // Operators no class reads, "F" among them, keep their operands.
      {"unknown operators", "/P MP /P /Props DP 0 0 1 1 re F",
       " /P MP\r\n /P /Props DP\r\n 0 0 1 1 re\r\n F\r\n", true},
      // Stray bytes are passed over; what follows them is still read.
      {"stray bytes", "q > ) } Q { 1 w", " q\r\n Q\r\n 1 w\r\n", true},
      {"inline image", "q BI /W 2 /H 1 /BPC 8 /CS /G ID \x01\xFF\nEI Q",
       " q\r\n BI /W 2 /H 1 /BPC 8 /CS /G ID \x01\xFF\nEI\r\n Q\r\n", true},
      // An inline image without its end: the list keeps what came before it.
      {"inline image cut short", "q BI /W 2 ID \x01\x02", " q\r\n", false},
      {"comments", "% a comment\nq % another\nQ", " q\r\n Q\r\n", true},
      // An operator ends an array or dictionary left open.
      {"unclosed array", "[1 2 w <</A 1 Q", " [1 2] w\r\n <</A 1>>  Q\r\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PDFCommandList list;
    list.Parse(ContentBytes(c.content), nullptr, nullptr);
    EXPECT_EQ(list.Complete(), c.complete);
    EXPECT_EQ(Written(list), c.written);
    // What is written reads back to an equal list.
    PDFCommandList again;
    const std::string written = Written(list);
    again.Parse(ContentBytes(written), nullptr, nullptr);
    EXPECT_TRUE(again.Equals(list));
    EXPECT_EQ(Written(again), written);
  }
}

TEST(ContentParser, DeepNestingAndLargeInput) {
  // Arrays nested far deeper than the limit end as stray bytes, without recursing on.
  const std::string deep = std::string(100000, '[') + " 1 w";
  PDFCommandList list;
  list.Parse(ContentBytes(deep), nullptr, nullptr);
  ASSERT_GE(list.Count(), 1);
  EXPECT_EQ(list.GetItem(list.Count() - 1)->GetName(), u"w");
  // Different operands make unequal commands.
  PDFCommandList a, b;
  a.Parse(ContentBytes("1 w"), nullptr, nullptr);
  b.Parse(ContentBytes("2 w"), nullptr, nullptr);
  EXPECT_FALSE(a.Equals(b));
  EXPECT_EQ(a.GetCommandCount(), 1);
}

// A page's commands are parsed on first use and written back in place of its streams;
// a list the parser could not finish leaves the page's content as it was read.
TEST(ContentParser, PagesWriteTheirCommands) {
  PDFDocument document;
  test::LoadBytes(document, test::LibreOfficeFixture());
  for (int i = 0; i < document.PageCount(); ++i) {
    PDFPageData* data = document.Pages().GetPage(i)->GetPageData();
    EXPECT_TRUE(data->Commands().Complete());
    EXPECT_GT(data->Commands().Count(), 10);
  }
  const std::string saved = test::SaveModel(document);
  PDFDocument again;
  test::LoadBytes(again, saved);
  ASSERT_EQ(again.PageCount(), document.PageCount());
  for (int i = 0; i < document.PageCount(); ++i)
    EXPECT_TRUE(again.Pages().GetPage(i)->GetPageData()->Commands().Equals(
        document.Pages().GetPage(i)->GetPageData()->Commands()));

  PDFPage* page = again.Pages().GetPage(0);
  const std::string cut = "q 1 0 0 1 0 0 cm BI /W 1 ID \x01";
  page->GetPageData()->ReplaceCommands(PDFBytesArray(cut.begin(), cut.end()));
  EXPECT_FALSE(page->GetPageData()->Commands().Complete());
  const std::string resaved = test::SaveModel(again);
  PDFDocument third;
  test::LoadBytes(third, resaved);
  const PDFBytesArray content = third.Pages().GetPage(0)->GetPageData()->CommandsData();
  EXPECT_EQ(std::string(content.begin(), content.end()), cut + " ");
}

// Pages other programs write (Ghostscript from PostScript, Cairo from LibreOffice's file)
// parse to complete lists; written back, the files pass qpdf --check and give the text
// pdftotext gives for the originals.
TEST(ContentParser, PeerFilesParseAndWriteBack) {
  for (const char* program : {"ps2pdf", "pdftocairo", "qpdf", "pdftotext"})
    if (qv::test::FindProgram(program).empty()) GTEST_SKIP() << program << " not installed";
  const qv::test::TempDir dir;
  dir.Write(u"text.ps",
            "%!PS\n/Helvetica findfont 14 scalefont setfont\n"
            "72 700 moveto (Ghostscript writes this line.) show\n"
            "0.5 setgray 72 600 200 50 rectfill\n"
            "/Times-Roman findfont 12 scalefont setfont 72 560 moveto (Second \\(line\\)) show\n"
            "showpage\n72 700 moveto (Page two) show showpage\n");
  std::string log;
  ASSERT_EQ(
      qv::test::RunProgram(
          {"ps2pdf", core::U8(dir.File(u"text.ps")), core::U8(dir.File(u"ghostscript.pdf"))}, log),
      0)
      << log;
  const std::string fixture = core::U8(dir.Write(u"libreoffice.pdf", test::LibreOfficeFixture()));
  ASSERT_EQ(
      qv::test::RunProgram({"pdftocairo", "-pdf", fixture, core::U8(dir.File(u"cairo.pdf"))}, log),
      0)
      << log;
  for (const char16_t* name : {u"ghostscript.pdf", u"cairo.pdf"}) {
    SCOPED_TRACE(core::U8(name));
    PDFDocument document;
    test::LoadBytes(document, qv::test::ReadFile(dir.File(name)));
    ASSERT_GT(document.PageCount(), 0);
    for (int i = 0; i < document.PageCount(); ++i) {
      const PDFCommandList& commands = document.Pages().GetPage(i)->GetPageData()->Commands();
      EXPECT_TRUE(commands.Complete());
      EXPECT_GT(commands.Count(), 0);
    }
    const std::string copy = core::U8(dir.Write(u"copy.pdf", test::SaveModel(document)));
    EXPECT_EQ(qv::test::RunProgram({"qpdf", "--check", copy}, log), 0) << log;
    std::string original, written;
    ASSERT_EQ(qv::test::RunProgram({"pdftotext", core::U8(dir.File(name)), "-"}, original), 0);
    ASSERT_EQ(qv::test::RunProgram({"pdftotext", copy, "-"}, written), 0);
    EXPECT_EQ(written, original);
    EXPECT_FALSE(original.empty());
  }
}

}  // namespace
}  // namespace qv::pdf
