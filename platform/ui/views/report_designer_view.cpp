// The report designer's page view: selection, placing, moving and resizing with the grid,
// alignment, clipboard, z-order, groups, the bounded undo stack of the source's forms and
// the named commands; the Qt side: palette, page tabs, the page area with rulers, guides,
// band captions and handles, the in-place text editor, the inspector, the report and data
// trees and the code page.
#include "platform/ui/views/report_designer_view.h"

#include <QApplication>
#include <QComboBox>
#include <QDrag>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QSyntaxHighlighter>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <map>

#include "platform/ui/qt_bridge.h"
#include "platform/ui/qt_image_list.h"
#include "platform/ui/services/clipboard.h"

namespace qv::platform::ui {

namespace report_designer_detail {

constexpr double kMinDesignerZoom = 0.25, kMaxDesignerZoom = 4.0;
constexpr int kHandleSize = 6;
// Pointer travel in view pixels up to which a press and release still count as a click.
constexpr int kDesignerClickSlop = 3;
// The size in page units given to a clicked-in object when the source offers no usable default.
constexpr double kDefaultWidth = 96, kDefaultHeight = 20;
constexpr char16_t kClipboardFormat[] = u"ZRavaVodavi Objects";
// Marks a drag from the data tree; the payload is the field's expression in UTF-8. The canvas
// accepts no other format.
constexpr char kFieldMime[] = "application/x-qvoffice-report-field";

std::vector<uint8_t> Utf8Bytes(const String& s) {
  const std::string u = core::U8(s);
  return {u.begin(), u.end()};
}

// The handle points of a rectangle in view pixels, in handle order.
void HandlePoints(const QRectF& r, QPointF out[8]) {
  // The order runs clockwise from the top left corner: 0, 2, 4 and 6 are corners, 1 and 5 the
  // middles of top and bottom, 3 and 7 the middles of right and left. Resized, HandleAt, the
  // snapping on release and the cursor table all rely on these numbers.
  const double cx = r.center().x(), cy = r.center().y();
  out[0] = r.topLeft();
  out[1] = {cx, r.top()};
  out[2] = r.topRight();
  out[3] = {r.right(), cy};
  out[4] = r.bottomRight();
  out[5] = {cx, r.bottom()};
  out[6] = r.bottomLeft();
  out[7] = {r.left(), cy};
}

// The rectangle after handle `handle` moved by (dx, dy); sides never below 1.
DesignerRect Resized(DesignerRect r, int handle, double dx, double dy) {
  double left = r.Left, top = r.Top, right = r.Right(), bottom = r.Bottom();
  if (handle == 0 || handle == 6 || handle == 7) left += dx;
  if (handle == 2 || handle == 3 || handle == 4) right += dx;
  if (handle == 0 || handle == 1 || handle == 2) top += dy;
  if (handle == 4 || handle == 5 || handle == 6) bottom += dy;
  // The dragged side stops one unit short of the opposite side, which stays put. With Left 10,
  // Width 20 and handle 0 moved by dx 25, left becomes 35 against right 30 and is set back to 29.
  if (right - left < 1) {
    if (handle == 0 || handle == 6 || handle == 7)
      left = right - 1;
    else
      right = left + 1;
  }
  if (bottom - top < 1) {
    // Only handles 0 to 2 move the top edge; for the others the bottom gives way.
    if (handle <= 2)
      top = bottom - 1;
    else
      bottom = top + 1;
  }
  return {left, top, right - left, bottom - top};
}

}  // namespace report_designer_detail

using namespace report_designer_detail;

// ---------------------------------------------------------------------------------------
// The Qt side

// The painted page area.
class ReportDesignerCanvas : public QWidget {
 public:
  explicit ReportDesignerCanvas(ReportDesignerView* owner) : owner_(owner) {
    setFocusPolicy(Qt::StrongFocus);
    // Moves must arrive without a pressed button too, for the cursor over handles and selected
    // objects.
    setMouseTracking(true);
    setAcceptDrops(true);
    // Tells Qt not to clear the background first; paintEvent fills the whole widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
  }
  // Called when the view goes away. The event handlers here test the pointer and do nothing once
  // it is null.
  void Detach() { owner_ = nullptr; }
  void Resize() {
    // The canvas has the size of the whole zoomed page plus margins, and the scroll area around it
    // does the scrolling. It must therefore be resized after each change of zoom or page size.
    if (owner_) setFixedSize(owner_->ExtentWidth(), owner_->ExtentHeight());
  }
  QPlainTextEdit* editor = nullptr;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    if (!owner_) return;
    p.fillRect(rect(), QColor(0xA0, 0xA0, 0xA0));
    Paint(p);
  }

