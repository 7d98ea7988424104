// Merged areas, the selection, outline groups and the cell style helpers.
#include <gtest/gtest.h>

#include <vector>

#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/cell_style_helper.h"
#include "spreadsheet/model/history.h"
#include "spreadsheet/model/merged_cells.h"
#include "spreadsheet/model/outline_groups.h"
#include "spreadsheet/model/protection.h"
#include "spreadsheet/model/selection.h"
#include "spreadsheet/model/table_items.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/model/workbook_options.h"
#include "spreadsheet/values/spreadsheet_errors.h"

namespace qv::sheet {
namespace {

using BS = SpreadSheetCellBorderStyle;

// A workbook with history switched on, so tests can count, undo and redo steps on its active
// sheet. Tests clear the history after their preparation when they want to count only the step
// under test.
class StructureBookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    book.OptionsBehavior().SetHistory(true);
    sheet = book.ActiveSheetAsTable();
  }
  SpreadSheetMergedCellList& Merges() { return sheet->MergedCells(); }
  // The areas come in list order, so a comparison with an expected vector checks the order of the
  // merges too.
  std::vector<Area> MergeAreas() {
    std::vector<Area> out;
    for (SpreadSheetMergedCell* m = Merges().First(); m; m = m->Next()) out.push_back(m->GetArea());
    return out;
  }
  CustomSpreadSheet book;
  SpreadSheetTableView* sheet = nullptr;
};

// ---- Merged cells -------------------------------------------------------------------------

TEST_F(StructureBookTest, MergesReplaceWhatTheyMeetExceptWhileReading) {
  // An Area is left, top, right, bottom, counted from 0, so B2:C3 is {1, 1, 2, 2}. FindCell takes
  // the row first.
  EXPECT_EQ(Merges().Add(Area{1, 1, 1, 1}), nullptr);  // one cell
  EXPECT_EQ(Merges().Add(Area{3, 1, 2, 2}), nullptr);  // reversed
  EXPECT_EQ(Merges().Count(), 0);
  Merges().Add(u"B2:C3");
  book.History().Clear();
  // The two merges share only C3, and one common cell is enough for the new merge to replace the
  // old one.
  Merges().Add(u"C3:D4");
  EXPECT_EQ(MergeAreas(), (std::vector<Area>{{2, 2, 3, 3}}));
  EXPECT_EQ(book.History().UndoActionCount(), 1);  // the replaced merge goes in the same step
  book.History().Undo();
  EXPECT_EQ(MergeAreas(), (std::vector<Area>{{1, 1, 2, 2}}));
  book.History().Redo();
  EXPECT_EQ(MergeAreas(), (std::vector<Area>{{2, 2, 3, 3}}));
  // While the book is reading, merges are taken as they come, so A1:C3 joins C3:D4 although both
  // cover C3.
  book.SetState(SpreadSheetState::sssReading, true);
  Merges().Add(u"A1:C3");
  book.SetState(SpreadSheetState::sssReading, false);
  EXPECT_EQ(Merges().Count(), 2);
  // Overlapping merges: the one set first answers.
  EXPECT_EQ(Merges().FindCell(2, 2)->GetArea(), (Area{2, 2, 3, 3}));
  EXPECT_EQ(Merges().FindCell(0, 0)->GetArea(), (Area{0, 0, 2, 2}));
  // A1:C3 lies wholly in A1:C4 and goes; C3:D4 reaches column D and stays.
  Merges().DeleteItemsInArea(Area{0, 0, 2, 3}, true);  // only those inside
  EXPECT_EQ(MergeAreas(), (std::vector<Area>{{2, 2, 3, 3}}));
  Merges().Clear();
  // The same cell was found earlier, so an answer remembered from before Clear would show here.
  EXPECT_EQ(Merges().FindCell(2, 2), nullptr);
}

