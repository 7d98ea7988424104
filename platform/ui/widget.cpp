// Widgets, containers and forms over Qt Widgets.
#include "platform/ui/widget.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QCloseEvent>
#include <QCursor>
#include <QEventLoop>
#include <QFocusEvent>
#include <QFontInfo>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QShortcut>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>

#include "core/exception.h"
#include "core/file_utils.h"
#include "platform/graphics/canvas_argb.h"
#include "platform/threading/fault_report.h"
#include "platform/ui/controls.h"
#include "platform/ui/info_bar.h"
#include "platform/ui/qt_bridge.h"
#include "platform/ui/qt_dock_layout.h"

namespace qv::platform::ui {

// Applies the anchors of a parent's children after it was resized.
void KeepWidgetAnchors(QWidget* parent);

// Every Widget method reaches its toolkit widget through this handle. The QPointer turns null when
// Qt deletes the widget, for example together with its parent, so later calls on the Widget find
// nothing and return a default instead of touching freed memory.
struct NativeHandle {
  QPointer<QWidget> widget;
  bool visibleIntent = true;  // a child appears with its parent unless hidden
  static QWidget* Get(const Widget& w) { return w.handle_ ? w.handle_->widget.data() : nullptr; }
  // Needs an existing handle, which the constructor makes; Get also copes with a Widget that has
  // none.
  static NativeHandle& Of(Widget& w) { return *w.handle_; }
};

QWidget* NativeWidget(const Widget& w) {
  return NativeHandle::Get(w);
}

namespace {
// The toolkit widgets of our Widgets, by address, until each is destroyed: the event dispatch
// asks only these (and their parents) which window they lie in. Other receivers may be
// objects of a library built without type information the sanitizer build's checker sees
// (the web view's), on which it takes every call for a fault.
std::unordered_set<const QObject*>& OwnNativeWidgets() {
  static std::unordered_set<const QObject*> widgets;
  return widgets;
}

// A null widget is skipped because Container and Form construct their base with null and call
// SetNative afterwards. The insert result keeps a widget that is registered twice from getting a
// second connection.
void RegisterOwnNativeWidget(QWidget* w) {
  if (!w || !OwnNativeWidgets().insert(w).second) return;
  QObject::connect(w, &QObject::destroyed, [w] {
    // Must come before the erase: FaultFormOfObject looks only at registered addresses, so a
    // pending event of this widget could no longer find its window afterwards.
    EventFaultOwner::ReceiverDestroyed(w);
    // Qt may place a new object at the same address later, so a dead widget must not stay in the
    // set.
    OwnNativeWidgets().erase(w);
  });
}
}  // namespace

Widget::Widget(void* nativeWidget) : handle_(std::make_unique<NativeHandle>()) {
  handle_->widget = static_cast<QWidget*>(nativeWidget);
  RegisterOwnNativeWidget(handle_->widget);
}

// Second step for classes whose toolkit widget takes the C++ owner in its constructor: the base is
// built with null, then the widget is made with `this` and handed over here.
void Widget::SetNative(void* nativeWidget) {
  handle_->widget = static_cast<QWidget*>(nativeWidget);
  RegisterOwnNativeWidget(handle_->widget);
}

Widget::~Widget() {
  // Deleting the widget also deletes its children; an embedded form that belongs to a
  // live C++ object has taken itself out of its container before that (see ~Form).
  if (handle_->widget) delete handle_->widget.data();
}

void Widget::SetPaintingHeld(bool held) {
  QWidget* w = NativeWidget(*this);
  if (!w) return;
  // This is a switch and not a counter: one call with false ends the hold however often true was
  // passed before.
  w->setUpdatesEnabled(!held);
  // What was exposed meanwhile is painted now, the children with their window.
  if (!held) w->window()->update();
}

void Widget::SetVisible(bool visible) {
  // Remembered even when there is no widget, because Qt hides a widget that gets a new parent;
  // SetParent and SetParentWidget put this wish back.
  handle_->visibleIntent = visible;
  if (QWidget* w = NativeWidget(*this)) w->setVisible(visible);
}

bool Widget::Visible() const {
  QWidget* w = NativeWidget(*this);
  if (!w) return false;
  // A window answers whether it is shown now. A child answers only for its own flag, so a button
  // placed with SetParent on a form that is not open yet already counts as visible.
  return w->isWindow() ? w->isVisible() : !w->isHidden();
}

bool Widget::Enabled() const {
  QWidget* w = NativeWidget(*this);
  // Qt counts disabled ancestors too: a control on a disabled panel reports false even after
  // SetEnabled(true).
  return w && w->isEnabled();
}

void Widget::SetEnabled(bool enabled) {
  if (QWidget* w = NativeWidget(*this)) w->setEnabled(enabled);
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
  if (QWidget* w = NativeWidget(*this)) {
    w->resize(width, height);
    // A hidden window gets no resize event yet, so the anchored children are moved here. The event
    // that comes later finds the size already recorded and does not move them a second time.
    KeepWidgetAnchors(w);
  }
}

void Widget::SetWidth(int width) {
  QWidget* w = NativeWidget(*this);
  if (!w) return;
  // The wanted width is kept on the toolkit widget as well as applied, and a parent layout is told
  // to drop its cached figures, as they were worked out with the old width.
  w->setProperty(kPreferredWidth, width);
  w->resize(width, w->height());
  if (QWidget* p = w->parentWidget(); p && p->layout()) p->layout()->invalidate();
}

void Widget::SetHeight(int height) {
  QWidget* w = NativeWidget(*this);
  if (!w) return;
  w->setProperty(kPreferredHeight, height);
  w->resize(w->width(), height);
  if (QWidget* p = w->parentWidget(); p && p->layout()) p->layout()->invalidate();
}

Rect Widget::Bounds() const {
  QWidget* w = NativeWidget(*this);
  if (!w) return {};
  const QRect g = w->geometry();
  // Relative to the parent's client area, or to the screen for a window, whose frame is not
  // included.
  return {g.x(), g.y(), g.width(), g.height()};
}

void Widget::SetBounds(const Rect& r) {
  if (QWidget* w = NativeWidget(*this)) {
    w->setGeometry(r.Left, r.Top, r.Width, r.Height);
    KeepWidgetAnchors(w);
  }
}

Rect Widget::BoundsIn(const Widget& ancestor) const {
  QWidget* w = NativeWidget(*this);
  QWidget* a = NativeWidget(ancestor);
  if (!w || !a) return {};
  // `ancestor` has to hold this widget at some depth, as mapTo demands. A button at 10,5 in a
  // panel that lies at 20,30 of the form gives 30,35.
  const QPoint p = w->mapTo(a, QPoint(0, 0));
  return {p.x(), p.y(), w->width(), w->height()};
}

void Widget::SetHint(StringView hint) {
  if (QWidget* w = NativeWidget(*this)) w->setToolTip(ToQString(hint));
}

void Widget::SetFocus() {
  if (QWidget* w = NativeWidget(*this)) w->setFocus();
}

void Widget::SetParent(Widget& parent, Align align) {
  QWidget* w = NativeWidget(*this);
  QWidget* p = NativeWidget(parent);
  if (!w || !p) return;
  w->setParent(p);  // also takes it out of the old parent's layout
  // The widget must already be a child of `p` here. With Align::None it joins no layout and keeps
  // the place it was given.
  if (align != Align::None) DockLayout::Of(p)->AddWidget(w, align);
  // Qt hides a widget when its parent changes; this shows it again unless SetVisible(false) was
  // asked for.
  w->setVisible(handle_->visibleIntent);
}

void Widget::SetAlign(Align align) {
  QWidget* w = NativeWidget(*this);
  QWidget* p = w ? w->parentWidget() : nullptr;
  // The alignment lives in the parent's layout, so without a parent the call has no effect and is
  // not remembered.
  if (!p) return;
  DockLayout::Of(p)->SetAlign(w, align);
}

Snapshot Widget::Grab() const {
  Snapshot s;
  QWidget* w = NativeWidget(*this);
  if (!w) return s;
  // Applies pending layout changes first; otherwise a widget that was never shown could be drawn
  // with its children in old places.
  if (w->layout()) w->layout()->activate();
  // ARGB32 gives one 32-bit value per pixel with colours not multiplied by alpha. The size is read
  // from the image and not from the widget: on a display scaled by 2, a widget 100 wide gives an
  // image 200 wide.
  const QImage image = w->grab().toImage().convertToFormat(QImage::Format_ARGB32);
  s.Width = image.width();
  s.Height = image.height();
  s.Pixels.resize(static_cast<size_t>(s.Width) * s.Height);
  for (int y = 0; y < s.Height; ++y) {
    // Copied line by line because the image has its own row stride, while Pixels is packed: with a
    // width of 100, row 2 starts at index 200.
    const auto* line = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
    std::copy(line, line + s.Width, s.Pixels.begin() + static_cast<ptrdiff_t>(y) * s.Width);
  }
  return s;
}

// ---- Container ----

namespace {
// The toolkit widget of a Container: reports presses and double clicks on itself.
class ContainerWidget : public QWidget {
 public:
  // The DockLayout is owned by this widget. Qt paints a style sheet background on a QWidget
  // subclass only with WA_StyledBackground set, and Container::ApplyStyle depends on that for
  // colour and border.
  explicit ContainerWidget(Container* owner) : owner_(owner) {
    new DockLayout(this);
    setAttribute(Qt::WA_StyledBackground, true);
  }

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    // Without a handler the base class ignores the press, so Qt offers it to the parent. With one,
    // the press ends here. Buttons other than right and middle are reported as left.
    if (!owner_->OnMouseDown) return QWidget::mousePressEvent(e);
    const MouseButton b = e->button() == Qt::RightButton    ? MouseButton::Right
                          : e->button() == Qt::MiddleButton ? MouseButton::Middle
                                                            : MouseButton::Left;
    const QPoint p = e->position().toPoint();
    // The handlers in this code are copied before the call, because a handler may replace or clear
    // the member it was started from, which would destroy the function while it runs.
    auto handler = owner_->OnMouseDown;
    handler(b, p.x(), p.y());
  }
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    // Only the left button counts as a double click, unlike the press, which is reported for all
    // buttons.
    if (e->button() != Qt::LeftButton || !owner_->OnDblClick)
      return QWidget::mouseDoubleClickEvent(e);
    auto handler = owner_->OnDblClick;
    handler();
  }
  void resizeEvent(QResizeEvent* e) override {
    QWidget::resizeEvent(e);
    if (owner_->OnResize) {
      auto handler = owner_->OnResize;
      handler();
    }
  }

