// The page preview over Qt widgets: the page layout and zoom, the cache of drawn pages
// with drawing one page per turn of the event loop, find across pages, the outline and
// thumbnail panels, the find and status bars, and the mouse handed to the source.
#include "platform/ui/views/report_preview_view.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolTip>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <string>

#include "platform/ui/qt_bridge.h"
#include "platform/ui/services/message_dialog.h"

namespace qv::platform::ui {

namespace report_preview_detail {

// The view holds the whole state (page sizes, rows, scroll position, zoom, caches, find hit) and
// the Qt widgets mirror it. Input goes from a widget through owner_ to a view method, which
// changes the state, runs Relayout or ClampScroll where the geometry is touched, and ends in
// Changed. Changed copies the state into the scroll bars and labels and starts a timer, whose
// turns fill cache_ through DrawPendingPage; the canvas paints from cache_ and shows white for a
// page not there yet. Scroll positions and page rectangles are zoomed pixels, while page sizes,
// text bounds and outline positions are units at 100 %.
constexpr int kGap = ReportPreviewView::kGap;
constexpr int kArrowStep = 40;
constexpr int kWheelStep = 60;
// The largest Manhattan distance between press and release that still counts as a click: a move of
// (3, 1) passes, (3, 2) is a drag.
constexpr int kClickSlop = 4;
// The first two bound a zoom set by the user. The fit modes may go down to kMinFitZoom, so that a
// large page still fits a very small window.
constexpr double kMinZoom = 0.25, kMaxZoom = 4.0, kMinFitZoom = 0.05;
const QColor kBackground(0x80, 0x80, 0x80);

// The QImage wraps the bitmap's memory without copying it, so the bitmap must outlive the result.
// The callers here use it as a temporary inside one drawImage call.
QImage ImageOf(const imaging::Bitmap& b) {
  return QImage(b.Bits(), b.Width(), b.Height(), b.Stride(), QImage::Format_ARGB32);
}

// Rounds to the nearest pixel and never gives less than 1, so a tiny page keeps an area: 794 at
// 0.05 gives 40, and 5 at 0.05 would round to 0 but gives 1. Relayout and PageRect both size pages
// with it, which keeps rows and rectangles in agreement.
int Scaled(int32_t v, double zoom) {
  return std::max(1, static_cast<int>(std::lround(v * zoom)));
}

}  // namespace report_preview_detail

using namespace report_preview_detail;

// ---------------------------------------------------------------------------------------
// The Qt side

// The painted page area: pages, frames, the find hit; mouse and keys go to the view.
class ReportPreviewCanvasWidget : public QWidget {
 public:
  explicit ReportPreviewCanvasWidget(ReportPreviewView* owner) : owner_(owner) {
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    // Qt does not clear the background before painting with this attribute, so paintEvent has to
    // fill the whole rectangle itself, also when there is no owner.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(50, 50);
  }
  // Cuts the link to the view. The event handlers test owner_ first, so events that reach the
  // widget after this do nothing with the view.
  void Detach() { owner_ = nullptr; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent* e) override {
    QWidget::resizeEvent(e);
    // The canvas size without the scroll bars is the viewport, and the fit modes and the scroll
    // limits are worked out from it.
    if (owner_) owner_->SetViewportSize(width(), height());
  }
  void mousePressEvent(QMouseEvent* e) override {
    if (!owner_) return;
    setFocus();
    press_ = e->position().toPoint();
    pressed_ = true;
    owner_->UserMouse(PreviewMouseKind::Down, press_.x(), press_.y(), ButtonOf(e->button()),
                      e->modifiers() & Qt::ShiftModifier, e->modifiers() & Qt::ControlModifier);
  }
  // Up is sent first, then Click if the pointer stayed near the press. For a double click Qt sends
  // press, release, double click, release; the double click does not set pressed_, so the last
  // release gives Up without a second Click.
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (!owner_) return;
    const QPoint p = e->position().toPoint();
    const MouseButton b = ButtonOf(e->button());
    const bool shift = e->modifiers() & Qt::ShiftModifier,
               ctrl = e->modifiers() & Qt::ControlModifier;
    owner_->UserMouse(PreviewMouseKind::Up, p.x(), p.y(), b, shift, ctrl);
    if (pressed_ && (p - press_).manhattanLength() <= kClickSlop) {
      if (b == MouseButton::Right) {
        owner_->ContextMenu().PopupAtCursor();
      } else {
        owner_->UserMouse(PreviewMouseKind::Click, p.x(), p.y(), b, shift, ctrl);
      }
    }
    pressed_ = false;
  }
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    if (!owner_) return;
    const QPoint p = e->position().toPoint();
    owner_->UserMouse(PreviewMouseKind::DoubleClick, p.x(), p.y(), ButtonOf(e->button()));
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    if (!owner_) return;
    const QPoint p = e->position().toPoint();
    // A move has no button of its own, so Left is a filler here; whether the left button is held
    // travels separately in the last argument.
    owner_->UserMouse(PreviewMouseKind::Move, p.x(), p.y(), MouseButton::Left,
                      e->modifiers() & Qt::ShiftModifier, e->modifiers() & Qt::ControlModifier,
                      e->buttons() & Qt::LeftButton);
    // Read after UserMouse, which has just stored the source's wish for this position in
    // handCursor_.
    setCursor(owner_->HandCursor() ? Qt::PointingHandCursor : Qt::ArrowCursor);
  }
  void leaveEvent(QEvent* e) override {
    QWidget::leaveEvent(e);
    if (owner_) owner_->UserMouseLeave();
  }
  void wheelEvent(QWheelEvent* e) override {
    if (!owner_) return;
    const QPoint at = e->position().toPoint();
    // Without Ctrl the page under the pointer is offered the wheel first, and the view scrolls
    // only if the source did not handle it. With Ctrl the wheel zooms and the source is not asked.
    if (!(e->modifiers() & Qt::ControlModifier) &&
        owner_->UserPageWheel(at.x(), at.y(), e->angleDelta().y()))
      return;
    // One notch is 120 in Qt and positive away from the user; the sign is turned so that positive
    // steps mean down. A delta of 240 gives -2, which UserWheel turns into 120 pixels up, or two
    // zoom steps in with Ctrl.
    const int steps = -e->angleDelta().y() / 120;
    if (steps) owner_->UserWheel(steps, e->modifiers() & Qt::ControlModifier);
  }
  void keyPressEvent(QKeyEvent* e) override {
    if (!owner_) return;
    using K = ReportPreviewView::Key;
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    bool used = false;
    if (e->matches(QKeySequence::Find))
      used = owner_->UserKey(K::Find);
    else if (e->matches(QKeySequence::FindNext))
      used = owner_->UserKey(K::FindNext);
    else if (e->matches(QKeySequence::FindPrevious))
      used = owner_->UserKey(K::FindPrior);
    else if (ctrl && (e->key() == Qt::Key_Plus || e->key() == Qt::Key_Equal))
      used = owner_->UserKey(K::ZoomIn);
    else if (ctrl && e->key() == Qt::Key_Minus)
      used = owner_->UserKey(K::ZoomOut);
    else if (ctrl && e->key() == Qt::Key_0)
      used = owner_->UserKey(K::Zoom100);
    else {
      static const std::pair<int, K> keys[] = {
          {Qt::Key_PageUp, K::PageUp}, {Qt::Key_PageDown, K::PageDown},
          {Qt::Key_Home, K::Home},     {Qt::Key_End, K::End},
          {Qt::Key_Up, K::Up},         {Qt::Key_Down, K::Down},
          {Qt::Key_Left, K::Left},     {Qt::Key_Right, K::Right},
          {Qt::Key_Escape, K::Escape}};
      for (const auto& [qt, k] : keys)
        if (e->key() == qt) used = owner_->UserKey(k);
    }
    // A key the view did not use goes on to the parent widgets, for example Escape while the find
    // bar is closed.
    if (!used) QWidget::keyPressEvent(e);
  }

 private:
  static MouseButton ButtonOf(Qt::MouseButton b) {
    return b == Qt::RightButton    ? MouseButton::Right
           : b == Qt::MiddleButton ? MouseButton::Middle
                                   : MouseButton::Left;
  }
  ReportPreviewView* owner_;
  QPoint press_;
  bool pressed_ = false;
};

