#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "pdf/fonts/pdf_font.h"
#include "pdf/model/content/commands.h"
#include "pdf/model/content/content_parser.h"
#include "pdf/model/document.h"
#include "pdf/model/page.h"
#include "pdf/model/page_tree.h"
#include "pdf/model/resources.h"
#include "pdf/model/tests/peer_files.h"
#include "pdf/model/tests/recording_interpreter.h"
#include "pdf/objects/writing_context.h"
#include "tests/support/pdf_test_model.h"
#include "tests/support/peers.h"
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
      // Operands left over by one operator do not reach the next.
      {"operands are dropped after each operator", "5 2.5 w 1 0 0 rg f",
       " 2.5 w\r\n 1 0 0 rg\r\n f\r\n", true},
      {"text as hexadecimal strings",
       "[(A\\)\\101) -120 <4142>] TJ (x) Tj 10 20 (y) \" /F#31 12 Tf",
       " [<412941>-120<4142>] TJ\r\n <78> Tj\r\n 10 20 <79> \"\r\n /F1 12 Tf\r\n", true},
      // Operators no class reads keep their operands; "F" is the fill "f".
      {"unknown operators", "/P MP /P /Props DP 0 0 1 1 re F",
       " /P MP\r\n /P /Props DP\r\n 0 0 1 1 re\r\n F\r\n", true},
      // A dash whose array is a number is kept as read.
      {"operands an operator cannot take", "3 0 d [3 1] 0 d 1 w",
       " 3 0 d\r\n [ 3 1] 0 d\r\n 1 w\r\n", true},
      // Stray bytes are passed over; what follows them is still read.
      {"stray bytes", "q > ) } Q { 1 w", " q\r\n Q\r\n 1 w\r\n", true},
      {"inline image", "q BI /W 2 /H 1 /BPC 8 /CS /G ID \x01\xFF\nEI Q",
       " q\r\n BI /W 2 /H 1 /BPC 8 /CS /G /L 2 ID \x01\xFF\nEI\r\n Q\r\n", true},
      // An inline image without its end: the list keeps what came before it.
      {"inline image cut short", "q BI /W 2 ID \x01\x02", " q\r\n", false},
      {"comments", "% a comment\nq % another\nQ", " q\r\n Q\r\n", true},
      // An operator ends an array or dictionary left open.
      // An operand of the wrong kind reads as 0.
      {"unclosed array", "[1 2 w <</A 1 Q", " 0 w\r\n Q\r\n", true},
      // An operator inside an array that closes soon after is dropped from it (a stray in
      // a TJ array); one that begins a block still ends the array.
      {"operator inside an array", "[(A) -250 Tw (B) foo] TJ", " [<41>-250<42>] TJ\r\n", true},
      {"block operator inside an array", "[(A) q (B)] TJ Q", " q\r\n [] TJ\r\n Q\r\n", true},
      {"operators run into the next token", "BTx ET", " BT\r\n x\r\n ET\r\n", true},
      {"numbers in their written form", "1.50 -.5 0 1e 3 4 cm 150 i -3 i 9 Tr 2 g -0.5 G",
       " 1.5 -0.5 0 1 3 4 cm\r\n 100 i\r\n 0 i\r\n 9 Tr\r\n 1 g\r\n 0 G\r\n", true},
      {"intents", "/Perceptual ri /Other ri", " /Perceptual ri\r\n /AbsoluteColorimetric ri\r\n",
       true},
      {"glyph metrics", "500 0 d0 500 0 -10 -20 600 700 d1",
       " 500 0 d0\r\n 500 0 -10 -20 600 700 d1\r\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PDFCommandList list;
    list.Parse(ContentBytes(c.content), nullptr, nullptr);
    EXPECT_EQ(list.Complete(), c.complete);
    EXPECT_EQ(Written(list), c.written);
    // What is written reads back to an equal list that writes the same bytes.
    PDFCommandList again;
    const std::string written = Written(list);
    again.Parse(ContentBytes(written), nullptr, nullptr);
    EXPECT_TRUE(again.Equals(list));
    EXPECT_EQ(Written(again), written);
  }
}

