// The parser and the text of token trees: round trips in both reference styles and with
// either list separator, token shapes, parse errors, the limits and hostile texts.
#include <gtest/gtest.h>

#include <random>

#include "spreadsheet/formulas/function_token.h"
#include "spreadsheet/formulas/reference_tokens.h"
#include "spreadsheet/formulas/tests/test_functions.h"
#include "spreadsheet/formulas/tests/test_sheet.h"

namespace qv::sheet {
namespace {

using testing_sheet::TestCellFormula;
using testing_sheet::TestSheet;
using testing_sheet::TestWorkbook;

class FormulaParserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_sheet::RegisterTestFunctions();
    sheet_ = book_.AddSheet(u"Sheet1");
    book_.AddSheet(u"Sheet2");
    book_.AddSheet(u"My Sheet");
  }

  // Parses at the anchor (B2 unless given) and writes back.
  core::String RoundTrip(core::StringView text, int32_t row = 1, int32_t column = 1) {
    SpreadSheetFakeFormula formula(&book_.Controller());
    formula.SetAnchor(row, column);
    book_.Controller().CreateParser()->ParseFormula(text, &formula);
    return formula.AsText();
  }

  std::unique_ptr<SpreadSheetFakeFormula> Parse(core::StringView text) {
    auto formula = std::make_unique<SpreadSheetFakeFormula>(&book_.Controller());
    book_.Controller().CreateParser()->ParseFormula(text, formula.get());
    return formula;
  }

  TestWorkbook book_;
  TestSheet* sheet_ = nullptr;
};

TEST_F(FormulaParserTest, FormulasPrintBackAsWritten) {
  const char16_t* formulas[] = {
      u"=1+2*3",
      u"=(1+2)*3",
      u"=-A1",
      u"=A1%",
      u"=A1:B5 B2:C3",
      u"=\"a\"\"b\"",
      u"={1,2;3,4}",
      u"=SUM(A1:B3)*2",
      u"=IF(A1,,2)",
      u"=Sheet2!A1",
      u"='My Sheet'!A1",
      u"=A:C",
      u"=1:3",
      u"=$A$1+A$1+$A1",
      u"=TRUE",
      u"=#N/A",
      u"=2^-1",
      u"=--A1",
      u"=SUM(1,,2)",
      u"=SUM(1,)",
      u"=A1&\"x\"",
      u"=A1<>B1",
      u"=A1>=B1",
      u"=SUM(Sheet2!A1:B2)",
      u"=UNKNOWNFN(1,2)",
      u"=somename",
      u"=0.25",
      u"=SUM((A1,B1))",
      u"=Sheet1!A1:Sheet2!B2",
      u"=XFD1048576",
      u"=A0",  // a name, as rows count from 1
      u"=SUM($A$0,B0)",
      u"=#REF!",
      u"=SUM($A:$A)",
      u"=-(1+2)",
  };
  for (const char16_t* f : formulas) EXPECT_EQ(RoundTrip(f), f) << core::U8(f);
}

TEST_F(FormulaParserTest, NormalisedForms) {
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"=+A1", u"=A1"},
      {u"= 1 + 2", u"=1+2"},
      {u"=sum(1)", u"=SUM(1)"},
      {u"=SUM (1,2)", u"=SUM(1,2)"},
      {u"=true", u"=TRUE"},
      {u"=-5", u"=-5"},
      {u"=-0", u"=0"},
      {u"=B2:A1", u"=A1:B2"},
      {u"=_xlfn.IFNA(1,2)", u"=IFNA(1,2)"},
      {u"=a1", u"=A1"},
  };
  for (auto [in, out] : cases) EXPECT_EQ(RoundTrip(in), out) << core::U8(in);
}

