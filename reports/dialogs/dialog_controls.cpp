// The dialog-page controls over their platform controls: published properties, events,
// web control models, the label's sizing and the page control's tab sheets.
#include "reports/dialogs/dialog_controls.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <type_traits>

#include "core/date_time.h"
#include "core/file_utils.h"
#include "core/stream.h"
#include "core/variant.h"
#include "platform/components/string_list.h"
#include "platform/components/type_info.h"
#include "platform/graphics/canvas_image.h"
#include "platform/graphics/graphic.h"
#include "platform/text/date_format.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/controls.h"
#include "platform/ui/date_controls.h"
#include "platform/ui/glyph_buttons.h"
#include "platform/ui/group_controls.h"
#include "platform/ui/image_view.h"
#include "platform/ui/input_controls.h"
#include "platform/ui/list_box.h"
#include "platform/ui/mask_edit.h"
#include "platform/ui/page_control.h"
#include "reports/dialogs/button_control.h"
#include "reports/dialogs/dialog_events.h"
#include "reports/foundation/maps.h"
#include "reports/foundation/report_utils.h"
#include "reports/foundation/resources.h"
#include "reports/foundation/variant_rules.h"
#include "reports/model/dialogs/web_control_models.h"
#include "reports/model/pages/page.h"
#include "reports/model/template/report.h"
#include "reports/model/tree/object_registry.h"
#include "reports/script/bindings.h"

namespace qv::report {

namespace pc = platform::components;
namespace ui = platform::ui;
using pc::PropertyTable;

// ---- string lists kept in a control ----------------------------------------------

class ControlStrings {
 public:
  using Pull = std::function<std::vector<String>()>;
  using Push = std::function<void(const std::vector<String>&)>;
  // Presents the strings of a control as a StringList. The control stays the owner of the data:
  // List copies its strings in through pull_, and a change made to the list afterwards writes the
  // whole content back through push_. There is one list per object, so a further call of List
  // refills the list that earlier callers still refer to.
  ControlStrings(Pull pull, Push push) : pull_(std::move(pull)), push_(std::move(push)) {
    // The handler captures this, so the object must stay at its address; the controls hold it
    // through a unique_ptr.
    list_.OnChange = [this](pc::StringList&) {
      if (!syncing_) push_(Strings());
    };
  }
  pc::StringList& List() {
    // The flag goes up before the first change and down after EndUpdate, which may itself report a
    // change. Without it the refill would push a cleared or half-filled list back into the
    // control.
    syncing_ = true;
    list_.BeginUpdate();
    list_.Clear();
    for (const String& s : pull_()) list_.Add(s);
    list_.EndUpdate();
    syncing_ = false;
    return list_;
  }
  // Returns a copy, so push_ may change the control without disturbing the strings it is given.
  std::vector<String> Strings() const {
    std::vector<String> out;
    out.reserve(static_cast<size_t>(list_.Count()));
    for (int32_t i = 0; i < list_.Count(); ++i) out.push_back(list_.Strings(i));
    return out;
  }

