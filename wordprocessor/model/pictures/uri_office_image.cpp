// URI pictures, their placeholder, the shared updater and the background loading task.
#include "wordprocessor/model/pictures/uri_office_image.h"

#include <algorithm>
#include <chrono>

#include "core/exception.h"
#include "platform/imaging/scaler.h"
#include "wordprocessor/model/pictures/model_resources.h"
#include "wordprocessor/model/units/dpi_support.h"
#include "wordprocessor/model/units/measurement_units.h"

namespace qv::wp {

namespace imaging = platform::imaging;

// UriOfficeImageLoad

void UriOfficeImageLoad::End(TaskCompletedStatus status, std::unique_ptr<OfficeImage> image) {
  {
    std::lock_guard lock(mutex_);
    // The first End wins: a later call changes neither status nor image, and the image it brought
    // is destroyed on return.
    if (isEnded_) return;
    isEnded_ = true;
    status_ = status;
    image_ = std::move(image);
  }
  // Notified after the lock is released, so a woken waiter does not block at once on the mutex.
  ended_.notify_all();
}

// A timeout of zero or less means the default wait. The predicate is tested before sleeping and
// after each wake-up, so a load that has already ended returns true at once. Waiting does not
// apply the picture; that is left to Apply.
bool UriOfficeImageLoad::Wait(int32_t timeout) {
  const int32_t ms = timeout > 0 ? timeout : kDefaultUriImageWaitMs;
  std::unique_lock lock(mutex_);
  return ended_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return isEnded_; });
}

bool UriOfficeImageLoad::Ended() const {
  std::lock_guard lock(mutex_);
  return isEnded_;
}

TaskCompletedStatus UriOfficeImageLoad::Status() const {
  std::lock_guard lock(mutex_);
  return status_;
}

// Reached both from EnsureLoadComplete and from the task's OnComplete; whichever comes first after
// End delivers the result. The image and status are taken out under the lock, but the updater is
// called without it, so listeners may query this load again.
void UriOfficeImageLoad::Apply(IUriOfficeImageUpdater& updater) {
  std::unique_ptr<OfficeImage> image;
  TaskCompletedStatus status;
  {
    std::lock_guard lock(mutex_);
    // A call before End leaves applied_ false, so a later call can still deliver the result.
    if (!isEnded_ || applied_) return;
    applied_ = true;
    image = std::move(image_);
    status = status_;
  }
  // Success without an image counts as Failed.
  if (status == TaskCompletedStatus::Success && image) {
    updater.UpdateImage(image.get());
    updater.SetStatus(UriImageLoadStatus::Loaded);
  } else {
    updater.SetStatus(status == TaskCompletedStatus::Cancelled ? UriImageLoadStatus::Cancelled
                                                               : UriImageLoadStatus::Failed);
  }
  updater.EndLoading();
}

// UriOfficeImageUpdater

void UriOfficeImageUpdater::Add(UriOfficeImage* image) {
  // The list holds plain pointers and owns nothing: pictures add themselves when constructed and
  // must remove themselves when destroyed.
  if (image) list_.push_back(image);
}

void UriOfficeImageUpdater::Remove(UriOfficeImage* image) {
  const auto it = std::find(list_.begin(), list_.end(), image);
  if (it != list_.end()) list_.erase(it);
}

// The image stays the caller's. Each listed picture looks it up in the cache of its own owner and
// clones it there if needed, so pictures of different documents can share one load.
void UriOfficeImageUpdater::UpdateImage(OfficeImage* image) {
  if (!image) return;
  // By index: a listener of one picture may destroy another.
  for (size_t i = 0; i < list_.size(); ++i) list_[i]->SetLoadedImage(*image);
}

void UriOfficeImageUpdater::EndLoading() {
  for (size_t i = 0; i < list_.size(); ++i) list_[i]->EndLoading();
}

// Placeholders

