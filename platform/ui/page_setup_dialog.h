// The page setup dialog of every application that prints: paper, orientation and scaling,
// margins and centring, header and footer (three sections each, with a preview of their
// codes), and for worksheets the print area, the rows and columns repeated on each page,
// grid lines, headings, black and white, draft quality, comments and page order. Shown modally
// through a replaceable presenter so that tests fill and confirm it.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "core/strings.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/controls.h"
#include "platform/ui/date_controls.h"
#include "platform/ui/input_controls.h"
#include "platform/ui/page_control.h"
#include "platform/ui/widget.h"

namespace qv::platform::ui {

// What the dialog edits; lengths in millimetres.
struct PageSetupOptions {
  // The paper by its platform number (printing/paper.h); another number keeps its size.
  int32_t Paper = 9;
  double PaperWidth = 210, PaperHeight = 297;  // portrait
  bool Landscape = false;
  // Scaling: a percent (10-400), or fit to pages wide and tall (0: as many as needed).
  bool ShowScaling = true;
  bool FitToPages = false;
  int32_t ScalePercent = 100;
  int32_t FitWide = 1, FitTall = 0;
  // The first page's number; 0 for automatic.
  int32_t FirstPageNumber = 0;
  double MarginLeft = 17.8, MarginRight = 17.8, MarginTop = 19.1, MarginBottom = 19.1;
  double MarginHeader = 7.6, MarginFooter = 7.6;
  bool CenterHorizontally = false, CenterVertically = false;
  // Left, centre and right sections with their "&" codes.
  std::array<core::String, 3> Header, Footer;
  // The worksheet page: the areas as references ("A1:F40", "$1:$2", "$A:$B").
  bool ShowSheetPage = false;
  core::String PrintArea, RowsToRepeat, ColumnsToRepeat;
  bool GridLines = false, Headings = false, OverThenDown = false;
  // Printed in black and white, as a draft (without graphics and grid); the cells'
  // comments: 0 none, 1 at the end of the sheet, 2 as displayed on the sheet.
  bool BlackAndWhite = false, Draft = false;
  int32_t Comments = 0;
  // The dates printed (calendars): the dates shown, or the range from RangeStart to
  // RangeFinish (whole dates, both included).
  bool ShowDateRange = false;
  bool PrintShownDates = true;
  double RangeStart = 0, RangeFinish = 0;
  // The header and footer preview: a section's text with its codes as page 1 shows them
  // (the host's expander); unset shows the text as typed.
  std::function<core::String(core::StringView)> ExpandCodes;
};

class FormPageSetup;

// Shows the dialog modally and answers its modal result; a test's presenter fills the
// dialog and answers instead.
using PageSetupDialogPresenter = std::function<int(FormPageSetup& dialog)>;
// Installs a presenter (empty: the default); returns the previous one.
PageSetupDialogPresenter SetPageSetupDialogPresenter(PageSetupDialogPresenter presenter);

// The dialog over `options`; true with them changed on OK, false (unchanged) on Cancel.
bool ExecutePageSetupDialog(PageSetupOptions& options);

class FormPageSetup : public Form {
 public:
  explicit FormPageSetup(const PageSetupOptions& options);
  ~FormPageSetup() override;
  // Modal through the presenter; the modal result.
  int Execute();
  // The options as the controls show them (a margin left as shown keeps its exact value).
  PageSetupOptions Result() const;
  // The header and footer previews from the sections' texts.
  void UpdatePreview();

  PageControl Pages;
  Container PagePage, MarginsPage, HeaderFooterPage, SheetPage;
  // Page.
  ComboBox PaperBox;
  RadioGroup Orientation;  // Portrait, Landscape
  RadioGroup Scaling;      // Adjust to, Fit to
  SpinEdit ScalePercent, FitWide, FitTall, FirstPageNumber;
  RadioGroup DateRange;  // The dates shown; These dates
  DateEdit RangeStart, RangeFinish;
  // Margins.
  SpinEdit MarginLeft, MarginRight, MarginTop, MarginBottom, MarginHeader, MarginFooter;
  CheckBox CenterHorizontally, CenterVertically;
  // Header and footer.
  std::array<Edit, 3> HeaderSections, FooterSections;
  Label HeaderPreview, FooterPreview;
  // Sheet.
  Edit PrintArea, RowsToRepeat, ColumnsToRepeat;
  CheckBox GridLines, Headings, BlackAndWhite, Draft;
  ComboBox Comments;     // (None), At end of sheet, As displayed on sheet
  RadioGroup PageOrder;  // Down, then over; Over, then down
  Button BtnOK, BtnCancel;

 private:
  PageSetupOptions options_;
  std::vector<std::unique_ptr<Label>> labels_;
};

}  // namespace qv::platform::ui
