// The common dialogs over Qt's colour and font dialogs and two small dialogs of our own
// for printing (Qt's print dialog needs a print-support library the suite does not link).
#include "platform/ui/services/common_dialogs.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFont>
#include <QFontDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "platform/printing/page_ranges.h"
#include "platform/printing/printers.h"
#include "platform/ui/qt_bridge.h"
#include "platform/ui/services/file_dialog.h"
#include "platform/ui/services/message_dialog.h"
#include "platform/ui/toolkit_dialogs.h"

namespace qv::platform::ui {

namespace {

// Answers requests for a colour, a font, printing or a printer by filling a modal dialog from the
// request, running it and writing the choices back into the same request. True means the user
// confirmed; a cancelled dialog gives false before anything is written. The print dialog wires its
// own OK button instead of using this helper, because it must check the page ranges before it may
// close. One presenter object serves all requests once it is installed.
QDialogButtonBox* OkCancel(QDialog& dialog) {
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  return buttons;
}

class QtCommonDialogPresenter : public CommonDialogPresenter {
 public:
  bool PresentColor(ColorDialogRequest& request) override {
    // The colour is packed with red in the lowest byte, then green, then blue: 0xFF8040 is red
    // 0x40, green 0x80 and blue 0xFF. The same order is used when writing back, with the top byte
    // zero.
    const QColor start(request.Color & 0xFF, (request.Color >> 8) & 0xFF,
                       (request.Color >> 16) & 0xFF);
    const QColor chosen = QColorDialog::getColor(start, nullptr);
    // getColor returns an invalid colour when the user cancels.
    if (!chosen.isValid()) return false;
    request.Color = static_cast<uint32_t>(chosen.red()) |
                    (static_cast<uint32_t>(chosen.green()) << 8) |
                    (static_cast<uint32_t>(chosen.blue()) << 16);
    return true;
  }
  bool PresentFont(FontDialogRequest& request) override {
    QFont start(ToQString(request.Name), request.Size);
    start.setBold(request.Bold);
    start.setItalic(request.Italic);
    start.setUnderline(request.Underline);
    start.setStrikeOut(request.StrikeOut);
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, start, nullptr);
    if (!ok) return false;
    request.Name = FromQString(chosen.family());
    // pointSize is -1 for a font whose size is set in pixels; the requested size is kept then.
    request.Size = chosen.pointSize() > 0 ? chosen.pointSize() : request.Size;
    request.Bold = chosen.bold();
    request.Italic = chosen.italic();
    request.Underline = chosen.underline();
    request.StrikeOut = chosen.strikeOut();
    return true;
  }
  bool PresentPrint(PrintDialogRequest& request) override {
    // Lives on the stack and owns the widgets made below, so their values must be read before the
    // method returns.
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Print"));
    auto* layout = new QVBoxLayout(&dialog);
    QComboBox* printers = nullptr;
    if (request.AllowPrinter) {
      printers = new QComboBox(&dialog);
      printers->setObjectName(QStringLiteral("printer"));
      for (const String& p : printing::Printers()) printers->addItem(ToQString(p));
      // An empty name stands for the current printer. A name that is not in the list leaves the
      // combo box on its first entry.
      const String wanted =
          request.PrinterName.empty() ? printing::CurrentPrinter() : request.PrinterName;
      const int current = printers->findText(ToQString(wanted));
      if (current >= 0) printers->setCurrentIndex(current);
      auto* row = new QFormLayout;
      row->addRow(QStringLiteral("Printer"), printers);
      layout->addLayout(row);
    }
    // The four buttons exclude one another because they share the dialog as parent; lying in
    // different layouts does not matter.
    auto* all = new QRadioButton(QStringLiteral("All pages"), &dialog);
    auto* currentPage = new QRadioButton(QStringLiteral("Current page"), &dialog);
    auto* selection = new QRadioButton(QStringLiteral("Selection"), &dialog);
    auto* pages = new QRadioButton(QStringLiteral("Pages"), &dialog);
    // Hidden rather than disabled, so a request for the current page falls back to all pages below
    // when that choice is not allowed; otherwise the checked button would be out of sight.
    currentPage->setVisible(request.AllowCurrentPage);
    selection->setEnabled(request.AllowSelection);
    // One button serves both ways of naming pages: the From and To boxes, or the line of ranges.
    pages->setEnabled(request.AllowPageNums || request.AllowPageRanges);
    (request.Range == PrintRange::Selection                                 ? selection
     : request.Range == PrintRange::PageNums                                ? pages
     : request.Range == PrintRange::CurrentPage && request.AllowCurrentPage ? currentPage
                                                                            : all)
        ->setChecked(true);
    auto* form = new QFormLayout;
    auto spin = [&](int value, int min, int max) {
      auto* s = new QSpinBox(&dialog);
      // The range must come first: a new spin box allows 0 to 99, so a value of 150 set before it
      // would be cut to 99.
      s->setRange(min, max);
      s->setValue(value);
      return s;
    };
    // Pages start at 1 at the least, and a MaxPage of 0 or less means no known end, taken as 9999.
    // With MinPage 0, MaxPage 12, FromPage 0 and ToPage 40, the limits are 1 and 12, From shows 1
    // and the spin box cuts To to 12.
    const int low = std::max(request.MinPage, 1);
    const int high = request.MaxPage > 0 ? request.MaxPage : 9999;
    auto* from = spin(std::max(request.FromPage, low), low, high);
    auto* to = spin(std::max(request.ToPage, low), low, high);
    auto* ranges = new QLineEdit(ToQString(request.PageRanges), &dialog);
    ranges->setObjectName(QStringLiteral("pageRanges"));
    ranges->setPlaceholderText(QStringLiteral("e.g. 1-3,5"));
    auto* copies = spin(std::max(request.Copies, 1), 1, 999);
    copies->setObjectName(QStringLiteral("copies"));
    auto* collate = new QCheckBox(QStringLiteral("Collate"), &dialog);
    collate->setChecked(request.Collate);
    for (QRadioButton* w : {all, currentPage, selection}) layout->addWidget(w);
    if (request.AllowPageRanges) {
      // The ranges beside their choice; typing them chooses it.
      auto* row = new QHBoxLayout;
      row->addWidget(pages);
      row->addWidget(ranges, 1);
      layout->addLayout(row);
      // textEdited reports the user's typing only, so filling the line from the request does not
      // switch the choice to Pages.
      QObject::connect(ranges, &QLineEdit::textEdited, &dialog,
                       [pages] { pages->setChecked(true); });
      // These boxes are in no layout in this case and would otherwise show at the dialog's corner.
      // Their values are still written back at the end.
      from->hide();
      to->hide();
    } else {
      layout->addWidget(pages);
      form->addRow(QStringLiteral("From"), from);
      form->addRow(QStringLiteral("To"), to);
      ranges->hide();
    }
    form->addRow(QStringLiteral("Copies"), copies);
    form->addRow(QString(), collate);
    layout->addLayout(form);
    auto* toFile = new QCheckBox(QStringLiteral("Print to file"), &dialog);
    auto* fileName = new QLineEdit(ToQString(request.FileName), &dialog);
    auto* browse = new QPushButton(QStringLiteral("Browse..."), &dialog);
    // Used in two places: by the Browse button, and after OK when printing to a file was chosen
    // without a name.
    SaveDialogRequest saveRequest;
    saveRequest.Title = u"Print to file";
    saveRequest.Filter = u"PDF file (*.pdf)|*.pdf";
    saveRequest.DefaultExt = u".pdf";
    saveRequest.FileName = request.FileName;
    if (request.AllowPrintToFile) {
      // Without a printer, a file is the one place the pages can go.
      toFile->setChecked(request.PrintToFile || printing::Printers().empty());
      auto* row = new QHBoxLayout;
      row->addWidget(fileName, 1);
      row->addWidget(browse);
      layout->addWidget(toFile);
      layout->addLayout(row);
      const auto enable = [=] {
        fileName->setEnabled(toFile->isChecked());
        browse->setEnabled(toFile->isChecked());
      };
      // Called once by hand, since toggled is emitted only when the check box changes.
      enable();
      QObject::connect(toFile, &QCheckBox::toggled, &dialog, enable);
      // Captures locals by reference, which holds because the dialog runs and ends within this
      // method.
      QObject::connect(browse, &QPushButton::clicked, &dialog, [&] {
        // Works on a copy, so that the name typed so far is offered without altering the request
        // used after OK. Cancelling leaves the typed name as it was.
        SaveDialogRequest r = saveRequest;
        r.FileName = FromQString(fileName->text());
        String chosen;
        if (ExecuteSaveDialog(r, chosen)) fileName->setText(ToQString(chosen));
      });
    } else {
      toFile->hide();
      fileName->hide();
      browse->hide();
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // Ranges that are not a list of pages of the document keep the dialog open.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
      std::vector<int32_t> chosen;
      // The line is checked only when Pages is chosen, so leftover text does not block the other
      // choices. An empty result is refused as well, since it would name no page.
      if (request.AllowPageRanges && pages->isChecked() &&
          (!printing::ParsePageRanges(FromQString(ranges->text()), high, chosen) ||
           chosen.empty())) {
        // With the text selected, the user's next typing replaces it.
        ranges->setFocus();
        ranges->selectAll();
        MessageDlg(u"Enter page numbers and ranges separated by commas, such as 1-3,5.",
                   MsgDlgType::Warning, {MsgDlgBtn::OK});
        // Leaves without calling accept, so exec goes on running and the user can correct the
        // entry.
        return;
      }
      dialog.accept();
    });
    layout->addWidget(buttons);
    const KeyFocusReturn focusReturn;
    // Up to here the request has only been read, so cancelling leaves it untouched.
    if (dialog.exec() != QDialog::Accepted) return false;
    if (request.AllowPrintToFile) {
      request.PrintToFile = toFile->isChecked();
      request.FileName = FromQString(fileName->text().trimmed());
      // A name of blanks alone is empty after trimming, and the user is asked for a file.
      // Cancelling that second dialog cancels the printing: the result is false, with PrintToFile
      // and FileName already written but the other choices not.
      if (request.PrintToFile && request.FileName.empty() &&
          !ExecuteSaveDialog(saveRequest, request.FileName))
        return false;
    }
    // Without a printer list, or with an empty one, the request keeps the name it came with.
    if (printers && printers->currentIndex() >= 0)
      request.PrinterName = FromQString(printers->currentText());
    request.Range = selection->isChecked()     ? PrintRange::Selection
                    : pages->isChecked()       ? PrintRange::PageNums
                    : currentPage->isChecked() ? PrintRange::CurrentPage
                                               : PrintRange::AllPages;
    // Written whichever range was chosen, so they mean something only when Range is PageNums and
    // page ranges are not in use.
    request.FromPage = from->value();
    request.ToPage = to->value();
    if (request.AllowPageRanges) request.PageRanges = FromQString(ranges->text().trimmed());
    request.Copies = copies->value();
    request.Collate = collate->isChecked();
    return true;
  }
  bool PresentPrinterSetup(PrintDialogRequest& request) override {
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Printer setup"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* printers = new QComboBox(&dialog);
    for (const String& p : printing::Printers()) printers->addItem(ToQString(p));
    // Unlike the print dialog, this one does not look up the current printer for an empty name;
    // the list then stays on its first entry.
    const int current = printers->findText(ToQString(request.PrinterName));
    if (current >= 0) printers->setCurrentIndex(current);
    layout->addWidget(printers);
    layout->addWidget(OkCancel(dialog));
    const KeyFocusReturn focusReturn;
    if (dialog.exec() != QDialog::Accepted) return false;
    request.PrinterName = FromQString(printers->currentText());
    // The choice also becomes the current printer, not just the request's. With no printers the
    // name is empty and the current one is left alone.
    if (!request.PrinterName.empty()) printing::SetCurrentPrinter(request.PrinterName);
    return true;
  }
};

}  // namespace

void InstallToolkitCommonDialogs(bool install) {
  // Static, so the pointer handed over stays valid after this call returns. Passing false
  // registers null in its place.
  static QtCommonDialogPresenter presenter;
  SetToolkitCommonDialogPresenter(install ? &presenter : nullptr);
}

}  // namespace qv::platform::ui
