// The PDF viewer view over Qt widgets: two scrolled areas painted from the source's bitmap
// with the marks over it, the find panel, the progress row with Cancel, the navigation
// pane's tabs, the context menus and the scroll animation.
#include "platform/ui/views/pdf_viewer_view.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>

#include "platform/ui/popup_menu.h"
#include "platform/ui/qt_bridge.h"

namespace qv::platform::ui {

namespace pdf_viewer_view_detail {

// Render splits this 0xRRGGBB value into channels to fill a new bitmap, and paintEvent uses it
// whole when there is no bitmap, so both cases show the same colour.
constexpr uint32_t kAreaBackground = 0xABABAB;
// With the interval below, an animated scroll takes 8 ticks of 15 ms, about 120 ms in all.
constexpr int kAnimationSteps = 8;
constexpr int kAnimationInterval = 15;

// Milliseconds since the first call, not a time of day. The clock is elapsed time, so a change of
// the system time does not upset the event pump's spacing in ShowProgress.
int64_t MonotonicMs() {
  static QElapsedTimer clock = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  return clock.elapsed();
}

}  // namespace pdf_viewer_view_detail

// A scrolled area: the viewport paints the view's rendering of it; scroll bars and input
// go to the view.
class PdfViewerAreaWidget : public QAbstractScrollArea {
 public:
  PdfViewerAreaWidget(PdfViewerView* owner, PdfViewerArea area) : owner_(owner), area_(area) {
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, Qt sends move events only while a button is held, and the cursor shape
    // could not follow the pointer over the content.
    viewport()->setMouseTracking(true);
    // Qt then skips erasing the viewport before a paint, which avoids flicker but leaves
    // paintEvent to cover the whole of it.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int) { Scrolled(); });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int) { Scrolled(); });
  }
  // The view calls this, through the outer widget, when it is destroyed. The handlers test owner_
  // first, so late events on a widget that outlives its view do not reach the dead view.
  void Detach() { owner_ = nullptr; }
  // Sets the scroll bars from the source without echoing the change back.
  void Sync(core::Point extent, core::Point position, int step, core::Size client) {
    // Changing a range or value emits valueChanged, which runs Scrolled. If a bar stands at 700
    // and its range shrinks to 0..400, Qt clamps it to 400 and signals; without this flag that
    // intermediate value would be written to the source as if the user had scrolled.
    syncing_ = true;
    // The ranges go before the values because a scroll bar clamps its value to the current range:
    // position 900 set under an old range of 0..500 would end at 500.
    horizontalScrollBar()->setRange(0, extent.X);
    verticalScrollBar()->setRange(0, extent.Y);
    horizontalScrollBar()->setPageStep(std::max(1, client.Width));
    verticalScrollBar()->setPageStep(std::max(1, client.Height));
    horizontalScrollBar()->setSingleStep(step);
    verticalScrollBar()->setSingleStep(step);
    horizontalScrollBar()->setValue(position.X);
    verticalScrollBar()->setValue(position.Y);
    syncing_ = false;
    viewport()->update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(viewport());
    if (!owner_) return;
    const imaging::Bitmap image = owner_->Render(area_);
    // Render gives an empty bitmap while the area's recorded client size is zero in either
    // direction. The viewport is not erased by Qt, so the background is filled here.
    if (image.Empty()) {
      p.fillRect(viewport()->rect(), RgbColor(pdf_viewer_view_detail::kAreaBackground));
      return;
    }
    // This QImage wraps the bitmap's pixels without copying them, so the bitmap has to stay alive
    // until the drawing is done. Stride is passed because rows may be longer than the width needs.
    p.drawImage(
        0, 0,
        QImage(image.Bits(), image.Width(), image.Height(), image.Stride(), QImage::Format_ARGB32));
  }
  void resizeEvent(QResizeEvent* e) override {
    QAbstractScrollArea::resizeEvent(e);
    // The viewport's size counts, not the widget's: it excludes the scroll bars, so a bar that
    // appears or goes also arrives here as a resize.
    if (owner_) owner_->SetAreaClientSize(area_, viewport()->width(), viewport()->height());
  }
  // Left empty on purpose: the bars' valueChanged signals already lead to Scrolled, which stores
  // the position and repaints, and the content is drawn afresh from the source instead of being
  // shifted.
  void scrollContentsBy(int, int) override {}
  void mousePressEvent(QMouseEvent* e) override { Mouse(e, PdfViewerMouseKind::Down); }
  void mouseMoveEvent(QMouseEvent* e) override { Mouse(e, PdfViewerMouseKind::Move); }
  void mouseReleaseEvent(QMouseEvent* e) override { Mouse(e, PdfViewerMouseKind::Up); }
  void mouseDoubleClickEvent(QMouseEvent* e) override { Mouse(e, PdfViewerMouseKind::DoubleClick); }
  void contextMenuEvent(QContextMenuEvent* e) override {
    if (!owner_) return;
    // Enabled states and the Hand Tool tick are computed just before the menu opens, since nothing
    // refreshes them when the source's state changes.
    owner_->UpdateMenus();
    PopupMenu& menu =
        area_ == PdfViewerArea::Pages ? owner_->PagesMenu() : owner_->ThumbnailsMenu();
    menu.Popup(e->globalPos().x(), e->globalPos().y());
  }
  void wheelEvent(QWheelEvent* e) override {
    if (!owner_) return;
    // Qt reports 120 units for one notch of an ordinary wheel, positive when rolled away from the
    // user. A delta of -240 gives -2 here and is passed on as +2, so positive steps mean down the
    // document.
    const int steps = e->angleDelta().y() / 120;
    if (!steps) return;
    const QPoint p = e->position().toPoint();
    owner_->UserWheel(area_, -steps, e->modifiers() & Qt::ControlModifier, p.x(), p.y());
  }
  void keyPressEvent(QKeyEvent* e) override {
    if (!owner_) return;
    using S = PdfViewerView::Shortcut;
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    if (ctrl && e->key() == Qt::Key_F) return owner_->UserShortcut(S::Find);
    if (ctrl && e->key() == Qt::Key_C) return owner_->UserShortcut(S::Copy);
    if (ctrl && e->key() == Qt::Key_A) return owner_->UserShortcut(S::SelectAll);
    // On many keyboards plus is Shift with the equals key, so accepting Key_Equal lets Ctrl and
    // that key zoom in without Shift.
    if (ctrl && (e->key() == Qt::Key_Plus || e->key() == Qt::Key_Equal))
      return owner_->UserShortcut(S::ZoomIn);
    if (ctrl && e->key() == Qt::Key_Minus) return owner_->UserShortcut(S::ZoomOut);
    static const std::pair<int, PdfViewerKey> kKeys[] = {
        {Qt::Key_PageUp, PdfViewerKey::PageUp}, {Qt::Key_PageDown, PdfViewerKey::PageDown},
        {Qt::Key_Home, PdfViewerKey::Home},     {Qt::Key_End, PdfViewerKey::End},
        {Qt::Key_Left, PdfViewerKey::Left},     {Qt::Key_Right, PdfViewerKey::Right},
        {Qt::Key_Up, PdfViewerKey::Up},         {Qt::Key_Down, PdfViewerKey::Down},
        {Qt::Key_Escape, PdfViewerKey::Escape}};
    for (const auto& [qt, key] : kKeys)
      if (e->key() == qt) {
        // False means the view had no use for the key, such as Escape with the find panel closed.
        // The base class then gets it, so an unused Escape can go on to the parent widget, for
        // example to close a dialog.
        if (!owner_->UserKey(area_, key, shift)) QAbstractScrollArea::keyPressEvent(e);
        return;
      }
    QAbstractScrollArea::keyPressEvent(e);
  }

