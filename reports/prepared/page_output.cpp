// Prepared pages as output: a page painted on a canvas (background, watermarks behind,
// every view, watermarks in front), and the export walk that hands a filter each page's
// background, bands, objects and watermarks in order.
#include <algorithm>
#include <cmath>

#include "platform/graphics/canvas.h"
#include "reports/model/bands/band.h"
#include "reports/model/options/report_options.h"
#include "reports/model/pages/page.h"
#include "reports/model/postprocess/post_processor.h"
#include "reports/model/styles/watermarks.h"
#include "reports/model/template/export_filter.h"
#include "reports/model/template/report.h"
#include "reports/model/views/memo_view.h"
#include "reports/model/views/picture_view.h"
#include "reports/prepared/picture_cache.h"
#include "reports/prepared/preview_pages.h"

namespace qv::report {

namespace {

constexpr long double kOutputPixelsPerMillimetre = 3.77953L;

// Swaps a mirrored page's left and right margins while it is drawn.
class MirroredMargins {
 public:
  MirroredMargins(ReportPage& page, int32_t index)
      : page_(page), swap_(page.MirrorMargins && index % 2 == 1) {
    if (swap_) Swap();
  }
  ~MirroredMargins() {
    if (swap_) Swap();
  }
  MirroredMargins(const MirroredMargins&) = delete;
  MirroredMargins& operator=(const MirroredMargins&) = delete;