 public:
  // Draws the page, grid, margins, bands, guides, rulers, handles and rubber band in that order,
  // each over the last. Both paintEvent and the view's Render use it. It leaves the background to
  // them and needs a non-null owner.
  void Paint(QPainter& p) {
    ReportDesignerView& v = *owner_;
    ++v.paints_;
    if (!v.source_) return;
    const double z = v.zoom_;
    const int m = ReportDesignerView::kMargin;
    const imaging::Bitmap page = v.source_->DrawPage(z);
    if (!page.Empty()) {
      // The image only wraps the bitmap's pixels without copying them, so the bitmap has to live
      // until drawImage is done.
      QImage img(page.Bits(), page.Width(), page.Height(), page.Stride(), QImage::Format_ARGB32);
      p.drawImage(m, m, img);
    }
    const DesignerPageInfo& info = v.page_;
    const QRectF paper(m, m, info.Width * z, info.Height * z);
    p.setPen(QColor(0x40, 0x40, 0x40));
    p.drawRect(paper);
    // The grid inside the margins.
    if (info.ShowGrid && info.GridX * z >= 4 && info.GridY * z >= 4) {
      // Reached only if both grid steps are at least 4 view pixels. A step of 8 units at zoom 0.25
      // would be 2 pixels, and the dots would merge into a grey area.
      p.setPen(QColor(0xC8, 0xC8, 0xC8));
      const double l = info.LeftMargin, t = info.TopMargin;
      const double r = info.Width - info.RightMargin, b = info.Height - info.BottomMargin;
      for (double y = t; y <= b; y += info.GridY)
        for (double x = l; x <= r; x += info.GridX) p.drawPoint(QPointF(m + x * z, m + y * z));
    }
    // Margins.
    p.setPen(QPen(QColor(0x80, 0x80, 0xFF), 0, Qt::DotLine));
    p.drawRect(QRectF(m + info.LeftMargin * z, m + info.TopMargin * z,
                      (info.Width - info.LeftMargin - info.RightMargin) * z,
                      (info.Height - info.TopMargin - info.BottomMargin) * z));
    // Band strips with their captions.
    QFont f = font();
    // The caption font follows the zoom between 8 and 16 pixels: zoom 1 gives 11, zoom 0.25 would
    // give 2 and is raised to 8, and from zoom 1.5 on it stays at 16.
    f.setPixelSize(std::max(8, static_cast<int>(11 * std::min(z, 1.5))));
    p.setFont(f);
    for (const DesignerItem& it : v.items_) {
      if (!it.IsBand) continue;
      const QRectF r(m + it.Bounds.Left * z, m + it.Bounds.Top * z, it.Bounds.Width * z,
                     it.Bounds.Height * z);
      p.setPen(QPen(QColor(0x90, 0x90, 0x90), 0, Qt::DashLine));
      p.drawRect(r);
      // The caption strip lies above the band's top edge, outside its bounds, so a click on the
      // strip does not hit the band through ItemAt.
      const QRectF cap(r.left(), r.top() - std::min(16.0, 14 * z), r.width(),
                       std::min(16.0, 14 * z));
      p.fillRect(cap, QColor(0xE8, 0xE8, 0xF4, 0xC0));
      p.setPen(QColor(0x30, 0x30, 0x60));
      p.drawText(cap.adjusted(3, 0, -3, 0), Qt::AlignVCenter | Qt::AlignLeft,
                 ToQString(it.Caption.empty() ? it.Name : it.Caption));
    }
    // Guides.
    if (v.guides_) {
      p.setPen(QPen(QColor(0x00, 0xA0, 0xFF), 0, Qt::DashDotLine));
      for (double g : info.HGuides)
        p.drawLine(QPointF(m, m + g * z), QPointF(paper.right(), m + g * z));
      for (double g : info.VGuides)
        p.drawLine(QPointF(m + g * z, m), QPointF(m + g * z, paper.bottom()));
    }
    // Rulers along the margins of the area, one mark per 96 units (an inch), small per 12.
    if (v.rulers_) {
      p.fillRect(QRectF(m, 0, paper.width(), m - 4), QColor(0xF0, 0xF0, 0xF0));
      p.fillRect(QRectF(0, m, m - 4, paper.height()), QColor(0xF0, 0xF0, 0xF0));
      p.setPen(QColor(0x50, 0x50, 0x50));
      for (double u = 0; u <= info.Width; u += 12) {
        // Every eighth mark is a long one. The sum of twelves is exact in a double, so comparing
        // the remainder with 0 is reliable.
        const double x = m + u * z, len = std::fmod(u, 96) == 0 ? 10 : 4;
        p.drawLine(QPointF(x, m - 4), QPointF(x, m - 4 - len));
      }
      for (double u = 0; u <= info.Height; u += 12) {
        const double y = m + u * z, len = std::fmod(u, 96) == 0 ? 10 : 4;
        p.drawLine(QPointF(m - 4, y), QPointF(m - 4 - len, y));
      }
    }
    // Selection handles.
    p.setPen(QColor(0, 0, 0));
    for (int32_t id : v.selection_) {
      // A selected id without an item is passed over.
      const DesignerItem* it = v.Item(id);
      if (!it) continue;
      // The rectangle is computed the same way as in HandleAt, so the drawn handles and the places
      // that react to the pointer agree.
      const QRectF r(v.ViewX(it->Bounds.Left), v.ViewY(it->Bounds.Top), it->Bounds.Width * z,
                     it->Bounds.Height * z);
      QPointF pts[8];
      HandlePoints(r, pts);
      for (const QPointF& pt : pts)
        p.fillRect(QRectF(pt.x() - kHandleSize / 2.0, pt.y() - kHandleSize / 2.0, kHandleSize,
                          kHandleSize),
                   QColor(0x20, 0x20, 0x20));
    }
    // For Move and Resize nothing is drawn during the drag; those objects change only on release.
    if (v.drag_ == ReportDesignerView::Drag::Rubber || v.drag_ == ReportDesignerView::Drag::Place) {
      p.setPen(QPen(QColor(0, 0, 0xC0), 0, Qt::DotLine));
      p.drawRect(QRectF(v.ViewX(v.rubber_.Left), v.ViewY(v.rubber_.Top), v.rubber_.Width * z,
                        v.rubber_.Height * z));
    }
  }

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    if (!owner_) return;
    setFocus();
    const QPoint pt = e->position().toPoint();
    press_ = pt;
    const MouseButton b = e->button() == Qt::RightButton    ? MouseButton::Right
                          : e->button() == Qt::MiddleButton ? MouseButton::Middle
                                                            : MouseButton::Left;
    owner_->UserMouseDown(pt.x(), pt.y(), b, e->modifiers() & Qt::ShiftModifier,
                          e->modifiers() & Qt::ControlModifier);
    // The menu opens after UserMouseDown, which has by then selected the object under the pointer,
    // so the commands act on that object.
    if (b == MouseButton::Right) owner_->ContextMenu().PopupAtCursor();
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    if (!owner_) return;
    const QPoint pt = e->position().toPoint();
    owner_->UserMouseMove(pt.x(), pt.y(), e->modifiers() & Qt::ShiftModifier);
    // Asked after the move has been handled, because UserMouseMove also refreshes the object's
    // cursor used below.
    const int h = owner_->HandleAt(pt.x(), pt.y());
    // Opposite handles share a shape, hence the index modulo 4: handles 0 and 4 take the first, 1
    // and 5 the second, 2 and 6 the third, 3 and 7 the last. A handle wins over the cursor an
    // object asks for.
    static const Qt::CursorShape shapes[] = {Qt::SizeFDiagCursor, Qt::SizeVerCursor,
                                             Qt::SizeBDiagCursor, Qt::SizeHorCursor};
    if (h >= 0)
      setCursor(shapes[h % 4]);
    else if (owner_->ObjectCursor() != 0)
      setCursor(QtCursorShape(ScreenCursor(owner_->ObjectCursor())));
    else
      setCursor(Qt::ArrowCursor);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (!owner_) return;
    const QPoint pt = e->position().toPoint();
    owner_->UserMouseUp(pt.x(), pt.y(),
                        e->button() == Qt::RightButton ? MouseButton::Right : MouseButton::Left);
  }
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    if (!owner_) return;
    const QPoint pt = e->position().toPoint();
    owner_->UserDoubleClick(pt.x(), pt.y());
  }
  void keyPressEvent(QKeyEvent* e) override {
    if (!owner_) return;
    using K = ReportDesignerView::Key;
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    static const std::map<int, K> keys = {{Qt::Key_Left, K::Left},     {Qt::Key_Right, K::Right},
                                          {Qt::Key_Up, K::Up},         {Qt::Key_Down, K::Down},
                                          {Qt::Key_Delete, K::Delete}, {Qt::Key_Escape, K::Escape}};
    // The view gets the key first. If UserKey answers false, as Delete does with nothing selected,
    // the key goes on to the shortcuts and then to the base class.
    if (const auto k = keys.find(e->key());
        k != keys.end() && owner_->UserKey(k->second, shift, ctrl))
      return;
    if (ctrl) {
      static const std::map<int, const char16_t*> commands = {
          {Qt::Key_Z, u"Undo"}, {Qt::Key_Y, u"Redo"},  {Qt::Key_X, u"Cut"},
          {Qt::Key_C, u"Copy"}, {Qt::Key_V, u"Paste"}, {Qt::Key_A, u"Select All"}};
      if (const auto c = commands.find(e->key()); c != commands.end()) {
        // The key counts as used even if the command finds nothing to do, such as Undo on an empty
        // stack.
        owner_->ExecuteCommand(c->second);
        return;
      }
    }
    QWidget::keyPressEvent(e);
  }
  void dragEnterEvent(QDragEnterEvent* e) override {
    if (e->mimeData()->hasFormat(kFieldMime)) e->acceptProposedAction();
  }
  void dragMoveEvent(QDragMoveEvent* e) override {
    if (e->mimeData()->hasFormat(kFieldMime)) e->acceptProposedAction();
  }
  void dropEvent(QDropEvent* e) override {
    if (!owner_ || !e->mimeData()->hasFormat(kFieldMime)) return;
    const QString expr = QString::fromUtf8(e->mimeData()->data(kFieldMime));
    const QPoint pt = e->position().toPoint();
    owner_->UserDropField(FromQString(expr), pt.x(), pt.y());
    e->acceptProposedAction();
  }

 private:
  ReportDesignerView* owner_;
  QPoint press_;
};

// A value box of the inspector: the wheel scrolls the list unless the box has the focus,
// so that scrolling past a box does not change its value.
class InspectorComboBox : public QComboBox {
 public:
  // A combo box takes the focus from the wheel by default. StrongFocus leaves the wheel out;
  // otherwise the first turn over a box would focus it and defeat the test in wheelEvent.
  InspectorComboBox() { setFocusPolicy(Qt::StrongFocus); }

 protected:
  void wheelEvent(QWheelEvent* e) override {
    if (hasFocus())
      QComboBox::wheelEvent(e);
    else
      e->ignore();
  }
};

// The data tree, whose fields are dragged onto the page.
class DesignerDataTree : public QTreeWidget {
 public:
  DesignerDataTree() {
    setHeaderHidden(true);
    setDragEnabled(true);
  }

 protected:
  void startDrag(Qt::DropActions) override {
    QTreeWidgetItem* item = currentItem();
    if (!item) return;
    // Nodes without an expression cannot be dragged.
    const QString expr = item->data(0, Qt::UserRole).toString();
    if (expr.isEmpty()) return;
    auto* mime = new QMimeData;
    mime->setData(kFieldMime, expr.toUtf8());
    // The drag takes over the mime data, and exec returns only once the drop is over or cancelled.
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->exec(Qt::CopyAction);
  }
};

class DesignerCodeHighlighter : public QSyntaxHighlighter {
 public:
  DesignerCodeHighlighter(QTextDocument* doc, ReportDesignerView* owner)
      : QSyntaxHighlighter(doc), owner_(owner) {}

 protected:
  // The host's callback splits the line into coloured spans; without one the text stays plain.
  // Colours are 0xRRGGBB, so 0x3366CC becomes red 51, green 102, blue 204.
  void highlightBlock(const QString& text) override {
    if (!owner_ || !owner_->OnHighlightCodeLine) return;
    for (const ReportDesignerView::CodeSpan& s : owner_->OnHighlightCodeLine(FromQString(text))) {
      QTextCharFormat f;
      f.setForeground(QColor((s.Color >> 16) & 0xFF, (s.Color >> 8) & 0xFF, s.Color & 0xFF));
      if (s.Bold) f.setFontWeight(QFont::Bold);
      setFormat(s.Start, s.Length, f);
    }
  }

 private:
  ReportDesignerView* owner_;
};