 private:
  Container* owner_;
};
}  // namespace

// ContainerWidget needs a Container to point to, so the base starts out empty and gets its widget
// in the body.
Container::Container() : Widget(nullptr) {
  SetNative(new ContainerWidget(this));
}

Container::~Container() = default;

void Container::SetPadding(int left, int top, int right, int bottom) {
  padding_[0] = left, padding_[1] = top, padding_[2] = right, padding_[3] = bottom;
  ApplyMargins();
}

void Container::ApplyMargins() {
  // The border is drawn inside the widget, so each margin grows by its one pixel to keep children
  // off the line: a padding of 4 becomes 5 with a border.
  const int b = border_ ? 1 : 0;
  if (QWidget* w = NativeWidget(*this))
    DockLayout::Of(w)->setContentsMargins(padding_[0] + b, padding_[1] + b, padding_[2] + b,
                                          padding_[3] + b);
}

void Container::SetSpacing(int spacing) {
  if (QWidget* w = NativeWidget(*this)) DockLayout::Of(w)->setSpacing(spacing);
}

void Container::SetBorder(bool border) {
  border_ = border;
  ApplyStyle();
  ApplyMargins();
}

void Container::SetColor(int32_t rgb) {
  // A negative value means no colour of its own: ApplyStyle then writes no background rule.
  color_ = rgb;
  ApplyStyle();
}

// Builds the whole style sheet anew from color_ and border_, so SetColor and SetBorder may come in
// either order and neither wipes out the other. With neither set the sheet is emptied.
void Container::ApplyStyle() {
  QWidget* w = NativeWidget(*this);
  if (!w) return;
  // The object name scopes the style to this panel, so children keep their own look.
  if (w->objectName().isEmpty())
    w->setObjectName(QStringLiteral("qvpanel%1").arg(reinterpret_cast<quintptr>(w), 0, 16));
  // The colour is written as six hex digits padded with zeros: 255 becomes #0000ff. An object name
  // given earlier is kept and used as the selector.
  QString style;
  if (color_ >= 0)
    style += QStringLiteral("background-color: #%1;").arg(color_, 6, 16, QLatin1Char('0'));
  if (border_) style += QStringLiteral("border: 1px solid #b0b0b0;");
  w->setStyleSheet(style.isEmpty() ? QString()
                                   : QStringLiteral("#%1 { %2 }").arg(w->objectName(), style));
}

// ---- Form ----

// The toolkit window of a Form: routes the close request, show and resize to the Form's
// handlers, and watches the mouse over the whole window for the resize zones.
class FormWidget : public QWidget {
 public:
  explicit FormWidget(Form* owner) : owner_(owner) { new DockLayout(this); }
  // The mouse is watched only for windows that move or resize themselves.
  void WatchMouse() {
    // Both showEvent and StartSystemMove come here; the flag keeps the application-wide filter
    // from being installed twice. Qt drops the filter by itself when this object dies.
    if (watching_ || !qApp) return;
    qApp->installEventFilter(this);
    watching_ = true;
  }
  ~FormWidget() override {
    // The override cursor belongs to the whole application. Left in place, a resize arrow would
    // stay over all other windows after this one is gone.
    if (cursorOverridden_) QGuiApplication::restoreOverrideCursor();
  }
  // Called by ~Form before the widget is deleted. The events that the deletion still brings find
  // owner_ null and do not reach a Form that is being destroyed.
  void Detach() { owner_ = nullptr; }
  // Armed by StartSystemMove and used up by the next mouse move with the left button held; a
  // release disarms it, so a plain click on a caption moves nothing.
  bool movePending = false;