 private:
  void Swap() {
    const long double left = page_.LeftMargin();
    page_.SetLeftMargin(page_.RightMargin());
    page_.SetRightMargin(left);
  }
  ReportPage& page_;
  bool swap_;
};

// Whether a view can show on the canvas: its rectangle, widened by 20 pixels, meets the
// visible part (an unclipped text may run below its height).
bool MayShow(View& view, platform::graphics::Canvas& canvas, long double scaleX, long double scaleY,
             long double offsetX, long double offsetY) {
  long double height = view.Height();
  if (auto* memo = dynamic_cast<CustomMemoView*>(&view); memo && !memo->Clipped())
    height = std::max(height, memo->CalcHeight());
  // Taken either way, whatever the signs of the width and height.
  const long double x0 = view.AbsLeft() * scaleX + offsetX, x1 = x0 + view.Width() * scaleX;
  const long double y0 = view.AbsTop() * scaleY + offsetY, y1 = y0 + height * scaleY;
  const auto at = [](long double v) {
    return static_cast<int32_t>(std::clamp<long double>(std::floor(v), -1e9L, 1e9L));
  };
  return canvas.RectVisible(core::Rect{at(std::min(x0, x1)) - 20, at(std::min(y0, y1)) - 20,
                                       at(std::max(x0, x1)) + 21, at(std::max(y0, y1)) + 21});
}

}  // namespace

void PreviewPages::TakeCachedGraphic(View& view, CachedGraphicType state) {
  if (auto* cached = dynamic_cast<ICachedView*>(&view);
      cached && cached->IsCacheUpdateRequired(state))
    cached->LoadFromCache(state, *pictureCache_);
}

void PreviewPages::DrawPage(int32_t index, platform::graphics::Canvas& canvas, long double scaleX,
                            long double scaleY, long double offsetX, long double offsetY,
                            bool highlightEditable) {
  const bool printing = canvas.IsPrinterCanvas();
  cachedGraphicState_ = printing ? CachedGraphicType::cgOriginal : CachedGraphicType::cgThumbnail;
  struct StateBack {
    CachedGraphicType& State;
    ~StateBack() { State = CachedGraphicType::cgOriginal; }
  } stateBack{cachedGraphicState_};
  ReportPage* page = GetPage(index);
  if (!page) return;
  MirroredMargins mirrored(*page, index);
  const long double k = kOutputPixelsPerMillimetre;
  struct ClipBack {
    platform::graphics::Canvas& Canvas;
    bool Active;
    ~ClipBack() {
      if (Active) Canvas.RestoreClip();
    }
  } clipBack{canvas, !printing};
  if (!printing) {
    canvas.SaveClip();
    canvas.IntersectClipRect(core::Rect{
        static_cast<int32_t>(RoundHalfEven(offsetX)), static_cast<int32_t>(RoundHalfEven(offsetY)),
        static_cast<int32_t>(RoundHalfEven(page->PaperWidth() * k * scaleX + offsetX - 1)),
        static_cast<int32_t>(RoundHalfEven(page->PaperHeight() * k * scaleY + offsetY - 1))});
  }
  page->Draw(canvas, scaleX, scaleY, offsetX, offsetY);
  offsetX += page->LeftMargin() * k * scaleX;
  offsetY += page->TopMargin() * k * scaleY;
  const VisibilityType visibility = printing ? VisibilityType::Print : VisibilityType::Preview;
  auto drawWatermarks = [&](WatermarkPosition position) {
    for (View* view : Watermarks().GetObjectList(*page, index, Count(), visibility, {position}))
      view->Draw(canvas, scaleX, scaleY, offsetX, offsetY);
  };
  drawWatermarks(WatermarkPosition::wpBack);
  for (Component* c : page->AllObjects()) {
    auto* view = dynamic_cast<View*>(c);
    if (!view || !MayShow(*view, canvas, scaleX, scaleY, offsetX, offsetY)) continue;
    view->UpdateMacroValues(PostProcessor());
    if (!view->Visibility().Has(visibility)) continue;
    TakeCachedGraphic(*view, cachedGraphicState_);
    if (view->IsOwnerDraw()) continue;
    view->SetIsPrinting(printing);
    const bool highlighted =
        highlightEditable && view->Editable().Has(EditableRight::AllowInPreview);
    view->InteractiveDraw(canvas, scaleX, scaleY, offsetX, offsetY, highlighted,
                          platform::graphics::kColorNone);
    view->SetIsPrinting(false);
  }
  drawWatermarks(WatermarkPosition::wpFront);
}

void PreviewPages::ExportView(CustomExportFilter& filter, Component& object) {
  if (filter.DataOnly && !dynamic_cast<DataBand*>(object.Parent())) return;
  if (auto* view = dynamic_cast<View*>(&object)) {
    if (!view->Visibility().Has(VisibilityType::Export)) return;
    TakeCachedGraphic(*view, CachedGraphicType::cgOriginal);
  }
  if (!object.ExportInternal(&filter)) filter.ExportObject(&object);
  if (filter.Terminated || (Report() && Report()->Terminated())) throw ExportTerminated();
}

void PreviewPages::ExportPage(CustomExportFilter& filter, int32_t index) {
  report::Report* report = Report();
  ReportPage* page = GetPage(index);
  if (!page) return;
  LockPage();
  struct Unlock {
    PreviewPages& Pages;
    ReportPage& Page;
    ~Unlock() { Pages.UnlockPage(); }
  } unlock{*this, *page};
  if (report) {
    if (filter.ShowProgress)
      report->InternalOnProgress(ProgressType::ptExporting, index + 1);
    else if (report->OnProgress)
      report->OnProgress(*report, ProgressType::ptExporting, index + 1);
  }
  filter.StartPage(page, index);
  page->SetMarginOffset(index);
  const long double k = kOutputPixelsPerMillimetre;
  {
    // The page's colour, frame and background picture as a stretched picture over the
    // printable area.
    PictureView background(nullptr);
    background.Assign(page->BackPictureView());
    background.SetName(u"_pagebackground");
    background.SetStretched(true);
    background.SetKeepAspectRatio(false);
    background.SetBounds(page->Left(), page->Top(),
                         page->Width() - (page->LeftMargin() + page->RightMargin()) * k,
                         page->Height() - (page->TopMargin() + page->BottomMargin()) * k);
    ExportView(filter, background);
  }
  const ExportWatermarkMode mode = filter.GetWatermarkMode();
  auto watermarkObjects = [&](WatermarkPosition position) {
    if (mode != ExportWatermarkMode::ewmAsObjects) return;
    for (View* view :
         Watermarks().GetObjectList(*page, index, Count(), VisibilityType::Export, {position}))
      ExportView(filter, *view);
  };
  watermarkObjects(WatermarkPosition::wpBack);
  const int32_t last = Count() - 1;
  for (int32_t i = 0; i < page->ObjectCount(); ++i) {
    auto* band = dynamic_cast<Band*>(page->ObjectAt(i));
    if (!band) continue;
    if (filter.SuppressPageHeadersFooters && ((dynamic_cast<PageHeader*>(band) && index != 0) ||
                                              (dynamic_cast<PageFooter*>(band) && index != last)))
      continue;
    ExportView(filter, *band);
    for (int32_t j = 0; j < band->ObjectCount(); ++j) ExportView(filter, *band->ObjectAt(j));
  }
  watermarkObjects(WatermarkPosition::wpFront);
  if (mode == ExportWatermarkMode::ewmAsList) {
    report::Watermarks list(report);
    for (int32_t i = 0; i < Watermarks().Count(); ++i) list.Add()->Assign(*Watermarks().GetItem(i));
    filter.ExportWatermarksList(list);
  }
  filter.FinishPage(page, index);
  page->ClearMarginOffset();
  if (!report || !report->Preview()) ClearPageCache();
}

bool PreviewPages::Export(CustomExportFilter& filter) {
  report::Report* report = Report();
  const bool threadSafe = report && report->GetEngineOptions().EnableThreadSafe;
  ExportRunHooks hooks;
  hooks.BeforePages = [&] {
    ClearPageCache();
    if (!report || threadSafe) return;
    if (filter.ShowProgress)
      report->InternalOnProgressStart(ProgressType::ptExporting);
    else if (report->OnProgressStart)
      report->OnProgressStart(*report, ProgressType::ptExporting, 0);
  };
  hooks.ExportPage = [&](int32_t index) { ExportPage(filter, index); };
  hooks.AfterPages = [&] {
    ClearPageCache();
    if (!report || threadSafe) return;
    if (filter.ShowProgress)
      report->InternalOnProgressStop(ProgressType::ptExporting);
    else if (report->OnProgressStop)
      report->OnProgressStop(*report, ProgressType::ptExporting, 0);
  };
  return ExportPreparedPages(*this, filter, hooks);
}

}  // namespace qv::report
