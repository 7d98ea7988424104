// The full document model: a new document, the order in which structure notifications
// reach the model's listeners, update batches with their collected changes, and
// set-content mode.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/numbering/numbering_lists.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/story/document_intervals.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/footnotes.h"
#include "wordprocessor/model/story/internal_api.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/story/search_context.h"
#include "wordprocessor/model/styles/styles.h"
#include "wordprocessor/model/tests/full_model_fixtures.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {
namespace {

using A = DocumentModelChangeAction;
using Log = std::vector<std::string>;

// Listeners that write who heard which paragraph or run insertion.
class LoggingDeferredChanges : public DocumentModelDeferredChanges {
 public:
  LoggingDeferredChanges(wp::DocumentModel* model, Log* log)
      : DocumentModelDeferredChanges(model), log_(log) {}
  // Writes its entry first and then calls the base method, so the batch still collects its changes
  // while the test watches.
  void OnParagraphInserted(CustomPieceTable* p, int32_t s, int32_t i, int32_t r, TableCell* c,
                           bool m, int32_t a, int32_t id) override {
    log_->push_back("deferred paragraph");
    DocumentModelDeferredChanges::OnParagraphInserted(p, s, i, r, c, m, a, id);
  }
  void OnRunInserted(CustomPieceTable* p, int32_t i, int32_t r, int32_t l, int32_t id) override {
    log_->push_back("deferred run");
    DocumentModelDeferredChanges::OnRunInserted(p, i, r, l, id);
  }

 private:
  // Not owned: the log belongs to the LoggingModel and has to outlive the deferred changes.
  Log* log_;
};

// Wraps a listener class and replaces its two insertion handlers. Unlike the class above, it does
// not call the base handlers, so the wrapped object hears of an insertion but does not react to
// it.
template <typename Base>
class Logging : public Base {
 public:
  // The first two arguments are kept here and the rest go on to the constructor of Base, so one
  // template serves classes that are built from different arguments.
  template <typename... Args>
  Logging(Log* log, std::string name, Args&&... args)
      : Base(std::forward<Args>(args)...), log_(log), name_(std::move(name)) {}
  void OnParagraphInserted(CustomPieceTable*, int32_t, int32_t, int32_t, TableCell*, bool, int32_t,
                           int32_t) override {
    log_->push_back(name_ + " paragraph");
  }
  void OnRunInserted(CustomPieceTable*, int32_t, int32_t, int32_t, int32_t) override {
    log_->push_back(name_ + " run");
  }

 private:
  Log* log_;
  std::string name_;
};

// A simple selection that is also a structure listener, which lets the model pass insertions on to
// it. SimpleSelection alone does not supply the handlers; they come from the second base.
class ListeningSelection : public SimpleSelection,
                           public DocumentModelStructureChangedListenerBase {
 public:
  ListeningSelection(CustomPieceTable* story, Log* log) : SimpleSelection(story), log_(log) {}
  void OnParagraphInserted(CustomPieceTable*, int32_t, int32_t, int32_t, TableCell*, bool, int32_t,
                           int32_t) override {
    log_->push_back("selection paragraph");
  }
  void OnRunInserted(CustomPieceTable*, int32_t, int32_t, int32_t, int32_t) override {
    log_->push_back("selection run");
  }

 private:
  Log* log_;
};

// A full model whose listeners write to one shared log. Three come from the factory overrides
// below; the selection is swapped in by the constructor.
class LoggingModel : public DocumentModel {
 public:
  LoggingModel() {
    // Called here and not left to the base constructor: virtual calls made during base
    // construction would not reach the overrides of this class. By now the log member exists too,
    // and the main part is ready for the selection that follows.
    CreateModel();
    SwitchToSelectionCore(std::make_unique<ListeningSelection>(MainPart(), &log));
  }
  // Taken down in this destructor's body, while the log and the overrides still exist. The members
  // are destroyed after the body, and the base class only after them.
  ~LoggingModel() override { DestroyModel(); }
  PieceTable* Main() const { return static_cast<PieceTable*>(MainPart()); }

  // Shared by all the listeners through plain pointers, so its order is the order in which they
  // were called.
  Log log;

