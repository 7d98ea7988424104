// Rows and cells of tables through the document interface: positional objects that follow
// their index (kept by the collections, dropped once an index runs past the end), inserted
// and deleted rows, columns and cells, splits, effective reads and own writes, and objects
// held after their owners went. Tables are drawn one line per row, one character per grid
// column: a cell is its text's first letter ('_' when empty), upper-case when it takes part
// in a vertical merge, '.' a grid column before the first cell or after the last.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/exception.h"
#include "core/strings.h"
#include "wordprocessor/api/native_document.h"
#include "wordprocessor/api/native_document_position.h"
#include "wordprocessor/api/native_table.h"
#include "wordprocessor/api/native_table_borders.h"
#include "wordprocessor/api/native_table_cells.h"
#include "wordprocessor/api/native_table_rows.h"
#include "wordprocessor/api/native_tables.h"
#include "wordprocessor/api/tests/api_test_support.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/formatting/width_units.h"
#include "wordprocessor/model/sections/section_infos.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_cell_properties.h"
#include "wordprocessor/model/tables/table_infos.h"
#include "wordprocessor/model/tables/table_row_properties.h"
#include "wordprocessor/model/tables/table_style.h"
#include "wordprocessor/model/tables/table_style_collections.h"

namespace qv::wp {
namespace {

using DrawnRows = std::vector<std::string>;

class ApiTableRowsCellsFixture : public ::testing::Test {
 protected:
  ApiTableRowsCellsFixture()
      : model(DocumentModel::CreateNew()),
        story(static_cast<PieceTable*>(model->MainPart())),
        document(story, RichTextDocumentUnit::Inch) {}

  // A table of rows x columns at the end of the story (after an empty paragraph when a table
  // ends there, so that the two stay apart), its cells holding "a", "b", ... in reading
  // order; the history starts after it.
  std::shared_ptr<IRichTextTable> AddTable(int32_t rows, int32_t columns) {
    if (story->Tables().Count() > 0) story->InsertParagraph(story->DocumentEndLogPosition());
    auto position = std::make_unique<NativeDocumentPosition>(
        &document, DocumentModelPosition::FromLogPosition(story, story->DocumentEndLogPosition()));
    auto table = document.InsertTable(*position, rows, columns,
                                      RichTextAutoFitBehaviorType::AutoFitToContents, 0);
    char letter = 'a';
    ModelTable(table).ForEachCell([&](TableCell& cell) {
      story->InsertText(
          DocumentModelPosition::FromParagraphStart(story, cell.StartParagraphIndex()).LogPosition,
          core::U16(std::string(1, letter++)));
    });
    model->History()->Clear();
    return table;
  }
  static Table& ModelTable(const std::shared_ptr<IRichTextTable>& table) {
    return *dynamic_cast<NativeTable&>(*table).ModelTable();
  }
  char Letter(const TableCell& cell) const {
    const core::String text = story->GetPlainText(
        DocumentModelPosition::FromParagraphStart(story, cell.StartParagraphIndex()),
        DocumentModelPosition::FromParagraphEnd(story, cell.EndParagraphIndex()));
    const char letter = text.empty() || text[0] == u'\r' ? '_' : static_cast<char>(text[0]);
    return cell.VerticalMerging() == MergingState::None
               ? letter
               : static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  }
  DrawnRows Draw(const Table& table) const {
    DrawnRows result;
    table.ForEachRow([&](TableRow& row) {
      std::string line(static_cast<size_t>(row.GridBefore()), '.');
      row.Cells().ForEach([&](TableCell& cell) {
        line.append(static_cast<size_t>(cell.ColumnSpan()), Letter(cell));
      });
      line.append(static_cast<size_t>(row.GridAfter()), '.');
      result.push_back(line);
    });
    return result;
  }
  DrawnRows Draw(const std::shared_ptr<IRichTextTable>& table) const {
    return Draw(ModelTable(table));
  }
  // The story's text over the range (paragraph marks as CR LF).
  std::string Text(const std::shared_ptr<NativeDocumentRange>& range) const {
    const int32_t start = range->NormalizedStart().LogPosition();
    return core::U8(story->GetPlainText(
        DocumentModelPosition::FromLogPosition(story, start),
        DocumentModelPosition::FromLogPosition(story, start + range->Length())));
  }

