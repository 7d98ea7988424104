// The SMTP client over libcurl.
#include "platform/net/smtp_client.h"

#include <curl/curl.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <memory>
#include <mutex>

#include "core/base64.h"

namespace qv::platform::net {

namespace {

// curl_global_init has to run once per process before other libcurl use. call_once also makes a
// second thread that sends its first mail at the same moment wait until the first has finished it.
void EnsureSmtpCurlInitialized() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The three deleters let unique_ptr release libcurl's C objects on each way out of SendSmtpMail,
// the early return for an unreadable attachment included.
struct SmtpEasyDeleter {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct SmtpSlistDeleter {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
struct SmtpMimeDeleter {
  void operator()(curl_mime* m) const { curl_mime_free(m); }
};

bool HasLineBreak(const String& text) {
  return text.find_first_of(u"\r\n") != String::npos;
}

bool IsAscii(const std::string& text) {
  for (unsigned char c : text)
    if (c >= 128) return false;
  return true;
}

// RFC 2047 encoded words (UTF-8, Base64) for a header text that is not ASCII, cut at
// character boundaries so each word stays within the line limit.
std::string EncodedWords(const String& text) {
  // Pure ASCII text goes out unchanged whatever its length; one character beyond ASCII turns the
  // whole text into encoded words.
  const std::string utf8 = core::U8(text);
  if (IsAscii(utf8)) return utf8;
  std::string out;
  size_t start = 0;
  while (start < utf8.size()) {
    // 45 bytes give 60 Base64 characters, and the 12 around them make 72, under the limit of 75
    // for a word. When the cut falls on a UTF-8 continuation byte, it moves back: a three-byte
    // character at bytes 44 to 46 moves the end from 45 to 44 and opens the next word whole.
    size_t end = std::min(utf8.size(), start + 45);
    while (end < utf8.size() && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) --end;
    // Mail readers drop the space between two adjacent encoded words, so it adds none to the
    // decoded text.
    if (!out.empty()) out += ' ';
    out +=
        "=?UTF-8?B?" + core::Base64Encode(std::string_view(utf8).substr(start, end - start)) + "?=";
    start = end;
  }
  return out;
}

// Cuts at each comma or semicolon and drops blank entries: "a@x; ,b@y" gives two addresses. A list
// with nothing but separators and blanks gives none, which SendSmtpMail relies on to detect a
// missing recipient.
std::vector<std::string> SplitAddresses(const String& list) {
  std::vector<std::string> out;
  String current;
  auto flush = [&] {
    const String trimmed = core::Trim(current);
    if (!trimmed.empty()) out.push_back(core::U8(trimmed));
    current.clear();
  };
  for (char16_t c : list) {
    if (c == u',' || c == u';')
      flush();
    else
      current.push_back(c);
  }
  // The last address has no separator after it, so it is added here.
  flush();
  return out;
}

// SMTP commands take the address in angle brackets. One that already starts with "<" is kept as it
// is, and an empty one becomes "<>".
std::string AngleAddress(const std::string& address) {
  if (!address.empty() && address.front() == '<') return address;
  return "<" + address + ">";
}

std::string DateHeader() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  // UTC matches the fixed "+0000" below. The day and month names come from the tables because the
  // header needs the English ones under any locale.
  gmtime_r(&now, &utc);
  static const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  char text[64];
  std::snprintf(text, sizeof text, "Date: %s, %02d %s %04d %02d:%02d:%02d +0000",
                kDays[utc.tm_wday], utc.tm_mday, kMonths[utc.tm_mon], utc.tm_year + 1900,
                utc.tm_hour, utc.tm_min, utc.tm_sec);
  return text;
}

// The session log: commands and replies, the login exchange masked.
struct SmtpLog {
  std::ofstream File;
  // Set by a 334 reply and cleared by the next outgoing command, which is then logged as asterisks
  // only.
  bool MaskNext = false;
};

// libcurl's debug callback; user is the SmtpLog set as CURLOPT_DEBUGDATA. It has to return 0, also
// when the log could not be opened, so a missing log doesn't stop the mail. Kinds without a case,
// such as raw TLS data, are not logged.
int OnSmtpDebug(CURL*, curl_infotype type, char* data, size_t size, void* user) {
  auto* log = static_cast<SmtpLog*>(user);
  if (!log->File.is_open()) return 0;
  // The data is not null-terminated, so the string is built from the given size.
  std::string text(data, size);
  switch (type) {
    case CURLINFO_TEXT:
      log->File << "* " << text;
      break;
    case CURLINFO_HEADER_IN:
      log->File << "< " << text;
      // A 334 reply asks for a part of the login: what follows is a secret.
      log->MaskNext = text.rfind("334", 0) == 0;
      break;
    case CURLINFO_HEADER_OUT:
      if (text.rfind("AUTH ", 0) == 0) {
        // The search starts after "AUTH ", so it finds the space behind the mechanism. "AUTH PLAIN
        // abc" is cut at 10 and logged as "AUTH PLAIN ********"; "AUTH LOGIN" has no second space
        // and is cut at its line end instead.
        const size_t second = text.find(' ', 5);
        text = (second == std::string::npos ? text.substr(0, text.find_first_of("\r\n"))
                                            : text.substr(0, second)) +
               " ********\r\n";
      } else if (log->MaskNext) {
        text = "********\r\n";
      }
      // One 334 masks one answer. A login that asks for user and password in turn sends a 334 for
      // each, which sets the flag again.
      log->MaskNext = false;
      log->File << "> " << text;
      break;
    case CURLINFO_DATA_OUT:
      // Only the size is logged, which keeps the message text and attachments out of the file.
      log->File << "> [" << size << " bytes of the message]\n";
      break;
    default:
      break;
  }
  return 0;
}

}  // namespace

bool IsLoopbackHost(const String& host) {
  const String h = core::AsciiLower(core::Trim(host));
  return h == u"127.0.0.1" || h == u"::1" || h == u"[::1]" || h == u"localhost";
}

String SendSmtpMail(const SmtpMessage& m) {
  // A line break in one of these could end its header line and start another, such as an extra
  // Bcc. The check runs before libcurl is touched. Text is left out, since line breaks belong in a
  // body.
  for (const String* field :
       {&m.From, &m.FromName, &m.To, &m.Cc, &m.Bcc, &m.Subject, &m.Organization, &m.Host, &m.User})
    if (HasLineBreak(*field))
      return u"The message was refused: an address, the subject or a name holds a line break";
  for (const SmtpAttachment& a : m.Attachments)
    if (HasLineBreak(a.DisplayName))
      return u"The message was refused: an attachment's name holds a line break";
  if (core::Trim(m.Host).empty()) return u"No SMTP server is set";
  // The envelope recipients: To, then Cc, then Bcc, duplicates kept. Blind copies appear only here
  // and get no header line below, which is what hides them from the other readers.
  const std::vector<std::string> recipients = [&] {
    std::vector<std::string> all = SplitAddresses(m.To);
    for (const String* list : {&m.Cc, &m.Bcc})
      for (std::string& a : SplitAddresses(*list)) all.push_back(std::move(a));
    return all;
  }();
  if (recipients.empty()) return u"The message has no recipient";

  EnsureSmtpCurlInitialized();
  std::unique_ptr<CURL, SmtpEasyDeleter> curl(curl_easy_init());
  if (!curl) return u"The mail could not be sent: libcurl did not start";
  CURL* c = curl.get();
  const bool loopback = IsLoopbackHost(m.Host);
  std::string host = core::U8(core::Trim(m.Host));
  if (host.find(':') != std::string::npos && host.front() != '[') host = "[" + host + "]";
  // With smtps TLS starts with the connection; with smtp the session starts in plain text and
  // CURLOPT_USE_SSL below decides about STARTTLS.
  const std::string url =
      (m.Port == 465 ? "smtps://" : "smtp://") + host + ":" + std::to_string(m.Port);
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  // TLS for every host but this machine: required, with the certificate and the host name
  // verified; to the loopback host STARTTLS is used when offered.
  curl_easy_setopt(c, CURLOPT_USE_SSL,
                   static_cast<long>(loopback ? CURLUSESSL_TRY : CURLUSESSL_ALL));
  // Both checks also hold for the loopback host: if its server offers STARTTLS with an untrusted
  // certificate, the send fails. The value 2 demands that the certificate carries the host's name.
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  const std::string trusted = core::U8(m.TrustedCertificate);
  if (!trusted.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, trusted.c_str());
  const std::string user = core::U8(m.User), password = core::U8(m.Password);
  // Without a user no credentials are set, even if a password is given.
  if (!user.empty()) {
    curl_easy_setopt(c, CURLOPT_USERNAME, user.c_str());
    curl_easy_setopt(c, CURLOPT_PASSWORD, password.c_str());
  }
  const std::string from = AngleAddress(core::U8(core::Trim(m.From)));
  curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.c_str());
  curl_slist* rcpt = nullptr;
  // curl_slist_append copies the text, so the temporary string may go at once. Appending to null
  // starts a new list.
  for (const std::string& r : recipients) rcpt = curl_slist_append(rcpt, AngleAddress(r).c_str());
  std::unique_ptr<curl_slist, SmtpSlistDeleter> rcptList(rcpt);
  // Unlike string options, lists and the MIME tree are not copied by libcurl; their owners have to
  // live until curl_easy_perform returns.
  curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt);

