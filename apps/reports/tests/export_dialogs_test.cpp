// The export settings dialogs: they show a filter's options, write back only what the
// user confirms, and show only the options the export has.
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "apps/reports/export_dialogs.h"
#include "core/file_utils.h"
#include "core/ini_file.h"
#include "core/stream.h"
#include "platform/crypto/keyring.h"
#include "platform/printing/printers.h"
#include "platform/ui/services/file_dialog.h"
#include "platform/ui/services/message_dialog.h"
#include "reports/export/dmp/dmp_export.h"
#include "reports/export/image/image_exports.h"
#include "reports/export/mail/mail_export.h"
#include "reports/export/pdf/pdf_export.h"
#include "reports/export/pdf/pdf_signature.h"
#include "reports/export/text/csv_export.h"
#include "reports/export/text/text_export.h"
#include "reports/model/template/report.h"
#include "tests/support/message_dialogs.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_certificate.h"

namespace qv::apps::reports {
namespace {

namespace ui = platform::ui;

// Stands in for the user of the export settings dialog for as long as it lives: the constructor
// installs a presenter that counts the call and hands the form to the answer, and whatever the
// answer returns becomes the dialog's result. The installed lambda holds this object's address, so
// an instance has to stay where it was built and must not be copied or moved.
class AnsweringPresenter {
 public:
  explicit AnsweringPresenter(std::function<int(ExportDialogForm&)> answer)
      : previous_(SetExportDialogPresenter([this](ExportDialogForm& f) {
          ++shown;
          return answer_(f);
        })),
        answer_(std::move(answer)) {
    RegisterExportDialogs();
  }
  // Puts back the presenter found at construction. The blocks in the tests rely on this: the first
  // user is gone before the second one is installed, so each ShowModal reaches only the answer of
  // its own block.
  ~AnsweringPresenter() { SetExportDialogPresenter(std::move(previous_)); }
  int shown = 0;

