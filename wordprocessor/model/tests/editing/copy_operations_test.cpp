// Copying ranges into another document through the copy manager and the section and
// paragraph copy: the source stays as it was, paragraphs, styles, lists, sections, tables
// and bookmarks arrive as the copy options say.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/exception.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/editing/copy_manager.h"
#include "wordprocessor/model/editing/copy_operations.h"
#include "wordprocessor/model/fields/document_variables.h"
#include "wordprocessor/model/fields/field.h"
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

// What the source's runs and undo record look like.
struct CopyTestSnapshot {
  // One entry per run, in run order. Splitting "Hello" into "Hel" and "lo" adds an entry while the
  // paragraph text stays equal, so comparing this vector catches leftover splits that a plain text
  // comparison misses.
  std::vector<String> runs;
  int32_t historyCount = 0;
  // Compared along with the count, because an undo or redo moves the index while the number of
  // records stays the same.
  int32_t historyIndex = 0;
  // The defaulted operator compares all the members in order, so a field added to the snapshot
  // joins the comparison without further code.
  bool operator==(const CopyTestSnapshot&) const = default;
};

// Covers the main story and the model's history; headers and other stories are not looked at.
// Marks are runs too and take their own entries in the vector.
CopyTestSnapshot SnapshotOf(const DocumentModel& model) {
  CopyTestSnapshot result;
  const PieceTable& story = *CopyTestMain(model);
  for (int32_t i = 0; i < story.Runs().Count(); ++i) result.runs.push_back(story.GetRunText(i));
  result.historyCount = model.History()->Count();
  result.historyIndex = model.History()->CurrentIndex();
  return result;
}

// Pairs a fresh source with a fresh target and runs copies between their main stories. A test
// fills the source, may fill the target or place its own manager, then calls Copy and reads the
// results through the accessors.
class CopyTestModels {
 public:
  CopyTestModels() : source(DocumentModel::CreateNew()), target(DocumentModel::CreateNew()) {}

  PieceTable* Source() const { return CopyTestMain(*source); }
  PieceTable* Target() const { return CopyTestMain(*target); }
  // Appends to the last paragraph already in the story: the first text joins it, and later texts
  // start a new paragraph first. {"a", "b"} on a new document gives two paragraphs, "a|b", and an
  // empty string leaves an empty paragraph.
  void Fill(PieceTable* story, const std::vector<String>& texts) {
    for (size_t i = 0; i < texts.size(); ++i) {
      if (i > 0) story->InsertParagraph(story->DocumentEndLogPosition());
      if (!texts[i].empty()) story->InsertText(story->DocumentEndLogPosition(), texts[i]);
    }
  }
  // Copies the range of the source's main story to the manager's target position.
  void Copy(int32_t from, int32_t length,
            FormattingCopyOptions formatting = FormattingCopyOptions::UseDestinationStyles,
            ParagraphNumerationCopyOptions numbering = ParagraphNumerationCopyOptions::CopyAlways,
            const std::function<void(CopySectionOperation&)>& configure = {}) {
    // The manager is built on the first copy and then kept, so tests can read its maps and target
    // position afterwards. When a test has set one beforehand, the formatting and numbering
    // arguments of this call have no effect.
    if (!manager)
      manager =
          std::make_unique<DocumentModelCopyManager>(Source(), numbering, formatting, Target());
    std::unique_ptr<CopySectionOperation> operation =
        source->CreateCopySectionOperation(manager.get());
    // Options must be set before Execute, so this hook runs between creating the operation and
    // starting it.
    if (configure) configure(*operation);
    operation->Execute(from, length, false);
  }
  Paragraph* TargetParagraph(int32_t index) const {
    return static_cast<Paragraph*>(Target()->Paragraphs().GetItem(index));
  }
  Paragraph* SourceParagraph(int32_t index) const {
    return static_cast<Paragraph*>(Source()->Paragraphs().GetItem(index));
  }

  std::unique_ptr<DocumentModel> source;
  std::unique_ptr<DocumentModel> target;
  // Declared after the models so that destruction, which runs in reverse order, drops the manager
  // before the models this fixture still holds.
  std::unique_ptr<DocumentModelCopyManager> manager;
};

