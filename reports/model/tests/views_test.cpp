// The view base, hyperlinks, content scale options, the stretching contract, shapes and
// lines (pixel by pixel), the drawable component's box and the selection handles.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/components/string_list.h"
#include "platform/components/type_info.h"
#include "platform/graphics/canvas_emf.h"
#include "platform/graphics/canvas_image.h"
#include "reports/foundation/xml_codecs.h"
#include "reports/model/data/dataset.h"
#include "reports/model/pages/page.h"
#include "reports/model/template/expression_cache.h"
#include "reports/model/template/report.h"
#include "reports/model/template/variables.h"
#include "reports/model/views/shapes.h"
#include "reports/script/library/sys_functions.h"
#include "reports/model/views/memo_view.h"

namespace qv::report {
namespace {

namespace pg = platform::graphics;

// Runs during static initialisation, before any test starts, so scripts can rely on the registered
// library. The variable exists only to carry the call.
const bool kViewsLibraryRegistered = [] {
  script::library::RegisterScriptLibrary();
  return true;
}();

// Colours keep red in the lowest byte, so 0x0000FF is red and 0xFF0000 is blue.
constexpr uint32_t kVtRed = 0x0000FF;
constexpr uint32_t kVtWhite = 0xFFFFFF;

// Turns the pixels of column x, from "from" up to but not including "to", into text: '#' where the
// colour equals ink exactly, '.' otherwise. A failed comparison then shows where the ink lies.
std::string VtColumn(pg::ImageCanvas& c, int32_t x, int32_t from, int32_t to, uint32_t ink) {
  std::string s;
  for (int32_t y = from; y < to; ++y) s += c.Pixel(x, y) == ink ? '#' : '.';
  return s;
}
// The same along row y. Character i of the result stands for pixel from + i.
std::string VtRow(pg::ImageCanvas& c, int32_t y, int32_t from, int32_t to, uint32_t ink) {
  std::string s;
  for (int32_t x = from; x < to; ++x) s += c.Pixel(x, y) == ink ? '#' : '.';
  return s;
}

TEST(ViewTest, DefaultsAndFillSetters) {
  Report report;
  // The page is given to the report and the view to the page; the test deletes neither of them
  // itself.
  auto* page = new ReportPage(&report);
  auto* view = new ShapeView(page);
  EXPECT_EQ(view->GetFillType(), FillType::Brush);
  EXPECT_EQ(view->Color(), kClNone);
  EXPECT_TRUE(view->GetFrame().Typ().Empty());
  // All three low bits are set by default. SetPrintable(false) clears the bit of value 4, which
  // takes 7 down to 3.
  EXPECT_EQ(view->Visibility().Bits(), 7u);
  EXPECT_EQ(view->GetShiftMode(), ShiftMode::Always);
  EXPECT_EQ(view->ScaleX(), 1);
  view->SetPrintable(false);
  EXPECT_EQ(view->Visibility().Bits(), 3u);

  view->SetFillType(FillType::Gradient);
  const uint32_t gradientColor = view->Color();
  // SetColor acts on a brush fill only. With a gradient in place it is ignored, Color keeps
  // answering from the gradient, and the brush style reads as Clear.
  view->SetColor(kVtRed);
  EXPECT_EQ(view->Color(), gradientColor);
  EXPECT_EQ(view->GetBrushStyle(), BrushStyle::Clear);
  GlassFill glass;
  glass.Color = 0x123456;
  // The type of the argument selects the fill type, so no separate SetFillType call is needed.
  view->SetFill(glass);
  EXPECT_EQ(view->GetFillType(), FillType::Glass);
  EXPECT_EQ(view->Color(), 0x123456u);

  // A leading # or @ selects the kind of link and is cut from the value; other text is kept whole
  // as a URL.
  struct UrlCase {
    const char16_t* Url;
    HyperlinkKind Kind;
    const char16_t* Value;
  } urls[] = {{u"#chapter", HyperlinkKind::Anchor, u"chapter"},
              {u"@12", HyperlinkKind::PageNumber, u"12"},
              {u"http://x.org", HyperlinkKind::URL, u"http://x.org"},
              {u"", HyperlinkKind::URL, u"http://x.org"}};  // empty changes nothing
  // All cases run on the same view in this order, so the last one expects the value that the case
  // before it left behind.
  for (const UrlCase& c : urls) {
    view->SetURL(c.Url);
    EXPECT_EQ(view->GetHyperlink().Kind, c.Kind);
    EXPECT_EQ(view->GetHyperlink().Value, c.Value);
  }
}

TEST(ViewTest, PrepareDrawRoundsAndTheFillReachesUnderTheFrame) {
  Report report;
  auto* page = new ReportPage(&report);
  auto* view = new ShapeView(page);
  view->SetBounds(2.5, 3.5, 10, 10);  // halves round to even: 2 and 4
  pg::ImageCanvas canvas(40, 40);
  // The right and bottom edges are rounded from the scaled sums and not from the rounded left and
  // top: 12.5 gives 12 and 13.5 gives 14, so the box is 10 by 10 here.
  view->PrepareDraw(canvas, 1, 1, 0, 0);
  EXPECT_EQ(view->PixelRect(), (core::Rect{2, 4, 12, 14}));
  // The shadow takes 4 pixels from the right and bottom, which moves those edges from 12 and 14 to
  // 8 and 10.
  view->GetFrame().SetDropShadow(true);
  view->PrepareDraw(canvas, 1, 1, 0, 0);
  EXPECT_EQ(view->PixelRect(), (core::Rect{2, 4, 8, 10}));
  // Off again, so that the widths below are not shortened by the shadow.
  view->GetFrame().SetDropShadow(false);

  view->SetBounds(10, 10, 10, 10);
  view->SetColor(kVtRed);
  view->GetFrame().SetTyp(FrameTypes{}.Include(FrameType::Left).Include(FrameType::Right));
  view->GetFrame().SetWidth(3);
  view->GetFrame().SetColor(kClNone);  // no lines drawn: the widened fill shows
  // RenderBackground takes no arguments: it works with the canvas and pixel box that PrepareDraw
  // leaves in the view, so this call has to come first and be repeated after each change of bounds
  // or frame.
  view->PrepareDraw(canvas, 1, 1, 0, 0);
  view->RenderBackground();
  // left out by round(1.5) = 2, right out by round(1.5) + 3 mod 2 = 3
  EXPECT_EQ(VtRow(canvas, 15, 6, 26, kVtRed), "..###############...");
}

TEST(ViewTest, DesignMarksAtTheCorners) {
  Report report;
  auto* page = new ReportPage(&report);
  auto* view = new View(page);
  view->SetBounds(2, 2, 12, 12);
  // The corner marks belong to design mode.
  view->SetIsDesigning(true);
  pg::ImageCanvas canvas(20, 20);
  view->DrawClipped(canvas, 1, 1, 0, 0);
  // The box runs from 2 to 14. From its corner at (2, 2) the ink covers pixels 2 to 5, both down
  // and to the right.
  EXPECT_EQ(VtColumn(canvas, 2, 0, 8, 0), "..####..");
  EXPECT_EQ(VtRow(canvas, 2, 0, 8, 0), "..####..");
  // At the lower right corner the mark runs inwards, over pixels 11 to 14.
  EXPECT_EQ(VtRow(canvas, 14, 8, 16, 0), "...####.");
  // With all four lines the marks are left out.
  view->GetFrame().SetTyp(FrameTypes::FromBits(15));
  // Red lines keep the frame apart from the marks: the check below looks for black only.
  view->GetFrame().SetColor(kVtRed);
  // A new canvas, since the first one already carries the marks.
  pg::ImageCanvas framed(20, 20);
  view->DrawClipped(framed, 1, 1, 0, 0);
  EXPECT_EQ(VtColumn(framed, 2, 0, 8, 0), "........");
}

TEST(HyperlinkTest, DetailVariablesAndEmptiness) {
  struct Case {
    const char16_t* Value;
    const char16_t* Id;
    const char16_t* Name;
  } cases[] = {{u"5;Smith", u"5", u"Smith"}, {u"5", u"5", u"5"}, {u"5;", u"5", u"5"}};
  // The value and the variable names are both split at ';' and paired in order, so "5;Smith" gives
  // Id = 5 and Name = Smith. A single piece, with or without a trailing separator, goes to both
  // variables.
  for (const Case& c : cases) {
    Report report;
    // AssignVariables fills only variables that exist. Id and Name are created first, while
    // Missing stays absent.
    report.GetVariables().SetVariable(u"Id", core::Variant(u""));
    report.GetVariables().SetVariable(u"Name", core::Variant(u""));
    Hyperlink link;
    link.Kind = HyperlinkKind::DetailReport;
    link.ReportVariable = u"Id;Name;Missing";
    link.Value = c.Value;
    link.AssignVariables(report);
    EXPECT_EQ(report.GetVariables().GetVariable(u"Id").AsString(), c.Id) << core::U8(c.Value);
    EXPECT_EQ(report.GetVariables().GetVariable(u"Name").AsString(), c.Name) << core::U8(c.Value);
    // An assigned variable is also marked, so that it takes part in saved states.
    EXPECT_TRUE(report.GetVariables().FindVariable(u"Id")->IsStateStored());
    EXPECT_EQ(report.GetVariables().FindVariable(u"Missing"), nullptr);
  }
  Hyperlink link;
  EXPECT_TRUE(link.IsEmpty());
  // A kind other than the default is enough to make a link count as filled, even with no value.
  link.Kind = HyperlinkKind::Custom;
  EXPECT_FALSE(link.IsEmpty());
  link.Kind = HyperlinkKind::DetailPage;
  EXPECT_TRUE(link.DetailIsEmpty());
  // A property that still has its default value reports that it need not be stored.
  const auto* separator = Hyperlink::StaticClassInfo().FindProperty(u"ValuesSeparator");
  EXPECT_FALSE(separator->IsStored(link));
  // The kind is written because link is now a DetailPage while this one still has the default,
  // number 0. The expression is left out although it differs.
  Hyperlink other;
  other.Value = u"a<b";
  other.Expression = u"ignored";
  EXPECT_EQ(other.Diff(link, u"Hyperlink"),
            u" Hyperlink.Kind=\"0\" Hyperlink.Value=\"" + foundation::XMLEscape(u"a<b") + u"\"");
}

TEST(ViewTest, GetDataExpandsTagsHintsAndLinkPieces) {
  Report report;
  // Expressions can be evaluated only after the script has been prepared, so there is no point in
  // going on if this fails.
  ASSERT_TRUE(report.PrepareScript());
  auto* page = new ReportPage(&report);
  auto* view = new ShapeView(page);
  view->SetName(u"Shape1");
  view->GetHyperlink().Value = u"a[1+1];b";
  view->SetTagStr(u"t[2*3]");
  // BeforePrint keeps the texts as designed, GetData overwrites them with their results, and
  // AfterPrint puts them back. Without the first call the expressions would be lost after one
  // print, and every later record would show the first result.
  view->BeforePrint();
  view->GetData();
  EXPECT_EQ(view->GetHyperlink().Value, u"a2;b");
  EXPECT_EQ(view->TagStr(), u"t6");
  view->AfterPrint();
  EXPECT_EQ(view->TagStr(), u"t[2*3]");
  EXPECT_EQ(view->GetHyperlink().Value, u"a[1+1];b");

  // A hint error stops its expansion and leaves the error list as it was; the same
  // error in TagStr propagates.
  view->SetShowHint(true);
  // Expansion goes from left to right: [1+1] becomes 2, [1+] fails, and the rest stays as written,
  // including the valid [2+2].
  view->SetHint(u"[1+1] [1+] [2+2]");
  // Emptied so that the hint is the only text here whose evaluation can fail.
  view->SetTagStr(u"");
  // Starts the error list at zero, so the count below shows what this one GetData call left in it.
  report.Errors().Clear();
  view->GetData();
  EXPECT_EQ(view->Hint(), u"2 [1+] [2+2]");
  EXPECT_EQ(report.Errors().Count(), 0);
  view->SetTagStr(u"[1+]");
  EXPECT_THROW(view->GetData(), ReportScriptError);
}

// An empty main program in the report's language.
void VtMainProgram(Report& report, StringView language) {
  // For languages not named below the list stays empty, and so does the script text.
  platform::components::StringList lines;
  if (language == u"DiraruRizazu") lines.Add(u"begin end.");
  if (language == u"R++Ivozor") lines.Add(u"{}");
  report.SetScriptText(lines);
}

TEST(ViewTest, DetailLinkValuesReachTheVariableUnchangedInEveryLanguage) {
  // Both kinds of quote and the backslash: characters that end a literal or start an escape in one
  // language or another.
  const String text = u"it's \"quoted\" \\ back\\slash";
  for (const char16_t* language : {u"DiraruRizazu", u"R++Ivozor", u"RurazAzazoz", u"JScript"}) {
    Report report;
    report.SetScriptLanguage(language);
    VtMainProgram(report, language);
    ASSERT_TRUE(report.PrepareScript()) << core::U8(language);
    // Answers the name Payload, which neither the script nor the variables define. The lambda
    // refers to text, which outlives the report.
    report.OnGetValue = [&](const String& name, core::Variant& value) {
      if (name == u"Payload") value = core::Variant(text);
    };
    auto* page = new ReportPage(&report);
    auto* view = new ShapeView(page);
    view->GetHyperlink().Kind = HyperlinkKind::DetailReport;
    view->GetHyperlink().Expression = u"Payload";
    // Evaluates Expression and puts the result into the link's Value.
    view->GetData();
    // The link's value is a literal of the language; the detail report's variable
    // holds it as its expression and evaluates it back to the text.
    Report detail;
    // The literal in the link follows the rules of one language, so the detail report must use the
    // same one to read it back.
    detail.SetScriptLanguage(language);
    VtMainProgram(detail, language);
    ASSERT_TRUE(detail.PrepareScript());
    // The variable has to be there before AssignVariables, which does not create it.
    detail.GetVariables().SetVariable(u"Text", core::Variant(u""));
    view->GetHyperlink().ReportVariable = u"Text";
    view->GetHyperlink().AssignVariables(detail);
    // Evaluating the name leads to the variable, and evaluating the variable's expression gives
    // back the text. A missed or doubled escape in any language would change it.
    EXPECT_EQ(detail.Calc(u"Text").AsString(), text) << core::U8(language);
  }
}

TEST(ViewTest, DifferencesAgainstTheDictionaryObject) {
  Report report;
  auto* page = new ReportPage(&report);
  auto* a = new ShapeView(page);
  auto* b = new ShapeView(page);
  // Two objects with equal properties give an empty text; only what differs is written, as
  // attributes that each start with a blank.
  EXPECT_EQ(a->Diff(b), u"");
  a->SetTagStr(u"x&y");
  a->SetFillType(FillType::Glass);
  a->Shape = ShapeKind::Ellipse;
  a->GetHyperlink().Value = u"v";
  const String diff = a->Diff(b);
  EXPECT_NE(diff.find(u" TagStr=\"" + foundation::XMLEscape(u"x&y") + u"\""), String::npos);
  // Enumerations are written as numbers: Glass and Ellipse both happen to be 2. The new fill type
  // brings its own attributes along, and 8421504 is the grey 0x808080.
  EXPECT_NE(diff.find(u" FillType=\"2\" Fill.Color=\"8421504\""), String::npos);
  EXPECT_NE(diff.find(u" Hyperlink.Value=\"v\""), String::npos);
  EXPECT_NE(diff.find(u" Shape=\"2\""), String::npos);
}

TEST(StretchTest, ContractAndContentScale) {
  Report report;
  auto* page = new ReportPage(&report);
  auto* text = new MemoView(page);
  EXPECT_FALSE(text->IsCanScaleContent());
  EXPECT_FALSE(text->HasContentScaleOptions());
  // Content scaling is off by default. Choosing an automatic mode is what turns it on.
  text->GetContentScaleOptions().AutoScale = ContentAutoScale::Static;
  EXPECT_TRUE(text->IsCanScaleContent());
  text->SetBounds(0, 10, 50, 20);
  // The position is added to the saved height: 10 + 30 = 40 is where the content ends. A part
  // remains only if that is beyond the given limit, as with 39.5.
  text->SetSaveHeight(30);
  EXPECT_FALSE(text->HasNextDataPart(40));  // equal: no further part
  EXPECT_TRUE(text->HasNextDataPart(39.5));
  text->SetStretchMode(StretchMode::ActualHeight);
  EXPECT_FALSE(text->AlignToBottom(2, 100));
  // Only PartMaxHeight lets the view grow down to the given bottom. The top stays at 10, so the
  // height becomes 100 - 10 = 90.
  text->SetStretchMode(StretchMode::PartMaxHeight);
  EXPECT_TRUE(text->AlignToBottom(2, 100));
  EXPECT_EQ(text->Height(), 90);

  ContentScaleConstraints c;
  // A maximum below the minimum is refused and the old 32 stays. Zero is accepted all the same,
  // because it means that there is no maximum.
  c.SetMaxStepValue(3);  // below the minimum 4
  EXPECT_EQ(c.MaxStepValue(), 32);
  c.SetMaxStepValue(0);
  EXPECT_EQ(c.MaxStepValue(), 0);
  c.SetMinStepValue(40);  // no maximum: accepted
  EXPECT_EQ(c.MinStepValue(), 40);
  // Negative values are raised to 0.
  c.SetMinIterationValue(-1);
  EXPECT_EQ(c.MinIterationValue(), 0);
  ContentScaleConstraints small, big;
  small.SetMaxStepValue(8);
  big.SetMaxStepValue(12);
  big.SetMinStepValue(10);
  // Assign sets the minimum first: 10 is above the old maximum 8 and is refused, so 4 stays. Then
  // the maximum 12 is accepted. The result is therefore not a full copy of big.
  small.Assign(big);
  EXPECT_EQ(small.MinStepValue(), 4);
  EXPECT_EQ(small.MaxStepValue(), 12);
  ContentScaleConstraints open;
  // Zero on both sides means no limit, so 1 and 5000 are both in range.
  open.SetMinStepValue(0);
  open.SetMaxStepValue(0);
  EXPECT_TRUE(open.IsCurentStepInRange(1) && open.IsCurentStepInRange(5000));
  // The range of big is 10 to 12, so 9 lies just below it.
  EXPECT_FALSE(big.IsCurentStepInRange(9));
}

TEST(ShapeTest, OutlinesAndFills) {
  Report report;
  auto* page = new ReportPage(&report);
  auto* shape = new ShapeView(page);
  shape->SetRotation(90);
  // An angle of 45 is refused and the earlier 90 stays.
  shape->SetRotation(45);
  EXPECT_EQ(shape->Rotation(), 90);

  shape->Shape = ShapeKind::RoundRectangle;
  shape->SetBounds(0, 0, 100, 40);
  pg::ImageCanvas canvas(110, 50);
  shape->GetFrame().SetColor(0);
  shape->SetColor(kVtRed);
  shape->Draw(canvas, 1, 1, 0, 0);
  EXPECT_EQ(shape->CornerRadius(), 10);
  EXPECT_EQ(canvas.Pixel(0, 0), kVtWhite);  // the corner is cut
  EXPECT_EQ(canvas.Pixel(50, 0), 0u);       // the outline along the top
  EXPECT_EQ(canvas.Pixel(50, 20), kVtRed);  // the inside
  // The corner's curve is centred at (10, 10) with radius 10. The point (2, 2) is about 11.3 away
  // from there, so it stays unpainted.
  EXPECT_EQ(canvas.Pixel(2, 2), kVtWhite);  // inside the radius, outside the curve

  // A hatched brush paints the colour first, then the hatch in the frame colour.
  auto* hatched = new ShapeView(page);
  hatched->SetBounds(0, 0, 16, 16);
  hatched->SetColor(kVtRed);
  hatched->SetBrushStyle(BrushStyle::Horizontal);
  // A frame colour other than the fill colour, so that the hatch can be told from the ground
  // beneath it.
  hatched->GetFrame().SetColor(0xFF0000);
  pg::ImageCanvas h(20, 20);
  hatched->Draw(h, 1, 1, 0, 0);
  // Row 8 carries a line of the hatch; row 9 shows the red ground between two lines.
  EXPECT_EQ(h.Pixel(5, 8), 0xFF0000u);
  EXPECT_EQ(h.Pixel(5, 9), kVtRed);

  // A gradient inside an ellipse stays inside the outline.
  auto* round = new ShapeView(page);
  round->Shape = ShapeKind::Ellipse;
  round->SetBounds(0, 0, 20, 20);
  round->SetFillType(FillType::Gradient);
  pg::ImageCanvas e(24, 24);
  round->Draw(e, 1, 1, 0, 0);
  // The ellipse has its centre at (10, 10) and radius 10. The point (1, 1) is about 12.7 away and
  // must stay white, while (15, 10) lies well inside.
  EXPECT_EQ(e.Pixel(1, 1), kVtWhite);
  EXPECT_NE(e.Pixel(15, 10), kVtWhite);
}

TEST(ShapeTest, DoubleFramesKeepTheirBounds) {
  Report report;
  auto* page = new ReportPage(&report);
  for (ShapeKind kind :
       {ShapeKind::Rectangle, ShapeKind::Triangle, ShapeKind::Diamond, ShapeKind::Diagonal1}) {
    auto* shape = new ShapeView(page);
    shape->Shape = kind;
    // These fractions are exact in binary, so the comparisons below can ask for equality and would
    // notice even a tiny drift.
    shape->SetBounds(1.25, 2.5, 30.75, 20.125);
    shape->GetFrame().SetStyle(FrameStyle::Double);
    shape->GetFrame().SetWidth(1.5);
    pg::ImageCanvas canvas(40, 30);
    // A double frame is drawn as two outlines of different size. Whatever drawing changes on the
    // view for that, bounds and style must read as before once it returns.
    shape->Draw(canvas, 1, 1, 0, 0);
    EXPECT_EQ(shape->Left(), 1.25);
    EXPECT_EQ(shape->Top(), 2.5);
    EXPECT_EQ(shape->Width(), 30.75);
    EXPECT_EQ(shape->Height(), 20.125);
    EXPECT_EQ(shape->GetFrame().Style(), FrameStyle::Double);
  }
  // The rectangle's inner outline lies 2W inside.
  auto* rect = new ShapeView(page);
  rect->SetBounds(0, 0, 20, 20);
  rect->GetFrame().SetStyle(FrameStyle::Double);
  pg::ImageCanvas canvas(24, 24);
  rect->Draw(canvas, 1, 1, 0, 0);
  // With width 1 the inner outline is 2 pixels in: the outer lines are at x = 0 and 20, the inner
  // ones at 2 and 18.
  EXPECT_EQ(VtRow(canvas, 10, 0, 22, 0), "#.#...............#.#.");
}

TEST(LineTest, DrawingNormalisesAndArrows) {
  Report report;
  auto* page = new ReportPage(&report);
  auto* flat = new LineView(page);
  flat->SetBounds(0, 10, 200, 150);
  pg::ImageCanvas canvas(210, 170);
  // A line that is not diagonal is made straight when drawn: the smaller extent, here the height
  // of 150, is set to 0 in the view itself. The result is a horizontal line one pixel thick at y =
  // 10.
  flat->Draw(canvas, 1, 1, 0, 0);
  EXPECT_EQ(flat->Height(), 0);
  EXPECT_EQ(canvas.Pixel(100, 10), 0u);
  EXPECT_EQ(canvas.Pixel(100, 11), kVtWhite);

  auto* diagonal = new LineView(page);
  diagonal->Diagonal = true;
  diagonal->ArrowEnd = true;
  diagonal->SetBounds(0, 0, 50, 50);
  // Width 0 means no drawing at all, and that includes the arrow head.
  diagonal->GetFrame().SetWidth(0);
  pg::ImageCanvas nothing(60, 60);
  diagonal->Draw(nothing, 1, 1, 0, 0);
  int ink = 0;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 60; ++x) ink += nothing.Pixel(x, y) != kVtWhite;
  EXPECT_EQ(ink, 0);