// What each operator makes the interpreter do, from the operands it is given.
TEST(ContentParser, OperatorsExecute) {
  const struct {
    std::string content;
    std::string calls;
  } cases[] = {
      {"1 0 0 RG", "stroke space DeviceRGB; stroke colour 1 0 0"},
      // Only the top three operands are the colour; extra ones are dropped with it.
      {"0.2 1 0 0 rg", "fill space DeviceRGB; fill colour 1 0 0"},
      {"5 0.2 w 1 0 0 rg", "width 0.2; fill space DeviceRGB; fill colour 1 0 0"},
      {"0.5 0 0 0 0 k 1 K",
       "fill space DeviceCMYK; fill colour 0 0 0 0; "
       "stroke space DeviceCMYK; stroke colour 1"},
      {"/P0 scn 0.3 /P0 scn /P0 0.3 scn", "fill colour ; fill colour 0.3; fill colour 0 0.3"},
      {"0.1 0.2 sc 0.4 SC", "fill colour 0.1 0.2; stroke colour 0.4"},
      {"2 g -0.5 G",
       "fill space DeviceGray; fill colour 1; stroke space DeviceGray; stroke colour 0"},
      {"/DeviceCMYK cs /Pattern CS /Missing cs",
       "fill space DeviceCMYK; stroke space Pattern; fill space none"},
      {"1.0 J 1 j 9 Tr 4 M 0.5 i /Saturation ri",
       "cap 0; join 1; render mode 0; miter 4; flatness 0.5; intent 2"},
      {"[3 1] 2 d", "dash 3 1 phase 2"},
      {"q 2 0 0 2 10 20 cm Q", "save; cm 2 0 0 2 10 20; restore"},
      {"1 2 m 3 4 l 1 2 3 4 5 6 c 1 2 3 4 v 1 2 3 4 y 0 0 10 20 re h",
       "begin 1 2; line 3 4; curve 1 2 3 4 5 6; curve from current 1 2 3 4; curve 1 2 3 4 3 4; "
       "rectangle 0 0 10 20; close"},
      {"S s f F f* B B* b b* n",
       "stroke; end; close; stroke; end; fill nonzero; end; fill nonzero; end; fill even-odd; "
       "end; fill nonzero; stroke; end; fill even-odd; stroke; end; close; fill nonzero; stroke; "
       "end; close; fill even-odd; stroke; end; end"},
      {"W n W* n", "clip nonzero; end; clip even-odd; end"},
      {"BT 1 Tc 2 Tw 90 Tz 12 TL 3 Ts 5 6 Td 7 8 TD T* 1 0 0 1 9 9 Tm ET",
       "begin text; char spacing 1; word spacing 2; scaling 90; leading 12; rise 3; move 5 6; "
       "leading -8; move 7 8; next line; text matrix 1 0 0 1 9 9; end text"},
      {"(ab) Tj (c) ' 10 20 (x) \"",
       "show ab; next line; show c; word spacing 10; char spacing 20; next line; show x"},
      {"[(A) -100 (B)] TJ", "show AB 0 -100 0"},
      {"[(A) -100 () -50 (B)] TJ", "show AB 0 -150 0"},
      {"[100 (AB) 20] TJ [] TJ [(A) [1] /N (B)] TJ", "show AB 100 0 20; show  0; show AB 0 0 0"},
      // Unresolved resources do nothing; an unknown operator is reported and its operands
      // do not reach the next operator.
      {"/F9 12 Tf /G0 gs /Sh sh /Im Do 1 2 xyz 3 w 500 0 d0", "unknown xyz; width 3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.content);
    PDFCommandList list;
    list.Parse(ContentBytes(c.content), nullptr, nullptr);
    test::RecordingInterpreter interpreter;
    list.Execute(interpreter);
    EXPECT_EQ(interpreter.Joined(), c.calls);
  }
}

// Groups nest their operators; openers that open nothing, or nest too deep, are kept as
// read and written back so.
TEST(ContentParser, Groups) {
  const struct {
    const char* name;
    std::string content;
    std::string written;
    std::string calls;
    int32_t commandCount;
  } cases[] = {
      {"compatibility section", "BX 1 0 0 rg EX q", " BX\r\n 1 0 0 rg\r\n EX\r\n q\r\n",
       "group{; fill space DeviceRGB; fill colour 1 0 0; }; save", 2},
      {"marked content with properties by name", "/OC /MC0 BDC q Q EMC",
       " /OC /MC0 BDC\r\n q\r\n Q\r\n EMC\r\n", "group{; save; restore; }", 2},
      {"marked content with a property list", "/Span <</ActualText (x)>> BDC (a) Tj EMC",
       " /Span <</ActualText (x)>>  BDC\r\n <61> Tj\r\n EMC\r\n", "group{; show a; }", 1},
      {"nested groups", "/P BMC BX /Q BMC n EMC EX EMC",
       " /P BMC\r\n BX\r\n /Q BMC\r\n n\r\n EMC\r\n EX\r\n EMC\r\n",
       "group{; group{; group{; end; }; }; }", 1},
      // An opener whose operands make no group keeps them; the operators join the
      // enclosing list and the closer stays an unknown operator.
      {"BMC with two operands", "1 /P BMC q EMC", " 1 /P BMC\r\n q\r\n EMC\r\n",
       "unknown BMC; save; unknown EMC", 3},
      {"BMC without operands", "BMC q", " BMC\r\n q\r\n", "unknown BMC; save", 2},
      {"BDC with a number for properties", "/T 3 BDC EMC", " /T 3 BDC\r\n EMC\r\n",
       "unknown BDC; unknown EMC", 2},
      {"unmatched closer", "EX", " EX\r\n", "unknown EX", 1},
      // A section of five commands and two others count seven.
      {"commands counted through groups", "/P BMC q 1 w n h Q EMC q Q",
       " /P BMC\r\n q\r\n 1 w\r\n n\r\n h\r\n Q\r\n EMC\r\n q\r\n Q\r\n",
       "group{; save; width 1; end; close; restore; }; save; restore", 7},
      // A group left open takes the rest of the stream.
      {"group without its end", "/P BMC q Q", " /P BMC\r\n q\r\n Q\r\n EMC\r\n",
       "group{; save; restore; }", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PDFCommandList list;
    list.Parse(ContentBytes(c.content), nullptr, nullptr);
    EXPECT_TRUE(list.Complete());
    EXPECT_EQ(Written(list), c.written);
    EXPECT_EQ(list.GetCommandCount(), c.commandCount);
    test::RecordingInterpreter interpreter;
    list.Execute(interpreter);
    EXPECT_EQ(interpreter.Joined(), c.calls);
    PDFCommandList again;
    again.Parse(ContentBytes(Written(list)), nullptr, nullptr);
    EXPECT_TRUE(again.Equals(list));
    EXPECT_EQ(Written(again), Written(list));
  }
  // 100,000 openers nest 256 deep; the deeper ones are kept as unknown operators, and
  // nothing recurses beyond that.
  std::string deep;
  for (int i = 0; i < 100000; ++i) deep += "BX ";
  deep += "1 w";
  PDFCommandList list;
  list.Parse(ContentBytes(deep), nullptr, nullptr);
  ASSERT_EQ(list.Count(), 1);
  int32_t depth = 0;
  PDFCustomCommand* command = list.GetItem(0);
  while (command->GetCommandList()) {
    ++depth;
    PDFCommandList* inner = command->GetCommandList();
    ASSERT_GT(inner->Count(), 0);
    command = inner->GetItem(0);
  }
  EXPECT_EQ(depth, PDFCommandStreamParser::kMaxNesting);
  EXPECT_EQ(list.GetCommandCount(), 100000 - 256 + 1);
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

// Inline images end where their size says when unfiltered, else at an "EI" that the
// filter's end token or a following operator confirms; the data is kept exactly.
TEST(ContentParser, InlineImageEnds) {
  const struct {
    const char* name;
    std::string content;
    std::string data;
    bool complete;
  } cases[] = {
      {"the size gives the length", std::string("BI /W 4 /H 2 /BPC 8 /CS /G ID x EI Q y\nEI Q"),
       "x EI Q y", true},
      {"the filter's end token", "BI /W 2 /H 1 /BPC 8 /CS /G /F /AHx ID 0A0B>\nEI Q", "0A0B>",
       true},
      // An "EI" followed by an operand is data; the one followed by "Q" ends it.
      {"an operand after EI", "BI /F /Fl ID abc EI 5 0123456789 def\nEI Q",
       "abc EI 5 0123456789 def\n", true},
      {"no size", "BI /CS /G ID ab EI Q", "ab", true},
      // An image mask is one bit per pixel whatever its BPC says.
      {"image mask", std::string("BI /IM true /BPC 8 /W 8 /H 1 ID \x01\nEI Q"), "\x01", true},
      {"another EI close after", "BI /F /Fl ID ab EI EI Q", "ab EI ", true},
      // A length given with the image takes exactly that many bytes.
      {"length given", "BI /L 5 /F /Fl ID abEIc\nEI Q", "abEIc", true},
      {"cut short", "BI /W 4 /H 2 /CS /G /BPC 8 ID abc", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PDFCommandList list;
    list.Parse(ContentBytes(c.content), nullptr, nullptr);
    EXPECT_EQ(list.Complete(), c.complete);
    if (!c.complete) {
      EXPECT_EQ(list.Count(), 0);
      continue;
    }
    ASSERT_EQ(list.Count(), 2);
    auto* image = dynamic_cast<PDFInlineImageCommand*>(list.GetItem(0));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(std::string(image->Data().begin(), image->Data().end()), c.data);
    EXPECT_EQ(list.GetItem(1)->GetName(), u"Q");
    // Written back, the image reads to the same data.
    PDFCommandList again;
    again.Parse(ContentBytes(Written(list)), nullptr, nullptr);
    EXPECT_TRUE(again.Equals(list));
    EXPECT_EQ(Written(again), Written(list));
  }
}

// A Type 3 font's glyph procedures are parsed on first use with the font's resources,
// once; a glyph without a procedure has no commands.
TEST(ContentParser, Type3GlyphProcedures) {
  const std::string glyph = "500 0 0 0 500 700 d1 /CS0 cs 0.5 sc 0 0 500 700 re f";
  const std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Resources << /Font << /T3 4 0 R "
      ">> >> >>",
      "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 500 700] /FontMatrix [0.001 0 0 0.001 0 0] "
      "/FirstChar 97 /LastChar 97 /Widths [500] /Encoding << /Differences [97 /a] >> "
      "/CharProcs << /a 5 0 R >> /Resources << /ColorSpace << /CS0 [/Separation /S /DeviceGray "
      "<< /FunctionType 2 /Domain [0 1] /C1 [0] /N 1 >>] >> >> >>",
      "<< /Length " + std::to_string(glyph.size()) + " >>\nstream\n" + glyph + "\nendstream",
  };
  std::string pdf = "%PDF-1.7\n";
  std::vector<size_t> offsets;
  for (size_t i = 0; i < objects.size(); ++i) {
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const size_t xref = pdf.size();
  pdf += "xref\n0 6\n0000000000 65535 f \n";
  for (const size_t offset : offsets) {
    char line[32];
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
    pdf += line;
  }
  pdf += "trailer\n<< /Size 6 /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  PDFDocument document;
  test::LoadBytes(document, pdf);
  auto* font =
      dynamic_cast<PDFType3Font*>(document.Pages().GetPage(0)->GetResources()->GetFont(u"T3"));
  ASSERT_NE(font, nullptr);
  const Ref<PDFReferencedObject> commands = font->GetGlyphCommands(u"a");
  auto* list = dynamic_cast<PDFCommandList*>(commands.get());
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(font->GetGlyphCommands(u"a"), commands);
  EXPECT_EQ(font->GetGlyphCommands(u"b"), nullptr);
  EXPECT_EQ(Written(*list),
            " 500 0 0 0 500 700 d1\r\n /CS0 cs\r\n 0.5 sc\r\n 0 0 500 700 re\r\n f\r\n");
  // The procedure's colour space comes from the font's resources.
  test::RecordingInterpreter interpreter;
  list->Execute(interpreter);
  EXPECT_EQ(interpreter.Joined(),
            "fill space Separation; fill colour 0.5; rectangle 0 0 500 700; fill nonzero; end");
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
    if (qv::test::FindProgram(program).empty()) QV_PEER_MISSING() << program << " not installed";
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
