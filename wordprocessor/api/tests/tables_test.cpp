// The table object and the table collection of the document interface: insertion with the
// simple style and the join with the table before, the range query and its detached objects,
// deletion and the invalid objects it leaves (also after an undo), formatting read
// effective and written own, the widths' kinds, the style, the reset and the table's batch.
// Tables are drawn one line per row: a cell is as many characters as grid columns it spans,
// 'o' plain, 'R' starting and 'C' continuing a vertical merge; cells are split by '|'.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/exception.h"
#include "wordprocessor/api/native_document.h"
#include "wordprocessor/api/native_document_position.h"
#include "wordprocessor/api/native_table.h"
#include "wordprocessor/api/native_table_cells.h"
#include "wordprocessor/api/native_table_rows.h"
#include "wordprocessor/api/native_tables.h"
#include "wordprocessor/api/styles.h"
#include "wordprocessor/api/tests/api_test_support.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/floating/text_box_content_type.h"
#include "wordprocessor/model/formatting/width_units.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/internal_api.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_properties.h"
#include "wordprocessor/model/tables/table_style.h"
#include "wordprocessor/model/tables/table_style_collections.h"

namespace qv::wp {
namespace {

constexpr const char* kDeletedTable = "Error: using deleted table";

std::vector<std::string> SketchTable(const Table& table) {
  std::vector<std::string> rows;
  for (int32_t r = 0; r < table.Rows().Count(); ++r) {
    const TableRow& row = *table.Rows().Items(r);
    std::string line(static_cast<size_t>(row.GridBefore()), '.');
    for (int32_t c = 0; c < row.Cells().Count(); ++c) {
      const TableCell& cell = *row.Cells().Items(c);
      const char mark = cell.VerticalMerging() == MergingState::Restart    ? 'R'
                        : cell.VerticalMerging() == MergingState::Continue ? 'C'
                                                                           : 'o';
      line += '|' + std::string(static_cast<size_t>(cell.ColumnSpan()), mark);
    }
    rows.push_back(line + '|');
  }
  return rows;
}

// "aaa bbb", "ccc" and "ddd", in points.
class ApiTablesFixture : public ::testing::Test {
 protected:
  ApiTablesFixture()
      : model(DocumentModel::CreateNew()),
        story(static_cast<PieceTable*>(model->MainPart())),
        document(story, RichTextDocumentUnit::Point) {
    story->InsertPlainText(0, u"aaa bbb\rccc\rddd");
    model->History()->Clear();
  }
  std::shared_ptr<NativeDocumentPosition> At(int32_t logPosition) {
    return document.CreatePosition(logPosition);
  }
  int32_t ParagraphStart(int32_t index) const {
    return story->Paragraphs().GetItem(index)->LogPosition();
  }
  std::shared_ptr<IRichTextTable> Add(int32_t logPosition, int32_t rows, int32_t columns) {
    return tables().Add(*At(logPosition), rows, columns,
                        RichTextAutoFitBehaviorType::AutoFitToContents, 0);
  }
  NativeTableCollection& tables() { return *document.Tables(); }
  static NativeTable& Native(const std::shared_ptr<IRichTextTable>& table) {
    return dynamic_cast<NativeTable&>(*table);
  }
  static Table& ModelOf(const std::shared_ptr<IRichTextTable>& table) {
    return *Native(table).ModelTable();
  }
  // The model's undo steps.
  int32_t Steps() const { return model->History()->Count(); }