 protected:
  std::unique_ptr<CustomDocumentModelDeferredChanges> CreateDeferredChanges() override {
    return std::make_unique<LoggingDeferredChanges>(this, &log);
  }
  std::unique_ptr<CustomInternalAPI> CreateInternalAPI() override {
    return std::make_unique<Logging<wp::InternalAPI>>(&log, "api", this);
  }
  // Main() is read here, so the main part has to exist before the model asks for its search
  // context.
  std::unique_ptr<wp::SearchContext> CreateSearchContext() override {
    return std::make_unique<Logging<wp::SearchContext>>(&log, "search", Main());
  }
};

// The unchecked cast relies on the main part of a full model being a PieceTable.
PieceTable* MainOf(const DocumentModel& model) {
  return static_cast<PieceTable*>(model.MainPart());
}

// Paragraphs "p0" ... of the main story, each a text run and its mark (two runs each).
void Fill(DocumentModel& model, int32_t count) {
  PieceTable* story = MainOf(model);
  for (int32_t i = 0; i < count; ++i) {
    // A cleared or new story already has one paragraph, which takes "p0"; a break is added only
    // before the later ones. Fill(model, 3) thus gives three paragraphs and no empty one at the
    // end.
    if (i > 0) story->InsertParagraph(story->DocumentEndLogPosition());
    story->InsertText(story->DocumentEndLogPosition(), u"p" + core::U16(std::to_string(i)));
  }
}

// Returns the whole message, which the tests compare word for word. Success gives a text that is
// no real message, so a call that should have raised cannot pass unnoticed.
String MessageOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const RichTextException& e) {
    return e.Message();
  }
  return u"(no error)";
}

TEST(DocumentModelTest, NewModelIsOneEmptyParagraphInOneSection) {
  auto model = DocumentModel::CreateNew();
  EXPECT_EQ(model->Sections()->Count(), 1);
  EXPECT_EQ(MainOf(*model)->Paragraphs().Count(), 1);
  EXPECT_TRUE(model->IsEmpty());
  EXPECT_FALSE(model->Modified());
  EXPECT_FALSE(model->History()->CanUndo());
  EXPECT_EQ(model->LookupSectionIndexByParagraphIndex(0), 0);
  EXPECT_EQ(model->LookupSectionIndexByParagraphIndex(5), 1);  // beyond: the section count
  // The arguments are checked before the modifier is used, which is why a null one can be passed
  // in both calls.
  EXPECT_EQ(MessageOf([&] { model->ApplySectionFormatting(5, 0, nullptr); }),
            u"'0' is not a valid value for 'length'");
  EXPECT_EQ(MessageOf([&] { model->ApplySectionFormatting(-1, 3, nullptr); }),
            u"'-1' is not a valid value for 'logPositionStart'");
  // Clearing makes a new cache set with the defaults at index 1.
  DocumentCache* before = &model->Cache();
  model->ClearDocument();
  EXPECT_NE(&model->Cache(), before);
  EXPECT_EQ(model->DefaultCharacterProperties().Index(), 1);
  EXPECT_EQ(model->DefaultParagraphProperties().Index(), 1);
  EXPECT_EQ(MainOf(*model)->Paragraphs().Count(), 1);
  EXPECT_EQ(model->Sections()->Count(), 1);
}

