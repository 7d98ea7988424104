// Documents that must never read as less than they hold: LibreOffice's RTF of Word documents
// with tables nested three and four deep, with pictures in shapes between sections, with
// tracked changes, and an endnote whose table's row definition comes inside a shape's text
// (as LibreOffice writes a positioned table there). Each read keeps the text LibreOffice
// shows of the source, in its order; the tables it can rebuild are tables again. And our
// RTF of headings that start a page right after a table: LibreOffice puts each heading at
// the top of its page.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/file_utils.h"
#include "core/stream.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "wordprocessor/formats/docx/tests/docx_test_package.h"
#include "wordprocessor/model/floating/floating_object_anchor_run.h"
#include "wordprocessor/model/floating/text_box_content_type.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/footnotes.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tests/picture_fixtures.h"
#include "wordprocessor/server/format_registration.h"

namespace qv::wp {
namespace {

using Lines = std::vector<std::string>;
using docx_test::Paragraph;

class RtfWholeDocumentsFixture : public ::testing::Test {
 protected:
  RtfWholeDocumentsFixture() { RegisterWordProcessorFormats(); }
  ~RtfWholeDocumentsFixture() override { UnregisterWordProcessorFormats(); }
  void SetUp() override {
    soffice_ = ::qv::test::FindProgram("soffice");
    if (soffice_.empty()) QV_PEER_MISSING() << "LibreOffice is not installed";
  }

  // LibreOffice's conversion of the file into the folder; the converted file's path.
  core::String Convert(const core::String& file, const std::string& filter, const char16_t* folder,
                       const char16_t* extension) {
    std::string output;
    EXPECT_EQ(::qv::test::RunProgram(
                  {soffice_, "-env:UserInstallation=file://" + core::U8(dir_.File(u"profile")),
                   "--headless", "--convert-to", filter, "--outdir", core::U8(dir_.File(folder)),
                   core::U8(file)},
                  output),
              0)
        << output;
    const core::String name = file.substr(file.find_last_of(u'/') + 1);
    return dir_.File(core::String(folder) + u"/" + name.substr(0, name.find_last_of(u'.')) +
                     extension);
  }
  // The non-empty lines of LibreOffice's text of the file.
  Lines LibreOfficeLines(const core::String& file) {
    const std::vector<uint8_t> bytes =
        core::ReadFileBytes(Convert(file, "txt:Text (encoded):UTF8,LF", u"txt", u".txt"));
    std::string text(bytes.begin(), bytes.end());
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    return SplitLines(text);
  }
  static Lines SplitLines(const std::string& text) {
    Lines lines;
    std::string line;
    for (char c : text + '\n') {
      if (c == '\n' || c == '\v' || c == '\f') {
        if (!line.empty()) lines.push_back(line);
        line.clear();
      } else if (c != '\r' && c != '\b' && c != '\x0E') {
        line += c;
      }
    }
    return lines;
  }
  // The non-empty lines of a story (object marks and breaks left out).
  static Lines StoryLines(const PieceTable& story) {
    std::string text;
    for (const std::string& paragraph : docx_test::Texts(story)) text += paragraph + '\n';
    return SplitLines(text);
  }
  // The package with the content types other programs need to open it.
  core::String WriteDocx(const char16_t* name, std::vector<docx_test::Part> parts) {
    parts[0].Content =
        "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/"
        "content-types\"><Default Extension=\"rels\" ContentType=\"application/"
        "vnd.openxmlformats-package.relationships+xml\"/><Default Extension=\"xml\" "
        "ContentType=\"application/xml\"/><Default Extension=\"png\" ContentType=\"image/png\"/>"
        "<Override PartName=\"/word/document.xml\" ContentType=\"application/"
        "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>";
    const std::vector<uint8_t> bytes = docx_test::Zip(parts);
    dir_.Write(name, std::string(bytes.begin(), bytes.end()));
    return dir_.File(name);
  }
  // Opens the file as the suite opens it.
  static std::unique_ptr<DocumentModel> Open(const core::String& file) {
    const std::vector<uint8_t> bytes = core::ReadFileBytes(file);
    core::MemoryStream stream(bytes);
    std::unique_ptr<DocumentModel> model = DocumentModel::CreateNew();
    model->LoadDocument(stream, RichTextDocumentFormat::Rtf, file);
    return model;
  }
  static PieceTable& Main(DocumentModel& model) {
    return *static_cast<PieceTable*>(model.MainPart());
  }
  static int32_t DeepestTable(PieceTable& story) {
    int32_t deepest = 0;
    for (int32_t i = 0; i < story.Tables().Count(); ++i)
      deepest = std::max(deepest, story.Tables().Items(i)->NestedLevel() + 1);
    return deepest;
  }

