// The mail export: OnSendMail with an empty and a non-empty result, every file of an HTML
// export attached, the prepared report without a filter, "\n" as a line break, the user's
// file untouched, no password in the settings store, and the transports that are missing.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <optional>

#include "core/file_utils.h"
#include "core/ini_file.h"
#include "platform/components/string_list.h"
#include "platform/crypto/keyring.h"
#include "platform/graphics/graphic.h"
#include "reports/export/html/html_export.h"
#include "reports/export/mail/mail_export.h"
#include "reports/model/options/report_options.h"
#include "reports/model/views/picture_view.h"
#include "reports/script/library/sys_functions.h"
#include "tests/support/report_engine_fixture.h"
#include "tests/support/temp_dir.h"

namespace qv::report {
namespace {

using core::String;
using enginetest::EngineReport;

const bool kMailLibrary = [] {
  script::library::RegisterScriptLibrary();
  return true;
}();

struct SentMail {
  int Calls = 0;
  String Text, To;
  std::vector<String> Files;
  std::vector<std::string> Contents;
};

void CaptureMail(MailExport& mail, SentMail& sent, String answer) {
  mail.OnSendMail = [&sent, answer](const String&, int32_t, const String&, const String&,
                                    const String&, const String& to, const String&, const String&,
                                    const String& text, const std::vector<String>& files, int32_t,
                                    bool, const String&, const String&) {
    ++sent.Calls;
    sent.Text = text;
    sent.To = to;
    sent.Files = files;
    for (const String& f : files) {
      const std::vector<uint8_t> bytes = core::ReadFileBytes(f.substr(0, f.rfind(u'=')));
      sent.Contents.emplace_back(bytes.begin(), bytes.end());
    }
    return answer;
  };
}

void BuildMailReport(EngineReport& r) {
  r.report->GetReportOptions().Name = u"Monthly";
  r.report->GetEngineOptions().NewSilentMode = foundation::SilentMode::Silent;
  auto* band = r.AddBand<ReportTitle>(u"Title", 0, 60);
  r.AddText(band, u"Text", u"mailed text");
  auto* picture = new PictureView(band);
  picture->SetName(u"Pic");
  picture->SetBounds(0, 20, 40, 30);
  auto bitmap = std::make_unique<platform::graphics::GraphicBitmap>();
  bitmap->SetSize(40, 30);
  picture->GetPicture().TakeGraphic(std::move(bitmap));
}

TEST(MailExportTest, FilesAttachedAndSendingReplaced) {
  (void)kMailLibrary;
  test::TempDir dir;
  EngineReport r;
  BuildMailReport(r);
  ASSERT_TRUE(r.Prepare());
  // The user's own file of the report's name in the filter's default folder stays.
  const String own = dir.Write(u"Monthly.html", "the user's own file");
  HTMLExport html;
  html.SetShowDialog(false);
  html.DefaultPath = dir.Path();
  MailExport mail;
  mail.SetShowDialog(false);
  mail.ShowProgress = false;
  mail.ExportFilter = &html;
  mail.Address = u"boss@example.com";
  mail.Lines = {u"First\\nsecond"};
  SentMail sent;
  CaptureMail(mail, sent, String());
  String after = u"not told";
  mail.OnAfterSendMail = [&after](const String& result) { after = result; };
  r.report->Export(mail);
  ASSERT_EQ(sent.Calls, 1);
  EXPECT_EQ(after, u"");
  EXPECT_EQ(sent.To, u"boss@example.com");
  // Every file the HTML export wrote: the document and its picture.
  ASSERT_EQ(sent.Files.size(), 2u);
  const size_t doc = sent.Files[0].find(u"=Monthly.html") != String::npos ? 0 : 1;
  EXPECT_NE(sent.Files[doc].find(u"=Monthly.html"), String::npos) << core::U8(sent.Files[doc]);
  EXPECT_NE(sent.Contents[doc].find("mailed text"), std::string::npos);
  EXPECT_NE(sent.Files[1 - doc].find(u".png="), String::npos);
  EXPECT_EQ(core::U8(sent.Files[0]).rfind(core::U8(dir.Path()), 0), std::string::npos);
  // Everything sent was written in a folder of its own, gone afterwards.
  EXPECT_FALSE(core::FileExists(sent.Files[0].substr(0, sent.Files[0].rfind(u'='))));
  const std::vector<uint8_t> kept = core::ReadFileBytes(own);
  EXPECT_EQ(std::string(kept.begin(), kept.end()), "the user's own file");
  EXPECT_EQ(html.DefaultPath, dir.Path());  // the filter's settings are back
  EXPECT_TRUE(html.FileName().empty());

  // Without a filter the prepared report goes; "\n" becomes a line break on the way.
  MailExport zrp;
  zrp.SetShowDialog(false);
  SentMail prepared;
  CaptureMail(zrp, prepared, u"hand it on");
  zrp.Lines = {u"a\\nb"};
  r.report->Export(zrp);
  ASSERT_EQ(prepared.Calls, 1);
  ASSERT_EQ(prepared.Files.size(), 1u);
  EXPECT_NE(prepared.Files[0].find(u"=Monthly.zrp"), String::npos);
  EXPECT_FALSE(prepared.Contents[0].empty());
  EXPECT_EQ(prepared.Text, u"a\\nb");  // the handler gets the text as it stands
  // A non-empty answer hands on to the built-in transport: no server set, so an error.
  ASSERT_GT(r.report->Errors().Count(), 0);
  EXPECT_EQ(r.report->Errors().Strings(r.report->Errors().Count() - 1), u"No SMTP server is set");
  MailExport mapi;
  mapi.UseMAPI = MailTransport::MAPI;
  EXPECT_NE(
      mapi.Mail(u"", 25, u"", u"", u"", u"x@example.com", u"", u"", u"", {}, 60, false, u"", u"")
          .find(u"not available"),
      String::npos);
}

// Without a server, or with no one to send to, the export says so before the chosen format
// is asked about or written.
TEST(MailExportTest, NothingIsExportedWithoutAServerOrARecipient) {
  test::TempDir dir;
  EngineReport r;
  BuildMailReport(r);
  ASSERT_TRUE(r.Prepare());
  HTMLExport html;
  html.SetShowDialog(false);
  int exported = 0;
  html.OnBeforeExport = [&exported](CustomExportFilter&) { ++exported; };
  MailExport mail;
  mail.SetShowDialog(false);
  mail.ShowProgress = false;
  mail.ExportFilter = &html;
  mail.Address = u"boss@example.com";
  r.report->Export(mail);
  ASSERT_GT(r.report->Errors().Count(), 0);
  EXPECT_EQ(r.report->Errors().Strings(r.report->Errors().Count() - 1), u"No SMTP server is set");
  mail.SmtpHost = u"smtp.example.com";
  mail.Address.clear();
  r.report->Export(mail);
  EXPECT_EQ(r.report->Errors().Strings(r.report->Errors().Count() - 1),
            u"The message has no recipient");
  EXPECT_EQ(exported, 0);
}

// A keyring that keeps its passwords in memory, keyed by server and account.
class MemoryMailKeyring : public platform::crypto::Keyring {
 public:
  explicit MemoryMailKeyring(std::map<std::string, String>& kept) : kept_(kept) {}
  bool Available() override { return true; }
  bool Store(const std::string&, const platform::crypto::KeyringAttributes& a,
             const String& password) override {
    kept_[Key(a)] = password;
    return true;
  }
  std::optional<String> Lookup(const platform::crypto::KeyringAttributes& a) override {
    auto it = kept_.find(Key(a));
    return it == kept_.end() ? std::nullopt : std::optional<String>(it->second);
  }
  bool Clear(const platform::crypto::KeyringAttributes& a) override { return kept_.erase(Key(a)); }

