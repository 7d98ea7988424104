// Page stacks over QStackedWidget, with a QTabBar whose user changes ask first.
#include "platform/ui/page_control.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QStackedWidget>
#include <QTabBar>
#include <QWheelEvent>

#include "platform/ui/qt_bridge.h"

namespace qv::platform::ui {

// The tab bar asks its owner before a click, key or wheel turn changes the tab.
class PageTabBar : public QTabBar {
 public:
  PageTabBar(PageControl* owner, QWidget* parent) : QTabBar(parent), owner_(owner) {}

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    const int at = tabAt(e->position().toPoint());
    if (e->button() == Qt::LeftButton && at >= 0 && at != currentIndex() &&
        !owner_->AskChanging()) {
      e->accept();
      return;
    }
    QTabBar::mousePressEvent(e);
  }
  void keyPressEvent(QKeyEvent* e) override {
    switch (e->key()) {
      case Qt::Key_Left:
      case Qt::Key_Right:
      case Qt::Key_Up:
      case Qt::Key_Down:
      case Qt::Key_Home:
      case Qt::Key_End:
        if (!owner_->AskChanging()) {
          e->accept();
          return;
        }
        break;
      default:
        break;
    }
    QTabBar::keyPressEvent(e);
  }
  void wheelEvent(QWheelEvent* e) override {
    if (!owner_->AskChanging()) {
      e->accept();
      return;
    }
    QTabBar::wheelEvent(e);
  }

 private:
  PageControl* owner_;
};

// The tabs and the pages, placed by the owner's settings whenever the size changes.
class PageControlWidget : public QWidget {
 public:
  explicit PageControlWidget(PageControl* owner) : owner_(owner) {
    bar = new PageTabBar(owner, this);
    bar->hide();
    stack = new QStackedWidget(this);
  }
  void Arrange() {
    const Rect area = owner_->PageArea();
    stack->setGeometry(area.Left, area.Top, area.Width, area.Height);
    // Hidden widgets do not lay out: the pages are placed here as well.
    for (int i = 0; i < stack->count(); ++i)
      stack->widget(i)->setGeometry(0, 0, area.Width, area.Height);
    if (!owner_->ShowTabs()) return;
    const QSize hint = bar->sizeHint();
    switch (owner_->GetTabPosition()) {
      case TabPosition::Top:
        bar->setGeometry(0, 0, width(), hint.height());
        break;
      case TabPosition::Bottom:
        bar->setGeometry(0, height() - hint.height(), width(), hint.height());
        break;
      case TabPosition::Left:
        bar->setGeometry(0, 0, hint.width(), height());
        break;
      case TabPosition::Right:
        bar->setGeometry(width() - hint.width(), 0, hint.width(), height());
        break;
    }
  }
  PageTabBar* bar;
  QStackedWidget* stack;

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QWidget::resizeEvent(e);
    Arrange();
  }

 private:
  PageControl* owner_;
};

namespace {
// The Container a page's widget belongs to.
constexpr char kPageOwnerProperty[] = "qvPageOwner";
PageControlWidget* P(const Widget& w) {
  return static_cast<PageControlWidget*>(NativeWidget(w));
}
}  // namespace

PageControl::PageControl() : Widget(nullptr) {
  auto* native = new PageControlWidget(this);
  SetNative(native);
  QObject::connect(native->bar, &QTabBar::currentChanged, native, [this, native](int index) {
    if (index >= 0 && index < native->stack->count()) native->stack->setCurrentIndex(index);
    if (programmatic_ || !OnChange) return;
    auto handler = OnChange;
    handler();
  });
}
PageControl::~PageControl() = default;

void PageControl::AddPage(Container& page, StringView caption) {
  PageControlWidget* p = P(*this);
  QWidget* w = NativeWidget(page);
  if (!p || !w) return;
  programmatic_ = true;
  w->setProperty(kPageOwnerProperty, QVariant::fromValue(reinterpret_cast<quintptr>(&page)));
  p->stack->addWidget(w);
  p->bar->addTab(ToQString(caption));
  // A page that goes away takes its tab with it.
  QObject::connect(w, &QObject::destroyed, p, [this, p, w] {
    for (int i = 0; i < p->bar->count(); ++i)
      if (p->bar->tabData(i).value<quintptr>() == reinterpret_cast<quintptr>(w)) {
        const bool was = programmatic_;
        programmatic_ = true;
        p->bar->removeTab(i);
        p->bar->setCurrentIndex(p->stack->currentIndex());
        programmatic_ = was;
        break;
      }
  });
  p->bar->setTabData(p->bar->count() - 1, QVariant::fromValue(reinterpret_cast<quintptr>(w)));
  p->bar->setCurrentIndex(p->stack->currentIndex());
  programmatic_ = false;
  p->Arrange();
}

