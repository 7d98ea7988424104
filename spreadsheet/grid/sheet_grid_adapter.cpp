// The grid view's adapter: positions straight from the sheet's items (their prefix index
// answers each in logarithmic time), colours turned from the engine's BGR order into the
// view's RGB, and frames drawn onto an image canvas.
#include "spreadsheet/grid/sheet_grid_adapter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/date_time.h"
#include "platform/graphics/canvas_image.h"
#include "platform/imaging/bitmap.h"
#include "platform/ui/services/message_dialog.h"
#include "spreadsheet/model/auto_fill.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/cells_modification.h"
#include "spreadsheet/model/container_calculator.h"
#include "spreadsheet/model/containers.h"
#include "spreadsheet/model/formula_controller.h"
#include "spreadsheet/model/history.h"
#include "spreadsheet/model/hyperlinks.h"
#include "spreadsheet/model/protection.h"
#include "spreadsheet/model/selection.h"
#include "spreadsheet/model/table_items.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/text_boxes.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/model/workbook_options.h"
#include "spreadsheet/styles/cell_style_handles.h"
#include "spreadsheet/styles/style_handles.h"
#include "spreadsheet/values/cell_references.h"
#include "spreadsheet/values/format_settings.h"
#include "spreadsheet/values/value_utils.h"
#include "spreadsheet/view/cell_painter.h"
#include "spreadsheet/view/container_painter.h"
#include "spreadsheet/view/print_layout.h"

