// Labels, buttons and edit boxes over QLabel, QToolButton, QLineEdit and QPlainTextEdit.
#include "platform/ui/controls.h"

#include <algorithm>

#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QShortcut>
#include <QTextBlock>
#include <QToolButton>
#include <QToolTip>
#include <QValidator>

#include "platform/ui/qt_bridge.h"
#include "platform/ui/qt_image_list.h"
#include "platform/ui/services/handler_faults.h"

namespace qv::platform::ui {

namespace {
// The cast is unchecked, so L, B and E may only be given a wrapper whose native widget is of that
// type. Constructors and Init use the result directly; the other methods test it for null first.
QLabel* L(const Widget& w) {
  return static_cast<QLabel*>(NativeWidget(w));
}
QToolButton* B(const Widget& w) {
  return static_cast<QToolButton*>(NativeWidget(w));
}
QLineEdit* E(const Widget& w) {
  return static_cast<QLineEdit*>(NativeWidget(w));
}

// Set on the native button once its tooltip filter is installed, so that repeated SetShortcut
// calls do not stack up filters.
constexpr char kButtonShortcutProperty[] = "qvButtonShortcut";
// The caption as given, and whether it wraps at spaces to the button's width.
constexpr char kButtonCaptionProperty[] = "qvButtonCaption";
constexpr char kButtonWrapProperty[] = "qvButtonWrap";

// The caption shown: with wrapping, broken at spaces into lines that fit the width.
void ApplyButtonCaption(QToolButton* b) {
  // Only SetCaption and SetWordWrap store this property. Until one of them has run, the text set
  // by Init stays as it is.
  const QVariant raw = b->property(kButtonCaptionProperty);
  if (!raw.isValid()) return;
  const QString caption = raw.toString();
  if (!b->property(kButtonWrapProperty).toBool()) {
    b->setText(caption);
    return;
  }
  const QFontMetrics fm = b->fontMetrics();
  // Lines may take the button's width less 8 pixels. The floor of 1 keeps the limit positive on a
  // very narrow button, where each word then gets its own line.
  const int width = std::max(1, b->width() - 8);
  QString text, line;
  // Fills lines greedily: with room for "Save all" but not for "Save all files", the result is
  // "Save all", a line break, then "files".
  for (const QString& word : caption.split(QLatin1Char(' '))) {
    const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
    // An empty line takes the next word whatever its width, so a word too long for the button
    // stays whole and no blank line appears before it.
    if (!line.isEmpty() && fm.horizontalAdvance(candidate) > width) {
      text += line + QLatin1Char('\n');
      line = word;
    } else {
      line = candidate;
    }
  }
  // The loop adds a line only when the next one begins, so the last line is still pending here.
  b->setText(text + line);
}

// Wraps a button's caption anew when its width or font changes.
class ButtonWrapFilter : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The button already has its new size or font when these events arrive, so the caption is
    // measured against the present values.
    if (event->type() == QEvent::Resize || event->type() == QEvent::FontChange)
      ApplyButtonCaption(static_cast<QToolButton*>(watched));
    // The event goes on to the button, which still has to handle its own resize or font change.
    return false;
  }
};
constexpr char kButtonShortcutName[] = "qvButtonShortcut";
// Where no theme has a button's icon, its glyph is drawn in the suite's dark slate.
constexpr uint32_t kButtonGlyphColor = 0x3c4a5c;

// Shows a button's tooltip with its accelerator after the hint.
class ButtonToolTipFilter : public QObject {
 public:
  // The filter keeps the owner rather than a text, so each tooltip is composed from the caption,
  // hint and accelerator of that moment.
  explicit ButtonToolTipFilter(const Button* owner, QObject* parent)
      : QObject(parent), owner_(owner) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::ToolTip) return false;
    auto* w = static_cast<QWidget*>(watched);
    QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(),
                       ToQString(owner_->ToolTipText()), w);
    // Marks the event as handled; otherwise Qt would go on to show its own tooltip, without the
    // accelerator.
    return true;
  }

 private:
  const Button* owner_;
};