// Copying a range that begins and ends inside runs needs those runs cut at the edges, and this
// must leave no trace in the source's runs or its undo record. The test repeats this for a normal
// history, for undo disabled by capability and for a history switched to the empty one.
TEST(CopyOperationsTest, TheSourceStaysAsItWasWhateverItsHistory) {
  enum class Kind { Normal, Disabled, Empty };
  for (Kind kind : {Kind::Normal, Kind::Disabled, Kind::Empty}) {
    SCOPED_TRACE(static_cast<int>(kind));
    CopyTestModels m;
    m.Fill(m.Source(), {u"Hello world", u"second"});
    if (kind == Kind::Disabled)
      m.source->DocumentCapabilities()->SetUndo(DocumentCapability::Disabled);
    if (kind == Kind::Empty) m.source->SwitchToEmptyHistory(false);
    // Taken after the history has been switched, so that the comparison below covers the copy
    // alone and not the set-up.
    const CopyTestSnapshot before = SnapshotOf(*m.source);

    // Positions count marks: "Hello world" takes 0 to 10, its mark 11 and "second" 12 to 17. The
    // range 3 to 14 therefore holds 8 + 1 + 3 = 12 positions.
    m.Copy(3, 12);  // "lo world", the mark, "sec": splits three runs of the source
    EXPECT_EQ(CopyTestText(*m.Target()), u"lo world|sec");
    EXPECT_EQ(SnapshotOf(*m.source), before);
    EXPECT_EQ(m.source->DocumentCapabilities()->UndoAllowed(), kind != Kind::Disabled);
    // A disabled history passes this cast as well as the next one, so both checks are needed to
    // tell the Disabled case from the Empty case.
    EXPECT_EQ(dynamic_cast<EmptyHistory*>(m.source->History()) != nullptr, kind != Kind::Normal);
    EXPECT_EQ(dynamic_cast<DisabledHistory*>(m.source->History()) != nullptr,
              kind == Kind::Disabled);
    EXPECT_FALSE(m.source->SuppressPerformLayout());
  }
}

// The range holds no paragraph mark, so its text merges into the paragraph at the target position
// and the source paragraph's centering stays behind.
TEST(CopyOperationsTest, PartOfAParagraphJoinsTheTargetParagraph) {
  CopyTestModels m;
  m.Fill(m.Source(), {u"abcdef"});
  m.SourceParagraph(0)->SetAlignment(RichTextParagraphAlignment::Center);
  m.Fill(m.Target(), {u"xy"});
  m.manager = std::make_unique<DocumentModelCopyManager>(
      m.Source(), ParagraphNumerationCopyOptions::CopyAlways,
      FormattingCopyOptions::UseDestinationStyles, m.Target());
  // The manager's target position can be assigned, and it must be set before the copy. Position 2
  // is the end of "xy".
  m.manager->TargetPosition() = DocumentModelPosition::FromLogPosition(m.Target(), 2);
  m.Copy(1, 3);
  EXPECT_EQ(CopyTestText(*m.Target()), u"xybcd");
  EXPECT_EQ(m.Target()->Paragraphs().Count(), 1);
  EXPECT_EQ(m.TargetParagraph(0)->Alignment(), RichTextParagraphAlignment::Left);
  // The position moves past what was inserted: 2 plus the three characters "bcd" gives 5, where a
  // following copy with this manager would continue.
  EXPECT_EQ(m.manager->TargetPosition().LogPosition, 5);
}

// None of the ranges reaches the paragraph mark. Starting at 0 with CopyAlways still carries the
// numbering, while starting at 1, or asking for the whole paragraph to be selected, does not.
TEST(CopyOperationsTest, NumberingOfAPartGoesOnlyFromTheStartAndWhenCopiedAlways) {
  struct Case {
    int32_t from;
    ParagraphNumerationCopyOptions numbering;
    bool numbered;
  } cases[] = {{0, ParagraphNumerationCopyOptions::CopyAlways, true},
               {1, ParagraphNumerationCopyOptions::CopyAlways, false},
               {0, ParagraphNumerationCopyOptions::CopyIfWholeSelected, false}};
  for (const Case& c : cases) {
    CopyTestModels m;
    m.Fill(m.Source(), {u"item"});
    m.source->AbstractNumberingLists().Add(std::make_unique<AbstractNumberingList>(m.source.get()));
    m.source->NumberingLists().Add(std::make_unique<NumberingList>(m.source.get(), 9, 0));
    m.Source()->AddParagraphToList(0, 0, 1);
    m.Copy(c.from, 2, FormattingCopyOptions::UseDestinationStyles, c.numbering);
    // A negative index means that the paragraph itself has no list, so the sign alone tells the
    // cases apart.
    EXPECT_EQ(m.TargetParagraph(0)->GetOwnNumberingListIndex() >= 0, c.numbered) << c.from;
  }
}

