// URL downloads through libcurl's multi interface, so that the cancel query is asked at
// a steady pace whatever the server does.
#include "platform/net/url_fetch.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace qv::platform::net {
namespace {

// Runs one blocking transfer per call and turns its outcome into a FetchResult. FetchUrl and
// PostUrl bring the options within their limits, refuse unsuitable URLs and ask Cancel, then hand
// over to Perform, which drives a libcurl easy handle through a multi handle. OnWrite gathers the
// body in a Transfer on Perform's stack, and StatusOf maps the final curl code. Calls share just
// the one-time curl set-up and the default user agent, which a mutex guards.
constexpr int kPollIntervalMs = 100;

std::mutex& AgentMutex() {
  static std::mutex m;
  return m;
}
std::string& AgentStorage() {
  static std::string agent = "QV Office";
  return agent;
}

// A thread that arrives during the first call waits for it to end, so Perform creates no handle
// before curl_global_init has returned.
void EnsureCurlInitialized() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Transfer {
  std::vector<uint8_t> body;
  int64_t maxBytes = 0;
  // Tells a refusal by OnWrite from other write errors, which StatusOf would report as Failed.
  bool tooLarge = false;
};

size_t OnWrite(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t n = size * count;
  // A body of exactly maxBytes is accepted: with a limit of 10 and 8 bytes held, 2 more pass,
  // while 3 more are refused as a whole.
  if (static_cast<int64_t>(t->body.size() + n) > t->maxBytes) {
    t->tooLarge = true;
    return 0;  // makes libcurl stop with a write error
  }
  t->body.insert(t->body.end(), data, data + n);
  return n;
}

struct EasyDeleter {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct MultiDeleter {
  void operator()(CURLM* m) const { curl_multi_cleanup(m); }
};
struct SlistDeleter {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

FetchStatus StatusOf(CURLcode code) {
  switch (code) {
    case CURLE_OK:
      return FetchStatus::Ok;
    case CURLE_OPERATION_TIMEDOUT:
      return FetchStatus::TimedOut;
    case CURLE_FILESIZE_EXCEEDED:
      return FetchStatus::TooLarge;
    case CURLE_TOO_MANY_REDIRECTS:
      return FetchStatus::TooManyRedirects;
    case CURLE_UNSUPPORTED_PROTOCOL:
      return FetchStatus::UnsupportedProtocol;
    case CURLE_ABORTED_BY_CALLBACK:
      return FetchStatus::Cancelled;
    default:
      return FetchStatus::Failed;
  }
}

// The scheme before the first colon, lower-cased; empty when there is no colon.
std::string LowerScheme(std::string_view url) {
  const size_t colon = url.find(':');
  if (colon == std::string_view::npos) return {};
  std::string scheme(url.substr(0, colon));
  for (char& c : scheme)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return scheme;
}

FetchResult Fail(FetchStatus status, std::string message) {
  FetchResult r;
  r.Status = status;
  r.Message = std::move(message);
  return r;
}

}  // namespace

FetchOptions EffectiveFetchOptions(const FetchOptions& options) {
  FetchOptions o = options;
  // Zero must not reach libcurl, where it does not mean "no time". 0 and 20000 both become 15000
  // here, while 5000 stays.
  if (o.ConnectTimeoutMs <= 0 || o.ConnectTimeoutMs > kMaxConnectTimeoutMs)
    o.ConnectTimeoutMs = kMaxConnectTimeoutMs;
  if (o.TotalTimeoutMs <= 0 || o.TotalTimeoutMs > kMaxTotalTimeoutMs)
    o.TotalTimeoutMs = kMaxTotalTimeoutMs;
  if (o.MaxBytes <= 0 || o.MaxBytes > kMaxFetchBytes) o.MaxBytes = kMaxFetchBytes;
  // Zero is kept, unlike in the limits above, because it is the request to follow no redirect.
  if (o.MaxRedirects < 0 || o.MaxRedirects > kMaxRedirects) o.MaxRedirects = kMaxRedirects;
  if (o.UserAgent.empty()) o.UserAgent = DefaultUserAgent();
  return o;
}

bool IsFetchableUrl(std::string_view url) {
  // Without a colon the scheme is empty and the comparisons fail first, so the substr below runs
  // only when a colon follows the scheme.
  const std::string scheme = LowerScheme(url);
  return (scheme == "http" || scheme == "https" || scheme == "ftp") &&
         url.substr(scheme.size() + 1).starts_with("//");
}

std::string DefaultUserAgent() {
  // The returned copy is made while the lock is held, so a later SetDefaultUserAgent cannot change
  // it.
  std::lock_guard lock(AgentMutex());
  return AgentStorage();
}

void SetDefaultUserAgent(std::string agent) {
  std::lock_guard lock(AgentMutex());
  AgentStorage() = std::move(agent);
}

namespace {

// A POST's body and its Content-Type.
struct PostData {
  // A view of the caller's bytes, which must stay alive until Perform returns.
  std::span<const uint8_t> body;
  std::string contentType;
};

FetchResult Perform(std::string_view url, const FetchOptions& options, const PostData* post) {
  EnsureCurlInitialized();
  std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
  std::unique_ptr<CURLM, MultiDeleter> multi(curl_multi_init());
  if (!easy || !multi) return Fail(FetchStatus::Failed, "The network library did not start");

  // A string_view need not end in NUL, which c_str() guarantees for libcurl.
  const std::string urlText(url);
  Transfer transfer;
  transfer.maxBytes = options.MaxBytes;
  // Starts empty, so an empty first character later means that libcurl wrote no detail.
  char errorBuffer[CURL_ERROR_SIZE] = {};
  CURL* e = easy.get();
  curl_easy_setopt(e, CURLOPT_URL, urlText.c_str());
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, errorBuffer);
  // Keeps libcurl from using signals for time-outs, which would disturb other threads.
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https,ftp");
  // A redirect to another protocol ends the transfer with CURLE_UNSUPPORTED_PROTOCOL, which
  // StatusOf maps to UnsupportedProtocol.
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  // With 0 redirects, following is switched off, so a 302 comes back as the answer itself and not
  // as TooManyRedirects.
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, options.MaxRedirects > 0 ? 1L : 0L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, static_cast<long>(options.MaxRedirects));
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.ConnectTimeoutMs));
  curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(options.TotalTimeoutMs));
  // Lets libcurl refuse a size the server announces; OnWrite enforces the limit when no size is
  // known beforehand.
  curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.MaxBytes));
  curl_easy_setopt(e, CURLOPT_USERAGENT, options.UserAgent.c_str());
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, OnWrite);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &transfer);
  std::unique_ptr<curl_slist, SlistDeleter> headers;
  if (post) {
    curl_easy_setopt(e, CURLOPT_POST, 1L);
    // libcurl keeps this pointer and does not copy the data. The explicit size below lets the body
    // contain zero bytes.
    curl_easy_setopt(e, CURLOPT_POSTFIELDS, reinterpret_cast<const char*>(post->body.data()));
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(post->body.size()));
    const std::string type = "Content-Type: " + post->contentType;
    headers.reset(curl_slist_append(nullptr, type.c_str()));
    // No "Expect: 100-continue" pause before the body.
    headers.reset(curl_slist_append(headers.release(), "Expect:"));
    // The list is not copied either, so `headers` has to own it until the transfer is over.
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, headers.get());
  }
  curl_multi_add_handle(multi.get(), e);

  bool cancelled = false;
  CURLcode code = CURLE_OK;
  for (;;) {
    int running = 0;
    // A failure of the multi handle itself leaves no message for the transfer, so a code is set
    // here that StatusOf turns into Failed.
    if (curl_multi_perform(multi.get(), &running) != CURLM_OK) {
      code = CURLE_FAILED_INIT;
      break;
    }
    int queued = 0;
    bool done = false;
    while (CURLMsg* msg = curl_multi_info_read(multi.get(), &queued)) {
      if (msg->msg == CURLMSG_DONE) {
        code = msg->data.result;
        done = true;
      }
    }
    // Completion is tested before Cancel, so a transfer that has just finished is not reported as
    // cancelled.
    if (done || running == 0) break;
    if (options.Cancel && options.Cancel()) {
      cancelled = true;
      break;
    }
    // Returns early on network activity and otherwise after the interval, so a silent server
    // cannot hold up the next Cancel query.
    curl_multi_poll(multi.get(), nullptr, 0, kPollIntervalMs, nullptr);
  }

  FetchResult result;
  long responseCode = 0;
  curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &responseCode);
  result.ResponseCode = static_cast<int32_t>(responseCode);
  // The string belongs to the easy handle, so it is copied into the result while the handle
  // exists. It stays null when the server sent no type.
  const char* contentType = nullptr;
  if (curl_easy_getinfo(e, CURLINFO_CONTENT_TYPE, &contentType) == CURLE_OK && contentType)
    result.ContentType = contentType;
  // Reached after success, failure and cancelling alike, so the easy handle is detached before
  // either handle is cleaned up.
  curl_multi_remove_handle(multi.get(), e);

  if (cancelled) {
    result.Status = FetchStatus::Cancelled;
    result.Message = "Cancelled";
    return result;
  }
  // The flag goes first, because a refusal by OnWrite arrives as a plain write error.
  result.Status = transfer.tooLarge ? FetchStatus::TooLarge : StatusOf(code);
  // Redirects never lead to ftp, so an http(s) request stays http(s).
  if (result.Status == FetchStatus::Ok && LowerScheme(url) != "ftp" && responseCode >= 400)
    result.Status = FetchStatus::HttpError;
  // Only success hands over the body; partial data and the pages of HTTP errors are dropped with
  // `transfer`.
  if (result.Status == FetchStatus::Ok) {
    result.Body = std::move(transfer.body);
  } else if (result.Status == FetchStatus::HttpError) {
    result.Message = "The server answered " + std::to_string(responseCode);
  } else if (result.Status == FetchStatus::TooLarge) {
    result.Message = "The download is larger than " + std::to_string(options.MaxBytes) + " bytes";
  } else {
    result.Message = errorBuffer[0] ? std::string(errorBuffer) : curl_easy_strerror(code);
  }
  return result;
}

}  // namespace

