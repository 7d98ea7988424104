// The toolkit's dialogs over QMessageBox, QInputDialog and QFileDialog.
#include "platform/ui/toolkit_dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

#include "platform/ui/qt_bridge.h"
#include "platform/ui/services/file_dialog.h"
#include "platform/ui/services/message_dialog.h"
#include "platform/ui/services/modal_result.h"

namespace qv::platform::ui {

namespace {
// The toolkit's own dialog; buttons are matched by identity, not by Qt's role order.
class QtPresenter : public MessageDialogPresenter {
 public:
  // Shows the box modally and returns the modalResult of the button that was pressed. Without a
  // QApplication no widget may be created, so the answer is then None at once.
  int Present(const MessageDialogRequest& r) override {
    if (!QApplication::instance()) return ModalResult::None;
    QMessageBox box;
    box.setWindowTitle(ToQString(r.title));
    box.setText(ToQString(r.message));
    switch (r.type) {
      case MsgDlgType::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
      case MsgDlgType::Error:
        box.setIcon(QMessageBox::Critical);
        break;
      case MsgDlgType::Information:
        box.setIcon(QMessageBox::Information);
        break;
      case MsgDlgType::Confirmation:
        box.setIcon(QMessageBox::Question);
        break;
      case MsgDlgType::Custom:
        box.setIcon(QMessageBox::NoIcon);
        break;
    }
    // Qt names the pressed button by pointer, and this map leads from it back to the caller's
    // result. The box owns the buttons, so the pointers stay valid until the method returns.
    std::map<QAbstractButton*, int> results;
    QPushButton* cancel = nullptr;
    for (const auto& b : r.buttons) {
      QPushButton* pb = box.addButton(ToQString(b.caption), QMessageBox::ActionRole);
      results[pb] = b.modalResult;
      if (b.kind == MsgDlgBtn::Cancel) cancel = pb;
    }
    // Qt looks for an escape button by role, and ActionRole does not tell it which one that is.
    // Naming Cancel here lets Escape and the window's close button give the Cancel result.
    if (cancel) box.setEscapeButton(cancel);
    const KeyFocusReturn focusReturn;
    // For buttons added by hand the value that exec returns is not a usable result, so the answer
    // is taken from clickedButton below.
    box.exec();
    auto it = results.find(box.clickedButton());
    // A null or unknown button is not in the map and counts as None.
    return it == results.end() ? ModalResult::None : it->second;
  }
  // The text is written only when the user accepts. An accepted empty entry also returns true, so
  // callers must go by the return value and not by whether the text is empty.
  bool PresentInput(const InputDialogRequest& r, String& text) override {
    if (!QApplication::instance()) return false;
    bool ok = false;
    const QString entered = QInputDialog::getText(
        QApplication::activeWindow(), ToQString(r.title), ToQString(r.prompt),
        r.password ? QLineEdit::Password : QLineEdit::Normal, ToQString(r.defaultText), &ok);
    if (ok) text = FromQString(entered);
    return ok;
  }
  // Asks for a password typed twice and for a set of check boxes. `checked` and `password` keep
  // their old contents unless the dialog is accepted.
  bool PresentProtection(const ProtectionDialogRequest& r, std::vector<bool>& checked,
                         String& password) override {
    if (!QApplication::instance()) return false;
    QDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(ToQString(r.title));
    // The layout belongs to the dialog, and the widgets added through it become the dialog's
    // children. They are freed with it, so the plain `new` calls below need no delete.
    auto* layout = new QVBoxLayout(&dialog);
    auto* form = new QFormLayout;
    auto* first = new QLineEdit;
    auto* second = new QLineEdit;
    for (QLineEdit* edit : {first, second}) edit->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("Password (optional):"), first);
    form->addRow(QStringLiteral("Confirm password:"), second);
    layout->addLayout(form);
    std::vector<QCheckBox*> boxes;
    for (size_t i = 0; i < r.choices.size(); ++i) {
      auto* box = new QCheckBox(ToQString(r.choices[i]));
      // The list of initial states may be shorter than the list of choices: with three choices and
      // one state, the second and third boxes start unchecked.
      box->setChecked(i < r.checked.size() && r.checked[i]);
      layout->addWidget(box);
      boxes.push_back(box);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // Two different entries are not taken: the box stays open.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
      // Two empty fields are equal as well, so OK then goes through with an empty password.
      if (first->text() == second->text()) {
        dialog.accept();
        return;
      }
      QMessageBox::warning(&dialog, ToQString(r.title),
                           QStringLiteral("The passwords you typed do not match."));
      second->setFocus();
    });
    const KeyFocusReturn focusReturn;
    if (dialog.exec() != QDialog::Accepted) return false;
    // Rebuilt from nothing, so that its length and order follow r.choices whatever the caller
    // passed in.
    checked.clear();
    for (QCheckBox* box : boxes) checked.push_back(box->isChecked());
    password = FromQString(first->text());
    return true;
  }
};

