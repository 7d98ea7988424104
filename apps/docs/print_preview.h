// The print preview of the Docs editor: the print link's pages shown by the page preview
// view (pages drawn on demand into its bounded cache, a blank framed page until drawn), in a
// window with one or two pages side by side, zoom, paging, Print and Close.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/ui/combo_box.h"
#include "platform/ui/controls.h"
#include "platform/ui/views/report_preview_view.h"
#include "platform/ui/widget.h"

namespace qv::apps::docs {

class DocsPrinting;
class PrintLink;

// The print link's pages for the preview view: sizes in pixels at 96 dpi (the view's 100 %),
// each page drawn at a zoom onto white paper with the print options.
class PrintPreviewSource : public platform::ui::ReportPreviewSource {
 public:
  static constexpr double kPixelsPerInch = 96;

  explicit PrintPreviewSource(PrintLink& link) : link_(link) {}
  PrintLink& Link() const { return link_; }

  int32_t PageCount() override;
  core::Size PageSize(int32_t index) override;
  platform::imaging::Bitmap DrawPage(int32_t index, double scale, bool thumbnail) override;

 private:
  PrintLink& link_;
};

// The print preview window over the print link (not owned; it must outlive the window).
class PrintPreviewForm : public platform::ui::Form {
 public:
  explicit PrintPreviewForm(PrintLink& link);
  ~PrintPreviewForm() override;

  platform::ui::ReportPreviewView& View() { return view_; }
  PrintPreviewSource& Source() { return source_; }

  // The document changed: its pages are laid out and drawn anew, the current page kept.
  void Refresh();

  // ---- the tool bar's commands ----
  void SetTwoPages(bool on);
  // A zoom in percent (25-400), or the whole page / the page width.
  void SetZoomPercent(int percent);
  void SetZoomMode(platform::ui::PreviewZoomMode mode);
  void ZoomIn();
  void ZoomOut();
  void FirstPage();
  void PriorPage();
  void NextPage();
  void LastPage();
  // Goes to a page numbered from 1 (the view's status bar has a box for it); false for a
  // number outside the pages.
  bool GoToPageNumber(int32_t number);
  // Hands the document to printing (OnPrint with the page shown, from 0); the window stays
  // open. Nothing when no printing is set.
  void Print();

  // The host's printing; unset leaves the Print button disabled.
  void SetOnPrint(std::function<void(int32_t currentPage)> print);
  // Print opens the editor's print dialog and prints what it chooses, its current page the
  // page shown (not owned; null leaves Print disabled).
  void SetPrinting(DocsPrinting* printing);

  // The tool bar's widgets, for keys, tests and the host's look.
  platform::ui::Button PrintButton{u"Print..."};
  platform::ui::Button OnePageButton{u"One Page"};
  platform::ui::Button TwoPagesButton{u"Two Pages"};
  platform::ui::Button ZoomOutButton{u"Zoom Out"};
  platform::ui::ComboBox ZoomBox;
  platform::ui::Button ZoomInButton{u"Zoom In"};
  platform::ui::Button FirstPageButton{u"First Page"};
  platform::ui::Button PriorPageButton{u"Previous Page"};
  platform::ui::Button NextPageButton{u"Next Page"};
  platform::ui::Button LastPageButton{u"Last Page"};
  platform::ui::Button CloseButton{u"Close"};

 private:
  void BuildToolBar();
  // The zoom box shows the view's zoom mode, or its percentage when it is one of the box's.
  void SyncZoomBox();

  PrintPreviewSource source_;
  platform::ui::Container toolBar_;
  platform::ui::ReportPreviewView view_;
  std::function<void(int32_t)> onPrint_;
  bool syncingZoomBox_ = false;
};

}  // namespace qv::apps::docs