// The thumbnail panel: a column of small pages, only the visible ones drawn.
class ReportPreviewThumbnails : public QWidget {
 public:
  explicit ReportPreviewThumbnails(ReportPreviewView* owner) : owner_(owner) {
    bar_ = new QScrollBar(Qt::Vertical, this);
    QObject::connect(bar_, &QScrollBar::valueChanged, this, [this] { update(); });
  }
  void Detach() { owner_ = nullptr; }
  // Rebuilds tops_, the top of each small page in the scrolled column; the extra two gaps per page
  // hold the page number below it. paintEvent uses positions in tops_ as indices into the view's
  // sizes_, so a change of the page count has to come through here before the next paint. Activate
  // and PagesChanged do that by way of SyncSide.
  void Reset() {
    if (!owner_) return;
    int height = kGap;
    tops_.clear();
    for (int32_t i = 0; i < owner_->PageCount(); ++i) {
      tops_.push_back(height);
      height += Scaled(owner_->sizes_[i].Height, ReportPreviewView::kThumbnailScale) + 2 * kGap;
    }
    // The range ends where the last page's number reaches the bottom edge; a column shorter than
    // the panel gets range 0.
    bar_->setRange(0, std::max(0, height - this->height()));
    bar_->setPageStep(this->height());
    update();
  }

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QWidget::resizeEvent(e);
    bar_->setGeometry(width() - 14, 0, 14, height());
    Reset();
  }
  void wheelEvent(QWheelEvent* e) override { bar_->setValue(bar_->value() - e->angleDelta().y()); }
  void mousePressEvent(QMouseEvent* e) override {
    if (!owner_) return;
    const int y = int(e->position().y()) + bar_->value();
    // Finds the first page that starts below the point and steps back one. With tops 10, 200 and
    // 390 a click at 250 finds the third entry and goes to page index 1. A click on a page number
    // belongs to the page above it, and one above the first page does nothing.
    auto it = std::upper_bound(tops_.begin(), tops_.end(), y);
    if (it != tops_.begin()) owner_->GoToPage(int32_t(it - tops_.begin()) - 1);
  }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), kBackground);
    if (!owner_) return;
    const int top = bar_->value();
    auto first = std::upper_bound(tops_.begin(), tops_.end(), top);
    // Starts with the page that covers the top edge, which is the one before the first page
    // beginning below it; the loop ends at the first page beginning under the panel.
    int32_t i = first == tops_.begin() ? 0 : int32_t(first - tops_.begin()) - 1;
    const int32_t current = owner_->CurrentPage();
    for (; i < int32_t(tops_.size()) && tops_[size_t(i)] < top + height(); ++i) {
      // Draws the small page during this paint if it is not stored yet, so the first paint of a
      // newly visible page waits for the source.
      const imaging::Bitmap& image = owner_->Thumbnail(i);
      const int w = Scaled(owner_->sizes_[size_t(i)].Width, ReportPreviewView::kThumbnailScale);
      const int h = Scaled(owner_->sizes_[size_t(i)].Height, ReportPreviewView::kThumbnailScale);
      const QRect r((width() - 14 - w) / 2, tops_[size_t(i)] - top, w, h);
      p.fillRect(r, Qt::white);
      if (!image.Empty()) p.drawImage(r.topLeft(), ImageOf(image));
      p.setPen(i == current ? QPen(QColor(0x30, 0x60, 0xD0), 2) : QPen(Qt::black));
      p.drawRect(r.adjusted(0, 0, -1, -1));
      p.setPen(Qt::white);
      p.drawText(QRect(0, r.bottom() + 1, width() - 14, kGap * 2), Qt::AlignCenter,
                 QString::number(i + 1));
    }
  }

 private:
  ReportPreviewView* owner_;
  QScrollBar* bar_;
  std::vector<int> tops_;
};