// The target's capabilities decide what a mark turns into, while the source and the range are the
// same in both passes.
TEST(CopyOperationsTest, ParagraphMarksArriveOrBecomeSpaces) {
  for (bool paragraphsAllowed : {true, false}) {
    CopyTestModels m;
    m.Fill(m.Source(), {u"one", u"two", u"three"});
    if (!paragraphsAllowed)
      m.target->DocumentCapabilities()->SetParagraphs(DocumentCapability::Disabled);
    m.Copy(0, 8);  // "one", mark, "two", mark
    if (paragraphsAllowed) {
      EXPECT_EQ(CopyTestText(*m.Target()), u"one|two|");
      // Two copied marks plus the target's own last paragraph make three, the last one empty.
      EXPECT_EQ(m.Target()->Paragraphs().Count(), 3);
    } else {
      EXPECT_EQ(CopyTestText(*m.Target()), u"one two ");
      EXPECT_EQ(m.Target()->Paragraphs().Count(), 1);
    }
  }
}

// The range stops inside the second paragraph, which still takes its style by name. The target's
// "Quote" must be used as it is and must not pick up values from the source's style of that name.
TEST(CopyOperationsTest, AnEndInsideAParagraphLeavesTheTargetStyleAlone) {
  CopyTestModels m;
  m.Fill(m.Source(), {u"one", u"two"});
  auto quote = std::make_unique<ParagraphStyle>(m.source.get(), u"Quote");
  const int32_t sourceQuote = m.source->ParagraphStyles().Add(std::move(quote));
  // The source's "Quote" sets no alignment, so a Right alignment seen later in the target can come
  // only from the target's style.
  m.SourceParagraph(1)->SetParagraphStyleIndex(sourceQuote);
  auto targetQuote = std::make_unique<ParagraphStyle>(m.target.get(), u"Quote");
  // The alignment is set before the style is moved into the collection, because the local pointer
  // is null after the move.
  targetQuote->GetParagraphProperties().SetAlignment(RichTextParagraphAlignment::Right);
  const int32_t quoteIndex = m.target->ParagraphStyles().Add(std::move(targetQuote));

  m.Copy(0, 6);  // "one", mark, "tw"
  EXPECT_EQ(CopyTestText(*m.Target()), u"one|tw");
  EXPECT_EQ(m.TargetParagraph(1)->ParagraphStyleIndex(), quoteIndex);
  // The style keeps its alignment (and with it every paragraph of that style).
  EXPECT_EQ(m.TargetParagraph(1)->Alignment(), RichTextParagraphAlignment::Right);
}

