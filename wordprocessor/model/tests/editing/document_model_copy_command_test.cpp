// Copying ranges of a document into a new one with the copy command: the source keeps its
// content and undo record, sections, fields and tables arrive, bookmarks follow each range,
// defaults and namesake styles are taken over, copied tables are squared up, and range
// permissions stay in a protected document.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "core/exception.h"
#include "core/strings.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/editing/document_model_copy_command.h"
#include "wordprocessor/model/fields/document_variables.h"
#include "wordprocessor/model/fields/field.h"
#include "wordprocessor/model/formatting/document_protection.h"
#include "wordprocessor/model/numbering/numbering_lists.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/story/bookmarks.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/styles/styles.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tests/editing/copy_test_fixtures.h"

namespace qv::wp {
namespace {

using test::CopyTestMain;
using test::CopyTestText;

// Appends the texts at the end of the story with a paragraph mark between them. No mark goes in
// front of the first text, so it continues whatever last paragraph the story already has. An empty
// string therefore leaves an empty paragraph: {u"", u"after"} keeps the current last paragraph as
// it is and adds "after" as a new one.
void RangeCopyFill(PieceTable* story, const std::vector<String>& texts) {
  for (size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) story->InsertParagraph(story->DocumentEndLogPosition());
    if (!texts[i].empty()) story->InsertText(story->DocumentEndLogPosition(), texts[i]);
  }
}

// The source's runs, fields, tables and undo record.
struct RangeCopySourceState {
  // Run texts are kept one by one, so a run that was split or joined by the copy shows up even
  // where the text as a whole reads the same.
  std::vector<String> runs;
  int32_t fields = 0;
  int32_t tables = 0;
  int32_t sections = 0;
  int32_t historyCount = 0;
  int32_t historyIndex = 0;
  bool modified = false;
  // The defaulted comparison goes member by member, which lets a test hold a whole snapshot
  // against an earlier one with a single EXPECT_EQ. A member added here takes part without further
  // work.
  bool operator==(const RangeCopySourceState&) const = default;
};

// Reads the main story and the history as they are now. The result holds values, not pointers into
// the model, so it stays valid as a "before" picture while the model goes on changing.
RangeCopySourceState RangeCopyStateOf(const DocumentModel& model) {
  RangeCopySourceState result;
  const PieceTable& story = *CopyTestMain(model);
  for (int32_t i = 0; i < story.Runs().Count(); ++i) result.runs.push_back(story.GetRunText(i));
  result.fields = story.Fields().Count();
  result.tables = story.Tables().Count();
  result.sections = model.Sections()->Count();
  result.historyCount = model.History()->Count();
  result.historyIndex = model.History()->CurrentIndex();
  result.modified = model.History()->Modified();
  return result;
}

// Copies the ranges of the source's main story into the target (a new model by default),
// fields not updated.
std::unique_ptr<DocumentModel> RangeCopyInto(
    DocumentModel& source, const std::vector<std::pair<int32_t, int32_t>>& ranges,
    const std::function<void(DocumentModelCopyOptions&)>& configureOptions = {},
    const std::function<void(DocumentModelCopyCommand&)>& configureCommand = {},
    std::unique_ptr<DocumentModel> target = nullptr) {
  // The target is held by value. If Execute raises, it is destroyed while the stack unwinds, and a
  // caller that moved its model in has nothing left to look at afterwards.
  if (!target) target = DocumentModel::CreateNew();
  // The options hold a pointer to this local collection, so it has to live until the command has
  // run. The command is declared later and is thus destroyed before the selection, the options and
  // the target.
  SelectionRangeCollection selection;
  for (const auto& [from, length] : ranges) selection.Add(from, length);
  DocumentModelCopyOptions options(&selection);
  // Options are adjusted before the command is created from them, whereas settings of the command
  // itself wait for configureCommand. An omitted or {} callback is an empty std::function and is
  // skipped.
  if (configureOptions) configureOptions(options);
  std::unique_ptr<DocumentModelCopyCommand> command =
      source.CreateDocumentModelCopyCommand(CopyTestMain(source), target.get(), options);
  command->SetSuppressFieldsUpdate(true);
  // Runs after the suppression is set, so a test's callback has the last word on the command's
  // settings before Execute.
  if (configureCommand) configureCommand(*command);
  command->Execute();
  return target;
}

// "intro ab{code}res> cd" | "tail" | section break | a 1 x 2 table whose first cell holds a nested
// 1 x 2 table | an empty paragraph | "after".
std::unique_ptr<DocumentModel> RangeCopyRichSource() {
  auto model = DocumentModel::CreateNew();
  PieceTable* story = CopyTestMain(*model);
  RangeCopyFill(story, {u"intro abcoderes cd", u"tail"});
  // The code is the four characters from 8 to 12 and the result the three that follow. With the
  // field's marks inserted, "{" stands at 8, "code" at 9 to 12, "}" at 13, "res" at 14 to 16 and
  // ">" at 17. Position 15, where two tests start their range, is therefore the "e" inside the
  // result.
  story->CreateFieldWithResult(8, 12, false, 3);
  model->InsertSection(story->Paragraphs().GetItem(1)->LogPosition(), false);
  Table* outer = story->InsertTable(story->DocumentEndLogPosition(), 1, 2);
  // The index is taken once and serves both insertions below, since each of them goes to the start
  // of the cell's first paragraph.
  const int32_t firstCell = outer->FirstRow()->FirstCell()->StartParagraphIndex();
  story->InsertText(story->Paragraphs().GetItem(firstCell)->LogPosition(), u"o");
  // Inserting at the start of the paragraph that already holds "o" puts the nested table in front
  // of that text, so the cell ends with the paragraph "o" and not with the nested table.
  story->InsertTable(story->Paragraphs().GetItem(firstCell)->LogPosition(), 1, 2);
  RangeCopyFill(story, {u"", u"after"});
  return model;
}

// Runs the same copy with a usual history, with undo disabled through the capabilities and with an
// empty history put in place. In each case the source must come out as it went in and the target
// must receive the same content.
TEST(DocumentModelCopyCommandTest, ARichRangeArrivesAndTheSourceStaysWhateverItsHistory) {
  enum class Kind { Normal, Disabled, Empty };
  for (Kind kind : {Kind::Normal, Kind::Disabled, Kind::Empty}) {
    SCOPED_TRACE(static_cast<int>(kind));
    std::unique_ptr<DocumentModel> source = RangeCopyRichSource();
    PieceTable* story = CopyTestMain(*source);
    story->CreateBookmark(story->Paragraphs().GetItem(1)->LogPosition(), 4, u"tail");
    if (kind == Kind::Disabled)
      source->DocumentCapabilities()->SetUndo(DocumentCapability::Disabled);
    if (kind == Kind::Empty) source->SwitchToEmptyHistory(false);
    // The snapshot comes after the bookmark and the change of history, as both belong to the
    // starting state. Taken earlier, it would differ from the later one without the copy having
    // done anything.
    const RangeCopySourceState before = RangeCopyStateOf(*source);
    const String text = CopyTestText(*story);
    ASSERT_EQ(before.tables, 2);
    ASSERT_EQ(before.sections, 2);

    // From inside the field's result to the end, the final mark left out.
    std::unique_ptr<DocumentModel> target =
        RangeCopyInto(*source, {{15, story->DocumentEndLogPosition() - 15}});
    const PieceTable* copy = CopyTestMain(*target);
    EXPECT_EQ(RangeCopyStateOf(*source), before);
    EXPECT_EQ(CopyTestText(*story), text);
    // The history must not be left disabled by the copy, not even when undo is switched off by the
    // capability. The next line checks that the capability itself kept the value the case gave it.
    EXPECT_FALSE(source->History()->IsHistoryDisabled());
    EXPECT_EQ(source->DocumentCapabilities()->UndoAllowed(), kind != Kind::Disabled);

    // The cut field comes whole; both sections and both tables with their nesting.
    ASSERT_EQ(copy->Fields().Count(), 1);
    EXPECT_EQ(target->Sections()->Count(), 2);
    ASSERT_EQ(copy->Tables().Count(), 2);
    // Adds up the nesting levels: the outer table gives 0 and the inner one 1. Two tables that had
    // arrived side by side would give 0, which the count of tables alone would not reveal.
    int32_t nested = 0;
    for (int32_t t = 0; t < copy->Tables().Count(); ++t)
      nested += copy->Tables().Items(t)->NestedLevel();
    EXPECT_EQ(nested, 1);
    // The range starts at 15 but the field at 8, so a code that starts at 0 shows that the copy
    // was widened back to the beginning of the field.
    EXPECT_EQ(copy->Fields().GetItem(0)->Code().Start(), 0);
    // Dropping the first 8 characters, "intro ab", from the source's text leaves what starts with
    // the field, and the copy must read exactly like that.
    EXPECT_EQ(CopyTestText(*copy), text.substr(8));
    // The bookmark keeps its place relative to the copy, which begins where the field does.
    const BookmarkList bookmarks = copy->GetBookmarks(true);
    ASSERT_EQ(bookmarks.size(), 1u);
    // The bookmark was set at the start of the source's second paragraph. The copy's paragraph 1
    // is its counterpart, so the expected place is looked up in the copy and does not depend on
    // how far the start was moved.
    EXPECT_EQ(bookmarks[0]->NormalizedStart(), copy->Paragraphs().GetItem(1)->LogPosition());
    EXPECT_EQ(bookmarks[0]->NormalizedEnd() - bookmarks[0]->NormalizedStart(), 4);
  }
}

// Makes the copy fail from the target's side, through a handler that throws when the target's
// history completes an operation. Whatever the command had changed on the source for the time of
// the copy must be put back on this path too.
TEST(DocumentModelCopyCommandTest, ACopyThatRaisesLeavesTheSourceAndItsHistoryUsable) {
  std::unique_ptr<DocumentModel> source = RangeCopyRichSource();
  PieceTable* story = CopyTestMain(*source);
  const RangeCopySourceState before = RangeCopyStateOf(*source);
  auto target = DocumentModel::CreateNew();
  target->History()->OperationCompleted.Add(
      [](void*, EventArgs&) { throw core::Exception(u"target refused"); });
  EXPECT_THROW(RangeCopyInto(*source, {{15, 20}}, {}, {}, std::move(target)), core::Exception);
  EXPECT_EQ(RangeCopyStateOf(*source), before);
  EXPECT_FALSE(source->History()->IsHistoryDisabled());
  // An update lock still held here would mean that a begin on the source was not matched by its
  // end when the exception passed through.
  EXPECT_FALSE(source->IsUpdateLocked());
  // The source records its next edit as usual.
  story->InsertText(0, u">");
  // One insertion must add exactly one record. With recording still switched off, the count would
  // stay at its old value although the text had been inserted.
  EXPECT_EQ(source->History()->Count(), before.historyCount + 1);
}

// A bookmark is shifted by the start of its own range and then by the length of what was copied
// before it. It arrives only if one range contains it whole.
TEST(DocumentModelCopyCommandTest, EachRangesBookmarksGoWhereItsCopyBegan) {
  auto source = DocumentModel::CreateNew();
  PieceTable* story = CopyTestMain(*source);
  RangeCopyFill(story, {u"0123456789", u"abcdefghij"});
  story->CreateBookmark(2, 2, u"first");    // "23"
  story->CreateBookmark(13, 2, u"second");  // "cd"
  story->CreateBookmark(4, 10, u"across");  // over both ranges: in neither whole
  // The first range takes positions 1 to 5, "12345", and the second 12 to 17, "bcdefg", because
  // the paragraph mark at 10 puts "a" at 11. No mark lies in either range, so the two pieces run
  // together in one paragraph.
  std::unique_ptr<DocumentModel> target = RangeCopyInto(*source, {{1, 5}, {12, 6}});
  const PieceTable* copy = CopyTestMain(*target);
  EXPECT_EQ(CopyTestText(*copy), u"12345bcdefg");
  const BookmarkList bookmarks = copy->GetBookmarks(true);
  ASSERT_EQ(bookmarks.size(), 2u);
  struct Expected {
    String name;
    int32_t start;
    int32_t end;
  } expected[] = {{u"first", 1, 3}, {u"second", 6, 8}};
  for (const Expected& e : expected) {
    const auto found = std::find_if(bookmarks.begin(), bookmarks.end(),
                                    [&](const Bookmark* b) { return b->Name() == e.name; });
    // Stops the test when the name is absent, because the iterator is dereferenced in the checks
    // that follow.
    ASSERT_NE(found, bookmarks.end()) << core::U8(e.name);
    EXPECT_EQ((*found)->NormalizedStart(), e.start) << core::U8(e.name);
    EXPECT_EQ((*found)->NormalizedEnd(), e.end) << core::U8(e.name);
  }
}

// The two options act on different things: the defaults option decides whether the target's own
// defaults change, the formatting option whether the copied text looks as in the source. The third
// case separates them, with the target's default still 22 while the copied run shows 40.
TEST(DocumentModelCopyCommandTest, DefaultsAndFormattingModesDecideWhatTheCopyShows) {
  // The source's default font size is 40 half points, the target's stays the usual one.
  struct Case {
    FormattingCopyOptions formatting;
    DefaultPropertiesCopyOptions defaults;
    int32_t targetDefault;
    int32_t shown;
  } cases[] = {
      {FormattingCopyOptions::UseDestinationStyles, DefaultPropertiesCopyOptions::Never, 22, 22},
      {FormattingCopyOptions::UseDestinationStyles, DefaultPropertiesCopyOptions::Always, 40, 40},
      {FormattingCopyOptions::KeepSourceFormatting, DefaultPropertiesCopyOptions::Never, 22, 40},
      {FormattingCopyOptions::KeepSourceFormatting, DefaultPropertiesCopyOptions::Always, 40, 40},
  };
  for (const Case& c : cases) {
    // Tens stand for the formatting option and units for the defaults option, which identifies the
    // failing case in the output.
    SCOPED_TRACE(static_cast<int>(c.formatting) * 10 + static_cast<int>(c.defaults));
    auto source = DocumentModel::CreateNew();
    PieceTable* story = CopyTestMain(*source);
    RangeCopyFill(story, {u"big", u"centred"});
    // The size and the alignment are set as document defaults, not on runs or paragraphs. The
    // copied text can thus show them only if the command carries the defaults over in one way or
    // the other.
    source->DefaultCharacterProperties().SetDoubleFontSize(40);
    source->DefaultParagraphProperties().SetAlignment(RichTextParagraphAlignment::Center);
    auto target = DocumentModel::CreateNew();
    ASSERT_EQ(target->DefaultCharacterProperties().DoubleFontSize(), 22);

    target = RangeCopyInto(
        *source, {{0, story->DocumentEndLogPosition()}},
        [&](DocumentModelCopyOptions& options) {
          options.SetFormattingCopyOptions(c.formatting);
          options.SetDefaultPropertiesCopyOptions(c.defaults);
        },
        {}, std::move(target));
    const PieceTable* copy = CopyTestMain(*target);
    ASSERT_EQ(CopyTestText(*copy), u"big|centred");
    EXPECT_EQ(target->DefaultCharacterProperties().DoubleFontSize(), c.targetDefault);
    EXPECT_EQ(copy->Runs().GetItem(0)->DoubleFontSize(), c.shown);
    // Alignment must follow the same rule as the font size, so the paragraph is centred exactly in
    // the cases where the source's size shows.
    const bool centred = c.shown == 40;
    EXPECT_EQ(copy->Paragraphs().GetItem(0)->Alignment() == RichTextParagraphAlignment::Center,
              centred);
    EXPECT_EQ(story->Runs().GetItem(0)->DoubleFontSize(), 40);
  }
}

// Alternates equal and different paragraph formats, so that a format met a second time must
// resolve to the same values as the first time, and then takes the copy back with a single undo.
TEST(DocumentModelCopyCommandTest, RepeatedParagraphFormattingArrivesOnEveryParagraphAndUndoes) {
  // The target holds records of its own, so the copy's record indexes differ from the source's.
  using A = RichTextParagraphAlignment;
  struct Shown {
    A alignment;
    int32_t leftIndent;
    bool operator==(const Shown&) const = default;
  };
  // "b" and "d" share one format, as do "a" and "e", with others between them. The sixth entry
  // belongs to "f", which lies outside the copied range.
  const std::vector<Shown> formats = {{A::Left, 0},     {A::Center, 300}, {A::Right, 0},
                                      {A::Center, 300}, {A::Left, 0},     {A::Right, 0}};
  for (FormattingCopyOptions formatting :
       {FormattingCopyOptions::UseDestinationStyles, FormattingCopyOptions::KeepSourceFormatting}) {
    SCOPED_TRACE(static_cast<int>(formatting));
    auto source = DocumentModel::CreateNew();
    PieceTable* story = CopyTestMain(*source);
    RangeCopyFill(story, {u"a", u"b", u"c", u"d", u"e", u"f"});
    for (size_t i = 0; i < formats.size(); ++i) {
      SimpleParagraph* paragraph = story->Paragraphs().GetItem(static_cast<int32_t>(i));
      // Left alignment and a zero indent are not set explicitly, so "a" and "e" carry no direct
      // formatting and must still come out as plain paragraphs in the target.
      if (formats[i].alignment != A::Left) paragraph->SetAlignment(formats[i].alignment);
      if (formats[i].leftIndent) paragraph->SetLeftIndent(formats[i].leftIndent);
    }
    auto target = DocumentModel::CreateNew();
    PieceTable* into = CopyTestMain(*target);
    RangeCopyFill(into, {u"x", u"y"});
    into->Paragraphs().GetItem(0)->SetLeftIndent(720);
    into->Paragraphs().GetItem(1)->SetAlignment(A::Justify);
    // With the set-up steps gone from the history, CanUndo later speaks for the copy alone and the
    // undo cannot reach back to the insertion of "x" and "y".
    target->History()->Clear();

    target = RangeCopyInto(
        *source, {{0, story->Paragraphs().GetItem(5)->LogPosition()}},
        [&](DocumentModelCopyOptions& options) { options.SetFormattingCopyOptions(formatting); },
        {}, std::move(target));
    into = CopyTestMain(*target);
    ASSERT_EQ(CopyTestText(*into), u"a|b|c|d|e|x|y");
    auto shown = [&](int32_t p) {
      const SimpleParagraph* paragraph = into->Paragraphs().GetItem(p);
      return Shown{paragraph->Alignment(), paragraph->LeftIndent()};
    };
    for (int32_t p = 0; p < 5; ++p) EXPECT_EQ(shown(p), formats[static_cast<size_t>(p)]) << p;
    // The target's own paragraphs moved from 0 and 1 to 5 and 6 and must keep their formats. The
    // extra parentheses are needed because the macro would otherwise split its arguments at the
    // comma inside the braces.
    EXPECT_EQ(shown(5), (Shown{A::Left, 720}));
    EXPECT_EQ(shown(6), (Shown{A::Justify, 0}));

    ASSERT_TRUE(target->History()->CanUndo());
    target->Undo();
    EXPECT_EQ(CopyTestText(*into), u"x|y");
    EXPECT_EQ(shown(0), (Shown{A::Left, 720}));
    EXPECT_EQ(shown(1), (Shown{A::Justify, 0}));
  }
}

// Styles are matched by name with regard to case. A match overwrites the target's properties under
// either formatting option, while a style that is neither matched nor used in the range is not
// added.
TEST(DocumentModelCopyCommandTest, NamesakeStylesTakeTheSourcesPropertiesByExactName) {
  for (FormattingCopyOptions formatting :
       {FormattingCopyOptions::UseDestinationStyles, FormattingCopyOptions::KeepSourceFormatting}) {
    SCOPED_TRACE(static_cast<int>(formatting));
    auto source = DocumentModel::CreateNew();
    RangeCopyFill(CopyTestMain(*source), {u"text"});
    auto heading = std::make_unique<ParagraphStyle>(source.get(), u"Heading");
    heading->GetParagraphProperties().SetAlignment(RichTextParagraphAlignment::Right);
    source->ParagraphStyles().Add(std::move(heading));
    auto strong = std::make_unique<CharacterStyle>(source.get(), u"Strong");
    strong->GetCharacterProperties().SetFontBold(true);
    source->CharacterStyles().Add(std::move(strong));
    source->CharacterStyles().Add(std::make_unique<CharacterStyle>(source.get(), u"SourceOnly"));

    auto target = DocumentModel::CreateNew();
    auto targetHeading = std::make_unique<ParagraphStyle>(target.get(), u"Heading");
    targetHeading->GetParagraphProperties().SetAlignment(RichTextParagraphAlignment::Center);
    // Add takes ownership and returns the index, which is how the style is found again after the
    // copy.
    const int32_t headingIndex = target->ParagraphStyles().Add(std::move(targetHeading));
    auto lower = std::make_unique<CharacterStyle>(target.get(), u"strong");
    lower->GetCharacterProperties().SetFontItalic(true);
    const int32_t lowerIndex = target->CharacterStyles().Add(std::move(lower));
    const int32_t characterStyles = target->CharacterStyles().Count();

    // Nothing in the range uses the styles: the namesakes change all the same.
    target = RangeCopyInto(
        *source, {{0, 2}},
        [&](DocumentModelCopyOptions& options) { options.SetFormattingCopyOptions(formatting); },
        {}, std::move(target));
    auto* targetStyle =
        static_cast<ParagraphStyle*>(target->ParagraphStyles().GetItem(headingIndex));
    EXPECT_EQ(targetStyle->GetParagraphProperties().Alignment(), RichTextParagraphAlignment::Right);
    // "strong" is no namesake of "Strong"; a style of the source alone does not come.
    auto* targetLower = static_cast<CharacterStyle*>(target->CharacterStyles().GetItem(lowerIndex));
    EXPECT_TRUE(targetLower->GetCharacterProperties().FontItalic());
    EXPECT_FALSE(targetLower->GetCharacterProperties().FontBold());
    EXPECT_EQ(target->CharacterStyles().Count(), characterStyles);
    EXPECT_LT(target->CharacterStyles().GetStyleIndexByName(u"SourceOnly"), 0);
  }
}

// A copied paragraph joins the target's list whose abstract list has the same identifier, and a
// list is added only when there is none. Paragraph list indexes therefore have to be translated
// from source to target.
TEST(DocumentModelCopyCommandTest, ListsGoByTheirAbstractListsIdentifier) {
  auto source = DocumentModel::CreateNew();
  PieceTable* story = CopyTestMain(*source);
  RangeCopyFill(story, {u"known", u"new"});
  for (int32_t id : {7, 9}) {
    auto abstract = std::make_unique<AbstractNumberingList>(source.get());
    abstract->SetId(id);
    // The count before the addition is the index the new abstract list will get, and the numbering
    // list refers to it by that index. Reading it after Add would point one too far.
    const int32_t index = source->AbstractNumberingLists().Count();
    source->AbstractNumberingLists().Add(std::move(abstract));
    source->NumberingLists().Add(std::make_unique<NumberingList>(source.get(), 9, index));
  }
  story->AddParagraphToList(0, 0, 0);
  story->AddParagraphToList(1, 1, 0);

  // The target: its default list (over an abstract list 3) and a list over an abstract
  // list 7 that has nothing in common with the source's but the identifier.
  auto target = DocumentModel::CreateNew();
  for (int32_t id : {3, 7}) {
    auto abstract = std::make_unique<AbstractNumberingList>(target.get());
    abstract->SetId(id);
    const int32_t index = target->AbstractNumberingLists().Count();
    target->AbstractNumberingLists().Add(std::move(abstract));
    target->NumberingLists().Add(std::make_unique<NumberingList>(target.get(), 9, index));
  }
  target =
      RangeCopyInto(*source, {{0, story->DocumentEndLogPosition()}}, {}, {}, std::move(target));
  const PieceTable* copy = CopyTestMain(*target);
  ASSERT_EQ(CopyTestText(*copy), u"known|new");
  // The default list went; "known" joined the list over 7, "new" brought a list over 9.
  ASSERT_EQ(target->NumberingLists().Count(), 2);
  // Before the copy, the list over 7 had index 1 in the target. Removing the default list in front
  // of it moved it to 0, and the paragraph must carry the index valid after that removal.
  EXPECT_EQ(copy->Paragraphs().GetItem(0)->GetOwnNumberingListIndex(), 0);
  EXPECT_EQ(target->NumberingLists().GetItem(0)->GetAbstractNumberingList()->Id(), 7);
  const int32_t second = copy->Paragraphs().GetItem(1)->GetOwnNumberingListIndex();
  ASSERT_EQ(second, 1);
  EXPECT_EQ(target->NumberingLists().GetItem(second)->GetAbstractNumberingList()->Id(), 9);
  // The two abstract lists the target had plus one for identifier 9 make three. A fourth would
  // mean that 7 had been copied although it was already there.
  EXPECT_EQ(target->AbstractNumberingLists().Count(), 3);
}

// Rows of unequal width are filled up with grid columns after their last cell. The first row spans
// 1 + 3 = 4 columns and the second only 3, so the copied second row gets a GridAfter of 1.
TEST(DocumentModelCopyCommandTest, CopiedRowsAllEndAtTheTablesLastGridColumn) {
  auto source = DocumentModel::CreateNew();
  PieceTable* story = CopyTestMain(*source);
  RangeCopyFill(story, {u"x"});
  // Three cells in each row; the first row's start one grid column in.
  Table* table = story->InsertTable(story->DocumentEndLogPosition(), 2, 3);
  table->Rows().Items(0)->SetGridBefore(1);
  ASSERT_EQ(table->GetTotalCellsInRowConsiderGrid(table->Rows().Items(0)), 4);
  ASSERT_EQ(table->GetTotalCellsInRowConsiderGrid(table->Rows().Items(1)), 3);

  std::unique_ptr<DocumentModel> target =
      RangeCopyInto(*source, {{0, story->DocumentEndLogPosition()}});
  const PieceTable* copy = CopyTestMain(*target);
  ASSERT_EQ(copy->Tables().Count(), 1);
  const Table* copied = copy->Tables().Items(0);
  EXPECT_EQ(copied->Rows().Items(1)->GridAfter(), 1);
  for (int32_t r = 0; r < 2; ++r)
    EXPECT_EQ(copied->GetTotalCellsInRowConsiderGrid(copied->Rows().Items(r)), 4) << r;
  // The filling up is done on the copy only, so the source's shorter row keeps a GridAfter of 0.
  EXPECT_EQ(table->Rows().Items(1)->GridAfter(), 0);
}

// The permission covers 2 to 5 and the range starts at 1, so where it is copied it must lie from 1
// to 4. Under enforced read-only protection it comes along only if the target is marked as an
// intermediate model or as one for export.
TEST(DocumentModelCopyCommandTest, RangePermissionsLeaveAProtectedSourceOnlyForScratchCopies) {
  enum class Target { Ordinary, Intermediate, Export };
  struct Case {
    bool protectedSource;
    Target target;
    bool copied;
  } cases[] = {{false, Target::Ordinary, true},
               {true, Target::Ordinary, false},
               {true, Target::Intermediate, true},
               {true, Target::Export, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.target) + (c.protectedSource ? 10 : 0));
    auto source = DocumentModel::CreateNew();
    PieceTable* story = CopyTestMain(*source);
    RangeCopyFill(story, {u"0123456789"});
    RangePermissionInfo info;
    info.UserName = u"editor";
    story->ApplyDocumentPermission(2, 5, info);
    if (c.protectedSource) {
      source->ProtectionProperties().SetEnforceProtection(true);
      source->ProtectionProperties().SetProtectionType(DocumentProtectionType::ReadOnly);
    }
    auto target = DocumentModel::CreateNew();
    target->SetIntermediateModel(c.target == Target::Intermediate);
    target->SetModelForExport(c.target == Target::Export);
    target = RangeCopyInto(*source, {{1, 8}}, {}, {}, std::move(target));
    const PieceTable* copy = CopyTestMain(*target);
    ASSERT_EQ(copy->RangePermissions().Count(), c.copied ? 1 : 0);
    // Where nothing was copied, the collection is empty and there is no item 0 to examine.
    if (!c.copied) continue;
    const RangePermission* permission = copy->RangePermissions().GetItem(0);
    EXPECT_EQ(permission->NormalizedStart(), 1);
    EXPECT_EQ(permission->NormalizedEnd(), 4);
    EXPECT_EQ(permission->Properties().Info().UserName, u"editor");
  }
}