 protected:
  void closeEvent(QCloseEvent* event) override {
    // The Form decides, through HandleCloseRequest, whether the window may close. A detached
    // widget has nobody to ask and closes at once.
    if (owner_ && !owner_->HandleCloseRequest()) {
      event->ignore();
      return;
    }
    event->accept();
  }
  void showEvent(QShowEvent* event) override {
    QWidget::showEvent(event);
    // OnHitTest should be set before the window is shown: one set later is not served until the
    // next show or a StartSystemMove call.
    if (owner_ && owner_->OnHitTest) WatchMouse();
    // Spontaneous events come from the window system, for example when a minimized window is
    // restored; they do not count as the form being shown by the program.
    if (owner_ && !event->spontaneous() && owner_->OnShow) {
      auto handler = owner_->OnShow;
      handler();
    }
  }
  void hideEvent(QHideEvent* event) override {
    QWidget::hideEvent(event);
    if (owner_ && !event->spontaneous() && owner_->OnHide) {
      auto handler = owner_->OnHide;
      handler();
    }
  }
  // Escape that no control inside took closes a dialog as its Cancel does.
  void keyPressEvent(QKeyEvent* event) override {
    if (owner_ && owner_->IsModal() && event->key() == Qt::Key_Escape &&
        event->modifiers() == Qt::NoModifier) {
      // Goes through SetModalResult and so through the normal close path, which means OnCloseQuery
      // can still keep the dialog open.
      owner_->SetModalResult(ModalResult::Cancel);
      return;
    }
    QWidget::keyPressEvent(event);
  }
  bool event(QEvent* event) override {
    // The base class handles the event first and its answer is what is returned; the activation
    // handlers only listen and cannot change the result.
    const bool result = QWidget::event(event);
    if (owner_ && event->type() == QEvent::WindowActivate && owner_->OnActivate) {
      auto handler = owner_->OnActivate;
      handler();
    } else if (owner_ && event->type() == QEvent::WindowDeactivate && owner_->OnDeactivate) {
      auto handler = owner_->OnDeactivate;
      handler();
    }
    return result;
  }
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    Resized();
  }
  void paintEvent(QPaintEvent* event) override {
    QWidget::paintEvent(event);
    if (!owner_ || width() <= 0 || height() <= 0) return;
    // Only a window that is drawn on shows its surface.
    if (!owner_->OnPaint && !owner_->canvas_) return;
    // WindowCanvas makes a new canvas when the client size has changed, so earlier drawing
    // survives repaints but not a resize, unless OnPaint draws it again.
    graphics::ArgbImageCanvas& canvas = owner_->WindowCanvas();
    if (owner_->OnPaint) {
      auto handler = owner_->OnPaint;
      handler(canvas);
    }
    QPainter p(this);
    // The QImage only wraps the canvas's memory without copying it, so the canvas must stay as it
    // is until drawImage returns.
    p.drawImage(0, 0,
                QImage(canvas.PremultipliedBits(), canvas.Width(), canvas.Height(), canvas.Stride(),
                       QImage::Format_ARGB32_Premultiplied));
  }
  void changeEvent(QEvent* event) override {
    QWidget::changeEvent(event);
    // Maximizing, restoring and minimizing are reported as a resize too, so OnResize may run more
    // than once for one change of state and should bear being repeated.
    if (event->type() == QEvent::WindowStateChange) Resized();
  }
  // Sees the events of the whole application, as it is installed on qApp. Returning true takes an
  // event away from its receiver, returning false lets it through.
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type t = event->type();
    if (t != QEvent::MouseMove && t != QEvent::MouseButtonPress && t != QEvent::MouseButtonRelease)
      return false;
    auto* target = qobject_cast<QWidget*>(watched);
    // Leaves out receivers that are not widgets, widgets of other windows, and the case where this
    // form is embedded, as a child has no frame to move or resize.
    if (!owner_ || !target || target->window() != this || !isWindow()) return false;
    auto* me = static_cast<QMouseEvent*>(event);
    if (t == QEvent::MouseButtonRelease) {
      movePending = false;
      return false;
    }
    // The move starts on the first motion and not on the press. From here the window system runs
    // the drag, so this motion event is swallowed.
    if (movePending && t == QEvent::MouseMove && (me->buttons() & Qt::LeftButton)) {
      movePending = false;
      if (windowHandle()) windowHandle()->startSystemMove();
      return true;
    }
    if (!owner_->OnHitTest) return false;
    const QPoint p = mapFromGlobal(me->globalPosition().toPoint());
    const HitZone zone = owner_->OnHitTest(p.x(), p.y());
    // Plain hovering only changes the cursor and passes on. While the left button is down the
    // cursor is left alone, so a drag inside a control does not flicker at the window's rim.
    if (t == QEvent::MouseMove && !(me->buttons() & Qt::LeftButton)) {
      SetZoneCursor(zone);
      return false;
    }
    // A press in a resize zone is swallowed, so a control that reaches to the edge does not react
    // to it as well. Client and Caption presses go on to the controls.
    if (t == QEvent::MouseButtonPress && me->button() == Qt::LeftButton &&
        zone != HitZone::Client && zone != HitZone::Caption) {
      owner_->StartSystemResize(zone);
      return true;
    }
    return false;
  }

 private:
  void Resized() {
    if (owner_ && owner_->OnResize) {
      auto handler = owner_->OnResize;
      handler();
    }
  }
  void SetZoneCursor(HitZone zone) {
    Qt::CursorShape shape = Qt::ArrowCursor;
    bool edge = true;
    switch (zone) {
      case HitZone::Left:
      case HitZone::Right:
        shape = Qt::SizeHorCursor;
        break;
      case HitZone::Top:
      case HitZone::Bottom:
        shape = Qt::SizeVerCursor;
        break;
      case HitZone::TopLeft:
      case HitZone::BottomRight:
        shape = Qt::SizeFDiagCursor;
        break;
      case HitZone::TopRight:
      case HitZone::BottomLeft:
        shape = Qt::SizeBDiagCursor;
        break;
      // Client and Caption have no resize cursor and end a cursor set earlier.
      default:
        edge = false;
    }
    // Qt stacks override cursors, so one is pushed on entering an edge, changed between edges and
    // popped on leaving. Moving from Left to Top to Client gives set, change, restore, and the
    // stack is back where it was.
    if (edge && !cursorOverridden_) {
      QGuiApplication::setOverrideCursor(QCursor(shape));
      cursorOverridden_ = true;
    } else if (edge) {
      QGuiApplication::changeOverrideCursor(QCursor(shape));
    } else if (cursorOverridden_) {
      QGuiApplication::restoreOverrideCursor();
      cursorOverridden_ = false;
    }
  }

  Form* owner_;
  bool cursorOverridden_ = false;
  bool watching_ = false;
};

namespace {
// The live windows by their fault owner key, for faults that name one (UI thread only).
std::unordered_map<const void*, Form*>& LiveForms() {
  static std::unordered_map<const void*, Form*> forms;
  return forms;
}

// Odd numbers, counted up: never an object's address, and never used twice.
const void* NewFaultOwnerKey() {
  static uintptr_t last = 1;
  // The first key handed out is 3, so null stays free to mean no window.
  last += 2;
  return reinterpret_cast<const void*>(last);
}

// The toolkit widgets of the windows that show faults, by address: the event dispatch looks
// a receiver's ancestors up here, as it may not ask an object's type (a library's objects
// carry no type information of ours, and one may be half destroyed).
std::unordered_map<const QObject*, Form*>& FaultShowingWidgets() {
  static std::unordered_map<const QObject*, Form*> widgets;
  return widgets;
}
}  // namespace

void Form::SetShowsFaults(bool on) {
  // Only forms switched on here are found as fault windows; a widget inside another form is passed
  // up to the next one above it that is switched on.
  showsFaults_ = on;
  if (QWidget* w = NativeWidget(*this)) {
    if (on)
      FaultShowingWidgets()[w] = this;
    else
      FaultShowingWidgets().erase(w);
  }
}

Form::Form() : Widget(nullptr), faultOwner_(NewFaultOwnerKey()) {
  SetNative(new FormWidget(this));
  // Every form is listed from its creation, whether it shows faults or not, so that its key can be
  // turned back into the Form.
  LiveForms().emplace(faultOwner_, this);
}