// The whole designer: palette, page tabs over the page area or the code page, and the
// inspector with the trees.
class ReportDesignerWidget : public QWidget {
 public:
  explicit ReportDesignerWidget(ReportDesignerView* owner) : owner_(owner) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* split = new QSplitter(this);
    layout->addWidget(split);
    palette = new QTreeWidget;
    palette->setHeaderHidden(true);
    palette->setMaximumWidth(200);
    split->addWidget(palette);
    auto* centre = new QWidget;
    auto* cl = new QVBoxLayout(centre);
    cl->setContentsMargins(0, 0, 0, 0);
    tabs = new QTabBar;
    cl->addWidget(tabs);
    stack = new QStackedWidget;
    scroll = new QScrollArea;
    // The scroll area becomes the owner of the canvas, and the canvas is the drawing surface that
    // Repaint resizes.
    canvas = new ReportDesignerCanvas(owner);
    scroll->setWidget(canvas);
    scroll->setBackgroundRole(QPalette::Dark);
    stack->addWidget(scroll);
    code = new QPlainTextEdit;
    code->setFont(QFont(QStringLiteral("Liberation Mono"), 10));
    highlighter = new DesignerCodeHighlighter(code->document(), owner);
    stack->addWidget(code);
    cl->addWidget(stack);
    split->addWidget(centre);
    side = new QTabWidget;
    inspector = new QTreeWidget;
    inspector->setColumnCount(2);
    inspector->setHeaderLabels({QStringLiteral("Property"), QStringLiteral("Value")});
    side->addTab(inspector, QStringLiteral("Object Inspector"));
    reportTree = new QTreeWidget;
    reportTree->setHeaderHidden(true);
    side->addTab(reportTree, QStringLiteral("Report Tree"));
    dataTree = new DesignerDataTree;
    side->addTab(dataTree, QStringLiteral("Data Tree"));
    side->setMinimumWidth(260);
    split->addWidget(side);
    // Extra width goes to the centre; the palette and the side panel keep theirs.
    split->setStretchFactor(1, 1);

    QObject::connect(palette, &QTreeWidget::itemClicked, [this](QTreeWidgetItem* item, int) {
      if (owner_) owner_->SetPlacing(FromQString(item->data(0, Qt::UserRole).toString()));
    });
    QObject::connect(tabs, &QTabBar::currentChanged, [this](int index) {
      // Filling the tab bar in SyncPanels changes the current tab too. The syncing_ test keeps
      // that from switching the source's page and reloading in a loop.
      if (!owner_ || syncing_ || !owner_->source_ || index < 0) return;
      owner_->source_->SetActivePage(index);
      // Selected ids belong to the page being left, so the selection is reset.
      owner_->ReloadObjects(true);
    });
    QObject::connect(reportTree, &QTreeWidget::itemClicked, [this](QTreeWidgetItem* item, int) {
      const int id = item->data(0, Qt::UserRole).toInt();
      // Tree nodes with a negative id stand for no object and leave the selection as it is.
      if (owner_ && id >= 0) owner_->SetSelection({id});
    });
    QObject::connect(inspector, &QTreeWidget::itemChanged, [this](QTreeWidgetItem* item, int col) {
      // Only edits in the value column count, and only the user's: filling the rows raises the
      // same signal while syncing_ is set.
      if (!owner_ || syncing_ || col != 1) return;
      const String path = FromQString(item->data(0, Qt::UserRole).toString());
      owner_->SetProperty(path, FromQString(item->text(1)));
    });
    QObject::connect(code, &QPlainTextEdit::textChanged, [this] {
      // SyncCode sets syncing_ while it loads text, so the host hears only of typing.
      if (owner_ && !syncing_ && owner_->OnCodeChanged)
        owner_->OnCodeChanged(FromQString(code->toPlainText()));
    });
  }
  void Detach() {
    owner_ = nullptr;
    canvas->Detach();
  }

  // The palette and the data tree change only with the report's classes and data (a full
  // sync); the page tabs and the report tree when the page's objects are others.
  void SyncPanels(bool full) {
    if (!owner_) return;
    syncing_ = true;
    ReportDesignerSource* s = owner_->source_;
    // A std::function held by name lets the lambda call itself for the children. It captures
    // locals by reference and must not outlive this call.
    const std::function<void(QTreeWidgetItem*, QTreeWidget*, const DesignerTreeNode&)> add =
        [&](QTreeWidgetItem* parent, QTreeWidget* tree, const DesignerTreeNode& n) {
          auto* item = parent ? new QTreeWidgetItem(parent, {ToQString(n.Text)})
                              : new QTreeWidgetItem(tree, {ToQString(n.Text)});
          // Each tree stores what its handler reads back: the data tree the expression to drag,
          // the report tree the id to select.
          item->setData(0, Qt::UserRole,
                        tree == dataTree ? QVariant(ToQString(n.Expression)) : QVariant(n.Id));
          for (const DesignerTreeNode& c : n.Children) add(item, tree, c);
        };
    if (full) {
      palette->clear();
      dataTree->clear();
      if (s) {
        std::map<String, QTreeWidgetItem*> categories;
        for (const DesignerPaletteItem& e : s->Palette()) {
          // The reference is to the map's own slot, null on first sight of a category. Filling it
          // makes later items of that category join the same node, even if the palette lists them
          // apart.
          QTreeWidgetItem*& cat = categories[e.Category];
          if (!cat) {
            cat = new QTreeWidgetItem(palette, {ToQString(e.Category)});
            cat->setData(0, Qt::UserRole, QString());
          }
          auto* item = new QTreeWidgetItem(cat, {ToQString(e.Caption)});
          item->setData(0, Qt::UserRole, ToQString(e.Key));
          item->setIcon(0, IconOf(s->PaletteImages(), e.ImageIndex));
        }
        for (const DesignerTreeNode& n : s->DataTree()) add(nullptr, dataTree, n);
        dataTree->expandAll();
        palette->expandAll();
      }
    }
    // The signature is the active page and the item names in order, for example "0", "A" and "B"
    // on separate lines. Moving or resizing leaves it equal, so the tabs and the tree, with its
    // opened nodes, are not rebuilt after each such change.
    String signature = core::IntToStr(s ? s->ActivePage() : -1);
    for (const DesignerItem& it : owner_->items_) signature += u"\n" + it.Name;
    if (full || signature != signature_) {
      signature_ = signature;
      reportTree->clear();
      while (tabs->count()) tabs->removeTab(0);
      if (s) {
        for (const String& t : s->PageTabs()) tabs->addTab(ToQString(t));
        // Raises currentChanged, which is ignored because syncing_ is still set.
        tabs->setCurrentIndex(s->ActivePage());
        for (const DesignerTreeNode& n : s->ReportTree()) add(nullptr, reportTree, n);
        reportTree->expandToDepth(2);
      }
    }
    const bool codePage = owner_->page_.Kind == DesignerPageKind::Code;
    stack->setCurrentIndex(codePage ? 1 : 0);
    // Cleared before SyncInspector, which sets and clears the flag itself.
    syncing_ = false;
    SyncInspector();
  }

  void SyncCode() {
    syncing_ = true;
    // Text that is already the same is not set again, since setPlainText would move the caret and
    // drop the editor's own undo history.
    if (owner_ && FromQString(code->toPlainText()) != owner_->codeText_)
      code->setPlainText(ToQString(owner_->codeText_));
    syncing_ = false;
  }

  // Turns the flat list of rows into a tree by their levels, and gives each writable row either a
  // choice box or an editable cell. Both end in the view's SetProperty with the row's full path.
  void SyncInspector() {
    if (!owner_) return;
    syncing_ = true;
    // The rows are made anew; the list stays where the user scrolled it.
    const int scrolled = inspector->verticalScrollBar()->value();
    inspector->clear();
    std::vector<QTreeWidgetItem*> levels;
    for (const InspectorRow& row : owner_->InspectorRows()) {
      // The row shows only the last part of the path: "Font.Size" appears as "Size", while the
      // full path is kept in the item's data.
      const size_t dot = row.Path.rfind(u'.');
      const String name = dot == String::npos ? row.Path : row.Path.substr(dot + 1);
      // levels holds the chain of open parents. Cutting it to the row's level leaves the parent
      // last: after rows of level 0 and 1, another row of level 1 cuts it to one entry and becomes
      // a child of the first row. Level 0 empties it and starts at the root.
      levels.resize(static_cast<size_t>(row.Level));
      QTreeWidgetItem* parent = levels.empty() ? nullptr : levels.back();
      auto* item = parent ? new QTreeWidgetItem(parent, {ToQString(name), ToQString(row.Value)})
                          : new QTreeWidgetItem(inspector, {ToQString(name), ToQString(row.Value)});
      item->setData(0, Qt::UserRole, ToQString(row.Path));
      if (!row.ReadOnly && row.Kind != InspectorKind::Object) {
        if (!row.Choices.empty()) {
          auto* box = new InspectorComboBox;
          // A value outside the choices (mixed values, an empty reference) shows as it is.
          if (std::find(row.Choices.begin(), row.Choices.end(), row.Value) == row.Choices.end())
            box->addItem(ToQString(row.Value));
          for (const String& c : row.Choices) box->addItem(ToQString(c));
          box->setEditable(row.Kind == InspectorKind::Color || row.Kind == InspectorKind::Event);
          // A box that is not editable can only show a text from its list, which is why a value
          // outside the choices was added above.
          box->setCurrentText(ToQString(row.Value));
          inspector->setItemWidget(item, 1, box);
          // The handler needs its own copy of the path, since the row is gone when the user makes
          // a choice.
          const String path = row.Path;
          QObject::connect(box, &QComboBox::textActivated, [this, path](const QString& t) {
            if (owner_ && !syncing_) owner_->SetProperty(path, FromQString(t));
          });
        } else {
          item->setFlags(item->flags() | Qt::ItemIsEditable);
        }
      }
      levels.push_back(item);
    }
    inspector->expandToDepth(0);
    // Set after the rows exist and are expanded; before that the scroll range would be too short
    // for the old position.
    inspector->verticalScrollBar()->setValue(scrolled);
    syncing_ = false;
  }

  void Repaint() {
    // The size comes first, so that the repaint covers the new extent after a zoom or page change.
    canvas->Resize();
    canvas->update();
  }

  void SyncPanelVisibility() {
    if (!owner_) return;
    palette->setVisible(owner_->PanelVisible(u"Standard"));
    const std::pair<QWidget*, const char16_t*> tabs[] = {
        {inspector, u"Object Inspector"}, {reportTree, u"Report Tree"}, {dataTree, u"Data Tree"}};
    bool any = false;
    for (const auto& [w, name] : tabs) {
      const bool on = owner_->PanelVisible(name);
      side->setTabVisible(side->indexOf(w), on);
      any |= on;
    }
    // With all three tabs hidden the side panel goes too, leaving its width to the page.
    side->setVisible(any);
  }

  void ShowEditor(int32_t id) {
    // The caller has set the view's edited item before this; here the one editor is placed over it
    // and filled with the source's text.
    const DesignerItem* it = owner_ ? owner_->Item(id) : nullptr;
    if (!it) return;
    if (!canvas->editor) {
      // The editor is a child of the canvas, so it uses the canvas's view pixels and scrolls along
      // with the page. It is made once and reused.
      canvas->editor = new QPlainTextEdit(canvas);
      canvas->editor->installEventFilter(canvas);
    }
    QPlainTextEdit* e = canvas->editor;
    const double z = owner_->Zoom();
    // Small objects still get a usable box: one of 40 by 10 units at zoom 1 is edited in 60 by 24
    // pixels.
    e->setGeometry(owner_->ViewX(it->Bounds.Left), owner_->ViewY(it->Bounds.Top),
                   std::max(60, static_cast<int>(it->Bounds.Width * z)),
                   std::max(24, static_cast<int>(it->Bounds.Height * z)));
    e->setPlainText(ToQString(owner_->source_->Text(id)));
    e->show();
    e->setFocus();
    struct Filter : QObject {
      ReportDesignerWidget* W;
      explicit Filter(ReportDesignerWidget* w) : W(w) {}
      bool eventFilter(QObject*, QEvent* ev) override {
        if (ev->type() == QEvent::KeyPress) {
          auto* k = static_cast<QKeyEvent*>(ev);
          // Escape gives up the edit. The key is swallowed here and does not reach the text box.
          if (k->key() == Qt::Key_Escape) return W->FinishEditor(false), true;
          // A digits-only text refuses other characters (control keys pass).
          const DesignerItem* item = W->EditedItem();
          const QString typed = k->text();
          if (item && item->DigitsOnly && !typed.isEmpty() && typed.at(0).isPrint() &&
              !typed.at(0).isDigit())
            return true;
          // Ctrl+Enter commits. A plain Enter passes on to the text box, where it starts a new
          // line.
          if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) &&
              (k->modifiers() & Qt::ControlModifier))
            return W->FinishEditor(true), true;
        } else if (ev->type() == QEvent::FocusOut) {
          // Leaving the editor by a click elsewhere or a change of focus keeps the text.
          W->FinishEditor(true);
        }
        return false;
      }
    };
    // The filter is installed once, as the editor is reused; a second one would handle each key
    // twice.
    if (!filter_) {
      filter_ = new Filter(this);
      e->installEventFilter(filter_);
    }
  }
  const DesignerItem* EditedItem() const {
    return owner_ && owner_->TextEditItem() >= 0 ? owner_->Item(owner_->TextEditItem()) : nullptr;
  }
  void FinishEditor(bool commit) {
    // Several paths end an edit: the keys, the loss of focus and a press on the page. Once the
    // editor is hidden, a further call does nothing.
    if (!canvas->editor || !canvas->editor->isVisible()) return;
    canvas->editor->hide();
    if (owner_ && owner_->TextEditItem() >= 0)
      owner_->EndTextEdit(FromQString(canvas->editor->toPlainText()), commit);
  }
  void HideEditor() {
    if (canvas->editor) canvas->editor->hide();
  }

  QTreeWidget* palette;
  QTabBar* tabs;
  QStackedWidget* stack;
  QScrollArea* scroll;
  ReportDesignerCanvas* canvas;
  QPlainTextEdit* code;
  DesignerCodeHighlighter* highlighter;
  QTabWidget* side;
  QTreeWidget* inspector;
  QTreeWidget* reportTree;
  DesignerDataTree* dataTree;

 private:
  ReportDesignerView* owner_;
  bool syncing_ = false;
  String signature_;
  QObject* filter_ = nullptr;
};

