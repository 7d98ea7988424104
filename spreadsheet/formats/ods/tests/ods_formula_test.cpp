// OpenFormula texts and the engine texts they convert to.
#include <gtest/gtest.h>

#include "core/strings.h"
#include "spreadsheet/formats/ods/ods_formula.h"
#include "spreadsheet/model/defined_names.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"

namespace qv::sheet {
namespace {

// Converts OpenFormula texts against a small workbook and compares the engine texts exactly. The
// fixture gives every test that uses it a new book with two captioned sheets, because sheet names
// in a formula resolve against those captions. A conversion that works gives a text starting with
// "=", one that fails gives an empty text, and a reference to another file also leaves a link in
// the book. The last two tests need no book: they call the parameter splitter and the removal of
// name prefixes directly.
class OdsFormulaBook : public ::testing::Test {
 protected:
  void SetUp() override {
    while (book.SheetCount() < 2) book.AddSheet();
    book.Sheets(0)->SetCaption(u"Data");
    book.Sheets(1)->SetCaption(u"My Sheet");
  }
  CustomSpreadSheet book;
};

TEST_F(OdsFormulaBook, ConvertsToEngineText) {
  struct Case {
    const char16_t* Source;
    const char16_t* Expected;
  };
  // Relative and absolute addresses alike come out absolute, so [.A1] and [.$A$1] both give $A$1.
  // Sheet names match without regard to case and take the caption's spelling, as data.B3 shows. An
  // unknown sheet still converts, to #REF!, unlike the failures in the next test.
  const Case cases[] = {
      {u"of:=[.A1]", u"=$A$1"},
      {u"of:=[.$A$1]+[.A$1]+[.$A1]", u"=$A$1+$A$1+$A$1"},
      {u"of:=SUM([.A1:.B2])", u"=SUM($A$1:$B$2)"},
      {u"of:=[$Data.B3]*2", u"=Data!$B$3*2"},
      {u"of:=[data.B3]", u"=Data!$B$3"},
      {u"of:=['My Sheet'.C4]", u"='My Sheet'!$C$4"},
      {u"of:=SUM([$'My Sheet'.A1:.A3];1.5)", u"=SUM('My Sheet'!$A$1:$A$3,1.5)"},
      {u"of:=[$Missing.A1]", u"=#REF!"},
      {u"oooc:=[.B2]", u"=$B$2"},
      {u"msoxl:=[.C3]&\"x\"", u"=$C$3&\"x\""},
      {u"of:=[.A1:.]", u"=$A$1"},
      {u"of:=SUM(([.A1]~[.B2:.C3]))", u"=SUM(($A$1,$B$2:$C$3))"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SpreadSheetODSFormula::Convert(&book, c.Source), c.Expected) << core::U8(c.Source);
}

TEST_F(OdsFormulaBook, FailuresGiveEmptyText) {
  for (const char16_t* text : {
           u"OF:=[.A1]",                 // the prefix is case-sensitive
           u"=[.A1]",                    // no namespace prefix
           u"of:=['file.ods'#Data.A1]",  // "#" without "$"
           u"of:=[Data A1]",             // no "." before the cell
           u"of:=['Data.A1]",            // no closing quote
           u"of:=SUM([.A1]",             // the engine's own grammar
           u"of:=[.A1",                  // no closing bracket
       })
    EXPECT_EQ(SpreadSheetODSFormula::Convert(&book, text), u"") << core::U8(text);
  // A text that fails must leave no link behind, even the one that names file.ods.
  EXPECT_EQ(book.ExternalLinks().Count(), 0);
}

TEST_F(OdsFormulaBook, ExternalFileReferenceAddsOneLink) {
  const core::String text = SpreadSheetODSFormula::Convert(
      &book, u"of:=['file:///b.ods'#$Data.A1]+['file:///b.ods'#$Data.A2]");
  EXPECT_FALSE(text.empty());
  // Both references name b.ods, so the second must reuse the link that the first one added.
  ASSERT_EQ(book.ExternalLinks().Count(), 1);
  EXPECT_EQ(book.ExternalLinks().GetItem(0)->Target(), u"file:///b.ods");
}

TEST_F(OdsFormulaBook, TildeSplitsNamesIntoAUnion) {
  book.DefinedNames().Add(u"Name1", u"=Data!$A$1");
  book.DefinedNames().Add(u"Name2", u"=Data!$B$2:$C$3");
  // The inner parentheses stay in the result: there the comma joins areas, while directly inside
  // SUM it would separate arguments.
  EXPECT_EQ(SpreadSheetODSFormula::Convert(&book, u"of:=SUM((Name1~Name2))"),
            u"=SUM((Name1,Name2))");
  EXPECT_EQ(SpreadSheetODSFormula::Convert(&book, u"of:=SUM((Name1~[.D4]))"),
            u"=SUM((Name1,$D$4))");
}

TEST(OdsFormulaParams, SplitsAtTopLevelCommas) {
  // Commas inside quotes, parentheses or braces do not split, and the space before i is kept.
  const std::vector<core::String> parts =
      SpreadSheetODSFormulaParser::ExtractParams(u"a,\"b,c\",'d,e',f(g,h),{1,2}, i");
  const std::vector<core::String> expected = {u"a",      u"\"b,c\"", u"'d,e'",
                                              u"f(g,h)", u"{1,2}",   u" i"};
  EXPECT_EQ(parts, expected);
  // A comma at the end yields a last, empty parameter.
  EXPECT_EQ(SpreadSheetODSFormulaParser::ExtractParams(u"x,"),
            (std::vector<core::String>{u"x", u""}));
}

TEST(OdsFormulaNames, DollarPrefixesOfNamesComeOff) {
  // The $$ goes only outside string literals and brackets. Quotes go with it around Rate, but a
  // name with a space keeps both.
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"of:=$$Rate*2", u"of:=Rate*2"},
      {u"of:=$$'Rate'+[.$A$1]", u"of:=Rate+[.$A$1]"},
      {u"of:=\"$$Rate\"&['$$Sheet'.A1]", u"of:=\"$$Rate\"&['$$Sheet'.A1]"},
      {u"of:=$$'two words'", u"of:=$$'two words'"},
      {u"of:=SUM([.A1:.A2])", u"of:=SUM([.A1:.A2])"},
  };
  for (const auto& [in, out] : cases)
    EXPECT_EQ(SpreadSheetODSFormula::WithoutNamePrefixes(in), out) << core::U8(in);
}

}  // namespace
}  // namespace qv::sheet