  // A nearly vertical arrow has a horizontal base: its wings share a row.
  auto* steep = new LineView(page);
  steep->Diagonal = true;
  steep->ArrowEnd = true;
  steep->ArrowSolid = true;
  // Runs from (20, 0) to (24, 60), so it moves 4 pixels sideways over 60 down.
  steep->SetBounds(20, 0, 4, 60);
  pg::ImageCanvas arrow(50, 70);
  steep->Draw(arrow, 1, 1, 0, 0);
  // tip (24, 60), base 20 above at y = 40, wings 5 to each side
  EXPECT_EQ(arrow.Pixel(24, 41), 0u);
  // The base reaches from x = 19 to 29. Both 20 and 28 lie on it, while 16 is outside.
  EXPECT_EQ(arrow.Pixel(20, 40), 0u);
  EXPECT_EQ(arrow.Pixel(28, 40), 0u);
  EXPECT_EQ(arrow.Pixel(16, 40), kVtWhite);

  // The middle of the line is (22, 30). A point 18 pixels to the side is no longer a hit.
  EXPECT_TRUE(steep->IsContain(22, 30));
  EXPECT_FALSE(steep->IsContain(40, 30));
  auto* cross = new LineView(page);
  cross->Diagonal = true;
  cross->SetBounds(0, 0, 100, 100);
  // The point is about 1.4 pixels from the line, so a hit does not need an exact match.
  EXPECT_TRUE(cross->IsContain(50, 52));
  EXPECT_FALSE(cross->IsContain(50, 120));
  // The rectangle lies within the line's bounding box, yet between x = 60 and 90 the line is at y
  // = 60 to 90. The test is therefore made against the line itself; the next rectangle contains
  // its middle (50, 50).
  EXPECT_FALSE(cross->IsInRect(foundation::RectF{60, 0, 90, 20}));
  EXPECT_TRUE(cross->IsInRect(foundation::RectF{40, 40, 60, 60}));
}

TEST(ViewTest, VectorCaptureRecordsTheDrawing) {
  Report report;
  auto* page = new ReportPage(&report);
  auto* shape = new ShapeView(page);
  shape->SetBounds(10, 10, 40, 20);
  shape->SetColor(kVtRed);
  const pg::EmfMetafile emf = shape->GetVectorGraphic(true);
  EXPECT_EQ(emf.FrameSizeInPixels(), (pg::SizeL{41, 21}));  // one pixel of margin
  // The flag is set only during the capture. Left on, it would make later drawing behave as if it
  // still went to a metafile.
  EXPECT_FALSE(shape->IsDrawingToMetafile());
  bool rectangle = false;
  for (const pg::EmfRecord& r : emf.Records())
    rectangle = rectangle || r.Type == pg::emf::kRectangle;
  EXPECT_TRUE(rectangle);

  auto* line = new LineView(page);
  line->Diagonal = true;
  // Negative extents are valid for a line: this one runs from (30, 30) up and left to (10, 20).
  // The capture must leave position and sign as they were, or the line would change its direction.
  line->SetBounds(30, 30, -20, -10);
  line->GetVectorGraphic(false);
  EXPECT_EQ(line->Left(), 30);
  EXPECT_EQ(line->Width(), -20);
}

TEST(DrawableTest, IconBoxCaptionsAndHandles) {
  Report report;
  auto* page = new DataPage(&report);
  auto* data = new UserDataSet(page);
  data->SetName(u"Data1");
  data->SetBounds(10, 10, 50, 50);
  pg::ImageCanvas canvas(80, 80);
  // Drawing replaces the size given above with the fixed box of 28 by 28 pixels.
  data->Draw(canvas, 1, 1, 0, 0);
  EXPECT_EQ(data->Width(), 28);
  EXPECT_EQ(data->Height(), 28);
  EXPECT_EQ(canvas.Pixel(20, 20), 0xF0F0F0u);  // button face
  EXPECT_EQ(canvas.Pixel(10, 20), kVtWhite);   // the highlight edge
  std::vector<String> lines;
  data->FillCaptionLines(lines);
  EXPECT_EQ(lines.size(), 1u);
  int ink = 0;
  // The box ends at y = 38, so ink in these rows can only come from the caption. Its exact pixels
  // depend on the font, hence a lower limit and no fixed number.
  for (int y = 42; y < 60; ++y)
    for (int x = 0; x < 80; ++x) ink += canvas.Pixel(x, y) != kVtWhite;
  EXPECT_GT(ink, 10);  // the caption under the box

  // Selection handles: 3, 5 and 7 pixels by scale, inverted so that a second drawing
  // removes them.
  auto* view = new ShapeView(new ReportPage(&report));
  view->SetBounds(10, 10, 20, 20);
  // The bounds start at 10, so the handle's centre is at pixel 5, 10 and 20 for these scales.
  for (auto [scale, size] : {std::pair{0.5L, 3}, {1.0L, 5}, {2.0L, 7}}) {
    pg::ImageCanvas c(80, 80);
    view->DrawSelectionHandles(c, true, scale);
    const int32_t x = static_cast<int32_t>(std::lround(10 * scale));
    // Eight pixels with the handle's centre at index 4. A handle of size 5 starts at 4 - 2 = 2;
    // the largest, 7, fills indexes 1 to 7 and still fits.
    const std::string row = VtRow(c, x, x - 4, x + 4, 0);
    EXPECT_EQ(row.find('#'), static_cast<size_t>(4 - size / 2));
    EXPECT_EQ(std::count(row.begin(), row.end(), '#'), size);
    // Inverting twice gives back the old colour, so the same call with the same scale erases the
    // handles without redrawing the page.
    view->DrawSelectionHandles(c, true, scale);
    EXPECT_EQ(c.Pixel(x, x), kVtWhite);
  }
}

}  // namespace
}  // namespace qv::report
