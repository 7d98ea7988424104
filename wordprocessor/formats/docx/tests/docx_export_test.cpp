// The DOCX writer: the markup of paragraphs, runs, sections, tables, styles, numbering,
// settings, fields, notes, bookmarks and permissions (documents read from small packages,
// written, and the written parts compared with small expected texts), the package's
// entries, content types and relationships, pictures, and round trips through the reader.
#include <gtest/gtest.h>

#include <functional>

#include "core/stream.h"
#include "core/variant.h"
#include "platform/crypto/office_crypto_container.h"
#include "platform/storage/xml_stream_writer.h"
#include "platform/storage/zip_archive.h"
#include "wordprocessor/formats/docx/export/openxml_exporter.h"
#include "wordprocessor/formats/docx/tests/docx_test_package.h"
#include "wordprocessor/model/base/document_settings.h"
#include "wordprocessor/model/fields/document_variables.h"
#include "wordprocessor/model/floating/floating_object_anchor_run.h"
#include "wordprocessor/model/floating/text_box_content_type.h"
#include "wordprocessor/model/formatting/document_protection.h"
#include "wordprocessor/model/formatting/frame_formatting.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/options/import_export_options.h"
#include "wordprocessor/model/pictures/office_image.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/story/bookmarks.h"
#include "wordprocessor/model/story/footnotes.h"
#include "wordprocessor/model/story/inline_object_runs.h"
#include "wordprocessor/model/story/internal_api.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/styles/styles.h"
#include "wordprocessor/model/tests/picture_fixtures.h"
#include "wordprocessor/server/format_registration.h"

namespace qv::wp {
namespace {

using docx_test::Load;
using docx_test::Package;
using docx_test::Part;
using docx_test::Root;
using docx_test::Texts;
using docx_test::Zip;

std::vector<uint8_t> Save(DocumentModel& model) {
  core::MemoryStream stream;
  OpenXmlExporter exporter(&model, std::make_shared<OpenXmlDocumentExporterOptions>());
  exporter.Export(stream);
  return stream.Data();
}

// The package's entries in archive order, with their contents.
std::vector<std::pair<std::string, std::string>> Entries(const std::vector<uint8_t>& bytes) {
  platform::storage::ZipArchiveReader reader(bytes);
  std::vector<std::pair<std::string, std::string>> result;
  for (int32_t i = 0; i < static_cast<int32_t>(reader.Entries().size()); ++i) {
    const std::vector<uint8_t> data = reader.Extract(i);
    result.emplace_back(core::U8(reader.Entries()[static_cast<size_t>(i)].Name),
                        std::string(data.begin(), data.end()));
  }
  return result;
}

std::vector<std::string> Names(const std::vector<uint8_t>& bytes) {
  std::vector<std::string> names;
  for (const auto& entry : Entries(bytes)) names.push_back(entry.first);
  return names;
}

std::string EntryText(const std::vector<uint8_t>& bytes, const std::string& name) {
  for (const auto& entry : Entries(bytes))
    if (entry.first == name) return entry.second;
  return "<missing " + name + ">";
}

// What lies between the start tag and the end tag of the first element of that name.
std::string Inside(const std::string& xml, const std::string& element) {
  const size_t open = xml.find("<" + element);
  if (open == std::string::npos) return "<no " + element + ">";
  const size_t start = xml.find('>', open) + 1;
  const size_t end = xml.rfind("</" + element + ">");
  return end == std::string::npos || end < start ? "" : xml.substr(start, end - start);
}

class DocxExportFixture : public ::testing::Test {
 protected:
  DocxExportFixture() { RegisterWordProcessorFormats(); }
  ~DocxExportFixture() override { UnregisterWordProcessorFormats(); }

  // The body our writer gives for a package with that body (and styles and numbering).
  static std::string WrittenBody(const std::string& body, const std::string& styles = "",
                                 const std::string& numbering = "") {
    auto model = LoadParts(body, styles, numbering);
    return Inside(EntryText(Save(*model), "word/document.xml"), "w:body");
  }
  static std::unique_ptr<DocumentModel> LoadParts(const std::string& body,
                                                  const std::string& styles = "",
                                                  const std::string& numbering = "",
                                                  const std::string& settings = "") {
    std::vector<std::vector<std::string>> relations;
    std::vector<Part> parts;
    if (!styles.empty()) {
      relations.push_back({"rId1", "styles", "styles.xml"});
      parts.push_back({"word/styles.xml", Root("styles", styles)});
    }
    if (!numbering.empty()) {
      relations.push_back({"rId2", "numbering", "numbering.xml"});
      parts.push_back({"word/numbering.xml", Root("numbering", numbering)});
    }
    if (!settings.empty()) {
      relations.push_back({"rId3", "settings", "settings.xml"});
      parts.push_back({"word/settings.xml", Root("settings", settings)});
    }
    return Load(Zip(Package(body, relations, parts)));
  }
  // The body without the final section properties.
  static std::string Paragraphs(const std::string& body) {
    const size_t sect = body.rfind("<w:sectPr");
    return sect == std::string::npos ? body : body.substr(0, sect);
  }
};

constexpr const char* kDefaultSection =
    "<w:sectPr><w:type w:val=\"nextPage\"/><w:pgMar w:left=\"1700\" w:right=\"850\" "
    "w:top=\"1133\" w:bottom=\"1133\" w:header=\"708\" w:footer=\"708\" w:gutter=\"0\"/>"
    "</w:sectPr>";

TEST_F(DocxExportFixture, ParagraphsAndRuns) {
  struct Case {
    const char* Input;
    const char* Expected;
  };
  const Case cases[] = {
      // No own properties: no w:pPr.
      {"<w:p><w:r><w:t>Plain</w:t></w:r></w:p>", "<w:p><w:r><w:t>Plain</w:t></w:r></w:p>"},
      // A border alone (the reader sets the other three as none).
      {"<w:p><w:pPr><w:pBdr><w:top w:val=\"single\" w:sz=\"8\" w:space=\"1\" "
       "w:color=\"FF0000\"/></w:pBdr></w:pPr><w:r><w:t>B</w:t></w:r></w:p>",
       "<w:p><w:pPr><w:pBdr><w:top w:val=\"single\" w:sz=\"8\" w:space=\"1\" w:shadow=\"0\" "
       "w:frame=\"0\" w:color=\"FF0000\"/><w:left w:val=\"none\" w:sz=\"0\" w:space=\"0\" "
       "w:shadow=\"0\" w:frame=\"0\" w:color=\"auto\"/><w:bottom w:val=\"none\" w:sz=\"0\" "
       "w:space=\"0\" w:shadow=\"0\" w:frame=\"0\" w:color=\"auto\"/><w:right w:val=\"none\" "
       "w:sz=\"0\" w:space=\"0\" w:shadow=\"0\" w:frame=\"0\" w:color=\"auto\"/></w:pBdr>"
       "</w:pPr><w:r><w:t>B</w:t></w:r></w:p>"},
      // A page break before, and an explicit none (which overrides a style's).
      {"<w:p><w:pPr><w:pageBreakBefore/></w:pPr></w:p>",
       "<w:p><w:pPr><w:pageBreakBefore w:val=\"1\"/></w:pPr></w:p>"},
      {"<w:p><w:pPr><w:pageBreakBefore w:val=\"0\"/></w:pPr></w:p>",
       "<w:p><w:pPr><w:pageBreakBefore w:val=\"0\"/></w:pPr></w:p>"},
      // Outline levels are written one lower than the model's.
      {"<w:p><w:pPr><w:outlineLvl w:val=\"0\"/></w:pPr></w:p>",
       "<w:p><w:pPr><w:outlineLvl w:val=\"0\"/></w:pPr></w:p>"},
      {"<w:p><w:pPr><w:outlineLvl w:val=\"8\"/></w:pPr></w:p>",
       "<w:p><w:pPr><w:outlineLvl w:val=\"8\"/></w:pPr></w:p>"},
      // Line spacing: double, and multiple 1.25 (the reader sets both automatic spacings).
      {"<w:p><w:pPr><w:spacing w:line=\"480\" w:lineRule=\"auto\"/></w:pPr></w:p>",
       "<w:p><w:pPr><w:spacing w:lineRule=\"auto\" w:line=\"480\" w:beforeAutospacing=\"0\" "
       "w:afterAutospacing=\"0\"/></w:pPr></w:p>"},
      {"<w:p><w:pPr><w:spacing w:line=\"300\" w:lineRule=\"auto\"/></w:pPr></w:p>",
       "<w:p><w:pPr><w:spacing w:lineRule=\"auto\" w:line=\"300\" w:beforeAutospacing=\"0\" "
       "w:afterAutospacing=\"0\"/></w:pPr></w:p>"},
      // Indents, alignment and keep flags in their order.
      {"<w:p><w:pPr><w:jc w:val=\"center\"/><w:ind w:left=\"720\" w:hanging=\"360\"/>"
       "<w:keepNext/></w:pPr></w:p>",
       "<w:p><w:pPr><w:keepNext w:val=\"1\"/><w:ind w:hanging=\"360\" w:left=\"720\"/>"
       "<w:jc w:val=\"center\"/></w:pPr></w:p>"},
      // Spaces that need xml:space, and text that does not.
      {"<w:p><w:r><w:t xml:space=\"preserve\"> lead</w:t></w:r></w:p>",
       "<w:p><w:r><w:t xml:space=\"preserve\"> lead</w:t></w:r></w:p>"},
      {"<w:p><w:r><w:t xml:space=\"preserve\">a  b</w:t></w:r></w:p>",
       "<w:p><w:r><w:t xml:space=\"preserve\">a  b</w:t></w:r></w:p>"},
      // Text split at a tab and a page break; a run of a tab alone.
      {"<w:p><w:r><w:t>a</w:t><w:tab/><w:t>b</w:t><w:br w:type=\"page\"/><w:t>c</w:t></w:r>"
       "</w:p>",
       "<w:p><w:r><w:t>a</w:t><w:tab/><w:t>b</w:t><w:br w:type=\"page\"/><w:t>c</w:t></w:r>"
       "</w:p>"},
      {"<w:p><w:r><w:tab/></w:r></w:p>", "<w:p><w:r><w:tab/></w:r></w:p>"},
      // Colours, words-only underline, strikeout none, bold and size.
      {"<w:p><w:r><w:rPr><w:b/><w:strike w:val=\"0\"/><w:color w:val=\"FF0000\"/>"
       "<w:sz w:val=\"28\"/><w:u w:val=\"words\"/></w:rPr><w:t>x</w:t></w:r></w:p>",
       "<w:p><w:r><w:rPr><w:b w:val=\"1\"/><w:strike w:val=\"0\"/><w:color w:val=\"FF0000\"/>"
       "<w:sz w:val=\"28\"/><w:u w:val=\"words\"/></w:rPr><w:t>x</w:t></w:r></w:p>"},
      {"<w:p><w:r><w:rPr><w:color w:val=\"auto\"/><w:u w:val=\"double\"/></w:rPr><w:t>y</w:t>"
       "</w:r></w:p>",
       "<w:p><w:r><w:rPr><w:color w:val=\"auto\"/><w:u w:val=\"double\"/></w:rPr><w:t>y</w:t>"
       "</w:r></w:p>"},
      // Tabs: a deleted tab, and a position beyond 22 inches clamped.
      {"<w:p><w:pPr><w:tabs><w:tab w:val=\"clear\" w:pos=\"720\"/><w:tab w:val=\"right\" "
       "w:leader=\"dot\" w:pos=\"40000\"/></w:tabs></w:pPr></w:p>",
       "<w:p><w:pPr><w:tabs><w:tab w:val=\"clear\" w:pos=\"720\" w:leader=\"none\"/>"
       "<w:tab w:val=\"right\" w:pos=\"31680\" w:leader=\"dot\"/></w:tabs></w:pPr></w:p>"},
  };
  for (const Case& c : cases) EXPECT_EQ(Paragraphs(WrittenBody(c.Input)), c.Expected) << c.Input;
}

TEST_F(DocxExportFixture, OutlineLevelsOutsideTheRangeAndControlCharacters) {
  auto model = LoadParts("<w:p><w:r><w:t>a</w:t></w:r></w:p><w:p/><w:p/>");
  auto& paragraphs = static_cast<PieceTable*>(model->MainPart())->Paragraphs();
  static_cast<wp::Paragraph*>(paragraphs.GetItem(1))->SetOutlineLevel(10);
  static_cast<wp::Paragraph*>(paragraphs.GetItem(2))->SetOutlineLevel(9);
  static_cast<PieceTable*>(model->MainPart())->InsertText(1, u"\x01\x07z");
  const std::string body =
      Paragraphs(Inside(EntryText(Save(*model), "word/document.xml"), "w:body"));
  EXPECT_EQ(body,
            "<w:p><w:r><w:t>a</w:t></w:r><w:r><w:t>z</w:t></w:r></w:p><w:p><w:pPr/></w:p>"
            "<w:p><w:pPr><w:outlineLvl w:val=\"8\"/></w:pPr></w:p>");
}

}  // namespace
}  // namespace qv::wp

