// Bookmarks and hyperlinks through the document interface: names trimmed and unique in the
// story they go into, looked up in any ASCII case, removed by the object and not by a name
// that differs only in case, selected only in the active story; hyperlink setters that
// change one value of the target each, lists of a range, and objects used after removal.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "wordprocessor/api/native_bookmarks.h"
#include "wordprocessor/api/native_document.h"
#include "wordprocessor/api/native_document_position.h"
#include "wordprocessor/api/native_hyperlinks.h"
#include "wordprocessor/api/tests/api_test_support.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/floating/text_box_content_type.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/selection.h"

namespace qv::wp {
namespace {

constexpr char kTaken[] = "Bookmark with that name already exists in the document";

// "aaa bbb ccc ddd" and a second paragraph "eee".
class ApiBookmarksHyperlinksFixture : public ::testing::Test {
 protected:
  ApiBookmarksHyperlinksFixture()
      : model(DocumentModel::CreateNew()),
        story(static_cast<PieceTable*>(model->MainPart())),
        document(story, RichTextDocumentUnit::Inch) {
    story->InsertPlainText(0, u"aaa bbb ccc ddd\reee");
    model->History()->Clear();
  }
  std::shared_ptr<NativeDocumentRange> Range(int32_t start, int32_t length) {
    return document.CreateRange(start, length);
  }
  static int32_t Start(const std::shared_ptr<NativeDocumentRange>& range) {
    return range->NormalizedStart().LogPosition();
  }
  std::vector<std::string> Names(const IRichTextReadOnlyBookmarkCollection& list) {
    std::vector<std::string> names;
    for (int32_t i = 0; i < list.Count(); ++i) names.push_back(core::U8(list.GetItem(i)->Name()));
    return names;
  }
  std::unique_ptr<DocumentModel> model;
  PieceTable* story;
  NativeDocument document;
};

TEST_F(ApiBookmarksHyperlinksFixture, BookmarkNamesAreTrimmedAndUniqueInTheirStory) {
  NativeBookmarkCollection& bookmarks = *document.Bookmarks();
  ASSERT_TRUE(bookmarks.Create(*Range(8, 3), u"Intro"));
  struct Case {
    const char16_t* name;
    int32_t start;
    std::string stored;  // or the error
  };
  const Case cases[] = {
      {u" Intro ", 0, kTaken},      // trimmed before the test
      {u"\t\r\nIntro", 4, kTaken},  // every character below U+0021 goes
      {u"  Outro\t", 0, "Outro"},   // stored trimmed
      {u"intro", 4, "intro"},       // the story tells names apart by case
      {u"Outro", 12, kTaken},       // the trimmed one is found
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(core::U8(c.name));
    std::shared_ptr<IRichTextBookmark> made;
    const std::string error =
        ErrorText([&] { made = bookmarks.Create(*Range(c.start, 3), c.name); });
    if (error != "no error") {
      EXPECT_EQ(error, c.stored);
    } else {
      ASSERT_TRUE(made);
      EXPECT_EQ(core::U8(made->Name()), c.stored);
      EXPECT_EQ(Start(made->Range()), c.start);
    }
  }
  EXPECT_EQ(bookmarks.Count(), 3);
  // The same names are free in another story.
  PieceTable* box = TextBoxContentType::Create(model.get())->GetPieceTable();
  NativeSubDocument boxDocument(box, RichTextDocumentUnit::Inch);
  box->InsertPlainText(0, u"box text");
  EXPECT_TRUE(boxDocument.Bookmarks()->Create(*boxDocument.CreateRange(0, 3), u"Intro"));

  // With the box's story active, the main story still refuses its own names.
  model->SetActivePieceTable(box);
  ASSERT_EQ(model->GetActivePieceTableCore(), box);
  EXPECT_EQ(ErrorText([&] { bookmarks.Create(*Range(0, 2), u"Outro"); }), kTaken);
  EXPECT_EQ(bookmarks.Count(), 3);
  EXPECT_EQ(boxDocument.Bookmarks()->Count(), 1);
}

TEST_F(ApiBookmarksHyperlinksFixture, LookupIgnoresCaseAndRemovalTakesTheGivenBookmark) {
  NativeBookmarkCollection& bookmarks = *document.Bookmarks();
  auto upper = bookmarks.Create(*Range(0, 3), u"Intro");
  auto lower = bookmarks.Create(*Range(8, 3), u"intro");
  auto other = bookmarks.Create(*Range(4, 3), u"Other");
  // The first in list order, whatever the case asked for; the index follows new bookmarks.
  for (const char16_t* name : {u"intro", u"INTRO", u"iNtRo"})
    EXPECT_EQ(bookmarks.GetByName(name), upper);
  EXPECT_EQ(bookmarks.GetByName(u"oTHER"), other);
  EXPECT_EQ(bookmarks.GetByName(u"Intro "), nullptr);
  EXPECT_EQ(bookmarks.GetByName(u"none"), nullptr);

  bookmarks.Remove(lower);
  EXPECT_EQ(Names(bookmarks), (std::vector<std::string>{"Intro", "Other"}));
  EXPECT_EQ(bookmarks.GetByName(u"INTRO"), upper);
  for (const auto& use : std::vector<std::function<void()>>{
           [&] { lower->Name(); }, [&] { lower->Range(); }, [&] { bookmarks.Remove(lower); }})
    EXPECT_EQ(ErrorText(use), "Error: using deleted bookmark");
  EXPECT_EQ(bookmarks.Count(), 2);

  // One of another story removes nothing here, though a bookmark here has its name.
  PieceTable* box = TextBoxContentType::Create(model.get())->GetPieceTable();
  NativeSubDocument boxDocument(box, RichTextDocumentUnit::Inch);
  box->InsertPlainText(0, u"box text");
  auto boxed = boxDocument.Bookmarks()->Create(*boxDocument.CreateRange(0, 3), u"Intro");
  bookmarks.Remove(boxed);
  EXPECT_EQ(bookmarks.Count(), 2);
  EXPECT_EQ(boxDocument.Bookmarks()->Count(), 1);
  EXPECT_EQ(boxed->Name(), u"Intro");

  bookmarks.Remove(upper);
  EXPECT_EQ(bookmarks.GetByName(u"intro"), nullptr);
  model->Undo();
  ASSERT_TRUE(bookmarks.GetByName(u"intro"));
  EXPECT_EQ(bookmarks.GetByName(u"intro")->Name(), u"Intro");
}

TEST_F(ApiBookmarksHyperlinksFixture, BookmarksOfARangeAreTheSameObjectsDetached) {
  NativeBookmarkCollection& bookmarks = *document.Bookmarks();
  bookmarks.Create(*Range(0, 3), u"a");
  auto b = bookmarks.Create(*Range(4, 3), u"b");
  bookmarks.Create(*Range(8, 7), u"c");
  struct Case {
    int32_t start, length;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {5, 0, {}},     // an empty range holds nothing
      {4, 4, {"b"}},  // starts inside count, the end is outside
      {1, 7, {"b"}},  // "a" starts before the range
      {0, 19, {"a", "b", "c"}},
      {9, 10, {}},  // inside "c" but after its start
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    EXPECT_EQ(Names(*bookmarks.Get(*Range(c.start, c.length))), c.names);
  }
  auto list = bookmarks.Get(*Range(4, 4));
  EXPECT_EQ(list->GetItem(0), b);
  // Detached: a new bookmark in the range is not added; a narrower Get of the list works.
  bookmarks.Create(*Range(5, 1), u"d");
  EXPECT_EQ(list->Count(), 1);
  EXPECT_EQ(list->Get(*Range(0, 4))->Count(), 0);
  EXPECT_EQ(list->Get(*Range(4, 1))->GetItem(0), b);
  EXPECT_EQ(Names(*bookmarks.Get(*Range(4, 4))), (std::vector<std::string>{"b", "d"}));
}

TEST_F(ApiBookmarksHyperlinksFixture, ABookmarkIsSelectedOnlyInTheActiveStory) {
  auto b = document.Bookmarks()->Create(*Range(4, 3), u"b");
  document.SelectBookmark(b);
  EXPECT_EQ(model->GetSelection()->NormalizedStart(), 4);
  EXPECT_EQ(model->GetSelection()->NormalizedEnd(), 7);

  PieceTable* box = TextBoxContentType::Create(model.get())->GetPieceTable();
  NativeSubDocument boxDocument(box, RichTextDocumentUnit::Inch);
  box->InsertPlainText(0, u"box text");
  auto boxed = boxDocument.Bookmarks()->Create(*boxDocument.CreateRange(4, 4), u"boxed");
  EXPECT_EQ(ErrorText([&] { boxDocument.Bookmarks()->Select(boxed); }),
            "Cannot select a bookmark of inactive SubDocument.");
  EXPECT_EQ(model->GetSelection()->NormalizedStart(), 4);
}

TEST_F(ApiBookmarksHyperlinksFixture, EachHyperlinkSetterChangesOneValue) {
  NativeHyperlinkCollection& hyperlinks = *document.Hyperlinks();
  auto link = hyperlinks.Create(*Range(8, 3));
  ASSERT_TRUE(link);
  link->SetNavigateUri(u"http://example.org/a");
  link->SetAnchor(u"part");
  link->SetTarget(u"_blank");
  link->SetToolTip(u"old tip");
  const auto values = [&] {
    return std::vector<std::string>{core::U8(link->NavigateUri()), core::U8(link->Anchor()),
                                    core::U8(link->Target()), core::U8(link->ToolTip()),
                                    link->Visited() ? "visited" : "new"};
  };
  const std::vector<std::string> before = values();
  EXPECT_EQ(before,
            (std::vector<std::string>{"http://example.org/a", "part", "_blank", "old tip", "new"}));
  struct Case {
    std::function<void()> set;
    size_t changed;
    std::string value;
  };
  const Case cases[] = {
      {[&] { link->SetNavigateUri(u"http://example.org/b"); }, 0, "http://example.org/b"},
      {[&] { link->SetAnchor(u"other"); }, 1, "other"},
      {[&] { link->SetTarget(u"frame"); }, 2, "frame"},
      {[&] { link->SetToolTip(u"a \"quoted\" tip"); }, 3, "a \"quoted\" tip"},
      {[&] { link->SetVisited(true); }, 4, "visited"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.changed);
    c.set();
    std::vector<std::string> expected = before;
    expected[c.changed] = c.value;
    EXPECT_EQ(values(), expected);
    // The same object and one undo step.
    EXPECT_EQ(hyperlinks.GetItem(0), link);
    model->Undo();
    EXPECT_EQ(values(), before);
  }
}

TEST_F(ApiBookmarksHyperlinksFixture, HyperlinksOfARangeAndUseAfterRemoval) {
  NativeHyperlinkCollection& hyperlinks = *document.Hyperlinks();
  auto first = hyperlinks.Create(*Range(0, 3));
  first->SetToolTip(u"first");
  const int32_t secondAt = document.Range()->Length() - 3;
  auto second = hyperlinks.Create(*Range(secondAt, 3));
  second->SetToolTip(u"second");
  EXPECT_EQ(hyperlinks.Get(*Range(secondAt, 0))->Count(), 0);
  auto all = hyperlinks.Get(*document.Range());
  ASSERT_EQ(all->Count(), 2);
  // New objects over the same hyperlinks.
  EXPECT_NE(all->GetItem(0), first);
  EXPECT_EQ(all->GetItem(0)->ToolTip(), u"first");
  EXPECT_EQ(all->GetItem(1)->ToolTip(), u"second");
  auto tail = hyperlinks.Get(*Range(Start(second->Range()), 1));
  ASSERT_EQ(tail->Count(), 1);
  EXPECT_EQ(tail->GetItem(0)->ToolTip(), u"second");
  EXPECT_EQ(all->Get(*Range(Start(second->Range()), 1))->GetItem(0), all->GetItem(1));

  // Found by field index after the first one went.
  hyperlinks.Remove(first);
  std::shared_ptr<IRichTextHyperlink> found;
  ASSERT_TRUE(hyperlinks.FindHyperlink(0, found));
  EXPECT_EQ(found, second);
  EXPECT_FALSE(hyperlinks.FindHyperlink(1, found));
  for (const auto& use : std::vector<std::function<void()>>{
           [&] { first->ToolTip(); }, [&] { first->Range(); }, [&] { first->SetToolTip(u"x"); },
           [&] { first->SetVisited(true); }, [&] { hyperlinks.Remove(first); }})
    EXPECT_EQ(ErrorText(use), "Error: using deleted hyperlink");
  // The object a list made goes invalid with the hyperlink too.
  EXPECT_EQ(ErrorText([&] { all->GetItem(0)->ToolTip(); }), "Error: using deleted hyperlink");
  EXPECT_EQ(hyperlinks.Get(*document.Range())->Count(), 1);
}

}  // namespace
}  // namespace qv::wp
