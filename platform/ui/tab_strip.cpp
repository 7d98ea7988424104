// The tab strip: its model and a painted Qt view that turns mouse input into the
// strip's user actions.
#include "platform/ui/tab_strip.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

#include <algorithm>

#include "platform/ui/qt_bridge.h"
#include "platform/ui/qt_image_list.h"

namespace qv::platform::ui {

namespace {
constexpr int kMaxTabWidth = 220;
constexpr int kMinTabWidth = 48;
constexpr int kAddButtonWidth = 28;
constexpr int kTabOverlap = 0;
constexpr int kCloseSize = 16;
}  // namespace

// ---- The view ----

class TabStripWidget : public QWidget {
 public:
  explicit TabStripWidget(TabStrip* owner) : owner_(owner) {
    setMouseTracking(true);
    setMinimumHeight(30);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }
  QSize sizeHint() const override { return QSize(400, 34); }
  void Detach() { owner_ = nullptr; }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (!owner_) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < owner_->Count(); ++i)
      if (i != owner_->ActiveTabIndex()) PaintTab(p, i);
    if (owner_->ActiveTabIndex() >= 0) PaintTab(p, owner_->ActiveTabIndex());
    const Rect a = owner_->AddButtonRect();
    const QRectF ar(a.Left + 4, a.Top + (a.Height - 20) / 2.0, 20, 20);
    p.setPen(Qt::NoPen);
    p.setBrush(hover_ == kHoverAdd ? QColor(0xd0, 0xd6, 0xdf) : Qt::transparent);
    p.drawEllipse(ar);
    p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1.6));
    p.drawLine(QPointF(ar.center().x() - 5, ar.center().y()),
               QPointF(ar.center().x() + 5, ar.center().y()));
    p.drawLine(QPointF(ar.center().x(), ar.center().y() - 5),
               QPointF(ar.center().x(), ar.center().y() + 5));
  }

  void mousePressEvent(QMouseEvent* e) override {
    if (!owner_ || e->button() != Qt::LeftButton) return e->ignore();
    const QPoint pt = e->position().toPoint();
    pressTab_ = -1;
    pressClose_ = -1;
    dragging_ = false;
    if (owner_->AddButtonRect().Contains(pt.x(), pt.y())) {
      owner_->UserClickAdd();
      return;
    }
    const int tab = TabAt(pt);
    if (tab < 0) return e->ignore();  // the empty strip belongs to the title bar
    const TabStripTab& t = owner_->Tab(tab);
    if (!t.HideCloseButton() && owner_->CloseButtonRect(tab).Contains(pt.x(), pt.y())) {
      pressClose_ = tab;
      return;
    }
    owner_->UserClickTab(tab);
    pressTab_ = tab;
    pressPos_ = pt;
  }

  void mouseMoveEvent(QMouseEvent* e) override {
    if (!owner_) return;
    const QPoint pt = e->position().toPoint();
    UpdateHover(pt);
    if (pressTab_ < 0 || !(e->buttons() & Qt::LeftButton)) return;
    if (!dragging_) {
      if ((pt - pressPos_).manhattanLength() < QApplication::startDragDistance()) return;
      if (!owner_->BeginDrag(pressTab_)) {
        pressTab_ = -1;
        return;
      }
      dragging_ = true;
    }
    // The dragged tab takes the place under the mouse.
    int target = TabAt(QPoint(pt.x(), height() / 2));
    if (target < 0) target = pt.x() < 0 ? 0 : owner_->Count() - 1;
    if (target != pressTab_) {
      owner_->Move(pressTab_, target);
      pressTab_ = target;
    }
  }

  void mouseReleaseEvent(QMouseEvent* e) override {
    if (!owner_) return;
    const QPoint pt = e->position().toPoint();
    if (pressClose_ >= 0) {
      const int tab = pressClose_;
      pressClose_ = -1;
      if (tab < owner_->Count() && owner_->CloseButtonRect(tab).Contains(pt.x(), pt.y()))
        owner_->UserClickClose(tab);
      return;
    }
    if (dragging_) {
      dragging_ = false;
      owner_->EndDrag(pressTab_);
    }
    pressTab_ = -1;
  }

  void mouseDoubleClickEvent(QMouseEvent* e) override {
    if (!owner_ || TabAt(e->position().toPoint()) >= 0 ||
        owner_->AddButtonRect().Contains(e->position().toPoint().x(), e->position().toPoint().y()))
      return;
    e->ignore();
  }

  void leaveEvent(QEvent*) override {
    hover_ = kHoverNone;
    update();
  }

 private:
  static constexpr int kHoverNone = -1;
  static constexpr int kHoverAdd = -2;

  int TabAt(const QPoint& pt) const {
    for (int i = 0; i < owner_->Count(); ++i)
      if (owner_->TabRect(i).Contains(pt.x(), pt.y())) return i;
    return -1;
  }

  void UpdateHover(const QPoint& pt) {
    int h = TabAt(pt);
    if (h < 0 && owner_->AddButtonRect().Contains(pt.x(), pt.y())) h = kHoverAdd;
    const bool overClose = h >= 0 && !owner_->Tab(h).HideCloseButton() &&
                           owner_->CloseButtonRect(h).Contains(pt.x(), pt.y());
    if (h != hover_ || overClose != hoverClose_) {
      hover_ = h;
      hoverClose_ = overClose;
      update();
    }
  }

  void PaintTab(QPainter& p, int i) {
    const Rect r = owner_->TabRect(i);
    if (r.Width == 0) return;  // not shown: too many tabs to fit
    const bool active = i == owner_->ActiveTabIndex();
    const QRectF box(r.Left + 0.5, r.Top + 4.5, r.Width - 1.0, r.Height - 4.0);
    QPainterPath path;
    path.addRoundedRect(box, 7, 7);
    QPainterPath bottom;
    bottom.addRect(QRectF(box.left(), box.bottom() - 8, box.width(), 8));
    path = path.united(bottom);
    const QColor fill = active        ? QColor(Qt::white)
                        : hover_ == i ? QColor(0xe8, 0xeb, 0xf0)
                                      : QColor(0xd6, 0xdb, 0xe3);
    p.setPen(active ? QPen(QColor(0xb8, 0xbe, 0xc8)) : QPen(Qt::NoPen));
    p.setBrush(fill);
    p.drawPath(path);
    if (!active) {
      p.setPen(QColor(0xa8, 0xb0, 0xbc));
      p.drawLine(QPointF(r.Left + r.Width - 0.5, r.Top + 10),
                 QPointF(r.Left + r.Width - 0.5, r.Top + r.Height - 6));
    }
    const TabStripTab& t = owner_->Tab(i);
    int x = r.Left + 10;
    const QIcon icon = IconOf(owner_->Images(), t.ImageIndex());
    if (!icon.isNull()) {
      icon.paint(&p, QRect(x, r.Top + 4 + (r.Height - 4 - 16) / 2, 16, 16));
      x += 22;
    }
    int right = r.Left + r.Width - 8;
    if (!t.HideCloseButton()) {
      const Rect c = owner_->CloseButtonRect(i);
      right = c.Left - 4;
      if (hover_ == i && hoverClose_) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xc8, 0xcc, 0xd4));
        p.drawEllipse(QRectF(c.Left, c.Top, c.Width, c.Height));
      }
      p.setPen(QPen(QColor(0x50, 0x50, 0x50), 1.4));
      const QPointF m(c.Left + c.Width / 2.0, c.Top + c.Height / 2.0);
      p.drawLine(m + QPointF(-4, -4), m + QPointF(4, 4));
      p.drawLine(m + QPointF(-4, 4), m + QPointF(4, -4));
    }
    p.setPen(QColor(0x20, 0x20, 0x20));
    const QRect text(x, r.Top + 4, std::max(0, right - x), r.Height - 4);
    p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
               p.fontMetrics().elidedText(ToQString(t.Caption()), Qt::ElideRight, text.width()));
  }

  TabStrip* owner_;
  int pressTab_ = -1;
  int pressClose_ = -1;
  QPoint pressPos_;
  bool dragging_ = false;
  int hover_ = kHoverNone;
  bool hoverClose_ = false;
};