 private:
  static std::string Key(const platform::crypto::KeyringAttributes& a) {
    std::string key;
    for (const auto& [name, value] : a) key += name + "=" + value + ";";
    return key;
  }
  std::map<std::string, String>& kept_;
};

TEST(MailExportTest, SettingsKeepNoPassword) {
  std::map<std::string, String> kept;
  platform::crypto::SetDesktopKeyring(std::make_unique<MemoryMailKeyring>(kept));
  struct RestoreKeyring {
    ~RestoreKeyring() { platform::crypto::SetDesktopKeyring(nullptr); }
  } restoreKeyring;
  test::TempDir dir;
  EngineReport r;
  const String iniPath = dir.File(u"settings.ini");
  r.report->SetIniFile(iniPath);
  {
    core::IniFile old(iniPath);
    old.WriteString(u"EmailExport.Properties", u"SmtpHost", u"mail.example.com");
    old.WriteString(u"EmailExport.Properties", u"Password", u"b2xkLXNlY3JldA==");  // old-secret
    old.UpdateFile();
  }
  MailExport mail;
  mail.SetReport(r.report.get());
  mail.ReadSettings();
  EXPECT_EQ(mail.SmtpHost, u"mail.example.com");
  EXPECT_EQ(mail.Password, u"old-secret");
  mail.Login = u"me";
  mail.Password = u"new-secret";
  mail.Address = u"to@example.com";
  mail.Subject = u"Figures";
  mail.WriteSettings(true, 3);
  std::ifstream in(core::U8(iniPath), std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text.find("Password"), std::string::npos) << text;
  EXPECT_EQ(text.find("secret"), std::string::npos) << text;
  EXPECT_NE(text.find("Login=bWU="), std::string::npos) << text;
  EXPECT_NE(text.find("LastUsedExport=3"), std::string::npos);
  EXPECT_NE(text.find("[EmailExport.RecentAddresses]"), std::string::npos);
  EXPECT_NE(text.find("to@example.com="), std::string::npos);
  // The old password moved to the keyring, the new one joined it under its account.
  EXPECT_EQ(kept.size(), 2u);
  MailExport again;
  again.SetReport(r.report.get());
  again.ReadSettings();
  EXPECT_EQ(again.Login, u"me");
  EXPECT_EQ(again.Password, u"new-secret");
  EXPECT_TRUE(again.HasStoredSettings());
  EXPECT_EQ(again.StoredLastUsedExport(), 3);
  EXPECT_EQ(again.RecentAddresses(), std::vector<String>{u"to@example.com"});
  EXPECT_EQ(again.RecentSubjects(), std::vector<String>{u"Figures"});
}

}  // namespace
}  // namespace qv::report