namespace {

// Built on the first call and kept for the process. Callers get a const reference and clone it
// before putting it in a cache, which takes ownership of its images.
const OfficeImage& DefaultPlaceholder() {
  static const std::unique_ptr<OfficeImage> placeholder = [] {
    const std::span<const uint8_t> png = FindModelResource("QVRICHEDITIMAGEPLACEHOLDER");
    std::unique_ptr<OfficeImage> image =
        OfficeImage::CreateImage(std::vector<uint8_t>(png.begin(), png.end()));
    if (!image) throw core::InvalidOperationException(u"The picture placeholder is missing");
    image->Pixels();  // decoded once per process
    image->SetIsLoaded(false);
    return image;
  }();
  return *placeholder;
}

// The placeholder for the target in the cache: an equal one already there, or a new one.
OfficeImage* CachedPlaceholder(ImageCache* cache, int32_t width, int32_t height) {
  // Checked here because this runs while the base class is being initialised, before the
  // constructor body.
  if (!cache) throw core::ArgumentNullException(u"owner");
  std::unique_ptr<OfficeImage> placeholder = UriOfficeImage::CreatePlaceholder(width, height);
  const int32_t key = placeholder->CalculateCrc32();
  // AddImage throws for a picture with equal bytes, so the lookup must come first. Two pictures
  // with a 200 x 100 target share one placeholder: the first adds it, the second finds it.
  if (OfficeImage* cached = cache->FindImage(key, *placeholder)) return cached;
  return cache->AddImage(std::move(placeholder), key);
}

}  // namespace

std::unique_ptr<OfficeImage> UriOfficeImage::CreateDefaultPlaceholder() {
  return DefaultPlaceholder().Clone();
}

// Each side falls back on its own: a target of 200 x 0 gives 200 pixels by the placeholder's own
// height. The result is marked as not loaded.
std::unique_ptr<OfficeImage> UriOfficeImage::CreatePlaceholder(int32_t pixelTargetWidth,
                                                               int32_t pixelTargetHeight) {
  const OfficeImage& base = DefaultPlaceholder();
  const int32_t w = pixelTargetWidth > 0 ? pixelTargetWidth : base.Width();
  const int32_t h = pixelTargetHeight > 0 ? pixelTargetHeight : base.Height();
  if (w == base.Width() && h == base.Height()) return base.Clone();
  try {
    imaging::Bitmap stretched = imaging::Scale(base.Pixels(), w, h);
    const imaging::Argb black = imaging::MakeArgb(0, 0, 0, 255);
    // A one-pixel black frame shows the target box: for 200 x 100 it covers rows 0 and 99 and
    // columns 0 and 199.
    for (int32_t x = 0; x < w; ++x) {
      stretched.SetPixel(x, 0, black);
      stretched.SetPixel(x, h - 1, black);
    }
    for (int32_t y = 0; y < h; ++y) {
      stretched.SetPixel(0, y, black);
      stretched.SetPixel(w - 1, y, black);
    }
    // Encoded and decoded again so that the image has PNG bytes of its own, from which the cache
    // key is computed.
    std::unique_ptr<OfficeImage> image = OfficeImage::CreateImage(imaging::EncodePng(stretched));
    if (image) {
      // A newly created image counts as loaded, so the placeholder must be marked by hand.
      image->SetIsLoaded(false);
      return image;
    }
  } catch (const core::Exception&) {
    // A target too large for a bitmap keeps the placeholder's own size.
  }
  return base.Clone();
}

// UriOfficeImage

UriOfficeImage::UriOfficeImage(ImageCache* owner, IServiceProvider* serviceProvider,
                               std::vector<String> uriList, int32_t pixelTargetWidth,
                               int32_t pixelTargetHeight, bool asyncImageLoading,
                               int32_t loadingTimeout)
    : OfficeImageReference(owner, CachedPlaceholder(owner, pixelTargetWidth, pixelTargetHeight)),
      pixelTargetWidth_(pixelTargetWidth),
      pixelTargetHeight_(pixelTargetHeight),
      uriList_(std::move(uriList)),
      updater_(std::make_shared<UriOfficeImageUpdater>()) {
  updater_->Add(this);
  SetUri(uriList_.empty() ? String() : uriList_.front());
  std::shared_ptr<IThreadPoolService> threadPool;
  std::shared_ptr<IUriStreamService> service;
  if (serviceProvider) {
    threadPool = serviceProvider->GetService<IThreadPoolService>();
    service = serviceProvider->GetService<IUriStreamService>();
  }
  if (!service) return;  // stays a placeholder; the status says Failed
  // The first URI alone decides whether loading can run in the background, though the task tries
  // the whole list. If one of these conditions fails, loading runs on the calling thread inside
  // the constructor.
  if (asyncImageLoading && threadPool && service->IsAsyncLoadingSupported(GetUri())) {
    load_ = std::make_shared<UriOfficeImageLoad>();
    // Set before the task is queued, so that Pending cannot overwrite the status of a quick load.
    updater_->SetStatus(UriImageLoadStatus::Pending);
    // The task shares the service, the updater and the load but holds no pointer to this picture,
    // which may therefore be destroyed while the task runs.
    threadPool->AddTask(std::make_shared<UriOfficeImageLoadingTask>(service, updater_, uriList_,
                                                                    loadingTimeout, load_));
    return;
  }
  LoadNow(*service, loadingTimeout);
}

