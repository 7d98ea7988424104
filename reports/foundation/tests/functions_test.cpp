// Text and code-page functions, general functions and report utilities: page ranges,
// the bracket finder, number and colour texts, error reporting and collections in XML.
#include <gtest/gtest.h>

#include <cmath>

#include <unistd.h>

#include <vector>

#include "core/exception.h"
#include "core/file_utils.h"
#include "core/stream.h"
#include "core/variant.h"
#include "platform/components/component.h"
#include "platform/components/string_list.h"
#include "platform/display/screen.h"
#include "platform/fonts/font.h"
#include "platform/text/code_pages.h"
#include "platform/text/encoding.h"
#include "platform/text/locale_format.h"
#include "platform/ui/services/message_dialog.h"
#include "reports/foundation/functions.h"
#include "reports/foundation/lists.h"
#include "reports/foundation/report_utils.h"
#include "reports/foundation/resources.h"
#include "reports/foundation/text_functions.h"
#include "reports/foundation/variant_rules.h"
#include "reports/foundation/xml_document.h"
#include "tests/support/message_dialogs.h"
#include "tests/support/temp_dir.h"

namespace qv::report::foundation {
namespace {

using platform::components::StringList;

// Copies the list into a vector, so one EXPECT_EQ checks count, order and text together. A
// WideStrings binds to the parameter too, so the stream tests use it as well.
std::vector<String> Lines(const StringList& l) {
  std::vector<String> out;
  for (int32_t i = 0; i < l.Count(); ++i) out.push_back(l.Get(i));
  return out;
}

// ---- text and code-page functions ----

TEST(TextFunctions, SplitStringAndSplitValues) {
  // One list serves every call below without being cleared in between, so each split has to
  // replace the old content.
  StringList l;
  SplitString(u"a,,b", l, u',');
  EXPECT_EQ(Lines(l), (std::vector<String>{u"a", u"", u"b"}));
  // A trailing separator ends the last piece and adds no empty one, while a leading or doubled
  // separator does give an empty piece.
  SplitString(u"a,", l, u',');
  EXPECT_EQ(Lines(l), (std::vector<String>{u"a"}));
  SplitString(u",a", l, u',');
  EXPECT_EQ(Lines(l), (std::vector<String>{u"", u"a"}));
  SplitString(u"", l, u',');
  EXPECT_EQ(l.Count(), 0);

  struct Case {
    const char16_t* Text;
    std::vector<String> Pieces;
  };
  // SplitValues has other rules than SplitString: a separator at the start of a piece stays in
  // that piece. In "a;;b" the first one ends "a" and the rest is ";b". Text without a usable
  // separator gives no pieces at all, as "ab" and ";" show, but "a;" does give an empty second
  // piece.
  const Case cases[] = {
      {u"a;b", {u"a", u"b"}},   {u"ab", {}},          {u";", {}}, {u"a;;b", {u"a", u";b"}},
      {u";a;b", {u";a", u"b"}}, {u"a;", {u"a", u""}},
  };
  for (const Case& c : cases) {
    SplitValues(c.Text, l, u';');
    EXPECT_EQ(Lines(l), c.Pieces) << core::U8(c.Text);
  }
}

TEST(TextFunctions, CodePagesAndCharsets) {
  // Real code pages, the same as the text layer's, which a memo's encoding is made from.
  EXPECT_EQ(CharsetToCodePage(77), 10000u);
  EXPECT_EQ(CharsetToCodePage(255), 437u);
  EXPECT_EQ(CharsetToCodePage(1), 1252u);
  EXPECT_EQ(CharsetToCodePage(204), 1251u);
  // Compared with the platform function and not with a number, which ties the two names to one
  // mapping.
  EXPECT_EQ(CharsetToCodePage(2), static_cast<uint32_t>(platform::text::CodePageFromCharset(2)));
  for (const uint8_t charset : {0, 128, 161, 222, 238})
    EXPECT_EQ(CharsetToCodePage(charset),
              static_cast<uint32_t>(platform::text::CodePageFromCharset(charset)));
  // Decoding one byte proves that the returned number is one that Encoding accepts: 0x8E is
  // e-acute in the Macintosh code page.
  EXPECT_EQ(platform::text::Encoding::GetEncoding(CharsetToCodePage(77))
                .GetString(std::vector<uint8_t>{0x8E}),
            u"\u00E9");
  // An unknown character set throws here, whereas AnsiToWideString below turns the same 99 into an
  // empty string.
  EXPECT_THROW(CharsetToCodePage(99), core::ArgumentException);
  EXPECT_EQ(LocaleByCharset(204), 1049u);
  // Character set 0 follows the user's locale, which depends on the machine, so no constant can be
  // expected here.
  EXPECT_EQ(LocaleByCharset(0), platform::text::UserLocaleId());

  // CodePage 0 leaves the choice to Charset; another value names the code page directly.
  struct Case {
    uint8_t Charset;
    uint32_t CodePage;
    std::string Bytes;
    String Text;
  };
  // The symbol row shows the private-use mapping: byte 0x41 becomes 0xF000 + 0x41 = U+F041, and
  // the way back takes the offset off again.
  const Case cases[] = {
      {0, 0, "\x80\xE9", u"\u20AC\u00E9"},  // ANSI
      {204, 0, "\xC6", u"\u0416"},          // Russian character set
      {77, 0, "\x8E", u"\u00E9"},           // Macintosh
      {255, 0, "\x82", u"\u00E9"},          // OEM
      {0, 1250, "\x8A", u"\u0160"},         // explicit code page
      {2, 0, "\x41", u"\uF041"},            // symbol
  };
  // Each row runs in both directions, so its bytes and characters must map one to one.
  for (const Case& c : cases) {
    EXPECT_EQ(AnsiToWideString(c.Bytes, c.Charset, c.CodePage), c.Text) << c.Bytes;
    EXPECT_EQ(WideStringToAnsi(c.Text, c.Charset, c.CodePage), c.Bytes) << c.Bytes;
  }
  // A character the code page lacks becomes one question mark, and its neighbours keep their
  // places.
  EXPECT_EQ(WideStringToAnsi(u"a\u4E00b", 0, 0), "a?b");
  EXPECT_EQ(AnsiToWideString("x", 99, 0), u"");
  EXPECT_EQ(StrToAnsiCP(u"\u00E9", 0), "\xE9");
  EXPECT_EQ(AnsiCPToStr("\xE9", 0), u"\u00E9");
  EXPECT_EQ(OemToAnsi("\x82\xB3x"), "\xE9?x");  // a box-drawing character has no ANSI form
  EXPECT_TRUE(IsYes(u"yes"));
  EXPECT_FALSE(IsYes(u"Yes"));
}

TEST(TextFunctions, TemporaryFiles) {
  test::TempDir dir;
  const String a = GetTempFileName(dir.Path(), u"rf");
  const String b = GetTempFileName(dir.Path(), u"rf");
  EXPECT_NE(a, b);
  // The call does more than invent a name: the file is already on disk and empty when it returns.
  // A caller that no longer needs it has a file to delete.
  for (const String& f : {a, b}) {
    EXPECT_TRUE(core::FileExists(f));
    EXPECT_TRUE(core::ReadFileBytes(f).empty());
    EXPECT_EQ(core::ExtractFileDir(f), dir.Path());
    EXPECT_TRUE(core::StartsWith(core::ExtractFileName(f), u"rf"));
    EXPECT_TRUE(core::EndsWith(f, u".tmp"));
  }
  {
    // Pointing TMPDIR at the test's own folder makes the system's temporary folder a known value
    // for the checks in this block.
    test::ScopedEnv env("TMPDIR", core::U8(dir.Path()).c_str());
    // GetTempPath ends in a slash and ExtractFileDir does not, hence the different expected
    // values.
    EXPECT_EQ(GetTempPath(), dir.Path() + u"/");
    const String c = GetTempFileName(u"", u"x");  // the system's temporary folder
    EXPECT_EQ(core::ExtractFileDir(c), dir.Path());
    // A folder that does not exist is no error: the file goes to the temporary folder instead.
    const String d = GetTempFileName(dir.File(u"missing"), u"x");
    EXPECT_EQ(core::ExtractFileDir(d), dir.Path());
    // Without a prefix argument the two functions use different ones, "ol" here and "rf" for
    // GetTempFileName.
    EXPECT_TRUE(core::StartsWith(core::ExtractFileName(DefaultTempFileName()), u"ol"));
    EXPECT_TRUE(core::StartsWith(core::ExtractFileName(GetTempFileName(dir.Path())), u"rf"));
  }
}

TEST(TextFunctions, WideStringsEdgesAndStreams) {
  WideStrings w;
  // Reading outside the list is harmless and gives an empty text or null. Writing is stricter: Put
  // accepts an index up to Count, where it appends, and throws beyond that.
  EXPECT_EQ(w.Get(3), u"");
  EXPECT_EQ(w.GetObject(-1), nullptr);
  w.PutObject(5, nullptr);  // nothing
  w.Put(0, u"first");       // at Count: appends
  w.Insert(1, u"second");
  EXPECT_EQ(w.Count(), 2);
  EXPECT_THROW(w.Put(5, u"x"), platform::components::ListError);
  core::MemoryStream ms;
  ms.WriteBuffer("\xEF\xBB", 2);  // skipped below
  const char16_t text[] = u"a\r\nb\u0416";
  // Ten bytes are the five UTF-16 units of the text; the terminating zero is left out.
  ms.WriteBuffer(text, 10);
  ms.WriteBuffer("\x01", 1);  // an odd last byte
  // Loading starts at the current position, so the two leading bytes are skipped. The ten text
  // bytes give two lines, split at the CR LF pair, and the single byte left over is dropped. The
  // earlier "first" and "second" are replaced.
  ms.SetPosition(2);
  w.LoadFromWStream(ms);
  EXPECT_EQ(Lines(w), (std::vector<String>{u"a", u"b\u0416"}));
  // The argument is the ancestor to compare with. Without one, or with one whose lines differ, the
  // property has to be stored; an ancestor with the same lines makes storing needless.
  EXPECT_TRUE(w.UTF8WStored(nullptr));
  WideStrings same;
  same.Add(u"a");
  same.Add(u"b\u0416");
  EXPECT_FALSE(w.UTF8WStored(&same));
  StringList notWide;
  EXPECT_TRUE(w.UTF8WStored(&notWide));
  // The bytes D0 96 are the UTF-8 form of U+0416. Reading replaces the lines loaded before.
  const std::string utf8[] = {"x", "\xD0\x96"};
  w.ReadUTF8Property(utf8);
  EXPECT_EQ(Lines(w), (std::vector<String>{u"x", u"\u0416"}));
}

// ---- general functions ----

TEST(GeneralFunctions, ClampsScalingAndNumbers) {
  // With crossed bounds the lower one wins: 5 between 10 and 3 gives 10.
  EXPECT_EQ(ClampInt(5, 10, 3), 10);
  EXPECT_EQ(ClampInt(5, 0, 3), 3);
  EXPECT_EQ(ClampFloat(-1.5f, 0.f, 1.f), 0.f);
  EXPECT_EQ(MulDiv(7, 3, 3), 7);
  // Halves round away from zero: 3.5 becomes 4 and -3.5 becomes -4.
  EXPECT_EQ(MulDiv(7, 1, 2), 4);
  EXPECT_EQ(MulDiv(-7, 1, 2), -4);
  // A zero divisor and a result too large for 32 bits, here 4294967294, both give -1. A caller
  // can't tell these from a real result of -1.
  EXPECT_EQ(MulDiv(5, 1, 0), -1);
  EXPECT_EQ(MulDiv(INT32_MAX, 4, 2), -1);
  EXPECT_EQ(IfInt(true, 1, 2), 1);
  EXPECT_EQ(IfStr(false, u"a", u"b"), u"b");
  platform::text::FormatSettings fs;
  fs.DecimalSeparator = u',';
  // These settings stay in force until the reset below; without it, later number checks would
  // depend on this test.
  platform::text::SetUserFormatSettings(fs);
  // Whole values are written without decimals, others with two. -0.125 is an exact tie and comes
  // out as -0,12.
  EXPECT_EQ(FloatToStr(3.0L), u"3");
  EXPECT_EQ(FloatToStr(2.5L), u"2,50");
  EXPECT_EQ(FloatToStr(-0.125L), u"-0,12");
  platform::text::ResetUserFormatSettings();
  // The height is minus points * dpi / 72, rounded: 8 * 96 / 72 = 10.67 gives -11, and 9 * 96 / 72
  // gives exactly -12.
  EXPECT_EQ(FontHeight(8, 96), -11);
  EXPECT_EQ(FontHeight(9, 96), -12);
  EXPECT_EQ(FontHeight(3, 84), -4);  // 3.5 rounds to even
  EXPECT_EQ(ScreenDPI(), 96);
  EXPECT_EQ(WindowDPI(nullptr), 96);
  EXPECT_EQ(GetThreadDpiContext(), -1);
  EXPECT_EQ(SetThreadDpiContext(5), 0);
  // 0x81 starts a two-byte character in some East Asian code pages, yet it is not reported as a
  // lead byte.
  EXPECT_FALSE(IsLeadByte(0x81));
}

TEST(GeneralFunctions, SignsHexAndDelimitedLists) {
  struct Case {
    const char16_t* In;
    const char16_t* Out;
  };
  // A sign gets a space before it unless it belongs to an exponent, which needs a digit before the
  // "e". In "1e-5-2" the first minus stays and the second is set apart; in "e-1" no number
  // precedes, so the sign is spaced. An exponent's "E" also comes out in lower case.
  const Case cases[] = {
      {u"1e-5-2", u"1e-5 -2"}, {u"2E+3+x", u"2e+3 +x"}, {u"a-b", u"a -b"},
      {u"-1", u" -1"},         {u"e-1", u"e -1"},
  };
  for (const Case& c : cases) EXPECT_EQ(SpaceSigns(c.In), c.Out) << core::U8(c.In);

  core::MemoryStream ms;
  // Eight characters make room for four bytes. Reading stops at the first "z", so the final "12"
  // is not converted and its byte stays zero.
  HexToStream(u"0aFfzz12", ms);
  EXPECT_EQ(ms.Data(), (std::vector<uint8_t>{0x0A, 0xFF, 0x00, 0x00}));  // zeros after the stop

  // Pieces are trimmed, their quotes removed and empty pieces left out, unlike SplitString, which
  // keeps empty ones in the middle.
  auto list = SplitDelimited(u" a ; \"b c\";;  d ", u';');
  EXPECT_EQ(Lines(*list), (std::vector<String>{u"a", u"b c", u"d"}));
}

TEST(GeneralFunctions, ComponentsByDottedName) {
  using platform::components::Component;
  auto form = std::make_unique<Component>();
  form->SetName(u"Form1");
  // A search without a root starts from the registered components. The form must be unregistered
  // before it is destroyed at the end of the test, or the registry would keep a dangling pointer.
  platform::components::RegisterGlobalComponent(form.get());
  auto* frame = new Component(form.get());
  frame->SetName(u"Frame1");
  auto* inFrame = new Component(frame);
  inFrame->SetName(u"Edit1");
  auto* onForm = new Component(form.get());
  onForm->SetName(u"Button1");
  // Own and Frame1 are both children of the form, but a search from a CustomComponent goes on in
  // its owner, while one from a plain Component stays among its own children.
  auto* own = new CustomComponent(form.get());
  own->SetName(u"Own");

  // Names match without regard to case.
  EXPECT_EQ(FindComponent(form.get(), u"button1"), onForm);
  EXPECT_EQ(FindComponent(own, u"Button1"), onForm);  // the owner's owner, for ours
  EXPECT_EQ(FindComponent(frame, u"Button1"), nullptr);
  // With a null root the first part names a registered component, and each further part is looked
  // up one level down. An unknown first part gives null.
  EXPECT_EQ(FindComponent(nullptr, u"Form1.Button1"), onForm);
  EXPECT_EQ(FindComponent(nullptr, u"Form1.Frame1.Edit1"), inFrame);
  EXPECT_EQ(FindComponent(nullptr, u"NoForm.Button1"), nullptr);
  EXPECT_EQ(FindComponent(nullptr, u"a.b.c.d"), nullptr);
  platform::components::UnregisterGlobalComponent(form.get());
}

TEST(GeneralFunctions, FileTimesAndFonts) {
  // 2000-01-01 00:00:00.5 UTC as a file time.
  const uint64_t ft = 125911584000000000ull + 5000000ull;
  // 36526 is 2000-01-01 counted in days from 1899-12-30, and the extra 5000000 ticks of 100 ns are
  // half a second. File time 0 is 1601-01-01, which is a negative day number.
  EXPECT_NEAR(FileTimeToDateTime(ft), 36526.0 + 0.5 / 86400.0, 1e-9);
  EXPECT_NEAR(FileTimeToDateTime(0), -109205.0, 1e-9);

  auto font = CreateDefaultFont();
  EXPECT_EQ(font->Height(), -11);
  // -11 * 3 / 2 = -16.5 rounds away from zero to -17.
  ScaleFontHeight(*font, 3, 2);
  EXPECT_EQ(font->Height(), -17);
  platform::fonts::Font target;
  // The resolutions differ on purpose: the height must arrive as -17, whereas scaling it by 300 /
  // 96 would give about -53.
  target.SetPixelsPerInch(300);
  font->SetPixelsPerInch(96);
  AssignScreenFont(*font, target);
  EXPECT_EQ(target.Height(), font->Height());
  EXPECT_FALSE(font->IsScreenFont());  // restored
}

// ---- report utilities ----

TEST(ReportUtils, PageRanges) {
  // Last is the document's last page; it closes open ranges and cuts long ones.
  struct Case {
    const char16_t* Text;
    int32_t Last;
    std::vector<String> Pages;
  };
  // "3-" with 5 pages gives 3, 4 and 5. A reversed range, or one that begins past the last page,
  // gives nothing. Without the cut, "1-2000000000" would fill the list with two billion entries.
  const Case cases[] = {
      {u"1,3,5-7", 10, {u"1", u"3", u"5", u"6", u"7"}},
      {u"3-", 5, {u"3", u"4", u"5"}},
      {u"pages", 5, {}},
      {u" 2 - 3 ", 5, {u"2", u"3"}},
      {u"4-2", 9, {}},
      {u"1-2000000000", 3, {u"1", u"2", u"3"}},  // cut to the last page
      {u"8-9", 3, {}},
      {u"7", 3, {u"7"}},  // single numbers stay
  };
  StringList l;
  for (const Case& c : cases) {
    PageRangeToList(c.Text, l, c.Last);
    EXPECT_EQ(Lines(l), c.Pages) << core::U8(c.Text);
  }
  // Malformed input throws instead of being skipped: an empty item, a doubled dash, or a number
  // too large for 32 bits.
  for (const char16_t* bad : {u",1", u"1,,2", u"1--3", u"99999999999"})
    EXPECT_THROW(PageRangeToList(bad, l, 5), core::ConvertException) << core::U8(bad);

  // The offset is added to each number and the punctuation is kept, so an open range stays open.
  EXPECT_EQ(ShiftPageRange(u"1,3-4", 10), u"11,13-14");
  EXPECT_EQ(ShiftPageRange(u"2-", 1), u"3-");
  EXPECT_EQ(ShiftPageRange(u"", 1), u"");
}

TEST(ReportUtils, BracketFinder) {
  // Start goes in as the position to look at and comes back as NewStart. End is the index of the
  // closing delimiter's last character, or the start position when no opening delimiter is found
  // there.
  struct Case {
    const char16_t* Text;
    const char16_t* Open;
    const char16_t* Close;
    int32_t Start;
    const char16_t* Result;
    int32_t End, NewStart;
  };
  // Nested brackets are counted: in "[a[b]c]" the inner pair opens and closes again, so the
  // bracket at index 6 ends the text. A closing bracket inside single or double quotes does not
  // count.
  const Case cases[] = {
      {u"[a[b]c]", u"[", u"]", 0, u"a[b]c", 6, 0},
      {u"x[a']'b]y", u"[", u"]", 1, u"a']'b", 7, 1},
      {u"x[a\"]\"b]", u"[", u"]", 1, u"a\"]\"b", 7, 1},
      {u"ab", u"[", u"]", 0, u"", 0, 0},                // no opening delimiter at the start
      {u"[abc", u"[", u"]", 0, u"ab", 3, 0},            // unclosed: drops the last character
      {u"<%x%>!", u"<%", u"%>", 0, u"x", 4, 0},         // two-character delimiters
      {u"<%a<b%c%>", u"<%", u"%>", 0, u"a<b%c", 8, 0},  // their first characters alone
      {u"[a]", u"[", u"]", 5, u"", 5, 5},               // start beyond the text
  };
  for (const Case& c : cases) {
    // The odd starting values show that all outputs are written, even when nothing is found.
    String result = u"stale";
    int32_t end = -7, start = c.Start;
    GetBracketedText(c.Text, c.Open, c.Close, result, end, start);
    EXPECT_EQ(result, c.Result) << core::U8(c.Text);
    EXPECT_EQ(end, c.End) << core::U8(c.Text);
    EXPECT_EQ(start, c.NewStart) << core::U8(c.Text);
  }
}

TEST(ReportUtils, NumbersColoursAndHex) {
  // The digits come in whole bytes, as few as the value needs: 5 takes 8 digits and 256 takes 16.
  // Zero is the exception with all 32.
  EXPECT_EQ(IntToBinary(5), u"00000101");
  EXPECT_EQ(IntToBinary(256), u"0000000100000000");
  EXPECT_EQ(IntToBinary(0), String(32, u'0'));
  EXPECT_EQ(ColorToHTML(0x0000FF), u"#FF0000");  // red lies in the low byte
  // The bytes are reversed on output, because blue is the highest of the three: 0x563412 is red
  // 12, green 34, blue 56.
  EXPECT_EQ(ColorToHex(0x00563412), u"123456");
  EXPECT_EQ(ColorToARGBHex(0xFF0000), u"FF0000FF");
  EXPECT_EQ(ColorToHex(0xFF000005), u"FFFFFF");  // the window colour
  // Each UTF-16 unit is written low byte first, so U+0416 becomes 1604. HexToWide reads the same
  // order and stops at the first character that is no hex digit.
  EXPECT_EQ(WideToHex(u"A\u0416"), u"41001604");
  EXPECT_EQ(HexToWide(u"41001604zz"), u"A\u0416");
  core::MemoryStream ms("\x01\xAB", 2);
  EXPECT_EQ(StreamToHex(ms), u"01AB");
  EXPECT_EQ(SlashesToBackslashes(u"a/b/c"), u"a\\b\\c");
  EXPECT_EQ(FloatToText(2.345L, 2, u','), u"2,35");
  EXPECT_EQ(FloatToText(1234567.0L, 0, u'.'), u"1234567");
  // Two values count as equal within a small tolerance: a gap of 0.00005 passes and 0.0002 does
  // not.
  EXPECT_FALSE(FloatDiffers(1.0L, 1.00005L));
  EXPECT_TRUE(FloatDiffers(1.0L, 1.0002L));

  platform::text::FormatSettings fs;
  fs.DecimalSeparator = u',';
  platform::text::SetUserFormatSettings(fs);
  // Both the point and the user's comma are accepted as decimal separator, and spaces between
  // digits are ignored.
  EXPECT_EQ(TextToFloat(u"1 234.5"), 1234.5L);
  EXPECT_EQ(TextToFloat(u"2,25"), 2.25L);
  EXPECT_TRUE(IsFloat(u"3.5"));
  EXPECT_FALSE(IsFloat(u"x3"));
  EXPECT_THROW(TextToFloat(u""), core::ConvertException);
  // Whole numbers read directly, the rest as before.
  EXPECT_EQ(TextToFloat(u"794"), 794.0L);
  EXPECT_EQ(TextToFloat(u"-50"), -50.0L);
  EXPECT_EQ(TextToFloat(u"007"), 7.0L);
  // An integer has no negative zero, so reading "-0" directly as a whole number must not lose the
  // sign. EXPECT_EQ can't see the difference, since -0.0 equals 0.0.
  EXPECT_TRUE(std::signbit(TextToFloat(u"-0")));
  // The expected value goes through double, which can't hold all 19 digits, so the parser must
  // give the double-rounded number and not the exact one.
  EXPECT_EQ(TextToFloat(u"1234567890123456789"), static_cast<long double>(1234567890123456789.0));
  EXPECT_THROW(TextToFloat(u"-"), core::ConvertException);
  EXPECT_THROW(TextToFloat(u"12a"), core::ConvertException);
  platform::text::ResetUserFormatSettings();
}

TEST(ReportUtils, RectAreas) {
  // The corners are X, Y, X1, Y1. The first two rectangles share the edge at x = 10, which does
  // not count as an overlap.
  const RectArea a(0, 0, 10, 10), touching(10, 0, 20, 10), overlapping(5, 8, 15, 30);
  EXPECT_FALSE(a.InterceptsX(touching));
  EXPECT_TRUE(a.InterceptsX(overlapping));
  // InterceptX narrows the horizontal extent alone: X is the larger left edge, 5, X1 the smaller
  // right edge, 10, and Y stays that of the first area. InterceptY does the same for the vertical
  // extent, giving 8 to 10.
  auto x = a.InterceptX(overlapping);
  ASSERT_TRUE(x);
  EXPECT_EQ(x->X, 5);
  EXPECT_EQ(x->X1, 10);
  EXPECT_EQ(x->Y, 0);
  auto y = a.InterceptY(overlapping);
  ASSERT_TRUE(y);
  EXPECT_EQ(y->Y, 8);
  EXPECT_EQ(y->Y1, 10);
  EXPECT_EQ(a.InterceptX(touching), nullptr);
  // FromComponent accepts this unrelated type because it needs just these four methods. The far
  // corner is position plus size: 2 + 4 = 6 and 3 + 5 = 8.
  struct Placed {
    long double AbsLeft() const { return 2; }
    long double AbsTop() const { return 3; }
    long double Width() const { return 4; }
    long double Height() const { return 5; }
  };
  auto area = RectArea::FromComponent(Placed{});
  EXPECT_EQ(area->X1, 6);
  EXPECT_EQ(area->Y1, 8);
}

TEST(ReportUtils, ReferenceNamesAndPageBackground) {
  using platform::components::Component;
  using platform::components::ContainerKind;
  // Lets a plain component pose as a form or frame, the kinds whose names become part of a
  // reference.
  class Kind : public Component {
   public:
    Kind(Component* owner, ContainerKind k) : Component(owner), kind_(k) {}
    ContainerKind GetContainerKind() const override { return kind_; }

   private:
    ContainerKind kind_;
  };
  Component app;
  auto* form = new Kind(&app, ContainerKind::Form);
  form->SetName(u"Form1");
  auto* ds = new Component(form);
  ds->SetName(u"Data");
  auto* frame = new Kind(form, ContainerKind::Frame);
  frame->SetName(u"Frame1");
  auto* edit = new Component(frame);
  edit->SetName(u"Edit");
  // A frame without an owner ends the chain, so its own name comes first in "Lone.X".
  Kind lone(nullptr, ContainerKind::Frame);
  lone.SetName(u"Lone");
  auto* inLone = new Component(&lone);
  inLone->SetName(u"X");
  auto* plain = new Component(ds);
  plain->SetName(u"Inner");

  EXPECT_EQ(ReferenceName(ds, nullptr), u"Form1.Data");
  EXPECT_EQ(ReferenceName(ds, form), u"Data");  // the writer's own component
  // Passing the form as third argument drops its name from the result, just as passing it as
  // second does.
  EXPECT_EQ(ReferenceName(ds, nullptr, form), u"Data");
  EXPECT_EQ(ReferenceName(edit, nullptr), u"Form1.Frame1.Edit");
  EXPECT_EQ(ReferenceName(inLone, nullptr), u"Lone.X");
  // Inner belongs to Data, which is neither form nor frame, so no reference can be built and the
  // result is empty.
  EXPECT_EQ(ReferenceName(plain, nullptr), u"");
  EXPECT_EQ(ReferenceName(&app, nullptr), u"");  // no name, no owner

  class PictureView : public Component {
   public:
    using Component::Component;
    core::String ClassName() const override { return u"TrpPictureView"; }
  };
  // Class name and component name must both match; the plain component below has the right name
  // but fails on its class.
  PictureView background;
  background.SetName(u"_pagebackground");
  EXPECT_TRUE(IsPageBackground(&background));
  Component other;
  other.SetName(u"_pagebackground");
  EXPECT_FALSE(IsPageBackground(&other));
  EXPECT_FALSE(IsPageBackground(nullptr));
}

TEST(ReportUtils, ReportErrorInItsThreeModes) {
  test::MessageDialogRecorder p;
  p.Result = 1;
  ReportError(u"Bad band", SilentMode::MessageBoxes);
  ASSERT_EQ(p.Requests.size(), 1u);
  EXPECT_EQ(p.Requests[0].title, u"Error");
  EXPECT_EQ(p.Requests[0].message, u"Bad band");
  EXPECT_EQ(p.Requests[0].type, platform::ui::MsgDlgType::Error);
  // The count stays at 1 because silent mode opens no dialog.
  ReportError(u"quiet", SilentMode::Silent);
  EXPECT_EQ(p.Requests.size(), 1u);
  try {
    ReportError(u"thrown", SilentMode::ReThrow);
    // Reached when nothing was thrown, which would otherwise let the test pass unnoticed.
    FAIL();
  } catch (const core::Exception& e) {
    EXPECT_EQ(e.Message(), u"thrown");
  }
  // Captions are report messages a localizer can replace.
  ReportMessages().Replace(u"mbConfirm", u"Bitte bestaetigen");
  // This second recorder takes over while the first still exists, so its requests count from 0
  // again.
  test::MessageDialogRecorder yes;
  yes.Result = 6;
  EXPECT_EQ(ConfirmMessage(u"Go?", {platform::ui::MsgDlgBtn::Yes, platform::ui::MsgDlgBtn::No}), 6);
  EXPECT_EQ(yes.Requests[0].title, u"Bitte bestaetigen");
  EXPECT_EQ(yes.Requests[0].buttons.size(), 2u);
  // The replaced caption would otherwise stay in the shared messages for later tests.
  ReportMessages().Restore(u"mbConfirm");
  InfoMessage(u"done");
  EXPECT_EQ(yes.Requests[1].title, u"Information");
  // An unknown key comes back as its own text.
  EXPECT_EQ(ResourceString(u"noSuchMessage"), u"noSuchMessage");
}

// ---- collections inside templates ----

class StyleItem : public CollectionItem {
 public:
  String Color;
  // Names of the nested elements handed to ReadProperties, kept so the test can check which ones
  // arrived.
  std::vector<String> ReadChildren;
  bool IsUniqueNameStored() const override { return true; }
  // Copies the colour but not the unique index, which is why the test sets the indexes itself
  // after assigning a collection.
  void Assign(const Persistent& source) override {
    if (auto* s = dynamic_cast<const StyleItem*>(&source))
      Color = s->Color;
    else
      CollectionItem::Assign(source);
  }
  void WriteProperties(XMLItem& target, const Collection*, Persistent*) override {
    target.Add(u"extra")->SetProp(u"of", Color);
  }
  void ReadProperties(StringView name, const XMLItem&, const Collection*) override {
    ReadChildren.emplace_back(name);
  }
};

// The property part of the serializer for StyleItem: one attribute, "Color".
class StyleSerializer : public ITemplateSerializer {
 public:
  String ObjToXML(const Persistent& object, const Persistent* ancestor) override {
    const auto& item = static_cast<const StyleItem&>(object);
    const auto* base = static_cast<const StyleItem*>(ancestor);
    // A value equal to the ancestor's gives no text, so a derived template stores differences
    // alone. Without an ancestor the colour is written.
    if (base && base->Color == item.Color) return String();
    XMLItem tmp;
    tmp.SetProp(u"Color", item.Color);
    // The leading space separates this attribute from one written before it.
    return u" " + tmp.Text();
  }
  void XMLToObj(StringView text, Persistent& object) override {
    XMLItem tmp;
    tmp.SetText(String(text));
    // A missing attribute leaves the colour as it is, which lets an inherited value survive
    // reading.
    if (tmp.PropExists(u"Color")) static_cast<StyleItem&>(object).Color = tmp.GetProp(u"Color");
  }
};

TEST(ReportUtils, CollectionsInTemplatesWithInheritance) {
  auto factory = [] { return std::make_unique<StyleItem>(); };
  Collection ancestor(factory), child(factory);
  for (const char16_t* c : {u"red", u"blue"}) static_cast<StyleItem*>(ancestor.Add())->Color = c;
  // The child inherits both items (same unique indexes) and changes the second.
  child.Assign(ancestor);
  // Items are matched with the ancestor's by unique index, so the copies must carry the same
  // numbers as their originals.
  for (int32_t i = 0; i < 2; ++i)
    static_cast<StyleItem*>(child.Items(i))
        ->SetUniqueIndex(static_cast<StyleItem*>(ancestor.Items(i))->UniqueIndex());
  static_cast<StyleItem*>(child.Items(1))->Color = u"green";
  static_cast<StyleItem*>(child.Add())->Color = u"new";

  StyleSerializer serializer;
  XMLItem parent;
  XMLItem* target = WriteCollectionToXML(child, u"Styles", parent, true, serializer, &ancestor);
  ASSERT_EQ(target, parent.GetItems(0));
  EXPECT_EQ(target->Name(), u"Styles");
  ASSERT_EQ(target->Count(), 3);
  // An unchanged item keeps just its link and index; the second also carries its changed colour.
  // The third has no counterpart in the ancestor, so it has no InheritedName.
  EXPECT_EQ(target->GetItems(0)->Text(), u"InheritedName=\"rpUIN1\" uin=\"1\"");
  EXPECT_EQ(target->GetItems(1)->Text(), u"InheritedName=\"rpUIN2\" Color=\"green\" uin=\"2\"");
  EXPECT_EQ(target->GetItems(2)->Text(), u"Color=\"new\" uin=\"3\"");
  EXPECT_EQ(target->GetItems(2)->GetItems(0)->GetProp(u"of"), u"new");

  // Reading it as the inheriting template: the inherited items update the ancestor's.
  Collection readBack(factory);
  // An inheriting template starts as a copy of its ancestor. With indexes 1 and 2 in place,
  // reading updates those items and appends the third, giving three items and not five.
  readBack.Assign(ancestor);
  for (int32_t i = 0; i < 2; ++i) static_cast<StyleItem*>(readBack.Items(i))->SetUniqueIndex(i + 1);
  ReadCollectionFromXML(readBack, *target, serializer, true);
  ASSERT_EQ(readBack.Count(), 3);
  auto* second = static_cast<StyleItem*>(readBack.Items(1));
  EXPECT_EQ(second->Color, u"green");
  EXPECT_TRUE(second->IsInherited());
  auto* added = static_cast<StyleItem*>(readBack.Items(2));
  EXPECT_EQ(added->Color, u"new");
  EXPECT_EQ(added->UniqueIndex(), 3);
  EXPECT_EQ(added->ReadChildren, (std::vector<String>{u"extra"}));

  // Without items nothing is made under the parent.
  Collection empty(factory);
  XMLItem p2;
  // The parent itself is returned, not null, when there is nothing to write.
  EXPECT_EQ(WriteCollectionToXML(empty, u"Styles", p2, true, serializer, nullptr), &p2);
  EXPECT_EQ(p2.Count(), 0);
}

}  // namespace
}  // namespace qv::report::foundation

