// Report scripts reaching a table: rows, columns and cells by index, the structural
// operations, cells joined and split, and the table's width set as the table sets it.
#include <gtest/gtest.h>

#include "reports/bindings/table_classes.h"
#include "reports/bindings/tests/bindings_fixture.h"
#include "reports/foundation/variant_rules.h"
#include "reports/model/pages/page.h"
#include "reports/objects/table_object.h"

namespace qv::report::bindings {
namespace {

class TableScriptFixture : public BindingsFixture {
 protected:
  static void SetUpTestSuite() {
    BindingsFixture::SetUpTestSuite();
    RegisterReportTableClasses();
  }
  void SetUp() override {
    BindingsFixture::SetUp();
    report = std::make_unique<Report>();
    auto* page = new ReportPage(report.get());
    page->SetName(u"Page1");
    table = new TableObject(page);
    table->SetName(u"Table1");
    table->SetColumnCount(3);
    table->SetRowCount(2);
    for (int32_t i = 0; i < 3; ++i) table->GetColumn(i)->SetWidth(100);
    table->UpdateBounds(false);
  }
  void TearDown() override {
    report.reset();
    BindingsFixture::TearDown();
  }
  std::unique_ptr<Report> report;
  TableObject* table = nullptr;
};

TEST_F(TableScriptFixture, ScriptsReachRowsColumnsAndCells) {
  table->GetCell(0, 1)->SetText(u"second");
  const Outcome out = RunReportScript(
      *report,
      "var r: Variant; begin "
      "Table1.CreateNewRow(0); Table1.SwapRows(1, 2); "
      "Table1.JoinSelection(0, 0, 1, 0); Table1.TableWidth := 330; "
      "r := IntToStr(Table1.Rows[0].CellCount) + ' ' + IntToStr(Table1.Cells(1, "
      "2).ParentRow.Index) "
      "+ ' ' + IntToStr(Table1.Columns[2].Index) + ' ' + IntToStr(Table1.Cells(0, 0).ColSpan) "
      "+ ' ' + FloatToStr(Table1.TableWidth) end.");
  ASSERT_TRUE(out.Error.empty()) << out.Error;
  EXPECT_EQ(foundation::VarToText(out.R), u"3 2 2 2 330");
  EXPECT_EQ(table->RowCount(), 3);
  EXPECT_EQ(table->GetCell(0, 1)->GetText(), u"second\r\n");  // swapped up from row 2
  EXPECT_EQ(table->GetColumn(0)->Width(), 110);

  const Outcome split = RunReportScript(
      *report,
      "var r: Variant; begin Table1.SplitCell(Table1.Cells(0, 0)); Table1.DeleteColumn(0); "
      "r := IntToStr(Table1.Rows[1].CellCount) end.");
  ASSERT_TRUE(split.Error.empty()) << split.Error;
  EXPECT_EQ(foundation::VarToText(split.R), u"2");
  EXPECT_EQ(table->ColumnCount(), 2);
}

}  // namespace
}  // namespace qv::report::bindings
