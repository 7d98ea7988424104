// Sending one mail message over SMTP through libcurl: MIME with attachments under their
// display names, copy and blind-copy recipients, organisation and read-confirmation
// headers, subjects and names encoded when not ASCII, a time-out and a session log whose
// login exchange is masked. Every host but the loopback one is reached only over TLS
// (SMTPS on port 465, STARTTLS otherwise) with its certificate and name verified.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/strings.h"

namespace qv::platform::net {

using core::String;

struct SmtpAttachment {
  String Path;         // the file sent
  String DisplayName;  // the name the message shows
};

struct SmtpMessage {
  String Host;
  int32_t Port = 25;
  String User;
  String Password;
  String From;      // sender address
  String FromName;  // shown with it
  String To;        // recipients, separated by "," or ";"
  String Cc;
  String Bcc;
  String Subject;
  String Organization;
  String Text;
  std::vector<SmtpAttachment> Attachments;
  int32_t TimeoutSeconds = 60;
  bool ConfirmReading = false;
  // "EHLO" or "HELO": libcurl greets with EHLO and falls back to HELO itself.
  String StartCommand = u"EHLO";
  // The session log (appended); empty for none.
  String LogFile;
  // A certificate file (PEM) trusted besides the system's, for a private server.
  String TrustedCertificate;
};

// Whether the host is this machine (127.0.0.1, ::1 or localhost), the only one plain SMTP
// goes to.
bool IsLoopbackHost(const String& host);

// Sends the message; an empty text on success, else what went wrong. A message whose
// addresses, subject or names hold a line break, or for a host other than the loopback one
// that cannot be reached over TLS, is refused before anything is sent.
String SendSmtpMail(const SmtpMessage& message);

}  // namespace qv::platform::net
