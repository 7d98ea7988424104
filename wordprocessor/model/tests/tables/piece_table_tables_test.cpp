// The story's table operations: inserting a table (the paragraph split, the argument errors,
// the table look, the indent moved into the table) with undo and redo; deleting covered
// tables inner first, rows with their merges handed on and their paragraphs, whole tables;
// rows that only continue merges; normalising every table after reading (idempotent, rows
// without cells and tables without rows dropped, row handlers off in set-content mode).
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <vector>

#include "core/exception.h"
#include "wordprocessor/model/formatting/width_units.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_cell_properties.h"
#include "wordprocessor/model/tables/table_cells_manager.h"
#include "wordprocessor/model/tables/table_history_items.h"
#include "wordprocessor/model/tables/table_infos.h"
#include "wordprocessor/model/tables/table_properties.h"
#include "wordprocessor/model/tables/table_row_properties.h"
#include "wordprocessor/model/tests/full_model_fixtures.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {
namespace {

using MS = MergingState;
using Range = std::pair<int32_t, int32_t>;

// A model whose main story holds the paragraphs "before" and "after".
struct TablesStory {
  TablesStory() { model.AppendParagraphs(story, {u"before", u"after"}); }

  Paragraph* ParagraphAt(int32_t index) {
    return static_cast<Paragraph*>(story->Paragraphs().GetItem(index));
  }
  static TableCell* CellAt(Table* table, int32_t row, int32_t cell) {
    return table->Rows().Items(row)->Cells().Items(cell);
  }
  static Range RangeOf(const TableCell* cell) {
    return {cell->StartParagraphIndex(), cell->EndParagraphIndex()};
  }
  // A table at the start of the last paragraph whose cells hold "r<row>c<cell>".
  Table* AddTable(int32_t rows, int32_t cells) {
    Table* table = story->InsertTable(ParagraphAt(story->Paragraphs().Count() - 1)->LogPosition(),
                                      rows, cells);
    for (int32_t r = rows - 1; r >= 0; --r)
      for (int32_t c = cells - 1; c >= 0; --c)
        story->InsertText(
            ParagraphAt(CellAt(table, r, c)->StartParagraphIndex())->LogPosition(),
            u"r" + String(1, char16_t(u'0' + r)) + u"c" + String(1, char16_t(u'0' + c)));
    return table;
  }
  // The paragraphs' texts, each followed by "|".
  String Text() const {
    String text;
    for (int32_t p = 0; p < story->Paragraphs().Count(); ++p) {
      const SimpleParagraph* paragraph = story->Paragraphs().GetItem(p);
      for (int32_t r = paragraph->FirstRunIndex(); r <= paragraph->LastRunIndex(); ++r)
        text += story->GetRunText(r);
      text += u"|";
    }
    return text;
  }
  static std::vector<MS> Merges(Table* table, int32_t column) {
    std::vector<MS> result;
    for (int32_t r = 0; r < table->Rows().Count(); ++r)
      result.push_back(CellAt(table, r, column)->VerticalMerging());
    return result;
  }

