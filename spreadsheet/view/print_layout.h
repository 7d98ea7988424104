// A workbook's printed pages: each worksheet's print area (or used range) cut into pages by
// its print options (paper, orientation, margins, scaling or fit to pages, page order,
// manual breaks, rows and columns repeated on every page, grid lines and headings,
// centring), and each page drawn onto any canvas with its header and footer, by the same
// cell and drawing-object painters the grid paints with.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "core/geometry.h"
#include "core/strings.h"
#include "spreadsheet/values/spreadsheet_types.h"

namespace qv::platform::graphics {
class Canvas;
}
namespace qv::platform::printing {
class PrintJob;
}

namespace qv::sheet {

class CustomSpreadSheet;
class SpreadSheetTableView;

// What a sheet's print options resolve to: lengths in points, the scale as a factor.
struct SpreadSheetPrintSetup {
  double PaperWidth = 595.3;  // as the paper lies
  double PaperHeight = 841.9;
  bool Landscape = false;
  double MarginLeft = 50.4, MarginRight = 50.4, MarginTop = 54, MarginBottom = 54;
  double MarginHeader = 21.6, MarginFooter = 21.6;
  double Scale = 1;
  bool GridLines = false;
  bool Headings = false;
  bool CenterHorizontally = false;
  bool CenterVertically = false;
  bool OverThenDown = false;
  bool BlackAndWhite = false;
  bool Draft = false;  // without grid lines and drawing objects
  // Comments: 0 not printed, 1 as the sheet shows them, 2 on pages after the sheet's.
  uint8_t Comments = 0;
};

// A comment printed on the pages after its sheet: its cell's name and its text.
struct SpreadSheetPrintedComment {
  core::String Cell;
  core::String Text;
};

// One printed page: the cells it shows, the repeated rows and columns above and left of
// them (empty areas when none) and its number.
struct SpreadSheetPrintPage {
  SpreadSheetTableView* Sheet = nullptr;
  int32_t SheetIndex = 0;  // index of the sheet's setup in the layout
  Area Cells{0, 0, -1, -1};
  Area RepeatedRows{0, 0, -1, -1};     // columns as Cells, the repeated rows
  Area RepeatedColumns{0, 0, -1, -1};  // rows as Cells, the repeated columns
  int32_t Number = 1;                  // what "&P" shows
  // A page of the sheet's comments instead of cells: the first and how many.
  int32_t FirstComment = 0;
  int32_t CommentCount = 0;
};

class SpreadSheetPrintLayout {
 public:
  // Every visible worksheet of the workbook in order (the workbook is not owned).
  explicit SpreadSheetPrintLayout(CustomSpreadSheet& book);
  // One worksheet alone.
  explicit SpreadSheetPrintLayout(SpreadSheetTableView& sheet);

  // Pages again from the sheets' current contents and options.
  void Paginate();

  int32_t PageCount() const { return static_cast<int32_t>(pages_.size()); }
  const SpreadSheetPrintPage& Page(int32_t index) const {
    return pages_[static_cast<size_t>(index)];
  }
  const SpreadSheetPrintSetup& SetupOfPage(int32_t index) const;
  double PageWidthMm(int32_t index) const;
  double PageHeightMm(int32_t index) const;
  // The first page of the sheet (-1 when it prints nothing).
  int32_t FirstPageOfSheet(const SpreadSheetTableView& sheet) const;

  // Page `index` drawn onto the canvas at `dpi` device pixels per inch, the paper's top-left
  // corner at the canvas's (0, 0). The paper is not filled.
  void DrawPage(int32_t index, platform::graphics::Canvas& canvas, double dpi);
  // Prints the pages (indexes from 0 in the order given; all when empty) onto the job, each
  // on its sheet's paper: BeginDoc, the pages, EndDoc. `progress` hears the pages done and
  // the pages to print after each; false from it cancels. False when the job could not
  // begin or was cancelled (then it is aborted); a failing job's exception propagates after
  // the abort.
  bool Print(platform::printing::PrintJob& job, const std::vector<int32_t>& pages = {},
             const std::function<bool(int32_t done, int32_t total)>& progress = {});

  // What the header and footer codes "&F" and "&Z" show (the file's name and folder), and
  // "&D" and "&T" (the time of the printing; the time of the layout by default).
  core::String FileName;
  double PrintTime = 0;

  // A header or footer text as the page setup dialog previews it: page 1 of 1, now, the
  // sheet's caption.
  static core::String PreviewHeaderFooter(core::StringView text, core::StringView sheetCaption);
  // A sheet's options resolved (its paper, margins and scale as given, before fitting).
  static SpreadSheetPrintSetup ResolveSetup(SpreadSheetTableView& sheet);
  // The cells a sheet prints: its print area, else the cells with content and merged
  // areas; an empty area (Right < Left) when there is nothing.
  static Area PrintedArea(SpreadSheetTableView& sheet);
  // The page edges of a sheet as the page-break view shows them, in order: the printed
  // area's first column, the first column of each later page band (manual and automatic
  // breaks) and the column after the area; the same for rows. Empty when nothing prints.
  static void PageBreaks(SpreadSheetTableView& sheet, std::vector<int32_t>& columns,
                         std::vector<int32_t>& rows);

 private:
  void AddSheet(SpreadSheetTableView& sheet);
  void AddCommentPages(SpreadSheetTableView& sheet, const Area& area, int32_t sheetIndex);
  void DrawComments(const SpreadSheetPrintPage& page, platform::graphics::Canvas& canvas,
                    double dpi);
  void DrawHeaderFooter(const SpreadSheetPrintPage& page, platform::graphics::Canvas& canvas,
                        double dpi, bool footer);

  std::vector<SpreadSheetTableView*> sheets_;
  std::vector<SpreadSheetPrintSetup> setups_;
  std::vector<SpreadSheetPrintPage> pages_;
  std::vector<SpreadSheetPrintedComment> comments_;
  int32_t firstNumber_ = 1;
};

}  // namespace qv::sheet
