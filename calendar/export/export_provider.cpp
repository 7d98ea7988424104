// The providers' work on the hidden workbook and the registry.
#include "calendar/export/export_provider.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "calendar/time/date_time_helper.h"
#include "core/stream.h"
#include "platform/graphics/image.h"
#include "platform/text/encoding.h"
#include "spreadsheet/conditionalformatting/conditional_formatting.h"
#include "spreadsheet/formats/register_formats.h"
#include "spreadsheet/formats/text/csv_format.h"
#include "spreadsheet/formats/text/html_format.h"
#include "spreadsheet/formats/text/txt_format.h"
#include "spreadsheet/formats/text/xml_format.h"
#include "spreadsheet/formats/xls/xls_format.h"
#include "spreadsheet/formats/xlsx/xlsx_format.h"
#include "spreadsheet/formulas/formulas.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/conditional_formatting.h"
#include "spreadsheet/model/containers.h"
#include "spreadsheet/model/default_cell_style.h"
#include "spreadsheet/model/defined_names.h"
#include "spreadsheet/model/merged_cells.h"
#include "spreadsheet/model/outline_groups.h"
#include "spreadsheet/model/shapes.h"
#include "spreadsheet/model/table_items.h"
#include "spreadsheet/model/workbook_options.h"
#include "spreadsheet/styles/cell_style_handles.h"
#include "spreadsheet/values/spreadsheet_number_format.h"
#include "spreadsheet/values/value_utils.h"

