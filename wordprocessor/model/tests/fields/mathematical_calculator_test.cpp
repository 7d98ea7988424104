// The expression calculator of the \* number keywords: values, priorities and the errors.
#include <gtest/gtest.h>

#include "core/exception.h"
#include "wordprocessor/model/fields/general_field_formatter.h"
#include "wordprocessor/model/fields/mathematical_calculator.h"

namespace qv::wp {
namespace {

using core::String;

// Checks the expression calculator from text to number and from text to postfix tokens. Most cases
// run through Calc, which turns a value or a thrown error into one string, so values and failures
// can share the same kind of table. The parser is also tested alone, where the token order shows
// how operators bind without any arithmetic. The last test goes through GeneralFieldFormatter,
// which evaluates an expression before applying its keyword.
constexpr uint32_t kCalcEnglish = 1033;
constexpr uint32_t kCalcGerman = 1031;  // decimal comma

// The value as text, or "!" and the error's message.
String Calc(const String& notation, uint32_t lcid = kCalcEnglish) {
  MathematicalCalculator calculator;
  try {
    const double value = calculator.Calculate(notation, CultureInfo(lcid));
    // Written in English whatever lcid was used for parsing, so expected values keep one notation.
    return CultureInfo(kCalcEnglish).FloatToText(value);
  } catch (const core::Exception& e) {
    return u"!" + e.Message();
  }
}

// The first mark is the one Calc adds and the second belongs to the message itself. The "Syntax
// Error" messages have no mark of their own, so they appear with one.
constexpr const char16_t* kCalcEnd = u"!!Unexpected end of formula.";
constexpr const char16_t* kCalcMissing = u"!!Missing operator.";

TEST(MathematicalCalculatorTest, ValuesFollowPrioritiesAndAssociation) {
  struct Case {
    const char16_t* notation;
    const char16_t* expected;
  };
  // A leading minus binds tighter than the power: -2^2 is (-2)^2 = 4. Powers group from the right,
  // 2^3^2 = 2^9 = 512, while subtraction and division group from the left, 12/4/3 = 3/3 = 1. Blank
  // input counts as 0 rather than as an error.
  const Case cases[] = {
      {u"2+3*4", u"14"},
      {u"(2+3)*4", u"20"},
      {u"  7  ", u"7"},
      {u"", u"0"},
      {u" \t\r\n", u"0"},
      {u"0/1", u"0"},
      {u"2^3^2", u"512"},
      {u"-2^2", u"4"},
      {u"2^-1", u"0.5"},
      {u"2*-3", u"-6"},
      {u"--3", u"3"},
      {u"50%", u"0.5"},
      {u"50%*2", u"1"},
      {u"10-2-3", u"5"},
      {u"12/4/3", u"1"},
      {u"(12.5 + 7.5) * 3", u"60"},
      {u"2^10", u"1024"},
      {u"((1+2)*(3+4))", u"21"},
      {u"-(2+3)", u"-5"},
      {u".5+1", u"1.5"},
      {u"2^0.5*2^0.5", u"2"},
      {u"5 <", u"5"},
      {u"7\u2003+\u20021", u"8"},
      {u"1 - -1", u"2"},
  };
  for (const Case& c : cases) EXPECT_EQ(Calc(c.notation), c.expected) << core::U8(c.notation);
}

TEST(MathematicalCalculatorTest, ErrorsCarryTheirMessages) {
  struct Case {
    const char16_t* notation;
    String expected;
  };
  const Case cases[] = {
      {u"2 3", kCalcMissing},
      {u"(2) 3", kCalcMissing},
      {u"2+", kCalcEnd},
      {u"(2", kCalcEnd},
      {u"2)", kCalcEnd},
      {u"-", kCalcEnd},
      {u"1/0", u"!!Zero divide."},
      {u"1/(2-2)", u"!!Zero divide."},
      {u"50%%", u"!Syntax Error, %."},
      {u"2 ** 3", u"!Syntax Error, *."},
      {u"2(3)", u"!Syntax Error, (."},
      {u"3<4", u"!Syntax Error, <."},
      {u"a+1", u"!Syntax Error, a."},
      {u"1+x", u"!Syntax Error, x."},
      {u"+1", u"!Syntax Error, +."},
      {u"1.2.3", u"!'1.2.3' is not a valid floating point value"},
      {u".", u"!'.' is not a valid floating point value"},
      {u"1,000", u"!Syntax Error, ,."},  // no group separators
      {u"1e5", u"!Syntax Error, e."},    // nor exponents
  };
  for (const Case& c : cases) EXPECT_EQ(Calc(c.notation), c.expected) << core::U8(c.notation);
}

TEST(MathematicalCalculatorTest, NumbersUseTheCulturesDecimalSeparator) {
  EXPECT_EQ(Calc(u"1,5*2", kCalcGerman), u"3");
  // The last dot ends the message; the one before it is the rejected character.
  EXPECT_EQ(Calc(u"1.5*2", kCalcGerman), u"!Syntax Error, ..");
  EXPECT_EQ(Calc(u"1,5*2", kCalcEnglish), u"!Syntax Error, ,.");
}

TEST(MathematicalCalculatorTest, TheParserGivesPostfixOrder) {
  const auto text = [](const MathTokenList& tokens) {
    String result;
    for (const auto& token : tokens) result += token->ToString() + u"; ";
    return result;
  };
  // The percentage applies before the sign and the sign before the product: 3% = 0.03, then -0.03,
  // then 2*-0.03 = -0.06, then 1-0.06 = 0.94.
  EXPECT_EQ(text(MathematicalCalculator::ParseInfixNotation(u"1+2*-3%", CultureInfo(kCalcEnglish))),
            u"Constant: 1; Constant: 2; Constant: 3; Percentage; Negation; Multiplication; "
            u"Addition; ");
  // Two Power tokens in a row mean that 3^4 is taken first and its result is the exponent of 2.
  EXPECT_EQ(
      text(MathematicalCalculator::ParseInfixNotation(u"(1-2)/2^3^4", CultureInfo(kCalcEnglish))),
      u"Constant: 1; Constant: 2; Subtraction; Constant: 2; Constant: 3; Constant: 4; "
      u"Power; Power; Division; ");
}

// A number keyword given an expression formats the expression's value.
TEST(MathematicalCalculatorTest, TheGeneralFormatterFormatsTheValueOfAnExpression) {
  GeneralFieldFormatter formatter{CultureInfo(kCalcEnglish)};
  EXPECT_EQ(formatter.Format(core::Variant(String(u"2+3")), u"2+3", u"ROMAN"), u"V");
  // An expression that fails to evaluate comes back as its own text, with no error and no keyword
  // applied.
  EXPECT_EQ(formatter.Format(core::Variant(String(u"2+")), u"2+", u"ROMAN"), u"2+");
}

}  // namespace
}  // namespace qv::wp
