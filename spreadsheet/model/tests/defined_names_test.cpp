// Defined names: rules, scopes, renames through formulas, "#REF!", names from headers,
// the native record; name tokens and external links; the helper and expressions.
#include <gtest/gtest.h>

#include "core/stream.h"
#include "spreadsheet/formulas/formulas.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/defined_name_helper.h"
#include "spreadsheet/model/defined_names.h"
#include "spreadsheet/model/formula_controller.h"
#include "spreadsheet/model/formula_references.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/values/native_stream.h"

namespace qv::sheet {
namespace {

// Gives each test a workbook with two sheets, so that the same caption can live in the workbook
// and in a sheet. The sheet pointers are plain ones into the book, and a test that deletes a sheet
// must not use its pointer again.
class DefinedNamesTestBook : public ::testing::Test {
 protected:
  void SetUp() override {
    sheet1_ = book_.ActiveSheetAsTable();
    sheet2_ = static_cast<SpreadSheetTableView*>(book_.AddSheet(u"Sheet2"));
  }
  SpreadSheetDefinedNames& Names() { return book_.DefinedNames(); }
  CustomSpreadSheet book_;
  SpreadSheetTableView* sheet1_ = nullptr;
  SpreadSheetTableView* sheet2_ = nullptr;
};

TEST_F(DefinedNamesTestBook, CaptionRulesScopesAndLookup) {
  // A caption may not start with a digit, hold a space, be empty or read as a cell reference.
  // XFD1048576 is the very last cell of a sheet; XFE1, one column further, is no cell and so
  // passes below.
  for (const char16_t* bad : {u"1abc", u"a b", u"A1", u"XFD1048576", u""})
    EXPECT_THROW(Names().Add(bad, u"=1"), SpreadSheetDefinedNameError) << core::U8(bad);
  for (const char16_t* good : {u"_total", u"XFE1", u"Rate"})
    EXPECT_NO_THROW(Names().Add(good, u"=1"));
  // Captions have to be unique within one scope only, so a second "Rate" is fine on a sheet.
  EXPECT_NO_THROW(Names().Add(u"Rate", u"=2", sheet2_));
  try {
    Names().Add(u"rate", u"=3");
    FAIL();
  } catch (const SpreadSheetDefinedNameError& e) {
    // The comparison ignores case, and the message quotes the caption as the caller typed it, not
    // the stored "Rate".
    EXPECT_EQ(core::String(e.Message()), u"Duplicate name \"rate\" is found");
  }
  EXPECT_EQ(Names().GetItemByName(u"RATE", nullptr)->Caption(), u"Rate");
  // Leaving the scope out means the workbook, the same as passing null.
  EXPECT_EQ(Names().IndexOf(u"rate"), Names().IndexOf(u"Rate", nullptr));
  EXPECT_TRUE(Names().Contains(sheet2_));
  EXPECT_FALSE(Names().Contains(sheet1_));
  EXPECT_THROW(Names().Add(u"Bad", u"=(1"), SpreadSheetError);

  SpreadSheetDefinedName* spaced = Names().AddOrSet(u"My Name", u"=Sheet2!A1", sheet2_);
  // The space in the caption puts the quotes around the whole text, sheet name included.
  EXPECT_EQ(spaced->ToString(), u"'Sheet2!My Name'");
  SpreadSheetDefinedName* comment = Names().GetItemByName(u"_total", nullptr);
  comment->SetComment(u"  two\r\nlines\n ");
  // Line breaks turn into single spaces and the ends are trimmed, so a comment is always one line.
  EXPECT_EQ(comment->Comment(), u"two lines");

  // A deleted sheet's names move to the workbook (a duplicate caption may result).
  delete sheet2_;
  // The same object changes its scope, so pointers to the name stay valid after its sheet is gone.
  EXPECT_EQ(Names().GetItemByName(u"My Name", nullptr), spaced);
}

TEST_F(DefinedNamesTestBook, RateOnSheet2VersusTheWorkbooks) {
  Names().Add(u"Rate", u"=10");
  Names().Add(u"Rate", u"=20", sheet2_);
  sheet1_->CreateCell(u"A1")->SetText(u"=Rate*2");
  sheet2_->CreateCell(u"A1")->SetText(u"=Rate*2");
  sheet1_->CreateCell(u"A2")->SetText(u"=Sheet2!Rate");
  // A plain "Rate" takes the name of the formula's own sheet first and then the workbook's. Sheet1
  // has none, so it gets 10 * 2 = 20, while Sheet2 gets 20 * 2 = 40.
  EXPECT_EQ(sheet1_->GetCell(0, 0)->GetAsFloat(), 20);
  EXPECT_EQ(sheet2_->GetCell(0, 0)->GetAsFloat(), 40);
  // This 20 is the value of Sheet2's own name, reached from Sheet1 by the sheet prefix.
  EXPECT_EQ(sheet1_->GetCell(1, 0)->GetAsFloat(), 20);

  // A rename reaches the formulas; removing the name gives #NAME?.
  Names().GetItemByName(u"Rate", nullptr)->SetCaption(u"Tax");
  EXPECT_EQ(sheet1_->GetCell(0, 0)->GetAsFormula()->AsText(), u"=Tax*2");
  EXPECT_EQ(sheet1_->GetCell(0, 0)->GetAsFloat(), 20);
  EXPECT_THROW(Names().GetItemByName(u"Tax", nullptr)->SetCaption(u"9x"),
               SpreadSheetDefinedNameError);
  // A refused rename must leave the name findable under its old caption.
  EXPECT_NE(Names().GetItemByName(u"Tax", nullptr), nullptr);  // indexed again
  book_.BeginUpdate();
  delete Names().GetItemByName(u"Tax", nullptr);
  book_.EndUpdate();
  EXPECT_EQ(sheet1_->GetCell(0, 0)->GetAsError(), SpreadSheetFormulaErrorCode::ecName);
}

TEST_F(DefinedNamesTestBook, ReferencesAreasAndRefError) {
  sheet1_->CreateCell(u"B2")->SetAsFloat(4);
  sheet1_->CreateCell(u"B3")->SetAsFloat(6);
  SpreadSheetDefinedName* data = Names().Add(u"Data", u"Sheet1!$B$2:$B$3");
  // The reference was given without "=" and comes back with it.
  EXPECT_EQ(data->Reference(), u"=Sheet1!$B$2:$B$3");
  EXPECT_TRUE(data->IsCellReference());
  Area area;
  LinkedObject* sheet = nullptr;
  // The area and the sheet are filled in by the call, hence the fatal check before they are read.
  // An area runs left, top, right, bottom from zero, so B2:B3 is {1, 1, 1, 2}.
  ASSERT_TRUE(data->IsCellReference(area, sheet));
  EXPECT_EQ(area, (Area{1, 1, 1, 2}));
  EXPECT_EQ(sheet, sheet1_);
  EXPECT_EQ(SpreadSheetDefinedNameHelper::GetBoundingArea(*data), (Area{1, 1, 1, 2}));
  SpreadSheetDefinedName* found = nullptr;
  EXPECT_TRUE(SpreadSheetDefinedNameHelper::FindByArea(Names(), sheet1_, found, Area{1, 1, 1, 2}));
  EXPECT_EQ(found, data);
  // Unlike Reference(), the built text has no leading "=".
  EXPECT_EQ(SpreadSheetDefinedNameHelper::BuildReference(sheet1_, Area{1, 1, 1, 2}),
            u"Sheet1!$B$2:$B$3");
  EXPECT_FALSE(Names().Add(u"Calc", u"=1+2")->IsCellReference());
  EXPECT_TRUE(SpreadSheetDefinedNameHelper::IsInternalDefinedName(u"_XLNM._FilterDatabase"));

  // A name over cells of a deleted row reads "#REF!".
  sheet1_->CreateCell(u"C1")->SetText(u"=Data");
  // Reports rows 1 and 2 as deleted, with the cells below moving up by two. Both rows of the name
  // lie inside, so nothing is left to point to. The cells themselves aren't touched, because only
  // the references are under test.
  book_.FormulaController().UpdateReferences(sheet1_, Area{0, 1, kMaxColumnIndex, 2},
                                             SpreadSheetFormulaUpdateReferencesMode::urmDelete,
                                             core::Point{0, -2});
  EXPECT_EQ(data->Reference(), u"#REF!");
}

TEST_F(DefinedNamesTestBook, NamesFromHeadersAndTheHelpersSides) {
  sheet1_->CreateCell(u"B1")->SetAsString(u"North");
  sheet1_->CreateCell(u"C1")->SetAsString(u"South 2");
  sheet1_->CreateCell(u"A2")->SetAsString(u"Total");
  const Area area{0, 0, 3, 2};  // A1:D3, D1 empty
  const SpreadSheetHeaderSides sides = SpreadSheetDefinedNameHelper::GetHeaders(sheet1_, area);
  EXPECT_TRUE(HasSide(sides, SpreadSheetHeaderSide::bTop));
  EXPECT_TRUE(HasSide(sides, SpreadSheetHeaderSide::bLeft));
  // Only the top side is asked for, so "Total" in A2 gives no name. A1 and D1 are empty, which
  // leaves B1 and C1, two names.
  Names().AddFromSelection(sheet1_, area, static_cast<uint8_t>(SpreadSheetHeaderSide::bTop));
  EXPECT_EQ(Names().Count(), 2);
  // The header cell itself is left out: the name covers B2:B3 and not B1.
  EXPECT_EQ(Names().GetItemByName(u"North", nullptr)->Reference(), u"=Sheet1!$B$2:$B$3");
  EXPECT_NE(Names().GetItemByName(u"South_2", nullptr), nullptr);

  // A single cell can't be a header and data at once.
  EXPECT_EQ(SpreadSheetDefinedNameHelper::GetHeaders(sheet1_, Area{0, 0, 0, 0}), 0);
  EXPECT_EQ(SpreadSheetDefinedNameHelper::ReplaceIllegalChars(u"Sales 2024", &book_),
            u"Sales_2024");
  sheet2_->CreateCell(u"B2")->SetAsString(u"Total");
  sheet2_->CreateCell(u"A2")->SetAsString(u"North");
  const SpreadSheetHeaderSides bottom =
      SpreadSheetDefinedNameHelper::GetHeaders(sheet2_, Area{0, 0, 2, 1});
  // The texts stand in A2 and B2, the last row of A1:C2. A2 is in the left column as well, but
  // that doesn't make it a left header.
  EXPECT_EQ(bottom, static_cast<uint8_t>(SpreadSheetHeaderSide::bBottom));
}

TEST_F(DefinedNamesTestBook, NativeRecordAndSheetIndexCheck) {
  SpreadSheetDefinedName* name = Names().Add(u"Scoped", u"=Sheet2!A1", sheet2_);
  name->SetComment(u"note");
  core::MemoryStream stream;
  Writer writer(stream);
  name->SaveToStream(writer);
  // The name has to go before the record is read, or its caption would be a duplicate in the same
  // scope.
  delete name;
  stream.SetPosition(0);
  Reader reader(stream);
  SpreadSheetDefinedName* read = Names().AddFromStream(reader);
  EXPECT_EQ(read->Scope(), sheet2_);
  EXPECT_EQ(read->Reference(), u"=Sheet2!A1");
  EXPECT_EQ(read->Comment(), u"note");

  core::MemoryStream bad;
  Writer badWriter(bad);
  badWriter.WriteWideString(u"Far");
  // The sheet index of the record. The book has two sheets, so 7 points to none and the whole
  // record is refused.
  badWriter.WriteInteger(7);
  badWriter.WriteBoolean(false);
  badWriter.WriteWideString(u"");
  bad.SetPosition(0);
  Reader badReader(bad);
  EXPECT_THROW(Names().AddFromStream(badReader), SpreadSheetFormatError);
}

TEST_F(DefinedNamesTestBook, ExternalLinksAndDefaultLinks) {
  book_.ExternalLinks().Add(u"C:/books/one.xlsx");
  book_.ExternalLinks().Add(u"file:///two.xlsx");
  SpreadSheetCell* cell = sheet1_->CreateCell(u"A1");
  cell->SetText(u"=[3]Sheet1!A1");
  // The book has two links, so number 3 has no target and the cell shows a reference error.
  EXPECT_EQ(cell->GetAsError(), SpreadSheetFormulaErrorCode::ecRefErr);
  // Targets are compared without regard to case.
  EXPECT_EQ(book_.ExternalLinks().GetLinkByTarget(u"c:/BOOKS/one.xlsx"),
            book_.ExternalLinks().GetItem(0));
  // In a name's formula a reference without a sheet gets the automatic link.
  sheet2_->SetActive(true);
  // The active sheet supplies the link, which is why Sheet2 is activated first.
  EXPECT_EQ(Names().Add(u"Auto", u"=A1")->Reference(), u"=Sheet2!A1");
}

TEST_F(DefinedNamesTestBook, ExpressionsLeaveTheFormulaListAlone) {
  sheet1_->CreateCell(u"A1")->SetAsFloat(21);
  sheet1_->CreateCell(u"B1")->SetText(u"=A1+1");
  // Evaluating may need a formula for a moment, but none may stay in the controller; the count is
  // compared at the end, after the failing expressions too.
  const int32_t before = book_.FormulaController().Count();
  EXPECT_TRUE(
      core::VariantEquals(book_.EvaluateExpression(u"=A1*2", sheet1_), core::Variant(42.0)));
  // The leading "=" is optional. B1 is 21 + 1 = 22, so the result is 44.
  EXPECT_TRUE(core::VariantEquals(book_.EvaluateExpression(u"B1*2", sheet1_), core::Variant(44.0)));
  // A calculation error and a text that can't be parsed both give null rather than an exception.
  EXPECT_TRUE(book_.EvaluateExpression(u"=1/0", sheet1_).IsNull());
  EXPECT_TRUE(book_.EvaluateExpression(u"=(", sheet1_).IsNull());
  EXPECT_EQ(book_.FormulaController().Count(), before);
}

TEST_F(DefinedNamesTestBook, ReferencesOfAFormulaBeingTyped) {
  SpreadSheetFormulaReferences refs;
  const core::String text = u"=SUM(A1:B2,Sheet2!C3)+Z9";
  refs.Initialize(sheet1_->CreateCell(u"D1"), text);
  // Three references are typed but two are listed: Sheet2!C3 is on another sheet than the cell
  // being edited.
  ASSERT_EQ(refs.Count(), 2);
  EXPECT_EQ(refs.GetItem(0).Area, (Area{0, 0, 1, 1}));
  // PositionInText counts from one. "=SUM(" takes five characters, so A1:B2 is at 6 and substr
  // starts at 5.
  EXPECT_EQ(text.substr(static_cast<size_t>(refs.GetItem(0).PositionInText - 1),
                        static_cast<size_t>(refs.GetItem(0).Length)),
            u"A1:B2");
  EXPECT_EQ(refs.GetItem(1).Area, (Area{25, 8, 25, 8}));
  // An unfinished text still gives its references.
  refs.Initialize(sheet1_->CreateCell(u"D1"), u"=A1+(B2");
  EXPECT_EQ(refs.Count(), 2);
  refs.Initialize(sheet1_->CreateCell(u"D1"), u"A1");
  // Without "=" the text is no formula. Initialize also drops what the call before it had found.
  EXPECT_EQ(refs.Count(), 0);
}

}  // namespace
}  // namespace qv::sheet
