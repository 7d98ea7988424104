// The \* keywords: the case of a keyword's first letter, the number keywords with their
// ranges and rounding, the fall-back to the field's text, the string keywords on the text
// and the document-model keywords on a result story.
#include <gtest/gtest.h>

#include <exception>

#include "core/exception.h"
#include "platform/text/locale_format.h"
#include "wordprocessor/model/fields/general_field_formatter.h"
#include "wordprocessor/model/tests/story_fixtures.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {
namespace {

using core::String;
using core::Variant;

class GeneralFieldFormatterTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::text::SetUserLocaleId(1033); }
  void TearDown() override { platform::text::SetUserLocaleId(0); }

  // The text, or the error's message after "!".
  static String Run(const Variant& value, const String& text, const String& keyword) {
    GeneralFieldFormatter formatter;
    try {
      return formatter.Format(value, text, keyword);
    } catch (const core::Exception& e) {
      return u"!" + e.Message();
    }
  }
};

constexpr const char16_t* kNumericError = u"!Error: number cannot be represented in the specified format.";

TEST_F(GeneralFieldFormatterTest, NumberKeywords) {
  struct Case {
    double value;
    const char16_t* keyword;
    String expected;
  };
  const Case cases[] = {
      {14, u"Arabic", u"14"},
      {14, u"ARABIC", u"14"},
      {14, u"arabic", u"14"},
      {2.5, u"arabic", u"2"},
      {3.5, u"arabic", u"4"},
      {-2.5, u"arabic", u"-2"},
      {14, u"Roman", u"XIV"},
      {14, u"ROMAN", u"XIV"},
      {14, u"roman", u"xiv"},
      {14, u"rOMAN", u"xiv"},
      {0, u"ROMAN", u""},
      {0, u"ALPHABETIC", u""},
      {28, u"ALPHABETIC", u"BB"},
      {28, u"alphabetic", u"bb"},
      {781, u"ALPHABETIC", kNumericError},
      {7, u"arabicdash", u"- 7 -"},
      {21, u"cardtext", u"twenty-one"},
      {1000000, u"cardtext", kNumericError},
      {2, u"ordtext", u"second"},
      {22, u"Ordinal", u"22nd"},
      {12.5, u"dollartext", u"twelve and 50/100"},
      {999999.99, u"dollartext", u"nine hundred ninety-nine thousand nine hundred ninety-nine and 99/100"},
      {1000000, u"dollartext", kNumericError},
      {-1, u"dollartext", kNumericError},
      {5, u"circlenum", u"\u2464"},
      {21, u"circlenum", u"21"},
      {0, u"circlenum", u"0"},
      {-0.2, u"circlenum", kNumericError},
      {20, u"gb1", u"\u249B"},
      {1, u"gb2", u"\u2474"},
      {11, u"gb3", u"11"},
      {5, u"gb3", u"\u2464"},
      {10, u"gb4", u"\u3229"},
      {255, u"hex", u"FF"},
      {-1, u"hex", u"FFFFFFFF"},
      {1.5, u"dbchar", u"\uFF11\uFF0E\uFF15"},
      {12, u"dbnum1", u"\u4E00\u4E8C"},
      {30, u"kanjinum1", u"\u4E09\u3007"},
      {1.25, u"sbchar", u"1.25"},
      {3, u"zodiac1", u"\u4E19"},
      {12, u"zodiac2", u"\u4EA5"},
      {13, u"zodiac2", u"13"},
      {0, u"zodiac3", u"0"},
      {0.4, u"zodiac3", u"0"},
      {1, u"zodiac3", u"\u7532\u5B50"},
      {11, u"zodiac3", u"\u7532\u620D"},
      {61, u"zodiac3", u"\u7532\u5B50"},
      {-3, u"zodiac3", kNumericError},
      // Beyond the 32-bit range the low bits would name another number: refused.
      {4294967301.0, u"arabic", kNumericError},
      {3e9, u"ROMAN", kNumericError},
      // The text "1E300" is no expression (numbers carry no exponent there): it stays.
      {1e300, u"hex", u"1E300"},
  };
  // The field's text is the number's, as a field gives it: an error of the first attempt
  // comes back from the second, on the text.
  for (const Case& c : cases)
    EXPECT_EQ(Run(c.value, core::FloatToStr(c.value), c.keyword), c.expected)
        << core::U8(c.keyword) << " " << c.value;
  EXPECT_EQ(Run(781.0, u"", u"ALPHABETIC"), u"");
}

