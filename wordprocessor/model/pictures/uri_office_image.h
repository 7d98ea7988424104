// Pictures a document refers to by URI: a reference that shows a placeholder until the
// picture has been fetched through the URI stream service (now, or in a background task),
// the updater that re-points every picture waiting for the same load, and the loading task.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "wordprocessor/model/pictures/office_image.h"
#include "wordprocessor/model/pictures/uri_services.h"
#include "wordprocessor/model/units/background_tasks.h"
#include "wordprocessor/model/units/service_manager.h"

namespace qv::wp {

class UriOfficeImage;

// Where a URI picture stands.
enum class UriImageLoadStatus : uint8_t {
  Pending,    // a background load runs
  Loaded,     // the picture arrived
  Failed,     // no URI gave a picture (or there is no URI stream service)
  Cancelled,  // the background load was cancelled
  TimedOut,   // a wait for the background load ran out; the load may still end later
};

// A wait of 0 or less for a background load waits this long at most.
inline constexpr int32_t kDefaultUriImageWaitMs = 30'000;

// One background load, shared by the loading task and the pictures waiting for it. The
// loading thread ends it with its result; the UI thread applies the result once.
class UriOfficeImageLoad {
 public:
  // Any thread. Later calls are ignored.
  void End(TaskCompletedStatus status, std::unique_ptr<OfficeImage> image);
  // Waits up to `timeout` milliseconds (0 or less: kDefaultUriImageWaitMs); true when the
  // load has ended.
  bool Wait(int32_t timeout);
  bool Ended() const;
  TaskCompletedStatus Status() const;
  // UI thread, after End; once: the loaded picture to the updater's pictures.
  void Apply(class IUriOfficeImageUpdater& updater);

 private:
  mutable std::mutex mutex_;
  std::condition_variable ended_;
  bool isEnded_ = false;
  bool applied_ = false;
  TaskCompletedStatus status_ = TaskCompletedStatus::Fail;
  std::unique_ptr<OfficeImage> image_;
};

// Holds the URI pictures that wait for one load (not owned) and re-points them all. Used
// on the UI thread.
class IUriOfficeImageUpdater {
 public:
  virtual ~IUriOfficeImageUpdater() = default;
  virtual void Add(UriOfficeImage* image) = 0;
  virtual void Remove(UriOfficeImage* image) = 0;
  // Every registered picture takes the loaded picture, in registration order.
  virtual void UpdateImage(OfficeImage* image) = 0;
  // Every registered picture lets go of its pending load.
  virtual void EndLoading() = 0;
  virtual UriImageLoadStatus Status() const = 0;
  virtual void SetStatus(UriImageLoadStatus status) = 0;
};

class UriOfficeImageUpdater : public IUriOfficeImageUpdater {
 public:
  void Add(UriOfficeImage* image) override;
  void Remove(UriOfficeImage* image) override;
  void UpdateImage(OfficeImage* image) override;
  void EndLoading() override;
  UriImageLoadStatus Status() const override { return status_; }
  void SetStatus(UriImageLoadStatus status) override { status_ = status; }

 private:
  std::vector<UriOfficeImage*> list_;
  UriImageLoadStatus status_ = UriImageLoadStatus::Failed;
};

// A picture referred to by one of a list of URIs, tried in order. It starts as a reference
// to a placeholder of the pixel target size in the cache (not loaded) and is re-pointed to
// the fetched picture, which the cache keeps. Its URI is its own (the first of the list),
// not that of the placeholder it shares with other pictures.
class UriOfficeImage : public OfficeImageReference {
 public:
  // Loads now, or in the thread pool service's background when `asyncImageLoading` is set
  // and the services allow it. Without a URI stream service it stays a placeholder.
  UriOfficeImage(ImageCache* owner, IServiceProvider* serviceProvider, std::vector<String> uriList,
                 int32_t pixelTargetWidth, int32_t pixelTargetHeight, bool asyncImageLoading,
                 int32_t loadingTimeout);
  // A second picture of another's URIs that shares its load.
  UriOfficeImage(UriOfficeImage& image, int32_t pixelTargetWidth, int32_t pixelTargetHeight);
  ~UriOfficeImage() override;

  // The built-in placeholder picture (not loaded); each call gives a new copy of the one
  // decoded once per process.
  static std::unique_ptr<OfficeImage> CreateDefaultPlaceholder();
  // The placeholder for a pixel target (0 or less: the placeholder's own side), stretched
  // with a black frame when the size differs.
  static std::unique_ptr<OfficeImage> CreatePlaceholder(int32_t pixelTargetWidth,
                                                        int32_t pixelTargetHeight);

  const std::vector<String>& UriList() const { return uriList_; }
  int32_t PixelTargetWidth() const { return pixelTargetWidth_; }
  int32_t PixelTargetHeight() const { return pixelTargetHeight_; }
  const std::shared_ptr<IUriOfficeImageUpdater>& Updater() const { return updater_; }
  bool IsLoadPending() const { return load_ != nullptr; }
  UriImageLoadStatus LoadStatus() const;

  String GetUri() const override { return OfficeImage::GetUri(); }
  void SetUri(const String& value) override { OfficeImage::SetUri(value); }
  // Suppressed as its picture is, or while it is not loaded when SuppressStorePlaceholder
  // is set on this picture.
  bool GetSuppressStore() const override;
  // Waits for a pending background load (0 or less: kDefaultUriImageWaitMs at most) and
  // applies its result; true when no load is pending afterwards. When the wait runs out
  // the placeholder stays and LoadStatus says TimedOut.
  bool EnsureLoadComplete(int32_t timeout) override;
  std::unique_ptr<OfficeImageReference> CreateReference(ImageCache* cache,
                                                        OfficeImage* image) const override;
  // Tells the listeners before (sender: the image so far) and after (sender: the new
  // image, with the pixel targets in twips at the screen resolution).
  void SetImage(OfficeImage* image) override;

  // The decoded picture goes into the cache (a copy, unless an equal one is there) and
  // this picture is re-pointed to it.
  void SetLoadedImage(const OfficeImage& image);
  // Called by the updater: lets go of the pending load.
  void EndLoading() { load_.reset(); }

 private:
  struct ReferenceCopy {};
  UriOfficeImage(ImageCache* cache, OfficeImage* image, const UriOfficeImage& source,
                 ReferenceCopy);
  void LoadNow(IUriStreamService& service, int32_t timeout);

  int32_t pixelTargetWidth_ = 0;
  int32_t pixelTargetHeight_ = 0;
  std::vector<String> uriList_;
  std::shared_ptr<IUriOfficeImageUpdater> updater_;
  std::shared_ptr<UriOfficeImageLoad> load_;
};

// The background load of a URI picture: Run fetches and decodes on a worker thread
// touching only the service, its own fields and the load; OnComplete applies the result
// on the UI thread.
class UriOfficeImageLoadingTask : public ITask {
 public:
  UriOfficeImageLoadingTask(std::shared_ptr<IUriStreamService> uriService,
                            std::shared_ptr<IUriOfficeImageUpdater> updater,
                            std::vector<String> uriList, int32_t timeout,
                            std::shared_ptr<UriOfficeImageLoad> endTaskEvent);

  TaskCompletedStatus Run(const TaskCancelCallback& isCancelled) override;
  void OnComplete(TaskCompletedStatus status) override;

 private:
  std::shared_ptr<UriOfficeImageLoad> endTaskEvent_;
  int32_t timeout_;
  std::vector<String> uri_;
  std::shared_ptr<IUriStreamService> uriService_;
  std::shared_ptr<IUriOfficeImageUpdater> updater_;
};

}  // namespace qv::wp
