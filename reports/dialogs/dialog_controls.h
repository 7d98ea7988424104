// The controls of dialog pages: each wraps one platform control, keeps its settings as
// published properties (and so as template attributes), names the script handlers of its
// events and exchanges its state with a web form's control model. The page control holds
// tab sheets only; a tab sheet's bounds follow its platform page.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "reports/dialogs/dialog_widgets.h"

namespace qv::platform::ui {
class Label;
class Edit;
class Memo;
class MaskEdit;
class GlyphButton;
class SpeedButton;
class CheckBox;
class RadioButton;
class ListBox;
class CheckListBox;
class ComboBox;
class DateEdit;
class ImageView;
class Bevel;
class Panel;
class GroupBox;
class PageControl;
class Container;
}  // namespace qv::platform::ui
namespace qv::platform::graphics {
class Picture;
}
namespace qv::platform::components {
class Object;
class StringList;
}  // namespace qv::platform::components

namespace qv::report {

// The enumerations of the controls' properties, in the order of their template values.
enum class ControlAlignment : uint8_t { taLeftJustify, taRightJustify, taCenter };
enum class EditCharCase : uint8_t { ecNormal, ecUpperCase, ecLowerCase };
enum class ScrollStyle : uint8_t { ssNone, ssHorizontal, ssVertical, ssBoth };
enum class BitBtnKind : uint8_t {
  bkCustom,
  bkOK,
  bkCancel,
  bkHelp,
  bkYes,
  bkNo,
  bkClose,
  bkAbort,
  bkRetry,
  bkIgnore,
  bkAll
};
enum class ButtonLayout : uint8_t { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
enum class CheckBoxState : uint8_t { cbUnchecked, cbChecked, cbGrayed };
enum class ComboBoxStyle : uint8_t {
  csDropDown,
  csSimple,
  csDropDownList,
  csOwnerDrawFixed,
  csOwnerDrawVariable
};
enum class DTDateFormat : uint8_t { dfShort, dfLong };
enum class DateTimeKind : uint8_t { dtkDate, dtkTime };
enum class BevelShape : uint8_t {
  bsBox,
  bsFrame,
  bsTopLine,
  bsBottomLine,
  bsLeftLine,
  bsRightLine,
  bsSpacer
};
enum class BevelStyle : uint8_t { bsLowered, bsRaised };
enum class PanelBevel : uint8_t { bvNone, bvLowered, bvRaised, bvSpace };
enum class TabStyle : uint8_t { tsTabs, tsButtons, tsFlatButtons };
enum class TabPosition : uint8_t { tpTop, tpBottom, tpLeft, tpRight };

// A string-list property kept in a platform control (items, lines): the list is filled
// from the control before it is read and fills the control when it changes.
class ControlStrings;

// Labels draw themselves in the designer at the size the label takes (with AutoSize) or
// give the label their own size.
class LabelControl : public WidgetDialogControl {
 public:
  explicit LabelControl(platform::components::Component* owner);
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  String GetDescription() const override;

  platform::ui::Label& Label() const;
  ControlAlignment Alignment() const;
  void SetAlignment(ControlAlignment align);
  bool AutoSize() const;
  void SetAutoSize(bool on);
  bool WordWrap() const;
  void SetWordWrap(bool on);
  // Without AutoSize the label takes the object's size in whole pixels.
  void BeforeStartReport() override;
  void Draw(platform::graphics::Canvas& canvas, long double scaleX, long double scaleY,
            long double offsetX, long double offsetY) override;
  WebControlModelClass GetWebControlModelClass() const override;
  void LoadDataToControlModel(CustomWebControlModel& model) override;
};

// The edit, memo and masked edit: the case, length limit, read-only state and text of
// their text box are theirs alike; OnChange runs whenever their text changes, also outside
// a report run.
class CustomEditControl : public WidgetDialogControl {
 public:
  explicit CustomEditControl(platform::components::Component* owner);
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  report::EditCharCase CharCase() const;
  void SetCharCase(report::EditCharCase charCase);
  int32_t MaxLength() const;
  void SetMaxLength(int32_t length);
  bool ReadOnly() const;
  void SetReadOnly(bool on);
  String Text() const;
  void SetText(const String& text);
  // The model's text, taken back from a text model only.
  void LoadDataFromControlModel(CustomWebControlModel& model) override;
  String OnChange;

