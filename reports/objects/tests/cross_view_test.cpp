// The cross-tab object: memo lists that grow with the level counts and never shrink,
// the field lists of the script-filled object, the "Memos" document read back from a
// template (and from a damaged one), validity, and memo naming.
#include <gtest/gtest.h>

#include <string>

#include "core/stream.h"
#include "core/variant.h"
#include "platform/graphics/canvas_image.h"
#include "reports/model/pages/page.h"
#include "reports/model/styles/styles.h"
#include "reports/model/template/report.h"
#include "reports/model/tree/object_registry.h"
#include "reports/model/views/memo_view.h"
#include "reports/objects/cross_view.h"

namespace qv::report {
namespace {

// Members are initialized in declaration order, and each one needs those before it: the page takes
// the report's address and the view takes the page. Reordering them would pass an uninitialized
// pointer. The names set in the constructor matter too, because later tests look the object up as
// Cross1 and expect that prefix on its memos.
struct CrossOnPage {
  Report report;
  ReportPage* page = new ReportPage(&report);
  CrossView* view = new CrossView(page);
  CrossOnPage() {
    page->SetName(u"Page1");
    view->SetName(u"Cross1");
  }
};

// Copies the list into a vector so that one comparison checks the count, the order and the text of
// the lines together.
std::vector<String> Lines(const platform::components::StringList& list) {
  std::vector<String> out;
  for (int32_t i = 0; i < list.Count(); ++i) out.push_back(list.Strings(i));
  return out;
}

// Each assertion builds on the level counts left by the setters above it, so the order of the
// steps matters.
TEST(CrossViewTest, LevelCountsGrowTheMemoListsAndFieldLists) {
  CrossOnPage c;
  CrossView& v = *c.view;
  EXPECT_EQ(Lines(v.RowFields), std::vector<String>{u"Row"});
  EXPECT_EQ(Lines(v.CellFields), std::vector<String>{u"Cell"});
  // One cell level with one row level and one column level takes 1 * 2 * 2 = 4 memos; at 64 cell
  // levels the same product gives 256.
  EXPECT_EQ(v.CellMemoCount(), 4);
  EXPECT_EQ(v.GetColumnTotalMemos(0)->GetText(), u"Grand Total\r\n");

  v.SetCellLevels(65);  // out of range: ignored
  EXPECT_EQ(v.CellLevels(), 1);
  // 64 is the highest count accepted, as the refused 65 just above shows.
  v.SetCellLevels(64);
  EXPECT_EQ(v.CellMemoCount(), 64 * 2 * 2);
  v.SetCellLevels(2);
  // A single level uses the bare name Cell; with two levels the names are numbered from 1.
  EXPECT_EQ(Lines(v.CellFields), (std::vector<String>{u"Cell1", u"Cell2"}));
  EXPECT_EQ(v.CellMemoCount(), 64 * 2 * 2);  // never shrinks

  v.SetRowLevels(3);
  ASSERT_EQ(v.RowMemoCount(), 3);
  EXPECT_EQ(v.CornerMemoCount(), 6);
  EXPECT_EQ(v.GetRowTotalMemos(2)->GetText(), u"Total\r\n");
  // The colour marks this particular memo. Index 2 falls out of use at one row level, so finding
  // the colour again at three levels proves that the memo was kept and not rebuilt.
  v.GetRowMemos(2)->SetColor(0x00FF00);
  v.SetRowLevels(1);
  v.SetRowLevels(3);
  EXPECT_EQ(v.RowMemoCount(), 3);
  EXPECT_EQ(v.GetRowMemos(2)->Color(), 0x00FF00u);  // the same memo, formatting kept

  v.NameMemos();
  EXPECT_EQ(v.GetCellMemos(0)->Name(), u"Cross1Cell0");
  EXPECT_EQ(v.GetCornerMemos(3)->Name(), u"Cross1Corner3");
  EXPECT_FALSE(v.GetRowTotalMemos(0)->AllowExpressions());
}

// Sets values on one object, saves the whole report, loads it into a second report and compares
// what comes back there.
TEST(CrossViewTest, TemplateKeepsFunctionsSortsAndMemoFormatting) {
  RegisterCrossObjects();  // as the program does, for the template reader
  CrossOnPage c;
  CrossView& v = *c.view;
  v.SetCellLevels(2);
  v.SetRowLevels(2);
  v.SetCellFunctions(0, CrossFunction::cfMax);
  v.SetCellFunctions(1, CrossFunction::cfCount);
  v.SetRowSort(1, CrossSortOrder::soGrouping);
  v.SetColumnSort(0, CrossSortOrder::soDescending);
  // Index 5 lies beyond the four memos of a new object, but two cell levels give at least 2 * 2 *
  // 2 = 8. Reading it back therefore also shows that the memo lists grew during loading.
  v.GetCellMemos(5)->SetColor(0x123456);
  v.GetCellMemos(5)->SetText(u"[Value]\r\n");
  v.GetColumnMemos(0)->GetFrame().SetWidth(2);
  v.ShowTitle = false;

  core::MemoryStream saved;
  c.report.SaveToStream(saved);
  // Saving leaves the stream position after the written data, so it has to return to the start
  // before the load.
  saved.Seek(0, core::SeekOrigin::Begin);
  Report read;
  read.LoadFromStream(saved);
  auto* back = dynamic_cast<CrossView*>(read.FindObject(u"Cross1"));
  // The cast gives null if the name is missing or belongs to another type; the assertion stops the
  // test before the pointer is used.
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->CellLevels(), 2);
  EXPECT_EQ(back->RowLevels(), 2);
  EXPECT_FALSE(back->ShowTitle);
  EXPECT_EQ(back->GetCellFunctions(0), CrossFunction::cfMax);
  EXPECT_EQ(back->GetCellFunctions(1), CrossFunction::cfCount);
  EXPECT_EQ(back->GetRowSort(1), CrossSortOrder::soGrouping);
  EXPECT_EQ(back->GetColumnSort(0), CrossSortOrder::soDescending);
  EXPECT_EQ(back->GetCellMemos(5)->Color(), 0x123456u);
  EXPECT_EQ(back->GetCellMemos(5)->GetText(), u"[Value]\r\n");
  // This memo was not changed above, so its right alignment is a default that has to survive the
  // round trip.
  EXPECT_EQ(back->GetCellMemos(4)->GetHAlign(), HAlign::haRight);
  EXPECT_EQ(back->GetColumnMemos(0)->GetFrame().Width(), 2);
  EXPECT_EQ(back->GetRowTotalMemos(1)->GetText(), u"Total\r\n");