TEST(DocumentModelTest, EachListenerHearsEachNotificationOnceInOrder) {
  LoggingModel model;
  // One batch around both insertions, so the same deferred changes object hears them.
  model.BeginUpdate();
  model.Main()->InsertText(0, u"abc");
  // Position 1 lies inside "abc", so the text becomes "a" and "bc" in two paragraphs. This can
  // notify about further runs, which is why the run log is only compared at its beginning.
  model.Main()->InsertParagraph(1);
  model.EndUpdate();
  Log paragraphs;
  Log runs;
  for (const std::string& entry : model.log)
    (entry.find("paragraph") != std::string::npos ? paragraphs : runs).push_back(entry);
  // The whole list is compared, not just its start, so a listener that was told twice would show
  // up as a fifth entry.
  EXPECT_EQ(paragraphs, (Log{"deferred paragraph", "api paragraph", "selection paragraph",
                             "search paragraph"}));
  // A guard for the iterator arithmetic below: begin() + 4 must not go past the end. The first
  // four entries belong to the text insertion, which came first.
  ASSERT_GE(runs.size(), 4u);
  EXPECT_EQ(Log(runs.begin(), runs.begin() + 4),
            (Log{"deferred run", "api run", "selection run", "search run"}));
  // The section grew with the main story.
  EXPECT_EQ(model.Sections()->Items(0)->LastParagraphIndex(), 1);

  // In set-content mode nothing is forwarded, but the sections still follow.
  model.BeginSetContent();
  // Emptied after the mode is open, so that only the insertions below could write to the log.
  model.log.clear();
  model.Main()->InsertText(0, u"x");
  model.Main()->InsertParagraph(0);
  model.Main()->InsertParagraph(0);
  EXPECT_TRUE(model.log.empty());
  // Opening the mode left one paragraph, and two were inserted: three paragraphs, the last at
  // index 2.
  EXPECT_EQ(model.Sections()->Items(0)->LastParagraphIndex(), 2);
  model.EndSetContent(DocumentModelChangeType::LoadNewDocument, false);
}

// The range of a batch: runs 0..7 are the texts and marks of paragraphs p0..p3.
class BatchFixture : public ::testing::Test {
 protected:
  BatchFixture() {
    // Filled before the handler is added, so the batches of this typing are not counted in ends.
    Fill(*model, 4);
    model->OnEndDocumentUpdate.Add([this](void*, EventArgs& e) {
      auto& args = static_cast<DocumentUpdateCompleteEventArgs&>(e);
      ++ends;
      // Copied during the event, since the model no longer has deferred changes once the batch is
      // over. A later batch overwrites these fields, so they describe the latest one.
      actions = args.DeferredChanges()->ChangeActions();
      start = args.DeferredChanges()->ChangeStart();
      end = args.DeferredChanges()->ChangeEnd();
    });
  }
  // Changes of the main story over the runs first to last. Outside a batch each call opens and
  // ends one of its own, and the fields below are filled when it returns.
  void Apply(DocumentModelChangeActions a, int32_t first, int32_t last) {
    model->ApplyChangesCore(model->MainPart(), a, first, last);
  }

  std::unique_ptr<DocumentModel> model = DocumentModel::CreateNew();
  // Grows by one for every finished outer batch; nested ends do not raise the event.
  int ends = 0;
  DocumentModelChangeActions actions;
  DocumentModelPosition start;
  DocumentModelPosition end;
};

TEST_F(BatchFixture, NestedBatchesEndOnceWithTheUnion) {
  model->BeginUpdate();
  model->BeginUpdate();
  // Runs 5 to 7 here and runs 2 to 3 in the outer batch: the smaller start and the larger end win,
  // giving 2 to 7. That also covers run 4, which neither call named.
  Apply({A::Redraw, A::ResetPrimaryLayout}, 5, 7);
  model->EndUpdate();
  Apply({A::ResetSecondaryLayout, A::ResetRuler}, 2, 3);
  model->EndUpdate();
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(actions, (DocumentModelChangeActions{A::Redraw, A::ResetPrimaryLayout,
                                                 A::ResetSecondaryLayout, A::ResetRuler}));
  EXPECT_EQ(start.RunIndex, 2);
  EXPECT_EQ(start.RunOffset(), 0);
  EXPECT_EQ(end.LogPosition, DocumentModelPosition::FromRunEnd(model->MainPart(), 7).LogPosition);
  // The collected changes live only as long as the batch.
  EXPECT_EQ(model->DeferredChanges(), nullptr);
}

