// A worksheet's hyperlinks: the kind from the value, display texts, finding by cell, the
// look on the cells, undo, the records, and following a link.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include <unistd.h>

#include "core/stream.h"
#include "platform/ui/services/message_dialog.h"
#include "platform/ui/services/shell_open.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/default_cell_style.h"
#include "spreadsheet/model/defined_names.h"
#include "spreadsheet/model/history.h"
#include "spreadsheet/model/hyperlinks.h"
#include "spreadsheet/model/selection.h"
#include "spreadsheet/model/table_items.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/model/workbook_options.h"
#include "spreadsheet/styles/cell_style.h"
#include "spreadsheet/values/native_stream.h"
#include "spreadsheet/values/spreadsheet_errors.h"
#include "spreadsheet/values/value_utils.h"
#include "tests/support/message_dialogs.h"

namespace qv::sheet {
namespace {

using Kind = SpreadSheetHyperlinkValueType;

// Tests the underline bit in the font's style set. The tests take it as the sign that a
// hyperlink's look is on a cell or a column.
bool Underlined(SpreadSheetCellStyle& style) {
  return (style.Font().Style() & static_cast<FontStyles>(FontStyle::fsUnderline)) != 0;
}

// Records what the desktop would have been asked to open.
class OpenerLog {
 public:
  // SetShellOpener returns the opener it replaces, which is kept for the destructor. The lambda
  // holds this object's address, so the object has to stay in place while it is installed;
  // returning true reports a successful opening.
  OpenerLog() {
    previous_ = platform::ui::SetShellOpener([this](const String& target) {
      opened.push_back(target);
      return true;
    });
  }
  // Puts the earlier opener back, since the lambda would otherwise be called with a pointer to a
  // destroyed object.
  ~OpenerLog() { platform::ui::SetShellOpener(previous_); }
  // Targets in the order they were opened. A size that does not grow shows that a link was
  // refused, declined or handled elsewhere.
  std::vector<String> opened;

