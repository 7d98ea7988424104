// Spell-check intervals: the searches and the add rules of the three lists, typing that
// fuses edited text into the unchecked intervals and holds back the word being typed,
// deletion, and the empty manager that never moves anything.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/model/story/spell_check_intervals.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {
namespace spell_check_intervals_test {

using Ranges = std::vector<std::pair<int32_t, int32_t>>;

Ranges RangesOf(const SpellCheckerIntervalCollectionBase& collection) {
  Ranges result;
  for (int32_t i = 0; i < collection.Count(); ++i)
    result.emplace_back(collection.ItemAt(i)->Start(), collection.ItemAt(i)->End());
  return result;
}

Ranges RangesOf(const SpellCheckerIntervalList& list) {
  Ranges result;
  for (const SpellCheckerInterval* interval : list)
    result.emplace_back(interval->Start(), interval->End());
  return result;
}

struct SpellModel {
  // "hello wrold text" (the paragraph mark at 16).
  SpellModel() : model(DocumentModel::CreateNew()) {
    story = static_cast<PieceTable*>(model->MainPart());
    story->InsertText(0, u"hello wrold text");
    // The caret back at the story start, away from the words the tests type into.
    model->GetSelection()->SetInterval(0, 0);
    auto owned = std::make_unique<RichTextSpellCheckerManager>(story);
    manager = owned.get();
    story->SetSpellCheckerManager(std::move(owned));
  }
  DocumentModelPosition At(int32_t logPosition) const {
    return DocumentModelPosition::FromLogPosition(story, logPosition);
  }
  std::unique_ptr<UncheckedInterval> Unchecked(int32_t start, int32_t end) const {
    return std::make_unique<UncheckedInterval>(story, At(start), At(end));
  }
  void CaretMoved() const {
    model->OnInnerSelectionChanged.Invoke(model.get(), EventArgs::Empty());
  }
  std::unique_ptr<DocumentModel> model;
  PieceTable* story;
  RichTextSpellCheckerManager* manager;
};

TEST(SpellCheckIntervalsTest, SearchesAndAddRules) {
  SpellModel m;
  UncheckedIntervalCollection& unchecked = m.manager->UncheckedIntervals();
  unchecked.Add(m.Unchecked(2, 5));
  unchecked.Add(m.Unchecked(8, 10));
  // An empty range finds the interval holding both a - 1 and a, none at an interval's end.
  EXPECT_EQ(RangesOf(unchecked.GetIntervals(3, 3)), (Ranges{{2, 5}}));
  EXPECT_TRUE(unchecked.GetIntervals(5, 5).empty());
  EXPECT_EQ(RangesOf(unchecked.GetIntervals(0, 16)), (Ranges{{2, 5}, {8, 10}}));
  // A position just behind an interval still finds it.
  EXPECT_EQ(unchecked.FindInterval(5), unchecked.ItemAt(0));
  EXPECT_EQ(unchecked.FindInterval(6), nullptr);
  EXPECT_EQ(unchecked.FindInterval(4, 9), unchecked.ItemAt(0));
  EXPECT_EQ(unchecked.FindInterval(5, 8), nullptr);

  // Touching unchecked intervals fuse; the pieces inside a new one go.
  unchecked.Add(m.Unchecked(5, 8));
  EXPECT_EQ(RangesOf(unchecked), (Ranges{{2, 10}}));
  unchecked.Add(m.Unchecked(0, 12));
  EXPECT_EQ(RangesOf(unchecked), (Ranges{{0, 12}}));
  EXPECT_EQ(RangesOf(unchecked.ObtainIntervals(3, 6)), (Ranges{{3, 6}}));
  EXPECT_EQ(RangesOf(unchecked), (Ranges{{0, 3}, {3, 6}, {6, 12}}));
  OwnedSpellCheckerIntervalList popped = m.manager->PopUncheckedIntervals(m.At(1), m.At(8));
  EXPECT_EQ(popped.size(), 3u);
  EXPECT_EQ(RangesOf(unchecked), (Ranges{{0, 1}, {8, 12}}));

  // Misspelled: the same bounds twice keep one, other bounds over the start are refused.
  m.manager->CreateMisspelledInterval(m.At(6), m.At(11), SpellingError::Misspelling);
  m.manager->CreateMisspelledInterval(m.At(6), m.At(11), SpellingError::Misspelling);
  EXPECT_EQ(m.manager->MisspelledIntervals().Count(), 1);
  EXPECT_THROW(m.manager->CreateMisspelledInterval(m.At(8), m.At(12), SpellingError::Misspelling),
               RichTextException);
  EXPECT_THROW(unchecked.SpellCheckerIntervalCollectionBase::Add(m.Unchecked(9, 10)),
               RichTextException);
  // A repeated-word error at the range start stays, the others go.
  m.manager->CreateMisspelledInterval(m.At(0), m.At(5), SpellingError::Repeating);
  m.manager->CreateMisspelledInterval(m.At(12), m.At(16), SpellingError::Syntax);
  m.manager->RemoveMisspelledIntervals(0, 16);
  EXPECT_EQ(RangesOf(m.manager->MisspelledIntervals()), (Ranges{{0, 5}}));
  m.manager->RemoveMisspelledIntervals(1, 16);
  EXPECT_EQ(m.manager->MisspelledIntervals().Count(), 0);

  // Ignored words compare without case; intervals overlap-test.
  IgnoredList& ignored = m.manager->IgnoredList();
  ignored.Add(u"Wrold");
  ignored.Add(m.At(12), m.At(16));
  EXPECT_TRUE(ignored.Contains(u"WROLD"));
  EXPECT_TRUE(ignored.Contains(0, 1, u"wrold"));
  EXPECT_TRUE(ignored.Contains(14, 15, u"other"));
  EXPECT_FALSE(ignored.Contains(0, 12, u"other"));
  EXPECT_TRUE(ignored.Remove(u"Wrold"));
  EXPECT_FALSE(ignored.Remove(u"Wrold"));
  m.manager->ResetState();
  EXPECT_TRUE(m.manager->ShouldCheckDocument());
  EXPECT_EQ(ignored.Count() + unchecked.Count(), 0);
}

TEST(SpellCheckIntervalsTest, TypingHoldsBackTheWordUntilTheCaretLeaves) {
  SpellModel m;
  m.manager->Initialize();
  UncheckedIntervalCollection& unchecked = m.manager->UncheckedIntervals();
  EXPECT_EQ(RangesOf(unchecked), (Ranges{{0, 16}}));
  // Inside the long interval: fused, then the word "wrxold" cut out of it.
  m.story->InsertText(8, u"x");
  EXPECT_EQ(m.manager->ModifiedWordStart(), 6);
  EXPECT_EQ(m.manager->ModifiedWordEnd(), 12);
  EXPECT_EQ(RangesOf(unchecked), (Ranges{{0, 6}, {12, 17}}));
  // The caret (at the story start) left the word: it is unchecked again, the interval whole.
  m.CaretMoved();
  EXPECT_EQ(m.manager->ModifiedWordStart(), -1);
  EXPECT_EQ(RangesOf(unchecked), (Ranges{{0, 17}}));

  // Typing at the end of a misspelled word drops its error and holds the word back.
  unchecked.Clear();
  m.manager->CreateMisspelledInterval(m.At(6), m.At(12), SpellingError::Misspelling);
  m.story->InsertText(12, u"s");
  EXPECT_EQ(m.manager->MisspelledIntervals().Count(), 0);
  EXPECT_EQ(m.manager->ModifiedWordStart(), 6);
  EXPECT_EQ(m.manager->ModifiedWordEnd(), 13);
  EXPECT_TRUE(unchecked.GetIntervals(6, 13).empty());
  m.CaretMoved();
  ASSERT_EQ(unchecked.GetIntervals(6, 13).size(), 1u);
  EXPECT_TRUE(unchecked.GetIntervals(6, 13).front()->Contains(6, 13));

  // A misspelled word moves with text typed before it; deleting it takes its error away.
  m.manager->CreateMisspelledInterval(m.At(14), m.At(18), SpellingError::Misspelling);
  m.story->InsertText(0, u"ab ");
  EXPECT_EQ(RangesOf(m.manager->MisspelledIntervals()), (Ranges{{17, 21}}));
  m.story->DeleteContent(17, 4, false);
  EXPECT_EQ(m.manager->MisspelledIntervals().Count(), 0);
}

// Passes the story's changes to one unchecked list, as the manager does.
class Relay : public DocumentModelStructureChangedListenerBase {
 public:
  explicit Relay(UncheckedIntervalCollection& target) : target_(target) {}
  void OnRunRemoved(CustomPieceTable*, int32_t paragraph, int32_t run, int32_t length,
                    int32_t id) override {
    target_.OnRunRemoved(paragraph, run, length, id);
  }
  void OnRunInserted(CustomPieceTable*, int32_t paragraph, int32_t run, int32_t length,
                     int32_t id) override {
    target_.OnRunInserted(paragraph, run, length, id);
  }
  void OnRunSplit(CustomPieceTable*, int32_t paragraph, int32_t run, int32_t offset) override {
    target_.OnRunSplit(paragraph, run, offset);
  }
  void OnRunJoined(CustomPieceTable*, int32_t paragraph, int32_t run, int32_t offset,
                   int32_t tail) override {
    target_.OnRunJoined(paragraph, run, offset, tail);
  }
  void OnRunMerged(CustomPieceTable*, int32_t paragraph, int32_t run, int32_t delta) override {
    target_.OnRunMerged(paragraph, run, delta);
  }
  void OnRunUnmerged(CustomPieceTable*, int32_t paragraph, int32_t run, int32_t delta) override {
    target_.OnRunUnmerged(paragraph, run, delta);
  }

