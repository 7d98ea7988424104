// Scrolling columns over QScrollArea, with a layout that stacks the children.
#include "platform/ui/scroll_box.h"

#include <QLayout>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVariant>
#include <QWheelEvent>

#include "platform/ui/qt_bridge.h"
#include "platform/ui/qt_dock_layout.h"

namespace qv::platform::ui {

namespace {

// Puts a column of child widgets inside a Qt scroll area and passes its resize and wheel events to
// the owner's handlers. ScrollBox creates the ScrollArea as its native widget; later calls fetch
// it again and do nothing, or answer with a default, when it is null. The children sit in the
// StackLayout of the content widget, whose item order is the order of the column. The layout's
// minimum height sizes the content, and from that Qt works out the scroll bar's range.
int PreferredHeight(QLayoutItem* item) {
  if (QWidget* w = item->widget()) {
    const QVariant v = w->property(kPreferredHeight);
    if (v.isValid() && v.toInt() > 0) return v.toInt();
    // After a layout pass this is the height setGeometry gave the widget, so the fallback stays
    // the same on later passes.
    return w->height();
  }
  return item->sizeHint().height();
}

// Stacks its items from the top, full width; its minimum height is theirs together, so
// the scroll area's content grows with them.
class StackLayout : public QLayout {
 public:
  explicit StackLayout(QWidget* parent) : QLayout(parent) {
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
    setSizeConstraint(QLayout::SetMinimumSize);
  }
  // QLayout leaves the items to the derived class, so they are freed here; takeAt gives null once
  // the list is empty, which ends the loop.
  ~StackLayout() override {
    while (QLayoutItem* item = takeAt(0)) delete item;
  }
  void addItem(QLayoutItem* item) override { items_.append(item); }
  int count() const override { return static_cast<int>(items_.size()); }
  QLayoutItem* itemAt(int i) const override {
    return i >= 0 && i < items_.size() ? items_[i] : nullptr;
  }
  QLayoutItem* takeAt(int i) override {
    if (i < 0 || i >= items_.size()) return nullptr;
    QLayoutItem* item = items_.takeAt(i);
    invalidate();
    return item;
  }
  void Move(QWidget* w, int index) {
    for (int i = 0; i < items_.size(); ++i) {
      if (items_[i]->widget() != w) continue;
      QLayoutItem* item = items_.takeAt(i);
      // Clamped after the removal, so the largest index is the last place: with three children,
      // index 9 becomes 2.
      index = std::clamp(index, 0, static_cast<int>(items_.size()));
      items_.insert(index, item);
      invalidate();
      return;
    }
  }
  int IndexOf(const QWidget* w) const {
    for (int i = 0; i < items_.size(); ++i)
      if (items_[i]->widget() == w) return i;
    return -1;
  }
  void setGeometry(const QRect& rect) override {
    QLayout::setGeometry(rect);
    int top = rect.top();
    for (QLayoutItem* item : items_) {
      // The item of a hidden widget is empty and takes no space, though IndexOf and ChildCount
      // still count it. minimumSize has to skip the same items, or the content's height would not
      // match the stack.
      if (item->isEmpty()) continue;
      const int h = PreferredHeight(item);
      item->setGeometry(QRect(rect.left(), top, rect.width(), h));
      top += h;
    }
  }
  QSize sizeHint() const override { return minimumSize(); }
  QSize minimumSize() const override {
    int h = 0;
    for (QLayoutItem* item : items_)
      if (!item->isEmpty()) h += PreferredHeight(item);
    // Zero width lets the column follow a viewport of any width; children of 20 and 30 give a
    // height of 50.
    return QSize(0, h);
  }
  Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }

