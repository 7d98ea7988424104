// The page setup dialog: four pages of controls laid out in code over a copy of the options.
#include "platform/ui/page_setup_dialog.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "platform/printing/paper.h"

namespace qv::platform::ui {

namespace {

PageSetupDialogPresenter& PageSetupPresenter() {
  static PageSetupDialogPresenter presenter;
  return presenter;
}

// The papers offered by name, by their platform numbers.
const std::pair<int32_t, const char16_t*> kPageSetupPapers[] = {
    {9, u"A4"},     {8, u"A3"},    {11, u"A5"},       {13, u"B5"},
    {1, u"Letter"}, {5, u"Legal"}, {7, u"Executive"}, {3, u"Tabloid"},
};

core::String PageSetupNumberText(int32_t n) {
  return core::U16(std::to_string(n));
}

// A margin's spin shows whole millimetres; a value left as shown keeps its exact length.
double PageSetupMargin(const SpinEdit& spin, double shown) {
  return spin.Value() == static_cast<int>(std::lround(shown)) ? shown : spin.Value();
}

}  // namespace

PageSetupDialogPresenter SetPageSetupDialogPresenter(PageSetupDialogPresenter presenter) {
  PageSetupDialogPresenter previous = std::move(PageSetupPresenter());
  PageSetupPresenter() = std::move(presenter);
  return previous;
}

bool ExecutePageSetupDialog(PageSetupOptions& options) {
  FormPageSetup dialog(options);
  if (dialog.Execute() != ModalResult::OK) return false;
  options = dialog.Result();
  return true;
}

FormPageSetup::FormPageSetup(const PageSetupOptions& options)
    : CenterHorizontally(u"Horizontally"),
      CenterVertically(u"Vertically"),
      GridLines(u"Gridlines"),
      Headings(u"Row and column headings"),
      BlackAndWhite(u"Black and white"),
      Draft(u"Draft quality"),
      BtnOK(u"OK"),
      BtnCancel(u"Cancel"),
      options_(options) {
  SetCaption(u"Page Setup");
  SetDialogBorder();
  // The Page tab holds the print range under the scaling where both show; the Sheet tab's
  // page order group ends lowest of the others.
  const int pagesHeight = options.ShowScaling && options.ShowDateRange ? 380
                          : options.ShowSheetPage                      ? 340
                                                                       : 300;
  PlaceControl(Pages, *this, 10, 10, 480, pagesHeight);
  Pages.SetShowTabs(true);
  Pages.AddPage(PagePage, u"Page");
  Pages.AddPage(MarginsPage, u"Margins");
  Pages.AddPage(HeaderFooterPage, u"Header/Footer");
  if (options.ShowSheetPage) Pages.AddPage(SheetPage, u"Sheet");
  Pages.SetActivePageIndex(0);

  // Page: the paper, its orientation, the scaling and the first page's number.
  AddCaption(labels_, PagePage, u"Paper size:", 10, 10, 110);
  PlaceControl(PaperBox, PagePage, 130, 10, 200);
  bool known = false;
  for (const auto& [number, name] : kPageSetupPapers) {
    PaperBox.AddItem(name, PageSetupNumberText(number));
    known = known || number == options.Paper;
  }
  if (!known) {
    const core::String size =
        PageSetupNumberText(static_cast<int32_t>(std::lround(options.PaperWidth))) + u" x " +
        PageSetupNumberText(static_cast<int32_t>(std::lround(options.PaperHeight))) + u" mm";
    PaperBox.AddItem(size, PageSetupNumberText(options.Paper));
  }
  PaperBox.SetItemIndex(PaperBox.IndexOfCode(PageSetupNumberText(options.Paper)));
  Orientation.SetCaption(u"Orientation");
  Orientation.SetItems({u"Portrait", u"Landscape"});
  Orientation.SetItemIndex(options.Landscape ? 1 : 0);
  PlaceControl(Orientation, PagePage, 10, 44, 220, 80);
  Scaling.SetCaption(u"Scaling");
  Scaling.SetItems({u"Adjust to % of normal size", u"Fit to pages wide by tall"});
  Scaling.SetItemIndex(options.FitToPages ? 1 : 0);
  PlaceControl(Scaling, PagePage, 10, 134, 260, 80);
  PlaceControl(ScalePercent, PagePage, 280, 150, 70);
  ScalePercent.SetRange(10, 400);
  ScalePercent.SetValue(options.ScalePercent);
  PlaceControl(FitWide, PagePage, 280, 184, 60);
  PlaceControl(FitTall, PagePage, 350, 184, 60);
  FitWide.SetRange(0, 32767);
  FitTall.SetRange(0, 32767);
  FitWide.SetValue(options.FitWide);
  FitTall.SetValue(options.FitTall);
  for (Widget* w : std::initializer_list<Widget*>{&Scaling, &ScalePercent, &FitWide, &FitTall})
    w->SetVisible(options.ShowScaling);
  // The dates printed, where the scaling would stand (or below it).
  const int rangeTop = options.ShowScaling ? 256 : 134;
  DateRange.SetCaption(u"Print range");
  DateRange.SetItems({u"The dates shown", u"These dates:"});
  DateRange.SetItemIndex(options.PrintShownDates ? 0 : 1);
  PlaceControl(DateRange, PagePage, 10, rangeTop, 180, 80);
  PlaceControl(RangeStart, PagePage, 200, rangeTop + 18, 120);
  PlaceControl(RangeFinish, PagePage, 330, rangeTop + 18, 120);
  RangeStart.SetDate(options.RangeStart);
  RangeFinish.SetDate(options.RangeFinish);
  for (Widget* w : std::initializer_list<Widget*>{&DateRange, &RangeStart, &RangeFinish})
    w->SetVisible(options.ShowDateRange);
  AddCaption(labels_, PagePage, u"First page number (0: auto):", 10, 228, 200);
  PlaceControl(FirstPageNumber, PagePage, 220, 228, 80);
  FirstPageNumber.SetRange(0, 32767);
  FirstPageNumber.SetValue(options.FirstPageNumber);

  // Margins in millimetres.
  const std::pair<SpinEdit*, double> margins[] = {
      {&MarginTop, options.MarginTop},       {&MarginBottom, options.MarginBottom},
      {&MarginLeft, options.MarginLeft},     {&MarginRight, options.MarginRight},
      {&MarginHeader, options.MarginHeader}, {&MarginFooter, options.MarginFooter}};
  const char16_t* const marginCaptions[] = {u"Top (mm):",   u"Bottom (mm):", u"Left (mm):",
                                            u"Right (mm):", u"Header (mm):", u"Footer (mm):"};
  for (int i = 0; i < 6; ++i) {
    const int x = (i % 2) * 220 + 10, y = (i / 2) * 34 + 10;
    AddCaption(labels_, MarginsPage, marginCaptions[i], x, y, 110);
    PlaceControl(*margins[i].first, MarginsPage, x + 120, y, 70);
    margins[i].first->SetRange(0, 500);
    margins[i].first->SetValue(static_cast<int>(std::lround(margins[i].second)));
  }
  AddCaption(labels_, MarginsPage, u"Center on page:", 10, 120, 200);
  PlaceControl(CenterHorizontally, MarginsPage, 10, 148, 200);
  PlaceControl(CenterVertically, MarginsPage, 220, 148, 200);
  CenterHorizontally.SetChecked(options.CenterHorizontally);
  CenterVertically.SetChecked(options.CenterVertically);

  // Header and footer: the sections, the codes they take, and a preview.
  const char16_t* const sectionCaptions[] = {u"Left:", u"Center:", u"Right:"};
  AddCaption(labels_, HeaderFooterPage, u"Header", 10, 6, 200);
  AddCaption(labels_, HeaderFooterPage, u"Footer", 10, 122, 200);
  for (int i = 0; i < 3; ++i) {
    AddCaption(labels_, HeaderFooterPage, sectionCaptions[i], 10 + i * 155, 28, 140);
    PlaceControl(HeaderSections[size_t(i)], HeaderFooterPage, 10 + i * 155, 50, 145);
    HeaderSections[size_t(i)].SetText(options.Header[size_t(i)]);
    AddCaption(labels_, HeaderFooterPage, sectionCaptions[i], 10 + i * 155, 144, 140);
    PlaceControl(FooterSections[size_t(i)], HeaderFooterPage, 10 + i * 155, 166, 145);
    FooterSections[size_t(i)].SetText(options.Footer[size_t(i)]);
    HeaderSections[size_t(i)].OnChange = [this] { UpdatePreview(); };
    FooterSections[size_t(i)].OnChange = [this] { UpdatePreview(); };
  }
  PlaceControl(HeaderPreview, HeaderFooterPage, 10, 82, 460);
  PlaceControl(FooterPreview, HeaderFooterPage, 10, 198, 460);
  AddCaption(labels_, HeaderFooterPage,
             u"Codes: &P page, &N pages, &D date, &T time, &A sheet, &F file, && an ampersand", 10,
             236, 460);
  UpdatePreview();

  // Sheet.
  if (options.ShowSheetPage) {
    AddCaption(labels_, SheetPage, u"Print area:", 10, 10, 150);
    PlaceControl(PrintArea, SheetPage, 170, 10, 200);
    PrintArea.SetText(options.PrintArea);
    AddCaption(labels_, SheetPage, u"Rows to repeat at top:", 10, 44, 150);
    PlaceControl(RowsToRepeat, SheetPage, 170, 44, 200);
    RowsToRepeat.SetText(options.RowsToRepeat);
    AddCaption(labels_, SheetPage, u"Columns to repeat at left:", 10, 78, 150);
    PlaceControl(ColumnsToRepeat, SheetPage, 170, 78, 200);
    ColumnsToRepeat.SetText(options.ColumnsToRepeat);
    PlaceControl(GridLines, SheetPage, 10, 116, 200);
    PlaceControl(Headings, SheetPage, 220, 116, 240);
    GridLines.SetChecked(options.GridLines);
    Headings.SetChecked(options.Headings);
    PlaceControl(BlackAndWhite, SheetPage, 10, 142, 200);
    PlaceControl(Draft, SheetPage, 220, 142, 240);
    BlackAndWhite.SetChecked(options.BlackAndWhite);
    Draft.SetChecked(options.Draft);
    AddCaption(labels_, SheetPage, u"Comments:", 10, 174, 150);
    for (const char16_t* item : {u"(None)", u"At end of sheet", u"As displayed on sheet"})
      Comments.AddItem(item, u"");
    Comments.SetItemIndex(std::clamp(options.Comments, 0, 2));
    PlaceControl(Comments, SheetPage, 170, 172, 200);
    PageOrder.SetCaption(u"Page order");
    PageOrder.SetItems({u"Down, then over", u"Over, then down"});
    PageOrder.SetItemIndex(options.OverThenDown ? 1 : 0);
    PlaceControl(PageOrder, SheetPage, 10, 206, 220, 80);
  }

  PlaceControl(BtnOK, *this, 320, pagesHeight + 20, 80, 26);
  PlaceControl(BtnCancel, *this, 410, pagesHeight + 20, 80, 26);
  SetClientSize(500, pagesHeight + 56);
  SetDefaultButton(&BtnOK);
  BtnOK.OnClick = [this] { SetModalResult(ModalResult::OK); };
  BtnCancel.OnClick = [this] { SetModalResult(ModalResult::Cancel); };
}

FormPageSetup::~FormPageSetup() = default;

int FormPageSetup::Execute() {
  if (const PageSetupDialogPresenter& p = PageSetupPresenter()) return p(*this);
  CenterOnScreenOfCursor();
  return ShowModal();
}

void FormPageSetup::UpdatePreview() {
  const auto preview = [this](const std::array<Edit, 3>& sections) {
    core::String text;
    for (const Edit& edit : sections) {
      const core::String shown =
          options_.ExpandCodes ? options_.ExpandCodes(edit.Text()) : edit.Text();
      if (shown.empty()) continue;
      if (!text.empty()) text += u"  |  ";
      text += shown;
    }
    return text;
  };
  HeaderPreview.SetText(preview(HeaderSections));
  FooterPreview.SetText(preview(FooterSections));
}

PageSetupOptions FormPageSetup::Result() const {
  PageSetupOptions r = options_;
  const int paperIndex = PaperBox.ItemIndex();
  if (paperIndex >= 0) {
    r.Paper = static_cast<int32_t>(core::StrToIntDef(PaperBox.ItemCode(paperIndex), r.Paper));
    double width = 0, height = 0;
    if (platform::printing::PaperSize(r.Paper, width, height)) {
      r.PaperWidth = width;
      r.PaperHeight = height;
    }
  }
  r.Landscape = Orientation.ItemIndex() == 1;
  if (options_.ShowScaling) {
    r.FitToPages = Scaling.ItemIndex() == 1;
    r.ScalePercent = ScalePercent.Value();
    r.FitWide = FitWide.Value();
    r.FitTall = FitTall.Value();
  }
  r.FirstPageNumber = FirstPageNumber.Value();
  if (options_.ShowDateRange) {
    r.PrintShownDates = DateRange.ItemIndex() != 1;
    r.RangeStart = std::min(RangeStart.Date(), RangeFinish.Date());
    r.RangeFinish = std::max(RangeStart.Date(), RangeFinish.Date());
  }
  r.MarginTop = PageSetupMargin(MarginTop, options_.MarginTop);
  r.MarginBottom = PageSetupMargin(MarginBottom, options_.MarginBottom);
  r.MarginLeft = PageSetupMargin(MarginLeft, options_.MarginLeft);
  r.MarginRight = PageSetupMargin(MarginRight, options_.MarginRight);
  r.MarginHeader = PageSetupMargin(MarginHeader, options_.MarginHeader);
  r.MarginFooter = PageSetupMargin(MarginFooter, options_.MarginFooter);
  r.CenterHorizontally = CenterHorizontally.Checked();
  r.CenterVertically = CenterVertically.Checked();
  for (size_t i = 0; i < 3; ++i) {
    r.Header[i] = HeaderSections[i].Text();
    r.Footer[i] = FooterSections[i].Text();
  }
  if (options_.ShowSheetPage) {
    r.PrintArea = PrintArea.Text();
    r.RowsToRepeat = RowsToRepeat.Text();
    r.ColumnsToRepeat = ColumnsToRepeat.Text();
    r.GridLines = GridLines.Checked();
    r.Headings = Headings.Checked();
    r.BlackAndWhite = BlackAndWhite.Checked();
    r.Draft = Draft.Checked();
    r.Comments = std::max(0, Comments.ItemIndex());
    r.OverThenDown = PageOrder.ItemIndex() == 1;
  }
  return r;
}

}  // namespace qv::platform::ui