TEST_F(StructureBookTest, FindCellAndExpandArea) {
  Merges().Add(u"A1:C3");
  Merges().Add(u"D1:E5");
  EXPECT_EQ(Merges().FindCell(3, 0), nullptr);  // just below
  EXPECT_EQ(Merges().FindCell(3, 0), nullptr);  // again, from the cache
  EXPECT_EQ(Merges().FindCell(1, 1)->GetArea(), (Area{0, 0, 2, 2}));
  EXPECT_EQ(Merges().ExpandArea(Area{1, 1, 1, 1}), (Area{0, 0, 2, 2}));
  // Row 2 from A to Z: the crossing merges' border columns are A and Z only.
  Merges().Delete(Merges().First());
  // D1:E5 sticks out above and below row 2, but it touches neither border column, so the area does
  // not grow.
  EXPECT_EQ(Merges().ExpandArea(Area{0, 1, 25, 1}), (Area{0, 1, 25, 1}));
  // A merge crossing the right border pulls in its rows, which pull in the next one.
  Merges().Add(u"F5:G9");
  // Column D is the right border here, so D1:E5 widens the area to A1:E5. F5:G9 starts one column
  // further and is not met.
  EXPECT_EQ(Merges().ExpandArea(Area{0, 4, 3, 4}), (Area{0, 0, 4, 4}));
  // This one takes two rounds. D1:F1 first grows down to row 5 through D1:E5; its right border,
  // column F, then meets F5:G9 in that row, which gives D1:G9.
  EXPECT_EQ(Merges().ExpandArea(Area{3, 0, 5, 0}), (Area{3, 0, 6, 8}));
  // Whole columns index once, at the top block.
  book.SetState(SpreadSheetState::sssReading, true);
  // Starts run 10, 12 up to 198, which makes 95 merges of two whole columns each, side by side
  // without overlap.
  for (int32_t c = 10; c < 200; c += 2) Merges().Add(Area{c, 0, c + 1, kMaxRowIndex});
  book.SetState(SpreadSheetState::sssReading, false);
  // Column 51 is the second column of the pair 50-51, and the last row must be found although the
  // merge is indexed at the top.
  EXPECT_EQ(Merges().FindCell(kMaxRowIndex, 51)->GetArea(), (Area{50, 0, 51, kMaxRowIndex}));
  // Column 9 is just left of the first pair.
  EXPECT_EQ(Merges().FindCell(500000, 9), nullptr);
}

TEST_F(StructureBookTest, MergeKeepsTheFirstValueAndUndoesAsOneStep) {
  // B2 comes before C3 whether cells are taken by rows or by columns, so 5 is the value that moves
  // to A1 and the text is dropped.
  sheet->CreateCell(1, 1)->SetAsFloat(5);
  sheet->CreateCell(2, 2)->SetText(u"gone");
  book.History().Clear();
  Merges().Add(u"A1:C3");
  EXPECT_EQ(sheet->GetCell(0, 0)->GetAsFloat(), 5);
  EXPECT_TRUE(sheet->GetCell(1, 1)->IsEmpty());
  EXPECT_TRUE(sheet->GetCell(2, 2)->IsEmpty());
  // Moving the value, emptying the other cells and adding the merge must make one step, or a
  // single Undo would restore only part of it.
  ASSERT_EQ(book.History().UndoActionCount(), 1);
  EXPECT_EQ(book.History().UndoActions(0)->Description(), u"Cells Merge");
  book.History().Undo();
  EXPECT_EQ(Merges().Count(), 0);
  EXPECT_EQ(sheet->GetCell(1, 1)->GetAsFloat(), 5);
  EXPECT_EQ(sheet->GetCell(2, 2)->GetAsString(), u"gone");
  // Undo may leave A1 as an empty cell or as no cell; either counts as restored.
  EXPECT_TRUE(sheet->GetCell(0, 0) == nullptr || sheet->GetCell(0, 0)->IsEmpty());
  book.History().Redo();
  EXPECT_EQ(MergeAreas(), (std::vector<Area>{{0, 0, 2, 2}}));
  EXPECT_EQ(sheet->GetCell(0, 0)->GetAsFloat(), 5);
}

// ---- Selection ----------------------------------------------------------------------------

