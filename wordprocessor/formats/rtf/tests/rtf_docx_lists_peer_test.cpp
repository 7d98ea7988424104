// Lists and drop caps between RTF and DOCX. LibreOffice's DOCX and RTF of lists restarting
// after a heading, an item starting at a value of its own, a sublist reset, lower-roman and
// bullet levels and unnumbered headings, and Word's overrides of list levels, a heading style
// switching off its parent's list and a drop cap: each read gives the numbers and text that
// LibreOffice shows, and LibreOffice shows our DOCX and RTF saves as it shows the source (but
// for the drop cap, which it reads from no RTF).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/stream.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "wordprocessor/formats/docx/tests/docx_test_package.h"
#include "wordprocessor/model/formatting/frame_formatting.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/server/format_registration.h"

namespace qv::wp::test {
namespace {

using Lines = std::vector<std::string>;

// ---- LibreOffice's files, made from flat OpenDocument text ----

// A level placed as LibreOffice places new lists: the number, a tab, the text.
std::string LevelPlacement(int level) {
  const std::string indent = std::to_string(36 * level) + "pt";
  return "<style:list-level-properties text:list-level-position-and-space-mode=\"label-"
         "alignment\"><style:list-level-label-alignment text:label-followed-by=\"listtab\" "
         "text:list-tab-stop-position=\"" +
         indent + "\" fo:text-indent=\"-18pt\" fo:margin-left=\"" + indent +
         "\"/></style:list-level-properties>";
}

std::string NumberLevel(const char* element, int level, const std::string& attributes) {
  return std::string("<text:") + element + " text:level=\"" + std::to_string(level) + "\" " +
         attributes + ">" + LevelPlacement(level) + "</text:" + element + ">";
}

std::string FlatOdt(const std::string& body) {
  const auto number = [](int level, const std::string& attributes) {
    return NumberLevel("list-level-style-number", level, attributes);
  };
  return R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.text">
 <office:styles>
  <style:style style:name="Standard" style:family="paragraph"/>
  <style:style style:name="Heading_20_1" style:display-name="Heading 1" style:family="paragraph"
   style:parent-style-name="Standard" style:default-outline-level="1"/>
  <style:style style:name="Heading_20_2" style:display-name="Heading 2" style:family="paragraph"
   style:parent-style-name="Standard" style:default-outline-level="2"/>
  <text:outline-style style:name="Outline">)" +
         NumberLevel("outline-level-style", 1,
                     "style:num-prefix=\"Section \" style:num-format=\"1\"") +
         R"(<text:outline-level-style text:level="2" style:num-format=""/>
  </text:outline-style>
  <text:list-style style:name="Numbers">)" +
         number(1, "style:num-suffix=\".\" style:num-format=\"1\"") +
         number(2, "style:num-suffix=\")\" style:num-format=\"i\"") + R"(</text:list-style>
  <text:list-style style:name="Legal">)" +
         number(1, "style:num-suffix=\".\" style:num-format=\"1\"") +
         number(2, "style:num-suffix=\".\" style:num-format=\"1\" text:display-levels=\"2\"") +
         R"(</text:list-style>
  <text:list-style style:name="Bullets">)" +
         NumberLevel("list-level-style-bullet", 1, "text:bullet-char=\"&#x2022;\"") +
         NumberLevel("list-level-style-bullet", 2, "text:bullet-char=\"&#x25E6;\"") +
         R"(</text:list-style>
 </office:styles>
 <office:body><office:text>
)" + body +
         // LibreOffice reads the last paragraph of an RTF file at list level 0 whatever its
         // \ilvl says, its own files too: a plain paragraph ends each document.
         R"(<text:p>End</text:p>
 </office:text></office:body>
</office:document>
)";
}

struct FlatOdtCase {
  const char* name;
  const char* body;
};

