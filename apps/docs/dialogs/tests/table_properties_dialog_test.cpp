// Table Properties over a 2 x 2 table after the first paragraph: opened with the values the
// selection shares (mixed ones blank), one changed field applied alone as one undo step,
// nothing on Cancel, bad input refused with its message; the borders preview.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "apps/docs/dialogs/table_properties_dialog.h"
#include "apps/docs/dialogs/tests/dialog_test_fixture.h"
#include "wordprocessor/commands/table_properties_form_commands.h"
#include "wordprocessor/commands/value_based_command_ui_state.h"
#include "wordprocessor/model/tables/table_cell_properties.h"
#include "wordprocessor/model/tables/table_properties.h"
#include "wordprocessor/model/tables/table_row_properties.h"

namespace qv::apps::docs {
namespace {

using Dialog = TablePropertiesDialog;
using wp::BorderLineStyle;
using wp::TablePropertiesBorderSetting;
using wp::TablePropertiesFormParameters;

// The fields a result sets, by name.
std::vector<std::string> SetTablePropertiesFields(const TablePropertiesFormParameters& p) {
  // The names must match the field strings in the cases below. A field added to the parameters
  // needs a line here too, or a result that sets it by mistake would go unnoticed.
  std::vector<std::string> names;
  auto add = [&](bool set, const char* name) {
    if (set) names.push_back(name);
  };
  add(p.TablePreferredWidth.has_value(), "TablePreferredWidth");
  add(p.TableAlignment.has_value(), "TableAlignment");
  add(p.TableIndent.has_value(), "TableIndent");
  add(p.RowHeight.has_value(), "RowHeight");
  add(p.RowCantSplit.has_value(), "RowCantSplit");
  add(p.RowHeader.has_value(), "RowHeader");
  add(p.ColumnPreferredWidth.has_value(), "ColumnPreferredWidth");
  add(p.CellPreferredWidth.has_value(), "CellPreferredWidth");
  add(p.CellVerticalAlignment.has_value(), "CellVerticalAlignment");
  add(p.Borders.has_value(), "Borders");
  add(p.CellShading.has_value(), "CellShading");
  return names;
}

// Open runs the dialog and leaves its outcome in message and handedBack, which the tests then
// compare with the table itself.
class TablePropertiesDialogTest : public DialogFixture {
 protected:
  // Row 0 and cell (0, 0) are made different from the rest, so selecting that cell gives definite
  // values and selecting the whole table gives mixed ones. This happens before Ready, as the tests
  // expect their undo count to start at 0.
  TablePropertiesDialogTest() {
    table = story->InsertTable(P(1).LogPosition(), 2, 2);
    wp::HeightUnit& height = table->Rows().Items(0)->Properties().Height();
    height.SetType(wp::HeightUnitType::Exact);
    // Half an inch in model units, which the dialog must show as 0.5"; at 1440 units per inch this
    // would be 720.
    height.SetValue(static_cast<int32_t>(UnitsPerInch() / 2));
    Cell(0, 0)->SetVerticalAlignment(wp::VerticalAlignment::Center);
    // Opaque green, with the alpha in the top byte followed by red, green and blue.
    Cell(0, 0)->SetBackgroundColor(0xFF00FF00u);
    Ready();
  }
  wp::TableCell* Cell(int32_t row, int32_t column) {
    return table->Rows().Items(row)->Cells().Items(column);
  }
  void SelectCells(wp::TableCell* first, wp::TableCell* last) {
    control.Model().GetSelection()->ManuallySetTableSelectionStructureAndChangeSelection(first,
                                                                                         last);
  }
  // Opens the form over the selection; `work` drives the dialog and says whether OK was
  // pressed. As the window and the control do, a refused OK keeps the window (its message
  // kept here) and an unchanged one hands nothing back.
  void Open(const std::function<bool(Dialog&)>& work) {
    // work is copied into the callback, which therefore holds no reference to this function's
    // parameter.
    Answer([&, work](wp::ICommandUIState& state) {
      auto* value = wp::AsValueBasedState<TablePropertiesFormParameters>(state);
      EXPECT_NE(value, nullptr);
      if (!value) return false;
      Dialog dialog(value->Value(), UnitsPerInch());
      // Cancel leaves before validation and so keeps the old message; a test that runs several
      // cases has to clear it itself.
      if (!work(dialog)) return false;
      message = dialog.Validate();
      // Bad input and an untouched dialog both end as false, so neither may create an undo step;
      // an empty message tells the second from the first.
      if (!message.empty() || !dialog.Changed()) return false;
      // A fresh result rather than a copy of the opened values, so the fields found in it are the
      // ones Accept filled in.
      TablePropertiesFormParameters result;
      if (!dialog.Accept(result, message)) return false;
      // Kept just for an accepted result: after a refusal this still holds the one from an earlier
      // call.
      handedBack = result;
      value->SetValue(result);
      return true;
    });
    wp::ShowTablePropertiesFormCommand(&control).Execute();
  }
  // Drops any fraction of a unit, so expected widths are whole model units.
  int32_t Inches(double inches) { return static_cast<int32_t>(inches * UnitsPerInch()); }
  // Pairs type and value, so that a width in percent cannot pass for one in model units with the
  // same number.
  static wp::TablePropertiesWidth WidthOf(const wp::TableCell& cell) {
    return {cell.Properties().PreferredWidth().Type(), cell.Properties().PreferredWidth().Value()};
  }