// The glyph's letters for a caption: its leading digits ("60 Minutes"), else the first
// letters of its first two words.
QString GlyphLetters(const QString& caption) {
  // "60 Minutes" gives "60", "1234 rows" is cut to "123", and "Save all files" gives "SA".
  QString letters;
  const QString text = caption.trimmed();
  for (QChar c : text) {
    if (!c.isDigit()) break;
    letters += c;
  }
  if (!letters.isEmpty()) return letters.left(3);
  for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    // Skips leading punctuation, so "(new) file" gives "NF". A word without a letter or digit adds
    // nothing, and the next word is tried.
    for (QChar c : word)
      if (c.isLetterOrNumber()) {
        letters += c.toUpper();
        break;
      }
    if (letters.size() == 2) break;
  }
  // An empty caption, or one of punctuation only, still gets a visible sign.
  return letters.isEmpty() ? QStringLiteral("?") : letters;
}
}  // namespace

// ---- Label ----

Label::Label(StringView text) : Widget(new QLabel(ToQString(text))) {
  // QLabel otherwise guesses whether a text is rich text; this shows characters such as "<" as
  // they are written.
  L(*this)->setTextFormat(Qt::PlainText);
}
Label::~Label() = default;

String Label::Text() const {
  QLabel* l = L(*this);
  return l ? FromQString(l->text()) : String();
}

void Label::SetText(StringView text) {
  if (QLabel* l = L(*this)) l->setText(ToQString(text));
  ApplyAutoSize();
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

bool Label::WordWrap() const {
  QLabel* l = L(*this);
  return l && l->wordWrap();
}

void Label::SetWordWrap(bool wrap) {
  if (QLabel* l = L(*this)) l->setWordWrap(wrap);
  ApplyAutoSize();
}

void Label::SetAutoSize(bool on) {
  autoSize_ = on;
  ApplyAutoSize();
}

Rect Label::PreferredBounds() const {
  QLabel* l = L(*this);
  if (!l) return {};
  const QRect g = l->geometry();
  // Wrapped text keeps its width and asks only for the height at that width; the floor of 1 covers
  // a height of zero or less.
  if (l->wordWrap()) return {g.x(), g.y(), g.width(), std::max(1, l->heightForWidth(g.width()))};
  const QSize hint = l->sizeHint();
  return {g.x(), g.y(), hint.width(), hint.height()};
}

void Label::ApplyAutoSize() {
  QLabel* l = L(*this);
  if (!autoSize_ || !l) return;
  const Rect r = PreferredBounds();
  // Only the size changes; the label stays where it is.
  l->resize(r.Width, r.Height);
}

void Label::SetAlignment(TextAlign align) {
  alignment_ = align;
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
    // WindowText is the palette role QLabel draws its text with. fromRgb ignores the top byte, so
    // a plain 0xRRGGBB value gives an opaque colour.
    p.setColor(QPalette::WindowText, QColor::fromRgb(rgb));
    l->setPalette(p);
  }
}

// ---- Button ----

Button::Button(StringView caption) : Widget(new QToolButton()) {
  Init(caption);
}

Button::Button(void* nativeButton) : Widget(nativeButton) {
  Init({});
}

// Shared by both constructors. It sets the text in any case, so a native button passed in by a
// subclass loses the caption it had.
void Button::Init(StringView caption) {
  QToolButton* b = B(*this);
  b->setText(ToQString(caption));
  b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  b->setIconSize(QSize(20, 20));
  // Qt also emits clicked for click(), so Click and the key shortcuts arrive here too, while
  // setChecked does not. With the native button as context, the connection ends when that button
  // is destroyed.
  QObject::connect(b, &QToolButton::clicked, b, [this, b] {
    if (OnClick) {
      // The button keeps no focus of its own: the box the user was typing in is still the
      // focused one, and its text is taken first.
      CommitFocusedInput(b->window());
      // The copy keeps the running function alive if the handler assigns a new OnClick.
      auto handler = OnClick;
      RunHandler(handler);
    }
  });
}
Button::~Button() = default;