TEST_F(StructureBookTest, SelectionCoversMergesAndKeepsWholeColumns) {
  SpreadSheetTableViewSelection& sel = sheet->Selection();
  EXPECT_EQ(sel.Count(), 1);
  EXPECT_EQ(sel.Items(0), (Area{0, 0, 0, 0}));
  sel.Clear();
  EXPECT_EQ(sel.Count(), 0);
  EXPECT_EQ(sel.FocusedRow(), -1);
  // The row comes first. Positions outside the sheet are moved to the nearest edge: row -5 to 0,
  // column 20000 to the last one.
  sel.SetFocused(-5, 20000, SpreadSheetShiftState::None);
  EXPECT_EQ(sel.FocusedRow(), 0);
  EXPECT_EQ(sel.FocusedColumn(), kMaxColumnIndex);

  Merges().Add(u"B2:C3");
  sel.SetFocused(2, 2, SpreadSheetShiftState::None);  // C3, inside the merge
  EXPECT_EQ(sel.Items(0), (Area{1, 1, 2, 2}));
  EXPECT_EQ(sel.FocusedRow(), 2);
  EXPECT_EQ(sel.FocusedColumn(), 2);
  // SelectCell on B3 moves the focus to the top of the merge, while SetFocused above left it on
  // the cell asked for.
  sel.SelectCell(2, 1);
  EXPECT_EQ(sel.FocusedRow(), 1);  // the area's top-left
  Merges().Add(u"C5:D6");
  // Both merges reach across the edge of column C, yet a whole-column selection is not widened to
  // cover them.
  sel.SelectColumns(2, 2);
  EXPECT_EQ(sel.Items(0), (Area{2, 0, 2, kMaxRowIndex}));
  EXPECT_TRUE(sel.IsEntireColumnSelected(2));
  sel.SelectCell(9, 9, SpreadSheetShiftState::Ctrl);
  EXPECT_EQ(sel.Count(), 2);
  // GetArea spans all selected areas, so it also takes in cells that are not selected, such as row
  // 9, column 8.
  EXPECT_EQ(sel.GetArea(), (Area{2, 0, 9, kMaxRowIndex}));
  EXPECT_TRUE(sel.IsCellSelected(9, 9));
  EXPECT_FALSE(sel.IsCellSelected(9, 8));
}

TEST_F(StructureBookTest, RefusedFocusAndProtectedSheets) {
  SpreadSheetTableViewSelection& sel = sheet->Selection();
  sel.SelectCell(3, 3);
  // The handler refuses the focus in row index 7 and allows it in the others.
  book.OnActiveCellChanging = [](SpreadSheetTableView*, int32_t row, int32_t, bool& allow) {
    allow = row != 7;
  };
  sel.Add(Area{0, 7, 2, 9});  // its focus would be A8: refused
  // A refused focus cancels the whole Add: the new area is not kept and the old selection and
  // focus stay.
  EXPECT_EQ(sel.Count(), 1);
  EXPECT_EQ(sel.Items(0), (Area{3, 3, 3, 3}));
  EXPECT_EQ(sel.FocusedRow(), 3);
  book.OnActiveCellChanging = nullptr;

  sheet->OptionsProtection().SetPermission(SpreadSheetSheetPermission::AllowSelectLockedCells,
                                           false);
  // Turning protection on drops a selection that is no longer allowed, without waiting for the
  // next selection call.
  sheet->OptionsProtection().SetProtected(true);
  EXPECT_EQ(sel.Count(), 0);  // the default cells are locked
  sel.SelectCell(5, 5);
  EXPECT_EQ(sel.Count(), 0);
  // Unlocking this one cell makes it selectable while the rest of the sheet still refuses.
  sheet->CreateCell(6, 6)->Style().SetLocked(false);
  sel.SelectCell(6, 6);
  EXPECT_EQ(sel.Count(), 1);
  EXPECT_EQ(sel.FocusedRow(), 6);
}

// ---- Outline groups -----------------------------------------------------------------------