// ---- Tabs ----

void TabStripTab::SetCaption(StringView caption) {
  caption_ = String(caption);
  strip_->Repaint();
}

void TabStripTab::SetImageIndex(int index) {
  imageIndex_ = index;
  strip_->Repaint();
}

void TabStripTab::SetHideCloseButton(bool hide) {
  hideCloseButton_ = hide;
  strip_->Repaint();
}

int TabStripTab::Index() const {
  return strip_->IndexOf(this);
}

// ---- The strip ----

TabStrip::TabStrip() : Widget(nullptr) {
  SetNative(new TabStripWidget(this));
}

TabStrip::~TabStrip() {
  if (auto* w = static_cast<TabStripWidget*>(NativeWidget(*this))) w->Detach();
}

void TabStrip::Repaint() {
  if (QWidget* w = NativeWidget(*this)) w->update();
}

int TabStrip::IndexOf(const TabStripTab* tab) const {
  for (size_t i = 0; i < tabs_.size(); ++i)
    if (tabs_[i].get() == tab) return static_cast<int>(i);
  return -1;
}

TabStripTab& TabStrip::Add() {
  tabs_.push_back(std::unique_ptr<TabStripTab>(new TabStripTab(this)));
  Repaint();
  return *tabs_.back();
}

void TabStrip::Delete(int index) {
  if (index < 0 || index >= Count()) return;
  tabs_.erase(tabs_.begin() + index);
  if (index < active_) {
    --active_;
  } else if (index == active_) {
    active_ = -1;
    if (Count() > 0) SetActiveTabIndex(std::min(index, Count() - 1));
  }
  Repaint();
}

