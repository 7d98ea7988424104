// The template schema with the table classes registered: a saved table validated by
// xmllint against it. Describing every registered class makes samples of the dialog
// controls too, hence Qt's offscreen platform.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/file_utils.h"
#include "reports/model/pages/page.h"
#include "reports/model/template/report.h"
#include "reports/model/template/template_schema.h"
#include "reports/model/tree/object_registry.h"
#include "reports/model/views/memo_view.h"
#include "reports/objects/table_object.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::report {
namespace {

// The template schema describes a table's nested elements: xmllint accepts a saved table
// with spans, paddings and an object inside a cell, and refuses a column inside a cell.
TEST(TableSchemaTest, ValidatesTheTablesNestedElements) {
  if (test::FindProgram("xmllint").empty()) QV_PEER_MISSING() << "xmllint is not installed";
  RegisterReportObject({.Info = &MemoView::StaticClassInfo(), .Category = u"Standard"});
  test::TempDir dir;
  RegisterTableObjects();
  Report report;
  auto* page = new ReportPage(&report);
  page->SetName(u"Page1");
  auto* table = new TableObject(page);
  table->SetName(u"Table1");
  table->SetColumnCount(3);
  table->SetRowCount(2);
  table->GetCell(0, 0)->SetColSpan(2);
  table->GetCell(1, 1)->GetContainerPadding().TopPading = 2;
  table->GetRow(1)->AllowSplit = true;
  table->GetColumn(0)->AutoSize = true;
  auto* inner = new MemoView(table->GetCell(2, 1));
  inner->SetName(u"Inner");
  inner->SetText(u"inside");
  const String file = dir.File(u"table.zrt"), schema = dir.File(u"template.xsd");
  report.SaveToFile(file);
  SaveTemplateSchema(schema);
  auto validate = [&](const String& path) {
    std::string output;
    const int rc = test::RunProgram(
        {"xmllint", "--noout", "--nonet", "--schema", core::U8(schema), core::U8(path)}, output);
    return std::make_pair(rc, output);
  };
  const auto [rc, output] = validate(file);
  EXPECT_EQ(rc, 0) << output;

  const std::vector<uint8_t> bytes = core::ReadFileBytes(file);
  std::string text(bytes.begin(), bytes.end());
  const size_t close = text.find("</TrpTableCell>");
  ASSERT_NE(close, std::string::npos);
  text.insert(close, "<TrpTableColumn Name=\"Stray\"/>");
  const String bad = dir.File(u"bad.zrt");
  core::WriteFileAtomic(bad, text);
  EXPECT_NE(validate(bad).first, 0);
}

}  // namespace
}  // namespace qv::report