String Button::Caption() const {
  QToolButton* b = B(*this);
  if (!b) return String();
  // With wrapping on, the shown text holds added line breaks, so the stored caption is preferred.
  const QVariant raw = b->property(kButtonCaptionProperty);
  return FromQString(raw.isValid() ? raw.toString() : b->text());
}

void Button::SetCaption(StringView caption) {
  if (QToolButton* b = B(*this)) {
    b->setProperty(kButtonCaptionProperty, ToQString(caption));
    ApplyButtonCaption(b);
  }
  // A glyph stands for the caption, so it follows it.
  if (!iconName_.empty() && !ThemeIcon(ToQString(iconName_)).isNull()) return;
  ApplyIconName();
}

void Button::SetImage(const ImageList* images, int index) {
  imageIndex_ = index;
  if (QToolButton* b = B(*this)) b->setIcon(IconOf(images, index));
  // The index was stored first, so a negative one now lets ApplyIconName bring back the named
  // icon.
  if (index < 0) ApplyIconName();
}

void Button::SetIconName(StringView iconName) {
  iconName_ = String(iconName);
  ApplyIconName();
}

void Button::ApplyIconName() {
  QToolButton* b = B(*this);
  // A picture from an image list takes precedence, and without a name the present icon is left
  // alone.
  if (!b || imageIndex_ >= 0 || iconName_.empty()) return;
  QIcon icon = ThemeIcon(ToQString(iconName_));
  if (icon.isNull()) icon = GlyphIcon(QColor::fromRgb(kButtonGlyphColor), GlyphLetters(b->text()));
  b->setIcon(icon);
}

void Button::SetImageAbove(bool above) {
  if (QToolButton* b = B(*this)) {
    // Each call also resets the icon size, so a size of one's own must be given by SetImageSize
    // afterwards.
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
    // Icon, a gap of 2 and one caption line are centred as a block. In an 80 by 64 button with a
    // 32 pixel icon and a font height of 16, content is 50, so the icon lies at x 24, y 7.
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
  // The parents are searched at the time of this call, so the button must already lie in the
  // ribbon for the ribbon to become the scope.
  for (QWidget* p = b->parentWidget(); p; p = p->parentWidget())
    if (p->property(kShortcutScopeProperty).toBool()) {
      scope = p;
      break;
    }
  // Several buttons can share one scope. The button's address in the name makes sure that only
  // this button's earlier shortcut is deleted.
  const QString name =
      QLatin1String(kButtonShortcutName) + QString::number(reinterpret_cast<quintptr>(b), 16);
  for (QShortcut* old : scope->findChildren<QShortcut*>(name)) delete old;
  // The old shortcut is gone by now, and shortcut_ is already stored, so an inactive accelerator
  // still shows in the tooltip.
  if (!active || keys.empty()) return;
  auto* shortcut = new QShortcut(QKeySequence(ToQString(keys)), scope);
  shortcut->setObjectName(name);
  shortcut->setContext(Qt::WindowShortcut);
  // The scope can outlive the button, so the handler holds a QPointer, which turns null when the
  // button is destroyed.
  QObject::connect(shortcut, &QShortcut::activated, scope, [button = QPointer<QToolButton>(b)] {
    if (button && button->isEnabled()) button->click();
  });
}

String Button::ToolTipText() const {
  QToolButton* b = B(*this);
  if (!b) return String();
  // The caption stands in for a missing hint. "&Save" with the accelerator "Ctrl+S" gives "Save
  // (Ctrl+S)".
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
  // Goes through Qt's click(), so a checkable button toggles and OnClick runs as for a mouse
  // press.
  if (b && b->isEnabled()) b->click();
}

void Button::ApplyKeyShortcut(const char* name, int key, bool on) {
  QToolButton* b = B(*this);
  if (!b) return;
  // The name keeps the default and cancel keys apart, so changing one leaves the other in place on
  // the same button.
  for (QShortcut* old : b->findChildren<QShortcut*>(QLatin1String(name))) delete old;
  if (!on) return;
  // Qt treats the main Return key and the keypad's Enter as different keys, so the default button
  // needs a shortcut for both. For Escape the second entry is 0 and is skipped.
  for (const int k : {key, key == Qt::Key_Return ? int(Qt::Key_Enter) : 0}) {
    if (k == 0) continue;
    auto* shortcut = new QShortcut(QKeySequence(k), b);
    shortcut->setObjectName(QLatin1String(name));
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, b, [b] {
      if (b->isEnabled() && b->isVisible()) b->click();
    });
  }
}