  test::FullModel model;
  PieceTable* story = model.Main();
};

class PieceTableTablesFixture : public ::testing::Test, public TablesStory {};

String ArgumentOf(const std::function<void()>& body) {
  try {
    body();
  } catch (const core::ArgumentNullException& e) {
    return e.ArgumentName();
  }
  return u"(none)";
}

TEST_F(PieceTableTablesFixture, InsertTableRefusesEmptyAndHugeShapesBeforeAnyChange) {
  const int32_t paragraphs = story->Paragraphs().Count();
  const int32_t undoSteps = model.History()->Count();
  EXPECT_EQ(ArgumentOf([&] { story->InsertTable(0, 0, 0); }), u"ARowCount");
  EXPECT_EQ(ArgumentOf([&] { story->InsertTable(0, -1, 3); }), u"ARowCount");
  EXPECT_EQ(ArgumentOf([&] { story->InsertTable(0, 2, 0); }), u"ACellCount");
  EXPECT_EQ(ArgumentOf([&] { story->InsertTable(0, 65536, 65536); }), u"ACellCount");
  EXPECT_EQ(story->Paragraphs().Count(), paragraphs);
  EXPECT_EQ(story->Tables().Count(), 0);
  EXPECT_EQ(model.History()->Count(), undoSteps);
}

TEST_F(PieceTableTablesFixture, InsertTableSplitsAParagraphOnlyInsideIt) {
  // Inside "before": the paragraph is split, the table goes between the halves.
  Table* table = story->InsertTable(3, 2, 3);
  ASSERT_EQ(story->Paragraphs().Count(), 9);
  EXPECT_EQ(table->StartParagraphIndex(), 1);
  EXPECT_EQ(table->EndParagraphIndex(), 6);
  EXPECT_EQ(RangeOf(CellAt(table, 1, 0)), (Range{4, 4}));
  EXPECT_EQ(ParagraphAt(0)->Length(), 4);  // "bef" and its mark
  EXPECT_EQ(ParagraphAt(7)->Length(), 4);  // "ore"
  EXPECT_EQ(table->TableLook(), 37);
  EXPECT_EQ(table->GetTableProperties().TableIndent().Value(), 0);
  // At a paragraph start nothing is split.
  Table* second = story->InsertTable(ParagraphAt(8)->LogPosition(), 1, 2);
  EXPECT_EQ(story->Paragraphs().Count(), 11);
  EXPECT_EQ(second->StartParagraphIndex(), 8);
  EXPECT_EQ(Text(), u"bef|||||||ore|||after|");
  EXPECT_EQ(story->Tables().Count(), 2);
}

TEST_F(PieceTableTablesFixture, InsertTableMovesTheParagraphIndentIntoTheTable) {
  ParagraphAt(1)->SetLeftIndent(720);
  ParagraphAt(1)->SetFirstLineIndent(360);
  ParagraphAt(1)->SetFirstLineIndentType(RichTextParagraphFirstLineIndent::Hanging);
  Table* table = story->InsertTable(ParagraphAt(1)->LogPosition(), 2, 2);
  const WidthUnit& indent = table->GetTableProperties().TableIndent();
  EXPECT_EQ(indent.Type(), WidthUnitType::ModelUnits);
  EXPECT_EQ(indent.Value(), 720);
  for (int32_t i = table->StartParagraphIndex(); i <= table->EndParagraphIndex(); ++i) {
    EXPECT_EQ(ParagraphAt(i)->LeftIndent(), 0);
    EXPECT_EQ(ParagraphAt(i)->FirstLineIndent(), 0);
    EXPECT_EQ(ParagraphAt(i)->FirstLineIndentType(), RichTextParagraphFirstLineIndent::None);
  }
  // Only a first-line indent: the paragraphs lose it, the table gets no indent.
  ParagraphAt(0)->SetFirstLineIndent(200);
  ParagraphAt(0)->SetFirstLineIndentType(RichTextParagraphFirstLineIndent::Indented);
  Table* first = story->InsertTable(0, 1, 1);
  EXPECT_EQ(first->GetTableProperties().TableIndent().Value(), 0);
  EXPECT_EQ(ParagraphAt(0)->FirstLineIndent(), 0);
}

TEST_F(PieceTableTablesFixture, InsertedTableIsOneUndoStepAndRedoReinsertsTheSameTable) {
  const String text = Text();
  Table* table = AddTable(2, 2);
  model.Undo();  // the cell texts
  model.Undo();
  model.Undo();
  model.Undo();
  model.Undo();  // the table
  EXPECT_EQ(story->Tables().Count(), 0);
  EXPECT_EQ(Text(), text);
  EXPECT_FALSE(ParagraphAt(1)->IsInCell());
  model.Redo();
  ASSERT_EQ(story->Tables().Count(), 1);
  EXPECT_EQ(story->Tables().Items(0), table);
  EXPECT_EQ(story->GetTableCellsManager().GetCell(4), CellAt(table, 1, 1));
  // Undone again and dropped with the redo tail: freed once (the sanitiser checks).
  model.Undo();
  story->InsertText(0, u"x");
  EXPECT_EQ(story->Tables().Count(), 0);
}

TEST_F(PieceTableTablesFixture, DeletingARangeDeletesTheTablesItCoversInnerFirst) {
  Table* outer = AddTable(2, 2);
  // A 1 x 2 table in the outer table's first cell.
  Table* inner = story->InsertTable(
      ParagraphAt(CellAt(outer, 0, 0)->StartParagraphIndex())->LogPosition(), 1, 2);
  ASSERT_EQ(inner->ParentCell(), CellAt(outer, 0, 0));
  const int32_t outerStart = ParagraphAt(outer->StartParagraphIndex())->LogPosition();
  const int32_t outerEnd = ParagraphAt(outer->EndParagraphIndex())->EndLogPosition();
  // A range that starts inside the first cell: nothing goes.
  story->DeleteSelectedTables(*story->FindRunInfo(outerStart + 1, outerEnd - outerStart), false);
  EXPECT_EQ(story->Tables().Count(), 2);
  // An empty range without the flag: nothing either.
  story->DeleteSelectedTables(*story->FindRunInfo(outerStart, 0), false);
  EXPECT_EQ(story->Tables().Count(), 2);
  // A range that covers only the inner table takes that one.
  const int32_t innerStart = ParagraphAt(inner->StartParagraphIndex())->LogPosition();
  const int32_t innerEnd = ParagraphAt(inner->EndParagraphIndex())->EndLogPosition();
  story->DeleteSelectedTables(*story->FindRunInfo(innerStart, innerEnd - innerStart + 1), false);
  ASSERT_EQ(story->Tables().Count(), 1);
  EXPECT_EQ(story->Tables().Items(0), outer);
  model.Undo();
  ASSERT_EQ(story->Tables().Count(), 2);
  // From before the table to its end: both go, paragraphs stay.
  const int32_t paragraphs = story->Paragraphs().Count();
  story->DeleteSelectedTables(*story->FindRunInfo(0, outerEnd + 1), false);
  EXPECT_EQ(story->Tables().Count(), 0);
  EXPECT_EQ(story->Paragraphs().Count(), paragraphs);
  EXPECT_EQ(story->GetTableCellsManager().GetCell(2), nullptr);
  // One undo step; ending short of the table's end deletes it only with the last-paragraph
  // flag.
  model.Undo();
  ASSERT_EQ(story->Tables().Count(), 2);
  story->DeleteSelectedTables(*story->FindRunInfo(outerStart, 3), true);
  EXPECT_EQ(story->Tables().Count(), 0);
}

TEST_F(PieceTableTablesFixture, DeleteTableWithContentKeepsTheTextAround) {
  Table* table = AddTable(2, 2);
  story->InsertTable(ParagraphAt(CellAt(table, 1, 1)->StartParagraphIndex())->LogPosition(), 1, 1);
  const String withTables = Text();
  story->DeleteTableWithContent(table);
  EXPECT_EQ(story->Tables().Count(), 0);
  EXPECT_EQ(Text(), u"before|after|");
  model.Undo();
  EXPECT_EQ(story->Tables().Count(), 2);
  EXPECT_EQ(Text(), withTables);
}

TEST_F(PieceTableTablesFixture, DeletingARowHandsItsMergesOnAndTakesItsParagraphs) {
  struct Case {
    std::vector<MS> column;
    int32_t row;
    std::vector<MS> expected;
  } cases[] = {
      // The head goes: the cell below restarts, or ends the merge when nothing continues.
      {{MS::Restart, MS::Continue, MS::Continue, MS::None},
       0,
       {MS::Restart, MS::Continue, MS::None}},
      {{MS::Restart, MS::Continue, MS::None, MS::None}, 0, {MS::None, MS::None, MS::None}},
      // The only continuation goes: the head is left alone.
      {{MS::Restart, MS::Continue, MS::None, MS::None}, 1, {MS::None, MS::None, MS::None}},
      // A middle continuation goes: the merge goes on below.
      {{MS::Restart, MS::Continue, MS::Continue, MS::None},
       1,
       {MS::Restart, MS::Continue, MS::None}},
  };
  for (const Case& c : cases) {
    TablesStory t;
    Table* table = t.AddTable(4, 2);
    for (int32_t r = 0; r < 4; ++r) CellAt(table, r, 0)->SetVerticalMerging(c.column[r]);
    const int32_t paragraphs = t.story->Paragraphs().Count();
    t.story->DeleteTableRowWithContent(table->Rows().Items(c.row));
    EXPECT_EQ(Merges(table, 0), c.expected) << c.row;
    EXPECT_EQ(t.story->Paragraphs().Count(), paragraphs - 2);
    ASSERT_EQ(table->Rows().Count(), 3);
    const String r = String(1, char16_t(u'0' + c.row));
    EXPECT_EQ(t.Text().find(u"r" + r + u"c0"), String::npos);
    // The rows after it moved up onto consecutive paragraphs.
    EXPECT_EQ(RangeOf(CellAt(table, 2, 1)), (Range{6, 6}));
    EXPECT_EQ(t.story->GetTableCellsManager().GetCell(6), CellAt(table, 2, 1));
  }
  // Undo restores row, cells, merges and text.
  Table* table = AddTable(3, 2);
  const String text = Text();
  story->DeleteTableRowWithContent(table->Rows().Items(0));
  model.Undo();
  EXPECT_EQ(Text(), text);
  EXPECT_EQ(table->Rows().Count(), 3);
  EXPECT_EQ(story->GetTableCellsManager().GetCell(1), CellAt(table, 0, 0));
}

TEST_F(PieceTableTablesFixture, DeletingTheLastRowBeforeTheStoryEndKeepsTheLastParagraph) {
  // The table's last row ends right before the story's last paragraph.
  Table* table = story->InsertTable(ParagraphAt(1)->LogPosition(), 2, 1);
  story->DeleteTableRowWithContent(table->Rows().Items(1));
  EXPECT_EQ(table->Rows().Count(), 1);
  EXPECT_EQ(story->Paragraphs().Count(), 3);
  EXPECT_EQ(Text(), u"before||after|");
}

TEST_F(PieceTableTablesFixture, RowsThatOnlyContinueMergesGoWithTheirHeights) {
  Table* table = AddTable(4, 2);
  for (int32_t c = 0; c < 2; ++c) {
    CellAt(table, 0, c)->SetVerticalMerging(MS::Restart);
    CellAt(table, 1, c)->SetVerticalMerging(MS::Continue);
    CellAt(table, 2, c)->SetVerticalMerging(MS::Continue);
  }
  HeightUnit& top = table->Rows().Items(0)->Properties().Height();
  top.SetType(HeightUnitType::Exact);
  top.SetValue(200);
  HeightUnit& second = table->Rows().Items(1)->Properties().Height();
  second.SetType(HeightUnitType::Minimum);
  second.SetValue(300);
  table->Rows().Items(2)->Properties().Height().SetType(HeightUnitType::Auto);
  model.SetForceNotifyStructureChanged(false);
  table->NormalizeRows();
  EXPECT_FALSE(model.ForceNotifyStructureChanged());
  ASSERT_EQ(table->Rows().Count(), 2);
  EXPECT_EQ(table->Rows().Items(0)->Height().Value(), 500);
  EXPECT_EQ(table->Rows().Items(0)->Height().Type(), HeightUnitType::Exact);
  EXPECT_EQ(Text(), u"before|r0c0|r0c1|r3c0|r3c1|after|");
  // The heads no longer restart anything after the tidy-up.
  table->Normalize();
  EXPECT_EQ(Merges(table, 0), (std::vector<MS>{MS::None, MS::None}));
}

TEST_F(PieceTableTablesFixture, TableHistoryItemsUndoAndRedoOnTheSameObjects) {
  Table* first = AddTable(2, 2);
  Table* second = AddTable(1, 2);
  TableRow* moved = second->FirstRow();
  story->MoveTableRowToOtherTable(first, moved);
  EXPECT_EQ(first->Rows().Count(), 3);
  EXPECT_EQ(second->Rows().Count(), 0);
  EXPECT_EQ(moved->Table(), first);
  model.Undo();
  EXPECT_EQ(second->FirstRow(), moved);
  EXPECT_EQ(moved->Table(), second);
  EXPECT_EQ(first->Rows().Count(), 2);

  // Out of the collection and back at its place; the tables after it renumbered.
  story->DeleteTableFromTableCollection(first);
  ASSERT_EQ(story->Tables().Count(), 1);
  EXPECT_EQ(second->Index(), 0);
  model.Undo();
  EXPECT_EQ(story->Tables().Items(0), first);
  EXPECT_EQ(second->Index(), 1);

  TableCell* cell = CellAt(first, 1, 1);
  story->ChangeCellEndParagraphIndex(cell, 9);
  EXPECT_EQ(cell->EndParagraphIndex(), 9);
  model.Undo();
  EXPECT_EQ(cell->EndParagraphIndex(), 4);

  // A new first row: every row's cached type is reset; undo keeps the row in the item.
  first->ForEachRow([](TableRow& row) { row.SetConditionalType(ConditionalRowType::Normal); });
  {
    HistoryTransaction transaction(model.History());
    auto item = std::make_unique<InsertEmptyTableRowHistoryItem>(story, first, 0);
    auto* raw = item.get();
    model.AddHistoryItem(std::move(item));
    raw->Execute();
  }
  EXPECT_EQ(first->Rows().Count(), 3);
  EXPECT_EQ(first->Rows().Items(2)->ConditionalType(), ConditionalRowType::Unknown);
  TableRow* inserted = first->FirstRow();
  model.Undo();
  EXPECT_EQ(first->Rows().Count(), 2);
  model.Redo();
  EXPECT_EQ(first->FirstRow(), inserted);
  EXPECT_THROW(std::make_unique<InsertEmptyTableCellHistoryItem>(story, inserted, 0, -1, 0),
               RichTextException);
  EXPECT_THROW(std::make_unique<InsertEmptyTableCellHistoryItem>(story, inserted, 0, 0, -1),
               RichTextException);
}

TEST_F(PieceTableTablesFixture, ApplyingAStyleKeepsOnlyTheLookAndThePreferredWidths) {
  Table* table = AddTable(1, 2);
  TableProperties& properties = table->GetTableProperties();
  properties.TableIndent().SetValue(300);
  properties.PreferredWidth().SetValue(5000);
  TableCell* cell = CellAt(table, 0, 1);
  cell->Properties().PreferredWidth().SetValue(900);
  cell->SetVerticalAlignment(VerticalAlignment::Center);
  table->FirstRow()->SetConditionalType(ConditionalRowType::FirstRow);
  story->ApplyTableStyleCore({table}, table->StyleIndex());
  EXPECT_FALSE(properties.GetUse(TablePropertiesOptions::MaskUseTableIndent));
  EXPECT_TRUE(properties.GetUse(TablePropertiesOptions::MaskUseTableLook));
  EXPECT_TRUE(properties.GetUse(TablePropertiesOptions::MaskUsePreferredWidth));
  EXPECT_TRUE(cell->Properties().GetUse(TableCellPropertiesOptions::MaskUsePreferredWidth));
  EXPECT_FALSE(cell->Properties().GetUse(TableCellPropertiesOptions::MaskUseVerticalAlignment));
  EXPECT_EQ(table->FirstRow()->ConditionalType(), ConditionalRowType::Unknown);
  model.Undo();
  EXPECT_TRUE(properties.GetUse(TablePropertiesOptions::MaskUseTableIndent));
  EXPECT_TRUE(cell->Properties().GetUse(TableCellPropertiesOptions::MaskUseVerticalAlignment));
}

class FixTablesFixture : public PieceTableTablesFixture {
 protected:
  // 3 x 3 with broken merges (row 2 only continues), a span of 2, a grid-after, and a
  // fourth row without cells.
  Table* AddBrokenTable() {
    Table* table = AddTable(3, 3);
    CellAt(table, 0, 0)->SetVerticalMerging(MS::Continue);  // nothing above it
    for (int32_t c = 0; c < 3; ++c) {
      CellAt(table, 1, c)->SetVerticalMerging(MS::Restart);
      CellAt(table, 2, c)->SetVerticalMerging(MS::Continue);
    }
    CellAt(table, 0, 1)->SetColumnSpan(2);
    table->Rows().Items(1)->SetGridAfter(4);
    table->Rows().AddInternal(std::make_unique<TableRow>(table, 0));
    return table;
  }
  static std::vector<std::vector<int32_t>> Shape(Table* table) {
    std::vector<std::vector<int32_t>> shape;
    table->ForEachRow([&](TableRow& row) {
      std::vector<int32_t> spans{row.GridBefore()};
      row.Cells().ForEach([&](TableCell& cell) {
        spans.push_back(cell.ColumnSpan() * 10 + static_cast<int32_t>(cell.VerticalMerging()));
      });
      spans.push_back(row.GridAfter());
      shape.push_back(spans);
    });
    return shape;
  }
};

TEST_F(FixTablesFixture, FixTablesRepairsDropsAndIsIdempotent) {
  Table* table = AddBrokenTable();
  // A table left without rows by a reader.
  story->Tables().Add(std::make_unique<Table>(story, 0, 0));
  story->FixTables();
  ASSERT_EQ(story->Tables().Count(), 1);
  const auto shape = Shape(table);
  ASSERT_EQ(table->Rows().Count(), 2);  // the cell-less row and the continuing row went
  EXPECT_EQ(Text(), u"before|r0c0|r0c1|r0c2|r1c0|r1c1|r1c2|after|");
  // Spans and merges (span x 10 + merge): the restarts of row 1 now continue nothing.
  // The common right edge at column 7, then the 3 columns no row uses trimmed.
  EXPECT_EQ(shape, (std::vector<std::vector<int32_t>>{{0, 10, 20, 10, 0}, {0, 10, 10, 10, 1}}));
  story->FixTables();
  EXPECT_EQ(Shape(table), shape);
  EXPECT_EQ(story->GetTableCellsManager().GetCell(4), CellAt(table, 1, 0));
}

TEST_F(FixTablesFixture, SetContentNormalisationHooksTheRowHandlersAgain) {
  model.BeginSetContent();
  model.AppendParagraphs(story, {u"x", u"y"});
  Table* loaded = story->InsertTable(0, 2, 2);
  TableRow* second = loaded->Rows().Items(1);
  second->Properties().SetGridBefore(1);
  loaded->Rows().Items(0)->Properties().SetGridBefore(1);
  story->FixTables();
  EXPECT_EQ(second->GridBefore(), 0);
  model.EndSetContent(DocumentModelChangeType::LoadNewDocument, false);
  // A new own property reaches the row's handler, which resets the row's cached type.
  second->SetConditionalType(ConditionalRowType::EvenRowBand);
  second->Properties().SetCantSplit(true);
  EXPECT_EQ(second->ConditionalType(), ConditionalRowType::Unknown);
}

// As a reader fills a story: three tables of 3 rows of 2 one-paragraph cells, a paragraph
// after each, every table's last row only continuing the merges of the row above. Each such
// row goes with its paragraphs, and the section's paragraph range follows every deletion
// (the complete model: the test model does not keep sections in step with deletions).
TEST(FixTablesSetContent, ContinuingRowsOfSeveralTablesGoWithTheirParagraphs) {
  std::unique_ptr<DocumentModel> built = DocumentModel::CreateNew();
  DocumentModel& model = *built;
  auto* story = static_cast<PieceTable*>(model.MainPart());
  constexpr int32_t kTables = 3, kEach = 7;
  auto digit = [](int32_t value) { return String(1, char16_t(u'0' + value)); };
  std::vector<String> texts;
  for (int32_t t = 0; t < kTables; ++t) {
    for (int32_t p = 0; p < kEach - 1; ++p)
      texts.push_back(u"t" + digit(t) + u"r" + digit(p / 2) + u"c" + digit(p % 2));
    texts.push_back(u"a" + digit(t));
  }
  model.BeginSetContent();
  for (size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) story->InsertParagraph(story->DocumentEndLogPosition());
    story->InsertText(story->DocumentEndLogPosition(), texts[i]);
  }
  ASSERT_EQ(model.Sections()->Items(0)->LastParagraphIndex(), kTables * kEach - 1);
  std::vector<Table*> tables;
  for (int32_t t = 0; t < kTables; ++t) {
    Table* table = story->GetTableCellsManager().CreateTableCore(t * kEach, 3, 2);
    for (int32_t c = 0; c < 2; ++c) {
      TablesStory::CellAt(table, 1, c)->SetVerticalMerging(MS::Restart);
      TablesStory::CellAt(table, 2, c)->SetVerticalMerging(MS::Continue);
    }
    tables.push_back(table);
  }
  story->FixTables();