 private:
  Pull pull_;
  Push push_;
  pc::StringList list_;
  bool syncing_ = false;
};

namespace {

constexpr uint32_t kDialogBtnFace = 0xFF00000F;

// The messages that describe the controls in the designer.
const bool kDialogControlMessages = [] {
  // The ids here are the ones the GetDescription methods below pass to DialogDescription, so an id
  // must be changed in both places.
  foundation::ReportMessages().Register({{u"obLabel", u"Label control"},
                                         {u"obEdit", u"Edit control"},
                                         {u"obMemoC", u"Memo control"},
                                         {u"obMEdit", u"MaskEdit control"},
                                         {u"obBBtn", u"BitBtn control"},
                                         {u"obSBtn", u"SpeedButton control"},
                                         {u"obChBoxC", u"CheckBox control"},
                                         {u"obRButton", u"RadioButton control"},
                                         {u"obLBox", u"ListBox control"},
                                         {u"obChLB", u"CheckListBox control"},
                                         {u"obCBox", u"ComboBox control"},
                                         {u"obDateEdit", u"DateEdit control"},
                                         {u"obImageC", u"Image control"},
                                         {u"obBevel", u"Bevel object"},
                                         {u"obPanel", u"Panel control"},
                                         {u"obGrBox", u"GroupBox control"}});
  return true;
}();

String DialogDescription(const char16_t* id) {
  (void)kDialogControlMessages;
  return foundation::ResourceString(id);
}

// ---- enumerations -------------------------------------------------------------------

const pc::EnumInfo& AlignmentInfo() {
  // A name stands for the value at its position, so the Default numbers in the property tables
  // count from 0 here: 1 is taRightJustify for the check box and 2 is taCenter for the panel.
  static const pc::EnumInfo info{u"TAlignment", {u"taLeftJustify", u"taRightJustify", u"taCenter"}};
  return info;
}
const pc::EnumInfo& CharCaseInfo() {
  static const pc::EnumInfo info{u"TEditCharCase", {u"ecNormal", u"ecUpperCase", u"ecLowerCase"}};
  return info;
}
const pc::EnumInfo& ScrollStyleInfo() {
  // The order matters twice: for stored names and for the array in MemoControl::SetScrollBars,
  // which is indexed by the same numbers.
  static const pc::EnumInfo info{u"TScrollStyle",
                                 {u"ssNone", u"ssHorizontal", u"ssVertical", u"ssBoth"}};
  return info;
}
const pc::EnumInfo& BitBtnKindInfo() {
  // The value is cast by number to the button widget's own enumeration, so both must keep the same
  // order.
  static const pc::EnumInfo info{u"TBitBtnKind",
                                 {u"bkCustom", u"bkOK", u"bkCancel", u"bkHelp", u"bkYes", u"bkNo",
                                  u"bkClose", u"bkAbort", u"bkRetry", u"bkIgnore", u"bkAll"}};
  return info;
}
const pc::EnumInfo& ButtonLayoutInfo() {
  static const pc::EnumInfo info{
      u"TButtonLayout", {u"blGlyphLeft", u"blGlyphRight", u"blGlyphTop", u"blGlyphBottom"}};
  return info;
}
const pc::EnumInfo& CheckBoxStateInfo() {
  static const pc::EnumInfo info{u"TCheckBoxState", {u"cbUnchecked", u"cbChecked", u"cbGrayed"}};
  return info;
}
const pc::EnumInfo& ComboBoxStyleInfo() {
  // Style and SetStyle cast by number between this enumeration and the widget's, so a name cannot
  // be inserted on one side alone.
  static const pc::EnumInfo info{
      u"TComboBoxStyle",
      {u"csDropDown", u"csSimple", u"csDropDownList", u"csOwnerDrawFixed", u"csOwnerDrawVariable"}};
  return info;
}
const pc::EnumInfo& DateFormatInfo() {
  static const pc::EnumInfo info{u"TDTDateFormat", {u"dfShort", u"dfLong"}};
  return info;
}
const pc::EnumInfo& DateTimeKindInfo() {
  static const pc::EnumInfo info{u"TDateTimeKind", {u"dtkDate", u"dtkTime"}};
  return info;
}
const pc::EnumInfo& BevelShapeInfo() {
  // Shapes are cast by number to and from the bevel widget's own enumeration.
  static const pc::EnumInfo info{u"TBevelShape",
                                 {u"bsBox", u"bsFrame", u"bsTopLine", u"bsBottomLine",
                                  u"bsLeftLine", u"bsRightLine", u"bsSpacer"}};
  return info;
}
const pc::EnumInfo& BevelStyleInfo() {
  static const pc::EnumInfo info{u"TBevelStyle", {u"bsLowered", u"bsRaised"}};
  return info;
}
const pc::EnumInfo& PanelBevelInfo() {
  static const pc::EnumInfo info{u"TPanelBevel",
                                 {u"bvNone", u"bvLowered", u"bvRaised", u"bvSpace"}};
  return info;
}
const pc::EnumInfo& TabStyleInfo() {
  static const pc::EnumInfo info{u"TTabStyle", {u"tsTabs", u"tsButtons", u"tsFlatButtons"}};
  return info;
}
const pc::EnumInfo& TabPositionInfo() {
  static const pc::EnumInfo info{u"TTabPosition", {u"tpTop", u"tpBottom", u"tpLeft", u"tpRight"}};
  return info;
}

ui::TextAlign TextAlignOf(ControlAlignment a) {
  // Any value other than right or centre, including an invalid number, becomes left.
  return a == ControlAlignment::taRightJustify ? ui::TextAlign::Right
         : a == ControlAlignment::taCenter     ? ui::TextAlign::Center
                                               : ui::TextAlign::Left;
}
ControlAlignment ControlAlignmentOf(ui::TextAlign a) {
  return a == ui::TextAlign::Right    ? ControlAlignment::taRightJustify
         : a == ui::TextAlign::Center ? ControlAlignment::taCenter
                                      : ControlAlignment::taLeftJustify;
}
// The check box's and radio button's alignment names the caption's side.
ui::TextAlign CaptionSideOf(ControlAlignment a) {
  // There are only two sides, so taCenter counts as right and reads back as taRightJustify.
  return a == ControlAlignment::taLeftJustify ? ui::TextAlign::Left : ui::TextAlign::Right;
}

// ---- events ---------------------------------------------------------------------------

using dialog_events::kClick;
using dialog_events::kDblClick;
using dialog_events::kEnter;
using dialog_events::kExit;
using dialog_events::kKeys;
using dialog_events::kMouse;

// The base's caption, colour and tab stop, as the classes that publish them do.
template <typename T>
void AddCaption(PropertyTable<T>& t) {
  // The accessors belong to DialogControl, but each class adds them to its own table, at the place
  // in the order that suits it.
  t.String(u"Caption", &DialogControl::Caption, &DialogControl::SetCaption);
}
template <typename T>
void AddColor(PropertyTable<T>& t) {
  t.Integer(u"Color", &DialogControl::Color, &DialogControl::SetColor);
}
template <typename T>
void AddTabStop(PropertyTable<T>& t) {
  // The default of 1 is the value that counts as unchanged for the property.
  t.Boolean(u"TabStop", &DialogControl::TabStop, &DialogControl::SetTabStop).Default(1);
}

// A picture's graphic as a bitmap for a widget (empty without one).
platform::imaging::Bitmap PictureBitmap(const platform::graphics::Picture& picture) {
  const platform::graphics::Graphic* g = picture.GetGraphic();
  // Returns before a canvas is made, so no canvas of zero or negative size is ever requested.
  if (!g || g->Empty() || g->Width() <= 0 || g->Height() <= 0) return {};
  // Drawing the graphic onto a canvas of its own size works for any kind of graphic, so the
  // widgets need to handle bitmaps only.
  platform::graphics::ImageCanvas canvas(g->Width(), g->Height());
  g->Draw(canvas, {0, 0, g->Width(), g->Height()});
  return canvas.ToBitmap();
}

// Templates name the classes once the report objects are linked.
void RegisterDialogClassInfos();
const bool kDialogClassesRegistered = [] {
  // This runs while statics are being initialised. The class list is a static inside a function
  // and is built on first use, so the call does not depend on where the list stands in the file.
  RegisterDialogClassInfos();
  return true;
}();

// Control pixels as report units at the control's pixels per inch.
long double ControlUnits(int32_t pixels, int32_t ppi) {
  // At 144 pixels per inch 150 pixels are 100 units, and at 96 the number stays the same. Halves
  // go to the even neighbour, so results are whole units.
  return static_cast<long double>(
      RoundHalfEven(static_cast<long double>(pixels) / (static_cast<long double>(ppi) / 96.0L)));
}

ui::EditCharCase UiCharCase(report::EditCharCase c) {
  // A cast by number, so both enumerations must list normal, upper and lower case in the same
  // order.
  return static_cast<ui::EditCharCase>(c);
}

}  // namespace

// ---- label ------------------------------------------------------------------------

LabelControl::LabelControl(pc::Component* owner) : WidgetDialogControl(owner) {
  auto label = std::make_unique<ui::Label>();
  // Set before the text is measured, so the label starts in the same mode as the property's
  // default.
  label->SetAutoSize(true);
  SetControl(std::move(label));
  // A new label is as large as its text.
  const ui::Rect r = Label().PreferredBounds();
  // A label that measures 0 still gets one pixel, converted to units at the control's resolution.
  SetWidth(ControlUnits(std::max(1, r.Width), CurrentPPI()));
  SetHeight(ControlUnits(std::max(1, r.Height), CurrentPPI()));
}

const ClassInfo& LabelControl::StaticClassInfo() {
  using L = LabelControl;
  static const ClassInfo info(
      u"TrpLabelControl", &DialogControl::StaticClassInfo(),
      [] {
        PropertyTable<L> t;
        t.Enumeration(u"Alignment", AlignmentInfo(), &L::Alignment, &L::SetAlignment).Default(0);
        t.Boolean(u"AutoSize", &L::AutoSize, &L::SetAutoSize).Default(1);
        AddCaption(t);
        AddColor(t);
        t.Boolean(u"WordWrap", &L::WordWrap, &L::SetWordWrap).Default(0);
        dialog_events::Add(t, kClick | kDblClick | kMouse);
        return t.Take();
      }(),
      pc::ComponentFactory<L>());
  return info;
}

String LabelControl::GetDescription() const {
  return DialogDescription(u"obLabel");
}

ui::Label& LabelControl::Label() const {
  // The cast is not checked: it relies on the constructor having installed a Label. The accessors
  // of the other controls rest on the same rule, so the widget must keep its type for the
  // control's whole life.
  return static_cast<ui::Label&>(*Control());
}
ControlAlignment LabelControl::Alignment() const {
  return ControlAlignmentOf(Label().Alignment());
}
void LabelControl::SetAlignment(ControlAlignment align) {
  Label().SetAlignment(TextAlignOf(align));
}
bool LabelControl::AutoSize() const {
  return Label().AutoSize();
}
void LabelControl::SetAutoSize(bool on) {
  Label().SetAutoSize(on);
}
bool LabelControl::WordWrap() const {
  return Label().WordWrap();
}
void LabelControl::SetWordWrap(bool on) {
  Label().SetWordWrap(on);
}

void LabelControl::BeforeStartReport() {
  DialogControl::BeforeStartReport();
  // An automatic label is left out because it takes its size from its text; a fixed one takes over
  // the size stored in the report object.
  if (!AutoSize())
    Label().SetSize(static_cast<int>(RoundHalfEven(Width())),
                    static_cast<int>(RoundHalfEven(Height())));
}

void LabelControl::Draw(platform::graphics::Canvas& canvas, long double scaleX, long double scaleY,
                        long double offsetX, long double offsetY) {
  // Pixels per unit: 1 at 96 pixels per inch and 1.5 at 144.
  const long double factor = static_cast<long double>(CurrentPPI()) / 96.0L;
  // The size flows in opposite directions. An automatic label measures its text and the report
  // object follows; otherwise the label is given the object's size, so 100 units at a factor of
  // 1.5 become 150 pixels.
  if (AutoSize()) {
    const ui::Rect r = Label().PreferredBounds();
    // Calling the setter of ReportComponent by name skips overrides further down, so storing the
    // measured size does not set off their work while drawing.
    ReportComponent::SetWidth(r.Width / factor);
    ReportComponent::SetHeight(r.Height / factor);
  } else {
    Label().SetSize(static_cast<int>(RoundHalfEven(Width() * factor)),
                    static_cast<int>(RoundHalfEven(Height() * factor)));
  }
  // Comes last, since the base draws with the bounds settled above.
  DialogControl::Draw(canvas, scaleX, scaleY, offsetX, offsetY);
}

WebControlModelClass LabelControl::GetWebControlModelClass() const {
  // What is returned is a function that makes the model; the caller creates the model and later
  // passes it to LoadDataToControlModel.
  return [] { return std::unique_ptr<CustomWebControlModel>(new WebLabelControlModel()); };
}

void LabelControl::LoadDataToControlModel(CustomWebControlModel& model) {
  DialogControl::LoadDataToControlModel(model);
  // A model of another class gets only what the base fills in. The other controls follow the same
  // pattern.
  if (auto* m = dynamic_cast<WebLabelControlModel*>(&model)) m->Caption = Caption();
}

// ---- edits ------------------------------------------------------------------------

CustomEditControl::CustomEditControl(pc::Component* owner) : WidgetDialogControl(owner) {}

const ClassInfo& CustomEditControl::StaticClassInfo() {
  // No properties and no factory are given, so this class serves as an ancestor and cannot be
  // created by name.
  static const ClassInfo info(u"TrpCustomEditControl", &DialogControl::StaticClassInfo(), {});
  return info;
}

template <typename F>
decltype(auto) CustomEditControl::OnBox(F&& f) const {
  // The memo is tested first, and whatever is left is taken to be an Edit, which covers the masked
  // edit as well. Callers pass generic lambdas that are compiled for both types, so a member they
  // use must exist in both and return the same type; otherwise the deduced result does not
  // compile.
  if (auto* memo = dynamic_cast<ui::Memo*>(Control())) return f(*memo);
  return f(static_cast<ui::Edit&>(*Control()));
}

report::EditCharCase CustomEditControl::CharCase() const {
  // Converts by number, the reverse of UiCharCase.
  return OnBox([](auto& box) { return static_cast<report::EditCharCase>(box.CharCase()); });
}
void CustomEditControl::SetCharCase(report::EditCharCase charCase) {
  OnBox([charCase](auto& box) { box.SetCharCase(UiCharCase(charCase)); });
}
int32_t CustomEditControl::MaxLength() const {
  return OnBox([](auto& box) { return box.MaxLength(); });
}
void CustomEditControl::SetMaxLength(int32_t length) {
  OnBox([length](auto& box) { box.SetMaxLength(length); });
}
bool CustomEditControl::ReadOnly() const {
  return OnBox([](auto& box) { return box.ReadOnly(); });
}
void CustomEditControl::SetReadOnly(bool on) {
  OnBox([on](auto& box) { box.SetReadOnly(on); });
}
String CustomEditControl::Text() const {
  return OnBox([](auto& box) { return box.Text(); });
}
void CustomEditControl::SetText(const String& text) {
  OnBox([&text](auto& box) { box.SetText(text); });
}

void CustomEditControl::ForwardChange() {
  // The edit, memo and masked edit widgets all report changes through this method. Without a
  // report there is nobody to run the handler, and the change passes silently.
  if (Report* report = GetReport()) report->DoNotifyEvent(this, OnChange, true);
}

void CustomEditControl::LoadDataFromControlModel(CustomWebControlModel& model) {
  DialogControl::LoadDataFromControlModel(model);
  // The text that comes back is put in as the caption, which the edit and the masked edit share.
  // The memo overrides this method and reads its lines instead.
  if (auto* m = dynamic_cast<WebTextControlModel*>(&model)) SetCaption(m->Text);
}

namespace {
// The properties the edit and the masked edit share, from CharCase to Text.
template <typename T>
void AddEditProperties(PropertyTable<T>& t) {
  // Known at compile time, so the branch for the other class is dropped: T needs EditMask only
  // when masked and PasswordChar only when not. The calls stand in the order the properties take
  // in the table.
  constexpr bool masked = std::is_same_v<T, MaskEditControl>;
  t.Enumeration(u"CharCase", CharCaseInfo(), &T::CharCase, &T::SetCharCase).Default(0);
  AddColor(t);
  if constexpr (masked) t.String(u"EditMask", &T::EditMask, &T::SetEditMask);
  t.Integer(u"MaxLength", &T::MaxLength, &T::SetMaxLength);
  if constexpr (!masked)
    t.Ordinal(u"PasswordChar", pc::PropertyKind::WideChar, &T::PasswordChar,
              [](T& c, char16_t ch) { c.SetPasswordChar(ch); });
  t.Boolean(u"ReadOnly", &T::ReadOnly, &T::SetReadOnly).Default(0);
  AddTabStop(t);
  t.String(u"Text", &T::Text, &T::SetText);
  dialog_events::Name(t, u"OnChange", &CustomEditControl::OnChange);
  dialog_events::Add(t, kClick | kDblClick | kEnter | kExit | kKeys | kMouse);
}

// The edit model's settings: a password box, the length limit, the text and read-only.
void FillTextModel(CustomWebControlModel& model, bool password, int32_t maxLength,
                   const String& text, bool readOnly) {
  auto* m = dynamic_cast<WebTextControlModel*>(&model);
  if (!m) return;
  m->Password = password;
  // Only a positive limit is passed on; with 0 the model keeps the value it was created with.
  if (maxLength > 0) m->Maxlength = maxLength;
  m->Text = text;
  m->Readonly = readOnly;
}

std::unique_ptr<CustomWebControlModel> NewTextModel() {
  return std::make_unique<WebTextControlModel>();
}
}  // namespace

EditControl::EditControl(pc::Component* owner) : CustomEditControl(owner) {
  auto edit = std::make_unique<ui::Edit>();
  // The handler is set while the local pointer still owns the widget, since SetControl moves it
  // away.
  edit->OnChange = [this] { ForwardChange(); };
  SetControl(std::move(edit));
  SetWidth(121);
  SetHeight(21);
}

const ClassInfo& EditControl::StaticClassInfo() {
  static const ClassInfo info(
      u"TrpEditControl", &CustomEditControl::StaticClassInfo(),
      [] {
        PropertyTable<EditControl> t;
        AddEditProperties(t);
        return t.Take();
      }(),
      pc::ComponentFactory<EditControl>());
  return info;
}

String EditControl::GetDescription() const {
  return DialogDescription(u"obEdit");
}
ui::Edit& EditControl::Edit() const {
  return static_cast<ui::Edit&>(*Control());
}
char16_t EditControl::PasswordChar() const {
  return Edit().PasswordChar();
}
void EditControl::SetPasswordChar(char16_t ch) {
  Edit().SetPasswordChar(ch);
}
WebControlModelClass EditControl::GetWebControlModelClass() const {
  return &NewTextModel;
}
void EditControl::LoadDataToControlModel(CustomWebControlModel& model) {
  CustomEditControl::LoadDataToControlModel(model);
  // Any password character at all makes the web field a password field; which character it is does
  // not travel.
  FillTextModel(model, PasswordChar() != 0, MaxLength(), Text(), ReadOnly());
}

MemoControl::MemoControl(pc::Component* owner) : CustomEditControl(owner) {
  auto memo = std::make_unique<ui::Memo>();
  memo->OnChange = [this] { ForwardChange(); };
  memo->SetScrollBars(ui::ScrollBars::None);
  SetControl(std::move(memo));
  // The two functions call Memo() when they run, not here, so they always reach the widget
  // installed just above.
  lines_ = std::make_unique<ControlStrings>(
      [this] { return Memo().Lines(); },
      [this](const std::vector<String>& lines) { Memo().SetLines(lines); });
  SetWidth(185);
  SetHeight(89);
}

// Defined in this source file because destroying lines_ needs the full definition of
// ControlStrings, which stands at its top.
MemoControl::~MemoControl() = default;

const ClassInfo& MemoControl::StaticClassInfo() {
  using M = MemoControl;
  static const ClassInfo info(
      u"TrpMemoControl", &CustomEditControl::StaticClassInfo(),
      [] {
        PropertyTable<M> t;
        t.Enumeration(u"CharCase", CharCaseInfo(), &M::CharCase, &M::SetCharCase).Default(0);
        AddColor(t);
        // The property hands out the list itself, so loading a template edits the list, and the
        // edit flows into the memo through the list's change event.
        t.Object(u"Lines", [](M& m) -> pc::Persistent* { return &m.Lines(); });
        t.Integer(u"MaxLength", &M::MaxLength, &M::SetMaxLength).Default(0);
        t.Boolean(u"ReadOnly", &M::ReadOnly, &M::SetReadOnly).Default(0);
        t.Enumeration(u"ScrollBars", ScrollStyleInfo(), &M::ScrollBars, &M::SetScrollBars)
            .Default(0);
        AddTabStop(t);
        t.Boolean(u"WordWrap", &M::WordWrap, &M::SetWordWrap).Default(1);
        dialog_events::Name(t, u"OnChange", &CustomEditControl::OnChange);
        dialog_events::Add(t, kClick | kDblClick | kEnter | kExit | kKeys | kMouse);
        return t.Take();
      }(),
      pc::ComponentFactory<M>());
  return info;
}

String MemoControl::GetDescription() const {
  return DialogDescription(u"obMemoC");
}
ui::Memo& MemoControl::Memo() const {
  return static_cast<ui::Memo&>(*Control());
}
pc::StringList& MemoControl::Lines() const {
  // Each call copies the memo's lines again. Keep the reference when looping over them instead of
  // calling this for each line.
  return lines_->List();
}
ScrollStyle MemoControl::ScrollBars() const {
  switch (Memo().GetScrollBars()) {
    case ui::ScrollBars::Horizontal:
      return ScrollStyle::ssHorizontal;
    case ui::ScrollBars::Vertical:
      return ScrollStyle::ssVertical;
    case ui::ScrollBars::Both:
      return ScrollStyle::ssBoth;
    // Automatic bars have no counterpart in ScrollStyle and are reported as none, like a memo
    // without bars.
    case ui::ScrollBars::None:
    case ui::ScrollBars::Automatic:
      break;
  }
  return ScrollStyle::ssNone;
}
void MemoControl::SetScrollBars(ScrollStyle bars) {
  static constexpr ui::ScrollBars kBars[] = {ui::ScrollBars::None, ui::ScrollBars::Horizontal,
                                             ui::ScrollBars::Vertical, ui::ScrollBars::Both};
  // The mask keeps the index inside the four entries: a stray 5 becomes 1, the horizontal bar, and
  // nothing beyond the array is read.
  Memo().SetScrollBars(kBars[static_cast<int>(bars) & 3]);
}
bool MemoControl::WordWrap() const {
  return Memo().WordWrap();
}
void MemoControl::SetWordWrap(bool on) {
  Memo().SetWordWrap(on);
}
WebControlModelClass MemoControl::GetWebControlModelClass() const {
  return [] { return std::unique_ptr<CustomWebControlModel>(new WebTextAreaControlModel()); };
}
void MemoControl::LoadDataToControlModel(CustomWebControlModel& model) {
  // The base is called for the shared settings; the lines, the size and read-only are then filled
  // for the text area's own model.
  CustomEditControl::LoadDataToControlModel(model);
  auto* m = dynamic_cast<WebTextAreaControlModel*>(&model);
  if (!m) return;
  m->Readonly = ReadOnly();
  // Ten units count as one row or column. The default size of 185 by 89 gives 9 rows (8.9) and 18
  // columns, as 18.5 is rounded to the even number.
  m->Rows = static_cast<int32_t>(RoundHalfEven(Height() / 10));
  m->Cols = static_cast<int32_t>(RoundHalfEven(Width() / 10));
  m->SetText(Lines());
}
void MemoControl::LoadDataFromControlModel(CustomWebControlModel& model) {
  // Goes straight to DialogControl, skipping the inherited version that would set the text as a
  // caption.
  DialogControl::LoadDataFromControlModel(model);
  // Assigning to the list raises its change event, and that event writes the new lines into the
  // memo.
  if (auto* m = dynamic_cast<WebTextAreaControlModel*>(&model)) Lines().Assign(m->Text());
}

MaskEditControl::MaskEditControl(pc::Component* owner) : CustomEditControl(owner) {
  auto edit = std::make_unique<ui::MaskEdit>();
  edit->OnChange = [this] { ForwardChange(); };
  SetControl(std::move(edit));
  SetWidth(121);
  SetHeight(21);
}

const ClassInfo& MaskEditControl::StaticClassInfo() {
  static const ClassInfo info(
      u"TrpMaskEditControl", &CustomEditControl::StaticClassInfo(),
      [] {
        PropertyTable<MaskEditControl> t;
        AddEditProperties(t);
        return t.Take();
      }(),
      pc::ComponentFactory<MaskEditControl>());
  return info;
}

String MaskEditControl::GetDescription() const {
  return DialogDescription(u"obMEdit");
}
ui::MaskEdit& MaskEditControl::MaskEdit() const {
  return static_cast<ui::MaskEdit&>(*Control());
}
String MaskEditControl::EditMask() const {
  return MaskEdit().EditMask();
}
void MaskEditControl::SetEditMask(const String& mask) {
  MaskEdit().SetEditMask(mask);
}
WebControlModelClass MaskEditControl::GetWebControlModelClass() const {
  return &NewTextModel;
}
void MaskEditControl::LoadDataToControlModel(CustomWebControlModel& model) {
  CustomEditControl::LoadDataToControlModel(model);
  // The masked edit publishes no password character, so the flag is fixed to false.
  FillTextModel(model, false, MaxLength(), Text(), ReadOnly());
}

// ---- glyph and speed buttons --------------------------------------------------------

namespace {
// A click on a modal dialog page closes it with the result, when there is one.
void CloseDialogWith(DialogControl& control, int32_t result) {
  // Zero stands for no result, so a button without one keeps the dialog open.
  if (result == 0) return;
  // A control that lies on no dialog page, or on one whose form does not exist at the moment, has
  // nothing to close.
  if (auto* page = dynamic_cast<DialogPage*>(control.GetPage()); page && page->HasForm())
    page->SetModalResult(result);
}

// The glyph settings the glyph and speed buttons share, in their template order.
template <typename T>
void AddGlyphLayout(PropertyTable<T>& t) {
  t.Enumeration(u"Layout", ButtonLayoutInfo(), &T::Layout, &T::SetLayout).Default(0);
  // The default is -1 and not 0, which would be a real margin of no pixels.
  t.Integer(u"Margin", &T::Margin, &T::SetMargin).Default(-1);
}
}  // namespace

BitBtnControl::BitBtnControl(pc::Component* owner)
    : WidgetDialogControl(owner), glyph_(std::make_unique<platform::graphics::Picture>()) {
  auto button = std::make_unique<ui::GlyphButton>();
  // The result is read from the member at the moment of the click, so a later change of Kind or
  // ModalResult takes effect without setting the handler again.
  button->OnClick = [this] { CloseDialogWith(*this, modalResult_); };
  SetControl(std::move(button));
  SetWidth(75);
  SetHeight(25);
}

// The picture and the widget are released by their owning pointers; nothing needs to be undone by
// hand.
BitBtnControl::~BitBtnControl() = default;

const ClassInfo& BitBtnControl::StaticClassInfo() {
  using B = BitBtnControl;
  static const ClassInfo info(
      u"TrpBitBtnControl", &DialogControl::StaticClassInfo(),
      [] {
        PropertyTable<B> t;
        t.Object(u"Glyph", [](B& b) -> pc::Persistent* { return &b.Glyph(); });
        // Setting Kind also replaces the modal result, so Kind comes before ModalResult: a stored
        // result is applied afterwards and wins.
        t.Enumeration(u"Kind", BitBtnKindInfo(), &B::Kind, &B::SetKind).Default(0);
        AddCaption(t);
        AddGlyphLayout(t);
        t.Integer(u"ModalResult", &B::ModalResult, &B::SetModalResult).Default(0);
        t.Integer(u"NumGlyphs", &B::NumGlyphs, &B::SetNumGlyphs).Default(1);
        t.Integer(u"Spacing", &B::Spacing, &B::SetSpacing).Default(4);
        t.Boolean(u"WordWrap", &B::WordWrap, &B::SetWordWrap).Default(0);
        AddTabStop(t);
        dialog_events::Add(t, kClick | kEnter | kExit | kKeys | kMouse);
        return t.Take();
      }(),
      pc::ComponentFactory<B>());
  return info;
}

String BitBtnControl::GetDescription() const {
  return DialogDescription(u"obBBtn");
}
ui::GlyphButton& BitBtnControl::Button() const {
  return static_cast<ui::GlyphButton&>(*Control());
}
void BitBtnControl::GlyphChanged() {
  // The button gets a bitmap made at this moment. A change made to the picture later shows only
  // after another call.
  Button().SetGlyph(PictureBitmap(*glyph_));
}
void BitBtnControl::Loaded() {
  DialogControl::Loaded();
  // The picture may have been filled while the template was read, so the button's bitmap is made
  // once loading is over.
  GlyphChanged();
}
BitBtnKind BitBtnControl::Kind() const {
  return static_cast<BitBtnKind>(Button().Kind());
}
void BitBtnControl::SetKind(BitBtnKind kind) {
  const auto k = static_cast<ui::BitBtnKind>(kind);
  Button().SetKind(k);
  // Choosing a standard kind takes its modal result along. Going back to bkCustom keeps the result
  // last set and does not reset it to 0.
  if (kind != BitBtnKind::bkCustom) modalResult_ = ui::GlyphButton::KindModalResult(k);
}
ButtonLayout BitBtnControl::Layout() const {
  return static_cast<ButtonLayout>(Button().Layout());
}
void BitBtnControl::SetLayout(ButtonLayout layout) {
  Button().SetLayout(static_cast<ui::ButtonLayout>(layout));
}
int32_t BitBtnControl::Margin() const {
  return Button().Margin();
}
void BitBtnControl::SetMargin(int32_t margin) {
  Button().SetMargin(margin);
}
int32_t BitBtnControl::NumGlyphs() const {
  return Button().NumGlyphs();
}
void BitBtnControl::SetNumGlyphs(int32_t count) {
  Button().SetNumGlyphs(count);
}
int32_t BitBtnControl::Spacing() const {
  return Button().Spacing();
}
void BitBtnControl::SetSpacing(int32_t spacing) {
  Button().SetSpacing(spacing);
}
bool BitBtnControl::WordWrap() const {
  return Button().WordWrap();
}
void BitBtnControl::SetWordWrap(bool on) {
  Button().SetWordWrap(on);
}

SpeedButtonControl::SpeedButtonControl(pc::Component* owner)
    : WidgetDialogControl(owner), glyph_(std::make_unique<platform::graphics::Picture>()) {
  // Unlike the glyph button, this one gets no click handler here and so closes no dialog by
  // itself.
  SetControl(std::make_unique<ui::SpeedButton>());
  SetWidth(22);
  SetHeight(22);
}

SpeedButtonControl::~SpeedButtonControl() = default;

const ClassInfo& SpeedButtonControl::StaticClassInfo() {
  using S = SpeedButtonControl;
  static const ClassInfo info(
      u"TrpSpeedButtonControl", &DialogControl::StaticClassInfo(),
      [] {
        PropertyTable<S> t;
        t.Boolean(u"AllowAllUp", &S::AllowAllUp, &S::SetAllowAllUp).Default(0);
        AddCaption(t);
        // The group comes before Down, so that a stored Down finds its group.
        t.Integer(u"GroupIndex", &S::ButtonGroupIndex, &S::SetButtonGroupIndex);
        t.Boolean(u"Down", &S::Down, &S::SetDown).Default(0);
        t.Boolean(u"Flat", &S::Flat, &S::SetFlat).Default(0);
        t.Object(u"Glyph", [](S& b) -> pc::Persistent* { return &b.Glyph(); });
        AddGlyphLayout(t);
        t.Integer(u"Spacing", &S::Spacing, &S::SetSpacing).Default(4);
        dialog_events::Add(t, kClick | kDblClick | kMouse);
        return t.Take();
      }(),
      pc::ComponentFactory<S>());
  return info;
}

String SpeedButtonControl::GetDescription() const {
  return DialogDescription(u"obSBtn");
}
ui::SpeedButton& SpeedButtonControl::Button() const {
  return static_cast<ui::SpeedButton&>(*Control());
}
void SpeedButtonControl::GlyphChanged() {
  // As with the glyph button, the widget holds a bitmap made from the picture and must be given a
  // new one after the picture changes.
  Button().SetGlyph(PictureBitmap(*glyph_));
}
void SpeedButtonControl::Loaded() {
  DialogControl::Loaded();
  // Makes the bitmap from the picture as it stands after loading.
  GlyphChanged();
}
bool SpeedButtonControl::AllowAllUp() const {
  return Button().AllowAllUp();
}
void SpeedButtonControl::SetAllowAllUp(bool on) {
  Button().SetAllowAllUp(on);
}
bool SpeedButtonControl::Down() const {
  return Button().Down();
}
void SpeedButtonControl::SetDown(bool on) {
  Button().SetDown(on);
}
bool SpeedButtonControl::Flat() const {
  return Button().Flat();
}
void SpeedButtonControl::SetFlat(bool on) {
  Button().SetFlat(on);
}
int32_t SpeedButtonControl::ButtonGroupIndex() const {
  return Button().GroupIndex();
}
void SpeedButtonControl::SetButtonGroupIndex(int32_t index) {
  Button().SetGroupIndex(index);
}
ButtonLayout SpeedButtonControl::Layout() const {
  return static_cast<ButtonLayout>(Button().Layout());
}
void SpeedButtonControl::SetLayout(ButtonLayout layout) {
  Button().SetLayout(static_cast<ui::ButtonLayout>(layout));
}
int32_t SpeedButtonControl::Margin() const {
  return Button().Margin();
}
void SpeedButtonControl::SetMargin(int32_t margin) {
  Button().SetMargin(margin);
}
int32_t SpeedButtonControl::Spacing() const {
  return Button().Spacing();
}
void SpeedButtonControl::SetSpacing(int32_t spacing) {
  Button().SetSpacing(spacing);
}

// ---- check box and radio button ------------------------------------------------------

CheckBoxControl::CheckBoxControl(pc::Component* owner) : WidgetDialogControl(owner) {
  SetControl(std::make_unique<ui::CheckBox>());
  SetWidth(97);
  SetHeight(17);
}

const ClassInfo& CheckBoxControl::StaticClassInfo() {
  using C = CheckBoxControl;
  static const ClassInfo info(
      u"TrpCheckBoxControl", &DialogControl::StaticClassInfo(),
      [] {
        PropertyTable<C> t;
        // Position 1 is taRightJustify, which puts the caption to the right of the box.
        t.Enumeration(u"Alignment", AlignmentInfo(), &C::Alignment, &C::SetAlignment).Default(1);
        AddCaption(t);
        t.Boolean(u"Checked", &C::Checked, &C::SetChecked).Default(0);
        t.Boolean(u"AllowGrayed", &C::AllowGrayed, &C::SetAllowGrayed).Default(0);
        // Checked knows two values only. State follows it in the table and can put a stored grayed
        // state back, and AllowGrayed has been read by then.
        t.Enumeration(u"State", CheckBoxStateInfo(), &C::State, &C::SetState).Default(0);
        AddTabStop(t);
        t.Boolean(u"WordWrap", &C::WordWrap, &C::SetWordWrap).Default(0);
        AddColor(t);
        dialog_events::Add(t, kClick | kEnter | kExit | kKeys | kMouse);
        return t.Take();
      }(),
      pc::ComponentFactory<C>());
  return info;
}

String CheckBoxControl::GetDescription() const {
  return DialogDescription(u"obChBoxC");
}
ui::CheckBox& CheckBoxControl::CheckBox() const {
  return static_cast<ui::CheckBox&>(*Control());
}
ControlAlignment CheckBoxControl::Alignment() const {
  // The widget knows only two sides, so an alignment set as taCenter reads back as taRightJustify.
  return CheckBox().CaptionSide() == ui::TextAlign::Left ? ControlAlignment::taLeftJustify
                                                         : ControlAlignment::taRightJustify;
}
void CheckBoxControl::SetAlignment(ControlAlignment align) {
  CheckBox().SetCaptionSide(CaptionSideOf(align));
}
bool CheckBoxControl::Checked() const {
  return CheckBox().Checked();
}
void CheckBoxControl::SetChecked(bool on) {
  CheckBox().SetChecked(on);
}
bool CheckBoxControl::AllowGrayed() const {
  return CheckBox().AllowGrayed();
}
void CheckBoxControl::SetAllowGrayed(bool on) {
  CheckBox().SetAllowGrayed(on);
}
CheckBoxState CheckBoxControl::State() const {
  // The widget's state is an optional: no value means grayed, true checked and false unchecked.
  const std::optional<bool> s = CheckBox().State();
  return !s ? CheckBoxState::cbGrayed : *s ? CheckBoxState::cbChecked : CheckBoxState::cbUnchecked;
}
void CheckBoxControl::SetState(CheckBoxState state) {
  // The reverse of State: grayed becomes an empty optional, and any value other than checked or
  // grayed ends as unchecked.
  CheckBox().SetState(state == CheckBoxState::cbGrayed
                          ? std::nullopt
                          : std::optional<bool>(state == CheckBoxState::cbChecked));
}
bool CheckBoxControl::WordWrap() const {
  return CheckBox().WordWrap();
}
void CheckBoxControl::SetWordWrap(bool on) {
  CheckBox().SetWordWrap(on);
}
WebControlModelClass CheckBoxControl::GetWebControlModelClass() const {
  return [] { return std::unique_ptr<CustomWebControlModel>(new WebCheckControlModel()); };
}
void CheckBoxControl::LoadDataToControlModel(CustomWebControlModel& model) {
  DialogControl::LoadDataToControlModel(model);
  if (auto* m = dynamic_cast<WebCheckControlModel*>(&model)) {
    // The model gets the two-valued Checked and not the state, so a grayed box is not told apart
    // in the web form.
    m->Checked = Checked();
    m->Caption = Caption();
  }
}
void CheckBoxControl::LoadDataFromControlModel(CustomWebControlModel& model) {
  DialogControl::LoadDataFromControlModel(model);
  // The answer is set through SetChecked; the caption is sent to the form but not read back.
  if (auto* m = dynamic_cast<WebCheckControlModel*>(&model)) SetChecked(m->Checked);
}

RadioButtonControl::RadioButtonControl(pc::Component* owner) : WidgetDialogControl(owner) {
  SetControl(std::make_unique<ui::RadioButton>());
  SetWidth(113);
  SetHeight(17);
}

const ClassInfo& RadioButtonControl::StaticClassInfo() {
  using R = RadioButtonControl;
  static const ClassInfo info(
      u"TrpRadioButtonControl", &DialogControl::StaticClassInfo(),
      [] {
        PropertyTable<R> t;
        // The default and the two caption sides work as for the check box.
        t.Enumeration(u"Alignment", AlignmentInfo(), &R::Alignment, &R::SetAlignment).Default(1);
        AddCaption(t);
        t.Boolean(u"Checked", &R::Checked, &R::SetChecked).Default(0);
        AddTabStop(t);
        t.Boolean(u"WordWrap", &R::WordWrap, &R::SetWordWrap).Default(0);
        AddColor(t);
        dialog_events::Add(t, kClick | kDblClick | kEnter | kExit | kKeys | kMouse);
        return t.Take();
      }(),
      pc::ComponentFactory<R>());
  return info;
}

String RadioButtonControl::GetDescription() const {
  return DialogDescription(u"obRButton");
}
ui::RadioButton& RadioButtonControl::RadioButton() const {
  return static_cast<ui::RadioButton&>(*Control());
}
ControlAlignment RadioButtonControl::Alignment() const {
  return RadioButton().CaptionSide() == ui::TextAlign::Left ? ControlAlignment::taLeftJustify
                                                            : ControlAlignment::taRightJustify;
}
void RadioButtonControl::SetAlignment(ControlAlignment align) {
  // Shares CaptionSideOf with the check box, so both treat taCenter as the right side.
  RadioButton().SetCaptionSide(CaptionSideOf(align));
}
bool RadioButtonControl::Checked() const {
  return RadioButton().Checked();
}
void RadioButtonControl::SetChecked(bool on) {
  RadioButton().SetChecked(on);
}
bool RadioButtonControl::WordWrap() const {
  return RadioButton().WordWrap();
}
void RadioButtonControl::SetWordWrap(bool on) {
  RadioButton().SetWordWrap(on);
}
WebControlModelClass RadioButtonControl::GetWebControlModelClass() const {
  return [] { return std::unique_ptr<CustomWebControlModel>(new WebRadioControlModel()); };
}
void RadioButtonControl::LoadDataToControlModel(CustomWebControlModel& model) {
  DialogControl::LoadDataToControlModel(model);
  if (auto* m = dynamic_cast<WebRadioControlModel*>(&model)) {
    m->Checked = Checked();
    m->Caption = Caption();
  }
}
void RadioButtonControl::LoadDataFromControlModel(CustomWebControlModel& model) {
  DialogControl::LoadDataFromControlModel(model);
  // Only the checked flag comes back from the form. Any effect on other radio buttons is left to
  // the widget's SetChecked.
  if (auto* m = dynamic_cast<WebRadioControlModel*>(&model)) SetChecked(m->Checked);
}

// ---- list boxes ------------------------------------------------------------------------

const pc::Object& CheckListItemMark() {
  // The object has no content; its address is the message. Being a static in a function, it is the
  // same object for all callers, so a reader can recognise a ticked item by comparing pointers.
  static const pc::Object mark;
  return mark;
}

// The public constructor makes a plain list; CheckListBoxControl passes true to the other one.
ListBoxControl::ListBoxControl(pc::Component* owner) : ListBoxControl(owner, false) {}

ListBoxControl::ListBoxControl(pc::Component* owner, bool checks) : WidgetDialogControl(owner) {
  // The kind of widget is fixed here, before anything reads it. ListBox() casts either kind to the
  // plain list box, so the methods of this class serve the check list too.
  if (checks)
    SetControl(std::make_unique<ui::CheckListBox>());
  else
    SetControl(std::make_unique<ui::ListBox>());
  // The functions fetch the widget when they run and replace or read all its items at once.
  items_ = std::make_unique<ControlStrings>(
      [this] { return ListBox().Items(); },
      [this](const std::vector<String>& items) { ListBox().SetItems(items); });
  SetWidth(121);
  SetHeight(97);
}

// Here ControlStrings is a complete type, which the destruction of items_ requires.
ListBoxControl::~ListBoxControl() = default;

const ClassInfo& ListBoxControl::StaticClassInfo() {
  using L = ListBoxControl;
  static const ClassInfo info(
      u"TrpListBoxControl", &DialogControl::StaticClassInfo(),
      [] {
        PropertyTable<L> t;
        AddColor(t);
        t.Object(u"Items", [](L& l) -> pc::Persistent* { return &l.Items(); });
        AddTabStop(t);
        dialog_events::Add(t, kClick | kDblClick | kEnter | kExit | kKeys | kMouse);
        return t.Take();
      }(),
      pc::ComponentFactory<L>());
  return info;
}

String ListBoxControl::GetDescription() const {
  return DialogDescription(u"obLBox");
}
ui::ListBox& ListBoxControl::ListBox() const {
  return static_cast<ui::ListBox&>(*Control());
}
pc::StringList& ListBoxControl::Items() const {
  // Refills the shared list from the widget on each call, so changes made in the widget are
  // visible.
  return items_->List();
}
int32_t ListBoxControl::ItemIndex() const {
  return ListBox().ItemIndex();
}
void ListBoxControl::SetItemIndex(int32_t index) {
  ListBox().SetItemIndex(index);
}
WebControlModelClass ListBoxControl::GetWebControlModelClass() const {
  return [] { return std::unique_ptr<CustomWebControlModel>(new WebSelectControlModel()); };
}
void ListBoxControl::LoadDataToControlModel(CustomWebControlModel& model) {
  DialogControl::LoadDataToControlModel(model);
  auto* m = dynamic_cast<WebSelectControlModel*>(&model);
  if (!m) return;
  m->CheckedValue = ItemIndex();
  // The number of whole rows that fit: a height of 97 with rows of 13 gives 7. The minimum of 1
  // guards the division against an item height of 0.
  m->Size = ListBox().Height() / std::max(1, ListBox().ItemHeight());
  m->SetItems(Items());
}
void ListBoxControl::LoadDataFromControlModel(CustomWebControlModel& model) {
  DialogControl::LoadDataFromControlModel(model);
  // The index from the form goes to the widget as it is; the widget's SetItemIndex decides what
  // becomes of one that is out of range.
  if (auto* m = dynamic_cast<WebSelectControlModel*>(&model)) SetItemIndex(m->CheckedValue);
}

// Asks the base for the widget with check marks, which CheckListBox() relies on when it casts.
CheckListBoxControl::CheckListBoxControl(pc::Component* owner) : ListBoxControl(owner, true) {}

const ClassInfo& CheckListBoxControl::StaticClassInfo() {
  using C = CheckListBoxControl;
  static const ClassInfo info(
      u"TrpCheckListBoxControl", &DialogControl::StaticClassInfo(),
      [] {
        PropertyTable<C> t;
        t.Boolean(u"AllowGrayed", &C::AllowGrayed, &C::SetAllowGrayed).Default(0);
        // The class info names DialogControl and not ListBoxControl as its ancestor, so the
        // properties the two share are listed again here.
        AddColor(t);
        t.Object(u"Items", [](C& l) -> pc::Persistent* { return &l.Items(); });
        t.Boolean(u"Sorted", &C::Sorted, &C::SetSorted).Default(0);
        AddTabStop(t);
        dialog_events::Add(t, kClick | kDblClick | kEnter | kExit | kKeys | kMouse);
        return t.Take();
      }(),
      pc::ComponentFactory<C>());
  return info;
}

String CheckListBoxControl::GetDescription() const {
  return DialogDescription(u"obChLB");
}
ui::CheckListBox& CheckListBoxControl::CheckListBox() const {
  return static_cast<ui::CheckListBox&>(*Control());
}
bool CheckListBoxControl::AllowGrayed() const {
  return CheckListBox().AllowGrayed();
}
void CheckListBoxControl::SetAllowGrayed(bool on) {
  CheckListBox().SetAllowGrayed(on);
}
bool CheckListBoxControl::Sorted() const {
  return CheckListBox().Sorted();
}
void CheckListBoxControl::SetSorted(bool on) {
  CheckListBox().SetSorted(on);
}
bool CheckListBoxControl::Checked(int32_t index) const {
  return CheckListBox().Checked(index);
}
void CheckListBoxControl::SetChecked(int32_t index, bool on) {
  CheckListBox().SetChecked(index, on);
}
CheckBoxState CheckListBoxControl::State(int32_t index) const {
  // Same reading as for the check box: an empty optional is grayed.
  const std::optional<bool> s = CheckListBox().State(index);
  return !s ? CheckBoxState::cbGrayed : *s ? CheckBoxState::cbChecked : CheckBoxState::cbUnchecked;
}
void CheckListBoxControl::SetState(int32_t index, CheckBoxState state) {
  // Grayed is passed as an empty optional; the other two states become true or false.
  CheckListBox().SetState(index, state == CheckBoxState::cbGrayed
                                     ? std::nullopt
                                     : std::optional<bool>(state == CheckBoxState::cbChecked));
}
WebControlModelClass CheckListBoxControl::GetWebControlModelClass() const {
  return [] { return std::unique_ptr<CustomWebControlModel>(new WebMultiSelectControlModel()); };
}
void CheckListBoxControl::LoadDataToControlModel(CustomWebControlModel& model) {
  DialogControl::LoadDataToControlModel(model);
  auto* m = dynamic_cast<WebMultiSelectControlModel*>(&model);
  if (!m) return;
  pc::StringList& items = m->Items();
  items.Clear();
  // Taken once before the loop, because each call of Items refills the list from the widget.
  const pc::StringList& mine = Items();
  // A ticked item carries the shared mark as its object and an unticked one carries null. The cast
  // only satisfies the parameter type; the mark is not written to here.
  for (int32_t i = 0; i < mine.Count(); ++i)
    items.AddObject(mine.Strings(i),
                    Checked(i) ? const_cast<pc::Object*>(&CheckListItemMark()) : nullptr);
}
void CheckListBoxControl::LoadDataFromControlModel(CustomWebControlModel& model) {
  DialogControl::LoadDataFromControlModel(model);
  foundation::StringDictionary* selected = model.GetSelectedValues();
  // A missing dictionary and an empty one mean the same: nothing was ticked. The flag also keeps
  // the loop from using a null pointer.
  const bool none = !selected || selected->Keys().empty();
  // Keys are item indexes as text. With four items and the keys "0" and "2", the first and third
  // are ticked and the others cleared, so no old tick survives.
  for (int32_t i = 0; i < CheckListBox().Count(); ++i)
    SetChecked(i, !none && selected->ContainsKey(core::IntToStr(i)));
}

// ---- combo box ------------------------------------------------------------------------

ComboBoxControl::ComboBoxControl(pc::Component* owner) : WidgetDialogControl(owner) {
  auto box = std::make_unique<ui::ComboBox>();
  box->SetStyle(ui::ComboStyle::DropDown);
  // Runs the report's handler for a change in the widget; without a report the change is ignored.
  box->OnChange = [this] {
    if (Report* report = GetReport()) report->DoNotifyEvent(this, OnChange, true);
  };
  SetControl(std::move(box));
  items_ = std::make_unique<ControlStrings>(
      [this] {
        // Collects the captions one by one into the list that ControlStrings expects.
        std::vector<String> items;
        for (int i = 0; i < ComboBox().Count(); ++i) items.push_back(ComboBox().ItemCaption(i));
        return items;
      },
      [this](const std::vector<String>& items) {
        ui::ComboBox& box = ComboBox();
        // Clearing and refilling the items could lose a text the user has typed, so it is saved
        // first and put back once the new items are in.
        const String text = box.Text();
        box.Clear();
        for (const String& item : items) box.AddItem(item);
        box.SetText(text);
      });
  SetWidth(145);
  SetHeight(21);
}

// As with the list box, the destructor stands where ControlStrings is fully defined.
ComboBoxControl::~ComboBoxControl() = default;

const ClassInfo& ComboBoxControl::StaticClassInfo() {
  using C = ComboBoxControl;
  static const ClassInfo info(
      u"TrpComboBoxControl", &DialogControl::StaticClassInfo(),
      [] {
        PropertyTable<C> t;
        t.Enumeration(u"CharCase", CharCaseInfo(), &C::CharCase, &C::SetCharCase).Default(0);
        AddColor(t);
        t.Object(u"Items", [](C& l) -> pc::Persistent* { return &l.Items(); });
        t.Enumeration(u"Style", ComboBoxStyleInfo(), &C::Style, &C::SetStyle).Default(0);
        AddTabStop(t);
        t.String(u"Text", &C::Text, &C::SetText);
        // The index comes after Text in the table. SetItemIndex ignores an index that is already
        // current, so a stored text that matches no item is not overwritten by it.
        t.Integer(u"ItemIndex", &C::ItemIndex, &C::SetItemIndex);
        dialog_events::Name(t, u"OnChange", &C::OnChange);
        dialog_events::Add(t, kClick | kDblClick | kEnter | kExit | kKeys);
        return t.Take();
      }(),
      pc::ComponentFactory<C>());
  return info;
}

String ComboBoxControl::GetDescription() const {
  return DialogDescription(u"obCBox");
}
ui::ComboBox& ComboBoxControl::ComboBox() const {
  return static_cast<ui::ComboBox&>(*Control());
}
report::EditCharCase ComboBoxControl::CharCase() const {
  return static_cast<report::EditCharCase>(ComboBox().CharCase());
}
void ComboBoxControl::SetCharCase(report::EditCharCase charCase) {
  ComboBox().SetCharCase(UiCharCase(charCase));
}
pc::StringList& ComboBoxControl::Items() const {
  return items_->List();
}
ComboBoxStyle ComboBoxControl::Style() const {
  // A cast by number; the widget's styles must keep the order of ComboBoxStyleInfo.
  return static_cast<ComboBoxStyle>(ComboBox().Style());
}
void ComboBoxControl::SetStyle(ComboBoxStyle style) {
  ComboBox().SetStyle(static_cast<ui::ComboStyle>(style));
}
String ComboBoxControl::Text() const {
  return ComboBox().Text();
}
void ComboBoxControl::SetText(const String& text) {
  ComboBox().SetText(text);
}
int32_t ComboBoxControl::ItemIndex() const {
  return ComboBox().ItemIndex();
}
void ComboBoxControl::SetItemIndex(int32_t index) {
  // No change keeps a typed text that no item has.
  if (index != ItemIndex()) ComboBox().SetItemIndex(index);
}
WebControlModelClass ComboBoxControl::GetWebControlModelClass() const {
  return [] { return std::unique_ptr<CustomWebControlModel>(new WebSelectControlModel()); };
}
void ComboBoxControl::LoadDataToControlModel(CustomWebControlModel& model) {
  DialogControl::LoadDataToControlModel(model);
  auto* m = dynamic_cast<WebSelectControlModel*>(&model);
  if (!m) return;
  // Only the index goes to the form; a typed text that belongs to no item is not sent.
  m->CheckedValue = ItemIndex();
  m->Items().Clear();
  // One reference is used for the whole loop, since calling Items again would refill the list each
  // time.
  const pc::StringList& items = Items();
  for (int32_t i = 0; i < items.Count(); ++i) m->Items().Add(items.Strings(i));
}
void ComboBoxControl::LoadDataFromControlModel(CustomWebControlModel& model) {
  DialogControl::LoadDataFromControlModel(model);
  // Goes through the setter that skips an unchanged index, so sending the form back untouched
  // keeps a typed text.
  if (auto* m = dynamic_cast<WebSelectControlModel*>(&model)) SetItemIndex(m->CheckedValue);
}

// ---- date edit -----------------------------------------------------------------------

namespace {
// A date as "yyyy-mm-dd".
String IsoDateText(double date) {
  int32_t y = 0, m = 0, d = 0;
  core::DecodeDate(date, y, m, d);
  // Pads to two digits: 5 becomes "05" and 12 stays "12".
  auto two = [](int32_t v) { return (v < 10 ? u"0" : u"") + core::IntToStr(v); };
  // Short years are filled with zeros on the left, so 987 becomes "0987".
  String year = core::IntToStr(y);
  while (year.size() < 4) year.insert(year.begin(), u'0');
  return year + u"-" + two(m) + u"-" + two(d);
}

// A "yyyy-mm-dd" date with an optional time "hh:nn[:ss]" after it; false when the text
// reads as no date.
bool ReadIsoDateTime(StringView text, double& value) {
  const String t = core::Trim(text);
  int32_t parts[6] = {0, 0, 0, 0, 0, 0};
  // Both helpers below move this one position forward, so the order of their calls is the grammar
  // of the text.
  size_t at = 0;
  // Reads up to maxDigits digits and fails if there is none. The limits of four and two digits
  // keep the numbers small enough not to overflow.
  auto number = [&](int32_t& out, size_t maxDigits) {
    size_t digits = 0;
    out = 0;
    while (at < t.size() && t[at] >= u'0' && t[at] <= u'9' && digits < maxDigits) {
      out = out * 10 + (t[at] - u'0');
      ++at;
      ++digits;
    }
    return digits > 0;
  };
  // Steps over the character only if it is there; a failed call leaves the position alone, so it
  // can also test for an optional part.
  auto expect = [&](char16_t c) {
    if (at < t.size() && t[at] == c) {
      ++at;
      return true;
    }
    return false;
  };
  // Leading zeros are not required, so "2024-5-7" reads as well as "2024-05-07". The short circuit
  // stops at the first part that fails.
  if (!number(parts[0], 4) || !expect(u'-') || !number(parts[1], 2) || !expect(u'-') ||
      !number(parts[2], 2))
    return false;
  // A date alone is complete. Anything after it must be a space or a T followed by hours and
  // minutes: "2024-05-07T08:30" is read, "2024-05-07x" is refused.
  if (at < t.size()) {
    if (t[at] != u' ' && t[at] != u'T') return false;
    ++at;
    if (!number(parts[3], 2) || !expect(u':') || !number(parts[4], 2)) return false;
    // Seconds are optional, but a second colon promises them, so "08:30:" is refused.
    if (expect(u':') && !number(parts[5], 2)) return false;
    // Whatever remains after the time, such as a zone or fractions of a second, makes the text
    // invalid.
    if (at != t.size()) return false;
  }
  core::DateTimeParts p;
  p.Year = parts[0], p.Month = parts[1], p.Day = parts[2];
  p.Hour = parts[3], p.Minute = parts[4], p.Second = parts[5];
  // The digits are not checked for range here; whether a month 13 or an hour 25 passes is up to
  // the encoding function, whose answer is returned.
  return core::TryEncodeDateTime(p, value);
}
}  // namespace

DateEditControl::DateEditControl(pc::Component* owner) : WidgetDialogControl(owner) {
  auto edit = std::make_unique<ui::DateEdit>();
  edit->SetDateFormat(ui::DateFormat::Short);
  // The floor removes the time of day, so a new control holds today's date alone.
  edit->SetDate(std::floor(core::DateTimeNow()));
  // Set before the widget is moved into SetControl; the handler reaches the report only when the
  // change happens.
  edit->OnChange = [this] {
    if (Report* report = GetReport()) report->DoNotifyEvent(this, OnChange, true);
  };
  SetControl(std::move(edit));
  SetWidth(145);
  SetHeight(21);
}

const ClassInfo& DateEditControl::StaticClassInfo() {
  using D = DateEditControl;
  static const ClassInfo info(
      u"TrpDateEditControl", &DialogControl::StaticClassInfo(),
      [] {
        PropertyTable<D> t;
        AddColor(t);
        t.Float(
            u"Date", [](const D& d) { return static_cast<long double>(d.Date()); },
            [](D& d, long double v) { d.SetDate(static_cast<double>(v)); }, pc::FloatType::Date);
        // DateFormat and Kind are passed to the widget by number, so the names must keep the order
        // of the widget's enumerations.
        t.Enumeration(u"DateFormat", DateFormatInfo(), &D::DateFormat, &D::SetDateFormat)
            .Default(0);
        t.Enumeration(u"Kind", DateTimeKindInfo(), &D::Kind, &D::SetKind).Default(0);
        AddTabStop(t);
        t.Float(
            u"Time", [](const D& d) { return static_cast<long double>(d.Time()); },
            [](D& d, long double v) { d.SetTime(static_cast<double>(v)); }, pc::FloatType::Date);
        t.Boolean(u"WeekNumbers", &D::WeekNumbers, &D::SetWeekNumbers);
        dialog_events::Name(t, u"OnChange", &D::OnChange);
        dialog_events::Add(t, kClick | kDblClick | kEnter | kExit | kKeys);
        return t.Take();
      }(),
      pc::ComponentFactory<D>());
  return info;
}

String DateEditControl::GetDescription() const {
  return DialogDescription(u"obDateEdit");
}
ui::DateEdit& DateEditControl::DateEdit() const {
  return static_cast<ui::DateEdit&>(*Control());
}
double DateEditControl::Date() const {
  return DateEdit().Date();
}
void DateEditControl::SetDate(double date) {
  DateEdit().SetDate(date);
}
double DateEditControl::Time() const {
  return DateEdit().Time();
}
void DateEditControl::SetTime(double time) {
  DateEdit().SetTime(time);
}
DTDateFormat DateEditControl::DateFormat() const {
  return static_cast<DTDateFormat>(DateEdit().GetDateFormat());
}
void DateEditControl::SetDateFormat(DTDateFormat format) {
  DateEdit().SetDateFormat(static_cast<ui::DateFormat>(format));
}
DateTimeKind DateEditControl::Kind() const {
  return static_cast<DateTimeKind>(DateEdit().Kind());
}
void DateEditControl::SetKind(DateTimeKind kind) {
  DateEdit().SetKind(static_cast<ui::DateTimeKind>(kind));
}
void DateEditControl::SetWeekNumbers(bool on) {
  // The setting is also stored in the control itself, beside the copy given to the widget.
  weekNumbers_ = on;
  DateEdit().SetWeekNumbers(on);
}
WebControlModelClass DateEditControl::GetWebControlModelClass() const {
  return [] { return std::unique_ptr<CustomWebControlModel>(new WebDateControlModel()); };
}
void DateEditControl::LoadDataToControlModel(CustomWebControlModel& model) {
  DialogControl::LoadDataToControlModel(model);
  // The form always gets the date in this one format, whatever DateFormat shows on screen; the
  // time is not sent.
  if (auto* m = dynamic_cast<WebDateControlModel*>(&model)) m->Text = IsoDateText(Date());
}
void DateEditControl::LoadDataFromControlModel(CustomWebControlModel& model) {
  DialogControl::LoadDataFromControlModel(model);
  auto* m = dynamic_cast<WebDateControlModel*>(&model);
  double value = 0;
  // Short-circuiting ensures that value is used only after a successful read, so a text that is no
  // date leaves the old date. A time in the text is accepted but cut off.
  if (m && ReadIsoDateTime(m->Text, value)) SetDate(core::DateOf(value));
}

// ---- image, bevel, panel, group box ----------------------------------------------------

ImageControl::ImageControl(pc::Component* owner)
    : WidgetDialogControl(owner), picture_(std::make_unique<platform::graphics::Picture>()) {
  auto image = std::make_unique<ui::ImageView>();
  // Natural is also what SetStretch(false) sets, so a new control agrees with the default of the
  // Stretch property.
  image->SetSizing(ui::ImageSizing::Natural);
  SetControl(std::move(image));
  SetWidth(100);
  SetHeight(100);
}

// The picture belongs to this control and goes with it; the widget has a bitmap of its own.
ImageControl::~ImageControl() = default;

const ClassInfo& ImageControl::StaticClassInfo() {
  using I = ImageControl;
  static const ClassInfo info(
      u"TrpImageControl", &DialogControl::StaticClassInfo(),
      [] {
        PropertyTable<I> t;
        t.Boolean(u"AutoSize", &I::AutoSize, &I::SetAutoSize).Default(0);
        t.Boolean(u"Center", &I::Center, &I::SetCenter).Default(0);
        t.Object(u"Picture", [](I& i) -> pc::Persistent* { return &i.Picture(); });
        t.Boolean(u"Stretch", &I::Stretch, &I::SetStretch).Default(0);
        dialog_events::Add(t, kClick | kDblClick | kMouse);
        return t.Take();
      }(),
      pc::ComponentFactory<I>());
  return info;
}

String ImageControl::GetDescription() const {
  return DialogDescription(u"obImageC");
}
ui::ImageView& ImageControl::Image() const {
  return static_cast<ui::ImageView&>(*Control());
}
void ImageControl::PictureChanged() {
  // Turns the picture into a bitmap for the widget. It has to be called again after a change to
  // the picture, as the widget does not watch it.
  Image().SetPicture(PictureBitmap(*picture_));
}
void ImageControl::Loaded() {
  DialogControl::Loaded();
  // The picture is taken over after loading, when its data has been read.
  PictureChanged();
}
bool ImageControl::AutoSize() const {
  return Image().AutoSize();
}
void ImageControl::SetAutoSize(bool on) {
  Image().SetAutoSize(on);
}
bool ImageControl::Center() const {
  return Image().Center();
}
void ImageControl::SetCenter(bool on) {
  Image().SetCenter(on);
}
bool ImageControl::Stretch() const {
  // Not a stored flag but a reading of the sizing mode: any mode other than Stretch counts as
  // false.
  return Image().Sizing() == ui::ImageSizing::Stretch;
}
void ImageControl::SetStretch(bool on) {
  // Switching off goes to Natural and does not bring back whatever mode was set before.
  Image().SetSizing(on ? ui::ImageSizing::Stretch : ui::ImageSizing::Natural);
}
WebControlModelClass ImageControl::GetWebControlModelClass() const {
  return [] { return std::unique_ptr<CustomWebControlModel>(new WebImageControlModel()); };
}
void ImageControl::LoadDataToControlModel(CustomWebControlModel& model) {
  DialogControl::LoadDataToControlModel(model);
  auto* m = dynamic_cast<WebImageControlModel*>(&model);
  const platform::graphics::Graphic* g = picture_->GetGraphic();
  // Nothing is written without a path in the model or without a picture, so no empty image file is
  // left behind.
  if (!m || m->ImagePath.empty() || !g || g->Empty()) return;
  // The graphic is first written to memory, so an exception while it is being saved leaves the
  // file untouched.
  core::MemoryStream stream;
  g->SaveToStream(stream);
  core::WriteFileAtomic(m->ImagePath, std::span<const uint8_t>(stream.Data()));
}

BevelControl::BevelControl(pc::Component* owner) : WidgetDialogControl(owner) {
  SetControl(std::make_unique<ui::Bevel>());
  SetWidth(50);
  SetHeight(50);
}

const ClassInfo& BevelControl::StaticClassInfo() {
  using B = BevelControl;
  static const ClassInfo info(u"TrpBevelControl", &DialogControl::StaticClassInfo(),
                              PropertyTable<B>()
                                  .Enumeration(u"Shape", BevelShapeInfo(), &B::Shape, &B::SetShape)
                                  .Default(0)
                                  .Enumeration(u"Style", BevelStyleInfo(), &B::Style, &B::SetStyle)
                                  .Default(0)
                                  .Take(),
                              pc::ComponentFactory<B>());
  return info;
}

String BevelControl::GetDescription() const {
  return DialogDescription(u"obBevel");
}
ui::Bevel& BevelControl::Bevel() const {
  return static_cast<ui::Bevel&>(*Control());
}
report::BevelShape BevelControl::Shape() const {
  return static_cast<report::BevelShape>(Bevel().Shape());
}
void BevelControl::SetShape(report::BevelShape shape) {
  Bevel().SetShape(static_cast<ui::BevelShape>(shape));
}
report::BevelStyle BevelControl::Style() const {
  return static_cast<report::BevelStyle>(Bevel().Style());
}
void BevelControl::SetStyle(report::BevelStyle style) {
  Bevel().SetStyle(static_cast<ui::BevelStyle>(style));
}

PanelControl::PanelControl(pc::Component* owner) : WidgetDialogControl(owner) {
  // The flag is added to the styles already set; assigning it alone would drop the ones the base
  // has chosen. The group box and the tab sheet do the same.
  SetRfComponentStyle(RfComponentStyle() |
                      ComponentStyle{ComponentStyleFlag::AcceptsFrxComponents});
  auto panel = std::make_unique<ui::Panel>();
  // Its own colour and background, not its parent's.
  panel->SetParentFont(true);
  SetControl(std::move(panel));
  SetColor(kDialogBtnFace);
  SetWidth(185);
  SetHeight(41);
}

const ClassInfo& PanelControl::StaticClassInfo() {
  using P = PanelControl;
  static const ClassInfo info(
      u"TrpPanelControl", &DialogControl::StaticClassInfo(),
      [] {
        PropertyTable<P> t;
        // By position in their name lists, the default 2 means taCenter here and bvRaised for
        // BevelOuter, while 0 means bvNone for BevelInner.
        t.Enumeration(u"Alignment", AlignmentInfo(), &P::Alignment, &P::SetAlignment).Default(2);
        t.Enumeration(u"BevelInner", PanelBevelInfo(), &P::BevelInner, &P::SetBevelInner)
            .Default(0);
        t.Enumeration(u"BevelOuter", PanelBevelInfo(), &P::BevelOuter, &P::SetBevelOuter)
            .Default(2);
        t.Integer(u"BevelWidth", &P::BevelWidth, &P::SetBevelWidth).Default(1);
        AddCaption(t);
        AddColor(t);
        dialog_events::Add(t, kClick | kDblClick | kEnter | kExit | kMouse);
        return t.Take();
      }(),
      pc::ComponentFactory<P>());
  return info;
}

String PanelControl::GetDescription() const {
  return DialogDescription(u"obPanel");
}
ui::Panel& PanelControl::Panel() const {
  return static_cast<ui::Panel&>(*Control());
}
ControlAlignment PanelControl::Alignment() const {
  return ControlAlignmentOf(Panel().Alignment());
}
void PanelControl::SetAlignment(ControlAlignment align) {
  Panel().SetAlignment(TextAlignOf(align));
}
report::PanelBevel PanelControl::BevelInner() const {
  // Both bevels are cast by number, so PanelBevel and the widget's enumeration must agree in
  // order.
  return static_cast<report::PanelBevel>(Panel().BevelInner());
}
void PanelControl::SetBevelInner(report::PanelBevel bevel) {
  Panel().SetBevelInner(static_cast<ui::PanelBevel>(bevel));
}
report::PanelBevel PanelControl::BevelOuter() const {
  return static_cast<report::PanelBevel>(Panel().BevelOuter());
}
void PanelControl::SetBevelOuter(report::PanelBevel bevel) {
  Panel().SetBevelOuter(static_cast<ui::PanelBevel>(bevel));
}
int32_t PanelControl::BevelWidth() const {
  return Panel().BevelWidth();
}
void PanelControl::SetBevelWidth(int32_t width) {
  Panel().SetBevelWidth(width);
}
WebControlModelClass PanelControl::GetWebControlModelClass() const {
  return [] { return std::unique_ptr<CustomWebControlModel>(new WebPanelControlModel()); };
}
void PanelControl::LoadDataToControlModel(CustomWebControlModel& model) {
  DialogControl::LoadDataToControlModel(model);
  if (auto* m = dynamic_cast<WebPanelControlModel*>(&model)) m->Caption = Caption();
}

GroupBoxControl::GroupBoxControl(pc::Component* owner) : WidgetDialogControl(owner) {
  SetRfComponentStyle(RfComponentStyle() |
                      ComponentStyle{ComponentStyleFlag::AcceptsFrxComponents});
  SetControl(std::make_unique<ui::GroupBox>());
  SetWidth(185);
  SetHeight(105);
}

const ClassInfo& GroupBoxControl::StaticClassInfo() {
  using G = GroupBoxControl;
  static const ClassInfo info(
      u"TrpGroupBoxControl", &DialogControl::StaticClassInfo(),
      [] {
        PropertyTable<G> t;
        AddCaption(t);
        AddColor(t);
        dialog_events::Add(t, kClick | kDblClick | kEnter | kExit | kMouse);
        return t.Take();
      }(),
      pc::ComponentFactory<G>());
  return info;
}

String GroupBoxControl::GetDescription() const {
  return DialogDescription(u"obGrBox");
}
ui::GroupBox& GroupBoxControl::GroupBox() const {
  return static_cast<ui::GroupBox&>(*Control());
}
WebControlModelClass GroupBoxControl::GetWebControlModelClass() const {
  return [] { return std::unique_ptr<CustomWebControlModel>(new WebGroupControlModel()); };
}
void GroupBoxControl::LoadDataToControlModel(CustomWebControlModel& model) {
  DialogControl::LoadDataToControlModel(model);
  if (auto* m = dynamic_cast<WebGroupControlModel*>(&model)) m->Caption = Caption();
}

// ---- page control and tab sheets ---------------------------------------------------------

namespace {
// A sheet's platform page: its caption is its tab's.
class SheetPage : public ui::Container {
 public:
  String CaptionText() const override { return caption_; }
  void SetCaptionText(StringView text) override {
    // The caption is kept even while the sheet is on no page control, so that Bind can name the
    // tab later. Once attached, the tab is renamed too, provided the control still knows the page.
    caption_ = String(text);
    if (pages_)
      if (const int i = pages_->IndexOf(*this); i >= 0) pages_->SetTabCaption(i, text);
  }
  bool SetsCaptionFromName() const override { return true; }
  // A plain pointer without ownership. Bind sets and clears it together with bound_, and it lets
  // the page reach the platform control without going through the sheet.
  ui::PageControl* pages_ = nullptr;