FetchResult FetchUrl(std::string_view url, const FetchOptions& requested) {
  const FetchOptions options = EffectiveFetchOptions(requested);
  if (!IsFetchableUrl(url))
    return Fail(FetchStatus::UnsupportedProtocol, "Only http, https and ftp URLs are fetched");
  // Asked before Perform, so a call that is already cancelled opens no connection.
  if (options.Cancel && options.Cancel()) return Fail(FetchStatus::Cancelled, "Cancelled");
  return Perform(url, options, nullptr);
}

FetchResult PostUrl(std::string_view url, std::span<const uint8_t> body,
                    std::string_view contentType, const FetchOptions& requested) {
  FetchOptions options = EffectiveFetchOptions(requested);
  // Set after the limits are applied, so it overrides whatever the caller asked for.
  options.MaxRedirects = 0;
  const std::string scheme = LowerScheme(url);
  if (!IsFetchableUrl(url) || scheme == "ftp")
    return Fail(FetchStatus::UnsupportedProtocol, "Only http and https URLs take a POST");
  // A header line ends at the first line break, so a type cannot add headers of its own.
  std::string type(contentType.substr(0, contentType.find_first_of("\r\n")));
  if (options.Cancel && options.Cancel()) return Fail(FetchStatus::Cancelled, "Cancelled");
  const PostData post{body, std::move(type)};
  FetchResult result = Perform(url, options, &post);
  // Perform counts codes below 400 as Ok. With redirects off, a 302 would pass as success although
  // the POST was not carried out at the new address, so it becomes HttpError with an empty body.
  if (result.Ok() && result.ResponseCode >= 300 && result.ResponseCode < 400) {
    result.Status = FetchStatus::HttpError;
    result.Body.clear();
    result.Message = "The server answered " + std::to_string(result.ResponseCode);
  }
  return result;
}

}  // namespace qv::platform::net