  const auto check = [&] {
    String text;
    for (int32_t p = 0; p < story->Paragraphs().Count(); ++p) {
      const SimpleParagraph* paragraph = story->Paragraphs().GetItem(p);
      for (int32_t r = paragraph->FirstRunIndex(); r <= paragraph->LastRunIndex(); ++r)
        text += story->GetRunText(r);
      text += u"|";
    }
    EXPECT_EQ(text,
              u"t0r0c0|t0r0c1|t0r1c0|t0r1c1|a0|t1r0c0|t1r0c1|t1r1c0|t1r1c1|a1|"
              u"t2r0c0|t2r0c1|t2r1c0|t2r1c1|a2|");
    ASSERT_EQ(model.Sections()->Count(), 1);
    EXPECT_EQ(model.Sections()->Items(0)->FirstParagraphIndex(), 0);
    EXPECT_EQ(model.Sections()->Items(0)->LastParagraphIndex(), 14);
    ASSERT_EQ(story->Tables().Count(), kTables);
    for (int32_t t = 0; t < kTables; ++t) {
      Table* table = story->Tables().Items(t);
      EXPECT_EQ(table, tables[static_cast<size_t>(t)]);
      ASSERT_EQ(table->Rows().Count(), 2);
      EXPECT_EQ(table->StartParagraphIndex(), t * 5);
      EXPECT_EQ(table->EndParagraphIndex(), t * 5 + 3);
      // The restarts of row 1 now continue nothing.
      EXPECT_EQ(TablesStory::Merges(table, 0), (std::vector<MS>{MS::None, MS::None}));
      EXPECT_EQ(story->GetTableCellsManager().GetCell(t * 5 + 3), TablesStory::CellAt(table, 1, 1));
      EXPECT_EQ(story->GetTableCellsManager().GetCell(t * 5 + 4), nullptr);
    }
  };
  check();
  model.EndSetContent(DocumentModelChangeType::LoadNewDocument, false);
  check();
}

}  // namespace
}  // namespace qv::wp
