// A local RFC 3161 time-stamp authority for signing tests: an HTTP server on 127.0.0.1 that
// answers each "application/timestamp-query" POST with the reply of `openssl ts -reply`,
// signed by a certificate made for it. Usable only when the openssl tool is installed.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "tests/support/http_test_server.h"
#include "tests/support/temp_dir.h"

namespace qv::test {

class TestTimeStampAuthority {
 public:
  // Makes the authority's key and certificate; Available() tells whether that worked.
  TestTimeStampAuthority();
  bool Available() const { return available_; }
  // The address to post queries to.
  std::string Url() const { return server_->Url("/tsa"); }
  // The authority's certificate (PEM), for `openssl ts -verify -CAfile`.
  std::string CertificatePath() const;
  // How many queries were answered.
  int Answered() const { return answered_; }

 private:
  TempDir dir_;
  bool available_ = false;
  std::atomic<int> answered_{0};
  std::unique_ptr<HttpTestServer> server_;
};

}  // namespace qv::test
