// Combo box over QComboBox; codes ride in the item data.
#include "platform/ui/combo_box.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QValidator>

#include "platform/text/case_mapping.h"
#include "platform/ui/qt_bridge.h"

namespace qv::platform::ui {

namespace {
// Keeps each item's caption as the QComboBox item text and its code as the item data. The user's
// actions arrive through activated for a pick and textEdited for typing, and raise OnChange unless
// programmatic_ is set. The line edit exists only while the style is editable, so code that uses
// it checks for that first, and the letter case is applied again after each change of style.
QComboBox* Box(const Widget& w) {
  return static_cast<QComboBox*>(NativeWidget(w));
}

// Reports the closing of its list.
class ComboBoxNative : public QComboBox {
 public:
  std::function<void()> closed;
  void hidePopup() override {
    // The base class closes the list first, so the handler already finds it closed.
    QComboBox::hidePopup();
    if (auto handler = closed) handler();
  }
};
}  // namespace

ComboBox::ComboBox() : Widget(new ComboBoxNative()) {
  static_cast<ComboBoxNative*>(Box(*this))->closed = [this] {
    if (OnCloseUp) OnCloseUp();
  };
  QComboBox* box = Box(*this);
  box->setEditable(false);
  // activated comes from the user's picks and not from setCurrentIndex. Qt sends it also when the
  // item already chosen is picked again.
  QObject::connect(box, QOverload<int>::of(&QComboBox::activated), box, [this](int) {
    if (!programmatic_ && OnChange) OnChange();
  });
}

ComboBox::~ComboBox() = default;

void ComboBox::Clear() {
  if (QComboBox* box = Box(*this)) box->clear();
}

void ComboBox::SetSorted(bool sorted) {
  sorted_ = sorted;
  QComboBox* box = Box(*this);
  // Turning sorting off leaves the items in their present order; later ones go to the end.
  if (!sorted || !box) return;
  // Re-insert the present items in order.
  std::vector<std::pair<String, String>> items;
  for (int i = 0; i < box->count(); ++i) items.emplace_back(ItemCaption(i), ItemCode(i));
  const String selected = ItemIndex() >= 0 ? ItemCode(ItemIndex()) : String();
  const bool hadSelection = ItemIndex() >= 0;
  box->clear();
  // sorted_ is already set, so AddItem finds each item's place. Captions that compare equal keep
  // their earlier order.
  for (auto& [caption, code] : items) AddItem(caption, code);
  if (hadSelection) SetItemIndex(IndexOfCode(selected));
}

int ComboBox::AddItem(StringView caption, StringView code) {
  QComboBox* box = Box(*this);
  if (!box) return -1;
  int at = box->count();
  if (sorted_) {
    // Steps past captions that compare equal, so a new one follows its equals. With "Apple" and
    // "Pear" present, "Fig" goes in at 1 and a second "Pear" at 2. A returned index shifts when a
    // later item is sorted in before it.
    at = 0;
    while (at < box->count() && text::CompareText(ItemCaption(at), caption) <= 0) ++at;
  }
  programmatic_ = true;
  const int before = box->currentIndex();
  box->insertItem(at, ToQString(caption), ToQString(code));
  // QComboBox selects the first item added to an empty box; keep "no selection".
  if (before < 0) box->setCurrentIndex(-1);
  programmatic_ = false;
  return at;
}

int ComboBox::Count() const {
  QComboBox* box = Box(*this);
  return box ? box->count() : 0;
}

String ComboBox::ItemCaption(int index) const {
  QComboBox* box = Box(*this);
  return box && index >= 0 && index < box->count() ? FromQString(box->itemText(index)) : String();
}

String ComboBox::ItemCode(int index) const {
  QComboBox* box = Box(*this);
  return box && index >= 0 && index < box->count() ? FromQString(box->itemData(index).toString())
                                                   : String();
}

int ComboBox::ItemIndex() const {
  QComboBox* box = Box(*this);
  return box ? box->currentIndex() : -1;
}

void ComboBox::SetItemIndex(int index) {
  QComboBox* box = Box(*this);
  if (!box) return;
  programmatic_ = true;
  // An index out of range means no selection, the same as -1.
  box->setCurrentIndex(index >= 0 && index < box->count() ? index : -1);
  programmatic_ = false;
}

int ComboBox::IndexOfCode(StringView code) const {
  for (int i = 0; i < Count(); ++i)
    if (ItemCode(i) == code) return i;
  return -1;
}

void ComboBox::DropDown() {
  if (QComboBox* box = Box(*this)) box->showPopup();
}

namespace {
class ComboCaseValidator : public QValidator {
 public:
  ComboCaseValidator(bool upper, QObject* parent) : QValidator(parent), upper_(upper) {}
  State validate(QString& input, int&) const override {
    // Rewrites the input in place and accepts it, so typing is converted rather than refused.
    input = upper_ ? input.toUpper() : input.toLower();
    return Acceptable;
  }

