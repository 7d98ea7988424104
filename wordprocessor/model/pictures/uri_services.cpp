// The URI stream service with its local and web providers, and the URI provider service
// with its file-based provider.
#include "wordprocessor/model/pictures/uri_services.h"

#include <algorithm>

#include "core/file_utils.h"
#include "platform/net/uri.h"
#include "platform/net/url_fetch.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {

namespace net = platform::net;

namespace {

// Cuts code units below 33 (the space and the control characters) from both ends, so "\t a b \n"
// becomes "a b" while a no-break space stays. Text of nothing but blanks leaves first equal to
// last and gives an empty string.
String Trim(const String& text) {
  size_t first = 0, last = text.size();
  while (first < last && text[first] < 33) ++first;
  while (last > first && text[last - 1] < 33) --last;
  return text.substr(first, last - first);
}

// The file URI of a relative URI taken against `folder`; empty when it does not resolve.
String ResolveRelative(const net::Uri& uri, const String& folder) {
  std::string path = uri.Path;
  // The path is about to become a file name, so "my%20pic.png" has to turn into "my pic.png"
  // first; a path that can't be decoded is kept as written. Backslashes are replaced after this
  // step, so an encoded one becomes a slash too.
  if (const std::optional<std::string> decoded = net::PercentDecode(path)) path = *decoded;
  std::replace(path.begin(), path.end(), '\\', '/');
  // An empty path joined to the folder would name the folder itself.
  if (path.empty()) return {};
  try {
    return core::U16(
        net::FileUriFromPath(core::IncludeTrailingPathDelimiter(folder) + core::U16(path)));
  } catch (const core::Exception&) {
    // AsyncGetStream takes the empty answer as unresolved and passes the URI on as it came.
    return {};
  }
}

template <typename List, typename Item>
void InsertFront(List& list, Item item) {
  // The test comes before the move. Inserting at the front is what makes the newest provider the
  // first one asked.
  if (item) list.insert(list.begin(), std::move(item));
}

// Compares pointers, not contents, and takes out one entry at most: a provider registered twice
// remains registered once. Null or an unknown provider changes nothing.
template <typename List, typename Item>
void RemoveFirst(List& list, const Item& item) {
  if (!item) return;
  const auto it = std::find(list.begin(), list.end(), item);
  if (it != list.end()) list.erase(it);
}

}  // namespace

// UriStreamService

UriStreamService::UriStreamService() {
  // A virtual call in a constructor runs this class's version, never an override. Providers that a
  // derived constructor registers therefore come on top of these and are asked before them.
  RegisterDefaultProviders();
}

void UriStreamService::RegisterDefaultProviders() {
  RegisterProvider(std::make_shared<WebUriStreamProvider>());
  RegisterProvider(std::make_shared<LocalUriStreamProvider>());
}

std::unique_ptr<core::Stream> UriStreamService::GetStream(const String& uri, int32_t timeout) {
  return AsyncGetStream(uri, timeout, nullptr);
}

std::unique_ptr<core::Stream> UriStreamService::AsyncGetStream(const String& uri, int32_t timeout,
                                                               const TaskCancelCallback& cancel) {
  const String trimmed = Trim(uri);
  if (trimmed.empty()) return nullptr;
  // The trimmed text serves the emptiness test and the parsing; providers get the URI as passed
  // unless it resolves against the folder.
  String target = uri;
  // Read once, so the test and the resolution see the same folder even if SetDocumentFolder runs
  // on another thread meanwhile.
  const String folder = DocumentFolder();
  if (!folder.empty()) {
    const net::Uri parsed = net::ParseUri(trimmed);
    if (parsed.Kind == net::UriKind::Relative) {
      const String resolved = ResolveRelative(parsed, folder);
      // With the folder "/docs/a", "img/p.png" becomes the file URI of "/docs/a/img/p.png", which
      // the local provider can read.
      if (!resolved.empty()) target = resolved;
    }
  }
  // The copied list lives as long as the loop and shares ownership, so a provider unregistered
  // meanwhile can still finish its answer. The mutex is not held during slow reads, and a provider
  // may call back into this service without a deadlock.
  for (const std::shared_ptr<IUriStreamProvider>& provider : Providers()) {
    // Asked before each provider, so a load cancelled during one of them doesn't start the next.
    if (cancel && cancel()) return nullptr;
    try {
      std::unique_ptr<core::Stream> stream;
      // Only this interface takes the cancel query. A plain provider, such as the local one, runs
      // to its end once started.
      if (auto* second = dynamic_cast<IUriStreamProvider2*>(provider.get()))
        stream = second->AsyncGetStream(target, timeout, cancel);
      else
        stream = provider->GetStream(target, timeout);
      if (stream) return stream;
    } catch (...) {
      // A failing provider is one without a stream.
    }
  }
  return nullptr;
}

