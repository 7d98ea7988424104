// The object inserters over a full document: which insertions extend the run typed last,
// the internal error of the inserters that never merge, every kind of insertion undone and
// redone to identical runs and paragraphs, note references cleared on undo, the formatting
// a layout-dependent run owns, pictures' fill colours and section marks.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <typeinfo>
#include <vector>

#include "core/strings.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/editing/floating_object_anchor_insertion.h"
#include "wordprocessor/model/editing/history_items.h"
#include "wordprocessor/model/editing/inserters.h"
#include "wordprocessor/model/editing/special_run_history_items.h"
#include "wordprocessor/model/fields/field_result_formatting.h"
#include "wordprocessor/model/floating/floating_object_anchor_run.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/footnotes.h"
#include "wordprocessor/model/story/inline_object_runs.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/tests/picture_fixtures.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp::inserters_test {
namespace {

// A run by value, without its address: a redo may build a new run object, which still counts as
// identical if class, text, paragraph, buffer offset and length agree.
struct RunState {
  const std::type_info* Kind;
  String Text;
  int32_t Paragraph, StartIndex, Length;
  bool operator==(const RunState& o) const {
    // The type_info objects are compared, not the pointers, because the language does not promise
    // one address for each type.
    return *Kind == *o.Kind && Text == o.Text && Paragraph == o.Paragraph &&
           StartIndex == o.StartIndex && Length == o.Length;
  }
};
// Everything an undo has to restore in the story, in document order, so that two states can be
// compared as a whole.
struct StoryState {
  std::vector<RunState> Runs;
  std::vector<std::vector<int32_t>> Paragraphs;  // first run, last run, log position, length
  bool operator==(const StoryState& o) const {
    return Runs == o.Runs && Paragraphs == o.Paragraphs;
  }
};

// GoogleTest finds this through the namespace of StoryState and uses it when a comparison of
// states fails; it has to stay in that namespace. Without it the message would show raw bytes
// instead of runs.
void PrintTo(const StoryState& state, std::ostream* out) {
  for (const RunState& r : state.Runs)
    *out << "\n  run " << r.Kind->name() << " '" << core::Utf16ToUtf8(r.Text) << "' p"
         << r.Paragraph << " @" << r.StartIndex << " len " << r.Length;
  for (const auto& p : state.Paragraphs)
    *out << "\n  paragraph runs " << p[0] << "-" << p[1] << " at " << p[2] << " len " << p[3];
}

// A constant text, so that clones can be told from their source.
class FixedResultFormatting : public FieldResultFormatting {
 public:
  explicit FixedResultFormatting(String text)
      : FieldResultFormatting(std::nullopt, {}), text_(std::move(text)) {}
  // The copy has the same text but another address, which lets a test check both that a run got a
  // clone and that the clone is faithful.
  std::unique_ptr<FieldResultFormatting> Clone() const override {
    return std::make_unique<FixedResultFormatting>(text_);
  }
  const String& Text() const { return text_; }

 private:
  String text_;
};

class ObjectInsertersFixture : public ::testing::Test {
 protected:
  ObjectInsertersFixture()
      : model(DocumentModel::CreateNew()), story(static_cast<PieceTable*>(model->MainPart())) {
    // The text typed here would be extended by an insertion right behind it. Resetting the merging
    // makes the first text a test adds at 4 start a run of its own.
    story->InsertText(0, u"abcd");
    model->ResetMerging();
  }

