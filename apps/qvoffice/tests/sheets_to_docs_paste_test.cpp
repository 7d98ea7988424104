// Cells copied in Sheets and pasted into Docs.
#include <gtest/gtest.h>

#include "apps/docs/docs_ribbon.h"
#include "apps/docs/tests/form_docs_fixture.h"
#include "platform/ui/action.h"
#include "spreadsheet/formats/clipboard/clipboard_formats.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/selection.h"
#include "spreadsheet/model/table_items.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"
#include "wordprocessor/model/base/piece_table_base.h"
#include "wordprocessor/model/formatting/width_units.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/tables/table.h"

namespace qv::apps {
namespace {

using core::String;

// A block with a hidden column, a formatted number, a bold title and characters RTF escapes
// arrives as a table of the texts Sheets shows, the hidden column left out.
TEST(SheetsToDocsPaste, CopiedCellsArriveAsATableOfTheirShownTexts) {
  sheet::RegisterSpreadSheetClipboardFormats();
  sheet::CustomSpreadSheet book;
  sheet::SpreadSheetTableView& cells = *book.ActiveSheetAsTable();
  cells.CreateCell(0, 0)->SetText(u"Item");
  cells.CreateCell(0, 1)->SetText(u"hidden");
  cells.CreateCell(0, 2)->SetText(u"Price");
  cells.CreateCell(1, 0)->SetText(u"Tea {green} \\ caf\u00e9");
  cells.CreateCell(1, 2)->SetAsFloat(2.5);
  cells.GetCell(1, 2)->Style().DataFormat().SetFormatCode(u"0.00");
  cells.CreateCell(2, 0)->SetText(u"Bread");
  cells.GetCell(0, 0)->Style().Font().SetStyle(sheet::WithStyle(0, sheet::FontStyle::fsBold, true));
  cells.Columns().CreateColumn(1)->SetVisible(false);
  cells.Selection().Add(sheet::Area{0, 0, 2, 2});  // A1:C3
  cells.CopyToClipboard();

  docs::FormDocsFixture fixture;
  docs::FormDocs& form = fixture.Form();
  platform::ui::Action* paste = form.RibbonCommands().FindAction(u"Paste");
  ASSERT_NE(paste, nullptr);
  paste->Execute();

  auto& story = *static_cast<wp::PieceTable*>(form.DocumentModel().MainPart());
  ASSERT_EQ(story.Tables().Count(), 1);
  wp::Table& table = *story.Tables().Items(0);
  ASSERT_EQ(table.Rows().Count(), 3);
  const auto paragraph = [&](int32_t row, int32_t column) {
    return story.Paragraphs().GetItem(
        table.Rows().Items(row)->Cells().Items(column)->StartParagraphIndex());
  };
  const auto text = [&](int32_t row, int32_t column) {
    const wp::SimpleParagraph* p = paragraph(row, column);
    return story.GetPlainText(
        wp::DocumentModelPosition::FromLogPosition(&story, p->LogPosition()),
        wp::DocumentModelPosition::FromLogPosition(&story, p->EndLogPosition()));
  };
  const String shown[3][2] = {
      {u"Item", u"Price"}, {u"Tea {green} \\ caf\u00e9", u"2.50"}, {u"Bread", u""}};
  for (int32_t r = 0; r < 3; ++r) {
    ASSERT_EQ(table.Rows().Items(r)->Cells().Count(), 2) << r;
    for (int32_t c = 0; c < 2; ++c) EXPECT_EQ(text(r, c), shown[r][c]) << r << "," << c;
  }
  // Bold only where the sheet has it: each cell sets its own formatting.
  EXPECT_TRUE(story.Runs().GetItem(paragraph(0, 0)->FirstRunIndex())->FontBold());
  EXPECT_FALSE(story.Runs().GetItem(paragraph(0, 1)->FirstRunIndex())->FontBold());
  EXPECT_FALSE(story.Runs().GetItem(paragraph(1, 0)->FirstRunIndex())->FontBold());
  // Numbers to the right, as the sheet shows them.
  EXPECT_EQ(paragraph(1, 1)->Alignment(), wp::RichTextParagraphAlignment::Right);
  // Each cell's text gets the width of its column in the sheet (a date that fits there does
  // not wrap in the table): the cell is that wide plus its side margins.
  for (int32_t c = 0; c < 2; ++c) {
    const wp::TableCell& cell = *table.Rows().Items(0)->Cells().Items(c);
    const int32_t text = cell.GetPreferredWidth().Value() - cell.GetActualLeftMargin().Value() -
                         cell.GetActualRightMargin().Value();
    EXPECT_GE(text, cells.Columns().GetItemSize(c == 0 ? 0 : 2) * 15) << c;
  }
}

}  // namespace
}  // namespace qv::apps