TEST_F(FormulaParserTest, R1C1AndSemicolonSettings) {
  // A1 texts written in R1C1 against the anchor B2.
  {
    auto f = std::make_unique<SpreadSheetFakeFormula>(&book_.Controller());
    f->SetAnchor(1, 1);
    book_.Controller().CreateParser()->ParseFormula(u"=A1+$C$3+SUM(B:B)", f.get());
    book_.Settings().R1C1Reference = true;
    book_.Settings().RebuildBreakChars();
    EXPECT_EQ(f->AsText(), u"=R[-1]C[-1]+R3C3+SUM(C)");
  }
  const char16_t* r1c1[] = {u"=R1C1+RC[1]", u"=R[-1]C:R[2]C[3]", u"=SUM(R1C1:R2C2)*2"};
  for (const char16_t* f : r1c1) EXPECT_EQ(RoundTrip(f), f) << core::U8(f);
  book_.Settings().R1C1Reference = false;
  book_.Settings().SetListSeparator(u';');
  book_.Settings().SetDecimalSeparator(u',');
  book_.Settings().ArraySeparator = u':';
  book_.Settings().RebuildBreakChars();
  const char16_t* semicolon[] = {u"=SUM(1,5;2)", u"=IF(A1;;2)", u"={1;2}", u"=1,5*2"};
  for (const char16_t* f : semicolon) EXPECT_EQ(RoundTrip(f), f) << core::U8(f);
  // One floating number with a decimal comma.
  auto number = Parse(u"=1,5");
  ASSERT_NE(number->Tokens(), nullptr);
  EXPECT_NE(dynamic_cast<SpreadSheetFormulaFloatValueToken*>(number->Tokens()), nullptr);
}

TEST_F(FormulaParserTest, TokenShapes) {
  // Reverse Polish chains.
  auto f = Parse(u"=1+2*3");
  std::vector<core::String> texts;
  for (auto* t = f->Tokens(); t; t = t->Next()) {
    SpreadSheetFormulaTextStack stack;
    t->BuildText(stack);
    texts.push_back(stack.empty() ? core::String() : stack.back());
  }
  EXPECT_EQ(texts, (std::vector<core::String>{u"1", u"2", u"3", u"*", u"+"}));
  // A union of two constants with the default separators.
  EXPECT_NE(dynamic_cast<SpreadSheetListToken*>(Parse(u"=1,5")->Tokens()), nullptr);
  EXPECT_NE(dynamic_cast<SpreadSheetFormulaAreaReferenceToken*>(Parse(u"=A1:B2")->Tokens()),
            nullptr);
  auto column = Parse(u"=A:C");
  auto* area = dynamic_cast<SpreadSheetFormulaAreaReferenceToken*>(column->Tokens());
  ASSERT_NE(area, nullptr);
  EXPECT_TRUE(area->Row().GetIsAllItems());
  auto rows = Parse(u"=1:3");
  area = dynamic_cast<SpreadSheetFormulaAreaReferenceToken*>(rows->Tokens());
  ASSERT_NE(area, nullptr);
  EXPECT_TRUE(area->Column().GetIsAllItems());
  EXPECT_NE(dynamic_cast<SpreadSheetFormula3DReferenceToken*>(Parse(u"=Sheet1!A1")->Tokens()),
            nullptr);
  // An unknown sheet links to the invalid object.
  auto unknown = Parse(u"=Nowhere!A1");
  auto* ref = dynamic_cast<SpreadSheetFormula3DReferenceToken*>(unknown->Tokens());
  ASSERT_NE(ref, nullptr);
  EXPECT_TRUE(SpreadSheetInvalidObject::IsInvalid(ref->Link()->Data()));
  EXPECT_NE(dynamic_cast<SpreadSheetFormulaUnknownNameToken*>(Parse(u"=A")->Tokens()), nullptr);
  EXPECT_NE(dynamic_cast<SpreadSheetFormulaUnknownNameToken*>(Parse(u"=XFD")->Tokens()), nullptr);
  EXPECT_NE(dynamic_cast<SpreadSheetFormulaStringValueToken*>(Parse(u"='abc'")->Tokens()), nullptr);
  EXPECT_EQ(
      static_cast<SpreadSheetFormulaStringValueToken*>(Parse(u"=\"a\"\"\"\"b\"")->Tokens())->Text(),
      u"a\"\"b");
  EXPECT_NE(dynamic_cast<SpreadSheetFormulaUnknownFunctionToken*>(Parse(u"=TRUE()")->Tokens()),
            nullptr);
  auto minus = Parse(u"=-5");
  auto* integer = dynamic_cast<SpreadSheetFormulaIntegerValueToken*>(minus->Tokens());
  ASSERT_NE(integer, nullptr);
  EXPECT_EQ(integer->Value(), -5);
  EXPECT_EQ(minus->Tokens()->Next(), nullptr);
  // The call of an unregistered name behind the prefix keeps the name as written.
  EXPECT_EQ(RoundTrip(u"=_xlfn.NOSUCH(1)"), u"=_xlfn.NOSUCH(1)");
  // FindToken inside the second argument finds the reference.
  auto call = Parse(u"=SUM(A1,B2)");
  auto* found = SpreadSheetFormulaToken::FindToken(9, call->Tokens());
  ASSERT_NE(found, nullptr);
  EXPECT_NE(dynamic_cast<SpreadSheetFormulaReferenceToken*>(found), nullptr);
}