namespace qv::wp {
namespace {

TEST_F(DocxExportFixture, EmptyDocumentPackage) {
  auto model = DocumentModel::CreateNew();
  const std::vector<uint8_t> bytes = Save(*model);
  EXPECT_EQ(Names(bytes),
            (std::vector<std::string>{"word/document.xml", "word/styles.xml", "word/numbering.xml",
                                      "word/settings.xml", "_rels/.rels", "[Content_Types].xml",
                                      "word/_rels/document.xml.rels"}));
  const std::string document = EntryText(bytes, "word/document.xml");
  EXPECT_EQ(Inside(document, "w:body"), std::string("<w:p/>") + kDefaultSection);
  EXPECT_NE(document.find("<w:document xmlns:w=\"http://schemas.openxmlformats.org/"
                          "wordprocessingml/2006/main\" xmlns:wps=\"http://schemas.microsoft.com/"
                          "office/word/2010/wordprocessingShape\" xmlns:mc=\"http://"
                          "schemas.openxmlformats.org/markup-compatibility/2006\" xmlns:w10=\"urn:"
                          "schemas-microsoft-com:office:word\" xmlns:v=\"urn:schemas-microsoft-com:"
                          "vml\" xmlns:wp14=\"http://schemas.microsoft.com/office/word/2010/"
                          "wordprocessingDrawing\" mc:Ignorable=\"wp14\">"),
            std::string::npos)
      << document;
  const std::string types = EntryText(bytes, "[Content_Types].xml");
  const std::string main = "application/vnd.openxmlformats-officedocument.wordprocessingml.";
  EXPECT_EQ(Inside(types, "Types"),
            "<Default Extension=\"rels\" "
            "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
            "<Override PartName=\"/word/document.xml\" ContentType=\"" +
                main +
                "document.main+xml\"/><Override PartName=\"/word/styles.xml\" ContentType=\"" +
                main + "styles+xml\"/><Override PartName=\"/word/settings.xml\" ContentType=\"" +
                main + "settings+xml\"/><Override PartName=\"/word/numbering.xml\" ContentType=\"" +
                main + "numbering+xml\"/>");
  const std::string type = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
  EXPECT_EQ(Inside(EntryText(bytes, "word/_rels/document.xml.rels"), "Relationships"),
            "<Relationship Id=\"RelStyle1\" Type=\"" + type +
                "styles\" Target=\"styles.xml\"/><Relationship Id=\"RelNum1\" Type=\"" + type +
                "numbering\" Target=\"numbering.xml\"/><Relationship Id=\"RelSettings1\" Type=\"" +
                type + "settings\" Target=\"settings.xml\"/>");
  const std::string package = EntryText(bytes, "_rels/.rels");
  const size_t id = package.find("Id=\"R");
  ASSERT_NE(id, std::string::npos);
  EXPECT_EQ(package.substr(id + 13, 1), "\"");
  EXPECT_NE(package.find("Target=\"/word/document.xml\""), std::string::npos);
  // The settings part and the style and numbering roots declare only "w".
  EXPECT_EQ(Inside(EntryText(bytes, "word/settings.xml"), "w:settings").find("xmlns"),
            std::string::npos);
  EXPECT_NE(EntryText(bytes, "word/styles.xml")
                .find("<w:styles xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/"
                      "2006/main\"><w:docDefaults>"),
            std::string::npos);
  // The package reads back.
  EXPECT_EQ(Texts(*Load(bytes)), std::vector<std::string>{""});
}

}  // namespace
}  // namespace qv::wp

namespace qv::wp {
namespace {

// Each case: a body read by our reader, and a piece the written body must hold (or, with a
// leading "!", must not hold).
struct Fragment {
  std::string Input;
  std::string Expected;
};

void ExpectFragments(const std::string& body, const Fragment& c) {
  const std::string& expected = c.Expected;
  if (expected.front() == '!')
    EXPECT_EQ(body.find(expected.substr(1)), std::string::npos) << c.Input << "\n" << body;
  else
    EXPECT_NE(body.find(expected), std::string::npos) << c.Input << "\n" << body;
}

constexpr const char* kCell = "<w:tc><w:p/></w:tc>";

TEST_F(DocxExportFixture, SectionsAndTables) {
  const std::string twoSections =
      "<w:p><w:pPr><w:sectPr><w:pgSz w:orient=\"landscape\"/>"
      "<w:pgNumType w:start=\"5\"/><w:cols w:num=\"2\" w:equalWidth=\"0\"><w:col w:w=\"3000\" "
      "w:space=\"500\"/><w:col w:w=\"4000\" w:space=\"0\"/></w:cols></w:sectPr></w:pPr></w:p>"
      "<w:p/>";
  const std::string row = std::string("<w:tr>") + kCell + "</w:tr>";
  const std::string row3 = std::string("<w:tr>") + kCell + kCell + kCell + "</w:tr>";
  const std::string grid =
      "<w:tbl><w:tblGrid><w:gridCol w:w=\"2000\"/><w:gridCol w:w=\"2000\"/>"
      "<w:gridCol w:w=\"2000\"/></w:tblGrid>";
  const Fragment cases[] = {
      // One section: its properties at the end of the body only.
      {"<w:p/><w:p/>", "!<w:pPr><w:sectPr"},
      {"<w:p/>", "<w:sectPr><w:type w:val=\"nextPage\"/><w:pgMar "},
      {"<w:p/>", "!<w:pgSz"},
      // A landscape page of the default size, a restart at 5, two unequal columns.
      // (The reader classifies the turned page as another paper kind.)
      {twoSections, "w:orient=\"landscape\"/>"},
      {twoSections, "!<w:pgSz w:w="},
      {twoSections, "<w:pgNumType w:start=\"5\""},
      {twoSections,
       "<w:cols w:equalWidth=\"0\" w:num=\"2\"><w:col w:w=\"3000\" w:space=\"500\"/>"
       "<w:col w:w=\"4000\" w:space=\"0\"/></w:cols>"},
      {twoSections, "<w:p><w:pPr><w:sectPr><w:type w:val=\"nextPage\"/>"},
      // A table without properties: an empty w:tblPr; its column without a width takes the
      // text's width (the letter page less the margins, less the rounding of layout units).
      {("<w:tbl>" + row + "</w:tbl><w:p/>"),
       "<w:tbl><w:tblPr/><w:tblGrid><w:gridCol w:w=\"9686\"/></w:tblGrid><w:tr><w:tc><w:p/>"},
      // The grid of cells of fixed widths, one row starting a column later with a cell
      // spanning two: the columns' widths.
      {"<w:tbl><w:tblPr><w:tblLayout w:type=\"fixed\"/></w:tblPr><w:tr>"
       "<w:tc><w:tcPr><w:tcW w:w=\"1440\" w:type=\"dxa\"/></w:tcPr><w:p/></w:tc>"
       "<w:tc><w:tcPr><w:tcW w:w=\"2880\" w:type=\"dxa\"/></w:tcPr><w:p/></w:tc>"
       "<w:tc><w:tcPr><w:tcW w:w=\"4320\" w:type=\"dxa\"/></w:tcPr><w:p/></w:tc></w:tr>"
       "<w:tr><w:trPr><w:gridBefore w:val=\"1\"/><w:wBefore w:w=\"1440\" w:type=\"dxa\"/>"
       "</w:trPr><w:tc><w:tcPr><w:tcW w:w=\"7200\" w:type=\"dxa\"/><w:gridSpan w:val=\"2\"/>"
       "</w:tcPr><w:p/></w:tc></w:tr></w:tbl><w:p/>",
       "<w:tblGrid><w:gridCol w:w=\"1440\"/><w:gridCol w:w=\"2880\"/><w:gridCol w:w=\"4320\"/>"
       "</w:tblGrid>"},
      // A floating table at 0, alignment both, band size 0.
      {("<w:tbl><w:tblPr><w:tblpPr w:tblpX=\"0\" w:tblpY=\"200\"/></w:tblPr>" + row +
        "</w:tbl><w:p/>"),
       "<w:tblpPr w:tblpX=\"1\" w:tblpY=\"200\"/>"},
      {("<w:tbl><w:tblPr><w:jc w:val=\"both\"/></w:tblPr>" + row + "</w:tbl><w:p/>"),
       "<w:jc w:val=\"center\"/>"},
      {("<w:tbl><w:tblPr><w:tblStyleRowBandSize w:val=\"0\"/></w:tblPr>" + row + "</w:tbl><w:p/>"),
       "<w:tblStyleRowBandSize w:val=\"1\"/>"},
      // Cell borders: the model's None (read from "nil") writes only "nil", its Nil (read
      // from "none") nothing.
      {"<w:tbl><w:tr><w:tc><w:tcPr><w:tcBorders><w:top w:val=\"none\"/><w:left w:val=\"nil\"/>"
       "</w:tcBorders></w:tcPr><w:p/></w:tc></w:tr></w:tbl><w:p/>",
       "<w:tcBorders><w:left w:val=\"nil\"/></w:tcBorders>"},
      // Spans and merges in a grid of three columns.
      {grid + "<w:tr><w:tc><w:tcPr><w:gridSpan w:val=\"3\"/></w:tcPr><w:p/></w:tc></w:tr>" + row3 +
           "</w:tbl><w:p/>",
       "<w:tcPr><w:gridSpan w:val=\"3\"/></w:tcPr>"},
      {grid + "<w:tr><w:tc><w:tcPr><w:vMerge w:val=\"restart\"/></w:tcPr><w:p/></w:tc>" + kCell +
           kCell + "</w:tr><w:tr><w:tc><w:tcPr><w:vMerge/></w:tcPr><w:p/></w:tc>" + kCell + kCell +
           "</w:tr></w:tbl><w:p/>",
       "<w:tcPr><w:vMerge w:val=\"continue\"/></w:tcPr>"},
      {"<w:tbl><w:tr><w:tc><w:tcPr><w:shd w:val=\"clear\" w:fill=\"00FF00\"/></w:tcPr><w:p/>"
       "</w:tc></w:tr></w:tbl><w:p/>",
       "<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"00FF00\"/>"},
      // Row properties.
      {"<w:tbl><w:tr><w:trPr><w:cantSplit/><w:trHeight w:val=\"400\" w:hRule=\"exact\"/>"
       "<w:tblHeader/></w:trPr><w:tc><w:p/></w:tc></w:tr></w:tbl><w:p/>",
       "<w:trPr><w:cantSplit/><w:trHeight w:hRule=\"exact\" w:val=\"400\"/><w:tblHeader/>"
       "</w:trPr>"},
  };
  for (const Fragment& c : cases) ExpectFragments(WrittenBody(c.Input), c);
}

}  // namespace
}  // namespace qv::wp