TEST_F(BatchFixture, RangeRulesInvertedSuppressedClampedAndAnchored) {
  const int32_t storyEnd = MainOf(*model)->DocumentEndLogPosition();
  // Only a redraw: the range stays inverted.
  Apply({A::Redraw}, 1, 2);
  EXPECT_EQ(ends, 1);
  // An untouched range starts at the story's end and ends at 0. Any real range can then be merged
  // by taking the smaller start and the larger end, with no flag for "empty".
  EXPECT_GE(start.LogPosition, storyEnd);
  EXPECT_EQ(end.LogPosition, 0);
  // Layout suppressed: the other actions count, the range does not move.
  model->BeginSuppressPerformLayout();
  Apply({A::Redraw, A::ResetPrimaryLayout}, 1, 2);
  model->EndSuppressPerformLayout();
  // The layout action has been dropped and only the redraw is left, so this batch ends with the
  // same inverted range as the one above.
  EXPECT_EQ(actions, DocumentModelChangeActions{A::Redraw});
  EXPECT_EQ(end.LogPosition, 0);
  // An end past the last run is the last run.
  Apply({A::ResetPrimaryLayout}, 6, 99);
  // The story has the runs 0 to 7, so the 99 is brought down to 7 and the range ends where that
  // run does.
  EXPECT_EQ(end.LogPosition, DocumentModelPosition::FromRunEnd(model->MainPart(), 7).LogPosition);
  // Text inserted before the range moves its end with it (the start goes to the new run).
  model->BeginUpdate();
  Apply({A::ResetPrimaryLayout}, 4, 5);
  // Read inside the batch, before the insertion, as the position to compare with. "new" has three
  // characters, hence the + 3 below.
  const int32_t before = model->DeferredChanges()->ChangeEnd().LogPosition;
  MainOf(*model)->InsertText(0, u"new");
  model->EndUpdate();
  EXPECT_EQ(end.LogPosition, before + 3);
  EXPECT_EQ(start.LogPosition, 0);
}

// A header's or a note's layout lives on the pages of the text that shows it: text typed into
// either widens the range over the runs of the main story that hold it (the section's, the
// reference's paragraph), while a note without a reference leaves the range alone.
TEST_F(BatchFixture, HeaderAndNoteChangesRangeOverTheMainTextShowingThem) {
  using K = RichTextHeaderFooterType;
  PieceTable* main = MainOf(*model);
  auto* section = static_cast<Section*>(model->Sections()->Items(0));
  section->Headers().Add(K::Odd);
  auto* header = static_cast<PieceTable*>(section->GetOddPageHeader()->PieceTable());
  // Adds a note and returns its story. The pointer is taken before the note moves into the
  // collection, because the local owner is empty afterwards.
  const auto addNote = [&](bool referenced) {
    auto note = std::make_unique<FootNote>(model.get());
    PieceTable* story = note->GetPieceTable();
    // Gives the note's story its first paragraph, so that text can later be typed at its position
    // 0.
    model->UnsafeEditor().InsertFirstParagraph(story);
    const int32_t index = model->FootNotes().Add(std::move(note));
    // The reference run carries the note's index in the collection; this is how the main text and
    // the note find each other. It goes to the start of paragraph 2.
    if (referenced) main->InsertFootNoteRun(2, main->Paragraphs().GetItem(2)->LogPosition(), index);
    return story;
  };
  PieceTable* note = addNote(true);
  PieceTable* loose = addNote(false);
  // Read only after the notes are in place: the reference adds a run to paragraph 2, so that
  // paragraph and everything behind it have other run indexes than in the tests above.
  const SimpleParagraph& third = *main->Paragraphs().GetItem(2);
  struct Case {
    const char* story;
    PieceTable* table;
    int32_t first;
    int32_t last;
  };
  // The header covers run 0 to the last run of paragraph 3, all of the only section; the note
  // covers the runs of paragraph 2. The -1 pair means that no range is expected. Typing into these
  // stories adds no runs to the main one, so the indexes hold for the whole loop.
  for (const Case& c : {Case{"header", header, 0, main->Paragraphs().GetItem(3)->LastRunIndex()},
                        Case{"note", note, third.FirstRunIndex(), third.LastRunIndex()},
                        Case{"unreferenced note", loose, -1, -1}}) {
    SCOPED_TRACE(c.story);
    // No batch is open, so each insertion ends its own and refreshes the fixture's actions, start
    // and end.
    c.table->InsertText(0, u"typed");
    EXPECT_TRUE(actions.Contains(A::ResetPrimaryLayout));
    if (c.first < 0) {
      // A start behind the end is the inverted, untouched range: the layout action is reported,
      // but no place in the main text goes with it.
      EXPECT_GT(start.LogPosition, end.LogPosition);
      continue;
    }
    EXPECT_EQ(start.PieceTable, main);
    EXPECT_EQ(start.RunIndex, c.first);
    EXPECT_EQ(end.LogPosition, DocumentModelPosition::FromRunEnd(main, c.last).LogPosition);
  }
}

