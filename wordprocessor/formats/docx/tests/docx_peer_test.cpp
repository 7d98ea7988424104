// DOCX files other programs write: LibreOffice's conversions of text and HTML, a
// Standard-encrypted copy of one, and a document python-docx builds with breaks, sections
// and headers. Each loads with the paragraph texts of LibreOffice's own text conversion.
// Skipped when the peers are not installed.
#include <gtest/gtest.h>

#include "core/file_utils.h"
#include "core/stream.h"
#include "platform/crypto/office_crypto_container.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "wordprocessor/formats/docx/tests/docx_test_package.h"
#include "wordprocessor/formats/server/format_registration.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/sections/section_properties.h"

namespace qv::wp {
namespace {

using Strings = std::vector<std::string>;

class DocxPeerFixture : public ::testing::Test {
 protected:
  DocxPeerFixture() { RegisterWordProcessorFormats(); }
  ~DocxPeerFixture() override { UnregisterWordProcessorFormats(); }

  void SetUp() override {
    soffice_ = test::FindProgram("soffice");
    if (soffice_.empty()) GTEST_SKIP() << "LibreOffice is not installed";
  }
  // LibreOffice converts the files into the folder; false when it fails.
  bool Convert(const std::vector<std::string>& options, const std::vector<core::String>& files,
               const core::String& outDir) {
    std::vector<std::string> argv = {
        soffice_, "-env:UserInstallation=file://" + core::U8(dir_.File(u"profile")), "--headless"};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.push_back("--outdir");
    argv.push_back(core::U8(outDir));
    for (const core::String& file : files) argv.push_back(core::U8(file));
    std::string output;
    return test::RunProgram(argv, output) == 0;
  }
  // The lines of LibreOffice's text conversion of a DOCX file, without empty ones.
  Strings LibreOfficeLines(const core::String& docx) {
    EXPECT_TRUE(Convert({"--convert-to", "txt:Text (encoded):UTF8,LF"}, {docx}, dir_.File(u"txt")));
    const core::String name = docx.substr(docx.find_last_of(u'/') + 1);
    std::string text =
        test::ReadFile(dir_.File(u"txt/" + name.substr(0, name.size() - 5) + u".txt"));
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    Strings lines;
    size_t start = 0;
    while (start <= text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      std::string line = text.substr(start, end - start);
      // List items start with their bullet or number.
      const size_t lead = line.find_first_not_of(' ');
      if (lead != std::string::npos && lead > 0) {
        const size_t gap = line.find(' ', lead);
        if (gap != std::string::npos) line = line.substr(gap + 1);
      }
      if (!line.empty()) lines.push_back(line);
      start = end + 1;
    }
    return lines;
  }
  // Our paragraphs as lines: line breaks split them, page and column breaks go, empty ones
  // are left out.
  static Strings OurLines(const DocumentModel& model) {
    Strings lines;
    for (const std::string& paragraph : docx_test::Texts(model)) {
      std::string line;
      for (char c : paragraph + '\v') {
        if (c == '\v') {
          if (!line.empty()) lines.push_back(line);
          line.clear();
        } else if (c != '\f' && c != '\x0E') {
          line += c;
        }
      }
    }
    return lines;
  }
  static std::vector<uint8_t> Bytes(const core::String& file) {
    const std::string text = test::ReadFile(file);
    return std::vector<uint8_t>(text.begin(), text.end());
  }

