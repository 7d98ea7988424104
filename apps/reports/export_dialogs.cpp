// The export settings dialogs.
#include "apps/reports/export_dialogs.h"

#include <algorithm>
#include <filesystem>

#include "core/file_utils.h"
#include "core/strings.h"
#include "platform/crypto/certificate.h"
#include "platform/ui/services/file_dialog.h"
#include "platform/ui/services/message_dialog.h"
#include "platform/ui/services/paths.h"
#include "reports/export/dmp/dmp_export.h"
#include "reports/export/dmp/dmp_printers.h"
#include "reports/export/image/image_exports.h"
#include "reports/export/mail/mail_export.h"
#include "reports/export/pdf/pdf_export.h"
#include "reports/export/pdf/pdf_signature.h"
#include "reports/export/text/csv_export.h"
#include "reports/export/text/text_export.h"
#include "reports/foundation/resources.h"
#include "reports/model/template/io_transports.h"
#include "reports/model/template/report.h"

namespace qv::apps::reports {

namespace ui = platform::ui;
using core::String;

namespace {

// The presenter lives in a function-local static, built on first use and kept until the program
// ends. Returning a reference lets SetExportDialogPresenter replace the stored value in place, and
// dialogs created earlier see the replacement. Until one is set it is empty, which means the real
// form is shown.
ExportDialogPresenter& Presenter() {
  static ExportDialogPresenter presenter;
  return presenter;
}
MailExportDialogPresenter& MailPresenter() {
  static MailExportDialogPresenter presenter;
  return presenter;
}
PDFExportDialogPresenter& PDFPresenter() {
  static PDFExportDialogPresenter presenter;
  return presenter;
}
// Read by DotMatrixSettingsDialog when it is shown rather than held as a member, so the presenter
// in force at that moment counts.
DotMatrixExportDialogPresenter& DotMatrixPresenter() {
  static DotMatrixExportDialogPresenter presenter;
  return presenter;
}

// The localized text of a message, or the English one before the messages are loaded.
String Message(core::StringView name, core::StringView english) {
  // A lookup that gives back nothing or the message name itself counts as not found. So a missing
  // "sScale" shows as "Size Scale" instead of the bare key.
  const String text = report::foundation::ReportMessages().Get(name);
  return text.empty() || text == name ? String(english) : text;
}

// A settings dialog over one of the forms, shown by its presenter when a test set one.
template <class FormT, class PresenterT>
class FormSettingsDialogOf : public report::ExportSettingsDialog {
 public:
  // The arguments after the presenter go on to the form's constructor: ExportDialogForm receives
  // its kind this way, while the mail and PDF forms are built with none.
  template <class... Args>
  FormSettingsDialogOf(PresenterT& presenter, Args... args)
      : presenter_(presenter), form_(args...) {}
  void ReadOptions(report::BaseDialogExportFilter& filter) override { form_.ReadOptions(filter); }
  // The presenter is tested here and not in the constructor, so one set between creating and
  // showing the dialog is still used. Its return value stands in for the form's modal result, and
  // it gets the form after ReadOptions has filled it.
  int ShowModal() override {
    if (presenter_) return presenter_(form_);
    return form_.ShowModal();
  }
  void WriteOptions(report::BaseDialogExportFilter& filter) override { form_.WriteOptions(filter); }

 private:
  // Bound to one of the function-local statics above, which outlive every dialog. A presenter
  // passed in as a temporary would leave this dangling.
  PresenterT& presenter_;
  FormT form_;
};

using FormSettingsDialog = FormSettingsDialogOf<ExportDialogForm, ExportDialogPresenter>;

// The dot-matrix dialog: a confirmed print to file asks for the file before the options
// are taken.
class DotMatrixSettingsDialog : public report::ExportSettingsDialog {
 public:
  // The filter's address is kept because ShowModal has no filter parameter but needs one to
  // propose a file name. ReadOptions therefore has to run before ShowModal, and the filter has to
  // live until the dialog has closed.
  void ReadOptions(report::BaseDialogExportFilter& filter) override {
    filter_ = &filter;
    form_.ReadOptions(filter);
  }
  int ShowModal() override {
    const int result = DotMatrixPresenter() ? DotMatrixPresenter()(form_) : form_.ShowModal();
    if (result != ui::ModalResult::OK) return result;
    // AskFileName returns true at once when printing to file is not checked, so only a dismissed
    // save dialog turns OK into Cancel. The chosen name stays in the form until WriteOptions hands
    // it to the export.
    return filter_ && !form_.AskFileName(*filter_) ? ui::ModalResult::Cancel : result;
  }
  void WriteOptions(report::BaseDialogExportFilter& filter) override { form_.WriteOptions(filter); }

 private:
  // Not owned. It is null until ReadOptions has run, and in that state ShowModal skips the
  // question for a file.
  report::BaseDialogExportFilter* filter_ = nullptr;
  DotMatrixExportDialogForm form_;
};

// The PKCS#12 files of the personal certificate store that open with the empty password:
// each file with the subject of its certificate.
std::vector<std::pair<String, String>> PersonalStoreCertificates() {
  // Pairs of full path and certificate subject. The PDF form shows the subject and keeps the path
  // as the item's code.
  std::vector<std::pair<String, String>> found;
  const String folder = core::U16(platform::crypto::PersonalStoreFolder());
  std::vector<String> files;
  std::error_code error;
  // With the error_code argument a folder that is missing or cannot be opened yields the end
  // iterator instead of an exception, so the result is simply an empty list.
  for (const auto& entry : std::filesystem::directory_iterator(core::U8(folder), error)) {
    const String name = core::U16(entry.path().filename().string());
    // The extension is lowered before it is compared, so "Key.PFX" is taken as well as "key.pfx".
    const String ext = core::AsciiLower(core::ExtractFileExt(name));
    if (entry.is_regular_file(error) && (ext == u".pfx" || ext == u".p12"))
      files.push_back(folder + u"/" + name);
  }
  // Directory iteration has no defined order. Sorting by path gives the same list order each time,
  // which matters because the first entry is the one preselected when no certificate is set.
  std::sort(files.begin(), files.end());
  for (const String& path : files) {
    // The try is inside the loop, so a file that cannot be read or opened drops out alone and the
    // rest are still offered. Opening with an empty password is also the test for being listed:
    // PDFExportDialogForm::WriteOptions relies on it when it stores no password for a personal
    // certificate.
    try {
      const std::vector<uint8_t> bytes = core::ReadFileBytes(path);
      auto certificate = platform::crypto::X509Certificate::FromPkcs12(bytes, u"");
      found.emplace_back(
          path, certificate->Subject(platform::crypto::X509Certificate::NameFormat::Simple));
    } catch (const core::Exception&) {
      // Not a certificate this store can open: not offered.
    }
  }
  return found;
}

// The file transport of exports that ask for the file: a save dialog with the export's
// extension and description, proposing the report's name; Cancel stops the export.
class SaveDialogIOTransport : public report::IOTransportFile {
 public:
  SaveDialogIOTransport() : IOTransportFile(NoRegister{}, nullptr) {}
  String ClassName() const override { return u"TrpSaveDialogIOTransport"; }
  // Puts the save dialog in front of the ordinary file transport. Returning false on Cancel
  // happens before the base class is called and before the name or folder is changed, so a
  // cancelled export leaves this transport as it was.
  bool OpenFilter() override {
    ui::SaveDialogRequest request;
    request.DefaultExt = DefaultExt();
    const String ext = DefaultExt();
    const String pattern = u"*" + ext;
    const String description = FilterString().empty() ? ExtDescription() : FilterString();
    // A save filter is written as "description|pattern". With extension ".csv" and description
    // "CSV file" this gives "CSV file|*.csv"; with no description the pattern serves as both,
    // "*.csv|*.csv". A description that already contains '|' is taken as a complete filter and
    // used unchanged.
    request.Filter = description.find(u'|') != String::npos
                         ? description
                         : (description.empty() ? pattern : description) + u"|" + pattern;
    // The report's own name and folder, unless the export names a file.
    String proposed = FileName();
    String folder = BasePath();
    // The report's name is used only when the export has none. A report saved as "sales.rep" and
    // exported with ".csv" is proposed as "sales.csv". The report's folder is taken only if no
    // base path was set, so an explicit folder wins.
    if (proposed.empty() && Report() && !Report()->FileName().empty()) {
      proposed = core::ChangeFileExt(core::ExtractFileName(Report()->FileName()), ext);
      if (folder.empty()) folder = core::ExtractFilePath(Report()->FileName());
    }
    // A report never saved has neither name nor folder, so the dialog starts with "Report" plus
    // the extension in the user's documents folder.
    request.FileName = proposed.empty() ? String(u"Report") + ext : proposed;
    request.InitialDir = folder.empty() ? ui::DocumentsFolder() : folder;
    String chosen;
    if (!ui::ExecuteSaveDialog(request, chosen)) return false;
    // Name and folder are both replaced before the base class's OpenFilter runs, so it works on
    // the user's choice and not on the values the export came with.
    SetFileName(chosen);
    SetBasePath(core::ExtractFilePath(chosen));
    return IOTransportFile::OpenFilter();
  }

