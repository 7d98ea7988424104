// The forms and controls bindings: the control components over the platform's widgets,
// the constants and enumerations of their properties, and the class rows with their
// events.
#include "reports/dialogs/forms_classes.h"

#include "core/exception.h"
#include "platform/components/string_list.h"
#include "platform/components/type_info.h"
#include "platform/graphics/canvas_argb.h"
#include "platform/ui/application.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/controls.h"
#include "platform/ui/input_controls.h"
#include "platform/ui/list_box.h"
#include "platform/ui/services/paths.h"
#include "reports/foundation/variant_rules.h"
#include "reports/script/library/binding_tables.h"
#include "reports/script/library/graphics_classes.h"
#include "reports/script/script.h"

namespace qv::script::library {

namespace fd = report::foundation;
namespace pc = platform::components;
namespace ui = platform::ui;

// ---- controls --------------------------------------------------------------------------

ControlObject::ControlObject(pc::Component* owner, std::unique_ptr<ui::Widget> w)
    : Component(owner), widget_(std::move(w)) {
  ui::SetInputHandler(*widget_, [this](ui::InputEvent& e) { HandleInput(e); });
}

ControlObject::~ControlObject() {
  ui::SetInputHandler(*widget_, nullptr);
}

const pc::ClassInfo& ControlObject::StaticClassInfo() {
  static const pc::ClassInfo info(
      u"TControl", &Component::StaticClassInfo(),
      pc::PropertyTable<ControlObject>()
          .Integer(
              u"Left", &ControlObject::Left,
              [](ControlObject& c, int32_t v) { c.SetBounds(v, c.Top(), c.Width(), c.Height()); })
          .Integer(
              u"Top", &ControlObject::Top,
              [](ControlObject& c, int32_t v) { c.SetBounds(c.Left(), v, c.Width(), c.Height()); })
          .Integer(
              u"Width", &ControlObject::Width,
              [](ControlObject& c, int32_t v) { c.SetBounds(c.Left(), c.Top(), v, c.Height()); })
          .Integer(
              u"Height", &ControlObject::Height,
              [](ControlObject& c, int32_t v) { c.SetBounds(c.Left(), c.Top(), c.Width(), v); })
          .Boolean(u"Visible", &ControlObject::Visible, &ControlObject::SetVisible)
          .Boolean(u"Enabled", &ControlObject::Enabled, &ControlObject::SetEnabled)
          .String(u"Hint", &ControlObject::Hint, &ControlObject::SetHint)
          .Take());
  return info;
}

WinControlObject* ControlObject::Parent() const {
  return dynamic_cast<WinControlObject*>(pc::ObjectFromHandle(parent_));
}

void ControlObject::SetParent(WinControlObject* parent) {
  if (!parent) return;
  for (ControlObject* p = parent; p; p = p->Parent())
    if (p == this) throw core::Exception(u"A control cannot be its own parent");
  const ui::Rect bounds = widget_->Bounds();
  widget_->SetParent(parent->GetWidget(), ui::Align::None);
  widget_->SetBounds(bounds);
  parent_ = pc::ObjectHandle(parent);
}

void ControlObject::SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) {
  const ui::Rect old = widget_->Bounds();
  bool resize = true;
  if ((width != old.Width || height != old.Height) && OnCanResize)
    OnCanResize(this, width, height, resize);
  if (!resize) {
    width = old.Width;
    height = old.Height;
  }
  widget_->SetBounds(ui::Rect{left, top, std::max(width, 0), std::max(height, 0)});
  const ui::Rect now = widget_->Bounds();
  if ((now.Width != old.Width || now.Height != old.Height) && OnResize) OnResize(this);
}

int32_t ControlObject::Left() const {
  return widget_->Bounds().Left;
}
int32_t ControlObject::Top() const {
  return widget_->Bounds().Top;
}
int32_t ControlObject::Width() const {
  return widget_->Bounds().Width;
}
int32_t ControlObject::Height() const {
  return widget_->Bounds().Height;
}
bool ControlObject::Visible() const {
  return widget_->Visible();
}
void ControlObject::SetVisible(bool visible) {
  widget_->SetVisible(visible);
}
bool ControlObject::Enabled() const {
  return widget_->Enabled();
}
void ControlObject::SetEnabled(bool enabled) {
  widget_->SetEnabled(enabled);
}
void ControlObject::SetHint(const core::String& hint) {
  hint_ = hint;
  widget_->SetHint(hint);
}

