// The document's selection: items that merge as they are extended, taking a range out of
// the selection (never leaving it empty), generations of multi-selection gestures, cell
// rectangles turned into one item per row in the selection's direction, items following
// the story's changes (also after several runs were split at once), the empty selection,
// ranges, and the table undo steps that reset the selected cells.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "wordprocessor/model/editing/selected_table_cells.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {
namespace {

using Span = std::pair<int32_t, int32_t>;
using Spans = std::vector<Span>;

TableCell* CellAt(Table* table, int32_t row, int32_t cell) {
  return table->Rows().Items(row)->Cells().Items(cell);
}

// A new document whose main story holds the given paragraphs.
struct SelectionDocument {
  explicit SelectionDocument(const std::vector<String>& paragraphs = {u"0123456789abcdefghij"}) {
    for (size_t i = 0; i < paragraphs.size(); ++i) {
      if (i > 0) story->InsertParagraph(story->DocumentEndLogPosition());
      story->InsertText(story->DocumentEndLogPosition(), paragraphs[i]);
    }
  }

  Selection& Sel() const { return *model->GetSelection(); }
  // Each item's start and end, in item order.
  Spans Items() const {
    Spans result;
    for (int32_t i = 0; i < Sel().Items().Count(); ++i)
      result.emplace_back(Sel().Items().Items(i)->Start(), Sel().Items().Items(i)->End());
    return result;
  }
  // A new gesture whose one item spans start to end.
  void AddGesture(int32_t start, int32_t end) {
    auto item = std::make_unique<SelectionItem>(story);
    item->SetStart(start);
    item->SetEnd(end);
    Sel().BeginMultiSelection(std::move(item));
  }
  // An item of the current gesture.
  void AddToGesture(int32_t start, int32_t end) {
    auto item = std::make_unique<SelectionItem>(story);
    item->SetStart(start);
    item->SetEnd(end);
    item->SetGeneration(Sel().SelectionGeneration());
    Sel().AddSelection(std::move(item));
  }
  Paragraph* ParagraphAt(int32_t index) const {
    return static_cast<Paragraph*>(story->Paragraphs().GetItem(index));
  }
  int32_t CellStart(const TableCell* cell) const {
    return ParagraphAt(cell->StartParagraphIndex())->LogPosition();
  }
  int32_t CellEnd(const TableCell* cell) const {
    return ParagraphAt(cell->EndParagraphIndex())->EndLogPosition() + 1;
  }
  // A table before the last paragraph whose cells hold "rc" digits.
  Table* AddTable(int32_t rows, int32_t cells) {
    Table* table = story->InsertTable(ParagraphAt(story->Paragraphs().Count() - 1)->LogPosition(),
                                      rows, cells);
    for (int32_t r = rows - 1; r >= 0; --r)
      for (int32_t c = cells - 1; c >= 0; --c)
        story->InsertText(CellStart(CellAt(table, r, c)),
                          String{char16_t(u'0' + r), char16_t(u'0' + c)});
    return table;
  }
  SelectedCellsCollection* Cells() const {
    return dynamic_cast<SelectedCellsCollection*>(Sel().SelectedCells());
  }

