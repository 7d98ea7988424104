// Table, cell and border formatting through the interface over a table style's model
// objects and the document's defaults: paddings and spacing in the document's unit, the
// mask translation, vertical alignment, border thickness in points, kept border objects.
#include <gtest/gtest.h>

#include <memory>

#include "core/exception.h"
#include "wordprocessor/api/native_document.h"
#include "wordprocessor/api/native_properties.h"
#include "wordprocessor/api/table_properties.h"
#include "wordprocessor/model/formatting/width_units.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/tables/table_borders.h"
#include "wordprocessor/model/tables/table_cell_properties.h"
#include "wordprocessor/model/tables/table_properties.h"
#include "wordprocessor/model/tables/table_style.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {
namespace {

using TO = RichTextUsedTableFormattingOption;

// No table is inserted: the interface objects work directly on the property objects of a style.
// They are given raw pointers to the document and to the style's properties, so both are declared
// before them and outlive them.
class ApiTableFixture : public ::testing::Test {
 protected:
  ApiTableFixture()
      : model(DocumentModel::CreateNew()),
        document(static_cast<PieceTable*>(model->MainPart()), RichTextDocumentUnit::Inch),
        style(std::make_unique<TableStyle>(model.get(), u"Grid")),
        table(
            std::make_shared<NativeStyleTableProperties>(&document, &style->GetTableProperties())),
        cell(std::make_shared<NativeStyleTableCellProperties>(&document,
                                                              &style->GetTableCellProperties())) {}
  // The model side of table, for checking what a write through the interface stored.
  TableProperties& Model() { return style->GetTableProperties(); }

