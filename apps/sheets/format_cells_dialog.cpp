// The Format Cells dialog: its pages filled from the active cell's style, and the user's
// changes given to every style that governs the selected areas.
#include "apps/sheets/format_cells_dialog.h"

#include <algorithm>
#include <utility>

#include "platform/fonts/font_families.h"
#include "platform/ui/common_dialogs.h"
#include "spreadsheet/grid/sheet_grid_adapter.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/cell_style_helper.h"
#include "spreadsheet/model/default_cell_style.h"
#include "spreadsheet/model/history.h"
#include "spreadsheet/model/table_items.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/styles/cell_style.h"
#include "spreadsheet/styles/cell_style_handles.h"
#include "spreadsheet/styles/style_handles.h"
#include "spreadsheet/values/spreadsheet_number_format.h"

namespace qv::apps::sheets {

namespace ui = platform::ui;
using core::String;

namespace {

// The presenter sits in a function-local static, so it is created empty on first use. While it is
// empty, Execute shows the real window.
FormatCellsDialogPresenter& FormatCellsPresenter() {
  static FormatCellsDialogPresenter presenter;
  return presenter;
}

// The number formats offered by name; any other code is typed.
const std::pair<const char16_t*, const char16_t*> kFormatCellsNumberCategories[] = {
    {u"General", u"General"},
    {u"Number", u"0"},
    {u"Number, 2 decimals", u"0.00"},
    {u"Thousands", u"#,##0"},
    {u"Thousands, 2 decimals", u"#,##0.00"},
    {u"Percent", u"0%"},
    {u"Percent, 2 decimals", u"0.00%"},
    {u"Scientific", u"0.00E+00"},
    {u"Fraction", u"# ?/?"},
    {u"Date", u"m/d/yyyy"},
    {u"Long date", u"d mmmm yyyy"},
    {u"Time", u"h:mm"},
    {u"Time with seconds", u"h:mm:ss"},
    {u"Date and time", u"m/d/yyyy h:mm"},
    {u"Text", u"@"},
};
// The constructor adds this item after the named formats, and UpdateSample finds it as the last
// item of the list. A category added after it would be shown for typed codes instead.
constexpr char16_t kFormatCellsCustomCategory[] = u"Custom";

using SheetBorderStyle = sheet::SpreadSheetCellBorderStyle;
// The line styles in the order a user looks for them ("None" removes the line).
const std::pair<const char16_t*, SheetBorderStyle> kFormatCellsBorderStyles[] = {
    {u"None", SheetBorderStyle::sscbsDefault},
    {u"Thin", SheetBorderStyle::sscbsThin},
    {u"Medium", SheetBorderStyle::sscbsMedium},
    {u"Thick", SheetBorderStyle::sscbsThick},
    {u"Double", SheetBorderStyle::sscbsDouble},
    {u"Hair", SheetBorderStyle::sscbsHair},
    {u"Dotted", SheetBorderStyle::sscbsDotted},
    {u"Dashed", SheetBorderStyle::sscbsDashed},
    {u"Dash dot", SheetBorderStyle::sscbsDashDot},
    {u"Dash dot dot", SheetBorderStyle::sscbsDashDotDot},
    {u"Medium dashed", SheetBorderStyle::sscbsMediumDashed},
    {u"Medium dash dot", SheetBorderStyle::sscbsMediumDashDot},
    {u"Medium dash dot dot", SheetBorderStyle::sscbsMediumDashDotDot},
    {u"Slanted dash dot", SheetBorderStyle::sscbsSlantedDashDot},
};
// Indexed by the dialog's line number (kLeft, kTop, kRight, kBottom, kInsideHorizontal,
// kInsideVertical). "Inside across" is the horizontal line between rows, "Inside down" the
// vertical one between columns.
const char16_t* const kFormatCellsLineCaptions[] = {u"Left:",   u"Top:",           u"Right:",
                                                    u"Bottom:", u"Inside across:", u"Inside down:"};

// The position of a caption is the numeric value of the alignment: the constructor selects
// int(AlignHorz()) and Apply casts the item index back to SpreadSheetDataAlignHorz. Reordering or
// inserting captions would store a different alignment from the one shown.
const char16_t* const kFormatCellsHorizontal[] = {u"General", u"Left",    u"Center",     u"Right",
                                                  u"Fill",    u"Justify", u"Distributed"};
// Tied to SpreadSheetDataAlignVert by position, in the same way as the horizontal captions.
const char16_t* const kFormatCellsVertical[] = {u"Top", u"Center", u"Bottom", u"Justify",
                                                u"Distributed"};

// Swaps the first and third colour bytes and keeps the middle one, dropping anything above 24
// bits: 0x112233 becomes 0x332211. Sheet colours hold red in the low byte, while the label's text
// colour takes it in the high one.
uint32_t FormatCellsRgb(uint32_t bgr) {
  return ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
}

// clDefault and clNone are markers for "no colour of its own". They must not reach a swatch or be
// taken as a colour the user chose.
bool FormatCellsIsColor(sheet::Color c) {
  return c != sheet::clDefault && c != sheet::clNone;
}

// The style a side of a cell at (row, column) of `a` gets: the outline's choice on the
// area's edge, the inner line's inside it (a row's or column's style, -1, lies inside).
int FormatCellsSideStyle(const std::array<int, FormFormatCells::kBorderLineCount>& lines,
                         sheet::Border side, int32_t row, int32_t column, const core::Rect& a) {
  using F = FormFormatCells;
  // For an area of rows 1 to 3 and columns 2 to 4, the cell at row 1, column 2 gets lines[kLeft]
  // and lines[kTop] on its outer sides, and the inner lines on its right and bottom. In an area of
  // one cell all four sides are edges, so the inner lines are not used. A result of -1 tells Apply
  // to leave the side as it is.
  switch (side) {
    case sheet::Border::bLeft:
      return column >= 0 && column == a.Left ? lines[F::kLeft] : lines[F::kInsideVertical];
    case sheet::Border::bRight:
      return column >= 0 && column == a.Right ? lines[F::kRight] : lines[F::kInsideVertical];
    case sheet::Border::bTop:
      return row >= 0 && row == a.Top ? lines[F::kTop] : lines[F::kInsideHorizontal];
    case sheet::Border::bBottom:
      return row >= 0 && row == a.Bottom ? lines[F::kBottom] : lines[F::kInsideHorizontal];
  }
  // Reached only for a value that is none of the four sides; -1 leaves such a side unchanged.
  return -1;
}

}  // namespace

// Swaps in a function that answers the dialog in place of the window. The previous one is returned
// so that the caller can put it back; passing an empty presenter restores the real window.
FormatCellsDialogPresenter SetFormatCellsDialogPresenter(FormatCellsDialogPresenter presenter) {
  FormatCellsDialogPresenter previous = std::move(FormatCellsPresenter());
  FormatCellsPresenter() = std::move(presenter);
  return previous;
}

// Fills each page from the focused cell's style and records the same values in shown_. Apply later
// compares the controls with shown_ to find what the user changed, so a control and its shown_
// field must start out equal, or an untouched setting would be written to the whole selection. The
// sheet is kept by reference and must outlive the dialog.
FormFormatCells::FormFormatCells(sheet::SpreadSheetTableView& sheet)
    : Bold(u"Bold"),
      Italic(u"Italic"),
      Underline(u"Underline"),
      StrikeOut(u"Strikethrough"),
      FontColorButton(u"Color..."),
      NoFill(u"No fill"),
      FillColorButton(u"Color..."),
      BorderNone(u"None"),
      BorderOutline(u"Outline"),
      BorderInside(u"Inside"),
      BorderColorButton(u"Color..."),
      WrapText(u"Wrap text"),
      ShrinkToFit(u"Shrink to fit"),
      Locked(u"Locked"),
      Hidden(u"Hidden (formulas)"),
      BtnOK(u"OK"),
      BtnCancel(u"Cancel"),
      sheet_(sheet) {
  SetCaption(u"Format Cells");
  SetDialogBorder();
  PageList.SetCaption(u"Format");
  PageList.SetItems({u"Number", u"Font", u"Fill", u"Border", u"Alignment", u"Protection"});
  ui::PlaceControl(PageList, *this, 10, 10, 120, 200);
  ui::PlaceControl(Pages, *this, 140, 10, 400, 260);
  for (ui::Container* page :
       {&NumberPage, &FontPage, &FillPage, &BorderPage, &AlignmentPage, &ProtectionPage})
    Pages.AddPage(*page);
  // The list's item index is used directly as the page index, so the captions in PageList and the
  // order of the AddPage calls must stay the same.
  PageList.OnClick = [this] { Pages.SetActivePageIndex(PageList.ItemIndex()); };
  PageList.SetItemIndex(0);
  Pages.SetActivePageIndex(0);

  // What the active cell has.
  const int32_t row = sheet.Selection().FocusedRow(), column = sheet.Selection().FocusedColumn();
  const sheet::SpreadSheetCellStyleHandle* style = sheet.GetCellStyleHandle(row, column);
  // A position without a style handle is shown with the workbook's default style, so the code
  // below can rely on style being set.
  if (!style) style = sheet.SpreadSheet()->DefaultCellStyle().Handle();

  // Number.
  ui::AddCaption(labels_, NumberPage, u"Category:", 0, 0, 100);
  ui::PlaceControl(NumberCategory, NumberPage, 110, 0, 280);
  for (const auto& [caption, code] : kFormatCellsNumberCategories)
    NumberCategory.AddItem(caption, code);
  NumberCategory.AddItem(kFormatCellsCustomCategory, u"");
  ui::AddCaption(labels_, NumberPage, u"Format code:", 0, 34, 100);
  ui::PlaceControl(FormatCode, NumberPage, 110, 34, 280);
  ui::AddCaption(labels_, NumberPage, u"Sample:", 0, 68, 100);
  ui::PlaceControl(Sample, NumberPage, 110, 68, 280);
  shown_.FormatCode = style->DataFormat() ? style->DataFormat()->FormatCode() : u"General";
  // Any spelling of "General" is brought to the one in the category list. The exact comparisons in
  // UpdateSample and Apply then find the category and see no change.
  if (core::AsciiEqualsIgnoreCase(shown_.FormatCode, u"General")) shown_.FormatCode = u"General";
  FormatCode.SetText(shown_.FormatCode);
  NumberCategory.OnChange = [this] {
    // UpdateSample selects a category itself. Without this check that selection could write the
    // category's code back into the edit and start another update.
    if (followingCode_) return;  // the category the typed code belongs to, being shown
    const int i = NumberCategory.ItemIndex();
    // An item that carries no code leaves the typed text alone.
    if (i >= 0 && !NumberCategory.ItemCode(i).empty())
      FormatCode.SetText(NumberCategory.ItemCode(i));
    UpdateSample();
  };
  // The sample follows the code as it is typed.
  FormatCode.OnChange = [this] { UpdateSample(); };
  FormatCode.OnReturn = [this] { UpdateSample(); };
  // Run once by hand so that the category and the sample match the cell's code before the user
  // touches anything.
  UpdateSample();

  // Font.
  const sheet::SpreadSheetFontHandle* font = style->Font();
  ui::AddCaption(labels_, FontPage, u"Font:", 0, 0, 80);
  ui::PlaceControl(FontName, FontPage, 90, 0, 220);
  FontName.SetSorted(true);
  shown_.FontName = font ? font->Name : String(u"Calibri");
  for (const String& family : platform::fonts::InstalledFontFamilies())
    FontName.AddItem(family, family);
  // A font the workbook uses may not be installed here. Adding its name keeps it selectable, so
  // the box shows the real name and Apply does not take it for a change.
  if (FontName.IndexOfCode(shown_.FontName) < 0) FontName.AddItem(shown_.FontName, shown_.FontName);
  // The index is looked up only after the last name is in, because the list is sorted and an added
  // name can shift the others.
  FontName.SetItemIndex(FontName.IndexOfCode(shown_.FontName));
  ui::AddCaption(labels_, FontPage, u"Size:", 0, 34, 80);
  ui::PlaceControl(FontSize, FontPage, 90, 34, 80);
  FontSize.SetRange(1, 409);
  shown_.FontSize = font ? font->Size : 11;
  FontSize.SetValue(shown_.FontSize);
  const sheet::FontStyles styles = font ? font->Style : 0;
  shown_.Bold = sheet::HasStyle(styles, sheet::FontStyle::fsBold);
  shown_.Italic = sheet::HasStyle(styles, sheet::FontStyle::fsItalic);
  shown_.Underline = sheet::HasStyle(styles, sheet::FontStyle::fsUnderline);
  shown_.StrikeOut = sheet::HasStyle(styles, sheet::FontStyle::fsStrikeOut);
  int y = 68;
  // The four boxes are 28 apart starting at 68, which leaves y at 180 for the colour row below.
  for (auto [box, on] :
       {std::pair{&Bold, shown_.Bold}, std::pair{&Italic, shown_.Italic},
        std::pair{&Underline, shown_.Underline}, std::pair{&StrikeOut, shown_.StrikeOut}}) {
    ui::PlaceControl(*box, FontPage, 90, y, 200);
    box->SetChecked(on);
    y += 28;
  }
  ui::AddCaption(labels_, FontPage, u"Color:", 0, y, 80);
  ui::PlaceControl(FontColorButton, FontPage, 90, y, 90);
  ui::PlaceControl(FontColorSwatch, FontPage, 190, y, 60);
  // A font without a colour of its own is shown as 0, black. FontColor starts with the same value,
  // so such a font keeps its default colour while the value stays 0.
  shown_.FontColor = font && FormatCellsIsColor(font->Color) ? font->Color : 0;
  FontColor = shown_.FontColor;
  ShowColor(FontColorSwatch, FontColor);
  // PickColor writes into the FontColor member, and Apply compares that member with
  // shown_.FontColor. The swatch is only a display.
  FontColorButton.OnClick = [this] { PickColor(FontColor, FontColorSwatch); };

  // Fill.
  const sheet::SpreadSheetBrushHandle* brush = style->Brush();
  // A missing brush and a brush without a real background colour both count as no fill. The colour
  // then starts at white, which is not applied while "No fill" stays checked.
  shown_.NoFill = !brush || !FormatCellsIsColor(brush->BackgroundColor);
  shown_.FillColor = shown_.NoFill ? 0xFFFFFF : brush->BackgroundColor;
  FillColor = shown_.FillColor;
  ui::PlaceControl(NoFill, FillPage, 0, 0, 200);
  NoFill.SetChecked(shown_.NoFill);
  ui::AddCaption(labels_, FillPage, u"Background:", 0, 34, 90);
  ui::PlaceControl(FillColorButton, FillPage, 100, 34, 90);
  ui::PlaceControl(FillColorSwatch, FillPage, 200, 34, 60);
  ShowColor(FillColorSwatch, FillColor);
  FillColorButton.OnClick = [this] {
    // Choosing a colour means the user wants a fill, so the check goes. A cancelled colour dialog
    // leaves it as it was.
    if (PickColor(FillColor, FillColorSwatch)) NoFill.SetChecked(false);
  };

  // Border: the outline shows the active cell's sides; the inner lines start blank (as
  // they are) since a single cell shows none.
  const sheet::SpreadSheetBordersHandle* borders = style->Borders();
  for (int line = 0; line < kBorderLineCount; ++line) {
    ui::ComboBox& box = BorderStyles[size_t(line)];
    ui::AddCaption(labels_, BorderPage, kFormatCellsLineCaptions[line], 0, line * 30, 100);
    ui::PlaceControl(box, BorderPage, 110, line * 30, 170);
    for (const auto& [caption, s] : kFormatCellsBorderStyles)
      box.AddItem(caption, core::IntToStr(int(s)));
    // -1 leaves the box blank, which means "keep what each cell has". That differs from "None",
    // which removes the line.
    int shownStyle = -1;
    // The four outline lines come first and their numbers also index the style's border sides. The
    // dialog's line order therefore has to follow sheet::Border for these four.
    if (line < kInsideHorizontal)
      shownStyle = borders ? int(borders->BorderStyle[line]) : int(SheetBorderStyle::sscbsDefault);
    SetBorderStyle(box, shownStyle);
    // Read back from the box instead of taken from shownStyle. A style the list does not offer, or
    // sscbsNone turned into "None", is then recorded as the box reports it and does not look like
    // a change.
    shown_.BorderStyles[size_t(line)] = BorderStyleOf(box);
  }
  shown_.BorderColor = 0;
  // The dialog has one colour for all lines, so the first side that has both a line and a real
  // colour supplies it. With no such side it stays 0, black.
  for (int side = 0; borders && side < sheet::kBorderCount; ++side)
    if (FormatCellsIsColor(borders->BorderColor[side]) &&
        borders->BorderStyle[side] != SheetBorderStyle::sscbsDefault) {
      shown_.BorderColor = borders->BorderColor[side];
      break;
    }
  BorderColor = shown_.BorderColor;
  // Places the presets just under the line boxes: six lines of 30 plus 4 give 184.
  const int presetY = kBorderLineCount * 30 + 4;
  ui::PlaceControl(BorderNone, BorderPage, 0, presetY, 80, 26);
  ui::PlaceControl(BorderOutline, BorderPage, 90, presetY, 80, 26);
  ui::PlaceControl(BorderInside, BorderPage, 180, presetY, 80, 26);
  ui::PlaceControl(BorderColorButton, BorderPage, 290, 0, 90, 26);
  ui::PlaceControl(BorderColorSwatch, BorderPage, 290, 30, 60);
  ShowColor(BorderColorSwatch, BorderColor);
  BorderColorButton.OnClick = [this] { PickColor(BorderColor, BorderColorSwatch); };
  // The presets only set the boxes; the cells change in Apply. The button handlers run after the
  // constructor has returned, so they capture this lambda by copy, not by reference.
  const auto preset = [this](std::initializer_list<int> lines, SheetBorderStyle s) {
    for (int line : lines) SetBorderStyle(BorderStyles[size_t(line)], int(s));
  };
  // Selects "None" instead of blanking the boxes. For the inner lines, which start blank, this
  // counts as a change and removes them from the selection.
  BorderNone.OnClick = [preset] {
    preset({kLeft, kTop, kRight, kBottom, kInsideHorizontal, kInsideVertical},
           SheetBorderStyle::sscbsDefault);
  };
  // Touches only the four outer boxes, so whatever was chosen for the inner lines stays.
  BorderOutline.OnClick = [preset] {
    preset({kLeft, kTop, kRight, kBottom}, SheetBorderStyle::sscbsThin);
  };
  BorderInside.OnClick = [preset] {
    preset({kInsideHorizontal, kInsideVertical}, SheetBorderStyle::sscbsThin);
  };

  // Alignment.
  ui::AddCaption(labels_, AlignmentPage, u"Horizontal:", 0, 0, 90);
  ui::PlaceControl(Horizontal, AlignmentPage, 100, 0, 180);
  for (int i = 0; i < int(std::size(kFormatCellsHorizontal)); ++i)
    Horizontal.AddItem(kFormatCellsHorizontal[i], core::IntToStr(i));
  // The enum value serves as the item index, as the caption table requires.
  shown_.Horizontal = int(style->AlignHorz());
  Horizontal.SetItemIndex(shown_.Horizontal);
  ui::AddCaption(labels_, AlignmentPage, u"Indent:", 0, 34, 90);
  ui::PlaceControl(Indent, AlignmentPage, 100, 34, 80);
  Indent.SetRange(0, 250);
  shown_.Indent = style->AlignHorzIndent();
  Indent.SetValue(shown_.Indent);
  ui::AddCaption(labels_, AlignmentPage, u"Vertical:", 0, 68, 90);
  ui::PlaceControl(Vertical, AlignmentPage, 100, 68, 180);
  for (int i = 0; i < int(std::size(kFormatCellsVertical)); ++i)
    Vertical.AddItem(kFormatCellsVertical[i], core::IntToStr(i));
  shown_.Vertical = int(style->AlignVert());
  Vertical.SetItemIndex(shown_.Vertical);
  // Wrapping, shrinking, locking and hiding are separate bits of one state set, so each gets its
  // own check box and is compared on its own in Apply.
  shown_.WrapText = sheet::HasState(style->States(), sheet::SpreadSheetCellState::csWordWrap);
  shown_.ShrinkToFit = sheet::HasState(style->States(), sheet::SpreadSheetCellState::csShrinkToFit);
  ui::PlaceControl(WrapText, AlignmentPage, 100, 102, 200);
  WrapText.SetChecked(shown_.WrapText);
  ui::PlaceControl(ShrinkToFit, AlignmentPage, 100, 130, 200);
  ShrinkToFit.SetChecked(shown_.ShrinkToFit);

  // Protection.
  shown_.Locked = sheet::HasState(style->States(), sheet::SpreadSheetCellState::csLocked);
  shown_.Hidden = sheet::HasState(style->States(), sheet::SpreadSheetCellState::csHidden);
  ui::PlaceControl(Locked, ProtectionPage, 0, 0, 240);
  Locked.SetChecked(shown_.Locked);
  ui::PlaceControl(Hidden, ProtectionPage, 0, 28, 240);
  Hidden.SetChecked(shown_.Hidden);
  ui::AddCaption(labels_, ProtectionPage,
                 u"Locking and hiding take effect once the sheet is protected.", 0, 64, 390);

  ui::PlaceControl(BtnOK, *this, 370, 282, 80, 26);
  ui::PlaceControl(BtnCancel, *this, 460, 282, 80, 26);
  SizeToContent();
  SetDefaultButton(&BtnOK);
  // OK only closes the dialog with a result. The sheet is unchanged until Apply is called with the
  // areas to format.
  BtnOK.OnClick = [this] { SetModalResult(ui::ModalResult::OK); };
  BtnCancel.OnClick = [this] { SetModalResult(ui::ModalResult::Cancel); };
}

FormFormatCells::~FormFormatCells() = default;

// With a presenter set, its return value is the dialog's result and no window is shown. The
// presenter receives the dialog itself, so it can set the public controls just as a user would.
int FormFormatCells::Execute() {
  if (const FormatCellsDialogPresenter& p = FormatCellsPresenter()) return p(*this);
  CenterOnScreenOfCursor();
  return ShowModal();
}

// Returns the style's number, kept as text in the item's code, or -1 for a blank box or a code
// that is not a number.
int FormFormatCells::BorderStyleOf(const ui::ComboBox& box) {
  const int i = box.ItemIndex();
  return i < 0 ? -1 : core::StrToIntDef(box.ItemCode(i), -1);
}

// The list offers the absence of a line once, under sscbsDefault, so sscbsNone is mapped to it. A
// negative style blanks the box.
void FormFormatCells::SetBorderStyle(ui::ComboBox& box, int style) {
  if (style == int(SheetBorderStyle::sscbsNone)) style = int(SheetBorderStyle::sscbsDefault);
  box.SetItemIndex(style < 0 ? -1 : box.IndexOfCode(core::IntToStr(style)));
}

// Keeps the category in step with the code and formats the active cell's value with it. It runs on
// each change of the text, so it has to cope with half-typed codes.
void FormFormatCells::UpdateSample() {
  const String code = FormatCode.Text();
  int category = NumberCategory.IndexOfCode(code);
  // A code that matches no listed format, such as "0.000", is shown under the last item.
  if (category < 0) category = NumberCategory.Count() - 1;  // Custom
  // The flag is up only around the selection, so that the category's OnChange can tell this
  // selection from the user's.
  followingCode_ = true;
  NumberCategory.SetItemIndex(category);
  followingCode_ = false;
  sheet::SpreadSheetCell* cell =
      sheet_.GetCell(sheet_.Selection().FocusedRow(), sheet_.Selection().FocusedColumn());
  // An empty cell has no value to format. The category has already been updated by then, so only
  // the sample goes blank.
  if (!cell || cell->IsEmpty()) {
    Sample.SetText(u"");
    return;
  }
  sheet::SpreadSheetNumberFormatResult result;
  try {
    // The format is built from the typed code each time and given the cell's own value and type,
    // with the workbook's format settings. A cell holding 0.5 shows "50%" for the code "0%".
    sheet::SpreadSheetNumberFormat(code).Format(cell->GetAsVariant(), cell->DataType(), result,
                                                sheet_.SpreadSheet()->GetFormatSettings());
  } catch (const std::exception&) {
    result.Text.clear();  // a code still being typed may not read yet
  }
  Sample.SetText(result.Text);
}

void FormFormatCells::ShowColor(ui::Label& swatch, uint32_t color) {
  // The swatch is a label with three black squares (U+25A0), so its text colour is what shows the
  // chosen colour.
  swatch.SetText(u"\u25A0\u25A0\u25A0");
  swatch.SetTextColor(FormatCellsRgb(color));
}

// Starts the colour dialog at the current colour. Cancelling returns false with both the colour
// and the swatch untouched; otherwise the low 24 bits, the three colour bytes, are kept.
bool FormFormatCells::PickColor(uint32_t& color, ui::Label& swatch) {
  ui::ColorDialogRequest request;
  request.Color = color;
  if (!ui::ExecuteColorDialog(request)) return false;
  color = request.Color & 0xFFFFFF;
  ShowColor(swatch, color);
  return true;
}

// Compares each control with shown_ and writes only the differences to the styles of the areas. If
// the active cell is bold and the user only changes the size, cells that are not bold stay that
// way. Areas are rectangles of cell indexes with Left and Right as columns, Top and Bottom as
// rows, both ends included. An exception is passed on after the sheet update and the history
// action are closed.
void FormFormatCells::Apply(const std::vector<core::Rect>& areas) {
  // What the user changed; the rest stays as each style has it.
  const String code = FormatCode.Text();
  const bool codeChanged = code != shown_.FormatCode;
  // With no font selected the name falls back to the shown one, so it counts as unchanged.
  const String fontName =
      FontName.ItemIndex() >= 0 ? FontName.ItemCode(FontName.ItemIndex()) : shown_.FontName;
  const bool nameChanged = fontName != shown_.FontName;
  const bool sizeChanged = FontSize.Value() != shown_.FontSize;
  // Each font style has three states: -1 leaves it alone, 0 turns it off, 1 turns it on. Clearing
  // Bold on a bold active cell gives 0 for bold and -1 for the other three.
  const std::pair<sheet::FontStyle, int> fontStyles[] = {
      {sheet::FontStyle::fsBold, Bold.Checked() != shown_.Bold ? int(Bold.Checked()) : -1},
      {sheet::FontStyle::fsItalic, Italic.Checked() != shown_.Italic ? int(Italic.Checked()) : -1},
      {sheet::FontStyle::fsUnderline,
       Underline.Checked() != shown_.Underline ? int(Underline.Checked()) : -1},
      {sheet::FontStyle::fsStrikeOut,
       StrikeOut.Checked() != shown_.StrikeOut ? int(StrikeOut.Checked()) : -1}};
  const bool fontColorChanged = FontColor != shown_.FontColor;
  // A different colour counts only while "No fill" is unchecked.
  const bool fillChanged =
      NoFill.Checked() != shown_.NoFill || (!NoFill.Checked() && FillColor != shown_.FillColor);
  std::array<int, kBorderLineCount> lines{};
  // A new colour alone is enough to touch the borders, even when no line style has changed.
  bool bordersChanged = BorderColor != shown_.BorderColor;
  for (int line = 0; line < kBorderLineCount; ++line) {
    // A box that is still blank gives -1 here, so its line is left alone even when the colour
    // changed.
    const int s = BorderStyleOf(BorderStyles[size_t(line)]);
    // An unchanged line is left alone, unless the colour changed and it has a style.
    lines[size_t(line)] =
        s != shown_.BorderStyles[size_t(line)] || (BorderColor != shown_.BorderColor) ? s : -1;
    if (s != shown_.BorderStyles[size_t(line)]) bordersChanged = true;
  }
  const int horizontal = Horizontal.ItemIndex(), vertical = Vertical.ItemIndex();
  // An index of -1 means nothing is selected; it must not be cast to an alignment.
  const bool horzChanged = horizontal >= 0 && horizontal != shown_.Horizontal;
  const bool vertChanged = vertical >= 0 && vertical != shown_.Vertical;
  const bool indentChanged = Indent.Value() != shown_.Indent;
  const bool wrapChanged = WrapText.Checked() != shown_.WrapText;
  const bool shrinkChanged = ShrinkToFit.Checked() != shown_.ShrinkToFit;
  const bool lockedChanged = Locked.Checked() != shown_.Locked;
  const bool hiddenChanged = Hidden.Checked() != shown_.Hidden;

  const sheet::Color borderColor = BorderColor;
  // Changes one style in place. The helper below calls it with the position the style governs and
  // the area being processed; the row or column is -1 where the style belongs to a whole column or
  // row.
  const auto apply = [&](sheet::SpreadSheetCellStyle& style, int32_t row, int32_t column,
                         const core::Rect& area) {
    style.BeginUpdate();
    if (codeChanged) style.DataFormat().SetFormatCode(code);
    sheet::SpreadSheetCellFont& f = style.Font();
    if (nameChanged) f.SetName(fontName);
    if (sizeChanged) f.SetSize(FontSize.Value());
    // Starts from this style's own flags, so turning bold on in an italic cell gives bold italic.
    // SetStyle is called only if the result differs.
    sheet::FontStyles fs = f.Style();
    for (const auto& [bit, on] : fontStyles)
      if (on >= 0) fs = sheet::WithStyle(fs, bit, on != 0);
    if (fs != f.Style()) f.SetStyle(fs);
    if (fontColorChanged) f.SetColor(FontColor);
    if (fillChanged) {
      if (NoFill.Checked()) {
        // clDefault is what the constructor reads back as "No fill".
        style.Brush().SetBackgroundColor(sheet::clDefault);
      } else {
        // A cell may have had a pattern; the chosen colour is applied as a solid fill.
        style.Brush().SetStyle(sheet::SpreadSheetCellFillStyle::sscfsSolid);
        style.Brush().SetBackgroundColor(FillColor);
      }
    }
    if (bordersChanged)
      for (int side = 0; side < sheet::kBorderCount; ++side) {
        // The choice depends on where the cell lies in its own area, so with several areas each
        // one gets its own outline.
        const int s = FormatCellsSideStyle(lines, sheet::Border(side), row, column, area);
        if (s < 0) continue;
        sheet::SpreadSheetCellBorder& border = style.GetBorder(sheet::Border(side));
        // "None" resets the side. Any other style is assigned together with the dialog's colour,
        // so a line given a new style takes that colour too.
        if (s == int(SheetBorderStyle::sscbsDefault))
          border.Reset();
        else
          border.Assign(SheetBorderStyle(s), borderColor);
      }
    if (horzChanged) style.SetAlignHorz(sheet::SpreadSheetDataAlignHorz(horizontal));
    if (vertChanged) style.SetAlignVert(sheet::SpreadSheetDataAlignVert(vertical));
    if (indentChanged) style.SetAlignHorzIndent(Indent.Value());
    if (wrapChanged) style.SetWordWrap(WrapText.Checked());
    if (shrinkChanged) style.SetShrinkToFit(ShrinkToFit.Checked());
    if (lockedChanged) style.SetLocked(Locked.Checked());
    if (hiddenChanged) style.SetHidden(Hidden.Checked());
    style.EndUpdate();
  };

  sheet::CustomSpreadSheet& book = *sheet_.SpreadSheet();
  // One action is opened around the loop over the areas, so the whole dialog is a single step of
  // the history.
  book.History().BeginAction(&sheet::SpreadSheetHistoryFormatCellAction::Create);
  sheet_.BeginUpdate();
  try {
    for (const core::Rect& area : areas) {
      // Each area gets its own helper, and PrepareToSave has to run before ProcessArea starts
      // changing the styles.
      sheet::SpreadSheetTableViewEnumCellStylesHelper helper(&sheet_);
      helper.PrepareToSave(area);
      helper.ProcessArea(area, apply);
      // A larger font or wrapped text makes rows of automatic height grow.
      if (nameChanged || sizeChanged || wrapChanged)
        sheet_.Rows().ForEach(
            [this](sheet::DynamicListItem* row) { sheet::FitSheetRowHeight(sheet_, row->Index()); },
            area.Top, area.Bottom);
      // A line removed from the outline goes from the neighbour's facing side too, which
      // would draw it still.
      const auto clearFacing = [&](int line, sheet::Border facing, int32_t r0, int32_t c0,
                                   int32_t r1, int32_t c1) {
        // Only a removed line concerns the neighbours. A line left alone (-1) or given another
        // style ends here.
        if (lines[size_t(line)] != int(SheetBorderStyle::sscbsDefault)) return;
        // At the sheet's border there is no neighbour: an area starting in column 0 asks for
        // column -1 and is skipped.
        if (r0 < 0 || c0 < 0 || r1 > sheet::kMaxRowIndex || c1 > sheet::kMaxColumnIndex) return;
        // The rectangle takes columns before rows (left, top, right, bottom), while this lambda's
        // parameters put rows first.
        sheet_.ForEachCell(core::Rect{c0, r0, c1, r1}, [facing](sheet::SpreadSheetCell* cell) {
          cell->Style().GetBorder(facing).Reset();
        });
      };
      // Each call covers a strip one cell wide just outside the area. For columns 2 to 4, the left
      // strip is column 1, whose right sides are cleared, and the right strip is column 5, whose
      // left sides are cleared.
      if (bordersChanged) {
        clearFacing(kLeft, sheet::Border::bRight, area.Top, area.Left - 1, area.Bottom,
                    area.Left - 1);
        clearFacing(kRight, sheet::Border::bLeft, area.Top, area.Right + 1, area.Bottom,
                    area.Right + 1);
        // The strips above and below work the same way: for rows 1 to 3 they are row 0, with its
        // bottom sides, and row 4, with its top sides.
        clearFacing(kTop, sheet::Border::bBottom, area.Top - 1, area.Left, area.Top - 1,
                    area.Right);
        clearFacing(kBottom, sheet::Border::bTop, area.Bottom + 1, area.Left, area.Bottom + 1,
                    area.Right);
      }
    }
  } catch (...) {
    // Without this the sheet would stay locked in its update and the history action would stay
    // open after a failure. The order is the same as on the normal path.
    sheet_.EndUpdate();
    book.History().EndAction();
    throw;
  }
  // Closed in the reverse order of opening, so the sheet's update ends while the history action is
  // still open.
  sheet_.EndUpdate();
  book.History().EndAction();
}

}  // namespace qv::apps::sheets