  std::vector<std::string> lines = {DateHeader()};
  const std::string fromName = EncodedWords(core::Trim(m.FromName));
  lines.push_back("From: " + (fromName.empty() ? from : fromName + " " + from));
  if (!core::Trim(m.To).empty()) lines.push_back("To: " + core::U8(core::Trim(m.To)));
  if (!core::Trim(m.Cc).empty()) lines.push_back("Cc: " + core::U8(core::Trim(m.Cc)));
  lines.push_back("Subject: " + EncodedWords(m.Subject));
  if (!core::Trim(m.Organization).empty())
    lines.push_back("Organization: " + EncodedWords(m.Organization));
  if (m.ConfirmReading) lines.push_back("Disposition-Notification-To: " + from);
  curl_slist* headers = nullptr;
  for (const std::string& h : lines) headers = curl_slist_append(headers, h.c_str());
  std::unique_ptr<curl_slist, SmtpSlistDeleter> headerList(headers);
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);

  std::unique_ptr<curl_mime, SmtpMimeDeleter> mime(curl_mime_init(c));
  curl_mimepart* body = curl_mime_addpart(mime.get());
  const std::string text = core::U8(m.Text);
  // The explicit size keeps a null character inside the text from ending it early.
  curl_mime_data(body, text.c_str(), text.size());
  curl_mime_type(body, "text/plain; charset=utf-8");
  curl_mime_encoder(body, "quoted-printable");
  for (const SmtpAttachment& a : m.Attachments) {
    curl_mimepart* part = curl_mime_addpart(mime.get());
    // The content is read only during the transfer; this call records the path and fails if the
    // file is not readable. It also sets the part's name from the path, so curl_mime_filename has
    // to come after it.
    if (curl_mime_filedata(part, core::U8(a.Path).c_str()) != CURLE_OK)
      return u"The attachment \"" + a.Path + u"\" cannot be read";
    // "/tmp/a.pdf" has its last slash at 4 and gives "a.pdf". Without a slash rfind returns npos,
    // npos + 1 wraps to 0 and the whole path is the name.
    const String name =
        a.DisplayName.empty() ? a.Path.substr(a.Path.rfind(u'/') + 1) : a.DisplayName;
    curl_mime_filename(part, core::U8(name).c_str());
    curl_mime_encoder(part, "base64");
  }
  curl_easy_setopt(c, CURLOPT_MIMEPOST, mime.get());
  // libcurl reads 0 as no time limit, so zero and negative values become 60 seconds. The cast
  // matters because the variadic call expects a long.
  curl_easy_setopt(c, CURLOPT_TIMEOUT,
                   static_cast<long>(m.TimeoutSeconds > 0 ? m.TimeoutSeconds : 60));
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT,
                   static_cast<long>(m.TimeoutSeconds > 0 ? m.TimeoutSeconds : 60));
  // Keeps libcurl from using signals for its time-outs, which would be unsafe in a program with
  // several threads.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  SmtpLog log;
  if (!m.LogFile.empty()) {
    log.File.open(core::U8(m.LogFile), std::ios::app | std::ios::binary);
    curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, OnSmtpDebug);
    curl_easy_setopt(c, CURLOPT_DEBUGDATA, &log);
    curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);
  }
  // Starts empty so that error[0] tells below whether libcurl wrote a detailed message; if not,
  // the general text for the code is used.
  char error[CURL_ERROR_SIZE] = {0};
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
  const CURLcode code = curl_easy_perform(c);
  if (code == CURLE_OK) return String();
  // The server offered no TLS although CURLUSESSL_ALL demands it, which gets a message of its own.
  if (code == CURLE_USE_SSL_FAILED)
    return u"The SMTP server " + m.Host + u" offers no TLS; the mail was not sent";
  return u"The mail could not be sent: " + core::U16(error[0] ? error : curl_easy_strerror(code));
}

}  // namespace qv::platform::net