void Button::SetDefault(bool on) {
  default_ = on;
  ApplyKeyShortcut("qvDefaultKey", Qt::Key_Return, on);
}

void Button::SetCancel(bool on) {
  cancel_ = on;
  ApplyKeyShortcut("qvCancelKey", Qt::Key_Escape, on);
}

void Button::SetWordWrap(bool on) {
  wordWrap_ = on;
  QToolButton* b = B(*this);
  if (!b) return;
  // Saves the plain caption before any line breaks go into the text. Later calls keep the saved
  // one, since the button's text may by then be broken into lines.
  if (!b->property(kButtonCaptionProperty).isValid())
    b->setProperty(kButtonCaptionProperty, b->text());
  if (on && !b->property(kButtonWrapProperty).isValid())
    b->installEventFilter(new ButtonWrapFilter(b));
  b->setProperty(kButtonWrapProperty, on);
  ApplyButtonCaption(b);
}

// ---- Edit ----

namespace {
// Turns what is typed or pasted into one letter case.
class CaseValidator : public QValidator {
 public:
  CaseValidator(EditCharCase charCase, QObject* parent) : QValidator(parent), case_(charCase) {}
  // Rewrites the input in place and accepts everything, so typing is converted but never refused.
  State validate(QString& input, int&) const override {
    if (case_ == EditCharCase::UpperCase) input = input.toUpper();
    if (case_ == EditCharCase::LowerCase) input = input.toLower();
    return Acceptable;
  }

 private:
  EditCharCase case_;
};

QString ApplyCharCase(const QString& text, EditCharCase charCase) {
  return charCase == EditCharCase::UpperCase   ? text.toUpper()
         : charCase == EditCharCase::LowerCase ? text.toLower()
                                               : text;
}
}  // namespace

Edit::Edit() : Widget(new QLineEdit()) {
  Init();
}

Edit::Edit(void* nativeEdit) : Widget(nativeEdit) {
  Init();
}

void Edit::Init() {
  QLineEdit* e = E(*this);
  QObject::connect(e, &QLineEdit::returnPressed, e, [this] {
    if (OnReturn) OnReturn();
  });
  QObject::connect(e, &QLineEdit::textChanged, e, [this](const QString&) {
    if (!OnChange) return;
    // Called through a copy, so that the handler may replace OnChange while it runs.
    auto handler = OnChange;
    handler();
  });
}
Edit::~Edit() = default;

String Edit::Text() const {
  QLineEdit* e = E(*this);
  return e ? FromQString(e->text()) : String();
}

void Edit::SetText(StringView text) {
  // Converted before it is set, so the case also holds for a box with an input mask, which gets no
  // CaseValidator.
  if (QLineEdit* e = E(*this)) e->setText(ApplyCharCase(ToQString(text), charCase_));
}

void Edit::SelectAll() {
  if (QLineEdit* e = E(*this)) e->selectAll();
}

bool Edit::ReadOnly() const {
  QLineEdit* e = E(*this);
  return e && e->isReadOnly();
}

void Edit::SetReadOnly(bool readOnly) {
  if (QLineEdit* e = E(*this)) e->setReadOnly(readOnly);
}

