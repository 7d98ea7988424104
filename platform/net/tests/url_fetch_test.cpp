/*
 * Runs FetchUrl and PostUrl against a local HTTP server and checks status, body, type and response
 * code. Route picks the server's behaviour by the request's target, so each test chooses a normal,
 * slow, oversized or redirecting answer through its URL. Limits are lowered per call through
 * FetchOptions, which keeps the tests short. The last test needs no server: it covers refused
 * schemes and how EffectiveFetchOptions bounds the limits.
 */
#include "platform/net/url_fetch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

#include "tests/support/http_test_server.h"

namespace qv::platform::net {
namespace {

using Clock = std::chrono::steady_clock;
using test::HttpTestServer;

// Routes of the local server that the tests below fetch.
void Route(const HttpTestServer::Request& req, HttpTestServer::Connection& c) {
  const std::string& t = req.Target;
  if (t == "/hello") {
    c.Send(HttpTestServer::Response(200, "image/png", "PNGDATA"));
  } else if (t == "/agent") {
    c.Send(HttpTestServer::Response(200, "text/plain", req.Header("User-Agent")));
  } else if (t == "/echo") {
    // Type, method and body all come back in one reply, so a single POST shows what was really
    // sent.
    c.Send(HttpTestServer::Response(200, req.Header("Content-Type"), req.Method + " " + req.Body));
  } else if (t == "/redirect") {
    c.Send(HttpTestServer::Response(302, "", "", "Location: /hello\r\n"));
  } else if (t == "/loop") {
    c.Send(HttpTestServer::Response(302, "", "", "Location: /loop\r\n"));
  } else if (t == "/to-file") {
    // Points at a local file, which a fetch must not open on a server's word.
    c.Send(HttpTestServer::Response(302, "", "", "Location: file:///etc/passwd\r\n"));
  } else if (t == "/slow") {
    // Headers at once, then one byte every 50 ms for up to 10 s.
    c.Send("HTTP/1.1 200 OK\r\nContent-Length: 200\r\nConnection: close\r\n\r\n");
    for (int i = 0; i < 200 && c.Sleep(50) && c.Send("x");) ++i;
  } else if (t == "/huge") {
    // No length announced: the cap has to stop the stream itself.
    c.Send("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
    const std::string chunk(64 * 1024, 'z');
    // Up to 1024 chunks of 64 KiB, 64 MiB in all, far over the cap of the test; the loop ends
    // early once the client hangs up and Send fails.
    for (int i = 0; i < 1024 && c.Send(chunk); ++i) {
    }
  } else if (t == "/huge-announced") {
    // No body follows, so TooLarge can only come from the announced length.
    c.Send("HTTP/1.1 200 OK\r\nContent-Length: 1000000000\r\nConnection: close\r\n\r\n");
  } else {
    c.Send(HttpTestServer::Response(404, "text/html", "<html>missing</html>"));
  }
}

// googletest builds a new fixture for each test, so each one gets its own server.
class UrlFetch : public ::testing::Test {
 protected:
  HttpTestServer server_{Route};
};

TEST_F(UrlFetch, DownloadsBodyWithContentTypeAndUserAgent) {
  FetchResult r = FetchUrl(server_.Url("/hello"));
  ASSERT_EQ(r.Status, FetchStatus::Ok) << r.Message;
  EXPECT_EQ(std::string(r.Body.begin(), r.Body.end()), "PNGDATA");
  EXPECT_EQ(r.ContentType, "image/png");
  EXPECT_EQ(r.ResponseCode, 200);

  r = FetchUrl(server_.Url("/agent"));
  EXPECT_EQ(std::string(r.Body.begin(), r.Body.end()), DefaultUserAgent());
  FetchOptions o;
  o.UserAgent = "QV Office Test";
  r = FetchUrl(server_.Url("/agent"), o);
  EXPECT_EQ(std::string(r.Body.begin(), r.Body.end()), "QV Office Test");
}

TEST_F(UrlFetch, PostSendsTheBodyWithItsTypeAndFollowsNoRedirect) {
  const std::string text(100'000, 'q');
  const std::vector<uint8_t> body(text.begin(), text.end());
  FetchResult r = PostUrl(server_.Url("/echo"), body, "application/timestamp-query");
  ASSERT_TRUE(r.Ok()) << r.Message;
  EXPECT_EQ(r.ContentType, "application/timestamp-query");
  EXPECT_EQ(std::string(r.Body.begin(), r.Body.end()), "POST " + text);
  // A type cannot smuggle in a header line of its own.
  r = PostUrl(server_.Url("/echo"), body, "text/plain\r\nX-Injected: 1");
  ASSERT_TRUE(r.Ok()) << r.Message;
  // The type is cut at the line break, so the rest never reaches the server as a header.
  EXPECT_EQ(r.ContentType, "text/plain");
  r = PostUrl(server_.Url("/redirect"), body, "text/plain");
  // The POST is not repeated at the redirect's target; the 302 itself is reported as an error.
  EXPECT_EQ(r.Status, FetchStatus::HttpError);
  EXPECT_EQ(r.ResponseCode, 302);
  // FTP is accepted by IsFetchableUrl but not for a POST.
  EXPECT_EQ(PostUrl("ftp://127.0.0.1/x", body, "text/plain").Status,
            FetchStatus::UnsupportedProtocol);
}

TEST_F(UrlFetch, SlowServerHitsTheTotalTimeOut) {
  FetchOptions o;
  // Far below the 10 seconds that "/slow" takes. Bytes do keep arriving, so only a limit on the
  // whole transfer can end it, and those already received are dropped.
  o.TotalTimeoutMs = 300;
  const auto start = Clock::now();
  const FetchResult r = FetchUrl(server_.Url("/slow"), o);
  EXPECT_EQ(r.Status, FetchStatus::TimedOut);
  EXPECT_TRUE(r.Body.empty());
  // Generous for a loaded machine, yet still under the full length of the stream.
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
}

TEST_F(UrlFetch, ByteCapStopsStreamsAndAnnouncedSizes) {
  FetchOptions o;
  // 1 MiB, which 16 chunks of "/huge" fill exactly; the next byte is over the cap.
  o.MaxBytes = 1 << 20;
  FetchResult r = FetchUrl(server_.Url("/huge"), o);
  EXPECT_EQ(r.Status, FetchStatus::TooLarge);
  EXPECT_TRUE(r.Body.empty());
  r = FetchUrl(server_.Url("/huge-announced"), o);
  EXPECT_EQ(r.Status, FetchStatus::TooLarge);
  o.MaxBytes = 7;  // exactly the body's size is allowed
  EXPECT_EQ(FetchUrl(server_.Url("/hello"), o).Status, FetchStatus::Ok);
  // One byte less than the 7 of "PNGDATA", so the cap is inclusive.
  o.MaxBytes = 6;
  EXPECT_EQ(FetchUrl(server_.Url("/hello"), o).Status, FetchStatus::TooLarge);
}

TEST_F(UrlFetch, RedirectsAreFollowedWithinTheLimitAndOnlyToHttp) {
  FetchResult r = FetchUrl(server_.Url("/redirect"));
  ASSERT_EQ(r.Status, FetchStatus::Ok) << r.Message;
  EXPECT_EQ(std::string(r.Body.begin(), r.Body.end()), "PNGDATA");

  FetchOptions none;
  // Zero really means no redirects, while a negative value stands for the maximum, as the limits
  // test below shows.
  none.MaxRedirects = 0;
  r = FetchUrl(server_.Url("/redirect"), none);
  EXPECT_EQ(r.ResponseCode, 302);  // not followed; the empty redirect body is the answer
  EXPECT_TRUE(r.Body.empty());

  EXPECT_EQ(FetchUrl(server_.Url("/loop")).Status, FetchStatus::TooManyRedirects);
  // The target's scheme is checked again on a redirect, with the same status as for a file URL
  // given directly.
  EXPECT_EQ(FetchUrl(server_.Url("/to-file")).Status, FetchStatus::UnsupportedProtocol);
}

TEST_F(UrlFetch, ErrorStatusesGiveNoBody) {
  const FetchResult r = FetchUrl(server_.Url("/missing"));
  EXPECT_EQ(r.Status, FetchStatus::HttpError);
  EXPECT_EQ(r.ResponseCode, 404);
  EXPECT_TRUE(r.Body.empty());
  EXPECT_FALSE(r.Message.empty());
}

TEST_F(UrlFetch, CancelStopsBeforeAndDuringTheTransfer) {
  FetchOptions o;
  std::atomic<int> asked = 0;
  // True from the first call on, so the count of 1 below also proves that nothing asks again after
  // a cancel.
  o.Cancel = [&] { return ++asked > 0; };
  EXPECT_EQ(FetchUrl(server_.Url("/hello"), o).Status, FetchStatus::Cancelled);
  EXPECT_EQ(asked, 1);  // asked once, before connecting

  const auto start = Clock::now();
  // The first calls return false, which lets the transfer start; after 200 ms the answer turns
  // true while "/slow" is still sending. The lambda holds start by reference, so start has to
  // outlive the fetch.
  o.Cancel = [&] { return Clock::now() - start > std::chrono::milliseconds(200); };
  const FetchResult r = FetchUrl(server_.Url("/slow"), o);
  EXPECT_EQ(r.Status, FetchStatus::Cancelled);
  EXPECT_TRUE(r.Body.empty());
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(3));
}

TEST(UrlFetchLimits, OnlyHttpHttpsAndFtpAndLimitsNeverLifted) {
  // "http:relative" has an allowed scheme but no host part, and is refused like a path or an empty
  // text.
  for (const char* url : {"file:///etc/passwd", "gopher://h/", "dict://h/", "scp://h/x",
                          "http:relative", "/etc/passwd", ""})
    EXPECT_EQ(FetchUrl(url).Status, FetchStatus::UnsupportedProtocol) << url;
  EXPECT_TRUE(IsFetchableUrl("HTTPS://h/a"));
  EXPECT_TRUE(IsFetchableUrl("ftp://h/a"));

  // Zero or negative limits turn into the maximum, never into "no limit".
  FetchOptions o;
  o.ConnectTimeoutMs = 0;
  o.TotalTimeoutMs = -1;
  o.MaxBytes = 0;
  o.MaxRedirects = -1;
  FetchOptions e = EffectiveFetchOptions(o);
  EXPECT_EQ(e.ConnectTimeoutMs, kMaxConnectTimeoutMs);
  EXPECT_EQ(e.TotalTimeoutMs, kMaxTotalTimeoutMs);
  EXPECT_EQ(e.MaxBytes, kMaxFetchBytes);
  EXPECT_EQ(e.MaxRedirects, kMaxRedirects);
  o.ConnectTimeoutMs = 1'000'000'000;
  o.TotalTimeoutMs = 1'000'000'000;
  // The int64_t is needed because shifting a plain int by 40 bits is undefined.
  o.MaxBytes = int64_t{1} << 40;
  o.MaxRedirects = 1000;
  e = EffectiveFetchOptions(o);
  EXPECT_EQ(e.ConnectTimeoutMs, kMaxConnectTimeoutMs);
  EXPECT_EQ(e.TotalTimeoutMs, kMaxTotalTimeoutMs);
  EXPECT_EQ(e.MaxBytes, kMaxFetchBytes);
  EXPECT_EQ(e.MaxRedirects, kMaxRedirects);
  // Values within the range are kept, including 0 redirects, which unlike a 0 time-out or size is
  // a meaningful choice.
  o.ConnectTimeoutMs = 500;
  o.MaxBytes = 10;
  o.MaxRedirects = 0;
  e = EffectiveFetchOptions(o);
  EXPECT_EQ(e.ConnectTimeoutMs, 500);
  EXPECT_EQ(e.MaxBytes, 10);
  EXPECT_EQ(e.MaxRedirects, 0);
  EXPECT_EQ(e.UserAgent, DefaultUserAgent());
}

}  // namespace
}  // namespace qv::platform::net
