// The layout tree and its boxes: what every box kind answers and which visitor operations
// it calls, model positions of formatter positions, the binary searches, list growth and
// reference counting (a list number shared by a row and its paragraph's cache), the
// paragraph cache's shifting, note counters, the empty nodes' positions and the page's
// floating-object lists.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "wordprocessor/layout/boxes/boxes.h"
#include "wordprocessor/layout/tree/document_layout.h"
#include "wordprocessor/model/floating/floating_object_anchor_run.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {
namespace {

// Records the name of every visitor operation called.
class RecordingVisitor : public IDocumentLayoutExporter, public IBoxHitTestCalculator {
 public:
  // Export and hit-test operations write to the same list in call order, so a test that checks
  // them separately clears it in between.
  std::vector<std::string> Calls;

  void ExportSimpleRow(SimpleRow&) override { Calls.push_back("SimpleRow"); }
  void ExportTextBox(TextBox&) override { Calls.push_back("TextBox"); }
  void ExportSpecialTextBox(SpecialTextBox&) override { Calls.push_back("SpecialTextBox"); }
  void ExportHyphenBox(HyphenBox&) override { Calls.push_back("HyphenBox"); }
  void ExportInlinePictureBox(InlinePictureBox&) override { Calls.push_back("InlinePictureBox"); }
  // Takes the base type because both SpaceBox and SingleSpaceBox are exported through this
  // operation.
  void ExportSpaceBox(Box&) override { Calls.push_back("SpaceBox"); }
  void ExportLineBreakBox(LineBreakBox&) override { Calls.push_back("LineBreakBox"); }
  void ExportParagraphMarkBox(ParagraphMarkBox&) override { Calls.push_back("ParagraphMarkBox"); }
  void ExportUnderlineBox(UnderlineBox&) override { Calls.push_back("UnderlineBox"); }
  // Strikeouts arrive as UnderlineBox too; only the operation called tells them from underlines.
  void ExportStrikeoutBox(UnderlineBox&) override { Calls.push_back("StrikeoutBox"); }
  void ExportErrorBox(ErrorBox&) override { Calls.push_back("ErrorBox"); }
  void ExportSeparatorBox(SeparatorBox&) override { Calls.push_back("SeparatorBox"); }
  void ExportPage(Page&) override { Calls.push_back("Page"); }
  void ExportPageArea(PageArea&) override { Calls.push_back("PageArea"); }
  void ExportColumn(Column&) override { Calls.push_back("Column"); }
  void ExportRow(Row&) override { Calls.push_back("Row"); }
  void ExportLayoutDependentTextBox(LayoutDependentTextBox&) override {
    Calls.push_back("LayoutDependentTextBox");
  }
  void ExportTabSpaceBox(TabSpaceBox&) override { Calls.push_back("TabSpaceBox"); }
  void ExportNumberingListBox(NumberingListBox&) override { Calls.push_back("NumberingListBox"); }
  void ExportPageBreakBox(PageBreakBox&) override { Calls.push_back("PageBreakBox"); }
  void ExportColumnBreakBox(ColumnBreakBox&) override { Calls.push_back("ColumnBreakBox"); }
  void ExportSectionMarkBox(SectionMarkBox&) override { Calls.push_back("SectionMarkBox"); }
  void ExportLineNumberBox(LineNumberBox&) override { Calls.push_back("LineNumberBox"); }
  void ExportBookmarkStartBox(BookmarkStartBox&) override {}
  void ExportBookmarkEndBox(BookmarkEndBox&) override {}
  void ExportTableBorder(TableBorderViewInfoBase&, const core::Rect&) override {}
  void ExportTableBorderCorner(CornerViewInfoBase&, int32_t, int32_t) override {}
  void ExportTableCell(TableCellViewInfo&) override {}
  void ExportTableRow(TableRowViewInfoBase&) override {}
  void ExportCustomMarkBox(CustomMarkBox&) override {}
  void ExportFloatingObjectBox(FloatingObjectBox&) override {}
  void ExportParagraphFrameBox(ParagraphFrameBox&) override {
    Calls.push_back("ParagraphFrameBox");
  }
  bool IsAnchorVisible(TableCellVerticalAnchor&) override { return true; }
  bool IsTableRowVisible(TableRowViewInfoBase&) override { return true; }

