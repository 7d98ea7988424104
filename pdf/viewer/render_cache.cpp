// The cache storage, the size-limited thumbnail cache and the three renderers.
#include "pdf/viewer/render_cache.h"

#include <algorithm>
#include <cmath>

#include "pdf/model/page.h"
#include "pdf/render/graphics_device.h"
#include "pdf/viewer/background_service.h"
#include "pdf/viewer/document_state.h"
#include "pdf/viewer/page_export.h"
#include "pdf/viewer/viewer_base.h"
#include "pdf/viewer/viewer_timer.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/canvas_argb.h"

namespace qv::pdf {

// Decides which pages to draw, draws them one request at a time and keeps the results.
// BuildRenderQueue picks the pages in view and some rows around them, FillRenderQueue tells the
// storage which pages are wanted and queues those without a fitting bitmap, and a timer tick takes
// one request through ProcessQueue to ProcessPage. The base renderer renders there, the
// asynchronous one hands the page to a service, and the default one renders while painting. A
// bitmap leaving the main container can move to the thumbnail cache, which DrawPage stretches
// until a new one is stored.
bool PDFRenderFactorsEqual(float a, float b) {
  // The tolerance is relative above 1 and absolute below it: factors near 4 may differ by 0.0004,
  // factors near 0.5 by 0.0001. Without the lower bound two factors near 0 would hardly ever
  // match.
  const float tolerance = std::max(0.0001f * std::min(std::fabs(a), std::fabs(b)), 0.0001f);
  return std::fabs(a - b) <= tolerance;
}

// Counts the bitmap as a 32-bit image with headers, each line rounded up to 4 bytes: 100 x 50
// pixels give 54 + 50 * 400 = 20054. The 64-bit arithmetic keeps large pages from overflowing.
int64_t PDFCachedBitmapSize(const platform::imaging::Bitmap& bitmap) {
  constexpr int64_t kFileAndInfoHeaders = 14 + 40;
  return kFileAndInfoHeaders +
         int64_t(bitmap.Height()) * ((int64_t(bitmap.Width()) * 32 + 31) / 32 * 4);
}

// ---- Size-limited cache --------------------------------------------------------------

void PDFDocumentViewerCacheStorage::Cache::Put(int32_t pageIndex, CacheItem item) {
  // Measured before the item is moved into its entry; an item without a bitmap counts as 0.
  const int64_t size = item.Bitmap ? PDFCachedBitmapSize(*item.Bitmap) : 0;
  // A page has one entry at most: the old one goes first, with its size and its place in the
  // queue, or the page would be counted and queued twice.
  Delete(pageIndex);
  size_ += size;
  queue_.push_back(pageIndex);
  // The entry keeps its own queue position, so that Delete can unlink it without searching.
  entries_[pageIndex] = Entry{std::move(item), size, std::prev(queue_.end())};
  TrimToLimit();
}

// A limit of 0 or less means no limit. Once the limit is exceeded, the oldest entries go until a
// quarter of it is free, so that the next few puts need no trimming: with a limit of 1000, a size
// of 1100 is cut to 750 or less. The entry just put is last in line but can go as well when it is
// larger than the target by itself.
void PDFDocumentViewerCacheStorage::Cache::TrimToLimit() {
  if (limit_ <= 0 || size_ <= limit_) return;
  const int64_t target = limit_ - static_cast<int64_t>(std::trunc(limit_ * 0.25));
  while (size_ > target && !queue_.empty()) Delete(queue_.front());
}

void PDFDocumentViewerCacheStorage::Cache::Delete(int32_t pageIndex) {
  auto it = entries_.find(pageIndex);
  if (it == entries_.end()) return;
  // The size and the queue place are read from the entry, so the entry itself must be erased last.
  size_ -= it->second.Size;
  queue_.erase(it->second.Place);
  entries_.erase(it);
}

// For callers that need the bitmap at one exact factor; Find takes it at whatever factor it has.
const PDFDocumentViewerCacheStorage::CacheItem* PDFDocumentViewerCacheStorage::Cache::FindItem(
    int32_t pageIndex, float factor) const {
  const CacheItem* item = Find(pageIndex);
  return item && PDFRenderFactorsEqual(item->Factor, factor) ? item : nullptr;
}

// A lookup does not move the page in the queue, so eviction follows the order of putting, not of
// use. The pointer leads into the entry and ends with it.
const PDFDocumentViewerCacheStorage::CacheItem* PDFDocumentViewerCacheStorage::Cache::Find(
    int32_t pageIndex) const {
  auto it = entries_.find(pageIndex);
  return it == entries_.end() ? nullptr : &it->second.Item;
}

void PDFDocumentViewerCacheStorage::Cache::Clear() {
  entries_.clear();
  queue_.clear();
  size_ = 0;
}

// ---- Storage -------------------------------------------------------------------------

void PDFDocumentViewerCacheStorage::StoreBitmap(int32_t pageIndex,
                                                const platform::imaging::Bitmap& bitmap,
                                                float factor) {
  // Tested here as well as in the overload below, so that no bitmap is copied just to be refused.
  // A factor of 0 gets past the test and stores the page even when it is not wanted.
  if (!IsWanted(pageIndex) && factor != 0) return;
  StoreBitmap(pageIndex, std::make_shared<const platform::imaging::Bitmap>(bitmap), factor);
}

void PDFDocumentViewerCacheStorage::StoreBitmap(int32_t pageIndex, PDFSharedBitmap bitmap,
                                                float factor) {
  if (!IsWanted(pageIndex) && factor != 0) return;
  container_[pageIndex] = CacheItem{std::move(bitmap), factor};
}

// Whether the page needs no new rendering: a bitmap made for another zoom is still held by the
// container but does not count here.
bool PDFDocumentViewerCacheStorage::HasValidBitmap(int32_t pageIndex, float factor) const {
  auto it = container_.find(pageIndex);
  return it != container_.end() && PDFRenderFactorsEqual(it->second.Factor, factor);
}

// Gives the bitmap at whatever factor it was stored, so the caller must be ready to stretch it.
// The storage keeps ownership; the pointer must not be held across a store or removal of the page.
const platform::imaging::Bitmap* PDFDocumentViewerCacheStorage::GetPageBitmap(
    int32_t pageIndex) const {
  auto it = container_.find(pageIndex);
  return it == container_.end() ? nullptr : it->second.Bitmap.get();
}

const platform::imaging::Bitmap* PDFDocumentViewerCacheStorage::GetPageThumbnail(
    int32_t pageIndex) const {
  const CacheItem* item = thumbnails_.Find(pageIndex);
  return item ? item->Bitmap.get() : nullptr;
}

// Takes the page out of the main container. With force its bitmap goes to the thumbnail cache even
// when only visible pages are cached; otherwise that setting lets it go. Empty bitmaps are not
// passed on.
void PDFDocumentViewerCacheStorage::RemovePage(int32_t pageIndex, bool force) {
  auto it = container_.find(pageIndex);
  if (it == container_.end()) return;
  // The bitmap is immutable, so the thumbnail cache shares it instead of copying it.
  if ((force || !cacheVisiblePagesOnly_) && it->second.Bitmap && !it->second.Bitmap->Empty())
    thumbnails_.Put(pageIndex, it->second);
  container_.erase(it);
}

void PDFDocumentViewerCacheStorage::UpdateWantedPages(
    const std::vector<PDFDocumentViewerCachePageInfo>& infos) {
  // The new set replaces the old one entirely; a page absent from it loses its place in the
  // container below.
  cacheInfos_.clear();
  for (const PDFDocumentViewerCachePageInfo& info : infos) cacheInfos_[info.Index] = info.Factor;
  // Collected first, because RemovePage erases from the container and would break the loop over
  // it. With pages 3, 4 and 5 held and 4, 5 and 6 wanted, only 3 is dropped.
  std::vector<int32_t> dropped;
  for (const auto& [page, item] : container_)
    if (!cacheInfos_.count(page)) dropped.push_back(page);
  if (OnCancelRendering && !dropped.empty()) OnCancelRendering(dropped);
  for (int32_t page : dropped) RemovePage(page, false);
}

bool PDFDocumentViewerCacheStorage::RestoreFromThumbnailCache(int32_t pageIndex, float factor) {
  const CacheItem* item = thumbnails_.FindItem(pageIndex, factor);
  if (!item) return false;
  // The shared pointer is copied out because the item belongs to the thumbnail entry, which is
  // deleted two steps later.
  PDFSharedBitmap bitmap = item->Bitmap;
  StoreBitmap(pageIndex, std::move(bitmap), factor);
  thumbnails_.Delete(pageIndex);
  return true;
}

void PDFDocumentViewerCacheStorage::SetCacheVisiblePagesOnly(bool value) {
  if (value == cacheVisiblePagesOnly_) return;
  cacheVisiblePagesOnly_ = value;
  // Only switching on empties the thumbnails; switching off lets them fill again as pages are
  // removed.
  if (value) thumbnails_.Clear();
}

void PDFDocumentViewerCacheStorage::Clear() {
  container_.clear();
  cacheInfos_.clear();
  thumbnails_.Clear();
}

// ---- Renderer base -------------------------------------------------------------------

PDFDocumentViewerCustomRenderer::PDFDocumentViewerCustomRenderer(PDFDocumentCustomViewer* viewer)
    : viewer_(*viewer) {
  // The callback captures this renderer and reaches the derived class through the virtual
  // CancelRendering; the destructor takes it away again.
  storage_.OnCancelRendering = [this](const std::vector<int32_t>& pages) {
    CancelRendering(pages);
  };
  // Timers() yields a callable that makes the timer. Its ticks drive the whole queue, and it is
  // not started for a viewer that is already being destroyed.
  timer_ = viewer_.Timers()();
  timer_->SetInterval(10);
  timer_->OnTimer = [this] { ProcessQueue(); };
  timer_->SetEnabled(!viewer_.IsDestroying());
}

PDFDocumentViewerCustomRenderer::~PDFDocumentViewerCustomRenderer() {
  // The timer goes first, so that no tick can reach a renderer whose queue and storage are being
  // emptied.
  timer_.reset();
  queue_.clear();
  storage_.OnCancelRendering = nullptr;
  storage_.Clear();
}

float PDFDocumentViewerCustomRenderer::RenderFactor(int32_t pageIndex) {
  return OnGetRenderFactor ? OnGetRenderFactor(pageIndex) : 1.0f;
}

// Works out the pages to keep and draw. Without force, nothing is rebuilt while the first and last
// page in view stay the same, so a caller that has changed only the factor must pass force.
void PDFDocumentViewerCustomRenderer::BuildRenderQueue(bool force) {
  if (viewer_.PageCount() == 0) return;
  std::vector<PDFDocumentViewerCachePageInfo> infos;
  int32_t first = -1, last = -1;
  viewer_.FindVisiblePages(first, last);
  int32_t start = -1, end = -1;
  // FindVisiblePages answers -1, -1 when nothing is in view, and the loop then does not run. The
  // range may include pages lying beside the client area in a wide row, hence the test of each
  // page.
  for (int32_t i = std::max(0, first); i <= last; ++i)
    if (viewer_.IsPageVisible(i)) {
      infos.push_back({i, RenderFactor(i)});
      if (start < 0) start = i;
      end = i;
    }
  if (!force && start == startVisible_ && end == endVisible_) {
    // The same pages in view: a request that came to nothing (a render that failed or
    // was withdrawn) is made again, so that no page in view stays blank.
    RequeueUndrawnPages();
    return;
  }
  startVisible_ = start;
  endVisible_ = end;
  const int32_t n = GetPreRenderRowCount();
  const std::vector<PreviewRow>& rows = viewer_.Rows();
  const int32_t startRow = start < 0 ? -1 : viewer_.RowOfPage(start);
  const int32_t endRow = end < 0 ? -1 : viewer_.RowOfPage(end);
  std::vector<PDFDocumentViewerCachePageInfo> ahead;
  // Row numbers past either end fold onto the first or last row, and pages between start and end
  // are skipped as already listed. With one page per row, pages 0 and 1 in view and n = 2, rows -1
  // and -2 become row 0 and add nothing, while rows 2 and 3 add pages 2 and 3.
  const auto addRow = [&](int32_t row) {
    row = std::clamp(row, 0, static_cast<int32_t>(rows.size()) - 1);
    for (int32_t i = rows[size_t(row)].First; i <= rows[size_t(row)].Last; ++i)
      if (i < start || i > end) ahead.push_back({i, RenderFactor(i)});
  };
  // A row found for both ends also means that there are rows at all, which the clamp in addRow
  // relies on.
  if (startRow >= 0 && endRow >= 0)
    for (int32_t k = 1; k <= n; ++k) {
      addRow(startRow - k);
      addRow(endRow + k);
    }
  const auto byIndex = [](const auto& a, const auto& b) { return a.Index < b.Index; };
  const auto sameIndex = [](const auto& a, const auto& b) { return a.Index == b.Index; };
  // Folding can list a page twice: with only page 1 of a first row 0..2 in view, each step upwards
  // adds pages 0 and 2 again. Sorting brings the duplicates together for unique.
  std::sort(ahead.begin(), ahead.end(), byIndex);
  ahead.erase(std::unique(ahead.begin(), ahead.end(), sameIndex), ahead.end());
  // The pages in view are drawn first, top to bottom, then the rows ahead.
  infos.insert(infos.end(), ahead.begin(), ahead.end());
  FillRenderQueue(infos, force);
}

void PDFDocumentViewerCustomRenderer::FillRenderQueue(
    const std::vector<PDFDocumentViewerCachePageInfo>& infos, bool force) {
  // Old requests are discarded as a whole; those still needed are queued again below with their
  // present factor.
  queue_.clear();
  wanted_ = infos;
  // The storage must know the new wanted pages before CancelUnwantedRendering asks it about them
  // and before any result is stored.
  storage_.UpdateWantedPages(infos);
  CancelUnwantedRendering();
  for (const PDFDocumentViewerCachePageInfo& info : infos)
    if (force || !storage_.HasValidBitmap(info.Index, info.Factor)) {
      // The outdated bitmap moves to the thumbnail cache, so that DrawPage has something to
      // stretch meanwhile: after a zoom from 1 to 1.5 the page shows its old image enlarged
      // instead of white.
      storage_.RemovePage(info.Index, true);
      queue_.push_back({info.Factor, info.Index});
    }
}

// Goes by the pages and factors of the last FillRenderQueue and adds at the back those with no
// valid bitmap, no rendering under way and no request waiting, so repeated calls queue nothing
// twice.
void PDFDocumentViewerCustomRenderer::RequeueUndrawnPages() {
  for (const PDFDocumentViewerCachePageInfo& info : wanted_) {
    if (storage_.HasValidBitmap(info.Index, info.Factor) || IsPageRendering(info.Index)) continue;
    const bool queued = std::any_of(queue_.begin(), queue_.end(), [&](const PDFRenderTaskInfo& r) {
      return r.PageIndex == info.Index;
    });
    if (!queued) queue_.push_back({info.Factor, info.Index});
  }
}

float PDFDocumentViewerCustomRenderer::GetPageScale(int32_t pageIndex) {
  (void)pageIndex;
  PDFViewerCustomDocumentState* state = viewer_.DocumentState();
  return state ? state->ScaleFactor().X : 1.0f;
}

bool PDFDocumentViewerCustomRenderer::CanRenderPage(const PDFRenderTaskInfo& request) {
  (void)request;
  return !viewer_.IsRenderDelayActive() && !viewer_.VerticalScrollAnimation() &&
         !viewer_.HorizontalScrollAnimation();
}

// True means that nothing is left to pack, which includes having no document state; false asks for
// another try.
bool PDFDocumentViewerCustomRenderer::PackContent() {
  PDFViewerCustomDocumentState* state = viewer_.DocumentState();
  return !state || state->TryPackDocumentContent();
}

void PDFDocumentViewerCustomRenderer::PackWhenIdle() {
  // The flag stays set until PackContent succeeds, so a refused attempt is repeated on a later
  // call.
  if (needPackDocumentContent_) needPackDocumentContent_ = !PackContent();
}

// Handles at most one request per tick, which keeps the UI thread free between pages. Ticks with
// nothing to process are used for packing.
void PDFDocumentViewerCustomRenderer::ProcessQueue() {
  if (!CanProcessQueue()) {
    PackWhenIdle();
    return;
  }
  // A copy, since pop_front below destroys the queue's own element.
  const PDFRenderTaskInfo request = queue_.front();
  // While rendering is held back (a zoom settling, a scroll animation) the request waits
  // for a later tick: dropped, it would not come back while the same pages stay in view.
  if (!PDFDocumentViewerCustomRenderer::CanRenderPage(request)) return;
  queue_.pop_front();
  // This call is virtual and may answer false because the page has been supplied in another way;
  // the request is then finished, not postponed.
  if (CanRenderPage(request)) {
    ProcessPage(request.PageIndex, request.Factor);
    if (viewer_.PageCount() > 1) needPackDocumentContent_ = true;
  }
  // A forced update covers the requests queued for it and ends when the last one has been taken.
  if (queue_.empty()) viewer_.SetForceUpdate(false);
  viewer_.RepaintNow();
}

// Renders within the call. When the page yields no bitmap nothing is stored, so
// RequeueUndrawnPages can ask for it again.
void PDFDocumentViewerCustomRenderer::ProcessPage(int32_t pageIndex, float factor) {
  PDFDocument* document = viewer_.Document();
  if (!document || pageIndex < 0 || pageIndex >= document->PageCount()) return;
  PDFPage& page = *document->Pages().GetPage(pageIndex);
  platform::imaging::Bitmap bitmap;
  try {
    if (!PDFDocumentExport::RenderPageByZoom(page, factor, viewer_.RotationAngle(), bitmap, {}))
      return;
  } catch (const core::Exception&) {
    return;  // a page that cannot be drawn keeps its placeholder
  }
  storage_.StoreBitmap(
      pageIndex, std::make_shared<const platform::imaging::Bitmap>(std::move(bitmap)), factor);
}

namespace {

void FillWhite(platform::graphics::Canvas& canvas, const core::Rect& rect) {
  platform::graphics::Brush brush;
  brush.Color = 0xFFFFFF;
  brush.Style = platform::graphics::BrushStyle::Solid;
  canvas.SetBrush(brush);
  canvas.FillRect(rect);
}

}  // namespace

void PDFDocumentViewerCustomRenderer::DrawPage(platform::graphics::Canvas& canvas,
                                               int32_t pageIndex, const core::Rect& rect) {
  if (const platform::imaging::Bitmap* bitmap = storage_.GetPageBitmap(pageIndex)) {
    // A bitmap drawn smaller than the page (one kept within the bitmap limits) is
    // stretched as well as one larger than the rectangle.
    const bool larger = rect.Width() < bitmap->Width() || rect.Height() < bitmap->Height();
    // One pixel of shortfall is accepted as rounding: in a rectangle 100 wide a bitmap of 99 is
    // drawn at its own size and keeps its sharpness, while one of 98 is stretched.
    const bool reduced = bitmap->Width() < rect.Width() - 1 || bitmap->Height() < rect.Height() - 1;
    if (larger || reduced)
      canvas.StretchBitmap(rect, *bitmap);
    else
      canvas.StretchBitmap(
          {rect.Left, rect.Top, rect.Left + bitmap->Width(), rect.Top + bitmap->Height()}, *bitmap);
    return;
  }
  const platform::imaging::Bitmap* thumbnail = storage_.GetPageThumbnail(pageIndex);
  // The handler is asked only while the page has no bitmap of its own. It may get a null
  // thumbnail, and by setting done it replaces the default drawing.
  if (viewer_.OnCustomDrawPreRenderPage) {
    bool done = false;
    PDFPreRenderPageInfo info{rect, pageIndex, GetPageScale(pageIndex), thumbnail};
    viewer_.OnCustomDrawPreRenderPage(viewer_, canvas, info, done);
    if (done) return;
  }
  if (thumbnail)
    canvas.StretchBitmap(rect, *thumbnail);
  else
    FillWhite(canvas, rect);
}

void PDFDocumentViewerCustomRenderer::Draw(platform::graphics::Canvas& canvas, int32_t pageIndex,
                                           const core::Rect& rect) {
  // DrawPage is virtual, so a derived renderer can produce the bitmap at this moment.
  DrawPage(canvas, pageIndex, rect);
}

void PDFDocumentViewerCustomRenderer::Clear() {
  queue_.clear();
  wanted_.clear();
  storage_.Clear();
  // Forgets the range in view, so that the next BuildRenderQueue with pages in view builds the
  // queue anew instead of taking them for unchanged.
  startVisible_ = endVisible_ = -1;
}

// ---- Asynchronous renderer -----------------------------------------------------------

PDFDocumentViewerAsyncRenderer::PDFDocumentViewerAsyncRenderer(PDFDocumentCustomViewer* viewer)
    : PDFDocumentViewerCustomRenderer(viewer), service_(std::make_unique<PDFBackgroundService>()) {
  service_->OnRenderingCompleteShared = [this](int32_t page, const PDFSharedBitmap& bitmap,
                                               float factor) {
    RenderingComplete(page, bitmap, factor);
  };
  service_->OnRenderingCanceled = [this](int32_t page, float factor) {
    RenderingCanceled(page, factor);
  };
}

PDFDocumentViewerAsyncRenderer::~PDFDocumentViewerAsyncRenderer() {
  // The service goes first: it cancels its tasks and waits for them.
  service_.reset();
}

// Limits the renderings under way. ProcessPage takes a slot, and the completion or cancellation
// callback gives it back; with no slot free the requests stay queued.
bool PDFDocumentViewerAsyncRenderer::CanProcessQueue() {
  return activeTaskCount_ < maxActiveTaskCount_ && !Queue().empty();
}

void PDFDocumentViewerAsyncRenderer::ProcessQueue() {
  if (stopped_) return;
  PDFDocumentViewerCustomRenderer::ProcessQueue();
}

// More than a test: a thumbnail of the same factor is moved back into the storage and the page
// invalidated, and false then means that nothing is left to render. ProcessQueue therefore asks
// the base version first, before taking the request off the queue.
bool PDFDocumentViewerAsyncRenderer::CanRenderPage(const PDFRenderTaskInfo& request) {
  const bool allowed = PDFDocumentViewerCustomRenderer::CanRenderPage(request);
  // A forced update must render anew. FillRenderQueue has just moved the old bitmap to the
  // thumbnails, where the lookup below would find it at the same factor and bring it back.
  if (allowed && Viewer().ForceUpdate()) return true;
  if (Storage().RestoreFromThumbnailCache(request.PageIndex, request.Factor)) {
    Viewer().InvalidatePage(request.PageIndex);
    return false;
  }
  return allowed;
}

bool PDFDocumentViewerAsyncRenderer::PackContent() {
  // Packing waits until the service has neither running nor pending work; the false answer keeps
  // the request for it alive in PackWhenIdle.
  if (service_->TaskCount() != 0 || service_->PendingCount() != 0) return false;
  return PDFDocumentViewerCustomRenderer::PackContent();
}

void PDFDocumentViewerAsyncRenderer::CancelRendering(const std::vector<int32_t>& pageIndexes) {
  for (int32_t page : pageIndexes) service_->CancelPageRendering(page);
}

bool PDFDocumentViewerAsyncRenderer::IsPageRendering(int32_t pageIndex) const {
  const std::vector<int32_t> pages = service_->ScheduledPages();
  return std::find(pages.begin(), pages.end(), pageIndex) != pages.end();
}

void PDFDocumentViewerAsyncRenderer::CancelUnwantedRendering() {
  // A page being rendered has no bitmap in the storage yet, so the storage's report misses
  // it: its task is stopped here once the page has left the wanted range.
  for (int32_t page : service_->ScheduledPages())
    if (!Storage().IsWanted(page)) service_->CancelPageRendering(page);
}

void PDFDocumentViewerAsyncRenderer::ProcessPage(int32_t pageIndex, float factor) {
  // The slot is taken before scheduling, so that the callback that frees it finds it counted.
  RaiseActiveTask();
  // Holds back the page's interactive layer while its content is being rendered; RenderingComplete
  // sets the count to 0 again.
  if (PDFDocumentCustomViewerPage* page = Viewer().ViewerPage(pageIndex))
    page->SetInteractiveLayerDrawingLockCount(1);
  service_->ScheduleRenderByScaleFactor(&Viewer(), pageIndex, factor);
}

void PDFDocumentViewerAsyncRenderer::RenderingComplete(int32_t pageIndex,
                                                       const PDFSharedBitmap& bitmap,
                                                       float factor) {
  // Stored before the page is invalidated, so that the repaint finds the bitmap. The storage
  // refuses it when the page is no longer wanted.
  Storage().StoreBitmap(pageIndex, bitmap, factor);
  if (PDFDocumentCustomViewerPage* page = Viewer().ViewerPage(pageIndex))
    page->SetInteractiveLayerDrawingLockCount(0);
  Viewer().InvalidatePage(pageIndex);
  DropActiveTask();
}

void PDFDocumentViewerAsyncRenderer::RenderingCanceled(int32_t pageIndex, float factor) {
  (void)pageIndex;
  (void)factor;
  DropActiveTask();
}

void PDFDocumentViewerAsyncRenderer::Clear() {
  PDFDocumentViewerCustomRenderer::Clear();
  service_->CancelAllRenderingAndWait();
  // After the wait no task is left, so the count starts again at 0; a leftover count could keep
  // CanProcessQueue false.
  activeTaskCount_ = 0;
}

// ---- Default renderer ----------------------------------------------------------------

void PDFDocumentViewerDefaultRenderer::DrawPage(platform::graphics::Canvas& canvas,
                                                int32_t pageIndex, const core::Rect& rect) {
  // Renders the page during painting when it has no bitmap at the present factor. While zooming,
  // or without a state or document page, the base drawing shows what is stored, a thumbnail or
  // white.
  PDFViewerCustomDocumentState* state = Viewer().DocumentState();
  PDFDocumentCustomViewerPage* page = Viewer().ViewerPage(pageIndex);
  const float factor = RenderFactor(pageIndex);
  if (Viewer().IsZooming() || !state || !page || !page->DocumentPage() ||
      Storage().HasValidBitmap(pageIndex, factor)) {
    PDFDocumentViewerCustomRenderer::DrawPage(canvas, pageIndex, rect);
    return;
  }
  try {
    std::unique_ptr<PDFRenderParameters> parameters = state->CreateRenderParameters();
    // FittedPageBitmap gives the bitmap's size and the scale that belongs to it, which can differ
    // from the requested scale; a scale of 0 or less means that there is nothing to render.
    float scale = 0;
    core::Size size = PDFDocumentExport::FittedPageBitmap(
        *page->DocumentPage(), parameters->ScaleFactor, state->RotationAngle(), scale);
    if (scale <= 0) {
      PDFDocumentViewerCustomRenderer::DrawPage(canvas, pageIndex, rect);
      return;
    }
    // A size within one pixel of the rectangle takes the rectangle's own size, so that the bitmap
    // fills it exactly: 601 x 800 becomes 600 x 800 for a rectangle of 600 x 800.
    if (std::abs(size.Width - rect.Width()) <= 1 && std::abs(size.Height - rect.Height()) <= 1)
      size = {rect.Width(), rect.Height()};
    platform::graphics::ArgbImageCanvas target(size.Width, size.Height, 0xFFFFFFFF);
    parameters->Canvas = &target;
    parameters->Rect = {0, 0, size.Width, size.Height};
    parameters->ScaleFactor = scale;
    PDFRenderPage(*page->DocumentPage(), *parameters);
    PackWhenIdle();
    // Stored under the requested factor, not the fitted scale, because HasValidBitmap compares
    // with the former; otherwise a reduced page would be rendered again at each paint.
    Storage().StoreBitmap(
        pageIndex, std::make_shared<const platform::imaging::Bitmap>(target.ToBitmap()), factor);
  } catch (const core::Exception&) {
    // A page that cannot be drawn keeps its placeholder.
  }
  // Shows the bitmap just stored or, after a failure, the thumbnail or white.
  PDFDocumentViewerCustomRenderer::DrawPage(canvas, pageIndex, rect);
}

void PDFDocumentViewerDefaultRenderer::ProcessPage(int32_t pageIndex, float factor) {
  (void)factor;
  // Only marks the page for painting; the RepaintNow at the end of ProcessQueue can then lead to
  // DrawPage, which does the rendering.
  Viewer().InvalidatePage(pageIndex);
}

}  // namespace qv::pdf