// The whole view: tab bar, side panels, page area with scroll bars, find and status bars.
class ReportPreviewWidget : public QWidget {
 public:
  explicit ReportPreviewWidget(ReportPreviewView* owner) : owner_(owner) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Tabs = new QTabBar(this);
    Tabs->setVisible(false);
    layout->addWidget(Tabs);
    QObject::connect(Tabs, &QTabBar::currentChanged, this, [this](int i) {
      // Filling or clearing the tab bar also emits currentChanged; syncing_ keeps those changes
      // from being taken for the user's choice.
      if (owner_ && !syncing_ && i >= 0) owner_->SetActiveTab(i);
    });
    Splitter = new QSplitter(Qt::Horizontal, this);
    layout->addWidget(Splitter, 1);
    Side = new QTabWidget(Splitter);
    Outline = new QTreeWidget(Side);
    Outline->header()->setVisible(false);
    Side->addTab(Outline, QStringLiteral("Outline"));
    Thumbs = new ReportPreviewThumbnails(owner);
    Side->addTab(Thumbs, QStringLiteral("Thumbnails"));
    Side->setVisible(false);
    QObject::connect(Outline, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int) {
      if (!owner_) return;
      // The path is built from the clicked node up to its root, each index put in front, so it
      // reads from the top down: the second child of the first top-level entry gives {0, 1}.
      // ClickOutline follows the same indices through outline_, which works because SyncOutline
      // adds the nodes in that order.
      std::vector<int> path;
      for (QTreeWidgetItem* at = item; at; at = at->parent())
        path.insert(path.begin(), at->parent() ? at->parent()->indexOfChild(at)
                                               : Outline->indexOfTopLevelItem(at));
      owner_->ClickOutline(path);
    });
    auto* area = new QWidget(Splitter);
    auto* grid = new QGridLayout(area);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    Canvas = new ReportPreviewCanvasWidget(owner);
    VBar = new QScrollBar(Qt::Vertical, area);
    HBar = new QScrollBar(Qt::Horizontal, area);
    grid->addWidget(Canvas, 0, 0);
    grid->addWidget(VBar, 0, 1);
    grid->addWidget(HBar, 1, 0);
    const auto scrolled = [this] {
      // Both bars report through this one slot with both values. Sync moves the bars itself with
      // syncing_ set, otherwise each of its calls would scroll the view again and end in another
      // Sync.
      if (owner_ && !syncing_) owner_->ScrollTo(HBar->value(), VBar->value());
    };
    QObject::connect(VBar, &QScrollBar::valueChanged, this, scrolled);
    QObject::connect(HBar, &QScrollBar::valueChanged, this, scrolled);
    Splitter->setStretchFactor(1, 1);

    FindBar = new QWidget(this);
    auto* find = new QHBoxLayout(FindBar);
    find->setContentsMargins(4, 2, 4, 2);
    find->addWidget(new QLabel(QStringLiteral("Find:"), FindBar));
    FindEdit = new QLineEdit(FindBar);
    find->addWidget(FindEdit, 1);
    auto* next = new QPushButton(QStringLiteral("Next"), FindBar);
    auto* prior = new QPushButton(QStringLiteral("Previous"), FindBar);
    auto* close = new QPushButton(QStringLiteral("Close"), FindBar);
    find->addWidget(next);
    find->addWidget(prior);
    find->addWidget(close);
    FindResult = new QLabel(FindBar);
    find->addWidget(FindResult);
    const auto run = [this](bool backward) {
      if (!owner_) return;
      const bool found = owner_->Find(FromQString(FindEdit->text()), backward);
      FindResult->setText(found ? QString() : QStringLiteral("Not found"));
    };
    QObject::connect(FindEdit, &QLineEdit::returnPressed, this, [run] { run(false); });
    QObject::connect(next, &QPushButton::clicked, this, [run] { run(false); });
    QObject::connect(prior, &QPushButton::clicked, this, [run] { run(true); });
    QObject::connect(close, &QPushButton::clicked, this, [this] {
      if (owner_) owner_->ShowFindBar(false);
    });
    FindBar->setVisible(false);
    layout->addWidget(FindBar);

    auto* status = new QWidget(this);
    auto* bar = new QHBoxLayout(status);
    bar->setContentsMargins(4, 1, 4, 1);
    Status = new QLabel(status);
    bar->addWidget(Status, 1);
    bar->addWidget(new QLabel(QStringLiteral("Go to page:"), status));
    PageBox = new QLineEdit(status);
    PageBox->setFixedWidth(60);
    bar->addWidget(PageBox);
    QObject::connect(PageBox, &QLineEdit::returnPressed, this, [this] {
      bool ok = false;
      const int n = PageBox->text().toInt(&ok);
      // The box takes numbers from 1 while pages count from 0. GoToPage clamps, so 0 leads to the
      // first page and 999 in a short report to the last; text that is no number is dropped.
      if (owner_ && ok) owner_->GoToPage(n - 1);
      PageBox->clear();
      Canvas->setFocus();
    });
    ZoomLabel = new QLabel(status);
    bar->addWidget(ZoomLabel);
    layout->addWidget(status);

    Timer = new QTimer(this);
    Timer->setSingleShot(true);
    // An interval of 0 fires once the waiting events are handled. Each turn draws one page and
    // starts the timer again while pages are pending, so scrolling and typing get their turn
    // between two slow pages.
    Timer->setInterval(0);
    QObject::connect(Timer, &QTimer::timeout, this, [this] {
      if (!owner_) return;
      if (owner_->DrawPendingPage()) {
        Canvas->update();
        if (!owner_->PendingPages().empty()) Timer->start();
      }
    });
  }
  // Runs from the view's destructor. The timer is stopped too, so that no drawing turn is left
  // waiting.
  void Detach() {
    owner_ = nullptr;
    Canvas->Detach();
    Thumbs->Detach();
    Timer->stop();
  }
  // Scroll bars, labels and panels from the view's state.
  void Sync() {
    if (!owner_) return;
    syncing_ = true;
    const ReportPreviewView& v = *owner_;
    // The range is set before the value, because a scroll bar clamps its value to the range it has
    // at that moment.
    VBar->setRange(0, std::max(0, v.ExtentHeight() - v.ViewportHeight()));
    VBar->setPageStep(std::max(1, v.ViewportHeight()));
    VBar->setSingleStep(kArrowStep);
    VBar->setValue(v.ScrollY());
    HBar->setRange(0, std::max(0, v.ExtentWidth() - v.ViewportWidth()));
    HBar->setPageStep(std::max(1, v.ViewportWidth()));
    HBar->setSingleStep(kArrowStep);
    HBar->setValue(v.ScrollX());
    HBar->setVisible(v.ExtentWidth() > v.ViewportWidth());
    // A message from the source hides the page number until it is cleared, which UserMouseLeave
    // and Activate do.
    const String text = v.statusMessage_.empty() ? v.StatusText() : v.statusMessage_;
    Status->setText(ToQString(text));
    ZoomLabel->setText(QString::number(std::lround(v.Zoom() * 100)) + QLatin1Char('%'));
    syncing_ = false;
    Canvas->update();
    Thumbs->update();
  }
  void SyncTabs() {
    if (!owner_) return;
    syncing_ = true;
    while (Tabs->count() > 0) Tabs->removeTab(0);
    for (int i = 0; i < owner_->TabCount(); ++i) Tabs->addTab(ToQString(owner_->TabCaption(i)));
    Tabs->setCurrentIndex(owner_->ActiveTab());
    Tabs->setVisible(owner_->TabCount() > 1);
    syncing_ = false;
  }
  // The old nodes go even when there is no owner. The lambda is held in a std::function so that it
  // can call itself for the children; a null parent means the top level.
  void SyncOutline() {
    Outline->clear();
    if (!owner_) return;
    const std::function<void(QTreeWidgetItem*, const std::vector<PreviewOutlineItem>&)> add =
        [&](QTreeWidgetItem* parent, const std::vector<PreviewOutlineItem>& items) {
          for (const PreviewOutlineItem& item : items) {
            auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(Outline);
            node->setText(0, ToQString(item.Text));
            add(node, item.Children);
          }
        };
    add(nullptr, owner_->OutlineItems());
    Outline->expandAll();
  }
  void SyncSide() {
    if (!owner_) return;
    const bool outline = owner_->OutlineVisible(), thumbs = owner_->ThumbnailsVisible();
    Side->setVisible(outline || thumbs);
    Side->setTabVisible(0, outline);
    Side->setTabVisible(1, thumbs);
    if (outline || thumbs) {
      QList<int> sizes = Splitter->sizes();
      // The space is only shared out anew: sizes of 0 and 1000 with an outline width of 200 become
      // 200 and 800. The width applies to the whole side panel, also when only the thumbnails are
      // shown.
      if (sizes.size() == 2) {
        const int total = sizes[0] + sizes[1];
        sizes[0] = owner_->OutlineWidth();
        sizes[1] = std::max(0, total - sizes[0]);
        Splitter->setSizes(sizes);
      }
    }
    Thumbs->Reset();
  }

  QTabBar* Tabs;
  QSplitter* Splitter;
  QTabWidget* Side;
  QTreeWidget* Outline;
  ReportPreviewThumbnails* Thumbs;
  ReportPreviewCanvasWidget* Canvas;
  QScrollBar* VBar;
  QScrollBar* HBar;
  QWidget* FindBar;
  QLineEdit* FindEdit;
  QLabel* FindResult;
  QLabel* Status;
  QLineEdit* PageBox;
  QLabel* ZoomLabel;
  QTimer* Timer;

 private:
  ReportPreviewView* owner_;
  bool syncing_ = false;
};

void ReportPreviewCanvasWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), kBackground);
  if (!owner_) return;
  ReportPreviewView& v = *owner_;
  for (int32_t i : v.VisiblePages()) {
    const Rect r = v.PageRect(i);
    // Page rectangles are positions in the whole scrolled area; taking off the scroll position
    // gives canvas pixels.
    const QRect q(r.Left - v.ScrollX(), r.Top - v.ScrollY(), r.Width, r.Height);
    p.fillRect(q.translated(3, 3), QColor(0x40, 0x40, 0x40));
    // Painting asks the source for nothing. A page missing from the cache is shown as white paper
    // until a timer turn has drawn it and updates the canvas.
    auto it = v.cache_.find(i);
    if (it != v.cache_.end())
      p.drawImage(q.topLeft(), ImageOf(it->second.Image));
    else
      p.fillRect(q, Qt::white);
    p.setPen(Qt::black);
    // Qt draws a one-pixel outline one pixel beyond the rectangle's width and height, so this
    // adjustment puts the frame just around the page and covers none of its image.
    p.drawRect(q.adjusted(-1, -1, 0, 0));
    if (i == v.FindPage()) {
      // The hit is kept in units at 100 % and scaled here, so it stays on its text when the zoom
      // changes. The frame is two pixels larger on each side.
      const Rect& h = v.FindHit();
      p.setPen(QPen(QColor(0xE0, 0x20, 0x20), 2));
      p.drawRect(QRect(q.left() + int(std::lround(h.Left * v.Zoom())) - 2,
                       q.top() + int(std::lround(h.Top * v.Zoom())) - 2,
                       int(std::lround(h.Width * v.Zoom())) + 4,
                       int(std::lround(h.Height * v.Zoom())) + 4));
    }
  }
}

struct ReportPreviewView::Ui {
  // Not owned through this pointer. View methods test NativeWidget before they use it.
  ReportPreviewWidget* W;
};

// ---------------------------------------------------------------------------------------
// The view

ReportPreviewView::ReportPreviewView() : Widget(nullptr), ui_(std::make_unique<Ui>()) {
  ui_->W = new ReportPreviewWidget(this);
  SetNative(ui_->W);
  // The first tab exists from here on: SetSource writes to tabs_[0] and CloseDetailTabs keeps it.
  tabs_.push_back({u"Report", nullptr});
}

ReportPreviewView::~ReportPreviewView() {
  if (NativeWidget(*this)) ui_->W->Detach();
}

// SetActiveTab returns at once for the tab already active, so a new source for an active first tab
// must be activated directly. From another tab the view switches back to the first, and
// OnTabChange is called.
void ReportPreviewView::SetSource(ReportPreviewSource* source) {
  tabs_[0].Source = source;
  if (activeTab_ == 0)
    Activate(source);
  else
    SetActiveTab(0);
}

void ReportPreviewView::Activate(ReportPreviewSource* source) {
  // The old source is told that the mouse has left before it is replaced, so it must still be
  // alive at this point. What follows drops everything that belonged to it: hint, message, find
  // position, drawn pages and scroll position.
  if (mousePage_ >= 0 && source_) source_->MouseLeave();
  source_ = source;
  mousePage_ = -1;
  handCursor_ = false;
  hint_.clear();
  statusMessage_.clear();
  findText_.clear();
  hitPage_ = -1;
  hitIndex_ = -1;
  thumbnails_.clear();
  ResetCache();
  scrollX_ = scrollY_ = 0;
  // Needs the new source_ and the emptied cache. The position is not kept, since the rows still
  // describe the former source's pages.
  Relayout(false);
  OutlineChanged();
  if (NativeWidget(*this)) ui_->W->SyncTabs();
  Changed();
}

int ReportPreviewView::AddTab(const String& caption, ReportPreviewSource* source) {
  tabs_.push_back({caption, source});
  if (NativeWidget(*this)) ui_->W->SyncTabs();
  return static_cast<int>(tabs_.size()) - 1;
}

String ReportPreviewView::TabCaption(int index) const {
  return index >= 0 && index < TabCount() ? tabs_[size_t(index)].Caption : String();
}

void ReportPreviewView::SetActiveTab(int index) {
  if (index < 0 || index >= TabCount() || index == activeTab_) return;
  activeTab_ = index;
  Activate(tabs_[size_t(index)].Source);
  if (OnTabChange) OnTabChange(index);
}

void ReportPreviewView::CloseDetailTabs() {
  if (tabs_.size() <= 1) return;
  // activeTab_ may point past the end for a moment, until SetActiveTab(0) puts it right. That call
  // can still send MouseLeave to the source of the tab just removed, so such a source must outlive
  // this method.
  tabs_.resize(1);
  if (activeTab_ != 0)
    SetActiveTab(0);
  else if (NativeWidget(*this))
    ui_->W->SyncTabs();
}

void ReportPreviewView::PagesChanged() {
  // A page whose size changed is drawn again.
  std::vector<core::Size> old = sizes_;
  Relayout(true);
  for (auto it = cache_.begin(); it != cache_.end();) {
    const auto i = static_cast<size_t>(it->first);
    if (i >= sizes_.size() || i >= old.size() || !(old[i] == sizes_[i])) {
      // Use is the page's place in lru_, so the list entry has to go before the cache entry that
      // holds it. An index left in lru_ alone would break the trimming in DrawPendingPage.
      lru_.erase(it->second.Use);
      it = cache_.erase(it);
    } else {
      ++it;
    }
  }
  thumbnails_.clear();
  if (NativeWidget(*this)) ui_->W->SyncSide();
  Changed();
}

