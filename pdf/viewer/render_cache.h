// The render cache and the page renderers: which pages need a bitmap (the visible ones
// and a row ahead above and below), a queue fed to the rendering one page per 10 ms
// tick, the bitmaps of the wanted pages, and a 100 MB cache of bitmaps of pages that
// left the view so that scrolling back shows something at once.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/geometry.h"
#include "pdf/viewer/background_service.h"
#include "platform/imaging/bitmap.h"

namespace qv::platform::graphics {
class Canvas;
}

namespace qv::pdf {

class IViewerTimer;
class PDFBackgroundService;
class PDFDocumentCustomViewer;

// Two render factors are equal when they differ by no more than the larger of 0.0001
// times the smaller magnitude and 0.0001.
bool PDFRenderFactorsEqual(float a, float b);

struct PDFRenderTaskInfo {
  float Factor = 0;
  int32_t PageIndex = 0;
};

struct PDFDocumentViewerCachePageInfo {
  int32_t Index = 0;
  float Factor = 0;
};

// The bytes a cached bitmap counts: its 32-bit rows and the bitmap file's two headers, as
// the bitmap's file image would be, without writing it.
int64_t PDFCachedBitmapSize(const platform::imaging::Bitmap& bitmap);

class PDFDocumentViewerCacheStorage {
 public:
  struct CacheItem {
    PDFSharedBitmap Bitmap;
    float Factor = 0;
  };

  // The size-limited cache: entries leave oldest first once the limit is passed, down to
  // three quarters of it. The queue is a list with an index, so Delete is constant time.
  class Cache {
   public:
    explicit Cache(int64_t limitMegabytes) : limit_(limitMegabytes * 1024 * 1024) {}
    void Put(int32_t pageIndex, CacheItem item);
    void Delete(int32_t pageIndex);
    const CacheItem* FindItem(int32_t pageIndex, float factor) const;
    const CacheItem* Find(int32_t pageIndex) const;
    void Clear();
    int64_t Size() const { return size_; }
    int64_t Limit() const { return limit_; }
    int32_t Count() const { return static_cast<int32_t>(entries_.size()); }
    // The pages from the oldest put to the newest.
    std::vector<int32_t> Pages() const { return {queue_.begin(), queue_.end()}; }

   private:
    struct Entry {
      CacheItem Item;
      int64_t Size = 0;
      std::list<int32_t>::iterator Place;
    };
    void TrimToLimit();

    std::unordered_map<int32_t, Entry> entries_;
    std::list<int32_t> queue_;
    int64_t limit_;
    int64_t size_ = 0;
  };

  PDFDocumentViewerCacheStorage() : thumbnails_(100) {}

  // Keeps a copy when the page is wanted (at whatever factor) or the factor is 0.
  void StoreBitmap(int32_t pageIndex, const platform::imaging::Bitmap& bitmap, float factor);
  void StoreBitmap(int32_t pageIndex, PDFSharedBitmap bitmap, float factor);
  bool HasValidBitmap(int32_t pageIndex, float factor) const;
  const platform::imaging::Bitmap* GetPageBitmap(int32_t pageIndex) const;
  const platform::imaging::Bitmap* GetPageThumbnail(int32_t pageIndex) const;
  // Drops the page's bitmap, keeping it in the thumbnail cache when forced or unless the
  // storage is visible-only.
  void RemovePage(int32_t pageIndex, bool force);
  // The infos sorted by page index; pages held that are no longer wanted are reported to
  // OnCancelRendering and dropped.
  void UpdateWantedPages(const std::vector<PDFDocumentViewerCachePageInfo>& infos);
  bool RestoreFromThumbnailCache(int32_t pageIndex, float factor);
  void SetCacheVisiblePagesOnly(bool value);
  bool CacheVisiblePagesOnly() const { return cacheVisiblePagesOnly_; }
  void Clear();

  const std::map<int32_t, CacheItem>& Container() const { return container_; }
  const Cache& Thumbnails() const { return thumbnails_; }
  Cache& Thumbnails() { return thumbnails_; }
  bool IsWanted(int32_t pageIndex) const { return cacheInfos_.count(pageIndex) != 0; }

  std::function<void(const std::vector<int32_t>& pageIndexes)> OnCancelRendering;

 private:
  std::map<int32_t, float> cacheInfos_;
  std::map<int32_t, CacheItem> container_;
  Cache thumbnails_;
  bool cacheVisiblePagesOnly_ = false;
};

class PDFDocumentViewerCustomRenderer {
 public:
  explicit PDFDocumentViewerCustomRenderer(PDFDocumentCustomViewer* viewer);
  virtual ~PDFDocumentViewerCustomRenderer();
  PDFDocumentViewerCustomRenderer(const PDFDocumentViewerCustomRenderer&) = delete;
  PDFDocumentViewerCustomRenderer& operator=(const PDFDocumentViewerCustomRenderer&) = delete;