const FlatOdtCase kFlatOdtCases[] = {
    // A new list of the same style after a heading starts again at 1.
    {"restart", R"(<text:h text:style-name="Heading_20_1" text:outline-level="1">First</text:h>
     <text:list text:style-name="Numbers"><text:list-item><text:p>Alpha</text:p></text:list-item>
      <text:list-item><text:p>Beta</text:p></text:list-item>
      <text:list-item><text:p>Gamma</text:p></text:list-item></text:list>
     <text:h text:style-name="Heading_20_1" text:outline-level="1">Second</text:h>
     <text:list text:style-name="Numbers"><text:list-item><text:p>Again one</text:p></text:list-item>
      <text:list-item><text:p>Again two</text:p></text:list-item></text:list>)"},
    {"startat", R"(<text:list text:style-name="Numbers">
      <text:list-item><text:p>First</text:p></text:list-item></text:list>
     <text:p>Between</text:p>
     <text:list text:style-name="Numbers">
      <text:list-item text:start-value="2"><text:p>Starts at two</text:p></text:list-item>
      <text:list-item><text:p>Then three</text:p></text:list-item></text:list>)"},
    {"sublist", R"(<text:list text:style-name="Legal">
      <text:list-item><text:p>Legal one</text:p><text:list>
       <text:list-item><text:p>Legal one one</text:p></text:list-item>
       <text:list-item><text:p>Legal one two</text:p></text:list-item></text:list></text:list-item>
      <text:list-item><text:p>Legal two</text:p><text:list>
       <text:list-item><text:p>Legal two one</text:p></text:list-item></text:list></text:list-item>
     </text:list>)"},
    {"levels", R"(<text:list text:style-name="Numbers">
      <text:list-item><text:p>Beta</text:p><text:list>
       <text:list-item><text:p>Beta one</text:p></text:list-item>
       <text:list-item><text:p>Beta two</text:p></text:list-item></text:list></text:list-item>
     </text:list>
     <text:list text:style-name="Bullets">
      <text:list-item><text:p>Dot</text:p><text:list>
       <text:list-item><text:p>Circle</text:p></text:list-item></text:list></text:list-item>
     </text:list>)"},
    // Unnumbered headings: of a level the outline leaves unnumbered (LibreOffice's RTF gives
    // it \levelnfc255), and of a numbered level with their number switched off.
    {"headings", R"(<text:h text:style-name="Heading_20_2" text:outline-level="2">Summary</text:h>
     <text:p>Body text</text:p>
     <text:h text:style-name="Heading_20_1" text:outline-level="1"
      text:is-list-header="true">Introduction</text:h>
     <text:h text:style-name="Heading_20_1" text:outline-level="1">Method</text:h>
     <text:p>More text</text:p>
     <text:h text:style-name="Heading_20_2" text:outline-level="2">Close</text:h>)"},
};

// ---- Word's files ----

const char* kWordNamespaces =
    " xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\""
    " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";

// A package with the parts LibreOffice needs to open it.
std::string WordPackage(const std::string& styles, const std::string& numbering,
                        const std::string& body) {
  const std::string types =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
      "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Default "
      "Extension=\"rels\" ContentType=\"application/"
      "vnd.openxmlformats-package.relationships+xml\"/><Default Extension=\"xml\" "
      "ContentType=\"application/xml\"/><Override PartName=\"/word/document.xml\" "
      "ContentType=\"application/"
      "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/><Override "
      "PartName=\"/word/styles.xml\" ContentType=\"application/"
      "vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/><Override "
      "PartName=\"/word/numbering.xml\" ContentType=\"application/"
      "vnd.openxmlformats-officedocument.wordprocessingml.numbering+xml\"/></Types>";
  const auto root = [](const std::string& name, const std::string& content) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:" + name + kWordNamespaces + ">" +
           content + "</w:" + name + ">";
  };
  const std::vector<uint8_t> bytes = docx_test::Zip({
      {"[Content_Types].xml", types},
      {"_rels/.rels", docx_test::Relationships({{"rId1", "officeDocument", "word/document.xml"}})},
      {"word/_rels/document.xml.rels",
       docx_test::Relationships(
           {{"rId1", "styles", "styles.xml"}, {"rId2", "numbering", "numbering.xml"}})},
      {"word/styles.xml",
       root("styles",
            "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name "
            "w:val=\"Normal\"/></w:style>" +
                styles)},
      {"word/numbering.xml", root("numbering", numbering)},
      {"word/document.xml", root("document", "<w:body>" + body + "<w:sectPr/></w:body>")},
  });
  return std::string(bytes.begin(), bytes.end());
}

