// The mail export: runs another export (or saves the prepared report) into a private
// temporary folder and sends the written files as attachments of one message over SMTP,
// with the settings kept in the report's settings store.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "reports/export/common/filter_bases.h"

namespace qv::report {

enum class MailTransport : uint8_t { SMTP, MAPI, MSOutlook };
enum class SMTPStartCommand : uint8_t { EHLO, HELO };

class MailExport : public BaseDialogExportFilter {
 public:
  explicit MailExport(platform::components::Component* owner = nullptr);
  ~MailExport() override;
  String ClassName() const override { return u"TrpMailExport"; }
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  String GetExportType(ExportType kind) const override;
  String GetDescription() const override;
  String ExportDialogClass() const override { return u"TrpMailExportDialog"; }

  // Sends the report; always false, so no pages come. Without a server to send through
  // that is reported first, before the chosen export asks or writes anything.
  bool Start() override;
  // What keeps the message from being sent before anything is exported (no SMTP server,
  // no recipient); empty when it can go.
  String SendingProblem() const;
  void ExportObject(platform::components::Component*) override {}
  // The attachments go to a private folder of the export's own: no file dialog asks where.
  std::unique_ptr<CustomIOTransport> CreateDefaultIOTransport() override;

  // Sends one message; an empty text on success, else what went wrong. "\n" in the text
  // (backslash and n) becomes a line break.
  String Mail(const String& server, int32_t port, const String& userField,
              const String& passwordField, const String& fromField, const String& toField,
              const String& subjectField, const String& companyField, const String& textField,
              const std::vector<String>& fileNames, int32_t timeout, bool confurmReading,
              const String& mailCc, const String& mailBcc);

  // The settings of the store's section "EmailExport.Properties" into the options, the
  // password from the desktop keyring; a password left in the store by an older version
  // (Base64) is taken, moved to the keyring and removed from the store.
  void ReadSettings();
  // The options into the store (the password into the keyring, never the store) and the
  // address and subject into the recent lists.
  void WriteSettings(bool properties, int32_t lastUsedExport);
  // What the settings dialog offers from the store: whether it holds the options, the
  // format chosen last, the addresses and subjects used before.
  bool HasStoredSettings() const;
  int32_t StoredLastUsedExport() const;
  std::vector<String> RecentAddresses() const;
  std::vector<String> RecentSubjects() const;

  String Address, Subject;
  std::vector<String> Lines, Signature;
  String FromName, FromMail, FromCompany, MailCc, MailBcc;
  String SmtpHost;
  int32_t SmtpPort = 25;
  String Login, Password;
  int32_t TimeOut = 60;
  bool ConfurmReading = false;
  MailTransport UseMAPI = MailTransport::SMTP;
  int32_t MAPISendFlag = 0;
  bool ShowExportDialog = true;
  bool UseIniFile = true;
  String LogFile;
  // Called first with every argument of Mail: an empty result ends the sending there.
  std::function<String(const String& server, int32_t port, const String& user,
                       const String& password, const String& from, const String& to,
                       const String& subject, const String& company, const String& text,
                       const std::vector<String>& fileNames, int32_t timeout, bool confurmReading,
                       const String& mailCc, const String& mailBcc)>
      OnSendMail;
  std::function<void(const String& mailResult)> OnAfterSendMail;

  CustomExportFilter* ExportFilter = nullptr;
  report::SMTPStartCommand SMTPStartCommand = report::SMTPStartCommand::HELO;
  // A certificate trusted besides the system's for the SMTP server (tests, private
  // servers).
  String TrustedCertificate;
};

// The localized texts of the mail export.
void RegisterMailExportMessages();

}  // namespace qv::report
