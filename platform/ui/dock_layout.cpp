// Placing children by alignment.
#include <QVariant>
#include <QWidget>

#include "platform/ui/qt_dock_layout.h"

namespace qv::platform::ui {

namespace {
// Docks children against the edges of a widget and gives what remains to the client children.
// setGeometry cuts the free rectangle from the outside in, while Compute adds sizes from the
// inside out, so a change to the order of kinds in one needs the reverse change in the other.
// Outside the minimum pass, a docked child's extent comes from its dynamic property when that is
// positive, else from its size hint raised to its minimum. Computed sizes stay cached until
// invalidate clears them.
int Preferred(QLayoutItem* item, const char* property, bool width) {
  if (QWidget* w = item->widget()) {
    const QVariant v = w->property(property);
    if (v.isValid() && v.toInt() > 0) return v.toInt();
  }
  const QSize hint = item->sizeHint().expandedTo(item->minimumSize());
  return width ? hint.width() : hint.height();
}
}  // namespace

DockLayout::DockLayout(QWidget* parent) : QLayout(parent) {
  setContentsMargins(0, 0, 0, 0);
  setSpacing(0);
}

// Deletes the layout items but not the widgets they refer to; takeAt returns null once the list is
// empty, which ends the loop.
DockLayout::~DockLayout() {
  while (QLayoutItem* item = takeAt(0)) delete item;
}

DockLayout* DockLayout::Of(QWidget* widget) {
  if (auto* dock = dynamic_cast<DockLayout*>(widget->layout())) return dock;
  // A widget holds one layout at a time, so a foreign one must go before the constructor can
  // install its replacement.
  delete widget->layout();
  return new DockLayout(widget);
}

void DockLayout::addItem(QLayoutItem* item) {
  items_.append({item, Align::Client});
}

void DockLayout::AddWidget(QWidget* widget, Align align) {
  // Takes the widget out of any layout that already manages it, so this has to run before the
  // entry is appended.
  addChildWidget(widget);
  items_.append({new QWidgetItem(widget), align});
  invalidate();
}

void DockLayout::SetAlign(QWidget* widget, Align align) {
  for (Entry& e : items_) {
    if (e.item->widget() == widget) {
      e.align = align;
      invalidate();
      return;
    }
  }
  if (align != Align::None) AddWidget(widget, align);
}

int DockLayout::count() const {
  return static_cast<int>(items_.size());
}

QLayoutItem* DockLayout::itemAt(int index) const {
  return index >= 0 && index < items_.size() ? items_[index].item : nullptr;
}

QLayoutItem* DockLayout::takeAt(int index) {
  if (index < 0 || index >= items_.size()) return nullptr;
  QLayoutItem* item = items_.takeAt(index).item;
  invalidate();
  return item;
}

void DockLayout::setGeometry(const QRect& rect) {
  // contentsRect is derived from the stored geometry, so the base call must come first.
  QLayout::setGeometry(rect);
  QRect r = contentsRect();
  const int gap = spacing() > 0 ? spacing() : 0;
  // The kind order decides who gets the corners. In a 200x100 area without a gap, a Top child of
  // 20 takes the full width, a Left child of 50 gets the 80 rows below it, and the client is left
  // 150x80 at (50, 20). Within a kind, the earlier entry lies further out.
  for (Align kind : {Align::Top, Align::Bottom, Align::Left, Align::Right, Align::Client}) {
    for (const Entry& e : items_) {
      if (e.align != kind || e.item->isEmpty()) continue;
      switch (kind) {
        case Align::Top: {
          const int h = std::min(Preferred(e.item, kPreferredHeight, false), r.height());
          e.item->setGeometry(QRect(r.left(), r.top(), r.width(), h));
          r.setTop(r.top() + h + gap);
          break;
        }
        case Align::Bottom: {
          const int h = std::min(Preferred(e.item, kPreferredHeight, false), r.height());
          // QRect's bottom is the last row inside it, hence the +1: with bottom 99 and h = 20 the
          // child starts at row 80, and the new bottom is 79 less the gap.
          e.item->setGeometry(QRect(r.left(), r.bottom() - h + 1, r.width(), h));
          r.setBottom(r.bottom() - h - gap);
          break;
        }
        case Align::Left: {
          const int w = std::min(Preferred(e.item, kPreferredWidth, true), r.width());
          e.item->setGeometry(QRect(r.left(), r.top(), w, r.height()));
          r.setLeft(r.left() + w + gap);
          break;
        }
        case Align::Right: {
          const int w = std::min(Preferred(e.item, kPreferredWidth, true), r.width());
          e.item->setGeometry(QRect(r.right() - w + 1, r.top(), w, r.height()));
          r.setRight(r.right() - w - gap);
          break;
        }
        // Clients do not shrink r, so several of them share one rectangle; Compute therefore takes
        // their maximum, not their sum.
        case Align::Client:
          e.item->setGeometry(
              QRect(r.left(), r.top(), std::max(0, r.width()), std::max(0, r.height())));
          break;
        case Align::None:
          break;
      }
    }
  }
}

QSize DockLayout::Compute(bool minimum) const {
  // Walks the kinds inside out: the client's size, then the Right, Left, Bottom and Top
  // children wrapped around it.
  int w = 0, h = 0;
  const int gap = spacing() > 0 ? spacing() : 0;
  for (const Entry& e : items_) {
    if (e.align != Align::Client || e.item->isEmpty()) continue;
    const QSize s = minimum ? e.item->minimumSize() : e.item->sizeHint();
    w = std::max(w, s.width());
    h = std::max(h, s.height());
  }
  // With a 100x50 client and no gap, a Left child 30 wide and 80 high gives 130x80; a Top child 90
  // wide and 20 high then gives 130x100.
  for (Align kind : {Align::Right, Align::Left, Align::Bottom, Align::Top}) {
    for (const Entry& e : items_) {
      if (e.align != kind || e.item->isEmpty()) continue;
      const bool side = kind == Align::Left || kind == Align::Right;
      const QSize s = minimum ? e.item->minimumSize() : e.item->sizeHint();
      if (side) {
        w += (minimum ? s.width() : Preferred(e.item, kPreferredWidth, true)) + gap;
        h = std::max(h, s.height());
      } else {
        h += (minimum ? s.height() : Preferred(e.item, kPreferredHeight, false)) + gap;
        w = std::max(w, s.width());
      }
    }
  }
  const QMargins m = contentsMargins();
  return QSize(w + m.left() + m.right(), h + m.top() + m.bottom());
}

QSize DockLayout::sizeHint() const {
  if (!sizeHint_) sizeHint_ = Compute(false);
  return *sizeHint_;
}

QSize DockLayout::minimumSize() const {
  if (!minimumSize_) minimumSize_ = Compute(true);
  return *minimumSize_;
}

void DockLayout::invalidate() {
  // Cleared at once up to the window, so that a size asked before the layouts run again is
  // not an old one.
  for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
    if (auto* dock = dynamic_cast<DockLayout*>(w->layout())) {
      dock->sizeHint_.reset();
      dock->minimumSize_.reset();
    }
    // Tested after the reset, so the window's own dock layout is cleared as well.
    if (w->isWindow()) break;
  }
  QLayout::invalidate();
}

}  // namespace qv::platform::ui
