// A small HTTP/1.1 server on 127.0.0.1 for tests that fetch over the network: each
// connection runs the test's handler on a thread of its own.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace qv::test {

class HttpTestServer {
 public:
  struct Request {
    std::string Method;
    std::string Target;   // "/path?query" as sent
    std::string Headers;  // the header lines as sent, CR LF separated
    std::string Body;     // the Content-Length bytes that followed the headers (up to 1 MB)
    // The value of a header (name compared without case); empty when absent.
    std::string Header(std::string_view name) const;
  };

  // The handler's side of one connection.
  class Connection {
   public:
    Connection(int fd, const std::atomic<bool>& stopping) : fd_(fd), stopping_(stopping) {}
    // Sends bytes; false once the client has gone or the server is stopping.
    bool Send(std::string_view bytes);
    // Waits up to `ms` milliseconds; false when the server began stopping meanwhile.
    bool Sleep(int ms);
    bool Stopping() const { return stopping_.load(); }

   private:
    int fd_;
    const std::atomic<bool>& stopping_;
  };

  using Handler = std::function<void(const Request&, Connection&)>;

  // Listens on an ephemeral port of 127.0.0.1; throws std::runtime_error when it cannot.
  explicit HttpTestServer(Handler handler);
  // Stops accepting, tells handlers to stop and waits for every connection thread.
  ~HttpTestServer();
  HttpTestServer(const HttpTestServer&) = delete;
  HttpTestServer& operator=(const HttpTestServer&) = delete;

  int Port() const { return port_; }
  // "http://127.0.0.1:<port>" + path.
  std::string Url(std::string_view path) const;

  // A complete response with Content-Length and "Connection: close"; `extraHeaders` are
  // whole lines each ending in CR LF.
  static std::string Response(int status, std::string_view contentType, std::string_view body,
                              std::string_view extraHeaders = {});

 private:
  void AcceptLoop();
  void Serve(int fd);

  Handler handler_;
  int listenFd_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread acceptThread_;
  std::mutex mutex_;
  std::vector<std::thread> connections_;
};

}  // namespace qv::test
