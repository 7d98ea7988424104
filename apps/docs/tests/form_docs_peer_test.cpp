// The Docs window over a DOCX that LibreOffice writes: about ten pages with headings of three
// levels, a table and a picture. Once laid out, the status bar's page count is LibreOffice's
// own (its PDF of the same DOCX, counted by pdfinfo) give or take one page.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "apps/docs/form_docs.h"
#include "apps/docs/tests/form_docs_fixture.h"
#include "apps/docs/tests/new_user_support.h"
#include "apps/docs/tests/report_docx.h"
#include "core/strings.h"
#include "tests/support/peers.h"
#include "tests/support/temp_dir.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"

namespace qv::apps::docs {
namespace {

using core::String;

TEST(FormDocsPeer, TheTenPageDocxShowsPageOneOfLibreOfficesPageCount) {
  const std::string missing = MissingProgram({"soffice", "pdfinfo"});
  if (!missing.empty()) QV_PEER_MISSING() << missing << " is not installed";
  test::TempDir folder;
  const String docx = fixtures::MakeTenPageDocx(folder, "review");
  ASSERT_FALSE(docx.empty()) << "LibreOffice did not write the DOCX";
  const int peerPages = fixtures::PdfPageCount(folder, docx);
  ASSERT_GE(peerPages, 8) << "LibreOffice's PDF";

  FormDocsFixture fixture;
  FormDocs& form = fixture.Form();
  form.SetClientSize(1200, 900);
  fixture.Open(docx);
  ASSERT_TRUE(fixture.dialogs.Requests.empty()) << core::U8(fixture.dialogs.Requests[0].message);
  auto& story = *static_cast<wp::PieceTable*>(form.DocumentModel().MainPart());
  const String text = story.GetPlainText(wp::DocumentModelPosition::FromLogPosition(&story, 0),
                                         wp::DocumentModelPosition::FromDocumentEnd(&story));
  ASSERT_NE(text.find(core::U16(fixtures::kTenPageHeading)), String::npos);
  ASSERT_TRUE(fixture.WaitForLayout(120000));

  const String status = form.StatusBar.SimpleText();
  const String prefix = u"Page 1 of ";
  ASSERT_EQ(status.rfind(prefix, 0), 0u) << core::U8(status);
  const int pages = std::atoi(core::U8(status.substr(prefix.size())).c_str());
  EXPECT_LE(std::abs(pages - peerPages), 1) << "ours " << pages << ", LibreOffice's " << peerPages;
  EXPECT_FALSE(form.LayoutProgress.Visible());

  // The first page is drawn: its picture is not one flat colour.
  const platform::ui::Snapshot shot = form.Editor().Grab();
  ASSERT_GT(shot.Width, 100);
  EXPECT_GT(DistinctColours(shot, 9), 2) << "one flat colour";
  if (const char* keep = std::getenv("QV_DOCS_SCREENSHOT")) shot.SavePng(core::U16(keep));
}

}  // namespace
}  // namespace qv::apps::docs