 private:
  void Mouse(QMouseEvent* e, PdfViewerMouseKind kind) {
    if (!owner_) return;
    const QPoint p = e->position().toPoint();
    if (kind == PdfViewerMouseKind::Down) setFocus();
    // Positions are passed in viewport pixels; UserMouse adds the scroll position. The call also
    // refreshes the view's cursor, so the shape is set after it.
    owner_->UserMouse(area_, kind, p.x(), p.y(), MouseButtonOfQt(e->button()),
                      e->modifiers() & Qt::ShiftModifier, e->modifiers() & Qt::ControlModifier);
    // Indexed by the numeric value of the view's cursor, so the order and number of shapes must
    // match that enumeration.
    static const Qt::CursorShape kShapes[] = {Qt::ArrowCursor, Qt::PointingHandCursor,
                                              Qt::IBeamCursor, Qt::OpenHandCursor};
    viewport()->setCursor(kShapes[static_cast<int>(owner_->Cursor())]);
  }
  // The path from a user's scroll to the source: the position is stored there, not in this widget,
  // and the repaint reads it back through Render. Changes made by Sync are stopped by syncing_.
  void Scrolled() {
    if (syncing_ || !owner_ || !owner_->source_) return;
    owner_->source_->SetScrollPosition(
        area_, {horizontalScrollBar()->value(), verticalScrollBar()->value()});
    viewport()->update();
  }

  PdfViewerView* owner_;
  PdfViewerArea area_;
  bool syncing_ = false;
};

class PdfViewerViewWidget : public QWidget {
 public:
  // Builds the whole tree of child widgets and wires it to the view. The layouts and parents own
  // the children, so the pointers kept below are plain references that live as long as this
  // widget. The find panel and progress row start hidden, and the pages area takes the spare
  // height through its stretch of 1.
  explicit PdfViewerViewWidget(PdfViewerView* owner) {
    auto* top = new QHBoxLayout(this);
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);
    navigation = new QTabWidget(this);
    navigation->setMinimumWidth(120);
    navigation->resize(240, 400);
    thumbnails = new PdfViewerAreaWidget(owner, PdfViewerArea::Thumbnails);
    navigation->addTab(thumbnails, QStringLiteral("Pages"));
    bookmarks = new QTreeWidget;
    bookmarks->header()->hide();
    navigation->addTab(bookmarks, QStringLiteral("Bookmarks"));
    auto* attachmentPage = new QWidget;
    auto* attachmentLayout = new QVBoxLayout(attachmentPage);
    attachments = new QListWidget;
    attachmentLayout->addWidget(attachments);
    auto* attachmentButtons = new QHBoxLayout;
    openAttachment = new QPushButton(QStringLiteral("Open"));
    saveAttachment = new QPushButton(QStringLiteral("Save..."));
    attachmentButtons->addWidget(openAttachment);
    attachmentButtons->addWidget(saveAttachment);
    attachmentLayout->addLayout(attachmentButtons);
    navigation->addTab(attachmentPage, QStringLiteral("Attachments"));
    navigation->setMaximumWidth(360);
    top->addWidget(navigation);

