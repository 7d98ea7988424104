// The settings dialogs of the report exports: the generic one (pages, picture scale of
// exports that render pictures, opening the file afterwards) and the image exports' one
// (resolution, JPEG quality, separate files, cropping, monochrome, TIFF multi-image). The
// options reach the filter only when the user confirms.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/combo_box.h"
#include "platform/ui/controls.h"
#include "platform/ui/input_controls.h"
#include "platform/ui/widget.h"
#include "reports/export/common/filter_bases.h"

namespace qv::apps::reports {

// Which export's options a dialog shows besides the generic ones.
enum class ExportDialogKind : uint8_t { Generic, Image, CSV, Text };

class ExportDialogForm : public platform::ui::Form {
 public:
  explicit ExportDialogForm(ExportDialogKind kind);
  // With the image exports' options or not.
  explicit ExportDialogForm(bool image)
      : ExportDialogForm(image ? ExportDialogKind::Image : ExportDialogKind::Generic) {}

  void ReadOptions(report::BaseDialogExportFilter& filter);
  void WriteOptions(report::BaseDialogExportFilter& filter) const;

  platform::ui::RadioGroup Pages;  // all, current page, the numbers typed
  platform::ui::Edit PageNumbers;
  platform::ui::Edit Scale;  // picture scale in percent (image-settings exports)
  platform::ui::CheckBox OpenAfter;
  // The image exports' options.
  platform::ui::SpinEdit Resolution;
  platform::ui::SpinEdit Quality;
  platform::ui::CheckBox SeparateFiles, Crop, Monochrome, MultiImage;
  // The text exports' options.
  platform::ui::Edit Separator;
  platform::ui::CheckBox OEMCodepage, UTF8, NoSysSymbols, ForcedQuotes;
  platform::ui::CheckBox PageBreaks, Frames, EmptyLines, DeleteEmptyColumns;
  platform::ui::Button BtnOK, BtnCancel;

 private:
  ExportDialogKind kind_;
  std::vector<std::unique_ptr<platform::ui::Label>> labels_;
};

// The mail export's dialog: the format to send (every registered export but the
// dot-matrix and mail ones, then the prepared-report file), the message, the sender and
// the SMTP account, filled from the settings store when it holds them; what the user
// confirms goes to the export and, when asked, to the store (the password to the keyring).
class MailExportDialogForm : public platform::ui::Form {
 public:
  MailExportDialogForm();
  void ReadOptions(report::BaseDialogExportFilter& filter);
  void WriteOptions(report::BaseDialogExportFilter& filter) const;
  // The export of each format entry; null for the prepared-report file.
  const std::vector<report::CustomExportFilter*>& FormatFilters() const { return filters_; }
  // OK's check before anything else is asked: a message needs a server to go through and
  // someone to go to. Says what is missing and shows its field; false then.
  bool Confirm();

  platform::ui::ComboBox Format;
  platform::ui::CheckBox ShowExportDialog;
  platform::ui::ComboBox Address, Subject;
  platform::ui::Edit MailCc, MailBcc;
  platform::ui::Memo Lines;
  platform::ui::CheckBox ConfirmReading;
  platform::ui::Edit FromName, FromMail, FromCompany;
  platform::ui::Memo Signature;
  platform::ui::Edit SmtpHost, Login, Password;
  platform::ui::SpinEdit SmtpPort, TimeOut;
  // Hidden when the export uses no settings store.
  platform::ui::CheckBox Remember;
  platform::ui::Button BtnOK, BtnCancel;

 private:
  std::vector<report::CustomExportFilter*> filters_;
  std::vector<std::unique_ptr<platform::ui::Label>> labels_;
};

// The PDF export's dialog: pages, fonts and structure, PDF/A and version, document
// information, protection, viewer preferences and the signature (no certificate, one of
// the personal store, or a PKCS#12 file whose password is asked when it is chosen and kept
// for the export only; format, method, time-stamp address).
class PDFExportDialogForm : public platform::ui::Form {
 public:
  PDFExportDialogForm();
  void ReadOptions(report::BaseDialogExportFilter& filter);
  void WriteOptions(report::BaseDialogExportFilter& filter) const;
  // Asks the password of the PKCS#12 file in CertificateFile until it opens the file or
  // the user cancels; false (and the file cleared) on Cancel.
  bool AskCertificatePassword();

