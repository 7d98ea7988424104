// The print preview window of every application that prints: a page source's pages shown by
// the page preview view (drawn on demand, a blank framed page until drawn), one or two pages
// side by side, zoom, paging, Print, Page Setup and Close.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/ui/combo_box.h"
#include "platform/ui/controls.h"
#include "platform/ui/views/report_preview_view.h"
#include "platform/ui/widget.h"

namespace qv::platform::ui {

class PrintPreviewWindow : public Form {
 public:
  // The pages of `source` (not owned; it must outlive the window, or be replaced by
  // SetPreviewSource first). Null shows none until a source is set.
  explicit PrintPreviewWindow(ReportPreviewSource* source = nullptr);
  ~PrintPreviewWindow() override;

  ReportPreviewView& View() { return view_; }
  void SetPreviewSource(ReportPreviewSource* source);

  // The pages changed: they are counted and drawn anew, the current page kept.
  void Refresh();

  // ---- the tool bar's commands ----
  void SetTwoPages(bool on);
  // A zoom in percent (25-400), or the whole page / the page width.
  void SetZoomPercent(int percent);
  void SetZoomMode(PreviewZoomMode mode);
  void ZoomIn();
  void ZoomOut();
  void FirstPage();
  void PriorPage();
  void NextPage();
  void LastPage();
  // Goes to a page numbered from 1; false for a number outside the pages.
  bool GoToPageNumber(int32_t number);
  // Hands the pages to printing (OnPrint with the page shown, from 0); the window stays
  // open. Nothing when no printing is set.
  void Print();
  // Runs the host's page setup; when it answers true the pages are counted and drawn anew.
  void PageSetup();

  // The host's printing; unset leaves the Print button disabled.
  void SetOnPrint(std::function<void(int32_t currentPage)> print);
  // The host's page setup (true when the pages changed); unset hides the button.
  void SetOnPageSetup(std::function<bool()> pageSetup);

  // The tool bar's widgets, for keys, tests and the host's look.
  Button PrintButton{u"Print..."};
  Button PageSetupButton{u"Page Setup..."};
  Button OnePageButton{u"One Page"};
  Button TwoPagesButton{u"Two Pages"};
  Button ZoomOutButton{u"Zoom Out"};
  ComboBox ZoomBox;
  Button ZoomInButton{u"Zoom In"};
  Button FirstPageButton{u"First Page"};
  Button PriorPageButton{u"Previous Page"};
  Button NextPageButton{u"Next Page"};
  Button LastPageButton{u"Last Page"};
  Button CloseButton{u"Close"};

 private:
  void BuildToolBar();
  // The zoom box shows the view's zoom mode, or its percentage when it is one of the box's.
  void SyncZoomBox();

  Container toolBar_;
  ReportPreviewView view_;
  std::function<void(int32_t)> onPrint_;
  std::function<bool()> onPageSetup_;
  bool syncingZoomBox_ = false;
};

}  // namespace qv::platform::ui