std::string GroupText(SpreadSheetTableItemGroup* g) {
  // Each group is written as its range followed by its children inside the same brackets, so
  // nesting shows in the text. The group passed in is not written itself, and one without children
  // gives an empty string.
  std::string out;
  for (int32_t i = 0; i < g->Count(); ++i) {
    SpreadSheetTableItemGroup* c = g->Items(i);
    out += "(" + std::to_string(c->StartIndex()) + "-" + std::to_string(c->FinishIndex()) +
           GroupText(c) + ")";
  }
  return out;
}

TEST_F(StructureBookTest, GroupsNestJoinSplitAndStopAtTheLevelLimit) {
  SpreadSheetTableItemGroups& groups = sheet->Rows().Groups();
  groups.Add(2, 4);
  // The same range a second time nests inside the first and does not merge with it.
  groups.Add(2, 4);
  EXPECT_EQ(GroupText(groups.Root()), "(2-4(2-4))");
  // Levels count from 0 and Find returns the innermost group, so the nested one answers with 1.
  EXPECT_EQ(groups.Find(3)->Level(), 1);
  groups.DeleteAll();
  groups.Add(2, 4);
  // Rows 5-6 follow directly on 2-4, so the two become one group, 2-6.
  groups.Add(5, 6);
  EXPECT_EQ(GroupText(groups.Root()), "(2-6)");
  groups.Add(3, 5);
  EXPECT_EQ(GroupText(groups.Root()), "(2-6(3-5))");
  EXPECT_EQ(groups.Find(9), nullptr);
  groups.DeleteAll();
  groups.Add(3, 8);
  // Taking a row out of the middle splits the group in two.
  groups.Delete(5, 5);
  EXPECT_EQ(GroupText(groups.Root()), "(3-4)(6-8)");
  groups.Delete(3, 4);
  // Taking a row at the edge only shortens the group: 6-8 becomes 7-8.
  groups.Delete(6, 6);
  EXPECT_EQ(GroupText(groups.Root()), "(7-8)");

  groups.DeleteAll();
  for (int i = 0; i < 7; ++i) groups.Add(10, 20);
  // The tree is noted before the refused call to show that the error leaves it unchanged.
  const std::string seven = GroupText(groups.Root());
  try {
    groups.Add(10, 20);
    // FAIL records the failure and returns from the test without throwing, so the handler below
    // cannot hide it.
    FAIL() << "the eighth level was accepted";
  } catch (const SpreadSheetError& e) {
    EXPECT_EQ(e.Message(),
              u"The number of outline levels for both rows and columns cannot be more than 8.");
  }
  EXPECT_EQ(GroupText(groups.Root()), seven);
}

TEST_F(StructureBookTest, CollapseHidesAndExpandRestoresChildrenNotCollapsedByUser) {
  SpreadSheetTableItemGroups& groups = sheet->Rows().Groups();
  groups.Add(2, 9);
  groups.Add(3, 4);
  groups.Add(6, 7);
  SpreadSheetTableItemGroup* outer = groups.Items(0);
  // The inner group 6-7 is collapsed by itself before the outer one. That order lets the later
  // expansion tell it from 3-4, which was hidden only through its parent.
  outer->Items(1)->SetExpanded(false);
  outer->SetExpanded(false);
  for (int32_t r = 2; r <= 9; ++r) EXPECT_FALSE(sheet->Rows().Items(r)->Visible()) << r;
  outer->SetExpanded(true);
  EXPECT_TRUE(sheet->Rows().Items(3)->Visible());
  EXPECT_FALSE(sheet->Rows().Items(6)->Visible());  // collapsed by the user
  EXPECT_TRUE(sheet->Rows().Items(8)->Visible());
  // Level 1 takes in the inner groups, so this opens even the one collapsed by the user.
  groups.ExpandToLevel(1);
  EXPECT_TRUE(sheet->Rows().Items(6)->Visible());
  // With -1 no level stays open, and the outermost group collapses too.
  groups.ExpandToLevel(-1);
  EXPECT_FALSE(sheet->Rows().Items(2)->Visible());
  EXPECT_EQ(groups.ExpandButtonPosition(),
            SpreadSheetTableItemGroupExpandButtonPosition::gebpGroupFinish);
}

// ---- Style helpers ------------------------------------------------------------------------