 private:
  // Filled from the return value of the same call that installs the lambda. answer_ is initialised
  // after it, which is fine because no dialog is shown until construction has finished.
  ExportDialogPresenter previous_;
  std::function<int(ExportDialogForm&)> answer_;
};

TEST(ExportDialogsTest, ImageOptionsReachTheFilterOnlyWhenConfirmed) {
  report::TIFFExport tiff;
  // These values are visible in the dialog and differ from what the answers enter, so an option
  // that leaks through on Cancel shows up as a changed value.
  tiff.Resolution = 150;
  tiff.SeparateFiles = false;
  tiff.MultiImage = true;
  tiff.PageNumbers = u"2-3";
  {
    AnsweringPresenter user([](ExportDialogForm& f) {
      EXPECT_EQ(f.Resolution.Value(), 150);
      EXPECT_FALSE(f.SeparateFiles.Checked());
      EXPECT_TRUE(f.MultiImage.Checked());
      EXPECT_TRUE(f.MultiImage.Enabled());
      EXPECT_FALSE(f.Quality.Enabled());  // TIFF has no quality
      EXPECT_EQ(f.Pages.ItemIndex(), 2);
      EXPECT_EQ(f.PageNumbers.Text(), u"2-3");
      // The edits touch the form alone. Cancel follows, so the filter must still hold 150, no
      // monochrome and pages 2-3 afterwards.
      f.Resolution.UserSetValue(300);
      f.Monochrome.Click();
      f.Pages.Click(0);
      return ui::ModalResult::Cancel;
    });
    EXPECT_EQ(tiff.ShowModal(), ui::ModalResult::Cancel);
    EXPECT_EQ(user.shown, 1);
  }
  EXPECT_EQ(tiff.Resolution, 150);
  EXPECT_FALSE(tiff.Monochrome);
  EXPECT_EQ(tiff.PageNumbers, u"2-3");
  {
    AnsweringPresenter user([](ExportDialogForm& f) {
      f.Resolution.UserSetValue(300);
      f.Monochrome.Click();
      // Click toggles, so the result depends on the starting state: MultiImage was true and ends
      // false, while Monochrome was left false by the cancelled run and ends true.
      f.MultiImage.Click();
      f.OpenAfter.Click();
      f.Pages.Click(1);
      return ui::ModalResult::OK;
    });
    EXPECT_EQ(tiff.ShowModal(), ui::ModalResult::OK);
  }
  EXPECT_EQ(tiff.Resolution, 300);
  EXPECT_TRUE(tiff.Monochrome);
  EXPECT_FALSE(tiff.MultiImage);
  EXPECT_TRUE(tiff.OpenAfterExport);
  // Choosing entry 1 of the page choice sets CurPage and also empties the earlier "2-3", so a page
  // list and the current page are not both in force.
  EXPECT_TRUE(tiff.CurPage);
  EXPECT_EQ(tiff.PageNumbers, u"");

  report::JPEGExport jpeg;
  {
    AnsweringPresenter user([](ExportDialogForm& f) {
      EXPECT_TRUE(f.Quality.Enabled());
      EXPECT_FALSE(f.MultiImage.Visible());
      f.Quality.UserSetValue(40);
      return ui::ModalResult::OK;
    });
    EXPECT_EQ(jpeg.ShowModal(), ui::ModalResult::OK);
    // Writing to a stream shows no dialog.
    core::MemoryStream stream;
    // The filter only borrows the stream. It is detached again at the end of the block because
    // jpeg outlives the local stream and would otherwise keep a dangling pointer.
    jpeg.Stream = &stream;
    EXPECT_EQ(jpeg.ShowModal(), ui::ModalResult::OK);
    // The count stays at 1 after two ShowModal calls: the second returned OK without reaching the
    // presenter. The OK result alone would not tell the two cases apart.
    EXPECT_EQ(user.shown, 1);
    jpeg.Stream = nullptr;
  }
  EXPECT_EQ(jpeg.JPEGQuality, 40);
}

TEST(ExportDialogsTest, TextExportOptions) {
  report::CSVExport csv;
  csv.Separator = u";";
  {
    AnsweringPresenter user([](ExportDialogForm& f) {
      EXPECT_EQ(f.Separator.Text(), u";");
      EXPECT_TRUE(f.NoSysSymbols.Checked());
      // The separator has to arrive exactly as typed. A tab is white space, so trimming this field
      // the way the page list is trimmed would leave an empty separator.
      f.Separator.SetText(u"\t");
      f.UTF8.Click();
      f.NoSysSymbols.Click();
      return ui::ModalResult::OK;
    });
    EXPECT_EQ(csv.ShowModal(), ui::ModalResult::OK);
  }
  EXPECT_EQ(csv.Separator, u"\t");
  EXPECT_TRUE(csv.UTF8);
  EXPECT_FALSE(csv.NoSysSymbols);

  // No option is set beforehand, so this run also pins down the defaults: page breaks and the
  // deletion of empty columns are on, and the clicks turn page breaks off and frames on.
  report::SimpleTextExport text;
  {
    AnsweringPresenter user([](ExportDialogForm& f) {
      EXPECT_TRUE(f.PageBreaks.Checked());
      EXPECT_TRUE(f.DeleteEmptyColumns.Checked());
      f.Frames.Click();
      f.PageBreaks.Click();
      return ui::ModalResult::OK;
    });
    EXPECT_EQ(text.ShowModal(), ui::ModalResult::OK);
  }
  EXPECT_TRUE(text.Frames);
  EXPECT_FALSE(text.PageBreaks);
}

// An export that renders pictures at a scale, with the generic dialog.
class ScaledExport : public report::BaseImageSettingsExportFilter {
 public:
  ScaledExport() : BaseImageSettingsExportFilter(NoRegister{}) {}
  // Nothing to export: the test only opens the dialog and reads the options back.
  void ExportObject(platform::components::Component*) override {}
};

TEST(ExportDialogsTest, GenericDialogTakesTheScaleThroughItsSetter) {
  ScaledExport scaled;
  AnsweringPresenter user([](ExportDialogForm& f) {
    EXPECT_EQ(f.Scale.Text(), u"100");
    EXPECT_TRUE(f.Scale.Enabled());
    f.Scale.SetText(u"1");  // ignored by the setter
    f.Pages.Click(2);
    f.PageNumbers.SetText(u" 1,3 ");
    return ui::ModalResult::OK;
  });
  EXPECT_EQ(scaled.ShowModal(), ui::ModalResult::OK);
  // A rejected value does not fail the dialog. The scale starts at 100, the field says 1, the
  // setter leaves 100 in place, and ShowModal still answers OK with the other fields applied.
  EXPECT_EQ(scaled.PictureScale(), 100);
  // The page list is trimmed at both ends on its way to the filter, from " 1,3 " to "1,3".
  EXPECT_EQ(scaled.PageNumbers, u"1,3");
  EXPECT_FALSE(scaled.CurPage);
}

// A keyring that keeps one password per server and account in memory.
class DialogTestKeyring : public platform::crypto::Keyring {
 public:
  // The map is borrowed, not owned, so the test can look into it after the dialog has run. It has
  // to outlive the installed keyring.
  explicit DialogTestKeyring(std::map<std::string, String>& kept) : kept_(kept) {}
  bool Available() override { return true; }
  bool Store(const std::string&, const platform::crypto::KeyringAttributes& a,
             const String& password) override {
    // Entries are keyed by position: the values of attributes 1 and 2 are joined with a slash,
    // giving for example "smtp.example.com/me". Attribute 0 is ignored. All three methods must
    // build the key the same way, and they need at least three attributes in this order.
    kept_[a[1].second + "/" + a[2].second] = password;
    return true;
  }
  std::optional<String> Lookup(const platform::crypto::KeyringAttributes& a) override {
    auto it = kept_.find(a[1].second + "/" + a[2].second);
    // An unknown account gives nullopt, which stays distinct from an account stored with an empty
    // password.
    return it == kept_.end() ? std::nullopt : std::optional<String>(it->second);
  }
  bool Clear(const platform::crypto::KeyringAttributes& a) override {
    // The number of erased entries is 0 or 1, so the result tells whether there was a password to
    // remove.
    return kept_.erase(a[1].second + "/" + a[2].second) > 0;
  }