void ReportPreviewView::InvalidatePages() {
  ResetCache();
  thumbnails_.clear();
  Changed();
}

void ReportPreviewView::InvalidatePage(int32_t index) {
  if (auto it = cache_.find(index); it != cache_.end()) {
    lru_.erase(it->second.Use);
    cache_.erase(it);
  }
  thumbnails_.erase(index);
  Changed();
}

void ReportPreviewView::OutlineChanged() {
  outline_ = source_ ? source_->Outline() : std::vector<PreviewOutlineItem>{};
  if (NativeWidget(*this)) {
    ui_->W->SyncOutline();
    ui_->W->SyncSide();
  }
}

// ---- layout ----

void ReportPreviewView::SetViewportSize(int width, int height) {
  width = std::max(1, width);
  height = std::max(1, height);
  // An unchanged size stops here and costs no new layout. Sizes below 1 were raised above, so the
  // layout works with a real area.
  if (width == viewportWidth_ && height == viewportHeight_) return;
  viewportWidth_ = width;
  viewportHeight_ = height;
  Relayout(true);
  Changed();
}

// Reads the page count and sizes from the source again and works out the zoom, the rows, the
// extent and the scroll position. The order matters: the anchor needs the old rows and zoom, the
// fit needs all sizes, and the rows need the final zoom.
void ReportPreviewView::Relayout(bool keepPosition) {
  // Where the top of the page area lies: a page and a point of it at 100 %.
  const int32_t anchorPage = keepPosition && !sizes_.empty() ? CurrentPage() : 0;
  double anchorOffset = 0;
  if (keepPosition && !rowTops_.empty() && RowOf(anchorPage) < int(rowTops_.size()))
    anchorOffset = (scrollY_ + kGap - rowTops_[size_t(RowOf(anchorPage))]) / zoom_;
  // The horizontal position is kept as a share of the scrollable width. If nothing could be
  // scrolled it is 0.5, so a page that outgrows the window is shown from its middle.
  const double xShare =
      extentWidth_ > viewportWidth_ ? double(scrollX_) / (extentWidth_ - viewportWidth_) : 0.5;
  const int32_t count = source_ ? std::max(0, source_->PageCount()) : 0;
  sizes_.resize(size_t(count));
  int maxW = 1, maxH = 1;
  for (int32_t i = 0; i < count; ++i) {
    core::Size s = source_->PageSize(i);
    // A size of 0 or less from the source is raised to 1, which keeps the fit divisions and the
    // rectangles valid.
    s.Width = std::max(1, s.Width);
    s.Height = std::max(1, s.Height);
    sizes_[size_t(i)] = s;
    maxW = std::max(maxW, s.Width);
    maxH = std::max(maxH, s.Height);
  }
  const int across = twoPages_ ? 2 : 1;
  double zoom = zoomMode_ == PreviewZoomMode::Percent ? percentZoom_ : zoom_;
  if (zoomMode_ != PreviewZoomMode::Percent && count > 0) {
    // Fits the largest page, so the zoom is the same for all pages. The gaps at the edges and
    // between two pages keep their pixel size and are taken off first; a window smaller than its
    // gaps gives a negative result, which the clamp raises to kMinFitZoom.
    const double fitWidth = double(viewportWidth_ - (across + 1) * kGap) / (across * maxW);
    const double fitHeight = double(viewportHeight_ - 2 * kGap) / maxH;
    zoom = zoomMode_ == PreviewZoomMode::FitWidth ? fitWidth : std::min(fitWidth, fitHeight);
    zoom = std::clamp(zoom, kMinFitZoom, kMaxZoom);
  }
  if (zoom != zoom_) {
    zoom_ = zoom;
    // The cached images have the old zoom's pixel size, so none of them can be used again.
    // Thumbnails have a fixed scale and stay.
    ResetCache();
  }
  // Rounds up, so an odd last page gets a row of its own: 5 pages two across make 3 rows.
  const size_t rows = size_t((count + across - 1) / across);
  rowTops_.assign(rows, 0);
  rowHeights_.assign(rows, 0);
  rowWidths_.assign(rows, 0);
  int y = kGap, widest = 0;
  for (size_t r = 0; r < rows; ++r) {
    int w = 0, h = 0;
    for (int k = 0; k < across; ++k) {
      const size_t i = r * size_t(across) + size_t(k);
      if (i >= size_t(count)) break;
      w += (k ? kGap : 0) + Scaled(sizes_[i].Width, zoom_);
      h = std::max(h, Scaled(sizes_[i].Height, zoom_));
    }
    rowTops_[r] = y;
    rowHeights_[r] = h;
    rowWidths_[r] = w;
    widest = std::max(widest, w);
    y += h + kGap;
  }
  extentHeight_ = y;
  extentWidth_ = widest + 2 * kGap;
  if (keepPosition && count > 0) {
    // The page count may have shrunk since the anchor was taken, so the anchor is held to the last
    // page. ClampScroll then corrects a position past the new end.
    const int row = RowOf(std::min(anchorPage, count - 1));
    scrollY_ = rowTops_[size_t(row)] - kGap + int(std::lround(anchorOffset * zoom_));
    scrollX_ = int(std::lround(xShare * std::max(0, extentWidth_ - viewportWidth_)));
  }
  ClampScroll();
}

void ReportPreviewView::ClampScroll() {
  scrollX_ = std::clamp(scrollX_, 0, std::max(0, extentWidth_ - viewportWidth_));
  scrollY_ = std::clamp(scrollY_, 0, std::max(0, extentHeight_ - viewportHeight_));
}

// The common end of changes that show on screen. Without a native widget it does nothing, and the
// state alone is kept.
void ReportPreviewView::Changed() {
  if (!NativeWidget(*this)) return;
  ui_->W->Sync();
  ScheduleDrawing();
}

void ReportPreviewView::ScheduleDrawing() {
  // A timer already running is left alone, so many changes in a row still lead to one drawing turn
  // at a time.
  if (NativeWidget(*this) && !PendingPages().empty() && !ui_->W->Timer->isActive())
    ui_->W->Timer->start();
}

void ReportPreviewView::SetZoom(double zoom) {
  zoomMode_ = PreviewZoomMode::Percent;
  // Kept apart from zoom_, which the fit modes overwrite; going back to the Percent mode brings
  // this value back.
  percentZoom_ = std::clamp(zoom, kMinZoom, kMaxZoom);
  Relayout(true);
  Changed();
}

void ReportPreviewView::SetZoomMode(PreviewZoomMode mode) {
  zoomMode_ = mode;
  Relayout(true);
  Changed();
}

