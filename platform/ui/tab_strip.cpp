// The tab strip: its model and a painted Qt view that turns mouse input into the
// strip's user actions.
#include "platform/ui/tab_strip.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>
#include <QWidget>

#include <algorithm>

#include "platform/ui/qt_bridge.h"
#include "platform/ui/qt_image_list.h"

namespace qv::platform::ui {

namespace {
// Upper limit for a tab's width: one or two tabs on a wide strip do not stretch to fill it.
constexpr int kMaxTabWidth = 220;
constexpr int kMinTabWidth = 48;
constexpr int kAddButtonWidth = 28;
// Pixels shared by neighbouring tabs; at 0 they stand edge to edge. Tab positions step by the
// width less this, in ComputeLayout, TabRect and TabsRight alike.
constexpr int kTabOverlap = 0;
constexpr int kCloseSize = 16;
// While the tabs do not fit: the width of each tab shown (its caption stays readable) and of
// each of the arrows and the list button.
constexpr int kScrolledTabWidth = 140;
// The width below which tabs stop narrowing and the strip starts to scroll. It is less than
// kScrolledTabWidth, so on a roomy strip the tabs grow wider again once scrolling begins.
constexpr int kShrunkTabWidth = 100;
constexpr int kNavButtonWidth = 22;
}  // namespace

// ---- The view ----

class TabStripWidget : public QWidget {
 public:
  explicit TabStripWidget(TabStrip* owner) : owner_(owner) {
    // Without tracking, Qt sends move events only while a button is held, and the hover highlights
    // would not follow the mouse.
    setMouseTracking(true);
    setMinimumHeight(30);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }
  QSize sizeHint() const override { return QSize(400, 34); }
  // Called by the strip's destructor. The handlers that use owner_ test it first, so events that
  // still reach the view afterwards do nothing.
  void Detach() { owner_ = nullptr; }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (!owner_) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < owner_->Count(); ++i)
      if (i != owner_->ActiveTabIndex()) PaintTab(p, i);
    // The active tab is painted after the others so that its outline lies over its neighbours.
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
    if (owner_->Overflowing()) {
      PaintChevron(p, owner_->ScrollLeftRect(), kHoverLeft, owner_->CanScroll(-1), -1);
      PaintChevron(p, owner_->ScrollRightRect(), kHoverRight, owner_->CanScroll(1), 1);
      PaintChevron(p, owner_->ListButtonRect(), kHoverList, true, 0);
    }
  }

  void wheelEvent(QWheelEvent* e) override {
    if (!owner_ || !owner_->Overflowing()) return e->ignore();
    const QPoint d = e->angleDelta();
    // Vertical movement wins; horizontal wheels and touchpads give only x. Each event scrolls by
    // one tab, however large its delta.
    const int delta = d.y() != 0 ? d.y() : d.x();
    if (delta != 0) owner_->UserScrollTabs(delta > 0 ? -1 : 1);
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
    if (owner_->ScrollLeftRect().Contains(pt.x(), pt.y())) return owner_->UserScrollTabs(-1);
    if (owner_->ScrollRightRect().Contains(pt.x(), pt.y())) return owner_->UserScrollTabs(1);
    if (owner_->ListButtonRect().Contains(pt.x(), pt.y())) return owner_->UserClickList();
    const int tab = TabAt(pt);
    if (tab < 0) return e->ignore();  // the empty strip belongs to the title bar
    const TabStripTab& t = owner_->Tab(tab);
    if (!t.HideCloseButton() && owner_->CloseButtonRect(tab).Contains(pt.x(), pt.y())) {
      // The press only arms the close button; the release closes the tab if it is still over that
      // button, so sliding off cancels.
      pressClose_ = tab;
      return;
    }
    // The tab is activated on the press, before any drag starts, so a dragged tab has already been
    // clicked.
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
        // The drag was refused: forgetting the pressed tab keeps OnStartTabDrag from being asked
        // again on every further move of this press.
        pressTab_ = -1;
        return;
      }
      dragging_ = true;
    }
    // The dragged tab takes the place under the mouse.
    int target = TabAt(QPoint(pt.x(), height() / 2));
    // TabAt was asked at half height, so moving above or below the strip does not end the drag.
    // Left of the strip means the first place; anywhere else without a tab means the last of all
    // tabs, even one scrolled out of view.
    if (target < 0) target = pt.x() < 0 ? 0 : owner_->Count() - 1;
    if (target != pressTab_) {
      owner_->Move(pressTab_, target);
      // The tab now lives at the new index, which the next move and EndDrag must use.
      pressTab_ = target;
    }
  }

  void mouseReleaseEvent(QMouseEvent* e) override {
    if (!owner_) return;
    const QPoint pt = e->position().toPoint();
    if (pressClose_ >= 0) {
      const int tab = pressClose_;
      pressClose_ = -1;
      // Tabs may have gone between press and release, so the remembered index is checked again
      // before use.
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

  // Qt sends this event in place of the second press of a double click, so that press does not
  // pass through mousePressEvent. Tabs and buttons swallow it; on the empty strip it is ignored
  // and goes on to the parent.
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    if (!owner_) return e->ignore();
    const QPoint pt = e->position().toPoint();
    // Quick clicks on an arrow each scroll.
    if (owner_->ScrollLeftRect().Contains(pt.x(), pt.y())) return owner_->UserScrollTabs(-1);
    if (owner_->ScrollRightRect().Contains(pt.x(), pt.y())) return owner_->UserScrollTabs(1);
    if (TabAt(pt) >= 0 || ButtonAt(pt) != kHoverNone) return;
    e->ignore();
  }

  void leaveEvent(QEvent*) override {
    hover_ = kHoverNone;
    update();
  }

 private:
  // These values share hover_ with tab indexes, so they must stay negative and distinct.
  static constexpr int kHoverNone = -1;
  static constexpr int kHoverAdd = -2;
  static constexpr int kHoverLeft = -3;
  static constexpr int kHoverRight = -4;
  static constexpr int kHoverList = -5;

  // The button under the point (one of the kHover values; kHoverNone for none).
  int ButtonAt(const QPoint& pt) const {
    if (owner_->AddButtonRect().Contains(pt.x(), pt.y())) return kHoverAdd;
    if (owner_->ScrollLeftRect().Contains(pt.x(), pt.y())) return kHoverLeft;
    if (owner_->ScrollRightRect().Contains(pt.x(), pt.y())) return kHoverRight;
    if (owner_->ListButtonRect().Contains(pt.x(), pt.y())) return kHoverList;
    return kHoverNone;
  }

  // An arrow pointing the way `dir` says (-1 left, 1 right, 0 down: the list).
  void PaintChevron(QPainter& p, const Rect& r, int hover, bool enabled, int dir) {
    if (r.Width == 0) return;
    const QRectF box(r.Left + 1, r.Top + (r.Height - 20) / 2.0, r.Width - 2, 20);
    if (hover_ == hover && enabled) {
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(0xd0, 0xd6, 0xdf));
      p.drawRoundedRect(box, 4, 4);
    }
    p.setPen(QPen(enabled ? QColor(0x40, 0x40, 0x40) : QColor(0xa8, 0xb0, 0xbc), 1.6));
    const QPointF c = box.center();
    if (dir == 0) {
      p.drawLine(c + QPointF(-4, -2), c + QPointF(0, 2));
      p.drawLine(c + QPointF(0, 2), c + QPointF(4, -2));
    } else {
      // For dir 1 the strokes run from (-2,-4) to (2,0) and on to (-2,4) around the centre,
      // pointing right; -1 mirrors x.
      p.drawLine(c + QPointF(-2.0 * dir, -4), c + QPointF(2.0 * dir, 0));
      p.drawLine(c + QPointF(2.0 * dir, 0), c + QPointF(-2.0 * dir, 4));
    }
  }

  int TabAt(const QPoint& pt) const {
    for (int i = 0; i < owner_->Count(); ++i)
      if (owner_->TabRect(i).Contains(pt.x(), pt.y())) return i;
    return -1;
  }

  void UpdateHover(const QPoint& pt) {
    int h = TabAt(pt);
    if (h < 0) h = ButtonAt(pt);
    // Negative values of h stand for buttons or nothing, so h must be tested before it is used as
    // a tab index.
    const bool overClose = h >= 0 && !owner_->Tab(h).HideCloseButton() &&
                           owner_->CloseButtonRect(h).Contains(pt.x(), pt.y());
    // Moves arrive constantly; the strip is repainted only when the highlight really changes.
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
    // The half pixels centre the one-pixel outline on whole pixels. In a strip 34 high the box
    // runs from 4.5 to 34.5, so its lower outline falls outside the view and the active tab looks
    // open at the foot.
    const QRectF box(r.Left + 0.5, r.Top + 4.5, r.Width - 1.0, r.Height - 4.0);
    QPainterPath path;
    path.addRoundedRect(box, 7, 7);
    // Joining an 8-pixel rectangle to the foot squares off the lower corners, leaving only the
    // upper ones round.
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
    // On a narrow tab the icon and close button can use up the whole width; the text width then
    // stops at 0 instead of turning negative.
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

// Searched for on each call rather than stored, so it stays right after Move and Delete.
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
  // Each tab is its own heap object, so the returned reference survives growth of the list and
  // Move; it ends with Delete. The new tab is not made active.
  tabs_.push_back(std::unique_ptr<TabStripTab>(new TabStripTab(this)));
  Repaint();
  return *tabs_.back();
}