void UriStreamService::RegisterProvider(std::shared_ptr<IUriStreamProvider> provider) {
  std::lock_guard lock(mutex_);
  InsertFront(providers_, std::move(provider));
}

void UriStreamService::UnregisterProvider(const std::shared_ptr<IUriStreamProvider>& provider) {
  std::lock_guard lock(mutex_);
  RemoveFirst(providers_, provider);
}

bool UriStreamService::IsAsyncLoadingSupported(const String& uri) {
  for (const std::shared_ptr<IUriStreamProvider>& provider : Providers())
    if (!provider->IsAsyncLoadingSupported(uri)) return false;
  return true;
}

void UriStreamService::SetDocumentFolder(const String& folder) {
  std::lock_guard lock(mutex_);
  documentFolder_ = folder;
}

String UriStreamService::DocumentFolder() const {
  std::lock_guard lock(mutex_);
  return documentFolder_;
}

std::vector<std::shared_ptr<IUriStreamProvider>> UriStreamService::Providers() const {
  std::lock_guard lock(mutex_);
  // The copy is made before the lock is released, so callers never hold a reference into the
  // guarded list.
  return providers_;
}

// LocalUriStreamProvider

std::unique_ptr<core::Stream> LocalUriStreamProvider::GetStream(const String& uri,
                                                                int32_t /*timeout*/) {
  const net::Uri parsed = net::ParseUri(uri);
  // Null here means "not mine" and lets the service go on to the next provider.
  if (parsed.Scheme != net::UriScheme::File || parsed.HasParameters()) return nullptr;
  const String& path = parsed.LocalPath;
  // Only absolute paths of this machine: a drive-letter or relative text would otherwise
  // be read against the process's current folder.
  if (path.empty() || path[0] != u'/') return nullptr;
  std::optional<std::vector<uint8_t>> bytes = core::ReadRegularFile(path, kMaxLinkedPictureBytes);
  if (!bytes) return nullptr;
  // Moved, since the buffer may hold up to 128 MiB.
  return std::make_unique<core::MemoryStream>(std::move(*bytes));
}

// WebUriStreamProvider

std::unique_ptr<core::Stream> WebUriStreamProvider::GetStream(const String& uri, int32_t timeout) {
  return AsyncGetStream(uri, timeout, nullptr);
}

std::unique_ptr<core::Stream> WebUriStreamProvider::AsyncGetStream(
    const String& uri, int32_t timeout, const TaskCancelCallback& cancel) {
  const net::Uri parsed = net::ParseUri(uri);
  if (parsed.Scheme != net::UriScheme::Http && parsed.Scheme != net::UriScheme::Https &&
      parsed.Scheme != net::UriScheme::Ftp)
    return nullptr;
  if (cancel && cancel()) return nullptr;
  net::FetchOptions options;
  // A timeout of 5000 limits the connection to 5 seconds and the whole fetch to 5 seconds as well;
  // 0 or less leaves the defaults of FetchOptions.
  if (timeout > 0) {
    options.ConnectTimeoutMs = timeout;
    options.TotalTimeoutMs = timeout;
  }
  options.Cancel = cancel;
  net::FetchResult result = net::FetchUrl(parsed.Normalized, options);
  // Cancel is asked once more because it may have come while the last bytes arrived; such a result
  // is dropped.
  if (!result.Ok() || result.Body.empty() || (cancel && cancel())) return nullptr;
  // An error page or any other answer that is no picture never reaches a document.
  if (!platform::graphics::Image::CanLoad(result.Body)) return nullptr;
  return std::make_unique<core::MemoryStream>(std::move(result.Body));
}