TEST(DocumentModelTest, SetContentModeBracket) {
  auto model = DocumentModel::CreateNew();
  Fill(*model, 2);
  // Makes sure there is something to undo, so that the empty history at the end is the work of the
  // set-content bracket.
  EXPECT_TRUE(model->History()->CanUndo());
  int cleared = 0;
  model->OnDocumentCleared.Add([&](void*, EventArgs&) { ++cleared; });
  // Allowed inside an ordinary batch; a nested one raises and changes nothing.
  model->BeginUpdate();
  model->BeginSetContent();
  EXPECT_EQ(cleared, 1);
  EXPECT_TRUE(model->IsSetContentMode());
  EXPECT_EQ(MessageOf([&] { model->BeginSetContent(); }), u"An internal error occurred");
  EXPECT_TRUE(model->IsSetContentMode());
  // One paragraph and not two: opening the mode cleared the document, and the refused second call
  // did not add to or remove from that.
  EXPECT_EQ(MainOf(*model)->Paragraphs().Count(), 1);
  Fill(*model, 3);
  model->EndSetContent(DocumentModelChangeType::LoadNewDocument, true);
  EXPECT_FALSE(model->IsSetContentMode());
  model->EndUpdate();
  EXPECT_EQ(model->DeferredChanges(), nullptr);
  EXPECT_EQ(MainOf(*model)->Paragraphs().Count(), 3);
  EXPECT_FALSE(model->History()->CanUndo());
  // The loaded text cannot be undone. Both the earlier steps and those of the loading itself are
  // gone, and the caret stands at 0 although text was inserted up to the end.
  EXPECT_EQ(model->History()->Count(), 0);
  EXPECT_EQ(model->Selection()->Start(), 0);
  // A new bracket opens normally afterwards.
  model->BeginSetContent();
  model->EndSetContent(DocumentModelChangeType::LoadNewDocument, false);
  // The second bracket opened and closed with nothing inserted, so its clear of the three
  // paragraphs is all that remains.
  EXPECT_TRUE(model->IsEmpty());
}

// At the end of a load every text run is merged on its own terms: runs of the same own
// properties merge differently under another paragraph style or character style.
TEST(DocumentModelTest, RunsLoadedAlikeMergeByTheirParagraphAndCharacterStyles) {
  auto model = DocumentModel::CreateNew();
  model->BehaviorOptions().SetUseFontSubstitution(true);
  PieceTable* story = MainOf(*model);
  model->BeginSetContent();
  // Each \r ends a paragraph, which gives five. Plain and heading texts alternate on purpose: a
  // result carried over from the run before would make "plain again" bold.
  story->InsertPlainText(0, u"plain\rheading\rplain again\rlinked\rheading again");
  const int32_t heading = model->ParagraphStyles().GetHeadingParagraphStyle(1);
  story->Paragraphs().GetItem(1)->SetParagraphStyleIndex(heading);
  story->Paragraphs().GetItem(4)->SetParagraphStyleIndex(heading);
  const int32_t link = model->CharacterStyles().GetStyleIndexByName(u"Hyperlink");
  // Stops the test if the style is missing, since the index is applied to a run right below.
  ASSERT_GE(link, 0);
  story->Runs()
      .GetItem(story->Paragraphs().GetItem(3)->FirstRunIndex())
      ->SetCharacterStyleIndex(link);
  model->EndSetContent(DocumentModelChangeType::LoadNewDocument, false);

  std::vector<String> seen;
  for (int32_t i = 0; i < story->Runs().Count(); ++i) {
    const auto* run = dynamic_cast<const TextRun*>(story->Runs().GetItem(i));
    // Runs that are not text and empty text runs are passed over, so seen holds just the five
    // texts.
    if (!run || run->GetLength() == 0) continue;
    SCOPED_TRACE(core::U8(story->GetRunText(i)));
    const CharacterFormattingInfo& merged = run->MergedCharacterFormatting();
    // Merged anew from the run's own properties and styles, as the measure for the formatting that
    // the load stored. The two must agree property by property.
    const std::unique_ptr<MergedCharacterProperties> fresh = run->GetMergedCharacterProperties();
    EXPECT_EQ(merged.DoubleFontSize(), fresh->Info().DoubleFontSize());
    EXPECT_EQ(merged.FontBold(), fresh->Info().FontBold());
    EXPECT_EQ(merged.ForeColor(), fresh->Info().ForeColor());
    EXPECT_EQ(merged.FontUnderlineType(), fresh->Info().FontUnderlineType());
    // Tags the text with what its styles brought: bold can come from the heading style and
    // underline from the link style. The list below thus also catches the case where both merges
    // agree but are wrong.
    seen.push_back(
        story->GetRunText(i) + (merged.FontBold() ? u" bold" : u"") +
        (merged.FontUnderlineType() != RichTextUnderlineType::None ? u" underlined" : u""));
  }
  EXPECT_EQ(seen, (std::vector<String>{u"plain", u"heading bold", u"plain again",
                                       u"linked underlined", u"heading again bold"}));
}