    auto* right = new QVBoxLayout;
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(0);
    findPanel = new QWidget;
    auto* find = new QHBoxLayout(findPanel);
    find->setContentsMargins(4, 2, 4, 2);
    findEdit = new QLineEdit;
    findEdit->setPlaceholderText(QStringLiteral("Find"));
    findPrevious = new QPushButton(QStringLiteral("Previous"));
    findNext = new QPushButton(QStringLiteral("Next"));
    caseSensitive = new QCheckBox(QStringLiteral("Match case"));
    wholeWords = new QCheckBox(QStringLiteral("Whole words"));
    highlightAll = new QCheckBox(QStringLiteral("Highlight all"));
    findStatus = new QLabel;
    findClose = new QPushButton(QStringLiteral("Close"));
    for (QWidget* w :
         std::initializer_list<QWidget*>{findEdit, findPrevious, findNext, caseSensitive,
                                         wholeWords, highlightAll, findStatus, findClose})
      find->addWidget(w);
    findPanel->hide();
    right->addWidget(findPanel);
    pages = new PdfViewerAreaWidget(owner, PdfViewerArea::Pages);
    right->addWidget(pages, 1);
    progressRow = new QWidget;
    auto* progressLayout = new QHBoxLayout(progressRow);
    progressLayout->setContentsMargins(4, 2, 4, 2);
    progress = new QProgressBar;
    progress->setRange(0, 100);
    cancel = new QPushButton(QStringLiteral("Cancel"));
    progressLayout->addWidget(progress, 1);
    progressLayout->addWidget(cancel);
    progressRow->hide();
    right->addWidget(progressRow);
    top->addLayout(right, 1);

    connect(findNext, &QPushButton::clicked, this, [owner] { owner->FindNext(); });
    connect(findPrevious, &QPushButton::clicked, this, [owner] { owner->FindPrevious(); });
    connect(findEdit, &QLineEdit::returnPressed, this, [owner] { owner->FindNext(); });
    connect(findClose, &QPushButton::clicked, this, [owner] { owner->HideFindPanel(); });
    connect(cancel, &QPushButton::clicked, this, [owner] { owner->UserCancel(); });
    // The path of child indexes is what identifies a bookmark to the source; it works because
    // AddOutlineItems adds the tree items in the outline's own order.
    connect(bookmarks, &QTreeWidget::itemClicked, this,
            [owner](QTreeWidgetItem* item, int) { owner->ClickOutline(OutlinePath(item)); });
    bookmarks->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(bookmarks, &QTreeWidget::customContextMenuRequested, this,
            [this, owner](const QPoint& at) {
              QTreeWidgetItem* item = bookmarks->itemAt(at);
              if (!item) return;
              // The path is stored before the menu opens because the menu's actions take no
              // argument and read it from the view when chosen. A click on empty space has no item
              // and opens nothing.
              owner->menuOutlinePath_ = OutlinePath(item);
              const QPoint global = bookmarks->viewport()->mapToGlobal(at);
              owner->BookmarksMenu().Popup(global.x(), global.y());
            });
    // The row is used as the index into the view's attachments_, which filled this list in the
    // same order. With nothing selected currentRow is -1, which the view rejects.
    connect(openAttachment, &QPushButton::clicked, this,
            [this, owner] { owner->OpenAttachment(attachments->currentRow()); });
    connect(saveAttachment, &QPushButton::clicked, this,
            [this, owner] { owner->SaveAttachment(attachments->currentRow()); });
    connect(attachments, &QListWidget::itemDoubleClicked, this,
            [this, owner](QListWidgetItem*) { owner->OpenAttachment(attachments->currentRow()); });
    animation = new QTimer(this);
    animation->setInterval(pdf_viewer_view_detail::kAnimationInterval);
    connect(animation, &QTimer::timeout, this, [owner] { owner->AnimationTick(); });
  }
  // An item's path of child indexes from the top.
  static std::vector<int> OutlinePath(QTreeWidgetItem* item) {
    // Walks from the item up to the top and inserts each index at the front, so the result reads
    // from the root down. The second child of the third top-level item gives first {1}, then {2,
    // 1}.
    std::vector<int> path;
    for (QTreeWidgetItem* i = item; i; i = i->parent())
      path.insert(path.begin(), i->parent() ? i->parent()->indexOfChild(i)
                                            : i->treeWidget()->indexOfTopLevelItem(i));
    return path;
  }
  void Detach() {
    pages->Detach();
    thumbnails->Detach();
    animation->stop();
  }
  PdfViewerAreaWidget* Area(PdfViewerArea area) const {
    return area == PdfViewerArea::Pages ? pages : thumbnails;
  }

  QTabWidget* navigation;
  PdfViewerAreaWidget* thumbnails;
  PdfViewerAreaWidget* pages;
  QTreeWidget* bookmarks;
  QListWidget* attachments;
  QPushButton *openAttachment, *saveAttachment;
  QWidget* findPanel;
  QLineEdit* findEdit;
  QPushButton *findPrevious, *findNext, *findClose;
  QCheckBox *caseSensitive, *wholeWords, *highlightAll;
  QLabel* findStatus;
  QWidget* progressRow;
  QProgressBar* progress;
  QPushButton* cancel;
  QTimer* animation;
};

