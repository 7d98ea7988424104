// The ribbon gallery over a painted QWidget row with scroll and drop-down buttons, and a
// popup frame holding the whole grid of items.
#include "platform/ui/ribbon_gallery.h"

#include <QFrame>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>

#include "platform/ui/qt_bridge.h"
#include "platform/ui/qt_image_list.h"

namespace qv::platform::ui {

namespace {

// Draws a gallery's tiles and turns mouse input into scrolling, dropping down and item clicks. One
// grid widget class serves two places: the row in the ribbon, which shows a single row of tiles
// beside three buttons, and the popup's grid, which holds them all. Both grids read items, sizes
// and the top row from the gallery through a back pointer, and keep just their hover and column
// count. Items are addressed by a flat index over all groups, converted by Flatten and Unflatten.
// Code that edits groups or items must call Changed afterwards, which puts the top row back in
// range and repaints.
constexpr int kGap = 2;
constexpr int kButtonsWidth = 16;
constexpr int kCaptionHeight = 16;
constexpr int kDropRows = 6;

// The QImage built over the bitmap's bits does not own them, so copy() makes a deep copy that
// stays valid after the bitmap changes or goes. An empty bitmap gives a null image.
QImage ImageOfBitmap(const imaging::Bitmap& bitmap) {
  if (bitmap.Empty()) return {};
  return QImage(bitmap.Bits(), bitmap.Width(), bitmap.Height(), bitmap.Stride(),
                QImage::Format_ARGB32)
      .copy();
}

// One tile: the picture fitted inside (never enlarged), the caption under it, the frame of
// the selected or hovered item.
void PaintGalleryTile(QPainter& p, const QRect& r, const RibbonGalleryItem& item,
                      const ImageList* images, bool hover, bool showCaption) {
  p.fillRect(r, item.Selected ? QColor(0xcc, 0xe4, 0xf7)
                : hover       ? QColor(0xe5, 0xf1, 0xfb)
                              : QColor(0xff, 0xff, 0xff));
  // A 96 by 56 tile leaves a picture area of 92 by 37 with a caption and 92 by 52 without.
  const QRect picture = r.adjusted(2, 2, -2, showCaption ? -(kCaptionHeight + 1) : -2);
  QPixmap pixmap;
  if (!item.Picture.Empty()) {
    pixmap = QPixmap::fromImage(ImageOfBitmap(item.Picture));
  } else if (const QIcon icon = IconOf(images, item.ImageIndex); !icon.isNull()) {
    pixmap = icon.pixmap(picture.size());
  }
  if (!pixmap.isNull()) {
    // Sizes are compared in logical pixels: a 64-pixel pixmap with a device pixel ratio of 2
    // counts as 32.
    QSize size = pixmap.size() / pixmap.devicePixelRatio();
    // A 184 by 80 picture in a 92 by 37 area becomes 85 by 37; one that fits keeps its size and is
    // centred.
    if (size.width() > picture.width() || size.height() > picture.height())
      size.scale(picture.size(), Qt::KeepAspectRatio);
    const QRect target(picture.left() + (picture.width() - size.width()) / 2,
                       picture.top() + (picture.height() - size.height()) / 2, size.width(),
                       size.height());
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawPixmap(target, pixmap);
  }
  if (showCaption) {
    QFont f = p.font();
    f.setPixelSize(11);
    p.setFont(f);
    p.setPen(QColor(0x20, 0x20, 0x20));
    const QRect text(r.left() + 2, r.bottom() - kCaptionHeight, r.width() - 4, kCaptionHeight);
    p.drawText(text, Qt::AlignCenter,
               QFontMetrics(f).elidedText(ToQString(item.Caption), Qt::ElideRight, text.width()));
  }
  if (item.Selected || hover) {
    p.setPen(item.Selected ? QColor(0x33, 0x99, 0xff) : QColor(0x99, 0xc9, 0xef));
    // A one-pixel pen draws the right and bottom edges one pixel beyond the rectangle's size, so
    // it is shrunk by one to stay inside the tile.
    p.drawRect(r.adjusted(0, 0, -1, -1));
  }
}

}  // namespace

// The grid of tiles from a first row on, `rows` rows, `columns` to a row; the row in the
// ribbon adds its buttons at the right.
class RibbonGalleryGrid : public QWidget {
 public:
  RibbonGalleryGrid(RibbonGallery* owner, bool inRibbon) : owner_(owner), inRibbon_(inRibbon) {
    // Without tracking, Qt sends move events just while a button is held, and the hover frame
    // would not follow the pointer.
    setMouseTracking(true);
  }
  // Called by the gallery's destructor. Event handlers that still reach the widget afterwards find
  // a null owner and do not touch the gallery.
  void Detach() { owner_ = nullptr; }
  RibbonGallery* Owner() const { return owner_; }

