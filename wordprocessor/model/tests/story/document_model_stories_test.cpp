// The document model's active story and settings, the models it derives (for export, for
// a field result), the preparation before export, the package password, fields switched
// off and the steps at the end of a batch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/base/document_settings.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/model/tests/full_model_fixtures.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {
namespace document_model_stories_test {

using K = RichTextHeaderFooterType;

// An unchecked cast: the model hands out its main part by a base type, while the tests need the
// PieceTable operations.
PieceTable* MainStoryOf(const DocumentModel& model) {
  return static_cast<PieceTable*>(model.MainPart());
}

// Returns the message of a RichTextException, or a marker text when the action succeeds. The
// marker matches none of the expected endings, so a missing error fails the check. Exceptions of
// other types pass through to the test framework.
String ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const RichTextException& e) {
    return e.Message();
  }
  return u"(no error)";
}

// The length is compared first because the subtraction is unsigned: a text of 3 characters and a
// tail of 5 would wrap to a huge start position and make compare throw. An empty tail matches
// every text.
bool EndsWith(const String& text, const String& tail) {
  return text.size() >= tail.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Two sections of one paragraph each, the second with a header of its own.
struct TwoSections {
  TwoSections() : model(DocumentModel::CreateNew()) {
    PieceTable* story = MainStoryOf(*model);
    story->InsertText(0, u"a");
    story->InsertParagraph(story->DocumentEndLogPosition());
    // The caret followed the typing: back to the story start.
    model->GetSelection()->SetInterval(0, 0);
    first = static_cast<Section*>(model->Sections()->Items(0));
    // The first section has grown with the story to paragraph 1. It is cut back to paragraph 0
    // before the second section takes paragraph 1, so the two ranges meet without overlapping.
    first->SetLastParagraphIndex(0);
    std::unique_ptr<CustomSection> next = model->CreateSection();
    next->SetFirstParagraphIndex(1);
    next->SetLastParagraphIndex(1);
    // Taken before the move below, which leaves next empty. From then on the collection owns the
    // section and this pointer only borrows it.
    second = static_cast<Section*>(next.get());
    model->Sections()->Add(std::move(next));
    header = second->CreateHeader(K::Odd);
  }
  // Owns everything the pointers below refer to. They are borrowed, and the header pointer must
  // not be used once the document has been cleared.
  std::unique_ptr<DocumentModel> model;
  Section* first;
  Section* second;
  SectionHeader* header;
};

TEST(DocumentModelStoriesTest, ActiveStoryAndItsArgumentErrors) {
  TwoSections doc;
  DocumentModel& model = *doc.model;
  EXPECT_EQ(model.GetActivePieceTableCore(), model.MainPart());
  // -1 and a null section go together: no section has been named for the active story, and the
  // main story does not need one.
  EXPECT_EQ(model.ActiveSectionIndex(), -1);
  EXPECT_EQ(model.ActiveSection(), nullptr);

  // The main story takes no section, so naming one is an error about 'section'. The two header
  // cases below are errors about 'pieceTable' instead.
  EXPECT_TRUE(EndsWith(ErrorOf([&] { model.SetActivePieceTable(model.MainPart(), doc.first); }),
                       u"is not a valid value for 'section'"));
  // A header the section does not use, and a header without a section.
  EXPECT_TRUE(
      EndsWith(ErrorOf([&] { model.SetActivePieceTable(doc.header->PieceTable(), doc.first); }),
               u"is not a valid value for 'pieceTable'"));
  EXPECT_TRUE(EndsWith(ErrorOf([&] { model.SetActivePieceTable(doc.header->PieceTable()); }),
                       u"is not a valid value for 'pieceTable'"));
  // The three refused calls have left the active story as it was.
  EXPECT_EQ(model.GetActivePieceTableCore(), model.MainPart());

  DocumentModelChangeActions seen;
  // The actions are copied while the event runs, because the deferred changes belong to the batch
  // that is ending.
  model.OnEndDocumentUpdate.Add([&](void*, EventArgs& args) {
    seen = static_cast<DocumentUpdateCompleteEventArgs&>(args).DeferredChanges()->ChangeActions();
  });
  // No batch is opened around this call, yet the end-of-update event arrives: the switch runs in a
  // batch of its own. The selection moves to the header's story as well.
  model.SetActivePieceTable(doc.header->PieceTable(), doc.second);
  EXPECT_EQ(model.GetActivePieceTableCore(), doc.header->PieceTable());
  EXPECT_EQ(model.ActiveSectionIndex(), 1);
  EXPECT_EQ(model.ActiveSection(), doc.second);
  EXPECT_EQ(model.Selection()->PieceTable(), doc.header->PieceTable());
  EXPECT_TRUE(seen.Contains(DocumentModelChangeAction::ActivePieceTableChanged));
  EXPECT_TRUE(seen.Contains(DocumentModelChangeAction::RaiseSelectionChanged));

  // Clearing frees the header: the main story is active again.
  model.ClearDocument();
  EXPECT_EQ(model.GetActivePieceTableCore(), model.MainPart());
  EXPECT_EQ(model.ActiveSectionIndex(), -1);
}

TEST(DocumentModelStoriesTest, SettingsAreMadeAnewWithTheDocument) {
  auto model = DocumentModel::CreateNew();
  int backgrounds = 0;
  model->OnPageBackgroundChanged.Add([&](void*, EventArgs&) { ++backgrounds; });
  model->GetDocumentSettings().SetPageBackColor(0xFF102030);
  // One event for the change and one more for its undo, so a listener that repaints on the event
  // also follows the history.
  EXPECT_EQ(backgrounds, 1);
  model->Undo();
  EXPECT_EQ(backgrounds, 2);
  EXPECT_EQ(model->GetDocumentSettings().PageBackColor(), 0u);
  // This setting and the password are given values other than the defaults, so that the clear has
  // something to drop in both places.
  model->GetDocumentSettings().SetDifferentOddAndEvenPages(true);
  model->EncryptionProperties().SetPassword(u"secret");
  model->ClearDocument();
  EXPECT_FALSE(model->GetDocumentSettings().DifferentOddAndEvenPages());
  EXPECT_TRUE(model->EncryptionProperties().Password().empty());
}

// Writes which sections it was applied to.
class RecordingSectionModifier : public SectionPropertyModifierBase {
 public:
  // Only the index is noted and the section is left untouched, so the same modifier can be applied
  // repeatedly without changing the document.
  void ModifySection(CustomSection*, int32_t sectionIndex) override {
    applied.push_back(sectionIndex);
  }
  std::vector<int32_t> applied;
};

TEST(DocumentModelStoriesTest, SectionFormattingReachesTheSectionsOfTheRange) {
  auto model = DocumentModel::CreateNew();
  std::vector<Section*> sections = test::SplitIntoSections(*model, 3);  // "p0" "p1" | ...
  RecordingSectionModifier modifier;
  const int32_t secondStart =
      MainStoryOf(*model)->Paragraphs().GetItem(sections[1]->FirstParagraphIndex())->LogPosition();
  // The range covers positions 0 to secondStart, that is, all of section 0 and just the first
  // character of section 1. One character is enough to reach a section, and section 2 stays out.
  model->ApplySectionFormatting(0, secondStart + 1, &modifier);
  EXPECT_EQ(modifier.applied, (std::vector<int32_t>{0, 1}));
  modifier.applied.clear();
  // The boundary from the other side: a range that begins exactly at secondStart belongs to
  // section 1 alone.
  model->ApplySectionFormatting(secondStart, 1, &modifier);
  EXPECT_EQ(modifier.applied, (std::vector<int32_t>{1}));
  // Through a header: the section it belongs to.
  modifier.applied.clear();
  sections[1]->Headers().UnlinkFromPrevious(K::Odd);
  // The third section is unlinked too. Otherwise it would go on sharing the second section's
  // header, and the header would belong to more than one section.
  sections[2]->Headers().UnlinkFromPrevious(K::Odd);
  sections[1]->GetOddPageHeader()->ApplySectionFormatting(0, 1, &modifier);
  EXPECT_EQ(modifier.applied, (std::vector<int32_t>{1}));
}

TEST(DocumentModelStoriesTest, EventsAndQueriesOverSectionsAndTheCaret) {
  TwoSections doc;
  DocumentModel& model = *doc.model;
  std::vector<int32_t> inserted;
  model.OnSectionInsertedEvent.Add(
      [&](void*, SectionEventArgs& args) { inserted.push_back(args.SectionIndex()); });
  // The notification is raised by hand: no section is added here, and the listener simply receives
  // the index it was given.
  model.OnSectionInserted(1);
  EXPECT_EQ(inserted, (std::vector<int32_t>{1}));

  // The caret at the start of the main story: the first section and its paragraph.
  EXPECT_EQ(model.GetActiveSectionBySelectionEnd(), doc.first);
  const auto& paragraphs = MainStoryOf(model)->Paragraphs();
  EXPECT_TRUE(model.IsCursorInParagraph(*paragraphs.GetItem(0)));
  EXPECT_FALSE(model.IsCursorInParagraph(*paragraphs.GetItem(1)));
  // With a header active, the section comes from the one named in this call, since the caret no
  // longer stands in the main story. For the same reason no main story paragraph holds the cursor.
  model.SetActivePieceTable(doc.header->PieceTable(), doc.second);
  EXPECT_EQ(model.GetActiveSectionBySelectionEnd(), doc.second);
  EXPECT_FALSE(model.IsCursorInParagraph(*paragraphs.GetItem(0)));

  int layouts = 0;
  // Counts only the batches that ask for a reset of the whole primary layout, so other updates
  // would not disturb the count.
  model.OnEndDocumentUpdate.Add([&](void*, EventArgs& args) {
    auto* changes = static_cast<DocumentUpdateCompleteEventArgs&>(args).DeferredChanges();
    if (changes->ChangeActions().Contains(DocumentModelChangeAction::ResetAllPrimaryLayout))
      ++layouts;
  });
  model.InvalidateDocumentLayout();
  EXPECT_EQ(layouts, 1);
  // Suspensions are counted: two suspends and one resume leave a count of 1, and the highlighting
  // is still off.
  model.SuspendSyntaxHighlight();
  model.SuspendSyntaxHighlight();
  model.ResumeSyntaxHighlight();
  EXPECT_TRUE(model.SyntaxHighlightSuspended());
  model.ResumeSyntaxHighlight();
  model.ResumeSyntaxHighlight();  // never below 0
  EXPECT_FALSE(model.SyntaxHighlightSuspended());
  // Shows why the count must stop at 0: had the surplus resume taken it to -1, this suspend would
  // only bring it back to 0 and the highlighting would stay on.
  model.SuspendSyntaxHighlight();
  EXPECT_TRUE(model.SyntaxHighlightSuspended());
}

}  // namespace document_model_stories_test
}  // namespace qv::wp
