// Paragraph property modifiers over a full document: the indent arithmetic, the first-line
// indent, merged paragraph properties (applied and merged), tab stops against the style's,
// mixed readings and undo.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <vector>

#include "wordprocessor/model/base/document_settings.h"
#include "wordprocessor/model/editing/paragraph_property_modifiers.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/styles/styles.h"

namespace qv::wp {
namespace {

using Kind = RichTextParagraphFirstLineIndent;
using Option = RichTextUsedParagraphFormattingOption;

// "one", "two": paragraphs 0 and 1 (log positions 0-3 and 4-7).
class ParagraphModifiersFixture : public ::testing::Test {
 protected:
  // The text is split at position 3, where the paragraph mark then sits, so "two" begins at 4.
  // Ranges in the tests rely on this: 0 with length 1 touches only paragraph 0, 4 with length 2
  // only paragraph 1, and 0 with length 6 both.
  ParagraphModifiersFixture()
      : model(DocumentModel::CreateNew()), story(static_cast<PieceTable*>(model->MainPart())) {
    story->InsertText(0, u"onetwo");
    story->InsertParagraph(3);
  }
  Paragraph& P(int32_t index) const {
    return *static_cast<Paragraph*>(story->Paragraphs().GetItem(index));
  }

  // Declared before `story`, because members are initialized in this order and `story` is taken
  // from the model.
  std::unique_ptr<DocumentModel> model;
  PieceTable* story;
};

TEST_F(ParagraphModifiersFixture, AnIndentChangeStaysWithinZeroTheMaximumAndTheFirstLine) {
  struct Case {
    int32_t Left;
    Kind FirstKind;
    int32_t FirstLine, Change, Max;
    int32_t ExpectedLeft, ExpectedFirstLine;
  };
  // The rows in numbers: 360 - 720 is below zero, so nothing changes. 0 + 720 is less than the
  // hanging 1440, so the left indent goes to 1440, unless a maximum of 1000 stops it there. 8000 +
  // 720 gives 8720, and a first line of 500 would end at 9220, past 9000, so it shrinks to 280.
  const std::vector<Case> cases{
      {360, Kind::None, 0, -720, INT_MAX, 360, 0},  // would be negative: unchanged
      {1440, Kind::None, 0, -720, INT_MAX, 720, 0},
      {0, Kind::Hanging, 1440, 720, INT_MAX, 1440, 1440},  // as deep as the hanging line
      {0, Kind::Hanging, 1440, 720, 1000, 1000, 1440},     // capped by the maximum
      {8000, Kind::Indented, 500, 720, 9000, 8720, 280},   // the first line ends at the max
      {8000, Kind::Indented, 500, 720, INT_MAX, 8720, 500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.Left << " + " << c.Change << " max " << c.Max);
    // All three values are set again for each row, so no row depends on the one before.
    P(0).SetLeftIndent(c.Left);
    P(0).SetFirstLineIndentType(c.FirstKind);
    P(0).SetFirstLineIndent(c.FirstLine);
    AssignParagraphLeftIndentModifier modifier(c.Change, c.Max);
    story->ApplyParagraphFormatting(0, 1, modifier);
    EXPECT_EQ(P(0).LeftIndent(), c.ExpectedLeft);
    EXPECT_EQ(P(0).FirstLineIndent(), c.ExpectedFirstLine);
    // Reading through the modifier gives the paragraph's resulting indent, not the change the
    // modifier was built with.
    EXPECT_EQ(modifier.GetParagraphPropertyValue(P(0)), c.ExpectedLeft);
    // One undo has to bring back both the left and the first-line indent, since the modifier may
    // change the two together.
    model->Undo();
    EXPECT_EQ(P(0).LeftIndent(), c.Left);
    EXPECT_EQ(P(0).FirstLineIndent(), c.FirstLine);
  }
}

TEST_F(ParagraphModifiersFixture, ASignedFirstLineIndentGivesTheKindAndTheLength) {
  struct Case {
    int32_t Value, Max, Left;
    Kind ExpectedKind;
    int32_t ExpectedLength;
  };
  // The sign picks the kind and the absolute value the length; zero counts as hanging with no
  // length. With a maximum of 1000 and a left indent of 600, 400 is left for a first line of 720.
  // The fourth row has the same indents under the default maximum and keeps all 720.
  const std::vector<Case> cases{
      {-360, ParagraphFirstLineIndentModifier::kDefaultMaxIndent, 0, Kind::Hanging, 360},
      {0, ParagraphFirstLineIndentModifier::kDefaultMaxIndent, 0, Kind::Hanging, 0},
      {720, 1000, 600, Kind::Indented, 400},
      {720, ParagraphFirstLineIndentModifier::kDefaultMaxIndent, 600, Kind::Indented, 720},
      {720, 1000, 1200, Kind::Indented, 0},  // no room left: none rather than negative
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.Value << " max " << c.Max << " left " << c.Left);
    // The left indent comes first because the room for the first line is measured from it.
    P(1).SetLeftIndent(c.Left);
    ParagraphFirstLineIndentModifier modifier(c.Value, c.Max);
    story->ApplyParagraphFormatting(4, 2, modifier);
    EXPECT_EQ(P(1).FirstLineIndentType(), c.ExpectedKind);
    EXPECT_EQ(P(1).FirstLineIndent(), c.ExpectedLength);
  }
}

TEST_F(ParagraphModifiersFixture, MixedReadingsOverParagraphs) {
  ParagraphAlignmentModifier center(RichTextParagraphAlignment::Center);
  story->ApplyParagraphFormatting(0, 2, center);
  RichTextParagraphAlignment value{};
  // The range 0 to 3 stays in paragraph 0, so there is one value to report. The next check reaches
  // into paragraph 1, which is still left-aligned, and gets false for a mixed reading.
  EXPECT_TRUE(ObtainParagraphsPropertyValue(center, *story, 0, 3, value));
  EXPECT_EQ(value, RichTextParagraphAlignment::Center);
  EXPECT_FALSE(ObtainParagraphsPropertyValue(center, *story, 0, 6, value));
  story->ApplyParagraphFormatting(0, 6, center);
  EXPECT_TRUE(ObtainParagraphsPropertyValue(center, *story, 0, 6, value));
  // Two undo calls, one for each formatting call above.
  model->Undo();
  model->Undo();
  EXPECT_EQ(P(0).Alignment(), RichTextParagraphAlignment::Left);
  // The kind of line spacing only; the amount stays.
  P(0).SetLineSpacing(2.5f);
  // Built from a kind without an amount, so the 2.5 set before must survive.
  ParagraphSpacingModifier multiple(RichTextParagraphLineSpacing::Multiple);
  story->ApplyParagraphFormatting(0, 1, multiple);
  EXPECT_EQ(P(0).LineSpacingType(), RichTextParagraphLineSpacing::Multiple);
  EXPECT_EQ(P(0).LineSpacing(), 2.5f);
}

TEST_F(ParagraphModifiersFixture, MergedPropertiesKeepLineSpacingOnlyForTheSameAmountAndKind) {
  for (const bool sameKind : {true, false}) {
    SCOPED_TRACE(sameKind);
    P(0).SetLineSpacingType(RichTextParagraphLineSpacing::Multiple);
    // Both amounts are 1.5 in each round, so the kind alone decides whether the merged line
    // spacing is marked as used.
    P(1).SetLineSpacingType(sameKind ? RichTextParagraphLineSpacing::Multiple
                                     : RichTextParagraphLineSpacing::AtLeast);
    P(0).SetLineSpacing(1.5f);
    P(1).SetLineSpacing(1.5f);
    const std::unique_ptr<MergedParagraphProperties> merged =
        story->ObtainMergedParagraphsProperties(0, 6);
    EXPECT_EQ(merged->Options().GetValue(Option::UseLineSpacing), sameKind);
    EXPECT_TRUE(merged->Options().GetValue(Option::UseLeftIndent));
    EXPECT_TRUE(merged->Options().GetValue(Option::UseAlignment));
  }
  P(1).SetLeftIndent(720);
  EXPECT_FALSE(
      story->ObtainMergedParagraphsProperties(0, 6)->Options().GetValue(Option::UseLeftIndent));
  // A range inside one paragraph has nothing to disagree with, so the left indent is in use again
  // although the two paragraphs differ.
  EXPECT_TRUE(
      story->ObtainMergedParagraphsProperties(4, 2)->Options().GetValue(Option::UseLeftIndent));
}

TEST_F(ParagraphModifiersFixture, MergedPropertiesWriteOnlyTheirOptions) {
  P(0).SetLeftIndent(360);
  ParagraphFormattingInfo info;
  info.SetAlignment(RichTextParagraphAlignment::Justify);
  info.SetLeftIndent(1440);
  info.SetKeepWithNext(true);
  ParagraphFormattingOptions options;
  // Only the alignment is switched on. The left indent of 1440 and the keep-with-next flag in
  // `info` are there to show that values without their option are not written.
  options.SetValue(Option::UseAlignment, true);
  ParagraphPropertiesModifier modifier{MergedParagraphProperties(info, options)};
  story->ApplyParagraphFormatting(0, 6, modifier);
  for (int32_t i = 0; i < 2; ++i) EXPECT_EQ(P(i).Alignment(), RichTextParagraphAlignment::Justify);
  EXPECT_EQ(P(0).LeftIndent(), 360);
  EXPECT_FALSE(P(0).KeepWithNext());
  // One undo covers both paragraphs of the range; paragraph 1 is checked because it is the far
  // end.
  model->Undo();
  EXPECT_EQ(P(1).Alignment(), RichTextParagraphAlignment::Left);
}

TEST_F(ParagraphModifiersFixture, TabStopsCancelTheStyleStopsTheyLeaveOut) {
  auto style = std::make_unique<ParagraphStyle>(model.get(), u"Tabbed");
  TabFormattingInfo styleTabs;
  styleTabs.Add(TabInfo::Create(720));
  styleTabs.Add(TabInfo::Create(1440));
  style->Tabs().SetTabs(styleTabs);
  // `Add` takes over the style and returns the index by which paragraphs refer to it.
  const int32_t styleIndex = model->ParagraphStyles().Add(std::move(style));
  P(0).SetParagraphStyleIndex(styleIndex);
  P(1).SetParagraphStyleIndex(styleIndex);
  const int32_t width = model->GetDocumentSettings().DefaultTabWidth();

  TabFormattingInfo tabs;
  tabs.Add(TabInfo::Create(1440));
  // The second argument is the default tab width, a setting of the document and not of the
  // paragraphs.
  TabFormattingInfoModifier modifier(tabs, width + 100);
  story->ApplyParagraphFormatting(0, 6, modifier);
  for (int32_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    // The requested stops are 1440 alone, while the style has 720 and 1440. The paragraph
    // therefore stores two entries: a deleted one at 720, which cancels the style's stop, and an
    // ordinary one at 1440.
    const std::unique_ptr<TabFormattingInfo> own = P(i).GetOwnTabs();
    ASSERT_EQ(own->Count(), 2);
    EXPECT_EQ(own->GetItem(0).Position, 720);
    EXPECT_TRUE(own->GetItem(0).Deleted);
    EXPECT_EQ(own->GetItem(1).Position, 1440);
    EXPECT_FALSE(own->GetItem(1).Deleted);
    const std::unique_ptr<TabFormattingInfo> effective = P(i).GetTabs();
    // Style and own stops combined: the deleted entry removes 720, and 1440, present in both,
    // appears once.
    ASSERT_EQ(effective->Count(), 1);
    EXPECT_EQ(effective->GetItem(0).Position, 1440);
  }
  EXPECT_EQ(model->GetDocumentSettings().DefaultTabWidth(), width + 100);
  // The stops and the default tab width go back in the same undo step.
  model->Undo();
  EXPECT_EQ(P(0).GetOwnTabs()->Count(), 0);
  EXPECT_EQ(model->GetDocumentSettings().DefaultTabWidth(), width);
}

TEST_F(ParagraphModifiersFixture, MergedTabStopsOfDifferentParagraphsAreEmpty) {
  TabFormattingInfo a;
  a.Add(TabInfo::Create(720));
  P(0).SetOwnTabs(a);
  // Paragraph 0 has a stop at 720 and paragraph 1 has none, so there is no common set. Once both
  // have it, the set comes back with its one stop.
  EXPECT_EQ(story->ObtainMergedParagraphsTabFormattingInfo(0, 6)->Count(), 0);
  P(1).SetOwnTabs(a);
  const std::unique_ptr<TabFormattingInfo> common =
      story->ObtainMergedParagraphsTabFormattingInfo(0, 6);
  ASSERT_EQ(common->Count(), 1);
  EXPECT_EQ(common->GetItem(0).Position, 720);
  // The modifier carries no stops itself, so the one found below must have been read from the
  // paragraphs.
  OwnTabFormattingInfoModifier own(TabFormattingInfo(), 0);
  EXPECT_EQ(ObtainMergedParagraphsPropertyValue(own, *story, 0, 6)->Count(), 1);
}

}  // namespace
}  // namespace qv::wp
