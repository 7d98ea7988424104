// The test authority: `openssl req` makes its certificate (extended key usage time stamping,
// critical, as RFC 3161 asks), `openssl ts -reply` answers each query.
#include "tests/support/test_time_stamp_authority.h"

#include <mutex>

#include "tests/support/run_program.h"

namespace qv::test {

// Every early return leaves available_ false and server_ null, so Url(), which goes through
// server_, may be called only when Available() is true.
TestTimeStampAuthority::TestTimeStampAuthority() {
  const std::string dir = core::U8(dir_.Path());
  if (FindProgram("openssl").empty()) return;
  std::string out;
  // -nodes leaves the key unencrypted, so the later reply runs can sign without asking for a
  // passphrase.
  if (RunProgram(
          {"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-sha256", "-days", "2",
           "-subj", "/O=QV Office/CN=Test Time-Stamp Authority", "-keyout", dir + "/tsa.key",
           "-out", dir + "/tsa.crt", "-addext", "extendedKeyUsage=critical,timeStamping", "-addext",
           "keyUsage=critical,digitalSignature"},
          out) != 0)
    return;
  // openssl reads this file for a token's serial number and writes the advanced number back.
  dir_.Write(u"serial", "01\n");
  dir_.Write(u"tsa.cnf",
             "[ tsa ]\ndefault_tsa = tsa_config\n[ tsa_config ]\n"
             "serial = " +
                 dir +
                 "/serial\n"
                 "signer_cert = " +
                 dir +
                 "/tsa.crt\n"
                 "certs = " +
                 dir +
                 "/tsa.crt\n"
                 "signer_key = " +
                 dir +
                 "/tsa.key\n"
                 "signer_digest = sha256\ndefault_policy = 1.2.3.4.1\ndigests = sha256, sha1\n"
                 "accuracy = secs:1\nordering = no\ntsa_name = no\ness_cert_id_chain = no\n"
                 "ess_cert_id_alg = sha256\n");
  // The handler copies dir, a local of this constructor, and reaches dir_ and answered_ through
  // this. server_ is declared after both, so it is destroyed before them.
  server_ = std::make_unique<HttpTestServer>(
      [this, dir](const HttpTestServer::Request& request, HttpTestServer::Connection& c) {
        if (request.Method != "POST" ||
            request.Header("Content-Type") != "application/timestamp-query") {
          c.Send(HttpTestServer::Response(400, "text/plain", "not a time-stamp query"));
          return;
        }
        // One openssl run at a time: they share the serial file.
        static std::mutex serialLock;
        std::lock_guard lock(serialLock);
        // Numbers the files from the replies so far: the first query uses query0 and reply0. A
        // failed run leaves the count, so the next query takes the same number.
        const std::string n = std::to_string(answered_.load());
        const std::string query = core::U8(dir_.Write(core::U16("query" + n), request.Body));
        const std::string reply = dir + "/reply" + n;
        std::string log;
        if (RunProgram({"openssl", "ts", "-reply", "-config", dir + "/tsa.cnf", "-queryfile", query,
                        "-out", reply},
                       log) != 0) {
          c.Send(HttpTestServer::Response(500, "text/plain", log));
          return;
        }
        // Counted before sending, so a client that holds its reply already finds it in Answered().
        ++answered_;
        c.Send(HttpTestServer::Response(200, "application/timestamp-reply",
                                        ReadFile(core::U16(reply))));
      });
  available_ = true;
}

std::string TestTimeStampAuthority::CertificatePath() const {
  return core::U8(dir_.Path()) + "/tsa.crt";
}

}  // namespace qv::test
