// Text objects: stored defaults, expressions with display and inline formats, hidden
// zeros, highlights, suppressed repeats, rotation, automatic width, splitting, rotated
// measuring and the font-size search.
#include <gtest/gtest.h>
#include <cmath>

#include "core/stream.h"
#include "platform/text/locale_format.h"
#include "reports/model/pages/page.h"
#include "reports/model/postprocess/post_processor.h"
#include "reports/model/template/report.h"
#include "reports/model/template/xml_serializer.h"
#include "reports/model/views/highlights.h"
#include "reports/model/views/memo_view.h"
#include "reports/script/library/sys_functions.h"

namespace qv::report {
namespace {

// The initialiser of this constant runs before the tests start, so the script functions are
// registered by the time SetUp prepares a script. The returned true merely gives the constant a
// value.
const bool kMemoLibraryRegistered = [] {
  script::library::RegisterScriptLibrary();
  return true;
}();

// Each test gets its own report, page and memo. If the script can't be prepared, the ASSERT in
// SetUp keeps the test body from running.
class MemoViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(report.PrepareScript());
    page = new ReportPage(&report);
    memo = new MemoView(page);
    memo->SetName(u"Memo1");
    memo->SetBounds(10, 10, 200, 40);
    memo->Font().SetName(u"Arial");
    memo->Font().SetSize(10);
  }
  // The text of one printed instance.
  String Print(const String& text) {
    memo->SetText(text);
    // The order matters: GetData evaluates the expressions between the two print calls, and the
    // text has to be read before AfterPrint puts back what printing changed.
    memo->BeforePrint();
    memo->GetData();
    String out = memo->GetText();
    memo->AfterPrint();
    return out;
  }
  Report report;
  ReportPage* page = nullptr;
  MemoView* memo = nullptr;
};

TEST_F(MemoViewTest, DefaultsAreNotWritten) {
  XMLSerializer serializer;
  const String xml = serializer.ObjToXML(*memo, nullptr);
  // The space before the name and the equals sign after it keep a longer attribute name from
  // matching.
  for (const char16_t* name : {u"GapX", u"GapY", u"LineSpacing", u"CharSpacing", u"ParagraphGap",
                               u"ExpressionDelimiters", u"WordWrap", u"AllowExpressions"})
    EXPECT_EQ(xml.find(String(u" ") + name + u"="), String::npos) << core::U8(name);
  memo->SetGapX(3);
  memo->SetExpressionDelimiters(u"<,>");
  const String changed = serializer.ObjToXML(*memo, nullptr);
  EXPECT_NE(changed.find(u" GapX=\"3\""), String::npos) << core::U8(changed);
  // The angle brackets are written as character references, 60 for < and 62 for >, since they
  // can't stand bare in an attribute.
  EXPECT_NE(changed.find(u" ExpressionDelimiters=\"&#60;,&#62;\""), String::npos)
      << core::U8(changed);
}

TEST_F(MemoViewTest, DisplayAndInlineFormats) {
  Format& f = memo->DisplayFormat();
  f.Kind = FormatKind::Numeric;
  f.FormatStr = u"%2.2f";
  f.DecimalSeparator = u",";
  // Only the expression in brackets is formatted, not the words around it. Non-empty text reads
  // back with a line break at its end, which is why the expected strings here carry one.
  EXPECT_EQ(Print(u"Total [1234.5]"), u"Total 1234,50\r\n");

  // Three expressions, two formats: the first takes format 0, the rest format 1.
  memo->Formats().Clear();
  auto* f0 = static_cast<Format*>(memo->Formats().Add());
  f0->Kind = FormatKind::Numeric;
  f0->FormatStr = u"%d";
  auto* f1 = static_cast<Format*>(memo->Formats().Add());
  f1->Kind = FormatKind::Numeric;
  f1->FormatStr = u"%.1f";
  // 1.4 passes through %d and gives 1; 2 and 3 pass through %.1f and give 2.0 and 3.0.
  EXPECT_EQ(Print(u"[1.4] [2] [3]"), u"1 2.0 3.0\r\n");

  memo->Formats().Clear();
  // The format after the # belongs to this expression alone, and its comma also becomes the
  // decimal separator of the result.
  EXPECT_EQ(Print(u"[12.5 #n%2,2n]"), u"12,50\r\n");
  // A closing parenthesis after " #" keeps the whole text one expression.
  EXPECT_EQ(Print(u"[Uppercase('a #b)')]"), u"A #B)\r\n");
}