SpreadSheetBordersHandle& BordersOfCell(SpreadSheetTableView& s, int32_t r, int32_t c) {
  // The cell must already exist, since the result of GetCell is used without a check.
  return *s.GetCell(r, c)->StyleHandle()->Borders();
}

TEST_F(StructureBookTest, NewCellTakesRowAndColumnBordersThenItsNeighbours) {
  // The row and column styles are set before the cell is made, because creation is the moment the
  // cell takes them.
  sheet->Rows().CreateRow(4)->Style().GetBorder(Border::bBottom).SetStyle(BS::sscbsThick);
  sheet->Columns().CreateColumn(3)->Style().GetBorder(Border::bLeft).SetStyle(BS::sscbsThin);
  SpreadSheetCell* cell = sheet->CreateCell(4, 3);
  SpreadSheetBordersHandle& b = *cell->StyleHandle()->Borders();
  EXPECT_EQ(b.BorderStyle[static_cast<size_t>(Border::bBottom)], BS::sscbsThick);
  EXPECT_EQ(b.BorderStyle[static_cast<size_t>(Border::bLeft)], BS::sscbsThin);

  SpreadSheetCell* left = sheet->CreateCell(7, 2);
  left->Style().GetBorder(Border::bRight).SetStyle(BS::sscbsDashed);
  // The column offers a thin left border and the left neighbour a dashed right one for the same
  // edge. The neighbour wins.
  sheet->Columns().Items(3)->Style().GetBorder(Border::bLeft).SetStyle(BS::sscbsThin);
  SpreadSheetCell* fresh = sheet->CreateCell(7, 3);
  SpreadSheetBordersHandle& f = *fresh->StyleHandle()->Borders();
  EXPECT_EQ(f.BorderStyle[static_cast<size_t>(Border::bLeft)], BS::sscbsDashed);
  // The auto mark tells a border taken over from the neighbour from one set on the cell.
  EXPECT_TRUE(f.BorderIsAuto[static_cast<size_t>(Border::bLeft)]);
}