// Copies the full content of one cell twice, with different starting levels. The level decides
// whether the table around the cell is rebuilt in the target or only the tables inside the cell.
TEST(DocumentModelCopyCommandTest, FromANestedLevelOnACellBringsOnlyItsNestedTables) {
  // "x" | a 1 x 2 table whose first cell holds a nested 1 x 2 table and "o" | "y".
  auto source = DocumentModel::CreateNew();
  PieceTable* story = CopyTestMain(*source);
  RangeCopyFill(story, {u"x"});
  Table* outer = story->InsertTable(story->DocumentEndLogPosition(), 1, 2);
  TableCell* cell = outer->FirstRow()->FirstCell();
  story->InsertText(story->Paragraphs().GetItem(cell->StartParagraphIndex())->LogPosition(), u"o");
  story->InsertTable(story->Paragraphs().GetItem(cell->StartParagraphIndex())->LogPosition(), 1, 2);
  RangeCopyFill(story, {u"y"});
  // Paragraphs are looked up only after all insertions, since the nested table added paragraphs to
  // the cell and moved its end.
  const SimpleParagraph* first = story->Paragraphs().GetItem(cell->StartParagraphIndex());
  const SimpleParagraph* last = story->Paragraphs().GetItem(cell->EndParagraphIndex());
  ASSERT_EQ(cell->EndParagraphIndex() - cell->StartParagraphIndex(), 2);
  const int32_t from = first->LogPosition();
  // The length reaches to the end of the cell's last paragraph, so the range holds the three
  // paragraphs of the first cell and nothing of the second.
  const int32_t length = last->LogPosition() + last->Length() - from;

  struct Case {
    int32_t fromLevel;
    int32_t tables;
    int32_t deepest;
  } cases[] = {{-1, 2, 1}, {outer->NestedLevel() + 1, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fromLevel);
    std::unique_ptr<DocumentModel> target =
        RangeCopyInto(*source, {{from, length}}, {}, [&](DocumentModelCopyCommand& command) {
          command.SetTableCopyFromNestedLevel(c.fromLevel);
        });
    const PieceTable* copy = CopyTestMain(*target);
    ASSERT_EQ(copy->Tables().Count(), c.tables);
    int32_t deepest = 0;
    for (int32_t t = 0; t < copy->Tables().Count(); ++t)
      deepest = std::max(deepest, copy->Tables().Items(t)->NestedLevel());
    EXPECT_EQ(deepest, c.deepest);
    // The nested table holds the first two copied paragraphs; "o" stays outside it when the
    // cell's own table is not copied.
    const Table* nested = copy->Tables().Items(c.tables - 1);
    EXPECT_EQ(nested->StartParagraphIndex(), 0);
    EXPECT_EQ(nested->EndParagraphIndex(), 1);
    EXPECT_EQ(copy->Paragraphs().GetItem(2)->IsInCell(), c.tables == 2);
  }
}

// A range that includes the last paragraph mark brings one paragraph more than the text needs,
// because the new model already has a final paragraph of its own. The option removes that empty
// remainder.
TEST(DocumentModelCopyCommandTest,
     TheFinalMarkComesWithTheRangeAndFixLastParagraphTakesTheSurplus) {
  for (bool fix : {false, true}) {
    SCOPED_TRACE(fix);
    auto source = DocumentModel::CreateNew();
    PieceTable* story = CopyTestMain(*source);
    RangeCopyFill(story, {u"one", u"two"});
    std::unique_ptr<DocumentModel> target =
        RangeCopyInto(*source, {{0, story->DocumentEndLogPosition() + 1}}, {},
                      [&](DocumentModelCopyCommand& command) { command.SetFixLastParagraph(fix); });
    EXPECT_EQ(CopyTestText(*CopyTestMain(*target)), fix ? u"one|two" : u"one|two|");
  }
}

}  // namespace
}  // namespace qv::wp