namespace qv::wp {
namespace {

std::string StyleXml(const std::string& type, const std::string& id, const std::string& content) {
  return "<w:style w:type=\"" + type + "\" w:styleId=\"" + id + "\">" + content + "</w:style>";
}

TEST_F(DocxExportFixture, StylesNumberingAndSettings) {
  const std::string styles =
      StyleXml("paragraph", "Normal", "<w:name w:val=\"Normal\"/>") +
      StyleXml("paragraph", "Gone", "<w:name w:val=\"Gone\"/>") +
      StyleXml("paragraph", "Third",
               "<w:name w:val=\"Heading,H1,Title\"/><w:basedOn w:val=\"Normal\"/>"
               "<w:pPr><w:numPr><w:ilvl w:val=\"2\"/></w:numPr></w:pPr>") +
      StyleXml("paragraph", "Fourth",
               "<w:name w:val=\",Quoted,\"/><w:pPr><w:numPr><w:numId w:val=\"1\"/></w:numPr>"
               "</w:pPr>") +
      StyleXml("character", "Emphasis", "<w:name w:val=\"Emphasis\"/><w:rPr><w:i/></w:rPr>");
  const std::string numbering =
      "<w:abstractNum w:abstractNumId=\"0\"><w:nsid w:val=\"0000ABCD\"/>"
      "<w:lvl w:ilvl=\"0\"><w:start w:val=\"1\"/><w:numFmt w:val=\"decimal\"/>"
      "<w:lvlText w:val=\"%1.\"/></w:lvl>"
      "<w:lvl w:ilvl=\"1\"><w:start w:val=\"1\"/><w:numFmt w:val=\"lowerLetter\"/>"
      "<w:lvlRestart w:val=\"0\"/><w:lvlText w:val=\"%1.%2\"/></w:lvl></w:abstractNum>"
      "<w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/><w:lvlOverride w:ilvl=\"0\">"
      "<w:startOverride w:val=\"3\"/></w:lvlOverride></w:num>";
  const std::string settings =
      "<w:documentProtection w:edit=\"readOnly\" w:enforcement=\"1\"/>"
      "<w:docVars><w:docVar w:name=\"client\" w:val=\"A &amp; B\"/></w:docVars>";
  const std::string body =
      "<w:p><w:pPr><w:pStyle w:val=\"Third\"/></w:pPr><w:r><w:rPr><w:rStyle "
      "w:val=\"Emphasis\"/></w:rPr><w:t>x</w:t></w:r></w:p>"
      "<w:p><w:pPr><w:numPr><w:ilvl w:val=\"1\"/><w:numId w:val=\"1\"/></w:numPr></w:pPr></w:p>"
      "<w:p><w:pPr><w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"0\"/></w:numPr></w:pPr></w:p>";
  auto model = LoadParts(body, styles, numbering, settings);
  model->ParagraphStyles().GetItem(1)->SetDeleted(true);
  const std::vector<uint8_t> bytes = Save(*model);
  const std::string written = EntryText(bytes, "word/styles.xml");
  const std::string numberingXml = EntryText(bytes, "word/numbering.xml");
  const std::string settingsXml = EntryText(bytes, "word/settings.xml");
  const std::string document = EntryText(bytes, "word/document.xml");
  for (const std::string& piece : std::vector<std::string>{
           "<w:style w:type=\"paragraph\" w:styleId=\"P0\" w:default=\"1\"><w:name "
           "w:val=\"Normal\"/>",
           "<w:style w:type=\"paragraph\" w:styleId=\"P2\"><w:name w:val=\"Heading\"/>"
           "<w:aliases w:val=\"H1,Title\"/><w:basedOn w:val=\"P0\"/>",
           "<w:name w:val=\"Quoted\"/><w:pPr><w:numPr><w:numId w:val=\"1\"/></w:numPr></w:pPr>",
           "<w:style w:type=\"character\" w:styleId=\"C0\" w:default=\"1\">",
           "<w:rPrDefault><w:rPr>"})
    EXPECT_NE(written.find(piece), std::string::npos) << piece << "\n" << written;
  EXPECT_EQ(written.find("w:styleId=\"P1\""), std::string::npos);
  EXPECT_EQ(written.find("<w:aliases w:val=\"\""), std::string::npos);
  for (const std::string& piece : std::vector<std::string>{
           "<w:abstractNum w:abstractNumId=\"0\"><w:nsid w:val=\"0000ABCD\"/>",
           "<w:lvlText w:val=\"%1.%2\"/>", "<w:lvlRestart w:val=\"0\"/>",
           "<w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/><w:lvlOverride w:ilvl=\"0\">"
           "<w:startOverride w:val=\"3\"/></w:lvlOverride>"})
    EXPECT_NE(numberingXml.find(piece), std::string::npos) << piece << "\n" << numberingXml;
  for (const std::string& piece :
       std::vector<std::string>{"<w:pStyle w:val=\"P2\"/>", "<w:rStyle w:val=\"C3\"/>",
                                "<w:numPr><w:ilvl w:val=\"1\"/><w:numId w:val=\"1\"/></w:numPr>"})
    EXPECT_NE(document.find(piece), std::string::npos) << piece << "\n" << document;
  EXPECT_EQ(Inside(settingsXml, "w:settings"),
            "<w:displayBackgroundShape w:val=\"0\"/><w:documentProtection w:enforcement=\"1\" "
            "w:edit=\"readOnly\"/><w:defaultTabStop w:val=\"" +
                std::to_string(model->GetDocumentSettings().DefaultTabWidth()) +
                "\"/><w:autoHyphenation w:val=\"0\"/><w:evenAndOddHeaders w:val=\"0\"/>"
                "<w:docVars><w:docVar w:name=\"client\" w:val=\"A_x0020__x0026__x0020_B\"/>"
                "</w:docVars><w:clrSchemeMapping/>");

  // A hash with no iteration count writes a spin count of 1; the bytes go in Base64.
  DocumentProtectionProperties& protection = model->ProtectionProperties();
  protection.SetPasswordHash({1, 2, 3});
  protection.SetPasswordPrefix({4, 5});
  protection.SetHashIterationCount(0);
  protection.SetHashAlgorithmType(HashAlgorithmType::SHA512);
  const std::string hashed = EntryText(Save(*model), "word/settings.xml");
  EXPECT_NE(hashed.find("w:edit=\"readOnly\" w:cryptProviderType=\"rsaFull\" "
                        "w:cryptAlgorithmClass=\"hash\" w:cryptAlgorithmType=\"typeAny\" "
                        "w:cryptAlgorithmSid=\"14\" w:cryptSpinCount=\"1\" w:hash=\"AQID\" "
                        "w:salt=\"BAU=\"/>"),
            std::string::npos)
      << hashed;

  // Round trip: names, links, lists, the variable and the protection come back.
  auto back = Load(Save(*model));
  EXPECT_EQ(back->ParagraphStyles().GetItem(back->ParagraphStyles().Count() - 2)->StyleName(),
            u"Heading");
  EXPECT_EQ(core::VariantToText(back->Variables().GetItem(u"client")), u"A & B");
  EXPECT_TRUE(back->ProtectionProperties().EnforceProtection());
  EXPECT_EQ(*back->ProtectionProperties().PasswordHash(), (std::vector<uint8_t>{1, 2, 3}));
  auto* listed = static_cast<wp::Paragraph*>(
      static_cast<PieceTable*>(back->MainPart())->Paragraphs().GetItem(1));
  EXPECT_EQ(listed->GetOwnListLevelIndex(), 1);
  EXPECT_EQ(listed->GetOwnNumberingListIndex(), 0);
}

TEST_F(DocxExportFixture, BookmarkNamesAndIds) {
  const std::string a45(45, 'a');
  const std::string b40(40, 'b');
  const std::string body =
      "<w:p><w:bookmarkStart w:id=\"7\" w:name=\"" + a45 +
      "\"/><w:r><w:t>x</w:t></w:r>"
      "<w:bookmarkEnd w:id=\"7\"/><w:bookmarkStart w:id=\"8\" w:name=\"" +
      a45.substr(0, 40) +
      "zzzz\"/><w:bookmarkEnd w:id=\"8\"/><w:bookmarkStart w:id=\"9\" w:name=\"" +
      a45.substr(0, 40) +
      "yyyy\"/><w:bookmarkEnd w:id=\"9\"/><w:bookmarkStart w:id=\"3\" w:name=\"" + b40 +
      "\"/><w:bookmarkEnd w:id=\"3\"/></w:p>";
  auto model = LoadParts(body);
  const std::string written = EntryText(Save(*model), "word/document.xml");
  for (const std::string& name :
       {a45.substr(0, 40), a45.substr(0, 39) + "2", a45.substr(0, 39) + "3", b40})
    EXPECT_NE(written.find("w:name=\"" + name + "\""), std::string::npos) << name << written;
  EXPECT_NE(written.find("<w:bookmarkStart w:id=\"0\""), std::string::npos);
  EXPECT_NE(written.find("<w:bookmarkEnd w:id=\"3\"/>"), std::string::npos);

  // Without the limit the names stay whole.
  model->DocumentExportOptions().OpenXml().SetLimitBookmarkNameTo40Chars(false);
  EXPECT_NE(EntryText(Save(*model), "word/document.xml").find("w:name=\"" + a45 + "\""),
            std::string::npos);
}

TEST_F(DocxExportFixture, ShorteningResumesEachGroup) {
  std::unordered_set<core::String> names;
  std::unordered_map<core::String, int32_t> numbers;
  const core::String stem(10, u'n');
  EXPECT_EQ(OpenXmlExporter::ShortenName(stem + u"x", 10, names, numbers), stem);
  EXPECT_EQ(OpenXmlExporter::ShortenName(stem + u"y", 10, names, numbers),
            stem.substr(0, 9) + u"2");
  // A name taken by another group is skipped.
  names.insert(stem.substr(0, 9) + u"3");
  EXPECT_EQ(OpenXmlExporter::ShortenName(stem + u"z", 10, names, numbers),
            stem.substr(0, 9) + u"4");
  for (int i = 5; i < 12; ++i) OpenXmlExporter::ShortenName(stem + u"w", 10, names, numbers);
  EXPECT_EQ(OpenXmlExporter::ShortenName(stem + u"v", 10, names, numbers),
            stem.substr(0, 8) + u"12");
}

}  // namespace
}  // namespace qv::wp

namespace qv::wp {
namespace {

std::string TextRunXml(const std::string& content) {
  return "<w:r>" + content + "</w:r>";
}
std::string FieldChar(const std::string& type, const std::string& extra = "") {
  return TextRunXml("<w:fldChar w:fldCharType=\"" + type + "\"" + extra + "/>");
}

TEST_F(DocxExportFixture, FieldsAndPermissions) {
  const std::string body =
      "<w:p>" + FieldChar("begin", " w:disableUpdate=\"1\"") +
      TextRunXml("<w:instrText xml:space=\"preserve\"> AUTHOR </w:instrText>") +
      FieldChar("separate") + TextRunXml("<w:t>me</w:t>") + FieldChar("end") +
      // A field whose code holds another field.
      FieldChar("begin") + TextRunXml("<w:instrText>IF </w:instrText>") + FieldChar("begin") +
      TextRunXml("<w:instrText>AUTHOR</w:instrText>") + FieldChar("separate") +
      TextRunXml("<w:t>me</w:t>") + FieldChar("end") +
      TextRunXml("<w:instrText xml:space=\"preserve\"> = \"me\" yes</w:instrText>") +
      FieldChar("separate") + TextRunXml("<w:t>yes</w:t>") + FieldChar("end") +
      "<w:permStart w:id=\"5\" w:edGrp=\"everyone\"/>" + TextRunXml("<w:t>open</w:t>") +
      "<w:permEnd w:id=\"5\"/><w:permStart w:id=\"9\" w:ed=\"bob\"/>" +
      TextRunXml("<w:t>bob</w:t>") + "<w:permEnd w:id=\"9\"/></w:p>";
  const std::string written = Paragraphs(WrittenBody(body));
  EXPECT_NE(written.find("<w:p><w:r><w:fldChar w:fldCharType=\"begin\" w:disableUpdate=\"1\"/>"
                         "</w:r><w:r><w:instrText xml:space=\"preserve\"> AUTHOR </w:instrText>"
                         "</w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t>me"
                         "</w:t></w:r><w:r><w:fldChar w:fldCharType=\"end\"/></w:r>"),
            std::string::npos)
      << written;
  // Inside the outer field's code, the inner field's code and result and the outer code after
  // it are instruction text.
  EXPECT_NE(written.find("<w:instrText>AUTHOR</w:instrText></w:r><w:r><w:fldChar "
                         "w:fldCharType=\"separate\"/></w:r><w:r><w:instrText>me</w:instrText>"),
            std::string::npos)
      << written;
  EXPECT_NE(written.find("<w:instrText xml:space=\"preserve\"> = \"me\" yes</w:instrText>"),
            std::string::npos)
      << written;
  EXPECT_EQ(written.find("disableUpdate", written.find("disableUpdate") + 1), std::string::npos);
  EXPECT_NE(written.find("<w:permStart w:id=\"0\" w:edGrp=\"everyone\"/><w:r><w:t>open</w:t>"
                         "</w:r><w:permEnd w:id=\"0\"/><w:permStart w:id=\"1\" w:ed=\"bob\"/>"
                         "<w:r><w:t>bob</w:t></w:r><w:permEnd w:id=\"1\"/>"),
            std::string::npos)
      << written;
}

TEST_F(DocxExportFixture, PermissionGroupsAndUnmatchedEnds) {
  auto model = DocumentModel::CreateNew();
  struct Probe : OpenXmlExporter {
    using OpenXmlExporter::OpenXmlExporter;
    void Export(core::Stream&) override {}
  };
  Probe probe(model.get(), std::make_shared<OpenXmlDocumentExporterOptions>());
  core::MemoryStream stream;
  {
    platform::storage::XmlStreamWriter writer(stream, {false, 0, false});
    probe.SetDocumentContentWriter(&writer);
    probe.StartWElement("x");
    auto* story = static_cast<PieceTable*>(model->MainPart());
    RangePermission unknown(story, 0, 0);
    unknown.SetGroup(u"Editors of Q");
    RangePermission never(story, 0, 0);
    probe.ExportRangePermissionEnd(never);
    probe.ExportRangePermissionStart(unknown);
    probe.ExportRangePermissionEnd(unknown);
    probe.ExportRangePermissionEnd(unknown);
    writer.Flush();
  }
  const std::string xml(stream.Data().begin(), stream.Data().end());
  EXPECT_NE(xml.find("<w:permStart w:id=\"0\" w:edGrp=\"Editors of Q\"/><w:permEnd w:id=\"0\"/>"
                     "</w:x>"),
            std::string::npos)
      << xml;
}

}  // namespace
}  // namespace qv::wp

