// The mail export.
#include "reports/export/mail/mail_export.h"

#include <filesystem>

#include "core/base64.h"
#include "core/file_utils.h"
#include "core/ini_file.h"
#include "core/temp_files.h"
#include "platform/components/string_list.h"
#include "platform/components/type_info.h"
#include "platform/crypto/keyring.h"
#include "platform/net/smtp_client.h"
#include "platform/ui/services/settings_file.h"
#include "reports/export/common/filter_registration.h"
#include "reports/foundation/report_utils.h"
#include "reports/foundation/resources.h"
#include "reports/model/options/report_options.h"
#include "reports/model/template/io_transports.h"
#include "reports/model/template/report.h"
#include "reports/model/template/report_contracts.h"

namespace qv::report {

namespace {

constexpr char16_t kMailSection[] = u"EmailExport.Properties";
// A recent address or subject is stored as a key with an empty value, and the lists are read back
// as the key names of their section.
constexpr char16_t kMailAddresses[] = u"EmailExport.RecentAddresses";
constexpr char16_t kMailSubjects[] = u"EmailExport.RecentSubjects";

// The keyring entry of the SMTP account's password.
platform::crypto::KeyringAttributes MailKeyringAttributes(const String& host, const String& login) {
  // These attributes are the key of the entry, so storing and looking up must build them alike.
  // Another server or login means another entry.
  return {{"application", "QV Office mail export"},
          {"server", core::U8(host)},
          {"account", core::U8(login)}};
}

// The text after the last slash, or the whole path when it has none.
String MailNamePart(const String& path) {
  const size_t slash = path.rfind(u'/');
  return slash == String::npos ? path : path.substr(slash + 1);
}

// Cuts at the last dot only: "sales.2.rep" becomes "sales.2". A name such as ".rep" becomes empty,
// and Start then falls back to "report".
String MailWithoutExt(const String& name) {
  const size_t dot = name.rfind(u'.');
  return dot == String::npos ? name : name.substr(0, dot);
}

// A folder only this user can enter, made in one step.
String PrivateMailFolder() {
  return core::CreatePrivateTempFolder(u"rpmail");
}

void RemoveMailFolder(const String& folder) {
  // The name is empty when creating the folder failed, and then there is nothing to remove.
  if (folder.empty()) return;
  std::error_code ignored;
  // The overload with an error code is used so that a failed removal does not throw and hide the
  // result of the sending.
  std::filesystem::remove_all(std::filesystem::path(core::U8(folder)), ignored);
}

String JoinMailLines(const std::vector<String>& lines, StringView separator) {
  String out;
  // The separator goes between lines only, so neither an empty list nor a single line gets one.
  for (size_t i = 0; i < lines.size(); ++i) out += (i ? String(separator) : String()) + lines[i];
  return out;
}

// The reverse of JoinMailLines. Empty text gives no lines rather than one empty line, and a
// separator at the end gives a last empty line. The separator must not be empty, or the search
// would never move on.
std::vector<String> SplitMailLines(const String& text, StringView separator) {
  std::vector<String> out;
  if (text.empty()) return out;
  size_t start = 0;
  // The loop has no condition of its own: it ends after the piece behind the last separator is
  // stored.
  for (size_t at = text.find(separator);; at = text.find(separator, start)) {
    out.push_back(text.substr(start, at == String::npos ? String::npos : at - start));
    if (at == String::npos) break;
    start = at + separator.size();
  }
  return out;
}

}  // namespace

void RegisterMailExportMessages() {
  // One flag for all instances, since every constructor comes through here.
  static std::once_flag once;
  RegisterExportMessages(
      once, {
                {u"EmailExport", u"E-mail"},
                {u"RavaVodaviFile", u"RavaVodavi file"},
                {u"MailNoTransport",
                 u"Sending through %s is not available on this system; send the mail over SMTP"},
            });
}

MailExport::MailExport(platform::components::Component* owner) : BaseDialogExportFilter(owner) {
  RegisterMailExportMessages();
}

MailExport::~MailExport() = default;

// Describes the class to the property system under its published names. Both objects are built on
// the first call and kept for the life of the program. Password, Lines and Signature are not among
// the properties added here.
const platform::components::ClassInfo& MailExport::StaticClassInfo() {
  using S = MailExport;
  namespace pc = platform::components;
  static const pc::EnumInfo transport{u"TMailTransport", {u"SMTP", u"MAPI", u"MSOutlook"}};
  static const pc::ClassInfo info = ExportFilterClassInfo(
      u"TrpMailExport", ExportFilterProperties<S>()
                            .String<&S::Address>(u"Address")
                            .String<&S::Subject>(u"Subject")
                            .String<&S::FromName>(u"FromName")
                            .String<&S::FromMail>(u"FromMail")
                            .String<&S::FromCompany>(u"FromCompany")
                            .String<&S::MailCc>(u"MailCc")
                            .String<&S::MailBcc>(u"MailBcc")
                            .String<&S::SmtpHost>(u"SmtpHost")
                            .Integer<&S::SmtpPort>(u"SmtpPort")
                            .String<&S::Login>(u"Login")
                            .Integer<&S::TimeOut>(u"TimeOut")
                            .Boolean<&S::ConfurmReading>(u"ConfurmReading")
                            .Enumeration<&S::UseMAPI>(u"UseMAPI", transport)
                            .Integer<&S::MAPISendFlag>(u"MAPISendFlag")
                            .Boolean<&S::ShowExportDialog>(u"ShowExportDialog")
                            .Boolean<&S::UseIniFile>(u"UseIniFile")
                            .String<&S::LogFile>(u"LogFile"));
  return info;
}

String MailExport::GetExportType(ExportType) const {
  return u"email";
}

String MailExport::GetDescription() const {
  return foundation::ResourceString(u"EmailExport");
}

// Sends one message and returns an error text, where empty means sent. Each entry of fileNames is
// a path, or a path and a display name joined by "=".
String MailExport::Mail(const String& server, int32_t port, const String& userField,
                        const String& passwordField, const String& fromField, const String& toField,
                        const String& subjectField, const String& companyField,
                        const String& textField, const std::vector<String>& fileNames,
                        int32_t timeout, bool confurmReading, const String& mailCc,
                        const String& mailBcc) {
  // The handler goes first. An empty answer means it has sent the mail; after any other answer the
  // built-in sending below is tried.
  if (OnSendMail) {
    const String result =
        OnSendMail(server, port, userField, passwordField, fromField, toField, subjectField,
                   companyField, textField, fileNames, timeout, confurmReading, mailCc, mailBcc);
    if (result.empty()) return String();
  }
  // The two characters backslash and n in the text stand for a line break and become a real one
  // here.
  const String text = core::ReplaceAll(textField, u"\\n", u"\r\n");
  // Only SMTP is built in. The other choices return a message naming the chosen program, and Start
  // reports it like any failed sending.
  if (UseMAPI != MailTransport::SMTP)
    return core::ReplaceAll(foundation::ResourceString(u"MailNoTransport"), u"%s",
                            UseMAPI == MailTransport::MAPI ? u"MAPI" : u"Microsoft Outlook");
  platform::net::SmtpMessage m;
  m.Host = server;
  m.Port = port;
  m.User = userField;
  m.Password = passwordField;
  m.From = fromField;
  // The sender's name, the start command, the log file and the certificate come from the filter's
  // own fields, so a handler does not receive them as arguments.
  m.FromName = FromName;
  m.To = toField;
  m.Cc = mailCc;
  m.Bcc = mailBcc;
  m.Subject = subjectField;
  m.Organization = companyField;
  m.Text = text;
  m.TimeoutSeconds = timeout;
  m.ConfirmReading = confurmReading;
  // The enumeration needs its namespace here because the field of the same name hides it.
  m.StartCommand = SMTPStartCommand == report::SMTPStartCommand::HELO ? u"HELO" : u"EHLO";
  m.LogFile = LogFile;
  m.TrustedCertificate = TrustedCertificate;
  for (const String& entry : fileNames) {
    // The last "=" divides the entry, so a path may contain one itself: "/tmp/a=b/x.pdf=x.pdf"
    // gives the file "/tmp/a=b/x.pdf" shown as "x.pdf".
    const size_t eq = entry.rfind(u'=');
    if (eq == String::npos)
      m.Attachments.push_back({entry, MailNamePart(entry)});
    else
      m.Attachments.push_back({entry.substr(0, eq), entry.substr(eq + 1)});
  }
  return platform::net::SendSmtpMail(m);
}

// Returns why a sending cannot work, or an empty text when it may be tried. Start asks before it
// exports anything, so a missing server costs no export run.
String MailExport::SendingProblem() const {
  // A handler of its own may send through other means.
  if (OnSendMail || UseMAPI != MailTransport::SMTP) return {};
  if (core::Trim(SmtpHost).empty()) return u"No SMTP server is set";
  // One recipient in any of the three fields is enough; blanks alone do not count.
  if (core::Trim(Address).empty() && core::Trim(MailCc).empty() && core::Trim(MailBcc).empty())
    return u"The message has no recipient";
  return {};
}

std::unique_ptr<CustomIOTransport> MailExport::CreateDefaultIOTransport() {
  return DefaultIOTransportClass()();
}

// Does the whole job at once: exports the report into a private folder, mails the files and
// removes the folder. It returns false on every path, also after a successful sending, so the
// result says nothing about success; failures are reported to the report and sent mails through
// OnAfterSendMail.
bool MailExport::Start() {
  report::Report* report = Report();
  if (!report) return false;
  if (const String problem = SendingProblem(); !problem.empty()) {
    ReportFailure(problem);
    return false;
  }
  // The attachment's display name.
  String name;
  // A file name set on the inner filter wins. Otherwise the name comes from the report's options,
  // then from its file, then is "report", with the filter's extension added: "sales.rep" sent as
  // PDF becomes "sales.pdf".
  if (ExportFilter && !ExportFilter->FileName().empty()) {
    name = MailNamePart(ExportFilter->FileName());
  } else {
    name = report->GetReportOptions().Name;
    if (name.empty()) name = MailWithoutExt(MailNamePart(report->FileName()));
    if (name.empty()) name = u"report";
    if (ExportFilter) name += ExportFilter->DefaultExt();
  }
  // The signature starts on a line of its own, and an empty one adds no line break.
  const String text = JoinMailLines(Lines, u"\r\n") +
                      (Signature.empty() ? String() : u"\r\n" + JoinMailLines(Signature, u"\r\n"));
  String result;
  // Declared outside the try block so that the folder can be removed after an exception too.
  String folder;
  std::vector<String> attachments;
  try {
    // Always a private folder of its own: the user's folder and files stay as they are.
    folder = PrivateMailFolder();
    if (ExportFilter) {
      CustomExportFilter& f = *ExportFilter;
      const String savedName = f.FileName();
      const bool savedSlave = f.SlaveExport, savedDialog = f.ShowDialog(),
                 savedProgress = f.ShowProgress;
      const String savedDefaultPath = f.DefaultPath;
      // Puts the inner filter back as the user had it. The destructor runs when the block is left,
      // by an exception as well, so later exports do not inherit the private path or the hidden
      // dialog. That happens after the mail is sent but before the folder is removed.
      struct Restore {
        CustomExportFilter& F;
        String Name, DefaultPath;
        bool Slave, Dialog, Progress;
        ~Restore() {
          F.SlaveExport = Slave;
          F.SetShowDialog(Dialog);
          F.ShowProgress = Progress;
          F.DefaultPath = DefaultPath;
          F.SetFileName(Name);
        }
      } restore{f, savedName, savedDefaultPath, savedSlave, savedDialog, savedProgress};
      // The default path is cleared and the file name given in full, so the output is directed
      // into the private folder.
      f.DefaultPath.clear();
      f.SetFileName(folder + u"/" + name);
      f.SlaveExport = true;
      // The inner filter's dialog appears only when this filter shows dialogs and the user wants
      // that one too.
      f.SetShowDialog(ShowDialog() && ShowExportDialog);
      f.ShowProgress = ShowProgress;
      // Taken before the run, for use when the filter lists no files of its own.
      const String exported = f.FileName();
      // When the inner export returns false no mail is sent and the result stays empty, so nothing
      // further is reported here.
      if (report->Export(f)) {
        // A filter may write several files, such as one picture per page; each is attached under
        // its own name. Without such a list the one exported file goes under the name chosen
        // above.
        if (f.Files && f.Files->Count() > 0) {
          for (int32_t i = 0; i < f.Files->Count(); ++i) {
            const String file = f.Files->Strings(i);
            attachments.push_back(file + u"=" + MailNamePart(file));
          }
        } else {
          attachments.push_back(exported + u"=" + name);
        }
        result = Mail(SmtpHost, SmtpPort, Login, Password, FromMail, Address, Subject, FromCompany,
                      text, attachments, TimeOut, ConfurmReading, MailCc, MailBcc);
        // Called after failures too, with the error text, and while the attached files still
        // exist.
        if (OnAfterSendMail) OnAfterSendMail(result);
      }
    } else {
      // Without an inner filter the prepared pages themselves are attached, so a report named
      // "sales" goes out as "sales.zrp".
      name += u".zrp";
      const String file = folder + u"/" + name;
      if (CustomPreviewPages* pages = report->PreviewPages()) pages->SaveToFile(file);
      attachments.push_back(file + u"=" + name);
      result = Mail(SmtpHost, SmtpPort, Login, Password, FromMail, Address, Subject, FromCompany,
                    text, attachments, 60, false, String(), String());
      if (OnAfterSendMail) OnAfterSendMail(result);
    }
  } catch (const core::Exception& e) {
    // An exception becomes a result text like a failed sending, so both take the same way through
    // the clean-up and the report below.
    result = e.Message();
  }
  // Must come after the sending, which takes the attachments from this folder, and before the
  // error is reported, in case reporting raises it again.
  RemoveMailFolder(folder);
  if (!result.empty()) {
    // The text is entered in the report's errors first, so it is kept there whatever the silent
    // mode makes of it in the next line.
    report->AddError(result);
    foundation::ReportError(result, report->GetEngineOptions().NewSilentMode);
  }
  return false;
}

// Loads the stored account. Without a report, a settings file or the section, the fields stay as
// they are; once the section exists, a missing key resets its field to the default, such as port
// 25.
void MailExport::ReadSettings() {
  if (!UseIniFile || !Report()) return;
  std::unique_ptr<core::IniFile> ini = Report()->GetIniFile();
  if (!ini || !ini->SectionExists(kMailSection)) return;
  FromName = ini->ReadString(kMailSection, u"FromName", u"");
  FromMail = ini->ReadString(kMailSection, u"FromAddress", u"");
  FromCompany = ini->ReadString(kMailSection, u"Organization", u"");
  // The signature is kept as one value with a literal backslash and n between its lines;
  // WriteSettings joins it the same way.
  Signature = SplitMailLines(ini->ReadString(kMailSection, u"Signature", u""), u"\\n");
  SmtpHost = ini->ReadString(kMailSection, u"SmtpHost", u"");
  // Read as text and then converted, so that a value that is no number gives 25 as well.
  SmtpPort = core::StrToIntDef(ini->ReadString(kMailSection, u"SmtpPort", u"25"), 25);
  // Login and server must be read before the keyring is used below, because together they identify
  // the password's entry.
  Login = core::U16(core::Base64Decode(core::U8(ini->ReadString(kMailSection, u"Login", u""))));
  TimeOut = core::StrToIntDef(ini->ReadString(kMailSection, u"Timeout", u"60"), 60);
  // The password lives in the desktop keyring. One an older version stored here (Base64)
  // is taken, moved to the keyring and removed from the file.
  platform::crypto::Keyring& keyring = platform::crypto::DesktopKeyring();
  if (ini->ValueExists(kMailSection, u"Password")) {
    const String stored = ini->ReadString(kMailSection, u"Password", u"");
    if (!stored.empty()) {
      Password = core::U16(core::Base64Decode(core::U8(stored)));
      keyring.Store("QV Office mail: " + core::U8(Login) + "@" + core::U8(SmtpHost),
                    MailKeyringAttributes(SmtpHost, Login), Password);
    }
    ini->DeleteKey(kMailSection, u"Password");
    platform::ui::SaveSettingsFile(*ini);
  } else if (std::optional<String> kept = keyring.Lookup(MailKeyringAttributes(SmtpHost, Login))) {
    // When the keyring has no entry for this account, Password keeps its present value.
    Password = *kept;
  }
}

// Makes the same tests as ReadSettings, so true means that stored settings are there to be loaded.
bool MailExport::HasStoredSettings() const {
  if (!UseIniFile || !Report()) return false;
  std::unique_ptr<core::IniFile> ini = Report()->GetIniFile();
  return ini && ini->SectionExists(kMailSection);
}

// A missing file, a missing key and a value that is no number all give 0.
int32_t MailExport::StoredLastUsedExport() const {
  if (!UseIniFile || !Report()) return 0;
  std::unique_ptr<core::IniFile> ini = Report()->GetIniFile();
  return ini ? core::StrToIntDef(ini->ReadString(kMailSection, u"LastUsedExport", u"0"), 0) : 0;
}

std::vector<String> MailExport::RecentAddresses() const {
  if (!UseIniFile || !Report()) return {};
  std::unique_ptr<core::IniFile> ini = Report()->GetIniFile();
  return ini ? ini->ReadSection(kMailAddresses) : std::vector<String>{};
}

std::vector<String> MailExport::RecentSubjects() const {
  if (!UseIniFile || !Report()) return {};
  std::unique_ptr<core::IniFile> ini = Report()->GetIniFile();
  return ini ? ini->ReadSection(kMailSubjects) : std::vector<String>{};
}

// Stores what the user entered. With properties false the account stays untouched and only the
// last used export and the recent lists are updated.
void MailExport::WriteSettings(bool properties, int32_t lastUsedExport) {
  if (!UseIniFile || !Report()) return;
  std::unique_ptr<core::IniFile> ini = Report()->GetIniFile();
  if (!ini) return;
  if (properties) {
    ini->WriteString(kMailSection, u"FromName", FromName);
    ini->WriteString(kMailSection, u"FromAddress", FromMail);
    ini->WriteString(kMailSection, u"Organization", FromCompany);
    ini->WriteString(kMailSection, u"Signature", JoinMailLines(Signature, u"\\n"));
    ini->WriteString(kMailSection, u"SmtpHost", SmtpHost);
    ini->WriteString(kMailSection, u"SmtpPort", core::IntToStr(SmtpPort));
    // Encoded as ReadSettings expects it; the two must change together.
    ini->WriteString(kMailSection, u"Login", core::U16(core::Base64Encode(core::U8(Login))));
    ini->WriteString(kMailSection, u"Timeout", core::IntToStr(TimeOut));
    // The password is never written here: the desktop keyring keeps it, when one answers.
    ini->DeleteKey(kMailSection, u"Password");
    // An empty password is not stored, so it does not overwrite one the keyring already has. The
    // label and attributes are those ReadSettings uses.
    if (!Password.empty())
      platform::crypto::DesktopKeyring().Store(
          "QV Office mail: " + core::U8(Login) + "@" + core::U8(SmtpHost),
          MailKeyringAttributes(SmtpHost, Login), Password);
  }
  ini->WriteString(kMailSection, u"LastUsedExport", core::IntToStr(lastUsedExport));
  // The address itself is the key, so using it again does not add a second entry. An empty one is
  // left out, as it would make a key without a name.
  if (!Address.empty()) ini->WriteString(kMailAddresses, Address, u"");
  if (!Subject.empty()) ini->WriteString(kMailSubjects, Subject, u"");
  // The file is saved once, after all values are set.
  platform::ui::SaveSettingsFile(*ini);
}

}  // namespace qv::report
