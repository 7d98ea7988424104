// Abstract and numbering lists, their ids, numbering styles, the undoable additions and the
// transfer of lists into another model.
#include <gtest/gtest.h>

#include <set>

#include "core/exception.h"
#include "wordprocessor/model/tests/numbering_fixtures.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {
namespace {

using test::NumberingModel;

TEST(NumberingListsTest, AbstractListIdsAreDrawnOnceAndUnique) {
  NumberingModel model;
  std::set<int32_t> ids;
  for (int i = 0; i < 20; ++i) {
    AbstractNumberingList* list = model.AbstractNumberingLists().GetItem(model.AddAbstractList());
    // GetId shows the stored value and draws nothing, so -1 means that no id has been given yet.
    // It has to be read before Id, which would change it.
    EXPECT_EQ(list->GetId(), -1);
    // The first call draws an id and stores it; the next line checks that a second call gives the
    // same one.
    const int32_t id = list->Id();
    EXPECT_GE(id, 0);
    EXPECT_EQ(list->Id(), id);
    // The insertion fails if the id was already given to one of the earlier lists, all of which
    // stay in the model.
    EXPECT_TRUE(ids.insert(id).second);
    EXPECT_EQ(list->TemplateCode(), 67698717);
    EXPECT_EQ(list->Levels().Count(), 9);
  }
}

TEST(NumberingListsTest, NumberingListIdsLieAboveEveryStoredId) {
  NumberingModel model;
  NumberingListIdProvider& provider = model.GetNumberingListIdProvider();
  // Without any list the first id is 1. The reset below forgets this draw, so that the next ids
  // depend on the lists alone.
  EXPECT_EQ(provider.GetNextId(), 1);
  provider.Reset();
  const int32_t abstractIndex = model.AddAbstractList();
  // This list keeps -1 while the two below get 3 and 7. The next id lies one above the highest
  // stored one, 8, and does not fill the gap at 4.
  NumberingList* unassigned = model.NumberingLists().GetItem(model.AddNumberingList(abstractIndex));
  model.NumberingLists().GetItem(model.AddNumberingList(abstractIndex))->SetId(3);
  model.NumberingLists().GetItem(model.AddNumberingList(abstractIndex))->SetId(7);
  EXPECT_EQ(provider.GetNextId(), 8);
  // The provider remembers what it gave out: no list has taken 8, yet the next id is 9.
  EXPECT_EQ(provider.GetNextId(), 9);
  EXPECT_EQ(unassigned->GetId(), -1);
  // Id draws from the same provider, so this list gets 10, after the 8 and 9 handed out above.
  EXPECT_EQ(unassigned->Id(), 10);
  // An id near the top from a file: one step, and no overflow past it.
  unassigned->SetId(INT32_MAX - 1);
  // The provider stood at 10 and jumps straight above the highest stored id. Trying every number
  // in between would take about two billion steps.
  EXPECT_EQ(provider.GetNextId(), INT32_MAX);
  unassigned->SetId(INT32_MAX);
  // With the highest value stored there is no larger id, so the provider throws instead of
  // wrapping to a negative one.
  EXPECT_THROW(provider.GetNextId(), core::InvalidOperationException);
}

TEST(NumberingListsTest, NumberingListNeedsAnExistingAbstractList) {
  NumberingModel model;
  model.AddAbstractList();
  try {
    // The only abstract list has index 0, so 1 is the first index past the end. The constructor
    // checks it, and no list with a dangling index comes into being.
    NumberingList list(&model, 9, 1);
    FAIL() << "no error";
  } catch (const RichTextException& e) {
    EXPECT_EQ(e.Message(), u"'1' is not a valid value for 'abstractNumberingListIndex'");
  }
  EXPECT_THROW(NumberingList(&model, 9, -1), RichTextException);
}

TEST(NumberingListsTest, CopiesKeepIdsAndCompareFullLevelsOnly) {
  NumberingModel model;
  const int32_t first = model.AddAbstractList();
  const int32_t second = model.AddAbstractList();
  // Makes the two abstract lists differ, so that the comparison of a and b below shows what is
  // left out of it.
  model.AbstractLevel(second, 0).GetListLevelProperties().SetStart(4);
  NumberingList* a = model.NumberingLists().GetItem(model.AddNumberingList(first));
  NumberingList* b = model.NumberingLists().GetItem(model.AddNumberingList(second));
  // Reference levels are not compared.
  EXPECT_TRUE(a->IsEqual(*b));
  // The copy has the same id and points to the same abstract list; the abstract list itself is not
  // copied.
  std::unique_ptr<NumberingList> copy = NumberingList::Clone(a);
  EXPECT_EQ(copy->Id(), a->Id());
  EXPECT_EQ(copy->AbstractNumberingListIndex(), first);

  AbstractNumberingList* source = model.AbstractNumberingLists().GetItem(second);
  std::unique_ptr<AbstractNumberingList> abstractCopy = AbstractNumberingList::Clone(source);
  EXPECT_EQ(abstractCopy->Id(), source->Id());
  EXPECT_TRUE(abstractCopy->IsEqual(*source));
  EXPECT_FALSE(model.AbstractNumberingLists().GetItem(first)->IsEqual(*source));

  // Override levels are copied as override levels; the flag stays the copy's own.
  auto overrideLevel = std::make_unique<OverrideListLevel>(&model);
  // The flag and the start value are set separately, and the level goes to the list below, which
  // owns it from then on.
  overrideLevel->SetOverrideStart(true);
  overrideLevel->SetNewStart(6);
  a->SetLevel(2, std::move(overrideLevel));
  // Level 3 stays a reference level and only gets a start value, so the copy has to handle both
  // kinds of level.
  a->Levels().GetItem(3)->SetNewStart(9);
  std::unique_ptr<NumberingList> withOverride = NumberingList::Clone(a);
  // The cast checks that the copy kept the concrete type of the level. A null here would break the
  // reads below, hence the assertion.
  auto* copied = dynamic_cast<OverrideListLevel*>(withOverride->Levels().GetItem(2));
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->NewStart(), 6);
  EXPECT_EQ(withOverride->Levels().GetItem(3)->NewStart(), 9);
  EXPECT_NE(dynamic_cast<NumberingListReferenceLevel*>(withOverride->Levels().GetItem(3)), nullptr);
}

