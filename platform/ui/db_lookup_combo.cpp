// The lookup combo over QComboBox, reading its list through a data link.
#include "platform/ui/db_lookup_combo.h"

#include <QAbstractItemView>
#include <QAbstractListModel>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QListView>
#include <algorithm>
#include <exception>
#include <new>

#include "platform/data/dataset.h"
#include "platform/text/case_mapping.h"
#include "platform/ui/qt_bridge.h"

namespace qv::platform::ui {

// Hears the list source's dataset open, close and change; moving the record changes
// nothing in the list.
class DBLookupCombo::Link : public data::DataLink {
 public:
  explicit Link(DBLookupCombo& owner) : owner_(owner) { VisualControl = true; }

 protected:
  void ActiveChanged() override { owner_.Refresh(); }
  void DataSetChanged() override { owner_.Refresh(); }
  void DataSetScrolled(int32_t) override {}

 private:
  DBLookupCombo& owner_;
};

// The list's entries as the box shows them, read in place (no copy per row).
class LookupEntriesModel : public QAbstractListModel {
 public:
  // Holds only a pointer to the combo and asks it for each row, so the combo must call Reset()
  // whenever its entries change and Detach() before it goes away. A detached model reports no
  // rows.
  explicit LookupEntriesModel(const DBLookupCombo* owner) : owner_(owner) {}
  void Detach() { owner_ = nullptr; }
  void Reset() {
    beginResetModel();
    endResetModel();
  }
  int rowCount(const QModelIndex& parent) const override {
    // A valid parent means a row is being asked for children, and a flat list has none.
    return parent.isValid() || !owner_ ? 0 : owner_->Count();
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!owner_ || !index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
    return ToQString(owner_->ItemText(index.row()));
  }

 private:
  const DBLookupCombo* owner_;
};

// A non-editable box whose typed characters search the list.
class LookupComboWidget : public QComboBox {
 public:
  explicit LookupComboWidget(DBLookupCombo* owner) : owner_(owner) { clock_.start(); }
  void Detach() { owner_ = nullptr; }
  void showPopup() override {
    if (owner_) {
      // Width and row count are read at each opening, so a changed setting shows at the next one.
      // A width of 0 makes the list at least as wide as the box.
      view()->setMinimumWidth(owner_->DropDownWidth() > 0 ? owner_->DropDownWidth() : width());
      setMaxVisibleItems(std::max(1, owner_->DropDownRows()));
    }
    QComboBox::showPopup();
  }

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    const QString text = e->text();
    // Space counts as printable, so it extends the search here instead of opening the list as
    // QComboBox would. Enter, the arrows and Ctrl combinations fall through to the base class.
    if (owner_ && text.size() == 1 && text[0].isPrint() &&
        !(e->modifiers() & Qt::ControlModifier)) {
      owner_->TypeChar(text[0].unicode(), clock_.elapsed());
      e->accept();
      return;
    }
    QComboBox::keyPressEvent(e);
  }

 private:
  DBLookupCombo* owner_;
  QElapsedTimer clock_;
};

namespace {
// The cast holds because the DBLookupCombo constructor installs a LookupComboWidget. The result
// can be null, which callers check.
LookupComboWidget* LC(const Widget& w) {
  return static_cast<LookupComboWidget*>(NativeWidget(w));
}
}  // namespace

// The base starts without a native widget because the box needs `this`; SetNative hands it over
// once it is set up.
DBLookupCombo::DBLookupCombo() : Widget(nullptr), link_(std::make_unique<Link>(*this)) {
  auto* box = new LookupComboWidget(this);
  box->setEditable(false);
  box->setModel(new LookupEntriesModel(this));
  // Rows of one height: the open list of many records lays out at once.
  if (auto* list = qobject_cast<QListView*>(box->view())) list->setUniformItemSizes(true);
  SetNative(box);
  QObject::connect(box, QOverload<int>::of(&QComboBox::activated), box, [this](int index) {
    if (programmatic_) return;
    UserSelect(index);
  });
}

// The box and its model keep raw pointers to this object, so both are detached before the members
// they would read are destroyed.
DBLookupCombo::~DBLookupCombo() {
  if (LookupComboWidget* box = LC(*this)) {
    box->Detach();
    static_cast<LookupEntriesModel*>(box->model())->Detach();
  }
  link_->SetDataSource(nullptr);
}

data::DataSource* DBLookupCombo::ListSource() const {
  return link_->GetDataSource();
}

void DBLookupCombo::SetListSource(data::DataSource* source) {
  if (source == link_->GetDataSource()) return;
  link_->SetDataSource(source);
  Refresh();
}

void DBLookupCombo::SetKeyField(StringView field) {
  if (keyField_ == field) return;
  keyField_ = String(field);
  Refresh();
}

void DBLookupCombo::SetListField(StringView field) {
  if (listField_ == field) return;
  listField_ = String(field);
  Refresh();
}

void DBLookupCombo::SetDropDownRows(int rows) {
  dropDownRows_ = std::max(1, rows);
}

void DBLookupCombo::SetDropDownWidth(int pixels) {
  dropDownWidth_ = std::max(0, pixels);
}