  ASSERT_TRUE(FindReportObject(u"TrpCrossView").has_value());
  ASSERT_TRUE(FindReportObject(u"TrpDBCrossView").has_value());
  EXPECT_EQ(back->GetDescription(), u"Cross-tab object");
}

TEST(CrossViewTest, DamagedOrdinalsReadAsTheDefaults) {
  CrossOnPage c;
  CrossView& v = *c.view;
  v.SetCellLevels(3);
  v.SetRowLevels(2);
  // Starts from a value other than the expected one, so the ascending order checked below must
  // come from the read and not from the earlier state.
  v.SetRowSort(0, CrossSortOrder::soNone);
  // Function 9 and sort -1 lie outside their enumerations; the third level's function
  // and the second row's sort are missing.
  const std::string xml =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?><cross><cellmemos/>"
      "<cellfunctions><item>2</item><item>9</item></cellfunctions>"
      "<columnsort><item>x</item></columnsort><rowsort><item>-1</item></rowsort></cross>";
  core::MemoryStream stream(std::vector<uint8_t>(xml.begin(), xml.end()));
  v.ReadMemos(stream);
  // Ordinal 2 is in range and is kept as cfMin, so a bad neighbour does not discard the good
  // items. The rejected 9 and the missing third item both give cfNone.
  EXPECT_EQ(v.GetCellFunctions(0), CrossFunction::cfMin);
  EXPECT_EQ(v.GetCellFunctions(1), CrossFunction::cfNone);
  EXPECT_EQ(v.GetCellFunctions(2), CrossFunction::cfNone);
  // The text x is not a number and gives the same ascending default as an ordinal out of range.
  EXPECT_EQ(v.GetColumnSort(0), CrossSortOrder::soAscending);
  EXPECT_EQ(v.GetRowSort(0), CrossSortOrder::soAscending);
  EXPECT_EQ(v.GetRowSort(1), CrossSortOrder::soAscending);
}

TEST(CrossViewTest, ValidityAndAScriptFilledMatrix) {
  CrossOnPage c;
  auto* db = new DBCrossView(c.page);
  db->RowFields.Add(u"A");
  db->RowFields.Add(u"B");  // two lines for one row level: invalid
  db->ColumnFields.Add(u"C");
  db->CellFields.Add(u"D");
  EXPECT_FALSE(db->IsCrossValid());
  db->BeginMatrix();
  // One array serves as row, column and cell values, as each dimension has one level here. The
  // exception comes from AddValue; BeginMatrix accepts the invalid object without throwing.
  const core::Variant keys[] = {core::Variant(1)};
  EXPECT_THROW(db->AddValue(keys, keys, keys), core::Exception);

  CrossView& v = *c.view;
  v.SetCellLevels(0);  // below one cell level: ignored
  EXPECT_TRUE(v.IsCrossValid());
  v.BeginMatrix();
  for (int32_t i = 0; i < 4; ++i) {
    // The remainder alternates between 0 and 1, so four calls make two distinct rows with two
    // values of 10 each.
    const core::Variant row[] = {core::Variant(i % 2)};
    const core::Variant column[] = {core::Variant(u"x")};
    const core::Variant cell[] = {core::Variant(10)};
    v.AddValue(row, column, cell);
  }
  v.EndMatrix();
  EXPECT_EQ(v.Matrix().RowCount(), 3);  // two rows and the grand total
  // Row 2 follows the two data rows and column 1 follows the single column x, so this is the grand
  // total of both: 4 * 10 = 40.
  EXPECT_EQ(core::VariantToText(v.Matrix().GetValue(2, 1, 0)), u"40");
  EXPECT_TRUE(v.GetColumnTotalMemos(0)->Visible());

  // A removed neighbour leaves no dangling reference.
  v.SetNextCross(db);
  EXPECT_EQ(v.NextCross(), db);
  delete db;
  EXPECT_EQ(v.NextCross(), nullptr);
}

TEST(CrossViewTest, DesignSampleStylesAndEventPrototypes) {
  RegisterCrossObjects();
  CrossOnPage c;
  CrossView& v = *c.view;
  // A left edge other than zero makes the later comparison of right edges meaningful: memo
  // positions measured from the object itself would come out 20 too small.
  v.SetLeft(20);
  v.SetCellLevels(2);
  platform::graphics::ImageCanvas canvas(600, 400);
  v.Draw(canvas, 1, 1, 0, 0);
  std::vector<String> texts;
  long double right = 0;
  for (Component* m : v.AllMemos()) {
    // Memo text ends in a line break, which has to go before the comparison with the plain strings
    // below.
    texts.push_back(core::TrimRight(static_cast<MemoView*>(m)->GetText()));
    right = std::max(right, m->Left() + m->Width());
  }
  for (const char16_t* t : {u"[Row]", u"[Column]", u"Grand Total", u"0"})
    EXPECT_NE(std::find(texts.begin(), texts.end(), String(t)), texts.end()) << core::U8(t);
  // The object takes the sample's size; the designer's lines gather the memos' edges.
  EXPECT_EQ(v.Left() + v.Width(), right);
  ASSERT_GT(v.GridX().Count(), 2);
  long double line = 0;
  // Takes the largest coordinate, so the check does not depend on the order of the lines.
  for (int32_t i = 0; i < v.GridX().Count(); ++i) line = std::max(line, v.GridX().Items(i)->Coord);
  EXPECT_EQ(line, right);

  // Styles by role, taken from the first memo of each role and applied to all of them.
  v.GetCellMemos(0)->SetColor(0x0000FF);
  Styles styles;
  v.GetStyle(styles);
  ASSERT_NE(styles.Find(u"cell"), nullptr);
  EXPECT_EQ(styles.Find(u"cell")->Color(), 0x0000FFu);
  EXPECT_EQ(styles.Find(u"coltotal"), nullptr);  // one column level: no inner totals
  ASSERT_NE(styles.Find(u"rowgrand"), nullptr);
  styles.Find(u"rowgrand")->SetColor(0x00FF00);
  styles.Find(u"cell")->SetColor(0x123456);
  v.ApplyStyle(styles);
  // Only memo 0 was coloured before the styles were collected; memo 3 gets the new colour because
  // a style applies to its whole role.
  EXPECT_EQ(v.GetCellMemos(3)->Color(), 0x123456u);
  EXPECT_EQ(v.GetRowTotalMemos(0)->Color(), 0x00FF00u);
  // The row header has a role of its own, so the change to rowgrand must not reach it.
  EXPECT_NE(v.GetRowMemos(0)->Color(), 0x00FF00u);

  // The second argument selects the syntax. JScript gets untyped names with & on the parameter
  // passed by reference, while the typed form below declares each type and marks that parameter
  // with var.
  EXPECT_EQ(CrossEventPrototype(u"TrpCalcWidthEvent", u"JScript"),
            u"(ColumnIndex, ColumnValues, &Width)");
  EXPECT_EQ(CrossEventPrototype(u"TrpPrintCellEvent", u"RurazAzazoz"),
            u"(Memo, RowIndex, ColumnIndex, CellIndex, RowValues, ColumnValues, Value)");
  EXPECT_EQ(CrossEventPrototype(u"TrpCalcHeightEvent", u"DiraruRizazu"),
            u"(RowIndex: Integer; RowValues: Variant; var Height: Extended);");
  EXPECT_EQ(CrossEventPrototype(u"TrpNoSuchEvent", u"JScript"), u"");
}

}  // namespace
}  // namespace qv::report