  test::TempDir dir_;
  std::string soffice_;
};

TEST_F(DocxPeerFixture, LibreOfficeConversionsOfTextAndHtml) {
  dir_.Write(u"text.txt",
             "First paragraph\nSecond with  two spaces\n\nAfter an empty one\n"
             "Stra\xC3\x9F"
             "e und \xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0\n\tTabbed\n");
  dir_.Write(u"page.html",
             "<html><body><h1>Title</h1><p>Some <b>bold</b>, <i>italic</i> and "
             "<u>underlined</u> text.</p><p>Line<br>break</p><ul><li>item one</li><li>item "
             "two</li></ul><ol><li>first</li></ol><table border=1><tr><td>c1</td><td>c2</td></tr>"
             "<tr><td colspan=2>wide</td></tr></table><p style=\"text-align:center\">Centred</p>"
             "</body></html>");
  ASSERT_TRUE(
      Convert({"--infilter=Text (encoded):UTF8,LF", "--convert-to", "docx:MS Word 2007 XML"},
              {dir_.File(u"text.txt")}, dir_.File(u"docx")));
  ASSERT_TRUE(Convert({"--infilter=HTML (StarWriter)", "--convert-to", "docx:MS Word 2007 XML"},
                      {dir_.File(u"page.html")}, dir_.File(u"docx")));
  for (const char16_t* name : {u"docx/text.docx", u"docx/page.docx"}) {
    const Strings expected = LibreOfficeLines(dir_.File(name));
    ASSERT_FALSE(expected.empty()) << core::U8(name);
    auto model = docx_test::Load(Bytes(dir_.File(name)));
    EXPECT_EQ(OurLines(*model), expected) << core::U8(name);
  }

  // A Standard-encrypted copy opens with its password and only with it.
  core::MemoryStream package(Bytes(dir_.File(u"docx/page.docx")));
  core::MemoryStream encrypted;
  platform::crypto::OLECryptoContainer::Encrypt(
      package, encrypted, u"pass word",
      platform::crypto::OLECryptoContainerEncryptorStandard::Class());
  auto model = DocumentModel::CreateNew();
  model->EncryptionProperties().SetPassword(u"pass word");
  docx_test::Load(*model, encrypted.Data());
  EXPECT_EQ(OurLines(*model), LibreOfficeLines(dir_.File(u"docx/page.docx")));
  auto wrong = DocumentModel::CreateNew();
  wrong->EncryptionProperties().SetPassword(u"other");
  EXPECT_THROW(docx_test::Load(*wrong, encrypted.Data()),
               platform::crypto::OLECryptoContainerError);
}

TEST_F(DocxPeerFixture, PythonDocxBreaksSectionsAndHeaders) {
  const std::string python = test::FindProgram("/usr/bin/python3");
  std::string output;
  if (python.empty() || test::RunProgram({python, "-c", "import docx"}, output) != 0)
    GTEST_SKIP() << "python3-docx is not installed";
  const core::String script = dir_.Write(u"make.py", R"(import sys
from docx import Document
from docx.enum.text import WD_BREAK
from docx.enum.section import WD_SECTION, WD_ORIENT
d = Document()
d.sections[0].header.paragraphs[0].text = "Header of the first section"
d.sections[0].footer.paragraphs[0].text = "Footer text"
d.add_paragraph("Plain paragraph")
d.add_paragraph().add_run("Bold run").bold = True
p = d.add_paragraph("Before break")
p.add_run().add_break(WD_BREAK.LINE)
p.add_run("after line break")
d.add_paragraph("Page follows").add_run().add_break(WD_BREAK.PAGE)
d.add_paragraph("On the next page")
s = d.add_section(WD_SECTION.NEW_PAGE)
s.orientation = WD_ORIENT.LANDSCAPE
s.page_width, s.page_height = s.page_height, s.page_width
s.header.is_linked_to_previous = False
s.header.paragraphs[0].text = "Second header"
d.add_paragraph("Second section text")
d.save(sys.argv[1])
)");
  const core::String docx = dir_.File(u"built.docx");
  ASSERT_EQ(test::RunProgram({python, core::U8(script), core::U8(docx)}, output), 0) << output;
  auto model = docx_test::Load(Bytes(docx));
  EXPECT_EQ(OurLines(*model), LibreOfficeLines(docx));
  ASSERT_EQ(model->Sections()->Count(), 2);
  auto& first = *static_cast<Section*>(model->Sections()->Items(0));
  auto& second = *static_cast<Section*>(model->Sections()->Items(1));
  auto text = [](const ContentTypeBase* object) {
    return object ? docx_test::Texts(*static_cast<const SimplePieceTable*>(object->PieceTable()))
                  : Strings{"(none)"};
  };
  EXPECT_EQ(text(first.GetOddPageHeader()), Strings{"Header of the first section"});
  EXPECT_EQ(text(first.GetOddPageFooter()), Strings{"Footer text"});
  EXPECT_EQ(text(second.GetOddPageHeader()), Strings{"Second header"});
  EXPECT_FALSE(first.Page().Landscape());
  EXPECT_TRUE(second.Page().Landscape());
  EXPECT_EQ(second.Page().Width(), 15840);
}

}  // namespace
}  // namespace qv::wp