  std::unique_ptr<DocumentModel> model;
  PieceTable* story;
  NativeDocument document;
};

TEST_F(ApiTableRowsCellsFixture, InsertedRowsTakeThePatternsFormattingAndObjectsStayPositional) {
  auto table = AddTable(3, 2);
  auto rows = table->Rows();
  auto first = rows->GetItem(0);
  first->SetHeight(0.5f);
  model->History()->Clear();

  auto inserted = rows->InsertBefore(0);
  EXPECT_EQ(inserted, first);  // the kept object of index 0, now over the new row
  EXPECT_EQ(inserted->Index(), 0);
  EXPECT_EQ(Draw(table), (DrawnRows{"__", "ab", "cd", "ef"}));
  EXPECT_FLOAT_EQ(inserted->Height(), 0.5f);
  EXPECT_EQ(rows->GetItem(1)->Cells()->GetItem(0)->Range()->Length(), 2);

  auto last = rows->InsertAfter(3);
  ASSERT_NE(last, nullptr);
  EXPECT_TRUE(last->IsLast());
  EXPECT_EQ(last->Index(), 4);
  EXPECT_EQ(Draw(table), (DrawnRows{"__", "ab", "cd", "ef", "__"}));
  EXPECT_EQ(rows->InsertAfter(5), nullptr);
  EXPECT_EQ(rows->InsertBefore(-1), nullptr);
  auto appended = rows->Append();
  EXPECT_EQ(appended->Index(), 5);
  EXPECT_EQ(rows->Count(), 6);

  // Each insertion is one undo step.
  model->Undo();
  model->Undo();
  EXPECT_EQ(Draw(table), (DrawnRows{"__", "ab", "cd", "ef"}));
  model->Undo();
  EXPECT_EQ(Draw(table), (DrawnRows{"ab", "cd", "ef"}));
}

TEST_F(ApiTableRowsCellsFixture, ARowPastTheEndIsDeletedForGoodUntilItsIndexIsAskedFor) {
  auto table = AddTable(3, 1);
  auto rows = table->Rows();
  auto second = rows->GetItem(1);
  auto third = rows->GetItem(2);

  rows->Delete(2);
  EXPECT_EQ(Draw(table), (DrawnRows{"a", "b"}));
  EXPECT_EQ(ErrorText([&] { third->Height(); }), "Error: using deleted table row");
  EXPECT_EQ(second->Range()->Length(), 2);
  EXPECT_TRUE(second->IsLast());
  // Positional: a row appended at index 2 is reached through the kept, invalid object...
  rows->Append();
  EXPECT_EQ(rows->GetItem(2), third);
  EXPECT_EQ(ErrorText([&] { third->Cells(); }), "Error: using deleted table row");
  // ...until an index at or past the end drops it.
  rows->Delete(2);
  EXPECT_EQ(ErrorText([&] { rows->GetItem(2); }), "Argument out of range");
  EXPECT_EQ(ErrorText([&] { rows->GetItem(-1); }), "Argument out of range");
  rows->Append();
  auto fresh = rows->GetItem(2);
  EXPECT_NE(fresh, third);
  EXPECT_EQ(fresh->Cells()->Count(), 1);

  // Bad indexes are ignored; the row object's Delete deletes its row in one undo step.
  rows->Delete(3);
  rows->Delete(-1);
  EXPECT_EQ(rows->Count(), 3);
  model->History()->Clear();
  second->Delete();
  EXPECT_EQ(Draw(table), (DrawnRows{"a", "_"}));
  model->Undo();
  EXPECT_EQ(Draw(table), (DrawnRows{"a", "b", "_"}));
}

TEST_F(ApiTableRowsCellsFixture, DeletingTheOnlyRowDeletesTheTableAlsoAfterAnUndo) {
  AddTable(1, 1);  // the table before it keeps its index
  auto table = AddTable(1, 2);
  ASSERT_EQ(document.Tables()->Count(), 2);
  auto row = table->Rows()->GetItem(0);
  auto cell = row->Cells()->GetItem(1);

  table->Rows()->Delete(0);
  EXPECT_EQ(document.Tables()->Count(), 1);
  EXPECT_EQ(ErrorText([&] { table->Rows(); }), "Error: using deleted table");
  // Checked and unchecked calls alike raise the table's error; the index and the first
  // flag need no table.
  EXPECT_EQ(ErrorText([&] { row->Height(); }), "Error: using deleted table");
  EXPECT_EQ(ErrorText([&] { row->IsLast(); }), "Error: using deleted table");
  EXPECT_EQ(ErrorText([&] { cell->WordWrap(); }), "Error: using deleted table");
  EXPECT_EQ(ErrorText([&] { cell->Borders()->Top()->LineColor(); }), "Error: using deleted table");
  EXPECT_EQ(ErrorText([&] { table->Borders()->Top()->SetLineThickness(1); }),
            "Error: using deleted table");
  EXPECT_EQ(row->Index(), 0);
  EXPECT_TRUE(row->IsFirst());
  EXPECT_EQ(cell->Index(), 1);

  model->Undo();
  ASSERT_EQ(document.Tables()->Count(), 2);
  EXPECT_EQ(ErrorText([&] { table->Rows(); }), "Error: using deleted table");
  EXPECT_EQ(ErrorText([&] { row->GridBefore(); }), "Error: using deleted table");
}

TEST_F(ApiTableRowsCellsFixture, ObjectsHeldWithoutTheirOwnersRaiseTheFirstRemovedOwnersError) {
  // A cell held without its row object and a cell border without its cell: when their owners
  // go (the table object with its table, or a row or cell object dropped once its index ran
  // past the end), each raises the error of the first owner removed, as the checks would.
  const char* const deletedTable = "Error: using deleted table";
  const char* const deletedRow = "Error: using deleted table row";
  struct Case {
    const char* name;
    std::function<void(IRichTextTable&)> remove;
    const char* cellError;        // of cell (1, 0); null: it still works
    const char* cellBorderError;  // of the left border of cell (1, 1)
  };
  const Case cases[] = {
      {"table deleted",
       [&](IRichTextTable&) { story->DeleteTableWithContent(story->Tables().Items(0)); },
       deletedTable, deletedTable},
      {"row 1 deleted and dropped",
       [](IRichTextTable& table) {
         table.Rows()->Delete(1);
         EXPECT_EQ(ErrorText([&] { table.Rows()->GetItem(1); }), "Argument out of range");
       },
       deletedRow, deletedRow},
      {"cell (1, 1) deleted and dropped",
       [](IRichTextTable& table) {
         auto cells = table.Rows()->GetItem(1)->Cells();
         cells->Delete(1);
         EXPECT_EQ(ErrorText([&] { cells->GetItem(1); }), "Argument out of range");
       },
       nullptr, "Error: using deleted table cell"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto table = AddTable(2, 2);
    auto cell = table->Rows()->GetItem(1)->Cells()->GetItem(0);
    auto cellBorder = table->Rows()->GetItem(1)->Cells()->GetItem(1)->Borders()->Left();
    auto tableBorder = table->Borders()->Bottom();
    std::weak_ptr<IRichTextTable> watch = table;
    c.remove(*table);
    table.reset();
    if (c.cellError) {
      EXPECT_EQ(ErrorText([&] { cell->BackgroundColor(); }), c.cellError);
      EXPECT_EQ(ErrorText([&] { cell->Table(); }), c.cellError);
      EXPECT_EQ(ErrorText([&] { cell->Borders(); }), c.cellError);
    } else {
      EXPECT_EQ(cell->ColumnSpan(), 1);
    }
    EXPECT_EQ(ErrorText([&] { cellBorder->SetLineColor(0xFFFF0000); }), c.cellBorderError);
    EXPECT_EQ(ErrorText([&] { cellBorder->LineThickness(); }), c.cellBorderError);
    if (watch.expired()) {
      EXPECT_EQ(ErrorText([&] { tableBorder->LineThickness(); }), deletedTable);
    } else {
      EXPECT_EQ(story->Tables().Count(), 1);
      story->DeleteTableWithContent(story->Tables().Items(0));
    }
  }
  EXPECT_EQ(document.Tables()->Count(), 0);
}

TEST_F(ApiTableRowsCellsFixture, RowsReadEffectiveValuesAndWriteTheirOwn) {
  auto table = AddTable(2, 2);
  // A style whose rows are exactly 720 twips high.
  auto* style = new TableStyle(model.get(), u"Tall rows");
  HeightUnit& styleHeight = style->GetTableRowProperties().Height();
  styleHeight.SetValue(720);
  styleHeight.SetType(HeightUnitType::Exact);
  ModelTable(table).SetStyleIndex(model->TableStyles().Add(style));
  auto rows = table->Rows();
  auto first = rows->GetItem(0);
  // The height's value is the row's own, unset one; its type the style's.
  EXPECT_FLOAT_EQ(first->Height(), 0.0f);
  EXPECT_EQ(first->HeightType(), RichTextHeightType::Exact);
  first->SetHeight(0.25f);
  first->SetHeightType(RichTextHeightType::AtLeast);
  TableRowProperties& own = ModelTable(table).Rows().Items(0)->Properties();
  EXPECT_EQ(own.Height().Value(), 360);
  EXPECT_EQ(own.Height().Type(), HeightUnitType::Minimum);
  EXPECT_EQ(first->HeightType(), RichTextHeightType::AtLeast);
  EXPECT_EQ(ErrorText([&] { first->SetHeight(-0.5f); }), "'-720' is not a valid value for 'Value'");
  EXPECT_EQ(own.Height().Value(), 360);

  first->SetTableRowAlignment(RichTextTableRowAlignment::Center);
  EXPECT_EQ(first->TableRowAlignment(), RichTextTableRowAlignment::Center);
  EXPECT_EQ(rows->GetItem(1)->TableRowAlignment(), RichTextTableRowAlignment::Left);
  EXPECT_EQ(first->GridBefore(), 0);
  EXPECT_EQ(first->GridAfter(), 0);
  EXPECT_EQ(first->NestingLevel(), 0);
  EXPECT_EQ(first->Table(), table);

  // Neighbours, ends and ranges.
  EXPECT_EQ(first->Previous(), nullptr);
  EXPECT_EQ(first->Next(), rows->GetItem(1));
  EXPECT_EQ(rows->GetItem(1)->Next(), nullptr);
  EXPECT_EQ(rows->First(), first);
  EXPECT_EQ(rows->Last(), rows->GetItem(1));
  EXPECT_EQ(Text(rows->GetItem(1)->Range()), "c\r\nd\r\n");
  EXPECT_EQ(first->FirstCell(), first->GetItem(0));
  EXPECT_EQ(first->LastCell(), first->Cells()->GetItem(1));
}

TEST_F(ApiTableRowsCellsFixture, CellCollectionsInsertWholeColumnsAndDeleteOneCell) {
  auto table = AddTable(2, 2);
  auto rows = table->Rows();
  auto cells = rows->GetItem(0)->Cells();
  auto appended = cells->Append();
  EXPECT_EQ(appended, cells->Last());
  EXPECT_EQ(appended->Index(), 2);
  EXPECT_EQ(rows->GetItem(1)->Cells()->Count(), 3);
  EXPECT_EQ(Draw(table), (DrawnRows{"ab_", "cd_"}));

  auto before = rows->GetItem(1)->Cells()->InsertBefore(0);
  EXPECT_EQ(before->Index(), 0);
  EXPECT_EQ(before->Row(), rows->GetItem(1));
  EXPECT_EQ(Draw(table), (DrawnRows{"_ab_", "_cd_"}));
  auto after = cells->InsertAfter(3);
  EXPECT_EQ(after->Index(), 4);
  EXPECT_EQ(Draw(table), (DrawnRows{"_ab__", "_cd__"}));
  EXPECT_EQ(cells->InsertAfter(5), nullptr);
  EXPECT_EQ(cells->InsertBefore(-1), nullptr);
  model->Undo();
  model->Undo();
  EXPECT_EQ(Draw(table), (DrawnRows{"ab_", "cd_"}));

  // Deleting a cell of row 1 leaves row 0 as it was; the object past row 1's cells is gone.
  auto heldLast = rows->GetItem(1)->Cells()->GetItem(2);
  rows->GetItem(1)->Cells()->Delete(0);
  EXPECT_EQ(Draw(table), (DrawnRows{"ab_", "d_."}));
  EXPECT_EQ(ErrorText([&] { heldLast->ColumnSpan(); }), "Error: using deleted table cell");
  EXPECT_EQ(ErrorText([&] { heldLast->Borders(); }), "Error: using deleted table cell");
  rows->GetItem(1)->Cells()->Delete(7);
  rows->GetItem(0)->Cells()->GetItem(1)->Delete();
  EXPECT_EQ(Draw(table), (DrawnRows{"a_", "d_"}));
}

TEST_F(ApiTableRowsCellsFixture, InsertedColumnsScaleRowsOfPercentWidthsDownTo5000) {
  struct Case {
    int32_t width;
    std::vector<int32_t> expected;
  };
  for (const Case& c : {Case{2500, {1666, 1666, 1666}}, Case{1250, {1250, 1250, 1250}},
                        Case{2000, {1666, 1666, 1666}}}) {
    SCOPED_TRACE(c.width);
    auto table = AddTable(1, 2);
    auto cells = table->Rows()->GetItem(0)->Cells();
    for (int32_t i = 0; i < 2; ++i) {
      cells->GetItem(i)->SetPreferredWidthType(RichTextWidthType::FiftiethsOfPercent);
      cells->GetItem(i)->SetPreferredWidth(static_cast<float>(c.width));
    }
    cells->InsertAfter(0);
    std::vector<int32_t> widths;
    for (int32_t i = 0; i < cells->Count(); ++i) {
      EXPECT_EQ(cells->GetItem(i)->PreferredWidthType(), RichTextWidthType::FiftiethsOfPercent);
      widths.push_back(static_cast<int32_t>(cells->GetItem(i)->PreferredWidth()));
    }
    EXPECT_EQ(widths, c.expected);
    document.Tables()->GetItem(0)->Rows()->Delete(0);
  }
}

TEST_F(ApiTableRowsCellsFixture, SplitGoesSideBySideThenIntoRowsInOneStep) {
  struct Case {
    int32_t rows, columns;
    DrawnRows expected;
  };
  for (const Case& c :
       {Case{1, 2, {"a_", "bb"}}, Case{2, 1, {"a", "_", "b"}}, Case{2, 2, {"a_", "__", "bb"}}}) {
    SCOPED_TRACE(c.columns);
    auto table = AddTable(2, 1);
    auto cell = table->Rows()->GetItem(0)->Cells()->GetItem(0);
    cell->Split(c.rows, c.columns);
    EXPECT_EQ(Draw(table), c.expected);
    EXPECT_EQ(Text(cell->ContentRange()), "a");  // still the first of the new cells
    model->Undo();
    EXPECT_EQ(Draw(table), (DrawnRows{"a", "b"}));
    table->Rows()->Delete(0);
    table->Rows()->Delete(0);
  }
  // A count below 1 is the model's argument error; the batch is closed and nothing changed.
  auto table = AddTable(1, 1);
  auto cell = table->Rows()->GetItem(0)->Cells()->GetItem(0);
  EXPECT_EQ(ErrorText([&] { cell->Split(1, 0); }), "'0' is not a valid value for 'partsCount'");
  EXPECT_EQ(ErrorText([&] { cell->Split(0, 1); }), "'0' is not a valid value for 'partsCount'");
  EXPECT_FALSE(model->IsUpdateLocked());
  EXPECT_EQ(Draw(table), (DrawnRows{"a"}));
}

TEST_F(ApiTableRowsCellsFixture, CellsReadEffectiveValuesAndWriteTheirOwn) {
  auto table = AddTable(2, 2);
  auto rows = table->Rows();
  auto cell = rows->GetItem(0)->Cells()->GetItem(0);
  TableCell& model0 = *ModelTable(table).Rows().Items(0)->Cells().Items(0);

  // Vertical alignment: the model's four values read as three.
  struct Read {
    VerticalAlignment model;
    RichTextTableCellVerticalAlignment read;
  };
  for (const Read& r :
       {Read{VerticalAlignment::Top, RichTextTableCellVerticalAlignment::Top},
        Read{VerticalAlignment::Both, RichTextTableCellVerticalAlignment::Top},
        Read{VerticalAlignment::Center, RichTextTableCellVerticalAlignment::Center},
        Read{VerticalAlignment::Bottom, RichTextTableCellVerticalAlignment::Bottom}}) {
    model0.SetVerticalAlignment(r.model);
    EXPECT_EQ(cell->VerticalAlignment(), r.read);
  }
  for (const Read& r :
       {Read{VerticalAlignment::Top, RichTextTableCellVerticalAlignment::Top},
        Read{VerticalAlignment::Center, RichTextTableCellVerticalAlignment::Center},
        Read{VerticalAlignment::Bottom, RichTextTableCellVerticalAlignment::Bottom}}) {
    cell->SetVerticalAlignment(r.read);
    EXPECT_EQ(model0.Properties().VerticalAlignment(), r.model);
  }

  EXPECT_TRUE(cell->WordWrap());
  cell->SetWordWrap(false);
  EXPECT_TRUE(model0.Properties().NoWrap());
  EXPECT_FALSE(cell->WordWrap());

  // No interface style maps to a cell style: none read, every write refused.
  EXPECT_EQ(cell->Style(), nullptr);
  EXPECT_EQ(ErrorText([&] { cell->SetStyle(nullptr); }),
            "'-1' is not a valid value for 'TableStyleIndex'");
  EXPECT_EQ(model0.StyleIndex(), 0);

  // Paddings: the style's 108 twips; a margin of another type reads 0; writes are own.
  EXPECT_FLOAT_EQ(cell->LeftPadding(), 0.075f);
  cell->SetLeftPadding(0.1f);
  EXPECT_EQ(model0.Properties().CellMargins().Left().Value(), 144);
  EXPECT_FLOAT_EQ(cell->LeftPadding(), 0.1f);
  cell->SetTopPadding(0.05f);
  model0.Properties().CellMargins().Top().SetType(WidthUnitType::Auto);
  EXPECT_FLOAT_EQ(cell->TopPadding(), 0.0f);

  // Preferred widths: the raw number for percent, halves to even on writing.
  cell->SetPreferredWidthType(RichTextWidthType::FiftiethsOfPercent);
  for (const auto& [written, stored] :
       {std::pair{2499.5f, 2500}, std::pair{2498.5f, 2498}, std::pair{5000.0f, 5000}}) {
    cell->SetPreferredWidth(written);
    EXPECT_EQ(model0.Properties().PreferredWidth().Value(), stored);
    EXPECT_FLOAT_EQ(cell->PreferredWidth(), static_cast<float>(stored));
  }
  cell->SetPreferredWidthType(RichTextWidthType::Fixed);
  cell->SetPreferredWidth(1.5f);
  EXPECT_EQ(model0.Properties().PreferredWidth().Value(), 2160);

  model->History()->Clear();
  cell->SetBackgroundColor(0xFF00FF00);
  EXPECT_EQ(cell->BackgroundColor(), 0xFF00FF00u);
  model->Undo();
  EXPECT_NE(cell->BackgroundColor(), 0xFF00FF00u);

  // The height is the row's.
  cell->SetHeight(0.5f);
  EXPECT_FLOAT_EQ(rows->GetItem(0)->Height(), 0.5f);
  cell->SetHeightType(RichTextHeightType::Exact);
  EXPECT_EQ(cell->HeightType(), RichTextHeightType::Exact);

  // Ranges and neighbours: the content stops before the cell mark; Next stays in the row.
  EXPECT_EQ(Text(cell->Range()), "a\r\n");
  EXPECT_EQ(Text(cell->ContentRange()), "a");
  EXPECT_EQ(cell->ContentRange()->Length(), cell->Range()->Length() - 1);
  auto second = cell->Next();
  EXPECT_EQ(second->Index(), 1);
  EXPECT_EQ(second->Next(), nullptr);
  EXPECT_EQ(second->Previous(), cell);
  EXPECT_EQ(cell->Previous(), nullptr);
  EXPECT_EQ(cell->ColumnSpan(), 1);
  EXPECT_EQ(cell->NestingLevel(), 0);
  EXPECT_EQ(cell->Table(), table);
}

}  // namespace
}  // namespace qv::wp
