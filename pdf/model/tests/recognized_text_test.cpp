// Recognition of page text and images: words from strings and gaps, text drawn twice,
// hyphenated words across lines, raised text, rotated text, right-to-left runs, range
// text, hit tests and highlights, image boxes, a busy page; and the words of LibreOffice pages
// against pdftotext.
#include "pdf/model/text/recognized_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "pdf/fonts/type1_program.h"
#include "pdf/model/content/commands.h"
#include "pdf/model/content/content_recognizer.h"
#include "pdf/model/document.h"
#include "pdf/model/page.h"
#include "pdf/model/tests/peer_files.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::pdf {
namespace {

// A 200 × 100 page with Helvetica (F1), a font of three Hebrew letters at codes 200 to
// 202 (F2), Helvetica with a soft hyphen at 173 (F3), a font whose descriptor gives only a
// box as tall as CJK fonts have, as LibreOffice writes it (F4), and a 2 × 1 image; with
// `appearance`, a widget whose appearance has that content under the same resources.
std::string RecognitionPage(const std::string& content, const std::string& appearance = {}) {
  std::map<int, std::string> objects = {
      {1, "<< /Type /Catalog /Pages 2 0 R >>"},
      {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
      {3,
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents 4 0 R /Resources << "
       "/Font << /F1 5 0 R /F2 6 0 R /F3 10 0 R /F4 11 0 R >> /XObject << /Im 7 0 R >> >> >>"},
      {4, test::StreamBody("", content)},
      {5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"},
      {6,
       "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /FirstChar 200 /LastChar 202 "
       "/Widths [600 600 600] /Encoding << /Differences [200 /uni05D0 /uni05D1 /uni05D2] >> >>"},
      {10,
       "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding << /BaseEncoding "
       "/WinAnsiEncoding /Differences [173 /sfthyphen] >> >>"},
      {11,
       "<< /Type /Font /Subtype /TrueType /BaseFont /TallBox /Encoding /WinAnsiEncoding "
       "/FirstChar 32 /LastChar 126 /Widths [" +
           [] {
             std::string widths;
             for (int i = 32; i <= 126; ++i) widths += "600 ";
             return widths;
           }() +
           "] /FontDescriptor << /Type /FontDescriptor /FontName /TallBox /Flags 4 /FontBBox "
           "[-997 -1049 2929 1810] /ItalicAngle 0 /Ascent 0 /Descent 0 /CapHeight 1809 /StemV 80 "
           ">> >>"},
      {7, test::StreamBody("/Type /XObject /Subtype /Image /Width 2 /Height 1 /ColorSpace "
                           "/DeviceRGB /BitsPerComponent 8",
                           std::string("\xff\x00\x00\x00\xff\x00", 6))}};
  if (!appearance.empty()) {
    objects[3].replace(objects[3].find("/Contents"), 0, "/Annots [8 0 R] ");
    objects[8] = "<< /Type /Annot /Subtype /Widget /Rect [100 10 150 60] /AP << /N 9 0 R >> >>";
    objects[9] = test::StreamBody(
        "/Subtype /Form /BBox [0 0 50 50] /Resources << /Font << /F1 5 0 R >> /XObject << /Im "
        "7 0 R >> >>",
        appearance);
  }
  return test::ObjectsFile(objects);
}

struct Recognized {
  PDFDocument document;
  Ref<PDFRecognizedContent> content;
};

void Recognize(Recognized& run, const std::string& content,
               PDFRecognitionObjects objects = {PDFRecognitionObject::rmText,
                                                PDFRecognitionObject::rmImages}) {
  test::LoadBytes(run.document, RecognitionPage(content));
  run.content = run.document.Pages().GetPage(0)->CreateRecognizedContent(objects);
}

// Each line as its words' texts joined by "|", a line's continuation parts shown as "+part".
std::vector<std::string> LinesOf(const PDFRecognizedContent& content) {
  std::vector<std::string> lines;
  for (const auto& line : const_cast<PDFRecognizedContent&>(content).TextLines()) {
    std::string text;
    for (const auto& part : line->WordPartList()) {
      bool begins = false;
      for (const auto& word : line->WordList())
        begins = begins || word->WordPartList().front()->WordIndex() == part->WordIndex();
      if (!begins) text += "+" + core::U8(part->Text()) + "|";
    }
    for (const auto& word : line->WordList()) text += core::U8(word->Text()) + "|";
    lines.push_back(text);
  }
  return lines;
}

std::string Text(double x, double y, const std::string& string, double size = 10,
                 const std::string& font = "F1") {
  return "BT /" + font + " " + std::to_string(size) + " Tf " + std::to_string(x) + " " +
         std::to_string(y) + " Td (" + string + ") Tj ET ";
}

TEST(RecognizedText, WordsAndLines) {
  // Helvetica: H 722, e 556, l 222, so "Hel" at size 10 ends 15 units after its start; a
  // space is 2.78 wide.
  struct Case {
    const char* name;
    std::string content;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"a small gap joins strings", Text(10, 50, "Hel") + Text(25.25, 50, "lo"), {"Hello|"}},
      {"a space's width parts them", Text(10, 50, "Hel") + Text(27.8, 50, "lo"), {"Hel|lo|"}},
      {"spaces end words", Text(10, 50, "a b\xa0") + Text(10, 30, "c\td"), {"a|b|", "c|d|"}},
      {"text drawn twice appears once", Text(10, 50, "Bold") + Text(10, 50, "Bold"), {"Bold|"}},
      {"words drawn right to left are listed left to right",
       Text(100, 50, "world") + Text(10, 50, "hello"),
       {"hello|world|"}},
      {"a superscript of another size stays on its line",
       Text(10, 50, "x") + Text(15, 54, "2", 6) + Text(25, 50, "y"),
       {"x2|y|"}},
      {"a lower baseline starts a line",
       Text(10, 50, "one") + Text(10, 38, "two"),
       {"one|", "two|"}},
      {"characters off the page are not words",
       Text(-100, 50, "gone") + Text(10, 50, "kept"),
       {"kept|"}},
      {"rotated strings share a rotated baseline",
       "BT /F1 10 Tf 0 1 -1 0 50 10 Tm (Hel) Tj ET BT /F1 10 Tf 0 1 -1 0 50.5 25.25 Tm (lo) Tj "
       "ET",
       {"Hello|"}},
      {"invisible and white text is recognized",
       "1 g BT 3 Tr /F1 10 Tf 10 50 Td (hidden) Tj ET",
       {"hidden|"}},
      {"a hyphenated word spans two lines",
       Text(10, 50, "see exam-") + Text(10, 38, "ple now"),
       {"see|example|", "+ple|now|"}},
      // WinAnsiEncoding's second hyphen, and a soft hyphen without width (which no part
      // holds).
      {"code 173 hyphenates",
       Text(10, 50, "see exam\\255") + Text(10, 38, "ple now"),
       {"see|example|", "+ple|now|"}},
      {"a soft hyphen hyphenates",
       Text(10, 50, "see exam\\255", 10, "F3") + Text(10, 38, "ple now"),
       {"see|example|", "+ple|now|"}},
      {"a tenth of the em between strings parts words",
       "BT /F1 10 Tf 10 50 Td [(The)-120(New)-90(Lady)] TJ ET",
       {"The|NewLady|"}},
      {"kerning inside a word keeps it", "BT /F1 10 Tf 10 50 Td [(T)80(he)] TJ ET", {"The|"}},
      // A font's tall box is no reason to take the next line into its own: lines are
      // parted by their baselines and font sizes.
      {"a line under a tall box is a line of its own",
       Text(10, 60, "tall box", 10, "F4") + Text(20, 48, "\\310\\311 \\312", 10, "F2") +
           Text(10, 36, "next", 10),
       {"tall|box|", "\u05D1\u05D0|\u05D2|", "next|"}},
      {"text drawn again over a later line is kept once",
       Text(10, 50, "Bold") + Text(10, 38, "line") + Text(10.6, 50.4, "Bold"),
       {"Bold|", "line|"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Recognized run;
    Recognize(run, c.content);
    EXPECT_FALSE(run.content->Incomplete());
    EXPECT_EQ(LinesOf(*run.content), c.lines);
  }
}

TEST(RecognizedText, HyphenatedWordPositionsAndRangeText) {
  Recognized run;
  Recognize(run, Text(10, 50, "see exam-") + Text(10, 38, "ple now"));
  PDFTextLineList& lines = run.content->TextLines();
  ASSERT_EQ(lines.Count(), 2u);
  const auto& word = lines[0]->WordList()[1];
  ASSERT_EQ(word->WordPartList().size(), 2u);
  const PDFTextWordPart& first = *lines[0]->WordPartList()[1];
  const PDFTextWordPart& second = *lines[1]->WordPartList()[0];
  EXPECT_EQ(core::U8(first.Text()), "exam-");
  EXPECT_EQ(core::U8(second.Text()), "ple");
  // The first part covers the offsets 0 to 5, the second 5 to 8.
  EXPECT_FALSE(first.Same(word->Index(), 6));
  EXPECT_TRUE(second.Same(word->Index(), 6));
  EXPECT_EQ(lines.WordList().size(), 3u);
  struct Case {
    PDFPageTextPosition start, end;
    const char* text;
  };
  const Case cases[] = {
      {{1, 0}, {3, -1}, "see exam-\r\nple now"},
      {{2, 2}, {2, 8}, "am-\r\nple"},
      {{2, 2}, {2, 7}, "am-\r\npl"},
      {{2, 6}, {3, 2}, "le no"},
      {{3, 0}, {3, -1}, "now"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(core::U8(PDFRecognizedTextUtils::ConvertToString(c.start, c.end, lines)), c.text);
  }
  EXPECT_EQ(core::U8(lines[1]->Text()), "ple now");
}

// A part finds its characters in the store by index: characters the store gains after the
// part was made (its vector growing and moving) leave the part's characters and text as
// they were.
TEST(RecognizedText, WordPartsKeepTheirCharactersWhenTheStoreGrows) {
  auto store = std::make_shared<PDFRecognizedTextStore>();
  store->Text = {u'a', u'b', u'c', u'x'};
  const auto character = [&](size_t at) {
    PDFTextCharacter c;
    c.Text = core::StringView(store->Text.data() + at, 1);
    return c;
  };
  for (size_t i = 0; i < 3; ++i) store->Characters.push_back(character(i));
  store->Characters.shrink_to_fit();
  const PDFTextWordPart part(PDFOrientedRect(), store, 1, 2, 0, true);
  const PDFTextCharacter* before = store->Characters.data();
  for (int i = 0; i < 1000; ++i) store->Characters.push_back(character(3));
  ASSERT_NE(store->Characters.data(), before);
  ASSERT_EQ(part.Characters().size(), 2u);
  EXPECT_EQ(part.Characters().data(), store->Characters.data() + 1);
  EXPECT_EQ(core::U8(part.Text()), "bc");
  EXPECT_EQ(part.Length(), 2);
}

TEST(RecognizedText, RightToLeftRunsComeOutInLogicalOrder) {
  // Drawn left to right as shown: gimel, bet, alef; read as alef, bet, gimel.
  Recognized run;
  Recognize(run, Text(10, 50, "\\312\\311\\310", 10, "F2") + Text(60, 50, "\\310\\311", 10, "F2"));
  PDFTextLineList& lines = run.content->TextLines();
  ASSERT_EQ(lines.Count(), 1u);
  ASSERT_EQ(lines[0]->WordList().size(), 2u);
  EXPECT_EQ(lines[0]->WordList()[0]->Text(), u"\u05D0\u05D1\u05D2");
  EXPECT_EQ(lines[0]->WordList()[1]->Text(), u"\u05D1\u05D0");
}

TEST(RecognizedText, ImageBoxesAndWhatIsCollected) {
  Recognized run;
  Recognize(run, "q 20 0 0 10 30 40 cm /Im Do Q q 10 0 5 10 0 0 cm /Im Do Q " + Text(10, 80, "t"));
  auto& images = run.content->Images();
  ASSERT_EQ(images.size(), 2u);
  // Newest first; a sheared image has the box of its four corners.
  EXPECT_EQ(images[0]->Bounds(), (core::RectF{0, 0, 15, 10}));
  EXPECT_EQ(images[1]->Bounds(), (core::RectF{30, 40, 50, 50}));
  EXPECT_NE(images[0]->DocumentImage(), nullptr);
  EXPECT_EQ(run.content->TextLines().Count(), 1u);

  Recognized textOnly;
  Recognize(textOnly, "q 20 0 0 10 30 40 cm /Im Do Q " + Text(10, 80, "t"),
            {PDFRecognitionObject::rmText});
  EXPECT_TRUE(textOnly.content->Images().empty());
  EXPECT_EQ(textOnly.content->TextLines().Count(), 1u);
}

TEST(RecognizedText, AnnotationAppearancesFollowExcludeField) {
  struct Case {
    PDFRecognitionObjects objects;
    size_t lines;
  };
  const Case cases[] = {
      {{PDFRecognitionObject::rmText, PDFRecognitionObject::rmImages}, 1},
      {{PDFRecognitionObject::rmText, PDFRecognitionObject::rmImages,
        PDFRecognitionObject::rmExcludeField},
       0},
  };
  for (const Case& c : cases) {
    Recognized run;
    test::LoadBytes(run.document,
                    RecognitionPage("", "q 2 0 0 2 0 0 cm /Im Do Q " + Text(10, 20, "field")));
    run.content = run.document.Pages().GetPage(0)->CreateRecognizedContent(c.objects);
    ASSERT_EQ(run.content->TextLines().Count(), c.lines);
    // Text of an appearance sits where the annotation places it; its images are never
    // listed.
    if (c.lines) EXPECT_NEAR(run.content->TextLines()[0]->Bounds().Left, 110, 0.01);
    EXPECT_TRUE(run.content->Images().empty());
  }
}

// Asks for the page's recognized content from another thread while this one holds the page.
class BusyPageInterpreter : public PDFCustomCommandInterpreter {
 public:
  PDFPage* page = nullptr;
  Ref<PDFRecognizedContent> content;

 protected:
  void DrawString(const PDFStringData&) override {
    if (content) return;
    std::thread([this] {
      content = page->CreateRecognizedContent({PDFRecognitionObject::rmText});
    }).join();
  }
};

TEST(RecognizedText, BusyPageGivesIncompleteContent) {
  PDFDocument document;
  test::LoadBytes(document, RecognitionPage(Text(10, 50, "busy")));
  BusyPageInterpreter interpreter;
  interpreter.page = document.Pages().GetPage(0);
  PDFExportParameters parameters;
  interpreter.Export(*interpreter.page, parameters);
  ASSERT_TRUE(interpreter.content);
  EXPECT_TRUE(interpreter.content->Incomplete());
  EXPECT_EQ(interpreter.content->TextLines().Count(), 0u);
  // Free again, the page is recognized in full.
  Ref<PDFRecognizedContent> later =
      interpreter.page->CreateRecognizedContent({PDFRecognitionObject::rmText});
  EXPECT_FALSE(later->Incomplete());
  EXPECT_EQ(later->TextLines().Count(), 1u);
}

TEST(RecognizedText, HitTestsAndHighlights) {
  Recognized run;
  Recognize(run, Text(10, 50, "see exam-") + Text(10, 30, "ple now") + Text(10, 10, "a") +
                     Text(100, 10, "b"));
  const PDFTextLineList& lines = run.content->TextLines();
  ASSERT_EQ(lines.Count(), 3u);
  const PDFOrientedRect& first = lines[0]->Bounds();
  const float below = first.Top - first.Height - 0.5f;
  struct Case {
    const char* name;
    int32_t page;
    core::PointF point, tolerance;
    int32_t word, offset;
  };
  // "see" spans x 10 to 26.12 on the baseline y 50 (s 5 wide, e 5.56), "exam-" starts at
  // 28.9 and ends at 56.68.
  const Case cases[] = {
      {"before the first character", 0, {10.5f, 52}, {0, 0}, 1, 0},
      {"past a midpoint", 0, {13, 52}, {0, 0}, 1, 1},
      {"in the gap, nearer the word before", 0, {26.8f, 52}, {2, 0}, 1, 3},
      {"in the gap, nearer the word after", 0, {28.5f, 52}, {2, 0}, 2, 0},
      {"past the line's end", 0, {80, 52}, {30, 0}, 2, 5},
      {"the continued part", 0, {12, 32}, {0, 0}, 2, 5},
      {"below the line, found with tolerance", 0, {12, below}, {0, 1}, 1, 0},
      {"below the line without it", 0, {12, below}, {0, 0}, -1, -1},
      {"a negative page", -1, {12, 52}, {0, 0}, -1, -1},
      {"in a gap no part reaches", 0, {27.5f, 52}, {0, 0}, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PDFTextPosition position = lines.FindStartTextPosition(c.page, c.point, c.tolerance);
    EXPECT_EQ(position.Position.WordIndex, c.word);
    EXPECT_EQ(position.Position.Offset, c.offset);
  }
  // The position (word 2, 6) lies in the continued part only.
  EXPECT_FALSE(lines[0]->Contains({2, 6}));
  EXPECT_TRUE(lines[1]->Contains({2, 6}));
  EXPECT_TRUE(lines[0]->Contains({2, 5}));

  const auto inRect = lines[0]->GetCharactersInRect(core::RectF{17, 45, 24, 55});
  EXPECT_EQ(inRect.first.WordIndex, 1);
  EXPECT_EQ(inRect.first.Offset, 1);
  EXPECT_EQ(inRect.second.Offset, 3);
  EXPECT_FALSE(lines[0]->GetCharactersInRect(core::RectF{150, 0, 160, 10}).first.IsValid());

  // Far-apart words (4 and 5) split the highlight when asked; unsplit it is one rectangle.
  EXPECT_EQ(lines[2]->GetHighlightRects({4, 0}, {5, -1}, true).size(), 2u);
  const auto merged = lines[2]->GetHighlightRects({4, 0}, {5, -1}, false);
  ASSERT_EQ(merged.size(), 1u);
  EXPECT_NEAR(merged[0].Left, 10, 0.01);
  EXPECT_NEAR(merged[0].Width, 95.56, 0.05);
  // A range ending at the start of a word reaches that word's first character.
  const auto toB = lines[2]->GetHighlightRects({4, 0}, {5, 0}, false);
  ASSERT_EQ(toB.size(), 1u);
  EXPECT_NEAR(toB[0].Width, 90, 0.05);
}

// Page 1: paragraphs, a superscript, words hyphenated in a narrow paragraph and a
// right-to-left paragraph; page 2: a picture of 200 × 100 pixels shown 4 × 2 cm and a
// text field holding "Typed field words". A flat ODT file.
constexpr const char* kPeerDocument =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
    "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
    "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
    "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
    "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\" "
    "xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\" "
    "xmlns:form=\"urn:oasis:names:tc:opendocument:xmlns:form:1.0\" "
    "office:version=\"1.3\" office:mimetype=\"application/vnd.oasis.opendocument.text\">"
    "<office:automatic-styles>"
    "<style:style style:name=\"P1\" style:family=\"paragraph\"><style:paragraph-properties "
    "fo:margin-right=\"13cm\"/><style:text-properties fo:font-family=\"Liberation Sans\" "
    "fo:font-size=\"12pt\" fo:hyphenate=\"true\" fo:language=\"en\" fo:country=\"US\"/>"
    "</style:style>"
    "<style:style style:name=\"P2\" style:family=\"paragraph\"><style:paragraph-properties "
    "style:writing-mode=\"rl-tb\" fo:text-align=\"end\"/><style:text-properties "
    "fo:font-family=\"DejaVu Sans\" style:font-family-complex=\"DejaVu Sans\"/></style:style>"
    "<style:style style:name=\"T1\" style:family=\"text\"><style:text-properties "
    "style:text-position=\"super 58%\"/></style:style>"
    "<style:style style:name=\"PB\" style:family=\"paragraph\"><style:paragraph-properties "
    "fo:break-before=\"page\"/></style:style>"
    "</office:automatic-styles><office:body><office:text>"
    "<office:forms><form:form form:name=\"Standard\"><form:text form:id=\"c1\" "
    "form:name=\"Name\" form:current-value=\"Typed field words\"/></form:form></office:forms>"
    "<text:p>The first paragraph of plain text, long enough to wrap onto a second line of the "
    "page when it is laid out at the default width.</text:p>"
    "<text:p>Energy is E = mc<text:span text:style-name=\"T1\">2</text:span> and x<text:span "
    "text:style-name=\"T1\">n</text:span> here.</text:p>"
    "<text:p text:style-name=\"P1\">Internationalization responsibilities "
    "characteristically</text:p>"
    "<text:p text:style-name=\"P2\">\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d \xd7\xa2\xd7\x95\xd7\x9c"
    "\xd7\x9d \xd7\x98\xd7\x95\xd7\x91</text:p>"
    "<text:p>The last line.</text:p>"
    "<text:p text:style-name=\"PB\">A picture follows.</text:p>"
    "<text:p><draw:frame draw:name=\"pic\" text:anchor-type=\"as-char\" svg:width=\"4cm\" "
    "svg:height=\"2cm\"><draw:image><office:binary-data>"
    "iVBORw0KGgoAAAANSUhEUgAAAAgAAAAECAIAAAA8r+mnAAAANElEQVR4nGP4//+/nJwckIyKigKS06ZN"
    "A5KXLl1iAAIgy8bGBkhWVFQAyS1btgBJBpJ1AAD6qEOBiuAXOwAAAABJRU5ErkJggg=="
    "</office:binary-data></draw:image></draw:frame></text:p>"
    "<text:p>The field:</text:p>"
    "<text:p><draw:control draw:control=\"c1\" text:anchor-type=\"as-char\" svg:width=\"6cm\" "
    "svg:height=\"1cm\"/></text:p>"
    "<text:p>Below the field.</text:p>"
    "</office:text></office:body></office:document>";

constexpr int32_t kPeerPages = 2;

// Without white space, direction marks and the hyphens that end lines.
core::String Normalized(core::StringView text) {
  core::String out;
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u'-') {
      size_t j = i + 1;
      while (j < text.size() && (text[j] == u' ' || text[j] == u'\r')) ++j;
      if (j < text.size() && text[j] == u'\n') continue;
    }
    if (c == u' ' || c == u'\r' || c == u'\n' || c == u'\t' || c == u'\f' || c == 0x200E ||
        c == 0x200F || (c >= 0x202A && c <= 0x202E))
      continue;
    out += c;
  }
  return out;
}

// The displayed sizes of page 2's images that pdfimages -list implies, in PDF units:
// pixels over its (rounded) resolution; and what that rounding may be off by.
struct PeerImageSize {
  double Width, Height, Tolerance;
};

std::vector<PeerImageSize> PdfimagesSizes(const std::string& file, int32_t page) {
  std::string output;
  std::vector<PeerImageSize> sizes;
  if (qv::test::RunProgram({"pdfimages", "-list", file}, output) != 0) return sizes;
  std::istringstream lines(output);
  std::string line;
  for (int i = 0; std::getline(lines, line); ++i) {
    // page num type width height color comp bpc enc interp object ID x-ppi y-ppi ...
    std::istringstream fields(line);
    std::vector<std::string> f(std::istream_iterator<std::string>(fields), {});
    if (i < 2 || f.size() < 14 || std::stoi(f[0]) != page + 1 || f[2] != "image") continue;
    const double xppi = std::stod(f[12]), yppi = std::stod(f[13]);
    const double width = std::stod(f[3]) / xppi * 72, height = std::stod(f[4]) / yppi * 72;
    sizes.push_back({width, height, std::max(width * 0.5 / xppi, height * 0.5 / yppi) + 0.05});
  }
  return sizes;
}

core::String PageText(const PDFRecognizedContent& content) {
  return PDFRecognizedTextUtils::ConvertToString(
      PDFPageTextPosition::Create(1, 0), PDFPageTextPosition::Create(1 << 30, -1),
      const_cast<PDFRecognizedContent&>(content).TextLines());
}

// LibreOffice's pages, their fields given appearances by qpdf and turned by qpdf, read as
// pdftotext reads them; the field's text left out with rmExcludeField; the images as large
// as pdfimages says.
TEST(RecognizedText, LibreOfficePagesReadAsPdftotextReadsThem) {
  if (qv::test::FindProgram("soffice").empty() || qv::test::FindProgram("pdftotext").empty())
    QV_PEER_MISSING() << "LibreOffice or pdftotext is not installed";
  qv::test::TempDir dir;
  dir.Write(u"text.fodt", kPeerDocument);
  std::string log;
  ASSERT_EQ(qv::test::RunProgram(
                {"soffice", "-env:UserInstallation=file://" + core::U8(dir.File(u"profile")),
                 "--headless", "--convert-to", "pdf:writer_pdf_Export", "--outdir",
                 core::U8(dir.Path()), core::U8(dir.File(u"text.fodt"))},
                log),
            0)
      << log;
  std::vector<std::string> files = {core::U8(dir.File(u"text.pdf"))};
  // LibreOffice leaves the field's appearance empty for the reader to fill; qpdf fills it
  // (pdftotext would show the value either way).
  bool fieldShown = false;
  if (!qv::test::FindProgram("qpdf").empty()) {
    const std::string shown = core::U8(dir.File(u"shown.pdf"));
    const std::string turned = core::U8(dir.File(u"turned.pdf"));
    int status = qv::test::RunProgram({"qpdf", "--generate-appearances", files[0], shown}, log);
    if (status == 0 || status == 3) {
      files[0] = shown;
      fieldShown = true;
    }
    status = qv::test::RunProgram({"qpdf", "--rotate=+90", files[0], turned}, log);
    if (status == 0 || status == 3) files.push_back(turned);
  }
  // pdftotext orders the blocks of the turned pages differently; their text is that of the
  // pages as they were, which recognition reads in unrotated page space.
  std::vector<core::String> theirs;
  for (int32_t page = 1; page <= kPeerPages; ++page) {
    const std::string output = core::U8(dir.File(u"out.txt"));
    ASSERT_EQ(qv::test::RunProgram({"pdftotext", "-q", "-enc", "UTF-8", "-f", std::to_string(page),
                                    "-l", std::to_string(page), files[0], output},
                                   log),
              0);
    theirs.push_back(Normalized(core::U16(qv::test::ReadFile(core::U16(output)))));
    ASSERT_FALSE(theirs.back().empty());
  }
  const core::String field = u"Typedfieldwords";
  ASSERT_NE(theirs[1].find(field), core::String::npos);
  core::String withoutField = theirs[1];
  withoutField.erase(withoutField.find(field), field.size());
  const bool havePdfimages = !qv::test::FindProgram("pdfimages").empty();
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    const std::string bytes = qv::test::ReadFile(core::U16(file));
    ASSERT_FALSE(bytes.empty());
    PDFDocument document;
    test::LoadBytes(document, bytes);
    ASSERT_EQ(document.Pages().Count(), kPeerPages);
    for (int32_t page = 0; page < kPeerPages; ++page) {
      SCOPED_TRACE(page);
      Ref<PDFRecognizedContent> content = document.Pages().GetPage(page)->CreateRecognizedContent(
          {PDFRecognitionObject::rmText, PDFRecognitionObject::rmImages});
      // Lines follow the drawing order, so the field's appearance, drawn after the page's
      // content, ends the page's text; pdftotext puts it where it stands.
      const core::String expected =
          page == 1 ? withoutField + (fieldShown ? field : core::String()) : theirs[page];
      EXPECT_EQ(core::U8(Normalized(PageText(*content))), core::U8(expected));
      if (page == 0) {
        // A word hyphenated at a line's end is one word without its hyphen.
        bool hyphenated = false;
        for (const auto& word : content->TextLines().WordList())
          hyphenated = hyphenated || (word->WordPartList().size() > 1 &&
                                      word->Text().find(u'-') == core::String::npos);
        EXPECT_TRUE(hyphenated);
      }
      if (!havePdfimages) continue;
      // Recognition lists the images newest first.
      std::vector<PeerImageSize> sizes = PdfimagesSizes(file, page);
      std::reverse(sizes.begin(), sizes.end());
      ASSERT_EQ(content->Images().size(), sizes.size());
      for (size_t i = 0; i < sizes.size(); ++i) {
        const core::RectF& bounds = content->Images()[i]->Bounds();
        EXPECT_NEAR(bounds.Right - bounds.Left, sizes[i].Width, sizes[i].Tolerance);
        EXPECT_NEAR(bounds.Bottom - bounds.Top, sizes[i].Height, sizes[i].Tolerance);
      }
    }
    // The field's text is that of an annotation appearance.
    Ref<PDFRecognizedContent> excluded = document.Pages().GetPage(1)->CreateRecognizedContent(
        {PDFRecognitionObject::rmText, PDFRecognitionObject::rmExcludeField});
    EXPECT_EQ(core::U8(Normalized(PageText(*excluded))), core::U8(withoutField));
  }
  EXPECT_EQ(files.size(), 2u) << "qpdf is not installed";
}

}  // namespace
}  // namespace qv::pdf

namespace qv::pdf {
namespace {

// A Type 1 program of plain charstrings whose built-in encoding gives the names at the
// codes; the clear part, the encrypted part and the trailer, with their lengths.
std::string ProducerType1Program(const std::map<int, std::string>& encoding, int32_t& length1,
                                 int32_t& length2, int32_t& length3) {
  std::string clear =
      "%!PS-AdobeFont-1.0: TeXLike 001\n11 dict begin\n/FontName /TeXLike def\n/FontType 1 def\n"
      "/PaintType 0 def\n/FontMatrix [0.001 0 0 0.001 0 0] readonly def\n"
      "/FontBBox {0 -10 600 700} readonly def\n/Encoding 256 array\n0 1 255 {1 index exch "
      "/.notdef put} for\n";
  for (const auto& [code, name] : encoding)
    clear += "dup " + std::to_string(code) + " /" + name + " put\n";
  clear += "readonly def\ncurrentdict end\ncurrentfile eexec\n";
  const std::string glyph = "\x8b\xf8\x88\x0d\x0e";  // 0 500 hsbw endchar
  std::string eexec =
      "dup /Private 8 dict dup begin\n"
      "/RD {string currentfile exch readstring pop} executeonly def\n"
      "/ND {noaccess def} executeonly def\n/NP {noaccess put} executeonly def\n"
      "/lenIV -1 def\n/BlueValues [] def\n/MinFeature {16 16} def\n/password 5839 def\n"
      "/Subrs 0 array ND\n2 index /CharStrings 8 dict dup begin\n/.notdef 5 RD " +
      glyph + " ND\n";
  for (const auto& [code, name] : encoding) eexec += "/" + name + " 5 RD " + glyph + " ND\n";
  eexec +=
      "end\nend\nreadonly put\nnoaccess put\ndup /FontName get exch definefont pop\n"
      "mark currentfile closefile\n";
  const std::vector<uint8_t> plain(eexec.begin(), eexec.end());
  PDFType1FontEexecBinaryCipher cipher{std::span<const uint8_t>(plain)};
  const std::vector<uint8_t> encrypted = cipher.Encrypt();
  const std::string trailer = "\n" + std::string(512, '0') + "\ncleartomark\n";
  length1 = static_cast<int32_t>(clear.size());
  length2 = static_cast<int32_t>(encrypted.size());
  length3 = static_cast<int32_t>(trailer.size());
  return clear + std::string(encrypted.begin(), encrypted.end()) + trailer;
}

// The words of a text, sorted: what two readers of one page must agree on, whatever order
// they put its lines in.
std::vector<std::string> ProducerWords(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words(std::istream_iterator<std::string>(in), {});
  std::sort(words.begin(), words.end());
  return words;
}

// Text of pages from other producers read as pdftotext reads it: words that Ghostscript
// spaced with character spacing (groff), a program's built-in encoding and TeX glyph names
// of a font without ToUnicode, Symbol's own encoding, and predefined CMaps of composite
// fonts from the installed CMap resources.
TEST(RecognizedText, TextOfOtherProducersReadAsPdftotextReadsIt) {
  if (qv::test::FindProgram("pdftotext").empty()) QV_PEER_MISSING() << "pdftotext is not installed";
  qv::test::TempDir dir;
  struct Case {
    const char* Name;
    std::string File;
    std::string Expected;  // empty: pdftotext's words only
  };
  std::vector<Case> cases;
  if (!qv::test::FindProgram("groff").empty() && !qv::test::FindProgram("ps2pdf").empty()) {
    dir.Write(u"page.man",
              ".TH TEST 1\n.SH NAME\ntest \\- a manual page set by groff\n.SH DESCRIPTION\nThe "
              "quick brown fox jumps over the lazy dog. Words are separated by plain spaces and\n"
              "the lines are filled and adjusted to both margins, so that the spaces stretch "
              "between the words of every line that is not the last of its paragraph.\n");
    std::string log;
    const std::string ps = core::U8(dir.File(u"page.ps")), pdf = core::U8(dir.File(u"page.pdf"));
    ASSERT_EQ(
        qv::test::RunProgram(
            {"sh", "-c", "groff -man -Tps " + core::U8(dir.File(u"page.man")) + " > " + ps}, log),
        0)
        << log;
    ASSERT_EQ(qv::test::RunProgram({"ps2pdf", ps, pdf}, log), 0) << log;
    cases.push_back({"groff through Ghostscript", qv::test::ReadFile(dir.File(u"page.pdf")), {}});
  }
  int32_t length1 = 0, length2 = 0, length3 = 0;
  const std::string program = ProducerType1Program({{12, "fi"},
                                                    {40, "parenleft"},
                                                    {58, "period"},
                                                    {106, "bar"},
                                                    {123, "endash"},
                                                    {124, "emdash"},
                                                    {45, "hyphen"},
                                                    {33, "visiblespace"}},
                                                   length1, length2, length3);
  std::string widths;
  for (int i = 12; i <= 124; ++i) widths += "500 ";
  const std::string lengths = "/Length1 " + std::to_string(length1) + " /Length2 " +
                              std::to_string(length2) + " /Length3 " + std::to_string(length3);
  const std::map<int, std::string> objects = {
      {1, "<< /Type /Catalog /Pages 2 0 R >>"},
      {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
      {3,
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Contents 4 0 R /Resources << "
       "/Font << /T 5 0 R /S 8 0 R /J 9 0 R /U 11 0 R >> >> >>"},
      {4, test::StreamBody("",
                           "BT /T 10 Tf 10 150 Td (\\014:::j\\173\\174) Tj ET BT /S 10 Tf 10 "
                           "120 Td (abgd) Tj ET BT /J 10 Tf 10 90 Td <93fa967b> Tj ET BT /U 10 "
                           "Tf 10 60 Td <65e5672c8a9e> Tj ET")},
      {5,
       "<< /Type /Font /Subtype /Type1 /BaseFont /TeXLike /FirstChar 12 /LastChar 124 /Widths [" +
           widths + "] /FontDescriptor 6 0 R >>"},
      {6,
       "<< /Type /FontDescriptor /FontName /TeXLike /Flags 4 /FontBBox [0 -10 600 700] "
       "/ItalicAngle 0 /Ascent 700 /Descent -10 /CapHeight 700 /StemV 80 /FontFile 7 0 R >>"},
      {7, test::StreamBody(lengths, program)},
      {8, "<< /Type /Font /Subtype /Type1 /BaseFont /Symbol >>"},
      {9,
       "<< /Type /Font /Subtype /Type0 /BaseFont /Ryumin-Light /Encoding /90ms-RKSJ-H "
       "/DescendantFonts [10 0 R] >>"},
      {10,
       "<< /Type /Font /Subtype /CIDFontType0 /BaseFont /Ryumin-Light /CIDSystemInfo << "
       "/Registry (Adobe) /Ordering (Japan1) /Supplement 2 >> /FontDescriptor << /Type "
       "/FontDescriptor /FontName /Ryumin-Light /Flags 4 /FontBBox [0 -140 1000 880] "
       "/ItalicAngle 0 /Ascent 880 /Descent -120 /CapHeight 700 /StemV 80 >> /DW 1000 >>"},
      {11,
       "<< /Type /Font /Subtype /Type0 /BaseFont /Ryumin-Light /Encoding /UniJIS-UCS2-H "
       "/DescendantFonts [10 0 R] >>"},
  };
  cases.push_back({"built-in encoding, Symbol and predefined CMaps", test::ObjectsFile(objects),
                   "fi...|\xe2\x80\x93\xe2\x80\x94 \xce\xb1\xce\xb2\xce\xb3\xce\xb4 "
                   "\xe6\x97\xa5\xe6\x9c\xac \xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string file = core::U8(dir.Write(u"case.pdf", c.File));
    const std::string output = core::U8(dir.File(u"case.txt"));
    std::string log;
    ASSERT_EQ(qv::test::RunProgram({"pdftotext", "-q", "-enc", "UTF-8", file, output}, log), 0);
    const std::vector<std::string> theirs = ProducerWords(qv::test::ReadFile(core::U16(output)));
    PDFDocument document;
    test::LoadBytes(document, c.File);
    std::string ours;
    for (int32_t page = 0; page < document.Pages().Count(); ++page) {
      Ref<PDFRecognizedContent> content =
          document.Pages().GetPage(page)->CreateRecognizedContent({PDFRecognitionObject::rmText});
      ours += core::U8(PageText(*content)) + "\n";
    }
    EXPECT_EQ(ProducerWords(ours), theirs) << ours;
    if (!c.Expected.empty()) EXPECT_EQ(ProducerWords(ours), ProducerWords(c.Expected)) << ours;
  }
}

}  // namespace
}  // namespace qv::pdf

namespace qv::pdf {
namespace {

// A Chinese, a Japanese and a Hebrew paragraph (with brackets and digits) in LibreOffice's
// PDF: three lines in their order, the Hebrew one in logical order with its brackets as
// typed, though the CJK font's box reaches into the lines around it.
TEST(RecognizedText, LibreOfficeScriptsComeOutAsTheirParagraphs) {
  if (qv::test::FindProgram("soffice").empty()) QV_PEER_MISSING() << "LibreOffice is not installed";
  const std::string chinese =
      "\xe8\xbf\x99\xe6\x98\xaf\xe4\xb8\x80\xe4\xb8\xaa\xe4\xb8\xad\xe6\x96"
      "\x87\xe6\xae\xb5\xe8\x90\xbd\xef\xbc\x88\xe6\xb5\x8b\xe8\xaf\x95"
      "\xef\xbc\x89\xef\xbc\x92\xef\xbc\x90\xef\xbc\x92\xef\xbc\x94"
      "\xe5\xb9\xb4\xe3\x80\x82";
  const std::string japanese =
      "\xe3\x81\x93\xe3\x82\x8c\xe3\x81\xaf\xe6\x97\xa5\xe6\x9c\xac\xe8"
      "\xaa\x9e\xe3\x81\xae\xe6\xae\xb5\xe8\x90\xbd\xe3\x81\xa7\xe3\x81"
      "\x99\xef\xbc\x88\xe3\x83\x86\xe3\x82\xb9\xe3\x83\x88\xef\xbc\x89"
      "\x31\x32\x33\xe3\x80\x82";
  const std::string hebrew =
      "\xd7\x96\xd7\x95\xd7\x94\xd7\x99 \xd7\xa4\xd7\xa1\xd7\xa7\xd7\x94 "
      "\xd7\x91\xd7\xa2\xd7\x91\xd7\xa8\xd7\x99\xd7\xaa (\xd7\x91\xd7\x93"
      "\xd7\x99\xd7\xa7\xd7\x94) 123 \xd7\x9e\xd7\xa1\xd7\xa4\xd7\xa8\xd7"
      "\x99\xd7\x9d.";
  // Most letters Hebrew, the line ending in English: still a right-to-left paragraph.
  const std::string mixed =
      "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d \xd7\xa2\xd7\x95\xd7\x9c\xd7\x9d (\xd7\x91\xd7\x93"
      "\xd7\x99\xd7\xa7\xd7\x94) 123 and English";
  qv::test::TempDir dir;
  dir.Write(u"scripts.fodt",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
            "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
            "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
            "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
            "office:version=\"1.3\" office:mimetype=\"application/vnd.oasis.opendocument.text\">"
            "<office:automatic-styles>"
            "<style:style style:name=\"zh\" style:family=\"paragraph\"><style:text-properties "
            "fo:font-size=\"14pt\" style:font-name-asian=\"Noto Sans CJK SC\" "
            "style:language-asian=\"zh\" style:country-asian=\"CN\"/></style:style>"
            "<style:style style:name=\"ja\" style:family=\"paragraph\"><style:text-properties "
            "fo:font-size=\"14pt\" style:font-name-asian=\"Noto Sans CJK JP\" "
            "style:language-asian=\"ja\" style:country-asian=\"JP\"/></style:style>"
            "<style:style style:name=\"he\" style:family=\"paragraph\"><style:paragraph-properties "
            "style:writing-mode=\"rl-tb\" fo:text-align=\"end\"/><style:text-properties "
            "fo:font-size=\"14pt\" style:font-name-complex=\"DejaVu Sans\" "
            "style:language-complex=\"he\" style:country-complex=\"IL\"/></style:style>"
            "</office:automatic-styles><office:body><office:text>"
            "<text:p text:style-name=\"zh\">" +
                chinese + "</text:p><text:p text:style-name=\"ja\">" + japanese +
                "</text:p><text:p text:style-name=\"he\">" + hebrew +
                "</text:p><text:p text:style-name=\"he\">" + mixed +
                "</text:p></office:text></office:body></office:document>");
  std::string log;
  ASSERT_EQ(qv::test::RunProgram(
                {"soffice", "-env:UserInstallation=file://" + core::U8(dir.File(u"profile")),
                 "--headless", "--convert-to", "pdf:writer_pdf_Export", "--outdir",
                 core::U8(dir.Path()), core::U8(dir.File(u"scripts.fodt"))},
                log),
            0)
      << log;
  PDFDocument document;
  test::LoadBytes(document, qv::test::ReadFile(dir.File(u"scripts.pdf")));
  ASSERT_EQ(document.Pages().Count(), 1);
  Ref<PDFRecognizedContent> content =
      document.Pages().GetPage(0)->CreateRecognizedContent({PDFRecognitionObject::rmText});
  std::string text = core::U8(PageText(*content));
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  EXPECT_EQ(text, chinese + "\r\n" + japanese + "\r\n" + hebrew + "\r\n" + mixed);
}

}  // namespace
}  // namespace qv::pdf