void TabStrip::Delete(int index) {
  if (index < 0 || index >= Count()) return;
  tabs_.erase(tabs_.begin() + index);
  // A tab left of the active one went, so the same active tab is now one place lower: active 3
  // becomes 2 after deleting 1. No handler is called, since the active tab itself did not change.
  if (index < active_) {
    --active_;
  } else if (index == active_) {
    // Cleared first because the successor often has the same index, and SetActiveTabIndex would
    // return early. Deleting 1 of three tabs activates the old tab 2, now at 1; deleting the last
    // activates its left neighbour. With no tabs left, -1 stays and OnActiveTabChanged is not
    // raised.
    active_ = -1;
    if (Count() > 0) SetActiveTabIndex(std::min(index, Count() - 1));
  }
  Repaint();
}

void TabStrip::Move(int from, int to) {
  if (from < 0 || from >= Count() || to < 0 || to >= Count() || from == to) return;
  // The active tab is remembered by address, since the indexes shift below; its new index is
  // looked up afterwards.
  const TabStripTab* activeTab = active_ >= 0 ? tabs_[static_cast<size_t>(active_)].get() : nullptr;
  auto tab = std::move(tabs_[static_cast<size_t>(from)]);
  tabs_.erase(tabs_.begin() + from);
  // Inserting after the erase puts the tab at exactly `to` in both directions: moving 0 to 2 in A
  // B C D gives B C D, then B C A D.
  tabs_.insert(tabs_.begin() + to, std::move(tab));
  if (activeTab) active_ = IndexOf(activeTab);
  Repaint();
}