namespace qv::sheet {

namespace ui = platform::ui;

namespace {

// A typed percentage ("12%", "-2,5 %" where the comma is the decimal separator): the
// number it stands for and the percent format with the decimals typed.
bool ReadTypedPercent(StringView text, const sheet::SpreadSheetCustomFormatSettings& settings,
                      double& value, String& formatCode) {
  String s = core::Trim(text);
  // The length test comes first, so back() is not reached on an empty text, and a lone "%" is
  // turned down because no number stands before it.
  if (s.size() < 2 || s.back() != u'%') return false;
  // Trimmed a second time because a blank may stand between the number and its sign, as in "-2,5
  // %".
  s = core::Trim(StringView(s).substr(0, s.size() - 1));
  double number = 0;
  // Thousand separators go before parsing, and a result that is not finite is refused, so neither
  // an infinity nor a NaN reaches the cell through here.
  if (s.empty() ||
      !sheet::TryTextToFloat(sheet::RemoveThousandSeparators(s, settings), number, settings) ||
      !std::isfinite(number))
    return false;
  // "12%" gives 0.12 with the code 0%, and "-2,5 %" with a comma as separator gives -0.025 with
  // 0.00%.
  value = number / 100;
  // Only the presence of the decimal separator chooses the code. The value keeps every digit,
  // whatever the format shows.
  formatCode = s.find(settings.Data.DecimalSeparator) == String::npos ? u"0%" : u"0.00%";
  return true;
}

// Takes the column first, as the view does, while the sheet's own lookups take the row first. The
// lock flag counts only while the sheet is protected, and a place without a style handle is
// treated as not locked.
bool IsLockedCell(sheet::SpreadSheetTableView& sheet, int32_t column, int32_t row) {
  const sheet::SpreadSheetCellStyleHandle* style = sheet.GetCellStyleHandle(row, column);
  return sheet.Options().Protected() && style &&
         sheet::HasState(style->States(), sheet::SpreadSheetCellState::csLocked);
}

// Whether a selected cell is locked on a protected sheet (cells without a style of their
// own take the sheet's default one). Each cell's own style handle is read as the walk meets
// it; once a locked cell is found the rest of the walk does nothing.
bool IsLockedSelection(sheet::SpreadSheetTableView& sheet,
                       const ui::SheetGridSelection& selection) {
  // Without protection the lock flags have no effect, so the selected cells need not be walked at
  // all.
  if (!sheet.Options().Protected()) return false;
  for (const ui::SheetGridRange& r : selection.Areas) {
    bool locked = false;
    sheet.Rows().ForEachCell(
        sheet::Area{r.Left, r.Top, r.Right, r.Bottom}, [&](sheet::SpreadSheetCell* cell) {
          if (locked) return;
          const sheet::SpreadSheetCellStyleHandle* style = cell->StyleHandle();
          locked = style && sheet::HasState(style->States(), sheet::SpreadSheetCellState::csLocked);
        });
    // One locked cell decides the answer, so the remaining areas are not visited.
    if (locked) return true;
  }
  return false;
}

void ShowLockedMessage() {
  platform::ui::MessageDlg(
      u"The cell is locked on a protected sheet. To change it, unprotect the sheet first "
      u"(Protect Sheet).",
      platform::ui::MsgDlgType::Information, {platform::ui::MsgDlgBtn::OK});
}

// Swaps the lowest and the third byte and keeps the middle one: 0xC06000 becomes 0x0060C0. The top
// byte is dropped, so special values such as clDefault and clNone would turn into ordinary
// colours. Callers have to filter them out first, as GetCellData does.
uint32_t RgbOfSheetColor(sheet::Color c) {
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

// Dates and currency count as numbers too. GetCellData asks this about the displayed value's type,
// not the stored one's.
bool IsNumberValue(sheet::SpreadSheetCellDataType t) {
  using T = sheet::SpreadSheetCellDataType;
  return t == T::cdtCurrency || t == T::cdtFloat || t == T::cdtDateTime || t == T::cdtInteger;
}

}  // namespace

int32_t SheetGridAdapter::ColumnCount() {
  return sheet::kMaxColumnIndex + 1;
}

int32_t SheetGridAdapter::RowCount() {
  return sheet::kMaxRowIndex + 1;
}

int32_t SheetGridAdapter::ColumnPosition(int32_t column) {
  return sheet_->Columns().GetAbsolutePosition(column);
}

// The items answer with a negative index where they find nothing. That is turned into the first
// column for a position before the sheet and the last column otherwise, so the view gets an index
// it can use.
int32_t SheetGridAdapter::ColumnAtPosition(int32_t position) {
  const int32_t c = sheet_->Columns().GetAbsoluteIndexAt(position);
  return c < 0 ? (position < 0 ? 0 : sheet::kMaxColumnIndex) : c;
}

int32_t SheetGridAdapter::RowPosition(int32_t row) {
  return sheet_->Rows().GetAbsolutePosition(row);
}

// The same clamping as in ColumnAtPosition: row 0 before the sheet, the last row past its end.
int32_t SheetGridAdapter::RowAtPosition(int32_t position) {
  const int32_t r = sheet_->Rows().GetAbsoluteIndexAt(position);
  return r < 0 ? (position < 0 ? 0 : sheet::kMaxRowIndex) : r;
}

// Writes only what the cell really has. Fields it does not touch keep the values the caller put
// in, so `out` should arrive with its defaults set.
void SheetGridAdapter::GetCellData(int32_t column, int32_t row, ui::SheetGridCellData& out) {
  const sheet::SpreadSheetCellStyleHandle* style = sheet_->GetCellStyleHandle(row, column);
  // The fill is read before the test for an empty cell, because an empty cell can still have a
  // coloured background.
  if (style && style->Brush()) {
    const sheet::Color fill = style->Brush()->BackgroundColor;
    if (fill != sheet::clDefault && fill != sheet::clNone) {
      out.HasFill = true;
      out.FillColor = RgbOfSheetColor(fill);
    }
  }
  sheet::SpreadSheetCell* cell = sheet_->GetCell(row, column);
  if (!cell || cell->IsEmpty()) return;
  out.Text = cell->DisplayText();
  out.IsNumber = IsNumberValue(cell->DisplayValueDataType());
  if (const sheet::SpreadSheetFontHandle* f = style ? style->Font() : nullptr) {
    out.Font.Name = f->Name;
    // Points to pixels at 96 pixels per inch, with 72 points to the inch: size 12 becomes 16.
    out.Font.PixelHeight = f->Size * 96 / 72;
    out.Font.Bold = (f->Style & static_cast<uint8_t>(sheet::FontStyle::fsBold)) != 0;
    out.Font.Italic = (f->Style & static_cast<uint8_t>(sheet::FontStyle::fsItalic)) != 0;
    if (f->Color != sheet::clDefault && f->Color != sheet::clNone)
      out.Font.Color = RgbOfSheetColor(f->Color);
  }
}

// Paints in layers, each over the one before: cells, then containers, then page breaks. The bitmap
// is taken only after the last of them.
bool SheetGridAdapter::DrawCells(const ui::SheetGridFrame& frame, platform::imaging::Bitmap& out) {
  platform::graphics::ImageCanvas canvas(frame.Width, frame.Height);
  const core::Point origin{frame.OriginX, frame.OriginY};
  sheet::SpreadSheetCellPainter::Draw(
      canvas, *sheet_,
      sheet::Area{frame.Cells.Left, frame.Cells.Top, frame.Cells.Right, frame.Cells.Bottom}, origin,
      frame.Zoom);
  // The pictures and shapes over the cells, back to front: those that reach into the frame
  // (a turned one by the circle round its bounds).
  const int32_t zoom = std::max(1, frame.Zoom);
  // The part of the sheet the frame shows, in unzoomed units: 800 pixels at zoom 200 cover 400
  // units. The extra 1 makes up for the division rounding down, the 64-bit product cannot
  // overflow, and zoom is at least 1, so the division is defined.
  const core::Rect shown{frame.OriginX, frame.OriginY,
                         frame.OriginX + int32_t(int64_t(frame.Width) * 100 / zoom) + 1,
                         frame.OriginY + int32_t(int64_t(frame.Height) * 100 / zoom) + 1};
  sheet::SpreadSheetContainers& containers = sheet_->Containers();
  // Ascending index is the order from back to front. ObjectAt walks the other way to find the
  // topmost one, so the two loops must stay opposite.
  for (int32_t i = 0; i < containers.Count(); ++i) {
    sheet::SpreadSheetContainer& c = *containers.Items(i);
    if (!c.Visible()) continue;
    core::Rect b = c.Calculator().CalculateBounds();
    if (c.Transform().RotationAngle() != 0) {
      // Half the longer side added on every side is enough for any angle. A box of 100 by 40 has
      // corners about 54 from its centre; with a reach of 51 the tested box extends 101 sideways
      // and 71 up and down.
      const int32_t reach = std::max(b.Width(), b.Height()) / 2 + 1;
      b = {b.Left - reach, b.Top - reach, b.Right + reach, b.Bottom + reach};
    }
    if (b.Right < shown.Left || b.Left > shown.Right || b.Bottom < shown.Top ||
        b.Top > shown.Bottom)
      continue;
    sheet::SpreadSheetContainerPainter::Draw(canvas, c, origin, zoom);
  }
  // Testing the columns alone is enough: RefreshPageBreaks leaves both lists empty or both with at
  // least two entries, so front() and back() of the rows below are valid as well.
  if (showPageBreaks_ && !breakColumns_.empty()) {
    // The first and last breaks are the printed area's edges (solid), the rest dashed, two
    // pixels wide in blue.
    platform::graphics::Brush blue;
    blue.Color = 0xC06000;  // in the canvas's BGR order
    canvas.SetBrush(blue);
    // From a sheet position to a pixel in the frame: position 500 with origin 300 at zoom 150
    // gives 300. The position is 64 bits wide, so the product is too.
    const auto at = [zoom](int64_t position, int32_t origin) {
      return static_cast<int32_t>((position - origin) * zoom / 100);
    };
    // The four edges are cut to the frame, so the dash loop below steps over the visible stretch
    // only and not over the whole printed area.
    const int32_t left = std::max(
        0, at(sheet_->Columns().GetAbsolutePosition(breakColumns_.front()), frame.OriginX));
    const int32_t right =
        std::min(frame.Width,
                 at(sheet_->Columns().GetAbsolutePosition(breakColumns_.back()), frame.OriginX));
    const int32_t top =
        std::max(0, at(sheet_->Rows().GetAbsolutePosition(breakRows_.front()), frame.OriginY));
    const int32_t bottom = std::min(
        frame.Height, at(sheet_->Rows().GetAbsolutePosition(breakRows_.back()), frame.OriginY));
    constexpr int32_t kDash = 6, kGap = 4;
    // Draws one axis. Vertical lines run from top to bottom and horizontal ones from left to
    // right, so the lines end at the edges of the printed area.
    const auto lines = [&](const std::vector<int32_t>& breaks, bool columns) {
      for (size_t i = 0; i < breaks.size(); ++i) {
        const bool solid = i == 0 || i + 1 == breaks.size();
        const int32_t p = columns
                              ? at(sheet_->Columns().GetAbsolutePosition(breaks[i]), frame.OriginX)
                              : at(sheet_->Rows().GetAbsolutePosition(breaks[i]), frame.OriginY);
        const int32_t from = columns ? top : left, to = columns ? bottom : right;
        // A solid line steps by its whole length and so takes one pass. A dashed one covers 0 to
        // 6, then 10 to 16, and so on from its start. When the area lies outside the frame, `from`
        // is not below `to` and nothing is drawn.
        for (int32_t a = from; a < to; a += solid ? to - from : kDash + kGap) {
          const int32_t b = solid ? to : std::min(to, a + kDash);
          canvas.FillRect(columns ? core::Rect{p - 1, a, p + 1, b}
                                  : core::Rect{a, p - 1, b, p + 1});
        }
      }
    };
    lines(breakColumns_, true);
    lines(breakRows_, false);
  }
  out = canvas.ToBitmap();
  return true;
}

// The breaks are computed here and kept. DrawCells only reads the stored lists, so a later change
// to the print layout shows once RefreshPageBreaks has run again.
void SheetGridAdapter::SetShowPageBreaks(bool on) {
  showPageBreaks_ = on;
  RefreshPageBreaks();
}

void SheetGridAdapter::RefreshPageBreaks() {
  breakColumns_.clear();
  breakRows_.clear();
  if (!showPageBreaks_) return;
  sheet::SpreadSheetPrintLayout::PageBreaks(*sheet_, breakColumns_, breakRows_);
  // A printed area has both edges on both axes.
  if (breakColumns_.size() < 2 || breakRows_.size() < 2) {
    // Both lists go together even if only one is too short, which DrawCells relies on.
    breakColumns_.clear();
    breakRows_.clear();
  }
}

bool SheetGridAdapter::CellHasData(int32_t column, int32_t row) {
  sheet::SpreadSheetCell* cell = sheet_->GetCell(row, column);
  return cell && !cell->IsEmpty();
}

// Gives the text to put in the editor: a formula as its source, a string unchanged, a plain number
// as its value, and the rest as displayed.
String SheetGridAdapter::EditText(int32_t column, int32_t row) {
  sheet::SpreadSheetCell* cell = sheet_->GetCell(row, column);
  if (!cell || cell->IsEmpty()) return {};
  if (cell->IsFormula() && cell->GetAsFormula()) return cell->GetAsFormula()->AsText();
  if (cell->DataType() == sheet::SpreadSheetCellDataType::cdtString) return cell->GetAsString();
  // A number is edited as its value, not as its format shows it ("5000", not "5,000.00"): a
  // percentage as a percent, dates and times as they show.
  using D = sheet::SpreadSheetCellDataType;
  const D type = cell->DataType();
  if (type == D::cdtFloat || type == D::cdtInteger || type == D::cdtCurrency) {
    const sheet::SpreadSheetCellStyleHandle* style = cell->StyleHandle();
    const sheet::SpreadSheetFormatHandle* format = style ? style->DataFormat() : nullptr;
    // A number without a format counts as a plain number. One with a date or time format falls
    // through to the displayed text at the end.
    if (!format || !format->IsDateTime()) {
      const sheet::SpreadSheetCustomFormatSettings& settings =
          sheet_->SpreadSheet()->GetFormatSettings();
      // Currency is held as a whole number of ten-thousandths: 125000 stands for 12.5.
      const double value = type == D::cdtCurrency  ? double(cell->GetAsCurrency()) / 10000.0
                           : type == D::cdtInteger ? double(cell->GetAsInteger())
                                                   : cell->GetAsFloat();
      // 0.12 under a percent format is edited as "12%", a form that ReadTypedPercent can turn back
      // into 0.12 when SetCellText receives it.
      if (format && format->FormatCode().find(u'%') != String::npos)
        return sheet::FloatToGeneralText(settings, value * 100) + u"%";
      return sheet::FloatToGeneralText(settings, value);
    }
  }
  return cell->DisplayText();
}

// Shows the message itself when it refuses, so a caller needs only the result.
bool SheetGridAdapter::CanEditCell(int32_t column, int32_t row) {
  if (!IsLockedCell(*sheet_, column, row)) return true;
  ShowLockedMessage();
  return false;
}

bool SheetGridAdapter::SetCellText(int32_t column, int32_t row, StringView text) {
  // The formula bar's edits come here without CanEditCell.
  if (IsLockedCell(*sheet_, column, row)) {
    ShowLockedMessage();
    return false;
  }
  if (text.empty()) {
    // Only an existing cell is cleared; emptying an unused place does not create one.
    if (sheet::SpreadSheetCell* cell = sheet_->GetCell(row, column)) cell->Clear();
    FitSheetRowHeight(*sheet_, row);
    return true;
  }
  // The text, the wrapping a broken line needs and the row's new height are one step of
  // the history.
  sheet::SpreadSheetHistory& history = sheet_->SpreadSheet()->History();
  // Every BeginAction needs its EndAction, which is why the work sits in a try block: the catch
  // closes the step before passing the exception on.
  history.BeginAction(&sheet::SpreadSheetHistoryEditCellAction::Create);
  try {
    sheet::SpreadSheetCell* cell = sheet_->CreateCell(row, column);
    // SetText decides the data type from the text. The percent reading below runs only if the
    // result is still a string and the cell is not formatted as text, so "12%" typed into a text
    // cell stays as typed.
    cell->SetText(text);
    // What the workbook's reading keeps as text but a user types as a number: a percentage,
    // with a format that shows it as typed.
    if (cell->DataType() == sheet::SpreadSheetCellDataType::cdtString &&
        !cell->Style().DataFormat().IsText()) {
      const sheet::SpreadSheetCustomFormatSettings& settings =
          sheet_->SpreadSheet()->GetFormatSettings();
      double value = 0;
      String code;
      if (ReadTypedPercent(text, settings, value, code)) {
        cell->SetAsFloat(value);
        cell->Style().DataFormat().SetFormatCode(code);
      }
    }
    // A line broken while typing shows as such: the cell wraps its text.
    if (text.find(u'\n') != StringView::npos && !cell->Style().WordWrap())
      cell->Style().SetWordWrap(true);
    // Comes after the wrapping is set, because the needed height depends on it.
    FitSheetRowHeight(*sheet_, row);
  } catch (...) {
    history.EndAction();
    throw;
  }
  history.EndAction();
  return true;
}

// Leaves a row alone when automatic height is off, when the row has a size of its own, or when it
// is hidden. SetCellText calls it after clearing as well as after typing, so a row can also become
// lower again.
void FitSheetRowHeight(sheet::SpreadSheetTableView& sheet, int32_t row) {
  if (!sheet.SpreadSheet()->OptionsView().CellAutoHeight()) return;
  sheet::SpreadSheetTableItem* item = sheet.Rows().ItemAt(row);
  if (!item || item->IsCustomSize() || !item->Visible()) return;
  const int32_t need = item->CalculateBestFit();
  // The default height is the lower limit. With a default of 20, a need of 18 puts the row back to
  // its default and a need of 34 applies the best fit. Nothing is set when the row is already
  // right.
  if (need <= sheet.Rows().DefaultSize()) {
    if (!item->DefaultSize()) item->SetDefaultSize(true);
  } else if (need != item->Size() || item->DefaultSize()) {
    item->ApplyBestFit();
  }
}

void SheetGridAdapter::SetColumnWidth(int32_t column, int32_t width) {
  // A negative width is taken as 0.
  sheet_->Columns().ItemAt(column)->SetSize(std::max(0, width));
}

void SheetGridAdapter::SetRowHeight(int32_t row, int32_t height) {
  sheet_->Rows().ItemAt(row)->SetSize(std::max(0, height));
}

void SheetGridAdapter::BestFitColumn(int32_t column) {
  sheet_->Columns().ItemAt(column)->ApplyBestFit();
}

void SheetGridAdapter::BestFitRow(int32_t row) {
  sheet_->Rows().ItemAt(row)->ApplyBestFit();
}

// Without `copy` the sheet's own fill works out the new values. With it the source block is
// repeated over the target like tiles.
bool SheetGridAdapter::FillCells(const ui::SheetGridRange& source, const ui::SheetGridRange& target,
                                 bool copy) {
  const sheet::Area s{source.Left, source.Top, source.Right, source.Bottom};
  const sheet::Area t{target.Left, target.Top, target.Right, target.Bottom};
  if (!copy) {
    if (!sheet_->CanFillData()) return false;
    sheet_->FillData(s, t);
    return true;
  }
  const int32_t w = s.Right - s.Left + 1, h = s.Bottom - s.Top + 1;
  // In C++ the remainder of a negative number is negative or zero, and offsets are negative above
  // or left of the source. With a height of 3, offset -1 becomes 2, the last source row.
  const auto wrap = [](int32_t offset, int32_t size) { return ((offset % size) + size) % size; };
  // Cells inside the source are skipped, so it stays unchanged while it is being read. With source
  // rows 4 to 6, row 7 copies row 4 and row 3 copies row 6.
  for (int32_t r = t.Top; r <= t.Bottom; ++r)
    for (int32_t c = t.Left; c <= t.Right; ++c)
      if (r < s.Top || r > s.Bottom || c < s.Left || c > s.Right)
        sheet::CopyCellForFill(*sheet_, s.Top + wrap(r - s.Top, h), s.Left + wrap(c - s.Left, w), r,
                               c);
  return true;
}

// Handles vertical jumps only and leaves the others to the base class. With data in rows 2 to 5
// and 9, going down leads from 2 to 5, from 5 to 9, and from 9 to the last row of the sheet.
ui::SheetGridCell SheetGridAdapter::DataEdge(ui::SheetGridCell from, int dx, int dy) {
  if (dy == 0 || dx != 0) return ISheetGridViewAdapter::DataEdge(from, dx, dy);
  const int32_t column = from.Column, next = from.Row + dy;
  if (next < 0 || next > sheet::kMaxRowIndex) return from;
  if (CellHasData(column, from.Row) && CellHasData(column, next)) {
    int32_t r = next;  // inside a run of data: its last filled cell
    while (r + dy >= 0 && r + dy <= sheet::kMaxRowIndex && CellHasData(column, r + dy)) r += dy;
    return {column, r};
  }
  // Steps from one existing row item to the next instead of through every index, which matters
  // across long empty stretches. Rows that exist but have no data in this column are passed over.
  for (sheet::DynamicListItem* item = sheet_->Rows().FindNearest(next, dy > 0); item;
       item = dy > 0 ? item->NextItem() : item->PrevItem())
    if (CellHasData(column, item->Index())) return {column, item->Index()};
  return {column, dy > 0 ? sheet::kMaxRowIndex : 0};
}

// Rebuilds the sheet's selection from the view's. The first area starts it and the others are
// added as if with Ctrl. The active cell goes in with the last area only; the earlier ones pass -1
// for it. No areas leave the selection empty.
void SheetGridAdapter::SyncSelection(const ui::SheetGridSelection& selection) {
  sheet::SpreadSheetTableViewSelection& s = sheet_->Selection();
  s.BeginUpdate();
  s.Clear();
  for (size_t i = 0; i < selection.Areas.size(); ++i) {
    const ui::SheetGridRange& r = selection.Areas[i];
    const bool last = i + 1 == selection.Areas.size();
    s.Add(sheet::Area{r.Left, r.Top, r.Right, r.Bottom},
          i == 0 ? sheet::SpreadSheetShiftState::None : sheet::SpreadSheetShiftState::Ctrl,
          last ? selection.Active.Row : -1, last ? selection.Active.Column : -1);
  }
  s.EndUpdate();
}

// The result tells the view whether the sheet may have changed, so a copy or a refused command
// gives false. Undo and redo give true without checking whether there was a step to take.
bool SheetGridAdapter::RunCommand(ui::SheetGridCommand command,
                                  const ui::SheetGridSelection& selection) {
  // Has to come first: the clipboard and clear calls below are given no range and work on the
  // sheet's own selection.
  SyncSelection(selection);
  try {
    switch (command) {
      case ui::SheetGridCommand::Copy:
        if (!sheet_->CanCopyToClipboard()) return false;
        sheet_->CopyToClipboard();
        return false;  // nothing changed
      case ui::SheetGridCommand::Cut:
        if (!sheet_->CanCutToClipboard()) return false;
        sheet_->CutToClipboard();
        return true;
      case ui::SheetGridCommand::Paste:
        if (!sheet_->CanPasteFromClipboard()) return false;
        sheet_->PasteFromClipboard();
        return true;
      case ui::SheetGridCommand::Undo:
        sheet_->SpreadSheet()->History().Undo();
        return true;
      case ui::SheetGridCommand::Redo:
        sheet_->SpreadSheet()->History().Redo();
        return true;
      case ui::SheetGridCommand::Clear:
        if (IsLockedSelection(*sheet_, selection)) {
          ShowLockedMessage();
          return false;
        }
        sheet_->ClearCellValues();
        return true;
    }
  } catch (const core::Exception& e) {
    // After the message control reaches the final return, so a command that failed partway is
    // still reported as a possible change.
    platform::ui::ShowMessage(e.Message());
  }
  return true;
}

String SheetGridAdapter::CellHint(int32_t column, int32_t row) {
  sheet::SpreadSheetCommentContainer* comment =
      sheet_->Containers().FindCommentContainer(row, column);
  return comment ? comment->CustomTextBox().TextAsString() : String();
}

// True means that the cell has a link, even if following it failed and only the message was shown.
bool SheetGridAdapter::FollowLink(int32_t column, int32_t row) {
  sheet::SpreadSheetHyperlink* link = sheet_->Hyperlinks().FindItem(row, column);
  if (!link) return false;
  try {
    link->Execute();
  } catch (const core::Exception& e) {
    platform::ui::ShowMessage(e.Message());
  }
  return true;
}

// Goes from the highest index down, so the object painted last wins where several overlap. The
// right and bottom edges do not belong to an object. The result is an index into the containers,
// or -1.
int32_t SheetGridAdapter::ObjectAt(int32_t x, int32_t y) {
  sheet::SpreadSheetContainers& containers = sheet_->Containers();
  for (int32_t i = containers.Count() - 1; i >= 0; --i) {
    sheet::SpreadSheetContainer& c = *containers.Items(i);
    if (!c.Visible()) continue;
    const core::Rect b = c.Calculator().CalculateBounds();
    if (x >= b.Left && x < b.Right && y >= b.Top && y < b.Bottom) return i;
  }
  return -1;
}

bool SheetGridAdapter::GetObjectBounds(int32_t object, ui::Rect& bounds) {
  sheet::SpreadSheetContainers& containers = sheet_->Containers();
  if (object < 0 || object >= containers.Count() || !containers.Items(object)->Visible())
    return false;
  const core::Rect b = containers.Items(object)->Calculator().CalculateBounds();
  // The sheet keeps edges while the view wants a size: edges 10, 20, 110, 60 become position 10,
  // 20 and size 100 by 40. SetObjectBounds turns this back.
  bounds = {b.Left, b.Top, b.Width(), b.Height()};
  return true;
}

// An index out of range, an empty size, editing switched off or a missing permission gives false
// without a message. Only an error during the change itself is shown.
bool SheetGridAdapter::SetObjectBounds(int32_t object, const ui::Rect& bounds) {
  sheet::SpreadSheetContainers& containers = sheet_->Containers();
  if (object < 0 || object >= containers.Count() || bounds.Width <= 0 || bounds.Height <= 0 ||
      !sheet_->SpreadSheet()->OptionsBehavior().Editing ||
      !sheet_->OptionsProtection().ActualPermission(
          sheet::SpreadSheetSheetPermission::AllowEditContainers))
    return false;
  // The container's change bracket records its state before, as one step of the history.
  sheet::SpreadSheetContainer& c = *containers.Items(object);
  c.BeginChanging();
  try {
    c.Calculator().UpdateAnchors(core::Rect{bounds.Left, bounds.Top, bounds.Left + bounds.Width,
                                            bounds.Top + bounds.Height});
  } catch (const core::Exception& e) {
    // The bracket is closed before the message opens, so the container is not left in its changing
    // state while the dialog is up.
    c.EndChanging();
    platform::ui::ShowMessage(e.Message());
    return false;
  }
  c.EndChanging();
  return true;
}

bool SheetGridAdapter::MoveCells(const ui::SheetGridRange& source, ui::SheetGridCell target) {
  if (!sheet_->SpreadSheet()->OptionsBehavior().DragMoving) return false;
  try {
    sheet::SpreadSheetTableViewMoveCellsModificationHelper move(sheet_);
    // The target point holds the column first and the row second.
    move.Process(sheet::Area{source.Left, source.Top, source.Right, source.Bottom},
                 core::Point{target.Column, target.Row});
  } catch (const core::Exception& e) {
    platform::ui::ShowMessage(e.Message());
    return false;
  }
  return true;
}

// Scans for words that look like references and does not parse the formula. In "=SUM(A1:B2)+C3*2"
// it passes over SUM as a call and 2 as a number, and returns A1:B2 and C3 in that order. A
// reference that occurs twice is returned twice.
std::vector<ui::SheetGridRange> SheetGridAdapter::FormulaReferences(StringView text) {
  std::vector<ui::SheetGridRange> out;
  // The colon, the exclamation mark and the apostrophe count as part of a word, so an area or a
  // reference with a sheet name stays in one piece and is judged as a whole.
  const auto word = [](char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ||
           c == u'$' || c == u'_' || c == u'.' || c == u':' || c == u'!' || c == u'\'';
  };
  // A text that does not start with "=" begins at its end, so the loop is not entered and the
  // result is empty.
  size_t i = text.empty() || text[0] != u'=' ? text.size() : 1;
  while (i < text.size()) {
    if (text[i] == u'"') {  // a text constant
      // An unclosed quote, common while typing, takes the rest of the text. A doubled quote inside
      // a constant reads as two constants side by side, which skips the same characters.
      const size_t end = text.find(u'"', i + 1);
      i = end == StringView::npos ? text.size() : end + 1;
      continue;
    }
    if (!word(text[i])) {
      ++i;
      continue;
    }
    size_t j = i;
    while (j < text.size() && word(text[j])) ++j;
    const StringView token = text.substr(i, j - i);
    // A name right before a bracket is a function. Without this LOG10( would pass for column LOG,
    // row 10.
    const bool call = j < text.size() && text[j] == u'(';
    // Moved on before the tests below, since their `continue` would otherwise meet the same word
    // again without end.
    i = j;
    // Outside an area (A:A, 2:3) a reference has a column and then a row: a number or a
    // name alone is none.
    const bool area = token.find(u':') != StringView::npos;
    const bool digits = token.find_first_of(u"0123456789") != StringView::npos;
    const bool leadingDigit = token[0] >= u'0' && token[0] <= u'9';
    sheet::Area a;
    if (call || (!area && (leadingDigit || !digits)) || token.find(u'!') != StringView::npos ||
        token.find(u'\'') != StringView::npos || !sheet::TryStrToArea(token, false, a))
      continue;
    // Cuts an area that reaches beyond the sheet to its last column and row. One that starts
    // beyond them then has its left past its right, or its top past its bottom, and is dropped by
    // the next test.
    a.Right = std::min(a.Right, sheet::kMaxColumnIndex);
    a.Bottom = std::min(a.Bottom, sheet::kMaxRowIndex);
    if (a.Left < 0 || a.Top < 0 || a.Left > a.Right || a.Top > a.Bottom) continue;
    out.push_back({a.Left, a.Top, a.Right, a.Bottom});
  }
  return out;
}

ui::SheetGridCell SheetGridAdapter::LastUsedCell() {
  const sheet::Area d = sheet_->Dimensions();
  // This is the corner of the used area, so the cell itself may be empty.
  return {d.Right, d.Bottom};
}

}  // namespace qv::sheet