TEST_F(GeneralFieldFormatterTest, TheFieldsTextWhenTheValueIsNoNumber) {
  // A text value that is no number and no expression stays as it is.
  EXPECT_EQ(Run(Variant(String(u"abc")), u"abc", u"arabic"), u"abc");
  // A text value that reads as a number.
  EXPECT_EQ(Run(Variant(String(u"14")), u"14", u"ROMAN"), u"XIV");
  // A value of no number kind: the text is evaluated.
  EXPECT_EQ(Run(Variant::Null(), u" 7 ", u"ROMAN"), u"VII");
  EXPECT_EQ(Run(Variant::Null(), u"", u"ROMAN"), u"");
  // The second attempt's error reaches the caller.
  EXPECT_EQ(Run(-1.0, u"-1", u"circlenum"), kNumericError);
  try {
    GeneralFieldFormatter().Format(-5.0, u"-5", u"dbnum1");
    ADD_FAILURE();
  } catch (const RichTextException& e) {
    EXPECT_EQ(e.Message(), u"'-' is not a valid value for 'digit'");
  }
  EXPECT_EQ(Run(5.0, u"5", u"Bogus"), u"!Error! Unknown switch argument.");
}

TEST_F(GeneralFieldFormatterTest, StringKeywordsWorkOnTheFieldsText) {
  struct Case {
    const char16_t* text;
    const char16_t* keyword;
    const char16_t* expected;
  };
  const Case cases[] = {
      {u"hello WORLD", u"Caps", u"Hello World"},
      {u"o'neil-smith 2nd", u"caps", u"O'Neil-Smith 2nd"},
      {u"abc def", u"FirstCap", u"Abc def"},
      {u"", u"firstcap", u""},
      {u"Hello World", u"Upper", u"HELLO WORLD"},
      {u"Stra\u00DFe", u"upper", u"STRASSE"},
      {u"Hello World", u"LOWER", u"hello world"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Run(42.0, c.text, c.keyword), c.expected) << core::U8(c.text);
}

TEST_F(GeneralFieldFormatterTest, DocumentModelKeywordsChangeTheResultStoryInPlace) {
  struct Case {
    const char16_t* text;
    const char16_t* keyword;
    const char16_t* expected;
  };
  const Case cases[] = {
      {u"hello WORLD", u"caps", u"Hello WORLD"},
      {u"  ab cd", u"Caps", u"  Ab Cd"},
      {u"  ab cd", u"firstcap", u"  Ab cd"},
      {u"Hello World", u"upper", u"HELLO WORLD"},
      {u"Hello World", u"lower", u"hello world"},
      {u"Hello World", u"arabic", u"Hello World"},
  };
  for (const Case& c : cases) {
    test::StoryModel model;
    test::StoryPieceTable* story = model.Main();
    story->InsertText(0, c.text);
    GeneralFieldFormatter formatter;
    EXPECT_EQ(formatter.IsGeneralDocumentModelStringFormatter(c.keyword),
              String(c.keyword) != u"arabic");
    formatter.FormatPieceTable(story, c.keyword);
    String text = test::StoryText(*story);
    if (!text.empty() && text.back() == u'\r') text.pop_back();
    EXPECT_EQ(text, c.expected) << core::U8(c.text) << " " << core::U8(c.keyword);
  }
}

TEST_F(GeneralFieldFormatterTest, NumberTextsFollowTheCulture) {
  platform::text::SetUserLocaleId(1031);
  EXPECT_EQ(Run(1.25, u"", u"sbchar"), u"1,25");
  EXPECT_EQ(Run(1.5, u"", u"dbchar"), u"\uFF11\uFF0C\uFF15");
  EXPECT_EQ(Run(Variant::Null(), u"7,6", u"arabic"), u"8");
  EXPECT_EQ(Run(21, u"", u"cardtext"), u"twenty-one");
}

}  // namespace
}  // namespace qv::wp