 private:
  std::map<std::string, String>& kept_;
};

// Returns the raw bytes of a file, with no newline translation. A file that cannot be opened gives
// an empty string instead of an error, so a check that some text is absent proves something only
// next to a check that other text is present.
std::string ReadDialogTestFile(const String& path) {
  std::ifstream in(core::U8(path), std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(ExportDialogsTest, MailDialogFormatsStoredFieldsAndRemembering) {
  // The account already has a password, under the same key the dialog will use, so the later check
  // shows that the typed one replaces it. Declared before the restoring guard, the map is
  // destroyed after the guard has uninstalled the keyring that refers to it.
  std::map<std::string, String> kept{{"smtp.example.com/me", u"kept-secret"}};
  platform::crypto::SetDesktopKeyring(std::make_unique<DialogTestKeyring>(kept));
  struct RestoreKeyring {
    ~RestoreKeyring() { platform::crypto::SetDesktopKeyring(nullptr); }
  } restoreKeyring;
  test::TempDir dir;
  report::Report report;
  const String iniPath = dir.File(u"settings.ini");
  report.SetIniFile(iniPath);
  report::CSVExport csv;
  report::PDFExport pdf;
  report::MailExport mail;
  mail.SetReport(&report);
  mail.FromName = u"Own Name";
  MailExportDialogPresenter previous;
  const auto answer = [&previous](MailExportDialogPresenter p) {
    previous = SetMailExportDialogPresenter(std::move(p));
    RegisterExportDialogs();
  };
  // Nothing stored: the properties, the PDF document proposed (not the first entry), and no
  // mail or dot-matrix entry.
  answer([&](MailExportDialogForm& f) {
    const auto& filters = f.FormatFilters();
    EXPECT_EQ(f.Format.Count(), static_cast<int>(filters.size()));
    // The format list and the filter list run in parallel, so an index in one is valid in the
    // other. The last entry has no filter behind it: it stands for the prepared report itself, and
    // choosing it leaves ExportFilter null.
    EXPECT_EQ(filters.back(), nullptr);
    EXPECT_EQ(f.Format.ItemCaption(f.Format.Count() - 1), u"RavaVodavi file");
    EXPECT_EQ(std::find(filters.begin(), filters.end(), &mail), filters.end());
    EXPECT_NE(std::find(filters.begin(), filters.end(), &csv), filters.end());
    const auto* proposed = filters[static_cast<size_t>(f.Format.ItemIndex())];
    // Compared by class and not by address, so any PDF filter in the list satisfies it.
    EXPECT_TRUE(proposed && proposed->ClassName() == pdf.ClassName());
    EXPECT_EQ(f.FromName.Text(), u"Own Name");
    EXPECT_TRUE(f.Remember.Visible());
    EXPECT_FALSE(f.Remember.Checked());
    // The distance of the CSV filter from the start of the filter list is its index in the format
    // list.
    f.Format.SetItemIndex(
        static_cast<int>(std::find(filters.begin(), filters.end(), &csv) - filters.begin()));
    f.Address.SetText(u"to@example.com");
    f.Subject.SetText(u"Figures");
    f.Lines.SetText(u"Hello\nthere");
    // The blanks around the host must go before it is used: the property, the stored line and the
    // first half of the keyring key are all expected as "smtp.example.com".
    f.SmtpHost.SetText(u" smtp.example.com ");
    f.SmtpPort.SetValue(587);
    f.Login.SetText(u"me");
    f.Password.SetText(u"typed-secret");
    // The box starts unchecked, so this click is what asks for the settings and the password to be
    // kept.
    f.Remember.Click();
    f.ShowExportDialog.Click();
    return ui::ModalResult::OK;
  });
  EXPECT_EQ(mail.ShowModal(), ui::ModalResult::OK);
  EXPECT_EQ(mail.ExportFilter, &csv);
  EXPECT_FALSE(mail.ShowExportDialog);
  EXPECT_EQ(mail.Address, u"to@example.com");
  EXPECT_EQ(mail.SmtpHost, u"smtp.example.com");
  EXPECT_EQ(mail.SmtpPort, 587);
  EXPECT_EQ(mail.Password, u"typed-secret");
  // The store has the account but no password; the keyring has the password.
  const std::string ini = ReadDialogTestFile(iniPath);
  EXPECT_NE(ini.find("SmtpHost=smtp.example.com"), std::string::npos) << ini;
  // The search covers both "typed-secret" and the earlier "kept-secret". The check above it has
  // already shown that the file was written and read.
  EXPECT_EQ(ini.find("secret"), std::string::npos) << ini;
  EXPECT_EQ(kept["smtp.example.com/me"], u"typed-secret");

  // Stored settings fill the fields and pick the format chosen last; Cancel changes
  // nothing of the export.
  report::MailExport second;
  second.SetReport(&report);
  // Differs from the stored "Own Name" on purpose: the dialog must show the stored value, and
  // after Cancel the property must still read "Unsaved".
  second.FromName = u"Unsaved";
  answer([&](MailExportDialogForm& f) {
    EXPECT_EQ(f.FormatFilters()[static_cast<size_t>(f.Format.ItemIndex())], &csv);
    EXPECT_EQ(f.SmtpHost.Text(), u"smtp.example.com");
    EXPECT_EQ(f.Login.Text(), u"me");
    // The settings file holds no password, so this text can only have come from the keyring,
    // looked up by the stored server and login.
    EXPECT_EQ(f.Password.Text(), u"typed-secret");
    EXPECT_EQ(f.FromName.Text(), u"Own Name");
    EXPECT_EQ(f.Address.Count(), 1);
    EXPECT_EQ(f.Address.ItemCaption(0), u"to@example.com");
    EXPECT_EQ(f.Subject.ItemCaption(0), u"Figures");
    EXPECT_TRUE(f.Remember.Checked());
    return ui::ModalResult::Cancel;
  });
  EXPECT_EQ(second.ShowModal(), ui::ModalResult::Cancel);
  EXPECT_EQ(second.FromName, u"Unsaved");
  EXPECT_EQ(second.SmtpHost, u"");
  EXPECT_EQ(second.ExportFilter, nullptr);
  // Without the store: no option to remember, the prepared-report file chosen.
  second.UseIniFile = false;
  answer([&](MailExportDialogForm& f) {
    EXPECT_FALSE(f.Remember.Visible());
    // With the store switched off the field falls back to the export's own property, although the
    // settings file still holds "Own Name".
    EXPECT_EQ(f.FromName.Text(), u"Unsaved");
    f.Format.SetItemIndex(f.Format.Count() - 1);
    return ui::ModalResult::OK;
  });
  EXPECT_EQ(second.ShowModal(), ui::ModalResult::OK);
  EXPECT_EQ(second.ExportFilter, nullptr);
  SetMailExportDialogPresenter(std::move(previous));
}

// Answers the open dialog with a file.
class CertificateAnswers : public ui::FileDialogPresenter {
 public:
  // The request is ignored and the same path is returned each time, so File must be set before the
  // browse button is clicked.
  String PresentOpen(const ui::OpenDialogRequest&) override { return File; }
  String File;
};

TEST(ExportDialogsTest, PDFDialogCarriesItsOptionsAndAsksTheCertificatePassword) {
  test::TempDir dir;
  // A personal store with one certificate, and a PKCS#12 file of its own.
  test::ScopedEnv config("XDG_CONFIG_HOME", core::U8(dir.Path()).c_str());
  const String store = dir.Path() + u"/QVOffice/certificates/my";
  ASSERT_TRUE(core::ForceDirectories(store));
  // The personal certificate opens with an empty password and the separate file with "right". The
  // test later uses this difference to see that switching certificates drops the old password.
  const std::vector<uint8_t> personal = test::MakeTestPkcs12("", "Personal Signer");
  core::WriteFileAtomic(store + u"/mine.pfx", personal);
  const std::vector<uint8_t> own = test::MakeTestPkcs12("right", "File Signer");
  const String pfx = dir.File(u"signer.p12");
  core::WriteFileAtomic(pfx, own);

  report::PDFExport pdf;
  pdf.Title = u"Old title";
  // Only the standard is set; the dialog is then expected to show version 1.4 and embedded fonts
  // to go with PDF/A-1b.
  pdf.SetPDFStandard(report::PDFStandard::psPDFA_1b);
  pdf.SetProtectionFlags({report::PDFEncBit::ePrint});
  pdf.HideToolbar = true;
  PDFExportDialogPresenter previous = SetPDFExportDialogPresenter([&](PDFExportDialogForm& f) {
    EXPECT_EQ(f.Title.Text(), u"Old title");
    EXPECT_EQ(f.Standard.Text(), u"PDF/A-1b");
    EXPECT_EQ(f.Version.Text(), u"1.4");
    EXPECT_TRUE(f.EmbeddedFonts.Checked());
    EXPECT_TRUE(f.AllowPrint.Checked());
    EXPECT_FALSE(f.AllowCopy.Checked());
    EXPECT_TRUE(f.HideToolbar.Checked());
    // The signing choice has three entries used here: 0 when no certificate is set, 1 for the
    // personal store and 2 for a certificate file.
    EXPECT_EQ(f.SignWith.ItemIndex(), 0);
    EXPECT_EQ(f.PersonalCertificate.Count(), 1);
    EXPECT_NE(f.PersonalCertificate.ItemCaption(0).find(u"Personal Signer"), String::npos);
    f.Title.SetText(u"New title");
    f.Standard.SetItemIndex(0);
    f.Version.SetItemIndex(1);
    f.AllowCopy.Click();
    f.HideToolbar.Click();
    f.FitWindow.Click();
    f.OwnerPassword.SetText(u"owner");
    // A PKCS#12 file picked: its password is asked until it opens the file.
    f.SignWith.Click(2);
    EXPECT_TRUE(f.BtnBrowse.Enabled());
    {
      CertificateAnswers answers;
      answers.File = pfx;
      test::MessageDialogRecorder messages;
      messages.Result = ui::ModalResult::OK;
      // The prepared inputs are used up in order. "wrong" does not open the file, which brings one
      // message and another question; "right" opens it. The checks below follow from that: one
      // message, and no input left over.
      messages.InputTexts = {u"wrong", u"right"};
      ui::FileDialogPresenter* files = ui::SetFileDialogPresenter(&answers);
      f.BtnBrowse.Click();
      // The presenter is registered by address and answers is local to this block, so the previous
      // one has to be back before the block ends.
      ui::SetFileDialogPresenter(files);
      EXPECT_EQ(f.CertificateFile.Text(), pfx);
      EXPECT_EQ(messages.Requests.size(), 1u);  // the wrong password said so
      EXPECT_TRUE(messages.InputTexts.empty());
      for (const ui::InputDialogRequest& r : messages.Inputs) EXPECT_TRUE(r.password);
    }
    f.SignReason.SetText(u"Approved");
    // Entry 1 together with a time stamp address ends as sfCADES_T on the export. When the dialog
    // is shown again, that format maps back to entry 1.
    f.SignFormat.SetItemIndex(1);
    f.TimeStampURL.SetText(u"http://tsa.example.com");
    return ui::ModalResult::OK;
  });
  RegisterExportDialogs();
  EXPECT_EQ(pdf.ShowModal(), ui::ModalResult::OK);
  EXPECT_EQ(pdf.Title, u"New title");
  EXPECT_EQ(pdf.GetPDFStandard(), report::PDFStandard::psNone);
  EXPECT_EQ(pdf.GetPDFVersion(), report::PDFVersion::pv15);
  EXPECT_TRUE(pdf.ProtectionFlags().Has(report::PDFEncBit::eCopy));
  EXPECT_FALSE(pdf.ProtectionFlags().Has(report::PDFEncBit::eModify));
  EXPECT_FALSE(pdf.HideToolbar);
  EXPECT_TRUE(pdf.FitWindow);
  EXPECT_EQ(pdf.OwnerPassword(), u"owner");
  EXPECT_EQ(pdf.DigitalSignCertificatePath, pfx);
  EXPECT_EQ(pdf.DigitalSignCertificatePassword, u"right");
  EXPECT_EQ(pdf.DigitalSignReason, u"Approved");
  // Asserted non-null before its fields are read, since a missing entry would otherwise crash the
  // test instead of failing it.
  const report::SignatureInfo* first = pdf.SignatureInfos().GetSignatureInfo(0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Data.SD.Format, report::SignatureFormat::sfCADES_T);
  EXPECT_EQ(first->Data.SD.TSAURL, u"http://tsa.example.com");

  // Shown again: the file and its password stay; the personal certificate replaces them.
  SetPDFExportDialogPresenter([&](PDFExportDialogForm& f) {
    EXPECT_EQ(f.SignWith.ItemIndex(), 2);
    EXPECT_EQ(f.CertificateFile.Text(), pfx);
    EXPECT_EQ(f.SignFormat.ItemIndex(), 1);
    f.SignWith.Click(1);
    return ui::ModalResult::OK;
  });
  EXPECT_EQ(pdf.ShowModal(), ui::ModalResult::OK);
  EXPECT_EQ(pdf.DigitalSignCertificatePath, store + u"/mine.pfx");
  // The password of the file must not survive the switch. Left at "right", it would be paired with
  // a certificate that opens with an empty password.
  EXPECT_EQ(pdf.DigitalSignCertificatePassword, u"");
  SetPDFExportDialogPresenter(std::move(previous));
}

// Answers the save dialog with a file, or cancels it when the file is empty.
class SaveAnswer : public ui::FileDialogPresenter {
 public:
  String PresentOpen(const ui::OpenDialogRequest&) override { return {}; }
  ui::SaveDialogAnswer PresentSave(const ui::SaveDialogRequest&) override {
    // Counted even when the answer is a cancellation, so a test can tell a dialog that was
    // cancelled from one that was not shown.
    ++Asked;
    ui::SaveDialogAnswer a;
    a.FileName = File;
    return a;
  }
  String File;
  int Asked = 0;
};

TEST(ExportDialogsTest, DotMatrixDialogTakesTheStoredSettingsAndAsksForTheFile) {
  test::TempDir dir;
  report::Report report;
  const String iniPath = dir.File(u"settings.ini");
  report.SetIniFile(iniPath);
  {
    // The settings are written through a separate object in its own block and flushed with
    // UpdateFile, so they are in the file before the dialog reads it.
    core::IniFile ini(iniPath);
    ini.WriteString(u"DMP", u"PrinterType", u"2");
    ini.WriteString(u"DMP", u"OEM", u"0");
    ini.UpdateFile();
  }
  report::DotMatrixExport dmp;
  dmp.SetReport(&report);
  SaveAnswer files;
  ui::FileDialogPresenter* previousFiles = ui::SetFileDialogPresenter(&files);
  platform::printing::SetPrinterSource([] { return std::vector<String>{u"Needle"}; });
  // Resets the printer source on any way out of the test, including an early return from a failed
  // assertion.
  struct RestorePrinters {
    ~RestorePrinters() { platform::printing::SetPrinterSource(nullptr); }
  } restorePrinters;
  DotMatrixExportDialogPresenter previous =
      SetDotMatrixExportDialogPresenter([](DotMatrixExportDialogForm& f) {
        EXPECT_TRUE(f.PrintToFile.Enabled());
        EXPECT_FALSE(f.NoPrinter.Visible());
        // There is one system printer but four entries: this list holds the printer models. The
        // stored PrinterType 2 selects entry 2, and the chosen entry 1 becomes EscModel 1 on the
        // export and PrinterType=1 in the file.
        EXPECT_EQ(f.Printer.Count(), 4);
        EXPECT_EQ(f.Printer.ItemIndex(), 2);
        EXPECT_FALSE(f.OEMConvert.Checked());
        EXPECT_TRUE(f.PageBreaks.Checked());
        f.Printer.SetItemIndex(1);
        f.GraphicFrames.Click();
        f.PrintToFile.Click();
        f.Copies.SetValue(3);
        return ui::ModalResult::OK;
      });
  RegisterExportDialogs();
  // The file dialog cancelled: the export is cancelled and nothing changes.
  EXPECT_EQ(dmp.ShowModal(), ui::ModalResult::Cancel);
  EXPECT_EQ(files.Asked, 1);
  EXPECT_FALSE(dmp.SaveToFile);
  // The same answer now runs a second time, with its expectations on the starting state. They hold
  // only because the cancelled run changed neither the export nor the stored settings; otherwise
  // entry 1 would be selected, and the clicks would toggle the boxes back.
  files.File = dir.File(u"out.prn");
  EXPECT_EQ(dmp.ShowModal(), ui::ModalResult::OK);
  EXPECT_TRUE(dmp.SaveToFile);
  EXPECT_EQ(dmp.FileName(), dir.File(u"out.prn"));
  EXPECT_EQ(dmp.EscModel, 1);
  EXPECT_EQ(dmp.Copies, 3);
  EXPECT_TRUE(dmp.GraphicFrames);
  const std::string ini = ReadDialogTestFile(iniPath);
  EXPECT_NE(ini.find("PrinterType=1"), std::string::npos) << ini;
  EXPECT_NE(ini.find("GraphFrame=1"), std::string::npos) << ini;

  // Without a printer the dialog says so at once and prints to a file, the only choice;
  // the file is asked once, after OK.
  platform::printing::SetPrinterSource([] { return std::vector<String>{}; });
  report::DotMatrixExport lonely;
  lonely.SetReport(&report);
  SetDotMatrixExportDialogPresenter([](DotMatrixExportDialogForm& f) {
    EXPECT_TRUE(f.PrintToFile.Checked());
    EXPECT_FALSE(f.PrintToFile.Enabled());
    EXPECT_TRUE(f.NoPrinter.Visible());
    return ui::ModalResult::OK;
  });
  // The two runs above have already asked twice, so the count starts over to show that this run
  // asks exactly once.
  files.Asked = 0;
  files.File = dir.File(u"lonely.prn");
  EXPECT_EQ(lonely.ShowModal(), ui::ModalResult::OK);
  EXPECT_EQ(files.Asked, 1);
  EXPECT_TRUE(lonely.SaveToFile);
  EXPECT_EQ(lonely.FileName(), dir.File(u"lonely.prn"));
  SetDotMatrixExportDialogPresenter(std::move(previous));
  ui::SetFileDialogPresenter(previousFiles);
}

// The e-mail dialog's OK checks the server and a recipient first, before the export asks
// for anything else; the export itself says so when run without the dialog.
TEST(ExportDialogsTest, MailNeedsAServerAndARecipientBeforeAnythingElse) {
  test::MessageDialogRecorder messages;
  // The form is used without ShowModal because the checks belong to Confirm. A presenter that
  // returns OK does not pass through them: elsewhere a mail export without a server is answered
  // with OK.
  MailExportDialogForm form;
  form.Address.SetText(u"to@example.com");
  EXPECT_FALSE(form.Confirm());
  ASSERT_EQ(messages.Requests.size(), 1u);
  // rfind with position 0 tests for a prefix, so the message may go on after this sentence.
  EXPECT_EQ(messages.Requests[0].message.rfind(u"No SMTP server is set.", 0), 0u);
  form.SmtpHost.SetText(u"smtp.example.com");
  // A recipient made only of blanks counts as none.
  form.Address.SetText(u" ");
  EXPECT_FALSE(form.Confirm());
  ASSERT_EQ(messages.Requests.size(), 2u);
  EXPECT_EQ(messages.Requests[1].message.rfind(u"The message has no recipient.", 0), 0u);
  // A blind copy alone is enough of a recipient, even with the address still blank; the message
  // count then stays at 2.
  form.MailBcc.SetText(u"me@example.com");
  EXPECT_TRUE(form.Confirm());
  EXPECT_EQ(messages.Requests.size(), 2u);

  report::MailExport mail;
  EXPECT_EQ(mail.SendingProblem(), u"No SMTP server is set");
  mail.SmtpHost = u"smtp.example.com";
  EXPECT_EQ(mail.SendingProblem(), u"The message has no recipient");
  mail.Address = u"to@example.com";
  // An empty text means that nothing stands in the way of sending. The server is examined before
  // the recipient, so with both missing only the server is named.
  EXPECT_EQ(mail.SendingProblem(), u"");
}

// On a fresh account the e-mail and dot-matrix dialogs' OK writes their settings into the
// report's store below the configuration folder, making its folders; a store that cannot be
// written is reported with its name, and the dialog's answer stands.
TEST(ExportDialogsTest, ExportSettingsOnAFreshAccountAreKeptOrTheirFailureIsShown) {
  test::TempDir dir;
  test::ScopedEnv config("XDG_CONFIG_HOME", core::U8(dir.File(u"fresh")).c_str());
  report::Report report;  // the store in the registry folder, none of which exists yet
  const String store = report.GetIniFile()->FileName();
  // Makes sure the default store lies inside the temporary directory before anything is written;
  // the test stops here otherwise.
  ASSERT_EQ(store.rfind(dir.File(u"fresh/"), 0), 0u) << core::U8(store);
  report::PDFExport pdf;
  report::MailExport mail;
  mail.SetReport(&report);
  report::DotMatrixExport dmp;
  dmp.SetReport(&report);
  // A printer to print to, so that no file is asked for.
  platform::printing::SetPrinterSource([] { return std::vector<String>{u"Needle"}; });
  struct RestorePrinters {
    ~RestorePrinters() { platform::printing::SetPrinterSource(nullptr); }
  } restorePrinters;
  MailExportDialogPresenter previousMail =
      SetMailExportDialogPresenter([](MailExportDialogForm& f) {
        f.Address.SetText(u"to@example.com");
        return ui::ModalResult::OK;
      });
  DotMatrixExportDialogPresenter previousDmp = SetDotMatrixExportDialogPresenter(
      [](DotMatrixExportDialogForm&) { return ui::ModalResult::OK; });
  RegisterExportDialogs();
  test::MessageDialogRecorder messages;
  messages.Result = ui::ModalResult::OK;
  EXPECT_EQ(mail.ShowModal(), ui::ModalResult::OK);
  EXPECT_EQ(dmp.ShowModal(), ui::ModalResult::OK);
  // The streamed text is evaluated only when the expectation fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(messages.Requests.empty()) << core::U8(messages.Requests.front().message);
  const std::string written = ReadDialogTestFile(store);
  EXPECT_NE(written.find("[EmailExport.RecentAddresses]"), std::string::npos) << written;
  EXPECT_NE(written.find("PrinterType=0"), std::string::npos) << written;

  // A store whose folder is a file: both dialogs still answer OK and each says why.
  report.SetIniFile(dir.Write(u"blocked", "a file") + u"/Reports.ini");
  EXPECT_EQ(mail.ShowModal(), ui::ModalResult::OK);
  EXPECT_EQ(dmp.ShowModal(), ui::ModalResult::OK);
  // The first half left no messages, so these two are one from each dialog. Each must contain the
  // full path of the store.
  ASSERT_EQ(messages.Requests.size(), 2u);
  for (const String& text : messages.Messages())
    EXPECT_NE(text.find(dir.File(u"blocked/Reports.ini")), String::npos) << core::U8(text);
  SetMailExportDialogPresenter(std::move(previousMail));
  SetDotMatrixExportDialogPresenter(std::move(previousDmp));
}

}  // namespace
}  // namespace qv::apps::reports