 private:
  bool upper_;
};
}  // namespace

void ComboBox::SetStyle(ComboStyle style) {
  style_ = style;
  QComboBox* box = Box(*this);
  if (!box) return;
  // Both editable styles give the same editable box; the remaining three give a list to choose
  // from.
  const bool editable = style == ComboStyle::DropDown || style == ComboStyle::Simple;
  programmatic_ = true;
  // Read before the switch, because setEditable creates or removes the line edit that holds typed
  // text.
  const String text = Text();
  box->setEditable(editable);
  if (editable) {
    // Typed text stays text: Enter adds no item.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->lineEdit()->setText(ToQString(text));
    QObject::connect(box->lineEdit(), &QLineEdit::textEdited, box, [this](const QString&) {
      if (!programmatic_ && OnChange) OnChange();
    });
  }
  programmatic_ = false;
  // Comes last, since the validator belongs to the line edit that the switch may just have
  // created.
  ApplyCharCase();
}

String ComboBox::Text() const {
  QComboBox* box = Box(*this);
  return box ? FromQString(box->currentText()) : String();
}

void ComboBox::SetText(StringView text) {
  QComboBox* box = Box(*this);
  if (!box) return;
  programmatic_ = true;
  const int at = box->findText(ToQString(text), Qt::MatchExactly);
  // findText gives -1 when no caption matches in full, which clears the selection. Choosing an
  // index also rewrites the line edit, so the text is put in afterwards.
  box->setCurrentIndex(at);
  if (box->isEditable()) box->lineEdit()->setText(ToQString(text));
  programmatic_ = false;
}

void ComboBox::UserSetText(StringView text) {
  QComboBox* box = Box(*this);
  if (!box || !box->isEnabled()) return;
  if (box->isEditable()) {
    QLineEdit* edit = box->lineEdit();
    edit->selectAll();
    edit->insert(ToQString(text));  // as typed: raises textEdited
    return;
  }
  const int at = box->findText(ToQString(text), Qt::MatchExactly);
  // In a list-only style a text that is no caption, or is the one already chosen, changes nothing
  // and raises nothing.
  if (at >= 0 && at != box->currentIndex()) {
    box->setCurrentIndex(at);
    // setCurrentIndex does not emit activated, so OnChange is raised by hand.
    if (OnChange) OnChange();
  }
}

void ComboBox::SetCharCase(EditCharCase charCase) {
  charCase_ = charCase;
  ApplyCharCase();
}

void ComboBox::ApplyCharCase() {
  QComboBox* box = Box(*this);
  // In a list-only style the case is just remembered in charCase_; SetStyle applies it once there
  // is a line edit.
  if (!box || !box->isEditable()) return;
  QLineEdit* edit = box->lineEdit();
  // QLineEdit does not delete a validator it is replaced with another for, so without this each
  // change would leave one behind until the edit goes. Deleting null is harmless.
  delete edit->validator();
  edit->setValidator(charCase_ == EditCharCase::Normal
                         ? nullptr
                         : new ComboCaseValidator(charCase_ == EditCharCase::UpperCase, edit));
  const QString text = edit->text();
  const QString converted = charCase_ == EditCharCase::UpperCase   ? text.toUpper()
                            : charCase_ == EditCharCase::LowerCase ? text.toLower()
                                                                   : text;
  // Text already present is converted too. setText does not emit textEdited, so OnChange stays
  // silent.
  if (converted != text) edit->setText(converted);
}

}  // namespace qv::platform::ui