namespace qv::wp {
namespace {

std::string HeaderPart(const std::string& root, const std::string& text) {
  return Root(root, docx_test::Paragraph(text));
}

TEST_F(DocxExportFixture, HeadersFootersAndNotes) {
  // One section with first, default and even headers and a default footer.
  const std::string references =
      "<w:headerReference w:type=\"first\" r:id=\"h1\"/><w:headerReference w:type=\"default\" "
      "r:id=\"h2\"/><w:headerReference w:type=\"even\" r:id=\"h3\"/><w:footerReference "
      "w:type=\"default\" r:id=\"f1\"/><w:titlePg/>";
  auto model =
      Load(Zip(Package("<w:p><w:r><w:t>body</w:t></w:r><w:r><w:footnoteReference w:id=\"3\"/></w:r>"
                       "<w:r><w:footnoteReference w:id=\"5\"/></w:r></w:p><w:sectPr>" +
                           references + "</w:sectPr>",
                       {{"h1", "header", "first.xml"},
                        {"h2", "header", "default.xml"},
                        {"h3", "header", "even.xml"},
                        {"f1", "footer", "foot.xml"},
                        {"n1", "footnotes", "footnotes.xml"}},
                       {{"word/first.xml", HeaderPart("hdr", "First")},
                        {"word/default.xml", HeaderPart("hdr", "Default")},
                        {"word/even.xml", HeaderPart("hdr", "Even")},
                        {"word/foot.xml", HeaderPart("ftr", "Footer")},
                        {"word/footnotes.xml",
                         Root("footnotes", "<w:footnote w:id=\"2\">" + docx_test::Paragraph("two") +
                                               "</w:footnote>"
                                               "<w:footnote w:id=\"3\">" +
                                               docx_test::Paragraph("three") +
                                               "</w:footnote>"
                                               "<w:footnote w:id=\"4\">" +
                                               docx_test::Paragraph("four") +
                                               "</w:footnote>"
                                               "<w:footnote w:id=\"5\">" +
                                               docx_test::Paragraph("five") + "</w:footnote>")}})));
  const std::vector<uint8_t> bytes = Save(*model);
  EXPECT_EQ(Names(bytes),
            (std::vector<std::string>{"word/header1.xml", "word/header2.xml", "word/header3.xml",
                                      "word/footer1.xml", "word/document.xml", "word/styles.xml",
                                      "word/numbering.xml", "word/settings.xml",
                                      "word/footnotes.xml", "_rels/.rels", "[Content_Types].xml",
                                      "word/_rels/document.xml.rels"}));
  const std::string r =
      " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
  const std::string document = EntryText(bytes, "word/document.xml");
  EXPECT_NE(document.find("<w:sectPr><w:headerReference w:type=\"first\"" + r +
                          " r:id=\"RelHdr1\"/><w:headerReference w:type=\"default\"" + r +
                          " r:id=\"RelHdr2\"/><w:headerReference w:type=\"even\"" + r +
                          " r:id=\"RelHdr3\"/><w:footerReference w:type=\"default\"" + r +
                          " r:id=\"RelFtr1\"/><w:type"),
            std::string::npos)
      << document;
  // Only the referenced notes, under the model's indexes (the second and the fourth).
  EXPECT_NE(document.find("<w:footnoteReference w:id=\"1\"/>"), std::string::npos) << document;
  EXPECT_NE(document.find("<w:footnoteReference w:id=\"3\"/>"), std::string::npos) << document;
  const std::string notes = EntryText(bytes, "word/footnotes.xml");
  EXPECT_NE(notes.find("<w:footnote w:id=\"1\"><w:p>"), std::string::npos) << notes;
  EXPECT_NE(notes.find("<w:footnote w:id=\"3\"><w:p>"), std::string::npos) << notes;
  EXPECT_EQ(notes.find("w:id=\"0\""), std::string::npos) << notes;
  EXPECT_EQ(notes.find("w:id=\"2\""), std::string::npos) << notes;
  EXPECT_NE(EntryText(bytes, "word/header2.xml").find("<w:hdr xmlns:w="), std::string::npos);
  const std::string relations = EntryText(bytes, "word/_rels/document.xml.rels");
  for (const char* id : {"RelHdr1", "RelHdr2", "RelHdr3", "RelFtr1", "RelFnt1"})
    EXPECT_NE(relations.find(std::string("Id=\"") + id + "\""), std::string::npos) << id;
  EXPECT_LT(relations.find("RelFnt1"), relations.find("RelStyle1"));
  EXPECT_NE(EntryText(bytes, "[Content_Types].xml")
                .find("<Override PartName=\"/word/header1.xml\" ContentType=\"application/"
                      "vnd.openxmlformats-officedocument.wordprocessingml.header+xml\"/>"),
            std::string::npos);

  // Read back: the header texts, the footer and the two notes.
  auto back = Load(bytes);
  EXPECT_EQ(back->FootNotes().Count(), 2);
  auto* section = static_cast<Section*>(back->Sections()->Items(0));
  EXPECT_EQ(Texts(*static_cast<SimplePieceTable*>(section->GetOddPageHeader()->PieceTable())),
            std::vector<std::string>{"Default"});
  EXPECT_EQ(Texts(*static_cast<SimplePieceTable*>(section->GetOddPageFooter()->PieceTable())),
            std::vector<std::string>{"Footer"});

  // Without footnotes in the capabilities: no part, no relationship, no reference.
  model->DocumentCapabilities()->SetFootNotes(DocumentCapability::Disabled);
  const std::vector<uint8_t> limited = Save(*model);
  EXPECT_EQ(EntryText(limited, "word/footnotes.xml"), "<missing word/footnotes.xml>");
  EXPECT_EQ(EntryText(limited, "word/_rels/document.xml.rels").find("RelFnt1"), std::string::npos);
  EXPECT_EQ(EntryText(limited, "word/document.xml").find("footnoteReference"), std::string::npos);
}

TEST_F(DocxExportFixture, LinkedHeadersWriteOnePart) {
  const std::string sectionBreak = "<w:p><w:pPr><w:sectPr/></w:pPr></w:p>";
  auto model = Load(Zip(
      Package("<w:p><w:pPr><w:sectPr><w:headerReference w:type=\"default\" r:id=\"h\"/></w:sectPr>"
              "</w:pPr></w:p>" +
                  sectionBreak + "<w:p/><w:sectPr/>",
              {{"h", "header", "h.xml"}}, {{"word/h.xml", HeaderPart("hdr", "Shared")}})));
  const std::vector<uint8_t> bytes = Save(*model);
  const std::vector<std::string> names = Names(bytes);
  EXPECT_EQ(std::count(names.begin(), names.end(), "word/header1.xml"), 1);
  EXPECT_EQ(std::count(names.begin(), names.end(), "word/header2.xml"), 0);
  const std::string document = EntryText(bytes, "word/document.xml");
  const size_t first = document.find("RelHdr1");
  ASSERT_NE(first, std::string::npos) << document;
  EXPECT_EQ(document.find("headerReference", first), std::string::npos);
  EXPECT_LT(first, document.find("</w:sectPr>"));
}

}  // namespace
}  // namespace qv::wp

namespace qv::wp {
namespace {

// The drawing writer's part in this test: each inline picture asks for its relationship.
class PictureProbe : public OpenXmlExporter {
 public:
  using OpenXmlExporter::OpenXmlExporter;

 protected:
  void WritePicture(InlinePictureRun& run) override {
    StartWElement("drawing");
    WriteWAttribute("rel", GetImageRelationId(*run.Image()));
    EndElement();
  }
};

// A picture whose own format cannot be produced.
class UnwritableTiff : public OfficeImage {
 public:
  OfficeImageFormat GetRawFormat() const override { return OfficeImageFormat::Tiff; }
  std::unique_ptr<core::MemoryStream> GetImageBytesStream(OfficeImageFormat format) const override {
    if (format == OfficeImageFormat::Tiff) throw core::Exception(u"no TIFF encoder");
    return OfficeImage::GetImageBytesStream(format);
  }
};

std::vector<uint8_t> SaveWithPictures(DocumentModel& model) {
  core::MemoryStream stream;
  PictureProbe exporter(&model, std::make_shared<OpenXmlDocumentExporterOptions>());
  exporter.Export(stream);
  return stream.Data();
}

std::unique_ptr<OfficeImage> Png(int seed) {
  return OfficeImage::CreateImage(test::Encoded(platform::imaging::ImageFormat::Png, 4, 4, seed));
}

TEST_F(DocxExportFixture, PicturesByScope) {
  auto model = Load(
      Zip(Package("<w:p><w:r><w:t>ab</w:t></w:r><w:r><w:footnoteReference w:id=\"1\"/></w:r></w:p>"
                  "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"h\"/></w:sectPr>",
                  {{"h", "header", "h.xml"}, {"n", "footnotes", "footnotes.xml"}},
                  {{"word/h.xml", HeaderPart("hdr", "H")},
                   {"word/footnotes.xml",
                    Root("footnotes", "<w:footnote w:id=\"1\">" + docx_test::Paragraph("note") +
                                          "</w:footnote>")}})));
  auto* body = static_cast<PieceTable*>(model->MainPart());
  body->InsertInlinePicture(1, Png(1));
  body->InsertInlinePicture(0, Png(1));
  auto* section = static_cast<Section*>(model->Sections()->Items(0));
  auto* header = static_cast<SimplePieceTable*>(section->GetOddPageHeader()->PieceTable());
  header->InsertInlinePicture(0, Png(2));
  header->InsertInlinePicture(0, Png(1));
  const std::vector<uint8_t> bytes = SaveWithPictures(*model);
  EXPECT_EQ(Names(bytes),
            (std::vector<std::string>{"media/image1.png", "media/image2.png", "media/image3.png",
                                      "word/header1.xml", "word/_rels/header1.xml.rels",
                                      "word/document.xml", "word/styles.xml", "word/numbering.xml",
                                      "word/settings.xml", "word/footnotes.xml", "_rels/.rels",
                                      "[Content_Types].xml", "word/_rels/document.xml.rels"}));
  // The same picture twice in the body: one part, one relationship; in the header again.
  const std::string document = EntryText(bytes, "word/document.xml");
  EXPECT_NE(document.find("w:rel=\"Relimage1\""), document.rfind("w:rel=\"Relimage1\""));
  const std::string headerXml = EntryText(bytes, "word/header1.xml");
  EXPECT_NE(headerXml.find("w:rel=\"Relimage2\""), std::string::npos) << headerXml;
  EXPECT_NE(headerXml.find("w:rel=\"Relimage3\""), std::string::npos) << headerXml;
  const std::string type = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
  const std::string documentRelations = EntryText(bytes, "word/_rels/document.xml.rels");
  EXPECT_NE(documentRelations.find("<Relationship Id=\"Relimage1\" Type=\"" + type +
                                   "image\" Target=\"/media/image1.png\"/><Relationship "
                                   "Id=\"RelHdr1\""),
            std::string::npos)
      << documentRelations;
  const std::string headerRelations = EntryText(bytes, "word/_rels/header1.xml.rels");
  EXPECT_NE(headerRelations.find("Id=\"Relimage2\""), std::string::npos);
  EXPECT_EQ(headerRelations.find("Relimage1"), std::string::npos);
  EXPECT_NE(EntryText(bytes, "[Content_Types].xml")
                .find("<Default Extension=\"rels\" ContentType=\"application/"
                      "vnd.openxmlformats-package.relationships+xml\"/><Default "
                      "Extension=\"png\" ContentType=\"image/png\"/><Override"),
            std::string::npos);
}

TEST_F(DocxExportFixture, PictureFallbackAndAlternateFolder) {
  auto model = LoadParts("<w:p><w:r><w:t>a</w:t></w:r></w:p>");
  auto tiff = std::make_unique<UnwritableTiff>();
  tiff->LoadFromBytes(test::Encoded(platform::imaging::ImageFormat::Png, 3, 3, 5));
  static_cast<PieceTable*>(model->MainPart())->InsertInlinePicture(0, std::move(tiff));
  model->DocumentExportOptions().OpenXml().SetAlternateImageFolder(true);
  const std::vector<uint8_t> bytes = SaveWithPictures(*model);
  // PNG bytes under the PNG name and type, not "tif" and "image/tiff".
  EXPECT_EQ(Names(bytes).front(), "word/media/image1.png");
  const std::string media = EntryText(bytes, "word/media/image1.png");
  EXPECT_EQ(media.substr(1, 3), "PNG");
  const std::string types = EntryText(bytes, "[Content_Types].xml");
  EXPECT_NE(types.find("<Default Extension=\"png\" ContentType=\"image/png\"/>"),
            std::string::npos);
  EXPECT_EQ(types.find("tif"), std::string::npos);
  EXPECT_NE(
      EntryText(bytes, "word/_rels/document.xml.rels").find("Target=\"/word/media/image1.png\""),
      std::string::npos);
}

}  // namespace
}  // namespace qv::wp