void ControlObject::Click() {
  if (OnClick) OnClick(this);
}

void ControlObject::HandleInput(ui::InputEvent& e) {
  using K = ui::InputEvent::Kind;
  switch (e.Type) {
    case K::MouseDown:
      if (OnMouseDown) OnMouseDown(this, e.Button, e.Shift, e.X, e.Y);
      break;
    case K::MouseUp:
      if (OnMouseUp) OnMouseUp(this, e.Button, e.Shift, e.X, e.Y);
      break;
    case K::MouseMove:
      if (OnMouseMove) OnMouseMove(this, e.Shift, e.X, e.Y);
      break;
    case K::DblClick:
      if (OnDblClick) OnDblClick(this);
      break;
    default:
      break;
  }
}

const pc::ClassInfo& WinControlObject::StaticClassInfo() {
  static const pc::ClassInfo info(u"TWinControl", &ControlObject::StaticClassInfo(), {});
  return info;
}

void WinControlObject::HandleInput(ui::InputEvent& e) {
  using K = ui::InputEvent::Kind;
  switch (e.Type) {
    case K::KeyDown:
      if (OnKeyDown) OnKeyDown(this, e.Key, e.Shift);
      break;
    case K::KeyUp:
      if (OnKeyUp) OnKeyUp(this, e.Key, e.Shift);
      break;
    case K::KeyPress:
      if (OnKeyPress) OnKeyPress(this, e.Char);
      break;
    case K::Enter:
      if (OnEnter) OnEnter(this);
      break;
    case K::Exit:
      if (OnExit) OnExit(this);
      break;
    default:
      ControlObject::HandleInput(e);
  }
}

namespace forms_classes {

// The controls without members of their own: a widget of the platform and, where it has
// one, its caption or text.
template <class W>
class WidgetControl : public WinControlObject {
 public:
  explicit WidgetControl(pc::Component* owner, core::String className)
      : WinControlObject(owner, std::make_unique<W>()), className_(std::move(className)) {
    widget_ = static_cast<W*>(&GetWidget());
  }
  core::String ClassName() const override { return className_; }
  W& Typed() const { return *widget_; }

 private:
  W* widget_;
  core::String className_;
};

class GroupBoxObject : public WidgetControl<ui::Container> {
 public:
  explicit GroupBoxObject(pc::Component* owner) : WidgetControl(owner, u"TGroupBox") {
    Typed().SetBorder(true);
  }
  static const pc::ClassInfo& StaticClassInfo();
  const pc::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  // The platform panel draws no caption; the text is kept for scripts.
  const core::String& Caption() const { return caption_; }
  void SetCaption(const core::String& c) { caption_ = c; }

 private:
  core::String caption_;
};

class ScrollBoxObject : public WidgetControl<ui::Container> {
 public:
  explicit ScrollBoxObject(pc::Component* owner) : WidgetControl(owner, u"TScrollBox") {}
  static const pc::ClassInfo& StaticClassInfo();
  const pc::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
};

// TLabel is a graphic control in the platform it comes from; here it is a widget like the
// others, but scripts see it under TControl.
class LabelObject : public ControlObject {
 public:
  explicit LabelObject(pc::Component* owner)
      : ControlObject(owner, std::make_unique<ui::Label>()) {}
  core::String ClassName() const override { return u"TLabel"; }
  static const pc::ClassInfo& StaticClassInfo();
  const pc::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  ui::Label& Typed() const { return static_cast<ui::Label&>(GetWidget()); }
};

class EditObject : public WidgetControl<ui::Edit> {
 public:
  explicit EditObject(pc::Component* owner) : WidgetControl(owner, u"TEdit") {}
  static const pc::ClassInfo& StaticClassInfo();
  const pc::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
};

class MemoObject : public WidgetControl<ui::Memo> {
 public:
  explicit MemoObject(pc::Component* owner) : WidgetControl(owner, u"TMemo") {}
  static const pc::ClassInfo& StaticClassInfo();
  const pc::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
};

class ButtonObject : public WidgetControl<ui::Button> {
 public:
  explicit ButtonObject(pc::Component* owner) : WidgetControl(owner, u"TButton") {
    Typed().OnClick = [this] { Click(); };
  }
  static const pc::ClassInfo& StaticClassInfo();
  const pc::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  // A button with a modal result gives it to its form when clicked.
  void Click() override {
    if (modalResult_ != 0)
      for (ControlObject* p = Parent(); p; p = p->Parent())
        if (auto* form = dynamic_cast<FormObject*>(p)) {
          form->GetForm().SetModalResult(modalResult_);
          break;
        }
    ControlObject::Click();
  }
  int32_t ModalResult() const { return modalResult_; }
  void SetModalResult(int32_t r) { modalResult_ = r; }

