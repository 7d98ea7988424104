// The controls of dialog pages on the offscreen platform: names and sizes at creation,
// the page control's tab sheets (parent rules, a refused change, wrapping), the web
// control models of every control, change events outside a run, the label's sizing,
// templates and scripts.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "core/stream.h"
#include "platform/components/string_list.h"
#include "platform/graphics/canvas_image.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/controls.h"
#include "platform/ui/input_events.h"
#include "platform/ui/list_box.h"
#include "platform/ui/page_control.h"
#include "reports/bindings/report_classes.h"
#include "reports/dialogs/button_control.h"
#include "reports/dialogs/db_lookup_combo_box.h"
#include "reports/dialogs/dialog_classes.h"
#include "reports/dialogs/dialog_controls.h"
#include "reports/dialogs/dialog_widgets.h"
#include "reports/foundation/maps.h"
#include "reports/model/dialogs/web_control_models.h"
#include "reports/model/pages/page.h"
#include "reports/model/template/report.h"
#include "reports/script/library/sys_functions.h"

namespace qv::report {
namespace {

namespace ui = platform::ui;

const bool kPageControlsLibrary = [] {
  // The scripts in these tests cast with TrpEditControl and evaluate expressions such as
  // Pages1.PageCount, so the report and dialog classes are registered along with the script
  // library.
  script::library::RegisterScriptLibrary();
  bindings::RegisterReportClasses();
  bindings::RegisterReportDialogClasses();
  RegisterReportDialogs();
  return true;
}();

// A report with a dialog page whose script records what its handlers see through Note.
struct ControlsReport {
  Report report;
  DialogPage* page = nullptr;
  std::vector<String> notes;

