// The story's bookmark and permission operations with their undo steps, the edit checks,
// the not-provided mark operations, the field queries and the plain-text queries.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/exception.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/fields/field.h"
#include "wordprocessor/model/fields/field_calculator.h"
#include "wordprocessor/model/fields/field_scanner.h"
#include "wordprocessor/model/formatting/document_protection.h"
#include "wordprocessor/model/numbering/numbering_lists.h"
#include "wordprocessor/model/options/document_options.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/model/tests/full_model_fixtures.h"

namespace qv::wp {
namespace {

using test::FullModel;

// Gives every test a fresh model whose main story holds twenty characters, so a character's log
// position can be read off the text: "5" stands at 5 and "a" at 10. Position 20 lies behind the
// last character. The helpers type, protect, count history steps and list permission ranges on
// that story. Steps recorded while the text is set up are already in the history, so tests compare
// against a count taken at their start.
class MarksFixture : public ::testing::Test {
 protected:
  MarksFixture() { model.AppendParagraphs(story, {u"0123456789abcdefghij"}); }
  // Typed as a new run (not merged with the text typed before).
  void Type(int32_t position, const String& text) {
    // Without the reset, text inserted next to the last typed text could extend that run, and
    // tests that rely on run borders would look at the wrong runs.
    model.ResetMerging();
    story->InsertText(position, text);
  }
  // Sets both the enforcement flag and the protection type. Tests grant permissions and check the
  // unprotected answers first, then call this to make the permissions decide.
  void Protect() {
    model.ProtectionProperties().SetEnforceProtection(true);
    model.ProtectionProperties().SetProtectionType(DocumentProtectionType::ReadOnly);
  }
  int32_t HistoryCount() const { return model.History()->Count(); }
  // Only the user name is filled in, so two infos with the same name describe the same grant, and
  // ranges given to them can merge.
  static RangePermissionInfo User(const String& name) {
    RangePermissionInfo info;
    info.UserName = name;
    return info;
  }
  // Returns the start and end of each permission, sorted so that expectations do not depend on the
  // order the collection keeps. User names are left out, so equal ranges of different users look
  // alike here.
  std::vector<std::pair<int32_t, int32_t>> Ranges() const {
    std::vector<std::pair<int32_t, int32_t>> result;
    for (int32_t i = 0; i < story->RangePermissions().Count(); ++i)
      result.emplace_back(story->RangePermissions().GetItem(i)->NormalizedStart(),
                          story->RangePermissions().GetItem(i)->NormalizedEnd());
    std::sort(result.begin(), result.end());
    return result;
  }
  DocumentModelPosition At(int32_t position) const {
    return DocumentModelPosition::FromLogPosition(story, position);
  }
  FullModel model;
  // Must stay declared after the model: members are initialised in declaration order, and this
  // pointer is taken from the model. The constructor body then already uses it.
  PieceTable* story = model.Main();
};

TEST_F(MarksFixture, ClashingBookmarkNamesAreResolvedOnlyWhenAllowed) {
  struct Case {
    bool Allow;
    std::vector<String> Existing;
    String Name;
    String Expected;
  };
  const Case cases[] = {
      {true, {u"a"}, u"A", u"A_1"},                  // letter case is ignored
      {true, {u"a", u"A_1", u"a_3"}, u"A", u"A_2"},  // the smallest free number
      {true, {u"A_1"}, u"A", u"A"},                  // no clash
      {true, {u"a", u"a_01"}, u"a", u"a_1"},         // "_01" is not how 1 is written
      {false, {u"a"}, u"A", u"A"},                   // resolution not allowed: unchanged
  };
  for (const Case& c : cases) {
    // A model per case keeps the bookmark names of one case from clashing with those of the next.
    FullModel m;
    m.AppendParagraphs(m.Main(), {u"text"});
    m.GetBookmarkOptions().SetAllowNameResolution(c.Allow);
    for (const String& name : c.Existing) m.Main()->CreateBookmark(0, 1, name);
    // Asking for the name must not reserve it: the creation that follows gets the same result. For
    // "A" beside "a", "A_1" and "a_3", number 1 is taken regardless of case, so both calls give
    // "A_2".
    EXPECT_EQ(m.Main()->ValidateBookmarkName(c.Name), c.Expected) << core::U8(c.Name);
    EXPECT_EQ(m.Main()->CreateBookmark(1, 2, c.Name)->Name(), c.Expected);
  }
}

TEST_F(MarksFixture, BookmarksAreCreatedAndDeletedAsUndoSteps) {
  const int32_t steps = HistoryCount();
  Bookmark* first = story->CreateBookmark(2, 3, u"first");
  // The second argument is a length, so this asks for 10 to 110 in a story of about twenty
  // characters.
  story->CreateBookmark(10, 100, u"second");  // clamped to the story's end
  EXPECT_EQ(HistoryCount(), steps + 2);
  ASSERT_EQ(story->Bookmarks().Count(), 2);
  EXPECT_EQ(first->Start(), 2);
  EXPECT_EQ(first->End(), 5);
  EXPECT_TRUE(first->CanExpand());
  Bookmark* second = story->Bookmarks().FindByName(u"second");
  EXPECT_EQ(second->End(), story->DocumentEndLogPosition());

  model.Undo();
  EXPECT_EQ(story->Bookmarks().Count(), 1);
  model.Redo();
  ASSERT_EQ(story->Bookmarks().Count(), 2);
  // Redo must bring back the clamped end, not the requested length.
  EXPECT_EQ(story->Bookmarks().FindByName(u"second")->End(), story->DocumentEndLogPosition());

  story->DeleteBookmark(story->Bookmarks().IndexOf(first));
  EXPECT_EQ(story->Bookmarks().Count(), 1);
  EXPECT_EQ(story->Bookmarks().FindByName(u"first"), nullptr);
  model.Undo();
  ASSERT_NE(story->Bookmarks().FindByName(u"first"), nullptr);
  // Undo puts the very same object back instead of a copy, so the pointer taken at creation is
  // valid again after the deletion is undone.
  EXPECT_EQ(story->Bookmarks().FindByName(u"first"), first);
  model.Redo();
  EXPECT_EQ(story->Bookmarks().FindByName(u"first"), nullptr);
  // Undone steps dropped by a new step free what they hold (the sanitizers check once).
  model.Undo();
  // The first undo brought "first" back; this one takes "second" out again. Two undone steps now
  // wait for a redo, one of them holding a bookmark outside the story, and the typing below drops
  // both.
  model.Undo();
  Type(0, u"new");
  EXPECT_EQ(story->Bookmarks().Count(), 1);
}

TEST_F(MarksFixture, AnEmptyBookmarkDoesNotGrowWhereTextIsTyped) {
  // At a paragraph start, inside a run, at the end of the text; typed as new runs and as
  // text that extends the run typed before.
  for (const int32_t at : {0, 5, 20}) {
    // Each position is tried both ways, because text that extends a run and text that forms a new
    // run may reach the bookmark by different paths.
    for (const bool merged : {false, true}) {
      FullModel m;
      PieceTable* s = m.Main();
      m.AppendParagraphs(s, {u"0123456789abcdefghij"});
      Bookmark* empty = s->CreateBookmark(at, 0, u"empty");
      EXPECT_FALSE(empty->CanExpand());
      if (!merged) m.ResetMerging();
      s->InsertText(at, u"x");
      if (!merged) m.ResetMerging();
      // Merged text has to follow the "x", so it goes one position further. Otherwise the "y" is
      // typed in front of the "x", again at the bookmark's original place.
      s->InsertText(merged ? at + 1 : at, u"y");
      EXPECT_EQ(empty->Length(), 0) << at << merged;
      // Only the length is fixed. The bookmark may stay in front of the typed characters, end up
      // between them or move behind both, hence three allowed starts.
      EXPECT_TRUE(empty->Start() == at || empty->Start() == at + 1 || empty->Start() == at + 2)
          << at << merged;
    }
  }
  // A bookmark with text takes in what is typed at its start.
  Bookmark* full = story->CreateBookmark(5, 2, u"full");
  // The bookmark covers 5 to 7; two characters typed exactly at its start make it four long
  // instead of pushing it along.
  Type(5, u"xx");
  EXPECT_EQ(full->Length(), 4);
}

TEST_F(MarksFixture, EntireBookmarksAndPermissionsLieInsideTheRange) {
  story->CreateBookmark(2, 3, u"inside");
  // Covers 4 to 10: it starts within the queried range but ends beyond it, so it does not count as
  // entire.
  story->CreateBookmark(4, 6, u"across");
  // Unlike bookmarks, permissions take a start and an end, so this one covers 3 to 6.
  story->ApplyDocumentPermission(3, 6, User(u"u"));
  story->ApplyDocumentPermission(12, 15, User(u"v"));
  const BookmarkList bookmarks = story->GetEntireBookmarks(1, 8);
  ASSERT_EQ(bookmarks.size(), 1u);
  EXPECT_EQ(bookmarks[0]->Name(), u"inside");
  const RangePermissionList permissions = story->GetEntireRangePermissions(0, 10);
  ASSERT_EQ(permissions.size(), 1u);
  EXPECT_EQ(permissions[0]->UserName(), u"u");
}

TEST_F(MarksFixture, AGrantKeepsItsRangesMerged) {
  const int32_t steps = HistoryCount();
  story->ApplyDocumentPermission(2, 5, User(u"anna"));
  story->ApplyDocumentPermission(5, 9, User(u"anna"));  // touches: one range
  story->ApplyDocumentPermission(5, 7, User(u"bert"));  // another grant
  // One step per call, even where a call merges its range with an existing one.
  EXPECT_EQ(HistoryCount(), steps + 3);
  using Ranges_ = std::vector<std::pair<int32_t, int32_t>>;
  // The range 5 to 7 lies inside 2 to 9 and still stays separate, since merging only joins ranges
  // of the same grant.
  EXPECT_EQ(Ranges(), (Ranges_{{2, 9}, {5, 7}}));

  story->RemoveDocumentPermission(4, 6, User(u"anna"));  // the middle: two ranges
  // Cutting 4 to 6 out of 2 to 9 leaves 2 to 4 and 6 to 9. The other user's 5 to 7 overlaps the
  // cut but is untouched.
  EXPECT_EQ(Ranges(), (Ranges_{{2, 4}, {5, 7}, {6, 9}}));
  model.Undo();
  // One undo joins both halves again, so the split is a single step.
  EXPECT_EQ(Ranges(), (Ranges_{{2, 9}, {5, 7}}));
  model.Redo();
  EXPECT_EQ(Ranges(), (Ranges_{{2, 4}, {5, 7}, {6, 9}}));

  // An end before the start does nothing and records nothing.
  const int32_t before = HistoryCount();
  story->ApplyDocumentPermission(8, 3, User(u"anna"));
  story->RemoveDocumentPermission(8, 3, User(u"anna"));
  EXPECT_EQ(HistoryCount(), before);

  // Deleting a permission, and undoing that.
  RangePermission* bert = nullptr;
  // Searched by user name, because the position in the collection is not something to rely on
  // after the split and redo.
  for (int32_t i = 0; i < story->RangePermissions().Count(); ++i)
    if (story->RangePermissions().GetItem(i)->UserName() == u"bert")
      bert = story->RangePermissions().GetItem(i);
  ASSERT_NE(bert, nullptr);
  story->DeleteRangePermission(bert);
  EXPECT_EQ(Ranges(), (Ranges_{{2, 4}, {6, 9}}));
  model.Undo();
  EXPECT_EQ(Ranges(), (Ranges_{{2, 4}, {5, 7}, {6, 9}}));
  model.Redo();
  EXPECT_EQ(Ranges(), (Ranges_{{2, 4}, {6, 9}}));

  // Undoing every step leaves no permission.
  while (model.History()->CurrentIndex() >= steps) model.Undo();
  // The loop above goes back until the current index drops below the count taken at the start, so
  // the fixture's own text stays in place.
  EXPECT_EQ(story->RangePermissions().Count(), 0);
}

TEST_F(MarksFixture, OneRefusedItemMakesTheSelectionNotEditable) {
  story->ApplyDocumentPermission(2, 6, User(u"anna"));
  // Differs from the granted name in letter case only; the edits allowed below show that the
  // comparison ignores case.
  model.GetAuthenticationOptions().SetUserName(u"Anna");
  using Items = std::vector<std::pair<int32_t, int32_t>>;
  EXPECT_TRUE(story->CanEditSelectionItems({{0, 20}}));  // not protected
  Protect();
  EXPECT_TRUE(story->CanEditSelectionItems({{2, 4}, {3, 6}}));
  // The refused item, 5 to 8, reaches past the permission's end at 6. It stands in the middle, so
  // looking at just the first or last item would give the wrong answer.
  EXPECT_FALSE(story->CanEditSelectionItems(Items{{2, 4}, {5, 8}, {3, 4}}));
  EXPECT_TRUE(story->CanEditRangeLength(2, 4));
  // The second argument is a length: 2 plus 4 ends at 6, exactly on the permission's end, while 2
  // plus 5 ends at 7 and is refused.
  EXPECT_FALSE(story->CanEditRangeLength(2, 5));
  EXPECT_TRUE(story->CanContainCompositeContent());
}

TEST_F(MarksFixture, TheSelectionsItemsAreCheckedAndMatchedAgainstPermissions) {
  story->ApplyDocumentPermission(2, 6, User(u"anna"));
  story->ApplyDocumentPermission(10, 14, User(u"bert"));
  model.GetAuthenticationOptions().SetUserName(u"anna");
  Selection& selection = *model.GetSelection();
  // Adds one more item to the selection, as a further selection gesture would; the items before it
  // stay. The selection takes ownership of the new item.
  const auto addGesture = [&](int32_t start, int32_t end) {
    auto item = std::make_unique<SelectionItem>(story);
    item->SetStart(start);
    item->SetEnd(end);
    selection.BeginMultiSelection(std::move(item));
  };
  selection.SetInterval(6, 2);  // backward: normalised 2..6
  addGesture(3, 5);
  ASSERT_EQ(selection.Items().Count(), 2);
  EXPECT_TRUE(story->CanEditSelection());  // not protected
  Protect();
  EXPECT_TRUE(story->CanEditSelection());
  // The current user has no grant for 10 to 14, so this single item turns the answer for the whole
  // selection.
  addGesture(11, 12);  // inside bert's range
  EXPECT_FALSE(story->CanEditSelection());

  const std::unique_ptr<OwnedRangePermissionMergedCollection> matching =
      story->ObtainRangePermissionsMatchSelection();
  // The first item has exactly the bounds 2 to 6 of this permission. The item 11 to 12 only lies
  // inside the other permission, which is not returned.
  ASSERT_EQ(matching->Count(), 1);
  EXPECT_EQ(matching->GetItem(0)->UserName(), u"anna");
  EXPECT_NE(matching->GetItem(0), story->RangePermissions().GetItem(0));  // a clone
  const std::unique_ptr<RangePermissionCollection> containing =
      story->ObtainRangePermissionsWithSelectionInside();
  // Results are gathered per item without removing duplicates: the permission 2 to 6 contains both
  // 2 to 6 and 3 to 5 and appears twice. The current user's name does not filter here.
  ASSERT_EQ(containing->Count(), 3);  // anna's for the first two items, bert's for the third
  EXPECT_EQ(containing->GetItem(2)->UserName(), u"bert");
}

TEST_F(MarksFixture, CommentsAndCustomMarksAreNotProvided) {
  // Each call is wrapped on its own, so one that throws does not keep the others from being tried.
  const std::vector<std::function<void()>> calls = {
      [&] { story->CreateComment(0, 1, u"c"); },
      [&] { story->CreateCommentCore(0, 1, u"c", u"1", u"a", 0, 0, u"", nullptr); },
      [&] { story->DeleteComment(0); },
      [&] { story->DeleteCommentCore(0); },
      [&] { story->GetEntireComments(0, 1); },
      [&] { story->CreateCustomMark(0, nullptr); },
      [&] { story->CreateCustomMarkCore(0, nullptr); },
      [&] { story->InsertCustomMark(0, nullptr); },
      [&] { story->DeleteCustomMark(0); },
      [&] { story->DeleteCustomMarkCore(0); },
      [&] { story->GetFieldsInsideInterval(0, 1); },
      [&] { story->GetPlainText2(0, 1); },
      [&] { story->GetPlainText2(At(0), At(1)); },
  };
  const int32_t steps = HistoryCount();
  for (size_t i = 0; i < calls.size(); ++i) {
    try {
      calls[i]();
      // Reached only when the call returns normally. The failure is not fatal, so the loop goes on
      // and reports every such call by its index.
      ADD_FAILURE() << "no error from call " << i;
    } catch (const core::NotImplementedException& e) {
      EXPECT_EQ(e.Message(), u"Not implemented") << i;
    }
  }
  // The calls must throw before they record anything, or undo would meet a step for an operation
  // that never took place.
  EXPECT_EQ(HistoryCount(), steps);
}

TEST_F(MarksFixture, PlainTextBeginsWithTheListNumberOnlyAtAParagraphStart) {
  model.AppendParagraphs(story, {u"!", u"second", u"third"});
  model.AbstractNumberingLists().Add(std::make_unique<AbstractNumberingList>(&model));
  model.NumberingLists().Add(std::make_unique<NumberingList>(&model, 9, 0));
  story->AddParagraphToList(1, 0, 0);
  story->AddParagraphToList(2, 0, 0);
  Type(3, u"ABC");  // a run of its own in the first paragraph: "012ABC3456789abcdefghij"
  // Read after the typing above, which moves the later paragraphs three positions on.
  const int32_t second = story->Paragraphs().GetItem(1)->LogPosition();
  const int32_t third = story->Paragraphs().GetItem(2)->LogPosition();
  struct Case {
    int32_t Start, End;
    String Expected;
  };
  const Case cases[] = {
      {4, 6, u"BC"},                           // one run
      {1, 7, u"12ABC3"},                       // three runs
      {second, second + 7, u"1.second\r\n"},   // a numbered paragraph from its start
      {second, second + 3, u"sec"},            // ... but inside one run: its text only
      {second + 1, second + 3, u"ec"},         // from its middle
      {second + 4, third + 2, u"nd\r\n2.th"},  // across its end into the next item
      {6, 6, u""},                             // empty
      {7, 3, u""},                             // reversed
  };
  for (const Case& c : cases)
    EXPECT_EQ(story->GetPlainText(At(c.Start), At(c.End)), c.Expected) << c.Start << "-" << c.End;

  // Filtered: no list numbers, refused runs left out.
  const int32_t abcRun = At(3).RunIndex;
  // Compares run indexes, so it holds only while no run is inserted or removed before the "ABC"
  // run.
  const auto notAbc = [&](int32_t run) { return run != abcRun; };
  // The interval covers "12", "ABC" and "3"; dropping the middle run joins the rest without a gap.
  EXPECT_EQ(story->GetFilteredPlainText(At(1), At(7), notAbc), u"123");
  EXPECT_EQ(story->GetFilteredPlainText(At(4), At(6), notAbc), u"");
  EXPECT_EQ(story->GetFilteredPlainText(At(second), At(second + 3), notAbc), u"sec");
}

TEST(PieceTableMarksTest, FieldsAreFoundByTheirCodeAndByTheirRuns) {
  FullModel model;
  PieceTable* story = model.Main();
  model.AppendParagraphs(story, {u"TOCres PAGE  toc \\o"});
  // From the last to the first, so the positions before stay as they are.
  Field* lower = story->CreateField(11, 8);                   // {  toc \o}›
  // Start and length again: 7 and 4 cover "PAGE". The fields created so far lie behind it, so
  // their marks have not moved this position.
  Field* page = story->CreateField(7, 4);                     // {PAGE}›
  Field* toc = story->CreateFieldWithResult(0, 3, false, 3);  // {TOC}res›
  ASSERT_EQ(story->Fields().Count(), 3);
  EXPECT_EQ(story->GetFieldToken(*toc)->Value(), u"TOC");
  EXPECT_EQ(story->GetFieldToken(*page)->Value(), u"PAGE");
  EXPECT_EQ(story->GetFieldToken(*page)->Kind(), TokenKind::FieldName);
  EXPECT_EQ(story->GetFieldToken(*lower)->Value(), u"TOC");  // the type word upper-cased
  EXPECT_FALSE(story->IsTocField(*page));
  // The fields come back in story order, although the lower one was created first.
  EXPECT_EQ(story->GetTocFields(), (std::vector<Field*>{toc, lower}));

  // Whole fields of a run interval; the walk stops at the first field reaching beyond it.
  EXPECT_EQ(story->GetEntireFieldsFromInterval(0, story->Runs().Count()).size(), 3u);
  // The end index is inclusive here: an interval ending on the field's own last run still contains
  // the whole field.
  EXPECT_EQ(story->GetEntireFieldsFromInterval(0, toc->LastRunIndex()), (std::vector<Field*>{toc}));
  // Starting one run inside the first field leaves that field incomplete, so it is skipped and the
  // two behind it are returned.
  EXPECT_EQ(story->GetEntireFieldsFromInterval(toc->FirstRunIndex() + 1, story->Runs().Count()),
            (std::vector<Field*>{page, lower}));

  // Without a calculator the result is the empty value for a normal update.
  story->DocumentModel()->RemoveService<IFieldCalculatorService>();
  std::unique_ptr<CalculateFieldResult> result =
      story->CalculateFieldResult(*toc, MailMergeDataMode::None, UpdateFieldOperationType::Normal);
  EXPECT_TRUE(result->Value().IsNull());
  EXPECT_EQ(result->UpdateType(), UpdateFieldOperationTypes{UpdateFieldOperationType::Normal});
}

TEST_F(MarksFixture, RejectingEveryFieldLeavesOnlyTheirResults) {
  Field* outer = story->CreateFieldWithResult(0, 2, false, 8);  // {01}23456789›
  // Positions now count the outer field's marks: "{" is at 0 and "}" at 3, so "3" stands at 5. The
  // nested code is therefore "3" and its result "45".
  story->CreateFieldWithResult(5, 6, false, 2);                 // nested in the result
  ASSERT_EQ(story->Fields().Count(), 2);
  static_cast<void>(outer);
  // A false answer replaces the field by its result. The outer field loses "01" and the nested one
  // "3", which leaves "2", "45" and "6789" followed by the letters.
  story->ProcessFieldsRecursive(nullptr, [](const Field&) { return false; });
  EXPECT_EQ(story->Fields().Count(), 0);
  EXPECT_EQ(FullModel::Text(*story), u"2456789abcdefghij");
}

TEST_F(MarksFixture, TheSpellCheckerSkipsRunsWithoutProofing) {
  Type(5, u"xx");  // runs: "01234" "xx" "56789abcdefghij"
  story->Runs().GetItem(At(0).RunIndex)->SetNoProof(true);
  // A range within one run is judged by that run alone.
  EXPECT_FALSE(story->ShouldCheckWord(At(0), At(3)));  // one run, not proofed
  EXPECT_TRUE(story->ShouldCheckWord(At(0), At(10)));  // a proofed run in between
  EXPECT_TRUE(story->ShouldCheckWord(At(5), At(6)));
  story->Runs().GetItem(At(5).RunIndex)->SetNoProof(true);
  // The first two runs are now both excluded. The run holding position 10 is still proofed, yet
  // the answer is no.
  EXPECT_FALSE(story->ShouldCheckWord(At(0), At(10)));  // the end run does not count
  EXPECT_FALSE(story->GetLanguageInfo(At(0), At(3)).LanguageId.has_value());
}

TEST_F(MarksFixture, OtherQueriesOverTheRuns) {
  RunInfo sameRun(story);
  // Both ends lie in the same run, the smallest interval the picture query can get.
  sameRun.Start = At(1);
  sameRun.End = At(3);
  EXPECT_FALSE(story->HasInlinePicture(sameRun));
  EXPECT_TRUE(story->GetFloatingObjectList().empty());

  std::vector<CustomPieceTable*> stories;
  // Both calls fill the same list, so a story added by each of them would show up twice; one entry
  // is expected.
  story->AddPieceTables(stories, false);
  story->AddPieceTables(stories, true);
  EXPECT_EQ(stories, (std::vector<CustomPieceTable*>{story}));

  // The return value is the path of a file that the call has written, so the test has to read the
  // file and delete it afterwards.
  const String file = story->GetDebugVisualizerData();
  ASSERT_FALSE(file.empty());
  const std::filesystem::path path(core::U8(file));
  EXPECT_EQ(path.filename().string().size(), 32u);
  std::ifstream in(path);
  // The extra parentheses around the first iterator are needed: without them the line would
  // declare a function instead of reading the file into a string.
  const std::string dump((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(dump.find("0123456789abcdefghij"), std::string::npos);
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace qv::wp
