// Table and cell borders through the document interface: reads give the effective border,
// a write first copies it into the own border and then changes one attribute; thickness
// in points whatever the document's unit, halves to even; sets and sides made once; the
// owners' errors.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "core/exception.h"
#include "wordprocessor/api/native_document.h"
#include "wordprocessor/api/native_document_position.h"
#include "wordprocessor/api/native_table.h"
#include "wordprocessor/api/native_table_borders.h"
#include "wordprocessor/api/native_table_cells.h"
#include "wordprocessor/api/native_table_rows.h"
#include "wordprocessor/api/native_tables.h"
#include "wordprocessor/api/tests/api_test_support.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/formatting/borders.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_borders.h"
#include "wordprocessor/model/tables/table_cell_properties.h"
#include "wordprocessor/model/tables/table_properties.h"

namespace qv::wp {
namespace {

// Opaque red as alpha, red, green, blue. It has to differ from the style's colour, or the
// comparisons after a write would prove nothing.
constexpr AlphaColor kBorderRed = 0xFFFF0000;

// The document is built over the model's story and table comes from the document, so the members
// are declared in that order and destroyed in reverse, the model last.
class ApiTableBordersFixture : public ::testing::Test {
 protected:
  // The unit is a parameter with a default, so that TEST_F can construct the fixture without
  // arguments and a derived fixture can choose another unit.
  explicit ApiTableBordersFixture(RichTextDocumentUnit unit = RichTextDocumentUnit::Inch)
      : model(DocumentModel::CreateNew()),
        story(static_cast<PieceTable*>(model->MainPart())),
        document(story, unit) {
    // In "Table Simple 1": single borders of 10 twips on every side.
    auto at = std::make_unique<NativeDocumentPosition>(
        &document, DocumentModelPosition::FromLogPosition(story, 0));
    table = document.InsertTable(*at, 2, 2, RichTextAutoFitBehaviorType::AutoFitToContents, 0);
    // Clears the table's insertion from the history, so that an Undo in a test takes back that
    // test's own edits.
    model->History()->Clear();
  }
  // Steps from the interface object to the model behind it, to check what was really stored. It
  // dereferences the model table, so it needs a table that has not been deleted.
  Table& ModelTable() { return *dynamic_cast<NativeTable&>(*table).ModelTable(); }
  TableCell& ModelCell(int32_t row, int32_t column) {
    return *ModelTable().Rows().Items(row)->Cells().Items(column);
  }
  // The interface's counterpart of ModelCell: tests write through this one and inspect the result
  // through the other.
  std::shared_ptr<IRichTextTableCell> Cell(int32_t row, int32_t column) {
    return table->Rows()->GetItem(row)->Cells()->GetItem(column);
  }

