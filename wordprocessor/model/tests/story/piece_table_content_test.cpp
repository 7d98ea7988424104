// The story's paragraph and numbering operations: list membership with undo, Enter in list
// items, removing numbering, list indents made plain, paragraph formatting and styles over a
// range, the trailing empty paragraph, deletion's argument check, fixed list texts,
// floating-object anchors and the formatting of paragraphs in table cells.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/base/layout_boxes.h"
#include "wordprocessor/model/editing/copy_manager.h"
#include "wordprocessor/model/editing/paragraph_property_modifiers.h"
#include "wordprocessor/model/fields/field.h"
#include "wordprocessor/model/floating/floating_object_anchor_run.h"
#include "wordprocessor/model/floating/text_box_content_type.h"
#include "wordprocessor/model/numbering/list_level_info.h"
#include "wordprocessor/model/numbering/numbering_lists.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_cells_manager.h"
#include "wordprocessor/model/tables/table_style.h"
#include "wordprocessor/model/tables/table_style_collections.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {
namespace {

// Gives each test a new document model and its main story. The helpers look everything up again by
// index, so they hold across edits, undo and redo; a test that keeps a pointer instead must know
// that the object survives the edit.
class StoryContentFixture : public ::testing::Test {
 protected:
  StoryContentFixture() : model(DocumentModel::CreateNew()), story(MainStory()) {}

  PieceTable* MainStory() const { return static_cast<PieceTable*>(model->MainPart()); }
  // The index is the paragraph's current place, so after an Enter, a merge or an undo the same
  // number can name another paragraph.
  Paragraph* P(int32_t index) const {
    return static_cast<Paragraph*>(story->Paragraphs().GetItem(index));
  }
  int32_t ParagraphCount() const { return story->Paragraphs().Count(); }
  // One paragraph per text.
  void Fill(const std::vector<String>& texts) {
    // A new story already holds one paragraph, so a mark is inserted only before the second and
    // later texts: {"a", "b"} gives "a¶b¶". The end position is that of the last mark (3 in this
    // example), so each insertion lands in front of it. An empty text leaves its paragraph empty,
    // and Fill({""}) changes nothing.
    for (size_t i = 0; i < texts.size(); ++i) {
      if (i > 0) story->InsertParagraph(story->DocumentEndLogPosition());
      if (!texts[i].empty()) story->InsertText(story->DocumentEndLogPosition(), texts[i]);
    }
  }
  // The abstract list goes in first because the numbering list refers to it by index. The index
  // returned is that of the numbering list, the one paragraphs and styles store, and not that of
  // the abstract list.
  int32_t AddList() {
    model->AbstractNumberingLists().Add(std::make_unique<AbstractNumberingList>(model.get()));
    const int32_t abstractIndex = model->AbstractNumberingLists().Count() - 1;
    model->NumberingLists().Add(std::make_unique<NumberingList>(model.get(), 9, abstractIndex));
    return model->NumberingLists().Count() - 1;
  }
  // The first level of the first abstract list.
  ListLevel& FirstListLevel() const {
    // Reads abstract list 0 whatever AddList returned, so it is the level of the test's list only
    // while that list uses the first abstract one.
    return static_cast<ListLevel&>(
        *model->AbstractNumberingLists().GetItem(0)->Levels().GetItem(0));
  }
  int32_t Referring(int32_t list) const {
    return model->NumberingLists().GetItem(list)->ReferringParagraphsCount();
  }
  // A paragraph style numbered with the list at level 0.
  int32_t AddNumberedStyle(int32_t list) {
    // List and level are set before the style joins the model. The returned index is what
    // SetParagraphStyleIndex takes.
    auto style = std::make_unique<ParagraphStyle>(model.get(), u"Numbered");
    style->SetNumberingListIndex(list);
    style->SetNumberingListLevelIndex(0);
    return model->ParagraphStyles().Add(std::move(style));
  }
  // Tests read this before an operation and expect it one higher afterwards, which shows that
  // everything the operation changed is undone as a single step.
  int32_t HistoryCount() const { return model->History()->Count(); }
  // The story's text, marks left out.
  String Text() const {
    String text;
    for (int32_t i = 0; i < story->Runs().Count(); ++i) text += story->GetRunText(i);
    return text;
  }
  // Only RichTextException is turned into its message; exceptions that do not derive from it pass
  // through and fail the test. When nothing is thrown the marker text comes back, so a missing
  // error shows up as a plain mismatch of strings.
  static String MessageOf(const std::function<void()>& action) {
    try {
      action();
    } catch (const RichTextException& e) {
      return e.Message();
    }
    return u"(no error)";
  }

