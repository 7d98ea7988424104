// Counters over paragraphs, list-number texts, the list a command continues, list types
// and the default lists.
#include <gtest/gtest.h>

#include <set>

#include "wordprocessor/model/numbering/default_numbering_lists.h"
#include "wordprocessor/model/styles/styles.h"
#include "wordprocessor/model/tests/numbering_fixtures.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {
namespace {

using test::NumberingModel;
using Counters = std::vector<int32_t>;
using F = RichTextNumberingFormat;
using T = RichTextNumberingType;

// A story of one paragraph per entry, each numbered with its (list, level); the counters of
// every paragraph from a walk in document order and, for each, from scratch.
class CountersFixture : public ::testing::Test {
 protected:
  // Makes one paragraph fewer than there are entries because a new story already has one. Call it
  // once per test with at least one entry: the entries are applied from paragraph 0 on, so a
  // second call would number the first paragraphs again.
  void Number(const std::vector<std::pair<int32_t, int32_t>>& numbering) {
    model.AddParagraphs(static_cast<int32_t>(numbering.size()) - 1);
    for (size_t i = 0; i < numbering.size(); ++i)
      model.Number(static_cast<int32_t>(i), numbering[i].first, numbering[i].second);
  }
  // Gives one set of counters per paragraph, cut off after the paragraph's own level, so {2} is
  // level 0 and {4, 1} is level 1. All paragraphs must be in a list, since CalculateNextCounters
  // throws for others.
  std::vector<Counters> Walk() {
    // Item 0 is the fixture's own abstract list, the first one added to the model. Numbering lists
    // built on it are counted together.
    NumberingListCountersCalculator calculator(model.AbstractNumberingLists().GetItem(0));
    // Sets the counters to their start. The loop then carries state from one paragraph to the
    // next, so paragraphs have to be passed in document order.
    calculator.BeginCalculateCounters();
    std::vector<Counters> result;
    for (int32_t i = 0; i < model.Main()->Paragraphs().Count(); ++i) {
      Paragraph* paragraph = model.Main()->GetParagraph(i);
      result.push_back(calculator.CalculateNextCounters(*paragraph));
      // A second calculator counts up to this paragraph alone. Both ways must agree, so every test
      // that calls Walk also checks the from-scratch path.
      NumberingListCountersCalculator single(paragraph->GetAbstractNumberingList());
      EXPECT_EQ(single.CalculateCounters(*paragraph), result.back()) << "paragraph " << i;
    }
    return result;
  }