  ::qv::test::TempDir dir_;
  std::string soffice_;
};

// A table of one row whose cells hold the given content, each cell the given width.
std::string Table(const std::vector<std::string>& cells, int width) {
  std::string xml = "<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/></w:tblPr><w:tblGrid>";
  for (size_t i = 0; i < cells.size(); ++i)
    xml += "<w:gridCol w:w=\"" + std::to_string(width) + "\"/>";
  xml += "</w:tblGrid><w:tr>";
  for (const std::string& cell : cells)
    xml += "<w:tc><w:tcPr><w:tcW w:w=\"" + std::to_string(width) + "\" w:type=\"dxa\"/></w:tcPr>" +
           cell + "</w:tc>";
  return xml + "</w:tr></w:tbl>";
}

constexpr const char* kSection =
    "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar w:top=\"1440\" w:right=\"1440\" "
    "w:bottom=\"1440\" w:left=\"1440\" w:header=\"708\" w:footer=\"708\" w:gutter=\"0\"/>"
    "</w:sectPr>";

// LibreOffice writes a table nested in a nested table's cell with \itap3 and \itap4
// paragraphs ended by \nestcell, their row definitions in \nesttableprops groups, and the
// fallback text for readers without nested tables in \nonesttables groups.
TEST_F(RtfWholeDocumentsFixture, TablesNestedThreeAndFourDeep) {
  const std::string deep4 = Table({Paragraph("deep4 a"), Paragraph("deep4 b")}, 800);
  const std::string deep3 =
      Table({Paragraph("deep3 a") + deep4 + "<w:p/>", Paragraph("deep3 b")}, 1600);
  const std::string deep2 =
      Table({Paragraph("deep2 a") + deep3 + "<w:p/>", Paragraph("deep2 b")}, 2400);
  const std::string outer =
      Table({Paragraph("outer a") + deep2 + Paragraph("outer a end"), Paragraph("outer b")}, 4500);
  const core::String docx = WriteDocx(
      u"nested.docx",
      docx_test::Package(Paragraph("Before") + outer + Paragraph("Between") +
                         Table({Paragraph("x") + deep3 + "<w:p/>", Paragraph("y")}, 4500) +
                         Paragraph("After") + kSection));
  const Lines expected = LibreOfficeLines(docx);
  ASSERT_FALSE(expected.empty());
  auto model = Open(Convert(docx, "rtf", u"rtf", u".rtf"));
  EXPECT_EQ(StoryLines(Main(*model)), expected);
  EXPECT_EQ(DeepestTable(Main(*model)), 4);
}

// Pictures in shapes, each section ended by \sect and the next one's \sectd.
TEST_F(RtfWholeDocumentsFixture, PicturesInShapesBetweenSections) {
  const std::string picture =
      "<w:r><w:drawing><wp:anchor distT=\"0\" distB=\"0\" distL=\"114300\" distR=\"114300\" "
      "simplePos=\"0\" relativeHeight=\"1\" behindDoc=\"0\" locked=\"0\" layoutInCell=\"1\" "
      "allowOverlap=\"1\" xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/"
      "wordprocessingDrawing\" xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
      "xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><wp:simplePos "
      "x=\"0\" y=\"0\"/><wp:positionH relativeFrom=\"column\"><wp:posOffset>0</wp:posOffset>"
      "</wp:positionH><wp:positionV relativeFrom=\"paragraph\"><wp:posOffset>0</wp:posOffset>"
      "</wp:positionV><wp:extent cx=\"720000\" cy=\"720000\"/><wp:wrapSquare "
      "wrapText=\"bothSides\"/><wp:docPr id=\"1\" name=\"Picture\"/><a:graphic><a:graphicData "
      "uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:pic><pic:nvPicPr>"
      "<pic:cNvPr id=\"1\" name=\"p.png\"/><pic:cNvPicPr/></pic:nvPicPr><pic:blipFill><a:blip "
      "r:embed=\"img\"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill><pic:spPr><a:xfrm>"
      "<a:off x=\"0\" y=\"0\"/><a:ext cx=\"720000\" cy=\"720000\"/></a:xfrm><a:prstGeom "
      "prst=\"rect\"><a:avLst/></a:prstGeom></pic:spPr></pic:pic></a:graphicData></a:graphic>"
      "</wp:anchor></w:drawing></w:r>";
  std::string body;
  const std::string nextPage = std::string(kSection).insert(10, "<w:type w:val=\"nextPage\"/>");
  for (int i = 0; i < 3; ++i) {
    const std::string n = std::to_string(i);
    body += "<w:p>" + picture + "<w:r><w:t>Section " + n + " picture paragraph</w:t></w:r></w:p>" +
            Paragraph("Section " + n + " text");
    if (i < 2) body += "<w:p><w:pPr>" + nextPage + "</w:pPr></w:p>";
  }
  const std::vector<uint8_t> png = test::Encoded(platform::imaging::ImageFormat::Png, 16, 16, 1);
  const core::String docx =
      WriteDocx(u"shapes.docx",
                docx_test::Package(body + kSection, {{"img", "image", "media/p.png"}},
                                   {{"word/media/p.png", std::string(png.begin(), png.end())}}));
  const Lines expected = LibreOfficeLines(docx);
  ASSERT_EQ(expected.size(), 6u);
  auto model = Open(Convert(docx, "rtf", u"rtf", u".rtf"));
  EXPECT_EQ(StoryLines(Main(*model)), expected);
  EXPECT_EQ(model->Sections()->Count(), 3);
  int32_t pictures = 0;
  PieceTable& story = Main(*model);
  for (int32_t i = 0; i < story.Runs().Count(); ++i)
    pictures += dynamic_cast<FloatingObjectAnchorRun*>(story.Runs().GetItem(i)) != nullptr;
  EXPECT_EQ(pictures, 3);
}

// An endnote's positioned table as LibreOffice writes it from Word's file: the note's cells
// and \row, then a shape whose text carries the row definition and the table paragraph.
TEST_F(RtfWholeDocumentsFixture, NoteTableWhoseRowDefinitionComesInAShape) {
  const std::string rtf =
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}}\\pard\\plain Main text"
      "{\\super\\chftn{\\*\\footnote\\ftnalt\\chftn\\pard\\plain  Note text\\par"
      "\\pard\\plain\\intbl note cell 1\\cell\\pard\\plain\\intbl note cell 2\\cell\\row"
      "\\pard\\plain{\\shp{\\*\\shpinst\\shpleft0\\shptop0\\shpright9016\\shpbottom600"
      "\\shpwr3\\shpz0{\\sp{\\sn shapeType}{\\sv 202}}{\\shptxt\\trowd\\trql\\trleft0"
      "\\cellx4508\\cellx9016\\pard\\plain\\intbl framed 1\\cell\\pard\\plain\\intbl framed 2"
      "\\cell\\row\\pard\\plain\\intbl\\pard}}}After the note table\\par}}"
      " continues.\\par\\pard\\plain Last paragraph\\par}";
  dir_.Write(u"note.rtf", rtf);
  auto model = Open(dir_.File(u"note.rtf"));
  // LibreOffice's text of the file: the main story, the note's number in it.
  const Lines expected = LibreOfficeLines(dir_.File(u"note.rtf"));
  const Lines main = StoryLines(Main(*model));
  ASSERT_EQ(main.size(), 2u);
  ASSERT_EQ(expected.size(), 2u);
  EXPECT_EQ(main[0].substr(0, 9), expected[0].substr(0, 9));
  EXPECT_EQ(main[0].substr(main[0].size() - 11), " continues.");
  EXPECT_EQ(main[1], expected[1]);
  ASSERT_EQ(model->EndNotes().Count(), 1);
  const Lines note =
      StoryLines(*static_cast<PieceTable*>(model->EndNotes().GetItem(0)->GetPieceTable()));
  Lines boxes;
  for (const ContentTypeBase* type : model->ContentTypes())
    if (type->IsTextBox())
      for (const std::string& line : StoryLines(*static_cast<PieceTable*>(type->PieceTable())))
        boxes.push_back(line);
  const std::string all = [&] {
    std::string joined;
    for (const std::string& line : note) joined += line + "|";
    for (const std::string& line : boxes) joined += line + "|";
    return joined;
  }();
  for (const char* text :
       {"Note text", "note cell 1", "note cell 2", "framed 1", "framed 2", "After the note table"})
    EXPECT_NE(all.find(text), std::string::npos) << text << " in " << all;
}

