// Report scripts reaching a table: rows, columns and cells by index, the structural
// operations, cells joined and split, and the table's width set as the table sets it.
#include <gtest/gtest.h>

#include <string>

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

// The spans and hidden cells of a table, row by row.
std::string TableSpansOf(TableObject& t) {
  std::string out;
  for (int32_t y = 0; y < t.RowCount(); ++y) {
    for (int32_t x = 0; x < t.ColumnCount(); ++x) {
      const TableCell* c = t.GetCell(x, y);
      out += c->Hidden() ? "-" : std::to_string(c->ColSpan()) + "x" + std::to_string(c->RowSpan());
      out += ' ';
    }
    out += '|';
  }
  return out;
}

// A script's changes of the structure are one batch that ends with its run, successful or
// not, leaving the spans and hidden cells the same changes made one by one leave; a
// layout inside the run ends the batch first.
TEST_F(TableScriptFixture, AScriptsChangesAreOneBatchEndingWithTheRun) {
  const auto shape = [](TableObject& t) {
    t.SetRowCount(6);
    t.GetCell(0, 1)->SetRowSpan(3);
    t.GetCell(1, 4)->SetColSpan(2);
    t.CorrectSpans();
  };
  shape(*table);
  Report reference;
  auto* other = new TableObject(new ReportPage(&reference));
  other->SetColumnCount(3);
  shape(*other);
  for (int32_t i = 0; i < 3; ++i) other->CreateNewRow(2);
  other->SwapRows(0, 5);
  other->DeleteRow(3);
  other->CreateNewColumn(1);
  other->CorrectSpans();

  const Outcome out = RunReportScript(
      *report,
      "var i: Integer; r: Variant; begin for i := 1 to 3 do Table1.CreateNewRow(2); "
      "Table1.SwapRows(0, 5); Table1.DeleteRow(3); Table1.CreateNewColumn(1); "
      "r := IntToStr(Table1.Cells(0, 1).RowSpan) end.");
  ASSERT_TRUE(out.Error.empty()) << out.Error;
  // The fix-ups apply inside the batch: the span grew with the three rows, lost one.
  EXPECT_EQ(foundation::VarToText(out.R), u"5");
  EXPECT_FALSE(table->InBatch());
  EXPECT_EQ(TableSpansOf(*table), TableSpansOf(*other));

  // A run that fails after a change still ends its batch.
  const Outcome failed =
      RunReportScript(*report, "begin Table1.CreateNewRow(2); RaiseException('stopped') end.");
  EXPECT_NE(failed.Error.find("stopped"), std::string::npos);
  EXPECT_FALSE(table->InBatch());
  other->CreateNewRow(2);
  other->CorrectSpans();
  EXPECT_EQ(TableSpansOf(*table), TableSpansOf(*other));

  // Laid out inside the run: the layout sees the corrected spans (hidden cells have no
  // size), and the next change opens a new batch.
  const auto sizes = [](TableObject& t) {
    std::string out;
    for (int32_t y = 0; y < t.RowCount(); ++y)
      for (int32_t x = 0; x < t.ColumnCount(); ++x)
        out += std::to_string(static_cast<int>(t.GetCell(x, y)->Height())) + " ";
    return out;
  };
  const Outcome laid = RunReportScript(
      *report, "begin Table1.SwapRows(0, 1); Table1.UpdateBounds; Table1.CreateNewRow(0) end.");
  ASSERT_TRUE(laid.Error.empty()) << laid.Error;
  other->SwapRows(0, 1);
  other->UpdateBounds(false);
  other->CreateNewRow(0);
  other->CorrectSpans();
  EXPECT_FALSE(table->InBatch());
  EXPECT_EQ(TableSpansOf(*table), TableSpansOf(*other));
  EXPECT_EQ(sizes(*table), sizes(*other));
}

}  // namespace
}  // namespace qv::report::bindings