  std::unique_ptr<DocumentModel> model;
  NativeDocument document;
  std::unique_ptr<TableStyle> style;
  std::shared_ptr<IRichTextTablePropertiesBase> table;
  std::shared_ptr<IRichTextTableCellPropertiesBase> cell;
};

TEST_F(ApiTableFixture, PaddingsAndSpacingAreLengthsOfTheModelUnitType) {
  // A property that was never set reads as an empty value, not as 0.
  EXPECT_EQ(table->TableCellSpacing(), NullableValue<float>());
  table->SetTableCellSpacing(0.1f);
  EXPECT_EQ(table->TableCellSpacing(), NullableValue<float>(0.1f));
  // 0.1 inch at 1440 units to the inch is 144.
  EXPECT_EQ(Model().CellSpacing().Value(), 144);
  // The setter has to store the type along with the number, because a bare 144 does not say what
  // it measures.
  EXPECT_EQ(Model().CellSpacing().Type(), WidthUnitType::ModelUnits);
  cell->SetCellLeftPadding(0.1f);
  EXPECT_EQ(style->GetTableCellProperties().CellMargins().Left().Value(), 144);
  EXPECT_EQ(style->GetTableCellProperties().CellMargins().Left().Type(), WidthUnitType::ModelUnits);
  EXPECT_EQ(cell->CellLeftPadding(), NullableValue<float>(0.1f));
  // Writing an empty value takes the padding back to unset, which is different from a padding of
  // 0.
  cell->SetCellLeftPadding(NullableValue<float>());
  EXPECT_EQ(cell->CellLeftPadding(), NullableValue<float>());
  table->SetTableLayout(RichTextTableLayoutType::Fixed);
  EXPECT_EQ(table->TableLayout(),
            NullableValue<RichTextTableLayoutType>(RichTextTableLayoutType::Fixed));
}

TEST_F(ApiTableFixture, MasksTranslateOptionByOption) {
  // api is the mask in the interface's bit numbering, model the one expected in the model's.
  struct Case {
    RichTextTablePropertiesMask api;
    int32_t model;
  };
  // 516096 is the sum of the six bits from 8192 to 262144, so the single option UseBorders fans
  // out to six model bits, 8192 for the left border among them. Combined options give the union of
  // their bits, and the lowest nine bits keep their places.
  const Case cases[] = {
      {1u << static_cast<unsigned>(TO::UseBorders), 516096},
      {(1u << static_cast<unsigned>(TO::UseTableAlignment)) |
           (1u << static_cast<unsigned>(TO::UseBackgroundColor)),
       1048576 | 524288},
      {1u << static_cast<unsigned>(TO::UseLeftBorder), 8192},
      {1u << static_cast<unsigned>(TO::UsePreferredWidth), 256},
      {0x1FF, 0x1FF},
  };
  for (const Case& c : cases) EXPECT_EQ(ApiMaskToModelMask(c.api), c.model) << c.api;
  // Cell masks are numbered apart from table masks and have their own translation: bit 15 goes to
  // bit 20 and bit 1 to bit 2.
  EXPECT_EQ(ApiCellMaskToModelMask(1u << 15), 1048576);
  EXPECT_EQ(ApiCellMaskToModelMask(1u << 1), 4);

  // {UseBorders} clears the six border options and nothing else.
  table->TableBorders()->Left()->SetLineThickness(1.0f);
  // One outer and one inner border are set, to show that UseBorders covers both kinds; the layout
  // set next is the option that must survive.
  table->TableBorders()->InsideVerticalBorder()->SetLineThickness(1.0f);
  table->SetTableLayout(RichTextTableLayoutType::Fixed);
  // Without this check the test could pass on a border that had never been switched on.
  ASSERT_TRUE(Model().UseLeftBorder());
  table->Reset(1u << static_cast<unsigned>(TO::UseBorders));
  EXPECT_FALSE(Model().UseLeftBorder());
  EXPECT_FALSE(Model().UseInsideVerticalBorder());
  EXPECT_TRUE(Model().UseTableLayout());
}

TEST_F(ApiTableFixture, VerticalAlignmentBordersAndTheDefaults) {
  // Set on the model directly because the interface has no value for Both; it reads as Top.
  style->GetTableCellProperties().SetVerticalAlignment(VerticalAlignment::Both);
  EXPECT_EQ(cell->VerticalAlignment(), NullableValue<RichTextTableCellVerticalAlignment>(
                                           RichTextTableCellVerticalAlignment::Top));
  cell->SetVerticalAlignment(RichTextTableCellVerticalAlignment::Bottom);
  EXPECT_EQ(style->GetTableCellProperties().VerticalAlignment(), VerticalAlignment::Bottom);

  auto left = table->TableBorders()->Left();
  EXPECT_EQ(left, table->TableBorders()->Left());  // kept
  EXPECT_EQ(table->TableBorders(), table->TableBorders());
  // 1.01 points are 20.2 twips, stored as 20, so the thickness reads back as exactly 1 point.
  left->SetLineThickness(1.01f);
  EXPECT_EQ(Model().Borders().LeftBorder().Width(), 20);
  EXPECT_FLOAT_EQ(left->LineThickness(), 1.0f);
  left->SetLineStyle(RichTextTableBorderLineStyle::Double);
  EXPECT_EQ(left->LineStyle(), RichTextTableBorderLineStyle::Double);
  EXPECT_THROW(left->SetLineThickness(-1.0f), RichTextException);
  // The refused negative thickness leaves the earlier width in place.
  EXPECT_EQ(Model().Borders().LeftBorder().Width(), 20);
  auto cellTop = cell->TableCellBorders()->Top();
  // Opaque blue, expected to reach the cell's own top border with its alpha unchanged.
  cellTop->SetLineColor(0xFF0000FFu);
  EXPECT_EQ(style->GetTableCellProperties().Borders().TopBorder().Color(), 0xFF0000FFu);

  // The same interface, this time over the document's default properties, where some writes that a
  // style accepts are refused.
  auto defaults =
      NativeProperties::GetDefaultTableProperties(&document, &model->GetDefaultTableProperties());
  defaults->SetTableLayout(RichTextTableLayoutType::Autofit);
  // The style's wrapper took an empty value as "unset"; the defaults must keep a value, so
  // clearing one option and resetting them all both throw.
  EXPECT_THROW(defaults->SetTableLayout(NullableValue<RichTextTableLayoutType>()),
               core::InvalidOperationException);
  EXPECT_THROW(defaults->Reset(), core::InvalidOperationException);
  // Autofit is still there after both refusals, so neither changed anything before throwing.
  EXPECT_EQ(defaults->TableLayout(),
            NullableValue<RichTextTableLayoutType>(RichTextTableLayoutType::Autofit));
}

}  // namespace
}  // namespace qv::wp
