// Field codes as tokens: the type word, arguments, switches and formulas, read from plain
// code texts and from fields of a story (nested fields giving their results).
#include <gtest/gtest.h>

#include "wordprocessor/model/fields/field.h"
#include "wordprocessor/model/fields/field_scanner.h"
#include "wordprocessor/model/tests/fields/text_field_iterator.h"
#include "wordprocessor/model/tests/story_fixtures.h"

namespace qv::wp {
namespace {

using core::String;
using test::TextFieldIterator;
using test::StoryModel;
using test::StoryPieceTable;
using test::StoryText;

class CommaScanner : public FieldScanner {
 public:
  using FieldScanner::FieldScanner;

 protected:
  char16_t GetDecimalSeparator() const override { return u','; }
};

// "kind:value" of each token up to and including Eof, separated by blanks.
String DescribeTokens(FieldScanner& scanner) {
  String result;
  for (int guard = 0; guard < 100; ++guard) {
    const std::shared_ptr<Token> token = scanner.Scan();
    if (!result.empty()) result += u' ';
    result += core::U16(std::to_string(token->KindValue())) + u":" + token->Value();
    if (token->Kind() == TokenKind::Eof) break;
  }
  return result;
}

String ScanCode(const String& code, bool decimalComma = false, bool fieldNames = false) {
  TextFieldIterator iterator(code);
  if (decimalComma) {
    CommaScanner scanner(iterator, false, fieldNames, 2);
    return DescribeTokens(scanner);
  }
  FieldScanner scanner(iterator, false, fieldNames, 2);
  return DescribeTokens(scanner);
}

TEST(FieldScannerTest, InstructionTextsGiveTheirTokens) {
  struct Case {
    const char16_t* code;
    const char16_t* expected;
  };
  // 14 field name, 15 summary, 16 document property, 17 DOCPROPERTY, 18 document info,
  // 19 EQ, 20 \@, 21 \*, 22 \#, 24 text, 25 quoted, 26 switch, 255 invalid.
  const Case cases[] = {
      {u"MERGEFIELD \"First Name\" \\* Upper \\b x",
       u"14:MERGEFIELD 25:First Name 21:\\* 24:Upper 26:\\b 24:x 0:"},
      {u"mergefield Name", u"14:MERGEFIELD 24:Name 0:"},
      {u"", u"0:"},
      {u"   ", u"0:"},
      {u"MERGFIELD x", u"255:MERGFIELD 24:x 0:"},
      {u"Mérgefield", u"255:MéRGEFIELD 0:"},  // only a to z are upper-cased
      {u"author", u"15:AUTHOR 0:"},
      {u"Words", u"16:WORDS 0:"},
      {u"DocProperty Company", u"17:DOCPROPERTY 24:Company 0:"},
      {u"numpages\\* Arabic", u"18:NUMPAGES 21:\\* 24:Arabic 0:"},
      {u"DATE \\@ \"d MMMM yyyy\"", u"14:DATE 20:\\@ 25:d MMMM yyyy 0:"},
      {u"PAGE \\# \"#,##0\" \\!", u"14:PAGE 22:\\# 25:#,##0 26:\\! 0:"},
      {u"PAGE \\$", u"14:PAGE 26:\\ 24:$ 0:"},  // \$ is no switch here
      {u"TOC \\o \"1-3\" \\H \\Zabc \\1",
       u"14:TOC 26:\\o 25:1-3 26:\\h 26:\\za 24:bc 26:\\ 24:1 0:"},
      {u"SEQ a\\rb", u"14:SEQ 24:a 26:\\rb 0:"},
      {u"QUOTE \"a \\b\" c", u"14:QUOTE 25:a \\b 24:c 0:"},  // no escapes in quotes
      {u"QUOTE \"\"", u"14:QUOTE 25: 0:"},
      {u"QUOTE \"open to the end", u"14:QUOTE 25:open to the end 0:"},
      {u"\"quoted\" first", u"25:quoted 24:first 0:"},
      {u"IF a\u00A0=\u2003b", u"14:IF 24:a 24:= 24:b 0:"},  // Unicode white space
      {u"EQ \\f(1;2) \\x", u"19:EQ 26:\\f 12:( 24:1;2 13:) 26:\\x 0:"},
      {u"EQ \\f(1, 2 ,3)", u"19:EQ 26:\\f 12:( 24:1 29:, 24:2  29:, 24:3 13:) 0:"},
  };
  for (const Case& c : cases) EXPECT_EQ(ScanCode(c.code), c.expected) << core::U8(c.code);
}

TEST(FieldScannerTest, FormulasGiveOperatorsNumbersAndFunctions) {
  struct Case {
    const char16_t* code;
    bool decimalComma;
    const char16_t* expected;
  };
  const Case cases[] = {
      {u"=2*(3+4)", false, u"1:= 27:2 9:* 12:( 27:3 7:+ 27:4 13:) 0:"},
      {u"= 1.5-2/3^4%", false, u"1:= 27:1.5 8:- 27:2 10:/ 27:3 11:^ 27:4 28:% 0:"},
      {u"=a<b<=c<>d>e>=f=g", false,
       u"1:= 24:a 3:< 24:b 4:<= 24:c 2:<> 24:d 5:> 24:e 6:>= 24:f 1:= 24:g 0:"},
      {u"=SUM (1,2) \\# 0.00", false, u"1:= 30:SUM 12:( 27:1 29:, 27:2 13:) 22:\\# 24:0.00 0:"},
      {u"=SUM(1,5;2)", true, u"1:= 30:SUM 12:( 27:1,5 29:; 27:2 13:) 0:"},
      {u"=x,y", true, u"1:= 24:x,y 0:"},
      {u"=[a b] + 1", false, u"1:= 24:[a 24:b] 7:+ 27:1 0:"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ScanCode(c.code, c.decimalComma), c.expected) << core::U8(c.code);
  // With field names a bracketed word runs to its closing bracket, blanks included.
  EXPECT_EQ(ScanCode(u"=[a [b] c]*2", false, true), u"1:= 24:[a [b] c] 9:* 27:2 0:");
  EXPECT_EQ(ScanCode(u"=[open", false, true), u"1:= 24:[open 0:");
}

TEST(FieldScannerTest, PeekLooksAheadWithoutConsuming) {
  TextFieldIterator iterator(u"IF a \\b c");
  FieldScanner scanner(iterator, true, false, 2);
  EXPECT_EQ(scanner.Peek()->Value(), u"IF");
  EXPECT_EQ(scanner.Peek()->Value(), u"a");
  EXPECT_EQ(scanner.Peek()->Value(), u"\\b");
  scanner.ResetPeek();
  const std::shared_ptr<Token> first = scanner.Scan();
  EXPECT_EQ(first->Value(), u"IF");
  EXPECT_EQ(scanner.Peek()->Value(), u"a");
  EXPECT_EQ(scanner.Scan()->Value(), u"a");
  EXPECT_EQ(scanner.Scan()->Value(), u"\\b");
  EXPECT_EQ(scanner.Scan()->Value(), u"c");
  EXPECT_EQ(scanner.Scan()->Kind(), TokenKind::Eof);
  EXPECT_EQ(scanner.Scan()->Kind(), TokenKind::Eof);
  // Each token was made once and is linked to the next.
  EXPECT_EQ(scanner.Tokens().Count(), 6);
  EXPECT_EQ(first->Next()->Next()->Value(), u"\\b");
  EXPECT_EQ(scanner.Tokens().First(), first);
  // Positions and lengths in the code; a quoted text starts after its quote.
  TextFieldIterator quoted(u"SET  \"a b\" \\* x");
  FieldScanner second(quoted, true, false, 2);
  const std::shared_ptr<Token> set = second.Scan();
  const std::shared_ptr<Token> text = second.Scan();
  const std::shared_ptr<Token> sw = second.Scan();
  EXPECT_EQ((std::vector<int32_t>{set->Position(), set->Length(), text->Position(), text->Length(),
                                  sw->Position(), sw->Length()}),
            (std::vector<int32_t>{0, 3, 6, 3, 11, 2}));
  const Argument argument(text);
  EXPECT_EQ(argument.Value(), u"a b");
  EXPECT_EQ(argument.StartPosition(), 6);
}

TEST(FieldScannerTest, TheCommonStringFormatSwitchIsASwitchWhenSupported) {
  TextFieldIterator iterator(u"PAGE \\$ \\A1");
  FieldScanner scanner(iterator, true, false, 2);
  scanner.Scan();
  EXPECT_EQ(scanner.Scan()->Kind(), TokenKind::CommonStringFormatSwitch);
  EXPECT_EQ(scanner.Scan()->Value(), u"\\a");
  // A longer switch length takes more letters.
  TextFieldIterator longer(u"TOC \\ABCD");
  FieldScanner wide(longer, false, false, 3);
  wide.Scan();
  EXPECT_EQ(wide.Scan()->Value(), u"\\abc");
}

// Story fields: «{IF {MERGEFIELD x}res = "a"}».
TEST(FieldScannerTest, AStoryFieldsCodeReadsNestedFieldsAsTheirResults) {
  StoryModel model;
  StoryPieceTable* story = model.Main();
  story->InsertText(0, u"IF MERGEFIELD xNAME = \"a\"");
  // The nested field: code "MERGEFIELD x" (3..15), result "NAME" (15..19).
  Field* nested = story->CreateFieldWithResult(3, 15, false, 4);
  Field* outer = story->CreateField(0, static_cast<int32_t>(StoryText(*story).size()) - 1);
  ASSERT_EQ(StoryText(*story), u"{IF {MERGEFIELD x}NAME\u203A = \"a\"}\u203A\r");
  ASSERT_EQ(nested->Parent(), outer);
  DocumentFieldIterator iterator(story, *outer);
  FieldScanner scanner(iterator, story);
  EXPECT_EQ(DescribeTokens(scanner), u"14:IF 24:NAME 24:= 25:a 0:");

  // The nested field as one token covering its code.
  DocumentFieldIterator again(story, *outer);
  FieldScanner second(again, story);
  EXPECT_EQ(second.Scan()->Value(), u"IF");
  ASSERT_TRUE(second.IsFieldStart());
  const std::shared_ptr<Token> entire = second.ScanEntireFieldToken();
  EXPECT_EQ(entire->Kind(), TokenKind::EntireField);
  EXPECT_EQ(entire->Position(), story->GetRunLogPosition(nested->Code().Start()) + 1);
  EXPECT_EQ(entire->Length(), 12);  // "MERGEFIELD x"
  EXPECT_EQ(DescribeTokens(second), u"24:= 25:a 0:");

  // An empty code scans Eof at once; the type word of a nested field's own code.
  story->InsertText(0, u" ");
  Field* empty = story->CreateField(0, 0);
  DocumentFieldIterator emptyIterator(story, *empty);
  FieldScanner emptyScanner(emptyIterator, story);
  EXPECT_EQ(DescribeTokens(emptyScanner), u"0:");
  DocumentFieldIterator nestedIterator(story, *nested);
  FieldScanner nestedScanner(nestedIterator, story);
  EXPECT_EQ(DescribeTokens(nestedScanner), u"14:MERGEFIELD 24:x 0:");
}

}  // namespace
}  // namespace qv::wp