void DBLookupCombo::Refresh() {
  // Reading the list moves the dataset, whose links then hear of it once more.
  if (refreshing_) return;
  refreshing_ = true;
  // Clears the flag on every way out, including the rethrown bad_alloc; a flag left set would turn
  // each later Refresh into a no-op.
  struct Done {
    bool& Flag;
    ~Done() { Flag = false; }
  } done{refreshing_};
  entries_.clear();
  data::DataSet* ds = link_->GetDataSet();
  if (ds && ds->Active() && !keyField_.empty()) {
    data::Field* key = ds->FindField(keyField_);
    // Without a list field the key itself is listed.
    data::Field* shown = listField_.empty() ? key : ds->FindField(listField_);
    if (key && shown) {
      const std::vector<uint8_t> bookmark = ds->GetBookmark();
      ds->DisableControls();
      // A dataset that fails while it is read leaves the list as far as it got.
      try {
        // The count serves only to reserve space and is clamped at 0, since a negative one would
        // become a huge size_t. The loop runs to Eof whatever the count said.
        entries_.reserve(static_cast<size_t>(std::max(0, ds->RecordCount())));
        for (ds->First(); !ds->Eof(); ds->Next())
          entries_.push_back({shown->DisplayText(), key->Value()});
      } catch (const std::bad_alloc&) {
        ds->EnableControls();
        throw;
      } catch (const std::exception&) {
      }
      try {
        // Puts the dataset back on the record it had before the scan; a unidirectional one cannot
        // go back. A failure here leaves the list that was read intact.
        if (!bookmark.empty() && !ds->Unidirectional()) ds->GotoBookmark(bookmark);
      } catch (const std::exception&) {
      }
      // Runs while refreshing_ is still set, so a change notice sent from here does not start
      // another read.
      ds->EnableControls();
    }
  }
  ShowEntries();
}

void DBLookupCombo::ShowEntries() {
  LookupComboWidget* box = LC(*this);
  if (!box) return;
  programmatic_ = true;
  static_cast<LookupEntriesModel*>(box->model())->Reset();
  programmatic_ = false;
  // A model reset does not preserve the box's current row, so the chosen key is looked up again in
  // the new entries.
  ShowKey();
}

int DBLookupCombo::ItemIndex() const {
  return keyIndex_;
}

// Derives keyIndex_ from keyValue_ by a linear search. The first match wins: if rows 2 and 4 share
// a key, row 2 is shown. A key that is not found stays in keyValue_ with index -1, so a key set
// before the dataset opens is matched by the Refresh that follows.
void DBLookupCombo::ShowKey() {
  keyIndex_ = -1;
  if (!keyValue_.IsNull() && !keyValue_.IsEmpty())
    for (size_t i = 0; i < entries_.size(); ++i)
      if (core::VariantEquals(entries_[i].Key, keyValue_)) {
        keyIndex_ = static_cast<int>(i);
        break;
      }
  LookupComboWidget* box = LC(*this);
  if (!box) return;
  programmatic_ = true;
  box->setCurrentIndex(ItemIndex());
  programmatic_ = false;
}

void DBLookupCombo::SetKeyValue(const core::Variant& key) {
  // An Empty variant is stored as Null, so "no key" has one form for KeyValue() callers.
  keyValue_ = key.IsEmpty() ? core::Variant::Null() : key;
  ShowKey();
}

String DBLookupCombo::Text() const {
  const int i = ItemIndex();
  return i >= 0 ? entries_[static_cast<size_t>(i)].Text : String();
}

String DBLookupCombo::ItemText(int index) const {
  return index >= 0 && index < Count() ? entries_[static_cast<size_t>(index)].Text : String();
}

core::Variant DBLookupCombo::ItemKey(int index) const {
  return index >= 0 && index < Count() ? entries_[static_cast<size_t>(index)].Key
                                       : core::Variant::Null();
}

void DBLookupCombo::UserSelect(int index) {
  if (index < 0 || index >= Count() || !Enabled()) return;
  const core::Variant key = entries_[static_cast<size_t>(index)].Key;
  // A pick also counts as a change when no entry was chosen before, even if the keys compare
  // equal.
  const bool changed = !core::VariantEquals(key, keyValue_) || ItemIndex() < 0;
  keyValue_ = key;
  ShowKey();
  if (changed && OnChange) {
    // The copy keeps the running function alive if the handler assigns a new OnChange.
    auto handler = OnChange;
    handler();
  }
}

void DBLookupCombo::TypeChar(char16_t ch, int64_t msecs) {
  // lastTyped_ starts far in the past, so the first character begins a new search. The character
  // is appended here, hence the empty argument to IncrementalSearch.
  if (msecs - lastTyped_ > 1000) search_.clear();
  lastTyped_ = msecs;
  search_ += ch;
  IncrementalSearch({});
}

// Scans from the top each time. With "Berlin" and "Bern", typing "b" picks Berlin and going on to
// "bern" picks Bern. A further "x" matches nothing: Bern stays chosen, and "bernx" remains the
// search text until a pause makes TypeChar clear it.
void DBLookupCombo::IncrementalSearch(StringView typed) {
  search_ += typed;
  if (search_.empty()) return;
  for (size_t i = 0; i < entries_.size(); ++i) {
    const String& t = entries_[i].Text;
    if (t.size() >= search_.size() &&
        text::EqualsIgnoreCase(StringView(t).substr(0, search_.size()), search_)) {
      UserSelect(static_cast<int>(i));
      return;
    }
  }
}

void DBLookupCombo::DropDown() {
  if (LookupComboWidget* box = LC(*this)) box->showPopup();
}

void DBLookupCombo::CloseUp() {
  if (LookupComboWidget* box = LC(*this)) box->hidePopup();
}

}  // namespace qv::platform::ui
