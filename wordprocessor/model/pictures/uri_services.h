// The document's URI services: the stream service that turns the URI of a linked picture
// into bytes through a chain of providers (local files, then the web), and the provider
// service that stores pictures and style sheets beside a document being written and
// answers the URIs under which the document refers to them.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "core/stream.h"
#include "wordprocessor/model/pictures/office_image.h"
#include "wordprocessor/model/units/background_tasks.h"

namespace qv::wp {

// Largest local file a linked picture is read from.
inline constexpr int64_t kMaxLinkedPictureBytes = int64_t{128} << 20;

class IUriStreamProvider {
 public:
  virtual ~IUriStreamProvider() = default;
  // The bytes behind the URI, or null. Time-outs are in milliseconds; 0 or less is the
  // fetch's own bound, never an unbounded wait.
  virtual std::unique_ptr<core::Stream> GetStream(const String& uri, int32_t timeout) = 0;
  virtual bool IsAsyncLoadingSupported(const String& uri) = 0;
};

class IUriStreamProvider2 : public IUriStreamProvider {
 public:
  // As GetStream, giving up when the cancel query (if set) answers true.
  virtual std::unique_ptr<core::Stream> AsyncGetStream(const String& uri, int32_t timeout,
                                                       const TaskCancelCallback& cancel) = 0;
};

class IUriStreamService {
 public:
  virtual ~IUriStreamService() = default;
  virtual std::unique_ptr<core::Stream> GetStream(const String& uri, int32_t timeout) = 0;
  // A provider registered later is asked before every earlier one; null is ignored.
  virtual void RegisterProvider(std::shared_ptr<IUriStreamProvider> provider) = 0;
  virtual void UnregisterProvider(const std::shared_ptr<IUriStreamProvider>& provider) = 0;
  virtual bool IsAsyncLoadingSupported(const String& uri) = 0;
  // The folder of the document being read, against which relative URIs resolve (set by
  // the reader); empty when unknown, and then relative URIs are not read at all.
  virtual void SetDocumentFolder(const String& folder) = 0;
  virtual String DocumentFolder() const = 0;
};

class IUriStreamService2 : public IUriStreamService {
 public:
  virtual std::unique_ptr<core::Stream> AsyncGetStream(const String& uri, int32_t timeout,
                                                       const TaskCancelCallback& cancel) = 0;
};

class IUriProvider {
 public:
  virtual ~IUriProvider() = default;
  // The URI of the picture stored beside the document at `rootUri`; empty when it was not
  // stored.
  virtual String CreateImageUri(const String& rootUri, const OfficeImage* image,
                                const String& relativeUri) = 0;
  virtual String CreateCssUri(const String& rootUri, const String& styleText,
                              const String& relativeUri) = 0;
};

class IUriProviderService {
 public:
  virtual ~IUriProviderService() = default;
  virtual String CreateImageUri(const String& rootUri, const OfficeImage* image,
                                const String& relativeUri) = 0;
  virtual String CreateCssUri(const String& rootUri, const String& styleText,
                              const String& relativeUri) = 0;
  virtual void RegisterProvider(std::shared_ptr<IUriProvider> provider) = 0;
  virtual void UnregisterProvider(const std::shared_ptr<IUriProvider>& provider) = 0;
};

// Asks its providers in order (the local one, then the web one, unless others were
// registered in front). Providers never pass their errors on: a failing provider counts as
// one without a stream. Called from the UI thread and from background loads at once; the
// provider list is guarded, and each call works on a copy of it.
class UriStreamService : public IUriStreamService2 {
 public:
  UriStreamService();

  std::unique_ptr<core::Stream> GetStream(const String& uri, int32_t timeout) override;
  std::unique_ptr<core::Stream> AsyncGetStream(const String& uri, int32_t timeout,
                                               const TaskCancelCallback& cancel) override;
  void RegisterProvider(std::shared_ptr<IUriStreamProvider> provider) override;
  void UnregisterProvider(const std::shared_ptr<IUriStreamProvider>& provider) override;
  // True when every provider supports it (true without providers).
  bool IsAsyncLoadingSupported(const String& uri) override;
  void SetDocumentFolder(const String& folder) override;
  String DocumentFolder() const override;