TEST(NumberingListsTest, StyleLevelsAreFollowedWithinBounds) {
  NumberingModel model;
  const int32_t own = model.AddAbstractList();
  const int32_t styled = model.AddAbstractList();
  // Gives the styled list the start value 3 against the default 1, so that reading a start tells
  // whose levels are in use.
  model.AbstractLevel(styled, 0).GetListLevelProperties().SetStart(3);
  const int32_t styledList = model.AddNumberingList(styled);
  NumberingListStyleCollection& styles = model.NumberingListStyles();
  EXPECT_EQ(styles.Count(), 0);
  styles.AddNewStyle(new NumberingListStyle(&model, u"A"));
  styles.AddNewStyle(new NumberingListStyle(&model, u"B"));
  styles.AddNewStyle(new NumberingListStyle(&model, u"C", styledList));
  EXPECT_FALSE(styles.CanDeleteStyle(styles.GetItem(2)));

  AbstractNumberingList* list = model.AbstractNumberingLists().GetItem(own);
  // The list now refers to style C, whose numbering list leads to the styled abstract list, so
  // Levels answers with that list's levels.
  list->SetNumberingStyleReferenceIndex(2);
  EXPECT_TRUE(list->UseStyleLevels());
  EXPECT_EQ(list->NumberingStyleReference(), styles.GetItem(2));
  EXPECT_EQ(list->Levels().GetItem(0)->GetListLevelProperties().Start(), 3);
  // A style link wins over the reference: a list that defines a style uses its own levels, and the
  // start is 1 again. The link is removed below, or the later cases would not follow any
  // reference.
  list->SetStyleLinkIndex(2);
  EXPECT_FALSE(list->UseStyleLevels());
  EXPECT_EQ(list->Levels().GetItem(0)->GetListLevelProperties().Start(), 1);
  list->SetStyleLinkIndex(-1);

  // A style without a list (-2) and a style whose list leads back to the referring list.
  list->SetNumberingStyleReferenceIndex(0);
  // Compares addresses, since a copy of the levels with equal values would not be enough: edits
  // have to reach the list's own levels.
  EXPECT_EQ(&list->Levels(), &list->OwnLevels());
  const int32_t ownList = model.AddNumberingList(own);
  // Style B now leads to a numbering list built on the referring list itself, the shortest
  // possible cycle.
  styles.GetItem(1)->SetNumberingListIndex(ownList);
  list->SetNumberingStyleReferenceIndex(1);
  EXPECT_EQ(&list->Levels(), &list->OwnLevels());
  // A longer cycle through the other list.
  model.AbstractNumberingLists().GetItem(styled)->SetNumberingStyleReferenceIndex(1);
  // The list leads to style C, to the styled list, to style B and back to this list. Following it
  // has to stop, and the check below asks only that nine levels come back.
  list->SetNumberingStyleReferenceIndex(2);
  EXPECT_EQ(list->Levels().Count(), 9);

  try {
    // -2 is accepted and stands for a style without a list, so -3 is the first value below the
    // range.
    NumberingListStyle bad(&model, u"D", -3);
    FAIL() << "no error";
  } catch (const RichTextException& e) {
    EXPECT_EQ(e.Message(), u"'-3' is not a valid value for 'ANumberingListIndex'");
  }
}