// A paragraph, in list `num` at `level` when num is 0 or more.
std::string WordParagraph(const std::string& text, int num = -1, int level = 0,
                          const std::string& style = "") {
  std::string properties;
  if (!style.empty()) properties += "<w:pStyle w:val=\"" + style + "\"/>";
  if (num >= 0)
    properties += "<w:numPr><w:ilvl w:val=\"" + std::to_string(level) + "\"/><w:numId w:val=\"" +
                  std::to_string(num) + "\"/></w:numPr>";
  return "<w:p><w:pPr>" + properties + "</w:pPr><w:r><w:t>" + text + "</w:t></w:r></w:p>";
}

std::string WordLevel(int level, const std::string& format, const std::string& text) {
  return "<w:lvl w:ilvl=\"" + std::to_string(level) +
         "\"><w:start w:val=\"1\"/><w:numFmt w:val=\"" + format + "\"/><w:lvlText w:val=\"" + text +
         "\"/><w:lvlJc w:val=\"left\"/><w:pPr><w:ind w:left=\"" +
         std::to_string(720 * (level + 1)) + "\" w:hanging=\"360\"/></w:pPr></w:lvl>";
}

std::string WordAbstract(int id, const std::string& levels) {
  return "<w:abstractNum w:abstractNumId=\"" + std::to_string(id) +
         "\"><w:multiLevelType w:val=\"multilevel\"/>" + levels + "</w:abstractNum>";
}

std::string WordNum(int id, int abstract, const std::string& overrides = "") {
  return "<w:num w:numId=\"" + std::to_string(id) + "\"><w:abstractNumId w:val=\"" +
         std::to_string(abstract) + "\"/>" + overrides + "</w:num>";
}

std::string WordOverride(int level, const std::string& content) {
  return "<w:lvlOverride w:ilvl=\"" + std::to_string(level) + "\">" + content + "</w:lvlOverride>";
}

std::string WordStart(int value) {
  return "<w:startOverride w:val=\"" + std::to_string(value) + "\"/>";
}

