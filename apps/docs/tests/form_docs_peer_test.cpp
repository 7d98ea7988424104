// The Docs window over a DOCX that LibreOffice writes: about ten pages with headings of three
// levels, a table and a picture, whose page count LibreOffice's own PDF gives.
#include <gtest/gtest.h>

#include <string>

#include "apps/docs/tests/new_user_support.h"
#include "apps/docs/tests/report_docx.h"
#include "tests/support/temp_dir.h"

namespace qv::apps::docs {
namespace {

TEST(FormDocsPeer, TheTenPageDocxIsLaidOutOnLibreOfficesPageCount) {
  const std::string missing = MissingProgram({"soffice", "pdfinfo"});
  if (!missing.empty()) GTEST_SKIP() << missing << " is not installed";
  test::TempDir folder;
  const core::String docx = fixtures::MakeTenPageDocx(folder, "review");
  ASSERT_FALSE(docx.empty()) << "LibreOffice did not write the DOCX";
  const int pages = fixtures::PdfPageCount(folder, docx);
  ASSERT_GE(pages, 8);
  ASSERT_LE(pages, 12);
}

}  // namespace
}  // namespace qv::apps::docs