  wp::Table* table = nullptr;
  core::String message;
  TablePropertiesFormParameters handedBack;
};

// Opens the form first over one cell, where every value is definite, then over all four, where
// height, alignment and fill differ and must be blank.
TEST_F(TablePropertiesDialogTest, OpensWithTheSharedValuesAndMixedOnesBlank) {
  SelectCells(Cell(0, 0), Cell(0, 0));
  Open([](Dialog& d) {
    EXPECT_TRUE(d.HeightSpecified());
    EXPECT_TRUE(d.HeightExactly());
    EXPECT_EQ(d.HeightText(), u"0.5\"");
    EXPECT_EQ(d.CellAlignment(), wp::VerticalAlignment::Center);
    EXPECT_EQ(d.Shading(), 0xFF00FF00u);
    EXPECT_EQ(d.TableAlignment(), Dialog::Alignment::Left);
    EXPECT_EQ(d.IndentText(), u"0\"");
    // The fallback is the wrong answer on purpose: a blank box gives false here and true on the
    // next line, so either check fails if the value is missing.
    EXPECT_TRUE(d.AllowRowToBreak().value_or(false));
    EXPECT_FALSE(d.RepeatAsHeader().value_or(true));
    EXPECT_FALSE(d.BordersOnWholeTable());
    EXPECT_GT(d.LineWidth(), 0);
    // Closes as Cancel, since this pass just reads the values.
    return false;
  });
  // Two rows of different heights, cells of two alignments and fills.
  SelectCells(Cell(0, 0), Cell(1, 1));
  Open([](Dialog& d) {
    EXPECT_FALSE(d.HeightSpecified());
    EXPECT_EQ(d.HeightText(), u"");
    EXPECT_FALSE(d.CellAlignment().has_value());
    EXPECT_FALSE(d.Shading().has_value());
    // Blank mixed values must not count as edits. The OK that follows then hands nothing back, and
    // the undo count stays at 0.
    EXPECT_FALSE(d.Changed());
    return true;
  });
  EXPECT_EQ(UndoSteps(), 0);
}

// Each case edits one property with just cell (0, 0) selected, then checks how far the edit
// reached: the table, the row, the column or the cell alone.
TEST_F(TablePropertiesDialogTest, OkAppliesTheOneChangedFieldAsOneUndoStep) {
  const double inch = UnitsPerInch();
  const struct {
    const char* name;
    const char* field;
    std::function<void(Dialog&)> change;
    // Asked three times per case: it must be false before the change, true after it and false
    // again after Undo.
    std::function<bool()> applied;
  } cases[] = {
      {"table width in inches", "TablePreferredWidth",
       [](Dialog& d) {
         d.SetWidthSpecified(Dialog::Width::Table, true);
         d.SetWidthText(Dialog::Width::Table, u"3\"");
       },
       [&] {
         return table->GetPreferredWidth().Type() == wp::WidthUnitType::ModelUnits &&
                table->GetPreferredWidth().Value() == Inches(3);
       }},
      {"table width in percent", "TablePreferredWidth",
       [](Dialog& d) {
         d.SetWidthSpecified(Dialog::Width::Table, true);
         d.SetWidthInPercent(Dialog::Width::Table, true);
         d.SetWidthText(Dialog::Width::Table, u"50%");
       },
       [&] {
         // Percentages are stored in fiftieths, so 50% becomes 50 x 50 = 2500.
         return table->GetPreferredWidth().Type() == wp::WidthUnitType::FiftiethsOfPercent &&
                table->GetPreferredWidth().Value() == 2500;
       }},
      {"centred", "TableAlignment",
       [](Dialog& d) { d.SetTableAlignment(Dialog::Alignment::Center); },
       [&] { return table->TableAlignment() == wp::RichTextTableRowAlignment::Center; }},
      {"indent in centimetres", "TableIndent", [](Dialog& d) { d.SetIndentText(u"2.54 cm"); },
       [&] { return std::abs(table->GetTableIndent().Value() - Inches(1)) <= 1; }},
      {"row at least 1 inch", "RowHeight",
       [](Dialog& d) {
         d.SetHeightExactly(false);
         d.SetHeightText(u"1\"");
       },
       [&] {
         // Unticking "exactly" turns the exact half inch from the setup into a minimum height of
         // one inch.
         const wp::HeightUnit& h = table->Rows().Items(0)->Height();
         return h.Type() == wp::HeightUnitType::Minimum && h.Value() == Inches(1);
       }},
      {"row kept on one page", "RowCantSplit", [](Dialog& d) { d.SetAllowRowToBreak(false); },
       [&] { return table->Rows().Items(0)->CantSplit(); }},
      {"header row", "RowHeader", [](Dialog& d) { d.SetRepeatAsHeader(true); },
       [&] { return table->Rows().Items(0)->Header(); }},
      {"column width", "ColumnPreferredWidth",
       [](Dialog& d) {
         d.SetWidthSpecified(Dialog::Width::Column, true);
         d.SetWidthText(Dialog::Width::Column, u"2\"");
       },
       [&] {
         const wp::TablePropertiesWidth two{wp::WidthUnitType::ModelUnits, Inches(2)};
         // Cell (1, 0) was not selected but shares the column, so it must take the width; its
         // neighbour in the next column must not.
         return WidthOf(*Cell(1, 0)) == two && !(WidthOf(*Cell(1, 1)) == two);
       }},
      {"cell width", "CellPreferredWidth",
       [](Dialog& d) {
         d.SetWidthSpecified(Dialog::Width::Cell, true);
         d.SetWidthText(Dialog::Width::Cell, u"1.5\"");
       },
       [&] {
         const wp::TablePropertiesWidth width{wp::WidthUnitType::ModelUnits, Inches(1.5)};
         // Unlike the column width, this one must stop at the selected cell: the cell below it
         // keeps its own.
         return WidthOf(*Cell(0, 0)) == width && !(WidthOf(*Cell(1, 0)) == width);
       }},
      {"cell at the bottom", "CellVerticalAlignment",
       [](Dialog& d) { d.SetCellAlignment(wp::VerticalAlignment::Bottom); },
       [&] { return Cell(0, 0)->VerticalAlignment() == wp::VerticalAlignment::Bottom; }},
      {"red fill", "CellShading", [](Dialog& d) { d.SetShading(0xFFFF0000u); },
       [&] {
         // The cell below is checked as well, to show that the fill did not spread down the
         // column.
         return Cell(0, 0)->GetActualBackgroundColor() == 0xFFFF0000u &&
                Cell(1, 0)->GetActualBackgroundColor() != 0xFFFF0000u;
       }},
      {"all borders of the cell, double 1.5 pt", "Borders",
       [](Dialog& d) {
         d.SetBorderSetting(TablePropertiesBorderSetting::All);
         d.SetLineStyle(BorderLineStyle::Double);
         // An index into the dialog's list of line widths, not a width; the check below expects
         // entry 4 to be 1.5 pt.
         d.SetLineWidthIndex(4);
       },
       [&] {
         // Points to model units at 72 points per inch, rounded to nearest; at 1440 units per
         // inch, 1.5 pt gives 30.
         const int32_t width = static_cast<int32_t>(std::lround(1.5 * inch / 72));
         const wp::BorderInfo& top = Cell(0, 0)->GetActualTopCellBorder();
         // The neighbours' shared sides follow; the far cell keeps none.
         return top.Style() == BorderLineStyle::Double && top.Width() == width &&
                Cell(0, 0)->GetActualRightCellBorder().Style() == BorderLineStyle::Double &&
                Cell(0, 1)->GetActualLeftCellBorder().Style() == BorderLineStyle::Double &&
                Cell(1, 0)->GetActualTopCellBorder().Style() == BorderLineStyle::Double &&
                Cell(1, 1)->GetActualTopCellBorder().Style() != BorderLineStyle::Double;
       }},
      {"a box round the whole table", "Borders",
       [](Dialog& d) {
         d.SetBorderSetting(TablePropertiesBorderSetting::Box);
         // Sends the box to the table's outer edge although one cell is selected. Cells (0, 1) and
         // (1, 1) must therefore get lines, while the inner sides of cell (0, 0) stay without.
         d.SetBordersOnWholeTable(true);
         d.SetLineColor(0xFF0000FFu);
       },
       [&] {
         const wp::BorderInfo& top = Cell(0, 1)->GetActualTopCellBorder();
         return top.Style() == BorderLineStyle::Single && top.Color() == 0xFF0000FFu &&
                Cell(1, 1)->GetActualBottomCellBorder().Style() == BorderLineStyle::Single &&
                Cell(0, 0)->GetActualRightCellBorder().Style() == BorderLineStyle::None &&
                Cell(0, 0)->GetActualBottomCellBorder().Style() == BorderLineStyle::None &&
                table->GetTableProperties().Borders().LeftBorder().Style() ==
                    BorderLineStyle::Single;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Selects again for each case, as the command and the Undo before it may have moved the
    // selection.
    SelectCells(Cell(0, 0), Cell(0, 0));
    // If the result were already in place, the check after the change would prove nothing, so the
    // test stops here.
    ASSERT_FALSE(c.applied());
    Open([&](Dialog& d) {
      c.change(d);
      return true;
    });
    EXPECT_EQ(message, u"");
    // A list of exactly one name shows that the untouched fields were left out of the result, not
    // merely written back with their old values.
    EXPECT_EQ(SetTablePropertiesFields(handedBack), std::vector<std::string>{c.field});
    EXPECT_TRUE(c.applied());
    // Nothing else moved: the row keeps its height unless that was the change.
    if (std::string(c.field) != "RowHeight")
      EXPECT_EQ(table->Rows().Items(0)->Height().Type(), wp::HeightUnitType::Exact);
    EXPECT_EQ(UndoSteps(), 1);
    control.Model().Undo();
    // One Undo has to take back everything the field changed, including sides shared with
    // neighbouring cells.
    EXPECT_FALSE(c.applied());
    control.Model().History()->Clear();
  }
}

// Applies borders, opens the form again to see them recognised, and removes them from one cell to
// check which lines go with it.
TEST_F(TablePropertiesDialogTest, BordersSetOnceAreShownAgain) {
  SelectCells(Cell(0, 0), Cell(1, 1));
  Open([](Dialog& d) {
    d.SetBorderSetting(TablePropertiesBorderSetting::All);
    return true;
  });
  SelectCells(Cell(0, 0), Cell(0, 0));
  // All was set on the whole block, yet one cell read by itself must show All too, with the single
  // line that was never chosen explicitly.
  Open([](Dialog& d) {
    EXPECT_EQ(d.BorderSetting(), TablePropertiesBorderSetting::All);
    EXPECT_EQ(d.LineStyle(), BorderLineStyle::Single);
    d.SetBorderSetting(TablePropertiesBorderSetting::None);
    return true;
  });
  // The one cell's lines and its neighbours' shared ones went; the far cell keeps its own.
  SelectCells(Cell(0, 0), Cell(0, 0));
  Open([](Dialog& d) {
    EXPECT_EQ(d.BorderSetting(), TablePropertiesBorderSetting::None);
    return false;
  });
  // Cell (1, 1) meets the cleared cell at a corner and shares no side with it, so its line stays.
  // The left side of cell (0, 1) is the cleared cell's right side and goes.
  EXPECT_EQ(Cell(1, 1)->GetActualTopCellBorder().Style(), BorderLineStyle::Single);
  EXPECT_EQ(Cell(0, 1)->GetActualLeftCellBorder().Style(), BorderLineStyle::None);
  // A mixed block shows no setting.
  SelectCells(Cell(0, 0), Cell(1, 1));
  // Three cells still have lines and one has none, so no single setting describes the block.
  Open([](Dialog& d) {
    EXPECT_FALSE(d.BorderSetting().has_value());
    return false;
  });
  // Two of the five openings were confirmed with a change; the ones that just looked add no step.
  EXPECT_EQ(UndoSteps(), 2);
}

// Runs every case over the whole block, whose borders are made mixed first, and compares the table
// with its state before the loop.
TEST_F(TablePropertiesDialogTest, CancelAndRefusedInputChangeNothing) {
  const struct {
    const char* name;
    std::function<void(Dialog&)> change;
    // False is Cancel: the dialog is not validated, so even edits that would be accepted must
    // leave no message and no change.
    bool ok;
    const char16_t* message;
  } cases[] = {
      {"cancelled after changes",
       [](Dialog& d) {
         d.SetTableAlignment(Dialog::Alignment::Right);
         d.SetShading(0xFFFF0000u);
         d.SetBorderSetting(TablePropertiesBorderSetting::All);
       },
       false, u""},
      {"width not a length",
       [](Dialog& d) {
         d.SetWidthSpecified(Dialog::Width::Cell, true);
         d.SetWidthText(Dialog::Width::Cell, u"wide");
       },
       true, u"This is not a valid measurement."},
      {"width too wide",
       [](Dialog& d) {
         d.SetWidthSpecified(Dialog::Width::Table, true);
         // 30 inches reads as a length but lies above the 22 inch limit, so the range message is
         // expected instead of the one for unreadable text.
         d.SetWidthText(Dialog::Width::Table, u"30\"");
       },
       true, u"The measurement must be between 0\" and 22\"."},
      {"percent too high",
       [](Dialog& d) {
         d.SetWidthSpecified(Dialog::Width::Column, true);
         d.SetWidthInPercent(Dialog::Width::Column, true);
         // Reads as a percentage, but 700 is over the limit of 600.
         d.SetWidthText(Dialog::Width::Column, u"700%");
       },
       true, u"The percentage must be between 0 and 600."},
      {"indent off the page", [](Dialog& d) { d.SetIndentText(u"-30\""); }, true,
       u"The measurement must be between -22\" and 22\"."},
      {"row height not a length",
       [](Dialog& d) {
         d.SetHeightSpecified(true);
         // The height is switched on first, since over mixed rows it opens unspecified and blank.
         d.SetHeightText(u"tall");
       },
       true, u"This is not a valid measurement."},
      {"a line chosen over mixed borders without a setting",
       [](Dialog& d) { d.SetLineStyle(BorderLineStyle::Dotted); }, true,
       u"Choose None, Box or All for the borders."},
  };
  // Borders on one cell only, so that the block's borders are mixed.
  SelectCells(Cell(0, 0), Cell(0, 0));
  // This one is accepted on purpose. It gives cell (0, 0) lines while the top of cell (1, 1) stays
  // without, which the last check in the loop depends on.
  Open([](Dialog& d) {
    d.SetBorderSetting(TablePropertiesBorderSetting::All);
    return true;
  });
  // The preparation above is a step of its own and has to be dropped for the loop to expect 0.
  control.Model().History()->Clear();
  // Taken before the loop, so that an alignment applied by any case would show as a difference.
  const wp::RichTextTableRowAlignment alignment = table->TableAlignment();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The cancelled case sets no message, so without this it would be compared with one left from
    // before.
    message.clear();
    SelectCells(Cell(0, 0), Cell(1, 1));
    Open([&](Dialog& d) {
      c.change(d);
      return c.ok;
    });
    EXPECT_EQ(message, c.message);
    EXPECT_EQ(UndoSteps(), 0);
    EXPECT_EQ(table->TableAlignment(), alignment);
    EXPECT_EQ(Cell(1, 1)->GetActualBackgroundColor(), Cell(1, 0)->GetActualBackgroundColor());
    // Had the cancelled All been applied to the block, this side would now be a single line.
    EXPECT_NE(Cell(1, 1)->GetActualTopCellBorder().Style(), BorderLineStyle::Single);
  }
}

// A 2 x 2 preview has three horizontal and three vertical lines of two pieces each, 12 in all: 8
// on the outside and 4 inside. Pieces without a line appear as guides, so the two counts add up to
// 12 in each case.
TEST_F(TablePropertiesDialogTest, PreviewDrawsTheChosenLinesAndFill) {
  const struct {
    std::optional<TablePropertiesBorderSetting> setting;
    int lines, guides;
  } cases[] = {{std::nullopt, 0, 12},
               {TablePropertiesBorderSetting::None, 0, 12},
               {TablePropertiesBorderSetting::Box, 8, 4},
               {TablePropertiesBorderSetting::All, 12, 0}};
  for (const auto& c : cases) {
    wp::TablePropertiesFormParameters shown;
    shown.Borders = wp::TablePropertiesBorders{};
    shown.CellShading = 0xFFFFFF00u;
    Dialog dialog(shown, UnitsPerInch());
    // Without a setting the dialog is left as it opened, and the preview must match None: guides
    // everywhere.
    if (c.setting) dialog.SetBorderSetting(*c.setting);
    // At 96 pixels per inch, 6 x 96 / 72 = 8.
    dialog.SetLineWidthIndex(8);  // 6 pt: 8 pixels
    const std::vector<TableBordersPreviewItem> items = dialog.PreviewItems(200, 120);
    int lines = 0, guides = 0;
    for (const TableBordersPreviewItem& item : items) {
      if (item.What == TableBordersPreviewItem::Kind::Line) {
        ++lines;
        // The smaller side is the thickness, whether the piece runs across or down.
        EXPECT_EQ(std::min(item.Bounds.Width(), item.Bounds.Height()), 8);
      }
      if (item.What == TableBordersPreviewItem::Kind::Guide) ++guides;
    }
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(guides, c.guides);
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items.front().What, TableBordersPreviewItem::Kind::Fill);
    // The fill is inset 16 pixels on each side: 200 - 16 = 184 and 120 - 16 = 104. It must be the
    // first item, ahead of the lines, so that drawing in list order does not paint over them.
    EXPECT_EQ(items.front().Bounds, (core::Rect{16, 16, 184, 104}));
  }
}

}  // namespace
}  // namespace qv::apps::docs