  int Columns() const {
    if (!owner_) return 1;
    if (!inRibbon_) return columns_;
    // A row 320 pixels wide has 320 - 16 - 2 = 302 for tiles; at 98 for a default tile with its
    // gap, that is 3 columns. The result is at least 1, since callers divide by it.
    const int area = width() - kButtonsWidth - kGap;
    return std::max(1, area / (owner_->ItemWidth() + kGap));
  }
  int FirstRow() const { return inRibbon_ && owner_ ? owner_->TopRow() : 0; }
  void SetColumns(int columns) { columns_ = std::max(1, columns); }

  // Needs an attached owner, which callers check. With 3 default-sized columns and row 1 on top,
  // item 7 is in row 7 / 3 - 1 = 1, column 1, so its tile starts at (100, 60). Items above the top
  // row get a negative y.
  QRect TileRect(size_t flat) const {
    const int columns = Columns();
    const int row = static_cast<int>(flat) / columns - FirstRow();
    const int column = static_cast<int>(flat) % columns;
    return {kGap + column * (owner_->ItemWidth() + kGap),
            kGap + row * (owner_->ItemHeight() + kGap), owner_->ItemWidth(), owner_->ItemHeight()};
  }
  // In the ribbon just the top row's items are tested, in the popup all of them. A point in the
  // gap between tiles hits nothing, and `flat` is then left as it was.
  bool FlatAt(const QPoint& pt, size_t& flat) const {
    if (!owner_) return false;
    const size_t count = owner_->ItemCount();
    const int columns = Columns();
    const int first = FirstRow() * columns;
    const int last = inRibbon_ ? first + columns : static_cast<int>(count);
    for (int i = std::max(0, first); i < last && i < static_cast<int>(count); ++i) {
      if (TileRect(static_cast<size_t>(i)).contains(pt)) {
        flat = static_cast<size_t>(i);
        return true;
      }
    }
    return false;
  }
  // The three buttons of the row: up, down, drop-down.
  QRect ButtonRect(int index) const {
    const int h = height() / 3;
    // The last button takes the remainder of the division: a height of 62 gives 20, 20 and 22, so
    // no strip is left uncovered.
    return {width() - kButtonsWidth, index * h, kButtonsWidth, index == 2 ? height() - 2 * h : h};
  }

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QWidget::resizeEvent(e);
    // Another width puts the items in other rows: the row shown is held within them, and
    // the selection stays in view.
    if (owner_ && inRibbon_ && e->size().width() != e->oldSize().width()) {
      owner_->Changed();
      owner_->MakeSelectedVisible();
    }
  }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), QColor(0xff, 0xff, 0xff));
    if (!owner_) return;
    const int columns = Columns();
    const size_t count = owner_->ItemCount();
    const int first = FirstRow() * columns;
    const int last = inRibbon_ ? first + columns : static_cast<int>(count);
    for (int i = std::max(0, first); i < last && i < static_cast<int>(count); ++i) {
      size_t g = 0, it = 0;
      if (!owner_->Unflatten(static_cast<size_t>(i), g, it)) break;
      owner_->EnsurePicture(g, it);
      // EnsurePicture runs the owner's handler, which may change the groups, so the owner and the
      // item's position are looked up again before Items is indexed.
      if (!owner_ || !owner_->Unflatten(static_cast<size_t>(i), g, it)) break;
      PaintGalleryTile(p, TileRect(static_cast<size_t>(i)), owner_->Group(g).Items[it],
                       owner_->Images(), hover_ == i, owner_->ShowCaptions());
    }
    if (inRibbon_) PaintButtons(p);
    p.setPen(QColor(0xc6, 0xc6, 0xc6));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    size_t flat = 0;
    const int hover = FlatAt(e->position().toPoint(), flat) ? static_cast<int>(flat) : -1;
    if (hover != hover_) {
      hover_ = hover;
      update();
    }
  }
  void leaveEvent(QEvent*) override {
    hover_ = -1;
    update();
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (!owner_ || e->button() != Qt::LeftButton) return;
    const QPoint pt = e->position().toPoint();
    if (inRibbon_) {
      // The buttons are tested before the tiles, and a hit ends the handling, so a click on a
      // button does not also click an item.
      if (ButtonRect(0).contains(pt)) return owner_->ScrollUp();
      if (ButtonRect(1).contains(pt)) return owner_->ScrollDown();
      if (ButtonRect(2).contains(pt)) return owner_->SetDroppedDown(!owner_->DroppedDown());
    }
    size_t flat = 0, g = 0, it = 0;
    if (FlatAt(pt, flat) && owner_->Unflatten(flat, g, it)) owner_->UserClickItem(g, it);
  }
  void wheelEvent(QWheelEvent* e) override {
    // The base class ignores the event, which lets it pass on from the popup's grid to the scroll
    // area around it.
    if (!owner_ || !inRibbon_) return QWidget::wheelEvent(e);
    if (e->angleDelta().y() > 0) owner_->ScrollUp();
    if (e->angleDelta().y() < 0) owner_->ScrollDown();
  }

 private:
  void PaintButtons(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    const bool canUp = owner_->TopRow() > 0;
    // Matches the range SetTopRow allows: with 3 rows, down is grey once row 2 is on top. Grey is
    // appearance alone; a click there still calls the gallery, where the clamp makes it do
    // nothing.
    const bool canDown = owner_->TopRow() + 1 < owner_->RowCount();
    for (int b = 0; b < 3; ++b) {
      const QRect r = ButtonRect(b);
      p.fillRect(r, QColor(0xf3, 0xf3, 0xf3));
      p.setPen(QColor(0xc6, 0xc6, 0xc6));
      p.drawLine(r.topLeft(), r.bottomLeft());
      const bool enabled = b == 2 || (b == 0 ? canUp : canDown);
      p.setPen(Qt::NoPen);
      p.setBrush(enabled ? QColor(0x40, 0x40, 0x40) : QColor(0xb0, 0xb0, 0xb0));
      const QPointF c = QRectF(r).center();
      if (b == 0) {
        const QPointF tri[3] = {{c.x() - 4, c.y() + 2}, {c.x() + 4, c.y() + 2}, {c.x(), c.y() - 2}};
        p.drawPolygon(tri, 3);
      } else {
        const QPointF tri[3] = {{c.x() - 4, c.y() - 2}, {c.x() + 4, c.y() - 2}, {c.x(), c.y() + 2}};
        p.drawPolygon(tri, 3);
        if (b == 2) p.drawRect(QRectF(c.x() - 4, c.y() - 5, 8, 1.5));
      }
    }
    // paintEvent draws the outer frame next with the same painter; a brush left set would fill
    // that rectangle over the tiles.
    p.setBrush(Qt::NoBrush);
  }

  RibbonGallery* owner_;
  bool inRibbon_;
  int columns_ = 1;
  int hover_ = -1;
};

