// Check boxes, spin boxes, radio groups and folder boxes over Qt Widgets.
#include "platform/ui/input_controls.h"

#include <QAbstractSpinBox>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/ui/qt_bridge.h"
#include "platform/ui/services/file_dialog.h"

namespace qv::platform::ui {

// ---- CheckBox ----

namespace {
// Wraps Qt input widgets in controls that tell the user's changes from the program's. Qt emits the
// same signals for both, so the setters documented as silent raise programmatic_ around the Qt
// call, and the signal lambdas return while it is set. Click, UserSetValue and UserSetDirectory
// leave the flag alone and so raise the handlers as real input would. The native widget is fetched
// through a cast helper on each use, and most methods do nothing or return an empty value when it
// is null.
QCheckBox* C(const Widget& w) {
  return static_cast<QCheckBox*>(NativeWidget(w));
}
QSpinBox* S(const Widget& w) {
  return static_cast<QSpinBox*>(NativeWidget(w));
}
QGroupBox* G(const Widget& w) {
  return static_cast<QGroupBox*>(NativeWidget(w));
}

// A check box whose user click leaves the indeterminate state for checked, never
// cycling back to it, unless it allows the third state.
class MixedCheckBox : public QCheckBox {
 public:
  using QCheckBox::QCheckBox;
  // A copy of CheckBox::allowGrayed_, kept here because nextCheckState has no access to the
  // control.
  bool allowGrayed = false;