// A cell made with its style ends as one made and then given the style: the same handle,
// row sizing and noted changes, whether it is made at once (cells being read, no history) or
// the usual way (history recording, a column style a new cell takes first, a cell there).
TEST_F(StructureBookTest, ACellMadeWithItsStyleIsOneMadeAndThenStyled) {
  // Two styles besides the default one: another number format, and only word wrap.
  auto styleOf = [&](int32_t row, auto edit) {
    // Column 20 and rows 900 and 901 lie clear of the cells compared below. The scratch cells stay
    // on the sheet and keep a reference to their styles.
    SpreadSheetCell* scratch = sheet->CreateCell(row, 20);
    edit(scratch->Style());
    scratch->Dormant();
    return scratch->StyleHandle();
  };
  SpreadSheetCellStyleHandle* date =
      styleOf(900, [](SpreadSheetCellStyle& s) { s.DataFormat().SetFormatCodeID(14); });
  SpreadSheetCellStyleHandle* wrap =
      styleOf(901, [](SpreadSheetCellStyle& s) { s.SetWordWrap(true); });
  SpreadSheetCellStyleHandle* standard = book.CellStyles().DefaultStyle();
  // The usual way on this sheet, the cell made with its style on another.
  auto* other = static_cast<SpreadSheetTableView*>(book.AddSheet(u"Given"));
  // A cell made in column 3 starts with word wrap, so a case there checks that the given style
  // replaces it, the default style included.
  for (SpreadSheetTableView* s : {sheet, other})
    s->Columns().CreateColumn(3)->Style().SetWordWrap(true);

  // One way of making a cell, run on both sheets. A null Style means that no style is given, and
  // CellThere puts a cell in place beforehand.
  struct Case {
    SpreadSheetCellStyleHandle* Style;
    bool Reading;
    bool History;
    bool CellThere;
    int32_t Column;
  };
  const Case cases[] = {
      {date, true, false, false, 0},      {wrap, true, false, false, 1},
      {standard, true, false, false, 2},  {nullptr, true, false, false, 0},
      {date, true, false, true, 0},       {date, false, false, false, 0},
      {date, true, true, false, 0},       {date, false, true, false, 3},
      {standard, false, false, false, 3},
  };
  int32_t row = 0;
  // Each case gets a row of its own, so the row number equals the index of the case; the count
  // further down relies on that.
  for (const Case& c : cases) {
    SCOPED_TRACE(row);
    SpreadSheetTableRow* usual = sheet->Rows().CreateRow(row);
    SpreadSheetTableRow* given = other->Rows().CreateRow(row);
    ++row;
    if (c.CellThere) {
      usual->CreateCell(c.Column)->SetAsFloat(1);
      given->CreateCell(c.Column)->SetAsFloat(1);
    }
    // Cleared after the preparation, so that a flag set afterwards comes from the cell made in
    // this case.
    for (SpreadSheetTableRow* r : {usual, given}) r->SetBestFitIsDirty(false);
    if (!c.History) book.History().Lock();
    book.SetState(SpreadSheetState::sssReadingCells, c.Reading);
    book.BeginUpdate();
    SpreadSheetCell* a = usual->CreateCell(c.Column);
    if (c.Style) a->SetStyleHandle(c.Style);
    SpreadSheetCell* b = given->CreateCell(c.Column, c.Style);
    EXPECT_EQ(b, given->GetCell(c.Column));
    EXPECT_EQ(b->StyleHandle(), a->StyleHandle());
    EXPECT_EQ(given->BestFitIsDirty(), usual->BestFitIsDirty());
    // Compared before EndUpdate, while the changes noted by both sheets are still collected.
    EXPECT_EQ(other->Changes().Bits(), sheet->Changes().Bits());
    EXPECT_EQ(b->GetAsFloat(), a->GetAsFloat());
    book.EndUpdate();
    book.SetState(SpreadSheetState::sssReadingCells, false);
    if (!c.History) book.History().Unlock();
  }
  // Each cell holds one reference to its style: freeing the cells of both ways gives the
  // same count back.
  int32_t dated = 0;
  // The distance of c from the start of the array is its index, and so its row.
  for (SpreadSheetCell* cell = nullptr; const Case& c : cases) {
    cell = other->GetCell(static_cast<int32_t>(&c - cases), c.Column);
    dated += cell && cell->StyleHandle() == date;
  }
  // Five of the nine cases give the date style, one of them to a cell that was already there.
  EXPECT_EQ(dated, 5);
  book.History().Lock();
  // Only the cells of one sheet are freed, so the count must drop by exactly five; the scratch
  // cell and the cells of the usual way keep their references.
  const int32_t held = date->RefCount();
  other->Rows().FreeAllCells();
  EXPECT_EQ(held - date->RefCount(), dated);
  book.History().Unlock();
}

TEST_F(StructureBookTest, SheetWideBorderMergeIsWeighted) {
  book.History().Lock();
  // Making the cells as if they were being read leaves two different borders on one shared edge,
  // which is the conflict MergeBorders has to settle.
  book.SetState(SpreadSheetState::sssReadingCells, true);
  sheet->CreateCell(0, 0)->Style().GetBorder(Border::bRight).SetStyle(BS::sscbsThin);
  sheet->CreateCell(0, 1)->Style().GetBorder(Border::bLeft).SetStyle(BS::sscbsMedium);
  sheet->CreateCell(2, 0)->Style().GetBorder(Border::bRight).SetStyle(BS::sscbsDouble);
  sheet->CreateCell(2, 1)->Style().GetBorder(Border::bLeft).SetStyle(BS::sscbsMedium);
  book.SetState(SpreadSheetState::sssReadingCells, false);
  book.History().Unlock();
  // For each shared edge the heavier border is written to both cells. Medium weighs 12, so it
  // beats thin on the edge of row 0 but loses to double in row 2. In BorderStyle, index 0 is the
  // left side and 2 the right.
  SpreadSheetCellStyleHelper::MergeBorders(*sheet);
  EXPECT_EQ(BordersOfCell(*sheet, 0, 1).BorderStyle[0], BS::sscbsMedium);  // 7 against 12
  EXPECT_EQ(BordersOfCell(*sheet, 0, 0).BorderStyle[2], BS::sscbsMedium);
  EXPECT_EQ(BordersOfCell(*sheet, 2, 1).BorderStyle[0], BS::sscbsDouble);  // 14 wins
  EXPECT_EQ(BorderStyleWeight(BS::sscbsThin), 7);
  EXPECT_EQ(BorderStyleWeight(BS::sscbsNone), 1);
  EXPECT_EQ(BorderStyleWeight(BS::sscbsDouble), 14);
}

