// The list box, combo box and check box objects: items from expressions and data, the
// saved selection of a template, drawing and the scroll bar, the list box's mouse and
// wheel, the combo box's drop-down, the text exports draw, the check box's values and
// marks, and changes in the preview that mark the page and survive a prepared-report file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/stream.h"
#include "platform/graphics/canvas_image.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "platform/ui/popup_list.h"
#include "reports/dialogs/combo_box_drop_down.h"
#include "reports/export/pdf/pdf_export.h"
#include "reports/model/bands/band.h"
#include "reports/model/data/report_datasets.h"
#include "reports/model/tree/object_registry.h"
#include "reports/model/views/memo_view.h"
#include "reports/objects/check_box_view.h"
#include "reports/objects/list_control_view.h"
#include "reports/script/library/sys_functions.h"
#include "tests/support/report_engine_fixture.h"
#include "tests/support/temp_dir.h"

namespace qv::report {
namespace {

namespace pg = platform::graphics;

// Builds small reports in memory, drives the list box, combo box and check box through GetData,
// Draw and the mouse methods, and reads back their state, pixels or saved text. The initializer
// registers the script library, the object classes and the combo box's drop-down during static
// initialization, and ListReport and CheckData refer to its flag in their constructors. Mouse
// tests on the list draw first, because clicks are aimed with the line positions and scroll bar
// geometry that drawing leaves behind. Tests on bound data share a one-row data set whose "flag"
// value is changed between calls of GetData.
const bool kListViewsLibrary = [] {
  script::library::RegisterScriptLibrary();
  RegisterListControlObjects();
  RegisterComboBoxDropDown();
  RegisterCheckBoxObject();
  return true;
}();

// A report whose script is ready for expressions.
struct ListReport {
  // Declared before page, so the report already exists when the constructor creates the page with
  // its address.
  Report report;
  ReportPage* page = nullptr;
  ListReport() {
    (void)kListViewsLibrary;
    page = new ReportPage(&report);
    page->SetName(u"Page1");
  }
  // Creates the view with the page as its parent and returns a plain pointer that the tests never
  // delete. The name is what FindObject looks for after a template is read again.
  template <typename T>
  T* Add(const char16_t* name, long double left, long double top, long double width,
         long double height) {
    auto* v = new T(page);
    v->SetName(name);
    v->SetBounds(left, top, width, height);
    return v;
  }
};

TEST(ListViewsTest, ItemsTakeTheValuesOfTheirExpressions) {
  struct Case {
    // Opening and closing delimiter in one string, parted by a comma: "<%,%>" stands for "<%" and
    // "%>".
    const char16_t* Delimiters;
    bool Allow;
    const char16_t* Item;
    const char16_t* Expected;
  };
  for (const Case& c : {Case{u"[,]", true, u"total [1+1] and [2*3]", u"total 2 and 6"},
                        Case{u"<%,%>", true, u"<%1+1%> and [1+1]", u"2 and [1+1]"},
                        Case{u"[,]", false, u"total [1+1]", u"total [1+1]"},
                        // A value holding the opening delimiter is not evaluated again.
                        Case{u"[,]", true, u"[ '[1+1]' ] then [2+2]", u"[1+1] then 4"}}) {
    // A new report for each case, with its script prepared before GetData has to evaluate
    // anything.
    ListReport r;
    ASSERT_TRUE(r.report.PrepareScript());
    auto* list = r.Add<ListBoxView>(u"List1", 0, 0, 100, 40);
    list->SetExpressionDelimiters(c.Delimiters);
    list->SetAllowExpressions(c.Allow);
    // The second item holds no delimiters, so it must pass through unchanged in all cases and the
    // count must stay at two.
    list->SetItems({c.Item, u"plain"});
    list->GetData();
    ASSERT_EQ(list->Items().size(), 2u) << core::U8(c.Item);
    EXPECT_EQ(list->Items()[0], c.Expected) << core::U8(c.Item);
    EXPECT_EQ(list->Items()[1], u"plain");
  }
  ComboBoxView combo(nullptr);
  for (int32_t count : {0, 1, 2, 9}) {
    // The setter raises counts below 2: 0 and 1 read back as 2, while 2 and 9 stay as given.
    combo.SetDropDownCount(count);
    EXPECT_EQ(combo.DropDownCount(), count < 2 ? 2 : count);
  }
}

TEST(ListViewsTest, ATemplateKeepsTheSelectionWrittenBeforeTheItems) {
  ListReport r;
  auto* list = r.Add<ListBoxView>(u"List1", 0, 0, 100, 60);
  list->SetItems({u"a", u"b", u"c"});
  list->SetItemIndex(2);
  auto* combo = r.Add<ComboBoxView>(u"Combo1", 0, 80, 100, 20);
  combo->SetItems({u"x", u"y"});
  combo->SetItemIndex(1);
  EXPECT_EQ(combo->Text(), u"y");
  combo->SetExpressionDelimiters(u"<,>");
  core::MemoryStream stream;
  r.report.SaveToStream(stream);
  const std::string text(stream.Data().begin(), stream.Data().end());
  // The index is written ahead of the items, so a reader meets ItemIndex 2 while its list is still
  // empty. It has to hold that value until the items arrive, or the selection would be lost.
  ASSERT_LT(text.find("ItemIndex"), text.find("Items.Text")) << text;

  Report copy;
  // Saving leaves the position behind the last byte written, so the stream is rewound before it is
  // read.
  stream.SetPosition(0);
  copy.LoadFromStream(stream);
  // The cast gives null both when no object has this name and when it is of another class, so the
  // null checks below cover both.
  auto* list2 = dynamic_cast<ListBoxView*>(copy.FindObject(u"List1"));
  auto* combo2 = dynamic_cast<ComboBoxView*>(copy.FindObject(u"Combo1"));
  ASSERT_NE(list2, nullptr) << text;
  ASSERT_NE(combo2, nullptr) << text;
  EXPECT_EQ(list2->Items(), (std::vector<String>{u"a", u"b", u"c"}));
  EXPECT_EQ(list2->ItemIndex(), 2);
  EXPECT_EQ(combo2->ItemIndex(), 1);
  EXPECT_EQ(combo2->Text(), u"y");
  EXPECT_EQ(combo2->ExpressionDelimiters(), u"<,>");
  // Every item ends with a line break, the last one included.
  EXPECT_EQ(list2->ItemsText(), u"a\r\nb\r\nc\r\n");
  // An index the items read do not have is none.
  list2->SetItemIndex(7);
  // With three items index 7 is out of range and is ignored: the selection stays at 2.
  EXPECT_EQ(list2->ItemIndex(), 2);
  ListBoxView empty(nullptr);
  // Outside of loading, an index set while there are no items is not kept, so 0 reads back as -1.
  empty.SetItemIndex(0);
  EXPECT_EQ(empty.ItemIndex(), -1);
}

TEST(ListViewsTest, TheScrollBarShowsOnlyWhenTheItemsDoNotFit) {
  ListReport r;
  auto* list = r.Add<ListBoxView>(u"List1", 0, 0, 120, 60);
  list->SetItems({u"one", u"two"});
  pg::ImageCanvas canvas(200, 200);
  // Drawing decides whether the scroll bar shows and fills the line positions, so both are read
  // only afterwards.
  list->Draw(canvas, 1, 1, 0, 0);
  EXPECT_FALSE(list->ScrollBar().Visible());
  const core::Rect full = list->GetTextRect({0, 0, 120, 60});
  EXPECT_EQ(full.Right, 120);  // the whole width for the text
  ASSERT_GE(list->LinePositions().size(), 3u);

  std::vector<String> many;
  for (int i = 0; i < 20; ++i) many.push_back(u"item " + core::IntToStr(i));
  list->SetItems(many);
  list->Draw(canvas, 1, 1, 0, 0);
  ASSERT_TRUE(list->ScrollBar().Visible());
  // The bar takes its width from the right of the text.
  EXPECT_LT(list->GetTextRect({0, 0, 120, 60}).Right, 120);
  const int32_t visible = list->ScrollBar().VisibleLineCount();
  EXPECT_GT(visible, 0);
  EXPECT_LT(visible, 20);
  list->SetTopLineIndex(100);
  // The top line is limited so that the last page stays full: if 4 of the 20 lines were visible,
  // 100 would become 16.
  EXPECT_EQ(list->TopLineIndex(), 20 - visible);
  list->SetTopLineIndex(-3);
  EXPECT_EQ(list->TopLineIndex(), 0);

  // Wheel events move the list one line every third event, down for a negative delta.
  InteractiveEventsParams p;
  // The wheel moves the list only for events sent by the preview; the default sender used further
  // down leaves it alone.
  p.EventSender = EventSenderKind::Preview;
  // Six events at one line for every third give 6 / 3 = 2 lines; the three upward events below
  // take one back.
  for (int i = 0; i < 6; ++i) list->MouseWheel({}, -120, {10, 10}, p);
  EXPECT_EQ(list->TopLineIndex(), 2);
  EXPECT_TRUE(p.Refresh);
  for (int i = 0; i < 3; ++i) list->MouseWheel({}, 120, {10, 10}, p);
  EXPECT_EQ(list->TopLineIndex(), 1);

  // The designer's wheel is not the list's.
  InteractiveEventsParams designer;
  // Three events would be enough for one line, so the unchanged index shows that they were ignored
  // and not merely counted.
  for (int i = 0; i < 3; ++i) list->MouseWheel({}, -120, {10, 10}, designer);
  EXPECT_EQ(list->TopLineIndex(), 1);
}

// The selected line is drawn highlighted; the lines after it in their own colour.
TEST(ListViewsTest, TheLinesAfterTheSelectedOneKeepTheirColour) {
  ListReport r;
  auto* list = r.Add<ListBoxView>(u"List1", 0, 0, 150, 70);
  list->SetItems({u"red", u"green", u"blue"});
  // The first line is the highlighted one, so two lines are drawn after it and can be checked.
  list->SetItemIndex(0);
  pg::ImageCanvas canvas(200, 100);
  canvas.Clear(0xFFFFFF);
  list->Draw(canvas, 1, 1, 0, 0);
  const std::vector<int32_t>& lines = list->LinePositions();
  ASSERT_GE(lines.size(), 4u);
  // Counts the dark pixels in the rows from top up to, but not including, bottom. Columns 2 to 99
  // leave out the left edge of the object.
  auto darkIn = [&](int32_t top, int32_t bottom) {
    int dark = 0;
    for (int32_t y = top; y < bottom; ++y)
      for (int32_t x = 2; x < 100; ++x) dark += (canvas.Pixel(x, y) & 0xFF) < 100;
    return dark;
  };
  // Entry i of the line positions is the top of shown line i and entry i + 1 its bottom, so this
  // band holds "green" and the next one "blue". A light text colour carried over from the
  // highlighted line would leave too few dark pixels.
  EXPECT_GT(darkIn(lines[1], lines[2]), 10);
  EXPECT_GT(darkIn(lines[2], lines[3]), 10);
}

TEST(ListViewsTest, ClicksSelectItemsAndTheThumbScrolls) {
  ListReport r;
  auto* list = r.Add<ListBoxView>(u"List1", 0, 0, 120, 60);
  std::vector<String> many;
  for (int i = 0; i < 20; ++i) many.push_back(u"item " + core::IntToStr(i));
  list->SetItems(many);
  pg::ImageCanvas canvas(200, 200);
  list->Draw(canvas, 1, 1, 0, 0);
  const std::vector<int32_t>& lines = list->LinePositions();
  ASSERT_GE(lines.size(), 3u);
  InteractiveEventsParams p;
  p.EventSender = EventSenderKind::Preview;
  // One pixel below the top of the second shown line. The list is not scrolled yet, so that line
  // is item 1.
  list->MouseDown(10, lines[1] + 1, MouseButton::Left, {}, p);
  EXPECT_EQ(list->ItemIndex(), 1);
  EXPECT_TRUE(p.Modified);
  list->MouseUp(10, lines[1] + 1, MouseButton::Left, {}, p);
  // Cleared by hand, so that a true value after the next click could only come from that click.
  p.Modified = false;
  list->MouseDown(10, lines[1] + 1, MouseButton::Left, {}, p);
  EXPECT_FALSE(p.Modified);  // the same item changes nothing
  list->MouseUp(10, lines[1] + 1, MouseButton::Left, {}, p);
  // Below every line nothing is selected.
  list->MouseDown(10, 59, MouseButton::Left, {}, p);
  list->MouseUp(10, 59, MouseButton::Left, {}, p);

  // Below the thumb a line down; dragging the thumb to the bottom reaches the last line.
  const VerticalScrollBar& bar = list->ScrollBar();
  // Five pixels inside the bar's left edge, so the presses that follow go to the bar and not to an
  // item.
  const int32_t x = bar.GetRect().Left + 5;
  list->MouseDown(x, static_cast<int32_t>(bar.ThumbBottom()) + 2, MouseButton::Left, {}, p);
  list->MouseUp(x, 0, MouseButton::Left, {}, p);
  EXPECT_EQ(list->TopLineIndex(), 1);
  // The top line has changed, so the list is drawn again before the middle of the thumb is
  // computed.
  list->Draw(canvas, 1, 1, 0, 0);
  const auto thumb = static_cast<int32_t>((bar.ThumbTop() + bar.ThumbBottom()) / 2);
  list->MouseDown(x, thumb, MouseButton::Left, {}, p);
  ShiftState held;
  // MouseMove takes the held button from the shift state; without Left in it the move would end
  // the drag, as the last move here does.
  held.Include(ShiftKey::Left);
  // 200 pixels is far more than the 60-pixel object is high, so the drag runs past the end and
  // must stop at the largest top line.
  list->MouseMove(x, thumb + 200, held, p);
  EXPECT_EQ(list->TopLineIndex(), bar.MaxTopLineIndex());
  list->MouseMove(x, thumb, {}, p);  // the button was let go: the drag ends
  EXPECT_FALSE(bar.MouseCaptured());
}

TEST(ListViewsTest, FillMemoGivesTheTextObjectOfTheShownLines) {
  ListReport r;
  auto* list = r.Add<ListBoxView>(u"List1", 10, 20, 120, 60);
  std::vector<String> many;
  for (int i = 0; i < 20; ++i) many.push_back(u"item " + core::IntToStr(i));
  list->SetItems(many);
  pg::ImageCanvas canvas(200, 200);
  list->Draw(canvas, 1, 1, 0, 0);
  // Set after drawing and not drawn again: FillMemo has to start from the current top line, which
  // is item 3.
  list->SetTopLineIndex(3);
  MemoView memo(nullptr);
  list->FillMemo(memo);
  EXPECT_TRUE(memo.GetText().starts_with(u"item 3\r\n"));
  EXPECT_EQ(memo.Left(), 10);
  EXPECT_FALSE(memo.WordWrap());
  EXPECT_EQ(memo.GapX(), 2);
  auto* combo = r.Add<ComboBoxView>(u"Combo1", 0, 0, 100, 20);
  combo->SetItems({u"x", u"y"});
  combo->SetItemIndex(1);
  // The same memo is filled again, so the combo box must replace the list's text. Only the
  // selected item is given, and a trailing line break is trimmed before comparing.
  combo->FillMemo(memo);
  EXPECT_EQ(core::TrimRight(memo.GetText()), u"y");
}

// The combo box's drop-down: a list below the object, a row chosen changes the text.
TEST(ListViewsTest, TheComboBoxsDropDownChangesItsText) {
  ListReport r;
  auto* combo = r.Add<ComboBoxView>(u"Combo1", 10, 0, 100, 20);
  combo->SetItems({u"red", u"green", u"blue"});
  combo->SetItemIndex(0);
  // Fewer rows than the three items, so the height of the drop-down is set by this count and not
  // by the number of items.
  combo->SetDropDownCount(2);
  pg::ImageCanvas canvas(200, 100);
  // Drawn before the click, because the expected row height is worked out from ContentHeight.
  combo->Draw(canvas, 1, 1, 0, 0);
  EXPECT_GT(combo->ContentHeight(), 5);
  // The editor is looked up by the class of the object; a null factory here means that no
  // drop-down is registered for combo boxes.
  const PreviewEditorFactory make = FindPreviewEditor(combo->GetClassInfo());
  ASSERT_NE(make, nullptr);
  // This pointer owns the editor; the cast below only gives access to its own type.
  std::unique_ptr<PreviewObjectEditor> made = make();
  auto* editor = dynamic_cast<ComboBoxDropDown*>(made.get());
  ASSERT_NE(editor, nullptr);
  platform::ui::Container host;
  host.SetBounds({0, 0, 300, 200});
  editor->SetHostWidget(&host, {0, 0});
  // Hands out the one editor for whatever component is asked about, which is enough with a single
  // object under test.
  struct EditorsOfOne : IComponentEditorsList {
    IComponentEditorsManager* Editor = nullptr;
    IComponentEditorsManager* EditorsFor(Component&) override { return Editor; }
  } list;
  list.Editor = editor;
  InteractiveEventsParams p;
  p.EventSender = EventSenderKind::Preview;
  p.EditorsList = &list;
  p.Scale = 2;
  EXPECT_TRUE(combo->MouseDown(25, 5, MouseButton::Left, {}, p));
  ASSERT_TRUE(editor->List().Visible());
  EXPECT_TRUE(combo->NeedReDraw);
  // Two rows (the drop-down count) of the text's height at twice the size, as wide as
  // the object there, below it.
  EXPECT_EQ(editor->Rows(), 2);
  // Each row adds 3 to the content height before scaling and is rounded up. With a content height
  // of 14 a row is (14 + 3) * 2 = 34, and the list of two rows is 2 * 34 + 3 = 71 high.
  EXPECT_EQ(editor->RowHeight(),
            static_cast<int32_t>(std::ceil(static_cast<double>(combo->ContentHeight() + 3) * 2)));
  EXPECT_EQ(editor->List().ScreenBounds().Width, 200);
  EXPECT_EQ(editor->List().ScreenBounds().Height, 2 * editor->RowHeight() + 3);
  // Reset so that the check after the choice proves that closing the list set it again.
  combo->NeedReDraw = false;
  // Row 2 is the third item and lies beyond the two visible rows: rows are counted over all items.
  editor->List().ChooseRow(2);
  EXPECT_FALSE(editor->List().Visible());
  EXPECT_EQ(combo->ItemIndex(), 2);
  EXPECT_EQ(combo->Text(), u"blue");
  EXPECT_TRUE(combo->NeedReDraw);  // closing asks for a redraw
  // With the editor attached the button is drawn at the right edge.
  pg::ImageCanvas drawn(200, 100);
  drawn.Clear(0xFFFFFF);
  combo->Draw(drawn, 1, 1, 0, 0);
  // The object reaches from 10 to 110, so x = 101 falls on the button, while (60, 2) is plain
  // background.
  EXPECT_NE(drawn.Pixel(101, 10), drawn.Pixel(60, 2));
  // The next plain mouse move redraws once.
  InteractiveEventsParams moved;
  moved.EventSender = EventSenderKind::Preview;
  combo->MouseMove(30, 3, {}, moved);
  EXPECT_TRUE(moved.Refresh);
  EXPECT_FALSE(combo->NeedReDraw);
}

// Customers whose "flag" field holds a value given by the test, and a memo of lines.
struct CheckData {
  enginetest::EngineReport r;
  UserDataSet* rows = nullptr;
  core::Variant flag;
  CheckData() {
    (void)kListViewsLibrary;
    rows = r.AddData(u"Rows", 1);
    platform::components::StringList fields;
    fields.SetText(u"flag\nnotes");
    rows->SetFields(fields);
    // Reads the flag member at each call, so a test changes the data by assigning to it. The
    // lambda holds this, so a CheckData must stay where it was constructed.
    rows->OnGetValue = [this](const String& name, core::Variant& value) {
      value = name == u"flag" ? flag : core::Variant(u"first\r\nsecond\r\nthird");
    };
    rows->OnIsBlobField = [](DataSet&, const String& field) { return field == u"notes"; };
    // Blob fields are read through a target object; anything but a string list is left untouched.
    rows->OnGetBlobValue = [](DataSet&, const String&, platform::components::Object* target) {
      if (auto* list = dynamic_cast<platform::components::StringList*>(target))
        list->SetText(u"first\r\nsecond\r\nthird");
    };
    r.report->DataSets().Add(rows);
  }
};

TEST(CheckBoxViewTest, DataExpressionsAndTheTemplateGiveTheState) {
  CheckData d;
  ASSERT_TRUE(d.r.report->PrepareScript());
  auto* box = new CheckBoxView(d.r.page);
  box->SetDataSet(d.rows);
  box->SetDataField(u"flag");
  struct Case {
    core::Variant Value;
    bool Checked;
  };
  for (const Case& c : {Case{core::Variant::Null(), false}, Case{core::Variant(1), true},
                        Case{core::Variant(u"True"), true}, Case{core::Variant(0), false}}) {
    d.flag = c.Value;
    // Starts from the opposite of the expected state, so GetData has to change it for the check to
    // pass.
    box->SetChecked(!c.Checked);
    box->GetData();
    EXPECT_EQ(box->Checked(), c.Checked) << core::U8(core::VariantToText(c.Value));
  }
  box->SetDataField(u"");
  box->SetExpression(u"1 > 2");
  // Checked beforehand, so the false that follows comes from evaluating 1 > 2.
  box->SetChecked(true);
  box->GetData();
  EXPECT_FALSE(box->Checked());
  box->SetExpression(u"");
  box->GetData();  // neither field nor expression: the template's state stays
  EXPECT_FALSE(box->Checked());

  // A list box bound to a memo field gets one item per line and the first selected.
  auto* list = new ListBoxView(d.r.page);
  list->SetDataSet(d.rows);
  list->SetDataField(u"notes");
  // The field is a blob, so its three lines arrive through OnGetBlobValue as three items.
  list->GetData();
  EXPECT_EQ(list->Items(), (std::vector<String>{u"first", u"second", u"third"}));
  EXPECT_EQ(list->ItemIndex(), 0);
  auto* combo = new ComboBoxView(d.r.page);
  combo->SetDataSet(d.rows);
  combo->SetDataField(u"flag");
  // A plain field gives the combo box a single item, which also becomes its text.
  d.flag = core::Variant(u"chosen");
  combo->GetData();
  EXPECT_EQ(combo->Items(), (std::vector<String>{u"chosen"}));
  EXPECT_EQ(combo->Text(), u"chosen");
}

// The dark pixels of a 40-pixel box drawn in black on white, without a frame.
std::vector<bool> CheckMarkPixels(CheckStyle checkStyle, UncheckStyle uncheckStyle, bool checked) {
  CheckBoxView box(nullptr);
  box.SetBounds(0, 0, 40, 40);
  box.SetCheckStyle(checkStyle);
  box.SetUncheckStyle(uncheckStyle);
  box.SetChecked(checked);
  // A width alone draws no frame: the unchecked empty style below must give no dark pixel at all.
  box.GetFrame().SetWidth(2);
  pg::ImageCanvas canvas(40, 40);
  canvas.Clear(0xFFFFFF);
  box.Draw(canvas, 1, 1, 0, 0);
  std::vector<bool> dark;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) dark.push_back((canvas.Pixel(x, y) & 0xFF) < 128);
  return dark;
}

TEST(CheckBoxViewTest, EachStyleDrawsItsMark) {
  // Pixels are stored row by row, so (10, 30) is entry 30 * 40 + 10 = 1210.
  auto at = [](const std::vector<bool>& d, int x, int y) { return d[size_t(y) * 40 + size_t(x)]; };
  const auto none = CheckMarkPixels(CheckStyle::csCross, UncheckStyle::usEmpty, false);
  EXPECT_EQ(std::count(none.begin(), none.end(), true), 0);  // background and frame only
  const auto cross = CheckMarkPixels(CheckStyle::csCross, UncheckStyle::usEmpty, true);
  const auto check = CheckMarkPixels(CheckStyle::csCheck, UncheckStyle::usEmpty, true);
  EXPECT_TRUE(at(cross, 20, 20));
  // This point lies on the diagonal from bottom left to top right (10 + 30 = 40), where the cross
  // passes and the check mark does not.
  EXPECT_TRUE(at(cross, 10, 30));
  EXPECT_FALSE(at(check, 10, 30));
  EXPECT_TRUE(at(check, 16, 30));
  EXPECT_NE(cross, check);
  const auto lines = CheckMarkPixels(CheckStyle::csLineCross, UncheckStyle::usEmpty, true);
  EXPECT_TRUE(at(lines, 1, 1));
  EXPECT_TRUE(at(lines, 38, 1));
  const auto plus = CheckMarkPixels(CheckStyle::csPlus, UncheckStyle::usEmpty, true);
  EXPECT_TRUE(at(plus, 20, 5));
  EXPECT_TRUE(at(plus, 5, 20));
  EXPECT_FALSE(at(plus, 1, 1));
  // The check style passed here differs from the mark expected, so an equal picture shows that an
  // unchecked box uses its uncheck style.
  EXPECT_EQ(CheckMarkPixels(CheckStyle::csCheck, UncheckStyle::usCross, false), cross);
  EXPECT_EQ(CheckMarkPixels(CheckStyle::csCheck, UncheckStyle::usLineCross, false), lines);
  const auto minus = CheckMarkPixels(CheckStyle::csCheck, UncheckStyle::usMinus, false);
  // A minus is only the horizontal bar of the plus.
  EXPECT_TRUE(at(minus, 5, 20));
  EXPECT_FALSE(at(minus, 20, 5));
}

// The check box's appearance stream of a PDF form field in the given state.
std::string CheckBoxAppearance(CheckStyle style) {
  Report report;
  ReportPage page(&report);
  CheckBoxView box(nullptr);
  box.SetName(u"CheckBox1");
  box.SetBounds(40, 40, 20, 20);
  box.SetCheckStyle(style);
  box.SetEditable({EditableRight::AllowInExport});
  PDFExport e;
  core::MemoryStream out;
  e.Stream = &out;
  // Left uncompressed so that the drawing operators can be found as plain text.
  e.Compressed = false;
  e.SetInteractiveForms(true);
  EXPECT_TRUE(e.Start());
  e.StartPage(&page, 0);
  e.ExportObject(&box);
  e.FinishPage(&page, 0);
  // The bytes are copied only after Finish has completed the document.
  e.Finish();
  const std::string pdf(out.Data().begin(), out.Data().end());
  // The "/Yes" appearance object.
  const size_t yes = pdf.find("/Yes ", pdf.find("/AP << /N << /Off"));
  // The search begins at the field's /AP entry. If that is absent, the inner find gives npos, the
  // outer one fails too, and the result is empty.
  if (yes == std::string::npos) return {};
  // Skips the five characters of "/Yes " and takes the digits up to the next blank: "/Yes 12 0 R"
  // gives "12".
  const std::string ref = pdf.substr(yes + 5, pdf.find(' ', yes + 5) - yes - 5);
  // The line break in front keeps "12 0 obj" from matching inside "112 0 obj".
  const size_t at = pdf.find("\n" + ref + " 0 obj");
  return at == std::string::npos ? std::string() : pdf.substr(at, pdf.find("endobj", at) - at);
}

TEST(CheckBoxViewTest, PdfFieldAppearancesShowTheStyle) {
  const std::string cross = CheckBoxAppearance(CheckStyle::csCross);
  const std::string check = CheckBoxAppearance(CheckStyle::csCheck);
  ASSERT_FALSE(cross.empty());
  ASSERT_FALSE(check.empty());
  auto strokes = [](const std::string& s) {
    size_t n = 0;
    // Counts only an S alone on its line, the operator that strokes a path in PDF.
    for (size_t at = s.find("\nS\n"); at != std::string::npos; at = s.find("\nS\n", at + 1)) ++n;
    return n;
  };
  // The cross is two strokes from corner to corner; the check's two meet at its foot.
  EXPECT_EQ(strokes(cross), 2u) << cross;
  EXPECT_NE(cross.find("3 12 m\n12 3 l\nS"), std::string::npos) << cross;
  // One stroke ends at (6, 3) and, as the next check shows, another starts there.
  EXPECT_NE(check.find("6 3 l\nS"), std::string::npos) << check;
  EXPECT_NE(check.find("6 3 m"), std::string::npos) << check;
}

TEST(ListViewsTest, ChangesInThePreviewMarkThePageAndSurviveTheFile) {
  CheckData d;
  auto* band = d.r.AddBand<MasterData>(u"MD", 0, 80);
  // The data set has one row, so the band prints once and the page holds one object of each name.
  band->SetDataSet(d.rows);
  auto* box = new CheckBoxView(band);
  box->SetName(u"Box");
  box->SetBounds(0, 0, 20, 20);
  auto* list = new ListBoxView(band);
  list->SetName(u"List");
  list->SetBounds(40, 0, 100, 70);
  list->SetItems({u"a", u"b", u"c"});
  list->SetAllowExpressions(false);
  ASSERT_TRUE(d.r.Prepare()) << core::U8(d.r.report->Errors().Text());
  PreviewPages& pages = d.r.Pages();
  pg::ImageCanvas canvas(800, 1100);
  // Drawn before any click, because the second click is aimed with the line positions of the list
  // on this page.
  pages.DrawPage(0, canvas, 1, 1, 0, 0, false);
  ReportPage* page = pages.GetPage(0);
  ASSERT_NE(page, nullptr);
  auto* shownList = dynamic_cast<ListBoxView*>(page->FindObject(u"List"));
  ASSERT_NE(shownList, nullptr);
  ASSERT_GE(shownList->LinePositions().size(), 3u);
  constexpr int32_t margin = 38;  // 10 mm at scale 1
  // A full click in the order a pointer produces it: move, press, release, all at the same point.
  auto down = [&](int32_t x, int32_t y) {
    PreviewIntEventParams event;
    event.MouseEventType = MouseIntEvent::meMouseMove;
    pages.ObjectOver(0, x, y, MouseButton::Left, {}, 1, 0, 0, event);
    event.MouseEventType = MouseIntEvent::meMouseDown;
    pages.ObjectOver(0, x, y, MouseButton::Left, {}, 1, 0, 0, event);
    event.MouseEventType = MouseIntEvent::meMouseUp;
    pages.ObjectOver(0, x, y, MouseButton::Left, {}, 1, 0, 0, event);
  };
  down(margin + 5, margin + 5);
  // The list starts at 40, so this is 20 inside it. The line position needs no margin added, since
  // it was recorded while drawing the whole page.
  down(margin + 60, shownList->LinePositions()[1] + 1);
  test::TempDir dir;
  const String file = dir.File(u"changed.zrp");
  pages.SaveToFile(file);

  // A second engine with nothing in common with the first, so the states checked below can only
  // come from the file.
  enginetest::EngineReport other;
  ASSERT_TRUE(other.Pages().LoadFromFile(file, true));
  ReportPage* reread = other.Pages().GetPage(0);
  ASSERT_NE(reread, nullptr);
  auto* box2 = dynamic_cast<CheckBoxView*>(reread->FindObject(u"Box"));
  auto* list2 = dynamic_cast<ListBoxView*>(reread->FindObject(u"List"));
  ASSERT_NE(box2, nullptr);
  ASSERT_NE(list2, nullptr);
  EXPECT_FALSE(box2->Checked());  // toggled from checked
  EXPECT_EQ(list2->ItemIndex(), 1);
}

}  // namespace
}  // namespace qv::report