  // Without procedures the script is just an empty program. Naming kPageControlsLibrary in the
  // body merely counts as a use of it. The callback set here holds this, so the object must not be
  // copied or moved afterwards.
  explicit ControlsReport(const String& procedures = {}) {
    (void)kPageControlsLibrary;
    report.AddFunction(u"function Note(Text: String): Boolean");
    report.OnUserFunction = [this](const String&, std::vector<core::Variant>& params) {
      notes.push_back(params.empty() ? String() : core::VariantToText(params[0]));
      return core::Variant(true);
    };
    report.ScriptText().SetText(procedures + u"begin\nend.");
    page = new DialogPage(&report);
    page->SetName(u"Dialog1");
  }
  // Puts a new control on the dialog page unless another parent is given, as for a combo box on a
  // tab sheet. Without a name the control numbers itself, which is how the first label becomes
  // Label1; scripts and FindObject need the names given here.
  template <typename T>
  T* Add(const char16_t* name = nullptr, Component* parent = nullptr) {
    auto* c = new T(parent ? parent : page);
    if (name)
      c->SetName(name);
    else
      c->CreateUniqueName();
    return c;
  }
  bool Prepare() { return report.PrepareScript(); }
};

TEST(DialogPageControlsTest, NewControlsTakeTheirSizeNameAndDescription) {
  struct Case {
    std::function<DialogControl*(DialogPage*)> Make;
    long double Width, Height;
    const char16_t *Name, *Description;
  };
  // Turns a type into a factory: the argument is a null pointer that is never followed, and its
  // static type alone selects the T to build. The inner lambda captures nothing, so it can outlive
  // this call inside a Case.
  auto make = [](auto* tag) {
    using T = std::remove_pointer_t<decltype(tag)>;
    return [](DialogPage* p) -> DialogControl* { return new T(p); };
  };
  // Sizes are in the object's units. Two descriptions break the pattern of the name followed by
  // "control": the bevel calls itself an object and the page control gives a class name.
  const Case cases[] = {
      {make((EditControl*)nullptr), 121, 21, u"Edit1", u"Edit control"},
      {make((MemoControl*)nullptr), 185, 89, u"Memo1", u"Memo control"},
      {make((MaskEditControl*)nullptr), 121, 21, u"MaskEdit1", u"MaskEdit control"},
      {make((ButtonControl*)nullptr), 75, 25, u"Button1", u"Button control"},
      {make((BitBtnControl*)nullptr), 75, 25, u"BitBtn1", u"BitBtn control"},
      {make((SpeedButtonControl*)nullptr), 22, 22, u"SpeedButton1", u"SpeedButton control"},
      {make((CheckBoxControl*)nullptr), 97, 17, u"CheckBox1", u"CheckBox control"},
      {make((RadioButtonControl*)nullptr), 113, 17, u"RadioButton1", u"RadioButton control"},
      {make((ListBoxControl*)nullptr), 121, 97, u"ListBox1", u"ListBox control"},
      {make((CheckListBoxControl*)nullptr), 121, 97, u"CheckListBox1", u"CheckListBox control"},
      {make((ComboBoxControl*)nullptr), 145, 21, u"ComboBox1", u"ComboBox control"},
      {make((DateEditControl*)nullptr), 145, 21, u"DateEdit1", u"DateEdit control"},
      {make((ImageControl*)nullptr), 100, 100, u"Image1", u"Image control"},
      {make((BevelControl*)nullptr), 50, 50, u"Bevel1", u"Bevel object"},
      {make((PanelControl*)nullptr), 185, 41, u"Panel1", u"Panel control"},
      {make((GroupBoxControl*)nullptr), 185, 105, u"GroupBox1", u"GroupBox control"},
      {make((PageControl*)nullptr), 185, 105, u"PageControl1", u"TrpPageControl"},
      {make((DBLookupComboBox*)nullptr), 145, 21, u"DBLookupComboBox1",
       u"DBLookupComboBox control"},
  };
  for (const Case& c : cases) {
    // A fresh report for each row keeps the generated number at 1, whatever the rows before it
    // created.
    Report report;
    DialogControl* control = c.Make(new DialogPage(&report));
    control->CreateUniqueName();
    EXPECT_EQ(control->Name(), c.Name);
    EXPECT_EQ(control->Width(), c.Width) << core::U8(c.Name);
    EXPECT_EQ(control->Height(), c.Height) << core::U8(c.Name);
    EXPECT_EQ(control->GetDescription(), c.Description) << core::U8(c.Name);
  }
  // A label is as large as its text; check box and radio button put it on the right.
  ControlsReport r;
  auto* label = r.Add<LabelControl>();
  EXPECT_EQ(label->Caption(), u"Label1");
  platform::graphics::ImageCanvas canvas(100, 40);
  label->Draw(canvas, 1, 1, 0, 0);  // the designer's drawing takes the label's size
  // At the default resolution a unit is a pixel, so the two widths compare directly; at 144 per
  // inch the pixels must first be divided by 1.5, as in the next test.
  EXPECT_EQ(label->Width(), label->Label().PreferredBounds().Width);
  EXPECT_GT(label->Width(), 10);
  EXPECT_EQ(r.Add<CheckBoxControl>()->Alignment(), ControlAlignment::taRightJustify);
  EXPECT_EQ(r.Add<RadioButtonControl>()->Alignment(), ControlAlignment::taRightJustify);
}

TEST(DialogPageControlsTest, LabelsSizeThemselvesOrTakeTheObjectsSize) {
  ControlsReport r;
  r.page->UpdateDialogPPI(144);
  auto* label = r.Add<LabelControl>(u"Caption1");
  label->SetCaption(u"A longer caption than before");
  platform::graphics::ImageCanvas canvas(400, 100);
  label->Draw(canvas, 1, 1, 0, 0);
  // The label's pixels at 144 per inch are one and a half times the object's units.
  const ui::Rect r1 = label->Label().PreferredBounds();
  // The width in units is not rounded: a label 100 pixels wide would be 66.67 units, hence the
  // tiny tolerance in place of a whole number.
  EXPECT_NEAR(label->Width(), r1.Width / 1.5L, 1e-9);
  // From here the size flows the other way, from the object to the label: 30 by 10 units must come
  // out as 45 by 15 pixels when drawn.
  label->SetAutoSize(false);
  label->SetBounds(0, 0, 30, 10);
  label->Draw(canvas, 1, 1, 0, 0);
  EXPECT_EQ(label->Label().Bounds().Width, 45);
  EXPECT_EQ(label->Label().Bounds().Height, 15);
  label->BeforeStartReport();  // the object's size in whole pixels, as it stands
  // This path applies no factor: 30 units give 30 pixels although the page is still at 144, where
  // drawing gave 45.
  EXPECT_EQ(label->Label().Bounds().Width, 30);
}

TEST(DialogPageControlsTest, PageControlsHoldTabSheetsOnly) {
  ControlsReport r(
      u"procedure Changing(Sender: TObject; var AllowChange: Boolean);\n"
      u"begin Note('asked'); AllowChange := False end;\n");
  ASSERT_TRUE(r.Prepare()) << core::U8(r.report.Errors().Text());
  auto* pages = r.Add<PageControl>();
  auto* edit = r.Add<EditControl>();
  auto* panel = r.Add<PanelControl>();
  // Null stands for no particular control, so the answer is whether the page control takes
  // children at all.
  EXPECT_TRUE(pages->IsAcceptControl(nullptr));
  TabSheet* first = pages->AddPage();
  TabSheet* second = pages->AddPage();
  TabSheet* third = pages->AddPage();
  EXPECT_EQ(first->Name(), u"TabSheet1");
  EXPECT_EQ(pages->PageCount(), 3);
  EXPECT_EQ(pages->Page(1), second);
  EXPECT_FALSE(pages->IsAcceptControl(edit));
  // A placement needs the consent of both sides, the child through IsAcceptAsChild and the parent
  // through IsAcceptControl. The page control's refusal is enough, whatever the edit answers.
  EXPECT_FALSE(edit->IsAcceptAsChild(pages) && pages->IsAcceptControl(edit));
  EXPECT_FALSE(first->IsAcceptAsChild(panel));
  EXPECT_FALSE(first->IsAcceptAsChild(r.page));
  EXPECT_TRUE(first->IsAcceptAsChild(pages));
  EXPECT_TRUE(first->IsAcceptControl(edit));  // a sheet takes any control
  EXPECT_TRUE(panel->IsAcceptControl(edit));

  // Next on the last tab goes to the first, Prior on the first to the last.
  pages->SetActivePageIndex(2);
  pages->SelectNextPage(true);
  EXPECT_EQ(pages->ActivePageIndex(), 0);
  pages->SelectNextPage(false);
  EXPECT_EQ(pages->ActivePageIndex(), 2);
  EXPECT_TRUE(third->IsActive());
  // The sheets lie on top of one another, so a point inside the first is inside the third as well.
  // A hidden sheet must disown it, or a hit test could pick a control that is not showing.
  EXPECT_FALSE(first->IsContain(first->AbsLeft() + 5, first->AbsTop() + 5));
  EXPECT_TRUE(third->IsContain(third->AbsLeft() + 5, third->AbsTop() + 5));

  // The sheets' bounds follow the page control: the page area below the tabs.
  pages->SetWidth(300);
  EXPECT_EQ(first->Width(), 300);
  // The gap above the sheet is the tab strip, whose height is left to the toolkit. The next check
  // shows that the sheet fills the rest down to the bottom edge.
  EXPECT_GT(first->Top(), 0);
  EXPECT_EQ(first->Top() + first->Height(), pages->Height());
  first->SetWidth(10);  // a sheet's own bounds cannot be set
  EXPECT_EQ(first->Width(), 300);

  // The handler refuses the change: the user's click keeps the page.
  pages->OnChanging = u"Changing";
  // ClickTab acts as the user and reports whether the page changed. The handler was not assigned
  // during the index changes above, so the single note comes from this click.
  EXPECT_FALSE(pages->Pages().ClickTab(0));
  EXPECT_EQ(pages->ActivePageIndex(), 2);
  EXPECT_EQ(r.notes, (std::vector<String>{u"asked"}));
  // Left in place, the handler would refuse the next click too, and the designer part below would
  // not start from page 0.
  pages->OnChanging.clear();
  EXPECT_TRUE(pages->Pages().ClickTab(0));

  // In the designer a click on a tab shows its page.
  int tabX = -1;
  for (int x = 0; x < 300 && tabX < 0; ++x)
    if (pages->Pages().TabAt(x, 5) == 1) tabX = x;
  ASSERT_GE(tabX, 0);
  InteractiveEventsParams designer;
  designer.EventSender = EventSenderKind::Designer;
  // MouseDown expects coordinates on the dialog page, while tabX counts from the page control's
  // own edge, so its absolute position is added.
  EXPECT_TRUE(pages->MouseDown(static_cast<int32_t>(pages->AbsLeft()) + tabX,
                               static_cast<int32_t>(pages->AbsTop()) + 5, MouseButton::Left, {},
                               designer));
  EXPECT_EQ(pages->ActivePageIndex(), 1);
  EXPECT_TRUE(designer.Refresh);

  // A sheet moved elsewhere leaves its page control; its index and tab follow.
  second->SetTabVisible(false);
  // The tab index skips hidden tabs: with the second sheet hidden, the third keeps place 2 among
  // the pages but has the second visible tab, index 1.
  EXPECT_EQ(third->TabIndex(), 1);
  // Moves the third sheet to the front, so the order becomes third, first, second, and the
  // toolkit's tab 0 must show its caption.
  third->SetPageIndex(0);
  EXPECT_EQ(pages->Page(0), third);
  third->SetCaption(u"Options");
  EXPECT_EQ(pages->Pages().TabCaption(0), u"Options");
}

TEST(DialogPageControlsTest, ChangeEventsRunAlsoOutsideARun) {
  ControlsReport r(
      u"procedure Changed(Sender: TObject);\nbegin Note(TrpEditControl(Sender).Text) end;\n"
      u"procedure Picked(Sender: TObject);\nbegin Note('combo') end;\n");
  ASSERT_TRUE(r.Prepare()) << core::U8(r.report.Errors().Text());
  auto* edit = r.Add<EditControl>();
  edit->OnChange = u"Changed";
  // Setting the text from code raises OnChange just as typing does, which gives the first note.
  // The handler reads the text through Sender, so the new text must be in place before the event.
  edit->SetText(u"abc");
  // Key code 0 with a character delivers the 'd' alone; it lands behind the existing text, giving
  // "abcd".
  ui::SendKey(edit->Edit(), 0, u'd');
  auto* combo = r.Add<ComboBoxControl>();
  combo->Items().SetText(u"one\ntwo");
  combo->OnChange = u"Picked";
  // Stands for a choice made by the user. The handler was assigned after the items were filled, so
  // the one combo note belongs to this change.
  combo->ComboBox().UserSetText(u"two");
  EXPECT_EQ(r.notes, (std::vector<String>{u"abc", u"abcd", u"combo"}));
}

// Every control's state through its web control model and back.
TEST(DialogPageControlsTest, WebControlModelsCarryTheStateBothWays) {
  ControlsReport r;
  // Make builds the control, CheckAndAnswer tests the model filled from it and then writes an
  // answer into that model as a browser would, and CheckBack tests the control once the answer is
  // loaded. CheckBack stays empty where a control has nothing to send back.
  struct Case {
    const char16_t* Name;
    std::function<DialogControl*()> Make;
    std::function<void(CustomWebControlModel&)> CheckAndAnswer;
    std::function<void(DialogControl&)> CheckBack;
  };
  // Built ahead of the table because it serves twice: as a row of its own and, at the end, for one
  // of its sheets.
  auto* pageControl = r.Add<PageControl>(u"Pages");
  pageControl->AddPage()->SetCaption(u"A");
  pageControl->AddPage()->SetCaption(u"B");
  pageControl->SetActivePageIndex(0);
  const Case cases[] = {
      {u"label",
       [&] {
         auto* c = r.Add<LabelControl>();
         c->SetCaption(u"Name:");
         return c;
       },
       [](CustomWebControlModel& m) {
         // Casting to a reference throws std::bad_cast on a model of another class, so these casts
         // also check which model the control's factory makes.
         EXPECT_EQ(dynamic_cast<WebLabelControlModel&>(m).Caption, u"Name:");
       },
       {}},
      {u"edit",
       [&] {
         auto* c = r.Add<EditControl>();
         c->SetText(u"Smith");
         c->SetPasswordChar(u'*');
         c->SetMaxLength(8);
         return c;
       },
       [](CustomWebControlModel& m) {
         auto& t = dynamic_cast<WebTextControlModel&>(m);
         EXPECT_EQ(t.Text, u"Smith");
         EXPECT_TRUE(t.Password);
         EXPECT_EQ(t.Maxlength, 8);
         t.Text = u"Jones";
       },
       [](DialogControl& c) { EXPECT_EQ(static_cast<EditControl&>(c).Text(), u"Jones"); }},
      {u"mask edit",
       [&] {
         auto* c = r.Add<MaskEditControl>();
         c->SetText(u"42");
         return c;
       },
       [](CustomWebControlModel& m) {
         auto& t = dynamic_cast<WebTextControlModel&>(m);
         EXPECT_EQ(t.Maxlength, 50);  // no limit of its own: the model's
         t.Text = u"43";
       },
       [](DialogControl& c) { EXPECT_EQ(static_cast<MaskEditControl&>(c).Text(), u"43"); }},
      {u"memo",
       [&] {
         auto* c = r.Add<MemoControl>();
         c->Lines().SetText(u"one\r\ntwo");
         return c;
       },
       [](CustomWebControlModel& m) {
         auto& t = dynamic_cast<WebTextAreaControlModel&>(m);
         // The pair \r\n counts as one line break, so the text gives two lines and no empty one
         // between them.
         EXPECT_EQ(t.Text().Count(), 2);
         EXPECT_EQ(t.Rows, 9);   // 89 / 10
         EXPECT_EQ(t.Cols, 18);  // 185 / 10, to even
         t.Text().SetText(u"three");
       },
       [](DialogControl& c) {
         // Reads the toolkit memo and not the object's own lines, so the answer must have
         // travelled all the way into the control.
         EXPECT_EQ(static_cast<MemoControl&>(c).Memo().Lines(), (std::vector<String>{u"three"}));
       }},
      {u"button",
       [&] {
         auto* c = r.Add<ButtonControl>();
         c->SetCaption(u"OK");
         return c;
       },
       [](CustomWebControlModel& m) {
         EXPECT_EQ(dynamic_cast<WebSubmitControlModel&>(m).Caption, u"OK");
       },
       {}},
      {u"check box",
       [&] {
         auto* c = r.Add<CheckBoxControl>();
         c->SetChecked(true);
         return c;
       },
       [](CustomWebControlModel& m) {
         auto& t = dynamic_cast<WebCheckControlModel&>(m);
         EXPECT_TRUE(t.Checked);
         t.Checked = false;
       },
       [](DialogControl& c) { EXPECT_FALSE(static_cast<CheckBoxControl&>(c).Checked()); }},
      {u"radio button", [&] { return r.Add<RadioButtonControl>(); },
       [](CustomWebControlModel& m) {
         auto& t = dynamic_cast<WebRadioControlModel&>(m);
         EXPECT_FALSE(t.Checked);
         t.Checked = true;
       },
       [](DialogControl& c) { EXPECT_TRUE(static_cast<RadioButtonControl&>(c).Checked()); }},
      {u"list box",
       [&] {
         auto* c = r.Add<ListBoxControl>();
         c->Items().SetText(u"a\nb\nc");
         c->SetItemIndex(1);
         return c;
       },
       [](CustomWebControlModel& m) {
         auto& t = dynamic_cast<WebSelectControlModel&>(m);
         EXPECT_EQ(t.CheckedValue, 1);
         EXPECT_EQ(t.Items().Count(), 3);
         // In HTML a select element with a size above 1 shows as an open list, otherwise as a
         // drop-down. The exact number of rows is not fixed here.
         EXPECT_GT(t.Size, 1);
         t.CheckedValue = 2;
       },
       [](DialogControl& c) { EXPECT_EQ(static_cast<ListBoxControl&>(c).ItemIndex(), 2); }},
      {u"check list box",
       [&] {
         auto* c = r.Add<CheckListBoxControl>();
         c->Items().SetText(u"a\nb\nc");
         c->SetChecked(0, true);
         return c;
       },
       [](CustomWebControlModel& m) {
         auto& t = dynamic_cast<WebMultiSelectControlModel&>(m);
         // A ticked item is told by the address of one shared mark in its object slot, and an
         // unticked one by null, so the pointer is compared and never read.
         EXPECT_EQ(t.Items().Objects(0), &CheckListItemMark());
         EXPECT_EQ(t.Items().Objects(1), nullptr);
         t.GetSelectedValues()->Add(u"2", u"c");
       },
       [](DialogControl& c) {
         auto& l = static_cast<CheckListBoxControl&>(c);
         // The answer names item 2 alone, yet item 0 loses its tick: the selected values replace
         // the whole state and are not added to it.
         EXPECT_FALSE(l.Checked(0));
         EXPECT_TRUE(l.Checked(2));
       }},
      {u"combo box",
       [&] {
         auto* c = r.Add<ComboBoxControl>();
         c->Items().SetText(u"x\ny");
         c->SetItemIndex(0);
         return c;
       },
       [](CustomWebControlModel& m) {
         auto& t = dynamic_cast<WebSelectControlModel&>(m);
         EXPECT_EQ(t.CheckedValue, 0);
         t.CheckedValue = 1;
       },
       [](DialogControl& c) { EXPECT_EQ(static_cast<ComboBoxControl&>(c).Text(), u"y"); }},
      {u"date edit",
       [&] {
         auto* c = r.Add<DateEditControl>();
         c->SetDate(45351);  // 2024-02-29
         return c;
       },
       [](CustomWebControlModel& m) {
         auto& t = dynamic_cast<WebDateControlModel&>(m);
         EXPECT_EQ(t.Text, u"2024-02-29");
       },
       [](DialogControl& c) { EXPECT_EQ(static_cast<DateEditControl&>(c).Date(), 45351); }},
      {u"unreadable date",
       [&] {
         auto* c = r.Add<DateEditControl>();
         c->SetDate(45351);
         return c;
       },
       [](CustomWebControlModel& m) { dynamic_cast<WebDateControlModel&>(m).Text = u"2023-02-29"; },
       [](DialogControl& c) { EXPECT_EQ(static_cast<DateEditControl&>(c).Date(), 45351); }},
      {u"panel",
       [&] {
         auto* c = r.Add<PanelControl>();
         c->SetCaption(u"Top");
         return c;
       },
       [](CustomWebControlModel& m) {
         EXPECT_EQ(dynamic_cast<WebPanelControlModel&>(m).Caption, u"Top");
       },
       {}},
      {u"group box",
       [&] {
         auto* c = r.Add<GroupBoxControl>();
         c->SetCaption(u"Range");
         return c;
       },
       [](CustomWebControlModel& m) {
         EXPECT_EQ(dynamic_cast<WebGroupControlModel&>(m).Caption, u"Range");
       },
       {}},
      {u"page control", [&] { return pageControl; },
       [](CustomWebControlModel& m) {
         auto& t = dynamic_cast<WebTabControlModel&>(m);
         EXPECT_EQ(t.CheckedValue, 0);
         // An ASSERT inside a lambda returns from the lambda alone, so after a failure here the
         // loop would still load the model back and go on.
         ASSERT_EQ(t.Items().Count(), 2);
         EXPECT_EQ(t.Items().Strings(1), u"B");
         EXPECT_NE(dynamic_cast<TabSheet*>(t.Items().Objects(1)), nullptr);
         t.CheckedValue = 1;
       },
       [](DialogControl& c) { EXPECT_EQ(static_cast<PageControl&>(c).TabIndex(), 1); }},
  };
  for (const Case& c : cases) {
    // Names the row in failures raised inside the lambdas, whose own line numbers would not tell
    // which control was being tested.
    SCOPED_TRACE(core::U8(c.Name));
    DialogControl* control = c.Make();
    ASSERT_NE(control->GetWebControlModelClass(), nullptr);
    std::unique_ptr<CustomWebControlModel> model = control->GetWebControlModelClass()();
    control->LoadDataToControlModel(*model);
    EXPECT_EQ(model->Width, control->Width());
    c.CheckAndAnswer(*model);
    control->LoadDataFromControlModel(*model);
    // Calling an empty std::function throws std::bad_function_call, so rows without a way back are
    // skipped.
    if (c.CheckBack) c.CheckBack(*control);
  }
  // These have no model of their own, so a caller must test the factory for null before calling
  // it. A sheet is instead carried as an item of its page control's model.
  for (DialogControl* none :
       std::vector<DialogControl*>{r.Add<BevelControl>(), r.Add<BitBtnControl>(),
                                   r.Add<SpeedButtonControl>(), pageControl->Page(0)})
    EXPECT_EQ(none->GetWebControlModelClass(), nullptr) << core::U8(none->Name());
}

TEST(DialogPageControlsTest, TemplatesKeepTheControlsAndTheirSheets) {
  ControlsReport r;
  auto* pages = r.Add<PageControl>(u"Pages");
  TabSheet* sheet = pages->AddPage();
  sheet->SetCaption(u"General");
  pages->AddPage()->SetCaption(u"More");
  auto* combo = r.Add<ComboBoxControl>(u"Colors", sheet);
  combo->Items().SetText(u"Red\nGreen");
  combo->SetItemIndex(1);
  auto* memo = r.Add<MemoControl>(u"Notes");
  memo->Lines().SetText(u"first\nsecond");
  memo->SetScrollBars(ScrollStyle::ssVertical);
  auto* check = r.Add<CheckBoxControl>(u"Grayed");
  check->SetAllowGrayed(true);
  check->SetState(CheckBoxState::cbGrayed);
  auto* speed = r.Add<SpeedButtonControl>(u"Bold");
  speed->SetButtonGroupIndex(3);
  speed->SetDown(true);
  auto* button = r.Add<ButtonControl>(u"Cancel");
  button->SetCancel(true);
  auto* date = r.Add<DateEditControl>(u"When");
  date->SetDate(45351);
  date->SetWeekNumbers(true);
  core::MemoryStream stream;
  r.report.SaveToStream(stream);
  const std::string text(stream.Data().begin(), stream.Data().end());

  Report copy;
  // Loading starts at the current position, which saving has moved past the template.
  stream.SetPosition(0);
  copy.LoadFromStream(stream);
  auto* pages2 = dynamic_cast<PageControl*>(copy.FindObject(u"Pages"));
  ASSERT_NE(pages2, nullptr) << text;
  ASSERT_EQ(pages2->PageCount(), 2) << text;
  EXPECT_EQ(pages2->Pages().TabCaption(0), u"General");
  auto* combo2 = dynamic_cast<ComboBoxControl*>(copy.FindObject(u"Colors"));
  ASSERT_NE(combo2, nullptr);
  // The combo box is found by name from the report although it lies two levels below the dialog
  // page; its parent must be the first sheet again, not the page.
  EXPECT_EQ(combo2->Parent(), pages2->Page(0));
  // An index has a meaning only once the items are there, so index and text are both checked: item
  // 1 of Red and Green is Green.
  EXPECT_EQ(combo2->ItemIndex(), 1);
  EXPECT_EQ(combo2->Text(), u"Green");
  auto* memo2 = dynamic_cast<MemoControl*>(copy.FindObject(u"Notes"));
  ASSERT_NE(memo2, nullptr);
  // Taken from the toolkit memo, which shows that loading the lines also updates the control.
  EXPECT_EQ(memo2->Memo().Lines(), (std::vector<String>{u"first", u"second"}));
  EXPECT_EQ(memo2->ScrollBars(), ScrollStyle::ssVertical);
  auto* check2 = dynamic_cast<CheckBoxControl*>(copy.FindObject(u"Grayed"));
  ASSERT_NE(check2, nullptr);
  EXPECT_EQ(check2->State(), CheckBoxState::cbGrayed);
  auto* speed2 = dynamic_cast<SpeedButtonControl*>(copy.FindObject(u"Bold"));
  ASSERT_NE(speed2, nullptr);
  EXPECT_EQ(speed2->ButtonGroupIndex(), 3);
  EXPECT_TRUE(speed2->Down());
  EXPECT_TRUE(dynamic_cast<ButtonControl*>(copy.FindObject(u"Cancel"))->Cancel());
  auto* date2 = dynamic_cast<DateEditControl*>(copy.FindObject(u"When"));
  ASSERT_NE(date2, nullptr);
  EXPECT_EQ(date2->Date(), 45351);
  EXPECT_TRUE(date2->WeekNumbers());
}

TEST(DialogPageControlsTest, ScriptsReachTheControlsAndTheirMembers) {
  ControlsReport r;
  auto* edit = r.Add<EditControl>(u"Edit1");
  edit->SetText(u"Paris");
  auto* list = r.Add<ListBoxControl>(u"List1");
  list->Items().SetText(u"a\nb");
  list->SetItemIndex(1);
  auto* checks = r.Add<CheckListBoxControl>(u"Checks1");
  checks->Items().SetText(u"a\nb");
  checks->SetState(1, CheckBoxState::cbGrayed);
  auto* pages = r.Add<PageControl>(u"Pages1");
  pages->AddPage()->SetCaption(u"First");
  pages->AddPage()->SetCaption(u"Second");
  // Comes after the controls are added, unlike in the event tests, because the expressions below
  // address them by name.
  ASSERT_TRUE(r.Prepare()) << core::U8(r.report.Errors().Text());
  struct Case {
    const char16_t *Expression, *Expected;
  };
  // Results are compared as text, so numbers and strings share one table. A grayed state reads as
  // 2, the number of its enum value, and Pages counts from 0, so Pages[1] is Second; PageControl
  // leads from a sheet back to its owner.
  for (const Case& c : {Case{u"Edit1.Text", u"Paris"}, Case{u"List1.ItemIndex", u"1"},
                        Case{u"Checks1.State[1]", u"2"}, Case{u"Pages1.PageCount", u"2"},
                        Case{u"Pages1.Pages[1].Caption", u"Second"},
                        Case{u"Pages1.Pages[1].PageControl.Name", u"Pages1"}})
    EXPECT_EQ(core::VariantToText(r.report.Calc(c.Expression)), c.Expected)
        << core::U8(c.Expression) << " " << core::U8(r.report.Errors().Text());
}

}  // namespace
}  // namespace qv::report
