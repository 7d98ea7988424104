// The XLS export: the export matrix built as a workbook of the spreadsheet engine and saved
// in its BIFF8 format.
#include "reports/export/xls/xls_export.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "core/exception.h"
#include "core/file_utils.h"
#include "core/stream.h"
#include "platform/components/string_list.h"
#include "platform/components/type_info.h"
#include "platform/fonts/font.h"
#include "platform/fonts/font_description.h"
#include "platform/graphics/color.h"
#include "platform/graphics/graphic.h"
#include "platform/graphics/image.h"
#include "platform/text/locale_format.h"
#include "reports/export/common/export_pictures.h"
#include "reports/export/common/filter_registration.h"
#include "reports/export/matrix/export_matrix.h"
#include "reports/export/xlsx/xlsx_export.h"
#include "reports/foundation/report_utils.h"
#include "reports/foundation/resources.h"
#include "reports/graphics/picture_cache_options.h"
#include "reports/model/options/report_options.h"
#include "reports/model/pages/page.h"
#include "reports/model/template/report.h"
#include "reports/model/views/memo_view.h"
#include "reports/model/views/view.h"
#include "reports/prepared/picture_cache.h"
#include "spreadsheet/formats/register_formats.h"
#include "spreadsheet/formats/xls/xls_format.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/containers.h"
#include "spreadsheet/model/merged_cells.h"
#include "spreadsheet/model/print_options.h"
#include "spreadsheet/model/shapes.h"
#include "spreadsheet/model/table_items.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/styles/cell_style_handles.h"
#include "spreadsheet/styles/style_handles.h"
#include "spreadsheet/values/column_width_helper.h"