 private:
  platform::ui::ShellOpener previous_;
};

class HyperlinksTest : public ::testing::Test {
 public:
  // The first sheet is made active explicitly, so every test starts from it and a jump to Data can
  // be seen. History has to be on for the undo test.
  void SetUp() override {
    book = std::make_unique<CustomSpreadSheet>();
    sheet = book->ActiveSheetAsTable();
    other = static_cast<SpreadSheetTableView*>(book->AddSheet(u"Data"));
    book->SetActiveSheet(sheet);
    book->OptionsBehavior().SetHistory(true);
  }
  SpreadSheetHyperlinks& Links() { return sheet->Hyperlinks(); }
  // Area, kind, value, display text and screen tip of every hyperlink in order.
  std::vector<String> Dump() {
    std::vector<String> out;
    // Walking First and Next makes the order of the list part of the comparison. The kind is
    // written as one digit, which works while its ordinal stays below 10.
    for (SpreadSheetHyperlink* p = Links().First(); p; p = p->Next())
      out.push_back(AreaToReferenceTextNoSheet(p->GetArea()) + u" " +
                    String(1, static_cast<char16_t>(u'0' + static_cast<int>(p->ValueType()))) +
                    u" " + p->Value() + u" " + p->DisplayText() + u" " + p->ScreenTip());
    return out;
  }
  // Returns the raw bytes, so two saves can be compared exactly and a test can damage or cut a
  // record before loading it.
  std::vector<uint8_t> Saved() {
    core::MemoryStream stream;
    Writer writer(stream);
    Links().SaveToStream(writer);
    return stream.Data();
  }
  // Loading replaces the list: the column test loads one record over two existing links and then
  // counts one. Exceptions from LoadFromStream pass through to the caller, which the format checks
  // rely on.
  void Load(const std::vector<uint8_t>& bytes) {
    core::MemoryStream stream(bytes);
    Reader reader(stream);
    Links().LoadFromStream(reader);
  }
  // Owns both sheets; the two pointers below are borrowed from it.
  std::unique_ptr<CustomSpreadSheet> book;
  SpreadSheetTableView* sheet = nullptr;
  // The first test deletes this sheet as its last step and does not use the pointer after that.
  SpreadSheetTableView* other = nullptr;
};

TEST_F(HyperlinksTest, TheKindFollowsTheValue) {
  // The name has to exist before "=Totals" is set, or the reference would have no name to resolve
  // to.
  book->DefinedNames().Add(u"Totals", u"=Data!$C$3");
  struct Case {
    const char16_t* value;
    Kind kind;
    const char16_t* shown;  // Value() afterwards
  };
  // A leading "=" makes a reference even when the rest cannot be parsed. "mailto:" in any letter
  // case, even after other words, makes an e-mail link. A bare address without it counts as a file
  // or web page. The stored value is tidied: outer spaces, redundant brackets and an empty subject
  // go, and the prefix and "subject" become lower case while the address keeps its case.
  const Case cases[] = {
      {u"=Data!A1:B2", Kind::hvtReference, u"=Data!A1:B2"},
      {u"=(C4)", Kind::hvtReference, u"=C4"},
      {u"=Totals", Kind::hvtReference, u"=Totals"},
      {u"  MAILTO:Ann@Example.com?SuBjEcT=Quarterly report ", Kind::hvtEMail,
       u"mailto:Ann@Example.com?subject=Quarterly report"},
      {u"write to mailto:bob@example.com", Kind::hvtEMail, u"mailto:bob@example.com"},
      {u"mailto:ann@example.com?subject= ", Kind::hvtEMail, u"mailto:ann@example.com"},
      {u"ann@example.com?subject=Hi", Kind::hvtFileOrWebPage, u"ann@example.com?subject=Hi"},
      {u"https://example.com/Docs?q=1", Kind::hvtFileOrWebPage, u"https://example.com/Docs?q=1"},
      {u"/home/ann/Report.ods", Kind::hvtFileOrWebPage, u"/home/ann/Report.ods"},
      {u"=not a reference(", Kind::hvtReference, u"=not a reference("},
  };
  // One link takes all the values in turn, so each SetValue also has to drop what the previous
  // kind left behind.
  SpreadSheetHyperlink* link = Links().Add(u"B2");
  for (const Case& c : cases) {
    SCOPED_TRACE(core::U8(c.value));
    link->SetValue(c.value);
    EXPECT_EQ(link->ValueType(), c.kind);
    EXPECT_EQ(link->Value(), c.shown);
  }
  link->SetValue(u"=Data!A1:B2");
  // The data object's class depends on the kind. The cast gives null for another class, and the
  // assertion stops the test before it is used.
  auto* reference = dynamic_cast<SpreadSheetHyperlinkDocumentReference*>(&link->Data());
  ASSERT_NE(reference, nullptr);
  EXPECT_EQ(reference->Sheet, other);
  // An Area lists left, top, right, bottom, zero-based and inclusive, so A1:B2 is {0, 0, 1, 1}.
  EXPECT_EQ(reference->TargetArea, (Area{0, 0, 1, 1}));
  link->SetValue(u"=Totals");
  // Fetched again after SetValue, so the test does not depend on the old data object surviving a
  // new value.
  ASSERT_NE(reference = dynamic_cast<SpreadSheetHyperlinkDocumentReference*>(&link->Data()),
            nullptr);
  ASSERT_NE(reference->Name, nullptr);
  EXPECT_EQ(reference->Name->Caption(), u"Totals");
  link->SetValue(u"=not a reference(");
  reference = dynamic_cast<SpreadSheetHyperlinkDocumentReference*>(&link->Data());
  // Text that does not parse keeps its kind and its wording, but has no usable target. Code that
  // follows a reference has to ask IsValid before it uses the area.
  EXPECT_FALSE(reference->IsValid());
  EXPECT_EQ(reference->TargetArea, kInvalidArea);

  link->SetValue(u"Mailto:ann@example.com?Subject=Hi");
  auto* mail = dynamic_cast<SpreadSheetHyperlinkEMailReference*>(&link->Data());
  ASSERT_NE(mail, nullptr);
  // The address and the subject are held apart, without the prefix or the "?Subject=" between
  // them.
  EXPECT_EQ(mail->Value, u"ann@example.com");
  EXPECT_EQ(mail->Subject, u"Hi");

  // A path whose letter case alone is corrected takes the new value.
  link->SetValue(u"/home/ann/report.ods");
  // Only "r" and "R" differ, so a check for an unchanged value that ignored letter case would keep
  // the old path.
  link->SetValue(u"/home/ann/Report.ods");
  EXPECT_EQ(link->Value(), u"/home/ann/Report.ods");
  // A sheet deleted later leaves the reference in place but invalid.
  link->SetValue(u"=Data!C3");
  reference = dynamic_cast<SpreadSheetHyperlinkDocumentReference*>(&link->Data());
  ASSERT_TRUE(reference && reference->IsValid());
  // The pointer taken above is read again below, so deleting the sheet must leave the link's data
  // object alive and only make it invalid.
  book->DeleteSheet(other);
  EXPECT_EQ(link->Value(), u"=Data!C3");
  EXPECT_FALSE(reference->IsValid());
}

TEST_F(HyperlinksTest, DisplayTextsAndTheLookOnTheCells) {
  sheet->CreateCell(0, 0)->SetText(u"Quarterly", false);
  // Of the four cells only A1 has text, and the link's display text is taken from there.
  SpreadSheetHyperlink* onText = Links().Add(u"A1:B2");
  onText->SetValue(u"https://example.com");
  // The cell's own text is shown; an empty cell takes the link's text.
  EXPECT_EQ(onText->DisplayText(), u"Quarterly");
  EXPECT_EQ(sheet->GetCell(0, 0)->DisplayText(), u"Quarterly");
  SpreadSheetHyperlink* empty = Links().Add(u"D4");
  // With no display text of its own, the link shows its target without the "=". D4 is row 3,
  // column 3 in GetCell.
  empty->SetValue(u"=Data!B3");
  EXPECT_EQ(sheet->GetCell(3, 3)->DisplayText(), u"Data!B3");
  empty->SetScreenTip(u"Go to the data");
  EXPECT_EQ(empty->ScreenTip(), u"Go to the data");
  // A display text that only restates the target (quotes and case aside) is not kept.
  empty->SetDisplayText(u"'data'!b3");
  // "B3:B3" is the single cell B3, so the display text set before still names the same target. The
  // flag is read after both calls.
  empty->SetValue(u"=Data!B3:B3");
  EXPECT_FALSE(
      HasValue(empty->AssignedValues(), SpreadSheetHyperlinkAssignedValue::havDisplayText));
  empty->SetDisplayText(u"Open the data");
  EXPECT_TRUE(HasValue(empty->AssignedValues(), SpreadSheetHyperlinkAssignedValue::havDisplayText));
  EXPECT_EQ(sheet->GetCell(3, 3)->DisplayText(), u"Open the data");

  for (int32_t row = 0; row < 2; ++row)
    for (int32_t column = 0; column < 2; ++column)
      EXPECT_TRUE(Underlined(sheet->CreateCell(row, column)->Style())) << row << "," << column;
  // The look is a font colour as well as the underline; deleting the link has to bring both back
  // to the default style.
  EXPECT_NE(sheet->GetCell(0, 0)->Style().Font().Color(), book->DefaultCellStyle().Font().Color());
  Links().Delete(onText);
  EXPECT_FALSE(Underlined(sheet->GetCell(0, 0)->Style()));
  EXPECT_EQ(sheet->GetCell(0, 0)->Style().Font().Color(), book->DefaultCellStyle().Font().Color());

  // A whole column, or an area read up to row 2^31-1, styles the column, not a cell a row.
  SpreadSheetHyperlink* column = Links().Add(u"F:F");
  column->SetValue(u"https://example.com");
  // Column items are counted from zero, so F is 5.
  ASSERT_NE(sheet->Columns().Items(5), nullptr);
  EXPECT_TRUE(Underlined(sheet->Columns().Items(5)->Style()));
  // Nothing has been put below row 4 so far. A count of 10 or more would mean that rows were
  // created to carry the column's look.
  EXPECT_LT(sheet->Rows().Count(), 10);
  core::MemoryStream stream;
  Writer writer(stream);
  // A record written by hand: the count, the area, the value type, three strings and a last byte.
  // Its bottom row lies past the sheet's last row.
  writer.WriteInteger(1);
  writer.WriteRect(Area{7, 0, 7, INT_MAX});
  writer.WriteByte(0);
  for (int i = 0; i < 3; ++i) writer.WriteWideString(u"https://example.com");
  writer.WriteByte(4);
  Load(stream.Data());
  ASSERT_EQ(Links().Count(), 1);
  // Loading cuts the bottom from INT_MAX to kMaxRowIndex, and the last row is still found by cell.
  EXPECT_EQ(Links().First()->GetArea(), (Area{7, 0, 7, kMaxRowIndex}));
  EXPECT_EQ(Links().FindItem(kMaxRowIndex, 7), Links().First());
  // The look is asked for explicitly, so this check does not depend on loading to apply it.
  Links().First()->ApplyStyle();
  EXPECT_TRUE(Underlined(sheet->Columns().Items(7)->Style()));
  Links().Clear();
  EXPECT_FALSE(Underlined(sheet->Columns().Items(7)->Style()));
  EXPECT_LT(sheet->Rows().Count(), 10);
}

TEST_F(HyperlinksTest, FindingByCell) {
  SpreadSheetHyperlink* first = Links().Add(u"A1:C3");
  SpreadSheetHyperlink* second = Links().Add(u"B2:D4");
  // Column 100, rows 500000 to 500300. FindItem takes the row first, the reverse of an Area's
  // order.
  SpreadSheetHyperlink* far = Links().Add(Area{100, 500000, 100, 500300});
  EXPECT_EQ(Links().FindItem(0, 0), first);
  EXPECT_EQ(Links().FindItem(1, 1), second);  // the later one where they overlap
  EXPECT_EQ(Links().FindItem(u"D4"), second);
  EXPECT_EQ(Links().FindItem(4, 4), nullptr);
  EXPECT_EQ(Links().FindItem(500222, 100), far);
  // The bottom row is inclusive: 500300 still belongs to the area and 500301 does not.
  EXPECT_EQ(Links().FindItem(500301, 100), nullptr);
  // Moved to the front, the second yields the overlap to the first.
  second->SetIndex(0);
  EXPECT_EQ(Links().GetItem(0), second);
  EXPECT_EQ(Links().FindItem(1, 1), first);
  // A new area is found at once; the old one no longer.
  far->SetArea(Area{0, 10, 0, 10});
  EXPECT_EQ(Links().FindItem(500222, 100), nullptr);
  EXPECT_EQ(Links().FindItem(10, 0), far);
  // Three links have indexes 0 to 2; an index past the end gives null and does not throw.
  EXPECT_EQ(Links().GetItem(3), nullptr);

  // Nothing, half a range, a column of four letters, and digits before the letter. Adding and
  // finding refuse the same texts.
  for (const char16_t* bad : {u"", u"A1:", u"ZZZZ1", u"1A"}) {
    EXPECT_THROW(Links().Add(bad), SpreadSheetError) << core::U8(bad);
    EXPECT_THROW(Links().FindItem(bad), SpreadSheetError) << core::U8(bad);
  }
  // Caught by hand because the message is checked too; ADD_FAILURE reports the case where nothing
  // is thrown. A range is valid for Add, but finding by text wants one cell.
  try {
    Links().FindItem(u"A1:B2");
    ADD_FAILURE();
  } catch (const SpreadSheetError& e) {
    EXPECT_EQ(e.Message(), u"The \"A1:B2\" cell reference is invalid");
  }
  // A1 and B2 are the top-left cells of the first two links, so both go although they reach to C3
  // and D4. The third starts at A11 and stays.
  Links().DeleteInArea(Area{0, 0, 1, 1});  // takes those whose top-left cell lies inside
  EXPECT_EQ(Links().Count(), 1);
  EXPECT_EQ(Links().First(), far);
}

TEST_F(HyperlinksTest, AddingDeletingAndEditingUndo) {
  const char16_t* areas[] = {u"A1", u"B2", u"C3:D4", u"E5", u"F6"};
  for (const char16_t* a : areas) {
    SpreadSheetHyperlink* link = Links().Add(a);
    link->SetValue(String(u"https://example.com/") + a);
    link->SetScreenTip(a);
  }
  const std::vector<String> five = Dump();
  SpreadSheetHistory& history = book->History();
  // Forgets the steps of the setup, so the first Undo below can only take back the deletion.
  history.Clear();

  Links().Delete(Links().GetItem(2));
  const std::vector<String> four = Dump();
  ASSERT_EQ(four.size(), 4u);
  EXPECT_FALSE(Underlined(sheet->GetCell(2, 2)->Style()));
  history.Undo();
  EXPECT_EQ(Dump(), five);
  // The link must return to its old place in the order and be found by cell again. It is compared
  // through its index, not through a pointer from before the deletion.
  EXPECT_EQ(Links().FindItem(3, 3), Links().GetItem(2));
  EXPECT_TRUE(Underlined(sheet->GetCell(2, 2)->Style()));
  history.Redo();
  EXPECT_EQ(Dump(), four);
  // Back to five links, so the next one added is the sixth.
  history.Undo();

  // Adding, the dialog's edit of a hyperlink, a new area, clearing: each one step.
  SpreadSheetHyperlink* added = Links().Add(u"H8");
  added->SetValue(u"mailto:ann@example.com");
  const std::vector<String> six = Dump();
  history.Clear();
  SpreadSheetHyperlink source(nullptr);  // the dialog's copy, in no list
  // I10:J10, outside every area used above. The same source serves two of the edits, so applying
  // it must leave it unchanged.
  source.SetArea(Area{8, 9, 9, 9});
  source.SetValue(u"=Data!A1");
  source.SetDisplayText(u"To the data");
  // Each edit looks up its links by index when it runs, because undo and redo may have put other
  // objects in the list.
  const std::vector<std::function<void()>> edits = {
      [&] { Links().Add(u"K11"); },
      [&] { Links().ApplyHyperlink(source, Links().GetItem(1)); },
      [&] { Links().ApplyHyperlink(source, nullptr); },
      [&] {
        Links().GetItem(0)->SetArea(Area{3, 20, 3, 21});
      },
      [&] { Links().Clear(); },
  };
  // A single Undo has to restore the whole list, so an edit recorded as two steps would fail here.
  // EXPECT_NE catches an edit that does nothing, and the last Undo gives the next edit the same
  // start.
  for (size_t i = 0; i < edits.size(); ++i) {
    SCOPED_TRACE(i);
    edits[i]();
    const std::vector<String> after = Dump();
    EXPECT_NE(after, six);
    history.Undo();
    EXPECT_EQ(Dump(), six);
    history.Redo();
    EXPECT_EQ(Dump(), after);
    history.Undo();
  }
  EXPECT_EQ(Dump(), six);
}

TEST_F(HyperlinksTest, RecordsRoundTripAndAreChecked) {
  book->DefinedNames().Add(u"Totals", u"=Data!$C$3");
  const char16_t* values[] = {u"https://example.com", u"=Data!B2:C3", u"=Totals",
                              u"mailto:ann@example.com?subject=Hi"};
  int32_t row = 0;
  for (const char16_t* v : values) {
    // The links go to A1 through A4, one for each value.
    SpreadSheetHyperlink* link = Links().Add(row++, 0);
    link->SetValue(v);
    link->SetScreenTip(u"tip");
  }
  // Only the first link gets a display text, so the records cover links with and without one.
  Links().First()->SetDisplayText(u"Example");
  const std::vector<String> before = Dump();
  const std::vector<uint8_t> bytes = Saved();
  // Emptied first, so that what Dump finds can only come from the bytes.
  Links().Clear();
  Load(bytes);
  EXPECT_EQ(Dump(), before);
  EXPECT_EQ(Saved(), bytes);

  // A value type past the three kinds, or a cut record, is a format error.
  std::vector<uint8_t> badKind = bytes;
  // The count takes 4 bytes and the area's four integers take 16, so offset 20 is the first
  // record's value type. Valid types are 0 to 2, and 3 is the first one past them.
  badKind[4 + 16] = 3;
  EXPECT_THROW(Load(badKind), SpreadSheetFormatError);
  // Cut inside the count, just before the value type, and one byte short of the end.
  for (size_t cut : {size_t{3}, size_t{20}, bytes.size() - 1}) {
    std::vector<uint8_t> part(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
    EXPECT_THROW(Load(part), SpreadSheetFormatError) << cut;
  }
}

TEST_F(HyperlinksTest, FollowingALink) {
  // In place for the whole test, so no link opens anything on the real desktop.
  OpenerLog opener;
  SpreadSheetHyperlink* link = Links().Add(u"A1");
  using Assigned = SpreadSheetHyperlinkAssignedValue;

  link->SetValue(u"https://example.com/a b");
  link->Execute();
  // The space reaches the opener as it is, without percent encoding.
  ASSERT_EQ(opener.opened, std::vector<String>{u"https://example.com/a b"});
  EXPECT_TRUE(HasValue(link->AssignedValues(), Assigned::havExecuted));

  // Programs, scripts, desktop entries and other schemes never reach the desktop.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("qv_links_" + std::to_string(::getpid()));
  // The process id in the name keeps test runs at the same time out of each other's files.
  std::filesystem::create_directories(dir);
  // The temporary stream closes at the end of its statement, so the file is complete before its
  // permissions change.
  auto file = [&](const char* name, bool executable) {
    const std::filesystem::path path = dir / name;
    std::ofstream(path) << "x";
    if (executable)
      std::filesystem::permissions(path, std::filesystem::perms::owner_exec,
                                   std::filesystem::perm_options::add);
    return core::U16(path.string());
  };
  const String program = file("tool", true);
  const String entry = file("start.desktop", false);
  const String script = file("run.SH", false);
  const String document = file("notes.txt", false);
  // Each entry has its own ground for refusal. "tool" has only its execute bit and "run.SH" only
  // its ending, in upper case. The document itself may be opened, so its two variants fail only by
  // the foreign host and the missing file. The directory is refused as well.
  const String refused[] = {program,
                            entry,
                            script,
                            u"file://" + entry,
                            u"file://elsewhere" + document,
                            u"ftp://example.com/x",
                            u"javascript:alert(1)",
                            core::U16(dir.string()),
                            document + u".missing"};
  // Answers yes to every question, so a target that got as far as being asked about would show in
  // the opener's log. The empty request list below shows that refusal comes before the question.
  test::MessageDialogRecorder yes;
  yes.Result = platform::ui::ButtonModalResult(platform::ui::MsgDlgBtn::Yes);
  for (const String& target : refused) {
    SCOPED_TRACE(core::U8(target));
    // A new link for each target, so the executed flag cannot be left over from an earlier one.
    SpreadSheetHyperlink* bad = Links().Add(u"B2");
    bad->SetValue(target);
    try {
      bad->Execute();
      ADD_FAILURE();
    } catch (const SpreadSheetHyperlinkExecuteError& e) {
      EXPECT_EQ(e.Message(), u"\"" + target + u"\" cannot be opened.");
    }
    EXPECT_FALSE(HasValue(bad->AssignedValues(), Assigned::havExecuted));
    Links().Delete(bad);
  }
  // Still only the web address from the start of the test.
  EXPECT_EQ(opener.opened.size(), 1u);
  EXPECT_TRUE(yes.Requests.empty());

  // A local document is opened only once the question naming it is answered yes.
  link->SetValue(u"file://" + document);
  link->Execute();
  ASSERT_EQ(yes.Requests.size(), 1u);
  EXPECT_NE(yes.Requests[0].message.find(document), String::npos);
  EXPECT_EQ(opener.opened.back(), document);
  {
    test::MessageDialogRecorder no;
    no.Result = platform::ui::ButtonModalResult(platform::ui::MsgDlgBtn::No);
    SpreadSheetHyperlink* declined = Links().Add(u"C3");
    declined->SetValue(document);
    // Declining is not an error: nothing is thrown, nothing is opened and the link is not marked
    // as executed.
    declined->Execute();
    EXPECT_EQ(no.Requests.size(), 1u);
    EXPECT_EQ(opener.opened.size(), 2u);
    EXPECT_FALSE(HasValue(declined->AssignedValues(), Assigned::havExecuted));
  }
  std::filesystem::remove_all(dir);

  // The workbook's handler may take the link over.
  int handled = 0;
  book->OnHyperlinkExecute = [&](SpreadSheetHyperlink* l, bool& done) {
    // Setting done to true claims the link, which skips the normal opening.
    done = l == link;
    ++handled;
  };
  // The link still names the document deleted above. As nothing is thrown, the handler is asked
  // before the file is looked at.
  link->Execute();
  EXPECT_EQ(handled, 1);
  EXPECT_EQ(opener.opened.size(), 2u);
  // The handler refers to locals of this test, so it is removed before they go.
  book->OnHyperlinkExecute = nullptr;

  // A place in the workbook: its sheet becomes active with the target selected.
  link->SetValue(u"=Data!C5");
  link->Execute();
  EXPECT_EQ(book->ActiveSheet(), other);
  // C5 is row 4, column 2, counted from zero.
  EXPECT_EQ(other->Selection().FocusedRow(), 4);
  EXPECT_EQ(other->Selection().FocusedColumn(), 2);
  // Back to the first sheet, so the second link also has to cross to Data.
  book->SetActiveSheet(sheet);
  link->SetValue(u"=Data!B2:D3");
  link->Execute();
  // B2:D3 as left 1, top 1, right 3, bottom 2. Links inside the workbook never reach the opener,
  // so its count stays at 2.
  EXPECT_TRUE(other->Selection().HasArea(Area{1, 1, 3, 2}));
  EXPECT_EQ(opener.opened.size(), 2u);
}

}  // namespace
}  // namespace qv::sheet
