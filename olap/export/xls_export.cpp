// The XLS export: the options dialog's pages, the format's size limits, the slice sheet
// (corner, captions, column and row headers spanned, merged or repeated, data cells) or
// the cube sheet, the XF cache, and the workbook stream in a compound file.
#include "olap/export/xls_export.h"

#include <algorithm>

#include "core/stream.h"
#include "olap/cube/cube.h"
#include "olap/cube/fields.h"
#include "olap/cube/formats.h"
#include "olap/cube/source_holder.h"
#include "olap/cube/utilities.h"
#include "olap/export/biff_records.h"
#include "olap/export/biff_workbook.h"
#include "olap/export/export_options.h"
#include "olap/slice/axis_container.h"
#include "olap/slice/axis_field.h"
#include "olap/slice/cell_values.h"
#include "olap/slice/measure_field.h"
#include "olap/slice/measures_container.h"
#include "olap/slice/slice.h"
#include "platform/storage/compound_file.h"
#include "platform/storage/property_set.h"
#include "platform/text/encoding.h"
#include "platform/text/locale_format.h"
#include "platform/ui/services/file_dialog.h"
#include "platform/ui/services/message_dialog.h"

namespace qv::olap {

namespace ui = platform::ui;

namespace {

// The rank kinds are left out on purpose: BuildSliceSheet writes them as whole numbers, without
// the percent format.
bool IsPercentKind(DisplayAs as) {
  return as == DisplayAs::da_RowPercentTotal || as == DisplayAs::da_ColPercentTotal ||
         as == DisplayAs::da_RowPercentLevel || as == DisplayAs::da_ColPercentLevel ||
         as == DisplayAs::da_GrandTotalPercent;
}

// The region field's caption (its name without one).
String XlsLevelCaption(const AxisLevelInfo& info) {
  // A level without a region field gives an empty caption, so its cell is still written, with its
  // style.
  return info.RegionField ? info.RegionField->Caption() : String();
}

}  // namespace

// ---- the style cache

void BiffStyleCache::SetWorkbook(BiffWorkbook* workbook) {
  // The cached ids are indexes into one workbook, so they are dropped whenever the workbook
  // changes. Finish passes null to let go of the workbook it has just destroyed.
  workbook_ = workbook;
  styles_.clear();
}

// The key is index, alignment, percent flag and format. The style itself is not compared, so an
// index must stand for one style throughout a workbook: a second style under the same index would
// get the first one's XF.
int32_t BiffStyleCache::GetStyleID(int32_t index, const CustomThemeStyle* style,
                                   Alignment alignment, bool isPercent, const Format* format) {
  std::vector<Rec>& cached = styles_[index];
  // Formats match by address or by contents, so two fields with equal formats share an XF. That
  // matters because the file format limits the number of XFs.
  for (const Rec& rec : cached)
    if (rec.Align == alignment && rec.IsPercent == isPercent &&
        (rec.Fmt == format || (rec.Fmt && format && rec.Fmt->Equal(format))))
      return rec.ID;
  Rec rec;
  rec.ID = CreateStyle(style, alignment, isPercent, format);
  rec.Align = alignment;
  // The record keeps the pointer, not a copy, so a format must stay alive and unchanged until the
  // next SetWorkbook.
  rec.Fmt = format;
  rec.IsPercent = isPercent;
  cached.push_back(rec);
  return rec.ID;
}

// Turns a display format into a number format id. Strings that do not start with "%" are taken as
// Excel codes and passed on as they are. For the others the precision is read between the point
// and the last letter: "%.2n" gives n = 2, the base "0.00" and the code "#,##0.00". A width before
// the point is ignored.
int32_t BiffStyleCache::FormatToBiffFormat(const Format* format) {
  const TypeFormat& type = format->GetTypeFormat();
  const String& s = type.FormatStr();
  if (s.empty()) {
    if (type.Kind() == FormatKind::fkNumeric) return 2;    // "0.00"
    if (type.Kind() == FormatKind::fkDateTime) return 14;  // the built-in short date
    return 0;
  }
  if (s[0] != u'%') return workbook_->AddFormat(s);
  int32_t n = 0;
  if (const size_t dot = s.find(u'.'); dot != String::npos) {
    // The first test stops "%." from making the length below wrap around. A precision that is not
    // a number, or is outside 0 to 30, sends the string through unchanged: "%.f" has nothing
    // between the point and the letter and ends up here.
    if (dot + 1 >= s.size() ||
        !core::TryStrToInt(core::StringView(s).substr(dot + 1, s.size() - dot - 2), n) || n < 0 ||
        n > 30)
      return workbook_->AddFormat(s);
  }
  const String zeros(static_cast<size_t>(n), u'0');
  // Without decimals the point goes too: "%.0f" and "%f" give "0", not "0.".
  const String base = n > 0 ? u"0." + zeros : String(u"0");
  String code;
  switch (s.back()) {
    case u'd':
      code = n > 0 ? u"#." + String(static_cast<size_t>(n), u'#') : String(u"#");
      break;
    case u'f':
      code = base;
      break;
    // General, which needs no entry in the workbook.
    case u'g':
      return 0;
    // The currency sign and its place come from the user's settings, so the same cube can give
    // different codes on different machines. The sign is quoted to be taken literally: with "$",
    // two decimals and placement 3 the code is #,##0.00 "$".
    case u'm': {
      const platform::text::FormatSettings& fs = platform::text::UserFormatSettings();
      const String number = u"#,##" + base;
      const String currency = u"\"" + fs.CurrencyString + u"\"";
      switch (fs.CurrencyFormat) {
        case 1:
          code = number + currency;
          break;
        case 2:
          code = currency + u" " + number;
          break;
        case 3:
          code = number + u" " + currency;
          break;
        default:
          code = currency + number;
      }
      break;
    }
    case u'n':
      code = u"#,##" + base;
      break;
    default:
      code = s;
  }
  return workbook_->AddFormat(code);
}

// Without a style or a workbook the cell gets XF 15 and nothing is added. Otherwise colours,
// number format and font are registered in the workbook first, because the XF refers to them by
// index.
int32_t BiffStyleCache::CreateStyle(const CustomThemeStyle* style, Alignment alignment,
                                    bool isPercent, const Format* format) {
  if (!style || !workbook_) return 15;
  BiffXF xf;
  xf.Parent = 0;
  xf.HAlign = alignment == Alignment::taRightJustify ? BiffHAlign::Right
              : alignment == Alignment::taCenter     ? BiffHAlign::Centered
                                                     : BiffHAlign::Left;
  xf.VAlign = BiffVAlign::Top;
  // Lets long captions, and texts with line breaks, show in full within their column.
  xf.WordWrap = true;
  xf.Prot = 1;
  const auto border = static_cast<uint8_t>(workbook_->AddColor(1));
  xf.LineL = xf.LineT = xf.LineR = xf.LineB = 1;
  xf.ColorL = xf.ColorT = xf.ColorR = xf.ColorB = border;
  xf.Patt = 1;
  // A style without a fill colour has the window's white.
  xf.PattColor = static_cast<uint16_t>(
      workbook_->AddColor(style->FillColor() == kColorNone ? 0xFFFFFF : style->FillColor()));
  xf.PattBgColor = 65;
  // An explicit format wins over the percent flag; 10 is Excel's built-in 0.00%. BuildSliceSheet
  // therefore passes no format for percent cells.
  xf.Format = static_cast<uint16_t>(format ? FormatToBiffFormat(format) : isPercent ? 10 : 0);
  const ThemeFont& f = style->Font();
  // A style that names no font leaves the XF's default font index.
  if (!f.Name.empty()) {
    BiffFont font;
    // Heights are in twentieths of a point: size 12 is stored as 240, and a missing size counts as
    // 10 points, 200.
    font.Height = (f.Size > 0 ? f.Size : 10) * 20;
    font.Options = static_cast<uint16_t>((f.Italic ? 2 : 0) | (f.StrikeOut ? 8 : 0));
    font.Color = static_cast<uint16_t>(
        workbook_->AddColor(style->TextColor() == kColorNone ? 0 : style->TextColor()));
    font.Weight = f.Bold ? 700 : 400;
    font.Underline = f.Underline ? 1 : 0;
    font.Charset = 1;
    font.Name = f.Name;
    xf.Font = static_cast<uint16_t>(workbook_->AddFont(font));
  }
  xf.UsedAttrs = 63;
  return workbook_->AddXF(xf);
}

// ---- the filter

BIFFExport::BIFFExport(platform::components::Component* owner) : CustomExportFilter(owner) {
  Init();
}

BIFFExport::BIFFExport(NoRegister tag) : CustomExportFilter(tag) {
  Init();
}

// Defined here, where BiffWorkbook is a complete type, as destroying workbook_ requires.
BIFFExport::~BIFFExport() = default;

// Shared by both constructors. ShowModal also appends DefaultExt to the temporary name of an
// automatically created file.
void BIFFExport::Init() {
  DefaultExt = u".xls";
  FilterDesc = u"Excel file (*.xls)|*.xls";
}

// The check comes before the assignment, so a password that is too long leaves the previous one in
// place. The length is in UTF-16 units: a character outside the basic plane counts as two.
void BIFFExport::SetPassword(const String& value) {
  if (value.size() > static_cast<size_t>(kMaxPassword))
    throw core::Exception(core::Format(
        u"Attempting to set a password of %d characters. The maximum allowed length of a "
        u"password is %d characters.",
        {core::IntToStr(static_cast<int32_t>(value.size())), core::IntToStr(kMaxPassword)}));
  password_ = value;
}

// Returns an empty string when the data fits. For a slice the sums follow BuildSliceSheet's
// layout: the row levels stand to the left of the data, and above it are the column levels and one
// row of captions. With 2 column levels, 1 row level, 10 rows and 8 columns that is 13 rows and 9
// columns.
String BIFFExport::LimitMessage() {
  int32_t cols = 0, rows = 0;
  if (Slice* slice = GetSlice()) {
    cols = slice->ColCount() + slice->YAxisContainer().VisibleLevelCount();
    rows = slice->RowCount() + slice->XAxisContainer().VisibleLevelCount() + 1;
  } else if (GetCube()) {
    cols = GetCubeColumns().VisibleCount() + 1;
    rows = GetCubeRowCount() + 2;
  }
  if (cols > kMaxColumns)
    return core::Format(u"Excel 97-2007 allows only %d columns", {core::IntToStr(kMaxColumns)});
  if (rows > kMaxRows)
    return core::Format(u"Excel 97-2007 allows only %d rows", {core::IntToStr(kMaxRows)});
  return {};
}

// A stream needs no file name and no questions, and without a source there is nothing to ask
// about, so both cases go straight on. The size is checked before the dialog, to spare the user
// from filling it in for nothing.
ModalResult BIFFExport::ShowModal() {
  if (Stream) return ModalResult::mrOk;
  if (!GetSlice() && !GetCube()) return ModalResult::mrOk;
  if (const String limit = LimitMessage(); !limit.empty()) {
    ui::MessageDlg(limit, ui::MsgDlgType::Error, {ui::MsgDlgBtn::OK});
    return ModalResult::mrCancel;
  }
  ui::SaveDialogRequest save;
  PrepareSaveDialog(save);
  ExportOptions d(u"Export to Excel");
  ExportOptionsPage& general = d.AddPage(u"General");
  d.AddCheckBox(general, u"Grid Lines", GridLines);
  d.AddCheckBox(general, u"Repeat axes values", RepeatValues);
  d.AddCheckBox(general, u"Use Default Palette", UseDefPalette);
  // Starts unchecked each time, as the choice is not kept in the filter.
  d.AddCheckBox(general, u"Auto create file", false);
  d.AddCheckBox(general, u"Merge cells", MergeCells);
  d.AddCheckBox(general, u"Open after export", OpenAfterExport);
  ExportOptionsPage& info = d.AddPage(u"Information");
  // Pairs each label with its member, so that the same table fills the edits here and reads them
  // back below.
  const std::pair<const char16_t*, String*> texts[] = {
      {u"Title", &Title},       {u"Author", &Author},       {u"Keywords", &Keywords},
      {u"Revision", &Revision}, {u"Application", &AppName}, {u"Subject", &Subject},
      {u"Category", &Category}, {u"Company", &Company},     {u"Manager", &Manager},
      {u"Comment", &Comment}};
  for (const auto& [label, value] : texts) d.AddEdit(info, label, *value);
  ExportOptionsPage& protection = d.AddPage(u"Protection");
  d.AddEdit(protection, u"Password", {});
  d.AddEdit(protection, u"Confirmation", {});
  d.AddLabel(protection,
             u"If you set a non empty password string, the generated document will be protected "
             u"with this password. The password is always written in Unicode characters and "
             u"must be shorter than 256 Unicode characters.");
  if (!ShowExportOptions(d)) return ModalResult::mrCancel;
  const String password = d.Text(u"Password");
  // Compared before anything is stored, so a mismatch leaves the filter's options as they were.
  if (password != d.Text(u"Confirmation")) {
    ui::MessageDlg(u"Password confirmation does not match the password. Type the password again.",
                   ui::MsgDlgType::Error, {ui::MsgDlgBtn::OK});
    return ModalResult::mrCancel;
  }
  GridLines = d.Checked(u"Grid Lines");
  RepeatValues = d.Checked(u"Repeat axes values");
  UseDefPalette = d.Checked(u"Use Default Palette");
  MergeCells = d.Checked(u"Merge cells");
  OpenAfterExport = d.Checked(u"Open after export");
  for (const auto& [label, value] : texts) *value = d.Text(label);
  SetPassword(password);
  if (d.Checked(u"Auto create file")) {
    FileName = GetTempFileNameIn(u"", u"ol") + DefaultExt;
    return ModalResult::mrOk;
  }
  String chosen;
  // The options are already stored by now: cancelling the file dialog stops the export but keeps
  // them for the next time.
  if (!ui::ExecuteSaveDialog(save, chosen)) return ModalResult::mrCancel;
  FileName = chosen;
  return ModalResult::mrOk;
}

bool BIFFExport::Start() {
  if (FileName.empty() && !Stream) return false;
  // The format holds no more; refused on every path, not only behind the dialog.
  if (const String limit = LimitMessage(); !limit.empty()) throw core::Exception(limit);
  if (!output_.Open(*this)) return false;
  workbook_ = std::make_unique<BiffWorkbook>();
  cache_.SetWorkbook(workbook_.get());
  // The default palette has to be there before Run asks for the first colour. Without the option,
  // Finish calls AddDefPalette after the cells have registered theirs.
  if (UseDefPalette) workbook_->AddDefPalette(true);
  return true;
}

// The slice takes precedence over a cube. With neither, the workbook still gets its one sheet,
// which stays empty.
void BIFFExport::Run() {
  sheet_ = &workbook_->AddSheet(GetTitle(ExportTitle::rtWorksheet));
  if (GetSlice())
    BuildSliceSheet();
  else if (GetCube())
    BuildCubeSheet();
  // Bit 1 of the WINDOW2 options shows the grid lines; the other options are kept.
  if (!GridLines) sheet_->Window2Options &= static_cast<uint16_t>(~2u);
}

// Mind the argument order: the position is column then row, the size rows then columns. The text
// goes into the top left cell, and the rest of the block is filled with blanks of the same XF so
// that borders and fill cover it even when the cells are not merged.
void BIFFExport::AddHeaderBlock(int32_t col, int32_t row, int32_t xf, const String& text,
                                int32_t rows, int32_t cols) {
  sheet_->AddText(row, col, xf, workbook_->AddString(text));
  if (rows <= 1 && cols <= 1) return;
  for (int32_t r = row; r < row + rows; ++r)
    for (int32_t c = col; c < col + cols; ++c)
      if (r != row || c != col) sheet_->AddBlank(r, c, xf);
  // The range is given as left, top, right and bottom, ends included: a block at column 1, row 1
  // with 4 columns and 1 row gives {1, 1, 4, 1}.
  if (MergeCells) sheet_->MergeCells({col, row, col + cols - 1, row + rows - 1});
}

// Zero-based layout, with xv column levels and yv row levels: captions of the column levels in row
// 0 from column yv, their headers in rows 1 to xv, captions of the row levels in row xv, and data
// from row xv + 1 and column yv. With xv = 2 and yv = 1 the corner is A1:A2, the row caption is in
// A3 and the first value in B4. LimitMessage counts on this layout.
void BIFFExport::BuildSliceSheet() {
  Slice& slice = *GetSlice();
  AxisContainer& x = slice.XAxisContainer();
  AxisContainer& y = slice.YAxisContainer();
  const int32_t xv = x.VisibleLevelCount();
  const int32_t yv = y.VisibleLevelCount();
  if (xv == 0 && yv == 0) return;
  // The indexes passed with these styles are cache keys: 1, 2, 5, 8, 10 and 11 each go with one
  // style in this function.
  const auto style = [this](SliceGridStyle s) { return &Styles().Style(s); };
  const int32_t corner =
      cache_.GetStyleID(1, style(SliceGridStyle::HeaderArea), Alignment::taCenter, false, nullptr);
  const int32_t caption = cache_.GetStyleID(8, style(SliceGridStyle::ActiveDimension),
                                            Alignment::taLeftJustify, false, nullptr);
  const int32_t measureCaption = cache_.GetStyleID(10, style(SliceGridStyle::Measure),
                                                   Alignment::taLeftJustify, false, nullptr);
  // The measures' level has no field caption of its own to show, so it takes the container's, in a
  // style of its own.
  const auto captionCell = [&](const AxisLevelInfo& info, int32_t row, int32_t col) {
    if (info.IsMeasure)
      sheet_->AddText(row, col, measureCaption,
                      workbook_->AddString(slice.MeasuresContainer().Caption()));
    else
      sheet_->AddText(row, col, caption, workbook_->AddString(XlsLevelCaption(info)));
  };
  int32_t next = 0;
  if (y.RealLevelCount() > 0) {
    // The corner ends one row above the row captions, which stand in row xv.
    for (int32_t c = 0; c < yv; ++c)
      for (int32_t r = 0; r < xv; ++r) sheet_->AddBlank(r, c, corner);
    if (yv > 0 && xv > 0 && MergeCells) sheet_->MergeCells({0, 0, yv - 1, xv - 1});
    // Hidden levels do not advance next, so the captions stay side by side.
    for (int32_t l = 0; l < y.RealLevelCount(); ++l)
      if (const AxisLevelInfo info = y.GetLevelInfo(l); info.IsVisible)
        captionCell(info, xv, next++);
  }
  next = yv;
  for (int32_t l = 0; l < x.RealLevelCount(); ++l)
    if (const AxisLevelInfo info = x.GetLevelInfo(l); info.IsVisible) captionCell(info, 0, next++);
  const CustomThemeStyle* headerStyle = style(SliceGridStyle::HeaderCells);
  // A header's rectangle: spanned and merged, or its text in each of its cells.
  const auto header = [&](const SliceDrawHeader& rec, int32_t col, int32_t row, int32_t cols,
                          int32_t rows) {
    const int32_t xf = cache_.GetStyleID(2, headerStyle, rec.Alignment, false, nullptr);
    // A header of size 0 still takes one cell; without this its text would be lost when values are
    // repeated.
    cols = std::max(cols, 1);
    rows = std::max(rows, 1);
    if (!RepeatValues) {
      AddHeaderBlock(col, row, xf, rec.Text, rows, cols);
      return;
    }
    // Each cell becomes a block of its own with the full text, so nothing is merged and the sheet
    // can be sorted or filtered.
    for (int32_t r = row; r < row + rows; ++r)
      for (int32_t c = col; c < col + cols; ++c) AddHeaderBlock(c, r, xf, rec.Text, 1, 1);
  };
  if (xv > 0)
    x.TraverseAxis(0, xv - 1, 0, [&](AxisContainer&, SliceDrawHeader& rec) {
      // On the column axis cells run to the right and levels downwards; the row axis below swaps
      // the two.
      const CellRect& r = rec.TreeRect;
      header(rec, yv + r.Cell, 1 + r.Level, r.SizeCell, r.SizeLevel);
      return false;
    });
  if (yv == 0) {
    // Without row levels there are no data cells to write, but the progress still runs through its
    // rows.
    for (int32_t r = 0; r < slice.RowCount(); ++r) DoProgress(r);
    return;
  }
  const bool tree = y.GetAxisType() == AxisType::at_Tree;
  y.TraverseAxis(0, yv - 1, 0, [&](AxisContainer&, SliceDrawHeader& rec) {
    const CellRect& r = rec.TreeRect;
    // In a tree the row headers share column 0, whatever their level.
    header(rec, tree ? 0 : r.Level, xv + 1 + r.Cell, r.SizeLevel, r.SizeCell);
    return false;
  });
  const MeasuresContainer& measures = slice.MeasuresContainer();
  const int32_t rows = slice.RowCount();
  const int32_t cols = slice.ColCount();
  for (int32_t r = 0; r < rows; ++r) {
    for (int32_t c = 0; xv > 0 && c < cols; ++c) {
      const MeasureCell cell = slice.GetMeasureCell(c, r);
      // A cell may belong to no measure; it is then treated as a plain value without a format.
      const MeasureField* m = cell.MeasureIndex >= 0 && cell.MeasureIndex < measures.Count()
                                  ? measures.GetMeasure(cell.MeasureIndex)
                                  : nullptr;
      const DisplayAs as = m ? m->GetDisplayAs() : DisplayAs::da_Value;
      const bool percent = m && IsPercentKind(as);
      const bool rank = m && (as == DisplayAs::da_RowRank || as == DisplayAs::da_ColRank);
      // Percentages and ranks are not in the measure's own units, so its format does not apply. A
      // percentage then gets the built-in percent format.
      const Format* format = !m || percent || rank ? nullptr : m->DisplayFormat();
      const bool total = cell.IsTotal || cell.IsGrandTotal;
      const int32_t xf = cache_.GetStyleID(
          total ? 11 : 5,
          style(total ? SliceGridStyle::DataCellsTotals : SliceGridStyle::DataCells),
          cell.Alignment, percent, format);
      const int32_t row = r + xv + 1;
      const int32_t col = c + yv;
      double number = 0;
      const bool numeric = ExportValueIsNumber(cell.Value, number);
      // A percentage without a number falls through to the last branch and is written as text.
      if (percent && numeric) {
        sheet_->AddNumber(row, col, xf, number);
      } else if (rank) {
        // A rank without a value is a blank cell; a text that is no integer is an error.
        const String text = core::Trim(cell.StrValue);
        int32_t value = 0;
        if (text.empty())
          sheet_->AddBlank(row, col, xf);
        else if (core::TryStrToInt(text, value))
          sheet_->AddNumber(row, col, xf, value);
        else
          throw core::Exception(u"'" + cell.StrValue + u"' is not a valid integer value");
      } else if (numeric) {
        sheet_->AddNumber(row, col, xf, number);
      } else {
        sheet_->AddText(row, col, xf, workbook_->AddString(cell.StrValue));
      }
    }
    DoProgress(r);
  }
}

void BIFFExport::BuildCubeSheet() {
  CubeDataColumns& columns = GetCubeColumns();
  std::vector<const CommonField*> fields;
  // Columns without a field are left out here, and positions are counted over the fields that
  // remain, so the sheet has no gaps.
  for (int32_t i = 0; i < columns.VisibleCount(); ++i)
    if (const CubeDataColumn* c = columns.GetVisItem(i); c && c->Field) fields.push_back(c->Field);
  const int32_t header = cache_.GetStyleID(2, &Styles().Style(SliceGridStyle::HeaderCells),
                                           Alignment::taCenter, false, nullptr);
  for (size_t i = 0; i < fields.size(); ++i)
    sheet_->AddText(0, static_cast<int32_t>(i), header,
                    workbook_->AddString(ExportColumnCaption(*fields[i])));
  const CustomThemeStyle* data = &Styles().Style(SliceGridStyle::DataCells);
  const SourceHolder& holder = GetCube()->SourceHolder();
  const int32_t rows = GetCubeRowCount();
  for (int32_t i = 0; i < rows; ++i) {
    // The row's place in the export is not its record number: GetCubeRowIndex maps one to the
    // other, and OnGetCubeRowIndex can take part in that.
    const int32_t record = GetCubeRowIndex(i);
    for (size_t f = 0; f < fields.size(); ++f) {
      const CommonField& field = *fields[f];
      const core::Variant v = holder.GetUniqueValueAsVariant(record, &field);
      const auto col = static_cast<int32_t>(f);
      double number = 0;
      // Numbers are stored as numbers and set to the right; other values are written by their
      // caption and set to the left. Row 0 holds the headers, so record i goes to row i + 1.
      if (ExportValueIsNumber(v, number))
        sheet_->AddNumber(
            i + 1, col,
            cache_.GetStyleID(5, data, Alignment::taRightJustify, false, field.DisplayFormat()),
            number);
      else
        sheet_->AddText(
            i + 1, col,
            cache_.GetStyleID(5, data, Alignment::taLeftJustify, false, field.DisplayFormat()),
            workbook_->AddString(holder.GetUniqueValueCaption(record, &field)));
    }
    DoProgress(i);
  }
}

std::vector<uint8_t> BIFFExport::SummaryInformation() const {
  // The properties are stored as bytes of code page 1252, so characters outside that page cannot
  // be kept. The cells' texts do not pass through here.
  const auto ansi = [](const String& text) {
    const std::vector<uint8_t> bytes = platform::text::Encoding::GetEncoding(1252).GetBytes(text);
    return std::string(bytes.begin(), bytes.end());
  };
  namespace st = platform::storage;
  st::PropertySetStream stream;
  st::PropertySet& set = stream.Add(st::kSummaryInformationFormatId);
  set.AddAnsi(2, ansi(Title));
  set.AddAnsi(3, ansi(Subject));
  set.AddAnsi(4, ansi(Author));
  set.AddAnsi(5, ansi(Keywords));
  // The author is also given as the one who last saved the document, just as CreationTime serves
  // below for both the creation and the last save.
  set.AddAnsi(8, ansi(Author));
  set.AddAnsi(9, ansi(Revision));
  set.AddAnsi(18, ansi(AppName));
  set.AddAnsi(6, ansi(Comment));
  const uint64_t created = st::DateTimeToFileTime(CreationTime);
  set.AddFileTime(12, created);
  set.AddFileTime(13, created);
  set.AddInt32(19, 0);
  return stream.Bytes();
}

std::vector<uint8_t> BIFFExport::DocumentSummaryInformation() const {
  const auto ansi = [](const String& text) {
    const std::vector<uint8_t> bytes = platform::text::Encoding::GetEncoding(1252).GetBytes(text);
    return std::string(bytes.begin(), bytes.end());
  };
  namespace st = platform::storage;
  st::PropertySetStream stream;
  st::PropertySet& set = stream.Add(st::kDocumentSummaryInformationFormatId);
  // Ids have a meaning only within their set: 2 is the category here and the title in
  // SummaryInformation.
  set.AddAnsi(2, ansi(Category));
  set.AddAnsi(15, ansi(Company));
  set.AddAnsi(14, ansi(Manager));
  return stream.Bytes();
}

// After a failed or cancelled export nothing is written or committed, but the workbook is released
// all the same, so the filter can start afresh.
void BIFFExport::Finish(bool completed) {
  if (completed && workbook_) {
    if (!UseDefPalette) workbook_->AddDefPalette(false);
    // The password has to be set before Flush, which produces the records.
    workbook_->SetPassword(password_);
    // The record stream waits in temporary files until the compound file takes it.
    BiffStream s(true);
    workbook_->Flush(s);
    platform::storage::CompoundFileWriter file;
    // In this order: the compound file's siblings follow it.
    file.AddStream(file.Root(), u"Workbook", s.TakeBytes());
    file.AddStream(file.Root(),
                   u"\x05"
                   u"SummaryInformation",
                   SummaryInformation());
    // The literal is split because a \x escape takes in all the hex digits that follow. D is one,
    // so "\x05D" would be the single character 0x5D instead of 0x05 and a D.
    file.AddStream(file.Root(),
                   u"\x05"
                   u"DocumentSummaryInformation",
                   DocumentSummaryInformation());
    file.Save(output_.Get());
    // Committed only once Save has returned; if it throws, this line is not reached.
    output_.Commit();
  }
  workbook_.reset();
  // The sheet belonged to the workbook just destroyed, and the cached ids did too.
  sheet_ = nullptr;
  cache_.SetWorkbook(nullptr);
  // Last, so that the file is written and closed before another program opens it.
  output_.CloseAndOpen(completed && OpenAfterExport, FileName);
}

}  // namespace qv::olap