// Word's overrides: a restart after a heading (a second w:num over the same definition
// restarting level 1), an item starting at 5, a sublist reset (a start override of level 2
// only), a lower-roman and a bullet level replacing a definition's level, and headings whose
// style switches off the list of the style it is based on.
std::string WordLists() {
  const std::string two = WordLevel(0, "decimal", "%1.") + WordLevel(1, "decimal", "%2)");
  const std::string numbering =
      WordAbstract(0, two) + WordAbstract(1, two) +
      WordAbstract(2, WordLevel(0, "decimal", "%1.") + WordLevel(1, "decimal", "%1.%2.")) +
      WordAbstract(3, two) +
      WordAbstract(4, WordLevel(0, "bullet", "\u2022") + WordLevel(1, "bullet", "\u2022")) +
      WordAbstract(5, WordLevel(0, "decimal", "Section %1")) + WordNum(1, 0) +
      WordNum(2, 0, WordOverride(0, WordStart(1))) + WordNum(3, 1) +
      WordNum(4, 1, WordOverride(0, WordStart(5))) + WordNum(5, 2) +
      WordNum(6, 2, WordOverride(1, WordStart(1))) +
      WordNum(7, 3, WordOverride(1, WordLevel(1, "lowerRoman", "%2)"))) +
      WordNum(8, 4, WordOverride(1, WordLevel(1, "bullet", "\u25E6"))) + WordNum(9, 5);
  const std::string styles =
      "<w:style w:type=\"paragraph\" w:styleId=\"Numbered\"><w:name w:val=\"Numbered\"/>"
      "<w:pPr><w:numPr><w:numId w:val=\"9\"/></w:numPr></w:pPr></w:style>"
      "<w:style w:type=\"paragraph\" w:styleId=\"Heading1\"><w:name w:val=\"heading 1\"/>"
      "<w:basedOn w:val=\"Numbered\"/><w:pPr><w:numPr><w:numId w:val=\"0\"/></w:numPr>"
      "<w:outlineLvl w:val=\"0\"/></w:pPr></w:style>";
  const auto p = [](const std::string& text, int num = -1, int level = 0) {
    return WordParagraph(text, num, level);
  };
  const auto heading = [](const std::string& text) {
    return WordParagraph(text, -1, 0, "Heading1");
  };
  const std::string body =
      heading("Heading one") + p("A one", 1) + p("A two", 1) + p("A three", 1) +
      heading("Heading two") + p("B one", 2) + p("B two", 2) + p("C one", 3) + p("Between") +
      p("D five", 4) + p("D six", 4) + p("E one", 5) + p("E one one", 5, 1) + p("E one two", 5, 1) +
      p("F reset", 6, 1) + p("F two", 6) + p("G one", 7) + p("G roman one", 7, 1) +
      p("G roman two", 7, 1) + p("H dot", 8) + p("H circle", 8, 1) +
      WordParagraph("Numbered", -1, 0, "Numbered") + p("End");
  return WordPackage(styles, numbering, body);
}

// A drop cap as Word writes it: a framed paragraph of the first letter, then the rest of the
// word in the next paragraph.
std::string WordDropCapDocx() {
  return WordPackage(
      "", "",
      "<w:p><w:pPr><w:keepNext/><w:framePr w:dropCap=\"drop\" w:lines=\"3\" w:wrap=\"around\" "
      "w:vAnchor=\"text\" w:hAnchor=\"text\"/><w:spacing w:after=\"0\" w:line=\"1101\" "
      "w:lineRule=\"exact\"/><w:rPr><w:position w:val=\"-9\"/><w:sz w:val=\"147\"/></w:rPr>"
      "</w:pPr><w:r><w:rPr><w:position w:val=\"-9\"/><w:sz w:val=\"147\"/></w:rPr><w:t>D</w:t>"
      "</w:r></w:p>" +
          WordParagraph("rop caps open this paragraph.") + WordParagraph("After"));
}

constexpr std::string_view kWordDropCapRtf =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Liberation Serif;}}\n"
    "\\pard\\plain\\ql\\sl-1101\\slmult0\\keepn\\widctlpar\\dropcapli3\\dropcapt1\\wraparound"
    "\\fs22 {\\fs147\\up0\\position-9 D}\\par\n"
    "\\pard\\plain\\ql\\widctlpar\\fs22 rop caps open this paragraph.\\par\n"
    "\\pard\\plain After\\par}";

// ---- Shared steps ----

// Non-empty lines, blanks at both ends dropped and inner runs of blanks as one space (our
// number separator is a tab, LibreOffice's text gives spaces).
Lines TextLines(std::string text) {
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  Lines lines;
  std::string line;
  for (char c : text + '\n') {
    if (c == '\n') {
      while (!line.empty() && line.back() == ' ') line.pop_back();
      if (!line.empty()) lines.push_back(line);
      line.clear();
    } else if (c == ' ' || c == '\t' || c == '\r') {
      if (!line.empty() && line.back() != ' ') line += ' ';
    } else {
      line += c;
    }
  }
  return lines;
}

class RtfDocxListsFixture : public ::testing::Test {
 protected:
  RtfDocxListsFixture() { RegisterWordProcessorFormats(); }
  ~RtfDocxListsFixture() override { UnregisterWordProcessorFormats(); }