 protected:
  void nextCheckState() override {
    if (checkState() == Qt::PartiallyChecked && !allowGrayed) {
      // Showing the third state needs tristate on; left on, later clicks would cycle through that
      // state again. Turned off here, the next click goes from checked to unchecked.
      setTristate(false);
      setCheckState(Qt::Checked);
      return;
    }
    QCheckBox::nextCheckState();
  }
};

}  // namespace

CheckBox::CheckBox(StringView caption) : Widget(new MixedCheckBox(ToQString(caption))) {
  // stateChanged, not toggled: leaving the third state for checked keeps isChecked().
  QObject::connect(C(*this), &QCheckBox::stateChanged, C(*this), [this](int) {
    // Qt emits stateChanged inside setCheckState, so the flag is still set when a change made by
    // SetState arrives here.
    if (programmatic_ || !OnClick) return;
    auto handler = OnClick;
    handler();
  });
}
CheckBox::~CheckBox() = default;

String CheckBox::Caption() const {
  QCheckBox* c = C(*this);
  return c ? FromQString(c->text()) : String();
}
void CheckBox::SetCaption(StringView caption) {
  if (QCheckBox* c = C(*this)) c->setText(ToQString(caption));
}
bool CheckBox::Checked() const {
  QCheckBox* c = C(*this);
  return c && c->checkState() == Qt::Checked;
}
void CheckBox::SetChecked(bool checked) {
  // False becomes an optional that holds false, not an empty one, so it means unchecked and not
  // indeterminate.
  SetState(checked);
}
bool CheckBox::Indeterminate() const {
  QCheckBox* c = C(*this);
  return c && c->checkState() == Qt::PartiallyChecked;
}
void CheckBox::SetIndeterminate() {
  SetState(std::nullopt);
}
std::optional<bool> CheckBox::State() const {
  if (Indeterminate()) return std::nullopt;
  return Checked();
}
void CheckBox::SetState(std::optional<bool> state) {
  QCheckBox* c = C(*this);
  if (!c) return;
  programmatic_ = true;
  // A definite state on a box without grayed support switches tristate off, so a third state shown
  // earlier does not enter the user's click cycle.
  c->setTristate(allowGrayed_ || !state.has_value());
  c->setCheckState(!state ? Qt::PartiallyChecked : *state ? Qt::Checked : Qt::Unchecked);
  programmatic_ = false;
}
void CheckBox::Click() {
  // Goes through nextCheckState like a mouse click, so the rule for leaving the third state
  // applies and OnClick is raised.
  if (QCheckBox* c = C(*this); c && c->isEnabled()) c->click();
}
void CheckBox::SetAllowGrayed(bool on) {
  allowGrayed_ = on;
  // The cast holds because the constructor creates a MixedCheckBox.
  auto* c = static_cast<MixedCheckBox*>(C(*this));
  if (!c) return;
  c->allowGrayed = on;
  // Tristate stays on while the third state is showing, even when grayed is switched off; the next
  // click or SetState then ends it.
  c->setTristate(on || c->checkState() == Qt::PartiallyChecked);
}

namespace {
// A caption on the left puts the box after the text.
void ApplyCaptionSide(QWidget* w, TextAlign side) {
  // Mirroring the layout direction moves the indicator to the right of the text, without a layout
  // of our own.
  if (w) w->setLayoutDirection(side == TextAlign::Left ? Qt::RightToLeft : Qt::LeftToRight);
}
QRadioButton* R(const Widget& w) {
  return static_cast<QRadioButton*>(NativeWidget(w));
}
}  // namespace

void CheckBox::SetCaptionSide(TextAlign side) {
  captionSide_ = side == TextAlign::Left ? TextAlign::Left : TextAlign::Right;
  ApplyCaptionSide(C(*this), captionSide_);
}

// ---- RadioButton ----

RadioButton::RadioButton(StringView caption) : Widget(new QRadioButton(ToQString(caption))) {
  // Qt keeps radio buttons of one parent exclusive by itself.
  QRadioButton* r = R(*this);
  r->setAutoExclusive(true);
  QObject::connect(r, &QRadioButton::toggled, r, [this](bool on) {
    // Checking one button also makes its checked sibling emit toggled(false). The sibling's own
    // programmatic_ is not set during that, so the test of on is what keeps it silent.
    if (!on || programmatic_ || !OnClick) return;
    auto handler = OnClick;
    handler();
  });
}
RadioButton::~RadioButton() = default;

String RadioButton::Caption() const {
  QRadioButton* r = R(*this);
  return r ? FromQString(r->text()) : String();
}
void RadioButton::SetCaption(StringView caption) {
  if (QRadioButton* r = R(*this)) r->setText(ToQString(caption));
}
bool RadioButton::Checked() const {
  QRadioButton* r = R(*this);
  return r && r->isChecked();
}
void RadioButton::SetChecked(bool checked) {
  QRadioButton* r = R(*this);
  if (!r) return;
  programmatic_ = true;
  if (checked) {
    r->setChecked(true);
  } else {
    // An exclusive button cannot be unchecked by itself.
    r->setAutoExclusive(false);
    r->setChecked(false);
    // Restored at once, or checking a sibling later would no longer uncheck this button.
    r->setAutoExclusive(true);
  }
  programmatic_ = false;
}
void RadioButton::SetCaptionSide(TextAlign side) {
  captionSide_ = side == TextAlign::Left ? TextAlign::Left : TextAlign::Right;
  ApplyCaptionSide(R(*this), captionSide_);
}
void RadioButton::Click() {
  if (QRadioButton* r = R(*this); r && r->isEnabled()) r->click();
}

// ---- SpinEdit ----

SpinEdit::SpinEdit() : Widget(new QSpinBox()) {
  QSpinBox* s = S(*this);
  // Without keyboard tracking, typing 125 does not report 1 and 12 on the way; valueChanged comes
  // when the text is committed.
  s->setKeyboardTracking(false);
  QObject::connect(s, &QSpinBox::valueChanged, s, [this](int) {
    if (programmatic_ || !OnChange) return;
    auto handler = OnChange;
    handler();
  });
}
SpinEdit::~SpinEdit() = default;

void SpinEdit::SetRange(int min, int max) {
  // Narrowing the range can change the value: 50 becomes 10 under 0 to 10. The flag keeps that
  // correction from raising OnChange.
  programmatic_ = true;
  if (QSpinBox* s = S(*this)) s->setRange(min, max);
  programmatic_ = false;
}
int SpinEdit::Value() const {
  QSpinBox* s = S(*this);
  if (!s) return 0;
  // The box takes its text only on Return or when it loses the focus: a number typed since
  // (the focus still in the box when OK is pressed) is its value already.
  QString text = s->text();
  int pos = 0;
  // Called through the base class because QSpinBox declares its override protected. Incomplete or
  // invalid text falls through to the last committed value.
  if (static_cast<const QAbstractSpinBox*>(s)->validate(text, pos) == QValidator::Acceptable) {
    bool ok = false;
    // cleanText drops any prefix and suffix, and the box's locale reads the digits as they were
    // typed. With a committed 5 and 42 typed but not yet entered, the result is 42.
    const int typed = s->locale().toInt(s->cleanText(), &ok);
    if (ok && typed >= s->minimum() && typed <= s->maximum()) return typed;
  }
  return s->value();
}
void SpinEdit::SetValue(int value) {
  programmatic_ = true;
  if (QSpinBox* s = S(*this)) s->setValue(value);
  programmatic_ = false;
}
void SpinEdit::UserSetValue(int value) {
  // No flag here, so OnChange is raised, unless the value equals the present one and Qt emits
  // nothing.
  if (QSpinBox* s = S(*this); s && s->isEnabled()) s->setValue(value);
}

// Commits text still being edited in the window's focused input, for callers that act without
// moving the focus, such as a shortcut. It climbs from the focus widget to the nearest spin box or
// combo box and stops there. A null window or one without a focus widget does nothing.
void CommitFocusedInput(QWidget* window) {
  QWidget* focus = window ? window->focusWidget() : nullptr;
  // The focus is on the box's own line edit, inside the box.
  for (QWidget* w = focus; w; w = w->parentWidget()) {
    if (auto* box = qobject_cast<QAbstractSpinBox*>(w)) {
      // Takes the typed text as the value and emits valueChanged if it differs, so OnChange may
      // run inside this call.
      if (!box->isReadOnly()) box->interpretText();
      return;
    }
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
      // Emitted by hand, so slots that wait for the end of editing run although the focus stays in
      // the box.
      if (QLineEdit* edit = combo->lineEdit()) emit edit->editingFinished();
      return;
    }
    // Stops at the given window, so a box in a parent outside it is not committed.
    if (w == window) return;
  }
}

