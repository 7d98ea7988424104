// The gallery view over QListWidget with a painted item delegate.
#include "platform/ui/gallery_view.h"

#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>

#include "platform/ui/popup_menu.h"
#include "platform/ui/qt_bridge.h"

namespace qv::platform::ui {

namespace {
// Shows a gallery as a flat list of header and item rows and turns mouse input into the gallery's
// events. Rebuild copies the model into list items whose data roles hold the group and item
// indexes, and the delegate paints from those roles alone. The list widget maps mouse positions
// back to indexes and calls the view's User methods, which check them against the model before
// raising a handler. A change to the model must be followed by NotifyChanged, or the stored
// indexes and texts go stale.
constexpr int kRoleGroup = Qt::UserRole + 1;
constexpr int kRoleItem = Qt::UserRole + 2;
constexpr int kRoleHeader = Qt::UserRole + 3;
constexpr int kItemHeight = 46;
constexpr int kPinSize = 22;

// Painting, hit testing and PinRect share this area, so the pin reacts exactly where it is drawn.
// For a 300x46 row at (0, 0) it is the 22x22 square at (267, 12).
QRect PinArea(const QRect& item) {
  return QRect(item.right() - kPinSize - 10, item.top() + (item.height() - kPinSize) / 2, kPinSize,
               kPinSize);
}

void PaintPin(QPainter& p, const QRect& r, bool pinned) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  const QColor ink = pinned ? QColor(0x1f, 0x5f, 0xbf) : QColor(0x90, 0x90, 0x90);
  p.setPen(QPen(ink, 1.5));
  p.setBrush(pinned ? ink : Qt::transparent);
  // A push pin: a head, a collar and a needle; upright when pinned, tilted when not.
  p.translate(r.center());
  // The origin was moved to the centre first, so the pin turns about its own middle.
  if (!pinned) p.rotate(45);
  p.drawRoundedRect(QRectF(-4, -8, 8, 7), 2, 2);
  p.drawLine(QPointF(-6, -1), QPointF(6, -1));
  p.drawLine(QPointF(0, -1), QPointF(0, 8));
  p.restore();
}

class GalleryDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QSize sizeHint(const QStyleOptionViewItem& o, const QModelIndex& index) const override {
    if (index.data(kRoleHeader).toBool()) return QSize(o.rect.width(), 26);
    return QSize(o.rect.width(), kItemHeight);
  }
  void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& index) const override {
    p->save();
    const QRect r = o.rect;
    if (index.data(kRoleHeader).toBool()) {
      QFont f = o.font;
      f.setBold(true);
      p->setFont(f);
      p->drawText(r.adjusted(8, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft,
                  index.data(Qt::DisplayRole).toString());
      p->restore();
      return;
    }
    if (o.state & QStyle::State_Selected)
      p->fillRect(r, QColor(0xcc, 0xe4, 0xf7));
    else if (o.state & QStyle::State_MouseOver)
      p->fillRect(r, QColor(0xe5, 0xf1, 0xfb));
    // Keeps 46 pixels free on the right, so that long texts are cut off before they reach the pin.
    // A row 46 high leaves 38 for text, 19 for the caption and 19 for the description.
    const QRect text = r.adjusted(12, 4, -(kPinSize + 24), -4);
    QFont f = o.font;
    f.setBold(true);
    p->setFont(f);
    p->setPen(QColor(0x20, 0x20, 0x20));
    const QFontMetrics fm(f);
    p->drawText(
        QRect(text.left(), text.top(), text.width(), text.height() / 2),
        Qt::AlignVCenter | Qt::AlignLeft,
        fm.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, text.width()));
    f.setBold(false);
    p->setFont(f);
    p->setPen(QColor(0x60, 0x60, 0x60));
    const QFontMetrics fm2(f);
    // Eliding in the middle keeps both ends of the description readable, which suits texts such as
    // file paths.
    p->drawText(
        QRect(text.left(), text.top() + text.height() / 2, text.width(), text.height() / 2),
        Qt::AlignVCenter | Qt::AlignLeft,
        fm2.elidedText(index.data(Qt::ToolTipRole).toString(), Qt::ElideMiddle, text.width()));
    PaintPin(*p, PinArea(r), index.data(Qt::CheckStateRole).toInt() == Qt::Checked);
    p->restore();
  }
};
}  // namespace