// Headings after tables that start a new page, by their style's page break before (as
// LibreOffice writes them) and by a page break opening the heading (as Word writes a break
// typed before it): our RTF gives each heading its page break before, and LibreOffice's PDF
// of that RTF has each heading at the top of a page.
TEST_F(RtfWholeDocumentsFixture, HeadingsThatBreakThePageAfterATableSavedAsRtf) {
  const std::string styles =
      "<w:style w:type=\"paragraph\" w:styleId=\"Heading1\"><w:name w:val=\"heading 1\"/>"
      "<w:pPr><w:pageBreakBefore/><w:outlineLvl w:val=\"0\"/></w:pPr><w:rPr><w:b/>"
      "<w:sz w:val=\"32\"/></w:rPr></w:style>";
  auto heading = [](const std::string& text, bool breakRun) {
    return std::string("<w:p><w:pPr><w:pStyle w:val=\"") + (breakRun ? "Normal" : "Heading1") +
           "\"/></w:pPr>" + (breakRun ? "<w:r><w:br w:type=\"page\"/></w:r>" : "") + "<w:r><w:t>" +
           text + "</w:t></w:r></w:p>";
  };
  const std::string body = Paragraph("Intro") + Table({Paragraph("a"), Paragraph("b")}, 4500) +
                           heading("Chapter One", false) + Paragraph("Body one") +
                           Table({Paragraph("c"), Paragraph("d")}, 4500) +
                           heading("Chapter Two", true) + Paragraph("Body two") + kSection;
  std::vector<docx_test::Part> parts =
      docx_test::Package(body, {{"styles", "styles", "styles.xml"}},
                         {{"word/styles.xml", docx_test::Root("styles", styles)}});
  const core::String docx = WriteDocx(u"headings.docx", parts);
  const std::vector<uint8_t> bytes = core::ReadFileBytes(docx);
  core::MemoryStream in(bytes);
  auto model = DocumentModel::CreateNew();
  model->LoadDocument(in, RichTextDocumentFormat::OpenXml, docx);
  core::MemoryStream out;
  model->SaveDocument(out, RichTextDocumentFormat::Rtf, u"");
  const std::string rtf(out.Data().begin(), out.Data().end());
  EXPECT_EQ(rtf.find("\\page "), std::string::npos);
  dir_.Write(u"headings.rtf", rtf);
  const core::String pdf = Convert(dir_.File(u"headings.rtf"), "pdf", u"pdf", u".pdf");
  const std::string pdftotext = ::qv::test::FindProgram("pdftotext");
  if (pdftotext.empty()) QV_PEER_MISSING() << "pdftotext is not installed";
  Lines firstLines;
  for (int page = 1; page <= 3; ++page) {
    std::string text;
    ASSERT_EQ(::qv::test::RunProgram({pdftotext, "-f", std::to_string(page), "-l",
                                      std::to_string(page), core::U8(pdf), "-"},
                                     text),
              0);
    const Lines lines = SplitLines(text);
    firstLines.push_back(lines.empty() ? "" : lines.front());
  }
  EXPECT_EQ(firstLines, (Lines{"Intro", "Chapter One", "Chapter Two"}));
}

}  // namespace
}  // namespace qv::wp