// While work runs on the UI thread and lets events through for its progress bar, user
// input reaches only the progress row (its Cancel): a click, key, shortcut or window close
// elsewhere in the application is dropped, so nothing closes or changes the document
// under the work. Outside the anonymous namespace: the view's Ui record holds one.
class PdfViewerBusyInputGate : public QObject {
 public:
  // A filter on the application object sees events for objects throughout the application before
  // they are delivered. Qt removes it when this object is destroyed, so the gate's lifetime is the
  // time during which input is held back.
  explicit PdfViewerBusyInputGate(QWidget* open) : open_(open) { qApp->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      // Shortcuts are dropped whichever object they are meant for, the progress row included,
      // before the widget test below is reached.
      case QEvent::Shortcut:
        return true;
      case QEvent::ShortcutOverride:
        // Taken as the widget's own key, which then does not reach it.
        event->accept();
        return true;
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::Wheel:
      case QEvent::Close:
        break;
      // Paints, timers, layout and other events pass, so the progress bar can repaint while input
      // is blocked.
      default:
        return false;
    }
    // Events reach widgets through their windows; only the widgets' own are judged.
    auto* widget = qobject_cast<QWidget*>(watched);
    // Window objects are not widgets and must pass, or the Cancel button would not get its clicks
    // either. The pointer becomes null if the progress row is destroyed, and these events then
    // pass instead of being blocked for good.
    if (!widget || !open_ || widget == open_ || open_->isAncestorOf(widget)) return false;
    // Ignoring matters for Close: it tells Qt that the window refused to close, while returning
    // true keeps the event from its target.
    event->ignore();
    return true;
  }

 private:
  QPointer<QWidget> open_;
};

struct PdfViewerView::Ui {
  PdfViewerViewWidget* widget = nullptr;
  std::unique_ptr<PdfViewerBusyInputGate> gate;
};

PdfViewerView::PdfViewerView() : Widget(nullptr), ui_(std::make_unique<Ui>()) {
  ui_->widget = new PdfViewerViewWidget(this);
  SetNative(ui_->widget);
  BuildMenus();
}

// The native widget may already be gone, for instance deleted with its Qt parent, so it is looked
// up instead of taken from ui_. If it still exists it is cut loose and its timer stopped.
PdfViewerView::~PdfViewerView() {
  if (QWidget* w = NativeWidget(*this)) static_cast<PdfViewerViewWidget*>(w)->Detach();
}

// Takes a null source to show nothing. The animation is stopped before the pointer changes so that
// the old source hears that its scroll was interrupted; it must therefore still be alive if one is
// running. The new source then gets the known client sizes before its extents are read, and the
// navigation pane is refilled.
void PdfViewerView::SetSource(PdfViewerSource* source) {
  StopScrollAnimation(false);
  source_ = source;
  for (PdfViewerArea area : {PdfViewerArea::Pages, PdfViewerArea::Thumbnails}) {
    const core::Size size = clientSize_[AreaIndex(area)];
    // An area that has not been laid out yet has no size; the source gets it later from
    // SetAreaClientSize.
    if (source_ && size.Width > 0 && size.Height > 0) source_->SetClientSize(area, size);
    SyncArea(area);
  }
  NavigationChanged();
}

void PdfViewerView::Invalidate(PdfViewerArea area) {
  SyncArea(area);
}

// Brings an area's scroll bars in line with the source and requests a repaint, which later calls
// Render. The source holds the true position, so methods here that let it change something end
// with this call.
void PdfViewerView::SyncArea(PdfViewerArea area) {
  if (NativeWidget(*this) == nullptr) return;
  PdfViewerAreaWidget* w = ui_->widget->Area(area);
  if (!source_) {
    w->Sync({0, 0}, {0, 0}, 30, clientSize_[AreaIndex(area)]);
    return;
  }
  w->Sync(ScrollExtent(area), source_->ScrollPosition(area), source_->ScrollStep(area),
          clientSize_[AreaIndex(area)]);
}

void PdfViewerView::SetAreaClientSize(PdfViewerArea area, int width, int height) {
  core::Size& size = clientSize_[AreaIndex(area)];
  // Also ends a loop: syncing can show or hide a scroll bar, which resizes the viewport and comes
  // back here. Once the size settles, the call stops at this line.
  if (size.Width == width && size.Height == height) return;
  size = {std::max(0, width), std::max(0, height)};
  if (source_ && size.Width > 0 && size.Height > 0) source_->SetClientSize(area, size);
  SyncArea(area);
}

core::Size PdfViewerView::AreaClientSize(PdfViewerArea area) const {
  return clientSize_[AreaIndex(area)];
}

// The largest scroll position, not the content's size: content 1000 high in a client of 600 gives
// 400. Content that fits gives 0, so there is nothing to scroll.
core::Point PdfViewerView::ScrollExtent(PdfViewerArea area) const {
  if (!source_) return {0, 0};
  const core::Size content = source_->ContentSize(area);
  const core::Size client = clientSize_[AreaIndex(area)];
  return {std::max(0, content.Width - client.Width), std::max(0, content.Height - client.Height)};
}

