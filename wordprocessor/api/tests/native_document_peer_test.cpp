// A document built through the interface alone (formatted text, a second section, a range
// permission, inserted RTF) in other programs: LibreOffice converts our DOCX and our RTF of
// it to text with our words, and xmllint finds the one permission start in the package's
// main part. Each peer is skipped when it is not installed.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/file_utils.h"
#include "core/strings.h"
#include "platform/storage/zip_archive.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "wordprocessor/api/character_properties.h"
#include "wordprocessor/api/native_document.h"
#include "wordprocessor/api/native_document_position.h"
#include "wordprocessor/api/native_document_server.h"
#include "wordprocessor/api/range_permissions.h"
#include "wordprocessor/api/sections.h"
#include "wordprocessor/server/format_registration.h"

namespace qv::wp {
namespace {

using F = RichTextDocumentFormat;

// Every test gets a freshly built document and its own temporary directory, so the saved files of
// one test cannot meet those of another.
class ApiDocumentPeerFixture : public ::testing::Test {
 protected:
  ApiDocumentPeerFixture() {
    RegisterWordProcessorFormats();
    server = NativeRichTextDocumentServer::Create();
    document = server->NativeInnerServer()->GetNativeDocument();
    Build();
  }
  ~ApiDocumentPeerFixture() override {
    document.reset();
    server.reset();
    UnregisterWordProcessorFormats();
  }

  // Kept apart from the constructor because ASSERT_EQ returns from the function on failure and
  // compiles only where the return type is void.
  void Build() {
    document->AppendText(u"Opening words of the first section");
    // Start 8, length 5 is "words" in "Opening words", so the first sentence is split into
    // differently formatted runs.
    auto bold = document->BeginUpdateCharacters(*document->CreateRange(8, 5));
    bold->SetFontBold(true);
    bold->SetFontItalic(true);
    // The object from BeginUpdateCharacters is handed back here to close the edit.
    document->EndUpdateCharacters(bold);
    document->AppendSection();
    document->AppendText(u"Guarded words in the second section");
    // The permission covers "Guarded".
    const int32_t guarded = document->Text().find(u"Guarded");
    auto permissions = document->BeginUpdateRangePermissions();
    auto permission = permissions->CreateRangePermission(document->CreateRange(guarded, 7));
    permission->SetUserName(u"editor@example.com");
    permissions->Add(permission);
    document->EndUpdateRangePermissions(permissions);
    // The space after \b only ends the control word, so the pieces "Pasted ", "rich" and " words"
    // join to "Pasted rich words".
    document->InsertRtfText(*document->EndPosition(),
                            u"{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Pasted "
                            u"{\\b rich} words\\par}");
    ASSERT_EQ(document->Sections()->Count(), 2);
  }

  // LibreOffice's text of a file we saved, its lines without their leading spaces.
  std::string LibreOfficeText(const core::String& file, const std::string& soffice) {
    std::string output;
    // The profile lies in the temporary directory, so the conversion neither depends on the user's
    // own LibreOffice settings nor collides with an instance already running on them. EXPECT_EQ is
    // used because this function returns a string; on failure the program's output is shown.
    EXPECT_EQ(qv::test::RunProgram(
                  {soffice, "-env:UserInstallation=file://" + core::U8(dir.File(u"profile")),
                   "--headless", "--convert-to", "txt:Text (encoded):UTF8,LF", "--outdir",
                   core::U8(dir.File(u"out")), core::U8(file)},
                  output),
              0)
        << output;
    // LibreOffice names its result after the input's base name: "built.docx" becomes
    // "out/built.txt".
    const std::string name = core::U8(file.substr(file.rfind(u'/') + 1));
    return qv::test::ReadFile(
        dir.File(u"out/" + core::U16(name.substr(0, name.rfind('.'))) + u".txt"));
  }

  std::shared_ptr<NativeRichTextDocumentServer> server;
  std::shared_ptr<NativeDocument> document;
  qv::test::TempDir dir;
};

TEST_F(ApiDocumentPeerFixture, LibreOfficeReadsOurDocxAndRtfWithOurWords) {
  const std::string soffice = qv::test::FindProgram("soffice");
  if (soffice.empty()) QV_PEER_MISSING() << "LibreOffice is not installed";
  // The two base names differ because both conversions write a .txt into the same folder; with
  // equal names the second would replace the first.
  const core::String docx = dir.File(u"built.docx");
  const core::String rtf = dir.File(u"built-rtf.rtf");
  document->SaveDocument(docx, F::OpenXml);
  document->SaveDocument(rtf, F::Rtf);
  for (const core::String& file : {docx, rtf}) {
    const std::string text = LibreOfficeText(file, soffice);
    // One phrase from each section and one from the inserted RTF. The first and last cross changes
    // of formatting, so they are found only if the runs come out joined and in order.
    for (const char* words : {"Opening words of the first section",
                              "Guarded words in the second section", "Pasted rich words"})
      EXPECT_NE(text.find(words), std::string::npos) << core::U8(file) << ": " << words << "\n"
                                                     << text;
  }
}

TEST_F(ApiDocumentPeerFixture, XmllintCountsOnePermissionStartInTheMainPart) {
  const std::string xmllint = qv::test::FindProgram("xmllint");
  if (xmllint.empty()) QV_PEER_MISSING() << "xmllint is not installed";
  const core::String docx = dir.File(u"built.docx");
  document->SaveDocument(docx, F::OpenXml);
  platform::storage::ZipArchiveReader package(core::ReadFileBytes(docx));
  const int32_t index = package.Find(u"word/document.xml");
  // Stops the test before a negative index, the answer for an absent entry, reaches Extract.
  ASSERT_GE(index, 0);
  const std::vector<uint8_t> part = package.Extract(index);
  // xmllint is given a file path, so the extracted part is written out on its own first.
  const core::String main = dir.Write(
      u"document.xml", std::string_view(reinterpret_cast<const char*>(part.data()), part.size()));
  std::string output;
  // The query matches by local name and namespace URI because xmllint's --xpath offers no way to
  // bind a prefix such as w.
  ASSERT_EQ(qv::test::RunProgram({xmllint, "--xpath",
                                  "count(//*[local-name()='permStart' and namespace-uri()="
                                  "'http://schemas.openxmlformats.org/wordprocessingml/2006/"
                                  "main'])",
                                  core::U8(main)},
                                 output),
            0)
      << output;
  // Cuts the line end that follows the number: "1\n" becomes "1". The whole remainder is compared,
  // so a count of 10 or an empty output fails.
  EXPECT_EQ(output.substr(0, output.find_first_of("\r\n")), "1") << output;
}

}  // namespace
}  // namespace qv::wp