  std::vector<std::shared_ptr<IUriStreamProvider>> Providers() const;

 protected:
  // Registers the web provider, then the local one, which is therefore asked first.
  // Called by the constructor (a derived service calls its own from its constructor).
  virtual void RegisterDefaultProviders();

 private:
  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<IUriStreamProvider>> providers_;
  String documentFolder_;
};

// Local files: file URIs without parameters and absolute paths of this machine. Only
// regular files of at most kMaxLinkedPictureBytes are read (a FIFO or a device would hang
// the read); relative texts are not read (the service resolves them against the document's
// folder first). The time-out is not used.
class LocalUriStreamProvider : public IUriStreamProvider {
 public:
  std::unique_ptr<core::Stream> GetStream(const String& uri, int32_t timeout) override;
  bool IsAsyncLoadingSupported(const String&) override { return true; }
};

// HTTP, HTTPS and FTP through platform::net::FetchUrl, whose connect and total time-outs,
// byte cap and redirect limit always hold; `timeout` (when above 0) bounds both time-outs
// further. Only answers that are pictures are kept.
class WebUriStreamProvider : public IUriStreamProvider2 {
 public:
  std::unique_ptr<core::Stream> GetStream(const String& uri, int32_t timeout) override;
  std::unique_ptr<core::Stream> AsyncGetStream(const String& uri, int32_t timeout,
                                               const TaskCancelCallback& cancel) override;
  bool IsAsyncLoadingSupported(const String&) override { return true; }
};

// Asks its providers in order until one answers a URI; registered with one file-based
// provider.
class UriProviderService : public IUriProviderService {
 public:
  UriProviderService();

  String CreateImageUri(const String& rootUri, const OfficeImage* image,
                        const String& relativeUri) override;
  String CreateCssUri(const String& rootUri, const String& styleText,
                      const String& relativeUri) override;
  void RegisterProvider(std::shared_ptr<IUriProvider> provider) override;
  void UnregisterProvider(const std::shared_ptr<IUriProvider>& provider) override;

  const std::vector<std::shared_ptr<IUriProvider>>& Providers() const { return providers_; }

 protected:
  virtual void RegisterDefaultProviders();

 private:
  std::vector<std::shared_ptr<IUriProvider>> providers_;
};

// Writes pictures as "image0.png", "image1.jpg", ... and style sheets as "style0.css", ...
// into the folder of the root URI, numbering on from the last file of the same kind in the
// same folder and skipping names that exist. The answer is the relative URI followed by the
// file's name when a relative URI is given, else the file's "file:///" URI. Used by one
// writer at a time.
class FileBasedUriProvider : public IUriProvider {
 public:
  String CreateImageUri(const String& rootUri, const OfficeImage* image,
                        const String& relativeUri) override;
  // The text is written in UTF-8.
  String CreateCssUri(const String& rootUri, const String& styleText,
                      const String& relativeUri) override;

 protected:
  virtual bool SaveImage(const OfficeImage& image, const String& fileName);
  virtual bool SaveImageAsPng(const OfficeImage& image, const String& fileName);
  virtual bool EnsureDirectoryExists(const String& path);
  virtual String GetNextFileName(const String& directory, const String& baseName,
                                 const String& extension);
  virtual int32_t GetNextFileIndex(const String& directory, const String& baseName,
                                   const String& extension);
  // The extension of the picture's format; "img" when it has none.
  virtual String GetImageExtension(const OfficeImage& image);

 private:
  String lastPath_;
  String lastName_;
  String lastExtension_;
  int32_t lastFileIndex_ = 0;
};

}  // namespace qv::wp