core::Point PdfViewerView::ScrollPosition(PdfViewerArea area) const {
  return source_ ? source_->ScrollPosition(area) : core::Point{0, 0};
}

imaging::Bitmap PdfViewerView::Render(PdfViewerArea area) {
  using namespace pdf_viewer_view_detail;
  const core::Size client = clientSize_[AreaIndex(area)];
  if (client.Width <= 0 || client.Height <= 0) return {};
  imaging::Bitmap image(client.Width, client.Height,
                        imaging::MakeArgb((kAreaBackground >> 16) & 0xFF,
                                          (kAreaBackground >> 8) & 0xFF, kAreaBackground & 0xFF));
  if (!source_) return image;
  source_->Paint(area, image);
  if (area != PdfViewerArea::Pages) return image;
  const std::vector<PdfViewerMark> marks = source_->Marks();
  if (marks.empty()) return image;
  // A view onto the same pixels, so the painter below draws the marks straight into the bitmap
  // that is returned.
  QImage target(image.Bits(), image.Width(), image.Height(), image.Stride(), QImage::Format_ARGB32);
  QPainter p(&target);
  for (const PdfViewerMark& m : marks) {
    const QRect r(m.Bounds.Left, m.Bounds.Top, m.Bounds.Width(), m.Bounds.Height());
    if (m.Kind == PdfViewerMarkKind::Caret) {
      // A caret may come with a width of 0 and would then be invisible, so it is drawn at least
      // one pixel wide.
      p.fillRect(QRect(r.left(), r.top(), std::max(1, r.width()), r.height()), RgbColor(m.Color));
    } else {
      // Selections show the page through them; highlights a little less so.
      p.fillRect(r, RgbColor(m.Color, m.Kind == PdfViewerMarkKind::Selection ? 96 : 128));
      p.setPen(RgbColor(m.Color));
      // With a one pixel pen drawRect covers one pixel more than the rectangle's width and height;
      // shrinking by 1 keeps the frame inside the filled area.
      p.drawRect(r.adjusted(0, 0, -1, -1));
    }
  }
  return image;
}

// ---- input ---------------------------------------------------------------------------

void PdfViewerView::UserMouse(PdfViewerArea area, PdfViewerMouseKind kind, int x, int y,
                              MouseButton button, bool shift, bool ctrl) {
  if (!source_ || busy_) return;
  // Only a press interrupts the animation, so moving the pointer over the pages does not stop a
  // scroll on its way.
  if (kind == PdfViewerMouseKind::Down && animating_) StopScrollAnimation(false);
  const core::Point scroll = source_->ScrollPosition(area);
  // From viewport to content coordinates: a click at (10, 20) with the area scrolled to (0, 300)
  // is (10, 320) for the source.
  const core::Point content{x + scroll.X, y + scroll.Y};
  if (button == MouseButton::Right && kind != PdfViewerMouseKind::Move) {
    // The right button only opens the context menu (the toolkit's context event).
    cursor_ = source_->CursorAt(area, content);
    return;
  }
  source_->Mouse(area, {kind, content, button, shift, ctrl});
  cursor_ = source_->CursorAt(area, content);
  SyncArea(area);
}

// Returns true when the key was used. Escape closes the find panel and is otherwise left to the
// caller. Other keys are offered to the source first and scroll the area if it declines, so false
// comes only from the early returns.
bool PdfViewerView::UserKey(PdfViewerArea area, PdfViewerKey key, bool shift) {
  if (!source_ || busy_) return false;
  if (key == PdfViewerKey::Escape) {
    if (!FindPanelVisible()) return false;
    HideFindPanel();
    return true;
  }
  if (animating_) StopScrollAnimation(false);
  bool used = source_->Key(area, key, shift);
  if (!used) {
    // The view scrolls by itself where the source leaves a key.
    const core::Size client = clientSize_[AreaIndex(area)];
    const int step = source_->ScrollStep(area);
    const core::Point extent = ScrollExtent(area);
    const core::Point now = source_->ScrollPosition(area);
    switch (key) {
      case PdfViewerKey::PageUp:
        ScrollBy(area, 0, -client.Height);
        break;
      case PdfViewerKey::PageDown:
        ScrollBy(area, 0, client.Height);
        break;
      case PdfViewerKey::Home:
        // Home and End move vertically only and keep the horizontal position.
        source_->SetScrollPosition(area, {now.X, 0});
        break;
      case PdfViewerKey::End:
        source_->SetScrollPosition(area, {now.X, extent.Y});
        break;
      case PdfViewerKey::Left:
        ScrollBy(area, -step, 0);
        break;
      case PdfViewerKey::Right:
        ScrollBy(area, step, 0);
        break;
      case PdfViewerKey::Up:
        ScrollBy(area, 0, -step);
        break;
      case PdfViewerKey::Down:
        ScrollBy(area, 0, step);
        break;
      case PdfViewerKey::Escape:
        break;
    }
    used = true;
  }
  SyncArea(area);
  return used;
}

// Moves by a distance within 0 and the extent: at 350 of 400, a page of 600 down stops at 400. It
// reads source_ without a test, so callers must have checked it.
void PdfViewerView::ScrollBy(PdfViewerArea area, int dx, int dy) {
  const core::Point now = source_->ScrollPosition(area);
  const core::Point extent = ScrollExtent(area);
  source_->SetScrollPosition(
      area, {std::clamp(now.X + dx, 0, extent.X), std::clamp(now.Y + dy, 0, extent.Y)});
}