 private:
  int32_t modalResult_ = 0;
};

class CheckBoxObject : public WidgetControl<ui::CheckBox> {
 public:
  CheckBoxObject(pc::Component* owner, core::String className)
      : WidgetControl(owner, std::move(className)) {
    Typed().OnClick = [this] { Click(); };
  }
  explicit CheckBoxObject(pc::Component* owner) : CheckBoxObject(owner, u"TCheckBox") {}
  static const pc::ClassInfo& StaticClassInfo();
  const pc::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
};

// The platform has no single radio button: a check box stands for it, and checking it
// unchecks the radio buttons beside it under the same parent.
class RadioButtonObject : public CheckBoxObject {
 public:
  explicit RadioButtonObject(pc::Component* owner) : CheckBoxObject(owner, u"TRadioButton") {}
  static const pc::ClassInfo& StaticClassInfo();
  const pc::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  void SetChecked(bool checked) {
    Typed().SetChecked(checked);
    if (!checked || !Owner()) return;
    for (int32_t i = 0; i < Owner()->ComponentCount(); ++i)
      if (auto* other = dynamic_cast<RadioButtonObject*>(Owner()->Components(i)))
        if (other != this && other->Parent() == Parent()) other->Typed().SetChecked(false);
  }
  void Click() override {
    SetChecked(true);
    CheckBoxObject::Click();
  }
};

// The items of combo and list boxes are a string list kept in step with the widget.
class ComboBoxObject : public WidgetControl<ui::ComboBox> {
 public:
  explicit ComboBoxObject(pc::Component* owner) : WidgetControl(owner, u"TComboBox") {
    items_.OnChange = [this](pc::StringList&) { Reload(); };
    Typed().OnChange = [this] {
      if (OnChange) OnChange(this);
    };
    Typed().OnCloseUp = [this] {
      droppedDown_ = false;
      if (OnCloseUp) OnCloseUp(this);
    };
  }
  static const pc::ClassInfo& StaticClassInfo();
  const pc::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  pc::StringList& Items() { return items_; }
  core::String Text() const {
    const int32_t i = Typed().ItemIndex();
    return i >= 0 ? Typed().ItemCaption(i) : core::String();
  }
  void SetText(const core::String& text) { Typed().SetItemIndex(items_.IndexOf(text)); }
  bool DroppedDown() const { return droppedDown_; }
  void SetDroppedDown(bool down) {
    if (!down || droppedDown_) return;
    droppedDown_ = true;
    if (OnDropDown) OnDropDown(this);
    Typed().DropDown();
  }
  NotifyMethod OnChange, OnDropDown, OnCloseUp;

 private:
  void Reload() {
    const int32_t index = Typed().ItemIndex();
    Typed().Clear();
    for (int32_t i = 0; i < items_.Count(); ++i) Typed().AddItem(items_.Get(i), items_.Get(i));
    Typed().SetItemIndex(index < items_.Count() ? index : -1);
  }
  pc::StringList items_;
  bool droppedDown_ = false;
};

class ListBoxObject : public WidgetControl<ui::ListBox> {
 public:
  explicit ListBoxObject(pc::Component* owner) : WidgetControl(owner, u"TListBox") {
    items_.OnChange = [this](pc::StringList&) { Reload(); };
    Typed().OnDblClick = [this] {
      if (OnDblClick) OnDblClick(this);
    };
  }
  static const pc::ClassInfo& StaticClassInfo();
  const pc::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  pc::StringList& Items() { return items_; }

