// A document built through the interface with a field, bookmarks, hyperlinks, an inline
// picture, a floating picture and a text box, saved as DOCX: xmllint counts in the package's
// main part the bookmark starts, the field begin marks (hyperlinks are written as HYPERLINK
// fields), the inline and the anchored drawings as made, and LibreOffice converts the file to
// text with our words and the text box's. Each peer is skipped when
// it is not installed.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "core/file_utils.h"
#include "core/strings.h"
#include "platform/graphics/graphic.h"
#include "platform/storage/zip_archive.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "wordprocessor/api/native_bookmarks.h"
#include "wordprocessor/api/native_document.h"
#include "wordprocessor/api/native_document_position.h"
#include "wordprocessor/api/native_document_server.h"
#include "wordprocessor/api/native_fields.h"
#include "wordprocessor/api/native_hyperlinks.h"
#include "wordprocessor/api/native_images.h"
#include "wordprocessor/api/native_shapes.h"
#include "wordprocessor/server/format_registration.h"

namespace qv::wp {
namespace {

using F = RichTextDocumentFormat;

constexpr char kMain[] = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
constexpr char kDrawing[] =
    "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing";

class ApiObjectsPeerFixture : public ::testing::Test {
 protected:
  ApiObjectsPeerFixture() {
    RegisterWordProcessorFormats();
    server = NativeRichTextDocumentServer::Create();
    document = server->NativeInnerServer()->GetNativeDocument();
    Build();
  }
  ~ApiObjectsPeerFixture() override {
    document.reset();
    server.reset();
    UnregisterWordProcessorFormats();
  }

  int32_t Find(const char16_t* words) const { return document->Text().find(words); }

  void Build() {
    document->AppendText(u"Intro words before the links and a picture here");
    document->Bookmarks()->Create(*document->CreatePosition(Find(u"Intro")), 5, u"Intro");
    document->Bookmarks()->Create(*document->CreatePosition(Find(u"words")), 5, u"Words");
    // Positions read before any field adds its code; the later link first.
    const int32_t links = Find(u"links");
    const int32_t picture = Find(u"picture");
    for (const auto& [at, length] : {std::pair{picture, 7}, std::pair{links, 5}}) {
      auto link = document->Hyperlinks()->Create(*document->CreatePosition(at), length);
      ASSERT_NE(link, nullptr);
      link->SetNavigateUri(u"http://example.com/");
      link->SetToolTip(u"Example");
    }
    document->AppendText(u" Dated ");
    ASSERT_NE(document->Fields()->CreateField(*document->EndPosition(), u"DATE"), nullptr);
    platform::graphics::GraphicBitmap graphic;
    graphic.SetSize(8, 6);
    ASSERT_NE(document->Images()->Append(&graphic), nullptr);
    document->AppendText(u" Floating ");
    ASSERT_NE(
        document->Shapes()->InsertPicture(*document->CreatePosition(Find(u"Floating")), &graphic),
        nullptr);
    std::shared_ptr<IRichTextShape> box =
        document->Shapes()->InsertTextBox(*document->CreatePosition(Find(u"Intro")));
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->GetTextBox(), nullptr);
    std::shared_ptr<NativeSubDocument> inner = box->GetTextBox()->GetDocument();
    inner->InsertText(*inner->CreatePosition(0), u"Boxed words inside");
  }

  // The number of elements of the namespace and local name (with the condition) in the main
  // part of our DOCX.
  std::string Count(const std::string& xmllint, const char* ns, const std::string& name,
                    const std::string& condition = "") {
    const core::String docx = dir.File(u"built.docx");
    document->SaveDocument(docx, F::OpenXml);
    platform::storage::ZipArchiveReader package(core::ReadFileBytes(docx));
    const int32_t index = package.Find(u"word/document.xml");
    EXPECT_GE(index, 0);
    if (index < 0) return {};
    const std::vector<uint8_t> part = package.Extract(index);
    const core::String main = dir.Write(
        u"document.xml", std::string_view(reinterpret_cast<const char*>(part.data()), part.size()));
    std::string output;
    EXPECT_EQ(qv::test::RunProgram({xmllint, "--xpath",
                                    "count(//*[local-name()='" + name + "' and namespace-uri()='" +
                                        ns + "'" + condition + "])",
                                    core::U8(main)},
                                   output),
              0)
        << output;
    return output.substr(0, output.find_first_of("\r\n"));
  }

  std::shared_ptr<NativeRichTextDocumentServer> server;
  std::shared_ptr<NativeDocument> document;
  qv::test::TempDir dir;
};

TEST_F(ApiObjectsPeerFixture, XmllintCountsTheObjectsAsMade) {
  const std::string xmllint = qv::test::FindProgram("xmllint");
  if (xmllint.empty()) QV_PEER_MISSING() << "xmllint is not installed";
  const std::string fldCharType = std::string(" and @*[local-name()='fldCharType']='begin'");
  struct Case {
    const char* ns;
    std::string name, condition, count;
  };
  for (const Case& c :
       {Case{kMain, "bookmarkStart", "", "2"}, Case{kMain, "fldChar", fldCharType, "3"},
        Case{kMain, "instrText", " and contains(., 'HYPERLINK')", "2"},
        Case{kMain, "instrText", " and contains(., 'DATE')", "1"},
        Case{kDrawing, "inline", "", "1"}, Case{kDrawing, "anchor", "", "2"}}) {
    SCOPED_TRACE(c.name + c.condition);
    EXPECT_EQ(Count(xmllint, c.ns, c.name, c.condition), c.count);
  }
}

TEST_F(ApiObjectsPeerFixture, LibreOfficeReadsOurDocxWithOurWords) {
  const std::string soffice = qv::test::FindProgram("soffice");
  if (soffice.empty()) QV_PEER_MISSING() << "LibreOffice is not installed";
  const core::String docx = dir.File(u"objects.docx");
  document->SaveDocument(docx, F::OpenXml);
  std::string output;
  ASSERT_EQ(qv::test::RunProgram(
                {soffice, "-env:UserInstallation=file://" + core::U8(dir.File(u"profile")),
                 "--headless", "--convert-to", "txt:Text (encoded):UTF8,LF", "--outdir",
                 core::U8(dir.File(u"out")), core::U8(docx)},
                output),
            0)
      << output;
  const std::string text = qv::test::ReadFile(dir.File(u"out/objects.txt"));
  EXPECT_NE(text.find("Intro words before the links and a picture here"), std::string::npos)
      << text;
  EXPECT_NE(text.find("Dated"), std::string::npos) << text;
  // Plain text leaves drawings out, so the text box's words are read from LibreOffice's flat
  // OpenDocument form of the same file.
  ASSERT_EQ(
      qv::test::RunProgram(
          {soffice, "-env:UserInstallation=file://" + core::U8(dir.File(u"profile")), "--headless",
           "--convert-to", "fodt", "--outdir", core::U8(dir.File(u"out")), core::U8(docx)},
          output),
      0)
      << output;
  const std::string flat = qv::test::ReadFile(dir.File(u"out/objects.fodt"));
  EXPECT_NE(flat.find("Boxed words inside"), std::string::npos);
}

}  // namespace
}  // namespace qv::wp
