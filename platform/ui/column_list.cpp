// The column list over a Qt tree widget without branches.
#include "platform/ui/column_list.h"

#include <QHeaderView>
#include <QTreeWidget>

#include "platform/ui/qt_bridge.h"

namespace qv::platform::ui {

namespace column_list_detail {

// Shows rows as top-level items of a QTreeWidget, so a row number is an item's top-level index and
// moves when rows before it change. Changes made by the program set programmatic_ around the Qt
// call, and the signal handlers wired in the constructor stay silent while it is set. The methods
// that act for the user leave it clear, so that the same signals reach OnSelect and OnCheck. Once
// built, a list without its native widget ignores changes and answers -1, 0, false or empty.
QTreeWidget* L(const Widget& w) {
  return static_cast<QTreeWidget*>(NativeWidget(w));
}

}  // namespace column_list_detail

namespace cld = column_list_detail;

ColumnList::ColumnList() : Widget(new QTreeWidget()) {
  QTreeWidget* t = cld::L(*this);
  t->setRootIsDecorated(false);
  t->setItemsExpandable(false);
  t->setUniformRowHeights(true);
  t->setAllColumnsShowFocus(true);
  t->setSelectionBehavior(QAbstractItemView::SelectRows);
  t->setSelectionMode(QAbstractItemView::SingleSelection);
  QObject::connect(t, &QTreeWidget::itemSelectionChanged, t, [this] {
    if (programmatic_ || !OnSelect) return;
    // Runs a copy, so that a handler which replaces or clears OnSelect does not destroy the
    // function being executed. The other two handlers do the same.
    auto handler = OnSelect;
    handler();
  });
  QObject::connect(t, &QTreeWidget::itemChanged, t, [this](QTreeWidgetItem* item, int column) {
    // itemChanged also reports new texts and fonts, hence the programmatic_ guard in the methods
    // that set them. The check box sits in column 0, so changes in other columns are no checks.
    if (programmatic_ || column != 0 || !OnCheck) return;
    auto handler = OnCheck;
    handler(cld::L(*this)->indexOfTopLevelItem(item));
  });
  QObject::connect(t, &QTreeWidget::itemDoubleClicked, t, [this](QTreeWidgetItem* item, int) {
    // Needs no programmatic_ test, as no method here makes the tree emit a double click.
    if (!OnDblClick) return;
    auto handler = OnDblClick;
    handler(cld::L(*this)->indexOfTopLevelItem(item));
  });
}
ColumnList::~ColumnList() = default;

void ColumnList::SetColumns(const std::vector<String>& captions) {
  QTreeWidget* t = cld::L(*this);
  if (!t) return;
  QStringList labels;
  for (const String& c : captions) labels << ToQString(c);
  t->setColumnCount(static_cast<int>(captions.size()));
  t->setHeaderLabels(labels);
}

void ColumnList::SetColumnWidth(int column, int width) {
  if (QTreeWidget* t = cld::L(*this)) t->setColumnWidth(column, width);
}

void ColumnList::SetCheckable(bool checkable) {
  // Read by AddRow alone: rows already in the list keep the state they were added with, so set
  // this before filling the list.
  checkable_ = checkable;
}

void ColumnList::SetMultiSelect(bool multi) {
  if (QTreeWidget* t = cld::L(*this))
    t->setSelectionMode(multi ? QAbstractItemView::ExtendedSelection
                              : QAbstractItemView::SingleSelection);
}

void ColumnList::Clear() {
  programmatic_ = true;
  if (QTreeWidget* t = cld::L(*this)) t->clear();
  programmatic_ = false;
}

int ColumnList::AddRow(const std::vector<String>& cells) {
  QTreeWidget* t = cld::L(*this);
  if (!t) return -1;
  programmatic_ = true;
  auto* item = new QTreeWidgetItem();
  for (size_t c = 0; c < cells.size(); ++c) item->setText(static_cast<int>(c), ToQString(cells[c]));
  if (checkable_) {
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    // An item shows a check box once it has a check state; the flag above lets the user change it.
    item->setCheckState(0, Qt::Unchecked);
  }
  t->addTopLevelItem(item);
  programmatic_ = false;
  // The row went in at the end, so its index is the new count less one: the third row added gives
  // 2.
  return t->topLevelItemCount() - 1;
}

int ColumnList::Count() const {
  QTreeWidget* t = cld::L(*this);
  return t ? t->topLevelItemCount() : 0;
}

String ColumnList::Cell(int row, int column) const {
  QTreeWidget* t = cld::L(*this);
  // topLevelItem gives null for a row out of range, so such a row reads as an empty string.
  QTreeWidgetItem* item = t ? t->topLevelItem(row) : nullptr;
  return item ? FromQString(item->text(column)) : String();
}

void ColumnList::SetCell(int row, int column, StringView text) {
  QTreeWidget* t = cld::L(*this);
  programmatic_ = true;
  if (QTreeWidgetItem* item = t ? t->topLevelItem(row) : nullptr)
    item->setText(column, ToQString(text));
  programmatic_ = false;
}

void ColumnList::SetBold(int row, bool bold) {
  QTreeWidget* t = cld::L(*this);
  QTreeWidgetItem* item = t ? t->topLevelItem(row) : nullptr;
  if (!item) return;
  programmatic_ = true;
  // Fonts belong to single cells, so each column of the header's count is set. Only the weight
  // changes; the rest of each cell's font is kept.
  for (int c = 0; c < t->columnCount(); ++c) {
    QFont f = item->font(c);
    f.setBold(bold);
    item->setFont(c, f);
  }
  programmatic_ = false;
}

bool ColumnList::Checked(int row) const {
  QTreeWidget* t = cld::L(*this);
  QTreeWidgetItem* item = t ? t->topLevelItem(row) : nullptr;
  return item && item->checkState(0) == Qt::Checked;
}

void ColumnList::SetChecked(int row, bool checked) {
  QTreeWidget* t = cld::L(*this);
  programmatic_ = true;
  if (QTreeWidgetItem* item = t ? t->topLevelItem(row) : nullptr)
    item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
  programmatic_ = false;
}

void ColumnList::UserSetChecked(int row, bool checked) {
  QTreeWidget* t = cld::L(*this);
  // Leaves programmatic_ clear so that the change raises OnCheck through itemChanged. A disabled
  // list ignores the call, as it would a click.
  if (!t || !t->isEnabled()) return;
  if (QTreeWidgetItem* item = t->topLevelItem(row))
    item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

int ColumnList::ItemIndex() const {
  QTreeWidget* t = cld::L(*this);
  if (!t) return -1;
  const QList<QTreeWidgetItem*> sel = t->selectedItems();
  QTreeWidgetItem* item = t->currentItem();
  // The current item holds the keyboard focus and need not be selected. With rows 1 and 3 selected
  // and 3 current the answer is 3; with row 1 alone selected and 2 current it is 1.
  if (!item || !item->isSelected()) item = sel.isEmpty() ? nullptr : sel.front();
  return item ? t->indexOfTopLevelItem(item) : -1;
}

void ColumnList::SetItemIndex(int row) {
  QTreeWidget* t = cld::L(*this);
  if (!t) return;
  programmatic_ = true;
  // Done before the row is looked up, so -1 or any row out of range leaves nothing selected, and
  // ItemIndex then answers -1.
  t->clearSelection();
  if (QTreeWidgetItem* item = t->topLevelItem(row)) {
    t->setCurrentItem(item);
    item->setSelected(true);
  }
  programmatic_ = false;
}

std::vector<int> ColumnList::SelectedRows() const {
  std::vector<int> rows;
  QTreeWidget* t = cld::L(*this);
  if (!t) return rows;
  // Walks the rows by index, so the result is in ascending order whatever order they were selected
  // in.
  for (int r = 0; r < t->topLevelItemCount(); ++r)
    if (t->topLevelItem(r)->isSelected()) rows.push_back(r);
  return rows;
}

void ColumnList::SetSelected(int row, bool selected) {
  QTreeWidget* t = cld::L(*this);
  programmatic_ = true;
  if (QTreeWidgetItem* item = t ? t->topLevelItem(row) : nullptr) item->setSelected(selected);
  programmatic_ = false;
}

void ColumnList::UserSelect(int row, bool add) {
  QTreeWidget* t = cld::L(*this);
  if (!t || !t->isEnabled()) return;
  QTreeWidgetItem* item = t->topLevelItem(row);
  if (!item) return;
  if (!add) {
    // Clearing is kept silent so that OnSelect is not called with an empty selection halfway. It
    // also makes a row that was already selected count as newly selected, so OnSelect is raised
    // for it too.
    programmatic_ = true;
    t->clearSelection();
    programmatic_ = false;
  }
  t->setCurrentItem(item, 0,
                    add ? QItemSelectionModel::Select : QItemSelectionModel::ClearAndSelect);
  item->setSelected(true);
}

void ColumnList::DoubleClickRow(int row) {
  QTreeWidget* t = cld::L(*this);
  // Calls the handler directly, without a Qt signal, so the range is checked here. The selection
  // stays as it is.
  if (!t || !t->isEnabled() || row < 0 || row >= t->topLevelItemCount()) return;
  if (OnDblClick) {
    auto handler = OnDblClick;
    handler(row);
  }
}

}  // namespace qv::platform::ui