// Accepts -1 for no active tab, which raises no event; other indexes out of range are ignored, as
// is the tab already active.
void TabStrip::SetActiveTabIndex(int index) {
  if (index < -1 || index >= Count()) return;
  if (index == active_) return;
  active_ = index;
  // Makes the next FirstShown bring the new tab into view, ending the effect of an earlier scroll
  // by the user.
  followActive_ = true;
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
  // Kept only to be compared: IndexOf looks at addresses and gives -1 for a tab the handler has
  // already deleted, which Delete ignores.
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

// Performs the whole sequence of a mouse drag in one call: activate, ask, move, report. A refused
// drag leaves the tab active but in its old place.
void TabStrip::UserDragTab(int from, int to) {
  if (from < 0 || from >= Count() || to < 0 || to >= Count()) return;
  UserClickTab(from);
  if (!BeginDrag(from)) return;
  Move(from, to);
  EndDrag(to);
}

// Gives the tab width and `run`, the number of tabs shown besides the first; run 0 means that all
// fit. A strip 836 wide has 800 available: 5 tabs get 160 each, 3 are capped at 220. Past 8 tabs
// it scrolls: the three buttons leave 734, tabs are 140 wide, five fit, and run is 4.
TabStrip::Layout TabStrip::ComputeLayout() const {
  const int n = Count();
  const int available = std::max(0, Width() - kAddButtonWidth - 8);
  const int w = std::clamp(n > 0 ? available / n : kMaxTabWidth, kMinTabWidth, kMaxTabWidth);
  // The tabs narrow down to a width that still shows some of their captions; past it the
  // strip scrolls.
  const int least = std::min(kShrunkTabWidth, std::max(kMinTabWidth, available / 2));
  // At least two tabs always count as fitting. On 120 available pixels `least` drops to 60, which
  // gives room for just those two.
  const int fit = std::max(2, available / std::max(1, least - kTabOverlap));
  if (n <= fit) return {w, 0};
  // Too many to show: the arrows and the list button take their room, and the first tab and
  // a run of others are shown at a width that keeps their captions readable.
  const int rest = std::max(0, available - 3 * kNavButtonWidth);
  const int scrolled = std::min(kScrolledTabWidth, std::max(kMinTabWidth, rest / 2));
  // One is taken off for the first tab, which is always shown. The run never drops below 1,
  // because 0 would say that everything fits.
  return {scrolled, std::max(1, rest / std::max(1, scrolled - kTabOverlap) - 1)};
}

// Index of the first tab in the scrolled run, at least 1 since tab 0 has a fixed place. With 12
// tabs and a run of 4 it lies between 1 and 8; if tab 10 becomes active while it is 1, it moves to
// 7 and the run shows 7 to 10. The result is stored, so later calls start from it.
int TabStrip::FirstShown(const Layout& layout) const {
  const int n = Count();
  int first = std::clamp(firstShown_, 1, std::max(1, n - layout.run));
  // Moved as little as the active tab needs, unless the user scrolled the run away from it.
  if (followActive_) {
    if (active_ >= 1 && active_ < first) first = active_;
    if (active_ >= first + layout.run) first = active_ - layout.run + 1;
  }
  firstShown_ = first;
  return first;
}

// Painting and hit testing both rest on this. A tab scrolled out of view gets an empty rectangle,
// which callers recognise by its zero width.
Rect TabStrip::TabRect(int index) const {
  const int n = Count();
  if (index < 0 || index >= n) return {};
  const Layout layout = ComputeLayout();
  const int w = layout.width;
  if (layout.run == 0) return {index * (w - kTabOverlap), 0, w, Height()};
  const int first = FirstShown(layout);
  int slot = -1;
  if (index == 0)
    slot = 0;
  else if (index >= first && index < first + layout.run)
    slot = index - first + 1;
  if (slot < 0) return {};
  return {slot * (w - kTabOverlap), 0, w, Height()};
}

// Right edge of the tabs shown, from which the buttons are placed: a run of 4 plus the first tab
// at 140 gives 700.
int TabStrip::TabsRight() const {
  const Layout layout = ComputeLayout();
  const int shown = layout.run == 0 ? Count() : std::min(Count(), layout.run + 1);
  return shown * (layout.width - kTabOverlap) + (shown > 0 ? kTabOverlap : 0);
}

bool TabStrip::Overflowing() const {
  return ComputeLayout().run > 0;
}

// The arrows and the list button follow the tabs side by side: with the tabs ending at 700 they
// start at 702, 724 and 746. The other two rectangles derive from this one and stay empty when it
// is.
Rect TabStrip::ScrollLeftRect() const {
  if (!Overflowing()) return {};
  return {TabsRight() + 2, 4, kNavButtonWidth, std::max(0, Height() - 4)};
}

Rect TabStrip::ScrollRightRect() const {
  Rect r = ScrollLeftRect();
  if (r.Width > 0) r.Left += kNavButtonWidth;
  return r;
}

Rect TabStrip::ListButtonRect() const {
  Rect r = ScrollLeftRect();
  if (r.Width > 0) r.Left += 2 * kNavButtonWidth;
  return r;
}

bool TabStrip::CanScroll(int by) const {
  const Layout layout = ComputeLayout();
  if (layout.run == 0 || by == 0) return false;
  const int first = FirstShown(layout);
  // With 12 tabs and a run of 4, scrolling right ends at first 8, where 8 + 4 reaches the count.
  return by < 0 ? first > 1 : first + layout.run < Count();
}

void TabStrip::UserScrollTabs(int by) {
  const Layout layout = ComputeLayout();
  if (layout.run == 0) return;
  const int first = FirstShown(layout);
  // Must be cleared, or FirstShown would pull the run straight back to the active tab on the next
  // layout.
  followActive_ = false;
  firstShown_ = std::clamp(first + by, 1, std::max(1, Count() - layout.run));
  Repaint();
}

void TabStrip::UserClickList() {
  // The menu is rebuilt on each click, so captions, images and the check mark match the tabs at
  // that moment.
  listMenu_.Clear();
  for (int i = 0; i < Count(); ++i) {
    const TabStripTab* tab = tabs_[static_cast<size_t>(i)].get();
    // The strip may change while the menu is up: the item finds its tab when chosen.
    const int item = listMenu_.AddItem(tab->Caption(), [this, tab] {
      const int index = IndexOf(tab);
      if (index >= 0) UserClickTab(index);
    });
    if (images_ && tab->ImageIndex() >= 0) listMenu_.SetItemImage(item, images_, tab->ImageIndex());
    listMenu_.SetItemChecked(item, i == active_);
  }
  QWidget* w = NativeWidget(*this);
  const Rect r = ListButtonRect();
  // When all tabs fit there is no list button, hence no place to open the menu.
  if (!w || r.Width == 0) return;
  const QPoint at = w->mapToGlobal(QPoint(r.Left, r.Top + r.Height));
  listMenu_.Popup(at.x(), at.y());
}

// Placed 8 pixels in from the tab's right edge and centred below its 4-pixel top gap: a tab at
// 140, 140 wide and 34 high, has it at 256, 11. HideCloseButton is not considered here; callers
// test it themselves.
Rect TabStrip::CloseButtonRect(int index) const {
  const Rect r = TabRect(index);
  if (r.Width == 0) return {};
  return {r.Left + r.Width - kCloseSize - 8, r.Top + 4 + (r.Height - 4 - kCloseSize) / 2,
          kCloseSize, kCloseSize};
}

// Stands after the list button while the strip scrolls, else directly after the last tab, so it
// moves as tabs come and go.
Rect TabStrip::AddButtonRect() const {
  if (Overflowing()) {
    const Rect list = ListButtonRect();
    return {list.Left + kNavButtonWidth + 2, 4, kAddButtonWidth, std::max(0, Height() - 4)};
  }
  return {TabsRight() + 2, 4, kAddButtonWidth, std::max(0, Height() - 4)};
}

}  // namespace qv::platform::ui
