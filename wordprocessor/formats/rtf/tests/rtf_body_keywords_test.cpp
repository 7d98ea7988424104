// The RTF body and document keywords: character and paragraph formatting, symbols, tabs,
// bookmarks and permissions, sections with headers and footers, document settings and
// protection, notes, comments and fields.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "wordprocessor/formats/rtf/tests/rtf_test_fixture.h"
#include "wordprocessor/model/base/document_settings.h"
#include "wordprocessor/model/fields/field.h"
#include "wordprocessor/model/formatting/document_protection.h"
#include "wordprocessor/model/formatting/frame_formatting.h"
#include "wordprocessor/model/formatting/tab_formatting.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/sections/section_infos.h"
#include "wordprocessor/model/story/bookmarks.h"
#include "wordprocessor/model/story/footnotes.h"

namespace qv::wp {
namespace {

using test::RtfReaderFixture;
using test::Texts;
using UT = RichTextUnderlineType;

constexpr const char* kColors = "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}";

// One row of the character table: the keywords go in front of a single x, the predicate is asked
// about that x, and the last member only names the row when an expectation fails, since a lambda
// cannot be printed.
struct CharacterCase {
  std::string keywords;
  std::function<bool(const CharacterFormattingInfo&)> holds;
  const char* what;
};

TEST_F(RtfReaderFixture, CharacterKeywords) {
  // The inner lambda captures by value because it is stored in the row and called after this one
  // has returned; a captured reference to the parameter would dangle.
  const auto bold = [](bool on) {
    return [on](const CharacterFormattingInfo& c) { return c.FontBold() == on; };
  };
  const auto underline = [](UT type) {
    return [type](const CharacterFormattingInfo& c) { return c.FontUnderlineType() == type; };
  };
  // Sizes are compared in half points, the unit of \fs, so an odd size stays a whole number: \fs7
  // is 7 here, or 3.5 points. A missing, zero or negative parameter must give 24, the same size
  // that \plain restores after \fs40.
  const auto size = [](int32_t half) {
    return [half](const CharacterFormattingInfo& c) { return c.DoubleFontSize() == half; };
  };
  const CharacterCase cases[] = {
      {"\\b0", bold(false), "bold off"},
      {"\\b", bold(true), "bold"},
      {"\\b2", bold(true), "bold 2"},
      {"\\b-1", bold(true), "bold -1"},
      {"\\i", [](const auto& c) { return c.FontItalic(); }, "italic"},
      {"\\caps", [](const auto& c) { return c.AllCaps(); }, "caps"},
      {"\\caps-1", [](const auto& c) { return !c.AllCaps(); }, "caps -1"},
      {"\\strike",
       [](const auto& c) { return c.FontStrikeoutType() == RichTextStrikeoutType::Single; },
       "strike"},
      {"\\strike-1",
       [](const auto& c) { return c.FontStrikeoutType() == RichTextStrikeoutType::None; },
       "strike -1"},
      {"\\striked1",
       [](const auto& c) { return c.FontStrikeoutType() == RichTextStrikeoutType::Double; },
       "double strike"},
      {"\\ul", underline(UT::Single), "ul"},
      {"\\ul0", underline(UT::None), "ul0"},
      {"\\uldb", underline(UT::Double), "uldb"},
      {"\\uldb0", underline(UT::None), "uldb0"},
      {"\\ulwave", underline(UT::Wave), "ulwave"},
      {"\\ulthldash", underline(UT::ThickLongDashed), "ulthldash"},
      {"\\ul\\ulnone5", underline(UT::None), "ulnone"},
      {"\\ulw",
       [](const auto& c) { return c.FontUnderlineType() == UT::Single && c.UnderlineWordsOnly(); },
       "ulw"},
      {"\\ulw\\ulw0",
       [](const auto& c) { return c.FontUnderlineType() == UT::None && !c.UnderlineWordsOnly(); },
       "ulw0"},
      {"\\ulc1", [](const auto& c) { return c.UnderlineColor() == 0xFFFF0000; }, "ulc"},
      {"\\fs", size(24), "fs"},
      {"\\fs0", size(24), "fs0"},
      {"\\fs-4", size(24), "fs-4"},
      {"\\fs7", size(7), "fs7"},
      {"\\fs40\\plain", size(24), "plain after fs"},
      {"\\cf2", [](const auto& c) { return c.ForeColor() == 0xFF0000FF; }, "cf2"},
      {"\\cf2\\cf", [](const auto& c) { return c.ForeColor() == 0; }, "cf"},
      {"\\cf99", [](const auto& c) { return c.ForeColor() == 0; }, "cf99"},
      {"\\highlight1", [](const auto& c) { return c.BackColor() == 0xFFFF0000; }, "highlight"},
      {"\\chcbpat2", [](const auto& c) { return c.BackColor() == 0xFF0000FF; }, "chcbpat"},
      {"\\sub", [](const auto& c) { return c.Script() == CharacterFormattingScript::Subscript; },
       "sub"},
      {"\\super",
       [](const auto& c) { return c.Script() == CharacterFormattingScript::Superscript; }, "super"},
      {"\\super\\nosupersub",
       [](const auto& c) { return c.Script() == CharacterFormattingScript::Normal; }, "nosupersub"},
      {"\\v", [](const auto& c) { return c.Hidden(); }, "hidden"},
      {"\\noproof\\lang1049", [](const auto& c) { return !c.NoProof(); }, "lang clears noproof"},
      {"\\noproof\\langnp1049", [](const auto& c) { return c.NoProof(); }, "langnp keeps it"},
      {"\\f1", [](const auto& c) { return c.FontName() == u"Arial"; }, "f1"},
      {"\\f1\\f5", [](const auto& c) { return c.FontName() == u"Times New Roman"; },
       "undefined font"},
      {"\\f1\\af2", [](const auto& c) { return c.FontName() == u"Arial"; }, "af without a slot"},
  };
  // A row starts from a new model, so neither formatting nor fonts of the row before can make its
  // predicate hold by accident.
  for (const CharacterCase& c : cases) {
    model = DocumentModel::CreateNew();
    // The space before x ends the last keyword and is not text, so the story is exactly x. Without
    // it the letter would be taken as part of the keyword's name, or would follow its number
    // directly.
    Read(std::string("{\\rtf1") + kColors +
         "{\\fonttbl{\\f0 Times New Roman;}{\\f1 Arial;}{\\f2 Courier;}}" + c.keywords + " x}");
    EXPECT_EQ(Text(), u"x") << c.what;
    EXPECT_TRUE(c.holds(CharactersAt(0))) << c.what;
  }
  // \loch names the low-ANSI slot: a Latin letter takes it, a Cyrillic one the run's font.
  model->BehaviorOptions().SetUseFontSubstitution(false);
  Read("{\\rtf1{\\fonttbl{\\f1 Arial;}{\\f2 Courier;}}\\f1\\loch\\f2 \\u1046?x}");
  EXPECT_EQ(FontAt(0), u"Arial");
  EXPECT_EQ(FontAt(1), u"Courier");
  // Groups scope character formatting.
  Read("{\\rtf1{\\b bold} plain}");
  // The blank after the closing brace is text here, since no keyword stands before it. The story
  // is "bold plain": positions 0 to 3 lie in the group, 4 is the blank and 5 is the p, the first
  // letter read with the outer formatting restored.
  EXPECT_TRUE(CharactersAt(0).FontBold());
  EXPECT_FALSE(CharactersAt(5).FontBold());
  // Character styles are mapped only where the capabilities allow them.
  model = DocumentModel::CreateNew();
  // The capability has to be set before the read, as it decides what the reader does with \cs5;
  // the run must then stay at style index 0.
  model->DocumentCapabilities()->SetCharacterStyle(DocumentCapability::Disabled);
  Read("{\\rtf1\\cs5 x}");
  EXPECT_EQ(Main()->Runs().GetItem(0)->CharacterStyleIndex(), 0);
}

TEST_F(RtfReaderFixture, AssociatedFontsChooseTheFontPerCharacter) {
  // The fonts as read, not as substituted for the installed ones.
  model->BehaviorOptions().SetUseFontSubstitution(false);
  // \f4 comes before any slot keyword and so sets the run's own font. \dbch\f2 and \loch\f3 then
  // fill only their slots and leave the run's font alone. The decimal codes 20013 and 1046 are
  // U+4E2D and U+0416, giving one character for each of the three fonts.
  Read(
      "{\\rtf1{\\fonttbl{\\f2 Gothic;}{\\f3 Latin;}{\\f4 Run;}}"
      "\\f4\\dbch\\f2\\loch\\f3 A\\u20013?\\u1046?\\par}");
  EXPECT_EQ(Paragraphs()[0], u"A\u4E2D\u0416");
  EXPECT_EQ(FontAt(0), u"Latin");
  EXPECT_EQ(FontAt(1), u"Gothic");
  EXPECT_EQ(FontAt(2), u"Run");
  // The paragraph mark takes the low-ANSI font.
  EXPECT_EQ(FontAt(3), u"Latin");
}

// The paragraph counterpart of the character row: its predicate receives the values of the first
// paragraph instead of those of a character.
struct ParagraphCase {
  std::string keywords;
  std::function<bool(const ParagraphFormattingInfo&)> holds;
  const char* what;
};

TEST_F(RtfReaderFixture, ParagraphKeywords) {
  using LS = RichTextParagraphLineSpacing;
  using FI = RichTextParagraphFirstLineIndent;
  // The float is compared without a tolerance, which works because the values in the table, such
  // as 1.5 and 360, are represented exactly.
  const auto spacing = [](LS type, float value) {
    return [type, value](const ParagraphFormattingInfo& p) {
      return p.LineSpacingType() == type && p.LineSpacing() == value;
    };
  };
  // \sl takes its meaning from its sign and from a later \slmult. \sl360\slmult1 is 360 / 240 =
  // 1.5 lines, but with \slmult1 first the 360 stays a minimum height, and \sl-300 becomes exactly
  // 300. Outline levels shift by one, as the model keeps 0 for body text: \outlinelevel0 gives 1,
  // while 9 or no number gives 0. \sbauto1 also clears the spacing read before it; \sbauto without
  // a number leaves the 100 in place.
  const ParagraphCase cases[] = {
      {"\\sl360\\slmult1", spacing(LS::Sesquialteral, 1.5f), "one and a half"},
      {"\\slmult1\\sl360", spacing(LS::AtLeast, 360), "slmult before sl"},
      {"\\sl-300", spacing(LS::Exactly, 300), "exactly"},
      {"\\sl0\\slmult0", spacing(LS::AtLeast, 240), "sl0 slmult0"},
      {"\\fi-360",
       [](const auto& p) {
         // The sign of \fi goes into the type and the size into the value, so -360 is a hanging
         // indent of 360 and never a negative number in the model.
         return p.FirstLineIndentType() == FI::Hanging && p.FirstLineIndent() == 360;
       },
       "hanging"},
      {"\\fi360\\fi0",
       [](const auto& p) {
         // \fi0 has to reset the type along with the value; a type left over from \fi360 would
         // describe a first-line indent of zero width.
         return p.FirstLineIndentType() == FI::None && p.FirstLineIndent() == 0;
       },
       "no first-line indent"},
      {"\\outlinelevel0", [](const auto& p) { return p.OutlineLevel() == 1; }, "outline 0"},
      {"\\outlinelevel9", [](const auto& p) { return p.OutlineLevel() == 0; }, "outline 9"},
      {"\\outlinelevel", [](const auto& p) { return p.OutlineLevel() == 0; }, "outline"},
      {"\\sb100\\sbauto1",
       [](const auto& p) { return p.BeforeAutoSpacing() && p.SpacingBefore() == 0; }, "sbauto1"},
      {"\\sb100\\sbauto",
       [](const auto& p) { return !p.BeforeAutoSpacing() && p.SpacingBefore() == 100; }, "sbauto"},
      {"\\sa200\\saauto1",
       [](const auto& p) { return p.AfterAutoSpacing() && p.SpacingAfter() == 0; }, "saauto1"},
      {"\\hyphpar0", [](const auto& p) { return p.SuppressHyphenation(); }, "hyphpar0"},
      {"\\hyphpar", [](const auto& p) { return !p.SuppressHyphenation(); }, "hyphpar"},
      {"\\hyphpar1", [](const auto& p) { return !p.SuppressHyphenation(); }, "hyphpar1"},
      {"\\qc", [](const auto& p) { return p.Alignment() == RichTextParagraphAlignment::Center; },
       "qc"},
      {"\\qd", [](const auto& p) { return p.Alignment() == RichTextParagraphAlignment::Justify; },
       "qd"},
      {"\\li720\\ri360",
       [](const auto& p) { return p.LeftIndent() == 720 && p.RightIndent() == 360; }, "indents"},
      {"\\lin500", [](const auto& p) { return p.LeftIndent() == 500; }, "lin"},
      {"\\keepn\\keep", [](const auto& p) { return p.KeepWithNext() && p.KeepLinesTogether(); },
       "keeps"},
      {"\\keepn0", [](const auto& p) { return !p.KeepWithNext(); }, "keepn0"},
      {"\\pagebb", [](const auto& p) { return p.PageBreakBefore(); }, "pagebb"},
      {"\\nowidctlpar", [](const auto& p) { return !p.WidowOrphanControl(); }, "nowidctlpar"},
      {"\\nowidctlpar\\widctlpar", [](const auto& p) { return p.WidowOrphanControl(); },
       "widctlpar"},
      {"\\noline\\contextualspace",
       [](const auto& p) { return p.SuppressLineNumbers() && p.ContextualSpacing(); }, "flags"},
      {"\\cbpat1", [](const auto& p) { return p.BackColor() == 0xFFFF0000; }, "cbpat"},
      {"\\brdrb", [](const auto& p) { return p.BottomBorder().Style() == BorderLineStyle::None; },
       "brdrb"},
      // \box: the line keywords after it make all four sides; a side named after it alone.
      {"\\box\\brdrs\\brdrw30\\brsp72\\brdrcf1",
       [](const auto& p) {
         // The four sides are compared one by one because each holds its own border; a line
         // keyword that reached only the last side named would fail at the first of the others.
         for (const BorderInfo* b :
              {&p.TopBorder(), &p.BottomBorder(), &p.LeftBorder(), &p.RightBorder()})
           if (b->Style() != BorderLineStyle::Single || b->Width() != 30 || b->Offset() != 72 ||
               b->Color() != 0xFFFF0000)
             return false;
         return true;
       },
       "box"},
      {"\\box\\brdrs\\brdrw30\\brdrb\\brdrdb",
       [](const auto& p) {
         // After \brdrb the line keywords reach the bottom side only, and that side starts afresh:
         // its width is 0, not the 30 that \box gave it, while the top keeps its single line.
         return p.TopBorder().Style() == BorderLineStyle::Single &&
                p.BottomBorder().Style() == BorderLineStyle::Double &&
                p.BottomBorder().Width() == 0;
       },
       "box then a side"},
      {"\\qc\\pard",
       [](const auto& p) { return p.Alignment() == RichTextParagraphAlignment::Left; }, "pard"},
  };
  for (const ParagraphCase& c : cases) {
    model = DocumentModel::CreateNew();
    // The closing \par ends the paragraph under test. Paragraphs are joined with a bar in the
    // text, so expecting a plain x also checks that no second paragraph with text follows.
    Read(std::string("{\\rtf1") + kColors + c.keywords + " x\\par}");
    EXPECT_EQ(Text(), u"x") << c.what;
    EXPECT_TRUE(c.holds(ParagraphValues(0))) << c.what;
  }
  // Frames.
  Read("{\\rtf1\\posx100\\posy-200\\absw300\\absh-500\\phpg\\pvmrg\\wraptight x\\par}");
  const FrameProperties* frame = ParagraphAt(0)->GetFrameProperties();
  // Fatal on purpose: a paragraph outside a frame returns null, and the next line dereferences the
  // pointer.
  ASSERT_NE(frame, nullptr);
  const ParagraphFrameFormattingInfo& info = *frame->Info().Info();
  EXPECT_EQ(info.X(), 100);
  // The signs of the two vertical keywords are treated differently. \posy-200 keeps its sign in
  // VerticalPosition() and its size, 200, in Y(). For \absh-500 the minus sign selects the exact
  // height rule and only 500 is stored as the height.
  EXPECT_EQ(info.VerticalPosition(), -200);
  EXPECT_EQ(info.Y(), 200);
  EXPECT_EQ(info.Width(), 300);
  EXPECT_EQ(info.Height(), 500);
  EXPECT_EQ(info.HorizontalRule(), ParagraphFrameHorizontalRule::Exact);
  EXPECT_EQ(info.HorizontalPositionType(), ParagraphFrameHorizontalPositionType::Page);
  EXPECT_EQ(info.VerticalPositionType(), ParagraphFrameVerticalPositionType::Margin);
  EXPECT_EQ(info.TextWrapType(), ParagraphFrameTextWrapType::Tight);
  // \pard keeps a \yts value and drops the frame; paragraphs without styles keep alignment.
  Read("{\\rtf1\\posx100 a\\par\\pard b\\par}");
  EXPECT_EQ(ParagraphAt(1)->GetFrameProperties(), nullptr);
  model = DocumentModel::CreateNew();
  model->DocumentCapabilities()->SetParagraphStyle(DocumentCapability::Disabled);
  Read("{\\rtf1\\qc\\li720\\fi300 a\\par\\pard b\\par}");
  // Even with paragraph styles disabled \pard clears the indent: the first paragraph has 720, the
  // second must have 0.
  EXPECT_EQ(ParagraphValues(1).LeftIndent(), 0);
}

TEST_F(RtfReaderFixture, SymbolsTabsAndLines) {
  struct Case {
    std::string rtf;
    std::u16string text;
  } cases[] = {
      {"\\u8212\\'97", u"\u2014"},
      {"\\uc0\\u8212\\'97", u"\u2014\u2014"},
      // Symbol-font codes stay in the private area, as a DOCX keeps them.
      {"\\u-3913?", u"\uF0B7"},
      {"\\u61623?", u"\uF0B7"},
      {"\\uc2\\u1078 ab", u"\u0436"},
      {"a\\tab b", u"a\tb"},
      {"\\emdash\\endash\\lquote\\rquote\\ldblquote\\rdblquote\\bullet",
       u"\u2014\u2013\u2018\u2019\u201C\u201D\u2022"},
      {"\\emspace\\enspace\\qmspace", u"\u2003\u2002\u2005"},
      {"a\\line b", u"a\vb"},
      {"{\\listtext 1.\\tab}x", u"x"},
  };
  for (const auto& c : cases) {
    model = DocumentModel::CreateNew();
    Read("{\\rtf1 " + c.rtf + "}");
    EXPECT_EQ(Text(), c.text) << c.rtf;
  }
  // The substitute belongs to the import options, not to the model, and is read anew by each
  // import. It is set back to None below so that the later reads of this test are not affected.
  options.SetLineBreakSubstitute(LineBreakSubstitute::Paragraph);
  Read("{\\rtf1 a\\line b}");
  EXPECT_EQ(Text(), u"a|b");
  options.SetLineBreakSubstitute(LineBreakSubstitute::Space);
  Read("{\\rtf1 a\\line b}");
  EXPECT_EQ(Text(), u"a b");
  options.SetLineBreakSubstitute(LineBreakSubstitute::None);
  model = DocumentModel::CreateNew();
  // Each capability is switched off in a new model, so that only one is missing at a time. A
  // forbidden tab, and below it a forbidden paragraph break, turns into a space, which keeps the
  // words on both sides apart.
  model->DocumentCapabilities()->SetTabSymbol(DocumentCapability::Disabled);
  Read("{\\rtf1 a\\tab b}");
  EXPECT_EQ(Text(), u"a b");
  model = DocumentModel::CreateNew();
  model->DocumentCapabilities()->SetParagraphs(DocumentCapability::Disabled);
  Read("{\\rtf1 a\\par b}");
  EXPECT_EQ(Text(), u"a b");

  // Tab stops: the pending alignment and leader go to the next \tx only.
  Read("{\\rtf1\\tqr\\tldot\\tx5000\\tx7000\\tqc\\tx\\tx8000 x\\par}");
  std::unique_ptr<TabFormattingInfo> tabs = ParagraphAt(0)->GetTabs();
  // \tx without a position adds no stop, hence three and not four. It still uses up the pending
  // \tqc: the stop at 8000 is left-aligned, not centred.
  ASSERT_EQ(tabs->Count(), 3);
  EXPECT_EQ(tabs->GetItem(0).Position, 5000);
  EXPECT_EQ(tabs->GetItem(0).Alignment, RichTextTabAlignmentType::Right);
  EXPECT_EQ(tabs->GetItem(0).Leader, RichTextTabLeaderType::Dots);
  EXPECT_EQ(tabs->GetItem(1).Alignment, RichTextTabAlignmentType::Left);
  EXPECT_EQ(tabs->GetItem(1).Leader, RichTextTabLeaderType::None);
  EXPECT_EQ(tabs->GetItem(2).Alignment, RichTextTabAlignmentType::Left);
  // A list number that no list-override table defined leaves the paragraph without a list.
  Read("{\\rtf1\\ls7\\ilvl2 x\\par}");
  EXPECT_EQ(ParagraphAt(0)->GetOwnNumberingListIndex(), -1);
}

TEST_F(RtfReaderFixture, BookmarksPermissionsAndUsers) {
  // Collects the name, start and end of each bookmark for one comparison. The end is exclusive: a
  // bookmark around the single x at the start of the story is {0, 1}.
  const auto bookmarks = [this] {
    std::vector<std::pair<core::String, std::pair<int32_t, int32_t>>> result;
    BookmarkCollection& all = Main()->Bookmarks();
    for (int32_t i = 0; i < all.Count(); ++i) {
      Bookmark* b = all.GetItem(i);
      result.push_back({b->Name(), {b->Start(), b->End()}});
    }
    return result;
  };
  using Marks = std::vector<std::pair<core::String, std::pair<int32_t, int32_t>>>;
  // Only the part before the semicolon is the name, with the blanks around it trimmed, which lets
  // the start pair with the plain name in the end group.
  Read("{\\rtf1 {\\*\\bkmkstart  Intro ;comment}x{\\*\\bkmkend Intro}yz}");
  EXPECT_EQ(bookmarks(), (Marks{{u"Intro", {0, 1}}}));
  // Names are matched with case: A and a do not pair, and a start or an end left without its
  // partner produces no bookmark at all.
  Read("{\\rtf1 {\\*\\bkmkstart A}x{\\*\\bkmkend a}}");
  EXPECT_TRUE(bookmarks().empty());
  // The end mark comes first, at position 1, and the start mark at 3. The pair is still accepted,
  // with its positions swapped to 1 and 3.
  Read("{\\rtf1 a{\\*\\bkmkend B}bc{\\*\\bkmkstart B}d}");
  EXPECT_EQ(bookmarks(), (Marks{{u"B", {1, 3}}}));
  Read("{\\rtf1 {\\*\\bkmkstart x\\u1078?}x{\\*\\bkmkend x\\u1078?}}");
  EXPECT_EQ(bookmarks(), (Marks{{u"x\u0436", {0, 1}}}));
  // A nested group continues the name for itself only.
  Read("{\\rtf1 {\\*\\bkmkstart n{\\b est}ed}x{\\*\\bkmkend ned}}");
  EXPECT_EQ(bookmarks(), (Marks{{u"ned", {0, 1}}}));

  // Permissions: the id names a user of the user table or a predefined group.
  const auto permissions = [this] {
    std::vector<std::pair<core::String, core::String>> result;
    RangePermissionCollection& all = Main()->RangePermissions();
    for (int32_t i = 0; i < all.Count(); ++i)
      result.push_back({all.GetItem(i)->UserName(), all.GetItem(i)->Group()});
    return result;
  };
  using Grants = std::vector<std::pair<core::String, core::String>>;
  // The first four digits of an id give the user with the low byte first and counting from one:
  // 0100 is 1, Alice, and 0300 is 3, Bob. The blank entry between them must keep its place in the
  // table, or Bob would move to 2. ffff and fafF, in either letter case, name groups. An id of 15
  // digits or with characters that are not hexadecimal grants nothing, so six ranges give four
  // permissions.
  Read(
      "{\\rtf1{\\*\\protusertbl{Alice;}{;}{Bob}}"
      "{\\*\\protstart 0100000000000000}a{\\*\\protend 0100000000000000}"
      "{\\*\\protstart 0300000000000001}b{\\*\\protend 0300000000000001}"
      "{\\*\\protstart ffff000000000000}c{\\*\\protend ffff000000000000}"
      "{\\*\\protstart fafF000000000000}d{\\*\\protend fafF000000000000}"
      "{\\*\\protstart 010000000000000}e{\\*\\protend 010000000000000}"
      "{\\*\\protstart zz00000000000000}f{\\*\\protend zz00000000000000}}");
  EXPECT_EQ(importer->DocumentProperties().UserNames(),
            (std::vector<core::String>{u"Alice", u"", u"Bob"}));
  EXPECT_EQ(permissions(),
            (Grants{{u"Alice", u""}, {u"Bob", u""}, {u"", u"Everyone"}, {u"", u"Current User"}}));
}

TEST_F(RtfReaderFixture, SectionsColumnsAndNumbering) {
  // The collection hands out its items by a base type, hence the cast; the index is not checked
  // here, which is why the count of sections is asserted before the first use.
  const auto section = [this](int32_t i) {
    return static_cast<Section*>(model->Sections()->GetItem(i));
  };
  Read(
      "{\\rtf1\\paperw11906\\paperh16838\\margl1134\\psz9 one\\sect\\cols3\\colsx500 two\\sect"
      "\\sectd\\colno2\\colw3000\\colsr200\\stextflow6\\linemod5\\linex\\linestarts\\pgnstarts5"
      "\\pgnlcrm three\\sect\\sectd\\pgnrestart\\pgnstarts5\\headery\\footery900 four}");
  ASSERT_EQ(model->Sections()->Count(), 4);
  EXPECT_EQ(Paragraphs(), (Texts{u"one", u"two", u"three", u"four"}));
  const PageInfo& page = section(0)->Page().Info();
  EXPECT_EQ(page.Width, 11906);
  EXPECT_EQ(page.Height, 16838);
  EXPECT_EQ(section(0)->Margins().Info().Left, 1134);
  EXPECT_EQ(page.PaperKind, RichTextPaperKind::A4);
  // Section values outlast \sect until \sectd: the second and third section's columns.
  const ColumnsInfo& two = section(1)->Columns().Info();
  EXPECT_EQ(two.ColumnCount, 3);
  EXPECT_EQ(two.Space, 500);
  EXPECT_TRUE(two.EqualWidthColumns);
  const ColumnsInfo& three = section(2)->Columns().Info();
  EXPECT_FALSE(three.EqualWidthColumns);
  // \colno2 makes the list grow to two columns, and \colw and \colsr fill the one just named,
  // which is index 1. The size is asserted first because the next lines index the list.
  ASSERT_EQ(three.Columns.size(), 2u);
  EXPECT_EQ(three.Columns[1].Width, 3000);
  EXPECT_EQ(three.Columns[1].Space, 200);
  // \sectd restores the document's defaults (those \margl set), not the model's.
  EXPECT_EQ(section(2)->Margins().Info().Left, 1134);
  // \stextflow6 names no known direction, so the section keeps the default one.
  EXPECT_EQ(section(2)->GeneralSettings().Info().TextDirection,
            TextDirection::LeftToRightTopToBottom);
  const LineNumberingInfo& lines = section(2)->LineNumbering().Info();
  // Of the three line-number keywords only \linemod5 carries a number. \linex and \linestarts come
  // without one and take their own defaults, 360 and 1.
  EXPECT_EQ(lines.Step, 5);
  EXPECT_EQ(lines.Distance, 360);
  EXPECT_EQ(lines.StartingLineNumber, 1);
  // A first page number counts only in the first section or with \pgnrestart.
  EXPECT_EQ(section(2)->PageNumbering().Info().FirstPageNumber, -1);
  EXPECT_TRUE(section(2)->PageNumbering().Info().GetContinueNumbering());
  EXPECT_EQ(section(2)->PageNumbering().Info().NumberingFormat,
            RichTextNumberingFormat::LowerRoman);
  EXPECT_EQ(section(3)->PageNumbering().Info().FirstPageNumber, 5);
  EXPECT_FALSE(section(3)->PageNumbering().Info().GetContinueNumbering());
  // \headery has no number and falls back to 720, while \footery900 is taken as written.
  EXPECT_EQ(section(3)->Margins().Info().HeaderOffset, 720);
  EXPECT_EQ(section(3)->Margins().Info().FooterOffset, 900);

  // Column numbers and counts outside 1 to 64 and unknown ordinals are ignored.
  struct Case {
    std::string keywords;
    // The count is the effective number of columns, the next member the length of the explicit
    // list, and the two may differ: \colno64 lists 64 columns while the section still has one. An
    // ignored \colno leaves the first column current, so \colw100 fills that one. The row with
    // 2000000000 also guards against growing the list to whatever number the file names.
    int32_t count;
    size_t listed;
  } cases[] = {{"\\cols2\\cols0", 2, 0},      {"\\cols2\\cols65", 2, 0},
               {"\\colno0\\colw100", 1, 1},   {"\\colno2000000000\\colw100", 1, 1},
               {"\\colno64\\colw100", 1, 64}, {"\\cols", 1, 0}};
  for (const Case& c : cases) {
    model = DocumentModel::CreateNew();
    Read("{\\rtf1" + c.keywords + "\\psz119\\stextflow-1 x}");
    const ColumnsInfo& columns = section(0)->Columns().Info();
    EXPECT_EQ(columns.EffectiveColumnCount(), c.count) << c.keywords;
    EXPECT_EQ(columns.Columns.size(), c.listed) << c.keywords;
  }
}

TEST_F(RtfReaderFixture, HeadersAndFooters) {
  const auto storyText = [](SectionHeaderFooterBase* story) {
    return story ? test::RtfReaderFixture::StoryText(*static_cast<PieceTable*>(story->PieceTable()))
                 : core::String(u"<none>");
  };
  Read(
      "{\\rtf1{\\header first}{\\headerr second {\\b bold}}{\\footerf foot}{\\headerl even\\par"
      " two}body\\sect{\\footer next}after}");
  Section* first = static_cast<Section*>(model->Sections()->GetItem(0));
  Section* second = static_cast<Section*>(model->Sections()->GetItem(1));
  // \header and \headerr both fill the odd-page header, and the later group replaces the earlier
  // one, so nothing of "first" may remain.
  EXPECT_EQ(storyText(first->GetOddPageHeader()), u"second bold");
  EXPECT_EQ(storyText(first->GetInnerFirstPageFooter()), u"foot");
  EXPECT_EQ(storyText(first->GetInnerEvenPageHeader()), u"even|two");
  // A group belongs to the section being read when it appears: \footer stands after \sect and so
  // goes to the second section.
  EXPECT_EQ(storyText(second->GetOddPageFooter()), u"next");
  EXPECT_EQ(Paragraphs(), (Texts{u"body", u"after"}));
  // Without headers and footers their groups are skipped.
  model = DocumentModel::CreateNew();
  model->DocumentCapabilities()->SetHeadersFooters(DocumentCapability::Disabled);
  Read("{\\rtf1{\\header h}body}");
  EXPECT_EQ(Text(), u"body");
  EXPECT_EQ(static_cast<Section*>(model->Sections()->GetItem(0))->GetOddPageHeader(), nullptr);
}

TEST_F(RtfReaderFixture, DocumentPropertiesAndProtection) {
  // The first keywords have no numbers on purpose, to check their defaults: 12240 for \paperw,
  // 1440 for \margt and 0 for \gutter. \ftnstart-3 is below the first valid number and must leave
  // the notes starting at 1.
  Read(
      "{\\rtf1\\paperw\\margt\\gutter\\landscape\\rtlgutter\\pgnstart7\\facingp\\viewbksp1"
      "\\ftnstart-3\\ftnnruc\\aftnnalc\\aendnotes\\enforceprot0\\protlevel2 x}");
  Section* section = static_cast<Section*>(model->Sections()->GetItem(0));
  EXPECT_EQ(section->Page().Info().Width, 12240);
  EXPECT_TRUE(section->Page().Info().Landscape);
  EXPECT_EQ(section->Margins().Info().Top, 1440);
  EXPECT_EQ(section->Margins().Info().Gutter, 0);
  EXPECT_EQ(section->Margins().Info().GutterAlignment, SectionGutterAlignment::Right);
  EXPECT_EQ(section->PageNumbering().Info().FirstPageNumber, 7);
  EXPECT_TRUE(model->GetDocumentSettings().DifferentOddAndEvenPages());
  EXPECT_TRUE(model->GetDocumentSettings().DisplayBackgroundShape());
  EXPECT_EQ(section->FootNote().Info().StartingNumber, 1);
  EXPECT_EQ(section->FootNote().Info().NumberingFormat, RichTextNumberingFormat::UpperRoman);
  EXPECT_EQ(section->EndNote().Info().NumberingFormat, RichTextNumberingFormat::LowerLetter);
  EXPECT_EQ(section->EndNote().Info().Position, FootNotePosition::EndOfSection);
  EXPECT_TRUE(model->ProtectionProperties().Info().EnforceProtection);
  EXPECT_EQ(model->ProtectionProperties().Info().ProtectionType, DocumentProtectionType::None);
  // \readprot chooses the kind of protection without enforcing it, and \viewbksp without a number
  // means off. No new model is made between the two reads, so the false values also show that
  // nothing set by the first one survives.
  Read("{\\rtf1\\readprot\\viewbksp x}");
  EXPECT_FALSE(model->ProtectionProperties().Info().EnforceProtection);
  EXPECT_EQ(model->ProtectionProperties().Info().ProtectionType, DocumentProtectionType::ReadOnly);
  EXPECT_FALSE(model->GetDocumentSettings().DisplayBackgroundShape());
}

TEST_F(RtfReaderFixture, CommentsAndObjectDataAreCountedAsDropped) {
  Read(
      "{\\rtf1 a{\\*\\atnid J}{\\*\\atnauthor Jo}\\chatn{\\*\\annotation{\\*\\atndate 1} one}"
      "b{\\*\\annotation two}c{\\object\\objemb{\\*\\objclass Excel.Sheet}{\\*\\objdata 0102}"
      "{\\result r}}d}");
  const core::DroppedContent& dropped = model->GetDroppedContent();
  // Comments are counted by their \annotation groups: the id, author and date groups around them
  // add nothing, and the second comment counts although it has none of these.
  EXPECT_EQ(dropped.Count(core::DroppedContentKind::Comment), 2);
  EXPECT_EQ(dropped.Count(core::DroppedContentKind::EmbeddedObject), 1);
  // The object's result is read as the document's text.
  EXPECT_NE(Text().find(u"rd"), core::String::npos);
}

// A tracked deletion is left out and counted (until \plain or the group's end ends it);
// inserted text is text.
TEST_F(RtfReaderFixture, TrackedDeletionsAreLeftOutAndCounted) {
  // The blank directly after a keyword ends it, and only a second blank is text: "after " followed
  // by " two" gives the double space expected below. The three deletions counted are "removed",
  // "one" and "gone"; the last takes its \par along, so a single paragraph break is left before
  // "end".
  Read(
      "{\\rtf1 kept {\\revised\\revauth1 inserted }{\\deleted\\revauthdel1 removed }after "
      "{\\deleted one\\plain  two\\deleted0  three}\\par {\\deleted gone\\par}end}");
  EXPECT_EQ(Text(), u"kept inserted after  two three|end");
  EXPECT_EQ(model->GetDroppedContent().Count(core::DroppedContentKind::TrackedDeletion), 3);
  EXPECT_TRUE(model->GetDroppedContent().TrackedChangesAccepted());
  // Inserted text alone marks the document as read with its changes accepted too; \revised0
  // and a document without changes do not.
  for (const auto& [rtf, marked] :
       std::vector<std::pair<std::string, bool>>{{"{\\rtf1 a {\\revised b}\\par}", true},
                                                 {"{\\rtf1 a {\\revised0 b}\\par}", false},
                                                 {"{\\rtf1 plain\\par}", false}}) {
    model = DocumentModel::CreateNew();
    Read(rtf);
    EXPECT_EQ(model->GetDroppedContent().TrackedChangesAccepted(), marked) << rtf;
  }
}

TEST_F(RtfReaderFixture, NotesWithTheirReferences) {
  // A group becomes an endnote through \ftnalt inside it, and a footnote otherwise. \chftn is the
  // note's own mark and shows as # in the note's text; the third note has none and must be read
  // without one.
  Read(
      "{\\rtf1 a{\\footnote {\\super\\chftn} first {\\b note}}b{\\footnote\\ftnalt end\\chftn}"
      "c{\\footnote second}d{\\*\\annotation dropped}{\\*\\atnauthor X}e}");
  ASSERT_EQ(model->FootNotes().Count(), 2);
  ASSERT_EQ(model->EndNotes().Count(), 1);
  EXPECT_EQ(StoryText(*model->FootNotes().GetItem(0)->GetPieceTable()), u"# first note");
  EXPECT_EQ(StoryText(*model->FootNotes().GetItem(1)->GetPieceTable()), u"second");
  EXPECT_EQ(StoryText(*model->EndNotes().GetItem(0)->GetPieceTable()), u"end#");
  // Each note is referred to where its group began, with its own index and kind.
  EXPECT_EQ(Text(), u"a#b#c#de");
  std::vector<std::pair<bool, int32_t>> references;
  // Every note reference derives from the footnote run base, and the second cast tells endnotes
  // from footnotes. Indexes count separately for each kind: the endnote between the two footnotes
  // is 0 again, and the footnote after it is 1.
  for (int32_t r = 0; r < Main()->Runs().Count(); ++r)
    if (auto* run = dynamic_cast<FootNoteRunBase*>(Main()->Runs().GetItem(r)))
      references.push_back({dynamic_cast<EndNoteRun*>(run) != nullptr, run->NoteIndex()});
  EXPECT_EQ(references, (std::vector<std::pair<bool, int32_t>>{{false, 0}, {true, 0}, {false, 1}}));
  EXPECT_EQ(model->FootNotes().GetItem(0)->ReferenceRun()->NoteIndex(), 0);
  // The note's own mark gets the note's index too.
  PieceTable* endNote = model->EndNotes().GetItem(0)->GetPieceTable();
  // Run 0 of the endnote is the text "end" and run 1 the mark made by \chftn.
  auto* self = dynamic_cast<FootNoteRunBase*>(endNote->Runs().GetItem(1));
  ASSERT_NE(self, nullptr);
  EXPECT_EQ(self->NoteIndex(), 0);

  // A forbidden kind drops its note and keeps the other kind.
  model = DocumentModel::CreateNew();
  model->DocumentCapabilities()->SetEndNotes(DocumentCapability::Disabled);
  Read("{\\rtf1 a{\\footnote foot}b{\\footnote\\ftnalt end}c}");
  EXPECT_EQ(model->FootNotes().Count(), 1);
  EXPECT_EQ(model->EndNotes().Count(), 0);
  // Only the reference of the allowed kind remains as #; a dropped note leaves neither its text
  // nor a mark in the story.
  EXPECT_EQ(Text(), u"a#bc");
  model = DocumentModel::CreateNew();
  model->DocumentCapabilities()->SetFootNotes(DocumentCapability::Disabled);
  Read("{\\rtf1 a{\\footnote foot}b{\\footnote\\ftnalt end}c}");
  EXPECT_EQ(model->FootNotes().Count(), 0);
  EXPECT_EQ(model->EndNotes().Count(), 1);
  EXPECT_EQ(Text(), u"ab#c");
}

TEST_F(RtfReaderFixture, Fields) {
  // The expected text holds code and result one after the other, as both are runs of the story.
  // Several \fldinst groups join into one code, A and B giving AB. A field with a result group
  // alone keeps that text as its code and has an empty result.
  struct FieldCase {
    std::string rtf;
    std::u16string text;  // the story (the marks have no text)
    std::vector<std::pair<std::u16string, std::u16string>> fields;  // code, result
    bool locked = false;
  } cases[] = {
      {"{\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}x", u"PAGE1x", {{u"PAGE", u"1"}}},
      {"{\\field{\\*\\fldinst }{\\fldrslt x}}", u"x", {{u"", u"x"}}},
      {"{\\field{\\fldrslt x}}", u"x", {{u"x", u""}}},
      {"{\\field\\fldlock{\\*\\fldinst DATE}{\\fldrslt y}}", u"DATEy", {{u"DATE", u"y"}}, true},
      {"{\\field{\\*\\fldinst A}{\\*\\fldinst B}{\\fldrslt r}}", u"ABr", {{u"AB", u"r"}}},
      // The inner field comes first: fields are kept in the order they end.
      {"{\\field{\\*\\fldinst IF {\\field{\\*\\fldinst PAGE}{\\fldrslt 2}} = 2}{\\fldrslt a}}",
       u"IF PAGE2 = 2a",
       {{u"PAGE", u"2"}, {u"IF PAGE2 = 2", u"a"}}},
      {"{\\field{\\*\\fldinst {\\b HYPERLINK} \"x\"}{\\fldrslt text}}",
       u"HYPERLINK \"x\"text",
       {{u"HYPERLINK \"x\"", u"text"}}},
  };
  // The results as read: no update of the fields on load.
  updateFields = false;
  for (const FieldCase& c : cases) {
    model = DocumentModel::CreateNew();
    Read("{\\rtf1 " + c.rtf + "}");
    EXPECT_EQ(StoryText(*Main()), c.text) << c.rtf;
    FieldCollectionBase& fields = Main()->Fields();
    ASSERT_EQ(fields.Count(), static_cast<int32_t>(c.fields.size())) << c.rtf;
    for (int32_t i = 0; i < fields.Count(); ++i) {
      const Field& field = *fields.GetItem(i);
      core::String code, result;
      // The code is gathered from the run after Start(), the result from Start() itself, and both
      // ends are exclusive. The marks of an inner field add no text, so the outer code reads "IF
      // PAGE2 = 2", with the inner code and result in it.
      for (int32_t r = field.Code().Start() + 1; r < field.Code().End(); ++r)
        code += Main()->GetRunText(r);
      for (int32_t r = field.Result().Start(); r < field.Result().End(); ++r)
        result += Main()->GetRunText(r);
      EXPECT_EQ(code, c.fields[static_cast<size_t>(i)].first) << c.rtf;
      EXPECT_EQ(result, c.fields[static_cast<size_t>(i)].second) << c.rtf;
    }
    if (fields.Count() > 0) {
      // The last field is the one that ended last, so it is the outermost of a nested pair. The
      // member defaults to false, which makes the other rows check that a field without \fldlock
      // stays unlocked.
      EXPECT_EQ(fields.GetItem(fields.Count() - 1)->Locked(), c.locked) << c.rtf;
    }
  }
  // Without hyperlinks a HYPERLINK field is its result text.
  model = DocumentModel::CreateNew();
  model->DocumentCapabilities()->SetHyperlinks(DocumentCapability::Disabled);
  // The field name is written in lower case here, so it has to be recognised whatever its case;
  // the code text must disappear together with the field.
  Read("{\\rtf1 {\\field{\\*\\fldinst hyperlink \"x\"}{\\fldrslt text}}after}");
  EXPECT_EQ(StoryText(*Main()), u"textafter");
  EXPECT_EQ(Main()->Fields().Count(), 0);
  // Invalid files: code or result keywords outside a group of the field, a field left open.
  EXPECT_EQ(ReadError("{\\rtf1 {\\field\\fldinst PAGE}}"), "Invalid RTF file");
  EXPECT_EQ(ReadError("{\\rtf1 {\\field\\fldrslt x}}"), "Invalid RTF file");
  EXPECT_EQ(ReadError("{\\rtf1 {\\field\\colortbl ;}}"), "Invalid RTF file");
}

}  // namespace
}  // namespace qv::wp
