// The print preview window: the tool bar over the page preview view.
#include "platform/ui/views/print_preview_window.h"

#include <cmath>
#include <string>
#include <utility>

namespace qv::platform::ui {

namespace {

// The zoom box's entries: the fitted modes, then percentages.
constexpr int kPrintPreviewZoomPercents[] = {25, 50, 75, 100, 125, 150, 200, 300, 400};
// These codes are what the zoom box's change handler and SyncZoomBox recognise the fitted modes
// by. A percentage entry uses its bare digits as its code, so neither word can be mistaken for
// one.
constexpr char16_t kPrintPreviewWholePageCode[] = u"page";
constexpr char16_t kPrintPreviewPageWidthCode[] = u"width";

}  // namespace

PrintPreviewWindow::PrintPreviewWindow(ReportPreviewSource* source) {
  SetCaption(u"Print Preview");
  SetSize(1000, 760);
  BuildToolBar();
  view_.SetParent(*this, Align::Client);
  view_.SetZoomMode(PreviewZoomMode::FitPage);
  view_.SetSource(source);
  // Both handlers start empty through their setters, so that Print begins disabled and Page Setup
  // hidden until the host supplies them.
  SetOnPrint(nullptr);
  SetOnPageSetup(nullptr);
  SyncZoomBox();
  // The page keys work at once.
  OnShow = [this] { view_.SetFocus(); };
}

PrintPreviewWindow::~PrintPreviewWindow() {
  // The source is not owned, so the view lets go of it before the members are destroyed.
  view_.SetSource(nullptr);
}

void PrintPreviewWindow::BuildToolBar() {
  toolBar_.SetParent(*this, Align::Top);
  toolBar_.SetHeight(34);
  toolBar_.SetPadding(3);
  toolBar_.SetSpacing(3);
  // The widgets are docked left in the order they are parented. The zoom box is parented between
  // the two loops and so belongs between Zoom Out and Zoom In.
  for (Button* button :
       {&PrintButton, &PageSetupButton, &OnePageButton, &TwoPagesButton, &ZoomOutButton}) {
    button->SetParent(toolBar_, Align::Left);
  }
  ZoomBox.SetParent(toolBar_, Align::Left);
  ZoomBox.SetWidth(110);
  for (Button* button :
       {&ZoomInButton, &FirstPageButton, &PriorPageButton, &NextPageButton, &LastPageButton}) {
    button->SetParent(toolBar_, Align::Left);
  }
  CloseButton.SetParent(toolBar_, Align::Right);

  ZoomBox.AddItem(u"Whole Page", kPrintPreviewWholePageCode);
  ZoomBox.AddItem(u"Page Width", kPrintPreviewPageWidthCode);
  for (int percent : kPrintPreviewZoomPercents) {
    // The text carries the percent sign and the code does not: 125 gives the entry "125%" with the
    // code "125".
    const core::String text = core::U16(std::to_string(percent));
    ZoomBox.AddItem(text + u"%", text);
  }

  OnePageButton.SetCheckable(true);
  TwoPagesButton.SetCheckable(true);
  OnePageButton.SetChecked(true);
  PrintButton.SetShortcut(u"Ctrl+P");
  CloseButton.SetShortcut(u"Esc");
  ZoomInButton.SetShortcut(u"Ctrl++", false);
  ZoomOutButton.SetShortcut(u"Ctrl+-", false);

  PrintButton.OnClick = [this] { Print(); };
  PageSetupButton.OnClick = [this] { PageSetup(); };
  OnePageButton.OnClick = [this] { SetTwoPages(false); };
  TwoPagesButton.OnClick = [this] { SetTwoPages(true); };
  ZoomOutButton.OnClick = [this] { ZoomOut(); };
  ZoomInButton.OnClick = [this] { ZoomIn(); };
  ZoomBox.OnChange = [this] {
    const int index = ZoomBox.ItemIndex();
    // Nothing is applied when no entry is chosen, or while SyncZoomBox is setting the index to
    // match the view.
    if (index < 0 || syncingZoomBox_) return;
    const core::String code = ZoomBox.ItemCode(index);
    if (code == kPrintPreviewWholePageCode) {
      SetZoomMode(PreviewZoomMode::FitPage);
    } else if (code == kPrintPreviewPageWidthCode) {
      SetZoomMode(PreviewZoomMode::FitWidth);
    } else {
      // With both fitted codes ruled out, the code comes from the percentage list, so it is digits
      // only and stoi can read it.
      SetZoomPercent(std::stoi(core::U8(code)));
    }
  };
  FirstPageButton.OnClick = [this] { FirstPage(); };
  PriorPageButton.OnClick = [this] { PriorPage(); };
  NextPageButton.OnClick = [this] { NextPage(); };
  LastPageButton.OnClick = [this] { LastPage(); };
  CloseButton.OnClick = [this] { Close(); };
}

// Called after each zoom or mode change so that the box follows the view, whichever button or
// caller made the change.
void PrintPreviewWindow::SyncZoomBox() {
  int index = -1;
  switch (view_.ZoomMode()) {
    case PreviewZoomMode::FitPage:
      index = ZoomBox.IndexOfCode(kPrintPreviewWholePageCode);
      break;
    case PreviewZoomMode::FitWidth:
      index = ZoomBox.IndexOfCode(kPrintPreviewPageWidthCode);
      break;
    case PreviewZoomMode::Percent:
      // Rounding absorbs floating point error, so a zoom of 1.25 looks up "125". A zoom between
      // the entries, say 1.1, looks up "110", which the box does not list.
      index = ZoomBox.IndexOfCode(core::U16(std::to_string(std::lround(view_.Zoom() * 100))));
      break;
  }
  // Setting the index is not the user's choice: the box's handler stays out of it.
  syncingZoomBox_ = true;
  ZoomBox.SetItemIndex(index);
  syncingZoomBox_ = false;
}

void PrintPreviewWindow::Refresh() {
  view_.PagesChanged();
  view_.InvalidatePages();
}

void PrintPreviewWindow::SetTwoPages(bool on) {
  view_.SetTwoPages(on);
  // Both buttons are set each time, so exactly one is checked even when the change came from code
  // and not from a click.
  OnePageButton.SetChecked(!on);
  TwoPagesButton.SetChecked(on);
  SyncZoomBox();
}

void PrintPreviewWindow::SetZoomPercent(int percent) {
  view_.SetZoom(percent / 100.0);
  SyncZoomBox();
}

void PrintPreviewWindow::SetZoomMode(PreviewZoomMode mode) {
  view_.SetZoomMode(mode);
  SyncZoomBox();
}

void PrintPreviewWindow::ZoomIn() {
  view_.ZoomIn();
  SyncZoomBox();
}

void PrintPreviewWindow::ZoomOut() {
  view_.ZoomOut();
  SyncZoomBox();
}

void PrintPreviewWindow::FirstPage() {
  view_.FirstPage();
}

void PrintPreviewWindow::PriorPage() {
  view_.PriorPage();
}

void PrintPreviewWindow::NextPage() {
  view_.NextPage();
}

void PrintPreviewWindow::LastPage() {
  view_.LastPage();
}

// Numbers start at 1 here and at 0 in the view: 3 goes to page index 2. A number out of range
// leaves the current page alone, and with no pages every number is refused.
bool PrintPreviewWindow::GoToPageNumber(int32_t number) {
  if (number < 1 || number > view_.PageCount()) return false;
  view_.GoToPage(number - 1);
  return true;
}

void PrintPreviewWindow::Print() {
  if (onPrint_) onPrint_(view_.CurrentPage());
}

void PrintPreviewWindow::PageSetup() {
  // The pages are refreshed only if a handler is set and it answers true; a cancelled setup costs
  // no redraw.
  if (onPageSetup_ && onPageSetup_()) Refresh();
}

void PrintPreviewWindow::SetPreviewSource(ReportPreviewSource* source) {
  view_.SetSource(source);
}

void PrintPreviewWindow::SetOnPageSetup(std::function<bool()> pageSetup) {
  onPageSetup_ = std::move(pageSetup);
  PageSetupButton.SetVisible(static_cast<bool>(onPageSetup_));
}

void PrintPreviewWindow::SetOnPrint(std::function<void(int32_t currentPage)> print) {
  onPrint_ = std::move(print);
  PrintButton.SetEnabled(static_cast<bool>(onPrint_));
  if (onPrint_) {
    // A print request made in the view itself takes the same path as the button. Without a handler
    // the view's callback is cleared as well.
    view_.OnPrint = [this] { Print(); };
  } else {
    view_.OnPrint = nullptr;
  }
}

}  // namespace qv::platform::ui
