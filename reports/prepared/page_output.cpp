// Prepared pages as output: a page painted on a canvas (background, watermarks behind,
// every view, watermarks in front), and the export walk that hands a filter each page's
// background, bands, objects and watermarks in order.
#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <thread>

#include "platform/graphics/canvas.h"
#include "platform/threading/processor_count.h"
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

// The objects a page holds (its bands and theirs) from which the export walk builds the
// next page on a worker: handing a page over costs two thread wake-ups, which only a page
// of many objects outweighs.
constexpr int32_t kObjectsToBuildAhead = 200;

int32_t ObjectsOfPageForAhead(const ReportPage& page) {
  int32_t count = page.ObjectCount();
  for (int32_t i = 0; i < page.ObjectCount(); ++i) count += page.ObjectAt(i)->ObjectCount();
  return count;
}

bool MoreThanOneThreadForAhead() {
  static const bool many = platform::threading::AvailableProcessorCount() > 1;
  return many;
}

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
  auto* cached = dynamic_cast<ICachedView*>(&view);
  if (!cached) return;
  std::lock_guard lock(picturesMutex_);
  if (cached->IsCacheUpdateRequired(state)) cached->LoadFromCache(state, *pictureCache_);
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

const PreviewPages::ExportType& PreviewPages::ExportTypeOf(const Component& object) {
  const std::type_info& type = typeid(object);
  // Compared by address first: comparing type_info objects of different types compares
  // their names.
  for (const ExportType& known : exportTypes_)
    if (known.Type == &type) return known;
  for (const ExportType& known : exportTypes_)
    if (*known.Type == type) return known;
  const auto* view = dynamic_cast<const View*>(&object);
  return exportTypes_.emplace_back(ExportType{&type, view != nullptr,
                                              view && dynamic_cast<const ICachedView*>(view),
                                              dynamic_cast<const Band*>(&object) != nullptr,
                                              dynamic_cast<const DataBand*>(&object) != nullptr});
}

void PreviewPages::ExportView(CustomExportFilter& filter, Component& object) {
  if (filter.DataOnly && !(object.Parent() && ExportTypeOf(*object.Parent()).DataBand)) return;
  if (const ExportType& type = ExportTypeOf(object); type.View) {
    auto& view = static_cast<View&>(object);
    if (!view.Visibility().Has(VisibilityType::Export)) return;
    if (type.CachedView) TakeCachedGraphic(view, CachedGraphicType::cgOriginal);
  }
  if (!object.ExportInternal(&filter)) filter.ExportObject(&object);
  if (filter.Terminated || (Report() && Report()->Terminated())) throw ExportTerminated();
}

// The export walk's next page built on a worker thread while the filter takes the current
// page on the caller's thread, and the pages the walk is done with freed there before it.
// The worker works under the build lock; the cache, the filter, progress and the checks
// for termination stay on the caller's thread. One job at a time: at most one page is
// built ahead.
class PreviewPages::PageAhead {
 public:
  PageAhead(PreviewPages& pages, foundation::XMLItem& pageItems)
      : pages_(pages), pageItems_(pageItems), worker_([this] { Run(); }) {}
  PageAhead(const PageAhead&) = delete;
  PageAhead& operator=(const PageAhead&) = delete;
  // A page built and not taken (the walk stopped) is freed and its element unloaded again.
  ~PageAhead() {
    {
      std::unique_lock lock(mutex_);
      done_.wait(lock, [this] { return !busy_; });
      stop_ = true;
    }
    wake_.notify_one();
    worker_.join();
    Drop(std::move(built_), builtItem_);
  }