class GalleryListWidget : public QListWidget {
 public:
  explicit GalleryListWidget(GalleryView* owner) : owner_(owner) {
    setItemDelegate(new GalleryDelegate(this));
    setMouseTracking(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setFrameShape(QFrame::NoFrame);
    setUniformItemSizes(false);
  }
  // After this call the mouse handlers still run the base behaviour but report nothing.
  void Detach() { owner_ = nullptr; }
  // Returns false over empty space and over headers, leaving the output arguments unchanged.
  bool Locate(const QPoint& pt, size_t& group, size_t& item) const {
    QListWidgetItem* it = itemAt(pt);
    if (!it || it->data(kRoleHeader).toBool()) return false;
    group = static_cast<size_t>(it->data(kRoleGroup).toULongLong());
    item = static_cast<size_t>(it->data(kRoleItem).toULongLong());
    return true;
  }
  // Rows cannot be computed from the indexes, because headers take rows too: with two captioned
  // groups and two items in the first, item 0 of group 1 is row 4. Hence the linear search.
  QListWidgetItem* Find(size_t group, size_t item) const {
    for (int i = 0; i < count(); ++i) {
      QListWidgetItem* it = this->item(i);
      if (!it->data(kRoleHeader).toBool() &&
          static_cast<size_t>(it->data(kRoleGroup).toULongLong()) == group &&
          static_cast<size_t>(it->data(kRoleItem).toULongLong()) == item)
        return it;
    }
    return nullptr;
  }

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    // The base class goes first, so the selection is already updated when the handlers run.
    QListWidget::mousePressEvent(e);
    if (!owner_) return;
    const QPoint pt = e->position().toPoint();
    const MouseButton b = e->button() == Qt::RightButton    ? MouseButton::Right
                          : e->button() == Qt::MiddleButton ? MouseButton::Middle
                                                            : MouseButton::Left;
    owner_->UserMouseDown(b, pt.x(), pt.y());
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    QListWidget::mouseReleaseEvent(e);
    if (!owner_ || e->button() != Qt::LeftButton) return;
    const QPoint pt = e->position().toPoint();
    size_t g = 0, i = 0;
    if (!Locate(pt, g, i)) return;
    // Locate has just succeeded at this point, so itemAt cannot return null here. A click on the
    // pin never counts as a click on the item, even when the user may not change the pin.
    if (PinArea(visualItemRect(itemAt(pt))).contains(pt))
      owner_->UserClickPin(g, i);
    else
      owner_->UserClickItem(g, i);
  }

 private:
  GalleryView* owner_;
};

GalleryView::GalleryView(Gallery& gallery) : Widget(nullptr), gallery_(gallery) {
  // The other methods cast the native widget back to GalleryListWidget without a check, so no
  // other type may be set here. It must also be in place before Rebuild, which fills it.
  SetNative(new GalleryListWidget(this));
  changedToken_ = gallery_.Changed.Add([this] { Rebuild(); });
  Rebuild();
}

GalleryView::~GalleryView() {
  gallery_.Changed.Remove(changedToken_);
  // The list keeps a raw pointer to this view; clearing it means that a later mouse event finds no
  // owner.
  if (auto* w = static_cast<GalleryListWidget*>(NativeWidget(*this))) w->Detach();
}

