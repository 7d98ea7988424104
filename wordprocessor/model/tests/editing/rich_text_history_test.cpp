// The rich-edit history over a full document: typed text folded into one step, the commit
// rules for one-item transactions, identical runs and paragraphs after undo and redo,
// notification ids reused, paragraph merges undone, and a save ending the merge of typing.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <random>
#include <typeinfo>
#include <vector>

#include "core/exception.h"
#include "core/strings.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/editing/history_items.h"
#include "wordprocessor/model/editing/rich_text_history.h"
#include "wordprocessor/model/editing/run_property_modifiers.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/story/structure_changed_listener.h"
#include "wordprocessor/model/styles/styles.h"

namespace qv::wp {
namespace {

// What undo and redo must give back of one run or paragraph.
struct RunState {
  // Points at the `type_info` that `typeid` returns, which lives until the program ends, so a
  // snapshot can outlast the run it was taken from.
  const std::type_info* Kind;
  String Text;
  int32_t Paragraph, StartIndex, Length, CharacterStyle;
  bool Bold;
  bool operator==(const RunState& o) const {
    // The kinds are compared by value: the standard doesn't promise one `type_info` object per
    // type, so equal types could have different addresses.
    return *Kind == *o.Kind && Text == o.Text && Paragraph == o.Paragraph &&
           StartIndex == o.StartIndex && Length == o.Length && CharacterStyle == o.CharacterStyle &&
           Bold == o.Bold;
  }
};
// Run range and log position are kept apart from the runs' own data, so an undo that restores the
// text but leaves a paragraph boundary shifted still shows as a difference.
struct ParagraphState {
  int32_t FirstRun, LastRun, LogPosition, Length, Style;
  bool operator==(const ParagraphState& o) const {
    return FirstRun == o.FirstRun && LastRun == o.LastRun && LogPosition == o.LogPosition &&
           Length == o.Length && Style == o.Style;
  }
};
// A snapshot by value of the whole story. It says nothing of object identity: a run replaced by an
// equal new one compares the same, so tests that care about the objects compare pointers
// themselves.
struct StoryState {
  std::vector<RunState> Runs;
  std::vector<ParagraphState> Paragraphs;
  bool operator==(const StoryState& o) const {
    return Runs == o.Runs && Paragraphs == o.Paragraphs;
  }
};

// GoogleTest finds this by argument-dependent lookup when a comparison of two states fails, so it
// must stay in the same namespace as `StoryState`.
void PrintTo(const StoryState& state, std::ostream* out) {
  for (const RunState& r : state.Runs)
    *out << "\n  run " << r.Kind->name() << " '" << core::Utf16ToUtf8(r.Text) << "' p"
         << r.Paragraph << " @" << r.StartIndex << " len " << r.Length << " style "
         << r.CharacterStyle << (r.Bold ? " bold" : "");
  for (const ParagraphState& p : state.Paragraphs)
    *out << "\n  paragraph runs " << p.FirstRun << "-" << p.LastRun << " at " << p.LogPosition
         << " len " << p.Length << " style " << p.Style;
}

// Notes the history ids of the structure notifications, in order.
class IdRecorder : public IDocumentModelStructureChangedListener {
 public:
  std::vector<int32_t> ids;
  void OnParagraphInserted(CustomPieceTable*, int32_t, int32_t, int32_t, TableCell*, bool, int32_t,
                           int32_t id) override {
    ids.push_back(id);
  }
  void OnParagraphRemoved(CustomPieceTable*, int32_t, int32_t, int32_t, int32_t id) override {
    ids.push_back(id);
  }
  void OnParagraphMerged(CustomPieceTable*, int32_t, int32_t, int32_t, int32_t id) override {
    ids.push_back(id);
  }
  void OnRunInserted(CustomPieceTable*, int32_t, int32_t, int32_t, int32_t id) override {
    ids.push_back(id);
  }
  void OnRunRemoved(CustomPieceTable*, int32_t, int32_t, int32_t, int32_t id) override {
    ids.push_back(id);
  }
  // Splits, joins, run merges and field changes are ignored, so `ids` holds just the insertions,
  // removals and paragraph merges.
  void OnRunSplit(CustomPieceTable*, int32_t, int32_t, int32_t) override {}
  void OnRunJoined(CustomPieceTable*, int32_t, int32_t, int32_t, int32_t) override {}
  void OnRunMerged(CustomPieceTable*, int32_t, int32_t, int32_t) override {}
  void OnRunUnmerged(CustomPieceTable*, int32_t, int32_t, int32_t) override {}
  void OnFieldRemoved(CustomPieceTable*, int32_t) override {}
  void OnFieldInserted(CustomPieceTable*, int32_t) override {}
  void OnBeginMultipleRunSplit(CustomPieceTable*) override {}
  void OnEndMultipleRunSplit(CustomPieceTable*) override {}
};

class BoldModifier : public RunPropertyModifierBase {
 public:
  // Sets the value without looking at the old one, so a run that is already bold gets the same
  // value again; the random test has to allow for a formatting call that adds no step.
  void ModifyTextRun(TextRunBase& run, int32_t) override {
    run.GetCharacterProperties().SetFontBold(true);
  }
};

class RichTextHistoryFixture : public ::testing::Test {
 protected:
  // `story` is read from `model` and `position` is built on `story`, so the three members must
  // keep their order of declaration.
  RichTextHistoryFixture()
      : model(DocumentModel::CreateNew()),
        story(static_cast<PieceTable*>(model->MainPart())),
        position(story) {}