// Two source styles differ in letter case alone. "Strong" must meet the target's style of that
// name and "strong" must not, whichever formatting option is used.
TEST(CopyOperationsTest, StylesGoByExactNameAndKeepSourceFormattingShowsTheSourceValues) {
  for (FormattingCopyOptions formatting :
       {FormattingCopyOptions::UseDestinationStyles, FormattingCopyOptions::KeepSourceFormatting}) {
    CopyTestModels m;
    m.Fill(m.Source(), {u"abc", u"def"});
    auto strong = std::make_unique<CharacterStyle>(m.source.get(), u"Strong");
    strong->GetCharacterProperties().SetFontBold(true);
    const int32_t sourceStrong = m.source->CharacterStyles().Add(std::move(strong));
    auto lower = std::make_unique<CharacterStyle>(m.source.get(), u"strong");
    const int32_t sourceLower = m.source->CharacterStyles().Add(std::move(lower));
    m.Source()->Runs().GetItem(0)->SetCharacterStyleIndex(sourceStrong);
    // Run 0 is "abc", run 1 the mark and run 2 "def", so this reaches the second paragraph's text.
    m.Source()->Runs().GetItem(2)->SetCharacterStyleIndex(sourceLower);
    m.SourceParagraph(0)->SetAlignment(RichTextParagraphAlignment::Center);
    auto targetStrong = std::make_unique<CharacterStyle>(m.target.get(), u"Strong");
    targetStrong->GetCharacterProperties().SetFontItalic(true);
    const int32_t strongIndex = m.target->CharacterStyles().Add(std::move(targetStrong));
    // Counted after the target's "Strong" is added, so the expected increase of one stands for
    // "strong" alone.
    const int32_t styles = m.target->CharacterStyles().Count();

    m.Copy(0, 7, formatting);
    ASSERT_EQ(CopyTestText(*m.Target()), u"abc|def");
    // "Strong" is the target's own, unchanged; "strong" is new.
    EXPECT_EQ(m.target->CharacterStyles().Count(), styles + 1);
    TextRunBase* first = m.Target()->Runs().GetItem(0);
    EXPECT_EQ(first->CharacterStyleIndex(), strongIndex);
    EXPECT_TRUE(
        m.target->CharacterStyles().GetItem(strongIndex)->GetCharacterProperties().FontItalic());
    const bool keep = formatting == FormattingCopyOptions::KeepSourceFormatting;
    EXPECT_EQ(first->FontBold(), keep);  // the source shows bold through its style
    // The target's "Strong" is italic and the source's is bold. With the destination's styles the
    // run shows italic; with the source's formatting the run still refers to the target's style,
    // yet it shows bold and no italic.
    EXPECT_EQ(first->FontItalic(), !keep);
    // The first paragraph is copied together with its mark, so its alignment arrives under both
    // options, unlike in a range without a mark.
    EXPECT_EQ(m.TargetParagraph(0)->Alignment(), RichTextParagraphAlignment::Center);
    // The run index is asked of the paragraph rather than assumed, so the check does not depend on
    // how the copy divides the text into runs.
    const int32_t lowerRun = m.TargetParagraph(1)->FirstRunIndex();
    EXPECT_EQ(m.target->CharacterStyles()
                  .GetItem(m.Target()->Runs().GetItem(lowerRun)->CharacterStyleIndex())
                  ->StyleName(),
              u"strong");
    EXPECT_EQ(CopyTestText(*m.Source()), u"abc|def");
  }
}

// The manager remembers formatting it has already converted, so equal combinations share one
// entry. This is read from the sizes of its maps after the copy.
TEST(CopyOperationsTest, KeepSourceFormattingConvertsEachCombinationOnce) {
  CopyTestModels m;
  m.Fill(m.Source(), {u"a", u"b", u"c"});
  for (int32_t p = 0; p < 3; ++p) {
    SimpleParagraph* paragraph = m.SourceParagraph(p);
    m.Source()->Runs().GetItem(paragraph->FirstRunIndex())->SetFontBold(true);
    paragraph->SetSpacingAfter(120);
  }
  // Six positions take in "a", "b" and "c" with their three marks, including the last one. The
  // bold text gives one character combination and the plain marks the other.
  m.Copy(0, 6, FormattingCopyOptions::KeepSourceFormatting);
  // Text runs and marks: two character combinations; one paragraph combination.
  EXPECT_EQ(m.manager->MapSourceToTargetCharacterFormatting().size(), 2u);
  EXPECT_EQ(m.manager->MapSourceToTargetParagraphFormatting().size(), 1u);
  for (int32_t p = 0; p < 3; ++p) {
    Paragraph* paragraph = m.TargetParagraph(p);
    EXPECT_EQ(paragraph->SpacingAfter(), 120);
    EXPECT_TRUE(m.Target()->Runs().GetItem(paragraph->FirstRunIndex())->FontBold());
  }
}

// Both copied paragraphs belong to the same source list. Giving them separate target lists would
// make the numbering restart at the second one.
TEST(CopyOperationsTest, ParagraphsOfOneListGetOneTargetList) {
  CopyTestModels m;
  m.Fill(m.Source(), {u"a", u"b", u"c"});
  m.source->AbstractNumberingLists().Add(std::make_unique<AbstractNumberingList>(m.source.get()));
  m.source->NumberingLists().Add(std::make_unique<NumberingList>(m.source.get(), 9, 0));
  m.Source()->AddParagraphToList(0, 0, 0);
  m.Source()->AddParagraphToList(1, 0, 0);
  // Four positions are "a", its mark, "b" and its mark, so both numbered paragraphs are copied
  // whole and "c" stays out.
  m.Copy(0, 4);
  ASSERT_EQ(m.target->NumberingLists().Count(), 1);
  EXPECT_EQ(m.TargetParagraph(0)->GetOwnNumberingListIndex(), 0);
  EXPECT_EQ(m.TargetParagraph(1)->GetOwnNumberingListIndex(), 0);
}

