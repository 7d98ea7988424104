// The standard message dialog and its replaceable presenter.
#include "platform/ui/message_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <map>

#include "platform/ui/application.h"
#include "platform/ui/qt_bridge.h"
#include "platform/ui/widget.h"

namespace qv::platform::ui {

namespace {
constexpr MsgDlgBtn kStandardOrder[] = {MsgDlgBtn::Yes,      MsgDlgBtn::No,    MsgDlgBtn::OK,
                                        MsgDlgBtn::Cancel,   MsgDlgBtn::Abort, MsgDlgBtn::Retry,
                                        MsgDlgBtn::Ignore,   MsgDlgBtn::All,   MsgDlgBtn::NoToAll,
                                        MsgDlgBtn::YesToAll, MsgDlgBtn::Help,  MsgDlgBtn::Close};

struct ButtonInfo {
  const char16_t* caption;
  int result;
};

ButtonInfo Info(MsgDlgBtn b) {
  switch (b) {
    case MsgDlgBtn::Yes:
      return {u"Yes", ModalResult::Yes};
    case MsgDlgBtn::No:
      return {u"No", ModalResult::No};
    case MsgDlgBtn::OK:
      return {u"OK", ModalResult::OK};
    case MsgDlgBtn::Cancel:
      return {u"Cancel", ModalResult::Cancel};
    case MsgDlgBtn::Abort:
      return {u"Abort", ModalResult::Abort};
    case MsgDlgBtn::Retry:
      return {u"Retry", ModalResult::Retry};
    case MsgDlgBtn::Ignore:
      return {u"Ignore", ModalResult::Ignore};
    case MsgDlgBtn::All:
      return {u"All", ModalResult::All};
    case MsgDlgBtn::NoToAll:
      return {u"No to All", ModalResult::NoToAll};
    case MsgDlgBtn::YesToAll:
      return {u"Yes to All", ModalResult::YesToAll};
    case MsgDlgBtn::Help:
      return {u"Help", ModalResult::Help};
    case MsgDlgBtn::Close:
      return {u"Close", ModalResult::Close};
  }
  return {u"", ModalResult::None};
}

// The toolkit's own dialog; buttons are matched by identity, not by Qt's role order.
class QtPresenter : public MessageDialogPresenter {
 public:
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
    std::map<QAbstractButton*, int> results;
    QPushButton* cancel = nullptr;
    for (const auto& b : r.buttons) {
      QPushButton* pb = box.addButton(ToQString(b.caption), QMessageBox::ActionRole);
      results[pb] = b.modalResult;
      if (b.kind == MsgDlgBtn::Cancel) cancel = pb;
    }
    if (cancel) box.setEscapeButton(cancel);
    box.exec();
    auto it = results.find(box.clickedButton());
    return it == results.end() ? ModalResult::None : it->second;
  }
  bool PresentInput(const InputDialogRequest& r, String& text) override {
    if (!QApplication::instance()) return false;
    bool ok = false;
    const QString entered = QInputDialog::getText(
        QApplication::activeWindow(), ToQString(r.title), ToQString(r.prompt),
        r.password ? QLineEdit::Password : QLineEdit::Normal, ToQString(r.defaultText), &ok);
    if (ok) text = FromQString(entered);
    return ok;
  }
  bool PresentProtection(const ProtectionDialogRequest& r, std::vector<bool>& checked,
                         String& password) override {
    if (!QApplication::instance()) return false;
    QDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(ToQString(r.title));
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
      box->setChecked(i < r.checked.size() && r.checked[i]);
      layout->addWidget(box);
      boxes.push_back(box);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // Two different entries are not taken: the box stays open.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
      if (first->text() == second->text()) {
        dialog.accept();
        return;
      }
      QMessageBox::warning(&dialog, ToQString(r.title),
                           QStringLiteral("The passwords you typed do not match."));
      second->setFocus();
    });
    if (dialog.exec() != QDialog::Accepted) return false;
    checked.clear();
    for (QCheckBox* box : boxes) checked.push_back(box->isChecked());
    password = FromQString(first->text());
    return true;
  }
};

QtPresenter gQtPresenter;
MessageDialogPresenter* gPresenter = nullptr;

MessageDialogPresenter& ActiveMessagePresenter() {
  return gPresenter ? *gPresenter : gQtPresenter;
}
}  // namespace

std::vector<MsgDlgBtn> MsgDlgButtons::InStandardOrder() const {
  std::vector<MsgDlgBtn> out;
  for (MsgDlgBtn b : kStandardOrder)
    if (Has(b)) out.push_back(b);
  return out;
}

String StandardButtonCaption(MsgDlgBtn button) {
  return Info(button).caption;
}
int ButtonModalResult(MsgDlgBtn button) {
  return Info(button).result;
}

MessageDialogPresenter* SetMessageDialogPresenter(MessageDialogPresenter* presenter) {
  MessageDialogPresenter* old = gPresenter;
  gPresenter = presenter;
  return old;
}

int MessageDlg(StringView message, MsgDlgType type, MsgDlgButtons buttons,
               std::span<const String> captions) {
  MessageDialogRequest request;
  request.title = ApplicationTitle();
  request.message = String(message);
  request.type = type;
  size_t next = 0;
  for (MsgDlgBtn b : buttons.InStandardOrder()) {
    String caption = next < captions.size() ? captions[next++] : StandardButtonCaption(b);
    request.buttons.push_back({b, std::move(caption), ButtonModalResult(b)});
  }
  return ActiveMessagePresenter().Present(request);
}

void ShowMessage(StringView message) {
  MessageDlg(message, MsgDlgType::Information, {MsgDlgBtn::OK});
}

int MessageBox(StringView message, StringView caption, MsgDlgType type, MsgDlgButtons buttons) {
  MessageDialogRequest request;
  request.title = String(caption);
  request.message = String(message);
  request.type = type;
  for (MsgDlgBtn b : buttons.InStandardOrder())
    request.buttons.push_back({b, StandardButtonCaption(b), ButtonModalResult(b)});
  return ActiveMessagePresenter().Present(request);
}

bool InputQuery(StringView caption, StringView prompt, String& text) {
  InputDialogRequest request{String(caption), String(prompt), text};
  return ActiveMessagePresenter().PresentInput(request, text);
}

bool PasswordQuery(StringView caption, StringView prompt, String& password) {
  InputDialogRequest request{String(caption), String(prompt), String(), true};
  String entered;
  if (!ActiveMessagePresenter().PresentInput(request, entered)) return false;
  password = std::move(entered);
  return true;
}

bool ProtectionQuery(const ProtectionDialogRequest& request, std::vector<bool>& checked,
                     String& password) {
  std::vector<bool> states;
  String entered;
  if (!ActiveMessagePresenter().PresentProtection(request, states, entered)) return false;
  states.resize(request.choices.size(), false);
  checked = std::move(states);
  password = std::move(entered);
  return true;
}

}  // namespace qv::platform::ui