 protected:
  void ForwardChange();

 private:
  // Calls `f` with the text box under the control: a line edit (the masked edit's too) or a
  // memo.
  template <typename F>
  decltype(auto) OnBox(F&& f) const;
};

class EditControl : public CustomEditControl {
 public:
  explicit EditControl(platform::components::Component* owner);
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  String GetDescription() const override;

  platform::ui::Edit& Edit() const;
  char16_t PasswordChar() const;
  void SetPasswordChar(char16_t ch);
  WebControlModelClass GetWebControlModelClass() const override;
  void LoadDataToControlModel(CustomWebControlModel& model) override;
};

class MemoControl : public CustomEditControl {
 public:
  explicit MemoControl(platform::components::Component* owner);
  ~MemoControl() override;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  String GetDescription() const override;

  platform::ui::Memo& Memo() const;
  // The lines, read from the memo.
  platform::components::StringList& Lines() const;
  ScrollStyle ScrollBars() const;
  void SetScrollBars(ScrollStyle bars);
  bool WordWrap() const;
  void SetWordWrap(bool on);
  WebControlModelClass GetWebControlModelClass() const override;
  void LoadDataToControlModel(CustomWebControlModel& model) override;
  void LoadDataFromControlModel(CustomWebControlModel& model) override;

 private:
  std::unique_ptr<ControlStrings> lines_;
};

class MaskEditControl : public CustomEditControl {
 public:
  explicit MaskEditControl(platform::components::Component* owner);
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  String GetDescription() const override;

  platform::ui::MaskEdit& MaskEdit() const;
  String EditMask() const;
  void SetEditMask(const String& mask);
  WebControlModelClass GetWebControlModelClass() const override;
  void LoadDataToControlModel(CustomWebControlModel& model) override;
};

// A button with a glyph; a click on a modal dialog page closes it with the modal result.
class BitBtnControl : public WidgetDialogControl {
 public:
  explicit BitBtnControl(platform::components::Component* owner);
  ~BitBtnControl() override;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  String GetDescription() const override;

  platform::ui::GlyphButton& Button() const;
  // The glyph as a picture; a change reaches the button through GlyphChanged.
  platform::graphics::Picture& Glyph() const { return *glyph_; }
  void GlyphChanged();
  BitBtnKind Kind() const;
  // A standard kind also takes the kind's modal result.
  void SetKind(BitBtnKind kind);
  ButtonLayout Layout() const;
  void SetLayout(ButtonLayout layout);
  int32_t Margin() const;
  void SetMargin(int32_t margin);
  int32_t ModalResult() const { return modalResult_; }
  void SetModalResult(int32_t result) { modalResult_ = result; }
  int32_t NumGlyphs() const;
  void SetNumGlyphs(int32_t count);
  int32_t Spacing() const;
  void SetSpacing(int32_t spacing);
  bool WordWrap() const;
  void SetWordWrap(bool on);
  void Loaded() override;

 private:
  std::unique_ptr<platform::graphics::Picture> glyph_;
  int32_t modalResult_ = 0;
};

// A button drawn on its parent: it keeps its own group (GroupIndex), within which one
// button stays down.
class SpeedButtonControl : public WidgetDialogControl {
 public:
  explicit SpeedButtonControl(platform::components::Component* owner);
  ~SpeedButtonControl() override;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  String GetDescription() const override;

  platform::ui::SpeedButton& Button() const;
  platform::graphics::Picture& Glyph() const { return *glyph_; }
  void GlyphChanged();
  bool AllowAllUp() const;
  void SetAllowAllUp(bool on);
  bool Down() const;
  void SetDown(bool on);
  bool Flat() const;
  void SetFlat(bool on);
  int32_t ButtonGroupIndex() const;
  void SetButtonGroupIndex(int32_t index);
  ButtonLayout Layout() const;
  void SetLayout(ButtonLayout layout);
  int32_t Margin() const;
  void SetMargin(int32_t margin);
  int32_t Spacing() const;
  void SetSpacing(int32_t spacing);
  void Loaded() override;