// `popup` has no Qt parent, so the unique_ptr owns it. `popupGrid` belongs to the scroll area
// inside the popup and is valid just as long as the popup is.
struct RibbonGallery::Impl {
  std::unique_ptr<QFrame> popup;
  RibbonGalleryGrid* popupGrid = nullptr;
};

RibbonGallery::RibbonGallery() : Widget(nullptr), impl_(std::make_unique<Impl>()) {
  auto* row = new RibbonGalleryGrid(this, true);
  // Room for one tile: 96 + 16 + 4 = 116 pixels by default, the width at which Columns comes to
  // exactly 1 without its lower bound.
  row->setMinimumWidth(itemWidth_ + kButtonsWidth + 2 * kGap);
  SetNative(row);
  SetHeight(itemHeight_ + 2 * kGap);
}

RibbonGallery::~RibbonGallery() {
  // The grid is detached before the popup that owns it is deleted. The row is detached too, as it
  // still exists when this body ends and the base class takes over.
  if (impl_->popupGrid) impl_->popupGrid->Detach();
  impl_->popup.reset();
  if (auto* row = static_cast<RibbonGalleryGrid*>(NativeWidget(*this))) row->Detach();
}

// Groups are held by pointer, so the returned reference survives later AddGroup calls, until
// Clear. Nothing is redrawn here.
RibbonGalleryGroup& RibbonGallery::AddGroup(StringView caption) {
  groups_.push_back(std::make_unique<RibbonGalleryGroup>());
  groups_.back()->Caption = String(caption);
  return *groups_.back();
}