// A copy prints as its source and outlives it; its tokens, made together, are freed one by
// one as edits take them, in any order, or all at once.
TEST_F(FormulaParserTest, CopiesOfChainsLiveApartFromTheirSource) {
  for (const char16_t* text : {u"=A1*D1+B1", u"=SUM(A1:B2,ABS(C3-1),\"x\")&(Sheet2!A1)",
                               u"=-(1.5+TRUE)*#N/A", u"=Sheet2!A1:B3"}) {
    SCOPED_TRACE(core::U8(text));
    auto source = Parse(text);
    const core::String written = source->AsText();
    SpreadSheetFakeFormula whole(&book_.Controller());
    whole.SetTokens(SpreadSheetFormulaToken::CopyChain(source->Tokens()));
    SpreadSheetFormulaToken* edited = SpreadSheetFormulaToken::CopyChain(source->Tokens());
    ASSERT_NE(edited, nullptr);
    source.reset();
    EXPECT_EQ(whole.AsText(), written);
    // The last token goes and a constant takes the first one's place.
    SpreadSheetFormulaToken* last = edited->LastSibling();
    if (last != edited) SpreadSheetFormulaToken::Remove(edited, last);
    SpreadSheetFormulaToken::Replace(edited, edited, new SpreadSheetFormulaIntegerValueToken(7));
    SpreadSheetFakeFormula part(&book_.Controller());
    part.SetTokens(edited);
    EXPECT_NE(part.AsText().find(u'7'), core::String::npos);
  }
  // A kind not copied gives no copy.
  EXPECT_EQ(SpreadSheetFormulaToken::CopyChain(Parse(u"={1,2}")->Tokens()), nullptr);
}