void PdfViewerView::UserShortcut(Shortcut shortcut) {
  if (!source_ || busy_) return;
  switch (shortcut) {
    case Shortcut::Find:
      ShowFindPanel();
      return;
    case Shortcut::Copy:
      source_->Command(PdfViewerCommand::Copy);
      break;
    case Shortcut::SelectAll:
      source_->Command(PdfViewerCommand::SelectAll);
      break;
    case Shortcut::ZoomIn:
      source_->Command(PdfViewerCommand::ZoomIn);
      break;
    case Shortcut::ZoomOut:
      source_->Command(PdfViewerCommand::ZoomOut);
      break;
  }
  SyncArea(PdfViewerArea::Pages);
}

void PdfViewerView::UserWheel(PdfViewerArea area, int steps, bool ctrl, int x, int y) {
  if (!source_ || busy_ || steps == 0) return;
  if (animating_) StopScrollAnimation(false);
  // Ctrl zooms in the pages area only; over the thumbnails it scrolls like a plain wheel. The sign
  // is turned back so that rolling away is positive for Zoom, and the point is in viewport pixels,
  // unlike the content point given to Mouse. A scroll moves three steps a notch: with a step of
  // 30, 90 pixels.
  if (ctrl && area == PdfViewerArea::Pages)
    source_->Zoom(-steps, {x, y});
  else
    ScrollBy(area, 0, steps * 3 * source_->ScrollStep(area));
  SyncArea(area);
}

// ---- scroll animation ----------------------------------------------------------------

void PdfViewerView::AnimateScroll(core::Point target) {
  if (!source_) return;
  animationStart_ = source_->ScrollPosition(PdfViewerArea::Pages);
  animationTarget_ = target;
  animationStep_ = 0;
  animating_ = true;
  ui_->widget->animation->start();
}

void PdfViewerView::AnimationTick() {
  if (!animating_ || !source_) return;
  // The last tick does not use the curve: it ends the animation on the exact target, so rounding
  // on the way leaves no error.
  if (++animationStep_ >= pdf_viewer_view_detail::kAnimationSteps) {
    StopScrollAnimation(true);
    return;
  }
  // Eases out: quick at first, slow near the target.
  const double t = double(animationStep_) / pdf_viewer_view_detail::kAnimationSteps;
  // Over 400 pixels, tick 1 has t = 0.125 and f = 0.234, giving 93; tick 4 has f = 0.75, giving
  // 300; tick 7 gives 393. Each position is computed from the start, so truncation does not add
  // up.
  const double f = 1 - (1 - t) * (1 - t);
  source_->SetScrollPosition(
      PdfViewerArea::Pages,
      {animationStart_.X + int((animationTarget_.X - animationStart_.X) * f),
       animationStart_.Y + int((animationTarget_.Y - animationStart_.Y) * f)});
  SyncArea(PdfViewerArea::Pages);
}

// With `finished` the pages land on the target; otherwise they stay where they are. The source is
// told which it was: EndScrollAnimation gets true for an interruption.
void PdfViewerView::StopScrollAnimation(bool finished) {
  if (!animating_) return;
  // Cleared before the source is called, so a nested call from there returns at once and the end
  // is reported once.
  animating_ = false;
  ui_->widget->animation->stop();
  if (!source_) return;
  if (finished) source_->SetScrollPosition(PdfViewerArea::Pages, animationTarget_);
  source_->EndScrollAnimation(!finished);
  SyncArea(PdfViewerArea::Pages);
}

// ---- context menus -------------------------------------------------------------------

const std::vector<PdfViewerCommand>& PdfViewerView::PagesMenuCommands() {
  using C = PdfViewerCommand;
  // UpdateMenus uses a command's index here as its item index in the pages menu, which BuildMenus
  // fills from its own table. The two lists must keep the same commands in the same order, or the
  // wrong items are enabled.
  static const std::vector<C> kCommands = {
      C::Copy,   C::SelectAll, C::HandTool,   C::RotateClockwise, C::RotateCounterclockwise,
      C::ZoomIn, C::ZoomOut,   C::ActualSize, C::FitWidth,        C::FitPage,
      C::Print};
  return kCommands;
}

void PdfViewerView::BuildMenus() {
  using C = PdfViewerCommand;
  static const std::pair<C, const char16_t*> kCaptions[] = {
      {C::Copy, u"Copy"},
      {C::SelectAll, u"Select All"},
      {C::HandTool, u"Hand Tool"},
      {C::RotateClockwise, u"Rotate Clockwise"},
      {C::RotateCounterclockwise, u"Rotate Counterclockwise"},
      {C::ZoomIn, u"Zoom In"},
      {C::ZoomOut, u"Zoom Out"},
      {C::ActualSize, u"Actual Size"},
      {C::FitWidth, u"Fit Width"},
      {C::FitPage, u"Fit Page"},
      {C::Print, u"Print..."}};
  pagesMenu_ = std::make_unique<PopupMenu>();
  for (const auto& [command, caption] : kCaptions) {
    // The command is copied into the lambda under a new name, as a structured binding's name
    // cannot be captured directly before C++20.
    pagesMenu_->AddItem(caption, [this, c = command] {
      if (source_) source_->Command(c);
      SyncArea(PdfViewerArea::Pages);
    });
  }
  thumbnailsMenu_ = std::make_unique<PopupMenu>();
  thumbnailsMenu_->AddItem(u"Rotate Clockwise", [this] {
    if (source_) source_->Command(C::RotatePagesClockwise);
    SyncArea(PdfViewerArea::Thumbnails);
  });
  thumbnailsMenu_->AddItem(u"Rotate Counterclockwise", [this] {
    if (source_) source_->Command(C::RotatePagesCounterclockwise);
    SyncArea(PdfViewerArea::Thumbnails);
  });
}