  platform::ui::RadioGroup Pages;
  platform::ui::Edit PageNumbers;
  platform::ui::CheckBox OpenAfter;
  platform::ui::CheckBox Compressed, EmbeddedFonts, PartialEmbedding, Outline, Background;
  platform::ui::CheckBox PrintOptimized, InteractiveForms, Transparency;
  platform::ui::ComboBox Standard, Version;
  platform::ui::Edit Title, Author, Subject, Keywords, Creator, Producer;
  platform::ui::Edit UserPassword, OwnerPassword;
  platform::ui::CheckBox AllowPrint, AllowModify, AllowCopy, AllowAnnot;
  platform::ui::CheckBox HideToolbar, HideMenubar, HideWindowUI, FitWindow, CenterWindow,
      PrintScaling;
  // No signature, a certificate of the personal store, a PKCS#12 file.
  platform::ui::RadioGroup SignWith;
  platform::ui::ComboBox PersonalCertificate;  // codes: the store's files
  platform::ui::Edit CertificateFile;
  platform::ui::Button BtnBrowse;
  platform::ui::Edit SignLocation, SignReason, SignContact;
  platform::ui::ComboBox SignFormat, SignMethod;
  platform::ui::Edit TimeStampURL;
  platform::ui::Button BtnOK, BtnCancel;

 private:
  core::String certificatePassword_;
  std::vector<std::unique_ptr<platform::ui::Label>> labels_;
};

// The dot-matrix export's dialog: page breaks, OEM code page, pseudo-graphic frames, print
// to file, the printer model, copies and the page range. Printing to a file asks for the
// file when the user confirms; cancelling that cancels the export.
class DotMatrixExportDialogForm : public platform::ui::Form {
 public:
  DotMatrixExportDialogForm();
  void ReadOptions(report::BaseDialogExportFilter& filter);
  void WriteOptions(report::BaseDialogExportFilter& filter) const;
  // With print to file, asks for the file; false when the user cancels.
  bool AskFileName(report::BaseDialogExportFilter& filter);

  platform::ui::CheckBox PageBreaks, OEMConvert, GraphicFrames, PrintToFile;
  // Shown without a printer: the output then goes to a file, the only choice.
  platform::ui::Label NoPrinter;
  platform::ui::ComboBox Printer;
  platform::ui::SpinEdit Copies;
  platform::ui::RadioGroup Pages;
  platform::ui::Edit PageNumbers;
  platform::ui::Button BtnOK, BtnCancel;

 private:
  core::String fileName_;
  std::vector<std::unique_ptr<platform::ui::Label>> labels_;
};

// Shows a settings dialog; tests replace it to answer without a modal loop. Returns the
// previous presenter (empty: the dialog's own ShowModal).
using ExportDialogPresenter = std::function<int(ExportDialogForm&)>;
ExportDialogPresenter SetExportDialogPresenter(ExportDialogPresenter presenter);
using MailExportDialogPresenter = std::function<int(MailExportDialogForm&)>;
MailExportDialogPresenter SetMailExportDialogPresenter(MailExportDialogPresenter presenter);
using PDFExportDialogPresenter = std::function<int(PDFExportDialogForm&)>;
PDFExportDialogPresenter SetPDFExportDialogPresenter(PDFExportDialogPresenter presenter);
using DotMatrixExportDialogPresenter = std::function<int(DotMatrixExportDialogForm&)>;
DotMatrixExportDialogPresenter SetDotMatrixExportDialogPresenter(
    DotMatrixExportDialogPresenter presenter);

// Registers the dialogs under the export dialog classes ("TrpExportDialog",
// "TrpIMGExportDialog", "TrpCSVExportDialog", "TrpSimpleTextExportDialog",
// "TrpMailExportDialog", "TrpPDFExportDialog", "TrpDotMatrixExportDialog", and the
// generic one under the office and XLS exports' classes).
void RegisterExportDialogs();

}  // namespace qv::apps::reports