// A paragraph is hidden only when all of its text is, whether through its own runs, a
// character style or its paragraph style; an answer given before the style hid text stays
// no longer.
TEST(DocumentModelTest, ParagraphsHiddenThroughRunsAndStyles) {
  auto model = DocumentModel::CreateNew();
  PieceTable* story = MainOf(*model);
  story->InsertPlainText(0, u"first\rsecond\rthird");
  SimpleParagraphCollection& paragraphs = story->Paragraphs();
  // Also gives every paragraph a chance to remember "not hidden", so that the later checks would
  // notice a stale answer.
  for (int32_t i = 0; i < 3; ++i) EXPECT_FALSE(paragraphs.GetItem(i)->IsHidden());

  const int32_t heading = model->ParagraphStyles().GetHeadingParagraphStyle(1);
  paragraphs.GetItem(1)->SetParagraphStyleIndex(heading);
  // Taking the heading style hides nothing yet; only the next line makes the style itself hidden.
  EXPECT_FALSE(paragraphs.GetItem(1)->IsHidden());
  model->ParagraphStyles().GetItem(heading)->GetCharacterProperties().SetHidden(true);
  // The first paragraph does not use the changed style and has to stay visible.
  EXPECT_FALSE(paragraphs.GetItem(0)->IsHidden());
  EXPECT_TRUE(paragraphs.GetItem(1)->IsHidden());

  const int32_t first = paragraphs.GetItem(2)->FirstRunIndex();
  story->Runs().GetItem(first)->SetHidden(true);
  EXPECT_FALSE(paragraphs.GetItem(2)->IsHidden());  // its mark still shows
  story->Runs().GetItem(paragraphs.GetItem(2)->LastRunIndex())->SetHidden(true);
  EXPECT_TRUE(paragraphs.GetItem(2)->IsHidden());

  // Takes back the mark, the text run and the style's hidden setting, in that order. The second
  // paragraph keeps its heading style, which is harmless now that the style no longer hides.
  model->Undo();
  model->Undo();
  model->Undo();
  for (int32_t i = 0; i < 3; ++i) EXPECT_FALSE(paragraphs.GetItem(i)->IsHidden()) << i;
}