  void BuildRenderQueue(bool force);
  virtual void Draw(platform::graphics::Canvas& canvas, int32_t pageIndex, const core::Rect& rect);
  virtual void Clear();
  virtual void Start() {}
  virtual void Stop() {}
  virtual void ProcessQueue();
  void SetCacheVisiblePagesOnly(bool value) { storage_.SetCacheVisiblePagesOnly(value); }

  PDFDocumentViewerCacheStorage& Storage() { return storage_; }
  const std::deque<PDFRenderTaskInfo>& Queue() const { return queue_; }
  int32_t StartVisiblePageIndex() const { return startVisible_; }
  int32_t EndVisiblePageIndex() const { return endVisible_; }
  bool NeedPackDocumentContent() const { return needPackDocumentContent_; }
  IViewerTimer* Timer() const { return timer_.get(); }
  PDFDocumentCustomViewer& Viewer() const { return viewer_; }

  std::function<float(int32_t pageIndex)> OnGetRenderFactor;

 protected:
  virtual bool CanProcessQueue() { return !queue_.empty(); }
  virtual float GetPageScale(int32_t pageIndex);
  virtual bool CanRenderPage(const PDFRenderTaskInfo& request);
  virtual bool PackContent();
  virtual void CancelRendering(const std::vector<int32_t>& pageIndexes) { (void)pageIndexes; }
  // After the wanted pages changed: stops work for pages no longer wanted.
  virtual void CancelUnwantedRendering() {}
  // Whether a render of the page is under way (handed over and not finished).
  virtual bool IsPageRendering(int32_t pageIndex) const {
    (void)pageIndex;
    return false;
  }
  virtual void DrawPage(platform::graphics::Canvas& canvas, int32_t pageIndex,
                        const core::Rect& rect);
  virtual void ProcessPage(int32_t pageIndex, float factor);
  virtual int32_t GetPreRenderRowCount() { return 1; }
  float RenderFactor(int32_t pageIndex);
  // The infos in the order they are to be drawn.
  void FillRenderQueue(const std::vector<PDFDocumentViewerCachePageInfo>& infos, bool force);
  // Queues again the wanted pages that have no bitmap at their factor, none queued and
  // none under way.
  void RequeueUndrawnPages();
  void PackWhenIdle();

 private:
  PDFDocumentCustomViewer& viewer_;
  PDFDocumentViewerCacheStorage storage_;
  std::deque<PDFRenderTaskInfo> queue_;
  // The wanted pages of the last build, in the order they are drawn.
  std::vector<PDFDocumentViewerCachePageInfo> wanted_;
  std::unique_ptr<IViewerTimer> timer_;
  int32_t startVisible_ = -1;
  int32_t endVisible_ = -1;
  bool needPackDocumentContent_ = false;
};

// Renders pages in the background, one task at a time.
class PDFDocumentViewerAsyncRenderer : public PDFDocumentViewerCustomRenderer {
 public:
  explicit PDFDocumentViewerAsyncRenderer(PDFDocumentCustomViewer* viewer);
  ~PDFDocumentViewerAsyncRenderer() override;

  void Clear() override;
  void Start() override { stopped_ = false; }
  void Stop() override { stopped_ = true; }
  void ProcessQueue() override;
  bool Stopped() const { return stopped_; }
  int32_t ActiveTaskCount() const { return activeTaskCount_; }
  PDFBackgroundService& Service() const { return *service_; }

 protected:
  bool CanProcessQueue() override;
  bool CanRenderPage(const PDFRenderTaskInfo& request) override;
  bool PackContent() override;
  void CancelRendering(const std::vector<int32_t>& pageIndexes) override;
  void CancelUnwantedRendering() override;
  bool IsPageRendering(int32_t pageIndex) const override;
  void ProcessPage(int32_t pageIndex, float factor) override;
  void RenderingComplete(int32_t pageIndex, const PDFSharedBitmap& bitmap, float factor);
  void RenderingCanceled(int32_t pageIndex, float factor);
  void DropActiveTask() {
    if (activeTaskCount_ > 0) --activeTaskCount_;
  }
  void RaiseActiveTask() { ++activeTaskCount_; }

 private:
  std::unique_ptr<PDFBackgroundService> service_;
  int32_t activeTaskCount_ = 0;
  int32_t maxActiveTaskCount_ = 1;
  bool stopped_ = false;
};

// Renders synchronously while the viewer paints.
class PDFDocumentViewerDefaultRenderer : public PDFDocumentViewerCustomRenderer {
 public:
  using PDFDocumentViewerCustomRenderer::PDFDocumentViewerCustomRenderer;

 protected:
  void DrawPage(platform::graphics::Canvas& canvas, int32_t pageIndex,
                const core::Rect& rect) override;
  void ProcessPage(int32_t pageIndex, float factor) override;
};

}  // namespace qv::pdf