UriOfficeImage::UriOfficeImage(UriOfficeImage& image, int32_t pixelTargetWidth,
                               int32_t pixelTargetHeight)
    : OfficeImageReference(image.Owner(), image.GetIsLoaded()
                                              ? image.GetImage()
                                              : CachedPlaceholder(image.Owner(), pixelTargetWidth,
                                                                  pixelTargetHeight)),
      pixelTargetWidth_(pixelTargetWidth),
      pixelTargetHeight_(pixelTargetHeight),
      uriList_(image.uriList_),
      updater_(image.updater_),
      load_(image.load_) {
  SetUri(uriList_.empty() ? String() : uriList_.front());
  updater_->Add(this);
  // The source's image is already in the same cache, so this finds it there and adds no copy.
  if (image.GetIsLoaded()) SetLoadedImage(*image.GetImage());
}

UriOfficeImage::UriOfficeImage(ImageCache* cache, OfficeImage* image, const UriOfficeImage& source,
                               ReferenceCopy)
    : OfficeImageReference(cache, image),
      pixelTargetWidth_(source.pixelTargetWidth_),
      pixelTargetHeight_(source.pixelTargetHeight_),
      uriList_(source.uriList_),
      updater_(source.updater_),
      load_(source.load_) {
  SetUri(source.GetUri());
  // This flag is kept in the reference itself, not in the image it points to, so it has to be
  // copied separately.
  SetSuppressStorePlaceholder(source.SuppressStorePlaceholder());
  // Joining the shared updater lets a copy made during a pending load receive the picture too.
  updater_->Add(this);
}

UriOfficeImage::~UriOfficeImage() {
  // The updater may outlive this picture, held by a running task or by copies, and must not keep a
  // pointer to it.
  updater_->Remove(this);
}

UriImageLoadStatus UriOfficeImage::LoadStatus() const {
  // A loaded image outweighs the shared status, which describes the load and not this picture.
  return GetIsLoaded() ? UriImageLoadStatus::Loaded : updater_->Status();
}

bool UriOfficeImage::GetSuppressStore() const {
  return OfficeImageReference::GetSuppressStore() || (SuppressStorePlaceholder() && !GetIsLoaded());
}

// True means that no load is pending any more, not that it succeeded: a failed or cancelled load
// also gives true. The result is applied on the calling thread, and the task's later OnComplete
// then does nothing.
bool UriOfficeImage::EnsureLoadComplete(int32_t timeout) {
  if (!load_) return true;
  const std::shared_ptr<UriOfficeImageLoad> load = load_;  // applying lets go of load_
  if (!load->Wait(timeout)) {
    // load_ is kept after a timeout, so a later call can wait again and the task can still deliver
    // its picture.
    updater_->SetStatus(UriImageLoadStatus::TimedOut);
    return false;
  }
  load->Apply(*updater_);
  return true;
}

std::unique_ptr<OfficeImageReference> UriOfficeImage::CreateReference(ImageCache* cache,
                                                                      OfficeImage* image) const {
  return std::unique_ptr<OfficeImageReference>(
      new UriOfficeImage(cache, image, *this, ReferenceCopy{}));
}

// Listeners hear of the change before and after the pointer moves. The second event carries the
// target size in twips, with 0 for a side without a target: 96 pixels at 96 dpi become 1440 twips.
void UriOfficeImage::SetImage(OfficeImage* image) {
  RaiseNativeImageChanging();
  OfficeImageReference::SetImage(image);
  const float dpi = DpiSupport::GetScreenDpi();
  const Size desired{pixelTargetWidth_ > 0 ? PixelsToTwips(pixelTargetWidth_, dpi) : 0,
                     pixelTargetHeight_ > 0 ? PixelsToTwips(pixelTargetHeight_, dpi) : 0};
  RaiseNativeImageChanged(desired);
}

