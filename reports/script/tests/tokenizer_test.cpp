// The tokenizer with each language's settings: numbers, strings, comments, words and
// keywords, report references, line continuations and positions by line and column.
#include <gtest/gtest.h>

#include "reports/script/grammar.h"
#include "reports/script/languages.h"
#include "reports/script/tokenizer.h"

namespace qv::script {
namespace {

enum class Read { Number, String, Word, Ident, Char, Skip, Eol, Reference };

struct TokenCase {
  const char16_t* Language;  // nullptr: the default settings
  const char16_t* Text;
  Read What;
  const char16_t* Token;  // for Skip and Eol: "1" when found, or empty
  int32_t After;          // the position after the read
};

String ReadOne(Parser& p, Read what) {
  switch (what) {
    case Read::Number:
      return p.GetNumber();
    case Read::String:
      return p.GetString();
    case Read::Word:
      return p.GetWord();
    case Read::Ident:
      return p.GetIdent();
    case Read::Char:
      return p.GetChar();
    case Read::Skip:
      p.SkipSpaces();
      return String();
    case Read::Eol:
      return p.GetEOL() ? u"1" : u"";
    case Read::Reference:
      p.SetPosition(2);  // just after the "<"
      return p.GetFRString();
  }
  return String();
}

TEST(Tokenizer, Table) {
  const TokenCase cases[] = {
      // Numbers: "1..10" is the number 1, an incomplete exponent is left unread,
      // hexadecimal numbers come back with "$".
      {kDiraruRizazu, u"1..10", Read::Number, u"1", 2},
      {kDiraruRizazu, u"1.5e", Read::Number, u"1.5", 4},
      {kDiraruRizazu, u"  2.5E-3x", Read::Number, u"2.5E-3", 9},
      {kDiraruRizazu, u"$FF", Read::Number, u"$FF", 4},
      {kDiraruRizazu, u"$", Read::Number, u"", 1},
      {kRIvozor, u"0xFF", Read::Number, u"$FF", 5},
      {kRIvozor, u"0x", Read::Number, u"0", 2},
      {kRIvozor, u"$FF", Read::Number, u"", 1},
      // Strings, always returned in single quotes.
      {kDiraruRizazu, u"'a''b'", Read::String, u"'a'b'", 7},
      {kDiraruRizazu, u"'It''s'#13#10'ok' x", Read::String, u"'It's\r\nok'", 18},
      {kDiraruRizazu, u"#$41#66", Read::String, u"'AB'", 8},
      {kDiraruRizazu, u"'tab\there'", Read::String, u"'tab\there'", 11},
      {kDiraruRizazu, u"'abc", Read::String, u"", 1},       // unterminated
      {kDiraruRizazu, u"'ab\r\nc'", Read::String, u"", 1},  // a line end inside
      {kDiraruRizazu, u"'ok'#", Read::String, u"'ok'", 5},
      {kRIvozor, u"\"a\\\"b\"", Read::String, u"'a\"b'", 7},
      {kRIvozor, u"\"\\x41\\n\\R\\q\\x\"", Read::String, u"'A\n\rq'", 15},
      {kRIvozor, u"\"a\"\"b\"", Read::String, u"'ab'", 7},  // two adjacent parts
      {kRurazAzazoz, u"\"say \"\"hi\"\"\"", Read::String, u"'say \"hi\"'", 13},
      // Comments: markers are plain, case-sensitive character sequences.
      {kRurazAzazoz, u"remark\r\nx", Read::Word, u"x", 10},
      {kRurazAzazoz, u"REM x", Read::Word, u"REM", 4},
      {kRurazAzazoz, u"' note\r\nx", Read::Word, u"x", 10},
      {kDiraruRizazu, u"{ never closed", Read::Skip, u"", 15},
      {kDiraruRizazu, u"(* a *) { b } // c\n x", Read::Word, u"x", 22},
      {kRIvozor, u"/* a */ x", Read::Word, u"x", 10},
      {kRIvozor, u"{ x", Read::Char, u"{", 2},
      {kRIvozor, u"(*p)", Read::Char, u"(", 2},
      // Line ends: significant in RurazAzazoz, where a comment after text stops at the
      // carriage return and "_" continues a line.
      {kRurazAzazoz, u"  ' c\r\n\r\n", Read::Eol, u"1", 10},
      {kRurazAzazoz, u"x ' c\r\ny", Read::Eol, u"", 1},
      {kDiraruRizazu, u"\r\nx", Read::Eol, u"", 3},
      {kRurazAzazoz, u"_\r\n  y", Read::Word, u"y", 7},
      {kRurazAzazoz, u"_ ' c\r\n  y", Read::Word, u"y", 11},
      // Words, identifiers and keywords.
      {kDiraruRizazu, u"  Begin2 x", Read::Word, u"Begin2", 9},
      {kDiraruRizazu, u"BEGIN", Read::Ident, u"", 1},
      {kDiraruRizazu, u"_x1", Read::Ident, u"_x1", 4},
      {kDiraruRizazu, u"1x", Read::Word, u"", 1},
      {kDiraruRizazu, u"\u0416\u00E9 ", Read::Ident, u"\u0416\u00E9", 3},
      {kRIvozor, u"If", Read::Ident, u"If", 3},
      {kRIvozor, u"if", Read::Ident, u"", 1},
      {nullptr, u"@x", Read::Char, u"@", 2},
      {nullptr, u" :", Read::Char, u"", 1},  // no white space skipped
      {nullptr, u"a", Read::Char, u"", 1},
      // Report references: to the matching ">" or "]" outside quotes.
      {nullptr, u"<Date>", Read::Reference, u"Date", 6},
      {nullptr, u"<a[1]b>rest", Read::Reference, u"a[1]b", 7},
      {nullptr, u"<a<b>c>", Read::Reference, u"a<b>c", 7},
      {nullptr, u"<a[1>2]", Read::Reference, u"a[1>2", 7},  // either bracket closes
      {nullptr, u"<'>' \">\" x> y", Read::Reference, u"'>' \">\" x", 11},
      {nullptr, u"<open", Read::Reference, u"open", 6},
  };
  for (const TokenCase& c : cases) {
    Parser p;
    if (c.Language) FindCompiledGrammar(c.Language)->Configure(p);
    p.SetText(c.Text);
    EXPECT_EQ(ReadOne(p, c.What), c.Token) << core::U8(c.Text);
    EXPECT_EQ(p.Position(), c.After) << core::U8(c.Text);
  }
}

TEST(Tokenizer, Positions) {
  Parser p;
  p.SetText(u"ab\ncd\r\n\r\nx");
  struct Case {
    int32_t Position;
    const char16_t* Point;
  };
  for (const Case& c : {Case{1, u"1:1"}, Case{3, u"1:3"}, Case{4, u"2:1"}, Case{5, u"2:2"},
                        Case{10, u"4:1"}, Case{11, u"4:2"}}) {
    p.SetPosition(c.Position);
    EXPECT_EQ(p.GetXYPosition(), c.Point) << c.Position;
  }
  EXPECT_EQ(p.GetPlainPosition({2, 1}), 4);
  EXPECT_EQ(p.GetPlainPosition({4, 2}), 11);
  EXPECT_EQ(p.GetPlainPosition({5, 1}), -1);
  Parser empty;
  EXPECT_EQ(empty.GetXYPosition(), u"1:1");
}

TEST(Tokenizer, SettingsAndKeywords) {
  Parser p;
  EXPECT_EQ(p.CommentLine1(), u"//");
  EXPECT_EQ(p.CommentBlock2(), u"(*,*)");
  EXPECT_EQ(p.HexSequence(), u"$");
  EXPECT_TRUE(p.SkipEOL());
  p.AddKeyword(u"While");
  EXPECT_TRUE(p.IsKeyWord(u"WHILE"));
  p.SetCaseSensitive(true);
  EXPECT_TRUE(p.IsKeyWord(u"while"));
  EXPECT_FALSE(p.IsKeyWord(u"While"));
  p.ConstructCharset(u"ab-");
  p.SetText(u"ab-c");
  EXPECT_EQ(p.GetWord(), u"ab-");
  p.Clear();
  EXPECT_FALSE(p.IsKeyWord(u"while"));
  p.SetText(u"ab-c");
  EXPECT_EQ(p.GetWord(), u"ab");
}

TEST(Tokenizer, LongInputIsReadOnce) {
  // A long string is read in one pass; white space and comments that rules going back
  // skip again are skipped once.
  Parser p;
  p.SetText(u"'" + String(1 << 20, u'x') + u"'");
  EXPECT_EQ(p.GetString().size(), size_t(1 << 20) + 2);
  p.SetText(u"{" + String(1 << 20, u'x'));
  for (int i = 0; i < 1000; ++i) {
    p.SetPosition(1);
    EXPECT_TRUE(p.GetWord().empty());
  }
  EXPECT_EQ(p.Position(), p.Size() + 1);
}

}  // namespace
}  // namespace qv::script