void ReportPreviewView::ZoomIn() {
  for (double step : kZoomSteps)
    if (step > zoom_ + 1e-9) return SetZoom(step);
  SetZoom(kMaxZoom);
}

void ReportPreviewView::ZoomOut() {
  for (auto it = std::rbegin(kZoomSteps); it != std::rend(kZoomSteps); ++it)
    if (*it < zoom_ - 1e-9) return SetZoom(*it);
  SetZoom(kMinZoom);
}

void ReportPreviewView::SetTwoPages(bool on) {
  if (on == twoPages_) return;
  twoPages_ = on;
  Relayout(true);
  Changed();
}

void ReportPreviewView::ScrollTo(int x, int y) {
  scrollX_ = x;
  scrollY_ = y;
  ClampScroll();
  Changed();
}

// The rectangle lies in the whole scrolled area, before scrolling. Each row is centred on its own
// in the wider of extent and viewport, and with two pages an odd index stands to the right of its
// left neighbour and the gap.
Rect ReportPreviewView::PageRect(int32_t index) const {
  if (index < 0 || index >= PageCount()) return {};
  const int row = RowOf(index);
  const int areaWidth = std::max(extentWidth_, viewportWidth_);
  int left = (areaWidth - rowWidths_[size_t(row)]) / 2;
  if (twoPages_ && index % 2 == 1) left += Scaled(sizes_[size_t(index - 1)].Width, zoom_) + kGap;
  return {left, rowTops_[size_t(row)], Scaled(sizes_[size_t(index)].Width, zoom_),
          Scaled(sizes_[size_t(index)].Height, zoom_)};
}

std::vector<int32_t> ReportPreviewView::VisiblePages() const {
  std::vector<int32_t> pages;
  if (rowTops_.empty()) return pages;
  // The first row whose bottom lies below the top of the page area.
  size_t row =
      size_t(std::upper_bound(rowTops_.begin(), rowTops_.end(), scrollY_) - rowTops_.begin());
  // The search finds the first row that starts below the top edge; the row before it may still
  // reach into view. If only the gap under that row is left at the top, the loop skips it.
  if (row > 0) --row;
  const int across = twoPages_ ? 2 : 1;
  for (; row < rowTops_.size() && rowTops_[row] < scrollY_ + viewportHeight_; ++row) {
    if (rowTops_[row] + rowHeights_[row] <= scrollY_) continue;
    for (int k = 0; k < across; ++k) {
      const int32_t i = int32_t(row) * across + k;
      if (i >= PageCount()) break;
      const Rect r = PageRect(i);
      if (r.Left < scrollX_ + viewportWidth_ && r.Left + r.Width > scrollX_) pages.push_back(i);
    }
  }
  return pages;
}

int32_t ReportPreviewView::PageAt(int x, int y) const {
  for (int32_t i : VisiblePages()) {
    // The point is in canvas pixels, so the scroll position is added. The gaps and the background
    // around the pages give -1.
    const Rect r = PageRect(i);
    if (r.Contains(x + scrollX_, y + scrollY_)) return i;
  }
  return -1;
}

// ---- paging ----

int32_t ReportPreviewView::CurrentPage() const {
  if (rowTops_.empty()) return 0;
  // The row at the top of the page area; the last one once the end is reached, since a
  // short last page cannot come to the top.
  const int maxScroll = std::max(0, extentHeight_ - viewportHeight_);
  size_t row = rowTops_.size() - 1;
  if (maxScroll == 0 || scrollY_ < maxScroll) {
    // The gap is added because GoToPage leaves one gap above the page; without it a page just gone
    // to would count as the one before.
    row = size_t(std::upper_bound(rowTops_.begin(), rowTops_.end(), scrollY_ + kGap) -
                 rowTops_.begin());
    if (row > 0) --row;
  }
  return int32_t(row) * (twoPages_ ? 2 : 1);
}

// The top is given in units at 100 % and a negative one counts as 0. An index out of range is
// clamped, which NextPage, PriorPage and the page number box rely on at both ends. Sideways the
// view moves only if part of the page lies outside.
void ReportPreviewView::GoToPage(int32_t index, int32_t top) {
  if (PageCount() == 0) return;
  index = std::clamp(index, 0, PageCount() - 1);
  const Rect r = PageRect(index);
  scrollY_ = r.Top - kGap + int(std::lround(std::max(0, top) * zoom_));
  if (r.Left < scrollX_ || r.Left + r.Width > scrollX_ + viewportWidth_) scrollX_ = r.Left - kGap;
  ClampScroll();
  Changed();
}

void ReportPreviewView::NextPage() {
  const int32_t current = CurrentPage();
  // With two pages this reaches the left page of the next row: from page index 4 to 6.
  GoToPage(current + (twoPages_ ? 2 - current % 2 : 1));
}

void ReportPreviewView::PriorPage() {
  const int32_t current = CurrentPage();
  // From inside a page, its own top comes first.
  if (scrollY_ > PageRect(current).Top - kGap) return GoToPage(current);
  GoToPage(current - (twoPages_ ? 2 : 1));
}

void ReportPreviewView::FirstPage() {
  GoToPage(0);
}

void ReportPreviewView::LastPage() {
  GoToPage(PageCount() - 1);
}

bool ReportPreviewView::UserKey(Key key) {
  switch (key) {
    case Key::PageDown:
      NextPage();
      return true;
    case Key::PageUp:
      PriorPage();
      return true;
    case Key::Home:
      FirstPage();
      return true;
    case Key::End:
      LastPage();
      return true;
    case Key::Up:
      ScrollTo(scrollX_, scrollY_ - kArrowStep);
      return true;
    case Key::Down:
      ScrollTo(scrollX_, scrollY_ + kArrowStep);
      return true;
    case Key::Left:
    case Key::Right: {
      const bool right = key == Key::Right;
      // The arrows scroll sideways only when there is something to scroll; when the width fits
      // they turn the pages.
      if (extentWidth_ > viewportWidth_)
        ScrollTo(scrollX_ + (right ? kArrowStep : -kArrowStep), scrollY_);
      else if (right)
        NextPage();
      else
        PriorPage();
      return true;
    }
    case Key::ZoomIn:
      ZoomIn();
      return true;
    case Key::ZoomOut:
      ZoomOut();
      return true;
    case Key::Zoom100:
      SetZoom(1);
      return true;
    case Key::Find:
      ShowFindBar(true);
      return true;
    case Key::FindNext:
      return FindNext();
    case Key::FindPrior:
      return FindPrior();
    case Key::Escape:
      // False tells the canvas that the key was not used, so a surrounding window can still act on
      // Escape.
      if (!FindBarVisible()) return false;
      ShowFindBar(false);
      return true;
  }
  return false;
}