void GalleryView::Rebuild() {
  auto* list = static_cast<GalleryListWidget*>(NativeWidget(*this));
  if (!list) return;
  // Deletes the old list items, so pointers from Find do not outlive a rebuild, and the selection
  // is lost.
  list->clear();
  for (size_t g = 0; g < gallery_.GroupCount(); ++g) {
    const GalleryGroup& group = gallery_.Group(g);
    // A group without a caption gets no header; its items follow directly on those of the previous
    // group.
    if (!group.caption.empty()) {
      auto* header = new QListWidgetItem(ToQString(group.caption), list);
      header->setData(kRoleHeader, true);
      header->setFlags(Qt::NoItemFlags);
    }
    for (size_t i = 0; i < group.items.size(); ++i) {
      const GalleryItem& it = group.items[i];
      auto* item = new QListWidgetItem(ToQString(it.caption), list);
      item->setData(Qt::ToolTipRole, ToQString(it.description));
      item->setData(Qt::CheckStateRole, it.pinned ? Qt::Checked : Qt::Unchecked);
      item->setData(kRoleGroup, static_cast<qulonglong>(g));
      item->setData(kRoleItem, static_cast<qulonglong>(i));
      // Leaves out Qt::ItemIsUserCheckable, since the check state merely stores the pin; with that
      // flag Qt's delegate would toggle it by itself, bypassing userCanPin.
      item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    }
  }
}

bool GalleryView::ItemAtPos(int x, int y, size_t& group, size_t& item) const {
  auto* list = static_cast<GalleryListWidget*>(NativeWidget(*this));
  if (!list) return false;
  return list->Locate(QPoint(x, y), group, item);
}

Rect GalleryView::ItemRect(size_t group, size_t item) const {
  auto* list = static_cast<GalleryListWidget*>(NativeWidget(*this));
  if (!list) return {};
  QListWidgetItem* it = list->Find(group, item);
  if (!it) return {};
  const QRect r = list->visualItemRect(it);
  return {r.x(), r.y(), r.width(), r.height()};
}

Rect GalleryView::PinRect(size_t group, size_t item) const {
  auto* list = static_cast<GalleryListWidget*>(NativeWidget(*this));
  if (!list) return {};
  QListWidgetItem* it = list->Find(group, item);
  if (!it) return {};
  const QRect r = PinArea(list->visualItemRect(it));
  return {r.x(), r.y(), r.width(), r.height()};
}

void GalleryView::UserClickItem(size_t group, size_t item) {
  if (!gallery_.ItemAt(group, item)) return;
  if (gallery_.OnItemClick) {
    // Calls a copy, so the handler may replace or clear OnItemClick while it is running.
    auto handler = gallery_.OnItemClick;
    handler(group, item);
  }
}

void GalleryView::UserClickPin(size_t group, size_t item) {
  GalleryItem* it = gallery_.ItemAt(group, item);
  if (!it || !it->userCanPin) return;
  // The model changes before the event, so the handler sees the new state. Just the one row is
  // updated and Changed is not raised, which spares a rebuild and keeps the selection.
  it->pinned = !it->pinned;
  if (auto* list = static_cast<GalleryListWidget*>(NativeWidget(*this)))
    if (QListWidgetItem* li = list->Find(group, item))
      li->setData(Qt::CheckStateRole, it->pinned ? Qt::Checked : Qt::Unchecked);
  if (gallery_.OnPinClick) {
    auto handler = gallery_.OnPinClick;
    handler(group, item);
  }
}

void GalleryView::UserMouseDown(MouseButton button, int x, int y) {
  size_t g = 0, i = 0;
  if (ItemAtPos(x, y, g, i) && gallery_.OnItemMouseDown) {
    auto handler = gallery_.OnItemMouseDown;
    handler(g, i, static_cast<int>(button));
  }
  if (OnMouseDown) {
    auto handler = OnMouseDown;
    handler(button, x, y);
  }
  // Comes last and reads popupMenu_ after the handlers, so they can still prepare or exchange the
  // menu for the item under the mouse.
  if (button == MouseButton::Right && popupMenu_) popupMenu_->PopupAtCursor();
}

}  // namespace qv::platform::ui
