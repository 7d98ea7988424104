// The progress window's face over Qt widgets, installed with the toolkit's dialogs.
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ui/services/application_services.h"
#include "platform/ui/services/message_dialog.h"
#include "platform/ui/services/progress_window.h"
#include "platform/ui/toolkit_dialogs.h"

namespace qv::platform::ui {

namespace {

// Draws a progress window with Qt: a modal dialog of a message, a bar and a Cancel button.
// InstallToolkitProgressWindows registers a maker that builds a face for the ProgressWindow it is
// given. Calls to the face then set the message, range and position, and the button calls that
// window's Cancel.
QString ProgressText(core::StringView text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

class QtProgressWindowFace : public ProgressWindowFace {
 public:
  explicit QtProgressWindowFace(ProgressWindow& window) {
    dialog_.setWindowTitle(ProgressText(ApplicationTitle()));
    auto* layout = new QVBoxLayout(&dialog_);
    label_ = new QLabel(&dialog_);
    label_->setMinimumWidth(280);
    bar_ = new QProgressBar(&dialog_);
    bar_->setTextVisible(false);
    auto* cancel =
        new QPushButton(ProgressText(StandardButtonCaption(MsgDlgBtn::Cancel)), &dialog_);
    // Keeps a reference to `window`, which must outlive this face.
    QObject::connect(cancel, &QPushButton::clicked, [&window] { window.Cancel(); });
    layout->addWidget(label_);
    layout->addWidget(bar_);
    layout->addWidget(cancel, 0, Qt::AlignHCenter);
    // Blocks input to the application's other windows, although show() itself returns at once and
    // lets the work go on.
    dialog_.setWindowModality(Qt::ApplicationModal);
  }
  void Show(int32_t maximum) override {
    // A maximum of 0 gives Qt's busy bar, which shows no position.
    bar_->setRange(0, maximum);
    bar_->setValue(0);
    dialog_.show();
  }
  void SetPosition(int32_t position, bool now) override {
    bar_->setValue(position);
    // Paints at once, without waiting for the event loop, which long work may hold up.
    if (now) bar_->repaint();
  }
  void SetMessage(core::StringView message) override { label_->setText(ProgressText(message)); }
  bool Visible() const override { return dialog_.isVisible(); }

 private:
  QDialog dialog_;
  QLabel* label_ = nullptr;
  QProgressBar* bar_ = nullptr;
};

}  // namespace

void InstallToolkitProgressWindows(bool install) {
  if (!install) {
    SetProgressWindowFaceMaker(nullptr);
    return;
  }
  SetProgressWindowFaceMaker([](ProgressWindow& window) -> std::unique_ptr<ProgressWindowFace> {
    // Widgets cannot exist before the QApplication, so no face is made then.
    if (!QApplication::instance()) return nullptr;
    return std::make_unique<QtProgressWindowFace>(window);
  });
}

}  // namespace qv::platform::ui