 protected:
  // Gives a blank transport of this same class, so an instance made through it asks for a file as
  // well. Nothing is carried over from the current one.
  std::unique_ptr<report::CustomIOTransport> NewInstance() const override {
    return std::make_unique<SaveDialogIOTransport>();
  }
};

}  // namespace

// All controls are members and are constructed whatever the kind, but only those the kind uses are
// placed on the form. ReadOptions and WriteOptions test kind_ for the same reason: a control that
// was never placed must not overwrite an option the user could not see.
ExportDialogForm::ExportDialogForm(ExportDialogKind kind)
    : OpenAfter(u"Open after export"),
      SeparateFiles(u"Separate file for each page"),
      Crop(u"Crop pictures"),
      Monochrome(u"Monochrome"),
      MultiImage(u"All pages in one TIFF file"),
      OEMCodepage(u"OEM code page"),
      UTF8(u"UTF-8"),
      NoSysSymbols(u"Remove control characters"),
      ForcedQuotes(u"Quote every field"),
      PageBreaks(u"Page breaks"),
      Frames(u"Frames"),
      EmptyLines(u"Empty lines"),
      DeleteEmptyColumns(u"Shorten empty columns"),
      BtnOK(u"OK"),
      BtnCancel(u"Cancel"),
      kind_(kind) {
  const bool image = kind == ExportDialogKind::Image;
  SetCaption(image                            ? u"Export to Image"
             : kind == ExportDialogKind::CSV  ? u"Export to CSV"
             : kind == ExportDialogKind::Text ? u"Export to Text"
                                              : u"Export");
  SetDialogBorder();
  Pages.SetCaption(u"Page range");
  Pages.SetItems({u"All", u"Current page", u"Pages:"});
  Pages.SetItemIndex(0);
  ui::PlaceControl(Pages, *this, 10, 10, 190, 100);
  ui::PlaceControl(PageNumbers, *this, 210, 76, 160);
  // y is the top of the next row and each block moves it on by its own height. For CSV the scale
  // is at 120, the separator at 152, the four check boxes at 184 to 262, the open-after box at 288
  // and the buttons at 324. A new row has to advance y or the following one covers it.
  int y = 120;
  ui::AddCaption(labels_, *this, Message(u"sScale", u"Size Scale"), 10, y + 4, 120);
  ui::PlaceControl(Scale, *this, 140, y, 80);
  y += 32;
  if (kind_ == ExportDialogKind::CSV) {
    ui::AddCaption(labels_, *this, u"Separator:", 10, y + 4, 120);
    ui::PlaceControl(Separator, *this, 140, y, 80);
    y += 32;
  }
  // Stays empty for the generic and image kinds, so the loop below places nothing; the image boxes
  // are added in their own block.
  std::vector<ui::CheckBox*> boxes;
  if (kind_ == ExportDialogKind::CSV) boxes = {&OEMCodepage, &UTF8, &NoSysSymbols, &ForcedQuotes};
  if (kind_ == ExportDialogKind::Text)
    boxes = {&PageBreaks, &Frames, &EmptyLines, &OEMCodepage, &UTF8, &DeleteEmptyColumns};
  for (ui::CheckBox* box : boxes) {
    ui::PlaceControl(*box, *this, 10, y, 300);
    y += 26;
  }
  if (image) {
    ui::AddCaption(labels_, *this, u"Resolution (dpi):", 10, y + 4, 120);
    ui::PlaceControl(Resolution, *this, 140, y, 80);
    Resolution.SetRange(1, 2400);
    y += 32;
    ui::AddCaption(labels_, *this, u"JPEG quality:", 10, y + 4, 120);
    ui::PlaceControl(Quality, *this, 140, y, 80);
    Quality.SetRange(1, 100);
    y += 32;
    for (ui::CheckBox* box : {&SeparateFiles, &Crop, &Monochrome, &MultiImage}) {
      ui::PlaceControl(*box, *this, 10, y, 300);
      y += 26;
    }
    // One TIFF with all pages and a file for each page exclude each other, so checking the second
    // greys out the first. The Visible() test keeps the box disabled for formats other than TIFF,
    // where ReadOptions hides it.
    SeparateFiles.OnClick = [this] {
      MultiImage.SetEnabled(MultiImage.Visible() && !SeparateFiles.Checked());
    };
  }
  ui::PlaceControl(OpenAfter, *this, 10, y, 300);
  y += 36;
  ui::PlaceControl(BtnOK, *this, 200, y, 80, 26);
  ui::PlaceControl(BtnCancel, *this, 290, y, 80, 26);
  SizeToContent();
  SetDefaultButton(&BtnOK);
  // Index 2 is the "Pages:" choice; the page number field can be edited only with it. The same
  // three positions are used when options are read and written.
  Pages.OnClick = [this] { PageNumbers.SetEnabled(Pages.ItemIndex() == 2); };
  BtnOK.OnClick = [this] { SetModalResult(ui::ModalResult::OK); };
  BtnCancel.OnClick = [this] { SetModalResult(ui::ModalResult::Cancel); };
}

void ExportDialogForm::ReadOptions(report::BaseDialogExportFilter& filter) {
  const String numbers = core::Trim(filter.PageNumbers);
  // The current-page flag wins over page numbers. An export with CurPage set and numbers "2-4"
  // opens on "Current page", with "2-4" visible in the disabled field; without the flag it opens
  // on "Pages:".
  Pages.SetItemIndex(filter.CurPage ? 1 : numbers.empty() ? 0 : 2);
  PageNumbers.SetText(numbers);
  PageNumbers.SetEnabled(Pages.ItemIndex() == 2);
  OpenAfter.SetChecked(filter.OpenAfterExport);
  // Only exports derived from BaseImageSettingsExportFilter have a picture scale. For others the
  // field is blank and disabled, and WriteOptions repeats the same cast, so the blank is never
  // read as a number.
  auto* scaled = dynamic_cast<report::BaseImageSettingsExportFilter*>(&filter);
  Scale.SetEnabled(scaled != nullptr);
  Scale.SetText(scaled ? core::IntToStr(scaled->PictureScale()) : String());
  // Both tests are needed. The cast shows that the filter has these options, and the kind shows
  // that the controls were placed; a CSV export opened in the generic dialog keeps its settings
  // untouched.
  if (auto* csv = dynamic_cast<report::CSVExport*>(&filter);
      csv && kind_ == ExportDialogKind::CSV) {
    Separator.SetText(csv->Separator);
    OEMCodepage.SetChecked(csv->OEMCodepage);
    UTF8.SetChecked(csv->UTF8);
    NoSysSymbols.SetChecked(csv->NoSysSymbols);
    ForcedQuotes.SetChecked(csv->ForcedQuotes);
  }
  if (auto* text = dynamic_cast<report::SimpleTextExport*>(&filter);
      text && kind_ == ExportDialogKind::Text) {
    PageBreaks.SetChecked(text->PageBreaks);
    Frames.SetChecked(text->Frames);
    EmptyLines.SetChecked(text->EmptyLines);
    OEMCodepage.SetChecked(text->OEMCodepage);
    UTF8.SetChecked(text->UTF8);
    DeleteEmptyColumns.SetChecked(text->DeleteEmptyColumns);
  }
  auto* picture = dynamic_cast<report::CustomImageExport*>(&filter);
  if (kind_ != ExportDialogKind::Image || !picture) return;
  Resolution.SetValue(picture->Resolution);
  Quality.SetValue(picture->JPEGQuality);
  // Every image format shows the quality value, but only JPEG lets it be edited, and WriteOptions
  // stores it for JPEG alone.
  Quality.SetEnabled(dynamic_cast<report::JPEGExport*>(picture) != nullptr);
  SeparateFiles.SetChecked(picture->SeparateFiles);
  Crop.SetChecked(picture->CropImages);
  Monochrome.SetChecked(picture->Monochrome);
  auto* tiff = dynamic_cast<report::TIFFExport*>(picture);
  // Visibility, check mark and enabled state are all set from the filter here, because the click
  // handler of SeparateFiles runs only when that box is clicked. A TIFF export that already writes
  // separate files therefore opens with this box greyed out.
  MultiImage.SetVisible(tiff != nullptr);
  MultiImage.SetChecked(tiff && tiff->MultiImage);
  MultiImage.SetEnabled(tiff && !picture->SeparateFiles);
}

void ExportDialogForm::WriteOptions(report::BaseDialogExportFilter& filter) const {
  // Exactly one page choice survives. Numbers left in the field after switching to "All" or
  // "Current page" are dropped, so "2-4" typed and then abandoned does not limit the export.
  filter.CurPage = Pages.ItemIndex() == 1;
  filter.PageNumbers = Pages.ItemIndex() == 2 ? core::Trim(PageNumbers.Text()) : String();
  filter.OpenAfterExport = OpenAfter.Checked();
  // Text that is not a whole number falls back to the scale the export already has, so an empty
  // field or "abc" changes nothing.
  if (auto* scaled = dynamic_cast<report::BaseImageSettingsExportFilter*>(&filter))
    scaled->SetPictureScale(core::StrToIntDef(core::Trim(Scale.Text()), scaled->PictureScale()));
  if (auto* csv = dynamic_cast<report::CSVExport*>(&filter);
      csv && kind_ == ExportDialogKind::CSV) {
    // An empty separator stays the list separator the export has.
    if (!Separator.Text().empty()) csv->Separator = Separator.Text();
    csv->OEMCodepage = OEMCodepage.Checked();
    csv->UTF8 = UTF8.Checked();
    csv->NoSysSymbols = NoSysSymbols.Checked();
    csv->ForcedQuotes = ForcedQuotes.Checked();
  }
  if (auto* text = dynamic_cast<report::SimpleTextExport*>(&filter);
      text && kind_ == ExportDialogKind::Text) {
    text->PageBreaks = PageBreaks.Checked();
    text->Frames = Frames.Checked();
    text->EmptyLines = EmptyLines.Checked();
    text->OEMCodepage = OEMCodepage.Checked();
    text->UTF8 = UTF8.Checked();
    text->DeleteEmptyColumns = DeleteEmptyColumns.Checked();
  }
  auto* picture = dynamic_cast<report::CustomImageExport*>(&filter);
  if (kind_ != ExportDialogKind::Image || !picture) return;
  picture->Resolution = Resolution.Value();
  if (dynamic_cast<report::JPEGExport*>(picture)) picture->JPEGQuality = Quality.Value();
  picture->SeparateFiles = SeparateFiles.Checked();
  picture->CropImages = Crop.Checked();
  picture->Monochrome = Monochrome.Checked();
  if (auto* tiff = dynamic_cast<report::TIFFExport*>(picture))
    tiff->MultiImage = MultiImage.Checked();
}

// ---- the mail export's dialog ----

MailExportDialogForm::MailExportDialogForm()
    : ShowExportDialog(u"Show the export's settings"),
      ConfirmReading(u"Ask for a read confirmation"),
      Remember(u"Remember the sender and account"),
      BtnOK(u"OK"),
      BtnCancel(u"Cancel") {
  SetCaption(Message(u"EmailExport", u"E-mail"));
  SetDialogBorder();
  int y = 10;
  // Adds one captioned row and moves on. y is captured by reference, so the calls below depend on
  // their order. The caption is at x, the control 115 to its right, and the next row starts 8
  // below: Format at 10 with height 24 puts the next row at 42.
  const auto row = [this, &y](ui::Widget& control, const char16_t* caption, int x, int width,
                              int height = 24) {
    ui::AddCaption(labels_, *this, caption, x, y + 4, 110);
    ui::PlaceControl(control, *this, x + 115, y, width, height);
    y += height + 8;
  };
  row(Format, u"Format:", 10, 260);
  ui::PlaceControl(ShowExportDialog, *this, 125, y, 260);
  y += 30;
  Address.SetStyle(ui::ComboStyle::DropDown);
  Subject.SetStyle(ui::ComboStyle::DropDown);
  row(Address, u"To:", 10, 260);
  row(MailCc, u"Cc:", 10, 260);
  row(MailBcc, u"Bcc:", 10, 260);
  row(Subject, u"Subject:", 10, 260);
  row(Lines, u"Message:", 10, 260, 120);
  ui::PlaceControl(ConfirmReading, *this, 125, y, 260);
  // The left column ends here and y goes back to the top for the right one. The left gives 358 and
  // the right 370, and the buttons go below the larger of the two, so either column can grow
  // without running into them.
  const int bottom = y + 30;
  y = 10;
  row(FromName, u"Your name:", 400, 220);
  row(FromMail, u"Your address:", 400, 220);
  row(FromCompany, u"Organization:", 400, 220);
  row(Signature, u"Signature:", 400, 220, 60);
  row(SmtpHost, u"SMTP server:", 400, 220);
  // The full range of usable TCP ports; 0 cannot be entered.
  SmtpPort.SetRange(1, 65535);
  row(SmtpPort, u"Port:", 400, 80);
  row(Login, u"Login:", 400, 220);
  Password.SetPasswordChar(u'*');
  row(Password, u"Password:", 400, 220);
  TimeOut.SetRange(1, 3600);
  row(TimeOut, u"Time-out (s):", 400, 80);
  ui::PlaceControl(Remember, *this, 515, y, 260);
  y = std::max(y + 36, bottom);
  ui::PlaceControl(BtnOK, *this, 560, y, 80, 26);
  ui::PlaceControl(BtnCancel, *this, 650, y, 80, 26);
  SizeToContent();
  SetDefaultButton(&BtnOK);
  // The dialog closes with OK only if Confirm agrees. Otherwise no modal result is set, and the
  // form stays open with the offending field focused.
  BtnOK.OnClick = [this] {
    if (Confirm()) SetModalResult(ui::ModalResult::OK);
  };
  BtnCancel.OnClick = [this] { SetModalResult(ui::ModalResult::Cancel); };
}

// Checks the least a mail needs, a server and one recipient, and reports just the first thing
// missing. Values are trimmed, so a field with only spaces counts as empty. The addresses
// themselves are not examined.
bool MailExportDialogForm::Confirm() {
  if (core::Trim(SmtpHost.Text()).empty()) {
    ui::ShowMessage(
        u"No SMTP server is set. Enter the server that sends your mail under "
        u"\"SMTP server\" (your mail provider names it).");
    SmtpHost.SetFocus();
    return false;
  }
  // One filled field out of the three is enough, so a message sent only to Bcc recipients passes.
  if (core::Trim(Address.Text()).empty() && core::Trim(MailCc.Text()).empty() &&
      core::Trim(MailBcc.Text()).empty()) {
    ui::ShowMessage(u"The message has no recipient. Enter an address under \"To\".");
    Address.SetFocus();
    return false;
  }
  return true;
}

void MailExportDialogForm::ReadOptions(report::BaseDialogExportFilter& filter) {
  auto* mail = dynamic_cast<report::MailExport*>(&filter);
  if (!mail) return;
  // Every registered export but the dot-matrix and mail ones, then the report file.
  filters_.clear();
  // filters_ and the items of Format are filled in step: entry i of one belongs to item i of the
  // other. WriteOptions turns the selected position back into a filter this way, so nothing may be
  // added to, sorted in or removed from only one of them.
  Format.Clear();
  for (report::CustomExportFilter* f : report::ExportFilters()) {
    const String name = f->ClassName();
    if (name == u"TrpDotMatrixExport" || name == u"TrpMailExport") continue;
    filters_.push_back(f);
    Format.AddItem(f->GetDescription());
  }
  // The null entry stands for sending the report file itself. Picking it makes WriteOptions store
  // a null ExportFilter.
  filters_.push_back(nullptr);
  Format.AddItem(Message(u"RavaVodaviFile", u"RavaVodavi file"));
  int format = 0;
  // Stored settings count only for an export that uses the ini file; for others the dialog shows
  // the export's own values.
  const bool stored = mail->UseIniFile && mail->HasStoredSettings();
  // The stored sender and account are shown; the export's own options change only when
  // the user confirms.
  struct Account {
    String FromName, FromMail, FromCompany, SmtpHost, Login, Password;
    std::vector<String> Signature;
    int32_t SmtpPort, TimeOut;
  };
  const auto take = [](const report::MailExport& m) {
    return Account{m.FromName, m.FromMail,  m.FromCompany, m.SmtpHost, m.Login,
                   m.Password, m.Signature, m.SmtpPort,    m.TimeOut};
  };
  // ReadSettings writes straight into the export, so its own values are saved first and put back
  // afterwards. If the export has sender "Ann" and the stored one is "Bob", the field shows "Bob",
  // the export holds "Ann" again, and only WriteOptions makes it "Bob". A new account field must
  // be added to the struct, to take and to the restore below.
  const Account own = take(*mail);
  Account shown = own;
  if (stored) {
    mail->ReadSettings();
    shown = take(*mail);
    mail->FromName = own.FromName;
    mail->FromMail = own.FromMail;
    mail->FromCompany = own.FromCompany;
    mail->SmtpHost = own.SmtpHost;
    mail->Login = own.Login;
    mail->Password = own.Password;
    mail->Signature = own.Signature;
    mail->SmtpPort = own.SmtpPort;
    mail->TimeOut = own.TimeOut;
    // The remembered format is a position in the list built above, not a name, so it points to the
    // same export only while the registered exports keep their order.
    format = mail->StoredLastUsedExport();
  } else {
    // A null ExportFilter gives end() here rather than matching the null entry at the end of the
    // list. Without this an export with no filter set would open on the report file instead of
    // PDF.
    const auto it = mail->ExportFilter
                        ? std::find(filters_.begin(), filters_.end(), mail->ExportFilter)
                        : filters_.end();
    // Without a filter of its own a report goes as a PDF document, what a reader opens.
    const auto pdf = std::find_if(filters_.begin(), filters_.end(), [](const auto* f) {
      return f && f->ClassName() == u"TrpPDFExport";
    });
    // The choice falls from the export's own filter to PDF, and to the first item if no PDF export
    // is registered.
    format = it != filters_.end()    ? static_cast<int>(it - filters_.begin())
             : pdf != filters_.end() ? static_cast<int>(pdf - filters_.begin())
                                     : 0;
  }
  // A stored position may no longer fit the list: 12 in a list of 8, or a negative one, selects
  // the first item.
  Format.SetItemIndex(format >= 0 && format < Format.Count() ? format : 0);
  ShowExportDialog.SetChecked(mail->ShowExportDialog);
  // The lists offer recent entries, while the text is the export's own value, set after the items
  // are in. Both combo boxes are editable, so the text need not be among the items.
  Address.Clear();
  for (const String& a : mail->RecentAddresses()) Address.AddItem(a);
  Address.SetText(mail->Address);
  Subject.Clear();
  for (const String& a : mail->RecentSubjects()) Subject.AddItem(a);
  Subject.SetText(mail->Subject);
  MailCc.SetText(mail->MailCc);
  MailBcc.SetText(mail->MailBcc);
  Lines.SetLines(mail->Lines);
  ConfirmReading.SetChecked(mail->ConfurmReading);
  FromName.SetText(shown.FromName);
  FromMail.SetText(shown.FromMail);
  FromCompany.SetText(shown.FromCompany);
  Signature.SetLines(shown.Signature);
  SmtpHost.SetText(shown.SmtpHost);
  SmtpPort.SetValue(shown.SmtpPort);
  Login.SetText(shown.Login);
  Password.SetText(shown.Password);
  TimeOut.SetValue(shown.TimeOut);
  // Without an ini file there is nowhere to remember the account, so the box is hidden and
  // unchecked. Otherwise it starts checked when settings were stored before.
  Remember.SetVisible(mail->UseIniFile);
  Remember.SetChecked(mail->UseIniFile && stored);
}

void MailExportDialogForm::WriteOptions(report::BaseDialogExportFilter& filter) const {
  auto* mail = dynamic_cast<report::MailExport*>(&filter);
  if (!mail) return;
  mail->Address = Address.Text();
  mail->Subject = Subject.Text();
  mail->MailCc = MailCc.Text();
  mail->MailBcc = MailBcc.Text();
  mail->Lines = Lines.Lines();
  mail->ConfurmReading = ConfirmReading.Checked();
  mail->FromName = FromName.Text();
  mail->FromMail = FromMail.Text();
  mail->FromCompany = FromCompany.Text();
  mail->Signature = Signature.Lines();
  // Trimmed just as Confirm tested it, so spaces around the name do not reach the connection.
  mail->SmtpHost = core::Trim(SmtpHost.Text());
  mail->SmtpPort = SmtpPort.Value();
  mail->Login = Login.Text();
  mail->Password = Password.Text();
  mail->TimeOut = TimeOut.Value();
  const int format = Format.ItemIndex();
  // Has to follow the assignments above, so that the confirmed sender and account are in the
  // export when the settings are written. An empty selection is -1 and is passed on as 0.
  if (mail->UseIniFile) mail->WriteSettings(Remember.Checked(), format < 0 ? 0 : format);
  mail->ShowExportDialog = ShowExportDialog.Checked();
  // The range is checked before the cast: -1 turned into size_t would be a huge index. With
  // nothing selected the filter becomes null, which is the report file.
  mail->ExportFilter = format >= 0 && format < static_cast<int>(filters_.size())
                           ? filters_[static_cast<size_t>(format)]
                           : nullptr;
}

// ---- the dot-matrix export's dialog ----

DotMatrixExportDialogForm::DotMatrixExportDialogForm()
    : PageBreaks(u"Page breaks"),
      OEMConvert(u"OEM code page"),
      GraphicFrames(u"Pseudo-graphic frames"),
      PrintToFile(u"Print to file"),
      BtnOK(u"OK"),
      BtnCancel(u"Cancel") {
  SetCaption(u"Print to a dot-matrix printer");
  SetDialogBorder();
  ui::AddCaption(labels_, *this, u"Printer model:", 10, 14, 110);
  ui::PlaceControl(Printer, *this, 125, 10, 230);
  ui::AddCaption(labels_, *this, u"Copies:", 10, 46, 110);
  Copies.SetRange(1, 999);
  ui::PlaceControl(Copies, *this, 125, 42, 80);
  Pages.SetCaption(u"Page range");
  Pages.SetItems({u"All", u"Current page", u"Pages:"});
  Pages.SetItemIndex(0);
  ui::PlaceControl(Pages, *this, 10, 76, 190, 100);
  ui::PlaceControl(PageNumbers, *this, 210, 142, 145);
  int y = 186;
  for (ui::CheckBox* box : {&PageBreaks, &OEMConvert, &GraphicFrames, &PrintToFile}) {
    ui::PlaceControl(*box, *this, 10, y, 300);
    y += 26;
  }
  // The notice is placed and its 40 units of height are counted even though it starts hidden.
  // ReadOptions shows it when there is no printer, after the form has been sized, so the room must
  // already be there.
  NoPrinter.SetText(u"No printer is installed: the report is printed to a file.");
  NoPrinter.SetWordWrap(true);
  ui::PlaceControl(NoPrinter, *this, 10, y, 345, 36);
  NoPrinter.Hide();
  y += 40;
  ui::PlaceControl(BtnOK, *this, 185, y, 80, 26);
  ui::PlaceControl(BtnCancel, *this, 275, y, 80, 26);
  SizeToContent();
  SetDefaultButton(&BtnOK);
  Pages.OnClick = [this] { PageNumbers.SetEnabled(Pages.ItemIndex() == 2); };
  BtnOK.OnClick = [this] { SetModalResult(ui::ModalResult::OK); };
  BtnCancel.OnClick = [this] { SetModalResult(ui::ModalResult::Cancel); };
}

void DotMatrixExportDialogForm::ReadOptions(report::BaseDialogExportFilter& filter) {
  auto* dmp = dynamic_cast<report::DotMatrixExport*>(&filter);
  if (!dmp) return;
  Printer.Clear();
  const report::DMPrinters& printers = report::DMPrinterList();
  // Items go in by printer list order, so an item's index is also the EscModel number. Sorting the
  // combo box would select the wrong printer model.
  for (int32_t i = 0; i < printers.Count(); ++i) Printer.AddItem(printers.GetItem(i)->Name());
  // A model number beyond the list, for instance from a report that used a longer one, falls back
  // to the first model.
  Printer.SetItemIndex(dmp->EscModel < Printer.Count() ? dmp->EscModel : 0);
  // An export with 0 or fewer copies shows 1, the lowest value the field's range allows.
  Copies.SetValue(std::max(1, dmp->Copies));
  const String numbers = core::Trim(dmp->PageNumbers);
  Pages.SetItemIndex(dmp->CurPage ? 1 : numbers.empty() ? 0 : 2);
  PageNumbers.SetText(numbers);
  PageNumbers.SetEnabled(Pages.ItemIndex() == 2);
  PageBreaks.SetChecked(dmp->PageBreaks);
  OEMConvert.SetChecked(dmp->OEMConvert);
  GraphicFrames.SetChecked(dmp->GraphicFrames);
  PrintToFile.SetChecked(dmp->SaveToFile);
  // Without a printer a file is the only place the output can go: said here, before the
  // user chooses anything else.
  const bool printer = report::DotMatrixExport::PrinterInstalled();
  // The box is checked first and then locked, so without a printer the user cannot undo it.
  // WriteOptions then stores SaveToFile and AskFileName asks for the file.
  if (!printer) PrintToFile.SetChecked(true);
  PrintToFile.SetEnabled(printer);
  NoPrinter.SetVisible(!printer);
  // Kept apart from the controls, since the form has no field for it. AskFileName proposes it and
  // may replace it, and WriteOptions hands it back.
  fileName_ = dmp->FileName();
}

// True means the print can go ahead, either because no file is wanted or because one was chosen.
// False means the save dialog was cancelled, and fileName_ then keeps its earlier value.
bool DotMatrixExportDialogForm::AskFileName(report::BaseDialogExportFilter& filter) {
  if (!PrintToFile.Checked()) return true;
  ui::SaveDialogRequest request;
  request.Title = u"Print to file";
  request.DefaultExt = filter.DefaultExt();
  request.Filter = u"Printer files (*.prn)|*.prn|All files|*";
  // Name and folder are given to the dialog separately: "/out/bill.prn" becomes "bill.prn" here
  // and its folder goes to InitialDir below.
  request.FileName = fileName_.empty() ? String(u"Report.prn") : core::ExtractFileName(fileName_);
  // Beside the file of before, else the report's file, else the user's documents; never the
  // folder the program happens to run in.
  request.InitialDir = core::ExtractFilePath(fileName_);
  if (request.InitialDir.empty() && filter.Report() && !filter.Report()->FileName().empty())
    request.InitialDir = core::ExtractFilePath(filter.Report()->FileName());
  if (request.InitialDir.empty()) request.InitialDir = ui::DocumentsFolder();
  String chosen;
  if (!ui::ExecuteSaveDialog(request, chosen)) return false;
  fileName_ = chosen;
  return true;
}

void DotMatrixExportDialogForm::WriteOptions(report::BaseDialogExportFilter& filter) const {
  auto* dmp = dynamic_cast<report::DotMatrixExport*>(&filter);
  if (!dmp) return;
  // With no item selected the index is -1, which is stored as model 0.
  dmp->EscModel = std::max(0, Printer.ItemIndex());
  dmp->Copies = Copies.Value();
  dmp->CurPage = Pages.ItemIndex() == 1;
  dmp->PageNumbers = Pages.ItemIndex() == 2 ? core::Trim(PageNumbers.Text()) : String();
  dmp->PageBreaks = PageBreaks.Checked();
  dmp->OEMConvert = OEMConvert.Checked();
  dmp->GraphicFrames = GraphicFrames.Checked();
  dmp->SaveToFile = PrintToFile.Checked();
  // The file name is touched only when printing to a file; for a real printer the export keeps the
  // one it had. AskFileName must have run before this for the user's choice to be in fileName_.
  if (dmp->SaveToFile) dmp->SetFileName(fileName_);
}

// ---- the PDF export's dialog ----

PDFExportDialogForm::PDFExportDialogForm()
    : OpenAfter(u"Open after export"),
      Compressed(u"Compressed"),
      EmbeddedFonts(u"Embedded fonts"),
      PartialEmbedding(u"Only the characters used"),
      Outline(u"Outline"),
      Background(u"Background"),
      PrintOptimized(u"Print optimized"),
      InteractiveForms(u"Interactive forms"),
      Transparency(u"Transparency"),
      AllowPrint(u"Print"),
      AllowModify(u"Modify"),
      AllowCopy(u"Copy"),
      AllowAnnot(u"Annotate"),
      HideToolbar(u"Hide toolbar"),
      HideMenubar(u"Hide menu bar"),
      HideWindowUI(u"Hide window controls"),
      FitWindow(u"Fit window"),
      CenterWindow(u"Center window"),
      PrintScaling(u"Print scaling"),
      BtnBrowse(u"..."),
      BtnOK(u"OK"),
      BtnCancel(u"Cancel") {
  SetCaption(u"Export to PDF");
  SetDialogBorder();
  // Pages, fonts and structure.
  Pages.SetCaption(u"Page range");
  Pages.SetItems({u"All", u"Current page", u"Pages:"});
  Pages.SetItemIndex(0);
  ui::PlaceControl(Pages, *this, 10, 10, 190, 100);
  ui::PlaceControl(PageNumbers, *this, 210, 76, 100);
  // Three columns are laid out from the top, at x 10, 330 and 650, and bottom collects the lowest
  // end. They finish at 418, 364 and 476, so the buttons go at 476. A row added to any column
  // moves the buttons by itself.
  int y = 120;
  for (ui::CheckBox* box : {&OpenAfter, &Compressed, &EmbeddedFonts, &PartialEmbedding, &Outline,
                            &Background, &PrintOptimized, &InteractiveForms, &Transparency}) {
    ui::PlaceControl(*box, *this, 10, y, 300);
    y += 26;
  }
  ui::AddCaption(labels_, *this, u"PDF/A:", 10, y + 4, 90);
  // The order has to match the PDFStandard values, because ReadOptions and WriteOptions cast
  // directly between the enum and the item index. A level inserted in the wrong place would
  // silently export another one.
  for (const char16_t* level : {u"None", u"PDF/A-1a", u"PDF/A-1b", u"PDF/A-2a", u"PDF/A-2b",
                                u"PDF/A-2u", u"PDF/A-3a", u"PDF/A-3b", u"PDF/A-3u"})
    Standard.AddItem(level);
  ui::PlaceControl(Standard, *this, 100, y, 210);
  y += 32;
  ui::AddCaption(labels_, *this, u"Version:", 10, y + 4, 90);
  // Tied to the PDFVersion values by position in the same way.
  for (const char16_t* version : {u"1.4", u"1.5", u"1.6", u"1.7"}) Version.AddItem(version);
  ui::PlaceControl(Version, *this, 100, y, 210);
  int bottom = y + 32;
  // Document information and the viewer.
  y = 10;
  const auto field = [this, &y](ui::Widget& control, const char16_t* caption, int x) {
    ui::AddCaption(labels_, *this, caption, x, y + 4, 100);
    ui::PlaceControl(control, *this, x + 105, y, 200);
    y += 32;
  };
  field(Title, u"Title:", 330);
  field(Author, u"Author:", 330);
  field(Subject, u"Subject:", 330);
  field(Keywords, u"Keywords:", 330);
  field(Creator, u"Creator:", 330);
  field(Producer, u"Producer:", 330);
  for (ui::CheckBox* box :
       {&HideToolbar, &HideMenubar, &HideWindowUI, &FitWindow, &CenterWindow, &PrintScaling}) {
    ui::PlaceControl(*box, *this, 330, y, 300);
    y += 26;
  }
  bottom = std::max(bottom, y + 6);
  // Protection and the signature.
  y = 10;
  UserPassword.SetPasswordChar(u'*');
  OwnerPassword.SetPasswordChar(u'*');
  field(UserPassword, u"User password:", 650);
  field(OwnerPassword, u"Owner password:", 650);
  int x = 650;
  // The four permissions share one row, 75 wide and 78 apart: 650, 728, 806 and 884. That is why y
  // moves on only once, after the loop.
  for (ui::CheckBox* box : {&AllowPrint, &AllowModify, &AllowCopy, &AllowAnnot}) {
    ui::PlaceControl(*box, *this, x, y, 75);
    x += 78;
  }
  y += 32;
  SignWith.SetCaption(u"Signature");
  // The positions 0, 1 and 2 are used as fixed numbers by the enabling code, the OK button,
  // ReadOptions and WriteOptions; a reordered list has to be changed in all of them.
  SignWith.SetItems({u"None", u"Personal certificate", u"PKCS#12 file"});
  SignWith.SetItemIndex(0);
  ui::PlaceControl(SignWith, *this, 650, y, 305, 100);
  y += 108;
  ui::PlaceControl(PersonalCertificate, *this, 650, y, 305);
  y += 32;
  ui::PlaceControl(CertificateFile, *this, 650, y, 270);
  ui::PlaceControl(BtnBrowse, *this, 925, y, 30);
  y += 32;
  field(SignLocation, u"Location:", 650);
  field(SignReason, u"Reason:", 650);
  field(SignContact, u"Contact:", 650);
  // The names are added in the order of the enum's numbers, so the item index can be cast back to
  // the enum. The bounds 3 and 4 of the two loops need changing if the enums gain values that
  // should be offered.
  for (int i = 0; i < 3; ++i)
    SignFormat.AddItem(report::SignatureFormatName(static_cast<report::SignatureFormat>(i)));
  for (int i = 0; i < 4; ++i)
    SignMethod.AddItem(report::SigningMethodName(static_cast<report::SigningMethod>(i)));
  field(SignFormat, u"Format:", 650);
  field(SignMethod, u"Method:", 650);
  field(TimeStampURL, u"Time stamps:", 650);
  y = std::max(bottom, y + 6);
  ui::PlaceControl(BtnOK, *this, 785, y, 80, 26);
  ui::PlaceControl(BtnCancel, *this, 875, y, 80, 26);
  SizeToContent();
  SetDefaultButton(&BtnOK);
  // One handler serves both SignWith and SignFormat, as each run sets the state of all dependent
  // fields. The time stamp address is available for every format except the first.
  const auto enableSigning = [this] {
    PersonalCertificate.SetEnabled(SignWith.ItemIndex() == 1);
    CertificateFile.SetEnabled(SignWith.ItemIndex() == 2);
    BtnBrowse.SetEnabled(SignWith.ItemIndex() == 2);
    TimeStampURL.SetEnabled(SignFormat.ItemIndex() > 0);
  };
  SignWith.OnClick = enableSigning;
  SignFormat.OnChange = enableSigning;
  Pages.OnClick = [this] { PageNumbers.SetEnabled(Pages.ItemIndex() == 2); };
  BtnBrowse.OnClick = [this] {
    ui::OpenDialogRequest request;
    request.Title = u"PKCS#12 certificate";
    request.Filter = u"Certificates (*.pfx, *.p12)|*.pfx;*.p12|All files|*";
    String chosen;
    if (!ui::ExecuteOpenDialog(request, chosen)) return;
    CertificateFile.SetText(chosen);
    // The password belonged to the file chosen before, so it is forgotten before the new one is
    // asked for. The result of the question can be ignored here: when it fails,
    // AskCertificatePassword empties the file field itself.
    certificatePassword_.clear();
    AskCertificatePassword();
  };
  BtnOK.OnClick = [this] {
    // A file typed in is asked for its password before the dialog closes.
    if (SignWith.ItemIndex() == 2 && !core::Trim(CertificateFile.Text()).empty() &&
        certificatePassword_.empty() && !AskCertificatePassword())
      return;
    SetModalResult(ui::ModalResult::OK);
  };
  BtnCancel.OnClick = [this] { SetModalResult(ui::ModalResult::Cancel); };
}

// Returns true only when the entered password has opened the file, and leaves it in
// certificatePassword_. On each failure the file field is emptied, so the form never goes on
// showing a certificate it has no checked password for.
bool PDFExportDialogForm::AskCertificatePassword() {
  const String file = core::Trim(CertificateFile.Text());
  std::vector<uint8_t> bytes;
  try {
    // The file is read once, before the first question, and each further attempt checks against
    // the same bytes.
    bytes = core::ReadFileBytes(file);
  } catch (const core::Exception& e) {
    ui::ShowMessage(e.Message());
    CertificateFile.SetText(u"");
    return false;
  }
  // Only a wrong password repeats the question. The loop ends when the user cancels, when the file
  // turns out to be no PKCS#12 file, which no password could change, or when the password fits.
  for (;;) {
    String password;
    if (!ui::PasswordQuery(u"Certificate password",
                           u"The password of " + core::ExtractFileName(file) + u":", password)) {
      CertificateFile.SetText(u"");
      certificatePassword_.clear();
      return false;
    }
    const auto check = platform::crypto::CheckPkcs12Password(bytes, password);
    if (check == platform::crypto::Pkcs12PasswordCheck::NotPkcs12) {
      ui::ShowMessage(core::ExtractFileName(file) + u" is no PKCS#12 certificate file.");
      CertificateFile.SetText(u"");
      return false;
    }
    if (check == platform::crypto::Pkcs12PasswordCheck::Correct) {
      certificatePassword_ = password;
      return true;
    }
    ui::ShowMessage(u"The password does not open " + core::ExtractFileName(file) + u".");
  }
}

void PDFExportDialogForm::ReadOptions(report::BaseDialogExportFilter& filter) {
  auto* pdf = dynamic_cast<report::PDFExport*>(&filter);
  if (!pdf) return;
  const String numbers = core::Trim(pdf->PageNumbers);
  Pages.SetItemIndex(pdf->CurPage ? 1 : numbers.empty() ? 0 : 2);
  PageNumbers.SetText(numbers);
  PageNumbers.SetEnabled(Pages.ItemIndex() == 2);
  OpenAfter.SetChecked(pdf->OpenAfterExport);
  Compressed.SetChecked(pdf->Compressed);
  EmbeddedFonts.SetChecked(pdf->EmbeddedFonts());
  PartialEmbedding.SetChecked(pdf->PartialEmbedding());
  Outline.SetChecked(pdf->Outline);
  Background.SetChecked(pdf->Background);
  PrintOptimized.SetChecked(pdf->PrintOptimized);
  InteractiveForms.SetChecked(pdf->InteractiveForms());
  Transparency.SetChecked(pdf->Transparency());
  // Relies on the items having been added in the order of the enum values.
  Standard.SetItemIndex(static_cast<int>(pdf->GetPDFStandard()));
  Version.SetItemIndex(static_cast<int>(pdf->GetPDFVersion()));
  Title.SetText(pdf->Title);
  Author.SetText(pdf->Author);
  Subject.SetText(pdf->Subject);
  Keywords.SetText(pdf->Keywords);
  Creator.SetText(pdf->Creator);
  Producer.SetText(pdf->Producer);
  UserPassword.SetText(pdf->UserPassword());
  OwnerPassword.SetText(pdf->OwnerPassword());
  const report::PDFEncBits flags = pdf->ProtectionFlags();
  AllowPrint.SetChecked(flags.Has(report::PDFEncBit::ePrint));
  AllowModify.SetChecked(flags.Has(report::PDFEncBit::eModify));
  AllowCopy.SetChecked(flags.Has(report::PDFEncBit::eCopy));
  AllowAnnot.SetChecked(flags.Has(report::PDFEncBit::eAnnot));
  HideToolbar.SetChecked(pdf->HideToolbar);
  HideMenubar.SetChecked(pdf->HideMenubar);
  HideWindowUI.SetChecked(pdf->HideWindowUI);
  FitWindow.SetChecked(pdf->FitWindow);
  CenterWindow.SetChecked(pdf->CenterWindow);
  PrintScaling.SetChecked(pdf->PrintScaling);
  // The signing certificate: one of the personal store's files, or a file of its own.
  PersonalCertificate.Clear();
  // The list is read from the store each time options are read, so certificates added since are
  // offered. The user sees the subject; the path goes along as the item's code and identifies the
  // certificate.
  for (const auto& [path, subject] : PersonalStoreCertificates())
    PersonalCertificate.AddItem(subject, path);
  const String path = pdf->DigitalSignCertificatePath;
  // The export stores just a path, and the kind of signature is worked out from it. An empty path
  // gives "None", one found in the personal list gives "Personal certificate", and one elsewhere
  // gives "PKCS#12 file". A store file that the list leaves out is therefore shown as a file of
  // its own.
  const int personal = path.empty() ? -1 : PersonalCertificate.IndexOfCode(path);
  SignWith.SetItemIndex(path.empty() ? 0 : personal >= 0 ? 1 : 2);
  // When no personal certificate is in use the first is still preselected, so switching to that
  // choice has a valid item at once. An empty store leaves -1.
  PersonalCertificate.SetItemIndex(personal >= 0                     ? personal
                                   : PersonalCertificate.Count() > 0 ? 0
                                                                     : -1);
  // A personal certificate leaves the file field and the password blank, so the two sources are
  // never filled together.
  CertificateFile.SetText(personal >= 0 ? String() : path);
  certificatePassword_ = personal >= 0 ? String() : pdf->DigitalSignCertificatePassword;
  SignLocation.SetText(pdf->DigitalSignLocation);
  SignReason.SetText(pdf->DigitalSignReason);
  SignContact.SetText(pdf->DigitalSignContactInfo);
  report::SignatureInfoList& infos = pdf->SignatureInfos();
  const report::SignatureInfo* first = infos.GetSignatureInfo(0);
  // An export without signature entries gives a null pointer here, and the dialog then shows the
  // defaults of SignatureData. Nothing is added to the list just by opening the dialog.
  const report::SignatureData sd = first ? first->Data.SD : report::SignatureData{};
  SignFormat.SetItemIndex(static_cast<int>(sd.Format));
  SignMethod.SetItemIndex(static_cast<int>(sd.Signing));
  TimeStampURL.SetText(sd.TSAURL);
  // Calls the shared handler directly, so the enabled fields match the values just loaded without
  // waiting for a click.
  if (SignWith.OnClick) SignWith.OnClick();
}

void PDFExportDialogForm::WriteOptions(report::BaseDialogExportFilter& filter) const {
  auto* pdf = dynamic_cast<report::PDFExport*>(&filter);
  if (!pdf) return;
  pdf->CurPage = Pages.ItemIndex() == 1;
  pdf->PageNumbers = Pages.ItemIndex() == 2 ? core::Trim(PageNumbers.Text()) : String();
  pdf->OpenAfterExport = OpenAfter.Checked();
  pdf->Compressed = Compressed.Checked();
  pdf->Outline = Outline.Checked();
  pdf->Background = Background.Checked();
  pdf->PrintOptimized = PrintOptimized.Checked();
  // The standard first: it dictates the version, fonts and transparency it needs.
  pdf->SetPDFStandard(static_cast<report::PDFStandard>(std::max(0, Standard.ItemIndex())));
  // With nothing selected the index is -1; it is raised to 0, so the cast gives the first version
  // and not a value outside the enum.
  pdf->SetPDFVersion(static_cast<report::PDFVersion>(std::max(0, Version.ItemIndex())));
  pdf->SetEmbeddedFonts(EmbeddedFonts.Checked());
  pdf->SetPartialEmbedding(PartialEmbedding.Checked());
  pdf->SetTransparency(Transparency.Checked());
  pdf->SetInteractiveForms(InteractiveForms.Checked());
  pdf->Title = Title.Text();
  pdf->Author = Author.Text();
  pdf->Subject = Subject.Text();
  pdf->Keywords = Keywords.Text();
  pdf->Creator = Creator.Text();
  pdf->Producer = Producer.Text();
  pdf->SetUserPassword(UserPassword.Text());
  pdf->SetOwnerPassword(OwnerPassword.Text());
  // Built anew instead of starting from the export's flags, and each box sets its own bit on or
  // off. Clearing a box therefore takes the permission away.
  report::PDFEncBits flags;
  flags.Set(report::PDFEncBit::ePrint, AllowPrint.Checked());
  flags.Set(report::PDFEncBit::eModify, AllowModify.Checked());
  flags.Set(report::PDFEncBit::eCopy, AllowCopy.Checked());
  flags.Set(report::PDFEncBit::eAnnot, AllowAnnot.Checked());
  pdf->SetProtectionFlags(flags);
  pdf->HideToolbar = HideToolbar.Checked();
  pdf->HideMenubar = HideMenubar.Checked();
  pdf->HideWindowUI = HideWindowUI.Checked();
  pdf->FitWindow = FitWindow.Checked();
  pdf->CenterWindow = CenterWindow.Checked();
  pdf->PrintScaling = PrintScaling.Checked();
  switch (SignWith.ItemIndex()) {
    case 1:
      pdf->DigitalSignCertificatePath =
          PersonalCertificate.ItemIndex() >= 0
              ? PersonalCertificate.ItemCode(PersonalCertificate.ItemIndex())
              : String();
      // Files in the personal list are those that opened with an empty password, so there is none
      // to store, and one left from an earlier file must not stay.
      pdf->DigitalSignCertificatePassword.clear();
      break;
    case 2:
      pdf->DigitalSignCertificatePath = core::Trim(CertificateFile.Text());
      pdf->DigitalSignCertificatePassword = certificatePassword_;
      break;
    default:
      // Choosing no signature clears path and password together. The path decides what the dialog
      // shows next time, so it would otherwise come back as signed.
      pdf->DigitalSignCertificatePath.clear();
      pdf->DigitalSignCertificatePassword.clear();
  }
  pdf->DigitalSignLocation = SignLocation.Text();
  pdf->DigitalSignReason = SignReason.Text();
  pdf->DigitalSignContactInfo = SignContact.Text();
  report::SignatureInfoList& infos = pdf->SignatureInfos();
  // Entry 0 is dereferenced on the next line, so an empty list is initialized first.
  if (infos.Count() == 0) infos.Init();
  report::SignatureInfo& first = *infos.GetSignatureInfo(0);
  // The dialog has no controls for the chain and the detached setting, so their present values are
  // passed back in and stay as they are. Only the format, method and time stamp address come from
  // the form.
  report::SetSignatureData(
      static_cast<report::SignatureFormat>(std::max(0, SignFormat.ItemIndex())),
      static_cast<report::SigningMethod>(std::max(0, SignMethod.ItemIndex())),
      core::Trim(TimeStampURL.Text()), first.Data.SD, first.Data.SD.Chain, first.Data.SD.Detached);
}

// Swaps in a new presenter and returns the old one, so a test can restore it afterwards. An empty
// presenter brings the real dialog back. The stored value is moved out and then assigned at once,
// so it is not left in its moved-from state.
ExportDialogPresenter SetExportDialogPresenter(ExportDialogPresenter presenter) {
  ExportDialogPresenter previous = std::move(Presenter());
  Presenter() = std::move(presenter);
  return previous;
}

// A presenter that returns OK by itself goes past the OK button and so past Confirm; a test of the
// missing server or recipient has to click the button.
MailExportDialogPresenter SetMailExportDialogPresenter(MailExportDialogPresenter presenter) {
  MailExportDialogPresenter previous = std::move(MailPresenter());
  MailPresenter() = std::move(presenter);
  return previous;
}

// The presenter replaces only the form. If it returns OK with printing to file checked, the save
// dialog still follows and needs an answer too.
DotMatrixExportDialogPresenter SetDotMatrixExportDialogPresenter(
    DotMatrixExportDialogPresenter presenter) {
  DotMatrixExportDialogPresenter previous = std::move(DotMatrixPresenter());
  DotMatrixPresenter() = std::move(presenter);
  return previous;
}

// The question for a certificate password hangs on the OK button, so a presenter that simply
// returns OK does not bring it up.
PDFExportDialogPresenter SetPDFExportDialogPresenter(PDFExportDialogPresenter presenter) {
  PDFExportDialogPresenter previous = std::move(PDFPresenter());
  PDFPresenter() = std::move(presenter);
  return previous;
}

// Ties dialog names to factories, so an export that asks for its dialog by name gets a new one
// with each call. It has to run before the first export dialog is requested, and the names must
// match those the exports use.
void RegisterExportDialogs() {
  const std::pair<const char16_t*, ExportDialogKind> dialogs[] = {
      {u"TrpExportDialog", ExportDialogKind::Generic},
      {u"TrpIMGExportDialog", ExportDialogKind::Image},
      {u"TrpCSVExportDialog", ExportDialogKind::CSV},
      {u"TrpSimpleTextExportDialog", ExportDialogKind::Text},
      // The office exports show the generic pages, picture scale and opening options.
      {u"TrpRTFExportDialog", ExportDialogKind::Generic},
      {u"TrpPPTXExportDialog", ExportDialogKind::Generic},
      {u"TrpDOCXExportDialog", ExportDialogKind::Generic},
      {u"TrpHTMLExportDialog", ExportDialogKind::Generic},
      {u"TrpXLSExportDialog", ExportDialogKind::Generic}};
  for (const auto& dialog : dialogs) {
    // Copied into a local and captured by value, because the factory runs long after this function
    // and its table are gone.
    const ExportDialogKind kind = dialog.second;
    report::RegisterExportDialog(
        dialog.first, [kind] { return std::make_unique<FormSettingsDialog>(Presenter(), kind); });
  }
  report::RegisterExportDialog(u"TrpMailExportDialog", [] {
    return std::make_unique<FormSettingsDialogOf<MailExportDialogForm, MailExportDialogPresenter>>(
        MailPresenter());
  });
  // This one has its own class instead of the template, since its ShowModal adds the question for
  // the file.
  report::RegisterExportDialog(u"TrpDotMatrixExportDialog",
                               [] { return std::make_unique<DotMatrixSettingsDialog>(); });
  report::RegisterExportDialog(u"TrpPDFExportDialog", [] {
    return std::make_unique<FormSettingsDialogOf<PDFExportDialogForm, PDFExportDialogPresenter>>(
        PDFPresenter());
  });
  // Installs the transport that asks the user for a file. A new object is made on each call, so
  // the name chosen for one export does not carry over to the next.
  report::SetDialogIOTransportClass(
      [] { return std::unique_ptr<report::CustomIOTransport>(new SaveDialogIOTransport()); });
}

}  // namespace qv::apps::reports