namespace qv::wp {
namespace {

// A document with something of every kind the writer handles.
std::unique_ptr<DocumentModel> RichDocument() {
  const std::string styles =
      StyleXml("paragraph", "Normal", "<w:name w:val=\"Normal\"/>") +
      StyleXml("paragraph", "Heading1",
               "<w:name w:val=\"heading 1\"/><w:basedOn w:val=\"Normal\"/><w:next "
               "w:val=\"Normal\"/><w:qFormat/><w:pPr><w:keepNext/><w:outlineLvl w:val=\"0\"/>"
               "</w:pPr><w:rPr><w:b/><w:sz w:val=\"32\"/></w:rPr>") +
      StyleXml("character", "Strong", "<w:name w:val=\"Strong\"/><w:rPr><w:b/></w:rPr>") +
      StyleXml("table", "Grid",
               "<w:name w:val=\"Table Grid\"/><w:tblPr><w:tblBorders><w:top w:val=\"single\" "
               "w:sz=\"4\"/></w:tblBorders></w:tblPr><w:tblStylePr w:type=\"firstRow\"><w:rPr>"
               "<w:b/></w:rPr></w:tblStylePr>");
  const std::string numbering =
      "<w:abstractNum w:abstractNumId=\"0\"><w:multiLevelType w:val=\"hybridMultilevel\"/>"
      "<w:lvl w:ilvl=\"0\"><w:start w:val=\"1\"/><w:numFmt w:val=\"decimal\"/>"
      "<w:lvlText w:val=\"%1.\"/><w:lvlJc w:val=\"left\"/><w:pPr><w:ind w:left=\"720\" "
      "w:hanging=\"360\"/></w:pPr></w:lvl><w:lvl w:ilvl=\"1\"><w:start w:val=\"1\"/>"
      "<w:numFmt w:val=\"lowerRoman\"/><w:lvlText w:val=\"%1.%2)\"/></w:lvl></w:abstractNum>"
      "<w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num>";
  const std::string settings =
      "<w:documentProtection w:edit=\"readOnly\" w:enforcement=\"1\"/>"
      "<w:defaultTabStop w:val=\"708\"/><w:evenAndOddHeaders/>"
      "<w:docVars><w:docVar w:name=\"v\" w:val=\"1 2\"/></w:docVars>";
  const std::string body =
      "<w:p><w:pPr><w:pStyle w:val=\"Heading1\"/></w:pPr><w:r><w:t>Title</w:t></w:r></w:p>"
      "<w:p><w:pPr><w:jc w:val=\"right\"/><w:spacing w:before=\"120\" w:after=\"240\"/>"
      "<w:ind w:left=\"360\" w:right=\"144\"/></w:pPr><w:bookmarkStart w:id=\"0\" "
      "w:name=\"mark\"/><w:r><w:rPr><w:rStyle w:val=\"Strong\"/><w:i/><w:color "
      "w:val=\"00AA00\"/></w:rPr><w:t xml:space=\"preserve\">Styled  text </w:t></w:r>"
      "<w:bookmarkEnd w:id=\"0\"/><w:r><w:rPr><w:rFonts w:ascii=\"Arial\" w:hAnsi=\"Arial\"/>"
      "<w:u w:val=\"single\"/><w:vertAlign w:val=\"superscript\"/></w:rPr><w:t>x</w:t></w:r>"
      "<w:r><w:footnoteReference w:id=\"1\"/></w:r><w:r><w:endnoteReference w:id=\"1\"/></w:r>"
      "</w:p>"
      "<w:p><w:pPr><w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"1\"/></w:numPr></w:pPr>"
      "<w:r><w:t>One</w:t></w:r></w:p>"
      "<w:p><w:pPr><w:numPr><w:ilvl w:val=\"1\"/><w:numId w:val=\"1\"/></w:numPr></w:pPr>"
      "<w:r><w:t>One a</w:t></w:r></w:p>"
      "<w:p><w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText xml:space="
      "\"preserve\"> DOCVARIABLE v </w:instrText></w:r><w:r><w:fldChar "
      "w:fldCharType=\"separate\"/></w:r><w:r><w:t>1 2</w:t></w:r><w:r><w:fldChar "
      "w:fldCharType=\"end\"/></w:r><w:permStart w:id=\"1\" w:edGrp=\"everyone\"/><w:r>"
      "<w:t>free</w:t></w:r><w:permEnd w:id=\"1\"/></w:p>"
      "<w:tbl><w:tblPr><w:tblStyle w:val=\"Grid\"/><w:tblW w:w=\"5000\" w:type=\"pct\"/>"
      "</w:tblPr><w:tblGrid><w:gridCol w:w=\"3000\"/><w:gridCol w:w=\"3000\"/></w:tblGrid>"
      "<w:tr><w:tc><w:tcPr><w:tcW w:w=\"3000\" w:type=\"dxa\"/><w:vMerge w:val=\"restart\"/>"
      "</w:tcPr><w:p><w:r><w:t>A1</w:t></w:r></w:p></w:tc><w:tc><w:p><w:r><w:t>B1</w:t></w:r>"
      "</w:p></w:tc></w:tr><w:tr><w:tc><w:tcPr><w:vMerge/></w:tcPr><w:p/></w:tc><w:tc><w:p>"
      "<w:r><w:t>B2</w:t></w:r></w:p></w:tc></w:tr><w:tr><w:tc><w:tcPr><w:gridSpan "
      "w:val=\"2\"/></w:tcPr><w:p><w:r><w:t>wide</w:t></w:r></w:p></w:tc></w:tr></w:tbl>"
      "<w:p><w:pPr><w:sectPr><w:pgNumType w:start=\"3\"/></w:sectPr></w:pPr><w:r><w:t>end of one"
      "</w:t></w:r></w:p><w:p><w:r><w:t>Last</w:t></w:r></w:p><w:sectPr><w:pgSz w:w=\"12000\" "
      "w:h=\"15000\"/><w:cols w:num=\"2\" w:space=\"400\"/></w:sectPr>";
  return Load(Zip(Package(
      body,
      {{"s", "styles", "styles.xml"},
       {"n", "numbering", "numbering.xml"},
       {"t", "settings", "settings.xml"},
       {"f", "footnotes", "footnotes.xml"},
       {"e", "endnotes", "endnotes.xml"}},
      {{"word/styles.xml", Root("styles", styles)},
       {"word/numbering.xml", Root("numbering", numbering)},
       {"word/settings.xml", Root("settings", settings)},
       {"word/footnotes.xml",
        Root("footnotes",
             "<w:footnote w:id=\"1\"><w:p><w:r><w:footnoteRef/></w:r><w:r><w:t>"
             "Foot</w:t></w:r></w:p></w:footnote>")},
       {"word/endnotes.xml", Root("endnotes",
                                  "<w:endnote w:id=\"1\"><w:p><w:r><w:t>End</w:t></w:r></w:p>"
                                  "</w:endnote>")}})));
}

TEST_F(DocxExportFixture, RoundTripKeepsTheDocument) {
  auto model = RichDocument();
  const std::vector<uint8_t> first = Save(*model);
  auto back = Load(first);
  EXPECT_EQ(Texts(*back), Texts(*model));
  // Writing what was read gives the same parts again. (Not the styles: the reader takes the
  // defaults' empty shading, "auto", as the transparent white, which is written as "FFFFFF".)
  const std::vector<uint8_t> second = Save(*back);
  for (const char* part : {"word/document.xml", "word/numbering.xml", "word/settings.xml",
                           "word/footnotes.xml", "word/endnotes.xml"})
    EXPECT_EQ(EntryText(second, part), EntryText(first, part)) << part;

  auto* story = static_cast<PieceTable*>(back->MainPart());
  auto* title = static_cast<wp::Paragraph*>(story->Paragraphs().GetItem(0));
  EXPECT_EQ(title->GetParagraphStyle()->StyleName(), u"heading 1");
  EXPECT_TRUE(title->GetParagraphStyle()->Primary());
  auto* styled = static_cast<wp::Paragraph*>(story->Paragraphs().GetItem(1));
  EXPECT_EQ(styled->Alignment(), RichTextParagraphAlignment::Right);
  EXPECT_EQ(styled->SpacingAfter(), 240);
  EXPECT_EQ(styled->LeftIndent(), 360);
  EXPECT_EQ(story->Bookmarks().Count(), 1);
  EXPECT_EQ(story->Bookmarks().GetItem(0)->Name(), u"mark");
  EXPECT_EQ(story->RangePermissions().Count(), 1);
  EXPECT_EQ(story->RangePermissions().GetItem(0)->Group(), u"Everyone");
  EXPECT_EQ(story->Fields().Count(), 1);
  auto* item = static_cast<wp::Paragraph*>(story->Paragraphs().GetItem(3));
  EXPECT_EQ(item->GetOwnListLevelIndex(), 1);
  EXPECT_EQ(back->FootNotes().Count(), 1);
  EXPECT_EQ(back->EndNotes().Count(), 1);
  EXPECT_EQ(back->Sections()->Count(), 2);
  EXPECT_TRUE(back->ProtectionProperties().EnforceProtection());
  EXPECT_TRUE(back->GetDocumentSettings().DifferentOddAndEvenPages());
  EXPECT_EQ(core::VariantToText(back->Variables().GetItem(u"v")), u"1 2");
}

// A drop cap's frame and the two hyphens are read, written and read again, through DOCX and
// through RTF.
TEST_F(DocxExportFixture, DropCapsAndHyphensRoundTrip) {
  auto model = Load(Zip(
      Package("<w:p><w:pPr><w:framePr w:dropCap=\"drop\" w:lines=\"3\" w:hSpace=\"57\" "
              "w:wrap=\"around\" w:vAnchor=\"text\" w:hAnchor=\"text\"/></w:pPr><w:r><w:t>O</w:t>"
              "</w:r></w:p><w:p><w:r><w:t>nce a non</w:t><w:noBreakHyphen/><w:t>breaking and a soft"
              "</w:t><w:softHyphen/><w:t>ly hyphen</w:t></w:r></w:p>")));
  const auto check = [](DocumentModel& m, const char* what) {
    SCOPED_TRACE(what);
    auto* story = static_cast<PieceTable*>(m.MainPart());
    ASSERT_GE(story->Paragraphs().Count(), 2);
    const std::unique_ptr<MergedFrameProperties> frame =
        story->Paragraphs().GetItem(0)->GetMergedFrameProperties();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->Info().DropCap(), DropCapLocation::Drop);
    EXPECT_EQ(frame->Info().DropCapVerticalHeightInLines(), 3);
    EXPECT_EQ(frame->Info().HorizontalPadding(), 57);
    EXPECT_EQ(frame->Info().TextWrapType(), ParagraphFrameTextWrapType::Around);
    EXPECT_EQ(Texts(m),
              (std::vector<std::string>{"O", "nce a non\u2011breaking and a soft\u00ADly hyphen"}));
  };
  check(*model, "read");
  const std::vector<uint8_t> docx = Save(*model);
  const std::string document = EntryText(docx, "word/document.xml");
  EXPECT_NE(document.find("w:dropCap=\"drop\" w:lines=\"3\""), std::string::npos) << document;
  EXPECT_NE(document.find("<w:noBreakHyphen/>"), std::string::npos);
  EXPECT_NE(document.find("<w:softHyphen/>"), std::string::npos);
  check(*Load(docx), "DOCX");
  core::MemoryStream rtf;
  model->SaveDocument(rtf, RichTextDocumentFormat::Rtf, u"out.rtf");
  const std::string text(rtf.Data().begin(), rtf.Data().end());
  EXPECT_NE(text.find("\\dropcapt1\\dropcapli3"), std::string::npos) << text;
  auto back = DocumentModel::CreateNew();
  core::MemoryStream in(rtf.Data());
  back->LoadDocument(in, RichTextDocumentFormat::Rtf, u"out.rtf");
  check(*back, "RTF");
}

TEST_F(DocxExportFixture, EncryptedSaveThroughTheModel) {
  auto model = RichDocument();
  model->EncryptionProperties().SetPassword(u"s3cret pass");
  ASSERT_TRUE(
      ExportFileFormats::GetExporter(RichTextDocumentFormat::OpenXml)->SupportsEncryption());
  core::MemoryStream stream;
  model->SaveDocument(stream, RichTextDocumentFormat::OpenXml, u"out.docx");
  const std::vector<uint8_t>& bytes = stream.Data();
  ASSERT_GT(bytes.size(), 8u);
  EXPECT_EQ(bytes[0], 0xD0);
  EXPECT_EQ(bytes[1], 0xCF);
  auto back = DocumentModel::CreateNew();
  back->EncryptionProperties().SetPassword(u"s3cret pass");
  Load(*back, bytes);
  EXPECT_EQ(Texts(*back), Texts(*model));
  auto wrong = DocumentModel::CreateNew();
  wrong->EncryptionProperties().SetPassword(u"other");
  EXPECT_THROW(Load(*wrong, bytes), platform::crypto::OLECryptoContainerError);
  // Without a password the same save is a plain package.
  model->EncryptionProperties().SetPassword(u"");
  core::MemoryStream plain;
  model->SaveDocument(plain, RichTextDocumentFormat::OpenXml, u"out.docx");
  EXPECT_EQ(plain.Data()[0], 'P');
}

}  // namespace
}  // namespace qv::wp

namespace qv::wp {
namespace {

// The VML picture of a text box, written alone into a part of its own.
class VmlProbe : public OpenXmlExporter {
 public:
  using OpenXmlExporter::OpenXmlExporter;

  std::string Vml(FloatingObjectAnchorRun& anchor, bool withContent, core::StringView id) {
    const std::vector<uint8_t> bytes =
        ExportPartToMemory([&](platform::storage::XmlStreamWriter& writer) {
          SetDocumentContentWriter(&writer);
          writer.StartElement("w", "r", kWordProcessingNamespace);
          WriteVmlPicture(anchor.GetFloatingObjectProperties(),
                          withContent
                              ? dynamic_cast<TextBoxFloatingObjectContent*>(anchor.GetContent())
                              : nullptr,
                          id, anchor.GetShape());
          writer.EndElement();
        });
    return Inside(std::string(bytes.begin(), bytes.end()), "w:r");
  }
};

class DocxVmlFixture : public DocxExportFixture {
 public:
  DocxVmlFixture() : model(DocumentModel::CreateNew()) {
    story = static_cast<PieceTable*>(model->MainPart());
    story->InsertText(0, u"ab");
    anchor = story->InsertFloatingObjectAnchor(1);
    TextBoxContentType* box = TextBoxContentType::Create(model.get());
    box->GetPieceTable()->InsertText(0, u"boxed");
    auto content = std::make_unique<TextBoxFloatingObjectContent>(anchor, box);
    textBox = content.get();
    anchor->SetContent(std::move(content));
    FloatingObjectProperties& p = anchor->GetFloatingObjectProperties();
    p.SetActualSize({1440, 730});
    p.SetZOrder(3);
    p.SetOffset({200, -10});
  }
  std::string Vml(bool withContent = true) {
    VmlProbe probe(model.get(), std::make_shared<OpenXmlDocumentExporterOptions>());
    return probe.Vml(*anchor, withContent, u"Text Box 4");
  }
  // The style attribute of the v:shape.
  std::string Style(bool withContent = true) {
    const std::string vml = Vml(withContent);
    const size_t start = vml.find("style=\"") + 7;
    return vml.substr(start, vml.find('"', start) - start);
  }