// Copying whole sections must recreate their breaks and margins in order, including a section that
// holds nothing but its mark.
TEST(CopyOperationsTest, WholeSectionsBecomeSectionBreaks) {
  CopyTestModels m;
  m.Fill(m.Source(), {u"s1s3end"});
  // Sections: "s1" | only its mark | "s3" | "end".
  m.source->InsertSection(2, false);
  // Each break takes one position, so later positions count the earlier breaks. The first break
  // sits at 2, this one directly after it at 3, then "s3" takes 4 and 5 and the next break goes to
  // 6.
  m.source->InsertSection(3, false);
  m.source->InsertSection(6, false);
  ASSERT_EQ(m.source->Sections()->Count(), 4);
  ASSERT_EQ(CopyTestText(*m.Source()), u"s1||s3|end");
  // Distinct margins of 1000, 1001 and 1002 show not only that the properties arrive but also that
  // they land on the right section.
  for (int32_t i = 0; i < 3; ++i)
    static_cast<Section*>(m.source->Sections()->Items(i))->Margins().SetLeft(1000 + i);

  const SimpleParagraph* third = m.SourceParagraph(2);
  // The third paragraph starts at 4 and is 3 long with its mark, so the range is 0 to 6 and leaves
  // "end" out.
  m.Copy(0, third->LogPosition() + third->Length());  // the first three sections
  // Three copied breaks plus the target's own last section make four.
  ASSERT_EQ(m.target->Sections()->Count(), 4);
  EXPECT_EQ(CopyTestText(*m.Target()), u"s1||s3|");
  for (int32_t i = 0; i < 3; ++i)
    EXPECT_EQ(static_cast<Section*>(m.target->Sections()->Items(i))->Margins().Left(), 1000 + i);
  const auto* second = static_cast<Section*>(m.target->Sections()->Items(1));
  // The mark-only section must keep exactly one paragraph and not merge with a neighbour.
  EXPECT_EQ(second->FirstParagraphIndex(), second->LastParagraphIndex());
}

// When the range runs to the end of the source and the target is empty, the last section's margins
// and headers are taken over as well, unless the operation is told to suppress this.
TEST(CopyOperationsTest, CopyingToTheEndGivesAnEmptyTargetTheLastSectionsProperties) {
  for (bool suppress : {false, true}) {
    CopyTestModels m;
    m.Fill(m.Source(), {u"one", u"two"});
    auto* last = static_cast<Section*>(m.source->Sections()->Items(0));
    last->Margins().SetLeft(2222);
    SectionHeader* header = last->CreateHeader(RichTextHeaderFooterType::Odd);
    static_cast<PieceTable*>(header->PieceTable())->InsertText(0, u"Head");
    // Read before the copy, as it is the value that must survive in the suppressed case.
    const int32_t targetLeft =
        static_cast<Section*>(m.target->Sections()->Items(0))->Margins().Left();

    // The extra one takes in the last mark: the texts and the mark between them fill 0 to 6, the
    // end position is 7 and the length is 8.
    m.Copy(0, m.Source()->DocumentEndLogPosition() + 1, FormattingCopyOptions::UseDestinationStyles,
           ParagraphNumerationCopyOptions::CopyAlways,
           [&](CopySectionOperation& op) { op.SetSuppressCopySectionProperties(suppress); });
    auto* targetLast = static_cast<Section*>(m.target->Sections()->Items(0));
    EXPECT_EQ(targetLast->Margins().Left(), suppress ? targetLeft : 2222);
    EXPECT_EQ(targetLast->GetOddPageHeader() != nullptr, !suppress);
  }
}