void Edit::SetCharCase(EditCharCase charCase) {
  charCase_ = charCase;
  QLineEdit* e = E(*this);
  if (!e) return;
  if (e->inputMask().isEmpty()) {
    // setValidator does not delete the validator it replaces, so without this each change of case
    // would leave one behind until the box is destroyed.
    delete e->validator();
    e->setValidator(charCase == EditCharCase::Normal ? nullptr : new CaseValidator(charCase, e));
  }
  const QString converted = ApplyCharCase(e->text(), charCase);
  // Setting the text moves the cursor, so it is done only when the conversion changes something.
  if (converted != e->text()) e->setText(converted);
}

void Edit::SetMaxLength(int length) {
  maxLength_ = std::max(0, length);
  // 32767 is QLineEdit's own default limit and stands for "no limit" here, while MaxLength() still
  // reports 0. Negative lengths count as 0.
  if (QLineEdit* e = E(*this)) e->setMaxLength(maxLength_ > 0 ? maxLength_ : 32767);
}

void Edit::SetPasswordChar(char16_t ch) {
  passwordChar_ = ch;
  // Only whether the character is 0 matters to the box; the character itself is merely kept for
  // PasswordChar().
  if (QLineEdit* e = E(*this)) e->setEchoMode(ch ? QLineEdit::Password : QLineEdit::Normal);
}

// ---- Memo ----

namespace {
QPlainTextEdit* M(const Widget& w) {
  return static_cast<QPlainTextEdit*>(NativeWidget(w));
}
}  // namespace

Memo::Memo() : Widget(new QPlainTextEdit()) {
  QPlainTextEdit* e = M(*this);
  QObject::connect(e, &QPlainTextEdit::textChanged, e, [this] {
    // Normalize sets the text and so raises this signal again from within. Dropping the inner
    // signal prevents recursion and lets OnChange run once, with the final text.
    if (normalizing_) return;
    Normalize();
    if (!OnChange) return;
    auto handler = OnChange;
    handler();
  });
}
Memo::~Memo() = default;

String Memo::Text() const {
  QPlainTextEdit* e = M(*this);
  return e ? FromQString(e->toPlainText()) : String();
}

void Memo::SetText(StringView text) {
  // The textChanged signal this raises leads to Normalize, which applies the case and the length
  // limit.
  if (QPlainTextEdit* e = M(*this)) e->setPlainText(ToQString(text));
}