void PageControl::RemovePage(Container& page) {
  PageControlWidget* p = P(*this);
  const int i = IndexOf(page);
  if (!p || i < 0) return;
  programmatic_ = true;
  p->stack->removeWidget(NativeWidget(page));
  p->bar->removeTab(i);
  NativeWidget(page)->setParent(nullptr);
  p->bar->setCurrentIndex(p->stack->currentIndex());
  programmatic_ = false;
}

void PageControl::MovePage(Container& page, int index) {
  PageControlWidget* p = P(*this);
  const int from = IndexOf(page);
  if (!p || from < 0 || index < 0 || index >= PageCount() || index == from) return;
  programmatic_ = true;
  QWidget* active = p->stack->currentWidget();
  QWidget* w = NativeWidget(page);
  p->stack->removeWidget(w);
  p->stack->insertWidget(index, w);
  p->bar->moveTab(from, index);
  p->stack->setCurrentWidget(active);
  p->bar->setCurrentIndex(p->stack->currentIndex());
  programmatic_ = false;
}

int PageControl::PageCount() const {
  PageControlWidget* p = P(*this);
  return p ? p->stack->count() : 0;
}

int PageControl::IndexOf(const Container& page) const {
  PageControlWidget* p = P(*this);
  QWidget* w = NativeWidget(page);
  return p && w ? p->stack->indexOf(w) : -1;
}

Container* PageControl::Page(int index) const {
  PageControlWidget* p = P(*this);
  if (!p || index < 0 || index >= p->stack->count()) return nullptr;
  return reinterpret_cast<Container*>(
      p->stack->widget(index)->property(kPageOwnerProperty).value<quintptr>());
}

int PageControl::ActivePageIndex() const {
  PageControlWidget* p = P(*this);
  return p ? p->stack->currentIndex() : -1;
}

void PageControl::SetActivePageIndex(int index) {
  PageControlWidget* p = P(*this);
  if (!p || index < 0 || index >= p->stack->count()) return;
  programmatic_ = true;
  p->stack->setCurrentIndex(index);
  p->bar->setCurrentIndex(index);
  programmatic_ = false;
}

void PageControl::SetActivePage(Container& page) {
  SetActivePageIndex(IndexOf(page));
}

bool PageControl::IsActivePage(const Container& page) const {
  const int i = IndexOf(page);
  return i >= 0 && i == ActivePageIndex();
}

// ---- the tabs ----

void PageControl::SetShowTabs(bool on) {
  showTabs_ = on;
  if (PageControlWidget* p = P(*this)) {
    p->bar->setVisible(on);
    p->Arrange();
  }
}

String PageControl::TabCaption(int index) const {
  PageControlWidget* p = P(*this);
  return p ? FromQString(p->bar->tabText(index)) : String();
}

void PageControl::SetTabCaption(int index, StringView caption) {
  if (PageControlWidget* p = P(*this); p && index >= 0 && index < p->bar->count()) {
    p->bar->setTabText(index, ToQString(caption));
    p->Arrange();
  }
}

bool PageControl::TabVisible(int index) const {
  PageControlWidget* p = P(*this);
  return p && index >= 0 && index < p->bar->count() && p->bar->isTabVisible(index);
}

void PageControl::SetTabVisible(int index, bool visible) {
  PageControlWidget* p = P(*this);
  if (!p || index < 0 || index >= p->bar->count()) return;
  programmatic_ = true;
  p->bar->setTabVisible(index, visible);
  // Hiding the shown page's tab leaves its page shown, as the program asked for it.
  p->bar->setCurrentIndex(p->stack->currentIndex());
  programmatic_ = false;
}

bool PageControl::TabHighlighted(int index) const {
  PageControlWidget* p = P(*this);
  return p && index >= 0 && index < p->bar->count() && p->bar->tabTextColor(index).isValid() &&
         p->bar->tabTextColor(index) == p->bar->palette().color(QPalette::Highlight);
}

void PageControl::SetTabHighlighted(int index, bool on) {
  PageControlWidget* p = P(*this);
  if (!p || index < 0 || index >= p->bar->count()) return;
  p->bar->setTabTextColor(index, on ? p->bar->palette().color(QPalette::Highlight) : QColor());
}

