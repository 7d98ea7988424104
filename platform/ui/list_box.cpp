// List boxes and check list boxes over QListWidget.
#include "platform/ui/list_box.h"

#include <QListWidget>

#include "platform/ui/qt_bridge.h"

namespace qv::platform::ui {

namespace {
QListWidget* ListWidgetOf(const Widget& w) {
  return static_cast<QListWidget*>(NativeWidget(w));
}
}  // namespace

ListBox::ListBox() : Widget(new QListWidget()) {
  Init();
}

ListBox::ListBox(void* nativeList) : Widget(nativeList) {
  Init();
}

void ListBox::Init() {
  QListWidget* l = ListWidgetOf(*this);
  l->setSelectionMode(QAbstractItemView::SingleSelection);
  QObject::connect(l, &QListWidget::itemDoubleClicked, l, [this](QListWidgetItem*) {
    if (auto handler = OnDblClick) handler();
  });
}

ListBox::~ListBox() = default;

void ListBox::Clear() {
  if (QListWidget* l = ListWidgetOf(*this)) l->clear();
}

int ListBox::AddItem(StringView text) {
  QListWidget* l = ListWidgetOf(*this);
  if (!l) return -1;
  auto* item = new QListWidgetItem(ToQString(text));
  l->addItem(item);
  return l->row(item);
}

void ListBox::SetItems(const std::vector<String>& items) {
  QListWidget* l = ListWidgetOf(*this);
  if (!l) return;
  l->clear();
  for (const String& text : items) AddItem(text);
}

std::vector<String> ListBox::Items() const {
  std::vector<String> items;
  for (int i = 0; i < Count(); ++i) items.push_back(Item(i));
  return items;
}

int ListBox::Count() const {
  QListWidget* l = ListWidgetOf(*this);
  return l ? l->count() : 0;
}

String ListBox::Item(int index) const {
  QListWidget* l = ListWidgetOf(*this);
  QListWidgetItem* item = l ? l->item(index) : nullptr;
  return item ? FromQString(item->text()) : String();
}

int ListBox::ItemIndex() const {
  QListWidget* l = ListWidgetOf(*this);
  return l ? l->currentRow() : -1;
}

void ListBox::SetItemIndex(int index) {
  if (QListWidget* l = ListWidgetOf(*this))
    l->setCurrentRow(index >= 0 && index < l->count() ? index : -1);
}

int ListBox::ItemHeight() const {
  QListWidget* l = ListWidgetOf(*this);
  if (!l) return 1;
  if (l->count() > 0) {
    const int h = l->sizeHintForRow(0);
    if (h > 0) return h;
  }
  return std::max(1, l->fontMetrics().height() + 2);
}

void ListBox::SetSorted(bool on) {
  sorted_ = on;
  QListWidget* l = ListWidgetOf(*this);
  if (!l) return;
  l->setSortingEnabled(on);
  if (on) l->sortItems();
}

void ListBox::DoubleClickItem(int index) {
  QListWidget* l = ListWidgetOf(*this);
  QListWidgetItem* item = l ? l->item(index) : nullptr;
  if (!item) return;
  l->setCurrentItem(item);
  emit l->itemDoubleClicked(item);
}

// ---- CheckListBox ----

namespace {
// The box of every item added is checkable; the user's clicks follow the owner's rule.
class CheckListWidget : public QListWidget {
 public:
  CheckListWidget() {
    connect(model(), &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int a, int b) {
              for (int i = a; i <= b; ++i)
                if (QListWidgetItem* it = item(i)) {
                  it->setData(Qt::UserRole + 1, static_cast<int>(Qt::Unchecked));
                  it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
                  if (it->data(Qt::CheckStateRole).isNull()) it->setCheckState(Qt::Unchecked);
                }
            });
  }
};

Qt::CheckState CheckStateOf(std::optional<bool> state) {
  return !state ? Qt::PartiallyChecked : *state ? Qt::Checked : Qt::Unchecked;
}
}  // namespace

CheckListBox::CheckListBox() : ListBox(new CheckListWidget()) {
  QListWidget* l = ListWidgetOf(*this);
  QObject::connect(l, &QListWidget::itemChanged, l, [this, l](QListWidgetItem* item) {
    if (programmatic_) return;
    // Qt toggles two states; the third comes between unchecked and checked when allowed,
    // and a third state set by the program goes to checked.
    const int row = l->row(item);
    const Qt::CheckState now = item->checkState();
    const QVariant before = item->data(Qt::UserRole + 1);
    const auto was = before.isValid() ? static_cast<Qt::CheckState>(before.toInt()) : Qt::Unchecked;
    if (now == was) return;  // not a change of the box
    Qt::CheckState wanted = now;
    if (was == Qt::Unchecked && now == Qt::Checked && allowGrayed_) wanted = Qt::PartiallyChecked;
    if (was == Qt::PartiallyChecked) wanted = Qt::Checked;
    programmatic_ = true;
    if (wanted != now) item->setCheckState(wanted);
    item->setData(Qt::UserRole + 1, static_cast<int>(wanted));
    programmatic_ = false;
    if (OnClickCheck) OnClickCheck(row);
  });
}

CheckListBox::~CheckListBox() = default;

bool CheckListBox::Checked(int index) const {
  const std::optional<bool> s = State(index);
  return s && *s;
}

void CheckListBox::SetChecked(int index, bool checked) {
  SetState(index, checked);
}

std::optional<bool> CheckListBox::State(int index) const {
  QListWidget* l = ListWidgetOf(*this);
  QListWidgetItem* item = l ? l->item(index) : nullptr;
  if (!item) return false;
  const Qt::CheckState s = item->checkState();
  if (s == Qt::PartiallyChecked) return std::nullopt;
  return s == Qt::Checked;
}

void CheckListBox::SetState(int index, std::optional<bool> state) {
  QListWidget* l = ListWidgetOf(*this);
  QListWidgetItem* item = l ? l->item(index) : nullptr;
  if (!item) return;
  programmatic_ = true;
  item->setCheckState(CheckStateOf(state));
  item->setData(Qt::UserRole + 1, static_cast<int>(CheckStateOf(state)));
  programmatic_ = false;
}

void CheckListBox::ClickCheck(int index) {
  QListWidget* l = ListWidgetOf(*this);
  QListWidgetItem* item = l ? l->item(index) : nullptr;
  if (!item || !l->isEnabled()) return;
  // As the toolkit does on a click: checked becomes unchecked, anything else checked.
  item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

}  // namespace qv::platform::ui