  static std::unique_ptr<DocumentModel> Load(const std::string& bytes,
                                             RichTextDocumentFormat format) {
    auto model = DocumentModel::CreateNew();
    core::MemoryStream stream(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    model->LoadDocument(stream, format, Name(format));
    return model;
  }
  static std::string Save(DocumentModel& model, RichTextDocumentFormat format) {
    core::MemoryStream stream;
    model.SaveDocument(stream, format, Name(format));
    return std::string(stream.Data().begin(), stream.Data().end());
  }
  static Lines OurText(DocumentModel& model) {
    return TextLines(Save(model, RichTextDocumentFormat::PlainText));
  }
  static const char16_t* Name(RichTextDocumentFormat format) {
    return format == RichTextDocumentFormat::Rtf       ? u"file.rtf"
           : format == RichTextDocumentFormat::OpenXml ? u"file.docx"
                                                       : u"file.txt";
  }
};

class RtfDocxListsPeerFixture : public RtfDocxListsFixture {
 protected:
  void SetUp() override {
    soffice_ = ::qv::test::FindProgram("soffice");
    if (soffice_.empty()) QV_PEER_MISSING() << "LibreOffice is not installed";
  }
  // LibreOffice converts the files into the folder (one call for all of them).
  void Convert(const std::string& filter, const std::vector<core::String>& files,
               const core::String& outDir) {
    std::vector<std::string> argv = {
        soffice_,        "-env:UserInstallation=file://" + core::U8(dir_.File(u"profile")),
        "--headless",    "--convert-to",
        filter,          "--outdir",
        core::U8(outDir)};
    for (const core::String& file : files) argv.push_back(core::U8(file));
    std::string output;
    ASSERT_EQ(::qv::test::RunProgram(argv, output), 0) << output;
  }
  // LibreOffice's text of each file, in order; the files' stems must differ.
  std::vector<Lines> LibreOfficeText(const std::vector<core::String>& files) {
    const core::String folder = dir_.File(u"txt-" + core::IntToStr(++conversions_));
    Convert("txt:Text (encoded):UTF8,LF", files, folder);
    std::vector<Lines> texts;
    for (const core::String& file : files) {
      const core::String name = file.substr(file.find_last_of(u'/') + 1);
      texts.push_back(TextLines(
          ::qv::test::ReadFile(folder + u"/" + name.substr(0, name.find_last_of(u'.')) + u".txt")));
    }
    return texts;
  }
  // Our DOCX and RTF saves of the model, written as <stem>-ours.docx and <stem>-ours.rtf.
  std::vector<core::String> WriteSaves(DocumentModel& model, const std::string& stem) {
    return {
        dir_.Write(core::U16(stem + "-ours.docx"), Save(model, RichTextDocumentFormat::OpenXml)),
        dir_.Write(core::U16(stem + "-ours-rtf.rtf"), Save(model, RichTextDocumentFormat::Rtf))};
  }