// A plain pointer to the Qt widget. The view tests NativeWidget before going through it, as it has
// to work without a native widget too.
struct ReportDesignerView::Ui {
  ReportDesignerWidget* W;
};

// ---------------------------------------------------------------------------------------
// The view

ReportDesignerView::ReportDesignerView() : Widget(nullptr), ui_(std::make_unique<Ui>()) {
  ui_->W = new ReportDesignerWidget(this);
  SetNative(ui_->W);
}

ReportDesignerView::~ReportDesignerView() {
  // If the native widget still exists, it and its canvas drop their pointer back to this view,
  // which they would otherwise use in later events.
  if (NativeWidget(*this)) ui_->W->Detach();
}

// The selection, the open edit and the undo stacks all refer to the old source's objects and
// snapshots, so they are cleared before the new one is read. The palette and data tree need the
// full sync at the end.
void ReportDesignerView::SetSource(ReportDesignerSource* source) {
  source_ = source;
  selection_.clear();
  textEdit_ = -1;
  ClearUndo();
  ReloadObjects(true);
  RefreshPanels();
}

// Reads the page and the items anew from the source, which holds the real state; page_ and items_
// are only copies. Any DesignerItem pointer obtained before is invalid afterwards.
void ReportDesignerView::ReloadObjects(bool resetSelection) {
  page_ = source_ ? source_->PageInfo() : DesignerPageInfo();
  items_ = source_ ? source_->Items() : std::vector<DesignerItem>();
  if (resetSelection) {
    selection_.clear();
  } else {
    // Objects that no longer exist leave the selection; the rest keep their order.
    std::erase_if(selection_, [this](int32_t id) { return !Item(id); });
  }
  if (NativeWidget(*this)) ui_->W->SyncPanels(false);
  Repaint();
}

// The pointer leads into items_ and is good only until the next ReloadObjects. An unknown id,
// including -1 for no hit, gives null.
const DesignerItem* ReportDesignerView::Item(int32_t id) const {
  // Ids are the source's indices in most sources: try the direct slot first.
  if (id >= 0 && static_cast<size_t>(id) < items_.size() && items_[size_t(id)].Id == id)
    return &items_[size_t(id)];
  for (const DesignerItem& it : items_)
    if (it.Id == id) return &it;
  return nullptr;
}

void ReportDesignerView::Repaint() {
  if (NativeWidget(*this)) ui_->W->Repaint();
}

// Marks the report modified and tells the source before the host, so the host's handler finds the
// source informed.
void ReportDesignerView::Changed() {
  modified_ = true;
  if (source_) source_->Changed();
  if (OnChange) OnChange();
}

void ReportDesignerView::NotifySelection() {
  if (source_) source_->SelectionChanged(selection_);
  if (NativeWidget(*this)) ui_->W->SyncInspector();
  if (OnSelectionChange) OnSelectionChange();
  Repaint();
}

// ---- zoom, rulers, guides ----

void ReportDesignerView::SetZoom(double zoom) {
  zoom_ = std::clamp(zoom, kMinDesignerZoom, kMaxDesignerZoom);
  Repaint();
}

void ReportDesignerView::ZoomIn() {
  // Takes the first larger step, which relies on the steps being in ascending order. The small
  // tolerance keeps a zoom that already equals a step from finding itself again. Past the last
  // step nothing happens.
  for (double z : kZoomSteps)
    if (z > zoom_ + 1e-9) return SetZoom(z);
}

void ReportDesignerView::ZoomOut() {
  for (auto it = std::rbegin(kZoomSteps); it != std::rend(kZoomSteps); ++it)
    if (*it < zoom_ - 1e-9) return SetZoom(*it);
}

void ReportDesignerView::SetRulersVisible(bool on) {
  rulers_ = on;
  Repaint();
}

void ReportDesignerView::SetGuidesVisible(bool on) {
  guides_ = on;
  Repaint();
}