TEST(NumberingListsTest, AdditionsAreUndone) {
  NumberingModel model;
  const int32_t abstractIndex = model.AddAbstractList();
  AbstractNumberingList* abstractList = model.AbstractNumberingLists().GetItem(abstractIndex);
  const int32_t listIndex = model.AddNumberingList(abstractIndex);
  NumberingList* list = model.NumberingLists().GetItem(listIndex);
  // Each addition is one history step. The numbering list goes first because it was added last, so
  // it is never left pointing to an abstract list that is gone.
  model.History()->Undo();
  EXPECT_EQ(model.NumberingLists().Count(), 0);
  model.History()->Undo();
  EXPECT_EQ(model.AbstractNumberingLists().Count(), 0);
  // The pointer still works after the undo: the object is kept and only marked as deleted, so that
  // a redo can bring it back.
  EXPECT_TRUE(abstractList->Deleted());
  model.History()->Redo();
  EXPECT_FALSE(abstractList->Deleted());
  // The same object returns, not a copy, so pointers taken before the undo are valid again.
  EXPECT_EQ(model.AbstractNumberingLists().GetItem(0), abstractList);
  model.History()->Redo();
  EXPECT_EQ(model.NumberingLists().GetItem(0), list);
  // Paragraph counts.
  EXPECT_TRUE(list->CanRemove());
  model.NotifyNumberingListParagraphAdded(0);
  // Paragraphs without a list also report here. The negative index is ignored, and the count stays
  // at 1.
  model.NotifyNumberingListParagraphAdded(-1);
  EXPECT_EQ(list->ReferringParagraphsCount(), 1);
  // A list can be removed only while no paragraph refers to it.
  EXPECT_FALSE(list->CanRemove());
  model.NotifyNumberingListParagraphRemoved(0);
  EXPECT_TRUE(list->CanRemove());
  // Clearing the document empties the lists and resets the providers.
  model.ClearDocument();
  EXPECT_EQ(model.NumberingLists().Count(), 0);
  EXPECT_EQ(model.AbstractNumberingLists().Count(), 0);
  EXPECT_EQ(model.GetNumberingListIdProvider().LastId(), 0);
  // The cache goes back to a single entry, not to zero.
  EXPECT_EQ(model.Cache().GetListLevelInfoCache().Count(), 1);
}

TEST(NumberingListsTest, ListsAndStylesTransferToAnotherModel) {
  NumberingModel source, target;
  const int32_t abstractIndex = source.AddAbstractList();
  source.AbstractLevel(abstractIndex, 0).GetListLevelProperties().SetStart(5);
  const int32_t listIndex = source.AddNumberingList(abstractIndex);

  const int32_t copied = source.GetNumberingListIndex(&target, listIndex, INT32_MAX);
  // The result is an index in the target, which was empty, and not the index in the source.
  EXPECT_EQ(copied, 0);
  ASSERT_EQ(target.AbstractNumberingLists().Count(), 1);
  // The abstract list keeps its id in the other model, while the numbering list draws a new one
  // there and gets 1.
  EXPECT_EQ(target.AbstractNumberingLists().GetItem(0)->Id(),
            source.AbstractNumberingLists().GetItem(abstractIndex)->Id());
  EXPECT_EQ(target.AbstractLevel(0, 0).GetListLevelProperties().Start(), 5);
  EXPECT_EQ(target.NumberingLists().GetItem(0)->Id(), 1);
  // The same list again is found; another start override makes a new one.
  EXPECT_EQ(source.GetNumberingListIndex(&target, listIndex, INT32_MAX), 0);
  // Now the source list differs from the copy made before, so it becomes a second list in the
  // target. Its abstract list is unchanged and is found again, which keeps the count at 1.
  source.NumberingLists().GetItem(listIndex)->Levels().GetItem(0)->SetNewStart(2);
  EXPECT_EQ(source.GetNumberingListIndex(&target, listIndex, INT32_MAX), 1);
  EXPECT_EQ(target.AbstractNumberingLists().Count(), 1);

  // A numbering style copies its list; one of the same name is reused.
  source.NumberingListStyles().AddNewStyle(new NumberingListStyle(&source, u"Outline", listIndex));
  source.NumberingListStyles().AddNewStyle(new NumberingListStyle(&source, u"Plain"));
  NumberingModel fresh;
  // The target has neither the style nor its list, so copying the style brings the list along, and
  // the style's list index is rewritten to the target's numbering.
  EXPECT_EQ(source.NumberingListStyles().GetItem(0)->Copy(&fresh), 0);
  EXPECT_EQ(fresh.NumberingListStyles().GetItem(0)->NumberingListIndex(), 0);
  EXPECT_EQ(fresh.NumberingLists().Count(), 1);
  // The name decides: "Outline" is already there, so its index comes back and nothing is added.
  EXPECT_EQ(source.NumberingListStyles().GetItem(0)->Copy(&fresh), 0);
  EXPECT_EQ(source.NumberingListStyles().GetItem(1)->Copy(&fresh), 1);
  // A style without a list keeps its -2 and brings no list along.
  EXPECT_EQ(fresh.NumberingListStyles().GetItem(1)->NumberingListIndex(), -2);
  // Three copies were asked for, but the repeated one was reused, so there are two styles.
  EXPECT_EQ(fresh.NumberingListStyles().Count(), 2);
}

}  // namespace
}  // namespace qv::wp