// UriProviderService

UriProviderService::UriProviderService() {
  RegisterDefaultProviders();
}

void UriProviderService::RegisterDefaultProviders() {
  RegisterProvider(std::make_shared<FileBasedUriProvider>());
}

String UriProviderService::CreateImageUri(const String& rootUri, const OfficeImage* image,
                                          const String& relativeUri) {
  // This loop runs over the live list without a lock, so a provider must not register or
  // unregister others during the call. Unlike in the stream service, exceptions from a provider
  // reach the caller, among them the one DirectoryOf throws.
  for (const std::shared_ptr<IUriProvider>& provider : providers_) {
    String result = provider->CreateImageUri(rootUri, image, relativeUri);
    if (!result.empty()) return result;
  }
  return {};
}

String UriProviderService::CreateCssUri(const String& rootUri, const String& styleText,
                                        const String& relativeUri) {
  for (const std::shared_ptr<IUriProvider>& provider : providers_) {
    String result = provider->CreateCssUri(rootUri, styleText, relativeUri);
    if (!result.empty()) return result;
  }
  return {};
}

void UriProviderService::RegisterProvider(std::shared_ptr<IUriProvider> provider) {
  InsertFront(providers_, std::move(provider));
}

void UriProviderService::UnregisterProvider(const std::shared_ptr<IUriProvider>& provider) {
  RemoveFirst(providers_, provider);
}

// FileBasedUriProvider

namespace {

// The folder of the document at `rootUri`; core::ArgumentException when it has none.
String DirectoryOf(const String& rootUri) {
  const net::Uri parsed = net::ParseUri(rootUri);
  // A file URI is reduced to its path; any other text is taken as a path already, so
  // "/out/doc.html" gives "/out".
  const String path = parsed.Scheme == net::UriScheme::File ? parsed.LocalPath : rootUri;
  const String directory = core::ExtractFileDir(path);
  if (directory.empty()) throw core::ArgumentException(u"File name is empty");
  return directory;
}

// The relative URI followed by the file's name inside `directory`.
String RelativeForm(const String& directory, const String& relativeUri, const String& fileName) {
  // For the directory "/out" the cut is 5, which turns "/out/image0.png" into "image0.png"; with
  // "pics/" the answer is "pics/image0.png". No separator is inserted, so relativeUri has to bring
  // its own.
  const size_t cut = directory.empty() ? 0 : core::IncludeTrailingPathDelimiter(directory).size();
  // The length test keeps substr within range. GetNextFileName is virtual, so an override could
  // answer a name outside the directory.
  if (fileName.size() < cut || fileName.compare(0, directory.size(), directory) != 0)
    RaiseArgumentExceptionText(u"invalid relativeUri", relativeUri);
  return relativeUri + fileName.substr(cut);
}

String FileUri(const String& fileName) {
  return core::U16(net::FileUriFromPath(fileName));
}

}  // namespace

String FileBasedUriProvider::CreateImageUri(const String& rootUri, const OfficeImage* image,
                                            const String& relativeUri) {
  if (!image) return {};
  // Throws before anything is written when the root has no folder.
  const String directory = DirectoryOf(rootUri);
  if (!EnsureDirectoryExists(directory)) return {};
  String fileName = GetNextFileName(directory, u"image", GetImageExtension(*image));
  bool saved = SaveImage(*image, fileName);
  if (!saved) {
    // The second try takes a new name, as the extension may change. After a failed "image0.gif"
    // the numbering starts over for png; after a failed "image0.png" it goes on with "image1.png".
    fileName = GetNextFileName(directory, u"image", u"png");
    saved = SaveImageAsPng(*image, fileName);
  }
  if (!saved) return {};
  const String result =
      relativeUri.empty() ? FileUri(fileName) : RelativeForm(directory, relativeUri, fileName);
  const net::Uri parsed = net::ParseUri(result);
  // Just absolute results are normalized; a relative one is returned exactly as composed.
  return parsed.Kind == net::UriKind::Absolute ? core::U16(parsed.Normalized) : result;
}