// Two texts share a relative form only where they parse into the same tokens at their
// anchors: the same references as offsets, nothing else different.
TEST_F(FormulaParserTest, RelativeFormsMatchOnlyTheSameFormulaElsewhere) {
  struct BracketedParser : SpreadSheetCustomFormulaParser {
    BracketedParser() { relativeReferenceForm_ = SpreadSheetRelativeReferenceForm::Bracketed; }
  };
  struct Case {
    bool Bracketed;
    const char16_t* A;
    int32_t RowA, ColumnA;
    const char16_t* B;
    int32_t RowB, ColumnB;
    bool Same;
  };
  const Case cases[] = {
      {false, u"=A5*D5+B5", 4, 5, u"=A6*D6+B6", 5, 5, true},
      {false, u"=SUM($A$1:A5)", 4, 0, u"=SUM($A$1:A6)", 5, 0, true},
      {false, u"=Sheet2!B5+'My Sheet'!C5", 4, 1, u"=Sheet2!B6+'My Sheet'!C6", 5, 1, true},
      {false, u"=B5", 4, 0, u"=C5", 4, 1, true},
      {false, u"=a5", 4, 0, u"=A6", 5, 0, true},
      {false, u"=$A5+A$1", 4, 0, u"=$A6+A$1", 5, 0, true},
      {false, u"=A9+1", 8, 0, u"=A10+1", 9, 0, false},  // source positions differ
      {false, u"=A$5", 4, 0, u"=A$6", 5, 0, false},
      {false, u"=$A5", 4, 0, u"=$A5", 4, 1, true},
      {false, u"=\"A5\"", 4, 0, u"=\"A6\"", 5, 0, false},
      {false, u"=LOG10(2)", 9, 0, u"=LOG11(2)", 10, 0, false},
      {false, u"=A5!B1", 4, 0, u"=A6!B2", 5, 0, false},
      {false, u"=A5:B5!C1", 4, 0, u"=A6:B6!C2", 5, 0, false},
      {false, u"=SUM(1:3)", 0, 0, u"=SUM(2:4)", 1, 0, true},  // whole rows are relative
      {false, u"=SUM(1:3)", 0, 0, u"=SUM(1:3)", 2, 0, false},
      {false, u"=SUM(A:C)", 0, 0, u"=SUM(B:D)", 0, 1, true},
      {false, u"=SUM(A:C)", 0, 0, u"=SUM(A:C)", 0, 1, false},
      {false, u"=SUM($A:$C)", 0, 0, u"=SUM($A:$C)", 0, 1, true},
      {false, u"=SUM($1:3)", 0, 0, u"=SUM($1:4)", 1, 0, true},
      {false, u"={1;2:3;4}", 0, 0, u"={1;3:4;4}", 1, 0, false},  // constants as written
      {true, u"of:=[.A5]*[.B5]", 4, 0, u"of:=[.A6]*[.B6]", 5, 0, true},
      {true, u"of:=[$Sheet1.A5:.B5]", 4, 0, u"of:=[$Sheet1.A6:.B6]", 5, 0, true},
      {true, u"of:=[.A$5]", 4, 0, u"of:=[.A$6]", 5, 0, false},
      {true, u"of:=['A5'.B5]", 4, 0, u"of:=['A6'.B6]", 5, 0, false},
  };
  SpreadSheetCustomFormulaParser words;
  BracketedParser bracketed;
  for (const Case& c : cases) {
    SCOPED_TRACE(core::U8(c.A) + " / " + core::U8(c.B));
    const SpreadSheetCustomFormulaParser& parser = c.Bracketed ? bracketed : words;
    core::String a, b;
    SpreadSheetCustomFormulaParser::RelativeRows rows;
    ASSERT_TRUE(SpreadSheetCustomFormulaParser::RelativeFormKey(parser.KeyForm(), c.A, c.RowA,
                                                                c.ColumnA, a, &rows));
    ASSERT_TRUE(SpreadSheetCustomFormulaParser::RelativeFormKey(parser.KeyForm(), c.B, c.RowB,
                                                                c.ColumnB, b));
    EXPECT_EQ(a == b, c.Same);
    // A key told from the keyed text alone is the key itself.
    if (SpreadSheetCustomFormulaParser::HasKeyOf(parser.KeyForm(), c.B, c.RowB, c.ColumnB, c.A,
                                                 c.ColumnA, rows))
      EXPECT_TRUE(c.Same);
  }
  // Down a column of like formulas, each text has the keyed one's key without making it,
  // where nothing but relative cell rows differ.
  struct Column {
    bool Bracketed;
    const char16_t* Keyed;
    int32_t KeyedRow;
    const char16_t* Text;
    int32_t Row;
    bool Told;
  };
  const Column column[] = {
      {false, u"=A5*D5+B5", 4, u"=A7*D7+B7", 6, true},
      {false, u"=SUM($A$1:A5)*$B5+C$2", 4, u"=SUM($A$1:A6)*$B6+C$2", 5, true},
      {false, u"=Sheet2!B5+'Sheet 5'!C5", 4, u"=Sheet2!B6+'Sheet 5'!C6", 5, true},
      {true, u"of:=[.A5]*[.D5]+[$Sheet2.B5]", 4, u"of:=[.A6]*[.D6]+[$Sheet2.B6]", 5, true},
      {false, u"=A5+\"5\"", 4, u"=A6+\"6\"", 5, false},  // a text's digits are no row
      {false, u"=A5+5", 4, u"=A6+6", 5, false},
      {false, u"=A9+1", 8, u"=A10+1", 9, false},  // more digits
      {false, u"=A5+B5", 4, u"=A6+B7", 5, false},
      {false, u"=a5", 4, u"=A6", 5, false},
      {false, u"=SUM(1:3)", 0, u"=SUM(1:3)", 2, false},  // a whole row's offset changed
      {false, u"=A1+SUM(1:3)", 0, u"=A2+SUM(2:4)", 1, false},
  };
  for (const Column& c : column) {
    SCOPED_TRACE(core::U8(c.Keyed) + " / " + core::U8(c.Text));
    const SpreadSheetCustomFormulaParser& parser = c.Bracketed ? bracketed : words;
    core::String keyed, key;
    SpreadSheetCustomFormulaParser::RelativeRows rows;
    ASSERT_TRUE(SpreadSheetCustomFormulaParser::RelativeFormKey(parser.KeyForm(), c.Keyed,
                                                                c.KeyedRow, 2, keyed, &rows));
    ASSERT_TRUE(
        SpreadSheetCustomFormulaParser::RelativeFormKey(parser.KeyForm(), c.Text, c.Row, 2, key));
    EXPECT_EQ(SpreadSheetCustomFormulaParser::HasKeyOf(parser.KeyForm(), c.Text, c.Row, 2, c.Keyed,
                                                       2, rows),
              c.Told);
    if (c.Told) {
      EXPECT_EQ(key, keyed);
      // Another column's relative columns differ.
      EXPECT_FALSE(SpreadSheetCustomFormulaParser::HasKeyOf(parser.KeyForm(), c.Text, c.Row, 3,
                                                            c.Keyed, 2, rows));
    }
  }
  // No form where references are not A1, the text holds the marker the form uses, a row
  // or column beside a colon is no end of a range of rows or columns, or a cell lies past
  // the sheet's edge or has a parenthesis after a sheet's name (either may still read as
  // a reference relative to the anchor).
  core::String key;
  for (const char16_t* text : {u"=A\x01", u"=A:3", u"=A1:3", u"=X.1:3", u"=X.A5", u"=A5 (B1)",
                               u"=T[A5]", u"=T[[#This Row],[Amount]]", u"=[]A1", u"=XFE5",
                               u"=A1048577", u"=$t$7483647+1", u"=X!A1(1):", u"=X!XFE1(1)"})
    EXPECT_FALSE(SpreadSheetCustomFormulaParser::RelativeFormKey(words.KeyForm(), text, 0, 0, key))
        << core::U8(text);
  for (const char16_t* text : {u"of:=SUM([.A:.C])", u"of:=A5", u"of:=[Q1.A5]", u"of:=[.XFE5]"})
    EXPECT_FALSE(
        SpreadSheetCustomFormulaParser::RelativeFormKey(bracketed.KeyForm(), text, 0, 0, key))
        << core::U8(text);
  EXPECT_TRUE(SpreadSheetCustomFormulaParser::RelativeFormKey(bracketed.KeyForm(),
                                                              u"of:=SUM([.$A:.$C])", 0, 0, key));
  SpreadSheetCustomFormulaParser r1c1;
  r1c1.FormatSettings().R1C1Reference = true;
  EXPECT_FALSE(SpreadSheetCustomFormulaParser::RelativeFormKey(r1c1.KeyForm(), u"=RC5", 4, 0, key));
}