  DocumentHistory* History() const { return model->History(); }
  StoryState State() const {
    StoryState state;
    for (int32_t i = 0; i < story->Runs().Count(); ++i) {
      TextRunBase* run = story->Runs().GetItem(i);
      // StartIndex is the run's offset in the text buffer, not its position in the document, so
      // equal states also mean that a redone run points at the same characters as before.
      state.Runs.push_back({&typeid(*run), story->GetRunNonEmptyText(i), run->Paragraph()->Index(),
                            run->StartIndex(), run->GetLength()});
    }
    for (int32_t i = 0; i < story->Paragraphs().Count(); ++i) {
      SimpleParagraph* p = story->Paragraphs().GetItem(i);
      state.Paragraphs.push_back(
          {p->FirstRunIndex(), p->LastRunIndex(), p->LogPosition(), p->Length()});
    }
    return state;
  }
  // The character appended to the buffer, then the inserter at the position, as one step.
  int32_t Insert(ObjectInserter& inserter, char16_t character, int32_t logPosition) {
    // Opened before anything is changed and closed on return, so that all the insertion records,
    // including the split of a run, is undone together.
    HistoryTransaction transaction(History());
    // The buffer must hold the character before the run is made, since a run only refers to its
    // text by offset and length.
    story->TextBuffer().Append(character);
    return story->InsertObjectCore(inserter, story->FindParagraphIndex(logPosition), false,
                                   logPosition);
  }
  // A note with a one-paragraph story, added to the model's footnotes or endnotes.
  int32_t AddNote(bool endNote) {
    // The note's own story gets its first paragraph before the note is handed to the collection,
    // which takes ownership. The result is the note's index there, as InsertFootNoteRun and
    // InsertEndNoteRun expect it.
    std::unique_ptr<FootNoteBase> note;
    if (endNote)
      note = std::make_unique<EndNote>(model.get());
    else
      note = std::make_unique<FootNote>(model.get());
    model->UnsafeEditor().InsertFirstParagraph(note->GetPieceTable());
    // One branch is cast to the shared base so that both branches of the conditional have a common
    // type.
    FootNoteBaseCollection& notes =
        endNote ? static_cast<FootNoteBaseCollection&>(model->EndNotes()) : model->FootNotes();
    return notes.Add(std::move(note));
  }
  std::unique_ptr<OfficeImageReference> Image() {
    std::unique_ptr<OfficeImage> image =
        OfficeImage::CreateImage(test::Encoded(platform::imaging::ImageFormat::Png, 8, 6, 1));
    return test::CreateImage(*model->GetImageCache(), image);
  }