  ::qv::test::TempDir dir_;
  std::string soffice_;
  int32_t conversions_ = 0;
};

TEST_F(RtfDocxListsPeerFixture, LibreOfficeListsReadAndSavedAsLibreOfficeShowsThem) {
  std::vector<core::String> sources;
  for (const FlatOdtCase& c : kFlatOdtCases)
    sources.push_back(dir_.Write(core::U16(std::string(c.name) + ".fodt"), FlatOdt(c.body)));
  Convert("docx:MS Word 2007 XML", sources, dir_.File(u"docx"));
  Convert("rtf", sources, dir_.File(u"rtf"));
  std::vector<core::String> files, saves;
  std::vector<Lines> ours;
  for (const char16_t* kind : {u"docx", u"rtf"}) {
    for (const FlatOdtCase& c : kFlatOdtCases) {
      const core::String file =
          dir_.File(core::String(kind) + u"/" + core::U16(c.name) + u"." + kind);
      files.push_back(file);
      std::unique_ptr<DocumentModel> model =
          Load(::qv::test::ReadFile(file), kind == std::u16string_view(u"rtf")
                                               ? RichTextDocumentFormat::Rtf
                                               : RichTextDocumentFormat::OpenXml);
      ours.push_back(OurText(*model));
      for (const core::String& save :
           WriteSaves(*model, std::string(c.name) + "-" + core::U8(kind)))
        saves.push_back(save);
    }
  }
  // The same stems in both kinds: each kind converts on its own.
  const size_t half = files.size() / 2;
  std::vector<Lines> expected =
      LibreOfficeText(std::vector<core::String>(files.begin(), files.begin() + half));
  for (Lines& text : LibreOfficeText(std::vector<core::String>(files.begin() + half, files.end())))
    expected.push_back(std::move(text));
  const std::vector<Lines> shownSaves = LibreOfficeText(saves);
  for (size_t i = 0; i < files.size(); ++i) {
    SCOPED_TRACE(core::U8(files[i]));
    ASSERT_GE(expected[i].size(), 4u);
    EXPECT_EQ(ours[i], expected[i]) << "our text";
    EXPECT_EQ(shownSaves[2 * i], expected[i]) << "LibreOffice's text of our DOCX";
    EXPECT_EQ(shownSaves[2 * i + 1], expected[i]) << "LibreOffice's text of our RTF";
  }
}

TEST_F(RtfDocxListsPeerFixture, WordListOverridesReadAndSavedAsLibreOfficeShowsThem) {
  const core::String source = dir_.Write(u"word.docx", WordLists());
  const Lines expected = LibreOfficeText({source})[0];
  // LibreOffice's own numbers, as Word gives them.
  ASSERT_EQ(expected, (Lines{"Heading one",
                             "1. A one",
                             "2. A two",
                             "3. A three",
                             "Heading two",
                             "1. B one",
                             "2. B two",
                             "1. C one",
                             "Between",
                             "5. D five",
                             "6. D six",
                             "1. E one",
                             "1.1. E one one",
                             "1.2. E one two",
                             "1.1. F reset",
                             "2. F two",
                             "1. G one",
                             "i) G roman one",
                             "ii) G roman two",
                             "\u2022 H dot",
                             "\u25E6 H circle",
                             "Section 1 Numbered",
                             "End"}));
  std::unique_ptr<DocumentModel> model = Load(WordLists(), RichTextDocumentFormat::OpenXml);
  EXPECT_EQ(OurText(*model), expected);
  const std::vector<core::String> saves = WriteSaves(*model, "word");
  const std::vector<Lines> shown = LibreOfficeText(saves);
  EXPECT_EQ(shown[0], expected) << "LibreOffice's text of our DOCX";
  EXPECT_EQ(shown[1], expected) << "LibreOffice's text of our RTF";
  EXPECT_EQ(OurText(*Load(::qv::test::ReadFile(saves[1]), RichTextDocumentFormat::Rtf)), expected)
      << "our RTF read back";
}

// RTF list overrides as Word writes them, each list over one definition of two levels
// ("%1." and "%2)"), with the numbers Word gives: the \ls of each paragraph, then its level.
struct RtfOverrideCase {
  const char* name;
  const char* overrides;  // the entries of \listoverridetable after \ls1, a plain one
  const char* body;       // paragraphs: "ls.level text", or plain text
  Lines expected;
};

const RtfOverrideCase kRtfOverrideCases[] = {
    {"restart after a heading",
     "{\\listoverride\\listid100\\listoverridecount1{\\lfolevel\\listoverridestartat"
     "\\levelstartat1}\\ls2}",
     "1.0 A|1.0 B|1.0 C|Heading|2.0 D|2.0 E",
     {"1. A", "2. B", "3. C", "Heading", "1. D", "2. E"}},
    // LibreOffice's DOCX of an item starting at a value: its own list for the item, the plain
    // list for the next, which goes on counting from it.
    {"start at 7, then the plain list",
     "{\\listoverride\\listid100\\listoverridecount1{\\lfolevel\\listoverridestartat"
     "\\levelstartat7}\\ls2}",
     "2.0 Seven|1.0 Eight|1.0 Nine",
     {"7. Seven", "8. Eight", "9. Nine"}},
    {"start at 7",
     "{\\listoverride\\listid100\\listoverridecount1{\\lfolevel\\listoverridestartat"
     "\\levelstartat7}\\ls2}",
     "1.0 One|Between|2.0 Two|2.0 Three",
     {"1. One", "Between", "7. Two", "8. Three"}},
    // The start in a level of the override's own, with no \levelstartat of the group's.
    {"start in a level of its own",
     "{\\listoverride\\listid100\\listoverridecount1{\\lfolevel\\listoverridestartat"
     "{\\listlevel\\levelnfc0\\levelstartat5{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}}}"
     "\\ls2}",
     "2.0 Five|2.0 Six",
     {"5. Five", "6. Six"}},
    {"format and start of a level of its own",
     "{\\listoverride\\listid100\\listoverridecount1{\\lfolevel\\listoverrideformat"
     "\\listoverridestartat{\\listlevel\\levelnfc2\\levelstartat3{\\leveltext\\'02\\'00);}"
     "{\\levelnumbers\\'01;}}}\\ls2}",
     "1.0 One|Between|2.0 Three|2.0 Four",
     {"1. One", "Between", "iii) Three", "iv) Four"}},
    // Nine groups: the second level restarts at 5, the first goes on.
    {"sublist reset",
     "{\\listoverride\\listid100\\listoverridecount9{\\lfolevel}{\\lfolevel\\listoverridestartat"
     "\\levelstartat5}{\\lfolevel}{\\lfolevel}{\\lfolevel}{\\lfolevel}{\\lfolevel}{\\lfolevel}"
     "{\\lfolevel}\\ls2}",
     "1.0 One|1.1 One a|2.1 One e|2.0 Two",
     {"1. One", "a) One a", "e) One e", "2. Two"}},
};

std::string RtfWithOverrides(const RtfOverrideCase& c) {
  std::string rtf =
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}{\\*\\listtable{\\list"
      "\\listtemplateid1{\\listlevel\\levelnfc0\\levelstartat1\\levelfollow0{\\leveltext"
      "\\'02\\'00.;}{\\levelnumbers\\'01;}\\fi-360\\li720}{\\listlevel\\levelnfc4\\levelstartat1"
      "\\levelfollow0{\\leveltext\\'02\\'01);}{\\levelnumbers\\'01;}\\fi-360\\li1440}\\listid100}}"
      "{\\*\\listoverridetable{\\listoverride\\listid100\\listoverridecount0\\ls1}";
  rtf += c.overrides;
  rtf += "}\n";
  const std::string body = c.body;
  for (size_t start = 0; start <= body.size();) {
    size_t end = body.find('|', start);
    if (end == std::string::npos) end = body.size();
    const std::string item = body.substr(start, end - start);
    const size_t dot = item.find('.');
    if (dot != std::string::npos && dot < item.find(' '))
      rtf += "\\pard\\plain\\ls" + item.substr(0, dot) + "\\ilvl" +
             item.substr(dot + 1, item.find(' ') - dot - 1) + "\\fi-360\\li720 " +
             item.substr(item.find(' ') + 1) + "\\par\n";
    else
      rtf += "\\pard\\plain " + item + "\\par\n";
    start = end + 1;
  }
  return rtf + "\\pard\\plain End\\par}";
}

TEST_F(RtfDocxListsFixture, RtfOverridesReadAndSavedWithTheirNumbers) {
  for (const RtfOverrideCase& c : kRtfOverrideCases) {
    SCOPED_TRACE(c.name);
    Lines expected = c.expected;
    expected.push_back("End");
    std::unique_ptr<DocumentModel> model = Load(RtfWithOverrides(c), RichTextDocumentFormat::Rtf);
    EXPECT_EQ(OurText(*model), expected);
    const std::string saved = Save(*model, RichTextDocumentFormat::Rtf);
    EXPECT_EQ(OurText(*Load(saved, RichTextDocumentFormat::Rtf)), expected) << saved;
  }
}

// LibreOffice reads no start from an override (it numbers the source's "D" 4.), so a list
// that restarts is written with a definition of its own.
TEST_F(RtfDocxListsPeerFixture, LibreOfficeNumbersOurRtfOfOverridesAsWe) {
  std::vector<core::String> saves;
  for (const RtfOverrideCase& c : kRtfOverrideCases)
    saves.push_back(dir_.Write(core::U16("case" + std::to_string(saves.size()) + ".rtf"),
                               Save(*Load(RtfWithOverrides(c), RichTextDocumentFormat::Rtf),
                                    RichTextDocumentFormat::Rtf)));
  const std::vector<Lines> shown = LibreOfficeText(saves);
  for (size_t i = 0; i < saves.size(); ++i) {
    Lines expected = kRtfOverrideCases[i].expected;
    expected.push_back("End");
    EXPECT_EQ(shown[i], expected) << kRtfOverrideCases[i].name;
  }
}

// The drop cap's letter joins its word in our text, and our RTF writes it back as a drop cap.
TEST_F(RtfDocxListsFixture, DropCapJoinsItsWordAndIsSavedAsADropCap) {
  const Lines expected{"Drop caps open this paragraph.", "After"};
  for (const auto& [bytes, format] :
       {std::pair{WordDropCapDocx(), RichTextDocumentFormat::OpenXml},
        std::pair{std::string(kWordDropCapRtf), RichTextDocumentFormat::Rtf}}) {
    SCOPED_TRACE(core::U8(Name(format)));
    std::unique_ptr<DocumentModel> model = Load(bytes, format);
    EXPECT_EQ(OurText(*model), expected);
    const std::string saved = Save(*model, RichTextDocumentFormat::Rtf);
    EXPECT_NE(saved.find("\\dropcapt1\\dropcapli3"), std::string::npos) << saved;
    std::unique_ptr<DocumentModel> again = Load(saved, RichTextDocumentFormat::Rtf);
    EXPECT_EQ(OurText(*again), expected);
    auto& story = *static_cast<PieceTable*>(again->MainPieceTable());
    const std::unique_ptr<MergedFrameProperties> frame =
        story.Paragraphs().GetItem(0)->GetMergedFrameProperties();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->Info().DropCap(), DropCapLocation::Drop);
    EXPECT_EQ(frame->Info().DropCapVerticalHeightInLines(), 3);
  }
}

// LibreOffice joins a DOCX drop cap with its word, and shows our DOCX so. It reads no drop cap
// from RTF: Word's own shows as the letter and the rest in paragraphs of their own, ours (with
// the frame's position) as the letter in a frame beside the text, whose text its text leaves
// out.
TEST_F(RtfDocxListsPeerFixture, LibreOfficeShowsOurDropCapsAsTheSource) {
  std::vector<core::String> files{dir_.Write(u"drop.docx", WordDropCapDocx()),
                                  dir_.Write(u"drop-word.rtf", kWordDropCapRtf)};
  for (const core::String& save :
       WriteSaves(*Load(WordDropCapDocx(), RichTextDocumentFormat::OpenXml), "drop"))
    files.push_back(save);
  const std::vector<Lines> shown = LibreOfficeText(files);
  ASSERT_EQ(shown[0], (Lines{"Drop caps open this paragraph.", "After"}));
  ASSERT_EQ(shown[1], (Lines{"D", "rop caps open this paragraph.", "After"}));
  EXPECT_EQ(shown[2], shown[0]) << "our DOCX";
  EXPECT_EQ(shown[3], (Lines{"rop caps open this paragraph.", "After"})) << "our RTF";
}

}  // namespace
}  // namespace qv::wp::test