String FileBasedUriProvider::CreateCssUri(const String& rootUri, const String& styleText,
                                          const String& relativeUri) {
  if (styleText.empty()) return {};
  const String directory = DirectoryOf(rootUri);
  if (!EnsureDirectoryExists(directory)) return {};
  const String fileName = GetNextFileName(directory, u"style", u"css");
  // Covers the write alone: a failed write gives an empty URI, whereas a root without a folder
  // still throws.
  try {
    core::WriteFileAtomic(fileName, core::U8(styleText));
  } catch (const core::Exception&) {
    return {};
  }
  return relativeUri.empty() ? FileUri(fileName) : RelativeForm(directory, relativeUri, fileName);
}

bool FileBasedUriProvider::SaveImage(const OfficeImage& image, const String& fileName) {
  const OfficeImage* native = &image;
  // A reference is unwrapped to the picture it points to, so the format test and the save below
  // work on that picture. A reference without one fails here, and CreateImageUri then tries PNG.
  if (const auto* reference = dynamic_cast<const OfficeImageReference*>(&image))
    native = reference->GetImage();
  if (!native) return false;
  // An in-memory bitmap is encoded as PNG under the name passed in.
  if (native->GetRawFormat() == OfficeImageFormat::MemoryBmp)
    return SaveImageAsPng(*native, fileName);
  try {
    native->SaveToFile(fileName);
    return true;
  } catch (const core::Exception&) {
    return false;
  }
}

bool FileBasedUriProvider::SaveImageAsPng(const OfficeImage& image, const String& fileName) {
  try {
    // Encoding and writing share the try block, so a failure of either gives false.
    core::WriteFileAtomic(fileName, image.GetImageBytesStream(OfficeImageFormat::Png)->Data());
    return true;
  } catch (const core::Exception&) {
    return false;
  }
}

bool FileBasedUriProvider::EnsureDirectoryExists(const String& path) {
  return core::DirectoryExists(path) || core::ForceDirectories(path);
}

String FileBasedUriProvider::GetNextFileName(const String& directory, const String& baseName,
                                             const String& extension) {
  int32_t index = GetNextFileIndex(directory, baseName, extension);
  // Captures index by reference, so each call builds the name from its current value.
  auto candidate = [&] {
    return core::IncludeTrailingPathDelimiter(directory) + baseName + core::IntToStr(index) + u"." +
           extension;
  };
  String name = candidate();
  // With "image0.png" and "image1.png" present the answer is "image2.png", and the next call for
  // the same kind starts at 3. The name is not reserved on disk; the caller creates the file.
  while (core::FileExists(name)) {
    ++index;
    name = candidate();
  }
  lastFileIndex_ = index;
  return name;
}

int32_t FileBasedUriProvider::GetNextFileIndex(const String& directory, const String& baseName,
                                               const String& extension) {
  // A relative directory is completed with the current folder, so the same text after a change of
  // that folder counts as another place.
  const String full =
      !directory.empty() && directory[0] == u'/'
          ? directory
          : core::IncludeTrailingPathDelimiter(core::CurrentDirectory()) + directory;
  // Case is ignored, so two folders differing only in case share one numbering; the existence
  // check in GetNextFileName still prevents a clash.
  if (core::AsciiEqualsIgnoreCase(full, lastPath_) &&
      core::AsciiEqualsIgnoreCase(baseName, lastName_) &&
      core::AsciiEqualsIgnoreCase(extension, lastExtension_))
    return lastFileIndex_ + 1;
  // One folder, name and extension are remembered at a time. Going from png to css and back starts
  // again at 0 and relies on the existence check to pass the files already there.
  lastPath_ = full;
  lastName_ = baseName;
  lastExtension_ = extension;
  lastFileIndex_ = 0;
  return 0;
}

String FileBasedUriProvider::GetImageExtension(const OfficeImage& image) {
  // The extension carries no dot, since GetNextFileName adds it.
  const String extension = OfficeImage::GetExtension(image.GetRawFormat());
  return extension.empty() ? String(u"img") : extension;
}

}  // namespace qv::wp