  // The order of these members matters: they are initialized from top to bottom, and each index
  // below comes from a call on the model or uses the index above it.
  NumberingModel model;
  int32_t abstractIndex = model.AddAbstractList();
  int32_t list = model.AddNumberingList(abstractIndex);
};

TEST_F(CountersFixture, LevelsCountRestartAndCatchUp) {
  // The first paragraph is on level 1 with nothing above it, so level 0 catches up to 1 and the
  // result is {1, 1}. That 1 is then used up, which makes the next level 0 paragraph 2. Each new
  // level 0 number restarts level 1, hence {4, 1} and {5, 1}.
  Number({{list, 1}, {list, 0}, {list, 0}, {list, 0}, {list, 1}, {list, 0}, {list, 1}});
  EXPECT_EQ(Walk(), (std::vector<Counters>{{1, 1}, {2}, {3}, {4}, {4, 1}, {5}, {5, 1}}));
  // Until its pattern is changed, level 1 prints the first counter only, so the two-level {4, 1}
  // reads "4.".
  EXPECT_EQ(model.Main()->GetParagraph(4)->GetNumberingListText({4, 1}), u"4.");
  model.AbstractLevel(abstractIndex, 1)
      .GetListLevelProperties()
      .SetDisplayFormatString(u"%0:s.%1:s.");
  EXPECT_EQ(model.Main()->GetParagraph(4)->GetNumberingListText({4, 1}), u"4.1.");
}

TEST_F(CountersFixture, SuppressedAndRelativeRestarts) {
  // With the restart suppressed, level 1 counts on under a new parent: the last paragraph is {2,
  // 2}, where a plain level would give {2, 1}.
  model.AbstractLevel(abstractIndex, 1).GetListLevelProperties().SetSuppressRestart(true);
  Number({{list, 0}, {list, 1}, {list, 0}, {list, 1}});
  EXPECT_EQ(Walk(), (std::vector<Counters>{{1}, {1, 1}, {2}, {2, 2}}));
}

TEST_F(CountersFixture, RestartLevelSkipsTheLevelAbove) {
  // With restart level 1, level 2 ignores a new number on level 1 and restarts only after level 0.
  // After {1, 1, 1} and {1, 2} it goes on to {1, 2, 2}; after {2} it is {2, 1, 1}, with the
  // skipped level 1 caught up to 1.
  model.AbstractLevel(abstractIndex, 2).GetListLevelProperties().SetRelativeRestartLevel(1);
  Number({{list, 0}, {list, 1}, {list, 2}, {list, 1}, {list, 2}, {list, 0}, {list, 2}});
  EXPECT_EQ(Walk(),
            (std::vector<Counters>{{1}, {1, 1}, {1, 1, 1}, {1, 2}, {1, 2, 2}, {2}, {2, 1, 1}}));
  // A restart level from a file far beyond the levels restarts nothing.
  model.AbstractLevel(abstractIndex, 2).GetListLevelProperties().SetRelativeRestartLevel(INT32_MAX);
  // Level 2 now counts straight through its three paragraphs, 1, 2, 3, while level 1 still
  // restarts under the new level 0 number.
  EXPECT_EQ(Walk().back(), (Counters{2, 1, 3}));
}

TEST_F(CountersFixture, OverridesAndSharedAbstractLists) {
  // Three numbering lists share one abstract list and therefore one set of counters. The second
  // list goes on with 3 instead of starting at 1.
  const int32_t second = model.AddNumberingList(abstractIndex);
  const int32_t overriding = model.AddNumberingList(abstractIndex);
  // The cast below holds because a new numbering list is filled with reference levels. Replacing
  // this level with an override level would make it invalid.
  AbstractListLevel* level = model.NumberingLists().GetItem(overriding)->Levels().GetItem(0);
  static_cast<NumberingListReferenceLevel*>(level)->SetOverrideStart(true);
  level->SetNewStart(5);
  // The override sets the counter to 5 at the first paragraph of its list only; the next one
  // counts on to 6. The counter stays shared, so the first list resumes at 7, not at 3.
  Number({{list, 0}, {list, 0}, {second, 0}, {overriding, 0}, {overriding, 0}, {list, 0}});
  EXPECT_EQ(Walk(), (std::vector<Counters>{{1}, {2}, {3}, {5}, {6}, {7}}));
  // Start values from a file at the edge neither wrap nor overflow.
  level->SetNewStart(INT32_MAX);
  // Paragraph 4 is the second of the overriding list and would be INT32_MAX + 1. The counter stays
  // at the top value instead.
  EXPECT_EQ(Walk()[4], (Counters{INT32_MAX}));
}

TEST_F(CountersFixture, ParagraphsOutsideListsAreRefused) {
  // Paragraph 1 has no list, and paragraph 2 names a real list but level 12, while a list has nine
  // levels. Walk cannot be used here because it would throw.
  Number({{list, 0}, {-1, 0}, {list, 12}});
  NumberingListCountersCalculator calculator(model.AbstractNumberingLists().GetItem(0));
  calculator.BeginCalculateCounters();
  EXPECT_THROW(calculator.CalculateNextCounters(*model.Main()->GetParagraph(1)), core::Exception);
  EXPECT_THROW(calculator.CalculateNextCounters(*model.Main()->GetParagraph(2)), core::Exception);
  // A valid list index is not enough to be in a list; the level has to exist too.
  EXPECT_FALSE(model.Main()->GetParagraph(2)->IsInList());
}

TEST_F(CountersFixture, ParagraphNumberingThroughStyles) {
  // The paragraphs are left without numbering of their own, so paragraph 0 takes both its list and
  // its level from the style.
  model.AddParagraphs(2);
  ParagraphStyle* style = model.ParagraphStyles().GetItem(0);
  // The fixture's list has index 0, so three more are needed for index 3 to exist.
  for (int i = 0; i < 3; ++i) model.AddNumberingList(abstractIndex);
  style->SetNumberingListIndex(3);
  style->SetNumberingListLevelIndex(2);
  Paragraph* paragraph = model.Main()->GetParagraph(0);
  EXPECT_EQ(paragraph->GetNumberingListIndex(), 3);
  EXPECT_EQ(paragraph->GetListLevelIndex(), 2);
  EXPECT_TRUE(paragraph->IsInList());
  EXPECT_EQ(paragraph->GetAbstractNumberingListIndex(), abstractIndex);
  // A paragraph's own -2 means no list and wins over the style: the index reads -2 rather than 3,
  // and there is no abstract list.
  model.Number(1, -2, 1);
  EXPECT_EQ(model.Main()->GetParagraph(1)->GetNumberingListIndex(), -2);
  EXPECT_FALSE(model.Main()->GetParagraph(1)->IsInList());
  EXPECT_EQ(model.Main()->GetParagraph(1)->GetAbstractNumberingList(), nullptr);
  // A level that shows no number takes the paragraph out of the list, although the style still
  // gives it list 3.
  model.AbstractLevel(abstractIndex, 2).GetListLevelProperties().SetFormat(F::None);
  EXPECT_FALSE(paragraph->IsInList());
}

TEST_F(CountersFixture, NumberTexts) {
  // The texts below are built from counters passed in by hand, so nothing is counted and {4, 2}
  // needs no matching paragraphs.
  Number({{list, 0}});
  Paragraph* paragraph = model.Main()->GetParagraph(0);
  ListLevelProperties& top = model.AbstractLevel(abstractIndex, 0).GetListLevelProperties();
  ListLevelProperties& second = model.AbstractLevel(abstractIndex, 1).GetListLevelProperties();
  top.SetFormat(F::UpperRoman);
  second.SetFormat(F::LowerLetter);
  // Each placeholder uses the format of the level it names: %0 turns 4 into "IV" through the top
  // level, and %1 turns 2 into "b" through the second.
  second.SetDisplayFormatString(u"%0:s-%1:s)");
  model.Number(0, list, 1);
  EXPECT_EQ(paragraph->GetNumberingListText({4, 2}), u"IV-b)");
  // The setting belongs to the paragraph's level but also changes the counters above it, so the
  // Roman 4 becomes "4".
  second.SetConvertPreviousLevelNumberingToDecimal(true);
  EXPECT_EQ(paragraph->GetNumberingListText({4, 2}), u"4-2)");
  // The zero-padded format is exempt from the change to decimal and keeps its "02".
  second.SetFormat(F::DecimalZero);
  EXPECT_EQ(paragraph->GetNumberingListText({4, 2}), u"4-02)");
  // A bullet level keeps one character; a pattern that cannot be formatted gives the
  // first counter's text.
  second.SetConvertPreviousLevelNumberingToDecimal(false);
  second.SetFormat(F::Bullet);
  second.SetDisplayFormatString(u"%1:s and more");
  EXPECT_EQ(paragraph->GetNumberingListText({4, 2}), u"\x2022");
  second.SetFormat(F::Decimal);
  // Index 5 has no counter among the two given. The fallback is 4 in the top level's Roman format,
  // not the plain number.
  second.SetDisplayFormatString(u"%5:s");
  EXPECT_EQ(paragraph->GetNumberingListText({4, 2}), u"IV");
}

TEST_F(CountersFixture, ListChoiceContinuesNeighbours) {
  DefaultNumberingListHelper::InsertDefaultBulletNumberingList(&model, *model.GetUnitConverter(),
                                                               720);
  // The inserted list is the last one, so its index has to be read before another list is added.
  const int32_t bullets = model.NumberingLists().Count() - 1;
  // An untouched abstract list counts as MultiLevel. A template code on its first level makes it
  // Simple, the type the calculator below looks for.
  model.AbstractLevel(abstractIndex, 0).GetListLevelProperties().SetTemplateCode(300);
  model.AddParagraphs(4);
  model.Number(0, bullets, 0);
  model.Number(3, list, 0);
  NumberingListIndexCalculator numbered(&model, T::Simple);
  // The range is paragraphs 1 to 2. Its neighbour above is a bullet and does not fit, so the
  // numbered paragraph 3 below is continued. ContinueList reports on this last search, so
  // GetListIndex has to be called first.
  EXPECT_EQ(numbered.GetListIndex(1, 2), list);
  EXPECT_TRUE(numbered.ContinueList());
  model.Number(3, -1, 0);
  NumberingListIndexCalculator none(&model, T::Simple);
  EXPECT_EQ(none.GetListIndex(1, 2), -1);
  EXPECT_FALSE(none.ContinueList());
  NumberingListIndexCalculator bulleted(&model, T::Bullet);
  EXPECT_EQ(bulleted.GetListIndex(1, 4), bullets);
  // Paragraph 0 is itself a bullet, but a range from 0 to 4 covers the whole story and leaves no
  // neighbour outside it to continue.
  EXPECT_EQ(bulleted.GetListIndex(0, 4), -1);

  AbstractNumberingList* source = model.AbstractNumberingLists().GetItem(abstractIndex);
  // The abstract list is copied as well: the new numbering list points to a last abstract list
  // with equal levels and its own id, so it does not share counters with the source.
  const int32_t created = numbered.CreateNewList(*source);
  NumberingList* createdList = model.NumberingLists().GetItem(created);
  EXPECT_EQ(createdList->AbstractNumberingListIndex(), model.AbstractNumberingLists().Count() - 1);
  EXPECT_NE(createdList->GetAbstractNumberingList()->Id(), source->Id());
  EXPECT_TRUE(createdList->GetAbstractNumberingList()->IsEqual(*source));
}

TEST_F(CountersFixture, ListTypesAndTemplateCodes) {
  AbstractNumberingList& abstractList = *model.AbstractNumberingLists().GetItem(abstractIndex);
  EXPECT_EQ(NumberingListHelper::GetListType(abstractList), T::MultiLevel);
  EXPECT_TRUE(model.AbstractNumberingLists().HasListOfType(T::MultiLevel));
  EXPECT_FALSE(model.AbstractNumberingLists().HasListOfType(T::Bullet));
  // Taken before the change of type, to show that it adds nothing to the history and so cannot be
  // undone by itself.
  const int32_t items = model.History()->Count();
  NumberingListHelper::SetListType(abstractList, T::Bullet);
  EXPECT_EQ(model.History()->Count(), items) << "level edits record no history";
  EXPECT_EQ(NumberingListHelper::GetListType(abstractList), T::Bullet);
  // Collects each code seen. It is used again at the end of the test, where fresh codes must
  // differ from these nine too.
  std::set<int32_t> codes;
  for (int32_t i = 0; i < 9; ++i) {
    const ListLevelProperties& level =
        model.AbstractLevel(abstractIndex, i).GetListLevelProperties();
    EXPECT_EQ(level.Format(), F::Bullet);
    EXPECT_GE(level.TemplateCode(), 256);
    codes.insert(level.TemplateCode());
  }
  EXPECT_EQ(codes.size(), 9u);
  // The change of type rewrites the levels, so the bullet format is gone from level 4 as well.
  NumberingListHelper::SetListType(abstractList, T::Simple);
  EXPECT_EQ(NumberingListHelper::GetListType(abstractList), T::Simple);
  EXPECT_EQ(model.AbstractLevel(abstractIndex, 4).GetListLevelProperties().Format(), F::Decimal);
  NumberingListHelper::SetListType(abstractList, T::MultiLevel);
  EXPECT_FALSE(NumberingListHelper::IsHybridList(abstractList));
  EXPECT_EQ(NumberingListHelper::GetAbstractListIndexByType(model.AbstractNumberingLists(),
                                                            T::MultiLevel),
            abstractIndex);
  // No list is a bullet list any more, and a failed search throws instead of returning -1. The
  // message gives the type as its number.
  try {
    NumberingListHelper::GetAbstractListIndexByType(model.AbstractNumberingLists(), T::Bullet);
    FAIL() << "no error";
  } catch (const RichTextException& e) {
    EXPECT_EQ(e.Message(), u"'2' is not a valid value for 'type'");
  }
  // Level kinds: bullet-like is any display without placeholders.
  model.AbstractLevel(abstractIndex, 3).GetListLevelProperties().SetDisplayFormatString(u"--");
  // The pattern decides, not the format: level 3 is still decimal, but "--" has no placeholder, so
  // it counts as a bullet.
  EXPECT_EQ(NumberingListHelper::GetLevelType(abstractList, 3), T::Bullet);
  EXPECT_EQ(NumberingListHelper::GetLevelType(abstractList, 2), T::Simple);
  // New codes avoid every code of the document's level values, used or not.
  for (int i = 0; i < 200; ++i) {
    const int32_t code = NumberingListHelper::GenerateNewTemplateCode(&model);
    EXPECT_GE(code, 256);
    // The insertion fails if the code was ever given out, including codes that level 0 no longer
    // has because the next line replaced them.
    EXPECT_TRUE(codes.insert(code).second);
    model.AbstractLevel(abstractIndex, 0).GetListLevelProperties().SetTemplateCode(code);
  }
}

TEST(DefaultNumberingListsTest, ThreeListsWithTheirIndentsAndFormats) {
  NumberingModel model;
  DefaultNumberingListHelper::InsertNumberingLists(&model, *model.GetUnitConverter(), 720);
  // Asserted rather than expected, because the items are read by index below.
  ASSERT_EQ(model.AbstractNumberingLists().Count(), 3);
  ASSERT_EQ(model.NumberingLists().Count(), 3);
  const T types[] = {T::Simple, T::Bullet, T::MultiLevel};
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(NumberingListHelper::GetListType(*model.AbstractNumberingLists().GetItem(i)),
              types[i]);
    // Each list gets its own abstract list, and both have the same index.
    EXPECT_EQ(model.NumberingLists().GetItem(i)->AbstractNumberingListIndex(), i);
  }
  ListLevel& numbered = model.AbstractLevel(0, 3);
  // The left indent grows by the given step of 720 per level: level 3 has (3 + 1) * 720 = 2880.
  EXPECT_EQ(numbered.LeftIndent(), 2880);
  EXPECT_EQ(numbered.FirstLineIndentType(), RichTextParagraphFirstLineIndent::Hanging);
  EXPECT_EQ(numbered.FirstLineIndent(), 360);
  // A level of the simple list prints its own counter only, while the multilevel list below prints
  // the counters of all levels down to its own.
  EXPECT_EQ(numbered.GetListLevelProperties().DisplayFormatString(), u"%3:s.");
  EXPECT_EQ(numbered.GetListLevelProperties().Separator(), u'\t');
  ListLevel& bullet = model.AbstractLevel(1, 0);
  // The character is the whole pattern, without a placeholder, and is meant for the level's own
  // font, checked on the next line.
  EXPECT_EQ(bullet.GetListLevelProperties().DisplayFormatString(), u"\x00B7");
  EXPECT_EQ(bullet.FontName(), u"Symbol");
  EXPECT_EQ(bullet.GetListLevelProperties().Format(), F::Bullet);
  EXPECT_EQ(model.AbstractLevel(1, 1).GetListLevelProperties().DisplayFormatString(), u"o");
  ListLevel& deepest = model.AbstractLevel(2, 8);
  // The multiplication comes first on purpose: 900 * 24 / 5 is 4320, while 24 / 5 alone would be
  // cut to 4 in integers.
  EXPECT_EQ(deepest.LeftIndent(), 900 * 24 / 5);
  EXPECT_EQ(deepest.FirstLineIndent(), 300 * 24 / 5);
  EXPECT_EQ(deepest.GetListLevelProperties().DisplayFormatString(),
            u"%0:s.%1:s.%2:s.%3:s.%4:s.%5:s.%6:s.%7:s.%8:s.");
  EXPECT_EQ(model.AbstractLevel(2, 1).FirstLineIndent(), 90 * 24 / 5);
  // Multilevel lists have no template codes, so the loop below covers the first two lists only.
  EXPECT_EQ(model.AbstractLevel(2, 1).GetListLevelProperties().TemplateCode(), 0);
  std::set<int32_t> codes;
  for (int32_t list = 0; list < 2; ++list)
    for (int32_t i = 0; i < 9; ++i) {
      const int32_t code = model.AbstractLevel(list, i).GetListLevelProperties().TemplateCode();
      EXPECT_GE(code, 256);
      codes.insert(code);
    }
  // Two lists of nine levels: the codes differ across the lists, not just within one.
  EXPECT_EQ(codes.size(), 18u);
  // The whole insertion is undone like any edit.
  while (model.History()->CanUndo()) model.History()->Undo();
  // The level edits are not in the history, but they disappear with the lists that hold them.
  EXPECT_EQ(model.AbstractNumberingLists().Count(), 0);
  EXPECT_EQ(model.NumberingLists().Count(), 0);
}

}  // namespace
}  // namespace qv::wp
