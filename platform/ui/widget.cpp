// Widgets, containers and forms over Qt Widgets.
#include "platform/ui/widget.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QLayout>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

#include "platform/ui/qt_bridge.h"

namespace qv::platform::ui {

struct NativeHandle {
  QPointer<QWidget> widget;
  static QWidget* Get(const Widget& w) { return w.handle_ ? w.handle_->widget.data() : nullptr; }
};

QWidget* NativeWidget(const Widget& w) {
  return NativeHandle::Get(w);
}

Widget::Widget(void* nativeWidget) : handle_(std::make_unique<NativeHandle>()) {
  handle_->widget = static_cast<QWidget*>(nativeWidget);
}

void Widget::SetNative(void* nativeWidget) {
  handle_->widget = static_cast<QWidget*>(nativeWidget);
}

Widget::~Widget() {
  // Deleting the widget also deletes its children; an embedded form that belongs to a
  // live C++ object has taken itself out of its container before that (see ~Form).
  if (handle_->widget) delete handle_->widget.data();
}

void Widget::SetVisible(bool visible) {
  if (QWidget* w = NativeWidget(*this)) w->setVisible(visible);
}

bool Widget::Visible() const {
  QWidget* w = NativeWidget(*this);
  return w && w->isVisible();
}

int Widget::Width() const {
  QWidget* w = NativeWidget(*this);
  return w ? w->width() : 0;
}

int Widget::Height() const {
  QWidget* w = NativeWidget(*this);
  return w ? w->height() : 0;
}

void Widget::SetSize(int width, int height) {
  if (QWidget* w = NativeWidget(*this)) w->resize(width, height);
}

namespace {
QWidget* NewContainerWidget() {
  auto* w = new QWidget();
  auto* layout = new QVBoxLayout(w);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  return w;
}
}  // namespace

Container::Container() : Widget(NewContainerWidget()) {}
Container::~Container() = default;

// The toolkit window of a Form; routes the close request to the Form's handlers.
class FormWidget : public QWidget {
 public:
  explicit FormWidget(Form* owner) : owner_(owner) {}
  void Detach() { owner_ = nullptr; }

 protected:
  void closeEvent(QCloseEvent* event) override {
    if (owner_ && !owner_->HandleCloseRequest()) {
      event->ignore();
      return;
    }
    event->accept();
  }

 private:
  Form* owner_;
};

Form::Form() : Widget(nullptr) {
  SetNative(new FormWidget(this));
}

Form::~Form() {
  if (auto* w = static_cast<FormWidget*>(NativeWidget(*this))) {
    w->Detach();
    if (loop_) static_cast<QEventLoop*>(loop_)->quit();
    // Leave the container first, so its layout does not keep a dangling item.
    if (parent_ && w->parentWidget()) w->setParent(nullptr);
  }
}

String Form::Caption() const {
  QWidget* w = NativeWidget(*this);
  return w ? FromQString(w->windowTitle()) : String();
}

void Form::SetCaption(StringView caption) {
  if (QWidget* w = NativeWidget(*this)) w->setWindowTitle(ToQString(caption));
}

void Form::ShowWindow() {
  if (QWidget* w = NativeWidget(*this)) {
    w->show();
    if (!parent_) w->raise();
  }
}

int Form::ShowModal() {
  QWidget* w = NativeWidget(*this);
  if (!w) return ModalResult::None;
  modalResult_ = ModalResult::None;
  w->setWindowModality(Qt::ApplicationModal);
  w->show();
  QEventLoop loop;
  loop_ = &loop;
  inModalLoop_ = true;
  if (modalResult_ == ModalResult::None && w->isVisible()) loop.exec();
  inModalLoop_ = false;
  loop_ = nullptr;
  if (QWidget* still = NativeWidget(*this)) {
    still->setWindowModality(Qt::NonModal);
    if (still->isVisible()) still->hide();
  }
  return modalResult_ == ModalResult::None ? ModalResult::Cancel : modalResult_;
}

void Form::SetModalResult(int result) {
  modalResult_ = result;
  if (inModalLoop_ && result != ModalResult::None) Close();
}

void Form::Close() {
  if (QWidget* w = NativeWidget(*this)) w->close();
}

bool Form::HandleCloseRequest() {
  if (OnCloseQuery && !OnCloseQuery()) {
    if (inModalLoop_) modalResult_ = ModalResult::None;
    return false;
  }
  CloseAction action = CloseAction::Hide;
  if (OnClose) OnClose(action);
  if (action == CloseAction::None) {
    if (inModalLoop_) modalResult_ = ModalResult::None;
    return false;
  }
  if (action == CloseAction::Minimize) {
    SetState(WindowState::Minimized);
    return false;
  }
  if (loop_) static_cast<QEventLoop*>(loop_)->quit();
  if (action == CloseAction::Free && OnFreeRequested) {
    // The owner destroys the form later; copy the handler, it may be reset meanwhile.
    auto handler = OnFreeRequested;
    handler();
  }
  return true;
}

WindowState Form::State() const {
  QWidget* w = NativeWidget(*this);
  if (!w) return WindowState::Normal;
  if (w->windowState() & Qt::WindowMinimized) return WindowState::Minimized;
  if (w->windowState() & Qt::WindowMaximized) return WindowState::Maximized;
  return WindowState::Normal;
}

void Form::SetState(WindowState state) {
  QWidget* w = NativeWidget(*this);
  if (!w) return;
  Qt::WindowStates s = w->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
  if (state == WindowState::Minimized) s |= Qt::WindowMinimized;
  if (state == WindowState::Maximized) s |= Qt::WindowMaximized;
  w->setWindowState(s);
}

void Form::EmbedIn(Container* parent) {
  QWidget* w = NativeWidget(*this);
  if (!w) return;
  if (parent) {
    QWidget* host = NativeWidget(*parent);
    if (!host) return;
    w->setParent(host, Qt::Widget);
    if (host->layout()) host->layout()->addWidget(w);
    parent_ = parent;
  } else {
    w->setParent(nullptr, Qt::Window);
    parent_ = nullptr;
  }
}

}  // namespace qv::platform::ui