TEST_F(StructureBookTest, FakeStyleAtAStyledCrossing) {
  SpreadSheetTableRow* row = sheet->Rows().CreateRow(5);
  row->Style().GetBorder(Border::bTop).SetStyle(BS::sscbsThin);
  SpreadSheetTableColumn* column = sheet->Columns().CreateColumn(5);
  column->Style().GetBorder(Border::bLeft).SetStyle(BS::sscbsMedium);
  // The filled cell is the right neighbour of the crossing. The crossing has no cell of its own,
  // so its look has to be worked out from the row, the column and what lies beside it.
  sheet->CreateCell(5, 6)->Style().Brush().SetBackgroundColor(0x00FF00);
  SpreadSheetFakeCellStyle fake(sheet);
  fake.Calculate(row, column);
  const SpreadSheetBordersHandle& b = *fake.Handle()->Borders();
  EXPECT_EQ(b.BorderStyle[static_cast<size_t>(Border::bTop)], BS::sscbsThin);
  EXPECT_EQ(b.BorderStyle[static_cast<size_t>(Border::bLeft)], BS::sscbsMedium);
  // No border beside a filled neighbour: no grid line either.
  EXPECT_EQ(b.BorderStyle[static_cast<size_t>(Border::bRight)], BS::sscbsNone);
  EXPECT_EQ(b.BorderStyle[static_cast<size_t>(Border::bBottom)], BS::sscbsDefault);
}

TEST_F(StructureBookTest, MergedWholeColumnsGiveTheFrameBordersToTheEndItems) {
  // Only rows 0 to 3 have cells with these outer borders; the columns themselves have none yet.
  for (int32_t r = 0; r <= 3; ++r) {
    sheet->CreateCell(r, 2)->Style().GetBorder(Border::bLeft).SetStyle(BS::sscbsThick);
    sheet->CreateCell(r, 4)->Style().GetBorder(Border::bRight).SetStyle(BS::sscbsThin);
  }
  // The merge is added as if read from a file, and the styles are worked out by the explicit
  // Calculate call below.
  book.SetState(SpreadSheetState::sssReading, true);
  SpreadSheetMergedCell* merge = Merges().Add(Area{2, 0, 4, kMaxRowIndex});
  book.SetState(SpreadSheetState::sssReading, false);
  // The fill and the right border are put on the top-left cell after the merge, so Calculate has
  // to pick them up from there.
  sheet->GetCell(0, 2)->Style().Brush().SetBackgroundColor(0x0000FF);
  sheet->GetCell(0, 2)->Style().GetBorder(Border::bRight).SetStyle(BS::sscbsThin);
  SpreadSheetTableViewMergedCellStyleHelper::Calculate(merge, true);  // the top-left as frame
  for (int32_t c = 2; c <= 4; ++c) {
    SpreadSheetCellStyleHandle* h = sheet->Columns().Items(c)->StyleHandle();
    EXPECT_EQ(h->Brush()->BackgroundColor, 0x0000FFu) << c;
    // The frame is split over the columns: the thick left border goes to column 2 and the thin
    // right one to column 4. The inner edges stay default, although the top-left cell in column 2
    // has a right border itself.
    EXPECT_EQ(h->Borders()->BorderStyle[0], c == 2 ? BS::sscbsThick : BS::sscbsDefault) << c;
    EXPECT_EQ(h->Borders()->BorderStyle[2], c == 4 ? BS::sscbsThin : BS::sscbsDefault) << c;
  }
}

}  // namespace
}  // namespace qv::sheet