TEST(DocumentModelTest, NumberingStyleCyclesAreCutAtTheEndOfSetContent) {
  auto model = DocumentModel::CreateNew();
  model->BeginSetContent();
  DocumentModel& m = *model;
  // Each round adds an abstract list, a numbering list over it and a style that points to the
  // numbering list, all with index i. A style index therefore leads to the abstract list of the
  // same index.
  for (int i = 0; i < 2; ++i) {
    m.AbstractNumberingLists().Add(std::make_unique<AbstractNumberingList>(&m));
    m.NumberingLists().Add(std::make_unique<NumberingList>(&m, 9, i));
    m.NumberingListStyles().Add(std::make_unique<NumberingListStyle>(&m, u"s", i));
  }
  // Abstract list 0 takes its levels from style 1, whose list takes them from style 0.
  m.AbstractNumberingLists().GetItem(0)->SetNumberingStyleReferenceIndex(1);
  // Closes the circle: list 0 -> style 1 -> list 1 -> style 0 -> list 0. Following it without a
  // stop would never end.
  m.AbstractNumberingLists().GetItem(1)->SetNumberingStyleReferenceIndex(0);
  // A third list refers to a style the file does not have.
  m.AbstractNumberingLists().Add(std::make_unique<AbstractNumberingList>(&m));
  // Only the styles 0 to 2 exist in the end, so 7 leads nowhere. It is accepted during loading and
  // becomes -1 when the mode ends, as references may come before the styles they name.
  m.AbstractNumberingLists().GetItem(2)->SetNumberingStyleReferenceIndex(7);
  m.NumberingLists().Add(std::make_unique<NumberingList>(&m, 9, 2));
  m.NumberingListStyles().Add(std::make_unique<NumberingListStyle>(&m, u"t", 2));
  model->EndSetContent(DocumentModelChangeType::LoadNewDocument, false);
  // The walk from style 0 meets list 0 again and cuts the cycle there.
  EXPECT_EQ(m.AbstractNumberingLists().GetItem(0)->StyleLinkIndex(), 1);
  // The link to style 1 is still recorded, but the list now uses its own levels, which is what
  // breaks the circle.
  EXPECT_FALSE(m.AbstractNumberingLists().GetItem(0)->UseStyleLevels());
  EXPECT_EQ(m.AbstractNumberingLists().GetItem(2)->StyleLinkIndex(), -1);
}

// Sections 0..count-1 over two paragraphs each, all copies of section 0.
String StoryText(const ContentTypeBase* object) {
  // Joins the runs in order, so the result does not depend on how the text is divided into runs.
  String text;
  const auto* story = static_cast<const PieceTable*>(object->PieceTable());
  for (int32_t i = 0; i < story->Runs().Count(); ++i) text += story->GetRunText(i);
  return text;
}

TEST(DocumentModelTest, UnlinkingAHeaderCopiesItsTextAndUndoRestoresTheSharedIndex) {
  using K = RichTextHeaderFooterType;
  auto model = DocumentModel::CreateNew();
  auto* first = static_cast<Section*>(model->Sections()->Items(0));
  EXPECT_EQ(first->Headers().Add(K::Odd), 0);
  // Typed before the split, so the one header already has its text when the new sections come to
  // share it.
  static_cast<PieceTable*>(first->GetOddPageHeader()->PieceTable())->InsertText(0, u"Title");
  std::vector<Section*> sections = test::SplitIntoSections(*model, 3);
  for (Section* section : sections) EXPECT_EQ(section->Headers().GetIndex(K::Odd), 0);
  // The first section has no previous one to be linked to, even though it uses the same header
  // index as the others.
  EXPECT_FALSE(sections[0]->Headers().IsLinkedToPrevious(K::Odd));
  EXPECT_TRUE(sections[1]->Headers().IsLinkedToPrevious(K::Odd));
  EXPECT_TRUE(sections[1]->Headers().IsLinkedToPrevious(K::First));  // two empty slots
  // Three sections use this header, and the first of them is reported.
  EXPECT_EQ(first->GetOddPageHeader()->GetSectionIndex(), 0);
  // Linking what is linked records nothing.
  const int32_t steps = model->History()->Count();
  sections[1]->Headers().LinkToPrevious(K::Odd);
  EXPECT_EQ(model->History()->Count(), steps);

  // The second section gets a copy of the header at index 1. The third was linked to it and moves
  // along, while the first keeps index 0.
  sections[1]->Headers().UnlinkFromPrevious(K::Odd);
  EXPECT_EQ(sections[1]->Headers().GetIndex(K::Odd), 1);
  EXPECT_EQ(sections[2]->Headers().GetIndex(K::Odd), 1);  // the third follows the second
  EXPECT_EQ(StoryText(sections[1]->GetOddPageHeader()), u"Title");
  EXPECT_EQ(sections[1]->GetOddPageHeader()->GetSectionIndex(), 1);
  const auto stories = model->GetPieceTables(false);
  EXPECT_EQ(stories.size(), 3u);  // main, header 0, header 1

  model->Undo();  // one step
  // One undo has to restore both changed sections, the unlinked one and its follower, or the third
  // would be left pointing at the copy.
  for (Section* section : sections) EXPECT_EQ(section->Headers().GetIndex(K::Odd), 0);
  EXPECT_EQ(model->Headers().Count(), 2);  // the copy stays in the collection
  // Empties only the slot of the first section. The header itself stays in the model's collection,
  // so the indexes held by other sections remain valid.
  first->Headers().Remove(K::Odd);
  EXPECT_EQ(first->GetOddPageHeader(), nullptr);
  EXPECT_EQ(model->Headers().Count(), 2);
}