// A table is rebuilt when the range covers it from its first cell. When the range starts after the
// first cell's beginning, the text is copied without the table.
TEST(CopyOperationsTest, TablesAreRebuiltOverTheCopiedParagraphsUnlessCut) {
  CopyTestModels m;
  m.Fill(m.Source(), {u"before"});
  Table* table = m.Source()->InsertTable(m.Source()->DocumentEndLogPosition(), 2, 2);
  ASSERT_NE(table, nullptr);
  // Paragraph 0 is "before" and paragraphs 1 to 4 are the cells. The position is looked up anew in
  // each step, because an inserted "c" shifts the cells after it.
  for (int32_t p = 1; p <= 4; ++p)
    m.Source()->InsertText(m.SourceParagraph(p)->LogPosition(), u"c");
  const SimpleParagraph* lastCell = m.SourceParagraph(4);

  m.Copy(0, lastCell->LogPosition() + lastCell->Length());
  ASSERT_EQ(m.Target()->Tables().Count(), 1);
  Table* copy = m.Target()->Tables().Items(0);
  ASSERT_EQ(copy->Rows().Count(), 2);
  EXPECT_EQ(copy->Rows().Items(0)->Cells().Count(), 2);
  EXPECT_EQ(copy->StartParagraphIndex(), 1);
  EXPECT_EQ(copy->EndParagraphIndex(), 4);

  // A range starting inside a cell copies no table structure at that level.
  CopyTestModels cut;
  // Moving the pointer hands over the filled model itself, so lastCell stays valid. It has to
  // happen before the first copy of this fixture, since that is when the manager takes the source
  // story.
  cut.source = std::move(m.source);
  const SimpleParagraph* firstCell = cut.SourceParagraph(1);
  // The first cell starts at 7 and the last one ends at 15, so the range begins at 8, the first
  // cell's mark, and is 15 - 7 - 1 = 7 long.
  cut.Copy(firstCell->LogPosition() + 1,
           lastCell->LogPosition() + lastCell->Length() - firstCell->LogPosition() - 1);
  EXPECT_EQ(cut.Target()->Tables().Count(), 0);
}

// A table needs paragraphs of its own. Copied between "x" and "y", it makes the manager add a mark
// after "x"; otherwise the first cell would share its paragraph with "x".
TEST(CopyOperationsTest, ATableCopiedIntoTheMiddleOfAParagraphStartsOnItsOwnParagraph) {
  CopyTestModels m;
  m.Fill(m.Source(), {u"before"});
  m.Source()->InsertTable(m.Source()->DocumentEndLogPosition(), 2, 2);
  for (int32_t p = 1; p <= 4; ++p)
    m.Source()->InsertText(m.SourceParagraph(p)->LogPosition(), u"c");
  m.Fill(m.Target(), {u"xy"});
  m.manager = std::make_unique<DocumentModelCopyManager>(
      m.Source(), ParagraphNumerationCopyOptions::CopyAlways,
      FormattingCopyOptions::UseDestinationStyles, m.Target());
  m.manager->TargetPosition() = DocumentModelPosition::FromLogPosition(m.Target(), 1);
  const int32_t start = m.SourceParagraph(1)->LogPosition();
  const SimpleParagraph* lastCell = m.SourceParagraph(4);
  // The four cells are two positions each, a "c" and its mark, so the length is 8. "y" ends up in
  // the paragraph after the table.
  m.Copy(start, lastCell->LogPosition() + lastCell->Length() - start);
  EXPECT_EQ(CopyTestText(*m.Target()), u"x|c|c|c|c|y");
  EXPECT_TRUE(m.manager->ParagraphWasInsertedBeforeTable());
  ASSERT_EQ(m.Target()->Tables().Count(), 1);
  EXPECT_EQ(m.Target()->Tables().Items(0)->StartParagraphIndex(), 1);
  EXPECT_EQ(m.Target()->Tables().Items(0)->EndParagraphIndex(), 4);
}

// An exception thrown from the target's side in the middle of a copy must still undo the temporary
// changes to the source: its split runs, its locks and its history.
TEST(CopyOperationsTest, ACopyThatFailsLeavesTheSourceUsable) {
  for (bool disabled : {false, true}) {
    CopyTestModels m;
    m.Fill(m.Source(), {u"Hello world", u"second"});
    if (disabled) m.source->DocumentCapabilities()->SetUndo(DocumentCapability::Disabled);
    const CopyTestSnapshot before = SnapshotOf(*m.source);
    // The handler is attached to the target's history, so the failure comes while the copy is
    // being written and passes out through Execute.
    m.target->History()->OperationCompleted.Add(
        [](void*, EventArgs&) { throw core::Exception(u"target refused"); });
    EXPECT_THROW(m.Copy(3, 12), core::Exception);
    EXPECT_EQ(SnapshotOf(*m.source), before);
    EXPECT_FALSE(m.source->SuppressPerformLayout());
    EXPECT_FALSE(m.source->IsUpdateLocked());
    EXPECT_EQ(m.source->DocumentCapabilities()->UndoAllowed(), !disabled);
    // An ordinary edit after the failure shows that the source can still be changed and that its
    // positions still match its text.
    m.Source()->InsertText(0, u">");
    EXPECT_EQ(CopyTestText(*m.Source()), u">Hello world|second");
  }
}