  std::unique_ptr<DocumentModel> model;
  PieceTable* story;
  NativeDocument document;
  std::shared_ptr<IRichTextTable> table;
};

TEST_F(ApiTableBordersFixture, AWriteCopiesTheEffectiveBorderBeforeChangingOneAttribute) {
  auto bottom = table->Borders()->Bottom();
  EXPECT_EQ(bottom->LineStyle(), BorderLineStyle::Single);
  // 10 twips at 20 to the point give 0.5.
  EXPECT_FLOAT_EQ(bottom->LineThickness(), 0.5f);
  // Taken before any write, as the reference for both the untouched sides and the copied colour.
  const AlphaColor styleColor = bottom->LineColor();
  TableProperties& own = ModelTable().GetTableProperties();
  // The Use flag tells whether the table's own border replaces the style's. It is still off, so
  // the values read above came from the style.
  EXPECT_FALSE(own.Borders().UseBottomBorder());

  // Changing the colour switches on the whole own border, which then hides the style's. Single and
  // 10 must therefore be copied along, or the line would lose its style and width.
  bottom->SetLineColor(kBorderRed);
  EXPECT_TRUE(own.Borders().UseBottomBorder());
  EXPECT_EQ(own.Borders().BottomBorder().Style(), BorderLineStyle::Single);
  EXPECT_EQ(own.Borders().BottomBorder().Color(), kBorderRed);
  EXPECT_EQ(own.Borders().BottomBorder().Width(), 10);
  EXPECT_EQ(bottom->LineColor(), kBorderRed);
  EXPECT_NE(styleColor, kBorderRed);
  // The other sides keep reading the style.
  EXPECT_FALSE(own.Borders().UseTopBorder());
  EXPECT_EQ(table->Borders()->Top()->LineColor(), styleColor);

  // A cell's top border in the first row reads the table's; a write makes it the cell's own.
  auto top = Cell(0, 1)->Borders()->Top();
  EXPECT_EQ(top->LineStyle(), BorderLineStyle::Single);
  top->SetLineStyle(BorderLineStyle::Double);
  TableCellBorders& cellOwn = ModelCell(0, 1).Properties().Borders();
  EXPECT_TRUE(cellOwn.UseTopBorder());
  EXPECT_EQ(cellOwn.TopBorder().Style(), BorderLineStyle::Double);
  // The colour and width were copied from the table's border, which the cell was showing until the
  // write.
  EXPECT_EQ(cellOwn.TopBorder().Color(), styleColor);
  EXPECT_EQ(cellOwn.TopBorder().Width(), 10);
  // The neighbour in the same row still reads the table's border, so the write stayed within one
  // cell.
  EXPECT_EQ(Cell(0, 0)->Borders()->Top()->LineStyle(), BorderLineStyle::Single);
  // Undo takes the attribute back, then the copy.
  model->Undo();
  EXPECT_EQ(top->LineStyle(), BorderLineStyle::Single);
}

TEST_F(ApiTableBordersFixture, ThicknessIsInPointsRoundedToWholeTwipsHalvesToEven) {
  auto left = Cell(1, 0)->Borders()->Left();
  // Points times 20 give twips: 1.5 is 30; 0.625 is 12.5 and goes down to the even 12; 0.875 is
  // 17.5 and goes up to the even 18. These fractions are exact in binary, so the halves are real
  // ties.
  for (const auto& [points, twips] :
       {std::pair{1.5f, 30}, std::pair{0.625f, 12}, std::pair{0.875f, 18}, std::pair{0.0f, 0}}) {
    left->SetLineThickness(points);
    EXPECT_EQ(ModelCell(1, 0).Properties().Borders().LeftBorder().Width(), twips);
    // Reading converts the stored whole twips back, so 0.625 written comes back as 0.6.
    EXPECT_FLOAT_EQ(left->LineThickness(), static_cast<float>(twips) / 20.0f);
  }
  // A negative thickness is the model's argument error, after the copy.
  EXPECT_EQ(ErrorText([&] { table->Borders()->InsideVerticalBorder()->SetLineThickness(-1); }),
            "'-20' is not a valid value for 'Width'");
  // -1 point became -20 twips and was refused, but the copy had already been made: the own border
  // stays switched on with the copied width of 10.
  EXPECT_TRUE(ModelTable().GetTableProperties().Borders().UseInsideVerticalBorder());
  EXPECT_EQ(ModelTable().GetTableProperties().Borders().InsideVerticalBorder().Width(), 10);
}

class ApiTableBordersCentimetresFixture : public ApiTableBordersFixture {
 protected:
  // The same table as in the base fixture, in a document that measures in centimetres.
  ApiTableBordersCentimetresFixture() : ApiTableBordersFixture(RichTextDocumentUnit::Centimeter) {}
};

TEST_F(ApiTableBordersCentimetresFixture, ThicknessIgnoresTheDocumentsUnit) {
  auto right = table->Borders()->Right();
  right->SetLineThickness(1.5f);
  // 1.5 points are 30 twips; taken as centimetres, the value would have been about 850.
  EXPECT_EQ(ModelTable().GetTableProperties().Borders().RightBorder().Width(), 30);
  EXPECT_FLOAT_EQ(right->LineThickness(), 1.5f);
}

TEST_F(ApiTableBordersFixture, SetsAndSidesAreMadeOnceAndDecorativeStylesPassThrough) {
  auto cell = Cell(0, 0);
  auto borders = cell->Borders();
  // The kept objects are compared by pointer, so a caller may hold a set or a side and find the
  // same one again later.
  EXPECT_EQ(cell->Borders(), borders);
  EXPECT_EQ(borders->Top(), borders->Top());
  EXPECT_NE(borders->Top(), borders->Bottom());
  EXPECT_EQ(table->Borders(), table->Borders());
  EXPECT_EQ(table->Borders()->InsideHorizontalBorder(), table->Borders()->InsideHorizontalBorder());

  // A decorative style beyond the interface's 27 reads as the model's value.
  ModelCell(0, 0).Properties().Borders().BottomBorder().SetStyle(BorderLineStyle::Apples);
  // borders was taken before the model changed, so a kept object reads the current value and not a
  // snapshot.
  EXPECT_EQ(borders->Bottom()->LineStyle(), BorderLineStyle::Apples);
  EXPECT_GT(static_cast<int>(borders->Bottom()->LineStyle()),
            static_cast<int>(BorderLineStyle::Inset));
}

TEST_F(ApiTableBordersFixture, BordersOfDeletedCellsAndTablesRaiseTheirOwnersErrors) {
  // Both borders are fetched while their owners exist; the test is about what such held objects do
  // afterwards.
  auto right = Cell(1, 1)->Borders()->Right();
  auto bottom = table->Borders()->Bottom();
  table->Rows()->GetItem(1)->Cells()->Delete(1);
  EXPECT_EQ(ErrorText([&] { right->LineColor(); }), "Error: using deleted table cell");
  EXPECT_EQ(ErrorText([&] { right->SetLineThickness(2); }), "Error: using deleted table cell");
  // Rows go from the last to the first so that the indexes stay valid; removing the last remaining
  // row removes the table too.
  table->Rows()->Delete(1);
  table->Rows()->Delete(0);
  EXPECT_EQ(document.Tables()->Count(), 0);
  // The same object reported a deleted cell before. With the table gone as well, the table's error
  // takes precedence.
  EXPECT_EQ(ErrorText([&] { right->LineStyle(); }), "Error: using deleted table");
  // Reads and writes must fail alike. In the last call the error may already come from Borders(),
  // before any side is reached.
  for (const auto& call : std::vector<std::function<void()>>{
           [&] { bottom->LineColor(); }, [&] { bottom->LineThickness(); },
           [&] { bottom->SetLineColor(kBorderRed); },
           [&] { bottom->SetLineStyle(BorderLineStyle::Dotted); },
           [&] { table->Borders()->Left()->SetLineThickness(1); }})
    EXPECT_EQ(ErrorText(call), "Error: using deleted table");
}

}  // namespace
}  // namespace qv::wp
