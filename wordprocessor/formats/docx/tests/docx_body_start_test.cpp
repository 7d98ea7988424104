// The start of a long document: the main part cut after the body's first blocks and closed by
// its final section properties, and that start read with everything its first pages need.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/stream.h"
#include "wordprocessor/formats/docx/import/body_start.h"
#include "wordprocessor/formats/docx/tests/docx_test_package.h"
#include "wordprocessor/model/base/document_settings.h"
#include "wordprocessor/model/options/import_export_options.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/sections/section_properties.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/server/format_registration.h"

namespace qv::wp {
namespace {

using docx_test::Document;
using docx_test::Package;
using docx_test::Paragraph;
using docx_test::Part;
using docx_test::Texts;
using docx_test::Zip;
using Strings = std::vector<std::string>;

class DocxBodyStartFixture : public ::testing::Test {
 protected:
  DocxBodyStartFixture() { RegisterWordProcessorFormats(); }
  ~DocxBodyStartFixture() override { UnregisterWordProcessorFormats(); }

  // The cut of the part as text; "none" when there is none.
  static std::string Cut(const std::string& part, int32_t blocks) {
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(part.data()),
                                         part.size());
    const std::optional<std::vector<uint8_t>> cut = CutDocumentBody(bytes, blocks, u"test");
    return cut ? std::string(cut->begin(), cut->end()) : "none";
  }
  static Section& FirstSection(DocumentModel& model) {
    return *static_cast<Section*>(model.Sections()->Items(0));
  }
};

std::string Paragraphs(int count) {
  std::string body;
  for (int i = 1; i <= count; ++i) body += Paragraph("p" + std::to_string(i));
  return body;
}

TEST_F(DocxBodyStartFixture, TheBodyIsCutBetweenBlocksAndKeepsItsFinalSection) {
  const std::string section = "<w:sectPr><w:pgSz w:w=\"5000\" w:h=\"7000\"/></w:sectPr>";
  // A complex field from the first block to the second.
  const std::string fieldStart =
      "<w:p><w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText>PAGE</w:instrText>"
      "</w:r></w:p>";
  const std::string fieldEnd =
      "<w:p><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t>1</w:t></w:r><w:r>"
      "<w:fldChar w:fldCharType=\"end\"/></w:r></w:p>";
  const std::string table =
      "<w:tbl><w:tr><w:tc>" + Paragraph("cell 1") + Paragraph("cell 2") + "</w:tc></w:tr></w:tbl>";
  // A tracked change of the section holds the section's earlier properties.
  const std::string trackedSection =
      "<w:sectPr><w:pgSz w:w=\"5000\"/><w:sectPrChange w:id=\"1\"><w:sectPr><w:pgSz "
      "w:w=\"6000\"/></w:sectPr></w:sectPrChange></w:sectPr>";
  // The page background before the body, with the VML fill a producer writes in it.
  const auto withBackground = [](std::string part) {
    return part.replace(part.find("<w:body>"), 0,
                        "<w:background w:color=\"FFFF00\"><v:background id=\"b\" "
                        "fillcolor=\"yellow\"/></w:background>");
  };
  const std::string bookmarkEnd = "<w:bookmarkEnd w:id=\"0\"/>";
  const std::string defaultNamespace =
      "<document xmlns=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><body>"
      "<p/><p/><sectPr/></body></document>";
  struct Case {
    const char* name;
    std::string part;
    int32_t blocks;
    std::string cut;  // "none" for no cut
  };
  const Case cases[] = {
      {"paragraphs", Document(Paragraphs(3) + section), 2, Document(Paragraphs(2) + section)},
      {"no final section", Document(Paragraphs(3)), 1, Document(Paragraphs(1))},
      {"an empty section", Document(Paragraphs(3) + "<w:sectPr/>"), 2,
       Document(Paragraphs(2) + "<w:sectPr/>")},
      {"a field open across the cut", Document(fieldStart + fieldEnd + Paragraphs(1) + section), 1,
       Document(fieldStart + fieldEnd + section)},
      {"a table is one block", Document(table + Paragraphs(2) + section), 2,
       Document(table + Paragraphs(1) + section)},
      {"a tracked change of the section", Document(Paragraphs(3) + trackedSection), 1,
       Document(Paragraphs(1) + trackedSection)},
      {"the default namespace", defaultNamespace, 1,
       "<document xmlns=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><body>"
       "<p/><sectPr/></body></document>"},
      {"markup after the final section", Document(Paragraphs(3) + section + bookmarkEnd), 1,
       Document(Paragraphs(1) + section + bookmarkEnd)},
      {"the page background", withBackground(Document(Paragraphs(3) + section)), 1,
       withBackground(Document(Paragraphs(1) + section))},
      // The end does not show where the final section starts: no start without it.
      {"a comment after the final section", Document(Paragraphs(3) + section + "<!-- x -->"), 1,
       "none"},
      {"a comment ending in an end tag after the final section",
       Document(Paragraphs(3) + section + "<!-- </w:p> -->"), 1, "none"},
      {"a comment ending in an end tag with blanks",
       Document(Paragraphs(3) + section + "<!-- </w:p >-->"), 1, "none"},
      {"a section under another prefix",
       Document(Paragraphs(3) +
                "<x:sectPr xmlns:x=\"http://schemas.openxmlformats.org/wordprocessingml/2006/"
                "main\"><x:pgSz x:w=\"5000\"/></x:sectPr>"),
       1, "none"},
      {"a final section farther back than its reach",
       Document(Paragraphs(3) + "<w:sectPr><w:pgSz w:w=\"5000\"/>" +
                std::string(size_t{1} << 20, ' ') + "</w:sectPr>"),
       1, "none"},
      {"nothing after the cut", Document(Paragraphs(2) + section), 2, "none"},
      {"fewer blocks than the cut", Document(Paragraphs(1) + section), 2, "none"},
      {"another vocabulary",
       "<x:document xmlns:x=\"urn:other\"><x:body><x:p/><x:p/></x:body>"
       "</x:document>",
       1, "none"},
      {"damaged", Document(Paragraphs(2)).substr(0, 120), 1, "none"},
      {"another encoding",
       "<?xml version=\"1.0\" encoding=\"windows-1252\"?>" +
           Document(Paragraphs(3)).substr(Document("").find("<w:document")),
       1, "none"},
  };
  for (const Case& c : cases) EXPECT_EQ(Cut(c.part, c.blocks), c.cut) << c.name;
}

TEST_F(DocxBodyStartFixture, TheStartReadsWithItsPageSetupAndHeader) {
  const std::string body =
      Paragraphs(40) +
      "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rId1\"/><w:pgSz w:w=\"5000\" "
      "w:h=\"7000\"/><w:pgMar w:left=\"400\" w:top=\"600\"/></w:sectPr>";
  const std::vector<uint8_t> file =
      Zip(Package(body, {{"rId1", "header", "header1.xml"}},
                  {{"word/header1.xml", docx_test::Root("hdr", Paragraph("the header"))}}));
  std::unique_ptr<DocumentModel> whole = docx_test::Load(file);
  std::unique_ptr<DocumentModel> start = DocumentModel::CreateNew();
  core::MemoryStream stream(file);
  ASSERT_TRUE(ImportOpenXmlBodyStart(*start, stream, 10, 0, u"test.docx"));
  Strings first = Texts(*whole);
  first.resize(10);
  EXPECT_EQ(Texts(*start), first);
  for (DocumentModel* model : {whole.get(), start.get()}) {
    Section& section = FirstSection(*model);
    EXPECT_EQ(section.Page().Width(), 5000);
    EXPECT_EQ(section.Page().Height(), 7000);
    EXPECT_EQ(section.Margins().Left(), 400);
    EXPECT_EQ(section.Margins().Top(), 600);
    ASSERT_NE(section.GetOddPageHeader(), nullptr);
    EXPECT_EQ(Texts(*static_cast<const PieceTable*>(section.GetOddPageHeader()->PieceTable())),
              Strings{"the header"});
  }
  // Read whole afterwards, the same model is the whole document.
  docx_test::Load(*start, file);
  EXPECT_EQ(Texts(*start), Texts(*whole));
}

TEST_F(DocxBodyStartFixture, FilesWithoutAStartLeaveTheModelAsItWas) {
  const std::vector<uint8_t> file = Zip(Package(Paragraphs(40)));
  const std::vector<uint8_t> shortFile = Zip(Package(Paragraphs(5)));
  const std::vector<uint8_t> notAPackage = {'{', '\\', 'r', 't', 'f', '1', '}'};
  struct Case {
    const char* name;
    const std::vector<uint8_t>& file;
    int32_t blocks;
    int64_t minimumBytes;
  };
  const Case cases[] = {
      {"a main part below the size", file, 10, 1 << 20},
      {"a body no longer than the start", shortFile, 10, 0},
      {"no package", notAPackage, 10, 0},
  };
  for (const Case& c : cases) {
    std::unique_ptr<DocumentModel> model = docx_test::Load(Zip(Package(Paragraph("before"))));
    core::MemoryStream stream(c.file);
    EXPECT_FALSE(ImportOpenXmlBodyStart(*model, stream, c.blocks, c.minimumBytes, u"test.docx"))
        << c.name;
    EXPECT_EQ(Texts(*model), Strings{"before"}) << c.name;
  }
}

TEST_F(DocxBodyStartFixture, TheStartReadsWithTheModelsImportOptionsAndBackground) {
  // A value the reader refuses unless the stored options say to pass over parse errors.
  const std::string body =
      "<w:p><w:pPr><w:ind w:left=\"wide\"/></w:pPr><w:r><w:t>first</w:t></w:r></w:p>" +
      Paragraphs(40) + "<w:sectPr><w:pgSz w:w=\"5000\" w:h=\"7000\"/></w:sectPr>";
  std::vector<Part> parts = Package(body);
  std::string& main = parts[2].Content;
  main.replace(main.find("<w:body>"), 0, "<w:background w:color=\"FFFF00\"/>");
  const std::vector<uint8_t> file = Zip(parts);
  std::unique_ptr<DocumentModel> whole = DocumentModel::CreateNew();
  whole->DocumentImportOptions().OpenXml().SetIgnoreParseErrors(true);
  docx_test::Load(*whole, file);
  std::unique_ptr<DocumentModel> start = DocumentModel::CreateNew();
  start->DocumentImportOptions().OpenXml().SetIgnoreParseErrors(true);
  core::MemoryStream stream(file);
  ASSERT_TRUE(ImportOpenXmlBodyStart(*start, stream, 10, 0, u"test.docx"));
  Strings first = Texts(*whole);
  first.resize(10);
  EXPECT_EQ(Texts(*start), first);
  EXPECT_NE(whole->GetDocumentSettings().PageBackColor(), 0u);
  EXPECT_EQ(start->GetDocumentSettings().PageBackColor(),
            whole->GetDocumentSettings().PageBackColor());
  EXPECT_EQ(FirstSection(*start).Page().Width(), 5000);
  // Without that option the start refuses the file as the whole read does.
  std::unique_ptr<DocumentModel> strict = DocumentModel::CreateNew();
  core::MemoryStream again(file);
  EXPECT_FALSE(ImportOpenXmlBodyStart(*strict, again, 10, 0, u"test.docx"));
  EXPECT_ANY_THROW(docx_test::Load(file));
}

TEST_F(DocxBodyStartFixture, TheWholeReadTakesTheMainPartTheStartInflated) {
  const std::vector<uint8_t> file = Zip(Package(Paragraphs(40)));
  const Strings wholeTexts = Texts(*docx_test::Load(file));
  const auto startOf = [&](DocumentModel& model) {
    std::shared_ptr<InflatedPackagePart> kept;
    core::MemoryStream stream(file);
    EXPECT_TRUE(ImportOpenXmlBodyStart(model, stream, 10, 0, u"test.docx", &kept));
    if (!kept) return kept;
    EXPECT_EQ(kept->Name, u"word/document.xml");
    // The held bytes are what the whole read shows: the first paragraph renamed in them, at
    // the same length, tells whether it read them or inflated the part again.
    std::string bytes(kept->Bytes.begin(), kept->Bytes.end());
    const size_t at = bytes.find(">p1<");
    EXPECT_NE(at, std::string::npos);
    if (at != std::string::npos) kept->Bytes[at + 1] = 'q';
    return kept;
  };
  Strings taken = wholeTexts;
  taken[0] = "q1";

  // Handed over through the model's stored options, the part is taken by the whole read of
  // the same package, once.
  std::unique_ptr<DocumentModel> model = DocumentModel::CreateNew();
  OpenXmlDocumentImporterOptions& stored = model->DocumentImportOptions().OpenXml();
  stored.SetInflatedMainPart(startOf(*model));
  ASSERT_TRUE(stored.HasInflatedMainPart());
  docx_test::Load(*model, file);
  EXPECT_EQ(Texts(*model), taken);
  EXPECT_FALSE(stored.HasInflatedMainPart());
  docx_test::Load(*model, file);
  EXPECT_EQ(Texts(*model), wholeTexts);

  // A package whose main part is not the one the start inflated (another file, or the same
  // file changed at the same length) reads its own part.
  Strings changed = wholeTexts;
  changed[4] = "x5";
  const struct {
    const char* name;
    std::vector<uint8_t> file;
    Strings texts;
  } others[] = {
      {"another file", Zip(Package(Paragraphs(30))),
       Strings(wholeTexts.begin(), wholeTexts.begin() + 30)},
      {"changed in place",
       Zip(Package(Paragraphs(4) + Paragraph("x5") + Paragraphs(40).substr(Paragraphs(5).size()))),
       changed},
  };
  for (const auto& c : others) {
    std::unique_ptr<DocumentModel> other = DocumentModel::CreateNew();
    other->DocumentImportOptions().OpenXml().SetInflatedMainPart(startOf(*other));
    docx_test::Load(*other, c.file);
    EXPECT_EQ(Texts(*other), c.texts) << c.name;
    EXPECT_FALSE(other->DocumentImportOptions().OpenXml().HasInflatedMainPart()) << c.name;
  }

  // Without a part handed over, a start leaves nothing for the next read.
  std::unique_ptr<DocumentModel> plain = DocumentModel::CreateNew();
  core::MemoryStream stream(file);
  ASSERT_TRUE(ImportOpenXmlBodyStart(*plain, stream, 10, 0, u"test.docx"));
  docx_test::Load(*plain, file);
  EXPECT_EQ(Texts(*plain), wholeTexts);
}

}  // namespace
}  // namespace qv::wp