  // On the worker: the pages freed (their elements unloaded with the file cache), then the
  // page of `index` built from `item` (none for null). The previous
  // job must be taken.
  void Post(std::vector<CachedPage> done, int32_t index, foundation::XMLItem* item) {
    {
      std::lock_guard lock(mutex_);
      donePages_ = std::move(done);
      index_ = index;
      item_ = item;
      freed_ = false;
      busy_ = true;
    }
    wake_.notify_one();
  }
  // Once the pages of the last job are freed; a failure there is raised here, as freeing
  // them on this thread would have.
  void WaitFreed() {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return freed_ || !busy_; });
    if (std::exception_ptr error = std::exchange(freeError_, nullptr))
      std::rethrow_exception(error);
  }
  // The page built for `index` (null when it was not asked for); a failure building it
  // is raised here, as building it on this thread would have.
  std::unique_ptr<ReportPage> Take(int32_t index) {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return !busy_; });
    std::exception_ptr freeError = std::exchange(freeError_, nullptr);
    std::exception_ptr buildError = std::exchange(buildError_, nullptr);
    const int32_t builtIndex = std::exchange(builtIndex_, -1);
    std::unique_ptr<ReportPage> built = std::move(built_);
    lock.unlock();
    if (freeError) std::rethrow_exception(freeError);
    if (builtIndex != index) {
      Drop(std::move(built), builtItem_);
      return nullptr;
    }
    if (buildError) std::rethrow_exception(buildError);
    return built;
  }

 private:
  // A page built for nothing, freed with its element unloaded again (quietly: nothing the
  // walk took is lost).
  void Drop(std::unique_ptr<ReportPage> page, foundation::XMLItem* item) {
    if (!page) return;
    std::lock_guard build(pages_.buildMutex_);
    page.reset();
    try {
      if (item) pages_.UnloadRead(*item);
    } catch (...) {  // NOLINT(bugprone-empty-catch)
    }
  }

  void Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return stop_ || busy_; });
      if (stop_) return;
      std::vector<CachedPage> done = std::move(donePages_);
      const int32_t index = index_;
      foundation::XMLItem* item = item_;
      lock.unlock();
      std::exception_ptr freeError, buildError;
      std::unique_ptr<ReportPage> built;
      {
        std::lock_guard build(pages_.buildMutex_);
        try {
          for (CachedPage& entry : done) {
            entry.Page.reset();
            if (entry.Index >= 0 && entry.Index < pageItems_.Count())
              pages_.UnloadRead(*pageItems_.GetItems(entry.Index));
          }
        } catch (...) {
          freeError = std::current_exception();
        }
        done.clear();
        {
          std::lock_guard report(mutex_);
          freeError_ = freeError;
          freed_ = true;
        }
        done_.notify_all();
        if (item && !freeError) {
          try {
            pages_.LoadToRead(*item);
            built = pages_.BuildPage(*item, false, CachedGraphicType::cgOriginal);
          } catch (...) {
            buildError = std::current_exception();
          }
        }
      }
      lock.lock();
      builtIndex_ = item && !freeError ? index : -1;
      built_ = std::move(built);
      builtItem_ = item;
      buildError_ = buildError;
      busy_ = false;
      done_.notify_all();
    }
  }

  PreviewPages& pages_;
  // The store's page elements (the worker reads no other part of the tree).
  foundation::XMLItem& pageItems_;
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  bool stop_ = false, busy_ = false, freed_ = false;
  std::vector<CachedPage> donePages_;
  // The caller's thread's alone.
  int32_t index_ = -1;
  foundation::XMLItem* item_ = nullptr;
  int32_t builtIndex_ = -1;
  foundation::XMLItem* builtItem_ = nullptr;
  std::unique_ptr<ReportPage> built_;
  std::exception_ptr freeError_, buildError_;
  // Last: started once the rest is made.
  std::thread worker_;
};

// What an export walk keeps from page to page.
struct PreviewPages::ExportWalk {
  // The page background last made, and what its page read its properties from: the pages
  // of one source page share it. Made and freed only while nothing is built on the worker:
  // reading an object's references may link it to a data set that the worker's objects
  // link to too.
  std::unique_ptr<PictureView> Background;
  uint64_t BackgroundSerial = 0;
  String BackgroundText;
  // Last: its worker stops before the background is freed.
  std::unique_ptr<PageAhead> Ahead;
};