 private:
  UncheckedIntervalCollection& target_;
};

TEST(SpellCheckIntervalsTest, DeletedTextAndTheEmptyManager) {
  SpellModel m;
  UncheckedIntervalCollection unchecked(m.story);
  unchecked.Add(m.Unchecked(12, 16));
  Relay relay(unchecked);
  m.story->AddStructureChangedDependent(&relay);
  m.story->DeleteContent(12, 4, false);
  m.story->RemoveStructureChangedDependent(&relay);
  EXPECT_EQ(unchecked.Count(), 0);

  // Without a spell checker nothing is tracked.
  m.story->SetSpellCheckerManager(std::make_unique<EmptySpellCheckerManager>(m.story));
  RichTextSpellCheckerManager& empty = m.story->SpellCheckerManager();
  empty.Initialize();
  m.story->InsertText(2, u"zz");
  EXPECT_EQ(empty.UncheckedIntervals().Count(), 0);
  EXPECT_EQ(empty.ModifiedWordStart(), -1);
  EXPECT_TRUE(empty.PopUncheckedIntervals(m.At(0), m.At(10)).empty());
  EXPECT_NE(dynamic_cast<EmptySpellCheckerManager*>(empty.CreateInstance(m.story).get()),
            nullptr);
}

}  // namespace spell_check_intervals_test
}  // namespace qv::wp