void ReportPreviewView::UserWheel(int steps, bool ctrl) {
  if (!ctrl) return ScrollTo(scrollX_, scrollY_ + steps * kWheelStep);
  // Negative steps are the wheel turned away from the user and zoom in, one zoom step per notch.
  for (int i = 0; i < std::abs(steps); ++i) steps < 0 ? ZoomIn() : ZoomOut();
}

String ReportPreviewView::StatusText() const {
  if (PageCount() == 0) return String();
  // The zoom has its own label at the bar's end.
  return core::U16("Page " + std::to_string(CurrentPage() + 1) + " of " +
                   std::to_string(PageCount()));
}

void ReportPreviewView::SetStatusMessage(const String& text) {
  statusMessage_ = text;
  // Only the widgets are updated; a message changes neither the layout nor the set of pages to
  // draw.
  if (NativeWidget(*this)) ui_->W->Sync();
}

// ---- drawing on demand ----

std::vector<int32_t> ReportPreviewView::PendingPages() const {
  std::vector<int32_t> pending;
  std::vector<int32_t> pages = VisiblePages();
  if (!pages.empty() && pages.back() + 1 < PageCount()) pages.push_back(pages.back() + 1);
  for (int32_t i : pages)
    if (!cache_.count(i)) pending.push_back(i);
  return pending;
}

// Draws one page and returns true if it did, also when the page came out blank. False means that
// nothing is pending and lets the timer rest.
bool ReportPreviewView::DrawPendingPage() {
  if (!source_) return false;
  const std::vector<int32_t> pending = PendingPages();
  if (pending.empty()) return false;
  const int32_t index = pending.front();
  imaging::Bitmap image;
  try {
    image = source_->DrawPage(index, zoom_, false);
  } catch (const std::exception&) {
    // A page that cannot be drawn stays blank rather than being asked for again.
  }
  ++drawCount_;
  const Rect r = PageRect(index);
  // An empty bitmap or one of another size is put on a bitmap of exactly the page's rectangle. The
  // entry is stored even after a failure, otherwise PendingPages would return the same page on
  // every timer turn.
  if (image.Empty() || image.Width() != r.Width || image.Height() != r.Height) {
    imaging::Bitmap sized(r.Width, r.Height);
    if (!image.Empty()) sized.Draw(0, 0, image);
    image = std::move(sized);
  }
  // The page was pending and so not in the cache, which means its index enters the list only once.
  lru_.push_front(index);
  cache_[index] = {std::move(image), lru_.begin()};
  // Drop the least recently drawn pages past the limit, never a page being shown.
  const size_t limit = std::max(cacheLimit_, VisiblePages().size() + 1);
  const std::vector<int32_t> visible = VisiblePages();
  // Walks from the oldest entry to the newest. erase returns the entry after the removed one, and
  // the decrement at the top of the loop then reaches the next newer page.
  for (auto it = lru_.end(); cache_.size() > limit && it != lru_.begin();) {
    --it;
    if (std::find(visible.begin(), visible.end(), *it) != visible.end() || *it == index) continue;
    cache_.erase(*it);
    it = lru_.erase(it);
  }
  return true;
}

bool ReportPreviewView::PageDrawn(int32_t index) const {
  return cache_.count(index) != 0;
}

void ReportPreviewView::ResetCache() {
  cache_.clear();
  lru_.clear();
}

// The reference stays valid until the thumbnails are cleared or this page's one is erased. A
// failed page is stored as an empty image, so later paints do not ask for it again; the panel then
// shows white paper.
const imaging::Bitmap& ReportPreviewView::Thumbnail(int32_t index) {
  static const imaging::Bitmap kNone;
  if (!source_ || index < 0 || index >= PageCount()) return kNone;
  auto it = thumbnails_.find(index);
  if (it != thumbnails_.end()) return it->second;
  imaging::Bitmap image;
  try {
    image = source_->DrawPage(index, kThumbnailScale, true);
  } catch (const std::exception&) {
    // Left blank.
  }
  ++drawCount_;
  return thumbnails_[index] = std::move(image);
}

// ---- find ----

void ReportPreviewView::FindOnPage(int32_t index, const String& text, std::vector<Rect>& hits) {
  hits.clear();
  const QString wanted = ToQString(text);
  for (const PreviewPageText& t : source_->PageTexts(index))
    if (ToQString(t.Text).contains(wanted, Qt::CaseInsensitive)) hits.push_back(t.Bounds);
  std::stable_sort(hits.begin(), hits.end(), [](const Rect& a, const Rect& b) {
    return a.Top != b.Top ? a.Top < b.Top : a.Left < b.Left;
  });
}

bool ReportPreviewView::Find(const String& text, bool backward) {
  if (!source_ || text.empty() || PageCount() == 0) return false;
  // A new text starts afresh from the page in view. The same text goes on from the last hit, which
  // is how repeated searches walk through the report.
  if (text != findText_) {
    findText_ = text;
    hitPage_ = -1;
    hitIndex_ = -1;
  }
  if (NativeWidget(*this) && FromQString(ui_->W->FindEdit->text()) != text)
    ui_->W->FindEdit->setText(ToQString(text));
  const int32_t count = PageCount();
  const int32_t start = hitPage_ >= 0 ? hitPage_ : CurrentPage();
  std::vector<Rect> hits;
  // One step more than there are pages, so the search comes back to its starting page. With a
  // single hit in the report, step 0 looks past it, and the last step finds it again instead of
  // reporting a failure.
  for (int32_t step = 0; step <= count; ++step) {
    // The second remainder makes a negative one positive: backward from page 0 of 5, step 1 gives
    // -1, then 4, the last page.
    const int32_t page = ((backward ? start - step : start + step) % count + count) % count;
    FindOnPage(page, text, hits);
    if (hits.empty()) continue;
    // On the page of the current hit the search goes on from it; elsewhere, and back on
    // that page after going round, it starts at the page's first (or last) text.
    int at = backward ? int(hits.size()) - 1 : 0;
    if (step == 0 && page == hitPage_) at = backward ? hitIndex_ - 1 : hitIndex_ + 1;
    // The current hit was the last one on its page in this direction, so the search moves to the
    // next page.
    if (at < 0 || at >= int(hits.size())) continue;
    hitPage_ = page;
    hitIndex_ = at;
    hitRect_ = hits[size_t(at)];
    // The hit near the top of the page area, with a little room above it.
    GoToPage(page, std::max(0, hitRect_.Top - int(40 / zoom_)));
    const Rect r = PageRect(page);
    // GoToPage looks at the page's edges only; at a high zoom the hit itself may still lie outside
    // to the left or right, so its own edges are checked in scrolled pixels.
    const int left = r.Left + int(std::lround(hitRect_.Left * zoom_));
    const int right = left + int(std::lround(hitRect_.Width * zoom_));
    if (left < scrollX_ || right > scrollX_ + viewportWidth_) ScrollTo(left - kGap, scrollY_);
    Changed();
    return true;
  }
  hitPage_ = -1;
  hitIndex_ = -1;
  Changed();
  return false;
}