TEST_F(FormulaParserTest, ParseErrorsAreRecorded) {
  const std::pair<const char16_t*, FormulaError> cases[] = {
      {u"=\"abc", FormulaError::ecNone},    {u"=SUM(1", FormulaError::ecNone},
      {u"={1,2", FormulaError::ecNone},     {u"=%5", FormulaError::ecNone},
      {u"=1 2", FormulaError::ecNone},      {u"=[0]Sheet1!A1", FormulaError::ecName},
      {u"=SUM(1 2)", FormulaError::ecNone}, {u"=)", FormulaError::ecName},
      {u"=1+", FormulaError::ecNone},       {u"=[1", FormulaError::ecName},
  };
  for (auto [text, code] : cases) {
    auto f = Parse(text);
    EXPECT_EQ(f->Tokens(), nullptr) << core::U8(text);
    EXPECT_NE(f->ErrorIndex(), 0) << core::U8(text);
    EXPECT_EQ(f->ErrorCode(), code) << core::U8(text);
    EXPECT_EQ(f->AsText(), text);
  }
  // Without the prefix nothing happens.
  SpreadSheetFakeFormula formula(&book_.Controller());
  formula.SetSourceText(u"kept");
  EXPECT_FALSE(book_.Controller().CreateParser()->ParseFormula(u"1+2", &formula));
  EXPECT_EQ(formula.SourceText(), u"kept");
}

TEST_F(FormulaParserTest, HostileTextsFailWithoutCrashing) {
  const core::String texts[] = {
      u"=" + core::String(100000, u'('),
      u"=" + core::String(8000, u'('),
      u"=" + core::String(3000, u'{'),
      u"=\"" + core::String(5000, u'a'),
      u"='" + core::String(10, u'a'),
      u"=" + core::String(4000, u'-') + u"1",
      u"=SUM(" + core::String(60, u'(') + u"1" + core::String(60, u')') + u")",
  };
  for (const core::String& text : texts) {
    auto f = Parse(text);
    if (f->Tokens()) {
      // Parsed: the limits still decide.
      EXPECT_NO_FATAL_FAILURE({
        try {
          f->Validate();
        } catch (const SpreadSheetFormulaIsTooLongError&) {
        }
      });
    } else {
      EXPECT_NE(f->ErrorIndex(), 0);
    }
  }
  // A deep nesting fails as the limits would.
  auto deep = Parse(u"=" + core::String(100, u'(') + u"1" + core::String(100, u')'));
  EXPECT_EQ(deep->Tokens(), nullptr);
  EXPECT_THROW(deep->Validate(), SpreadSheetFormulaIsTooLongError);
  // Random texts of formula characters.
  std::mt19937 random(7);
  const core::String alphabet = u"=+-*/^&<>(){}[]!:;,.\"'$#% AB12eE_xlfn";
  for (int i = 0; i < 3000; ++i) {
    core::String text = u"=";
    const int length = 1 + static_cast<int>(random() % 40);
    for (int j = 0; j < length; ++j) text.push_back(alphabet[random() % alphabet.size()]);
    auto f = Parse(text);
    if (f->Tokens()) f->AsText();
  }
}

