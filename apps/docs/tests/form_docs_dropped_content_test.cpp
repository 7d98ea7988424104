// Nothing lost without asking, in the Docs window: a DOCX LibreOffice wrote with a comment and
// a chart shows what it holds that the window does not, a save over it asks first (and only
// until the user said Save anyway), an encrypted DOCX is saved encrypted, one whose
// encryption the writer cannot write asks before it is saved unprotected, and a DOCX's own
// heading styles survive opening and saving it. Tracked changes are told once; a file that
// does not read is named.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>

#include "apps/docs/docs_files.h"
#include "apps/docs/form_docs.h"
#include "apps/docs/tests/form_docs_fixture.h"
#include "apps/docs/tests/new_user_support.h"
#include "apps/docs/tests/report_docx.h"
#include "core/file_utils.h"
#include "platform/crypto/office_crypto_container.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "wordprocessor/model/base/document_settings.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/internal_api.h"
#include "wordprocessor/server/internal_document_server.h"

namespace qv::apps::docs {
namespace {

using core::String;

// A paragraph with a comment, and a bar chart of its own data below it.
std::string CommentAndChartFlatOdt() {
  return fixtures::FlatOdtText(R"(
  <text:p>The quarter went well.<office:annotation><dc:creator
   xmlns:dc="http://purl.org/dc/elements/1.1/">Ann</dc:creator><text:p>Check the
   figures.</text:p></office:annotation> Sales rose in the north.</text:p>
  <text:p><draw:frame draw:name="Chart" text:anchor-type="as-char" svg:width="8cm"
   svg:height="6cm"><draw:object><office:document office:version="1.2"
   office:mimetype="application/vnd.oasis.opendocument.chart"
   xmlns:chart="urn:oasis:names:tc:opendocument:xmlns:chart:1.0"><office:body><office:chart>
   <chart:chart chart:class="chart:bar" svg:width="8cm" svg:height="6cm">
    <chart:plot-area table:cell-range-address="local-table.$A$1:.$B$3"
     chart:data-source-has-labels="both">
     <chart:axis chart:dimension="x" chart:name="primary-x"><chart:categories
      table:cell-range-address="local-table.$A$2:.$A$3"/></chart:axis>
     <chart:axis chart:dimension="y" chart:name="primary-y"/>
     <chart:series chart:values-cell-range-address="local-table.$B$2:.$B$3"
      chart:label-cell-address="local-table.$B$1" chart:class="chart:bar"/>
    </chart:plot-area>
    <table:table table:name="local-table">
     <table:table-header-columns><table:table-column/></table:table-header-columns>
     <table:table-columns><table:table-column/></table:table-columns>
     <table:table-header-rows><table:table-row><table:table-cell><text:p/></table:table-cell>
      <table:table-cell office:value-type="string"><text:p>Sales</text:p></table:table-cell>
     </table:table-row></table:table-header-rows>
     <table:table-rows>
      <table:table-row><table:table-cell office:value-type="string"><text:p>North</text:p>
       </table:table-cell><table:table-cell office:value-type="float" office:value="120">
       <text:p>120</text:p></table:table-cell></table:table-row>
      <table:table-row><table:table-cell office:value-type="string"><text:p>South</text:p>
       </table:table-cell><table:table-cell office:value-type="float" office:value="95">
       <text:p>95</text:p></table:table-cell></table:table-row>
     </table:table-rows>
    </table:table>
   </chart:chart></office:chart></office:body></office:document></draw:object></draw:frame>
  </text:p>)");
}

bool FormDocsAsked(const FormDocsFixture& fixture, size_t before) {
  for (size_t i = before; i < fixture.dialogs.Requests.size(); ++i)
    if (fixture.dialogs.Requests[i].message.find(u"does not show") != String::npos) return true;
  return false;
}

TEST(FormDocsDroppedContent, ACommentAndAChartAreShownOnOpenAndAskedAboutBeforeASave) {
  const std::string missing = MissingProgram({"soffice"});
  if (!missing.empty()) QV_PEER_MISSING() << missing << " is not installed";
  FormDocsFixture fixture;
  const String docx =
      fixtures::MakeDocxFromFlatOdt(fixture.Dir(), "notes", CommentAndChartFlatOdt());
  ASSERT_FALSE(docx.empty()) << "LibreOffice did not write the DOCX";
  const String copy = fixture.Dir().File(u"copy.docx");
  core::WriteFileAtomic(copy, core::ReadFileBytes(docx));

  FormDocs& form = fixture.Form();
  fixture.Open(docx);
  const core::DroppedContent& dropped = form.DocumentModel().GetDroppedContent();
  EXPECT_EQ(dropped.Count(core::DroppedContentKind::Comment), 1);
  EXPECT_EQ(dropped.Count(core::DroppedContentKind::Chart), 1);
  // Shown once, without a dialog: the information bar above the document.
  EXPECT_TRUE(fixture.dialogs.Requests.empty());
  EXPECT_TRUE(form.DroppedContentBar.Visible());
  EXPECT_EQ(form.DroppedContentBar.Text(),
            u"This document holds 1 comment and 1 chart that QV Docs does not show. Saving it "
            u"will remove them.");
  const std::string original = test::ReadFile(docx);
  fixture.Type(u"Edited. ");

  // Keep the original: nothing is written.
  fixture.dialogs.Choices = {0};
  EXPECT_FALSE(form.ActionSaveExecute());
  EXPECT_TRUE(FormDocsAsked(fixture, 0));
  EXPECT_EQ(test::ReadFile(docx), original);
  // Save As…: the save dialog (cancelled here), and still nothing written.
  size_t asked = fixture.dialogs.Requests.size();
  fixture.dialogs.Choices = {1};
  EXPECT_FALSE(form.ActionSaveExecute());
  EXPECT_TRUE(FormDocsAsked(fixture, asked));
  EXPECT_EQ(fixture.files.saveRequests.size(), 1u);
  EXPECT_EQ(test::ReadFile(docx), original);
  // Save anyway writes, and the next save asks nothing.
  asked = fixture.dialogs.Requests.size();
  fixture.dialogs.Choices = {2};
  ASSERT_TRUE(form.ActionSaveExecute());
  EXPECT_NE(test::ReadFile(docx), original);
  EXPECT_TRUE(form.DocumentModel().GetDroppedContent().Empty());
  EXPECT_FALSE(form.DroppedContentBar.Visible());
  fixture.Type(u"Again. ");
  asked = fixture.dialogs.Requests.size();
  ASSERT_TRUE(form.ActionSaveExecute());
  EXPECT_EQ(fixture.dialogs.Requests.size(), asked);

  // Save As under another name asks nothing; the copy opened next shows its own notice, and a
  // new document hides it.
  FormDocsFixture second;
  second.Open(copy);
  EXPECT_TRUE(second.Form().DroppedContentBar.Visible());
  const String other = second.Dir().File(u"other.docx");
  second.files.saves.push_back(other);
  ASSERT_TRUE(second.Form().ActionSaveAsExecute());
  EXPECT_TRUE(second.dialogs.Requests.empty());
  EXPECT_FALSE(test::ReadFile(other).empty());
  second.Form().ActionNewExecute();
  EXPECT_FALSE(second.Form().DroppedContentBar.Visible());
}

TEST(FormDocsDroppedContent, ADocumentWithNothingDroppedNeverAsks) {
  FormDocsFixture fixture;
  const String path = fixture.Dir().File(u"plain.docx");
  {
    auto server = wp::InternalRichTextDocumentServer::Create();
    server->SetText(u"Nothing to lose here.");
    DocsSaveDocumentFile(*server, path);
  }
  fixture.Open(path);
  EXPECT_FALSE(fixture.Form().DroppedContentBar.Visible());
  fixture.Type(u"More. ");
  ASSERT_TRUE(fixture.Form().ActionSaveExecute());
  EXPECT_TRUE(fixture.dialogs.Requests.empty());
}

// The decrypted package of an encrypted file by msoffcrypto-tool; empty when it refused.
std::string DecryptedByPeer(const test::TempDir& dir, const String& path,
                            const std::string& password) {
  const String out = dir.File(u"decrypted.bin");
  std::string output;
  if (test::RunProgram({"msoffcrypto-tool", "-p", password, core::U8(path), core::U8(out)},
                       output) != 0)
    return {};
  return test::ReadFile(out);
}

TEST(FormDocsDroppedContent, AnEncryptedDocxIsSavedEncryptedAndAnUnwritableOneAsksFirst) {
  FormDocsFixture fixture;
  const String path = fixture.Dir().File(u"secret.docx");
  {
    auto server = wp::InternalRichTextDocumentServer::Create();
    server->SetText(u"The secret plan");
    server->GetDocumentModel()->EncryptionProperties().SetPassword(u"s3cret");
    DocsSaveDocumentFile(*server, path);
  }
  FormDocs& form = fixture.Form();
  fixture.dialogs.InputTexts = {u"s3cret"};
  fixture.Open(path);
  EXPECT_EQ(form.DocumentModel().EncryptionProperties().EncryptorID(),
            platform::crypto::OLECryptoContainerEncryptorStandard::kID);
  fixture.Type(u"Edited. ");
  ASSERT_TRUE(form.ActionSaveExecute());
  EXPECT_TRUE(fixture.dialogs.Requests.empty());
  // Still an encrypted container, opened only with the password.
  EXPECT_EQ(test::ReadFile(path).substr(0, 4), std::string("\xD0\xCF\x11\xE0", 4));
  {
    auto reader = wp::InternalRichTextDocumentServer::Create();
    EXPECT_FALSE(DocsLoadDocumentFile(*reader, path));  // no password given: cancelled
    fixture.dialogs.InputTexts = {u"s3cret"};
    ASSERT_TRUE(DocsLoadDocumentFile(*reader, path));
    EXPECT_NE(reader->Text().find(u"Edited. "), String::npos);
  }
  // Checked where the peer is installed (FindProgram notes a missing one).
  if (!test::FindProgram("msoffcrypto-tool").empty()) {
    const std::string plain = DecryptedByPeer(fixture.Dir(), path, "s3cret");
    EXPECT_EQ(plain.substr(0, 2), "PK") << "msoffcrypto-tool could not decrypt the save";
    EXPECT_TRUE(DecryptedByPeer(fixture.Dir(), path, "wrong").empty());
  }

  // A file read with Agile encryption, which the writer cannot write: the save asks, No
  // keeps the file, Yes writes it without the password.
  form.DocumentModel().EncryptionProperties().SetEncryptorID(
      platform::crypto::OLECryptoContainerEncryptorAgile::kID);
  const std::string before = test::ReadFile(path);
  fixture.Type(u"Once more. ");
  fixture.dialogs.Choices = {1};  // No
  EXPECT_FALSE(form.ActionSaveExecute());
  ASSERT_EQ(fixture.dialogs.Requests.size(), 1u);
  EXPECT_NE(fixture.dialogs.Requests[0].message.find(u"cannot write"), String::npos);
  EXPECT_EQ(test::ReadFile(path), before);
  fixture.dialogs.Choices = {0};  // Yes
  ASSERT_TRUE(form.ActionSaveExecute());
  EXPECT_EQ(test::ReadFile(path).substr(0, 2), "PK");
  EXPECT_FALSE(form.DocumentModel().EncryptionProperties().IsEncrypted());
}

// The paragraph style of LibreOffice's flat text with the display name, as its source text.
std::string FlatStyle(const std::string& flat, const std::string& displayName) {
  const std::regex style("<style:style[^>]*style:display-name=\"" + displayName +
                         "\"[^>]*>[\\s\\S]*?</style:style>");
  std::smatch match;
  return std::regex_search(flat, match, style) ? match.str() : std::string();
}

TEST(FormDocsDroppedContent, ADocxsOwnHeadingStylesSurviveOpenAndSave) {
  const std::string missing = MissingProgram({"soffice"});
  if (!missing.empty()) QV_PEER_MISSING() << missing << " is not installed";
  FormDocsFixture fixture;
  const String docx = fixtures::MakeDocxFromFlatOdt(
      fixture.Dir(), "headed",
      fixtures::FlatOdtText(
          "<text:h text:style-name=\"Heading_20_1\" text:outline-level=\"1\">Plan</text:h>"
          "<text:p>Body text.</text:p>",
          "<style:style style:name=\"Heading_20_1\" style:display-name=\"Heading 1\" "
          "style:family=\"paragraph\" style:default-outline-level=\"1\"><style:text-properties "
          "fo:font-size=\"24pt\" fo:font-weight=\"bold\"/></style:style>"));
  ASSERT_FALSE(docx.empty()) << "LibreOffice did not write the DOCX";
  fixture.Open(docx);
  fixture.Type(u"Edited. ");
  ASSERT_TRUE(fixture.Form().ActionSaveExecute());

  // Into a folder of its own, apart from the flat text the DOCX was made from.
  const String out = fixture.Dir().File(u"flat");
  ASSERT_TRUE(RunSoffice(fixture.Dir(),
                         {"--convert-to", "fodt", "--outdir", QString::fromStdString(core::U8(out)),
                          QString::fromStdString(core::U8(docx))}));
  const std::string flat = test::ReadFile(out + u"/headed.fodt");
  const std::string heading = FlatStyle(flat, "Heading 1");
  ASSERT_FALSE(heading.empty()) << "no Heading 1 in LibreOffice's text of the save";
  EXPECT_NE(heading.find("fo:font-size=\"24pt\""), std::string::npos) << heading;
  EXPECT_NE(heading.find("fo:font-weight=\"bold\""), std::string::npos) << heading;
}

// A document with tracked changes (a DOCX LibreOffice wrote from recorded insertions and
// deletions, an RTF with \revised and \deleted text) opens with its changes accepted and one
// notice saying so; a file that does not read says so, naming it, and leaves a new document
// under no name, so that no save writes over it.
TEST(FormDocsDroppedContent, TrackedChangesAreToldOnceAndAFileThatDoesNotReadIsNamed) {
  const std::string missing = MissingProgram({"soffice"});
  if (!missing.empty()) QV_PEER_MISSING() << missing << " is not installed";
  FormDocsFixture fixture;
  const String docx =
      fixtures::MakeDocxFromFlatOdt(fixture.Dir(), "changes",
                                    fixtures::FlatOdtText(
                                        R"(<text:tracked-changes text:track-changes="true"
           xmlns:dc="http://purl.org/dc/elements/1.1/">
          <text:changed-region xml:id="ct1" text:id="ct1"><text:insertion><office:change-info>
           <dc:creator>Ann</dc:creator><dc:date>2024-05-01T10:00:00</dc:date></office:change-info>
          </text:insertion></text:changed-region>
          <text:changed-region xml:id="ct2" text:id="ct2"><text:deletion><office:change-info>
           <dc:creator>Ann</dc:creator><dc:date>2024-05-01T10:01:00</dc:date></office:change-info>
           <text:p>removed words </text:p></text:deletion></text:changed-region>
          </text:tracked-changes>
          <text:p>Kept <text:change-start text:change-id="ct1"/>inserted <text:change-end
           text:change-id="ct1"/><text:change text:change-id="ct2"/>text.</text:p>)"));
  ASSERT_FALSE(docx.empty()) << "LibreOffice did not write the DOCX";
  const String notice =
      u"This document has tracked changes: QV Docs shows them accepted (inserted text kept, "
      u"deleted text left out), and saving it keeps the accepted text.";
  FormDocs& form = fixture.Form();
  fixture.Open(docx);
  EXPECT_EQ(core::U8(form.DocumentModel().InternalAPI()->Text()), "Kept inserted text.");
  EXPECT_TRUE(fixture.dialogs.Requests.empty());
  EXPECT_TRUE(form.DroppedContentBar.Visible());
  EXPECT_EQ(form.DroppedContentBar.Text(), notice);

  FormDocsFixture rtfFixture;
  const String rtf = rtfFixture.Dir().Write(
      u"changes.rtf",
      "{\\rtf1\\ansi Kept {\\revised\\revauth1 inserted }{\\deleted\\revauthdel1 removed }"
      "text.\\par}");
  rtfFixture.Open(rtf);
  EXPECT_EQ(core::U8(rtfFixture.Form().DocumentModel().InternalAPI()->Text()),
            "Kept inserted text.");
  EXPECT_TRUE(rtfFixture.dialogs.Requests.empty());
  EXPECT_EQ(rtfFixture.Form().DroppedContentBar.Text(), notice);

  // A cut RTF file: its error, with its name, and an empty document of no name.
  FormDocsFixture brokenFixture;
  const String broken = brokenFixture.Dir().Write(u"cut.rtf", "{\\rtf1 text\\bin9 ab");
  brokenFixture.Open(broken);
  bool named = false;
  for (const String& message : brokenFixture.dialogs.Messages())
    named = named || message.find(u"cut.rtf") != String::npos;
  EXPECT_TRUE(named) << testing::PrintToString(brokenFixture.dialogs.Messages().size());
  EXPECT_EQ(core::U8(brokenFixture.Form().DocumentModel().InternalAPI()->Text()), "");
  EXPECT_FALSE(brokenFixture.Form().DroppedContentBar.Visible());
}

}  // namespace
}  // namespace qv::apps::docs