 private:
  void Reload() {
    const int32_t index = Typed().ItemIndex();
    Typed().Clear();
    for (int32_t i = 0; i < items_.Count(); ++i) Typed().AddItem(items_.Get(i));
    Typed().SetItemIndex(index < items_.Count() ? index : -1);
  }
  pc::StringList items_;
};

class DataModuleObject : public pc::Component {
 public:
  using Component::Component;
  core::String ClassName() const override { return u"TDataModule"; }
  static const pc::ClassInfo& StaticClassInfo();
  const pc::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  pc::ContainerKind GetContainerKind() const override { return pc::ContainerKind::DataModule; }
};

class ControlScrollBarObject : public pc::Persistent {
 public:
  core::String ClassName() const override { return u"TControlScrollBar"; }
};

template <class T>
pc::ClassInfo::Factory FactoryOf() {
  return [](pc::Component* owner) -> pc::Persistent* { return new T(owner); };
}

template <class T>
pc::PropertyInfo ItemsProperty() {
  auto props = pc::PropertyTable<T>().Object(u"Items", [](T& t) { return &t.Items(); }).Take();
  props[0].ValueClassOf = &pc::StringList::StaticClassInfo;
  return props[0];
}

const pc::ClassInfo& GroupBoxObject::StaticClassInfo() {
  static const pc::ClassInfo info(
      u"TGroupBox", &WinControlObject::StaticClassInfo(),
      pc::PropertyTable<GroupBoxObject>()
          .String(u"Caption", &GroupBoxObject::Caption, &GroupBoxObject::SetCaption)
          .Take(),
      FactoryOf<GroupBoxObject>());
  return info;
}
const pc::ClassInfo& ScrollBoxObject::StaticClassInfo() {
  static const pc::ClassInfo info(u"TScrollBox", &WinControlObject::StaticClassInfo(), {},
                                  FactoryOf<ScrollBoxObject>());
  return info;
}
const pc::ClassInfo& LabelObject::StaticClassInfo() {
  static const pc::ClassInfo info(
      u"TLabel", &ControlObject::StaticClassInfo(),
      pc::PropertyTable<LabelObject>()
          .String(
              u"Caption", [](const LabelObject& l) { return l.Typed().Text(); },
              [](LabelObject& l, const core::String& v) { l.Typed().SetText(v); })
          .Take(),
      FactoryOf<LabelObject>());
  return info;
}
const pc::ClassInfo& EditObject::StaticClassInfo() {
  static const pc::ClassInfo info(
      u"TEdit", &WinControlObject::StaticClassInfo(),
      pc::PropertyTable<EditObject>()
          .String(
              u"Text", [](const EditObject& e) { return e.Typed().Text(); },
              [](EditObject& e, const core::String& v) { e.Typed().SetText(v); })
          .Take(),
      FactoryOf<EditObject>());
  return info;
}
const pc::ClassInfo& MemoObject::StaticClassInfo() {
  static const pc::ClassInfo info(
      u"TMemo", &WinControlObject::StaticClassInfo(),
      pc::PropertyTable<MemoObject>()
          .String(
              u"Text", [](const MemoObject& m) { return m.Typed().Text(); },
              [](MemoObject& m, const core::String& v) { m.Typed().SetText(v); })
          .Take(),
      FactoryOf<MemoObject>());
  return info;
}
const pc::ClassInfo& ButtonObject::StaticClassInfo() {
  static const pc::ClassInfo info(
      u"TButton", &WinControlObject::StaticClassInfo(),
      pc::PropertyTable<ButtonObject>()
          .String(
              u"Caption", [](const ButtonObject& b) { return b.Typed().Caption(); },
              [](ButtonObject& b, const core::String& v) { b.Typed().SetCaption(v); })
          .Integer(u"ModalResult", &ButtonObject::ModalResult, &ButtonObject::SetModalResult)
          .Take(),
      FactoryOf<ButtonObject>());
  return info;
}
const pc::ClassInfo& CheckBoxObject::StaticClassInfo() {
  static const pc::ClassInfo info(
      u"TCheckBox", &WinControlObject::StaticClassInfo(),
      pc::PropertyTable<CheckBoxObject>()
          .String(
              u"Caption", [](const CheckBoxObject& b) { return b.Typed().Caption(); },
              [](CheckBoxObject& b, const core::String& v) { b.Typed().SetCaption(v); })
          .Boolean(
              u"Checked", [](const CheckBoxObject& b) { return b.Typed().Checked(); },
              [](CheckBoxObject& b, bool v) { b.Typed().SetChecked(v); })
          .Take(),
      FactoryOf<CheckBoxObject>());
  return info;
}
const pc::ClassInfo& RadioButtonObject::StaticClassInfo() {
  static const pc::ClassInfo info(
      u"TRadioButton", &WinControlObject::StaticClassInfo(),
      pc::PropertyTable<RadioButtonObject>()
          .String(
              u"Caption", [](const RadioButtonObject& b) { return b.Typed().Caption(); },
              [](RadioButtonObject& b, const core::String& v) { b.Typed().SetCaption(v); })
          .Boolean(
              u"Checked", [](const RadioButtonObject& b) { return b.Typed().Checked(); },
              &RadioButtonObject::SetChecked)
          .Take(),
      FactoryOf<RadioButtonObject>());
  return info;
}
const pc::ClassInfo& ComboBoxObject::StaticClassInfo() {
  static const pc::ClassInfo info(
      u"TComboBox", &WinControlObject::StaticClassInfo(),
      [] {
        auto props = pc::PropertyTable<ComboBoxObject>()
                         .String(u"Text", &ComboBoxObject::Text, &ComboBoxObject::SetText)
                         .Take();
        props.push_back(ItemsProperty<ComboBoxObject>());
        return props;
      }(),
      FactoryOf<ComboBoxObject>());
  return info;
}
const pc::ClassInfo& ListBoxObject::StaticClassInfo() {
  static const pc::ClassInfo info(u"TListBox", &WinControlObject::StaticClassInfo(),
                                  {ItemsProperty<ListBoxObject>()}, FactoryOf<ListBoxObject>());
  return info;
}
const pc::ClassInfo& DataModuleObject::StaticClassInfo() {
  static const pc::ClassInfo info(u"TDataModule", &Component::StaticClassInfo(), {},
                                  FactoryOf<DataModuleObject>());
  return info;
}

}  // namespace forms_classes

