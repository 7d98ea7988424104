// The print layout: page bands along each axis from the item sizes (sheet pixels at 96 per
// inch, so a pixel is 0.75 pt), fitted by whole percents as the print dialogs show them;
// pages drawn block by block (repeated corner, repeated rows, repeated columns, body) by
// the grid's own cell painter at the zoom that maps sheet pixels onto device pixels.
#include "spreadsheet/view/print_layout.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "core/date_time.h"
#include "platform/fonts/font_description.h"
#include "platform/graphics/canvas.h"
#include "platform/printing/paper.h"
#include "platform/printing/print_job.h"
#include "platform/text/date_format.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/containers.h"
#include "spreadsheet/model/merged_cells.h"
#include "spreadsheet/model/print_options.h"
#include "spreadsheet/model/table_items.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/text_boxes.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/styles/cell_style.h"
#include "spreadsheet/styles/style_handles.h"
#include "spreadsheet/view/cell_painter.h"
#include "spreadsheet/view/container_painter.h"

namespace qv::sheet {

namespace print_layout_detail {

constexpr double kPointsPerPixel = 0.75;  // sheet pixels are at 96 per inch
constexpr double kPointsPerInch = 72;
// Paper sizes come in millimetres and are kept in points: 210 mm are about 595.3 pt.
constexpr double kPointsPerMm = 72 / 25.4;
// The lowest scale the fit-to-page search can settle on, even when the wanted page count is still
// exceeded there.
constexpr int32_t kMinScalePercent = 10;
constexpr int32_t kHeadingPadding = 8;  // sheet pixels around a row number
constexpr uint32_t kHeadingFill = 0xEEEEEE;
constexpr uint32_t kHeadingLine = 0x999999;
// The comments printed after a sheet: 10-point lines, the texts beside their cell names.
constexpr double kCommentFontPt = 10;
// AddCommentPages counts lines per page by this height and DrawComments steps by it; the two must
// use the same value or texts run off the page.
constexpr double kCommentLinePt = 12;
constexpr double kCommentIndentPt = 54;

// A span of items [First, Last] on one axis of a page.
struct PrintBand {
  int32_t First;
  int32_t Last;
};

// The size is the distance between two start positions, so it needs the position of the item after
// `last`. An empty span (last before first) gives 0.
int32_t ItemsSize(SpreadSheetTableItems& items, int32_t first, int32_t last) {
  if (last < first) return 0;
  return items.GetAbsolutePosition(last + 1) - items.GetAbsolutePosition(first);
}

// Cuts [first, last] into bands that fit `available` sheet pixels each; a band after the
// first of a repeated span [repeatFirst, repeatLast] gives room to the part of it before
// the band. A manual break starts a band; an item larger than a page has a band alone.
std::vector<PrintBand> CutBands(SpreadSheetTableItems& items, int32_t first, int32_t last,
                                double available, int32_t repeatFirst, int32_t repeatLast,
                                const std::vector<uint32_t>& breaks) {
  // With items of 64 pixels and 200 available, the first band takes three (192) and the next
  // starts at item 3. If item 0 repeats, that second band has only 136 left and takes two.
  std::vector<PrintBand> bands;
  int32_t start = first;
  while (start <= last) {
    double room = available;
    // Only the repeated items before this band take room. Those inside it are already counted as
    // its own items, and a band starting at or before repeatFirst repeats nothing.
    if (repeatLast >= repeatFirst && start > repeatFirst)
      room -= ItemsSize(items, repeatFirst, std::min(repeatLast, start - 1));
    int32_t end = start;
    // The first item is taken without a test against the room. This is what makes the loop advance
    // even when the item, or the repeated span, is larger than the page.
    double used = items.GetAbsolutePosition(start + 1) - items.GetAbsolutePosition(start);
    while (end < last) {
      const int32_t next = end + 1;
      // `breaks` must be sorted for this search. A break names the item that starts the new band,
      // so a break at `start` itself has no further effect and no empty band arises.
      if (std::binary_search(breaks.begin(), breaks.end(), static_cast<uint32_t>(next))) break;
      const double size = items.GetAbsolutePosition(next + 1) - items.GetAbsolutePosition(next);
      // The small allowance keeps an item that fits exactly from being pushed to the next page by
      // rounding in the scale division.
      if (used + size > room + 1e-6) break;
      used += size;
      end = next;
    }
    bands.push_back({start, end});
    start = end + 1;
  }
  return bands;
}

// The part of a repeated span shown before a band: what of it lies above the band's start.
Area RepeatBefore(int32_t repeatFirst, int32_t repeatLast, int32_t start) {
  // An area with Right below Left means that nothing repeats; the callers test for that.
  if (repeatLast < repeatFirst || start <= repeatFirst) return Area{0, 0, -1, -1};
  // Only Left and Right carry the result, as first and last item on either axis; Top and Bottom
  // mean nothing here. Rows 0 to 2 repeated before a band starting at 2 give 0 to 1, so row 2 is
  // not printed twice.
  return Area{repeatFirst, repeatFirst, std::min(repeatLast, start - 1), 0};
}

// The width of the row headings: the largest row number's digits.
int32_t RowHeadingWidth(int32_t lastRow) {
  int32_t digits = 1;
  // lastRow counts from 0 and the printed number from 1: index 99 prints as 100, has three digits
  // and gives 3 * 7 + 8 = 29 pixels.
  for (int32_t n = lastRow + 1; n >= 10; n /= 10) ++digits;
  return digits * 7 + kHeadingPadding;
}

String ColumnName(int32_t column) {
  String name;
  // Letters count from 1 without a zero digit, hence the c - 1 in both places. Index 25 gives Z;
  // index 26 starts with c = 27, gives A, goes on with c = 1 and gives A again: AA.
  for (int32_t c = column + 1; c > 0; c = (c - 1) / 26)
    name.insert(name.begin(), static_cast<char16_t>(u'A' + (c - 1) % 26));
  return name;
}

// Sheet pixels at the painter's zoom, rounded as the painter rounds them.
int32_t AtZoom(int64_t pixels, int32_t zoom) {
  // Halves round away from zero on both sides: 10 pixels at 125 % give 13, and -10 give -13. The
  // product is formed in 64 bits, since positions far down a sheet times a printer's zoom can
  // exceed 32.
  return static_cast<int32_t>((pixels * zoom + (pixels >= 0 ? 50 : -50)) / 100);
}

// The bands of one axis with the span repeated on it. The default RepeatLast of -1 lies before
// RepeatFirst, which marks that nothing repeats.
struct AxisPlan {
  std::vector<PrintBand> Bands;
  int32_t RepeatFirst = 0, RepeatLast = -1;
};

// The bands of one axis of a sheet at a scale.
AxisPlan PlanAxis(SpreadSheetTableItems& items, int32_t first, int32_t last, double availablePt,
                  double scale, double headingPx,
                  const SpreadSheetTableViewOptionsPrintRect& repeat, bool columns,
                  const std::vector<uint32_t>& breaks) {
  AxisPlan plan;
  if (repeat.Assigned()) {
    const core::Rect& r = repeat.Rect();
    // One rectangle type serves both axes: repeated columns are read from its left and right,
    // repeated rows from its top and bottom.
    plan.RepeatFirst = columns ? r.Left : r.Top;
    plan.RepeatLast = columns ? r.Right : r.Bottom;
  }
  // Paper room is turned into sheet pixels: 540 pt hold 720 pixels at scale 1 and 1440 at 0.5. The
  // heading is taken off afterwards because it is in sheet pixels and shrinks with the cells. The
  // floor of 1 keeps the room positive.
  const double availablePx = std::max(1.0, availablePt / (scale * kPointsPerPixel) - headingPx);
  plan.Bands = CutBands(items, first, last, availablePx, plan.RepeatFirst, plan.RepeatLast, breaks);
  return plan;
}

// Takes a copy, so the sheet's own list keeps its order while CutBands gets the sorted one its
// search needs.
std::vector<uint32_t> SortedBreaks(std::vector<uint32_t> breaks) {
  std::sort(breaks.begin(), breaks.end());
  return breaks;
}

// The expander of the printed page: page, pages, date, time, sheet, file and folder.
class PrintingHeaderFooterExpander final : public SpreadSheetAbstractHeaderFooterMacroExpander {
 public:
  int32_t PageNumber = 1, PageTotal = 1;
  String SheetName, FileName;
  // Set by the caller and not read from the clock here, so that pages drawn seconds apart carry
  // the same time.
  double Time = 0;