  std::unique_ptr<DocumentModel> model;
  PieceTable* story;
};

TEST_F(ObjectInsertersFixture, TextAfterALayoutDependentRunOrANoteReferenceMakesARunOfItsOwn) {
  // Run 0 stays "abcd" because the fixture reset the merging; x starts run 1 and y, typed right
  // behind it, joins it.
  story->InsertText(4, u"x");
  story->InsertText(5, u"y");
  EXPECT_EQ(story->GetRunNonEmptyText(1), u"xy") << "typing extends the run typed last";
  const int32_t runs = story->Runs().Count();

  // The layout-dependent run takes position 6 as run 2. Had z been merged into it, the count would
  // grow by one and not by two.
  story->InsertLayoutDependentTextRun(0, 6, std::make_unique<FixedResultFormatting>(u"7"));
  story->InsertText(7, u"z");
  EXPECT_EQ(story->Runs().Count(), runs + 2);
  EXPECT_EQ(story->GetRunNonEmptyText(3), u"z");

  const int32_t note = AddNote(false);
  // The same with a note reference: it becomes run 4 at position 8 and w becomes run 5, which
  // makes four runs more than at the count above. Adding the note itself changes only the note's
  // story.
  story->InsertFootNoteRun(0, 8, note);
  story->InsertText(9, u"w");
  EXPECT_EQ(story->Runs().Count(), runs + 4);
  EXPECT_TRUE(dynamic_cast<FootNoteRun*>(story->Runs().GetItem(4)));
  EXPECT_EQ(story->GetRunNonEmptyText(5), u"w");
}

TEST_F(ObjectInsertersFixture, InsertersOfObjectsNeverMergeAndRefuseToMerge) {
  std::unique_ptr<OfficeImageReference> image = Image();
  std::vector<std::unique_ptr<ObjectInserter>> inserters;
  inserters.push_back(std::make_unique<ParagraphInserter>(story));
  inserters.push_back(std::make_unique<SectionInserter>(story));
  inserters.push_back(std::make_unique<InlineCustomObjectInserter>(story, nullptr, 100, 100));
  inserters.push_back(std::make_unique<InlinePictureInserter>(story, *image, 100, 100));
  inserters.push_back(FieldRunInserterBase::CreateFieldCodeStartRunInserter(story));
  inserters.push_back(FieldRunInserterBase::CreateFieldCodeEndRunInserter(story));
  inserters.push_back(FieldRunInserterBase::CreateFieldResultEndRunInserter(story));
  inserters.push_back(std::make_unique<SeparatorTextRunInserter>(story));
  inserters.push_back(std::make_unique<LayoutDependentTextInserter>(story));
  inserters.push_back(std::make_unique<FootNoteRunInserter>(story));
  inserters.push_back(std::make_unique<EndNoteRunInserter>(story));
  inserters.push_back(std::make_unique<FloatingObjectAnchorInserter>(story));
  // Right behind the text typed last, where a text inserter merges.
  story->InsertText(4, u"e");
  // The position just behind the inserted letter: e went in at 4, so this is 5.
  const int32_t end = story->GetLastInsertedRunInfo().LogPosition();
  // Shows that the position allows a merge. Otherwise the refusals below could be due to the place
  // and not to the inserters.
  ASSERT_TRUE(story->TextInserter().CanMerge(end));
  for (auto& inserter : inserters) {
    // typeid on a reference to the base gives the class of the actual object, so a failure names
    // the inserter concerned.
    const auto& current = *inserter;
    SCOPED_TRACE(typeid(current).name());
    EXPECT_EQ(inserter->TextLength(), 1);
    EXPECT_FALSE(inserter->CanMerge(end));
    try {
      // A plain try block is used because the message is checked as well as the type; the next
      // line is reached only if nothing was thrown.
      inserter->Merge(end, 0);
      ADD_FAILURE() << "merged";
    } catch (const RichTextException& e) {
      EXPECT_EQ(e.Message(), u"An internal error occurred");
    }
  }
  // The symbol result keeps the text inserters' merge but never merges either.
  FieldSymbolResultInserter symbol(story);
  EXPECT_EQ(symbol.TextLength(), 1);
  EXPECT_FALSE(symbol.CanMerge(end));
}

// Each kind of insertion is one undo step; undo gives back the runs and paragraphs before
// it and redo those after it, twice over.
TEST_F(ObjectInsertersFixture, EveryInsertionUndoesAndRedoesToIdenticalRuns) {
  std::unique_ptr<OfficeImageReference> image = Image();
  // Both notes are added before the loop, so neither the states nor the step counts taken there
  // include them.
  const int32_t footNote = AddNote(false);
  const int32_t endNote = AddNote(true);
  struct Case {
    const char* Name;
    // The lambdas capture by reference, so the image and the note indices have to outlive the
    // table.
    std::function<void()> Insert;
    // Each case inserts at 2, inside "abcd", which leaves "ab" as run 0 and "cd" behind the new
    // run; that is why the inserted run is looked up at index 1.
    const std::type_info& Kind;  // of the run at index 1
  };
  const std::vector<Case> cases = {
      {"text", [&] { story->InsertText(2, u"xy"); }, typeid(TextRun)},
      {"paragraph", [&] { story->InsertParagraph(2); }, typeid(ParagraphRun)},
      {"section mark",
       [&] {
         // The Core methods are called here inside a transaction of the test's own, which groups
         // what they record into the single step the loop asserts.
         HistoryTransaction transaction(History());
         story->InsertSectionParagraphCore(0, 2, false);
       },
       typeid(SectionRun)},
      {"picture", [&] { story->InsertInlinePicture(2, *image, 50, 200); },
       typeid(InlinePictureRun)},
      {"field code start",
       [&] {
         HistoryTransaction transaction(History());
         story->InsertFieldCodeStartRunCore(0, 2, false);
       },
       typeid(FieldCodeStartRun)},
      {"field result end",
       [&] {
         HistoryTransaction transaction(History());
         story->InsertFieldResultEndRunCore(0, 2, false);
       },
       typeid(FieldResultEndRun)},
      {"separator", [&] { Insert(*std::make_unique<SeparatorTextRunInserter>(story), u'|', 2); },
       typeid(SeparatorTextRun)},
      {"field symbol",
       [&] {
         HistoryTransaction transaction(History());
         story->InsertInsertFieldSymbolResultCore(0, 2, false, u'\xA9');
       },
       typeid(FieldSymbolRun)},
      {"layout-dependent",
       [&] {
         story->InsertLayoutDependentTextRun(0, 2, std::make_unique<FixedResultFormatting>(u"3"));
       },
       typeid(LayoutDependentTextRun)},
      {"footnote", [&] { story->InsertFootNoteRun(0, 2, footNote); }, typeid(FootNoteRun)},
      {"endnote", [&] { story->InsertEndNoteRun(0, 2, endNote); }, typeid(EndNoteRun)},
      {"anchor",
       [&] {
         HistoryTransaction transaction(History());
         story->InsertFloatingObjectAnchorCore(0, 2, false);
       },
       typeid(FloatingObjectAnchorRun)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Forgets the run inserted by the previous case, so that no case can extend it and the result
    // does not depend on the order of the table.
    model->ResetMerging();
    const StoryState before = State();
    // The current index goes back with an undo, while the undone step stays in the history for a
    // redo. A count of the items could therefore not tell whether this case added exactly one
    // step.
    const int32_t steps = History()->CurrentIndex();
    c.Insert();
    ASSERT_EQ(History()->CurrentIndex(), steps + 1) << "one undo step";
    const StoryState after = State();
    // Stops the test before index 1 is read from a list that is too short.
    ASSERT_GT(after.Runs.size(), 1u);
    EXPECT_EQ(*after.Runs[1].Kind, c.Kind);
    // The first round undoes the original insertion, the second one undoes what the redo made, so
    // a redo that leaves its item in a different state is noticed.
    for (int round = 0; round < 2; ++round) {
      model->Undo();
      EXPECT_EQ(State(), before);
      model->Redo();
      EXPECT_EQ(State(), after);
    }
    // The next case needs the plain "abcd" again. The check is an assertion because later cases
    // would make no sense on any other text.
    model->Undo();
    ASSERT_EQ(State(), before);
  }
}

TEST_F(ObjectInsertersFixture, AnUndoneNoteReferenceLeavesItsNoteWithoutAReferenceRun) {
  // The footnote reference is still in the story when the endnote's turn comes. Inserting at 1
  // again puts the new run before it, so the new reference is run 1 in both rounds.
  for (bool endNote : {false, true}) {
    SCOPED_TRACE(endNote ? "endnote" : "footnote");
    const int32_t index = AddNote(endNote);
    FootNoteBase* note =
        endNote ? model->EndNotes().GetItem(index) : model->FootNotes().GetItem(index);
    FootNoteRunBase* run = endNote
                               ? static_cast<FootNoteRunBase*>(story->InsertEndNoteRun(0, 1, index))
                               : story->InsertFootNoteRun(0, 1, index);
    EXPECT_EQ(run->NoteIndex(), index);
    // Inserting the run also sets the link back from the note, which has to follow every undo and
    // redo.
    EXPECT_EQ(note->ReferenceRun(), run);
    EXPECT_NE(dynamic_cast<FootNoteNumberResultFormattingBase*>(run->GetFieldResultFormatting()),
              nullptr);
    model->Undo();
    // The run has left the story, so a link kept here would point to a run that is no longer part
    // of the document.
    EXPECT_EQ(note->ReferenceRun(), nullptr);
    EXPECT_FALSE(note->IsReferenced());
    model->Redo();
    // Compared with the run now in the story and not with the pointer from before the undo, since
    // the redo may have made another object.
    EXPECT_EQ(note->ReferenceRun(), story->Runs().GetItem(1));
    EXPECT_EQ(static_cast<FootNoteRunBase*>(story->Runs().GetItem(1))->NoteIndex(), index);
  }
}

TEST_F(ObjectInsertersFixture, ALayoutDependentRunOwnsAFreshCloneOfTheFormatting) {
  LayoutDependentTextRun* run =
      story->InsertLayoutDependentTextRun(0, 1, std::make_unique<FixedResultFormatting>(u"12"));
  // The inserter keeps a formatting of its own between insertions. The run must not share it, or
  // the next insertion could change or free what an older run uses.
  FieldResultFormatting* held = story->GetLayoutDependentTextInserter().GetFieldResultFormatting();
  ASSERT_NE(run->GetFieldResultFormatting(), nullptr);
  EXPECT_NE(run->GetFieldResultFormatting(), held);
  EXPECT_EQ(static_cast<FixedResultFormatting*>(run->GetFieldResultFormatting())->Text(), u"12");
  // The story's text holds one placeholder character however long the result is: the formatting
  // says "12", the run's text is "#".
  EXPECT_EQ(story->GetRunNonEmptyText(1), u"#");
  model->Undo();
  model->Redo();
  // Fetched again after the redo, which has to give the run its formatting back as well as its
  // place in the story.
  auto* redone = static_cast<LayoutDependentTextRun*>(story->Runs().GetItem(1));
  ASSERT_NE(redone->GetFieldResultFormatting(), nullptr);
  EXPECT_EQ(static_cast<FixedResultFormatting*>(redone->GetFieldResultFormatting())->Text(), u"12");
}

TEST_F(ObjectInsertersFixture, AFieldSymbolResultIsTheLastInsertedRun) {
  // Declared outside the block so that the transaction is closed before the result is checked.
  int32_t runIndex = -1;
  {
    HistoryTransaction transaction(History());
    runIndex = story->InsertInsertFieldSymbolResultCore(0, 2, false, u'\x2022');
  }
  EXPECT_EQ(runIndex, 1);
  EXPECT_EQ(story->GetRunNonEmptyText(1), u"\x2022");
  EXPECT_EQ(story->GetLastInsertedRunInfo().Run(), story->Runs().GetItem(1));
  // The position behind the symbol, 2 plus its length of 1, and not the one where it was inserted.
  EXPECT_EQ(story->GetLastInsertedRunInfo().LogPosition(), 3);
}

TEST_F(ObjectInsertersFixture, APictureGetsTheGivenScalesAndFillColourOrNone) {
  std::unique_ptr<OfficeImageReference> image = Image();
  InlinePictureInserter withColour(story, *image, 50, 150, 0xFF112233u);
  Insert(withColour, kObjectMark, 1);
  auto* coloured = static_cast<InlinePictureRun*>(story->Runs().GetItem(1));
  EXPECT_EQ(coloured->PictureProperties().ScaleX(), 50);
  EXPECT_EQ(coloured->PictureProperties().ScaleY(), 150);
  EXPECT_EQ(coloured->PictureProperties().FillColor(), 0xFF112233u);
  // Inserted at 1 again, the second picture goes before the first, so run 1 is now the one without
  // a colour.
  InlinePictureInserter plain(story, *image, 80, 90);
  Insert(plain, kObjectMark, 1);
  auto* uncoloured = static_cast<InlinePictureRun*>(story->Runs().GetItem(1));
  EXPECT_EQ(uncoloured->PictureProperties().ScaleX(), 80);
  // With no colour argument the fill colour stays 0, and nothing carries over from the picture
  // inserted before.
  EXPECT_EQ(uncoloured->PictureProperties().FillColor(), 0u);
}

TEST_F(ObjectInsertersFixture, ASectionMarkInsideARunSplitsTheRunAndItsParagraph) {
  {
    HistoryTransaction transaction(History());
    // The returned value is the mark's run index: "ab" is run 0, so the mark is run 1.
    EXPECT_EQ(story->InsertSectionParagraphCore(0, 2, false), 1);
  }
  ASSERT_EQ(story->Paragraphs().Count(), 2);
  SimpleParagraph* first = story->Paragraphs().GetItem(0);
  // The mark closes the first paragraph and counts in its length: two letters and the mark make 3.
  // The "cd" behind it belongs to the second paragraph.
  EXPECT_EQ(first->LastRunIndex(), 1);
  EXPECT_EQ(first->Length(), 3);
  EXPECT_TRUE(dynamic_cast<SectionRun*>(story->Runs().GetItem(1)));
  EXPECT_EQ(story->GetRunNonEmptyText(2), u"cd");
  // The mark was appended to the buffer last, so its run starts at the last index although it
  // stands in the middle of the document.
  EXPECT_EQ(story->TextBuffer().Length() - 1, story->Runs().GetItem(1)->StartIndex());
}

TEST_F(ObjectInsertersFixture, ASectionBreakIsASectionMarkAndANewSectionInOneStep) {
  const StoryState before = State();
  // Unlike InsertSectionParagraphCore above, which is used for the mark alone, this call also adds
  // a section to the model and needs no transaction around it.
  model->InsertSection(2, false);
  const StoryState after = State();
  ASSERT_EQ(model->Sections()->Count(), 2);
  EXPECT_TRUE(dynamic_cast<SectionRun*>(story->Runs().GetItem(1)));
  EXPECT_EQ(story->TextBuffer().GetChar(story->Runs().GetItem(1)->StartIndex()), kSectionMark);
  model->Undo();
  EXPECT_EQ(State(), before);
  // Sections are not part of StoryState, so their number is checked separately after the undo and
  // after the redo.
  EXPECT_EQ(model->Sections()->Count(), 1);
  model->Redo();
  EXPECT_EQ(State(), after);
  EXPECT_EQ(model->Sections()->Count(), 2);
}

TEST_F(ObjectInsertersFixture, ACustomObjectInsertionRecordsItsObjectAndScales) {
  const int32_t steps = History()->Count();
  // Custom object runs are not supported: making the run fails, after the item was added.
  EXPECT_THROW(story->InsertInlineCustomObjectCore(0, 0, false, 40, 60, nullptr),
               core::NotImplementedException);
  // An assertion, because the item is fetched by this index next: with the old count as index, the
  // item just added is the one read.
  ASSERT_EQ(History()->Count(), steps + 1);
  auto* item = dynamic_cast<InlineCustomObjectRunInsertedHistoryItem*>(History()->GetItem(steps));
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->ScaleX, 40);
  EXPECT_EQ(item->ScaleY, 60);
  // The insertion is at position 0, in front of "abcd", so the recorded run index is 0 and no run
  // has to be split.
  EXPECT_EQ(item->RunIndex, 0);
}

}  // namespace
}  // namespace qv::wp::inserters_test