void ReportPreviewView::ShowFindBar(bool show) {
  if (!NativeWidget(*this)) return;
  ui_->W->FindBar->setVisible(show);
  if (show) {
    ui_->W->FindEdit->setFocus();
    ui_->W->FindEdit->selectAll();
  } else {
    // Closing the bar takes the hit's frame off the page. The next search then starts from the
    // page in view, and the keys go back to the canvas.
    hitPage_ = -1;
    ui_->W->Canvas->setFocus();
    Changed();
  }
}

bool ReportPreviewView::FindBarVisible() const {
  // isHidden looks at the bar's own state, while isVisible would also be false whenever the window
  // around it is not shown.
  return NativeWidget(*this) && !ui_->W->FindBar->isHidden();
}

// ---- side panels ----

void ReportPreviewView::SetOutlineVisible(bool visible) {
  outlineVisible_ = visible;
  if (NativeWidget(*this)) ui_->W->SyncSide();
}

void ReportPreviewView::SetOutlineWidth(int width) {
  outlineWidth_ = std::max(0, width);
  if (NativeWidget(*this)) ui_->W->SyncSide();
}

// Follows the indices level by level. A path that no longer fits the outline is ignored, and an
// empty one leads nowhere.
void ReportPreviewView::ClickOutline(const std::vector<int>& path) {
  const std::vector<PreviewOutlineItem>* items = &outline_;
  const PreviewOutlineItem* item = nullptr;
  for (int i : path) {
    if (i < 0 || size_t(i) >= items->size()) return;
    item = &(*items)[size_t(i)];
    items = &item->Children;
  }
  if (item) GoToPage(item->Page, item->Top);
}

void ReportPreviewView::SetThumbnailsVisible(bool visible) {
  thumbnailsVisible_ = visible;
  if (NativeWidget(*this)) ui_->W->SyncSide();
}

// ---- the mouse ----

Rect ReportPreviewView::PageAreaBounds() const {
  if (!NativeWidget(*this) || !ui_->W->Canvas) return {0, 0, viewportWidth_, viewportHeight_};
  QWidget* canvas = ui_->W->Canvas;
  const QPoint at = canvas->mapTo(ui_->W, QPoint(0, 0));
  return {at.x(), at.y(), canvas->width(), canvas->height()};
}

bool ReportPreviewView::UserPageWheel(int x, int y, int32_t delta) {
  if (!source_ || delta == 0 || PageAt(x, y) < 0) return false;
  UserMouse(PreviewMouseKind::Wheel, x, y, MouseButton::Left, false, false, false, delta);
  // UserMouse returns nothing, so the source's answer is picked up from lastHandled_, which
  // UserMouse resets at its start.
  return lastHandled_;
}

void ReportPreviewView::UserMouse(PreviewMouseKind kind, int x, int y, MouseButton button,
                                  bool shift, bool ctrl, bool leftDown, int32_t delta) {
  lastHandled_ = false;
  if (!source_) return;
  const int32_t page = PageAt(x, y);
  // Moving straight from one page to another counts as leaving the first, so its hint, hand cursor
  // and message go before the event for the new page is sent.
  if (page != mousePage_ && mousePage_ >= 0) UserMouseLeave();
  if (page < 0) return;
  mousePage_ = page;
  const Rect r = PageRect(page);
  PreviewMouseEvent e;
  e.Kind = kind;
  e.Page = page;
  e.X = x;
  e.Y = y;
  // X and Y stay in canvas pixels, and the offset is the page's corner in the same pixels. (X -
  // OffsetX) / Scale gives the point on the page: 300 with offset 100 at scale 2 is 100.
  e.OffsetX = r.Left - scrollX_;
  e.OffsetY = r.Top - scrollY_;
  e.Scale = zoom_;
  e.Button = button;
  e.Shift = shift;
  e.Ctrl = ctrl;
  e.LeftDown = leftDown;
  e.Delta = delta;
  const PreviewMouseResult result = source_->Mouse(e);
  lastHandled_ = result.Handled;
  handCursor_ = result.HandCursor;
  // An empty status text leaves the last message standing until the mouse leaves the page, while
  // an empty hint removes the hint at once. A hint with the same text is not shown again, so it
  // does not follow each move.
  if (!result.StatusText.empty()) SetStatusMessage(result.StatusText);
  if (result.Hint.empty() && !hint_.empty())
    HideHint();
  else if (!result.Hint.empty() && result.Hint != hint_)
    ShowHint(result.Hint, x, y);
}

void ReportPreviewView::UserMouseLeave() {
  if (mousePage_ < 0) return;
  // Cleared before the source is called, so a second call from inside MouseLeave returns at once.
  mousePage_ = -1;
  handCursor_ = false;
  if (source_) source_->MouseLeave();
  HideHint();
  if (!statusMessage_.empty()) SetStatusMessage(String());
}

void ReportPreviewView::ShowHint(const String& text, int x, int y) {
  // The text is remembered even if no tooltip can be shown, since UserMouse compares the next hint
  // with it.
  hint_ = text;
  if (!NativeWidget(*this) || text.empty()) return;
  QWidget* canvas = ui_->W->Canvas;
  if (canvas->isVisible())
    QToolTip::showText(canvas->mapToGlobal(QPoint(x, y + 16)), ToQString(text), canvas);
}

void ReportPreviewView::HideHint() {
  hint_.clear();
  if (NativeWidget(*this)) QToolTip::hideText();
}

PopupMenu& ReportPreviewView::ContextMenu() {
  // The menu is built anew on each call, because the handlers may have been set or removed since.
  // A reference from an earlier call is invalid after this.
  contextMenu_ = std::make_unique<PopupMenu>();
  const std::pair<const char16_t*, std::function<void()>*> commands[] = {
      {u"Print...", &OnPrint}, {u"Export...", &OnExport}, {u"Save As...", &OnSaveAs}};
  for (const auto& [caption, run] : commands)
    if (std::function<void()>* fn = run; *fn) contextMenu_->AddItem(caption, [fn] { (*fn)(); });
  if (contextMenu_->Count() > 0) contextMenu_->AddSeparator();
  contextMenu_->AddItem(u"Go to Page...", [this] { GoToPageDialog(); });
  return *contextMenu_;
}

void ReportPreviewView::GoToPageDialog() {
  String text = core::U16(std::to_string(CurrentPage() + 1));
  if (!InputQuery(u"Go to Page", u"Page number:", text)) return;
  bool ok = false;
  // Spaces around the number are allowed. Other text is ignored, and a number out of range is
  // clamped by GoToPage.
  const int n = ToQString(text).trimmed().toInt(&ok);
  if (ok) GoToPage(n - 1);
}

}  // namespace qv::platform::ui