void ReportDesignerView::AddGuide(bool horizontal, double at) {
  // The guide goes into the page copy first because SetGuides takes the complete lists. Change
  // then reads the page back from the source.
  Change([&] {
    (horizontal ? page_.HGuides : page_.VGuides).push_back(at);
    source_->SetGuides(page_.HGuides, page_.VGuides);
  });
}

void ReportDesignerView::DeleteGuides() {
  // Without guides there is nothing to delete, and no empty undo step is made.
  if (page_.HGuides.empty() && page_.VGuides.empty()) return;
  Change([&] { source_->SetGuides({}, {}); });
}

double ReportDesignerView::PageX(int viewX) const {
  // The inverse of ViewX: at zoom 2 a point 100 pixels right of the margin is page position 50. It
  // is not rounded, so small drags stay exact until they are snapped.
  return (viewX - kMargin) / zoom_;
}
double ReportDesignerView::PageY(int viewY) const {
  return (viewY - kMargin) / zoom_;
}
int ReportDesignerView::ViewX(double pageX) const {
  return kMargin + static_cast<int>(std::lround(pageX * zoom_));
}
int ReportDesignerView::ViewY(double pageY) const {
  return kMargin + static_cast<int>(std::lround(pageY * zoom_));
}
int ReportDesignerView::ExtentWidth() const {
  // Rounded up, so that the page's last partial pixel still fits between the margins.
  return 2 * kMargin + static_cast<int>(std::ceil(page_.Width * zoom_));
}
int ReportDesignerView::ExtentHeight() const {
  return 2 * kMargin + static_cast<int>(std::ceil(page_.Height * zoom_));
}

double ReportDesignerView::SnapX(double v) const {
  if (!page_.SnapToGrid || page_.GridX <= 0) return v;
  // The grid starts at the margin, not at the paper's edge. With a left margin of 10 and a step of
  // 8, 25 is 1.875 steps in, rounds to 2 and lands on 26.
  return page_.LeftMargin + std::round((v - page_.LeftMargin) / page_.GridX) * page_.GridX;
}
double ReportDesignerView::SnapY(double v) const {
  if (!page_.SnapToGrid || page_.GridY <= 0) return v;
  return page_.TopMargin + std::round((v - page_.TopMargin) / page_.GridY) * page_.GridY;
}

// ---- selection ----

void ReportDesignerView::ExpandGroups(std::vector<int32_t>& ids) const {
  // Adds the other members of each group touched by the ids; a GroupIndex of 0 or less means no
  // group. With A and B in group 2, selecting A gives A, B. Added ids go to the end, so the first
  // selected object stays first, which Align depends on.
  std::vector<int32_t> groups;
  for (int32_t id : ids)
    if (const DesignerItem* it = Item(id); it && it->GroupIndex > 0)
      groups.push_back(it->GroupIndex);
  if (groups.empty()) return;
  for (const DesignerItem& it : items_)
    if (it.GroupIndex > 0 &&
        std::find(groups.begin(), groups.end(), it.GroupIndex) != groups.end() &&
        std::find(ids.begin(), ids.end(), it.Id) == ids.end())
      ids.push_back(it.Id);
}

// Unknown ids are dropped and groups completed before the comparison, so an unchanged selection
// sends no notice. New objects can be selected only after ReloadObjects has brought them into
// items_.
void ReportDesignerView::SetSelection(std::vector<int32_t> ids) {
  std::erase_if(ids, [this](int32_t id) { return !Item(id); });
  ExpandGroups(ids);
  if (ids == selection_) return;
  selection_ = std::move(ids);
  NotifySelection();
}

void ReportDesignerView::SelectAll() {
  std::vector<int32_t> ids;
  for (const DesignerItem& it : items_)
    if (!it.IsBand) ids.push_back(it.Id);
  SetSelection(std::move(ids));
}

int32_t ReportDesignerView::ItemAt(double x, double y) const {
  // Searched from the end, so of overlapping objects the later one in the list wins. Bands are
  // tried only in the second pass, as they lie under the objects.
  for (auto it = items_.rbegin(); it != items_.rend(); ++it)
    if (!it->IsBand && it->Bounds.Contains(x, y)) return it->Id;
  for (auto it = items_.rbegin(); it != items_.rend(); ++it)
    if (it->IsBand && it->Bounds.Contains(x, y)) return it->Id;
  return -1;
}

int ReportDesignerView::HandleAt(int viewX, int viewY, int32_t* id) const {
  for (int32_t sel : selection_) {
    const DesignerItem* it = Item(sel);
    if (!it || !it->CanSize) continue;
    const QRectF r(ViewX(it->Bounds.Left), ViewY(it->Bounds.Top), it->Bounds.Width * zoom_,
                   it->Bounds.Height * zoom_);
    QPointF pts[8];
    HandlePoints(r, pts);
    for (int h = 0; h < 8; ++h) {
      // A band is sized at its bottom only.
      if (it->IsBand && h != 5) continue;
      // Half the handle's size plus one pixel: a press up to 4 pixels from the handle's centre, in
      // each direction, still takes it.
      if (std::abs(pts[h].x() - viewX) <= kHandleSize / 2 + 1 &&
          std::abs(pts[h].y() - viewY) <= kHandleSize / 2 + 1) {
        if (id) *id = sel;
        return h;
      }
    }
  }
  return -1;
}

std::vector<int32_t> ReportDesignerView::Movable() const {
  std::vector<int32_t> ids;
  for (int32_t id : selection_)
    if (const DesignerItem* it = Item(id); it && it->CanMove) ids.push_back(id);
  return ids;
}

// ---- the mouse ----

void ReportDesignerView::UserMouseDown(int x, int y, MouseButton button, bool shift, bool ctrl) {
  (void)ctrl;
  // A press is tried in a fixed order: placing a new object, a handle, the selected object's own
  // handling, a rubber band, then selecting and moving. The first that fits sets drag_, which the
  // move and release handlers go by.
  if (!source_ || page_.Kind == DesignerPageKind::Code) return;
  // An open text edit is committed before anything is hit-tested, because the commit can reload
  // the items.
  if (textEdit_ >= 0 && NativeWidget(*this)) ui_->W->FinishEditor(true);
  const double px = PageX(x), py = PageY(y);
  pressX_ = lastX_ = px;
  pressY_ = lastY_ = py;
  dragStart_.clear();
  // Other buttons start no drag. A hit outside the selection is selected, while a hit inside
  // leaves a multiple selection whole for the context menu.
  if (button != MouseButton::Left) {
    const int32_t hit = ItemAt(px, py);
    if (hit >= 0 && std::find(selection_.begin(), selection_.end(), hit) == selection_.end())
      SetSelection({hit});
    return;
  }
  if (!placing_.empty()) {
    drag_ = Drag::Place;
    rubber_ = {SnapX(px), SnapY(py), 0, 0};
    return;
  }
  int32_t handleItem = -1;
  // Handles are tried before objects because they reach beyond their rectangle, where another
  // object may lie.
  const int h = HandleAt(x, y, &handleItem);
  if (h >= 0) {
    drag_ = Drag::Resize;
    handle_ = h;
    dragItem_ = handleItem;
    // The bounds at the press are kept, and the release computes the new ones from them and the
    // whole distance, so rounding does not add up.
    dragStart_.push_back({handleItem, Item(handleItem)->Bounds});
    return;
  }
  const int32_t hit = ItemAt(px, py);
  const DesignerItem* hitItem = Item(hit);
  const bool hitSelected = std::find(selection_.begin(), selection_.end(), hit) != selection_.end();
  // A selected object may take the press itself (a grid line or a map's content dragged).
  if (hitItem && hitSelected && !hitItem->IsBand && !shift) {
    // Taken before the object sees the press, which may already change it. It becomes the undo
    // step for the entire drag.
    String saved = source_->Snapshot();
    const DesignerPointerResult r =
        ObjectPointer(DesignerPointerKind::Down, hit, px, py, button, shift, ctrl);
    if (r.Handled) {
      drag_ = Drag::Object;
      dragItem_ = hit;
      objectSaved_ = std::move(saved);
      objectModified_ = r.Modified;
      return;
    }
  }
  // Empty page, or a band not selected yet: a rubber band (a click selects the band).
  if (!hitItem || (hitItem->IsBand && !hitSelected && !shift)) {
    // With Shift the present selection stays, and the rubber band adds to it on release.
    if (!shift) SetSelection({});
    drag_ = Drag::Rubber;
    dragItem_ = hit;
    rubber_ = {px, py, 0, 0};
    return;
  }
  const bool selected = std::find(selection_.begin(), selection_.end(), hit) != selection_.end();
  if (shift) {
    std::vector<int32_t> ids = selection_;
    if (selected)
      std::erase(ids, hit);
    else
      ids.push_back(hit);
    if (selected) {
      // Shift-click takes a grouped object's whole group out.
      if (const DesignerItem* it = Item(hit); it && it->GroupIndex > 0)
        std::erase_if(ids, [&](int32_t id) { return Item(id)->GroupIndex == it->GroupIndex; });
      selection_ = ids;
      NotifySelection();
    } else {
      SetSelection(std::move(ids));
    }
    drag_ = Drag::None;
    return;
  }
  // An unselected object replaces the selection; a selected one leaves it as it is, so several
  // objects can be dragged together.
  if (!selected) SetSelection({hit});
  drag_ = Drag::Move;
  dragItem_ = hit;
  // Only movable objects are recorded. If there are none, the release finds the list empty and
  // does nothing.
  for (int32_t id : Movable()) dragStart_.push_back({id, Item(id)->Bounds});
}