  DocumentHistory* History() const { return model->History(); }
  // One character per command, as the editor types.
  void Type(const String& text) {
    // `position` is shared by all calls of a test, so a second `Type` goes on where the first
    // stopped: "ab" and then "cd" reads "abcd".
    for (char16_t c : text) story->InsertText(position, String(1, c));
  }
  // The runs' texts (a paragraph mark's is empty).
  std::vector<String> RunTexts() const {
    std::vector<String> texts;
    // The final paragraph mark is a run too, so an empty story gives one empty text and not an
    // empty list.
    for (int32_t i = 0; i < story->Runs().Count(); ++i) texts.push_back(story->GetRunText(i));
    return texts;
  }
  StoryState State() const {
    StoryState state;
    for (int32_t i = 0; i < story->Runs().Count(); ++i) {
      TextRunBase* run = story->Runs().GetItem(i);
      // `typeid` on the dereferenced pointer gives the run's dynamic type. `FontBold` is the
      // effective value: it also turns true when the paragraph's style is bold, not only when the
      // run itself was formatted.
      state.Runs.push_back({&typeid(*run), story->GetRunText(i), run->Paragraph()->Index(),
                            run->StartIndex(), run->GetLength(), run->CharacterStyleIndex(),
                            run->FontBold()});
    }
    for (int32_t i = 0; i < story->Paragraphs().Count(); ++i) {
      SimpleParagraph* p = story->Paragraphs().GetItem(i);
      state.Paragraphs.push_back({p->FirstRunIndex(), p->LastRunIndex(), p->LogPosition(),
                                  p->Length(), p->ParagraphStyleIndex()});
    }
    return state;
  }
  // Returns the index of the new style, which is the number that paragraphs and `ParagraphState`
  // refer to it by.
  int32_t AddParagraphStyle(const String& name) {
    return model->ParagraphStyles().Add(std::make_unique<ParagraphStyle>(model.get(), name));
  }

