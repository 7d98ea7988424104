// Positions and ranges of the document interface and the sub-document's plain operations:
// comparison by log position across stories, positions that follow edits, ranges in either
// order, the story's extent (also when empty), Delete, SelectAll, paragraphs by position
// and range, the story's kind, the other-story error, the unit and the rebuild.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/exception.h"
#include "core/strings.h"
#include "wordprocessor/api/native_document.h"
#include "wordprocessor/api/native_document_position.h"
#include "wordprocessor/api/native_document_server.h"
#include "wordprocessor/api/native_sub_document.h"
#include "wordprocessor/api/paragraphs.h"
#include "wordprocessor/api/sections.h"
#include "wordprocessor/api/tests/api_test_support.h"
#include "wordprocessor/model/floating/text_box_content_type.h"
#include "wordprocessor/model/formatting/width_units.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/footnotes.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/selection.h"

namespace qv::wp {
namespace {

// Compared in full by the refusal test, so a reworded message fails for all seven calls there.
constexpr const char* kOtherStory =
    "Error: specified document position or range belongs to other document or subdocument";

// "one", "two", "three" in the main story of a server's document; a header of its own.
class ApiExtentFixture : public ::testing::Test {
 protected:
  // The tests count on these log positions: "one" at 0-2 with its mark at 3, "two" at 4-6 with its
  // mark at 7, "three" at 8-12 and the final mark at 13. The initializers run in the order the
  // members are declared, and each one after the first reads an earlier one.
  ApiExtentFixture()
      : server(NativeRichTextDocumentServer::Create()),
        model(server->GetDocumentModel()),
        story(static_cast<PieceTable*>(model->MainPart())),
        document(server->NativeInnerServer()->GetNativeDocument()) {
    story->InsertPlainText(0, u"one\rtwo\rthree");
  }
  // The returned object stays usable after EndUpdateHeader. Its story holds "head" and a final
  // mark, five positions in all, so log positions such as 1 and 2 exist in both the header and the
  // main story.
  std::shared_ptr<NativeSubDocument> Header() {
    auto section = document->Sections()->GetItem(0);
    auto header = section->BeginUpdateHeader();
    header->GetPieceTable()->InsertPlainText(0, u"head");
    section->EndUpdateHeader();
    return header;
  }
  // Paragraphs joined by '|'.
  std::string Text() const {
    // The end passed here is the final mark's own position, 13 for the fixture's text, so that
    // mark adds no trailing '|'.
    std::string text = core::U8(story->GetPlainText(
        DocumentModelPosition::FromLogPosition(story, 0),
        DocumentModelPosition::FromLogPosition(story, story->DocumentEndLogPosition())));
    // The search restarts from the beginning after each replacement. It ends because '|' can never
    // form a new "\r\n".
    for (size_t at; (at = text.find("\r\n")) != std::string::npos;) text.replace(at, 2, "|");
    return text;
  }