void RibbonGallery::Clear() {
  groups_.clear();
  topRow_ = 0;
  Changed();
}

size_t RibbonGallery::ItemCount() const {
  size_t n = 0;
  for (const auto& g : groups_) n += g->Items.size();
  return n;
}

void RibbonGallery::Changed() {
  // With 3 columns, going from 10 items to 4 leaves 2 rows, so a top row of 3 becomes 1.
  topRow_ = std::clamp(topRow_, 0, std::max(0, RowCount() - 1));
  if (QWidget* row = NativeWidget(*this)) row->update();
  // Opening a list that is already open lays it out again for the new item count and sizes.
  if (impl_->popup && impl_->popup->isVisible()) SetDroppedDown(true);
}

void RibbonGallery::SetImages(const ImageList* images) {
  images_ = images;
  Changed();
}

void RibbonGallery::SetItemSize(int width, int height) {
  // The lower bound keeps the tile size positive, and with it the divisor in Columns.
  itemWidth_ = std::max(8, width);
  itemHeight_ = std::max(8, height);
  if (QWidget* row = NativeWidget(*this))
    row->setMinimumWidth(itemWidth_ + kButtonsWidth + 2 * kGap);
  SetHeight(itemHeight_ + 2 * kGap);
  Changed();
}

void RibbonGallery::SetShowCaptions(bool show) {
  showCaptions_ = show;
  Changed();
}

int RibbonGallery::ColumnCount() const {
  auto* row = static_cast<RibbonGalleryGrid*>(NativeWidget(*this));
  return row ? row->Columns() : 1;
}

int RibbonGallery::RowCount() const {
  const int columns = ColumnCount();
  const auto count = static_cast<int>(ItemCount());
  // Rounds up: 10 items in 3 columns make 4 rows. An empty gallery counts as 1 row, which keeps
  // the clamp in SetTopRow from getting an upper bound below 0.
  return std::max(1, (count + columns - 1) / columns);
}

void RibbonGallery::SetTopRow(int row) {
  // ScrollUp and ScrollDown pass the neighbouring row unchecked and rely on this clamp at both
  // ends.
  const int top = std::clamp(row, 0, RowCount() - 1);
  if (top == topRow_) return;
  topRow_ = top;
  if (QWidget* w = NativeWidget(*this)) w->update();
}

void RibbonGallery::MakeVisible(size_t group, size_t item) {
  size_t flat = 0;
  if (Flatten(group, item, flat)) SetTopRow(static_cast<int>(flat) / ColumnCount());
}

void RibbonGallery::MakeSelectedVisible() {
  for (size_t g = 0; g < groups_.size(); ++g)
    for (size_t i = 0; i < groups_[g]->Items.size(); ++i)
      if (groups_[g]->Items[i].Selected) return MakeVisible(g, i);
}

bool RibbonGallery::DroppedDown() const {
  // Asks the window itself and keeps no flag, because Qt closes a Qt::Popup window on a click
  // outside it without calling SetDroppedDown.
  return impl_->popup && impl_->popup->isVisible();
}