TEST_F(MemoViewTest, BooleanFormatAndHiddenZeros) {
  Format& f = memo->DisplayFormat();
  f.Kind = FormatKind::Boolean;
  // The text for false comes first, the one for true second.
  f.FormatStr = u"No,Yes";
  EXPECT_EQ(memo->FormatData(core::Variant(true)), u"Yes");
  EXPECT_EQ(memo->FormatData(core::Variant(false)), u"No");
  // A null value gives empty text and is not treated as false.
  EXPECT_EQ(memo->FormatData(core::Variant::Null()), u"");

  memo->Formats().Clear();
  memo->SetHideZeros(true);
  EXPECT_EQ(Print(u"[0]"), u"\r\n");
  // Zero is judged with a tolerance, so 1e-18 is hidden as well.
  EXPECT_EQ(Print(u"[0.000000000000000001]"), u"\r\n");
  // A string is not a number, so a quoted zero is still printed.
  EXPECT_EQ(Print(u"['0']"), u"0\r\n");
  EXPECT_EQ(Print(u"[2]"), u"2\r\n");
}

TEST_F(MemoViewTest, OnlyTheFirstTrueHighlightAppliesAndPrintingRestores) {
  memo->Font().SetColor(0x000000);
  // Both conditions hold, so the order in the collection alone decides: the first colour,
  // 0x0000FF, has to win.
  for (uint32_t colour : {0x0000FFu, 0xFF0000u}) {
    auto* h = static_cast<Highlight*>(memo->Highlights().Add());
    h->Condition = u"1 = 1";
    h->Font().SetColor(colour);
  }
  memo->SetText(u"x");
  memo->BeforePrint();
  memo->GetData();
  // Checked between GetData, which applies the highlight, and AfterPrint, which takes it back.
  EXPECT_EQ(memo->Font().Color(), 0x0000FFu);
  memo->AfterPrint();
  EXPECT_EQ(memo->Font().Color(), 0x000000u);
}

TEST_F(MemoViewTest, SuppressRepeatedAndReset) {
  memo->SetSuppressRepeated(true);
  EXPECT_EQ(Print(u"same"), u"same\r\n");
  EXPECT_EQ(Print(u"same"), u"");
  // The third print shows that the remembered value is still "same" and was not replaced by the
  // empty text of the second.
  EXPECT_EQ(Print(u"same"), u"");
  memo->ResetSuppress();
  EXPECT_EQ(Print(u"same"), u"same\r\n");
}

TEST_F(MemoViewTest, RotationKeepsItsSign) {
  memo->SetRotation(-90);
  EXPECT_EQ(memo->Rotation(), -90);
  // The angle is brought into the range from 0 up to 360: -90 + 360 = 270, while 720 is two full
  // turns and gives 0.
  EXPECT_EQ(memo->ReducedAngle(), 270);
  memo->SetRotation(720);
  EXPECT_EQ(memo->ReducedAngle(), 0);
  memo->SetRotation(270);
  EXPECT_EQ(memo->ReducedAngle(), 270);
}

TEST_F(MemoViewTest, AutoWidthKeepsTheAlignedEdge) {
  memo->SetAutoWidth(true);
  memo->SetHAlign(HAlign::haRight);
  memo->SetText(u"a rather long line of text");
  memo->UpdateBounds(false);
  // Taken after the first UpdateBounds, because the width is not fitted to the text before that.
  // When the text shrinks, Left has to move by the whole difference to keep this edge, or by half
  // of it to keep a centre.
  const long double right = memo->Left() + memo->Width();
  memo->SetText(u"short");
  memo->UpdateBounds(false);
  EXPECT_NEAR(memo->Left() + memo->Width(), right, 1e-9);
  memo->SetHAlign(HAlign::haCenter);
  const long double centre = memo->Left() + memo->Width() / 2;
  memo->SetText(u"a rather long line of text");
  memo->UpdateBounds(false);
  EXPECT_NEAR(memo->Left() + memo->Width() / 2, centre, 1e-9);
}