namespace {
// The windows that have closed, by their fault owner key, with the key of the window that
// held or opened each (null: none). UI thread only; keys are never used twice.
std::unordered_map<const void*, const void*>& ClosedFormHeirs() {
  static std::unordered_map<const void*, const void*> heirs;
  return heirs;
}
}  // namespace

Form* Form::FromFaultOwner(const void* owner) {
  auto& forms = LiveForms();
  // An unknown key and null both give null, so callers need not check first.
  const auto it = owner ? forms.find(owner) : forms.end();
  return it == forms.end() ? nullptr : it->second;
}

// Follows closed windows to the one that took over from each. If C was opened by B and B by A, and
// both C and B are closed, the key of C leads through B to A with `closed` true. Null with
// `closed` true means that the chain ended without a live window; null with `closed` false means
// that the key was null or not known at all.
Form* Form::FaultWindowOf(const void* owner, bool& closed) {
  closed = false;
  const auto& heirs = ClosedFormHeirs();
  while (owner) {
    if (Form* form = FromFaultOwner(owner)) return form;
    const auto it = heirs.find(owner);
    if (it == heirs.end()) return nullptr;
    closed = true;
    owner = it->second;
  }
  return nullptr;
}

void Form::ShowFault(StringView message) {
  // The bar is made on the first fault and kept. The same message is dropped, and OnFault not
  // called, only while the bar still shows it; once hidden, the message appears again.
  if (!faultBar_) {
    faultBar_ = std::make_unique<InfoBar>();
    faultBar_->SetParent(*this, Align::Top);
  } else if (faultBar_->Visible() && faultBar_->Text() == message) {
    return;
  }
  faultBar_->ShowMessage(message);
  if (OnFault) {
    auto handler = OnFault;
    handler(String(message));
  }
}

// Climbs from the object through its parents, and the nearest window that shows faults wins. An
// embedded form that shows faults therefore gets its own before the form around it. The object is
// asked for its parent at once, so it must be alive and known to be ours, or null.
Form* FaultFormOfOwnObject(QObject* object) {
  const auto& widgets = FaultShowingWidgets();
  if (widgets.empty()) return nullptr;
  for (; object; object = object->parent())
    if (const auto it = widgets.find(object); it != widgets.end()) return it->second;
  return nullptr;
}

Form* FaultFormOfObject(QObject* object) {
  // Only the address is compared before the object is touched, so receivers that belong to others,
  // and null, are turned away without any call on them.
  return OwnNativeWidgets().count(object) ? FaultFormOfOwnObject(object) : nullptr;
}

const void* FaultOwnerOfOwnObject(QObject* object) {
  const Form* form = FaultFormOfOwnObject(object);
  return form ? form->FaultOwner() : nullptr;
}

namespace {
// The events being dispatched on this thread whose owner is not yet looked up, innermost
// first.
thread_local const EventFaultOwner* tPendingEventOwners = nullptr;
}  // namespace

// Puts itself in front of this thread's list of running events, and the destructor takes it off
// again. Instances must therefore be nested scopes, ended in the reverse order of their start.
EventFaultOwner::EventFaultOwner(QObject* receiver)
    : receiver_(receiver), outer_(tPendingEventOwners) {
  tPendingEventOwners = this;
}

EventFaultOwner::~EventFaultOwner() {
  tPendingEventOwners = outer_;
}

void EventFaultOwner::LookUp() const {
  // The search runs at most once per event and is put off until a fault asks for it, or until the
  // receiver or its window goes away.
  if (lookedUp_) return;
  lookedUp_ = true;
  const Form* form = FaultFormOfObject(receiver_);
  owner_ = form ? form->FaultOwner() : nullptr;
}

const void* EventFaultOwner::Find(const void* eventOwner) {
  // The pointer must be an EventFaultOwner whose event is still being handled, as it is cast back
  // without a check.
  const auto* self = static_cast<const EventFaultOwner*>(eventOwner);
  self->LookUp();
  return self->owner_;
}

void EventFaultOwner::ReceiverDestroyed(QObject* object) {
  // Events nest, so several on the list can have the same receiver; each is resolved while the
  // receiver is still registered and its parents can be reached.
  for (const EventFaultOwner* e = tPendingEventOwners; e; e = e->outer_)
    if (e->receiver_ == object) e->LookUp();
}

// Example: a click handler deletes the dialog its button lies in. The click's event is looked up
// and gets the dialog's key, which is then replaced by the heir's, so a fault raised later in the
// same handler appears in the window that held the dialog.
void EventFaultOwner::WindowClosing(QObject* window, const void* closing, const void* heir) {
  for (const EventFaultOwner* e = tPendingEventOwners; e; e = e->outer_) {
    // A receiver inside the window is looked up now, while the window still holds it.
    if (!e->lookedUp_ && window && OwnNativeWidgets().count(e->receiver_))
      for (QObject* o = e->receiver_; o; o = o->parent())
        if (o == window) {
          e->LookUp();
          break;
        }
    // Tested for events resolved just now and for those resolved earlier. A null heir leaves the
    // event without a window.
    if (e->lookedUp_ && e->owner_ == closing) e->owner_ = heir;
  }
  threading::HandOverFaultScopes(closing, heir);
}

// The order matters: running events are resolved first, while this form is still listed in
// FaultShowingWidgets, then the heir is recorded, and only then is the form removed from the
// lists.
Form::~Form() {
  // An event of this window still being handled (a click that closed it) keeps its faults
  // and work in the window that holds or opened this one; none: they have no window.
  if (QWidget* w = NativeWidget(*this))
    EventFaultOwner::WindowClosing(w, faultOwner_, FaultOwnerOfOwnObject(w->parentWidget()));
  else
    EventFaultOwner::WindowClosing(nullptr, faultOwner_, nullptr);
  // Faults that come for this window from now on (one raised within the event that closes
  // it, shown once that event ends; work it handed on) go the same way.
  QWidget* holder = NativeWidget(*this) ? NativeWidget(*this)->parentWidget() : nullptr;
  // The heir is the nearest window showing faults at or above the widget's parent, or null when
  // there is none. The entry stays after the form is gone, as FaultWindowOf needs it for late
  // faults.
  ClosedFormHeirs()[faultOwner_] = FaultOwnerOfOwnObject(holder);
  LiveForms().erase(faultOwner_);
  // Removed before the widget is freed in ~Widget, so that a new widget at the same address is not
  // taken for this form.
  if (QWidget* w = NativeWidget(*this)) FaultShowingWidgets().erase(w);
  if (auto* w = static_cast<FormWidget*>(NativeWidget(*this))) {
    w->Detach();
    if (loop_) static_cast<QEventLoop*>(loop_)->quit();
    // Leave the container first, so its layout does not keep a dangling item.
    if (parent_ && w->parentWidget()) w->setParent(nullptr);
  }
}

graphics::ArgbImageCanvas& Form::WindowCanvas() {
  // At least 1 by 1, so there is a canvas to draw on even when the window has no area. A change of
  // size replaces the object, so a reference must not be kept across a resize.
  const int w = std::max(ClientWidth(), 1), h = std::max(ClientHeight(), 1);
  if (!canvas_ || canvas_->Width() != w || canvas_->Height() != h)
    canvas_ = std::make_unique<graphics::ArgbImageCanvas>(w, h);
  return *canvas_;
}

void Form::Repaint() {
  // Only asks for a repaint: Qt paints later from the event loop and merges several requests into
  // one.
  if (QWidget* w = NativeWidget(*this)) w->update();
}