void RibbonGallery::SetDroppedDown(bool dropped) {
  QWidget* row = NativeWidget(*this);
  if (!dropped || !row) {
    if (impl_->popup) impl_->popup->hide();
    return;
  }
  // Built at the first opening, then hidden and reused; the sizes below are worked out at every
  // opening.
  if (!impl_->popup) {
    impl_->popup = std::make_unique<QFrame>(nullptr, Qt::Popup);
    impl_->popup->setFrameShape(QFrame::Box);
    auto* layout = new QVBoxLayout(impl_->popup.get());
    layout->setContentsMargins(1, 1, 1, 1);
    auto* scroll = new QScrollArea(impl_->popup.get());
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    impl_->popupGrid = new RibbonGalleryGrid(this, false);
    scroll->setWidget(impl_->popupGrid);
    layout->addWidget(scroll);
  }
  const int columns = ColumnCount();
  const int rows = RowCount();
  // The popup takes the row's column count, so its rows agree with RowCount and with the height
  // set below.
  impl_->popupGrid->SetColumns(columns);
  const int width = kGap + columns * (itemWidth_ + kGap);
  impl_->popupGrid->setFixedSize(width, kGap + rows * (itemHeight_ + kGap));
  const int shown = std::min(rows, kDropRows);
  // The 2 covers the layout's margins of 1 on both sides. With 3 default columns and 7 rows the
  // popup is 296 + 2 + 18 = 316 wide and, showing 6 rows, 2 + 6 * 58 + 2 = 352 high.
  impl_->popup->resize(width + 2 + (rows > kDropRows ? 18 : 0),
                       kGap + shown * (itemHeight_ + kGap) + 2);
  impl_->popup->move(row->mapToGlobal(QPoint(0, 0)));
  impl_->popupGrid->update();
  impl_->popup->show();
}

bool RibbonGallery::ItemAtPos(int x, int y, size_t& group, size_t& item) const {
  auto* row = static_cast<RibbonGalleryGrid*>(NativeWidget(*this));
  size_t flat = 0;
  return row && row->FlatAt(QPoint(x, y), flat) && Unflatten(flat, group, item);
}

Rect RibbonGallery::ItemRect(size_t group, size_t item) const {
  auto* row = static_cast<RibbonGalleryGrid*>(NativeWidget(*this));
  size_t flat = 0;
  if (!row || !Flatten(group, item, flat)) return {};
  if (static_cast<int>(flat) / ColumnCount() != topRow_) return {};
  const QRect r = row->TileRect(flat);
  return {r.x(), r.y(), r.width(), r.height()};
}

void RibbonGallery::EnsurePicture(size_t group, size_t item) {
  if (group >= groups_.size() || item >= groups_[group]->Items.size()) return;
  RibbonGalleryItem& it = groups_[group]->Items[item];
  if (!it.PictureOnDemand) return;
  // The request is used up even when no handler is set. Clearing the flag first also means that a
  // repaint caused by the handler does not ask again.
  it.PictureOnDemand = false;
  if (!OnPictureNeeded) return;
  // Runs a copy, so the handler may replace OnPictureNeeded without destroying the function being
  // executed.
  auto handler = OnPictureNeeded;
  handler(group, item);
}

void RibbonGallery::UserClickItem(size_t group, size_t item) {
  if (group >= groups_.size() || item >= groups_[group]->Items.size()) return;
  // The list closes before the enabled check, so a click closes it even when no OnItemClick
  // follows, and the handler runs with the list already hidden.
  if (impl_->popup) impl_->popup->hide();
  if (!Enabled() || !OnItemClick) return;
  auto handler = OnItemClick;
  handler(group, item);
}

bool RibbonGallery::Flatten(size_t group, size_t item, size_t& flat) const {
  if (group >= groups_.size() || item >= groups_[group]->Items.size()) return false;
  flat = item;
  for (size_t g = 0; g < group; ++g) flat += groups_[g]->Items.size();
  return true;
}

// The reverse of Flatten. With groups of 3, 0 and 4 items, position 5 becomes 2 after the first
// group, skips the empty one and ends as group 2, item 2. Past the end, the outputs stay
// unchanged.
bool RibbonGallery::Unflatten(size_t flat, size_t& group, size_t& item) const {
  for (size_t g = 0; g < groups_.size(); ++g) {
    if (flat < groups_[g]->Items.size()) {
      group = g;
      item = flat;
      return true;
    }
    flat -= groups_[g]->Items.size();
  }
  return false;
}

}  // namespace qv::platform::ui
