// Popup lists over a QListWidget shown as a popup window.
#include "platform/ui/popup_list.h"

#include <QHideEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QPointer>
#include <algorithm>

#include "platform/ui/qt_bridge.h"

namespace qv::platform::ui {

// Reports its hiding, however it closes. Outside an anonymous namespace, as the list's
// Impl, which has external linkage, holds one.
class PopupListWidget : public QListWidget {
 public:
  std::function<void()> hidden;

 protected:
  void hideEvent(QHideEvent* e) override {
    QListWidget::hideEvent(e);
    // Runs a copy, so the handler may replace or clear `hidden` while it runs.
    if (auto handler = hidden) handler();
  }
  void keyPressEvent(QKeyEvent* e) override {
    if (e->key() == Qt::Key_Escape) {
      hide();
      return;
    }
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && currentRow() >= 0) {
      // Enter takes the same path as a click: the signal reaches ChooseRow through the
      // constructor's connection. With no current row the key goes to the base class.
      emit itemClicked(currentItem());
      return;
    }
    QListWidget::keyPressEvent(e);
  }
};

struct PopupList::Impl {
  std::unique_ptr<PopupListWidget> list;
  int rowHeight = 18;
  QFont font;
  QColor color = Qt::white;
  int index = -1;
};

PopupList::PopupList() : impl_(std::make_unique<Impl>()) {
  impl_->list = std::make_unique<PopupListWidget>();
  PopupListWidget* l = impl_->list.get();
  l->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
  l->setUniformItemSizes(true);
  // The rows fill the list: no frame or spacing takes room from them.
  l->setFrameShape(QFrame::NoFrame);
  l->setSpacing(0);
  l->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  QObject::connect(l, &QListWidget::itemClicked, l,
                   [this](QListWidgetItem* item) { ChooseRow(impl_->list->row(item)); });
  l->hidden = [this] {
    if (auto handler = OnClose) handler();
  };
}

PopupList::~PopupList() {
  // Destroying an open list can hide it; without this, OnClose would run in the middle of
  // destruction.
  impl_->list->hidden = nullptr;
}

void PopupList::SetItems(const std::vector<String>& items) {
  impl_->list->clear();
  for (const String& s : items) impl_->list->addItem(ToQString(s));
  // The new rows have no size hint yet, so the kept height is applied to them.
  SetRowHeight(impl_->rowHeight);
}

void PopupList::SetItemIndex(int index) {
  impl_->index = index;
  // An index outside the rows clears the choice, so this comes after SetItems, which drops the old
  // rows and the current one with them.
  impl_->list->setCurrentRow(index >= 0 && index < impl_->list->count() ? index : -1);
}

int PopupList::ItemIndex() const {
  return impl_->list->currentRow();
}

void PopupList::SetFont(const WidgetFont& font) {
  QFont f(ToQString(font.Name));
  // At least 1, as Qt refuses a pixel size of zero or less.
  f.setPixelSize(std::max(1, font.PixelHeight));
  f.setBold(font.Bold);
  f.setItalic(font.Italic);
  f.setUnderline(font.Underline);
  f.setStrikeOut(font.StrikeOut);
  impl_->list->setFont(f);
  QPalette p = impl_->list->palette();
  p.setColor(QPalette::Text, RgbColor(font.Color));
  impl_->list->setPalette(p);
}

void PopupList::SetColor(uint32_t rgb) {
  QPalette p = impl_->list->palette();
  p.setColor(QPalette::Base, RgbColor(rgb));
  impl_->list->setPalette(p);
}

void PopupList::SetRowHeight(int pixels) {
  // At least one pixel, as Popup multiplies it into the window's height. The value is kept for
  // rows added later.
  impl_->rowHeight = std::max(1, pixels);
  for (int i = 0; i < impl_->list->count(); ++i)
    impl_->list->item(i)->setSizeHint(QSize(0, impl_->rowHeight));
}

void PopupList::Popup(Widget& anchor, const Rect& rect, int rows, int extra) {
  QWidget* a = NativeWidget(anchor);
  PopupListWidget* l = impl_->list.get();
  if (!a) return;
  // The rectangle's lower left corner on the screen, where the list's top left corner goes.
  const QPoint below = a->mapToGlobal(QPoint(rect.Left, rect.Top + rect.Height));
  // With rows of 18 pixels, 8 rows and 2 extra pixels make 8 * 18 + 2 = 146; zero or negative
  // `rows` counts as one.
  l->setGeometry(below.x(), below.y(), std::max(1, rect.Width),
                 std::max(1, rows) * impl_->rowHeight + extra);
  l->show();
  l->setFocus();
}

bool PopupList::Visible() const {
  return impl_->list->isVisible();
}

Rect PopupList::ScreenBounds() const {
  const QRect g = impl_->list->geometry();
  return {g.x(), g.y(), g.width(), g.height()};
}

void PopupList::Close() {
  impl_->list->hide();
}

void PopupList::ChooseRow(int index) {
  if (index < 0 || index >= impl_->list->count()) return;
  impl_->list->setCurrentRow(index);
  // Runs before Close, so the owner hears OnChoose first and OnClose after it. An index outside
  // the rows does neither and leaves the list open.
  if (OnChoose) {
    auto handler = OnChoose;
    handler(index);
  }
  Close();
}

}  // namespace qv::platform::ui