// ---- RadioGroup ----

struct RadioGroup::Impl {
  // Both objects are children of the group box and are deleted by it; these pointers do not own
  // them.
  QButtonGroup* buttons = nullptr;
  QVBoxLayout* layout = nullptr;
};

RadioGroup::RadioGroup() : Widget(new QGroupBox()), impl_(std::make_unique<Impl>()) {
  QGroupBox* g = G(*this);
  impl_->layout = new QVBoxLayout(g);
  impl_->buttons = new QButtonGroup(g);
  impl_->buttons->setExclusive(true);
  QObject::connect(impl_->buttons, &QButtonGroup::idToggled, g, [this](int, bool on) {
    // A change of choice emits idToggled twice, off for the old button and on for the new; the
    // test of on leaves one OnClick.
    if (!on || programmatic_ || !OnClick) return;
    auto handler = OnClick;
    handler();
  });
}
RadioGroup::~RadioGroup() = default;

String RadioGroup::Caption() const {
  QGroupBox* g = G(*this);
  return g ? FromQString(g->title()) : String();
}
void RadioGroup::SetCaption(StringView caption) {
  if (QGroupBox* g = G(*this)) g->setTitle(ToQString(caption));
}

// Replaces the buttons and leaves none chosen; a caller that wants to keep the choice must set
// ItemIndex again. Nothing is raised.
void RadioGroup::SetItems(const std::vector<String>& items) {
  QGroupBox* g = G(*this);
  if (!g) return;
  programmatic_ = true;
  // buttons() returns a list of its own, so taking buttons out of the group does not disturb the
  // loop.
  for (QAbstractButton* b : impl_->buttons->buttons()) {
    impl_->buttons->removeButton(b);
    delete b;
  }
  int id = 0;
  for (const String& item : items) {
    auto* b = new QRadioButton(ToQString(item), g);
    // Ids are given from 0 in item order, which makes a button's id the item's index. Item,
    // ItemIndex, SetItemIndex and Click rely on this.
    impl_->buttons->addButton(b, id++);
    impl_->layout->addWidget(b);
  }
  programmatic_ = false;
}