// The target here is a header's story rather than a main story, so the manager and the operation
// are built directly instead of through the fixture.
TEST(CopyOperationsTest, AHeaderCopiedWithFixLastParagraphEndsProperly) {
  CopyTestModels m;
  m.Fill(m.Source(), {u"head", u""});
  auto* section = static_cast<Section*>(m.target->Sections()->Items(0));
  auto* header =
      static_cast<PieceTable*>(section->CreateHeader(RichTextHeaderFooterType::Odd)->PieceTable());
  DocumentModelCopyManager manager(m.Source(), ParagraphNumerationCopyOptions::CopyAlways,
                                   FormattingCopyOptions::UseDestinationStyles, header);
  CopySectionOperation operation(&manager);
  operation.SetFixLastParagraph(true);
  // "head" takes 0 to 3, its mark 4 and the empty paragraph's mark 5, so the length is 6.
  operation.Execute(0, m.Source()->DocumentEndLogPosition() + 1, true);
  // "head", its mark, the empty last paragraph's mark: the surplus empty paragraph goes.
  EXPECT_EQ(CopyTestText(*header), u"head|");
  EXPECT_EQ(header->Paragraphs().Count(), 2);
}

// A table copied to the start of a cell must become a child of that cell and not a second table
// beside the outer one.
TEST(CopyOperationsTest, TableRowsPastedIntoACellBecomeANestedTable) {
  CopyTestModels m;
  m.Fill(m.Source(), {u"x"});
  m.Source()->InsertTable(m.Source()->DocumentEndLogPosition(), 1, 1);
  m.Source()->InsertText(m.SourceParagraph(1)->LogPosition(), u"n");
  m.Fill(m.Target(), {u"y"});
  Table* outer = m.Target()->InsertTable(m.Target()->DocumentEndLogPosition(), 1, 2);
  TableCell* outerCell = outer->FirstRow()->FirstCell();
  m.manager = std::make_unique<DocumentModelCopyManager>(
      m.Source(), ParagraphNumerationCopyOptions::CopyAlways,
      FormattingCopyOptions::UseDestinationStyles, m.Target());
  // Paragraph 0 holds "y", so paragraph 1 is the first cell of the outer table.
  m.manager->TargetPosition() = DocumentModelPosition::FromParagraphStart(m.Target(), 1);
  const SimpleParagraph* cell = m.SourceParagraph(1);
  m.Copy(cell->LogPosition(), cell->Length());
  ASSERT_EQ(m.Target()->Tables().Count(), 2);
  // The outer table was there first and keeps index 0, so the copied one follows at index 1.
  Table* nested = m.Target()->Tables().Items(1);
  EXPECT_EQ(nested->ParentCell(), outerCell);
  EXPECT_EQ(nested->NestedLevel(), 1);
  EXPECT_EQ(nested->StartParagraphIndex(), 1);
  EXPECT_EQ(m.manager->GetTableCopyHelper().CopyFromNestedLevel(), 1);
}