String Form::Caption() const {
  QWidget* w = NativeWidget(*this);
  return w ? FromQString(w->windowTitle()) : String();
}

void Form::SetCaption(StringView caption) {
  if (QWidget* w = NativeWidget(*this)) w->setWindowTitle(ToQString(caption));
}

namespace {
// A window about to be shown for the first time without a place of its own opens over the
// window the user works in (the main window, or the dialog that opens it), not in the
// screen's corner.
void PlaceOverActiveWindow(QWidget* w) {
  // WA_Moved is set once a window was given a position, so a place chosen by the caller is
  // respected. Embedded and already visible windows are left where they are.
  if (!w || w->parentWidget() || w->isVisible() || w->testAttribute(Qt::WA_Moved) ||
      !Form::CanPlaceItself())
    return;
  // A modal dialog comes before the active window, since it is the one the user can work in.
  QWidget* over = QApplication::activeModalWidget();
  if (!over || over == w) over = QApplication::activeWindow();
  if (!over || over == w) {
    // Without an active window (a display without a window manager): the largest window
    // on screen.
    over = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
      if (top != w && top->isVisible() &&
          (top->windowType() == Qt::Window || top->windowType() == Qt::Dialog) &&
          (!over || top->width() * top->height() > over->width() * over->height()))
        over = top;
  }
  if (!over) return;
  const QRect area = over->frameGeometry();
  // Centred: over a window 1000 wide starting at 200, a window 400 wide gets 200 + 600 / 2 = 500
  // as its left edge.
  QPoint corner(area.left() + (area.width() - w->width()) / 2,
                area.top() + (area.height() - w->height()) / 2);
  if (const QScreen* screen = over->screen()) {
    const QRect free = screen->availableGeometry();
    // Kept on the screen. The inner max covers a window larger than the screen, where the upper
    // bound would fall below the lower one, which std::clamp does not allow: 1200 wide on a screen
    // 1024 wide starts at the screen's left edge.
    corner.setX(
        std::clamp(corner.x(), free.left(), std::max(free.left(), free.right() - w->width())));
    corner.setY(
        std::clamp(corner.y(), free.top(), std::max(free.top(), free.bottom() - w->height())));
  }
  w->move(corner);
}
}  // namespace

void Form::ShowWindow() {
  if (QWidget* w = NativeWidget(*this)) {
    // Placed before show(), as PlaceOverActiveWindow ignores visible windows. An embedded form is
    // positioned by its container's layout.
    if (!parent_) PlaceOverActiveWindow(w);
    w->show();
    if (!parent_) w->raise();
  }
}

KeyFocusReturn::KeyFocusReturn()
    : window_(QApplication::activeWindow()), focus_(QApplication::focusWidget()) {}

KeyFocusReturn::~KeyFocusReturn() {
  // The window may have been closed or hidden since; then the focus stays where it is.
  if (!window_ || !window_->isVisible()) return;
  window_->activateWindow();
  // The focus goes back only to a widget that still lies in that window and can be seen; one moved
  // elsewhere or hidden meanwhile is passed over.
  if (focus_ && focus_->window() == window_.data() && focus_->isVisible())
    focus_->setFocus(Qt::OtherFocusReason);
}

int Form::ShowModal() {
  QWidget* w = NativeWidget(*this);
  if (!w) return ModalResult::None;
  // Cleared first, so that the result of an earlier run cannot end this one.
  modalResult_ = ModalResult::None;
  // Taken before the dialog is shown and released when the function returns, after the dialog is
  // hidden, so the keys go back to the control that had them.
  const KeyFocusReturn focusReturn;
  if (!parent_) PlaceOverActiveWindow(w);
  w->setWindowModality(Qt::ApplicationModal);
  w->show();
  // In front of the windows already shown (a progress window of the work that asks).
  w->raise();
  w->activateWindow();
  QEventLoop loop;
  loop_ = &loop;
  inModalLoop_ = true;
  // OnShow runs within show(), before inModalLoop_ is set. A result set there is stored without
  // closing the window, and a loop started afterwards would not be ended by it, so it is skipped.
  // The same goes for a window hidden again by its handler.
  if (modalResult_ == ModalResult::None && w->isVisible()) loop.exec();
  inModalLoop_ = false;
  loop_ = nullptr;
  // Asked again, because the toolkit widget may have been deleted while the loop ran.
  if (QWidget* still = NativeWidget(*this)) {
    still->setWindowModality(Qt::NonModal);
    if (still->isVisible()) still->hide();
  }
  // A dialog closed without a result, for example by its title bar, counts as cancelled.
  return modalResult_ == ModalResult::None ? ModalResult::Cancel : modalResult_;
}

void Form::SetModalResult(int result) {
  // Stored before Close(), because HandleCloseRequest sets it back to None when the close is
  // refused. Outside the modal loop the value is only kept, and None does not close the window.
  modalResult_ = result;
  if (inModalLoop_ && result != ModalResult::None) Close();
}

void Form::Close() {
  if (QWidget* w = NativeWidget(*this)) w->close();
}

bool Form::CloseQuery() {
  if (!OnCloseQuery) return true;
  auto query = OnCloseQuery;
  return query();
}

bool Form::HandleCloseRequest() {
  if (!CloseQuery()) {
    // A refused close must forget the result: otherwise a dialog whose OK was refused, and which
    // is then closed by its title bar, would still return OK.
    if (inModalLoop_) modalResult_ = ModalResult::None;
    return false;
  }
  // Hide is the action unless OnClose chooses another. None and Minimize keep the window open, so
  // closeEvent ignores the event for them.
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
  // Ends the loop in ShowModal, which returns once control is back there; the rest of this
  // function still runs first.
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
  // Tested first, since a window minimized from the maximized state has both flags and should
  // count as minimized.
  if (w->windowState() & Qt::WindowMinimized) return WindowState::Minimized;
  if (w->windowState() & Qt::WindowMaximized) return WindowState::Maximized;
  return WindowState::Normal;
}

void Form::SetState(WindowState state) {
  QWidget* w = NativeWidget(*this);
  if (!w) return;
  // Only these two flags are replaced; others, such as full screen, are kept.
  Qt::WindowStates s = w->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
  if (state == WindowState::Minimized) s |= Qt::WindowMinimized;
  if (state == WindowState::Maximized) s |= Qt::WindowMaximized;
  w->setWindowState(s);
}

void Form::SetBorderless(bool borderless) {
  QWidget* w = NativeWidget(*this);
  if (!w) return;
  // Qt hides a window when its flags change, so on an open window this has to be followed by
  // ShowWindow.
  w->setWindowFlag(Qt::FramelessWindowHint, borderless);
}

void Form::SetDialogBorder() {
  QWidget* w = NativeWidget(*this);
  if (!w) return;
  w->setWindowFlags((w->windowFlags() & ~(Qt::WindowMinMaxButtonsHint)) | Qt::Dialog |
                    Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                    Qt::WindowCloseButtonHint);
}