TEST_F(FormulaParserTest, LimitsAtTheirEdges) {
  const auto validates = [this](const core::String& text) {
    auto f = Parse(text);
    try {
      f->Validate();
      return f->Tokens() != nullptr;
    } catch (const SpreadSheetFormulaIsTooLongError& e) {
      EXPECT_EQ(e.Message(), text);
      return false;
    }
  };
  // Text length: "=1+1+..." padded to exactly 8192 and 8193 characters with blanks.
  core::String exact = u"=1" + core::String(8190, u' ');
  ASSERT_EQ(exact.size(), 8192u);
  EXPECT_TRUE(validates(exact));
  EXPECT_FALSE(validates(exact + u" "));
  // Reference tokens: SUM calls of 254 arguments each, 2048 and 2049 references in all.
  const auto references = [](int count) {
    core::String text = u"=";
    int written = 0;
    while (written < count) {
      if (written > 0) text += u"+";
      text += u"SUM(";
      for (int i = 0; i < 200 && written < count; ++i, ++written) {
        if (i > 0) text += u",";
        text += u"A1";
      }
      text += u")";
    }
    return text;
  };
  EXPECT_TRUE(validates(references(2048)));
  EXPECT_FALSE(validates(references(2049)));
  // Arguments of one call.
  const auto arguments = [](int count) {
    core::String text = u"=SUM(1";
    for (int i = 1; i < count; ++i) text += u",1";
    return text + u")";
  };
  EXPECT_TRUE(validates(arguments(254)));
  EXPECT_FALSE(validates(arguments(255)));
  // Depth: each parenthesis puts its content one level lower.
  const auto nested = [](int count) {
    return u"=" + core::String(count, u'(') + u"1" + core::String(count, u')');
  };
  EXPECT_TRUE(validates(nested(63)));
  EXPECT_FALSE(validates(nested(64)));
}

TEST_F(FormulaParserTest, XlfnPrefixOnlyWhileWriting) {
  auto f = Parse(u"=IFNA(1,2)");
  EXPECT_EQ(f->AsText(), u"=IFNA(1,2)");
  book_.Controller().Writing = true;
  EXPECT_EQ(f->AsText(), u"=_xlfn.IFNA(1,2)");
  book_.Controller().Writing = false;
}

TEST_F(FormulaParserTest, ReferenceHelpers) {
  LinkedObject* sheet = nullptr;
  Area area;
  EXPECT_TRUE(TryParseReference(u"Sheet2!B3", &book_.Controller(), sheet, area));
  EXPECT_EQ(sheet, book_.FindSheet(u"Sheet2"));
  EXPECT_EQ(area, (Area{1, 2, 1, 2}));
  EXPECT_FALSE(TryParseReference(u"  ", &book_.Controller(), sheet, area));
  EXPECT_TRUE(TryParseReference(u"A1+1", &book_.Controller(), sheet, area));
  EXPECT_EQ(area, (Area{0, 0, 0, 0}));
  std::unique_ptr<SpreadSheetCustomFormula> formula =
      std::make_unique<SpreadSheetFakeFormula>(&book_.Controller());
  EXPECT_THROW(ParseFormulaOrRaise(u"SUM(", formula), SpreadSheetError);
  EXPECT_EQ(formula, nullptr);
  formula = std::make_unique<SpreadSheetFakeFormula>(&book_.Controller());
  ParseFormulaOrRaise(u" 1+2 ", formula);
  EXPECT_EQ(formula->AsText(), u"=1+2");
  EXPECT_EQ(RemoveFormulaPrefix(u"=A1"), u"A1");
  EXPECT_EQ(AddFormulaPrefix(u"A1"), u"=A1");
  EXPECT_EQ(AddFormulaPrefix(u""), u"");
}

}  // namespace
}  // namespace qv::sheet