  // Declared first and so destroyed last, after the document taken from it; model and story are
  // plain pointers that own nothing.
  std::shared_ptr<NativeRichTextDocumentServer> server;
  DocumentModel* model;
  PieceTable* story;
  std::shared_ptr<NativeDocument> document;
};

// Equality, hash and order look at the log position alone. Position 2 of the main story and
// position 2 of the header are therefore equal although they lie in different stories, and code
// that must tell stories apart cannot rely on these operators.
TEST_F(ApiExtentFixture, PositionsCompareHashAndPrintByLogPositionAcrossStories) {
  auto header = Header();
  auto a = document->CreatePosition(2);
  auto b = header->CreatePosition(2);
  auto c = document->CreatePosition(5);
  EXPECT_TRUE(a->Equals(a.get()));
  EXPECT_TRUE(a->Equals(b.get()));
  EXPECT_TRUE(*a == *b);
  EXPECT_FALSE(a->Equals(c.get()));
  EXPECT_FALSE(a->Equals(nullptr));
  EXPECT_EQ(a->GetHashCode(), b->GetHashCode());
  EXPECT_EQ(std::hash<NativeDocumentPosition>{}(*a), std::hash<NativeDocumentPosition>{}(*b));
  // The result is the signed distance, 2 - 5 = -3, not just a sign.
  EXPECT_EQ(a->CompareTo(*c), -3);
  EXPECT_EQ(c->CompareTo(*b), 3);
  EXPECT_EQ(a->CompareTo(*b), 0);
  EXPECT_EQ(document->CreatePosition(0)->ToString(), u"0");
  EXPECT_EQ(document->CreatePosition(1234)->ToString(), u"1234");
  // A position past the story's end keeps its log position.
  EXPECT_EQ(document->CreatePosition(40)->LogPosition(), 40);
  // The lower bound is checked and the upper one is not, as position 40 in a story of 14 has just
  // shown. The message names the parameter 'start'.
  EXPECT_EQ(ErrorText([&] { document->CreatePosition(-1); }),
            "'-1' is not a valid value for 'start'");
}

TEST_F(ApiExtentFixture, HeldPositionsFollowInsertionsBeforeAndAtThem) {
  struct Case {
    int32_t insertAt;
    int32_t expected;
  };
  // The held position is 4. Three characters put in at 0 or exactly at 4 push it to 7, while those
  // put in at 5 or 12 come after it and leave it alone. Text inserted at a position therefore
  // lands in front of it.
  for (const Case& c : {Case{0, 7}, Case{4, 7}, Case{5, 4}, Case{12, 4}}) {
    auto held = document->CreatePosition(4);
    story->InsertPlainText(c.insertAt, u"xyz");
    EXPECT_EQ(held->LogPosition(), c.expected) << c.insertAt;
    // Taking the same three characters out brings the position back to 4 and restores the text for
    // the next case.
    story->DeleteContent(c.insertAt, 3, false);
    EXPECT_EQ(held->LogPosition(), 4) << c.insertAt;
  }
}

// Guards against moves that are applied late or lost: several edits pass before any position is
// read, and some moves are still unread when the positions are cut off from the story.
TEST_F(ApiExtentFixture, ManyHeldPositionsMoveTogetherAndKeepUnreadMovesThroughARebuild) {
  // 300 paragraphs "abcd" before the fixture's text, one held position inside each, so
  // every edit leaves most of them in later runs.
  core::String text;
  for (int i = 0; i < 300; ++i) text += u"abcd\r";
  story->InsertPlainText(0, text);
  std::vector<std::shared_ptr<NativeDocumentPosition>> held;
  // Paragraph i starts at 5 * i, since "abcd" and its mark take five positions; the added 2 puts
  // the position between 'b' and 'c'.
  for (int32_t i = 0; i < 300; ++i) held.push_back(document->CreatePosition(5 * i + 2));
  for (int round = 0; round < 3; ++round) story->InsertPlainText(0, u"ab");
  // This is exactly where held[150] stands after the three insertions of two characters: 5 * 150 +
  // 2 + 6 = 758. Being at the insertion point it moves too, which is why the extra 2 below starts
  // at i >= 150.
  story->InsertPlainText(6 + 5 * 150 + 2, u"cd");
  // One character gone before all of them: 2 + 6 - 1 gives the 7 in the expected value.
  story->DeleteContent(1, 1, false);
  for (int32_t i = 0; i < 300; ++i)
    ASSERT_EQ(held[i]->LogPosition(), 5 * i + 7 + (i >= 150) * 2) << i;
  // Moves not yet read are kept when the positions stop following the story.
  story->InsertPlainText(0, u"e");
  // The insertion of "e" has not been read by any position yet, so it must be settled here. The
  // "f" that follows must not count.
  document->Reinitialize();
  story->InsertPlainText(0, u"f");
  // 7 plus 1 for "e" is 8; counting "f" as well would give 9. The last one also has the 2 from
  // "cd", hence the 10 below.
  EXPECT_EQ(held.front()->LogPosition(), 8);
  EXPECT_EQ(held.back()->LogPosition(), 5 * 299 + 10);
  // Likewise when the document's content is replaced.
  held.assign(1, document->CreatePosition(1000));
  story->InsertPlainText(0, u"gh");
  // Replacing the content must not reset the position: 1000 plus the two characters of "gh" stays
  // 1002, although the new story is far shorter.
  server->CreateNewDocument();
  EXPECT_EQ(held.front()->LogPosition(), 1002);
}

TEST_F(ApiExtentFixture, RangesKeepTheirPositionsAsGivenAndNormalizeThemselves) {
  struct Case {
    int32_t start;
    int32_t length;
    int32_t normalizedStart;
    int32_t normalizedEnd;
  };
  for (const Case& c :
       {Case{2, 3, 2, 5}, Case{5, -3, 2, 5}, Case{5, 0, 5, 5}, Case{0, 14, 0, 14}}) {
    SCOPED_TRACE(c.start);
    // A negative length puts End before Start: start 5 and length -3 store 5 and 2 as given, and
    // the normalized pair reads 2 and 5.
    auto range = document->CreateRange(c.start, c.length);
    EXPECT_EQ(range->Start().LogPosition(), c.start);
    EXPECT_EQ(range->End().LogPosition(), c.start + c.length);
    EXPECT_EQ(range->Length(), c.normalizedEnd - c.normalizedStart);
    // The normalized ends are the stored objects, the start on a tie.
    EXPECT_EQ(&range->NormalizedStart(), c.length < 0 ? &range->End() : &range->Start());
    EXPECT_EQ(&range->NormalizedEnd(), c.length < 0 ? &range->Start() : &range->End());
    // Even an empty range holds two separate position objects.
    EXPECT_NE(&range->Start(), &range->End());
    EXPECT_EQ(range->NormalizedStart().LogPosition(), c.normalizedStart);
    // Contains is half-open: the normalized start is inside, the normalized end is not. An empty
    // range thus contains nothing, not even its own start.
    EXPECT_EQ(range->Contains(range->NormalizedStart()), c.length != 0);
    EXPECT_FALSE(range->Contains(range->NormalizedEnd()));
    EXPECT_FALSE(range->Contains(*document->CreatePosition(c.normalizedEnd)));
  }
  auto range = document->CreateRange(*document->CreatePosition(4), 3);
  EXPECT_EQ(range->NormalizedEnd().LogPosition(), 7);
  // Two ranges of kept positions sort by their normalized starts.
  NativeDocumentRange late(document->CreatePosition(9), document->CreatePosition(1));
  NativeDocumentRange early(document->CreatePosition(3), document->CreatePosition(4));
  // The first range runs backwards from 9 to 1, so its normalized start is 1 and it sorts before
  // the one starting at 3, despite its name. Compare returns the difference, 3 - 1 = 2.
  EXPECT_TRUE(RangeComparer{}(late, early));
  EXPECT_EQ(RangeComparer{}.Compare(early, late), 2);
  // A position kept apart from its range still follows edits.
  std::shared_ptr<const NativeDocumentPosition> kept =
      document->CreateRange(6, 2)->End().shared_from_this();
  // The range was a temporary and is gone by now; the shared pointer alone keeps its end alive.
  // That end was 6 + 2 = 8 and moves by two to 10.
  story->InsertPlainText(0, u"ab");
  EXPECT_EQ(kept->LogPosition(), 10);
}

TEST_F(ApiExtentFixture, TheStorysExtentIncludesTheFinalMark) {
  // Thirteen characters and paragraph marks plus the final mark. The end position is therefore one
  // past the final mark, not on it.
  EXPECT_EQ(document->Length(), 14);
  EXPECT_EQ(document->EndPosition()->LogPosition(), 14);
  EXPECT_EQ(document->Range()->Start().LogPosition(), 0);
  EXPECT_EQ(document->Range()->End().LogPosition(), 14);
  // A new range object comes from each call, so callers cannot compare ranges by pointer.
  EXPECT_NE(document->Range(), document->Range());
  // A story with nothing but its final mark.
  server->CreateNewDocument();
  EXPECT_EQ(document->Length(), 1);
  EXPECT_EQ(document->Range()->Length(), 1);
  EXPECT_EQ(document->Range()->End().LogPosition(), 1);
  EXPECT_EQ(document->EndPosition()->LogPosition(), 1);
  EXPECT_EQ(document->GetParagraphs(*document->Range())->Count(), 1);
  // The range covers the final mark alone, so there is nothing to remove and the call passes
  // without an error.
  document->Delete(*document->Range());
  EXPECT_EQ(document->Length(), 1);
}

// The range is cut off at the final mark. Start 6 and length 20 remove the 'o' of "two", its mark
// and "three"; start 13 and length 1 cover the final mark alone and change nothing. A backward
// range works like a forward one: 4 with -4 removes "one" and its mark.
TEST_F(ApiExtentFixture, DeleteNeverRemovesTheFinalMark) {
  struct Case {
    int32_t start;
    int32_t length;
    const char* text;
  };
  for (const Case& c :
       {Case{0, 14, ""}, Case{0, 13, ""}, Case{4, -4, "two|three"}, Case{6, 20, "one|tw"},
        Case{13, 1, "one|two|three"}, Case{3, 0, "one|two|three"}, Case{3, 1, "onetwo|three"}}) {
    SCOPED_TRACE(c.start);
    document->Delete(*document->CreateRange(c.start, c.length));
    EXPECT_EQ(Text(), c.text);
    // The end is read anew because each case leaves a different length. With the text cleared, the
    // insertion below gives the next case the same starting text.
    story->DeleteContent(0, story->DocumentEndLogPosition(), true);
    story->InsertPlainText(0, u"one\rtwo\rthree");
  }
  document->Delete(*document->Range());
  EXPECT_EQ(story->Paragraphs().Count(), 1);
  EXPECT_EQ(document->Length(), 1);
}

TEST_F(ApiExtentFixture, SelectAllReachesPastTheFinalMark) {
  // An earlier partial selection, which SelectAll must replace and not add to, as the item count
  // of 1 shows.
  model->GetSelection()->SetStart(3);
  model->GetSelection()->SetEnd(5);
  document->SelectAll();
  EXPECT_EQ(model->GetSelection()->ItemCount(), 1);
  EXPECT_EQ(model->GetSelection()->NormalizedStart(), 0);
  // 14 lies one past the final mark at 13, so the selection covers that mark too.
  EXPECT_EQ(model->GetSelection()->NormalizedEnd(), 14);
  // An update lock left open by SelectAll would show here.
  EXPECT_FALSE(model->IsUpdateLocked());
}

TEST_F(ApiExtentFixture, ParagraphsByPositionAndRange) {
  EXPECT_EQ(document->GetParagraph(*document->CreatePosition(5))->Index(), 1);
  // Past the story's end the last paragraph is given, not null or an error.
  EXPECT_EQ(document->GetParagraph(*document->CreatePosition(40))->Index(), 2);
  struct Case {
    int32_t start;
    int32_t length;
    int32_t first;
    int32_t count;
  };
  // An end at a paragraph's first character leaves that paragraph out.
  for (const Case& c : {Case{0, 8, 0, 2}, Case{0, 9, 0, 3}, Case{8, 0, 2, 1}, Case{9, -9, 0, 3},
                        Case{2, 0, 0, 1}, Case{0, 30, 0, 3}}) {
    SCOPED_TRACE(c.start);
    // "three" starts at 8, so a range from 0 to 8 gives two paragraphs and one to 9 gives three.
    // The empty range at 8 still gives the paragraph it stands in. Backward ranges are normalized
    // first, and an end past the story, as in 0 to 30, stops at the last paragraph.
    auto paragraphs = document->GetParagraphs(*document->CreateRange(c.start, c.length));
    ASSERT_EQ(paragraphs->Count(), c.count);
    EXPECT_EQ(paragraphs->GetItem(0)->Index(), c.first);
    // The result shares its paragraph objects with the document's own collection; these are not
    // copies.
    EXPECT_EQ(paragraphs->GetItem(0), document->Paragraphs()->GetItem(c.first));
  }
}

TEST_F(ApiExtentFixture, ThePositionsAndRangesOfAnotherStoryAreRefusedBeforeAnyChange) {
  auto header = Header();
  auto headerPosition = header->CreatePosition(1);
  auto headerRange = header->CreateRange(0, 3);
  // Both directions are covered: the main document gets the header's objects, and in the last call
  // the header gets a range of the main story. The numbers alone would be valid in either story,
  // so the refusal must come from the owner of the position.
  const std::vector<std::function<void()>> calls = {
      [&] { document->Delete(*headerRange); },
      [&] { document->GetParagraph(*headerPosition); },
      [&] { document->GetParagraphs(*headerRange); },
      [&] { document->CreateRange(*headerPosition, 2); },
      [&] { document->BeginUpdateCharacters(*headerRange); },
      [&] { document->Replace(*headerRange, u"x"); },
      [&] { header->Delete(*document->CreateRange(0, 3)); },
  };
  for (size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(ErrorText(calls[i]), kOtherStory) << i;
    // Checked after each call, since a refusal that comes too late could leave changed text or an
    // open update lock.
    EXPECT_EQ(Text(), "one|two|three") << i;
    EXPECT_FALSE(model->IsUpdateLocked()) << i;
  }
  EXPECT_EQ(header->Length(), 5);
}

TEST_F(ApiExtentFixture, TheKindOfEachStory) {
  EXPECT_EQ(document->GetSubDocumentType(), RichTextSubDocumentType::Main);
  EXPECT_EQ(Header()->GetSubDocumentType(), RichTextSubDocumentType::Header);
  auto section = document->Sections()->GetItem(0);
  auto footer = section->BeginUpdateFooter();
  section->EndUpdateFooter();
  EXPECT_EQ(footer->GetSubDocumentType(), RichTextSubDocumentType::Footer);
  TextBoxContentType* textBox = TextBoxContentType::Create(model);
  EXPECT_EQ(document->CreateSubDocument(textBox->GetPieceTable())->GetSubDocumentType(),
            RichTextSubDocumentType::TextBox);
  // Declared before the sub-document that wraps its story, so it is destroyed after it.
  FootNote note(model);
  auto noteDocument = document->CreateSubDocument(note.GetPieceTable());
  // A note's story can be wrapped, but asking for its kind raises an error instead of giving a
  // value.
  EXPECT_THROW(noteDocument->GetSubDocumentType(), core::NotImplementedException);
}

TEST_F(ApiExtentFixture, TheUnitReachesTheMainDocumentAndTheCallerOnly) {
  auto header = Header();
  EXPECT_EQ(header->Unit(), RichTextDocumentUnit::Document);
  // Set through the header, the unit reaches the header itself, the server and the main document.
  header->SetUnit(RichTextDocumentUnit::Inch);
  EXPECT_EQ(server->InnerServer()->MeasurementUnit(), RichTextDocumentUnit::Inch);
  EXPECT_FLOAT_EQ(document->ModelUnitsToUnits(1440), 1.0f);
  EXPECT_FLOAT_EQ(header->ModelUnitsToUnits(1440), 1.0f);
  // A second object over the main story, made while the unit is inches. It keeps inches when the
  // document goes over to points, so 1440 model units read 1.0 here and 72.0 there.
  auto older = document->CreateSubDocument(story);
  document->SetUnit(RichTextDocumentUnit::Point);
  EXPECT_FLOAT_EQ(document->ModelUnitsToUnits(1440), 72.0f);
  EXPECT_FLOAT_EQ(older->ModelUnitsToUnits(1440), 1.0f);
}

TEST_F(ApiExtentFixture, WidthsInTheInterfacesUnit) {
  document->SetUnit(RichTextDocumentUnit::Inch);
  // The two pairs of accessors differ by the width's type. The fixed-value getter gives 0 for a
  // percentage, while the plain ones pass a percentage through without unit conversion.
  WidthUnit width(story, nullptr);
  width.SetType(WidthUnitType::FiftiethsOfPercent);
  width.SetValue(2500);
  EXPECT_FLOAT_EQ(document->GetWidthUnitFixedValue(width), 0.0f);
  EXPECT_FLOAT_EQ(document->GetWidthValue(width), 2500.0f);
  document->SetWidthValue(width, 12.5f);
  // The stored value is a whole number, so the half is lost, and the type stays a percentage.
  EXPECT_EQ(width.Value(), 12);
  EXPECT_EQ(width.Type(), WidthUnitType::FiftiethsOfPercent);
  document->SetWidthUnitFixedValue(width, 0.5f);
  // The fixed-value setter also changes the type: half an inch becomes 720 model units.
  EXPECT_EQ(width.Type(), WidthUnitType::ModelUnits);
  EXPECT_EQ(width.Value(), 720);
  EXPECT_FLOAT_EQ(document->GetWidthUnitFixedValue(width), 0.5f);
  document->SetWidthValue(width, 2.0f);
  // With the type now ModelUnits the same plain setter converts, 2 inches to 2880, where it stored
  // the percentage unconverted before.
  EXPECT_EQ(width.Value(), 2880);
}

TEST_F(ApiExtentFixture, ThePageBackgroundIsTheDocumentsSetting) {
  document->SetPageBackColor(0xFF336699u);
  document->SetDisplayBackgroundShape(true);
  // Set through the main document and read through a header, because both reach the same setting.
  EXPECT_EQ(Header()->PageBackColor(), 0xFF336699u);
  EXPECT_TRUE(document->DisplayBackgroundShape());
}

TEST_F(ApiExtentFixture, ReinitializeLeavesOldObjectsOnDetachedCollections) {
  auto oldParagraphs = document->Paragraphs();
  auto oldFirst = oldParagraphs->GetItem(0);
  auto held = document->CreatePosition(5);
  document->Reinitialize();
  EXPECT_TRUE(document->IsValid());
  EXPECT_NE(document->Paragraphs(), oldParagraphs);
  EXPECT_EQ(document->Paragraphs()->Count(), 3);
  story->InsertPlainText(0, u"new\r");
  // The new collection follows the story; the old one and its items are left behind, and
  // the position made before no longer moves.
  EXPECT_EQ(document->Paragraphs()->Count(), 4);
  EXPECT_EQ(oldParagraphs->Count(), 0);
  EXPECT_EQ(ErrorText([&] { oldFirst->Range(); }), "Error: using deleted paragraph");
  // Following the four inserted characters would have made this 9.
  EXPECT_EQ(held->LogPosition(), 5);
  EXPECT_EQ(document->CreatePosition(5)->LogPosition(), 5);
}

TEST_F(ApiExtentFixture, AFinalizedSubDocumentRefusesItsOperations) {
  auto header = Header();
  // Made while the header is still valid, since Range itself is refused afterwards. Delete and
  // GetParagraphs need a range of the same story to reach the error about the document and not the
  // one about another story.
  auto range = header->Range();
  header->Finalize();
  const std::vector<std::function<void()>> calls = {
      [&] { header->Range(); },
      [&] { header->Length(); },
      [&] { header->EndPosition(); },
      [&] { header->CreatePosition(0); },
      [&] { header->CreateRange(0, 1); },
      [&] { header->Delete(*range); },
      [&] { header->SelectAll(); },
      [&] { header->GetParagraphs(*range); },
      [&] { header->GetSubDocumentType(); },
  };
  for (size_t i = 0; i < calls.size(); ++i)
    EXPECT_EQ(ErrorText(calls[i]), "Error: this document is no longer valid") << i;
}

}  // namespace
}  // namespace qv::wp
