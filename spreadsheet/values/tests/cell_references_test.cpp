// Cell references: reading and writing A1 and R1C1 texts, column names, sheet prefixes and
// the insert, delete and move arithmetic.
#include <gtest/gtest.h>

#include "spreadsheet/values/cell_references.h"
#include "spreadsheet/values/format_settings.h"

namespace qv::sheet {
namespace {

using Ref = SpreadSheetReference;

// One row of the reading table: the text, its style and what the parser must make of it. Offsets
// are 0-based, so row 7 is 6. They count only if Ok is true and the matching All flag is false;
// elsewhere the 0 is a filler. Rows are filled by position, so the field order must stay.
struct Read {
  const char16_t* Text;
  bool R1C1;
  bool Ok;
  int32_t RowOffset, ColumnOffset;
  bool RowAbsolute, ColumnAbsolute, RowAll, ColumnAll;
};

TEST(CellReferences, ReadsA1AndR1C1) {
  // The cell reader has no flags to return, so it reports a missing row or column as this offset.
  constexpr int32_t kAll = Ref::kAllItemsOffset;
  // Column letters count in base 26 with A as 1: ABC is 1*676 + 2*26 + 3 = 731, hence index 730.
  // In R1C1 texts a bare number is absolute and 1-based, while a bracketed one is a relative
  // offset taken as it is.
  const Read cases[] = {
      {u"A1", false, true, 0, 0, false, false, false, false},
      {u"$XFD$1048576", false, true, 1048575, 16383, true, true, false, false},
      {u"ABC1", false, true, 0, 730, false, false, false, false},  // no limit check
      {u"ABCD1", false, false, 0, 0, false, false, false, false},
      {u"b$7", false, true, 6, 1, true, false, false, false},
      {u"B", false, true, 0, 1, false, false, true, false},
      {u"$7", false, true, 6, 0, true, false, false, true},
      {u"B$", false, true, 0, 1, false, false, true, false},
      {u"7B", false, false, 0, 0, false, false, false, false},
      {u"$", false, false, 0, 0, false, false, false, false},
      {u"", false, false, 0, 0, false, false, false, false},
      {u"A1+2", false, false, 0, 0, false, false, false, false},
      {u"R[-3]C", true, true, -3, 0, false, false, false, false},
      {u"R3C", true, true, 2, 0, true, false, false, false},
      {u"R2C3", true, true, 1, 2, true, true, false, false},
      {u"RC", true, true, 0, 0, false, false, false, false},
      {u"R[]", true, true, 0, 0, false, false, false, true},
      {u"C[]", true, false, 0, 0, false, false, false, false},
      {u"C[-1]", true, true, 0, -1, false, false, true, false},
      {u"R1C1X", true, false, 0, 0, false, false, false, false},
  };
  for (const Read& c : cases) {
    // Fresh objects for each case, so that no flag of an earlier text can pass for a result of
    // this one.
    Ref row, column;
    const bool ok = TryStrToReference(c.Text, c.R1C1, row, column);
    ASSERT_EQ(ok, c.Ok) << core::U8(c.Text);
    if (!ok) continue;
    EXPECT_EQ(row.GetIsAllItems(), c.RowAll) << core::U8(c.Text);
    EXPECT_EQ(column.GetIsAllItems(), c.ColumnAll) << core::U8(c.Text);
    if (!c.RowAll) {
      EXPECT_EQ(row.GetOffset(), c.RowOffset) << core::U8(c.Text);
    }
    if (!c.ColumnAll) {
      EXPECT_EQ(column.GetOffset(), c.ColumnOffset) << core::U8(c.Text);
    }
    // The absolute flags are compared for all-items parts too: "$7" has an absolute row and an
    // all-items column that is not absolute.
    EXPECT_EQ(row.GetIsAbsolute(), c.RowAbsolute) << core::U8(c.Text);
    EXPECT_EQ(column.GetIsAbsolute(), c.ColumnAbsolute) << core::U8(c.Text);
  }
  int32_t r = 0, col = 0;
  ASSERT_TRUE(TryStrToCellReference(u"B", false, r, col));
  EXPECT_EQ(col, 1);
  EXPECT_EQ(r, kAll);
  ASSERT_TRUE(TryStrToCellReference(u"5", false, r, col));
  EXPECT_EQ(r, 4);
  EXPECT_EQ(col, kAll);
  // A reference ends before an operator and leaves the position on it.
  Ref row, column;
  // Positions are 1-based and the third argument is the last one to read. In "A1+2" the plus is
  // character 3; in "RC[-1]-2" the second minus is character 7.
  int32_t start = 1;
  ASSERT_TRUE(SpreadSheetReferenceParser::Parse(u"A1+2", start, 4, row, column, false));
  EXPECT_EQ(start, 3);
  start = 1;
  ASSERT_TRUE(SpreadSheetReferenceParser::Parse(u"RC[-1]-2", start, 8, row, column, true));
  EXPECT_EQ(start, 7);
  // Runs of digits saturate far outside the sheet instead of overflowing.
  ASSERT_TRUE(TryStrToCellReference(u"A99999999999999999999", false, r, col));
  EXPECT_GT(r, 1048575);
  // The saturated row must also stay below the all-items offset, or an absurdly large row would
  // read as a whole column.
  EXPECT_LT(r, kAll);
  ASSERT_TRUE(TryStrToReference(u"R[-99999999999999]C", true, row, column));
  EXPECT_LT(row.ActualValue(5), 0);
}

TEST(CellReferences, AreasColumnsAndQuotes) {
  Area a;
  ASSERT_TRUE(TryStrToArea(u"A:C", false, a));
  // Area lists left, top, right, bottom. Whole columns run from row 0 to the all-items offset, not
  // to kMaxRowIndex.
  EXPECT_EQ(a, (Area{0, 0, 2, Ref::kAllItemsOffset}));
  ASSERT_TRUE(TryStrToArea(u"2:5", false, a));
  EXPECT_EQ(a, (Area{0, 1, Ref::kAllItemsOffset, 4}));
  ASSERT_TRUE(TryStrToArea(u"B2", false, a));
  EXPECT_EQ(a, (Area{1, 1, 1, 1}));
  EXPECT_FALSE(TryStrToArea(u"A1:", false, a));
  ASSERT_TRUE(TryStrToAreaAnyStyle(u"R1C1:R2C2", a));
  EXPECT_EQ(a, (Area{0, 0, 1, 1}));

  using Columns = SpreadSheetColumnReferences;
  EXPECT_EQ(Columns::NameByIndex(0, false), u"A");
  EXPECT_EQ(Columns::NameByIndex(25, false), u"Z");
  EXPECT_EQ(Columns::NameByIndex(26, false), u"AA");
  // There is no zero digit: ZZ is 26*26 + 26 = 702, so index 701, and the next name needs a third
  // letter.
  EXPECT_EQ(Columns::NameByIndex(701, false), u"ZZ");
  EXPECT_EQ(Columns::NameByIndex(702, false), u"AAA");
  EXPECT_EQ(Columns::NameByIndex(16383, false), u"XFD");
  EXPECT_EQ(Columns::NameByIndex(0, true), u"1");
  EXPECT_EQ(Columns::IndexByName(u"AB", false), 27);
  EXPECT_EQ(Columns::IndexByName(u"A1", false), -1);
  EXPECT_EQ(Columns::IndexByName(u"1", false), -1);
  EXPECT_EQ(Columns::IndexByName(Columns::NameByIndex(41, true), true), 41);

  EXPECT_EQ(QuoteText(u"say \"hi\"", u'"'), u"\"say \"\"hi\"\"\"");
  // The input has no outer quotes; only the doubled inner ones are reduced.
  EXPECT_EQ(UnquoteText(u"say \"\"hi\"\"", u'"'), u"say \"hi\"");
}

TEST(CellReferences, WritesCellsAreasAndPrefixes) {
  using S = SpreadSheetReferenceAsString;
  // One origin serves for column and row. With -1 the parts are written as absolute, with 0 as
  // relative to the first cell.
  const auto text = [](const Area& area, bool r1c1, int32_t origin) {
    String out;
    S::Build(out, u"", area, r1c1, origin, origin);
    return out;
  };
  EXPECT_EQ(text(Area{0, 0, 0, 0}, false, -1), u"$A$1");
  EXPECT_EQ(text(Area{1, 6, 1, 6}, false, 0), u"B7");
  EXPECT_EQ(text(Area{1, 0, 2, kMaxRowIndex}, false, 0), u"B:C");
  EXPECT_EQ(text(Area{0, 3, kMaxColumnIndex, 5}, false, 0), u"4:6");
  // An area that spans all columns and all rows is written by its corner cells, not in the "B:C"
  // or "4:6" form.
  EXPECT_EQ(text(Area{0, 0, kMaxColumnIndex, kMaxRowIndex}, false, 0), u"A1:XFD1048576");
  EXPECT_EQ(text(Area{0, 0, 1, 1}, false, -1), u"$A$1:$B$2");
  EXPECT_EQ(text(Area{1, 4, 1, 4}, true, -1), u"R5C2");
  EXPECT_EQ(text(Area{1, 0, 1, kMaxRowIndex}, true, -1), u"C2");

  String out;
  // The column comes before the row, in the origins and in the references, although R1C1 text
  // shows the row first.
  S::Build(out, u"Sheet1!", true, 5, 5, Ref(3, false), Ref(-1, false));
  EXPECT_EQ(out, u"Sheet1!R[-1]C[3]");
  out.clear();
  S::Build(out, u"Sheet1!", false, 0, 1, Ref(0, false), Ref(-3, false));
  EXPECT_EQ(out, u"Sheet1!#REF!");  // resolves to row -2
  out.clear();
  S::BuildArea(out, u"Sheet1!", u"Sheet3!", false, -1, -1, Ref(0, true), Ref(0, true), Ref(1, true),
               Ref(1, true));
  EXPECT_EQ(out, u"Sheet1!$A$1:Sheet3!$B$2");
  out.clear();
  S::BuildArea(out, u"", u"", false, -1, -1, Ref(0, true), Ref(0, true), Ref(0, true),
               Ref(0, true));
  // Equal corners stay a two-part area here, whereas Build shortens a one-cell Area to a single
  // reference.
  EXPECT_EQ(out, u"$A$1:$A$1");

  EXPECT_EQ(S::BuildViewReference(u"Sheet1", DefaultBoolean::bFalse), u"Sheet1!");
  EXPECT_EQ(S::BuildViewReference(u"My 'Data'"), u"'My ''Data'''!");
  // An empty name gives no prefix at all, not a lone exclamation mark.
  EXPECT_EQ(S::BuildViewReference(u""), u"");
  SpreadSheetFormatSettings settings;
  const String breaks = settings.BreakChars + settings.DecimalSeparator();
  EXPECT_TRUE(S::CheckIfViewNameMustBeEscaped(u"2019", breaks));
  EXPECT_TRUE(S::CheckIfViewNameMustBeEscaped(u"Sales Q1", breaks));
  EXPECT_FALSE(S::CheckIfViewNameMustBeEscaped(u"Sales", breaks));
  EXPECT_FALSE(S::CheckIfViewNameMustBeEscaped(u"\u041b\u0438\u0441\u0442", breaks));
  EXPECT_FALSE(S::CheckIfViewNameMustBeEscaped(u"", breaks));

  // The caption asks for quotes through its setting. The object is declared before the path, so
  // the path is destroyed first.
  struct Sheet : LinkedObject, ISpreadSheetViewCaption {
    String Caption() const override { return u"Sheet 1"; }
    DefaultBoolean EscapeSetting() const override { return DefaultBoolean::bTrue; }
  } sheet;
  SpreadSheetReferencePath path(0, 0, &sheet);
  path.Add(2, 1, &sheet);
  path.Add(5, 5, &sheet);
  path.Remove(4, 4, &sheet);  // not the last node: nothing happens
  path.Remove(5, 5, &sheet);
  ASSERT_NE(path.Next(), nullptr);
  EXPECT_EQ(path.Next()->Next(), nullptr);
  // The path takes the row before the column: (2, 1) is B3.
  EXPECT_EQ(path.Next()->ToString(), u"'Sheet 1'!B3");
  for (int i = 0; i < 200000; ++i) path.Add(i, 0, &sheet);  // freed without recursion
}

TEST(CellReferences, CreatesReferencesFromIndexes) {
  const Ref absolute(5, -1, kMaxColumnIndex);
  EXPECT_TRUE(absolute.GetIsAbsolute());
  EXPECT_EQ(absolute.GetOffset(), 5);
  // An origin other than -1 makes the reference relative, with the offset 5 - 2 = 3.
  const Ref relative(5, 2, kMaxColumnIndex);
  EXPECT_FALSE(relative.GetIsAbsolute());
  EXPECT_EQ(relative.GetOffset(), 3);
  EXPECT_TRUE(Ref(Ref::kAllItemsOffset, -1, kMaxColumnIndex).GetIsAllItems());
  EXPECT_LT(Ref::Invalid().ActualValue(1048575), 0);
  Ref moved(2, false);
  moved.Move(3);
  EXPECT_EQ(moved.GetOffset(), 5);
  Ref fixed(2, true);
  fixed.Move(3);
  EXPECT_EQ(fixed.GetOffset(), 2);
}

TEST(CellReferences, FollowInsertionsDeletionsAndMoves) {
  // Two rows inserted at row 4.
  Ref below(10, true), above(3, true);
  // Arguments two to four are the first and last affected index and the new place of the first.
  // The shift is 6 - 4 = 2, so row 10 becomes 12; the result tells whether the reference changed.
  EXPECT_TRUE(below.UpdateReference(0, 4, 5, 6, true, false));
  EXPECT_EQ(below.ActualValue(0), 12);
  EXPECT_FALSE(above.UpdateReference(0, 4, 5, 6, true, false));
  EXPECT_EQ(above.ActualValue(0), 3);
  // A relative reference whose formula moves with it keeps its offset.
  Ref relative(5, false);  // row 15 from anchor 10
  // Formula and target both move by 2, from 10 and 15 to 12 and 17, so the offset 5 still fits and
  // nothing is reported as changed.
  EXPECT_FALSE(relative.UpdateReference(10, 4, 5, 6, true, true));
  EXPECT_EQ(relative.ActualValue(12), 17);

  // Rows 4 and 5 deleted.
  Ref gone(5, true), after(9, true);
  // A new index of -1 means deletion. Row 5 itself is removed and becomes an error, while row 9
  // below moves up by two.
  EXPECT_TRUE(gone.UpdateReference(0, 4, 5, -1, true, false));
  EXPECT_TRUE(gone.GetIsError());
  EXPECT_TRUE(after.UpdateReference(0, 4, 5, -1, true, false));
  EXPECT_EQ(after.ActualValue(0), 7);

  const auto area = [](int32_t first, int32_t last, int32_t index1, int32_t index2,
                       int32_t newIndex1) {
    Ref a(first, true), b(last, true);
    a.UpdateAreaReference(b, 0, index1, index2, newIndex1, true, false);
    return std::make_tuple(a.GetIsError() || b.GetIsError(), a.ActualValue(0), b.ActualValue(0));
  };
  EXPECT_EQ(area(2, 9, 4, 5, -1), std::make_tuple(false, 2, 7));
  EXPECT_EQ(area(4, 5, 4, 5, -1), std::make_tuple(true, -1, -1));
  // The first row is deleted, so the area starts at the first surviving row, old row 6, which now
  // is row 4.
  EXPECT_EQ(area(5, 9, 4, 5, -1), std::make_tuple(false, 4, 7));
  // An area ending inside the deleted rows ends before them.
  EXPECT_EQ(area(2, 4, 4, 6, -1), std::make_tuple(false, 2, 3));
  EXPECT_EQ(area(2, 5, 4, 6, -1), std::make_tuple(false, 2, 3));
  // Insertions inside an area grow it, before it move it.
  EXPECT_EQ(area(2, 9, 4, 5, 6), std::make_tuple(false, 2, 11));
  EXPECT_EQ(area(2, 9, 1, 1, 2), std::make_tuple(false, 3, 10));
  // Nothing to do for all-items or error ends, or a move to the same place.
  Ref all = Ref::AllItems(), other(3, true);
  EXPECT_FALSE(all.UpdateAreaReference(other, 0, 1, 1, 5, true, false));
  // New and old index are equal, so the shift is 0 and row 3 stays, though it lies after row 1.
  EXPECT_FALSE(other.UpdateReference(0, 1, 1, 1, true, false));
}

}  // namespace
}  // namespace qv::sheet
