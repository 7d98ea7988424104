// The progress window over Qt widgets, made only when an application object exists.
#include "platform/ui/progress_window.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ui/application.h"
#include "platform/ui/services/message_dialog.h"

namespace qv::platform::ui {

namespace {

QString ProgressText(core::StringView text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

struct ProgressWindow::Impl {
  QDialog dialog;
  QLabel* label = nullptr;
  QProgressBar* bar = nullptr;
};

ProgressWindow::ProgressWindow() {
  if (!QApplication::instance()) return;
  impl_ = std::make_unique<Impl>();
  impl_->dialog.setWindowTitle(ProgressText(ApplicationTitle()));
  auto* layout = new QVBoxLayout(&impl_->dialog);
  impl_->label = new QLabel(&impl_->dialog);
  impl_->label->setMinimumWidth(280);
  impl_->bar = new QProgressBar(&impl_->dialog);
  impl_->bar->setTextVisible(false);
  auto* cancel =
      new QPushButton(ProgressText(StandardButtonCaption(MsgDlgBtn::Cancel)), &impl_->dialog);
  QObject::connect(cancel, &QPushButton::clicked, [this] { Cancel(); });
  layout->addWidget(impl_->label);
  layout->addWidget(impl_->bar);
  layout->addWidget(cancel, 0, Qt::AlignHCenter);
  impl_->dialog.setWindowModality(Qt::ApplicationModal);
}

ProgressWindow::~ProgressWindow() = default;

void ProgressWindow::Start(int32_t maximum, core::StringView caption) {
  maximum_ = maximum < 0 ? 0 : maximum;
  position_ = 0;
  stopped_ = false;
  SetMessage(caption);
  if (!impl_) return;
  impl_->bar->setRange(0, maximum_);
  impl_->bar->setValue(0);
  impl_->dialog.show();
  ProcessEvents();
}

void ProgressWindow::Tick() {
  if (position_ < maximum_) ++position_;
  if (!impl_) return;
  impl_->bar->setValue(position_);
  ProcessEvents();
}

void ProgressWindow::SetPosition(int32_t position) {
  position_ = position < 0 ? 0 : position > maximum_ ? maximum_ : position;
  if (!impl_) return;
  impl_->bar->setValue(position_);
  impl_->bar->repaint();
}

void ProgressWindow::SetMessage(core::StringView message) {
  message_ = core::String(message);
  if (impl_) impl_->label->setText(ProgressText(message_));
}

bool ProgressWindow::PollStopped() {
  if (impl_) ProcessEvents();
  return stopped_;
}

void ProgressWindow::Cancel() {
  stopped_ = true;
}

bool ProgressWindow::Visible() const {
  return impl_ && impl_->dialog.isVisible();
}

}  // namespace qv::platform::ui
