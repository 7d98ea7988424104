/*
 * Checks the line patterns for underlines and strikeouts, the repositories that map a kind or
 * class to its one line object, and the choice of automatic text colours. A line works out its own
 * bounds and pen offset and then draws by calling the painter operation made for its class. A
 * recording painter turns those calls into letters, so one string shows which operation each kind
 * reached. Most tests share the default repositories and only read them; registration is tried on
 * a local one.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/exception.h"

#include "wordprocessor/model/formatting/pattern_lines.h"

namespace qv::wp {
namespace {

TEST(PatternLines, BoundsInsideTheRunBox) {
  const UnderlineRepository& underlines = DefaultUnderlineRepository();
  const StrikeoutRepository& strikeouts = DefaultStrikeoutRepository();
  // The box is 20 high and the line thickness passed below is 4. A single underline takes the
  // bottom strip, 40 - 4 = 36 to 40, and a single strikeout the top strip, 20 to 24. The double
  // strikeout is 12 high and centred on the top edge, 14 to 26, so bounds may reach outside the
  // box.
  const core::Rect box{10, 20, 110, 40};
  struct Case {
    const PatternLineBase* line;
    core::Rect expected;
  } cases[] = {
      {underlines.GetPatternLineByType(RichTextUnderlineType::Single), {10, 36, 110, 40}},
      {underlines.GetPatternLineByType(RichTextUnderlineType::DashSmallGap), {10, 36, 110, 40}},
      {underlines.GetPatternLineByType(RichTextUnderlineType::ThickSingle), {10, 20, 110, 38}},
      {underlines.GetPatternLineByType(RichTextUnderlineType::Double), box},
      {underlines.GetPatternLineByType(RichTextUnderlineType::Wave), box},
      {underlines.GetPatternLineByType(RichTextUnderlineType::None), {0, 0, 0, 0}},
      {NoneUnderline(), {0, 0, 0, 0}},
      {strikeouts.GetPatternLineByType(RichTextStrikeoutType::Single), {10, 20, 110, 24}},
      {strikeouts.GetPatternLineByType(RichTextStrikeoutType::Double), {10, 14, 110, 26}},
  };
  for (const Case& c : cases) {
    ASSERT_NE(c.line, nullptr);
    EXPECT_EQ(c.line->CalcLineBounds(box, 4), c.expected) << typeid(*c.line).name();
  }
  // The rectangle is 10 high, so single lines put the pen at half of it, 5, and double lines start
  // at 0. The indexes refer to the order of the table above, so new cases belong at its end.
  const RectF f{0, 2, 10, 12};
  EXPECT_EQ(cases[0].line->CalcLinePenVerticalOffset(f), 5);
  EXPECT_EQ(cases[2].line->CalcLinePenVerticalOffset(f), 5);
  EXPECT_EQ(cases[3].line->CalcLinePenVerticalOffset(f), 0);
  EXPECT_EQ(cases[7].line->CalcLinePenVerticalOffset(f), 5);
  EXPECT_EQ(cases[8].line->CalcLinePenVerticalOffset(f), 0);
}

// Records the kind each underline class asks for.
class RecordingPainter : public IUnderlinePainter, public IStrikeoutPainter {
 public:
  std::u16string calls;
// Generates one override per underline class, each adding its own letter. Letters follow this
// list, not the numeric order of the kinds, which is why d comes last in the expected string.
#define QV_DRAW(Class, Tag)                                             \
  void DrawUnderline(const Class&, const RectF&, AlphaColor) override { \
    calls += Tag;                                                       \
  }
  QV_DRAW(UnderlineSingle, u"a")
  QV_DRAW(UnderlineDotted, u"b")
  QV_DRAW(UnderlineDashed, u"c")
  QV_DRAW(UnderlineDashSmallGap, u"d")
  QV_DRAW(UnderlineDashDotted, u"e")
  QV_DRAW(UnderlineDashDotDotted, u"f")
  QV_DRAW(UnderlineDouble, u"g")
  QV_DRAW(UnderlineHeavyWave, u"h")
  QV_DRAW(UnderlineLongDashed, u"i")
  QV_DRAW(UnderlineThickSingle, u"j")
  QV_DRAW(UnderlineThickDotted, u"k")
  QV_DRAW(UnderlineThickDashed, u"l")
  QV_DRAW(UnderlineThickDashDotted, u"m")
  QV_DRAW(UnderlineThickDashDotDotted, u"n")
  QV_DRAW(UnderlineThickLongDashed, u"o")
  QV_DRAW(UnderlineDoubleWave, u"p")
  QV_DRAW(UnderlineWave, u"q")
#undef QV_DRAW
  void DrawStrikeout(const StrikeoutSingle&, const RectF&, AlphaColor) override {
    calls += u"1";
  }
  void DrawStrikeout(const StrikeoutDouble&, const RectF&, AlphaColor) override {
    calls += u"2";
  }
};

class PlainPainter : public IPatternLinePainter {};

TEST(PatternLines, EachKindDrawsThroughItsOwnPainterOperation) {
  const UnderlineRepository& underlines = DefaultUnderlineRepository();
  EXPECT_EQ(underlines.Count(), 18);
  RecordingPainter painter;
  for (int i = 0; i < kUnderlineTypeCount; ++i) {
    const Underline* line = underlines.GetPatternLineByType(static_cast<RichTextUnderlineType>(i));
    ASSERT_NE(line, nullptr);
    // Id 0 is reserved for the None line; no other kind may use it.
    EXPECT_EQ(line->GetId() == 0, i == 0);
    // The line receives just the common painter base and has to find the specific painter
    // interface by itself.
    line->Draw(static_cast<IPatternLinePainter&>(painter), {}, 0);
  }
  // In kind order: None draws nothing.
  EXPECT_EQ(painter.calls, u"abcefghijklmnopqd");
  for (auto kind : {RichTextStrikeoutType::Single, RichTextStrikeoutType::Double})
    DefaultStrikeoutRepository().GetPatternLineByType(kind)->Draw(
        static_cast<IPatternLinePainter&>(painter), {}, 0);
  // The 18 underline kinds leave 17 letters because None draws nothing, so the strikeout marks
  // start at position 17.
  EXPECT_EQ(painter.calls.substr(17), u"12");

  PlainPainter plain;  // supports neither specific painter
  // A painter without the needed interface is accepted, and the call has no effect instead of
  // failing.
  underlines.GetPatternLineByType(RichTextUnderlineType::Wave)->Draw(plain, {}, 0);
  NoneUnderline()->Draw(plain, {}, 0);
}

TEST(PatternLines, KindsWithoutALineAreRefused) {
  try {
    // Strikeouts have no line for None and throw, unlike underlines, where None has a line of its
    // own.
    DefaultStrikeoutRepository().GetPatternLineByType(RichTextStrikeoutType::None);
    FAIL();
  } catch (const core::Exception& e) {
    EXPECT_EQ(e.Message(), u"Error StrikeoutType");
  }
  // Valid underline kinds run from 0 to 17, so 18 is the first value past them.
  EXPECT_THROW(
      DefaultUnderlineRepository().GetPatternLineByType(static_cast<RichTextUnderlineType>(18)),
      core::Exception);
}

TEST(PatternLines, RegistrationKeepsOneLinePerClass) {
  UnderlineRepository repository;
  // The pointer must have the base type because it is passed by reference: registration takes
  // ownership only on success and leaves the pointer filled on refusal.
  std::unique_ptr<PatternLineBase> duplicate = std::make_unique<UnderlineWave>();
  EXPECT_FALSE(repository.RegisterPatternLine(duplicate));
  EXPECT_NE(duplicate, nullptr);  // still the caller's
  // The object passed was never registered. Its class alone identifies the line to remove.
  EXPECT_TRUE(repository.UnregisterPatternLine(*duplicate));
  EXPECT_EQ(repository.GetPatternLineByType(typeid(UnderlineWave)), nullptr);
  // The internal lookup falls back to the None line where the public one returns null.
  EXPECT_EQ(repository.GetPatternLineByTypeInternal(typeid(UnderlineWave)),
            repository.GetPatternLineByType(typeid(UnderlineNone)));
  EXPECT_FALSE(repository.UnregisterPatternLine(typeid(UnderlineWave)));
  EXPECT_TRUE(repository.RegisterPatternLine(duplicate));
  EXPECT_EQ(duplicate, nullptr);
}

TEST(TextColors, TheAutomaticColourFollowsTheBackground) {
  // The two skin colours are sorted into a dark and a light text colour, so a dark skin supplies
  // its light text colour, 0xFFEEEEEE below, as the light one.
  const TextColors colors = TextColors::FromSkinColors(0xFFFFFFFF, 0xFF000000);
  EXPECT_EQ(colors.DarkBoundary(), 3982098);
  EXPECT_EQ(colors.DarkTextColor(), 0xFF000000u);
  EXPECT_EQ(colors.LightTextColor(), 0xFFFFFFFFu);
  EXPECT_EQ(GetActualTextForeColor(0xFF000080, 0, colors), 0xFFFFFFFFu);  // navy
  EXPECT_EQ(GetActualTextForeColor(0xFFFFFFFF, 0, colors), 0xFF000000u);
  // The first argument is the background and the second the text colour, where 0 means automatic.
  // An empty background is treated like a light one and gets dark text. A text colour that is set
  // wins over either.
  EXPECT_EQ(GetActualTextForeColor(0, 0, colors), 0xFF000000u);  // empty background
  EXPECT_EQ(GetActualTextForeColor(0xFF000080, 0xFF00FF00, colors), 0xFF00FF00u);
  // Light text on a dark skin.
  const TextColors dark = TextColors::FromSkinColors(0xFF202020, 0xFFEEEEEE);
  EXPECT_EQ(dark.DarkBoundary(), 3982098);
  EXPECT_EQ(dark.LightTextColor(), 0xFFEEEEEEu);
  // White gives 255 × 65536 = 16711680, so brightness is an integer on a scaled-up channel range.
  EXPECT_EQ(GetColorBrightness(0xFFFFFFFF), 16711680);
  EXPECT_EQ(DefaultTextColors().DarkBoundary(), 3982098);
}

}  // namespace
}  // namespace qv::wp