namespace qv::cal {

namespace {

// These texts are registered as one table by ExportText. The last entry is a message pattern,
// which Export::Provider fills with the requested type number.
constexpr core::ResourceStringEntry kExportStrings[] = {
    {u"sqcExportToExcel", u"Export to MS Excel (*.xls)"},
    {u"sqcExportToHtml", u"Export to Web page (*.html)"},
    {u"sqcExportToXml", u"Export to XML document (*.xml)"},
    {u"sqcExportToText", u"Export to text format (*.txt)"},
    {u"sqcExportToXlsx", u"Export to MS Excel 2007 (*.xlsx)"},
    {u"sqcExportToCSV", u"Export to comma delimited text format (*.csv)"},
    {u"sqcUnsupportedExport", u"Unsupported export type: %d"},
};

// The static initialiser registers the texts on the first request and not at program start, so
// nothing here depends on the order in which other static objects are built. Reading an export
// string through this function guarantees that the table is known before CalendarText looks the
// name up.
String ExportText(StringView name) {
  static const bool registered = [] {
    CalendarStrings().Register(kExportStrings, std::size(kExportStrings));
    return true;
  }();
  (void)registered;
  return CalendarText(name);
}

// System colours of the classic scheme (button shadow, window, button text).
constexpr uint32_t kColorBtnShadow = 0x80000010;
constexpr uint32_t kColorWindow = 0x80000005;
constexpr uint32_t kColorBtnText = 0x80000012;

// Builds the registry entry of a provider: its type, its name and a function creating it on a
// stream. Each provider type gets its own static entry, so repeated calls give the same address
// and RegisterProviderClass can compare entries by pointer.
template <typename Provider>
const ExportProviderClass& ProviderClassOf() {
  // The two function addresses are stored, not their results, so the export name is looked up each
  // time somebody asks for it.
  static const ExportProviderClass cls{
      &Provider::ExportType, &Provider::ExportName,
      [](core::Stream& stream) -> std::unique_ptr<CustomExportProvider> {
        return std::make_unique<Provider>(stream);
      }};
  return cls;
}

// The registry itself, returned by reference because RegisterProviderClass appends to it. The
// built-in providers are entered on first use, and their order here is the order in which
// SupportTypes and SupportExportTypes report them.
std::vector<const ExportProviderClass*>& ProviderClasses() {
  static std::vector<const ExportProviderClass*> classes = [] {
    std::vector<const ExportProviderClass*> list;
    for (const ExportProviderClass* cls :
         {&ExportToCSVProvider::Class(), &ExportToHTMLProvider::Class(),
          &ExportToTXTProvider::Class(), &ExportToXLSProvider::Class(),
          &ExportToXLSXProvider::Class(), &ExportToXMLProvider::Class()})
      list.push_back(cls);
    return list;
  }();
  return classes;
}

// Maps a width to a line style. Widths 0, 2 and 3 have their own style; 1 and every other value,
// such as 5 or -1, give a thin line.
sheet::SpreadSheetCellBorderStyle BorderStyleOfWidth(int32_t width) {
  switch (width) {
    case 0:
      return sheet::SpreadSheetCellBorderStyle::sscbsNone;
    case 2:
      return sheet::SpreadSheetCellBorderStyle::sscbsMedium;
    case 3:
      return sheet::SpreadSheetCellBorderStyle::sscbsThick;
    default:
      return sheet::SpreadSheetCellBorderStyle::sscbsThin;
  }
}

// A colour the workbook takes: system colours resolved, clDefault and clNone kept.
bool ValidColor(int32_t color) {
  // Compared as unsigned, because the colour records hold signed values while system colours and
  // the markers use the high bits.
  const uint32_t c = static_cast<uint32_t>(color);
  return c != kExportColorDefault && c != 0x1FFFFFFF;
}

// Read through the shared handle: asking a cell for its style makes it a private copy.
const String& CellFormatCodeOf(sheet::SpreadSheetCell& cell) {
  return cell.StyleHandle()->DataFormat()->FormatCode();
}

}  // namespace

// Compares the fields that describe the look. Reference is left out on purpose: a style handed in
// by a caller has no built handle yet, and comparing it would keep AddCellStyleRecord from finding
// an existing record.
bool CacheCellStyle::SameAs(const CacheCellStyle& o) const {
  return AlignText == o.AlignText && AlignTextVert == o.AlignTextVert &&
         std::equal(std::begin(Borders), std::end(Borders), std::begin(o.Borders)) &&
         BrushBkColor == o.BrushBkColor && BrushFgColor == o.BrushFgColor &&
         BrushStyle == o.BrushStyle && FontCharset == o.FontCharset && FontColor == o.FontColor &&
         FontName == o.FontName && FontSize == o.FontSize && FontStyle == o.FontStyle &&
         SingleLine == o.SingleLine;
}

// Built once, on the first call, so the system colours are resolved to RGB at that moment and stay
// the same for later exports. Callers share the one object and have to copy it to change anything.
const CacheCellStyle& DefaultExportStyle() {
  static const CacheCellStyle style = [] {
    CacheCellStyle s;
    s.AlignText = AlignText::catCenter;
    // atvDefault leaves the choice to the provider: BuildStyle replaces it with the provider's
    // default alignment, which is top unless the constructor of the concrete provider sets
    // another.
    s.AlignTextVert = AlignTextVert::atvDefault;
    for (CacheCellBorder& b : s.Borders) {
      b.IsDefault = false;
      b.Width = 1;
      b.Color = static_cast<int32_t>(ColorToRGB(kColorBtnShadow));
    }
    s.BrushStyle = BrushStyle::cbsSolid;
    s.BrushBkColor = static_cast<int32_t>(ColorToRGB(kColorWindow));
    s.BrushFgColor = 0;
    s.FontName = u"Tahoma";
    s.FontSize = 8;
    s.FontCharset = 0;
    s.FontStyle = 0;
    s.FontColor = static_cast<int32_t>(ColorToRGB(kColorBtnText));
    s.SingleLine = false;
    return s;
  }();
  return style;
}

// ---- Progress ---------------------------------------------------------------------------

ExportProgressHelper::ExportProgressHelper(IExportHandler* handler, int32_t stageCount)
    : progress_(dynamic_cast<IExportProgress*>(handler)), stageCount_(std::max(1, stageCount)) {}

// Starts the next stage and reports at once. A negative step count is taken as 0, and a stage
// without steps counts as finished from the start.
void ExportProgressHelper::BeginStage(int32_t steps) {
  ++stage_;
  steps_ = std::max(0, steps);
  step_ = 0;
  Report();
}

void ExportProgressHelper::NextStep() {
  SetStep(step_ + 1);
}

// Clamping keeps the step within the stage, so a caller that makes more steps than it announced
// stays at the stage's end and does not run into the next one.
void ExportProgressHelper::SetStep(int32_t step) {
  step_ = std::clamp(step, 0, steps_);
  Report();
}

// Jumps to the end of the stage, whatever steps were skipped, so that the next stage starts from a
// full share.
void ExportProgressHelper::EndStage() {
  step_ = steps_;
  Report();
}

// Turns stage and step into one overall percentage, each stage having an equal share. With 2
// stages, step 50 of 100 in the first gives 100 * (0 + 0.5) / 2 = 25, and the same step in the
// second gives 100 * (1 + 0.5) / 2 = 75. Before the first stage the result is 0.
void ExportProgressHelper::Report() {
  const double inStage = steps_ > 0 ? double(step_) / steps_ : 1.0;
  const int32_t percent = static_cast<int32_t>(
      std::floor(100.0 * (std::max(0, stage_) + (stage_ < 0 ? 0 : inStage)) / stageCount_));
  // The handler hears only of changes in the whole percentage, so many small steps cause few
  // calls.
  if (percent == percent_) return;
  percent_ = std::min(percent, 100);
  if (progress_) progress_->OnExportProgress(percent_);
}

// ---- The hidden workbook ---------------------------------------------------------------

SpreadSheetBasedExporter::SpreadSheetBasedExporter() {
  // The formats are registered first, then the sheet is added through a factory, so that the
  // active sheet is the view class below, which can hold back its layout work while cells are
  // being filled.
  sheet::RegisterSpreadSheetFormats();
  AddSheet({}, [](sheet::CustomSpreadSheet* book) -> sheet::SpreadSheetCustomView* {
    return new SpreadSheetBasedExporterTableView(book);
  });
  SetActiveSheetIndex(0);
}

// Opens a generating phase, which has to be closed by EndGenerate. The counter is what the view
// asks through IsGenerating, while BeginUpdate holds back the workbook's own notifications.
void SpreadSheetBasedExporter::BeginGenerate() {
  ++generateCount_;
  BeginUpdate();
}

void SpreadSheetBasedExporter::EndGenerate() {
  // Data, layout and style are all marked as changed before the update closes, so the closing
  // EndUpdate covers everything that was filled in.
  AddChanges({sheet::SpreadSheetChange::sscData, sheet::SpreadSheetChange::sscLayout,
              sheet::SpreadSheetChange::sscStyle});
  EndUpdate();
  // The count drops only after EndUpdate. A Pack or UpdateRowHeights running inside EndUpdate
  // therefore still finds the book generating and does nothing.
  --generateCount_;
}

bool SpreadSheetBasedExporterTableView::Generating() const {
  // A view whose workbook is of another class counts as not generating and behaves like an
  // ordinary table view.
  const auto* book = dynamic_cast<const SpreadSheetBasedExporter*>(SpreadSheet());
  return book && book->IsGenerating();
}

// Skipped during generation. Once the phase is closed, the inherited behaviour is back for the
// save.
void SpreadSheetBasedExporterTableView::Pack() {
  if (!Generating()) SpreadSheetTableView::Pack();
}

// Suppressed under the same condition as Pack, so row sizes set by the export are not recalculated
// while cells are still being added.
void SpreadSheetBasedExporterTableView::UpdateRowHeights() {
  if (!Generating()) SpreadSheetTableView::UpdateRowHeights();
}

// ---- The provider ---------------------------------------------------------------------

ExportProvider::ExportProvider(core::Stream& stream)
    : CustomExportProvider(stream),
      spreadSheet_(std::make_unique<SpreadSheetBasedExporter>()),
      defaultAlignVert_(sheet::SpreadSheetDataAlignVert::ssavTop) {
  // The workbook reports its saving progress in percent, which fits the 100 steps of the stage
  // that WriteOut begins. Outside WriteOut the helper is null and the reports are dropped.
  spreadSheet_->OnProgress = [this](sheet::CustomSpreadSheet*, int32_t percent) {
    if (progressHelper_) progressHelper_->SetStep(percent);
  };
  spreadSheet_->OptionsView().SetCellAutoHeight(false);
  // The generating phase opens here and lasts until WriteOut, so everything put into the sheet in
  // between belongs to one update.
  spreadSheet_->BeginGenerate();
  tableView_ = spreadSheet_->ActiveSheetAsTable();
}

ExportProvider::~ExportProvider() {
  // A provider freed before WriteOut (a failed export) still closes its update.
  if (spreadSheet_->IsGenerating()) {
    // A destructor must not let an exception out, since that would end the program, so errors from
    // closing the update are swallowed here.
    try {
      spreadSheet_->EndGenerate();
    } catch (...) {
    }
  }
  // Gives back the two references that SetCellFormat took for each entry. This happens in the
  // destructor's body, while the workbook that owns the styles still exists; members are destroyed
  // only afterwards.
  for (auto& entry : formattedStyles_) {
    entry.second.Shared->Release();
    entry.second.Base->Release();
  }
}

// Copies a rule into the sheet. The class is looked up by name to create a new object of the same
// kind, and a rule whose class is not registered is left out without an error.
void ExportProvider::AddFormattingRule(
    const sheet::SpreadSheetCustomConditionalFormattingRule& rule,
    const sheet::SpreadSheetAreaList& areas) {
  const sheet::SpreadSheetConditionalFormattingRuleClass ruleClass =
      sheet::FindConditionalFormattingRuleClass(rule.ClassName());
  if (!ruleClass) return;
  sheet::SpreadSheetCustomConditionalFormattingRule* added =
      tableView_->ConditionalFormatting().Add(ruleClass);
  added->Assign(rule);
  // Set after Assign, so that the areas passed in are the ones that stay, whatever Assign copies
  // from the source rule.
  added->SetAreas(areas);
}

// Remembers a handle under image list, index and size together, so the same image in two sizes has
// two entries. A second call with the same key replaces the first handle.
void ExportProvider::KeepSharedImage(const void* imageList, int32_t index, int32_t size,
                                     sheet::SpreadSheetSharedImageHandle* handle) {
  sharedImages_[{imageList, index, size}] = handle;
}

// Returns null when nothing was kept for this key, which tells the caller to make the image and
// pass it to KeepSharedImage.
sheet::SpreadSheetSharedImageHandle* ExportProvider::FindSharedImage(const void* imageList,
                                                                     int32_t index, int32_t size) {
  auto found = sharedImages_.find({imageList, index, size});
  return found == sharedImages_.end() ? nullptr : found->second;
}

// Places a picture over an area, either stretched to the area or centred in it at its own size.
// The area is merged and styled first, so its cells exist before the picture is anchored to them.
void ExportProvider::PutAreaPicture(const ExportArea& area, int32_t index,
                                    const platform::graphics::Image& image, bool fit) {
  MergeAndStyleArea(area, index);
  auto* picture = static_cast<sheet::SpreadSheetPictureContainer*>(
      tableView_->Containers().Add(&sheet::SpreadSheetPictureContainer::CreateInstance));
  picture->Picture().SetImage(&image);
  if (fit) {
    picture->SetAnchorType(sheet::SpreadSheetContainerAnchorType::catTwoCell);
    picture->AnchorPoint1().SetCell(tableView_->CreateCell(area.Top, area.Left));
    // The second anchor is the cell just past the area, whose top left corner is the area's bottom
    // right corner. For columns 1 to 3 and rows 2 to 4 it is the cell at row 5, column 4.
    picture->AnchorPoint2().SetCell(tableView_->CreateCell(area.Bottom + 1, area.Right + 1));
    return;
  }
  picture->SetAnchorType(sheet::SpreadSheetContainerAnchorType::catOneCell);
  picture->AnchorPoint1().SetCell(tableView_->CreateCell(area.Top, area.Left));
  sheet::SpreadSheetTableColumns& columns = tableView_->Columns();
  sheet::SpreadSheetTableRows& rows = tableView_->Rows();
  // The difference between two positions gives the size of the whole area. Columns and rows must
  // already have their final sizes here, because the offset computed from them is not updated
  // later by this class.
  const int32_t width = columns.GetPosition(area.Right + 1) - columns.GetPosition(area.Left);
  const int32_t height = rows.GetPosition(area.Bottom + 1) - rows.GetPosition(area.Top);
  // Half of the free space goes before the picture. An area 100 wide and an image 40 wide give an
  // offset of 30; an image of 120 would give -10 and is held at 1, so it starts inside the first
  // cell.
  picture->AnchorPoint1().SetOffset(core::Point{std::max(1, (width - image.Width()) / 2),
                                                std::max(1, (height - image.Height()) / 2)});
}

// Decodes the bytes into a local image that lives only until PutAreaPicture returns.
void ExportProvider::PutAreaPng(const ExportArea& area, int32_t index,
                                const std::vector<uint8_t>& png, bool fit) {
  platform::graphics::Image image;
  image.LoadFromBytes(png);
  PutAreaPicture(area, index, image, fit);
}

void ExportProvider::PutCellPicture(int32_t column, int32_t row, int32_t index,
                                    const platform::graphics::Image& image, bool fit) {
  // A single cell is an area whose edges coincide, so nothing gets merged for it.
  PutAreaPicture(ExportArea{column, row, column, row}, index, image, fit);
}

// Groups the rows from first to last and puts the expand button at the group's start. The button
// position is a setting of all row groups of the sheet, so setting it again on each call changes
// nothing.
void ExportProvider::AddRowOutline(int32_t first, int32_t last) {
  sheet::SpreadSheetTableItemGroups& groups = tableView_->Rows().Groups();
  groups.Add(first, last);
  groups.SetExpandButtonPosition(
      sheet::SpreadSheetTableItemGroupExpandButtonPosition::gebpGroupStart);
}

// Columns are fitted before rows, so rows are measured when the column widths are already final.
// Hidden items are passed over and keep their size.
void ExportProvider::FitColumnsAndRows() {
  // Best fit measures every cell's text with the sheet's font at the screen's 96 dpi; the
  // fitted sizes are then kept as custom sizes.
  for (sheet::SpreadSheetTableItems* items :
       {static_cast<sheet::SpreadSheetTableItems*>(&tableView_->Columns()),
        static_cast<sheet::SpreadSheetTableItems*>(&tableView_->Rows())})
    for (sheet::SpreadSheetTableItem* item = items->First(); item;
         item = static_cast<sheet::SpreadSheetTableItem*>(item->NextItem()))
      if (item->Visible()) {
        item->ApplyBestFit();
        item->SetSize(item->Size());
      }
}

// Finishes the export and may run only once per provider, since it closes the generating phase
// opened by the constructor. The handler sees the workbook first, then the update is closed, and
// only then is the workbook saved.
void ExportProvider::WriteOut(ExportProgressHelper* progress, IExportHandler* handler) {
  // Called while the update is still open, so changes the handler makes to the workbook are part
  // of the same update. A null handler, or one without this interface, is passed over.
  if (auto* beforeSave = dynamic_cast<IExportBeforeSave*>(handler))
    beforeSave->OnBeforeSave(*spreadSheet_);
  spreadSheet_->EndGenerate();
  // Set only for the duration of the save: it switches on the progress forwarding installed in the
  // constructor. Both ways out clear it, so no later report reaches a helper that may be gone.
  progressHelper_ = progress;
  if (progress) progress->BeginStage(100);
  try {
    // The constructor turned automatic heights off for the filling. The concrete provider decides
    // here whether they apply to the saved document.
    spreadSheet_->OptionsView().SetCellAutoHeight(CellAutoHeight());
    Save();
  } catch (...) {
    progressHelper_ = nullptr;
    throw;
  }
  progressHelper_ = nullptr;
  if (progress) progress->EndStage();
}

// The shared last step of all providers. Those that override it adjust sizes or settings first and
// then call this one.
void ExportProvider::Save() {
  spreadSheet_->SaveToStream(Stream(), &GetFormat());
}

void ExportProvider::FreezeAt(int32_t column, int32_t row) {
  // The provider's methods take the column first, whereas the table view takes the row first, here
  // as in CreateCell and GetCell. Swapping them compiles without a warning.
  tableView_->FreezePanes(row, column);
}

// Looks the cell up without creating it; a cell that does not exist gives an empty code.
String ExportProvider::CellFormatCode(int32_t column, int32_t row) {
  sheet::SpreadSheetCell* cell = tableView_->GetCell(row, column);
  return cell ? CellFormatCodeOf(*cell) : String();
}

const CacheCellStyle& ExportProvider::CellStyleRecordAt(int32_t index) const {
  // Indexes come from AddCellStyleRecord. An index outside the list, including a negative one,
  // which becomes a huge unsigned value, raises an exception.
  return styles_.at(static_cast<size_t>(index));
}

// Turns a style record into a workbook style. Borders, brush and font are each filled in first and
// then added to their collection, and the handle returned by the Add call replaces the local one,
// so nothing may be changed on a part after it was added.
sheet::SpreadSheetCellStyleHandle* ExportProvider::BuildStyle(const CacheCellStyle& style) {
  sheet::SpreadSheetCellStyles& styles = spreadSheet_->CellStyles();
  sheet::SpreadSheetBordersHandle* borders = styles.Borders().CreateBorders();
  for (int i = 0; i < sheet::kBorderCount; ++i) {
    const CacheCellBorder& b = style.Borders[i];
    // A default border leaves both line and colour to the workbook, so its width and colour values
    // are ignored.
    borders->BorderStyle[i] =
        b.IsDefault ? sheet::SpreadSheetCellBorderStyle::sscbsDefault : BorderStyleOfWidth(b.Width);
    borders->BorderColor[i] = b.IsDefault ? sheet::clDefault : sheet::Color(uint32_t(b.Color));
  }
  borders = styles.Borders().AddBorders(borders);
  sheet::SpreadSheetBrushHandle* brush = styles.Brushes().CreateBrush();
  // The colours are taken over only for a solid brush, and the default and none markers are never
  // passed on as real colours; in those cases the brush keeps the colour it was created with.
  if (style.BrushStyle == BrushStyle::cbsSolid && ValidColor(style.BrushBkColor))
    brush->BackgroundColor = sheet::Color(uint32_t(style.BrushBkColor));
  if (style.BrushStyle == BrushStyle::cbsSolid && ValidColor(style.BrushFgColor))
    brush->ForegroundColor = sheet::Color(uint32_t(style.BrushFgColor));
  brush->Style = sheet::SpreadSheetCellFillStyle::sscfsSolid;
  brush = styles.Brushes().AddBrush(brush);
  sheet::SpreadSheetFontHandle* font = styles.Fonts().CreateFont();
  font->Initialize(style.FontName, style.FontCharset, style.FontStyle, sheet::FontPitch::fpDefault,
                   style.FontSize, sheet::Color(uint32_t(style.FontColor)));
  font = styles.Fonts().AddFont(font);
  sheet::SpreadSheetCellStyleHandle* handle = styles.CreateStyle(font, nullptr, borders, brush);
  switch (style.AlignText) {
    case AlignText::catLeft:
      handle->SetAlignHorz(sheet::SpreadSheetDataAlignHorz::ssahLeft);
      break;
    case AlignText::catCenter:
      handle->SetAlignHorz(sheet::SpreadSheetDataAlignHorz::ssahCenter);
      break;
    case AlignText::catRight:
      handle->SetAlignHorz(sheet::SpreadSheetDataAlignHorz::ssahRight);
      break;
  }
  switch (style.AlignTextVert) {
    case AlignTextVert::atvTop:
      handle->SetAlignVert(sheet::SpreadSheetDataAlignVert::ssavTop);
      break;
    case AlignTextVert::atvCenter:
      handle->SetAlignVert(sheet::SpreadSheetDataAlignVert::ssavCenter);
      break;
    case AlignTextVert::atvBottom:
      handle->SetAlignVert(sheet::SpreadSheetDataAlignVert::ssavBottom);
      break;
    case AlignTextVert::atvDefault:
      // The only place where the provider's default alignment enters. It has to be set before the
      // first style is built, because handles already built keep the old value.
      handle->SetAlignVert(defaultAlignVert_);
      break;
  }
  // Word wrap is the exact opposite of SingleLine and is set in both cases, while the other state
  // flags stay as they are.
  handle->SetStates(sheet::WithState(handle->States(), sheet::SpreadSheetCellState::csWordWrap,
                                     !style.SingleLine));
  return styles.AddStyle(handle);
}

// Returns the index under which StyleCell finds the style. Equal styles share one record, so
// passing the same look twice gives the same index and builds only one handle. Records are only
// ever appended, which keeps indexes valid for the provider's life.
int32_t ExportProvider::AddCellStyleRecord(const CacheCellStyle& style) {
  for (size_t i = 0; i < styles_.size(); ++i)
    if (styles_[i].SameAs(style)) return static_cast<int32_t>(i);
  CacheCellStyle record = style;
  record.Reference = BuildStyle(style);
  styles_.push_back(record);
  return static_cast<int32_t>(styles_.size() - 1);
}

// Gives the cell a number format while keeping the rest of its style. The pair of current handle
// and format code is looked up, and only a new pair leads to a clone of the style.
void ExportProvider::SetCellFormat(sheet::SpreadSheetCell& cell, const String& code) {
  // One shared handle per style and format: every date cell of a column then costs a map
  // look-up instead of a private style interned again.
  sheet::SpreadSheetCellStyleHandle* base = cell.StyleHandle();
  // The handle's address is part of the key. This holds only as long as the handle lives, which is
  // why a reference to it is taken below.
  const auto key = std::make_pair(static_cast<const void*>(base), code);
  auto found = formattedStyles_.find(key);
  if (found == formattedStyles_.end()) {
    sheet::SpreadSheetCellStyles& styles = spreadSheet_->CellStyles();
    sheet::SpreadSheetFormats& formats = styles.Formats();
    // A code known as a predefined format uses that format's handle; an id below 0 means there is
    // none, and the code is added as a custom format.
    const int32_t id = formats.PredefinedFormats().GetIDByFormatCode(code);
    sheet::SpreadSheetCellStyleHandle* clone = base->Clone();
    clone->SetDataFormat(id >= 0 ? formats.PredefinedFormats().GetFormatHandleByID(id)
                                 : formats.AddFormat(code, -1));
    sheet::SpreadSheetCellStyleHandle* shared = styles.AddStyle(clone);
    // The references keep both handles alive even when no cell uses them any more. Without them
    // the address in the key could be reused by another style, and a look-up would return a wrong
    // format. The destructor releases them.
    shared->AddRef();
    base->AddRef();
    found = formattedStyles_.emplace(key, FormattedStyle{base, shared}).first;
  }
  cell.SetStyleHandle(found->second.Shared);
}

// Applies a recorded style but keeps the number format the cell already has, so it does not matter
// whether the value or the style is put first.
void ExportProvider::StyleCell(int32_t column, int32_t row, int32_t index) {
  sheet::SpreadSheetCell* cell = tableView_->CreateCell(row, column);
  sheet::SpreadSheetCellStyleHandle* style = CellStyleRecordAt(index).Reference;
  // Copied, not held by reference, because the text belongs to the handle that the next line may
  // replace.
  const String formatCode = CellFormatCodeOf(*cell);
  if (cell->StyleHandle() != style) cell->SetStyleHandle(style);
  // The new handle brought its own format. When that differs from the one saved above, the cell is
  // moved to a shared variant of the style with the old format.
  if (style->DataFormat()->FormatCode() != formatCode) SetCellFormat(*cell, formatCode);
}

void ExportProvider::MergeAndStyleArea(const ExportArea& area, int32_t index) {
  // A single cell is not merged. Every cell of the area is still styled, not just the top left
  // one, so cells that were empty are created here.
  if (area.Right > area.Left || area.Bottom > area.Top) tableView_->MergedCells().Add(area);
  for (int32_t row = area.Top; row <= area.Bottom; ++row)
    for (int32_t column = area.Left; column <= area.Right; ++column) StyleCell(column, row, index);
}

// Width and height count cells, while an area holds its last column and row inclusively. Column 2,
// row 3, width 3 and height 1 give columns 2 to 4 of row 3.
void ExportProvider::MergeCellArea(int32_t column, int32_t row, int32_t width, int32_t height) {
  if (width > 1 || height > 1)
    tableView_->MergedCells().Add(ExportArea{column, row, column + width - 1, row + height - 1});
}

// Writes a value together with a matching number format. Kind 0 lets the value decide, 2 treats it
// as a date or time, and 3 tries a string as rich text first; other kinds use the number
// conversion of the display format.
void ExportProvider::PutCellValue(int32_t column, int32_t row, int32_t kind,
                                  StringView displayFormat, const core::Variant& value) {
  sheet::SpreadSheetCell* cell = tableView_->CreateCell(row, column);
  // When the text cannot be set as RTF, the call falls through and the string is stored as plain
  // text below.
  if (kind == 3 && value.Type() == core::VariantType::String && cell->SetAsRTF(value.AsString()))
    return;
  if (value.Type() == core::VariantType::String) {
    PutCellText(column, row, value.AsString());
    return;
  }
  if (value.Type() == core::VariantType::Date) {
    // The format goes first, so the cell keeps it instead of choosing a default of its own.
    const double v = value.AsDate();
    const String code =
        displayFormat.empty()
            ? DefaultDateTimeFormat(v)
            : (kind == 0 || kind == 2
                   ? sheet::SpreadSheetDisplayFormatConverter::ConvertDateTimeDisplayFormat(
                         displayFormat, v)
                   : sheet::SpreadSheetDisplayFormatConverter::ConvertFloatValueDisplayFormat(
                         displayFormat));
    // Comparing first avoids a new style entry when the cell already has this format.
    if (!code.empty() && code != CellFormatCodeOf(*cell)) SetCellFormat(*cell, code);
    cell->SetAsVariant(value);
    return;
  }
  // Currency cells take the built-in currency format 7 from the cell itself.
  cell->SetAsVariant(value);
  // Kind 0 is settled only now, from what the cell made of the value: a date or time cell is
  // handled as kind 2, anything else as kind 1.
  if (kind == 0) kind = cell->DataType() == sheet::SpreadSheetCellDataType::cdtDateTime ? 2 : 1;
  String code;
  // A given display format wins. Without one, only date values get a default format, and other
  // values keep the format the cell has after taking the value.
  if (!displayFormat.empty())
    code = kind == 2 ? sheet::SpreadSheetDisplayFormatConverter::ConvertDateTimeDisplayFormat(
                           displayFormat, cell->GetAsDateTime())
                     : sheet::SpreadSheetDisplayFormatConverter::ConvertFloatValueDisplayFormat(
                           displayFormat);
  else if (kind == 2)
    code = DefaultDateTimeFormat(cell->GetAsDateTime());
  if (!code.empty() && code != CellFormatCodeOf(*cell)) SetCellFormat(*cell, code);
}

const String& ExportProvider::DefaultDateTimeFormat(double value) {
  // The default depends only on whether the value has a date, a time or both.
  const double v = std::round(value * 1e9) / 1e9;
  const double whole = std::trunc(v);
  // Kind 0 is a time alone, 1 a date alone and 2 both. So 0.5 gives 0, 45000 gives 1 and 45000.25
  // gives 2. The rounding above and the small tolerance here keep calculation noise from turning a
  // plain date into a date with time.
  const int kind = whole == 0 ? 0 : (std::fabs(v - whole) < 1.1574074074074074e-9 ? 1 : 2);
  // Each of the three formats is asked for once and then reused, so the first value of a kind
  // fixes the format for all later values of that kind.
  if (!defaultDateTimeFormatsReady_[kind]) {
    defaultDateTimeFormats_[kind] = sheet::SpreadSheetDateTimeFormatHelper::GetDefaultFormat(v);
    defaultDateTimeFormatsReady_[kind] = true;
  }
  return defaultDateTimeFormats_[kind];
}

// Expects the formula without its leading equals sign. When the formula flag is off, the text is
// stored as it stands and the display format is ignored.
void ExportProvider::PutCellFormula(int32_t column, int32_t row, char16_t separator,
                                    StringView displayFormat, StringView text, bool formula) {
  if (!formula) {
    PutCellText(column, row, text);
    return;
  }
  String source(text);
  const char16_t own = spreadSheet_->FormulaController().FormatSettings().ListSeparator();
  // The workbook parses with its own list separator. With ';' passed in and ',' in use,
  // "SUM(A1;B2)" becomes "SUM(A1,B2)". A separator of 0 means that nothing has to be replaced.
  if (separator && separator != own) std::replace(source.begin(), source.end(), separator, own);
  sheet::SpreadSheetCell* cell = tableView_->CreateCell(row, column);
  try {
    cell->SetText(u"=" + source, true);
  } catch (const sheet::SpreadSheetFormulaIsTooLongError&) {
    // A formula too long for the workbook stays as its text.
    cell->SetAsString(text);
    return;
  }
  if (!displayFormat.empty()) cell->Style().DataFormat().SetFormatCode(displayFormat);
}

void ExportProvider::PutCellText(int32_t column, int32_t row, StringView text) {
  tableView_->CreateCell(row, column)->SetAsString(text);
}

void ExportProvider::SizeColumn(int32_t index, int32_t width) {
  tableView_->Columns().ItemAt(index)->SetSize(width);
}

void ExportProvider::SizeRow(int32_t index, int32_t height) {
  tableView_->Rows().ItemAt(index)->SetSize(height);
}

// Builds a handle directly and does not go through the records, so this style has no index for
// StyleCell.
void ExportProvider::UseAsDefaultStyle(const CacheCellStyle& style) {
  spreadSheet_->DefaultCellStyle().SetHandle(BuildStyle(style));
}

void ExportProvider::ToggleGridLines(bool show) {
  spreadSheet_->OptionsView().SetGridLines(show);
}

void ExportProvider::SetSheetCaption(StringView name) {
  tableView_->SetCaption(name);
}

void ExportProvider::AddNamedRange(StringView name, const ExportArea& area) {
  // The reference text is written without a sheet name; the sheet is given by passing the table
  // view.
  spreadSheet_->DefinedNames().Add(name, u"=" + sheet::AreaToReferenceTextNoSheet(area, false, 0),
                                   tableView_);
}

// ---- The six providers ------------------------------------------------------------------

String ExportToXLSProvider::ExportName() {
  return ExportText(u"sqcExportToExcel");
}
const ExportProviderClass& ExportToXLSProvider::Class() {
  return ProviderClassOf<ExportToXLSProvider>();
}
const sheet::SpreadSheetCustomFormat& ExportToXLSProvider::GetFormat() const {
  return sheet::SpreadSheetXLSFormat::Instance();
}

ExportToHTMLProvider::ExportToHTMLProvider(core::Stream& stream) : ExportProvider(stream) {
  // Cells with default vertical alignment are centred here instead of placed at the top. Setting
  // it in the constructor puts it ahead of every style.
  SetDefaultAlignVert(sheet::SpreadSheetDataAlignVert::ssavCenter);
}
String ExportToHTMLProvider::ExportName() {
  return ExportText(u"sqcExportToHtml");
}
const ExportProviderClass& ExportToHTMLProvider::Class() {
  return ProviderClassOf<ExportToHTMLProvider>();
}
const sheet::SpreadSheetCustomFormat& ExportToHTMLProvider::GetFormat() const {
  return sheet::SpreadSheetHTMLFormat::Instance();
}

// Adjusts the row heights inside one update, then saves with automatic cell height switched on in
// the HTML writer's shared default.
void ExportToHTMLProvider::Save() {
  // Rows at least as tall as their wrapped text, measured with a default height of 1.
  sheet::SpreadSheetTableView& view = TableView();
  view.BeginUpdate();
  try {
    sheet::SpreadSheetTableRows& rows = view.Rows();
    const int32_t defaultHeight = rows.DefaultSize();
    rows.SetDefaultSize(1);
    for (sheet::SpreadSheetTableItem* row = rows.First(); row;
         row = static_cast<sheet::SpreadSheetTableItem*>(row->NextItem())) {
      // Read before the best fit, which changes the row's size. A row without a size of its own
      // counts with the real default height, not with the 1 set above.
      const int32_t previous = row->DefaultSize() ? defaultHeight : row->Size();
      row->ApplyBestFit();
      // The best fit may only make a row taller. With a previous height of 20, a fitted 35 gives
      // 35, while a fitted 12 stays at 20.
      row->SetSize(std::max(row->Size(), previous));
    }
    rows.SetDefaultSize(defaultHeight);
  } catch (...) {
    view.EndUpdate();
    throw;
  }
  view.EndUpdate();
  // A reference to a default shared by all HTML saves, so the old value has to be put back on both
  // ways out.
  bool& autoHeight = sheet::HTMLWriterCellAutoHeightDefault();
  const bool saved = autoHeight;
  autoHeight = true;
  try {
    ExportProvider::Save();
  } catch (...) {
    autoHeight = saved;
    throw;
  }
  autoHeight = saved;
}

ExportToXMLProvider::ExportToXMLProvider(core::Stream& stream) : ExportProvider(stream) {
  SetDefaultAlignVert(sheet::SpreadSheetDataAlignVert::ssavCenter);
}
String ExportToXMLProvider::ExportName() {
  return ExportText(u"sqcExportToXml");
}
const ExportProviderClass& ExportToXMLProvider::Class() {
  return ProviderClassOf<ExportToXMLProvider>();
}
const sheet::SpreadSheetCustomFormat& ExportToXMLProvider::GetFormat() const {
  return sheet::SpreadSheetXMLFormat::Instance();
}

ExportToTXTProvider::ExportToTXTProvider(core::Stream& stream) : ExportProvider(stream) {
  // Starts from the current shared settings, so whatever the caller does not set through
  // TakeSeparator or SetTextEncoding is saved with the values in force when the provider was
  // created.
  const sheet::SpreadSheetTXTFormatSettings& current = sheet::TXTFormatSettings();
  encoding_ = current.Encoding;
  beginString_ = current.BeginString;
  endString_ = current.EndString;
  separator_ = current.Separator;
}
String ExportToTXTProvider::ExportName() {
  return ExportText(u"sqcExportToText");
}
const ExportProviderClass& ExportToTXTProvider::Class() {
  return ProviderClassOf<ExportToTXTProvider>();
}
const sheet::SpreadSheetCustomFormat& ExportToTXTProvider::GetFormat() const {
  return sheet::SpreadSheetTXTFormat::Instance();
}
void ExportToTXTProvider::SetTextEncoding(const platform::text::Encoding* encoding) {
  encoding_ = encoding;
}

// The meaning of a text depends on how many came before it, so callers have to keep the order. An
// empty text also counts and overwrites its setting, and a fourth or later one is ignored.
void ExportToTXTProvider::TakeSeparator(StringView text) {
  // Separator, then the texts before and after each cell.
  switch (separatorIndex_++) {
    case 0:
      separator_ = String(text);
      break;
    case 1:
      beginString_ = String(text);
      break;
    case 2:
      endString_ = String(text);
      break;
    default:
      break;
  }
}

// The text format reads its options from shared settings. They are exchanged for this provider's
// values during the save and restored as a whole afterwards, also when the save fails.
void ExportToTXTProvider::Save() {
  sheet::SpreadSheetTXTFormatSettings& settings = sheet::TXTFormatSettings();
  const sheet::SpreadSheetTXTFormatSettings saved = settings;
  settings.Encoding = encoding_;
  settings.BeginString = beginString_;
  settings.EndString = endString_;
  settings.Separator = separator_;
  try {
    ExportProvider::Save();
  } catch (...) {
    settings = saved;
    throw;
  }
  settings = saved;
}

String ExportToXLSXProvider::ExportName() {
  return ExportText(u"sqcExportToXlsx");
}
const ExportProviderClass& ExportToXLSXProvider::Class() {
  return ProviderClassOf<ExportToXLSXProvider>();
}
const sheet::SpreadSheetCustomFormat& ExportToXLSXProvider::GetFormat() const {
  return sheet::SpreadSheetXLSXFormat::Instance();
}

String ExportToCSVProvider::ExportName() {
  return ExportText(u"sqcExportToCSV");
}
const ExportProviderClass& ExportToCSVProvider::Class() {
  return ProviderClassOf<ExportToCSVProvider>();
}
const sheet::SpreadSheetCustomFormat& ExportToCSVProvider::GetFormat() const {
  return sheet::SpreadSheetCSVFormat::Instance();
}

void ExportToCSVProvider::TakeSeparator(StringView text) {
  // Only the first text counts: its first character separates the values.
  if (separatorIndex_++ == 0 && !text.empty()) separator_ = text[0];
}

void ExportToCSVProvider::Save() {
  sheet::SpreadSheetCSVFormatSettings& settings = sheet::CSVFormatSettings();
  const char16_t savedSeparator = settings.ValueSeparator;
  const platform::text::Encoding* savedEncoding = settings.Encoding;
  // Unlike the text provider, this one replaces only what was set: a zero separator or a null
  // encoding leaves the shared setting in force.
  if (separator_) settings.ValueSeparator = separator_;
  if (encoding_) settings.Encoding = encoding_;
  try {
    ExportProvider::Save();
  } catch (...) {
    settings.ValueSeparator = savedSeparator;
    settings.Encoding = savedEncoding;
    throw;
  }
  settings.ValueSeparator = savedSeparator;
  settings.Encoding = savedEncoding;
}

// ---- The registry -------------------------------------------------------------------------

bool Export::RegisterProviderClass(const ExportProviderClass* cls) {
  if (!cls) return false;
  std::vector<const ExportProviderClass*>& classes = ProviderClasses();
  // A type number may occur only once, since Provider picks by it. A built-in provider can
  // therefore not be replaced by registering another class with its type.
  for (const ExportProviderClass* known : classes)
    if (known == cls || known->ExportType() == cls->ExportType()) return false;
  // Only the pointer is kept, so the class entry has to live as long as the registry, as the
  // static entries of ProviderClassOf do.
  classes.push_back(cls);
  return true;
}

// Creates the provider for a type on the given stream. The stream is written when the provider
// saves, so it has to stay alive until WriteOut has returned.
std::unique_ptr<CustomExportProvider> Export::Provider(int32_t exportType, core::Stream& stream) {
  for (const ExportProviderClass* cls : ProviderClasses())
    if (cls->ExportType() == exportType) return cls->Create(stream);
  throw ExportDataException(
      core::Format(ExportText(u"sqcUnsupportedExport"), {core::IntToStr(exportType)}));
}

// The callback runs while the list is being walked. It must not register a class, because growing
// the vector would invalidate the running loop.
void Export::SupportTypes(const std::function<void(int32_t)>& callback) {
  for (const ExportProviderClass* cls : ProviderClasses()) callback(cls->ExportType());
}

void Export::SupportExportTypes(const std::function<void(int32_t, const String&)>& callback) {
  for (const ExportProviderClass* cls : ProviderClasses())
    callback(cls->ExportType(), cls->ExportName());
}

}  // namespace qv::cal