// Each method gives an empty answer both without a QApplication and when the user cancels, so a
// caller cannot tell the two apart.
class QtFileDialogPresenter : public FileDialogPresenter {
 public:
  // Runs the same dialog as the variant below and drops the chosen filter.
  String PresentOpen(const OpenDialogRequest& r) override {
    return PresentOpenWithFilter(r).FileName;
  }

  OpenDialogAnswer PresentOpenWithFilter(const OpenDialogRequest& r) override {
    OpenDialogAnswer answer;
    if (!QApplication::instance()) return answer;
    QFileDialog dialog(QApplication::activeWindow(), ToQString(r.Title), ToQString(r.InitialDir));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    QStringList filters;
    for (const FileFilter& f : ParseFileDialogFilter(r.Filter))
      filters << ToQString(NativeNameFilter(f));
    if (!filters.isEmpty()) {
      dialog.setNameFilters(filters);
      // FilterIndex counts from 1. With three filters, 3 selects filters[2], while 0 and 4 are out
      // of range and fall back to the first.
      const int index = r.FilterIndex >= 1 && r.FilterIndex <= filters.size() ? r.FilterIndex : 1;
      dialog.selectNameFilter(filters[index - 1]);
    }
    const KeyFocusReturn focusReturn;
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return answer;
    answer.FileName = FromQString(dialog.selectedFiles().first());
    // indexOf counts from 0 and gives -1 for a filter it does not find. Adding 1 restores the
    // count from 1, and max lifts the resulting 0 to 1, which is also the answer when there are no
    // filters.
    answer.FilterIndex =
        std::max(1, static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1);
    return answer;
  }

  SaveDialogAnswer PresentSave(const SaveDialogRequest& r) override {
    SaveDialogAnswer answer;
    if (!QApplication::instance()) return answer;
    QFileDialog dialog(QApplication::activeWindow(), ToQString(r.Title), ToQString(r.InitialDir));
    // AnyFile accepts the name of a file that does not exist yet, which ExistingFile in the open
    // dialog would refuse.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Qt's own question about replacing a file is switched off, so the dialog accepts an existing
    // name without a word. A caller that wants the user to confirm has to ask.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    QStringList filters;
    for (const FileFilter& f : ParseFileDialogFilter(r.Filter))
      filters << ToQString(NativeNameFilter(f));
    if (!filters.isEmpty()) {
      dialog.setNameFilters(filters);
      const int index = r.FilterIndex >= 1 && r.FilterIndex <= filters.size() ? r.FilterIndex : 1;
      dialog.selectNameFilter(filters[index - 1]);
    }
    if (!r.FileName.empty()) dialog.selectFile(ToQString(r.FileName));
    const KeyFocusReturn focusReturn;
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return answer;
    answer.FileName = FromQString(dialog.selectedFiles().first());
    answer.FilterIndex =
        std::max(1, static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1);
    return answer;
  }

  String PresentFolder(const String& title, const String& initialDir) override {
    if (!QApplication::instance()) return String();
    // Qt returns a null string when the user cancels, so an empty result means that no folder was
    // chosen.
    return FromQString(QFileDialog::getExistingDirectory(QApplication::activeWindow(),
                                                         ToQString(title), ToQString(initialDir)));
  }
};

}  // namespace

// Puts the toolkit's presenters in place or takes them out again. The two objects are static
// because only their addresses are handed over, and these must stay valid after the function
// returns. Passing false registers null but keeps the objects, so a later true hands over the same
// ones.
void InstallToolkitDialogPresenters(bool install) {
  static QtPresenter messages;
  static QtFileDialogPresenter files;
  SetToolkitMessageDialogPresenter(install ? &messages : nullptr);
  SetToolkitFileDialogPresenter(install ? &files : nullptr);
  InstallToolkitCommonDialogs(install);
  InstallToolkitProgressWindows(install);
}

}  // namespace qv::platform::ui