// ---- forms -----------------------------------------------------------------------------

FormObject::FormObject(pc::Component* owner)
    : WinControlObject(owner, std::make_unique<ui::Form>()),
      form_(static_cast<ui::Form*>(&GetWidget())) {
  // The canvas draws on the window's own surface, in OnPaint or at any time; what is drawn
  // outside a paint shows at the paint it asks for.
  canvas_ = std::make_unique<CanvasObject>([this]() -> platform::graphics::Canvas* {
    if (!painting_) form_->Repaint();
    return &form_->WindowCanvas();
  });
  canvas_->GetPixel = [this](int32_t x, int32_t y) -> int64_t {
    platform::graphics::ArgbImageCanvas& surface = form_->WindowCanvas();
    if (x < 0 || y < 0 || x >= surface.Width() || y >= surface.Height()) return -1;
    const uint32_t argb = surface.Pixel(x, y);
    return ((argb >> 16) & 0xFF) | (argb & 0xFF00) | ((argb & 0xFF) << 16);
  };
  form_->OnActivate = [this] {
    if (OnActivate) OnActivate(this);
  };
  form_->OnDeactivate = [this] {
    if (OnDeactivate) OnDeactivate(this);
  };
  // A script that paints the window draws it afresh each time.
  form_->OnPaint = [this](platform::graphics::Canvas&) {
    if (!OnPaint) return;
    form_->WindowCanvas().Clear(0);
    painting_ = true;
    struct Done {
      bool& Flag;
      ~Done() { Flag = false; }
    } done{painting_};
    OnPaint(this);
  };
  form_->OnCloseQuery = [this] {
    bool canClose = true;
    if (OnCloseQuery) OnCloseQuery(this, canClose);
    return canClose;
  };
  form_->OnClose = [this](ui::CloseAction& action) {
    if (OnClose) OnClose(this, action);
  };
  form_->OnShow = [this] {
    if (OnShow) OnShow(this);
  };
  form_->OnResize = [this] {
    if (OnResize) OnResize(this);
  };
}

FormObject::~FormObject() {
  if (OnDestroy) OnDestroy(this);
  form_->OnCloseQuery = nullptr;
  form_->OnClose = nullptr;
  form_->OnShow = nullptr;
  form_->OnResize = nullptr;
  form_->OnActivate = nullptr;
  form_->OnDeactivate = nullptr;
  form_->OnPaint = nullptr;
}