void Form::SizeToContent() {
  QWidget* w = NativeWidget(*this);
  if (!w) return;
  QLayout* layout = w->layout();
  int left = INT_MAX, top = INT_MAX, right = 0, bottom = 0;
  for (QWidget* child : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    // Hidden controls count too, so that showing one later does not cut it off.
    if (child->isWindow() || (layout && layout->indexOf(child) >= 0)) continue;
    const QRect g = child->geometry();
    left = std::min(left, g.left());
    top = std::min(top, g.top());
    // Left plus width, because QRect::right() is one less than the edge.
    right = std::max(right, g.left() + g.width());
    bottom = std::max(bottom, g.top() + g.height());
  }
  if (left == INT_MAX) return;
  // The space left of and above the controls is repeated on the other sides: controls from x 12 to
  // 300 give a client width of 312. A control starting at a negative place adds no margin. Without
  // free controls the size is left alone.
  SetClientSize(right + std::max(left, 0), bottom + std::max(top, 0));
}

void Form::CenterOnScreenOfCursor() {
  QWidget* w = NativeWidget(*this);
  if (!w || !CanPlaceItself()) return;
  const Rect a = WorkAreaAtCursor();
  w->move(a.Left + (a.Width - w->width()) / 2, a.Top + (a.Height - w->height()) / 2);
}

void Form::SetDefaultButton(Button* button) {
  QWidget* w = NativeWidget(*this);
  if (!w) return;
  // The shortcuts of the previous default button are found by their object name and removed, so
  // only one button answers. A null button just clears them.
  for (QShortcut* old : w->findChildren<QShortcut*>(QStringLiteral("qvDefaultButton"))) delete old;
  QWidget* target = button ? NativeWidget(*button) : nullptr;
  if (!target) return;
  // The shortcuts belong to the window and can outlive the button, so the button is held by a
  // guarded pointer; once it is gone the keys do nothing.
  QPointer<QWidget> guard = target;
  // Qt treats the main Enter key and the one on the number pad as different keys, so each gets a
  // shortcut.
  for (const QKeySequence& key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}) {
    auto* shortcut = new QShortcut(key, w);
    shortcut->setObjectName(QStringLiteral("qvDefaultButton"));
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, w, [guard] {
      if (auto* b = qobject_cast<QAbstractButton*>(guard.data()))
        if (b->isEnabled()) b->click();
    });
  }
}

void Form::AddShortcut(StringView keys, std::function<void()> handler) {
  QWidget* w = NativeWidget(*this);
  if (!w || !handler) return;
  // Shortcuts add up and last as long as the window. Registering the same keys twice makes them
  // ambiguous for Qt, which then does not emit `activated`.
  auto* shortcut = new QShortcut(QKeySequence(ToQString(keys)), w);
  shortcut->setContext(Qt::WindowShortcut);
  QObject::connect(shortcut, &QShortcut::activated, w, [run = std::move(handler)] { run(); });
}

void Form::CenterOnScreen() {
  QWidget* w = NativeWidget(*this);
  if (!w || !CanPlaceItself()) return;
  const Rect s = PrimaryScreenRect();
  w->move(s.Left + (s.Width - w->width()) / 2, s.Top + (s.Height - w->height()) / 2);
}

void Form::StartSystemMove() {
  if (auto* w = static_cast<FormWidget*>(NativeWidget(*this))) {
    // Only arms the move, which starts in FormWidget::eventFilter with the next mouse motion. It
    // is meant to be called from a mouse press, and the filter must be installed for it to work.
    w->WatchMouse();
    w->movePending = true;
  }
}

void Form::StartSystemResize(HitZone zone) {
  QWidget* w = NativeWidget(*this);
  // The native window exists only once the toolkit has created it, so before the first show there
  // is nothing to resize.
  if (!w || !w->windowHandle()) return;
  Qt::Edges edges;
  switch (zone) {
    case HitZone::Left:
      edges = Qt::LeftEdge;
      break;
    case HitZone::Right:
      edges = Qt::RightEdge;
      break;
    case HitZone::Top:
      edges = Qt::TopEdge;
      break;
    case HitZone::Bottom:
      edges = Qt::BottomEdge;
      break;
    case HitZone::TopLeft:
      edges = Qt::TopEdge | Qt::LeftEdge;
      break;
    case HitZone::TopRight:
      edges = Qt::TopEdge | Qt::RightEdge;
      break;
    case HitZone::BottomLeft:
      edges = Qt::BottomEdge | Qt::LeftEdge;
      break;
    case HitZone::BottomRight:
      edges = Qt::BottomEdge | Qt::RightEdge;
      break;
    default:
      // Client and Caption name no edge, so no resize is started.
      return;
  }
  w->windowHandle()->startSystemResize(edges);
}

bool Form::CanPlaceItself() {
  // Under Wayland a program cannot choose the position of its top-level windows, so the placing
  // methods ask this first and leave the choice to the compositor.
  return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

void Form::FitToWorkArea() {
  QWidget* w = NativeWidget(*this);
  if (!w || State() != WindowState::Maximized || !CanPlaceItself() || parent_) return;
  const Rect a = PrimaryWorkArea();
  const QRect target(a.Left, a.Top, a.Width, a.Height);
  // A window that already has this size is left alone, so a call made from its own OnResize does
  // not set off another resize.
  if (a.Width > 0 && w->geometry() != target) w->setGeometry(target);
}

void Form::EmbedIn(Container* parent) {
  QWidget* w = NativeWidget(*this);
  if (!w) return;
  if (parent) {
    QWidget* host = NativeWidget(*parent);
    if (!host) return;
    // The Qt::Widget flag turns the window into a plain child. Qt hides it on this change, and
    // also when it becomes a window again below, so ShowWindow is needed afterwards.
    w->setParent(host, Qt::Widget);
    DockLayout::Of(host)->AddWidget(w, Align::Client);
    // parent_ marks the form as embedded: showing, border style, stay-on-top and fitting to the
    // work area all act differently while it is set.
    parent_ = parent;
  } else {
    w->setParent(nullptr, Qt::Window);
    parent_ = nullptr;
  }
}

// ---- Screens ----

Rect PrimaryScreenRect() {
  QScreen* s = QGuiApplication::primaryScreen();
  if (!s) return {0, 0, 1024, 768};
  const QRect g = s->geometry();
  return {g.x(), g.y(), g.width(), g.height()};
}

Rect PrimaryWorkArea() {
  QScreen* s = QGuiApplication::primaryScreen();
  if (!s) return {0, 0, 1024, 768};
  const QRect g = s->availableGeometry();
  return {g.x(), g.y(), g.width(), g.height()};
}

Rect WorkAreaAtCursor() {
  QScreen* s = QGuiApplication::screenAt(QCursor::pos());
  // The cursor may lie on no screen, for example in a gap between monitors; the primary screen is
  // used then.
  if (!s) return PrimaryWorkArea();
  const QRect g = s->availableGeometry();
  return {g.x(), g.y(), g.width(), g.height()};
}

// ---- Input, free placement and appearance ----

namespace {

// These values are kept as Qt properties on the toolkit widget, because the filters and
// KeepWidgetAnchors see only QWidgets and have no way back to the Widget.
constexpr char kAnchorsProperty[] = "qvAnchors";
constexpr char kShowHintProperty[] = "qvShowHint";
constexpr char kAnchorKeeperProperty[] = "qvAnchorKeeper";
constexpr char kAnchorSizeProperty[] = "qvAnchorSize";
constexpr char kHintKeeperProperty[] = "qvHintKeeper";
constexpr uint8_t kDefaultAnchors = AnchorSide::Left | AnchorSide::Top;

// Keeps the tooltip of a widget whose hint is not to show away.
class HintKeeper : public QObject {
 public:
  explicit HintKeeper(QWidget* w) : QObject(w) { w->installEventFilter(this); }
  static void Watch(QWidget* w) {
    // One keeper per widget is enough; it is a child of the widget and dies with it.
    if (w->property(kHintKeeperProperty).toBool()) return;
    w->setProperty(kHintKeeperProperty, true);
    new HintKeeper(w);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Returning true swallows the tooltip event, so the hint text stays stored and shows again
    // once switched on. A missing property would count as off.
    return event->type() == QEvent::ToolTip &&
           !static_cast<QWidget*>(watched)->property(kShowHintProperty).toBool();
  }
};

// Moves and sizes a parent's anchored children when the parent is resized: by the
// difference to the size it had when last applied (hidden windows get no resize events
// until shown, so the widgets' own resizing applies it too).
class AnchorKeeper : public QObject {
 public:
  explicit AnchorKeeper(QWidget* parent) : QObject(parent) { parent->installEventFilter(this); }
  static void Watch(QWidget* parent) {
    if (!parent || parent->property(kAnchorKeeperProperty).toBool()) return;
    parent->setProperty(kAnchorKeeperProperty, true);
    // The present size is the starting point: the children's places at this moment are taken as
    // right for it, and only later differences move them.
    parent->setProperty(kAnchorSizeProperty, parent->size());
    new AnchorKeeper(parent);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Resize) KeepWidgetAnchors(static_cast<QWidget*>(watched));
    // The resize goes on to the parent as usual.
    return false;
  }
};

}  // namespace