 private:
  std::unique_ptr<platform::graphics::Picture> glyph_;
};

class CheckBoxControl : public WidgetDialogControl {
 public:
  explicit CheckBoxControl(platform::components::Component* owner);
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  String GetDescription() const override;

  platform::ui::CheckBox& CheckBox() const;
  ControlAlignment Alignment() const;
  void SetAlignment(ControlAlignment align);
  bool Checked() const;
  void SetChecked(bool on);
  bool AllowGrayed() const;
  void SetAllowGrayed(bool on);
  CheckBoxState State() const;
  void SetState(CheckBoxState state);
  bool WordWrap() const;
  void SetWordWrap(bool on);
  WebControlModelClass GetWebControlModelClass() const override;
  void LoadDataToControlModel(CustomWebControlModel& model) override;
  void LoadDataFromControlModel(CustomWebControlModel& model) override;
};

class RadioButtonControl : public WidgetDialogControl {
 public:
  explicit RadioButtonControl(platform::components::Component* owner);
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  String GetDescription() const override;

  platform::ui::RadioButton& RadioButton() const;
  ControlAlignment Alignment() const;
  void SetAlignment(ControlAlignment align);
  bool Checked() const;
  void SetChecked(bool on);
  bool WordWrap() const;
  void SetWordWrap(bool on);
  WebControlModelClass GetWebControlModelClass() const override;
  void LoadDataToControlModel(CustomWebControlModel& model) override;
  void LoadDataFromControlModel(CustomWebControlModel& model) override;
};

class ListBoxControl : public WidgetDialogControl {
 public:
  explicit ListBoxControl(platform::components::Component* owner);
  ~ListBoxControl() override;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  String GetDescription() const override;

  platform::ui::ListBox& ListBox() const;
  platform::components::StringList& Items() const;
  int32_t ItemIndex() const;
  void SetItemIndex(int32_t index);
  WebControlModelClass GetWebControlModelClass() const override;
  void LoadDataToControlModel(CustomWebControlModel& model) override;
  void LoadDataFromControlModel(CustomWebControlModel& model) override;

 protected:
  ListBoxControl(platform::components::Component* owner, bool checks);

 private:
  std::unique_ptr<ControlStrings> items_;
};

// The object a check list box's web model attaches to a checked item (unchecked ones
// carry none).
const platform::components::Object& CheckListItemMark();

// A list whose items have check boxes; scripts reach the marks by index.
class CheckListBoxControl : public ListBoxControl {
 public:
  explicit CheckListBoxControl(platform::components::Component* owner);
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  String GetDescription() const override;

  platform::ui::CheckListBox& CheckListBox() const;
  bool AllowGrayed() const;
  void SetAllowGrayed(bool on);
  bool Sorted() const;
  void SetSorted(bool on);
  bool Checked(int32_t index) const;
  void SetChecked(int32_t index, bool on);
  CheckBoxState State(int32_t index) const;
  void SetState(int32_t index, CheckBoxState state);
  WebControlModelClass GetWebControlModelClass() const override;
  void LoadDataToControlModel(CustomWebControlModel& model) override;
  void LoadDataFromControlModel(CustomWebControlModel& model) override;
};

class ComboBoxControl : public WidgetDialogControl {
 public:
  explicit ComboBoxControl(platform::components::Component* owner);
  ~ComboBoxControl() override;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  String GetDescription() const override;