void PdfViewerView::UpdateMenus() {
  const std::vector<PdfViewerCommand>& commands = PagesMenuCommands();
  for (size_t i = 0; i < commands.size(); ++i) {
    const int index = static_cast<int>(i);
    const bool enabled = source_ && source_->CommandEnabled(commands[i]);
    pagesMenu_->SetItemEnabled(index, enabled);
    if (commands[i] == PdfViewerCommand::HandTool)
      pagesMenu_->SetItemCaption(index, source_ && source_->CommandChecked(commands[i])
                                            ? u"\u2713 Hand Tool"
                                            : u"Hand Tool");
  }
  // Item 0 is the clockwise rotation and item 1 the counterclockwise one, in the order BuildMenus
  // adds them.
  for (int i = 0; i < 2; ++i)
    thumbnailsMenu_->SetItemEnabled(
        i,
        source_ && source_->CommandEnabled(i == 0 ? PdfViewerCommand::RotatePagesClockwise
                                                  : PdfViewerCommand::RotatePagesCounterclockwise));
}

// Built at its first use and then kept. Its actions read menuOutlinePath_ when chosen, so one menu
// serves whichever bookmark was clicked last.
PopupMenu& PdfViewerView::BookmarksMenu() {
  if (!bookmarksMenu_) {
    bookmarksMenu_ = std::make_unique<PopupMenu>();
    bookmarksMenu_->AddItem(u"Print Pages", [this] { PrintOutline(menuOutlinePath_, false); });
    bookmarksMenu_->AddItem(u"Print Sections", [this] { PrintOutline(menuOutlinePath_, true); });
  }
  return *bookmarksMenu_;
}

void PdfViewerView::PrintOutline(const std::vector<int>& path, bool sections) {
  if (!source_ || busy_ || path.empty()) return;
  source_->PrintOutline(path, sections);
}

PopupMenu& PdfViewerView::PagesMenu() {
  return *pagesMenu_;
}

PopupMenu& PdfViewerView::ThumbnailsMenu() {
  return *thumbnailsMenu_;
}

// ---- find panel ----------------------------------------------------------------------

void PdfViewerView::ShowFindPanel() {
  PdfViewerViewWidget* w = ui_->widget;
  w->findPanel->show();
  w->findEdit->setFocus();
  w->findEdit->selectAll();
}

void PdfViewerView::HideFindPanel() {
  // The guard makes FindPanelClosed reach the source once per closing, though Escape and the Close
  // button both lead here.
  if (!FindPanelVisible()) return;
  ui_->widget->findPanel->hide();
  findStatus_.clear();
  ui_->widget->findStatus->clear();
  if (source_) source_->FindPanelClosed();
  // The focus was likely in the hidden edit box; moving it to the pages lets scroll keys and
  // shortcuts work at once.
  ui_->widget->pages->setFocus();
  SyncArea(PdfViewerArea::Pages);
}

bool PdfViewerView::FindPanelVisible() const {
  // isHidden tells whether the panel itself was hidden, so the answer holds even while the window
  // around it is not shown; isVisible would be false then.
  return !ui_->widget->findPanel->isHidden();
}

void PdfViewerView::SetFindText(StringView text) {
  ui_->widget->findEdit->setText(ToQString(text));
}

String PdfViewerView::FindText() const {
  return FromQString(ui_->widget->findEdit->text());
}

void PdfViewerView::SetFindOptions(bool caseSensitive, bool wholeWords, bool highlightAll) {
  ui_->widget->caseSensitive->setChecked(caseSensitive);
  ui_->widget->wholeWords->setChecked(wholeWords);
  ui_->widget->highlightAll->setChecked(highlightAll);
}

PdfViewerFindRequest PdfViewerView::FindRequest(bool backward) const {
  const PdfViewerViewWidget* w = ui_->widget;
  return {FindText(), w->caseSensitive->isChecked(), w->wholeWords->isChecked(),
          w->highlightAll->isChecked(), backward};
}

namespace {
// Shared by both directions. Without a source or text nothing is searched and `status` stays as it
// was; a successful match clears it.
PdfViewerFindResult RunFind(PdfViewerView& view, PdfViewerSource* source, bool backward,
                            String& status) {
  const PdfViewerFindRequest request = view.FindRequest(backward);
  if (!source || request.Text.empty()) return PdfViewerFindResult::NotFound;
  const PdfViewerFindResult result = source->Find(request);
  status = result == PdfViewerFindResult::NotFound   ? u"No matches"
           : result == PdfViewerFindResult::Finished ? u"The end of the document"
                                                     : u"";
  return result;
}
}  // namespace