  // Records the call and returns a new manager that the caller must delete. The manager holds a
  // reference to the box until then.
  BoxHitTestCustomManager* Manager(const char* name, Box& box) {
    Calls.push_back(name);
    return new BoxHitTestCustomManager(this, &box);
  }
  void SetHitBox(Box*) override {}
  void SetHitCharacter(CharacterBox*) override {}
  BoxHitTestCustomManager* CreateCharacterBoxHitTestManager(CharacterBox& b) override {
    return Manager("Character", b);
  }
  BoxHitTestCustomManager* CreateHyphenBoxHitTestManager(HyphenBox& b) override {
    return Manager("Hyphen", b);
  }
  BoxHitTestCustomManager* CreateRowHitTestManager(SimpleRow& b) override {
    return Manager("Row", b);
  }
  // TextBox, SpecialTextBox and LayoutDependentTextBox all come here, so the three share the name
  // "Text" in the table of kinds.
  BoxHitTestCustomManager* CreateTextBoxHitTestManager(TextBox& b) override {
    return Manager("Text", b);
  }
  BoxHitTestCustomManager* CreateInlinePictureBoxHitTestManager(InlinePictureBox& b) override {
    return Manager("InlinePicture", b);
  }
  BoxHitTestCustomManager* CreateSeparatorMarkBoxHitTestManager(SeparatorBox& b) override {
    return Manager("SeparatorMark", b);
  }
  BoxHitTestCustomManager* CreateSpaceBoxHitTestManager(Box& b) override {
    return Manager("Space", b);
  }
  BoxHitTestCustomManager* CreateLineBreakBoxHitTestManager(LineBreakBox& b) override {
    return Manager("LineBreak", b);
  }
  BoxHitTestCustomManager* CreateParagraphMarkBoxHitTestManager(ParagraphMarkBox& b) override {
    return Manager("ParagraphMark", b);
  }
  void ProcessBoxCollection(BoxCollection&) override {}
  void ProcessCharacterBoxCollection(CharacterBoxCollection&) override {}
  BoxHitTestCustomManager* CreatePageHitTestManager(Page& b) override { return Manager("Page", b); }
  BoxHitTestCustomManager* CreatePageAreaHitTestManager(PageArea& b) override {
    return Manager("PageArea", b);
  }
  BoxHitTestCustomManager* CreateColumnHitTestManager(Column& b) override {
    return Manager("Column", b);
  }
  BoxHitTestCustomManager* CreateNumberingListBoxHitTestManager(NumberingListBox& b) override {
    return Manager("NumberingList", b);
  }
  BoxHitTestCustomManager* CreatePageBreakBoxHitTestManager(PageBreakBox& b) override {
    return Manager("PageBreak", b);
  }
  BoxHitTestCustomManager* CreateColumnBreakBoxHitTestManager(ColumnBreakBox& b) override {
    return Manager("ColumnBreak", b);
  }
  BoxHitTestCustomManager* CreateSectionMarkBoxHitTestManager(SectionMarkBox& b) override {
    return Manager("SectionMark", b);
  }
  BoxHitTestCustomManager* CreateTabSpaceBoxHitTestManager(TabSpaceBox& b) override {
    return Manager("TabSpace", b);
  }
  // Unlike the other hit setters this one stores its argument, null included, so a test can see a
  // failed hit clear an earlier one.
  void SetHitPage(Page* page) override { HitPage = page; }
  void SetHitPageArea(PageArea*) override {}
  void SetHitColumn(Column*) override {}
  void SetHitRow(Row*) override {}
  Page* HitPage = nullptr;
};

// Runs one table row per box kind: creates the box, checks its flags and mark, then exports and
// hit-tests it with a recording visitor. A new box kind is covered by adding a row.
TEST(LayoutBoxesTest, EveryKindAnswersExportsAndIsHitAsItsKind) {
  struct Kind {
    // The address of the kind's Create function. It serves both to make the box and as the
    // identity that GetBoxClass must return.
    BoxClass Class;
    // The flags are independent of each other: a line break is a line break, a space and not white
    // space at once, while a separator is none of the four.
    bool Visible, LineBreak, Space, NotWhite;
    char16_t Mark;       // 0 for kinds without a mark
    const char* Export;  // "" for kinds that export nothing
    const char* Hit;     // "" for kinds that are not hit
  };
  const Kind kinds[] = {
      {&TextBox::Create, true, false, false, true, 0, "TextBox", "Text"},
      {&SpecialTextBox::Create, true, false, false, true, 0, "SpecialTextBox", "Text"},
      {&HyphenBox::Create, true, false, false, true, 0, "HyphenBox", "Hyphen"},
      {&LayoutDependentTextBox::Create, true, false, false, true, 0, "LayoutDependentTextBox",
       "Text"},
      {&CharacterBox::Create, true, false, false, true, 0, "", "Character"},
      {&SpaceBox::Create, false, false, true, false, 183, "SpaceBox", "Space"},
      {&SingleSpaceBox::Create, false, false, true, false, 183, "SpaceBox", "Space"},
      {&TabSpaceBox::Create, true, false, false, false, 8594, "TabSpaceBox", "TabSpace"},
      {&LineBreakBox::Create, false, true, true, true, 8592, "LineBreakBox", "LineBreak"},
      {&SeparatorBox::Create, false, false, false, false, 124, "SeparatorBox", "SeparatorMark"},
      {&ParagraphMarkBox::Create, false, true, true, true, 182, "ParagraphMarkBox",
       "ParagraphMark"},
      {&SectionMarkBox::Create, false, true, false, true, 0, "SectionMarkBox", "SectionMark"},
      {&PageBreakBox::Create, false, true, true, true, 0, "PageBreakBox", "PageBreak"},
      {&ColumnBreakBox::Create, false, true, false, true, 0, "ColumnBreakBox", "ColumnBreak"},
      {&InlinePictureBox::Create, true, false, false, true, 0, "InlinePictureBox", "InlinePicture"},
      {&NumberingListBox::Create, true, false, false, true, 0, "NumberingListBox", "NumberingList"},
      {&NumberingListBoxWithSeparator::Create, true, false, false, true, 0, "NumberingListBox",
       "NumberingList"},
      {&FloatingObjectAnchorBox::Create, true, false, false, true, 0, "", ""},
  };
  for (const Kind& kind : kinds) {
    // A new box starts with a count of 0; Counted takes the first reference and frees the box at
    // the end of the iteration.
    Counted<Box> box(kind.Class());
    SCOPED_TRACE(kind.Hit);
    EXPECT_EQ(box->GetBoxClass(), kind.Class);
    EXPECT_EQ(box->IsVisible(), kind.Visible);
    EXPECT_EQ(box->IsLineBreak(), kind.LineBreak);
    EXPECT_EQ(box->IsSpaceBox(), kind.Space);
    EXPECT_EQ(box->IsNotWhiteSpaceBox(), kind.NotWhite);
    // Marks come from two separate base classes, so both are tried. A box of neither must have 0
    // in the table.
    if (const auto* mark = dynamic_cast<const CharacterMarkBox*>(box.Get())) {
      EXPECT_EQ(mark->MarkCharacter(), kind.Mark);
    } else if (const auto* single = dynamic_cast<const SingleCharacterMarkBox*>(box.Get())) {
      EXPECT_EQ(single->MarkCharacter(), kind.Mark);
    } else
      EXPECT_EQ(kind.Mark, 0);
    // In the table only SpaceBox and SingleSpaceBox have this mark, so it picks out the kinds
    // expected to answer true.
    EXPECT_EQ(box->HasSpaceBox(), kind.Mark == 183);
    EXPECT_EQ(box->IsTabSpaceBox(), kind.Class == &TabSpaceBox::Create);
    EXPECT_EQ(box->IsPageBreakBox(), kind.Class == &PageBreakBox::Create);
    RecordingVisitor visitor;
    box->ExportTo(visitor);
    // Compares the whole list, so an extra call fails as well as a wrong one. An empty name in the
    // table stands for no call at all.
    EXPECT_EQ(visitor.Calls,
              *kind.Export ? std::vector<std::string>{kind.Export} : std::vector<std::string>{});
    visitor.Calls.clear();
    // Declared after the box and the visitor, so it is destroyed first and gives up its reference
    // while both still exist.
    std::unique_ptr<BoxHitTestCustomManager> manager(box->CreateHitTestManager(visitor));
    // FloatingObjectAnchorBox is the one kind in the table without a manager; callers of
    // CreateHitTestManager have to expect null.
    EXPECT_EQ(manager != nullptr, *kind.Hit != 0);
    EXPECT_EQ(visitor.Calls,
              *kind.Hit ? std::vector<std::string>{kind.Hit} : std::vector<std::string>{});
    if (manager) {
      EXPECT_EQ(box->ReferenceCount(), 2);  // the manager holds one too
    }
  }
  // A list number has no model position.
  Counted<Box> number(NumberingListBox::Create());
  static_cast<NumberingListBox&>(*number).NumberingListText = u"1.";
  // The text is stored in the box itself, so no story is needed to read it.
  EXPECT_EQ(number->GetText(nullptr), u"1.");
  // Requests for a position throw instead of returning some default, so code walking the boxes of
  // a row must not ask a list number where it is.
  EXPECT_THROW(number->GetFirstFormatterPosition(), RichTextException);
  EXPECT_THROW(number->GetLastPosition(nullptr), RichTextException);
  EXPECT_THROW(number->GetDocumentPosition(nullptr, {}), RichTextException);
  EXPECT_FALSE(number->IsHyperlinkSupported());
  // Kinds of the full document model refuse a simple visitor.
  struct SimpleOnly : ISimpleDocumentLayoutExporter {
    void ExportSimpleRow(SimpleRow&) override {}
    void ExportTextBox(TextBox&) override {}
    void ExportSpecialTextBox(SpecialTextBox&) override {}
    void ExportHyphenBox(HyphenBox&) override {}
    void ExportInlinePictureBox(InlinePictureBox&) override {}
    void ExportSpaceBox(Box&) override {}
    void ExportLineBreakBox(LineBreakBox&) override {}
    void ExportParagraphMarkBox(ParagraphMarkBox&) override {}
    void ExportUnderlineBox(UnderlineBox&) override {}
    void ExportStrikeoutBox(UnderlineBox&) override {}
    void ExportErrorBox(ErrorBox&) override {}
    void ExportSeparatorBox(SeparatorBox&) override {}
  } simple;
  Counted<Box> tab(TabSpaceBox::Create());
  // A tab needs ExportTabSpaceBox, which the simple interface does not have, so the export throws
  // rather than skipping the box silently.
  EXPECT_THROW(tab->ExportTo(simple), RichTextException);
  // A new tab box starts with -1 here, which differs from a count of 0.
  EXPECT_EQ(static_cast<TabSpaceBox&>(*tab).LeaderCount, -1);
}

TEST(LayoutBoxesTest, TreeNodesExportAndAreHitAsTheirLevel) {
  Counted<Page> page(new Page());
  Counted<PageArea> area(new PageArea(nullptr, nullptr));
  Counted<Column> column(new Column());
  Counted<Row> row(new Row());
  RecordingVisitor visitor;
  for (Box* node : std::vector<Box*>{page.Get(), area.Get(), column.Get(), row.Get()}) {
    node->ExportTo(visitor);
    // The call records the level's name, and deleting the manager at once releases its reference.
    // Each node therefore adds its name twice: once for the export and once for the hit test.
    delete node->CreateHitTestManager(visitor);
  }
  EXPECT_EQ(visitor.Calls, (std::vector<std::string>{"Page", "Page", "PageArea", "PageArea",
                                                     "Column", "Column", "Row", "Row"}));
  using L = DocumentLayoutDetailsLevel;
  EXPECT_EQ(page->GetDetailsLevel(), L::Page);
  EXPECT_EQ(area->GetDetailsLevel(), L::PageArea);
  EXPECT_EQ(column->GetDetailsLevel(), L::Column);
  EXPECT_EQ(row->GetDetailsLevel(), L::Row);
  // The four accuracies combined must set exactly the four low bits, 1 + 2 + 4 + 8 = 15, so no
  // level may be missing from the mask and no higher bit may appear.
  EXPECT_EQ(page->HitTestAccuracy() | area->HitTestAccuracy() | column->HitTestAccuracy() |
                row->HitTestAccuracy(),
            15u);
  PageCollection pages;
  // The collection and the Counted above each hold a reference, so the page survives whichever
  // lets go first.
  pages.Add(page.Get());
  pages.RegisterSuccessfulItemHitTest(visitor, page.Get());
  EXPECT_EQ(visitor.HitPage, page.Get());
  // A failed search reports a null page to the visitor, which wipes the hit recorded just before.
  pages.RegisterFailedItemHitTest(visitor);
  EXPECT_EQ(visitor.HitPage, nullptr);
  // Tree nodes have no text or run of their own; asking for one throws, as do a negative row
  // height and a null paragraph.
  EXPECT_THROW(page->GetText(nullptr), core::Exception);
  EXPECT_THROW(area->GetRun(nullptr), RichTextException);
  EXPECT_THROW(row->GetText(nullptr), core::Exception);
  EXPECT_THROW(row->SetHeight(-1), core::Exception);
  EXPECT_THROW(row->SetParagraph(nullptr), core::Exception);
}

// "abc" "defg" "hijk" in three runs of one paragraph after an empty first paragraph.
class LayoutStoryFixture : public ::testing::Test {
 protected:
  LayoutStoryFixture()
      : model(DocumentModel::CreateNew()), story(static_cast<PieceTable*>(model->MainPart())) {
    // Pushes the text into paragraph 1, so that its start differs from the start of the document
    // and a mix-up of the two shows in the results.
    story->InsertParagraph(0);
    for (const char16_t* text : {u"abc", u"defg", u"hijk"}) {
      // Without this, text inserted next to the previous piece with the same formatting could join
      // its run, and the tests need three separate runs.
      model->ResetMerging();
      story->InsertText(story->DocumentEndLogPosition(), text);
    }
  }
  // A text box over offsets `first` to `last` of run `run`.
  static TextBox* Text(int32_t run, int32_t first, int32_t last, int32_t left = 0,
                       int32_t width = 10) {
    // Returned with a reference count of 0, so the caller has to hand it to a list or a Counted.
    // Both offsets are inclusive: 0 to 1 of "hijk" covers "hi".
    auto* box = new TextBox();
    box->SetStartPos(FormatterPosition::Create(run, first, 0));
    box->SetEndPos(FormatterPosition::Create(run, last, 0));
    box->Bounds = {left, 0, left + width, 10};
    return box;
  }
  // Returns the first run whose whole text matches, or -1. Tests look runs up this way because the
  // paragraph inserted first also takes up run indices.
  int32_t RunOf(const char16_t* text) const {
    for (int32_t i = 0; i < story->Runs().Count(); ++i)
      if (story->GetRunText(i) == text) return i;
    return -1;
  }