// A bookmark is copied when it lies wholly inside the range. "inside" covers 4 to 6 within the
// copied 3 to 8, while "cut" starts at 1, before the range, and is dropped.
TEST(CopyOperationsTest, BookmarksKeepTheirPlaceRelativeToTheCopy) {
  CopyTestModels m;
  m.Fill(m.Source(), {u"0123456789"});
  m.Source()->CreateBookmark(4, 3, u"inside");
  m.Source()->CreateBookmark(1, 5, u"cut");
  m.Fill(m.Target(), {u"xy"});
  m.manager = std::make_unique<DocumentModelCopyManager>(
      m.Source(), ParagraphNumerationCopyOptions::CopyAlways,
      FormattingCopyOptions::UseDestinationStyles, m.Target());
  m.manager->TargetPosition() = DocumentModelPosition::FromLogPosition(m.Target(), 2);
  m.Copy(3, 6);
  ASSERT_EQ(m.Target()->GetBookmarks(true).size(), 1u);
  const Bookmark* bookmark = m.Target()->GetBookmarks(true)[0];
  EXPECT_EQ(bookmark->Name(), u"inside");
  // The shift is the target position minus the range start, 2 - 3 = -1, so the source's 4 and 7
  // become 3 and 6.
  EXPECT_EQ(bookmark->NormalizedStart(), 3);
  EXPECT_EQ(bookmark->NormalizedEnd(), 6);
}

// During the copy the target's variables give the source's values, and afterwards its own again.
// The handler on the target's history samples the value while the copy is still running.
TEST(CopyOperationsTest, TheTargetsVariablesAreAnsweredFromTheSourceDuringTheCopy) {
  CopyTestModels m;
  m.Fill(m.Source(), {u"text"});
  m.source->Variables().Add(u"v", core::Variant(u"source"));
  m.target->Variables().Add(u"v", core::Variant(u"target"));
  std::vector<core::Variant> during;
  m.target->History()->OperationCompleted.Add(
      [&](void*, EventArgs&) { during.push_back(m.target->Variables().GetCalculatedValue(u"v")); });
  m.Copy(0, 2);
  // Guards the front() below, which is undefined on an empty vector, and proves that the handler
  // did run.
  ASSERT_FALSE(during.empty());
  EXPECT_EQ(during.front(), core::Variant(u"source"));
  EXPECT_EQ(m.target->Variables().GetCalculatedValue(u"v"), core::Variant(u"target"));
}

// Selecting exactly the result of a field copies the code along with it, so one field arrives.
// With the option set, the result goes over as plain text.
TEST(CopyOperationsTest, ExactlyAFieldsResultGoesAsTheWholeFieldUnlessAllowedAlone) {
  for (bool allowWholeResult : {false, true}) {
    CopyTestModels m;
    m.Fill(m.Source(), {u"abcoderes cd"});
    // The code is "code", 2 up to 6, followed by a result of three characters. The field's own
    // marks shift what follows: with the braces at 2 and 7, "res" lies at 8 to 10, which is the
    // range copied below.
    Field* field = m.Source()->CreateFieldWithResult(2, 6, false, 3);  // "ab{code}res> cd"
    field->SetIsCodeView(false);
    m.Copy(8, 3, FormattingCopyOptions::UseDestinationStyles,
           ParagraphNumerationCopyOptions::CopyAlways, [&](CopySectionOperation& op) {
             op.SetAllowCopyWholeFieldResult(allowWholeResult);
             op.SetSuppressFieldsUpdate(true);
           });
    EXPECT_EQ(m.Target()->Fields().Count(), allowWholeResult ? 0 : 1);
    EXPECT_EQ(m.Source()->Fields().Count(), 1);
  }
}

// The insert option decides two settings at once: keeping the source formatting also copies
// numbering always, while matching the destination asks for the whole paragraph to be selected.
TEST(CopyOperationsTest, GetCopyManagerMapsTheInsertOptions) {
  CopyTestModels m;
  std::unique_ptr<DocumentModelCopyManager> keep =
      m.Target()->GetCopyManager(m.Source(), RichTextInsertOptions::KeepSourceFormatting);
  EXPECT_EQ(keep->GetFormattingCopyOptions(), FormattingCopyOptions::KeepSourceFormatting);
  EXPECT_EQ(keep->GetParagraphNumerationCopyOptions(), ParagraphNumerationCopyOptions::CopyAlways);
  EXPECT_EQ(keep->TargetPieceTable(), m.Target());
  std::unique_ptr<DocumentModelCopyManager> match =
      m.Target()->GetCopyManager(m.Source(), RichTextInsertOptions::MatchDestinationFormatting);
  EXPECT_EQ(match->GetFormattingCopyOptions(), FormattingCopyOptions::UseDestinationStyles);
  EXPECT_EQ(match->GetParagraphNumerationCopyOptions(),
            ParagraphNumerationCopyOptions::CopyIfWholeSelected);
}

}  // namespace
}  // namespace qv::wp
