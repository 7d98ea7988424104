// Downloading a URL into memory (libcurl) with limits that are always in force:
// connect and total time-outs, a byte cap, a bounded number of redirects and only the
// HTTP, HTTPS and FTP protocols.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qv::platform::net {

// Ceilings of the limits; a caller may ask for less, never for more or for none.
inline constexpr int32_t kMaxConnectTimeoutMs = 15'000;
inline constexpr int32_t kMaxTotalTimeoutMs = 60'000;
inline constexpr int64_t kMaxFetchBytes = int64_t{128} << 20;
inline constexpr int32_t kMaxRedirects = 5;

struct FetchOptions {
  // A value of 0 or less, or one above its ceiling, means the ceiling.
  int32_t ConnectTimeoutMs = kMaxConnectTimeoutMs;
  int32_t TotalTimeoutMs = kMaxTotalTimeoutMs;
  int64_t MaxBytes = kMaxFetchBytes;
  // 0 follows no redirect; a negative value or one above the ceiling means the ceiling.
  int32_t MaxRedirects = kMaxRedirects;
  // Empty: DefaultUserAgent().
  std::string UserAgent;
  // Asked before the transfer and about every 100 ms during it; true stops it.
  std::function<bool()> Cancel;
};

// The options with every limit brought within its ceiling, as FetchUrl applies them.
FetchOptions EffectiveFetchOptions(const FetchOptions& options);

enum class FetchStatus {
  Ok,
  HttpError,            // the server answered with a status of 400 or above
  TimedOut,             // connecting or the whole transfer took too long
  TooLarge,             // the body would pass MaxBytes
  Cancelled,            // the cancel query answered true
  TooManyRedirects,     // more redirects than MaxRedirects
  UnsupportedProtocol,  // not http, https or ftp (also as the target of a redirect)
  Failed                // anything else: name resolution, connection, TLS, bad URL
};

struct FetchResult {
  FetchStatus Status = FetchStatus::Failed;
  int32_t ResponseCode = 0;   // the last HTTP or FTP response code; 0 when none came
  std::vector<uint8_t> Body;  // the data of a successful fetch; empty otherwise
  std::string ContentType;    // as the server sent it; empty when it sent none
  std::string Message;        // what went wrong, for failures

  bool Ok() const { return Status == FetchStatus::Ok; }
};

// Downloads `url` into memory. Never throws for network or server faults: they come back
// as the status. Safe to call from several threads at once.
FetchResult FetchUrl(std::string_view url, const FetchOptions& options = {});

// Sends `body` to an http or https `url` as a POST with the given Content-Type and takes the
// answer into memory, under the same limits as FetchUrl (a redirect is not followed, since
// the body would not be sent again). Never throws for network or server faults.
FetchResult PostUrl(std::string_view url, std::span<const uint8_t> body,
                    std::string_view contentType, const FetchOptions& options = {});

// True for URLs whose scheme FetchUrl serves (http, https, ftp; any case).
bool IsFetchableUrl(std::string_view url);

// The user agent of fetches that name none: the application's title, which the program's
// entry sets here; "QV Office" until then.
std::string DefaultUserAgent();
void SetDefaultUserAgent(std::string agent);

}  // namespace qv::platform::net
