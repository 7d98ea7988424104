// Labels, buttons and edit boxes over QLabel, QToolButton, QLineEdit and QPlainTextEdit.
#include "platform/ui/controls.h"

#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QShortcut>
#include <QToolButton>
#include <QToolTip>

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

constexpr char kButtonShortcutProperty[] = "qvButtonShortcut";
constexpr char kButtonShortcutName[] = "qvButtonShortcut";
// Where no theme has a button's icon, its glyph is drawn in the suite's dark slate.
constexpr uint32_t kButtonGlyphColor = 0x3c4a5c;

// Shows a button's tooltip with its accelerator after the hint.
class ButtonToolTipFilter : public QObject {
 public:
  explicit ButtonToolTipFilter(const Button* owner, QObject* parent)
      : QObject(parent), owner_(owner) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::ToolTip) return false;
    auto* w = static_cast<QWidget*>(watched);
    QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(),
                       ToQString(owner_->ToolTipText()), w);
    return true;
  }

 private:
  const Button* owner_;
};

// The glyph's letters for a caption: its leading digits ("60 Minutes"), else the first
// letters of its first two words.
QString GlyphLetters(const QString& caption) {
  QString letters;
  const QString text = caption.trimmed();
  for (QChar c : text) {
    if (!c.isDigit()) break;
    letters += c;
  }
  if (!letters.isEmpty()) return letters.left(3);
  for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    for (QChar c : word)
      if (c.isLetterOrNumber()) {
        letters += c.toUpper();
        break;
      }
    if (letters.size() == 2) break;
  }
  return letters.isEmpty() ? QStringLiteral("?") : letters;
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
  // A glyph stands for the caption, so it follows it.
  if (!iconName_.empty() && !ThemeIcon(ToQString(iconName_)).isNull()) return;
  ApplyIconName();
}

void Button::SetImage(const ImageList* images, int index) {
  imageIndex_ = index;
  if (QToolButton* b = B(*this)) b->setIcon(IconOf(images, index));
  if (index < 0) ApplyIconName();
}

void Button::SetIconName(StringView iconName) {
  iconName_ = String(iconName);
  ApplyIconName();
}

void Button::ApplyIconName() {
  QToolButton* b = B(*this);
  if (!b || imageIndex_ >= 0 || iconName_.empty()) return;
  QIcon icon = ThemeIcon(ToQString(iconName_));
  if (icon.isNull()) icon = GlyphIcon(QColor::fromRgb(kButtonGlyphColor), GlyphLetters(b->text()));
  b->setIcon(icon);
}

void Button::SetImageAbove(bool above) {
  if (QToolButton* b = B(*this)) {
    b->setToolButtonStyle(above ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonTextBesideIcon);
    b->setIconSize(above ? QSize(32, 32) : QSize(16, 16));
  }
}

void Button::SetImageSize(int pixels) {
  if (QToolButton* b = B(*this)) b->setIconSize(QSize(pixels, pixels));
}

Rect Button::ImageRect() const {
  QToolButton* b = B(*this);
  if (!b || b->icon().isNull()) return {};
  const int size = b->iconSize().height();
  if (b->toolButtonStyle() == Qt::ToolButtonTextUnderIcon) {
    const int content = size + 2 + b->fontMetrics().height();
    return {(b->width() - size) / 2, (b->height() - content) / 2, size, size};
  }
  return {4, (b->height() - size) / 2, size, size};
}

void Button::SetShortcut(StringView keys, bool active) {
  QToolButton* b = B(*this);
  if (!b) return;
  shortcut_ = String(keys);
  if (!b->property(kButtonShortcutProperty).toBool()) {
    b->setProperty(kButtonShortcutProperty, true);
    b->installEventFilter(new ButtonToolTipFilter(this, b));
  }
  // The accelerator lives in the ribbon that holds the button, so it works whichever of
  // the ribbon's tabs is showing; elsewhere in the button itself.
  QWidget* scope = b;
  for (QWidget* p = b->parentWidget(); p; p = p->parentWidget())
    if (p->property(kShortcutScopeProperty).toBool()) {
      scope = p;
      break;
    }
  const QString name =
      QLatin1String(kButtonShortcutName) + QString::number(reinterpret_cast<quintptr>(b), 16);
  for (QShortcut* old : scope->findChildren<QShortcut*>(name)) delete old;
  if (!active || keys.empty()) return;
  auto* shortcut = new QShortcut(QKeySequence(ToQString(keys)), scope);
  shortcut->setObjectName(name);
  shortcut->setContext(Qt::WindowShortcut);
  QObject::connect(shortcut, &QShortcut::activated, scope, [button = QPointer<QToolButton>(b)] {
    if (button && button->isEnabled()) button->click();
  });
}

String Button::ToolTipText() const {
  QToolButton* b = B(*this);
  if (!b) return String();
  QString text = b->toolTip().isEmpty() ? b->text() : b->toolTip();
  text.remove(QLatin1Char('&'));
  if (!shortcut_.empty()) text += QStringLiteral(" (") + ToQString(shortcut_) + QLatin1Char(')');
  return FromQString(text);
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
  if (auto* e = static_cast<QPlainTextEdit*>(NativeWidget(*this))) e->setPlainText(ToQString(text));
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