 protected:
  String EvalDate(StringView, size_t&) override {
    return platform::text::FormatDateTime(u"ddddd", Time);
  }
  String EvalTime(StringView, size_t&) override {
    return platform::text::FormatDateTime(u"t", Time);
  }
  String EvalPageNumber(StringView, size_t&) override {
    return core::U16(std::to_string(PageNumber));
  }
  String EvalPageTotal(StringView, size_t&) override {
    return core::U16(std::to_string(PageTotal));
  }
  String EvalSheetName(StringView, size_t&) override { return SheetName; }
  // "&\"Name,Style\"": the name ("-" keeps the current one) and Bold, Italic or both
  // (Regular neither) for the section.
  String EvalFontName(StringView text, size_t& position) override {
    const size_t start = position;
    // The inherited method is called for its effect on `position`, which it moves past the code;
    // the text between the old and the new position is then the name and style.
    SpreadSheetAbstractHeaderFooterMacroExpander::EvalFontName(text, position);
    // Without a font to write to, the code is still consumed above, so its characters do not show
    // up in the text.
    if (!CurrentFont) return String();
    // A closing quote is left out of the code; an unclosed one leaves the text up to `position`.
    const size_t end = position > start && text[position - 1] == u'"' ? position - 1 : position;
    const StringView code = text.substr(start, end - start);
    const size_t comma = code.find(u',');
    // With no comma the whole code is the name and the style stays as it was. "Arial,Bold Italic"
    // sets the name Arial and both flags, while "-,Regular" keeps the name and clears both.
    const StringView name = code.substr(0, comma);
    if (!name.empty() && name != u"-") CurrentFont->Name = String(name);
    if (comma != StringView::npos) {
      String style(code.substr(comma + 1));
      for (char16_t& c : style)
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
      CurrentFont->Bold = style.find(u"bold") != String::npos;
      CurrentFont->Italic =
          style.find(u"italic") != String::npos || style.find(u"oblique") != String::npos;
    }
    return String();
  }
  String EvalFile(StringView, size_t&) {
    // "/data/q1.xlsx" gives "q1.xlsx"; a name without a slash is returned whole.
    const size_t slash = FileName.find_last_of(u'/');
    return slash == String::npos ? FileName : FileName.substr(slash + 1);
  }
  String EvalFolder(StringView, size_t&) {
    const size_t slash = FileName.find_last_of(u'/');
    // The closing slash stays, so folder and file codes written side by side form the full path:
    // "/data/" and "q1.xlsx".
    return slash == String::npos ? String() : FileName.substr(0, slash + 1);
  }
  void RegisterFunctions(std::map<char16_t, EvalFunc>& table) override {
    SpreadSheetAbstractHeaderFooterMacroExpander::RegisterFunctions(table);
    // Added after the inherited registration, so these two entries win over inherited ones for the
    // same letters. The casts to the base's method type hold because the table is used on an
    // object of this class.
    table[u'F'] = static_cast<EvalFunc>(&PrintingHeaderFooterExpander::EvalFile);
    table[u'Z'] = static_cast<EvalFunc>(&PrintingHeaderFooterExpander::EvalFolder);
  }
};

}  // namespace print_layout_detail

// Takes the visible table sheets in workbook order and skips sheets of other kinds. The layout
// keeps plain pointers to them, so the sheets have to outlive it.
SpreadSheetPrintLayout::SpreadSheetPrintLayout(CustomSpreadSheet& book) {
  PrintTime = core::DateTimeNow();
  for (int32_t i = 0; i < book.SheetCount(); ++i) {
    auto* table = dynamic_cast<SpreadSheetTableView*>(book.Sheets(i));
    if (table && table->Visible()) sheets_.push_back(table);
  }
  Paginate();
}

// The given sheet is taken even when it is hidden; the visibility test belongs to the workbook
// constructor.
SpreadSheetPrintLayout::SpreadSheetPrintLayout(SpreadSheetTableView& sheet) {
  PrintTime = core::DateTimeNow();
  sheets_.push_back(&sheet);
  Paginate();
}

SpreadSheetPrintSetup SpreadSheetPrintLayout::ResolveSetup(SpreadSheetTableView& sheet) {
  using namespace print_layout_detail;
  SpreadSheetTableViewOptionsPrint& print = sheet.OptionsPrint();
  SpreadSheetTableViewOptionsPrintPage& page = print.Page();
  SpreadSheetPrintSetup setup;
  // The paper: its table size, a custom size in millimetres, or the printer's default.
  double width = 210, height = 297;
  bool landscape = false;
  const int32_t id = page.Paper().SizeID();
  // A custom size with a side of zero or less is not used and falls through to the checks below.
  if (id == SpreadSheetTableViewOptionsPrintPagePaper::kCustomSizeID &&
      page.Paper().CustomSize()[0] > 0 && page.Paper().CustomSize()[1] > 0) {
    width = page.Paper().CustomSize()[0];
    height = page.Paper().CustomSize()[1];
  } else if (id <= 0 || !platform::printing::PaperSize(id, width, height)) {
    const platform::printing::PaperInfo paper = platform::printing::DefaultPrinterPaper();
    // The printer's paper is stored upright, with its turn kept in `landscape`. The swap below
    // would otherwise turn a sideways size back.
    width = std::min(paper.Width, paper.Height);
    height = std::max(paper.Width, paper.Height);
    landscape = paper.Landscape;
  }
  using Orientation = SpreadSheetTableViewOptionsPrintPageOrientation;
  // An orientation set on the sheet overrides the printer's; with neither value set, the printer's
  // stays.
  if (page.GetOrientation() == Orientation::oppoLandscape) landscape = true;
  if (page.GetOrientation() == Orientation::oppoPortrait) landscape = false;
  // The swap comes once, after the orientation is settled, and applies to custom sizes too: 100 by
  // 200 in landscape becomes 200 by 100.
  if (landscape) std::swap(width, height);
  setup.Landscape = landscape;
  setup.PaperWidth = width * kPointsPerMm;
  setup.PaperHeight = height * kPointsPerMm;
  // Margins in inches as the files give them; a sheet without them has the usual ones.
  SpreadSheetTableViewOptionsPrintPageMargins& m = page.Margins();
  // Negative margins count as 0. When none are assigned, the setup keeps the values it was created
  // with.
  if (m.Assigned()) {
    using M = SpreadSheetTableViewOptionsPrintPageMargins;
    setup.MarginLeft = std::max(0.0, m.Value(M::Left)) * kPointsPerInch;
    setup.MarginRight = std::max(0.0, m.Value(M::Right)) * kPointsPerInch;
    setup.MarginTop = std::max(0.0, m.Value(M::Top)) * kPointsPerInch;
    setup.MarginBottom = std::max(0.0, m.Value(M::Bottom)) * kPointsPerInch;
    setup.MarginHeader = std::max(0.0, m.Value(M::Header)) * kPointsPerInch;
    setup.MarginFooter = std::max(0.0, m.Value(M::Footer)) * kPointsPerInch;
  }
  // Margins that leave no room give the page a tenth of each side.
  if (setup.MarginLeft + setup.MarginRight > setup.PaperWidth * 0.8)
    setup.MarginLeft = setup.MarginRight = setup.PaperWidth * 0.1;
  // The test leaves at least a fifth of the side for cells. On a side of 842 pt, margins adding up
  // to more than about 674 become 84 each; header and footer margins are left alone.
  if (setup.MarginTop + setup.MarginBottom > setup.PaperHeight * 0.8)
    setup.MarginTop = setup.MarginBottom = setup.PaperHeight * 0.1;
  // The percent becomes a factor within 0.1 and 4. In fit-to-page mode the scale cannot be known
  // yet, since it depends on the bands; AddSheet finds it.
  if (page.ScaleMode() == SpreadSheetTableViewOptionsPrintPageScaleMode::oppsmAdjustToScale)
    setup.Scale = std::clamp(page.Scale(), 10, 400) / 100.0;
  setup.GridLines = print.Source().ActualGridLines();
  setup.Headings = print.Source().ActualHeaders();
  setup.CenterHorizontally = print.Printing().ActualHorizontalCentered();
  setup.CenterVertically = print.Printing().ActualVerticalCentered();
  setup.OverThenDown = print.Printing().ActualPageOrder() ==
                       SpreadSheetTableViewOptionsPrintPrintingPageOrder::opppOverThenDown;
  setup.BlackAndWhite = print.Printing().ActualBlackAndWhite();
  setup.Draft = print.Printing().ActualDraft();
  using Comments = SpreadSheetTableViewOptionsPrintSourceCellComments;
  const Comments comments = print.Source().CellComments();
  // The numbers steer two places: DrawPage draws comment boxes over the cells for 1, and AddSheet
  // appends comment pages for 2.
  setup.Comments = comments == Comments::psccAsDisplayed ? 1
                   : comments == Comments::psccAtEnd     ? 2
                                                         : 0;
  // Has to follow the assignment of GridLines above, since a draft overrules the sheet's own
  // setting.
  if (setup.Draft) setup.GridLines = false;
  return setup;
}

// Yields the print area if one is set, otherwise the smallest rectangle around the non-empty cells
// and the merged areas. A sheet with neither gives Right below Left, which callers must test for.
Area SpreadSheetPrintLayout::PrintedArea(SpreadSheetTableView& sheet) {
  SpreadSheetTableViewOptionsPrintRect& printArea = sheet.OptionsPrint().Source().Area();
  if (printArea.Assigned()) {
    const core::Rect& r = printArea.Rect();
    // The area is cut to the sheet's limits. One that lies wholly outside them comes out reversed,
    // fails the test below, and the used cells are taken instead.
    Area a{std::max(0, r.Left), std::max(0, r.Top), std::min(r.Right, kMaxColumnIndex),
           std::min(r.Bottom, kMaxRowIndex)};
    if (a.Right >= a.Left && a.Bottom >= a.Top) return a;
  }
  Area used{0, 0, -1, -1};
  bool any = false;
  // The first area replaces the empty start value instead of joining it; joined with its 0 and -1,
  // the result would always reach back to column 0 and row 0.
  const auto take = [&](const Area& a) {
    if (!any) {
      used = a;
      any = true;
      return;
    }
    used = Area{std::min(used.Left, a.Left), std::min(used.Top, a.Top),
                std::max(used.Right, a.Right), std::max(used.Bottom, a.Bottom)};
  };
  for (SpreadSheetTableRow* row = sheet.Rows().First(); row; row = row->Next()) {
    const int32_t r = row->Index();
    // -1 marks a row without a filled cell so far; rows that hold nothing but empty cells add
    // nothing to the area.
    int32_t left = -1, right = -1;
    if (!row->Cells()) continue;
    for (SpreadSheetCell* cell = row->Cells()->First(); cell; cell = cell->Next()) {
      if (cell->IsEmpty()) continue;
      const int32_t c = cell->ColumnIndex();
      if (left < 0 || c < left) left = c;
      right = std::max(right, c);
    }
    if (left >= 0) take(Area{left, r, right, r});
  }
  // Merged areas count in full, even beyond the last filled cell, so that they are not cut off at
  // the print's edge.
  for (SpreadSheetMergedCell* m = sheet.MergedCells().First(); m; m = m->Next()) take(m->GetArea());
  return used;
}

// Rebuilds pages, setups and comments from scratch, which invalidates references to earlier pages.
// Numbers come last, when the pages of every sheet are in place.
void SpreadSheetPrintLayout::Paginate() {
  pages_.clear();
  setups_.clear();
  comments_.clear();
  firstNumber_ = 1;
  if (!sheets_.empty()) {
    // Zero means that no first number is set, and counting starts at 1. Only the first sheet is
    // asked; numbers set on later sheets have no effect.
    const uint32_t first = sheets_.front()->OptionsPrint().Page().FirstPageNumber();
    if (first > 0) firstNumber_ = static_cast<int32_t>(first);
  }
  for (SpreadSheetTableView* sheet : sheets_) AddSheet(*sheet);
  // Numbers run on through the workbook from the first sheet's first page number.
  for (size_t i = 0; i < pages_.size(); ++i)
    pages_[i].Number = firstNumber_ + static_cast<int32_t>(i);
}

// Resolves the setup, fixes the scale, cuts both axes into bands and crosses them into pages, with
// comment pages after them. One sheet's pages therefore stand together in pages_.
void SpreadSheetPrintLayout::AddSheet(SpreadSheetTableView& sheet) {
  using namespace print_layout_detail;
  const Area area = PrintedArea(sheet);
  const int32_t sheetIndex = static_cast<int32_t>(setups_.size());
  // The setup is stored even for a sheet with nothing to print, so that setups_ keeps one entry
  // for each sheet.
  setups_.push_back(ResolveSetup(sheet));
  if (area.Right < area.Left || area.Bottom < area.Top) return;
  // This reference stays valid because nothing is added to setups_ until the method ends; writing
  // Scale through it below reaches the stored setup.
  SpreadSheetPrintSetup& setup = setups_.back();
  SpreadSheetTableViewOptionsPrint& print = sheet.OptionsPrint();
  SpreadSheetTableViewOptionsPrintPage& page = print.Page();
  const double availableWidth = setup.PaperWidth - setup.MarginLeft - setup.MarginRight;
  const double availableHeight = setup.PaperHeight - setup.MarginTop - setup.MarginBottom;
  // The width is taken for the last row of the whole area. A page that ends earlier may draw a
  // narrower heading, so the room kept here is enough for it.
  const double rowHeadingPx = setup.Headings ? RowHeadingWidth(area.Bottom) : 0;
  const double columnHeadingPx = setup.Headings ? sheet.Rows().DefaultSize() : 0;
  const std::vector<uint32_t> columnBreaks = SortedBreaks(print.Pagination().ColumnPageBreaks());
  const std::vector<uint32_t> rowBreaks = SortedBreaks(print.Pagination().RowPageBreaks());
  // Bands are cut anew for each scale tried, since a smaller scale puts more sheet pixels on the
  // page.
  const auto plan = [&](double scale, bool columns) {
    return columns ? PlanAxis(sheet.Columns(), area.Left, area.Right, availableWidth, scale,
                              rowHeadingPx, print.Source().ColumnsToRepeat(), true, columnBreaks)
                   : PlanAxis(sheet.Rows(), area.Top, area.Bottom, availableHeight, scale,
                              columnHeadingPx, print.Source().RowsToRepeat(), false, rowBreaks);
  };
  if (page.ScaleMode() == SpreadSheetTableViewOptionsPrintPageScaleMode::oppsmFitToPage) {
    // The largest whole percent (at most 100) whose pages fit the wanted counts.
    const uint32_t wide = page.FitToWidth(), tall = page.FitToHeight();
    const auto fits = [&](int32_t percent) {
      const double scale = percent / 100.0;
      // A wanted count of 0 leaves that axis free, so only the other one limits the scale.
      if (wide > 0 && plan(scale, true).Bands.size() > wide) return false;
      if (tall > 0 && plan(scale, false).Bands.size() > tall) return false;
      return true;
    };
    // `low` starts at 10 without being tried. If nothing larger fits, as when manual breaks alone
    // make too many pages, 10 % is used all the same.
    int32_t low = kMinScalePercent, high = 100;
    if (fits(high)) {
      low = high;
    } else {
      // Fewer pages never need a larger scale: search the largest fitting percent.
      while (high - low > 1) {
        const int32_t middle = (low + high) / 2;
        (fits(middle) ? low : high) = middle;
      }
    }
    setup.Scale = low / 100.0;
  }
  const AxisPlan columns = plan(setup.Scale, true);
  const AxisPlan rows = plan(setup.Scale, false);
  const auto addPage = [&](const PrintBand& c, const PrintBand& r) {
    SpreadSheetPrintPage p;
    p.Sheet = &sheet;
    p.SheetIndex = sheetIndex;
    p.Cells = Area{c.First, r.First, c.Last, r.Last};
    const Area repeatRows = RepeatBefore(rows.RepeatFirst, rows.RepeatLast, r.First);
    // RepeatBefore gives items in Left and Right. For rows they move into Top and Bottom here, and
    // the columns are the page's own, so the repeated rows line up with the body below.
    if (repeatRows.Right >= repeatRows.Left)
      p.RepeatedRows = Area{c.First, repeatRows.Left, c.Last, repeatRows.Right};
    const Area repeatColumns = RepeatBefore(columns.RepeatFirst, columns.RepeatLast, c.First);
    if (repeatColumns.Right >= repeatColumns.Left)
      p.RepeatedColumns = Area{repeatColumns.Left, r.First, repeatColumns.Right, r.Last};
    pages_.push_back(p);
  };
  // With column bands A, B and row bands 1, 2, over then down gives A1, B1, A2, B2; otherwise the
  // order is A1, A2, B1, B2. This order also decides the page numbers.
  if (setup.OverThenDown) {
    for (const PrintBand& r : rows.Bands)
      for (const PrintBand& c : columns.Bands) addPage(c, r);
  } else {
    for (const PrintBand& c : columns.Bands)
      for (const PrintBand& r : rows.Bands) addPage(c, r);
  }
  if (setup.Comments == 2) AddCommentPages(sheet, area, sheetIndex);
}

void SpreadSheetPrintLayout::AddCommentPages(SpreadSheetTableView& sheet, const Area& area,
                                             int32_t sheetIndex) {
  using namespace print_layout_detail;
  // The comments of the printed cells, row by row.
  std::vector<SpreadSheetCommentContainer*> found;
  SpreadSheetContainers& containers = sheet.Containers();
  for (int32_t i = 0; i < containers.Count(); ++i)
    if (auto* comment = dynamic_cast<SpreadSheetCommentContainer*>(containers.Items(i)))
      if (SpreadSheetCell* cell = comment->Cell())
        if (cell->RowIndex() >= area.Top && cell->RowIndex() <= area.Bottom &&
            cell->ColumnIndex() >= area.Left && cell->ColumnIndex() <= area.Right)
          found.push_back(comment);
  // Sorted by row, then by column; comments on the same cell keep their order in the container
  // list.
  std::stable_sort(found.begin(), found.end(), [](auto* a, auto* b) {
    return std::pair(a->Cell()->RowIndex(), a->Cell()->ColumnIndex()) <
           std::pair(b->Cell()->RowIndex(), b->Cell()->ColumnIndex());
  });
  const SpreadSheetPrintSetup& setup = setups_[static_cast<size_t>(sheetIndex)];
  // Lines are broken at spaces to the width beside the names (half an em a character).
  const size_t perLine = static_cast<size_t>(
      std::max(8.0, (setup.PaperWidth - setup.MarginLeft - setup.MarginRight - kCommentIndentPt) /
                        (kCommentFontPt / 2)));
  const int32_t linesPerPage =
      std::max(1, static_cast<int32_t>((setup.PaperHeight - setup.MarginTop - setup.MarginBottom) /
                                       kCommentLinePt));
  // One page record is filled, pushed as a copy and used again; sheet and setup index stay, while
  // the comment range moves on.
  SpreadSheetPrintPage page;
  page.Sheet = &sheet;
  page.SheetIndex = sheetIndex;
  int32_t used = 0;
  for (SpreadSheetCommentContainer* comment : found) {
    SpreadSheetPrintedComment printed;
    printed.Cell = ColumnName(comment->Cell()->ColumnIndex()) +
                   core::U16(std::to_string(comment->Cell()->RowIndex() + 1)) + u":";
    const String text = comment->TextBox().TextAsString();
    int32_t lines = 0;
    size_t start = 0;
    // The bound includes text.size(), so an empty text still gives one line, and a text ending in
    // a break gets its empty last line.
    while (start <= text.size()) {
      size_t end = text.find_first_of(u"\r\n", start);
      if (end == String::npos) end = text.size();
      String line = text.substr(start, end - start);
      while (line.size() > perLine) {
        // The search may hit the space just after perLine characters, so a line that fills the
        // width exactly is kept whole. At 8 per line, "one two three" breaks into "one two" and
        // "three".
        size_t cut = line.rfind(u' ', perLine);
        // Without a space, or with one only at the start, the word is cut hard. A cut at 0 would
        // remove nothing or leave an empty line.
        if (cut == String::npos || cut == 0) cut = perLine;
        printed.Text += line.substr(0, cut) + u"\n";
        ++lines;
        // The space at the break is dropped; after a hard cut every character stays.
        line.erase(0, line[cut] == u' ' ? cut + 1 : cut);
      }
      printed.Text += line + u"\n";
      ++lines;
      if (end >= text.size()) break;
      start = end + 1;
      // A carriage return followed by a line feed counts as one break, not two.
      if (text[end] == u'\r' && start < text.size() && text[start] == u'\n') ++start;
    }
    // Each line ended in a break; the last one goes, or DrawComments would count an extra empty
    // line. The loop has run at least once, so there is a character to remove.
    printed.Text.pop_back();
    // A comment and the empty line after it; a comment longer than a page has one alone.
    const int32_t needed = lines + 1;
    // The empty line after the comment is left out of the test, since it may fall past the page's
    // end. With 64 lines to a page and 60 used, a comment of 4 still fits. An empty page takes a
    // comment of whatever length.
    if (page.CommentCount > 0 && used + lines > linesPerPage) {
      pages_.push_back(page);
      page.FirstComment += page.CommentCount;
      page.CommentCount = 0;
      used = 0;
    }
    // A page refers to its comments by their index in comments_, which runs on across the sheets.
    if (page.CommentCount == 0) page.FirstComment = static_cast<int32_t>(comments_.size());
    comments_.push_back(std::move(printed));
    ++page.CommentCount;
    used += needed;
  }
  // No page is added when the sheet has no comments in the printed area.
  if (page.CommentCount > 0) pages_.push_back(page);
}

void SpreadSheetPrintLayout::DrawComments(const SpreadSheetPrintPage& page,
                                          platform::graphics::Canvas& canvas, double dpi) {
  using namespace print_layout_detail;
  // The index is worked out from the page's address, so `page` must be an element of pages_ and
  // not a copy.
  const SpreadSheetPrintSetup& setup = SetupOfPage(static_cast<int32_t>(&page - pages_.data()));
  const double devicePerPoint = dpi / kPointsPerInch;
  platform::fonts::FontDescription font;
  font.Name = u"Arial";
  // The canvas takes sizes in points at 96 per inch.
  font.SizeInPoints = static_cast<float>(kCommentFontPt * dpi / 96.0);
  canvas.SetFont(font, 0);
  canvas.SetBackgroundMode(platform::graphics::BackgroundMode::Transparent);
  const int32_t x0 = static_cast<int32_t>(std::lround(setup.MarginLeft * devicePerPoint));
  const int32_t x1 =
      static_cast<int32_t>(std::lround((setup.MarginLeft + kCommentIndentPt) * devicePerPoint));
  // The position is kept in points and rounded only when drawn, so rounding does not add up down
  // the page.
  double y = setup.MarginTop;
  for (int32_t i = page.FirstComment; i < page.FirstComment + page.CommentCount; ++i) {
    const SpreadSheetPrintedComment& comment = comments_[static_cast<size_t>(i)];
    canvas.TextOut(x0, static_cast<int32_t>(std::lround(y * devicePerPoint)), comment.Cell);
    size_t start = 0;
    while (true) {
      const size_t end = comment.Text.find(u'\n', start);
      const String line = comment.Text.substr(start, end == String::npos ? end : end - start);
      // Empty lines draw nothing but still move down. Each line of the text takes one step and
      // each comment one more, as AddCommentPages counted them.
      if (!line.empty())
        canvas.TextOut(x1, static_cast<int32_t>(std::lround(y * devicePerPoint)), line);
      y += kCommentLinePt;
      if (end == String::npos) break;
      start = end + 1;
    }
    y += kCommentLinePt;
  }
}

// Expands the codes outside a print: the page stays 1 of 1, the time is the current one, and file
// and folder come out empty because no file name is set.
String SpreadSheetPrintLayout::PreviewHeaderFooter(StringView text, StringView sheetCaption) {
  print_layout_detail::PrintingHeaderFooterExpander expander;
  expander.SheetName = String(sheetCaption);
  expander.Time = core::DateTimeNow();
  return expander.Expand(text);
}

const SpreadSheetPrintSetup& SpreadSheetPrintLayout::SetupOfPage(int32_t index) const {
  // The index must be that of an existing page. Sheets may differ in paper and margins, so the
  // setup is found through the page.
  return setups_[static_cast<size_t>(Page(index).SheetIndex)];
}

double SpreadSheetPrintLayout::PageWidthMm(int32_t index) const {
  using namespace print_layout_detail;
  // The paper is measured after its orientation is applied, so a landscape A4 page is 297 mm wide.
  return SetupOfPage(index).PaperWidth / kPointsPerMm;
}

double SpreadSheetPrintLayout::PageHeightMm(int32_t index) const {
  using namespace print_layout_detail;
  return SetupOfPage(index).PaperHeight / kPointsPerMm;
}

// The first match is the start of the sheet's run of pages; -1 means that the sheet has none in
// this layout.
int32_t SpreadSheetPrintLayout::FirstPageOfSheet(const SpreadSheetTableView& sheet) const {
  for (size_t i = 0; i < pages_.size(); ++i)
    if (pages_[i].Sheet == &sheet) return static_cast<int32_t>(i);
  return -1;
}

void SpreadSheetPrintLayout::PageBreaks(SpreadSheetTableView& sheet, std::vector<int32_t>& columns,
                                        std::vector<int32_t>& rows) {
  columns.clear();
  rows.clear();
  // A separate layout of this sheet alone is built for each call, so the answer follows the
  // sheet's present settings but costs a full pagination.
  SpreadSheetPrintLayout layout(sheet);
  for (const SpreadSheetPrintPage& p : layout.pages_) {
    // Comment pages have no cell range of their own and would add false breaks.
    if (p.CommentCount > 0) continue;
    if (p.Cells.Left > 0) columns.push_back(p.Cells.Left);
    if (p.Cells.Top > 0) rows.push_back(p.Cells.Top);
  }
  const Area area = PrintedArea(sheet);
  // The printed area's edges open its first bands and close its last.
  if (area.Right >= area.Left) {
    // Each value is the index of the item that follows a line. An area of columns 0 to 9 cut
    // before 6 gives 0, 6 and 10.
    columns.push_back(area.Left);
    columns.push_back(area.Right + 1);
    rows.push_back(area.Top);
    rows.push_back(area.Bottom + 1);
  }
  for (std::vector<int32_t>* list : {&columns, &rows}) {
    std::sort(list->begin(), list->end());
    // Every page in a column of pages reports the same left edge, so duplicates are normal; unique
    // removes only neighbours and needs the sort before it.
    list->erase(std::unique(list->begin(), list->end()), list->end());
  }
}

// Lays out the page from the corner outwards: headings, repeated rows and columns, then the body,
// with drawing objects clipped to it, and last header and footer. An index out of range draws
// nothing.
void SpreadSheetPrintLayout::DrawPage(int32_t index, platform::graphics::Canvas& canvas,
                                      double dpi) {
  namespace gfx = platform::graphics;
  using namespace print_layout_detail;
  if (index < 0 || index >= PageCount()) return;
  const SpreadSheetPrintPage& page = Page(index);
  const SpreadSheetPrintSetup& setup = SetupOfPage(index);
  if (page.CommentCount > 0) {
    DrawComments(page, canvas, dpi);
    DrawHeaderFooter(page, canvas, dpi, false);
    DrawHeaderFooter(page, canvas, dpi, true);
    return;
  }
  SpreadSheetTableView& sheet = *page.Sheet;
  const double devicePerPoint = dpi / kPointsPerInch;
  // The zoom joins print scale and device resolution: scale 1 at 600 dots per inch gives 625 %,
  // scale 0.5 at 96 gives 50 %. It stays at 1 or above.
  const int32_t zoom =
      std::max(1, static_cast<int32_t>(std::lround(setup.Scale * dpi / 96.0 * 100)));
  SpreadSheetTableItems& cols = sheet.Columns();
  SpreadSheetTableItems& rows = sheet.Rows();
  const bool repeatRows = page.RepeatedRows.Bottom >= page.RepeatedRows.Top;
  const bool repeatColumns = page.RepeatedColumns.Right >= page.RepeatedColumns.Left;
  const int32_t headingWidth = setup.Headings ? RowHeadingWidth(page.Cells.Bottom) : 0;
  const int32_t headingHeight = setup.Headings ? rows.DefaultSize() : 0;
  const int32_t repeatHeight =
      repeatRows ? ItemsSize(rows, page.RepeatedRows.Top, page.RepeatedRows.Bottom) : 0;
  const int32_t repeatWidth =
      repeatColumns ? ItemsSize(cols, page.RepeatedColumns.Left, page.RepeatedColumns.Right) : 0;
  const int32_t bodyWidth = ItemsSize(cols, page.Cells.Left, page.Cells.Right);
  const int32_t bodyHeight = ItemsSize(rows, page.Cells.Top, page.Cells.Bottom);
  // The block's corner on the paper, centred in the margins when asked.
  double left = setup.MarginLeft * devicePerPoint, top = setup.MarginTop * devicePerPoint;
  // The rounded block size serves only for centring; the drawing positions below are summed up
  // part by part.
  const int32_t blockWidth = AtZoom(headingWidth + repeatWidth + bodyWidth, zoom);
  const int32_t blockHeight = AtZoom(headingHeight + repeatHeight + bodyHeight, zoom);
  // A block larger than the room between the margins gives a negative rest, which counts as 0, so
  // it starts at the margin instead of moving outside it.
  if (setup.CenterHorizontally)
    left += std::max(
        0.0,
        ((setup.PaperWidth - setup.MarginLeft - setup.MarginRight) * devicePerPoint - blockWidth) /
            2);
  if (setup.CenterVertically)
    top +=
        std::max(0.0, ((setup.PaperHeight - setup.MarginTop - setup.MarginBottom) * devicePerPoint -
                       blockHeight) /
                          2);
  const int32_t x0 = static_cast<int32_t>(std::lround(left));
  const int32_t y0 = static_cast<int32_t>(std::lround(top));
  const int32_t xRepeat = x0 + AtZoom(headingWidth, zoom);
  const int32_t yRepeat = y0 + AtZoom(headingHeight, zoom);
  // Each part starts where the rounded part before it ends. An absent heading or repeated span has
  // size 0, so the body moves up or left by itself.
  const int32_t xBody = xRepeat + AtZoom(repeatWidth, zoom);
  const int32_t yBody = yRepeat + AtZoom(repeatHeight, zoom);

  SpreadSheetCellPaintOptions options;
  options.GridLines = setup.GridLines ? 1 : 0;
  options.CommentMarks = false;
  options.BlackAndWhite = setup.BlackAndWhite;
  using ErrorIndication = SpreadSheetTableViewOptionsPrintSourceErrorIndication;
  // These numbers are the codes of the painter's ErrorText; values without a case keep 0, the
  // error's own text.
  switch (sheet.OptionsPrint().Source().ActualErrorIndication()) {
    case ErrorIndication::pseiBlank:
      options.ErrorText = 1;
      break;
    case ErrorIndication::pseiDash:
      options.ErrorText = 2;
      break;
    case ErrorIndication::pseiNA:
      options.ErrorText = 3;
      break;
    default:
      break;
  }
  const auto drawBlock = [&](const Area& cells, int32_t x, int32_t y) {
    if (cells.Right < cells.Left || cells.Bottom < cells.Top) return;
    // The block's first cell is both the origin and the point drawn at (x, y), so each block lands
    // in its place wherever it lies on the sheet.
    options.At = core::Point{x, y};
    const core::Point origin{cols.GetAbsolutePosition(cells.Left),
                             rows.GetAbsolutePosition(cells.Top)};
    SpreadSheetCellPainter::Draw(canvas, sheet, cells, origin, zoom, options);
  };
  if (repeatRows && repeatColumns)
    drawBlock(Area{page.RepeatedColumns.Left, page.RepeatedRows.Top, page.RepeatedColumns.Right,
                   page.RepeatedRows.Bottom},
              xRepeat, yRepeat);
  if (repeatRows) drawBlock(page.RepeatedRows, xBody, yRepeat);
  if (repeatColumns) drawBlock(page.RepeatedColumns, xRepeat, yBody);
  drawBlock(page.Cells, xBody, yBody);

  // The drawing objects over the body, cut at its edges.
  canvas.SaveClip();
  // An object that crosses a page edge is drawn on each page concerned, and this clip leaves the
  // part that belongs to it. It also keeps objects off the headings and repeated cells.
  canvas.IntersectClipRect(
      core::Rect{xBody, yBody, xBody + AtZoom(bodyWidth, zoom), yBody + AtZoom(bodyHeight, zoom)});
  // Comments only when they print as shown; a draft has no other objects.
  const core::Point objectsOrigin{cols.GetAbsolutePosition(page.Cells.Left),
                                  rows.GetAbsolutePosition(page.Cells.Top)};
  SpreadSheetContainers& containers = sheet.Containers();
  for (int32_t i = 0; i < containers.Count(); ++i) {
    SpreadSheetContainer& object = *containers.Items(i);
    const bool comment = dynamic_cast<SpreadSheetCommentContainer*>(&object) != nullptr;
    // The two kinds answer to different settings: in a draft, comments shown in place are still
    // drawn while other objects are left out.
    if (comment ? setup.Comments != 1 : setup.Draft) continue;
    SpreadSheetContainerPainter::Draw(canvas, object, objectsOrigin, zoom,
                                      core::Point{xBody, yBody}, setup.BlackAndWhite);
  }
  canvas.RestoreClip();

  if (setup.Headings) {
    // Column letters above, row numbers at the left, in grey boxes.
    platform::fonts::FontDescription font;
    font.Name = u"Arial";
    font.SizeInPoints = static_cast<float>(9.0 * zoom / 100.0);
    canvas.SetFont(font, 0);
    canvas.SetBackgroundMode(gfx::BackgroundMode::Transparent);
    // Draws one heading cell. The lines run along the bottom and right only, so neighbouring boxes
    // share one line instead of doubling it.
    const auto box = [&](const core::Rect& r, const String& text) {
      gfx::Brush fill;
      fill.Color = kHeadingFill;
      canvas.SetBrush(fill);
      canvas.FillRect(r);
      fill.Color = kHeadingLine;
      canvas.SetBrush(fill);
      canvas.FillRect({r.Left, r.Bottom - 1, r.Right, r.Bottom});
      canvas.FillRect({r.Right - 1, r.Top, r.Right, r.Bottom});
      const core::Size extent = canvas.TextExtent(text);
      canvas.TextOut(r.Left + (r.Width() - extent.Width) / 2,
                     r.Top + (r.Height() - extent.Height) / 2, text);
    };
    const auto columnHeadings = [&](int32_t first, int32_t last, int32_t x) {
      for (int32_t c = first; c <= last; ++c) {
        // Both edges are rounded from the band's start, so one box ends exactly where the next
        // begins. Columns of 10 pixels at 125 % end at 13, 25 and 38; rounding each width alone
        // would drift from the cells.
        const int32_t a =
            x + AtZoom(cols.GetAbsolutePosition(c) - cols.GetAbsolutePosition(first), zoom);
        const int32_t b =
            x + AtZoom(cols.GetAbsolutePosition(c + 1) - cols.GetAbsolutePosition(first), zoom);
        // Columns without any width at this zoom get no heading.
        if (b > a) box({a, y0, b, yRepeat}, ColumnName(c));
      }
    };
    const auto rowHeadings = [&](int32_t first, int32_t last, int32_t y) {
      for (int32_t r = first; r <= last; ++r) {
        const int32_t a =
            y + AtZoom(rows.GetAbsolutePosition(r) - rows.GetAbsolutePosition(first), zoom);
        const int32_t b =
            y + AtZoom(rows.GetAbsolutePosition(r + 1) - rows.GetAbsolutePosition(first), zoom);
        if (b > a) box({x0, a, xRepeat, b}, core::U16(std::to_string(r + 1)));
      }
    };
    // The empty box fills the corner between the column letters and the row numbers.
    box({x0, y0, xRepeat, yRepeat}, String());
    if (repeatColumns)
      columnHeadings(page.RepeatedColumns.Left, page.RepeatedColumns.Right, xRepeat);
    columnHeadings(page.Cells.Left, page.Cells.Right, xBody);
    if (repeatRows) rowHeadings(page.RepeatedRows.Top, page.RepeatedRows.Bottom, yRepeat);
    rowHeadings(page.Cells.Top, page.Cells.Bottom, yBody);
  }
  DrawHeaderFooter(page, canvas, dpi, false);
  DrawHeaderFooter(page, canvas, dpi, true);
}

// Chooses the text for this page, then expands and draws its three sections one after another.
// `page` must be an element of pages_, since its index comes from its address.
void SpreadSheetPrintLayout::DrawHeaderFooter(const SpreadSheetPrintPage& page,
                                              platform::graphics::Canvas& canvas, double dpi,
                                              bool footer) {
  namespace gfx = platform::graphics;
  using namespace print_layout_detail;
  SpreadSheetTableViewOptionsPrintHeaderFooter& hf = page.Sheet->OptionsPrint().HeaderFooter();
  const SpreadSheetPrintSetup& setup = setups_[static_cast<size_t>(page.SheetIndex)];
  // The first page of the sheet and its even pages have texts of their own when set.
  const int32_t first = FirstPageOfSheet(*page.Sheet);
  // The index within the sheet decides about the first-page text, so each sheet has a first page
  // of its own, whatever number is printed on it.
  const int32_t indexInSheet = static_cast<int32_t>(&page - pages_.data()) - std::max(0, first);
  SpreadSheetTableViewOptionsPrintHeaderFooterText* text =
      footer ? &hf.CommonFooter() : &hf.CommonHeader();
  SpreadSheetTableViewOptionsPrintHeaderFooterText& firstText =
      footer ? hf.FirstPageFooter() : hf.FirstPageHeader();
  SpreadSheetTableViewOptionsPrintHeaderFooterText& evenText =
      footer ? hf.EvenPagesFooter() : hf.EvenPagesHeader();
  // The first-page text comes before the even one. Evenness goes by the printed number: with
  // numbers starting at 2, the second page is 3 and takes the common text.
  if (indexInSheet == 0 && firstText.Assigned())
    text = &firstText;
  else if (page.Number % 2 == 0 && evenText.Assigned())
    text = &evenText;
  const String sections[3] = {text->LeftSection(), text->CenterSection(), text->RightSection()};
  if (sections[0].empty() && sections[1].empty() && sections[2].empty()) return;

  const double devicePerPoint = dpi / kPointsPerInch;
  const double scale = hf.ActualScaleWithDocument() ? setup.Scale : 1.0;
  // Without alignment to the margins, the sections keep 0.75 inch, 54 pt, from the paper's edges.
  double left = 0.75 * kPointsPerInch, right = setup.PaperWidth - 0.75 * kPointsPerInch;
  if (hf.ActualAlignWithMargins()) {
    left = setup.MarginLeft;
    right = setup.PaperWidth - setup.MarginRight;
  }
  const int32_t x0 = static_cast<int32_t>(std::lround(left * devicePerPoint));
  const int32_t x1 = static_cast<int32_t>(std::lround(right * devicePerPoint));
  String fontName = u"Arial";
  // The fallback font is that of the sheet's first cell; Arial is used when no name is found
  // there.
  if (const SpreadSheetCellStyleHandle* style = page.Sheet->GetCellStyleHandle(0, 0))
    if (const SpreadSheetFontHandle* f = style->Font())
      if (!f->Name.empty()) fontName = f->Name;

  PrintingHeaderFooterExpander expander;
  expander.PageNumber = page.Number;
  // The total is the number of the last page: three pages counted from 5 give 7, so the last one
  // reads 7 of 7.
  expander.PageTotal = firstNumber_ + PageCount() - 1;
  expander.SheetName = page.Sheet->GetCaption();
  expander.FileName = FileName;
  expander.Time = PrintTime;
  canvas.SetBackgroundMode(gfx::BackgroundMode::Transparent);
  for (int s = 0; s < 3; ++s) {
    if (sections[s].empty()) continue;
    // A fresh font for each section keeps codes in the left text from reaching the centre or right
    // one. The expander points to this local, so it must not expand again after the loop ends.
    SpreadSheetHeaderFooterFont current;
    expander.CurrentFont = &current;
    // Expansion has to come before the font is built, because the codes in the text fill
    // `current`.
    const String expanded = expander.Expand(sections[s]);
    platform::fonts::FontDescription font;
    font.Name = current.Name.empty() ? fontName : current.Name;
    // The canvas takes sizes in points at 96 per inch.
    font.SizeInPoints = static_cast<float>(current.Size * scale * dpi / 96.0);
    font.Bold = current.Bold;
    font.Italic = current.Italic;
    font.Underline = current.Underline;
    font.StrikeOut = current.StrikeOut;
    canvas.SetFont(font,
                   current.FontColor == clDefault || setup.BlackAndWhite ? 0 : current.FontColor);
    std::vector<String> lines;
    size_t start = 0;
    // The bound lets a text that ends in a break keep its empty last line, which counts towards
    // the height and so lifts a footer.
    while (start <= expanded.size()) {
      const size_t end = expanded.find_first_of(u"\r\n", start);
      // Empty lines are kept in the list so that blank rows take up their height, though nothing
      // is drawn for them.
      lines.push_back(expanded.substr(start, end == String::npos ? String::npos : end - start));
      if (end == String::npos) break;
      start = end + 1;
      if (expanded[end] == u'\r' && start < expanded.size() && expanded[start] == u'\n') ++start;
    }
    const int32_t lineHeight = std::max(1, canvas.TextExtent(u"Wg").Height);
    const int32_t total = lineHeight * static_cast<int32_t>(lines.size());
    // A header hangs from its margin, a footer stands on its own.
    int32_t y = footer ? static_cast<int32_t>(std::lround((setup.PaperHeight - setup.MarginFooter) *
                                                          devicePerPoint)) -
                             total
                       : static_cast<int32_t>(std::lround(setup.MarginHeader * devicePerPoint));
    for (const String& line : lines) {
      const int32_t width = canvas.TextExtent(line).Width;
      // The centre section is centred between the two edges, not on the paper, so unequal margins
      // shift it when it aligns with them.
      const int32_t x = s == 0 ? x0 : s == 1 ? (x0 + x1 - width) / 2 : x1 - width;
      if (!line.empty()) canvas.TextOut(x, y, line);
      y += lineHeight;
    }
  }
}

// Hands the page loop to PrintPageSequence, which asks for each page's size and drawing through
// the callbacks. Sizes are given page by page because sheets can use different papers. The
// callbacks use this layout, so it must not be paginated anew while printing.
bool SpreadSheetPrintLayout::Print(platform::printing::PrintJob& job,
                                   const std::vector<int32_t>& pages,
                                   const std::function<bool(int32_t, int32_t)>& progress) {
  return platform::printing::PrintPageSequence(
      job, pages, PageCount(),
      [this](int32_t index, double& width, double& height) {
        width = PageWidthMm(index);
        height = PageHeightMm(index);
      },
      [this](int32_t index, platform::graphics::Canvas& canvas, double dpi) {
        DrawPage(index, canvas, dpi);
      },
      progress);
}

}  // namespace qv::sheet
