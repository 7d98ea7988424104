// The grid view over a workbook's sheet: the engine's cell painter draws each frame where
// the view's geometry puts the cells, at any zoom, and sizes come from the sheet.
#include <gtest/gtest.h>

#include "spreadsheet/formats/register_formats.h"
#include "spreadsheet/grid/sheet_grid_adapter.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/container_calculator.h"
#include "spreadsheet/model/containers.h"
#include "spreadsheet/model/history.h"
#include "spreadsheet/model/shapes.h"
#include "spreadsheet/model/table_items.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/text_boxes.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/model/workbook_options.h"

namespace qv::sheet {
namespace {

using platform::ui::Rect;
using platform::ui::SheetGridCell;
using platform::ui::SheetGridView;
using platform::ui::Snapshot;

// Puts an adapter over an in-memory workbook and checks what a user would see or cause: pixels of
// grabbed frames, the view's selection, and the cells, sizes and bounds left in the sheet. Most
// tests attach the adapter to an 800 by 500 view and drive it with simulated mouse and keys, while
// the last two call the adapter directly. The sheet's calls take the row first and the view's
// cells take the column first, both counted from 0. Cell fills are given as BGR, but the pixels
// compared are RGB with the alpha masked off. The book is declared before the adapter and the
// adapter before the view, so each outlives what refers to it.
uint32_t RgbAt(const Snapshot& s, int x, int y) {
  return s.Pixel(x, y) & 0xFFFFFF;
}

TEST(SheetGridAdapterTest, FramesShowTheSheetsFillsWhereTheViewPutsTheCells) {
  sheet::CustomSpreadSheet book;
  sheet::SpreadSheetTableView& table = *book.ActiveSheetAsTable();
  table.CreateCell(1, 1)->Style().Brush().SetBackgroundColor(0x0000FF);       // B2 red (BGR)
  // Row index 999995 is row 999996 on screen, far enough down that small errors in adding up row
  // positions would show.
  table.CreateCell(999995, 2)->Style().Brush().SetBackgroundColor(0xFF0000);  // C999996 blue
  table.Columns().ItemAt(1)->SetSize(120);                                    // B wider
  SheetGridAdapter adapter(table);
  SheetGridView view;
  view.SetSize(800, 500);
  view.SetAdapter(&adapter);

  for (int zoom : {100, 200}) {
    view.SetZoom(zoom);
    const Snapshot s = view.Grab();
    const Rect b2 = view.CellRect({1, 1});
    SCOPED_TRACE(zoom);
    // The width set in the sheet follows the zoom: 120 pixels at 100 % and 240 at 200 %.
    EXPECT_EQ(b2.Width, 120 * zoom / 100);
    // (away from A1's corner, where the selection's fill handle lies)
    EXPECT_EQ(RgbAt(s, b2.Left + b2.Width / 4, b2.Top + b2.Height / 2), 0xFF0000u);
    // This point, three pixels inside the right edge, and the next, three pixels outside it, pin
    // the drawn edge to where the view's geometry says it is.
    EXPECT_EQ(RgbAt(s, b2.Left + b2.Width - 3, b2.Top + b2.Height - 3), 0xFF0000u);
    EXPECT_NE(RgbAt(s, b2.Left + b2.Width + 3, b2.Top + 3), 0xFF0000u);  // C2 is not
  }
  // Far down the sheet the frame still lines up.
  view.SetZoom(100);
  // Places the blue cell five rows below the top one, so it is in view without being the first
  // row.
  view.SetTopRow(999990);
  const Snapshot s = view.Grab();
  const Rect c = view.CellRect({2, 999995});
  // Makes sure the cell lies below the header before a pixel is read at its middle.
  ASSERT_GT(c.Top, view.ColumnHeaderHeight());
  EXPECT_EQ(RgbAt(s, c.Left + c.Width / 2, c.Top + c.Height / 2), 0x0000FFu);
}

// The shape is placed exactly on C3's corner, so its expected pixels can be worked out from the
// view's rectangle for that cell at each zoom.
TEST(SheetGridAdapterTest, PicturesAndShapesAreDrawnOverTheCellsAndScrollWithThem) {
  sheet::CustomSpreadSheet book;
  sheet::SpreadSheetTableView& table = *book.ActiveSheetAsTable();
  // The red fill tells a shape drawn under the cells from one drawn over them: if the order were
  // wrong, the points near C3's corner would be red.
  table.CreateCell(2, 2)->Style().Brush().SetBackgroundColor(0x0000FF);  // C3 red, under it
  auto* shape = static_cast<sheet::SpreadSheetShapeContainer*>(
      table.Containers().Add(&sheet::SpreadSheetShapeContainer::CreateInstance));
  shape->SetAnchorType(sheet::SpreadSheetContainerAnchorType::catAbsolute);
  const int32_t x = table.Columns().GetAbsolutePosition(2), y = table.Rows().GetAbsolutePosition(2);
  // Bounds are left, top, right and bottom in the sheet's own pixels, so the shape is 100 by 60 at
  // 100 %.
  shape->Calculator().UpdateAnchors(core::Rect{x, y, x + 100, y + 60});
  platform::graphics::GPBrush green;
  // Unlike the cell fills this colour is ARGB, so its lower three bytes are the value the snapshot
  // shows.
  green.Color = 0xFF00C000;  // ARGB
  shape->Shape().SetBrush(green);
  SheetGridAdapter adapter(table);
  SheetGridView view;
  view.SetSize(800, 500);
  view.SetAdapter(&adapter);

  for (int zoom : {100, 200}) {
    view.SetZoom(zoom);
    const Snapshot s = view.Grab();
    const Rect c3 = view.CellRect({2, 2});
    SCOPED_TRACE(zoom);
    // The middle of the shape: 50 by 30 pixels from the corner at 100 %, 100 by 60 at 200 %.
    EXPECT_EQ(RgbAt(s, c3.Left + 50 * zoom / 100, c3.Top + 30 * zoom / 100), 0x00C000u);
    EXPECT_EQ(RgbAt(s, c3.Left + 3, c3.Top + 3), 0x00C000u);  // over the red fill
    // Four sheet pixels past the right edge, which is 208 against a width of 200 at 200 %, so a
    // shape drawn too wide is noticed.
    EXPECT_NE(RgbAt(s, c3.Left + 104 * zoom / 100, c3.Top + 30 * zoom / 100), 0x00C000u);
  }
  // Scrolled down two rows, it moves up with its cells; far down the sheet it is gone.
  view.SetZoom(100);
  view.SetTopRow(2);
  Snapshot s = view.Grab();
  const Rect c3 = view.CellRect({2, 2});
  // With row index 2 on top, C3 starts right under the column header.
  EXPECT_EQ(c3.Top, view.ColumnHeaderHeight());
  EXPECT_EQ(RgbAt(s, c3.Left + 50, c3.Top + 30), 0x00C000u);
  view.SetTopRow(500);
  s = view.Grab();
  // Reads the same spot of the window as before, using the old rectangle; another row's cells are
  // there now.
  EXPECT_NE(RgbAt(s, c3.Left + 50, c3.Top + 30), 0x00C000u);
}

TEST(SheetGridAdapterTest, PicturesAndShapesAreSelectedMovedAndResizedWithTheMouse) {
  sheet::CustomSpreadSheet book;
  // History is off unless asked for in these tests, and the undo of the resize further down needs
  // it.
  book.OptionsBehavior().SetHistory(true);
  sheet::SpreadSheetTableView& table = *book.ActiveSheetAsTable();
  auto* shape = static_cast<sheet::SpreadSheetShapeContainer*>(
      table.Containers().Add(&sheet::SpreadSheetShapeContainer::CreateInstance));
  shape->SetAnchorType(sheet::SpreadSheetContainerAnchorType::catAbsolute);
  const int32_t x = table.Columns().GetAbsolutePosition(2), y = table.Rows().GetAbsolutePosition(2);
  shape->Calculator().UpdateAnchors(core::Rect{x, y, x + 100, y + 60});
  SheetGridAdapter adapter(table);
  SheetGridView view;
  view.SetSize(800, 500);
  view.SetAdapter(&adapter);
  // (an undo may put a new container in the old one's place)
  const auto bounds = [&] { return table.Containers().Items(0)->Calculator().CalculateBounds(); };
  // Presses, moves halfway, moves to the end and releases, so the view passes through an
  // intermediate position; the result has to depend on the whole distance and not on the sum of
  // the steps.
  const auto drag = [&](int fromX, int fromY, int dx, int dy) {
    view.UserMouseDown(fromX, fromY, platform::ui::SheetGridShift::None);
    view.UserMouseMove(fromX + dx / 2, fromY + dy / 2);
    view.UserMouseMove(fromX + dx, fromY + dy);
    view.UserMouseUp(fromX + dx, fromY + dy);
  };

  // A click selects the shape, not a cell; its frame is where it is drawn.
  Rect c3 = view.CellRect({2, 2});
  view.UserMouseDown(c3.Left + 50, c3.Top + 30, platform::ui::SheetGridShift::None);
  view.UserMouseUp(c3.Left + 50, c3.Top + 30);
  // Objects are numbered from 0 and this is the sheet's first. The active cell staying at A1 shows
  // that the click did not go through to C3 underneath.
  EXPECT_EQ(view.SelectedObject(), 0);
  EXPECT_EQ(view.ActiveCell(), (SheetGridCell{0, 0}));
  EXPECT_EQ(view.SelectedObjectRect(), (Rect{c3.Left, c3.Top, 100, 60}));
  // Dragged by its inside it moves; at 200 % the same drag moves it half as far.
  drag(c3.Left + 50, c3.Top + 30, 40, 20);
  // Both corners move by the same 40 and 20, so the size stays 100 by 60.
  EXPECT_EQ(bounds(), (core::Rect{x + 40, y + 20, x + 140, y + 80}));
  view.SetZoom(200);
  // Asked for again because the zoom changed where the shape lies in the window.
  Rect o = view.SelectedObjectRect();
  drag(o.Left + 20, o.Top + 20, 40, 20);
  // A drag of 40 by 20 window pixels at 200 % is 20 by 10 in the sheet, so the left edge goes from
  // x + 40 to x + 60 and the top from y + 20 to y + 30.
  EXPECT_EQ(bounds(), (core::Rect{x + 60, y + 30, x + 160, y + 90}));
  view.SetZoom(100);
  // The bottom-right handle resizes it, the top-left corner staying.
  o = view.SelectedObjectRect();
  drag(o.Left + o.Width, o.Top + o.Height, 30, 10);
  // The right edge moves from x + 160 to x + 190 and the bottom from y + 90 to y + 100, while left
  // and top keep their values.
  EXPECT_EQ(bounds(), (core::Rect{x + 60, y + 30, x + 190, y + 100}));
  // One undo takes back the resize and leaves both moves, so each drag is a step of its own.
  book.History().Undo();
  EXPECT_EQ(bounds(), (core::Rect{x + 60, y + 30, x + 160, y + 90}));
  // Read-only keeps it in place; a click on a cell leaves it.
  view.SetReadOnly(true);
  o = view.SelectedObjectRect();
  drag(o.Left + 10, o.Top + 10, 40, 40);
  EXPECT_EQ(bounds(), (core::Rect{x + 60, y + 30, x + 160, y + 90}));
  const Rect a10 = view.CellRect({0, 9});
  view.UserMouseDown(a10.Left + 3, a10.Top + 3, platform::ui::SheetGridShift::None);
  view.UserMouseUp(a10.Left + 3, a10.Top + 3);
  // -1 stands for no selected object; the same click makes A10 the active cell.
  EXPECT_EQ(view.SelectedObject(), -1);
  EXPECT_EQ(view.ActiveCell(), (SheetGridCell{0, 9}));
}

TEST(SheetGridAdapterTest, KeysFindTheSheetsDataEdgesAndUsedRange) {
  sheet::CustomSpreadSheet book;
  sheet::SpreadSheetTableView& table = *book.ActiveSheetAsTable();
  // A1 to A5 hold 0 to 4, one unbroken run for the jumps below.
  for (int r = 0; r < 5; ++r) table.CreateCell(r, 0)->SetAsFloat(r);
  table.CreateCell(40, 3)->SetText(u"end");
  SheetGridAdapter adapter(table);
  SheetGridView view;
  view.SetSize(800, 500);
  view.SetAdapter(&adapter);
  // Added after the adapter is attached, so the jumps have to read the sheet as it is now and not
  // a picture of it taken earlier.
  table.CreateCell(900000, 0)->SetAsFloat(9);
  table.CreateCell(900001, 3)->SetText(u"far");  // a row with nothing in column A
  using platform::ui::SheetGridKey;
  const uint8_t ctrl = platform::ui::SheetGridShift::Ctrl;
  view.UserKey(SheetGridKey::Down, ctrl);
  EXPECT_EQ(view.ActiveCell(), (SheetGridCell{0, 4}));  // the run's end
  view.UserKey(SheetGridKey::Down, ctrl);
  EXPECT_EQ(view.ActiveCell(), (SheetGridCell{0, 900000}));  // the next data
  // The row below holds a cell in column D but none in column A, so the jump must pass it and end
  // at the last row.
  view.UserKey(SheetGridKey::Down, ctrl);
  EXPECT_EQ(view.ActiveCell(), (SheetGridCell{0, 1048575}));  // the sheet's edge
  view.UserKey(SheetGridKey::Up, ctrl);
  EXPECT_EQ(view.ActiveCell(), (SheetGridCell{0, 900000}));
  // Row index 40 lies on the way and holds data in column D alone, so it must not stop a jump in
  // column A.
  view.UserKey(SheetGridKey::Up, ctrl);
  EXPECT_EQ(view.ActiveCell(), (SheetGridCell{0, 4}));
  // Nothing lies above D41 in its column, so the jump upwards ends at the first row.
  view.SelectCell({3, 40});
  view.UserKey(SheetGridKey::Up, ctrl);
  EXPECT_EQ(view.ActiveCell(), (SheetGridCell{3, 0}));
  view.SelectCell({0, 0});
  view.UserKey(platform::ui::SheetGridKey::End, platform::ui::SheetGridShift::Ctrl);
  // The last used column and the last used row are taken together, here both from the cell
  // D900002.
  EXPECT_EQ(view.ActiveCell(), (SheetGridCell{3, 900001}));
  EXPECT_GE(view.BottomRow(), 900001);  // scrolled into view
  // A comment is the cell's hint.
  view.SelectCell({0, 0});
  table.Containers()
      .AddCommentContainer(table.CreateCell(2, 2))
      ->CustomTextBox()
      .SetTextAsString(u"Look here");
  const Rect c3 = view.CellRect({2, 2});
  EXPECT_EQ(view.HintAt(c3.Left + 3, c3.Top + 3), u"Look here");
  // Three pixels past C3's right edge is D3, which has no comment and therefore an empty hint.
  EXPECT_EQ(view.HintAt(c3.Left + c3.Width + 3, c3.Top + 3), u"");
  // The text shows through the view's own path as well.
  platform::ui::SheetGridCellData data;
  // Column 0 and row 3 are A4, which the loop at the start filled with the number 3.
  adapter.GetCellData(0, 3, data);
  EXPECT_EQ(data.Text, u"3");
  EXPECT_TRUE(data.IsNumber);
}

TEST(SheetGridAdapterTest, TypedTextAndHeaderDragsReachTheSheet) {
  sheet::CustomSpreadSheet book;
  book.OptionsBehavior().SetHistory(true);
  sheet::SpreadSheetTableView& table = *book.ActiveSheetAsTable();
  SheetGridAdapter adapter(table);
  SheetGridView view;
  view.SetSize(800, 500);
  view.SetAdapter(&adapter);
  // Typing goes into the active cell A1, and Enter moves on to A2, where the formula lands.
  view.UserTypeText(u"21");
  view.UserKey(platform::ui::SheetGridKey::Enter, platform::ui::SheetGridShift::None);
  view.UserTypeText(u"=A1*2");
  view.UserKey(platform::ui::SheetGridKey::Enter, platform::ui::SheetGridShift::None);
  ASSERT_NE(table.GetCell(0, 0), nullptr);
  // The typed text was taken as a number, which the formula needs to give 42.
  EXPECT_EQ(table.GetCell(0, 0)->GetAsFloat(), 21);
  ASSERT_NE(table.GetCell(1, 0), nullptr);
  EXPECT_TRUE(table.GetCell(1, 0)->IsFormula());
  EXPECT_EQ(table.GetCell(1, 0)->DisplayText(), u"42");
  // F2 edits the formula's text; an empty text clears the value.
  view.SelectCell({0, 1});
  view.UserKey(platform::ui::SheetGridKey::F2, platform::ui::SheetGridShift::None);
  // The editor opens with the formula and not with the 42 the cell displays.
  EXPECT_EQ(view.EditorText(), u"=A1*2");
  view.SetEditorText(u"");
  view.UserKey(platform::ui::SheetGridKey::Enter, platform::ui::SheetGridShift::None);
  // Clearing may leave an empty cell or none at all; both count as cleared.
  EXPECT_TRUE(table.GetCell(1, 0) == nullptr || table.GetCell(1, 0)->IsEmpty());
  // Alt+Enter's line break keeps the lines and makes the cell wrap them.
  view.SelectCell({0, 2});
  view.UserTypeText(u"two");
  view.UserLineBreak();
  view.UserTypeText(u"lines");
  view.UserKey(platform::ui::SheetGridKey::Enter, platform::ui::SheetGridShift::None);
  ASSERT_NE(table.GetCell(2, 0), nullptr);
  EXPECT_EQ(table.GetCell(2, 0)->GetAsString(), u"two\nlines");
  EXPECT_TRUE(table.GetCell(2, 0)->Style().WordWrap());
  // A1 was typed without a line break and so must not have been made to wrap.
  EXPECT_FALSE(table.GetCell(0, 0)->Style().WordWrap());
  // Its row grows to show both lines, in the same step of the history as the text; a row
  // sized by hand keeps its height.
  const auto height = [&](int32_t r) {
    // A row's height is the distance from its own position to the next row's, which includes
    // whatever the sheet has fitted.
    return table.Rows().GetAbsolutePosition(r + 1) - table.Rows().GetAbsolutePosition(r);
  };
  // Row 1 holds a single line and serves as the measure of the default height.
  const int32_t plain = height(0);
  // More than one and a half default rows leaves room for fonts of different heights, yet cannot
  // be met by a single line.
  EXPECT_GT(height(2), plain * 3 / 2);
  EXPECT_EQ(view.CellRect({0, 2}).Height, height(2));
  // A single undo has to bring back both the empty cell and the default height, which it would not
  // if fitting the row were a separate step.
  book.History().Undo();
  EXPECT_TRUE(table.GetCell(2, 0) == nullptr || table.GetCell(2, 0)->IsEmpty());
  EXPECT_EQ(height(2), plain);
  // A height set by hand, which the two lines typed next must leave at 50.
  table.Rows().ItemAt(3)->SetSize(50);
  view.SelectCell({0, 3});
  view.UserTypeText(u"two");
  view.UserLineBreak();
  view.UserTypeText(u"lines");
  view.UserKey(platform::ui::SheetGridKey::Enter, platform::ui::SheetGridShift::None);
  EXPECT_EQ(height(3), 50);
  // Dragging B's header edge 30 pixels right widens B by 30 in the sheet
  const int before =
      table.Columns().GetAbsolutePosition(2) - table.Columns().GetAbsolutePosition(1);
  const Rect b = view.CellRect({1, 0});
  // One pixel inside the right edge of B's header at half its height, where a press takes hold of
  // the column's edge.
  const int edge = b.Left + b.Width - 1, y = view.ColumnHeaderHeight() / 2;
  view.UserMouseDown(edge, y, platform::ui::SheetGridShift::None);
  view.UserMouseMove(edge + 30, y);
  view.UserMouseUp(edge + 30, y);
  // (the sheet keeps widths its own way, to a pixel or so)
  const int after = table.Columns().GetAbsolutePosition(2) - table.Columns().GetAbsolutePosition(1);
  EXPECT_NEAR(after, before + 30, 2);
  // However the sheet rounds the width, the view must show exactly what the sheet now holds.
  EXPECT_EQ(view.CellRect({1, 0}).Width, after);
}

TEST(SheetGridAdapterTest, TheFillHandleContinuesASeriesOrWithCtrlRepeatsIt) {
  sheet::CustomSpreadSheet book;
  sheet::SpreadSheetTableView& table = *book.ActiveSheetAsTable();
  // Both columns start with the same 1 and 2, so the modifier key is the one thing that can make
  // the results differ.
  for (int32_t c : {0, 1}) {
    table.CreateCell(0, c)->SetAsFloat(1);
    table.CreateCell(1, c)->SetAsFloat(2);
  }
  SheetGridAdapter adapter(table);
  SheetGridView view;
  view.SetSize(800, 500);
  view.SetAdapter(&adapter);
  const auto drag = [&](int32_t column, uint8_t shift) {
    // Ranges are left, top, right and bottom, so this selects the first two rows of the column,
    // with the first as the active cell.
    view.SelectRange({column, 0, column, 1}, {column, 0});
    const Rect h = view.FillHandleRect();
    const Rect to = view.CellRect({column, 4});
    // The modifier is given with the press on the middle of the fill handle; the drag then ends in
    // the fifth row.
    view.UserMouseDown(h.Left + h.Width / 2, h.Top + h.Height / 2, shift);
    view.UserMouseMove(to.Left + 5, to.Top + 5);
    view.UserMouseUp(to.Left + 5, to.Top + 5);
  };
  drag(0, platform::ui::SheetGridShift::None);
  drag(1, platform::ui::SheetGridShift::Ctrl);
  // The plain drag continues the step of 1 to 5, while the one with Ctrl starts the pair again in
  // the third row.
  const double series[] = {1, 2, 3, 4, 5}, repeated[] = {1, 2, 1, 2, 1};
  for (int32_t r = 0; r < 5; ++r) {
    ASSERT_NE(table.GetCell(r, 0), nullptr) << r;
    EXPECT_EQ(table.GetCell(r, 0)->GetAsFloat(), series[r]) << r;
    ASSERT_NE(table.GetCell(r, 1), nullptr) << r;
    EXPECT_EQ(table.GetCell(r, 1)->GetAsFloat(), repeated[r]) << r;
  }
  // The selection grows to the whole filled block, here B1 to B5 from the second drag.
  EXPECT_EQ(view.Selection().Areas[0], (platform::ui::SheetGridRange{1, 0, 1, 4}));
}

TEST(SheetGridAdapterTest, ClipboardAndHistoryCommandsRunOnTheViewsSelection) {
  // Has to run before the first copy, which puts the cells on the clipboard in these formats.
  sheet::RegisterSpreadSheetFormats();  // the clipboard's formats
  sheet::CustomSpreadSheet book;
  book.OptionsBehavior().SetHistory(true);
  sheet::SpreadSheetTableView& table = *book.ActiveSheetAsTable();
  table.CreateCell(0, 0)->SetAsFloat(7);
  table.CreateCell(1, 0)->SetAsFloat(8);
  SheetGridAdapter adapter(table);
  SheetGridView view;
  view.SetSize(800, 500);
  view.SetAdapter(&adapter);
  using platform::ui::SheetGridCommand;
  view.SelectRange({0, 0, 0, 1}, {0, 0});
  view.UserCommand(SheetGridCommand::Copy);
  // C4 alone is selected, yet the paste fills C4 and C5: the size comes from what was copied.
  view.SelectCell({2, 3});
  view.UserCommand(SheetGridCommand::Paste);
  ASSERT_NE(table.GetCell(3, 2), nullptr);
  EXPECT_EQ(table.GetCell(3, 2)->GetAsFloat(), 7);
  ASSERT_NE(table.GetCell(4, 2), nullptr);
  EXPECT_EQ(table.GetCell(4, 2)->GetAsFloat(), 8);
  // The two pasted cells make one step, so one undo empties the target and one redo fills it
  // again.
  view.UserCommand(SheetGridCommand::Undo);
  EXPECT_TRUE(table.GetCell(3, 2) == nullptr || table.GetCell(3, 2)->IsEmpty());
  view.UserCommand(SheetGridCommand::Redo);
  ASSERT_NE(table.GetCell(3, 2), nullptr);
  EXPECT_EQ(table.GetCell(3, 2)->GetAsFloat(), 7);
  // Read-only lets copying through only.
  view.SetReadOnly(true);
  view.SelectCell({5, 5});
  view.UserCommand(SheetGridCommand::Paste);
  // The clipboard still holds the copied cells, so a paste let through would have created a cell
  // at F6.
  EXPECT_EQ(table.GetCell(5, 5), nullptr);
}

}  // namespace
TEST(SheetGridAdapterTest, AMovedBlockTakesItsValuesAndReferencesAndUndoes) {
  sheet::CustomSpreadSheet book;
  book.OptionsBehavior().SetHistory(true);
  sheet::SpreadSheetTableView& table = *book.ActiveSheetAsTable();
  table.CreateCell(0, 0)->SetText(u"5");
  table.CreateCell(0, 2)->SetText(u"=A1*2");
  SheetGridAdapter adapter(table);
  // Moves A1 to B2; the range is column and row of both corners, the target column and row of its
  // top-left cell.
  ASSERT_TRUE(adapter.MoveCells({0, 0, 0, 0}, {1, 1}));
  EXPECT_TRUE(table.GetCell(0, 0) == nullptr || table.GetCell(0, 0)->IsEmpty());
  EXPECT_EQ(table.GetCell(1, 1)->DisplayText(), u"5");
  // C1 was not part of the block, but its formula follows the moved cell from A1 to B2.
  EXPECT_EQ(adapter.EditText(2, 0), u"=B2*2");
  book.History().Undo();
  EXPECT_EQ(table.GetCell(0, 0)->DisplayText(), u"5");
  // Turned off after the adapter was made and used, so the option has to be read at each move; the
  // same move that worked above is now refused.
  book.OptionsBehavior().DragMoving = false;
  EXPECT_FALSE(adapter.MoveCells({0, 0, 0, 0}, {1, 1}));
}

TEST(SheetGridAdapterTest, AnEditedFormulasReferencesAreFoundForTheirFrames) {
  sheet::CustomSpreadSheet book;
  SheetGridAdapter adapter(*book.ActiveSheetAsTable());
  using R = platform::ui::SheetGridRange;
  // The expected ranges stand in the order their references appear in the text. A whole column
  // such as B:B reaches from row 0 to the sheet's last row.
  const struct {
    const char16_t* text;
    std::vector<R> refs;
  } cases[] = {
      {u"=A1+$B$2*2", {R{0, 0, 0, 0}, R{1, 1, 1, 1}}},
      {u"=SUM(C3:D5)+SUM(B:B)", {R{2, 2, 3, 4}, R{1, 0, 1, sheet::kMaxRowIndex}}},
      {u"=LOG10(A1)", {R{0, 0, 0, 0}}},    // a function's name is no reference
      {u"=\"B2\"&C1", {R{2, 0, 2, 0}}},    // nor a text
      {u"=Other!A1+E5", {R{4, 4, 4, 4}}},  // another sheet's cells are not framed here
      {u"B2", {}},                         // not a formula
  };
  // The formula's text is printed with a failure, since the loop alone would not show which case
  // it was.
  for (const auto& c : cases)
    EXPECT_EQ(adapter.FormulaReferences(c.text), c.refs) << core::U8(c.text);
}

}  // namespace qv::sheet