  // Public: the cases of a table set them through the fixture.
  std::unique_ptr<DocumentModel> model;
  PieceTable* story = nullptr;
  FloatingObjectAnchorRun* anchor = nullptr;
  TextBoxFloatingObjectContent* textBox = nullptr;
};

constexpr const char* kBaseStyle =
    "position:absolute;width:72pt;height:36.5pt;z-index:3;mso-wrap-distance-left:0pt;"
    "mso-wrap-distance-top:0pt;mso-wrap-distance-right:0pt;mso-wrap-distance-bottom:0pt;"
    "margin-left:10pt;margin-top:-0.5pt;mso-position-horizontal:absolute;"
    "mso-position-horizontal-relative:page;mso-position-vertical:absolute;"
    "mso-position-vertical-relative:page";

TEST_F(DocxVmlFixture, TextBoxPictureWithItsStory) {
  Shape& shape = anchor->GetShape();
  shape.SetFillColor(0xFFFF0000);
  shape.SetOutlineWidth(50);
  FloatingObjectProperties& p = anchor->GetFloatingObjectProperties();
  p.SetLocked(true);
  p.SetLockAspectRatio(false);
  p.SetLayoutInTableCell(true);
  p.SetTextWrapType(DrawingObjectTextWrapType::Square);
  p.SetTextWrapSide(DrawingObjectTextWrapSide::Both);
  TextBoxProperties& box = textBox->GetTextBoxProperties();
  box.SetLeftMargin(567);
  box.SetTopMargin(1134);
  box.SetResizeShapeToFitText(false);
  const std::string vml = Vml();
  EXPECT_EQ(vml,
            "<w:pict><v:shapetype xmlns:v=\"urn:schemas-microsoft-com:vml\" id=\"1\" "
            "path=\"m,l,21600r21600,l21600,xe\"/><v:shape xmlns:v=\"urn:schemas-microsoft-com:"
            "vml\" type=\"#1\" id=\"Text Box 4\" style=\"" +
                std::string(kBaseStyle) +
                "\" fillcolor=\"#FF0000\" strokeweight=\"2pt\" stroked=\"f\" "
                "xmlns:o=\"urn:schemas-microsoft-com:office:office\" o:allowincell=\"t\">"
                "<v:textbox style=\"mso-fit-shape-to-text:f\" inset=\"10mm,20mm,3mm,1mm\">"
                "<w:txbxContent><w:p><w:r><w:t>boxed</w:t></w:r></w:p></w:txbxContent>"
                "</v:textbox><w10:anchorlock xmlns:w10=\"urn:schemas-microsoft-com:office:word\"/>"
                "<o:lock aspectratio=\"f\"/>"
                "<w10:wrap xmlns:w10=\"urn:schemas-microsoft-com:office:word\" type=\"square\"/>"
                "</v:shape></w:pict>")
      << vml;
}

TEST_F(DocxVmlFixture, StyleDeclarations) {
  struct Case {
    std::function<void(DocxVmlFixture&)> Set;
    const char* Tail;  // what follows the base declarations
  };
  using H = RichTextShapeRelativeHorizontalPosition;
  using V = RichTextShapeRelativeVerticalPosition;
  const Case cases[] = {
      {[](DocxVmlFixture&) {}, ""},
      {[](DocxVmlFixture& f) { f.anchor->GetShape().SetRotation(90 * 60000); }, ";rotation:90"},
      {[](DocxVmlFixture& f) { f.anchor->GetShape().SetRotation(30000); }, ";rotation:32768fd"},
      {[](DocxVmlFixture& f) {
         f.anchor->GetFloatingObjectProperties().SetRelativeHorizontalSize(
             {40500, DrawingObjectRelativeFromHorizontal::Page});
       },
       ";mso-width-percent:405"},
      {[](DocxVmlFixture& f) {
         f.anchor->GetFloatingObjectProperties().SetRelativeVerticalSize(
             {25000, DrawingObjectRelativeFromVertical::TopMargin});
       },
       ";mso-height-relative:top-margin-area;mso-height-percent:250"},
      {[](DocxVmlFixture& f) {
         f.anchor->GetFloatingObjectProperties().SetPercentOffset({12345, 0});
       },
       ";mso-left-percent:123.45"},
      {[](DocxVmlFixture& f) {
         f.textBox->GetTextBoxProperties().SetWrapText(false);
         f.textBox->GetTextBoxProperties().SetVerticalAlignment(VerticalAlignment::Center);
       },
       ";mso-wrap-style:none;v-text-anchor:middle"},
      {[](DocxVmlFixture& f) {
         f.textBox->GetTextBoxProperties().SetVerticalAlignment(VerticalAlignment::Both);
       },
       ";v-text-anchor:top"},
  };
  for (const Case& c : cases) {
    // Each case alone: what the one before set is cleared.
    anchor->GetShape().ResetAllUse();
    textBox->GetTextBoxProperties().ResetAllUse();
    FloatingObjectProperties& p = anchor->GetFloatingObjectProperties();
    p.Reset();
    p.SetActualSize({1440, 730});
    p.SetZOrder(3);
    p.SetOffset({200, -10});
    c.Set(*this);
    EXPECT_EQ(Style(), std::string(kBaseStyle) + c.Tail) << c.Tail;
  }

  // Alignments and position types by their VML texts.
  FloatingObjectProperties& p = anchor->GetFloatingObjectProperties();
  p.SetHorizontalPositionAlignment(RichTextShapeHorizontalAlignment::Center);
  p.SetHorizontalPositionType(H::Column);
  p.SetVerticalPositionAlignment(RichTextShapeVerticalAlignment::Bottom);
  p.SetVerticalPositionType(V::Paragraph);
  const std::string style = Style();
  EXPECT_NE(style.find("mso-position-horizontal:center;mso-position-horizontal-relative:text;"
                       "mso-position-vertical:bottom;mso-position-vertical-relative:text"),
            std::string::npos)
      << style;
}

TEST_F(DocxVmlFixture, WithoutContentAndWrapKinds) {
  // No content: no colours, no stroke, no text box; the ids go on rising.
  anchor->GetShape().SetFillColor(0xFF00FF00);
  FloatingObjectProperties& p = anchor->GetFloatingObjectProperties();
  p.SetTextWrapType(DrawingObjectTextWrapType::Tight);
  p.SetTextWrapSide(DrawingObjectTextWrapSide::Left);
  p.SetAllowOverlap(false);
  VmlProbe probe(model.get(), std::make_shared<OpenXmlDocumentExporterOptions>());
  probe.Vml(*anchor, false, u"x");
  const std::string vml = probe.Vml(*anchor, false, u"Text Box 9");
  EXPECT_NE(vml.find("<v:shapetype xmlns:v=\"urn:schemas-microsoft-com:vml\" id=\"2\""),
            std::string::npos)
      << vml;
  EXPECT_NE(vml.find("type=\"#2\" id=\"Text Box 9\""), std::string::npos);
  EXPECT_EQ(vml.find("fillcolor"), std::string::npos);
  EXPECT_EQ(vml.find("stroked"), std::string::npos);
  EXPECT_EQ(vml.find("v:textbox"), std::string::npos);
  EXPECT_NE(vml.find("o:allowoverlap=\"f\""), std::string::npos);
  EXPECT_NE(vml.find("type=\"tight\" anchory=\"line\" side=\"left\"/>"), std::string::npos) << vml;
  // A set but empty fill writes no colour; an outline colour and no wrap.
  anchor->GetShape().SetFillColor(0);
  anchor->GetShape().SetOutlineColor(0xFF0000FF);
  p.SetTextWrapType(DrawingObjectTextWrapType::None);
  const std::string boxed = Vml();
  EXPECT_EQ(boxed.find("fillcolor"), std::string::npos);
  EXPECT_NE(boxed.find("strokecolor=\"#0000FF\""), std::string::npos) << boxed;
  EXPECT_EQ(boxed.find("stroked"), std::string::npos);
  EXPECT_EQ(boxed.find("w10:wrap"), std::string::npos);
}

TEST(DocxVmlNumbers, SevenSignificantDigitsWithoutTheLocale) {
  const std::pair<double, const char*> cases[] = {
      {0, "0"},
      {72, "72"},
      {36.5, "36.5"},
      {-0.5, "-0.5"},
      {1.0 / 3, "0.3333333"},
      {123456.789, "123456.79"},
      {98765432.4, "98765432"},
  };
  for (const auto& [value, text] : cases)
    EXPECT_EQ(WordProcessingMLBaseExporter::FormatVmlNumber(value), text) << value;
}

}  // namespace
}  // namespace qv::wp

namespace qv::wp {
namespace {

// Drawings written by the package writer: an inline picture, floating pictures and text boxes.
class DocxDrawingFixture : public DocxExportFixture {
 public:
  DocxDrawingFixture() { Renew(); }
  // A new document holding "abc".
  void Renew() {
    model = DocumentModel::CreateNew();
    story = static_cast<PieceTable*>(model->MainPart());
    story->InsertText(0, u"abc");
  }
  FloatingObjectAnchorRun* FloatingPicture(int32_t position) {
    FloatingObjectAnchorRun* anchor = story->InsertFloatingObjectAnchor(position);
    std::unique_ptr<OfficeImage> image = Png(7);
    std::unique_ptr<OfficeImageReference> reference =
        test::CreateImage(*model->GetImageCache(), image);
    anchor->SetContent(std::make_unique<PictureFloatingObjectContent>(anchor, *reference));
    anchor->GetFloatingObjectProperties().SetActualSize({1440, 720});
    return anchor;
  }
  FloatingObjectAnchorRun* TextBox(int32_t position, const core::String& text) {
    FloatingObjectAnchorRun* anchor = story->InsertFloatingObjectAnchor(position);
    TextBoxContentType* box = TextBoxContentType::Create(model.get());
    box->GetPieceTable()->InsertText(0, text);
    anchor->SetContent(std::make_unique<TextBoxFloatingObjectContent>(anchor, box));
    anchor->GetFloatingObjectProperties().SetActualSize({2880, 1440});
    return anchor;
  }
  std::string Body() { return Inside(EntryText(Save(*model), "word/document.xml"), "w:body"); }