PdfViewerFindResult PdfViewerView::FindNext() {
  if (busy_) return PdfViewerFindResult::NotFound;
  const PdfViewerFindResult r = RunFind(*this, source_, false, findStatus_);
  ui_->widget->findStatus->setText(ToQString(findStatus_));
  // A search can move the source's scroll position and change its marks, so the bars and the pages
  // are brought up to date.
  SyncArea(PdfViewerArea::Pages);
  return r;
}

PdfViewerFindResult PdfViewerView::FindPrevious() {
  if (busy_) return PdfViewerFindResult::NotFound;
  const PdfViewerFindResult r = RunFind(*this, source_, true, findStatus_);
  ui_->widget->findStatus->setText(ToQString(findStatus_));
  SyncArea(PdfViewerArea::Pages);
  return r;
}

String PdfViewerView::FindStatus() const {
  return findStatus_;
}

// ---- progress ------------------------------------------------------------------------

void PdfViewerView::ShowProgress(int percent) {
  PdfViewerViewWidget* w = ui_->widget;
  w->progress->setValue(std::clamp(percent, 0, 100));
  w->progressRow->show();
  // Set before events are processed: handlers that run from there see busy_ and refuse to start
  // other work on the source.
  busy_ = true;
  if (!ui_->gate && QApplication::instance())
    ui_->gate = std::make_unique<PdfViewerBusyInputGate>(w->progressRow);
  // The work runs on this thread: the bar repaints and Cancel can be pressed between
  // its steps, while the view ignores other input.
  const int64_t now = pdf_viewer_view_detail::MonotonicMs();
  // Events are processed at most once in 50 ms, so frequent calls do not slow the work: after a
  // pump at 1000, a call at 1030 is skipped and one at 1050 pumps again.
  if (now - lastEventPump_ >= 50) {
    lastEventPump_ = now;
    if (QApplication::instance()) QApplication::processEvents();
  }
}

void PdfViewerView::HideProgress() {
  ui_->widget->progressRow->hide();
  // Destroying the gate removes its filter, so input flows again across the application.
  ui_->gate.reset();
  busy_ = false;
}

bool PdfViewerView::ProgressVisible() const {
  return !ui_->widget->progressRow->isHidden();
}

int PdfViewerView::ProgressPosition() const {
  return ui_->widget->progress->value();
}

void PdfViewerView::UserCancel() {
  if (source_ && ProgressVisible()) source_->CancelWork();
}

// ---- navigation pane -----------------------------------------------------------------

void PdfViewerView::SetNavigationPaneVisible(bool visible) {
  ui_->widget->navigation->setVisible(visible);
}

bool PdfViewerView::NavigationPaneVisible() const {
  return !ui_->widget->navigation->isHidden();
}

namespace {
// Adds items depth first; a null parent makes them top-level. Order and nesting follow the outline
// exactly, which OutlinePath relies on when it turns an item back into indexes.
void AddOutlineItems(QTreeWidget* tree, QTreeWidgetItem* parent,
                     const std::vector<PdfViewerOutlineItem>& items) {
  for (const PdfViewerOutlineItem& item : items) {
    auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
    node->setText(0, ToQString(item.Text));
    AddOutlineItems(tree, node, item.Children);
  }
}
}  // namespace

// Takes fresh copies of the source's outline and attachments, or empty ones without a source. The
// source's side has to call this when either changes, since the pane and the index checks use the
// copies.
void PdfViewerView::NavigationChanged() {
  outline_ = source_ ? source_->Outline() : std::vector<PdfViewerOutlineItem>{};
  attachments_ = source_ ? source_->Attachments() : std::vector<PdfViewerAttachmentItem>{};
  FillNavigation();
  SyncArea(PdfViewerArea::Thumbnails);
}

void PdfViewerView::FillNavigation() {
  PdfViewerViewWidget* w = ui_->widget;
  w->bookmarks->clear();
  AddOutlineItems(w->bookmarks, nullptr, outline_);
  w->attachments->clear();
  for (const PdfViewerAttachmentItem& a : attachments_) {
    QString text = ToQString(a.Name);
    // A negative size means it is not known and shows the name alone, while an empty attachment
    // shows "(0 bytes)".
    if (a.Size >= 0) text += QStringLiteral(" (%1 bytes)").arg(a.Size);
    auto* item = new QListWidgetItem(text, w->attachments);
    item->setToolTip(ToQString(a.Description));
  }
  w->openAttachment->setEnabled(!attachments_.empty());
  w->saveAttachment->setEnabled(!attachments_.empty());
}

void PdfViewerView::ClickOutline(const std::vector<int>& path) {
  if (!source_ || busy_ || path.empty()) return;
  source_->OutlineClick(path);
  SyncArea(PdfViewerArea::Pages);
}

void PdfViewerView::OpenAttachment(int index) {
  // The index is checked against the copy that filled the list, so -1 for no selection and rows
  // past the end do not reach the source.
  if (!source_ || busy_ || index < 0 || index >= static_cast<int>(attachments_.size())) return;
  source_->OpenAttachment(index);
}

void PdfViewerView::SaveAttachment(int index) {
  if (!source_ || busy_ || index < 0 || index >= static_cast<int>(attachments_.size())) return;
  source_->SaveAttachment(index);
}

}  // namespace qv::platform::ui
