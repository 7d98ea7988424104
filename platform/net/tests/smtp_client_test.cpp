// The SMTP client: a message with attachments, copies and encoded headers received by a
// local sink, line breaks in headers refused, a host other than this machine refused
// without TLS, and the login masked in the session log.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "core/file_utils.h"
#include "platform/net/smtp_client.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::platform::net {
namespace {

int FreeSmtpPort() {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t n = sizeof a;
  getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
  const int port = ntohs(a.sin_port);
  close(s);
  return port;
}

std::string ReadSmtpFile(const core::String& file) {
  std::ifstream in(core::U8(file), std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A sink of python3-aiosmtpd on 127.0.0.1 that writes every message it gets (envelope and
// content) to a file, with an AUTH that takes any login; stopped when destroyed. With a
// certificate and key it offers STARTTLS and requires it.
class SmtpSink {
 public:
  SmtpSink(const test::TempDir& dir, int port, const std::string& certificate = {},
           const std::string& key = {})
      : out_(dir.File(u"received.txt")) {
    const core::String script = dir.File(u"sink.py");
    std::ofstream(core::U8(script))
        << "import sys, time, asyncio\n"
           "from aiosmtpd.controller import Controller\n"
           "from aiosmtpd.smtp import AuthResult\n"
           "class H:\n"
           "  async def handle_DATA(self, server, session, envelope):\n"
           "    with open(sys.argv[2], 'ab') as f:\n"
           "      f.write(('FROM ' + envelope.mail_from + '\\nRCPT ' + ','.join(envelope.rcpt_tos)"
           " + '\\n').encode())\n"
           "      f.write(envelope.original_content)\n"
           "    return '250 OK'\n"
           "def auth(server, session, envelope, mechanism, data):\n"
           "  return AuthResult(success=True)\n"
           "tls = None\n"
           "if len(sys.argv) > 5:\n"
           "  import ssl\n"
           "  tls = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)\n"
           "  tls.load_cert_chain(sys.argv[4], sys.argv[5])\n"
           "c = Controller(H(), hostname=sys.argv[3], port=int(sys.argv[1]), authenticator=auth,\n"
           "               auth_require_tls=tls is not None, tls_context=tls,\n"
           "               require_starttls=tls is not None)\n"
           "c.start()\n"
           "open(sys.argv[2] + '.ready', 'w').close()\n"
           "time.sleep(60)\n";
    pid_ = fork();
    if (pid_ == 0) {
      const std::string py = "/usr/bin/python3", s = core::U8(script), o = core::U8(out_);
      const std::string p = std::to_string(port);
      if (certificate.empty())
        execl(py.c_str(), py.c_str(), s.c_str(), p.c_str(), o.c_str(), "0.0.0.0", nullptr);
      else
        execl(py.c_str(), py.c_str(), s.c_str(), p.c_str(), o.c_str(), "127.0.0.1",
              certificate.c_str(), key.c_str(), nullptr);
      _exit(127);
    }
    // Python with the SMTP package can take seconds to start on a loaded machine; the
    // sink is given a minute, and a sink that died is not waited for.
    for (int i = 0; i < 1200 && !core::FileExists(out_ + u".ready"); ++i) {
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = -1;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  ~SmtpSink() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  bool Ready() const { return core::FileExists(out_ + u".ready"); }
  std::string Received() const { return ReadSmtpFile(out_); }

 private:
  core::String out_;
  pid_t pid_ = -1;
};

TEST(SmtpClientTest, LocalSinkReceivesTheMessage) {
  test::TempDir dir;
  if (!test::HasPythonModule("aiosmtpd")) QV_PEER_MISSING() << "python3-aiosmtpd is not installed";
  const int port = FreeSmtpPort();
  SmtpSink sink(dir, port);
  ASSERT_TRUE(sink.Ready());
  const core::String attachment = dir.Write(u"report-file.pdf", "%PDF-1.4 report bytes");
  SmtpMessage m;
  m.Host = u"127.0.0.1";
  m.Port = port;
  m.User = u"user@example.com";
  m.Password = u"s3cret-password";
  m.From = u"sender@example.com";
  m.FromName = u"J\u00F6rg Sender";
  m.To = u"a@example.com, b@example.com";
  m.Cc = u"c@example.com";
  m.Bcc = u"hidden@example.com";
  m.Subject = u"Monthly report \u20AC";
  m.Organization = u"QV";
  m.Text = u"Hello,\r\nthe report.";
  m.ConfirmReading = true;
  m.Attachments = {{attachment, u"Sales report.pdf"}};
  m.LogFile = dir.File(u"session.log");
  ASSERT_EQ(SendSmtpMail(m), u"");
  const std::string got = sink.Received();
  EXPECT_NE(got.find("FROM sender@example.com"), std::string::npos) << got;
  EXPECT_NE(got.find("RCPT a@example.com,b@example.com,c@example.com,hidden@example.com"),
            std::string::npos);
  EXPECT_EQ(got.find("Bcc"), std::string::npos);
  EXPECT_NE(got.find("Subject: =?UTF-8?B?"), std::string::npos);
  EXPECT_NE(got.find("From: =?UTF-8?B?"), std::string::npos);
  EXPECT_NE(got.find("Organization: QV"), std::string::npos);
  EXPECT_NE(got.find("Disposition-Notification-To: <sender@example.com>"), std::string::npos);
  EXPECT_NE(got.find("filename=\"Sales report.pdf\""), std::string::npos);
  EXPECT_NE(got.find("JVBERi0xLjQgcmVwb3J0IGJ5dGVz"), std::string::npos);  // the file, Base64
  const std::string log = ReadSmtpFile(m.LogFile);
  EXPECT_NE(log.find("AUTH"), std::string::npos) << log;
  EXPECT_EQ(log.find("s3cret-password"), std::string::npos) << log;
  EXPECT_EQ(log.find("czNjcmV0LXBhc3N3b3Jk"), std::string::npos) << log;  // its Base64
  EXPECT_EQ(log.find("dXNlckBleGFtcGxlLmNvbQ"), std::string::npos) << log;

  // Line breaks in a header are refused before anything is sent.
  for (core::String SmtpMessage::*field :
       {&SmtpMessage::To, &SmtpMessage::Subject, &SmtpMessage::FromName, &SmtpMessage::Cc}) {
    SmtpMessage bad = m;
    bad.*field += u"\r\nBcc: victim@example.com";
    EXPECT_NE(SendSmtpMail(bad).find(u"refused"), core::String::npos);
  }
  // A host that is not this machine only over TLS: the plain sink offers none.
  std::string address;
  if (test::RunProgram({"hostname", "-I"}, address) == 0 && !address.empty()) {
    address = address.substr(0, address.find_first_of(" \n"));
    SmtpMessage remote = m;
    remote.Host = core::U16(address);
    remote.LogFile.clear();
    const std::string before = sink.Received();
    const core::String result = SendSmtpMail(remote);
    EXPECT_NE(result, u"");
    EXPECT_EQ(sink.Received(), before);
  }
  EXPECT_TRUE(IsLoopbackHost(u"LOCALHOST"));
  EXPECT_FALSE(IsLoopbackHost(u"127.0.0.1.example.com"));
}

// STARTTLS to a sink that requires it, over a certificate for 127.0.0.1 made here: sent when
// that certificate is trusted, refused (nothing received) when it is not.
TEST(SmtpClientTest, StartTlsWithTheTrustedCertificate) {
  test::TempDir dir;
  if (!test::HasPythonModule("aiosmtpd")) QV_PEER_MISSING() << "python3-aiosmtpd is not installed";
  if (test::FindProgram("openssl").empty()) QV_PEER_MISSING() << "openssl is not installed";
  const std::string cert = core::U8(dir.File(u"sink.crt")), key = core::U8(dir.File(u"sink.key"));
  std::string out;
  ASSERT_EQ(test::RunProgram({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout",
                              key, "-out", cert, "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                              "subjectAltName=IP:127.0.0.1,DNS:localhost"},
                             out),
            0)
      << out;
  const int port = FreeSmtpPort();
  SmtpSink sink(dir, port, cert, key);
  ASSERT_TRUE(sink.Ready());
  const core::String attachment = dir.Write(u"figures.csv", "a;b\n1;2\n");
  SmtpMessage m;
  m.Host = u"127.0.0.1";
  m.Port = port;
  m.User = u"user";
  m.Password = u"pw";
  m.From = u"sender@example.com";
  m.To = u"to@example.com";
  m.Subject = u"Over TLS";
  m.Text = u"Encrypted.";
  m.Attachments = {{attachment, u"figures.csv"}};
  m.TimeoutSeconds = 20;
  // Not trusted: the certificate check fails and nothing arrives.
  EXPECT_NE(SendSmtpMail(m), u"");
  EXPECT_EQ(sink.Received(), "");
  m.TrustedCertificate = core::U16(cert);
  ASSERT_EQ(SendSmtpMail(m), u"");
  const std::string got = sink.Received();
  EXPECT_NE(got.find("RCPT to@example.com"), std::string::npos) << got;
  EXPECT_NE(got.find("Subject: Over TLS"), std::string::npos) << got;
  EXPECT_NE(got.find("filename=\"figures.csv\""), std::string::npos) << got;
}

}  // namespace
}  // namespace qv::platform::net