std::vector<String> Memo::Lines() const {
  std::vector<String> lines;
  const String text = Text();
  size_t start = 0;
  // "a", an empty line and "b" with a final break give three entries: after the last break, start
  // equals the size and the loop ends. Empty text gives no entries.
  while (start < text.size()) {
    size_t end = text.find(u'\n', start);
    if (end == String::npos) end = text.size();
    String line = text.substr(start, end - start);
    // Drops the carriage return of a CR LF line end, since the split is at the line feed only.
    if (!line.empty() && line.back() == u'\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

void Memo::SetLines(const std::vector<String>& lines) {
  String text;
  for (size_t i = 0; i < lines.size(); ++i) {
    // Breaks go only between lines. A last line that is empty thus becomes a final break, which
    // Lines() does not return as an entry.
    if (i > 0) text += u'\n';
    text += lines[i];
  }
  SetText(text);
}

bool Memo::ReadOnly() const {
  QPlainTextEdit* e = M(*this);
  return e && e->isReadOnly();
}

void Memo::SetReadOnly(bool readOnly) {
  if (QPlainTextEdit* e = M(*this)) e->setReadOnly(readOnly);
}

void Memo::SetCharCase(EditCharCase charCase) {
  charCase_ = charCase;
  Normalize();
}

void Memo::SetMaxLength(int length) {
  maxLength_ = std::max(0, length);
  Normalize();
}

void Memo::SetScrollBars(ScrollBars bars) {
  scrollBars_ = bars;
  QPlainTextEdit* e = M(*this);
  if (!e) return;
  // Vertical, for example, gives a vertical bar that is always on and a horizontal one that is
  // always off; None turns both off.
  auto policy = [bars](bool vertical) {
    if (bars == ScrollBars::Automatic) return Qt::ScrollBarAsNeeded;
    const bool on = bars == ScrollBars::Both ||
                    bars == (vertical ? ScrollBars::Vertical : ScrollBars::Horizontal);
    return on ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
  };
  e->setVerticalScrollBarPolicy(policy(true));
  e->setHorizontalScrollBarPolicy(policy(false));
}

void Memo::SetWordWrap(bool on) {
  wordWrap_ = on;
  if (QPlainTextEdit* e = M(*this))
    e->setLineWrapMode(on ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void Memo::Normalize() {
  QPlainTextEdit* e = M(*this);
  if (!e || (charCase_ == EditCharCase::Normal && maxLength_ == 0)) return;
  const QString text = e->toPlainText();
  // The case comes before the cut because upper case can lengthen a text ("ß" becomes "SS"); the
  // other way round, the result could exceed the limit.
  QString wanted = ApplyCharCase(text, charCase_);
  if (maxLength_ > 0 && wanted.size() > maxLength_) wanted.truncate(maxLength_);
  // Most keystrokes need no correction; stopping here spares them setPlainText, which resets the
  // cursor and clears the undo history.
  if (wanted == text) return;
  normalizing_ = true;
  // Read before the text is replaced, as that moves the cursor to the start. A cursor at 12 in a
  // text cut to 10 characters ends up at 10.
  const int position = std::min<int>(e->textCursor().position(), static_cast<int>(wanted.size()));
  e->setPlainText(wanted);
  QTextCursor cursor = e->textCursor();
  cursor.setPosition(position);
  e->setTextCursor(cursor);
  normalizing_ = false;
}

// ---- Splitter ----

class SplitterWidget : public QWidget {
 public:
  explicit SplitterWidget(Splitter* owner) : owner_(owner) {
    // A QWidget subclass paints a style sheet background only with this attribute set.
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("background-color: #d0d4da;"));
  }
  // Called from the Splitter's destructor. Mouse moves that still reach the native bar afterwards
  // find no owner and are ignored.
  void Detach() { owner_ = nullptr; }
  QSize sizeHint() const override { return QSize(5, 5); }

 protected:
  // Global coordinates are used because the bar itself can move during the drag, which would shift
  // positions measured within it.
  void mousePressEvent(QMouseEvent* e) override { last_ = e->globalPosition().toPoint(); }
  void mouseMoveEvent(QMouseEvent* e) override {
    if (!owner_ || !(e->buttons() & Qt::LeftButton)) return;
    const QPoint p = e->globalPosition().toPoint();
    const int delta = owner_->horizontal_ ? p.y() - last_.y() : p.x() - last_.x();
    // Makes the next delta count from this event, not from the press, since MoveBy adds each delta
    // to the control's present size.
    last_ = p;
    owner_->MoveBy(delta);
  }

 private:
  Splitter* owner_;
  QPoint last_;
};

Splitter::Splitter() : Widget(nullptr) {
  // The native bar needs a pointer to this object, so it is created in the body, after the base
  // was built without one.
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
  // Both sides are set to 5, so the bar has that thickness whichever way it lies.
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
  // Set after the parent, so the given place holds whatever joining the parent did to the widget's
  // position.
  w.SetBounds({x, y, width, height});
}

Label& AddCaption(std::vector<std::unique_ptr<Label>>& labels, Widget& parent,
                  core::StringView text, int x, int y, int width) {
  // The list owns the label through a pointer, so the returned reference stays valid when the
  // vector grows, until that entry is removed.
  labels.push_back(std::make_unique<Label>(text));
  // The label starts 3 lower and is 20 high: for y 40 it spans 43 to 63, within the 40 to 64 of a
  // control placed at the same y with PlaceControl's default height.
  PlaceControl(*labels.back(), parent, x, y + 3, width, 20);
  return *labels.back();
}

}  // namespace qv::platform::ui