  std::unique_ptr<DocumentModel> model;
  PieceTable* story;
  NativeDocument document;
};

TEST_F(ApiTablesFixture, AddSplitsTheParagraphTakesTheSimpleStyleAndNumbersAfterTheOthers) {
  // In the middle of "aaa bbb": the paragraph is split, one undo step.
  auto first = Add(4, 3, 2);
  EXPECT_EQ(tables().Count(), 1);
  EXPECT_EQ(ModelOf(first).Index(), 0);
  EXPECT_EQ(tables().GetItem(0), first);
  EXPECT_EQ(SketchTable(ModelOf(first)), (std::vector<std::string>{"|o|o|", "|o|o|", "|o|o|"}));
  EXPECT_EQ(story->Paragraphs().GetItem(0)->Length(), 5);  // "aaa " and its new mark
  EXPECT_EQ(ModelOf(first).GetTableStyle()->StyleName(), u"Table Simple 1");
  EXPECT_EQ(Steps(), 1);

  // Before the existing table (not right after one): numbered after it, the first keeps 0.
  auto second = Add(0, 1, 1);
  EXPECT_EQ(tables().Count(), 2);
  EXPECT_EQ(ModelOf(second).Index(), 1);
  EXPECT_EQ(tables().GetItem(1), second);
  EXPECT_EQ(tables().IndexOf(first), 0);
  EXPECT_EQ(tables().First(), first);
  EXPECT_EQ(tables().Last(), second);
}

TEST_F(ApiTablesFixture, AddWithoutTheSimpleStyleByItsExactNameKeepsTheDefaultStyle) {
  TableStyleCollection& styles = model->TableStyles();
  const int32_t simple = styles.GetStyleIndexByName(u"Table Simple 1");
  ASSERT_GE(simple, 0);
  // Another case is another name.
  styles.GetItem(simple)->SetStyleName(u"table simple 1");
  auto table = Add(0, 1, 1);
  EXPECT_EQ(ModelOf(table).StyleIndex(), 0);
}

TEST_F(ApiTablesFixture, AddRightAfterATableOfItsLevelJoinsIt) {
  auto first = Add(ParagraphStart(1), 2, 2);
  // The paragraph right after the table ("ccc").
  const int32_t after = ModelOf(first).EndParagraphIndex() + 1;
  auto joined = Add(ParagraphStart(after), 1, 2);
  EXPECT_EQ(joined, first);
  EXPECT_EQ(tables().Count(), 1);
  EXPECT_EQ(SketchTable(ModelOf(first)), (std::vector<std::string>{"|o|o|", "|o|o|", "|o|o|"}));
  // One undo step takes the added rows away again.
  model->Undo();
  EXPECT_EQ(ModelOf(first).Rows().Count(), 2);
  EXPECT_EQ(tables().Count(), 1);

  // A table nested in a cell is not joined to the outer table before it, nor is a table
  // after text.
  const int32_t cell = ModelOf(first).Rows().Items(1)->Cells().Items(0)->StartParagraphIndex();
  auto nested = Add(ParagraphStart(cell), 1, 1);
  EXPECT_NE(nested, first);
  EXPECT_EQ(nested->NestingLevel(), 1);
  auto later = Add(ParagraphStart(story->Paragraphs().Count() - 1), 1, 1);
  EXPECT_NE(later, first);
  EXPECT_EQ(tables().Count(), 3);
}

TEST_F(ApiTablesFixture, ARefusedAddChangesNothingAndLeavesNoUpdateOpen) {
  struct Case {
    int32_t rows, columns;
    const char* message;
  };
  for (const Case& c : {Case{0, 2, "Argument 'ARowCount' must not be nil"},
                        Case{2, -1, "Argument 'ACellCount' must not be nil"}}) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(ErrorText([&] { Add(0, c.rows, c.columns); }), c.message);
    EXPECT_EQ(tables().Count(), 0);
    EXPECT_FALSE(model->IsUpdateLocked());
  }
  NativeSubDocument other(TextBoxContentType::Create(model.get())->GetPieceTable(),
                          RichTextDocumentUnit::Point);
  EXPECT_EQ(ErrorText([&] {
              tables().Add(*other.CreatePosition(0), 1, 1,
                           RichTextAutoFitBehaviorType::AutoFitToContents, 0);
            }),
            "Error: specified document position or range belongs to other document or "
            "subdocument");
  EXPECT_THROW(tables().First(), core::ArgumentOutOfRangeException);
  EXPECT_THROW(tables().Last(), core::ArgumentOutOfRangeException);
}

TEST_F(ApiTablesFixture, GetAnswersWholeTablesNestedOnesIncludedAsDetachedObjects) {
  auto outer = Add(ParagraphStart(1), 2, 2);
  const int32_t cell = ModelOf(outer).Rows().Items(0)->Cells().Items(1)->StartParagraphIndex();
  auto nested = Add(ParagraphStart(cell), 1, 1);
  auto whole = outer->Range();
  auto found = tables().Get(*whole);
  ASSERT_EQ(found->Count(), 2);
  EXPECT_EQ(ModelOf(found->GetItem(0)).Index(), 0);
  EXPECT_EQ(ModelOf(found->GetItem(1)).Index(), 1);
  EXPECT_NE(found->GetItem(0), outer);
  EXPECT_EQ(tables().IndexOf(found->GetItem(0)), -1);
  // Half of the outer table: only the nested table lies wholly inside.
  auto half = document.CreateRange(ParagraphStart(cell),
                                   whole->NormalizedEnd().LogPosition() - ParagraphStart(cell) - 1);
  auto part = tables().Get(*half);
  ASSERT_EQ(part->Count(), 1);
  EXPECT_EQ(ModelOf(part->GetItem(0)).Index(), 1);
  // An end at the first character of the table's last paragraph still counts it.
  const int32_t last = ModelOf(outer).EndParagraphIndex();
  EXPECT_EQ(tables().Get(*document.CreateRange(0, ParagraphStart(last)))->Count(), 2);
  EXPECT_EQ(tables().Get(*document.CreateRange(0, ParagraphStart(last) - 1))->Count(), 1);
}

TEST_F(ApiTablesFixture, RemovedTablesLeaveEveryObjectInvalidAlsoAfterAnUndo) {
  auto first = Add(ParagraphStart(1), 2, 3);
  auto second = Add(ParagraphStart(story->Paragraphs().Count() - 1), 1, 1);
  // A detached object of the range query goes invalid with its table, too.
  auto detached = tables().Get(*first->Range())->GetItem(0);
  model->History()->Clear();

  tables().Delete(5);  // outside: ignored
  tables().Delete(-1);
  EXPECT_EQ(tables().Count(), 2);
  tables().Delete(0);
  EXPECT_EQ(tables().Count(), 1);
  EXPECT_EQ(tables().GetItem(0), second);
  EXPECT_EQ(ModelOf(second).Index(), 0);
  for (const auto& gone : {first, detached}) {
    EXPECT_FALSE(Native(gone).IsValid());
    EXPECT_EQ(ErrorText([&] { gone->Rows(); }), kDeletedTable);
    EXPECT_EQ(ErrorText([&] { gone->Style(); }), kDeletedTable);
    EXPECT_EQ(ErrorText([&] { gone->LeftPadding(); }), kDeletedTable);
    EXPECT_EQ(ErrorText([&] { gone->SetTableBackgroundColor(0xFF0000FF); }), kDeletedTable);
    EXPECT_EQ(ErrorText([&] { gone->Borders(); }), kDeletedTable);
    EXPECT_EQ(ErrorText([&] { gone->Range(); }), kDeletedTable);
    EXPECT_EQ(tables().IndexOf(gone), -1);
  }
  // The undo brings an equal table back under a new object; the old ones stay invalid.
  model->Undo();
  ASSERT_EQ(tables().Count(), 2);
  EXPECT_NE(tables().GetItem(0), first);
  EXPECT_EQ(tables().GetItem(1), second);
  EXPECT_EQ(ModelOf(tables().GetItem(0)).Index(), 0);
  EXPECT_EQ(ErrorText([&] { first->Rows(); }), kDeletedTable);
  EXPECT_EQ(ErrorText([&] { detached->Range(); }), kDeletedTable);
  // Remove of an invalid object deletes nothing; of a valid one, its table.
  tables().Remove(first);
  EXPECT_EQ(tables().Count(), 2);
  tables().Remove(second);
  EXPECT_EQ(tables().Count(), 1);
}

TEST_F(ApiTablesFixture, AReplacedDocumentLeavesMirrorAndDetachedObjectsInvalid) {
  auto table = Add(0, 1, 1);
  auto detached = tables().Get(*document.Range())->GetItem(0);
  model->InternalAPI()->SetText(u"new");
  EXPECT_EQ(tables().Count(), 0);
  EXPECT_EQ(ErrorText([&] { table->Rows(); }), kDeletedTable);
  EXPECT_EQ(ErrorText([&] { detached->Rows(); }), kDeletedTable);
}

TEST_F(ApiTablesFixture, FormattingReadsEffectiveValuesAndWritesOwnOnes) {
  auto table = Add(0, 2, 2);
  Table& model_table = ModelOf(table);
  TableProperties& own = model_table.GetTableProperties();

  table->SetLeftPadding(7.5f);  // points: 150 twips
  EXPECT_EQ(own.CellMargins().Left().Type(), WidthUnitType::ModelUnits);
  EXPECT_EQ(own.CellMargins().Left().Value(), 150);
  EXPECT_FLOAT_EQ(table->LeftPadding(), 7.5f);
  table->SetIndent(1.0f);
  table->SetTableCellSpacing(0.5f);
  EXPECT_EQ(own.TableIndent().Value(), 20);
  EXPECT_EQ(own.CellSpacing().Value(), 10);
  // A width that is not fixed reads 0.
  own.CellMargins().Top().SetType(WidthUnitType::Auto);
  own.CellMargins().Top().SetValue(300);
  EXPECT_EQ(table->TopPadding(), 0.0f);

  // Percent widths are raw numbers, rounded half to even on writing.
  table->SetPreferredWidth(5000.0f, RichTextWidthType::FiftiethsOfPercent);
  EXPECT_EQ(table->PreferredWidthType(), RichTextWidthType::FiftiethsOfPercent);
  EXPECT_EQ(table->PreferredWidth(), 5000.0f);
  table->SetPreferredWidth(2499.5f);
  EXPECT_EQ(own.PreferredWidth().Value(), 2500);
  table->SetPreferredWidth(2498.5f);
  EXPECT_EQ(own.PreferredWidth().Value(), 2498);
  // The kind is set first: 50 read as fiftieths, not converted from points.
  table->SetPreferredWidth(36.0f, RichTextWidthType::Fixed);
  EXPECT_EQ(own.PreferredWidth().Value(), 720);
  table->SetPreferredWidth(50.0f, RichTextWidthType::FiftiethsOfPercent);
  EXPECT_EQ(own.PreferredWidth().Type(), WidthUnitType::FiftiethsOfPercent);
  EXPECT_EQ(own.PreferredWidth().Value(), 50);

  table->SetTableAlignment(RichTextTableRowAlignment::Center);
  table->SetTableLayout(RichTextTableLayoutType::Fixed);
  EXPECT_EQ(table->TableAlignment(), RichTextTableRowAlignment::Center);
  EXPECT_EQ(table->TableLayout(), RichTextTableLayoutType::Fixed);
  EXPECT_EQ(own.TableLayout(), RichTextTableLayoutType::Fixed);

  // Reset: every property comes from the style or the defaults again.
  const float styleLeft = [&] {
    auto plain = Add(ParagraphStart(story->Paragraphs().Count() - 1), 1, 1);
    return plain->LeftPadding();
  }();
  table->Reset();
  EXPECT_FALSE(own.UseLeftMargin());
  EXPECT_FLOAT_EQ(table->LeftPadding(), styleLeft);
  table->SetLeftPadding(3.0f);
  table->SetTableCellSpacing(2.0f);
  table->Reset(1u << 0);  // the left padding only
  EXPECT_FALSE(own.UseLeftMargin());
  EXPECT_TRUE(own.UseCellSpacing());
}

TEST_F(ApiTablesFixture, StyleGoesThroughTheDocumentsTableStyles) {
  auto table = Add(0, 1, 1);
  Table& inner = ModelOf(table);
  auto style = table->Style();
  ASSERT_NE(style, nullptr);
  EXPECT_EQ(style->Name(), u"Table Simple 1");
  auto normal = document.TableStyles()->GetStyleByName(u"Normal Table");
  ASSERT_NE(normal, nullptr);
  table->SetStyle(normal);
  EXPECT_EQ(inner.GetTableStyle()->StyleName(), u"Normal Table");
  EXPECT_EQ(table->Style()->Name(), u"Normal Table");
  // No style, or one not in the collection: the model's argument error, nothing changed.
  const int32_t before = inner.StyleIndex();
  for (const auto& bad :
       {std::shared_ptr<IRichTextTableStyle>(), document.TableStyles()->CreateNew()}) {
    EXPECT_EQ(ErrorText([&] { table->SetStyle(bad); }),
              "'-1' is not a valid value for 'TableStyleIndex'");
    EXPECT_EQ(inner.StyleIndex(), before);
  }
}

TEST_F(ApiTablesFixture, TheBackgroundColoursTableAndCellsAsOneUndoStep) {
  auto table = Add(0, 2, 3);
  model->History()->Clear();
  const AlphaColor before = table->TableBackgroundColor();
  table->SetTableBackgroundColor(0xFF00FF00);
  EXPECT_EQ(Steps(), 1);
  EXPECT_EQ(table->TableBackgroundColor(), 0xFF00FF00u);
  int32_t coloured = 0;
  ModelOf(table).ForEachCell(
      [&](TableCell& cell) { coloured += cell.BackgroundColor() == 0xFF00FF00u; });
  EXPECT_EQ(coloured, 6);
  model->Undo();
  EXPECT_EQ(table->TableBackgroundColor(), before);
  coloured = 0;
  ModelOf(table).ForEachCell(
      [&](TableCell& cell) { coloured += cell.BackgroundColor() == 0xFF00FF00u; });
  EXPECT_EQ(coloured, 0);
}

TEST_F(ApiTablesFixture, TheTablesBatchReachesTheModelOnlyAtTheOutermostLevel) {
  auto table = Add(0, 2, 2);
  NativeTable& native = Native(table);
  model->History()->Clear();
  native.EndUpdate();  // without an open batch: nothing
  native.CancelUpdate();
  EXPECT_FALSE(model->IsUpdateLocked());

  table->BeginUpdate();
  table->BeginUpdate();
  EXPECT_TRUE(native.IsUpdateLocked());
  EXPECT_TRUE(model->IsUpdateLocked());
  table->SetLeftPadding(4.0f);
  table->SetTableAlignment(RichTextTableRowAlignment::Right);
  table->EndUpdate();
  EXPECT_TRUE(model->IsUpdateLocked());
  table->SetIndent(2.0f);
  table->EndUpdate();
  EXPECT_FALSE(model->IsUpdateLocked());
  EXPECT_FALSE(native.IsUpdateLocked());
  EXPECT_EQ(Steps(), 1);
  // A cancel keeps the changes made inside.
  native.BeginUpdate();
  table->SetTopPadding(1.0f);
  native.CancelUpdate();
  EXPECT_FALSE(model->IsUpdateLocked());
  EXPECT_FLOAT_EQ(table->TopPadding(), 1.0f);
  EXPECT_EQ(Steps(), 2);
}

TEST_F(ApiTablesFixture, TheOutermostEndOfARemovedTablesBatchClosesTheModelsUpdateThenRaises) {
  for (const bool cancel : {false, true}) {
    SCOPED_TRACE(cancel ? "cancel" : "end");
    auto table = Add(0, 1, 1);
    NativeTable& native = Native(table);
    native.BeginUpdate();
    native.BeginUpdate();
    tables().Delete(ModelOf(table).Index());
    native.EndUpdate();  // inner level: no check yet
    EXPECT_EQ(ErrorText([&] { cancel ? native.CancelUpdate() : native.EndUpdate(); }),
              kDeletedTable);
    EXPECT_FALSE(model->IsUpdateLocked());
    EXPECT_FALSE(native.IsUpdateLocked());
    // The counter stays usable: another batch opens and closes the model's update again.
    native.BeginUpdate();
    EXPECT_TRUE(model->IsUpdateLocked());
    EXPECT_EQ(ErrorText([&] { native.EndUpdate(); }), kDeletedTable);
    EXPECT_FALSE(model->IsUpdateLocked());
    // The deletion stayed.
    EXPECT_EQ(tables().Count(), 0);
  }
}

TEST_F(ApiTablesFixture, CellsAndRowsAreFetchedByIndexAndWalkedInOrder) {
  auto table = Add(0, 2, 3);
  EXPECT_EQ(table->Cell(1, 2), table->GetItem(1, 2));
  EXPECT_EQ(table->FirstRow()->Index(), 0);
  EXPECT_EQ(table->LastRow()->Index(), 1);
  for (const auto& [row, column] : {std::pair{2, 0}, std::pair{0, 3}, std::pair{-1, 0}}) {
    SCOPED_TRACE(std::to_string(row) + "," + std::to_string(column));
    EXPECT_THROW(table->GetItem(row, column), core::ArgumentOutOfRangeException);
  }
  std::string visits;
  table->ForEachCell([&](const std::shared_ptr<IRichTextTableCell>& cell, int32_t r, int32_t c) {
    EXPECT_EQ(cell, table->GetItem(r, c));
    visits += std::to_string(r) + std::to_string(c) + ' ';
  });
  EXPECT_EQ(visits, "00 01 02 10 11 12 ");
  visits.clear();
  table->ForEachRow([&](const std::shared_ptr<IRichTextTableRow>& row, int32_t r) {
    EXPECT_EQ(row->Index(), r);
    visits += std::to_string(r);
  });
  EXPECT_EQ(visits, "01");
  // The counts are read once: a processor that deletes a row makes the next fetch raise.
  EXPECT_THROW(table->ForEachRow([&](const std::shared_ptr<IRichTextTableRow>&, int32_t r) {
    if (r == 0) table->Rows()->Delete(1);
  }),
               core::ArgumentOutOfRangeException);
  EXPECT_EQ(table->Rows()->Count(), 1);
}

TEST_F(ApiTablesFixture, MergeCellsMergesTheRectangleIntoItsTopLeftCellAsOneUndoStep) {
  auto table = Add(0, 3, 3);
  Table& inner = ModelOf(table);
  model->History()->Clear();
  // From the lower right to the upper left: the same rectangle.
  table->MergeCells(table->GetItem(1, 1), table->GetItem(0, 0));
  EXPECT_EQ(Steps(), 1);
  EXPECT_EQ(SketchTable(inner), (std::vector<std::string>{"|RR|o|", "|CC|o|", "|o|o|o|"}));
  model->Undo();
  EXPECT_EQ(SketchTable(inner), (std::vector<std::string>{"|o|o|o|", "|o|o|o|", "|o|o|o|"}));
  auto gone = table->GetItem(2, 2);
  table->MergeCells(table->GetItem(2, 0), gone);
  EXPECT_EQ(SketchTable(inner), (std::vector<std::string>{"|o|o|o|", "|o|o|o|", "|ooo|"}));

  // Cells of two tables: the internal error before anything changes.
  auto other = Add(ParagraphStart(story->Paragraphs().Count() - 1), 1, 2);
  const int32_t steps = Steps();
  EXPECT_THROW(table->MergeCells(table->GetItem(0, 0), other->GetItem(0, 1)), core::Exception);
  EXPECT_EQ(Steps(), steps);
  EXPECT_FALSE(model->IsUpdateLocked());
  EXPECT_EQ(SketchTable(ModelOf(other)), (std::vector<std::string>{"|o|o|"}));
  // A cell that is gone raises its own error.
  EXPECT_EQ(ErrorText([&] { table->MergeCells(table->GetItem(0, 0), gone); }),
            "Error: using deleted table cell");
}

TEST_F(ApiTablesFixture, ParentCellAndGetTableCellAnswerTheInnermostCellOfTheMirror) {
  auto outer = Add(ParagraphStart(1), 2, 3);
  EXPECT_EQ(outer->ParentCell(), nullptr);
  const TableCell& host = *ModelOf(outer).Rows().Items(1)->Cells().Items(2);
  auto nested = Add(ParagraphStart(host.StartParagraphIndex()), 1, 2);
  EXPECT_EQ(nested->ParentCell(), outer->GetItem(1, 2));

  const int32_t inNested = ParagraphStart(ModelOf(nested).StartParagraphIndex()) + 0;
  EXPECT_EQ(tables().GetTableCell(*At(inNested)), nested->GetItem(0, 0));
  const int32_t inOuter = ParagraphStart(ModelOf(outer).StartParagraphIndex());
  EXPECT_EQ(tables().GetTableCell(*At(inOuter)), outer->GetItem(0, 0));
  EXPECT_EQ(tables().GetTableCell(*At(0)), nullptr);
  EXPECT_EQ(tables().GetTableCell(*document.EndPosition()), nullptr);
  // From a range query's collection: the mirror's cell, not one of its own objects.
  auto found = tables().Get(*document.Range());
  ASSERT_EQ(found->Count(), 2);
  EXPECT_EQ(found->GetTableCell(*At(inNested)), nested->GetItem(0, 0));
  // A detached table's parent cell is the mirror's too.
  EXPECT_EQ(found->GetItem(1)->ParentCell(), outer->GetItem(1, 2));
}

}  // namespace
}  // namespace qv::wp