DesignerPointerResult ReportDesignerView::ObjectPointer(DesignerPointerKind kind, int32_t id,
                                                        double x, double y, MouseButton button,
                                                        bool shift, bool ctrl) {
  // Passes a pointer event to the object in page units and takes back its cursor. Pressed is true
  // only once drag_ is Object, so the first Down reports false, and the moves and the Up of that
  // drag report true.
  DesignerPointerEvent event;
  event.Kind = kind;
  event.Id = id;
  event.X = x;
  event.Y = y;
  event.Zoom = zoom_;
  event.Button = button;
  event.Shift = shift;
  event.Ctrl = ctrl;
  event.Pressed = drag_ == Drag::Object;
  const DesignerPointerResult r = source_->ObjectPointer(event);
  objectCursor_ = r.Cursor;
  // The object may have changed itself, so the items are read again before anyone uses their
  // bounds. No undo step is made here; the release does that once.
  if (r.Refresh || r.Modified) ReloadObjects(false);
  return r;
}

void ReportDesignerView::UserMouseMove(int x, int y, bool shift) {
  if (!source_) return;
  if (drag_ == Drag::Object) {
    // One modifying move is enough to mark the whole drag as a change, even if the Up changes
    // nothing.
    if (ObjectPointer(DesignerPointerKind::Move, dragItem_, PageX(x), PageY(y), MouseButton::Left,
                      shift, false)
            .Modified)
      objectModified_ = true;
    return;
  }
  // Without a drag only the cursor is worked out. It is reset first, so that it does not stick
  // after the pointer leaves the object.
  if (drag_ == Drag::None) {
    // Over a selected object, the object tells the cursor.
    objectCursor_ = 0;
    const int32_t hit = ItemAt(PageX(x), PageY(y));
    const DesignerItem* it = Item(hit);
    if (it && !it->IsBand &&
        std::find(selection_.begin(), selection_.end(), hit) != selection_.end())
      ObjectPointer(DesignerPointerKind::Move, hit, PageX(x), PageY(y), MouseButton::Left, shift,
                    false);
    return;
  }
  UpdateRubber(x, y);
  Repaint();
}

void ReportDesignerView::UpdateRubber(int x, int y) {
  lastX_ = PageX(x);
  lastY_ = PageY(y);
  if (drag_ == Drag::Rubber || drag_ == Drag::Place) {
    // A placed object keeps its snapped starting corner and grows only right and down; dragging
    // the other way gives size 0. A rubber band may go in any direction: pressed at (50, 40) and
    // dragged to (20, 60), it is Left 20, Top 40, Width 30, Height 20.
    const double x0 = drag_ == Drag::Place ? rubber_.Left : pressX_;
    const double y0 = drag_ == Drag::Place ? rubber_.Top : pressY_;
    const double x1 = drag_ == Drag::Place ? SnapX(lastX_) : lastX_;
    const double y1 = drag_ == Drag::Place ? SnapY(lastY_) : lastY_;
    if (drag_ == Drag::Place)
      rubber_ = {x0, y0, std::max(0.0, x1 - x0), std::max(0.0, y1 - y0)};
    else
      rubber_ = {std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0), std::abs(y1 - y0)};
  }
}

void ReportDesignerView::UserMouseUp(int x, int y, MouseButton button) {
  if (drag_ == Drag::Object) {
    const bool modified = source_ && ObjectPointer(DesignerPointerKind::Up, dragItem_, PageX(x),
                                                   PageY(y), button, false, false)
                                         .Modified;
    drag_ = Drag::None;
    if (source_ && (modified || objectModified_)) {
      // The snapshot from the press goes on the undo stack, so a drag of many moves is undone in
      // one step. An untouched object leaves no step.
      PushUndo(objectSaved_);
      ReloadObjects(false);
      Changed();
    }
    objectSaved_.clear();
    objectModified_ = false;
    return;
  }
  UpdateRubber(x, y);
  // The drag is ended before its result is applied, so the reloads and repaints below no longer
  // see one in progress.
  const Drag drag = drag_;
  drag_ = Drag::None;
  if (!source_) return;
  const double px = PageX(x), py = PageY(y);
  // Measured in view pixels, so a click is as forgiving at each zoom. Two page units are 2 pixels
  // at zoom 1, still a click, and 4 pixels at zoom 2, a drag.
  const bool moved = std::abs(px - pressX_) * zoom_ > kDesignerClickSlop ||
                     std::abs(py - pressY_) * zoom_ > kDesignerClickSlop;
  switch (drag) {
    case Drag::None:
    case Drag::Guide:
    case Drag::Object:
      break;
    case Drag::Place: {
      DesignerRect r = rubber_;
      if (!moved) {
        // A click places the object at its own default size (a barcode as long as its
        // symbol, with bars of a readable height).
        double w = kDefaultWidth, h = kDefaultHeight;
        // The source fills in w and h. If it declines or gives a size that is not positive, the
        // constants are used.
        if (!source_->DefaultSize(placing_, w, h) || w <= 0 || h <= 0)
          w = kDefaultWidth, h = kDefaultHeight;
        r = {SnapX(pressX_), SnapY(pressY_), w, h};
      }
      const String key = placing_;
      // Placing ends with this one object; the next needs a new choice from the palette.
      placing_.clear();
      int32_t id = -1;
      Change([&] { id = source_->Insert(key, r); });
      // Only after Change has reloaded the items is the new id known to SetSelection. An id still
      // at -1 means nothing was inserted.
      if (id >= 0) SetSelection({id});
      break;
    }
    case Drag::Rubber: {
      if (!moved) {
        if (const DesignerItem* band = Item(dragItem_); band && band->IsBand)
          SetSelection({dragItem_});
        break;
      }
      std::vector<int32_t> ids = selection_;
      for (const DesignerItem& it : items_)
        if (!it.IsBand && it.Bounds.Intersects(rubber_) &&
            std::find(ids.begin(), ids.end(), it.Id) == ids.end())
          ids.push_back(it.Id);
      SetSelection(std::move(ids));
      break;
    }
    case Drag::Move: {
      if (!moved || dragStart_.empty()) break;
      // The grabbed object lands on the grid; the others keep their distances to it.
      DesignerRect lead = dragStart_.front().second;
      for (const auto& [id, r] : dragStart_)
        if (id == dragItem_) lead = r;
      // The grabbed object decides the distance for all. On a grid of 8 from a margin of 10, an
      // object at 26 dragged by 5 reaches 31 and snaps to 34, so each object moves by 8, even
      // those off the grid.
      const double dx = SnapX(lead.Left + (px - pressX_)) - lead.Left;
      const double dy = SnapY(lead.Top + (py - pressY_)) - lead.Top;
      if (dx == 0 && dy == 0) break;
      const auto start = dragStart_;
      Change([&] {
        // Bands move up and down only, so their left edge is kept.
        for (const auto& [id, r] : start) {
          const DesignerItem* it = Item(id);
          source_->SetBounds(
              id, {it && it->IsBand ? r.Left : r.Left + dx, r.Top + dy, r.Width, r.Height});
        }
      });
      break;
    }
    case Drag::Resize: {
      if (dragStart_.empty()) break;
      const DesignerRect r0 = dragStart_.front().second;
      DesignerRect r = Resized(r0, handle_, px - pressX_, py - pressY_);
      // The moved edges land on the grid.
      const double l = (handle_ == 0 || handle_ == 6 || handle_ == 7) ? SnapX(r.Left) : r.Left;
      const double t = handle_ <= 2 ? SnapY(r.Top) : r.Top;
      const double rt = (handle_ >= 2 && handle_ <= 4) ? SnapX(r.Right()) : r.Right();
      const double b = (handle_ >= 4 && handle_ <= 6) ? SnapY(r.Bottom()) : r.Bottom();
      // Snapping can bring two edges together, so the size is held at 1 or more once again.
      r = {l, t, std::max(1.0, rt - l), std::max(1.0, b - t)};
      if (r == r0) break;
      ResizeItem(dragItem_, r);
      break;
    }
  }
  dragStart_.clear();
  Repaint();
}

void ReportDesignerView::UserDoubleClick(int x, int y) {
  const int32_t hit = ItemAt(PageX(x), PageY(y));
  const DesignerItem* it = Item(hit);
  if (!it || !source_) return;
  // An object's own editor comes before in-place text editing. The snapshot is taken before the
  // editor opens and is used only if EditItem reports a change, so a cancelled editor leaves no
  // undo step.
  if (source_->HasEditor(hit)) {
    SetSelection({hit});
    const String saved = source_->Snapshot();
    if (!source_->EditItem(hit)) return;
    PushUndo(saved);
    ReloadObjects(false);
    Changed();
    return;
  }
  if (it->EditsText) BeginTextEdit(hit);
}