const pc::ClassInfo& FormObject::StaticClassInfo() {
  static const pc::ClassInfo info(
      u"TForm", &WinControlObject::StaticClassInfo(),
      pc::PropertyTable<FormObject>()
          .String(u"Caption", &FormObject::Caption, &FormObject::SetCaption)
          .Take(),
      forms_classes::FactoryOf<FormObject>());
  return info;
}

core::String FormObject::Caption() const {
  return form_->Caption();
}
void FormObject::SetCaption(const core::String& caption) {
  form_->SetCaption(caption);
}

void FormObject::SetVisible(bool visible) {
  if (visible) {
    form_->ShowWindow();
    return;
  }
  const bool was = form_->Visible();
  form_->Hide();
  if (was && OnHide) OnHide(this);
}

int32_t FormObject::ShowModal() {
  if (form_->Visible()) throw core::Exception(u"Cannot make a visible window modal");
  return form_->ShowModal();
}

ApplicationObject& ScriptApplication() {
  static ApplicationObject application;
  return application;
}

namespace forms_classes {

// ---- routines --------------------------------------------------------------------------

Variant ControlHide(const CallArgs& a) {
  Self<ControlObject>(a.Self).SetVisible(false);
  return Variant(0);
}
Variant ControlShow(const CallArgs& a) {
  Self<ControlObject>(a.Self).SetVisible(true);
  return Variant(0);
}
Variant ControlSetBounds(const CallArgs& a) {
  Self<ControlObject>(a.Self).SetBounds(a.Int(0), a.Int(1), a.Int(2), a.Int(3));
  return Variant(0);
}
Variant ControlParent(HostObject* self) {
  return ValueOfObject(Self<ControlObject>(self).Parent());
}
void SetControlParent(HostObject* self, const Variant& v) {
  HostObject* parent = ObjectOfValue(v);
  auto* win = dynamic_cast<WinControlObject*>(parent);
  if (parent && !win) RaiseScriptError(msg::kInvalidObject);
  Self<ControlObject>(self).SetParent(win);
}
// Focusing a control that is not shown is the platform's failure.
Variant WinControlSetFocus(const CallArgs& a) {
  auto& c = Self<WinControlObject>(a.Self);
  if (!c.Visible() || !c.Enabled())
    throw core::Exception(u"Cannot focus a disabled or invisible window");
  c.GetWidget().SetFocus();
  return Variant(0);
}
Variant WinControlInvalidate(const CallArgs& a) {
  ui::InvalidateWidget(Self<WinControlObject>(a.Self).GetWidget());
  return Variant(0);
}

ComboBoxObject& Combo(HostObject* self) {
  return Self<ComboBoxObject>(self);
}
Variant ComboDroppedDown(HostObject* self) {
  return Variant(Combo(self).DroppedDown());
}
void SetComboDroppedDown(HostObject* self, const Variant& v) {
  Combo(self).SetDroppedDown(fd::VarToBool(v));
}
Variant ComboItemIndex(HostObject* self) {
  return Variant(Combo(self).Typed().ItemIndex());
}
void SetComboItemIndex(HostObject* self, const Variant& v) {
  Combo(self).Typed().SetItemIndex(fd::VarToInt32(v));
}

ListBoxObject& List(HostObject* self) {
  return Self<ListBoxObject>(self);
}
Variant ListItemIndex(HostObject* self) {
  return Variant(List(self).Typed().ItemIndex());
}
void SetListItemIndex(HostObject* self, const Variant& v) {
  List(self).Typed().SetItemIndex(fd::VarToInt32(v));
}
// The platform list box selects one item at a time.
Variant ListSelCount(HostObject* self) {
  return Variant(List(self).Typed().ItemIndex() >= 0 ? 1 : 0);
}
Variant ListSelected(const CallArgs& a) {
  auto& list = List(a.Self);
  const int32_t index = a.Int(0);
  if (index < 0 || index >= list.Items().Count()) pc::ThrowListError(pc::kListIndexError, index);
  if (a.IsSet()) {
    if (fd::VarToBool(a.Value()))
      list.Typed().SetItemIndex(index);
    else if (list.Typed().ItemIndex() == index)
      list.Typed().SetItemIndex(-1);
    return Variant(0);
  }
  return Variant(list.Typed().ItemIndex() == index);
}

FormObject& Form(HostObject* self) {
  return Self<FormObject>(self);
}
Variant FormClose(const CallArgs& a) {
  Form(a.Self).GetForm().Close();
  return Variant(0);
}
Variant FormHide(const CallArgs& a) {
  Form(a.Self).SetVisible(false);
  return Variant(0);
}
Variant FormShow(const CallArgs& a) {
  Form(a.Self).SetVisible(true);
  return Variant(0);
}
Variant FormShowModal(const CallArgs& a) {
  return Variant(Form(a.Self).ShowModal());
}
Variant FormCanvas(HostObject* self) {
  return ValueOfObject(&Form(self).Canvas());
}
Variant FormModalResult(HostObject* self) {
  return Variant(Form(self).GetForm().GetModalResult());
}
void SetFormModalResult(HostObject* self, const Variant& v) {
  Form(self).GetForm().SetModalResult(fd::VarToInt32(v));
}

Variant ApplicationMinimize(const CallArgs&) {
  ui::MinimizeApplication();
  return Variant(0);
}
Variant ApplicationProcessMessages(const CallArgs&) {
  ui::ProcessEvents();
  return Variant(0);
}
Variant ApplicationRestore(const CallArgs&) {
  ui::RestoreApplication();
  return Variant(0);
}
Variant ApplicationExeName(HostObject*) {
  return Variant(ui::ProgramFileName());
}

// ---- the tables ------------------------------------------------------------------------

using C = ControlObject;
using W = WinControlObject;

const MethodRow kControlMethods[] = {
    {u"procedure Hide", ControlHide},
    {u"procedure Show", ControlShow},
    {u"procedure SetBounds(ALeft, ATop, AWidth, AHeight: Integer)", ControlSetBounds},
};
const PropertyRow kControlProperties[] = {
    {u"Parent", u"TWinControl", ControlParent, SetControlParent}};
const EventRow kControlEvents[] = {
    {u"OnCanResize", EventSlot<CanResizeEvent, C>(&C::OnCanResize)},
    {u"OnClick", EventSlot<NotifyEvent, C>(&C::OnClick)},
    {u"OnDblClick", EventSlot<NotifyEvent, C>(&C::OnDblClick)},
    {u"OnMouseDown", EventSlot<MouseEvent, C>(&C::OnMouseDown)},
    {u"OnMouseMove", EventSlot<MouseMoveEvent, C>(&C::OnMouseMove)},
    {u"OnMouseUp", EventSlot<MouseEvent, C>(&C::OnMouseUp)},
    {u"OnResize", EventSlot<NotifyEvent, C>(&C::OnResize)},
};
const MethodRow kWinControlMethods[] = {
    {u"procedure SetFocus", WinControlSetFocus},
    {u"procedure Invalidate", WinControlInvalidate},
};
const EventRow kWinControlEvents[] = {
    {u"OnEnter", EventSlot<NotifyEvent, W>(&W::OnEnter)},
    {u"OnExit", EventSlot<NotifyEvent, W>(&W::OnExit)},
    {u"OnKeyDown", EventSlot<KeyEvent, W>(&W::OnKeyDown)},
    {u"OnKeyPress", EventSlot<KeyPressEvent, W>(&W::OnKeyPress)},
    {u"OnKeyUp", EventSlot<KeyEvent, W>(&W::OnKeyUp)},
};
const PropertyRow kComboProperties[] = {
    {u"DroppedDown", u"Boolean", ComboDroppedDown, SetComboDroppedDown},
    {u"ItemIndex", u"Integer", ComboItemIndex, SetComboItemIndex},
};
const EventRow kComboEvents[] = {
    {u"OnChange", EventSlot<NotifyEvent, ComboBoxObject>(&ComboBoxObject::OnChange)},
    {u"OnDropDown", EventSlot<NotifyEvent, ComboBoxObject>(&ComboBoxObject::OnDropDown)},
    {u"OnCloseUp", EventSlot<NotifyEvent, ComboBoxObject>(&ComboBoxObject::OnCloseUp)},
};
const PropertyRow kListProperties[] = {
    {u"ItemIndex", u"Integer", ListItemIndex, SetListItemIndex},
    {u"SelCount", u"Integer", ListSelCount, nullptr},
};
const IndexRow kListIndexes[] = {{u"Selected", u"Integer", u"Boolean", ListSelected, false, false}};
const MethodRow kFormMethods[] = {
    {u"procedure Close", FormClose},
    {u"procedure Hide", FormHide},
    {u"procedure Show", FormShow},
    {u"function ShowModal: Integer", FormShowModal},
};
const PropertyRow kFormProperties[] = {
    {u"Canvas", u"TCanvas", FormCanvas, nullptr},
    {u"ModalResult", u"Integer", FormModalResult, SetFormModalResult},
};
const EventRow kFormEvents[] = {
    {u"OnActivate", EventSlot<NotifyEvent, FormObject>(&FormObject::OnActivate)},
    {u"OnClose", EventSlot<CloseEvent, FormObject>(&FormObject::OnClose)},
    {u"OnCloseQuery", EventSlot<CloseQueryEvent, FormObject>(&FormObject::OnCloseQuery)},
    {u"OnCreate", EventSlot<NotifyEvent, FormObject>(&FormObject::OnCreate)},
    {u"OnDestroy", EventSlot<NotifyEvent, FormObject>(&FormObject::OnDestroy)},
    {u"OnDeactivate", EventSlot<NotifyEvent, FormObject>(&FormObject::OnDeactivate)},
    {u"OnHide", EventSlot<NotifyEvent, FormObject>(&FormObject::OnHide)},
    {u"OnPaint", EventSlot<NotifyEvent, FormObject>(&FormObject::OnPaint)},
    {u"OnShow", EventSlot<NotifyEvent, FormObject>(&FormObject::OnShow)},
};
const MethodRow kApplicationMethods[] = {
    {u"procedure Minimize", ApplicationMinimize},
    {u"procedure ProcessMessages", ApplicationProcessMessages},
    {u"procedure Restore", ApplicationRestore},
};
const PropertyRow kApplicationProperties[] = {{u"ExeName", u"String", ApplicationExeName, nullptr}};

const ClassRow kFormsClasses[] = {
    {u"TControl",
     u"TComponent",
     &ControlObject::StaticClassInfo,
     kControlMethods,
     kControlProperties,
     {},
     kControlEvents},
    {u"TWinControl",
     u"TControl",
     &WinControlObject::StaticClassInfo,
     kWinControlMethods,
     {},
     {},
     kWinControlEvents},
    {u"TCustomControl", u"TWinControl"},
    {u"TGraphicControl", u"TControl"},
    {u"TGroupBox", u"TWinControl", &GroupBoxObject::StaticClassInfo},
    {u"TLabel", u"TControl", &LabelObject::StaticClassInfo},
    {u"TEdit", u"TWinControl", &EditObject::StaticClassInfo},
    {u"TMemo", u"TWinControl", &MemoObject::StaticClassInfo},
    {u"TCustomComboBox", u"TWinControl", nullptr, {}, kComboProperties, {}, kComboEvents},
    {u"TComboBox", u"TCustomComboBox", &ComboBoxObject::StaticClassInfo},
    {u"TButton", u"TWinControl", &ButtonObject::StaticClassInfo},
    {u"TCheckBox", u"TWinControl", &CheckBoxObject::StaticClassInfo},
    {u"TRadioButton", u"TWinControl", &RadioButtonObject::StaticClassInfo},
    {u"TCustomListBox", u"TWinControl", nullptr, {}, kListProperties, kListIndexes},
    {u"TListBox", u"TCustomListBox", &ListBoxObject::StaticClassInfo},
    {u"TControlScrollBar", u"TPersistent"},
    {u"TScrollingWinControl", u"TWinControl"},
    {u"TScrollBox", u"TScrollingWinControl", &ScrollBoxObject::StaticClassInfo},
    {u"TCustomForm",
     u"TScrollingWinControl",
     nullptr,
     kFormMethods,
     kFormProperties,
     {},
     kFormEvents},
    {u"TForm", u"TCustomForm", &FormObject::StaticClassInfo},
    {u"TDataModule", u"TComponent", &DataModuleObject::StaticClassInfo},
    {u"TApplication", u"TComponent", nullptr, kApplicationMethods, kApplicationProperties},
};

}  // namespace forms_classes

void AddFormsClasses(Script& script) {
  AddClassRows(script, forms_classes::kFormsClasses);
  script.AddObject(u"Application", &ScriptApplication());
}

void InstallFormsClasses() {
  SetFormsClassesAdder(&AddFormsClasses);
}

}  // namespace qv::script::library