TEST(DocumentModelTest, PieceTableContentOperationsAndTheirArgumentErrors) {
  auto model = DocumentModel::CreateNew();
  PieceTable* story = MainOf(*model);
  story->InsertText(0, u"abcdef");
  // A count of 0 is allowed and inserts nothing.
  story->InsertParagraphs(3, 0);
  EXPECT_EQ(story->Paragraphs().Count(), 1);
  // Three breaks at position 3 give "abc", two empty paragraphs and "def". The first takes
  // positions 0 to 3 with its mark, the empty ones 4 and 5, so "def" starts at 6.
  story->InsertParagraphs(3, 3);
  ASSERT_EQ(story->Paragraphs().Count(), 4);
  for (int32_t i = 1; i < 3; ++i) EXPECT_EQ(story->Paragraphs().GetItem(i)->Length(), 1);
  EXPECT_EQ(story->Paragraphs().GetItem(3)->LogPosition(), 6);

  EXPECT_EQ(MessageOf([&] { story->ApplyCharacterStyle(-1, 3, 0); }),
            u"'-1' is not a valid value for 'logPositionStart'");
  EXPECT_EQ(MessageOf([&] { story->ApplyCharacterStyle(2, 0, 0); }),
            u"'0' is not a valid value for 'length'");
  const int32_t steps = model->History()->Count();
  // The range begins inside "abc", yet the whole call is recorded as one step, so a single undo
  // takes it back.
  story->ApplyCharacterStyle(1, 2, 0);
  EXPECT_EQ(model->History()->Count(), steps + 1);

  // -1 and -2 are different markers: -2 switches numbering off and may be set as an index, while
  // -1 is not accepted.
  EXPECT_FALSE(PieceTable::IsValidNumberingListIndex(-1));
  EXPECT_TRUE(PieceTable::IsValidNumberingListIndex(-2));
  EXPECT_TRUE(PieceTable::IsValidNumberingListIndex(0));
  DocumentModel& m = *model;
  m.AbstractNumberingLists().Add(std::make_unique<AbstractNumberingList>(&m));
  m.NumberingLists().Add(std::make_unique<NumberingList>(&m, 9, 0));
  auto* paragraph = static_cast<Paragraph*>(story->Paragraphs().GetItem(0));
  // A list has the levels 0 to 8, so 8 is the last valid one, and 9 and -1 fall just outside.
  EXPECT_TRUE(story->IsNumberingListLevelIndexValid(*paragraph, 0, 8));
  EXPECT_FALSE(story->IsNumberingListLevelIndexValid(*paragraph, 0, 9));
  EXPECT_FALSE(story->IsNumberingListLevelIndexValid(*paragraph, 0, -1));
  // The model holds a single numbering list, at index 0. A list index that is not there fails even
  // with a valid level.
  EXPECT_FALSE(story->IsNumberingListLevelIndexValid(*paragraph, 5, 0));
  // No list of its own and none from the style: only "numbering off" is valid.
  EXPECT_TRUE(story->IsNumberingListLevelIndexValid(*paragraph, -2, 0));
  EXPECT_FALSE(story->IsNumberingListLevelIndexValid(*paragraph, -1, 0));
}

}  // namespace
}  // namespace qv::wp