int PageControl::TabIndexOf(int pageIndex) const {
  PageControlWidget* p = P(*this);
  if (!p || pageIndex < 0 || pageIndex >= p->bar->count() || !p->bar->isTabVisible(pageIndex))
    return -1;
  int tab = 0;
  for (int i = 0; i < pageIndex; ++i) tab += p->bar->isTabVisible(i) ? 1 : 0;
  return tab;
}

bool PageControl::AskChanging() {
  if (!OnChanging) return true;
  bool allow = true;
  auto handler = OnChanging;
  handler(allow);
  return allow;
}

bool PageControl::ClickTab(int pageIndex) {
  PageControlWidget* p = P(*this);
  if (!p || !Enabled() || pageIndex < 0 || pageIndex >= p->bar->count() ||
      !p->bar->isTabVisible(pageIndex) || pageIndex == ActivePageIndex())
    return false;
  if (!AskChanging()) return false;
  p->bar->setCurrentIndex(pageIndex);  // raises OnChange
  return ActivePageIndex() == pageIndex;
}

int PageControl::TabAt(int x, int y) const {
  PageControlWidget* p = P(*this);
  if (!p || !showTabs_) return -1;
  p->Arrange();  // a hidden control has not placed its tabs yet
  const QPoint at = p->bar->mapFrom(p, QPoint(x, y));
  return p->bar->tabAt(at);
}

void PageControl::SetHotTrack(bool on) {
  hotTrack_ = on;
  if (PageControlWidget* p = P(*this)) p->bar->setAttribute(Qt::WA_Hover, on);
}

void PageControl::SetMultiLine(bool on) {
  multiLine_ = on;
  if (PageControlWidget* p = P(*this)) {
    p->bar->setUsesScrollButtons(!on);
    p->bar->setExpanding(on && !raggedRight_);
    p->Arrange();
  }
}

void PageControl::SetRaggedRight(bool on) {
  raggedRight_ = on;
  SetMultiLine(multiLine_);
}

void PageControl::SetTabStyle(TabStyle style) {
  tabStyle_ = style;
  if (PageControlWidget* p = P(*this)) {
    p->bar->setDrawBase(style == TabStyle::Tabs);
    p->bar->setDocumentMode(style == TabStyle::FlatButtons);
    p->Arrange();
  }
}

void PageControl::SetTabPosition(TabPosition position) {
  tabPosition_ = position;
  if (PageControlWidget* p = P(*this)) {
    static constexpr QTabBar::Shape kShapes[] = {QTabBar::RoundedNorth, QTabBar::RoundedSouth,
                                                 QTabBar::RoundedWest, QTabBar::RoundedEast};
    p->bar->setShape(kShapes[static_cast<size_t>(position) % 4]);
    p->Arrange();
  }
}

void PageControl::SetTabHeight(int pixels) {
  tabHeight_ = std::max(0, pixels);
  ApplyTabGeometry();
}

void PageControl::SetTabWidth(int pixels) {
  tabWidth_ = std::max(0, pixels);
  ApplyTabGeometry();
}

void PageControl::ApplyTabGeometry() {
  PageControlWidget* p = P(*this);
  if (!p) return;
  QString sheet;
  if (tabHeight_ > 0) sheet += QStringLiteral("height: %1px;").arg(tabHeight_);
  if (tabWidth_ > 0) sheet += QStringLiteral("width: %1px;").arg(tabWidth_);
  p->bar->setStyleSheet(sheet.isEmpty() ? QString()
                                        : QStringLiteral("QTabBar::tab {") + sheet + '}');
  p->Arrange();
}

Rect PageControl::PageArea() const {
  PageControlWidget* p = P(*this);
  if (!p) return {};
  const int w = p->width(), h = p->height();
  if (!showTabs_) return {0, 0, w, h};
  const QSize hint = p->bar->sizeHint();
  switch (tabPosition_) {
    case TabPosition::Top:
      return {0, hint.height(), w, std::max(0, h - hint.height())};
    case TabPosition::Bottom:
      return {0, 0, w, std::max(0, h - hint.height())};
    case TabPosition::Left:
      return {hint.width(), 0, std::max(0, w - hint.width()), h};
    case TabPosition::Right:
      return {0, 0, std::max(0, w - hint.width()), h};
  }
  return {0, 0, w, h};
}

}  // namespace qv::platform::ui