int RadioGroup::Count() const {
  return static_cast<int>(impl_->buttons->buttons().size());
}
String RadioGroup::Item(int index) const {
  // An index without a button yields null, and so an empty string.
  QAbstractButton* b = impl_->buttons->button(index);
  return b ? FromQString(b->text()) : String();
}
int RadioGroup::ItemIndex() const {
  return impl_->buttons->checkedId();
}
// An index that has no button, such as -1, clears the choice.
void RadioGroup::SetItemIndex(int index) {
  programmatic_ = true;
  if (QAbstractButton* b = impl_->buttons->button(index)) {
    b->setChecked(true);
  } else if (QAbstractButton* checked = impl_->buttons->checkedButton()) {
    // An exclusive group does not let its checked button be unchecked, so the rule is lifted for
    // that one call and then put back.
    impl_->buttons->setExclusive(false);
    checked->setChecked(false);
    impl_->buttons->setExclusive(true);
  }
  programmatic_ = false;
}
void RadioGroup::Click(int index) {
  if (QAbstractButton* b = impl_->buttons->button(index); b && b->isEnabled()) b->click();
}

// ---- DirectoryEdit ----

namespace {
class DirectoryEditWidget : public QWidget {
 public:
  DirectoryEditWidget() {
    auto* layout = new QHBoxLayout(this);
    // No margins, so the edit box and the button fill the control up to its edges.
    layout->setContentsMargins(0, 0, 0, 0);
    edit = new QLineEdit(this);
    button = new QToolButton(this);
    button->setText(QStringLiteral("..."));
    layout->addWidget(edit);
    layout->addWidget(button);
  }
  QLineEdit* edit;
  QToolButton* button;
};
DirectoryEditWidget* D(const Widget& w) {
  return static_cast<DirectoryEditWidget*>(NativeWidget(w));
}
}  // namespace

DirectoryEdit::DirectoryEdit() : Widget(new DirectoryEditWidget()) {
  DirectoryEditWidget* d = D(*this);
  QObject::connect(d->edit, &QLineEdit::textChanged, d, [this](const QString&) {
    // textChanged comes with each edit of the text, so OnChange also sees half-typed paths;
    // nothing here checks that the folder exists.
    if (programmatic_ || !OnChange) return;
    auto handler = OnChange;
    handler();
  });
  QObject::connect(d->button, &QToolButton::clicked, d, [this] { Browse(); });
}
DirectoryEdit::~DirectoryEdit() = default;

String DirectoryEdit::Directory() const {
  DirectoryEditWidget* d = D(*this);
  return d ? FromQString(d->edit->text()) : String();
}
void DirectoryEdit::SetDirectory(StringView folder) {
  programmatic_ = true;
  if (DirectoryEditWidget* d = D(*this)) d->edit->setText(ToQString(folder));
  programmatic_ = false;
}
void DirectoryEdit::Browse() {
  // The dialog starts at the folder in the box, or at initialDir_ while the box is empty.
  const String start = Directory().empty() ? initialDir_ : Directory();
  String folder;
  // The box changes only when the dialog returns true. The choice then counts as user input and
  // raises OnChange if the text differs.
  if (ExecuteFolderDialog({}, start, folder)) UserSetDirectory(folder);
}
void DirectoryEdit::UserSetDirectory(StringView folder) {
  if (DirectoryEditWidget* d = D(*this)) d->edit->setText(ToQString(folder));
}

}  // namespace qv::platform::ui