  std::unique_ptr<DocumentModel> model;
  PieceTable* story = nullptr;
};

constexpr const char* kPicNamespaces =
    "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"";

TEST_F(DocxDrawingFixture, InlinePicture) {
  story->InsertInlinePicture(1, Png(3));
  const std::string body = Body();
  const std::string drawing = "<w:drawing>" + Inside(body, "w:drawing") + "</w:drawing>";
  EXPECT_EQ(drawing,
            "<w:drawing><wp:inline xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/"
            "wordprocessingDrawing\"><wp:extent cx=\"38100\" cy=\"38100\"/><wp:docPr id=\"1\" "
            "name=\"Picture 1\"/><a:graphic " +
                std::string(kPicNamespaces) +
                "><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/"
                "picture\"><pic:pic xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/"
                "2006/picture\"><pic:nvPicPr><pic:cNvPr id=\"1\" name=\"Picture 1\"/>"
                "<pic:cNvPicPr/></pic:nvPicPr><pic:blipFill><a:blip xmlns:r=\"http://"
                "schemas.openxmlformats.org/officeDocument/2006/relationships\" "
                "r:embed=\"Relimage1\"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill>"
                "<pic:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"38100\" cy=\"38100\"/>"
                "</a:xfrm><a:prstGeom prst=\"rect\"/><a:noFill/></pic:spPr></pic:pic>"
                "</a:graphicData></a:graphic></wp:inline></w:drawing>")
      << body;
}

TEST_F(DocxDrawingFixture, FloatingPictureFrames) {
  struct Case {
    std::function<void(FloatingObjectAnchorRun&)> Set;
    std::string Expected;  // in the w:drawing, or with a leading "!" not in it
  };
  using H = RichTextShapeHorizontalAlignment;
  const Case cases[] = {
      {[](FloatingObjectAnchorRun&) {},
       "<wp:anchor xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/"
       "wordprocessingDrawing\" simplePos=\"0\" allowOverlap=\"0\" behindDoc=\"0\" "
       "layoutInCell=\"0\" locked=\"0\" relativeHeight=\"0\"><wp:simplePos x=\"0\" y=\"0\"/>"
       "<wp:positionH relativeFrom=\"page\"><wp:posOffset>0</wp:posOffset></wp:positionH>"
       "<wp:positionV relativeFrom=\"page\"><wp:posOffset>0</wp:posOffset></wp:positionV>"
       "<wp:extent cx=\"914400\" cy=\"457200\"/><wp:wrapNone/><wp:docPr id=\"1\" "
       "name=\"Picture 1\"/>"},
      // Its own name in wp:docPr, the id in pic:cNvPr.
      {[](FloatingObjectAnchorRun& a) { a.SetName(u"Logo"); },
       "<wp:docPr id=\"1\" name=\"Logo\"/>"},
      {[](FloatingObjectAnchorRun& a) { a.SetName(u"Logo"); },
       "<pic:cNvPr id=\"1\" name=\"Picture 1\"/>"},
      {[](FloatingObjectAnchorRun& a) {
         a.GetFloatingObjectProperties().SetTextWrapType(DrawingObjectTextWrapType::Tight);
       },
       "<wp:wrapTight wrapText=\"bothSides\"><wp:wrapPolygon><wp:start x=\"0\" y=\"0\"/>"
       "<wp:lineTo x=\"0\" y=\"21600\"/><wp:lineTo x=\"21600\" y=\"21600\"/>"
       "<wp:lineTo x=\"21600\" y=\"0\"/><wp:lineTo x=\"0\" y=\"0\"/></wp:wrapPolygon>"
       "</wp:wrapTight>"},
      {[](FloatingObjectAnchorRun& a) {
         a.GetFloatingObjectProperties().SetTextWrapType(DrawingObjectTextWrapType::TopAndBottom);
       },
       "<wp:wrapTopAndBottom/>"},
      // A set distance of 0 writes nothing; 20 twips are 12700 EMU.
      {[](FloatingObjectAnchorRun& a) {
         a.GetFloatingObjectProperties().SetLeftDistance(0);
         a.GetFloatingObjectProperties().SetTopDistance(20);
       },
       "relativeHeight=\"0\" distT=\"12700\">"},
      {[](FloatingObjectAnchorRun& a) { a.GetFloatingObjectProperties().SetHidden(true); },
       "relativeHeight=\"0\" hidden=\"1\">"},
      // Percent offsets: 0 keeps the plain position; another writes the alternate content.
      {[](FloatingObjectAnchorRun& a) {
         a.GetFloatingObjectProperties().SetPercentOffset({0, 0});
       },
       "!wp14:pctPos"},
      {[](FloatingObjectAnchorRun& a) {
         a.GetFloatingObjectProperties().SetPercentOffset({25000, 0});
         a.GetFloatingObjectProperties().SetOffset({100, 200});
       },
       // (The root declares mc and wp14.)
       "<mc:AlternateContent><mc:Choice Requires=\"wp14\"><wp:positionH relativeFrom=\"page\">"
       "<wp14:pctPosHOffset>25000</wp14:pctPosHOffset></wp:positionH></mc:Choice><mc:Fallback>"
       "<wp:positionH relativeFrom=\"page\"><wp:posOffset>63500</wp:posOffset></wp:positionH>"
       "</mc:Fallback></mc:AlternateContent><wp:positionV relativeFrom=\"page\"><wp:posOffset>"
       "127000</wp:posOffset></wp:positionV>"},
      {[](FloatingObjectAnchorRun& a) {
         a.GetFloatingObjectProperties().SetHorizontalPositionAlignment(H::Center);
         a.GetFloatingObjectProperties().SetHorizontalPositionType(
             RichTextShapeRelativeHorizontalPosition::Margin);
       },
       "<wp:positionH relativeFrom=\"margin\"><wp:align>center</wp:align></wp:positionH>"},
      // Rotation: the effect extent and the xfrm's rot; the aspect lock.
      {[](FloatingObjectAnchorRun& a) {
         a.GetShape().SetRotation(90 * 60000);
         a.GetFloatingObjectProperties().SetLockAspectRatio(true);
       },
       "<wp:extent cx=\"914400\" cy=\"457200\"/><wp:effectExtent l=\"0\" t=\"228600\" r=\"0\" "
       "b=\"228600\"/>"},
      {[](FloatingObjectAnchorRun& a) { a.GetShape().SetRotation(90 * 60000); },
       "<a:xfrm rot=\"5400000\">"},
      {[](FloatingObjectAnchorRun& a) { a.GetFloatingObjectProperties().SetLockAspectRatio(true); },
       "<wp:cNvGraphicFramePr><a:graphicFrameLocks " + std::string(kPicNamespaces) +
           " noChangeAspect=\"1\"/></wp:cNvGraphicFramePr>"},
      // Fill and outline: alpha 128 as 50000, the outline's width in EMU.
      {[](FloatingObjectAnchorRun& a) {
         a.GetShape().SetFillColor(0x80FF0000);
         a.GetShape().SetOutlineColor(0xFF0000FF);
         a.GetShape().SetOutlineWidth(20);
       },
       "<a:prstGeom prst=\"rect\"/><a:solidFill><a:srgbClr val=\"FF0000\"><a:alpha "
       "val=\"50000\"/></a:srgbClr></a:solidFill><a:ln w=\"12700\"><a:solidFill><a:srgbClr "
       "val=\"0000FF\"/></a:solidFill></a:ln></pic:spPr>"},
      // Relative sizes after the graphic.
      {[](FloatingObjectAnchorRun& a) {
         a.GetFloatingObjectProperties().SetRelativeHorizontalSize(
             {40000, DrawingObjectRelativeFromHorizontal::LeftMargin});
       },
       "</a:graphic><wp14:sizeRelH relativeFrom=\"leftMargin\"><wp14:pctWidth>40000"
       "</wp14:pctWidth></wp14:sizeRelH></wp:anchor>"},
  };
  for (const Case& c : cases) {
    Renew();
    c.Set(*FloatingPicture(1));
    const std::string body = Body();
    EXPECT_NE(body.find("<w:r><w:drawing>"), std::string::npos) << body;
    if (c.Expected.front() == '!')
      EXPECT_EQ(body.find(c.Expected.substr(1)), std::string::npos) << body;
    else
      EXPECT_NE(body.find(c.Expected), std::string::npos) << c.Expected << "\n" << body;
  }
}

TEST(DocxDrawingExtents, RotatedFrames) {
  struct Case {
    int32_t Degrees;
    int64_t Horizontal, Vertical;
  };
  // A 2:1 frame of 914400 by 457200 EMU.
  const Case cases[] = {{0, 0, 0}, {90, 0, 228600}, {180, 0, 0}, {-90, 0, 228600}};
  for (const Case& c : cases) {
    const auto extent = OpenXmlExporter::CalculateEffectExtent(914400, 457200, c.Degrees * 60000);
    EXPECT_EQ(extent.Horizontal, c.Horizontal) << c.Degrees;
    EXPECT_EQ(extent.Vertical, c.Vertical) << c.Degrees;
  }
}

TEST_F(DocxDrawingFixture, TextBoxInAlternateContent) {
  FloatingObjectAnchorRun* anchor = TextBox(1, u"Boxed text");
  auto& box =
      dynamic_cast<TextBoxFloatingObjectContent*>(anchor->GetContent())->GetTextBoxProperties();
  box.SetResizeShapeToFitText(false);
  box.SetVerticalAlignment(VerticalAlignment::Center);
  box.SetLeftMargin(20);
  FloatingPicture(3);
  const std::string body = Body();
  for (const std::string& piece : std::vector<std::string>{
           "<w:r><mc:AlternateContent><mc:Choice Requires=\"wps\"><w:drawing><wp:anchor ",
           "<wp:docPr id=\"1\" name=\"Text Box 1\"/>",
           "<a:graphicData uri=\"http://schemas.microsoft.com/office/word/2010/"
           "wordprocessingShape\"><wps:wsp><wps:cNvSpPr/><wps:spPr><a:xfrm>",
           "<wps:txbx><w:txbxContent><w:p><w:r><w:t>Boxed text</w:t></w:r></w:p></w:txbxContent>"
           "</wps:txbx><wps:bodyPr lIns=\"12700\" anchor=\"ctr\"><a:noAutofit/></wps:bodyPr>"
           "</wps:wsp>",
           "</mc:Choice><mc:Fallback><w:pict><v:shapetype id=\"2\" ",
           "<v:shape type=\"#2\" id=\"Text Box 1\" ",
           "</w:pict></mc:Fallback></mc:AlternateContent></w:r>",
           // The picture after the text box takes the id two higher.
           "<wp:docPr id=\"3\" name=\"Picture 3\"/>"})
    EXPECT_NE(body.find(piece), std::string::npos) << piece << "\n" << body;
  // Our reader opens the package.
  EXPECT_NO_THROW(Load(Save(*model)));
}

TEST_F(DocxDrawingFixture, WithoutAPictureOrContent) {
  // An anchor with the shared empty content writes no run at all.
  story->InsertFloatingObjectAnchor(1);
  EXPECT_EQ(Paragraphs(Body()), "<w:p><w:r><w:t>a</w:t></w:r><w:r><w:t>bc</w:t></w:r></w:p>");
}

}  // namespace
}  // namespace qv::wp

namespace qv::wp {
namespace {

// Drawings read back by our reader: the pictures our writer stored, their sizes and
// floating properties.
TEST_F(DocxDrawingFixture, DrawingsRoundTrip) {
  story->InsertInlinePicture(1, Png(3));
  FloatingObjectAnchorRun* anchor = FloatingPicture(2);
  FloatingObjectProperties& p = anchor->GetFloatingObjectProperties();
  anchor->SetName(u"Logo");
  p.SetTextWrapType(DrawingObjectTextWrapType::Tight);
  p.SetTextWrapSide(DrawingObjectTextWrapSide::Right);
  p.SetOffset({300, -20});
  p.SetHorizontalPositionType(RichTextShapeRelativeHorizontalPosition::Column);
  p.SetVerticalPositionAlignment(RichTextShapeVerticalAlignment::Bottom);
  p.SetVerticalPositionType(RichTextShapeRelativeVerticalPosition::Paragraph);
  p.SetLeftDistance(180);
  p.SetZOrder(251658240);
  p.SetAllowOverlap(true);
  p.SetLockAspectRatio(true);
  p.SetRelativeHorizontalSize({40000, DrawingObjectRelativeFromHorizontal::Margin});
  auto back = Load(Save(*model));
  auto* read = static_cast<PieceTable*>(back->MainPart());
  InlinePictureRun* inlinePicture = nullptr;
  FloatingObjectAnchorRun* floating = nullptr;
  for (int32_t i = 0; i < read->Runs().Count(); ++i) {
    TextRunBase* run = read->Runs().GetItem(i);
    if (!inlinePicture) inlinePicture = dynamic_cast<InlinePictureRun*>(run);
    if (!floating) floating = dynamic_cast<FloatingObjectAnchorRun*>(run);
  }
  ASSERT_NE(inlinePicture, nullptr);
  EXPECT_EQ(inlinePicture->GetActualSize(), (core::Size{60, 60}));
  ASSERT_NE(floating, nullptr);
  ASSERT_NE(floating->PictureContent(), nullptr);
  EXPECT_EQ(floating->Name(), u"Logo");
  const FloatingObjectProperties& q = floating->GetFloatingObjectProperties();
  EXPECT_EQ(q.ActualSize(), (core::Size{1440, 720}));
  EXPECT_EQ(q.TextWrapType(), DrawingObjectTextWrapType::Tight);
  EXPECT_EQ(q.TextWrapSide(), DrawingObjectTextWrapSide::Right);
  // The vertical position is by alignment: its offset is not written.
  EXPECT_EQ(q.Offset().X, 300);
  EXPECT_EQ(q.HorizontalPositionAlignment(), RichTextShapeHorizontalAlignment::None);
  EXPECT_EQ(q.HorizontalPositionType(), RichTextShapeRelativeHorizontalPosition::Column);
  EXPECT_EQ(q.VerticalPositionAlignment(), RichTextShapeVerticalAlignment::Bottom);
  EXPECT_EQ(q.VerticalPositionType(), RichTextShapeRelativeVerticalPosition::Paragraph);
  EXPECT_EQ(q.LeftDistance(), 180);
  // (Z-orders come back as the model normalises them after a load.)
  EXPECT_TRUE(q.AllowOverlap());
  EXPECT_TRUE(q.LockAspectRatio());
  EXPECT_EQ(q.RelativeHorizontalSize().Width, 40000);
  EXPECT_EQ(q.RelativeHorizontalSize().From, DrawingObjectRelativeFromHorizontal::Margin);
  // The text around the drawings is kept.
  EXPECT_EQ(Texts(*back), Texts(*model));
}

// Drawings as other writers give them, read by our reader.
TEST_F(DocxExportFixture, DrawingsWeRead) {
  const std::string pictureGraphic =
      "<a:graphic xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\">"
      "<a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\">"
      "<pic:pic xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\">"
      "<pic:blipFill><a:blip r:embed=\"missing\"/><a:blip r:embed=\"img\"/></pic:blipFill>"
      "</pic:pic></a:graphicData></a:graphic>";
  const std::string wp =
      "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\" "
      "xmlns:wp14=\"http://schemas.microsoft.com/office/word/2010/wordprocessingDrawing\" "
      "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\"";
  auto drawing = [&](const std::string& inner) {
    return "<w:p><w:r><w:t>x</w:t></w:r><w:r><w:drawing " + wp + ">" + inner +
           "</w:drawing></w:r></w:p>";
  };
  auto anchor = [&](const std::string& attributes, const std::string& inner) {
    return drawing("<wp:anchor " + attributes + ">" + inner +
                   "<wp:extent cx=\"914400\" cy=\"457200\"/>" + pictureGraphic + "</wp:anchor>");
  };
  auto load = [&](const std::string& body) {
    std::vector<uint8_t> png = test::Encoded(platform::imaging::ImageFormat::Png, 8, 4, 1);
    return Load(Zip(Package(body, {{"img", "image", "media/p.png"}},
                            {{"word/media/p.png", std::string(png.begin(), png.end())}})));
  };
  auto floatingOf = [](DocumentModel& model) -> FloatingObjectAnchorRun* {
    auto* read = static_cast<PieceTable*>(model.MainPart());
    for (int32_t i = 0; i < read->Runs().Count(); ++i)
      if (auto* run = dynamic_cast<FloatingObjectAnchorRun*>(read->Runs().GetItem(i))) return run;
    return nullptr;
  };
  auto inlineOf = [](DocumentModel& model) -> InlinePictureRun* {
    auto* read = static_cast<PieceTable*>(model.MainPart());
    for (int32_t i = 0; i < read->Runs().Count(); ++i)
      if (auto* run = dynamic_cast<InlinePictureRun*>(read->Runs().GetItem(i))) return run;
    return nullptr;
  };

  // distL 317 rounds to 0, 318 to 1; the second blip resolves.
  {
    auto model = load(anchor("distL=\"317\" distR=\"318\" allowOverlap=\"0\"", ""));
    FloatingObjectAnchorRun* run = floatingOf(*model);
    ASSERT_NE(run, nullptr);
    const FloatingObjectProperties& p = run->GetFloatingObjectProperties();
    EXPECT_EQ(p.ActualSize(), (core::Size{1440, 720}));
    EXPECT_EQ(p.LeftDistance(), 0);
    EXPECT_EQ(p.RightDistance(), 1);
    EXPECT_FALSE(p.UseTopDistance());
    EXPECT_FALSE(p.UseAllowOverlap());
  }
  // A simple position rules over positionH and positionV.
  {
    auto model = load(anchor("simplePos=\"1\"",
                             "<wp:simplePos x=\"12700\" y=\"25400\"/><wp:positionH "
                             "relativeFrom=\"column\"><wp:posOffset>500</wp:posOffset>"
                             "</wp:positionH>"));
    const FloatingObjectProperties& p = floatingOf(*model)->GetFloatingObjectProperties();
    EXPECT_EQ(p.Offset(), (core::Point{20, 40}));
    EXPECT_EQ(p.HorizontalPositionType(), RichTextShapeRelativeHorizontalPosition::Page);
    EXPECT_EQ(p.HorizontalPositionAlignment(), RichTextShapeHorizontalAlignment::Left);
  }
  // A wp14 Choice in wp:anchor is read, its Fallback skipped; inside wp:positionH the
  // Fallback is read.
  {
    auto model = load(anchor(
        "",
        "<mc:AlternateContent><mc:Choice Requires=\"wp14\"><wp:positionH "
        "relativeFrom=\"margin\"><wp14:pctPosHOffset>20000</wp14:pctPosHOffset>"
        "</wp:positionH></mc:Choice><mc:Fallback><wp:positionH relativeFrom=\"page\">"
        "<wp:posOffset>-12700</wp:posOffset></wp:positionH></mc:Fallback>"
        "</mc:AlternateContent><wp:positionV relativeFrom=\"paragraph\"><mc:AlternateContent>"
        "<mc:Choice Requires=\"wp14\"><wp14:pctPosVOffset>5</wp14:pctPosVOffset></mc:Choice>"
        "<mc:Fallback><wp:align>bottom</wp:align></mc:Fallback></mc:AlternateContent>"
        "</wp:positionV><wp14:sizeRelH relativeFrom=\"margin\"/>"));
    const FloatingObjectProperties& p = floatingOf(*model)->GetFloatingObjectProperties();
    EXPECT_EQ(p.PercentOffset(), (core::Point{20000, 0}));
    EXPECT_EQ(p.HorizontalPositionType(), RichTextShapeRelativeHorizontalPosition::Margin);
    EXPECT_EQ(p.VerticalPositionAlignment(), RichTextShapeVerticalAlignment::Bottom);
    EXPECT_EQ(p.VerticalPositionType(), RichTextShapeRelativeVerticalPosition::Paragraph);
    EXPECT_EQ(p.RelativeHorizontalSize().Width, 100000);
    EXPECT_EQ(p.RelativeHorizontalSize().From, DrawingObjectRelativeFromHorizontal::Margin);
  }
  // Inline: scales from the extent (8 by 4 pixels are 120 by 60 twips); cx 0 is 100 %.
  {
    auto model = load(drawing("<wp:inline><wp:extent cx=\"152400\" cy=\"0\"/>" + pictureGraphic +
                              "</wp:inline>"));
    InlinePictureRun* run = inlineOf(*model);
    ASSERT_NE(run, nullptr);
    EXPECT_FLOAT_EQ(run->GetScaleX(), 200);
    EXPECT_FLOAT_EQ(run->GetScaleY(), 100);
  }
  // A chart inserts nothing, not even a space.
  {
    auto model =
        load(drawing("<wp:inline><wp:extent cx=\"1\" cy=\"1\"/><a:graphic "
                     "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\">"
                     "<a:graphicData uri=\"chart\"><c:chart xmlns:c=\"urn:c\"/>"
                     "</a:graphicData></a:graphic></wp:inline>"));
    EXPECT_EQ(Texts(*model), std::vector<std::string>{"x"});
  }
  // Floating objects forbidden: the anchored picture goes inline; inline pictures forbidden:
  // a space.
  {
    auto model = DocumentModel::CreateNew();
    model->DocumentCapabilities()->SetFloatingObjects(DocumentCapability::Disabled);
    std::vector<uint8_t> png = test::Encoded(platform::imaging::ImageFormat::Png, 8, 4, 1);
    Load(*model, Zip(Package(anchor("", ""), {{"img", "image", "media/p.png"}},
                             {{"word/media/p.png", std::string(png.begin(), png.end())}})));
    EXPECT_EQ(floatingOf(*model), nullptr);
    EXPECT_NE(inlineOf(*model), nullptr);
    auto plain = DocumentModel::CreateNew();
    plain->DocumentCapabilities()->SetInlinePictures(DocumentCapability::Disabled);
    Load(*plain, Zip(Package(drawing("<wp:inline><wp:extent cx=\"1\" cy=\"1\"/>" + pictureGraphic +
                                     "</wp:inline>"),
                             {{"img", "image", "media/p.png"}},
                             {{"word/media/p.png", std::string(png.begin(), png.end())}})));
    EXPECT_EQ(Texts(*plain), std::vector<std::string>{"x "});
  }
}

}  // namespace
}  // namespace qv::wp