  platform::ui::ComboBox& ComboBox() const;
  report::EditCharCase CharCase() const;
  void SetCharCase(report::EditCharCase charCase);
  platform::components::StringList& Items() const;
  ComboBoxStyle Style() const;
  void SetStyle(ComboBoxStyle style);
  String Text() const;
  void SetText(const String& text);
  int32_t ItemIndex() const;
  void SetItemIndex(int32_t index);
  WebControlModelClass GetWebControlModelClass() const override;
  void LoadDataToControlModel(CustomWebControlModel& model) override;
  void LoadDataFromControlModel(CustomWebControlModel& model) override;
  String OnChange;

 private:
  std::unique_ptr<ControlStrings> items_;
};

class DateEditControl : public WidgetDialogControl {
 public:
  explicit DateEditControl(platform::components::Component* owner);
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  String GetDescription() const override;

  platform::ui::DateEdit& DateEdit() const;
  // Days since 1899-12-30 (the whole day), and the time as a fraction of a day.
  double Date() const;
  void SetDate(double date);
  double Time() const;
  void SetTime(double time);
  DTDateFormat DateFormat() const;
  void SetDateFormat(DTDateFormat format);
  DateTimeKind Kind() const;
  void SetKind(DateTimeKind kind);
  bool WeekNumbers() const { return weekNumbers_; }
  void SetWeekNumbers(bool on);
  WebControlModelClass GetWebControlModelClass() const override;
  // The date as "yyyy-mm-dd".
  void LoadDataToControlModel(CustomWebControlModel& model) override;
  // A text that does not read as a date leaves Date unchanged.
  void LoadDataFromControlModel(CustomWebControlModel& model) override;
  String OnChange;

 private:
  bool weekNumbers_ = false;
};

class ImageControl : public WidgetDialogControl {
 public:
  explicit ImageControl(platform::components::Component* owner);
  ~ImageControl() override;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  String GetDescription() const override;

  platform::ui::ImageView& Image() const;
  platform::graphics::Picture& Picture() const { return *picture_; }
  // Shows the picture anew after it changed.
  void PictureChanged();
  bool AutoSize() const;
  void SetAutoSize(bool on);
  bool Center() const;
  void SetCenter(bool on);
  bool Stretch() const;
  void SetStretch(bool on);
  void Loaded() override;
  WebControlModelClass GetWebControlModelClass() const override;
  // Saves the picture to the model's ImagePath when both are there.
  void LoadDataToControlModel(CustomWebControlModel& model) override;

 private:
  std::unique_ptr<platform::graphics::Picture> picture_;
};

class BevelControl : public WidgetDialogControl {
 public:
  explicit BevelControl(platform::components::Component* owner);
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  String GetDescription() const override;

  platform::ui::Bevel& Bevel() const;
  report::BevelShape Shape() const;
  void SetShape(report::BevelShape shape);
  report::BevelStyle Style() const;
  void SetStyle(report::BevelStyle style);
};

// Holds other controls; keeps its own colour rather than its parent's.
class PanelControl : public WidgetDialogControl {
 public:
  explicit PanelControl(platform::components::Component* owner);
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  String GetDescription() const override;

  platform::ui::Panel& Panel() const;
  ControlAlignment Alignment() const;
  void SetAlignment(ControlAlignment align);
  report::PanelBevel BevelInner() const;
  void SetBevelInner(report::PanelBevel bevel);
  report::PanelBevel BevelOuter() const;
  void SetBevelOuter(report::PanelBevel bevel);
  int32_t BevelWidth() const;
  void SetBevelWidth(int32_t width);
  WebControlModelClass GetWebControlModelClass() const override;
  void LoadDataToControlModel(CustomWebControlModel& model) override;
};

class GroupBoxControl : public WidgetDialogControl {
 public:
  explicit GroupBoxControl(platform::components::Component* owner);
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  String GetDescription() const override;

  platform::ui::GroupBox& GroupBox() const;
  WebControlModelClass GetWebControlModelClass() const override;
  void LoadDataToControlModel(CustomWebControlModel& model) override;
};

class TabSheet;

// A page control with tabs; it holds tab sheets only. OnChanging decides whether the user
// may leave the shown page.
class PageControl : public WidgetDialogControl {
 public:
  explicit PageControl(platform::components::Component* owner);
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  // "PageControl": the class name without "Trp" and "Control", with "Control" again.
  String BaseName() const override;
  String GetDescription() const override;