void KeepWidgetAnchors(QWidget* parent) {
  if (!parent || !parent->property(kAnchorKeeperProperty).toBool()) return;
  const QSize before = parent->property(kAnchorSizeProperty).toSize();
  const QSize now = parent->size();
  // Recorded before any child is moved, so each change is applied once, even when SetSize and the
  // resize event that follows both come here.
  parent->setProperty(kAnchorSizeProperty, now);
  const int dx = now.width() - before.width();
  const int dy = now.height() - before.height();
  if (dx == 0 && dy == 0) return;
  for (QWidget* child : parent->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    const QVariant v = child->property(kAnchorsProperty);
    // Children whose anchors were never set stay where they are, which is also what the default of
    // left and top gives.
    if (!v.isValid() || child->isWindow()) continue;
    const auto a = static_cast<uint8_t>(v.toUInt());
    QRect g = child->geometry();
    // If the parent grows from 300 to 340, dx is 40: a child held left and right grows from 100 to
    // 140, while one held only right moves from 180 to 220 and keeps its width.
    if (a & AnchorSide::Right) {
      if (a & AnchorSide::Left)
        g.setWidth(std::max(0, g.width() + dx));
      else
        g.moveLeft(g.left() + dx);
    }
    if (a & AnchorSide::Bottom) {
      if (a & AnchorSide::Top)
        g.setHeight(std::max(0, g.height() + dy));
      else
        g.moveTop(g.top() + dy);
    }
    if (g != child->geometry()) child->setGeometry(g);
  }
}

void Widget::SetParentWidget(Widget* parent) {
  QWidget* w = NativeWidget(*this);
  if (!w) return;
  QWidget* p = parent ? NativeWidget(*parent) : nullptr;
  // With the same parent nothing is done. For null the widget must also be a window already, as a
  // parentless widget need not be one.
  if (p == w->parentWidget() && (p || w->isWindow())) return;
  // Changing the parent can change the position, so the geometry is taken before and put back
  // after. Unlike SetParent, this enters the widget in no layout.
  const QRect g = w->geometry();
  w->setParent(p);  // null: a window of its own, hidden
  w->setGeometry(g);
  if (p) {
    // Anchors set while the widget had no parent, or another one, start to work against the new
    // parent's size from here.
    if (w->property(kAnchorsProperty).isValid()) AnchorKeeper::Watch(p);
    w->setVisible(handle_->visibleIntent);
  }
}

bool Widget::HasParent() const {
  QWidget* w = NativeWidget(*this);
  return w && w->parentWidget();
}

void Widget::MoveTo(int x, int y) {
  if (QWidget* w = NativeWidget(*this)) w->move(x, y);
}

uint8_t Widget::Anchors() const {
  QWidget* w = NativeWidget(*this);
  if (!w) return kDefaultAnchors;
  const QVariant v = w->property(kAnchorsProperty);
  return v.isValid() ? static_cast<uint8_t>(v.toUInt()) : kDefaultAnchors;
}

void Widget::SetAnchors(uint8_t sides) {
  QWidget* w = NativeWidget(*this);
  if (!w) return;
  w->setProperty(kAnchorsProperty, static_cast<uint>(sides));
  // Does nothing while there is no parent; SetParentWidget then starts the watch later.
  AnchorKeeper::Watch(w->parentWidget());
}

String Widget::CaptionText() const {
  QWidget* w = NativeWidget(*this);
  return w ? FromQString(w->windowTitle()) : String();
}

void Widget::SetCaptionText(StringView text) {
  if (QWidget* w = NativeWidget(*this)) w->setWindowTitle(ToQString(text));
}

uint32_t Widget::BackColor() const {
  QWidget* w = NativeWidget(*this);
  if (!w) return 0;
  // The alpha byte is cut off, so the result can be compared with the value given to SetBackColor.
  return static_cast<uint32_t>(w->palette().color(w->backgroundRole()).rgb()) & 0xFFFFFFu;
}

void Widget::SetBackColor(uint32_t rgb) {
  QWidget* w = NativeWidget(*this);
  if (!w) return;
  QPalette pal = w->palette();
  const QColor c(static_cast<QRgb>(rgb | 0xFF000000u));
  // Set for both roles because buttons take their face from Button and other widgets from Window.
  // Without the auto fill a child would let its parent's background show through.
  pal.setColor(QPalette::Window, c);
  pal.setColor(QPalette::Button, c);
  w->setPalette(pal);
  w->setAutoFillBackground(true);
}

void Widget::SetFont(const WidgetFont& font) {
  QWidget* w = NativeWidget(*this);
  if (!w) return;
  QFont f(ToQString(font.Name));
  // Qt rejects a pixel size of zero or less, so 1 is the smallest.
  f.setPixelSize(std::max(1, font.PixelHeight));
  f.setBold(font.Bold);
  f.setItalic(font.Italic);
  f.setUnderline(font.Underline);
  f.setStrikeOut(font.StrikeOut);
  w->setFont(f);
  QPalette pal = w->palette();
  const QColor c(static_cast<QRgb>(font.Color | 0xFF000000u));
  // Labels, buttons and edit fields take their text colour from different palette roles, so all
  // three get it.
  pal.setColor(QPalette::WindowText, c);
  pal.setColor(QPalette::ButtonText, c);
  pal.setColor(QPalette::Text, c);
  w->setPalette(pal);
}

WidgetFont Widget::GetFont() const {
  WidgetFont out;
  QWidget* w = NativeWidget(*this);
  if (!w) return out;
  const QFont f = w->font();
  out.Name = FromQString(f.family());
  out.PixelHeight =
      f.pixelSize() > 0 ? f.pixelSize() : static_cast<int>(std::lround(QFontInfo(f).pixelSize()));
  out.Bold = f.bold();
  out.Italic = f.italic();
  out.Underline = f.underline();
  out.StrikeOut = f.strikeOut();
  out.Color = static_cast<uint32_t>(w->palette().color(QPalette::WindowText).rgb()) & 0xFFFFFFu;
  return out;
}

bool Widget::ParentFont() const {
  QWidget* w = NativeWidget(*this);
  return w && !w->testAttribute(Qt::WA_SetFont);
}