  std::unique_ptr<DocumentModel> model;
  PieceTable* story;
};

TEST_F(LayoutStoryFixture, FormatterPositionsBecomeModelPositionsAndBoxesAreFoundBySearch) {
  const int32_t third = RunOf(u"hijk");
  // Guarantees that the three runs are adjacent, so that first + 1 below is the run of "defg".
  ASSERT_EQ(RunOf(u"abc") + 2, third);
  const int32_t paragraphStart = story->Paragraphs().GetItem(1)->LogPosition();
  Counted<Box> box(Text(third, 2, 3));
  const DocumentModelPosition p = box->GetFirstPosition(story);
  // The log position is the paragraph start plus the 3 and 4 characters of the runs before plus
  // offset 2, so 9 in all. The run itself starts 2 earlier, at 7.
  EXPECT_EQ(p.LogPosition, paragraphStart + 3 + 4 + 2);
  EXPECT_EQ(p.RunStartLogPosition, p.LogPosition - 2);
  EXPECT_EQ(p.ParagraphIndex, 1);
  EXPECT_EQ(p.RunIndex, third);
  EXPECT_EQ(box->GetText(story), u"jk");
  EXPECT_EQ(box->GetLastPosition(story).LogPosition, p.LogPosition + 1);

  BoxCollection boxes;
  // An empty collection answers 0, which equals its count, the same "not found" answer as for a
  // position after the last box.
  EXPECT_EQ(boxes.BinarySearchBoxIndex(story, paragraphStart), 0);
  const int32_t first = RunOf(u"abc");
  // Counted from the paragraph start, the boxes cover 0 to 2, 3 to 6 and 7 to 8. The characters
  // "jk" at 9 and 10 get no box, which leaves positions to search for beyond the last one.
  boxes.Add(Text(first, 0, 2));      // abc
  boxes.Add(Text(first + 1, 0, 3));  // defg
  boxes.Add(Text(third, 0, 1));      // hi
  EXPECT_EQ(boxes.BinarySearchBoxIndex(story, paragraphStart + 4), 1);
  EXPECT_EQ(boxes.BinarySearchBoxIndex(story, paragraphStart + 9), 3);  // after the last
  // Where the index search answers the count, 3, the box search answers null, so its result must
  // be checked before use.
  EXPECT_EQ(boxes.BinarySearchBox(story, paragraphStart + 9), nullptr);
  EXPECT_EQ(boxes.BinarySearchBox(story, paragraphStart + 8), boxes.Items(2));
  // This overload compares run and offset directly and needs no story. Offset 2 lies within
  // "defg"; offset 3 of the last run lies past "hi", which ends at 1.
  EXPECT_EQ(boxes.BinarySearchBoxIndex(FormatterPosition::Create(first + 1, 2, 0)), 1);
  EXPECT_EQ(boxes.BinarySearchBoxIndex(FormatterPosition::Create(third, 3, 0)), 3);
  const TextBox& second = static_cast<const TextBox&>(*boxes.Items(1));
  // The sign tells where the box lies relative to the point: negative before it, positive after
  // it. The left edge belongs to the box and the right one does not, so for bounds 0 to 10, x = 0
  // gives 0, x = 10 is negative and x = -1 positive.
  EXPECT_EQ(BoxAndPointXComparable(second.Bounds.Left).CompareTo(second), 0);
  EXPECT_LT(BoxAndPointXComparable(second.Bounds.Right).CompareTo(second), 0);
  EXPECT_GT(BoxAndPointXComparable(second.Bounds.Left - 1).CompareTo(second), 0);
}

TEST_F(LayoutStoryFixture, ACachedParagraphShiftsItsBoxesAndSharesItsListNumber) {
  SimpleParagraphBoxCollection& cache = story->Paragraphs().GetItem(1)->BoxCollection();
  // The paragraph returns the simple base type; this check makes the static_cast on the next line
  // valid.
  ASSERT_NE(dynamic_cast<ParagraphBoxCollection*>(&cache), nullptr);
  auto& full = static_cast<ParagraphBoxCollection&>(cache);
  EXPECT_FALSE(cache.IsValid());
  // Run 5 need not exist in the story, since the test reads back only the stored indices.
  cache.Add(Text(5, 0, 1));
  cache.SetParagraphStartRunIndex(5);  // an invalid cache only takes the value
  EXPECT_EQ(cache.GetItem(0)->StartPos().RunIndex, 5);
  EXPECT_TRUE(cache.IsValid());
  // A valid cache moves its boxes by the difference between the new and the old start: 7 - 5 = 2,
  // so run 5 becomes 7 at both ends. This lets a paragraph keep its boxes when runs are inserted
  // before it.
  cache.SetParagraphStartRunIndex(7);
  EXPECT_EQ(cache.GetItem(0)->StartPos().RunIndex, 7);
  EXPECT_EQ(cache.GetItem(0)->EndPos().RunIndex, 7);
  // A layout-dependent box keeps the cache from ever being valid.
  cache.Add(new LayoutDependentTextBox());
  EXPECT_FALSE(cache.IsValid());
  // Removing the layout-dependent box lifts the block, and setting the start index then makes the
  // cache valid again.
  cache.Clear();
  cache.SetParagraphStartRunIndex(1);
  EXPECT_TRUE(cache.IsValid());

  // A list number held by the cache and a row lives until the last holder lets it go.
  struct Tracked : NumberingListBox {
    // Counts destructions through a pointer, so the counter has to outlive the box.
    explicit Tracked(int* deaths) : deaths_(deaths) {}
    ~Tracked() override { ++*deaths_; }
    int* deaths_;
  };
  int deaths = 0;
  auto* number = new Tracked(&deaths);
  full.SetNumberingListBox(number);
  {
    Counted<Row> row(new Row());
    row->SetNumberingListBox(number);
    EXPECT_EQ(number->ReferenceCount(), 2);
    // The row still holds its reference, so the count falls from 2 to 1 and nothing is destroyed
    // yet.
    full.InvalidateBoxes();  // drops the cache's reference
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(full.NumberingListBox(), nullptr);
  }
  // Leaving the block destroyed the row and with it the last reference. Exactly 1 also rules out a
  // double delete.
  EXPECT_EQ(deaths, 1);
}

TEST(LayoutBoxesTest, BoxListsGrowBySmallStepsThenByAQuarterAndCountReferences) {
  // The pairs sit on both sides of each change of step: 2 more up to 8, 4 more up to 64, 8 more up
  // to 256, then a quarter more, as in 257 + 64 = 321 and 400 + 100 = 500.
  const std::pair<size_t, size_t> steps[] = {{0, 2},   {8, 10},    {9, 13},    {64, 68},
                                             {65, 73}, {256, 264}, {257, 321}, {400, 500}};
  for (const auto& [from, to] : steps) EXPECT_EQ(BoxList::GrownCapacity(from), to) << from;
  BoxList list;
  for (int i = 0; i < 9; ++i) list.Add(TextBox::Create());
  // Nine additions take the capacity through 2, 4, 6, 8 and 10.
  EXPECT_EQ(list.Capacity(), 10u);
  // Extracted boxes live on; deleted ones go when their count reaches 0.
  Box* extracted = list.Extract(0);
  // Extract gives up the list's reference without freeing, so at 0 the box belongs to the caller,
  // who has to delete it.
  EXPECT_EQ(extracted->ReferenceCount(), 0);
  BoxList snapshot(false);
  Box* shared = list.Items(0);
  // Adding raises the count to 2 even in a list that does not own its boxes; ownership decides
  // only whether reaching 0 frees them.
  snapshot.Add(shared);
  list.Delete(0);  // the snapshot still holds it
  EXPECT_EQ(shared->ReferenceCount(), 1);
  snapshot.Clear();  // a list that does not own never frees
  EXPECT_EQ(shared->ReferenceCount(), 0);
  // Both boxes are at 0 with no owning list left, so the test frees them itself.
  delete shared;
  delete extracted;
}

TEST(LayoutTreeTest, CountersNumberReferencesInPositionOrder) {
  DocumentLayout layout(nullptr, nullptr);
  EXPECT_EQ(layout.Pages.Count(), 0);
  EXPECT_EQ(layout.FirstVisiblePageIndex, -1);
  EXPECT_EQ(layout.LastVisiblePageIndex, -1);
  // A new layout already has its two counters, the footnote one among them. Looking up an unknown
  // id throws instead of creating a counter, and registering an id twice throws too.
  EXPECT_EQ(layout.Counters().Count(), 2);
  EXPECT_THROW(layout.Counters().GetCounter(u"third"), core::ArgumentException);
  EXPECT_THROW(layout.Counters().RegisterCounter(kFootNotesCounterId), core::ArgumentException);
  Counter& notes = layout.Counters().GetCounter(kFootNotesCounterId);
  notes.Reset();
  EXPECT_EQ(notes.Increment(10), 1);
  EXPECT_EQ(notes.Increment(10), 1);  // formatted again: the same number
  EXPECT_EQ(notes.Count(), 1);
  EXPECT_EQ(notes.Increment(20), 2);
  // Drops the items from position 15 on: the one at 20 goes, the one at 10 stays, and numbering
  // continues from 1, so 20 gets number 2 again.
  notes.ResetFrom(15);
  EXPECT_EQ(notes.Count(), 1);
  EXPECT_EQ(notes.Increment(20), 2);
  notes.ResetFrom(30);  // past every item: nothing changes
  EXPECT_EQ(notes.Count(), 2);
  // Resets through the whole set of counters. The bound is inclusive, so the item at exactly 10 is
  // dropped as well.
  layout.Counters().ResetFrom(10);
  EXPECT_EQ(notes.Count(), 0);
  EXPECT_EQ(notes.Increment(40), 1);
  EXPECT_EQ(notes.LastItem().LogPosition, 40);
  notes.SetLastValue(5);  // a section restarting its numbering at 5
  // The next reference gets 5 itself, not 6: the value set is the number to hand out next.
  EXPECT_EQ(notes.Increment(50), 5);
  notes.Reset();
  // With no items left LastItem still answers, with value 0, so an increment after a reset gives
  // 1, even at log position 0.
  EXPECT_EQ(notes.LastItem().Value, 0);
  EXPECT_EQ(notes.Increment(0), 1);
}

TEST_F(LayoutStoryFixture, EmptyNodesAnswerTheLargestPositionAndPagesTheirStories) {
  Counted<Column> column(new Column());
  // An empty node sorts after every real position.
  EXPECT_EQ(column->GetFirstFormatterPosition(), FormatterPosition::MaxValue());
  EXPECT_EQ(column->GetLastFormatterPosition().RunIndex, INT32_MAX);
  Counted<Page> page(new Page());
  EXPECT_EQ(page->GetFirstPosition(story).LogPosition, INT32_MAX);
  EXPECT_EQ(page->GetLastPosition(story).LogPosition, INT32_MAX);
  // The tree is built by hand from raw nodes, each passed to its parent's list. The area is given
  // the story's content type, which is how the page tells whose text it holds.
  auto* area = new PageArea(story->ContentType(), nullptr);
  auto* filled = new Column();
  auto* row = new Row();
  row->Boxes().Add(Text(RunOf(u"defg"), 0, 3));
  filled->Rows().Add(row);
  area->Columns().Add(filled);
  page->Areas().Add(area);
  const int32_t start = story->Paragraphs().GetItem(1)->LogPosition();
  // "defg" follows the three characters of "abc", so the page runs from offset 3 to offset 6, both
  // inclusive.
  EXPECT_EQ(page->GetFirstPosition(story).LogPosition, start + 3);
  EXPECT_EQ(page->GetLastPosition(story).LogPosition, start + 6);
  // Another story has no area on the page: the null position for its last.
  std::unique_ptr<DocumentModel> other = DocumentModel::CreateNew();
  // First is the largest value and last the smallest, so the range is empty and no position of
  // that story can fall on this page.
  EXPECT_EQ(page->GetLastPosition(other->MainPart()).LogPosition, INT32_MIN);
  EXPECT_EQ(page->GetFirstPosition(other->MainPart()).LogPosition, INT32_MAX);
  // Page ordinals, and the search of the layout's pages.
  for (const auto& [ordinal, even] : {std::pair{0, true}, {2, true}, {1, false}, {-1, false}}) {
    // Ordinals count from 0, so 0 and 2 are even, while -1 must count as not even.
    page->PageOrdinal = ordinal;
    EXPECT_EQ(page->IsEven(), even) << ordinal;
  }
  DocumentLayout layout(model.get(), nullptr);
  // The value differs from the page's index, 0, so the search below is seen to return the ordinal
  // and not the index.
  page->PageOrdinal = 7;
  layout.Pages.Add(page.Get());
  EXPECT_EQ(layout.GetPageOrdinal(story, start), 7);  // before the page: the first page
  EXPECT_EQ(layout.GetPageOrdinal(story, start + 5), 7);
  // The page ends at offset 6, so 8 is past the last page and gives -1, while a position before
  // the first page is given that page's ordinal.
  EXPECT_EQ(layout.GetPageOrdinal(story, start + 8), -1);
  const ExactPageComparable inside(story, start + 4);
  EXPECT_EQ(inside.ExactPageAndLogPositionCompare(*page), 0);
  // The sign follows the node's place relative to the position: start lies before the column, so
  // the result is positive; start + 9 lies after the area, so it is negative.
  EXPECT_GT(ExactPageComparable(story, start).ExactColumnAndLogPositionCompare(*filled), 0);
  EXPECT_LT(ExactPageComparable(story, start + 9).ExactPageAreaAndLogPositionCompare(*area), 0);
}

TEST(LayoutTreeTest, RowsFindTheirLastNonSpaceBox) {
  Counted<Row> row(new Row());
  row->Boxes().Add(TextBox::Create());
  row->Boxes().Add(SingleSpaceBox::Create());
  row->Boxes().Add(SpaceBox::Create());
  EXPECT_EQ(row->FindLastNonSpaceBoxIndex(), 0);
  // The argument is the lowest index looked at, with the search going down from the last box. If
  // it finds nothing it answers one less than the argument: 1 gives 0, 5 gives 4 though the row
  // has three boxes, and the default gives -1 for a row of spaces.
  EXPECT_EQ(row->FindLastNonSpaceBoxIndex(1), 0);
  EXPECT_EQ(row->FindLastNonSpaceBoxIndex(5), 4);
  Counted<Row> spaces(new Row());
  spaces->Boxes().Add(SpaceBox::Create());
  spaces->Boxes().Add(ParagraphMarkBox::Create());  // marks count as spaces
  EXPECT_EQ(spaces->FindLastNonSpaceBoxIndex(), -1);
  // Lists along a row exist once asked for.
  EXPECT_EQ(row->InnerUnderlines(), nullptr);
  // Underlines() creates the list on first use, while InnerUnderlines() only reports it, null if
  // there is none.
  row->Underlines().Add(new UnderlineBox(0, 2));
  ASSERT_NE(row->InnerUnderlines(), nullptr);
  EXPECT_EQ(row->InnerUnderlines()->First()->EndAnchorIndex(), 2);
  EXPECT_EQ(row->InnerBookmarkBoxes(), nullptr);
  // The core getter creates the list: call it before reading the inner one, since the
  // order in which a call's arguments are evaluated is the compiler's.
  const auto* bookmarks = row->GetBookmarkBoxesCore();
  EXPECT_EQ(bookmarks, row->InnerBookmarkBoxes());
  row->ClearUnderlines();
  // Clearing drops the list itself and not just its items, so the row is back to having none.
  EXPECT_EQ(row->InnerUnderlines(), nullptr);
}

TEST_F(LayoutStoryFixture, PagesKeepFloatingObjectsAndClearWhatARestartInvalidates) {
  Counted<Page> page(new Page());
  // Sorting without floating objects leaves an empty foreground list behind.
  EXPECT_EQ(page->GetSortedNonBackgroundFloatingObjects()->Count(), 0);
  ASSERT_NE(page->InnerForegroundFloatingObjects(), nullptr);
  // Sorting looks at this list too but does not create it, so it stays null.
  EXPECT_EQ(page->InnerFloatingObjects(), nullptr);
  FloatingObjectAnchorRun* early = story->InsertFloatingObjectAnchor(1);
  FloatingObjectAnchorRun* late =
      story->InsertFloatingObjectAnchor(story->DocumentEndLogPosition());
  // The z-orders run against the text order, so sorting by z-order and by position give different
  // results.
  early->GetFloatingObjectProperties().SetZOrder(5);
  late->GetFloatingObjectProperties().SetZOrder(2);
  const auto make = [&](FloatingObjectAnchorRun* run) {
    auto* box = new FloatingObjectBox();
    box->AnchorRun = run;
    // The run index is looked up when the box is made, so the boxes are created after both anchors
    // are in; a later insertion could shift the runs.
    box->SetStartPos(FormatterPosition::Create(story->CalculateRunIndex(run, -1), 0, 0));
    return box;
  };
  FloatingObjectBox* wrapped = make(early);
  page->FloatingObjects().Add(wrapped);
  page->ForegroundFloatingObjects().Add(make(early));
  page->BackgroundFloatingObjects().Add(make(late));
  page->ForegroundFloatingObjects().Add(make(late));
  // Two boxes share this anchor run; the one in FloatingObjects is returned, not the foreground
  // one.
  EXPECT_EQ(page->FindFloatingObject(early), wrapped);
  const std::unique_ptr<FloatingObjectBoxList> sorted =
      page->GetSortedNonBackgroundFloatingObjects();
  // One box from the floating list and two from the foreground are counted; the background box is
  // left out. The lowest z-order comes first, so late with 2 precedes early with 5.
  ASSERT_EQ(sorted->Count(), 3);
  EXPECT_EQ(sorted->Items(0)->AnchorRun, late);
  // Another story's content stays unless the story is not given.
  std::unique_ptr<DocumentModel> other = DocumentModel::CreateNew();
  const int32_t lateRun = story->CalculateRunIndex(late, -1);
  page->ClearInvalidatedContent(lateRun, other->MainPart());
  EXPECT_EQ(page->ForegroundFloatingObjects().Count(), 2);
  // Removes the boxes anchored at this run or later: the late one goes from both the foreground
  // and the background list, while the early foreground box stays.
  page->ClearInvalidatedContent(lateRun, story);
  EXPECT_EQ(page->ForegroundFloatingObjects().Count(), 1);
  EXPECT_EQ(page->BackgroundFloatingObjects().Count(), 0);
  page->FootNotes().Add(new FootNotePageArea(nullptr, 3, nullptr));
  // Run 0 with no story given matches every box whatever its story, and the footnote areas are
  // dropped along with them.
  page->ClearInvalidatedContent(0, nullptr);
  EXPECT_EQ(page->FloatingObjects().Count(), 0);
  EXPECT_EQ(page->FootNotes().Count(), 0);
}

}  // namespace
}  // namespace qv::wp