  platform::ui::PageControl& Pages() const;
  bool HotTrack() const;
  void SetHotTrack(bool on);
  bool MultiLine() const;
  void SetMultiLine(bool on);
  bool RaggedRight() const;
  void SetRaggedRight(bool on);
  bool ScrollOpposite() const;
  void SetScrollOpposite(bool on);
  TabStyle Style() const;
  void SetStyle(TabStyle style);
  int32_t TabHeight() const;
  void SetTabHeight(int32_t height);
  // The shown page's place among the visible tabs.
  int32_t TabIndex() const;
  void SetTabIndex(int32_t index);
  report::TabPosition TabPosition() const;
  void SetTabPosition(report::TabPosition position);
  int32_t TabWidth() const;
  void SetTabWidth(int32_t width);
  int32_t TabOrder() const { return tabOrder_; }
  void SetTabOrder(int32_t order) { tabOrder_ = order; }
  int32_t ActivePageIndex() const;
  void SetActivePageIndex(int32_t index);
  int32_t PageCount() const;
  // The tab sheet of a page (null out of range).
  TabSheet* Page(int32_t index) const;
  // Next and prior tab with wrapping at either end; nothing without pages.
  void SelectNextPage(bool forward);
  // A new tab sheet with a unique name, shown.
  TabSheet* AddPage();

  void SetWidth(long double value) override;
  void SetHeight(long double value) override;
  bool IsAcceptControls() const override { return true; }
  bool IsAcceptControl(Component* control) override;
  // Brings the sheets' bounds in step with their platform pages.
  void SyncSheets();
  WebControlModelClass GetWebControlModelClass() const override;
  void LoadDataToControlModel(CustomWebControlModel& model) override;
  void LoadDataFromControlModel(CustomWebControlModel& model) override;
  String OnChange, OnChanging;

 protected:
  // In the designer a click on a tab shows its page.
  bool DoMouseDown(int32_t x, int32_t y, MouseButton button, ShiftState shift,
                   InteractiveEventsParams& p) override;

 private:
  int32_t tabOrder_ = -1;
};

// One page of a page control: its parent is a page control only, and its bounds are its
// platform page's.
class TabSheet : public WidgetDialogControl {
 public:
  explicit TabSheet(platform::components::Component* owner);
  ~TabSheet() override;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }

  platform::ui::Container& Page() const;
  report::PageControl* PageControl() const;
  int32_t BorderWidth() const { return borderWidth_; }
  void SetBorderWidth(int32_t width);
  bool TabVisible() const;
  void SetTabVisible(bool on);
  // The sheet's place among the page control's pages (-1 without one).
  int32_t PageIndex() const;
  void SetPageIndex(int32_t index);
  bool Highlighted() const;
  void SetHighlighted(bool on);
  // The place of its tab among the visible tabs.
  int32_t TabIndex() const;
  bool IsActive() const;

  // The bounds come from the platform page alone.
  void SetLeft(long double) override {}
  void SetTop(long double) override {}
  void SetWidth(long double) override {}
  void SetHeight(long double) override {}
  void SyncBounds();
  void SetParent(Component* parent) override;
  bool IsAcceptAsChild(Component* parent) const override;
  // Only the shown sheet is hit, offers its objects and draws itself.
  bool IsContain(long double x, long double y) override;
  using DialogControl::IsContain;
  Component* GetContainedComponent(long double x, long double y,
                                   Component* isCanContain = nullptr) override;
  bool IsOwnerDraw() const override { return !IsActive(); }

 private:
  void Bind(report::PageControl* control);
  report::PageControl* bound_ = nullptr;
  int32_t borderWidth_ = 0;
  bool tabVisible_ = true;
};

// Registers the dialog controls (and the page control's tab sheet, not offered for
// placing) for templates and the designer's palette, in the order the palette shows
// them, with the changing event's handler prototypes.
void RegisterDialogControls();

}  // namespace qv::report
