// The Docs print preview: the print link's pages through the page preview view, and its
// window.
#include "apps/docs/print_preview.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "apps/docs/docs_printing.h"
#include "apps/docs/print_link.h"
#include "platform/graphics/canvas_argb.h"
#include "wordprocessor/layout/painting/document_layout_painter.h"

namespace qv::apps::docs {

namespace ui = platform::ui;

namespace {

// A length in layout units as preview pixels at 100 %, at least one pixel.
int32_t PreviewPixels(int32_t units, double unitsPerInch) {
  const double pixels = units * PrintPreviewSource::kPixelsPerInch / unitsPerInch;
  return std::max(1, static_cast<int32_t>(std::lround(pixels)));
}

// The zoom box's entries: the fitted modes, then percentages.
constexpr int kPreviewZoomPercents[] = {25, 50, 75, 100, 125, 150, 200, 300, 400};
constexpr char16_t kWholePageCode[] = u"page";
constexpr char16_t kPageWidthCode[] = u"width";

}  // namespace

// ---- the pages ---------------------------------------------------------------------------

int32_t PrintPreviewSource::PageCount() {
  return link_.PageCount();
}

core::Size PrintPreviewSource::PageSize(int32_t index) {
  // The document may have changed since the view counted its pages: a page no longer
  // there is a dot until the view counts again.
  if (index < 0 || index >= link_.PageCount()) return core::Size{1, 1};
  const double unitsPerInch = link_.LayoutUnitsPerInch();
  return core::Size{PreviewPixels(link_.PageWidth(index), unitsPerInch),
                    PreviewPixels(link_.PageHeight(index), unitsPerInch)};
}

platform::imaging::Bitmap PrintPreviewSource::DrawPage(int32_t index, double scale,
                                                       bool thumbnail) {
  (void)thumbnail;  // the painter scales pictures to the zoom it draws at
  // The view makes a page gone since it counted them a white one of the size it expects.
  if (index < 0 || index >= link_.PageCount()) return platform::imaging::Bitmap(1, 1);
  // The bitmap has the size the view gives the page at this zoom (its size at 100 % scaled
  // and rounded); the page is drawn at the resolution of that zoom.
  const core::Size size = PageSize(index);
  const int32_t width = std::max(1, static_cast<int32_t>(std::lround(size.Width * scale)));
  const int32_t height = std::max(1, static_cast<int32_t>(std::lround(size.Height * scale)));
  platform::graphics::ArgbImageCanvas canvas(width, height, 0xFFFFFFFF);
  link_.DrawPage(index, canvas, link_.PlacementFor(index, kPixelsPerInch * scale));
  return canvas.ToBitmap();
}

// ---- the window --------------------------------------------------------------------------

PrintPreviewForm::PrintPreviewForm(PrintLink& link) : source_(link) {
  SetCaption(u"Print Preview");
  SetSize(1000, 760);
  BuildToolBar();
  view_.SetParent(*this, ui::Align::Client);
  view_.SetZoomMode(ui::PreviewZoomMode::FitPage);
  view_.SetSource(&source_);
  SetOnPrint(nullptr);
  SyncZoomBox();
  // The page keys work at once.
  OnShow = [this] { view_.SetFocus(); };
}

PrintPreviewForm::~PrintPreviewForm() {
  view_.SetSource(nullptr);
}

void PrintPreviewForm::BuildToolBar() {
  toolBar_.SetParent(*this, ui::Align::Top);
  toolBar_.SetHeight(34);
  toolBar_.SetPadding(3);
  toolBar_.SetSpacing(3);
  for (ui::Button* button : {&PrintButton, &OnePageButton, &TwoPagesButton, &ZoomOutButton}) {
    button->SetParent(toolBar_, ui::Align::Left);
  }
  ZoomBox.SetParent(toolBar_, ui::Align::Left);
  ZoomBox.SetWidth(110);
  for (ui::Button* button :
       {&ZoomInButton, &FirstPageButton, &PriorPageButton, &NextPageButton, &LastPageButton}) {
    button->SetParent(toolBar_, ui::Align::Left);
  }
  CloseButton.SetParent(toolBar_, ui::Align::Right);

  ZoomBox.AddItem(u"Whole Page", kWholePageCode);
  ZoomBox.AddItem(u"Page Width", kPageWidthCode);
  for (int percent : kPreviewZoomPercents) {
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
  OnePageButton.OnClick = [this] { SetTwoPages(false); };
  TwoPagesButton.OnClick = [this] { SetTwoPages(true); };
  ZoomOutButton.OnClick = [this] { ZoomOut(); };
  ZoomInButton.OnClick = [this] { ZoomIn(); };
  ZoomBox.OnChange = [this] {
    const int index = ZoomBox.ItemIndex();
    if (index < 0 || syncingZoomBox_) return;
    const core::String code = ZoomBox.ItemCode(index);
    if (code == kWholePageCode) {
      SetZoomMode(ui::PreviewZoomMode::FitPage);
    } else if (code == kPageWidthCode) {
      SetZoomMode(ui::PreviewZoomMode::FitWidth);
    } else {
      SetZoomPercent(std::stoi(core::U8(code)));
    }
  };
  FirstPageButton.OnClick = [this] { FirstPage(); };
  PriorPageButton.OnClick = [this] { PriorPage(); };
  NextPageButton.OnClick = [this] { NextPage(); };
  LastPageButton.OnClick = [this] { LastPage(); };
  CloseButton.OnClick = [this] { Close(); };
}

void PrintPreviewForm::SyncZoomBox() {
  int index = -1;
  switch (view_.ZoomMode()) {
    case ui::PreviewZoomMode::FitPage:
      index = ZoomBox.IndexOfCode(kWholePageCode);
      break;
    case ui::PreviewZoomMode::FitWidth:
      index = ZoomBox.IndexOfCode(kPageWidthCode);
      break;
    case ui::PreviewZoomMode::Percent:
      index = ZoomBox.IndexOfCode(core::U16(std::to_string(std::lround(view_.Zoom() * 100))));
      break;
  }
  // Setting the index is not the user's choice: the box's handler stays out of it.
  syncingZoomBox_ = true;
  ZoomBox.SetItemIndex(index);
  syncingZoomBox_ = false;
}

void PrintPreviewForm::Refresh() {
  view_.PagesChanged();
  view_.InvalidatePages();
}

void PrintPreviewForm::SetTwoPages(bool on) {
  view_.SetTwoPages(on);
  OnePageButton.SetChecked(!on);
  TwoPagesButton.SetChecked(on);
  SyncZoomBox();
}

void PrintPreviewForm::SetZoomPercent(int percent) {
  view_.SetZoom(percent / 100.0);
  SyncZoomBox();
}

void PrintPreviewForm::SetZoomMode(ui::PreviewZoomMode mode) {
  view_.SetZoomMode(mode);
  SyncZoomBox();
}

void PrintPreviewForm::ZoomIn() {
  view_.ZoomIn();
  SyncZoomBox();
}

void PrintPreviewForm::ZoomOut() {
  view_.ZoomOut();
  SyncZoomBox();
}

void PrintPreviewForm::FirstPage() {
  view_.FirstPage();
}

void PrintPreviewForm::PriorPage() {
  view_.PriorPage();
}

void PrintPreviewForm::NextPage() {
  view_.NextPage();
}

void PrintPreviewForm::LastPage() {
  view_.LastPage();
}

bool PrintPreviewForm::GoToPageNumber(int32_t number) {
  if (number < 1 || number > view_.PageCount()) return false;
  view_.GoToPage(number - 1);
  return true;
}

void PrintPreviewForm::Print() {
  if (onPrint_) onPrint_(view_.CurrentPage());
}

void PrintPreviewForm::SetOnPrint(std::function<void(int32_t currentPage)> print) {
  onPrint_ = std::move(print);
  PrintButton.SetEnabled(static_cast<bool>(onPrint_));
  if (onPrint_) {
    view_.OnPrint = [this] { Print(); };
  } else {
    view_.OnPrint = nullptr;
  }
}

void PrintPreviewForm::SetPrinting(DocsPrinting* printing) {
  if (printing) {
    // The dialog's "current page" is the page shown here, not the editor's caret page.
    SetOnPrint([printing](int32_t page) { printing->Print(page); });
  } else {
    SetOnPrint(nullptr);
  }
}

}  // namespace qv::apps::docs