 private:
  QList<QLayoutItem*> items_;
};

class ScrollArea : public QScrollArea {
 public:
  explicit ScrollArea(ScrollBox* owner) : owner_(owner) {
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget();
    content->setObjectName(QStringLiteral("qvScrollContent"));
    content->setAutoFillBackground(false);
    layout_ = new StackLayout(content);
    // QScrollArea wants the content's layout in place before setWidget, or the content does not
    // show.
    setWidget(content);
  }
  StackLayout* Stack() const { return layout_; }

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QScrollArea::resizeEvent(e);
    if (owner_->OnResize) {
      // The copy keeps the function alive if the handler replaces or clears OnResize while it
      // runs.
      auto handler = owner_->OnResize;
      handler();
    }
  }
  void wheelEvent(QWheelEvent* e) override {
    // The owner's handler goes first; the area scrolls by itself only when that handler is absent
    // or returns false.
    if (owner_->MouseWheel(e->angleDelta().y())) {
      e->accept();
      return;
    }
    QScrollArea::wheelEvent(e);
  }

 private:
  ScrollBox* owner_;
  StackLayout* layout_;
};

ScrollArea* A(const Widget& w) {
  // The cast is unchecked and relies on the constructor having set a ScrollArea as the native
  // widget.
  return static_cast<ScrollArea*>(NativeWidget(w));
}

}  // namespace

ScrollBox::ScrollBox() : Widget(nullptr) {
  SetNative(new ScrollArea(this));
}

ScrollBox::~ScrollBox() = default;

void ScrollBox::Add(Widget& child) {
  ScrollArea* a = A(*this);
  QWidget* w = NativeWidget(child);
  if (!a || !w) return;
  w->setParent(a->widget());
  a->Stack()->addWidget(w);
  // setParent hides a widget, so it has to be shown again. Invalidating after that makes the
  // layout measure the child as visible.
  w->show();
  a->Stack()->invalidate();
}

void ScrollBox::Move(Widget& child, int index) {
  if (ScrollArea* a = A(*this)) a->Stack()->Move(NativeWidget(child), index);
}

int ScrollBox::IndexOf(const Widget& child) const {
  ScrollArea* a = A(*this);
  return a ? a->Stack()->IndexOf(NativeWidget(child)) : -1;
}

int ScrollBox::ChildCount() const {
  ScrollArea* a = A(*this);
  return a ? a->Stack()->count() : 0;
}

void ScrollBox::ScrollInView(const Widget& child) {
  ScrollArea* a = A(*this);
  QWidget* w = NativeWidget(child);
  if (!a || !w) return;
  // Changes made by Add or Move are otherwise laid out by a later event; activating now gives the
  // child its current place before the area scrolls to it.
  a->widget()->layout()->activate();
  a->ensureWidgetVisible(w, 0, 0);
}

int ScrollBox::VertPosition() const {
  ScrollArea* a = A(*this);
  return a ? a->verticalScrollBar()->value() : 0;
}

void ScrollBox::SetVertPosition(int position) {
  if (ScrollArea* a = A(*this)) a->verticalScrollBar()->setValue(position);
}

int ScrollBox::VertRange() const {
  ScrollArea* a = A(*this);
  // The part of the content that does not fit: 500 high in a viewport of 200 gives 300, and 0 when
  // everything fits.
  return a ? a->verticalScrollBar()->maximum() : 0;
}

int ScrollBox::ClientHeight() const {
  ScrollArea* a = A(*this);
  return a ? a->viewport()->height() : 0;
}

void ScrollBox::SetColor(uint32_t rgb) {
  ScrollArea* a = A(*this);
  if (!a) return;
  QPalette p = a->palette();
  // fromRgb ignores the top byte, so a plain 0xRRGGBB value gives an opaque colour.
  p.setColor(QPalette::Window, QColor::fromRgb(rgb));
  a->setPalette(p);
  a->viewport()->setPalette(p);
  a->viewport()->setAutoFillBackground(true);
}

bool ScrollBox::MouseWheel(int delta) {
  if (!OnMouseWheel) return false;
  auto handler = OnMouseWheel;
  return handler(delta);
}

}  // namespace qv::platform::ui
