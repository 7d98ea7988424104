// The sub-document's mirrors of its story's paragraphs, fields, bookmarks, hyperlinks and
// tables: one slot per model item kept at the item's index through inserts, removals and
// undo, an object made only when asked for, events of other stories ignored, objects of a
// rebuilt document left behind invalid; the empty shape and image walks and the insertions
// that go through the collections.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/exception.h"
#include "wordprocessor/api/mirror_sequence.h"
#include "wordprocessor/api/native_bookmarks.h"
#include "wordprocessor/api/native_document.h"
#include "wordprocessor/api/native_document_position.h"
#include "wordprocessor/api/native_fields.h"
#include "wordprocessor/api/native_hyperlinks.h"
#include "wordprocessor/api/native_images.h"
#include "wordprocessor/api/native_selections.h"
#include "wordprocessor/api/native_shapes.h"
#include "wordprocessor/api/native_tables.h"
#include "wordprocessor/api/paragraphs.h"
#include "wordprocessor/api/sections.h"
#include "wordprocessor/api/tests/api_test_support.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/floating/text_box_content_type.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/internal_api.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/model/tables/table.h"

namespace qv::wp {
namespace {

// "aaa bbb ccc ddd" and a second paragraph "eee".
constexpr int32_t kBbb = 4;
// Position of the first letter in the starting text. It stops being true as soon as something is
// inserted before it, so later checks add the shift.
constexpr int32_t kCcc = 8;
// Tests change the story through the model as well as through the document, since the mirrors must
// follow both. The story pointer is the model's own main part.
class ApiMirrorsFixture : public ::testing::Test {
 protected:
  ApiMirrorsFixture()
      : model(DocumentModel::CreateNew()),
        story(static_cast<PieceTable*>(model->MainPart())),
        document(story, RichTextDocumentUnit::Inch) {
    // The text is typed straight into the story while the document already exists, so its mirrors
    // learn of it by events. Clearing the history keeps the undos of a test from reaching this
    // text.
    story->InsertPlainText(0, u"aaa bbb ccc ddd\reee");
    model->History()->Clear();
  }
  // The position is tied to the fixture's document. The interface refuses positions that belong to
  // another one, so tests of that refusal build theirs by hand.
  std::unique_ptr<NativeDocumentPosition> At(int32_t logPosition) {
    return std::make_unique<NativeDocumentPosition>(
        &document, DocumentModelPosition::FromLogPosition(story, logPosition));
  }
  std::unique_ptr<NativeDocumentRange> Range(int32_t start, int32_t end) {
    return std::make_unique<NativeDocumentRange>(
        &document, DocumentModelPosition::FromLogPosition(story, start),
        DocumentModelPosition::FromLogPosition(story, end));
  }
  static int32_t Start(const std::shared_ptr<NativeDocumentRange>& range) {
    return range->NormalizedStart().LogPosition();
  }
  std::unique_ptr<DocumentModel> model;
  PieceTable* story;
  NativeDocument document;
};

TEST_F(ApiMirrorsFixture, LoadingMakesNoObjectsAndEventsOnEmptySlotsMarkNothing) {
  // The counter shows it at any size; the model's own load of a larger text only takes
  // longer under the sanitizers.
  core::String text;
  // Each paragraph is two positions long, the letter and its mark, so paragraph n starts at 2n.
  for (int32_t i = 0; i < 10000; ++i) text += u"p\r";
  model->InternalAPI()->SetText(text);
  // Must be fetched after the text is set: setting it rebuilds the document's collections, and a
  // reference taken earlier would be to an old one.
  NativeParagraphCollection& paragraphs = *document.Paragraphs();
  const int32_t count = story->Paragraphs().Count();
  ASSERT_EQ(paragraphs.Count(), count);
  // The slots exist and are counted, but no object has been made for them. Loading must stay free
  // of a cost per paragraph.
  EXPECT_EQ(paragraphs.MadeCount(), 0);

  auto last = paragraphs.GetItem(count - 1);
  // The first request makes the object and its slot keeps it, so a second one gives the same
  // object and the number made stays at 1.
  EXPECT_EQ(paragraphs.GetItem(count - 1), last);
  EXPECT_EQ(paragraphs.MadeCount(), 1);
  // Paragraphs 10 and 11 go, one removed and one merged, both with empty slots.
  story->DeleteContent(20, 4, false);
  // Positions 20 to 24 are paragraphs 10 and 11. Removing their empty slots must not create
  // objects just to mark them as removed.
  EXPECT_EQ(paragraphs.MadeCount(), 1);
  EXPECT_TRUE(dynamic_cast<NativeParagraph&>(*last).IsValid());
  // Two slots before it have gone, so the object is found at count - 3. Its index must agree with
  // the slot, and the new paragraph at the start moves it on to count - 2.
  EXPECT_EQ(paragraphs.GetItem(count - 3), last);
  EXPECT_EQ(last->Index(), count - 3);
  story->InsertParagraph(0);
  EXPECT_EQ(paragraphs.GetItem(count - 2), last);
  EXPECT_EQ(paragraphs.MadeCount(), 1);
}

TEST_F(ApiMirrorsFixture, FieldSlotsFollowInsertsRemovalsAndUndo) {
  NativeFieldCollection& fields = *document.Fields();
  EXPECT_EQ(fields.Count(), 0);
  story->CreateField(kBbb, 3);
  ASSERT_EQ(fields.Count(), 1);
  // The field was made in the model, so the mirror has a slot for it and no object until the next
  // line asks for one.
  EXPECT_EQ(fields.MadeCount(), 0);
  auto bbb = fields.GetItem(0);
  // Code start mark, "bbb", code end mark, an empty result and its end mark.
  EXPECT_EQ(bbb->Range()->Length(), 6);
  EXPECT_EQ(bbb->CodeRange()->Length(), 3);
  EXPECT_EQ(Start(bbb->CodeRange()), Start(bbb->Range()) + 1);
  EXPECT_EQ(bbb->ResultRange()->Length(), 0);
  // The start mark, three letters and the code end mark come first: 1 + 3 + 1 = 5. The result end
  // mark is then the sixth and last position.
  EXPECT_EQ(Start(bbb->ResultRange()), Start(bbb->Range()) + 5);

  story->CreateField(0, 3);  // "aaa", before it
  ASSERT_EQ(fields.Count(), 2);
  // The new field took index 0 and moved the existing slot up together with its object, so the
  // reference held by the test still means the same field.
  EXPECT_EQ(fields.GetItem(1), bbb);
  EXPECT_EQ(fields.Item(0)->ModelField(), story->Fields().GetItem(0));
  // Asked for before the undo, so there is an object that the undo has to mark as invalid.
  auto aaa = fields.GetItem(0);
  model->Undo();
  ASSERT_EQ(fields.Count(), 1);
  EXPECT_EQ(fields.GetItem(0), bbb);
  EXPECT_EQ(ErrorText([&] { aaa->Range(); }), "Error: using field paragraph");

  const int32_t from = Start(bbb->Range());
  // Six positions are the whole field with its marks, so the field itself is removed and not just
  // its code.
  story->DeleteContent(from, 6, false);
  EXPECT_EQ(fields.Count(), 0);
  EXPECT_EQ(ErrorText([&] { bbb->Locked(); }), "Error: using field paragraph");
  model->Undo();
  ASSERT_EQ(fields.Count(), 1);
  // Undo brings the field back with a slot that starts empty, so asking again makes a new object.
  // The old one stays invalid for good, and callers have to fetch the field again.
  EXPECT_NE(fields.GetItem(0), bbb);
  EXPECT_EQ(Start(fields.GetItem(0)->Range()), from);
}

TEST_F(ApiMirrorsFixture, BookmarksAreTrimmedUniqueFoundByNameAndFollowTheStory) {
  NativeBookmarkCollection& bookmarks = *document.Bookmarks();
  // White space at both ends of the name is dropped, a tab as well as spaces, before the bookmark
  // is stored.
  auto ccc = bookmarks.Create(*Range(kCcc, kCcc + 3), u"  ccc\t");
  ASSERT_TRUE(ccc);
  EXPECT_EQ(ccc->Name(), u"ccc");
  EXPECT_EQ(Start(ccc->Range()), kCcc);
  // The name is compared with those already in the document, and a duplicate raises an error
  // before anything is added.
  EXPECT_EQ(ErrorText([&] { bookmarks.Create(*At(0), 1, u"ccc"); }),
            "Bookmark with that name already exists in the document");
  // The lookup ignores case. A name that isn't found gives null and no error.
  EXPECT_EQ(bookmarks.GetByName(u"CcC"), ccc);
  EXPECT_EQ(bookmarks.GetByName(u"none"), nullptr);

  auto aaa = bookmarks.Create(*At(0), 3, u"aaa");
  ASSERT_EQ(bookmarks.Count(), 2);
  // The list is ordered by place in the story and not by time of creation: the bookmark at 0 goes
  // in front of the older one at 8.
  EXPECT_EQ(bookmarks.GetItem(0), aaa);
  EXPECT_EQ(bookmarks.GetItem(1), ccc);
  // Text typed before the bookmark moves it.
  story->InsertPlainText(0, u"xx");
  EXPECT_EQ(Start(ccc->Range()), kCcc + 2);

  bookmarks.Remove(aaa);
  ASSERT_EQ(bookmarks.Count(), 1);
  EXPECT_EQ(bookmarks.GetItem(0), ccc);
  EXPECT_EQ(ErrorText([&] { aaa->Name(); }), "Error: using deleted bookmark");
  model->Undo();
  ASSERT_EQ(bookmarks.Count(), 2);
  EXPECT_EQ(bookmarks.GetItem(0)->Name(), u"aaa");
  // The name is back but the object isn't the old one, which stays invalid. The other bookmark was
  // not removed and keeps its object through the removal and the undo.
  EXPECT_NE(bookmarks.GetItem(0), aaa);
  EXPECT_EQ(bookmarks.GetItem(1), ccc);
}

TEST_F(ApiMirrorsFixture, HyperlinksKeepTheirFieldsAsFieldsComeAndGo) {
  NativeHyperlinkCollection& hyperlinks = *document.Hyperlinks();
  auto link = hyperlinks.Create(*Range(kCcc, kCcc + 3));
  ASSERT_TRUE(link);
  ASSERT_EQ(hyperlinks.Count(), 1);
  EXPECT_EQ(hyperlinks.GetItem(0), link);
  EXPECT_EQ(link->NavigateUri(), u"");
  // Measured instead of written as a number, because making the hyperlink puts a field around the
  // text, and the later checks only need how far it moves.
  const int32_t linkStart = Start(link->Range());
  EXPECT_LE(linkStart, kCcc);

  // A field before the hyperlink moves its field index on.
  story->CreateField(0, 3);
  // The model finds hyperlinks by the index of their field. A new field in front takes index 0, so
  // the key must go from 0 to 1 or the hyperlink would be looked up under the wrong field.
  EXPECT_EQ(story->HyperlinkInfos().Keys().front(), 1);
  std::shared_ptr<IRichTextHyperlink> found;
  EXPECT_FALSE(hyperlinks.FindHyperlink(0, found));
  ASSERT_TRUE(hyperlinks.FindHyperlink(1, found));
  EXPECT_EQ(found, link);
  // The new field adds three marks before the link and leaves the letters as they were.
  EXPECT_EQ(Start(link->Range()), linkStart + 3);
  // The hyperlink's field is the field mirror's object.
  EXPECT_EQ(document.Fields()->MadeCount(), 1);
  model->Undo();
  // With the field in front undone, the key is 0 again. The hyperlink itself was untouched, so its
  // object is the same one.
  ASSERT_TRUE(hyperlinks.FindHyperlink(0, found));
  EXPECT_EQ(found, link);

  hyperlinks.Remove(link);
  EXPECT_EQ(hyperlinks.Count(), 0);
  EXPECT_EQ(ErrorText([&] { link->Range(); }), "Error: using deleted hyperlink");
  model->Undo();
  ASSERT_EQ(hyperlinks.Count(), 1);
  // The restored hyperlink gets a new object at the old place. The removed object goes on raising
  // its error.
  EXPECT_NE(hyperlinks.GetItem(0), link);
  EXPECT_EQ(Start(hyperlinks.GetItem(0)->Range()), linkStart);
}

TEST_F(ApiMirrorsFixture, TableSlotsFollowTheModelsNumbering) {
  NativeTableCollection& tables = *document.Tables();
  // In the middle of "aaa bbb ...": the paragraph is split there.
  auto first =
      document.InsertTable(*At(4), 3, 2, RichTextAutoFitBehaviorType::AutoFitToContents, 0);
  ASSERT_EQ(tables.Count(), 1);
  EXPECT_EQ(tables.GetItem(0), first);
  // The interface type doesn't show the model's table or the validity flag. The plain pointer
  // stays good after the undo because the shared pointer above still holds the object.
  auto* native = dynamic_cast<NativeTable*>(first.get());
  EXPECT_EQ(native->ModelTable(), story->Tables().Items(0));
  EXPECT_EQ(native->ModelTable()->Rows().Count(), 3);
  // After "aaa " and the mark that split it.
  EXPECT_EQ(Start(first->Range()), 5);
  // Three rows of two empty cells hold one paragraph mark per cell, six positions in total.
  EXPECT_EQ(first->Range()->Length(), 6);

  // A table before it: the model numbers the new one after the existing ones.
  auto second =
      document.InsertTable(*At(0), 1, 1, RichTextAutoFitBehaviorType::FixedColumnWidth, 1);
  ASSERT_EQ(tables.Count(), 2);
  // Unlike bookmarks, tables aren't ordered by their place in the text: the slot index must equal
  // the model's number, so the older table stays at 0 although the new one stands before it.
  EXPECT_EQ(tables.GetItem(0), first);
  EXPECT_EQ(dynamic_cast<NativeTable&>(*second).ModelTable(), story->Tables().Items(1));

  model->Undo();
  // One undo takes back one whole table insertion, including the splitting of the paragraph and
  // the filling of cells.
  ASSERT_EQ(tables.Count(), 1);
  EXPECT_EQ(tables.GetItem(0), first);
  EXPECT_EQ(ErrorText([&] { second->Range(); }), "Error: using deleted table");
  model->Undo();
  EXPECT_EQ(tables.Count(), 0);
  // The last table is gone from the story, but its object still exists and can be asked whether it
  // is valid.
  EXPECT_FALSE(native->IsValid());
  model->Redo();
  ASSERT_EQ(tables.Count(), 1);
  // Redo restores a table but not the object for it, the same rule as for undo.
  EXPECT_NE(tables.GetItem(0), first);

  // A refused table changes nothing and leaves no update open.
  EXPECT_EQ(ErrorText([&] {
              // The row count of zero is refused by an error. The check after it matters because
              // an update left open would hold back later changes to the document.
              document.InsertTable(*At(0), 0, 2, RichTextAutoFitBehaviorType::AutoFitToWindow, 0);
            }),
            "Argument 'ARowCount' must not be nil");
  EXPECT_EQ(tables.Count(), 1);
  EXPECT_FALSE(model->IsUpdateLocked());
}

TEST_F(ApiMirrorsFixture, EventsOfAnotherStoryAreIgnored) {
  PieceTable* box = TextBoxContentType::Create(model.get())->GetPieceTable();
  // A second set of mirrors over the text box's story. Both stories belong to one model, so both
  // sets must pick out the changes that concern them.
  NativeSubDocument boxDocument(box, RichTextDocumentUnit::Inch);
  const int32_t paragraphs = document.Paragraphs()->Count();
  box->InsertPlainText(0, u"one\rtwo three");
  box->CreateField(0, 3);
  box->CreateBookmark(4, 3, u"boxed");
  box->InsertTable(0, 1, 1);
  // Every kind of item was just added to the text box, and the main document's counts must not
  // have moved. A mirror that missed the check would get a slot with no item behind it.
  EXPECT_EQ(document.Paragraphs()->Count(), paragraphs);
  EXPECT_EQ(document.Fields()->Count(), 0);
  EXPECT_EQ(document.Bookmarks()->Count(), 0);
  EXPECT_EQ(document.Tables()->Count(), 0);
  EXPECT_EQ(boxDocument.Paragraphs()->Count(), box->Paragraphs().Count());
  EXPECT_EQ(boxDocument.Fields()->Count(), 1);
  EXPECT_EQ(boxDocument.Bookmarks()->Count(), 1);
  EXPECT_EQ(boxDocument.Tables()->Count(), 1);
  // And the other way round.
  story->CreateField(0, 3);
  // The field added to the main story raises only the main document's count. The text box keeps
  // the one it had.
  EXPECT_EQ(boxDocument.Fields()->Count(), 1);
  EXPECT_EQ(document.Fields()->Count(), 1);
}

TEST_F(ApiMirrorsFixture, ARebuildLeavesOldObjectsInvalidOnDetachedCollections) {
  story->CreateField(0, 3);
  document.Bookmarks()->Create(*At(8), 2, u"kept");
  document.InsertTable(*At(0), 1, 1, RichTextAutoFitBehaviorType::AutoFitToContents, 0);
  // The shared pointer keeps this collection alive after the document has dropped it, which lets
  // the test look at it once it is detached.
  auto oldFields = document.Fields();
  // One object of each kind is requested now, since only objects that exist before the rebuild can
  // be found invalid after it.
  auto field = oldFields->GetItem(0);
  auto bookmark = document.Bookmarks()->GetItem(0);
  auto table = document.Tables()->GetItem(0);
  auto paragraph = document.Paragraphs()->GetItem(0);

  // Setting the text replaces the content as a whole. The document then builds new collections
  // instead of emptying the old ones item by item.
  model->InternalAPI()->SetText(u"new\rtext");
  EXPECT_NE(document.Fields(), oldFields);
  // The detached collection is left empty, so code still holding it finds no items that point into
  // the old content.
  EXPECT_EQ(oldFields->Count(), 0);
  EXPECT_EQ(document.Fields()->Count(), 0);
  EXPECT_EQ(document.Bookmarks()->Count(), 0);
  EXPECT_EQ(document.Tables()->Count(), 0);
  EXPECT_EQ(document.Paragraphs()->Count(), 2);
  EXPECT_EQ(ErrorText([&] { field->Range(); }), "Error: using field paragraph");
  EXPECT_EQ(ErrorText([&] { bookmark->Name(); }), "Error: using deleted bookmark");
  EXPECT_EQ(ErrorText([&] { table->Range(); }), "Error: using deleted table");
  EXPECT_EQ(ErrorText([&] { paragraph->Range(); }), "Error: using deleted paragraph");
  // The new mirrors follow the new content; the old ones hear nothing.
  story->CreateField(0, 3);
  // Only the collection now held by the document hears of the new field.
  EXPECT_EQ(document.Fields()->Count(), 1);
  EXPECT_EQ(oldFields->Count(), 0);
}

TEST_F(ApiMirrorsFixture, ShapesAndImagesAreEmptyWalksAndParagraphsInsertThroughTheStory) {
  EXPECT_EQ(document.Shapes()->Count(), 0);
  EXPECT_EQ(document.Images()->Count(), 0);
  EXPECT_EQ(document.Shapes()->GetItem(0), nullptr);
  EXPECT_EQ(document.GetShapes(Range(0, 5))->Count(), 0);
  // A missing range gives an empty list, not an error.
  EXPECT_EQ(document.GetImages(nullptr)->Count(), 0);
  EXPECT_EQ(document.InsertImage(*At(0), nullptr), nullptr);
  EXPECT_EQ(document.AppendImage(nullptr), nullptr);
  EXPECT_EQ(document.InsertPicture(*At(0), nullptr), nullptr);

  PieceTable* box = TextBoxContentType::Create(model.get())->GetPieceTable();
  NativeSubDocument boxDocument(box, RichTextDocumentUnit::Inch);
  // A position inside the text box, owned by the text box's sub-document, for the calls below that
  // must turn it away.
  const NativeDocumentPosition elsewhere(&boxDocument,
                                         DocumentModelPosition::FromLogPosition(box, 0));
  const char* other =
      "Error: specified document position or range belongs to other document or subdocument";
  // The graphic is null here too, and yet an error is raised: the owner of the position is checked
  // before the graphic, which alone would give a null answer.
  EXPECT_EQ(ErrorText([&] { document.InsertImage(elsewhere, nullptr); }), other);
  EXPECT_EQ(ErrorText([&] { document.InsertParagraph(elsewhere); }), other);
  EXPECT_EQ(ErrorText([&] {
              document.InsertTable(elsewhere, 1, 1, RichTextAutoFitBehaviorType::AutoFitToContents,
                                   0);
            }),
            other);
  // The table was refused before anything was inserted.
  EXPECT_EQ(story->Tables().Count(), 0);

  // The paragraph after the new mark; at the end the mark goes before the final one.
  EXPECT_EQ(document.InsertParagraph(*At(3))->Index(), 1);
  EXPECT_EQ(document.AppendParagraph()->Index(), story->Paragraphs().Count() - 1);
  document.Finalize();
  // The position would also be refused as foreign, but the message is about the document: its
  // validity is checked before the position's owner.
  EXPECT_EQ(ErrorText([&] { document.InsertParagraph(elsewhere); }),
            "Error: this document is no longer valid");
}

TEST_F(ApiMirrorsFixture, SelectionsJoinRefuseOverlapsAndKeepACaret) {
  NativeSelectionCollection selections(&document);
  Selection& selection = *model->GetSelection();
  // The interface takes shared ranges, so the range from the helper is handed over to a shared
  // pointer.
  const auto span = [&](int32_t start, int32_t end) {
    return std::shared_ptr<NativeDocumentRange>(Range(start, end));
  };
  // Reads the items as pairs of start and length. The pairs are new at each call, so they can be
  // compared after the selection has changed.
  const auto items = [&] {
    std::vector<std::pair<int32_t, int32_t>> result;
    for (int32_t i = 0; i < selections.Count(); ++i)
      result.emplace_back(Start(selections.GetItem(i)), selections.GetItem(i)->Length());
    return result;
  };
  using Items = std::vector<std::pair<int32_t, int32_t>>;
  // A caret after the typed text.
  ASSERT_EQ(items(), (Items{{19, 0}}));
  // There must be at least one item, so a lone caret can't be deleted.
  EXPECT_EQ(ErrorText([&] { selections.Delete(0); }), "Cannot remove caret.");

  // The caret gives way; touching ranges join; an empty one drops.
  selections.Add({span(3, 6), span(0, 3), span(9, 9)});
  // The ranges are given out of order. 0 to 3 and 3 to 6 touch at 3 and become one item of length
  // 6, and the empty range at 9 adds no caret of its own.
  EXPECT_EQ(items(), (Items{{0, 6}}));
  EXPECT_EQ(ErrorText([&] {
              // These two overlap each other at 9. Touching is allowed, overlapping is not, and
              // the message differs from the one for an overlap with the existing selection.
              selections.Add({span(8, 10), span(9, 12)});
            }),
            "Specified selections intersect.");
  EXPECT_EQ(ErrorText([&] { selections.Add(span(5, 8)); }),
            "Current selection and the specified selection intersect.");
  // The full type picks the overload that takes a list, so an empty list is passed and not an
  // empty range.
  EXPECT_EQ(ErrorText([&] { selections.Add(std::vector<std::shared_ptr<NativeDocumentRange>>{}); }),
            "Cannot add an empty collection.");
  // After three refused calls the selection is what it was before them.
  EXPECT_EQ(items(), (Items{{0, 6}}));
  // The answer is the index of the added item. 6 and 8 don't touch, so it stays separate from the
  // first.
  EXPECT_EQ(selections.Add(span(8, 11)), 1);
  EXPECT_EQ(items(), (Items{{0, 6}, {8, 3}}));

  // Cut out of the middle of a forward item: two items around it.
  selections.Unselect(span(2, 4));
  // Taking 2 to 4 out of 0 to 6 leaves 0 to 2 and 4 to 6, which with 8 to 11 makes three items.
  // The count is read from the model's selection, which the collection works on directly.
  EXPECT_EQ(selection.ItemCount(), 3);
  EXPECT_EQ(ErrorText([&] { selections.Unselect(span(2, 2)); }), "Range cannot be empty.");
  selections.Delete(0);
  EXPECT_EQ(selections.Count(), 2);
  // Two items are left, so index 2 is the first one out of range.
  EXPECT_EQ(ErrorText([&] { selections.Delete(2); }),
            "Index was out of range. Must be non-negative and less than the size of the "
            "selection collection.");
  selections.Clear();
  // Clearing leaves a caret, an item of length 0, because the selection can't be without items.
  EXPECT_EQ(selections.Count(), 1);
  EXPECT_EQ(selections.GetItem(0)->Length(), 0);

  // A table's whole first row is one item in place of the caret.
  story->InsertTable(0, 2, 2);
  // The table has two cells in a row, with one paragraph each. Paragraphs 0 and 1 are the first
  // row, so paragraph 2 starts the second.
  const int32_t secondRow = story->Paragraphs().GetItem(2)->LogPosition();
  selections.Add(span(0, secondRow));
  EXPECT_EQ(items(), (Items{{0, secondRow}}));
}

TEST_F(ApiMirrorsFixture, AHeadersMirrorsEndWithTheReplacedContent) {
  auto section = document.Sections()->GetItem(0);
  section->LinkHeaderToPrevious();
  // The shared pointer is kept beyond the end of the header's update, so the test can watch the
  // sub-document when its story is replaced.
  std::shared_ptr<NativeSubDocument> header = section->BeginUpdateHeader();
  header->GetPieceTable()->InsertPlainText(0, u"head");
  header->GetPieceTable()->CreateBookmark(0, 2, u"top");
  header->GetPieceTable()->InsertTable(0, 1, 1);
  section->EndUpdateHeader();
  ASSERT_EQ(header->Bookmarks()->Count(), 1);
  // The object must be made before the replacement, so that there is something to find invalid
  // afterwards.
  auto bookmark = header->Bookmarks()->GetItem(0);
  // The header's story goes with the old content; its sub-document ends without reaching it.
  model->InternalAPI()->SetText(u"new");
  EXPECT_FALSE(header->IsValid());
  // The object of a header's bookmark gets the same message as one of the main story, although its
  // whole story has gone.
  EXPECT_EQ(ErrorText([&] { bookmark->Name(); }), "Error: using deleted bookmark");
  // Destroys the sub-document here, after its story has gone and while the model still exists, so
  // that this order of ending is part of the test.
  header.reset();
}

TEST(ApiMirrorSequenceTest, AFilledSequenceKeepsOrderUnderInsertsAndRemovals) {
  // Filled bottom-up over several levels, then edited at random against a plain vector.
  for (const int32_t filled : {0, 1, 47, 48, 49, 5000}) {
    MirrorSequence<int32_t> sequence;
    sequence.Fill(filled);
    // A filled sequence holds items with the default value, so the plain vector starts with as
    // many zeros.
    std::vector<int32_t> expected(static_cast<size_t>(filled), 0);
    // The seed is fixed for each size. The edits differ from size to size but are the same in each
    // run, so a failure can be repeated.
    uint32_t seed = 777u + static_cast<uint32_t>(filled);
    // Gives a number from 0 to bound - 1. The arithmetic is unsigned, so its overflow wraps as
    // defined, and after the shift the value fits a signed 32-bit number. The bound must not be
    // zero.
    const auto next = [&seed](uint32_t bound) {
      seed = seed * 1103515245u + 12345u;
      return static_cast<int32_t>((seed >> 8) % bound);
    };
    for (int32_t step = 0; step < 4000; ++step) {
      // The check for an empty vector comes first, so an erase never asks for a number below a
      // bound of zero. Otherwise erasing and inserting are equally likely, which keeps the size
      // near where it began.
      if (!expected.empty() && next(2) == 0) {
        const int32_t index = next(static_cast<uint32_t>(expected.size()));
        // The erased item is returned and compared at once, so a slot in the wrong place is caught
        // at the step that touches it.
        ASSERT_EQ(sequence.Erase(index), expected[static_cast<size_t>(index)]);
        expected.erase(expected.begin() + index);
      } else {
        // One more than the size is allowed as a bound, because inserting at the end is valid.
        // With no items this leaves index 0 as the only choice.
        const int32_t index = next(static_cast<uint32_t>(expected.size() + 1));
        // Inserted values start at 1 and are unique within a run, so they can be told from the
        // zeros of the filling and from each other.
        sequence.Insert(index, step + 1);
        expected.insert(expected.begin() + index, step + 1);
      }
      // The comparison of the whole contents is done at steps 0, 400, 800 and so on, as walking
      // thousands of items at each step would make the test slow.
      if (step % 400 != 0) continue;
      ASSERT_EQ(sequence.Count(), static_cast<int32_t>(expected.size()));
      std::vector<int32_t> walked;
      // The walk and the access by index below are checked separately, since both have to give the
      // items in the same order.
      sequence.ForEach([&](const int32_t& item) { walked.push_back(item); });
      ASSERT_EQ(walked, expected) << filled << " " << step;
      for (int32_t i = 0; i < sequence.Count(); i += 7)
        ASSERT_EQ(sequence.At(i), expected[static_cast<size_t>(i)]);
    }
  }
}

}  // namespace
}  // namespace qv::wp
