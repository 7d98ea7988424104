// Labels, buttons and edit boxes over QLabel, QToolButton, QLineEdit and QPlainTextEdit.
#include "platform/ui/controls.h"

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QToolButton>

#include "platform/ui/qt_bridge.h"
#include "platform/ui/qt_image_list.h"

namespace qv::platform::ui {

namespace {
QLabel* L(const Widget& w) {
  return static_cast<QLabel*>(NativeWidget(w));
}
QToolButton* B(const Widget& w) {
  return static_cast<QToolButton*>(NativeWidget(w));
}
QLineEdit* E(const Widget& w) {
  return static_cast<QLineEdit*>(NativeWidget(w));
}
}  // namespace

// ---- Label ----

Label::Label(StringView text) : Widget(new QLabel(ToQString(text))) {
  L(*this)->setTextFormat(Qt::PlainText);
}
Label::~Label() = default;

String Label::Text() const {
  QLabel* l = L(*this);
  return l ? FromQString(l->text()) : String();
}

void Label::SetText(StringView text) {
  if (QLabel* l = L(*this)) l->setText(ToQString(text));
}

void Label::SetFontSize(int points) {
  if (QLabel* l = L(*this)) {
    QFont f = l->font();
    f.setPointSize(points);
    l->setFont(f);
  }
}

void Label::SetBold(bool bold) {
  if (QLabel* l = L(*this)) {
    QFont f = l->font();
    f.setBold(bold);
    l->setFont(f);
  }
}

void Label::SetWordWrap(bool wrap) {
  if (QLabel* l = L(*this)) l->setWordWrap(wrap);
}

void Label::SetAlignment(TextAlign align) {
  QLabel* l = L(*this);
  if (!l) return;
  const Qt::Alignment h = align == TextAlign::Center  ? Qt::AlignHCenter
                          : align == TextAlign::Right ? Qt::AlignRight
                                                      : Qt::AlignLeft;
  l->setAlignment(h | Qt::AlignVCenter);
}

void Label::SetTextColor(uint32_t rgb) {
  if (QLabel* l = L(*this)) {
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, QColor::fromRgb(rgb));
    l->setPalette(p);
  }
}

// ---- Button ----

Button::Button(StringView caption) : Widget(new QToolButton()) {
  QToolButton* b = B(*this);
  b->setText(ToQString(caption));
  b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  b->setIconSize(QSize(20, 20));
  QObject::connect(b, &QToolButton::clicked, b, [this] {
    if (OnClick) {
      auto handler = OnClick;
      handler();
    }
  });
}
Button::~Button() = default;

String Button::Caption() const {
  QToolButton* b = B(*this);
  return b ? FromQString(b->text()) : String();
}

void Button::SetCaption(StringView caption) {
  if (QToolButton* b = B(*this)) b->setText(ToQString(caption));
}

void Button::SetImage(const ImageList* images, int index) {
  imageIndex_ = index;
  if (QToolButton* b = B(*this)) b->setIcon(IconOf(images, index));
}

void Button::SetImageAbove(bool above) {
  if (QToolButton* b = B(*this)) {
    b->setToolButtonStyle(above ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonTextBesideIcon);
    b->setIconSize(above ? QSize(32, 32) : QSize(20, 20));
  }
}

void Button::SetFlat(bool flat) {
  if (QToolButton* b = B(*this)) b->setAutoRaise(flat);
}

void Button::SetCheckable(bool checkable) {
  if (QToolButton* b = B(*this)) b->setCheckable(checkable);
}

bool Button::Checked() const {
  QToolButton* b = B(*this);
  return b && b->isChecked();
}

void Button::SetChecked(bool checked) {
  if (QToolButton* b = B(*this)) b->setChecked(checked);
}

void Button::Click() {
  QToolButton* b = B(*this);
  if (b && b->isEnabled()) b->click();
}

// ---- Edit ----

Edit::Edit() : Widget(new QLineEdit()) {
  QObject::connect(E(*this), &QLineEdit::returnPressed, [this] {
    if (OnReturn) OnReturn();
  });
}
Edit::~Edit() = default;

String Edit::Text() const {
  QLineEdit* e = E(*this);
  return e ? FromQString(e->text()) : String();
}

void Edit::SetText(StringView text) {
  if (QLineEdit* e = E(*this)) e->setText(ToQString(text));
}

void Edit::SetReadOnly(bool readOnly) {
  if (QLineEdit* e = E(*this)) e->setReadOnly(readOnly);
}

// ---- Memo ----

Memo::Memo() : Widget(new QPlainTextEdit()) {}
Memo::~Memo() = default;

String Memo::Text() const {
  auto* e = static_cast<QPlainTextEdit*>(NativeWidget(*this));
  return e ? FromQString(e->toPlainText()) : String();
}

void Memo::SetText(StringView text) {
  if (auto* e = static_cast<QPlainTextEdit*>(NativeWidget(*this)))
    e->setPlainText(ToQString(text));
}

void Memo::SetReadOnly(bool readOnly) {
  if (auto* e = static_cast<QPlainTextEdit*>(NativeWidget(*this))) e->setReadOnly(readOnly);
}

// ---- Splitter ----

class SplitterWidget : public QWidget {
 public:
  explicit SplitterWidget(Splitter* owner) : owner_(owner) {
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("background-color: #d0d4da;"));
  }
  void Detach() { owner_ = nullptr; }
  QSize sizeHint() const override { return QSize(5, 5); }

 protected:
  void mousePressEvent(QMouseEvent* e) override { last_ = e->globalPosition().toPoint(); }
  void mouseMoveEvent(QMouseEvent* e) override {
    if (!owner_ || !(e->buttons() & Qt::LeftButton)) return;
    const QPoint p = e->globalPosition().toPoint();
    const int delta = owner_->horizontal_ ? p.y() - last_.y() : p.x() - last_.x();
    last_ = p;
    owner_->MoveBy(delta);
  }

 private:
  Splitter* owner_;
  QPoint last_;
};

Splitter::Splitter() : Widget(nullptr) {
  SetNative(new SplitterWidget(this));
}

Splitter::~Splitter() {
  if (auto* w = static_cast<SplitterWidget*>(NativeWidget(*this))) w->Detach();
}

void Splitter::SetControl(Widget* control, bool horizontalBar) {
  control_ = control;
  horizontal_ = horizontalBar;
  if (QWidget* w = NativeWidget(*this))
    w->setCursor(horizontalBar ? Qt::SizeVerCursor : Qt::SizeHorCursor);
  SetWidth(5);
  SetHeight(5);
}

void Splitter::MoveBy(int delta) {
  if (!control_) return;
  if (horizontal_)
    control_->SetHeight(std::max(20, control_->Height() + sign_ * delta));
  else
    control_->SetWidth(std::max(20, control_->Width() + sign_ * delta));
}

void PlaceControl(Widget& w, Widget& parent, int x, int y, int width, int height) {
  w.SetParent(parent, Align::None);
  w.SetBounds({x, y, width, height});
}

Label& AddCaption(std::vector<std::unique_ptr<Label>>& labels, Widget& parent,
                  core::StringView text, int x, int y, int width) {
  labels.push_back(std::make_unique<Label>(text));
  PlaceControl(*labels.back(), parent, x, y + 3, width, 20);
  return *labels.back();
}

}  // namespace qv::platform::ui
