// List boxes over QListWidget.
#include "platform/ui/list_box.h"

#include <QListWidget>

#include "platform/ui/qt_bridge.h"

namespace qv::platform::ui {

namespace {
QListWidget* L(const Widget& w) {
  return static_cast<QListWidget*>(NativeWidget(w));
}
}  // namespace

ListBox::ListBox() : Widget(new QListWidget()) {
  QListWidget* l = L(*this);
  l->setSelectionMode(QAbstractItemView::SingleSelection);
  QObject::connect(l, &QListWidget::itemDoubleClicked, l, [this](QListWidgetItem*) {
    if (auto handler = OnDblClick) handler();
  });
}

ListBox::~ListBox() = default;

void ListBox::Clear() {
  if (QListWidget* l = L(*this)) l->clear();
}

int ListBox::AddItem(StringView text) {
  QListWidget* l = L(*this);
  if (!l) return -1;
  l->addItem(ToQString(text));
  return l->count() - 1;
}

int ListBox::Count() const {
  QListWidget* l = L(*this);
  return l ? l->count() : 0;
}

String ListBox::Item(int index) const {
  QListWidget* l = L(*this);
  QListWidgetItem* item = l ? l->item(index) : nullptr;
  return item ? FromQString(item->text()) : String();
}

int ListBox::ItemIndex() const {
  QListWidget* l = L(*this);
  return l ? l->currentRow() : -1;
}

void ListBox::SetItemIndex(int index) {
  if (QListWidget* l = L(*this)) l->setCurrentRow(index >= 0 && index < l->count() ? index : -1);
}

void ListBox::DoubleClickItem(int index) {
  QListWidget* l = L(*this);
  QListWidgetItem* item = l ? l->item(index) : nullptr;
  if (!item) return;
  l->setCurrentItem(item);
  emit l->itemDoubleClicked(item);
}

}  // namespace qv::platform::ui