bool ReportDesignerView::UserKey(Key key, bool shift, bool ctrl) {
  (void)ctrl;
  // The result tells the canvas whether the key was used; with false it tries the key elsewhere.
  if (!source_) return false;
  switch (key) {
    case Key::Delete:
      if (selection_.empty()) return false;
      DeleteSelection();
      return true;
    case Key::Escape:
      placing_.clear();
      // Escape first ends a drag and only with none in progress clears the selection. A move or
      // resize has not reached the source before the release, so ending it is enough to cancel it.
      if (drag_ != Drag::None) {
        drag_ = Drag::None;
        Repaint();
        return true;
      }
      SetSelection({});
      return true;
    default:
      break;
  }
  if (selection_.empty()) return false;
  // One grid step per key press with snapping on, else one page unit.
  const double sx = page_.SnapToGrid ? page_.GridX : 1, sy = page_.SnapToGrid ? page_.GridY : 1;
  double dx = 0, dy = 0;
  if (key == Key::Left) dx = -sx;
  if (key == Key::Right) dx = sx;
  if (key == Key::Up) dy = -sy;
  if (key == Key::Down) dy = sy;
  if (!shift) {
    MoveSelection(dx, dy);
    return true;
  }
  // Shift: the right and bottom edges move.
  std::vector<std::pair<int32_t, DesignerRect>> sizes;
  for (int32_t id : selection_)
    if (const DesignerItem* it = Item(id); it && it->CanSize) {
      DesignerRect r = it->Bounds;
      // Shrinking stops at a size of 1.
      r.Width = std::max(1.0, r.Width + dx);
      r.Height = std::max(1.0, r.Height + dy);
      sizes.push_back({id, r});
    }
  if (sizes.empty()) return true;
  Change([&] {
    for (const auto& [id, r] : sizes) source_->SetBounds(id, r);
  });
  return true;
}

void ReportDesignerView::UserDropField(const String& expression, int x, int y) {
  if (!source_) return;
  int32_t id = -1;
  // The drop point is snapped like a placed object's corner. The source answers with the new
  // object's id, which is selected once the items are reloaded.
  Change([&] { id = source_->DropField(expression, SnapX(PageX(x)), SnapY(PageY(y))); });
  if (id >= 0) SetSelection({id});
}

// ---- operations ----

void ReportDesignerView::Change(const std::function<void()>& change) {
  // The frame for edits that are sure to happen: snapshot, edit, reload, notice, in that order.
  // The snapshot must precede the edit to be an undo step, and items_ stays valid inside the
  // callback because the reload follows it. Edits that can be refused, as in SetProperty, take the
  // snapshot themselves and push it only on success.
  if (!source_) return;
  PushUndo(source_->Snapshot());
  change();
  ReloadObjects(false);
  Changed();
}

void ReportDesignerView::PushUndo(const String& saved) {
  // The oldest steps fall off once the limit is passed. A new edit makes the undone states
  // unreachable, so redo is emptied.
  undo_.push_back(saved);
  while (undo_.size() > kUndoLimit) undo_.pop_front();
  redo_.clear();
}

void ReportDesignerView::MoveSelection(double dx, double dy) {
  const std::vector<int32_t> ids = Movable();
  // A move of nothing is left out before Change, which would record an undo step regardless.
  if (ids.empty() || (dx == 0 && dy == 0)) return;
  Change([&] {
    for (int32_t id : ids) {
      const DesignerItem* it = Item(id);
      DesignerRect r = it->Bounds;
      if (!it->IsBand) r.Left += dx;
      r.Top += dy;
      source_->SetBounds(id, r);
    }
  });
}

void ReportDesignerView::ResizeItem(int32_t id, const DesignerRect& bounds) {
  if (!Item(id)) return;
  Change([&] { source_->SetBounds(id, bounds); });
}

void ReportDesignerView::Align(DesignerAlign how) {
  std::vector<const DesignerItem*> sel;
  // Bands take no part in aligning, and objects that cannot move are already left out by Movable.
  for (int32_t id : Movable())
    if (const DesignerItem* it = Item(id); !it->IsBand) sel.push_back(it);
  if (sel.empty()) return;
  // The first selected object is the one the others align to.
  const DesignerRect ref = sel.front()->Bounds;
  std::vector<std::pair<int32_t, DesignerRect>> out;
  for (const DesignerItem* it : sel) {
    DesignerRect r = it->Bounds;
    switch (how) {
      case DesignerAlign::Lefts:
        r.Left = ref.Left;
        break;
      case DesignerAlign::Rights:
        // The width stays and the right edges meet: with a reference from 10 to 60, an object 20
        // wide goes to Left 40.
        r.Left = ref.Right() - r.Width;
        break;
      case DesignerAlign::Tops:
        r.Top = ref.Top;
        break;
      case DesignerAlign::Bottoms:
        r.Top = ref.Bottom() - r.Height;
        break;
      case DesignerAlign::HCenters:
        // The middles meet: a reference at 10 with width 50 puts an object 20 wide at 25.
        r.Left = ref.Left + (ref.Width - r.Width) / 2;
        break;
      case DesignerAlign::VCenters:
        r.Top = ref.Top + (ref.Height - r.Height) / 2;
        break;
      case DesignerAlign::SameWidth:
        r.Width = ref.Width;
        break;
      case DesignerAlign::SameHeight:
        r.Height = ref.Height;
        break;
      case DesignerAlign::ToGrid:
        r.Left = SnapX(r.Left);
        r.Top = SnapY(r.Top);
        break;
      case DesignerAlign::CenterInBandH: {
        for (const DesignerItem& b : items_)
          if (b.IsBand && b.Bounds.Contains(r.Left, r.Top))
            r.Left = b.Bounds.Left + (b.Bounds.Width - r.Width) / 2;
        break;
      }
      // The two spacing modes need all the rectangles at once and are worked out after the loop.
      default:
        break;
    }
    out.push_back({it->Id, r});
  }
  if (how == DesignerAlign::SpaceHorizontally || how == DesignerAlign::SpaceVertically) {
    // The outer two objects stay where they are, so at least one more is needed between them.
    if (sel.size() < 3) return;
    const bool h = how == DesignerAlign::SpaceHorizontally;
    // Spacing goes by position on the page, not by the order of selection.
    std::sort(out.begin(), out.end(), [h](const auto& a, const auto& b) {
      return h ? a.second.Left < b.second.Left : a.second.Top < b.second.Top;
    });
    double total = 0;
    for (const auto& [id, r] : out) total += h ? r.Width : r.Height;
    const DesignerRect& first = out.front().second;
    const DesignerRect& last = out.back().second;
    const double span = h ? last.Right() - first.Left : last.Bottom() - first.Top;
    // The free space is shared equally. Widths 20, 30 and 10 between 0 and 100 leave 40, a gap of
    // 20, and the lefts become 0, 40 and 90. If the objects need more room than there is, the gap
    // is negative and they overlap evenly.
    const double gap = (span - total) / double(out.size() - 1);
    double at = h ? first.Left : first.Top;
    for (auto& [id, r] : out) {
      (h ? r.Left : r.Top) = at;
      at += (h ? r.Width : r.Height) + gap;
    }
  }
  Change([&] {
    for (const auto& [id, r] : out) source_->SetBounds(id, r);
  });
}

void ReportDesignerView::DeleteSelection() {
  std::vector<int32_t> ids;
  for (int32_t id : selection_)
    if (const DesignerItem* it = Item(id); it && it->CanDelete) ids.push_back(id);
  // Protected objects are skipped; if nothing remains, no undo step is made.
  if (ids.empty()) return;
  Change([&] { source_->Delete(ids); });
  SetSelection({});
}

void ReportDesignerView::Copy() {
  if (!source_ || selection_.empty()) return;
  // The objects travel as the source's text in UTF-8 under the designer's own clipboard format,
  // the one CanPaste and Paste look for.
  SetClipboardData(kClipboardFormat, Utf8Bytes(source_->CopyText(selection_)));
}

void ReportDesignerView::Cut() {
  // The copy has to come first, as deleting removes the objects and the selection it is made from.
  Copy();
  DeleteSelection();
}

bool ReportDesignerView::CanPaste() const {
  return source_ && ClipboardHasFormat(kClipboardFormat);
}

void ReportDesignerView::Paste() {
  std::vector<uint8_t> data;
  // A clipboard without this format, or with empty data, changes nothing and leaves no undo step.
  if (!source_ || !GetClipboardData(kClipboardFormat, data) || data.empty()) return;
  const String text = core::U16(std::string(data.begin(), data.end()));
  std::vector<int32_t> ids;
  // Pasted objects land one grid step below and right of their originals.
  const double dx = page_.GridX > 0 ? page_.GridX : 8, dy = page_.GridY > 0 ? page_.GridY : 8;
  Change([&] { ids = source_->Paste(text, dx, dy); });
  // The pasted objects replace the selection, so they can be moved or copied again at once.
  SetSelection(ids);
}