void PreviewPages::ExportPage(CustomExportFilter& filter, int32_t index, int32_t next,
                              ExportWalk& walk) {
  std::unique_ptr<PageAhead>& ahead = walk.Ahead;
  report::Report* report = Report();
  // Without a preview the walk streams: each page is freed once the next is exported.
  const bool streaming = !report || !report->Preview();
  ReportPage* page = nullptr;
  // Built for this page now (nothing changed it since), not taken from the cache.
  bool built = false;
  if (ahead) {
    if (std::unique_ptr<ReportPage> made = ahead->Take(index)) {
      std::lock_guard build(buildMutex_);
      MakeRoomInCache(index);
      page = InsertInCache(index, std::move(made));
      built = true;
    }
  }
  if (!page) {
    built = std::none_of(pageCache_.begin(), pageCache_.end(),
                         [index](const CachedPage& c) { return c.Index == index; });
    page = GetPage(index);
  }
  if (!page) return;
  LockPage();
  // While the filter takes this page, the pages before it are freed and the next page is
  // built on a worker (never while the engine runs or signature pages are collected).
  const bool buildAhead = streaming && next >= 0 && !(Engine() && Engine()->Running) &&
                          !signaturePages_.Active() && MoreThanOneThreadForAhead() &&
                          ObjectsOfPageForAhead(*page) >= kObjectsToBuildAhead;
  // The page's colour, frame and background picture as a stretched picture over the
  // printable area. A page built now from the written form of the source page the last
  // background's page came from, with the same attributes of its own, has that background.
  const bool sameBackground = walk.Background && built && !(Engine() && Engine()->Running) &&
                              lastBuilt_.Page == page && lastBuilt_.Serial != 0 &&
                              lastBuilt_.Serial == walk.BackgroundSerial &&
                              lastBuilt_.Text == walk.BackgroundText;
  if (!sameBackground) {
    walk.Background.reset();
    auto background = std::make_unique<PictureView>(nullptr);
    background->Assign(page->BackPictureView());
    background->SetName(u"_pagebackground");
    background->SetStretched(true);
    background->SetKeepAspectRatio(false);
    walk.Background = std::move(background);
    const bool shared = built && lastBuilt_.Page == page && !(Engine() && Engine()->Running);
    walk.BackgroundSerial = shared ? lastBuilt_.Serial : 0;
    walk.BackgroundText = shared ? lastBuilt_.Text : String();
  }
  PictureView& pageBackground = *walk.Background;
  if (buildAhead) {
    if (!ahead) ahead = std::make_unique<PageAhead>(*this, PagesItem());
    // What ClearPageCache would free at the end of this page, freed now on the worker.
    std::vector<CachedPage> done;
    for (auto it = pageCache_.begin(); it != pageCache_.end();)
      if (it->Page.get() == lockedPage_) {
        ++it;
      } else {
        if (it->Index == index) it->Index = -1;  // this page's element stays loaded
        done.push_back(std::move(*it));
        it = pageCache_.erase(it);
      }
    ForgetHover();
    const bool cached = std::any_of(pageCache_.begin(), pageCache_.end(),
                                    [next](const CachedPage& c) { return c.Index == next; });
    ahead->Post(std::move(done), next, cached ? nullptr : PagesItem().GetItems(next));
  }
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
  pageBackground.SetBounds(page->Left(), page->Top(),
                           page->Width() - (page->LeftMargin() + page->RightMargin()) * k,
                           page->Height() - (page->TopMargin() + page->BottomMargin()) * k);
  ExportView(filter, pageBackground);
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
    Component* object = page->ObjectAt(i);
    if (!ExportTypeOf(*object).Band) continue;
    auto* band = static_cast<Band*>(object);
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
  if (buildAhead)
    ahead->WaitFreed();
  else if (streaming)
    ClearPageCache();
}

bool PreviewPages::Export(CustomExportFilter& filter) {
  report::Report* report = Report();
  const bool threadSafe = report && report->GetEngineOptions().EnableThreadSafe;
  ExportWalk walk;
  ExportRunHooks hooks;
  hooks.BeforePages = [&] {
    ClearPageCache();
    if (!report || threadSafe) return;
    if (filter.ShowProgress)
      report->InternalOnProgressStart(ProgressType::ptExporting);
    else if (report->OnProgressStart)
      report->OnProgressStart(*report, ProgressType::ptExporting, 0);
  };
  hooks.ExportPage = [&](int32_t index, int32_t next) { ExportPage(filter, index, next, walk); };
  hooks.AfterPages = [&] {
    walk.Ahead.reset();
    walk.Background.reset();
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