  // Owns the story that `story` and `position` refer to.
  std::unique_ptr<DocumentModel> model;
  PieceTable* story;
  InputPosition position;
};

TEST_F(RichTextHistoryFixture, AWordTypedLetterByLetterIsOneRunAndOneStep) {
  // Counted from here and not from zero, so the index of the new step is `steps` whatever the
  // history held before.
  const int32_t steps = History()->Count();
  Type(u"abc");
  EXPECT_EQ(RunTexts(), (std::vector<String>{u"abc", u""}));
  // Must stop the test on failure, since the next lines read the item at index `steps`, which
  // exists only if a step was added.
  ASSERT_EQ(History()->Count(), steps + 1);
  // The insertion is kept with the selections around it.
  auto* stored = dynamic_cast<RichTextCompositeHistoryItem*>(History()->GetItem(steps));
  ASSERT_NE(stored, nullptr);
  EXPECT_NE(stored->FirstSelection(), nullptr);
  model->Undo();
  EXPECT_EQ(RunTexts(), std::vector<String>{u""});
  model->Redo();
  EXPECT_EQ(RunTexts(), (std::vector<String>{u"abc", u""}));
}

TEST_F(RichTextHistoryFixture, APropertyChangeAloneIsStoredWithoutSelections) {
  Type(u"abc");
  const int32_t steps = History()->Count();
  BoldModifier bold;
  // The range covers exactly the run "abc", so no run has to be split and the change is a single
  // item.
  story->ApplyCharacterFormatting(0, 3, bold);
  ASSERT_EQ(History()->Count(), steps + 1);
  EXPECT_NE(dynamic_cast<RunCharacterPropertiesChangedHistoryItem*>(History()->GetItem(steps)),
            nullptr);
  EXPECT_TRUE(story->Runs().GetItem(0)->FontBold());
  model->Undo();
  EXPECT_FALSE(story->Runs().GetItem(0)->FontBold());
  model->Redo();
  EXPECT_TRUE(story->Runs().GetItem(0)->FontBold());
}

TEST_F(RichTextHistoryFixture, UndoAndRedoGiveBackIdenticalRunsAndParagraphs) {
  const int32_t heading = AddParagraphStyle(u"Heading");
  const int32_t start = History()->CurrentIndex();
  // Entry 0 is the story before the edits and entry i the story after edit i, so the seven edits
  // give eight states.
  std::vector<StoryState> states{State()};
  const std::vector<std::function<void()>> edits{
      [&] { Type(u"hello world"); },
      [&] { story->InsertParagraph(5); },
      [&] {
        static_cast<Paragraph*>(story->Paragraphs().GetItem(1))->SetParagraphStyleIndex(heading);
      },
      [&] {
        BoldModifier bold;
        // The text is now "hello", mark, " world", so positions 2 to 7 take "llo", the mark and "
        // w": the formatting crosses the paragraph boundary.
        story->ApplyCharacterFormatting(2, 6, bold);
      },
      [&] { story->InsertText(8, u"XY"); },
      [&] { story->DeleteContent(3, 5, false); },  // across the mark: the paragraphs merge
      [&] { story->DeleteContent(0, 2, false); },
  };
  // Each edit must make exactly one step, because the loops below pair one undo or redo with one
  // state.
  for (const auto& edit : edits) {
    edit();
    states.push_back(State());
  }
  // Makes sure that the deletion across the mark did merge the paragraphs; otherwise the rounds
  // would not exercise undoing a merge.
  ASSERT_EQ(states.back().Paragraphs.size(), 1u);
  // The second round undoes steps that were themselves redone, which shows up state that a redo
  // fails to set up again for the next undo.
  for (int round = 0; round < 2; ++round) {
    // Stops at 1 because state 0 has no predecessor; `i` is unsigned, so counting on below zero
    // would wrap.
    for (size_t i = states.size() - 1; i > 0; --i) {
      model->Undo();
      EXPECT_EQ(State(), states[i - 1]) << "undo to state " << i - 1 << ", round " << round;
    }
    // A step too many in one of the edits would leave the index above `start` here.
    EXPECT_EQ(History()->CurrentIndex(), start);
    for (size_t i = 1; i < states.size(); ++i) {
      model->Redo();
      EXPECT_EQ(State(), states[i]) << "redo to state " << i << ", round " << round;
    }
  }
}

// A model built once (the clipboard's copy) keeps no undo record: inside one transaction its
// edits give the same story as with the normal history, and a step that took a roll-back
// mark is still taken back whole.
TEST_F(RichTextHistoryFixture, AnUnrecordedHistoryBuildsTheSameStoryAndStillRollsBack) {
  const int32_t heading = AddParagraphStyle(u"Heading");
  // Takes the story as a parameter so that the same edits run on both models. The `\r` in the text
  // starts a new paragraph, and the later deletion of positions 3 to 7 merges the first two
  // paragraphs again.
  const auto edit = [&](PieceTable& target) {
    target.InsertPlainText(0, u"hello world\rsecond line");
    target.InsertParagraph(5);
    static_cast<Paragraph*>(target.Paragraphs().GetItem(1))->SetParagraphStyleIndex(heading);
    BoldModifier bold;
    target.ApplyCharacterFormatting(2, 6, bold);
    target.InsertText(8, u"XY");
    target.DeleteContent(3, 5, false);
  };
  {
    // The transaction ends with this block, so the expected state is read from a closed step.
    HistoryTransaction step(History());
    edit(*story);
  }
  const StoryState expected = State();

  const std::unique_ptr<DocumentModel> built = DocumentModel::CreateNew();
  // States compare style indexes as plain numbers, so the style must get the same index in both
  // models.
  ASSERT_EQ(built->ParagraphStyles().Add(std::make_unique<ParagraphStyle>(built.get(), u"Heading")),
            heading);
  built->SwitchToUnrecordedHistory(true);
  // Taken after the switch, so that it refers to the history the model now uses.
  DocumentHistory& history = *built->History();
  // `position` still belongs to the first model's story, so while `story` points elsewhere the
  // edits must go by log position and not through `Type`.
  PieceTable* const own = story;  // State() reads the built model's story meanwhile
  story = static_cast<PieceTable*>(built->MainPart());
  history.BeginTransaction();
  EXPECT_FALSE(history.RecordsItemsAddedNow());
  edit(*story);
  EXPECT_EQ(State(), expected);
  // The transaction knows that it changed the story even though its items are not recorded.
  EXPECT_TRUE(history.HasChangesInCurrentTransaction());

  // A nested step with a mark, as a field's result replacement takes, that fails.
  history.BeginTransaction();
  // Taking the mark is what turns recording on: it was off in the outer transaction and is on from
  // here, before the first edit that may have to be taken back.
  const int32_t mark = history.TransactionMark();
  EXPECT_TRUE(history.RecordsItemsAddedNow());
  story->InsertPlainText(4, u"more\rtext");
  BoldModifier bold;
  story->ApplyCharacterFormatting(0, 12, bold);
  history.BeginTransaction();  // deeper steps record too
  EXPECT_TRUE(history.RecordsItemsAddedNow());
  story->InsertParagraph(1);
  history.EndTransaction();
  // Takes back the text, the formatting and the paragraph of the nested transaction that has
  // already ended. The step itself stays open and still needs its `EndTransaction`.
  EXPECT_TRUE(history.RollBackTransaction(mark));
  history.EndTransaction();
  EXPECT_EQ(State(), expected);
  EXPECT_FALSE(history.RecordsItemsAddedNow());  // the mark went with its step
  history.EndTransaction();
  // Closing the outer transaction leaves nothing to undo, although the edits remain in the story.
  EXPECT_FALSE(history.CanUndo());
  EXPECT_EQ(history.Count(), 0);
  // Gives the fixture its own story back before `built` is destroyed with the one used above.
  story = own;
}

TEST_F(RichTextHistoryFixture, UndoAndRedoOfManyParagraphsMoveTheCaretAndTellItsListeners) {
  Type(u"abc");
  model->Selection()->SetStart(3);
  model->Selection()->SetEnd(3);
  int32_t told = 0;
  model->OnInnerSelectionChanged.Add([&](void*, EventArgs&) { ++told; });
  story->InsertPlainText(0, u"x\ry\rz\r");
  // Six characters go in before the caret at 3, so it moves to 9; the three `\r` turn one
  // paragraph into four.
  ASSERT_EQ(model->Selection()->End(), 9);
  const StoryState after = State();
  struct Step {
    bool undo;
    int32_t caret;
    int32_t paragraphs;
  };
  // Undo, redo, undo again: the last one starts from a redone step instead of the original
  // insertion.
  for (const Step& step : {Step{true, 3, 1}, Step{false, 9, 4}, Step{true, 3, 1}}) {
    // Reset before each step, since the insertion and the earlier steps may have notified as well.
    told = 0;
    step.undo ? model->Undo() : model->Redo();
    EXPECT_EQ(model->Selection()->Start(), step.caret) << step.undo;
    EXPECT_EQ(model->Selection()->End(), step.caret) << step.undo;
    EXPECT_EQ(story->Paragraphs().Count(), step.paragraphs) << step.undo;
    EXPECT_GT(told, 0) << step.undo;
    // Once for the whole step, not once for each paragraph it moves.
    EXPECT_LE(told, 2) << step.undo;
    if (!step.undo) EXPECT_EQ(State(), after);
  }
}

TEST_F(RichTextHistoryFixture, UndoneDeletionPutsTheSameRunObjectsBack) {
  Type(u"ab");
  BoldModifier bold;
  story->ApplyCharacterFormatting(1, 1, bold);  // two runs: "a", bold "b"
  std::vector<TextRunBase*> runs;
  // Raw pointers are kept because a `StoryState` could not tell the old runs from equal copies.
  // The three are "a", "b" and the paragraph mark.
  for (int32_t i = 0; i < story->Runs().Count(); ++i) runs.push_back(story->Runs().GetItem(i));
  ASSERT_EQ(runs.size(), 3u);
  story->DeleteContent(0, 2, false);
  model->Undo();
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(story->Runs().GetItem(i), runs[static_cast<size_t>(i)]);
}

TEST_F(RichTextHistoryFixture, MergedParagraphsGetTheirStylesAndRunsBackOnUndo) {
  const int32_t first = AddParagraphStyle(u"First");
  const int32_t second = AddParagraphStyle(u"Second");
  Type(u"onetwo");
  story->InsertParagraph(3);
  auto* p0 = static_cast<Paragraph*>(story->Paragraphs().GetItem(0));
  auto* p1 = static_cast<Paragraph*>(story->Paragraphs().GetItem(1));
  // The styles differ, so the test can tell which one the merged paragraph takes; only the second
  // is made bold, which makes the choice visible on the runs too.
  p0->SetParagraphStyleIndex(first);
  p1->SetParagraphStyleIndex(second);
  static_cast<ParagraphStyle*>(model->ParagraphStyles().GetItem(second))
      ->GetCharacterProperties()
      .SetFontBold(true);
  // With this off the merged paragraph takes the style of the second paragraph, so the surviving
  // first one must change and undo has a style to restore.
  model->EditingOptions().SetMergeUseFirstParagraphStyle(false);
  const StoryState before = State();
  EXPECT_FALSE(story->Runs().GetItem(0)->FontBold());
  story->DeleteContent(2, 2, false);  // "e" and the mark
  ASSERT_EQ(story->Paragraphs().Count(), 1);
  // The merged paragraph has the second one's style, and its runs its formatting.
  EXPECT_EQ(p0->ParagraphStyleIndex(), second);
  EXPECT_TRUE(story->Runs().GetItem(0)->FontBold());
  model->Undo();
  EXPECT_EQ(State(), before);
  // Undo must bring back the same paragraph objects, not equal ones, since the test goes on to use
  // `p0` and `p1`.
  EXPECT_EQ(story->Paragraphs().GetItem(0), p0);
  EXPECT_EQ(story->Paragraphs().GetItem(1), p1);
  EXPECT_EQ(p0->ParagraphStyleIndex(), first);
  EXPECT_EQ(p1->ParagraphStyleIndex(), second);
  EXPECT_FALSE(story->Runs().GetItem(0)->FontBold());
  // A `RunState` holds only the paragraph's index, so the runs' links to the paragraph object are
  // checked here.
  for (int32_t i = p1->FirstRunIndex(); i <= p1->LastRunIndex(); ++i)
    EXPECT_EQ(story->Runs().GetItem(i)->Paragraph(), p1);
}

TEST_F(RichTextHistoryFixture, StructureNotificationsReuseTheirIdsOnUndoAndRedo) {
  Type(u"abc def");
  story->InsertParagraph(3);
  IdRecorder recorder;
  // Added after the text and the paragraph are in place, so the list holds the ids of the deletion
  // alone. It takes out "c", the mark and the space.
  story->AddStructureChangedDependent(&recorder);
  story->DeleteContent(2, 3, false);  // runs deleted and paragraphs merged
  const std::vector<int32_t> done = recorder.ids;
  ASSERT_FALSE(done.empty());
  for (int32_t id : done) EXPECT_NE(id, 0);
  recorder.ids.clear();
  model->Undo();
  // Kept in the order notified: the second undo must repeat this list exactly, as the redo must
  // repeat `done`.
  std::vector<int32_t> undone = recorder.ids;
  recorder.ids.clear();
  model->Redo();
  EXPECT_EQ(recorder.ids, done);
  recorder.ids.clear();
  model->Undo();
  EXPECT_EQ(recorder.ids, undone);
  // Undo notifies the same changes backwards, with the same ids.
  std::sort(undone.begin(), undone.end());
  // Only the sets of ids are compared, so both lists are sorted; `done` itself stays in its
  // original order.
  std::vector<int32_t> sortedDone = done;
  std::sort(sortedDone.begin(), sortedDone.end());
  EXPECT_EQ(undone, sortedDone);
  // The recorder is a local and the story outlives it, so it must be taken off or the story keeps
  // a dangling pointer.
  story->RemoveStructureChangedDependent(&recorder);
}

TEST_F(RichTextHistoryFixture, TypingAfterASaveIsAStepOfItsOwn) {
  Type(u"ab");
  // If "cd" joined the step of "ab", one undo would take out the saved text as well, and no point
  // of the history would match what was saved.
  model->SetModified(false);  // saved
  Type(u"cd");                // merging goes on after the save's step
  EXPECT_TRUE(model->Modified());
  EXPECT_EQ(RunTexts(), (std::vector<String>{u"ab", u"cd", u""}));
  model->Undo();
  // Unmodified again, and the text is the saved one.
  EXPECT_FALSE(model->Modified());
  EXPECT_EQ(RunTexts(), (std::vector<String>{u"ab", u""}));
  model->Redo();
  EXPECT_TRUE(model->Modified());
  EXPECT_EQ(RunTexts(), (std::vector<String>{u"ab", u"cd", u""}));
}

// Dropping the record frees the item that inserted the run typed last; the next character
// must start a run of its own instead of growing that item.
TEST_F(RichTextHistoryFixture, TypingAfterTheRecordIsDroppedStartsANewStep) {
  // `Undoable` tells whether typing after the drop makes a step that can be undone; where it is
  // false, only the separate run is checked.
  struct Case {
    const char* Name;
    std::function<void(DocumentModel&)> Drop;
    bool Undoable;
  };
  const Case cases[] = {
      {"clear", [](DocumentModel& m) { m.History()->Clear(); }, true},
      {"smart clear", [](DocumentModel& m) { m.History()->SmartClear(); }, true},
      {"history replaced", [](DocumentModel& m) { m.SwitchToEmptyHistory(true); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // A fresh model for each case, so that one way of dropping the record cannot affect the next.
    // The fixture's `Type` and `RunTexts` work on its own model, hence the local versions.
    std::unique_ptr<DocumentModel> m = DocumentModel::CreateNew();
    auto* s = static_cast<PieceTable*>(m->MainPart());
    InputPosition at(s);
    auto type = [&](const String& text) {
      for (char16_t ch : text) s->InsertText(at, String(1, ch));
    };
    auto texts = [&] {
      String all;
      for (int32_t i = 0; i < s->Runs().Count(); ++i) all += s->GetRunText(i) + u"|";
      return all;
    };
    type(u"ab");
    c.Drop(*m);
    type(u"cd");
    // A bar follows each run's text, so the last one stands for the empty paragraph mark. Had "cd"
    // grown the old run, this would be "abcd||".
    EXPECT_EQ(texts(), u"ab|cd||");
    if (!c.Undoable) continue;
    // Only "cd" is counted, because the step of "ab" went with the record; undo therefore stops at
    // "ab".
    EXPECT_EQ(m->History()->Count(), 1);
    m->Undo();
    EXPECT_EQ(texts(), u"ab||");
  }
}

// Random edits, undos and redos; after each undo or redo the story equals the one recorded
// at that point of the history. Text inserted at the end of the run inserted last joins that
// run's step by position alone, so, as a caret move would, the harness ends merging after
// every step that is not an insertion.
TEST_F(RichTextHistoryFixture, RandomEditsUndoAndRedoToRecordedStates) {
  // A fixed seed makes a failure repeatable: the step number in the message leads to the same
  // edits on the next run.
  std::mt19937 random(51);
  // Gives 0 to n - 1; n must be above zero, as it is the divisor.
  auto below = [&](int32_t n) { return static_cast<int32_t>(random() % static_cast<uint32_t>(n)); };
  BoldModifier bold;
  // `done.back()` is the story as it stands and the entries below it are what successive undos
  // must give; the first is never popped. The top of `undone` is what the next redo must give.
  std::vector<StoryState> done{State()};
  std::vector<StoryState> undone;
  for (int step = 0; step < 3000; ++step) {
    const int32_t end = story->DocumentEndLogPosition();  // the final mark's position
    const int32_t kind = below(10);
    if (kind >= 6) model->ResetMerging();
    // Kinds 0 and 1 undo and 2 redoes. With nothing to undo, 0 and 1 try the redo, and if that is
    // empty too, all three fall through to an insertion.
    if (kind < 2 && done.size() > 1) {
      model->Undo();
      undone.push_back(done.back());
      done.pop_back();
      ASSERT_EQ(State(), done.back()) << "undo at step " << step;
      continue;
    }
    if (kind < 3 && !undone.empty()) {
      model->Redo();
      done.push_back(undone.back());
      undone.pop_back();
      ASSERT_EQ(State(), done.back()) << "redo at step " << step;
      continue;
    }
    const int32_t before = History()->CurrentIndex();
    // May equal `end`, so text can also go right before the final mark.
    const int32_t at = below(end + 1);
    // Keeps the range short of the final mark: with `end` 10 and `at` 7 the length is 1 to 3, so
    // it reaches position 9 at most. At the end it is 0, and formatting and deletion are skipped.
    const int32_t length = end > at ? 1 + below(std::min(end - at, 8)) : 0;
    if (kind < 6) {
      story->InsertText(at, kind == 5 ? String(u"xyz") : String(u"a"));
    } else if (kind == 6) {
      story->InsertParagraph(at);
    } else if (kind == 7 && length > 0) {
      story->ApplyCharacterFormatting(at, length, bold);
    } else if (length > 0) {
      story->DeleteContent(at, length, false);
    } else {
      continue;
    }
    // The index also stays put when typed text joins the step before it: an "a" put right behind
    // the last one grows that step, so its recorded state must be replaced by the longer text.
    if (History()->CurrentIndex() == before) {
      done.back() = State();  // nothing recorded (a change to the same value)
      continue;
    }
    ASSERT_EQ(History()->CurrentIndex(), before + 1) << "step " << step;
    // A new step drops what could still be redone, so the recorded states for it go too.
    undone.clear();
    done.push_back(State());
  }
  // Undoes what is left down to the starting story, so steps that the random undos never reached
  // are checked as well.
  while (done.size() > 1) {
    model->Undo();
    done.pop_back();
    ASSERT_EQ(State(), done.back());
  }
}

TEST_F(RichTextHistoryFixture, ACustomObjectRunIsRefusedWithoutChangingTheStory) {
  Type(u"ab");
  const StoryState before = State();
  // Built on the stack and executed directly, not through the history, so the refusal concerns the
  // item alone.
  InlineCustomObjectRunInsertedHistoryItem item(story);
  item.ParagraphIndex = 0;
  item.RunIndex = 1;
  item.StartIndex = 1;
  EXPECT_THROW(item.Execute(), core::NotImplementedException);
  // The exception must come before the item touches the runs or the text; a half-made insertion
  // would show here.
  EXPECT_EQ(State(), before);
}

}  // namespace
}  // namespace qv::wp