void ReportDesignerView::BringToFront() {
  if (selection_.empty()) return;
  const std::vector<int32_t> ids = selection_;
  Change([&] { source_->BringToFront(ids); });
}

void ReportDesignerView::SendToBack() {
  if (selection_.empty()) return;
  const std::vector<int32_t> ids = selection_;
  Change([&] { source_->SendToBack(ids); });
}

void ReportDesignerView::GroupSelection() {
  if (selection_.size() < 2) return;
  const std::vector<int32_t> ids = selection_;
  Change([&] { source_->Group(ids); });
}

void ReportDesignerView::UngroupSelection() {
  if (selection_.empty()) return;
  const std::vector<int32_t> ids = selection_;
  Change([&] { source_->Ungroup(ids); });
}

void ReportDesignerView::BeginTextEdit(int32_t id) {
  const DesignerItem* it = Item(id);
  if (!it || !it->EditsText) return;
  SetSelection({id});
  // Set before the editor is shown, because the editor's key filter asks for this item.
  textEdit_ = id;
  if (NativeWidget(*this)) ui_->W->ShowEditor(id);
}

void ReportDesignerView::EndTextEdit(const String& text, bool commit) {
  const int32_t id = textEdit_;
  // Cleared before the editor is hidden and the text is set, so that a call arriving meanwhile
  // finds no edit in progress and cannot commit it twice.
  textEdit_ = -1;
  if (NativeWidget(*this)) ui_->W->HideEditor();
  // A text that was not changed is not written back and makes no undo step.
  if (!commit || id < 0 || !source_ || source_->Text(id) == text) return;
  Change([&] { source_->SetText(id, text); });
}

std::vector<InspectorRow> ReportDesignerView::InspectorRows() const {
  return source_ ? source_->Properties(selection_) : std::vector<InspectorRow>();
}

bool ReportDesignerView::SetProperty(const String& path, const String& value) {
  if (!source_) return false;
  const String saved = source_->Snapshot();
  if (!source_->SetProperty(selection_, path, value)) {
    // The inspector still shows the refused input; filling it again brings back the real value.
    if (NativeWidget(*this)) ui_->W->SyncInspector();
    return false;
  }
  PushUndo(saved);
  ReloadObjects(false);
  Changed();
  return true;
}

// ---- undo ----

void ReportDesignerView::Undo() {
  if (!source_ || undo_.empty()) return;
  const String saved = std::move(undo_.back());
  undo_.pop_back();
  // The present state is saved for Redo before Restore overwrites it.
  redo_.push_back(source_->SnapshotLike(saved));
  source_->Restore(saved);
  // The ids of the restored form need not name the objects selected before.
  ReloadObjects(true);
  Changed();
}

void ReportDesignerView::Redo() {
  if (!source_ || redo_.empty()) return;
  const String saved = std::move(redo_.back());
  redo_.pop_back();
  // Pushed directly and not through PushUndo, which would empty the redo stack and end a series of
  // redos after the first.
  undo_.push_back(source_->SnapshotLike(saved));
  source_->Restore(saved);
  ReloadObjects(true);
  Changed();
}

void ReportDesignerView::ClearUndo() {
  undo_.clear();
  redo_.clear();
}

// ---- commands ----

bool ReportDesignerView::ExecuteCommand(const String& name) {
  // The table is built on the first call and shared by all views, so each entry gets its view as
  // an argument. Names must match exactly, including case; the canvas's Ctrl shortcuts use them
  // too.
  static const std::map<String, std::function<void(ReportDesignerView&)>> commands = {
      {u"Undo", [](ReportDesignerView& v) { v.Undo(); }},
      {u"Redo", [](ReportDesignerView& v) { v.Redo(); }},
      {u"Cut", [](ReportDesignerView& v) { v.Cut(); }},
      {u"Copy", [](ReportDesignerView& v) { v.Copy(); }},
      {u"Paste", [](ReportDesignerView& v) { v.Paste(); }},
      {u"Delete", [](ReportDesignerView& v) { v.DeleteSelection(); }},
      {u"Select All", [](ReportDesignerView& v) { v.SelectAll(); }},
      {u"Group", [](ReportDesignerView& v) { v.GroupSelection(); }},
      {u"Ungroup", [](ReportDesignerView& v) { v.UngroupSelection(); }},
      {u"Edit",
       [](ReportDesignerView& v) {
         // Text editing needs exactly one object; with none or several the command does nothing
         // but still counts as known.
         if (v.selection_.size() == 1) v.BeginTextEdit(v.selection_.front());
       }},
      {u"Bring to Front", [](ReportDesignerView& v) { v.BringToFront(); }},
      {u"Send to Back", [](ReportDesignerView& v) { v.SendToBack(); }},
      {u"Rulers", [](ReportDesignerView& v) { v.SetRulersVisible(!v.rulers_); }},
      {u"Guides", [](ReportDesignerView& v) { v.SetGuidesVisible(!v.guides_); }},
      {u"Delete Guides", [](ReportDesignerView& v) { v.DeleteGuides(); }},
      {u"Zoom In", [](ReportDesignerView& v) { v.ZoomIn(); }},
      {u"Zoom Out", [](ReportDesignerView& v) { v.ZoomOut(); }},
      {u"Align Lefts", [](ReportDesignerView& v) { v.Align(DesignerAlign::Lefts); }},
      {u"Align Rights", [](ReportDesignerView& v) { v.Align(DesignerAlign::Rights); }},
      {u"Align Tops", [](ReportDesignerView& v) { v.Align(DesignerAlign::Tops); }},
      {u"Align Bottoms", [](ReportDesignerView& v) { v.Align(DesignerAlign::Bottoms); }},
      {u"Align Horizontal Centers",
       [](ReportDesignerView& v) { v.Align(DesignerAlign::HCenters); }},
      {u"Align Vertical Centers", [](ReportDesignerView& v) { v.Align(DesignerAlign::VCenters); }},
      {u"Same Width", [](ReportDesignerView& v) { v.Align(DesignerAlign::SameWidth); }},
      {u"Same Height", [](ReportDesignerView& v) { v.Align(DesignerAlign::SameHeight); }},
      {u"Space Horizontally",
       [](ReportDesignerView& v) { v.Align(DesignerAlign::SpaceHorizontally); }},
      {u"Space Vertically", [](ReportDesignerView& v) { v.Align(DesignerAlign::SpaceVertically); }},
      {u"Center in Band", [](ReportDesignerView& v) { v.Align(DesignerAlign::CenterInBandH); }},
      {u"Align to Grid", [](ReportDesignerView& v) { v.Align(DesignerAlign::ToGrid); }},
  };
  const auto it = commands.find(name);
  if (it == commands.end()) return false;
  it->second(*this);
  return true;
}

// ---- panels ----

void ReportDesignerView::RefreshPanels() {
  // The full sync also rebuilds the palette and the data tree, which ReloadObjects leaves alone.
  if (NativeWidget(*this)) ui_->W->SyncPanels(true);
}

void ReportDesignerView::SetPanelVisible(const String& name, bool visible) {
  // Erased first in either case, so a name hidden twice is stored once and a single call shows it
  // again.
  std::erase(hiddenPanels_, name);
  if (!visible) hiddenPanels_.push_back(name);
  if (NativeWidget(*this)) ui_->W->SyncPanelVisibility();
}

bool ReportDesignerView::PanelVisible(const String& name) const {
  // Only hidden panels are recorded, so panels are visible by default, and so is a name nobody has
  // mentioned.
  return std::find(hiddenPanels_.begin(), hiddenPanels_.end(), name) == hiddenPanels_.end();
}

void ReportDesignerView::SetCodeText(const String& text) {
  codeText_ = text;
  if (NativeWidget(*this)) ui_->W->SyncCode();
}

String ReportDesignerView::CodeText() const {
  // What the user types stays in the editor and is not copied to codeText_, so the editor is asked
  // whenever it exists.
  if (NativeWidget(*this)) return FromQString(ui_->W->code->toPlainText());
  return codeText_;
}

imaging::Bitmap ReportDesignerView::Render() {
  // At least one pixel each way, filled with the same grey paintEvent uses, because Paint leaves
  // the background alone.
  imaging::Bitmap out(std::max(1, ExtentWidth()), std::max(1, ExtentHeight()),
                      imaging::MakeArgb(0xA0, 0xA0, 0xA0));
  if (!NativeWidget(*this)) return out;
  // The image shares the bitmap's pixels, so the canvas draws straight into the result and nothing
  // is copied back.
  QImage img(out.Bits(), out.Width(), out.Height(), out.Stride(), QImage::Format_ARGB32);
  QPainter p(&img);
  ui_->W->canvas->Paint(p);
  return out;
}

}  // namespace qv::platform::ui