TEST_F(MemoViewTest, SplittingMeasuringAndScaling) {
  // Too small for one line: the part is the whole height, so the engine moves it.
  memo->SetText(u"one\r\ntwo");
  memo->SetHeight(5);
  // InitPart starts the splitting, and DrawPart then works on the text set before it, so both are
  // called anew for each text.
  memo->InitPart();
  EXPECT_EQ(memo->DrawPart(), 5);

  // Three lines in a box for two: the third goes on.
  memo->SetHeight(36);
  memo->SetText(u"one\r\ntwo\r\nthree");
  memo->InitPart();
  const long double used = memo->DrawPart();
  EXPECT_LT(used, 36);
  // DrawPart divides the text: what fitted stays in the memo, and the rest waits in PartMemo for
  // the next part.
  EXPECT_EQ(memo->GetText(), u"one\r\ntwo\r\n");
  EXPECT_EQ(memo->PartMemo(), u"three\r\n");

  // A rotated object's height is its text's width plus the vertical extra.
  memo->SetText(u"rotated text");
  // Measured before the rotation. It includes the horizontal gap on both sides, which the expected
  // height below swaps for the vertical one.
  const long double width = memo->CalcWidth();
  memo->SetRotation(90);
  EXPECT_EQ(memo->CalcHeight(), std::nearbyint(width - 2 * memo->GapX() + 2 * memo->GapY()));
  memo->SetRotation(0);

  // No probed size fits: the font keeps its size.
  memo->SetHeight(2);
  memo->SetWidth(3);
  memo->GetContentScaleOptions().ScaleType = {ContentAutoScaleType::Shrink};
  memo->ScaleContentToFitBounds();
  EXPECT_EQ(memo->Font().Size(), 10);
}

TEST_F(MemoViewTest, PreparedPageAttributesCarryParagraphBreaks) {
  // A memo with default values and no parent, against which Diff finds what has changed.
  MemoView dictionary(nullptr);
  memo->SetText(u"a<b");
  memo->SetLastParaBreak(true);
  const String diff = memo->Diff(&dictionary);
  EXPECT_NE(diff.find(u" u=\"a&#60;b\""), String::npos) << core::U8(diff);
  EXPECT_NE(diff.find(u" LastParaBreak=\"1\""), String::npos);
  // Diff changes the memo: the break that ended this part becomes the one that begins the next. A
  // second Diff would therefore not write the same attributes.
  EXPECT_TRUE(memo->FirstParaBreak());
  EXPECT_FALSE(memo->LastParaBreak());
}

TEST_F(MemoViewTest, LinkedContentPlaceholdersAndBinding) {
  const std::string utf8 = "Gr\xC3\xBC\xC3\x9F\r\nzwei";
  core::MemoryStream stream;
  stream.Write(utf8.data(), static_cast<int64_t>(utf8.size()));
  // Writing leaves the position at the end, so it is put back for the loader to read from the
  // start.
  stream.SetPosition(0);
  EXPECT_TRUE(memo->LoadDataLinkContent(stream, u"file://x"));
  // The bytes are read as UTF-8: C3 BC becomes one character, and so does C3 9F.
  EXPECT_EQ(memo->GetText(), u"Gr\u00FC\u00DF\r\nzwei\r\n");
  memo->ClearDataLinkContent();
  EXPECT_EQ(memo->GetText(), u"");

  PostProcessor dictionary;
  dictionary.PageCount = 12;
  // The page count is copied from the dictionary here, so it must be set before this call and the
  // call made before ExtractMacros.
  memo->UpdateMacroValues(dictionary);
  memo->SetText(u"Page of [totalpages#] and [TOTALPAGES#]");
  memo->ExtractMacros();
  // Upper and lower case count as equal, and both placeholders on the line are replaced.
  EXPECT_EQ(memo->GetText(), u"Page of 12 and 12\r\n");
  // Lines are searched one by one: a placeholder on a later line is found.
  memo->SetText(u"Pages\r\nof [TOTALPAGES#]");
  memo->ExtractMacros();
  EXPECT_EQ(memo->GetText(), u"Pages\r\nof 12\r\n");
  memo->SetText(u"[TOTALPAGES]/[TOTALPAGES]");
  // Unlike ExtractMacros, this replaces only the first placeholder.
  EXPECT_EQ(memo->GetComponentText(), u"12/[TOTALPAGES]\r\n");

  memo->ApplyDataBinding(nullptr, String(), u"1+2");
  // The bound expression is put into the text in brackets and not evaluated yet; that is left to
  // GetData.
  EXPECT_EQ(memo->GetText(), u"[1+2]\r\n");
}

}  // namespace
}  // namespace qv::report