  // Must stay declared before the story pointer: members are initialised in declaration order, and
  // MainStory() reads the model.
  std::unique_ptr<DocumentModel> model;
  PieceTable* story;
};

TEST_F(StoryContentFixture, ListMembershipIsUndoableAndKeepsTheListCounts) {
  Fill({u"one", u"two"});
  const int32_t list = AddList();
  const int32_t steps = HistoryCount();
  // The level is remembered instead of assumed, since undo must bring back whatever a paragraph
  // outside a list reports.
  const int32_t formerLevel = P(0)->GetOwnListLevelIndex();
  story->AddParagraphToList(0, list, 1);
  EXPECT_EQ(HistoryCount(), steps + 1);
  EXPECT_EQ(P(0)->GetOwnNumberingListIndex(), list);
  EXPECT_EQ(P(0)->GetOwnListLevelIndex(), 1);
  EXPECT_EQ(Referring(list), 1);
  model->Undo();
  EXPECT_EQ(P(0)->GetOwnNumberingListIndex(), -1);
  EXPECT_EQ(P(0)->GetOwnListLevelIndex(), formerLevel);
  EXPECT_EQ(Referring(list), 0);
  // A second round through redo and undo shows that the reference count moves by one each way; a
  // redo or undo that counted twice would leave it away from 0.
  model->Redo();
  model->Undo();
  EXPECT_EQ(Referring(list), 0);

  // A list that comes from the style is switched off (-2), not taken away.
  P(1)->SetParagraphStyleIndex(AddNumberedStyle(list));
  // Precondition for the next step: the paragraph has no list of its own and is in a list through
  // its style alone.
  ASSERT_TRUE(P(1)->IsInList());
  story->RemoveParagraphFromList(1);
  EXPECT_EQ(P(1)->GetOwnNumberingListIndex(), -2);
  EXPECT_FALSE(P(1)->IsInList());
  // Takes back the removal only. The style stays, so with its own index at -1 again the paragraph
  // falls back to the style's list.
  model->Undo();
  EXPECT_EQ(P(1)->GetOwnNumberingListIndex(), -1);
  EXPECT_TRUE(P(1)->IsInList());
}

TEST_F(StoryContentFixture, EnterContinuesAListAndEndsItInAnEmptyItem) {
  Fill({u"item"});
  const int32_t list = AddList();
  story->AddParagraphToList(0, list, 0);
  // Bold is set on the paragraph mark alone, so the check after Enter can tell whether the new
  // mark copied it.
  story->Runs().GetItem(P(0)->LastRunIndex())->SetFontBold(true);

  // Enter after the text: the new item continues the list, its mark formatted like the
  // mark it was split from.
  story->InsertParagraph(4);
  // "item" fills positions 0 to 3 and its mark stands at 4, so Enter at 4 leaves the whole text in
  // paragraph 0 and an empty item behind it.
  ASSERT_EQ(ParagraphCount(), 2);
  EXPECT_TRUE(P(0)->IsInList());
  EXPECT_TRUE(P(1)->IsInList());
  EXPECT_EQ(P(0)->GetNumberingListText(), u"1.");
  EXPECT_EQ(P(1)->GetNumberingListText(), u"2.");
  EXPECT_TRUE(story->Runs().GetItem(P(0)->LastRunIndex())->FontBold());
  EXPECT_EQ(Referring(list), 2);

  // Enter in the empty item: the list ends for both paragraphs; one undo brings it back.
  const int32_t steps = HistoryCount();
  // Position 5 is the mark of the empty item: "item" is 0 to 3, the first mark 4.
  story->InsertParagraph(5);
  ASSERT_EQ(ParagraphCount(), 3);
  // The new paragraph and the end of the list are recorded together as one step, so a single undo
  // must restore both.
  EXPECT_EQ(HistoryCount(), steps + 1);
  EXPECT_TRUE(P(0)->IsInList());
  EXPECT_FALSE(P(1)->IsInList());
  EXPECT_FALSE(P(2)->IsInList());
  // The list was the paragraph's own, so leaving it means -1. The value -2 is for switching off a
  // list that a style brings.
  EXPECT_EQ(P(1)->GetOwnNumberingListIndex(), -1);
  // Only "item" still refers to the list. Before this Enter the count was 2, and the undo below
  // must bring it back to 2.
  EXPECT_EQ(Referring(list), 1);
  model->Undo();
  ASSERT_EQ(ParagraphCount(), 2);
  EXPECT_TRUE(P(1)->IsInList());
  EXPECT_EQ(Referring(list), 2);
}

// Both halves need -2. With -1 they would have no list of their own, and the style they share
// would number them again.
TEST_F(StoryContentFixture, EnterInAnEmptyItemOfAStyleListSwitchesTheStyleListOff) {
  Fill({u""});
  P(0)->SetParagraphStyleIndex(AddNumberedStyle(AddList()));
  story->InsertParagraph(0);
  ASSERT_EQ(ParagraphCount(), 2);
  for (int32_t i = 0; i < 2; ++i) {
    EXPECT_EQ(P(i)->GetOwnNumberingListIndex(), -2);
    EXPECT_FALSE(P(i)->IsInList());
  }
}

// The error message names the rejected paragraph by its text, which is why 'plain' appears as the
// value. Both removal calls refuse a paragraph that is in no list.
TEST_F(StoryContentFixture, RemovingNumberingChecksTheParagraphAndKeepsAStyleIndent) {
  Fill({u"plain", u"own", u"styled"});
  const int32_t list = AddList();
  EXPECT_EQ(MessageOf([&] { story->RemoveNumberingFromParagraph(P(0)); }),
            u"'plain' is not a valid value for 'paragraph'");
  EXPECT_EQ(MessageOf([&] { story->DeleteNumerationFromParagraph(*P(0)); }),
            u"'plain' is not a valid value for 'paragraph'");

  story->AddParagraphToList(1, list, 0);
  story->RemoveNumberingFromParagraph(P(1));
  EXPECT_EQ(P(1)->GetOwnNumberingListIndex(), -1);
  EXPECT_FALSE(P(1)->IsInList());

  // The effective indent (here the document's default) becomes the paragraph's own.
  model->DefaultParagraphProperties().SetLeftIndent(720);
  P(2)->SetParagraphStyleIndex(AddNumberedStyle(list));
  const int32_t steps = HistoryCount();
  story->RemoveNumberingFromParagraph(P(2));
  // Switching the list off and writing the indent form one step, so the single undo below must
  // clear both the -2 and the paragraph's own left indent.
  EXPECT_EQ(HistoryCount(), steps + 1);
  EXPECT_EQ(P(2)->GetOwnNumberingListIndex(), -2);
  EXPECT_EQ(P(2)->GetOwnListLevelIndex(), 0);
  EXPECT_TRUE(P(2)->GetParagraphProperties().UseLeftIndent());
  EXPECT_EQ(P(2)->GetParagraphProperties().LeftIndent(), 720);
  model->Undo();
  EXPECT_TRUE(P(2)->IsInList());
  EXPECT_FALSE(P(2)->GetParagraphProperties().UseLeftIndent());
}

TEST_F(StoryContentFixture, DeletingNumerationMakesTheListIndentPlain) {
  Fill({u"x"});
  const int32_t list = AddList();
  ListLevel& level = FirstListLevel();
  level.GetListLevelProperties().InternalSetOriginalLeftIndent(720);
  struct IndentCase {
    bool Hanging;
    int32_t LeftIndent;
    int32_t FirstLineIndent;
    // Worked values: a hanging line gives 1440 - 360 = 1080. Without hanging, the level's original
    // 720 comes off: 1440 - 720 = 720. For 360 - 720 = -360 the result is held at 0, so an indent
    // does not become negative.
    int32_t Expected;
  };
  // A multilevel list: a hanging first line is taken off, else the level's original indent.
  const IndentCase cases[] = {{true, 1440, 360, 1080}, {false, 1440, 360, 720}, {false, 360, 0, 0}};
  for (const IndentCase& c : cases) {
    // The deletion at the end of each round takes the paragraph out of the list, so it joins again
    // here. The indents are set afterwards, which makes them the paragraph's own values and not
    // the level's.
    story->AddParagraphToList(0, list, 0);
    P(0)->SetLeftIndent(c.LeftIndent);
    P(0)->SetFirstLineIndentType(c.Hanging ? RichTextParagraphFirstLineIndent::Hanging
                                           : RichTextParagraphFirstLineIndent::Indented);
    P(0)->SetFirstLineIndent(c.FirstLineIndent);
    story->DeleteNumerationFromParagraph(*P(0));
    EXPECT_FALSE(P(0)->IsInList());
    EXPECT_EQ(P(0)->LeftIndent(), c.Expected) << c.LeftIndent << " " << c.Hanging;
    // The first-line indent is cleared in every case, also where it was not hanging and had no
    // part in the sum.
    EXPECT_EQ(P(0)->FirstLineIndentType(), RichTextParagraphFirstLineIndent::None);
    EXPECT_EQ(P(0)->FirstLineIndent(), 0);
  }
  EXPECT_THROW(story->ApplyListLevelIndexToParagraph(*P(0), 1), core::NotImplementedException);
}

// The positions are "aa¶" 0 to 2, "bb¶" 3 to 5 and "cc¶" 6 to 8. Start 1 with length 3 covers 1 to
// 3 and so reaches just the first character of "bb", which is enough to format that whole
// paragraph. A length of 0 is an error, not an empty edit.
TEST_F(StoryContentFixture, ParagraphFormattingCoversEveryTouchedParagraphInOneStep) {
  Fill({u"aa", u"bb", u"cc"});
  ParagraphAlignmentModifier center(RichTextParagraphAlignment::Center);
  EXPECT_EQ(MessageOf([&] { story->ApplyParagraphFormatting(-1, 2, center); }),
            u"'-1' is not a valid value for 'logPositionStart'");
  EXPECT_EQ(MessageOf([&] { story->ApplyParagraphFormatting(1, 0, center); }),
            u"'0' is not a valid value for 'length'");
  EXPECT_EQ(MessageOf([&] { story->ApplyParagraphStyle(-2, 1, 0); }),
            u"'-2' is not a valid value for 'logPositionStart'");
  const int32_t steps = HistoryCount();
  story->ApplyParagraphFormatting(1, 3, center);  // "a¶b": paragraphs 0 and 1
  EXPECT_EQ(HistoryCount(), steps + 1);
  EXPECT_EQ(P(0)->Alignment(), RichTextParagraphAlignment::Center);
  EXPECT_EQ(P(1)->Alignment(), RichTextParagraphAlignment::Center);
  EXPECT_EQ(P(2)->Alignment(), RichTextParagraphAlignment::Left);
  // The modifier also reads back the value it sets, here from a paragraph it has just changed.
  EXPECT_EQ(center.GetParagraphPropertyValue(*P(1)), RichTextParagraphAlignment::Center);
  model->Undo();
  EXPECT_EQ(P(0)->Alignment(), RichTextParagraphAlignment::Left);
}

TEST_F(StoryContentFixture, ParagraphStyleGoesToWholeParagraphsOrToTheRangeOnly) {
  Fill({u"abc", u"de"});                // "abc¶" 0-3, "de¶" 4-6
  story->ApplyCharacterStyle(0, 2, 0);  // runs "ab" | "c" | mark
  struct StyleCase {
    int32_t Start;
    int32_t Length;
    bool Paragraphs;
  };
  const StyleCase cases[] = {
      {1, 1, false},  // inside one paragraph
      {0, 2, false},  // from its start, not to its end
      {1, 3, false},  // to its mark, not from its start
      {0, 3, true},   // the whole text without the mark
      {0, 4, true},   // the whole paragraph with its mark
      {2, 3, true},   // over two paragraphs
      {4, 2, true},   // the second paragraph's text
  };
  // The rule the cases pin down: the style goes to whole paragraphs when the range crosses a
  // paragraph border or covers a paragraph's complete text, with or without its mark. With "abc"
  // at 0 to 2, the range 0+3 qualifies and 0+2 does not.
  for (const StyleCase& c : cases)
    EXPECT_EQ(story->ShouldApplyStyleToParagraphs(c.Start, c.Length), c.Paragraphs)
        << c.Start << "+" << c.Length;

  const int32_t emphasis =
      model->CharacterStyles().Add(std::make_unique<CharacterStyle>(model.get(), u"Emphasis"));
  // Range 1+1 lies inside "abc", so only that character is styled. The run "ab" has to split for
  // this, and exactly one run, "b", may carry the style afterwards.
  story->ApplyParagraphStyle(1, 1, emphasis);
  std::vector<int32_t> styled;
  for (int32_t i = 0; i < story->Runs().Count(); ++i)
    if (story->Runs().GetItem(i)->CharacterStyleIndex() == emphasis) styled.push_back(i);
  ASSERT_EQ(styled.size(), 1u);
  EXPECT_EQ(story->GetRunText(styled[0]), u"b");

  // Removes the styling of "b", so the next check cannot pass because of what the first call left
  // behind.
  model->Undo();
  // Positions 2 to 4 touch both paragraphs, so every run of both takes the style, including "ab"
  // in front of the range and the two marks.
  story->ApplyParagraphStyle(2, 3, emphasis);
  for (int32_t i = 0; i < story->Runs().Count(); ++i)
    EXPECT_EQ(story->Runs().GetItem(i)->CharacterStyleIndex(), emphasis) << i;
}

TEST_F(StoryContentFixture, TheTrailingEmptyParagraphGoesWithTheLastSectionsEnd) {
  Fill({u"a"});
  story->FixLastParagraph();  // one paragraph stays
  EXPECT_EQ(ParagraphCount(), 1);
  // Builds "a¶b¶¶": the last Enter follows the "b" and leaves an empty paragraph at the end, which
  // is what FixLastParagraph removes.
  story->InsertParagraph(story->DocumentEndLogPosition());
  story->InsertText(story->DocumentEndLogPosition(), u"b");
  story->InsertParagraph(story->DocumentEndLogPosition());  // "a" "b" ""
  ASSERT_EQ(ParagraphCount(), 3);
  ASSERT_TRUE(P(2)->IsEmpty());
  CustomSection* section = model->Sections()->Items(0);
  // The section's bound must move with the paragraphs: 2 here, 1 once the empty paragraph has
  // gone, and 2 again after undo.
  ASSERT_EQ(section->LastParagraphIndex(), 2);
  const int32_t steps = HistoryCount();
  story->FixLastParagraph();
  EXPECT_EQ(HistoryCount(), steps + 1);
  EXPECT_EQ(ParagraphCount(), 2);
  // The runs left are "a", mark, "b", mark. The story ends with the mark at position 3.
  EXPECT_EQ(story->Runs().Count(), 4);
  EXPECT_EQ(section->LastParagraphIndex(), 1);
  EXPECT_EQ(story->DocumentEndLogPosition(), 3);
  story->FixLastParagraph();  // the last paragraph has text now: no step
  EXPECT_EQ(ParagraphCount(), 2);
  EXPECT_EQ(HistoryCount(), steps + 1);
  model->Undo();
  EXPECT_EQ(ParagraphCount(), 3);
  EXPECT_EQ(section->LastParagraphIndex(), 2);
  EXPECT_TRUE(P(2)->IsEmpty());
  model->Redo();
  EXPECT_EQ(ParagraphCount(), 2);
}

TEST_F(StoryContentFixture, ALastSectionOfOnlyTheEmptyParagraphGoesAndItsMarkEndsAParagraph) {
  Fill({u"a", u""});
  // "a" ends section 0 with a section mark; section 1 holds only the empty paragraph.
  const int32_t markIndex = P(0)->LastRunIndex();
  // The pointer is used only until the replacement below. Later checks fetch the run by its index,
  // because the object at that place changes with each replacement and undo.
  auto* mark = story->Runs().GetItem(markIndex);
  model->UnsafeEditor().ReplaceParagraphRunWithSectionRun(
      story, std::make_unique<SectionRun>(P(0), mark->StartIndex()), markIndex);
  CustomSectionCollection* sections = model->Sections();
  // Section 0 gives up paragraph 1 before the new section takes it, so the two ranges meet without
  // sharing a paragraph.
  sections->Items(0)->SetLastParagraphIndex(0);
  std::unique_ptr<CustomSection> second = model->CreateSection();
  second->SetFirstParagraphIndex(1);
  second->SetLastParagraphIndex(1);
  sections->Add(std::move(second));

  story->FixLastParagraph();
  EXPECT_EQ(sections->Count(), 1);
  EXPECT_EQ(ParagraphCount(), 1);
  // Run type and buffer character have to agree. The section run becomes an ordinary run and its
  // character '\r'; undo brings back both the section run and '\x1D'.
  EXPECT_EQ(dynamic_cast<SectionRun*>(story->Runs().GetItem(markIndex)), nullptr);
  EXPECT_EQ(story->TextBuffer().GetChar(story->Runs().GetItem(markIndex)->StartIndex()), u'\r');
  model->Undo();
  EXPECT_EQ(sections->Count(), 2);
  EXPECT_EQ(ParagraphCount(), 2);
  EXPECT_NE(dynamic_cast<SectionRun*>(story->Runs().GetItem(markIndex)), nullptr);
  EXPECT_EQ(story->TextBuffer().GetChar(story->Runs().GetItem(markIndex)->StartIndex()), u'\x1D');
}

TEST_F(StoryContentFixture, DeletingContentChecksThePosition) {
  Fill({u"abcd"});
  EXPECT_EQ(MessageOf([&] { story->DeleteContent(-1, 1, false); }),
            u"'-1' is not a valid value for 'logPosition'");
  story->DeleteContent(1, 2, false);
  EXPECT_EQ(Text(), u"ad");
  // The position is the start of the deleted range here too: from "ad", position 0 with length 1
  // takes the "a" and leaves "d".
  story->DeleteBackContent(0, 1, false);
  EXPECT_EQ(Text(), u"d");
}

TEST_F(StoryContentFixture, FixedListTextsWinOverTheCounters) {
  Fill({u"first", u"second"});
  const int32_t list = AddList();
  story->AddParagraphToList(0, list, 0);
  story->AddParagraphToList(1, list, 0);
  EXPECT_EQ(P(1)->GetNumberingListText(), u"2.");
  auto texts = std::make_unique<NumberingListTexts>();
  (*texts)[P(1)] = u"iv)";
  story->SetPreCalculatedNumberingListTexts(std::move(texts));
  // The map has an entry for paragraph 1 only, so paragraph 0 still gets its text from the
  // counters.
  EXPECT_EQ(P(0)->GetNumberingListText(), u"1.");
  EXPECT_EQ(P(1)->GetNumberingListText(), u"iv)");
  // Counters passed in by the caller do not override a fixed text either.
  EXPECT_EQ(P(1)->GetNumberingListText({7}), u"iv)");
  // A null map drops the fixed texts, and the counters decide again.
  story->SetPreCalculatedNumberingListTexts(nullptr);
  EXPECT_EQ(P(1)->GetNumberingListText(), u"2.");
}

// Gives every object and text a size, so that a size of 0 can only come from the run.
class SizingMeasurer : public IObjectMeasurer {
 public:
  core::Size MeasureRectangularObject(IRectangularObject&) override { return {7, 7}; }
  void MeasureText(BoxInfo& boxInfo, core::StringView, const FontInfo&) override {
    boxInfo.Size = {7, 7};
  }
  bool TryAdjustEndPositionToFit(BoxInfo&, core::StringView, const FontInfo&, int32_t) override {
    return true;
  }
};

TEST_F(StoryContentFixture, AnAnchorTakesOneCharacterAndNoRoomAndIsUndoable) {
  SizingMeasurer measurer;
  Fill({u"abc"});
  const int32_t steps = HistoryCount();
  FloatingObjectAnchorRun* anchor = story->InsertFloatingObjectAnchor(1);
  ASSERT_NE(anchor, nullptr);
  EXPECT_EQ(HistoryCount(), steps + 1);
  // Position 1 is inside "abc", so the text run splits and the order becomes "a", anchor, "bc".
  // The anchor is therefore run 1, and the story's end moves from 3 to 4.
  EXPECT_EQ(story->Runs().GetItem(1), anchor);
  EXPECT_EQ(anchor->GetLength(), 1);
  EXPECT_EQ(story->TextBuffer().GetChar(anchor->StartIndex()), u'\x08');
  EXPECT_EQ(story->DocumentEndLogPosition(), 4);
  EXPECT_FALSE(anchor->CanJoinWith(story->Runs().GetItem(2)));
  BoxInfo box;
  // The box starts at 5 by 5 while the measurer would give 7 by 7, so a result of 0 by 0 proves
  // that the run wrote the size itself.
  box.Size = core::Size{5, 5};
  anchor->Measure(box, measurer);
  EXPECT_EQ(box.Size, (core::Size{0, 0}));
  // Its properties record their changes in the anchor's story.
  anchor->GetFloatingObjectProperties().SetLockAspectRatio(true);
  EXPECT_EQ(HistoryCount(), steps + 2);
  model->Undo();
  EXPECT_FALSE(anchor->GetFloatingObjectProperties().LockAspectRatio());
  // The first undo took back only the lock; this one takes out the anchor and its character.
  model->Undo();
  EXPECT_EQ(story->DocumentEndLogPosition(), 3);
  EXPECT_EQ(Text(), u"abc");
  model->Redo();
  // Redo puts the same object back, not an equal new one, so pointers to the anchor are valid
  // again after it.
  EXPECT_EQ(story->Runs().GetItem(1), anchor);
}

TEST_F(StoryContentFixture, AnAnchorGoesAfterAFieldAndNeverIntoATextBox) {
  Fill({u"abcdef"});
  Field* field = story->CreateField(1, 2);
  const int32_t resultEnd = field->LastRunIndex();
  FloatingObjectAnchorRun* anchor =
      story->InsertFloatingObjectAnchor(story->GetRunLogPosition(resultEnd));
  // The position asked for belongs to the field's last run, yet the anchor lands one run later and
  // the field's end does not move. The anchor stays outside the field.
  EXPECT_EQ(story->Runs().GetItem(resultEnd + 1), anchor);
  EXPECT_EQ(field->LastRunIndex(), resultEnd);

  PieceTable* boxStory = TextBoxContentType::Create(model.get())->GetPieceTable();
  EXPECT_EQ(MessageOf([&] { boxStory->InsertFloatingObjectAnchor(0); }),
            u"An internal error occurred");
  // The refused insertion leaves the text box's story as it was, with its single run.
  EXPECT_EQ(boxStory->Runs().Count(), 1);
}

TEST_F(StoryContentFixture, ACopiedAnchorKeepsItsObjectOrBecomesASpace) {
  Fill({u"ab"});
  FloatingObjectAnchorRun* anchor = story->InsertFloatingObjectAnchor(1);
  anchor->SetName(u"Picture 1");
  anchor->GetFloatingObjectProperties().SetLockAspectRatio(true);
  for (const bool allowed : {true, false}) {
    auto target = DocumentModel::CreateNew();
    target->DocumentCapabilities()->SetFloatingObjects(allowed ? DocumentCapability::Enabled
                                                               : DocumentCapability::Disabled);
    // Each round copies into a new document, because the capability is set on the target and run 0
    // is expected to be the copied one.
    auto* to = static_cast<PieceTable*>(target->MainPart());
    DocumentModelCopyManager copy(story, ParagraphNumerationCopyOptions::CopyAlways,
                                  FormattingCopyOptions::KeepSourceFormatting, to);
    TextRunBase* copied = anchor->Copy(copy);
    ASSERT_NE(copied, nullptr);
    auto* copiedAnchor = dynamic_cast<FloatingObjectAnchorRun*>(copied);
    if (!allowed) {
      // With floating objects disabled the copy still returns a run, but an ordinary one holding a
      // space, so the anchor's character keeps a counterpart in the target.
      EXPECT_EQ(copiedAnchor, nullptr);
      EXPECT_EQ(to->GetRunText(0), u" ");
      continue;
    }
    ASSERT_NE(copiedAnchor, nullptr);
    EXPECT_EQ(copiedAnchor->Name(), u"Picture 1");
    EXPECT_TRUE(copiedAnchor->GetFloatingObjectProperties().LockAspectRatio());
    // The copy belongs to the target story, not to the source it was made from.
    EXPECT_EQ(copiedAnchor->PieceTable(), to);
  }
}

// The order tested, strongest first: the paragraph's own value, the level of its own list, the
// paragraph style, the document defaults. A list that comes through the style ranks differently:
// its level gives way to values the style sets itself, so paragraph 1 gets 720 and not 360.
TEST_F(StoryContentFixture, MergedFormattingTakesTheListLevelTheStyleAndTheDefaultsInOrder) {
  Fill({u"own", u"styled", u"plain"});
  const int32_t list = AddList();
  ListLevel& level = FirstListLevel();
  level.GetParagraphProperties().SetLeftIndent(360);
  const int32_t style = AddNumberedStyle(list);
  ParagraphStyle* numbered = model->ParagraphStyles().GetItem(style);
  numbered->GetParagraphProperties().SetLeftIndent(720);
  numbered->GetParagraphProperties().SetSpacingAfter(100);
  numbered->GetCharacterProperties().SetFontBold(true);
  model->DefaultParagraphProperties().SetRightIndent(50);
  for (int32_t i = 0; i < 3; ++i) P(i)->SetParagraphStyleIndex(style);
  story->AddParagraphToList(0, list, 0);      // a list of its own: the level wins
  story->RemoveNumberingFromParagraph(P(2));  // the style's list switched off
  EXPECT_EQ(P(0)->LeftIndent(), 360);
  EXPECT_EQ(P(1)->LeftIndent(), 720);  // the style's list: the style wins
  EXPECT_EQ(P(2)->LeftIndent(), 720);
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(P(i)->RightIndent(), 50) << i;  // the defaults
  P(1)->SetLeftIndent(10);  // the paragraph's own value wins over all
  EXPECT_EQ(P(1)->LeftIndent(), 10);
  EXPECT_NE(P(0)->GetOwnListLevelParagraphProperties(), nullptr);
  // The "own" query answers only for a list set on the paragraph itself, with null and -1 when
  // there is none. The general query below also finds the list of the style, and returns null for
  // paragraph 2, whose list is switched off.
  EXPECT_EQ(P(1)->GetOwnListLevelParagraphProperties(), nullptr);
  EXPECT_EQ(P(1)->GetOwnListLevelParagraphPropertiesIndex(), -1);
  EXPECT_NE(P(1)->GetListLevelParagraphProperties(), nullptr);
  EXPECT_EQ(P(2)->GetListLevelParagraphProperties(), nullptr);
  // The style's character formatting reaches the mark and the text.
  EXPECT_TRUE(story->Runs().GetItem(P(2)->LastRunIndex())->FontBold());
  EXPECT_TRUE(story->Runs().GetItem(P(2)->FirstRunIndex())->FontBold());
  EXPECT_EQ(P(0)->GetTableStyleIndex(), -1);

  level.GetListLevelProperties().SetSeparator(u'\t');
  EXPECT_EQ(P(0)->GetListLevelSeparator(), u"\t");
  // A separator of 0 means none and gives an empty string, not a string holding a null character.
  // A paragraph outside any list gives the same.
  level.GetListLevelProperties().SetSeparator(0);
  EXPECT_EQ(P(0)->GetListLevelSeparator(), u"");
  EXPECT_EQ(P(2)->GetListLevelSeparator(), u"");
}

TEST_F(StoryContentFixture, AListLevelsParagraphChangeReachesTheParagraphsInTheList) {
  Fill({u"own", u"styled", u"plain"});
  const int32_t list = AddList();
  ListLevel& level = FirstListLevel();
  level.GetParagraphProperties().SetLeftIndent(360);
  P(1)->SetParagraphStyleIndex(AddNumberedStyle(list));
  story->AddParagraphToList(0, list, 0);
  // Read once so that the merged formatting is cached, then change the level.
  EXPECT_EQ(P(0)->LeftIndent(), 360);
  // The style sets no left indent here, so the level's 360 comes through even though the list
  // belongs to the style.
  EXPECT_EQ(P(1)->LeftIndent(), 360);
  EXPECT_EQ(P(2)->LeftIndent(), 0);
  level.GetParagraphProperties().SetLeftIndent(900);
  EXPECT_EQ(P(0)->LeftIndent(), 900);
  EXPECT_EQ(P(1)->LeftIndent(), 900);  // in the list through its style
  EXPECT_EQ(P(2)->LeftIndent(), 0);
  // The undo also changes the level, so it must drop the cached formatting just as the edit did;
  // otherwise both paragraphs would still report 900.
  model->Undo();
  EXPECT_EQ(P(0)->LeftIndent(), 360);
  EXPECT_EQ(P(1)->LeftIndent(), 360);
}

TEST_F(StoryContentFixture, MakingAParagraphsListInAnotherDocumentIsNotSupported) {
  const int32_t list = AddList();
  // No text is filled in, since a new story already has the one paragraph needed.
  story->AddParagraphToList(0, list, 0);
  const std::unique_ptr<DocumentModel> target = DocumentModel::CreateNew();
  const int32_t targetLists = target->NumberingLists().Count();
  try {
    P(0)->CreateNumberingList(target.get(), 1);
    ADD_FAILURE() << "no exception";
  } catch (const core::NotImplementedException& e) {
    EXPECT_EQ(e.Message(), u"Not implemented");
  }
  // The call has to fail before it adds anything to the target document.
  EXPECT_EQ(target->NumberingLists().Count(), targetLists);
}

TEST_F(StoryContentFixture, ContextualSpacingFallsBetweenParagraphsOfOneStyle) {
  Fill({u"a", u"b", u"c"});
  auto other = std::make_unique<ParagraphStyle>(model.get(), u"Other");
  const int32_t otherStyle = model->ParagraphStyles().Add(std::move(other));
  for (int32_t i = 0; i < 3; ++i) {
    P(i)->SetContextualSpacing(true);
    P(i)->SetSpacingBefore(120);
    P(i)->SetSpacingAfter(240);
  }
  P(2)->SetParagraphStyleIndex(otherStyle);
  // Spacing is dropped only towards a neighbour of the same style. Paragraphs 0 and 1 share one,
  // so 0 has nothing after it and 1 nothing before it. A missing neighbour counts as a different
  // style and keeps the 120 or 240.
  EXPECT_EQ(P(0)->ContextualSpacingBefore(), 120);  // the first paragraph
  EXPECT_EQ(P(0)->ContextualSpacingAfter(), 0);
  EXPECT_EQ(P(1)->ContextualSpacingBefore(), 0);
  EXPECT_EQ(P(1)->ContextualSpacingAfter(), 240);  // the next one has another style
  EXPECT_EQ(P(2)->ContextualSpacingBefore(), 120);
  EXPECT_EQ(P(2)->ContextualSpacingAfter(), 240);  // the last paragraph
  // The paragraph's own flag decides: with it off, paragraph 1 gets its 120 back although the
  // paragraph above still has the same style.
  P(1)->SetContextualSpacing(false);
  EXPECT_EQ(P(1)->ContextualSpacingBefore(), 120);
}

TEST_F(StoryContentFixture, NumberingIsWrittenOnlyWhereTheCapabilitiesAllowItsKind) {
  Fill({u"listed", u"off", u"plain"});
  const int32_t list = AddList();  // nine decimal levels: a multilevel list
  story->AddParagraphToList(0, list, 0);
  P(1)->SetParagraphStyleIndex(AddNumberedStyle(list));
  story->RemoveNumberingFromParagraph(P(1));  // -2: the style's list decides
  NumberingOptions& numbering = model->DocumentCapabilities()->Numbering();
  EXPECT_TRUE(model->IsNumberingAllowed());
  EXPECT_TRUE(P(0)->ShouldExportNumbering());
  EXPECT_TRUE(P(1)->ShouldExportNumbering());
  EXPECT_FALSE(P(2)->ShouldExportNumbering());
  numbering.SetMultiLevel(DocumentCapability::Disabled);
  EXPECT_FALSE(P(0)->ShouldExportNumbering());
  EXPECT_FALSE(P(1)->ShouldExportNumbering());
  numbering.SetBulleted(DocumentCapability::Disabled);
  // With multilevel and bulleted numbering disabled, simple numbering is the only kind left.
  // Numbering as a whole is disallowed once that goes too.
  EXPECT_TRUE(model->IsOnlySimpleNumberingAllowed());
  EXPECT_FALSE(model->IsOnlyBulletedNumberingAllowed());
  numbering.SetSimple(DocumentCapability::Disabled);
  EXPECT_FALSE(model->IsNumberingAllowed());
}

TEST_F(StoryContentFixture, ListNumbersTakeTheLevelsFormattingOverTheMarksAndItsTabs) {
  Fill({u"item"});
  const int32_t list = AddList();
  story->AddParagraphToList(0, list, 0);
  ListLevel& level = FirstListLevel();
  TextRunBase* mark = story->Runs().GetItem(P(0)->LastRunIndex());
  mark->SetFontBold(true);
  mark->SetFontUnderlineType(RichTextUnderlineType::Single);
  mark->SetFontName(u"Mark Font");
  level.GetCharacterProperties().SetFontName(u"Level Font");
  std::unique_ptr<MergedCharacterProperties> number = P(0)->GetNumerationCharacterProperties();
  ASSERT_NE(number, nullptr);
  EXPECT_EQ(number->Info().FontName(), u"Level Font");  // the level's values win
  EXPECT_TRUE(number->Info().FontBold());               // the mark's bold stays
  // The mark's underline is left out of the number's formatting, while its bold is kept and its
  // font name loses to the level's.
  EXPECT_FALSE(
      number->Options().GetValue(RichTextUsedCharacterFormattingOption::UseFontUnderlineType));
  const FontInfo* font = P(0)->GetNumerationFontInfo();
  ASSERT_NE(font, nullptr);
  // Asking twice must give the same index, so repeated lookups do not pile up new font entries for
  // one format.
  EXPECT_EQ(P(0)->GetNumerationFontCacheIndex(), P(0)->GetNumerationFontCacheIndex());

  EXPECT_EQ(P(0)->GetListLevelTabs()->Count(), 0);
  TabFormattingInfo tabs;
  tabs.Add(TabInfo::Create(720));
  level.Tabs().SetTabs(tabs);
  EXPECT_EQ(P(0)->GetListLevelTabs()->Count(), 1);
  // The level's tab also appears in the paragraph's merged tabs. It has to vanish from them when
  // the paragraph leaves the list below.
  EXPECT_EQ(P(0)->GetTabs()->Count(), 1);
  story->RemoveParagraphFromList(0);
  EXPECT_EQ(P(0)->GetTabs()->Count(), 0);
  EXPECT_EQ(P(0)->GetNumerationCharacterProperties(), nullptr);
  EXPECT_EQ(P(0)->GetNumerationFontInfo(), nullptr);
}

TEST_F(StoryContentFixture, CellParagraphsTakeTheTableStyleOrAGivenOneAndForgetAnOldCell) {
  Fill({u"in", u"out", u"end"});
  auto* boldStyle = new TableStyle(model.get(), u"Bold");
  boldStyle->GetCharacterProperties().SetFontBold(true);
  boldStyle->GetParagraphProperties().SetLeftIndent(300);
  const int32_t boldIndex = model->TableStyles().Add(boldStyle);
  auto* italicStyle = new TableStyle(model.get(), u"Italic");
  italicStyle->GetCharacterProperties().SetFontItalic(true);
  model->TableStyles().Add(italicStyle);
  // The runs' shared merge cache is filled for paragraph 1 while it is outside any table.
  const TextRunBase* outRun = story->Runs().GetItem(P(1)->FirstRunIndex());
  // One result object serves the run before and after the table exists, so a stale entry in it
  // would show in the last checks.
  RunMergedCharacterPropertiesCachedResult cached;
  EXPECT_FALSE(outRun->GetMergedCharacterProperties(cached).Info().FontBold());

  Table* table = story->GetTableCellsManager().CreateTableCore(0, 1, 1);
  table->SetStyleIndex(boldIndex);
  EXPECT_EQ(P(0)->GetTableStyleCharacterPropertiesIndex(),
            boldStyle->GetCharacterProperties().Index());
  // A paragraph outside any table has no table style properties, which is reported as -1.
  EXPECT_EQ(P(2)->GetTableStyleCharacterPropertiesIndex(), -1);
  EXPECT_TRUE(P(0)->GetMergedCharacterProperties()->Info().FontBold());
  EXPECT_EQ(P(0)->GetParentMergedParagraphProperties()->Info().LeftIndent(), 300);
  // A given style replaces the table's; the flag without a style leaves table formatting out.
  auto italic = P(0)->GetMergedCharacterProperties(true, italicStyle);
  EXPECT_TRUE(italic->Info().FontItalic());
  EXPECT_FALSE(italic->Info().FontBold());
  EXPECT_FALSE(P(0)->GetMergedCharacterProperties(true, nullptr)->Info().FontBold());
  EXPECT_EQ(P(0)->GetParentMergedWithTableStyleParagraphProperties(true, italicStyle)
                ->Info()
                .LeftIndent(),
            0);

  // Paragraph 1 joins the cell with the same paragraph style: its run must not keep the
  // formatting cached outside the table.
  table->FirstRow()->FirstCell()->SetEndParagraphIndex(1);
  // Extending the cell's end to paragraph 1 is enough to make that paragraph answer with a cell.
  ASSERT_NE(P(1)->GetCellCore(), nullptr);
  EXPECT_TRUE(outRun->GetMergedCharacterProperties(cached).Info().FontBold());
  // Asked twice on purpose: the first call has to replace the old entry, the second reads what
  // that call stored.
  EXPECT_TRUE(outRun->GetMergedCharacterProperties(cached).Info().FontBold());
}

TEST_F(StoryContentFixture, TheCachedParentMergeHoldsWhileItsKeysDo) {
  Fill({u"a"});
  ParagraphMergedParagraphPropertiesCachedResult cached;
  // A miss does not only return false: it also writes the current keys into the result, so the
  // same question hits the next time. The caller must then fill in the merged value itself.
  EXPECT_FALSE(P(0)->TryUseParentMergedCachedResult(cached, 7));
  EXPECT_EQ(cached.ParagraphStyleIndex, P(0)->ParagraphStyleIndex());
  EXPECT_EQ(cached.TableStyleParagraphPropertiesIndex, 7);
  EXPECT_EQ(cached.OwnListLevelParagraphPropertiesIndex, -1);
  EXPECT_TRUE(P(0)->TryUseParentMergedCachedResult(cached, 7));
  struct Change {
    const char* what;
    std::function<void(ParagraphMergedParagraphPropertiesCachedResult&)> apply;
  };
  const Change changes[] = {
      {"table style", [](auto& c) { c.TableStyleParagraphPropertiesIndex = 8; }},
      {"list level", [](auto& c) { c.OwnListLevelParagraphPropertiesIndex = 3; }},
      {"paragraph style", [](auto& c) { c.ParagraphStyleIndex += 1; }},
      {"own properties", [](auto& c) { c.ParagraphPropertiesIndex = 0; }},
  };
  // Each change spoils one key and must cause a miss by itself. The last check of a round leaves
  // the keys valid again, so the next round starts from a hit.
  for (const Change& change : changes) {
    change.apply(cached);
    EXPECT_FALSE(P(0)->TryUseParentMergedCachedResult(cached, 7)) << change.what;
    // The parent merge leaves the paragraph's own properties out and marks this with -1. A result
    // holding an index such as 0 belongs to another kind of merge and may not be reused.
    EXPECT_EQ(cached.ParagraphPropertiesIndex, -1) << change.what;
    EXPECT_TRUE(P(0)->TryUseParentMergedCachedResult(cached, 7)) << change.what;
  }
}

TEST_F(StoryContentFixture, UnsupportedModelQueriesSaySo) {
  // Each call runs in its own try block, so one that stops throwing is reported without hiding the
  // others.
  for (const auto& call : std::vector<std::function<void()>>{
           [&] { model->GetEmptyTopBorder(); }, [&] { model->GetEmptyBottomBorder(); },
           [&] { model->PerformSyntaxHighlight(); }}) {
    try {
      call();
      ADD_FAILURE() << "no error";
    } catch (const core::NotImplementedException& e) {
      EXPECT_EQ(e.Message(), u"Not implemented");
    }
  }
}

}  // namespace
}  // namespace qv::wp