namespace qv::report {

namespace {

// The limits of a BIFF8 sheet the export keeps to.
constexpr int32_t kXLSMaxColumns = 255;
// Rows past this number are left out by Finish with an error in the report, while columns past the
// 255th are cut without a message.
constexpr int32_t kXLSMaxRows = 65536;
constexpr double kXLSMaxRowPoints = 409;
// Counted in UTF-16 units, after the lines of the text are joined.
constexpr size_t kXLSMaxText = 900;

sheet::SpreadSheetDataAlignHorz XLSHorz(text::HAlign a) {
  switch (a) {
    case text::HAlign::haRight:
      return sheet::SpreadSheetDataAlignHorz::ssahRight;
    case text::HAlign::haCenter:
      return sheet::SpreadSheetDataAlignHorz::ssahCenter;
    case text::HAlign::haBlock:
      return sheet::SpreadSheetDataAlignHorz::ssahJustify;
    default:
      return sheet::SpreadSheetDataAlignHorz::ssahLeft;
  }
}

sheet::SpreadSheetDataAlignVert XLSVert(text::VAlign a) {
  switch (a) {
    case text::VAlign::vaBottom:
      return sheet::SpreadSheetDataAlignVert::ssavBottom;
    case text::VAlign::vaCenter:
      return sheet::SpreadSheetDataAlignVert::ssavCenter;
    default:
      return sheet::SpreadSheetDataAlignVert::ssavTop;
  }
}

// A colour of the report (system colours resolved) for the workbook, or none.
bool XLSColor(uint32_t color, uint32_t& rgb) {
  // On false rgb stays unwritten, so callers give it a value first and choose their own fallback:
  // the default colour for borders, black for the font, no fill for the brush.
  if (color == 0x1FFFFFFF || color == 0x20000000) return false;  // none, default
  rgb = platform::graphics::ColorToRGB(color);
  return true;
}

// The cell style of one matrix style: font, fill, borders of its frame sides, rotation and
// alignment (turned with the text for 90 and 270 degrees).
sheet::SpreadSheetCellStyleHandle* XLSCellStyle(sheet::CustomSpreadSheet& book,
                                                const IEMStyle& style, bool borders) {
  // Each part follows the same steps: create a handle, fill it in, pass it to its table and go on
  // with the handle that comes back, which may be another one. A handle must be complete before it
  // is added, because the table may share it between styles.
  sheet::SpreadSheetCellStyles& styles = book.CellStyles();
  sheet::SpreadSheetBordersHandle* frame = styles.Borders().CreateBorders();
  const std::pair<FrameType, int> sides[] = {
      {FrameType::Left, 0}, {FrameType::Top, 1}, {FrameType::Right, 2}, {FrameType::Bottom, 3}};
  const IEMFrameLine* lines[] = {&style.LeftLine, &style.TopLine, &style.RightLine,
                                 &style.BottomLine};
  for (const auto& [side, i] : sides) {
    // A side that is off gets the default style and colour. One that is on is always thin,
    // whatever the width of its matrix line.
    const bool on = borders && style.FrameTyp.Has(side);
    frame->BorderStyle[static_cast<size_t>(i)] =
        on ? sheet::SpreadSheetCellBorderStyle::sscbsThin
           : sheet::SpreadSheetCellBorderStyle::sscbsDefault;
    uint32_t rgb = 0;
    frame->BorderColor[static_cast<size_t>(i)] =
        on && XLSColor(lines[i]->Color, rgb) ? sheet::Color(rgb) : sheet::clDefault;
  }
  frame = styles.Borders().AddBorders(frame);
  sheet::SpreadSheetBrushHandle* brush = styles.Brushes().CreateBrush();
  uint32_t fill = 0;
  // White counts as no fill, so the sheet's grid lines stay visible behind such cells.
  if (XLSColor(style.Color, fill) && fill != 0xFFFFFF) {
    brush->BackgroundColor = sheet::Color(fill);
    brush->Style = sheet::SpreadSheetCellFillStyle::sscfsSolid;
  }
  brush = styles.Brushes().AddBrush(brush);
  sheet::SpreadSheetFontHandle* font = styles.Fonts().CreateFont();
  const platform::fonts::Font& f = *style.Font;
  sheet::FontStyles bits = 0;
  bits = sheet::WithStyle(bits, sheet::FontStyle::fsBold,
                          f.Style().Has(platform::fonts::FontStyle::Bold));
  bits = sheet::WithStyle(bits, sheet::FontStyle::fsItalic,
                          f.Style().Has(platform::fonts::FontStyle::Italic));
  bits = sheet::WithStyle(bits, sheet::FontStyle::fsUnderline,
                          f.Style().Has(platform::fonts::FontStyle::Underline));
  bits = sheet::WithStyle(bits, sheet::FontStyle::fsStrikeOut,
                          f.Style().Has(platform::fonts::FontStyle::StrikeOut));
  uint32_t ink = 0;
  font->Initialize(f.Name(), f.Charset(), bits, sheet::FontPitch::fpDefault, f.Size(),
                   XLSColor(f.Color(), ink) ? sheet::Color(ink) : sheet::Color(0));
  font = styles.Fonts().AddFont(font);
  sheet::SpreadSheetCellStyleHandle* handle = styles.CreateStyle(font, nullptr, frame, brush);
  // The % operator keeps the sign, so 360 is added before the second division: -90 becomes 270.
  const int32_t rotation = ((style.Rotation % 360) + 360) % 360;
  // Angles up to 90 are passed on as they are, and 315 becomes -45 on the next line. Angles from
  // 91 to 269 set no rotation, so their text stays level.
  if (rotation >= 1 && rotation <= 90) handle->SetRotation(rotation);
  if (rotation >= 270) handle->SetRotation(rotation - 360);
  if (rotation == 90) {
    // The text runs upwards: its horizontal alignment is the cell's vertical one.
    handle->SetAlignVert(
        style.HAlign == text::HAlign::haLeft    ? sheet::SpreadSheetDataAlignVert::ssavBottom
        : style.HAlign == text::HAlign::haRight ? sheet::SpreadSheetDataAlignVert::ssavTop
        : style.HAlign == text::HAlign::haBlock ? sheet::SpreadSheetDataAlignVert::ssavJustify
                                                : sheet::SpreadSheetDataAlignVert::ssavCenter);
    // Turned this way, the top of the text faces the left side of the cell, so top becomes left
    // and bottom becomes right.
    handle->SetAlignHorz(
        style.VAlign == text::VAlign::vaTop      ? sheet::SpreadSheetDataAlignHorz::ssahLeft
        : style.VAlign == text::VAlign::vaBottom ? sheet::SpreadSheetDataAlignHorz::ssahRight
                                                 : sheet::SpreadSheetDataAlignHorz::ssahCenter);
  } else if (rotation == 270) {
    // At 270 degrees the text runs downwards and begins at the top, so left, right, top and bottom
    // map the opposite way from the 90-degree case.
    handle->SetAlignVert(
        style.HAlign == text::HAlign::haLeft    ? sheet::SpreadSheetDataAlignVert::ssavTop
        : style.HAlign == text::HAlign::haRight ? sheet::SpreadSheetDataAlignVert::ssavBottom
        : style.HAlign == text::HAlign::haBlock ? sheet::SpreadSheetDataAlignVert::ssavJustify
                                                : sheet::SpreadSheetDataAlignVert::ssavCenter);
    handle->SetAlignHorz(
        style.VAlign == text::VAlign::vaTop      ? sheet::SpreadSheetDataAlignHorz::ssahRight
        : style.VAlign == text::VAlign::vaBottom ? sheet::SpreadSheetDataAlignHorz::ssahLeft
                                                 : sheet::SpreadSheetDataAlignHorz::ssahCenter);
  } else {
    handle->SetAlignHorz(XLSHorz(style.HAlign));
    handle->SetAlignVert(XLSVert(style.VAlign));
  }
  // XLSObjectText joins the lines with line feeds, and a cell shows them as separate lines only
  // when wrapping is on.
  handle->SetStates(
      sheet::WithState(handle->States(), sheet::SpreadSheetCellState::csWordWrap, true));
  return styles.AddStyle(handle);
}

// The same style with a number format.
sheet::SpreadSheetCellStyleHandle* XLSFormatted(
    sheet::CustomSpreadSheet& book, sheet::SpreadSheetCellStyleHandle* base, const String& code,
    std::map<std::pair<const void*, String>, sheet::SpreadSheetCellStyleHandle*>& made) {
  // The key is the unformatted style together with the code, so each pair is cloned once however
  // many cells use it.
  auto found = made.find({base, code});
  if (found != made.end()) return found->second;
  sheet::SpreadSheetCellStyles& styles = book.CellStyles();
  sheet::SpreadSheetFormats& formats = styles.Formats();
  const int32_t id = formats.PredefinedFormats().GetIDByFormatCode(code);
  // The base must be cloned because other cells share it: text cells with the same look would
  // otherwise get the number format too.
  sheet::SpreadSheetCellStyleHandle* clone = base->Clone();
  clone->SetDataFormat(id >= 0 ? formats.PredefinedFormats().GetFormatHandleByID(id)
                               : formats.AddFormat(code, -1));
  sheet::SpreadSheetCellStyleHandle* shared = styles.AddStyle(clone);
  made.emplace(std::make_pair(static_cast<const void*>(base), code), shared);
  return shared;
}

// Finish asks for the cut unless FastExport is on and TruncateLongTexts is off. Carriage returns
// go before the trailing line feeds are trimmed, as one at the very end would stop the trimming.
// The cut comes last, so empty closing lines do not use up the 900 characters: the lines "a", "b"
// and "" leave a, one line feed and b.
String XLSObjectText(const IEMObject& object, bool truncate) {
  String text;
  for (size_t i = 0; i < object.Memo.size(); ++i) {
    if (i) text += u'\n';
    text += object.Memo[i];
  }
  text.erase(std::remove(text.begin(), text.end(), u'\r'), text.end());
  while (!text.empty() && text.back() == u'\n') text.pop_back();
  if (truncate && text.size() > kXLSMaxText) text.resize(kXLSMaxText);
  return text;
}

}  // namespace

XLSExport::XLSExport(platform::components::Component* owner)
    : BaseImageSettingsExportFilter(owner) {
  static std::once_flag once;
  RegisterExportMessages(once, {{u"XlsOLEexport", u"Excel table (OLE)"},
                                {u"XlsRowsLeftOut",
                                 u"The report has more rows than an XLS sheet holds; "
                                 u"the rows past 65,536 were left out"}});
}

XLSExport::~XLSExport() = default;

const platform::components::ClassInfo& XLSExport::StaticClassInfo() {
  using S = XLSExport;
  namespace pc = platform::components;
  static const pc::ClassInfo info = ExportFilterClassInfo(
      u"TrpXLSExport", ExportFilterProperties<S>()
                           .Boolean<&S::ExportStyles>(u"ExportStyles")
                           .Boolean<&S::ExportPictures>(u"ExportPictures")
                           .Boolean<&S::ExportEMF>(u"ExportEMF")
                           .Boolean<&S::MergeCells>(u"MergeCells")
                           .Boolean<&S::OpenExcelAfterExport>(u"OpenExcelAfterExport")
                           .Boolean<&S::Wysiwyg>(u"Wysiwyg")
                           .Boolean<&S::AsText>(u"AsText")
                           .Boolean<&S::Background>(u"Background")
                           .Boolean<&S::FastExport>(u"FastExport")
                           .Boolean<&S::PageBreaks>(u"PageBreaks")
                           .Boolean<&S::EmptyLines>(u"EmptyLines")
                           .Boolean<&S::TruncateLongTexts>(u"TruncateLongTexts")
                           .Boolean<&S::GridLines>(u"GridLines"));
  return info;
}

String XLSExport::GetExportType(ExportType) const {
  return u"xls";
}

String XLSExport::GetDescription() const {
  return foundation::ReportMessages().Get(u"XlsOLEexport");
}

// Columns count from 1. Multiples of 26 leave no remainder and borrow from the first letter: 52 /
// 26 = 2, less 1, gives A, then Z, so AZ; 53 gives 2 with remainder 1, so BA. Two letters suffice
// up to 702, which is ZZ.
std::string XLSExport::ColumnName(int32_t x) {
  if (x <= 26) return std::string(1, static_cast<char>(64 + x));
  const int32_t rest = x % 26;
  std::string name(1, static_cast<char>(64 + x / 26 - (rest == 0 ? 1 : 0)));
  name += rest == 0 ? 'Z' : static_cast<char>(64 + rest);
  return name;
}

String XLSExport::NumberFormat(const String& formatStr, const String& decimal,
                               const String& thousand) {
  if (formatStr.empty()) return String();
  int32_t n = 0;
  // The number of decimals lies between the point and the closing letter: in %2.2n the point is at
  // index 2 and the length is 5, so one character, the second 2, is read. Without a point, or with
  // something that is no number, there are no decimals.
  if (const size_t dot = formatStr.find(u'.'); dot != String::npos)
    n = std::clamp(core::StrToIntDef(formatStr.substr(dot + 1, formatStr.size() - dot - 2), 0), 0,
                   30);
  // The format's own separators are those of the workbook's format codes.
  (void)decimal;
  const String fraction = [&](char16_t digit) {
    return n > 0 ? u"." + String(static_cast<size_t>(n), digit) : String();
  }(u'0');
  // The last letter decides. Through #, d shows only the decimals that exist; f pads with zeros; m
  // and n also group thousands. An empty result tells Finish to keep the style without a number
  // format.
  switch (formatStr.back()) {
    case u'd':
      return n > 0 ? u"#." + String(static_cast<size_t>(n), u'#') : String(u"#");
    case u'f':
      return u"0" + fraction;
    case u'm':
    case u'n':
      // An empty separator or a plain space groups with a space, as in # ##0.00; anything else
      // groups with a comma.
      return (thousand.empty() || thousand == u" " ? String(u"# ##0") : String(u"#,##0")) +
             fraction;
    default:
      return String();
  }
}

bool XLSExport::Start() {
  // The target file is not touched here; it is written only at the end of Finish. Without a name
  // the export stops before a matrix exists.
  if (FileName().empty()) return false;
  matrix_ = std::make_unique<IEMatrix>();
  IEMatrix& m = *matrix_;
  if (Report()) {
    if (PictureCacheOptions* options = Report()->GetPictureCacheOptions())
      m.Pictures().SetOptions(*options);
    m.Pictures().SetTempDir(Report()->GetEngineOptions().TempDir);
    m.DotMatrix = Report()->DotMatrixReport();
  }
  m.Pictures().SetUseFileCache(UseFileCache);
  m.ShowProgress = ShowProgress;
  // 409 * 1.315 = 537.835, with the same factor that Finish uses to turn matrix heights into
  // points, so the two must change together.
  m.MaxCellHeight = 537.835L;  // 409 points of the sheet's tallest row
  m.BackgroundImage = false;
  m.Background = Background && EmptyLines;
  m.RichText = !ExportEMF;
  m.PlainRich = !ExportEMF;
  m.Inaccuracy = Wysiwyg ? 0.5L : 10;
  m.PictureScale = PictureScale();
  m.RotatedAsImage = false;
  m.DeleteHTMLTags = true;
  m.Printable = ExportNotPrintable;
  m.EmptyLines = EmptyLines;
  m.EMFPictures = ExportEMF;
  m.Images = ExportPictures;
  firstPage_ = true;
  return true;
}

void XLSExport::StartPage(ReportPage* page, int32_t) {
  // A sheet has one page setup for all its rows, so the margins and orientation of the first page
  // stand for the whole report, even if later pages differ.
  if (!firstPage_ || !page) return;
  firstPage_ = false;
  // A margin of 10 becomes 26 points, which Finish divides by 72 into 0.36 inch.
  pageLeft_ = page->LeftMargin() * 2.6L;
  pageTop_ = page->TopMargin() * 2.6L;
  pageRight_ = page->RightMargin() * 2.6L;
  pageBottom_ = page->BottomMargin() * 2.6L;
  landscape_ = page->Orientation() == PrinterOrientation::poLandscape;
}

void XLSExport::ExportObject(platform::components::Component* component) {
  auto* view = dynamic_cast<View*>(component);
  if (!matrix_ || !view || foundation::IsPageBackground(view)) return;
  if (!view->Visibility().Has(VisibilityType::Export)) return;
  // With ExportPictures off only memos go in; other kinds of view are left out here.
  if (dynamic_cast<CustomMemoView*>(view) || ExportPictures) matrix_->AddObject(view);
}

void XLSExport::FinishPage(ReportPage* page, int32_t index) {
  if (!matrix_ || !page) return;
  // Called after the page's objects are in. All pages stay in the one matrix until Finish, which
  // reads the page ends back to place the row breaks.
  matrix_->AddPage(page->Orientation() == PrinterOrientation::poLandscape
                       ? PageOrientation::poLandscape
                       : PageOrientation::poPortrait,
                   page->Width(), page->Height(), page->LeftMargin(), page->TopMargin(),
                   page->RightMargin(), page->BottomMargin(), page->MirrorMargins, index);
}

void XLSExport::Finish() {
  if (!matrix_) return;
  IEMatrix& m = *matrix_;
  std::vector<uint8_t> bytes;
  // The whole workbook is built and saved to memory within this block, so a failure in it leaves
  // the target file untouched.
  try {
    m.Prepare();
    sheet::RegisterSpreadSheetFormats();
    sheet::CustomSpreadSheet book;
    book.BeginUpdate();
    sheet::SpreadSheetTableView& view = *book.ActiveSheetAsTable();
    // Width and Height count the edges, one more than the cells between them; position i + 1 is
    // read below for the far edge of cell i.
    const int32_t width = std::min(m.Width() - 1, kXLSMaxColumns);
    int32_t height = m.Height() - 1;
    // The cut comes before any row is made. The message joins the report's errors and is then
    // reported in its silent mode, while the export itself goes on.
    if (height > kXLSMaxRows) {
      height = kXLSMaxRows;
      const String message = foundation::ReportMessages().Get(u"XlsRowsLeftOut");
      if (Report()) {
        Report()->AddError(message);
        foundation::ReportError(message, Report()->GetEngineOptions().NewSilentMode);
      }
    }
    // Column widths in characters of eight report pixels, in the workbook's digit widths.
    const sheet::SpreadSheetFontHandle* defaultFont = book.CellStyles().Fonts().DefaultFont();
    platform::fonts::FontDescription description;
    description.Name = defaultFont->Name;
    description.SizeInPoints = static_cast<float>(defaultFont->Size);
    const int32_t digit = sheet::SpreadSheetExcelColumnWidthHelper(description).MaxDigitWidth();
    for (int32_t i = 0; i < width; ++i) {
      // A column of 100 pixels is 12.5 characters; with digits 7 pixels wide that is 87.5, rounded
      // to 88. The lower bound of 1 keeps a very narrow column from getting size zero.
      const long double chars = (m.GetCellXPos(i + 1) - m.GetCellXPos(i)) / 8;
      view.Columns().ItemAt(i)->SetSize(
          std::max(1, static_cast<int32_t>(std::lround(chars * digit))));
    }
    // Row heights in points (1.315 report pixels each), quarter points in the fast
    // transfer, at most 409; the page breaks where a page of the report ends.
    std::vector<uint32_t> breaks;
    int32_t page = 0;
    for (int32_t j = 0; j < height; ++j) {
      // A row of 20 report pixels is 15.21 points, which FastExport rounds to 15.25, so nearly
      // equal rows get equal heights. The size is then set at 4/3 pixels per point: 20.28 becomes
      // 20.
      double points = static_cast<double>((m.GetCellYPos(j + 1) - m.GetCellYPos(j)) / 1.315L);
      if (FastExport) points = std::round(points * 4) / 4;
      points = std::min(points, kXLSMaxRowPoints);
      view.Rows().ItemAt(j)->SetSize(
          std::max(1, static_cast<int32_t>(std::lround(points * 4 / 3))));
      // Here j is the first row at or past the end of the current page. The break is stored as j +
      // 1, the row's number counted from 1. A row uses up one page end at most, and row 0 gets no
      // break.
      if (j > 0 && PageBreaks && page < m.PagesCount() &&
          m.GetCellYPos(j) >= m.GetPageBreak(page)) {
        breaks.push_back(static_cast<uint32_t>(j + 1));
        ++page;
      }
    }
    view.OptionsPrint().Pagination().SetRowPageBreaks(std::move(breaks));
    // Margins (points, kept in inches by the sheet) and orientation.
    using Margin = sheet::SpreadSheetTableViewOptionsPrintPageMargins;
    Margin& margins = view.OptionsPrint().Page().Margins();
    margins.SetValue(Margin::Left, static_cast<double>(pageLeft_ / 72));
    margins.SetValue(Margin::Right, static_cast<double>(pageRight_ / 72));
    margins.SetValue(Margin::Top, static_cast<double>(pageTop_ / 72));
    margins.SetValue(Margin::Bottom, static_cast<double>(pageBottom_ / 72));
    margins.SetAssigned(true);
    view.OptionsPrint().Page().SetOrientation(
        landscape_ ? sheet::SpreadSheetTableViewOptionsPrintPageOrientation::oppoLandscape
                   : sheet::SpreadSheetTableViewOptionsPrintPageOrientation::oppoPortrait);
    view.Options().Set(sheet::SpreadSheetTableViewOptions::GridLines,
                       GridLines ? core::DefaultBoolean::bTrue : core::DefaultBoolean::bFalse);
    // One cell style per matrix style, made once.
    std::vector<sheet::SpreadSheetCellStyleHandle*> styles(static_cast<size_t>(m.StylesCount()),
                                                           nullptr);
    std::map<std::pair<const void*, String>, sheet::SpreadSheetCellStyleHandle*> formatted;
    const platform::text::FormatSettings settings = platform::text::UserFormatSettings();
    // An object that covers several cells is met once for each of them; it is written at the first
    // and skipped at the rest.
    std::vector<bool> seen(static_cast<size_t>(m.ObjectsCount()), false);
    for (int32_t y = 0; y < height; ++y) {
      for (int32_t x = 0; x < width; ++x) {
        const int32_t i = m.GetCell(x, y);
        if (i < 0 || seen[static_cast<size_t>(i)]) continue;
        seen[static_cast<size_t>(i)] = true;
        IEMObject* object = m.GetObjectById(i);
        if (!object) continue;
        int32_t ox = 0, oy = 0, dx = 1, dy = 1;
        m.GetObjectPos(i, ox, oy, dx, dy);
        // The object's last column and row, inclusive and cut to the sheet: an object at column
        // 253 and 4 wide ends at 254 when width is 255.
        const int32_t right = std::min(ox + dx, width) - 1, bottom = std::min(oy + dy, height) - 1;
        // An object taken here becomes a drawing only: its cells get no text, style or merge from
        // it.
        if (ExportPictures && object->ImageIndex > 0 && object->Width > 0) {
          // A drawing over the object's cells: its metafile with ExportEMF, else a bitmap.
          if (const platform::graphics::Graphic* graphic = object->Image()) {
            core::MemoryStream picture;
            SaveGraphicAs(*graphic, picture, ExportEMF ? PictureType::gpEMF : PictureType::gpPNG);
            if (picture.Size() == 0 && ExportEMF)
              SaveGraphicAs(*graphic, picture, PictureType::gpPNG);
            // Unloaded only after saving, because graphic points to the loaded image; from here on
            // the encoded bytes in picture are enough.
            object->UnloadImage();
            if (picture.Size() > 0) {
              platform::graphics::Image image;
              image.LoadFromBytes(picture.Data());
              auto* container = static_cast<sheet::SpreadSheetPictureContainer*>(
                  view.Containers().Add(&sheet::SpreadSheetPictureContainer::CreateInstance));
              container->Picture().SetImage(&image);
              container->SetAnchorType(sheet::SpreadSheetContainerAnchorType::catTwoCell);
              // CreateCell takes the row first, unlike GetCell. The second anchor is the cell
              // diagonally past the last one, so the picture reaches the far edges of the object's
              // cells.
              container->AnchorPoint1().SetCell(view.CreateCell(oy, ox));
              container->AnchorPoint2().SetCell(view.CreateCell(bottom + 1, right + 1));
            }
          }
          continue;
        }
        sheet::SpreadSheetCellStyleHandle* style = nullptr;
        if (ExportStyles && object->StyleIndex >= 0 && object->StyleIndex < m.StylesCount()) {
          sheet::SpreadSheetCellStyleHandle*& made =
              styles[static_cast<size_t>(object->StyleIndex)];
          if (!made) made = XLSCellStyle(book, *m.GetStyleById(object->StyleIndex), true);
          style = made;
        }
        // Pictures and fills keep their cells' style (a frame the matrix moved to a
        // neighbour's side stays drawn); only texts have values.
        const String text =
            object->IsText ? XLSObjectText(*object, TruncateLongTexts || !FastExport) : String();
        // Without a style a default format stands in; the reference keeps that temporary alive for
        // the rest of the loop body.
        const IEMFormat& format = object->Style ? object->Style->DisplayFormat : IEMFormat{};
        sheet::SpreadSheetCell* cell = view.CreateCell(oy, ox);
        bool number = false;
        // NumberValue gives the number in plain notation, "1 234,50" as 1234.5, or nothing when
        // the text is not a number; such a text is then stored as it stands.
        if (!AsText && format.Kind == FormatKind::Numeric && !text.empty()) {
          const std::string value =
              XLSXExport::NumberValue(text, format.DecimalSeparator, format.ThousandSeparator);
          if (!value.empty()) {
            cell->SetAsFloat(std::stod(value));
            number = true;
            // Empty separators of the memo fall back to the user's settings. Of the two, the
            // thousand separator is the one that changes the code.
            const String code = NumberFormat(
                format.FormatStr,
                format.DecimalSeparator.empty() ? String(1, settings.DecimalSeparator)
                                                : format.DecimalSeparator,
                format.ThousandSeparator.empty() ? String(1, settings.ThousandSeparator)
                                                 : format.ThousandSeparator);
            // A style is needed to clone from, so with ExportStyles off the cell holds the number
            // without its format.
            if (style && !code.empty()) style = XLSFormatted(book, style, code, formatted);
          }
        }
        if (!number && !text.empty()) cell->SetAsString(text);
        // Merged first: the merge takes its frame from the cells styled after it.
        if (MergeCells && (right > ox || bottom > oy))
          view.MergedCells().Add(sheet::Area{ox, oy, right, bottom});
        // All cells of the area are styled, not just the first, so the frame's outer sides are
        // covered even without a merge.
        if (style)
          for (int32_t r = oy; r <= bottom; ++r)
            for (int32_t c = ox; c <= right; ++c) view.CreateCell(r, c)->SetStyleHandle(style);
      }
    }
    book.EndUpdate();
    core::MemoryStream out;
    book.SaveToStream(out, &sheet::SpreadSheetXLSFormat::Instance());
    bytes = out.Data();
  } catch (const core::Exception& e) {
    // The return after the report skips the writing below, so no empty file replaces the old one.
    matrix_.reset();
    ReportFailure(e.Message());
    return;
  }
  matrix_.reset();
  // A name without a folder is saved in the current folder; the old file stays until the
  // new one is complete.
  String file = FileName();
  if (core::ExtractFilePath(file).empty())
    file = core::IncludeTrailingPathDelimiter(core::CurrentDirectory()) + file;
  try {
    core::WriteFileAtomic(file, bytes);
  } catch (const core::Exception& e) {
    ReportFailure(e.Message());
  }
}

void XLSExport::AfterFinish() {
  if (!OpenExcelAfterExport) return BaseDialogExportFilter::AfterFinish();
  // The base method runs with OpenAfterExport switched on for this call only. Putting the old
  // value back keeps the published option as the user set it for the next export.
  const bool open = OpenAfterExport;
  OpenAfterExport = true;
  BaseDialogExportFilter::AfterFinish();
  OpenAfterExport = open;
}

void XLSExport::ClearResources() {
  matrix_.reset();
}

}  // namespace qv::report