void Widget::SetParentFont(bool on) {
  QWidget* w = NativeWidget(*this);
  if (!w || !on) return;
  // A font that resolves nothing of its own: the parent's shows through again.
  w->setFont(QFont());
  w->setAttribute(Qt::WA_SetFont, false);
  // The text colour set by SetFont goes with the palette, and so does a colour set by
  // SetBackColor.
  w->setPalette(QPalette());
}

String Widget::Hint() const {
  QWidget* w = NativeWidget(*this);
  return w ? FromQString(w->toolTip()) : String();
}

bool Widget::ShowHint() const {
  QWidget* w = NativeWidget(*this);
  if (!w) return true;
  const QVariant v = w->property(kShowHintProperty);
  // Hints are shown unless switched off, so a widget that was never asked counts as on.
  return !v.isValid() || v.toBool();
}

void Widget::SetShowHint(bool on) {
  QWidget* w = NativeWidget(*this);
  if (!w) return;
  // Must be set before Watch, as the keeper reads a missing value as off.
  w->setProperty(kShowHintProperty, on);
  HintKeeper::Watch(w);
}

bool Widget::TabStop() const {
  QWidget* w = NativeWidget(*this);
  return w && (w->focusPolicy() & Qt::TabFocus);
}

void Widget::SetTabStop(bool on) {
  QWidget* w = NativeWidget(*this);
  if (!w) return;
  const int policy = w->focusPolicy();
  // Only the Tab bit changes, so a control that takes focus by click goes on doing so.
  w->setFocusPolicy(
      static_cast<Qt::FocusPolicy>(on ? (policy | Qt::TabFocus) : (policy & ~Qt::TabFocus)));
}

bool Widget::Focusable() const {
  QWidget* w = NativeWidget(*this);
  return w && w->focusPolicy() != Qt::NoFocus;
}

void Widget::SetFocusable(bool on) {
  QWidget* w = NativeWidget(*this);
  if (!w) return;
  // Sets the whole policy: on means both Tab and click, which overrides an earlier
  // SetTabStop(false), so call that one afterwards.
  w->setFocusPolicy(on ? Qt::StrongFocus : Qt::NoFocus);
  if (!on && w->hasFocus()) w->clearFocus();
}

bool Widget::HasFocusWithin() const {
  QWidget* w = NativeWidget(*this);
  if (!w) return false;
  // The window's focus widget: the one that has the keys while the window is active.
  QWidget* focus = w->window()->focusWidget();
  return focus && (focus == w || w->isAncestorOf(focus));
}

void Widget::HandleNeeded() {
  QWidget* w = NativeWidget(*this);
  if (!w) return;
  QWidget* window = w->window();
  // winId() makes Qt create the native window. It is asked of the top window, since asking a child
  // would give the child a native window of its own.
  if (!window->testAttribute(Qt::WA_WState_Created)) window->winId();
  w->ensurePolished();
}

void Widget::DestroyHandle() {
  QWidget* w = NativeWidget(*this);
  // Limited to hidden top-level windows, because children share their window's handle and a
  // visible one is still in use.
  if (w && w->isWindow() && !w->isVisible() && w->windowHandle()) w->windowHandle()->destroy();
}

bool Widget::HandleAllocated() const {
  QWidget* w = NativeWidget(*this);
  return w && w->window()->testAttribute(Qt::WA_WState_Created);
}

// ---- Form frame, style and keys ----

int Form::FrameWidth() const {
  QWidget* w = NativeWidget(*this);
  return w ? w->frameGeometry().width() : 0;
}

Rect Form::FrameBounds() const {
  QWidget* w = NativeWidget(*this);
  if (!w) return {};
  const QRect g = w->frameGeometry();
  return {g.x(), g.y(), g.width(), g.height()};
}

int Form::FrameHeight() const {
  QWidget* w = NativeWidget(*this);
  return w ? w->frameGeometry().height() : 0;
}

void Form::SetFrameSize(int width, int height) {
  QWidget* w = NativeWidget(*this);
  if (!w) return;
  const QRect frame = w->frameGeometry();
  const QRect inner = w->geometry();
  // The size given includes the frame, so the frame's share is taken off: with a frame 816 wide
  // around a client area of 800, a wanted width of 1016 gives a client width of 1000.
  w->resize(std::max(0, width - (frame.width() - inner.width())),
            std::max(0, height - (frame.height() - inner.height())));
  KeepWidgetAnchors(w);
}

void Form::SetBorderStyle(FormBorderStyle style) {
  borderStyle_ = style;
  QWidget* w = NativeWidget(*this);
  // An embedded form has no frame, so the style is only remembered.
  if (!w || parent_) return;
  const bool visible = w->isVisible();
  // Only stay-on-top is carried over; the other flags are set anew from the style, so calls that
  // changed them before, such as SetBorderless, lose their effect.
  Qt::WindowFlags flags = w->windowFlags() & Qt::WindowStaysOnTopHint;
  switch (style) {
    case FormBorderStyle::None:
      flags |= Qt::Window | Qt::FramelessWindowHint;
      break;
    case FormBorderStyle::Single:
      flags |= Qt::Window | Qt::MSWindowsFixedSizeDialogHint;
      break;
    case FormBorderStyle::Sizeable:
      flags |= Qt::Window;
      break;
    case FormBorderStyle::Dialog:
      flags |= Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
               Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
      break;
    case FormBorderStyle::ToolWindow:
      flags |= Qt::Tool | Qt::MSWindowsFixedSizeDialogHint;
      break;
    case FormBorderStyle::SizeToolWin:
      flags |= Qt::Tool;
      break;
  }
  w->setWindowFlags(flags);
  // Changing the flags hid the window, so it is shown again if it was open.
  if (visible) w->show();
}

void Form::SetStayOnTop(bool on) {
  QWidget* w = NativeWidget(*this);
  // Nothing happens when the flag already has this value, which spares an open window from being
  // hidden and shown again.
  if (!w || parent_ || bool(w->windowFlags() & Qt::WindowStaysOnTopHint) == on) return;
  const bool visible = w->isVisible();
  w->setWindowFlag(Qt::WindowStaysOnTopHint, on);
  if (visible) w->show();
}

void Form::FocusActiveControl() {
  QWidget* w = NativeWidget(*this);
  if (!w) return;
  // Tries three things in order: the chosen active control, the widget that last had the focus in
  // this window, and the first that Tab can reach. isVisibleTo also works before the window is
  // shown.
  if (QWidget* active = activeControl_ ? NativeWidget(*activeControl_) : nullptr;
      active && active->isEnabled() && active->isVisibleTo(w)) {
    // A view whose own widget takes no focus hands it to the part that does.
    QWidget* target = active;
    // A focus proxy would pass the focus on by itself, so the search for an inner part is needed
    // only without one.
    if (target->focusPolicy() == Qt::NoFocus && !target->focusProxy())
      for (QWidget* c : active->findChildren<QWidget*>())
        if (c->isEnabled() && c->isVisibleTo(w) && (c->focusPolicy() & Qt::ClickFocus)) {
          target = c;
          break;
        }
    target->setFocus(Qt::OtherFocusReason);
    return;
  }
  if (QWidget* focus = w->focusWidget(); focus && focus != w) {
    focus->setFocus();
    return;
  }
  for (QWidget* c : w->findChildren<QWidget*>())
    if (c->isEnabled() && c->isVisibleTo(w) && (c->focusPolicy() & Qt::TabFocus)) {
      c->setFocus();
      return;
    }
}

}  // namespace qv::platform::ui
