// The test HTTP server: POSIX sockets, one thread per connection.
#include "tests/support/http_test_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <stdexcept>

namespace qv::test {
namespace {

// Serves HTTP for tests: an accept thread polls the listening socket and starts one thread per
// connection, which reads a single request, passes it to the test's handler and closes the socket.
// The stopping flag is shared by all these threads; they look at it between short waits, so the
// destructor can join them. The mutex guards the list of connection threads, which the accept
// thread fills and the destructor empties of running threads.
char Lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

const char* Reason(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 301:
      return "Moved Permanently";
    case 302:
      return "Found";
    case 404:
      return "Not Found";
    case 500:
      return "Internal Server Error";
    default:
      return "Status";
  }
}

}  // namespace

// Walks the lines and returns the first match, so a repeated header gives its first value. Spaces
// after the colon are dropped: "content-length:  12" asked for as "Content-Length" gives "12".
std::string HttpTestServer::Request::Header(std::string_view name) const {
  size_t start = 0;
  while (start < Headers.size()) {
    size_t end = Headers.find("\r\n", start);
    // The last line may lack its CR LF, since Serve cuts the block at the blank line; it then runs
    // to the end.
    if (end == std::string::npos) end = Headers.size();
    const std::string_view line(Headers.data() + start, end - start);
    const size_t colon = line.find(':');
    if (colon != std::string_view::npos && EqualsNoCase(line.substr(0, colon), name)) {
      std::string_view value = line.substr(colon + 1);
      while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
      return std::string(value);
    }
    start = end + 2;
  }
  return {};
}

bool HttpTestServer::Connection::Send(std::string_view bytes) {
  while (!bytes.empty()) {
    if (stopping_.load()) return false;
    // send may take part of the bytes, hence the loop. MSG_NOSIGNAL turns a closed peer into an
    // error return; otherwise SIGPIPE would end the test process.
    const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

bool HttpTestServer::Connection::Sleep(int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    if (stopping_.load()) return false;
    // Short slices keep a long wait from holding up the destructor.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return !stopping_.load();
}

HttpTestServer::HttpTestServer(Handler handler) : handler_(std::move(handler)) {
  listenFd_ = ::socket(AF_INET, SOCK_STREAM, 0);
  if (listenFd_ < 0) throw std::runtime_error("socket failed");
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system choose a free one; getsockname then writes it into the same structure.
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(listenFd_, 16) != 0 ||
      ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    ::close(listenFd_);
    throw std::runtime_error("cannot listen on 127.0.0.1");
  }
  port_ = ntohs(addr.sin_port);
  // Started last, because AcceptLoop uses the socket and the members that are set up by now.
  acceptThread_ = std::thread([this] { AcceptLoop(); });
}

HttpTestServer::~HttpTestServer() {
  stopping_ = true;
  // Once the accept thread has ended, no connection can be added, so the joins below reach all of
  // them. Serve does not take the mutex, so joining under it does not block a connection thread.
  acceptThread_.join();
  ::close(listenFd_);
  std::lock_guard lock(mutex_);
  for (auto& t : connections_) t.join();
}

std::string HttpTestServer::Url(std::string_view path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

std::string HttpTestServer::Response(int status, std::string_view contentType,
                                     std::string_view body, std::string_view extraHeaders) {
  std::string r = "HTTP/1.1 " + std::to_string(status) + " " + Reason(status) + "\r\n";
  if (!contentType.empty()) r += "Content-Type: " + std::string(contentType) + "\r\n";
  r += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  r += "Connection: close\r\n";
  r += extraHeaders;
  r += "\r\n";
  r += body;
  return r;
}

void HttpTestServer::AcceptLoop() {
  while (!stopping_.load()) {
    pollfd p{listenFd_, POLLIN, 0};
    // The 20 ms limit brings the loop back to the stopping flag when no client comes.
    if (::poll(&p, 1, 20) <= 0) continue;
    const int fd = ::accept(listenFd_, nullptr, nullptr);
    if (fd < 0) continue;
    std::lock_guard lock(mutex_);
    connections_.emplace_back([this, fd] { Serve(fd); });
  }
}

void HttpTestServer::Serve(int fd) {
  std::string data;
  char buf[4096];
  size_t headerEnd = std::string::npos;
  while (headerEnd == std::string::npos && !stopping_.load() && data.size() < 65536) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 20) <= 0) continue;
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) break;
    data.append(buf, static_cast<size_t>(n));
    headerEnd = data.find("\r\n\r\n");
  }
  if (headerEnd != std::string::npos) {
    Request request;
    const size_t lineEnd = data.find("\r\n");
    const std::string line = data.substr(0, lineEnd);
    const size_t s1 = line.find(' ');
    const size_t s2 = line.find(' ', s1 + 1);
    if (s1 != std::string::npos && s2 != std::string::npos) {
      request.Method = line.substr(0, s1);
      request.Target = line.substr(s1 + 1, s2 - s1 - 1);
      request.Headers = data.substr(lineEnd + 2, headerEnd - lineEnd - 2);
      // A missing or non-numeric length parses as 0 and gives an empty body.
      const size_t length = std::min<size_t>(
          std::strtoul(request.Header("Content-Length").c_str(), nullptr, 10), size_t{1} << 20);
      // The read that completed the headers may have brought the start of the body along; the loop
      // fetches just the rest.
      request.Body = data.substr(headerEnd + 4);
      while (request.Body.size() < length && !stopping_.load()) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        request.Body.append(buf, static_cast<size_t>(n));
      }
      if (request.Body.size() > length) request.Body.resize(length);
      Connection connection(fd, stopping_);
      handler_(request, connection);
    }
  }
  ::shutdown(fd, SHUT_RDWR);
  ::close(fd);
}

}  // namespace qv::test