  std::unique_ptr<DocumentModel> model = DocumentModel::CreateNew();
  PieceTable* story = static_cast<PieceTable*>(model->MainPart());
};

TEST(SelectionTest, ANewModelHasOneCollapsedItemAndAnEmptyCellCollection) {
  SelectionDocument doc(std::vector<String>{});
  EXPECT_EQ(doc.Items(), (Spans{{0, 0}}));
  EXPECT_EQ(doc.Sel().SelectionGeneration(), 0);
  ASSERT_NE(doc.Cells(), nullptr);
  EXPECT_EQ(doc.Cells()->RowsCount(), 0);
  EXPECT_FALSE(doc.Sel().IsWholeSelectionInOneTable());
}

TEST(SelectionTest, ExtendingTheActiveItemRemovesTheEarlierItemsItMeets) {
  SelectionDocument doc;
  doc.Sel().SetInterval(2, 4);
  doc.AddGesture(6, 8);
  doc.AddGesture(10, 12);
  EXPECT_EQ(doc.Items(), (Spans{{2, 4}, {6, 8}, {10, 12}}));
  EXPECT_EQ(doc.Sel().SelectionGeneration(), 2);
  EXPECT_TRUE(doc.Sel().IsMultiSelection());
  // The start moved back over both earlier items: the active one covers them.
  doc.Sel().SetStart(1);
  EXPECT_EQ(doc.Items(), (Spans{{1, 12}}));

  // An end inside an earlier item removes it; one wholly before stays.
  doc.Sel().ClearMultiSelection();
  doc.Sel().SetInterval(2, 4);
  doc.AddGesture(6, 10);
  doc.AddGesture(14, 14);
  doc.Sel().SetEnd(8);
  EXPECT_EQ(doc.Items(), (Spans{{2, 4}, {14, 8}}));
  doc.Sel().ClearMultiSelection();
  EXPECT_EQ(doc.Items(), (Spans{{14, 8}}));
  EXPECT_EQ(doc.Sel().SelectionGeneration(), 0);
  EXPECT_EQ(doc.Sel().ActiveSelection()->Generation(), 0);
}

TEST(SelectionTest, UnselectSplitsCutsAndRemovesItemsButNeverEmptiesTheSelection) {
  struct Case {
    Spans items;
    Span range;
    Spans expected;
  };
  const std::vector<Case> cases = {
      // A range inside one item splits it; the tail becomes the active item.
      {{{2, 10}}, {4, 6}, {{2, 4}, {6, 10}}},
      // Every item inside the range: one collapsed item stays at the range start.
      {{{2, 4}, {6, 8}}, {0, 10}, {{0, 0}}},
      {{{2, 4}}, {1, 5}, {{1, 1}}},
      // Items inside go while others remain.
      {{{2, 4}, {12, 14}}, {1, 5}, {{12, 14}}},
      // Overlapping items are cut; an item after the range keeps its ends.
      {{{2, 4}, {12, 14}}, {3, 8}, {{2, 3}, {12, 14}}},
      {{{5, 9}}, {3, 7}, {{7, 9}}},
      // A backward item keeps its direction.
      {{{10, 2}}, {4, 6}, {{4, 2}, {6, 10}}},
  };
  for (const Case& c : cases) {
    SelectionDocument doc;
    doc.Sel().SetInterval(c.items[0].first, c.items[0].second);
    for (size_t i = 1; i < c.items.size(); ++i) doc.AddGesture(c.items[i].first, c.items[i].second);
    SelectionItem range(doc.story);
    range.SetStart(c.range.first);
    range.SetEnd(c.range.second);
    doc.Sel().Unselect(range);
    EXPECT_EQ(doc.Items(), c.expected) << c.range.first << "-" << c.range.second;
    EXPECT_FALSE(doc.Sel().IsUpdateLocked());
  }
}

TEST(SelectionTest, ClearOutdatedItemsKeepsTheLastItemEvenWhenEmpty) {
  SelectionDocument doc;
  doc.Sel().SetInterval(2, 2);
  doc.AddGesture(4, 6);
  doc.AddGesture(8, 8);
  doc.Sel().ClearOutdatedItems();
  EXPECT_EQ(doc.Items(), (Spans{{4, 6}}));
  doc.Sel().SetInterval(3, 3);
  doc.Sel().ClearOutdatedItems();
  EXPECT_EQ(doc.Items(), (Spans{{3, 3}}));
}

TEST(SelectionTest, ParagraphsOfItemsEndBeforeAParagraphStartTheyReach) {
  SelectionDocument doc({u"abc", u"def", u"ghi"});
  doc.Sel().SetInterval(1, 4);
  EXPECT_EQ(doc.Sel().ActiveSelection()->GetStartParagraphIndex(), 0);
  EXPECT_EQ(doc.Sel().ActiveSelection()->GetEndParagraphIndex(), 0);
  doc.Sel().SetInterval(4, 4);
  EXPECT_EQ(doc.Sel().ActiveSelection()->GetEndParagraphIndex(), 1);
  doc.Sel().SetInterval(1, 2);
  doc.AddGesture(5, 9);
  const std::vector<SimpleParagraph*> paragraphs = doc.Sel().GetSelectedParagraphs();
  EXPECT_EQ(paragraphs, (std::vector<SimpleParagraph*>{doc.ParagraphAt(0), doc.ParagraphAt(1),
                                                       doc.ParagraphAt(2)}));
}

TEST(SelectionTest, AnEmptyItemExpandsToTheWordItLiesIn) {
  SelectionDocument doc({u"hello world"});
  doc.Sel().SetInterval(2, 2);
  const SelectionItem& item = *doc.Sel().ActiveSelection();
  EXPECT_EQ(item.CalculateStartPosition(true).LogPosition, 0);
  EXPECT_EQ(item.CalculateEndPosition(true).LogPosition, 6);
  EXPECT_EQ(item.CalculateStartPosition(false).LogPosition, 2);
  // At a word's start nothing moves back; a non-empty item never expands.
  doc.Sel().SetInterval(6, 6);
  EXPECT_EQ(doc.Sel().ActiveSelection()->CalculateStartPosition(true).LogPosition, 6);
  doc.Sel().SetInterval(7, 8);
  EXPECT_EQ(doc.Sel().ActiveSelection()->CalculateEndPosition(true).LogPosition, 8);
}

TEST(SelectionTest, ItemsFollowEditsOfTheirStory) {
  SelectionDocument doc({u"hello world"});
  doc.Sel().SetInterval(6, 11);
  doc.AddGesture(0, 2);
  // Text inserted where an item starts goes before it.
  doc.story->InsertText(0, u">> ");
  EXPECT_EQ(doc.Items(), (Spans{{9, 14}, {3, 5}}));
  doc.story->InsertParagraph(9);
  EXPECT_EQ(doc.Items(), (Spans{{10, 15}, {3, 5}}));
  doc.story->DeleteContent(0, 3, false);
  EXPECT_EQ(doc.Items(), (Spans{{7, 12}, {0, 2}}));
  EXPECT_EQ(doc.Sel().ActiveSelection()->Interval().Start.ParagraphIndex, 0);
  EXPECT_EQ(doc.Sel().Items().First()->Interval().Start.ParagraphIndex, 1);
}

TEST(SelectionTest, RunsSplitTogetherAreCaughtUpOnceAtTheEnd) {
  SelectionDocument doc({u"hello world"});
  doc.Sel().SetInterval(6, 11);
  ASSERT_EQ(doc.Sel().Interval().Start.RunIndex, 0);
  doc.model->OnBeginMultipleRunSplit(doc.story);
  doc.story->SplitTextRun(0, 0, 3);
  EXPECT_EQ(doc.Sel().Interval().Start.RunIndex, 0);
  doc.model->OnEndMultipleRunSplit(doc.story);
  EXPECT_EQ(doc.Sel().Interval().Start.RunIndex, 1);
  EXPECT_EQ(doc.Sel().Interval().Start.RunStartLogPosition, 3);
  EXPECT_EQ(doc.Items(), (Spans{{6, 11}}));
  // Outside the bracket a split moves the items at once.
  doc.story->SplitTextRun(0, 1, 2);
  EXPECT_EQ(doc.Sel().Interval().Start.RunIndex, 2);
}

TEST(SelectionTest, ChangesInsideAnUpdateAreRaisedOnceAtItsEnd) {
  SelectionDocument doc;
  int raised = 0;
  doc.Sel().Changed.Add([&](void*, EventArgs&) { ++raised; });
  doc.Sel().SetStart(2);
  doc.Sel().SetEnd(4);
  EXPECT_EQ(raised, 2);
  raised = 0;
  doc.Sel().BeginUpdate();
  doc.Sel().SetStart(3);
  doc.Sel().SetEnd(5);
  EXPECT_EQ(raised, 0);
  EXPECT_TRUE(doc.Sel().GetChanged());
  doc.Sel().EndUpdate();
  EXPECT_EQ(raised, 1);

  // An item that stopped being the active one inside the update is not left locked.
  SelectionItem* first = doc.Sel().ActiveSelection();
  doc.Sel().BeginUpdate();
  doc.Sel().BeginMultiSelection(doc.story);
  doc.Sel().EndUpdate();
  EXPECT_FALSE(first->IsUpdateLocked());
  EXPECT_FALSE(doc.Sel().ActiveSelection()->IsUpdateLocked());
  raised = 0;
  first->SetStart(1);
  EXPECT_EQ(raised, 1);
}

TEST(SelectionTest, TheEmptySelectionStaysAtTheStartAndNeverChanges) {
  SelectionDocument doc;
  doc.model->SwitchToEmptySelection();
  Selection& selection = doc.Sel();
  ASSERT_NE(dynamic_cast<EmptySelection*>(&selection), nullptr);
  int raised = 0;
  selection.Changed.Add([&](void*, EventArgs&) { ++raised; });
  selection.SetStart(5);
  selection.SetEnd(8);
  doc.story->InsertText(0, u"xyz");
  selection.BeginMultiSelection(std::make_unique<EmptySelectionItem>(doc.story));
  selection.SetEnd(3);
  EXPECT_EQ(selection.Start(), 0);
  EXPECT_EQ(selection.End(), 0);
  EXPECT_EQ(selection.Length(), 0);
  EXPECT_EQ(selection.NormalizedEnd(), 0);
  EXPECT_EQ(raised, 0);
}

TEST(SelectionTest, RangesAndThePersistentFormKeepStartsAndDirection) {
  SelectionRangeCollection one(3, 4);
  EXPECT_EQ(one.First(), one.Last());
  EXPECT_EQ(one.First()->End(), 7);
  EXPECT_EQ(SelectionRangeCollection().First(), nullptr);

  SelectionDocument doc;
  doc.Sel().SetInterval(10, 15);
  doc.AddGesture(2, 5);
  doc.AddGesture(7, 7);
  std::vector<int32_t> starts;
  std::unique_ptr<SelectionRangeCollection> sorted = doc.Sel().GetSortedSelectionCollection();
  for (int32_t i = 0; i < sorted->Count(); ++i) starts.push_back(sorted->Items(i)->From());
  EXPECT_EQ(starts, (std::vector<int32_t>{2, 7, 10}));
  EXPECT_EQ(doc.Sel().GetSelectionCollection()->First()->Length(), 5);

  doc.Sel().SetInterval(20, 5);
  std::unique_ptr<SelectionPersistentInfo> info = doc.Sel().GetSelectionPersistentInfo();
  doc.Sel().SetInterval(0, 0);
  doc.Sel().RestoreSelection(*info);
  EXPECT_EQ(doc.Items(), (Spans{{20, 5}}));
}

TEST(SelectionTest, SelectionTextKeepsVisibleRunsAndTextOnlyStopsAtOtherRuns) {
  SelectionDocument doc({u"abcdefghi", u"xyz"});
  doc.story->SplitTextRun(0, 0, 3);
  doc.story->SplitTextRun(0, 1, 3);
  doc.story->Runs().GetItem(1)->SetHidden(true);
  EXPECT_EQ(doc.model->GetSelectionText(), u"");
  doc.Sel().SetInterval(8, 1);
  EXPECT_EQ(doc.model->GetSelectionText(), u"bcgh");
  EXPECT_TRUE(doc.model->IsTextSelectedOnly());
  // Up to the paragraph mark, not over it.
  doc.Sel().SetInterval(1, 9);
  EXPECT_TRUE(doc.model->IsTextSelectedOnly());
  doc.Sel().SetInterval(1, 11);
  EXPECT_FALSE(doc.model->IsTextSelectedOnly());
  EXPECT_EQ(doc.model->GetSelectionText().substr(0, 5), u"bcghi");
}

TEST(SelectionTest, OneSelectedAnchorCharacterIsAFloatingObjectSelection) {
  SelectionDocument doc({u"abc"});
  doc.story->InsertFloatingObjectAnchor(1);
  doc.Sel().SetInterval(2, 1);
  EXPECT_TRUE(doc.Sel().IsFloatingObjectSelected());
  EXPECT_FALSE(doc.Sel().IsInlinePictureSelected());
  EXPECT_FALSE(doc.Sel().IsSelectFieldPictureResult());
  doc.Sel().SetInterval(0, 1);
  EXPECT_FALSE(doc.Sel().IsFloatingObjectSelected());
  doc.Sel().SetInterval(1, 3);
  EXPECT_FALSE(doc.Sel().IsFloatingObjectSelected());
}

TEST(SelectionTest, ACellRectangleBecomesOneItemPerRowAndRemovesTheGesturesItMeets) {
  SelectionDocument doc({u"before", u"after"});
  Table* table = doc.AddTable(3, 3);
  const int32_t afterTable = doc.ParagraphAt(doc.story->Paragraphs().Count() - 1)->LogPosition();
  doc.Sel().SetInterval(0, 2);
  // An earlier gesture of two items, one of them inside the rectangle.
  doc.AddGesture(doc.CellStart(CellAt(table, 1, 1)), doc.CellStart(CellAt(table, 1, 1)) + 1);
  doc.AddToGesture(afterTable, afterTable + 2);
  doc.Sel().BeginMultiSelection(doc.story);
  doc.Sel().SetStartCell(doc.CellStart(CellAt(table, 0, 0)));
  doc.Sel().ManuallySetTableSelectionStructureAndChangeSelection(CellAt(table, 0, 0),
                                                                 CellAt(table, 2, 1));
  Spans expected{{0, 2}};
  for (int32_t r = 0; r < 3; ++r)
    expected.emplace_back(doc.CellStart(CellAt(table, r, 0)), doc.CellEnd(CellAt(table, r, 1)));
  EXPECT_EQ(doc.Items(), expected);
  for (int32_t i = 1; i < 4; ++i) {
    EXPECT_TRUE(doc.Sel().Items().Items(i)->IsSelectionInTable());
    EXPECT_EQ(doc.Sel().Items().Items(i)->Generation(), 2);
  }
  ASSERT_TRUE(doc.Sel().IsWholeSelectionInOneTable());
  EXPECT_EQ(doc.Cells()->RowsCount(), 3);
  EXPECT_EQ(doc.Cells()->OriginalStartLogPosition(), doc.CellStart(CellAt(table, 0, 0)));
  EXPECT_EQ(doc.Sel().GetSelectedTableRows().size(), 3u);
  // The item in the text before the table lies in no selected cell.
  EXPECT_FALSE(doc.Sel().AreItemsInsideSelectedCells());
  doc.Sel().ClearMultiSelection();
  EXPECT_TRUE(doc.Sel().AreItemsInsideSelectedCells());
}

TEST(SelectionTest, ABackwardCellRectangleGivesItemsRunningBackward) {
  SelectionDocument doc({u"before", u"after"});
  Table* table = doc.AddTable(3, 3);
  doc.Sel().SetInterval(doc.CellEnd(CellAt(table, 2, 1)), doc.CellStart(CellAt(table, 0, 0)));
  doc.Sel().ManuallySetTableSelectionStructureAndChangeSelection(CellAt(table, 2, 1),
                                                                 CellAt(table, 0, 0));
  Spans expected;
  for (int32_t r = 2; r >= 0; --r)
    expected.emplace_back(doc.CellEnd(CellAt(table, r, 1)), doc.CellStart(CellAt(table, r, 0)));
  EXPECT_EQ(doc.Items(), expected);
  SelectedCellsCollection* cells = doc.Cells();
  ASSERT_NE(cells, nullptr);
  EXPECT_EQ(cells->First()->Row(), table->Rows().Items(2));
  EXPECT_EQ(cells->First()->StartCellIndex(), 1);
  EXPECT_EQ(cells->First()->EndCellIndex(), 0);

  // One cell only: the selection's own direction decides.
  doc.Sel().ClearMultiSelection();
  doc.Sel().SetInterval(doc.CellEnd(CellAt(table, 1, 2)), doc.CellStart(CellAt(table, 1, 2)));
  doc.Sel().ManuallySetTableSelectionStructureAndChangeSelection(CellAt(table, 1, 2),
                                                                 CellAt(table, 1, 2));
  EXPECT_EQ(doc.Items(),
            (Spans{{doc.CellEnd(CellAt(table, 1, 2)), doc.CellStart(CellAt(table, 1, 2))}}));
}

TEST(SelectionTest, ExtendingThroughATableSelectsCellsAndLeavingItDropsThem) {
  SelectionDocument doc({u"before", u"after"});
  Table* table = doc.AddTable(2, 2);
  const int32_t inFirst = doc.CellStart(CellAt(table, 0, 0)) + 1;
  doc.Sel().SetInterval(inFirst, inFirst);
  doc.Sel().SetStartCell(inFirst);
  // Dragged into the cell diagonally below: both rows, both columns.
  const int32_t inLast = doc.CellStart(CellAt(table, 1, 1)) + 1;
  doc.Sel().SetEnd(inLast);
  doc.Sel().UpdateTableSelectionEnd(inLast, false);
  EXPECT_EQ(doc.Items(),
            (Spans{{doc.CellStart(CellAt(table, 0, 0)), doc.CellEnd(CellAt(table, 0, 1))},
                   {doc.CellStart(CellAt(table, 1, 0)), doc.CellEnd(CellAt(table, 1, 1))}}));
  ASSERT_TRUE(doc.Sel().IsWholeSelectionInOneTable());
  EXPECT_EQ(doc.Cells()->RowsCount(), 2);

  // Back inside the first cell: that cell alone, from where the drag began.
  doc.Sel().SetEnd(inFirst + 1);
  doc.Sel().UpdateTableSelectionEnd(inFirst + 1, false);
  ASSERT_NE(doc.Cells(), nullptr);
  EXPECT_TRUE(doc.Cells()->SelectedOnlyOneCell());
  EXPECT_EQ(doc.Cells()->OriginalStartLogPosition(), inFirst);
  EXPECT_EQ(doc.Sel().ItemCount(), 1);
  EXPECT_EQ(doc.Sel().NormalizedStart(), doc.CellStart(CellAt(table, 0, 0)));

  // Out of the table into the text after it: only the start cell is remembered.
  const int32_t after = doc.ParagraphAt(doc.story->Paragraphs().Count() - 1)->LogPosition() + 2;
  doc.Sel().SetEnd(after);
  doc.Sel().UpdateTableSelectionEnd(after, false);
  auto* start = dynamic_cast<StartSelectedCellInTable*>(doc.Sel().SelectedCells());
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(start->FirstSelectedCell(), CellAt(table, 0, 0));
  EXPECT_EQ(doc.Sel().End(), after);
}

TEST(SelectionTest, MovingTheStartOutOfATableSnapsItToTheRowBoundary) {
  SelectionDocument doc({u"before", u"after"});
  Table* table = doc.AddTable(2, 2);
  const int32_t inCell = doc.CellStart(CellAt(table, 1, 0)) + 1;
  doc.Sel().SetInterval(1, inCell);
  doc.Sel().SetStartCell(inCell);
  doc.Sel().UpdateTableSelectionStart(1);
  EXPECT_EQ(doc.Sel().Start(), doc.CellStart(CellAt(table, 1, 0)));
  // Without a start cell nothing moves.
  doc.Sel().SetStartCell(0);
  doc.Sel().SetStart(1);
  doc.Sel().UpdateTableSelectionStart(1);
  EXPECT_EQ(doc.Sel().Start(), 1);
}

TEST(SelectionTest, TheCalculatorSelectsColumnsOfOneTableOnly) {
  SelectionDocument doc({u"before", u"after"});
  Table* table = doc.AddTable(3, 3);
  Table* other = doc.AddTable(1, 1);
  TableSelectionCalculator calculator(doc.story);
  std::unique_ptr<SelectedCellsCollection> columns =
      calculator.CalculateSelectedCells(CellAt(table, 0, 1), CellAt(table, 0, 1), true);
  ASSERT_EQ(columns->RowsCount(), 3);
  for (int32_t r = 0; r < 3; ++r) {
    EXPECT_EQ(columns->GetItem(r)->StartCell(), CellAt(table, r, 1));
    EXPECT_EQ(columns->GetItem(r)->EndCell(), CellAt(table, r, 1));
  }
  EXPECT_THROW(calculator.CalculateSelectedCells(CellAt(table, 0, 0), CellAt(other, 0, 0)),
               InternalException);
  std::unique_ptr<SelectedTableStructureBase> outside = calculator.CalculateStartCell(1);
  EXPECT_NE(dynamic_cast<StartSelectedCellInTable*>(outside.get()), nullptr);
  EXPECT_EQ(outside->FirstSelectedCell(), nullptr);
}

TEST(SelectionTest, UndoingATableAndDeletingOneLeaveNoSelectedCellOfIt) {
  SelectionDocument doc({u"before", u"after"});
  Table* table = doc.AddTable(2, 2);
  const int32_t inCell = doc.CellStart(CellAt(table, 1, 0));
  doc.Sel().SetInterval(inCell, inCell);
  doc.Sel().SetStartCell(inCell);
  ASSERT_EQ(doc.Sel().SelectedCells()->FirstSelectedCell(), CellAt(table, 1, 0));

  // Undo of the whole insertion (its cell texts, then the table itself).
  while (doc.story->Tables().Count() > 0) doc.model->Undo();
  EXPECT_NE(dynamic_cast<StartSelectedCellInTable*>(doc.Sel().SelectedCells()), nullptr);
  EXPECT_EQ(doc.Sel().SelectedCells()->FirstSelectedCell(), nullptr);
  doc.model->Redo();
  ASSERT_EQ(doc.story->Tables().Count(), 1);
  table = doc.story->Tables().Items(0);

  const int32_t tableStart = doc.CellStart(CellAt(table, 0, 0));
  doc.Sel().SetStartCell(tableStart);
  ASSERT_EQ(doc.Sel().SelectedCells()->FirstSelectedCell(), CellAt(table, 0, 0));
  doc.story->DeleteTableCore(table);
  EXPECT_EQ(doc.story->Tables().Count(), 0);
  EXPECT_EQ(doc.Sel().SelectedCells()->FirstSelectedCell(), nullptr);
  EXPECT_EQ(doc.Sel().SelectedCells()->OriginalStartLogPosition(), tableStart);
  doc.model->Undo();
  EXPECT_EQ(doc.story->Tables().Count(), 1);
}

TEST(SelectionTest, DeletingASelectedCellKeepsTheIntervalOnTheCellsThatRemain) {
  struct Case {
    int32_t start;
    int32_t end;
    int32_t deleted;
    // Old indexes of the cells the interval names afterwards.
    int32_t startCell;
    int32_t endCell;
  };
  const std::vector<Case> cases = {
      {0, 1, 0, 1, 1}, {2, 0, 2, 1, 0}, {0, 2, 2, 0, 1}, {0, 2, 1, 0, 2}, {2, 0, 0, 2, 1},
  };
  for (const Case& c : cases) {
    SelectionDocument doc({u"before", u"after"});
    Table* table = doc.AddTable(2, 3);
    std::vector<TableCell*> row0{CellAt(table, 0, 0), CellAt(table, 0, 1), CellAt(table, 0, 2)};
    doc.Sel().ManuallySetTableSelectionStructureAndChangeSelection(row0[c.start], row0[c.end]);
    doc.story->DeleteEmptyTableCellCore(0, 0, c.deleted);
    SelectedCellsIntervalInRow* interval = doc.Cells()->First();
    EXPECT_EQ(interval->StartCell(), row0[c.startCell]) << c.start << c.end << c.deleted;
    EXPECT_EQ(interval->EndCell(), row0[c.endCell]) << c.start << c.end << c.deleted;
    doc.model->Undo();
    EXPECT_EQ(table->Rows().Items(0)->Cells().Count(), 3);
  }

  // The only selected cell: the selection starts again at its paragraph.
  SelectionDocument doc({u"before", u"after"});
  Table* table = doc.AddTable(1, 2);
  TableCell* cell = CellAt(table, 0, 1);
  const int32_t cellStart = doc.CellStart(cell);
  doc.Sel().ManuallySetTableSelectionStructureAndChangeSelection(cell, cell);
  doc.story->DeleteEmptyTableCellCore(0, 0, 1);
  EXPECT_EQ(doc.Sel().SelectedCells()->OriginalStartLogPosition(), cellStart);
  EXPECT_NE(doc.Sel().SelectedCells()->FirstSelectedCell(), cell);
}

}  // namespace
}  // namespace qv::wp