namespace qv::wp {
namespace {

// Text boxes and shape formatting read back: the story, the fill with its alpha, the outline,
// the rotation and the body properties.
TEST_F(DocxDrawingFixture, TextBoxRoundTrip) {
  FloatingObjectAnchorRun* anchor = TextBox(2, u"Boxed");
  Shape& shape = anchor->GetShape();
  shape.SetFillColor(0x80FF0000);
  shape.SetOutlineColor(0xFF0000FF);
  shape.SetOutlineWidth(20);
  shape.SetRotation(90 * 60000);
  auto& box =
      dynamic_cast<TextBoxFloatingObjectContent*>(anchor->GetContent())->GetTextBoxProperties();
  box.SetLeftMargin(20);
  box.SetVerticalAlignment(VerticalAlignment::Center);
  box.SetResizeShapeToFitText(false);
  box.SetWrapText(false);
  auto back = Load(Save(*model));
  auto* read = static_cast<PieceTable*>(back->MainPart());
  FloatingObjectAnchorRun* floating = nullptr;
  for (int32_t i = 0; i < read->Runs().Count() && !floating; ++i)
    floating = dynamic_cast<FloatingObjectAnchorRun*>(read->Runs().GetItem(i));
  ASSERT_NE(floating, nullptr);
  auto* content = dynamic_cast<TextBoxFloatingObjectContent*>(floating->GetContent());
  ASSERT_NE(content, nullptr);
  EXPECT_EQ(Texts(*content->TextBox()->GetPieceTable()), std::vector<std::string>{"Boxed"});
  const Shape& s = floating->GetShape();
  EXPECT_EQ(s.FillColor(), 0x80FF0000u);
  EXPECT_EQ(s.OutlineColor(), 0xFF0000FFu);
  EXPECT_EQ(s.OutlineWidth(), 20);
  EXPECT_EQ(s.Rotation(), 90 * 60000);
  const TextBoxProperties& b = content->GetTextBoxProperties();
  EXPECT_EQ(b.LeftMargin(), 20);
  EXPECT_EQ(b.VerticalAlignment(), VerticalAlignment::Center);
  EXPECT_FALSE(b.ResizeShapeToFitText());
  EXPECT_TRUE(b.UseResizeShapeToFitText());
  EXPECT_FALSE(b.WrapText());
  EXPECT_EQ(floating->GetFloatingObjectProperties().ActualSize(), (core::Size{2880, 1440}));
  EXPECT_EQ(Texts(*back), Texts(*model));
}

// The VML fallback of our text box alone, as a reader without DrawingML shapes takes it: the
// box, its text, place, size, fill and margins come back from w:pict.
TEST_F(DocxDrawingFixture, TextBoxVmlFallbackRoundTrip) {
  FloatingObjectAnchorRun* anchor = TextBox(1, u"Fallback");
  anchor->GetShape().SetFillColor(0xFF00FF00);
  FloatingObjectProperties& p = anchor->GetFloatingObjectProperties();
  p.SetOffset({720, 360});
  p.SetHorizontalPositionType(RichTextShapeRelativeHorizontalPosition::Page);
  p.SetVerticalPositionType(RichTextShapeRelativeVerticalPosition::Margin);
  auto& box =
      dynamic_cast<TextBoxFloatingObjectContent*>(anchor->GetContent())->GetTextBoxProperties();
  box.SetLeftMargin(283);  // 5 mm: the fallback writes whole millimetres
  std::vector<Part> parts;
  for (auto& [name, content] : Entries(Save(*model))) {
    if (name == "word/document.xml") {
      const size_t start = content.find("<mc:AlternateContent");
      const size_t fallback = content.find("<mc:Fallback>", start);
      const size_t end = content.find("</mc:Fallback></mc:AlternateContent>", fallback);
      ASSERT_NE(end, std::string::npos) << content;
      const size_t inner = fallback + std::string("<mc:Fallback>").size();
      content = content.substr(0, start) + content.substr(inner, end - inner) +
                content.substr(end + std::string("</mc:Fallback></mc:AlternateContent>").size());
      ASSERT_NE(content.find("<w:pict"), std::string::npos);
    }
    parts.push_back({name, content});
  }
  auto back = Load(Zip(parts));
  auto* read = static_cast<PieceTable*>(back->MainPart());
  FloatingObjectAnchorRun* floating = nullptr;
  for (int32_t i = 0; i < read->Runs().Count() && !floating; ++i)
    floating = dynamic_cast<FloatingObjectAnchorRun*>(read->Runs().GetItem(i));
  ASSERT_NE(floating, nullptr);
  auto* content = dynamic_cast<TextBoxFloatingObjectContent*>(floating->GetContent());
  ASSERT_NE(content, nullptr);
  EXPECT_EQ(Texts(*content->TextBox()->GetPieceTable()), std::vector<std::string>{"Fallback"});
  const FloatingObjectProperties& q = floating->GetFloatingObjectProperties();
  EXPECT_EQ(q.ActualSize(), (core::Size{2880, 1440}));
  EXPECT_EQ(q.Offset(), (core::Point{720, 360}));
  EXPECT_EQ(q.HorizontalPositionType(), RichTextShapeRelativeHorizontalPosition::Page);
  EXPECT_EQ(q.VerticalPositionType(), RichTextShapeRelativeVerticalPosition::Margin);
  EXPECT_EQ(floating->GetShape().FillColor(), 0xFF00FF00u);
  EXPECT_EQ(content->GetTextBoxProperties().LeftMargin(), 283);
  EXPECT_EQ(Texts(*back), Texts(*model));
}

// Colours and shapes as other writers give them.
TEST_F(DocxExportFixture, ShapeColoursWeRead) {
  auto shapeWith = [](const std::string& spPr, const std::string& extra = "") {
    return "<w:p><w:r><w:drawing xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/"
           "wordprocessingDrawing\" xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/"
           "main\" xmlns:wps=\"http://schemas.microsoft.com/office/word/2010/"
           "wordprocessingShape\"><wp:anchor><wp:extent cx=\"914400\" cy=\"457200\"/><a:graphic>"
           "<a:graphicData><wps:wsp><wps:spPr>" +
           spPr + "</wps:spPr>" + extra +
           "</wps:wsp></a:graphicData></a:graphic></wp:anchor></w:drawing></w:r></w:p>";
  };
  const std::string textBox = "<wps:txbx><w:txbxContent><w:p/></w:txbxContent></wps:txbx>";
  auto shapeOf = [](DocumentModel& model) -> FloatingObjectAnchorRun* {
    auto* read = static_cast<PieceTable*>(model.MainPart());
    for (int32_t i = 0; i < read->Runs().Count(); ++i)
      if (auto* run = dynamic_cast<FloatingObjectAnchorRun*>(read->Runs().GetItem(i))) return run;
    return nullptr;
  };
  struct Case {
    std::string SpPr;
    uint32_t Fill;
  };
  const Case cases[] = {
      {"<a:solidFill><a:srgbClr val=\"FF0000\"><a:alpha val=\"50000\"/></a:srgbClr></a:solidFill>",
       0x80FF0000},
      {"<a:solidFill><a:schemeClr val=\"accent1\"/></a:solidFill>", 0xFF4F81BD},
      {"<a:solidFill><a:schemeClr val=\"accent1\"><a:alphaMod val=\"50000\"/></a:schemeClr>"
       "</a:solidFill>",
       0x7F4F81BD},
      {"<a:solidFill><a:schemeClr val=\"accent1\"><a:alpha val=\"40000\"/><a:alphaOff "
       "val=\"10000\"/></a:schemeClr></a:solidFill>",
       0x7F4F81BD},
      {"<a:solidFill><a:schemeClr val=\"nothing\"/></a:solidFill>", 0},
  };
  for (const Case& c : cases) {
    auto model = Load(Zip(Package(shapeWith(c.SpPr, textBox), {}, {})));
    FloatingObjectAnchorRun* run = shapeOf(*model);
    ASSERT_NE(run, nullptr) << c.SpPr;
    EXPECT_EQ(run->GetShape().FillColor(), c.Fill) << c.SpPr;
  }
  // Outline widths of 12700 and 634 EMU; an outline without fill.
  auto model = Load(Zip(
      Package(shapeWith("<a:ln w=\"634\"><a:noFill/></a:ln><a:xfrm rot=\"5400000\"/>",
                        "<wps:bodyPr lIns=\"91440\" wrap=\"square\" anchor=\"dist\"><a:spAutoFit/>"
                        "</wps:bodyPr>" +
                            textBox),
              {}, {})));
  FloatingObjectAnchorRun* run = shapeOf(*model);
  ASSERT_NE(run, nullptr);
  EXPECT_EQ(run->GetShape().OutlineWidth(), 0);
  EXPECT_TRUE(run->GetShape().GetUseOutlineColor());
  EXPECT_EQ(run->GetShape().OutlineColor(), 0u);
  EXPECT_EQ(run->GetShape().Rotation(), 5400000);
  const TextBoxProperties& box =
      dynamic_cast<TextBoxFloatingObjectContent*>(run->GetContent())->GetTextBoxProperties();
  EXPECT_EQ(box.LeftMargin(), 144);
  EXPECT_TRUE(box.WrapText());
  EXPECT_FALSE(box.UseVerticalAlignment());
  EXPECT_TRUE(box.ResizeShapeToFitText());
  // A shape without a text box inserts nothing.
  EXPECT_EQ(shapeOf(*Load(Zip(Package(shapeWith("<a:ln w=\"12700\"/>"), {}, {})))), nullptr);
}

}  // namespace
}  // namespace qv::wp