 private:
  String caption_;
};
}  // namespace

PageControl::PageControl(pc::Component* owner) : WidgetDialogControl(owner) {
  ComponentStyle style = RfComponentStyle();
  // The page control takes no ordinary controls of its own; they belong on its sheets.
  // IsAcceptControl keeps to the same rule.
  style.Exclude(ComponentStyleFlag::AcceptsFrxComponents);
  style.Include(ComponentStyleFlag::ObjectsContainer);
  SetRfComponentStyle(style);
  auto pages = std::make_unique<ui::PageControl>();
  pages->SetShowTabs(true);
  // Runs after the page has changed; the question whether it may change is asked by the next
  // handler.
  pages->OnChange = [this] {
    if (Report* report = GetReport()) report->DoNotifyEvent(this, OnChange, true);
  };
  pages->OnChanging = [this](bool& allow) {
    Report* report = GetReport();
    // Without a report or a handler name, allow stays as the widget set it.
    if (!report || OnChanging.empty()) return;
    // The sender and the current answer are passed as one array, which the script may alter. If it
    // sets the second entry to False, that value is copied back to allow after the call.
    core::Variant params =
        core::Variant::FromArray({script::ValueOfObject(this), core::Variant(allow)});
    report->DoParamEvent(OnChanging, params, true);
    // Checked again because the handler works on the variant itself and might leave something that
    // is no array of two.
    if (params.IsArray() && params.AsArray().size() > 1)
      allow = foundation::VarToBool(params.AsArray()[1]);
  };
  SetControl(std::move(pages));
  SetWidth(185);
  SetHeight(105);
}

const ClassInfo& PageControl::StaticClassInfo() {
  using P = PageControl;
  static const ClassInfo info(
      u"TrpPageControl", &DialogControl::StaticClassInfo(),
      [] {
        PropertyTable<P> t;
        t.Boolean(u"HotTrack", &P::HotTrack, &P::SetHotTrack).Default(0);
        t.Boolean(u"MultiLine", &P::MultiLine, &P::SetMultiLine).Default(0);
        t.Boolean(u"RaggedRight", &P::RaggedRight, &P::SetRaggedRight).Default(0);
        t.Boolean(u"ScrollOpposite", &P::ScrollOpposite, &P::SetScrollOpposite).Default(0);
        t.Enumeration(u"Style", TabStyleInfo(), &P::Style, &P::SetStyle).Default(0);
        t.Integer(u"TabHeight", &P::TabHeight, &P::SetTabHeight).Default(0);
        // Not stored: the value depends on the active sheet and on which tabs are shown, so it is
        // worked out when asked for.
        t.Integer(u"TabIndex", &P::TabIndex, &P::SetTabIndex).NotStored();
        t.Enumeration(u"TabPosition", TabPositionInfo(), &P::TabPosition, &P::SetTabPosition)
            .Default(0);
        t.Integer(u"TabWidth", &P::TabWidth, &P::SetTabWidth).Default(0);
        t.Integer(u"TabOrder", &P::TabOrder, &P::SetTabOrder);
        AddTabStop(t);
        dialog_events::Name(t, u"OnChange", &P::OnChange);
        dialog_events::Name(t, u"OnChanging", &P::OnChanging);
        dialog_events::Add(t, kEnter | kExit | kMouse);
        return t.Take();
      }(),
      pc::ComponentFactory<P>());
  return info;
}

String PageControl::BaseName() const {
  // A name set on purpose wins; otherwise the inherited base name is lengthened by "Control".
  if (!OwnBaseName().empty()) return OwnBaseName();
  return DialogControl::BaseName() + u"Control";
}

String PageControl::GetDescription() const {
  // No description message is registered for this class above, so the class name is shown.
  return ClassName();
}

ui::PageControl& PageControl::Pages() const {
  return static_cast<ui::PageControl&>(*Control());
}

bool PageControl::HotTrack() const {
  return Pages().HotTrack();
}
void PageControl::SetHotTrack(bool on) {
  Pages().SetHotTrack(on);
}
bool PageControl::MultiLine() const {
  return Pages().MultiLine();
}
void PageControl::SetMultiLine(bool on) {
  Pages().SetMultiLine(on);
  // Rows of tabs can change the height left for the pages, so the sheets take over the new area.
  // The setters for style, tab size and position end the same way.
  SyncSheets();
}
bool PageControl::RaggedRight() const {
  return Pages().RaggedRight();
}
void PageControl::SetRaggedRight(bool on) {
  Pages().SetRaggedRight(on);
}
bool PageControl::ScrollOpposite() const {
  return Pages().ScrollOpposite();
}
void PageControl::SetScrollOpposite(bool on) {
  Pages().SetScrollOpposite(on);
}
TabStyle PageControl::Style() const {
  return static_cast<TabStyle>(Pages().GetTabStyle());
}
void PageControl::SetStyle(TabStyle style) {
  Pages().SetTabStyle(static_cast<ui::TabStyle>(style));
  SyncSheets();
}
int32_t PageControl::TabHeight() const {
  return Pages().TabHeight();
}
void PageControl::SetTabHeight(int32_t height) {
  Pages().SetTabHeight(height);
  SyncSheets();
}
int32_t PageControl::TabIndex() const {
  return Pages().TabIndex();
}
void PageControl::SetTabIndex(int32_t index) {
  // Tab numbers and page numbers need not agree, so the page is searched by the tab number it has
  // now. If no page has that number, the active page stays.
  for (int32_t i = 0; i < Pages().PageCount(); ++i)
    if (Pages().TabIndexOf(i) == index) {
      Pages().SetActivePageIndex(i);
      return;
    }
}
report::TabPosition PageControl::TabPosition() const {
  return static_cast<report::TabPosition>(Pages().GetTabPosition());
}
void PageControl::SetTabPosition(report::TabPosition position) {
  Pages().SetTabPosition(static_cast<ui::TabPosition>(position));
  SyncSheets();
}
int32_t PageControl::TabWidth() const {
  return Pages().TabWidth();
}
void PageControl::SetTabWidth(int32_t width) {
  Pages().SetTabWidth(width);
  SyncSheets();
}
int32_t PageControl::ActivePageIndex() const {
  return Pages().ActivePageIndex();
}
void PageControl::SetActivePageIndex(int32_t index) {
  // Counts pages, unlike SetTabIndex, which counts tabs.
  Pages().SetActivePageIndex(index);
}
int32_t PageControl::PageCount() const {
  return Pages().PageCount();
}

TabSheet* PageControl::Page(int32_t index) const {
  // The widget knows only its own pages, so the sheet is found by comparing page addresses. The
  // index is not used on the report's objects directly, because a sheet moved with SetPageIndex
  // can stand at another place there. Null means no such page or no sheet for it.
  ui::Container* page = Pages().Page(index);
  if (!page) return nullptr;
  for (int32_t i = 0; i < ObjectCount(); ++i)
    if (auto* sheet = dynamic_cast<TabSheet*>(ObjectAt(i)); sheet && &sheet->Page() == page)
      return sheet;
  return nullptr;
}

void PageControl::SelectNextPage(bool forward) {
  const int32_t count = PageCount();
  if (count == 0) return;
  // With no active page the index may be negative, and counting then starts at the first page.
  const int32_t at = std::max(0, ActivePageIndex());
  // Wraps at both ends. With three pages, going forward from 2 gives 3 % 3 = 0 and going back from
  // 0 gives 2 % 3 = 2; adding count avoids a negative remainder.
  SetActivePageIndex(forward ? (at + 1) % count : (at + count - 1) % count);
}

TabSheet* PageControl::AddPage() {
  // The new sheet is handed over to this control as its owner. Its constructor binds it to the
  // platform control, which PageIndex needs two lines further on.
  auto* sheet = new TabSheet(this);
  sheet->CreateUniqueName();
  SetActivePageIndex(sheet->PageIndex());
  return sheet;
}

void PageControl::SetWidth(long double value) {
  // The base resizes the widget first, so that SyncSheets reads the new page area and not the old
  // one.
  DialogControl::SetWidth(value);
  SyncSheets();
}

void PageControl::SetHeight(long double value) {
  DialogControl::SetHeight(value);
  SyncSheets();
}

bool PageControl::IsAcceptControl(Component* control) {
  // Among real components only sheets get as far as the base's own test; a null argument is passed
  // on to it unchanged.
  if (control && !dynamic_cast<TabSheet*>(control)) return false;
  return DialogControl::IsAcceptControl(control);
}

void PageControl::SyncSheets() {
  // Objects that are no sheets are passed over.
  for (int32_t i = 0; i < ObjectCount(); ++i)
    if (auto* sheet = dynamic_cast<TabSheet*>(ObjectAt(i))) sheet->SyncBounds();
}

bool PageControl::DoMouseDown(int32_t x, int32_t y, MouseButton button, ShiftState shift,
                              InteractiveEventsParams& p) {
  // Clicks on tabs are handled here for the designer only; with any other sender the base decides.
  if (p.EventSender != EventSenderKind::Designer)
    return DialogControl::DoMouseDown(x, y, button, shift, p);
  // The point in the control's pixels: the event's are the designer's at its scale.
  const long double scale = p.Scale > 0 ? p.Scale : 1;
  const long double factor = static_cast<long double>(CurrentPPI()) / 96.0L;
  // Undo the offset and the scale, make the point relative to the control, then convert units to
  // pixels. With x 250, offset 10, scale 2 and AbsLeft 20 that is 240 / 2 - 20 = 100 at 96 pixels
  // per inch, or 150 at 144.
  const int px = static_cast<int>(RoundHalfEven(((x - p.OffsetX) / scale - AbsLeft()) * factor));
  const int py = static_cast<int>(RoundHalfEven(((y - p.OffsetY) / scale - AbsTop()) * factor));
  const int page = Pages().TabAt(px, py);
  // False tells the designer that the click was not used: it hit no tab, hit the tab already
  // active, or the switch was refused.
  if (page < 0 || page == ActivePageIndex() || !Pages().ClickTab(page)) return false;
  // Another sheet is now in front, so the designer is asked to draw again.
  p.Refresh = true;
  return true;
}

WebControlModelClass PageControl::GetWebControlModelClass() const {
  return [] { return std::unique_ptr<CustomWebControlModel>(new WebTabControlModel()); };
}

void PageControl::LoadDataToControlModel(CustomWebControlModel& model) {
  DialogControl::LoadDataToControlModel(model);
  auto* m = dynamic_cast<WebTabControlModel*>(&model);
  if (!m) return;
  // The tab number is sent, not the page number, and LoadDataFromControlModel reads it back as the
  // same kind of number.
  m->CheckedValue = TabIndex();
  m->Items().Clear();
  // Each sheet goes along as the object of its caption, as a bare pointer, so the model must not
  // use it after the sheet is gone.
  for (int32_t i = 0; i < ObjectCount(); ++i)
    if (auto* sheet = dynamic_cast<TabSheet*>(ObjectAt(i)))
      m->Items().AddObject(sheet->Caption(), sheet);
}

void PageControl::LoadDataFromControlModel(CustomWebControlModel& model) {
  DialogControl::LoadDataFromControlModel(model);
  // A tab number that belongs to no page leaves the active page unchanged.
  if (auto* m = dynamic_cast<WebTabControlModel*>(&model)) SetTabIndex(m->CheckedValue);
}

TabSheet::TabSheet(pc::Component* owner) : WidgetDialogControl(owner) {
  SetRfComponentStyle(RfComponentStyle() |
                      ComponentStyle{ComponentStyleFlag::AcceptsFrxComponents});
  // The widget must be this class, since Bind casts the page to it without a check.
  SetControl(std::make_unique<SheetPage>());
  // A parent set while the base was being constructed could not reach TabSheet::SetParent, because
  // virtual calls do not go to a class whose constructor has not run. The binding is therefore
  // made up for here.
  Bind(dynamic_cast<report::PageControl*>(Parent()));
}

TabSheet::~TabSheet() {
  // The page leaves the platform control while it still exists; afterwards the base destructors
  // may destroy the widget.
  Bind(nullptr);
}

const ClassInfo& TabSheet::StaticClassInfo() {
  using T = TabSheet;
  static const ClassInfo info(
      u"TrpTabSheet", &DialogControl::StaticClassInfo(),
      [] {
        PropertyTable<T> t;
        AddCaption(t);
        AddTabStop(t);
        t.Integer(u"BorderWidth", &T::BorderWidth, &T::SetBorderWidth);
        t.Boolean(u"TabVisible", &T::TabVisible, &T::SetTabVisible).Default(1);
        // Not stored, since it is the sheet's place among the pages and is asked from the platform
        // control.
        t.Integer(u"PageIndex", &T::PageIndex, &T::SetPageIndex).NotStored();
        t.Boolean(u"Highlighted", &T::Highlighted, &T::SetHighlighted).Default(0);
        dialog_events::Add(t, kEnter | kExit | kMouse);
        return t.Take();
      }(),
      pc::ComponentFactory<T>());
  return info;
}

ui::Container& TabSheet::Page() const {
  return static_cast<ui::Container&>(*Control());
}

report::PageControl* TabSheet::PageControl() const {
  // Null while the sheet is on no page control. Bind is the place where this pointer changes.
  return bound_;
}

void TabSheet::SetBorderWidth(int32_t width) {
  // A negative width counts as 0, and the corrected value is also the one the property returns.
  borderWidth_ = std::max(0, width);
  Page().SetPadding(borderWidth_);
}

bool TabSheet::TabVisible() const {
  return tabVisible_;
}

void TabSheet::SetTabVisible(bool on) {
  // Remembered here as well as in the widget, so a value set before the sheet has a page control
  // is applied by Bind later.
  tabVisible_ = on;
  if (bound_) bound_->Pages().SetTabVisible(PageIndex(), on);
}

int32_t TabSheet::PageIndex() const {
  // -1 means that the sheet is on no page control.
  return bound_ ? bound_->Pages().IndexOf(Page()) : -1;
}

void TabSheet::SetPageIndex(int32_t index) {
  // Without a page control the call has no effect and the index is not remembered.
  if (bound_) bound_->Pages().MovePage(Page(), index);
}

bool TabSheet::Highlighted() const {
  return bound_ && bound_->Pages().TabHighlighted(PageIndex());
}

void TabSheet::SetHighlighted(bool on) {
  // Unlike the visibility, this is kept only in the tab, so setting it on an unbound sheet is
  // lost.
  if (bound_) bound_->Pages().SetTabHighlighted(PageIndex(), on);
}

int32_t TabSheet::TabIndex() const {
  // Goes by way of the page index, since the widget numbers tabs and pages separately; -1 again
  // means unbound.
  return bound_ ? bound_->Pages().TabIndexOf(PageIndex()) : -1;
}

bool TabSheet::IsActive() const {
  return bound_ && bound_->Pages().IsActivePage(Page());
}

void TabSheet::Bind(report::PageControl* control) {
  // Binding to the same control again would remove the page and add it anew, which would lose its
  // place among the tabs.
  if (bound_ == control) return;
  auto& page = static_cast<SheetPage&>(Page());
  // Through the platform control: while a page control is destroyed, its sheets go first
  // and it is no page control any more.
  if (page.pages_) page.pages_->RemovePage(page);
  // Changed before the lines below, because PageIndex looks the page up through bound_.
  bound_ = control;
  page.pages_ = control ? &control->Pages() : nullptr;
  if (control) {
    // The page may still lie on the shared parent form, and it has to be released there before the
    // page control takes it. If that form does not exist yet, none is created.
    if (ParentForm* form = ParentForm::Existing()) form->Release(page);
    // The caption stored so far becomes the tab's text.
    control->Pages().AddPage(page, page.CaptionText());
    // A new tab knows nothing of an earlier TabVisible, so the remembered value is applied once
    // the page has an index.
    control->Pages().SetTabVisible(PageIndex(), tabVisible_);
  }
  // Does nothing after unbinding, so the sheet then keeps the bounds it had.
  SyncBounds();
}

void TabSheet::SyncBounds() {
  if (!bound_) return;
  // The platform control lays its pages out itself; the report object only copies that area,
  // converted from pixels to units.
  const ui::Rect r = bound_->Pages().PageArea();
  const int32_t ppi = CurrentPPI();
  // The setters of ReportComponent are called by name, so overrides further down are skipped and
  // copying the bounds does not start a layout of its own.
  ReportComponent::SetLeft(ControlUnits(r.Left, ppi));
  ReportComponent::SetTop(ControlUnits(r.Top, ppi));
  ReportComponent::SetWidth(ControlUnits(r.Width, ppi));
  ReportComponent::SetHeight(ControlUnits(r.Height, ppi));
}

void TabSheet::SetParent(Component* parent) {
  // The parent is stored first and then the tab follows it. A parent that is no page control, or
  // null, takes the sheet off its tabs.
  ReportComponent::SetParent(parent);
  Bind(dynamic_cast<report::PageControl*>(parent));
}

bool TabSheet::IsAcceptAsChild(Component* parent) const {
  // Null is refused as well, since the cast of a null pointer is null.
  return dynamic_cast<report::PageControl*>(parent) != nullptr;
}

bool TabSheet::IsContain(long double x, long double y) {
  // The sheets of a page control share one area, so without this test a hidden sheet would catch
  // points meant for the one in front.
  return IsActive() && DialogControl::IsContain(x, y);
}

Component* TabSheet::GetContainedComponent(long double x, long double y, Component* isCanContain) {
  // The controls on a hidden sheet must not be found either, so the search stops here with null.
  return IsActive() ? DialogControl::GetContainedComponent(x, y, isCanContain) : nullptr;
}

// ---- registration -------------------------------------------------------------------------

namespace {

// The classes in the order the designer offers them; the tab sheet is made by its page
// control only.
const std::vector<const ClassInfo*>& DialogControlClasses() {
  // The tab sheet is in the list because templates must be able to create it by name;
  // RegisterDialogControls hides it from the designer.
  static const std::vector<const ClassInfo*> classes = {
      &LabelControl::StaticClassInfo(),       &EditControl::StaticClassInfo(),
      &MemoControl::StaticClassInfo(),        &ButtonControl::StaticClassInfo(),
      &CheckBoxControl::StaticClassInfo(),    &RadioButtonControl::StaticClassInfo(),
      &ListBoxControl::StaticClassInfo(),     &ComboBoxControl::StaticClassInfo(),
      &PanelControl::StaticClassInfo(),       &GroupBoxControl::StaticClassInfo(),
      &PageControl::StaticClassInfo(),        &TabSheet::StaticClassInfo(),
      &DateEditControl::StaticClassInfo(),    &ImageControl::StaticClassInfo(),
      &BevelControl::StaticClassInfo(),       &BitBtnControl::StaticClassInfo(),
      &SpeedButtonControl::StaticClassInfo(), &MaskEditControl::StaticClassInfo(),
      &CheckListBoxControl::StaticClassInfo()};
  return classes;
}

void RegisterDialogClassInfos() {
  // Makes the classes known by name only; offering them in the designer is a separate step in
  // RegisterDialogControls.
  for (const ClassInfo* info : DialogControlClasses()) pc::RegisterClass(*info);
}

// The changing event's handler, in the four script languages.
const core::ResourceStringEntry kDialogPrototypes[] = {
    {u"TrpOnChangingEvent",
     u"DiraruRizazu=(Sender: TObject; var AllowChange: Boolean);\r\n"
     u"R++Ivozor=(TObject Sender, bool &AllowChange)\r\n"
     u"RurazAzazoz=(Sender, byref AllowChange)\r\n"
     u"JScript=(Sender, &AllowChange)"}};

}  // namespace

void RegisterDialogControls() {
  (void)kDialogClassesRegistered;
  foundation::ReportMessages().Register(kDialogPrototypes, std::size(kDialogPrototypes));
  RegisterDialogClassInfos();
  // The tab sheet is registered with an empty category and as hidden, since it has a use only on a
  // page control; the others go into the "Dialog" category in the order of the list.
  for (const ClassInfo* info : DialogControlClasses())
    RegisterReportObject({.Info = info,
                          .Category = info == &TabSheet::StaticClassInfo() ? u"" : u"Dialog",
                          .Hidden = info == &TabSheet::StaticClassInfo()});
}

}  // namespace qv::report