void TabStrip::Move(int from, int to) {
  if (from < 0 || from >= Count() || to < 0 || to >= Count() || from == to) return;
  const TabStripTab* activeTab = active_ >= 0 ? tabs_[static_cast<size_t>(active_)].get() : nullptr;
  auto tab = std::move(tabs_[static_cast<size_t>(from)]);
  tabs_.erase(tabs_.begin() + from);
  tabs_.insert(tabs_.begin() + to, std::move(tab));
  if (activeTab) active_ = IndexOf(activeTab);
  Repaint();
}

void TabStrip::SetActiveTabIndex(int index) {
  if (index < -1 || index >= Count()) return;
  if (index == active_) return;
  active_ = index;
  Repaint();
  if (index >= 0 && OnActiveTabChanged) {
    auto handler = OnActiveTabChanged;
    handler(index);
  }
}

void TabStrip::SetImages(const ImageList* images) {
  images_ = images;
  Repaint();
}

void TabStrip::UserClickTab(int index) {
  SetActiveTabIndex(index);
}

void TabStrip::UserClickClose(int index) {
  if (index < 0 || index >= Count() || Tab(index).HideCloseButton()) return;
  bool close = true;
  const TabStripTab* tab = tabs_[static_cast<size_t>(index)].get();
  if (OnButtonCloseTabClick) {
    auto handler = OnButtonCloseTabClick;
    handler(index, close);
  }
  // The handler may have moved tabs; remove the one that was asked about.
  if (close) Delete(IndexOf(tab));
}

void TabStrip::UserClickAdd() {
  if (OnButtonAddClick) {
    auto handler = OnButtonAddClick;
    handler();
  }
}

bool TabStrip::BeginDrag(int index) {
  bool allow = true;
  if (OnStartTabDrag) {
    auto handler = OnStartTabDrag;
    handler(index, allow);
  }
  return allow;
}

void TabStrip::EndDrag(int index) {
  if (OnEndTabDrag) {
    auto handler = OnEndTabDrag;
    handler(index);
  }
}

void TabStrip::UserDragTab(int from, int to) {
  if (from < 0 || from >= Count() || to < 0 || to >= Count()) return;
  UserClickTab(from);
  if (!BeginDrag(from)) return;
  Move(from, to);
  EndDrag(to);
}

Rect TabStrip::TabRect(int index) const {
  const int n = Count();
  if (index < 0 || index >= n) return {};
  const int available = std::max(0, Width() - kAddButtonWidth - 8);
  const int w = std::clamp(n > 0 ? available / n : kMaxTabWidth, kMinTabWidth, kMaxTabWidth);
  const int fit = std::max(2, available / std::max(1, w - kTabOverlap));
  if (n <= fit) return {index * (w - kTabOverlap), 0, w, Height()};
  // Too many to show: the first tab, then a run of `fit - 1` others that holds the active one,
  // moved as little as the active tab needs.
  const int run = fit - 1;
  int first = std::clamp(firstShown_, 1, n - run);
  if (active_ >= 1 && active_ < first) first = active_;
  if (active_ >= first + run) first = active_ - run + 1;
  firstShown_ = first;
  int slot = -1;
  if (index == 0)
    slot = 0;
  else if (index >= first && index < first + run)
    slot = index - first + 1;
  if (slot < 0) return {};
  return {slot * (w - kTabOverlap), 0, w, Height()};
}

Rect TabStrip::CloseButtonRect(int index) const {
  const Rect r = TabRect(index);
  if (r.Width == 0) return {};
  return {r.Left + r.Width - kCloseSize - 8, r.Top + 4 + (r.Height - 4 - kCloseSize) / 2,
          kCloseSize, kCloseSize};
}

Rect TabStrip::AddButtonRect() const {
  int right = 0;
  for (int i = 0; i < Count(); ++i) {
    const Rect r = TabRect(i);
    if (r.Width > 0) right = std::max(right, r.Left + r.Width);
  }
  return {right + 2, 4, kAddButtonWidth, std::max(0, Height() - 4)};
}

}  // namespace qv::platform::ui