namespace qv::report::foundation {
namespace {

TEST(VariantRules, ConversionsOperationsAndComparisons) {
  using core::Variant;
  EXPECT_EQ(VarToInt32(Variant(u"12")), 12);
  EXPECT_EQ(VarToInt32(Variant(2.5)), 2);  // halves to even
  EXPECT_EQ(VarToInt32(Variant(3.5)), 4);
  // True converts to -1, the value with all bits set.
  EXPECT_EQ(VarToInt32(Variant(true)), -1);
  EXPECT_THROW(VarToInt32(Variant::Null()), VariantConversionError);
  EXPECT_THROW(VarToInt32(Variant(u"x")), VariantConversionError);
  // 2 to the 40th does not fit in 32 bits, and the conversion throws instead of cutting it.
  EXPECT_THROW(VarToInt32(Variant(int64_t{1} << 40)), VariantConversionError);
  EXPECT_TRUE(VarToBool(Variant(u"True")));
  EXPECT_FALSE(VarToBool(Variant(0)));
  struct OpCase {
    VariantOp Op;
    Variant A, B, Result;
  };
  // Two texts are joined, but a text with a number is added as a number. A sum beyond 32 bits
  // widens. Integer division cuts toward zero, so -7 by 2 gives -3 with remainder -1. And and Xor
  // are logical for booleans and bitwise for integers: 6 and 3 share the bit 2. A null operand
  // makes the result null.
  const OpCase cases[] = {
      {VariantOp::Add, Variant(u"ab"), Variant(u"cd"), Variant(u"abcd")},
      {VariantOp::Add, Variant(u"1"), Variant(2), Variant(3)},
      {VariantOp::Add, Variant(INT32_MAX), Variant(1), Variant(int64_t{INT32_MAX} + 1)},
      {VariantOp::Divide, Variant(7), Variant(2), Variant(3.5)},
      {VariantOp::IntDivide, Variant(-7), Variant(2), Variant(-3)},
      {VariantOp::Modulus, Variant(-7), Variant(2), Variant(-1)},
      {VariantOp::And, Variant(true), Variant(false), Variant(false)},
      {VariantOp::And, Variant(6), Variant(3), Variant(2)},
      {VariantOp::Xor, Variant(true), Variant(true), Variant(false)},
      {VariantOp::Shl, Variant(1), Variant(4), Variant(16)},
      {VariantOp::Multiply, Variant(2), Variant(1.5), Variant(3.0)},
      {VariantOp::Subtract, Variant::Null(), Variant(1), Variant::Null()},
  };
  for (const OpCase& c : cases)
    EXPECT_EQ(VarBinary(c.Op, c.A, c.B), c.Result) << static_cast<int>(c.Op);
  EXPECT_THROW(VarBinary(VariantOp::IntDivide, Variant(1), Variant(0)), VariantArithmeticError);
  // Real division by zero throws too and does not yield infinity.
  EXPECT_THROW(VarBinary(VariantOp::Divide, Variant(1), Variant(0)), VariantArithmeticError);
  EXPECT_THROW(VarBinary(VariantOp::Add, Variant(u"a"), Variant(1)), VariantConversionError);
  EXPECT_EQ(VarNot(Variant(true)), Variant(false));
  EXPECT_EQ(VarNot(Variant(0)), Variant(-1));
  // The positive counterpart of the smallest 32-bit integer does not fit in 32 bits, so the result
  // widens.
  EXPECT_EQ(VarNegate(Variant(INT32_MIN)), Variant(int64_t{2147483648}));
  // A text beside a number is compared as a number; as texts, "10" would come before "9". Null
  // sorts below 0 and equals itself.
  EXPECT_EQ(VarCompare(Variant(u"10"), Variant(9)), VariantRelation::Greater);
  EXPECT_EQ(VarCompare(Variant(1), Variant(1.0)), VariantRelation::Equal);
  EXPECT_EQ(VarCompare(Variant::Null(), Variant(0)), VariantRelation::Less);
  EXPECT_EQ(VarCompare(Variant::Null(), Variant::Null()), VariantRelation::Equal);
  EXPECT_EQ(VarCompare(Variant(u"a"), Variant(u"b")), VariantRelation::Less);
}

TEST(VariantRules, KindsBoundsAndTypeCodes) {
  using core::Variant;
  EXPECT_EQ(core::VariantTypeCode(Variant(u"x")), 258);
  EXPECT_EQ(core::VariantTypeCode(Variant::FromWord(7)), 18);
  EXPECT_EQ(core::VariantTypeCode(Variant::FromLongWord(7)), 19);
  // Read as a signed 32-bit number, this value would show as -294967296.
  EXPECT_EQ(VarToText(Variant::FromLongWord(4000000000u)), u"4000000000");
  // Bounds are inclusive: 1 to 2 and 0 to 2 make 2 * 3 = 6 elements. The element count must match
  // them, so five elements for 0 to 2 are refused below.
  Variant a = Variant::FromArray(std::vector<Variant>(6), {{1, 2}, {0, 2}});
  EXPECT_EQ(core::VariantTypeCode(a), 8192 + 12);
  EXPECT_EQ(a.ArrayDimCount(), 2);
  EXPECT_EQ(a.ArrayBound(0).Low, 1);
  EXPECT_EQ(a.ArrayBound(1).High, 2);
  // Changing in place never shows in copies.
  const Variant copy = a;
  a.MutableArray()[0] = Variant(5);
  EXPECT_TRUE(copy.AsArray()[0].IsEmpty());
  EXPECT_EQ(a.AsArray()[0], Variant(5));
  EXPECT_THROW(Variant::FromArray(std::vector<Variant>(5), {{0, 2}}),
               core::ArgumentOutOfRangeException);
}

}  // namespace
}  // namespace qv::report::foundation