void UriOfficeImage::SetLoadedImage(const OfficeImage& image) {
  ImageCache* cache = Owner();
  // The cast is needed because CalculateCrc32 stores the value it computes; the picture itself
  // does not change.
  const int32_t key = const_cast<OfficeImage&>(image).CalculateCrc32();
  OfficeImage* cached = cache->FindImage(key, image);
  if (!cached) cached = cache->AddImage(image.Clone(), key);
  // Set on a found image as well as on a new one, and before SetImage, so listeners already see a
  // loaded picture.
  cached->SetIsLoaded(true);
  cached->SetUri(GetUri());
  SetImage(cached);
}

void UriOfficeImage::LoadNow(IUriStreamService& service, int32_t timeout) {
  std::unique_ptr<core::Stream> stream;
  // The first URI that yields a stream decides the outcome; the ones after it are not tried, even
  // if that stream holds no picture.
  for (const String& uri : uriList_)
    if ((stream = service.GetStream(uri, timeout))) break;
  if (stream && IsImageStream(*stream)) {
    stream->SetPosition(0);
    if (std::unique_ptr<OfficeImage> decoded = OfficeImage::CreateImage(*stream)) {
      SetLoadedImage(*decoded);
      updater_->SetStatus(UriImageLoadStatus::Loaded);
      return;
    }
  }
  updater_->SetStatus(UriImageLoadStatus::Failed);
}

// UriOfficeImageLoadingTask

UriOfficeImageLoadingTask::UriOfficeImageLoadingTask(
    std::shared_ptr<IUriStreamService> uriService, std::shared_ptr<IUriOfficeImageUpdater> updater,
    std::vector<String> uriList, int32_t timeout, std::shared_ptr<UriOfficeImageLoad> endTaskEvent)
    : endTaskEvent_(std::move(endTaskEvent)),
      timeout_(timeout),
      uri_(std::move(uriList)),
      uriService_(std::move(uriService)),
      updater_(std::move(updater)) {}

// Touches neither the pictures nor their cache: the result goes to the load object, and Apply
// brings it into the model later.
TaskCompletedStatus UriOfficeImageLoadingTask::Run(const TaskCancelCallback& isCancelled) {
  TaskCompletedStatus status = TaskCompletedStatus::Fail;
  std::unique_ptr<OfficeImage> image;
  try {
    // With the extended service a cancellation can reach into a request; with the plain one it is
    // noticed between URIs.
    auto* second = dynamic_cast<IUriStreamService2*>(uriService_.get());
    std::unique_ptr<core::Stream> stream;
    bool cancelled = false;
    for (const String& uri : uri_) {
      stream = second ? second->AsyncGetStream(uri, timeout_, isCancelled)
                      : uriService_->GetStream(uri, timeout_);
      // Tested before cancellation, so a stream that has opened is still used. A cancellation seen
      // after the last URI has failed gives Cancelled, not Fail.
      if (stream) break;
      if (isCancelled && isCancelled()) {
        cancelled = true;
        break;
      }
    }
    if (cancelled) {
      status = TaskCompletedStatus::Cancelled;
    } else if (stream && IsImageStream(*stream)) {
      stream->SetPosition(0);
      image = OfficeImage::CreateImage(*stream);
      // Raster pixels are decoded here, off the UI thread; a picture whose pixels do not
      // decode is not applied.
      if (image && !image->IsMetafile()) image->Pixels();
      if (image) status = TaskCompletedStatus::Success;
    }
  } catch (...) {
    // No exception leaves Run, so End below is still reached; without it a waiter would sit out
    // its whole timeout. An image whose pixels failed to decode is dropped here.
    image.reset();
    status = TaskCompletedStatus::Fail;
  }
  endTaskEvent_->End(status, std::move(image));
  return status;
}

void UriOfficeImageLoadingTask::OnComplete(TaskCompletedStatus /*status*/) {
  // The status argument is not needed, since End has already stored it in the load.
  endTaskEvent_->Apply(*updater_);
}

}  // namespace qv::wp
