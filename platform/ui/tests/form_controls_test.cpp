// The controls of dialog pages on the offscreen platform: edit settings and change events,
// three-state check boxes, radio buttons of one parent, editable combo boxes, date and time
// pickers, tabs whose change can be refused, masks, glyph placement, speed-button groups,
// check lists, bevels and the lookup combo over a dataset.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include <memory>
#include <optional>
#include <vector>

#include "platform/data/dataset.h"
#include "platform/ui/application.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/controls.h"
#include "platform/ui/date_controls.h"
#include "platform/ui/db_lookup_combo.h"
#include "platform/ui/glyph_buttons.h"
#include "platform/ui/group_controls.h"
#include "platform/ui/input_controls.h"
#include "platform/ui/input_events.h"
#include "platform/ui/list_box.h"
#include "platform/ui/mask_edit.h"
#include "platform/ui/page_control.h"
#include "platform/ui/qt_bridge.h"

namespace qv::platform::ui {
namespace {

TEST(FormEdits, CaseLengthAndPasswordApplyToTypedAndSetText) {
  Edit edit;
  int changes = 0;
  edit.OnChange = [&] { ++changes; };
  edit.SetCharCase(EditCharCase::UpperCase);
  edit.SetMaxLength(5);
  edit.SetText(u"abc");
  EXPECT_EQ(edit.Text(), u"ABC");
  EXPECT_EQ(changes, 1);  // the program's change is a change too
  for (char16_t c : String(u"defg")) SendKey(edit, 0, c);
  EXPECT_EQ(edit.Text(), u"ABCDE");  // typed in upper case, cut at five
  edit.SetCharCase(EditCharCase::LowerCase);
  EXPECT_EQ(edit.Text(), u"abcde");
  edit.SetPasswordChar(u'*');
  EXPECT_EQ(edit.PasswordChar(), u'*');
  EXPECT_EQ(edit.Text(), u"abcde");  // the text is kept behind the dots

  Memo memo;
  memo.SetLines({u"one", u"Two"});
  EXPECT_EQ(memo.Lines(), (std::vector<String>{u"one", u"Two"}));
  memo.SetCharCase(EditCharCase::UpperCase);
  memo.SetMaxLength(6);
  EXPECT_EQ(memo.Lines(), (std::vector<String>{u"ONE", u"TW"}));
  memo.SetScrollBars(ScrollBars::Vertical);
  memo.SetWordWrap(false);
  EXPECT_EQ(memo.GetScrollBars(), ScrollBars::Vertical);
  EXPECT_FALSE(memo.WordWrap());
}

TEST(FormChecks, GrayedCyclesAndRadioButtonsStayWithinTheirParent) {
  CheckBox box(u"Box");
  box.SetAllowGrayed(true);
  std::vector<std::optional<bool>> seen;
  box.OnClick = [&] { seen.push_back(box.State()); };
  box.SetState(false);
  for (int i = 0; i < 3; ++i) box.Click();
  EXPECT_EQ(seen, (std::vector<std::optional<bool>>{std::nullopt, true, false}));
  box.SetCaptionSide(TextAlign::Left);
  EXPECT_EQ(box.CaptionSide(), TextAlign::Left);

  Container first, second;
  RadioButton a(u"A"), b(u"B"), c(u"C");
  a.SetParentWidget(&first);
  b.SetParentWidget(&first);
  c.SetParentWidget(&second);
  int clicks = 0;
  b.OnClick = [&] { ++clicks; };
  a.SetChecked(true);
  c.SetChecked(true);
  b.Click();
  EXPECT_FALSE(a.Checked());
  EXPECT_TRUE(b.Checked());
  EXPECT_TRUE(c.Checked());  // another parent, another group
  EXPECT_EQ(clicks, 1);
  b.SetChecked(false);
  EXPECT_FALSE(b.Checked());
}

TEST(FormCombos, EditableStylesKeepTypedText) {
  ComboBox box;
  for (const char16_t* item : {u"Red", u"Green"}) box.AddItem(item);
  int changes = 0;
  box.OnChange = [&] { ++changes; };
  box.SetStyle(ComboStyle::DropDown);
  box.SetText(u"Green");
  EXPECT_EQ(box.ItemIndex(), 1);
  box.SetCharCase(EditCharCase::UpperCase);
  box.UserSetText(u"blue");
  EXPECT_EQ(box.Text(), u"BLUE");
  EXPECT_EQ(changes, 1);
  box.SetStyle(ComboStyle::DropDownList);
  box.UserSetText(u"Red");
  EXPECT_EQ(box.ItemIndex(), 0);
  EXPECT_EQ(changes, 2);
}

TEST(FormDates, KindFormatAndTime) {
  DateEdit edit;
  edit.SetDate(45351);  // 2024-02-29
  edit.SetTime(0.75);
  edit.SetKind(DateTimeKind::Time);
  EXPECT_DOUBLE_EQ(edit.Date(), 45351);
  EXPECT_DOUBLE_EQ(edit.Time(), 0.75);
  EXPECT_NE(edit.Text().find(u"18"), String::npos);
  edit.SetKind(DateTimeKind::Date);
  edit.SetDateFormat(DateFormat::Short);
  EXPECT_NE(edit.Text().find(u"2024"), String::npos);
  edit.SetWeekNumbers(true);
  EXPECT_TRUE(edit.WeekNumbers());
}

TEST(FormDates, TheTimeBoxFollowsTheLocalesShortTime) {
  const struct {
    const char16_t* pattern;
    const char16_t* format;
  } cases[] = {
      {u"h:mm a", u"h:mm AP"},    {u"HH:mm", u"HH:mm"},    {u"H.mm", u"HH.mm"},
      {u"a h:mm", u"AP h:mm"},    {u"HH:mm:ss", u"HH:mm"}, {u"H 'h' mm", u"HH 'h' mm"},
      {u"h:mm:ss a", u"h:mm AP"}, {u"h:mm", u"h:mm AP"},   {u"", u"HH:mm"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TimeEditDisplayFormat(c.pattern), c.format) << core::U8(c.pattern);
}

// The time box as users type into it: a click on the hour then a digit, the whole text
// replaced by a time in any usual form, Up and Down on a field; read while the focus is
// still in the box, as OK does, and taken on leaving it.
TEST(FormDates, DigitsTypedIntoTheTimeBoxAreTaken) {
  TimeEdit box;
  auto* combo = qobject_cast<QComboBox*>(NativeWidget(box));
  ASSERT_TRUE(combo);
  QLineEdit* edit = combo->lineEdit();
  ASSERT_TRUE(edit);
  box.SetBounds({0, 0, 140, 28});
  box.Show();
  int changes = 0;
  box.OnChange = [&] { ++changes; };
  edit->setFocus();
  const auto clickOnHour = [&] {
    // The first character's middle: the hour, in every short time form but a period first.
    QTest::mouseClick(edit, Qt::LeftButton, {},
                      QPoint(edit->contentsMargins().left() + 4, edit->height() / 2));
  };
  box.SetMinutes(6 * 60);
  edit->setCursorPosition(0);
  clickOnHour();
  ASSERT_TRUE(edit->hasSelectedText()) << edit->text().toStdString();
  QTest::keyClicks(edit, QStringLiteral("9"));
  EXPECT_EQ(box.Minutes(), 9 * 60) << edit->text().toStdString();
  EXPECT_EQ(changes, 0);  // not taken yet: only read
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(box.Minutes(), 9 * 60);
  for (const auto& [typed, minutes] :
       {std::pair{"9", 9 * 60}, std::pair{"930", 9 * 60 + 30}, std::pair{"14:35", 14 * 60 + 35},
        std::pair{"2:15 pm", 14 * 60 + 15}, std::pair{"7p", 19 * 60}}) {
    box.SetMinutes(6 * 60);
    edit->selectAll();
    QTest::keyClicks(edit, QString::fromLatin1(typed));
    EXPECT_EQ(box.Minutes(), minutes) << typed;
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(box.Minutes(), minutes) << typed << " taken";
  }
  // Text that is no time gives the box its time back.
  box.SetMinutes(6 * 60);
  edit->selectAll();
  QTest::keyClicks(edit, QStringLiteral("soon"));
  EXPECT_EQ(box.Minutes(), 6 * 60);
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(box.Minutes(), 6 * 60);
  EXPECT_NE(edit->text(), QStringLiteral("soon"));
  // Up steps the hour at the caret; a half hour picked from the list is taken.
  edit->setCursorPosition(0);
  QTest::keyClick(combo, Qt::Key_Up);
  EXPECT_EQ(box.Minutes(), 7 * 60);
  combo->setCurrentIndex(17);
  EXPECT_EQ(box.Minutes(), 8 * 60 + 30);
  // Read-only: nothing typed is taken.
  box.SetReadOnly(true);
  edit->selectAll();
  QTest::keyClicks(edit, QStringLiteral("1"));
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(box.Minutes(), 8 * 60 + 30);
}

// What is typed into a spin box or a date box is its value at once: read while the focus is
// still in the box (as a dialog's OK does, whose button takes no focus), and taken by a
// button pressed then; Ctrl+A in a date box lets a whole date be typed over its sections.
TEST(FormDates, TypedValuesAreReadWithoutLeavingTheBox) {
  Form form;
  SpinEdit spin;
  DateEdit date, time;
  time.SetKind(DateTimeKind::Time);
  Button ok(u"OK");
  PlaceControl(spin, form, 8, 8, 80);
  PlaceControl(date, form, 8, 40, 160);
  PlaceControl(time, form, 8, 72, 160);
  PlaceControl(ok, form, 8, 104, 80, 26);
  form.SetSize(300, 160);
  form.Show();
  spin.SetRange(1, 999);
  auto* spinBox = qobject_cast<QSpinBox*>(NativeWidget(spin));
  auto* dateBox = qobject_cast<QDateTimeEdit*>(NativeWidget(date));
  auto* timeBox = qobject_cast<QDateTimeEdit*>(NativeWidget(time));
  ASSERT_TRUE(spinBox && dateBox && timeBox);
  const double jan1 = 46388;  // 2027-01-01
  const QString feb2 = QDate(2027, 2, 2).toString(dateBox->displayFormat());
  QString feb2Short = feb2;
  feb2Short.replace(QStringLiteral("2027"), QStringLiteral("27"));
  const struct {
    const char* what;
    QWidget* box;
    QString typed;
    std::function<double()> read;
    double before, after;  // after == before: not a value, the box keeps its own
  } cases[] = {
      {"count", spinBox, QStringLiteral("6"), [&] { return double(spin.Value()); }, 10, 6},
      {"count out of range", spinBox, QStringLiteral("0"), [&] { return double(spin.Value()); }, 10,
       10},
      {"date as shown", dateBox, feb2, [&] { return date.Date(); }, jan1, jan1 + 32},
      {"date, short year", dateBox, feb2Short, [&] { return date.Date(); }, jan1, jan1 + 32},
      {"no date", dateBox, QStringLiteral("soon"), [&] { return date.Date(); }, jan1, jan1},
      {"time", timeBox, QStringLiteral("9:30"), [&] { return time.Time(); }, 0.25, 9.5 / 24},
      {"time, day period", timeBox, QStringLiteral("2:15 pm"), [&] { return time.Time(); }, 0.25,
       14.25 / 24},
  };
  int changes = 0;
  spin.OnChange = date.OnChange = time.OnChange = [&] { ++changes; };
  double atOK = -1;
  for (const auto& c : cases) {
    spin.SetValue(10);
    date.SetDate(jan1);
    time.SetTime(0.25);
    changes = 0;
    atOK = -1;
    ok.OnClick = [&] { atOK = c.read(); };
    c.box->setFocus();
    const auto focusInBox = [&] {
      QWidget* focus = NativeWidget(form)->focusWidget();
      return focus == c.box || c.box->isAncestorOf(focus);
    };
    ASSERT_TRUE(focusInBox()) << c.what;
    QTest::keyClick(c.box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(c.box, c.typed);
    EXPECT_NEAR(c.read(), c.after, 1e-9) << c.what;
    EXPECT_EQ(changes, 0) << c.what;  // read, not yet taken
    // OK, clicked: the focus stays in the box, and the typed value is taken first.
    QTest::mouseClick(NativeWidget(ok), Qt::LeftButton);
    EXPECT_TRUE(focusInBox()) << c.what;
    EXPECT_NEAR(atOK, c.after, 1e-9) << c.what;
    EXPECT_EQ(changes, c.after != c.before ? 1 : 0) << c.what;
    EXPECT_NEAR(c.read(), c.after, 1e-9) << c.what << " taken";
  }
  // Return takes a date typed over the whole text, and the box shows it in its own form.
  ok.OnClick = nullptr;
  date.SetDate(jan1);
  dateBox->setFocus();
  QTest::keyClick(dateBox, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(dateBox, feb2Short);
  QTest::keyClick(dateBox, Qt::Key_Return);
  EXPECT_DOUBLE_EQ(date.Date(), jan1 + 32);
  EXPECT_EQ(dateBox->text(), feb2);
  // Leaving the box takes it too.
  QTest::keyClick(dateBox, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(dateBox, feb2Short);
  QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(dateBox, &leave);
  changes = 0;
  EXPECT_DOUBLE_EQ(date.Date(), jan1 + 32);
  EXPECT_EQ(dateBox->text(), feb2);
  date.SetDate(jan1);
  QTest::keyClick(dateBox, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(dateBox, feb2);
  QApplication::sendEvent(dateBox, &leave);
  EXPECT_DOUBLE_EQ(date.Date(), jan1 + 32);
  EXPECT_EQ(changes, 1);
  // Escape gives the box its date back.
  QTest::keyClick(dateBox, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(dateBox, QStringLiteral("3/3"));
  QTest::keyClick(dateBox, Qt::Key_Escape);
  EXPECT_DOUBLE_EQ(date.Date(), jan1 + 32);
  EXPECT_EQ(dateBox->text(), feb2);
}

// A click into a date box selects the field under it, so that digits typed there replace
// the field (the box alone put the caret among its digits: "15" typed into the day gave 5,
// and a year typed over the year did nothing).
TEST(FormDates, DigitsTypedIntoAClickedFieldReplaceIt) {
  Form form;
  DateEdit date;
  PlaceControl(date, form, 8, 8, 200);
  form.SetSize(300, 100);
  form.Show();
  auto* box = qobject_cast<QDateTimeEdit*>(NativeWidget(date));
  ASSERT_TRUE(box);
  box->setDisplayFormat(QStringLiteral("M/d/yyyy"));
  QLineEdit* edit = box->findChild<QLineEdit*>();
  ASSERT_TRUE(edit);
  const double jan1 = 46388;  // 2027-01-01, shown 1/1/2027
  const struct {
    const char* field;
    int at;  // a character of the field in "1/1/2027"
    QString typed;
    double after;
  } cases[] = {
      {"month", 0, QStringLiteral("3"), jan1 + 59},
      {"day", 2, QStringLiteral("15"), jan1 + 14},
      {"year", 5, QStringLiteral("2030"), jan1 + 3 * 365 + 1},
  };
  box->setFocus();
  for (const auto& c : cases) {
    date.SetDate(jan1);
    ASSERT_EQ(edit->text(), QStringLiteral("1/1/2027"));
    edit->setCursorPosition(c.at);
    const QPoint left = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
    edit->setCursorPosition(c.at + 1);
    const QPoint right = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint((left.x() + right.x()) / 2, left.y()));
    QTest::keyClicks(box, c.typed);
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(date.Date(), c.after) << c.field << " " << edit->text().toStdString();
  }
}

TEST(FormDates, TheDateBoxFollowsTheLocalesShortDate) {
  const struct {
    const char16_t* pattern;
    const char16_t* format;
  } cases[] = {{u"M/d/yy", u"M/d/yyyy"},
               {u"dd.MM.yy", u"dd.MM.yyyy"},
               {u"y-MM-dd", u"yyyy-MM-dd"},
               {u"d. M. y", u"d. M. yyyy"},
               {u"EEE d/M/y", u"ddd d/M/yyyy"},
               {u"d 'de' MMMM", u"d 'de' MMMM"},
               {u"", u"dd.MM.yyyy"}};
  for (const auto& c : cases)
    EXPECT_EQ(DateEditDisplayFormat(c.pattern), c.format) << core::U8(c.pattern);
}

TEST(FormDates, TypedTimesAreReadAsUsersWriteThem) {
  const struct {
    const char16_t* text;
    int minutes;  // -1: not a time
  } cases[] = {
      {u"9", 540},    {u"09", 540},       {u"930", 570},        {u"0930", 570},
      {u"9:30", 570}, {u"9.30", 570},     {u"21:15", 1275},     {u"9h30", 570},
      {u"9p", 1260},  {u"9:30 pm", 1290}, {u"9:30 P.M.", 1290}, {u"12\u202Fam", 0},
      {u"12pm", 720}, {u"0:00", 0},       {u"23:59:30", 1439},  {u"nachm.", -1},
      {u"24:00", -1}, {u"9:60", -1},      {u"13pm", -1},        {u"12345", -1},
      {u"", -1},      {u"am", -1},        {u"9 x", -1},
  };
  for (const auto& c : cases) {
    int minutes = -1;
    const bool read = ReadTypedTime(c.text, minutes);
    EXPECT_EQ(read, c.minutes >= 0) << core::U8(c.text);
    if (read) EXPECT_EQ(minutes, c.minutes) << core::U8(c.text);
  }
  int minutes = 0;
  EXPECT_TRUE(ReadTypedTime(u"3 nachm.", minutes, u"vorm.", u"nachm."));
  EXPECT_EQ(minutes, 15 * 60);
}

TEST(FormTabs, ARefusedChangeKeepsThePage) {
  PageControl pages;
  pages.SetShowTabs(true);
  pages.SetBounds({0, 0, 300, 200});
  Container a, b, c;
  pages.AddPage(a, u"First");
  pages.AddPage(b, u"Second");
  pages.AddPage(c, u"Third");
  EXPECT_EQ(pages.Page(1), &b);
  EXPECT_GT(pages.PageArea().Top, 0);  // below the tabs
  bool allow = false;
  int changes = 0;
  pages.OnChanging = [&](bool& ok) { ok = allow; };
  pages.OnChange = [&] { ++changes; };
  EXPECT_FALSE(pages.ClickTab(1));
  EXPECT_EQ(pages.ActivePageIndex(), 0);
  allow = true;
  EXPECT_TRUE(pages.ClickTab(2));
  EXPECT_EQ(pages.ActivePageIndex(), 2);
  EXPECT_EQ(changes, 1);
  pages.SetTabVisible(1, false);
  EXPECT_EQ(pages.TabIndex(), 1);  // the second visible tab
  EXPECT_EQ(pages.TabIndexOf(1), -1);
  pages.SetActivePageIndex(0);
  EXPECT_EQ(changes, 1);  // the program's change raises nothing
  pages.MovePage(a, 2);
  EXPECT_EQ(pages.IndexOf(a), 2);
  EXPECT_EQ(pages.TabCaption(2), u"First");
  EXPECT_TRUE(pages.IsActivePage(a));
  pages.SetShowTabs(false);
  EXPECT_EQ(pages.PageArea().Top, 0);
}

TEST(FormMasks, ConvertAndKeepOrDropTheLiterals) {
  struct Case {
    const char16_t* EditMask;
    const char16_t* Toolkit;
    bool SaveLiterals;
    char16_t Blank;
  };
  for (const Case& c :
       {Case{u"000-00", u"999-99", true, u'_'}, Case{u"!99/99/0000;1;_", u"00/00/9999", true, u'_'},
        Case{u">LL<ll;0;*", u">AA<aa", false, u'*'}, Case{u"\\A0<>c", u"\\A9!x", true, u'_'}}) {
    const MaskEdit::ToolkitMask m = MaskEdit::ConvertMask(c.EditMask);
    EXPECT_EQ(m.Mask, c.Toolkit) << core::U8(c.EditMask);
    EXPECT_EQ(m.SaveLiterals, c.SaveLiterals) << core::U8(c.EditMask);
    EXPECT_EQ(m.Blank, c.Blank) << core::U8(c.EditMask);
  }
  MaskEdit edit;
  edit.SetEditMask(u"000-00;0;_");
  for (char16_t ch : String(u"12345")) SendKey(edit, 0, ch);
  EXPECT_EQ(edit.Text(), u"12345");
  edit.SetEditMask(u"000-00;1;_");
  edit.SetText(u"98765");
  EXPECT_EQ(edit.Text(), u"987-65");
}

TEST(FormButtons, GlyphPlacementKindsAndSpeedGroups) {
  GlyphButton button;
  button.SetBounds({0, 0, 100, 40});
  button.SetGlyph(imaging::Bitmap(32, 16, imaging::MakeArgb(200, 0, 0)));
  button.SetNumGlyphs(2);
  button.SetCaption(u"Go");
  button.SetMargin(5);
  EXPECT_EQ(button.GlyphRect(), (Rect{5, 12, 16, 16}));
  EXPECT_GE(button.CaptionRect().Left, 5 + 16 + 4);
  button.SetLayout(ButtonLayout::GlyphRight);
  EXPECT_EQ(button.GlyphRect().Left, 100 - 5 - 16);
  button.SetLayout(ButtonLayout::GlyphTop);
  EXPECT_EQ(button.GlyphRect().Top, 5);
  EXPECT_GT(button.CaptionRect().Top, 5 + 16);
  button.SetKind(BitBtnKind::Cancel);
  EXPECT_EQ(button.Caption(), u"Cancel");
  EXPECT_EQ(GlyphButton::KindModalResult(BitBtnKind::Cancel), ModalResult::Cancel);

  Container strip;
  SpeedButton a, b, loose;
  for (SpeedButton* s : {&a, &b, &loose}) s->SetParentWidget(&strip);
  a.SetGroupIndex(1);
  b.SetGroupIndex(1);
  a.Click();
  EXPECT_TRUE(a.Down());
  b.Click();
  EXPECT_TRUE(b.Down());
  EXPECT_FALSE(a.Down());
  b.Click();
  EXPECT_TRUE(b.Down());  // one of the group stays down
  b.SetAllowAllUp(true);
  b.Click();
  EXPECT_FALSE(b.Down());
  loose.Click();
  EXPECT_FALSE(loose.Down());  // without a group it springs back
  EXPECT_FALSE(loose.IsWindowed());
}

TEST(FormLists, CheckStatesAndItemHeight) {
  CheckListBox list;
  list.SetItems({u"a", u"b"});
  list.SetAllowGrayed(true);
  std::vector<std::optional<bool>> seen;
  list.OnClickCheck = [&](int i) { seen.push_back(list.State(i)); };
  for (int i = 0; i < 3; ++i) list.ClickCheck(1);
  EXPECT_EQ(seen, (std::vector<std::optional<bool>>{std::nullopt, true, false}));
  list.SetChecked(0, true);
  EXPECT_TRUE(list.Checked(0));
  EXPECT_FALSE(list.Checked(5));
  EXPECT_EQ(seen.size(), 3u);  // the program's changes raise nothing
  EXPECT_GT(list.ItemHeight(), 4);
}

TEST(FormFrames, BevelsAndPanelsDrawTheirEdges) {
  Bevel bevel;
  bevel.SetBounds({0, 0, 20, 20});
  const Snapshot lowered = bevel.Grab();
  bevel.SetStyle(BevelStyle::Raised);
  const Snapshot raised = bevel.Grab();
  ASSERT_EQ(lowered.Width, 20);
  EXPECT_NE(lowered.Pixel(0, 0), raised.Pixel(0, 0));
  EXPECT_EQ(lowered.Pixel(0, 0), raised.Pixel(19, 19)) << lowered.Width << " " << raised.Height;

  Panel panel;
  panel.SetBounds({0, 0, 60, 30});
  panel.SetBevelOuter(PanelBevel::None);
  const Snapshot plain = panel.Grab();
  panel.SetBevelOuter(PanelBevel::Lowered);
  panel.SetBevelWidth(2);
  const Snapshot edged = panel.Grab();
  EXPECT_NE(plain.Pixel(1, 1), edged.Pixel(1, 1));
  EXPECT_TRUE(panel.AcceptsControls());
  GroupBox group(u"Options");
  EXPECT_EQ(group.CaptionText(), u"Options");
}

// Three customers in memory.
class CustomerRows : public data::DataSet {
 protected:
  void InternalOpen(std::vector<Record>& records) override {
    GetFieldDefs().Clear();
    GetFieldDefs().Add(u"id", data::FieldType::ftInteger);
    GetFieldDefs().Add(u"name", data::FieldType::ftString, 20);
    const std::pair<int, const char16_t*> rows[] = {{7, u"Miller"}, {9, u"Baker"}, {12, u"Mason"}};
    for (const auto& [id, name] : rows)
      records.push_back({NextRecordId(), {core::Variant(id), core::Variant(String(name))}});
  }
};

TEST(FormLookup, ListsTheDatasetAndSearchesIncrementally) {
  CustomerRows rows;
  data::DataSource source;
  source.SetDataSet(&rows);
  DBLookupCombo combo;
  combo.SetKeyField(u"id");
  combo.SetListField(u"name");
  combo.SetListSource(&source);
  EXPECT_EQ(combo.Count(), 0);  // closed
  rows.Open();
  ASSERT_EQ(combo.Count(), 3);
  EXPECT_EQ(rows.RecNo(), 1);  // reading the list keeps the record
  combo.SetKeyValue(core::Variant(12));
  EXPECT_EQ(combo.Text(), u"Mason");
  int changes = 0;
  combo.OnChange = [&] { ++changes; };
  combo.IncrementalSearch(u"b");
  EXPECT_EQ(combo.Text(), u"Baker");
  combo.IncrementalSearch(u"x");  // "bx" matches nothing: the choice stays
  EXPECT_EQ(combo.KeyValue().AsInteger(), 9);
  EXPECT_EQ(changes, 1);
  combo.SetKeyValue(core::Variant(99));
  EXPECT_EQ(combo.ItemIndex(), -1);
  EXPECT_EQ(combo.Text(), u"");
  rows.Close();
  EXPECT_EQ(combo.Count(), 0);
}

}  // namespace
}  // namespace qv::platform::ui
